/*
 * Builds a small server game in each test and checks how Game reads its settings, keeps covenants
 * and entities, and returns to its starting state. A ScopedServer supplies the game and the
 * database behind it, so the expected values come from that data or from what the test sets
 * itself. Tests that swap a global such as g_database or g_userVarSystem put it back before they
 * end.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameEnums.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

// The positions are fractions of a size, (0.5, 0.5) and (0.25, 1). A galaxy width of 200 gives
// (100, 100) and (50, 200); without one, the level's width 256 and height 128 give (128, 64) and
// (64, 128).
TEST(GameTest, CovenantPositionsScaleByTheGalaxyWidthElseByTheLevelSize)
{
    {
        ScopedServer server("BaseWorld\n{\n\tGalaxyWidth 200\n}\n");
        ASSERT_EQ(server.game->covenantPositions.size(), 2u);
        EXPECT_FLOAT_EQ(server.game->covenantPositions[0].x, 100.0f);
        EXPECT_FLOAT_EQ(server.game->covenantPositions[0].y, 100.0f);
        EXPECT_FLOAT_EQ(server.game->covenantPositions[1].x, 50.0f);
        EXPECT_FLOAT_EQ(server.game->covenantPositions[1].y, 200.0f);
        EXPECT_EQ(server.game->freeCovenantPositionCount, 2);
    }
    ScopedServer server; // levels of 256 x 128 units
    EXPECT_FLOAT_EQ(server.game->covenantPositions[0].x, 128.0f);
    EXPECT_FLOAT_EQ(server.game->covenantPositions[0].y, 64.0f);
    EXPECT_FLOAT_EQ(server.game->covenantPositions[1].x, 64.0f);
    EXPECT_FLOAT_EQ(server.game->covenantPositions[1].y, 128.0f);
    ASSERT_EQ(server.game->pedestalOffsets.size(), 1u);
    EXPECT_FLOAT_EQ(server.game->pedestalOffsets[0].x, 2.0f);
    EXPECT_FLOAT_EQ(server.game->pedestalOffsets[0].y, -3.0f);
}

TEST(GameTest, TheGameSystemKeysFillTheirMembersAndTheItemEffectLists)
{
    ScopedServer server;
    const Game& game = *server.game;
    EXPECT_EQ(game.GetBeginningQuestName(1), "QuestSecond");
    EXPECT_EQ(game.GetBeginningQuestName(2), "");
    EXPECT_EQ(game.GetBeginningQuestName(-1), "");
    EXPECT_EQ(game.NpcType, (std::vector<std::string>{"Tutor", "Steward"}));
    EXPECT_EQ(game.NpcNeedsHouse, (std::vector<bool>{true, false}));
    EXPECT_EQ(game.QuestThreshold, (std::vector<int>{1, 5}));
    EXPECT_EQ(game.QuestChance, (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(game.townNpcs.size(), 2u);
    EXPECT_FLOAT_EQ(game.PurgeEntitiesThreshold, 0.8f);
    EXPECT_FLOAT_EQ(game.timers[GameTimer::Purge].min, 30.0f);
    EXPECT_FLOAT_EQ(game.timers[GameTimer::Purge].max, 30.0f);
    EXPECT_EQ(game.CreateQuestTries, 0); // a missing key reads as 0
    EXPECT_EQ(game.ItemEffectItemSlot, (std::vector<int>{EquipedLocation::Chest, EquipedLocation::None}));
    // A modifier that is not found stays in the list as null, so the list keeps two elements like
    // the item slots above.
    EXPECT_EQ(game.ItemEffectModifier,
              (std::vector<DatabaseEntry*>{g_database->FindEntry("ModifierKnown"), nullptr}));
    EXPECT_EQ(game.ItemEffectBatch, std::vector<int>{2});
    EXPECT_FLOAT_EQ(game.loseTimeLeft, 600.0f); // "LoseTime" of the game data
}

TEST(GameTest, AMissingGameSystemEntryIsLoggedAndLeavesEverySettingAtZero)
{
    ScopedServer server;
    Database empty;
    Database* saved = g_database;
    g_database = &empty;
    // The capture starts before the Game is made, because its constructor reads the database and
    // logs the message.
    testing::internal::CaptureStderr();
    {
        Game bare;
        EXPECT_TRUE(bare.NpcType.empty());
        EXPECT_FLOAT_EQ(bare.BaseIdentifyTime, 0.0f);
        EXPECT_TRUE(bare.covenantPositions.empty());
        // The global points at the server's game again before bare is destroyed at the end of the
        // block.
        g_game = server.game.get();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // empty is destroyed before server, so without this the server's destructor would run with
    // g_database pointing at a dead object.
    g_database = saved;
    EXPECT_NE(log.find("GameSystem database entry not found!"), std::string::npos) << log;
}

TEST(GameTest, CovenantSlotsKeepTheirLengthAndOutOfRangeIndicesFindNone)
{
    ScopedServer server;
    Game& game = *server.game;
    auto* first = new Covenant;
    auto* second = new Covenant;
    game.AddCovenant(first);
    game.AddCovenant(second);
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(game.GetCovenant(-1), nullptr);
    EXPECT_EQ(game.GetCovenant(2), nullptr);
    EXPECT_EQ(game.GetCovenant(1), second);

    // The slot of a deleted covenant stays empty, so second keeps index 1. GetCovenantCount counts
    // the slots, here 2, and CountLiveCovenants the covenants left in them, here 1.
    game.DeleteCovenant(first);
    EXPECT_EQ(game.GetCovenant(0), nullptr);
    EXPECT_EQ(game.GetCovenantCount(), 2);
    EXPECT_EQ(game.CountLiveCovenants(true), 1);

    // Out of range the test asks about "no covenant": true exactly when some player has none.
    EXPECT_FALSE(game.IsPlayerCovenantIndex(9));
    auto* player = new Player;
    game.AddEntity(player, 0, false);
    EXPECT_TRUE(game.IsPlayerCovenantIndex(9));
    EXPECT_FALSE(game.IsPlayerCovenantIndex(1));
    player->covenantIndex = 1;
    EXPECT_TRUE(game.IsPlayerCovenantIndex(1));
    EXPECT_FALSE(game.IsPlayerCovenantIndex(9));
    // second is a plain Covenant, so it is found through the player's covenantIndex and not by its
    // class.
    EXPECT_EQ(game.GetFirstPlayerCovenant(), second);
    EXPECT_EQ(game.GetPlayerCovenantIndex(), 1);
}

TEST(GameTest, ThePendingPlayerCovenantSettingsGoToTheFirstPlayerCovenantOnly)
{
    ScopedServer server;
    Game& game = *server.game;
    game.pendingPlayerCovenant.values = {1, 2, 3, 4};
    game.pendingPlayerCovenant.firstList = {"a"};
    game.pendingPlayerCovenant.lastValue = 9;
    game.pendingPlayerCovenant.pending = true;
    // A plain covenant must leave the settings waiting; the PlayerCovenant added after it takes
    // them and clears the flag.
    auto* ai = new Covenant;
    game.AddCovenant(ai);
    EXPECT_TRUE(game.pendingPlayerCovenant.pending);
    auto* clan = new PlayerCovenant;
    game.AddCovenant(clan);
    EXPECT_FALSE(game.pendingPlayerCovenant.pending);
    EXPECT_EQ(clan->startValues, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(clan->firstList, std::vector<std::string>{"a"});
    EXPECT_EQ(clan->lastValue, 9);
    EXPECT_EQ(game.CountPlayerCovenants(), 1);
    EXPECT_EQ(game.CountLiveCovenants(false), 1);
}

TEST(GameTest, ResetEmptiesTheWorld)
{
    ScopedServer server;
    Game& game = *server.game;
    game.AddEntity(new Entity, 0, false);
    game.AddEntity(new Player, 0, false);
    game.AddCovenant(new Covenant);
    game.PostEvent(Game::NewEvent("trigger"), game.GetEntity(0), 1.0f);
    // The clock is moved to 90 seconds before the removal, so that a slot freed now can carry a
    // time other than 0 for Reset to clear.
    game.elapsed = GameTime::AddSeconds(GameTime{}, 90.0f);
    Entity* removed = game.GetEntity(0);
    game.RemoveEntity(removed);
    // RemoveEntity only takes the entity out of the game; deleting it is left to the caller.
    delete removed;
    game.foodSupplyMult = 3.0f;
    game.loseTimeLeft = 1.0f;
    game.dayOfYear = 40;
    game.archNemesisQuest = 2;

    game.Reset();
    EXPECT_EQ(game.CountEntities(), 0);
    EXPECT_EQ(game.GetNumPlayers(), 0);
    EXPECT_EQ(game.GetCovenantCount(), 0);
    EXPECT_TRUE(game.events.empty());
    EXPECT_FLOAT_EQ(game.elapsed.ToSeconds(), 0.0f);
    for (const EntitySlot& slot : game.entities)
        ASSERT_FLOAT_EQ(slot.freedAt.ToSeconds(), 0.0f);
    EXPECT_EQ(game.entities.size(), size_t(Game::kEntitySlots));
    // Not every value goes back to 0: the multiplier rests at 1, the lose time at the 600 of the
    // game data and the quest index at -1.
    EXPECT_FLOAT_EQ(game.foodSupplyMult, 1.0f);
    EXPECT_FLOAT_EQ(game.loseTimeLeft, 600.0f);
    EXPECT_EQ(game.dayOfYear, 0);
    EXPECT_EQ(game.archNemesisQuest, -1);
}

TEST(GameTest, TheGameOwnsItsDebugSettingsAndTwoEnumerationTables)
{
    // Set before the server is made, because the game adds its variables while it is built, and
    // declared outside the block so that it outlives the game.
    UserVarSystem vars;
    g_userVarSystem = &vars;
    {
        ScopedServer server;
        for (const char* name : {"ai_numActive", "printFindPaths", "printGetEntitiesInRange"})
        {
            const UserVar* var = vars.Find(name);
            ASSERT_NE(var, nullptr) << name;
            EXPECT_EQ(var->GetString(), "0") << name;
        }
        vars.SetReady(true);
        vars.SetString("printGetEntitiesInRange", "1");
        testing::internal::CaptureStderr();
        server.game->PrintDebugCounters();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Num get entities in range = 0"), std::string::npos);
    }
    g_userVarSystem = nullptr;
    EXPECT_EQ(ProjectileTypeFromName("straightlob"), 5);
    EXPECT_EQ(ModifiedChanceTypeName(50), "Ghosts");
    EXPECT_EQ(ModifiedChanceTypeFromName("RespawnTime"), 19);
}
