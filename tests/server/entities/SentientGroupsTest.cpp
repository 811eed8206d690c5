/*
 * Checks the ties between sentients: who leads whom, who hates whom, which combat states one has
 * recorded about another, and whether a door stands in the way. Leader links must never form a
 * loop, so the refusals matter as much as the joins. State bits are refreshed by
 * UpdateEntityStates, so a change to the records shows in the bits only after the next update.
 */
#include "server/entities/SentientTestSupport.h"

#include "core/FixtureWorld.h"

#include <gtest/gtest.h>

using sentienttest::Creature;
using sentienttest::SentientServer;

// The chain built is c -> b -> a, with a on top. Every attempt to put a below itself, directly or
// through b or c, must fail and leave a without a leader.
TEST(SentientGroupsTest, ALeaderChainBackToTheFollowerIsRefused)
{
    SentientServer w;
    Sentient* a = w.Make();
    Sentient* b = w.Make();
    Sentient* c = w.Make();
    ASSERT_TRUE(Sentient::AttachFollower(b, a, -1, false));
    EXPECT_FALSE(Sentient::AttachFollower(a, b, -1, false)); // a leader's leader cannot join it
    ASSERT_TRUE(c->SetLeader(b));
    EXPECT_FALSE(a->SetLeader(c)); // a -> c -> b -> a would loop
    EXPECT_EQ(a->GetLeader(), nullptr);
    EXPECT_FALSE(a->SetLeader(a));
    EXPECT_EQ(c->GetTopLeader(), a);
    EXPECT_TRUE(Sentient::IsInSameGroup(b, a));
    EXPECT_FALSE(Sentient::IsInSameGroup(a, nullptr));
}

TEST(SentientGroupsTest, FollowerRoomAndGroupsOfPets)
{
    SentientServer w;
    Sentient* leader = w.Make();
    Sentient* other = w.Make();
    EXPECT_TRUE(Sentient::HasFollowerRoom(leader, -1, false));
    // A limit of -1 lets a follower in, while 0 refuses even the first one.
    EXPECT_FALSE(Sentient::HasFollowerRoom(leader, 0, false));

    Sentient* pet = w.Make();
    pet->AddStatusEffectByName("EffectPet", nullptr, 1, 0);
    ASSERT_TRUE(Sentient::AttachFollower(pet, other, -1, false));
    // other leads a pet alone: it may join another group only with petsOnly.
    EXPECT_FALSE(Sentient::CanFollow(other, leader, -1, false));
    EXPECT_TRUE(Sentient::CanFollow(other, leader, -1, true));
    EXPECT_TRUE(Sentient::HasFollowerRoom(other, 1, true)); // pets do not count
}

// The same hater is added twice with another one between, so removing only the first match would
// leave two entries instead of one.
TEST(SentientGroupsTest, RemovingAHaterTakesEveryEntryOfIt)
{
    SentientServer w;
    Sentient* s = w.Make();
    Sentient* hater = w.Make<Creature>();
    Sentient* another = w.Make<Creature>();
    s->AddHatedBy(hater);
    s->AddHatedBy(another);
    s->AddHatedBy(hater);
    s->RemoveHatedBy(hater);
    ASSERT_EQ(s->GetHatedBy().size(), 1u);
    EXPECT_EQ(s->GetHatedBy()[0].Get(), another);
    EXPECT_EQ(s->GetNearestHater(), another);
    s->LeaveAllHateLists();
    EXPECT_TRUE(s->GetHatedBy().empty());
}

// The state number is also the index of its bit. Each round records, updates and reads, then
// clears, updates and reads again, so no bit from an earlier round can pass for the current one.
TEST(SentientGroupsTest, EveryStateLightsItsBitAndAClearedRecordNone)
{
    SentientServer w;
    auto* s = w.Make<Creature>();
    auto* enemy = w.Make<Creature>();
    s->target = enemy;
    for (int state = 0; state <= 26; ++state)
    {
        s->RecordEntityState(state, enemy->entityId);
        s->UpdateEntityStates(0.0f);
        EXPECT_TRUE(s->stateBits[std::size_t(state)]) << state;
        s->ClearEntityStates(state);
        s->UpdateEntityStates(0.0f);
        EXPECT_FALSE(s->stateBits[std::size_t(state)]) << state;
    }
    EXPECT_EQ(s->GetEntityStates().size(), 1u); // the cleared record is reused
    // 27 is one past the last state and marks a record that is free for reuse.
    EXPECT_EQ(s->GetEntityStates()[0].state, 27);
    // HasEnemies also comes from a hater in range.
    s->AddHatedBy(enemy);
    enemy->target = s;
    s->UpdateEntityStates(0.0f);
    // The loop cleared bit 26 last, so only the hater can have lit it now.
    EXPECT_TRUE(s->stateBits[26]);
}

// The first two updates add up to 1.0 of the record's 2, so the Block is still alive when the
// switch goes off. It was hidden before because it concerns the bystander and not the target; the
// record itself was kept.
TEST(SentientGroupsTest, RecordsExpireAndEnemySpecificEventsShowOnlyTheTarget)
{
    SentientServer w;
    auto* s = w.Make<Creature>();
    auto* enemy = w.Make<Creature>();
    Sentient* bystander = w.Make();
    s->target = enemy;

    s->RecordEntityState(EntityState::Block, bystander->entityId);
    g_gameData->EnemySpecificCombatEvents = true;
    s->UpdateEntityStates(0.5f);
    EXPECT_FALSE(s->stateBits[EntityState::Block]);
    g_gameData->EnemySpecificCombatEvents = false;
    s->UpdateEntityStates(0.5f);
    EXPECT_TRUE(s->stateBits[EntityState::Block]);
    s->UpdateEntityStates(1.0f); // "CombatEventTime" 2 has run out
    EXPECT_FALSE(s->stateBits[EntityState::Block]);
    EXPECT_EQ(s->GetEntityStates()[0].entityId, -1);

    // The target's own states show as the Enemy ones.
    enemy->RecordEntityState(EntityState::Parry, s->entityId);
    // The enemy is updated first so that its own state is current when s looks at its target.
    enemy->UpdateEntityStates(0.0f);
    s->UpdateEntityStates(0.0f);
    EXPECT_TRUE(s->stateBits[EntityState::EnemyParry]);
}

namespace
{
struct Door : Sentient
{
    bool IsChestOrDoor() const override { return true; }
};
} // namespace

TEST(SentientGroupsTest, ADoorOnTheWayBlocksTheStraightPath)
{
    SentientServer w;
    FixtureWorld world(1, 1, 0, g_gameData->LevelWidth, g_gameData->LevelHeight);
    w.server.game->CreateLevelStates(1);
    Sentient* s = w.Make();
    const WorldPos2 target(0, 30.0f, 10.0f);
    EXPECT_TRUE(s->IsPathClear(target));
    auto* door = w.Make<Door>();
    // With radius 1 around y 10.5 the door spans 9.5 to 11.5, which covers the target's y of 10
    // without being centred on it.
    door->SetPosition(WorldPos2(0, 20.0f, 10.5f));
    door->radius = 1.0f;
    EXPECT_FALSE(s->IsPathClear(target));
    door->solid = false; // an open door
    EXPECT_TRUE(s->IsPathClear(target));
}
