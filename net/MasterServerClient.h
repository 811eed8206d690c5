// The client of the master (lobby) server.
#pragma once

class MasterServerClient
{
public:
    virtual ~MasterServerClient() = default;

    // Registers the master-server commands and user var and loads the zone list.
    void Init();
    void Update(float dt);
    void StartHosting();
    // -1 when not hosting, 1 with no players, else the first player's level.
    int GetHostedLevel() const;
    void RegisterServer();

    bool m_hosting = false;
    int m_lastSentLevel = 0;
};

extern MasterServerClient* g_masterServerClient;
