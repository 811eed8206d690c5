// What the top-level game commands ask of the other systems (client, server host, game, world, menus,
// graphics, sound, master server, statistics, user vars), gathered behind one interface. The default
// forwards to the systems through their global pointers and skips a call whose system is absent;
// tests install a recording double through g_gameServices.
#pragma once

#include <string>
#include <vector>

struct ServerGameSettings;
struct WorldDefinitionRecord;

class GameServices
{
public:
    virtual ~GameServices() = default;

    // User vars; reads give "", 0 or false when the var is missing.
    virtual std::string GetVarString(const std::string& name);
    virtual int GetVarInt(const std::string& name);
    virtual bool GetVarBool(const std::string& name);
    virtual bool IsVarSetUp(const std::string& name);
    virtual void SetVarString(const std::string& name, const std::string& value);

    // The engine client.
    virtual bool HasClient();
    virtual void ClientSaveGame();
    // The save made on leaving a game: the character's sheet also goes into its log.
    virtual void ClientSaveGameOnExit();
    virtual void ClientResetSession();
    virtual bool ClientLoadLocalPlayer(bool loadSavedCharacter);
    // The background game's player: a saved character it cannot show is logged and left out.
    virtual bool ClientLoadBackgroundPlayer();
    virtual void ClientConnect(bool networked, bool keepServerAddress, bool backgroundGame);
    virtual void ClientClearPaused(bool force);
    virtual void ClientSetupSocket(bool networked);
    virtual void ClientJoinServer(const std::string& address, bool remote);
    virtual void ClientSendReadyToConnect();
    virtual void ClientDisconnect(bool sendMessage, bool force);
    virtual void ClientLeaveGame(bool sendMessage);
    virtual void ClientClearResumeVars();
    virtual void ClientStoreResumeVars();
    virtual bool ClientSocketOpenNetworked();
    virtual int ClientConnectionState();
    virtual bool ClientIsRemote();
    virtual std::string ClientServerAddress();
    virtual void ClientSetServerAddress(const std::string& address);
    // The countdown of a join and the flag that goes on from the join response to the game.
    virtual void ClientRequestEnterGame(float timeoutSeconds);
    // True when the local player's mirror exists and was loaded from a saved character file.
    virtual bool ClientLocalCharacterLoaded();

    // The server host and its game.
    virtual bool HasServerHost();
    virtual void ServerHostStartGame(const ServerGameSettings& settings);
    virtual void ServerHostReset();
    virtual void ServerHostStop();
    virtual void ServerHostOpenSocket(bool networked);
    virtual bool ServerHostNetworked();
    virtual bool ServerHostGameRunning();
    virtual bool HasGame();
    virtual bool GameIsBackground();
    virtual void GameSaveWorld(const std::string& ownerName);
    virtual void GameGetPlayerLevelRange(int& minimum, int& average, int& maximum);
    virtual void PersistentWorldSave();

    // The game client.
    virtual bool BackgroundGameRunning();
    virtual void SetBackgroundGame(bool running);
    virtual std::string LocalPlayerName();
    virtual std::string UserName();
    virtual int UserWorldDifficulty();
    virtual void ShowNotice(const std::string& text, bool noSound);

    // World, menus, graphics and sound.
    virtual void WorldReset();
    virtual void SetupStartMenus();
    virtual void CloseAllMenus();
    virtual void ShowStartMenus();
    virtual void ClearFocusWidget();
    // Shows the menu when it exists and is not visible.
    virtual void ShowMenu(const std::string& name);
    virtual void AddTextEvent(const std::string& text, float x, float y, float seconds, int a, int b, int c);
    virtual void DrawLoadingScreen();
    virtual void SetCursor(int cursor);
    virtual void StopAllSounds();

    // The master server.
    virtual void MasterStartHosting();
    virtual int MasterHostedLevel();
    virtual int MasterLastSentLevel();
    // Marks the master-server client as hosting with its hosted level reset to 0.
    virtual void MasterMarkHosting();
    virtual void MasterRegisterServer();

    // Statistics, world definitions and the character check.
    virtual int HighestRecordedLevel(); // the highest character level recorded; 0 with no records
    // Every world definition, official or not, without checking unlocks.
    virtual void ListAllWorldDefinitions(std::vector<WorldDefinitionRecord>& out);
    virtual bool VerifyClass();

    // Random stream 0.
    virtual int RandomRange(int low, int high);
    virtual int RandomInt(int count);

    // The shell and the command system.
    virtual void Quit();
    virtual void ExecuteTrustedLine(const std::string& line);
};

// The services in use: the forwarding default unless a test installed its own.
extern GameServices* g_gameServices;
GameServices& DefaultGameServices();
