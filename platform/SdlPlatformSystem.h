// The desktop platform: SDL2 for messages and message boxes, POSIX for threads, events and locks.
#pragma once

#include "core/PlatformSystem.h"

#include <string>

class SdlPlatformSystem : public PlatformSystem
{
public:
    SdlPlatformSystem();
    ~SdlPlatformSystem() override;

    bool PumpMessages() override;
    void Sleep(int milliseconds) override;
    [[noreturn]] void FatalError(const std::string& message) override;
    void CheckSingleInstance() override;
    bool QuitRequested() override;

    bool CreateThread(ThreadFunction function, int stackSize, void* argument) override;
    [[noreturn]] void ExitThread() override;
    uint64_t CurrentThreadId() override;
    int LogicalProcessorCount(bool countLogicalProcessors) override;
    EventHandle CreateEvent(bool manualReset, bool initiallySignalled, const char* name) override;
    void CloseEvent(EventHandle event) override;
    void WaitEvent(EventHandle event) override;
    void SetEvent(EventHandle event) override;
    void ResetEvent(EventHandle event) override;

    bool GetClipboardText(void* window, std::string& inOut) override;
    // "xdg-open" with the address as its one argument, spawned without a shell (SdlShellHandOff.cpp).
    bool OpenWebPage(const std::string& url) override;
    int OpenWithDesktop(const std::string& address) override;
    void MinimiseFullScreen() override;
    bool SetClipboardText(void* window, const std::string& text, bool asHtml) override;
    int GetPriorityClass() override;
    bool SetPriorityClass(int priorityClass) override;
    bool IsLinux() override { return true; }

    // Before a dialog that blocks: SIGTERM and SIGINT end the process again instead of being queued.
    static void RestoreDefaultQuitSignals();
    // The path of the single-instance lock file (in the writable user folder).
    static std::string LockFilePath();

protected:
    // Shows the single-instance question; true for OK.
    virtual bool AskToContinue(const std::string& question);

private:
    bool m_videoStarted = false;
    int m_lockFile = -1;
};

// Counts processors from the text of /proc/cpuinfo: the cores or, when asked, the logical processors.
// At least 1.
int CountProcessorsFromCpuInfo(const std::string& cpuInfo, bool countLogicalProcessors);
