// The trade screen's commands, the server's offer lines and the trade lists.
#include "client/commands/ClientCommandTable.h"

#include "client/CovenantClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "core/EnumNames.h"
#include "gamedata/GameEnums.h"

#include <gtest/gtest.h>

namespace
{
using Entries = std::vector<TradeOfferEntry>;
// The first number of an offer entry is a trade side, not one of these covenant indexes: 0 is
// listed as the player's, 1 as the other covenant's, and 2 under both, as the offer list test
// shows.
constexpr int kOwn = 2, kOther = 1, kThird = 0;

// The player's covenant (index 2) and two others; the screens address covenant 1.
struct TradeCommands : ::testing::Test
{
    // The member c is built before this body runs, so the client objects reached through the
    // globals exist by the time they are filled in.
    TradeCommands()
    {
        own = new PlayerCovenantClient();
        own->index = kOwn;
        c.client.m_playerCovenant = own;
        for (int i = 0; i < 3; ++i)
            g_gameClient->AddCovenantClient(i).name = FormatString("C%d", i);
        g_gameClient->m_covenantCount = 3;
        g_gameClient->m_selectedCovenant = kOther;
        // With both rates at 100, 1 gold, 2 silver and 3 copper come to 1 * 10000 + 2 * 100 + 3 =
        // 10203 copper, the form in which an offer holds money.
        g_gameData->CopperToSilverConversion = 100;
        g_gameData->SilverToGoldConversion = 100;
        // The screen's commands read their amounts and choices from these variables. Starting at
        // "0" means that TradeSide is the player's side until a test sets it to 1.
        for (const char* var : {"TradeSide", "CopperAmount", "SilverAmount", "GoldAmount", "InfluenceAmount",
                                "CrystalsAmount", "AgreementType", "OtherCovenant", "TreatyToCancel"})
            g_userVarSystem->FindOrCreate(var, "0");
    }
    // Lines run here count as typed by the trade screen. Lines that are to arrive from the server
    // go through c.Run(line, true) instead.
    void Run(const std::string& line) { c.env.commands.Execute(line, CommandSource::Interface); }
    void Set(const char* var, int value) { g_userVarSystem->SetInt(var, value); }
    CovenantClient& Other() { return *g_gameClient->GetCovenantClient(kOther); }
    Entries Offer() const { return g_gameClient->m_currentOffer.items; }
    // Empties the connection's queue after copying it, so an expectation covers just the commands
    // sent since the previous call.
    std::vector<std::string> TakeSent()
    {
        auto sent = c.Sent();
        c.client.m_connection.m_commands.Clear();
        return sent;
    }
    // Returns the value of the provider's lines, which for most trade lists is the command a click
    // would run, not the text shown.
    std::vector<std::string> Names(const char* provider)
    {
        std::vector<ListProviderEntry> entries;
        c.env.commands.GetList(entries, provider);
        std::vector<std::string> names;
        for (const auto& e : entries)
            names.push_back(e.value);
        return names;
    }

    playertest::ConnectedPlayer c;
    PlayerCovenantClient* own = nullptr; // the client owns it
};

TEST_F(TradeCommands, AmountsReplaceTheSidesEarlierOneAndEachChangeIsRated)
{
    c.player.stats.Set(118, 50000);
    Set("GoldAmount", 1);
    Set("SilverAmount", 2);
    Set("CopperAmount", 3);
    // The item goes in first to show that a later change of money leaves it in place. After two
    // leading numbers the sent line has a triple of side, kind and value for each entry: 0 7
    // 131074 is the item and 0 6 203 the money.
    Run("addItemToOffer 0 131074");
    Run("addGoldToOffer");
    Set("GoldAmount", 0);
    // Silver and copper are still 2 and 3, so this offers 203. It takes the place of the earlier
    // 10203 and is not added to it.
    Run("addGoldToOffer");
    EXPECT_EQ(Offer(), (Entries{{0, kTradeItem, 131074}, {0, kTradeMoney, 203}}));
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"offer 4 1 0 7 131074", "offer 4 1 0 7 131074 0 6 10203",
                                                    "offer 4 1 0 7 131074 0 6 203"}));
    // Not enough money, nothing at all, and amounts past 32 bits: refused, nothing sent.
    Set("GoldAmount", 6);
    // The silver and copper set earlier still count, so this asks for 60000 + 203 = 60203, more
    // than the 50000 the player was given.
    Run("addGoldToOffer");
    EXPECT_EQ(g_gameClient->m_lastNotice, "$$NotEnoughMoney$$");
    Set("GoldAmount", 0);
    Set("SilverAmount", 0);
    Set("CopperAmount", 0);
    Run("addGoldToOffer");
    // The gold alone is 2000000 * 10000 = 20000000000 copper, far beyond the 2147483647 a signed
    // 32-bit value can hold, so the sum has to be checked in a wider type before it is stored.
    Set("GoldAmount", 2000000);
    Set("SilverAmount", 2000000000);
    Run("addGoldToOffer");
    Set("CopperAmount", -5);
    Run("addGoldToOffer");
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(Offer().back(), (TradeOfferEntry{0, kTradeMoney, 203}));
    // Everything the other side has, with no check; influence needs enough of it.
    Set("TradeSide", 1);
    // A typed amount of zero was refused above, yet this command adds an entry of 0, as the other
    // covenant has no money here.
    Run("addAllGoldToOffer");
    EXPECT_EQ(Offer().back(), (TradeOfferEntry{1, kTradeMoney, 0}));
    Set("InfluenceAmount", 10);
    Run("addInfluenceToOffer");
    EXPECT_EQ(g_gameClient->m_lastNotice, "$$NotEnoughInfluence$$");
    // TradeSide is 1, so it is the other covenant's influence that counts. Holding exactly the 10
    // asked for is enough.
    Other().stats.Set(int(CovenantStat::AbsoluteInfluence), 10);
    Run("addInfluenceToOffer");
    EXPECT_EQ(Offer().back(), (TradeOfferEntry{1, kTradeInfluence, 10}));
}

TEST_F(TradeCommands, RemovalsOutsideTheOfferOrOfTheOtherPlayersGoodsChangeNothing)
{
    g_gameClient->m_currentOffer.items = {{0, kTradeMoney, 5}, {1, kTradeItem, 15}};
    // With two entries the valid positions are 0 and 1, so these are the nearest ones outside at
    // either end.
    for (const char* line : {"removeFromOffer -1", "removeFromOffer 2"})
        Run(line);
    // While a trade partner is set, an entry of side 1 belongs to that player and may not be taken
    // out. With -1, meaning no partner, the same command works and the shortened offer is sent
    // again.
    c.player.tradePartner = 7;
    Run("removeFromOffer 1");
    EXPECT_EQ(Offer().size(), 2u);
    EXPECT_TRUE(TakeSent().empty());
    c.player.tradePartner = -1;
    Run("removeFromOffer 1");
    EXPECT_EQ(Offer(), (Entries{{0, kTradeMoney, 5}}));
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"offer 4 1 0 6 5"});
}

TEST_F(TradeCommands, TheServersOfferLinesTakeWholeTriplesAndReplaceTheOtherSide)
{
    g_gameClient->m_currentOffer.items = {{0, kTradeItem, 9}};
    // The rows share one current offer and depend on their order. Kinds 0 and 1 fill the incoming
    // offer, where an incomplete triple such as "0 6" or "1 8" is dropped. Kind 3 replaces the
    // current offer with the 100, which the last row, too short to change anything, still finds
    // there.
    const struct
    {
        const char* line;
        Entries current;
        Entries incoming;
    } cases[] = {
        {"offerToPlayer 0 2 0 6 100", {{0, kTradeItem, 9}}, {{0, kTradeMoney, 100}}},
        {"offerToPlayer 0 2 0 6", {{0, kTradeItem, 9}}, {}},
        {"offerToPlayer 1 2 0 6 100 1 8", {{0, kTradeItem, 9}}, {{0, kTradeMoney, 100}}},
        {"offerToPlayer 3 2 0 6 100", {{0, kTradeMoney, 100}}, {}},
        {"offerToPlayer 3", {{0, kTradeMoney, 100}}, {}},
    };
    for (const auto& t : cases)
    {
        // Without this, entries from the row before could pass for ones the current line
        // delivered.
        own->ClearIncomingOffer(2);
        c.Run(t.line, true);
        EXPECT_EQ(Offer(), t.current) << t.line;
        EXPECT_EQ(own->GetIncomingOffer(2)->offer.items, t.incoming) << t.line;
    }
    g_gameClient->m_currentOffer.items = {{0, kTradeItem, 4}, {1, kTradeMoney, 9}};
    // The line has pairs of kind and value for side 1: 6 500 is money, 1 20 is influence, and the
    // lone 7 is dropped. The old money entry of 9 goes, while the player's item stays.
    c.Run("updateTrade 6 500 1 20 7", true);
    EXPECT_EQ(Offer(), (Entries{{0, kTradeItem, 4}, {1, kTradeMoney, 500}, {1, kTradeInfluence, 20}}));
    c.Run("offerExpired 2", true);
    EXPECT_TRUE(own->GetIncomingOffer(2)->offer.items.empty());
}

TEST_F(TradeCommands, AnsweringAnOfferRepeatsItsEntriesAndTreatiesGoByName)
{
    // An offer of kind 1 from covenant 1 with the single entry 1 6 50. Both answers send these
    // same numbers back, so accepting must not clear the stored offer before the rejection runs.
    c.Run("offerToPlayer 1 1 1 6 50", true);
    Run("acceptTrade");
    Run("rejectTradeClient");
    g_gameClient->m_selectedCovenant = kThird;
    // Covenant 0 has made no offer, so the answer is "acceptOffer 0 0" with no entries.
    Run("acceptTrade");
    g_gameClient->m_selectedCovenant = kOther;
    // The first name starts in lower case, unlike the MainTreaty that the list of treaties gives,
    // and is still taken. "Other" names no treaty and sends nothing.
    for (const char* which : {"mainTreaty", "TradeRoute", "Other"})
    {
        g_userVarSystem->SetString("TreatyToCancel", which);
        Run("cancelCurrentTreaty");
    }
    Run("War");
    Run("offerTrade 1");
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"acceptOffer 1 1 1 6 50", "rejectOffer 1 1 1 6 50",
                                                    "acceptOffer 0 0", "cancelTreaty 1", "cancelTradeRoute 1",
                                                    "declareWar 1", "offer 1 1"}));
}

TEST_F(TradeCommands, TreatyLinesFollowTheRelationState)
{
    gamedatatest::ScopedDatabase defs({{"covenants.gdb", R"(
CovenantFriendly
{
	Type Covenant
	RelationForNonAggresionPact 50
	RelationForMutualProtectionPact 80
	RelationForAlliance 90
}
)", -1}});
    // The definitions have to be loaded before SetDefinitionByName can find this one.
    g_gameData->LoadCovenantDefinitions();
    Other().SetDefinitionByName("CovenantFriendly");
    const std::string peace = "addToOffer 2 2", pact = "addToOffer 2 3", mutual = "addToOffer 2 4",
                      alliance = "addToOffer 2 5";
    // The pacts form a ladder: state 2 offers all three, 6 leaves out the non-aggression pact, 7
    // leaves just the alliance and 8 has nothing above it. States 3 to 5 must first come to peace.
    const struct
    {
        int state;
        std::vector<std::string> names;
    } cases[] = {
        {0, {}},
        {2, {pact, mutual, alliance}},
        {3, {peace}},
        {4, {peace}},
        {5, {peace}},
        {6, {mutual, alliance}},
        {7, {alliance}},
        {8, {}},
    };
    for (const auto& t : cases)
    {
        Other().SetRelationState(kOwn, t.state);
        EXPECT_EQ(Names("getTradePlayerTreaties"), t.names) << "state " << t.state;
    }
    Other().SetRelationState(kOwn, 2);
    // The offer holds only the non-aggression pact, but the two higher ones disappear from the
    // list with it.
    g_gameClient->m_currentOffer.items = {{2, kTradeNonAggressionPact, 0}};
    EXPECT_TRUE(Names("getTradePlayerTreaties").empty()) << "one pact at a time";
    Other().SetRelationState(kOwn, 3);
    g_gameClient->m_currentOffer.items = {{2, kTradePeace, 0}};
    EXPECT_TRUE(Names("getTradePlayerTreaties").empty());
}

TEST_F(TradeCommands, TheOfferListsShowEachSidesEntriesWithTheirRemoval)
{
    g_gameData->UseCrystals = true;
    g_gameClient->m_currentOffer.items = {
        {0, kTradeCrystals, 1}, {1, kTradeCrystals, 1000}, {2, kTradeSharedAdventure, 0}, {0, kTradeItem, 3}};
    std::vector<ListProviderEntry> mine, theirs;
    c.env.commands.GetList(mine, "getTradePlayerOffer");
    c.env.commands.GetList(theirs, "getTradeOtherOffer");
    ASSERT_EQ(mine.size(), 2u) << "an item the mirror does not hold gives no line";
    EXPECT_EQ(mine[0].text, "1 $$Crystal$$");
    EXPECT_EQ(mine[0].value, "removeFromOffer 0");
    // The number is the entry's position in the whole offer, not in this list: the player's second
    // line is entry 2, because entry 1 belongs to the other side.
    EXPECT_EQ(mine[1].value, "removeFromOffer 2");
    EXPECT_EQ(mine[1].highlightText, "$$SharedAdventureDesc$$");
    ASSERT_EQ(theirs.size(), 2u);
    EXPECT_EQ(theirs[0].text, "1,000 $$Crystal$$s");
    EXPECT_EQ(theirs[1].text, "$$SharedAdventureTitle$$");
    // Money lines stay listed whatever the offer holds.
    EXPECT_EQ(Names("getTradePlayerAllMoney"), (std::vector<std::string>{"ChooseGoldAmount 0", "ChooseCrystalsAmount 0"}));
}
} // namespace

namespace
{
TEST_F(TradeCommands, AgreementsNameOnlyTheThirdCovenantsTheyCanConcern)
{
    const int war = 3, peace = 2, alliance = 8, breakTreaty = 11, breakRoute = 12;
    Other().SetRelationState(kOwn, peace);
    CovenantClient& third = *g_gameClient->GetCovenantClient(kThird);
    third.SetRelationState(kOwn, peace);
    third.SetRelationState(kOther, peace);
    // The side tells whose relation to the third covenant decides: 0 the player's, 1 the other
    // covenant's. For war with side 2 it is enough that one of the two is still at peace with it,
    // so war with peace is listed and war with state 5 is not.
    const struct
    {
        int type, side, ownState, otherState, otherRoute;
        bool listed;
    } cases[] = {
        {war, 2, peace, peace, 0, true},   {war, 2, war, 5, 0, false},       {war, 2, war, peace, 0, true},
        {peace, 1, peace, war, 0, true},   {peace, 1, war, peace, 0, false}, {peace, 0, war, peace, 0, true},
        {breakTreaty, 0, alliance, peace, 0, true}, {breakTreaty, 0, peace, alliance, 0, false},
        {breakRoute, 1, peace, peace, 2, true},     {breakRoute, 1, peace, peace, 0, false},
    };
    for (const auto& t : cases)
    {
        own->SetRelationState(kThird, t.ownState);
        Other().SetRelationState(kThird, t.otherState);
        Other().SetTradeRoute(kThird, t.otherRoute);
        std::vector<ListLine> lines;
        ListCovenantsForAgreement(t.type, t.side, lines);
        // This stops the test when the count is wrong, so that lines[0] is not read from an empty
        // list. The name is the third covenant's index as text.
        ASSERT_EQ(lines.size(), t.listed ? 1u : 0u) << t.type << " side " << t.side;
        if (t.listed)
            EXPECT_EQ(lines[0].name, "0");
    }
    // An agreement entry keeps the agreement's type as its value, here war, which is how a repeat
    // is recognised.
    g_gameClient->m_currentOffer.items = {{2, kTradeAgreement, war}};
    own->SetRelationState(kThird, peace);
    std::vector<ListLine> lines;
    ListCovenantsForAgreement(war, 2, lines);
    EXPECT_TRUE(lines.empty()) << "already in the offer";
    third.SetRelationState(kOther, 0);
    ListCovenantsForAgreement(peace, 0, lines);
    EXPECT_TRUE(lines.empty()) << "the selected covenant has not met it";
}

TEST_F(TradeCommands, TheTreatiesInPlaceNameWhatCancelCurrentTreatyTakes)
{
    Other().SetRelationState(kOwn, 7);
    Other().SetTradeRoute(kOwn, 3);
    // State 7 gives the main treaty and a route other than 0 gives the trade route. Peace, state
    // 2, counts as no treaty to cancel.
    EXPECT_EQ(Names("getCurrentTreaties"), (std::vector<std::string>{"MainTreaty", "TradeRoute"}));
    Other().SetRelationState(kOwn, 2);
    Other().SetTradeRoute(kOwn, 0);
    EXPECT_TRUE(Names("getCurrentTreaties").empty());
}

TEST_F(TradeCommands, APurchaseDesireIsAContactThePlayerCouldSell)
{
    CovenantClient& third = *g_gameClient->GetCovenantClient(kThird);
    third.SetRelationState(kOwn, 2);
    Other().SetRelationState(kThird, 2);
    Other().SetRelationState(kOwn, 2);
    // Selecting a covenant other than the one asked about makes a selection that is not put back
    // show up.
    g_gameClient->m_selectedCovenant = kThird;
    EXPECT_FALSE(HasPurchaseDesire(kOther)) << "it knows the third covenant already";
    EXPECT_EQ(g_gameClient->m_selectedCovenant, kThird) << "the selection is put back";
    // State 0 means the two have not met. The player knows both, so the contact becomes something
    // to sell.
    Other().SetRelationState(kThird, 0);
    EXPECT_TRUE(HasPurchaseDesire(kOther));
    EXPECT_EQ(g_gameClient->m_selectedCovenant, kThird);
    third.eliminated = true;
    EXPECT_FALSE(HasPurchaseDesire(kOther)) << "a covenant out of play is no contact";
    // Indexes with no covenant behind them, past the end or negative, are answered with false.
    EXPECT_FALSE(HasPurchaseDesire(7));
    EXPECT_FALSE(HasPurchaseDesire(-1));
}
} // namespace
