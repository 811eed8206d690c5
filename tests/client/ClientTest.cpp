#include "client/Client.h"

#include "gamedata/StarterGameData.h"

#include "client/GameClient.h"

#include "content/KeyBindings.h"
#include "content/ResourceManager.h"
#include "core/ConsoleTestEnvironment.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/CommandSystem.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "server/ServerHost.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "gamedata/CharacterClass.h"
#include "content/DatabaseEntry.h"
#include "support/GameUpdateWriter.h"
#include "client/player/PlayerClient.h"
#include "support/CharacterIntakeReader.h"
#include "support/NetTestSupport.h"
#include "support/ScopedRandom.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

TEST(ClientTest, TheResourceBudgetFollowsTheMemoryThreshold)
{
    UserVarSystem vars;
    vars.SetReady(true);
    ResourceManager resources;
    g_userVarSystem = &vars;
    g_resourceManager = &resources;

    Client client;
    client.RegisterCommands();
    constexpr int64_t kMegabyte = 1048576;
    EXPECT_EQ(resources.MemoryBudget(), 512 * kMegabyte);

    struct Case
    {
        const char* setting;
        int64_t budget;
    };
    const Case cases[] = {{"100", 100 * kMegabyte}, {"5000", 2000 * kMegabyte}, {"0", 0}, {"-3", 0}};
    for (const Case& c : cases)
    {
        vars.Find("m_maxThreshold")->SetString(c.setting);
        client.Update(0.05f); // a changed setting applies on the next update
        EXPECT_EQ(resources.MemoryBudget(), c.budget) << c.setting;
    }

    g_resourceManager = nullptr;
    g_userVarSystem = nullptr;
}

namespace
{
// An engine client and a server host, in one process (the loopback queue) or as a remote server on the
// in-memory wire.
struct ClientAndHost : NetEnvironment
{
    explicit ClientAndHost(bool remote)
    {
        net.m_localOnly = !remote;
        net.Start();
        host.Init();
        net.OpenSocket(host.m_socket, NetworkSystem::AddressFromText("127.0.0.1", kServerPort));
        host.OpenSocket(remote);
        host.m_gameRunning = true;
        g_client = &client;
        client.RegisterCommands();
        client.JoinServer("127.0.0.1:" + std::to_string(kServerPort), remote);
    }
    ~ClientAndHost() { g_client = nullptr; }

    // Frames of both ends, in the frame's order.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            timer.Advance(0.05f);
            host.AccumulateTime(50, client.IsPaused());
            client.ReceiveMessages();
            client.Update(0.05f);
            host.Update(0.05f);
        }
    }

    ServerHost host;
    Client client;
};
} // namespace

// A game of this process joins its server where the server listens, on the port the settings give it.
TEST(ClientTest, AGameInThisProcessJoinsItsServerOnTheSetPort)
{
    NetEnvironment env;
    env.vars.SetString("PortServer", "27000");
    env.net.m_localOnly = true;
    env.net.Start();
    ServerHost host;
    host.Init();
    host.OpenSocket(false);
    host.m_gameRunning = true;
    EXPECT_EQ(host.m_socket.local.HostPort(), 27000);
    Client client;
    g_client = &client;
    client.RegisterCommands();
    client.Connect(false, false, false);
    for (int i = 0; i < 10; ++i)
    {
        env.timer.Advance(0.05f);
        host.AccumulateTime(50, client.IsPaused());
        client.ReceiveMessages();
        client.Update(0.05f);
        host.Update(0.05f);
    }
    EXPECT_EQ(client.ConnectionState(), kClientInGame);
    g_client = nullptr;
}

// A local line of a server-only command goes into the client's queue and reaches the in-process server
// through the loopback queue, with the client's record as sender.
TEST(ClientTest, ServerLinesGoThroughTheClientToTheServerHost)
{
    ClientAndHost link(false);
    std::vector<std::string> ran;
    std::vector<ServerClient*> senders;
    link.commands.AddCommandEx([&](const CommandArguments& arguments, ServerClient* sender, Player*)
                               {
                                   ran.push_back(arguments.empty() ? "" : arguments[0]);
                                   senders.push_back(sender);
                               },
                               "S", "serverOnly", "what", "", false);
    link.Frames(10);
    ASSERT_EQ(link.client.ConnectionState(), kClientInGame);
    EXPECT_TRUE(link.commands.Execute("serverOnly \"two words\"", CommandSource::Console));
    EXPECT_EQ(link.client.m_connection.m_commands.Lines(), (std::vector<std::string>{"serverOnly \"two words\""}));
    EXPECT_TRUE(ran.empty());
    link.Frames(4);
    EXPECT_EQ(ran, (std::vector<std::string>{"two words"}));
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &link.host.clients.front());
    EXPECT_TRUE(link.client.m_connection.m_commands.Empty()); // acknowledged
    EXPECT_TRUE(link.net.sent.empty()); // nothing left the process
}

// A server in another process may only send notifications: a line that would change settings, quit,
// delete a character or send a setting back is refused and logged. The in-process server runs them all,
// and no network line has "##var##" replaced.
TEST(ClientTest, ARemoteServerRunsOnlyNotifications)
{
    const std::vector<std::string> lines = {"setUserVar PlayerName x", "quit", "deleteCharacter a",
                                            "serverCommand chat ##ClientPassword##", "note hello"};
    for (bool remote : {true, false})
    {
        SCOPED_TRACE(remote ? "remote" : "in-process");
        ClientAndHost link(remote);
        link.vars.SetString("PlayerName", "Ann");
        link.vars.SetString("ClientPassword", "secret");
        std::vector<std::string> ran;
        auto record = [&ran](const char* name) {
            return [&ran, name](const CommandArguments& a) { ran.push_back(name + (a.empty() ? "" : " " + a[0])); };
        };
        link.commands.AddCommand(record("quit"), "", "quit", "", "");
        link.commands.AddCommand(record("deleteCharacter"), "s", "deleteCharacter", "name", "");
        link.commands.AddCommand(record("note"), "s", "note", "text", "", false, kCommandServerNotification);
        std::vector<std::string> reachedServer;
        link.host.onClientCommand = [&](ServerClient*, const std::string& line) { reachedServer.push_back(line); };
        link.Frames(10);
        ASSERT_EQ(link.client.ConnectionState(), kClientInGame);
        link.Mark();
        for (const std::string& line : lines)
            link.host.clients.front().QueueCommand(line);
        link.Frames(6);
        if (remote)
        {
            EXPECT_EQ(ran, std::vector<std::string>{"note hello"});
            EXPECT_EQ(link.vars.GetString("PlayerName"), "Ann");
            EXPECT_TRUE(reachedServer.empty());
            // One refusal a second is logged whole, the rest of the second as a count.
            EXPECT_TRUE(link.LoggedLine("Refused server command - " + lines[0]));
            EXPECT_FALSE(link.LoggedLine("Refused server command - " + lines[1]));
            link.Frames(21);
            EXPECT_TRUE(link.LoggedLine("3 more unknown or refused command lines from the server were not logged"));
        }
        else
        {
            EXPECT_EQ(ran, (std::vector<std::string>{"quit", "deleteCharacter a", "note hello"}));
            EXPECT_EQ(link.vars.GetString("PlayerName"), "x");
            EXPECT_EQ(reachedServer, std::vector<std::string>{"chat ##ClientPassword##"});
        }
    }
}

// The send rate stays inside 10..100 a second; a local link sends every frame.
TEST(ClientTest, TheSendRateIsStoredBackInsideItsBounds)
{
    ClientAndHost link(true);
    for (const auto& [set, stored] : {std::pair{"5", 10}, std::pair{"500", 100}, std::pair{"40", 40}})
    {
        link.vars.SetString("n_clientSendFrameRate", set);
        link.client.UpdateSendRate();
        EXPECT_EQ(link.vars.GetInt("n_clientSendFrameRate"), stored) << set;
        EXPECT_FLOAT_EQ(link.client.m_sendInterval, 1.0f / float(stored));
    }
    ClientAndHost local(false);
    local.client.UpdateSendRate();
    EXPECT_EQ(local.client.m_sendInterval, 0.0f);
}

// A long frame runs in steps of at most 0.05 s; paused, only the auto-save count-down runs, once with
// the whole frame.
TEST(ClientTest, UpdatesRunInShortStepsAndThePausedAutoSaveOnceAFrame)
{
    ClientAndHost link(false);
    link.Frames(10);
    ASSERT_TRUE(link.client.IsConnected());
    std::vector<float> steps;
    std::vector<float> autoSave;
    link.client.onGameUpdate = [&](float step, float) { steps.push_back(step); };
    link.client.onAutoSaveCountdown = [&](float frame) { autoSave.push_back(frame); };
    link.client.Update(0.12f);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_FLOAT_EQ(steps[0], 0.05f);
    EXPECT_FLOAT_EQ(steps[1], 0.05f);
    EXPECT_NEAR(steps[2], 0.02f, 1e-6);
    EXPECT_TRUE(autoSave.empty());
    steps.clear();
    link.vars.SetString("pausedAuto", "1");
    link.client.Update(0.12f);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(autoSave, std::vector<float>{0.12f});
}

// Two players on the server keep the game running whatever the pause settings say.
TEST(ClientTest, TwoConnectedPlayersKeepTheGameRunning)
{
    ClientAndHost link(true);
    link.Frames(10);
    ASSERT_EQ(link.client.ConnectionState(), kClientInGame);
    link.vars.SetString("paused", "1");
    EXPECT_TRUE(link.client.IsPaused());
    ServerPlayerList& list = link.client.m_connection.m_serverPlayers;
    list.slots.resize(2);
    list.slots[0].entityId = 4;
    EXPECT_TRUE(link.client.IsPaused());
    list.slots[1].entityId = 9;
    EXPECT_FALSE(link.client.IsPaused());
}

// The server binds its resource indices to names with "hnd"; an index out of range or a name a peer
// must not use binds nothing.
TEST(ClientTest, SharedHandlesAreBoundByTheServerWithinBounds)
{
    ClientAndHost link(true);
    link.Frames(10);
    ASSERT_EQ(link.client.ConnectionState(), kClientInGame);
    for (const char* line : {"hnd 3 \"Sounds/a b.wav\"", "hnd 70000 Sounds/x.wav", "hnd -1 Sounds/y.wav"})
        link.host.clients.front().QueueCommand(line);
    link.Frames(6);
    EXPECT_EQ(link.client.GetSharedHandleName(3), "Sounds/a b.wav"); // a remote server may send it
    EXPECT_EQ(link.client.GetSharedHandleName(70000), "");
    EXPECT_EQ(link.client.GetSharedHandleName(-1), "");
    EXPECT_EQ(link.client.GetSharedHandleName(4), "");
}

namespace
{
// The templates of the shared writer, as a game's records would send them in the join response.
class TemplateRecords : public ProtocolRecords
{
public:
    void WriteTemplateRecords(MessageBuffer& m) override { writer.WriteTemplates(m); }
    GameUpdateWriter writer;
};
} // namespace

// A server that sends no templates writes no records: the game client's mirrors stay out, and what
// follows the records (here the own player's) is still read. One that sends them has its game state
// read into the game client.
TEST(ClientTest, TheGameClientReadsRecordsOnlyFromAServerWithTemplates)
{
    GameClient game;
    g_gameClient = &game;
    {
        ClientAndHost link(false);
        int ownPlayer = 0;
        link.host.writeOwnPlayer = [](MessageBuffer& m, Player*) { m.WriteInt(77); };
        link.client.readOwnPlayer = [&](NetReader& r) { ownPlayer = r.Int(); };
        link.Frames(10);
        ASSERT_EQ(link.client.ConnectionState(), kClientInGame);
        EXPECT_FALSE(game.HasNetSchemas());
        EXPECT_FALSE(game.m_updateReceived);
        EXPECT_EQ(ownPlayer, 77);
    }
    {
        ClientAndHost link(false);
        TemplateRecords records;
        link.host.m_records = &records;
        GameStateRecord state;
        state.persistentWorldName = "Shardwood";
        state.dayNumber = 12;
        link.host.writeGameState = [&](MessageBuffer& m, Player*) { state.Write(m, nullptr, nullptr); };
        link.Frames(10);
        ASSERT_EQ(link.client.ConnectionState(), kClientInGame);
        EXPECT_TRUE(game.HasNetSchemas());
        EXPECT_EQ(game.m_state, state);
        EXPECT_EQ(game.m_firstUpdateRuns, 1);
        link.host.m_records = nullptr;
    }
    g_gameClient = nullptr;
}

// A next world of the game (the host's Start on its form stops its own game client with the request):
// its first game state starts the game again, with a win or a loss of its own to play.
TEST(ClientTest, TheNextWorldsFirstGameStateStartsTheGameAgain)
{
    GameClient game;
    g_gameClient = &game;
    {
        ClientAndHost link(false);
        TemplateRecords records;
        link.host.m_records = &records;
        GameStateRecord state;
        link.host.writeGameState = [&](MessageBuffer& m, Player*) { state.Write(m, nullptr, nullptr); };
        link.Frames(10);
        ASSERT_EQ(link.client.ConnectionState(), kClientInGame);
        ASSERT_TRUE(game.m_gameRunning);
        ASSERT_EQ(game.m_firstUpdateRuns, 1);
        game.m_endFlowRun = game.m_lossFlowRun = true; // the world before was won
        game.m_gameRunning = false;                    // what "startNewWorld" does on the host's side
        link.host.SendNewWorld();
        link.Frames(10);
        EXPECT_EQ(link.client.ConnectionState(), kClientInGame);
        EXPECT_TRUE(game.m_gameRunning);
        EXPECT_EQ(game.m_firstUpdateRuns, 2);
        EXPECT_FALSE(game.m_endFlowRun);
        EXPECT_FALSE(game.m_lossFlowRun);
        link.host.m_records = nullptr;
    }
    g_gameClient = nullptr;
}

class ClientGameStreamTest : public StarterGameDataTest
{
};

namespace
{
// Puts the value back into the global when it goes.
template <class T> struct ScopedGlobal
{
    ScopedGlobal(T*& global, T* value) : m_global(global), m_value(value) {}
    ~ScopedGlobal() { m_global = m_value; }
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;
    T*& m_global;
    T* m_value;
};

// The game's own server with its host hooks, joined by a client with its local player over the
// loopback link or from afar.
struct JoinedGame
{
    JoinedGame(FileSystem* assets, bool remote) : keepAssets(g_fileSystem, assets), link(remote)
    {
        g_serverHost = &link.host;
        g_game = &game;
        Game::InstallHostHooks(link.host);
        game.BuildNetworkBaselines();
    }
    ~JoinedGame()
    {
        g_game = nullptr;
        g_serverHost = nullptr;
    }
    JoinedGame(const JoinedGame&) = delete;
    JoinedGame& operator=(const JoinedGame&) = delete;

    // From afar the first records (the whole character) come in fragments at a new connection's rate.
    void Join()
    {
        ASSERT_TRUE(link.client.CreateLocalPlayer(false));
        link.Frames(40);
        ASSERT_EQ(link.client.ConnectionState(), kClientInGame);
        ASSERT_TRUE(mirrors.HasNetSchemas());
    }

    ScopedGlobal<FileSystem> keepAssets;
    ScopedRandom random{5};
    servertest::ScopedServerClasses classes;
    GameClient mirrors;
    ScopedGlobal<GameClient> mirrorsRemoved{g_gameClient, nullptr};
    GameClient* mirrorsInstalled = (g_gameClient = &mirrors);
    ClientAndHost link;
    Game game;
};
} // namespace

// A client joining the game's own server, over the loopback link and from afar: the join response
// carries the game's baselines, which the game client takes as its templates, and every ServerData the
// game's state, read against them.
TEST_F(ClientGameStreamTest, AJoinedClientTakesTheGamesBaselinesAndItsState)
{
    // The link's console environment puts its own file system in place for a while.
    FileSystem* const assets = g_fileSystem;
    for (bool remote : {false, true})
    {
        SCOPED_TRACE(remote ? "remote" : "local");
        JoinedGame joined(assets, remote);
        Game& game = joined.game;
        game.elapsed.days = 3;
        game.economicPoints = 40.0f;
        joined.Join();
        if (HasFatalFailure())
            return;
        for (int kind = 0; kind < ReplicatedKind::kCount; ++kind)
        {
            const DeltaRecord* sent = game.GetNetworkBaseline(kind);
            const DeltaRecord* taken = joined.mirrors.GetNetSchema(kind);
            EXPECT_EQ(sent ? sent->EntryCount() : 0, taken ? taken->EntryCount() : 0) << kind;
        }
        EXPECT_EQ(joined.mirrors.m_state.days, 3);
        EXPECT_FLOAT_EQ(joined.mirrors.m_state.economicPoints, 40.0f);
        EXPECT_EQ(joined.mirrors.m_firstUpdateRuns, 1);
        game.economicPoints = 41.0f;
        joined.link.Frames(4);
        EXPECT_FLOAT_EQ(joined.mirrors.m_state.economicPoints, 41.0f);
    }
}

// The joining client's character block becomes a server player on the start level with its class's
// starting items, and the player's own record (kind 0, whose template the join response carries)
// reaches the client's mirror, then each change of it.
TEST_F(ClientGameStreamTest, AJoinedClientsCharacterBecomesAPlayerWhoseOwnRecordReachesItsMirror)
{
    FileSystem* const assets = g_fileSystem;
    for (bool remote : {false, true})
    {
        SCOPED_TRACE(remote ? "remote" : "local");
        JoinedGame joined(assets, remote);
        Game& game = joined.game;
        ClientAndHost& link = joined.link;
        link.vars.SetString("PlayerName", "Ann");
        link.vars.FindOrCreate("PlayerClass", "")->SetString("ClassWarrior");
        joined.Join();
        if (HasFatalFailure())
            return;
        const DeltaRecord* own = joined.mirrors.GetNetSchema(ReplicatedKind::OwnPlayer);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->EntryCount(), game.GetNetworkBaseline(ReplicatedKind::OwnPlayer)->EntryCount());
        EXPECT_GT(own->EntryCount(), 286);

        ASSERT_EQ(link.host.clients.size(), 1u);
        Player* player = link.host.PlayerOf(link.host.clients.front());
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(game.GetNumActivePlayers(), 1);
        EXPECT_EQ(player->name, "Ann");
        EXPECT_EQ(player->position.cell, 0) << "the start level";
        ASSERT_NE(player->GetCharacterClass(), nullptr);
        EXPECT_EQ(player->GetCharacterClass()->GetEntry()->Name(), "ClassWarrior");
        EXPECT_EQ(player->GetStat(CharacterStat::Money), 100);
        EXPECT_TRUE(player->HasItemNamed("ItemPouch"));
        EXPECT_TRUE(player->HasItemNamed("ItemHealthPotion"));
        EXPECT_TRUE(player->HasItemNamed("Axe1-Flimsy")) << "a warrior's first weapon is the axe";

        PlayerClient& mirror = *link.client.m_localPlayer;
        EXPECT_EQ(mirror.ownEntityId, player->entityId);
        EXPECT_EQ(mirror.label, "Ann");
        EXPECT_EQ(mirror.GetStat(CharacterStat::Money), 100);
        EXPECT_EQ(mirror.GetStat(CharacterStat::Class), player->GetStat(CharacterStat::Class));
        EXPECT_NE(mirror.GetItem(InventoryGroupIndex::Main, 0), nullptr) << "the pouch";
        player->SetStat(CharacterStat::Money, 31);
        link.Frames(4);
        EXPECT_EQ(mirror.GetStat(CharacterStat::Money), 31);

        // The mirror's items travel back in its character block, in the form the server reads: its
        // potion and the new character's own starting one stack.
        MessageBuffer block;
        mirror.WriteConnectData(block);
        auto* again = new Player;
        ASSERT_GE(game.AddEntity(again, 0, false), 0);
        NetReader reader(block);
        ASSERT_TRUE(again->ReadCharacter(reader));
        int potions = 0;
        for (int group = 0; group < InventoryBase::kGroupCount; ++group)
            for (int slot = 0; slot < again->GetInventory()->GetGroupSize(group); ++slot)
                if (const ItemBase* item = again->GetItem(group, slot);
                    item && item->GetEntry()->Name() == "ItemHealthPotion")
                    potions += item->StackCount;
        EXPECT_EQ(potions, 2);
    }
}

// A client that starts over (the game behind the menus left for a new one) reads nothing its last
// server sent: the old own-player record would fill the new character's inventory, and the server of
// the next game would give the class's starting items on top of it.
TEST_F(ClientGameStreamTest, ASessionStartedOverReadsNothingTheLastServerSent)
{
    JoinedGame joined(g_fileSystem, false);
    ClientAndHost& link = joined.link;
    link.vars.FindOrCreate("PlayerClass", "")->SetString("ClassWarrior");
    joined.Join();
    if (HasFatalFailure())
        return;
    const auto carried = [](const PlayerClient& player) {
        int items = 0;
        for (int group = 0; group < InventoryBase::kGroupCount; ++group)
            for (int slot = 0; slot < player.GetInventory()->GetGroupSize(group); ++slot)
                items += player.GetItem(group, slot) != nullptr;
        return items;
    };
    ASSERT_GT(carried(*link.client.m_localPlayer), 0);

    // The server's last frame left its ServerData waiting on the loopback link when the client starts over.
    ASSERT_FALSE(link.net.m_loopback.empty());
    link.client.ResetSession();
    ASSERT_TRUE(link.client.CreateLocalPlayer(false));
    link.client.ReceiveMessages();
    link.client.Update(0.05f);
    EXPECT_EQ(carried(*link.client.m_localPlayer), 0);
}

// A start the server cannot place the player for (its entity table is full) ends on the client: the
// reason is logged as an error, the session ends and the menus come back through "disconnect", and no
// Connect goes out again. A game behind the menus is only stopped: started again, it would be refused
// again, every frame.
TEST_F(ClientGameStreamTest, AStartTheServerRefusesIsLoggedEndsTheSessionAndIsNotTriedAgain)
{
    struct Case
    {
        bool remote;
        bool background;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}})
    {
        SCOPED_TRACE(FormatString("%s%s", c.remote ? "remote" : "local", c.background ? ", background" : ""));
        JoinedGame joined(g_fileSystem, c.remote);
        ClientAndHost& link = joined.link;
        link.net.m_printMessageNames.SetString("2");
        link.vars.FindOrCreate("PlayerClass", "")->SetString("ClassWarrior");
        link.vars.FindOrCreate("resumeGameChar", "")->SetString("Ann");
        std::vector<std::string> ran;
        // Each notes whether it still sees the game behind the menus, which "stopFakeGame" looks for.
        for (const char* name : {"disconnect", "stopFakeGame"})
            link.commands.AddCommand(
                [&ran, name](const CommandArguments&) {
                    ran.push_back(std::string(name) + (g_gameClient->m_backgroundGame ? " behind the menus" : ""));
                },
                "", name, "", "");
        for (int free = Game::kEntitySlots - joined.game.CountEntities(); free > 0; --free)
        {
            auto* filler = new Entity;
            filler->cantPurge = true;
            ASSERT_GE(joined.game.AddEntity(filler, 0, false), 0);
        }
        joined.mirrors.m_backgroundGame = c.background;
        ASSERT_TRUE(link.client.CreateLocalPlayer(false));
        link.Mark();
        link.Frames(40);

        EXPECT_EQ(link.client.ConnectionState(), kClientIdle);
        EXPECT_TRUE(link.host.clients.empty());
        // One error line, which the console wraps: its pieces are read back as one text.
        int errors = 0;
        std::string text;
        for (const std::string& line : link.Logged())
        {
            errors += line.rfind("^c001", 0) == 0 && line.find("did not start: the server refused") != std::string::npos;
            text += line.substr(std::min(line.size(), line.find_first_not_of(' ')));
        }
        EXPECT_EQ(errors, 1);
        EXPECT_NE(text.find("refused the player: no room for the player on the start level: the game's entity "
                            "table is full"),
                  std::string::npos)
            << text;
        EXPECT_EQ(ran, std::vector<std::string>{c.background ? "stopFakeGame behind the menus" : "disconnect"});
        EXPECT_EQ(link.vars.GetString("resumeGameChar"), c.background ? "Ann" : "") << "a real start is not resumed";

        // Long past every resend time: the client asks nothing more.
        link.Mark();
        link.Frames(200);
        EXPECT_FALSE(link.LoggedLine("CS - "));
        EXPECT_EQ(ran.size(), 1u);
    }
}

// The local player is made before the handshake; its character block is the connect message's last
// part, and the server's intake reads it to the end.
TEST(ClientTest, TheConnectMessageCarriesTheLocalPlayersCharacter)
{
    ClientAndHost link(false);
    link.vars.SetString("PlayerName", "Ann");
    link.vars.FindOrCreate("PlayerClass", "")->SetString("");
    ASSERT_TRUE(link.client.CreateLocalPlayer(false));
    ASSERT_NE(link.client.m_localPlayer, nullptr);
    EXPECT_EQ(link.client.m_localPlayer->label, "Ann");
    CharacterIntake intake;
    int64_t left = -1;
    link.host.onConnect = [&](ServerClient&, NetReader& reader, std::string&) {
        EXPECT_FALSE(reader.Bool()) << "no covenant mirror yet";
        intake = ReadCharacterIntake(reader.Buffer(), false);
        left = reader.Buffer().RemainingBits();
        return true;
    };
    link.Frames(10);
    EXPECT_EQ(link.client.ConnectionState(), kClientInGame);
    EXPECT_FALSE(intake.existing);
    EXPECT_EQ(intake.name, "Ann");
    EXPECT_EQ(intake.modes.size(), 17u);
    EXPECT_GE(left, 0);
    EXPECT_LT(left, 8) << "only the padding of the last byte is left";

    for (const char* name : {"resumeGameChar", "resumeGameCov", "resumeGameCharInfo"})
        link.vars.FindOrCreate(name, "");
    link.client.UpdateResumeInfo();
    EXPECT_EQ(link.vars.GetString("resumeGameChar"), "Ann");
    EXPECT_EQ(link.vars.GetString("resumeGameCharInfo"), "$$NextLine$$  $$level$$ 0 ");
    PlayerClient& player = *link.client.m_localPlayer;
    player.playerFlags[PlayerClient::kFlagHardcore] = true;
    player.maxHealth = 10;
    player.health = 0;
    link.client.UpdateResumeInfo();
    const std::string info = link.vars.GetString("resumeGameCharInfo");
    EXPECT_EQ(info.rfind("$$NextLine$$  $$level$$ 0 $$NextLine$$  $$CharacterOptions$$", 0), 0u) << info;
    EXPECT_TRUE(info.ends_with(" (^c001$$Dead$$^c145)")) << info;
}

namespace
{
// An engine client with its commands, a key binding and a key hook that records what reaches them.
struct KeyChain
{
    KeyChain()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_keyBindings = &bindings;
        g_client = &client;
        client.RegisterCommands();
        commands.AddCommand([this](const CommandArguments& a) { ran.push_back(a.empty() ? "" : a[0]); }, "s",
                            "record", "what", "");
        bindings.SetKeyCommand(kKeyEnter, "record enter");
        bindings.SetKeyCommand(kKeyA, "record a");
        client.m_keyHook = [](int key, bool down, bool repeat)
        {
            hooked.push_back(FormatString("%d %d %d", key, down, repeat));
            return false;
        };
        hooked.clear();
    }
    ~KeyChain()
    {
        g_client = nullptr;
        g_keyBindings = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    void Input(const std::string& line) { commands.Execute(line, CommandSource::InputSystem); }

    static constexpr int kKeyA = 30;
    static inline std::vector<std::string> hooked;
    UserVarSystem vars;
    CommandSystem commands;
    KeyBindings bindings;
    Client client;
    std::vector<std::string> ran;
};
} // namespace

TEST(ClientTest, AltEnterReachesNothingAndAReleaseOrARepeatRunsNoBinding)
{
    KeyChain chain;
    chain.Input("keyPress 56 1 0");
    chain.Input("keyPress 28 1 0");
    chain.Input("keyPress 28 0 0");
    chain.Input("keyPress 56 0 0");
    EXPECT_TRUE(chain.ran.empty());
    EXPECT_EQ(KeyChain::hooked, (std::vector<std::string>{"56 1 0", "56 0 0"})) << "Enter went nowhere";

    chain.Input("keyPress 30 1 1");
    chain.Input("keyPress 30 0 0");
    EXPECT_TRUE(chain.ran.empty()) << "a repeat and a release reach the hook only";
    EXPECT_EQ(KeyChain::hooked.size(), 4u);
    chain.Input("keyPress 30 1 0");
    chain.Input("keyPress 28 1 0");
    EXPECT_EQ(chain.ran, (std::vector<std::string>{"a", "enter"}));
}

TEST(ClientTest, InputCommandsTypedOrBoundDoNothing)
{
    KeyChain chain;
    chain.commands.Execute("keyPress 30 1 0", CommandSource::Console);
    chain.bindings.SetKeyCommand(KeyChain::kKeyA, "keyPress 28 1 0");
    chain.commands.Execute("keyPress 30 1 0", CommandSource::InputSystem); // runs the bound line, which is refused
    EXPECT_EQ(KeyChain::hooked, std::vector<std::string>{"30 1 0"});
    EXPECT_TRUE(chain.ran.empty());
}

TEST(ClientTest, TheOpenConsoleTakesAClickBeforeTheWorld)
{
    ConsoleEnvironment console;
    Client client;
    g_client = &client;
    client.m_localPlayer = new PlayerClient();
    console.debug.OpenConsole();
    client.OnMouseButton(0, true, 100, 300);
    EXPECT_FALSE(client.m_localPlayer->moving);
    console.debug.CloseConsole();
    client.OnMouseButton(0, true, 100, 300);
    EXPECT_TRUE(client.m_localPlayer->moving) << "with the console shut the click walks";
    EXPECT_EQ(client.m_mouseHook, &PlayerClient::OnHeldMouseButton);
    g_client = nullptr;
}
