/*
 * Checks how a LevelState keeps the burned, populated, explored and visited blocks and the
 * respawns of one level, and how it saves and loads them. Some tests use a LevelState alone;
 * others let Game create the states and drive them through UpdateLevelState, world modifiers or
 * ExploreAround. Burned blocks are rolled when a state is first set up, so fire chances and
 * modifiers must be in place before Init or the first query. Saved records have no field names:
 * their reading order depends on the version passed to Load.
 */
#include "server/ServerTestSupport.h"

#include "support/ScopedRandom.h"
#include "core/MessageBuffer.h"
#include "server/SpawnSystem.h"
#include "gamedata/QuestDefinition.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Counts through IsBurned, which sets up a state not yet in use. The call can therefore change the
// state, and the reference cannot be const.
int Burned(LevelState& state)
{
    int count = 0;
    for (int b = 0; b < state.GetBlockCount(); ++b)
        count += state.IsBurned(b) ? 1 : 0;
    return count;
}

// Writes a record in the form of an older world file: before 171 one unused bitset stands where the
// block entries are and there is no visited bitset; before 176 there is no burned bitset.
void WriteOldRecord(MessageBuffer& buffer, int version, int blocks)
{
    // The order of the writes below is the format. No burned bitset is written for any version, so
    // this serves versions below 176 only.
    std::vector<bool> populated(std::size_t(blocks), false);
    populated[3] = true;
    buffer.WriteBoolVector(populated);
    buffer.WriteInt(1);
    buffer.WriteBool(true);
    if (version < 171)
        buffer.WriteBoolVector(std::vector<bool>(std::size_t(blocks), true));
    else
    {
        // A count followed by that many names; it may be smaller than the number of blocks.
        buffer.WriteInt(2);
        buffer.WriteString("");
        buffer.WriteString("ObjectShrine");
    }
    buffer.WriteBoolVector(populated); // explored
    if (version >= 171)
        buffer.WriteBoolVector(populated); // visited
    // One respawn: the count, then its position and last the time remaining.
    buffer.WriteInt(1);
    buffer.WriteInt(0);
    buffer.WriteFloat(4.0f);
    buffer.WriteFloat(5.0f);
    buffer.WriteFloat(12.5f);
}

// Stands in for the real spawn system, so that exploring can be checked without creating monsters.
class RecordingSpawns : public SpawnSystem
{
public:
    bool PopulateBlock(int level, int block, bool, bool) override
    {
        // Packs level and block into one number: level 2, block 7 gives 2007. Pairs stay distinct
        // while a level has fewer than 1000 blocks.
        populated.push_back(level * 1000 + block);
        return true;
    }
    std::vector<int> populated;
};
} // namespace

TEST(LevelStateTest, BurnedBlocksFollowBothChances)
{
    ScopedServer server;
    ScopedRandom random(7);
    g_gameData->BurnedBlockChance = 0.0f;
    // Spreading is certain, but with a block chance of 0 there is no fire to spread from.
    g_gameData->BurnedNeighborBlockChance = 1.0f;
    LevelState none;
    none.Init();
    EXPECT_EQ(Burned(none), 0);

    // One block catching fire spreads to the whole level.
    g_gameData->BurnedBlockChance = 0.001f;
    LevelState all;
    all.Init();
    // Lights block 5 whatever the roll did, so the result does not hang on the small chance. With
    // a spread chance of 1 it then reaches every block.
    all.SpreadBurn(5, 1.0f);
    // With a single block the check below would hold without any spreading.
    ASSERT_GT(all.GetBlockCount(), 1);
    EXPECT_EQ(Burned(all), all.GetBlockCount());
    EXPECT_FALSE(all.IsBurned(all.GetBlockCount())); // outside the level
}

TEST(LevelStateTest, WorldModifiersChangeTheFireChancesAndTheRespawnDelayOfTheirLevels)
{
    ScopedServer server(R"(
ModBurning
{
	Type WorldModifier
	ModifiedNumberChangeEnvironmentFireChance 1
}
ModSlowRespawn
{
	Type WorldModifier
	ModifiedNumberChangeRespawnTime 10
}
ModFastRespawn
{
	Type WorldModifier
	ModifiedNumberMultRespawnTime -1
}
)");
    ScopedRandom random(5);
    Game& game = *server.game;
    game.CreateLevelStates(2);
    // Both chances are 0, so a fire can come from the modifier alone.
    g_gameData->BurnedBlockChance = 0.0f;
    g_gameData->BurnedNeighborBlockChance = 0.0f;
    // Added before Init, because that is where the blocks are rolled. It is given for level 1:
    // there the chance becomes 0 + 1, and level 0 stays at 0.
    game.AddWorldModifier("ModBurning", 1);
    game.GetLevelState(0)->Init();
    game.GetLevelState(1)->Init();
    EXPECT_EQ(Burned(*game.GetLevelState(0)), 0);
    EXPECT_EQ(Burned(*game.GetLevelState(1)), game.GetLevelState(1)->GetBlockCount());

    game.AddWorldModifier("ModSlowRespawn", 1);
    // Added without a level, so it holds in both levels.
    game.AddWorldModifierByName("ModFastRespawn");
    for (int level : {0, 1})
        game.GetLevelState(level)->AddRespawn(WorldPos2(level, 5.0f, 5.0f), 20.0f, false);
    // Varied by up to 5 %, then the modifiers in the order they came: 10 s more in level 1, halved
    // everywhere.
    const float own = game.GetLevelState(0)->respawns.front().timer.remaining;
    // 20 s varied by 5 % is 19 to 21, and halved 9.5 to 10.5. In level 1 the 10 s come first: (20
    // + 10) / 2 = 15. Halving first would give 20 / 2 + 10 = 20, so the next check also fixes the
    // order of the modifiers.
    EXPECT_NEAR(own, 10.0f, 0.5f);
    EXPECT_NEAR(game.GetLevelState(1)->respawns.front().timer.remaining, 15.0f, 0.5f);
    EXPECT_FLOAT_EQ(game.GetLevelState(0)->respawns.front().timer.duration, own);
}

TEST(LevelStateTest, KillsAdvanceRespawnsAndAPostponedRespawnIsWalkedOncePerTick)
{
    ScopedServer server;
    ScopedRandom random(3);
    Game& game = *server.game;
    game.CreateLevelStates(1);
    LevelState& state = *game.GetLevelState(0);
    g_gameData->RespawnTimeChangePerKill = 2.0f;
    g_gameData->MonsterRespawnTime = 100.0f;
    // The last argument counts the entry as a kill; the three calls bring the counter to 3.
    state.AddRespawn(WorldPos2(0, 5.0f, 5.0f), 20.0f, true);
    state.AddRespawn(WorldPos2(0, 6.0f, 5.0f), 20.0f, true);
    state.AddRespawn(WorldPos2(0, 7.0f, 5.0f), 20.0f, true);
    const float before = state.respawns.front().timer.remaining;
    EXPECT_NEAR(before, 20.0f, 1.0f); // varied by up to 5 %
    game.UpdateLevelState(0, &state, 0.05f);
    // Three kills at 2 s each and the tick itself: 6 + 0.05 = 6.05 s less.
    EXPECT_NEAR(state.respawns.front().timer.remaining, before - 6.05f, 1e-4);
    // The kills are used up by the update, or the next tick would subtract them again.
    EXPECT_EQ(state.killCounter, 0);

    // Due with no quest and no standing respawn rule: replaced by one with the respawn time. With a
    // respawn time of 0 the new entry is due at once, and the walk must still end.
    g_gameData->MonsterRespawnTime = 0.0f;
    for (RespawnEntry& entry : state.respawns)
        entry.timer.remaining = 0.0f;
    game.UpdateLevelState(0, &state, 0.05f);
    ASSERT_EQ(state.respawns.size(), 3u);
    // Three entries remain and the first is still at x 5, so replacing an entry keeps its place.
    EXPECT_FLOAT_EQ(state.respawns.front().position.x, 5.0f);
    EXPECT_NEAR(state.respawns.front().timer.remaining, 0.0f, 1e-6);

    // The point is 0.3 from the entry at x 6 and 0.7 from the one at x 7; just one entry goes.
    state.RemoveRespawnNear(WorldPos2(0, 6.3f, 5.0f));
    EXPECT_EQ(state.respawns.size(), 2u);
}

// A quest for the level hurries its respawns only while a living player there holds it.
TEST(LevelStateTest, OnlyAPlayerHoldingTheLevelsQuestHurriesItsRespawns)
{
    QuestDefinition definition; // outlives the quests that point at it
    ScopedServer server;
    Game& game = *server.game;
    game.CreateLevelStates(1);
    LevelState& state = *game.GetLevelState(0);
    // Turns off the effect of kills, so the quest is the only thing that can change the rate.
    g_gameData->RespawnTimeChangePerKill = 0.0f;
    g_gameData->RespawnTimeMultActivePlayerAndQuest = 3.0f;
    auto* quest = new Quest;
    quest->definition = &definition;
    quest->level = 1;
    quest->index = 0;
    quest->targetLevel = 0;
    game.worldQuests.push_back(quest);
    auto* player = new Player;
    player->SetPosition(WorldPos2(0, 50.0f, 50.0f));
    // The player must be alive to hurry the respawns.
    player->maxHealth = player->health = 10;
    ASSERT_GE(game.AddEntity(player, 0, true), 0);
    state.AddRespawn(WorldPos2(0, 5.0f, 5.0f), 20.0f, false);
    const float before = state.respawns.front().timer.remaining;
    // The world has the quest and the player is in the level, but does not hold it yet.
    game.UpdateLevelState(0, &state, 1.0f);
    EXPECT_NEAR(state.respawns.front().timer.remaining, before - 1.0f, 1e-4) << "the plain rate";

    // Fills the player's slot by hand with the same index and target level as the world's quest.
    Quest* held = player->GetQuestSlot(0);
    held->definition = &definition;
    held->level = 1;
    held->index = 0;
    held->targetLevel = 0;
    game.UpdateLevelState(0, &state, 1.0f);
    // The first update took 1 s and this one 3 x 1 s, together 4 s.
    EXPECT_NEAR(state.respawns.front().timer.remaining, before - 4.0f, 1e-4) << "three times as fast";
    held->definition = nullptr;
}

TEST(LevelStateTest, ExploringAroundAPlayerPopulatesEachBlockOnce)
{
    ScopedServer server;
    Game& game = *server.game;
    RecordingSpawns spawns;
    // The global points at a local object, so it is cleared at the end of the test before that
    // object goes.
    g_spawnSystem = &spawns;
    game.CreateLevelStates(1);
    game.SpawnSteps = 1;
    game.SpawnStepDistance = g_gameData->BlockWidth;
    // The point is the middle of the block in column 1, row 1. One step of a block's width each
    // way covers columns and rows 0 to 2, which is 9 blocks with block 0 in the corner.
    EXPECT_EQ(game.ExploreAround(WorldPos2(0, g_gameData->BlockWidth * 1.5f, g_gameData->BlockHeight * 1.5f), false),
              1);
    EXPECT_EQ(spawns.populated.size(), 9u); // 3 x 3 blocks
    LevelState& state = *game.GetLevelState(0);
    EXPECT_EQ(state.populatedCount, 9);
    EXPECT_TRUE(state.WasExplored(0));
    // The same place again: all 9 blocks are already populated, so the spawn system gets no
    // further call.
    game.ExploreAround(WorldPos2(0, g_gameData->BlockWidth * 1.5f, g_gameData->BlockHeight * 1.5f), false);
    EXPECT_EQ(spawns.populated.size(), 9u);
    g_spawnSystem = nullptr;
}

TEST(LevelStateTest, RecordsRoundTripAndOlderFormsLoad)
{
    ScopedServer server;
    LevelState saved;
    saved.Init();
    saved.MarkExplored(2);
    saved.MarkVisited(2);
    // A spread chance of 0 keeps this fire from running on from block 4.
    saved.SpreadBurn(4, 0.0f);
    saved.savedFlag = true;
    saved.AddRespawn(WorldPos2(0, 3.0f, 4.0f), 10.0f, false);
    MessageBuffer buffer;
    saved.Save(buffer);

    LevelState loaded;
    ASSERT_TRUE(loaded.Load(buffer, 194));
    EXPECT_EQ(loaded.populated, saved.populated);
    EXPECT_EQ(loaded.populatedCount, 1);
    EXPECT_TRUE(loaded.savedFlag);
    EXPECT_EQ(loaded.explored, saved.explored);
    EXPECT_EQ(loaded.visited, saved.visited);
    EXPECT_EQ(loaded.burned, saved.burned);
    ASSERT_EQ(loaded.respawns.size(), 1u);
    // Compared with the saved timer and not with 10, since AddRespawn varies the time.
    EXPECT_FLOAT_EQ(loaded.respawns.front().timer.remaining, saved.respawns.front().timer.remaining);

    // Each is the last version before a change: 170 has neither block entries nor a visited
    // bitset, 175 has both but no burned bitset.
    for (int version : {170, 175})
    {
        SCOPED_TRACE(version);
        MessageBuffer old;
        WriteOldRecord(old, version, saved.GetBlockCount());
        LevelState state;
        ASSERT_TRUE(state.Load(old, version));
        EXPECT_TRUE(state.IsPopulated(3));
        EXPECT_TRUE(state.WasExplored(3));
        EXPECT_EQ(state.IsVisited(3), version >= 171);
        ASSERT_EQ(state.respawns.size(), 1u);
        EXPECT_FLOAT_EQ(state.respawns.front().timer.remaining, 12.5f);
        // The record holds no such flag; Load has to arm the timer itself, or the respawn would
        // never come due.
        EXPECT_TRUE(state.respawns.front().timer.armed);
        EXPECT_EQ(old.position, old.Size()); // every byte read
    }
}

TEST(LevelStateTest, ALevelSavedBeforeItsFirstUseLoadsUntouchedAndSavesTheSameBytes)
{
    ScopedServer server;
    LevelState untouched;
    MessageBuffer first;
    // Saved without Init: saving must not set the state up, or the blocks would be rolled too
    // early.
    untouched.Save(first);
    LevelState loaded;
    ASSERT_TRUE(loaded.Load(first, 194));
    EXPECT_FALSE(loaded.initialised); // its burned blocks are rolled on first use, as they would have been
    MessageBuffer second;
    loaded.Save(second);
    // Size counts the whole buffer, including what Load has already read, so the full records are
    // compared.
    EXPECT_EQ(std::vector<unsigned char>(second.Data(), second.Data() + second.Size()),
              std::vector<unsigned char>(first.Data(), first.Data() + first.Size()));
    // Called for its effect; the answer does not matter.
    loaded.IsBurned(0);
    EXPECT_TRUE(loaded.initialised); // set up by the first query
    EXPECT_EQ(int(loaded.burned.size()), loaded.GetBlockCount());
}

TEST(LevelStateTest, ARecordClaimingMoreThanTheLevelOrTheDataIsRefused)
{
    ScopedServer server;
    LevelState reference;
    reference.Init();
    const int blocks = reference.GetBlockCount();
    struct Case
    {
        int entries;
        int respawns;
        const char* reason;
    };
    // One entry more than the level has blocks, a respawn count the data cannot hold, and a
    // negative count, which must not pass as small enough.
    for (const Case& c : {Case{blocks + 1, 0, "block entries"}, Case{0, 1000000, "respawns"}, Case{-1, 0, "block entries"}})
    {
        SCOPED_TRACE(c.reason);
        MessageBuffer buffer;
        buffer.WriteBoolVector(std::vector<bool>(std::size_t(blocks), false));
        buffer.WriteInt(0);
        buffer.WriteBool(false);
        buffer.WriteInt(c.entries);
        // A negative count writes no names, so the record simply goes on with the bitsets.
        for (int i = 0; i < std::max(c.entries, 0); ++i)
            buffer.WriteString("");
        // Explored, visited and burned, the three bitsets of the form read at version 194.
        for (int i = 0; i < 3; ++i)
            buffer.WriteBoolVector(std::vector<bool>(std::size_t(blocks), false));
        // Nothing follows this count, so a million respawns must be refused by comparing the claim
        // with the bytes left.
        buffer.WriteInt(c.respawns);
        LevelState state;
        testing::internal::CaptureStderr();
        // An EXPECT lets the test go on to take back the captured output; leaving here would keep
        // the capture open for the next case.
        EXPECT_FALSE(state.Load(buffer, 194));
        const std::string log = testing::internal::GetCapturedStderr();
        // The logged reason shows that the record was refused for the count under test and not for
        // another part of it.
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
}
