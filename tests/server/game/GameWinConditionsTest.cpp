/*
 * Checks the single win and loss tests of a game, and how CheckVictory combines them with quests.
 * A test switches its condition on in g_gameData, shapes the game's points, covenants, quests or
 * town characters by hand, and calls TestWin or TestLoss without running a tick. Conditions adds
 * helpers for world quests and recruits to the shared victory world. TestWin answers for one
 * condition, while CheckVictory also applies the quests that hold back every victory and the rule
 * that player quests decide alone.
 */
#include "server/game/GameWinConditions.h"

#include "gamedata/QuestDefinition.h"
#include "gamedata/RecruitBase.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/VictoryWorld.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <memory>

using victorytest::VictoryWorld;

namespace
{
// A victory world of section multiplier 1 and minimum monster level 4.
struct Conditions : VictoryWorld
{
    explicit Conditions(int aiCount = 3) : VictoryWorld(aiCount)
    {
        // This level enters the economic threshold, which is why GetEconomicWinPoints is called
        // with 4 below.
        levels.world.minMonsterLevel = 4;
    }
    // An active world quest of the definition.
    Quest* AddQuest(const QuestDefinition* definition, int questType = 0)
    {
        auto* quest = new Quest;
        quest->definition = definition;
        quest->level = 1;
        quest->questType = questType;
        // Taken before the push, so the index is the place the quest is about to get in
        // worldQuests.
        quest->index = int(game.worldQuests.size());
        game.worldQuests.push_back(quest);
        return quest;
    }
    // An empty recruit is enough, because the tests here depend on how many there are.
    void AddRecruit() { own->recruitSlots.push_back(new Recruit); }
};

// Adds the character to the game first and then points the slot at it. The slot must exist
// already, so townNpcs has to be sized before this is called. A dead one keeps its maximum health
// of 10 and has a health of 0.
Actor* TownNpc(Game& game, int slot, bool alive)
{
    auto* npc = new Actor;
    npc->maxHealth = 10;
    npc->health = alive ? 10 : 0;
    EXPECT_GE(game.AddEntity(npc, 0, false), 0);
    game.townNpcs[std::size_t(slot)] = npc;
    return npc;
}
} // namespace

TEST(GameWinConditionsTest, EachThresholdHoldsAtItsValueAndNotJustShortOfIt)
{
    Conditions w;
    GameData& d = *g_gameData;
    d.WinConditionFearPoints = d.WinConditionLegendPoints = d.WinConditionEconomicPoints = true;
    d.LoseConditionEconomicPoints = true;
    d.FearPointsNeededForWin = 100.0f;
    d.LegendPointsNeededForWin = 80.0f;
    d.EconomicPointsNeededForLoss = 1.0f;
    d.CloneCostBase = 100.0f;
    d.CloneCostPerLevel = 10.0f;
    d.MoneyChance = 1.0f;
    d.MinMoneyBase = 10.0f;
    d.MaxMoneyBase = 20.0f;
    d.EconomicPointsNeededForWin = 2.0f;
    // The win threshold is asked of the game data, so the cases below follow the settings above
    // instead of repeating the formula.
    const float economicWin = d.GetEconomicWinPoints(4, 1.0f);
    ASSERT_GT(economicWin, 0.0f);
    // Each row names the one points field to set, its value, which test to ask and the expected
    // answer. The rows come in pairs: the threshold itself, which holds, and a value just short of
    // it, which does not. For the economic loss that is -150 against -149, since debt counts
    // downwards.
    const struct
    {
        float* points;
        float value;
        bool win; // a win test, else the economic loss
        WinTest test;
        bool holds;
    } cases[] = {
        {&w.game.fearPoints, 100.0f, true, WinTest::FearPoints, true},
        {&w.game.fearPoints, 99.5f, true, WinTest::FearPoints, false},
        {&w.game.legendPoints, 80.0f, true, WinTest::LegendPoints, true},
        {&w.game.legendPoints, 79.5f, true, WinTest::LegendPoints, false},
        {&w.game.economicPoints, economicWin, true, WinTest::EconomicPoints, true},
        {&w.game.economicPoints, economicWin - 0.5f, true, WinTest::EconomicPoints, false},
        {&w.game.economicPoints, -150.0f, false, WinTest::EconomicPoints, true},
        {&w.game.economicPoints, -149.0f, false, WinTest::EconomicPoints, false},
    };
    for (const auto& c : cases)
    {
        // Clears all three kinds of points, so a value left by the row before cannot make this one
        // hold.
        w.game.fearPoints = w.game.legendPoints = w.game.economicPoints = 0.0f;
        *c.points = c.value;
        const bool result = c.win ? TestWin(w.game, c.test) : TestLoss(w.game, LossTest::EconomicPoints);
        EXPECT_EQ(result, c.holds) << int(c.test) << " at " << c.value << (c.win ? " (win)" : " (loss)");
    }
    // Off, none holds.
    d.WinConditionFearPoints = false;
    // Ten times the threshold, so only the switch can be the reason for the refusal.
    w.game.fearPoints = 1000.0f;
    EXPECT_FALSE(TestWin(w.game, WinTest::FearPoints));
}

TEST(GameWinConditionsTest, AllAlliedNeedsALivingAiCovenantWhileEveryOverNothingHolds)
{
    Conditions w;
    GameData& d = *g_gameData;
    d.WinConditionAllCovenantsAllied = d.WinConditionCovenantsEliminated = true;
    d.LoseConditionAllCovenantsEnemies = true;
    w.AllyEveryone();
    EXPECT_TRUE(TestWin(w.game, WinTest::AllCovenantsAllied));
    EXPECT_FALSE(TestWin(w.game, WinTest::CovenantsEliminated));
    // Both covenants are still allied with the player; one pair of AI covenants merely at peace is
    // enough to break the condition.
    w.ai[1]->SetRelationState(w.ai[2]->index, CovenantTreaty::Peace);
    EXPECT_FALSE(TestWin(w.game, WinTest::AllCovenantsAllied));

    for (Covenant* c : w.ai)
        c->destroyed = true;
    // The tests treat an empty set differently: the alliance needs at least one living AI
    // covenant, while elimination and enemies on every side hold with none left.
    EXPECT_FALSE(TestWin(w.game, WinTest::AllCovenantsAllied)); // nobody left to be allied with
    EXPECT_TRUE(TestWin(w.game, WinTest::CovenantsEliminated));
    EXPECT_TRUE(TestLoss(w.game, LossTest::AllCovenantsEnemies)); // every one of none is an enemy
}

TEST(GameWinConditionsTest, TheLastCovenantStandingDecidesAlliedWinAndItsLoss)
{
    Conditions w;
    GameData& d = *g_gameData;
    d.WinConditionAlliedWithWinningCovenant = d.LoseConditionWinningCovenantNotAlly = true;
    // Leaves the third AI covenant as the last one standing. It is not yet allied, so the win
    // fails and the matching loss holds; the alliance below turns both around.
    w.ai[0]->destroyed = w.ai[1]->destroyed = true;
    EXPECT_FALSE(TestWin(w.game, WinTest::AlliedWithLastCovenant));
    EXPECT_TRUE(TestLoss(w.game, LossTest::LastCovenantNotAlly));
    w.ai[2]->SetRelationState(w.own->index, CovenantTreaty::Alliance);
    EXPECT_TRUE(TestWin(w.game, WinTest::AlliedWithLastCovenant));
    EXPECT_FALSE(TestLoss(w.game, LossTest::LastCovenantNotAlly));
    w.ai[1]->destroyed = false; // two remain
    // Both survivors are now allied with the player, so the win can fail only because there is
    // more than one of them.
    w.ai[1]->SetRelationState(w.own->index, CovenantTreaty::Alliance);
    EXPECT_FALSE(TestWin(w.game, WinTest::AlliedWithLastCovenant));
}

TEST(GameWinConditionsTest, QuestsHoldBackTheirKindsOfVictory)
{
    Conditions w;
    GameData& d = *g_gameData;
    d.WinConditionEconomicPoints = d.WinConditionFood = d.WinConditionFearPoints = true;
    d.RationLimitPerPerson = 3;
    d.FoodMultNeededForWin = 1.0f;
    d.FearPointsNeededForWin = 1.0f;
    // Fear, economy and food are all set far above what they need, so a test that fails from here
    // on is held back by a quest.
    w.game.fearPoints = 5.0f;
    w.game.economicPoints = 1e9f;
    w.AddRecruit();
    w.own->stats.Set(CovenantStat::Food, 1000);
    ASSERT_TRUE(TestWin(w.game, WinTest::EconomicPoints));
    ASSERT_TRUE(TestWin(w.game, WinTest::Food));

    QuestDefinition economic;
    economic.PreventsWinEconomic = true;
    Quest* quest = w.AddQuest(&economic);
    // The economic kind covers points and food alike, but leaves the fear victory open.
    EXPECT_FALSE(TestWin(w.game, WinTest::EconomicPoints));
    EXPECT_FALSE(TestWin(w.game, WinTest::Food));
    EXPECT_TRUE(TestWin(w.game, WinTest::FearPoints));
    // A solved quest lets go at once, even though it stays in worldQuests.
    quest->solved = true; // no longer active
    EXPECT_TRUE(TestWin(w.game, WinTest::Food));

    // "PreventsWin" holds back every victory, the all-player-quests one included.
    d.WinConditionAllPlayerQuestsSolved = true;
    QuestDefinition held;
    // Player quests lie in the player's own slots, apart from worldQuests, so the slot is filled
    // by hand with a definition, an index and a level.
    Quest* slot = w.player->GetQuestSlot(0);
    slot->definition = &held;
    slot->index = 0;
    slot->level = 1;
    slot->solved = true;
    ASSERT_TRUE(TestWin(w.game, WinTest::AllPlayerQuestsSolved));
    // Shows that the victory stands before the preventing quest arrives, so the refusal below can
    // come from that quest alone.
    EXPECT_TRUE(w.game.CheckVictory(false));
    QuestDefinition all;
    all.PreventsWin = true;
    w.AddQuest(&all);
    EXPECT_FALSE(w.game.CheckVictory(false));
}

TEST(GameWinConditionsTest, FoodNeedsMoreThanOneRation)
{
    Conditions w;
    GameData& d = *g_gameData;
    d.WinConditionFood = true;
    d.RationLimitPerPerson = 3;
    d.FoodMultNeededForWin = 10.0f;
    w.own->stats.Set(CovenantStat::Food, 60);
    // 60 food would cover 10 x 3 = 30 for the leader, so it is the count of one ration that fails
    // the test, not the amount.
    EXPECT_FALSE(TestWin(w.game, WinTest::Food)); // the leader alone: one ration
    w.AddRecruit();                               // need 2 x 3, food 60 = 10 x 6
    EXPECT_TRUE(TestWin(w.game, WinTest::Food));
    // One below the 60 needed, so the bound is met at 60 exactly and not under it.
    w.own->stats.Set(CovenantStat::Food, 59);
    EXPECT_FALSE(TestWin(w.game, WinTest::Food));
}

TEST(GameWinConditionsTest, PlayerQuestsCountOnlyWhenOneIsHeldAndDecideAlone)
{
    Conditions w;
    GameData& d = *g_gameData;
    d.WinConditionAllPlayerQuestsSolved = d.WinConditionFood = true;
    d.RationLimitPerPerson = 1;
    d.FoodMultNeededForWin = 1.0f;
    w.AddRecruit();
    w.own->stats.Set(CovenantStat::Food, 100);
    QuestDefinition definition;
    w.AddQuest(&definition);
    // The world quest just added does not count as held by a player, and having no quest is not
    // the same as having solved them all.
    EXPECT_FALSE(TestWin(w.game, WinTest::AllPlayerQuestsSolved)); // no quest held
    EXPECT_TRUE(TestWin(w.game, WinTest::Food));
    // Food alone would win, but once the player-quests condition is switched on CheckVictory
    // listens to no other test.
    EXPECT_FALSE(w.game.CheckVictory(false)); // the player-quests test alone decides

    Quest* slot = w.player->GetQuestSlot(0);
    slot->definition = &definition;
    slot->index = 0;
    slot->level = 1;
    // The quest is now held but unsolved, which still blocks the victory.
    EXPECT_FALSE(TestWin(w.game, WinTest::AllPlayerQuestsSolved));
    QuestDefinition optional;
    optional.Optional = true;
    slot->definition = &optional;
    // The slot was never marked solved: an optional quest counts as held but does not have to be
    // finished.
    EXPECT_TRUE(TestWin(w.game, WinTest::AllPlayerQuestsSolved));
    EXPECT_TRUE(w.game.CheckVictory(false));
}

TEST(GameWinConditionsTest, TheMainTownCharactersAreLostDeadOrPetrified)
{
    Conditions w;
    g_gameData->LoseConditionMainNpcsDead = true;
    // All the slot lists are set to three entries, because the number of usable slots is that of
    // the shortest list.
    w.game.NpcType = {"Warmaster", "Apothecary", "Steward"};
    w.game.NpcChance = {1.0f, 1.0f, 1.0f};
    w.game.NpcNeedsHouse = {false, false, false};
    w.game.townNpcs.assign(3, SafePointer());
    Actor* npcs[3] = {TownNpc(w.game, 0, false), TownNpc(w.game, 1, false), TownNpc(w.game, 2, false)};
    EXPECT_TRUE(TestLoss(w.game, LossTest::MainNpcsLost)); // all dead

    for (Actor* npc : npcs)
        npc->health = 10;
    // The same three actors are revived in place, so the slots need no new entries.
    EXPECT_FALSE(TestLoss(w.game, LossTest::MainNpcsLost));
    QuestDefinition petrify;
    w.AddQuest(&petrify, QuestType::Petrify)->target = npcs[0];
    w.AddQuest(&petrify, QuestType::Petrify)->target = npcs[2];
    // The warmaster and the steward are petrified, but the apothecary is alive and free, so the
    // town is not lost.
    EXPECT_FALSE(TestLoss(w.game, LossTest::MainNpcsLost)); // two of three
    w.AddQuest(&petrify, QuestType::Petrify)->target = npcs[1];
    EXPECT_TRUE(TestLoss(w.game, LossTest::MainNpcsLost));

    // The apothecary gone and the steward petrified: lost, whatever the warmaster does.
    w.game.worldQuests.back()->ended = true;
    // The last quest was the apothecary's and the first the warmaster's. Ending them leaves the
    // steward's petrification in force, and the apothecary is then lost by death instead.
    w.game.worldQuests.front()->ended = true;
    npcs[1]->health = 0;
    // The warmaster is alive and no longer petrified here, yet the loss holds; death and
    // petrification may be mixed between the other two.
    EXPECT_TRUE(TestLoss(w.game, LossTest::MainNpcsLost));
}

TEST(GameWinConditionsTest, AnEliminatedOrEmptyPlayerCovenantLoses)
{
    Conditions w;
    GameData& d = *g_gameData;
    d.LoseConditionCovenantEliminated = d.LoseConditionNoRecruits = true;
    // The covenant starts without recruits, so this loss holds from the outset until the first one
    // is added.
    EXPECT_TRUE(TestLoss(w.game, LossTest::NoRecruits));
    w.AddRecruit();
    EXPECT_FALSE(TestLoss(w.game, LossTest::NoRecruits));
    // Checked while the covenant still stands, so the loss below comes from the destroyed flag
    // alone.
    EXPECT_FALSE(TestLoss(w.game, LossTest::CovenantEliminated));
    w.own->destroyed = true;
    EXPECT_TRUE(TestLoss(w.game, LossTest::CovenantEliminated));
}
