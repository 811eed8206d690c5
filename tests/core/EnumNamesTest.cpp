/*
 * Checks conversions between enum values and their names in both directions. One data-driven test
 * walks a list of lookup tables and puts the same questions to each: size, default, a known name,
 * the last name, an unknown name and an empty one. The other tests pin single values, name lookup
 * at the bounds, the offset between resistance stats and damage types, and a table filled at run
 * time. Failed lookups can write to stderr, so tests capture that stream around a call and compare
 * the message as well as the result.
 */
#include "core/EnumNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace
{
// One row per table. The first five fields come from the table under test through the macro below
// and the rest are expectations written by hand, so the field order must match the order in which
// the macro lists its values.
struct LookupCase
{
    const char* enumName;
    int (*fromName)(const std::string&);
    const char* const* names;
    int count;
    int defaultValue;
    int expectedCount;
    int expectedDefault;
    const char* known; // in a case of its own
    int knownValue;
    const char* lastName;
};

// Builds the first five fields from one enum name: TABLE(ItemRarity) gives "ItemRarity",
// &ItemRarityFromName, kItemRarityNames, kItemRarityCount and kItemRarityDefault.
#define TABLE(Enum) #Enum, &Enum##FromName, k##Enum##Names, k##Enum##Count, k##Enum##Default
const LookupCase kLookups[] = {
    {TABLE(CharacterStat), 209, 208, "strength", 6, "None"},
    {TABLE(InventoryGroupIndex), 37, 0, "bAG1", 2, ""},
    {TABLE(EquipedLocation), 22, 21, "ring2", 11, "None"},
    {TABLE(ItemType), 32, 31, "RANGED", 16, "Other"},
    {TABLE(ItemSlotType), 27, 26, "handsecondary", 13, "None"},
    {TABLE(StatusEffectType), 9, 0, "onlyoneexact", 4, "MaxCount"},
    {TABLE(StatusType), 2, 0, "DISTRACTED", 1, "Distracted"},
    {TABLE(SimpleEvent), 10, 0, "pathfindingsuccess", 5, "Attacked"},
    {TABLE(ItemRarity), 9, 0, "veryrare", 4, "Legendary"},
    {TABLE(MonsterRarity), 16, 0, "UNIQUE4", 8, "Unique11"},
    {TABLE(ColorType), 155, 146, "lightgoldenrod", 77, "DarkLimeGreen"},
    {TABLE(TimedAction), 21, 0, "escapepodrescue", 10, "AttemptingChallenge"},
    {TABLE(ItemRequirement), 20, 0, "weaponaxetwohanded", 10, "Cape"},
    {TABLE(MagicRequirement), 23, 0, "WEAPONBEAM", 11, "Socket"},
    {TABLE(DamageType), 7, 0, "poison", 3, "Zombie"},
    {TABLE(ActorBehavior), 30, 0, "teleporttoleader", 15, "AvoidDanger"},
    {TABLE(SkillType), 10, 1, "buff", 5, "Simple"},
    {TABLE(CharacterFunStat), 59, 0, "gameswon", 29, "WeakestMonsterKilledBySuffix"},
    {TABLE(CovenantStat), 17, 0, "lifestone", 8, "Food"},
    {TABLE(CovenantFunStat), 4, 0, "worldsabandoned", 2, "WorldsAllyWin"},
    {TABLE(StatType), 12, 0, "GLOBALFUN", 6, "Other"},
    {TABLE(StatOtherIndex), 19, 0, "equipmentworth", 9, "ZombieThreat"},
    {TABLE(ModelType), 2, 1, "2D", 0, "3d"},
    {TABLE(EntityState), 27, 1, "enemyblock", 13, "HasEnemies"},
    {TABLE(DynamicCharacterStat), 75, 0, "magiccriticalhit", 37, "StartingFood"},
    {TABLE(CovenantDifficultyLevel), 4, 0, "HARD", 2, "VeryHard"},
    {TABLE(WorldDifficultyLevel), 8, 0, "ultimate", 4, "Ultimate4"},
    {TABLE(ItemAttribute), 110, 0, "posiondamage", 93, "Heal"},
    {TABLE(StatConversionType), 16, 0, "monstertype", 8, "SimplePlusAndPercent"},
};
#undef TABLE
} // namespace

TEST(EnumNames, EveryLookupTable)
{
    for (const LookupCase& c : kLookups)
    {
        SCOPED_TRACE(c.enumName);
        EXPECT_EQ(c.count, c.expectedCount);
        EXPECT_EQ(c.defaultValue, c.expectedDefault);
        EXPECT_STREQ(c.names[c.count - 1], c.lastName);
        EXPECT_EQ(c.fromName(c.known), c.knownValue);
        // The last name normally leads back to its own index. InventoryGroupIndex differs: its
        // last name, at 36, is empty, and the search stops at the first empty name, at 28.
        EXPECT_EQ(c.fromName(c.names[c.count - 1]), c.lastName[0] ? c.count - 1 : 28);

        // ColorType answers an unknown name with its default but logs nothing; the other tables in
        // the list log a message.
        const bool quiet = std::string(c.enumName) == "ColorType";
        CaptureStderr();
        EXPECT_EQ(c.fromName("NoSuchName"), c.expectedDefault);
        const std::string unknownLog = GetCapturedStderr();
        if (quiet)
            EXPECT_EQ(unknownLog, "");
        else
            EXPECT_THAT(unknownLog, HasSubstr("Unknown " + std::string(c.enumName) + " name NoSuchName\n"));

        // An empty name matches the first empty name; tables without one give the default.
        const bool hasEmpty = std::string(c.enumName) == "InventoryGroupIndex";
        CaptureStderr();
        EXPECT_EQ(c.fromName(""), hasEmpty ? 28 : c.expectedDefault);
        const std::string emptyLog = GetCapturedStderr();
        // Silence is expected in two cases: ColorType does not log, and InventoryGroupIndex found
        // a match at 28. Elsewhere the empty name counts as unknown and must be reported.
        EXPECT_EQ(emptyLog.empty(), quiet || hasEmpty) << emptyLog;
    }
}

TEST(EnumNames, ValuesAndNamesInStep)
{
    EXPECT_EQ(CharacterStat::Strength, 6);
    // The conversions tested further down rely on this range: stat 119 pairs with damage type 0
    // and stat 125 with 6.
    EXPECT_EQ(CharacterStat::ResistancePhysical, 119);
    EXPECT_EQ(CharacterStat::ResistanceZombie, 125);
    EXPECT_STREQ(kCharacterStatNames[CharacterStat::Num], "Num");
    EXPECT_EQ(EquipedLocation::None, 21);
    EXPECT_EQ(ColorType::None, 146);
    EXPECT_EQ(ColorType::Pop, 145);
    EXPECT_STREQ(kColorTypeNames[ColorType::BlancheDalmond], "BlancheDalmond");
    EXPECT_STREQ(kModelTypeNames[ModelType::ThreeD], "3d");
    EXPECT_STREQ(kInventoryGroupIndexNames[InventoryGroupIndex::Crafting], "Crafting");
    EXPECT_STREQ(kInventoryGroupIndexNames[InventoryGroupIndex::Unnamed36], "");

    // The tables read by index only.
    EXPECT_EQ(kSpeakerTypeCount, 9);
    EXPECT_STREQ(kSpeakerTypeNames[8], "Prologic2Interior");
    EXPECT_EQ(kHitResultCount, 5);
    EXPECT_STREQ(kHitResultNames[HitResult::Deflection], "Deflection");
    EXPECT_EQ(kHtmlTagCount, 8);
    EXPECT_STREQ(kHtmlTagNames[HtmlTag::Center], "center");
}

TEST(EnumNames, ToName)
{
    EXPECT_EQ(EnumToName(ItemRarity::Artifact, kItemRarityNames, true), "$$Artifact$$");
    EXPECT_EQ(EnumToName(ItemRarity::Artifact, kItemRarityNames), "Artifact");
    // The count comes from the table itself: one past the end gives "", never the next object's bytes.
    EXPECT_EQ(EnumToName(kItemRarityCount, kItemRarityNames), "");
    // Out of range wins over the flag: the result is empty, not a bare pair of $$ markers.
    EXPECT_EQ(EnumToName(kWorldDifficultyLevelCount, kWorldDifficultyLevelNames, true), "");
    EXPECT_EQ(EnumToName(-1, kItemRarityNames), "");
    EXPECT_EQ(ItemRarityToName(8), "Legendary");
    EXPECT_EQ(ItemRarityToName(9), "");
    EXPECT_EQ(WorldDifficultyLevelName(1), "Champion");
    EXPECT_EQ(WorldDifficultyLevelName(8), "");
}

TEST(EnumNames, StatAndDamageType)
{
    const struct
    {
        int stat;
        int damageType;
        // Damage type 0 is both the answer for stat 119 and the fallback, so only the message
        // tells a real match from a failure.
        bool logged;
    } stats[] = {{119, 0, false}, {124, 5, false}, {125, 6, false},
                 {118, 0, true},  {126, 0, true},  {-1, 0, true}};
    for (const auto& c : stats)
    {
        CaptureStderr();
        EXPECT_EQ(StatToDamageType(c.stat), c.damageType) << c.stat;
        const std::string log = GetCapturedStderr();
        if (c.logged)
            EXPECT_THAT(log, HasSubstr("Can't convert Stat " + std::to_string(c.stat) + " to a DamageType"));
        else
            EXPECT_EQ(log, "");
    }
    EXPECT_EQ(DamageTypeToStat(DamageType::Physical), 119);
    EXPECT_EQ(DamageTypeToStat(DamageType::Zombie), 125);
    // One capture covers both calls, so the log has to hold a message for each. The fallback, 119,
    // is also the valid answer for Physical.
    CaptureStderr();
    EXPECT_EQ(DamageTypeToStat(7), 119);
    EXPECT_EQ(DamageTypeToStat(-1), 119);
    const std::string log = GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("Can't convert DamageType 7 to a stat"));
    EXPECT_THAT(log, HasSubstr("Can't convert DamageType -1 to a stat"));
}

TEST(EnumNames, RunTimeTable)
{
    EnumNameTable table;
    CaptureStderr();
    EXPECT_EQ(table.ValueOf("anything"), 0); // not defined yet: the default, logged
    // The table has no name yet, which leaves two spaces in the message.
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("Unknown  name anything"));

    table.Define("Shape", 3);
    table.SetName(0, "Disc");
    table.SetName(1, "Ring");
    table.SetName(2, "ring");  // the first of two equal names wins
    table.SetName(3, "Cross"); // outside the table: ignored
    table.SetDefault(1);
    EXPECT_EQ(table.Count(), 3);
    // Case is ignored, so both Ring at 1 and ring at 2 match and the lower index is returned.
    // Index 2 still reports its own spelling.
    EXPECT_EQ(table.ValueOf("RING"), 1);
    EXPECT_EQ(table.NameOf(2), "ring");
    EXPECT_EQ(table.NameOf(3), "");
    EXPECT_EQ(table.NameOf(-1), "");
    CaptureStderr();
    // Cross was never stored, so this gives the default set above, 1, and not 3.
    EXPECT_EQ(table.ValueOf("Cross"), 1);
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("Unknown Shape name Cross\n"));

    table.Define("Shape", 2); // defining again starts over
    // The default of 1 and the name Disc are both gone, so names and default have to be set after
    // Define.
    EXPECT_EQ(table.Default(), 0);
    EXPECT_EQ(table.NameOf(0), "");
}
