/*
 * Checks how texts are translated and unescaped for drawing, and when the prepared result is kept
 * for the next draw. The fixture puts its own Localization behind the global pointer, so each test
 * decides which tokens translate. Kept texts depend on both that pointer and its translations, and
 * several tests change one of them between calls. Thread allocation counts show that repeated
 * calls reuse what is there.
 */
#include "render/PreparedTextCache.h"

#include "content/Localization.h"
#include "core/Memory.h"
#include "core/Strings.h"

#include <gtest/gtest.h>

namespace
{
class PreparedTextCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = g_localization;
        g_localization = &loc;
        loc.AddTranslation(u"Hello", u"Hello there");
        loc.AddTranslation(u"Lines", u"one\\ntwo");
    }
    void TearDown() override { g_localization = previous; }

    // Prepare can return a reference to its own argument, here a temporary. Narrow has to copy it
    // within the same expression, before that temporary is gone.
    std::string Prepared(const std::string& text) { return Narrow(cache.Prepare(Widen(text))); }

    Localization* previous = nullptr;
    Localization loc;
    PreparedTextCache cache;
};
} // namespace

TEST_F(PreparedTextCacheTest, TranslatesAndUnescapesAsDrawingNeeds)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"$$Hello$$!", "Hello there!"},
        {"a\\nb", "a\nb"},
        {"$$Lines$$", "one\ntwo"}, // the escape of a translation turns too
        {"$$Nope$$", "Nope"},
        {"$$Unclosed", "$$Unclosed"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Prepared(c.in), c.out) << c.in;
    // A text that preparing leaves alone is not copied; only the others are kept.
    std::u16string plain = u"no codes at all";
    EXPECT_EQ(&cache.Prepare(plain), &plain);
    // Five of the seven cases are kept. "plain" and the empty text have no codes; "$$Unclosed" has
    // one and is kept although it comes out the same.
    EXPECT_EQ(cache.Size(), 5u);
}

TEST_F(PreparedTextCacheTest, KeptTextsAreReusedUntilTheTranslationsChange)
{
    const std::u16string text = u"$$Greeting$$ and $$Hello$$";
    EXPECT_EQ(Narrow(cache.Prepare(text)), "Greeting and Hello there");
    const std::u16string* kept = &cache.Prepare(text);
    int64_t before = MemoryStats_ThreadAllocations();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(&cache.Prepare(text), kept);
    EXPECT_EQ(MemoryStats_ThreadAllocations(), before); // a kept text costs no allocation

    // Adding to the same object has to drop the kept text: "Greeting", so far shown as its own
    // name, now has a translation.
    loc.AddTranslation(u"Greeting", u"Welcome");
    EXPECT_EQ(Narrow(cache.Prepare(text)), "Welcome and Hello there");

    // Another localisation (a new language object) starts over as well.
    Localization other;
    other.AddTranslation(u"Hello", u"Bonjour");
    g_localization = &other;
    EXPECT_EQ(Narrow(cache.Prepare(text)), "Greeting and Bonjour");
    g_localization = nullptr;
    EXPECT_EQ(Narrow(cache.Prepare(text)), "$$Greeting$$ and $$Hello$$"); // nothing translates
    g_localization = &loc;
}

TEST_F(PreparedTextCacheTest, ReportedTranslationsAreMadeAgainEachTime)
{
    // A chain past the pass limit is reported on every draw, as without the cache.
    for (int i = 0; i < 11; ++i)
        loc.AddTranslation(Widen(FormatString("K%d", i)), Widen(FormatString("$$K%d$$", i + 1)));
    // The chain runs from K0 to K11 and needs eleven passes, but they stop after ten, at $$K10$$.
    // Keeping that result would silence the message on the second draw, so it is not kept.
    for (int draw = 0; draw < 2; ++draw)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Prepared("$$K0$$"), "$$K10$$");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Too many translation passes"), std::string::npos) << draw << log;
    }
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(PreparedTextCacheTest, ManyChangingTextsNeverGrowItPastItsBound)
{
    for (size_t i = 0; i < PreparedTextCache::kMaxEntries + 10; ++i)
    {
        std::string text = FormatString("$$Hello$$ %d", int(i));
        ASSERT_EQ(Prepared(text), FormatString("Hello there %d", int(i)));
        ASSERT_LE(cache.Size(), PreparedTextCache::kMaxEntries);
    }
    // This text was first prepared near the start. Whether or not it is still kept, the answer has
    // to be the same.
    EXPECT_EQ(Prepared("$$Hello$$ 3"), "Hello there 3");
}

TEST_F(PreparedTextCacheTest, WidenedTextsKeepTheirStorage)
{
    // The length matters: a short text would fit inside the string object and never allocate, so
    // the check would prove nothing.
    const std::string text = "a text longer than the short-string buffer";
    EXPECT_EQ(Narrow(cache.WidenForDrawing(text)), text);
    EXPECT_EQ(Narrow(cache.WidenForMeasuring("other")), "other");
    int64_t before = MemoryStats_ThreadAllocations();
    // Only the size is compared, since narrowing the text again would itself allocate and be
    // counted.
    EXPECT_EQ(cache.WidenForDrawing(text).size(), text.size());
    EXPECT_EQ(MemoryStats_ThreadAllocations(), before);
}
