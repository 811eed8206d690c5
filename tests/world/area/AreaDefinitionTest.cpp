// Reading "Area" entries and the area's own rolls.
#include "world/WorldTestSupport.h"

#include "content/Database.h"
#include "gamedata/GameBase.h"

#include <gtest/gtest.h>

using worldtest::InlineWorldData;
using worldtest::ScopedWorld;

namespace
{
// Reads short inline Area entries into AreaDefinition objects and checks the rules applied while
// reading and the rolls made afterwards. InlineWorldData has to exist before Read is called,
// because it supplies the entries and the rule values, and ScopedWorld supplies the random
// streams. Several checks compare the state of a stream and not only the rolled value, so the
// number of draws is part of what is fixed here. Complaints about faulty entries are read from
// captured stderr.
const char* const kAreas = R"(
AreaOne
{
	Type Area
	Name One
	MinWidth 1
	MaxWidth 1
	MinHeight 2
	MaxHeight 4
	AdditionalObjectPerBlockChance 1
	BlockTypeIndex 3
	BlockTypeMult 2.5
	StartPosition "10 20"
	MaxDesiredMonsterLevelOffset 3
	MinMonsterLevelOffset -3
	EntranceGateName Entrance
	DownGateName Down
	UpGateName Up
	MinMonstersPerBlock 2
	MaxMonstersPerBlock 2
	NoConnections 1
}
AreaTypeZero
{
	Type Area
	BlockTypeIndex 0
	BlockTypeMult 4
}
AreaBadTypes
{
	Type Area
	BlockTypeIndex 150
	BlockTypeIndex 2
	BlockTypeMult 3
	BlockTypeMult 5
	AmbientObject Rock
	AmbientObjectChance 1
	ModelChangeFrom Tree
	RandomLevelGenerator Maze
}
AreaRandomTypes
{
	Type Area
	BlockTypeIndex 1
	BlockTypeMult 1
	RandomBlockTypeHighestMult 3
	RandomBlockTypeLowestMult 0.5
}
)";

// The caller owns the result; the tests put it into a unique_ptr at once. Each call starts from a
// new object, so nothing carries over from an earlier reading.
AreaDefinition* Read(const char* name)
{
    AreaDefinition* area = new AreaDefinition();
    area->ReadDatabase(g_database->FindEntry(name));
    return area;
}
} // namespace

TEST(AreaDefinitionTest, ReadsKeysWithTheirSpecialRules)
{
    // Locals are destroyed in reverse order, so the areas go first, then the world, and the data
    // they were read from last.
    InlineWorldData data(kAreas);
    ScopedWorld scoped;
    std::unique_ptr<AreaDefinition> one(Read("AreaOne"));
    // The name comes from the Name key and not from the entry, which is called AreaOne.
    EXPECT_EQ(one->Name, "One");
    EXPECT_EQ(one->AdditionalObjectPerBlockChance, 0.0f) << "a chance of 1 would never stop";
    // The list reaches up to the highest index named. The entry names only type 3 with 2.5, so
    // types 0 to 2 are filled with 1, which changes nothing for them.
    EXPECT_EQ(one->blockTypeMults, (std::vector<float>{1.0f, 1.0f, 1.0f, 2.5f}));
    EXPECT_FALSE(one->ConnectionsAllowed);
    EXPECT_EQ(one->MinDepth, 0) << "a missing depth reads 0";
    EXPECT_EQ(scoped.random.GetState(3), 0u) << "reading leaves stream 3 seeded with 0";
    EXPECT_EQ(one->GetStartPosition("").x, 10.0f);
    EXPECT_EQ(one->GetStartPosition("North").x, 0.0f) << "a named position without its key is (0, 0)";

    std::unique_ptr<AreaDefinition> zero(Read("AreaTypeZero"));
    EXPECT_TRUE(zero->blockTypeMults.empty()) << "a list that names only type 0 changes nothing";

    testing::internal::CaptureStderr();
    std::unique_ptr<AreaDefinition> bad(Read("AreaBadTypes"));
    // All four complaints come from one entry, so reading goes on after each of them.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("BlockTypeIndex 150 above max (100)"), std::string::npos) << log;
    EXPECT_NE(log.find("AmbientObject parms don't match"), std::string::npos) << log;
    EXPECT_NE(log.find("ModelChange parms don't match"), std::string::npos) << log;
    EXPECT_NE(log.find("Unknown RandomGenerator name Maze"), std::string::npos) << log;
    // Indices and multipliers pair up in order: 150 becomes 0 and takes 3, type 2 takes 5, and
    // type 1 between them is filled with 1.
    EXPECT_EQ(bad->blockTypeMults, (std::vector<float>{3.0f, 1.0f, 5.0f})) << "150 counts as type 0";
    // The object has a chance but lacks the other lists, so it is dropped as a whole.
    EXPECT_TRUE(bad->AmbientObjects.empty());
    EXPECT_EQ(bad->RandomLevelGenerator, RandomGenerator::Normal);
}

TEST(AreaDefinitionTest, ChooseSizeDrawsOncePerExtraLevel)
{
    InlineWorldData data(kAreas);
    ScopedWorld scoped;
    worldtest::UseSize(scoped.world, 5, 5);
    std::unique_ptr<AreaDefinition> one(Read("AreaOne"));
    // Weight 0: every step continues, so the height is the maximum after two draws (four steps);
    // a width of 1 to 1 draws nothing.
    scoped.random.Seed(1, 42);
    // Both start at 0, a size the area does not allow, so the checks below can pass only if
    // ChooseSize writes them.
    int width = 0;
    int height = 0;
    one->ChooseSize(scoped.world, width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 4);
    // Starts from the same seed and is advanced four steps by hand. Equal states then show that
    // the height took exactly its two draws and the width none.
    Random reference;
    reference.Seed(1, 42);
    for (int i = 0; i < 4; ++i)
        reference.Next(1);
    EXPECT_EQ(scoped.random.GetState(1), reference.GetState(1));
    // Weight 2 (x 0.5 = 1): the first draw stops at the minimum.
    scoped.world.worldSizes[0].areaSizeWeightMult = 2.0f;
    one->ChooseSize(scoped.world, width, height);
    // The minimum is 2, so a single stop at the first draw leaves the height there.
    EXPECT_EQ(height, 2);
}

TEST(AreaDefinitionTest, RollsAndQueries)
{
    InlineWorldData data(kAreas);
    ScopedWorld scoped;
    std::unique_ptr<AreaDefinition> one(Read("AreaOne"));
    // Minimum and maximum are both 2, so the forced roll has one possible result whatever the
    // stream gives.
    EXPECT_EQ(one->RollMonsterCount(true, 1.0f), 2) << "forced: rolled without a chance";
    EXPECT_EQ(one->RollMonsterCount(false, 1.0f), 0);
    // Positive offsets wait for "MinLevelForHigherLevelMonsters" (5); negative ones never go below 1.
    EXPECT_EQ(one->GetDesiredMonsterLevel(2), 2);
    // Level 10 is past the limit of 5, so the full offset of 3 is added and gives 13, while level
    // 2 above stays as it is.
    EXPECT_EQ(one->GetDesiredMonsterLevel(10), 13);
    // This world was never generated and so has no level 0. The two calls differ only in the last
    // argument, which therefore decides between the names.
    EXPECT_EQ(one->GetGateName(scoped.world, 0, false), "Up");
    EXPECT_EQ(one->GetGateName(scoped.world, 0, true), "Entrance") << "no level there: another area";
    EXPECT_EQ(one->GetMonsterChance(99, false), 0.0f);
}

TEST(AreaDefinitionTest, NewPlacementMatchesAFreshReading)
{
    InlineWorldData data(kAreas);
    ScopedWorld scoped;
    std::unique_ptr<AreaDefinition> first(Read("AreaRandomTypes"));
    // Remembers where the second reading starts, so that the copy below can draw from the same
    // place.
    const uint32_t stream0 = scoped.random.GetState(0);
    std::unique_ptr<AreaDefinition> fresh(Read("AreaRandomTypes"));
    const uint32_t afterFresh0 = scoped.random.GetState(0);
    const uint32_t afterFresh3 = scoped.random.GetState(3);
    // Only stream 0 is set back. Stream 3 is not, yet it must also end where the fresh reading
    // left it.
    scoped.random.Seed(0, stream0);
    std::unique_ptr<AreaDefinition> copy(first->NewPlacement(true));
    // The multipliers are random between 0.5 and 3, so equal lists mean that the copy rolled again
    // as a reading does and did not keep the values of the first area.
    EXPECT_EQ(copy->blockTypeMults, fresh->blockTypeMults);
    EXPECT_EQ(scoped.random.GetState(0), afterFresh0);
    EXPECT_EQ(scoped.random.GetState(3), afterFresh3);
    // A new placement starts empty, with no levels taken over from the area it was made from.
    EXPECT_FALSE(copy->Placed);
    EXPECT_TRUE(copy->Levels.empty());
}

TEST(AreaDefinitionTest, AmbientObjectListsPairUpToTheShortest)
{
    // Most lists name two values, but the minimum and maximum counts name one each, so only the
    // first object is complete and Bats is dropped.
    InlineWorldData data(R"(
AreaBirds
{
	Type Area
	CanSpawnAmbientObjects 1
	AmbientObject Crows
	AmbientObject Bats
	AmbientObjectChance 1
	AmbientObjectChance 1
	AmbientObjectDamageBase 4
	AmbientObjectDamageBase 4
	AmbientObjectDamagePerLevel 2
	AmbientObjectDamagePerLevel 2
	AmbientObjectMinDist 5
	AmbientObjectMinDist 5
	AmbientObjectMaxDist 9
	AmbientObjectMaxDist 9
	AmbientObjectMinCount 2
	AmbientObjectMaxCount 2
	AmbientObjectScaleRangePercent 10
	AmbientObjectScaleRangePercent 10
}
)");
    ScopedWorld scoped;
    testing::internal::CaptureStderr();
    std::unique_ptr<AreaDefinition> area(Read("AreaBirds"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("AmbientObject parms don't match"), std::string::npos) << log;
    ASSERT_EQ(area->AmbientObjects, std::vector<std::string>{"Crows"}) << "the count lists hold one entry";
    // The longer lists are cut as well, so one index stays valid for all of them.
    EXPECT_EQ(area->AmbientObjectScaleRangePercent.size(), 1u);

    AmbientObjectPick pick;
    ASSERT_TRUE(area->RollAmbientObject(1.0f, 3, nullptr, 0, pick));
    EXPECT_EQ(pick.name, "Crows");
    EXPECT_GE(pick.damage, 7); // 4 + 2 x 2 = 8, varied by 10 %, rounded up
    EXPECT_LE(pick.damage, 9);
    EXPECT_EQ(pick.count, 2);
    EXPECT_FALSE(area->RollAmbientObject(0.0f, 3, nullptr, 0, pick)) << "a factor of 0 leaves no chance";

    // The world modifiers are asked with the object's entry and the level; a chance they take away
    // fires nothing and leaves the pick as it was.
    struct Modifiers : GameBase
    {
        // Notes what it was asked and scales the chance. The method is const, which is why the
        // noted fields are mutable.
        void AdjustAmbientObjectChance(const DatabaseEntry* object, int level, float& chance) const override
        {
            askedEntry = object;
            askedLevel = level;
            chance *= mult;
        }
        // With 0 the modifier takes every chance away; it is set to 1 further down, which leaves
        // the chance as it was.
        float mult = 0.0f;
        // Starts as a marker that is not null and is never followed. Finding null afterwards
        // proves that the method was called and passed null.
        mutable const DatabaseEntry* askedEntry = reinterpret_cast<const DatabaseEntry*>(1);
        mutable int askedLevel = -1;
    } modifiers;
    AmbientObjectPick untouched;
    // Filled in beforehand, so that a failed roll which wrote to the pick would be noticed.
    untouched.name = "before";
    EXPECT_FALSE(area->RollAmbientObject(1.0f, 3, &modifiers, 7, untouched));
    EXPECT_EQ(untouched.name, "before");
    EXPECT_EQ(modifiers.askedEntry, nullptr) << "Crows names no entry";
    EXPECT_EQ(modifiers.askedLevel, 7);
    modifiers.mult = 1.0f;
    // At level 1 the damage is 4 + 2 x 0 = 4. Varied by 10 % it lies between 3.6 and 4.4, which
    // rounds up to 4 or 5.
    EXPECT_TRUE(area->PickAmbientObject(1.0f, 1, &modifiers, 7, untouched));
    EXPECT_GE(untouched.damage, 4) << "level 1 takes the base alone";
    EXPECT_LE(untouched.damage, 5);
    // The flag outranks the chance: the same call succeeded above with a factor of 1.
    area->CanSpawnAmbientObjects = false;
    EXPECT_FALSE(area->RollAmbientObject(1.0f, 3, nullptr, 0, pick));
}
