// The client of the master (lobby) server: login by zone, registration of the game this machine hosts,
// the internet server list and search, zone changes and relayed joins, over the encrypted channel.
#pragma once

#include "core/MessageBuffer.h"
#include "core/UserVar.h"
#include "net/MasterServerChannel.h"
#include "net/NetAddress.h"

#include <functional>
#include <string>
#include <vector>

// The master server's public key (base-32 of its X.509 DER encoding): the default of the setting
// "MasterServerPublicKey", for the master server we run.
extern const char* const kDefaultMasterServerPublicKey;
// The default zone's master server when the zone list names none.
extern const char* const kDefaultMasterServerHost;

// Outgoing message types (after int32 3 and a uint4 type).
enum MasterServerRequest
{
    kMsLogin = 0,
    kMsRegister = 2,
    kMsServerList = 4,
    kMsUnregister = 6,
    kMsLogout = 7,
    kMsZoneChange = 8,
    kMsSearch = 10,
    kMsJoinRequest = 11,
};
// Incoming types.
enum MasterServerAnswer
{
    kMsLoginAnswer = 1,
    kMsNotLoggedIn = 3,
    kMsServerListAnswer = 5,
    kMsZoneChanged = 9,
};
enum MasterServerState
{
    kMsLoggedOut = 0,
    kMsWaitingForLogin = 1,
    kMsLoggedIn = 2,
    kMsRefused = 3,
};
constexpr int kMasterServerHead = 3;        // the first int32 of every message to the master server
constexpr int kMasterServerGameId = 44;     // the game's id at the master server
constexpr float kMsResendSeconds = 5.0f;    // a request without an answer goes again
constexpr float kMsGiveUpSeconds = 30.0f;   // and is given up
constexpr float kMsListCooldown = 5.0f;     // one list request per this many seconds
constexpr float kMsSearchCooldown = 10.0f;  // one search per this many seconds
constexpr float kMsHeartbeatSeconds = 120.0f; // a hosted game registers again this often
constexpr int kMsMaxFullRegistrations = 2;  // re-registrations of a full server before it waits for room
// Bounds of what the master server may send: zones in a list, a zone text, servers in one list, a
// server's name.
constexpr int kMaxZones = 64;
constexpr int kMaxZoneNameBytes = 64;
constexpr int kMaxZoneServerNameBytes = 253; // the longest DNS name
constexpr int kMaxListedServers = 512;
constexpr int kMaxServerNameBytes = 64;

// What the hosted game tells the master server.
struct HostedServerInfo
{
    std::string name;
    int clients = 0;
    int maxPlayers = 0;
    bool password = false;
    NetAddress ownAddress;
};

class MasterServerClient
{
public:
    MasterServerClient();
    virtual ~MasterServerClient();

    // Registers the master-server commands, list provider and user vars and loads the zone list.
    void Init();
    // Once per frame, before the server host's time accumulation.
    void Update(float dt);

    void Login(bool resend, bool silent);
    void Logout();
    void StartHosting();
    // Hosting on the internet from now on; logs in first when needed (the registration follows).
    void MarkHosting();
    // Registration from the server host's socket, while hosting and logged in.
    void RegisterServer();
    void UnregisterServer();
    // The server host stopped: nothing is hosted any more.
    void StopHosting();
    void GetServers(bool forced);
    void SearchServer(bool forced);
    void ChangeZone(bool forced);
    void RequestJoin(const NetAddress& server, int masterServerId);
    bool CanGetMoreServers() const;
    bool CanSearchForServer() const;
    // -1 when no game server runs, 1 when the world has no levels, else the first level's monster level.
    int GetHostedLevel() const;
    bool IsLoggedIn() const { return m_state == kMsLoggedIn && m_loginId != -1; }

    // Receipt on the own socket.
    void HandleMessage(const NetAddress& sender, MessageBuffer& message);
    void OnLoginResponse(MessageBuffer& message);
    // Also for message 19 on the game ports (sender: who sent it; only the master server counts).
    void OnNotLoggedIn(int loginId, const NetAddress& sender);
    void OnServerList(MessageBuffer& message);
    void OnZoneChanged(MessageBuffer& message);
    // Message 17 on the server host's port: the master server asks this host to invite a client.
    void OnJoinInvite(MessageBuffer& message, const NetAddress& sender);
    // A full hosted server refused a join: it registers again, at most twice until it has room.
    void OnServerFull();
    void ShowError(int code);

    // Zones.
    void LoadZones();
    // A zone list of a login answer (bool, then version, count, entries); rewrites "zones.cfg". False
    // when the list was refused (nothing changed).
    bool ReadZoneList(MessageBuffer& message);
    std::string GetZoneName() const;
    // "zones.cfg" as it is written for the list.
    std::string ZoneFileText() const;
    // A text the master server may put into "zones.cfg": no quote, backslash or control character.
    static bool IsSafeZoneText(const std::string& text, int maxBytes);

    // The channel.
    void NewSessionKey();
    void AppendSessionKey(MessageBuffer& block) const;
    // False when the master server's key does not load (the login then does not go).
    bool EncryptLoginBlock(const MessageBuffer& block, MessageBuffer& message);
    void EncryptMessage(const MessageBuffer& body, MessageBuffer& message);
    bool DecryptMessage(MessageBuffer& message, MessageBuffer& out);
    const MasterServerChannel& Channel() const { return m_channel; }

    // What the layers above answer and do; unset ones answer nothing and do nothing.
    struct Hooks
    {
        std::function<void()> clearServerList;
        std::function<void(const NetAddress& first, const NetAddress& second, const std::string& name, int players,
                           int maxPlayers, bool password, int serverId, int level)>
            addServer;
        std::function<int()> playerLevel;
        std::function<int()> hostedLevel;
        std::function<bool()> hostHasRoom;
        std::function<bool(HostedServerInfo&)> hostInfo; // false: no server runs
        std::function<const NetSocket*()> hostSocket;
        std::function<const NetSocket*()> clientSocket;
        std::function<void(const NetAddress&)> sendJoinInvite;
        std::function<void(const std::string&)> showMenu;
        std::function<void(const std::string&)> closeMenu;
        std::function<bool(const std::string&)> isMenuOpen;
        std::function<void(const std::string&)> showMessage; // a network message for the user
        std::function<bool(const std::string& text)> saveZoneFile; // unset: "zones.cfg" of the user folder
    };
    Hooks hooks;

    NetSocket m_socket;
    NetAddress m_masterServerAddress;
    bool m_socketSetUp = false;
    bool m_silent = false;
    int m_loginId = -1;
    uint32_t m_requestId = 0;
    int m_state = kMsLoggedOut;
    int m_pendingRequest = -1;
    float m_resendTimer = 0.0f;
    float m_giveUpTimer = 0.0f;
    float m_listCooldown = 0.0f;
    float m_searchCooldown = 0.0f;
    bool m_hosting = false;
    int m_refusalCount = 0;
    float m_heartbeatTimer = 0.0f;
    int m_lastSentLevel = -1;
    int m_requestAfterLogin = -1;
    int m_lastRequest = -1;
    bool m_listEnded = false;
    std::string m_errorText;

    int m_zoneListVersion = 0;
    std::vector<std::string> m_zoneNames;
    std::vector<std::string> m_zoneServerNames;
    UserVarRef m_zone;
    UserVarRef m_publicKey;
    UserVarRef m_searchServerName;
    UserVarRef m_masterServerPort;
    int m_loggedInZone = -1;

private:
    void SetUpSocket();
    // int32 3, uint4 type, int32 login id, then the sealed body.
    void SendSealed(int type, const MessageBuffer& body, const NetSocket* from);
    void BeginRequest(MessageBuffer& message, int type) const;
    void MakeRequest(int request, bool forced);
    // The request sent waits for its answer: resent until it comes, given up on after a while.
    void AwaitAnswer(int request, bool forced);
    int ZoneIndex() const;
    void WriteZoneFile() const;
    MasterServerChannel m_channel;
};

extern MasterServerClient* g_masterServerClient;
