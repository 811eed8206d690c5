/*
 * Checks how surfaces are keyed, queued, merged into batches and turned into vertices, without
 * reading pixels. The fixture queues surfaces that record their own finish, so the length of that
 * record is the number of batches a pass made. Surfaces are queued by pointer and drawn later,
 * which lets a test fill in geometry after queueing but obliges the fixture to keep them alive.
 * The last test skips the queue: it opens a batch, calls the draw functions directly and reads the
 * positions they append.
 */
#include "render/RenderSurface.h"

#include "render/GraphicsSystem.h"
#include "render/Shader.h"
#include "support/RenderTestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(RenderSurfaceTest, SortKeysPackTypeShaderInstanceAndPass)
{
    struct Case
    {
        int instance;
        int shaderId;
        int sortType;
        float alpha;
        uint32_t pass;
        int storedType;
        uint32_t key;
    };
    // The type fills the top four bits. Opaque and tile keys put the shader id at bit 12 and the
    // instance in the low 12 bits, so -1 reads FFF. Translucent keys put the instance above the
    // shader: instance at bit 16, pass at bit 14, id below. Instance 7, pass 1, shader 2 gives
    // 0x70000 + 0x4000 + 2 under type 0xD.
    const Case cases[] = {
        {-1, 5, SortType::Tiles, 1.0f, 0, SortType::Tiles, 0x50005FFFu},
        {3, 0x4005, SortType::Opaque, 1.0f, 0, SortType::Opaque, 0xB0005003u},  // the id keeps 14 bits
        {4096 + 7, 2, SortType::Opaque, 1.0f, 0, SortType::Opaque, 0xB0002007u}, // the instance wraps
        {7, 2, SortType::Opaque, 0.5f, 1, SortType::AdvancedTransparent, 0xD0074002u},
        {7, 2, SortType::Opaque, 0.5f, 2, SortType::AdvancedTransparent, 0xD0078002u},
        {7, 2, SortType::Transparent, 0.5f, 2, SortType::Transparent, 0xC0078002u},
    };
    for (const Case& c : cases)
    {
        TileRenderSurface surface;
        MakeSurfaceSortKey(surface, c.instance, c.shaderId, c.sortType, c.alpha, c.pass);
        EXPECT_EQ(surface.sortKey, c.key) << std::hex << c.key;
        EXPECT_EQ(surface.sortType, c.storedType) << std::hex << c.key;
    }
    // A translucent opaque-sorted surface draws after every Transparent one.
    TileRenderSurface advanced, transparent;
    MakeSurfaceSortKey(advanced, 0, 0, SortType::Opaque, 0.5f, 1);
    MakeSurfaceSortKey(transparent, 4095, 0x3FFF, SortType::Transparent, 1.0f, 0);
    EXPECT_GT(advanced.sortKey, transparent.sortKey);
}

// Counts the batches of a surface pass: each batch's last surface gets the finish.
template <class Base> class Counted : public Base
{
public:
    explicit Counted(std::vector<const RenderSurface*>& log) : m_log(log) {}
    // Base finishes first, then the surface logs itself; surfaces merged into a batch ahead of its
    // last one don't get this call and add nothing.
    void FinishDraw(GraphicsSystem& graphics) override
    {
        Base::FinishDraw(graphics);
        m_log.push_back(this);
    }

private:
    std::vector<const RenderSurface*>& m_log;
};

class SurfacePassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graphics.Init();
        g_shaderSystem->SetShaderHandle("Tiles/grass", grass, 1);
        g_shaderSystem->SetShaderHandle("Tiles/dirt", dirt, 1);
        ASSERT_NE(Shader(grass), nullptr);
        ASSERT_NE(Shader(dirt), nullptr);
        graphics.SetCamera(WorldPos3::Add(WorldPos3(-1, Vec3()), graphics.defaultEyeOffset), WorldPos3(-1, Vec3()),
                           1.0f, true);
    }
    // The leading :: is needed because this function's name hides the class inside the fixture. A
    // resource of another type gives null.
    static ::Shader* Shader(const ResourceHandle& h) { return dynamic_cast<::Shader*>(h.Get()); }
    template <class T> T& Make(const ResourceHandle& shader, int instance = -1, float alpha = 1.0f)
    {
        owned.push_back(std::make_unique<Counted<T>>(finished));
        T& surface = static_cast<T&>(*owned.back());
        surface.shader = Shader(shader);
        // The key comes from the shader's own id and sort, so calls with the same shader, instance
        // and alpha get equal keys whatever T is.
        MakeSurfaceSortKey(surface, instance, surface.shader->id, surface.shader->sort, alpha, 0);
        graphics.QueueSurface(&surface);
        return surface;
    }

    // Declared first, so it is built before graphics and destroyed after it.
    RenderTestEnvironment environment;
    GraphicsSystem graphics;
    ResourceHandle grass, dirt;
    std::vector<std::unique_ptr<RenderSurface>> owned;
    std::vector<const RenderSurface*> finished;
};

TEST_F(SurfacePassTest, TilesOfOneShaderMergeButATileAndAParticleDoNot)
{
    TileRenderSurface& a = Make<TileRenderSurface>(grass);
    a.corner1 = Vec3(0, 0, -2);
    a.corner2 = Vec3(4, 4, -2);
    TileRenderSurface& b = Make<TileRenderSurface>(grass);
    b.corner1 = Vec3(4, 0, -2);
    b.corner2 = Vec3(8, 4, -2);
    graphics.RenderQueuedMeshes(false);
    EXPECT_EQ(finished.size(), 1u); // one batch
    const DrawBatch& batch = graphics.Batch();
    EXPECT_EQ(batch.positions.size(), 8u);
    EXPECT_EQ(batch.codeColors.size(), 8u); // white, one per position
    // The second quad repeats the first one's two triangles with 4 added, because its vertices
    // follow the first four.
    EXPECT_EQ(batch.indices.ToVector(), (std::vector<uint32_t>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}));
    EXPECT_EQ(batch.positions[0], Vec3(0, 4, -2));
    EXPECT_EQ(batch.positions[2], Vec3(4, 0, -2));

    graphics.ResetRenderSurfaces();
    finished.clear();
    Make<TileRenderSurface>(grass);
    Make<ParticleRenderSurface>(grass).width = 2.0f;
    Make<TileRenderSurface>(dirt);
    graphics.RenderQueuedMeshes(true);
    // The grass tile and the particle have equal keys, so it is the surface type that splits them;
    // dirt splits on its shader.
    EXPECT_EQ(finished.size(), 3u);
}

TEST_F(SurfacePassTest, ModelInstancesNeverShareABatch)
{
    // The instance goes both into the key and onto the surface: the key has room for 12 bits, so
    // 4098 and 2 collide there and the surface's field must tell them apart. The two surfaces of
    // instance 1 do merge.
    auto model = [&](int instance) { Make<ModelRenderSurface>(grass, instance).instance = instance; };
    model(1);
    model(1);
    model(2);
    model(4096 + 2); // keys like instance 2, but is another model
    graphics.RenderQueuedMeshes(false);
    EXPECT_EQ(finished.size(), 3u);
}

TEST_F(SurfacePassTest, PoolsKeepTheirSurfacesAndTheKeysOfAdds)
{
    environment.Set("r_CullTiles", "0");
    for (int i = 0; i < 40; ++i)
        graphics.AddTileSurface(grass, Vec3(float(i), 0, -2), Vec3(float(i + 1), 1, -2), false, false, Vec3(1, 1, 1),
                                1.0f);
    EXPECT_EQ(graphics.DrawList().size(), 40u);
    // Empties the draw list but keeps the pool, so the ten adds below reuse surfaces and the pool
    // stays at 40.
    graphics.ResetRenderSurfaces();
    for (int i = 0; i < 10; ++i)
        graphics.AddTileSurface(grass, Vec3(0, 0, -2), Vec3(1, 1, -2), false, false, Vec3(1, 1, 1), 1.0f);
    EXPECT_EQ(graphics.PooledTiles(), 40u);
    EXPECT_EQ(graphics.DrawList().size(), 10u);
    EXPECT_EQ(graphics.DrawList()[0]->sortKey >> 28, uint32_t(SortType::Tiles));
    EXPECT_EQ(graphics.DrawList()[0]->sortKey & 0xFFFu, 0xFFFu); // no instance

    graphics.AddTileSurface(ResourceHandle(), Vec3(), Vec3(1, 1, 1), false, false, Vec3(), 1.0f);
    graphics.AddBlendedTileSurface(Vec3(), Vec3(), Vec3(), Vec3(), nullptr, false);
    // The particle's shader is valid, so the switch alone keeps it off the list.
    environment.Set("r_drawEffects", "0");
    graphics.AddParticleSurface(WorldPos3(), 0, 1, 1, Vec3(), 1, 0, 0, nullptr, grass);
    EXPECT_EQ(graphics.DrawList().size(), 10u); // nothing without a shader, blend data or effects
}

TEST_F(SurfacePassTest, BeamsSwipesAndScreenQuadsAppendTheirGeometry)
{
    graphics.BeginBatch(Shader(grass));
    BeamRenderSurface beam;
    beam.start = WorldPos3(-1, Vec3(0, 0, 0));
    beam.end = WorldPos3(-1, Vec3(0, 300, 0));
    beam.segments = 1;
    beam.width = 5.0f;
    beam.startWidth = 1.0f;
    beam.endWidth = 3.0f;
    graphics.DrawBeam(beam, false);
    DrawBatch& b = graphics.Batch();
    ASSERT_EQ(b.positions.size(), 4u);
    EXPECT_NEAR((b.positions[0] - b.positions[3]).Length(), 2.0f, 1e-3f); // start width each side
    EXPECT_NEAR((b.positions[1] - b.positions[2]).Length(), 6.0f, 1e-3f); // end width
    // Appends to the same batch, so its three quads start at position 4; 5 and 6 end the first of
    // them and 8 starts the second.
    beam.segments = 3;
    graphics.DrawBeam(beam, false);
    ASSERT_EQ(b.positions.size(), 16u);
    EXPECT_NEAR((b.positions[5] - b.positions[6]).Length(), 10.0f, 1e-3f); // a joint uses the width
    EXPECT_EQ(b.positions[8], b.positions[5]);                            // the strip is continuous
    for (size_t i = 4; i < 16; ++i)
        EXPECT_LE(b.positions[i].x * b.positions[i].x + b.positions[i].z * b.positions[i].z, 25.001f)
            << "without jitter the beam keeps within its width of its line";

    graphics.BeginBatch(Shader(grass));
    SwipeInstance swipe;
    SwipeRenderSurface surface;
    surface.swipe = &swipe;
    swipe.samples.resize(1);
    graphics.DrawSwipe(surface, false);
    EXPECT_TRUE(b.positions.empty());
    // A quad joins two neighbouring samples: one sample draws nothing, three give two quads of 4
    // positions.
    swipe.samples.resize(3);
    graphics.DrawSwipe(surface, false);
    EXPECT_EQ(b.positions.size(), 8u);

    graphics.BeginBatch(Shader(grass));
    graphics.AddScreenQuad(0.0f, 0.0f, 640.0f, 480.0f, Color(1, 1, 1), 1.0f, true);
    // Screen y runs down and clip y up, so (0, 0) lands at (-1, 1) and (640, 480) at (1, -1).
    EXPECT_EQ(b.positions[0], Vec3(-1, 1, 0));
    EXPECT_EQ(b.positions[2], Vec3(1, -1, 0));
    EXPECT_EQ(b.normals.size(), 4u);
}
} // namespace
