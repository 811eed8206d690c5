// The game data over the build's own packed starter content.
#include "gamedata/StarterGameData.h"
#include "content/Database.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
class StarterContentTest : public StarterGameDataTest
{
};
} // namespace

TEST_F(StarterContentTest, LoadsWithoutMisspeltNamesOrMismatches)
{
    const std::string& log = *s_log;
    // An absent optional key may log its empty name; a name that is there must be known.
    const std::regex unknownName("Unknown [A-Za-z]+ name [^\\n]+");
    EXPECT_FALSE(std::regex_search(log, unknownName)) << log;
    EXPECT_EQ(log.find("don't match"), std::string::npos) << log;
    EXPECT_EQ(log.find("Couldn't find"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unknown monster type"), std::string::npos) << log;
    EXPECT_EQ(log.find(" is 0; "), std::string::npos) << log; // no divisor missing
}

TEST_F(StarterContentTest, EveryListHasEntries)
{
    const GameData& d = *g_gameData;
    EXPECT_EQ(d.Version, "0.924");
    EXPECT_TRUE(d.UsesSaveGames);
    const std::pair<const char*, std::size_t> lists[] = {
        {"skills", d.Skills.size()},
        {"skill trees", d.SkillTrees.size()},
        {"hulls", d.Hulls.size()},
        {"classes", d.CharacterClasses.size()},
        {"attachments", d.Attachments.size()},
        {"NPC chats", d.NpcChats.size()},
        {"planet types", d.PlanetTypes.size()},
        {"quests", d.QuestDefinitions.size()},
        {"personalities", d.Personalities.size()},
        {"activities", d.Activities.size()},
        {"crimes", d.Crimes.size()},
        {"backgrounds", d.Backgrounds.size()},
        {"magic modifiers", d.MagicModifiers.size()},
        {"formations", d.Formations.size()},
        {"monster archetypes", d.MonsterArchetypes.size()},
        {"monster attributes", d.MonsterAttributesByClass.size()},
        {"monster types", d.MonsterTypes.size()},
        {"covenant definitions", d.CovenantDefinitions.size()},
        {"covenant traits", d.CovenantTraits.size()},
    };
    for (const auto& [name, size] : lists)
        EXPECT_GT(size, 0u) << name;
    EXPECT_NE(d.JobActivity, nullptr);
    EXPECT_GT(d.TotalRandomQuestChance, 0.0f);
    EXPECT_GT(d.TotalPersonalitySpawnChance, 0.0f);
}

TEST_F(StarterContentTest, ConstantsAreSetForARealGame)
{
    const GameData& d = *g_gameData;
    for (int level = 0; level < DifficultyConstants::kWorldLevels; ++level)
    {
        EXPECT_GT(d.DifficultyDamageMult[level], 0.0f) << level;
        EXPECT_GT(d.DifficultyHealthMult[level], 0.0f) << level;
        EXPECT_GE(d.DifficultyMonsterLevelEnd[level], d.DifficultyMonsterLevelStart[level]) << level;
    }
    for (int level = 0; level < DifficultyConstants::kCovenantLevels; ++level)
        EXPECT_GT(d.DifficultyTimeMult[level], 0.0f) << level;
    EXPECT_GT(d.TileSize, 0.0f);
    EXPECT_GT(d.GridSize, 0.0f);
    EXPECT_GT(d.GridCellsPerTile, 0);
    EXPECT_GT(d.BlocksPerLevel, 0);
    for (int font = 1; font < FontConstants::kFonts; ++font)
        EXPECT_FALSE(d.GetFontName(font).empty()) << font;
    for (const std::string& code : d.ItemColor)
        EXPECT_NE(code, "^c146");
    float armorShare = 0.0f;
    for (float share : d.BalanceArmorPiecePercent)
        armorShare += share;
    EXPECT_NEAR(armorShare, 1.0f, 1e-4f);
}

TEST_F(StarterContentTest, NamedEntriesAndCaseRules)
{
    const GameData& d = *g_gameData;
    ASSERT_NE(d.FindCharacterClass("ClassPlayer"), nullptr);
    EXPECT_EQ(d.FindCharacterClass("classplayer"), d.FindCharacterClass("ClassPlayer")); // any case
    const CharacterClass* generic = d.FindCharacterClass("ClassMonsterGeneric");
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(d.GetGenericMonsterClassIndex(), generic->ClassIndex);
    EXPECT_NE(g_database->FindEntry("ClanPlayer"), nullptr);
    EXPECT_NE(d.FindCovenantDefinitionByEntry(g_database->FindEntry("ClanPlayer")), nullptr);
    EXPECT_NE(g_database->FindEntry("WorldOpeningScreen"), nullptr);

    const MonsterType* first = d.MonsterTypes.front();
    const std::string name = first->Entry->Name();
    std::string upper = name;
    for (char& c : upper)
        c = char(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(d.FindMonsterType(upper), first); // name hash, any case
    const MonsterArchetype* archetype = d.MonsterArchetypes.front();
    EXPECT_EQ(d.FindMonsterArchetype(archetype->Entry->Name()), archetype);
    std::string lowerArchetype = archetype->Entry->Name();
    for (char& c : lowerArchetype)
        c = char(tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(d.FindMonsterArchetype(lowerArchetype), nullptr); // exact
}

TEST_F(StarterContentTest, VariantGenerationRunsOnce)
{
    ASSERT_NE(g_database->FindEntry("ItemSword-Fine"), nullptr);
    ASSERT_NE(g_database->FindEntry("ItemRingOfKings-Legendary"), nullptr);
    const std::size_t count = g_database->Entries().size();
    g_gameData->CreateItemVariantEntries();
    EXPECT_EQ(g_database->Entries().size(), count);
}
