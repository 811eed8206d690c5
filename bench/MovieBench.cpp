// The movie player's decoding and conversion of one 640 x 360 frame (a movie of moving colour waves,
// every block detailed), and the level ambience's frame update. Goals: a frame decoded and converted in
// at most 1/4 of a 30 Hz frame, the ambience update in at most 1/100 of a 60 Hz frame; "frame_share" is
// the measured time over that budget.
#include "bench/BenchGlobals.h"
#include "core/Random.h"
#include "platform/SdlFileSystem.h"
#include "sound/LevelSoundBankResource.h"
#include "sound/MoviePlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{
constexpr double kDecodeBudgetSeconds = 1.0 / 30.0 / 4.0;
constexpr double kAmbienceBudgetSeconds = 1.0 / 60.0 / 100.0;

class ManualTimer : public TimerSystem
{
public:
    uint32_t GetMilliseconds() override { return now; }
    uint32_t now = 1000;
};

void BM_MovieFrameDecodeAndConvert(benchmark::State& state)
{
    BenchGlobals globals;
    const std::string folder = std::string(LIFESTONE_SOURCE_DIR) + "/tests/fixtures/movies";
    SdlFileSystem files(folder, folder);
    files.SetDirectory(kAssetDir, folder);
    g_fileSystem = &files;
    g_graphicsSystem = nullptr; // no display: the frame is converted into the player's buffer only
    ManualTimer timer;
    g_timerSystem = &timer;
    MoviePlayer player;
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        if (!player.IsPlaying())
        {
            state.PauseTiming();
            timer.now = 1000;
            player.Play("pattern.ogv");
            state.ResumeTiming();
            if (!player.IsPlaying())
            {
                state.SkipWithError("pattern.ogv does not play");
                break;
            }
        }
        // One frame of the 30 Hz movie falls due each step.
        timer.now += 34;
        const Clock::time_point start = Clock::now();
        player.Update(1.0f / 30.0f);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
        benchmark::DoNotOptimize(player.frameBuffer.data());
    }
    const double perFrame = frames > 0 ? seconds / double(frames) : 0.0;
    state.counters["frame_share"] = perFrame / kDecodeBudgetSeconds;
    state.counters["frame_us"] = perFrame * 1e6;
}
BENCHMARK(BM_MovieFrameDecodeAndConvert)->Unit(benchmark::kMicrosecond);

// Eight random sounds that all take their chance every frame: the timers, the draws and the placing
// each time (the sound system is off, so the channel start itself is not in it).
void BM_LevelAmbienceUpdate(benchmark::State& state)
{
    BenchGlobals globals;
    Random random;
    random.Seed(0, 5);
    g_random = &random;
    LevelSoundBankResource bank;
    for (int i = 0; i < 8; ++i)
    {
        auto* sound = new LevelRandomSound;
        sound->chance = 1.0f;
        sound->minDistance = 100.0f;
        sound->maxDistance = 300.0f;
        bank.randomSounds.push_back(sound);
    }
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    int64_t updates = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        bank.Update(1.0f / 60.0f);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++updates;
    }
    const double perUpdate = updates > 0 ? seconds / double(updates) : 0.0;
    state.counters["frame_share"] = perUpdate / kAmbienceBudgetSeconds;
    state.counters["update_ns"] = perUpdate * 1e9;
}
BENCHMARK(BM_LevelAmbienceUpdate);
} // namespace
