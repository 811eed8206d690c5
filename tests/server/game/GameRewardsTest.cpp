#include "content/DatabaseEntry.h"
#include "server/entities/Chest.h"
#include "server/game/GameWinConditions.h"
#include "server/game/VictoryWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using victorytest::VictoryWorld;

namespace
{
const char* kNoLeaders = R"(
ModNoLeaders
{
	Type WorldModifier
	World 1
	ModifiedNumberChangeLeadershipQuests -1
}
CovenantKindA
{
	Type Covenant
	Name "Kind A"
	ColorName "Red Kind A"
}
CovenantKindB
{
	Type Covenant
	Name "Kind B"
}
CovenantKindC
{
	Type Covenant
	Name "Kind C"
}
)";

struct Rewards : VictoryWorld
{
    explicit Rewards(int aiCount = 3) : VictoryWorld(aiCount, kNoLeaders)
    {
        levels.world.minMonsterLevel = 4;
        levels.world.maxMonsterLevel = 9;
        levels.world.winPlayerFlag = 86;
        levels.world.firstWinRewardChest = "ChestFirstWin";
        g_gameData->RewardChestLevelBonus = 2; // (4 + 9) / 2 + 2 = 8
        g_gameData->FearPointsNeededForWin = 10.0f;
        g_gameData->LoadCovenantDefinitions();
    }
    std::vector<std::string> ChestNames() const
    {
        std::vector<std::string> names;
        for (const Chest* chest : Chests())
            names.push_back(chest->GetEntry()->Name());
        return names;
    }
};
} // namespace

TEST(GameRewardsTest, AFearVictoryPlacesASmallChestPerCovenantAndTheMediumLast)
{
    Rewards w;
    g_gameData->WinConditionFearPoints = true;
    w.player->SetPlayerFlag(86, true); // the first win was had
    w.game.fearPoints = 10.0f;
    w.game.GiveVictoryRewards();
    EXPECT_EQ(w.ChestNames(),
              (std::vector<std::string>{"ChestRewardSmall", "ChestRewardSmall", "ChestRewardSmall", "ChestRewardMedium"}));
    EXPECT_EQ(w.game.winKind, WinKind::Fear);
    EXPECT_TRUE(w.game.rewardsGiven);
    for (const Chest* chest : w.Chests())
    {
        const float distance = WorldPos2::Distance(w.player->position, chest->position);
        EXPECT_GE(distance, 25.0f - 0.01f);
        EXPECT_LE(distance, 125.0f + 0.01f);
        EXPECT_FLOAT_EQ(chest->facing, Entity::DirectionFacing(5));
        EXPECT_EQ(chest->GetOwnerEntity(), w.player);
        EXPECT_EQ(chest->level, 8);
    }
    const std::vector<std::string> keys = w.Keys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "RewardChestAvailable"), 1);

    w.game.GiveVictoryRewards(); // once a world
    EXPECT_EQ(w.Chests().size(), 4u);
    EXPECT_TRUE(w.Keys().empty());
}

TEST(GameRewardsTest, TheVictoryRowPicksTheChests)
{
    const struct
    {
        const char* name;
        bool firstWin;
        std::vector<std::string> chests;
        int winKind;
    } cases[] = {
        {"eliminated, first win", true, {"ChestRewardMedium"}, WinKind::Military},
        {"allied with the last", true, {"ChestFirstWin"}, WinKind::Military},
        {"allied with the last, won before", false, {"ChestRewardMedium"}, WinKind::Military},
        {"all allied, first win", true, {"ChestRewardSmall", "ChestRewardSmall", "ChestFirstWin"}, WinKind::Diplomatic},
    };
    for (const auto& c : cases)
    {
        const std::string name = c.name;
        Rewards w(2);
        GameData& d = *g_gameData;
        w.player->SetPlayerFlag(86, !c.firstWin);
        if (name.rfind("eliminated", 0) == 0)
        {
            d.WinConditionCovenantsEliminated = true;
            for (Covenant* ai : w.ai)
                ai->destroyed = true;
        }
        else if (name.rfind("allied with", 0) == 0)
        {
            d.WinConditionAlliedWithWinningCovenant = true;
            w.ai[0]->destroyed = true;
            w.ai[1]->SetRelationState(w.own->index, CovenantTreaty::Alliance);
        }
        else
        {
            d.WinConditionAllCovenantsAllied = true;
            w.AllyEveryone();
        }
        w.game.GiveVictoryRewards();
        EXPECT_EQ(w.ChestNames(), c.chests) << c.name;
        EXPECT_EQ(w.game.winKind, c.winKind) << c.name;
    }
}

TEST(GameRewardsTest, OnlyChatMessagesStillPlaceTheChests)
{
    Rewards w;
    g_gameData->WinConditionFearPoints = true;
    g_gameData->SendOnlyChatMessages = true;
    w.game.fearPoints = 10.0f;
    w.game.GiveVictoryRewards();
    EXPECT_EQ(w.Chests().size(), 4u); // three small, the first-win chest
    EXPECT_TRUE(w.Keys().empty());
}

TEST(GameRewardsTest, AnEconomicVictoryPaysItsShareOfThePoints)
{
    Rewards w;
    GameData& d = *g_gameData;
    d.WinConditionEconomicPoints = true;
    d.EconomicPointsNeededForWin = 0.0f;
    d.EconomicWinRewardMult = 0.5f;
    d.MaxMoney = 1000000;
    w.game.economicPoints = 2001.0f;
    const int before = w.player->GetStat(CharacterStat::Money);
    w.game.GiveVictoryRewards();
    EXPECT_EQ(w.player->GetStat(CharacterStat::Money), before + 1000);
    const std::vector<std::string> keys = w.Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "EconomicWinReward"), keys.end());
}

TEST(GameRewardsTest, TheKeepAliveBonusNeedsALivingCovenantOfItsKind)
{
    for (const bool alive : {true, false})
    {
        Rewards w;
        g_gameData->WinConditionFearPoints = true;
        w.player->SetPlayerFlag(86, true);
        w.game.fearPoints = 10.0f;
        w.ai[1]->SetDefinitionIndex(0);
        const DatabaseEntry* kind = w.ai[1]->GetDefinitionEntry();
        ASSERT_NE(kind, nullptr);
        w.game.winBonusCovenants[0] = kind;
        w.ai[1]->destroyed = !alive;
        w.game.GiveVictoryRewards();
        const std::vector<std::string> keys = w.Keys();
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "BonusChestForKeepingCovenantAlive"), alive ? 1 : 0);
        EXPECT_EQ(w.game.IsCovenantDefinitionAlive(kind), alive);
    }
}

TEST(GameRewardsTest, ObjectivesAreChosenOnlyWhereLeadershipQuestsAreTakenAway)
{
    for (const bool noLeaders : {false, true})
    {
        Rewards w;
        GameData& d = *g_gameData;
        d.WinBonusKeepCovenantAliveChance = d.WinBonusDestroyCovenantChance = 1.0f;
        d.WinBonusBuildAllianceChance = d.WinBonusStartWarChance = 1.0f;
        for (int i = 0; i < 3; ++i)
            w.ai[std::size_t(i)]->SetDefinitionIndex(i);
        if (noLeaders)
            w.game.AddWorldModifierByName("ModNoLeaders");
        w.game.ChooseWinBonuses();
        const auto& objectives = w.game.winBonusCovenants;
        EXPECT_EQ(objectives[0] != nullptr, noLeaders);
        EXPECT_EQ(objectives[1] != nullptr, noLeaders);
        EXPECT_NE(objectives[1], objectives[0] ? objectives[0] : reinterpret_cast<const DatabaseEntry*>(1));
        // No persistent world picks a pair: the alliance and war objectives stay unset.
        for (int i = 2; i < 6; ++i)
            EXPECT_EQ(objectives[std::size_t(i)], nullptr);
    }
}

TEST(GameRewardsTest, TheWarPairBonusGivesEveryPlayerAChestOnce)
{
    Rewards w;
    w.ai[0]->SetDefinitionIndex(0);
    w.ai[1]->SetDefinitionIndex(1);
    w.game.winBonusCovenants[4] = w.ai[1]->GetDefinitionEntry();
    w.game.winBonusCovenants[5] = w.ai[0]->GetDefinitionEntry();
    w.game.SetCovenantRelation(w.ai[0]->index, w.ai[1]->index, CovenantTreaty::War, true, nullptr);
    const std::vector<Chest*> chests = w.Chests();
    ASSERT_EQ(chests.size(), 1u);
    EXPECT_EQ(chests[0]->GetEntry()->Name(), "ChestRewardMedium");
    EXPECT_EQ(chests[0]->GetOwnerEntity(), w.player);
    const auto lines = w.server.host.clients.front().QueuedLines();
    const auto bonus = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("BonusChestForStartingWar") != std::string::npos;
    });
    ASSERT_NE(bonus, lines.end());
    EXPECT_NE(bonus->find("~<@@Red Kind A@@>~"), std::string::npos) << *bonus; // in the order the bonus holds them
    EXPECT_TRUE(w.game.warBonusGiven);

    w.game.SetCovenantRelation(w.ai[0]->index, w.ai[1]->index, CovenantTreaty::Peace, true, nullptr);
    w.game.SetCovenantRelation(w.ai[0]->index, w.ai[1]->index, CovenantTreaty::War, true, nullptr);
    EXPECT_EQ(w.Chests().size(), 1u);
}
