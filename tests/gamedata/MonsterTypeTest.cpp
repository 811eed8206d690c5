/*
 * Checks how monster types read their keys and links, choose names and variants, shift their
 * levels with the world's difficulty and are gathered for a level. Most tests use a fixture that
 * loads monsters.gdb, finds types through g_gameData and holds at most one world. Where nothing
 * can be picked, they compare the state of random stream 0 before and after to show that no draw
 * was taken. The last test builds its own database and platform to catch a fatal load error.
 */
#include "gamedata/MonsterType.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/FixtureWorld.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/MonsterArchetype.h"
#include "support/StubPlatform.h"

#include <gtest/gtest.h>

#include <memory>

using covenanttest::CovenantFixture;

namespace
{
using Names = std::vector<std::string>;

class MonsterTypeTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("monsters.gdb", "creatures"); }
    void TearDown() override
    {
        // The world goes before the base fixture takes down what it loaded.
        world.reset();
        CovenantFixture::TearDown();
    }

    // A world of that difficulty in use until the next one or the end of the test.
    void SetWorld(int difficulty, int extraLevels)
    {
        // Destroys the old world before the next one is built. The assignment alone would
        // construct the new world first, and the old destructor would then run after it.
        world.reset();
        world = std::make_unique<FixtureWorld>(1, 1, 0, 64.0f, 64.0f);
        world->difficulty = difficulty;
        world->extraDifficultyLevels = extraLevels;
    }
    // The name has to exist in the loaded file, as the result is dereferenced.
    MonsterType& Type(const char* name) const
    {
        MonsterType* type = g_gameData->FindMonsterType(name);
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }
    const MonsterArchetype* Wolves() const { return g_gameData->FindMonsterArchetype("ArchWolf"); }
    // Keeps the order and any duplicates, so comparing the names checks both.
    static Names NamesOf(const std::vector<MonsterType*>& types)
    {
        Names names;
        for (const MonsterType* type : types)
            names.push_back(type->Entry->Name());
        return names;
    }

    std::unique_ptr<FixtureWorld> world;
};
} // namespace

TEST_F(MonsterTypeTest, ReadsKeysAndResolvesLinks)
{
    const MonsterType& pup = Type("WolfPup");
    const MonsterType& alpha = Type("WolfAlpha");
    const MonsterType& king = Type("WolfKing");
    // "Level" overrides the range; 0 reads it (the king inherits the alpha's 0).
    EXPECT_EQ(pup.MinLevel, 5);
    EXPECT_EQ(pup.MaxLevel, 5);
    EXPECT_EQ(alpha.MinLevel, 4);
    EXPECT_EQ(alpha.MaxLevel, 12);
    EXPECT_EQ(king.MinLevel, 6);
    EXPECT_EQ(pup.MaxPersonalities, 3);
    EXPECT_EQ(pup.Archetype, Wolves());
    EXPECT_EQ(pup.Entry, Entry("WolfPup"));
    EXPECT_EQ(pup.MonsterTypeIndex, 0);

    // Model lists come from the nearest entry that lists any.
    EXPECT_EQ(pup.RandomModelName, (Names{"pup1.mdl", "pup2.mdl"}));
    EXPECT_EQ(alpha.RandomModelName, Names{"alpha.mdl"});
    EXPECT_EQ(king.RandomModelName, Names{"alpha.mdl"});

    // A unique's base name; unknown unique versions are logged and left out.
    EXPECT_EQ(king.Rarity, MonsterRarity::Unique);
    EXPECT_EQ(king.BaseName, "Alpha");
    EXPECT_EQ(alpha.BaseName, "");
    EXPECT_EQ(pup.UniqueVersions, std::vector<MonsterType*>{&Type("WolfKing")});
    EXPECT_GE(LogCount("Unknown monster type NoSuchWolf!"), 1) << log;
    EXPECT_EQ(alpha.NonQuestVersion, &Type("WolfPup"));
    EXPECT_EQ(alpha.ParentMonsterType, nullptr); // unknown, quietly
    EXPECT_EQ(LogCount("NoSuchParent"), 0) << log;

    // Uniques are listed by the game data but not by their archetype.
    EXPECT_EQ(NamesOf(Wolves()->MonsterTypes), (Names{"WolfPup", "WolfAlpha"}));
    // These are WolfPup, WolfAlpha, WolfKing, Moonhowler and Farmer.
    EXPECT_EQ(g_gameData->MonsterTypes.size(), 5u);
}

TEST_F(MonsterTypeTest, NamesAndPicks)
{
    const MonsterType& pup = Type("WolfPup");
    const MonsterType& alpha = Type("WolfAlpha");
    EXPECT_EQ(pup.GetFactionName(), "Pack"); // the archetype's
    EXPECT_EQ(alpha.GetFactionName(), "Alpha Pack");
    EXPECT_EQ(pup.GetAvatarEvilName(), "Dire Wolf");
    EXPECT_EQ(alpha.GetAvatarEvilName(), "Alpha of Night");
    EXPECT_EQ(alpha.GetPluralName(), "Alphas");
    EXPECT_EQ(pup.GetPluralName(), "Pups"); // English adds the ending

    // The ordinary type of a unique: its base type; itself when ordinary; none for a base entry that
    // is no monster type.
    EXPECT_EQ(Type("WolfKing").GetNonUniqueType(), &Type("WolfAlpha"));
    EXPECT_EQ(alpha.GetNonUniqueType(), &alpha);
    EXPECT_EQ(Type("Moonhowler").GetNonUniqueType(), nullptr);

    // The pup has one unique version, so the result is fixed whatever is drawn.
    EXPECT_EQ(pup.PickUniqueVersion(), &Type("WolfKing"));
    // An empty list must not use up a draw, or later rolls on the stream would change.
    const uint32_t before = random.GetState(0);
    EXPECT_EQ(Type("Farmer").PickUniqueVersion(), nullptr);
    EXPECT_EQ(Type("Farmer").PickRandomEnhancement(), "");
    EXPECT_EQ(random.GetState(0), before);
    const std::string enhancement = pup.PickRandomEnhancement();
    // Either name is right, as the test does not fix the draw.
    EXPECT_TRUE(enhancement == "Fast" || enhancement == "Strong") << enhancement;

    struct Case
    {
        int slotType, index;
        const char* expected;
    };
    // The slot type selects a list and the index a place in it. An index below 0 or past the end
    // gives an empty name, and so does the head slot.
    const Case cases[] = {
        {ItemSlotType::Heavy, 0, "Anvil"}, {ItemSlotType::Medium, 0, "Saddle"},
        {ItemSlotType::Light, 1, "Bell"},  {ItemSlotType::Light, 2, ""},
        {ItemSlotType::Light, -1, ""},     {ItemSlotType::Head, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pup.GetAutoBuildItemName(c.slotType, c.index), c.expected) << c.slotType << " " << c.index;
}

TEST_F(MonsterTypeTest, LevelsShiftWithTheWorldDifficulty)
{
    const MonsterType& alpha = Type("WolfAlpha"); // 4 to 12
    EXPECT_EQ(alpha.GetMinLevel(true), 4);        // no world
    SetWorld(WorldDifficultyLevel::Normal, 80);
    // Normal difficulty ignores the 80 extra levels.
    EXPECT_EQ(alpha.GetMaxLevel(), 12);
    struct Case
    {
        int difficulty, extra, shift;
    };
    // Champion adds 10 and Elite 20, even with 90 extra levels. Ultimate rises in steps: 60 below
    // 25 extra levels, then 124, 149 from 50 and 174 from 75, with no further rise at 200. With 50
    // extra levels the alpha's 4 to 12 becomes 153 to 161.
    const Case cases[] = {
        {WorldDifficultyLevel::Champion, 0, 10},    {WorldDifficultyLevel::Elite, 90, 20},
        {WorldDifficultyLevel::Ultimate, 24, 60},   {WorldDifficultyLevel::Ultimate, 25, 124},
        {WorldDifficultyLevel::Ultimate, 49, 124},  {WorldDifficultyLevel::Ultimate, 50, 149},
        {WorldDifficultyLevel::Ultimate, 74, 149},  {WorldDifficultyLevel::Ultimate, 75, 174},
        {WorldDifficultyLevel::Ultimate, 200, 174}, {WorldDifficultyLevel::Ultimate2, 80, -1}, // unset start
    };
    for (const Case& c : cases)
    {
        SetWorld(c.difficulty, c.extra);
        EXPECT_EQ(alpha.GetMinLevel(true), 4 + c.shift) << c.difficulty << " " << c.extra;
        EXPECT_EQ(alpha.GetMaxLevel(), 12 + c.shift) << c.difficulty << " " << c.extra;
        // Passing false asks for the stored level, which no world changes.
        EXPECT_EQ(alpha.GetMinLevel(false), 4);
    }
}

TEST_F(MonsterTypeTest, CollectAndPickForALevel)
{
    std::vector<MonsterType*> types;
    CollectMonsterTypesForLevel(Wolves(), 5, types);
    EXPECT_EQ(NamesOf(types), (Names{"WolfPup", "WolfAlpha"})); // the unique king covers 5 too
    // The list is added to, not replaced. The alpha covers level 10 as well, but is already in the
    // list and is not repeated.
    CollectMonsterTypesForLevel(Wolves(), 10, types);
    CollectMonsterTypesForLevel(g_gameData->FindMonsterArchetype("ArchVillager"), 10, types);
    // A null archetype adds nothing.
    CollectMonsterTypesForLevel(nullptr, 10, types);
    EXPECT_EQ(NamesOf(types), (Names{"WolfPup", "WolfAlpha", "Farmer"})); // each once, in order

    // The shift moves what a level holds.
    SetWorld(WorldDifficultyLevel::Champion, 0);
    // Needed because the collector keeps what the vector already holds.
    types.clear();
    // Champion moves the pup from 5 to 15 and the alpha to 14 to 22, so both hold level 15.
    CollectMonsterTypesForLevel(Wolves(), 15, types);
    EXPECT_EQ(NamesOf(types), (Names{"WolfPup", "WolfAlpha"}));
    types.clear();
    // Level 5 is now below both shifted ranges.
    CollectMonsterTypesForLevel(Wolves(), 5, types);
    EXPECT_TRUE(types.empty());

    // Nothing to pick: none, and the stream is untouched.
    const uint32_t before = random.GetState(0);
    EXPECT_EQ(PickRandomMonsterTypeForLevel(5, Wolves()), nullptr);
    EXPECT_EQ(random.GetState(0), before);
    EXPECT_EQ(PickRandomMonsterTypeForLevel(20, Wolves()),
              &Type("WolfAlpha")); // 14 to 22; the pup is at 15 only
    // Even a single candidate uses the random stream.
    EXPECT_NE(random.GetState(0), before);
}

TEST(MonsterTypeLoadTest, AMissingArchetypeEndsTheRun)
{
    // With this platform a fatal error arrives as an exception, so the test can read its message
    // and go on.
    StubPlatform platform;
    PlatformSystem* saved = g_platformSystem;
    g_platformSystem = &platform;
    std::string message;
    {
        gamedatatest::ScopedDatabase db(
            {gamedatatest::Text("GameSystem\n{\nType Info\nVersion 0.924\n}\n"
                                "Spook\n{\nType MonsterType\nArchetype Ghost\n}\n")});
        testing::internal::CaptureStderr();
        try
        {
            GameData::Create();
        }
        catch (const FatalErrorThrown& fatal)
        {
            // Copied out, because the exception ends with this handler.
            message = fatal.what();
        }
        // Runs whether or not the load threw. GoogleTest allows one stderr capture at a time, so
        // an open one would break the next.
        testing::internal::GetCapturedStderr();
    }
    // Restored after the block, so the database is taken down while the stub is still in place,
    // and before the stub itself is destroyed.
    g_platformSystem = saved;
    // The message names both the missing archetype and the type that asked for it.
    EXPECT_EQ(message, "Missing monster archetype Ghost in Spook!");
}
