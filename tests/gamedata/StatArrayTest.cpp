/*
 * Checks a fixed-size array of int stats: its clamped arithmetic, its tolerance of bad indices,
 * its copying and its two stream forms. The arithmetic cases run from a table, each on a new
 * array, and compare with results worked out by hand. The stream tests write into a message buffer
 * and read from the same one, so reads have to follow the order of the writes. One stream form
 * holds only the values, and the other puts a count in front, which the tests also set too high,
 * too low and negative.
 */
#include "gamedata/StatArray.h"

#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
// Passed as the limit of AddClamped this means no cap at all, while 0 is a real cap.
constexpr int kNoCap = -1;

// A stream of count (written as a 32-bit int) followed by the values first, first + 1, ...
void WriteCounted(MessageBuffer& buffer, int count, int values, int first)
{
    // The count and the number of values are separate parameters, so a test can write a count the
    // data does not back, such as 10 followed by 5 values.
    buffer.WriteInt(count, 32);
    for (int i = 0; i < values; ++i)
        buffer.WriteInt(first + i, 32);
}
// Back to the start for reading: a bit-packed buffer reads and writes at the same cursor.
void Rewind(MessageBuffer& buffer)
{
    buffer.position = 0;
    // The bit offset has to go back as well, or reading would start in the middle of a byte.
    buffer.bitPosition = 0;
}
} // namespace

TEST(StatArrayTest, ClampedChanges)
{
    struct Case
    {
        const char* what;
        // The limit is a cap when adding and a floor when subtracting.
        int start, delta, limit;
        bool subtract;
        int want;
    };
    // Where the plain sum would leave the int range, the result must act as if it were computed
    // exactly and then limited: kMax - 5 + 10 is 5 too large, so it ends at the cap of 1000 or,
    // without a cap, at kMax.
    const Case cases[] = {
        {"up to the cap", 95, 10, 100, false, 100},
        {"above the cap, down to it", 150, -10, 100, false, 100},
        {"no cap", 95, 10, kNoCap, false, 105},
        {"cap 0 is a cap", 5, 10, 0, false, 0},
        {"overflow with a cap", kMax - 5, 10, 1000, false, 1000},
        {"overflow without a cap saturates", kMax - 5, 10, kNoCap, false, kMax},
        {"underflow saturates", kMin + 5, -10, kNoCap, false, kMin},
        {"floor 0", 5, 10, 0, true, 0},
        {"floor -100", 5, 10, -100, true, -5},
        {"subtracting a negative saturates", kMax - 5, -10, 0, true, kMax},
        {"floor below the int range", kMin + 5, 10, kMin, true, kMin},
    };
    for (const Case& c : cases)
    {
        StatArray stats(3);
        stats.Set(1, c.start);
        if (c.subtract)
            stats.SubtractClamped(1, c.delta, c.limit);
        else
            stats.AddClamped(1, c.delta, c.limit);
        EXPECT_EQ(stats.Get(1), c.want) << c.what;
        // The neighbouring stat must stay untouched.
        EXPECT_EQ(stats.Get(0), 0) << c.what;
    }
}

TEST(StatArrayTest, IndicesOutsideTheArrayReadZeroAndWriteNothing)
{
    StatArray stats(4);
    for (int i = 0; i < 4; ++i)
        stats.Set(i, 7);
    // -1 and 4 lie just outside the four stats, and the int extremes would expose an index
    // calculation that overflows.
    for (int bad : {-1, 4, kMax, kMin})
    {
        stats.Set(bad, 1);
        stats.Add(bad, 1);
        stats.AddClamped(bad, 1, kNoCap);
        stats.SubtractClamped(bad, 1, 0);
        EXPECT_EQ(stats.Get(bad), 0) << bad;
    }
    EXPECT_EQ(stats.values, (std::vector<int>{7, 7, 7, 7}));

    StatArray empty;
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.Get(0), 0);
}

TEST(StatArrayTest, StreamFormsRoundTrip)
{
    StatArray stats(3);
    // This value does not fit in 16 bits, so a stream that narrowed the stats would not give it
    // back.
    stats.Set(0, -70000);
    stats.Set(1, 5);
    stats.Set(2, kMax);
    for (bool bitPacked : {false, true})
    {
        MessageBuffer buffer;
        buffer.bitPacked = bitPacked;
        stats.Write(buffer);
        stats.WriteWithCount(buffer);
        if (!bitPacked)
        {
            // Three plain values take 12 bytes, the count 4 and the counted values 12 more, 28 in
            // all.
            EXPECT_EQ(buffer.Size(), 3 * 4 + 4 + 3 * 4);
        }
        Rewind(buffer);

        StatArray plain(3);
        StatArray counted(3);
        // The plain form was written first, so it is read first. Each read starts where the one
        // before it stopped.
        EXPECT_TRUE(plain.Read(buffer));
        EXPECT_TRUE(counted.ReadWithCount(buffer));
        EXPECT_EQ(plain.values, stats.values);
        EXPECT_EQ(counted.values, stats.values);
        EXPECT_FALSE(plain.Read(buffer)) << "nothing left";
    }
}

TEST(StatArrayTest, ReadWithCountTakesWhatFitsAndSkipsTheRest)
{
    // More stored values than the array holds: all are read, the first 207 kept.
    MessageBuffer more;
    WriteCounted(more, 210, 210, 1);
    // A marker behind the values. If reading stopped at the 207 that fit, the next int would be
    // 208 instead of -42.
    more.WriteInt(-42, 32);
    StatArray big(207);
    EXPECT_TRUE(big.ReadWithCount(more));
    EXPECT_EQ(big.Get(0), 1);
    EXPECT_EQ(big.Get(206), 207);
    EXPECT_EQ(more.ReadInt(32), -42) << "the next datum follows the 210 values";

    // Fewer: the values from the stored count on keep what they held.
    MessageBuffer fewer;
    WriteCounted(fewer, 200, 200, 1);
    StatArray kept(207);
    for (int i = 0; i < 207; ++i)
        kept.Set(i, -1);
    EXPECT_TRUE(kept.ReadWithCount(fewer));
    // The values 1 to 200 fill the indices 0 to 199, so index 200 is the first to keep its -1.
    EXPECT_EQ(kept.Get(199), 200);
    EXPECT_EQ(kept.Get(200), -1);
    EXPECT_EQ(kept.Get(206), -1);
}

TEST(StatArrayTest, ADamagedCountFailsAtTheEndOfTheData)
{
    struct Case
    {
        const char* what;
        int count;
        int values;
        bool bitPacked;
        // The first stat is 1 where values are stored before the data runs out, and 0 where a
        // negative count stores nothing.
        int wantFirst;
    };
    const Case cases[] = {
        {"claims 2^31-1, holds 3", kMax, 3, false, 1},
        {"claims 2^31-1, holds 3, bit-packed", kMax, 3, true, 1},
        {"claims more than the array and the data", 10, 5, false, 1},
        {"negative", -5, 3, false, 0},
        {"negative, bit-packed", kMin, 3, true, 0},
    };
    for (const Case& c : cases)
    {
        MessageBuffer buffer;
        buffer.bitPacked = c.bitPacked;
        WriteCounted(buffer, c.count, c.values, 1);
        Rewind(buffer);
        StatArray stats(8);
        // With a count of 10 and 5 values, five stats are filled and the sixth read fails. A huge
        // count has to end the same way, not run on to 2^31-1.
        EXPECT_FALSE(stats.ReadWithCount(buffer)) << c.what;
        EXPECT_EQ(stats.Get(0), c.wantFirst) << c.what;
        EXPECT_EQ(stats.Get(7), 0) << c.what;
    }

    MessageBuffer empty;
    StatArray stats(2);
    // Here not even the count can be read.
    EXPECT_FALSE(stats.ReadWithCount(empty));
}

TEST(StatArrayTest, CopyAndClear)
{
    StatArray source(3);
    source.Set(0, 1);
    source.Set(1, 2);
    source.Set(2, 3);
    StatArray shorter(2);
    // The shorter of the two lengths decides how much is copied, and the target keeps its own
    // size: a longer one keeps its last stat, the 9 below.
    shorter.CopyFrom(source);
    EXPECT_EQ(shorter.values, (std::vector<int>{1, 2}));

    StatArray longer(4);
    longer.Set(3, 9);
    longer.CopyFrom(source);
    EXPECT_EQ(longer.values, (std::vector<int>{1, 2, 3, 9}));
    longer.Clear();
    EXPECT_EQ(longer.values, (std::vector<int>{0, 0, 0, 0}));
}
