/*
 * Checks that a partly filled FragmentBuffer can be emptied, by Reset as a whole or by
 * ClearSavedFragments for the waiting fragments alone. FillHalfway moves the fields away from
 * their starting values, and ExpectLikeNew states those starting values once for both a fresh and
 * a reset buffer. The logging test needs a ConsoleEnvironment, whose lines it counts before and
 * after.
 */
#include "core/FragmentBuffer.h"

#include "ConsoleTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A buffer halfway through a bit-packed message, with two fragments that came early and one taken out.
void FillHalfway(FragmentBuffer& f)
{
    f.message.bitPacked = true;
    for (int i = 0; i < 500; ++i)
    {
        f.message.WriteInt(i);
    }
    f.message.BeginDelta(nullptr);
    f.fragmentId = 7;
    f.nextStart = 1300;
    f.complete = true;
    for (int start : {2600, 3900})
    {
        auto saved = std::make_unique<SavedFragment>();
        saved->message.WriteString("later");
        saved->start = start;
        saved->length = 1300;
        f.savedFragments.push_back(std::move(saved));
    }
    // A null entry stands for the fragment taken out, so clearing has to cope with empty slots.
    f.savedFragments.push_back(nullptr);
}

void ExpectLikeNew(const FragmentBuffer& f)
{
    EXPECT_EQ(f.message.Size(), 0);
    EXPECT_FALSE(f.message.bitPacked);
    EXPECT_FALSE(f.message.deltaMode);
    EXPECT_EQ(f.message.delta, nullptr);
    EXPECT_EQ(f.message.position, 0);
    EXPECT_EQ(f.message.bitCount, 0);
    EXPECT_EQ(f.fragmentId, -1);
    EXPECT_EQ(f.nextStart, 0);
    EXPECT_FALSE(f.complete);
    EXPECT_TRUE(f.savedFragments.empty());
}
} // namespace

TEST(FragmentBuffer, ResetEndsLikeNew)
{
    FragmentBuffer fresh;
    // Tried on a fresh buffer first, which ties the helper's values to what the constructor gives.
    ExpectLikeNew(fresh);
    EXPECT_EQ(fresh.message.stamp, -1);

    FragmentBuffer f;
    FillHalfway(f);
    f.Reset();
    ExpectLikeNew(f);
    EXPECT_GT(f.message.data.capacity(), 0u); // only the storage stays
}

TEST(FragmentBuffer, ClearingLogsWhileAskedTo)
{
    ConsoleEnvironment console;
    for (const char* value : {"0", "1"})
    {
        SCOPED_TRACE(value);
        g_userVarSystem->FindOrCreate("n_printFragments", "0")->SetString(value);
        FragmentBuffer f;
        FillHalfway(f);
        const size_t before = console.debug.Lines().size();
        f.ClearSavedFragments();
        f.ClearSavedFragments(); // an empty list says nothing
        bool logged = false;
        for (const std::string& line : console.LinesSince(before))
        {
            logged = logged || line.find("Frag cleared") != std::string::npos;
        }
        EXPECT_EQ(logged, value[0] == '1');
        // One line covers the whole list of two fragments and a null entry, and the second call
        // adds none.
        EXPECT_EQ(console.debug.Lines().size() - before, value[0] == '1' ? 1u : 0u);
        EXPECT_TRUE(f.savedFragments.empty());
    }
}
