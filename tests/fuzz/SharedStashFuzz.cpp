// libFuzzer target: arbitrary bytes as the shared stash "chars/global.sav", over the items fixture. A
// stash is refused whole (with the damage named) or read whole; what was read writes again and reads
// back to the same bytes.
#include "FixtureWorld.h"

#include "client/player/PlayerClient.h"
#include "core/MessageBuffer.h"
#include "gamedata/InventoryBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
MessageBuffer Written(PlayerClient& player)
{
    MessageBuffer out;
    out.WriteInt(PlayerClient::kCharacterFileVersion);
    for (int group = PlayerClient::kFirstStashGroup; group <= PlayerClient::kLastStashGroup; ++group)
        player.inventory->WriteGroup(out, group, true);
    out.position = 0;
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::FixtureWorld world("items");
    MessageBuffer buffer;
    buffer.data.assign(data, data + size);
    PlayerClient player(true);
    std::string damage;
    if (!player.ReadSharedStash(buffer, damage))
    {
        if (damage.empty())
            std::abort();
        return 0;
    }
    MessageBuffer once = Written(player);
    PlayerClient again(true);
    if (!again.ReadSharedStash(once, damage))
        std::abort();
    if (Written(again).data != once.data)
        std::abort();
    return 0;
}
