// The new hero's preview on a real GL context (Mesa's llvmpipe under the gate's virtual display): the
// starter humanoid with ten swords hung on its tags, updated and drawn as the preview widget does
// once a frame, against the same model and swords drawn as the world view draws an entity, in the
// same run. "frame_share": the preview's time over an eighth of a 60 Hz frame (at most 1);
// "world_ratio": the preview's time over the world view's (at most 1.5).
#include "BenchRenderContent.h"
#include "client/EntityClient.h"
#include "content/ModelResourceTypes.h"
#include "core/Tokenizer.h"
#include "platform/SdlGraphicsSystem.h"
#include "render/LightingSystem.h"
#include "ui/widgets/UIModelWidget.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{
constexpr double kBudgetSeconds = 1.0 / 60.0 / 8.0; // an eighth of a 60 Hz frame
constexpr float kFrameSeconds = 1.0f / 60.0f;
const char* const kTags[] = {"HandPrimary", "HandSecondary", "Ranged", "Overhead", "origin"};

struct PreviewScene : BenchRenderContent
{
    PreviewScene() : BenchRenderContent("lifestone-bench-preview")
    {
        g_resourceManager = &resources;
        g_shaderSystem = &shaders;
        g_lightingSystem = &lights;
        lights.SetMaxLights(16);
        shaders.Init();
        RegisterModelResourceTypes();
        Set({"r_width 640", "r_height 480", "compressedTextures 0", "autoBuildTextures 0", "monitorSync 0",
             "r_shadows 0"});
        graphics.Init();
        graphics.InitGL(1);
        g_graphicsSystem = &graphics;
    }
    ~PreviewScene()
    {
        graphics.ReleaseWindow();
        g_lightingSystem = nullptr;
    }
    ResourceManager resources;
    ShaderSystem shaders;
    LightingSystem lights;
    SdlGraphicsSystem graphics;
};

void BM_ModelPreview(benchmark::State& state)
{
    PreviewScene scene;
    if (!scene.graphics.HasWindow())
    {
        state.SkipWithError("no display");
        return;
    }
    std::string keys =
        "modelUserVar benchPreviewModel Humanoid/humanoid.mdl\n zoom 0.3\n"
        " actionAnim 1 2 benchPreviewAction attackOneHand\n changeAnimTime 1 2\n changeAnim walk 1\n";
    for (int i = 0; i < UIModelWidget::kAttachments; ++i)
        keys += " attachmentUserVar " + std::to_string(i) + " benchPreviewWeapon" + std::to_string(i) +
                " Weapons/sword.mdl\n attachmentTag " + std::to_string(i) + " " + kTags[i % 5] + "\n";
    keys += "}\n";
    UIModelWidget preview;
    Tokenizer t(keys.data(), int(keys.size()));
    for (std::string key; t.ReadToken(key, true);)
        if (preview.ReadParameter(key, t))
            break;
    preview.Setup();

    // The same model and swords as a world entity, drawn as the world view draws entities.
    EntityClient hero;
    hero.entityId = 1;
    hero.castsShadow = false;
    hero.fading = false;
    hero.SetPosition(WorldPos2(0, 500.0f, 500.0f));
    hero.SetModel("Humanoid/humanoid.mdl");
    hero.model.Get();
    hero.PlayAnimation("walk", EntityBase::kPriorityIdle, EntityBase::kLoopRepeat, true);
    for (int i = 0; i < UIModelWidget::kAttachments; ++i)
    {
        scene.resources.Request("Models/Weapons/sword.mdl", hero.attachments[i].model);
        hero.attachments[i].model.Get();
        hero.attachments[i].tagName = kTags[i % 5];
    }
    const WorldPos3 target(0, Vec3(500.0f, 500.0f, 30.0f));

    scene.graphics.AcquireContext();
    // The preview's models load first (the game's loader thread does that while the menu opens).
    preview.Update(kFrameSeconds);
    preview.modelHandle.Get();
    preview.Update(kFrameSeconds);
    int attached = 0;
    for (int i = 0; i < UIModelWidget::kAttachments; ++i)
        attached += preview.attachmentIndexes[i] >= 0 && preview.AttachmentEntity(i)->model.IsValid();

    using Clock = std::chrono::steady_clock;
    double previewSeconds = 0.0, worldSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        preview.Update(kFrameSeconds);
        preview.Draw();
        glFinish();
        previewSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        start = Clock::now();
        hero.Update(kFrameSeconds);
        scene.graphics.SetCamera(WorldPos3::Add(target, scene.graphics.defaultEyeOffset), target, 0.3f, true);
        scene.graphics.ResetRenderSurfaces();
        hero.DrawSurfaces();
        scene.graphics.RenderQueuedMeshes(true);
        scene.graphics.Begin2D();
        glFinish();
        worldSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    scene.graphics.ReleaseContext();
    const double n = double(state.iterations());
    state.counters["frame_share"] = previewSeconds / n / kBudgetSeconds;
    state.counters["world_ratio"] = worldSeconds > 0.0 ? previewSeconds / worldSeconds : 0.0;
    state.counters["attachments"] = attached;
}
BENCHMARK(BM_ModelPreview)->Unit(benchmark::kMillisecond);
} // namespace
