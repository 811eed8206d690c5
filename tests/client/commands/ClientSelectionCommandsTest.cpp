// The party and NPC requests, the party forms' checks and sends, the NPC chat and the gift list.
#include "client/commands/ClientCommandTable.h"

#include "client/ItemClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "client/player/RecruitClient.h"
#include "gamedata/InventoryBase.h"
#include "render/GraphicsSystem.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIList.h"

#include <gtest/gtest.h>

namespace
{
// Exercises the commands by which the player recruits, directs, equips and sends out covenant
// members, with the form checks that guard them. Text events are recorded instead of drawn, so a
// refusal can be read back, and accepted requests are read from the sent lines. The fixture
// supplies the covenant, and its helpers build members and forms whose lists mimic the user's
// choices. Members are known by slot and by entity number, and the tests use different values for
// the two to show which one a request carries.
class TextEvents : public GraphicsSystem
{
public:
    // Keeps the text, position and duration as one line with rounded numbers; the last three
    // arguments are ignored.
    int AddTextEvent(const std::string& text, float x, float y, float seconds, int, int, int) override
    {
        shown.push_back(FormatString("%s %.0f %.0f %.0f", text.c_str(), x, y, seconds));
        return 0;
    }
    std::vector<std::string> shown;
};

struct PartyCommands : ::testing::Test
{
    PartyCommands()
    {
        g_uiSystem = &ui;
        g_graphicsSystem = &graphics;
        // Gives the covenant room for the slots the tests fill, 1 and 2.
        g_gameData->MaxRecruits = 4;
        c.client.m_playerCovenant = new PlayerCovenantClient;
        g_userVarSystem->FindOrCreate("LastError", "");
    }
    ~PartyCommands() override
    {
        // The fixture made the covenant and deletes it. The pointer is cleared at once, because
        // the client is destroyed later and must not find a deleted object.
        delete c.client.m_playerCovenant;
        c.client.m_playerCovenant = nullptr;
        g_graphicsSystem = nullptr;
        g_uiSystem = nullptr;
    }
    void Run(const std::string& line) { c.env.commands.Execute(line, CommandSource::Interface); }
    // A covenant member in a recruit slot, with its body in the entity table.
    EntityClient* Member(int slot, int id)
    {
        // The shared id is what ties the slot to the body; commands that start from a selected
        // entity find the slot through it.
        auto* recruit = new RecruitClient;
        recruit->entityId = id;
        c.client.m_playerCovenant->recruitSlots[std::size_t(slot)] = recruit;
        EntityClient* e = c.env.AddEntity(id, 30.0f, 0.0f, 0.0f);
        e->isNpc = true;
        return e;
    }
    // A list widget "<menu>::<name>" with one line per value and the given lines selected.
    UIList* List(const std::string& menuName, const std::string& name, const std::vector<std::string>& values,
                 const std::vector<int>& selected)
    {
        // A form may need several lists, so a menu made by an earlier call is used again.
        UIMenu* menu = ui.FindMenu(menuName);
        if (!menu)
        {
            menu = new UIMenu();
            menu->name = menuName;
            ui.AddMenu(menu);
        }
        auto* list = new UIList();
        list->internalName = name;
        for (const std::string& v : values)
        {
            auto item = std::make_unique<UIListItem>();
            item->text = item->value = v;
            list->items.push_back(std::move(item));
        }
        Choose(*list, selected);
        menu->AddWidget(list);
        return list;
    }
    // Sets the choice directly, replacing the one before. The flags need one entry per item, so
    // the items must be in the list first and each index must lie within it. With {0, 2} the list
    // allows several choices, both flags are set and selectedIndex ends on 2; with {} it stays at
    // -1.
    static void Choose(UIList& list, const std::vector<int>& selected)
    {
        list.canSelectMultiple = selected.size() > 1;
        list.selectedIndex = -1;
        list.selectionFlags.assign(list.items.size(), false);
        for (int i : selected)
        {
            list.selectedIndex = i;
            list.selectionFlags[std::size_t(i)] = true;
        }
    }
    // The name must belong to a registered check, as the result of the search is used without a
    // test.
    bool Check(const char* name) { return (*c.env.commands.FindCheck(name))(); }
    std::string LastError() { return g_userVarSystem->GetString("LastError"); }

    playertest::ConnectedPlayer c;
    UISystem ui;
    TextEvents graphics;
};
} // namespace

TEST_F(PartyCommands, RecruitingWaitsUntilNoEnemyIsCloserThan200)
{
    EntityClient* npc = c.env.AddEntity(5, 40.0f, 0.0f, 0.0f);
    npc->isNpc = true;
    c.player.SetSelectedTarget(npc, false);
    // Exactly 200 still counts as far enough. The recruit at 40 is only 160 from this enemy, so
    // the distance is not measured from the recruit.
    EntityClient* enemy = c.env.AddMonster(7, 200.0f, 0.0f);
    Run("npcRecruit 1");
    EXPECT_TRUE(graphics.shown.empty());
    enemy->position.x = 199.9f;
    Run("npcRecruit 0");
    // The refusal is shown for 5 seconds and sends nothing; the one line sent is from the first
    // try.
    EXPECT_EQ(graphics.shown, std::vector<std::string>{"$$EnemiesTooClose$$ 320 100 5"});
    EXPECT_EQ(c.Sent(), std::vector<std::string>{"recruit 5 1"});
}

TEST_F(PartyCommands, MemberRequestsGoOnlyForMembersTheClientHolds)
{
    // Slot 2 and entity 9 differ on purpose: the invitation carries the slot, the other requests
    // the entity number.
    EntityClient* member = Member(2, 9);
    EntityClient* stranger = c.env.AddEntity(11, 10.0f, 0.0f, 0.0f);
    stranger->isNpc = true;
    c.player.SetSelectedTarget(stranger, false);
    Run("npcDirectInvite");
    Run("npcDirectKick");
    EXPECT_TRUE(c.Sent().empty()) << "not a member of the covenant";
    c.player.SetSelectedTarget(member, false);
    Run("npcDirectInvite");
    Run("npcDirectKick");
    Run("npcDirectRemove");
    Run("npcExtraFood");
    // The force commands take a place in the party, so 0 means entity 9 and 1 means 40, which has
    // no entity and sends nothing.
    c.player.SetPartyMembers({9, 40});
    Run("clientForceFood 0");
    Run("clientForcePotion 1"); // no entity 40 in the table
    EXPECT_EQ(c.Sent(),
              (std::vector<std::string>{"invite 2", "kickout 9", "removeNpc 9", "giveFood 9", "forceFood 9"}));
}

TEST_F(PartyCommands, FocusAndLockGoByEntityNumberAlsoForThePotentialRecruit)
{
    EntityClient* potential = c.env.AddEntity(14, 10.0f, 0.0f, 0.0f);
    // The potential recruit sits outside the recruit slots, so a search through the slots alone
    // would miss entity 14.
    c.client.m_playerCovenant->potentialRecruit->entityId = 14;
    c.client.m_playerCovenant->potentialRecruit->activity = 3;
    c.player.SetSelectedTarget(potential, false);
    // Copies the recruit's activity into the variable. NpcFocusUpdated goes the other way, from
    // the variable to the recruit and the server.
    Run("UpdateNpcFocus");
    EXPECT_EQ(g_userVarSystem->GetInt("NpcFocus"), 3);
    g_userVarSystem->SetInt("NpcFocus", 2);
    Run("NpcFocusUpdated");
    EXPECT_EQ(c.client.m_playerCovenant->potentialRecruit->activity, 2) << "changed before the server answers";
    g_userVarSystem->SetInt("NpcEquipmentLocked", 1);
    Run("NpcEquipmentLockUpdated");
    EXPECT_TRUE(c.client.m_playerCovenant->potentialRecruit->equipmentLocked);
    EXPECT_EQ(c.Sent(), (std::vector<std::string>{"NpcFocus 14 2", "NpcEquipmentLock 14 1"}));

    std::vector<ListProviderEntry> focuses;
    c.env.commands.GetList(focuses, "getAvailableNpcFocuses");
    // Must hold before the fifth entry is read.
    ASSERT_EQ(focuses.size(), 5u);
    EXPECT_EQ(focuses[4].text, "$$NpcFocusConstruction$$");
    EXPECT_EQ(focuses[4].value, "4");
}

TEST_F(PartyCommands, PartyChecksNameTheFirstMissingChoice)
{
    // Without the form the check fails quietly and leaves the error text alone.
    EXPECT_FALSE(Check("verifyHunt")) << "no form open";
    EXPECT_EQ(LastError(), "");
    UIList* areas = List("HuntingParty", "HuntAreaList", {"0", "1"}, {});
    UIList* members = List("HuntingParty", "HuntNpcList", {"3", "4"}, {});
    EXPECT_FALSE(Check("verifyHunt"));
    EXPECT_EQ(LastError(), "$$ErrorNoLevelSelected$$");
    // The area is tested before the members, so the second error can appear only once an area is
    // chosen.
    areas->Select(1);
    EXPECT_FALSE(Check("verifyHunt"));
    EXPECT_EQ(LastError(), "$$ErrorNoNPCSelected$$");
    members->Select(0);
    EXPECT_TRUE(Check("verifyHunt"));
    EXPECT_EQ(LastError(), "$$ErrorNoNPCSelected$$") << "a pass leaves the last error";

    const struct
    {
        std::vector<int> item, from, to;
        bool passes;
        const char* error;
    } gifts[] = {
        {{}, {0}, {1}, false, "$$ErrorNoItemSelected$$"},
        {{0}, {}, {1}, false, "$$ErrorNoFromNPCSelected$$"},
        {{0}, {1}, {}, false, "$$ErrorNoToNPCSelected$$"},
        {{0}, {1}, {1}, false, "$$ErrorSameNPCSelected$$"},
        {{0}, {0}, {1}, true, ""},
    };
    UIList* item = List("ClanGifts", "ItemList", {"2 0"}, {});
    UIList* from = List("ClanGifts", "FromNpcList", {"3", "4"}, {});
    UIList* to = List("ClanGifts", "ToNpcList", {"3", "4"}, {});
    for (const auto& g : gifts)
    {
        Choose(*item, g.item);
        Choose(*from, g.from);
        Choose(*to, g.to);
        // A check that passes does not clear the error, so the text of the row before would
        // otherwise remain.
        g_userVarSystem->SetString("LastError", "");
        EXPECT_EQ(Check("verifyNpcGift"), g.passes) << g.error;
        EXPECT_EQ(LastError(), g.error);
    }
}

TEST_F(PartyCommands, ExpeditionsAndGiftsSendLevelsAndQuotedMembers)
{
    // The hunting list's value is a place among the known gates: 0 stands for level 6 and 1 for
    // level 9, which is why choosing "1" sends 9.
    c.player.knownGates->Set(6, 0, true);
    c.player.knownGates->Set(9, 0, true);
    List("HuntingParty", "HuntAreaList", {"0", "1"}, {1});
    List("HuntingParty", "HuntNpcList", {"3", "4", "5"}, {0, 2});
    // Here the value is not a place among the gates: 1012 goes out as level 12.
    List("AdventureParty", "AdventureAreaList", {"1012"}, {0});
    List("AdventureParty", "AdventureNpcList", {"##cheat##"}, {0});
    // A member is chosen but no area, so the forage must not be sent.
    List("ForageParty", "ForageAreaList", {"0"}, {});
    List("ForageParty", "ForageNpcList", {"3"}, {0});
    // The item's value holds two numbers and goes out without quotes, so it arrives as two
    // arguments; the members are quoted.
    List("ClanGifts", "ItemList", {"3 7"}, {0});
    List("ClanGifts", "FromNpcList", {"1"}, {0});
    List("ClanGifts", "ToNpcList", {"2"}, {0});
    Run("ClientStartHunt");
    Run("ClientStartAdventure");
    Run("ClientStartForage"); // no area chosen
    Run("ClientSendNpcGift");
    EXPECT_EQ(c.Sent(), (std::vector<std::string>{"StartHunt 9 \"3\" \"5\"", "StartAdventure 12 \"##cheat##\"",
                                                   "SendNpcGift 3 7 \"1\" \"2\""}));
}

TEST_F(PartyCommands, ChatTextsStayOneArgument)
{
    // The handler is called directly because a command line would use up the inner quotes. They
    // become single quotes, or the text would break into several arguments on the way.
    c.env.commands.Find("chatClient")->handler({"say \"hi\""});
    EXPECT_EQ(c.Sent(), std::vector<std::string>{"chat \"say 'hi'\""});
    // The quotes around the text are taken off before it is stored.
    c.Run("npcChat \"Well met\"");
    EXPECT_EQ(g_gameClient->m_npcChatText, "Well met");
    Run("clearNpcChat");
    EXPECT_EQ(g_gameClient->m_npcChatText, "");
}

TEST_F(PartyCommands, GiftItemsAreTheBagsKnownReputationItems)
{
    InventoryBase* inventory = c.player.GetInventory();
    ASSERT_NE(inventory, nullptr);
    // The groups need their sizes before items can be placed: slots 0 to 3 of group 2 and slot 0
    // of group 6 are used.
    inventory->SetGroupSize(2, 4);
    inventory->SetGroupSize(6, 2); // "Stash": never offered
    // One item fails each rule: slot 1 changes no reputation, slot 2 still needs identifying, and
    // the last lies in group 6. Slots 0 and 3 of group 2 remain.
    const struct
    {
        int group, slot;
        float reputation;
        int maxStack, count;
        bool needsIdentifying;
    } items[] = {{2, 0, 1.0f, 5, 3, false}, {2, 1, 0.0f, 1, 1, false}, {2, 2, 2.0f, 1, 1, true},
                 {2, 3, 2.0f, 1, 1, false}, {6, 0, 3.0f, 1, 1, false}};
    for (const auto& i : items)
    {
        auto* item = new ItemClient;
        item->Name = "Rose";
        item->GiftReputationChange = i.reputation;
        item->MaxStack = i.maxStack;
        item->StackCount = i.count;
        item->NeedToIdentify = i.needsIdentifying;
        inventory->SetItem(i.group, i.slot, item, false, true);
    }
    std::vector<ListProviderEntry> gifts;
    c.env.commands.GetList(gifts, "getNpcGiftItems");
    ASSERT_EQ(gifts.size(), 2u);
    EXPECT_EQ(gifts[0].text, "Rose^c145 (3)") << "the coloured name, a blank and the stack";
    // The value is the group and the slot, the form in which the gift command sends the item on.
    EXPECT_EQ(gifts[0].value, "2 0");
    EXPECT_EQ(gifts[1].value, "2 3");
}

TEST_F(PartyCommands, TheCovenantScreenShowsTheChosenMembersEquipment)
{
    EntityClient* member = Member(1, 9);
    // The chosen value "1" is a recruit slot, and the member in slot 1 is entity 9.
    List("ClanInfo", "NpcList", {"0", "1"}, {1});
    Run("ShowCovenantNpc");
    EXPECT_EQ(c.player.GetInteractionEntity(), member);
    // Selecting the member is not enough; the action mode must change too for the equipment to be
    // shown.
    EXPECT_EQ(c.player.actionMode, ActionMode::NpcEquipment);
}

TEST_F(PartyCommands, ACovenantsLifestoneIsSoughtInEveryEntityTheClientHoldsAndTheLastFoundStays)
{
    struct Body
    {
        int id, covenant;
        bool lifestone;
    };
    // Covenant 1 has lifestones 5 and 9, and the later one wins. Entity 11 comes after them in the
    // same covenant but is no lifestone, so it must not replace 9.
    for (const Body& b : {Body{5, 1, true}, Body{7, 2, true}, Body{9, 1, true}, Body{11, 1, false}})
    {
        EntityClient* e = c.env.AddEntity(b.id, 60.0f + float(b.id), 0.0f, 10.0f);
        e->covenantIndex = b.covenant;
        e->isLifeStone = b.lifestone;
    }
    struct Case
    {
        int covenant, selected; // -1: nothing selected
    } cases[] = {{1, 9}, {2, 7}, {3, -1}};
    for (const Case& k : cases)
    {
        // Drops the choice of the case before; otherwise covenant 3, which has no lifestone, could
        // still show entity 7.
        c.player.SetSelectedTarget(nullptr, false);
        Run(FormatString("selectLifestone %d", k.covenant));
        const EntityClient* target = c.player.GetTarget(false, false);
        EXPECT_EQ(target ? target->entityId : -1, k.selected) << "covenant " << k.covenant;
    }
}
