#include "render/GraphicsSystem.h"

#include "core/DebugSystem.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"

#include <thread>

GraphicsSystem* g_graphicsSystem = nullptr;

namespace
{
// Until fonts load, text is measured as a fixed cell per character.
constexpr float kFallbackCharWidth = 8.0f;
constexpr float kFallbackCharHeight = 16.0f;
const ResourceHandle kNoHandle;

} // namespace

// While it exists the system is the graphics context the resources hand over and delete buffers through.
GraphicsSystem::GraphicsSystem()
{
    g_graphicsContext = this;
}

GraphicsSystem::~GraphicsSystem()
{
    if (g_graphicsContext == this)
        g_graphicsContext = nullptr;
}

void GraphicsSystem::Init()
{
    if (g_userVarSystem)
        g_userVarSystem->FindOrCreate("maxFps", "0");
}

void GraphicsSystem::RenderFrame()
{
    DeleteQueuedBuffers();
    if (g_debugSystem)
        g_debugSystem->Render();
}

int ComputeFrameLimiterDelay(int maxFps, uint32_t frameMilliseconds, int previousDelay)
{
    if (maxFps <= 0)
        return 0;
    float target = 1000.0f / float(maxFps);
    // The work of the last frame is its time less the wait taken in it; never below none.
    int64_t elapsed = int64_t(frameMilliseconds) - previousDelay;
    if (elapsed < 0)
        elapsed = 0;
    if (target < float(elapsed))
        return 0;
    return int(target - float(elapsed));
}

int GraphicsSystem::FrameLimiterDelay()
{
    UserVar* maxFps =
        (g_userVarSystem && g_userVarSystem->IsReady()) ? g_userVarSystem->Find("maxFps") : nullptr;
    int delay =
        maxFps ? ComputeFrameLimiterDelay(maxFps->GetInt(), g_frameMilliseconds, m_lastLimiterDelay) : 0;
    m_lastLimiterDelay = delay;
    return delay;
}

void GraphicsSystem::AddTextEvent(const std::string& text, float x, float y, float seconds, int a, int b,
                                  int c)
{
    (void)text;
    (void)x;
    (void)y;
    (void)seconds;
    (void)a;
    (void)b;
    (void)c;
}

const ResourceHandle& GraphicsSystem::GetDefaultTextureSlot(int index) const
{
    if (index < 0 || index >= kDefaultTextureSlotCount)
        return kNoHandle;
    return m_defaultSlots[index];
}

void GraphicsSystem::DrawTextureRect(const ResourceHandle& texture, float left, float top, float right,
                                     float bottom, float alpha, uint32_t colour, float u0, float v0, float u1,
                                     float v1)
{
    (void)texture;
    (void)left;
    (void)top;
    (void)right;
    (void)bottom;
    (void)alpha;
    (void)colour;
    (void)u0;
    (void)v0;
    (void)u1;
    (void)v1;
}

void GraphicsSystem::DrawText(const std::string& text, const ResourceHandle& font, float x, float y,
                              uint32_t colour, float scale, float alpha, int flags)
{
    (void)text;
    (void)font;
    (void)x;
    (void)y;
    (void)colour;
    (void)scale;
    (void)alpha;
    (void)flags;
}

TextSize GraphicsSystem::MeasureText(const std::string& text, const ResourceHandle& font)
{
    (void)font;
    // Colour codes ("^c" or "^f" and three digits) take no room.
    int visible = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '^' && i + 4 < text.size() && (text[i + 1] == 'c' || text[i + 1] == 'f'))
        {
            i += 4;
            continue;
        }
        ++visible;
    }
    return TextSize{kFallbackCharWidth * float(visible), kFallbackCharHeight};
}

bool GraphicsSystem::HoldsContext()
{
    // Read without the lock: a thread asking must not wait for another thread's hold.
    return m_contextOwned.load() && m_contextOwner.load() == std::this_thread::get_id();
}

void GraphicsSystem::AcquireContext()
{
    m_contextLock.Enter();
    if (m_contextNesting == 0)
        MakeContextCurrent(true);
    m_contextOwner.store(std::this_thread::get_id());
    m_contextOwned.store(true);
    ++m_contextNesting;
}

void GraphicsSystem::ReleaseContext()
{
    // Only the holder may release; a stray release must not unlock another thread's hold.
    if (!HoldsContext())
        return;
    if (--m_contextNesting == 0)
    {
        m_contextOwned.store(false);
        m_contextOwner.store(std::thread::id());
        MakeContextCurrent(false);
    }
    m_contextLock.Leave();
}

void GraphicsSystem::QueueBufferDelete(unsigned int bufferName)
{
    if (bufferName == 0)
        return;
    CriticalSectionLock lock(&m_bufferLock);
    m_buffersToDelete.push_back(bufferName);
}

void GraphicsSystem::DeleteQueuedBuffers()
{
    std::vector<unsigned int> names;
    {
        CriticalSectionLock lock(&m_bufferLock);
        names.swap(m_buffersToDelete);
    }
    if (!names.empty())
        DeleteBuffers(names);
}
