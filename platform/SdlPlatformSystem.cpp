#include "platform/SdlPlatformSystem.h"

#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/SystemInfo.h"
#include "platform/SdlGraphicsSystem.h"
#include "platform/SdlInputSystem.h"
#include "core/UserVarSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <set>
#include <sys/file.h>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* kProductName = "Lifestone";
constexpr const char* kLockFileName = "lifestone.lock";

// Tests and headless runs set this so that a fatal error or a question never waits for a click.
bool DialogsAllowed()
{
    const char* no = std::getenv("LIFESTONE_NO_DIALOGS");
    if (no && *no && *no != '0')
        return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "dummy")
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

struct ThreadStart
{
    PlatformSystem::ThreadFunction function;
    void* argument;
};

void* ThreadTrampoline(void* p)
{
    ThreadStart start = *static_cast<ThreadStart*>(p);
    delete static_cast<ThreadStart*>(p);
    start.function(start.argument);
    return nullptr;
}

struct PosixEvent
{
    std::mutex mutex;
    std::condition_variable condition;
    bool manualReset = true;
    bool signalled = false;
    std::string name;
};
} // namespace

SdlPlatformSystem::SdlPlatformSystem()
{
    // The event subsystem also turns SIGINT and SIGTERM into a quit message.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
}

SdlPlatformSystem::~SdlPlatformSystem()
{
    if (m_lockFile >= 0)
        close(m_lockFile);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool SdlPlatformSystem::PumpMessages()
{
    bool result = true;
    SDL_Event event;
    // Everything waiting is handled, also what comes behind a quit message.
    while (SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_QUIT:
            result = false;
            break;
        case SDL_WINDOWEVENT:
            if (!g_systemInfo)
                break;
            switch (event.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
            {
                bool active = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                g_systemInfo->m_windowActive = active;
                g_systemInfo->m_windowHadFocus = g_systemInfo->m_windowHadFocus || active;
                if (g_graphicsSystem)
                    g_graphicsSystem->ClipCursorToWindow(active && g_userVarSystem &&
                                                         g_userVarSystem->GetBool("ui_constrainMouse"));
                if (g_inputSystem)
                    g_inputSystem->ClearStateIfActive();
                break;
            }
            case SDL_WINDOWEVENT_MINIMIZED:
                g_systemInfo->m_windowMinimized = true;
                // A minimised window has no place of its own: the saved position stays.
                if (g_graphicsSystem)
                    g_graphicsSystem->OnWindowMoved(-32000, -32000, -32000, -32000);
                break;
            case SDL_WINDOWEVENT_MOVED:
                if (g_graphicsSystem && !g_systemInfo->m_windowMinimized)
                    g_graphicsSystem->OnWindowMoved(event.window.data1, event.window.data2, event.window.data1,
                                                    event.window.data2);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                g_systemInfo->m_windowMinimized = false;
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            // Alt+Enter switches between the window and the full screen; the game never sees it.
            if (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT) &&
                !event.key.repeat)
            {
                if (g_graphicsSystem)
                    g_graphicsSystem->ToggleFullScreen();
                break;
            }
            [[fallthrough]];
        default:
            if (auto* input = dynamic_cast<SdlInputSystem*>(g_inputSystem))
                input->HandleEvent(event);
            break;
        }
    }
    return result;
}

bool SdlPlatformSystem::QuitRequested()
{
    // The signal handler only marks the quit; pumping turns the mark into the queued message, which
    // stays queued for PumpMessages.
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void SdlPlatformSystem::Sleep(int milliseconds)
{
    if (milliseconds <= 0)
    {
        sched_yield();
        return;
    }
    timespec ts{milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}

void SdlPlatformSystem::FatalError(const std::string& message)
{
    // The exit skips the shutdown, so the desktop's gamma goes back here.
    if (g_graphicsSystem)
        g_graphicsSystem->RestoreGamma();
    PrintError(message + "\n");
    FlushLog(); // lines still waiting in threads' queues, this one's among them
    if (DialogsAllowed())
    {
        RestoreDefaultQuitSignals();
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Critical Error", message.c_str(), nullptr);
    }
    // No further shutdown: other threads may still run, so only the buffered output is flushed.
    fflush(nullptr);
    _exit(1);
}

void SdlPlatformSystem::RestoreDefaultQuitSignals()
{
    // SDL's handlers only queue a quit message, which nobody reads while a dialog waits for a click:
    // SIGTERM or SIGINT must end the process there, as they would any other program.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

std::string SdlPlatformSystem::LockFilePath()
{
    std::string folder;
    if (g_fileSystem)
        folder = g_fileSystem->GetDirectory(kWritableUserDir);
    if (folder.empty())
    {
        char* pref = SDL_GetPrefPath(nullptr, kProductName);
        if (pref)
        {
            folder = pref;
            SDL_free(pref);
        }
    }
    if (folder.empty())
        return "";
    if (folder.back() != '/')
        folder += "/";
    return folder + kLockFileName;
}

void SdlPlatformSystem::CheckSingleInstance()
{
    if (m_lockFile >= 0)
        return;
    std::string path = LockFilePath();
    int fd = path.empty() ? -1 : open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // The lock goes with the process, so a crashed copy never leaves a stale one behind.
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0)
    {
        m_lockFile = fd;
        return;
    }
    if (fd >= 0)
        close(fd);

    std::string question = FormatString("%s might already have a copy running, continue?", kProductName);
    if (!DialogsAllowed())
    {
        // Nobody to ask: two copies on one user folder would overwrite each other's saves.
        std::string folder = DirectoryOf(path);
        FatalError(FormatString("%s is already running with the user folder %s. Close that copy first: two "
                                "copies would overwrite each other's saves and settings.",
                                kProductName, folder.empty() ? "(none)" : folder.c_str()));
    }
    if (!AskToContinue(question))
    {
        fflush(nullptr);
        _exit(1);
    }
}

bool SdlPlatformSystem::AskToContinue(const std::string& question)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    RestoreDefaultQuitSignals();
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_WARNING;
    data.title = "Possible Error";
    data.message = question.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int pressed = 1;
    // A box that cannot be shown lets the start go on, as OK would.
    return SDL_ShowMessageBox(&data, &pressed) != 0 || pressed == 1;
}

bool SdlPlatformSystem::CreateThread(ThreadFunction function, int stackSize, void* argument)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize > 0)
        pthread_attr_setstacksize(&attributes, size_t(stackSize));
    auto* start = new ThreadStart{function, argument};
    pthread_t thread;
    int result = pthread_create(&thread, &attributes, &ThreadTrampoline, start);
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        delete start;
        return false;
    }
    return true;
}

void SdlPlatformSystem::ExitThread()
{
    pthread_exit(nullptr);
}

uint64_t SdlPlatformSystem::CurrentThreadId()
{
    return uint64_t(syscall(SYS_gettid));
}

int CountProcessorsFromCpuInfo(const std::string& cpuInfo, bool countLogicalProcessors)
{
    // Each "processor" block is one logical processor; a core is a distinct (physical id, core id).
    std::set<std::pair<int, int>> cores;
    int logical = 0;
    int physicalId = 0;
    int coreId = -1;
    bool inBlock = false;
    bool anyCoreId = false;
    auto finishBlock = [&]
    {
        if (!inBlock)
            return;
        ++logical;
        if (coreId >= 0)
        {
            cores.insert({physicalId, coreId});
            anyCoreId = true;
        }
        inBlock = false;
        physicalId = 0;
        coreId = -1;
    };
    size_t pos = 0;
    while (pos <= cpuInfo.size())
    {
        size_t end = cpuInfo.find('\n', pos);
        if (end == std::string::npos)
            end = cpuInfo.size();
        std::string line = cpuInfo.substr(pos, end - pos);
        pos = end + 1;
        size_t colon = line.find(':');
        if (line.find_first_not_of(" \t\r") == std::string::npos)
        {
            finishBlock();
            continue;
        }
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        int value = std::atoi(line.c_str() + colon + 1);
        if (key == "processor")
        {
            finishBlock();
            inBlock = true;
        }
        else if (key == "physical id")
            physicalId = value;
        else if (key == "core id")
            coreId = value;
    }
    finishBlock();
    // Without core records every logical processor counts as a core of its own. Never below 1: the
    // task system starts one worker per processor counted.
    int coreCount = anyCoreId ? int(cores.size()) : logical;
    return std::max(1, countLogicalProcessors ? logical : coreCount);
}

int SdlPlatformSystem::LogicalProcessorCount(bool countLogicalProcessors)
{
    std::vector<char> bytes;
    FILE* file = std::fopen("/proc/cpuinfo", "r");
    if (file)
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return CountProcessorsFromCpuInfo(std::string(bytes.begin(), bytes.end()), countLogicalProcessors);
}

PlatformSystem::EventHandle SdlPlatformSystem::CreateEvent(bool manualReset, bool initiallySignalled,
                                                           const char* name)
{
    auto* event = new PosixEvent;
    event->manualReset = manualReset;
    event->signalled = initiallySignalled;
    event->name = name ? name : "";
    return event;
}

void SdlPlatformSystem::CloseEvent(EventHandle event)
{
    delete static_cast<PosixEvent*>(event);
}

void SdlPlatformSystem::WaitEvent(EventHandle handle)
{
    auto* event = static_cast<PosixEvent*>(handle);
    if (!event)
        return;
    std::unique_lock<std::mutex> lock(event->mutex);
    event->condition.wait(lock, [event] { return event->signalled; });
    if (!event->manualReset)
        event->signalled = false;
}

void SdlPlatformSystem::SetEvent(EventHandle handle)
{
    auto* event = static_cast<PosixEvent*>(handle);
    if (!event)
        return;
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = true;
    if (event->manualReset)
        event->condition.notify_all();
    else
        event->condition.notify_one();
}

void SdlPlatformSystem::ResetEvent(EventHandle handle)
{
    auto* event = static_cast<PosixEvent*>(handle);
    if (!event)
        return;
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = false;
}

bool SdlPlatformSystem::GetClipboardText(void* window, std::string& inOut)
{
    (void)window;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    // The clipboard holds UTF-8; the console's text is 8-bit, so characters above 255 become '?'.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p)
    {
        unsigned code = *p;
        int extra = 0;
        if (code >= 0xF0)
        {
            code &= 0x07;
            extra = 3;
        }
        else if (code >= 0xE0)
        {
            code &= 0x0F;
            extra = 2;
        }
        else if (code >= 0xC0)
        {
            code &= 0x1F;
            extra = 1;
        }
        ++p;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            code = (code << 6) | (*p & 0x3F);
        inOut += code < 256 ? char(code) : '?';
    }
    SDL_free(text);
    return true;
}

bool SdlPlatformSystem::SetClipboardText(void* window, const std::string& text, bool asHtml)
{
    (void)window;
    // SDL offers only plain text: an HTML fragment goes there unchanged, as the mail export expects.
    (void)asHtml;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

int SdlPlatformSystem::GetPriorityClass()
{
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    return (errno == 0 && nice < 0) ? kPriorityHigh : kPriorityNormal;
}

bool SdlPlatformSystem::SetPriorityClass(int priorityClass)
{
    // High is a raised scheduling priority; most users may not raise it, which is then refused.
    constexpr int kHighNice = -5;
    return setpriority(PRIO_PROCESS, 0, priorityClass == kPriorityHigh ? kHighNice : 0) == 0;
}
