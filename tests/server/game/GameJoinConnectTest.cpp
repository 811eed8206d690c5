/*
 * Checks how the server turns a client's connect message into a player, or refuses it with a
 * reason, and how the player leaves again. WriteConnectRecords writes the message field by field
 * in the order the server reads it, and Connect() hands it straight to the host's onConnect. The
 * last test goes the longer way through HandleMessage, with a ClientConnection at the other end to
 * receive the refusal. Tests that turn covenants on in g_gameData turn them off again at their
 * end.
 */
#include "server/entities/SentientTestSupport.h"

#include "core/MessageBuffer.h"
#include "net/GameProtocol.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"
#include "net/ClientConnection.h"
#include "server/ServerHost.h"
#include "support/NetTestSupport.h"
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
    // Looked up afresh at each call, since a refused connect can empty the client list; the list
    // must hold an entry before this is used.
    ServerClient& client() { return host().clients[0]; }

    // The connect message's records: a player covenant record when asked (its block without stores
    // or members), then a new character of the sword class.
    static void WriteConnectRecords(MessageBuffer& b, bool covenant, bool cut, const char* clanName = nullptr)
    {
        b.WriteBool(covenant);
        if (clanName)
        {
            b.WriteString(clanName);
            b.WriteBool(false);
            b.WriteBool(false);
        }
        b.WriteBool(false);
        b.WriteString("Ann");
        b.WriteInt(0);
        b.WriteInt(0);
        b.WriteInt(0);
        b.WriteUInt(5u);
        TestInventory().Write(b, true);
        // A whole record ends with 17 false flags. The cut one stops after 3, so the reader runs
        // out of message in the middle of the character.
        for (int i = 0; i < (cut ? 3 : 17); ++i)
            b.WriteBool(false);
    }

    bool Connect(bool covenant = false, bool cut = false, const char* clanName = nullptr)
    {
        MessageBuffer message;
        WriteConnectRecords(message, covenant, cut, clanName);
        NetReader reader(message);
        // Keeps the server's messages out of the test output and saves them in log for failure
        // texts. GoogleTest allows one capture of stderr at a time, so nothing may return between
        // this line and GetCapturedStderr.
        testing::internal::CaptureStderr();
        // Cleared so that the reason of an earlier refusal cannot pass for one from this connect.
        refusal.clear();
        // Acceptance alone is not enough: the reader must also have stayed within the message.
        const bool added = host().onConnect(client(), reader, refusal) && reader.ok();
        log = testing::internal::GetCapturedStderr();
        return added;
    }

    // Declared before server, so the level table exists while the server is built and outlives it.
    // Three levels make cells 0 to 2 valid.
    servertest::ScopedLevelTable levels{3};
    SentientServer server;
    std::string log;
    std::string refusal;
};
} // namespace

TEST_F(GameJoinConnectTest, AConnectMakesAPlayerOnTheStartLevelAndALeaveTakesItOut)
{
    ASSERT_TRUE(Connect());
    Player* player = host().PlayerOf(client());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, "Ann");
    // The number WriteConnectRecords puts in the message.
    EXPECT_EQ(player->characterId, 5u);
    EXPECT_EQ(player->position.cell, 0);
    EXPECT_EQ(host().playerLevel(client()), 0);
    EXPECT_EQ(server.server.game->GetNumActivePlayers(), 1);

    MessageBuffer own;
    host().writeOwnPlayer(own, player);
    EXPECT_GT(own.Size(), 0);
    MessageBuffer stand;
    // Null is allowed and still gives a record. The size is compared loosely, against half of
    // Ann's, because hers also holds her own name and items.
    host().writeOwnPlayer(stand, nullptr);
    EXPECT_GT(stand.Size(), own.Size() / 2) << "a whole record, of no one";

    host().onRemovePlayer(client());
    // The count is checked after one tick, so a removal that finishes during the tick passes too.
    server.server.Ticks(1);
    EXPECT_EQ(server.server.game->GetNumActivePlayers(), 0);
}

TEST_F(GameJoinConnectTest, AConnectWithACovenantRecordOrADamagedCharacterIsRefused)
{
    // Covenants are off here, so the flag by itself is reason to refuse.
    EXPECT_FALSE(Connect(true));
    EXPECT_NE(refusal.find("player covenant record"), std::string::npos) << refusal;
    EXPECT_EQ(server.server.game->GetNumActivePlayers(), 0);
    EXPECT_FALSE(Connect(false, true));
    EXPECT_EQ(refusal, "its character record is damaged");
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
    // Kept before the player leaves, because the covenant goes with its leader and its pointer
    // must not be read afterwards. Its slot turns null and stays in the list.
    const int index = covenant->index;
    host().onRemovePlayer(client());
    EXPECT_EQ(server.server.game->covenants[std::size_t(index)], nullptr);
    g_gameData->UsingCovenants = false;
}

TEST_F(GameJoinConnectTest, WithCovenantsTheClanTheClientBringsIsReadBeforeTheCharacter)
{
    g_gameData->UsingCovenants = true;
    g_gameData->PlayersShareCovenant = false;
    ASSERT_TRUE(Connect(true, false, "Hearth")) << refusal << log;
    Player* player = host().PlayerOf(client());
    ASSERT_NE(player, nullptr);
    // The character follows the clan's block directly, so reading one field too many or too few
    // there would garble this name.
    EXPECT_EQ(player->name, "Ann") << "the character after the clan's block is found";
    ASSERT_NE(player->GetCovenant(), nullptr);
    EXPECT_EQ(player->GetCovenant()->name, "Hearth");
    EXPECT_TRUE(host().hasPlayerCovenant(player));
    MessageBuffer record;
    host().writePlayerCovenant(record, player);
    MessageBuffer stand;
    host().writePlayerCovenant(stand, nullptr);
    EXPECT_GT(record.Size(), 0);
    EXPECT_GT(stand.Size(), 0) << "a connection without a clan still gets a whole record";
    host().onRemovePlayer(client());
    g_gameData->UsingCovenants = false;
}

TEST_F(GameJoinConnectTest, TheClientsInputMovesThePlayerOnlyWithinTheWorld)
{
    ASSERT_TRUE(Connect());
    Player* player = host().PlayerOf(client());
    ASSERT_NE(player, nullptr);
    ClientInputRecord input;
    // The last valid cell of the three-level table.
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
    // One cell past the end, an x that is not a number, and a cell below zero; each comes with a
    // facing that is not a number. The record must be dropped with the old values kept: cell 2, x
    // 7, facing 45. A stored NaN would show, as it equals nothing.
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

// A start the game cannot finish (the entity table is full, the character record is cut) is refused
// with its reason in a Disconnect; nothing of the player stays, not even the covenant made for it, and
// the record goes, so the client's resent Connect finds nothing to retry.
TEST_F(GameJoinConnectTest, AConnectTheGameCannotFinishIsRefusedWithItsReasonAndLeavesNothing)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    env.net.Start();
    const NetAddress serverAddress = NetworkSystem::AddressFromText("127.0.0.1", kServerPort);
    const NetAddress clientAddress = NetworkSystem::AddressFromText("127.0.0.1", kClientPort);
    env.net.OpenSocket(host().m_socket, serverAddress);
    host().OpenSocket(true);
    host().m_gameRunning = true;
    ClientConnection connection;
    env.net.OpenSocket(connection.m_socket, clientAddress);
    connection.m_server = serverAddress;
    // The same number has to stand here, in the server's client record and in Scramble below,
    // since it ties the message to the connection.
    connection.m_connectionId = 77;
    // Players share one covenant, and the first connect makes it: a refusal must take it away again.
    g_gameData->UsingCovenants = true;
    g_gameData->PlayersShareCovenant = true;
    Game& game = *server.server.game;
    auto countCovenants = [&] {
        int count = 0;
        // Covenants that are gone leave null slots behind, so the size of the list would count too
        // many.
        for (const Covenant* covenant : game.covenants)
            count += covenant ? 1 : 0;
        return count;
    };

    struct Case
    {
        const char* name;
        bool fullTable;
        bool cutCharacter;
        const char* reason;
    };
    // Each case sets a single obstacle, so the reason that comes back can be matched exactly.
    const Case cases[] = {
        {"full table", true, false, "no room for the player on the start level: the game's entity table is full"},
        {"cut character", false, true, "its character record is damaged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        host().clients.resize(1);
        // The refusal removes the client's record, so each case starts from a new one that is
        // ready to connect.
        client() = ServerClient();
        client().name = "Ann";
        client().address = clientAddress;
        client().connectionId = 77;
        client().state = kServerClientReadyToConnect;
        std::vector<Entity*> fillers;
        // The number of free slots is worked out once, before the loop adds anything; after it the
        // table has no room for a player. Without fullTable the loop does not run.
        for (int free = c.fullTable ? Game::kEntitySlots - game.CountEntities() : 0; free > 0; --free)
        {
            auto* filler = new Entity;
            filler->cantPurge = true;
            ASSERT_GE(game.AddEntity(filler, 0, false), 0);
            fillers.push_back(filler);
        }
        // These counts are taken after the fillers and before the message, so any difference later
        // is something the refused connect left behind.
        const int entities = game.CountEntities();
        const int covenants = countCovenants();
        const size_t levelUsers = levels.world.levelUsers.size();
        // The client is put into its waiting state by hand, because the message below goes
        // directly to the host and is not sent by this connection.
        connection.m_state = kClientConnectSent;

        MessageBuffer message;
        BeginMessage(message, kMsgConnect);
        WriteConnectRecords(message, false, c.cutCharacter);
        message.Scramble(77);
        env.Mark();
        host().HandleMessage(clientAddress, message);

        EXPECT_TRUE(host().clients.empty());
        EXPECT_TRUE(env.LoggedLine("Refused the connect of Ann: ")); // the console wraps the reason
        EXPECT_EQ(game.CountEntities(), entities);
        EXPECT_EQ(game.GetNumActivePlayers(), 0);
        EXPECT_EQ(countCovenants(), covenants);
        EXPECT_EQ(levels.world.levelUsers.size(), levelUsers);
        // Here the client reads the refusal. The complete reason is compared on this side, where
        // it has not been wrapped.
        connection.ReceiveMessages();
        EXPECT_EQ(connection.m_state, kClientIdle);
        EXPECT_TRUE(connection.m_endedByServer);
        EXPECT_EQ(connection.m_refusal, c.reason);
        // Frees the table again, so that the next case fails because of its cut record and not for
        // lack of room.
        for (Entity* filler : fillers)
            game.DeleteEntity(filler, true);
    }
    g_gameData->UsingCovenants = false;
    g_gameData->PlayersShareCovenant = false;
}
