// The minimap's cost in a frame that rebuilds it: the whole 128 x 128 picture from partly explored,
// lit ground at the widest zoom (128 tiles a side, one texel each), then 50 markers kept by range,
// the hover pick and their icons drawn through a graphics system without a display. The goal is at
// most 1/16 of a 60 Hz frame ("frame_share" is the time over that budget).
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/MiniMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr double kFrameBudget = 1.0 / 60.0 / 16.0;
constexpr int kMarkers = 50;

class BenchMiniMap : public MiniMap
{
public:
    BenchMiniMap()
    {
        for (int side : {1, 2, 4})
        {
            std::vector<unsigned char>& g = ground[side == 4 ? 2 : side - 1];
            g.assign(std::size_t(side * side * 4), 0);
            for (int i = 0; i < side * side; ++i)
                g[std::size_t(i * 4)] = 180, g[std::size_t(i * 4 + 1)] = 140, g[std::size_t(i * 4 + 2)] = 90;
        }
    }
    WorldPos2 view{0, 2560.0f, 2560.0f};
    std::vector<unsigned char> ground[3];

protected:
    WorldPos2 ViewPosition() const override { return view; }
    float CameraZoomNow() const override { return 1.0f; }
    float TileSize() const override { return 40.0f; }
    int WrapTile(int level, int& x, int& y) const override { return x >= 0 && y >= 0 && x < 128 && y < 128 ? level : -1; }
    Vec3 TileLight(int, int x, int y) const override { return Vec3(1.0f, 0.9f, 0.8f + 0.001f * float((x + y) % 50)); }
    const unsigned char* TilePixels(int, int x, int, int side) override
    {
        if (x % 17 == 0)
            return nullptr; // some ground without a texture
        return ground[side == 4 ? 2 : side - 1].data();
    }
    bool TileHidden(int, int x, int y) const override { return (x + y) % 31 == 0; }
    float TileExplored(int, int x, int y) const override { return float((x * 7 + y * 3) % 11) / 10.0f; }
    int UnexploredColour() const override { return 40; }
    int OutOfLevelColour() const override { return 20; }
    Vec2 ProjectToScreen(const WorldPos2& p) const override { return Vec2(p.x * 0.1f, p.y * 0.1f); }
    WorldPos2 WorldUnderMaskCentre() const override { return view; }
};

void BM_MiniMapRebuildAndDraw(benchmark::State& state)
{
    UserVarSystem vars;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    GraphicsSystem graphics;
    g_graphicsSystem = &graphics;
    BenchMiniMap map;
    map.on = vars.FindOrCreate("miniMapOn", "1", true);
    map.zoomVar = vars.FindOrCreate("miniMapZoom", "32", true);
    map.sizeVar = vars.FindOrCreate("miniMapSize", "128.0", true);
    map.cameraZoom = 1.0f;
    std::vector<MapMarker> source(kMarkers);
    for (int i = 0; i < kMarkers; ++i)
    {
        source[std::size_t(i)].position = WorldPos2(0, 2560.0f + float(i % 10) * 90.0f, 2560.0f + float(i / 10) * 90.0f);
        source[std::size_t(i)].size = 8.0f;
        source[std::size_t(i)].text = "marker";
    }
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        map.Rebuild();
        map.markers.clear();
        for (const MapMarker& m : source)
            map.AddMarkerInRange(m);
        map.PickHovered(260.0f, 260.0f);
        for (const MapMarker& m : map.markers)
            map.DrawMarker(m);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(map.pixels.data());
    }
    const double perFrame = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
    state.counters["frame_share"] = perFrame / kFrameBudget;
    state.counters["markers"] = double(map.markers.size());
    g_graphicsSystem = nullptr;
    g_userVarSystem = nullptr;
}
BENCHMARK(BM_MiniMapRebuildAndDraw)->Unit(benchmark::kMicrosecond);
} // namespace
