/*
 * Builds the global systems, starts them, steps them once a frame and takes them down again.
 * AppMain is the path through it: App_Init creates and starts everything, App_Frame repeats while
 * g_appRunning is set, and App_Shutdown saves and deletes. The systems are reached through global
 * pointers, so creation has to come before starting, and the order of deletion decides what a
 * destructor can still find. g_frameClock carries the time of each frame from the timer to the
 * server, the client and the log. Each stage is announced through g_appStepHook before it runs.
 */
#include "app/App.h"
#include "app/MasterServerHooks.h"

#include "core/TextKeys.h"

#include "client/ClientUIGameView.h"
#include "client/GameClient.h"
#include "client/GlobalStats.h"
#include "client/UserProfile.h"
#include "content/ModelResource.h"
#include "content/Database.h"
#include "content/FileSystem.h"
#include "content/KeyBindings.h"
#include "content/Localization.h"
#include "content/ModelResourceTypes.h"
#include "content/NameGenerator.h"
#include "content/ResourceManager.h"
#include "core/ClassRegistry.h"
#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/DeltaRecord.h"
#include "core/EventSystem.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Memory.h"
#include "core/PlatformSystem.h"
#include "core/Profiler.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/SystemInfo.h"
#include "core/TaskSystem.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/WorldPos.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "client/Client.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "server/ServerHost.h"
#include "platform/SdlFileSystem.h"
#include "platform/SdlGraphicsSystem.h"
#include "platform/SdlInputSystem.h"
#include "platform/SdlNetworkSystem.h"
#include "platform/SdlPlatformSystem.h"
#include "platform/SdlSystemInfo.h"
#include "platform/SdlTimerSystem.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "render/ShaderSystem.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/SpawnSystem.h"
#include "sound/MoviePlayer.h"
#include "sound/OpenALDriver.h"
#include "sound/SoundSystem.h"
#include "tools/Editor.h"
#include "tools/ModelEditor.h"
#include "ui/MiniMap.h"
#include "ui/UIConsoleView.h"
#include "ui/UISystem.h"
#include "ui/WorldMap.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include "app/GameCommands.h"

#include <new>

bool g_appRunning = false;
FrameClock g_frameClock;
PlatformFactories g_platformFactories;
void (*g_appStepHook)(const char* step) = nullptr;

namespace
{
constexpr const char* kAssetFolderName = "Assets";
constexpr const char* kSoundFailedMessage =
    "Sound system failed to initialize!  See User/log.txt for more info.";
constexpr const char* kInputFailedMessage =
    "Input system failed to initialize!  See User/log.txt for more info.";
constexpr const char* kOutOfMemoryMessage =
    "There is not enough memory to start the game!  See User/log.txt for more info.";

// The hook is told before the work begins, so when start-up or shutdown stops short, the last name
// reported is the step that was under way.
void Step(const char* name)
{
    if (g_appStepHook)
        g_appStepHook(name);
}

// Creates the system when its pointer is empty; an existing one is kept.
template <class T, class Make> void CreateWhenAbsent(T*& pointer, const char* step, Make make)
{
    Step(step);
    // make is not called at all when a system is already there, so an object put into the pointer
    // beforehand survives start-up.
    if (!pointer)
        pointer = make();
}

// Deletes the earlier system, if any, and installs a new one.
template <class T, class Make> void CreateAnew(T*& pointer, const char* step, Make make)
{
    Step(step);
    // The pointer is emptied before the delete, so code reached from the old destructor finds no
    // system instead of a half-destroyed one. The new system is made only after the old one is
    // gone; the two never exist together.
    T* old = pointer;
    pointer = nullptr;
    delete old;
    pointer = make();
}

// Every deletion clears the pointer, so systems deleted later see this one as absent.
template <class T> void Delete(T*& pointer, const char* step)
{
    Step(step);
    // Deleting a null pointer does nothing, so this also serves a system that was never created or
    // is already gone.
    T* old = pointer;
    pointer = nullptr;
    delete old;
}

PlatformSystem* MakeSdlPlatform()
{
    return new SdlPlatformSystem;
}
TimerSystem* MakeSdlTimer()
{
    return new SdlTimerSystem;
}
GraphicsSystem* MakeSdlGraphics()
{
    return new SdlGraphicsSystem;
}
SystemInfo* MakeSdlSystemInfo()
{
    return new SdlSystemInfo;
}
InputSystem* MakeSdlInput()
{
    return new SdlInputSystem;
}
NetworkSystem* MakeSdlNetwork()
{
    return new SdlNetworkSystem;
}
SoundDriver* MakeOpenAL()
{
    return new OpenALDriver;
}

// Needs g_platformSystem to exist. The run flag is cleared before the message is shown, so if
// FatalError returns, the frame loop in AppMain is not entered. It does not leave the caller:
// InitSteps goes on with its next step after a sound or input failure.
void Fatal(const char* message)
{
    g_appRunning = false;
    g_platformSystem->FatalError(message);
}
} // namespace

// Stores function pointers only. Nothing is built until CreatePlatformSystems or InitSteps calls
// them, and systems that already exist are not touched.
void ResetPlatformFactories()
{
    g_platformFactories.platform = MakeSdlPlatform;
    g_platformFactories.timer = MakeSdlTimer;
    g_platformFactories.graphics = MakeSdlGraphics;
    g_platformFactories.systemInfo = MakeSdlSystemInfo;
    g_platformFactories.input = MakeSdlInput;
    g_platformFactories.network = MakeSdlNetwork;
    g_platformFactories.soundDriver = MakeOpenAL;
}

namespace
{
// The constructor of this one static object fills the table before main runs, so a replacement
// factory assigned later is not overwritten by it.
struct DefaultFactories
{
    DefaultFactories() { ResetPlatformFactories(); }
} g_defaultFactories;
} // namespace

// Readings run from 0 up to wrapValue and then start again. With a wrapValue of 1000, going from
// 990 to 15 gives (1000 - 990) + 15 = 25 milliseconds, while 100 to 116 gives 16. Equal readings
// give 0. A gap longer than one whole wrap cannot be told from a short one.
uint32_t FrameMilliseconds(uint32_t previous, uint32_t current, uint32_t wrapValue)
{
    if (current >= previous)
        return current - previous;
    return (wrapValue - previous) + current;
}

// Mostly constructs; apart from the user variables, starting is left to App_StartSystems. Calling
// it again rebuilds the systems made with CreateAnew (those from the platform factories, the log
// and the user variables) and keeps the ones made with CreateWhenAbsent.
void CreatePlatformSystems()
{
    // The platform system comes first because Fatal reports through it, so it has to be there
    // before a later step can fail.
    CreateAnew(g_platformSystem, "create PlatformSystem", [] { return g_platformFactories.platform(); });
    Step("create FileSystem");
    FileSystem::Install(new SdlFileSystem, kAssetFolderName);
    CreateWhenAbsent(g_debugSystem, "create DebugSystem", [] { return new DebugSystem; });
    CreateAnew(g_logSystem, "create LogSystem", [] { return new LogSystem; });
    CreateWhenAbsent(g_taskSystem, "create TaskSystem", [] { return new TaskSystem; });
    CreateWhenAbsent(g_localization, "create Localization", [] { return new Localization; });
    CreateWhenAbsent(g_classRegistry, "create ClassRegistry", [] { return new ClassRegistry; });
    CreateWhenAbsent(g_eventSystem, "create EventSystem", [] { return new EventSystem; });
    CreateWhenAbsent(g_commandSystem, "create CommandSystem", [] { return new CommandSystem; });
    CreateWhenAbsent(g_keyBindings, "create KeyBindings", [] { return new KeyBindings; });
    CreateAnew(g_userVarSystem, "create UserVarSystem", [] { return new UserVarSystem; });
    // The user variables are loaded as soon as their system exists, before the systems further
    // down are constructed and before App_StartSystems registers the profiler's and the input
    // system's variables.
    g_userVarSystem->Load();
    g_userVarSystem->SetReady(true);
    CreateAnew(g_timerSystem, "create TimerSystem", [] { return g_platformFactories.timer(); });
    CreateWhenAbsent(g_profiler, "create Profiler", [] { return new Profiler; });
    CreateWhenAbsent(g_colorTable, "create ColorTable", [] { return new ColorTable; });
    Step("create NameGenerator");
    NameGenerator::Create();
    CreateWhenAbsent(g_random, "create Random", [] { return new Random; });
    CreateWhenAbsent(g_resourceManager, "create ResourceManager", [] { return new ResourceManager; });
    CreateWhenAbsent(g_shaderSystem, "create ShaderSystem", [] { return new ShaderSystem; });
    CreateAnew(g_graphicsSystem, "create GraphicsSystem", [] { return g_platformFactories.graphics(); });
    CreateWhenAbsent(g_effectsSystem, "create EffectsSystem", [] { return new EffectsSystem; });
    CreateWhenAbsent(g_lightingSystem, "create LightingSystem", [] { return new LightingSystem; });
    CreateWhenAbsent(g_worldMap, "create WorldMap", [] { return new WorldMap; });
    CreateWhenAbsent(g_miniMap, "create MiniMap", [] { return new MiniMap; });
    CreateWhenAbsent(g_moviePlayer, "create MoviePlayer", [] { return new MoviePlayer; });
    CreateWhenAbsent(g_database, "create Database", [] { return new Database; });
    CreateWhenAbsent(g_uiSystem, "create UISystem", [] { return new UISystem; });
    CreateAnew(g_systemInfo, "create SystemInfo", [] { return g_platformFactories.systemInfo(); });
    CreateAnew(g_inputSystem, "create InputSystem", [] { return g_platformFactories.input(); });
    CreateWhenAbsent(g_soundSystem, "create SoundSystem", [] { return new SoundSystem; });
    CreateAnew(g_networkSystem, "create NetworkSystem", [] { return g_platformFactories.network(); });
    CreateWhenAbsent(g_client, "create Client", [] { return new Client; });
    CreateWhenAbsent(g_serverHost, "create ServerHost", [] { return new ServerHost; });
    CreateWhenAbsent(g_masterServerClient, "create MasterServerClient",
                     [] { return new MasterServerClient; });
    CreateWhenAbsent(g_globalStats, "create GlobalStats", [] { return new GlobalStats; });
    CreateWhenAbsent(g_editor, "create Editor", [] { return new Editor; });
    CreateWhenAbsent(g_modelEditor, "create ModelEditor", [] { return new ModelEditor; });
}

// Expects CreatePlatformSystems to have run: the pointers are used here without a test. Graphics
// and sound are only prepared at this stage. InitSteps finishes them with InitGL and
// SoundSystem::Init once the database and the game data are loaded.
void App_StartSystems()
{
    Step("MemoryStats_RegisterCommands");
    MemoryStats_RegisterCommands();
    Step("FileSystem::MountArchives");
    // Archives are mounted ahead of the other systems' start, so localization, resources and
    // shaders start with them in place.
    g_fileSystem->MountArchives();
    Step("DebugSystem::Init");
    g_debugSystem->Init();
    Step("TaskSystem::Start");
    g_taskSystem->Start();
    Step("FileSystem::PrintDirectories");
    g_fileSystem->PrintDirectories();
    Step("Localization::Init");
    g_localization->Init();
    Step("EventSystem::FillPool");
    g_eventSystem->FillPool();
    Step("CommandSystem::RegisterCommands");
    g_commandSystem->RegisterCommands();
    Step("UserVarSystem::RegisterCommands");
    g_userVarSystem->RegisterCommands();
    Step("Profiler::RegisterUserVars");
    g_profiler->RegisterVars();
    Step("NameGenerator::RegisterCommands");
    g_nameGenerator->RegisterCommands();
    Step("PlatformSystem::CheckSingleInstance");
    g_platformSystem->CheckSingleInstance();
    Step("ResourceManager::Start");
    g_resourceManager->Start();
    Step("ShaderSystem::Init");
    g_shaderSystem->Init();
    Step("GraphicsSystem::Init");
    g_graphicsSystem->Init();
    Step("RegisterModelResourceTypes");
    RegisterModelResourceTypes();
    Step("InputSystem::RegisterVars");
    g_inputSystem->RegisterVars();
    Step("KeyBindings::RegisterCommands");
    g_keyBindings->RegisterCommands();
    Step("SoundSystem::RegisterResourceTypes");
    g_soundSystem->RegisterResourceTypes();
    g_soundSystem->RegisterMusicResourceType();
    Step("NetworkSystem::Init");
    g_networkSystem->Init();
    Step("Client::RegisterCommands");
    g_client->RegisterCommands();
    // Lets the client end the session on the server side through a callback; EndServerSession
    // resets the server host and the world and leaves the menus alone.
    g_client->onSessionEnded = EndServerSession;
    Step("ServerHost::Init");
    g_serverHost->Init();
    // A port another game holds is told to the player, who stays in the menus.
    g_serverHost->onSocketFailure = [](int port, const std::string& reason) {
        // The client is looked up when the failure happens, not when the callback is installed.
        // App_Shutdown deletes the client before the server host, so the callback can outlive it.
        if (g_client)
            g_client->ShowNetworkMessage(LIFESTONE_TEXT_KEY("NetworkMessagePortUnavailable", "%d %s", port, reason.c_str()));
    };
    Step("MasterServerClient::Init");
    // The hooks go in before Init, so they are already in place while it runs.
    InstallMasterServerHooks(*g_masterServerClient);
    g_masterServerClient->Init();
    Step("GlobalStats::Load");
    g_globalStats->Load();
}

namespace
{
// Declared ahead so that App_Init can wrap the whole sequence in one try block while the long body
// stays below it.
void InitSteps(void* instance, int showCommand);
} // namespace

void App_Init(void* instance, int showCommand)
{
    // Content sizes are bounded, but a start-up that still runs out of memory says so in plain words
    // instead of ending in an uncaught exception.
    try
    {
        // Only running out of memory is caught; other exceptions pass through. The systems made
        // before the failure are kept, and App_Shutdown deletes them.
        InitSteps(instance, showCommand);
    }
    catch (const std::bad_alloc&)
    {
        Fatal(kOutOfMemoryMessage);
    }
}

namespace
{
// The order follows the data: the database is loaded before the game data is created, the grid and
// model values are copied from the game data, and the background game starts last because it needs
// the client, the server host and the world definitions.
void InitSteps(void* instance, int showCommand)
{
    // Raised before anything can fail. No later step of start-up sets it again, so a Fatal on the
    // way stays in force when AppMain reaches its loop.
    g_appRunning = true;
    // The console draws, beeps and hooks keys through the user interface from the first line on.
    InstallConsoleView();
    CreatePlatformSystems();
    App_StartSystems();
    LogPrint("Safe and dependant systems initialized\n");

    Step("Database::Load");
    g_database->Load();
    LogPrint("Database parsed\n");
    Step("GameData::Create");
    GameData::Create();
    LogDeveloper(FormatString("Version %s\n\n", g_gameData->Version.c_str()));

    Step("LightingSystem::Init");
    g_lightingSystem->Init();
    Step("GraphicsSystem::InitGL");
    g_graphicsSystem->InitGL(showCommand);

    Step("SoundSystem::Init");
    // The sound driver is made at this moment by its factory and handed straight to Init. After a
    // failure the remaining steps still run if FatalError returns, but no frame follows.
    if (!g_soundSystem->Init(g_platformFactories.soundDriver()))
        Fatal(kSoundFailedMessage);
    Step("EffectsSystem::RegisterResourceTypes");
    g_effectsSystem->RegisterResourceTypes();

    // The world, the spawn system and the persistent world are made here and not with the others,
    // so the game data already exists when they are constructed.
    CreateWhenAbsent(g_world, "create World", [] { return new World; });
    CreateWhenAbsent(g_spawnSystem, "create SpawnSystem", [] { return new SpawnSystem; });
    g_spawnSystem->Load();
    CreateWhenAbsent(g_persistentWorld, "create PersistentWorld", [] { return new PersistentWorld; });

    Step("copy world grid");
    // Both cell sides come from GridSize, so cells are square, and the halves are derived from
    // them: a GridSize of 20 gives 20 by 20 cells with halves of 10. The level's width in cells is
    // tiles times cells per tile, so 8 tiles of 16 cells make 128. These are copies; a later
    // change to the game data does not reach them.
    g_worldGrid.cellWidth = g_gameData->GridSize;
    g_worldGrid.cellHeight = g_gameData->GridSize;
    g_worldGrid.halfCellWidth = g_worldGrid.cellWidth * 0.5f;
    g_worldGrid.halfCellHeight = g_worldGrid.cellHeight * 0.5f;
    g_worldGrid.offsetX = g_gameData->GridOffset;
    g_worldGrid.levelWidthInCells = g_gameData->LevelTileWidth * g_gameData->GridCellsPerTile;
    g_worldLevelSize.width = g_gameData->LevelWidth;
    g_worldLevelSize.height = g_gameData->LevelHeight;
    // Content cannot read game data itself: the model files get the values they need here.
    g_modelGameValues.tileWidth = g_gameData->TileWidth;
    g_modelGameValues.tileHeight = g_gameData->TileHeight;
    g_modelGameValues.gridCellsPerTile = g_gameData->GridCellsPerTile;
    g_modelGameValues.differentAnimsBlendFrames = g_gameData->DifferentAnimsBlendFrames;

    Step("World::RegisterAreaResourceType");
    g_world->RegisterAreaResourceType();
    Step("UISystem::Init");
    InstallClientUIGameView();
    g_uiSystem->Init();
    Step("WorldMap::Init");
    g_worldMap->Init();
    g_miniMap->Init();
    Step("MoviePlayer::RegisterCommands");
    g_moviePlayer->RegisterCommands();
    Step("Editor::Register");
    // The model editor first: the area editor chains its view and wheel onto the model editor's.
    g_modelEditor->Register();
    g_editor->Register();

    Step("SystemInfo::Gather");
    g_systemInfo->Gather();

    Step("InputSystem::Init");
    // FinishInit runs only when Init has succeeded, and a failure of either one gives the same
    // message.
    if (!g_inputSystem->Init(instance) || !g_inputSystem->FinishInit())
        Fatal(kInputFailedMessage);

    Step("DebugSystem::Start");
    g_debugSystem->Start();

    Step("start frame clock");
    // Both readings start at the present time, so the first frame does not count the loading done
    // above. The steps below still fall into that frame, and its dt is limited to
    // kMaxFrameSeconds.
    g_frameClock.previous = g_frameClock.current = g_timerSystem->GetMilliseconds();
    g_frameClock.milliseconds = 0;
    g_frameClock.dt = 0.0f;
    g_frameMilliseconds = 0;

    Step("StartServerGame");
    StartServerGame();
    Step("GameClient::Create");
    GameClient::Create();
    CreateWhenAbsent(g_pathFinder, "create PathFinder", [] { return new PathFinder; });

    Step("ClassRegistry::RunInit");
    // RunPostInit is called after RunInit has returned, so post-init work can build on what the
    // first pass set up.
    g_classRegistry->RunInit();
    g_classRegistry->RunPostInit();

    Step("RegisterTopLevelCommands");
    RegisterTopLevelCommands();
    // Set after the top-level commands are registered and before the branding movie and the
    // background game start.
    g_client->m_initialized = true;
    LogPrint("Done initializing\n");

    Step("GraphicsSystem::ShowCursor");
    g_graphicsSystem->ShowCursor();
    Step("MoviePlayer::StartBranding");
    g_moviePlayer->StartBranding();
    Step("StartFakeGame");
    // Returns quietly when the background game is turned off or its player or world is not
    // available; start-up then ends with no game behind the menus.
    StartFakeGame();
}
} // namespace

namespace
{
// "developer 2": a line a frame, once it is drawn, in the log file only: the frame's clock and the
// world's (the server's ticks), which run slower than the wall clock on a loaded machine. Scripts
// that play the game time what it does by them.
void LogFrameClock()
{
    if (!g_debugSystem || g_debugSystem->DeveloperLevel() < 2)
        return;
    // The server keeps its time in milliseconds, so 12500 is written as 12.500. Without a server
    // host the world's clock reads 0.
    const double world = g_serverHost ? double(g_serverHost->m_gameTimeMilliseconds) / 1000.0 : 0.0;
    g_debugSystem->WriteLogFile(
        FormatString("Frame %u clock %.3f game %.3f\n", g_frameClock.frames, g_frameClock.seconds, world));
}
} // namespace

// One pass runs from time to picture: read the clock, give the server its time, poll input and
// window messages, update the client, update the server, render, then sleep. Most systems are used
// without a test, so App_Init must have completed.
void App_Frame()
{
    Step("Profiler::BeginFrame");
    g_profiler->BeginFrame();

    g_frameClock.previous = g_frameClock.current;
    g_frameClock.current = g_timerSystem->GetMilliseconds();
    // This value is not limited. ServerHost::AccumulateTime receives it as it is, while the
    // client, the debug system and the master server client get the limited dt.
    g_frameClock.milliseconds =
        FrameMilliseconds(g_frameClock.previous, g_frameClock.current, g_timerSystem->m_wrapValue);
    g_frameMilliseconds = g_frameClock.milliseconds;
    float dt = float(g_frameClock.milliseconds) / 1000.0f;
    // After a stall of 2500 milliseconds, milliseconds stays 2500 but dt becomes 1.0, so code that
    // moves things by dt takes no larger step than that.
    if (dt > kMaxFrameSeconds)
        dt = kMaxFrameSeconds;
    g_frameClock.dt = dt;
    ++g_frameClock.frames;
    // Adds up the limited dt, so after a long stall this clock falls behind real time: the 2.5
    // second stall adds only 1.0.
    g_frameClock.seconds += dt;

    Step("TimerSystem::Update");
    g_timerSystem->Update();
    Step("World::UpdateLevels");
    if (g_world)
        g_world->UpdateLevels();
    Step("MasterServerClient::Update");
    g_masterServerClient->Update(dt);
    Step("ServerHost::AccumulateTime");
    // The pause state is passed along with the time, so the server host decides what a paused
    // client means for the game's clock.
    g_serverHost->AccumulateTime(g_frameClock.milliseconds, g_client->IsPaused());
    Step("InputSystem::Poll");
    g_inputSystem->Poll();
    Step("PlatformSystem::PumpMessages");
    if (!g_platformSystem->PumpMessages())
        g_appRunning = false; // the frame still runs to its end
    Step("Client::ReceiveMessages");
    g_client->ReceiveMessages();
    Step("Client::Update");
    g_client->Update(dt);
    Step("ServerHost::Update");
    g_serverHost->Update(dt);
    Step("Localization::Update");
    if (g_localization)
        g_localization->Update();
    Step("DebugSystem::Update");
    g_debugSystem->Update(dt);
    Step("Client::Render");
    g_client->Render(dt);
    if (g_serverHost->m_gameRunning)
    {
        g_profiler->Begin(Profiler::kServerEnd);
        g_profiler->End(Profiler::kServerEnd);
    }
    Step("Profiler::EndFrame");
    g_profiler->EndFrame();
    LogFrameClock();

    Step("Sleep");
    bool networkedServer = g_serverHost->m_socketOpen && g_serverHost->m_networked;
    bool movieActive = g_moviePlayer && g_moviePlayer->IsPlaying();
    // Without system information the window counts as active and not minimised, so the frame rate
    // is kept rather than lowered.
    bool windowActive = !g_systemInfo || g_systemInfo->m_windowActive;
    bool windowMinimized = g_systemInfo && g_systemInfo->m_windowMinimized;
    // A networked server, a movie or an active window keeps the frame rate; otherwise yield the processor.
    int sleep = kInactiveSleepMilliseconds;
    // A minimised window takes the long sleep even if it is marked active, unless a networked
    // server or a movie needs the frames. At 100 milliseconds of sleep there are at most about ten
    // frames a second.
    if (networkedServer || movieActive || (windowActive && !windowMinimized))
        sleep = g_graphicsSystem->GetFrameSleepTime();
    g_platformSystem->Sleep(sleep);
}

// Saves first, while the client and the server host still exist, then stops, prints and deletes.
// Systems called directly here are tested first, so one that was never created is skipped.
void App_Shutdown(bool save)
{
    if (save)
    {
        Step("SaveGame");
        SaveGame(true);
    }
    Delete(g_pathFinder, "delete PathFinder");
    Step("UserProfile::Save");
    // The profile belongs to the game client's data, so it is written before the game client is
    // deleted.
    if (g_gameClient && g_gameClient->m_userProfile)
        g_gameClient->m_userProfile->Save();
    Delete(g_gameClient, "delete GameClient");
    Step("StopServerGame");
    StopServerGame();

    // The loader may touch any system below, so it stops before the first of them goes.
    Step("ResourceManager::Stop");
    if (g_resourceManager)
        g_resourceManager->Stop();

    Step("SoundSystem::Shutdown");
    // Sound and input are shut down here but deleted further down. Their pointers stay valid while
    // the editors, the maps and the client are destroyed.
    if (g_soundSystem)
        g_soundSystem->Shutdown();
    Step("InputSystem::Shutdown");
    if (g_inputSystem)
        g_inputSystem->Shutdown();

    Step("print statistics");
    // Statistics are printed before the larger part of the deletions, while the systems that hold
    // the figures are still there.
    if (g_fileSystem)
        g_fileSystem->PrintStats();
    MemoryStats_Print();
    if (g_debugSystem)
        g_debugSystem->PrintStats();
    if (g_userVarSystem)
        g_userVarSystem->PrintStats();
    if (g_profiler)
        g_profiler->PrintOverall();

    Delete(g_modelEditor, "delete ModelEditor");
    Delete(g_editor, "delete Editor");
    Delete(g_moviePlayer, "delete MoviePlayer");
    Delete(g_miniMap, "delete MiniMap");
    Delete(g_worldMap, "delete WorldMap");
    Delete(g_globalStats, "delete GlobalStats");
    // The client goes before the server host; from here on the port failure callback finds
    // g_client empty and shows nothing.
    Delete(g_client, "delete Client");
    Delete(g_serverHost, "delete ServerHost");
    Delete(g_masterServerClient, "delete MasterServerClient");

    Step("NetworkSystem::Stop");
    // Only a network that was started is stopped. One that was created but never reached its Init
    // is simply deleted.
    if (g_networkSystem && g_networkSystem->m_started)
        g_networkSystem->Stop();
    Delete(g_networkSystem, "delete NetworkSystem");

    Delete(g_soundSystem, "delete SoundSystem");
    Delete(g_keyBindings, "delete KeyBindings");
    Delete(g_inputSystem, "delete InputSystem");
    Delete(g_uiSystem, "delete UISystem");
    Delete(g_persistentWorld, "delete PersistentWorld");
    Delete(g_database, "delete Database");
    Delete(g_gameData, "delete GameData");
    Delete(g_spawnSystem, "delete SpawnSystem");
    Delete(g_world, "delete World");
    Delete(g_lightingSystem, "delete LightingSystem");
    Delete(g_effectsSystem, "delete EffectsSystem");

    Step("GraphicsSystem::ReleaseWindow");
    // The gamma is restored while the window still exists, and the window and the cursors are
    // released before the graphics system that holds them is deleted.
    if (g_graphicsSystem)
    {
        g_graphicsSystem->RestoreGamma();
        g_graphicsSystem->ReleaseWindow();
        g_graphicsSystem->ReleaseCursors();
    }
    Delete(g_graphicsSystem, "delete GraphicsSystem");

    Delete(g_systemInfo, "delete SystemInfo");
    Delete(g_shaderSystem, "delete ShaderSystem");
    Step("DebugSystem::DeleteScrollBar");
    // The debug system itself lives on almost to the end, but its scroll bar is removed now, ahead
    // of the resource manager.
    if (g_debugSystem)
        g_debugSystem->DeleteScrollBar();
    Delete(g_resourceManager, "delete ResourceManager");

    Step("DeleteDeltaRecords");
    DeleteDeltaRecords(DeltaRecordPool());

    // The workers use the platform's threads, so they stop before it goes.
    Step("TaskSystem::Stop");
    if (g_taskSystem)
        g_taskSystem->Stop();
    Delete(g_taskSystem, "delete TaskSystem");

    // Fatal cannot be used after this point, since it calls the platform system without a test.
    Delete(g_platformSystem, "delete PlatformSystem");
    Delete(g_random, "delete Random");
    Delete(g_nameGenerator, "delete NameGenerator");
    Delete(g_colorTable, "delete ColorTable");
    Delete(g_profiler, "delete Profiler");
    Delete(g_timerSystem, "delete TimerSystem");
    Delete(g_userVarSystem, "delete UserVarSystem");
    Delete(g_commandSystem, "delete CommandSystem");
    Delete(g_eventSystem, "delete EventSystem");
    Delete(g_classRegistry, "delete ClassRegistry");
    Delete(g_localization, "delete Localization");
    Delete(g_logSystem, "delete LogSystem");

    Step("DebugSystem::SaveHistory");
    // The debug system outlives the log and nearly everything else, so its history takes in the
    // messages of the shutdown. The file system is deleted last, after the history is saved.
    if (g_debugSystem)
        g_debugSystem->SaveHistory();
    Delete(g_debugSystem, "delete DebugSystem");
    Delete(g_fileSystem, "delete FileSystem");
}

int AppMain(int argc, char** argv)
{
    (void)argc;
    (void)argv; // the command line is not used; automatic starts are driven by user vars
    App_Init(nullptr, 1);
    // A quit asked for while the game started (SIGTERM during loading) ends it before the first frame.
    if (g_platformSystem && g_platformSystem->QuitRequested())
        g_appRunning = false;
    while (g_appRunning)
        App_Frame();
    // Runs also when start-up cleared the run flag and no frame was drawn, and it asks for a save
    // in that case too. The return value is 0 either way.
    App_Shutdown(true);
    return 0;
}
