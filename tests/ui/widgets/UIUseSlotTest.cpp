// The quick-use bar: what a place holds lives in the player's table; items and skills are put on it
// by reference, moved between places, run out and come back, and are cleared by "clearSlot".
#include "ui/widgets/UIUseSlot.h"

#include "content/Database.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "support/TestItem.h"
#include "support/TestUIGameView.h"
#include "ui/UIEnums.h"
#include "ui/UITestSupport.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UISkillSlot.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using uitest::UIEnvironment;

struct Potions
{
    Potions()
    {
        g_database = &database;
        database.LoadText(0, "items.gdb", 0, -1,
                          "Potion\n{\nMaxStack 20\nTextureName Textures/white.tga\n}\n"
                          "Sword\n{\n}\n");
        potion = database.FindEntry("Potion");
        sword = database.FindEntry("Sword");
    }
    ~Potions() { g_database = nullptr; }
    std::unique_ptr<TestItem> Make(DatabaseEntry* entry)
    {
        auto item = std::make_unique<TestItem>();
        item->SetEntry(entry);
        item->MaxStack = entry == potion ? 20 : 1;
        return item;
    }
    Database database;
    DatabaseEntry* potion = nullptr;
    DatabaseEntry* sword = nullptr;
};

UIMenu* LoadBar(UIEnvironment& env)
{
    UIMenu* menu =
        env.Load("bar", "name Bar\nUseSlot\n{\nname Slot0\nindex 0\n}\nUseSlot\n{\nname Slot3\nindex 3\n}\n"
                        "UseSlot\n{\nname Slot4\nindex 4\n}\n");
    if (menu)
        menu->SetVisible(true, true);
    return menu;
}

// The bar's place with that table index.
UIUseSlot* Bar(UIMenu* menu, int index)
{
    if (menu)
        for (UIWidget* widget : menu->widgets)
            if (auto* slot = dynamic_cast<UIUseSlot*>(widget); slot && slot->index == index)
                return slot;
    return nullptr;
}

auto PlaceKey(int group, int index)
{
    return std::make_tuple(int(UIInventoryOwner::Player), group, index);
}
} // namespace

// Putting a carried item on a place sends nothing and stores a reference; a move empties the first
// place and writes both entries; "clearSlot" empties the place under the mouse with its sound.
TEST(UIUseSlotTest, ItemsArePutMovedAndClearedByReference)
{
    UIEnvironment env;
    TestUIGameView view;
    view.notifyUseSlots = [&env] { env.ui.NotifyUseSlotsChanged(); };
    Potions potions;
    auto potion = potions.Make(potions.potion);
    view.items[PlaceKey(InventoryGroupIndex::Bag1, 5)] = potion.get();
    view.groupSizes[InventoryGroupIndex::Bag1] = 10;
    UIMenu* menu = LoadBar(env);
    UIUseSlot* three = Bar(menu, 3);
    UIUseSlot* four = Bar(menu, 4);
    ASSERT_TRUE(three && four);

    UIItemSlot bagPlace;
    bagPlace.SetSlotLocation(InventoryGroupIndex::Bag1, 5);
    bagPlace.OnClicked(0, true, 0, 0);
    ASSERT_EQ(env.ui.heldWidget, &bagPlace);
    three->OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    EXPECT_TRUE(view.requests.empty());
    ASSERT_NE(three->content, nullptr);
    UIUseSlotEntry stored = view.GetUseSlot(3);
    EXPECT_EQ(stored.kind, int(SlotKind::Item));
    EXPECT_EQ(stored.first, InventoryGroupIndex::Bag1);
    EXPECT_EQ(stored.second, 5);
    EXPECT_EQ(stored.third, potions.potion->Id());
    EXPECT_EQ(view.sounds, (std::vector<int>{int(UIGameSound::ItemPickup), int(UIGameSound::UseSlot)}));

    three->OnClicked(0, true, 0, 0); // picked up and put back: nothing lost
    three->OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    ASSERT_NE(three->content, nullptr);
    EXPECT_EQ(view.GetUseSlot(3).second, 5);
    three->OnClicked(0, true, 0, 0); // picked up from the bar
    EXPECT_EQ(env.ui.heldWidget, three);
    four->OnClicked(0, true, 0, 0);

    EXPECT_EQ(three->content, nullptr);
    ASSERT_NE(four->content, nullptr);
    EXPECT_EQ(view.GetUseSlot(3).kind, int(SlotKind::Empty));
    EXPECT_EQ(view.GetUseSlot(4).second, 5);

    std::string text, extra;
    EXPECT_TRUE(three->GetHighlightText(0, 0, text, extra));
    EXPECT_EQ(text, "$$PutSkillsOrItemsHere$$");
    text.clear();
    EXPECT_TRUE(four->GetHighlightText(0, 0, text, extra));
    EXPECT_NE(text.find("\n\n$$ToRemoveFromSlotPressDelete$$"), std::string::npos);

    UIUseSlot::ClearAndStore(four);
    EXPECT_EQ(four->content, nullptr);
    EXPECT_EQ(view.GetUseSlot(4).kind, int(SlotKind::Empty));
    EXPECT_EQ(view.sounds.size(), 4u);
}

// A used-up stack leaves the entry id and the ran-out state; a new stack anywhere in the carried
// groups is found again, except by place 0; a single item that leaves empties its place.
TEST(UIUseSlotTest, AStackRunsOutAndIsFoundAgain)
{
    UIEnvironment env;
    TestUIGameView view;
    view.notifyUseSlots = [&env] { env.ui.NotifyUseSlotsChanged(); };
    Potions potions;
    auto potion = potions.Make(potions.potion);
    auto sword = potions.Make(potions.sword);
    view.groupSizes[InventoryGroupIndex::Main] = 10;
    UIMenu* menu = LoadBar(env);
    UIUseSlot* zero = Bar(menu, 0);
    UIUseSlot* three = Bar(menu, 3);
    UIUseSlot* four = Bar(menu, 4);
    ASSERT_TRUE(zero && three && four);
    for (auto [slot, entry, index] :
         {std::tuple{three, potions.potion, 2}, std::tuple{zero, potions.potion, 2},
          std::tuple{four, potions.sword, 1}})
    {
        UIUseSlot::SetContent(int(SlotKind::Item), slot, InventoryGroupIndex::Main, index, entry->Id(), false,
                              0);
        UIUseSlot::StoreToPlayer(slot);
    }

    env.ui.FrameUpdate(0.05f); // nothing in the inventory: both potions run out, the sword goes
    EXPECT_TRUE(three->HasRunOut());
    EXPECT_TRUE(zero->HasRunOut());
    EXPECT_EQ(view.GetUseSlot(3).second, -1);
    EXPECT_EQ(view.GetUseSlot(3).third, potions.potion->Id());
    EXPECT_EQ(four->content, nullptr);
    EXPECT_EQ(view.GetUseSlot(4).kind, int(SlotKind::Empty));
    std::string text, extra;
    EXPECT_TRUE(three->GetHighlightText(0, 0, text, extra));
    EXPECT_NE(text.find("$$ToRemoveFromSlotPressDelete$$"), std::string::npos);

    view.items[PlaceKey(InventoryGroupIndex::Main, 7)] = potion.get();
    env.ui.FrameUpdate(0.05f);
    EXPECT_FALSE(three->HasRunOut());
    EXPECT_EQ(view.GetUseSlot(3).second, 7);
    EXPECT_TRUE(zero->HasRunOut()); // place 0 never searches
    (void)sword;
}

// A quick-use skill that follows the basic attack stores itself from inside its own update; the
// reload that follows waits for the next update instead of destroying the running content.
TEST(UIUseSlotTest, TheBasicAttackFollowsTheWeaponWithoutReloadingMidUpdate)
{
    UIEnvironment env;
    TestUIGameView view;
    view.notifyUseSlots = [&env] { env.ui.NotifyUseSlotsChanged(); };
    SkillDefinition swing, stab;
    swing.BasicAttack = stab.BasicAttack = true;
    SkillBase swingSkill, stabSkill;
    swingSkill.definition = &swing;
    stabSkill.definition = &stab;
    swingSkill.fixedLevel = stabSkill.fixedLevel = 1;
    view.skills[{0, 0}] = &swingSkill;
    view.skills[{0, 1}] = &stabSkill;
    UIMenu* menu = LoadBar(env);
    UIUseSlot* three = Bar(menu, 3);
    ASSERT_NE(three, nullptr);
    UIUseSlot::SetContent(int(SlotKind::Skill), three, 0, 0, -1, false, 0);
    view.basicAttack = {0, 1};
    env.ui.FrameUpdate(0.05f);
    EXPECT_EQ(view.GetUseSlot(3).kind, int(SlotKind::Skill));
    EXPECT_EQ(view.GetUseSlot(3).second, 1);
    env.ui.FrameUpdate(0.05f);
    auto* skill = dynamic_cast<UISkillSlot*>(three->content.get());
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->skillIndex, 1);
    EXPECT_EQ(skill->skill, &stabSkill);

    // Hot-key repeat: a skill repeats while used successfully; a refusal ends it.
    EXPECT_TRUE(three->UseContent(false));
    view.skillUsesSucceed = false;
    three->repeating = true;
    env.ui.FrameUpdate(0.05f);
    EXPECT_FALSE(three->repeating);
}
