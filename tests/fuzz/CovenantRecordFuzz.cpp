// libFuzzer target: arbitrary bytes as the player covenant record (kind 1, with its member records)
// or as one member record (kind 4), in byte mode, bit-packed, or delta coded against the record the
// first pass left; read twice so the second read meets the members and baselines the first one made.
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameData.h"

#include <cstddef>
#include <cstdint>

namespace
{
constexpr int kFuzzSlots = 6;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static GameData* data0 = nullptr;
    if (!data0)
    {
        data0 = new GameData();
        g_gameData = data0;
        g_gameData->MaxRecruits = kFuzzSlots;
    }
    const int mode = data[0] & 3; // 0 byte, 1 bits, 2 delta
    const bool member = (data[0] & 4) != 0;
    PlayerCovenantClient covenant;
    RecruitClient recruit;
    DeltaRecord* baseline = nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        MessageBuffer message;
        message.bitPacked = mode != 0;
        message.data.assign(data + 1, data + size);
        if (mode >= 2)
            message.BeginDeltaRead(baseline);
        if (member)
            recruit.ReadUpdate(message);
        else
            covenant.ReadUpdate(message);
        DeltaRecord* read = message.EndDeltaRead();
        if (baseline)
            DeltaRecord::Delete(baseline);
        baseline = read;
    }
    if (baseline)
        DeltaRecord::Delete(baseline);
    return 0;
}
