// The client's mirror of a world quest: a quest set up on the server travels as its inputs, and the
// client rolls the same counts, target level and end time from them.
#include "client/QuestClient.h"

#include "content/Database.h"
#include "core/MessageBuffer.h"
#include "server/quests/Quest.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class QuestClientTest : public worldtest::StarterWorldTest
{
};
} // namespace

TEST_F(QuestClientTest, AQuestSetUpOnTheServerKeepsItsRollsOnTheClient)
{
    worldtest::ScopedWorld scoped;
    scoped.Generate("World", "Standard", 11, 22);
    const GameTime start = GameTime::FromMinutes(90, 0.0f);
    uint32_t seed = 4711;
    for (const char* name : {"QuestKillMonsters", "QuestClearLevel", "QuestLevelQuestItem", "QuestDelivery"})
        for (const bool bits : {false, true})
        {
            SCOPED_TRACE(name);
            Quest server;
            server.InitNew(6, ++seed, g_database->FindEntry(name), start);
            ASSERT_TRUE(server.IsValid());
            EXPECT_GT(server.endTime.ToSeconds(), start.ToSeconds()) << "the end time was rolled";
            MessageBuffer buffer;
            buffer.bitPacked = bits;
            server.Write(buffer, false);
            buffer.position = buffer.bitPosition = 0;
            QuestClient client;
            ASSERT_TRUE(client.ReadUpdate(buffer));
            EXPECT_EQ(client.definition, server.definition);
            EXPECT_EQ(client.level, 6);
            EXPECT_FLOAT_EQ(client.levelFraction, server.levelFraction);
            EXPECT_EQ(client.needed, server.needed);
            EXPECT_EQ(client.endTime.days, server.endTime.days);
            EXPECT_EQ(client.endTime.hours, server.endTime.hours);
            EXPECT_EQ(client.endTime.minutes, server.endTime.minutes);
            EXPECT_FLOAT_EQ(client.endTime.seconds, server.endTime.seconds);
            EXPECT_EQ(client.xpReward, server.xpReward);
            EXPECT_EQ(client.GetTargetLevel(), server.GetTargetLevel());
        }
}
