/*
 * Tests the unlocks defined in the game database, from the small database text below to the
 * records that decide whether they are achieved. A fixture loads the definitions, installs the
 * globals and creates the unlocks; the tests then add won adventures to the user's profile, or a
 * character to the global statistics, and ask single unlocks or run CheckUnlocks over the whole
 * set. Unlocks with UseUser are measured against the profile, the others here against the global
 * records. The last test goes through RecordWin itself and so also needs a world, a client and a
 * player.
 */
#include "client/frontend/DatabaseUnlock.h"

#include "client/GameClient.h"
#include "client/GlobalStats.h"
#include "client/Client.h"
#include "client/UserProfile.h"
#include "client/player/CharacterFileTestSupport.h"
#include "client/player/PlayerClient.h"
#include "core/EnumNames.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameDataTestSupport.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{
// Some entries differ in one point on purpose. AdventurePlain has no Silver or Gold minimum.
// HighMark and LowMark differ in StatUseMax, which picks the largest maximum over the smallest
// minimum. ClassBFemale is no player class itself but has ClassB as its base. UnlockBroken has the
// unknown comparison "=>" with a value of 0, which a level of 12 would pass if it were read as
// ">=".
const char* const kUnlocks = R"(
GameSystem
{
	Version 0.924
	BronzeTrophyPoints 10
	SilverTrophyPoints 50
	GoldTrophyPoints 200
}
AdventureTrail
{
	Type Adventure
	OfficialAdventure 1
	BronzeTrophyMinScore 100
	SilverTrophyMinScore 200
	GoldTrophyMinScore 300
}
AdventurePlain
{
	Type Adventure
	OfficialAdventure 1
	BronzeTrophyMinScore 100
}
UnlockSilver
{
	Type Unlock
	UnlockName Silverware
	UseUser 1
	AtLeastSilverTrophies 1
}
UnlockGold
{
	Type Unlock
	UnlockName Goldsmith
	UseUser 1
	AllGoldTrophies 1
}
UnlockLevel
{
	Type Unlock
	UnlockName Seasoned
	StatName Level
	StatNormal 1
	StatCompareFunction >=
	StatValue 10
	UnlockDesc SeasonedDesc
}
UnlockDiscovery
{
	Type Unlock
	UnlockName CaveFound
	Discovery 1
	RequiresUnlock Seasoned
}
UnlockBestScore
{
	Type Unlock
	UnlockName HighMark
	UseUser 1
	StatName Score
	StatNormal 1
	StatUseMax 1
	StatCompareFunction >=
	StatValue 500
}
UnlockLowScore
{
	Type Unlock
	UnlockName LowMark
	UseUser 1
	StatName Score
	StatNormal 1
	StatCompareFunction >=
	StatValue 500
}
ClassA
{
	Type Class
	OfficialClass 1
	PlayerClass 1
}
ClassB
{
	Type Class
	OfficialClass 1
	PlayerClass 1
}
ClassBFemale
{
	Type Class
	Base ClassB
	PlayerClass 0
}
ClassSpecial
{
	Type Class
	OfficialClass 1
	PlayerClass 1
	SpecialClass 1
}
UnlockOneAdventureAllClasses
{
	Type Unlock
	UnlockName Ensemble
	UseUser 1
	WonAdventureWithAllChars 1
}
UnlockAllClasses
{
	Type Unlock
	UnlockName Everyone
	UseUser 1
	WonWithAllChars 1
}
UnlockBroken
{
	Type Unlock
	UnlockName Never
	StatName Level
	StatNormal 1
	StatCompareFunction =>
	StatValue 0
}
)";

struct UnlockWorld
{
    // The database is the first member, so its text is in place before LoadGameSystem reads it.
    // The globals come before CreateUnlocks, which builds the list that Find searches.
    UnlockWorld() : database({gamedatatest::Text(kUnlocks)})
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_gameData = new GameData();
        g_gameData->LoadGameSystem();
        g_globalStats = &stats;
        g_gameClient = &game;
        game.CreateUnlocks();
    }
    // The profile is made with new in Profile() and freed here. The globals are cleared because
    // they point at members that are about to go.
    ~UnlockWorld()
    {
        delete game.m_userProfile;
        game.m_userProfile = nullptr;
        g_gameClient = nullptr;
        g_globalStats = nullptr;
        g_userVarSystem = nullptr;
    }
    // An unknown name marks the test as failed but does not stop it, so the first unlock is
    // returned to have something to refer to. The list must not be empty for that.
    DatabaseUnlock& Find(const std::string& name)
    {
        for (auto& unlock : game.m_unlocks)
            if (unlock->GetUnlockName() == name)
                return static_cast<DatabaseUnlock&>(*unlock);
        ADD_FAILURE() << name;
        return static_cast<DatabaseUnlock&>(*game.m_unlocks.front());
    }
    // Makes the profile on first use, so a test that has not called it yet runs with no profile at
    // all.
    UserProfile& Profile()
    {
        if (!game.m_userProfile)
            game.m_userProfile = new UserProfile;
        return *game.m_userProfile;
    }
    // A won adventure whose best score is score (the worst max, for the minima).
    void AddWin(const std::string& adventure, int best, int worst)
    {
        AdventureRecord record;
        record.adventure = database.database.FindEntry(adventure);
        record.characterMax.Set(CharacterStat::Score, best);
        record.characterMin.Set(CharacterStat::Score, worst);
        Profile().m_adventures.push_back(record);
    }

    gamedatatest::ScopedDatabase database;
    UserVarSystem vars;
    GlobalStats stats;
    GameClient game;
};

TEST(DatabaseUnlockTest, TrophiesFollowTheAdventuresMinimumScores)
{
    UnlockWorld w;
    struct Case
    {
        int score;
        const char* trophy; // the one level the score holds, "" for none
    };
    // The scores sit on or just below the limits of 100, 200 and 300: 199 is still Bronze, and 200
    // is already Silver.
    const Case cases[] = {{99, ""}, {199, "Bronze"}, {200, "Silver"}, {300, "Gold"}};
    // Pairs of a level and the next one up. A score is in range from the first minimum up to, but
    // not including, the second; the empty name after Gold stands for no upper limit.
    const char* const levels[][2] = {{"Bronze", "Silver"}, {"Silver", "Gold"}, {"Gold", ""}};
    for (const Case& c : cases)
    {
        // Leaves one adventure per row, so index 0 in the range check is the one just added.
        w.Profile().m_adventures.clear();
        w.AddWin("AdventureTrail", c.score, c.score);
        // Names are joined, so a score that counted for two levels would give "BronzeSilver" and
        // fail the comparison.
        std::string held;
        for (const auto& level : levels)
            if (w.Profile().IsTrophyInRange(0, level[0], level[1]))
                held += level[0];
        EXPECT_EQ(held, c.trophy) << c.score;
        EXPECT_EQ(w.Find("Silverware").IsAchieved(), held != "Bronze") << "below Bronze passes too: " << c.score;
        EXPECT_EQ(w.Find("Goldsmith").IsAchieved(), held == "Gold") << c.score;
    }
    // Without a Silver minimum every score from the Bronze one on is Bronze.
    w.Profile().m_adventures.clear();
    w.AddWin("AdventurePlain", 5000, 5000);
    EXPECT_TRUE(w.Profile().IsTrophyInRange(0, "Bronze", "Silver"));
    EXPECT_FALSE(w.Find("Silverware").IsAchieved());
}

TEST(DatabaseUnlockTest, ClassCriteriaAskForEveryOfficialClassInOneWinOrAcrossWins)
{
    UnlockWorld w;
    EXPECT_EQ(OfficialClassNames(), (std::vector<std::string>{"ClassA", "ClassB"})) << "special classes are left out";
    // Creates an empty profile, so the next check is about having no wins and not about having no
    // profile.
    w.Profile();
    auto achieved = [&] {
        // The first value asks for all classes within one adventure, the second for all classes
        // over the wins together.
        return std::make_pair(w.Find("Ensemble").IsAchieved(), w.Find("Everyone").IsAchieved());
    };
    EXPECT_EQ(achieved(), std::make_pair(false, false)) << "no won adventure";
    w.AddWin("AdventureTrail", 0, 0);
    w.AddWin("AdventurePlain", 0, 0);
    // One class in each adventure covers ClassA and ClassB together, but neither adventure has
    // both.
    w.Profile().m_adventures[0].winningClasses = {"ClassA"};
    w.Profile().m_adventures[1].winningClasses = {"ClassB"};
    EXPECT_EQ(achieved(), std::make_pair(false, true));
    // The second adventure now has ClassB and ClassA, which meets the stricter unlock as well.
    w.Profile().m_adventures[1].winningClasses.push_back("ClassA");
    EXPECT_EQ(achieved(), std::make_pair(true, true));
    // A win records the gendered entry the hero played: it counts for its class.
    w.Profile().m_adventures[0].winningClasses = {"ClassA"};
    // ClassBFemale leads to ClassB through its base, so the two wins again cover both classes
    // between them, as in the first step.
    w.Profile().m_adventures[1].winningClasses = {"ClassBFemale"};
    EXPECT_EQ(achieved(), std::make_pair(false, true));
}

TEST(DatabaseUnlockTest, ProfileStatisticsMeasureTheLargestMaximumOrTheSmallestMinimum)
{
    UnlockWorld w;
    EXPECT_FALSE(w.Find("HighMark").IsAchieved()) << "no profile";
    w.Profile();
    EXPECT_FALSE(w.Find("HighMark").IsAchieved()) << "no won adventure";
    w.AddWin("AdventureTrail", 600, 100);
    w.AddWin("AdventurePlain", 450, 40);
    // Starts with a value so that the check for "" proves that MeasureStat cleared it: a figure
    // from the profile has no character as its holder.
    std::string holder = "x";
    // The larger of the maxima 600 and 450. LowMark takes the smaller of the minima 100 and 40,
    // and 40 is short of the 500 it asks for.
    EXPECT_EQ(w.Find("HighMark").MeasureStat(holder), 600);
    EXPECT_EQ(holder, "");
    EXPECT_EQ(w.Find("LowMark").MeasureStat(holder), 40);
    EXPECT_TRUE(w.Find("HighMark").IsAchieved());
    EXPECT_FALSE(w.Find("LowMark").IsAchieved());
}

TEST(DatabaseUnlockTest, AGlobalUnlockIsAnnouncedOnceAndItsTextShowsGoalAndHolder)
{
    UnlockWorld w;
    auto record = std::make_unique<GlobalStatsRecord>();
    record->characterName = "Hero";
    record->stats.Set(CharacterStat::Class, -1);
    // Level 12 meets the 10 that Seasoned asks for, and Seasoned in turn is what CaveFound
    // requires.
    record->stats.Set(CharacterStat::Level, 12);
    w.stats.records.push_back(std::move(record));

    // Both streams are captured, so the count below does not depend on which of them the log uses.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    w.game.CheckUnlocks(true);
    // The second run finds the same conditions met. The counts of 1 below show that an unlock
    // already recorded is not announced again.
    w.game.CheckUnlocks(true);
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_TRUE(w.stats.HasName("Seasoned"));
    EXPECT_TRUE(w.stats.HasName("CaveFound")) << "its requirement came earlier in the same test";
    EXPECT_FALSE(w.stats.HasName("Never")) << "an unknown comparison is never met";
    EXPECT_EQ(w.Find("Never").StatCompareFunction, CompareFunction::Invalid);
    // Counts occurrences by searching on from one character after the last hit.
    auto count = [&](const std::string& text) {
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("XAchievementUnlocked"), 1) << log;
    EXPECT_EQ(count("XDiscoveryUnlocked"), 1) << log;

    std::string text;
    // The name is found without regard to case: "seasoned" gives the text of Seasoned, made of
    // title, goal and state.
    w.game.GetUnlockText("seasoned", false, text);
    EXPECT_EQ(text, "$$Seasoned$$\n$$SeasonedDesc$$\n$$AchievementUnlocked$$");
}

TEST(DatabaseUnlockTest, ABetterWinAddsTheDifferenceOfTheTrophyPoints)
{
    UnlockWorld w;
    characterfiletest::ScratchUserFolder folder;
    World world;
    // The win is booked under the world's name, so it must be that of a database adventure with
    // trophy minimums.
    world.name = "AdventureTrail";
    g_world = &world;
    Client client;
    g_client = &client;
    PlayerClient player;
    client.m_localPlayer = &player;
    UserProfile& profile = w.Profile();
    const int skillPoints = UserProfile::kSkillPointsStat;
    struct Step
    {
        int score;
        int points; // the user's skill points after the win
    };
    // 250 is Silver (50 points); 300 is Gold (200), of which the Silver ones were had; 120 adds nothing.
    for (const Step& step : {Step{250, 50}, Step{300, 200}, Step{120, 200}})
    {
        // RecordWin takes the score from the local player, so it is set before the call.
        player.stats.Set(CharacterStat::Score, step.score);
        profile.RecordWin();
        EXPECT_EQ(profile.GetStat(skillPoints), step.points) << step.score;
    }
    // Three wins of the same adventure share one record, which keeps the best result: the 200
    // points of the 300 score outlast the later 120.
    EXPECT_EQ(profile.GetAdventureCount(), 1);
    EXPECT_EQ(profile.GetTrophyPoints("AdventureTrail"), 200);
    // The single recorded adventure has reached Gold, so the unlock that asks for Gold everywhere
    // is met and stored in the profile.
    w.game.CheckUnlocks(true);
    EXPECT_TRUE(profile.IsUnlocked("Goldsmith"));
    EXPECT_FALSE(profile.IsUnlocked("HighMark")) << "its best score, 300, is below 500";
    // The player, client and world are locals that are destroyed before w, so the pointers to them
    // are cleared while all of them still exist.
    client.m_localPlayer = nullptr;
    g_client = nullptr;
    g_world = nullptr;
}
} // namespace
