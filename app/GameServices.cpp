/*
 * Passes each request from the command layer on to one of the engine's global systems and keeps no
 * state of its own. The global pointers are read afresh at call time, so a system may be created
 * or destroyed between two calls. With a null pointer an action does nothing and a query returns a
 * fixed fallback such as false, 0 or an empty string. A skipped action reports nothing back, so
 * code that depends on a system asks HasClient, HasServerHost or HasGame first.
 * ClientClearResumeVars, ListAllWorldDefinitions and VerifyClass go to static or free functions
 * and need no such pointer.
 */
#include "app/GameServices.h"

#include "client/GameClient.h"
#include "client/GlobalStats.h"
#include "client/UserProfile.h"
#include "core/CommandSystem.h"
#include "core/PlatformSystem.h"
#include "core/Random.h"
#include "core/UserVarSystem.h"
#include "client/Client.h"
#include "net/MasterServerClient.h"
#include "server/ServerHost.h"
#include "render/GraphicsSystem.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"
#include "world/World.h"

// The function-local static is built on the first call, so static initialisers in other source
// files can use it whatever order they run in.
GameServices& DefaultGameServices()
{
    static GameServices services;
    return services;
}

// This pointer is set by a function call during start-up and may still be null for another file's
// static initialisers. DefaultGameServices() works even then.
GameServices* g_gameServices = &DefaultGameServices();

std::string GameServices::GetVarString(const std::string& name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : std::string();
}

int GameServices::GetVarInt(const std::string& name)
{
    return g_userVarSystem ? g_userVarSystem->GetInt(name) : 0;
}

bool GameServices::GetVarBool(const std::string& name)
{
    return g_userVarSystem && g_userVarSystem->GetBool(name);
}

// Tells a missing var from one that holds "" or 0, which the getters above cannot do.
bool GameServices::IsVarSetUp(const std::string& name)
{
    return g_userVarSystem && g_userVarSystem->Find(name) != nullptr;
}

void GameServices::SetVarString(const std::string& name, const std::string& value)
{
    if (g_userVarSystem)
        g_userVarSystem->SetString(name, value);
}

bool GameServices::HasClient()
{
    return g_client != nullptr;
}

void GameServices::ClientSaveGame()
{
    if (g_client)
        g_client->SaveGame();
}

// Goes straight to SaveLocalCharacter with its exit flag set, not through the client's SaveGame as
// ClientSaveGame does.
void GameServices::ClientSaveGameOnExit()
{
    if (g_client)
        g_client->SaveLocalCharacter(true);
}

void GameServices::ClientResetSession()
{
    if (g_client)
        g_client->ResetSession();
}

// False means either that there is no client or that creating the player failed.
bool GameServices::ClientLoadLocalPlayer(bool loadSavedCharacter)
{
    return g_client && g_client->CreateLocalPlayer(loadSavedCharacter);
}

// The first false is the loadSavedCharacter choice of the method above. The second is an argument
// that ClientLoadLocalPlayer does not pass.
bool GameServices::ClientLoadBackgroundPlayer()
{
    return g_client && g_client->CreateLocalPlayer(false, false);
}

void GameServices::ClientConnect(bool networked, bool keepServerAddress, bool backgroundGame)
{
    if (g_client)
        g_client->Connect(networked, keepServerAddress, backgroundGame);
}

void GameServices::ClientClearPaused(bool force)
{
    if (g_client)
        g_client->ClearPaused(force);
}

void GameServices::ClientSetupSocket(bool networked)
{
    if (g_client)
        g_client->SetupSocket(networked);
}

void GameServices::ClientJoinServer(const std::string& address, bool remote)
{
    if (g_client)
        g_client->JoinServer(address, remote);
}

void GameServices::ClientSendReadyToConnect()
{
    if (g_client)
        g_client->SendReadyToConnect();
}

void GameServices::ClientDisconnect(bool sendMessage, bool force)
{
    if (g_client)
        g_client->Disconnect(sendMessage, force);
}

void GameServices::ClientLeaveGame(bool sendMessage)
{
    if (g_client)
        g_client->LeaveGame(sendMessage);
}

// Clearing works without a client because ClearResumeInfo is static, while storing below needs a
// live client to take the values from.
void GameServices::ClientClearResumeVars()
{
    Client::ClearResumeInfo();
}

void GameServices::ClientStoreResumeVars()
{
    if (g_client)
        g_client->UpdateResumeInfo();
}

// Both flags must hold: an open socket that is not networked gives false.
bool GameServices::ClientSocketOpenNetworked()
{
    return g_client && g_client->m_socketOpen && g_client->m_socketNetworked;
}

// With no client the result is 0, which by itself cannot be told from a client whose state is 0.
int GameServices::ClientConnectionState()
{
    return g_client ? g_client->ConnectionState() : 0;
}

bool GameServices::ClientIsRemote()
{
    return g_client && g_client->m_remoteClient;
}

std::string GameServices::ClientServerAddress()
{
    return g_client ? g_client->m_serverAddress : std::string();
}

// Stores the text and opens no connection. ClientJoinServer is given its address as an argument.
void GameServices::ClientSetServerAddress(const std::string& address)
{
    if (g_client)
        g_client->m_serverAddress = address;
}

// Sends nothing itself: it leaves a time limit and a flag in the client, which acts on them later.
// A repeated call overwrites the limit with the new one.
void GameServices::ClientRequestEnterGame(float timeoutSeconds)
{
    if (!g_client)
        return;
    g_client->m_connectTimeout = timeoutSeconds;
    g_client->m_enterGameRequested = true;
}

bool GameServices::ClientLocalCharacterLoaded()
{
    // The local player's mirror does not yet record where its character came from.
    return false;
}

bool GameServices::HasServerHost()
{
    return g_serverHost != nullptr;
}

void GameServices::ServerHostStartGame(const ServerGameSettings& settings)
{
    if (g_serverHost)
        g_serverHost->StartGame(settings);
}

void GameServices::ServerHostReset()
{
    if (g_serverHost)
        g_serverHost->Reset();
}

void GameServices::ServerHostStop()
{
    if (g_serverHost)
        g_serverHost->Stop();
}

void GameServices::ServerHostOpenSocket(bool networked)
{
    if (g_serverHost)
        g_serverHost->OpenSocket(networked);
}

bool GameServices::ServerHostNetworked()
{
    return g_serverHost && g_serverHost->m_networked;
}

bool GameServices::ServerHostGameRunning()
{
    return g_serverHost && g_serverHost->m_gameRunning;
}

bool GameServices::HasGame()
{
    return g_game != nullptr;
}

// False both for a normal game and for no game at all; ask HasGame when the difference matters.
bool GameServices::GameIsBackground()
{
    return g_game && g_game->m_isBackgroundGame;
}

void GameServices::GameSaveWorld(const std::string& ownerName)
{
    if (g_game)
        g_game->SaveWorld(ownerName);
}

void GameServices::GameGetPlayerLevelRange(int& minimum, int& average, int& maximum)
{
    // The outputs are cleared before the null check, so the caller gets zeros and not
    // uninitialised values when no game exists.
    minimum = average = maximum = 0;
    // The hosting server's own first player does not count towards the next world's level.
    if (g_game)
        g_game->GetPlayerLevelRange(minimum, average, maximum, g_game->GetPlayerAt(0));
}

// Depends on g_persistentWorld and not on g_game, so this save and GameSaveWorld are skipped
// independently of each other.
void GameServices::PersistentWorldSave()
{
    if (g_persistentWorld)
        g_persistentWorld->Save();
}

// Reads the game client's own flag, which is stored apart from the server game's
// m_isBackgroundGame behind GameIsBackground. Changing one here does not change the other.
bool GameServices::BackgroundGameRunning()
{
    return g_gameClient && g_gameClient->m_backgroundGame;
}

// Sets the flag alone; starting or ending the background game takes other calls.
void GameServices::SetBackgroundGame(bool running)
{
    if (g_gameClient)
        g_gameClient->m_backgroundGame = running;
}

std::string GameServices::LocalPlayerName()
{
    return g_gameClient ? g_gameClient->GetLocalPlayerName() : std::string();
}

std::string GameServices::UserName()
{
    return g_gameClient ? g_gameClient->GetUserName() : std::string();
}

// The profile is checked as well as the client, since a game client can exist without one. Either
// being absent gives 0.
int GameServices::UserWorldDifficulty()
{
    return g_gameClient && g_gameClient->m_userProfile ? g_gameClient->m_userProfile->m_worldDifficulty : 0;
}

void GameServices::ShowNotice(const std::string& text, bool noSound)
{
    if (g_gameClient)
        g_gameClient->ShowNotice(text, noSound);
}

void GameServices::WorldReset()
{
    if (g_world)
        g_world->Reset();
}

void GameServices::SetupStartMenus()
{
    if (g_uiSystem)
        g_uiSystem->SetupStartMenus();
}

void GameServices::CloseAllMenus()
{
    if (g_uiSystem)
        g_uiSystem->CloseAllMenus();
}

void GameServices::ShowStartMenus()
{
    if (g_uiSystem)
        g_uiSystem->ShowStartMenus();
}

void GameServices::ClearFocusWidget()
{
    if (g_uiSystem)
        g_uiSystem->focusedWidget = nullptr;
}

void GameServices::ShowMenu(const std::string& name)
{
    if (g_uiSystem)
        g_uiSystem->ShowMenu(name, true);
}

void GameServices::AddTextEvent(const std::string& text, float x, float y, float seconds, int a, int b, int c)
{
    if (g_graphicsSystem)
        g_graphicsSystem->AddTextEvent(text, x, y, seconds, a, b, c);
}

void GameServices::DrawLoadingScreen()
{
    if (g_graphicsSystem)
        g_graphicsSystem->DrawLoadingScreen();
}

void GameServices::SetCursor(int cursor)
{
    if (g_graphicsSystem)
        g_graphicsSystem->SetCursor(cursor);
}

void GameServices::StopAllSounds()
{
    if (g_soundSystem)
        g_soundSystem->StopAllSounds();
}

void GameServices::MasterStartHosting()
{
    if (g_masterServerClient)
        g_masterServerClient->StartHosting();
}

// The fallback is -1, the value the hostedLevel hook also gives when no game runs, so it differs
// from a hosted level of 0. MasterLastSentLevel falls back to 0 instead.
int GameServices::MasterHostedLevel()
{
    return g_masterServerClient ? g_masterServerClient->GetHostedLevel() : -1;
}

int GameServices::MasterLastSentLevel()
{
    return g_masterServerClient ? g_masterServerClient->m_lastSentLevel : 0;
}

void GameServices::MasterMarkHosting()
{
    if (!g_masterServerClient)
        return;
    g_masterServerClient->MarkHosting();
}

void GameServices::MasterRegisterServer()
{
    if (g_masterServerClient)
        g_masterServerClient->RegisterServer();
}

int GameServices::HighestRecordedLevel()
{
    if (!g_globalStats)
        return 0;
    std::vector<StatRankingRecord> records;
    int highest = 0;
    // The answer comes back through the last argument, which starts at 0 and keeps that value if
    // no record raises it. The list of records is needed for the call and then dropped, so each
    // query builds a ranking.
    g_globalStats->BuildRanking(5, 106, 0, 0, records, highest); // global "Level" statistic
    return highest;
}

void GameServices::ListAllWorldDefinitions(std::vector<WorldDefinitionRecord>& out)
{
    ::ListWorldDefinitions(out, true, true, false);
}

bool GameServices::VerifyClass()
{
    // The leading :: picks the free function; without it the method would call itself endlessly.
    return ::VerifyClass();
}

int GameServices::RandomRange(int low, int high)
{
    // Without a generator the result is the lower bound, so it stays within the range but no
    // longer varies.
    return g_random ? g_random->Range(low, high, 0) : low;
}

int GameServices::RandomInt(int count)
{
    return g_random ? g_random->Int(count, 0) : 0;
}

void GameServices::Quit()
{
    if (g_platformSystem)
        g_platformSystem->Quit();
}

// Every line given here runs as CommandSource::AutoStart, so the command system cannot tell which
// caller it came from.
void GameServices::ExecuteTrustedLine(const std::string& line)
{
    if (g_commandSystem)
        g_commandSystem->Execute(line, CommandSource::AutoStart);
}
