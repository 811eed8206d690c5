// World generation over the starter content: the level graph's invariants and its reachability over
// sizes and seeds, determinism across streams, processes and successive worlds, unique level names,
// secret levels and the world's settings.
#include "world/WorldTestSupport.h"

#include "content/Database.h"
#include "core/GameTime.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "world/area/WorldSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Generates worlds from fixed seeds and checks the resulting level table by walking its links, by
// comparing Digest texts and by reading single fields. ExpectConsistentGraph shows that links
// agree from both ends, and ExpectEveryLevelReached then walks those links from level 0;
// SweepSizes runs the two in that order over many seed pairs. The digest tests build the same
// world under different conditions and expect the same text. One of them starts this program again
// as a child, which gets a copy of environ with one variable added.
extern char** environ;

using worldtest::Digest;
using worldtest::ScopedWorld;

namespace
{
// The suite name is part of the filter that LevelTableIsTheSameInAnotherProcess hands to its
// child, so renaming the class means changing that string too.
class WorldTest : public worldtest::StarterWorldTest
{
};

bool IsTownListArea(const World& world, const Level& level)
{
    // A level without an area or without an entry has no name to compare, so it counts as no town.
    if (!level.area || !level.area->Entry)
        return false;
    // Names are compared without case, so the spelling in the world's list need not match the
    // entry's exactly.
    for (const std::string& town : world.townAreas)
        if (CompareNoCase(town, level.area->Entry->Name()) == 0)
            return true;
    return false;
}

// Everything a generated grid world must hold, with the seed pair in the failure text.
void ExpectConsistentGraph(World& world, const std::string& where)
{
    // Holds the (column, row) pairs already taken, to find two levels in the same cell.
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < world.LevelCount(); ++i)
    {
        Level* l = world.GetLevel(i);
        // An ASSERT, because the level is used right after it. It leaves only this function, so
        // SweepSizes asks for failures itself.
        ASSERT_NE(l, nullptr) << where << " level " << i;
        EXPECT_EQ(l->index, i) << where;
        for (int d = 0; d < Level::kNeighborSlots; ++d)
        {
            // An empty slot holds -1 and is looked up too; the result is not used then, as the
            // next test skips the slot.
            Level* n = world.GetLevel(l->neighbors[d]);
            if (l->neighbors[d] == -1)
                continue;
            ASSERT_NE(n, nullptr) << where << " level " << i << " slot " << d;
            // Neighbour links go both ways: when slot d of level i names n, the opposite slot of n
            // must name i.
            EXPECT_EQ(n->neighbors[World::OppositeDirection(d)], i) << where << " level " << i << " slot " << d;
            const int e = World::DirectionToEdge(d);
            // A slot without an edge of its own has no state to compare, so only its link is
            // checked.
            if (e == World::kNoEdge)
                continue;
            const int f = World::OppositeEdge(e);
            // The border between two levels is stored twice, once in each, and both copies must
            // say the same.
            EXPECT_EQ(l->edgeState[e], n->edgeState[f]) << where << " level " << i << " edge " << e;
            if (l->edgeState[e] == leveledge::kOpen)
            {
                // Both sides must place the opening at the same spot, or the way through would not
                // line up; an open edge also needs an opening of 0 or more.
                EXPECT_EQ(l->edgeOpening[e], n->edgeOpening[f]) << where << " level " << i << " edge " << e;
                EXPECT_GE(l->edgeOpening[e], 0) << where;
            }
        }
        for (int g = 0; g < l->GetGateCount(); ++g)
        {
            const GateRecord& gate = l->gates[size_t(g)];
            Level* other = world.GetLevel(gate.linkedLevel);
            ASSERT_NE(other, nullptr) << where << " level " << i << " gate " << g;
            // Checked before the next line uses linkedGate as an index into the other level's
            // gates.
            ASSERT_LT(gate.linkedGate, other->GetGateCount()) << where << " level " << i << " gate " << g;
            const GateRecord& back = other->gates[size_t(gate.linkedGate)];
            // If gate 0 of level 3 leads to gate 2 of level 7, then gate 2 of level 7 must lead
            // back to level 3, gate 0.
            EXPECT_EQ(back.linkedLevel, i) << where << " level " << i << " gate " << g;
            EXPECT_EQ(back.linkedGate, g) << where << " level " << i << " gate " << g;
        }
        // Sub-levels and secret levels are exempt from the rule of one level per cell.
        if (!l->isSubLevel && !(l->area && l->area->SecretLevel))
        {
            EXPECT_TRUE(cells.insert({l->gridColumn, l->gridRow}).second)
                << where << " two levels in (" << l->gridColumn << ", " << l->gridRow << ")";
        }
        // Sections and secret levels are left out; the remaining levels with an area from the town
        // list must lie in row 2 or beyond.
        if (IsTownListArea(world, *l) && !l->section && i < world.secretLevelsBegin)
        {
            EXPECT_GE(l->gridRow, 2) << where << " town level " << i;
        }
    }
}

// Every section and town level is reached from level 0 over open or joined edges and gate records;
// fake border levels and secret levels need not be.
void ExpectEveryLevelReached(World& world, const std::string& where)
{
    // The neighbour slot that lies behind each edge: edge 0 leads to slot 1, edge 1 to slot 7,
    // edge 2 to slot 3 and edge 3 to slot 5.
    static constexpr int kSlotAcross[Level::kEdges] = {1, 7, 3, 5};
    std::vector<bool> reached(size_t(world.LevelCount()), false);
    // Levels that are reached but not yet expanded, used as a stack.
    std::vector<int> open{0};
    reached[0] = true;
    // Numbers outside the table, such as the -1 of an empty slot, are ignored. A level is marked
    // when it is pushed, not when it is popped, so it enters the stack at most once and the walk
    // ends even though links run both ways.
    auto visit = [&](int level)
    {
        if (level >= 0 && level < world.LevelCount() && !reached[size_t(level)])
        {
            reached[size_t(level)] = true;
            open.push_back(level);
        }
    };
    while (!open.empty())
    {
        const Level* l = world.GetLevel(open.back());
        open.pop_back();
        // Only open and joined edges let the walk through; a neighbour behind an edge in another
        // state has to be reached some other way.
        for (int e = 0; e < Level::kEdges; ++e)
            if (l->edgeState[e] == leveledge::kOpen || l->edgeState[e] == leveledge::kJoined)
                visit(l->neighbors[kSlotAcross[e]]);
        for (const GateRecord& gate : l->gates)
            visit(gate.linkedLevel);
    }
    int missed = 0;
    for (int i = 0; i < world.secretLevelsBegin; ++i)
    {
        const Level* l = world.GetLevel(i);
        // The count is raised last in the condition, so it grows only for levels that had to be
        // reached and were not. The first three are described; later ones only add to the total
        // checked below.
        if ((l->section || (l->area && l->area->TownLevel)) && !reached[size_t(i)] && ++missed <= 3)
            ADD_FAILURE() << where << ": level " << i << " (" << l->area->Entry->Name() << " at "
                          << l->gridColumn << ", " << l->gridRow << ") is not reached from level 0";
    }
    EXPECT_EQ(missed, 0) << where;
}

// Every seed pair of each size: the graph's invariants and its reachability.
void SweepSizes(const std::vector<std::pair<const char*, int>>& sizes)
{
    for (const auto& [size, pairs] : sizes)
        for (int pair = 0; pair < pairs; ++pair)
        {
            ScopedWorld scoped;
            // Pair 0 uses the seeds 1000 and 5, pair 2 uses 16434 and 67. The failure text carries
            // both, so a failing world can be built again alone.
            const int32_t seed = 1000 + pair * 7717;
            const int32_t second = 5 + pair * 31;
            scoped.Generate("World", size, seed, second);
            const std::string where = FormatString("%s %d/%d", size, int(seed), int(second));
            // An unknown size name falls back to Standard, so without this check a misspelt size
            // would sweep the wrong worlds unnoticed.
            ASSERT_EQ(scoped.world.GetWorldSizeName(), size) << where;
            ASSERT_GT(scoped.world.LevelCount(), 0) << where;
            ExpectConsistentGraph(scoped.world, where);
            ExpectEveryLevelReached(scoped.world, where);
            // Stops at the first bad world, so that one broken rule does not fill the log with the
            // failures of all later pairs.
            if (testing::Test::HasFailure())
                return;
        }
}

// The two other sizes sweep in a suite of their own, which the runner takes beside the rest.
class WorldReachabilityTest : public worldtest::StarterWorldTest
{
};
} // namespace

TEST_F(WorldTest, GraphHoldsTogetherOverSizesAndSeeds)
{
    // The numbers are seed pairs per size, so this sweep generates 150 worlds and the one in the
    // other suite 80.
    SweepSizes({{"Tiny", 50}, {"Standard", 50}, {"Huge", 50}});
}

TEST_F(WorldReachabilityTest, SmallAndLargeWorldsHoldTogetherAndAreWalked)
{
    SweepSizes({{"Small", 40}, {"Large", 40}});
}

TEST_F(WorldTest, SizesGrowTheWorld)
{
    // Starts at 0, so the first size must have at least one ordinary level. The comparison is
    // strict and relies on the list below running from the smallest size to the largest.
    int previous = 0;
    for (const char* size : {"Tiny", "Small", "Standard", "Large", "Huge"})
    {
        ScopedWorld scoped;
        scoped.Generate("World", size, 77, 78);
        // The index of the first secret level is also the number of ordinary levels before it.
        const int ordinary = scoped.world.secretLevelsBegin;
        EXPECT_GT(ordinary, previous) << size;
        previous = ordinary;
        EXPECT_GE(scoped.world.maxMonsterLevel, scoped.world.minMonsterLevel) << size;
        // Level 0 is the home town, whose positions the world reads.
        EXPECT_TRUE(scoped.world.IsTownLevel(0)) << size;
        EXPECT_EQ(scoped.world.townCenterPosition.cell, 0);
        EXPECT_FLOAT_EQ(scoped.world.townCenterPosition.x, 1280.0f);
        EXPECT_EQ(scoped.world.townGatePositions.size(), 4u);
    }
}

TEST_F(WorldTest, LevelNamesAreUniqueBeforeTheSecretLevels)
{
    for (const char* size : {"Standard", "Huge"})
        for (int pair = 0; pair < 6; ++pair)
        {
            ScopedWorld scoped;
            scoped.Generate("World", size, 300 + pair * 977, 7 + pair);
            World& world = scoped.world;
            std::set<std::string> names;
            // Secret levels lie past this bound and are not held to unique names.
            for (int i = 0; i < world.secretLevelsBegin; ++i)
            {
                const std::string name = world.GetLevel(i)->GetName();
                // insert reports false in second when the name is already in the set, which is how
                // a repeated name shows.
                EXPECT_TRUE(names.insert(name).second)
                    << size << " pair " << pair << ": level " << i << " '" << name << "' is named twice";
            }
            // The mountains round the edge are named one by one, not all "Mountains".
            EXPECT_EQ(names.count("Mountains"), 0u) << size << " pair " << pair;
        }
}

TEST_F(WorldTest, ANewSecretSeedReplacesTheSecretLevels)
{
    ScopedWorld fresh;
    fresh.Generate("World", "Standard", 4242, 99);
    // Generate has already made secret levels from its own seed, so this world replaces them as
    // well. It makes its extra town only after that, whereas the other world makes it before, and
    // both digests must still agree.
    fresh.world.secretSeed = 777;
    fresh.world.CreateSecretLevels();
    fresh.world.CreateLevel(fresh.world.LevelCount(), -1, -1, true);

    ScopedWorld scoped;
    scoped.Generate("World", "Standard", 4242, 99);
    World& world = scoped.world;
    const int secretCount = world.LevelCount() - world.secretLevelsBegin;
    // Without secret levels there would be nothing to replace and the checks below would prove
    // little.
    ASSERT_GT(secretCount, 0);
    // A town made during play stays where it is, behind the secret levels.
    const int town = world.LevelCount();
    world.CreateLevel(town, -1, -1, true);
    Level* made = world.GetLevel(town);
    world.secretSeed = 777;
    world.CreateSecretLevels();
    EXPECT_EQ(world.LevelCount(), town + 1) << "replaced, not appended";
    // The special secret levels still end directly before the town's index, so the new ones fill
    // the same range as the old.
    EXPECT_EQ(world.specialSecretLevelsBegin + world.specialSecretLevelCount, town);
    // Compares pointers: it must be the same Level object, so that a pointer taken before the call
    // still holds.
    EXPECT_EQ(world.GetLevel(town), made);
    EXPECT_EQ(made->index, town);
    EXPECT_EQ(Digest(world), Digest(fresh.world)) << "as if the new seed had been the first";
}

TEST_F(WorldTest, ALevelTakesExtraSpawnsOnlyOfTheTypesItOffers)
{
    ScopedWorld scoped;
    scoped.Generate("World", "Standard", 77, 78);
    World& world = scoped.world;
    int index = -1;
    // Picks the first ordinary level that offers monsters and is no town; the loop ends as soon as
    // index is set.
    for (int i = 0; i < world.secretLevelsBegin && index < 0; ++i)
        if (!world.GetLevel(i)->monsterTypes.empty() && !world.IsTownLevel(i))
            index = i;
    ASSERT_GE(index, 0);
    Level* level = world.GetLevel(index);
    MonsterType* offered = level->monsterTypes.front();
    MonsterType* villager = g_gameData->FindMonsterType("MonsterVillager");
    ASSERT_NE(villager, nullptr);
    EXPECT_TRUE(world.LevelHasMonsterType(index, offered));
    EXPECT_FALSE(world.LevelHasMonsterType(index, villager)) << "the wilds offer no villagers";
    // An index past the table is answered with false, even for a type that is offered elsewhere.
    EXPECT_FALSE(world.LevelHasMonsterType(5000, offered));
    // Its address serves as the source of the added entries, by which the search below recognises
    // them.
    const int key = 0;
    const size_t before = level->spawnEntries.size();
    world.AddLevelMonsterType(index, villager, 2.0f, &key);
    // A type that the level does not offer must leave the list as it was.
    EXPECT_EQ(level->spawnEntries.size(), before);
    world.AddLevelMonsterType(index, offered, 2.0f, &key);
    // Asks for growth and not for exactly one more, so a single call may add several entries.
    EXPECT_GT(level->spawnEntries.size(), before);
    EXPECT_TRUE(std::any_of(level->spawnEntries.begin(), level->spawnEntries.end(),
                            [&](const SpawnEntry& e) { return e.type == offered && e.source == &key; }));
    world.AddLevelMonsterType(5000, offered, 2.0f, &key); // nothing outside the table
}

TEST_F(WorldTest, LevelTableDoesNotDependOnOtherStreams)
{
    std::string first;
    {
        ScopedWorld scoped(1);
        scoped.Generate("World", "Standard", 4242, 99);
        first = Digest(scoped.world);
    }
    ScopedWorld scoped(987654);
    // Stream s is advanced 13 * s + 5 times: 5 draws for stream 0, 31 for stream 2, 83 for stream
    // 6. Stream 1 is not in the list, but its start differs through the general seed, 7920 in the
    // first world and 995573 here. Generation that drew from a stream without seeding it would
    // change the digest.
    for (int s : {0, 2, 3, 4, 5, 6})
        for (int k = 0; k < 13 * s + 5; ++k)
            scoped.random.Next(s);
    scoped.Generate("World", "Standard", 4242, 99);
    EXPECT_EQ(Digest(scoped.world), first);
}

// The child run of the next test: writes the digest of a fixed world into the file the parent names.
TEST_F(WorldTest, WritesDigestForParent)
{
    const char* path = std::getenv("LIFESTONE_WORLD_DIGEST");
    // In an ordinary run the variable is not set and the test skips itself; it does its work only
    // when the parent starts it.
    if (!path)
        GTEST_SKIP() << "run by LevelTableIsTheSameInAnotherProcess";
    // The general seed differs from the parent's 5 on purpose, while the arguments of Generate
    // must stay the same as the parent's.
    ScopedWorld scoped(31337);
    scoped.Generate("World", "Large", 2024, 12);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the child exits.
    std::ofstream(path) << Digest(scoped.world);
}

TEST_F(WorldTest, LevelTableIsTheSameInAnotherProcess)
{
    ScopedWorld scoped(5);
    scoped.Generate("World", "Large", 2024, 12);
    const std::string mine = Digest(scoped.world);

    // mkstemp writes the final name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/lifestone-world-digest-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    // The descriptor was needed only to create the file; the child opens it by name.
    close(fd);
    // env stores a pointer into this string, so it must stay alive and unchanged until the child
    // has been started.
    const std::string variable = std::string("LIFESTONE_WORLD_DIGEST=") + pattern;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(const_cast<char*>(variable.c_str()));
    // posix_spawn finds the end of the environment, as of argv, by a null pointer.
    env.push_back(nullptr);
    // If this matched no test, or the child skipped it, the child could still exit with 0. The
    // file would then stay empty and the last comparison would fail.
    char filter[] = "--gtest_filter=WorldTest.WritesDigestForParent";
    // On Linux this link names the running program, so the child is the same build wherever the
    // test was started from.
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, env.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so WIFEXITED has to be asked first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::stringstream theirs;
    theirs << std::ifstream(pattern).rdbuf();
    // Removed before the comparison, so a differing digest leaves no file behind.
    std::remove(pattern);
    EXPECT_EQ(theirs.str(), mine);
}

TEST_F(WorldTest, SecondWorldInOneRunEqualsAFreshOne)
{
    std::string fresh;
    {
        ScopedWorld scoped(3);
        scoped.Generate("World", "Small", 600, 601);
        fresh = Digest(scoped.world);
    }
    ScopedWorld scoped(3);
    // Fills the same World object with a larger world and an extra level first. Anything left over
    // from them would show in the digest of the small one.
    scoped.Generate("World", "Huge", 17, 18);
    scoped.world.CreateLevel(scoped.world.LevelCount(), -1, -1, true);
    scoped.Generate("World", "Small", 600, 601);
    EXPECT_EQ(Digest(scoped.world), fresh);
}

TEST_F(WorldTest, LoadedWorldKeepsNoSizeOfTheWorldBefore)
{
    ScopedWorld scoped;
    scoped.Generate("World", "Huge", 3, 4);
    // The size id must be set by now, or the test could not show that loading drops it.
    ASSERT_NE(scoped.world.requestedWorldSizeId, -1);
    scoped.world.GenerateFromSave("World", "", 0, 0, 0, 600, 601);
    EXPECT_EQ(scoped.world.GetWorldSizeName(), "Standard");
    EXPECT_EQ(scoped.world.worldSeed, 600);
}

TEST_F(WorldTest, GenerateIfChangedRegeneratesOnlyForNewValues)
{
    ScopedWorld scoped;
    World& world = scoped.world;
    world.GenerateIfChanged("World", -1, 55, 56, 0, 0, 0);
    ASSERT_TRUE(world.generated);
    // The first call passed -1, so the id that generation settled on is read back. Passing it
    // again makes every argument equal to what the world holds.
    const int sizeId = world.requestedWorldSizeId;
    Level* first = world.GetLevel(0);
    world.GenerateIfChanged("World", sizeId, 55, 56, 0, 0, 0);
    EXPECT_EQ(world.GetLevel(0), first) << "same values: nothing is rebuilt";
    // Only the name differs from the call before, and that alone must be enough to build anew.
    world.GenerateIfChanged("WorldStarMap", sizeId, 55, 56, 0, 0, 0);
    EXPECT_EQ(world.name, "WorldStarMap");
    EXPECT_GT(world.galaxyWidth, 0.0f);
}

TEST_F(WorldTest, PeerDifficultyOutsideTheTableIsRefused)
{
    ScopedWorld scoped;
    testing::internal::CaptureStderr();
    // The starter difficulty table has eight rows, 0 to 7, so -1 and 8 are the nearest values
    // outside it on either side.
    for (int difficulty : {-1, 8, 1000})
        scoped.world.GenerateIfChanged("World", -1, 9, 10, 0, difficulty, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    // Asked after all three calls, so not one of them may have built a world.
    EXPECT_FALSE(scoped.world.generated);
    EXPECT_NE(log.find("difficulty 1000 is outside"), std::string::npos) << log;
}

TEST_F(WorldTest, UnknownSizeFallsBackToStandard)
{
    ScopedWorld scoped;
    testing::internal::CaptureStderr();
    scoped.Generate("World", "Gigantic", 5, 6);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(scoped.world.GetWorldSizeName(), "Standard");
    EXPECT_NE(log.find("no size of the requested name"), std::string::npos) << log;
    // Size names are matched with case.
    ScopedWorld lower;
    testing::internal::CaptureStderr();
    lower.Generate("World", "tiny", 5, 6);
    // Taking the captured text is what ends the capture; the text itself is not checked here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(lower.world.GetWorldSizeName(), "Standard");
}

TEST_F(WorldTest, LevelsMadeDuringPlayTakeTheirOwnSeeds)
{
    ScopedWorld scoped;
    scoped.Generate("World", "Tiny", 321, 123);
    World& world = scoped.world;
    const int a = world.LevelCount();
    // Each call names the next free index, which is LevelCount() at that moment.
    world.CreateLevel(a, -1, -1, true);
    world.CreateLevel(a + 1, -1, -1, true);
    ASSERT_EQ(world.LevelCount(), a + 2);
    EXPECT_NE(world.GetLevel(a)->seed, world.GetLevel(a + 1)->seed);
    EXPECT_TRUE(world.IsTownLevel(a));
    // A level made this way takes the highest monster level of the world.
    EXPECT_EQ(world.GetLevel(a)->monsterLevel, world.maxMonsterLevel);
    // The seed of a missing level follows from the one below it; asking never creates anything.
    const int32_t next = world.GetLevelSeed(a + 2);
    EXPECT_EQ(world.GetLevelSeed(a + 2), next);
    EXPECT_EQ(world.LevelCount(), a + 2);
}

TEST_F(WorldTest, StarMapPlacesEverySystemAndJoinsThemByLanes)
{
    ScopedWorld scoped;
    scoped.Generate("WorldStarMap", "Standard", 808, 909);
    World& world = scoped.world;
    ASSERT_GT(world.secretLevelsBegin, 3);
    ExpectConsistentGraph(world, "star map");
    // The first system lies on the galaxy's edge.
    EXPECT_NEAR(world.GetLevel(0)->mapPosition.Length(), world.galaxyWidth, 1.0f);
    // Every ordinary level is reached from level 0 through gates.
    std::vector<int> open{0};
    std::set<int> seen{0};
    // Unlike ExpectEveryLevelReached, this walk follows gates alone. It does no range check, which
    // holds as long as ExpectConsistentGraph above found each linkedLevel in the table.
    while (!open.empty())
    {
        const int at = open.back();
        open.pop_back();
        // insert reports true in second only for a level not seen before, so each level is pushed
        // once and loops of gates end.
        for (const GateRecord& gate : world.GetLevel(at)->gates)
            if (seen.insert(gate.linkedLevel).second)
                open.push_back(gate.linkedLevel);
    }
    for (int i = 0; i < world.secretLevelsBegin; ++i)
        EXPECT_TRUE(seen.count(i)) << "level " << i;
    // Star systems take their names from the star they drew.
    int named = 0;
    for (int i = 0; i < world.secretLevelsBegin; ++i)
        if (world.GetLevel(i)->planetEntry)
        {
            ++named;
            EXPECT_FALSE(world.GetLevel(i)->GetName().empty());
        }
    // With no system named after a star, the loop above would have checked nothing.
    EXPECT_GT(named, 0);
}

TEST_F(WorldTest, OpeningScreenIsOneSmallSystem)
{
    ScopedWorld scoped;
    scoped.Generate("WorldOpeningScreen", "", 1, 2);
    EXPECT_EQ(scoped.world.GetWorldSizeName(), "OneSystem");
    EXPECT_GE(scoped.world.LevelCount(), 1);
    ExpectConsistentGraph(scoped.world, "opening screen");
}

TEST_F(WorldTest, TimeScoresCompareStrictly)
{
    ScopedWorld scoped;
    scoped.Generate("World", "Tiny", 1, 2);
    const World& world = scoped.world;
    // The time is set to exactly the limit of the great time, the value at which "less than" and
    // "at most" differ.
    GameTime great;
    great.seconds = float(world.greatTimeInSeconds);
    great.Normalize();
    // A time equal to the limit is not under it. It is still under the good time, so the
    // multiplier checked below is that of the good time.
    EXPECT_FALSE(world.IsUnderGreatTime(great));
    EXPECT_TRUE(world.IsUnderGoodTime(great));
    EXPECT_FLOAT_EQ(world.GetTimeScoreMult(great), world.goodTimeScoreMult);
    std::string text;
    world.GetTimeScoreText(great, text);
    // The great time is named in the text even though this time just misses it.
    EXPECT_NE(text.find("$$GreatTime~"), std::string::npos) << text;
    EXPECT_NE(text.find("^c001"), std::string::npos) << text;
}
