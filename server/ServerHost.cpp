/*
 * Runs the hosting side of a session: it holds the socket, the client records, the tick clock and
 * the exchange of messages with each client. Each frame AccumulateTime turns elapsed time into
 * whole ticks and receives messages, and Update then runs those ticks and sends data to the
 * clients that are playing. A received message goes through HandleMessage and AcceptMessage to its
 * handler, which moves the client's record from joined through ready-to-connect and connected to
 * playing. A record that goes away is first marked as removed and is erased once m_handling is
 * back at zero, because callers further up may still hold a reference to it. World content comes
 * from g_game and from optional hooks, and most hooks replace the built-in behaviour when they are
 * set.
 */
#include "server/ServerHost.h"

#include "core/CommandSystem.h"
#include "core/DeltaRecord.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/ResetKeepingStorage.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "content/ResourceManager.h"
#include "gamedata/GameData.h"
#include "gamedata/NewWorldChoices.h"
#include "net/JoinChallenge.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "server/Game.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

ServerHost* g_serverHost = nullptr;

ServerHost::ServerHost() = default;
// A host going away says goodbye to its clients and gives its socket back.
ServerHost::~ServerHost()
{
    // Stop returns at once when the host is not open, so destroying a host that was stopped
    // earlier sends nothing twice.
    Stop();
    // Gives back the one reference RegisterSharedHandle took for each named slot. An empty name
    // marks a slot without such a reference.
    for (size_t i = 0; i < m_sharedHandleNames.size(); ++i)
        if (!m_sharedHandleNames[i].empty() && g_resourceManager)
            g_resourceManager->Release(int(i));
}

void ServerHost::Init()
{
    // Without the var system the var references stay empty and no command is registered. That is
    // why the functions that read them test IsEmpty or IsValid first.
    if (!g_userVarSystem)
        return;
    m_serverName = UserVarRef(g_userVarSystem->FindOrCreate("ServerName", ""));
    m_serverPassword = UserVarRef(g_userVarSystem->FindOrCreate("ServerPassword", ""));
    m_maxPlayers = UserVarRef(g_userVarSystem->FindOrCreate("ServerMaxPlayers", "4"));
    m_paused = UserVarRef(g_userVarSystem->FindOrCreate("paused", "0"));
    // The two pause vars differ: IsPaused ignores "paused" for the game behind the menus, but
    // "pausedAuto" holds that game too.
    m_pausedAuto = UserVarRef(g_userVarSystem->FindOrCreate("pausedAuto", "0"));
    m_maxDataRate = UserVarRef(g_userVarSystem->FindOrCreate("n_serverMaxDataRate", "10000"));
    RegisterCommands();
}

void ServerHost::RegisterCommands()
{
    if (!g_commandSystem)
        return;
    // Internal; it needs a player, which the handler checks after the sender so that a remote
    // player's attempt is logged.
    g_commandSystem->AddCommandEx([this](const CommandArguments& a, ServerClient* sender,
                                         Player* player) { CmdNewWorld(a, sender, player); },
                                  "issiisSSSSSS", "newWorld",
                                  "startingLevel difficultyLevel worldDifficultyLevel numAiCovenants "
                                  "monsterStartLevel worldName worldSize worldTime pace npcPace "
                                  "leadershipInvolvement persistentWorldName",
                                  "Starts a new world", false, true);
    g_commandSystem->AddCommandEx(
        [](const CommandArguments& a, ServerClient* sender, Player*) {
            // The number is stored as the client sent it. AllowedDataRate clamps it at each use,
            // and FragmentDelayMs has its own default for zero or less.
            if (sender && !a.empty())
                sender->dataRate = StringToInt(a[0]);
        },
        "i", "dataRate", "dataRate", "Sets a clients data rate");
    g_commandSystem->AddCommandEx(
        [](const CommandArguments& a, ServerClient* sender, Player*) {
            if (sender && !a.empty())
                sender->lowBandwidth = StringToInt(a[0]) != 0;
        },
        "b", "lowBand", "bool", "Sets low bandwidth mode");
    g_commandSystem->AddCommandEx([this](const CommandArguments& a, ServerClient* sender,
                                         Player*) { CmdKick(a, sender); },
                                  "s", "kick", "clientName", "Kick's the specified client off the server");
}

namespace
{
// The first of the form's other choices on a "newWorld" line, after the world's name.
constexpr size_t kNewWorldChoiceArgument = 6;

// What the game's world creation takes of the host's start request.
Game::NewWorldSettings NewWorldSettingsOf(const ServerGameSettings& settings)
{
    // Covers only the choices that shape a new world. StartGame hands the owner's name, the
    // saved-world flag and the background flag to StartWorld separately.
    Game::NewWorldSettings world;
    world.monsterLevel = settings.monsterStartingLevel;
    world.covenantStartingLevel = settings.covenantStartingLevel;
    world.covenantDifficulty = settings.covenantDifficulty;
    world.difficulty = settings.worldDifficulty;
    world.covenantCount = settings.covenantCount;
    world.worldName = settings.worldName;
    return world;
}

// The message as it went, kept for resends: one sent in pieces left its bytes with the pieces.
void KeepSent(MessageBuffer& sent, MessageBuffer& saved)
{
    // LastPieces belongs to the network system and not to this message, so KeepSent has to run
    // directly after the send it is about, before another message goes out.
    const MessageBytes* pieces = g_networkSystem ? g_networkSystem->LastPieces() : nullptr;
    if (sent.Size() > 0 || !pieces)
    {
        saved = std::move(sent);
        return;
    }
    saved.Reset();
    saved.bitPacked = sent.bitPacked;
    saved.data = *pieces;
    // Taken from the byte count, so the data has to be in place first: 300 bytes give 2400 bits.
    saved.bitCount = saved.Size() * 8;
}
} // namespace

bool ServerHost::IsHostRecord(const ServerClient& client) const
{
    // The host is recognised by its address alone. Without a network system IsLocal answers true
    // for everyone, so every record then counts as the host's.
    return IsLocal(client.address);
}

void ServerHost::MovePlayerIds(const std::vector<std::pair<int, int>>& moves)
{
    // Each id is looked up once in the whole list instead of applying the moves one after another,
    // so swaps work: with the moves 3 to 5 and 5 to 3, player 3 becomes 5 and player 5 becomes 3.
    // An id that is not listed stays as it is.
    auto moved = [&moves](int id)
    {
        for (const auto& [from, to] : moves)
            if (from == id)
                return to;
        return id;
    };
    for (ServerClient& client : clients)
        if (client.hasPlayer)
        {
            client.playerId = moved(client.playerId);
            // A move to -1 says that the entity is gone, so with the pair (7, -1) the client of
            // entity 7 is left without a player.
            client.hasPlayer = client.playerId != -1;
        }
    if (localPlayerId != -1)
        localPlayerId = moved(localPlayerId);
}

void ServerHost::CmdNewWorld(const CommandArguments& arguments, ServerClient* sender, Player* player)
{
    // A new world ends every player's game: only the hosting player may ask for one.
    if (!sender || !IsHostRecord(*sender))
    {
        const std::string text = FormatString("Refused \"newWorld\" from %s: only the host starts a new world\n",
                                              sender ? sender->name.c_str() : "nobody");
        if (sender)
            LogClientLine(*sender, text, kLogWarning);
        else
            PrintWarning(text);
        return;
    }
    if (!player)
        return;
    // A short line is allowed: an argument that was not given reads as empty text instead of
    // reaching past the end of the list.
    auto argument = [&](size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    ServerGameSettings settings;
    settings.networked = m_networked;
    settings.covenantStartingLevel = StringToInt(argument(0));
    // An unset difficulty (a form that never chose one) is the first, as the game's start takes it.
    settings.covenantDifficulty = argument(1).empty() ? 0 : CovenantDifficultyLevelFromName(argument(1));
    settings.worldDifficulty = WorldDifficultyLevelFromName(argument(2));
    settings.covenantCount = StringToInt(argument(3));
    settings.monsterStartingLevel = StringToInt(argument(4));
    settings.worldName = argument(5);
    // The form's other choices, when the line has them, are the vars the world's creation reads.
    for (size_t i = 0; i < kNewWorldChoiceVars.size(); ++i)
        if (kNewWorldChoiceArgument + i < arguments.size() && g_userVarSystem)
            g_userVarSystem->SetString(kNewWorldChoiceVars[i], arguments[kNewWorldChoiceArgument + i]);
    // A hook takes the request over completely. Otherwise a world that has already started gets
    // its players added again under the new settings, and only a game without a started world goes
    // through StartGame.
    if (onNewWorld)
        onNewWorld(settings);
    else if (g_game && g_game->worldStarted)
        g_game->ReaddPlayers(NewWorldSettingsOf(settings));
    else
        StartGame(settings);
    // Comes after the branches above because it sends World() as it is at that moment and drops
    // every client's baselines, which describe the world that was just replaced.
    SendNewWorld();
    m_gameRunning = true;
}

void ServerHost::CmdKick(const CommandArguments& arguments, ServerClient* sender)
{
    // In local-only mode any sender passes this test without a warning. The command then ends at
    // the next check without effect, as there is nobody to remove.
    if (!sender || (!IsHostRecord(*sender) && !(g_networkSystem && g_networkSystem->m_localOnly)))
    {
        const std::string text = FormatString("Refused \"kick\" from %s: only the host removes players\n",
                                              sender ? sender->name.c_str() : "nobody");
        if (sender)
            LogClientLine(*sender, text, kLogWarning);
        else
            PrintWarning(text);
        return;
    }
    if (arguments.empty() || (g_networkSystem && g_networkSystem->m_localOnly))
        return;
    ServerClient* target = FindClientByName(arguments[0]);
    // An unknown name is ignored silently, and the host's own record cannot be kicked.
    if (!target || IsHostRecord(*target))
        return;
    LogName("SS - Disconnect", target->address);
    // The message needs the record's address and connection id, so it goes before the removal.
    SendShortMessage(*target, kMsgDisconnect);
    RemoveClient(*target);
}

bool ServerHost::OpenSocket(bool networked)
{
    // Asking again for the mode that is already open keeps the session. Changing between local and
    // networked goes through Stop, which says goodbye to the clients and ends the running game.
    if (m_socketOpen && m_networked == networked)
        return true;
    if (m_socketOpen)
        Stop();
    m_networked = networked;
    if (g_networkSystem)
    {
        g_networkSystem->m_localOnly = !networked;
        g_networkSystem->Start();
        // Bound already (a test's chosen address): the discard of waiting loopback lines still applies.
        if (!m_socket.open)
        {
            std::string failure;
            const int port = g_networkSystem->ServerPort();
            if (!g_networkSystem->OpenSocket(m_socket, g_networkSystem->MakeAddress(port, false, true), &failure))
            {
                // Another game may hold the port: the player is told, and the process goes on.
                PrintError(FormatString("The server's UDP port %d could not be opened: %s\n", port, failure.c_str()));
                // m_socketOpen is still false here, so the next StartGame comes back to OpenSocket
                // and tries the port again.
                m_networked = false;
                if (onSocketFailure)
                    onSocketFailure(port, failure);
                return false;
            }
        }
        else
            g_networkSystem->DiscardLoopback(m_socket);
    }
    // Also reached without a network system. The flag means that the host is ready for a session
    // in this mode, while m_socket.open tells whether there is a socket to send and receive on.
    m_socketOpen = true;
    return true;
}

void ServerHost::StartGame(const ServerGameSettings& settings)
{
    // Opens the host in the mode the settings ask for. If that fails the game is left as it was,
    // and OpenSocket has already reported the reason.
    if ((!m_socketOpen || m_networked != settings.networked) && !OpenSocket(settings.networked))
        return;
    if (g_game)
    {
        // Set before the world starts and left set if the start fails. IsPaused and OnFindServer
        // read it to treat the world behind the menus differently.
        g_game->m_isBackgroundGame = settings.backgroundGame;
        const Game::NewWorldSettings world = NewWorldSettingsOf(settings);
        // A saved world that cannot be read is not started: the player stays in the menus. The world
        // behind the menus starts without announcing its adventure.
        if (!g_game->StartWorld(settings.backgroundGame, settings.loadSavedWorld, world, settings.ownerName,
                                settings.backgroundGame ? std::string() : settings.worldName))
        {
            PrintError(FormatString("The saved world of %s could not be started\n", settings.ownerName.c_str()));
            return;
        }
    }
    // Set only after StartWorld succeeded. Without it AccumulateTime hands out no ticks, and
    // AcceptMessage turns away the handshake steps that need a running game.
    m_gameRunning = true;
}

void ServerHost::EndSession(bool tellClients)
{
    ++m_handling; // the records are only marked while the loop runs over them
    for (ServerClient& client : clients)
    {
        if (client.removed)
            continue;
        if (tellClients)
        {
            LogName("SS - Disconnect", client.address);
            SendShortMessage(client, kMsgDisconnect);
        }
        RemoveClient(client);
    }
    --m_handling;
    // RemoveClient could not erase anything while the count was raised, so it is done here. If
    // EndSession was itself called from a message handler, the count is still above zero and the
    // outermost caller erases the records.
    EraseRemovedClients();
    // Open challenges and remembered refusals end with the session. The wrong-answer records are
    // kept, so an address that has to wait goes on waiting in the next session.
    m_challenges.clear();
    m_refusals.clear();
    // The game stops after the clients are removed, because RemovePlayer still asks it for each
    // player's entity and tells it who left.
    if (m_gameRunning && g_game)
        g_game->Stop();
    m_gameRunning = false;
}

void ServerHost::Reset()
{
    // The clock and the local player start over, but the socket stays open, so a new game can
    // start in the same mode without binding the port again.
    localPlayerId = -1;
    m_gameTimeMilliseconds = 0;
    m_gameTimeSeconds = 0.0f;
    m_accumulatedMilliseconds = 0;
    m_pendingMilliseconds = 0;
    m_tickCount = 0;
    // Only a networked session announces its end. In a local one the records go without a message.
    EndSession(m_networked);
}

void ServerHost::Stop()
{
    // Tests the host's own flag and not m_socket.open, so a host that runs without a network
    // system is ended properly as well.
    if (!m_socketOpen)
        return;
    if (g_masterServerClient)
        g_masterServerClient->StopHosting();
    // Has to come before the socket is closed, since the goodbye messages go out through it.
    EndSession(true);
    if (g_networkSystem && m_socket.open)
    {
        // A socket can be marked open without owning a handle. There is nothing to close then, and
        // it is only replaced by a fresh one.
        if (m_socket.handle >= 0)
            g_networkSystem->CloseSocket(m_socket);
        m_socket = NetSocket();
    }
    m_socketOpen = false;
    m_networked = false;
}

void ServerHost::AccumulateTime(uint32_t frameMilliseconds, bool paused)
{
    m_lastFrameMilliseconds = frameMilliseconds;
    // Ticks that the last Update did not run are dropped here instead of being added to this
    // frame's.
    m_pendingMilliseconds = 0;
    if (m_gameRunning)
    {
        // A pause adds no time, but the part of a tick already collected stays and counts on
        // afterwards. With a tick of 50 ms, 120 collected ms give two ticks and keep 20, while
        // exactly 100 give one tick and keep 50.
        if (!paused && !IsPaused())
            m_accumulatedMilliseconds += frameMilliseconds;
        // Whole ticks only, and strictly more than one: up to a tick (a tick included) waits.
        while (m_accumulatedMilliseconds > kServerTickMilliseconds)
        {
            m_accumulatedMilliseconds -= kServerTickMilliseconds;
            m_pendingMilliseconds += kServerTickMilliseconds;
        }
        // After a long frame the world runs slower than real time instead of catching up.
        m_pendingMilliseconds = std::min(m_pendingMilliseconds, kServerMaxPendingMilliseconds);
    }
    // Outside the test for a running game, so joins, keep-alives and disconnects are handled while
    // the game is paused or none is running.
    ReceiveMessages();
}

void ServerHost::Update(float dt)
{
    // Timeouts are settled before the ticks, so a client that has run out of time has lost its
    // player by the time the world advances.
    UpdateClients(dt);
    // m_gameRunning is tested again before each tick, because a tick can end the session.
    while (m_pendingMilliseconds > 0 && m_gameRunning)
    {
        m_gameTimeMilliseconds += kServerTickMilliseconds;
        // The cap in AccumulateTime need not be a whole number of ticks. Taking no more than what
        // is left lets the last pass end at exactly zero.
        m_pendingMilliseconds -= std::min(m_pendingMilliseconds, kServerTickMilliseconds);
        // Derived from the whole milliseconds each time instead of adding up fractions, so
        // rounding errors do not grow over a long session.
        m_gameTimeSeconds = float(m_gameTimeMilliseconds) / 1000.0f;
        if (g_game)
            g_game->Update(float(kServerTickMilliseconds) / 1000.0f);
        ++m_tickCount;
    }
    // Matters when the loop ended early because the game stopped: the leftover ticks must not run
    // in a game started later.
    m_pendingMilliseconds = 0;
    // Raised because the sending calls hooks and the game while the loop stands on a record. Until
    // it is lowered, records are marked and not erased.
    ++m_handling;
    for (ServerClient& client : clients)
        if (!client.removed)
            SendServerData(client, dt);
    --m_handling;
    EraseRemovedClients();
}

int ServerHost::AllowedDataRate(const ServerClient& client)
{
    // Starts from the rate the client asked for and narrows it step by step. The server's own
    // limit can lower the wish but does not raise it.
    int rate = client.dataRate;
    if (!m_maxDataRate.IsEmpty() && m_maxDataRate.GetInt() < rate)
        rate = m_maxDataRate.GetInt();
    // The clamp comes before the reductions for a new or slow link, so the result may end up below
    // kMinDataRate.
    rate = std::clamp(rate, kMinDataRate, kMaxDataRate);
    if (client.lastAcknowledged < kNewConnectionAcknowledgements)
        rate = std::min(rate, kNewConnectionDataRate);
    // The backlog of messages the client has not confirmed: its link cannot take more.
    const int64_t backlog = int64_t(client.sequence) - int64_t(client.lastAcknowledged);
    // The quarter case is tested first, so a backlog that reaches both thresholds is quartered. A
    // rate of 8000 drops to 4000 at the halving threshold and to 2000 at this one.
    if (backlog >= kQuarterRateBacklog)
        rate /= 4;
    else if (backlog >= kHalveRateBacklog)
        rate /= 2;
    return rate;
}

void ServerHost::UpdateDataRate(ServerClient& client, int bytes)
{
    // The time this message takes at the allowed rate, in seconds, is the wait until the next one.
    // If message and overhead come to 1000 bytes and the rate is 5000, that is 0.2 s. Small
    // messages and local clients wait the minimum interval instead.
    const float interval = float(bytes + kDatagramOverheadBytes) / float(AllowedDataRate(client));
    client.sendTimer = IsLocal(client.address) || interval < kMinServerDataInterval ? kMinServerDataInterval
                                                                                      : interval;
}

void ServerHost::ExecuteClientCommands(const std::vector<std::string>& lines, ServerClient& client, Player* player)
{
    ++m_handling; // a line may remove its own record ("kick", a leave): it stays readable until the end
    for (const std::string& line : lines)
    {
        if (client.removed)
            break; // the rest of a departed client's lines has no sender
        if (g_networkSystem)
            g_networkSystem->LogCommandLine("SR", line);
        // When the hook is set it receives the lines in place of the command system, and the
        // refusal and unknown-command logging below is skipped for them.
        if (onClientCommand)
        {
            onClientCommand(&client, line);
            continue;
        }
        if (!g_commandSystem)
            continue;
        // Every line from a client is a network line: its own "##var##" texts stay as they came. A remote
        // peer's refusals are logged here, at the record's pace.
        const bool remote = !IsHostRecord(client);
        // Filled only for a remote sender, whose refusals have to go through LogClientLine. For
        // the host Execute gets no place to put the text.
        std::string refusal;
        if (g_commandSystem->Execute(line, &client, player, true, true, true, remote ? &refusal : nullptr))
        {
            if (!refusal.empty())
                LogClientLine(client, FormatString("Refused server command - %s (%s)\n", line.c_str(),
                                                   refusal.c_str()));
            continue;
        }
        // Reached when Execute did not take the line. The name is looked up separately, so a
        // command that exists but was not run is not reported as unknown.
        std::string name;
        CommandArguments arguments;
        CommandSystem::Tokenize(line, name, arguments, false);
        if (!g_commandSystem->Find(name)) // a client-side command is no server command: ignored
            LogClientLine(client, FormatString("Unknown server command - %s\n", line.c_str()));
    }
    --m_handling;
}

void ServerHost::LogClientLine(ServerClient& client, const std::string& text, int level)
{
    // Tested before the pacing below, so a developer line that is not going to be shown neither
    // uses up the client's turn nor raises its count.
    if (level == kLogDeveloper && !(g_userVarSystem && g_userVarSystem->GetInt("developer") != 0))
        return;
    if (IsHostRecord(client))
    {
        LogAtLevel(level, text);
        return;
    }
    // A remote client gets one log line per waiting period. Further lines are only counted here,
    // and UpdateLineLogs reports the number when the wait is over.
    if (client.lineLogWait > 0.0f)
    {
        ++client.unloggedLines;
        return;
    }
    LogAtLevel(level, text);
    client.lineLogWait = kClientLineLogSeconds;
}

void ServerHost::UpdateLineLogs(ServerClient& client, float seconds)
{
    if (client.lineLogWait <= 0.0f)
        return;
    // Example: if 200 bad lines arrive at once, the first is logged and 199 are counted. When the
    // wait ends, one line reports the 199 and a new wait begins. With nothing counted the wait
    // just ends, and the next bad line is logged directly.
    client.lineLogWait -= seconds;
    if (client.lineLogWait > 0.0f || client.unloggedLines == 0)
        return;
    // The count takes the second's one line, so a steady flood logs one line a second.
    LogPrint(FormatString("%d more unknown or refused command lines from %s were not logged\n",
                          client.unloggedLines, client.name.c_str()));
    client.unloggedLines = 0;
    client.lineLogWait = kClientLineLogSeconds;
}

// ---- the handshake and the in-game exchange ----

bool ServerHost::IsLocal(const NetAddress& address) const
{
    // Without a network system there is no remote side at all, so every address counts as local.
    return !g_networkSystem || g_networkSystem->IsLocal(address);
}

void ServerHost::LogName(const std::string& text, const NetAddress& address)
{
    if (g_networkSystem)
        g_networkSystem->LogMessageName(text, address);
}

ServerClient* ServerHost::FindClient(const NetAddress& address)
{
    // Skips marked records here and in the lookups below, so an address whose old record still
    // waits to be erased is treated as a newcomer.
    for (ServerClient& client : clients)
        if (!client.removed && client.address.SameEndpoint(address))
            return &client;
    return nullptr;
}

ServerClient* ServerHost::FindClient(const Entity* player)
{
    // Records without a player carry the id -1, so a negative id has to be turned away here or it
    // would match the first of them.
    if (!player || player->entityId < 0)
        return nullptr;
    for (ServerClient& client : clients)
        if (!client.removed && client.playerId == player->entityId)
            return &client;
    return nullptr;
}

ServerClient* ServerHost::FindClientByName(const std::string& name)
{
    // Ignores upper and lower case, so "Ann" and "ann" count as the same name both for a kick and
    // for MakeUniqueName.
    for (ServerClient& client : clients)
        if (!client.removed && CompareNoCase(client.name, name) == 0)
            return &client;
    return nullptr;
}

int ServerHost::CountClients() const
{
    return int(std::count_if(clients.begin(), clients.end(), [](const ServerClient& c) { return !c.removed; }));
}

std::string ServerHost::GetClientName(const Entity* player)
{
    const ServerClient* client = FindClient(player);
    return client ? client->name : std::string();
}

void ServerHost::GameRecords::WriteTemplateRecords(MessageBuffer& message)
{
    if (g_game)
        g_game->WriteBaselines(message);
}

std::string ServerHost::MakeUniqueName(const std::string& name)
{
    if (!FindClientByName(name))
        return name;
    // Numbers start at 2: with "Ann" taken the next player becomes "Ann2", and then "Ann3".
    for (int n = 2; n <= 99; ++n)
    {
        const std::string candidate = name + std::to_string(n);
        if (!FindClientByName(candidate))
            return candidate;
    }
    // With every suffix up to 99 taken, the name is handed back as it came and then occurs twice.
    return name;
}

Player* ServerHost::PlayerOf(const ServerClient& client) const
{
    // A record stores just the entity id, and the entity is looked up at every call. Callers have
    // to be ready for null, for instance before the connect or after the player was removed.
    if (!g_game || !client.hasPlayer || client.playerId < 0)
        return nullptr;
    return PlayerCast<Player>(g_game->GetEntity(client.playerId));
}

bool ServerHost::IsPaused() const
{
    if (!m_gameRunning)
        return false;
    // With more than one active player in a networked game neither pause var has any effect, so
    // nobody can hold up the others.
    if (m_networked && g_game && g_game->GetNumActivePlayers() > 1)
        return false;
    // Only the first record that is not marked as removed is asked. If its player carries the flag
    // that ignores pauses, the world runs on whatever the vars say.
    const ServerClient* first = nullptr;
    for (const ServerClient& client : clients)
        if (!client.removed)
        {
            first = &client;
            break;
        }
    if (const Player* player = first ? PlayerOf(*first) : nullptr)
        if (player->flags & kEntityFlagIgnoresPause)
            return false;
    // The world behind the menus keeps running when "paused" is set. Only "pausedAuto", tested
    // last, can hold it.
    const bool fakeGame = g_game && g_game->m_isBackgroundGame;
    if (!fakeGame && !m_paused.IsEmpty() && m_paused.GetInt() != 0)
        return true;
    return !m_pausedAuto.IsEmpty() && m_pausedAuto.GetInt() != 0;
}

void ServerHost::QueueEntityRemoval(int id)
{
    // Only the clients that were sent the entity hear that it is gone.
    for (ServerClient& client : clients)
    {
        // The loop clears the entity's baselines of every kind and leaves a single note that
        // something was found, so a client that held several is still told once.
        bool had = false;
        while (client.RemoveBaseline(BaselineStore::kAnyKind, id))
            had = true;
        if (had)
            client.AddRemovalNotice(id);
    }
}

void ServerHost::BroadcastCommand(const std::string& line)
{
    for (ServerClient& client : clients)
        if (!client.removed)
            client.QueueCommand(line);
}

void ServerHost::QueueSoundEvent(const std::string& sound, int entityId, const WorldPos2& position, float range,
                                 float parameter, bool ownClientOnly)
{
    if (sound.empty())
        return;
    // Done before the event is queued: a new name sends its "hnd" line through the clients'
    // command queues, and BuildServerData writes those lines at the head of a message and the
    // sounds at its end.
    const int index = RegisterSharedHandle(sound);
    if (index < 0)
        return;
    for (ServerClient& client : clients)
    {
        if (client.removed || !client.hasPlayer || client.playerId < 0)
            continue;
        // The client whose player makes the sound hears it at any distance. Others are measured
        // only if the sound is not meant for its own client alone.
        bool hears = client.playerId == entityId;
        if (!hears && !ownClientOnly)
        {
            const Entity* player = g_game ? g_game->GetEntity(client.playerId) : nullptr;
            // Strictly less than the range: with a range of 10, a player 9.9 away hears the sound
            // and one exactly 10 away does not.
            hears = player && range > WorldPos2::Distance(player->position, position);
        }
        if (!hears)
            continue;
        ServerSoundEvent event;
        event.handle.m_index = index;
        if (g_resourceManager)
            g_resourceManager->AddRef(index); // the event's own reference, released with it
        else
            event.handle.m_index = -1;
        event.entityId = entityId;
        event.position = position;
        event.range = range;
        event.parameter = parameter;
        client.soundEvents.push_back(std::move(event));
    }
}

int ServerHost::RegisterSharedHandle(const std::string& name)
{
    if (name.empty() || !g_resourceManager)
        return -1;
    // This local handle keeps the resource only while the function runs, so a slot that is named
    // for the first time needs a reference that lasts longer.
    ResourceHandle handle;
    g_resourceManager->Request(name, handle);
    const int index = handle.Index();
    if (index < 0)
        return -1;
    // The table holds its own reference: a shared index must keep naming the same resource.
    if (size_t(index) >= m_sharedHandleNames.size())
        m_sharedHandleNames.resize(size_t(index) + 1);
    // A name that already stands in its slot costs no message and no further reference, so calling
    // this for every sound played is cheap.
    if (m_sharedHandleNames[size_t(index)] != name)
    {
        // A slot owns one reference however often its name changes. It is taken when the slot gets
        // its first name, and the destructor gives it back.
        if (m_sharedHandleNames[size_t(index)].empty())
            g_resourceManager->AddRef(index);
        m_sharedHandleNames[size_t(index)] = name;
        BroadcastSharedHandle(index);
    }
    return index;
}

std::string ServerHost::SharedHandleLine(int index, const std::string& name)
{
    // A name with a space is quoted so that it stays one argument: index 12 gives hnd 12 "wind
    // loop" in one case and hnd 12 wind in the other.
    return name.find(' ') != std::string::npos ? FormatString("hnd %d \"%s\"", index, name.c_str())
                                               : FormatString("hnd %d %s", index, name.c_str());
}

void ServerHost::BroadcastSharedHandle(int index)
{
    if (index < 0 || size_t(index) >= m_sharedHandleNames.size())
        return;
    BroadcastCommand(SharedHandleLine(index, m_sharedHandleNames[size_t(index)]));
}

void ServerHost::QueueSharedHandles(ServerClient& client)
{
    // A client that connects now missed the lines broadcast earlier, so it gets the whole table.
    // Slots without a name are gaps in the index range and are skipped.
    for (size_t i = 0; i < m_sharedHandleNames.size(); ++i)
        if (!m_sharedHandleNames[i].empty())
            client.QueueCommand(SharedHandleLine(int(i), m_sharedHandleNames[i]));
}

bool ServerHost::HasPassword() const
{
    return !m_serverPassword.IsEmpty() && !m_serverPassword.GetString().empty();
}

int ServerHost::GetMaxPlayers()
{
    // Without the var the answer is the same 4 that Init registers as its default.
    if (!m_maxPlayers.IsValid(false))
        return 4;
    // Corrects the var itself and not just the answer, so a setting of 0 reads as 1 for everyone
    // afterwards.
    if (m_maxPlayers.GetInt() < 1)
        m_maxPlayers.Get()->SetInt(1);
    return m_maxPlayers.GetInt();
}

WorldDescription ServerHost::World() const
{
    return worldDescription ? worldDescription() : WorldDescription{};
}

int ServerHost::FragmentDelayMs(int dataRate)
{
    if (dataRate <= 0)
        return kDefaultFragmentDelayMs;
    // The time one full piece takes at the given rate. A payload of 1000 bytes at 5000 bytes a
    // second would give 200 ms. The result is cut to whole milliseconds.
    return int(double(kFragmentPayloadBytes) * 1000.0 / double(dataRate));
}

bool ServerHost::SendToClient(ServerClient& client, MessageBuffer& message, int fragmentDelayMs)
{
    if (!g_networkSystem || message.Size() == 0)
        return false;
    // Anything sent to the client shows that the server is there, so each message pushes the next
    // keep-alive back.
    client.keepAliveTimer = kKeepAliveSeconds;
    if (fragmentDelayMs <= 0)
        fragmentDelayMs = FragmentDelayMs(client.dataRate);
    // The send works on the message itself: the bytes may be scrambled afterwards, and a message
    // cut into pieces leaves the buffer empty. Callers that need the size take it before calling
    // SendToClient.
    return g_networkSystem->SendToPeer(m_socket, client.address, client.connectionId, message, fragmentDelayMs);
}

// The saved message again, byte for byte and under the fragment id it first went with.
void ServerHost::SendSaved(ServerClient& client, const char* name)
{
    // A negative type says that no message is saved for this client.
    if (!g_networkSystem || client.savedType < 0)
        return;
    LogName(FormatString("SS - %s (%d - %d)", name, int(client.savedMessage.Size()), client.savedFragmentId),
            client.address);
    client.keepAliveTimer = kKeepAliveSeconds;
    // A copy is sent so that the saved bytes stay as they are for yet another repeat. It goes past
    // SendToPeer, which takes the connection id and would treat the bytes as a fresh message.
    MessageBuffer copy; // the saved bytes are already scrambled
    copy.bitPacked = true;
    copy.data = client.savedMessage.data;
    copy.bitCount = copy.Size() * 8;
    if (!IsLocal(client.address) && copy.Size() > kFragmentPayloadBytes)
    {
        // Set directly before the send that uses it. With the same id the client can complete the
        // message from pieces of the first sending and of the repeat together.
        g_networkSystem->ForceFragmentId(client.savedFragmentId);
        g_networkSystem->SendFragments(m_socket, client.address, copy, FragmentDelayMs(client.dataRate));
        return;
    }
    g_networkSystem->Send(0, client.address, m_socket, copy);
}

void ServerHost::SendShortMessage(ServerClient& client, int type)
{
    MessageBuffer message;
    WriteShortMessage(message, type, client.connectionId);
    SendToClient(client, message);
}

void ServerHost::SendJoinInvite(const NetAddress& address)
{
    if (!g_networkSystem)
        return;
    LogName("SS - JoinInvite", address);
    MessageBuffer message;
    BeginMessage(message, kMsgJoinInvite);
    g_networkSystem->Send(0, address, m_socket, message);
}

void ServerHost::WarpPlayer(ServerClient& client, int level, float x, float y)
{
    // The line carries one decimal and warpTarget the full value, so 12.34 is announced as 12.3
    // and the two can differ by up to 0.05.
    client.QueueCommand(FormatString("warp %d %.1f %.1f", level, double(x), double(y)));
    // While this is set, OnClientData takes only the controls from the client's input, since its
    // position still comes from before the warp.
    client.warpPending = true;
    client.warpTarget = WorldPos2(level, x, y);
}

void ServerHost::RemovePlayer(ServerClient& client)
{
    if (client.hasPlayer)
    {
        // The game hears of the departure first, while the entity still exists and the record
        // still holds its id.
        if (g_game)
            g_game->PlayerLeft(PlayerOf(client));
        if (onRemovePlayer)
            onRemovePlayer(client);
        else if (Player* player = PlayerOf(client))
            g_game->DeleteEntity(player, false); // a "delete" event without delay
    }
    // Cleared after the calls above, because PlayerOf needs both values to find the entity that is
    // going away.
    client.hasPlayer = false;
    client.playerId = -1;
    client.warpPending = false;
    // The connection itself stays: the client can enter again from here with a ReadyToConnect
    // message.
    client.state = kServerClientJoined;
    client.DropSavedMessage();
}

void ServerHost::RemoveClient(ServerClient& client)
{
    if (client.removed)
        return;
    RemovePlayer(client);
    // The erase below may destroy the record at once when m_handling is zero. Unless a caller has
    // raised the count, it must not touch the reference after RemoveClient returns.
    client.removed = true;
    client.commands.Clear();
    EraseRemovedClients();
}

// m_handling is a depth and not a flag, because the scopes nest: a message handler runs command
// lines, and a line can end the session. Just the outermost scope brings it to zero and gets past
// this test.
void ServerHost::EraseRemovedClients()
{
    if (m_handling > 0)
        return; // a record may be in hand further up
    clients.erase(std::remove_if(clients.begin(), clients.end(), [](const ServerClient& c) { return c.removed; }),
                  clients.end());
}

void ServerHost::ReceiveMessages()
{
    if (g_networkSystem && m_socket.open)
        g_networkSystem->ReceiveAll(
            m_socket, [this](const NetAddress& sender, MessageBuffer& message) { HandleMessage(sender, message); },
            kMaxServerMessagesPerFrame);
}

void ServerHost::UpdateClients(float seconds)
{
    for (ServerClient& client : clients)
    {
        if (client.removed)
            continue;
        client.keepAliveTimer -= seconds;
        // The timer is set again inside SendToClient, so this goes out only after
        // kKeepAliveSeconds in which nothing else was sent.
        if (client.keepAliveTimer <= 0.0f)
        {
            LogName("SS - Alive", client.address);
            SendShortMessage(client, kMsgAlive);
        }
        UpdateLineLogs(client, seconds);
    }
    ++m_handling;
    // The timeout applies to remote clients alone. HandleMessageNow refills it with every message,
    // so it runs out after a silence and not after a fixed time in the session.
    for (ServerClient& client : clients)
    {
        if (client.removed || IsLocal(client.address))
            continue;
        client.timeOut -= seconds;
        if (client.timeOut <= 0.0f)
            RemoveClient(client); // silently: the client is gone
    }
    --m_handling;
    EraseRemovedClients();
    for (RecentRefusal& refusal : m_refusals)
    {
        refusal.secondsLeft -= seconds;
        refusal.repeatWait -= seconds;
    }
    std::erase_if(m_refusals, [](const RecentRefusal& r) { return r.secondsLeft <= 0.0f; });
    for (WrongAnswers& wrong : m_wrongAnswers)
    {
        wrong.windowLeft -= seconds;
        wrong.waitLeft -= seconds;
    }
    // Both clocks have to run out. When a wait starts, CountWrongAnswer sets the window to zero,
    // so going by the window alone would forget the wait immediately.
    std::erase_if(m_wrongAnswers, [](const WrongAnswers& w) { return w.windowLeft <= 0.0f && w.waitLeft <= 0.0f; });
}

bool ServerHost::JoinsPaused(const NetAddress& sender) const
{
    // Compares the address without the port, so joining from another port does not get around the
    // wait.
    for (const WrongAnswers& wrong : m_wrongAnswers)
        if (wrong.address == sender.address && wrong.waitLeft > 0.0f)
            return true;
    return false;
}

void ServerHost::CountWrongAnswer(const NetAddress& sender)
{
    auto it = std::find_if(m_wrongAnswers.begin(), m_wrongAnswers.end(),
                           [&](const WrongAnswers& w) { return w.address == sender.address; });
    if (it == m_wrongAnswers.end())
    {
        // The list is bounded: when it is full, the record that was added first makes room.
        if (m_wrongAnswers.size() >= kMaxWrongAnswerAddresses)
            m_wrongAnswers.pop_front();
        m_wrongAnswers.push_back({sender.address, 0, 0.0f, 0.0f});
        it = std::prev(m_wrongAnswers.end());
    }
    // The window opens with the first wrong answer and is not extended by later ones. An answer
    // after its end starts a new count.
    if (it->windowLeft <= 0.0f)
    {
        it->count = 0;
        it->windowLeft = kWrongAnswerWindowSeconds;
    }
    // With a limit of 5, the first four wrong answers are only counted and the fifth starts the
    // wait.
    if (++it->count < kMaxWrongAnswers)
        return;
    it->count = 0;
    // Closes the window, so the first wrong answer after the wait opens a new one and counts as
    // number one.
    it->windowLeft = 0.0f;
    it->waitLeft = kWrongAnswerWaitSeconds;
    PrintWarning(FormatString("Joins from %s wait %.0f s: %d wrong passwords within %.0f s\n",
                              NetworkSystem::AddressToText(sender).c_str(), kWrongAnswerWaitSeconds, kMaxWrongAnswers,
                              kWrongAnswerWindowSeconds));
}

bool ServerHost::AcceptMessage(int type, const NetAddress& sender, const ServerClient* client) const
{
    if (IsLocal(sender))
        return true;
    if (type == kMsgFindServer || type == kMsgFragment || type == kMsgAssistedJoin ||
        type == kMsgNotLoggedIntoMasterServer)
        return true;
    // An address without a record can only ask to join. Any other message from it belongs to a
    // connection that does not exist here.
    if (!client)
        return type == kMsgJoin;
    const bool running = m_gameRunning;
    // In the handshake each state takes the message of the next step and also a repeat of the one
    // that led to it, since the answer may have been lost. A connected client, for example, may
    // send ReadyToPlay or its Connect again.
    switch (client->state)
    {
    case kServerClientJoined:
        if (type == kMsgJoin || (type == kMsgReadyToConnect && running))
            return true;
        break;
    case kServerClientReadyToConnect:
        if (type == kMsgConnect || (type == kMsgReadyToConnect && running))
            return true;
        break;
    case kServerClientConnected:
        if (type == kMsgReadyToPlay || (type == kMsgConnect && running))
            return true;
        break;
    case kServerClientPlaying:
        if (type == kMsgClientData && running)
            return true;
        break;
    default: break;
    }
    if (type == kMsgDisconnect || type == kMsgAlive || type == kMsgOutOfGameClientData)
        return true;
    // Leaving needs a client that has got past the plain join. One that has only joined has no
    // game to leave.
    return type == kMsgLeaveGame && client->state >= kServerClientReadyToConnect;
}

void ServerHost::HandleMessage(const NetAddress& sender, MessageBuffer& message)
{
    // The count is kept out here because HandleMessageNow returns from several places and calls
    // itself for a message completed from pieces.
    ++m_handling;
    HandleMessageNow(sender, message);
    --m_handling;
    EraseRemovedClients();
}

void ServerHost::HandleMessageNow(const NetAddress& sender, MessageBuffer& message)
{
    ServerClient* client = FindClient(sender);
    // Done before the message is looked at: even one that is not acceptable in this state shows
    // that the client is still there.
    if (client)
        client->timeOut = kTimeOutSeconds;
    const int type = ReadMessageType(message);
    if (type < 0)
        return;
    // Has to come before AcceptMessage. RefuseConnect has removed the record, so a repeated
    // Connect from that address would be turned away there without an answer.
    if (!client && RepeatRefusal(sender, type, message))
        return;
    if (!AcceptMessage(type, sender, client))
    {
        LogName("SR - Unacceptable message " + std::to_string(type), sender);
        return;
    }
    // The type was read first because its byte travels unscrambled and decides whether the rest
    // has to be unscrambled. The key is the sender's connection id, so the record has to be known
    // by now.
    if (g_networkSystem && g_networkSystem->IsScrambledMessageType(type, sender))
        message.Scramble(client ? client->connectionId : 0);
    NetReader reader(message);
    bool resetFragments = type != kMsgFragment;
    switch (type)
    {
    case kMsgFindServer: OnFindServer(sender, reader); break;
    case kMsgJoin: OnJoin(sender, reader, client); break;
    case kMsgAssistedJoin:
    {
        // The body is the master server's, readable only with its channel.
        LogName("SR - AssistedJoin", sender);
        if (g_masterServerClient)
            g_masterServerClient->OnJoinInvite(reader.Buffer(), sender);
        break;
    }
    case kMsgNotLoggedIntoMasterServer:
    {
        LogName("SR - NotLoggedIntoMasterServer", sender);
        const int loginId = ReadNotLoggedIn(reader);
        if (reader.ok() && g_masterServerClient)
            g_masterServerClient->OnNotLoggedIn(loginId, sender);
        break;
    }
    default:
        // Everything else belongs to a client record (a local sender is accepted without one).
        if (!client)
            break;
        switch (type)
        {
        case kMsgClientData: OnClientData(*client, reader); break;
        case kMsgReadyToConnect:
            OnReadyToConnect(*client);
            // A longer wait for the step after this answer. The client's next message sets the
            // normal timeout again.
            client->timeOut = kLongTimeOutSeconds;
            break;
        case kMsgConnect: OnConnect(*client, reader); break;
        case kMsgReadyToPlay: OnReadyToPlay(*client); break;
        case kMsgOutOfGameClientData: OnOutOfGameClientData(*client, reader); break;
        case kMsgDisconnect:
        case kMsgLeaveGame:
            LogName(type == kMsgDisconnect ? "SR - Disconnect" : "SR - LeaveGame", sender);
            // The id has to match the current connection, so a late goodbye from an earlier
            // connection at the same address does not end this one.
            if (ReadShortMessage(reader) != client->connectionId || !reader.ok())
                break;
            if (type == kMsgDisconnect)
                RemoveClient(*client);
            else
                RemovePlayer(*client);
            return;
        case kMsgFragment:
        {
            if (!g_networkSystem)
                break;
            const int start = g_networkSystem->HandleFragment(client->fragments, message);
            if (client->fragments.complete)
            {
                // Moved out and the collector reset before the message is handled, because
                // handling it may remove the record. The completed message passes through the same
                // checks as one that arrived whole.
                MessageBuffer whole = std::move(client->fragments.message);
                client->fragments.Reset();
                HandleMessageNow(sender, whole);
            }
            else if (start == 0 && client->state == kServerClientConnected)
            {
                // A Connect sent again: its first piece is enough to answer with the saved response.
                OnConnect(*client, reader);
            }
            break;
        }
        default: break;
        }
        break;
    }
    // Looked up again instead of using the old pointer, since the handler may have removed the
    // record or created one. A message that is not a piece drops whatever pieces were collected so
    // far.
    if (resetFragments && (client = FindClient(sender)) != nullptr)
        client->fragments.Reset();
}

void ServerHost::OnFindServer(const NetAddress& sender, NetReader& reader)
{
    LogName("SR - FindServer", sender);
    if (ReadFindServer(reader) != kFindServerValue || !reader.ok() || !g_networkSystem)
        return;
    // Keeps the search silent instead of offering a world that nobody can enter.
    if (g_game && g_game->m_isBackgroundGame)
        return; // the game behind the menus is no server to join
    FindServerResponse response;
    response.serverName = m_serverName.IsValid(false) ? m_serverName.GetString() : "";
    response.clientCount = CountClients();
    response.maxPlayers = GetMaxPlayers();
    response.hasPassword = m_serverPassword.IsValid(false) && !m_serverPassword.GetString().empty();
    // The world's level as the master server hears it; without one, only whether a game runs.
    response.hostedLevel = !m_gameRunning ? -1
                           : g_masterServerClient && g_masterServerClient->hooks.hostedLevel
                               ? g_masterServerClient->GetHostedLevel()
                               : 1;
    LogName("SS - FindServerResponse", sender);
    MessageBuffer message;
    WriteFindServerResponse(message, response);
    g_networkSystem->Send(0, sender, m_socket, message);
}

void ServerHost::SendJoinRefusal(const NetAddress& sender, const JoinResponse& response, const char* name)
{
    // A refusal (and a challenge) goes straight back and never in pieces: the sender has no record.
    if (!g_networkSystem)
        return;
    LogName(name, sender);
    MessageBuffer message;
    WriteJoinResponse(message, response, Records());
    g_networkSystem->Send(0, sender, m_socket, message);
}

bool ServerHost::PassesPassword(const NetAddress& sender, const JoinRequest& join)
{
    if (!HasPassword() || IsLocal(sender))
        return true;
    // An address that guessed wrong too often gets no challenge (and no answer) for a while.
    if (JoinsPaused(sender))
        return false;
    // The password takes two rounds. A first Join without an answer gets a challenge, and the next
    // Join brings the answer in its password field. Challenges are matched by the exact endpoint,
    // so each joining client has its own.
    auto pending = std::find_if(m_challenges.begin(), m_challenges.end(),
                                [&](const PendingChallenge& p) { return p.address.SameEndpoint(sender); });
    if (pending != m_challenges.end() && join.password.empty())
    {
        // The Join again (a duplicated or resent datagram) before its answer: the open challenge once
        // more, so the answer to either copy counts. It still takes one answer only.
        JoinResponse response;
        response.result = kJoinChallenge;
        response.challenge = pending->challenge;
        SendJoinRefusal(sender, response, "SS - JoinChallenge");
        return false;
    }
    if (pending == m_challenges.end())
    {
        // A fresh challenge for a Join without an open one: a spent one is never asked again.
        if (m_challenges.size() >= kMaxPendingChallenges)
            m_challenges.pop_front();
        m_challenges.push_back({sender, JoinChallenge::Make()});
        JoinResponse response;
        response.result = kJoinChallenge;
        response.challenge = m_challenges.back().challenge;
        SendJoinRefusal(sender, response, "SS - JoinChallenge");
        return false;
    }
    // Copied before the erase, which destroys the entry it stands in.
    const std::string challenge = pending->challenge;
    m_challenges.erase(pending); // one answer per challenge
    if (JoinChallenge::Check(m_serverPassword.GetString(), challenge, join.password))
        return true;
    JoinResponse response;
    response.result = kJoinWrongPassword;
    SendJoinRefusal(sender, response, "SS - JoinResponseError");
    // The refusal above is sent before the count, so even the answer that starts the wait still
    // gets its reply. Later Joins from the address are met with silence.
    CountWrongAnswer(sender);
    return false;
}

void ServerHost::OnJoin(const NetAddress& sender, NetReader& reader, ServerClient* client)
{
    LogName("SR - Join", sender);
    JoinRequest join;
    ReadJoin(reader, join);
    JoinResponse response;
    // Tested before reader.ok(), because a Join of another protocol may not read through to its
    // end and its sender should still learn why it was refused.
    if (join.protocolId != kProtocolId)
    {
        response.result = kJoinWrongProtocol;
        SendJoinRefusal(sender, response, "SS - JoinResponseError");
        return;
    }
    if (!reader.ok())
        return;
    if (!client)
    {
        // Comes before the password, so a full server does not hand out challenges. A client that
        // already has a record does not count against the limit a second time.
        if (CountClients() >= GetMaxPlayers())
        {
            response.result = kJoinServerFull;
            SendJoinRefusal(sender, response, "SS - JoinResponseError");
            // The master server's list shows the server full until it hears again.
            if (g_masterServerClient)
                g_masterServerClient->OnServerFull();
            return;
        }
        if (!PassesPassword(sender, join))
            return;
        // The name shows in other players' lists and lines: a length cap and the players' text rule.
        const std::string name = Game::SanitizePlayerName(join.playerName);
        ServerClient record;
        record.address = sender;
        record.timeOut = kTimeOutSeconds;
        record.keepAliveTimer = kKeepAliveSeconds;
        record.state = kServerClientJoined;
        record.name = MakeUniqueName(name);
        record.dataRate = join.dataRate;
        record.lowBandwidth = join.lowBandwidth;
        // This id stays with the connection: it goes back in the join response, is the key for
        // unscrambling the client's messages, and has to be named in a Disconnect or LeaveGame.
        record.connectionId = g_random ? g_random->Next(0) : m_nextConnectionId++;
        clients.push_back(std::move(record));
        // The local record has been moved away, so the rest of the function works on the stored
        // one.
        client = &clients.back();
    }
    // A second Join from a joined address keeps its record and its id. While the first answer's pieces
    // still wait to go, it is already answered: a new sending would only race them.
    if (client->joinFragmentId != -1 && g_networkSystem &&
        g_networkSystem->HasDelayedPieces(m_socket, sender, client->joinFragmentId))
        return;
    response.connectionId = client->connectionId;
    LogName("SS - JoinResponse", sender);
    MessageBuffer message;
    WriteJoinResponse(message, response, Records());
    const int size = message.Size(); // a long answer goes with its pieces
    const bool inPieces = !IsLocal(sender) && size > kFragmentPayloadBytes;
    // Every answer's pieces under the first one's id: the client completes it from pieces of either.
    if (inPieces && client->joinFragmentId != -1 && g_networkSystem)
        g_networkSystem->ForceFragmentId(client->joinFragmentId);
    SendToClient(*client, message);
    // Read right after the send, before another message can change it. A later Join then goes out
    // under this same id.
    if (inPieces && g_networkSystem)
        client->joinFragmentId = g_networkSystem->LastFragmentId();
    // The answer's size counts against the client's rate, which delays its first server data
    // accordingly.
    UpdateDataRate(*client, size);
}

void ServerHost::OnReadyToConnect(ServerClient& client)
{
    LogName("SR - ReadyToConnect", client.address);
    // The client is about to build its world anew and holds none of the records sent earlier, so
    // later ones must not be written as differences from them.
    client.DropBaselines();
    client.state = kServerClientReadyToConnect;
    LogName("SS - ReadyToConnectResponse", client.address);
    MessageBuffer message;
    WriteWorldMessage(message, kMsgReadyToConnectResponse, World());
    SendToClient(client, message);
}

void ServerHost::OnConnect(ServerClient& client, NetReader& reader)
{
    LogName("SR - Connect", client.address);
    // A repeated Connect gets the saved response and goes no further, so the hook does not create
    // a second player and the lines are not queued twice.
    if (client.state == kServerClientConnected)
    {
        SendSaved(client, "ConnectResponse");
        return;
    }
    std::string refusal;
    bool admitted = true;
    // Without the hook the message is read all the same, so that reader.ok() below can tell
    // whether it arrived undamaged.
    if (onConnect)
        admitted = onConnect(client, reader, refusal);
    else
        ReadConnect(reader, Records(), false);
    // The hook may have created a player before the message turned out to be damaged. That player
    // is taken back before the client is refused.
    if (admitted && !reader.ok())
    {
        if (client.hasPlayer && onRemovePlayer)
            onRemovePlayer(client);
        client.hasPlayer = false;
        admitted = false;
    }
    if (!admitted)
    {
        RefuseConnect(client, refusal.empty() ? std::string("its connect message is damaged") : refusal);
        return;
    }
    if (g_game && client.hasPlayer)
        g_game->PlayerJoined(PlayerOf(client));
    // The client's lines name its player by entity ("dmg N ..."): scripts that read them start here.
    if (const Player* player = client.hasPlayer ? PlayerOf(client) : nullptr)
        LogName(FormatString("SS - Player entity %d", player->entityId), client.address);
    client.soundEvents.clear();
    // Has to come before the response collects the queued commands, so that the names are with the
    // client before any sound refers to an index.
    QueueSharedHandles(client);
    ConnectResponse response;
    // Example: with the sequence at 1, the response carries 1 and the first server data goes out
    // as 2.
    response.sequence = client.sequence;
    response.level = playerLevel ? playerLevel(client) : 0;
    response.world = World();
    response.commands = client.QueuedCommands();
    MessageBuffer message;
    WriteConnectResponse(message, response);
    LogName(FormatString("SS - ConnectResponse (%d)", int(message.Size())), client.address);
    SendToClient(client, message);
    // Saved after the send, because SendSaved repeats the bytes exactly as they travelled.
    KeepSent(message, client.savedMessage);
    client.savedType = kMsgConnectResponse;
    // SendSaved uses the id only for a saved message that is too long for one piece, so its value
    // does not matter for a short one.
    client.savedFragmentId = g_networkSystem ? g_networkSystem->LastFragmentId() : -1;
    // The client takes this sequence as its last received and processed one, so the lines above,
    // repeated in the first ServerData, are not run again.
    ++client.sequence;
    // Set last: from here on another Connect takes the short way through the saved response.
    client.state = kServerClientConnected;
}

void ServerHost::RefuseConnect(ServerClient& client, const std::string& reason)
{
    PrintWarning(FormatString("Refused the connect of %s: %s\n", client.name.c_str(), reason.c_str()));
    LogName("SS - Disconnect", client.address);
    MessageBuffer message;
    WriteDisconnect(message, client.connectionId, reason);
    SendToClient(client, message);
    // The record goes away below, so what a repeated Connect needs is kept separately: the
    // endpoint, the id and the reason. There is one entry for each endpoint, and the oldest makes
    // room when the list is full.
    if (!IsLocal(client.address))
    {
        // The loopback loses nothing; a datagram may be lost.
        std::erase_if(m_refusals, [&](const RecentRefusal& r) { return r.address.SameEndpoint(client.address); });
        if (m_refusals.size() >= kMaxRecentRefusals)
            m_refusals.pop_front();
        m_refusals.push_back({client.address, client.connectionId, reason, kRecentRefusalSeconds,
                              kRefusalRepeatSeconds});
    }
    RemoveClient(client);
}

// The first piece of a fragmented message: its start is 0 and the payload begins with the whole
// message's type byte, which is never scrambled.
static bool IsFirstPieceOf(const MessageBuffer& piece, int type)
{
    FragmentHeader header;
    // The size test comes first, because the type byte stands directly behind the header and a
    // piece that is no longer than the header has none.
    return piece.Size() > kFragmentHeaderBytes && ReadFragmentHeader(piece.Data(), piece.Size(), header) &&
           header.start == 0 && piece.Data()[kFragmentHeaderBytes] == type;
}

bool ServerHost::RepeatRefusal(const NetAddress& sender, int type, const MessageBuffer& message)
{
    // The exact endpoint only: the answer goes where the first one went, under the refused connection's
    // id, so no other sender can draw out someone's reason.
    auto refusal = std::find_if(m_refusals.begin(), m_refusals.end(),
                                [&](const RecentRefusal& r) { return r.address.SameEndpoint(sender); });
    if (refusal == m_refusals.end())
        return false;
    // A new Join starts over, so the old refusal is forgotten and the message is handled as usual.
    if (type == kMsgJoin)
    {
        m_refusals.erase(refusal);
        return false;
    }
    // Other messages are not taken here and go on to AcceptMessage, which knows no record for the
    // sender.
    if (type != kMsgConnect && !(type == kMsgFragment && IsFirstPieceOf(message, kMsgConnect)))
        return false;
    LogName("SR - Connect", sender);
    // The message is swallowed without an answer while the wait runs, so several copies of a
    // Connect in quick succession draw one reply. Returning true keeps it from being handled
    // further.
    if (refusal->repeatWait > 0.0f || !g_networkSystem)
        return true;
    refusal->repeatWait = kRefusalRepeatSeconds;
    LogName("SS - Disconnect", sender);
    MessageBuffer answer;
    WriteDisconnect(answer, refusal->connectionId, refusal->reason);
    g_networkSystem->SendToPeer(m_socket, sender, refusal->connectionId, answer, 0);
    return true;
}

void ServerHost::OnReadyToPlay(ServerClient& client)
{
    LogName("SR - ReadyToPlay", client.address);
    client.state = kServerClientPlaying;
    // ReadyToPlay shows that the connect response arrived, so it need not be kept any longer.
    // SendServerData uses the same place for the first server data.
    client.DropSavedMessage();
}

void ServerHost::SendServerData(ServerClient& client, float dt)
{
    client.sendTimer -= dt;
    // The timer runs down in every state, but only a playing client is sent data.
    if (client.sendTimer > 0.0f || client.state != kServerClientPlaying)
        return;
    // Until the confirmation arrives no newer data is built. With a saved sequence of 2, an
    // acknowledgement of 1 repeats the message and one of 2 lets the regular data go on.
    if (client.savedType == kMsgServerData && client.lastAcknowledged < client.savedSequence)
    {
        // The first server data until the client confirms it: the commands and records it carries set up
        // the client's mirrors.
        SendSaved(client, "ServerData");
        UpdateDataRate(client, int(client.savedMessage.Size()));
        return;
    }
    // Its storage is kept from tick to tick (the first server data takes it along).
    thread_local MessageBuffer message;
    message.Reset();
    BuildServerData(client, PlayerOf(client), message);
    // Raised after the build, which writes the current value into the message and its stamp.
    const int sequence = client.sequence++;
    // Taken before the send, which may leave the buffer empty.
    const int size = message.Size();
    const bool first = !client.sentFirstServerData;
    SendToClient(client, message);
    const int fragmentId = g_networkSystem && !IsLocal(client.address) && size > kFragmentPayloadBytes
                               ? g_networkSystem->LastFragmentId()
                               : -1;
    UpdateDataRate(client, size);
    // Only the first message is kept for repeats. KeepSent has to follow its send before another
    // client's data goes out, or the pieces would be that client's.
    if (first)
    {
        client.sentFirstServerData = true;
        KeepSent(message, client.savedMessage);
        client.savedType = kMsgServerData;
        client.savedSequence = sequence;
        client.savedFragmentId = fragmentId;
    }
}

const DeltaRecord* ServerHost::GetBaseline(const ServerClient& client, int kind, int index) const
{
    // The client's own last record comes first, and the game's template for the kind stands in
    // when there is none, so a first record can be sent as a difference too.
    if (const DeltaRecord* baseline = client.FindBaseline(kind, index))
        return baseline;
    return g_game ? g_game->GetNetworkBaseline(kind) : nullptr;
}

void ServerHost::WriteClientRecord(MessageBuffer& message, ServerClient& client, int kind,
                                   const std::function<void(MessageBuffer&)>& write)
{
    // The index -1 marks a record that belongs to the client as a whole and not to an entity. What
    // was written becomes the baseline for the next one of its kind.
    message.BeginDeltaWrite(GetBaseline(client, kind, -1));
    write(message);
    // In byte mode (a local link) there is no delta record: the whole record went and none is kept.
    if (DeltaRecord* record = message.EndDeltaWrite())
        client.StoreBaseline(record, kind, -1);
}

void ServerHost::BuildServerData(ServerClient& client, Player* player, MessageBuffer& message)
{
    const bool local = IsLocal(client.address);
    message.stamp = client.sequence;
    message.ackStamp = client.lastAcknowledged;
    BeginMessage(message, kMsgServerData);
    if (local)
        message.bitPacked = false; // the rest in byte mode: every record travels whole
    // The parts follow a fixed order: head with command lines, player list, game state, removals,
    // entities, covenant, own player and sounds. The receiver reads them in sequence, so a change
    // here needs the same change on the reading side.
    WriteServerDataHead(message, client.received.lastReceived, client.sequence, client.QueuedCommands());
    WriteClientRecord(message, client, kPlayerListKind,
                      [&](MessageBuffer& m) { WriteServerPlayers(m, player); });
    WriteClientRecord(message, client, ReplicatedKind::GameState, [&](MessageBuffer& m) {
        if (writeGameState)
            writeGameState(m, player);
        else if (g_game)
            Game::WriteServerData(m, *g_game, player);
    });
    ScratchVector<Entity*> relevant;
    CollectRelevantEntities(relevant.Items(), client, player);
    ScratchVector<int> ids;
    ids.Items().reserve(relevant.size());
    for (const Entity* entity : relevant)
        ids.Items().push_back(entity->entityId);
    // The entities relevant now are compared with what the client was sent before, and the notices
    // go into the message ahead of the entity records.
    client.QueueRemovedEntities(ids.Items());
    client.WriteRemovedEntities(message);
    for (Entity* entity : relevant)
        WriteEntityRecord(message, entity, client, player);
    // Ends the entity list. No count is sent, because WriteEntityRecord leaves out entities
    // without changes and the number is not known beforehand.
    message.WriteInt(-1, kEntityIndexBits);
    if (hasPlayerCovenant && hasPlayerCovenant(player))
        WriteClientRecord(message, client, ReplicatedKind::PlayerCovenant, [&](MessageBuffer& m) {
            if (writePlayerCovenant)
                writePlayerCovenant(m, player);
        });
    WriteClientRecord(message, client, ReplicatedKind::OwnPlayer, [&](MessageBuffer& m) {
        if (writeOwnPlayer)
            writeOwnPlayer(m, player);
    });
    WriteSoundEvents(message, client);
}

void ServerHost::CollectRelevantEntities(std::vector<Entity*>& list, const ServerClient& client,
                                         const Player* player)
{
    list.clear();
    // Without a player there is no position to measure from, so the list stays empty.
    if (!player || !g_game)
        return;
    for (int id = 0; id < Game::kEntitySlots; ++id)
    {
        Entity* entity = g_game->GetEntity(id);
        if (!entity || !IsRelevant(entity, client, player))
            continue;
        // An entity can already be on the list as a relation of an earlier one. Adding it again
        // would write its record twice into the same message.
        if (std::find(list.begin(), list.end(), entity) != list.end())
            continue;
        list.push_back(entity);
        // What an entity needs beside it is added without passing IsRelevant here, so a related
        // entity can be sent although it is out of reach itself.
        entity->AddRelatedEntities(list);
    }
}

bool ServerHost::IsRelevant(const Entity* entity, const ServerClient& client, const Player* player) const
{
    // A negative kind marks an entity that is not replicated at all.
    if (!entity || !player || entity->GetReplicatedKind() < 0 || !entity->IsInWorld())
        return false;
    // A reserved drop and the like: only its owner sees it.
    if (const Entity* ownerEntity = entity->GetOwnerEntity())
        return ownerEntity == player;
    if (!entity->neverSendAcrossNetwork)
    {
        const Vec2 offset = WorldPos2::Difference(entity->position, player->position);
        // The reach is a box around the player, widened by the entity's light so that the glow
        // shows before its source does. With a send distance of 30 and a falloff of 2 it is 40,
        // and an entity at exactly 40 is outside.
        const float reachX = (g_gameData ? g_gameData->EntitySendDistX : 0.0f) + 5.0f * entity->lightFalloff;
        const float reachY = (g_gameData ? g_gameData->EntitySendDistY : 0.0f) + 5.0f * entity->lightFalloff;
        if (std::fabs(offset.x) < reachX && std::fabs(offset.y) < reachY)
        {
            // Within reach the answer is settled here: the entity is sent unless it can be spared
            // and the client is a remote one that asked for low bandwidth.
            const bool expendable = entity->IsDetailObject() ||
                                    (expendableForLowBandwidth && expendableForLowBandwidth(entity));
            return !(client.lowBandwidth && !IsLocal(client.address) && expendable);
        }
    }
    // An entity that is out of reach, or not sent by distance at all, can still be relevant by its
    // own rule.
    return entity->IsRelevantTo(&client, player);
}

void ServerHost::WriteEntityRecord(MessageBuffer& message, Entity* entity, ServerClient& client, Player* player)
{
    const int kind = entity->GetReplicatedKind();
    const int index = entity->entityId;
    if (!message.bitPacked)
    {
        WriteEntityRecordHeader(message, index, kind);
        entity->WriteNet(message, player);
        // Nothing is written against it, but it marks what the client holds, so that the client hears
        // when the entity leaves its view or the game.
        if (!client.FindBaseline(kind, index))
            client.StoreBaseline(nullptr, kind, index);
        return;
    }
    // While the client may still be told the entity went, it has no baseline of it: against the template.
    const DeltaRecord* baseline = client.HasRemovalNotice(index) && g_game ? g_game->GetNetworkBaseline(kind)
                                                                           : GetBaseline(client, kind, index);
    message.BeginDeltaWrite(baseline);
    entity->WriteNet(message, player);
    // Switched off before the header and the fields, which have to go into the message itself and
    // not into the record being collected.
    message.deltaMode = false;
    DeltaRecord* record = message.TakeDelta();
    if (!record)
        return;
    record->MarkChanged();
    // The header waits until the differences are known, so an unchanged entity takes no space in
    // the message.
    if (record->CountChanged() > 0)
    {
        WriteEntityRecordHeader(message, index, kind);
        record->WriteFields();
    }
    // The record stays with the client after this message is finished, so it must not keep its tie
    // to it.
    record->owner = nullptr;
    // Stored even when nothing changed, so the baseline always matches the entity as it was last
    // looked at for this client.
    client.StoreBaseline(record, kind, index);
}

void ServerHost::WriteServerPlayers(MessageBuffer& message, const Player* receiver)
{
    // Kept from tick to tick, with its list's storage.
    thread_local ServerPlayerList list;
    ResetKeepingStorage(list, &ServerPlayerList::slots);
    list.serverName = m_serverName.IsValid(false) ? m_serverName.GetString() : std::string();
    for (const ServerClient& client : clients)
    {
        // Each record gets a slot, even one marked as removed or without a player, so the slots
        // line up with the client list. Such a slot keeps its default values.
        ServerPlayerList::Slot slot;
        const Player* player = client.removed ? nullptr : PlayerOf(client);
        if (!client.removed)
            slot.name = client.name;
        if (player)
        {
            slot.entityId = player->entityId;
            slot.covenant = player->covenantIndex;
            // The receiver's own position is left out of the list.
            if (player != receiver)
            {
                slot.level = player->position.cell;
                slot.x = player->position.x;
                slot.y = player->position.y;
            }
            slot.health = player->health;
            slot.maxHealth = player->maxHealth;
            slot.characterLevel = player->GetStat(CharacterStat::Level);
            slot.skillTree1 = player->GetStat(CharacterStat::SkillTree1);
            slot.skillTree2 = player->GetStat(CharacterStat::SkillTree2);
        }
        list.slots.push_back(std::move(slot));
    }
    list.Write(message);
}

void ServerHost::WriteSoundEvents(MessageBuffer& message, ServerClient& client)
{
    ScratchVector<SoundEvent> events; // every client's every message: no new list each time
    // The range is not sent: it served to choose the hearers in QueueSoundEvent and has done its
    // work.
    for (const ServerSoundEvent& event : client.soundEvents)
        events.Items().push_back({event.handle.Index(), event.entityId, event.position.cell, event.position.x,
                                  event.position.y, event.parameter});
    ::WriteSoundEvents(message, events.Items());
    // A sound goes into one message. Clearing the list also gives back the resource reference each
    // event held.
    client.soundEvents.clear();
}

bool ServerHost::TakeSequences(ServerClient& client, int acknowledgement, int sequence)
{
    // The acknowledgement counts even when the rest is stale.
    client.OnAck(acknowledgement);
    // False means that the message is not a new one, and both callers then drop the rest of it.
    return client.received.Accept(sequence, client.address);
}

void ServerHost::OnClientData(ServerClient& client, NetReader& reader)
{
    ClientData data;
    // The client cannot know which of its records the server took last (any may be lost), so the input
    // travels against no baseline both ways: fields left out are 0.
    std::unique_ptr<DeltaRecord, DeltaRecordRelease> record(ReadClientData(reader, data, nullptr));
    if (!reader.ok() || !TakeSequences(client, data.acknowledgement, data.sequence))
        return;
    // Read before the lines run, because one of them may confirm the warp and clear the flag.
    const bool warpWaiting = client.warpPending;
    if (client.hasPlayer && onClientInput)
    {
        ClientInputRecord& input = data.input;
        // 270 becomes -90 and 370 becomes 10. The change is made in data.input itself, so the
        // second call below gets it as well.
        input.facing = std::remainder(input.facing, 360.0f); // -180..180
        onClientInput(client, input, warpWaiting ? kInputControls : kInputPosition | kInputSpeed | kInputControls);
    }
    if (record)
        client.inputBaseline = std::move(record);
    // "WarpConfirm level x y" among the lines ends the warp when it names the warp's target.
    ExecuteClientCommands(client.received.New(data.commands), client, PlayerOf(client));
    // One of the lines may have removed the client, and nothing more is to be recorded for it
    // then.
    if (client.removed)
        return;
    // The warp was confirmed by this very message, so its position is already the one after the
    // warp. It was held back above and is passed on now.
    if (warpWaiting && !client.warpPending)
    {
        if (client.hasPlayer && onClientInput)
            onClientInput(client, data.input, kInputPosition);
    }
    // Marked after the lines have run. The sequence tells the next message which repeated lines
    // are already done, so New leaves them out.
    client.received.Processed(data.sequence);
}

void ServerHost::OnOutOfGameClientData(ServerClient& client, NetReader& reader)
{
    LogName("SR - OutOfGameClientData", client.address);
    ClientData data;
    ReadClientData(reader, data, nullptr, true);
    if (!reader.ok() || !TakeSequences(client, data.acknowledgement, data.sequence))
        return;
    // Out of the game: no player, so commands that need one are skipped.
    ExecuteClientCommands(client.received.New(data.commands), client, nullptr);
    // Same order as in OnClientData: the lines run first, and the sequence is marked only if the
    // record is still in use.
    if (!client.removed)
        client.received.Processed(data.sequence);
}

void ServerHost::SendNewWorld()
{
    const WorldDescription world = World();
    for (ServerClient& client : clients)
    {
        LogName("SS - NewWorld", client.address);
        MessageBuffer message;
        WriteWorldMessage(message, kMsgNewWorld, world);
        SendToClient(client, message);
        // The baselines describe entities of the world that ended. Without them the next records
        // are written against the new game's templates.
        client.DropBaselines();
    }
}
