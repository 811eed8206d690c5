/*
 * Keeps a client's session with a master server: it logs in, registers a hosted game, asks for
 * server lists and passes the answers to the hooks. Login sends the session key under the server's
 * public key, and later requests go through SendSealed under that key and the login id. Update
 * drives everything over time: resends, giving up, the hosting heartbeat, cooldowns and receipt,
 * where HandleMessage picks the handler by message type. One request at a time is pending for
 * resend; a request that needs a login first waits in m_requestAfterLogin. Init must run before
 * the rest, since it binds the variables and fills the zone list.
 */
#include "net/MasterServerClient.h"

#include "core/CommandSystem.h"
#include "core/ContentServices.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "net/NetworkSystem.h"

#include <chrono>
#include <thread>

// The console commands reach the client through this pointer, so they test it for null each time
// they run.
MasterServerClient* g_masterServerClient = nullptr;

const char* const kDefaultMasterServerPublicKey =
    "GBNVAE2GA6XINUGQHWBACBSIFKDETVT7ANASQA4CAACHA43BN3VXR393B8SITJ2YH8V2XAJW7XF28XX8NMT4G46BVR2X4KEGXCWNPDEUAQ"
    "N5R6RHS5AVTTU25ERMBIYUYMVPGHIUT8FTNVQNXI";
const char* const kDefaultMasterServerHost = "127.0.0.1";

namespace
{
constexpr const char* kWaitingMenu = "WaitingForMasterServer";
constexpr const char* kInternetMenu = "MultInternet";
constexpr const char* kMultiplayerMenu = "Multiplayer";
constexpr const char* kZoneFile = "zones.cfg";

std::string VarString(const std::string& name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : std::string();
}

int VarInt(const std::string& name)
{
    return g_userVarSystem ? g_userVarSystem->GetInt(name) : 0;
}

// A string of at most maxBytes: a longer one fails the read (the text is dropped, not cut).
bool ReadBoundedString(MessageBuffer& message, int maxBytes, std::string& text)
{
    text = message.ReadString();
    return int(text.size()) <= maxBytes;
}

// Bits an entry of a server list takes at the least: an address, a flag, an empty name, five values.
constexpr int kMinServerEntryBits = 48 + 1 + 8 + 5 * 17 + 1;
} // namespace

MasterServerClient::MasterServerClient() = default;

// The logout has to go first, because it is sent through the socket that is closed below.
MasterServerClient::~MasterServerClient()
{
    Logout();
    if (m_socketSetUp && g_networkSystem)
    {
        // The logout is on its way before the socket goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (m_socket.open)
            g_networkSystem->CloseSocket(m_socket);
    }
}

void MasterServerClient::Init()
{
    if (g_userVarSystem)
    {
        m_zone = g_userVarSystem->FindOrCreate("zone", "0");
        m_publicKey = g_userVarSystem->FindOrCreate("MasterServerPublicKey", kDefaultMasterServerPublicKey);
        m_searchServerName = g_userVarSystem->FindOrCreate("SearchServerName", "");
        m_masterServerPort = g_userVarSystem->FindOrCreate("PortMasterServer", std::to_string(kMasterServerPort));
    }
    // Comes after the variables are bound, since it checks the chosen zone through m_zone. It also
    // runs without a command system.
    LoadZones();
    if (!g_commandSystem)
        return;
    // The handlers capture nothing and so convert to plain function pointers.
    auto add = [](const char* name, const char* help, void (*handler)()) {
        g_commandSystem->AddCommand([handler](const CommandArguments&) { handler(); }, "", name, "", help);
    };
    add("MasterServerLogin", "Logins into the master server", [] {
        if (!g_masterServerClient)
            return;
        MasterServerClient& ms = *g_masterServerClient;
        if (g_networkSystem)
            g_networkSystem->m_localOnly = false;
        // Already logged in to the chosen zone: the menu opens without any traffic. A different
        // zone falls through to Login, which decides between a zone change and a new login.
        if (ms.IsLoggedIn() && ms.m_loggedInZone == ms.ZoneIndex())
        {
            if (ms.hooks.showMenu)
                ms.hooks.showMenu(kInternetMenu);
            return;
        }
        // After a refusal the stored text is shown again and nothing is sent.
        if (ms.m_state == kMsRefused)
        {
            if (ms.hooks.showMenu)
                ms.hooks.showMenu(kMultiplayerMenu);
            if (ms.hooks.showMessage)
                ms.hooks.showMessage(ms.m_errorText);
            return;
        }
        if (ms.hooks.showMenu)
            ms.hooks.showMenu(kWaitingMenu);
        ms.Login(false, false);
    });
    add("cancelWaitingForMasterServer", "Cancels waiting for the master server to respond", [] {
        if (!g_masterServerClient)
            return;
        MasterServerClient& ms = *g_masterServerClient;
        // Cancelling stops the resends of a login but leaves another kind of pending request
        // alone.
        if (ms.m_pendingRequest == kMsLogin)
            ms.m_pendingRequest = -1;
        if (ms.hooks.closeMenu)
            ms.hooks.closeMenu(kWaitingMenu);
        if (ms.hooks.showMenu)
            ms.hooks.showMenu(kMultiplayerMenu);
        // An answer that still arrives is then ignored, because OnLoginResponse takes a success
        // only while waiting or logged in.
        ms.m_state = kMsLoggedOut;
    });
    add("getInternetServers", "Gets some internet servers from master server", [] {
        if (g_masterServerClient)
            g_masterServerClient->GetServers(false);
    });
    add("searchForServer", "Searches for a named server from master server", [] {
        if (g_masterServerClient)
            g_masterServerClient->SearchServer(false);
    });
    g_commandSystem->AddEntryListProvider("getAvailableZones", [](std::vector<ListProviderEntry>& entries) {
        if (!g_masterServerClient)
            return;
        for (size_t i = 0; i < g_masterServerClient->m_zoneNames.size(); ++i)
        {
            ListProviderEntry entry;
            entry.text = "$$" + g_masterServerClient->m_zoneNames[i] + "$$";
            // The value is the zone's index as text, the form in which the "zone" variable holds
            // the choice.
            entry.value = FormatString("%d", int(i));
            entries.push_back(std::move(entry));
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Zones

void MasterServerClient::LoadZones()
{
    m_zoneNames.clear();
    m_zoneServerNames.clear();
    m_zoneListVersion = VarInt("zoneListVersion");
    // A missing or negative count gives no zones, which the fallback below turns into one default
    // zone.
    const int count = std::min(VarInt("zonesNum"), kMaxZones);
    for (int i = 0; i < count; ++i)
    {
        m_zoneNames.push_back(VarString(FormatString("zone%dName", i)));
        m_zoneServerNames.push_back(VarString(FormatString("zone%dServerName", i)));
    }
    if (m_zoneNames.empty())
    {
        // Version 0 is also what the next login reports as the version of our list.
        m_zoneListVersion = 0;
        m_zoneNames.push_back("Zone_Default");
        m_zoneServerNames.push_back(kDefaultMasterServerHost);
    }
    // A stored choice past the end of the list is reset: with three zones, "5" becomes "0".
    if (ZoneIndex() != m_zone.GetInt() && m_zone.IsValid(false))
        m_zone.SetString("0");
}

// Gives an index that can be used directly on the zone vectors. This relies on the list never
// being empty once LoadZones has run: it adds a default zone, and ReadZoneList refuses a count
// below 1.
int MasterServerClient::ZoneIndex() const
{
    const int zone = m_zone.IsValid(false) ? m_zone.GetInt() : 0;
    return zone >= 0 && zone < int(m_zoneNames.size()) ? zone : 0;
}

bool MasterServerClient::IsSafeZoneText(const std::string& text, int maxBytes)
{
    if (text.empty() || int(text.size()) > maxBytes)
        return false;
    // Control characters, quotes and backslashes are refused; bytes of 128 and up pass, so UTF-8
    // names are allowed.
    for (unsigned char c : text)
        if (c < 32 || c == 127 || c == '"' || c == '\\')
            return false;
    return true;
}

bool MasterServerClient::ReadZoneList(MessageBuffer& message)
{
    // A cleared flag means that no list follows, which counts as success and keeps the current
    // one.
    if (!message.ReadBool())
        return true;
    const int version = message.ReadInt();
    const int count = message.ReadInt();
    // Two strings take at least 16 bits together, so 10 zones need 160 bits left. This stops an
    // absurd count before the loop.
    if (count < 1 || count > kMaxZones || message.RemainingBits() < int64_t(count) * 16)
    {
        PrintWarning(FormatString("Master server: zone list of %d zones refused\n", count));
        return false;
    }
    // Collected in locals first, so a list refused halfway leaves the zones in use untouched.
    std::vector<std::string> names;
    std::vector<std::string> servers;
    for (int i = 0; i < count; ++i)
    {
        std::string name;
        std::string server;
        const bool read = ReadBoundedString(message, kMaxZoneNameBytes, name) &&
                          ReadBoundedString(message, kMaxZoneServerNameBytes, server);
        // The texts go into "zones.cfg" between quotes: one that could end the text is refused.
        if (!read || !IsSafeZoneText(name, kMaxZoneNameBytes) || !IsSafeZoneText(server, kMaxZoneServerNameBytes))
        {
            PrintWarning(FormatString("Master server: zone list refused: zone %d has a name that is not allowed\n", i));
            return false;
        }
        names.push_back(std::move(name));
        servers.push_back(std::move(server));
    }
    m_zoneListVersion = version;
    m_zoneNames = std::move(names);
    m_zoneServerNames = std::move(servers);
    WriteZoneFile();
    return true;
}

// Uses the variable names that LoadZones reads, so the saved list comes back on a later start. Two
// zones give zone0Name, zone0ServerName, zone1Name and zone1ServerName. The texts are not escaped
// here, which is why ReadZoneList refuses quotes.
std::string MasterServerClient::ZoneFileText() const
{
    std::string text = FormatString("zoneListVersion %d\n", m_zoneListVersion);
    text += FormatString("zonesNum %d\n", int(m_zoneNames.size()));
    for (size_t i = 0; i < m_zoneNames.size(); ++i)
    {
        text += FormatString("zone%dName \"%s\"\n", int(i), m_zoneNames[i].c_str());
        text += FormatString("zone%dServerName \"%s\"\n", int(i), m_zoneServerNames[i].c_str());
    }
    return text;
}

void MasterServerClient::WriteZoneFile() const
{
    const std::string text = ZoneFileText();
    // Without the file the list still holds for this run.
    const bool saved = hooks.saveZoneFile ? hooks.saveZoneFile(text)
                                          : g_contentServices && g_contentServices->SafeSave(kZoneFile, text.data(), text.size());
    if (!saved)
        PrintWarning(FormatString("%s could not be written\n", kZoneFile));
}

std::string MasterServerClient::GetZoneName() const
{
    // Before a first login, or when the list has shrunk below the index, there is no zone to name.
    if (m_loggedInZone < 0 || m_loggedInZone >= int(m_zoneNames.size()))
        return "Zone_None";
    return m_zoneNames[size_t(m_loggedInZone)];
}

// ---------------------------------------------------------------------------------------------
// The channel

void MasterServerClient::NewSessionKey()
{
    m_channel.NewKey(false);
}

void MasterServerClient::AppendSessionKey(MessageBuffer& block) const
{
    m_channel.AppendKey(block);
}

// The session key cannot go through the channel, as the other end does not have it yet, so it
// travels under the public key: a byte count, then the cipher bytes. On failure nothing is added
// to the message.
bool MasterServerClient::EncryptLoginBlock(const MessageBuffer& block, MessageBuffer& message)
{
    const std::vector<unsigned char> plain(block.Data(), block.Data() + block.Size());
    std::vector<unsigned char> cipher;
    const std::string key = m_publicKey.IsValid(false) ? m_publicKey.GetString() : kDefaultMasterServerPublicKey;
    if (!EncryptForKey(key, plain, cipher))
    {
        PrintError("The master server's public key (MasterServerPublicKey) does not load\n");
        return false;
    }
    message.WriteUInt(uint32_t(cipher.size()));
    for (unsigned char byte : cipher)
        message.WriteUInt(byte, 8);
    return true;
}

void MasterServerClient::EncryptMessage(const MessageBuffer& body, MessageBuffer& message)
{
    m_channel.Seal(body, message);
}

bool MasterServerClient::DecryptMessage(MessageBuffer& message, MessageBuffer& out)
{
    return m_channel.Open(message, out);
}

// ---------------------------------------------------------------------------------------------
// Requests

void MasterServerClient::BeginRequest(MessageBuffer& message, int type) const
{
    message.Reset();
    message.bitPacked = true;
    message.WriteInt(kMasterServerHead);
    // Four bits hold types 0 to 15; a larger type would not survive.
    message.WriteUInt(uint32_t(type), 4);
}

// The login id goes in the clear ahead of the sealed body. The socket decides which source address
// the master server sees, so hosting and joining pass their own; a null one sends nothing.
void MasterServerClient::SendSealed(int type, const MessageBuffer& body, const NetSocket* from)
{
    if (!g_networkSystem || !from)
        return;
    MessageBuffer message;
    BeginRequest(message, type);
    message.WriteInt(m_loginId);
    EncryptMessage(body, message);
    g_networkSystem->Send(0, m_masterServerAddress, *from, message);
}

// Runs once: later logins reuse the socket. The first session key is made here, so Login must call
// this before it appends the key.
void MasterServerClient::SetUpSocket()
{
    if (m_socketSetUp || !g_networkSystem)
        return;
    g_networkSystem->m_localOnly = false;
    g_networkSystem->Start();
    const NetAddress local = NetworkSystem::AddressFromText("0.0.0.0", g_networkSystem->MasterClientPort());
    g_networkSystem->OpenSocket(m_socket, local); // a failure is fatal there
    NewSessionKey();
    m_socketSetUp = true;
}

// With resend set, the pending login is sent again while its give-up time runs on. Without it, a
// login that is under way or was refused is left as it is.
void MasterServerClient::Login(bool resend, bool silent)
{
    if (m_zone.IsValid(false) && m_zone.GetInt() != ZoneIndex())
        m_zone.SetString("0");
    const int zone = ZoneIndex();
    if (IsLoggedIn())
    {
        const int logged = m_loggedInZone >= 0 && m_loggedInZone < int(m_zoneServerNames.size()) ? m_loggedInZone : 0;
        // Zones can share a server. Then the login is kept and a zone change is enough; for
        // another host the old login ends first, and the code below starts a new one.
        if (CompareNoCase(m_zoneServerNames[size_t(zone)], m_zoneServerNames[size_t(logged)]) != 0)
            Logout();
        else if (zone != m_loggedInZone)
        {
            ChangeZone(false);
            return;
        }
    }
    if (m_state != kMsLoggedOut && !resend)
        return;
    SetUpSocket();
    if (!g_networkSystem || !m_socket.open)
        return;

    MessageBuffer block;
    block.bitPacked = true;
    // A resend carries the same key, so an answer to an earlier copy can still be opened.
    AppendSessionKey(block);
    MessageBuffer message;
    BeginRequest(message, kMsLogin);
    // Each copy sent gets a new id, and OnLoginResponse compares it so that a refusal of an
    // earlier copy does not end this attempt.
    m_requestId = g_random ? g_random->Next(0) : m_requestId + 1;
    message.WriteUInt(m_requestId);
    message.WriteInt(1);
    message.WriteInt(kMasterServerGameId);
    message.WriteInt(m_zoneListVersion);
    message.WriteInt(zone);
    // Set on sending, not on the answer; GetZoneName therefore names the new zone while the login
    // is still waiting.
    m_loggedInZone = zone;
    message.WriteInt(0);
    message.WriteInt(1);
    message.WriteInt(0); // the platform code: ours is the first kind
    if (!EncryptLoginBlock(block, message))
        return;

    // Only 1 to 65535 is taken from the variable; 0 or 70000 gives the default port.
    const int port = m_masterServerPort.IsValid(false) && m_masterServerPort.GetInt() > 0 &&
                             m_masterServerPort.GetInt() < 65536
                         ? m_masterServerPort.GetInt()
                         : kMasterServerPort;
    std::string host = g_networkSystem->ResolveHostName(m_zoneServerNames[size_t(zone)]);
    // When the name does not resolve, the text itself is tried as an address.
    if (host.empty())
        host = m_zoneServerNames[size_t(zone)];
    m_masterServerAddress = NetworkSystem::AddressFromText(host, port);
    g_networkSystem->LogMessageName("MS - Login", m_masterServerAddress);
    g_networkSystem->Send(0, m_masterServerAddress, m_socket, message);

    // Reached only after the login was sent: a key that does not load returns earlier and leaves
    // nothing pending.
    m_resendTimer = kMsResendSeconds;
    m_pendingRequest = kMsLogin;
    if (!resend)
        m_giveUpTimer = kMsGiveUpSeconds;
    m_state = kMsWaitingForLogin;
    m_silent = silent;
}

void MasterServerClient::Logout()
{
    if (!IsLoggedIn())
        return;
    MessageBuffer body;
    body.bitPacked = true;
    body.WriteInt(m_loginId);
    // Sent before the id is cleared, because SendSealed puts m_loginId in the message head.
    SendSealed(kMsLogout, body, &m_socket);
    m_state = kMsLoggedOut;
    m_pendingRequest = -1;
    m_loginId = -1;
}

// Notes that a game is hosted, and when logged out leaves the registration for OnLoginResponse to
// make. The login it starts is silent, so no menus open over the host's game. When already logged
// in it sends nothing; StartHosting registers right after it.
void MasterServerClient::MarkHosting()
{
    m_hosting = true;
    m_refusalCount = 0;
    m_lastSentLevel = 0;
    if (IsLoggedIn())
        return;
    // The registration follows the login.
    m_requestAfterLogin = kMsRegister;
    if (m_state != kMsWaitingForLogin)
        Login(false, true);
}

void MasterServerClient::StartHosting()
{
    MarkHosting();
    RegisterServer();
}

void MasterServerClient::RegisterServer()
{
    if (!m_hosting || !IsLoggedIn())
        return;
    HostedServerInfo info;
    const NetSocket* socket = hooks.hostSocket ? hooks.hostSocket() : nullptr;
    // Without a host socket or host details nothing is sent, and the heartbeat tries again later.
    if (!socket || !hooks.hostInfo || !hooks.hostInfo(info))
        return;
    m_lastSentLevel = GetHostedLevel();
    MessageBuffer body;
    body.bitPacked = true;
    body.WriteInt(m_lastSentLevel);
    body.WriteString(info.name);
    // A host is listed with at least one player, even when it reports none.
    body.WriteInt(std::max(1, info.clients));
    body.WriteInt(info.maxPlayers);
    body.WriteBool(info.password);
    NetworkSystem::WriteAddress(body, info.ownAddress);
    if (g_networkSystem)
        g_networkSystem->LogMessageName("MS - RegisterServer", m_masterServerAddress);
    SendSealed(kMsRegister, body, socket);
    // Counts the next heartbeat from this registration, whatever triggered it. No answer is
    // awaited; the heartbeat does the repeating.
    m_heartbeatTimer = kMsHeartbeatSeconds;
    m_lastRequest = kMsRegister;
}

void MasterServerClient::UnregisterServer()
{
    if (!m_hosting || !IsLoggedIn())
        return;
    const NetSocket* socket = hooks.hostSocket ? hooks.hostSocket() : nullptr;
    MessageBuffer body;
    body.bitPacked = true;
    body.WriteInt(m_loginId);
    SendSealed(kMsUnregister, body, socket);
}

void MasterServerClient::StopHosting()
{
    // Must come before m_hosting is cleared, or UnregisterServer would return without telling the
    // master server.
    UnregisterServer();
    m_hosting = false;
    m_lastSentLevel = -1;
    // Otherwise a later login, or a renewed one after OnNotLoggedIn, would register a game that is
    // no longer hosted.
    if (m_requestAfterLogin == kMsRegister)
        m_requestAfterLogin = -1;
    if (m_lastRequest == kMsRegister)
        m_lastRequest = -1;
}

void MasterServerClient::OnServerFull()
{
    if (!m_hosting)
        return;
    ++m_refusalCount;
    // Each of the first kMsMaxFullRegistrations refusals registers at once, so the list learns
    // that the server is full. Further ones wait for the heartbeat, until Update sees room and
    // clears the count.
    if (m_refusalCount <= kMsMaxFullRegistrations)
        RegisterServer();
}

bool MasterServerClient::CanGetMoreServers() const
{
    // A list and a search block each other, since both fill the same server list, but each has its
    // own cooldown.
    return m_pendingRequest != kMsServerList && m_pendingRequest != kMsSearch && m_listCooldown <= 0.0f;
}

bool MasterServerClient::CanSearchForServer() const
{
    return m_pendingRequest != kMsServerList && m_pendingRequest != kMsSearch && m_searchCooldown <= 0.0f;
}

void MasterServerClient::GetServers(bool forced)
{
    // Forced skips the cooldown and the pending test, which a resend would otherwise fail because
    // its own request is still pending. The login is needed either way.
    if ((!CanGetMoreServers() && !forced) || !IsLoggedIn())
        return;
    MessageBuffer body;
    body.bitPacked = true;
    body.WriteInt(hooks.playerLevel ? hooks.playerLevel() : VarInt("ParsedCharacterLevel"));
    if (g_networkSystem)
        g_networkSystem->LogMessageName("MS - GetServers", m_masterServerAddress);
    SendSealed(kMsServerList, body, &m_socket);
    // A resend empties the list too, so the answer starts from a clean list.
    if (hooks.clearServerList)
        hooks.clearServerList();
    m_listCooldown = kMsListCooldown;
    m_listEnded = false;
    AwaitAnswer(kMsServerList, forced);
}

void MasterServerClient::SearchServer(bool forced)
{
    if ((!CanSearchForServer() && !forced) || !IsLoggedIn())
        return;
    const std::string name = m_searchServerName.IsValid(false) ? m_searchServerName.GetString() : std::string();
    // An empty name sends nothing and starts no cooldown.
    if (name.empty())
        return;
    MessageBuffer body;
    body.bitPacked = true;
    body.WriteString(name.substr(0, size_t(kMaxServerNameBytes)));
    SendSealed(kMsSearch, body, &m_socket);
    if (hooks.clearServerList)
        hooks.clearServerList();
    m_searchCooldown = kMsSearchCooldown;
    m_listEnded = false;
    AwaitAnswer(kMsSearch, forced);
}

void MasterServerClient::ChangeZone(bool forced)
{
    if (!IsLoggedIn())
        return;
    // Taken over at once rather than on the answer. A resend reads the choice again, so it carries
    // the latest zone.
    m_loggedInZone = ZoneIndex();
    MessageBuffer body;
    body.bitPacked = true;
    body.WriteInt(m_loggedInZone);
    SendSealed(kMsZoneChange, body, &m_socket);
    AwaitAnswer(kMsZoneChange, forced);
}

void MasterServerClient::AwaitAnswer(int request, bool forced)
{
    // A forced send repeats an earlier request: the give-up time runs on from the first one.
    m_resendTimer = kMsResendSeconds;
    // Replaces whatever was pending, which is then no longer resent.
    m_pendingRequest = request;
    if (!forced)
        m_giveUpTimer = kMsGiveUpSeconds;
    // Stays set after the answer, so that OnNotLoggedIn can repeat the request under a new login.
    m_lastRequest = request;
}

void MasterServerClient::RequestJoin(const NetAddress& server, int masterServerId)
{
    // An id of -1 means the master server has no entry to match the join with. The request is sent
    // once and never resent from here.
    if (!IsLoggedIn() || masterServerId == -1)
        return;
    const NetSocket* socket = hooks.clientSocket ? hooks.clientSocket() : nullptr;
    MessageBuffer body;
    body.bitPacked = true;
    NetworkSystem::WriteAddress(body, server);
    body.WriteInt(masterServerId);
    if (g_networkSystem)
        g_networkSystem->LogMessageName("MS - RequestJoin", m_masterServerAddress);
    SendSealed(kMsJoinRequest, body, socket);
}

// Repeats a request by its type, for resends and after a login. Types without a case, -1 among
// them, do nothing.
void MasterServerClient::MakeRequest(int request, bool forced)
{
    switch (request)
    {
    case kMsRegister: RegisterServer(); break;
    case kMsServerList: GetServers(forced); break;
    case kMsZoneChange: ChangeZone(forced); break;
    case kMsSearch: SearchServer(forced); break;
    default: break;
    }
}

int MasterServerClient::GetHostedLevel() const
{
    return hooks.hostedLevel ? hooks.hostedLevel() : (m_hosting ? 1 : -1);
}

// ---------------------------------------------------------------------------------------------
// Receipt

void MasterServerClient::HandleMessage(const NetAddress& sender, MessageBuffer& message)
{
    // Only the master server talks on this socket; anyone else's datagrams are dropped.
    if (!sender.SameEndpoint(m_masterServerAddress))
        return;
    // Reading starts over from the first bit in bit-packed form, whatever state the receiver left
    // the buffer in.
    message.position = 0;
    message.bitPosition = 0;
    message.bitPacked = true;
    if (message.RemainingBits() < 4)
        return;
    // Answers begin with the four-bit type alone; the head that BeginRequest writes is not
    // expected here.
    switch (message.ReadUInt(4))
    {
    case kMsLoginAnswer: OnLoginResponse(message); break;
    case kMsNotLoggedIn: OnNotLoggedIn(message.ReadInt(), sender); break;
    case kMsServerListAnswer: OnServerList(message); break;
    case kMsZoneChanged: OnZoneChanged(message); break;
    default: break;
    }
}

void MasterServerClient::OnLoginResponse(MessageBuffer& message)
{
    // The result is in the clear: 0 is followed by a sealed body, any other code by the request id
    // of the refused login.
    const int result = message.ReadInt();
    if (result != 0)
    {
        // An answer to an older login (or none pending) says nothing about this one.
        const uint32_t requestId = message.ReadUInt();
        if (m_state == kMsWaitingForLogin && requestId == m_requestId)
            ShowError(result);
        return;
    }
    MessageBuffer body;
    if (!DecryptMessage(message, body))
        return; // the login keeps being resent
    const int loginId = body.ReadInt();
    // The wait may have been cancelled meanwhile. A further answer while logged in is accepted and
    // its login id replaces ours.
    if (m_state != kMsWaitingForLogin && m_state != kMsLoggedIn)
        return;
    m_loginId = loginId;
    // The result is ignored on purpose of the flow: a refused zone list keeps the old zones, and
    // the login stands.
    ReadZoneList(body);
    // Tested before the pending request is cleared below, since that is what tells a login someone
    // waits for from a late answer.
    if (m_pendingRequest == kMsLogin && !m_silent)
    {
        if (hooks.closeMenu)
            hooks.closeMenu(kWaitingMenu);
        if (hooks.showMenu)
            hooks.showMenu(kInternetMenu);
    }
    if (m_pendingRequest == kMsLogin)
        m_pendingRequest = -1;
    m_state = kMsLoggedIn;
    if (g_networkSystem)
        g_networkSystem->LogMessageName(FormatString("MS - LoggedIn %d", m_loginId), m_masterServerAddress);
    if (m_requestAfterLogin != -1)
    {
        const int request = m_requestAfterLogin;
        // Cleared first, so the request is made once. It is forced, because a cooldown still
        // running from before must not swallow it.
        m_requestAfterLogin = -1;
        MakeRequest(request, true);
    }
}

void MasterServerClient::OnNotLoggedIn(int loginId, const NetAddress& sender)
{
    if (!m_socketSetUp || !sender.SameHost(m_masterServerAddress))
        return;
    // Ignores a notice about an older login, and one that arrives while a new login is already on
    // its way.
    if (loginId != m_loginId || m_loginId == -1 || m_state == kMsWaitingForLogin)
        return;
    m_state = kMsLoggedOut;
    m_loginId = -1;
    // The new key has to exist before Login, which sends the current one. The last request is
    // remembered so that it follows the silent login.
    NewSessionKey();
    m_requestAfterLogin = m_lastRequest;
    Login(false, true);
}

void MasterServerClient::OnServerList(MessageBuffer& message)
{
    MessageBuffer body;
    if (!DecryptMessage(message, body))
        return;
    // Answers to a list and to a search arrive in the same form, so either stops waiting, even if
    // the entries below are refused.
    if (m_pendingRequest == kMsServerList || m_pendingRequest == kMsSearch)
        m_pendingRequest = -1;
    const int count = body.ReadInt();
    if (count == 0)
        m_listEnded = true;
    // An entry takes at least 48 + 1 + 8 + 85 + 1 = 143 bits, so a count of 10 needs 1430 bits
    // left.
    if (count < 0 || count > kMaxListedServers || body.RemainingBits() < int64_t(count) * kMinServerEntryBits)
        return;
    for (int i = 0; i < count && body.RemainingBits() >= kMinServerEntryBits; ++i)
    {
        const NetAddress seen = NetworkSystem::ReadAddress(body);
        const bool hasOwn = body.ReadBool();
        // Without an address of its own, the server is passed on with the seen address in both
        // places.
        const NetAddress own = hasOwn ? NetworkSystem::ReadAddress(body) : seen;
        std::string name;
        const bool nameOk = ReadBoundedString(body, kMaxServerNameBytes, name);
        const int players = body.ReadInt();
        const int maxPlayers = body.ReadInt();
        const bool password = body.ReadBool();
        const int id = body.ReadInt();
        const int level = body.ReadInt();
        // A name that is too long ends the reading here; entries before it have already been
        // handed to the hook.
        if (!nameOk)
            return;
        if (hooks.addServer)
            hooks.addServer(own, seen, name, players, maxPlayers, password, id, level);
    }
}

void MasterServerClient::OnZoneChanged(MessageBuffer& message)
{
    MessageBuffer body;
    if (!DecryptMessage(message, body))
        return;
    // The id inside the sealed body must be ours, so an answer for an earlier login changes
    // nothing.
    if (body.ReadInt() != m_loginId)
        return;
    if (m_pendingRequest == kMsZoneChange)
        m_pendingRequest = -1;
    // The menus move on only if the player is still at the waiting menu.
    if (hooks.isMenuOpen && hooks.isMenuOpen(kWaitingMenu))
    {
        if (hooks.closeMenu)
            hooks.closeMenu(kWaitingMenu);
        if (hooks.showMenu)
            hooks.showMenu(kInternetMenu);
    }
}

void MasterServerClient::OnJoinInvite(MessageBuffer& message, const NetAddress& sender)
{
    // Compares the host without the port and makes its own sender test, because HandleMessage does
    // not route invites here.
    if (!m_hosting || !sender.SameHost(m_masterServerAddress))
        return;
    MessageBuffer body;
    if (!DecryptMessage(message, body))
        return;
    const NetAddress client = NetworkSystem::ReadAddress(body);
    // Drops an invite whose body ended before the address did, or whose address is zero.
    if (body.RemainingBits() < 0 || client.address == 0)
        return;
    if (hooks.sendJoinInvite)
        hooks.sendJoinInvite(client);
}

void MasterServerClient::ShowError(int code)
{
    // Codes 3 and 4 change this back to logged out, so a new login may be tried. The others stay
    // refused, and the login command then repeats m_errorText.
    m_state = kMsRefused;
    switch (code)
    {
    case 1: m_errorText = "$$NetworkMessageUnsupportedProtocol$$"; break;
    case 2: m_errorText = "$$NetworkMessageUnknownGame$$"; break;
    case 3:
        m_errorText = "$$NetworkMessageAlreadyLoggedIn$$";
        m_state = kMsLoggedOut;
        break;
    case 4:
        m_errorText = "$$NetworkMessageMasterServerTimeOut$$";
        m_state = kMsLoggedOut;
        break;
    default: m_errorText = LIFESTONE_TEXT_KEY("NetworkMessageUnknownError", "%d", code); break;
    }
    // A silent login fails without menus or a message; the text is still kept.
    if (m_pendingRequest == kMsLogin && !m_silent)
    {
        if (hooks.closeMenu)
            hooks.closeMenu(kWaitingMenu);
        if (hooks.showMenu)
            hooks.showMenu(kMultiplayerMenu);
        if (hooks.showMessage)
            hooks.showMessage(m_errorText);
    }
    m_pendingRequest = -1;
}

void MasterServerClient::Update(float dt)
{
    if (m_pendingRequest != -1)
    {
        m_resendTimer -= dt;
        if (m_resendTimer < 0.0f)
        {
            // Passes m_silent on, so a silent login stays silent through its resends. Both paths
            // restart the resend timer when they send.
            if (m_pendingRequest == kMsLogin)
                Login(true, m_silent);
            else
                MakeRequest(m_pendingRequest, true);
        }
        m_giveUpTimer -= dt;
        if (m_giveUpTimer < 0.0f)
        {
            // Only a login that runs out of time is reported, as code 4; other requests are
            // dropped quietly.
            if (m_pendingRequest == kMsLogin)
                ShowError(4);
            m_pendingRequest = -1;
        }
    }
    if (m_hosting)
    {
        m_heartbeatTimer -= dt;
        if (m_heartbeatTimer < 0.0f)
        {
            // Set here as well as in RegisterServer, which returns before its own reset when
            // logged out or when the hooks give no host.
            m_heartbeatTimer = kMsHeartbeatSeconds;
            RegisterServer();
        }
        if (m_refusalCount > 0 && hooks.hostHasRoom && hooks.hostHasRoom())
            m_refusalCount = 0;
    }
    if (m_listCooldown > 0.0f)
        m_listCooldown -= dt;
    if (m_searchCooldown > 0.0f)
        m_searchCooldown -= dt;
    if (m_socketSetUp && m_socket.open && g_networkSystem)
    {
        g_networkSystem->SendDueDelayed(m_socket);
        // The handlers, and the hooks they call, run inside this call on the thread that runs
        // Update.
        g_networkSystem->ReceiveAll(m_socket, [this](const NetAddress& sender, MessageBuffer& message) {
            HandleMessage(sender, message);
        });
    }
}
