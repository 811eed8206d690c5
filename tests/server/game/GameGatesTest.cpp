/*
 * Checks the game's level gates and the teleport stone: who holds a gate, what passage costs, who
 * is paid, when a gate opens and how the stone is spent. Most tests build a GateWorld, write
 * holder bits straight into levelCovenantPresence, call a Game method and read back stats, the
 * character's saved record or the lines queued for the one client. Bit i of a level's entry stands
 * for covenant i. The registration test needs no player and looks up command names instead.
 */
#include "server/ServerTestSupport.h"

#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "server/commands/ServerCommands.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
// Four covenants, two levels, one playing connection.
struct GateWorld
{
    GateWorld() : levels(2)
    {
        Game& game = *server.game;
        game.CreateLevelStates(2);
        // One bit mask per level, so just levels 0 and 1 are valid; the tests pass -1, 7 and 9 to
        // reach past either end.
        game.levelCovenantPresence.assign(2, 0u);
        for (int i = 0; i < 4; ++i)
            game.AddCovenant(new Covenant);
        player = new Player;
        player->name = "Ann";
        player->uniqueId = 77;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        player->covenantIndex = 3;
        game.AddEntity(player, 0, false);
        server.host.clients.emplace_back();
        // Read after AddEntity, so that the client is tied to the player as the game knows it and
        // Lines() shows what that player is sent.
        server.host.clients.back().playerId = player->entityId;
        GameData& d = *g_gameData;
        d.JumpGatePriceBase = 30.0f;
        d.JumpGatePricePerLevel = 0.0f;
        // With no price per level and all three multipliers at 1, the price depends neither on the
        // level nor on what the holders think of the player, so costs can be compared for
        // equality.
        d.JumpGatePriceMultHate = d.JumpGatePriceMultNeutral = d.JumpGatePriceMultLove = 1.0f;
    }
    Game& game() { return *server.game; }
    // Reading does not empty the queue: lines add up over a test, and a repeated call returns the
    // earlier ones too.
    std::vector<std::string> Lines() const { return server.host.clients[0].QueuedLines(); }

    ScopedServer server;
    ScopedLevelTable levels;
    Player* player = nullptr;
};
} // namespace

TEST(GameGatesTest, HoldersCountBitsUpToThirtyAndShareTheTollEvenly)
{
    GateWorld world;
    Game& game = world.game();
    // Bits 0, 1 and 2: covenants 0 to 2 hold level 1, covenant 3 does not.
    game.levelCovenantPresence[1] = 0b0111u;
    EXPECT_EQ(game.CountGateHolders(1), 3);
    EXPECT_TRUE(game.IsGateHeldBy(1, 2));
    EXPECT_FALSE(game.IsGateHeldBy(1, 3));
    EXPECT_FALSE(game.IsGateHeldBy(-1, 0));
    EXPECT_EQ(game.CountGateHolders(7), 0);

    game.GetCovenantAt(1)->eliminated = true;
    // 10 over three holders is 3 each in whole numbers. Had the eliminated covenant been left out
    // of the division, the other two would get 5.
    EXPECT_TRUE(game.ShareGateToll(1, 10));
    EXPECT_EQ(game.GetCovenantAt(0)->stats.Get(CovenantStat::Money), 3);
    EXPECT_EQ(game.GetCovenantAt(1)->stats.Get(CovenantStat::Money), 0) << "counted in the division, paid nothing";
    EXPECT_EQ(game.GetCovenantAt(2)->stats.Get(CovenantStat::Money), 3);
    EXPECT_TRUE(game.ShareGateToll(0, 0)) << "nothing to share";
    EXPECT_FALSE(game.ShareGateToll(0, 5)) << "nobody holds level 0";

    // The only bit set is the top one, so a plain count of all 32 bits would give 1 here.
    game.levelCovenantPresence[0] = 1u << 31;
    EXPECT_EQ(game.CountGateHolders(0), 0) << "bit 31 never holds a gate";
}

TEST(GameGatesTest, TollsFollowTheHoldersAndTheBoundLevelIsFree)
{
    GateWorld world;
    Game& game = world.game();
    const Covenant* own = game.GetCovenantAt(3);
    EXPECT_EQ(game.GetGateCost(1, nullptr, nullptr), 0);
    EXPECT_EQ(game.GetGateCost(9, own, nullptr), 0);
    const int empty = game.GetGateCost(1, own, nullptr);
    EXPECT_GT(empty, 0);
    game.levelCovenantPresence[1] = 0b0111u;
    EXPECT_EQ(game.GetGateCost(1, own, nullptr), empty) << "three thirds of the same price";

    const Game::SavedRecord& fresh = game.GetCharacterRecord(world.player);
    EXPECT_TRUE(fresh.flag) << "a new character has its teleport stone";
    EXPECT_EQ(fresh.value, 0);
    EXPECT_EQ(game.savedRecords.size(), 1u);
    game.GetCharacterRecord(world.player);
    EXPECT_EQ(game.savedRecords.size(), 1u);

    world.player->SetStat(CharacterStat::Money, 5);
    // The record's value is the level the character is bound to; 1 makes gate 1 free, and the 0
    // set further down makes it cost again.
    game.GetCharacterRecord(world.player).value = 1;
    EXPECT_TRUE(game.PayGateToll(world.player, 1));
    EXPECT_EQ(world.player->GetStat(CharacterStat::Money), 5) << "the bound level costs nothing";

    game.GetCharacterRecord(world.player).value = 0;
    EXPECT_FALSE(game.PayGateToll(world.player, 1));
    EXPECT_EQ(world.player->GetStat(CharacterStat::Money), 5) << "a player who cannot pay keeps the money";
    EXPECT_EQ(world.Lines(), std::vector<std::string>{"msg 5 \"$$CantAffordGate$$\" 1 0 -1 -1"});

    world.player->SetStat(CharacterStat::Money, 100);
    EXPECT_TRUE(game.PayGateToll(world.player, 1));
    EXPECT_EQ(world.player->GetStat(CharacterStat::Money), 100 - empty);
}

TEST(GameGatesTest, GatesOpenOnlyWhenKnownAndHeldOrBound)
{
    GateWorld world;
    Game& game = world.game();
    EXPECT_FALSE(game.CanUseGate(world.player, 1)) << "unknown gate";
    world.player->knownGates.Set(1, g_world->difficulty, true);
    EXPECT_FALSE(game.CanUseGate(world.player, 1)) << "nobody holds it and it is not the bound one";
    // Bit 0 is covenant 0, while the player belongs to covenant 3: a gate held by another covenant
    // opens as well.
    game.levelCovenantPresence[1] = 1u;
    EXPECT_TRUE(game.CanUseGate(world.player, 1));
    game.levelCovenantPresence[1] = 0u;
    game.AnnounceJumpGateBinding(1, world.player);
    EXPECT_TRUE(game.CanUseGate(world.player, 1));
    EXPECT_TRUE(game.IsAnyPlayerBoundToLevel(1));
}

TEST(GameGatesTest, TeleportStoneAndBindingAreAnnouncedUnlessOnlyChatIsSent)
{
    GateWorld world;
    Game& game = world.game();
    game.OnTeleportStoneUsed(world.player);
    EXPECT_FALSE(game.GetCharacterRecord(world.player).flag);
    ASSERT_EQ(world.Lines().size(), 1u);
    EXPECT_NE(world.Lines()[0].find("$$UsedTeleportStoneFemale~<Ann"), std::string::npos) << world.Lines()[0];
    EXPECT_NE(world.Lines()[0].find("Ann"), std::string::npos);

    g_gameData->SendOnlyChatMessages = true;
    game.AnnounceJumpGateBinding(1, world.player);
    // The setting silences the announcement but not the binding itself: the record changes while
    // the line count stays at 1.
    EXPECT_EQ(game.GetCharacterRecord(world.player).value, 1);
    EXPECT_EQ(world.Lines().size(), 1u);
}

TEST(GameGatesTest, TheCommandsAreRegisteredWithTheServerGame)
{
    ScopedServer server;
    CommandSystem commands;
    CommandSystem* saved = g_commandSystem;
    g_commandSystem = &commands;
    RegisterClientRequests(); // the server game's request table (StartServerGame keeps an existing game)
    for (const char* name : {"teleportStone", "bindToJumpGate", "delivery", "colonize"})
        EXPECT_NE(commands.Find(name), nullptr) << name;
    // Must be reached before the local command system goes out of scope, or the global would point
    // at a dead object. The checks above are EXPECT, which carry on after a failure, for that
    // reason.
    g_commandSystem = saved;
}

TEST(GameGatesTest, TheTeleportStoneTakesAReadyPlayerToTheStartOnce)
{
    GateWorld world;
    Game& game = world.game();
    // The start lies in cell 1 and the player stands in cell 0, so the cell alone tells whether
    // the stone worked.
    world.levels.world.playerGatePosition = WorldPos2(1, 40.0f, 50.0f);
    world.player->SetHealth(10);
    game.UseTeleportStone(world.player);
    EXPECT_EQ(world.player->position.cell, 0) << "no charge ready";
    EXPECT_TRUE(world.Lines().empty());

    world.player->SetPlayerFlag(Player::kFlagTeleportStoneReady, true);
    game.UseTeleportStone(world.player);
    EXPECT_EQ(world.player->position.cell, 1);
    EXPECT_FALSE(world.player->HasPlayerFlag(Player::kFlagTeleportStoneReady));
    EXPECT_FALSE(game.GetCharacterRecord(world.player).flag);
    const std::vector<std::string> lines = world.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("$$UsedTeleportStone") != std::string::npos;
    }));

    world.player->position = WorldPos2(0, 10.0f, 10.0f);
    game.UseTeleportStone(world.player);
    EXPECT_EQ(world.player->position.cell, 0) << "the charge is spent";
}
