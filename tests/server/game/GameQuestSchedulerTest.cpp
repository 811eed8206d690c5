/*
 * Drives a Game through the life of its world quests, from the chance and level of a new one to
 * linking, nemesis choice, declining, completion and war, and through the draws of covenants and
 * covenant kinds. Tests that need a running game build a fixture first: it loads a small text
 * database, points g_world at a World of its own and seeds the random numbers. They then set
 * fields of the game and of g_gameData, call Game methods and read the public state back. Players
 * on a test's stack enter game.players by address and are cleared out before the test ends.
 */
#include "server/ServerTestSupport.h"

#include "core/EnumNames.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <set>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// TestHunt is the one entry here that sets a RandomQuestChance. QuestWar has to keep its name: the
// avatar and monster-kill tests never pass a definition in, yet expect quests made from that
// entry.
const char* kQuests = R"(
TestBossHunt
{
	Type Quest
	QuestType Boss
	DuplicatesAllowed 1
	OnEventQuestName TestBossHunt
}
TestHunt
{
	Type Quest
	QuestType ClearLevel
	DuplicatesAllowed 1
	OnEventQuestName TestHunt
	RandomQuestChance 1
}
TestEvent
{
	Type Quest
	QuestType ClearLevel
	DuplicatesAllowed 1
	EventOnly 1
}
TestVariantBase
{
	Type Quest
	QuestType ClearLevel
	SpawnVariant 1
	DuplicatesAllowed 1
}
QuestWar
{
	Type Quest
	QuestType ClearLevel
	DuplicatesAllowed 1
}
)";

// The order of the members matters: game is a reference into server, so server has to be built
// first, and it is also destroyed last.
struct SchedulerWorld
{
    SchedulerWorld() : server(kQuests)
    {
        g_world = &world;
        world.minMonsterLevel = 1;
        world.maxMonsterLevel = 10;
        game.CreateQuestTries = 3;
    }
    // The body runs before the members are destroyed, so the server is torn down with g_world
    // already null rather than pointing at a dead World.
    ~SchedulerWorld() { g_world = nullptr; }

    const QuestDefinition* Definition(const char* name) const
    {
        return g_gameData->FindQuestDefinitionByEntry(g_database->FindEntry(name));
    }

    ScopedServer server;
    Game& game = *server.game;
    World world;
    // A fixed seed makes the draws the same on each run, so a test that samples them can't pass
    // once and fail the next time.
    ScopedRandom random{4242u};
};
// A quest that counts how often it is declined.
class DeclineProbe : public Quest
{
public:
    void Decline() override { ++declined; }
    int declined = 0;
};

int CountQuests(const Game& game)
{
    int n = 0;
    // worldQuests can hold null entries, so its size may be larger than the number of quests.
    for (const Quest* q : game.worldQuests)
        n += q ? 1 : 0;
    return n;
}
} // namespace

// A count takes the chance of the first threshold above it. With thresholds 2 and 5, a count of 1
// gets 0.5, a count of 2 is no longer below 2 and gets 0.2, and from 5 on no threshold is left and
// the chance is 0.
TEST(GameQuestSchedulerTest, TheQuestChanceFollowsTheThresholdsByActiveCount)
{
    const std::vector<int> thresholds = {2, 5};
    const std::vector<float> chances = {0.5f, 0.2f};
    const std::vector<std::pair<int, float>> cases = {{0, 0.5f}, {1, 0.5f}, {2, 0.2f}, {4, 0.2f}, {5, 0.0f}, {9, 0.0f}};
    for (const auto& [count, chance] : cases)
        EXPECT_FLOAT_EQ(Game::ChanceByThreshold(thresholds, chances, count), chance) << count;
    EXPECT_FLOAT_EQ(Game::ChanceByThreshold({2, 5}, {0.5f}, 3), 0.0f); // unpaired entries count as absent
}

TEST(GameQuestSchedulerTest, CreationTriesBoundTryCreateQuestWhileCreateQuestMakesItsOneAttempt)
{
    SchedulerWorld w;
    const QuestDefinition* hunt = w.Definition("TestHunt");
    ASSERT_NE(hunt, nullptr);
    // Zero tries leave TryCreateQuest without a single attempt, while CreateQuest does not look at
    // the limit and still makes the quest.
    w.game.CreateQuestTries = 0;
    EXPECT_EQ(w.game.TryCreateQuest(hunt, nullptr, -1, false, false), nullptr);
    // Starts as true so that the later false proves that CreateQuest writes the flag even when no
    // event took place.
    bool eventHappened = true;
    Quest* made = w.game.CreateQuest(hunt, -1, nullptr, nullptr, nullptr, false, eventHappened);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(eventHappened);
    EXPECT_GE(made->level, 1);
    EXPECT_LE(made->level, 10);
    EXPECT_EQ(w.game.GetQuest(made->index), made);

    // An event runs during set-up and leaves no quest; a variant base without variants makes none.
    w.game.CreateQuestTries = 3;
    EXPECT_EQ(w.game.CreateQuest(w.Definition("TestEvent"), -1, nullptr, nullptr, nullptr, false, eventHappened),
              nullptr);
    EXPECT_TRUE(eventHappened);
    EXPECT_EQ(w.game.CreateQuest(w.Definition("TestVariantBase"), -1, nullptr, nullptr, nullptr, false, eventHappened),
              nullptr);

    // The fake game makes nothing.
    w.game.fakeGame = true;
    // CreateQuestTries is 3 again, so the null comes from fakeGame and not from a lack of tries.
    EXPECT_EQ(w.game.TryCreateQuest(hunt, nullptr, -1, false, false), nullptr);
    EXPECT_EQ(w.game.CreateQuest(hunt, -1, nullptr, nullptr, nullptr, false, eventHappened), nullptr);
}

TEST(GameQuestSchedulerTest, NewQuestsTakeTheLowestFreeIdAndRemovalRelinksChainsAndTheNemesis)
{
    SchedulerWorld w;
    const QuestDefinition* hunt = w.Definition("TestHunt");
    std::vector<Quest*> made;
    // Each quest follows the one made before it, which gives a chain with ids 0 to 4. The first
    // has no predecessor, and the i > 0 test also keeps back() off an empty vector.
    for (int i = 0; i < 5; ++i)
        made.push_back(w.game.TryCreateQuest(hunt, i > 0 ? made.back() : nullptr, -1, false, false));
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(made[std::size_t(i)], nullptr) << i;
    EXPECT_EQ(made[3]->linkedQuestId, 2);
    // The nemesis is the quest about to go, so removal has to reset it to -1 and not leave an id
    // that a later quest can take over.
    w.game.nemesisQuest = 2;
    w.game.RemoveQuest(2);
    EXPECT_EQ(made[3]->linkedQuestId, 1); // follows what the removed quest followed
    EXPECT_EQ(w.game.nemesisQuest, -1);
    Quest* next = w.game.TryCreateQuest(hunt, nullptr, -1, false, false);
    ASSERT_NE(next, nullptr);
    // Id 2 was freed by the removal and comes before 5, the next id at the end.
    EXPECT_EQ(next->index, 2);
    // Five quests and the replacement make 6: this counts quests added, and removal does not lower
    // it.
    EXPECT_EQ(w.game.questsAddedByEntry[hunt->GetEntry()], 6);
}

TEST(GameQuestSchedulerTest, QuestLevelsComeFromTheWorldOrThePlayersBand)
{
    SchedulerWorld w;
    w.world.minMonsterLevel = w.world.maxMonsterLevel = 3;
    EXPECT_EQ(w.game.PickQuestLevel(-1, false), 3);
    EXPECT_EQ(w.game.PickQuestLevel(1, true), 3); // minimum only: never below the world

    w.world.minMonsterLevel = 1;
    w.world.maxMonsterLevel = 40;
    g_gameData->QuestLevelIsBasedOnPlayersLevel = true;
    // The players below have levels 10 and 20, so the band runs from 10 - 2 = 8 to 20 + 3 = 23.
    // The higher one is past MinLevelForHardQuests.
    w.game.EasyQuestLevelDiff = 2;
    w.game.HardQuestLevelDiff = 3;
    w.game.MinLevelForHardQuests = 15;
    EXPECT_EQ(w.game.PickQuestLevel(5, false), 5); // no player: the level as asked
    Player low, high;
    low.SetStat(CharacterStat::Level, 10);
    high.SetStat(CharacterStat::Level, 20);
    w.game.players = {&low, &high};
    // Requests outside the band are pulled to its nearer end: 0 becomes 8 and 99 becomes 23.
    EXPECT_EQ(w.game.PickQuestLevel(0, false), 8);
    EXPECT_EQ(w.game.PickQuestLevel(99, false), 23);
    for (int i = 0; i < 200; ++i)
    {
        const int level = w.game.PickQuestLevel(-1, false);
        ASSERT_GE(level, 8);
        ASSERT_LE(level, 23);
    }
    // Everybody at the top with no easy margin: the band opens one level down.
    w.game.EasyQuestLevelDiff = 0;
    low.SetStat(CharacterStat::Level, 40);
    high.SetStat(CharacterStat::Level, 40);
    // Without the step down the band would start at 40 - 0 = 40, which is also the world's
    // maximum.
    EXPECT_EQ(w.game.PickQuestLevel(0, false), 39);
    // low and high were declared after w and are destroyed before it, so the game must let go of
    // their addresses first.
    w.game.players.clear();
}

TEST(GameQuestSchedulerTest, TheBestPlayerCovenantHuntBecomesTheNemesis)
{
    SchedulerWorld w;
    auto* players = new PlayerCovenant;
    auto* ai = new ActorCovenant;
    w.game.AddCovenant(players);
    w.game.AddCovenant(ai);
    MonsterArchetype tactician;
    tactician.CanUseTactics = true;
    // Builds a living actor that can use tactics; a null covenant gives index -1, for an actor
    // that belongs to none. The actors share the archetype by address, so a change to tactician
    // would reach all of them.
    auto makeActor = [&](Covenant* covenant) {
        auto* actor = new Actor;
        w.game.AddEntity(actor, 0, true);
        actor->covenantIndex = covenant ? covenant->index : -1;
        actor->archetype = &tactician;
        actor->SetHealth(10);
        return actor;
    };
    Player leader; // the covenant counts as a player's through its player
    leader.covenantIndex = players->index;
    w.game.players = {&leader};
    Actor* ownGiver = makeActor(players);
    Actor* aiGiver = makeActor(ai);
    // Builds the quest by hand and not through CreateQuest, so that giver, target and reward are
    // exactly what the nemesis choice should weigh. Each has level 5, which is why a minimum of 6
    // below finds none.
    auto add = [&](Actor* giver, int xp) {
        auto* quest = new Quest;
        quest->InitNew(5, 7, g_database->FindEntry("TestBossHunt"), w.game.elapsed);
        quest->giver = giver;
        quest->target = makeActor(nullptr);
        quest->xpReward = xp;
        w.game.AddQuest(quest, nullptr);
        return quest;
    };
    // Its reward of 900 beats the other two, so it would win if the giver's covenant were not
    // looked at.
    Quest* aiBest = add(aiGiver, 900); // an AI covenant's hunt: never the nemesis
    Quest* first = add(ownGiver, 100);
    add(ownGiver, 100);
    ASSERT_FALSE(w.game.IsNemesisCandidate(aiBest));
    ASSERT_TRUE(w.game.IsNemesisCandidate(first));

    w.game.startingQuestsPending = true;
    w.game.PickNemesis(first, 0); // a named quest waits for the starting batch's own choice
    EXPECT_EQ(w.game.nemesisQuest, -1);
    w.game.startingQuestsPending = false;
    w.game.PickNemesis(nullptr, 6); // above every quest's level: none
    EXPECT_EQ(w.game.nemesisQuest, -1);
    w.game.PickNemesis(nullptr, 0);
    EXPECT_EQ(w.game.nemesisQuest, first->index); // equal rewards: the lower id
    w.game.players.clear();
}

TEST(GameQuestSchedulerTest, ZombieOutbreaksRollTheThreatAndNeedTheTownBoard)
{
    // A threat at half the maximum gives 0.5 to the fifth power, 0.03125. A full threat is a
    // certain roll, and a maximum of 0 gives 0 rather than an undefined ratio.
    EXPECT_FLOAT_EQ(Game::ZombieOutbreakChance(50.0f, 100.0f), 0.03125f);
    EXPECT_GE(Game::ZombieOutbreakChance(100.0f, 100.0f), 1.0f);
    EXPECT_FLOAT_EQ(Game::ZombieOutbreakChance(50.0f, 0.0f), 0.0f);

    SchedulerWorld w;
    g_gameData->ZombieThreatMax = 100.0f;
    // With a time of 0 the second update comes due without a Tick in between.
    g_gameData->ZombieThreatTime = 0.0f;
    w.game.zombieThreat = 100.0f;
    w.game.UpdateZombieUprisings(); // arms the timer
    EXPECT_TRUE(w.game.timers[GameTimer::ZombieThreat].armed);
    w.game.UpdateZombieUprisings(); // a certain roll, but no bulletin board
    // The threat stays at 100, so an outbreak that has no board to go on does not use it up.
    EXPECT_FLOAT_EQ(w.game.zombieThreat, 100.0f);
}

TEST(GameQuestSchedulerTest, AKilledAvatarsDeityAnswersByTheRetaliationChance)
{
    SchedulerWorld w;
    MonsterType plain, avatarType;
    // A filled AvatarEvilName is what marks a type as a deity's avatar; plain leaves it unset and
    // its death draws no answer.
    avatarType.AvatarEvilName = "The wrath of Kracht";
    Actor avatar, killer, ordinary;
    avatar.monsterType = &avatarType;
    ordinary.monsterType = &plain;
    auto countQuests = [&w]() {
        int n = 0;
        for (const Quest* q : w.game.worldQuests)
            n += q ? 1 : 0;
        return n;
    };
    g_gameData->AvatarRetaliationChance = 0.0f;
    for (int i = 0; i < 20; ++i)
        w.game.AvatarRetaliation(&avatar, &killer);
    EXPECT_EQ(countQuests(), 0);
    // At chance 1 the roll can't fail, so the empty results that follow come from the missing
    // deity name and the missing killer.
    g_gameData->AvatarRetaliationChance = 1.0f;
    w.game.AvatarRetaliation(&ordinary, &killer); // no deity named
    w.game.AvatarRetaliation(&avatar, nullptr);
    EXPECT_EQ(countQuests(), 0);
    for (int i = 0; i < 5; ++i)
        w.game.AvatarRetaliation(&avatar, &killer);
    EXPECT_EQ(countQuests(), 5); // a killer without a covenant always gets the plain war
    for (const Quest* q : w.game.worldQuests)
        if (q)
            EXPECT_EQ(q->definition->GetEntryName(), "QuestWar");
}

TEST(GameQuestSchedulerTest, CovenantDrawsFollowTheirWeights)
{
    SchedulerWorld w;
    auto* reference = new ActorCovenant;
    auto* light = new PlayerCovenant;
    auto* heavy = new PlayerCovenant;
    for (Covenant* c : std::vector<Covenant*>{reference, light, heavy})
        w.game.AddCovenant(c);
    reference->SetRelation(light->index, 99.0f); // weight 100 - 99 = 1
    reference->SetRelation(heavy->index, 97.0f); // weight 3
    Game::CovenantDraw draw;
    // light and heavy are both player covenants, so the draw has to admit them.
    draw.includePlayerCovenants = true;
    draw.reference = reference;
    draw.byRelation = true;
    int heavyDraws = 0;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i)
    {
        const Covenant* drawn = w.game.PickWeightedRandomCovenant(draw);
        ASSERT_TRUE(drawn == light || drawn == heavy);
        heavyDraws += drawn == heavy ? 1 : 0;
    }
    // Weights 1 and 3 give heavy 3 / (1 + 3) = 0.75 of the draws. Over 10000 draws the standard
    // deviation is about 0.0043, so the margin of 0.02 is more than four of them.
    EXPECT_NEAR(double(heavyDraws) / kDraws, 0.75, 0.02);

    // By power difference a lone AI covenant weighs nothing.
    Game::CovenantDraw alone;
    alone.byPowerDifference = true;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(w.game.PickWeightedRandomCovenant(alone), nullptr);
}

TEST(GameQuestSchedulerTest, TheAverageCovenantStatIsTheIntegerMeanOfTheLiveCovenants)
{
    SchedulerWorld w;
    EXPECT_EQ(w.game.AverageCovenantStat(1), 0);
    const int values[] = {7, 8, 10, 50};
    std::vector<Covenant*> made;
    for (int value : values)
    {
        auto* covenant = new ActorCovenant;
        w.game.AddCovenant(covenant);
        covenant->stats.Set(1, value);
        made.push_back(covenant);
    }
    made.back()->destroyed = true; // not counted
    // (7 + 8 + 10) / 3 is 25 / 3, cut to 8. Counting the destroyed covenant would give 75 / 4, cut
    // to 18.
    EXPECT_EQ(w.game.AverageCovenantStat(1), 8);
}

TEST(GameQuestSchedulerTest, CompletedQuestsFreeTheSlotAndCountAndTheTutorialStaysSkipped)
{
    SchedulerWorld w;
    Quest* world = w.game.TryCreateQuest(w.Definition("TestHunt"), nullptr, -1, false, false);
    ASSERT_NE(world, nullptr);
    Player holder, other;
    // The player gets a copy of their own, and its slot is found by the index of the world quest.
    Quest* copy = holder.TakeQuestCopy(world);
    ASSERT_NE(copy, nullptr);
    ASSERT_GE(holder.FindQuestSlot(world->index), 0);
    EXPECT_EQ(holder.GetQuestSlot(holder.FindQuestSlot(world->index)), copy);
    EXPECT_TRUE(holder.HasQuestFromEntry(world->definition->GetEntry()));
    holder.OnQuestCompleted(world->index);
    other.OnQuestCompleted(world->index); // not held: still counted
    EXPECT_EQ(holder.FindQuestSlot(world->index), -1);
    EXPECT_EQ(holder.GetFunStat(CharacterFunStat::QuestsSolved), 1);
    EXPECT_EQ(other.GetFunStat(CharacterFunStat::QuestsSolved), 1);

    // The second pass ends a tutorial that is already over, which must leave it over and not
    // toggle it.
    for (int i = 0; i < 2; ++i)
    {
        holder.EndTutorial(true);
        EXPECT_TRUE(holder.IsTutorialOver());
    }
    holder.RestartTutorial();
    EXPECT_FALSE(holder.IsTutorialOver());
}

TEST(GameQuestSchedulerTest, TheQuestTimerFiresOnePeriodAfterItIsArmedAndNeverInTheFakeGame)
{
    SchedulerWorld w;
    Player player;
    w.game.players = {&player};
    w.game.playerLeftFirstLevel = true;
    // No quest is active yet, which is below the threshold of 5, so the chance is 1. Equal minimum
    // and maximum times fix the period at 1.
    w.game.QuestThreshold = {5};
    w.game.QuestChance = {1.0f};
    w.game.NewQuestMinTime = w.game.NewQuestMaxTime = 1.0f;
    RandomTimer& timer = w.game.timers[GameTimer::NewQuest];
    // Starts unarmed whatever the game's set-up did to it, so that the first update has to arm it.
    timer = RandomTimer{};
    w.game.UpdateQuests(0.05f);
    EXPECT_TRUE(timer.armed);
    EXPECT_EQ(CountQuests(w.game), 0); // a new world fires nothing on its first run
    timer.Tick(1.0f);
    w.game.fakeGame = true;
    // The fake game neither makes a quest nor uses up the expired timer: the next real update
    // still finds it due.
    w.game.UpdateQuests(0.05f);
    EXPECT_EQ(CountQuests(w.game), 0);
    w.game.fakeGame = false;
    w.game.UpdateQuests(0.05f);
    EXPECT_EQ(CountQuests(w.game), 1);
    EXPECT_FALSE(timer.IsExpired()); // armed again for the next period
    w.game.players.clear();
}

TEST(GameQuestSchedulerTest, OnlyAPlayerHoldingTheQuestDeclinesOrSkipsIt)
{
    SchedulerWorld w;
    auto* probe = new DeclineProbe;
    probe->InitNew(3, 7, g_database->FindEntry("TestHunt"), w.game.elapsed);
    w.game.AddQuest(probe, nullptr);
    Player holder, stranger;
    ASSERT_NE(holder.TakeQuestCopy(probe), nullptr);
    // stranger holds no copy of the quest, so the call ends without reaching Decline.
    w.game.DeclineWorldQuest(probe->index, &stranger);
    EXPECT_EQ(probe->declined, 0);
    w.game.DeclineWorldQuest(probe->index, &holder);
    EXPECT_EQ(probe->declined, 1);
    w.game.DeclineWorldQuest(probe->index + 1, &holder); // an empty id: nothing
    EXPECT_EQ(probe->declined, 1);
}

TEST(GameQuestSchedulerTest, AMonstersKillOfAMonsterMayStartAWarAgainstTheKiller)
{
    SchedulerWorld w;
    g_gameData->MonsterKilledMonsterWarChance = 1.0f;
    MonsterArchetype beast;
    auto* victim = new Actor;
    auto* killer = new Actor;
    w.game.AddEntity(victim, 0, true);
    w.game.AddEntity(killer, 0, true);
    victim->archetype = killer->archetype = &beast;
    w.game.OnActorKilled(victim, killer);
    // QuestWar is of type ClearLevel and the test adds no quest itself, so the lookup by type
    // finds the new war.
    const Quest* war = w.game.FindQuestOfType(QuestType::ClearLevel);
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->definition->GetEntryName(), "QuestWar");
    // The victim becomes the giver and its killer the target.
    EXPECT_EQ(war->giver.Get(), victim);
    EXPECT_EQ(war->target.Get(), killer);
}

namespace
{
// The kinds differ in what the two picks look at: one is a rebel kind, one needs difficulty 5 and
// two are plain. TestKindFree also carries the -10 that the jealousy test expects to come off a
// relation of 60.
const char* kCovenantKinds = R"(
TestKindTaken
{
	Type Covenant
}
TestKindRebels
{
	Type Covenant
	Rebels 1
}
TestKindHard
{
	Type Covenant
	MinDifficultyLevel 5
}
TestKindFree
{
	Type Covenant
	QuestJealousyNeutral -10
	QuestJealousyFriend -10
	QuestJealousyEnemy -10
	MaxRelationAboveMinNeeded 100
}
)";

struct CovenantKindsWorld
{
    // kQuests is wrapped in a std::string because two character pointers can't be added. The
    // definitions are loaded in the body, once server has been built with the entries they come
    // from.
    CovenantKindsWorld() : server(std::string(kQuests) + kCovenantKinds)
    {
        g_gameData->LoadCovenantDefinitions();
        g_world = &world;
    }
    ~CovenantKindsWorld() { g_world = nullptr; }

    ActorCovenant* Add(const char* kind)
    {
        auto* covenant = new ActorCovenant;
        game.AddCovenant(covenant);
        covenant->SetDefinitionIndex(g_gameData->FindCovenantDefinitionIndex(kind));
        return covenant;
    }

    ScopedServer server;
    Game& game = *server.game;
    World world;
    ScopedRandom random{77u};
};
} // namespace

TEST(GameQuestSchedulerTest, AnUnusedCovenantKindIsOfTheWorldsDifficultyAndNeverRebels)
{
    CovenantKindsWorld w;
    // With this kind held, rebels barred and the hard kind out of reach, TestKindFree is the only
    // one left to draw.
    w.Add("TestKindTaken");
    const CovenantDefinition* free = g_gameData->GetCovenantDefinition(g_gameData->FindCovenantDefinitionIndex("TestKindFree"));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(w.game.PickUnusedCovenantDefinition(), free);
    // A harder world opens the hard kind as well.
    w.world.difficulty = 5;
    // The difficulty now equals the kind's MinDifficultyLevel of 5, so that limit is inclusive.
    const CovenantDefinition* hard = g_gameData->GetCovenantDefinition(g_gameData->FindCovenantDefinitionIndex("TestKindHard"));
    bool sawHard = false, sawFree = false;
    for (int i = 0; i < 200; ++i)
    {
        const CovenantDefinition* drawn = w.game.PickUnusedCovenantDefinition();
        ASSERT_TRUE(drawn == hard || drawn == free);
        sawHard = sawHard || drawn == hard;
        sawFree = sawFree || drawn == free;
    }
    EXPECT_TRUE(sawHard && sawFree);
    w.Add("TestKindFree");
    w.Add("TestKindHard");
    // The rebel kind is still unheld, and the pick returns null rather than fall back on it.
    EXPECT_EQ(w.game.PickUnusedCovenantDefinition(), nullptr);
}

// The colonists' pick: an eliminated covenant's kind is free again and rebels may be drawn, where the
// unused pick wants a kind no covenant ever held and never rebels.
TEST(GameQuestSchedulerTest, AFreeCovenantKindIsOneNoLivingCovenantHolds)
{
    CovenantKindsWorld w;
    ActorCovenant* gone = w.Add("TestKindTaken");
    w.Add("TestKindFree");
    const auto kind = [](const char* name) {
        return g_gameData->GetCovenantDefinition(g_gameData->FindCovenantDefinitionIndex(name));
    };
    // Two kinds are held and the hard one needs a higher difficulty, which leaves the rebels.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(w.game.PickFreeCovenantDefinition(), kind("TestKindRebels")) << "the taken kind's holder lives";
    gone->eliminated = true;
    std::set<const CovenantDefinition*> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(w.game.PickFreeCovenantDefinition());
    EXPECT_EQ(seen, (std::set<const CovenantDefinition*>{kind("TestKindTaken"), kind("TestKindRebels")}));
    // The unused pick still counts the eliminated holder's kind as taken, so the same world has
    // nothing for it.
    EXPECT_EQ(w.game.PickUnusedCovenantDefinition(), nullptr);
    w.Add("TestKindTaken");
    w.Add("TestKindRebels");
    EXPECT_EQ(w.game.PickFreeCovenantDefinition(), nullptr);
}

TEST(GameQuestSchedulerTest, AQuestSolvedByAPlayerMakesTheOtherAiCovenantsJealousOfTheHelpedOneOnce)
{
    // Turned in at the giver, or solved at once by the player's kill: the same single reaction; a
    // quest completed without a player leaves the relations as they were.
    enum class Way { TurnedIn, AutoSolved, NoPlayer };
    for (const auto& [way, expected] : {std::pair{Way::TurnedIn, 50.0f}, std::pair{Way::AutoSolved, 50.0f},
                                        std::pair{Way::NoPlayer, 60.0f}})
    {
        // A new world for each way keeps one reaction from adding to the next.
        CovenantKindsWorld w;
        ActorCovenant* watcher = w.Add("TestKindFree");
        ActorCovenant* helped = w.Add("TestKindFree");
        ActorCovenant* destroyed = w.Add("TestKindFree");
        destroyed->destroyed = true;
        // Multipliers of 1 leave the kind's jealousy of -10 unscaled.
        for (ActorCovenant* c : {watcher, helped, destroyed})
            c->multipliers.assign(64, 1.0f);
        for (ActorCovenant* c : {watcher, destroyed})
        {
            c->SetRelationState(helped->index, CovenantTreaty::Peace); // met
            c->SetRelation(helped->index, 60.0f);
        }
        helped->SetRelation(watcher->index, 60.0f);
        Player solver;
        w.game.players = {&solver};
        auto* quest = new Quest;
        quest->level = 1;
        quest->definition = g_gameData->FindQuestDefinitionByEntry(g_database->FindEntry("QuestWar"));
        quest->giverCovenant = helped->index;
        w.game.AddQuest(quest, nullptr);
        if (way == Way::TurnedIn)
            w.game.TurnInWorldQuest(quest->index, &solver);
        else
            w.game.CompleteWorldQuest(quest->index, way == Way::AutoSolved ? &solver : nullptr);
        // 60 - 10 = 50 when a player solved it. A result of 40 would mean that the turn-in and the
        // completion had each set the reaction off.
        EXPECT_NEAR(watcher->GetRelation(helped->index), expected, 1e-4f) << int(way);
        EXPECT_NEAR(destroyed->GetRelation(helped->index), 60.0f, 1e-4f); // out of the game: no reaction
        EXPECT_NEAR(helped->GetRelation(watcher->index), 60.0f, 1e-4f);   // the helped one is not jealous of itself
        w.game.players.clear();
    }
}
