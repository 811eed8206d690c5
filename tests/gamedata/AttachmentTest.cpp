#include "gamedata/Attachment.h"

#include "core/Random.h"
#include "gamedata/EntityTestSupport.h"
#include "gamedata/GameData.h"

#include <gtest/gtest.h>

using namespace gamedatatest;
using namespace entitytest;

namespace
{
// Seeded so that the first draw of the stream is exactly 1.
constexpr uint32_t kSeedDrawingOne = 1647864429u;
} // namespace

TEST(AttachmentTest, ReadsItsKeysAndResolvesOnlyEarlierVariants)
{
    ScopedDatabase db({EntityFixture("attachments.gdb")});
    g_gameData = new GameData();
    g_gameData->LoadAttachments();

    const Attachment* hat = g_gameData->FindAttachment("AttachHat");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->ModelName, "Hats/hat.mdl");
    EXPECT_EQ(hat->SkinName, "Hats/red.skn");
    EXPECT_EQ(hat->TagName, "Head");
    EXPECT_EQ(hat->ItemName, "HatItem");
    EXPECT_FLOAT_EQ(hat->Scale, 0.5f);
    // Without "Scale" the attached model is shown at scale 0.
    EXPECT_EQ(g_gameData->FindAttachment("AttachPlain")->Scale, 0.0f);

    // The later entry, the entry itself and the unknown name are skipped; duplicates stay.
    const Attachment* random = g_gameData->FindAttachment("AttachRandom");
    ASSERT_NE(random, nullptr);
    const std::vector<const Attachment*> expected = {hat, g_gameData->FindAttachment("AttachPlain"), hat};
    EXPECT_EQ(random->Variants, expected);
}

TEST(AttachmentTest, PickVariantDrawsFromStreamFive)
{
    Attachment a;
    Attachment b;
    Attachment c;
    Attachment withVariants;
    withVariants.Variants = {&a, &b, &c};
    Random random;
    g_random = &random;

    EXPECT_EQ(Attachment::PickVariant(&a), &a); // no variants: itself
    EXPECT_EQ(Attachment::PickVariant(nullptr), nullptr);

    for (uint32_t seed : {1u, 99u, 12345u, 424242u})
    {
        Random reference;
        reference.Seed(5, seed);
        random.Seed(5, seed);
        random.Seed(0, 1);
        const int index = int(reference.Float(5) * 3.0f);
        EXPECT_EQ(Attachment::PickVariant(&withVariants), withVariants.Variants[size_t(index)]) << seed;
        EXPECT_EQ(random.GetState(0), 1u) << "stream 0 untouched";
    }

    // A draw of exactly 1 would give index 3: it gives the last variant.
    random.Seed(5, kSeedDrawingOne);
    Random check;
    check.Seed(5, kSeedDrawingOne);
    ASSERT_EQ(check.Float(5), 1.0f);
    EXPECT_EQ(Attachment::PickVariant(&withVariants), &c);
    g_random = nullptr;
}
