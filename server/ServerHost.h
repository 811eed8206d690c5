// The game server host: the server socket, the connected clients and the fixed 50 ms ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MessageBuffer;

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

    bool m_gameRunning = false;
    bool m_socketOpen = false;
    bool m_networked = false;
    uint32_t m_accumulatedMilliseconds = 0;
    uint32_t m_lastFrameMilliseconds = 0; // as received by AccumulateTime, before the cap
    int m_pendingTicks = 0;
};

extern ServerHost* g_serverHost;
