/*
 * Builds a small game around one covenant and checks who belongs to it: hiring into slots, the
 * looser member list, rations, guard posts in town, the sending of a Recruit record, and deletion.
 * People sets up the scene, and NewActor and Hire put creatures into it. The covenant is reached
 * through two containers, recruitSlots and members, which the tests fill by separate calls, so a
 * count over one says nothing about the other. Archetypes and stones are locals of a test,
 * declared after the scene, and are unhooked by hand before they go out of scope.
 */
#include "server/covenants/Covenant.h"

#include "core/MessageBuffer.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
constexpr const char* kDefinition = "CovenantPeople\n{\n\tType Covenant\n\tLifestoneHealthMult 1\n"
                                    "\tLifestoneRegenMult 1\n\tPersonPowerMult 1\n}\n";

// A game with one covenant of slots free slots, its definition read and a random stream seeded.
struct People
{
    // The steps depend on each other: definitions are read before one is picked by name, and the
    // slot list is sized last, so it holds exactly the requested number of empty entries whatever
    // the earlier calls left in it.
    explicit People(int slots = 4, bool player = false) : random(5)
    {
        g_gameData->LoadCovenantDefinitions();
        g_gameData->MaxRecruits = slots;
        g_gameData->RationLimitPerPerson = 3;
        // The cast gives both branches a common type; pointers to two sibling classes do not
        // convert to each other in a conditional expression.
        covenant = player ? static_cast<Covenant*>(new PlayerCovenant) : new ActorCovenant;
        server.game->AddCovenant(covenant);
        covenant->SetDefinitionByName("CovenantPeople");
        covenant->recruitSlots.assign(std::size_t(slots), nullptr);
    }

    // Health is written to the plain fields and to the MaxHealth stat, so both agree whichever one
    // the tested code reads. The level becomes the cell of the position, which is set before the
    // actor enters the game. The actor belongs to no covenant yet.
    Actor* NewActor(int maxHealth = 10, int level = 0)
    {
        auto* actor = new Actor;
        actor->maxHealth = actor->health = maxHealth;
        actor->stats.Set(CharacterStat::MaxHealth, maxHealth);
        actor->position = WorldPos2(level, 10.0f, 10.0f);
        server.game->AddEntity(actor, 0, true);
        return actor;
    }

    // Uses the real AddRecruit, so with no free slot the actor still comes back, in the game but
    // not hired.
    Actor* Hire(int maxHealth = 10)
    {
        Actor* actor = NewActor(maxHealth);
        covenant->AddRecruit(actor);
        return actor;
    }

    // Declared first, so it is built before the constructor body touches g_gameData and is torn
    // down after the other members.
    ScopedServer server{kDefinition};
    ScopedRandom random;
    Covenant* covenant = nullptr;
};
} // namespace

TEST(CovenantMembersTest, SlotsFillInOrderAndAFullCovenantTakesNobody)
{
    // Two slots, so the second hire fills the covenant and the third meets the limit.
    People p(2);
    Actor* first = p.NewActor();
    first->stats.Set(CharacterStat::Food, 12);
    // A starting stock other than zero tells adding from overwriting: 5 + 12 = 17.
    p.covenant->stats.Set(CovenantStat::Food, 5);
    p.covenant->AddRecruit(first);
    EXPECT_EQ(p.covenant->stats.Get(CovenantStat::Food), 17); // the newcomer's food goes to the covenant
    EXPECT_EQ(first->GetStat(CharacterStat::Food), 0);
    EXPECT_EQ(p.covenant->FindMemberSlot(first), 0);
    EXPECT_TRUE(first->HasRecruitData());
    EXPECT_EQ(first->covenantIndex, p.covenant->index);
    ASSERT_NE(p.covenant->GetMemberSlotRecord(first), nullptr);
    EXPECT_EQ(p.covenant->GetMemberSlotRecord(first)->GetActor(), first);
    EXPECT_TRUE(p.covenant->CanRecruitMore());

    Actor* second = p.Hire();
    EXPECT_EQ(p.covenant->FindMemberSlot(second), 1);
    EXPECT_EQ(p.covenant->FindFreeRecruitSlot(), -1);
    EXPECT_FALSE(p.covenant->CanRecruitMore());
    Actor* third = p.NewActor();
    third->stats.Set(CharacterStat::Food, 9);
    p.covenant->AddRecruit(third); // full: nothing changes, not even the food
    EXPECT_EQ(p.covenant->FindMemberSlot(third), -1);
    EXPECT_EQ(third->GetStat(CharacterStat::Food), 9);
    EXPECT_EQ(p.covenant->stats.Get(CovenantStat::Food), 17);

    // Slot numbers out of range, empty slots and away members name nobody.
    for (int slot : {-1, 2, 1000})
        EXPECT_EQ(p.covenant->GetMemberSlotEntity(slot), nullptr) << slot;
    EXPECT_EQ(p.covenant->GetMemberSlotEntity(1), second);
    // Only the flag changes. The actor keeps slot 1, but a lookup by slot hides it and it counts
    // as busy.
    p.covenant->GetMemberSlotRecord(second)->away = true;
    EXPECT_EQ(p.covenant->GetMemberSlotEntity(1), nullptr);
    EXPECT_TRUE(p.covenant->IsMemberBusy(second));

    // Removing lets go of the actor; clearing does not tell it.
    p.covenant->RemoveRecruitSlot(0);
    // Slots are not closed up after a removal: slot 0 is the gap while the second actor stays in
    // slot 1, which is why slot 1 is the one cleared next.
    EXPECT_EQ(p.covenant->FindFreeRecruitSlot(), 0);
    EXPECT_EQ(p.covenant->GetMemberSlotCount(), 1);
    p.covenant->ClearRecruitSlot(1);
    p.covenant->ClearRecruitSlot(7); // no such slot
    EXPECT_EQ(p.covenant->GetMemberSlotCount(), 0);
    // Clearing a slot empties the covenant's side only; the actor remains an entity of the game.
    EXPECT_NE(p.server.game->GetEntity(second->entityId), nullptr);
}

TEST(CovenantMembersTest, AHireRaisesTheLifestoneByWhatItAdds)
{
    struct Case
    {
        int health, maximum, expectedHealth;
    };
    // 100 of 100 ends full; 50 of 100 keeps its ratio (65 of 130) and gains the 30 on top.
    for (const Case c : {Case{100, 100, 130}, Case{50, 100, 95}})
    {
        // The definition has a health multiplier of 1, so the stone's maximum is the plain sum of
        // the members' maximum health: 100 + 30 = 130. In the full case the extra 30 has no room
        // and health stops at 130.
        People p;
        Entity stone;
        stone.health = c.health;
        stone.maxHealth = c.maximum;
        p.covenant->lifestone = SafePointer(&stone);
        Actor* first = p.NewActor(100);
        // The first member is attached by hand instead of hired, so the stone still has its case
        // values when the one hire under test happens.
        p.covenant->recruitSlots[0] = new Recruit;
        p.covenant->recruitSlots[0]->AttachActor(first, true);
        p.Hire(30);
        EXPECT_EQ(stone.maxHealth, 130);
        EXPECT_EQ(stone.health, c.expectedHealth) << c.health;
        // The stone is destroyed before p, so the covenant must let go of it here or it would hold
        // a pointer to a dead local during teardown.
        p.covenant->lifestone = SafePointer();
    }
}

TEST(CovenantMembersTest, MembersTakeTheFirstFreeEntryAndTheCountsReadThem)
{
    People p;
    MonsterArchetype walker;
    walker.CanMove = true;
    MonsterArchetype station;
    station.Starbase = true;
    Actor* a = p.NewActor();
    Actor* b = p.NewActor();
    Actor* c = p.NewActor();
    a->archetype = &walker;
    b->archetype = &station;
    c->archetype = &walker;
    // The flag alone makes c count as a recruit; it has no slot record.
    c->hasRecruitData = true;
    p.covenant->AddMember(a);
    p.covenant->AddMember(b);
    // Removal leaves an empty entry and does not shorten the list. That is why c lands in entry 0,
    // ahead of b, and the size stays 2.
    p.covenant->RemoveMember(a);
    p.covenant->RemoveMember(a); // not there any more: nothing
    p.covenant->AddMember(c);
    ASSERT_EQ(p.covenant->members.size(), 2u);
    EXPECT_EQ(p.covenant->members[0].Get(), c);
    p.covenant->AddMember(a);
    EXPECT_EQ(p.covenant->CountRecruitMembers(), 1);
    EXPECT_EQ(p.covenant->CountActiveMembers(), 1); // a moves; b cannot; c is hired
    EXPECT_EQ(p.covenant->CountStarbaseMembers(), 1);
    EXPECT_EQ(p.covenant->GetFirstRecruitMember(), c);
    // The argument is excluded from the draw, and c is the sole recruit, so nobody is left.
    EXPECT_EQ(p.covenant->GetRandomRecruitMember(c), nullptr);
    a->covenantTask = 6; // delivering: away
    EXPECT_EQ(p.covenant->CountMembersOnTasks(), 1);
    // With a away and c hired, b is the one present.
    EXPECT_EQ(p.covenant->CountPresentNonRecruits(), 1);
    a->health = 0; // a dead walker is not active
    EXPECT_EQ(p.covenant->CountActiveMembers(), 0);

    // The nearest member keeps to the level; the nearest slot member does not.
    Actor* near = p.Hire();
    // By coordinates alone this is distance 0 from the point searched, but on level 1, while a, b
    // and c stand at (10, 10) on level 0. It is also the one actor here that holds a slot.
    near->position = WorldPos2(1, 0.0f, 0.0f);
    p.covenant->AddMember(near);
    EXPECT_EQ(p.covenant->GetNearestMember(WorldPos2(0, 0.0f, 0.0f)), c);
    EXPECT_EQ(p.covenant->GetNearestSlotMember(WorldPos2(0, 0.0f, 0.0f)), near);
    // The archetypes are locals declared after p and die first, so no actor may still point at
    // them when p is torn down.
    for (auto* actor : {a, b, c})
        actor->archetype = nullptr;
}

TEST(CovenantMembersTest, TheRationLimitCountsTheHiredAndAPlayerLeader)
{
    {
        // Nobody is hired and there is no player leader, so the limit is 0 x 3 = 0, and a stock of
        // 0 does not fall below it. The scope ends this world before the next one is built on the
        // same globals.
        People ai;
        EXPECT_EQ(ai.covenant->GetRationLimit(), 0);
        ai.covenant->stats.Set(CovenantStat::Food, 0);
        EXPECT_FALSE(ai.covenant->IsRationing());
    }
    People clan(4, true);
    auto* player = new Player;
    clan.server.game->AddEntity(player, 0, true);
    clan.covenant->leader = player;
    clan.Hire();
    // One hire and the player make two heads at 3 rations each, so 6; a stock of 5 is below that.
    EXPECT_EQ(clan.covenant->GetRationLimit(), 6);
    clan.covenant->stats.Set(CovenantStat::Food, 5);
    EXPECT_TRUE(clan.covenant->IsRationing());
    EXPECT_EQ(clan.covenant->GetRecruitCount(), 2); // the player counts too
}

TEST(CovenantMembersTest, TownPostsAreFreeHalfAUnitAwayAndABadTownIndexMovesNobody)
{
    People p;
    ScopedLevelTable levels(2);
    // The table stores its posts with cell 0, yet the member moved at the end stands in cell 1: x
    // comes from the table, the cell does not.
    levels.world.npcPositions = {WorldPos2(0, 100.0f, 100.0f), WorldPos2(0, 200.0f, 100.0f)};
    p.covenant->homePosition = WorldPos2(1, 50.0f, 50.0f);
    Actor* member = p.Hire();
    // The guard is 0.4 from the post, inside half a unit, so the post is taken. At 100.6 the
    // distance is 0.6 and it is free.
    member->SetGuardPosition(WorldPos2(1, 100.4f, 100.0f));
    EXPECT_FALSE(p.covenant->IsTownPostFree(WorldPos2(1, 100.0f, 100.0f)));
    member->SetGuardPosition(WorldPos2(1, 100.6f, 100.0f));
    EXPECT_TRUE(p.covenant->IsTownPostFree(WorldPos2(1, 100.0f, 100.0f)));
    EXPECT_EQ(p.covenant->CountTownNpcPositions(), 2);

    MonsterArchetype townsfolk;
    townsfolk.CanMove = true;
    townsfolk.Npc = true;
    // The member is made a townsperson who can move before the bad indexes are tried, so a refusal
    // comes from the index and not from the member.
    member->archetype = &townsfolk;
    member->isNpc = true;
    const WorldPos2 before = member->guardPosition;
    // There are two posts, so 2 is the first index past the end.
    for (int index : {-1, 2, 99})
    {
        p.covenant->MoveMemberToTownPost(member->entityId, index);
        EXPECT_TRUE(WorldPos2::Equals(member->guardPosition, before)) << index;
    }
    p.covenant->MoveMemberToTownPost(4000, 1); // no entity of that id
    p.covenant->MoveMemberToTownPost(member->entityId, 1);
    EXPECT_EQ(member->guardPosition.cell, 1);
    EXPECT_FLOAT_EQ(member->guardPosition.x, 200.0f);
    member->archetype = nullptr;
}

TEST(CovenantMembersTest, ARecordWithoutAnActorSendsItsOwnState)
{
    ScopedServer server;
    Recruit record;
    // The values differ from field to field, so two fields written in the wrong order show up when
    // read back.
    record.definition = 12;
    record.rarity = 2;
    record.stats.Set(CharacterStat::Level, 7);
    record.insanity = 0.25f;
    record.guardPost = WorldPos2(3, 4.0f, 5.0f);
    record.relationships.push_back({60.0f, 1, 0, 2});
    record.activity = 1;
    record.away = true;
    MessageBuffer buffer;
    record.Save(buffer);
    // Both cursors go back to the start, or reading would begin where writing stopped.
    buffer.position = buffer.bitPosition = 0;
    // The reads below mirror the order and types that Save writes. The buffer is read in sequence,
    // so one field added or dropped in Save shifts all that follow.
    EXPECT_EQ(buffer.ReadInt(), 12);
    EXPECT_EQ(buffer.ReadInt(), 2);
    StatArray stats(RecruitBase::kStats);
    ASSERT_TRUE(stats.Read(buffer));
    EXPECT_EQ(stats.Get(CharacterStat::Level), 7);
    Recruit scratch; // reads the inventory as the client's mirror would
    ASSERT_TRUE(scratch.inventory->Read(buffer, false, false, 0));
    EXPECT_EQ(buffer.ReadInt(), -1); // no entity
    EXPECT_EQ(buffer.ReadUInt(), 0u); // enhancements
    EXPECT_EQ(buffer.ReadUInt(), 0u); // personalities
    EXPECT_EQ(buffer.ReadInt(), 0);   // name number
    EXPECT_EQ(buffer.ReadUInt(), 0u); // skills
    EXPECT_EQ(buffer.ReadUInt(), 0u); // relationships come from an actor only
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(buffer.ReadBool());
    EXPECT_FLOAT_EQ(buffer.ReadFloat(), 0.25f);
    EXPECT_FLOAT_EQ(buffer.ReadFloat(), 0.0f);
    // The guard post travels as cell, x and y.
    EXPECT_EQ(buffer.ReadInt(), 3);
    EXPECT_FLOAT_EQ(buffer.ReadFloat(), 4.0f);
    EXPECT_FLOAT_EQ(buffer.ReadFloat(), 5.0f);
    EXPECT_EQ(buffer.ReadInt(), 1);
    EXPECT_FALSE(buffer.ReadBool());
    // The last flag is away, the one boolean set above.
    EXPECT_TRUE(buffer.ReadBool());
}

TEST(CovenantMembersTest, DestroyingACovenantDeletesTheMembersItsRecordsHoldAnywhere)
{
    People p;
    ScopedLevelTable levels(2);
    p.covenant->homePosition = WorldPos2(1, 5.0f, 5.0f);
    Actor* away = p.Hire(); // level 0: not at home
    // The id is kept because the actor may not be touched once it is deleted; looking the id up is
    // how its absence is checked.
    const int id = away->entityId;
    p.server.game->DeleteCovenant(p.covenant);
    // The lookup waits for one tick, so a removal that the game finishes during its update has
    // been carried out.
    p.server.Ticks(1);
    EXPECT_EQ(p.server.game->GetEntity(id), nullptr);
}
