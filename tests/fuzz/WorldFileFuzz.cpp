// libFuzzer target: arbitrary bytes as a world file, read into a game over the server fixture. A file
// must be refused or read; nothing may read outside it or allocate without bound.
#include "FixtureWorld.h"

#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "core/MessageBuffer.h"
#include "server/Game.h"
#include "server/ServerClasses.h"
#include "world/World.h"

namespace
{
struct WorldFileWorld
{
    WorldFileWorld() : data("server", {"game.gdb"})
    {
        g_classRegistry = &registry;
        g_eventSystem = &events;
        events.FillPool();
        RegisterServerClasses();
        registry.RunInit();
        registry.RunPostInit();
        g_world = &world;
        game = new Game;
        g_game = game;
    }
    fuzz::FixtureWorld data;
    ClassRegistry registry;
    EventSystem events;
    World world;
    Game* game = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static WorldFileWorld world;
    MessageBuffer buffer;
    buffer.data.assign(data, data + size);
    // Files read at start-up are refused when too new; a chosen file would end the run instead.
    world.game->ReadWorld(buffer, "chars/fuzz.wld", false);
    world.game->Stop();
    return 0;
}
