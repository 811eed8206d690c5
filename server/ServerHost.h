// The game server host: the server socket, the connected clients and the fixed 50 ms ticks.
#pragma once

#include "core/WorldPos.h"

#include <cstdint>
#include <string>
#include <vector>

class Entity;
class MessageBuffer;

struct ServerSoundEvent
{
    std::string sound;
    int entityId = -1;
    WorldPos2 position;
    float range = 0.0f;
    float volume = 0.0f;
};

// One connection of the server: its player and the reliable lines waiting to go out to it.
class ServerClient
{
public:
    // Appends the line with the next sequence number.
    void QueueCommand(const std::string& line);

    int playerId = -1; // entity id of the connection's player
    std::string name;
    std::vector<std::string> commandQueue;
    uint32_t nextCommandSequence = 0;
    std::vector<int> removedEntities; // ids to tell the client are gone
    std::vector<ServerSoundEvent> soundEvents; // sent with the next state record
};

constexpr uint32_t kServerTickMilliseconds = 50;
constexpr uint32_t kServerMaxAccumulatedMilliseconds = 250; // at most this much simulation per frame

// The in-process loopback: hands over (and clears) the lines the local client queued for the server.
// The engine client installs it when it is made (client/Client.cpp); none: there are no local lines.
using LocalClientLineSource = std::vector<std::string> (*)();
extern LocalClientLineSource g_localClientLines;

struct ServerGameSettings
{
    bool networked = false;
    bool loadSavedWorld = false;
    int covenantStartingLevel = 0;
    int covenantDifficulty = 0;
    int worldDifficulty = 0;
    int covenantCount = 0;
    std::string worldName;
    std::string ownerName;
    int monsterStartingLevel = 0;
    bool backgroundGame = false;
};

class ServerHost
{
public:
    virtual ~ServerHost() = default;

    // Registers the server host's commands and user vars.
    void Init();
    void OpenSocket(bool networked);
    void StartGame(const ServerGameSettings& settings);
    void Reset();
    void Stop();
    // Adds the frame's milliseconds to the tick accumulator unless paused; receives the packets.
    void AccumulateTime(uint32_t frameMilliseconds, bool paused);
    // Runs the pending fixed ticks and the server's network step.
    void Update(float dt);
    void ExecuteClientCommands(int clientIndex, MessageBuffer& message);

    // The connection of a player entity; none when it has none.
    ServerClient* FindClient(const Entity* player);
    // Queues the id as removed for every connection.
    void QueueEntityRemoval(int id);
    // Queues the line on every connection, also those not yet playing.
    void BroadcastCommand(const std::string& line);
    // A positional sound for every client whose player is the entity or stands nearer than the range
    // (only the entity's own client when asked); sounds travel with the state records.
    void QueueSoundEvent(const std::string& sound, int entityId, const WorldPos2& position, float range,
                         float volume, bool ownClientOnly);

    std::vector<ServerClient> clients;
    int localPlayerId = -1; // the host's own player

    bool m_gameRunning = false;
    bool m_socketOpen = false;
    bool m_networked = false;
    uint32_t m_accumulatedMilliseconds = 0;
    uint32_t m_lastFrameMilliseconds = 0; // as received by AccumulateTime, before the cap
    int m_pendingTicks = 0;
};

extern ServerHost* g_serverHost;
