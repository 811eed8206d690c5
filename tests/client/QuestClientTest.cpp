// The client's mirror of a world quest: a quest set up on the server travels as its inputs, and the
// client rolls the same counts, target level and end time from them.
#include "client/QuestClient.h"

#include "content/Database.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "render/GraphicsSystem.h"
#include "support/ScopedGameClient.h"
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
    // The seed is incremented before use, so the eight passes (four definitions, each with both
    // buffer layouts) roll from 4712 to 4719 and no two share a seed.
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
            // Both cursors go back to the start so the buffer just written can be read. They are
            // reset together because one loop covers the plain and the bit-packed layout.
            buffer.position = buffer.bitPosition = 0;
            // A fresh client in each pass holds nothing from an earlier quest, so a value that
            // matches the server's cannot be left over.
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

namespace
{
// The texts floated over the screen, with where and how long.
class AnnouncementRecorder : public GraphicsSystem
{
public:
    // Stores the event as one string instead of drawing it, for example
    // "$$AnnounceQuestCompleted$$ @320,200 5s", so a single comparison covers text, place and
    // duration. The three trailing integers are not recorded.
    int AddTextEvent(const std::string& text, float x, float y, float seconds, int, int, int) override
    {
        texts.push_back(FormatString("%s @%.0f,%.0f %.0fs", text.c_str(), x, y, seconds));
        return 0;
    }
    std::vector<std::string> texts;
};

// The quest keeps a pointer to the definition beside it. Members are destroyed in reverse order,
// so the definition has to stay declared before the quest to outlive it.
struct Announcing : ::testing::Test
{
    Announcing()
    {
        g_graphicsSystem = &screen;
        quest.definition = &definition;
        quest.level = 2;
        quest.questId = 4;
        quest.needed = 3;
        quest.SetUp(QuestBase::kSetUpFromRecord, nullptr, -1, -1, -1);
    }
    // The global points at a member of this fixture and would dangle in later tests if it were not
    // cleared.
    ~Announcing() override { g_graphicsSystem = nullptr; }

    AnnouncementRecorder screen;
    QuestDefinition definition;
    QuestClient quest;
};
} // namespace

TEST_F(Announcing, ACompletionIsAnnouncedOnceAndNoFailureAfterIt)
{
    // The fixture needs 3, so a progress of 3 is complete at the first update; the other two calls
    // must stay silent.
    quest.progress = 3; // arrives complete
    for (int i = 0; i < 3; ++i)
        quest.UpdateAnnouncements();
    EXPECT_EQ(screen.texts, std::vector<std::string>{"$$AnnounceQuestCompleted$$ @320,200 5s"});
    quest.ended = true;
    quest.UpdateAnnouncements();
    EXPECT_EQ(screen.texts.size(), 1u) << "it was announced as completed";

    // After the reset the same quest can announce again. The definition is assigned anew before
    // its Leadership flag is used to select the other text key.
    quest.OnReset();
    quest.definition = &definition;
    quest.ended = false;
    definition.Leadership = true;
    quest.lastAnnouncedTarget = 0;
    quest.UpdateAnnouncements();
    EXPECT_EQ(screen.texts.back(), "$$AnnounceLeadershipQuestCompleted$$ @320,200 5s");
}

TEST_F(Announcing, AnEndIsAnnouncedAsFailedOrObsolete)
{
    for (const bool obsolete : {false, true})
    {
        screen.texts.clear();
        // Both passes share the fixture's quest, so the flag is cleared by hand; otherwise the
        // first pass's announcement would silence the second.
        quest.announced = false;
        quest.ended = true;
        quest.endedObsolete = obsolete;
        quest.UpdateAnnouncements();
        quest.UpdateAnnouncements();
        ASSERT_EQ(screen.texts.size(), 1u);
        // The key is searched for with a leading space, because other text comes before it and is
        // left unchecked here.
        EXPECT_NE(screen.texts[0].find(obsolete ? " $$AnnounceQuestObsolete$$ @320,200 5s"
                                                : " $$AnnounceQuestFailed$$ @320,200 5s"),
                  std::string::npos)
            << screen.texts[0];
    }
}

TEST_F(Announcing, OnlyANewTargetShowsTheProgress)
{
    quest.UpdateAnnouncements();
    EXPECT_TRUE(screen.texts.empty()) << "the first target is no news";
    // Static storage keeps the type alive after the test body, since the fixture's quest still
    // points at it until the fixture is destroyed.
    static MonsterType other;
    quest.targetType = &other;
    quest.UpdateAnnouncements();
    quest.UpdateAnnouncements();
    EXPECT_EQ(screen.texts.size(), 1u);
}

TEST(QuestClientPriorityTest, TheGamesCurrentQuestRanksOneBelowItsDefinition)
{
    ScopedGameClient scoped;
    QuestDefinition definition;
    definition.Priority = 3;
    QuestClient quest;
    quest.definition = &definition;
    quest.questId = 5;
    EXPECT_EQ(quest.GetPriority(), 3);
    // Only the game's current quest id changes between the two checks: with id 5 current, the
    // definition's 3 becomes 2.
    scoped.game->m_currentQuestId = 5;
    EXPECT_EQ(quest.GetPriority(), 2);
}
