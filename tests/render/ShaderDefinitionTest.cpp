/*
 * Parses short shader texts and checks the definitions that come out. Two helpers carry this: one
 * returns the full list from a text, the other a copy of its first definition. The texts lean on
 * their line breaks, because a value is taken only from the line of its key. The colour test
 * installs a colour table in a global for its duration, and the last test reads the .sdr files of
 * the source tree instead of literals.
 */
#include "render/ShaderDefinition.h"

#include "core/ColorTable.h"
#include "core/Tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<std::unique_ptr<ShaderDefinition>> Parse(const std::string& text)
{
    std::vector<std::unique_ptr<ShaderDefinition>> out;
    ParseShaderFile(text.data(), int(text.size()), 0, out);
    return out;
}

// With nothing parsed it records a failure and returns a default definition. ASSERT would not
// compile here, as it needs a function returning void.
ShaderDefinition ParseOne(const std::string& text)
{
    auto all = Parse(text);
    EXPECT_FALSE(all.empty()) << text;
    return all.empty() ? ShaderDefinition() : *all[0];
}

TEST(ShaderDefinitionTest, ValuesComeOnlyFromTheKeysLine)
{
    // A deformation with its wave.
    ShaderDefinition wave = ParseOne("s { deformVerts Wave 0.5 0 1 2 0\n }");
    // The first number is the amount; the next four fill the wave as base, amplitude, frequency
    // and phase.
    ASSERT_EQ(wave.deforms.size(), 1u);
    EXPECT_EQ(wave.deforms[0].type, DeformVertsType::Wave);
    EXPECT_FLOAT_EQ(wave.deforms[0].amount, 0.5f);
    EXPECT_FLOAT_EQ(wave.deforms[0].wave.base, 0.0f);
    EXPECT_FLOAT_EQ(wave.deforms[0].wave.amplitude, 1.0f);
    EXPECT_FLOAT_EQ(wave.deforms[0].wave.frequency, 2.0f);
    EXPECT_FLOAT_EQ(wave.deforms[0].wave.phase, 0.0f);
    EXPECT_TRUE(wave.needsNormals);

    // A scroll with one number: the second is 0 and the next line is read as keys.
    ShaderDefinition scroll = ParseOne("s {\n{\nuvMod Scroll 0.1\nclamp Repeat\n}\n}");
    ASSERT_EQ(scroll.stages.size(), 1u);
    ASSERT_EQ(scroll.stages[0].uvMods.size(), 1u);
    EXPECT_FLOAT_EQ(scroll.stages[0].uvMods[0].scrollU, 0.1f);
    EXPECT_FLOAT_EQ(scroll.stages[0].uvMods[0].scrollV, 0.0f);
    EXPECT_EQ(scroll.stages[0].clampU, GLenum(GL_REPEAT));

    // Frames only from the anim line; names on the next line are unknown keys.
    ShaderDefinition frames = ParseOne("s {\n{\nanim 10 a.tga b.tga c.tga\n}\n}");
    ASSERT_EQ(frames.stages.size(), 1u);
    EXPECT_EQ(frames.stages[0].animFrames, (std::vector<std::string>{"a.tga", "b.tga", "c.tga"}));
    EXPECT_FLOAT_EQ(frames.stages[0].animFps, 10.0f);
    // The two file names are skipped as unknown keys, and the texture line after them still
    // counts.
    ShaderDefinition none = ParseOne("s {\n{\nanim 10\na.tga b.tga\ntexture t.tga\n}\n}");
    EXPECT_TRUE(none.stages[0].animFrames.empty());
    EXPECT_EQ(none.stages[0].texture, "t.tga");

    // A boolean is a number: the word true reads as false.
    EXPECT_FALSE(ParseOne("s { testDepth true }").testDepth);
    EXPECT_TRUE(ParseOne("s { testDepth 2 }").testDepth);
    // A missing value does not take the next line's token.
    ShaderDefinition missing = ParseOne("s {\nsort\nwriteDepth 0\n}");
    EXPECT_EQ(missing.sort, SortType::First);
    EXPECT_FALSE(missing.writeDepth);
}

TEST(ShaderDefinitionTest, NamesAndKeysIgnoreCaseAndUnknownNamesTakeZero)
{
    EXPECT_FALSE(ParseOne("s { CULL none }").cullEnabled);
    EXPECT_EQ(ParseOne("s { cull front }").cullFace, GLenum(GL_FRONT));
    EXPECT_EQ(ParseOne("s { sort Opaqe }").sort, SortType::First); // misspelt: logged, 0
    EXPECT_EQ(ParseOne("s { sort additive }").sort, SortType::Additive);
    EXPECT_EQ(ParseOne("s { depthFunc Sometimes }").depthFunc, GLenum(GL_LEQUAL));
    ShaderDefinition blend = ParseOne("s { { blendFunc Nope DstColor } }");
    EXPECT_TRUE(blend.stages[0].blendEnabled);
    // The two names are looked up separately and each falls back to GL_ONE, yet the key by itself
    // turns blending on.
    EXPECT_EQ(blend.stages[0].srcBlend, GLenum(GL_ONE));
    EXPECT_EQ(blend.stages[0].dstBlend, GLenum(GL_ONE)); // DstColor is no destination factor
}

TEST(ShaderDefinitionTest, BlendGroupsAndColourChaining)
{
    ColorTable colors;
    // The table is a local, so the global has to be set back to null before the test ends.
    g_colorTable = &colors;
    // A blend group takes a stage: without one the name is empty and the hash 0, with one the
    // group is the definition's name plus .sdr.
    ShaderDefinition empty = ParseOne("bare { }");
    EXPECT_TRUE(empty.blendGroup.empty());
    EXPECT_EQ(empty.blendGroupHash, 0);
    ShaderDefinition named = ParseOne("ab { { } }");
    EXPECT_EQ(named.blendGroup, "ab.sdr");
    EXPECT_NE(named.blendGroupHash, 0);

    // A stage that repeats the colour source of the one before is stored as SameAsPreviousStage,
    // so order matters: the second Vertex chains, the Identity after it doesn't.
    ShaderDefinition vertex = ParseOne("v { { colorGen Vertex } { colorGen Vertex } { colorGen Identity } }");
    EXPECT_EQ(vertex.stages[1].colorGen, ColorGen::SameAsPreviousStage);
    EXPECT_EQ(vertex.stages[2].colorGen, ColorGen::Identity);
    // Constant stages of different colours keep their own; equal ones chain.
    ShaderDefinition constants = ParseOne("c { { colorGen Constant \"1 0 0\" } { colorGen Constant \"0 1 0\" "
                                          "} { colorGen Constant \"0 1 0\" } }");
    EXPECT_EQ(constants.stages[1].colorGen, ColorGen::Constant);
    // Red, green, green: the third alone equals its neighbour, so the value is compared and not
    // just the kind.
    EXPECT_EQ(constants.stages[2].colorGen, ColorGen::SameAsPreviousStage);
    EXPECT_FLOAT_EQ(constants.stages[0].color[0], 1.0f);
    g_colorTable = nullptr;
}

TEST(ShaderDefinitionTest, StagesBeyondTheLimitAreDroppedAndFilesKeepTheirOrder)
{
    std::string text = "many {";
    // Two stages over the limit. The last one kept is t9, so the limit is ten, and t10 and t11
    // must still be read past for the next definition to start in the right place.
    for (size_t i = 0; i < kMaxShaderStages + 2; ++i)
        text += " { texture t" + std::to_string(i) + " }";
    text += " }\nnext { sort Tiles }\nnext { sort Additive }\nopen { {";
    auto all = Parse(text);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0]->stages.size(), kMaxShaderStages);
    EXPECT_EQ(all[0]->stages.back().texture, "t9");
    EXPECT_EQ(all[1]->name, "next");
    // Ids follow the position in the file, and a repeated name is kept as a second definition
    // instead of replacing the first.
    EXPECT_EQ(all[1]->id, 1);
    EXPECT_EQ(all[2]->id, 2);
    EXPECT_EQ(all[3]->name, "open"); // a block left open ends the definition
    EXPECT_EQ(all[3]->stages.size(), 1u);
}

TEST(ShaderDefinitionTest, ColourModesAndWaves)
{
    EXPECT_EQ(ComputeStageColorMode(ColorGen::Identity, AlphaGen::Identity, false), 2);
    EXPECT_EQ(ComputeStageColorMode(ColorGen::Vertex, AlphaGen::Identity, false), 0);
    EXPECT_EQ(ComputeStageColorMode(ColorGen::Identity, AlphaGen::Constant, false), 3);
    EXPECT_EQ(ComputeStageColorMode(ColorGen::Identity, AlphaGen::CodeGenerated, false), 1);
    EXPECT_EQ(ComputeStageColorMode(ColorGen::Sphere, AlphaGen::Identity, true), 3);

    ShaderWave wave{0.5f, 1.0f, 15.0f, 0.0f}; // 15 cycles a minute: a quarter cycle at 1 s
    // A quarter cycle gives sine 1, so 0.5 + 1.0 * 1 = 1.5; half a cycle brings the sine back to 0
    // and leaves the base, 0.5.
    EXPECT_NEAR(ShaderWave::EvaluateAt(wave, 0.0f, 1.0f), 1.5f, 1e-5f);
    EXPECT_NEAR(ShaderWave::EvaluateAt(wave, 0.5f, 0.0f), 0.5f, 1e-5f);
}

TEST(ShaderDefinitionTest, NoStarterDefinitionDrawsAPointer)
{
    // A definition's textures load compressed, which shifts the pointers' colours; without one a
    // pointer is drawn from its Targa file as it is.
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/Shaders"))
    {
        if (entry.path().extension() != ".sdr")
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& definition : Parse(text))
        {
            std::string name = definition->name;
            // Lower case first, so a pointer path is caught however it is spelt; rfind from
            // position 0 then tests the prefix alone.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            EXPECT_NE(name.rfind("textures/cursors/", 0), 0u) << definition->name << " in " << entry.path();
        }
    }
    // Without this a folder holding no .sdr files would pass unchecked.
    EXPECT_GT(files, 0);
}
} // namespace
