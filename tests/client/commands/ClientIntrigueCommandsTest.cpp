// Intrigue and hired spies, and what the relations screens know of the covenants.
#include "client/commands/ClientCommandTable.h"

#include "client/CovenantClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/GameEnums.h"

#include <gtest/gtest.h>

namespace
{
// It is also the highest index the fixture adds, so own + 1 is the number of covenants and index 4
// names none.
constexpr int kOwn = 3;
// Relation states, not indices: kWar and kOwn are both 3, so in SetRelationState(kOwn, kWar) the
// order of the arguments matters, the other covenant first and the state second.
constexpr int kPeace = 2, kWar = 3, kAlliance = 8;

// Covenants 0 to 2 and the player's (3); the screens address covenant 1.
struct Intrigue : ::testing::Test
{
    Intrigue()
    {
        own = new PlayerCovenantClient();
        own->index = kOwn;
        c.client.m_playerCovenant = own;
        for (int i = 0; i <= kOwn; ++i)
            g_gameClient->AddCovenantClient(i).name = FormatString("C%d", i);
        g_gameClient->m_covenantCount = kOwn + 1;
        g_gameClient->m_selectedCovenant = 1;
        // These two handlers only record their line, so a test can check which windows a command
        // closes, and in which order, without loading a menu.
        c.env.commands.AddCommand([this](const CommandArguments& a) { menus.push_back("hideMenu " + a[0]); }, "s",
                                  "hideMenu", "menu", "");
        c.env.commands.AddCommand([this](const CommandArguments& a) { menus.push_back("popMenu " + a[0]); }, "s",
                                  "popMenu", "menu", "");
        // "0" is a real covenant's index, not an empty choice; a test that wants no covenant has
        // to set "" or "-1" itself.
        for (const char* var : {"rumorCovenant", "spyCovenant1", "spyCovenant2", "spyCovenant3"})
            g_userVarSystem->FindOrCreate(var, "0");
    }
    // Runs a line as a window's button would; the tests give PlanetStatus, RelationCauses and
    // diplomacyStatement to c.Run instead.
    void Run(const std::string& line) { c.env.commands.Execute(line, CommandSource::Interface); }
    // The pointer is dereferenced directly, so i must be one of the indices the constructor added,
    // 0 to kOwn.
    CovenantClient& Covenant(int i) { return *g_gameClient->GetCovenantClient(i); }
    // Both ways known: the covenant and the player's covenant have met.
    void Meet(int i)
    {
        Covenant(i).SetRelationState(kOwn, kPeace);
        own->SetRelationState(i, kPeace);
    }
    // Takes a copy before it clears the queue, so each check sees only the lines sent since the
    // last call.
    std::vector<std::string> TakeSent()
    {
        auto sent = c.Sent();
        c.client.m_connection.m_commands.Clear();
        return sent;
    }

    playertest::ConnectedPlayer c;
    PlayerCovenantClient* own = nullptr; // the client owns it
    std::vector<std::string> menus;
};

TEST_F(Intrigue, RumoursNeedACovenantAndCarryParsedNumbers)
{
    g_userVarSystem->FindOrCreate("rumorCovenant", "");
    for (const char* none : {"-1", ""}) // an empty choice is what a list with no covenant leaves
    {
        // Cleared on each pass, or the notice left by "-1" would satisfy the check for the empty
        // choice.
        g_gameClient->m_lastNotice.clear();
        g_userVarSystem->SetString("rumorCovenant", none);
        Run("startRumorClient 2 1 1");
        EXPECT_EQ(g_gameClient->m_lastNotice, "$$MustSelectCovenant$$") << '"' << none << '"';
        EXPECT_TRUE(menus.empty());
        EXPECT_TRUE(TakeSent().empty()) << '"' << none << '"';
    }
    g_userVarSystem->SetInt("rumorCovenant", 2);
    Run("startRumorClient 2 1 1");
    Run("startRumorClient 3 0 0");
    Run("startInfluenceRumorClient 4 1");
    Run("startPropagandaClient 1 true");
    Run("startEspionageClient 2 0");
    Run("startSabotageClient 3 1");
    // Arguments are sent on as parsed numbers: "3;quit" is read as 3 and its tail is dropped, so
    // the line sent equals the one before it. In the same way "true" above becomes 1.
    Run("startSabotageClient 3;quit 1");
    // In startRumor the third number is rumorCovenant (2) and the last is the addressed covenant
    // (1): "3 0 0" becomes "3 0 2 0 1".
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"startRumor 2 1 2 1 1", "startRumor 3 0 2 0 1", "startInfluenceRumor 1 4",
                                                    "startPropaganda 1 1 1", "startEspionage 2 0 1", "startSabotage 3 1 1",
                                                    "startSabotage 3 1 1"}));
    // Seven commands were sent but only four menu lines recorded, so closing windows is not part
    // of every command.
    EXPECT_EQ(menus, (std::vector<std::string>{"hideMenu Rumor", "hideMenu VendorMenuWithQuests", "hideMenu RelationsRumor",
                                               "popMenu CovenantRelations"}));
}

TEST_F(Intrigue, ASpyIsHiredWithMoneyEqualToItsCostFromAVendorOnly)
{
    g_gameData->PropagandaCostPerLevel[2] = 10.0f; // well crafted
    g_gameData->HireSpyPropagandaCostMult = 1.0f;
    Covenant(2).level = 3;
    EntityClient* vendor = c.env.AddEntity(7, 1.0f, 0.0f, 0.0f);
    vendor->covenantIndex = 0;
    c.client.m_interactionEntityIndex = 7;
    g_userVarSystem->SetInt("spyCovenant1", 2);
    // The cost comes from the target's level and the vendor's covenant's relation to the target.
    // It must be above 0 here, because a hire that costs nothing is refused and the checks below
    // would prove nothing.
    const int cost = g_gameData->GetHireSpyCost(3, Covenant(0).GetRelation(2));
    ASSERT_GT(cost, 0);
    c.player.stats.Set(118, cost);
    Run("hireSpyPropagandaClient");
    EXPECT_TRUE(TakeSent().empty()) << "not a vendor";
    vendor->isVendor = true;
    Run("hireSpyPropagandaClient");
    // One less than the cost is refused, while exactly the cost was enough just before.
    c.player.stats.Set(118, cost - 1);
    Run("hireSpyPropagandaClient");
    EXPECT_EQ(g_gameClient->m_lastNotice, "$$CantAffordOrderHireSpy$$");
    // Index 9 is past the last covenant and counts as no choice. The money is still one short, so
    // the notice also shows that the choice is checked before the price.
    g_userVarSystem->SetInt("spyCovenant1", 9);
    Run("hireSpyPropagandaClient");
    EXPECT_EQ(g_gameClient->m_lastNotice, "$$MustSelectCovenant$$");
    // An empty choice, what the page's list leaves with no covenant to offer, is none and not covenant 0.
    c.player.stats.Set(118, cost);
    g_gameClient->m_lastNotice.clear();
    g_userVarSystem->SetString("spyCovenant1", "");
    // Gives covenant 0 the same level as the real target, so an empty text misread as 0 would find
    // a plausible covenant to spy on.
    Covenant(0).level = 3;
    Run("hireSpyPropagandaClient");
    EXPECT_EQ(g_gameClient->m_lastNotice, "$$MustSelectCovenant$$");
    g_gameClient->m_lastNotice.clear();
    // One valid choice does not help: spyCovenant2 names a covenant while spyCovenant1 and
    // spyCovenant3 are empty.
    g_userVarSystem->SetInt("spyCovenant2", 2);
    g_userVarSystem->SetString("spyCovenant3", "");
    Run("hireSpyNegativeRumorClient");
    EXPECT_EQ(g_gameClient->m_lastNotice, "$$MustSelectCovenant$$");
    g_userVarSystem->SetInt("spyCovenant1", 2);
    Run("hireSpyEspionageClient"); // it costs nothing here: refused without a word
    // A single line for all the attempts since the vendor flag was set: the refused ones sent
    // nothing and, as the next check shows, closed no window.
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"HireSpyPropaganda 0 2"});
    EXPECT_EQ(menus, (std::vector<std::string>{"hideMenu HireSpy", "hideMenu VendorMenuWithQuests"}));
}

TEST_F(Intrigue, ALevelsNameIsCutIntoTheColoursOfTheKnownCovenantsThere)
{
    for (int i : {0, 1, 2})
        Meet(i);
    // One mask per level, where bit i stands for covenant i: 0b10111 holds 0, 1, 2 and 4, and 0b10
    // holds covenant 1 alone.
    g_gameClient->m_state.covenantColors = {0b10111, 0, 0b10};
    EXPECT_EQ(g_gameClient->CountCovenantsInLevel(0, false), 4);
    EXPECT_EQ(g_gameClient->CountCovenantsInLevel(0, true), 3) << "covenant 4 does not exist";
    // Ten letters over three known covenants give pieces of 10 / 3 = 3, and the letter left over
    // becomes a fourth piece. Each piece closes with ^c145.
    EXPECT_EQ(g_gameClient->ColorizeCovenantText(0, "Abcdefghij"),
              "^c000Abc^c145^c000def^c145^c000ghi^c145^c000j^c145");
    EXPECT_EQ(g_gameClient->ColorizeCovenantText(2, "Ab"), "^c000Ab^c145");
    // Level 1 has an empty mask, and -1 and 3 lie outside the three masks set; the name then comes
    // back without colour codes.
    for (int level : {-1, 1, 3})
        EXPECT_EQ(g_gameClient->ColorizeCovenantText(level, "Ab"), "Ab") << level;
    EXPECT_TRUE(g_gameClient->IsCovenantInLevel(0, 4));
    EXPECT_FALSE(g_gameClient->IsCovenantInLevel(0, 3));
    EXPECT_FALSE(g_gameClient->IsCovenantInLevel(0, 31));
}

TEST_F(Intrigue, BrowsingTheCovenantsSkipsTheUnknownAndWraps)
{
    Meet(0);
    Meet(2);
    g_gameClient->m_selectedCovenant = 2;
    Run("NextCovenant");
    EXPECT_EQ(g_gameClient->m_selectedCovenant, 0) << "wraps past the player's own";
    Run("PrevCovenant 1");
    EXPECT_EQ(g_gameClient->m_selectedCovenant, kOwn) << "the player's own when asked";
    Run("PrevCovenant");
    EXPECT_EQ(g_gameClient->m_selectedCovenant, 2);
    Covenant(0).eliminated = true;
    // From 2 the search passes 3 (the player's own), 0 (eliminated) and 1 (never met), then ends
    // where it began.
    Run("NextCovenant");
    EXPECT_EQ(g_gameClient->m_selectedCovenant, 2) << "no other acceptable covenant";
    EXPECT_EQ(g_gameClient->CountEliminatedCovenants(nullptr), 1);
    // Covenants 1 and 3 are counted: 0 is eliminated and 2 is the one passed in. With true, only
    // known covenants count.
    EXPECT_EQ(g_gameClient->CountLiveCovenants(&Covenant(2), false), 2);
    EXPECT_EQ(g_gameClient->CountLiveCovenants(&Covenant(2), true), 0);
    // Only covenant 1's side is set, unlike in Meet, and that is enough for it to count as known.
    Covenant(1).SetRelationState(kOwn, kPeace);
    EXPECT_EQ(g_gameClient->CountLiveCovenants(&Covenant(2), true), 1);
    Covenant(2).SetRelationState(1, kAlliance);
    EXPECT_EQ(g_gameClient->CountAlliances(&Covenant(2)), 1);
}

TEST_F(Intrigue, ThePlanetReportHidesWhatTheRelationDoesNotShow)
{
    // The ten values are read back by position from 0, so entry 7 is 2.31 and entry 9 is -1.
    c.Run("PlanetStatus 5 -2 1.5 0.5 0.02 0 -3 2.31 7 -1", true);
    EntityClient* host = c.env.AddEntity(7, 1.0f, 0.0f, 0.0f);
    host->covenantIndex = 1;
    c.client.m_interactionEntityIndex = 7;
    const std::string hidden = "^c005$$PlanetStatusClassified$$^c145";
    Covenant(1).SetRelationState(kOwn, kAlliance);
    // The text is the colour code ^c002 followed by the value 5; the negative entry 1 gets ^c001
    // instead.
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(0), "^c0025^c145");
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(1), "^c001-2^c145");
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(3), "^c0020.5^c145");
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(4), "^c0020.02^c145");
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(7), "^c002+2.3^c145");
    // Entry 9 stays classified even for an ally, though entry 1 shows that a negative value alone
    // does not hide an entry.
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(9), hidden);
    Covenant(1).SetRelationState(kOwn, kPeace);
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(0), hidden);
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(7), "^c002+2.3^c145");
    Covenant(1).SetRelationState(kOwn, kWar);
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(7), hidden) << "classified only at war";
    EXPECT_EQ(g_gameClient->BuildPlanetStatusText(8), "^c0027.0^c145");
    // The tenth cause is not a number and reads as 0, as does index 10, which is past the end.
    c.Run("RelationCauses 1 2 3 4 5 6 7 8 9 nan", true);
    EXPECT_EQ(g_gameClient->GetRelationCause(8), 9.0f);
    EXPECT_EQ(g_gameClient->GetRelationCause(9), 0.0f);
    EXPECT_EQ(g_gameClient->GetRelationCause(10), 0.0f);
    Run("ClientGetRelationCauses");
    Run("ClientGetPlanetStatus");
    Run("CeasefireClient");
    Run("requestBeaconClient");
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"GetRelationCauses 1", "GetPlanetStatus", "ceaseFire 1", "requestBeacon 1"}));
    // This was 9 before the requests: the old causes are gone once new ones are asked for.
    EXPECT_EQ(g_gameClient->GetRelationCause(8), 0.0f);
}

TEST_F(Intrigue, StatementsAndIgnoringGoToThePlayersCovenant)
{
    c.Run("diplomacyStatement 1 40 0 Envoy \"We see you\"", true);
    // No covenant has index 99, so this statement is dropped and only the first is kept.
    c.Run("diplomacyStatement 99 40 0 Envoy Bounded", true);
    ASSERT_EQ(own->statements.size(), 1u);
    EXPECT_EQ(own->GetFirstStatementText(), "We see you");
    Run("clearDiplomacyStatement");
    EXPECT_FALSE(own->HasDiplomacyStatement());
    Run("ignoreCovenant 1");
    EXPECT_TRUE(own->IsCovenantIgnored(1));
    // The argument is a switch, not an index: 0 ends the ignoring of the addressed covenant, which
    // is covenant 1.
    Run("ignoreCovenant 0");
    EXPECT_FALSE(own->IsCovenantIgnored(1));
}
} // namespace
