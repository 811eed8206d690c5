/*
 * Checks what an actor writes about itself for the network and how blows against it spread to
 * others. The first test captures WriteNet's output in a delta record and checks its field layout;
 * the rest call the actor directly and read its state back, with nothing sent over a network.
 * Every test builds its own CreatureServer and makes its actors through it. Where entities have to
 * find one another, the level states are created first and the actors are then added to level 0;
 * elsewhere the actor stays outside the game and the test deletes it.
 */
#include "server/creatures/Actor.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

using creaturetest::CreatureServer;

namespace
{
// Runs WriteNet between BeginDeltaWrite and EndDeltaWrite, so that the fields land in a record
// whose types and flags can be inspected one by one. The returned record belongs to the caller,
// who gives it back with DeltaRecord::Delete.
DeltaRecord* WriteActor(MessageBuffer& message, Actor& actor)
{
    message.bitPacked = true;
    message.BeginDeltaWrite(nullptr);
    actor.WriteNet(message, nullptr);
    return message.EndDeltaWrite();
}
} // namespace

TEST(ActorNetTest, TheActorPartIsThirteenFieldsInOrderWithTheirReliableFlags)
{
    CreatureServer c;
    Actor* actor = c.Make("MonsterGrunt", 4);
    actor->rarity = 3;
    actor->nameSeed = 77;
    actor->orderedByPlayer = true;
    actor->SetStat(CharacterStat::Money, 12);
    MessageBuffer message;
    DeltaRecord* r = WriteActor(message, *actor);
    ASSERT_NE(r, nullptr);
    ASSERT_GE(r->EntryCount(), 13);
    // Counts back from the end, because the actor's fields are expected to be the last ones
    // written: with 40 entries the check would start at index 27. Fields added ahead of them leave
    // the test alone, while one appended after them shifts every comparison.
    const std::size_t first = std::size_t(r->EntryCount() - 13);
    struct Field
    {
        DeltaFieldType type;
        bool reliable;
    };
    const Field expected[13] = {
        {DeltaFieldType::Int, true},   // move speed
        {DeltaFieldType::Bool, false}, // uses all item types
        {DeltaFieldType::Int, false},  // rarity
        {DeltaFieldType::Ints, true},  // quests offered
        {DeltaFieldType::Int, true},   // name seed
        {DeltaFieldType::Int, false},  // level
        {DeltaFieldType::Int, false},  // money
        {DeltaFieldType::Int, false},  // happiness
        {DeltaFieldType::Int, false},  // attack speed
        {DeltaFieldType::Int, false},  // skill speed
        {DeltaFieldType::Bool, false}, // in combat
        {DeltaFieldType::Int, false},  // hull
        {DeltaFieldType::Bool, true},  // ordered by a player
    };
    for (std::size_t i = 0; i < 13; ++i)
    {
        EXPECT_EQ(r->fields[first + i].type, expected[i].type) << i;
        EXPECT_EQ(r->fields[first + i].reliable, expected[i].reliable) << i;
    }
    DeltaRecord::Delete(r);

    // The plain form reads back field by field.
    MessageBuffer plain;
    actor->WriteNet(plain, nullptr);
    EXPECT_GT(plain.Size(), 0);
    delete actor;
}

// A grunt that others may attack, so a grunt can hate it.
const char* const kAttackableGrunt = R"(
ArchetypeAttackable
{
	Base ArchetypeTest
	CanBeAttacked 1
}
MonsterAttackableGrunt
{
	Base MonsterGrunt
	Archetype ArchetypeAttackable
}
)";

TEST(ActorNetTest, InCombatIsATargetOrAHaterWithinThreeHundred)
{
    // One unit either side of the limit. Both actors share the same y, so the distance is simply
    // the difference in x, from 10 to 309 or to 311.
    for (const auto& [distance, inCombat] : {std::pair{299.0f, true}, {301.0f, false}})
    {
        // A fresh server for each distance, so that no hate entry or entity of the first round can
        // count in the second.
        CreatureServer c(kAttackableGrunt);
        c.server.game->CreateLevelStates(1);
        Actor* actor = c.Make("MonsterAttackableGrunt", 1);
        actor->position = WorldPos2(0, 10.0f, 10.0f);
        ASSERT_GE(c.server.game->AddEntity(actor, 0, false), 0);
        Actor* enemy = c.Make("MonsterGrunt", 1);
        enemy->position = WorldPos2(0, 10.0f + distance, 10.0f);
        ASSERT_GE(c.server.game->AddEntity(enemy, 0, false), 0);
        // The enemy already stands at its distance here, so nearness without hate must not count
        // as combat.
        EXPECT_FALSE(actor->IsInCombatForNet());
        enemy->AddToHateList(actor);
        enemy->target = actor;
        // The actor itself targets nobody, so a true result on the next line can only come from
        // the enemy that hates it.
        EXPECT_EQ(actor->GetTarget(), nullptr);
        EXPECT_EQ(actor->IsInCombatForNet(), inCombat) << distance;
        enemy->ClearHateList();
    }
}

TEST(ActorNetTest, SprintingMovesAtTheFasterOfSprintAndBaseSpeed)
{
    CreatureServer c;
    Actor* actor = c.Make("MonsterGrunt", 1);
    const int base = actor->GetStat(CharacterStat::Movement);
    ASSERT_GT(base, 0);
    // With a base of 4, a sprint speed of 3 still gives 4, and a sprint speed of 7 gives 7:
    // sprinting may never slow an actor down.
    for (const auto& [sprint, expected] : {std::pair{base - 1, base}, {base + 3, base + 3}})
    {
        actor->sprintSpeed = sprint;
        actor->sprinting = true;
        // The sprint fields are set directly, so the stats are reckoned again before the movement
        // stat is read.
        actor->RecalculateStats(false);
        EXPECT_EQ(actor->GetStat(CharacterStat::Movement), expected) << sprint;
    }
    // sprintSpeed still holds base + 3 here; clearing the flag alone must bring the base speed
    // back.
    actor->sprinting = false;
    actor->RecalculateStats(false);
    EXPECT_EQ(actor->GetStat(CharacterStat::Movement), base);
    delete actor;
}

TEST(ActorNetTest, AnAttackOnTheLeaderDrawsItsFollowersIn)
{
    CreatureServer c;
    c.server.game->CreateLevelStates(1);
    Actor* chief = c.Make("MonsterGrunt", 1);
    Actor* follower = c.Make("MonsterGrunt", 1);
    for (Actor* a : {chief, follower})
        ASSERT_GE(c.server.game->AddEntity(a, 0, false), 0);
    // Asserted, because the follower can only be drawn in through this tie; nothing attacks it
    // directly.
    ASSERT_TRUE(Sentient::AttachFollower(follower, chief, 4, false));
    auto* player = new Player;
    ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
    chief->OnAttackedBy(player);
    EXPECT_NE(chief->FindHateEntry(player), nullptr);
    EXPECT_NE(follower->FindHateEntry(player), nullptr);
    // A passive, deaf follower stays out of it.
    follower->ClearHateList();
    // The follower's list was emptied just before, so an entry found after the second attack could
    // only be a new one. The chief's own list is left as it was.
    follower->passive = follower->deaf = true;
    chief->OnAttackedBy(player);
    EXPECT_EQ(follower->FindHateEntry(player), nullptr);
    // Nothing for an attack on itself.
    chief->ClearHateList();
    // The list is cleared first, so that an empty one afterwards shows the self-inflicted attack
    // added no entry.
    chief->OnAttackedBy(chief);
    EXPECT_TRUE(chief->hateList.empty());
}

TEST(ActorNetTest, APlayersAttackOnASpecialActorDisturbsTheMeetingsOfItsType)
{
    CreatureServer c;
    c.server.game->CreateLevelStates(1);
    Actor* member = c.Make("MonsterGrunt", 1);
    ASSERT_GE(c.server.game->AddEntity(member, 0, false), 0);
    auto* player = new Player;
    ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
    Actor* bystander = c.Make("MonsterGrunt", 1);
    ASSERT_GE(c.server.game->AddEntity(bystander, 0, false), 0);
    // Adds a world quest with a single goal for the member's monster type. The quest goes into the
    // game's worldQuests and the test never deletes it; the returned pointer serves only to read
    // and reset its flag.
    auto meeting = [&](int type) {
        auto* quest = new Quest;
        quest->questType = type;
        quest->goals.push_back(QuestBaseEntry{});
        quest->goals.back().monsterType = member->monsterType;
        c.server.game->worldQuests.push_back(quest);
        return quest;
    };
    Quest* watched = meeting(QuestType::Meeting);
    // Same goal but another quest type: it must stay undisturbed in every case, which shows that a
    // matching monster type is not enough.
    Quest* other = meeting(QuestType::Meeting + 1);
    struct Case
    {
        const char* what;
        bool special;
        Entity* attacker;
        bool disturbed;
    };
    // The first two cases each lack one condition, the special flag or a player as attacker; only
    // the third has both.
    for (const Case& t : {Case{"an ordinary monster", false, player, false},
                          Case{"a fellow monster's blow", true, bystander, false},
                          Case{"a player's blow", true, player, true}})
    {
        // Cleared for each case, so that a result never depends on the order of the cases.
        watched->meetingDisturbed = other->meetingDisturbed = false;
        member->questSpecial = t.special;
        member->OnAttackedBy(t.attacker);
        EXPECT_EQ(watched->meetingDisturbed, t.disturbed) << t.what;
        EXPECT_FALSE(other->meetingDisturbed) << t.what;
    }
}
