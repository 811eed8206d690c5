/*
 * Builds small databases from inline text and fixture files, has GameData read them, and checks
 * the resulting settings, lists, lookups and created item entries. The database must be in place
 * before GameData::Create runs, because that call fills the singleton g_gameData from it. Create
 * keeps an existing singleton, so a test that calls it has to start without one. Messages are
 * checked by capturing stderr around the call that logs them. The version tests use a local
 * GameData instead and run only the version check.
 */
#include "gamedata/GameData.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/PlatformSystem.h"
#include "gamedata/Activity.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/Hull.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterAttributes.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using namespace gamedatatest;

namespace
{
// A "GameSystem" entry with the given keys (and a usable grid, unless bare).
std::string SystemText(const std::string& keys, bool bare = false)
{
    // The grid text begins with a line break because the keys are passed without one at their end.
    // With bare set, the sizes are absent and the derived geometry has nothing to divide by.
    const char* grid = bare ? ""
                            : "\nTileSize 4\nGridSize 1\nLevelTileWidth 8\nLevelTileHeight 8\n"
                              "BlockTileWidth 4\nBlockTileHeight 4";
    return "GameSystem\n{\n" + keys + grid + "\n}\n";
}

} // namespace

TEST(GameEnumsTest, TablesFilledByGameData)
{
    // The enumeration names don't come from this text; the entry only gives Create a version and a
    // usable grid.
    ScopedDatabase db({Text(SystemText("Version 0.924"))});
    GameData::Create();
    EXPECT_EQ(CompareFunctionFromName("<="), 4);
    EXPECT_EQ(QuestTypeFromName("Plague"), 38);
    EXPECT_EQ(QuestTypeFromName("newnpc"), 39);
    // "War" is both a quest type and a treaty. Each lookup searches its own table, so the same
    // word gives 30 here and 3 below.
    EXPECT_EQ(QuestTypeFromName("War"), 30);
    EXPECT_EQ(CovenantTreatyFromName("War"), 3);
    EXPECT_EQ(QuestTypeName(QuestType::ActivateAllGates), "ActivateAllGates");
    // The count is one past the last valid value, so this checks that an index outside the table
    // gives an empty name.
    EXPECT_EQ(QuestTypeName(kQuestTypeCount), "");
    EXPECT_EQ(CovenantMultiplierName(33), "Insults");
    EXPECT_EQ(FontTypeName(FontType::VeryLargeDefault4), "VeryLargeDefault4");

    testing::internal::CaptureStderr();
    // The fallback differs by table: an unknown comparison gives Invalid, an unknown world shape
    // gives 0. Both are logged, and the log is the only sign that the 0 was a fallback.
    EXPECT_EQ(CompareFunctionFromName("=="), CompareFunction::Invalid);
    EXPECT_EQ(WorldShapeFromName("Donut"), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Unknown CompareFunction name =="), std::string::npos) << log;
    EXPECT_NE(log.find("Unknown WorldShape name Donut"), std::string::npos) << log;
}

TEST(GameDataVersionTest, CheckFollowsTheTextAndTheExpansions)
{
    struct Case
    {
        const char* keys;
        bool passes;
    };
    // The database's own version has to match as text, but the expansions' minimum versions are
    // compared as numbers. They are walked from 1 upwards and each must be no higher than 0.924:
    // in the fourth row 0.5 passes and 1.0 then fails. Leading blanks and an exponent are
    // accepted, so 9.24e-1 equals 0.924.
    const Case cases[] = {
        {"Version 0.924", true},
        {"Version 0.924\nExpansionMinVersion1 0.924", true},
        {"Version 0.924\nExpansionMinVersion1 0.925", false},
        {"Version 0.924\nExpansionMinVersion1 0.5\nExpansionMinVersion2 1.0", false},
        {"Version 0.924\nExpansionMinVersion2 9", true},    // the walk stops at the missing first key
        {"Version 0.924\nExpansionMinVersion1 soon", true}, // no number reads as 0
        {"Version 0.924\nExpansionMinVersion1 \"  9.24e-1\"", true},
        {"Version 0.924\nExpansionMinVersion1 inf", true}, // a word, not a number
        {"Version 0.9240", false},                         // the same number written differently
        {"Version 0.923", false},
        {"GameName NoVersion", false},
    };
    for (const Case& c : cases)
    {
        // The database is created inside the loop, so each row's entries are gone before the next
        // row is read.
        ScopedDatabase db({Text(SystemText(c.keys))});
        GameData data;
        EXPECT_EQ(data.CheckDatabaseVersion(), c.passes) << c.keys;
    }

    ScopedDatabase db({Text(SystemText("Version 0.924A"))});
    GameData data;
    // A trailing letter makes the text differ, so the check fails, yet the field still holds what
    // was read.
    EXPECT_FALSE(data.CheckDatabaseVersion());
    EXPECT_EQ(data.Version, "0.924A"); // kept for the log
    // This database takes over from the one above, and the same GameData object is asked again.
    // The check therefore reads the current database on each call, and a Version key outside
    // "GameSystem" doesn't count.
    ScopedDatabase none({Text("Other\n{\n  Version 0.924\n}\n")});
    EXPECT_FALSE(data.CheckDatabaseVersion());
}

TEST(GameDataTest, SecondCreateKeepsTheFirstSingleton)
{
    ScopedDatabase db({Text(SystemText("Version 0.924")), Text("S\n{\n  Type Skill\n}\n")});
    GameData::Create();
    GameData* first = g_gameData;
    // One skill must be loaded first, or the unchanged size below would prove nothing.
    ASSERT_EQ(first->Skills.size(), 1u);
    GameData::Create();
    EXPECT_EQ(g_gameData, first);
    EXPECT_EQ(first->Skills.size(), 1u); // no loader ran again
}

TEST(GameDataTest, OnlyAVersionGivesZerosButStillBuildsTheLists)
{
    ScopedDatabase db({Text(SystemText("Version 0.924", true)), Fixture("definitions.gdb")});
    // The capture has to surround Create, because the messages about missing sizes are written
    // while it derives the geometry.
    testing::internal::CaptureStderr();
    GameData::Create();
    const std::string log = testing::internal::GetCapturedStderr();
    const GameData& data = *g_gameData;

    // The level limit is an exception to the zeros: it is 100 although the system entry doesn't
    // set it.
    EXPECT_EQ(data.LevelLimit, 100);
    EXPECT_FALSE(data.UsesSaveGames);
    EXPECT_EQ(data.DifficultyDamageMult, (std::array<float, 8>{})); // 0, not 1: the data must set them
    // A colour that isn't given becomes type 146, the same result as for an unknown colour name.
    EXPECT_EQ(data.ItemColor[0], "^c146");
    EXPECT_EQ(data.FontNames[1], "");
    EXPECT_EQ(data.GameName, "");
    EXPECT_FALSE(data.TradeRoutes[1].Valid);
    // No grid or block size: the divisions give 0 and say so.
    EXPECT_FLOAT_EQ(data.InverseGridSize, 0.0f);
    EXPECT_EQ(data.GridCellsPerTile, 0);
    EXPECT_EQ(data.BlocksPerLevelX, 0);
    EXPECT_NE(log.find("\"GridSize\" is 0"), std::string::npos) << log;
    EXPECT_NE(log.find("\"BlockTileWidth\" is 0"), std::string::npos) << log;

    // The lists come from the entries of the fixture, so a system entry without sizes doesn't stop
    // them from being filled.
    EXPECT_EQ(data.PlanetTypes.size(), 1u);
    EXPECT_EQ(data.QuestDefinitions.size(), 2u);
    EXPECT_EQ(data.Personalities.size(), 2u);
    EXPECT_EQ(data.Activities.size(), 3u);
    EXPECT_EQ(data.Crimes.size(), 1u);
    EXPECT_EQ(data.Backgrounds.size(), 1u);
    EXPECT_EQ(data.MagicModifiers.size(), 1u);
    EXPECT_EQ(data.Formations.size(), 1u);
}

TEST(GameDataTest, EnumerationFamiliesFromTheFixture)
{
    // The fixture's system entry has a base entry, so a value checked below may come from either
    // of the two.
    ScopedDatabase db({Fixture("gamesystem.gdb")});
    testing::internal::CaptureStderr();
    GameData::Create();
    const std::string log = testing::internal::GetCapturedStderr();
    const GameData& d = *g_gameData;

    EXPECT_EQ(d.GameName, "Test");
    // A flag is on when its number isn't 0, so 2.9 counts as true.
    EXPECT_TRUE(d.UsesSaveGames);      // 2.9
    EXPECT_FALSE(d.UseUserDifficulty); // a word reads as 0
    // The text of a key can be asked for by name even if no field holds it, and an absent key
    // gives an empty string.
    EXPECT_EQ(d.GetSystemString("ExtraKey"), "extra text");
    EXPECT_EQ(d.GetSystemString("TileSize"), "4"); // through the base
    EXPECT_EQ(d.GetSystemString("NoSuchKey"), "");

    // An element filled by its key; the others stay 0.
    EXPECT_FLOAT_EQ(d.DifficultyArmorMult[0], 1.25f);
    EXPECT_FLOAT_EQ(d.DifficultyArmorMult[7], 3.5f); // "...Ultimate4", set in the base entry
    EXPECT_FLOAT_EQ(d.DifficultyArmorMult[3], 0.0f);
    EXPECT_EQ(d.DifficultyMonsterLevelStart[1], 16);
    EXPECT_FLOAT_EQ(d.DifficultyTimeMult[3], 0.5f);
    EXPECT_EQ(d.MaxBaseStat[5], 12);
    EXPECT_FLOAT_EQ(d.ValueEachPoint[109], 0.75f);
    EXPECT_FLOAT_EQ(d.DynamicStatBase[74], 3.0f);
    EXPECT_FLOAT_EQ(d.XpMultMonster[15], 9.0f);
    EXPECT_EQ(d.MonsterColor[15], "^c061");
    EXPECT_FLOAT_EQ(d.ItemTimeOnGroundMult[8], 4.0f);
    EXPECT_FLOAT_EQ(d.BalanceBase[19], 7.0f);
    EXPECT_FLOAT_EQ(d.BalancePerLevel[17], 1.5f);
    EXPECT_FLOAT_EQ(d.DirectDamagePercent[6], 0.5f);
    EXPECT_EQ(d.CombatElementalEffect[1], "burn");
    EXPECT_EQ(d.AttackSound[13], "crunch");
    EXPECT_FLOAT_EQ(d.CovenantPowerMult[4], 2.0f);
    EXPECT_FLOAT_EQ(d.RumorCostPerLevel[2], 50.0f);
    EXPECT_FLOAT_EQ(d.SabotageFailureChance[4], 0.05f);

    // Percentages become fractions; the table ends at Guard.
    EXPECT_FLOAT_EQ(d.BalanceArmorPiecePercent[0], 0.4f);
    EXPECT_FLOAT_EQ(d.BalanceArmorPiecePercent[19], 0.25f);
    // Index 19, checked just above, is therefore the last element.
    EXPECT_EQ(d.BalanceArmorPiecePercent.size(), 20u);

    // One colour key, two forms; an unknown colour is type 146.
    EXPECT_EQ(d.ItemColorType[5], 87);
    EXPECT_EQ(d.ItemColor[5], "^c087");
    EXPECT_EQ(d.ItemColorType[8], 146);
    EXPECT_EQ(d.ItemColor[8], "^c146");
    EXPECT_EQ(d.TreatyColor[3], 1);
    EXPECT_EQ(d.TradeRouteColor[1], 146);

    // Fonts: a bare name gets the folder and the extension; an FNT extension in capitals stays.
    EXPECT_EQ(d.GetFontName(FontType::Default), "Fonts/arial.fnt");
    EXPECT_EQ(d.GetFontName(FontType::SmallDefault), "Fonts/small.FNT");
    EXPECT_EQ(d.GetFontName(FontType::XP), "Fonts/other/big.fnt");
    EXPECT_EQ(d.GetFontName(FontType::None), "");
    // An index outside the table, below or above, falls back to font 0. The None type is inside
    // the table and has an empty name of its own.
    EXPECT_EQ(d.GetFontName(-1), d.FontNames[0]);
    EXPECT_EQ(d.GetFontName(kFontTypeCount), d.FontNames[0]);

    const TradeRouteRecord& huge = d.TradeRoutes[5];
    // Valid is set here because the data describes this route; without such data the flag stays
    // false and the numbers mean nothing.
    EXPECT_TRUE(huge.Valid);
    EXPECT_FLOAT_EQ(huge.Start, 0.05f);
    EXPECT_FLOAT_EQ(huge.MaxPercent, 0.3f);
    EXPECT_FLOAT_EQ(huge.IncreasePerHour, 0.01f);

    // Geometry: GridSize 2 and TileSize 4 (from the base); a block height of 0 is logged.
    EXPECT_FLOAT_EQ(d.InverseGridSize, 0.5f);
    EXPECT_NEAR(d.GridDiagonal, 2.8284271f, 1e-6f);
    EXPECT_NEAR(d.HalfGridDiagonal, 1.4142135f, 1e-6f);
    EXPECT_EQ(d.GridCellsPerTile, 2);
    EXPECT_EQ(d.BlocksPerLevelX, 4); // 33 / 8: the last tile column belongs to no block
    EXPECT_EQ(d.BlocksPerLevelY, 0);
    // The level is 33 tiles wide: 33 x 4 = 132 units and 33 x 2 = 66 cells. Unlike the block
    // count, these include the last column.
    EXPECT_FLOAT_EQ(d.LevelWidth, 132.0f);
    EXPECT_EQ(d.GridCellsPerLevelX, 66);
    EXPECT_NE(log.find("\"BlockTileHeight\" is 0"), std::string::npos) << log;
    // The block width is 8, so only the height may be reported.
    EXPECT_EQ(log.find("\"BlockTileWidth\" is 0"), std::string::npos) << log;
}

TEST(GameDataTest, ListsAndLookups)
{
    ScopedDatabase db({Text(SystemText("Version 0.924")), Fixture("definitions.gdb")});
    testing::internal::CaptureStderr();
    GameData::Create();
    const std::string log = testing::internal::GetCapturedStderr();
    const GameData& d = *g_gameData;

    // Skills: the base-only entry is skipped; two "Fireball" entries are both kept, the first wins.
    ASSERT_EQ(d.Skills.size(), 3u);
    EXPECT_EQ(d.FindSkillIndex("FIREBALL"), 0);
    EXPECT_EQ(d.FindSkill("fireball"), d.Skills[0]);
    EXPECT_EQ(d.FindSkillIndex("Ice shard"), 1);
    EXPECT_EQ(d.FindSkillIndex("Nothing"), -1);
    // The list reordered after it was built is still answered from the list itself.
    std::swap(g_gameData->Skills[0], g_gameData->Skills[1]);
    EXPECT_EQ(d.FindSkillIndex("fireball"), 1);
    EXPECT_EQ(d.FindSkillIndex("ICE SHARD"), 0);
    std::swap(g_gameData->Skills[0], g_gameData->Skills[1]);
    // A link to a later skill resolves; an unknown name is skipped.
    EXPECT_EQ(d.Skills[0]->Skills, (std::vector<SkillDefinition*>{d.Skills[1]}));
    EXPECT_EQ(d.Skills[2]->Skills, (std::vector<SkillDefinition*>{d.Skills[0]}));

    // Skill names match in any case, but tree names must match exactly. The same split runs
    // through the lookups below, so each new lookup needs its own check.
    EXPECT_NE(d.FindSkillTree("TreeMagic"), nullptr);
    EXPECT_EQ(d.FindSkillTree("treemagic"), nullptr); // exact
    EXPECT_EQ(d.FindSkillTreeIndex("TreeMagic"), 0);
    // There is one tree, so 1 is just past the end; an index outside the list gives null on both
    // sides.
    EXPECT_EQ(d.GetSkillTree(1), nullptr);
    EXPECT_EQ(d.GetSkillTree(-1), nullptr);

    // Classes and their indices; display names any case, with and without text-key markers.
    ASSERT_EQ(d.CharacterClasses.size(), 2u);
    EXPECT_EQ(d.FindCharacterClass("classwarrior"), d.CharacterClasses[0]);
    EXPECT_EQ(d.CharacterClasses[1]->ClassIndex, 1);
    EXPECT_EQ(d.FindCharacterClassByDisplayName("BEAST"), d.CharacterClasses[1]);
    EXPECT_EQ(d.GetClassIndexByDisplayName("beast"), 1);
    // An unknown display name gives 0, which is also the first class's index, and not -1.
    EXPECT_EQ(d.GetClassIndexByDisplayName("Nobody"), 0);
    EXPECT_EQ(d.GetGenericMonsterClassIndex(), 1);
    // The second argument asks for the name without its "$$" markers. A class index outside the
    // list gives an empty name.
    EXPECT_EQ(d.GetCharacterClassName(0, false), "$$Warrior$$");
    EXPECT_EQ(d.GetCharacterClassName(0, true), "Warrior");
    EXPECT_EQ(d.GetCharacterClassName(5, true), "");

    // Monster attributes, one per class, under the class name without "Class".
    EXPECT_EQ(d.GetClassAttributesName(0), "Warrior");
    EXPECT_EQ(d.GetClassAttributesName(1), "MonsterGeneric");
    ASSERT_EQ(d.MonsterAttributesByClass.size(), 2u);
    EXPECT_EQ(d.GetMonsterAttributes(0)->Entry, db.database.FindEntry("MonsterAttributesWarrior"));
    EXPECT_EQ(d.GetMonsterAttributes(1)->Entry, db.database.FindEntry("MonsterAttributesNpcBase"));
    EXPECT_EQ(d.GetMonsterAttributes(2), nullptr);

    // Hulls, covenant definitions and traits keep their positions.
    ASSERT_EQ(d.Hulls.size(), 2u);
    // The stored index has to equal the position in the list, because the lookups by entry return
    // that position. A null entry gives -1 as an index and null as a pointer.
    EXPECT_EQ(d.Hulls[1]->HullIndex, 1);
    EXPECT_EQ(d.FindHullIndexByEntry(db.database.FindEntry("HullBarge")), 1);
    EXPECT_EQ(d.FindHullIndexByEntry(nullptr), -1);
    EXPECT_EQ(d.FindHullByEntry(db.database.FindEntry("HullSloop")), d.GetHull(0));
    ASSERT_EQ(d.CovenantDefinitions.size(), 2u);
    EXPECT_EQ(d.CovenantDefinitions[1]->DefinitionIndex, 1);
    EXPECT_EQ(d.FindCovenantDefinitionIndex("CovenantB"), 1);
    EXPECT_EQ(d.FindCovenantDefinitionIndex("covenantb"), -1);
    EXPECT_EQ(d.FindCovenantDefinitionByEntry(nullptr), nullptr);
    EXPECT_EQ(d.FindCovenantDefinitionByEntry(db.database.FindEntry("CovenantA")),
              d.GetCovenantDefinition(0));
    EXPECT_NE(d.FindCovenantTrait("TraitBold"), nullptr);
    EXPECT_EQ(d.FindCovenantTrait("traitbold"), nullptr);
    EXPECT_NE(d.FindAttachment("AttachHelmet"), nullptr);
    EXPECT_NE(d.FindNpcChat("ChatHello"), nullptr);
    EXPECT_EQ(d.FindNpcChat("chathello"), nullptr);

    // Monsters: a unique is listed but not in its archetype's list; links resolve by name.
    ASSERT_EQ(d.MonsterArchetypes.size(), 1u);
    ASSERT_EQ(d.MonsterTypes.size(), 3u);
    MonsterArchetype* undead = d.FindMonsterArchetype("ArchUndead");
    // Asserted because the archetype is dereferenced further down.
    ASSERT_NE(undead, nullptr);
    EXPECT_EQ(d.FindMonsterArchetype(""), nullptr);
    // The entry name has to match exactly, while the archetype name in the next check matches in
    // any case.
    EXPECT_EQ(d.FindMonsterArchetype("archundead"), nullptr);
    EXPECT_EQ(d.FindMonsterArchetypeByArchetypeName("UNDEAD"), undead);
    MonsterType* zombie = d.FindMonsterType("zombie");
    MonsterType* king = d.FindMonsterType("Zombie King");
    MonsterType* skeleton = d.FindMonsterType("Skeleton");
    ASSERT_TRUE(zombie && king && skeleton);
    EXPECT_EQ(king->Rarity, 5);
    // The king is at position 1 of the full list but absent here, so a place in this list is not a
    // monster type index.
    EXPECT_EQ(undead->MonsterTypes, (std::vector<MonsterType*>{zombie, skeleton}));
    EXPECT_EQ(king->MonsterTypeIndex, 1);
    EXPECT_EQ(d.GetMonsterType(2), skeleton);
    // Base and unique version point at each other: the king names the zombie as its base, and the
    // zombie lists the king. The zombie's parent, the skeleton, comes later in the list, so links
    // can only be resolved once all types exist.
    EXPECT_EQ(zombie->UniqueVersions, (std::vector<MonsterType*>{king}));
    EXPECT_EQ(zombie->ParentMonsterType, skeleton);
    EXPECT_EQ(king->BaseMonsterType, zombie);
    EXPECT_NE(log.find("Unknown monster type Ghoul!"), std::string::npos) << log;
    EXPECT_EQ(d.FindMonsterTypeByEntryId(king->Entry->Id()), king);
    EXPECT_EQ(d.FindMonsterTypeByEntryId(-1), nullptr);
    // An id holds the sub-database number times 65536 plus the entry's place in it. This one names
    // sub-database 99, which doesn't exist, and the answer is null.
    EXPECT_EQ(d.FindMonsterTypeByEntryId(99 * 65536), nullptr);
    // The archetype entry of a type, through its base monster type.
    EXPECT_EQ(d.GetMonsterArchetypeEntry(king->Entry->Id()), undead->Entry);
    EXPECT_EQ(d.GetMonsterArchetypeEntry(-1), nullptr);

    // Lists built by the "GameSystem" reader, with their derived values.
    EXPECT_FLOAT_EQ(d.TotalRandomQuestChance, 3.5f);
    EXPECT_FLOAT_EQ(d.TotalRandomEventChance, 0.75f);
    EXPECT_FLOAT_EQ(d.TotalPersonalitySpawnChance, 3.25f);
    EXPECT_EQ(d.JobActivity, d.Activities[1]); // the later of two "DoJob" activities
    EXPECT_EQ(d.FindQuestDefinitionByType(QuestType::Plague), d.QuestDefinitions[0]);
    // No definition has this type, and the result is null rather than a default definition.
    EXPECT_EQ(d.FindQuestDefinitionByType(QuestType::Boss), nullptr);
    EXPECT_EQ(d.FindQuestDefinitionByEntry(db.database.FindEntry("QuestTwo")), d.QuestDefinitions[1]);
    EXPECT_EQ(d.FindPersonality("ANGRY"), d.Personalities[1]);
    // Empty names and null entries mean "none" and give null, without matching an entry that has
    // no name.
    EXPECT_EQ(d.FindPersonality(""), nullptr);
    EXPECT_EQ(d.FindPersonalityByEntry(nullptr), nullptr);
    EXPECT_NE(d.FindCrimeByEntry(db.database.FindEntry("Theft")), nullptr);
    EXPECT_NE(d.FindBackgroundByEntry(db.database.FindEntry("Stars")), nullptr);
    EXPECT_NE(d.FindMagicModifierByEntry(db.database.FindEntry("Flaming")), nullptr);
    EXPECT_NE(d.FindPlanetType("PlanetIce"), nullptr);
    EXPECT_EQ(d.FindPlanetType("planetice"), nullptr);
    EXPECT_EQ(d.FindPlanetType(""), nullptr);
    EXPECT_NE(d.FindFormation("Wedge"), nullptr);
    EXPECT_EQ(d.FindFormation(""), nullptr);
}

TEST(GameDataTest, NoActivityDoesAJob)
{
    ScopedDatabase db({Text(SystemText("Version 0.924")), Text("Idle\n{\n  Type Activity\n}\n")});
    GameData::Create();
    // The activity is loaded, so the null below comes from its not doing a job and not from an
    // empty list.
    EXPECT_EQ(g_gameData->Activities.size(), 1u);
    EXPECT_EQ(g_gameData->JobActivity, nullptr);
}

TEST(GameDataTest, ItemVariantsAreMadeOnce)
{
    // The second argument links the items to sub-database 50, and the created variants are placed
    // there.
    ScopedDatabase db({Text(SystemText("Version 0.924")), Fixture("items.gdb", 50)});
    GameData::Create();
    Database& database = db.database;

    // Quality and level are text because they are compared with the strings stored in the created
    // entry.
    struct Variant
    {
        const char* name;
        const char* base;
        const char* quality;
        const char* level;
    };
    const Variant made[] = {
        {"Dagger-Dull", "Dagger", "Dull", "1"}, // level 0 raised to 1
        {"Dagger-Sharp", "Dagger", "Sharp", "2"},
        {"Crown-Jewelled", "Crown", "Jewelled", "8"}, // a set item gets only the better qualities
    };
    for (const Variant& v : made)
    {
        const DatabaseEntry* entry = database.FindEntry(v.name);
        // Asserted because the entry is dereferenced next; the name tells which row failed.
        ASSERT_NE(entry, nullptr) << v.name;
        EXPECT_TRUE(entry->IsCreatedAtRunTime());
        // The plain item is the variant's base entry, so the variant needs to store only the keys
        // that differ.
        EXPECT_EQ(entry->Base(), database.FindEntry(v.base)) << v.name;
        EXPECT_EQ(DatabaseEntry::GetStringEx(entry, "QualityName", false), v.quality) << v.name;
        EXPECT_EQ(DatabaseEntry::GetStringEx(entry, "ItemLevel", false), v.level) << v.name;
        EXPECT_EQ(entry->Id() / 65536, 50) << v.name; // in the linked sub-database
    }
    EXPECT_EQ(database.FindEntry("Crown-Bent"), nullptr);
    // An artifact gets only its legendary variant, which is not varied itself.
    const DatabaseEntry* legendary = database.FindEntry("Excalibur-Legendary");
    ASSERT_NE(legendary, nullptr);
    // The variant reads 0 for "Artifact" although its base is an artifact, so its own value
    // replaces the inherited one.
    EXPECT_EQ(DatabaseEntry::GetInt(legendary, "Artifact"), 0);
    EXPECT_EQ(DatabaseEntry::GetInt(legendary, "Legendary"), 1);
    EXPECT_EQ(database.FindEntry("Excalibur-Shiny"), nullptr);
    EXPECT_EQ(database.FindEntry("Excalibur-Legendary-Shiny"), nullptr);

    // The four variants are the three in the table above and "Excalibur-Legendary".
    const std::size_t count = database.Entries().size();
    EXPECT_EQ(count, 4u + 1u + 4u); // the fixture's items, "GameSystem" and four variants
    // Create has already made the variants, so a second run must find them and add none. Counting
    // all entries also catches a duplicate under an existing name, which a lookup by name would
    // miss.
    g_gameData->CreateItemVariantEntries();
    EXPECT_EQ(database.Entries().size(), count);
}

TEST(GameDataTest, ItemsWithoutALinkedSubDatabaseGetNoVariants)
{
    // The same fixture is loaded without a linked index, which leaves the variants with no place
    // to go.
    ScopedDatabase db({Text(SystemText("Version 0.924")), Fixture("items.gdb")});
    GameData::Create();
    // The five entries are the fixture's four items and "GameSystem"; the plain items themselves
    // stay available.
    EXPECT_EQ(db.database.Entries().size(), 5u);
}
