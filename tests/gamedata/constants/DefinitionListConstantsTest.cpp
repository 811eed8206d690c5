/*
 * Reads the repeated keys of a "GameSystem" entry into parallel lists and checks what happens when
 * lists that belong together differ in length. Each test builds a small database from text, runs
 * Read and then Check through ReadLists, and looks at both the lists and the captured log. The
 * groups follow different rules: fill and karma lists are emptied on a mismatch, chest lists are
 * cut to the shortest, and the earthquake lists stay as they are.
 */
#include "gamedata/constants/DefinitionListConstants.h"

#include "content/DatabaseEntry.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

using namespace gamedatatest;

namespace
{
// OreB has no ItemLevel on purpose, so that its level must come out as 0. Rock serves as the
// source in the fill cases.
constexpr const char* kTargets = "OreA\n{\nType Item\nItemLevel 4\n}\nOreB\n{\nType Item\n}\n"
                                 "OreC\n{\nType Item\nItemLevel 9\n}\nRock\n{\nType Item\n}\n";

// A database of fill targets and a "GameSystem" entry with the given keys.
SubDatabaseText System(const std::string& keys)
{
    return Text("GameSystem\n{\n" + keys + "\n}\n");
}

// Reads and checks the lists of the database's "GameSystem" entry; the log they wrote.
std::string ReadLists(ScopedDatabase& db, DefinitionListConstants& lists)
{
    const GameSystemReader reader(db.database.FindEntry("GameSystem"));
    testing::internal::CaptureStderr();
    // Read has to run first, because Check compares and shortens the lists that Read has filled.
    // Both run inside one capture, so a message from either step is seen.
    lists.Read(reader);
    lists.Check(reader);
    return testing::internal::GetCapturedStderr();
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping hits would count too. A
    // count, unlike a plain find, can prove that a message was written exactly once.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
} // namespace

TEST(DefinitionListConstantsTest, UnequalFillListsAreLoggedOnceAndEmptied)
{
    struct Case
    {
        const char* what;
        const char* keys;
        bool matches;
        // Holds the expected target levels; its size is also the expected length of the other
        // three fill lists.
        std::vector<int> levels;
    };
    // One short list empties the whole group: 3 sources, 3 targets and 2 chances leave nothing,
    // not two usable rows. The misspelt case ends up as 1, 2 and 2. In the matching case the
    // levels follow the order of the targets: 4 from OreA and 0 from OreB.
    const Case cases[] = {
        {"three, three, two",
         "FillSource Rock\nFillSource Rock\nFillSource Rock\nFillTarget OreA\nFillTarget OreB\nFillTarget "
         "OreC\n"
         "FillRemoveChance 0.5\nFillRemoveChance 0.5",
         false,
         {}},
        // A source name that no entry has drops out, and the check sees one list shorter.
        {"misspelt source",
         "FillSource Rock\nFillSource Rokc\nFillTarget OreA\nFillTarget OreC\nFillRemoveChance 1\n"
         "FillRemoveChance 1",
         false,
         {}},
        {"matching",
         "FillSource Rock\nFillSource Rock\nFillTarget OreA\nFillTarget OreB\nFillRemoveChance 1\n"
         "FillRemoveChance 0.25",
         true,
         {4, 0}},
    };
    for (const Case& c : cases)
    {
        // Targets and sources are looked up by name, so the entries they refer to must be in the
        // same database as the "GameSystem" entry.
        ScopedDatabase db({Text(kTargets), System(c.keys)});
        DefinitionListConstants lists;
        const std::string log = ReadLists(db, lists);
        EXPECT_EQ(Count(log, "FillSource/FillTarget/FillRemoveChance don't match"), c.matches ? 0u : 1u)
            << c.what << ": " << log;
        EXPECT_EQ(lists.FillTargetLevels, c.levels) << c.what;
        EXPECT_EQ(lists.FillTarget.size(), c.levels.size()) << c.what;
        EXPECT_EQ(lists.FillSource.size(), c.levels.size()) << c.what;
        EXPECT_EQ(lists.FillRemoveChance.size(), c.levels.size()) << c.what;
    }
}

TEST(DefinitionListConstantsTest, PlanetChestAndKarmaListsAreCheckedInGroups)
{
    // There are four chest names, effects and texts but only three chances, so the fourth chest
    // goes. The negative karma group has two names for one chance, while the positive group
    // matches with one of each.
    ScopedDatabase db(
        {System("PlanetChestName A\nPlanetChestName B\nPlanetChestName C\nPlanetChestName D\n"
                "PlanetChestRequiredStatusEffect E\nPlanetChestRequiredStatusEffect "
                "E\nPlanetChestRequiredStatusEffect E\n"
                "PlanetChestRequiredStatusEffect E\nPlanetChestText T\nPlanetChestText T\nPlanetChestText T\n"
                "PlanetChestText T\nPlanetChestChance 1\nPlanetChestChance 1\nPlanetChestChance 1\n"
                "KarmaNegativeQuestName Q1\nKarmaNegativeQuestName Q2\nKarmaNegativeQuestChance 0.5\n"
                "KarmaPositiveQuestName Q3\nKarmaPositiveQuestChance 0.75\n"
                // The earthquake lists are never compared.
                "EarthquakeWeaknessHazardName Quake\nEarthquakeWeaknessHazardLevel "
                "2\nEarthquakeWeaknessHazardLevel 3")});
    DefinitionListConstants lists;
    const std::string log = ReadLists(db, lists);
    EXPECT_EQ(Count(log, "PlanetChestName/PlanetChestRequiredStatusEffect/PlanetChestText/PlanetChestChance "
                         "don't match"),
              1u)
        << log;
    // The three chests every list describes stay.
    EXPECT_EQ(lists.PlanetChestName, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(lists.PlanetChestRequiredStatusEffect.size(), 3u);
    EXPECT_EQ(lists.PlanetChestText.size(), 3u);
    EXPECT_EQ(lists.PlanetChestChance.size(), 3u);

    EXPECT_EQ(Count(log, "KarmaNegativeQuestName/KarmaNegativeQuestChance don't match"), 1u) << log;
    // Unlike the chests, this group isn't cut to the one pair it could still form; both lists are
    // emptied. The positive group is checked on its own and keeps its entry.
    EXPECT_TRUE(lists.KarmaNegativeQuestName.empty());
    EXPECT_TRUE(lists.KarmaNegativeQuestChance.empty());
    EXPECT_EQ(Count(log, "KarmaPositive"), 0u) << log;
    EXPECT_EQ(lists.KarmaPositiveQuestName, std::vector<std::string>{"Q3"});
    EXPECT_EQ(lists.KarmaPositiveQuestChance, std::vector<float>{0.75f});

    // One name against two levels would be a mismatch in the other groups; here both lengths
    // survive and the log stays silent.
    EXPECT_EQ(lists.EarthquakeWeaknessHazardName.size(), 1u);
    EXPECT_EQ(lists.EarthquakeWeaknessHazardLevel, (std::vector<int>{2, 3}));
    EXPECT_EQ(Count(log, "Earthquake"), 0u) << log;
}

TEST(DefinitionListConstantsTest, PlainListsAndHintOffsets)
{
    ScopedDatabase db({System(
        "UseHintOffset \"4 -2\"\nUseHintOffset none\nStartGameText $$Start1$$\nStartGameText $$Start2$$\n"
        "DeathScoreMult 1.5\nPersistentQuest QuestBoss\nLowHealthStatusEffectName Bleeding")});
    DefinitionListConstants lists;
    const std::string log = ReadLists(db, lists);
    // The offset without numbers isn't logged either. QuestBoss and Bleeding have no entry in this
    // database, yet they are kept, since these lists hold plain text.
    EXPECT_EQ(log, "");
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(lists.UseHintOffset.size(), 2u);
    EXPECT_EQ(lists.UseHintOffset[0].x, 4.0f);
    EXPECT_EQ(lists.UseHintOffset[0].y, -2.0f);
    EXPECT_EQ(lists.UseHintOffset[1].x, 0.0f); // a text without numbers
    EXPECT_EQ(lists.UseHintOffset[1].y, 0.0f);
    EXPECT_EQ(lists.StartGameText, (std::vector<std::string>{"$$Start1$$", "$$Start2$$"}));
    EXPECT_TRUE(lists.WonGameText.empty());
    EXPECT_EQ(lists.DeathScoreMult, std::vector<float>{1.5f});
    EXPECT_EQ(lists.PersistentQuest, std::vector<std::string>{"QuestBoss"});
    EXPECT_EQ(lists.LowHealthStatusEffectName, std::vector<std::string>{"Bleeding"});
}
