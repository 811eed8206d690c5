// libFuzzer target: arbitrary bytes as a character file (after its version), as the covenant block of
// one, or as a covenant history file, read with one of the versions whose layouts differ. A file must
// be refused or read whole; nothing may read outside it or allocate without bound, and what was read
// must write again.
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameData.h"

#include <cstddef>
#include <cstdint>

namespace
{
constexpr int kVersions[] = {152, 156, 157, 158, 163, 165, 170, 174, 175, 180, 189, 190, 194};
constexpr int kVersionCount = int(sizeof(kVersions) / sizeof(kVersions[0]));
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static GameData* gameData = nullptr;
    if (!gameData)
    {
        gameData = new GameData();
        g_gameData = gameData;
        g_gameData->MaxRecruits = 6;
    }
    const int kind = data[0] % 3;
    const int version = kVersions[(data[0] / 3) % kVersionCount];
    MessageBuffer buffer;
    buffer.data.assign(data + 1, data + size);
    PlayerCovenantClient covenant;
    MessageBuffer out;
    if (kind == 0)
    {
        PlayerClient player(true);
        if (player.ReadCharacterFile(buffer, version, "chars/fuzz.chr", &covenant, true, true, false))
            player.WriteCharacterFile(out, &covenant);
    }
    else if (kind == 1)
    {
        if (covenant.ReadCharacterData(version, buffer, "chars/fuzz.chr"))
            covenant.WriteCharacterData(out);
    }
    else if (covenant.ReadHistory(buffer, "chars/fuzz.his"))
        covenant.WriteHistory(out);
    return 0;
}
