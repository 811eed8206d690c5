/*
 * Checks how quest definitions are read from the content database and how quest type names map to
 * numbers. The fixture loads quests.gdb before each of its tests; a test then finds definitions by
 * entry name and compares their fields. A bare entry shows the defaults, a full one the kinds of
 * key, and a child what is inherited. Messages about unknown names go to a log that covers the
 * whole load, so their counts speak for all entries together. The last test has no fixture and
 * fills the enum tables itself.
 */
#include "gamedata/QuestDefinition.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/PlanetType.h"

#include <gtest/gtest.h>

using covenanttest::CovenantFixture;

namespace
{
class QuestDefinitionTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("quests.gdb", "creatures"); }
    // Returns a reference to the object held by the game data, not a copy, which lets a test
    // compare its address with the result of another lookup.
    const QuestDefinition& Quest(const char* name) const
    {
        const QuestDefinition* quest = g_gameData->FindQuestDefinitionByEntry(Entry(name));
        EXPECT_NE(quest, nullptr) << name;
        return *quest;
    }
};
} // namespace

TEST_F(QuestDefinitionTest, OnlyTheTypeGivesTheDefaults)
{
    const QuestDefinition& bare = Quest("QuestBare");
    EXPECT_EQ(bare.Type, QuestType::KillMonsters);
    // Both the constant and its number are checked, so a change of either one shows up here.
    EXPECT_EQ(bare.CovenantStat, QuestDefinition::kNoCovenantStat);
    EXPECT_EQ(bare.CovenantStat, 18);
    EXPECT_EQ(bare.CharStat, 208);
    EXPECT_EQ(bare.RequiredDifficulty, 8);
    EXPECT_EQ(bare.MinCount, 0);
    EXPECT_EQ(bare.DungeonCountMult, 0.0f);
    EXPECT_FALSE(bare.ArmorReward);
    EXPECT_EQ(bare.ItemReward, nullptr);
    EXPECT_EQ(bare.NpcReward, NpcType::None);
    EXPECT_EQ(bare.MinItemRarity, ItemRarity::Normal);
    EXPECT_EQ(bare.MinPlanetType, nullptr);
    EXPECT_TRUE(bare.ItemRewardType.empty() && bare.ExcludeCovenant.empty() && bare.TextList.empty());
    for (int n = 0; n < questkind::kAnswers; ++n)
        EXPECT_TRUE(bare.OnAnswerQuestName[std::size_t(n)].empty() &&
                    !bare.OnAnswerQuestOnlyOne[std::size_t(n)]);
    EXPECT_EQ(bare.RequiredCovenantAttribute.name, "");
    EXPECT_EQ(bare.AttackBackChance, 0.0f);
    // An absent optional key does not reach the tables.
    EXPECT_EQ(LogCount("Unknown CovenantStat name"), 1) << log; // only the child's
    EXPECT_EQ(LogCount("Unknown CharacterStat name"), 0) << log;
    // Had the reader looked up an absent key's empty name in one of these tables, an unknown-name
    // message would be in the log.
    for (const char* table : {"NpcType", "ItemRarity", "MonsterRarity", "ItemSlotType"})
        EXPECT_EQ(LogCount(std::string("Unknown ") + table + " name"), 0) << table << log;

    // No entry: nothing is read.
    QuestDefinition none;
    // With a null entry the constructor's values stand: the stat is the same 18 an absent key
    // gives, and the type is None.
    none.ReadDatabase(nullptr);
    EXPECT_EQ(none.CovenantStat, 18);
    EXPECT_EQ(none.Type, QuestType::None);
}

TEST_F(QuestDefinitionTest, ReadsEveryKindOfKey)
{
    const QuestDefinition& full = Quest("QuestFull");
    EXPECT_EQ(full.Type, QuestType::Delivery);
    EXPECT_EQ(full.MaxCount, 5);
    EXPECT_FLOAT_EQ(full.DungeonCountMult, 1.5f);
    EXPECT_TRUE(full.ArmorReward);
    EXPECT_EQ(full.ItemReward, Entry("ItemGem"));
    EXPECT_EQ(full.ItemRewardRequirement, std::vector<int>{ItemRequirement::WeaponBow}); // None dropped
    EXPECT_EQ(full.ItemRewardType, std::vector<int>{ItemType::Ring});                    // Other dropped
    EXPECT_EQ(full.NpcReward, NpcType::Recruit);
    EXPECT_EQ(full.MinItemRarity, ItemRarity::Rare);
    EXPECT_EQ(full.CovenantStat, CovenantStat::Money);
    EXPECT_EQ(full.CharStat, CharacterStat::Level);
    EXPECT_EQ(full.RequiredDifficulty, WorldDifficultyLevel::Elite);
    // The planet's name is resolved to the game data's own object, so pointers are compared; the
    // absent required planet stays null.
    EXPECT_EQ(full.MinPlanetType, g_gameData->FindPlanetType("PlanetGarden"));
    EXPECT_EQ(full.RequiredPlanetType, nullptr);
    EXPECT_EQ(full.SpecificCovenant, Entry("CovenantElves"));
    EXPECT_EQ(full.ExcludeCovenant, std::vector<DatabaseEntry*>{Entry("CovenantElves")}); // unknown dropped
    EXPECT_EQ(full.Crime, Entry("CrimeTheft"));
    EXPECT_EQ(full.RequiredCovenantAttribute.name, "Ab");
    // The hash is the sum of the character codes, here 65 + 98 = 163.
    EXPECT_EQ(full.RequiredCovenantAttribute.hash, unsigned('A' + 'b'));
    EXPECT_EQ(full.RequiresEmptySlotType, ItemSlotType::Ring);
    EXPECT_EQ(full.MinMonsterRarity, MonsterRarity::Unique2);
    EXPECT_EQ(full.OnCompleteQuestName, (std::vector<std::string>{"QuestBare", "QuestFull"}));
    // Two quest names but a single chance: the lists are read independently and the shorter one is
    // not padded.
    EXPECT_EQ(full.OnCompleteQuestChance, std::vector<float>{0.25f});
    EXPECT_FLOAT_EQ(full.MaxTime, 600.0f);
    EXPECT_FLOAT_EQ(full.AttackBackChance, 0.125f); // the last key

    // Answers 0 to 3 only: the key for answer 4 is never read.
    EXPECT_EQ(full.OnAnswerQuestName[0], std::vector<std::string>{"QuestBare"});
    EXPECT_EQ(full.OnAnswerQuestChance[0], std::vector<float>{0.5f});
    EXPECT_EQ(full.OnAnswerQuestName[3], std::vector<std::string>{"QuestFull"});
    EXPECT_TRUE(full.OnAnswerQuestOnlyOne[3]);
    // The two flags are separate for each answer: answer 2 has AlwaysOne without OnlyOne.
    EXPECT_FALSE(full.OnAnswerQuestOnlyOne[2]);
    EXPECT_TRUE(full.OnAnswerQuestAlwaysOne[2]);
    EXPECT_TRUE(full.OnAnswerQuestName[1].empty());

    // Inherited from the base; an unknown present stat and type give the tables' defaults.
    const QuestDefinition& child = Quest("QuestChild");
    EXPECT_EQ(child.MaxCount, 9);
    EXPECT_EQ(child.MinCount, 2);
    // A name that is present but unknown gives GuardCosts, whereas an absent key leaves 18, so the
    // two cases can be told apart.
    EXPECT_EQ(child.CovenantStat, CovenantStat::GuardCosts);
    EXPECT_EQ(child.Type, QuestType::None);
    EXPECT_EQ(child.ItemReward, Entry("ItemGem"));
    EXPECT_EQ(LogCount("Unknown CovenantStat name Nonsense"), 1) << log;
    EXPECT_EQ(LogCount("Unknown QuestType name nonsense"), 1) << log;
    EXPECT_EQ(Quest("QuestUntyped").Type, QuestType::None);
    // A message for an empty name would end in " name " and a line break.
    EXPECT_EQ(log.find(" name \n"), std::string::npos) << "a key left out logs nothing: " << log;
    EXPECT_EQ(g_gameData->FindQuestDefinitionByType(QuestType::Delivery), &full);
}

TEST_F(QuestDefinitionTest, DefaultMonsterArchetypePick)
{
    // An empty archetype list must not use up a random number, since that would shift the later
    // draws of a seeded sequence.
    const uint32_t before = random.GetState(0);
    EXPECT_EQ(Quest("QuestBare").PickDefaultMonsterArchetype(), "");
    EXPECT_EQ(random.GetState(0), before);
    // The copy is taken before the pick, so it makes the same draw and tells which of the two
    // names to expect.
    Random copy = random;
    const int index = copy.Int(2, 0);
    EXPECT_EQ(Quest("QuestFull").PickDefaultMonsterArchetype(), index == 0 ? "ArchA" : "ArchB");
}

TEST(QuestTypeNamesTest, EveryTypeRoundTrips)
{
    // No fixture loads anything here, so the tables must be filled before the first lookup.
    FillGameEnumTables();
    for (int type = 0; type < kQuestTypeCount; ++type)
    {
        const std::string name = QuestTypeToName(type);
        EXPECT_FALSE(name.empty()) << type;
        EXPECT_EQ(QuestTypeFromName(name), type) << name;
    }
    // The round trip alone would still pass if two names were swapped; fixed pairs tie names to
    // their numbers. Numbers just outside the range, on both sides, give an empty name.
    EXPECT_EQ(QuestTypeToName(QuestType::Plague), "Plague");
    EXPECT_EQ(QuestTypeToName(39), "NewNpc");
    EXPECT_EQ(QuestTypeToName(kQuestTypeCount), "");
    EXPECT_EQ(QuestTypeToName(-1), "");
}
