// libFuzzer target: arbitrary bytes as the game update of a server data, bit-packed against the
// templates of a join response or in byte mode, read twice so the second read runs against the
// baselines the first one left; or as the templates of a join response themselves.
#include "client/GameClient.h"
#include "net/GameProtocol.h"
#include "support/GameUpdateWriter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static GameUpdateWriter* writer = nullptr;
    static MessageBuffer templates;
    if (!writer)
    {
        writer = new GameUpdateWriter;
        writer->WriteTemplates(templates);
    }
    GameClient client;
    // Mode 2: the bytes are a join response's templates (full-state records back to back).
    if ((data[0] & 2) != 0)
    {
        MessageBuffer hostile;
        hostile.data.assign(data + 1, data + size);
        NetReader hostileReader(hostile);
        client.BuildNetSchemas(hostileReader);
        return 0;
    }
    templates.position = templates.bitPosition = 0;
    NetReader schemaReader(templates);
    client.BuildNetSchemas(schemaReader);

    const bool bits = (data[0] & 1) != 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        MessageBuffer message;
        message.bitPacked = bits;
        message.data.assign(data + 1, data + size);
        NetReader reader(message);
        client.ReadUpdate(reader);
    }
    return 0;
}
