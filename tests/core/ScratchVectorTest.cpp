/*
 * Checks that a scratch copy stays fixed while its source list changes, that nested copies are
 * independent, and that repeated walks allocate nothing more on this thread.
 */
#include "core/ScratchVector.h"

#include "core/Memory.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ScratchVectorTest, CopiesNestAndReuseTheirStorage)
{
    std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    auto walk = [&list]
    {
        ScratchVector<int> outer(list);
        list.push_back(99); // the walk changes the list: the copy keeps what it was
        int sum = 0;
        for (int v : outer)
        {
            ScratchVector<int> inner(list); // a nested walk gets its own copy
            sum += v + int(inner.size());
        }
        list.pop_back();
        return sum;
    };
    // The ten copied values sum to 55, and each of the ten inner copies holds 11 items because 99
    // is still in the list: 165.
    EXPECT_EQ(walk(), 55 + 10 * 11);
    // Counting starts after one full walk, since that first walk may still have to allocate the
    // storage later ones reuse.
    const int64_t before = MemoryStats_ThreadAllocations();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(walk(), 55 + 10 * 11);
    EXPECT_EQ(MemoryStats_ThreadAllocations(), before);

    ScratchVector<int> empty;
    EXPECT_TRUE(empty.empty());
    empty.Items().push_back(4);
    EXPECT_EQ(empty[0], 4);
}

TEST(ScratchVectorTest, ThePoolKeepsABoundedNumberOfLists)
{
    {
        std::vector<ScratchVector<long>*> many;
        for (int i = 0; i < 40; ++i)
        {
            many.push_back(new ScratchVector<long>());
            many.back()->Items().push_back(i);
        }
        for (ScratchVector<long>* v : many)
            delete v;
    }
    // The 40 lists are live together before the first delete, so more come back than the pool
    // keeps.
    EXPECT_EQ(ScratchVector<long>::Pooled(), 16u);
}
