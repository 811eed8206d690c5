// The one table of loaded content. Callers request a file by name and hold a reference-counted
// ResourceHandle; a loader thread reads the file and builds the object while the caller goes on;
// getting the object waits for the load when it has not finished. Released resources stay loaded
// until memory use passes the budget, then the loader thread deletes them.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/CriticalSection.h"
#include "core/Strings.h"

class UserVar;

// Memory categories of loaded file buffers.
enum ResourceMemoryCategory
{
    kResourceMemoryGeneral = 1,
    kResourceMemorySound = 2,
    kResourceMemoryGraphics = 3,
    kResourceMemoryMusic = 4,
};

// The base of every loaded resource.
class Resource
{
public:
    Resource() = default;
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    virtual void PrintInfo();
    virtual int GetSubtype() const { return -1; }

    std::string GetName() const;

    // The file's bytes when the type keeps them (binary formats used in place); freed with the object.
    char* m_data = nullptr;
    int m_size = 0;
    bool m_keepsData = true;
    int m_handleIndex = -1;
};

// A resource whose data is the file's bytes as read (no terminator added).
class TextResource : public Resource
{
public:
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    static Resource* CreateEmpty(const std::string& name);
};

// A counted reference to one slot of the manager; -1 for none.
class ResourceHandle
{
public:
    ResourceHandle() = default;
    ~ResourceHandle() { Release(); }
    ResourceHandle(const ResourceHandle& other) { Copy(other); }
    ResourceHandle(ResourceHandle&& other) noexcept : m_index(other.m_index) { other.m_index = -1; }
    ResourceHandle& operator=(const ResourceHandle& other)
    {
        Assign(other);
        return *this;
    }
    ResourceHandle& operator=(ResourceHandle&& other) noexcept;

    // Becomes a further reference to other's slot (the old slot, if any, is released).
    void Copy(const ResourceHandle& other);
    void Assign(const ResourceHandle& other);
    void Release();

    std::string GetName() const;
    // Whether the slot is NAME (no case), without copying its name: asked each frame.
    bool IsNamed(std::string_view name) const;
    bool IsValid() const { return m_index >= 0; }
    int Index() const { return m_index; }
    // The object (waits for its load); null for none.
    Resource* Get() const;
    template <class T> T* As() const { return static_cast<T*>(Get()); }

    // Set by the manager only.
    int m_index = -1;
};

void ReleaseResourceHandles(ResourceHandle* handles, int count);

struct ResourceType
{
    using CreateFunction =
        std::function<Resource*(const std::string& name, char* data, int size, int userValue)>;
    using DefaultCreateFunction = std::function<Resource*(const std::string& name)>;
    using RedirectFunction = std::function<int(const std::string& name, int userValue)>;

    CreateFunction create;
    DefaultCreateFunction defaultCreate; // empty: a missing file is critical
    RedirectFunction redirect;           // empty: none
    int category = kResourceMemoryGeneral;
    std::string fallbackExtension;
    bool needsFile = true;
    bool reloadable = true;
};

struct ResourceSlot
{
    Resource* object = nullptr;
    std::string name;
    int nameHash = 0;
    bool loaded = false;
    int referenceCount = 0;
    int index = -1;
    bool missing = false;
    bool loading = false;       // a thread is building the object (outside the lock)
    bool reloadPending = false; // a reload came while it was loading: load again once it ends
    int queuedLoads = 0;        // entries for this slot in the load queue
    bool hastened = false;      // a load entry went to the queue's front for it (LoadSoon)
    int userValue = 0;
    std::vector<ResourceHandle> dependencies;
};

class ResourceManager
{
public:
    static constexpr int64_t kMaxBudgetMegabytes =
        2000;                               // the budget setting is capped so the byte count stays in range
    static constexpr int kIdleSleepMs = 10; // loader pause when a pass found nothing to do
    static constexpr int kCacheChunkSize = 1024;
    static constexpr int kMaxSlots = 1 << 20; // far beyond any real content; bounds the lock-free cache
    static constexpr size_t kMaxPeerNameLength = 260; // the longest asset path a peer may name

    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Starts the loader thread, registers the commands, "txt" and d_printFilesWaitingOn.
    void Start();
    // Shutdown: asks the loader thread to end and waits until it has (queued requests are dropped).
    void Stop();
    bool IsRunning() const { return m_running.load(); }

    void RegisterType(ResourceType::CreateFunction create, ResourceType::DefaultCreateFunction defaultCreate,
                      const std::string& extension, int category, bool needsFile,
                      const std::string& fallbackExtension, bool reloadable,
                      ResourceType::RedirectFunction redirect = nullptr);
    const ResourceType* FindType(const std::string& name) const;

    void Request(const std::string& name, ResourceHandle& handle, int userValue = 0,
                 const std::vector<ResourceHandle>* dependencies = nullptr);
    // Request for a name that came from outside the program (a peer): only a relative asset name is
    // taken (no "..", no leading "/", no "\\" or ":", no control characters) of a registered type whose
    // file exists in the asset folders or archives; anything else is refused with a log line and no
    // resource, so it can never end the run as a critical file does. True when requested.
    bool RequestFromPeer(const std::string& name, ResourceHandle& handle, int userValue = 0);
    void Reload(const std::string& name, ResourceHandle& handle);
    void AddRef(int index);
    void Release(int index);
    Resource* Get(const ResourceHandle& handle);
    Resource* Get(int index);
    Resource* WaitForLoad(int index, bool takeLock);
    // A held slot still to load goes to the front of the queue, once, without waiting: for what a frame
    // polls for (a level's sounds) while the queue holds hundreds of a level's textures. A held slot
    // unloaded with no load queued (UnloadExtension) is queued again.
    void LoadSoon(int index);

    std::string GetName(int index) const;
    bool IsSlotNamed(int index, std::string_view name) const;
    int Count() const;
    bool IsSlotOfExtension(int index, const std::string& extension) const;
    int ReferenceCount(int index) const;
    bool IsLoaded(int index) const;

    void WaitForQueueEmpty();
    void ReloadExtension(const std::string& extension, bool force = false, int subtype = -1);
    void UnloadExtension(const std::string& extension);
    void PrintResourceInfo(const std::string& name);

    // The memory budget in bytes; 0 or less keeps released resources until shutdown.
    void SetMemoryBudget(int64_t bytes) { m_budget.store(bytes); }
    int64_t MemoryBudget() const { return m_budget.load(); }
    // Where the bytes in use come from (the memory system by default; tests substitute their own count).
    void SetMemoryInUseSource(std::function<int64_t()> source);

    // One step of the loader thread each; true when the step took a request or unloaded a resource.
    bool LoadNext();
    bool UnloadNext();

private:
    static void LoaderThreadEntry(void* argument);
    void LoaderThread();
    bool OnLoaderThread() const;
    // A loader thread is running that is not the calling thread; otherwise waits load in place.
    bool LoaderActive() const;
    int FindSlot(const std::string& name, int hash) const;
    int PopLoadRequest();
    void SetPriority(int index);
    void QueueLoad(int index, bool first = false);
    void DeleteObjectLocked(int index);
    int64_t MemoryInUse() const;
    bool IsSlotOfExtensionLocked(int index, const std::string& extension) const;

    std::map<std::string, ResourceType> m_types;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_stop{false};
    bool m_threadStarted = false;
    std::atomic<std::thread::id> m_loaderThread{};
    std::deque<ResourceSlot> m_slots; // a deque so slot addresses stay put while the table grows
    // The positions of the slots of each name, ascending; FindSlot looks there instead of walking the table.
    std::unordered_map<std::string, std::vector<int>, NoCaseHash, NoCaseEqual> m_slotsByName;
    // Gives the slot at position the name, moving it between the name lists.
    void NameSlot(int position, const std::string& name);
    // Object cache read without the lock: fixed chunks that never move once published.
    std::atomic<Resource*>* CacheEntry(int index, bool create);
    std::unique_ptr<std::atomic<std::atomic<Resource*>*>[]> m_cacheChunks;
    std::deque<int> m_loadQueue;
    std::deque<int> m_unloadQueue;
    std::deque<int> m_freeSlots;
    int m_prioritySlot = -1;
    mutable CriticalSection m_lock;
    UserVar* m_printFilesWaitingOn = nullptr;
    std::atomic<int64_t> m_budget{int64_t(512) * 1048576};
    std::function<int64_t()> m_memoryInUse;
};

extern ResourceManager* g_resourceManager;
