// What the master-server client asks of the layers above the network: the server host's socket and
// state, the client's server list and player, and the menus.
#include "app/MasterServerHooks.h"

#include "client/Client.h"
#include "client/player/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "server/ServerHost.h"
#include "ui/UISystem.h"
#include "world/World.h"

// The lambdas capture nothing and look up the global pointers when they run, so the hooks can be
// installed before those systems exist. Installing again simply replaces the earlier hooks.
void InstallMasterServerHooks(MasterServerClient& client)
{
    MasterServerClient::Hooks& hooks = client.hooks;
    hooks.clearServerList = [] {
        if (g_client)
            g_client->ClearServerList();
    };
    hooks.addServer = [](const NetAddress& first, const NetAddress& second, const std::string& name, int players,
                         int maxPlayers, bool password, int serverId, int level) {
        if (g_client)
            g_client->AddServerToList(first, second, name, players, maxPlayers, password, serverId, level);
    };
    // A live local player's level comes first. Without one, the user var supplies the level, and 0
    // is the last resort.
    hooks.playerLevel = [] {
        if (g_client && g_client->m_localPlayer)
            return g_client->m_localPlayer->GetStat(CharacterStat::Level);
        return g_userVarSystem ? g_userVarSystem->GetInt("ParsedCharacterLevel") : 0;
    };
    // Gives -1 when no game is running and 1 when a game runs but its world has no levels yet.
    // Otherwise it is the monster level of the level at index 0.
    hooks.hostedLevel = [] {
        if (!g_serverHost || !g_serverHost->m_gameRunning)
            return -1;
        if (!g_world || g_world->LevelCount() == 0)
            return 1;
        return g_world->GetLevelMonsterLevel(0);
    };
    // The comparison is strict: with a maximum of 4, three clients leave room and four do not.
    hooks.hostHasRoom = [] { return g_serverHost && g_serverHost->CountClients() < g_serverHost->GetMaxPlayers(); };
    // On false the info is left untouched, so the caller must check the result before reading it.
    hooks.hostInfo = [](HostedServerInfo& info) {
        if (!g_serverHost || !g_serverHost->m_socket.open)
            return false;
        info.name = g_userVarSystem ? g_userVarSystem->GetString("ServerName") : std::string();
        info.clients = g_serverHost->CountClients();
        info.maxPlayers = g_serverHost->GetMaxPlayers();
        info.password = g_serverHost->HasPassword();
        const std::string own = g_networkSystem ? g_networkSystem->GetLocalAddressText() : std::string();
        // An empty local address is replaced by the unspecified one so that there is text to
        // parse. The port is the one the host's socket is bound to.
        info.ownAddress = NetworkSystem::AddressFromText(own.empty() ? "0.0.0.0" : own,
                                                         g_serverHost->m_socket.local.HostPort());
        return true;
    };
    // The pointer leads into the server host itself, so it must not be kept beyond the host's
    // life. A closed socket gives null.
    hooks.hostSocket = []() -> const NetSocket* {
        return g_serverHost && g_serverHost->m_socket.open ? &g_serverHost->m_socket : nullptr;
    };
    hooks.clientSocket = []() -> const NetSocket* {
        return g_client && g_client->m_connection.m_socket.open ? &g_client->m_connection.m_socket : nullptr;
    };
    hooks.sendJoinInvite = [](const NetAddress& address) {
        if (g_serverHost)
            g_serverHost->SendJoinInvite(address);
    };
    hooks.showMenu = [](const std::string& name) {
        // The lookup keeps a name with no menu from reaching PushMenu.
        if (g_uiSystem && g_uiSystem->FindMenu(name))
            g_uiSystem->PushMenu(name);
    };
    hooks.closeMenu = [](const std::string& name) {
        if (g_uiSystem)
            g_uiSystem->PopMenuByName(name);
    };
    hooks.isMenuOpen = [](const std::string& name) { return g_uiSystem && g_uiSystem->IsMenuVisible(name); };
    hooks.showMessage = [](const std::string& text) {
        if (g_client)
            g_client->ShowNetworkMessage(text);
    };
}
