/*
 * Checks how a player's profile is saved, loaded and queried, using a small text database and a
 * scratch user folder in place of real game data. Profiles are either filled in memory and sent
 * through Save, Write, Load or Read, or built byte by byte to give the loader stat counts and
 * damage that a normal save would not produce. The remaining tests query unlocks, trophies and
 * adventure statistics directly. Tests that resolve entry names create the environment first,
 * because those lookups go through the global database.
 */
#include "client/UserProfile.h"

#include "client/player/CharacterFileTestSupport.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace
{
using characterfiletest::ScratchUserFolder;

// AdventureOne has all three trophy minimums and unlocks AdventureTwo, which has only a bronze
// one. Chair exists in the database but is neither an adventure nor anything the new unlocks text
// reports.
const char* const kEntries = R"(
AdventureOne
{
	Type Adventure
	Name "The First"
	OfficialAdventure 1
	BronzeTrophyMinScore 100
	SilverTrophyMinScore 200
	GoldTrophyMinScore 300
	UnlockOnWin AdventureTwo
}
AdventureTwo
{
	Type Adventure
	Name "The Second"
	OfficialAdventure 1
	BronzeTrophyMinScore 100
}
Wolf
{
	Type MonsterArchetype
	ArchetypeName Wolves
}
ClassKnight
{
	Type Class
	Name Knight
	PlayerName Sir
}
UnlockFirstAward
{
	Type Unlock
	UnlockName FirstAward
}
UnlockQuiet
{
	Type Unlock
	UnlockName Quiet
}
Chair
{
	Type Object
}
)";

struct ProfileEnvironment
{
    // Each environment installs a new GameData, so trophy points set by one test do not carry over
    // into the next test that builds an environment.
    ProfileEnvironment() : database({{"profile.gdb", kEntries, -1}}) { g_gameData = new GameData(); }
    // The lookup result is dereferenced unchecked, so the name has to be one of the entries above.
    int Id(const char* name) const { return g_database->FindEntry(name)->Id(); }
    gamedatatest::ScopedDatabase database;
    ScratchUserFolder folder;
};

// A won adventure with a best score.
AdventureRecord Record(const char* adventure, int score)
{
    AdventureRecord record;
    record.adventure = g_database->FindEntry(adventure);
    record.characterMax.Set(UserProfile::kScoreStat, score);
    // The minimum is half the maximum, so a query that reads the wrong set is noticed: a score of
    // 120 gives 120 and 60.
    record.characterMin.Set(UserProfile::kScoreStat, score / 2);
    return record;
}

TEST(UserProfileTest, AProfileComesBackFromItsFileAndEntriesGoneFromTheDatabaseAreDropped)
{
    ProfileEnvironment env;
    UserProfile profile;
    profile.m_name = "Ada";
    profile.m_worldDifficulty = 2;
    profile.AddUnlock("ClassKnight");
    profile.m_stats.Set(UserProfile::kSkillPointsStat, 5);
    // 206 is the last valid index, as a profile holds 207 stats.
    profile.m_stats.Set(206, 9);
    profile.m_adventures.push_back(Record("AdventureOne", 250));
    profile.m_adventures[0].winningClasses = {"ClassKnight"};
    profile.AddKill(env.Id("Wolf"));
    profile.AddKill(env.Id("Wolf"));
    profile.AddDeath(env.Id("Wolf"));
    profile.m_kills.push_back(ArchetypeTally{0x7fff0000, 4}); // no entry has this id: written without a name
    profile.Save();

    UserProfile loaded;
    ASSERT_TRUE(loaded.Load("Ada"));
    EXPECT_EQ(loaded.m_name, "Ada");
    EXPECT_EQ(loaded.m_worldDifficulty, 2);
    EXPECT_EQ(loaded.m_unlocks, (std::vector<std::string>{"ClassKnight", "AdventureTwo"}))
        << "the won adventure's UnlockOnWin is added on load";
    // Only the unlock added during loading counts as new; ClassKnight, which came from the file,
    // does not.
    EXPECT_EQ(loaded.m_newUnlocks, (std::vector<std::string>{"AdventureTwo"}));
    EXPECT_EQ(loaded.GetStat(206), 9);
    EXPECT_EQ(loaded.GetAdventureCount(), 1);
    EXPECT_EQ(loaded.GetAdventureStat(0, true, UserProfile::kScoreStat, true), 250);
    EXPECT_TRUE(loaded.HasClassWonAdventure(0, "classknight"));
    EXPECT_EQ(loaded.GetKillCount("Wolf"), 2);
    EXPECT_EQ(loaded.GetDeathCount("Wolf"), 1);
    EXPECT_EQ(loaded.m_kills.size(), 1u) << "the nameless tally is dropped";

    // A profile whose adventure left the database loses that record, nothing else.
    MessageBuffer bytes;
    // The record is first written under a real entry's name, and one letter is then changed in the
    // bytes. "Xhair" has the same length as "Chair", so every later field stays in place and only
    // the name lookup fails.
    loaded.m_adventures[0].adventure = g_database->FindEntry("Chair");
    loaded.Write(bytes);
    std::vector<char> data(bytes.Data(), bytes.Data() + bytes.Size());
    const std::string chair = "Chair";
    auto at = std::search(data.begin(), data.end(), chair.begin(), chair.end());
    ASSERT_NE(at, data.end());
    *at = 'X';
    env.folder.Write("chars/Ada.usr", data);
    UserProfile moved;
    ASSERT_TRUE(moved.Load("Ada"));
    EXPECT_EQ(moved.GetAdventureCount(), 0);
    EXPECT_EQ(moved.GetKillCount("Wolf"), 2);
}

// A profile file by hand: the stat count as given, then one record and no tallies.
std::vector<char> FileWithStats(int statCount)
{
    MessageBuffer b;
    b.WriteInt(UserProfile::kFileVersion);
    b.WriteString("Bo");
    b.WriteInt(1);
    b.WriteInt(0);
    b.WriteInt(statCount);
    // Stat i holds i + 1, so a value read from the wrong position shows up: stat 199 must be 200.
    for (int i = 0; i < statCount; ++i)
        b.WriteInt(i + 1);
    b.WriteInt(1);
    b.WriteString("AdventureTwo");
    // Four blocks follow the adventure's name, each led by its own count. Index 58 is therefore
    // the last one in a block of 59.
    for (int count : {207, 207, 59, 59})
    {
        b.WriteInt(count);
        for (int i = 0; i < count; ++i)
            b.WriteInt(7);
    }
    b.WriteInt(0);
    b.WriteInt(0);
    b.WriteInt(0);
    return std::vector<char>(b.Data(), b.Data() + b.Size());
}

TEST(UserProfileTest, StoredStatCountsAreFittedAndDamageLeavesTheProfileAsItWas)
{
    ProfileEnvironment env;
    env.folder.Write("chars/Bo.usr", FileWithStats(210));
    UserProfile more;
    ASSERT_TRUE(more.Load("Bo"));
    EXPECT_EQ(more.m_stats.count, 207);
    EXPECT_EQ(more.GetStat(206), 207);
    EXPECT_EQ(more.GetAdventureCount(), 1) << "the fields after the three extra stats are read in place";
    EXPECT_EQ(more.GetAdventureStat(0, false, 58, false), 7);

    // With 200 stored stats, indices 0 to 199 come from the file and the rest, from 200 on, read
    // as zero.
    env.folder.Write("chars/Bo.usr", FileWithStats(200));
    UserProfile fewer;
    ASSERT_TRUE(fewer.Load("Bo"));
    EXPECT_EQ(fewer.GetStat(199), 200);
    EXPECT_EQ(fewer.GetStat(200), 0);
    EXPECT_EQ(fewer.GetAdventureCount(), 1);

    // A count the bytes left cannot hold, and a file cut short: refused, the profile kept.
    std::vector<char> huge = FileWithStats(3);
    const int32_t hugeCount = 1 << 28;
    // The stat count sits at byte 15: 4 for the version, 3 for "Bo" with its extra byte, and 4 for
    // each of the two integers before it. The 2^28 stats it now claims would need 2^30 bytes.
    std::memcpy(huge.data() + 4 + 3 + 4 + 4, &hugeCount, 4);
    std::vector<char> cut = FileWithStats(207);
    // Six bytes remove the last integer and half of the one before it, so reading fails only near
    // the end, after nearly everything else has been parsed. The profile must still be untouched
    // then.
    cut.resize(cut.size() - 6);
    for (const auto& damaged : {huge, cut})
    {
        env.folder.Write("chars/Bo.usr", damaged);
        UserProfile kept;
        kept.m_name = "Kept";
        kept.AddUnlock("Mine");
        EXPECT_FALSE(kept.Load("Bo"));
        EXPECT_EQ(kept.m_name, "Kept");
        EXPECT_EQ(kept.m_unlocks, (std::vector<std::string>{"Mine"}));
    }
    UserProfile missing;
    EXPECT_FALSE(missing.Load("Nobody"));
}

TEST(UserProfileTest, UnlocksAddExactlyAndAreFoundWithoutCase)
{
    UserProfile profile;
    profile.AddUnlock("Adventure1");
    profile.AddUnlock("ClassMage");
    profile.AddUnlock("adventure3");
    profile.AddUnlock("CLASSMAGE");
    profile.AddUnlock("ClassMage");
    EXPECT_EQ(profile.m_unlocks.size(), 4u) << "a name in another case is added again";
    EXPECT_TRUE(profile.IsUnlocked("classmage"));
    // The prefix ignores case and the latest match in order of adding wins, so adventure3 is
    // returned rather than Adventure1.
    EXPECT_EQ(profile.FindLastUnlockWithPrefix("Adventure"), "adventure3");
    EXPECT_TRUE(profile.IsNewUnlock("ADVENTURE1"));
    EXPECT_TRUE(profile.HasNewUnlockContaining("Mage"));
    // Unlike the lookups above, this search respects case.
    EXPECT_FALSE(profile.HasNewUnlockContaining("mage"));
    profile.RemoveUnlock("ClassMage");
    // The index lookup is exact: CLASSMAGE is still held, yet it does not answer for ClassMage.
    EXPECT_EQ(profile.FindUnlockIndex("ClassMage"), -1);
    EXPECT_TRUE(profile.IsNewUnlock("ClassMage")) << "new unlocks stay";

    UserProfile other;
    other.AddUnlock("Adv");
    other.AddUnlock("ClassMage");
    // "Adv" is shorter than the prefix and must not match it.
    EXPECT_EQ(other.FindLastUnlockWithPrefix("Adventure"), "");

    // A flood of names stops at the cap, and what is held is still found.
    UserProfile full;
    testing::internal::CaptureStderr();
    for (int i = 0; i < UserProfile::kMaxUnlocks + 50; ++i)
        full.AddUnlock("Unlock" + std::to_string(i));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(int(full.m_unlocks.size()), UserProfile::kMaxUnlocks);
    // The cap is 4096, so names 0 to 4095 fit and the 50 after them are refused with a single
    // warning line.
    EXPECT_TRUE(full.IsUnlocked("UNLOCK4095"));
    EXPECT_FALSE(full.IsUnlocked("Unlock4096"));
    EXPECT_EQ(full.FindUnlockIndex("Unlock17"), 17);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "warned once: " << log;
    // A saved profile's names are found again after a read.
    MessageBuffer buffer;
    other.Write(buffer);
    buffer.position = 0;
    UserProfile read;
    ASSERT_TRUE(read.Read(buffer, "chars/test.usr"));
    EXPECT_TRUE(read.IsUnlocked("classmage"));
    EXPECT_EQ(read.FindUnlockIndex("Adv"), 0);
    // Adding a name that came from the buffer must be recognised as a duplicate, so the size stays
    // 2.
    read.AddUnlock("Adv");
    EXPECT_EQ(read.m_unlocks.size(), 2u);
}

TEST(UserProfileTest, TrophiesFollowTheBestScoreAndTheRecordQueriesAnswerWithoutRecords)
{
    ProfileEnvironment env;
    g_gameData->BronzeTrophyPoints = 1;
    g_gameData->SilverTrophyPoints = 3;
    g_gameData->GoldTrophyPoints = 6;
    struct Case
    {
        int score;
        const char* trophy;
        int points;
    };
    // The scores lie on both sides of each minimum. A minimum is inclusive, so 199 is still bronze
    // and 200 is silver.
    for (const Case& c : {Case{99, "", 0}, Case{100, "Bronze", 1}, Case{199, "Bronze", 1}, Case{200, "Silver", 3},
                          Case{299, "Silver", 3}, Case{300, "Gold", 6}})
    {
        UserProfile profile;
        profile.m_adventures.push_back(Record("AdventureOne", c.score));
        // The range runs from the first trophy's minimum up to, but not including, the second's;
        // an empty second name leaves it open. A score of 299 fails 100 to 200 and passes 200 to
        // 300.
        const std::string trophy = profile.IsTrophyInRange(0, "Bronze", "Silver")  ? "Bronze"
                                   : profile.IsTrophyInRange(0, "Silver", "Gold") ? "Silver"
                                   : profile.IsTrophyInRange(0, "Gold", "")       ? "Gold"
                                                                                  : "";
        EXPECT_EQ(trophy, c.trophy) << c.score;
        EXPECT_EQ(profile.GetTrophyPoints("AdventureOne"), c.points) << c.score;
    }
    UserProfile silverless;
    silverless.m_adventures.push_back(Record("AdventureTwo", 5000));
    EXPECT_TRUE(silverless.IsTrophyInRangeByName("AdventureTwo", "Bronze", "Silver"))
        << "without a silver minimum every score from bronze up is bronze";
    // Only index 0 exists, and an index past the records answers false.
    EXPECT_FALSE(silverless.IsTrophyInRange(1, "Bronze", ""));

    UserProfile none;
    // Without records the best is -1 while the sum is 0, so a caller can tell "no record" from a
    // best score of zero.
    EXPECT_EQ(none.BestAdventureStat(UserProfile::kScoreStat, true, true), -1);
    EXPECT_EQ(none.SumAdventureStat(UserProfile::kScoreStat, true, true), 0);
    none.m_adventures.push_back(Record("AdventureOne", 300));
    none.m_adventures.push_back(Record("AdventureTwo", 120));
    EXPECT_EQ(none.BestAdventureStat(UserProfile::kScoreStat, true, true), 300);
    // For minimums the best is the lowest: the records hold 150 and 60.
    EXPECT_EQ(none.BestAdventureStat(UserProfile::kScoreStat, false, true), 60);
    EXPECT_EQ(none.SumAdventureStat(UserProfile::kScoreStat, true, true), 420);
    EXPECT_EQ(none.FindAdventureIndexByName("AdventureTwo"), 1);
    EXPECT_EQ(none.GetAdventureStat(2, true, UserProfile::kScoreStat, true), 0);
}

TEST(UserProfileTest, TheNewUnlocksTextHasALinePerKnownKind)
{
    ProfileEnvironment env;
    UserProfile profile;
    EXPECT_EQ(profile.GetNewUnlocksText(), "$$NoNewUnlocks$$\n");
    // The order matters, since the text lists its lines in the order the unlocks were added.
    for (const char* name : {"Wolf", "AdventureOne", "FirstAward", "Quiet", "ClassKnight", "Chair", "Nothing"})
        profile.AddUnlock(name);
    const std::string text = profile.GetNewUnlocksText();
    std::string expected;
    for (const auto& [key, format, argument] :
         {std::tuple{"BeastiaryEntryUnlock", "%s", "Wolves"}, std::tuple{"NextAdventureUnlock", "%s", "The First"},
          std::tuple{"AwardUnlock", "%s", "FirstAward"}})
    {
        std::string line;
        MakeTextKey(line, key, format, argument);
        expected += line + "\n";
    }
    expected += "\n"; // an unlock without "award" gives an empty line
    std::string knight;
    // A class line takes two arguments, PlayerName before Name, so it is built apart from the
    // one-argument lines above.
    MakeTextKey(knight, "ClassUnlock", "%s %s", "Sir", "Knight");
    expected += knight + "\n";
    EXPECT_EQ(text, expected) << "the object and the unknown name add nothing";
}
} // namespace
