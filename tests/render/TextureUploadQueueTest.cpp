// Textures the loader decodes while a render thread draws go up on that thread, at the start of its
// frames: the loader never waits for the context a frame holds.
#include "render/GraphicsSystem.h"
#include "render/TextureResource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// The first pixel's red, as the file stores it (a Targa file keeps blue first).
constexpr unsigned char kRed = 201;
// Long enough for a loader that never waits: a loader that waits for the context never ends in it.
constexpr auto kLoaderPatience = std::chrono::seconds(60);

class UploadCountingGraphics : public GraphicsSystem
{
public:
    void InitGL(int) override {}
    int CreateTexture(int, const unsigned char* pixels, int, int, GLenum, int) override
    {
        uploads.push_back({std::this_thread::get_id(), HoldsContext(), pixels ? pixels[0] : (unsigned char)0});
        return AllocTextureName();
    }
    struct Upload
    {
        std::thread::id thread;
        bool heldContext;
        unsigned char firstByte;
    };
    std::vector<Upload> uploads;
};

// A 2 x 2 Targa file of 24 bits.
std::vector<char> SmallTarga()
{
    std::vector<char> file(18 + 2 * 2 * 3, char(7));
    file[0] = file[1] = 0;
    file[2] = 2;
    for (int i = 3; i < 18; ++i)
        file[std::size_t(i)] = 0;
    file[12] = 2, file[14] = 2, file[16] = 24;
    file[18 + 2] = char(kRed);
    return file;
}

Resource* LoadTarga()
{
    std::vector<char> file = SmallTarga();
    return TextureResource::CreateTgaTexture("t.tga", file.data(), int(file.size()), 6);
}

struct ScopedGraphics
{
    ScopedGraphics() : saved(g_graphicsSystem) { g_graphicsSystem = &graphics; }
    ~ScopedGraphics() { g_graphicsSystem = saved; }
    UploadCountingGraphics graphics;
    GraphicsSystem* saved;
};

TEST(TextureUploadQueue, TheLoaderFinishesWhileAFrameHoldsTheContextAndTheFrameUploads)
{
    ScopedGraphics scoped;
    UploadCountingGraphics& graphics = scoped.graphics;
    graphics.AcquireContext(); // a long frame on a software renderer
    graphics.UploadQueuedTextures();
    std::future<Resource*> loaded = std::async(std::launch::async, LoadTarga);
    const bool finished = loaded.wait_for(kLoaderPatience) == std::future_status::ready;
    if (!finished)
        graphics.ReleaseContext();
    std::unique_ptr<Resource> made(loaded.get());
    ASSERT_TRUE(finished) << "the loader waited for the frame's context";
    const auto* texture = static_cast<const TextureResource*>(made.get());
    EXPECT_TRUE(graphics.uploads.empty());
    EXPECT_EQ(texture->glName, -1) << "not up before its frame";
    EXPECT_EQ(graphics.QueuedTextureUploads(), 1u);

    graphics.UploadQueuedTextures(); // the next frame's start
    ASSERT_EQ(graphics.uploads.size(), 1u);
    EXPECT_EQ(graphics.uploads[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(graphics.uploads[0].heldContext);
    EXPECT_EQ(graphics.uploads[0].firstByte, kRed) << "the file's pixels, its bytes long gone";
    EXPECT_EQ(texture->glName, GraphicsSystem::kFirstTextureName);
    EXPECT_EQ(graphics.QueuedTextureUploads(), 0u);
    graphics.ReleaseContext();
}

// Where no other thread would ever upload it, a texture goes up at once, as it always did.
TEST(TextureUploadQueue, ATextureGoesUpAtOnceWhereNoRenderThreadWouldTakeIt)
{
    enum class Loader
    {
        NoRenderThreadYet,
        TheRenderThreadItself,
        AThreadHoldingTheContext,
    };
    for (const Loader loader : {Loader::NoRenderThreadYet, Loader::TheRenderThreadItself, Loader::AThreadHoldingTheContext})
    {
        ScopedGraphics scoped;
        UploadCountingGraphics& graphics = scoped.graphics;
        if (loader != Loader::NoRenderThreadYet)
        {
            graphics.AcquireContext();
            graphics.UploadQueuedTextures();
            graphics.ReleaseContext();
        }
        std::unique_ptr<Resource> made;
        if (loader == Loader::AThreadHoldingTheContext)
            std::thread([&] {
                graphics.AcquireContext();
                made.reset(LoadTarga());
                graphics.ReleaseContext();
            }).join();
        else if (loader == Loader::TheRenderThreadItself)
            made.reset(LoadTarga());
        else
            std::thread([&] { made.reset(LoadTarga()); }).join();
        const int index = int(loader);
        ASSERT_EQ(graphics.uploads.size(), 1u) << index;
        EXPECT_NE(static_cast<const TextureResource*>(made.get())->glName, -1) << index;
        EXPECT_EQ(graphics.QueuedTextureUploads(), 0u) << index;
    }
}

// A frame takes a few textures from the queue, and one let go before its turn never goes up.
TEST(TextureUploadQueue, AFrameUploadsItsBudgetAndATextureLetGoLeavesTheQueue)
{
    ScopedGraphics scoped;
    UploadCountingGraphics& graphics = scoped.graphics;
    graphics.AcquireContext();
    graphics.UploadQueuedTextures();
    graphics.ReleaseContext();
    const int count = GraphicsSystem::kTextureUploadsPerFrame + 2;
    std::vector<std::unique_ptr<Resource>> made;
    std::thread([&] {
        for (int i = 0; i < count; ++i)
            made.emplace_back(LoadTarga());
    }).join();
    ASSERT_EQ(graphics.QueuedTextureUploads(), size_t(count));
    made.front().reset();
    EXPECT_EQ(graphics.QueuedTextureUploads(), size_t(count - 1));

    graphics.AcquireContext();
    graphics.UploadQueuedTextures();
    EXPECT_EQ(graphics.uploads.size(), size_t(GraphicsSystem::kTextureUploadsPerFrame));
    graphics.UploadQueuedTextures();
    EXPECT_EQ(graphics.uploads.size(), size_t(count - 1));
    graphics.UploadQueuedTextures();
    EXPECT_EQ(graphics.uploads.size(), size_t(count - 1));
    graphics.ReleaseContext();
    for (std::size_t i = 1; i < made.size(); ++i)
        EXPECT_NE(static_cast<const TextureResource*>(made[i].get())->glName, -1) << i;
}
} // namespace
