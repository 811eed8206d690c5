/*
 * Runs the world-level rules of Game against small hand-made worlds: quest chance and order, the
 * gate, quest hooks, covenant relations, attraction and placement. Most tests build a
 * ScopedServer, put ProbeQuest or covenant objects into its Game, call one hook or query and read
 * back the counters and flags it changed. ProbeQuest and RecordingCovenant replace the virtual
 * calls with records, so a test sees what the game asked for without the consequences. Tests that
 * touch levels need a ScopedLevelTable and a CreateLevelStates call of the same size before their
 * first query.
 */
#include "server/ServerTestSupport.h"

#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameEnums.h"
#include "gamedata/Personality.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <tuple>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
// A quest that counts its beginnings and answers the gate and holder questions as set.
class ProbeQuest : public Quest
{
public:
    // Replaces the real beginning, so a begun quest changes nothing but this counter.
    void Begin() override { ++begun; }
    bool BlocksGate(const Entity*, const Entity*) const override { return blocks; }
    // Without a holder the answer is false even for a null player, so a null query never matches
    // an unheld quest by accident.
    bool IsHeldBy(const Entity* player) const override { return holder && holder == player; }

    int begun = 0;
    bool blocks = false;
    const Entity* holder = nullptr;
};

// Appends straight to worldQuests and does not go through Game::AddQuest. Index and level keep
// their defaults, and a test that depends on them sets them itself. The caller keeps the pointer
// to look at the quest later and does not delete it.
ProbeQuest* AddQuest(Game& game, int type, const QuestDefinition* definition = nullptr)
{
    auto* quest = new ProbeQuest;
    quest->questType = type;
    quest->definition = definition;
    game.worldQuests.push_back(quest);
    return quest;
}
} // namespace

// The chance belongs to the first threshold above the number of active quests: 0 is below 1 and
// gives 0.5, 1 and 4 are below 5 and give 0.25, and 5 is below neither and gives 0.
TEST(GameWorldQuestsTest, TheQuestChanceFallsWithActiveQuestsAndEndsPastTheLastThreshold)
{
    ScopedServer server;
    Game& game = *server.game;
    QuestDefinition active;
    active.ActiveQuest = true;
    // The fixture: thresholds 1 and 5 with chances 0.5 and 0.25.
    const std::vector<std::pair<int, float>> cases = {{0, 0.5f}, {1, 0.25f}, {4, 0.25f}, {5, 0.0f}};
    // Carried over from case to case, because the quests of earlier cases stay in the game: going
    // from 1 to 4 adds three more.
    int added = 0;
    for (const auto& [count, chance] : cases)
    {
        for (; added < count; ++added)
            AddQuest(game, QuestType::Boss, &active);
        EXPECT_FLOAT_EQ(game.GetQuestChance(false), chance) << count;
    }
    AddQuest(game, QuestType::Boss); // no definition: not counted
    EXPECT_FLOAT_EQ(game.GetQuestChance(false), 0.0f);
}

// Being held outranks being mandatory: the held optional quest comes before the mandatory one of
// somebody else.
TEST(GameWorldQuestsTest, QuestsSortHeldMandatoryFirstAndWithoutAPlayerAllAreOthers)
{
    ScopedServer server;
    Game& game = *server.game;
    QuestDefinition optional;
    optional.Optional = true;
    QuestDefinition mandatory;
    Player player;
    ProbeQuest heldOptional, otherOptional, otherMandatory, heldMandatory;
    heldOptional.definition = otherOptional.definition = &optional;
    otherMandatory.definition = heldMandatory.definition = &mandatory;
    heldOptional.holder = heldMandatory.holder = &player;
    // Kept unchanged so that both sorts begin from the same mixed order.
    const std::vector<Quest*> start = {&otherOptional, &heldOptional, &otherMandatory, &heldMandatory};
    std::vector<Quest*> quests = start;
    game.SortQuestsForPlayer(quests, &player);
    EXPECT_EQ(quests, (std::vector<Quest*>{&heldMandatory, &heldOptional, &otherMandatory, &otherOptional}));
    quests = start;
    game.SortQuestsForPlayer(quests, nullptr);
    // Nobody holds anything for a null player, so only mandatory against optional counts. Equals
    // keep their starting order: otherMandatory stood before heldMandatory and still does.
    EXPECT_EQ(quests, (std::vector<Quest*>{&otherMandatory, &heldMandatory, &otherOptional, &heldOptional}));
}

TEST(GameWorldQuestsTest, HooksBeginOnlyTheQuestsTheEventConcerns)
{
    ScopedServer server;
    Game& game = *server.game;
    Actor npc;
    Actor stranger;
    Player player;
    ProbeQuest* debt = AddQuest(game, QuestType::Debt);
    debt->giver = &npc;
    ProbeQuest* otherDebt = AddQuest(game, QuestType::Debt);
    otherDebt->giver = &stranger;
    // The donation is matched by giver: both quests are of the same type, and only the one given
    // by npc may begin.
    game.OnNpcDonation(&npc, &player);
    EXPECT_EQ(debt->begun, 1);
    EXPECT_EQ(otherDebt->begun, 0);
    npc.SetStat(CharacterStat::Money, -1); // in debt: no quest begins
    game.OnNpcDonation(&npc, &player);
    EXPECT_EQ(debt->begun, 1);

    ProbeQuest* propaganda = AddQuest(game, QuestType::Propaganda);
    // Propaganda is matched by the quest's target, where a debt is matched by its giver.
    propaganda->target = &npc;
    game.OnPropagandaDone(&stranger, &npc); // not done by a player
    game.OnSabotageDone(&player, &npc);     // another kind of quest
    // One check covers both calls above: either of them beginning the quest would show here.
    EXPECT_EQ(propaganda->begun, 0);
    game.OnPropagandaDone(&player, &npc);
    EXPECT_EQ(propaganda->begun, 1);
    // The same call that began the quest before has no effect once it is solved.
    propaganda->solved = true;
    game.OnPropagandaDone(&player, &npc);
    EXPECT_EQ(propaganda->begun, 1);
}

// Uses a plain Quest, because the donation has to run the real Begin, which ProbeQuest replaces by
// a count.
TEST(GameWorldQuestsTest, PayingOffATownsmansDebtCompletesHisQuestAndTheCopyOfThePlayerWhoHoldsIt)
{
    ScopedServer server;
    Game& game = *server.game;
    QuestDefinition definition;
    Actor npc;
    Player player;
    // Entered by hand, so the player stays an object on the stack that the test has to take out
    // again.
    game.players = {&player};
    auto* debt = new Quest;
    debt->questType = QuestType::Debt;
    debt->level = 1;
    debt->definition = &definition;
    debt->giver = &npc;
    game.AddQuest(debt, nullptr);
    ASSERT_NE(player.TakeQuestCopy(debt), nullptr);
    // The player's copy is an object of its own with its own solved flag, found through the index
    // it shares with the world's quest. Both flags are checked below.
    Quest* copy = player.GetQuestSlot(player.FindQuestSlot(debt->index));

    npc.SetStat(CharacterStat::Money, -5); // still owing: nothing happens
    game.OnNpcDonation(&npc, &player);
    EXPECT_FALSE(debt->solved);
    EXPECT_FALSE(copy->solved);
    // Zero is enough: the debt counts as paid as soon as the money is no longer negative.
    npc.SetStat(CharacterStat::Money, 0);
    game.OnNpcDonation(&npc, &player);
    EXPECT_TRUE(debt->solved);
    EXPECT_TRUE(copy->solved);
    // The player is destroyed before the server, so the list must not point at it any longer when
    // the server goes down.
    game.players.clear();
}

TEST(GameWorldQuestsTest, AQuestThatBlocksTheGateGivesItsReason)
{
    ScopedServer server;
    Game& game = *server.game;
    QuestDefinition blocking;
    blocking.BlocksGate = true;
    blocking.TitleText = "$$Rising$$";
    ProbeQuest* uprising = AddQuest(game, QuestType::Uprising, &blocking);
    std::string reason;
    // The definition's BlocksGate does not close the gate by itself; the quest has to answer yes
    // as well.
    EXPECT_TRUE(game.CanUseGate(reason, nullptr, nullptr));
    uprising->blocks = true;
    EXPECT_FALSE(game.CanUseGate(reason, nullptr, nullptr));
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the text free.
    EXPECT_EQ(reason.rfind("$$GateIsBlockedUprising", 0), 0u) << reason;
    // The quest still answers that it blocks, but a failed quest is not asked or not heeded.
    uprising->failed = true;
    EXPECT_TRUE(game.CanUseGate(reason, nullptr, nullptr));

    // Each kind of quest says it in its own words; only the uprising's and the unique monster's name
    // the monsters.
    const std::pair<int, const char*> kinds[] = {{QuestType::UniqueMonsterSpotted, "$$GateIsBlockedUnique~"},
                                                 {QuestType::KillMonsterGroup, "$$GateIsBlocked$$"}};
    for (const auto& [type, expected] : kinds)
    {
        ProbeQuest* quest = AddQuest(game, type, &blocking);
        quest->blocks = true;
        EXPECT_FALSE(game.CanUseGate(reason, nullptr, nullptr));
        EXPECT_EQ(reason.rfind(expected, 0), 0u) << type << " " << reason;
        // Takes this quest out of the running, so that the next kind is the only one blocking and
        // the reason must be its own.
        quest->failed = true;
    }
}

TEST(GameWorldQuestsTest, BringingNearNeedsTriesAndLeavesAnEntityAlreadyOnTheTile)
{
    ScopedServer server;
    ScopedLevelTable levels(1);
    Game& game = *server.game;
    // The level table and the level states are separate lists; both are given one level here so
    // that level 0 exists in each.
    game.CreateLevelStates(1);
    Actor leader, follower;
    leader.position = WorldPos2(0, 50.0f, 50.0f);
    follower.position = WorldPos2(0, 150.0f, 50.0f);
    // With no tries allowed the follower stays where it was, a hundred units away.
    game.BringNear(&leader, &follower, 0);
    EXPECT_FLOAT_EQ(follower.position.x, 150.0f);
    game.BringNear(&leader, &follower, 3);
    // The follower lands close to the leader, not on an exact spot, hence the wide tolerance.
    EXPECT_NEAR(follower.position.x, 50.0f, 4.0f);
    // The guard position has to move along, or it would still name the place the follower was
    // taken from.
    EXPECT_TRUE(WorldPos2::Equals(follower.guardPosition, follower.position));
    follower.position = WorldPos2(0, 51.0f, 51.0f); // the leader's tile
    game.BringNear(&leader, &follower, 3);
    EXPECT_FLOAT_EQ(follower.position.x, 51.0f);
}

TEST(GameWorldQuestsTest, ASecondPlayerCovenantWithoutAFreeLevelGrowsEveryPerLevelRecord)
{
    ScopedServer server;
    ScopedLevelTable levels(1);
    Game& game = *server.game;
    game.CreateLevelStates(1);
    auto* first = new PlayerCovenant;
    // Puts this home on level 0, the only level, so that a second covenant finds none free.
    first->homePosition = WorldPos2(0, 1.0f, 1.0f);
    game.AddCovenant(first);
    EXPECT_EQ(game.FindHomeLevelForPlayerCovenant(), 0); // one player covenant
    game.AddCovenant(new PlayerCovenant);
    // Two covenants compete now and level 0 is taken, so the search makes level 1 and returns it.
    EXPECT_EQ(game.FindHomeLevelForPlayerCovenant(), 1);
    EXPECT_EQ(levels.world.LevelCount(), 2);
    // These lists are indexed by level; one left at its old size would be read past its end for
    // level 1.
    EXPECT_EQ(game.levelStates.size(), 2u);
    EXPECT_EQ(game.firstLevelBits.size(), 2u);
    EXPECT_EQ(game.secondLevelBits.size(), 2u);
    EXPECT_EQ(game.levelCovenantPresence.size(), 2u);
    ASSERT_NE(game.GetLevelState(1), nullptr);
    EXPECT_EQ(game.GetLevelState(1)->levelIndex, 1);
}

TEST(GameWorldQuestsTest, SmallQueriesOnPlacesAndEntities)
{
    ScopedServer server;
    ScopedLevelTable levels(1);
    Game& game = *server.game;
    game.CreateLevelStates(1);
    const float margin = 12.0f * g_gameData->TileSize;
    // The margin itself still counts as inside; half a unit less does not.
    EXPECT_TRUE(Game::IsInsideWorldBounds(WorldPos2(0, margin, margin)));
    EXPECT_FALSE(Game::IsInsideWorldBounds(WorldPos2(0, margin - 0.5f, 60.0f)));
    // The far edge has the same margin, measured back from the level's height; this point is half
    // a unit beyond it.
    EXPECT_FALSE(Game::IsInsideWorldBounds(WorldPos2(0, 100.0f, g_gameData->LevelHeight - margin + 0.5f)));

    MonsterArchetype npc, statue;
    npc.Npc = true;
    statue.Inanimate = true;
    // The monster keeps no archetype at all, and that still counts as ordinary.
    Actor monster, vendor, idol;
    vendor.archetype = &npc;
    idol.archetype = &statue;
    EXPECT_FALSE(Game::IsOrdinaryEntity(&idol));
    EXPECT_TRUE(Game::IsOrdinaryEntity(&monster));
    EXPECT_FALSE(Game::IsOrdinaryEntity(&vendor));

    EXPECT_FALSE(game.IsNearAnyPlayer(WorldPos2(0, 10.0f, 10.0f))); // no player: far away
    auto* player = new Player;
    player->position = WorldPos2(0, 10.0f, 10.0f);
    game.AddEntity(player, 0, false);
    // The player stands at x 10, so this point is 20 units away and the next one 70.
    EXPECT_TRUE(game.IsNearAnyPlayer(WorldPos2(0, 30.0f, 10.0f)));
    EXPECT_FALSE(game.IsNearAnyPlayer(WorldPos2(0, 80.0f, 10.0f)));

    game.SetLevelBlockEntry(0, 3, g_database->FindEntry("ObjectBare"));
    game.SetLevelBlockEntry(0, 9999, g_database->FindEntry("ObjectBare")); // past the blocks: ignored
    EXPECT_EQ(game.GetLevelState(0)->GetBlockEntry(3), g_database->FindEntry("ObjectBare"));

    game.AddZombieThreat(1e9f);
    // The huge amount is cut to the maximum, not added in full.
    EXPECT_FLOAT_EQ(game.zombieThreat, g_gameData->ZombieThreatMax);
}

TEST(GameWorldQuestsTest, AFreePointStopsShortOfTheFirstWallOnTheLine)
{
    ScopedServer server;
    ScopedLevelTable levels(1);
    servertest::ScopedCollisionGrid grid;
    Game& game = *server.game;
    game.CreateLevelStates(1);
    Level* level = levels.world.GetLevel(0);
    servertest::GiveOpenLayout(level);
    const WorldPos2 target(0, 10.5f, 10.5f);
    const WorldPos2 from(0, 20.5f, 10.5f);
    // The search runs from the target at x 10.5 back to the start at 20.5. With nothing in between
    // and a last argument of 1 it gets all the way to the start.
    EXPECT_NEAR(game.FindFreePointTowards(from, target, nullptr, 1.0f).x, 20.5f, 0.01f);
    // A wall in column 16 over rows 0 to 19, which crosses the line at y 10.5.
    for (int y = 0; y < 20; ++y)
        servertest::Block(level, 16, y, true, true);
    const WorldPos2 free = game.FindFreePointTowards(from, target, nullptr, 1.0f);
    // The point must be on the target's side of the wall, yet well on the way to it: between 13
    // and 16, not back at 10.5.
    EXPECT_LT(free.x, 16.0f);
    EXPECT_GT(free.x, 13.0f);
    // A last argument of 0 allows no distance at all, so the target itself comes back.
    EXPECT_TRUE(WorldPos2::Equals(game.FindFreePointTowards(from, target, nullptr, 0.0f), target));
}

namespace
{
// An AI-side covenant that records the relation changes it is asked for.
class RecordingCovenant : public Covenant
{
public:
    // Stores the request and leaves the relation as it is, so the tests see the raw amount.
    // SetRelationState is another route and is not recorded.
    void ChangeRelation(int covenantIndex, float amount, bool positive, Entity* causer, int reason) override
    {
        calls.push_back({covenantIndex, amount, positive, causer, reason});
    }
    // Filled by position from the arguments of ChangeRelation, so the fields must stay in that
    // order.
    struct Call
    {
        int index;
        float amount;
        bool positive;
        Entity* causer;
        int reason;
    };
    std::vector<Call> calls;
};
} // namespace

TEST(GameWorldQuestsTest, InfestationsAdvanceOnTheirGiversHomeLevelAndTownAttacksCountWhatTheirMonstersRaise)
{
    ScopedServer server;
    Game& game = *server.game;
    auto* covenant = new RecordingCovenant;
    // The first number is the level: this covenant lives on level 2.
    covenant->homePosition = WorldPos2(2, 0.0f, 0.0f);
    game.AddCovenant(covenant);
    Actor member;
    // The quest reaches its level through giver, covenant index and that covenant's home position.
    member.covenantIndex = covenant->index;
    ProbeQuest* given = AddQuest(game, QuestType::Infestation);
    given->giver = &member;
    ProbeQuest* ungiven = AddQuest(game, QuestType::Infestation); // counts on level 0
    ProbeQuest* other = AddQuest(game, QuestType::KillMonsters);
    for (ProbeQuest* quest : {given, ungiven, other})
        quest->needed = 10;
    Actor object;
    // Level of the event, then the running progress expected of the given and the ungiven quest.
    // Level 0 advances the ungiven one, level 2 the given one, and level 5 neither.
    const std::vector<std::tuple<int, int, int>> steps = {{0, 0, 1}, {2, 1, 1}, {5, 1, 1}, {2, 2, 1}};
    for (const auto& [cell, givenProgress, ungivenProgress] : steps)
    {
        object.position = WorldPos2(cell, 1.0f, 1.0f);
        game.OnObjectEvent(&object, nullptr);
        EXPECT_EQ(given->progress, givenProgress) << cell;
        EXPECT_EQ(ungiven->progress, ungivenProgress) << cell;
    }
    EXPECT_EQ(other->progress, 0);
    // Progress, not the monster's successes, which promote it.
    EXPECT_EQ(given->success, 0);
    // The event below is on the right level, so only the ended flag keeps the progress at 2.
    given->ended = true;
    object.position = WorldPos2(2, 1.0f, 1.0f);
    game.OnObjectEvent(&object, nullptr);
    EXPECT_EQ(given->progress, 2);

    ProbeQuest* attack = AddQuest(game, QuestType::TownAttack);
    Actor raiser, raised, stranger;
    attack->AddSpawned(&raiser);
    raised.flags |= EntityBase::kFlagHidden;
    game.OnSkillUsedOnActor(&stranger, &raised); // not one of the quest's monsters
    EXPECT_EQ(attack->spawnedCount, 1);
    // The user is already among the spawned, so what it raises joins the quest, goes to the end of
    // the list and is no longer hidden.
    game.OnSkillUsedOnActor(&raiser, &raised);
    EXPECT_EQ(attack->spawnedCount, 2);
    EXPECT_EQ(raised.flags & EntityBase::kFlagHidden, 0u);
    EXPECT_EQ(attack->spawned.back().Get(), &raised);
}

TEST(GameWorldQuestsTest, WarAllianceAndAttractionFollowTheRecordsAndPreferences)
{
    ScopedServer server;
    Game& game = *server.game;
    auto* ours = new PlayerCovenant;
    auto* theirs = new RecordingCovenant;
    auto* third = new RecordingCovenant;
    game.AddCovenant(ours);
    game.AddCovenant(theirs);
    game.AddCovenant(third);
    Actor a, b, loner;
    a.covenantIndex = theirs->index;
    b.covenantIndex = ours->index;
    EXPECT_FALSE(game.AreAtWar(&a, &b)) << "no record toward the other yet";
    struct Case
    {
        int state;
        bool war;
        bool allied;
    };
    for (const Case& c : {Case{CovenantTreaty::Peace, false, false}, Case{CovenantTreaty::War, true, false},
                          Case{CovenantTreaty::Raid, true, false}, Case{CovenantTreaty::Alliance, false, true}})
    {
        // Only the record of theirs toward ours is written. War is asked from a to b, so it is a's
        // covenant whose record decides.
        theirs->SetRelationState(ours->index, c.state);
        EXPECT_EQ(game.AreAtWar(&a, &b), c.war) << c.state;
        EXPECT_FALSE(game.AreAtWar(&a, &loner)) << "the other has no covenant";
        EXPECT_FALSE(game.IsAlliedWithAPlayer(theirs)) << "no player holds the covenant yet";
    }
    auto* player = new Player;
    player->covenantIndex = ours->index;
    game.AddEntity(player, 0, false);
    // The loop ended on Alliance, so that record still stands; what was missing was a player in
    // the covenant.
    EXPECT_TRUE(game.IsAlliedWithAPlayer(theirs));
    EXPECT_FALSE(game.IsAlliedWithAPlayer(third));
    theirs->SetRelationState(ours->index, CovenantTreaty::War);
    // The record says war again, so the answer below can come only from the elimination.
    theirs->eliminated = true;
    EXPECT_FALSE(game.AreAtWar(&a, &b)) << "an eliminated covenant wars no more";

    game.ChangeAllAiCovenantsRelation(player, -4.0f);
    EXPECT_TRUE(theirs->calls.empty()) << "eliminated";
    // Stops the test here if nothing was recorded, since the lines below index the first call.
    ASSERT_EQ(third->calls.size(), 1u);
    EXPECT_EQ(third->calls[0].index, ours->index);
    EXPECT_FLOAT_EQ(third->calls[0].amount, -4.0f);
    EXPECT_FALSE(third->calls[0].positive);
    EXPECT_EQ(third->calls[0].causer, player);
    EXPECT_EQ(third->calls[0].reason, 9);
}

// A character prefers the other sex, or its own with a Gay personality, and both sides must match.
// In the fourth case a gay man meets a man who is not: the first would, the second would not, so
// the answer is no.
TEST(GameWorldQuestsTest, AttractionNeedsEachToPreferTheOther)
{
    Personality gay;
    gay.Gay = true;
    CharacterClass male, female;
    male.Male = true;
    female.Male = false;
    struct Case
    {
        bool aMale, aGay, bMale, bGay, attracted;
    };
    const Case cases[] = {
        {true, false, false, false, true},  {true, false, true, false, false}, {true, true, true, true, true},
        {true, true, true, false, false},   {true, true, false, false, false}, {false, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        Actor a, b;
        a.characterClass = c.aMale ? &male : &female;
        b.characterClass = c.bMale ? &male : &female;
        if (c.aGay)
            a.personalities.push_back(&gay);
        if (c.bGay)
            b.personalities.push_back(&gay);
        EXPECT_EQ(Game::AreMutuallyAttracted(&a, &b), c.attracted) << c.aMale << c.aGay << c.bMale << c.bGay;
    }
}

TEST(GameWorldQuestsTest, RelinkingMovesOpenLinksAndCutsALinkToItself)
{
    ScopedServer server;
    Game& game = *server.game;
    QuestDefinition definition;
    std::vector<ProbeQuest*> quests;
    for (int i = 0; i < 4; ++i)
    {
        quests.push_back(AddQuest(game, QuestType::Boss, &definition));
        // Set by hand because the helper leaves it alone; relinking compares it with the new id to
        // find a quest that would link to itself.
        quests.back()->index = i;
        quests.back()->level = 1;
        quests.back()->linkedQuestId = 7;
    }
    quests[1]->failed = true;
    quests[3]->level = -1; // not a valid quest
    // Every link of 7 becomes 2, except on quests that are closed or invalid. The quest whose own
    // index is 2 gets -1.
    game.RelinkQuests(7, 2);
    EXPECT_EQ(quests[0]->linkedQuestId, 2);
    EXPECT_EQ(quests[1]->linkedQuestId, 7) << "closed";
    EXPECT_EQ(quests[2]->linkedQuestId, -1) << "would point at itself";
    EXPECT_EQ(quests[3]->linkedQuestId, 7) << "invalid";
}
