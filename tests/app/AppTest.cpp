#include "app/App.h"

#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/GlobalStats.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "content/KeyBindings.h"
#include "content/Localization.h"
#include "content/NameGenerator.h"
#include "content/ResourceManager.h"
#include "core/ClassRegistry.h"
#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/EventSystem.h"
#include "core/InputSystem.h"
#include "core/Memory.h"
#include "core/LogSystem.h"
#include "core/Profiler.h"
#include "core/Random.h"
#include "core/SystemInfo.h"
#include "core/TaskSystem.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "client/Client.h"
#include "net/MasterServerClient.h"
#include "net/ClientConnection.h"
#include "net/NetworkSystem.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "server/Game.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"
#include "gamedata/InteractionKind.h"
#include "gamedata/InventoryBase.h"
#include "platform/SdlInputSystem.h"
#include "platform/SdlPlatformSystem.h"
#include "render/EffectsSystem.h"
#include "support/ScopedDataHome.h"
#include "support/ServerNotificationNames.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "render/ShaderSystem.h"
#include "server/PersistentWorld.h"
#include "server/SpawnSystem.h"
#include "sound/MoviePlayer.h"
#include "sound/SoundDriver.h"
#include "sound/SoundSystem.h"
#include "support/RecordingSoundDriver.h"
#include "tools/Editor.h"
#include "tools/ModelEditor.h"
#include "ui/MiniMap.h"
#include "ui/UISystem.h"
#include "ui/WorldMap.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <functional>
#include <set>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <execinfo.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#define LIFESTONE_HAS_SANITIZER_SYMBOLIZER 1
#endif
#endif
#ifndef LIFESTONE_HAS_SANITIZER_SYMBOLIZER
#define LIFESTONE_HAS_SANITIZER_SYMBOLIZER 0
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIFESTONE_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef LIFESTONE_HAS_ADDRESS_SANITIZER
#define LIFESTONE_HAS_ADDRESS_SANITIZER 0
#endif

namespace
{
struct FatalErrorRaised : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The real desktop platform with the frame loop's services scripted: the window's state, quit messages
// on request, sleeps recorded instead of taken, a fatal error thrown back to the test.
class RecordingPlatform : public SdlPlatformSystem
{
public:
    bool PumpMessages() override
    {
        // Tests script the window's state; focus moving between other tests' windows on the shared
        // display must not change it under them.
        const bool active = g_systemInfo ? g_systemInfo->m_windowActive : false;
        const bool minimized = g_systemInfo ? g_systemInfo->m_windowMinimized : false;
        const bool hadFocus = g_systemInfo ? g_systemInfo->m_windowHadFocus : false;
        bool result = SdlPlatformSystem::PumpMessages();
        if (g_systemInfo)
        {
            g_systemInfo->m_windowActive = active;
            g_systemInfo->m_windowMinimized = minimized;
            g_systemInfo->m_windowHadFocus = hadFocus;
        }
        if (!pumpResults.empty())
        {
            result = result && pumpResults.front();
            pumpResults.pop_front();
        }
        return result;
    }
    // The frame loop's sleeps are recorded, not taken; other threads (the loader) sleep for real.
    void Sleep(int milliseconds) override
    {
        if (std::this_thread::get_id() != mainThread)
        {
            SdlPlatformSystem::Sleep(milliseconds);
            return;
        }
        if (recordSleeps)
            sleeps.push_back(milliseconds);
        if (milliseconds == 0)
            SdlPlatformSystem::Sleep(0);
    }
    void FatalError(const std::string& message) override
    {
        fatalMessages.push_back(message);
        throw FatalErrorRaised(message);
    }
    void CheckSingleInstance() override {}
    int LogicalProcessorCount(bool) override { return 2; }

    std::thread::id mainThread = std::this_thread::get_id();
    static inline std::deque<bool> pumpResults;
    static inline std::vector<int> sleeps;
    // Off where a test counts allocations: a frame that waits for the loader spins on Sleep(0), and
    // the list would grow by as many entries as the machine's load makes the wait take.
    static inline bool recordSleeps = true;
    static inline std::vector<std::string> fatalMessages;
};

class ScriptedTimer : public TimerSystem
{
public:
    uint32_t GetMilliseconds() override { return now; }
    static inline uint32_t now = 1000;
};

// A driver whose start-up fails.
class FailingSoundDriver : public RecordingSoundDriver
{
public:
    FailingSoundDriver() : RecordingSoundDriver(32, false) {}
};

class FailingInput : public SdlInputSystem
{
public:
    bool Init(void*) override { return false; }
};

std::vector<std::string> g_steps;
void RecordStep(const char* step)
{
    g_steps.push_back(step);
}

// The systems in the order shutdown deletes them, with their pointers.
struct Deletion
{
    const char* step;
    std::function<bool()> alive;
};
#define SYSTEM(name, pointer)                                                                                \
    Deletion                                                                                                 \
    {                                                                                                        \
        "delete " name, [] { return pointer != nullptr; }                                                    \
    }

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A user folder of this test's own: tests run side by side and each writes a log and settings.
        home = std::make_unique<ScopedDataHome>();
        ASSERT_FALSE(home->Path().empty());
        setenv("LIFESTONE_NO_DIALOGS", "1", 1);
        ResetPlatformFactories();
        g_platformFactories.platform = [] { return static_cast<PlatformSystem*>(new RecordingPlatform); };
        g_platformFactories.timer = [] { return static_cast<TimerSystem*>(new ScriptedTimer); };
        RecordingPlatform::pumpResults.clear();
        RecordingPlatform::sleeps.clear();
        RecordingPlatform::recordSleeps = true;
        RecordingPlatform::fatalMessages.clear();
        ScriptedTimer::now = 1000;
        g_steps.clear();
        g_appStepHook = RecordStep;
    }
    void TearDown() override
    {
        g_appStepHook = nullptr;
        ResetPlatformFactories();
        home.reset();
    }

    std::unique_ptr<ScopedDataHome> home;

    // A 320 x 240 window in this test's settings, for tests that draw many frames.
    void WriteSmallWindowSettings() const
    {
        std::filesystem::create_directories(home->Path() + "/Lifestone/User");
        std::ofstream(home->Path() + "/Lifestone/User/user.cfg") << "r_width 320\nr_height 240\n";
    }

    // The game in a small window, active and shown, its frame steps not recorded (recording them
    // allocates).
    void InitActiveSmallWindow() const
    {
        WriteSmallWindowSettings();
        App_Init(nullptr, 1);
        ASSERT_TRUE(g_appRunning);
        g_appStepHook = nullptr;
        g_systemInfo->m_windowActive = true;
        g_systemInfo->m_windowMinimized = false;
    }

    // The steps from the first with this name to the next with the other name (exclusive).
    static std::vector<std::string> StepsBetween(const std::string& from, const std::string& to,
                                                 size_t start = 0)
    {
        auto begin = std::find(g_steps.begin() + long(start), g_steps.end(), from);
        auto end = std::find(begin, g_steps.end(), to);
        return std::vector<std::string>(begin, end);
    }
    static std::vector<std::string> Only(const std::vector<std::string>& steps, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& s : steps)
            if (s.rfind(prefix, 0) == 0)
                out.push_back(s);
        return out;
    }

    static std::string LogFileText()
    {
        std::string path = std::string(std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "") +
                           "/Lifestone/User/log.txt";
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(AppTest, StartsRunsAndShutsDownInOrder)
{
    App_Init(nullptr, 1);
    ASSERT_TRUE(g_appRunning);
    size_t startupEnd = g_steps.size();

    const std::vector<std::string> creations = {
        "create PlatformSystem", "create FileSystem",      "create DebugSystem",
        "create LogSystem",      "create TaskSystem",      "create Localization",
        "create ClassRegistry",  "create EventSystem",     "create CommandSystem",
        "create KeyBindings",    "create UserVarSystem",   "create TimerSystem",
        "create Profiler",       "create ColorTable",      "create NameGenerator",
        "create Random",         "create ResourceManager", "create ShaderSystem",
        "create GraphicsSystem", "create EffectsSystem",   "create LightingSystem",
        "create WorldMap",       "create MiniMap",         "create MoviePlayer",
        "create Database",       "create UISystem",        "create SystemInfo",
        "create InputSystem",    "create SoundSystem",     "create NetworkSystem",
        "create Client",         "create ServerHost",      "create MasterServerClient",
        "create GlobalStats",    "create Editor",          "create ModelEditor",
        "create World",          "create SpawnSystem",     "create PersistentWorld",
        "create PathFinder"};
    EXPECT_EQ(Only(std::vector<std::string>(g_steps.begin(), g_steps.end()), "create "), creations);
    // The server game's debug settings are there for "printvars".
    for (const char* name : {"ai_numActive", "printFindPaths", "printGetEntitiesInRange"})
        EXPECT_NE(g_userVarSystem->Find(name), nullptr) << name;
    // Its player commands are registered, so "printcommands" lists them.
    for (const char* name :
         {"chat", "stopSharedAdventure", "npcDonation", "npcFight", "craft", "shiftPowerupsDown", "shiftPowerupsUp"})
        EXPECT_NE(g_commandSystem->Find(name), nullptr) << name;

    const std::vector<std::string> secondPhase = {"MemoryStats_RegisterCommands",
                                                  "FileSystem::MountArchives",
                                                  "DebugSystem::Init",
                                                  "TaskSystem::Start",
                                                  "FileSystem::PrintDirectories",
                                                  "Localization::Init",
                                                  "EventSystem::FillPool",
                                                  "CommandSystem::RegisterCommands",
                                                  "UserVarSystem::RegisterCommands",
                                                  "Profiler::RegisterUserVars",
                                                  "NameGenerator::RegisterCommands",
                                                  "PlatformSystem::CheckSingleInstance",
                                                  "ResourceManager::Start",
                                                  "ShaderSystem::Init",
                                                  "GraphicsSystem::Init",
                                                  "RegisterModelResourceTypes",
                                                  "InputSystem::RegisterVars",
                                                  "KeyBindings::RegisterCommands",
                                                  "SoundSystem::RegisterResourceTypes",
                                                  "NetworkSystem::Init",
                                                  "Client::RegisterCommands",
                                                  "ServerHost::Init",
                                                  "MasterServerClient::Init",
                                                  "GlobalStats::Load"};
    EXPECT_EQ(StepsBetween("MemoryStats_RegisterCommands", "Database::Load"), secondPhase);

    const std::vector<std::string> rest = {"Database::Load",
                                           "GameData::Create",
                                           "LightingSystem::Init",
                                           "GraphicsSystem::InitGL",
                                           "SoundSystem::Init",
                                           "EffectsSystem::RegisterResourceTypes",
                                           "create World",
                                           "create SpawnSystem",
                                           "create PersistentWorld",
                                           "copy world grid",
                                           "World::RegisterAreaResourceType",
                                           "UISystem::Init",
                                           "WorldMap::Init",
                                           "MoviePlayer::RegisterCommands",
                                           "Editor::Register",
                                           "SystemInfo::Gather",
                                           "InputSystem::Init",
                                           "DebugSystem::Start",
                                           "start frame clock",
                                           "StartServerGame",
                                           "GameClient::Create",
                                           "create PathFinder",
                                           "ClassRegistry::RunInit",
                                           "RegisterTopLevelCommands",
                                           "GraphicsSystem::ShowCursor",
                                           "MoviePlayer::StartBranding",
                                           "StartFakeGame"};
    EXPECT_EQ(StepsBetween("Database::Load", "none"), rest);

    EXPECT_TRUE(g_client->m_initialized);
    for (const char* command :
         {"quit", "start", "startFakeGame", "stopFakeGame", "resumeGame", "saveAndExit", "startServer",
          "startInternetServer", "disconnect", "leaveGame", "tryAutoStart", "printmem"})
        EXPECT_NE(g_commandSystem->Find(command), nullptr) << command;

    for (int i = 0; i < 3; ++i)
    {
        ScriptedTimer::now += 16;
        App_Frame();
    }
    const std::vector<std::string> frame = {"Profiler::BeginFrame",
                                            "TimerSystem::Update",
                                            "World::UpdateLevels",
                                            "MasterServerClient::Update",
                                            "ServerHost::AccumulateTime",
                                            "InputSystem::Poll",
                                            "PlatformSystem::PumpMessages",
                                            "Client::ReceiveMessages",
                                            "Client::Update",
                                            "ServerHost::Update",
                                            "Localization::Update",
                                            "DebugSystem::Update",
                                            "Client::Render",
                                            "Profiler::EndFrame",
                                            "Sleep"};
    std::vector<std::string> lastFrame(g_steps.end() - long(frame.size()), g_steps.end());
    EXPECT_EQ(lastFrame, frame);
    EXPECT_EQ(g_steps.size(), startupEnd + 3 * frame.size());

    // Each deletion finds the systems deleted before it gone and those after it still there.
    const std::vector<Deletion> deletions = {SYSTEM("PathFinder", g_pathFinder),
                                             SYSTEM("GameClient", g_gameClient),
                                             SYSTEM("ModelEditor", g_modelEditor),
                                             SYSTEM("Editor", g_editor),
                                             SYSTEM("MoviePlayer", g_moviePlayer),
                                             SYSTEM("MiniMap", g_miniMap),
                                             SYSTEM("WorldMap", g_worldMap),
                                             SYSTEM("GlobalStats", g_globalStats),
                                             SYSTEM("Client", g_client),
                                             SYSTEM("ServerHost", g_serverHost),
                                             SYSTEM("MasterServerClient", g_masterServerClient),
                                             SYSTEM("NetworkSystem", g_networkSystem),
                                             SYSTEM("SoundSystem", g_soundSystem),
                                             SYSTEM("KeyBindings", g_keyBindings),
                                             SYSTEM("InputSystem", g_inputSystem),
                                             SYSTEM("UISystem", g_uiSystem),
                                             SYSTEM("PersistentWorld", g_persistentWorld),
                                             SYSTEM("Database", g_database),
                                             SYSTEM("GameData", g_gameData),
                                             SYSTEM("SpawnSystem", g_spawnSystem),
                                             SYSTEM("World", g_world),
                                             SYSTEM("LightingSystem", g_lightingSystem),
                                             SYSTEM("EffectsSystem", g_effectsSystem),
                                             SYSTEM("GraphicsSystem", g_graphicsSystem),
                                             SYSTEM("SystemInfo", g_systemInfo),
                                             SYSTEM("ShaderSystem", g_shaderSystem),
                                             SYSTEM("ResourceManager", g_resourceManager),
                                             SYSTEM("TaskSystem", g_taskSystem),
                                             SYSTEM("PlatformSystem", g_platformSystem),
                                             SYSTEM("Random", g_random),
                                             SYSTEM("NameGenerator", g_nameGenerator),
                                             SYSTEM("ColorTable", g_colorTable),
                                             SYSTEM("Profiler", g_profiler),
                                             SYSTEM("TimerSystem", g_timerSystem),
                                             SYSTEM("UserVarSystem", g_userVarSystem),
                                             SYSTEM("CommandSystem", g_commandSystem),
                                             SYSTEM("EventSystem", g_eventSystem),
                                             SYSTEM("ClassRegistry", g_classRegistry),
                                             SYSTEM("Localization", g_localization),
                                             SYSTEM("LogSystem", g_logSystem),
                                             SYSTEM("DebugSystem", g_debugSystem),
                                             SYSTEM("FileSystem", g_fileSystem)};
    static const std::vector<Deletion>* s_deletions = &deletions;
    static std::vector<std::string> s_mismatches;
    static std::vector<std::string> s_deleteSteps;
    s_mismatches.clear();
    s_deleteSteps.clear();
    g_appStepHook = [](const char* step)
    {
        g_steps.push_back(step);
        std::string name = step;
        if (name.rfind("delete ", 0) != 0)
            return;
        s_deleteSteps.push_back(name);
        size_t index = s_deleteSteps.size() - 1;
        for (size_t i = 0; i < s_deletions->size(); ++i)
        {
            bool alive = (*s_deletions)[i].alive();
            if (alive != (i >= index))
                s_mismatches.push_back(name + ": " + (*s_deletions)[i].step +
                                       (alive ? " still there" : " gone"));
        }
    };
    size_t shutdownStart = g_steps.size();
    App_Shutdown(false);
    std::vector<std::string> expectedDeletes;
    for (const Deletion& d : deletions)
        expectedDeletes.push_back(d.step);
    EXPECT_EQ(s_deleteSteps, expectedDeletes);
    EXPECT_EQ(s_mismatches, std::vector<std::string>{});

    // The loader stops after the server game and before sound and input; the statistics come before
    // the first deletion of step 8; the workers stop before the platform goes.
    std::vector<std::string> shutdown(g_steps.begin() + long(shutdownStart), g_steps.end());
    auto at = [&](const std::string& s)
    { return std::find(shutdown.begin(), shutdown.end(), s) - shutdown.begin(); };
    EXPECT_EQ(std::find(shutdown.begin(), shutdown.end(), "SaveGame"), shutdown.end()); // not asked to save
    EXPECT_LT(at("StopServerGame"), at("ResourceManager::Stop"));
    EXPECT_LT(at("ResourceManager::Stop"), at("SoundSystem::Shutdown"));
    EXPECT_LT(at("SoundSystem::Shutdown"), at("InputSystem::Shutdown"));
    EXPECT_LT(at("InputSystem::Shutdown"), at("print statistics"));
    EXPECT_LT(at("print statistics"), at("delete ModelEditor"));
    EXPECT_LT(at("GraphicsSystem::ReleaseWindow"), at("delete GraphicsSystem"));
    EXPECT_LT(at("delete ShaderSystem"), at("DebugSystem::DeleteScrollBar"));
    EXPECT_LT(at("DebugSystem::DeleteScrollBar"), at("delete ResourceManager"));
    EXPECT_LT(at("DeleteDeltaRecords"), at("TaskSystem::Stop"));
    EXPECT_LT(at("TaskSystem::Stop"), at("delete PlatformSystem"));
    EXPECT_LT(at("DebugSystem::SaveHistory"), at("delete DebugSystem"));

    std::string log = LogFileText();
    std::vector<size_t> positions;
    for (const char* line : {"Safe and dependant systems initialized\n", "Database parsed\n",
                             "Version 0.924\n", "Done initializing\n", "Memory System Stats"})
    {
        positions.push_back(log.find(line));
        EXPECT_NE(positions.back(), std::string::npos) << line;
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << log;
}

// "developer 2": each frame, once drawn, logs its number, the frame clock (the capped steps summed) and
// the world's time, for the scripts that time the game by them; "developer 1" logs none.
TEST_F(AppTest, DeveloperTwoLogsEachFramesClocks)
{
    App_Init(nullptr, 1);
    ASSERT_TRUE(g_appRunning);
    ScriptedTimer::now += 100;
    App_Frame();
    g_userVarSystem->SetString("developer", "2");
    ScriptedTimer::now += 1500; // a long frame steps the clock by a second
    App_Frame();
    ScriptedTimer::now += 250;
    App_Frame();
    const uint32_t last = g_frameClock.frames;
    const double world = double(g_serverHost->m_gameTimeMilliseconds) / 1000.0;
    g_userVarSystem->SetString("developer", "1");
    ScriptedTimer::now += 250;
    App_Frame();
    g_debugSystem->FlushAll();

    const std::string log = LogFileText();
    const std::regex line(R"(Frame (\d+) clock (\d+\.\d{3}) game (\d+\.\d{3})\n)");
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(*it);
    ASSERT_EQ(lines.size(), 2u) << log;
    EXPECT_EQ(std::stoul(lines[0][1]), last - 1);
    EXPECT_EQ(std::stoul(lines[1][1]), last);
    EXPECT_NEAR(std::stod(lines[1][2]) - std::stod(lines[0][2]), 0.25, 1e-6);
    EXPECT_NEAR(std::stod(lines[0][2]), g_frameClock.seconds - 0.5, 1e-3);
    EXPECT_NEAR(std::stod(lines[1][3]), world, 1e-3);
    App_Shutdown(false);
}

TEST_F(AppTest, FrameClockAndSleepRules)
{
    App_Init(nullptr, 1);
    ASSERT_TRUE(g_appRunning);
    g_userVarSystem->SetString("maxFps", "0");
    g_systemInfo->m_windowActive = true;
    g_systemInfo->m_windowMinimized = false;

    // The counter wraps: (wrap - previous) + current.
    ScriptedTimer::now = 4294967295u - 295;
    App_Frame();
    ScriptedTimer::now = 200;
    App_Frame();
    EXPECT_EQ(g_frameClock.milliseconds, 495u);
    EXPECT_EQ(g_frameMilliseconds, 495u);
    EXPECT_EQ(g_serverHost->m_lastFrameMilliseconds, 495u);

    // A long frame steps the game by at most a second; the server host still gets all of it.
    ScriptedTimer::now += 1500;
    App_Frame();
    EXPECT_FLOAT_EQ(g_frameClock.dt, 1.0f);
    EXPECT_EQ(g_serverHost->m_lastFrameMilliseconds, 1500u);
    ScriptedTimer::now += 250;
    App_Frame();
    EXPECT_FLOAT_EQ(g_frameClock.dt, 0.25f);

    // Sleeps: an active window at "maxFps" 0 does not wait; a minimised or inactive one yields 100 ms;
    // with "maxFps" the limiter's amount.
    struct Case
    {
        bool active, minimized;
        const char* maxFps;
        uint32_t frameMs;
        int sleep;
    };
    const Case cases[] = {
        {true, false, "0", 16, 0},  {true, true, "0", 16, 100},  {false, false, "0", 16, 100},
        {true, false, "50", 5, 15}, {false, true, "50", 5, 100},
    };
    for (const Case& c : cases)
    {
        g_systemInfo->m_windowActive = c.active;
        g_systemInfo->m_windowMinimized = c.minimized;
        g_userVarSystem->SetString("maxFps", c.maxFps);
        ScriptedTimer::now += c.frameMs;
        RecordingPlatform::sleeps.clear();
        App_Frame();
        ASSERT_FALSE(RecordingPlatform::sleeps.empty());
        EXPECT_EQ(RecordingPlatform::sleeps.back(), c.sleep)
            << "active " << c.active << " minimised " << c.minimized << " maxFps " << c.maxFps;
    }
    g_systemInfo->m_windowActive = true;
    g_systemInfo->m_windowMinimized = false;
    g_userVarSystem->SetString("maxFps", "0");

    // A quit message clears the run flag and the frame still runs to its end.
    RecordingPlatform::pumpResults = {false};
    g_steps.clear();
    App_Frame();
    EXPECT_FALSE(g_appRunning);
    auto pump = std::find(g_steps.begin(), g_steps.end(), "PlatformSystem::PumpMessages");
    for (const char* later : {"Client::ReceiveMessages", "Client::Update", "ServerHost::Update",
                              "DebugSystem::Update", "Client::Render", "Sleep"})
        EXPECT_NE(std::find(pump, g_steps.end(), later), g_steps.end()) << later;

    // "quit" does the same.
    g_appRunning = true;
    g_commandSystem->Execute("quit", CommandSource::Console);
    EXPECT_FALSE(g_appRunning);

    App_Shutdown(true);
    EXPECT_EQ(g_platformSystem, nullptr);
}

// Our heap calls in 60 frames of the start town: the goal is 0; these are what the level's frame still
// makes, with room for the town's chance events (the same build measured 129-225 standing, the quietest
// of three windows 129-177). Standing: most of them are things the town does now and then, each made
// anew: a blow's hit effect spawned and its deletion posted, events and status effects, new entities'
// records on the client, effects' parameter texts. Fighting (measured 136-486: a window with many
// particle bursts and the hovered foe's tooltip texts made each frame reads the most): the same, more
// often, plus swipe samples and particles. Lower them as the sites go (the test prints them).
constexpr int64_t kStandingFrameHeapCallsBound = 300;
constexpr int64_t kFightingFrameHeapCallsBound = 600;

// The heap allocations of the main thread per frame step, counted without allocating: the step hook
// charges what was allocated since the previous step to that step.
struct StepAllocations
{
    static constexpr int kMaxSteps = 32;
    const char* names[kMaxSteps] = {};
    int64_t counts[kMaxSteps] = {};
    int steps = 0;
    int current = -1;
    int64_t mark = 0;

    void Enter(const char* step)
    {
        int64_t now = MemoryStats_ThreadAllocations();
        if (current >= 0)
            counts[current] += now - mark;
        current = -1;
        for (int i = 0; i < steps && current < 0; ++i)
            if (std::strcmp(names[i], step) == 0)
                current = i;
        if (current < 0 && steps < kMaxSteps)
        {
            names[steps] = step;
            current = steps++;
        }
        mark = MemoryStats_ThreadAllocations();
    }
    void End()
    {
        if (current >= 0)
            counts[current] += MemoryStats_ThreadAllocations() - mark;
        current = -1;
    }
    int64_t Of(const std::string& step) const
    {
        for (int i = 0; i < steps; ++i)
            if (step == names[i])
                return counts[i];
        return -1;
    }
};
StepAllocations* g_stepAllocations = nullptr;

// Where the counted frames allocated: the first few allocations' steps and call stacks, taken inside
// the allocator without allocating, symbolized only when the test reports them.
struct AllocationSites
{
    static constexpr int kMaxSites = 4;
    static constexpr int kMaxFrames = 28;
    static constexpr int kAllocatorFrames = 4; // backtrace, the watch and the allocator's own two
    const char* step[kMaxSites] = {};
    size_t size[kMaxSites] = {};
    void* frames[kMaxSites][kMaxFrames] = {};
    int depth[kMaxSites] = {};
    int count = 0;

    std::string Report() const
    {
        std::string out;
        for (int i = 0; i < count && i < kMaxSites; ++i)
        {
            out += FormatString("allocation %d (%zu bytes) in %s:\n", i + 1, size[i], step[i] ? step[i] : "?");
            for (int f = kAllocatorFrames; f < depth[i]; ++f)
            {
                char line[512] = "";
#if LIFESTONE_HAS_SANITIZER_SYMBOLIZER
                __sanitizer_symbolize_pc(frames[i][f], "%p %F %L", line, sizeof line);
#else
                std::snprintf(line, sizeof line, "%p", frames[i][f]);
#endif
                out += FormatString("    %s\n", line);
            }
        }
        return out;
    }
};
AllocationSites g_allocationSites;

// The counted frames' allocations tallied by call stack (its frames above the allocator), without
// allocating: which sites make the most, symbolized only when reported.
struct AllocationTally
{
    static constexpr int kMaxSites = 256;
    static constexpr int kKeyFrames = 10;
    static constexpr int kMaxFrames = 18;
    void* frames[kMaxSites][kMaxFrames] = {};
    int depth[kMaxSites] = {};
    int64_t count[kMaxSites] = {};
    int sites = 0;
    int64_t untallied = 0;

    void Add()
    {
        void* stack[AllocationSites::kAllocatorFrames + kMaxFrames];
        const int n = backtrace(stack, AllocationSites::kAllocatorFrames + kMaxFrames) - AllocationSites::kAllocatorFrames;
        void** own = stack + AllocationSites::kAllocatorFrames;
        const int key = std::min(n, kKeyFrames);
        for (int i = 0; i < sites; ++i)
            if (std::equal(own, own + key, frames[i]) && std::min(depth[i], kKeyFrames) == key)
            {
                ++count[i];
                return;
            }
        if (sites == kMaxSites)
        {
            ++untallied;
            return;
        }
        std::copy(own, own + std::max(n, 0), frames[sites]);
        depth[sites] = std::max(n, 0);
        count[sites++] = 1;
    }
    // The top sites, each with its first frames outside the standard library.
    std::string Report(int top) const
    {
        std::vector<int> order;
        for (int i = 0; i < sites; ++i)
            order.push_back(i);
        std::sort(order.begin(), order.end(), [this](int a, int b) { return count[a] > count[b]; });
        std::string out;
        for (int k = 0; k < top && k < int(order.size()); ++k)
        {
            const int i = order[size_t(k)];
            out += FormatString("  %lld at:\n", static_cast<long long>(count[i]));
            int shown = 0;
            for (int f = 0; f < depth[i] && shown < 4; ++f)
            {
                char line[512] = "";
#if LIFESTONE_HAS_SANITIZER_SYMBOLIZER
                __sanitizer_symbolize_pc(frames[i][f], "%F %L", line, sizeof line);
#else
                std::snprintf(line, sizeof line, "%p", frames[i][f]);
#endif
                if (std::strstr(line, " std::") == line || std::strncmp(line, "in std::", 8) == 0 ||
                    std::strstr(line, "/c++/") != nullptr)
                    continue;
                out += FormatString("      %s\n", line);
                ++shown;
            }
        }
        if (untallied > 0)
            out += FormatString("  %lld at further sites\n", static_cast<long long>(untallied));
        return out;
    }
};
AllocationTally* g_allocationTally = nullptr;

void RecordAllocationSite(size_t countedSize, int)
{
    AllocationSites& sites = g_allocationSites;
    if (sites.count < AllocationSites::kMaxSites)
    {
        int i = sites.count;
        sites.step[i] = g_stepAllocations && g_stepAllocations->current >= 0
                            ? g_stepAllocations->names[g_stepAllocations->current]
                            : nullptr;
        sites.size[i] = countedSize;
        sites.depth[i] = backtrace(sites.frames[i], AllocationSites::kMaxFrames);
    }
    ++sites.count;
    if (g_allocationTally)
        g_allocationTally->Add();
}

// Once the game runs steadily (the menu over the background game, the window active), the frame's
// steps reuse what the first frames made instead of taking new blocks from the heap.
TEST_F(AppTest, SteadyFramesAllocateNothingInTheirQuietSteps)
{
    // A small window: what is counted does not depend on its size, and the software driver draws
    // it in a fraction of the default's time.
    ASSERT_NO_FATAL_FAILURE(InitActiveSmallWindow());
    RecordingPlatform::recordSleeps = false;
    constexpr int kWarmUpFrames = 120;
    constexpr int kCountedFrames = 60;
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        ScriptedTimer::now += 16;
        App_Frame();
    }
    // A townsperson's mood drift near the hidden player is a game event with a text of its own, and
    // the scene behind the menu is a new world each run: a window of frames that met one is counted
    // again, up to three times. An allocation of every frame shows in each window.
    static constexpr const char* kQuietSteps[] = {
        "Profiler::BeginFrame", "TimerSystem::Update", "World::UpdateLevels", "MasterServerClient::Update",
        "ServerHost::AccumulateTime", "InputSystem::Poll", "PlatformSystem::PumpMessages",
        "Client::ReceiveMessages", "Client::Update", "ServerHost::Update", "Localization::Update",
        "DebugSystem::Update", "Client::Render", "Profiler::EndFrame", "Sleep",
    };
    constexpr int kWindows = 3;
    void* warm[4];
    backtrace(warm, 4); // its first call loads the unwinder, which allocates
    for (int window = 1; window <= kWindows; ++window)
    {
        StepAllocations counted;
        g_stepAllocations = &counted;
        g_allocationSites = {};
        g_appStepHook = [](const char* step) { g_stepAllocations->Enter(step); };
        MemoryStats_SetThreadAllocationWatch(RecordAllocationSite);
        for (int i = 0; i < kCountedFrames; ++i)
        {
            ScriptedTimer::now += 16;
            App_Frame();
            counted.End();
        }
        MemoryStats_SetThreadAllocationWatch(nullptr);
        g_appStepHook = nullptr;
        g_stepAllocations = nullptr;

        bool quiet = true;
        for (const char* step : kQuietSteps)
            quiet = quiet && counted.Of(step) == 0;
        if (quiet)
            break;
        if (window < kWindows)
            continue;
        std::string report;
        for (int i = 0; i < counted.steps; ++i)
            report += FormatString("%s: %.1f a frame\n", counted.names[i],
                                   double(counted.counts[i]) / kCountedFrames);
        RecordProperty("allocations", report);
        for (const char* step : kQuietSteps)
            EXPECT_EQ(counted.Of(step), 0) << step << " (in each of " << kWindows << " windows of frames)\n"
                                           << report << g_allocationSites.Report();
    }
    App_Shutdown(false);
}

// The heap calls made outside our allocator (the GL driver's, mostly; SDL's and the C library's),
// counted by the sanitizer's allocation hook, which sees every block malloc gives: on the frame's own
// thread less those of our allocator, and on the other threads (the driver's rasterizer) apart.
struct OutsideAllocations
{
    static inline std::atomic<int64_t> otherThreads{0};
    static inline thread_local int64_t thisThread = 0;
    static inline std::thread::id frameThread;
    static inline bool counting = false;

    static void OnMalloc(const volatile void*, size_t)
    {
        if (!counting)
            return;
        if (std::this_thread::get_id() == frameThread)
            ++thisThread;
        else
            otherThreads.fetch_add(1, std::memory_order_relaxed);
    }
    static void OnFree(const volatile void*) {}
    // False where the build has no such hook (the release build): the driver's figure is not printed.
    static bool Install()
    {
#if LIFESTONE_HAS_ADDRESS_SANITIZER
        frameThread = std::this_thread::get_id();
        return __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#else
        return false;
#endif
    }
};

// Frames in the start town reuse what the first frames made: standing, and with an outlaw fighting the
// player beside it. Our own heap calls are counted by frame step and asserted; the driver's are printed
// apart (a count of what the driver does with the arrays it is given, not ours to assert).
TEST_F(AppTest, SteadyFramesInTheStartTownStandingAndFightingMakeNoHeapCallsOfOurs)
{
    ASSERT_NO_FATAL_FAILURE(InitActiveSmallWindow());
    RecordingPlatform::recordSleeps = false;
    auto frame = [](uint32_t milliseconds) {
        ScriptedTimer::now += milliseconds;
        App_Frame();
    };
    frame(50);
    g_commandSystem->Execute("start both 0 0", CommandSource::Console);
    for (int i = 0; i < 400 && !(g_client->ConnectionState() == kClientInGame && g_client->GetPlayerEntity()); ++i)
        frame(50);
    ASSERT_EQ(g_client->ConnectionState(), kClientInGame);
    Player* player = g_serverHost->PlayerOf(g_serverHost->clients.front());
    ASSERT_NE(player, nullptr);
    constexpr uint32_t kFrameMilliseconds = 16;
    constexpr int kSettleFrames = 5000 / kFrameMilliseconds; // five seconds in the town
    for (int i = 0; i < kSettleFrames; ++i)
        frame(kFrameMilliseconds);

    const bool outsideCounted = OutsideAllocations::Install();
    void* warm[4];
    backtrace(warm, 4); // its first call loads the unwinder, which allocates
    constexpr int kCountedFrames = 60;
    // A window of frames can meet a game event with a text of its own (a townsperson's line, a level-up
    // message); up to three windows are counted and the quietest is kept.
    constexpr int kWindows = 3;
    struct Count
    {
        int64_t ours = -1;
        std::string report;
    };
    auto count = [&](const char* what, int64_t bound) {
        Count best;
        for (int window = 1; window <= kWindows; ++window)
        {
            StepAllocations counted;
            g_stepAllocations = &counted;
            g_allocationSites = {};
            static AllocationTally tally;
            tally = {};
            g_allocationTally = &tally;
            OutsideAllocations::thisThread = 0;
            OutsideAllocations::otherThreads = 0;
            OutsideAllocations::counting = true;
            const int64_t before = MemoryStats_ThreadAllocations();
            g_appStepHook = [](const char* step) { g_stepAllocations->Enter(step); };
            MemoryStats_SetThreadAllocationWatch(RecordAllocationSite);
            for (int i = 0; i < kCountedFrames; ++i)
            {
                frame(kFrameMilliseconds);
                counted.End();
            }
            MemoryStats_SetThreadAllocationWatch(nullptr);
            g_appStepHook = nullptr;
            g_stepAllocations = nullptr;
            const int64_t ours = MemoryStats_ThreadAllocations() - before;
            OutsideAllocations::counting = false;
            std::string report = FormatString("%s, window %d: %lld heap calls of ours in %d frames\n", what, window,
                                              static_cast<long long>(ours), kCountedFrames);
            for (int i = 0; i < counted.steps; ++i)
                if (counted.counts[i] != 0)
                    report += FormatString("    %s: %lld\n", counted.names[i],
                                           static_cast<long long>(counted.counts[i]));
            if (outsideCounted)
                report += FormatString("  outside our allocator (the GL driver, SDL): %lld on the frame's thread, "
                                       "%lld on other threads\n",
                                       static_cast<long long>(OutsideAllocations::thisThread - ours),
                                       static_cast<long long>(OutsideAllocations::otherThreads.load()));
            g_allocationTally = nullptr;
            report += tally.Report(40);
            std::printf("%s", report.c_str());
            if (best.ours < 0 || ours < best.ours)
                best = {ours, report};
            if (ours <= bound)
                break;
        }
        return best;
    };

    const Count standing = count("standing", kStandingFrameHeapCallsBound);

    // An outlaw beside the player: it closes and strikes, the player's health falls, blows and their
    // sounds and effects play. A few seconds first, so that its first blow's loads are behind us.
    Actor* outlaw = g_spawnSystem->SpawnMonster(g_gameData->FindMonsterType("MonsterOutlaw"),
                                                WorldPos2(player->position.cell, player->position.x + 30.0f,
                                                          player->position.y),
                                                1, MonsterRarity::Normal, MonsterRarity::Normal, nullptr);
    ASSERT_NE(outlaw, nullptr);
    const SafePointer foe(outlaw);
    player->health = 1000000; // the player outlasts every blow of the counted frames
    const float health = player->health;
    for (int i = 0; i < 3000 / int(kFrameMilliseconds); ++i)
        frame(kFrameMilliseconds);
    const Count fighting = count("fighting", kFightingFrameHeapCallsBound);
    EXPECT_LT(player->health, health) << "the outlaw fought the player";
    EXPECT_NE(foe.GetAs<Actor>(), nullptr) << "the outlaw still stands";

    RecordProperty("standing", standing.report);
    RecordProperty("fighting", fighting.report);
    EXPECT_LE(standing.ours, kStandingFrameHeapCallsBound) << standing.report;
    EXPECT_LE(fighting.ours, kFightingFrameHeapCallsBound) << fighting.report;
    App_Shutdown(false);
}

TEST_F(AppTest, SigtermDuringStartUpEndsTheRunBeforeTheFirstFrame)
{
    // The signal arrives while the database loads; the run ends without a frame, cleanly.
    g_appStepHook = [](const char* step)
    {
        RecordStep(step);
        if (std::string(step) == "Database::Load")
            raise(SIGTERM);
    };
    EXPECT_EQ(AppMain(0, nullptr), 0);
    EXPECT_EQ(std::find(g_steps.begin(), g_steps.end(), "Profiler::BeginFrame"), g_steps.end());
    EXPECT_NE(std::find(g_steps.begin(), g_steps.end(), "delete FileSystem"), g_steps.end());
    EXPECT_EQ(g_platformSystem, nullptr);
}

TEST_F(AppTest, SoundAndInputFailuresEndTheRunWithTheirMessages)
{
    struct Case
    {
        void (*breakIt)();
        const char* message;
    };
    const Case cases[] = {
        {[] {
             g_platformFactories.soundDriver = []
             { return static_cast<SoundDriver*>(new FailingSoundDriver); };
         },
         "Sound system failed to initialize!  See User/log.txt for more info."},
        {[] { g_platformFactories.input = [] { return static_cast<InputSystem*>(new FailingInput); }; },
         "Input system failed to initialize!  See User/log.txt for more info."},
        {[] { g_platformFactories.input = []() -> InputSystem* { throw std::bad_alloc(); }; },
         "There is not enough memory to start the game!  See User/log.txt for more info."},
    };
    for (const Case& c : cases)
    {
        ResetPlatformFactories();
        g_platformFactories.platform = [] { return static_cast<PlatformSystem*>(new RecordingPlatform); };
        g_platformFactories.timer = [] { return static_cast<TimerSystem*>(new ScriptedTimer); };
        c.breakIt();
        RecordingPlatform::fatalMessages.clear();
        EXPECT_THROW(App_Init(nullptr, 1), FatalErrorRaised);
        EXPECT_FALSE(g_appRunning);
        EXPECT_EQ(RecordingPlatform::fatalMessages, std::vector<std::string>{c.message});
        EXPECT_TRUE(!g_client || !g_client->m_initialized); // nothing after the failure ran
        App_Shutdown(false);                       // what was made is still taken down cleanly
        EXPECT_EQ(g_debugSystem, nullptr);
    }
}

// One entity as the server has it or as the client mirrors it.
struct MirroredEntity
{
    int id, kind, entry, cell;
    float x, y;
    bool operator==(const MirroredEntity&) const = default;
};
std::ostream& operator<<(std::ostream& out, const MirroredEntity& e)
{
    return out << "{id " << e.id << " kind " << e.kind << " entry " << e.entry << " at " << e.cell << " " << e.x
               << " " << e.y << "}";
}

int EntryIdOf(const EntityBase& entity)
{
    return entity.GetEntry() ? entity.GetEntry()->Id() : -1;
}

// The game started as the main menu starts it, host and client in this process: for ten seconds of
// game time every frame registers the sun, and then the client mirrors exactly the server's entities
// in its player's send box (the walk takes some out of it), each where the server has it. The local
// link sends whole records, so the positions compare exactly; a mirror's drawn position eases toward
// the received one, so the received one counts.
TEST_F(AppTest, TenSecondsIntoAGameTheMirrorsAreTheServersEntitiesAndTheSunShinesEachFrame)
{
    // A small window: the frames are drawn, but what is compared does not depend on their size.
    ASSERT_NO_FATAL_FAILURE(InitActiveSmallWindow());
    constexpr uint32_t kFrameMilliseconds = 50; // one server tick a frame
    auto frame = [](uint32_t milliseconds) {
        ScriptedTimer::now += milliseconds;
        App_Frame();
    };
    auto suns = [] {
        int count = 0;
        for (int i = 0; i < g_lightingSystem->Count(); ++i)
            count += g_lightingSystem->Light(i).type == DynamicLight::Star;
        return count;
    };
    frame(kFrameMilliseconds);
    g_commandSystem->Execute("start both 0 0", CommandSource::Console);
    for (int i = 0; i < 400 && !(g_client->ConnectionState() == kClientInGame && g_client->GetPlayerEntity()); ++i)
        frame(kFrameMilliseconds);
    ASSERT_EQ(g_client->ConnectionState(), kClientInGame);
    ASSERT_NE(g_client->GetPlayerEntity(), nullptr);
    ASSERT_EQ(g_serverHost->clients.size(), 1u);

    // The player walks off: its own record carries no position, so its mirror stands where the client
    // walked it, and the server must have taken each step.
    PlayerClient& walker = *g_client->m_localPlayer;
    const WorldPos2 start = walker.position;
    walker.MoveTo(WorldPos2(start.cell, start.x + 120.0f, start.y + 40.0f));

    constexpr uint32_t kTicks = 200; // ten seconds
    const uint32_t firstTick = g_serverHost->m_tickCount;
    int frames = 0;
    std::vector<int> framesWithoutOneSun;
    while (g_serverHost->m_tickCount < firstTick + kTicks && frames < 2 * int(kTicks))
    {
        frame(kFrameMilliseconds);
        ++frames;
        if (suns() != 1)
            framesWithoutOneSun.push_back(frames);
    }
    EXPECT_EQ(g_serverHost->m_tickCount, firstTick + kTicks);
    EXPECT_EQ(framesWithoutOneSun, std::vector<int>{}) << "frames without exactly one sun, of " << frames;

    // The last frame's tick went out after the client had read its messages: read it now.
    g_client->ReceiveMessages();
    ServerClient& link = g_serverHost->clients.front();
    const Player* player = g_serverHost->PlayerOf(link);
    ASSERT_NE(player, nullptr);
    std::vector<Entity*> sent;
    g_serverHost->CollectRelevantEntities(sent, link, player);
    std::vector<MirroredEntity> server, client;
    for (const Entity* entity : sent)
        server.push_back({entity->entityId, entity->GetReplicatedKind(), EntryIdOf(*entity), entity->position.cell,
                          entity->position.x, entity->position.y});
    for (int id = 0; id < GameClient::kServerEntitySlots; ++id)
        if (const EntityClient* mirror = g_gameClient->GetEntity(id))
        {
            const WorldPos2& at = mirror == g_client->GetPlayerEntity() ? mirror->position : mirror->netPosition;
            client.push_back({id, mirror->replicatedKind, EntryIdOf(*mirror), at.cell, at.x, at.y});
        }
    std::sort(server.begin(), server.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    EXPECT_GT(server.size(), 1u) << "the player and what stands around it";
    EXPECT_EQ(server, client);
    EXPECT_GT(WorldPos2::Distance(player->position, start), 50.0f) << "the player walked";

    // A long frame runs in several steps, each lighting the world anew: still one sun.
    for (int i = 0; i < 3; ++i)
    {
        frame(120);
        EXPECT_EQ(suns(), 1) << "a frame of three steps";
    }
    App_Shutdown(false);
}

// Across everything the game registers, a remote server may run exactly the notifications; none of the
// commands that set user vars, send lines on or open pages is among them.
TEST_F(AppTest, TheWholeGameMarksExactlyTheNotificationsARemoteServerMayRun)
{
    App_Init(nullptr, 1);
    ASSERT_TRUE(g_appRunning);
    std::set<std::string> marked;
    for (const auto& [name, command] : g_commandSystem->Commands())
        if (command.flags & kCommandServerNotification)
            marked.insert(name);
    std::set<std::string> expected = GameServerNotificationNames();
    expected.insert("hnd");
    EXPECT_EQ(marked, expected);
    for (const char* name : {"setUserVar", "pasteToUserVar", "serverCommand", "openBrowser", "quit"})
        EXPECT_NE(g_commandSystem->Find(name), nullptr) << name << " is registered, unmarked";
    App_Shutdown(false);
}
} // namespace

// A real client over the loopback queue buys from the start town's merchant: the item goes into the
// bag and its price comes off the player's money.
TEST_F(AppTest, ABuyFromTheTownMerchantMovesTheItemIntoTheBagAndTakesItsPrice)
{
    ASSERT_NO_FATAL_FAILURE(InitActiveSmallWindow());
    auto frame = [] {
        ScriptedTimer::now += 50;
        App_Frame();
    };
    frame();
    g_commandSystem->Execute("start both 0 0", CommandSource::Console);
    for (int i = 0; i < 400 && !(g_client->ConnectionState() == kClientInGame && g_client->GetPlayerEntity()); ++i)
        frame();
    ASSERT_EQ(g_client->ConnectionState(), kClientInGame);
    Player* player = g_serverHost->PlayerOf(g_serverHost->clients.front());
    ASSERT_NE(player, nullptr);
    Vendor* merchant = nullptr;
    for (const EntitySlot& slot : g_game->entities)
        if (auto* vendor = dynamic_cast<Vendor*>(slot.entity);
            vendor && vendor->monsterType && vendor->GetEntryName() == "MonsterTownMerchant")
            merchant = vendor;
    std::string actors;
    for (const EntitySlot& slot : g_game->entities)
        if (auto* actor = dynamic_cast<Actor*>(slot.entity))
            actors += actor->GetEntryName() + (dynamic_cast<Vendor*>(actor) ? "(vendor) " : " ");
    ASSERT_NE(merchant, nullptr) << "the start town has its merchant; actors: " << actors;

    // The client opens the merchant: its input record names the trade, and the server stocks it.
    PlayerClient& walker = *g_client->m_localPlayer;
    for (int i = 0; i < 40 && !g_gameClient->GetEntity(merchant->entityId); ++i)
        frame();
    ASSERT_NE(g_gameClient->GetEntity(merchant->entityId), nullptr);
    walker.interactionEntity = g_gameClient->GetEntity(merchant->entityId);
    walker.actionMode = InteractionKind::VendorTrade;
    for (int i = 0; i < 40 && player->GetInteractionTarget() != merchant; ++i)
        frame();
    ASSERT_EQ(player->GetInteractionTarget(), merchant);
    ASSERT_NE(merchant->vendorLevel, -1);
    const Item* first = merchant->GetStockItem(0);
    ASSERT_NE(first, nullptr);
    const std::string entry = first->GetEntryName();
    const int price = first->GetValue(false);
    const int money = player->GetStat(CharacterStat::Money);
    ASSERT_LE(price, money) << "a new character can afford the first slot: " << entry << " of level "
                            << first->ItemLevel << " at the vendor level " << merchant->vendorLevel;
    auto carried = [&] {
        int count = 0;
        for (int group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
            for (int slot = 0; slot < player->GetInventory()->GetGroupSize(group); ++slot)
                if (const ItemBase* item = player->GetInventory()->GetItem(group, slot); item && item->GetEntryName() == entry)
                    count += item->StackCount;
        return count;
    };
    const int before = carried();

    g_client->SendCommand("buyItem 15 0 37 -1");
    for (int i = 0; i < 20 && player->GetStat(CharacterStat::Money) == money; ++i)
        frame();
    EXPECT_EQ(player->GetStat(CharacterStat::Money), money - price);
    EXPECT_EQ(carried(), before + 1);
    App_Shutdown(false);
}
