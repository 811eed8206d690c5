/*
 * Keeps a table of named, reference-counted slots and fills them with objects built from files.
 * Request finds or sets up a slot and queues its load; LoadNext, on the loader thread or in a
 * waiting caller, builds the object outside m_lock and publishes it under the lock. Get answers
 * from a lock-free cache, or waits for the load. A slot whose count falls to 0 joins the unload
 * queue, and UnloadNext frees it once memory is over budget. The lock guards slots, names and
 * queues, and a cache entry must be cleared before its object is deleted.
 */
#include "content/ResourceManager.h"

#include "content/FileSystem.h"
#include "content/GraphicsContext.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Memory.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

ResourceManager* g_resourceManager = nullptr;

namespace
{
// The division must leave no remainder: 1000 slots in chunks of 256 would give 3 chunks, while
// slot 999 asks for chunk 3, the fourth.
constexpr int kCacheChunkCount = ResourceManager::kMaxSlots / ResourceManager::kCacheChunkSize;

void SleepMs(int milliseconds)
{
    if (g_platformSystem)
        g_platformSystem->Sleep(milliseconds);
    else if (milliseconds <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Ends the run in each case: should the platform's handler return, or no platform exist, the
// message is printed and the process aborts.
[[noreturn]] void Fatal(const std::string& message)
{
    if (g_platformSystem)
        g_platformSystem->FatalError(message);
    PrintError(message + "\n");
    std::abort();
}

// The text after the last "." of the last path component; empty when there is none.
std::string ExtensionOf(const std::string& name)
{
    size_t slash = name.find_last_of("/\\");
    size_t dot = name.rfind('.');
    // A dot in a folder name does not count: "pack.v2/rock" has no extension, while
    // "pack/rock.txt" gives "txt" and a bare ".txt" gives "txt" too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return name.substr(dot + 1);
}

// Gives the graphics context up for a wait and takes it back afterwards, also when the wait ends
// by an exception (a test's fatal error). The lock is re-entrant: every level this thread holds is
// given up, or the loader thread would still be kept out and both would wait for good.
class ContextHandOver
{
public:
    ContextHandOver()
    {
        if (!g_graphicsContext)
            return;
        // Counts the levels given up, so that the destructor takes back exactly as many.
        while (g_graphicsContext->HoldsContext())
        {
            g_graphicsContext->ReleaseContext();
            ++m_released;
        }
    }
    ~ContextHandOver()
    {
        if (!g_graphicsContext)
            return;
        for (int i = 0; i < m_released; ++i)
            g_graphicsContext->AcquireContext();
    }
    // A copy would take the same levels back a second time.
    ContextHandOver(const ContextHandOver&) = delete;
    ContextHandOver& operator=(const ContextHandOver&) = delete;

private:
    int m_released = 0;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Resource

Resource::~Resource()
{
    MemFree(m_data);
}

void Resource::PrintInfo()
{
    LogPrint("This type doesn't support printInfo yet (ask a programmer if really needed)\n");
}

std::string Resource::GetName() const
{
    // The name lives in the slot. LoadNext sets m_handleIndex when it publishes the object, so a
    // create function cannot rely on this yet.
    return g_resourceManager ? g_resourceManager->GetName(m_handleIndex) : std::string();
}

// The bytes are not stored here: LoadNext attaches the buffer afterwards when the object keeps its
// data, and frees it otherwise.
Resource* TextResource::Create(const std::string&, char*, int, int)
{
    return new TextResource();
}

Resource* TextResource::CreateEmpty(const std::string&)
{
    return new TextResource();
}

// ---------------------------------------------------------------------------------------------
// ResourceHandle

ResourceHandle& ResourceHandle::operator=(ResourceHandle&& other) noexcept
{
    if (this != &other)
    {
        // The handle's own reference goes first; the other's then changes hands without touching
        // the count. On a self-move this would drop the very reference being kept.
        Release();
        m_index = other.m_index;
        other.m_index = -1;
    }
    return *this;
}

void ResourceHandle::Copy(const ResourceHandle& other)
{
    Assign(other);
}

void ResourceHandle::Assign(const ResourceHandle& other)
{
    if (this == &other)
        return;
    int old = m_index;
    m_index = other.m_index;
    if (!g_resourceManager)
    {
        m_index = -1;
        return;
    }
    // The new reference is added before the old one is dropped. When both name the same slot, the
    // other order could take its count to 0 and queue it for unloading.
    if (m_index >= 0)
        g_resourceManager->AddRef(m_index);
    if (old >= 0)
        g_resourceManager->Release(old);
}

void ResourceHandle::Release()
{
    if (m_index >= 0 && g_resourceManager)
        g_resourceManager->Release(m_index);
    // With the index at -1, a second Release does nothing.
    m_index = -1;
}

std::string ResourceHandle::GetName() const
{
    return g_resourceManager ? g_resourceManager->GetName(m_index) : std::string();
}

bool ResourceHandle::IsNamed(std::string_view name) const
{
    return g_resourceManager && g_resourceManager->IsSlotNamed(m_index, name);
}

// This can block: a resource that is not loaded yet is waited for, or loaded on the calling
// thread.
Resource* ResourceHandle::Get() const
{
    return g_resourceManager ? g_resourceManager->Get(m_index) : nullptr;
}

void ReleaseResourceHandles(ResourceHandle* handles, int count)
{
    for (int i = 0; handles && i < count; ++i)
        handles[i].Release();
}

// ---------------------------------------------------------------------------------------------
// ResourceManager

ResourceManager::ResourceManager() : m_cacheChunks(new std::atomic<std::atomic<Resource*>*>[kCacheChunkCount])
{
    // A null pointer means the chunk has not been made; CacheEntry makes it when a slot in its
    // range is first used.
    for (int i = 0; i < kCacheChunkCount; ++i)
        m_cacheChunks[size_t(i)].store(nullptr);
}

ResourceManager::~ResourceManager()
{
    // The loader thread must be finished before the slots are taken apart, because it works on the
    // same table.
    Stop();
    // Handles held by slots must not call back into a manager that is going away.
    for (ResourceSlot& slot : m_slots)
        for (ResourceHandle& dependency : slot.dependencies)
            dependency.m_index = -1;
    for (ResourceSlot& slot : m_slots)
    {
        // The slot is emptied before the delete, so a destructor that looks into the table does
        // not find its own half-destroyed object.
        Resource* object = slot.object;
        slot.object = nullptr;
        slot.loaded = false;
        delete object;
    }
    for (int i = 0; i < kCacheChunkCount; ++i)
        delete[] m_cacheChunks[size_t(i)].load();
}

// Finds a slot's cache entry without the lock. With chunks of 256, index 700 lies in chunk 2 at
// entry 188. Chunks stay in place until the manager is destroyed, so a returned pointer keeps its
// meaning. Without create, a chunk not yet made gives null.
std::atomic<Resource*>* ResourceManager::CacheEntry(int index, bool create)
{
    if (index < 0 || index >= kMaxSlots)
        return nullptr;
    std::atomic<std::atomic<Resource*>*>& chunkPointer = m_cacheChunks[size_t(index / kCacheChunkSize)];
    std::atomic<Resource*>* chunk = chunkPointer.load(std::memory_order_acquire);
    if (!chunk && create)
    {
        auto* fresh = new std::atomic<Resource*>[kCacheChunkSize];
        // Relaxed stores are enough here: the exchange below publishes the chunk, and the acquire
        // load above makes a reader see these nulls.
        for (int i = 0; i < kCacheChunkSize; ++i)
            fresh[i].store(nullptr, std::memory_order_relaxed);
        if (chunkPointer.compare_exchange_strong(chunk, fresh, std::memory_order_acq_rel))
            chunk = fresh;
        else
            delete[] fresh; // another thread published the chunk first; chunk now holds it
    }
    return chunk ? &chunk[index % kCacheChunkSize] : nullptr;
}

void ResourceManager::Start()
{
    RegisterType(TextResource::Create, TextResource::CreateEmpty, "txt", kResourceMemoryGeneral, true, "",
                 true);
    if (g_userVarSystem)
        m_printFilesWaitingOn = g_userVarSystem->FindOrCreate("d_printFilesWaitingOn", "0", true);
    if (g_commandSystem)
    {
        g_commandSystem->AddCommand(
            [this](const CommandArguments& arguments)
            {
                if (!arguments.empty())
                    ReloadExtension(arguments[0], false, -1);
            },
            "s", "reloadExtension", "extension", "Reloads all resources with this extension");
        g_commandSystem->AddCommand(
            [this](const CommandArguments& arguments)
            {
                if (!arguments.empty())
                    PrintResourceInfo(arguments[0]);
            },
            "s", "printResourceInfo", "resourceName", "Prints out the info for the named resource");
    }
    if (!m_threadStarted && g_platformSystem)
    {
        // Set before the thread starts, because the thread clears it as its last act; set
        // afterwards, it could overwrite that and leave Stop waiting. If the thread cannot be
        // made, m_threadStarted stays false and LoaderActive is false whatever this flag says.
        m_running.store(true);
        m_threadStarted = g_platformSystem->CreateThread(&ResourceManager::LoaderThreadEntry, 0, this);
        if (!m_threadStarted)
            PrintError("Couldn't start the resource loader thread; resources load on demand\n");
    }
}

// Asks the loader to finish and waits until it has. The thread first works through the unload
// queue, so this can take as long as the deletes do.
void ResourceManager::Stop()
{
    m_stop.store(true);
    if (m_threadStarted)
    {
        while (m_running.load())
            SleepMs(0);
        m_threadStarted = false;
    }
    m_running.store(false);
}

void ResourceManager::LoaderThreadEntry(void* argument)
{
    static_cast<ResourceManager*>(argument)->LoaderThread();
}

void ResourceManager::LoaderThread()
{
    if (g_platformSystem)
        g_platformSystem->m_loaderThreadId = g_platformSystem->CurrentThreadId();
    // Recorded before the first load, so that a create function which waits for another resource
    // is recognised as running on the loader itself.
    m_loaderThread.store(std::this_thread::get_id());
    for (;;)
    {
        // Read once at the top, so the pass that acts on the stop has also run UnloadNext under
        // it. The loop ends when that call finds the unload queue empty; until then it goes round
        // without sleeping, and LoadNext drops requests instead of loading them.
        bool stopping = m_stop.load();
        bool loaded = LoadNext();
        bool unloaded = UnloadNext();
        if (stopping && !unloaded)
            break;
        if (!stopping)
            SleepMs(loaded || unloaded ? 0 : kIdleSleepMs);
    }
    // Must stay the last use of the manager on this thread, because Stop returns on it and the
    // destructor may then free everything.
    m_running.store(false);
}

bool ResourceManager::OnLoaderThread() const
{
    return m_loaderThread.load() == std::this_thread::get_id();
}

// True when another thread will do the loading. On the loader thread itself the answer is false,
// or a create function waiting for a second resource would wait for its own thread.
bool ResourceManager::LoaderActive() const
{
    return m_threadStarted && m_running.load() && !OnLoaderThread();
}

void ResourceManager::RegisterType(ResourceType::CreateFunction create,
                                   ResourceType::DefaultCreateFunction defaultCreate,
                                   const std::string& extension, int category, bool needsFile,
                                   const std::string& fallbackExtension, bool reloadable,
                                   ResourceType::RedirectFunction redirect)
{
    CriticalSectionLock lock(&m_lock);
    // The first registration of an extension stands; later ones are ignored, so pointers handed
    // out by FindType keep their contents.
    if (m_types.count(extension))
        return;
    ResourceType type;
    type.create = std::move(create);
    type.defaultCreate = std::move(defaultCreate);
    type.redirect = std::move(redirect);
    type.category = category;
    type.fallbackExtension = fallbackExtension;
    type.needsFile = needsFile;
    type.reloadable = reloadable;
    m_types.emplace(extension, std::move(type));
}

const ResourceType* ResourceManager::FindType(const std::string& name) const
{
    std::string extension = ExtensionOf(name);
    if (extension.empty())
        return nullptr;
    // Callers such as PopLoadRequest already hold this lock, so it has to be re-entrant.
    CriticalSectionLock lock(&m_lock);
    auto it = m_types.find(extension);
    return it == m_types.end() ? nullptr : &it->second; // map nodes never move once inserted
}

// Call with m_lock held. A slot counts while it is loaded or referenced, so a released resource
// still in memory is found and used again without a load; a freed slot that kept its old name is
// passed over.
int ResourceManager::FindSlot(const std::string& name, int hash) const
{
    auto named = m_slotsByName.find(TextBeforeZero(name));
    if (named == m_slotsByName.end())
        return -1;
    // The slots that carry the name, in table order: the first live one, as a walk of the table finds.
    for (int position : named->second)
    {
        const ResourceSlot& slot = m_slots[size_t(position)];
        if ((slot.loaded || slot.referenceCount >= 1) && slot.nameHash == hash &&
            CompareNoCase(slot.name, name) == 0)
            return slot.index;
    }
    return -1;
}

// Moves a slot from its old name's list to the new one's. The old entry is looked up through
// slot.name, so this has to happen before the name is overwritten.
void ResourceManager::NameSlot(int position, const std::string& name)
{
    ResourceSlot& slot = m_slots[size_t(position)];
    auto old = m_slotsByName.find(TextBeforeZero(slot.name)); // a reused slot leaves its old name's list
    if (old != m_slotsByName.end())
    {
        std::erase(old->second, position);
        if (old->second.empty())
            m_slotsByName.erase(old);
    }
    slot.name = name;
    std::vector<int>& positions = m_slotsByName[std::string(TextBeforeZero(name))];
    // Keeps the list ascending, which FindSlot relies on to return the lowest slot: adding 5 to
    // {2, 7} gives {2, 5, 7}.
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
}

// Points the handle at the slot of that name and returns without waiting for the load. An empty
// name only releases the handle. userValue and dependencies take effect when the slot is set up; a
// slot that already carries the name keeps its own.
void ResourceManager::Request(const std::string& name, ResourceHandle& handle, int userValue,
                              const std::vector<ResourceHandle>* dependencies)
{
    if (name.empty())
    {
        handle.Release();
        return;
    }
    CriticalSectionLock lock(&m_lock);
    int hash = StringHashNoCase(name);
    int index = FindSlot(name, hash);
    if (index < 0)
    {
        // Freed slots are used before the table grows, the longest free first.
        if (!m_freeSlots.empty())
        {
            index = m_freeSlots.front();
            m_freeSlots.pop_front();
        }
        else
        {
            if (int(m_slots.size()) >= kMaxSlots)
            {
                PrintError(FormatString("Too many resources loaded; %s refused\n", name.c_str()));
                handle.Release();
                return;
            }
            m_slots.emplace_back();
            index = int(m_slots.size()) - 1;
        }
        ResourceSlot& slot = m_slots[size_t(index)];
        // A reused slot still has its last resource's state, so each flag is reset. queuedLoads is
        // left alone: it counts entries in m_loadQueue, and an old entry for this slot may still
        // be waiting there.
        slot.object = nullptr;
        NameSlot(index, name);
        slot.nameHash = hash;
        slot.loaded = false;
        // This one reference belongs to the handle, which receives the index below.
        slot.referenceCount = 1;
        slot.index = index;
        slot.missing = false;
        slot.loading = false;
        slot.reloadPending = false;
        slot.hastened = false;
        slot.userValue = userValue;
        if (dependencies)
        {
            slot.dependencies.resize(dependencies->size());
            for (size_t i = 0; i < dependencies->size(); ++i)
                slot.dependencies[i] = (*dependencies)[i];
        }
        // Makes the chunk now, so that later lookups that do not create one find the entry.
        if (std::atomic<Resource*>* entry = CacheEntry(index, true))
            entry->store(nullptr, std::memory_order_release);
        QueueLoad(index);
    }
    else
    {
        ResourceSlot& slot = m_slots[size_t(index)];
        // Going from 0 to 1 rescues the slot from unloading. An object still in memory is kept as
        // it is.
        if (++slot.referenceCount == 1)
            m_unloadQueue.erase(std::remove(m_unloadQueue.begin(), m_unloadQueue.end(), index),
                                m_unloadQueue.end());
    }
    // Referenced first, released after: re-requesting the handle's own name never drops it to 0.
    int old = handle.m_index;
    handle.m_index = index;
    if (old >= 0)
        Release(old);
}

// Applies the checks that Request leaves out, and the first that fails gives the reason. On
// refusal the handle is emptied, so whatever it held before is released too.
bool ResourceManager::RequestFromPeer(const std::string& name, ResourceHandle& handle, int userValue)
{
    // A name that came over the network must not end the program or reach outside the asset tree.
    const char* refusal = nullptr;
    const ResourceType* type = name.empty() ? nullptr : FindType(name);
    // The cast matters: as a signed char, bytes from 0x80 up would be negative and count as
    // control characters.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (name.empty())
        refusal = "empty";
    else if (name.size() > kMaxPeerNameLength)
        refusal = "is too long";
    else if (name.find("..") != std::string::npos)
        refusal = "holds \"..\"";
    else if (name.front() == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
        refusal = "is no relative asset name";
    else if (control)
        refusal = "holds control characters";
    else if (!type)
        refusal = "has no resource type";
    else if (type->needsFile && g_fileSystem && !g_fileSystem->FileExists(kAssetDir, name))
    {
        // Mirrors LoadNext, which tries the same name with the fallback extension: a missing
        // "rock.a" passes if its type falls back to "b" and "rock.b" exists.
        bool fallbackExists = false;
        if (!type->fallbackExtension.empty())
        {
            std::string alternative = name;
            ReplaceExtension(alternative, type->fallbackExtension);
            fallbackExists = g_fileSystem->FileExists(kAssetDir, alternative);
        }
        if (!fallbackExists)
            refusal = "does not exist";
    }
    if (refusal)
    {
        PrintWarning(FormatString("Resource \"%s\" named by a peer %s; refused\n", name.c_str(), refusal));
        handle.Release();
        return false;
    }
    Request(name, handle, userValue);
    return true;
}

// Takes a reference through handle and makes the file be read again. A loaded object is deleted at
// once, so pointers taken from Get earlier are dead afterwards; handles hold only an index and
// reach the new object.
void ResourceManager::Reload(const std::string& name, ResourceHandle& handle)
{
    CriticalSectionLock lock(&m_lock);
    Request(name, handle);
    int index = handle.m_index;
    if (index < 0)
        return;
    ResourceSlot& slot = m_slots[size_t(index)];
    if (slot.loading)
    {
        slot.reloadPending = true; // the file may have been read before it changed
        return;
    }
    if (!slot.loaded)
        return; // new or still queued: the load to come reads the file anyway
    DeleteObjectLocked(index);
    QueueLoad(index);
}

// Call with m_lock held. queuedLoads has to match the slot's entries in the queue, since
// WaitForLoad reads it to tell whether a load is still to come; PopLoadRequest takes the count
// down again.
void ResourceManager::QueueLoad(int index, bool first)
{
    if (first)
        m_loadQueue.push_front(index);
    else
        m_loadQueue.push_back(index);
    ++m_slots[size_t(index)].queuedLoads;
}

// Call with m_lock held. The cache entry goes first, so that Get's lock-free path stops handing
// out the pointer before the object is destroyed. The slot keeps its name, count and dependencies,
// ready to be loaded again.
void ResourceManager::DeleteObjectLocked(int index)
{
    ResourceSlot& slot = m_slots[size_t(index)];
    if (std::atomic<Resource*>* entry = CacheEntry(index, false))
        entry->store(nullptr, std::memory_order_release);
    Resource* object = slot.object;
    slot.object = nullptr;
    slot.loaded = false;
    slot.missing = false;
    delete object;
}

void ResourceManager::AddRef(int index)
{
    if (index < 0)
        return;
    CriticalSectionLock lock(&m_lock);
    if (index >= int(m_slots.size()))
        return;
    // The first reference after 0 takes the slot back out of the unload queue. The cache entry
    // that Release cleared is filled again by the next Get.
    if (++m_slots[size_t(index)].referenceCount == 1)
        m_unloadQueue.erase(std::remove(m_unloadQueue.begin(), m_unloadQueue.end(), index),
                            m_unloadQueue.end());
}

// Deletes nothing itself. At 0 the object stays in memory and can be picked up by a new Request
// until UnloadNext reaches the slot.
void ResourceManager::Release(int index)
{
    if (index < 0)
        return;
    CriticalSectionLock lock(&m_lock);
    if (index >= int(m_slots.size()))
        return;
    ResourceSlot& slot = m_slots[size_t(index)];
    if (--slot.referenceCount <= 0)
    {
        m_unloadQueue.push_back(index);
        if (std::atomic<Resource*>* entry = CacheEntry(index, false))
            entry->store(nullptr, std::memory_order_release);
    }
}

Resource* ResourceManager::Get(const ResourceHandle& handle)
{
    return Get(handle.m_index);
}

// The cached pointer is returned without the lock. Otherwise the call waits for the load, lending
// out the graphics context when the slot is not loaded, because building the object may need it.
// Null comes back for an index outside the table or a slot that nothing will load.
Resource* ResourceManager::Get(int index)
{
    if (index < 0)
        return nullptr;
    if (std::atomic<Resource*>* entry = CacheEntry(index, false))
        if (Resource* cached = entry->load(std::memory_order_acquire))
            return cached;

    bool loaded = false;
    {
        CriticalSectionLock lock(&m_lock);
        if (index >= int(m_slots.size()))
            return nullptr;
        loaded = m_slots[size_t(index)].loaded;
    }
    Resource* object = nullptr;
    if (loaded)
        object = WaitForLoad(index, true);
    else
    {
        ContextHandOver handOver;
        object = WaitForLoad(index, true);
    }

    // The lock was given up after the wait, so the slot may have been reloaded or released since,
    // and the conditions are checked again. The index needs no new check: the table does not
    // shrink.
    CriticalSectionLock lock(&m_lock);
    ResourceSlot& slot = m_slots[size_t(index)];
    // Cache only what is still the slot's object and still held.
    if (object && slot.loaded && slot.object == object && slot.referenceCount > 0)
        if (std::atomic<Resource*>* entry = CacheEntry(index, true))
            entry->store(object, std::memory_order_release);
    return object;
}

// Puts the slot at the head of the queue. Its first entry stays behind and is dropped by LoadNext
// once the slot is loaded; hastened keeps repeated calls from adding more entries at the front.
void ResourceManager::LoadSoon(int index)
{
    CriticalSectionLock lock(&m_lock);
    if (index < 0 || index >= int(m_slots.size()))
        return;
    ResourceSlot& slot = m_slots[size_t(index)];
    if (slot.loaded || slot.loading || slot.referenceCount <= 0 || slot.hastened)
        return;
    slot.hastened = true;
    QueueLoad(index, true);
}

// Call with m_lock held. Chooses what a waiter needs next: the first dependency not loaded yet, or
// else the slot itself. WaitForLoad asks again on each round, so for dependencies A and B the
// choice goes A, B, then the slot.
void ResourceManager::SetPriority(int index)
{
    ResourceSlot& slot = m_slots[size_t(index)];
    for (const ResourceHandle& dependency : slot.dependencies)
    {
        int d = dependency.m_index;
        if (d >= 0 && d < int(m_slots.size()) && !m_slots[size_t(d)].loaded)
        {
            m_prioritySlot = d;
            return;
        }
    }
    m_prioritySlot = index;
}

Resource* ResourceManager::WaitForLoad(int index, bool takeLock)
{
    // Without takeLock the caller holds the lock (once); it is given up while waiting.
    if (takeLock)
        m_lock.Enter();
    if (index < 0 || index >= int(m_slots.size()))
    {
        if (takeLock)
            m_lock.Leave();
        return nullptr;
    }
    bool waited = false;
    while (!m_slots[size_t(index)].loaded)
    {
        const ResourceSlot& waiting = m_slots[size_t(index)];
        // Nobody holds it and no load is queued or running (released before its load, or freed):
        // nothing will ever load it. A held slot that was unloaded loads on demand below.
        if (!waiting.loading && waiting.queuedLoads <= 0 && waiting.referenceCount <= 0)
        {
            if (takeLock)
                m_lock.Leave();
            return nullptr;
        }
        waited = true;
        // Copied while the lock is held, because the slot may change once it is given up. A slot
        // already being built gets no priority, since LoadNext would only turn it away.
        bool loadingElsewhere = waiting.loading;
        if (!loadingElsewhere)
            SetPriority(index);
        // Whoever builds the object needs the lock to publish it, so holding it here would keep
        // the wait from ending.
        m_lock.Leave();
        if (LoaderActive() || loadingElsewhere)
            SleepMs(0);
        else
            LoadNext(); // no loader thread (tools, or a create function on the loader itself): load here
        m_lock.Enter();
    }
    const ResourceSlot& slot = m_slots[size_t(index)];
    // Taken out under the lock; afterwards the slot may be renamed or emptied by another thread.
    Resource* object = slot.object;
    bool missing = slot.missing;
    std::string name = slot.name;
    if (takeLock)
        m_lock.Leave();

    // A load that produced no object, not even a default one, ends the run here, at the first
    // caller that needs it.
    if (missing)
        Fatal(FormatString("Critical file %s not found!", name.c_str()));
    if (waited && m_printFilesWaitingOn && m_printFilesWaitingOn->GetInt() != 0 &&
        CompareNoCase(ExtensionOf(name), "sdr") != 0)
        LogPrint(FormatString("Waited on %s\n", name.c_str()));
    return object;
}

// Call with m_lock held. Gives the slot to load next, or -1 when nothing waits. A priority slot is
// served ahead of the queue and its queue entry is left in place; LoadNext drops that entry later
// if the slot is loaded by then.
int ResourceManager::PopLoadRequest()
{
    if (m_prioritySlot >= 0)
    {
        int priority = m_prioritySlot;
        const ResourceSlot& slot = m_slots[size_t(priority)];
        int redirected = -1;
        if (const ResourceType* type = FindType(slot.name))
            if (type->redirect)
                redirected = type->redirect(slot.name, slot.userValue);
        // A redirect must name another slot that still has to load, or the waiter would wait forever.
        if (redirected < 0 || redirected >= int(m_slots.size()) || redirected == priority ||
            m_slots[size_t(redirected)].loaded)
        {
            m_prioritySlot = -1;
            return priority;
        }
        // m_prioritySlot stays set. If slot 5 redirects to 9, this returns 9, and the first call
        // after 9 is loaded returns 5 and clears the priority.
        return redirected;
    }
    if (m_loadQueue.empty())
        return -1;
    int index = m_loadQueue.front();
    m_loadQueue.pop_front();
    --m_slots[size_t(index)].queuedLoads;
    return index;
}

// Handles one request and returns false only when there was none; a dropped request also gives
// true, which tells LoaderThread to look again without the idle sleep. The lock is held to claim
// the slot and again to publish, not while the file is read and the object built, so create
// functions can request further resources.
bool ResourceManager::LoadNext()
{
    int index = -1;
    std::string name;
    bool loaded = false;
    int references = 0;
    int userValue = 0;
    {
        CriticalSectionLock lock(&m_lock);
        index = PopLoadRequest();
        if (index < 0)
            return false;
        ResourceSlot& slot = m_slots[size_t(index)];
        name = slot.name;
        loaded = slot.loaded;
        references = slot.referenceCount;
        userValue = slot.userValue;
        if (slot.loading)
            return true; // another waiter builds it; a second object would leak or replace the first
        // A slot can be queued twice, by Request and by LoadSoon, so the second entry may find it
        // loaded already. The search of the free list keeps a slot from being listed twice, which
        // would give two names the same slot.
        if (loaded || references <= 0 || m_stop.load())
        {
            // Released before it was loaded: the slot is free again.
            if (!loaded && references <= 0 &&
                std::find(m_freeSlots.begin(), m_freeSlots.end(), index) == m_freeSlots.end())
            {
                std::vector<ResourceHandle> dependencies;
                // The local vector drops these handles at the end of the block, so a freed slot
                // does not keep its dependencies referenced.
                dependencies.swap(m_slots[size_t(index)].dependencies);
                m_freeSlots.push_back(index);
            }
            return true;
        }
        // Claims the slot: until this is cleared, other threads wait for this load instead of
        // starting their own.
        slot.loading = true;
    }

    const ResourceType* type = FindType(name);
    // Follows the file that is really opened. If "rock.a" is missing and "rock.b" is read in its
    // place, b's create function and memory category are used, but the object is still made under
    // the name "rock.a".
    const ResourceType* loadingType = type;
    FileHandle* file = nullptr;
    if (type && type->needsFile && g_fileSystem)
        file = g_fileSystem->OpenFile(name, kFileRead, false, kAssetDir);
    if (!file && type && !type->fallbackExtension.empty() && g_fileSystem)
    {
        std::string alternative = name;
        ReplaceExtension(alternative, type->fallbackExtension);
        const ResourceType* alternativeType = FindType(alternative);
        if (alternativeType && alternativeType->needsFile)
        {
            file = g_fileSystem->OpenFile(alternative, kFileRead, false, kAssetDir);
            if (file)
                loadingType = alternativeType;
        }
    }

    Resource* object = nullptr;
    char* buffer = nullptr;
    int size = 0;
    if (file)
    {
        int64_t fileSize = g_fileSystem->FileSize(file);
        // Sizes are passed on as int, so a file of 0x7fffffff bytes or more counts as unreadable.
        bool ok = fileSize >= 0 && fileSize < int64_t(0x7fffffff);
        if (ok)
        {
            size = int(fileSize);
            // An empty file still gets one byte, so a null buffer can only mean that the
            // allocation failed.
            buffer = static_cast<char*>(MemAlloc(size_t(size > 0 ? size : 1), loadingType->category));
            ok = buffer && (size == 0 || g_fileSystem->Read(file, size, buffer) == size);
        }
        g_fileSystem->CloseFile(file);
        if (ok)
            object = loadingType->create(name, buffer, size, userValue);
        else
        {
            PrintError(FormatString("Couldn't read %s\n", name.c_str()));
            MemFree(buffer);
            buffer = nullptr;
            size = 0;
            // The default comes from the type of the requested name, even if the unreadable file
            // was the fallback's.
            if (type->defaultCreate)
                object = type->defaultCreate(name);
        }
    }
    else if (type && !type->needsFile)
        object = type->create(name, nullptr, 0, userValue);
    else
    {
        // Without a default object the result stays null, which is recorded as missing below and
        // ends the run when somebody waits for it.
        PrintError(FormatString("Couldn't find %s\n", name.c_str()));
        if (type && type->defaultCreate)
            object = type->defaultCreate(name);
    }

    if (object && buffer)
    {
        // Attaches the buffer only if the object wants its data and has not stored any itself.
        // From then on the Resource destructor frees it.
        if (object->m_keepsData && !object->m_data)
        {
            object->m_data = buffer;
            object->m_size = size;
        }
        if (object->m_data == buffer)
            buffer = nullptr; // the object owns it now, whoever stored it
    }
    MemFree(buffer); // not kept: the type parsed what it needed

    CriticalSectionLock lock(&m_lock);
    ResourceSlot& slot = m_slots[size_t(index)];
    slot.loading = false;
    slot.hastened = false;
    if (slot.reloadPending)
    {
        // Never published, so no caller holds it; the reload goes first so waiters get the new one.
        slot.reloadPending = false;
        delete object;
        QueueLoad(index, true);
        return true;
    }
    slot.object = object;
    // Set even when no object came out, so that waiters leave their loop and see missing.
    slot.loaded = true;
    slot.missing = object == nullptr;
    if (object)
        object->m_handleIndex = index;
    return true;
}

// Frees at most one slot per call, the longest released first. In normal running it acts only
// above a positive budget, so a budget of 0 keeps everything loaded; once stopping, the budget is
// ignored. True means a queue entry was used up, whether or not an object went with it.
bool ResourceManager::UnloadNext()
{
    if (!m_stop.load())
    {
        int64_t budget = m_budget.load();
        if (budget <= 0 || MemoryInUse() <= budget)
            return false;
    }
    Resource* doomed = nullptr;
    std::vector<ResourceHandle> dependencies;
    {
        CriticalSectionLock lock(&m_lock);
        if (m_unloadQueue.empty())
            return false;
        int index = m_unloadQueue.front();
        m_unloadQueue.pop_front();
        ResourceSlot& slot = m_slots[size_t(index)];
        if (!slot.loaded || slot.referenceCount > 0)
            return true; // wanted again, or already gone: the entry is spent
        slot.loaded = false;
        doomed = slot.object;
        slot.object = nullptr;
        slot.missing = false;
        if (std::atomic<Resource*>* entry = CacheEntry(index, false))
            entry->store(nullptr, std::memory_order_release);
        dependencies.swap(slot.dependencies);
        m_freeSlots.push_back(index);
    }
    // Both steps run after the lock is given up, so a slow destructor does not hold up other
    // threads. Dependencies whose count falls to 0 here join the unload queue and go in later
    // calls.
    dependencies.clear();
    delete doomed;
    return true;
}

// Replaces the allocator's total as the figure compared with the budget. The loader thread reads
// it without a lock, so it belongs before Start.
void ResourceManager::SetMemoryInUseSource(std::function<int64_t()> source)
{
    m_memoryInUse = std::move(source);
}

int64_t ResourceManager::MemoryInUse() const
{
    if (m_memoryInUse)
        return m_memoryInUse();
    return MemoryStats_Get(kMemTotal).bytesAllocated;
}

std::string ResourceManager::GetName(int index) const
{
    CriticalSectionLock lock(&m_lock);
    if (index < 0 || index >= int(m_slots.size()))
        return std::string();
    // Returned as a copy, since the slot can be renamed once the lock is gone. An unloaded slot
    // still gives its old name until it is reused.
    return m_slots[size_t(index)].name;
}

bool ResourceManager::IsSlotNamed(int index, std::string_view name) const
{
    CriticalSectionLock lock(&m_lock);
    return index >= 0 && index < int(m_slots.size()) && EqualsNoCase(m_slots[size_t(index)].name, name);
}

int ResourceManager::Count() const
{
    CriticalSectionLock lock(&m_lock);
    // The size of the table, with free and unloaded slots included.
    return int(m_slots.size());
}

// Call with m_lock held. Slots without a finished load do not match, whatever their name.
bool ResourceManager::IsSlotOfExtensionLocked(int index, const std::string& extension) const
{
    if (index < 0 || index >= int(m_slots.size()))
        return false;
    const ResourceSlot& slot = m_slots[size_t(index)];
    return slot.loaded && CompareNoCase(ExtensionOf(slot.name), extension) == 0;
}

bool ResourceManager::IsSlotOfExtension(int index, const std::string& extension) const
{
    CriticalSectionLock lock(&m_lock);
    return IsSlotOfExtensionLocked(index, extension);
}

int ResourceManager::ReferenceCount(int index) const
{
    CriticalSectionLock lock(&m_lock);
    return index >= 0 && index < int(m_slots.size()) ? m_slots[size_t(index)].referenceCount : 0;
}

bool ResourceManager::IsLoaded(int index) const
{
    CriticalSectionLock lock(&m_lock);
    return index >= 0 && index < int(m_slots.size()) && m_slots[size_t(index)].loaded;
}

// Returns once no request is queued. A load taken from the queue last may still be in progress on
// the loader thread, so a caller who needs the object goes through Get.
void ResourceManager::WaitForQueueEmpty()
{
    for (;;)
    {
        {
            CriticalSectionLock lock(&m_lock);
            if (m_loadQueue.empty())
                return;
        }
        if (LoaderActive())
            SleepMs(0);
        else
            LoadNext();
    }
}

// Deletes and requeues the loaded resources of one extension; subtype -1 means all of them. force
// skips the check that the type is registered as reloadable.
void ResourceManager::ReloadExtension(const std::string& extension, bool force, int subtype)
{
    if (!force)
    {
        // FindType expects a file name, so "txt" is passed as ".txt".
        const ResourceType* type = FindType("." + extension);
        if (!type || !type->reloadable)
        {
            LogPrint(FormatString("Can't reload extension %s through this method!\n", extension.c_str()));
            return;
        }
    }
    CriticalSectionLock lock(&m_lock);
    for (int index = 0; index < int(m_slots.size()); ++index)
    {
        ResourceSlot& slot = m_slots[size_t(index)];
        // Only for subtype -1, because a resource still being built has no object to ask for its
        // subtype.
        if (slot.loading && subtype == -1 && CompareNoCase(ExtensionOf(slot.name), extension) == 0)
            slot.reloadPending = true; // its file may predate the change being reloaded for
        if (!IsSlotOfExtensionLocked(index, extension))
            continue;
        Resource* object = slot.object;
        if (subtype != -1 && (!object || object->GetSubtype() != subtype))
            continue;
        DeleteObjectLocked(index);
        // A slot that nobody holds is queued as well; LoadNext then frees it instead of loading
        // it.
        QueueLoad(index);
    }
}

// Deletes the loaded objects of one extension at once, held or not. A held slot keeps its name and
// count, and the next Get loads it again on demand.
void ResourceManager::UnloadExtension(const std::string& extension)
{
    CriticalSectionLock lock(&m_lock);
    for (int index = 0; index < int(m_slots.size()); ++index)
    {
        if (!IsSlotOfExtensionLocked(index, extension))
            continue;
        DeleteObjectLocked(index);
        // Nobody holds it: the slot is free again (its unload entry finds it unloaded).
        ResourceSlot& slot = m_slots[size_t(index)];
        if (slot.referenceCount <= 0)
        {
            std::vector<ResourceHandle> dependencies;
            dependencies.swap(slot.dependencies);
            m_freeSlots.push_back(index);
        }
    }
}

void ResourceManager::PrintResourceInfo(const std::string& name)
{
    if (!g_fileSystem || !g_fileSystem->FileExists(kAssetDir, name))
    {
        LogPrint(FormatString("%s file doesn't exist\n", name.c_str()));
        return;
    }
    // A file of no registered kind would be a critical file and end the run: a typed name must not.
    if (!FindType(name))
    {
        LogPrint(FormatString("%s is not a resource type\n", name.c_str()));
        return;
    }
    // The temporary handle keeps the resource referenced while Get waits and PrintInfo runs. After
    // the release it stays in memory until the budget calls for it.
    ResourceHandle handle;
    Request(name, handle);
    if (Resource* object = Get(handle))
        object->PrintInfo();
    handle.Release();
}
