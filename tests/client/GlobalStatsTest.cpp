#include "client/GlobalStats.h"

#include "client/player/CharacterFileTestSupport.h"
#include "client/player/PlayerTestSupport.h"
#include "content/FileSystem.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "platform/SdlFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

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
    stats.SetFunStat(&preview, 0, 5);
    stats.SetFunStat(nullptr, 0, 5);
    g_gameClient->m_backgroundGame = true;
    PlayerClient player;
    player.label = "Hero";
    player.stats.Set(CharacterStat::Level, 4);
    stats.SetOtherStat(&player, StatOtherIndex::Dps, 250);
    EXPECT_TRUE(stats.records.empty());

    g_gameClient->m_backgroundGame = false;
    stats.SetOtherStat(&player, StatOtherIndex::Dps, 250);
    stats.SetFunStat(&player, 31, 2);
    stats.SetFlags(&player, {true, false, true});
    ASSERT_EQ(stats.records.size(), 1u);
    const GlobalStatsRecord& record = *stats.records[0];
    EXPECT_EQ(record.characterName, "Hero");
    EXPECT_EQ(record.stats.Get(CharacterStat::Level), 4) << "a new record starts from the player's figures";
    EXPECT_EQ(record.otherStats.Get(StatOtherIndex::Dps), 250);
    EXPECT_EQ(record.funStats.Get(31), 2);
    EXPECT_EQ(record.flags, (std::vector<bool>{true, false, true}));
    stats.SetFunStat(&player, 400, 1); // outside the array: nothing
    EXPECT_EQ(stats.records.size(), 1u);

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
    damaged.WriteInt(3); // three records promised, none there
    ASSERT_TRUE(g_fileSystem->SafeSave(GlobalStats::kFileName, damaged.Data(), std::size_t(damaged.Size())));
    GlobalStats kept;
    kept.AddName("Kept");
    kept.Load();
    EXPECT_TRUE(kept.records.empty());
    EXPECT_EQ(kept.names, std::vector<std::string>{"Kept"});
}

TEST(GlobalStatsTest, AFileCutInItsSecondRecordIsKeptAsBadAndItsFirstRecordCounts)
{
    PlayerEnvironment env;
    ScratchUserFolder folder;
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
    const std::size_t second = bytes.find(secondName);
    ASSERT_NE(second, std::string::npos);
    const std::string cut = bytes.substr(0, second + secondName.size() + 1 + 1 + 4 + 40);
    ASSERT_TRUE(g_fileSystem->SafeSave(GlobalStats::kFileName, cut.data(), cut.size()));

    GlobalStats loaded;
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
    auto names = [](bool official, bool others, bool unlocks) {
        std::vector<WorldDefinitionRecord> out;
        ListWorldDefinitions(out, official, others, unlocks);
        std::vector<std::string> entries;
        for (const WorldDefinitionRecord& r : out)
            entries.push_back(r.entryName);
        return entries;
    };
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
    g_gameData->LoadCharacterClasses();
    struct Case
    {
        const char* playerClass;
        const char* tree1;
        const char* tree2;
        bool valid;
        const char* lastError;
    };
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
        vars.SetString("LastError", "");
        EXPECT_EQ(VerifyClass(), c.valid) << c.playerClass << " " << c.tree1 << " " << c.tree2;
        EXPECT_EQ(vars.GetString("LastError"), c.lastError) << c.playerClass;
        EXPECT_EQ(vars.GetString("PlayerClass"), c.playerClass) << "the check changes none of what it reads";
    }
    g_userVarSystem = nullptr;
}
} // namespace
