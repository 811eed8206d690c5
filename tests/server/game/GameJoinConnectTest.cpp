#include "server/entities/SentientTestSupport.h"

#include "core/MessageBuffer.h"
#include "net/GameProtocol.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"
#include "support/TestInventory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using sentienttest::SentientServer;

namespace
{
class GameJoinConnectTest : public testing::Test
{
protected:
    GameJoinConnectTest() : server(servertest::ServerFixture("intake.gdb"))
    {
        g_gameData->InventorySize = 40;
        Game::InstallHostHooks(host());
        host().clients.resize(1);
        host().clients[0].name = "Ann";
    }

    ServerHost& host() { return server.server.host; }
    ServerClient& client() { return host().clients[0]; }

    // The connect message's records: no player covenant, then a new character of the sword class.
    static void WriteConnectRecords(MessageBuffer& b, bool covenant, bool cut)
    {
        b.WriteBool(covenant);
        b.WriteBool(false);
        b.WriteString("Ann");
        b.WriteInt(0);
        b.WriteInt(0);
        b.WriteInt(0);
        b.WriteUInt(5u);
        TestInventory().Write(b, true);
        for (int i = 0; i < (cut ? 3 : 17); ++i)
            b.WriteBool(false);
    }

    bool Connect(bool covenant = false, bool cut = false)
    {
        MessageBuffer message;
        WriteConnectRecords(message, covenant, cut);
        NetReader reader(message);
        testing::internal::CaptureStderr();
        const bool added = host().onConnect(client(), reader) && reader.ok();
        log = testing::internal::GetCapturedStderr();
        return added;
    }

    servertest::ScopedLevelTable levels{3};
    SentientServer server;
    std::string log;
};
} // namespace

TEST_F(GameJoinConnectTest, AConnectMakesAPlayerOnTheStartLevelAndALeaveTakesItOut)
{
    ASSERT_TRUE(Connect());
    Player* player = host().PlayerOf(client());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, "Ann");
    EXPECT_EQ(player->characterId, 5u);
    EXPECT_EQ(player->position.cell, 0);
    EXPECT_EQ(host().playerLevel(client()), 0);
    EXPECT_EQ(server.server.game->GetNumActivePlayers(), 1);

    MessageBuffer own;
    host().writeOwnPlayer(own, player);
    EXPECT_GT(own.Size(), 0);
    MessageBuffer stand;
    host().writeOwnPlayer(stand, nullptr);
    EXPECT_GT(stand.Size(), own.Size() / 2) << "a whole record, of no one";

    host().onRemovePlayer(client());
    server.server.Ticks(1);
    EXPECT_EQ(server.server.game->GetNumActivePlayers(), 0);
}

TEST_F(GameJoinConnectTest, AConnectWithACovenantRecordOrADamagedCharacterIsRefused)
{
    EXPECT_FALSE(Connect(true));
    EXPECT_NE(log.find("player covenant record"), std::string::npos) << log;
    EXPECT_EQ(server.server.game->GetNumActivePlayers(), 0);
    EXPECT_FALSE(Connect(false, true));
    EXPECT_NE(log.find("damaged"), std::string::npos) << log;
}

TEST_F(GameJoinConnectTest, WithCovenantsEachPlayerLeadsItsOwn)
{
    g_gameData->UsingCovenants = true;
    g_gameData->PlayersShareCovenant = false;
    ASSERT_TRUE(Connect());
    Player* player = host().PlayerOf(client());
    ASSERT_NE(player, nullptr);
    Covenant* covenant = player->GetCovenant();
    ASSERT_NE(covenant, nullptr);
    EXPECT_TRUE(covenant->IsPlayerCovenant());
    EXPECT_EQ(covenant->GetLeader(), player);
    const int index = covenant->index;
    host().onRemovePlayer(client());
    EXPECT_EQ(server.server.game->covenants[std::size_t(index)], nullptr);
    g_gameData->UsingCovenants = false;
}

TEST_F(GameJoinConnectTest, TheClientsInputMovesThePlayerOnlyWithinTheWorld)
{
    ASSERT_TRUE(Connect());
    Player* player = host().PlayerOf(client());
    ASSERT_NE(player, nullptr);
    ClientInputRecord input;
    input.positionCell = 2;
    input.positionX = 7.0f;
    input.positionY = 8.0f;
    input.destinationCell = 2;
    input.destinationX = 9.0f;
    input.destinationY = 8.0f;
    input.facing = 45.0f;
    host().onClientInput(client(), input, kInputPosition | kInputSpeed | kInputControls);
    EXPECT_EQ(player->position.cell, 2);
    EXPECT_FLOAT_EQ(player->position.x, 7.0f);
    EXPECT_FLOAT_EQ(player->facing, 45.0f);
    for (const WorldPos2& bad : {WorldPos2(3, 1.0f, 1.0f), WorldPos2(1, std::nanf(""), 1.0f), WorldPos2(-1, 1.0f, 1.0f)})
    {
        input.positionCell = bad.cell;
        input.positionX = bad.x;
        input.facing = std::nanf("");
        host().onClientInput(client(), input, kInputPosition | kInputControls);
        EXPECT_EQ(player->position.cell, 2);
        EXPECT_FLOAT_EQ(player->position.x, 7.0f);
        EXPECT_FLOAT_EQ(player->facing, 45.0f);
    }
}
