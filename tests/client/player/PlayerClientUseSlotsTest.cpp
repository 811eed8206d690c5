/*
 * Exercises the player's table of use slots: how UpdateUseSlots fills it from equipment and
 * skills, how SetUseSlot guards and changes it, and how it passes through a MessageBuffer. An
 * entry holds a type, a group or skill tree, an index, a further number and a flag, and the buffer
 * keeps that order. UpdateUseSlots works from the inventory and stats as they are at the call, so
 * the tests change one of them and call it again. The last test follows a change in the table
 * through to the content of a widget.
 */
#include "client/player/PlayerClient.h"

#include "client/ClientUIGameView.h"
#include "client/player/PlayerTestSupport.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"
#include "ui/UIGameView.h"
#include "ui/UIMenu.h"
#include "ui/UITestSupport.h"
#include "ui/widgets/UISlotBase.h"
#include "ui/widgets/UIUseSlot.h"

#include <gtest/gtest.h>

namespace
{
using playertest::PlayerEnvironment;

constexpr int kEquipment = 1;

ItemBase* Equip(PlayerClient& player, int slot, int requirement)
{
    ItemBase* item = player.inventory->NewItem();
    item->ItemRequirement = requirement;
    player.inventory->SetItem(kEquipment, slot, item, false, true);
    return item;
}

TEST(PlayerClientUseSlotsTest, WithoutABasicSkillTheFirstWeaponTakesTheLeftClick)
{
    PlayerEnvironment env;
    env.vars.FindOrCreate("ui_autoFillUseSlots", "1");
    PlayerClient player;
    player.inventory->SetGroupSize(kEquipment, 22);
    // The cape sits in a lower slot than the sword but is no weapon, so the search has to go on to
    // slot 11.
    Equip(player, 3, ItemRequirement::Cape);
    Equip(player, 11, ItemRequirement::WeaponSword);
    player.UpdateUseSlots();
    EXPECT_EQ(player.GetUseSlot(0), (UseSlot{UseSlot::kItem, kEquipment, 11, -1, true}));

    player.inventory->GetGroup(kEquipment)->DeleteItem(11);
    player.UpdateUseSlots();
    EXPECT_EQ(player.GetUseSlot(0), UseSlot()) << "unequipped: the slot is empty";
}

TEST(PlayerClientUseSlotsTest, ABasicSkillTakesBothClicksAndLearnedSkillsFillTheBar)
{
    PlayerEnvironment env;
    env.vars.FindOrCreate("ui_autoFillUseSlots", "1");
    // This makes use slot 1 the right click, so the basic skill fills slots 0 and 1 and the
    // learned one starts at slot 2.
    g_gameData->RightClickSkillSlotIndex = 1;
    PlayerClient player;
    SkillDefinition basic, learned, unlearned;
    basic.BasicSkill = true;
    learned.BaseCost = 1;
    unlearned.BaseCost = 1;
    const SkillDefinition* definitions[3] = {&basic, &learned, &unlearned};
    for (int slot = 0; slot < 3; ++slot)
    {
        SkillBase* skill = player.skills->CreateSkill();
        skill->definition = definitions[slot];
        skill->treeIndex = 0;
        skill->slotIndex = slot;
        skill->owner = &player;
        player.skills->skills.emplace_back(skill);
    }
    // Only the skill in slot 1 gets a point. The third skill has the same cost but no point, so it
    // stays off the bar and slots 3 to 9 remain empty.
    player.stats.Set(12 + 1, 1); // a point in the second skill
    player.UpdateUseSlots();
    EXPECT_EQ(player.GetUseSlot(0), (UseSlot{UseSlot::kSkill, 0, 0, -1, true}));
    EXPECT_EQ(player.GetUseSlot(1), (UseSlot{UseSlot::kSkill, 0, 0, -1, true}));
    EXPECT_EQ(player.GetUseSlot(2), (UseSlot{UseSlot::kSkill, 0, 1, -1, true}));
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(player.GetUseSlot(i).type, UseSlot::kEmpty) << i;

    // A skill whose points went is taken off the bar again.
    player.stats.Set(12 + 1, 0);
    player.UpdateUseSlots();
    EXPECT_EQ(player.GetUseSlot(2), UseSlot());
}

TEST(PlayerClientUseSlotsTest, SlotsOutsideTheBarAreRefusedAndUnchangedSetsRefreshNothing)
{
    PlayerEnvironment env;
    PlayerClient player;
    // The count itself is the first index past the end. A refused call does not grow the table
    // either.
    player.SetUseSlot(PlayerClient::kUseSlotCount, UseSlot::kSkill, 0, 0, -1, true);
    player.SetUseSlot(-1, UseSlot::kSkill, 0, 0, -1, true);
    EXPECT_TRUE(player.useSlots.empty());
    // The table grows on demand: setting index 4 makes five entries.
    player.SetUseSlot(4, UseSlot::kSkill, 1, 2, -1, true);
    EXPECT_EQ(player.useSlots.size(), 5u);
    EXPECT_EQ(player.menuRefreshes, 1);
    player.SetUseSlot(4, UseSlot::kSkill, 1, 2, -1, true);
    EXPECT_EQ(player.menuRefreshes, 1);

    MessageBuffer buffer;
    player.WriteUseSlots(buffer);
    PlayerClient loaded;
    // Reading starts at the buffer's position, which the writing has left at the end, so it is set
    // back to 0 first.
    buffer.position = 0;
    ASSERT_TRUE(loaded.ReadUseSlots(buffer));
    EXPECT_EQ(loaded.useSlots, player.useSlots);

    MessageBuffer none;
    none.WriteInt(0);
    none.position = 0;
    ASSERT_TRUE(loaded.ReadUseSlots(none));
    EXPECT_TRUE(loaded.useSlots.empty());
    // Asking for a slot past the end is not a pure read: it grows the table from empty to four
    // entries, up to the index asked for.
    EXPECT_EQ(loaded.GetUseSlot(3), UseSlot());
    EXPECT_EQ(loaded.useSlots.size(), 4u);

    MessageBuffer damaged;
    // A count of 1 << 30 with no entries behind it must be refused. The four entries held before
    // are gone afterwards, so a failed read leaves an empty table, not the old one.
    damaged.WriteInt(1 << 30);
    damaged.position = 0;
    EXPECT_FALSE(loaded.ReadUseSlots(damaged));
    EXPECT_TRUE(loaded.useSlots.empty());
}
} // namespace

// The quick-use widgets show the table: a table read from the character file, and every change the
// player's upkeep makes, reload them.
TEST(PlayerClientUseSlotsTest, ReadingOrChangingTheTableReloadsTheBar)
{
    uitest::UIEnvironment ui;
    playertest::ConnectedPlayer game;
    InstallClientUIGameView();
    UIMenu* menu = ui.Load("bar", "name Bar\nUseSlot\n{\nname Slot3\nindex 3\n}\n");
    ASSERT_NE(menu, nullptr);
    menu->SetVisible(true, true);
    auto* three = dynamic_cast<UIUseSlot*>(menu->widgets.front());
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->content, nullptr);

    MessageBuffer file;
    // The count comes first, then three numbers, a fourth that is -1 here, and the flag for each
    // slot. Only slot 3 is filled, with the skill at index 2 of tree 0.
    file.WriteInt(4);
    for (int i = 0; i < 4; ++i)
    {
        file.WriteInt(i == 3 ? UseSlot::kSkill : UseSlot::kEmpty);
        file.WriteInt(i == 3 ? 0 : -1);
        file.WriteInt(i == 3 ? 2 : -1);
        file.WriteInt(-1);
        file.WriteBool(i == 3);
    }
    file.position = 0;
    ASSERT_TRUE(game.player.ReadUseSlots(file));
    ASSERT_NE(three->content, nullptr);
    // The three variables start at values other than the expected ones, so a call that wrote
    // nothing would fail.
    SlotKind kind = SlotKind::Item;
    int tree = -1, index = -1;
    three->content->GetSlotLocation(kind, tree, index);
    EXPECT_EQ(kind, SlotKind::Skill);
    EXPECT_EQ(tree, 0);
    EXPECT_EQ(index, 2);

    game.player.SetUseSlot(3, UseSlot::kEmpty, -1, -1, -1, false);
    EXPECT_EQ(three->content, nullptr);
    SetUIGameView(nullptr);
}
