// A Targa texture keeps its 4 x 4, 2 x 2 and 1 x 1 reductions for the maps.
#include "render/TextureResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(TextureResourceLevels, ATargaFileGetsItsSmallLevelsBoxFiltered)
{
    // 8 x 8, 32 bits, top-left origin: the left half one colour, the right half another.
    std::vector<char> file(18 + 8 * 8 * 4, 0);
    file[2] = 2;
    file[12] = 8, file[14] = 8, file[16] = 32, file[17] = 0x28;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            char* p = &file[std::size_t(18 + (y * 8 + x) * 4)];
            p[0] = x < 4 ? char(200) : char(10), p[1] = char(60), p[2] = x < 4 ? char(20) : char(240), p[3] = char(255);
        }
    std::unique_ptr<Resource> made(TextureResource::CreateTgaTexture("t.tga", file.data(), int(file.size()), 6));
    const auto* t = static_cast<const TextureResource*>(made.get());
    ASSERT_EQ(t->level4.size(), 64u);
    ASSERT_EQ(t->level2.size(), 16u);
    ASSERT_EQ(t->level1.size(), 4u);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(t->level4[std::size_t(c)], t->level2[std::size_t(c)]) << c;          // left blocks alike
        EXPECT_EQ(t->level4[std::size_t(12 + c)], t->level2[std::size_t(4 + c)]) << c; // and the right ones
    }
    EXPECT_NE(t->level2[0], t->level2[4]);
    EXPECT_EQ(int(t->level1[0]), (int(t->level2[0]) + int(t->level2[4]) + 1) / 2);
    EXPECT_EQ(int(t->level1[3]), 255);
}
