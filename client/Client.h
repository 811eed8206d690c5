// The engine client object: the connection to a server (local or remote), the per-frame receive,
// update and draw steps, and the routing of key and mouse events.
#pragma once

#include "core/UserVar.h"
#include "net/ClientConnection.h"

#include <string>
#include <vector>

class MessageBuffer;
class PlayerClient;

class Client
{
public:
    // Called before any other key handler; true ends the event's handling.
    using KeyHookFunction = bool (*)(int keyCode, bool down, bool repeat);
    // Called before any other mouse handler; true ends the event's handling.
    using MouseHookFunction = bool (*)(int button, bool down, int x, int y);

    Client();
    virtual ~Client();

    // Registers the client's commands and user vars.
    void RegisterCommands();

    void SetupSocket(bool networked);
    void JoinServer(const std::string& serverAddress, bool remote);
    void SendReadyToConnect();
    void Disconnect(bool sendMessage, bool force);
    void LeaveGame(bool sendMessage);
    void ResetSession();
    void Connect(bool networked, bool keepServerAddress, bool backgroundGame);
    bool LoadLocalPlayer(bool loadSavedCharacter);
    void ClearPaused(bool force);
    static void ClearResumeVars();
    void StoreResumeVars();
    void SaveGame();
    bool IsPaused() const;

    // The per-frame steps, in this order around the server host's update.
    void ReceiveMessages();
    void Update(float dt);
    void Render(float dt);

    // Queues a command line for the server: it goes with every ClientData until acknowledged.
    void SendCommand(const std::string& line);
    // A new line from the server: deferred ones wait for the end of their ServerData, others run now.
    // The in-process server is trusted with every command; a remote one runs notifications only.
    void ExecuteServerCommand(const std::string& line);
    void ExecuteQueuedCommands();
    // 0 idle, 1 joining, 2 joined, 3 to 5 the rest of the handshake, 6 in game.
    int ConnectionState() const { return m_connection.m_state; }
    bool ServerIsRemote() const { return !m_connection.IsLocal(); }

    // Input routing.
    void OnKeyEvent(int keyCode, bool down, bool repeat);
    void OnMouseButton(int button, bool down, int x, int y);
    void OnJoystickButton(int button, bool down);
    void UpdatePlayerControl();

    KeyHookFunction m_keyHook = nullptr;
    MouseHookFunction m_mouseHook = nullptr;

    bool m_socketOpen = false;
    bool m_socketNetworked = false;
    bool m_remoteClient = false;
    bool m_enterGameRequested = false;
    float m_connectTimeout = 0.0f; // seconds
    bool m_initialized = false;    // set once at the end of start-up
    std::string m_serverAddress;
    PlayerClient* m_localPlayer = nullptr;

    // The connection to the server, with the lines queued for it; lines from the server that wait for
    // the rest of their message.
    ClientConnection m_connection;
    std::vector<std::string> m_deferredCommands;

private:
    // "keyPress", "buttonPress", "joystickButtonPress", "mouseScrollUp" and "mouseScrollDown": the
    // input system's lines, routed to the console, the menus and the key bindings.
    static void RegisterInputCommands();
    // "serverCommand": the arguments joined with blanks, queued for the server.
    static void RegisterServerCommand();
    static void ScrollConsole(bool up);
    // The resource manager's memory budget follows the "m_maxThreshold" setting (megabytes).
    void ApplyMemoryThreshold();

    UserVarRef m_maxThreshold;
    int m_appliedThreshold = 0;
    bool m_altHeld = false;
    bool m_controlHeld = false;
};

extern Client* g_client;
