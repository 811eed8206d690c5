// The area editor's full-level view on a real GL context (Mesa's llvmpipe under the gate's virtual
// display): a level of 3 x 3 blocks of 8 x 8 starter tiles, every tile painted and every fourth one
// holding a chest, drawn as the editor draws it once a frame. "frame_share": the time of one view
// over a quarter of a 60 Hz frame (at most 1).
#include "BenchRenderContent.h"
#include "content/ModelResourceTypes.h"
#include "content/ShaderBlocking.h"
#include "gamedata/GameData.h"
#include "platform/SdlGraphicsSystem.h"
#include "render/LightingSystem.h"
#include "tools/Editor.h"
#include "world/area/AreaResource.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
constexpr double kBudgetSeconds = 1.0 / 60.0 / 4.0; // a quarter of a 60 Hz frame

struct EditorScene : BenchRenderContent
{
    EditorScene() : BenchRenderContent("lifestone-bench-editor")
    {
        g_gameData = new GameData();
        GameData& d = *g_gameData;
        d.TileSize = d.TileWidth = d.TileHeight = 40.0f;
        d.GridSize = 10.0f;
        d.BlockTileWidth = d.BlockTileHeight = 8;
        d.BlocksPerLevelX = d.BlocksPerLevelY = 3;
        d.LevelTileWidth = d.LevelTileHeight = 24;
        d.LevelWidth = d.LevelHeight = 960.0f;
        d.BlockWidth = d.BlockHeight = 320.0f;
        g_resourceManager = &resources;
        g_shaderSystem = &shaders;
        g_lightingSystem = &lights;
        g_shaderBlocking = &blocking;
        lights.SetMaxLights(16);
        shaders.Init();
        blocking.LoadShaderFiles();
        RegisterModelResourceTypes();
        Set({"r_width 640", "r_height 480", "compressedTextures 0", "autoBuildTextures 0", "monitorSync 0",
             "r_shadows 0", "blendedTiles 0", "zoom 1.4"});
        graphics.Init();
        graphics.InitGL(1);
        g_graphicsSystem = &graphics;
    }
    ~EditorScene()
    {
        graphics.ReleaseWindow();
        g_graphicsSystem = nullptr;
        g_lightingSystem = nullptr;
        g_shaderBlocking = nullptr;
        delete g_gameData;
        g_gameData = nullptr;
    }
    ResourceManager resources;
    ShaderSystem shaders;
    LightingSystem lights;
    ShaderBlockingTable blocking;
    SdlGraphicsSystem graphics;
};

void BM_EditorFullLevel(benchmark::State& state)
{
    EditorScene scene;
    if (!scene.graphics.HasWindow())
    {
        state.SkipWithError("no display");
        return;
    }
    int drawn = 0;
    {
        Editor editor;
        editor.Register();
        editor.NewArea();
        scene.vars.FindOrCreate("EditorFullLevel", "0")->SetString("1");
        editor.RebuildFullLevel();
        const char* const kTiles[] = {"Tiles/grass", "Tiles/dirt", "Tiles/stone", "Tiles/wall"};
        ResourceHandle textures[4], chest;
        for (int i = 0; i < 4; ++i)
            scene.shaders.SetShaderHandle(kTiles[i], textures[i], 1);
        scene.resources.Request("Models/Chest/chest.mdl", chest);
        scene.vars.FindOrCreate("EditorObject", "")->SetString("Models/Chest/chest.mdl");
        editor.UpdateObject();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
            {
                editor.Paint(x, y, Editor::Tool::Texture, textures[(x / 3 + y / 5) % 4]);
                if ((x + y) % 4 == 0)
                    editor.Paint(x, y, Editor::Tool::Place, ResourceHandle());
            }
        editor.active = true;
        editor.cameraTarget.x = editor.cameraTarget.y = 480.0f;
        editor.UpdateEye();

        scene.graphics.AcquireContext();
        editor.Draw(); // the textures and models load on the first view
        glFinish();
        using Clock = std::chrono::steady_clock;
        double seconds = 0.0;
        for (auto _ : state)
        {
            const auto start = Clock::now();
            editor.Draw();
            glFinish();
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        drawn = int(scene.graphics.DrawList().size());
        scene.graphics.ReleaseContext();
        editor.active = false;
        for (ResourceHandle& t : textures)
            t.Release();
        chest.Release();
        state.counters["frame_share"] = seconds / double(state.iterations()) / kBudgetSeconds;
    }
    state.counters["surfaces"] = drawn;
}
// The draws' work is the driver's threads: the minimum time counts the wall's seconds, not this thread's.
BENCHMARK(BM_EditorFullLevel)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
