#include "render/GraphicsSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class CountingGraphics : public GraphicsSystem
{
public:
    void InitGL(int) override {}
    std::vector<bool> currentChanges;
    std::vector<unsigned> deleted;

protected:
    void MakeContextCurrent(bool current) override { currentChanges.push_back(current); }
    void DeleteBuffers(const std::vector<unsigned int>& names) override
    {
        deleted.insert(deleted.end(), names.begin(), names.end());
    }
};

TEST(GraphicsSystemTest, FrameLimiterWaitsForTheRestOfTheTargetFrame)
{
    struct Case
    {
        int maxFps;
        uint32_t frameMs;
        int previous;
        int expected;
    };
    const Case cases[] = {
        {0, 5, 0, 0},     {-3, 5, 0, 0}, // off
        {50, 5, 0, 15},                  // 20 ms target, 5 ms of work
        {50, 20, 15, 15},                // the last wait does not count as work
        {50, 30, 0, 0},                  // slower than the target: no wait
        {60, 10, 0, 6},                  // 16.67 - 10, truncated
        {50, 3, 10, 20},                 // a wait longer than the frame counts as no work
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeFrameLimiterDelay(c.maxFps, c.frameMs, c.previous), c.expected)
            << c.maxFps << " fps, " << c.frameMs << " ms, " << c.previous << " before";
}

TEST(GraphicsSystemTest, TheContextLockNestsAndBelongsToOneThread)
{
    CountingGraphics graphics;
    EXPECT_FALSE(graphics.HoldsContext());
    graphics.AcquireContext();
    graphics.AcquireContext();
    EXPECT_TRUE(graphics.HoldsContext());
    EXPECT_EQ(graphics.currentChanges, (std::vector<bool>{true})); // made current once

    std::atomic<bool> otherHolds{true};
    std::atomic<bool> otherAcquired{false};
    std::thread other(
        [&]
        {
            otherHolds = graphics.HoldsContext();
            graphics.ReleaseContext(); // not the holder: ignored
            graphics.AcquireContext(); // waits for the main thread's release
            otherAcquired = true;
            graphics.ReleaseContext();
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherAcquired.load());
    EXPECT_TRUE(graphics.HoldsContext());
    graphics.ReleaseContext();
    EXPECT_TRUE(graphics.HoldsContext());
    graphics.ReleaseContext();
    other.join();
    EXPECT_FALSE(otherHolds.load());
    EXPECT_TRUE(otherAcquired.load());
    EXPECT_FALSE(graphics.HoldsContext());
    EXPECT_EQ(graphics.currentChanges, (std::vector<bool>{true, false, true, false}));
}

TEST(GraphicsSystemTest, QueuedBuffersAreDeletedOnceAndNameZeroIsIgnored)
{
    CountingGraphics graphics;
    graphics.QueueBufferDelete(0);
    graphics.QueueBufferDelete(7);
    std::thread([&] { graphics.QueueBufferDelete(9); }).join();
    graphics.DeleteQueuedBuffers();
    graphics.DeleteQueuedBuffers();
    EXPECT_EQ(graphics.deleted, (std::vector<unsigned>{7, 9}));
}

TEST(GraphicsSystemTest, TextIsMeasuredWithoutItsColourCodes)
{
    CountingGraphics graphics;
    ResourceHandle font;
    TextSize plain = graphics.MeasureText("abcd", font);
    EXPECT_GT(plain.width, 0.0f);
    EXPECT_GT(plain.height, 0.0f);
    EXPECT_FLOAT_EQ(graphics.MeasureText("^c001ab^c145cd", font).width, plain.width);
    EXPECT_FLOAT_EQ(graphics.MeasureText("", font).width, 0.0f);
    EXPECT_FALSE(graphics.GetDefaultTextureSlot(-1).IsValid());
    EXPECT_FALSE(graphics.GetDefaultTextureSlot(kDefaultTextureSlotCount).IsValid());
}
} // namespace
