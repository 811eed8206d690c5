// The operating-system services the engine uses: messages, sleep, fatal errors, threads and events,
// processor count, byte order and the clipboard. One desktop implementation lives in platform/.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

class PlatformSystem
{
public:
    using ThreadFunction = void (*)(void* argument);
    using EventHandle = void*;

    virtual ~PlatformSystem() = default;

    // Handles the window and system messages; false once a quit message arrived.
    virtual bool PumpMessages() = 0;
    // Suspends the calling thread; 0 gives up the rest of the time slice.
    virtual void Sleep(int milliseconds) = 0;
    // Logs the message, shows it in a "Critical Error" box where a display exists, ends the process with 1.
    [[noreturn]] virtual void FatalError(const std::string& message) = 0;
    // Another copy of the program may be running on the same user folder: asks whether to go on where
    // a dialog can ask, else ends the process with a fatal error.
    virtual void CheckSingleInstance() = 0;
    // An empty operation on desktops; "quit" calls it after clearing the run flag.
    virtual void Quit() {}
    // True while a quit message (SIGINT, SIGTERM, the window closed) waits to be handled: work that
    // runs before the frame loop or for long inside one frame checks it to stop early. Main thread.
    virtual bool QuitRequested() { return false; }

    // Threads and events.
    virtual bool CreateThread(ThreadFunction function, int stackSize, void* argument) = 0;
    [[noreturn]] virtual void ExitThread() = 0;
    virtual uint64_t CurrentThreadId() = 0;
    virtual int LogicalProcessorCount(bool countLogicalProcessors) = 0;
    virtual EventHandle CreateEvent(bool manualReset, bool initiallySignalled, const char* name) = 0;
    virtual void CloseEvent(EventHandle event) = 0;
    virtual void WaitEvent(EventHandle event) = 0;
    virtual void SetEvent(EventHandle event) = 0;
    virtual void ResetEvent(EventHandle event) = 0;

    // Appends the clipboard's plain text; false when the clipboard cannot be read.
    virtual bool GetClipboardText(void* window, std::string& inOut) = 0;
    // Puts the text on the clipboard unchanged (asHtml: as an HTML fragment); false when it was refused.
    virtual bool SetClipboardText(void* window, const std::string& text, bool asHtml)
    {
        (void)window;
        (void)text;
        (void)asHtml;
        return false;
    }
    // Opens a web address with the user's default program; false when that is not available.
    virtual bool OpenWebPage(const std::string& url)
    {
        (void)url;
        return false;
    }
    // Hands the address to the desktop's opener (core/ShellHandOff.h): 0 when it was taken, else an
    // errno value (EACCES: refused). By default it goes the way of OpenWebPage.
    virtual int OpenWithDesktop(const std::string& address) { return OpenWebPage(address) ? 0 : ENOSYS; }
    // A full-screen game steps aside (inactive, mouse freed, minimised) before another program opens.
    virtual void MinimiseFullScreen() {}
    // A modal one-line prompt; false (and an empty text) when cancelled or not available.
    virtual bool InputBox(const std::string& prompt, const std::string& title, std::string& out, int width,
                          int height);

    // Stored settings of the host system. This desktop keeps none: reads and writes answer "not found"
    // and leave the out value cleared.
    static constexpr int kRegistryNotFound = 2;
    virtual int SetRegistryString(int root, const std::string& key, const std::string& name,
                                  const std::string& value);
    virtual int GetRegistryString(int root, const std::string& key, const std::string& name, std::string& out);
    virtual int GetRegistryDword(int root, const std::string& key, const std::string& name, int& out);

    // The process's priority class (normal 32, high 128).
    static constexpr int kPriorityNormal = 32;
    static constexpr int kPriorityHigh = 128;
    virtual int GetPriorityClass() { return kPriorityNormal; }
    virtual bool SetPriorityClass(int priorityClass) { return priorityClass == kPriorityNormal; }

    virtual bool IsWindows() { return false; }
    virtual bool IsMac() { return false; }
    virtual bool IsLinux() { return false; }

    // The local time on a 12-hour clock without a.m. or p.m.; each pointer may be null.
    virtual void GetLocalTime(int* hour, int* minute, int* second);
    // 0 and 13 to 23 as a 12-hour clock shows them (12, 1 to 11).
    static int TwelveHour(int hour);

    // Byte order of stored (little-endian) values.
    static bool IsBigEndian();
    static uint16_t UShortFromLittle(uint16_t stored);
    static int16_t ShortFromLittle(int16_t stored);
    static uint16_t UShortToLittle(uint16_t value);
    static int16_t ShortToLittle(int16_t value);
    static uint32_t UIntFromLittle(uint32_t stored);
    static int32_t IntFromLittle(int32_t stored);
    static uint32_t UIntToLittle(uint32_t value);
    static int32_t IntToLittle(int32_t value);
    static float FloatFromLittle(const void* bytes);
    static uint32_t FloatToLittle(float value);
    static double DoubleFromLittle(const void* bytes);
    static uint64_t DoubleToLittle(double value);

    // The loader thread records its id here at its start (see IsLoaderThread).
    uint64_t m_loaderThreadId = 0;
};

extern PlatformSystem* g_platformSystem;

// True on the resource loader thread.
bool IsLoaderThread();
// The local time as " 9:07" (the hour on the 12-hour clock, padded to two places).
std::string TimeOfDayText();
