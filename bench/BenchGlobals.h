// The process-wide services the benchmarks install, kept as they were when a scope began and put
// back when it ends. Every benchmark case's fixture holds one before anything else (so it is undone
// last): a case leaves the next one the process it found, whatever it installed, and the whole suite
// runs in one process.
#pragma once

#include "client/Client.h"
#include "content/Database.h"
#include "content/FileSystem.h"
#include "content/Localization.h"
#include "content/NameGenerator.h"
#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/ContentServices.h"
#include "core/DebugSystem.h"
#include "core/Random.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/WorldPos.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "net/NetworkSystem.h"
#include "render/GraphicsSystem.h"
#include "render/ShaderSystem.h"
#include "server/CombatSystem.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "ui/UISystem.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <type_traits>

// One list makes the saved copies, the save and the restore.
#define LIFESTONE_BENCH_GLOBALS(X)                                                                           \
    X(g_fileSystem)                                                                                          \
    X(g_contentServices)                                                                                     \
    X(g_database)                                                                                            \
    X(g_gameData)                                                                                            \
    X(g_localization)                                                                                        \
    X(g_nameGenerator)                                                                                       \
    X(g_resourceManager)                                                                                     \
    X(g_colorTable)                                                                                          \
    X(g_random)                                                                                              \
    X(g_userVarSystem)                                                                                       \
    X(g_commandSystem)                                                                                       \
    X(g_debugSystem)                                                                                         \
    X(g_timerSystem)                                                                                         \
    X(g_world)                                                                                               \
    X(g_worldGrid)                                                                                           \
    X(g_worldLevelSize)                                                                                      \
    X(g_pathFinder)                                                                                          \
    X(g_game)                                                                                                \
    X(g_serverHost)                                                                                          \
    X(g_networkSystem)                                                                                       \
    X(g_spawnSystem)                                                                                         \
    X(g_factionSystem)                                                                                       \
    X(g_combatSystem)                                                                                        \
    X(g_shaderSystem)                                                                                        \
    X(g_graphicsSystem)                                                                                      \
    X(g_client)                                                                                              \
    X(g_uiSystem)

// Holds one saved copy for each global in the list above and assigns them all back on destruction.
// For a global that is a pointer, such as g_game or g_gameData, only the address is kept: the
// scope owns nothing, deletes nothing, and does not undo changes made to the object pointed at.
// For g_worldGrid and g_worldLevelSize, which are plain structs, the whole value is kept, so edits
// to their fields are undone too. A global left out of the list carries over into the next case.
class BenchGlobals
{
public:
    // The members' own initialisers do the saving, so the body has nothing to add. It must be
    // spelled out because declaring the copy constructor below suppresses the implicit default
    // one.
    BenchGlobals() = default;
    // Scopes may nest if they end in reverse order. With g_game null, an outer scope saves null;
    // once game A is installed, an inner scope saves A, and after B is installed its end puts A
    // back, then the outer one's end puts null back.
    ~BenchGlobals()
    {
// For g_game this expands to "g_game = m_g_game;". The macro brings its own semicolon, so the list
// needs no separators.
#define LIFESTONE_BENCH_RESTORE(global) global = m_##global;
        LIFESTONE_BENCH_GLOBALS(LIFESTONE_BENCH_RESTORE)
#undef LIFESTONE_BENCH_RESTORE
    }
    // A copy would hold the same saved values and assign them a second time when it ended,
    // overwriting whatever had been installed since. With these two deleted there is no implicit
    // move either.
    BenchGlobals(const BenchGlobals&) = delete;
    BenchGlobals& operator=(const BenchGlobals&) = delete;

private:
    // Each copy is taken as the scope begins.
#define LIFESTONE_BENCH_MEMBER(global) std::remove_reference_t<decltype(global)> m_##global = global;
    // For g_game this declares m_g_game, initialised from g_game. The type comes from the global's
    // own declaration, with any reference stripped so that the member is a real copy and not an
    // alias that would follow later changes. A new entry in the list must therefore be copyable
    // and assignable.
    LIFESTONE_BENCH_GLOBALS(LIFESTONE_BENCH_MEMBER)
#undef LIFESTONE_BENCH_MEMBER
};
