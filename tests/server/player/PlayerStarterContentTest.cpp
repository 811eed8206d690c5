#include "gamedata/StarterGameData.h"

#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "server/ServerTestSupport.h"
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
