// A trade between two players from the local player's side, and the pets among its party.
#include "client/player/PlayerTestSupport.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

namespace
{
// The constructor adds a bare menu under the name TradeItems, so that the trade code has something
// to show and hide. g_uiSystem points at the fixture's own ui member, and the destructor clears it
// before that member is destroyed.
struct PlayerTrade : ::testing::Test
{
    PlayerTrade()
    {
        g_uiSystem = &ui;
        auto* menu = new UIMenu();
        menu->name = "TradeItems";
        ui.AddMenu(menu);
    }
    ~PlayerTrade() override { g_uiSystem = nullptr; }
    void Run(const std::string& line) { c.env.commands.Execute(line, CommandSource::Interface); }
    // Hands over the commands queued since the last call and empties the queue, so each
    // expectation covers only the steps between two calls.
    std::vector<std::string> TakeSent()
    {
        auto sent = c.Sent();
        c.client.m_connection.m_commands.Clear();
        return sent;
    }

    playertest::ConnectedPlayer c;
    UISystem ui;
};

TEST_F(PlayerTrade, RequestsGoOnlyWhileNoTradeIsOpenAndAPartnerOpensTheScreenOnAnEmptyOffer)
{
    // Five commands make four messages: the repeated request goes out again, but the second cancel
    // finds no request pending and sends nothing.
    Run("requestTradeClient");
    Run("requestTradeClient");
    Run("cancelTradeRequestClient");
    Run("cancelTradeRequestClient");
    Run("requestTradeClient");
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"requestTrade", "requestTrade", "cancelTradeRequest", "requestTrade"}));
    // The leftover money item is planted so that the emptying of the offer by SetTradePartner can
    // be seen; line for line the same is done before partner 11.
    g_gameClient->m_currentOffer.items = {{0, kTradeMoney, 5}};
    c.player.SetTradePartner(9);
    EXPECT_TRUE(ui.IsMenuVisible("TradeItems"));
    EXPECT_TRUE(g_gameClient->m_currentOffer.items.empty());
    EXPECT_FALSE(c.player.tradeRequestPending) << "the partner answered the request";
    // With partner 9 set, neither a request nor a cancel sends anything.
    Run("requestTradeClient");
    Run("cancelTradeRequestClient");
    EXPECT_TRUE(TakeSent().empty());
    g_gameClient->m_currentOffer.items = {{0, kTradeMoney, 5}};
    c.player.SetTradePartner(11);
    EXPECT_TRUE(g_gameClient->m_currentOffer.items.empty()) << "a new partner, a new offer";
    c.player.SetTradePartner(-1);
    EXPECT_FALSE(ui.IsMenuVisible("TradeItems"));
}

TEST_F(PlayerTrade, TheAcceptanceIsWithdrawnOnlyWhileItHoldsTheCurrentOffer)
{
    // The fields are written directly, which leaves out the menu and offer handling of
    // SetTradePartner.
    c.player.tradePartner = 9;
    c.player.tradeOfferNumber = 4;
    EXPECT_FALSE(c.player.HasAcceptedCurrentOffer());
    Run("finalizeTradeClient");
    EXPECT_TRUE(c.player.HasAcceptedCurrentOffer());
    Run("changeMindAboutTrade");
    EXPECT_FALSE(c.player.HasAcceptedCurrentOffer());
    // This acceptance is already withdrawn, so nothing is sent. The last change of mind is silent
    // too: it accepted offer 4 and the current one is 5. Five commands thus make three messages.
    Run("changeMindAboutTrade");
    Run("finalizeTradeClient");
    c.player.tradeOfferNumber = 5; // the partner changed the offer
    EXPECT_FALSE(c.player.HasAcceptedCurrentOffer());
    Run("changeMindAboutTrade");
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"finalizeTrade 4", "finalizeTrade -1", "finalizeTrade 4"}));
}

TEST_F(PlayerTrade, OnlyPartyMembersThatArePetsCount)
{
    EntityClient* pet = c.env.AddEntity(5, 0.0f, 0.0f, 0.0f);
    pet->isPetFlag = true;
    c.env.AddEntity(6, 0.0f, 0.0f, 0.0f);
    // 6 is an entity without the pet flag; -1, 4099 and 5000 match no entity added here, so the
    // count has to step over them.
    c.player.SetPartyMembers({6, -1, 4099, 5000});
    EXPECT_FALSE(c.player.HasPets());
    EXPECT_EQ(c.player.CountPets(), 0);
    c.player.SetPartyMembers({6, 5});
    EXPECT_TRUE(c.player.HasPets());
    EXPECT_EQ(c.player.CountPets(), 1);
}
} // namespace
