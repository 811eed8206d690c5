/*
 * Checks how GameData filters and picks monster types, quests, quest variants and personalities
 * from the selection database, which is loaded before each test. Where one answer is possible, the
 * pick is repeated on whatever the stream holds, since no draw may change it. Where weights
 * decide, SeedDrawing finds a seed whose next draw falls inside a chosen band, which turns a
 * weighted pick into a fixed one. Results are compared as names or as entry pointers of the loaded
 * database.
 */
#include "gamedata/SelectionFormulas.h"

#include "core/EnumNames.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/Personality.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <set>

using covenanttest::CovenantFixture;

namespace
{
using Names = std::vector<std::string>;

// Adds name lists, personality lookup and seed search to the covenant fixture.
class SelectionFormulasTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("selection.gdb"); }

    // Keeps the order of the types, so comparing with an expected list checks the order as well as
    // the members.
    Names NamesOf(const std::vector<MonsterType*>& types) const
    {
        Names names;
        for (const MonsterType* type : types)
            names.push_back(type->Entry->Name());
        return names;
    }
    const Personality* Find(const char* name) const { return g_gameData->FindPersonality(name); }
    // A stream 0 seed whose next Float draw lies between low and high.
    uint32_t SeedDrawing(float low, float high) const
    {
        // The search has no upper limit, so the band must be one that some seed can reach: low
        // below high and both within the range of a Float draw.
        for (uint32_t seed = 1;; ++seed)
        {
            // A generator of its own, so that searching does not advance the shared stream.
            Random probe;
            probe.Seed(0, seed);
            const float r = probe.Float(0);
            if (r > low && r < high)
                return seed;
        }
    }
};

} // namespace

TEST_F(SelectionFormulasTest, SpawnableTypesByFlagsAndLevels)
{
    const GameData& d = *g_gameData;
    std::vector<MonsterType*> types(3, nullptr); // emptied first
    struct Case
    {
        int flags;
        int low, high;
        Names expected;
    };
    // Flags narrow the choice together: uniques alone leave the king, guards alone leave pup and
    // alpha, and both at once leave nothing. The pup covers levels 1 to 5, which is why it is the
    // one missing from the row for levels 6 to 7.
    const Case cases[] = {
        {0, 1, 10, {"WolfPup", "WolfAlpha", "WolfKing", "Villager", "Ghost", "Bandit"}}, // not the mole
        {SelectionFormulas::kSpawnUniques, 1, 10, {"WolfKing"}},
        {SelectionFormulas::kSpawnGuards, 1, 10, {"WolfPup", "WolfAlpha"}}, // the ghost has no guard item
        {SelectionFormulas::kSpawnBosses, 1, 10, {"WolfPup", "WolfAlpha", "WolfKing"}},
        {SelectionFormulas::kSpawnTactics, 1, 10, {"Ghost"}},
        {SelectionFormulas::kSpawnGuards | SelectionFormulas::kSpawnUniques, 1, 10, {}},
        {0, 6, 7, {"WolfAlpha", "WolfKing", "Villager", "Ghost", "Bandit"}},
        {0, 11, 20, {}},
    };
    for (const Case& c : cases)
    {
        d.CollectSpawnableMonsterTypes(types, c.flags, c.low, c.high);
        EXPECT_EQ(NamesOf(types), c.expected) << c.flags << " " << c.low;
    }
}

TEST_F(SelectionFormulasTest, SpawnableAtALevelLeavesOutUniquesAndNpcs)
{
    const GameData& d = *g_gameData;
    EXPECT_EQ(d.CountSpawnableMonsterTypesForLevel(4), 3); // pup, alpha and bandit
    // Indices run from 0 to the count less one, in the order of the database. With three types at
    // level 4, index 3 and index -1 are both out of range and give null.
    EXPECT_EQ(d.GetSpawnableMonsterTypeForLevel(4, 0)->Entry->Name(), "WolfPup");
    EXPECT_EQ(d.GetSpawnableMonsterTypeForLevel(4, 2)->Entry->Name(), "Bandit");
    EXPECT_EQ(d.GetSpawnableMonsterTypeForLevel(4, 3), nullptr);
    EXPECT_EQ(d.GetSpawnableMonsterTypeForLevel(4, -1), nullptr);
    EXPECT_EQ(d.CountSpawnableMonsterTypesForLevel(9), 1);

    // A harder world shifts every level range.
    World world;
    // Champion adds 10 levels: the pup's 1 to 5 becomes 11 to 15, so level 14 finds the three
    // types that level 4 found before, and level 4 finds none.
    world.difficulty = WorldDifficultyLevel::Champion;
    g_world = &world;
    EXPECT_EQ(d.CountSpawnableMonsterTypesForLevel(4), 0);
    EXPECT_EQ(d.CountSpawnableMonsterTypesForLevel(14), 3);
    const MonsterType* pup = d.GetSpawnableMonsterTypeForLevel(14, 0);
    EXPECT_EQ(pup->GetMinLevel(true), 11);
    // Passing false gives the level as defined, without the world's shift.
    EXPECT_EQ(pup->GetMinLevel(false), 1);
    EXPECT_EQ(pup->GetMaxLevel(), 15);
    world.difficulty = WorldDifficultyLevel::Ultimate;
    world.extraDifficultyLevels = 60;
    EXPECT_EQ(pup->GetMaxLevel(), 5 + 149);
    // The world is a local of this test, so the global pointer has to be cleared before it goes
    // out of scope.
    g_world = nullptr;
}

TEST_F(SelectionFormulasTest, TypesOfAnArchetype)
{
    const GameData& d = *g_gameData;
    // Repeated because the pick is random; with a single type fitting level 2, each draw must give
    // it.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(d.PickMonsterTypeOfArchetype("ArchWolf", 2)->Entry->Name(), "WolfPup"); // the king is unique
    EXPECT_EQ(d.PickMonsterTypeOfArchetype("ArchWolf", 20), nullptr);
    EXPECT_EQ(d.PickMonsterTypeOfArchetype("NoSuchArchetype", 2), nullptr);
    std::vector<MonsterType*> types;
    d.CollectMonsterTypesOfArchetype("ArchWolf", 4, types);
    // Pup and alpha both cover levels 4 and 5, so the second call meets the same two types again
    // and the list must stay at two.
    d.CollectMonsterTypesOfArchetype("ArchWolf", 5, types); // appends without duplicates
    EXPECT_EQ(NamesOf(types), (Names{"WolfPup", "WolfAlpha"}));
}

TEST_F(SelectionFormulasTest, RandomQuestsAndEventsShareOneDraw)
{
    const GameData& d = *g_gameData;
    DatabaseEntry* storm = Entry("QuestStorm");
    for (int i = 0; i < 20; ++i)
    {
        // The arguments are candidates, their weights and the total of those weights.
        EXPECT_EQ(d.PickRandomQuest({}, {}, 0.0f), Entry("QuestHunt")); // the only weighted definition
        EXPECT_EQ(d.PickRandomEvent({}, {}, 0.0f, false, false), storm);
        // The first flag drops the candidates passed in and the second drops the database's own
        // events. With both set nothing is left to draw from, which gives null.
        EXPECT_EQ(d.PickRandomEvent({Entry("QuestHunt")}, {2.0f}, 2.0f, true, false), storm); // no candidates
        EXPECT_EQ(d.PickRandomEvent({Entry("QuestHunt")}, {2.0f}, 2.0f, false, true), Entry("QuestHunt"));
        EXPECT_EQ(d.PickRandomEvent({Entry("QuestHunt")}, {2.0f}, 2.0f, true, true), nullptr);
    }
    // The candidates come first in the draw.
    random.Seed(0, SeedDrawing(0.0f, 0.2f));
    // The storm's weight of 1 fills the start of the range, so a draw below 0.2 lands on it. A
    // draw above 0.5 passes it and reaches the weighted definition, the hunt.
    EXPECT_EQ(d.PickRandomQuest({storm}, {1.0f}, 1.0f), storm);
    random.Seed(0, SeedDrawing(0.5f, 1.0f));
    EXPECT_EQ(d.PickRandomQuest({storm}, {1.0f}, 1.0f), Entry("QuestHunt"));
}

TEST_F(SelectionFormulasTest, QuestVariantsByLevelAndFavouriteQuests)
{
    const GameData& d = *g_gameData;
    const DatabaseEntry* hunt = Entry("QuestHunt");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(d.PickQuestVariant(hunt, 5, nullptr), Entry("QuestHuntWolves")); // bears need level 8
    std::set<const DatabaseEntry*> seen;
    // At level 9 both variants weigh 1, so the chance that 40 draws miss one of them is about 2 x
    // 0.5^40.
    for (int i = 0; i < 40; ++i)
        seen.insert(d.PickQuestVariant(hunt, 9, nullptr));
    EXPECT_EQ(seen, (std::set<const DatabaseEntry*>{Entry("QuestHuntWolves"), Entry("QuestHuntBears")}));
    // No variant fits level 0, the storm has no variants, and a null quest is accepted; all three
    // give null.
    EXPECT_EQ(d.PickQuestVariant(hunt, 0, nullptr), nullptr);
    EXPECT_EQ(d.PickQuestVariant(Entry("QuestStorm"), 9, nullptr), nullptr);
    EXPECT_EQ(d.PickQuestVariant(nullptr, 9, nullptr), nullptr);

    // The bandit's favourite: weight 1 x 4 would be 4, held to its maximum of 3 (of a total of 4).
    const MonsterArchetype* bandit = g_gameData->FindMonsterArchetype("ArchBandit");
    // Wolves at 3 of 4 cover draws up to 0.75, so 0.76 to 0.79 falls to the bears. Without the
    // maximum they would hold 4 of 5, up to 0.8, and the same draw would pick wolves; the band is
    // chosen to tell the two apart.
    random.Seed(0, SeedDrawing(0.76f, 0.79f));
    EXPECT_EQ(d.PickQuestVariant(hunt, 9, bandit), Entry("QuestHuntBears"));
    // The same band is used with and without the favourite: 0.6 to 0.74 is under the wolves' 0.75
    // here, but past their 0.5 when both weights are 1.
    random.Seed(0, SeedDrawing(0.6f, 0.74f));
    EXPECT_EQ(d.PickQuestVariant(hunt, 9, bandit), Entry("QuestHuntWolves"));
    random.Seed(0, SeedDrawing(0.6f, 0.74f));
    EXPECT_EQ(d.PickQuestVariant(hunt, 9, nullptr), Entry("QuestHuntBears")); // weights 1 and 1
}

TEST_F(SelectionFormulasTest, PersonalitiesAvoidConflictsAndGiveUp)
{
    const GameData& d = *g_gameData;
    const Personality* brave = Find("PersonalityBrave");
    const Personality* coward = Find("PersonalityCoward");
    const Personality* grumpy = Find("PersonalityGrumpy");
    for (int i = 0; i < 20; ++i)
    {
        const Personality* any = d.PickCompatiblePersonality({});
        EXPECT_TRUE(any == brave || any == coward || any == grumpy); // never one of weight 0
        // The brave refuse cowards and either way round; ten refused draws in a row give none.
        for (const Personality* present : {brave, coward})
        {
            // Null has to be allowed because the draws are not seeded here, and ten refusals in a
            // row can happen.
            const Personality* picked = d.PickCompatiblePersonality({present});
            EXPECT_TRUE(picked == grumpy || picked == nullptr) << picked;
        }
    }
    // Every candidate conflicts: none after ten draws.
    random.Seed(0, 99u);
    Random copy;
    copy.Seed(0, 99u);
    // Takes one Float per try on a twin stream, so that equal states at the end prove the picker
    // made exactly kPersonalityTries draws before giving up.
    for (int i = 0; i < SelectionFormulas::kPersonalityTries; ++i)
        copy.Float(0);
    EXPECT_EQ(d.PickCompatiblePersonality({brave, coward, grumpy}), nullptr);
    EXPECT_EQ(random.GetState(0), copy.GetState(0));
}

TEST_F(SelectionFormulasTest, FearfulAndHatefulPersonalities)
{
    const GameData& d = *g_gameData;
    const MonsterArchetype* wolf = d.FindMonsterArchetype("ArchWolf");
    EXPECT_EQ(d.PickFearfulPersonality(wolf), Find("PersonalityCoward"));
    EXPECT_EQ(d.PickHatefulPersonality(wolf), Find("PersonalityGrumpy"));
    // An archetype that no personality fears gives null, as does a null archetype.
    EXPECT_EQ(d.PickFearfulPersonality(d.FindMonsterArchetype("ArchBandit")), nullptr);
    EXPECT_EQ(d.PickHatefulPersonality(nullptr), nullptr);
    float weight = 1.0f;
    Find("PersonalityGrumpy")->ApplyHateMult(wolf, weight);
    // The weight is changed in place, so starting from 1 leaves the bare product of the
    // multipliers.
    EXPECT_FLOAT_EQ(weight, 2.25f); // once per listing, any case
}
