// The player's own record as its remote client receives it: the whole record against no baseline, and
// the delta after one change (the money) against the record before. full_bytes and delta_bytes are the
// two sizes, delta_ratio their quotient (the goal keeps it under 0.1).
#include "BenchHostedGame.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include <benchmark/benchmark.h>

namespace
{
int RecordBytes(Player& player, const DeltaRecord* baseline, DeltaRecord** kept)
{
    MessageBuffer buffer;
    buffer.bitPacked = true;
    buffer.BeginDeltaWrite(baseline);
    player.WriteOwnerRecord(buffer);
    DeltaRecord* record = buffer.EndDeltaWrite();
    if (kept)
        *kept = record;
    else if (record)
        DeltaRecord::ReleaseToPool(record);
    return buffer.Size();
}

void PlayerOwnDataFullAndOneChange(benchmark::State& state)
{
    BenchHostedGame hosted;
    Player& player = *hosted.player;
    player.name = "Bench";
    int full = 0;
    int delta = 0;
    for (auto _ : state)
    {
        DeltaRecord* baseline = nullptr;
        full = RecordBytes(player, nullptr, &baseline);
        player.SetStat(CharacterStat::Money, player.GetStat(CharacterStat::Money) + 1);
        delta = RecordBytes(player, baseline, nullptr);
        if (baseline)
            DeltaRecord::ReleaseToPool(baseline);
    }
    state.counters["full_bytes"] = full;
    state.counters["delta_bytes"] = delta;
    state.counters["delta_ratio"] = full > 0 ? double(delta) / double(full) : 0.0;
}
BENCHMARK(PlayerOwnDataFullAndOneChange)->Unit(benchmark::kMicrosecond);
} // namespace
