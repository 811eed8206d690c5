/*
 * Drives the batch's steps one at a time on a graphics system with no display: texture
 * coordinates, vertex deforms, colours, alpha and the flush. Each test builds a one-stage shader,
 * begins a batch with it, grows the batch, fills the vertex arrays by hand and then calls a single
 * generator. The shader has to outlive the batch's use of it, and Grow has to come before the
 * arrays are written.
 */
#include "render/GraphicsSystem.h"

#include "client/EntityClient.h"

#include "render/Shader.h"
#include "support/RenderTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// A shader of one stage built in place, with no files behind it.
std::unique_ptr<Shader> OneStage(const std::function<void(Shader&, ShaderStageInstance&)>& setUp)
{
    // The stage is added before setUp runs, so the callback can change both the shader and its
    // stage.
    auto shader = std::make_unique<Shader>();
    shader->stages.push_back(std::make_unique<ShaderStageInstance>());
    setUp(*shader, *shader->stages.back());
    return shader;
}

class GraphicsBatchTest : public ::testing::Test
{
protected:
    void SetUp() override { graphics.Init(); }
    RenderTestEnvironment environment;
    GraphicsSystem graphics;
};

TEST_F(GraphicsBatchTest, TextureCoordinateModifiers)
{
    auto shader = OneStage([](Shader&, ShaderStageInstance& stage) {
        UVModifier rotate;
        rotate.type = UVMod::Rotate;
        // The turn is about the centre (0.5, 0.5), not the origin: (0, 0) goes to (1, 0), and (1,
        // 0) goes to (1, 1).
        rotate.rotation = 90.0f;
        stage.uvMods.push_back(rotate);
    });
    graphics.BeginBatch(shader.get());
    DrawBatch& b = graphics.Batch();
    b.Grow(2, 0, false);
    b.texCoords[0] = Vec2(0, 0);
    b.texCoords[1] = Vec2(1, 0);
    graphics.GenerateStageTexCoords(*shader->stages[0]);
    EXPECT_NEAR(b.stageTexCoords[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.stageTexCoords[0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.stageTexCoords[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.stageTexCoords[1].y, 1.0f, 1e-5f);

    UVModifier flip;
    flip.type = UVMod::Flip;
    flip.flipV = true;
    // Each call starts again from texCoords, not from the last result: flipping v of the original
    // (1, 0) gives (1, 1), while flipping the rotated (1, 1) would give (1, 0).
    shader->stages[0]->uvMods = {flip};
    graphics.GenerateStageTexCoords(*shader->stages[0]);
    EXPECT_EQ(b.stageTexCoords[1].x, 1.0f);
    EXPECT_EQ(b.stageTexCoords[1].y, 1.0f);
}

TEST_F(GraphicsBatchTest, AWaveMovesVerticesByTheSquareOfY)
{
    auto shader = OneStage([](Shader& s, ShaderStageInstance&) {
        DeformVerts wave;
        wave.type = DeformVertsType::Wave;
        wave.amount = 0.01f;
        wave.wave.base = 0.5f;
        wave.wave.amplitude = 2.0f;
        s.deforms.push_back(wave);
        DeformVerts floor;
        floor.type = DeformVertsType::MinZ;
        floor.minZ = -100.0f;
        s.deforms.push_back(floor);
    });
    graphics.BeginBatch(shader.get());
    DrawBatch& b = graphics.Batch();
    b.Grow(2, 0, true);
    // The two vertices differ only in the sign of y. Both squares are 49, so the wave must give
    // them the same height.
    b.positions[0] = Vec3(3, 7, 1);
    b.positions[1] = Vec3(3, -7, 1);
    b.normals[0] = b.normals[1] = Vec3(0, 0, 1);
    graphics.DeformBatchVertices();
    EXPECT_FLOAT_EQ(b.positions[0].z, b.positions[1].z);
    EXPECT_NE(b.positions[0].z, 1.0f);
}

TEST_F(GraphicsBatchTest, AnOffsetPushesVerticesAlongTheirNormalsByTheReadAmount)
{
    // The amount goes through the real shader reader, so the test covers the path from the file's
    // text to the moved vertex.
    const std::string text = "Pushed\n{\n\tdeformVerts Offset 0.7\n\t{\n\t\ttexture Textures/white.tga\n\t}\n}\n";
    auto shader = OneStage([&](Shader& s, ShaderStageInstance&) {
        std::vector<std::unique_ptr<ShaderDefinition>> read;
        ParseShaderFile(text.data(), int(text.size()), 0, read);
        // A failed ASSERT leaves only this lambda, which returns nothing as the macro requires;
        // the test body would then go on without the deforms.
        ASSERT_EQ(read.size(), 1u);
        s.deforms = read[0]->deforms;
    });
    graphics.BeginBatch(shader.get());
    DrawBatch& b = graphics.Batch();
    b.Grow(1, 0, true);
    b.positions[0] = Vec3(1, 2, 3);
    b.normals[0] = Vec3(0, 1, 0);
    graphics.DeformBatchVertices();
    // The normal is one unit along y, so y becomes 2 + 0.7.
    EXPECT_FLOAT_EQ(b.positions[0].y, 2.7f);
}

TEST_F(GraphicsBatchTest, ColourAndAlphaGenerators)
{
    auto shader = OneStage([](Shader&, ShaderStageInstance& stage) {
        stage.colorGen = ColorGen::Constant;
        stage.color[0] = 0.5f;
        stage.saveColors = true;
    });
    graphics.BeginBatch(shader.get());
    DrawBatch& b = graphics.Batch();
    b.Grow(3, 0, false);
    // The generators are called directly here, so the test itself sizes the array they write per
    // vertex.
    b.colors.resize(3);
    // Only vertex 1 gets a code colour; vertex 0 keeps the value it had after Grow, which is
    // checked below.
    b.codeColors[1] = PackColour(0.0f, 1.0f, 0.0f, 0.25f);
    const ShaderStageInstance& stage = *shader->stages[0];
    // A constant is one colour for the whole batch, kept in b.color, whereas code colours are
    // written per vertex to b.colors.
    graphics.GenerateStageColors(nullptr, 2, ColorGen::Constant, stage, false);
    EXPECT_FLOAT_EQ(b.color[0], 0.5f);
    EXPECT_EQ(b.savedColors[0], Vec3(1, 1, 1)); // a constant saves white for a later stage

    graphics.GenerateStageColors(nullptr, 1, ColorGen::CodeGenerated, stage, false);
    graphics.GenerateStageAlpha(AlphaGen::CodeGenerated, nullptr, 1, stage, 0);
    EXPECT_EQ(b.colors[1], PackColour(0.0f, 1.0f, 0.0f, 0.25f));
    EXPECT_EQ(b.colors[0], kPackedWhite); // untouched code colours are white

    TileRenderSurface faded;
    faded.alpha = 0.5f;
    // The surface's alpha lands in the top byte: 0.5 * 255 = 127.5 is cut to 127.
    graphics.GenerateStageAlpha(AlphaGen::Identity, &faded, 1, stage, 0);
    EXPECT_EQ(b.colors[2] >> 24, 127u);
    graphics.GenerateStageAlpha(AlphaGen::Identity, &faded, 0, stage, 0); // no alpha in mode 0
    EXPECT_EQ(b.colors[2] >> 24, 127u);
}

// The entity-light stage takes the batch entity's own light colour; without an entity, white.
TEST_F(GraphicsBatchTest, AnEntityLightStageTakesTheBatchEntitysLight)
{
    auto shader = OneStage([](Shader&, ShaderStageInstance& stage) { stage.colorGen = ColorGen::EntityLight; });
    graphics.BeginBatch(shader.get());
    DrawBatch& b = graphics.Batch();
    b.Grow(2, 0, false);
    b.colors.resize(2);
    const ShaderStageInstance& stage = *shader->stages[0];
    // No entity has been set on the batch yet, so this call must give white.
    graphics.GenerateStageColors(nullptr, 2, ColorGen::EntityLight, stage, false);
    EXPECT_FLOAT_EQ(b.color[0], 1.0f);
    EntityClient torch;
    torch.lightColor[0] = 0.75f;
    torch.lightColor[1] = 0.5f;
    torch.lightColor[2] = 0.25f;
    // The batch holds a plain pointer to a local entity. It is cleared at the end because the
    // fixture's graphics outlives torch.
    b.entity = &torch;
    graphics.GenerateStageColors(nullptr, 2, ColorGen::EntityLight, stage, false);
    EXPECT_FLOAT_EQ(b.color[0], 0.75f);
    EXPECT_FLOAT_EQ(b.color[1], 0.5f);
    EXPECT_FLOAT_EQ(b.color[2], 0.25f);
    b.entity = nullptr;
}

TEST_F(GraphicsBatchTest, WithoutAContextAFlushStillFinishesItsSurface)
{
    // Counts the calls to FinishDraw, the one effect of a flush that can be seen without a
    // display.
    struct Finishing : TileRenderSurface
    {
        int finishes = 0;
        void FinishDraw(GraphicsSystem&) override { ++finishes; }
    } surface;
    auto shader = OneStage([](Shader&, ShaderStageInstance&) {});
    graphics.BeginBatch(shader.get());
    // The first flush has an empty batch and the second has 4 vertices and 6 indexes. Both must
    // finish the surface, so work done in FinishDraw does not depend on anything being drawn.
    graphics.FlushBatch(&surface, false);
    graphics.Batch().Grow(4, 6, false);
    graphics.FlushBatch(&surface, false);
    EXPECT_EQ(surface.finishes, 2);
}
} // namespace
