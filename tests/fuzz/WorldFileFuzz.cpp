// libFuzzer target: arbitrary bytes as a world file, read into a game over the server fixture. A file
// must be refused or read; nothing may read outside it or allocate without bound.
#include "ServerFixtureGame.h"

#include "core/MessageBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::ServerFixtureGame world;
    MessageBuffer buffer;
    buffer.data.assign(data, data + size);
    // Files read at start-up are refused when too new; a chosen file would end the run instead.
    world.game->ReadWorld(buffer, "chars/fuzz.wld", false);
    world.game->Stop();
    return 0;
}
