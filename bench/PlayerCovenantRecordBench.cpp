// The player covenant record with 50 members on the starter content: the client's reading of it
// against the server's writing of it, in one run. "ratio": read time / write time (at most 2).
#include "BenchRatio.h"
#include "BenchStarterContent.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "core/MessageBuffer.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/game/Entity.h"

#include <benchmark/benchmark.h>

namespace
{
// Fills a server clan with 50 recruits, saves it once into a bit-packed buffer, then times two
// steps against each other: parsing that buffer into one client object, and saving the clan again
// into a scratch buffer. Nothing changes the clan after the first save, so both steps handle the
// same content.
constexpr int kMembers = 50;
constexpr int kBatch = 20;

void PlayerCovenantRecordRead(benchmark::State& state)
{
    BenchStarterScope starter;
    const int savedMax = g_gameData->MaxRecruits;
    // Raised before the clans are built and put back after the inner block has destroyed them, so
    // they live wholly under the limit of 50.
    g_gameData->MaxRecruits = kMembers;
    {
        PlayerCovenant server;
        server.name = "Bench Clan";
        for (int i = 0; i < kMembers; ++i)
        {
            auto* member = new Recruit;
            member->definition = i;
            // Fills every seventh stat: member 3 gets 3 in stat 0 and 10 in stat 7.
            for (int s = 0; s < RecruitBase::kStats; s += 7)
                member->stats.Set(s, s + i);
            member->insanity = float(i);
            member->guardPost = WorldPos2(0, float(i), 2.0f);
            server.recruitSlots[std::size_t(i)] = member;
        }
        PlayerCovenantClient client;
        MessageBuffer written;
        written.bitPacked = true;
        server.Save(written);
        MessageBuffer scratch;
        bench::RatioLoop(
            state, kBatch,
            [&] {
                // Each read has to start at the front again, because the one before moved through
                // the record.
                written.position = written.bitPosition = 0;
                benchmark::DoNotOptimize(client.ReadUpdate(written));
            },
            [&] {
                scratch.Reset();
                scratch.bitPacked = true;
                server.Save(scratch);
                benchmark::DoNotOptimize(scratch.Size());
            });
    }
    g_gameData->MaxRecruits = savedMax;
}
BENCHMARK(PlayerCovenantRecordRead);
} // namespace
