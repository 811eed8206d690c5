// The victory, defeat and bonus-objective text sources against a local player, its covenant (index
// 0) and the covenants of its game client.
#include "client/CovenantClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/TextKeys.h"
#include "ui/UIEnums.h"
#include "ui/UIWidget.h"
#include "ui/text/UITextSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using playertest::ConnectedPlayer;

class VictoryTextsTest : public ::testing::Test
{
protected:
    VictoryTextsTest()
    {
        own = new PlayerCovenantClient;
        own->index = 0;
        game.client.m_playerCovenant = own; // the client deletes it
        game.player.covenantIndex = 0;
    }
    // The player's covenant 0 and `others` more; known ones meet the player's covenant.
    void AddCovenants(int others, int known)
    {
        for (int i = 0; i <= others; ++i)
            g_gameClient->AddCovenantClient(i);
        for (int i = 1; i <= known; ++i)
            Covenant(0).SetRelationState(i, CovenantTreaty::Peace);
        g_gameClient->m_covenantCount = others + 1;
    }
    void Ally(int i)
    {
        Covenant(0).SetRelationState(i, CovenantTreaty::Alliance);
        Covenant(i).SetRelationState(0, CovenantTreaty::Alliance);
    }
    CovenantClient& Covenant(int i) { return *g_gameClient->GetCovenantClient(i); }
    std::string Source(int source, int number = -1)
    {
        return widget.GetSourceText(source, number, std::string());
    }
    static std::string Key(const char* key, int n) { return LIFESTONE_TEXT_KEY(key, "%d", n); }

    ConnectedPlayer game;
    PlayerCovenantClient* own = nullptr;
    UIWidget widget;
};

TEST_F(VictoryTextsTest, RemainingCountsPickTheOneCovenantKeys)
{
    AddCovenants(1, 1);
    EXPECT_EQ(Source(UITextSource::MilitaryWinRemaining),
              LIFESTONE_TEXT_KEY("ForMilitaryWin", nullptr) + Key("WinRemainingOneDestroy", 1));
    g_gameClient->AddCovenantClient(2);
    g_gameClient->AddCovenantClient(3);
    g_gameClient->m_covenantCount = 4;
    Ally(1);
    Ally(2);
    // Three remaining, two of them allies: one more to destroy or ally with.
    EXPECT_EQ(Source(UITextSource::AllianceWinRemaining),
              LIFESTONE_TEXT_KEY("ForAllianceWin", nullptr) + Key("WinRemainingOneDestroyAlly", 1));
    Covenant(3).eliminated = true;
    EXPECT_EQ(Source(UITextSource::MilitaryWinProgress),
              LIFESTONE_TEXT_KEY("WinProgressStart", nullptr) + Key("WinProgressOneDestroyed", 1));
}

TEST_F(VictoryTextsTest, MilitaryPanelWithoutTheAllyConditionCountsDownToZero)
{
    AddCovenants(2, 0); // two covenants left, neither known
    g_gameData->WinConditionAlliedWithWinningCovenant = false;
    const std::string text = Source(UITextSource::WinProgressMilitary);
    EXPECT_EQ(text.find("$$WinConditionAllyMostPowerful$$"), std::string::npos) << text;
    EXPECT_NE(text.find(Key("WinConditionKnownCovenantsCountLast", 0)), std::string::npos) << text;
    EXPECT_NE(text.find("$$WinConditionUnknownCovenantsYes$$"), std::string::npos) << text;
    g_gameData->WinConditionAlliedWithWinningCovenant = true;
    const std::string withAlly = Source(UITextSource::WinProgressMilitary);
    EXPECT_EQ(withAlly.rfind("$$WinConditionAllyMostPowerful$$ $$WinConditionAllyMostPowerfulNo$$\n", 0), 0u)
        << withAlly;
    EXPECT_NE(withAlly.find(Key("WinConditionKnownCovenantsCountNotLast", 0)), std::string::npos) << withAlly;
}

TEST_F(VictoryTextsTest, FoodLineStopsAfterItsCountUnlessAskedForMore)
{
    const std::string count = Key("LoseConditionFoodCount", 12);
    // 12 food for 2 members and the player at a ration of 5: 15 is needed, half of it is reached.
    EXPECT_EQ(uitext::LoseProgressFoodText(12, 2, 5, 4, 1.15f, 0), "^c005" + count + "^c145");
    EXPECT_EQ(uitext::LoseProgressFoodText(15, 2, 5, 4, 1.15f, 3),
              "^c002" + Key("LoseConditionFoodCountSimple", 15) + "^c145");
    // Half the need is 7 (integer division): 6 is below it.
    EXPECT_EQ(uitext::LoseProgressFoodText(6, 2, 5, 4, 1.15f, 7),
              "^c001" + Key("LoseConditionFoodCount", 6) + "^c145");
    const std::string full = uitext::LoseProgressFoodText(12, 2, 5, 4, 1.15f, 1);
    EXPECT_EQ(full, "^c005" + count + "^c145\n\n" + Key("LoseConditionRationLimit", 15) + "\n\n" +
                        Key("LoseConditionFoodUsage", 4) + "\n" +
                        LIFESTONE_TEXT_KEY("LoseConditionFoodUsagePerMeal", "%0.1f%%", 115.0));
    const std::string two = uitext::LoseProgressFoodText(12, 2, 5, 4, 1.15f, 2);
    EXPECT_NE(two.find("^c145\n" + Key("LoseConditionRationLimit", 15) + "\n"), std::string::npos) << two;
}

TEST_F(VictoryTextsTest, KeepAliveIsRedWhenTheDefinitionIsGoneEvenAfterAWin)
{
    AddCovenants(1, 1);
    // A definition no covenant in play has (any entry will do).
    const DatabaseEntry* definition = g_database->FindEntry("Goblin");
    ASSERT_NE(definition, nullptr);
    g_gameClient->m_state.keepAliveEntry = definition->Id();
    g_gameClient->m_state.won = true;
    const std::string text = Source(UITextSource::WinBonusKeepAlive);
    EXPECT_EQ(text.rfind("^c001", 0), 0u) << text;
    g_gameClient->m_state.keepAliveEntry = -1;
    EXPECT_EQ(Source(UITextSource::WinBonusKeepAlive),
              LIFESTONE_TEXT_KEY("WinBonusKeepCovenantAliveNone", nullptr));
    EXPECT_EQ(Source(UITextSource::BonusStartWar), LIFESTONE_TEXT_KEY("QuelBonusStartWarNone", nullptr));
}

TEST_F(VictoryTextsTest, LossByDebtColoursRunTheOtherWay)
{
    // The test data gives no loss threshold (0): any debt has reached it, and a surplus stays below.
    ASSERT_EQ(g_gameData->GetEconomicPointsForLoss(0), 0.0f);
    g_gameClient->m_state.economicPoints = -3.0f;
    EXPECT_EQ(Source(UITextSource::LoseProgressEconomic).rfind("$$LoseConditionEconomicPoints$$ ^c001", 0),
              0u);
    g_gameClient->m_state.economicPoints = 5.0f;
    const std::string surplus = Source(UITextSource::LoseProgressEconomic);
    EXPECT_EQ(surplus.rfind("$$LoseConditionEconomicPoints$$ ^c002", 0), 0u) << surplus;
}
} // namespace
