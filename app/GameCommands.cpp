/*
 * Carries out the top-level commands that start, join, save, leave and quit games, and keeps a
 * background game running behind the menus. The handlers reach the client, the server host, the
 * menus and the user variables through the one GameServices object, so it must be installed before
 * any of them runs. Going from one session to another follows a pattern: save if needed, reset
 * client, server and world, then start the next game or the background one.
 * RegisterTopLevelCommands ties the handlers to their console names during start-up.
 */
#include "app/GameCommands.h"

#include "app/App.h"
#include "client/GlobalStats.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "net/NetworkSystem.h"
#include "server/ServerHost.h"

#include <vector>

namespace
{
// g_gameServices is used without a test, so it has to be set before start-up reaches StartFakeGame
// and has to stay set until shutdown has saved.
GameServices& Services()
{
    return *g_gameServices;
}

constexpr const char* kFakeGameWorld = "WorldOpeningScreen";
constexpr int kFakeGameMaxLevel = 6;         // the background game's monsters stay gentle
constexpr float kJoinTimeoutSeconds = 90.0f; // a join that gets no answer gives up

int ArgumentInt(const std::string& text)
{
    return StringToInt(text);
}
} // namespace

// Does nothing unless the game data uses save games. onExit only selects which client save is
// called; the world is saved the same way in both cases.
void SaveGame(bool onExit)
{
    GameServices& s = Services();
    if (!g_gameData || !g_gameData->UsesSaveGames)
        return;
    if (s.HasClient())
    {
        if (onExit)
            s.ClientSaveGameOnExit();
        else
            s.ClientSaveGame();
    }
    if (s.HasServerHost())
    {
        const std::string name = s.LocalPlayerName();
        // The background game is left out, so the world behind the menus is never written under
        // the player's name.
        if (s.HasGame() && !s.GameIsBackground())
        {
            s.GameSaveWorld(name);
            s.PersistentWorldSave();
        }
    }
    // The variable is checked for existence before it is read. The on-screen notice appears only
    // with a non-zero developer level.
    if (s.IsVarSetUp("developer") && s.GetVarInt("developer") != 0)
        s.AddTextEvent("$$SavedGame$$", 320.0f, 100.0f, 5.0f, 2, 1, 0);
}

// Resets the session from the client through the server to the world, then rebuilds the start
// menus and leaves just Main and Help open. It does not start the background game; callers that
// want it call StartFakeGame afterwards, when the reset is complete.
void ReturnToMenus()
{
    GameServices& s = Services();
    s.ClientResetSession();
    s.ServerHostReset();
    s.WorldReset();
    s.SetupStartMenus();
    s.CloseAllMenus();
    s.ClearFocusWidget();
    s.ShowMenu("Main");
    s.ShowMenu("Help");
}

// The smaller reset, called by the client when its session ends. Unlike ReturnToMenus it leaves
// the client's own session and the menus as they are.
void EndServerSession()
{
    GameServices& s = Services();
    s.ServerHostReset();
    s.WorldReset();
    s.ClearFocusWidget();
}

// Compares without regard to case, so "worldopeningscreen" finds "WorldOpeningScreen". The list is
// fetched anew on each call, and an empty list gives false.
bool WorldDefinitionExists(const std::string& name)
{
    std::vector<WorldDefinitionRecord> definitions;
    Services().ListAllWorldDefinitions(definitions);
    for (const WorldDefinitionRecord& definition : definitions)
        if (CompareNoCase(definition.entryName, name) == 0)
            return true;
    return false;
}

void StartFakeGame()
{
    GameServices& s = Services();
    if (s.BackgroundGameRunning() || !s.GetVarBool("showFakeGame"))
        return;
    // "PlayerName" stays: it is the name the player joins and hosts other games under.
    if (!s.ClientLoadBackgroundPlayer())
        return;
    if (!WorldDefinitionExists(kFakeGameWorld))
        return;
    const int highest = s.HighestRecordedLevel();
    // The level is limited by the player's record as well as by the constant: a highest level of 3
    // asks for a level from 1 to 3, and 20 asks for 1 to 6.
    const int cap = highest < kFakeGameMaxLevel ? highest : kFakeGameMaxLevel;
    const int level = s.RandomRange(1, cap);

    ServerGameSettings settings;
    settings.networked = false;
    settings.loadSavedWorld = false;
    settings.covenantStartingLevel = level;
    settings.covenantDifficulty = 1;
    settings.worldDifficulty = 0;
    settings.covenantCount = 0;
    settings.worldName = kFakeGameWorld;
    settings.ownerName = "";
    settings.monsterStartingLevel = level;
    // SaveGame skips a game that reports itself as a background one. The same level goes to the
    // covenants and the monsters, with no network and no saved world.
    settings.backgroundGame = true;
    s.ServerHostStartGame(settings);

    // The server game is started first, so the client has something to connect to.
    s.ClientConnect(false, false, true);
    s.ClientClearPaused(true);
}

// Clearing the flag does not break off the frame under way. AppMain leaves its loop after it, and
// App_Shutdown then saves.
void CmdQuit()
{
    g_appRunning = false;
    Services().Quit();
}

// "client" joins a server and "both" hosts a game and plays in it. The other two arguments are
// numbers held as text, where anything but 0 means yes.
void CmdStart(const std::string& startWhat, const std::string& loadedCharacter,
              const std::string& multiplayer)
{
    GameServices& s = Services();
    if (s.BackgroundGameRunning())
    {
        // The world chosen for the new game is kept aside and put back, so that it survives the
        // return to the menus.
        const std::string worldName = s.GetVarString("WorldName");
        ReturnToMenus();
        s.SetVarString("WorldName", worldName);
    }

    const bool loaded = ArgumentInt(loadedCharacter) != 0;
    bool networked = ArgumentInt(multiplayer) != 0;
    // Going through the internet menus counts only for a multiplayer start. It is fixed here,
    // before networked is changed below to what was really achieved.
    const bool internet = networked && s.GetVarBool("InternetUIPath");

    if (startWhat != "client")
    {
        s.DrawLoadingScreen();
        s.StopAllSounds();
    }
    s.SetCursor(7); // the waiting cursor

    if (startWhat == "client")
    {
        s.ClientLoadLocalPlayer(loaded);
        if (!s.ClientSocketOpenNetworked())
            s.ClientSetupSocket(true);
        s.CloseAllMenus();
        s.ShowStartMenus();
        // In state 2 the ready message is enough; in other states the client first has to join the
        // server at its stored address.
        if (s.ClientConnectionState() == 2)
            s.ClientSendReadyToConnect();
        else
            s.ClientJoinServer(s.ClientServerAddress(), true);
        s.ClientRequestEnterGame(kJoinTimeoutSeconds);
        s.SetBackgroundGame(false);
    }
    else if (startWhat == "both")
    {
        // A start that stops says why; the menus it was started from stay up.
        if (!s.ClientLoadLocalPlayer(loaded))
        {
            PrintError("The game did not start: the character could not be loaded\n");
            s.ShowNotice("", false);
            s.ClientClearResumeVars();
            return;
        }
        bool started = false;
        if (loaded)
        {
            // A loaded character continues its saved world, so only the owner and the network
            // choice are filled in; the levels and difficulties stay at the defaults of the
            // settings.
            ServerGameSettings settings;
            settings.networked = networked;
            settings.loadSavedWorld = true;
            settings.ownerName = s.LocalPlayerName();
            settings.backgroundGame = false;
            s.ServerHostStartGame(settings);
            started = true;
        }
        else
        {
            const std::string covenantStartingLevel = s.GetVarString("CovenantStartingLevel");
            const std::string covenantDifficulty = s.GetVarString("CovenantDifficultyLevel");
            // Until a new-game menu sets them, unset difficulties are the first ones, without a log line.
            const std::string difficultyName = s.GetVarString("WorldDifficultyLevel");
            // The user's own difficulty wins when the game data asks for it. Otherwise an empty
            // name means Normal, and any other name is looked up.
            const int worldDifficulty = g_gameData && g_gameData->UseUserDifficulty ? s.UserWorldDifficulty()
                                        : difficultyName.empty()
                                            ? int(WorldDifficultyLevel::Normal)
                                            : WorldDifficultyLevelFromName(difficultyName);
            const int covenantCount = s.GetVarInt("NumCovenants");
            std::string worldName = s.GetVarString("WorldName");
            const std::string shapeName = s.GetVarString("WorldShapeName");
            const int monsterStartingLevel = s.GetVarInt("MonsterStartingLevel");
            // An explicit world name wins over a shape. With no name, shape "3" gives "World3";
            // with neither, the name becomes plain "World".
            if (worldName.empty() && !shapeName.empty())
            {
                if (CompareNoCase(shapeName, "random") == 0)
                    worldName = FormatString("World%d", s.RandomInt(14)); // one of the 14 named shapes
                else
                    worldName = "World" + shapeName;
            }
            if (worldName.empty())
                worldName = "World";

            if (!s.ClientLocalCharacterLoaded() && !s.VerifyClass())
            {
                PrintError("The game did not start: the character's class is not in the game data\n");
                return;
            }
            // A client of a remote server starts no game here, so started stays false and the
            // hosting steps below are skipped.
            if (!s.ClientIsRemote())
            {
                if (!WorldDefinitionExists(worldName))
                {
                    PrintError(FormatString("The game did not start: no world entry named %s\n", worldName.c_str()));
                    return;
                }
                ServerGameSettings settings;
                settings.networked = networked;
                settings.loadSavedWorld = false;
                settings.covenantStartingLevel = StringToInt(covenantStartingLevel);
                // An empty name gives 0 without a lookup, which keeps the log free of a line about
                // an unknown difficulty.
                settings.covenantDifficulty =
                    covenantDifficulty.empty() ? 0 : CovenantDifficultyLevelFromName(covenantDifficulty);
                settings.worldDifficulty = worldDifficulty;
                settings.covenantCount = covenantCount;
                settings.worldName = worldName;
                settings.ownerName = s.UserName();
                settings.monsterStartingLevel = monsterStartingLevel;
                settings.backgroundGame = false;
                s.ServerHostStartGame(settings);
                started = true;
            }
        }

        // A hosted game whose port another program holds did not start (the player was told): the
        // menus stay, with the game behind them.
        if (started && networked && !s.ServerHostNetworked())
        {
            // What was begun is reset before the background game starts. The return also skips
            // storing the resume variables.
            s.ClientResetSession();
            s.ServerHostReset();
            StartFakeGame();
            return;
        }
        const bool remote = s.ClientIsRemote();
        // From here networked tells what happened, not what was asked for: true for a remote game,
        // otherwise whether the host really is on the network.
        networked = remote ? true : s.ServerHostNetworked();
        s.ClientConnect(networked, remote, false);
        if (started)
        {
            if (internet)
                s.MasterStartHosting();
            // Registers only when the level last sent differs from the hosted one, so an unchanged
            // level is not announced again.
            if (s.MasterLastSentLevel() != s.MasterHostedLevel())
                s.MasterRegisterServer();
        }
    }

    // Only a game off the network can be picked up by resumeGame, so networked starts store
    // nothing.
    if (!networked)
        s.ClientStoreResumeVars();
}

void CmdStartFakeGame()
{
    StartFakeGame();
}

// A real game is not touched by this command, and the menus stay as they are.
void CmdStopFakeGame()
{
    GameServices& s = Services();
    if (!s.BackgroundGameRunning())
        return;
    s.ClientResetSession();
    s.ServerHostReset();
}

void CmdResumeGame()
{
    GameServices& s = Services();
    const std::string name = s.GetVarString("resumeGameChar");
    if (name.empty())
        return;
    // The name is set before CmdStart loads the local player. "1" and "0" then choose a loaded
    // character and no multiplayer, which leads to the saved world.
    s.SetVarString("PlayerName", name);
    CmdStart("both", "1", "0");
    s.SetVarString("paused", "0");
    s.SetVarString("pausedAuto", "0");
}

void CmdSaveAndExit()
{
    GameServices& s = Services();
    // Read before ReturnToMenus resets the client and the server, since the answer would be lost
    // afterwards. When a connection is kept, no background game is started. The program itself
    // goes on running.
    const bool keep =
        (s.ClientSocketOpenNetworked() && s.ClientConnectionState() > 0) || s.ServerHostNetworked();
    SaveGame(true);
    ReturnToMenus();
    if (!keep)
        StartFakeGame();
}

void CmdStartServer()
{
    GameServices& s = Services();
    s.ServerHostOpenSocket(true);
    s.ClientSetupSocket(true);
    // The client joins its own machine over the loopback address, at the port the network system
    // reports, or at the default port without a network system. The server's socket is opened
    // before the client joins.
    const std::string address =
        FormatString("127.0.0.1:%d", g_networkSystem ? g_networkSystem->ServerPort() : kServerPort);
    s.ClientSetServerAddress(address);
    s.ClientJoinServer(address, false);
}

void CmdStartInternetServer()
{
    CmdStartServer();
    GameServices& s = Services();
    s.MasterMarkHosting();
    s.MasterRegisterServer();
}

void CmdDisconnect()
{
    GameServices& s = Services();
    // The server is stopped first. The steps at the end serve only a program without a client,
    // where nobody else would bring the menus back.
    s.ServerHostStop();
    // The client saves, brings the start menus and the game behind them back itself.
    if (s.HasClient())
    {
        s.ClientDisconnect(true, false);
        return;
    }
    ReturnToMenus();
    StartFakeGame();
}

void CmdLeaveGame()
{
    // The client leaves while its session still exists; ReturnToMenus resets it right after.
    Services().ClientLeaveGame(true);
    ReturnToMenus();
    StartFakeGame();
}

void CmdTryAutoStart()
{
    GameServices& s = Services();
    if (!s.ServerHostGameRunning() || !s.ServerHostNetworked() || !s.GetVarBool("autoStartServer"))
        return;
    const bool useMin = s.GetVarBool("autoStartServerUseMin");
    const bool useMax = s.GetVarBool("autoStartServerUseMax");
    const int change = s.GetVarInt("autoStartServerLevelChange");
    int minimum = 0;
    int average = 0;
    int maximum = 0;
    s.GameGetPlayerLevelRange(minimum, average, maximum);
    // The minimum wins if both choices are set, and the average is used if neither is. For players
    // from 4 to 9 with an average of 6 and a change of 2, the result is 6 with the minimum, 11
    // with the maximum and 8 otherwise.
    const int level = useMin ? minimum : useMax ? maximum : average;
    s.SetVarString("MonsterStartingLevel", FormatString("%d", level + change));
    s.SetVarString("paused", "0");
    s.SetVarString("pausedAuto", "0");
    s.ExecuteTrustedLine("hideMenu SetupWorld");
    s.ExecuteTrustedLine("hideMenu LoseGame");
    // Runs last, after the new monster level is stored, the pause is cleared and the two menus are
    // hidden.
    s.ExecuteTrustedLine("startNewWorld");
}

void RegisterTopLevelCommands()
{
    if (!g_commandSystem)
        return;
    CommandSystem& c = *g_commandSystem;
    auto none = [](void (*handler)()) { return [handler](const CommandArguments&) { handler(); }; };
    // A missing argument becomes an empty string, so a short "start both" still calls CmdStart
    // with three values.
    auto arg = [](const CommandArguments& a, std::size_t i) { return i < a.size() ? a[i] : std::string(); };
    c.AddCommand(none(CmdQuit), "", "quit", "", "Quits the game");
    c.AddCommand([arg](const CommandArguments& a) { CmdStart(arg(a, 0), arg(a, 1), arg(a, 2)); }, "sii",
                 "start", "startWhat loadedCharacter multiplayer", "Starts a game");
    c.AddCommand(none(CmdStartFakeGame), "", "startFakeGame", "", "Starts a fake game");
    c.AddCommand(none(CmdStopFakeGame), "", "stopFakeGame", "", "Stops fake game");
    c.AddCommand(none(CmdResumeGame), "", "resumeGame", "", "Resumes the last game");
    c.AddCommand(none(CmdSaveAndExit), "", "saveAndExit", "", "Saves and exits game");
    c.AddCommand(none(CmdStartServer), "", "startServer", "", "Starts a server");
    c.AddCommand(none(CmdStartInternetServer), "", "startInternetServer", "", "Starts an internet server");
    c.AddCommand(none(CmdDisconnect), "", "disconnect", "",
                 "Disconnects/Shuts down the server and/or client");
    c.AddCommand(none(CmdLeaveGame), "", "leaveGame", "", "Leaves the multiplayer game");
    c.AddCommand(none(CmdTryAutoStart), "", "tryAutoStart", "", "Tries to auto start the world");
}
