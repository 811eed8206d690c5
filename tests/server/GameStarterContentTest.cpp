#include "gamedata/StarterGameData.h"

#include "content/DatabaseEntry.h"
#include "server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

class GameStarterContentTest : public StarterGameDataTest
{
};

TEST_F(GameStarterContentTest, TheStarterSettingsAndObjectsReadCleanly)
{
    servertest::ScopedServerClasses classes;
    testing::internal::CaptureStderr();
    {
        Game game;
        g_game = &game;
        EXPECT_EQ(game.covenantPositions.size(), 8u);
        for (const Vec2& p : game.covenantPositions)
        {
            EXPECT_GT(p.x, 0.0f);
            EXPECT_LE(p.x, 1200.0f); // the base world's galaxy
        }
        EXPECT_EQ(game.pedestalOffsets.size(), 4u);
        for (int i = 0; i < 2; ++i)
            EXPECT_NE(g_database->FindEntry(game.GetBeginningQuestName(i)), nullptr) << i;
        for (const std::string& name : game.NpcType)
            EXPECT_NE(NpcTypeFromName(name), NpcType::None) << name;
        EXPECT_EQ(game.NpcChance.size(), game.NpcType.size());
        EXPECT_EQ(game.NpcNeedsHouse.size(), game.NpcType.size());
        EXPECT_EQ(game.QuestChance.size(), game.QuestThreshold.size());
        EXPECT_EQ(game.ItemEffectModifier.size(), game.ItemEffectItemSlot.size());
        for (const DatabaseEntry* entry : game.ItemEffectModifier)
            EXPECT_NE(entry, nullptr);
        for (const DatabaseEntry* entry : game.ItemEffectStatusEffect)
            EXPECT_NE(entry, nullptr);
        EXPECT_GT(game.GetIdentifyTime(5, 1), game.GetIdentifyTime(1, 1));
        EXPECT_GT(game.PurgeEntitiesThreshold, 0.0f);
        EXPECT_LE(game.PurgeEntitiesThreshold, 1.0f);

        for (const char* name : {"ObjectShrine", "ObjectWisp"})
        {
            Entity* object = new Entity;
            object->SetEntryByName(name);
            EXPECT_FALSE(object->modelName.empty()) << name;
            EXPECT_GE(game.AddEntity(object, 0, false), 0);
        }
        g_game = nullptr;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Unknown"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
}
