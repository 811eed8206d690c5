#include "server/ServerHost.h"

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "server/Game.h"
#include "server/game/Entity.h"

#include <algorithm>
#include <string>
#include <vector>

ServerHost* g_serverHost = nullptr;
LocalClientLineSource g_localClientLines = nullptr;

void ServerHost::Init() {}

void ServerHost::OpenSocket(bool networked)
{
    if (m_socketOpen && m_networked != networked)
        Stop();
    m_socketOpen = true;
    m_networked = networked;
}

void ServerHost::StartGame(const ServerGameSettings& settings)
{
    if (!m_socketOpen || m_networked != settings.networked)
        OpenSocket(settings.networked);
    if (g_game)
        g_game->m_isBackgroundGame = settings.backgroundGame;
    m_gameRunning = true;
}

void ServerHost::Reset()
{
    m_gameRunning = false;
    m_accumulatedMilliseconds = 0;
    m_pendingTicks = 0;
}

void ServerHost::Stop()
{
    Reset();
    m_socketOpen = false;
    m_networked = false;
}

void ServerHost::AccumulateTime(uint32_t frameMilliseconds, bool paused)
{
    m_lastFrameMilliseconds = frameMilliseconds;
    if (!m_gameRunning || paused)
        return;
    m_accumulatedMilliseconds += std::min(frameMilliseconds, kServerMaxAccumulatedMilliseconds);
    m_pendingTicks = int(m_accumulatedMilliseconds / kServerTickMilliseconds);
    m_accumulatedMilliseconds %= kServerTickMilliseconds;
}

void ServerHost::Update(float dt)
{
    (void)dt;
    // Fixed steps whatever the frame took: each pending tick is one step of the world.
    const int ticks = m_pendingTicks;
    m_pendingTicks = 0;
    if (g_game && m_gameRunning)
        for (int i = 0; i < ticks; ++i)
            g_game->Update(float(kServerTickMilliseconds) / 1000.0f);
    // In-process loopback: the local client's command lines run on the server side.
    if (!g_localClientLines || !g_commandSystem)
        return;
    std::vector<std::string> lines = g_localClientLines();
    for (const std::string& line : lines)
    {
        if (!g_commandSystem->Execute(line, CommandSource::ClientLine))
            LogPrint(FormatString("Unknown server command - %s\n", line.c_str()));
    }
}

void ServerHost::ExecuteClientCommands(int clientIndex, MessageBuffer& message)
{
    (void)clientIndex;
    (void)message;
}

void ServerClient::QueueCommand(const std::string& line)
{
    commandQueue.push_back(line);
    ++nextCommandSequence;
}

ServerClient* ServerHost::FindClient(const Entity* player)
{
    if (!player || player->entityId < 0)
        return nullptr;
    for (ServerClient& client : clients)
        if (client.playerId == player->entityId)
            return &client;
    return nullptr;
}

void ServerHost::QueueEntityRemoval(int id)
{
    for (ServerClient& client : clients)
        client.removedEntities.push_back(id);
}

void ServerHost::BroadcastCommand(const std::string& line)
{
    for (ServerClient& client : clients)
        client.QueueCommand(line);
}

void ServerHost::QueueSoundEvent(const std::string& sound, int entityId, const WorldPos2& position, float range,
                                 float volume, bool ownClientOnly)
{
    for (ServerClient& client : clients)
    {
        bool hears = client.playerId >= 0 && client.playerId == entityId;
        if (!hears && !ownClientOnly)
        {
            const Entity* player = g_game ? g_game->GetEntity(client.playerId) : nullptr;
            hears = player && WorldPos2::Distance(player->position, position) < range;
        }
        if (hears)
            client.soundEvents.push_back({sound, entityId, position, range, volume});
    }
}
