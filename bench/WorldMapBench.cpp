// The world map's costs. Drawing the level view of a section of nine explored levels (3 x 3, joined,
// 64 x 64 tiles each, with waypoints and remembered objects) goes through a graphics system without
// a display, so it is the map's own CPU work (layout, markers, hover pick, names); the goal is at most
// 1/8 of a 60 Hz frame ("frame_share" is the time over that budget). Exploring after the player
// steps onto a new tile, from an unexplored level, is the other: at most 1/50 of the 50 ms tick
// ("tick_fraction" is the time over the tick).
#include "bench/BenchStarterContent.h"
#include "client/Client.h"
#include "client/player/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/WorldMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace
{
constexpr double kFrameBudget = 1.0 / 60.0 / 8.0; // an eighth of a 60 Hz frame
constexpr double kTickSeconds = 0.05;
constexpr int kTiles = 64;
constexpr float kTile = 40.0f;
constexpr int kSide = 3; // levels across and down

class BenchMap : public WorldMap
{
public:
    BenchMap()
    {
        tileCount = levelTileHeight = kTiles;
        tileSize = kTile;
        levelWidth = levelHeight = float(kTiles) * kTile;
        settingsOk = true;
    }

protected:
    bool IsWorldKnown() const override { return true; }
    bool IsLevelGenerated(int level) const override { return level >= 0 && level < kSide * kSide; }
    bool GetTileColour(int, int x, int y, unsigned char rgb[3], bool& fromObject) const override
    {
        rgb[0] = (unsigned char)(x * 4);
        rgb[1] = (unsigned char)(y * 4);
        rgb[2] = 90;
        fromObject = false;
        return true;
    }
    Vec3 GetLightColour(int, int, int) const override { return Vec3(1.0f, 0.9f, 0.8f); }
    int WrapTile(int level, int& x, int& y) const override
    {
        return x >= 0 && y >= 0 && x < tileCount && y < tileCount ? level : -1;
    }
    LevelGridPosition GetLevelGrid(int level) const override
    {
        LevelGridPosition grid;
        grid.column = level < 0 ? 0 : level % kSide;
        grid.row = level < 0 ? 0 : level / kSide;
        grid.sectionLevel = 0;
        return grid;
    }
    bool AreLevelsJoined() const override { return true; }
    int CreateTexture(const unsigned char*) const override { return -1; }
};

struct MapScene : BenchStarterScope
{
    MapScene()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_graphicsSystem = &graphics;
        g_client = &client;
        client.m_connection.m_state = kClientInGame;
        client.m_connection.m_connected = true;
        client.m_localPlayer = new PlayerClient();
        client.m_localPlayer->position = WorldPos2(4, 1280.0f, 1280.0f);
        map.drawWorldMap = vars.FindOrCreate("drawWorldMap", "1", true);
        map.showZoneNames = vars.FindOrCreate("wm_showZoneNames", "1", true);
        map.showStoredNames = vars.FindOrCreate("wm_showStoredNames", "1", true);
        for (int level = 0; level < kSide * kSide; ++level)
        {
            map.RevealLevel(level);
            LevelMapRecord* record = map.GetLevelRecord(level, true);
            record->visited = true;
            for (int i = 0; i < 6; ++i)
                map.AddStoredObject(record, WorldPos2(level, 200.0f + 300.0f * float(i), 900.0f), "Chest", nullptr);
        }
    }
    ~MapScene()
    {
        g_client = nullptr;
        g_graphicsSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    UserVarSystem vars;
    GraphicsSystem graphics;
    Client client;
    BenchMap map;
};

void BM_WorldMapDraw(benchmark::State& state)
{
    MapScene scene;
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        scene.map.Draw();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perFrame = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
    state.counters["frame_share"] = perFrame / kFrameBudget;
    state.counters["markers"] = double(scene.map.markers.size());
}
BENCHMARK(BM_WorldMapDraw)->Unit(benchmark::kMicrosecond);

void BM_WorldMapExploreStep(benchmark::State& state)
{
    BenchMap map;
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    int step = 0;
    for (auto _ : state)
    {
        // A fresh level each time, so that every tile in reach is written as on a first walk.
        state.PauseTiming();
        LevelMapRecord* record = map.GetLevelRecord(4, true);
        std::memset(record->pixels.data(), 0, record->pixels.size());
        const WorldPos2 p(4, 1280.0f + kTile * float(step % 2), 1280.0f);
        ++step;
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        map.ExploreFrom(p, true);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perStep = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
    state.counters["tick_fraction"] = perStep / kTickSeconds;
}
BENCHMARK(BM_WorldMapExploreStep)->Unit(benchmark::kMicrosecond);
} // namespace
