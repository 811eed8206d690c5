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
    m_pendingTicks = 0;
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

void ServerHost::QueueSoundEvent(const std::string& sound, int entityId, const WorldPos2& position, float range,
                                 float volume, bool ownClientOnly)
{
    (void)sound;
    (void)entityId;
    (void)position;
    (void)range;
    (void)volume;
    (void)ownClientOnly;
}
