/*
 * Runs the covenants of a generated world through a day of diplomacy and a save, then loads the
 * bytes into a second server and compares the relations. Just the byte and relation vectors pass
 * between the two scopes; each server and its faction system live and die inside their own. Stderr
 * is captured around both, so messages from start-up, ticking, saving, loading and teardown are
 * all searched at the end.
 */
#include "server/game/StarterWorldGame.h"

#include "core/MessageBuffer.h"
#include "server/FactionSystem.h"
#include "server/covenants/ActorCovenant.h"

#include <gtest/gtest.h>

#include <string>

using servertest::StarterWorldGame;

namespace
{
class ActorCovenantWorldTest : public worldtest::StarterWorldTest
{
};
} // namespace

// The covenants of a new starter world tick their diplomacy for a game day, go into the world file
// and come back from it, and nothing on the way is logged as an error.
TEST_F(ActorCovenantWorldTest, TheStarterCovenantsTickSaveAndLoadCleanly)
{
    std::vector<unsigned char> bytes;
    std::vector<float> relations;
    testing::internal::CaptureStderr();
    {
        StarterWorldGame server(5);
        FactionSystem factions;
        g_factionSystem = &factions;
        server.Set("WorldSize", 1);
        server.Set("WorldTime", 1);
        ASSERT_TRUE(server.game->StartWorld(false, false, server.Settings(), "Hero", ""));
        Game& game = *server.game;
        ASSERT_GE(game.GetCovenantCount(), 3);
        for (int a = 0; a < game.GetCovenantCount(); ++a)
            for (int b = 0; b < game.GetCovenantCount(); ++b)
                game.MeetCovenants(game.GetCovenantAt(a), game.GetCovenantAt(b));
        game.diplomacyStarted = true;
        for (int minute = 0; minute < 24 * 60; ++minute)
        {
            // The clock moves before the covenants do, in 1440 steps of 60 seconds, which makes
            // 86400 seconds. Only the covenants are ticked, not the whole game.
            game.elapsed = GameTime::AddSeconds(game.elapsed, 60.0f);
            for (Covenant* c : game.covenants)
                if (c)
                    c->Update(60.0f);
        }
        for (int i = 0; i < game.GetCovenantCount(); ++i)
            EXPECT_GE(game.GetCovenantAt(i)->factionIndex, 0) << i;
        // Flattened row by row: covenant c's view of covenant 0, 1, 2 and so on. The loop after
        // loading has to use the same order.
        for (Covenant* c : game.covenants)
            for (int k = 0; k < game.GetCovenantCount(); ++k)
                relations.push_back(c->GetRelation(k));
        MessageBuffer buffer;
        game.WriteWorld(buffer, Game::kWorldFileVersion);
        bytes.assign(buffer.data.begin(), buffer.data.end());
        // Cleared while factions still exists. It is destroyed before the server, whose teardown
        // must not find a pointer to it.
        g_factionSystem = nullptr;
    }
    {
        StarterWorldGame server(9);
        FactionSystem factions;
        g_factionSystem = &factions;
        MessageBuffer buffer;
        buffer.data = bytes;
        ASSERT_TRUE(server.game->ReadWorld(buffer, "chars/Hero.wld", true));
        std::vector<float> back;
        for (Covenant* c : server.game->covenants)
            for (int k = 0; k < server.game->GetCovenantCount(); ++k)
                back.push_back(c->GetRelation(k));
        // The comparison is exact, so the file has to keep every relation bit for bit and the
        // covenants in their order.
        EXPECT_EQ(back, relations);
        g_factionSystem = nullptr;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Leaving off the first letter matches both "Error" and "error".
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    EXPECT_EQ(log.find("Covenant record"), std::string::npos) << log;
    EXPECT_EQ(log.find("World file"), std::string::npos) << log;
}
