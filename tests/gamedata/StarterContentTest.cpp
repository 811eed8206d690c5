// The game data over the build's own packed starter content.
#include "gamedata/StarterGameData.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace
{
class StarterContentTest : public StarterGameDataTest
{
};

// Names (lower case) that more than one entry of the database has. An entry that overrides or adds
// to its namesake is meant to stand beside it.
std::vector<std::string> DuplicateEntryNames(const Database& database)
{
    std::set<const DatabaseEntry*> joiners;
    for (const DatabaseEntry* entry : database.Entries())
        for (const auto* list : {&entry->OverridingEntries(), &entry->AddingEntries()})
            for (const DatabaseEntry* other : *list)
                if (CompareNoCase(other->Name(), entry->Name()) == 0)
                    joiners.insert(other);
    std::map<std::string, int> counts;
    for (const DatabaseEntry* entry : database.Entries())
        if (!joiners.count(entry))
        {
            std::string name = entry->Name();
            ToLower(name);
            ++counts[name];
        }
    std::vector<std::string> out;
    for (const auto& [name, count] : counts)
        if (count > 1)
            out.push_back(name);
    return out;
}

// The entry's own keys that are not among the keys read (lower case).
std::vector<std::string> UnreadKeys(const DatabaseEntry& entry, const std::set<std::string>& read)
{
    std::vector<std::string> out;
    for (const DatabaseField& field : entry.Fields())
    {
        std::string key = field.key;
        ToLower(key);
        if (!read.count(key) && std::find(out.begin(), out.end(), field.key) == out.end())
            out.push_back(field.key);
    }
    return out;
}
} // namespace

TEST_F(StarterContentTest, NoTwoEntriesShareAName)
{
    EXPECT_EQ(DuplicateEntryNames(*g_database), std::vector<std::string>{});
    EXPECT_EQ(s_log->find("second entry named"), std::string::npos) << *s_log;

    // The check sees a name repeated across files in any case.
    Database planted;
    planted.LoadText(1, "one.gdb", 0, -1, "QuestPlague { }\nQuestBoss { }\n");
    planted.LoadText(2, "two.gdb", 0, -1, "questplague { }\nOld { }\nOld overrides Old { }\n");
    EXPECT_EQ(DuplicateEntryNames(planted), std::vector<std::string>{"questplague"});
}

TEST_F(StarterContentTest, EveryGameSystemKeyIsRead)
{
    // A misspelt key reads as 0 without a word: nothing may be in the entry that no reader asks for.
    const DatabaseEntry* entry = g_gameData->GameSystemEntry;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(UnreadKeys(*entry, *s_gameSystemKeysRead), std::vector<std::string>{});

    DatabaseEntry planted = *entry;
    DatabaseEntry::AddField(&planted, "GridSzie", "1");
    EXPECT_EQ(UnreadKeys(planted, *s_gameSystemKeysRead), std::vector<std::string>{"GridSzie"});
}

TEST_F(StarterContentTest, GameSystemListsNameRealEntries)
{
    const GameData& d = *g_gameData;
    // Fill rule: the empty flask fills to the flask of water.
    const DatabaseEntry* empty = g_database->FindEntry("ItemFlaskEmpty");
    ASSERT_NE(empty, nullptr);
    float removeChance = -1.0f;
    const DatabaseEntry* full = d.FindFillTarget(empty, 1, removeChance);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Name(), "ItemFlaskOfWater");
    EXPECT_EQ(removeChance, 0.0f);

    // Planet chest: a chest entry, no status effect needed, a text that translates.
    std::string chest, effect, text;
    float chance = 0.0f;
    d.GetPlanetChest(0, chest, effect, text, chance);
    const DatabaseEntry* chestEntry = g_database->FindEntry(chest);
    ASSERT_NE(chestEntry, nullptr) << chest;
    EXPECT_EQ(g_database->TypeName(DatabaseEntry::GetTypeId(chestEntry)), "Chest");
    EXPECT_EQ(effect, "");
    EXPECT_GT(chance, 0.0f);
    std::u16string shown;
    const size_t name = text.find("%s");
    ASSERT_NE(name, std::string::npos) << text;
    g_localization->TranslateToWide(text.substr(0, name) + "Mira" + text.substr(name + 2), shown);
    EXPECT_EQ(Narrow(shown), "Mira has found a cache hidden on this planet.");

    // Earthquake hazard of stage 1, and none for a stage without one.
    const std::string hazard = d.PickEarthquakeHazard(1);
    EXPECT_NE(g_database->FindEntry(hazard), nullptr) << hazard;
    EXPECT_EQ(d.PickEarthquakeHazard(2), "");

    // Persistent quests are quests.
    ASSERT_FALSE(d.PersistentQuest.empty());
    for (const std::string& quest : d.PersistentQuest)
    {
        const DatabaseEntry* entry = g_database->FindEntry(quest);
        ASSERT_NE(entry, nullptr) << quest;
        EXPECT_EQ(g_database->TypeName(DatabaseEntry::GetTypeId(entry)), "Quest") << quest;
    }
}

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
