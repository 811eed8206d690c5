#include "content/Skin.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace modeltest;

namespace
{
class SkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shaders need no file; the create function records the request value each was made with.
        environment.manager.RegisterType(
            [this](const std::string& name, char*, int, int userValue) -> Resource*
            {
                // The lambda writes into the fixture through this, so the fixture must outlive the
                // use of the manager; the manager is part of the fixture's own environment.
                userValues[name] = userValue;
                return new TextResource();
            },
            nullptr, "sdr", kResourceMemoryGraphics, false, "", false);
    }

    std::unique_ptr<Skin> Parse(const std::string& text)
    {
        auto skin = std::make_unique<Skin>();
        skin->Parse(text.data(), int(text.size()));
        return skin;
    }

    ModelEnvironment environment;
    // Request value by shader name, filled in by the create function above.
    std::map<std::string, int> userValues;
};
} // namespace

TEST_F(SkinTest, SurfaceLinesRequestShadersWithTheirHighlight)
{
    std::unique_ptr<Skin> skin =
        Parse("surface 3 Models/Imp/imp_body.tga\n"
              "surface 4 Models/Imp/imp_eyes.tga noHighlight\n"
              "surface 5 Models/Imp/imp_horn.tga NOHIGHLIGHT\n"
              "surface 6 Models/Imp/imp_tail.tga highlight\n"
              "dir Models\\Imp\nsurface 7 imp_wing.tga\nsurface 8\nnonsense words\n");
    // Surfaces 3 to 8 make six; the dir line and the nonsense line add none.
    ASSERT_EQ(skin->GetSurfaces().size(), 6u);
    const SkinSurface* body = skin->FindEntry(3);
    ASSERT_NE(body, nullptr);
    // The skin text names a .tga texture, but the shader requested is the .sdr file of the same
    // name.
    EXPECT_EQ(environment.Name(body->shader), "Models/Imp/imp_body.sdr");
    EXPECT_TRUE(body->highlight);
    EXPECT_FALSE(skin->FindEntry(4)->highlight);
    EXPECT_FALSE(skin->FindEntry(5)->highlight);
    EXPECT_TRUE(skin->FindEntry(6)->highlight);
    // The dir line is put in front of the bare name that follows it, with its backslash turned
    // into a slash.
    EXPECT_EQ(environment.Name(skin->FindEntry(7)->shader), "Models/Imp/imp_wing.sdr");
    EXPECT_FALSE(skin->FindEntry(8)->shader.IsValid()); // a surface without a shader name
    EXPECT_EQ(skin->FindEntry(9), nullptr);

    // Requested with the surface-shader value 3.
    ASSERT_NE(body->shader.Get(), nullptr);
    // Indexing a map adds a 0 for an unknown name, so a shader that was never created fails here
    // as 0 against 3.
    EXPECT_EQ(userValues["Models/Imp/imp_body.sdr"], 3);
}

TEST_F(SkinTest, ShadersAreHandedOutAndReplacedAsReferences)
{
    std::unique_ptr<Skin> skin = Parse("surface 1 a.tga\n");
    // The index is kept as a plain number, so the count can still be read after surface 1 has let
    // go of this shader.
    const int index = skin->FindEntry(1)->shader.Index();
    {
        // The copy holds a reference of its own, which raises the count to 2 until the end of this
        // block.
        ResourceHandle copy = skin->GetSurfaceShader(1);
        EXPECT_EQ(copy.Index(), index);
        EXPECT_EQ(environment.manager.ReferenceCount(index), 2);
    }
    EXPECT_EQ(environment.manager.ReferenceCount(index), 1);
    EXPECT_FALSE(skin->GetSurfaceShader(2).IsValid());

    // Surface 2 does not exist yet, so this adds it, with highlight on. The next call replaces the
    // shader of surface 1, which drops the last reference to a.sdr.
    skin->SetSurfaceShader(2, "b.tga");
    skin->SetSurfaceShader(1, "c.tga");
    EXPECT_EQ(environment.Name(skin->FindEntry(2)->shader), "b.sdr");
    EXPECT_TRUE(skin->FindEntry(2)->highlight);
    EXPECT_EQ(environment.Name(skin->FindEntry(1)->shader), "c.sdr");
    EXPECT_EQ(environment.manager.ReferenceCount(index), 0);

    skin->SetSurfaceHandle(skin->FindEntry(2)->shader, 9);
    // Surface 9 is given the handle it already holds. The count must stay at 2, one for surface 2
    // and one for surface 9, with nothing lost or counted twice.
    skin->SetSurfaceHandle(skin->FindEntry(9)->shader, 9);
    EXPECT_EQ(skin->FindEntry(9)->shader.Index(), skin->FindEntry(2)->shader.Index());
    EXPECT_EQ(environment.manager.ReferenceCount(skin->FindEntry(2)->shader.Index()), 2);
}

TEST_F(SkinTest, CopyFromReplacesEverySurface)
{
    std::unique_ptr<Skin> source = Parse("surface 1 a.tga noHighlight\nsurface 2 b.tga\n");
    std::unique_ptr<Skin> skin = Parse("surface 5 e.tga\n");
    const int old = skin->FindEntry(5)->shader.Index();
    skin->CopyFrom(source.get());
    // Surface 5 is not in the source, so it is removed and its reference is released.
    EXPECT_EQ(environment.manager.ReferenceCount(old), 0);
    ASSERT_EQ(skin->GetSurfaces().size(), 2u);
    EXPECT_FALSE(skin->FindEntry(1)->highlight);
    // Source and copy now hold one reference each to b.sdr.
    EXPECT_EQ(environment.manager.ReferenceCount(source->FindEntry(2)->shader.Index()), 2);

    // A null source empties the skin, which brings the count for b.sdr back to the source's own 1.
    skin->CopyFrom(nullptr);
    EXPECT_TRUE(skin->GetSurfaces().empty());
    EXPECT_EQ(environment.manager.ReferenceCount(source->FindEntry(2)->shader.Index()), 1);
}
