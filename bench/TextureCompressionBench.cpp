// Compressing a 256x256 texture at quality 1 against decoding the same blocks, in the same run: the
// build passes compress at start-up what the loader decodes, so the compressor must stay within a small
// multiple of the decoder.
#include "BenchRatio.h"

#include "render/TextureFiles.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kSide = 256;

// A terrain-like picture: smooth ramps with a little noise of their own, as the starter tiles are.
std::vector<unsigned char> TerrainPixels()
{
    std::vector<unsigned char> pixels(size_t(kSide) * kSide * 3);
    uint32_t state = 12345;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            state = state * 1103515245u + 12345u;
            int noise = int((state >> 16) % 24) - 12;
            unsigned char* p = &pixels[(size_t(y) * kSide + size_t(x)) * 3];
            p[0] = uint8_t(std::clamp(60 + x / 4 + noise, 0, 255));
            p[1] = uint8_t(std::clamp(110 + y / 5 + noise, 0, 255));
            p[2] = uint8_t(std::clamp(40 + (x + y) / 16 + noise / 2, 0, 255));
        }
    return pixels;
}

void BM_CompressTextureQuality1(benchmark::State& state)
{
    const std::vector<unsigned char> pixels = TerrainPixels();
    std::vector<unsigned char> blocks;
    CompressDxtLevel(pixels.data(), kSide, kSide, 3, 1, blocks);
    std::vector<unsigned char> decoded(pixels.size());
    std::vector<unsigned char> scratch;
    bench::RatioLoop(
        state, 1,
        [&]
        {
            scratch.clear();
            CompressDxtLevel(pixels.data(), kSide, kSide, 3, 1, scratch);
            benchmark::DoNotOptimize(scratch.data());
        },
        [&]
        {
            DecodeDxtLevel(blocks.data(), kSide, kSide, kDxt1, 3, decoded.data());
            benchmark::DoNotOptimize(decoded.data());
        });
}
BENCHMARK(BM_CompressTextureQuality1)->Unit(benchmark::kMillisecond);
} // namespace
