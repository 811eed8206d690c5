#include "gamedata/StarterGameData.h"

#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "server/ServerTestSupport.h"
#include "server/StarterArena.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

class PlayerStarterContentTest : public StarterGameDataTest
{
};

TEST_F(PlayerStarterContentTest, AStarterPlayerRegeneratesSizesItsGroupsAndPicksUpMoney)
{
    servertest::ScopedServerClasses classes;
    testing::internal::CaptureStderr();
    {
        Game game;
        g_game = &game;
        auto* player = new Player;
        player->position = WorldPos2(0, 100.0f, 100.0f);
        ASSERT_GE(game.AddEntity(player, 0, false), 0);
        EXPECT_TRUE(player->HasStatusEffect("StatusEffectBasicRegen"));
        EXPECT_NE(player->GetCharacterClass(), nullptr);
        Inventory& inventory = *player->GetServerInventory();
        EXPECT_EQ(inventory.GetGroupSize(InventoryGroupIndex::Main), g_gameData->InventorySize);
        EXPECT_EQ(inventory.GetGroupSize(InventoryGroupIndex::Bookshelf), g_gameData->BookshelfSize);
        EXPECT_EQ(inventory.GetGroupSize(InventoryGroupIndex::Equipment), InventoryBase::kEquipmentSlots);

        auto* coins = new Item;
        coins->SetEntry(g_database->FindEntry("Money"));
        ASSERT_NE(coins->GetEntry(), nullptr);
        coins->StackCount = 40;
        auto* ground = new ItemGround;
        ground->position = WorldPos2(0, 110.0f, 100.0f);
        ItemGround::AttachItem(ground, coins);
        game.AddEntity(ground, 0, false);
        player->PickUp(ground->entityId);
        EXPECT_EQ(player->GetStat(CharacterStat::Money), 40);

        // The starter potion has its timer.
        auto* potion = new Item;
        potion->SetEntry(g_database->FindEntry("ItemHealthPotion"));
        EXPECT_EQ(potion->ItemTimer, int(ItemTimer::HealthPotion));
        delete potion;
        game.Reset();
        g_game = nullptr;
    }
    testing::internal::GetCapturedStderr();
}

// Walking by money picks it up within the starter world's reach for items plus the hero's radius: a
// pile a step beside the path is taken, one two cells off stays.
TEST_F(PlayerStarterContentTest, AStepPastMoneyPicksItUpAtTheStarterWorldsScale)
{
    servertest::ScopedServerClasses classes;
    testing::internal::CaptureStderr();
    const float reach = g_gameData->NextToDistanceForItems;
    EXPECT_GE(reach, g_gameData->GridSize); // the scale of the cells: a pile in the next cell is in reach
    struct Case
    {
        float offset; // from the player's new place
        bool taken;
    };
    for (const Case c : {Case{reach * 0.5f, true}, Case{reach, true}, Case{2.0f * g_gameData->GridSize + reach, false}})
    {
        Game game;
        g_game = &game;
        game.CreateLevelStates(1);
        auto* player = new Player;
        player->position = WorldPos2(0, 100.0f, 100.0f);
        ASSERT_GE(game.AddEntity(player, 0, false), 0);
        auto* coins = new Item;
        coins->SetEntry(g_database->FindEntry("Money"));
        coins->StackCount = 12;
        auto* ground = new ItemGround;
        ground->position = WorldPos2(0, 105.0f, 100.0f + c.offset);
        ItemGround::AttachItem(ground, coins);
        ASSERT_GE(game.AddEntity(ground, 0, false), 0);
        player->SetPosition(WorldPos2(0, 105.0f, 100.0f));
        EXPECT_EQ(player->GetStat(CharacterStat::Money), c.taken ? 12 : 0) << c.offset;
        game.Reset();
        g_game = nullptr;
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(PlayerStarterContentTest, TheStarterHumanoidHasTheBowAnimations)
{
    std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/Models/Humanoid/humanoid.mdl");
    std::stringstream text;
    text << in.rdbuf();
    for (const char* name : {"walkBow", "idleBow", "dyingBow"})
        EXPECT_NE(text.str().find(std::string("\t") + name + " "), std::string::npos) << name;
}

// A new character of each class starts with its class's items, each once: its weapon in hand (the
// warrior also in its vest), the pouch in the bag row, the potion in the pouch, and nothing to spare.
TEST_F(PlayerStarterContentTest, ANewCharacterHoldsItsStartingWeaponAndGetsEachStartingItemOnce)
{
    struct Case
    {
        const char* className;
        const char* weapon;
        const char* chest; // or null
    };
    const Case cases[] = {
        {"ClassWarrior", "Axe1-Flimsy", "ChestLeather1"},
        {"ClassRanger", "Bow1-Flimsy", nullptr},
        {"ClassMage", "Sword1-Flimsy", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        StarterArena arena;
        Player* player = arena.NewCharacter(100.0f, c.className);
        const auto nameAt = [&](int group, int slot) {
            const ItemBase* item = player->GetItem(group, slot);
            return item && item->GetEntry() ? item->GetEntry()->Name() : std::string();
        };
        const int weaponSlot = std::string(c.weapon).rfind("Bow", 0) == 0 ? EquipedLocation::Ranged
                                                                          : EquipedLocation::HandPrimary;
        EXPECT_EQ(nameAt(InventoryGroupIndex::Equipment, weaponSlot), c.weapon);
        EXPECT_EQ(nameAt(InventoryGroupIndex::Equipment, EquipedLocation::Chest), c.chest ? c.chest : "");
        EXPECT_EQ(nameAt(InventoryGroupIndex::Main, 0), "ItemPouch");
        EXPECT_EQ(nameAt(InventoryGroupIndex::Bag1, 0), "ItemHealthPotion");
        EXPECT_EQ(player->GetItem(InventoryGroupIndex::Bag1, 0)->StackCount, 1);
        int carried = 0;
        for (int group = 0; group < InventoryBase::kGroupCount; ++group)
            carried += player->GetInventory()->CountItems(group);
        EXPECT_EQ(carried, c.chest ? 4 : 3);
        EXPECT_EQ(player->GetStat(CharacterStat::Money), 100);
        // The weapon in hand is what the player strikes with.
        const ItemBase* weapon = player->GetItem(InventoryGroupIndex::Equipment, weaponSlot);
        ASSERT_NE(weapon, nullptr);
        EXPECT_GE(player->GetStat(CharacterStat::MaxDamage), weapon->MaxDamage[DamageType::Physical]);
    }
}

// A potion let go over the world and picked up again comes back where the HUD shows it, with its count,
// and a second one joins its stack: nothing vanishes into slots no window draws.
TEST_F(PlayerStarterContentTest, AStarterPotionDroppedAndPickedUpIsBackInTheBagWithItsCount)
{
    namespace G = InventoryGroupIndex;
    StarterArena arena;
    Player* player = arena.NewCharacter(100.0f, "ClassWarrior");
    auto* potion = dynamic_cast<Item*>(player->GetItem(G::Bag1, 0));
    ASSERT_NE(potion, nullptr);
    potion->StackCount = 3;
    player->DropItem(0, G::Bag1, nullptr);
    ASSERT_EQ(player->GetItem(G::Bag1, 0), nullptr);
    auto* ground = dynamic_cast<ItemGround*>(potion->ground.Get());
    ASSERT_NE(ground, nullptr);
    ground->StopAnimation(); // settled: no fall left to wait for
    const int id = ground->entityId;
    player->PickUp(id);
    EXPECT_EQ(arena.game.GetEntity(id), nullptr);
    EXPECT_EQ(player->GetItem(G::Bag1, 0), potion);
    EXPECT_EQ(potion->StackCount, 3);

    auto* another = new Item;
    another->SetEntry(potion->GetEntry());
    another->StackCount = 2;
    auto* second = new ItemGround;
    second->position = WorldPos2(0, 101.0f, 100.0f);
    ItemGround::AttachItem(second, another);
    ASSERT_GE(arena.game.AddEntity(second, 0, false), 0);
    player->PickUp(second->entityId);
    EXPECT_EQ(player->GetItem(G::Bag1, 0), potion);
    EXPECT_EQ(potion->StackCount, 5);
    int carried = 0;
    for (int group = 0; group < InventoryBase::kGroupCount; ++group)
        carried += player->GetInventory()->CountItems(group);
    EXPECT_EQ(carried, 4); // the axe, the vest, the pouch and the one stack of potions
}

// Every class's level-up rewards name real items; the upkeep effects and the escape pod exist.
TEST_F(PlayerStarterContentTest, LevelUpRewardsUpkeepEffectsAndTheEscapePodAreInTheStarterContent)
{
    EXPECT_TRUE(g_gameData->GiveLevelUpItem);
    int classesWithRewards = 0;
    for (const CharacterClass* c : g_gameData->CharacterClasses)
    {
        if (!c || c->LevelUpReward.empty())
            continue;
        ++classesWithRewards;
        for (const std::string& name : c->LevelUpReward)
            EXPECT_NE(g_database->FindEntry(name), nullptr) << name;
        EXPECT_NE(c->PickLevelUpReward(), nullptr);
    }
    EXPECT_GE(classesWithRewards, 3);
    for (const char* effect : {"StatusEffectNoStamina", "StatusEffectFullStamina", "StatusEffectOverloadPenalty",
                               "StatusEffectHungry", "StatusEffectStarving"})
        EXPECT_NE(g_database->FindEntry(effect), nullptr) << effect;
    EXPECT_TRUE(DatabaseEntry::GetInt(g_database->FindEntry("ItemEscapePod"), "EscapePod"));
    EXPECT_GT(g_gameData->BonusKillingSpreeScore, 0);
    EXPECT_GT(g_gameData->MaxHunger, 0);
    EXPECT_GT(g_gameData->PowerOverloadPenaltyPercent, 0.0f);
}
