/*
 * Exercises the store of per-character statistics from its setters, through saving and loading, to
 * the queries that rank, filter and total its records; the world list and the class check are
 * tested against small databases written inline. Round trips load into a separate GlobalStats or a
 * second process, so nothing still in memory can pass for loaded data. Query tests push records
 * straight into the store through AddRecord. The process test works as a pair: the parent saves,
 * starts its own program filtered to the child test, waits for it and compares the answer file.
 */
#include "client/GlobalStats.h"

#include "client/player/CharacterFileTestSupport.h"
#include "client/player/PlayerTestSupport.h"
#include "content/FileSystem.h"
#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "core/MessageBuffer.h"
#include "platform/SdlFileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program; it is read below to hand the child process a copy
// of the environment.
extern char** environ;

namespace
{
using characterfiletest::ScratchUserFolder;
using playertest::PlayerEnvironment;

TEST(GlobalStatsTest, TheSettersActOnlyForTheRealPlayerOfARealGame)
{
    PlayerEnvironment env;
    GlobalStats& stats = env.stats;
    PlayerClient preview(true);
    preview.label = "Preview";
    // Three refusals are gathered before the one check for an empty store: a player built with
    // true, a null player, and an ordinary player while the background game runs.
    stats.SetFunStat(&preview, 0, 5);
    stats.SetFunStat(nullptr, 0, 5);
    g_gameClient->m_backgroundGame = true;
    PlayerClient player;
    player.label = "Hero";
    player.stats.Set(CharacterStat::Level, 4);
    stats.SetOtherStat(&player, StatOtherIndex::Dps, 250);
    EXPECT_TRUE(stats.records.empty());

    // Only the flag changes and the same call is repeated, so the flag alone must have held the
    // record back.
    g_gameClient->m_backgroundGame = false;
    stats.SetOtherStat(&player, StatOtherIndex::Dps, 250);
    stats.SetFunStat(&player, 31, 2);
    stats.SetFlags(&player, {true, false, true});
    // Three different setters for one player share a single record: the first call creates it and
    // the later ones find it again.
    ASSERT_EQ(stats.records.size(), 1u);
    const GlobalStatsRecord& record = *stats.records[0];
    EXPECT_EQ(record.characterName, "Hero");
    EXPECT_EQ(record.stats.Get(CharacterStat::Level), 4) << "a new record starts from the player's figures";
    EXPECT_EQ(record.otherStats.Get(StatOtherIndex::Dps), 250);
    EXPECT_EQ(record.funStats.Get(31), 2);
    EXPECT_EQ(record.flags, (std::vector<bool>{true, false, true}));
    stats.SetFunStat(&player, 400, 1); // outside the array: nothing
    EXPECT_EQ(stats.records.size(), 1u);

    // Adding a name twice stores it once, and the lookup ignores case.
    stats.AddName("FirstBlood");
    stats.AddName("FirstBlood");
    EXPECT_EQ(stats.names.size(), 1u);
    EXPECT_TRUE(stats.HasName("firstblood"));
}

TEST(GlobalStatsTest, SavedStatisticsLoadBackAndDamageLeavesTheStoreAsItWas)
{
    PlayerEnvironment env;
    ScratchUserFolder folder;
    PlayerClient player;
    player.label = "Hero";
    // Set on the player, not through SetFunStat: the 17 found after loading shows that the store
    // takes the player's own statistics into the record.
    player.statistics.Set(0, 17);
    env.stats.SetFlags(&player, {false, true});
    env.stats.SetOtherStat(&player, StatOtherIndex::InventoryWorth, 1234);
    env.stats.AddName("Explorer");
    ASSERT_TRUE(env.stats.Save());

    GlobalStats loaded;
    loaded.Load();
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(loaded.records[0]->characterName, "Hero");
    EXPECT_EQ(loaded.records[0]->funStats.Get(0), 17);
    EXPECT_EQ(loaded.records[0]->otherStats.Get(StatOtherIndex::InventoryWorth), 1234);
    EXPECT_EQ(loaded.records[0]->flags, (std::vector<bool>{false, true}));
    EXPECT_EQ(loaded.names, std::vector<std::string>{"Explorer"});

    MessageBuffer damaged;
    damaged.WriteInt(kSavedFileVersion);
    // The count follows the version in the file, so the load gets past the version and then runs
    // out of data at the first record.
    damaged.WriteInt(3); // three records promised, none there
    ASSERT_TRUE(g_fileSystem->SafeSave(GlobalStats::kFileName, damaged.Data(), std::size_t(damaged.Size())));
    GlobalStats kept;
    // Present before the load, so a load that cleared the store before failing would show.
    kept.AddName("Kept");
    kept.Load();
    EXPECT_TRUE(kept.records.empty());
    EXPECT_EQ(kept.names, std::vector<std::string>{"Kept"});
}

TEST(GlobalStatsTest, AFileCutInItsSecondRecordIsKeptAsBadAndItsFirstRecordCounts)
{
    PlayerEnvironment env;
    ScratchUserFolder folder;
    // Order matters: First becomes record 0 and Second record 1, the number the log is expected to
    // name.
    for (const char* name : {"First", "Second"})
    {
        PlayerClient player;
        player.label = name;
        player.stats.Set(CharacterStat::Level, 7);
        env.stats.SetOtherStat(&player, StatOtherIndex::Dps, 10);
    }
    env.stats.AddName("Explorer");
    ASSERT_TRUE(env.stats.Save());
    MessageBuffer whole;
    ASSERT_TRUE(g_fileSystem->ReadUserFile(GlobalStats::kFileName, whole));
    // Cut in the middle of the second record's stats.
    const std::string secondName = "Second";
    const std::string bytes(reinterpret_cast<const char*>(whole.Data()), std::size_t(whole.Size()));
    // Names lie in the file as plain bytes, so searching for the second one finds where its record
    // begins without knowing the size of the first.
    const std::size_t second = bytes.find(secondName);
    ASSERT_NE(second, std::string::npos);
    // Ends 46 bytes past the second name: the first record is whole and the second has only begun.
    const std::string cut = bytes.substr(0, second + secondName.size() + 1 + 1 + 4 + 40);
    ASSERT_TRUE(g_fileSystem->SafeSave(GlobalStats::kFileName, cut.data(), cut.size()));

    GlobalStats loaded;
    // The capture must be closed by GetCapturedStderr, since gtest allows one at a time; the log
    // text is checked because Load reports the damage there.
    testing::internal::CaptureStderr();
    loaded.Load();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("record 1 is damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("kept as chars/global.sts.bad"), std::string::npos) << log;
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(loaded.records[0]->characterName, "First");
    EXPECT_EQ(loaded.records[0]->stats.Get(CharacterStat::Level), 7);

    // The next save writes the store as read; the damaged bytes stay aside.
    ASSERT_TRUE(loaded.Save());
    MessageBuffer kept;
    ASSERT_TRUE(g_fileSystem->ReadUserFile("chars/global.sts.bad", kept));
    // The set-aside file must equal the cut bytes exactly, and it is compared after the save to
    // show that saving leaves it alone.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.Data()), std::size_t(kept.Size())), cut);
    GlobalStats again;
    again.Load();
    ASSERT_EQ(again.records.size(), 1u);
    EXPECT_EQ(again.records[0]->characterName, "First");
}
} // namespace

namespace
{
TEST(GlobalStatsTest, WorldDefinitionsAreListedByOfficialStateAndLockedOnesLeftOut)
{
    // WorldBase is marked BaseOnly and must never be listed; the other three take their type from
    // it. World and WorldLocked are official, WorldMod is not, and only WorldLocked has an Unlocks
    // entry.
    gamedatatest::ScopedDatabase database({{"worlds.gdb", R"(
WorldBase
{
	Type Adventure
	BaseOnly 1
}
World
{
	Base WorldBase
	Name "New World"
	OfficialAdventure 1
}
WorldMod
{
	Base WorldBase
	Name "A Mod"
}
WorldLocked
{
	Base WorldBase
	Name "Later"
	OfficialAdventure 1
	Unlocks SomeTrophy
}
)", -1}});
    // Reduces a listing to its entry names, so order and membership are compared together.
    auto names = [](bool official, bool others, bool unlocks) {
        std::vector<WorldDefinitionRecord> out;
        ListWorldDefinitions(out, official, others, unlocks);
        std::vector<std::string> entries;
        for (const WorldDefinitionRecord& r : out)
            entries.push_back(r.entryName);
        return entries;
    };
    // With the last argument false WorldLocked is listed; with true, in the next check, it drops
    // out although it is official.
    EXPECT_EQ(names(true, true, false), (std::vector<std::string>{"World", "WorldMod", "WorldLocked"}));
    EXPECT_EQ(names(true, false, true), std::vector<std::string>{"World"});
    EXPECT_EQ(names(false, true, false), std::vector<std::string>{"WorldMod"});
    std::vector<WorldDefinitionRecord> out;
    ListWorldDefinitions(out, true, false, false);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].displayName, "New World");
}
} // namespace

namespace
{
TEST(GlobalStatsTest, VerifyClassNeedsAKnownClassAndSkillTreesForEachChosenTree)
{
    gamedatatest::ScopedDatabase database({{"classes.gdb", R"(
ClassBase
{
	Type Class
	BaseOnly 1
}
ClassWarrior
{
	Base ClassBase
}
ClassHybrid
{
	Base ClassBase
	PlayerChosenSkillTrees 2
}
TreeBase
{
	Type SkillTree
}
TreeFire
{
	Base TreeBase
}
Apple
{
	Type Item
}
)", -1}});
    UserVarSystem vars;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    g_gameData = new GameData();
    // The classes are read from the inline database, which must therefore be in place before this
    // call.
    g_gameData->LoadCharacterClasses();
    struct Case
    {
        const char* playerClass;
        const char* tree1;
        const char* tree2;
        bool valid;
        const char* lastError;
    };
    // Class names match whatever their case. Apple exists but is an Item, so it fails both as a
    // class and as a tree. ClassHybrid asks for two trees, so one empty or wrong slot is enough to
    // fail, even when the other holds a valid tree.
    const Case cases[] = {
        {"ClassWarrior", "", "", true, ""},
        {"classwarrior", "", "", true, ""},
        {"", "", "", false, "$$ErrorInvalidClass$$"},
        {"ClassNone", "", "", false, "$$ErrorInvalidClass$$"},
        {"Apple", "", "", false, "$$ErrorInvalidClass$$"},
        // The tree's type may come from its base; every chosen tree must be one.
        {"ClassHybrid", "TreeFire", "TreeBase", true, ""},
        {"ClassHybrid", "TreeFire", "", false, "$$ErrorInvalidHybrid$$"},
        {"ClassHybrid", "Apple", "TreeFire", false, "$$ErrorInvalidHybrid$$"},
    };
    for (const Case& c : cases)
    {
        vars.SetString("PlayerClass", c.playerClass);
        vars.SetString("HybridTree1", c.tree1);
        vars.SetString("HybridTree2", c.tree2);
        // Cleared for each case, or the error of an earlier case could satisfy a later one.
        vars.SetString("LastError", "");
        EXPECT_EQ(VerifyClass(), c.valid) << c.playerClass << " " << c.tree1 << " " << c.tree2;
        EXPECT_EQ(vars.GetString("LastError"), c.lastError) << c.playerClass;
        EXPECT_EQ(vars.GetString("PlayerClass"), c.playerClass) << "the check changes none of what it reads";
    }
    // The variables are local to the test, so the global pointer must not outlive them.
    g_userVarSystem = nullptr;
}
} // namespace

namespace
{
// A record of the store with the figures a case needs.
GlobalStatsRecord& AddRecord(GlobalStats& stats, const std::string& name, int level, int xp)
{
    // Fills the store directly, past the setters and their checks on the player and the game.
    auto record = std::make_unique<GlobalStatsRecord>();
    record->characterName = name;
    record->stats.Set(CharacterStat::Level, level);
    record->stats.Set(CharacterStat::Xp, xp);
    // No class, so a record counts for a class filter only when a case sets an index itself.
    record->stats.Set(CharacterStat::Class, -1);
    stats.records.push_back(std::move(record));
    // The record lives on the heap and the vector holds just its pointer, so this reference stays
    // valid while more records are added, until the record itself is removed.
    return *stats.records.back();
}

TEST(GlobalStatsTest, TheBestRecordRanksByItsStatisticAndTiesKeepTheEarlierOne)
{
    PlayerEnvironment env;
    GlobalStats& stats = env.stats;
    std::string holder;
    // An empty store still fills the holder, with a dash, and answers 0.
    EXPECT_EQ(stats.FindBest(StatType::GlobalNormal, CharacterStat::Level, nullptr, {}, holder), 0);
    EXPECT_EQ(holder, "-");

    AddRecord(stats, "First", 30, 1000);
    GlobalStatsRecord& second = AddRecord(stats, "Second", 30, 1200);
    EXPECT_EQ(stats.FindBest(StatType::GlobalNormal, CharacterStat::Level, nullptr, {}, holder), 30);
    EXPECT_EQ(holder, "Second") << "an equal level ranks by experience";
    second.stats.Set(CharacterStat::Xp, 1000);
    stats.FindBest(StatType::GlobalNormal, CharacterStat::Level, nullptr, {}, holder);
    EXPECT_EQ(holder, "First") << "a tie keeps the earlier record";

    // Days played rank before the milliseconds of the day.
    stats.records[0]->funStats.Set(CharacterFunStat::TimePlayedDays, 1);
    stats.records[0]->funStats.Set(CharacterFunStat::TimePlayedMilliSeconds, 86000000);
    second.funStats.Set(CharacterFunStat::TimePlayedDays, 2);
    // The value returned is the statistic asked for, here Second's 0 milliseconds. Ranking by that
    // alone would have picked First with 86000000, but 2 days go before 1.
    EXPECT_EQ(stats.FindBest(StatType::GlobalFun, CharacterFunStat::TimePlayedMilliSeconds, nullptr, {}, holder), 0);
    EXPECT_EQ(holder, "Second");

    // A flag beyond a record's flags keeps it out, in both queries.
    stats.records[0]->flags = {true, true};
    second.flags = {true};
    stats.FindBest(StatType::GlobalNormal, CharacterStat::Level, nullptr, {0, 1}, holder);
    EXPECT_EQ(holder, "First");
    // At equal levels First would have won the tie anyway. At 40 Second would lead, so only its
    // missing flag 1 can keep First in place.
    second.stats.Set(CharacterStat::Level, 40);
    stats.FindBest(StatType::GlobalNormal, CharacterStat::Level, nullptr, {0, 1}, holder);
    EXPECT_EQ(holder, "First") << "the better record lacks a flag";
    // First holds flag 1, which is enough for a match. Index 2 lies past the flags of both
    // records, and a negative index matches nothing.
    EXPECT_TRUE(stats.AnyRecordMatches({1}, nullptr));
    EXPECT_FALSE(stats.AnyRecordMatches({2}, nullptr));
    EXPECT_FALSE(stats.AnyRecordMatches({-1}, nullptr));
}

TEST(GlobalStatsTest, TheClassFilterTakesTheClassAndTheClassesBasedOnIt)
{
    PlayerEnvironment env;
    GlobalStats& stats = env.stats;
    const CharacterClass* player = g_gameData->FindCharacterClass("ClassPlayer");
    const CharacterClass* warrior = g_gameData->FindCharacterClass("ClassWarrior");
    ASSERT_TRUE(player && warrior);
    AddRecord(stats, "Nobody", 50, 0); // no class: never of one
    AddRecord(stats, "Plain", 3, 0).stats.Set(CharacterStat::Class, player->ClassIndex);
    AddRecord(stats, "Fighter", 9, 0).stats.Set(CharacterStat::Class, warrior->ClassIndex);
    std::string holder;
    // Filtering by ClassPlayer admits Plain at 3 and Fighter at 9, whose class is based on it, but
    // not Nobody at 50.
    EXPECT_EQ(stats.FindBest(StatType::GlobalNormal, CharacterStat::Level, player->GetEntry(), {}, holder), 9);
    // The holder text adds the class name in brackets; Nobody, with class -1, appears bare below.
    EXPECT_EQ(holder, "Fighter (Warrior)");
    EXPECT_EQ(stats.FindBest(StatType::GlobalNormal, CharacterStat::Level, warrior->GetEntry(), {}, holder), 9);
    EXPECT_TRUE(stats.AnyRecordMatches({}, warrior->GetEntry()));
    // Removes Fighter. Plain remains, but its class is the base of ClassWarrior, and the filter
    // does not reach from a class up to its base.
    stats.records.pop_back();
    EXPECT_FALSE(stats.AnyRecordMatches({}, warrior->GetEntry()));
    EXPECT_EQ(stats.FindBest(StatType::GlobalNormal, CharacterStat::Level, nullptr, {}, holder), 50);
    EXPECT_EQ(holder, "Nobody");
}

TEST(GlobalStatsTest, TotalsAddUpInSixtyFourBitsAndStopAtTheIntRange)
{
    PlayerEnvironment env;
    EXPECT_EQ(env.stats.GetTotal(CharacterFunStat::GoldFound, StatType::GlobalFun), 0);
    for (int i = 0; i < 3; ++i)
        AddRecord(env.stats, "R", 1, 1000000000).funStats.Set(CharacterFunStat::GoldFound, 1000000000);
    // Three times 1000000000 is 3000000000, past the largest int, so the total stops at 2147483647
    // where a 32-bit sum would have overflowed.
    EXPECT_EQ(env.stats.GetTotal(CharacterFunStat::GoldFound, StatType::GlobalFun), 2147483647);
    EXPECT_EQ(env.stats.GetTotal(CharacterStat::Level, StatType::TotalNormal), 3);
    EXPECT_EQ(env.stats.GetTotal(StatOtherIndex::Dps, StatType::GlobalOther), 0);
}

TEST(GlobalStatsTest, TheRankingListsTheBestFirstAndTotalsAddUp)
{
    PlayerEnvironment env;
    std::vector<StatRankingRecord> ranking;
    // Starts at a value the call must replace, so the 0 expected for an empty store is known to be
    // written.
    int highest = -1;
    env.stats.BuildRanking(StatType::GlobalNormal, CharacterStat::Level, 0, 0, ranking, highest);
    EXPECT_TRUE(ranking.empty());
    EXPECT_EQ(highest, 0);
    AddRecord(env.stats, "Low", 3, 0);
    AddRecord(env.stats, "High", 9, 10);
    AddRecord(env.stats, "Tied", 9, 10);
    AddRecord(env.stats, "Mid", 5, 0);
    env.stats.BuildRanking(StatType::GlobalNormal, CharacterStat::Level, 0, 0, ranking, highest);
    std::vector<std::string> names;
    for (const StatRankingRecord& r : ranking)
        names.push_back(r.name + " " + std::to_string(r.value));
    // High and Tied agree in level and experience, so they keep the order in which they were
    // added.
    EXPECT_EQ(names, (std::vector<std::string>{"High 9", "Tied 9", "Mid 5", "Low 3"}));
    EXPECT_EQ(highest, 9);
    env.stats.BuildRanking(StatType::TotalNormal, CharacterStat::Level, 0, 0, ranking, highest);
    // For a total type the highest figure is the sum, 3 + 9 + 9 + 5 = 26, not the best single
    // value of 9; the list still begins with the best record.
    EXPECT_EQ(highest, 26);
    EXPECT_EQ(ranking.front().name, "High");
}

// Run by AnotherProcessReadsTheSavedStoreBack: reads the store its parent saved and writes its answers.
TEST(GlobalStatsTest, ReadsTheStoreForItsParent)
{
    // Set only by the parent test, so an ordinary run of the whole suite skips this one.
    const char* root = std::getenv("LIFESTONE_GLOBAL_STATS_ROOT");
    if (!root)
        GTEST_SKIP() << "run by AnotherProcessReadsTheSavedStoreBack";
    PlayerEnvironment env;
    // Points the file system at the parent's scratch folder, so Load reads the file the parent
    // saved.
    FileSystem::Install(new SdlFileSystem(std::string(root) + "/program", std::string(root) + "/data"), "Assets");
    env.stats.Load();
    std::string holder;
    const int level = env.stats.FindBest(StatType::GlobalNormal, CharacterStat::Level, nullptr, {}, holder);
    const int total = env.stats.GetTotal(CharacterStat::Xp, StatType::GlobalNormal);
    // One answer per line, in the order the parent compares. The temporary stream closes at the
    // end of the statement, so the file is complete before the process exits.
    std::ofstream(std::string(root) + "/answer") << holder << "\n" << level << "\n" << total << "\n";
    FileSystem::Install(nullptr, "Assets");
}

TEST(GlobalStatsTest, AnotherProcessReadsTheSavedStoreBack)
{
    PlayerEnvironment env;
    ScratchUserFolder folder;
    // Equal levels make experience decide for Veteran, and the two experience figures add up to
    // 4100000000, which the total must hold at 2147483647.
    AddRecord(env.stats, "Apprentice", 12, 2000000000);
    AddRecord(env.stats, "Veteran", 12, 2100000000);
    ASSERT_TRUE(env.stats.Save());

    // Must outlive the spawn call, because the environment list stores a pointer into this string.
    const std::string variable = "LIFESTONE_GLOBAL_STATS_ROOT=" + folder.root;
    std::vector<char*> environment;
    for (char** e = environ; *e; ++e)
        environment.push_back(*e);
    environment.push_back(const_cast<char*>(variable.c_str()));
    // posix_spawn finds the end of the list by this null pointer, as it does for argv.
    environment.push_back(nullptr);
    char filter[] = "--gtest_filter=GlobalStatsTest.ReadsTheStoreForItsParent";
    // On Linux this link names the running program, so the child is the same test binary whatever
    // its path.
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, environment.data()), 0);
    int status = 0;
    // Waits for the child to end, so the answer file is finished before it is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::stringstream answer;
    answer << std::ifstream(folder.root + "/answer").rdbuf();
    EXPECT_EQ(answer.str(), "Veteran\n12\n2147483647\n");
}

TEST(GlobalStatsTest, AStoreOfANewerVersionIsRefusedAndNeverOverwritten)
{
    PlayerEnvironment env;
    ScratchUserFolder folder;
    MessageBuffer newer;
    // Everything but the version is well formed, with both counts zero, so the version alone
    // causes the refusal.
    newer.WriteInt(kSavedFileVersion + 1);
    newer.WriteInt(0);
    newer.WriteInt(0);
    ASSERT_TRUE(g_fileSystem->SafeSave(GlobalStats::kFileName, newer.Data(), std::size_t(newer.Size())));
    const std::vector<char> before = folder.Bytes(GlobalStats::kFileName);
    testing::internal::CaptureStderr();
    env.stats.Load();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("chars/global.sts"), std::string::npos) << log;
    AddRecord(env.stats, "New", 1, 0);
    // The store remembers the refused load: even with a new record to write, Save fails and the
    // bytes on disk stay the same.
    EXPECT_FALSE(env.stats.Save());
    EXPECT_EQ(folder.Bytes(GlobalStats::kFileName), before);

    // A version that is damaged rather than newer goes aside; the next save writes the store.
    MessageBuffer damaged;
    damaged.WriteInt(-4);
    ASSERT_TRUE(g_fileSystem->SafeSave(GlobalStats::kFileName, damaged.Data(), std::size_t(damaged.Size())));
    // A fresh store is needed, since the one above goes on refusing to save.
    GlobalStats other;
    testing::internal::CaptureStderr();
    other.Load();
    // Ends the capture; the text is dropped because the files tell the outcome here.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(folder.Exists("chars/global.sts.bad"));
    EXPECT_TRUE(other.Save());
}
} // namespace
