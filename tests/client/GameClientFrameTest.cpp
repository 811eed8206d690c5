#include "client/GameClient.h"

#include "client/CovenantClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/UserProfile.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "support/ClientSoundTest.h"

#include <gtest/gtest.h>

namespace
{
// A local player whose log lines are kept.
struct LoggingPlayer : FakeLocalPlayer
{
    void AddLogLine(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// Two AI covenants (0 and 1) that know the player's covenant, which is number 2.
class GameClientFrameTest : public ClientSoundTest
{
protected:
    void SetUp() override
    {
        ClientSoundTest::SetUp();
        logging.entity = player;
        game.SetLocalPlayer(&logging);
        g_commandSystem = &commands;
        commands.AddCommand([this](const CommandArguments& a) { shown.push_back(a.empty() ? "" : a[0]); }, "s",
                            "showMenu", "menu", "");
        for (int i = 0; i < 2; ++i)
        {
            CovenantClient& c = game.AddCovenantClient(i);
            c.name = i == 0 ? "A$$s^c001h~" : "Birch";
            c.SetRelationState(2, 1);
        }
        game.m_covenantCount = 2;
        own = new PlayerCovenantClient;
        own->index = 2;
        client->m_playerCovenant = own; // the client deletes it
    }
    void TearDown() override
    {
        g_commandSystem = nullptr;
        ClientSoundTest::TearDown();
    }
    void SetInfluence(int covenant, int value)
    {
        game.GetCovenantClient(covenant)->stats.Set(CovenantStat::AbsoluteInfluence, value);
    }

    LoggingPlayer logging;
    CommandSystem commands;
    std::vector<std::string> shown;
    PlayerCovenantClient* own = nullptr;
};

// The first check only stores the leaders; a new leader is announced at the next check, 30 s on, unless
// it has no influence at all.
TEST_F(GameClientFrameTest, LeadersAreAnnouncedWhenTheyChange)
{
    SetInfluence(0, 5);
    SetInfluence(1, 20);
    game.Update(0.05f, 0.05f);
    EXPECT_TRUE(logging.lines.empty());
    EXPECT_EQ(own->leadingAnnounced, 1);
    EXPECT_FLOAT_EQ(game.m_leaderTimer.remaining, 30.0f);

    SetInfluence(0, 50);
    game.Update(0.05f, 0.05f);
    EXPECT_TRUE(logging.lines.empty()) << "not before the 30 s are up";
    game.m_leaderTimer.remaining = 0.0f;
    game.Update(0.05f, 0.05f);
    ASSERT_EQ(logging.lines.size(), 1u);
    EXPECT_NE(logging.lines[0].find("LeadingCovenantInInfluenceIsNow"), std::string::npos);
    EXPECT_NE(logging.lines[0].find("Ash"), std::string::npos) << "the name's markers and colours are dropped";
    EXPECT_EQ(logging.lines[0].find("$$s"), std::string::npos);
    EXPECT_EQ(own->leadingAnnounced, 0);

    // A tie puts the higher index first; with nothing to show for it, the new leader is stored quietly.
    SetInfluence(0, 0);
    SetInfluence(1, 0);
    game.m_leaderTimer.remaining = 0.0f;
    game.Update(0.05f, 0.05f);
    EXPECT_EQ(own->leadingAnnounced, 1);
    EXPECT_EQ(logging.lines.size(), 1u);
}

// The power ranking counts only covenants that know the player's and are still in the game.
TEST_F(GameClientFrameTest, TheRankingCountsKnownCovenantsInTheGame)
{
    game.Update(0.05f, 0.05f);
    const int first = game.GetRankedCovenant(0);
    ASSERT_NE(first, -1);
    EXPECT_NE(game.GetRankedCovenant(1), -1);
    EXPECT_EQ(game.GetRankedCovenant(2), -1);
    game.GetCovenantClient(first)->eliminated = true;
    EXPECT_NE(game.GetRankedCovenant(0), first);
    EXPECT_EQ(game.GetRankedCovenant(1), -1);
    game.GetCovenantClient(1 - first)->SetRelationState(2, 0);
    EXPECT_EQ(game.GetRankedCovenant(0), -1);
}

// A shake of strength 2 with decay 4 lasts 0.5 s of steps.
TEST_F(GameClientFrameTest, AShakeDecaysOverItsSteps)
{
    game.m_screenShake = 2.0f;
    game.m_screenShakeDecay = 4.0f;
    int steps = 0;
    while (game.m_screenShake > 1e-5f && steps < 100)
    {
        game.Update(0.05f, 0.05f);
        ++steps;
    }
    EXPECT_EQ(steps, 10);
}

// The loss flow runs once per game, after a win too; it shows the loss menu over the start menus.
TEST_F(GameClientFrameTest, TheEndFlowsRunOncePerGame)
{
    game.m_gameRunning = true;
    game.m_state.won = true;
    game.Update(0.05f, 0.05f);
    game.Update(0.05f, 0.05f);
    EXPECT_TRUE(game.m_endFlowRun);
    EXPECT_TRUE(shown.empty()) << "the win menu waits for the server unless forced";
    game.m_state.lost = true;
    game.Update(0.05f, 0.05f);
    game.Update(0.05f, 0.05f);
    EXPECT_EQ(shown, std::vector<std::string>{"LoseGame"});
    EXPECT_TRUE(game.m_lossShown);
    game.Reset();
    EXPECT_FALSE(game.m_lossFlowRun);
}

struct TestedUnlock : UnlockClient
{
    TestedUnlock(std::vector<int>& log, int index) : log(log), index(index) {}
    bool IsAchieved() const override
    {
        log.push_back(index);
        return false;
    }
    void Unlock() override {}
    std::vector<int>& log;
    int index;
};

// Fourteen unlocks are tested 0-5, 6-11, 12-13, then from 0 again; a forced test takes all and starts over.
TEST_F(GameClientFrameTest, UnlocksAreTestedSixAFrame)
{
    std::vector<int> tested;
    for (int i = 0; i < 14; ++i)
        game.m_unlocks.push_back(std::make_unique<TestedUnlock>(tested, i));
    const std::vector<std::vector<int>> expected = {
        {0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}, {12, 13}, {0, 1, 2, 3, 4, 5}};
    for (const std::vector<int>& batch : expected)
    {
        tested.clear();
        game.Update(0.05f, 0.05f);
        EXPECT_EQ(tested, batch);
    }
    EXPECT_EQ(game.CheckUnlocks(true), 13);
    EXPECT_EQ(game.m_unlockPosition, 0);
    game.m_unlocks.clear();
}

const char* const kUnlockDatabase = R"(
UnlockFirstSteps
{
	Type Unlock
	UnlockName FirstSteps
	UseUser 1
}
UnlockVeteran
{
	Type Unlock
	UnlockName Veteran
	UseUser 1
	RequiresUnlock FirstSteps
}
UnlockScore
{
	Type Unlock
	UnlockName HighScore
	UseUser 1
	TotalScore 100
}
ClassFighter
{
	Type Class
	PlayerClass 1
}
ClassSecret
{
	Type Class
	PlayerClass 1
	Unlocks 1
}
ClassMonster
{
	Type Class
}
)";

// The unlock records follow the database; a user unlock needs its required ones first, and a criterion
// the records do not judge keeps its unlock locked. Only player classes are picked, a locked one never.
TEST(GameClientUnlocksTest, RecordsAndClassesFollowTheDatabase)
{
    gamedatatest::ScopedDatabase database({{"unlocks.gdb", kUnlockDatabase, -1}});
    UserVarSystem vars;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    g_gameData = new GameData();
    g_gameData->LoadCharacterClasses();
    GameClient game;
    g_gameClient = &game;
    game.CreateUnlocks();
    ASSERT_EQ(game.m_unlocks.size(), 3u);
    game.m_userProfile = new UserProfile;
    for (int i = 0; i < 2; ++i)
        game.CheckUnlocks(true);
    EXPECT_TRUE(game.m_userProfile->IsUnlocked("FirstSteps"));
    EXPECT_TRUE(game.m_userProfile->IsUnlocked("Veteran")) << "its requirement came in the first test";
    EXPECT_FALSE(game.m_userProfile->IsUnlocked("HighScore"));
    std::string text;
    game.GetUnlockText("veteran", false, text);
    EXPECT_NE(text.find("$$AchievementUnlocked$$"), std::string::npos);

    for (int i = 0; i < 20; ++i)
    {
        const CharacterClass* picked = game.PickRandomPlayerClass();
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->GetEntry()->Name(), "ClassFighter");
    }

    // The login name: the profile's, else the player's, else the setting.
    game.m_userProfile->m_name = "Ada";
    EXPECT_EQ(game.GetPlayerNameForLogin(), "Ada");
    delete game.m_userProfile;
    game.m_userProfile = nullptr;
    vars.FindOrCreate("PlayerName", "")->SetString("Guest");
    EXPECT_EQ(game.GetPlayerNameForLogin(), "Guest");
    g_gameClient = nullptr;
    g_userVarSystem = nullptr;
}
} // namespace
