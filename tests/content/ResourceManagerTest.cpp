#include "content/ResourceManager.h"

#include "content/GraphicsContext.h"

#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{
struct Counters
{
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::mutex mutex;
    std::vector<std::string> order; // names in the order they were created
    std::atomic<bool> gateOpen{true};
    std::atomic<bool> insideCreate{false};
    std::function<void()> onCreate; // runs on the creating thread
};

class TestResource : public Resource
{
public:
    TestResource(Counters& counters, std::string text) : m_counters(counters), text(std::move(text)) {}
    ~TestResource() override { ++m_counters.destroyed; }

    Counters& m_counters;
    std::string text;
};

bool WaitUntil(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ResourceManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_assets = std::make_unique<PackedAssets>(FixtureRoot("resources")); }
    static void TearDownTestSuite() { s_assets.reset(); }

    void SetUp() override
    {
        manager = std::make_unique<ResourceManager>();
        g_resourceManager = manager.get();
        Register("tst", counters, false);
        Register("def", counters, true);
        Register("tga", tgaCounters, false);
        manager->RegisterType(Creator(counters), nullptr, "rtx", kResourceMemoryGraphics, true, "tga", true);
    }
    void TearDown() override
    {
        manager->Stop();
        g_resourceManager = nullptr;
        manager.reset();
    }

    ResourceType::CreateFunction Creator(Counters& c)
    {
        return [&c](const std::string& name, char* data, int size, int) -> Resource*
        {
            c.insideCreate = true;
            if (c.onCreate)
                c.onCreate();
            while (!c.gateOpen.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            {
                std::lock_guard<std::mutex> lock(c.mutex);
                c.order.push_back(name);
            }
            ++c.created;
            c.insideCreate = false;
            return new TestResource(c, data ? std::string(data, size_t(size)) : std::string());
        };
    }
    void Register(const std::string& extension, Counters& c, bool withDefault)
    {
        ResourceType::DefaultCreateFunction makeDefault;
        if (withDefault)
            makeDefault = [&c](const std::string&) -> Resource* { return new TestResource(c, "default"); };
        manager->RegisterType(Creator(c), makeDefault, extension, kResourceMemoryGeneral, true, "", true);
    }
    std::string TextOf(const ResourceHandle& handle)
    {
        auto* resource = handle.As<TestResource>();
        return resource ? resource->text : "<none>";
    }

    static std::unique_ptr<PackedAssets> s_assets;
    ScopedTestPlatform platform;
    Counters counters;
    Counters tgaCounters;
    std::unique_ptr<ResourceManager> manager;
};
std::unique_ptr<PackedAssets> ResourceManagerTest::s_assets;
} // namespace

TEST_F(ResourceManagerTest, RequestReturnsBeforeTheLoaderThreadCreates)
{
    manager->Start();
    counters.gateOpen = false;
    ResourceHandle handle;
    manager->Request("Res/a.tst", handle);
    ASSERT_TRUE(handle.IsValid());
    ASSERT_TRUE(WaitUntil([&] { return counters.insideCreate.load(); })); // the loader is in create
    EXPECT_EQ(0, counters.created.load());
    EXPECT_FALSE(manager->IsLoaded(handle.Index()));
    counters.gateOpen = true;
    EXPECT_EQ("alpha", TextOf(handle)); // Get waits for the load
    EXPECT_EQ("Res/a.tst", handle.Get()->GetName());
}

TEST_F(ResourceManagerTest, GetOfAQueuedNameJumpsTheQueue)
{
    // Without a loader thread, waiting loads in place, which shows the order exactly.
    ResourceHandle a, b, c, d;
    manager->Request("Res/a.tst", a);
    manager->Request("Res/b.tst", b);
    std::vector<ResourceHandle> dependencies(1);
    manager->Request("Res/c.tst", dependencies[0]);
    manager->Request("Res/d.tst", d, 0, &dependencies);
    EXPECT_EQ("delta", TextOf(d));
    EXPECT_EQ((std::vector<std::string>{"Res/c.tst", "Res/d.tst"}), counters.order); // dependency first
    EXPECT_EQ(2, manager->ReferenceCount(dependencies[0].Index()));
}

TEST_F(ResourceManagerTest, SharesSlotsAndCountsReferences)
{
    ResourceHandle first, second;
    manager->Request("Res/a.tst", first);
    manager->Request("res/A.TST", second); // letter case does not matter for names
    EXPECT_EQ(first.Index(), second.Index());
    EXPECT_EQ(2, manager->ReferenceCount(first.Index()));
    manager->Request("Res/a.tst", second); // the name it already holds
    EXPECT_EQ(2, manager->ReferenceCount(first.Index()));
    {
        ResourceHandle copy = first;
        EXPECT_EQ(3, manager->ReferenceCount(first.Index()));
    }
    EXPECT_EQ(2, manager->ReferenceCount(first.Index()));

    // Released and wanted again before the budget runs out: the same object, not read again.
    EXPECT_EQ("alpha", TextOf(first));
    int index = first.Index();
    first.Release();
    second.Release();
    EXPECT_EQ(0, manager->ReferenceCount(index));
    manager->Request("Res/a.tst", first);
    EXPECT_EQ(index, first.Index());
    EXPECT_EQ("alpha", TextOf(first));
    EXPECT_EQ(1, counters.created.load());

    ResourceHandle none;
    manager->Request("", none); // nothing to do
    EXPECT_FALSE(none.IsValid());
    manager->Request("", first); // releases
    EXPECT_FALSE(first.IsValid());
}

TEST_F(ResourceManagerTest, UnloadsReleasedResourcesOnlyOverTheBudget)
{
    int64_t inUse = 100;
    manager->SetMemoryInUseSource([&] { return inUse; });
    ResourceHandle handle;
    manager->Request("Res/a.tst", handle);
    EXPECT_EQ("alpha", TextOf(handle));
    int index = handle.Index();
    handle.Release();

    manager->SetMemoryBudget(0); // unloading off
    EXPECT_FALSE(manager->UnloadNext());
    manager->SetMemoryBudget(1000); // under the budget
    EXPECT_FALSE(manager->UnloadNext());
    EXPECT_EQ(0, counters.destroyed.load());

    manager->SetMemoryBudget(50); // over it: the loader thread deletes it
    manager->Start();
    ASSERT_TRUE(WaitUntil([&] { return counters.destroyed.load() == 1; }));
    EXPECT_FALSE(manager->IsLoaded(index));
    manager->Request("Res/b.tst", handle); // the freed slot is reused
    EXPECT_EQ(index, handle.Index());
    EXPECT_EQ("beta", TextOf(handle));
}

TEST_F(ResourceManagerTest, ShutdownDrainsReleasedResources)
{
    manager->SetMemoryBudget(0);
    manager->Start();
    ResourceHandle handle;
    manager->Request("Res/a.tst", handle);
    EXPECT_EQ("alpha", TextOf(handle));
    handle.Release();
    manager->Stop();
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_EQ(1, counters.destroyed.load());
}

TEST_F(ResourceManagerTest, ReloadKeepsHandlesValid)
{
    manager->Start();
    ResourceHandle handle, other;
    manager->Request("Res/a.tst", handle);
    other = handle;
    Resource* before = handle.Get();
    ASSERT_NE(nullptr, before);
    manager->Reload("Res/a.tst", other);
    EXPECT_EQ(handle.Index(), other.Index());
    EXPECT_EQ("alpha", TextOf(handle));
    EXPECT_EQ(2, counters.created.load());

    manager->ReloadExtension("tst");
    EXPECT_EQ("alpha", TextOf(other));
    EXPECT_EQ(3, counters.created.load());
    EXPECT_EQ(2, counters.destroyed.load());
}

TEST_F(ResourceManagerTest, MissingFiles)
{
    ResourceHandle handle;
    // A type with a default: logged, and the default stands in.
    testing::internal::CaptureStderr();
    manager->Request("Res/none.def", handle);
    EXPECT_EQ("default", TextOf(handle));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Couldn't find Res/none.def"));

    // A missing "rtx" whose "tga" exists is made by the "tga" type under the requested name.
    manager->Request("Res/pic.rtx", handle);
    EXPECT_EQ("targa", TextOf(handle));
    EXPECT_EQ(1, tgaCounters.created.load());
    EXPECT_EQ("Res/pic.rtx", handle.GetName());

    // No default, or no type (the extension compares with case): the first get ends the run.
    for (const char* name : {"Res/none.tst", "Res/A.TST"})
    {
        testing::internal::CaptureStderr();
        manager->Request(name, handle);
        try
        {
            handle.Get();
            ADD_FAILURE() << name << " did not end the run";
        }
        catch (const FatalErrorThrown& error)
        {
            EXPECT_EQ(FormatString("Critical file %s not found!", name), error.what());
        }
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(ResourceManagerTest, NamesFromPeersNeverEndTheRun)
{
    ResourceHandle handle;
    testing::internal::CaptureStderr();
    for (const char* name : {"Res/none.tst", "../Res/a.tst", "Res/a.unknown", "", "/Res/a.tst", "Res\\a.tst",
                             "C:Res/a.tst", "Res/a\n.tst", "Res/a\x7f.tst"})
    {
        EXPECT_FALSE(manager->RequestFromPeer(name, handle)) << name;
        EXPECT_FALSE(handle.IsValid());
        EXPECT_EQ(nullptr, handle.Get());
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("\"Res/none.tst\" named by a peer does not exist")) << log;
    EXPECT_NE(std::string::npos, log.find("\"/Res/a.tst\" named by a peer is no relative asset name")) << log;
    EXPECT_FALSE(manager->RequestFromPeer(std::string(300, 'a') + ".tst", handle));
    EXPECT_TRUE(manager->RequestFromPeer("Res/pic.rtx", handle)); // found through its fallback
    EXPECT_TRUE(manager->RequestFromPeer("Res/a.tst", handle));
    EXPECT_EQ("alpha", TextOf(handle));
}

TEST_F(ResourceManagerTest, CommandsAndQueries)
{
    ResourceHandle handle;
    manager->Request("Res/a.tst", handle);
    manager->WaitForQueueEmpty();
    EXPECT_TRUE(manager->IsSlotOfExtension(handle.Index(), "TST"));
    EXPECT_FALSE(manager->IsSlotOfExtension(handle.Index(), "tga"));
    EXPECT_EQ(1, manager->Count());
    EXPECT_EQ(nullptr, manager->FindType("Res/a"));
    EXPECT_EQ(nullptr, manager->FindType("Res.d/a"));
    EXPECT_NE(nullptr, manager->FindType("Res/a.tst"));

    testing::internal::CaptureStderr();
    manager->ReloadExtension("xyz");
    manager->PrintResourceInfo("Res/none.tst");
    manager->PrintResourceInfo("Res/a.tst");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("Can't reload extension xyz through this method!")) << log;
    EXPECT_NE(std::string::npos, log.find("Res/none.tst file doesn't exist")) << log;
    EXPECT_NE(std::string::npos, log.find("This type doesn't support printInfo yet")) << log;

    manager->UnloadExtension("tst");
    EXPECT_FALSE(manager->IsLoaded(handle.Index()));
    EXPECT_EQ("alpha", TextOf(handle)); // loaded again on demand
}

TEST_F(ResourceManagerTest, TextResourcesKeepTheFileBytes)
{
    manager->Start(); // registers "txt"
    ResourceHandle handle;
    manager->Request("Res/note.txt", handle);
    Resource* text = handle.Get();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("text file\n", std::string(text->m_data, size_t(text->m_size)));
    testing::internal::CaptureStderr();
    manager->Request("Res/missing.txt", handle);
    text = handle.Get(); // the empty default
    testing::internal::GetCapturedStderr();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(0, text->m_size);
}

TEST_F(ResourceManagerTest, ManyThreadsRequestGetAndRelease)
{
    // The main thread's pattern from several threads at once, with the loader unloading under a
    // tiny budget: every get sees its own file's bytes.
    manager->SetMemoryInUseSource([] { return int64_t(1) << 40; });
    manager->SetMemoryBudget(1);
    manager->Start();
    const char* names[] = {"Res/a.tst", "Res/b.tst", "Res/c.tst", "Res/d.tst"};
    const char* texts[] = {"alpha", "beta", "gamma", "delta"};
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 50; ++i)
                {
                    int which = (t + i) % 4;
                    ResourceHandle handle;
                    manager->Request(names[which], handle);
                    auto* resource = handle.As<TestResource>();
                    if (!resource || resource->text != texts[which])
                        ++wrong;
                }
            });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(0, wrong.load());
    manager->Stop();
    EXPECT_EQ(counters.created.load(), counters.destroyed.load());
}

TEST_F(ResourceManagerTest, GetOfASlotThatNothingWillLoadGivesNone)
{
    // Released before the load: the request is dropped and the slot freed, so a get must not wait.
    ResourceHandle handle;
    manager->Request("Res/a.tst", handle);
    const int index = handle.Index();
    handle.Release();
    EXPECT_TRUE(manager->LoadNext());
    EXPECT_EQ(nullptr, manager->Get(index));
    EXPECT_EQ(0, counters.created.load());
}

TEST_F(ResourceManagerTest, TwoWaitersWithoutALoaderThreadCreateOnce)
{
    counters.gateOpen = false;
    ResourceHandle handle;
    manager->Request("Res/a.tst", handle);
    std::string first, second;
    std::thread a([&] { first = TextOf(handle); });
    ASSERT_TRUE(WaitUntil([&] { return counters.insideCreate.load(); }));
    std::thread b([&] { second = TextOf(handle); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // b is waiting by now
    counters.gateOpen = true;
    a.join();
    b.join();
    EXPECT_EQ(1, counters.created.load());
    EXPECT_EQ("alpha", first);
    EXPECT_EQ("alpha", second);
}

TEST_F(ResourceManagerTest, AReloadDuringTheFirstLoadRunsAfterIt)
{
    manager->Start();
    counters.gateOpen = false;
    ResourceHandle handle;
    manager->Request("Res/a.tst", handle);
    ASSERT_TRUE(WaitUntil([&] { return counters.insideCreate.load(); })); // the file is read
    ResourceHandle other;
    manager->Reload("Res/a.tst", other);
    counters.gateOpen = true;
    EXPECT_EQ("alpha", TextOf(handle));
    EXPECT_EQ(2, counters.created.load());
    EXPECT_EQ(1, counters.destroyed.load()); // the first object was never handed out
}

namespace
{
// A re-entrant context lock like the graphics system's; the loader side only tries for a while, so a
// wait that keeps the context fails the test rather than hanging it.
class NestedContext : public GraphicsContext
{
public:
    bool HoldsContext() override { return m_owner.load() == std::this_thread::get_id(); }
    void AcquireContext() override
    {
        m_lock.lock();
        Took();
    }
    void ReleaseContext() override
    {
        if (!HoldsContext())
            return;
        if (--m_depth == 0)
            m_owner.store(std::thread::id());
        m_lock.unlock();
    }
    void QueueBufferDelete(unsigned int) override {}
    bool TryAcquireFor(std::chrono::milliseconds wait)
    {
        // Polled: the thread sanitizer does not see a timed lock's acquire.
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!m_lock.try_lock())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Took();
        return true;
    }

private:
    void Took()
    {
        m_owner.store(std::this_thread::get_id());
        ++m_depth;
    }
    std::recursive_mutex m_lock;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // changed only by the holder
};
} // namespace

TEST_F(ResourceManagerTest, AWaitHandsOverEveryLevelOfTheContextAndTakesThemBack)
{
    NestedContext context;
    g_graphicsContext = &context;
    std::atomic<bool> loaderGotContext{false};
    counters.onCreate = [&]
    {
        if (context.TryAcquireFor(std::chrono::seconds(3)))
        {
            loaderGotContext = true;
            context.ReleaseContext();
        }
    };
    context.AcquireContext();
    context.AcquireContext(); // a draw nested in the frame's hold
    manager->Start();
    ResourceHandle handle;
    manager->Request("Res/a.tst", handle);
    EXPECT_EQ("alpha", TextOf(handle));
    EXPECT_TRUE(loaderGotContext.load());
    EXPECT_TRUE(context.HoldsContext());
    context.ReleaseContext();
    EXPECT_TRUE(context.HoldsContext()); // both levels came back
    context.ReleaseContext();
    EXPECT_FALSE(context.HoldsContext());
    manager->Stop();
    g_graphicsContext = nullptr;
}

// A frame that polls for a load (a level's sounds) puts it ahead of a queue full of other files, once:
// a second ask adds nothing, and the entry it left behind is spent when reached.
TEST_F(ResourceManagerTest, ALoadAskedForSoonGoesAheadOfTheQueueOnce)
{
    ResourceHandle a, b, c;
    manager->Request("Res/a.tst", a);
    manager->Request("Res/b.tst", b);
    manager->Request("Res/c.tst", c);
    manager->LoadSoon(c.Index());
    manager->LoadSoon(c.Index());
    while (manager->LoadNext())
    {
    }
    ASSERT_EQ(3u, counters.order.size());
    EXPECT_EQ("Res/c.tst", counters.order[0]);
    EXPECT_EQ("Res/a.tst", counters.order[1]);
    EXPECT_EQ("gamma", TextOf(c));
    EXPECT_EQ(3, counters.created.load());
}

// A held slot unloaded under its holder (the sound system's shutdown unloads every sound) has no load
// queued: a poll of IsLoaded alone would wait for good. Asked for soon, it loads again.
TEST_F(ResourceManagerTest, AHeldSlotLeftUnloadedIsQueuedAgainWhenAskedForSoon)
{
    ResourceHandle handle;
    manager->Request("Res/a.tst", handle);
    EXPECT_EQ("alpha", TextOf(handle));
    while (manager->LoadNext()) // the entry the get went ahead of is spent
    {
    }
    manager->UnloadExtension("tst");
    ASSERT_FALSE(manager->IsLoaded(handle.Index()));
    EXPECT_FALSE(manager->LoadNext()); // nothing queued for it
    manager->LoadSoon(handle.Index());
    EXPECT_TRUE(manager->LoadNext());
    EXPECT_TRUE(manager->IsLoaded(handle.Index()));
    EXPECT_EQ("alpha", TextOf(handle));
    EXPECT_EQ(2, counters.created.load());
}
