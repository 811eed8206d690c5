/*
 * Drives Game::Update and the server host in ticks of 0.05 s and checks the order of the steps,
 * the clock, upkeep, the taunt timer and the log. ScopedServer gives each test a fresh game. Most
 * tests then add a player, because the tick stops after its second step while player slot 0 is
 * empty. Settings are written to the global g_gameData once the server exists and before the tick
 * that reads them.
 */
#include "server/ServerTestSupport.h"

#include "core/UserVarSystem.h"

#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
constexpr float kTick = 0.05f;

// Neither override calls the base, so the counters record the game's calls and no real upkeep
// changes the covenant.
class CountingCovenant : public Covenant
{
public:
    void Update(float) override { ++updates; }
    void PayUpkeep() override { ++upkeeps; }
    int updates = 0;
    int upkeeps = 0;
};

class UpdatedEntity : public Entity
{
public:
    void Update(float dt) override
    {
        ++updates;
        Entity::Update(dt);
    }
    // The entity always asks to be updated, so a count of zero proves that the tick ended before
    // its entity step.
    bool ShouldUpdate() const override { return true; }
    int updates = 0;
};

Player* AddPlayer(Game& game)
{
    auto* player = new Player;
    player->position = WorldPos2(0, 1.0f, 1.0f);
    EXPECT_GE(game.AddEntity(player, 0, false), 0);
    return player;
}
} // namespace

TEST(GameTickTest, TheStepsRunInTheirOrderAndNothingAdvancesWithoutPlayerZero)
{
    ScopedServer server;
    Game& game = *server.game;
    std::vector<int> steps;
    game.tickStepObserver = [&steps](int step) { steps.push_back(step); };
    auto* entity = new UpdatedEntity;
    game.AddEntity(entity, 0, false);

    game.Update(kTick); // no player at all
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));

    Player* first = AddPlayer(game);
    Player* second = AddPlayer(game);
    // Removal empties slot 0 without moving the second player down, so a game with one remaining
    // player still does not advance.
    game.RemoveEntity(first); // player 0 gone, player 1 remains
    delete first;
    steps.clear();
    game.Update(kTick);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(entity->updates, 0);
    EXPECT_EQ(game.elapsed.ToSeconds(), 0.0f);
    EXPECT_FALSE(game.timers[GameTimer::MonsterTaunt].armed);

    // Puts the second player into slot 0 by hand, then drops the duplicate last entry, leaving a
    // list of one.
    game.players[0] = second;
    game.players.pop_back();
    steps.clear();
    game.Update(kTick);
    // A full tick reports steps 1 to 24, each once and in rising order.
    std::vector<int> all(24);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(steps, all);
    EXPECT_EQ(entity->updates, 1);
    EXPECT_FLOAT_EQ(game.elapsed.ToSeconds(), kTick);
    EXPECT_FLOAT_EQ(game.lastStep, kTick);
}

TEST(GameTickTest, TheTimeOfDayFollowsTheFactorAndWrapsOnlyPastMidnightAndTheYearEnd)
{
    ScopedServer server;
    Game& game = *server.game;
    AddPlayer(game);
    g_gameData->RealToWorldTimeFactor = 60.0f;
    game.Update(kTick);
    // 0.05 s times a factor of 60 is 3 s of world time, and 3 / 3600 h is 1 / 1200 h.
    EXPECT_NEAR(game.hourOfDay, 1.0 / 1200.0, 1e-9);

    // Exactly 24 stays today.
    g_gameData->RealToWorldTimeFactor = 0.0f;
    game.hourOfDay = 24.0;
    game.Update(kTick);
    EXPECT_EQ(game.hourOfDay, 24.0);
    EXPECT_EQ(game.dayOfYear, 0);

    g_gameData->RealToWorldTimeFactor = 60.0f;
    game.dayOfYear = 359;
    // The hour is still 24 from the tick before, so 24 + 1/1200 passes midnight and keeps the
    // remainder of 1/1200. Day 359 is the last of the year and rolls over to 0.
    game.Update(kTick);
    EXPECT_NEAR(game.hourOfDay, 1.0 / 1200.0, 1e-9);
    EXPECT_EQ(game.dayOfYear, 0);
}

TEST(GameTickTest, TheFirstTickPaysUpkeepOnceAndOnlyArmsTheTaunt)
{
    ScopedServer server;
    Game& game = *server.game;
    AddPlayer(game);
    g_gameData->TaxPeriod = 300.0f;
    g_gameData->InitialTauntTime = 3.0f;
    g_gameData->TauntTime = 6.0f;
    auto* covenant = new CountingCovenant;
    game.AddCovenant(covenant);

    game.Update(kTick);
    EXPECT_EQ(covenant->upkeeps, 1);
    EXPECT_EQ(covenant->updates, 1);
    // The timer holds the full 300 s after the tick that set it, so that tick's own 0.05 s is not
    // taken off.
    EXPECT_FLOAT_EQ(game.timers[GameTimer::Upkeep].remaining, 300.0f);
    EXPECT_TRUE(game.timers[GameTimer::MonsterTaunt].armed);
    EXPECT_FLOAT_EQ(game.timers[GameTimer::MonsterTaunt].remaining, 3.0f);

    game.Update(kTick);
    EXPECT_EQ(covenant->upkeeps, 1);
    // Counted down, then re-armed with the later time once due.
    game.timers[GameTimer::MonsterTaunt].remaining = kTick;
    // One tick's worth is left, so this tick brings the timer down to zero and TauntTime (6 s)
    // takes the place of InitialTauntTime (3 s).
    game.Update(kTick);
    EXPECT_FLOAT_EQ(game.timers[GameTimer::MonsterTaunt].remaining, 6.0f);
}

TEST(GameTickTest, TheServerHostRunsOneStepPerPendingTick)
{
    ScopedServer server;
    Game& game = *server.game;
    AddPlayer(game);
    server.host.StartGame(ServerGameSettings{});
    server.host.AccumulateTime(170, false); // three whole ticks, 20 ms carried
    // AccumulateTime has already fixed the number of steps: 170 ms is 3 x 50 ms, so the game moves
    // on by 0.15 s, not 0.17 s.
    server.host.Update(0.17f);
    EXPECT_NEAR(game.elapsed.ToSeconds(), 3 * kTick, 1e-5);
    server.host.Update(0.0f); // the ticks were used up
    EXPECT_NEAR(game.elapsed.ToSeconds(), 3 * kTick, 1e-5);
}

TEST(GameTickTest, ATickBeforeTheUserVarsAreReadyLogsNothing)
{
    for (const bool ready : {false, true})
    {
        UserVarSystem vars;
        vars.SetReady(ready);
        UserVarSystem* saved = g_userVarSystem;
        g_userVarSystem = &vars;
        {
            // The inner block tears the server down while g_userVarSystem still points to vars;
            // the saved pointer is put back only afterwards.
            ScopedServer server;
            AddPlayer(*server.game);
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            server.game->Update(kTick);
            const std::string log = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
            EXPECT_EQ(log.find("userVar"), std::string::npos) << ready << log;
            // Turned on, the counter speaks once the system is ready.
            vars.FindOrCreate("printGetEntitiesInRange", "0")->SetInt(1);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            server.game->Update(kTick);
            const std::string on = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
            // Before the system is ready the variable is set but the line must stay out of the
            // log, so the expected result equals the ready flag.
            EXPECT_EQ(on.find("Num get entities in range") != std::string::npos, ready) << on;
        }
        g_userVarSystem = saved;
    }
}
