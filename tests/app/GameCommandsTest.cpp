/*
 * Runs the program's top-level console commands as text lines and checks which outside calls they
 * make, and in what order. The commands reach the client, server, menus, sound and console
 * variables through one global services pointer, which the tests aim at a fake that writes each
 * action as a string into a list. A test sets the fake's state, runs a line, then compares the
 * list with the expected strings, so both the order and the spelling of those strings matter. The
 * list restarts with each line, while variables, flags and the started games carry over within a
 * test. The globals must be pointed at the fakes before the commands are registered and put back
 * before the fakes are destroyed.
 */
#include "app/GameCommands.h"

#include "app/App.h"
#include "client/GlobalStats.h"
#include "core/CommandSystem.h"
#include "gamedata/GameData.h"
#include "server/ServerHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// One digit per flag lets calls with several flags stay short: "Client::Connect 001" means not
// networked, not keep, background.
std::string Flag(bool b)
{
    return b ? "1" : "0";
}

// Records every call the commands make, in order, and answers from settable state.
class RecordingServices : public GameServices
{
public:
    // Mostly actions land here; plain questions such as HasClient or ServerHostNetworked answer
    // without a trace. VerifyClass, the two player loads and the random calls do both, so they
    // show up in the expected lists.
    std::vector<std::string> calls;
    // Tests write to this map directly, which leaves no record; a "SetVar" entry in the list
    // therefore comes from the command itself.
    std::map<std::string, std::string> vars;
    // Shared by the local player load and the background player load, so clearing it fails both.
    bool loadPlayerSucceeds = true;
    // Answers both GameIsBackground and BackgroundGameRunning. SetBackgroundGame and the reset
    // calls only record and do not change it, so a test has to flip it by hand between lines.
    bool backgroundRunning = false;
    bool remote = false;
    bool hostNetworked = false;
    bool hostGameRunning = false;
    bool clientNetworkedSocket = false;
    int connectionState = 0;
    bool verifyClass = true;
    int highestLevel = 0;
    int hostedLevel = -1;
    int lastSentLevel = -1; // as the real one starts when not hosting

    // Entry names as the world lookup sees them. "World7" is there to match the fixed 7 that
    // RandomInt returns.
    std::vector<std::string> worlds{"WorldOpeningScreen", "World", "WorldDisc", "World7"};
    // Three different values, so that a computed monster level shows which of them it was built
    // from.
    int levelMinimum = 3, levelAverage = 5, levelMaximum = 9;
    // Full settings of each game started, newest last. Run does not clear it, so back() is the
    // latest start in the whole test and an unchanged size proves that a line started nothing.
    std::vector<ServerGameSettings> started;

    void Record(const std::string& call) { calls.push_back(call); }

    // The count check comes first because vars[name] on a missing name would insert an empty
    // entry, and IsVarSetUp would then report the variable as set up.
    std::string GetVarString(const std::string& name) override { return vars.count(name) ? vars[name] : ""; }
    // Numbers and booleans are both derived from the stored text, so tests only ever set strings:
    // "1" reads as 1 and then as true.
    int GetVarInt(const std::string& name) override { return StringToInt(GetVarString(name)); }
    bool GetVarBool(const std::string& name) override { return GetVarInt(name) != 0; }
    bool IsVarSetUp(const std::string& name) override { return vars.count(name) != 0; }
    // Stores as well as records, so a value written by a command is visible to its own later reads
    // and to the next line run in the same test.
    void SetVarString(const std::string& name, const std::string& value) override
    {
        vars[name] = value;
        Record("SetVar " + name + "=" + value);
    }

    bool HasClient() override { return hasClient; }
    bool hasClient = true;
    void ClientSaveGame() override { Record("Client::SaveGame"); }
    void ClientSaveGameOnExit() override { Record("Client::SaveGameOnExit"); }
    void ClientResetSession() override { Record("Client::ResetSession"); }
    // Recorded before the result is returned, so a failed load still appears in the list.
    bool ClientLoadLocalPlayer(bool loaded) override
    {
        Record("Client::LoadLocalPlayer " + Flag(loaded));
        return loadPlayerSucceeds;
    }
    bool ClientLoadBackgroundPlayer() override
    {
        Record("Client::LoadBackgroundPlayer");
        return loadPlayerSucceeds;
    }
    // The three digits are networked, keep and background, in that order.
    void ClientConnect(bool networked, bool keep, bool background) override
    {
        Record("Client::Connect " + Flag(networked) + Flag(keep) + Flag(background));
    }
    void ClientClearPaused(bool force) override { Record("Client::ClearPaused " + Flag(force)); }
    void ClientSetupSocket(bool networked) override { Record("Client::SetupSocket " + Flag(networked)); }
    void ClientJoinServer(const std::string& address, bool remoteJoin) override
    {
        Record("Client::JoinServer " + address + " " + Flag(remoteJoin));
    }
    void ClientSendReadyToConnect() override { Record("Client::SendReadyToConnect"); }
    void ClientDisconnect(bool send, bool force) override
    {
        Record("Client::Disconnect " + Flag(send) + Flag(force));
    }
    void ClientLeaveGame(bool send) override { Record("Client::LeaveGame " + Flag(send)); }
    void ClientClearResumeVars() override { Record("Client::ClearResumeVars"); }
    void ClientStoreResumeVars() override { Record("Client::StoreResumeVars"); }
    bool ClientSocketOpenNetworked() override { return clientNetworkedSocket; }
    int ClientConnectionState() override { return connectionState; }
    bool ClientIsRemote() override { return remote; }
    std::string ClientServerAddress() override { return "10.0.0.5:26504"; }
    void ClientSetServerAddress(const std::string& address) override
    {
        Record("Client::SetServerAddress " + address);
    }
    void ClientRequestEnterGame(float timeout) override
    {
        Record(FormatString("Client::RequestEnterGame %.0f", timeout));
    }
    bool ClientLocalCharacterLoaded() override { return false; }

    bool HasServerHost() override { return true; }
    void ServerHostStartGame(const ServerGameSettings& s) override
    {
        started.push_back(s);
        // An empty world name leaves two spaces after "StartGame", which the resume test expects.
        // The pair after "cov=" is the covenant starting level, then its difficulty.
        Record(FormatString(
            "ServerHost::StartGame %s net=%d load=%d cov=%d/%d diff=%d n=%d owner=%s mon=%d bg=%d",
            s.worldName.c_str(), s.networked, s.loadSavedWorld, s.covenantStartingLevel, s.covenantDifficulty,
            s.worldDifficulty, s.covenantCount, s.ownerName.c_str(), s.monsterStartingLevel,
            s.backgroundGame));
    }
    void ServerHostReset() override { Record("ServerHost::Reset"); }
    void ServerHostStop() override { Record("ServerHost::Stop"); }
    void ServerHostOpenSocket(bool networked) override
    {
        Record("ServerHost::OpenSocket " + Flag(networked));
    }
    bool ServerHostNetworked() override { return hostNetworked; }
    bool ServerHostGameRunning() override { return hostGameRunning; }
    bool HasGame() override { return true; }
    bool GameIsBackground() override { return backgroundRunning; }
    void GameSaveWorld(const std::string& owner) override { Record("Game::SaveWorld " + owner); }
    void GameGetPlayerLevelRange(int& minimum, int& average, int& maximum) override
    {
        minimum = levelMinimum;
        average = levelAverage;
        maximum = levelMaximum;
    }
    void PersistentWorldSave() override { Record("PersistentWorld::Save"); }

    bool BackgroundGameRunning() override { return backgroundRunning; }
    void SetBackgroundGame(bool running) override
    {
        Record("GameClient::SetBackgroundGame " + Flag(running));
    }
    // Differs from UserName below, so an expected list shows which of the two a command passed on:
    // saving the world uses "Hero", hosting a new one uses "Player1".
    std::string LocalPlayerName() override { return "Hero"; }
    std::string UserName() override { return "Player1"; }
    int UserWorldDifficulty() override { return 2; }
    void ShowNotice(const std::string& text, bool noSound) override
    {
        Record("GameClient::ShowNotice '" + text + "' " + Flag(noSound));
    }

    void WorldReset() override { Record("World::Reset"); }
    void SetupStartMenus() override { Record("UISystem::SetupStartMenus"); }
    void CloseAllMenus() override { Record("UISystem::CloseAllMenus"); }
    void ShowStartMenus() override { Record("UISystem::ShowStartMenus"); }
    void ClearFocusWidget() override { Record("UISystem::ClearFocus"); }
    void ShowMenu(const std::string& name) override { Record("UISystem::ShowMenu " + name); }
    void AddTextEvent(const std::string& text, float x, float y, float seconds, int a, int b, int c) override
    {
        Record(FormatString("Graphics::AddTextEvent %s %.0f %.0f %.1f %d %d %d", text.c_str(), x, y, seconds,
                            a, b, c));
    }
    void DrawLoadingScreen() override { Record("Graphics::DrawLoadingScreen"); }
    void SetCursor(int cursor) override { Record(FormatString("Graphics::SetCursor %d", cursor)); }
    void StopAllSounds() override { Record("Sound::StopAllChannels"); }

    void MasterStartHosting() override { Record("Master::StartHosting"); }
    int MasterHostedLevel() override { return hostedLevel; }
    int MasterLastSentLevel() override { return lastSentLevel; }
    void MasterMarkHosting() override { Record("Master::MarkHosting"); }
    void MasterRegisterServer() override { Record("Master::RegisterServer"); }

    int HighestRecordedLevel() override { return highestLevel; }
    void ListAllWorldDefinitions(std::vector<WorldDefinitionRecord>& out) override
    {
        // The display name is given a prefix so that it never equals the entry name; a lookup that
        // compared the wrong field would fail the tests.
        for (const std::string& name : worlds)
            out.push_back({"Display " + name, name});
    }
    bool VerifyClass() override
    {
        Record("VerifyClass");
        return verifyClass;
    }
    // Returning the upper bound makes the pick predictable: "Random::Range 1 6" leads to a game
    // with mon=6. The bounds are recorded as given, even for 1 and 0, where the result is 0.
    int RandomRange(int low, int high) override
    {
        Record(FormatString("Random::Range %d %d", low, high));
        return high;
    }
    // A fixed answer, inside the range for the count of 14 that the random world shape asks for.
    int RandomInt(int count) override
    {
        Record(FormatString("Random::Int %d", count));
        return 7;
    }
    void Quit() override { Record("Platform::Quit"); }
    void ExecuteTrustedLine(const std::string& line) override { Record("Execute " + line); }
};

// GoogleTest builds a new fixture object for each test, so variables, flags and registered
// commands never leak from one test to the next; only the globals need to be restored.
class GameCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedServices = g_gameServices;
        m_savedCommands = g_commandSystem;
        g_gameServices = &services;
        g_commandSystem = &commands;
        g_gameData = &data;
        data.UsesSaveGames = true;
        // Without this setting no background game is started, and the lists for saveAndExit and
        // leaveGame would end after the return to the menus.
        services.vars["showFakeGame"] = "1";
        // Takes no argument and registers with the global command system, so it has to come after
        // that pointer is set to this fixture's own object.
        RegisterTopLevelCommands();
    }
    void TearDown() override
    {
        // The fixture's members are destroyed after this, so no global may keep pointing at them.
        g_gameData = nullptr;
        g_commandSystem = m_savedCommands;
        g_gameServices = m_savedServices;
    }
    // Runs a console line and gives the calls it made.
    std::vector<std::string> Run(const std::string& line)
    {
        // Only the call list restarts. The returned vector is a copy, so a test can keep it while
        // it runs further lines.
        services.calls.clear();
        commands.Execute(line, CommandSource::Console);
        return services.calls;
    }

    RecordingServices services;
    CommandSystem commands;
    GameData data;

private:
    GameServices* m_savedServices = nullptr;
    CommandSystem* m_savedCommands = nullptr;
};

// The full return to the menus, shared by saveAndExit, leaveGame, disconnect without a client, and
// a start made while the background game runs. The session and host are reset before the world,
// and the menus are set up and closed before Main and Help are shown.
const std::vector<std::string> kReturnToMenus = {
    "Client::ResetSession",      "ServerHost::Reset",       "World::Reset",
    "UISystem::SetupStartMenus", "UISystem::CloseAllMenus", "UISystem::ClearFocus",
    "UISystem::ShowMenu Main",   "UISystem::ShowMenu Help",
};

// Takes an initializer list so that named sequences and braced literals can be mixed in one
// expected value; the parts keep their order.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The background game leaves "PlayerName": it is the name the player joins other games under. Its
// player only shows that character: one it cannot load does not stop the program.
const std::vector<std::string> kFakeGameAtLevel6 = {
    "Client::LoadBackgroundPlayer",
    "Random::Range 1 6",
    "ServerHost::StartGame WorldOpeningScreen net=0 load=0 cov=6/1 diff=0 n=0 owner= mon=6 bg=1",
    "Client::Connect 001",
    "Client::ClearPaused 1",
};
} // namespace

TEST_F(GameCommandsTest, RegistersTheElevenCommands)
{
    struct Expected
    {
        const char* name;
        // One letter per argument: "sii" is a string and two integers, matching the three names in
        // the next field.
        const char* letters;
        const char* argumentNames;
        const char* help;
    };
    const Expected expected[] = {
        {"quit", "", "", "Quits the game"},
        {"start", "sii", "startWhat loadedCharacter multiplayer", "Starts a game"},
        {"startFakeGame", "", "", "Starts a fake game"},
        {"stopFakeGame", "", "", "Stops fake game"},
        {"resumeGame", "", "", "Resumes the last game"},
        {"saveAndExit", "", "", "Saves and exits game"},
        {"startServer", "", "", "Starts a server"},
        {"startInternetServer", "", "", "Starts an internet server"},
        {"disconnect", "", "", "Disconnects/Shuts down the server and/or client"},
        {"leaveGame", "", "", "Leaves the multiplayer game"},
        {"tryAutoStart", "", "", "Tries to auto start the world"},
    };
    for (const Expected& e : expected)
    {
        const ConsoleCommand* command = commands.Find(e.name);
        // Has to be an ASSERT, since the checks after it dereference the pointer.
        ASSERT_NE(command, nullptr) << e.name;
        EXPECT_EQ(command->argumentTypes, e.letters) << e.name;
        EXPECT_EQ(command->argumentNames, e.argumentNames) << e.name;
        EXPECT_EQ(command->help, e.help) << e.name;
        EXPECT_FALSE(command->trustedOnly) << e.name;
        EXPECT_EQ(command->flags, 0u) << e.name;
    }
    // The loop finds a missing or changed command; the total finds one that was added without a
    // row in the table.
    EXPECT_EQ(commands.CommandCount(), 11);
}

TEST_F(GameCommandsTest, StartHostsANewWorld)
{
    // Replaces the whole map, so the fixture's showFakeGame is gone as well. With no world name
    // given, the shape decides: "World" plus "Disc" gives WorldDisc. "Hard" and "Elite" each
    // become 2, seen as cov=4/2 and diff=2.
    services.vars = {{"CovenantStartingLevel", "4"},
                     {"CovenantDifficultyLevel", "Hard"},
                     {"WorldDifficultyLevel", "Elite"},
                     {"NumCovenants", "3"},
                     {"WorldName", ""},
                     {"WorldShapeName", "Disc"},
                     {"MonsterStartingLevel", "2"}};
    EXPECT_EQ(Run("start both 0 0"),
              (std::vector<std::string>{
                  "Graphics::DrawLoadingScreen", "Sound::StopAllChannels", "Graphics::SetCursor 7",
                  "Client::LoadLocalPlayer 0", "VerifyClass",
                  "ServerHost::StartGame WorldDisc net=0 load=0 cov=4/2 diff=2 n=3 owner=Player1 mon=2 bg=0",
                  "Client::Connect 000", "Client::StoreResumeVars"}));

    // The world difficulty kept in the user profile when the game data says so.
    data.UseUserDifficulty = true;
    // "Elite" already gave 2 in the first run, so leaving it would hide whether the 2 now comes
    // from UserWorldDifficulty.
    services.vars["WorldDifficultyLevel"] = "Normal";
    Run("start both 0 0");
    EXPECT_EQ(services.started.back().worldDifficulty, 2);

    // An unset covenant difficulty is the first one, as before any new-game menu sets it.
    services.vars["CovenantDifficultyLevel"] = "";
    Run("start both 0 0");
    EXPECT_EQ(services.started.back().covenantDifficulty, 0);
}

TEST_F(GameCommandsTest, StartNamesTheWorldFromTheShape)
{
    // The random shape asks for a number below 14, gets the fake's 7 and becomes "World7", which
    // must be in the world list for the game to start.
    services.vars["WorldShapeName"] = "RANDOM";
    const std::vector<std::string> calls = Run("start both 0 0");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Random::Int 14"), calls.end());
    EXPECT_EQ(services.started.back().worldName, "World7");

    // An empty shape adds nothing to the prefix, which leaves the plain entry "World".
    services.vars["WorldShapeName"] = "";
    Run("start both 0 0");
    EXPECT_EQ(services.started.back().worldName, "World");

    // A world definition that does not exist starts nothing.
    services.vars["WorldShapeName"] = "Ring";
    // Earlier starts in this test are still in the vector, so the check compares sizes instead of
    // expecting it to be empty.
    const std::size_t count = services.started.size();
    const std::vector<std::string> refused = Run("start both 0 0");
    EXPECT_EQ(services.started.size(), count);
    EXPECT_EQ(std::find(refused.begin(), refused.end(), "Client::StoreResumeVars"), refused.end());
}

TEST_F(GameCommandsTest, StartStopsWhenTheCharacterDoesNotPass)
{
    // A failed load ends the command before VerifyClass, shows a notice and clears the resume
    // variables.
    services.loadPlayerSucceeds = false;
    EXPECT_EQ(Run("start both 0 0"),
              (std::vector<std::string>{"Graphics::DrawLoadingScreen", "Sound::StopAllChannels",
                                        "Graphics::SetCursor 7", "Client::LoadLocalPlayer 0",
                                        "GameClient::ShowNotice '' 0", "Client::ClearResumeVars"}));
    services.loadPlayerSucceeds = true;
    services.verifyClass = false;
    // Names a world that exists, so the class check is the only thing left that can stop the
    // start. VerifyClass being the last call shows that nothing was hosted or stored after it.
    services.vars["WorldShapeName"] = "Disc";
    const std::vector<std::string> calls = Run("start both 0 0");
    EXPECT_EQ(calls.back(), "VerifyClass");
    EXPECT_TRUE(services.started.empty());
}

TEST_F(GameCommandsTest, AStartThatStopsLogsWhyAndLeavesTheMainMenuShown)
{
    struct Case
    {
        bool loadsPlayer;
        bool classPasses;
        const char* shape;
        const char* reason;
    };
    // Each row breaks one condition and leaves the others passing, so the logged reason can only
    // come from that check.
    const Case cases[] = {
        {false, true, "", "the character could not be loaded"},
        {true, false, "", "the character's class is not in the game data"},
        {true, true, "Ring", "no world entry named WorldRing"},
    };
    for (const Case& c : cases)
    {
        services.loadPlayerSucceeds = c.loadsPlayer;
        services.verifyClass = c.classPasses;
        services.vars["WorldShapeName"] = c.shape;
        // As the title screen's button does it: the background game ends and the Main menu shows.
        services.backgroundRunning = true;
        // Capturing has to begin before the line runs, and each capture is ended by
        // GetCapturedStderr before the next case begins another.
        testing::internal::CaptureStderr();
        const std::vector<std::string> calls = Run("start both 0 0");
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find(std::string("The game did not start: ") + c.reason), std::string::npos) << logged;
        // Guards the iterator arithmetic below, which would run past the end of a shorter list.
        ASSERT_GE(calls.size(), kReturnToMenus.size()) << c.reason;
        // The return to the menus must come first and complete. The rest of the list is then
        // scanned entry by entry, where rfind with position 0 tests only how a string begins,
        // because the hosting and connecting entries carry arguments after the name.
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + std::ptrdiff_t(kReturnToMenus.size())),
                  kReturnToMenus)
            << c.reason;
        // After that nothing closes the menus, hosts or connects.
        for (auto call = calls.begin() + std::ptrdiff_t(kReturnToMenus.size()); call != calls.end(); ++call)
            EXPECT_TRUE(call->rfind("ServerHost::StartGame", 0) != 0 && call->rfind("Client::Connect", 0) != 0 &&
                        *call != "UISystem::CloseAllMenus" && *call != "UISystem::ShowStartMenus")
                << c.reason << ": " << *call;
    }
    // The vector gathers starts over all the cases, so one check after the loop covers them
    // together.
    EXPECT_TRUE(services.started.empty());
}

TEST_F(GameCommandsTest, StartOfABackgroundGameEndsItButKeepsTheWorldName)
{
    services.backgroundRunning = true;
    // The fake's reset calls leave variables alone, so the recorded "SetVar WorldName" after the
    // return to the menus is what shows that the command writes the name back. "nothing" is
    // neither "client" nor "both", so no game is hosted afterwards.
    services.vars["WorldName"] = "WorldDisc";
    const std::vector<std::string> calls = Run("start nothing 0 0");
    const std::vector<std::string> expected =
        Join({kReturnToMenus,
              {"SetVar WorldName=WorldDisc", "Graphics::DrawLoadingScreen", "Sound::StopAllChannels",
               "Graphics::SetCursor 7", "Client::StoreResumeVars"}});
    EXPECT_EQ(calls, expected);
}

TEST_F(GameCommandsTest, StartWithOtherArgumentsOrTooFew)
{
    // Anything but "client" and "both" only prepares the screen and stores the resume vars.
    EXPECT_EQ(Run("start menu 0 0"),
              (std::vector<std::string>{"Graphics::DrawLoadingScreen", "Sound::StopAllChannels",
                                        "Graphics::SetCursor 7", "Client::StoreResumeVars"}));
    // A missing required argument refuses the line silently.
    testing::internal::CaptureStderr();
    // Two of the three arguments are given; the line is refused before the command makes even its
    // first call.
    EXPECT_TRUE(Run("start both 1").empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Networked: no resume vars.
    EXPECT_EQ(Run("start menu 0 1").back(), "Graphics::SetCursor 7");
}

TEST_F(GameCommandsTest, StartJoinsAServerAsClient)
{
    // Joining skips the loading screen and the sound stop, and stores no resume variables. The
    // first 1 reaches the player load as "loaded", and the background game is marked as ended only
    // after the request to enter has been made.
    EXPECT_EQ(Run("start client 1 1"),
              (std::vector<std::string>{"Graphics::SetCursor 7", "Client::LoadLocalPlayer 1",
                                        "Client::SetupSocket 1", "UISystem::CloseAllMenus",
                                        "UISystem::ShowStartMenus", "Client::JoinServer 10.0.0.5:26504 1",
                                        "Client::RequestEnterGame 90", "GameClient::SetBackgroundGame 0"}));
    // With a networked socket already open and the connection state at 2, the command keeps the
    // socket and sends the ready message instead of setting the socket up again.
    services.clientNetworkedSocket = true;
    services.connectionState = 2;
    const std::vector<std::string> accepted = Run("start client 1 1");
    EXPECT_EQ(std::find(accepted.begin(), accepted.end(), "Client::SetupSocket 1"), accepted.end());
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), "Client::SendReadyToConnect"), accepted.end());
}

TEST_F(GameCommandsTest, ResumeGameStartsTheSavedWorld)
{
    // The stored character becomes PlayerName and then the owner of the loaded world. The game
    // starts with load=1 and no world name, the covenant values stay 0, and both pause variables
    // are cleared at the end.
    services.vars["resumeGameChar"] = "Hero";
    services.lastSentLevel = -1; // the master server already knows
    EXPECT_EQ(
        Run("resumeGame"),
        (std::vector<std::string>{
            "SetVar PlayerName=Hero", "Graphics::DrawLoadingScreen", "Sound::StopAllChannels",
            "Graphics::SetCursor 7", "Client::LoadLocalPlayer 1",
            "ServerHost::StartGame  net=0 load=1 cov=0/0 diff=0 n=0 owner=Hero mon=0 bg=0",
            "Client::Connect 000", "Client::StoreResumeVars", "SetVar paused=0", "SetVar pausedAuto=0"}));

    // With no stored character there is nothing to resume, and the command makes no call at all.
    services.vars["resumeGameChar"] = "";
    EXPECT_TRUE(Run("resumeGame").empty());
}

TEST_F(GameCommandsTest, HostingTellsTheMasterServer)
{
    services.vars["resumeGameChar"] = "Hero";
    services.vars["InternetUIPath"] = "1";
    services.hostNetworked = true;
    // The hosted level differs from the level last sent (1 against 0), which goes with the
    // registration expected at the end of the list.
    services.hostedLevel = 1;
    services.lastSentLevel = 0;
    const std::vector<std::string> calls = Run("start both 1 1");
    // Only the last three calls are compared, as the loading steps before them are covered by
    // other tests.
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Client::Connect 100", "Master::StartHosting",
                                              "Master::RegisterServer"}));
}

TEST_F(GameCommandsTest, SaveAndExitSavesReturnsAndStartsTheBackgroundGame)
{
    // Makes saving add the on-screen text event; the next test sets it to 0 and expects none.
    services.vars["developer"] = "1";
    // A highest level of 9 gives a background game at level 6, while 4 stays 4 in the disconnect
    // test. The range runs from 1 to that level and the fake picks the top.
    services.highestLevel = 9;
    const std::vector<std::string> expected =
        Join({{"Client::SaveGameOnExit", "Game::SaveWorld Hero", "PersistentWorld::Save",
               "Graphics::AddTextEvent $$SavedGame$$ 320 100 5.0 2 1 0"},
              kReturnToMenus,
              kFakeGameAtLevel6});
    EXPECT_EQ(Run("saveAndExit"), expected);

    // Without saved games, or with a networked side, less happens.
    data.UsesSaveGames = false;
    services.hostNetworked = true;
    EXPECT_EQ(Run("saveAndExit"), kReturnToMenus);
}

TEST_F(GameCommandsTest, SaveGameLeavesTheBackgroundWorldAndTheTextEventOut)
{
    services.vars["developer"] = "0";
    services.backgroundRunning = true;
    // SaveGame is called directly here, so the list that Run would have cleared is cleared by
    // hand.
    services.calls.clear();
    SaveGame();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"Client::SaveGame"}));
    // Without game data nothing is saved. The list is not cleared in between, so a size still at 1
    // means the second call added nothing.
    g_gameData = nullptr;
    SaveGame();
    EXPECT_EQ(services.calls.size(), 1u);
}

TEST_F(GameCommandsTest, LeaveGameAndDisconnect)
{
    // The highest level is still 0 here, so the random range is 1 to 0 and the fake returns 0,
    // giving mon=0.
    EXPECT_EQ(Run("leaveGame"), Join({{"Client::LeaveGame 1"},
                                      kReturnToMenus,
                                      {"Client::LoadBackgroundPlayer", "Random::Range 1 0",
                                       "ServerHost::StartGame WorldOpeningScreen net=0 load=0 cov=0/1 diff=0 "
                                       "n=0 owner= mon=0 bg=1",
                                       "Client::Connect 001", "Client::ClearPaused 1"}}));
    // The client's disconnect brings the menus and the game behind them back itself; without a client
    // the command does.
    EXPECT_EQ(Run("disconnect"), (std::vector<std::string>{"ServerHost::Stop", "Client::Disconnect 10"}));
    // The same command now has to make the whole return to the menus itself, right after the host
    // stops.
    services.hasClient = false;
    services.highestLevel = 4;
    const std::vector<std::string> calls = Run("disconnect");
    // One more than the shared sequence, for the "ServerHost::Stop" in front; it keeps the
    // iterator range below inside the list.
    ASSERT_GE(calls.size(), 1 + kReturnToMenus.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 1 + std::ptrdiff_t(kReturnToMenus.size())),
              Join({{"ServerHost::Stop"}, kReturnToMenus}));
    EXPECT_EQ(services.started.back().monsterStartingLevel, 4);
}

TEST_F(GameCommandsTest, FakeGameNeedsItsSettingAndItsWorld)
{
    // With the setting off the command ends before it even loads the background player.
    services.vars["showFakeGame"] = "0";
    EXPECT_TRUE(Run("startFakeGame").empty());
    services.vars["showFakeGame"] = "1";
    // Takes the opening world out of the list. The player load still happens, but the missing
    // world is found before a level is picked or a game started.
    services.worlds = {"World"};
    EXPECT_EQ(Run("startFakeGame"), (std::vector<std::string>{"Client::LoadBackgroundPlayer"}));
    // The opening world is still missing, yet not even the player load is recorded: a background
    // game that already runs is checked for first.
    services.backgroundRunning = true;
    EXPECT_TRUE(Run("startFakeGame").empty());
    // Stopping resets only the session and the host; unlike leaving a game, it touches neither the
    // world nor the menus.
    EXPECT_EQ(Run("stopFakeGame"), (std::vector<std::string>{"Client::ResetSession", "ServerHost::Reset"}));
    services.backgroundRunning = false;
    EXPECT_TRUE(Run("stopFakeGame").empty());
}

TEST_F(GameCommandsTest, ServersAndQuit)
{
    // The host socket opens before the local client sets up its own and joins, and the join is not
    // marked as remote.
    EXPECT_EQ(Run("startServer"),
              (std::vector<std::string>{"ServerHost::OpenSocket 1", "Client::SetupSocket 1",
                                        "Client::SetServerAddress 127.0.0.1:26504",
                                        "Client::JoinServer 127.0.0.1:26504 0"}));
    const std::vector<std::string> internet = Run("startInternetServer");
    EXPECT_EQ(std::vector<std::string>(internet.end() - 2, internet.end()),
              (std::vector<std::string>{"Master::MarkHosting", "Master::RegisterServer"}));
    // Set to true first, so that the false below is known to be the quit command's doing.
    g_appRunning = true;
    EXPECT_EQ(Run("quit"), (std::vector<std::string>{"Platform::Quit"}));
    EXPECT_FALSE(g_appRunning);
}

TEST_F(GameCommandsTest, TryAutoStartPicksTheMonsterLevel)
{
    services.vars["autoStartServer"] = "1";
    // The setting alone is not enough: the list stays empty until a host game is both running and
    // networked.
    EXPECT_TRUE(Run("tryAutoStart").empty()); // no networked game running

    services.hostGameRunning = true;
    services.hostNetworked = true;
    services.vars["autoStartServerLevelChange"] = "2";
    struct Case
    {
        const char* useMin;
        const char* useMax;
        const char* level;
    };
    // The level is one of the players' levels plus the change of 2. The minimum wins when both
    // switches are on: 3 + 2 = 5. With only the maximum on it is 9 + 2 = 11, and with neither the
    // average gives 5 + 2 = 7.
    const Case cases[] = {{"1", "1", "5"}, {"0", "1", "11"}, {"0", "0", "7"}};
    for (const Case& c : cases)
    {
        services.vars["autoStartServerUseMin"] = c.useMin;
        services.vars["autoStartServerUseMax"] = c.useMax;
        // The monster level has to be stored before startNewWorld is issued, and both menus are
        // hidden ahead of it too.
        EXPECT_EQ(
            Run("tryAutoStart"),
            (std::vector<std::string>{std::string("SetVar MonsterStartingLevel=") + c.level,
                                      "SetVar paused=0", "SetVar pausedAuto=0", "Execute hideMenu SetupWorld",
                                      "Execute hideMenu LoseGame", "Execute startNewWorld"}));
    }
    // A host game is still running and networked, so only the switched-off setting can keep the
    // list empty.
    services.vars["autoStartServer"] = "0";
    EXPECT_TRUE(Run("tryAutoStart").empty());
}

// Uses no fixture, since the lookup needs only the services pointer, which is swapped and restored
// by hand. The checks are EXPECT and not ASSERT because an early return would leave the global
// pointing at a destroyed local.
TEST(WorldDefinitionExistsTest, MatchesEntryNamesInAnyCase)
{
    RecordingServices services;
    GameServices* saved = g_gameServices;
    g_gameServices = &services;
    EXPECT_TRUE(WorldDefinitionExists("worldopeningscreen"));
    EXPECT_FALSE(WorldDefinitionExists("Display World")); // the display name does not count
    EXPECT_FALSE(WorldDefinitionExists(""));
    g_gameServices = saved;
}
