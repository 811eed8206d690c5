// The game client's auto-save count-down, the message-importance block of the character file, the
// world-modifier numbers and the burnt-block test.
#include "client/GameClient.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/MessageBuffer.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A number of -1 halves a value and 1 doubles it: the level test below gets 50 out of 100 with one
// Famine and 400 with two Plenty.
const char* const kModifiers = R"(
Famine
{
	Type WorldModifier
	ModifiedNumberMultHunting -1
}
Plenty
{
	Type WorldModifier
	ModifiedNumberMultHunting 1
}
GameSystem
{
	Version 0.924
}
)";

// The globals point at members of this fixture, so each test gets its own client, variables and
// database. Members are destroyed in reverse order, which leaves the database for last.
struct GameClientParty : ::testing::Test
{
    GameClientParty() : database({{"modifiers.gdb", kModifiers, -1}})
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_gameData = new GameData();
        game = std::make_unique<GameClient>();
        g_gameClient = game.get();
        // The count-down's length in seconds, kept as text like the other variables. Play feeds
        // one second a frame, so 300 unpaused frames use up one count.
        vars.FindOrCreate("autoSaveTime", "300.0");
        for (int i = 0; i < 32; ++i)
        {
            vars.FindOrCreate(FormatString("ui_textImportantRace%d", i), "0");
            vars.FindOrCreate(FormatString("ui_textIgnoreRace%d", i), "0");
        }
    }
    ~GameClientParty() override
    {
        // The global is cleared before the client dies, so it never points at a destroyed one. The
        // command and variable systems stay set until the client is gone.
        g_gameClient = nullptr;
        game.reset();
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    // Seconds of play in one-second frames; the saves they made.
    int Play(int seconds, bool paused)
    {
        // m_autoSaves is a running total. Taking the difference gives the saves of this call
        // alone, while the count-down itself carries over into the next call.
        const int before = game->m_autoSaves;
        for (int i = 0; i < seconds; ++i)
            game->UpdateAutoSave(1.0f, paused);
        return game->m_autoSaves - before;
    }
    int EntryId(const char* name) { return g_database->FindEntry(name)->Id(); }

    gamedatatest::ScopedDatabase database;
    UserVarSystem vars;
    CommandSystem commands;
    std::unique_ptr<GameClient> game;
};
} // namespace

TEST_F(GameClientParty, OnePauseSavesOnceWhileTheCountDownRunsOn)
{
    EXPECT_EQ(Play(400, false), 0) << "no game running";
    game->m_gameRunning = true;
    // 305 seconds run through one count of 300 and into the next. The steps after this one start
    // from that state, so their order matters.
    EXPECT_EQ(Play(305, false), 1);
    EXPECT_EQ(Play(600, true), 1) << "ten minutes paused";
    EXPECT_EQ(Play(5, false), 0);
    EXPECT_EQ(Play(300, false), 1);
    // The new setting does not stop the count already running: it still ends in one save within
    // the 1000 seconds. Zero then keeps another from starting.
    vars.SetString("autoSaveTime", "0");
    EXPECT_EQ(Play(1000, false), 1) << "the count running ends, then none starts";
    EXPECT_FALSE(game->m_autoSaveActive);
}

TEST_F(GameClientParty, ImportanceBlockKeepsThe32SettingsAndDropsExtraValues)
{
    MessageBuffer stored;
    // Each list starts with its own count. This one holds 40 values, eight more than there are
    // settings; the surplus must still be read, or the second list would start in the wrong place.
    stored.WriteInt(40);
    for (int i = 0; i < 40; ++i)
        stored.WriteBool(i % 3 == 0);
    // A list shorter than 32 is accepted as well: only the first two ignore settings are given,
    // and the second of them is on.
    stored.WriteInt(2);
    stored.WriteBool(false);
    stored.WriteBool(true);
    stored.WriteInt(77); // what follows the block in the character file
    stored.position = 0;
    game->LoadTextImportance(stored);
    // Reading 77 here proves that the load took exactly the two lists and nothing beyond them.
    EXPECT_EQ(stored.ReadInt(), 77);
    // 30 is divisible by 3, so its flag was written as true; 31 is not. These are the last two
    // settings that fit.
    EXPECT_EQ(vars.GetInt("ui_textImportantRace30"), 1);
    EXPECT_EQ(vars.GetInt("ui_textImportantRace31"), 0);
    EXPECT_EQ(vars.GetInt("ui_textIgnoreRace1"), 1);

    MessageBuffer written;
    game->SaveTextImportance(written);
    // Two lists, each a four-byte count and 32 flags of four bytes: 2 * 132 = 264 bytes. The save
    // writes 32 entries whatever counts were loaded.
    EXPECT_EQ(written.Size(), 2 * (4 + 32 * 4));
    written.position = 0;
    EXPECT_EQ(written.ReadInt(), 32);
    EXPECT_TRUE(written.ReadBool());
    game->ResetTextImportance();
    EXPECT_EQ(vars.GetInt("ui_textImportantRace30"), 0);
    EXPECT_EQ(vars.GetInt("ui_textIgnoreRace1"), 0);
}

TEST_F(GameClientParty, WorldModifiersScaleNumbersOnTheirLevel)
{
    // Plenty is listed twice on level 5 on purpose: duplicates multiply, 100 * 2 * 2 = 400. A
    // target of -1 takes the modifiers of all levels, 100 * 0.5 * 2 * 2 = 200, and level 7 has
    // none.
    game->m_state.worldModifiers = {{EntryId("Famine"), 2}, {EntryId("Plenty"), 5}, {EntryId("Plenty"), 5}};
    const struct
    {
        int target;
        float expected;
    } cases[] = {{2, 50.0f}, {5, 400.0f}, {7, 100.0f}, {-1, 200.0f}};
    for (const auto& c : cases)
    {
        float value = 100.0f;
        game->ApplyModifiedNumber("Hunting", c.target, value);
        EXPECT_FLOAT_EQ(value, c.expected) << c.target;
    }
    float untouched = 100.0f;
    // No entry has a number for Fishing, so the value stays as it was even with all levels asked.
    game->ApplyModifiedNumber("Fishing", -1, untouched);
    EXPECT_FLOAT_EQ(untouched, 100.0f);
}

TEST_F(GameClientParty, ATileIsBurntWhenTheBlockHoldingItIs)
{
    g_gameData->BlockTileWidth = g_gameData->BlockTileHeight = 4;
    g_gameData->BlocksPerLevelX = 3;
    // Index 4 with three blocks a row is block (1, 1), which holds tiles 4 to 7 both ways. Tile
    // (8, 5) falls in block 5 and tile (5, 40) in block 31, both past the end of this five-entry
    // list, and they count as not burnt.
    game->SetBurntCells(1, {false, false, false, false, true});
    const struct
    {
        int level, column, row;
        bool burnt;
    } cases[] = {{1, 5, 5, true}, {1, 4, 7, true}, {1, 3, 5, false}, {1, 8, 5, false},
                 {0, 5, 5, false}, {-1, 5, 5, false}, {1, 5, 40, false}};
    for (const auto& c : cases)
        EXPECT_EQ(game->IsTileBurnt(c.level, c.column, c.row), c.burnt) << c.level << " " << c.column << " " << c.row;
    EXPECT_FALSE(game->IsCellBurnt(1, -1));
    EXPECT_FLOAT_EQ(game->GetPowerRatio(0), 1.0f) << "no covenants";
}

// A position is burnt when the block its tile lies in is; the world's scale is TileSize per tile.
TEST_F(GameClientParty, APositionIsBurntWhenItsTilesBlockIs)
{
    g_gameData->TileSize = 10.0f;
    g_gameData->BlockTileWidth = g_gameData->BlockTileHeight = 4;
    g_gameData->BlocksPerLevelX = 2;
    // A block is 4 tiles of 10 units, so 40 units wide. Blocks 0 and 2 make up the left column:
    // 39.9 is still in tile 3 and burnt, 40.0 is tile 4 and in the next block. Level 3 has no
    // list.
    game->SetBurntCells(2, {true, false, true, false});
    const struct
    {
        WorldPos2 p;
        bool burnt;
    } cases[] = {{WorldPos2(2, 15.0f, 5.0f), true},  {WorldPos2(2, 39.9f, 39.9f), true},
                 {WorldPos2(2, 40.0f, 5.0f), false}, {WorldPos2(2, 5.0f, 45.0f), true},
                 {WorldPos2(2, 45.0f, 45.0f), false}, {WorldPos2(3, 15.0f, 5.0f), false}};
    for (const auto& c : cases)
        EXPECT_EQ(game->IsPositionBurnt(c.p), c.burnt) << c.p.cell << " " << c.p.x << " " << c.p.y;
}
