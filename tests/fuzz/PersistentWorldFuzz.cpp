// libFuzzer target: arbitrary bytes as a persistent world file, read into the record over the server
// fixture. A file must be refused whole or read; nothing may read outside it or allocate without bound,
// and what was read must write back.
#include "ServerFixtureGame.h"

#include "core/MessageBuffer.h"
#include "server/PersistentWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::ServerFixtureGame world;
    PersistentWorld record;
    MessageBuffer buffer;
    buffer.data.assign(data, data + size);
    // As a file read at start-up, a newer version is refused instead of ending the run.
    if (record.Read(buffer, "chars/fuzz.pwl", SavedFileOrigin::ReadAtStartUp))
    {
        MessageBuffer written;
        record.Write(written);
    }
    return 0;
}
