#include "client/player/PlayerClient.h"

#include "client/player/PlayerTestSupport.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"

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
    player.SetUseSlot(PlayerClient::kUseSlotCount, UseSlot::kSkill, 0, 0, -1, true);
    player.SetUseSlot(-1, UseSlot::kSkill, 0, 0, -1, true);
    EXPECT_TRUE(player.useSlots.empty());
    player.SetUseSlot(4, UseSlot::kSkill, 1, 2, -1, true);
    EXPECT_EQ(player.useSlots.size(), 5u);
    EXPECT_EQ(player.menuRefreshes, 1);
    player.SetUseSlot(4, UseSlot::kSkill, 1, 2, -1, true);
    EXPECT_EQ(player.menuRefreshes, 1);

    MessageBuffer buffer;
    player.WriteUseSlots(buffer);
    PlayerClient loaded;
    buffer.position = 0;
    ASSERT_TRUE(loaded.ReadUseSlots(buffer));
    EXPECT_EQ(loaded.useSlots, player.useSlots);

    MessageBuffer none;
    none.WriteInt(0);
    none.position = 0;
    ASSERT_TRUE(loaded.ReadUseSlots(none));
    EXPECT_TRUE(loaded.useSlots.empty());
    EXPECT_EQ(loaded.GetUseSlot(3), UseSlot());
    EXPECT_EQ(loaded.useSlots.size(), 4u);

    MessageBuffer damaged;
    damaged.WriteInt(1 << 30);
    damaged.position = 0;
    EXPECT_FALSE(loaded.ReadUseSlots(damaged));
    EXPECT_TRUE(loaded.useSlots.empty());
}
} // namespace
