// The vendor services with their money checks, the bomb order, throws and fills, and the trade window.
#include "client/commands/ClientCommandTable.h"

#include "client/CovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

namespace
{
// Drives the vendor, bomb, throw, fill, trade and power-up commands as the interface would and
// compares the lines that go to the server. The fixture opens two menus, selects entity 6 as the
// vendor and makes covenant 1 known, so that a test only has to set money, health or a mode.
// Refusals show up in the client's last notice, accepted commands in the sent lines. Those lines
// add up over a test, so one comparison at the end also proves that the refused steps sent
// nothing.
struct VendorServices : ::testing::Test
{
    VendorServices()
    {
        g_uiSystem = &ui;
        ui.RegisterCommands();
        for (const char* name : {"OrderBomb", "VendorMenuWithQuests"})
        {
            auto* menu = new UIMenu();
            menu->name = name;
            ui.AddMenu(menu);
            ui.PushMenu(name);
        }
        // At 2 money a point, 10 missing health costs 20 and 5 missing costs 10, the limits the
        // repair cases sit on.
        g_gameData->ValueEachPoint[ItemAttribute::StructureRepair] = 2.0f;
        vendor = c.env.AddEntity(6, 10.0f, 0.0f, 0.0f);
        vendor->isVendor = true;
        vendor->covenantIndex = 0;
        c.player.SetSelectedTarget(vendor, false);
        g_gameClient->m_covenantCount = 2;
        g_gameClient->AddCovenantClient(1);
        // A value of -1 stands for no covenant chosen; the first bomb order relies on it to be
        // refused.
        g_userVarSystem->FindOrCreate("bombCovenant", "-1");
    }
    // The body of the destructor runs before the members go, so the global never points at a
    // destroyed ui while c is torn down.
    ~VendorServices() override { g_uiSystem = nullptr; }
    void Run(const std::string& line) { c.env.commands.Execute(line, CommandSource::Interface); }
    std::string Notice()
    {
        // Taking the notice also empties it, so an empty result means that the latest command gave
        // none.
        return std::exchange(g_gameClient->m_lastNotice, std::string());
    }

    playertest::ConnectedPlayer c;
    UISystem ui;
    EntityClient* vendor = nullptr;
};
} // namespace

TEST_F(VendorServices, RepairsAreAskedForOnlyWhenNeededAndAffordable)
{
    const struct
    {
        int health, money;
        const char* command;
        const char* notice;
    } cases[] = {
        {100, 0, "ClientRepairAll", "$$NothingNeedsRepaired$$"},
        {90, 19, "ClientRepairAll", "$$DontHaveEnoughMoneyToRepairEverything$$"},
        {90, 20, "ClientRepairAll", ""},
        {100, 0, "ClientRepairStructure", ""},
        {95, 9, "ClientRepairStructure", "$$CantAffordRepair$$"},
        {95, 10, "ClientRepairStructure", ""},
    };
    // Each price is tried one short and exact: with 90 health, 19 money is refused and 20 passes.
    // At full health the structure repair stays silent, while repairing everything gives a notice.
    for (const auto& t : cases)
    {
        c.body->health = t.health;
        c.player.stats.Set(CharacterStat::Money, t.money);
        Run(t.command);
        EXPECT_EQ(Notice(), t.notice) << t.command << " " << t.health << " " << t.money;
    }
    EXPECT_EQ(c.Sent(), (std::vector<std::string>{"RepairAll", "RepairStructure"}));
}

TEST_F(VendorServices, ABombNeedsATargetCovenantAndClosesTheMenusOnceCosted)
{
    // The purse is filled well above the cost, so that the missing covenant is the sole reason for
    // the first refusal.
    g_gameData->OrderBombBaseCost = 50.0f;
    c.player.stats.Set(CharacterStat::Money, 1000);
    Run("ClientOrderBomb");
    EXPECT_EQ(Notice(), "$$MustSelectCovenant$$");
    EXPECT_TRUE(ui.IsMenuVisible("OrderBomb"));
    g_userVarSystem->SetInt("bombCovenant", 1);
    Run("ClientOrderBomb");
    EXPECT_EQ(c.Sent(), std::vector<std::string>{"OrderBomb 0 1"});
    EXPECT_FALSE(ui.IsMenuVisible("OrderBomb"));
    EXPECT_FALSE(ui.IsMenuVisible("VendorMenuWithQuests"));
}

TEST_F(VendorServices, ThrowsAndFillsEndTheirModes)
{
    g_gameClient->m_throwMode = true;
    g_gameClient->m_thrownItemGroup = 2;
    g_gameClient->m_thrownItemSlot = 4;
    // The click supplies the pointer position 120 -35, the mode the group 2 and slot 4; sending
    // ends the mode.
    c.player.OnMouseButton(0, true, 120, -35);
    EXPECT_FALSE(g_gameClient->m_throwMode);
    g_gameClient->m_fillMode = true;
    g_gameClient->m_fillItemGroup = 3;
    g_gameClient->m_fillItemSlot = 1;
    g_gameClient->SendFillObject(0, 0); // nothing under the pointer
    EXPECT_FALSE(g_gameClient->m_fillMode);
    // The empty fill ended the mode but sent nothing, so it is switched on again; group 3 and slot
    // 1 are still set.
    g_gameClient->m_fillMode = true;
    c.player.picked = vendor;
    c.player.OnMouseButton(0, true, 10, 0);
    EXPECT_EQ(c.Sent(), (std::vector<std::string>{"ThrowObject 2 4 0 120 -35", "FillObject 3 1 6"}));
}

TEST_F(VendorServices, TheTradeWindowRemembersWhatWasAccepted)
{
    c.player.tradePartner = 4;
    c.player.tradeOfferNumber = 7;
    Run("requestTradeClient"); // already trading
    // Accepting sends the current offer number and keeps it in acceptedOfferNumber.
    Run("finalizeTradeClient");
    EXPECT_EQ(c.player.acceptedOfferNumber, 7);
    // Taking back works only while the current offer is the accepted one: with 8 against 7 nothing
    // is sent, back at 7 it sends -1 and forgets the acceptance.
    c.player.tradeOfferNumber = 8;
    Run("changeMindAboutTrade"); // the offer changed since
    c.player.tradeOfferNumber = 7;
    Run("changeMindAboutTrade");
    EXPECT_EQ(c.player.acceptedOfferNumber, -1);
    c.player.tradePartner = -1;
    Run("cancelTradeRequestClient"); // none pending
    Run("requestTradeClient");
    Run("cancelTradeRequestClient");
    EXPECT_EQ(c.Sent(), (std::vector<std::string>{"finalizeTrade 7", "finalizeTrade -1", "requestTrade",
                                                   "cancelTradeRequest"}));
}

// The power-up key uses the current power-up: the item in the first of the Main group's power-up
// places, when it is one used from the inventory; the other power-up places wait their turn.
TEST(ClientItemModesTest, ThePowerupKeyUsesTheFirstPowerupPlace)
{
    playertest::ConnectedPlayer c;
    constexpr int kMain = InventoryGroupIndex::Main, kFirst = 30;
    g_gameData->InventoryPowerupsStart = kFirst;
    g_gameData->InventoryNumPowerups = 3;
    c.player.inventory->SetGroupSize(kMain, 40);
    auto place = [&](int slot, bool usable, bool onPickup) {
        ItemBase* item = c.player.inventory->NewItem();
        item->CanBeUsed = usable;
        item->UseOnPickup = onPickup;
        c.player.inventory->SetItem(kMain, slot, item, false, true);
    };
    auto run = [&] { c.env.commands.Execute("useCurrentPowerup", CommandSource::Interface); };
    run(); // none there
    place(kFirst + 1, true, false);
    run(); // only a later place holds one
    place(kFirst, false, false);
    run(); // not usable
    // The place is emptied before the next item goes in, so each run judges one item alone.
    c.player.inventory->GetGroup(kMain)->DeleteItem(kFirst);
    place(kFirst, true, true);
    run(); // used on pick-up, never from the inventory
    c.player.inventory->GetGroup(kMain)->DeleteItem(kFirst);
    place(kFirst, true, false);
    run();
    EXPECT_EQ(c.Sent(), std::vector<std::string>{"useItem 0 30 -1 -1 0.000000 0.000000"});
    // The start still names place 30, so the count of 0 alone must stop the key.
    g_gameData->InventoryNumPowerups = 0;
    run(); // a game without power-up places
    EXPECT_EQ(c.Sent().size(), 1u);
}
