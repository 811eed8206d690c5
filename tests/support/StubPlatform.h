// A platform double for tests: nothing is shown, threads are refused unless a test overrides
// CreateThread, and a fatal error throws instead of ending the process.
#pragma once

#include "core/PlatformSystem.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

// Stands in for the operating system so that code under test runs without a real one. Windows,
// events and the clipboard answer with nothing, while sleeping, yielding and thread identity go to
// the standard library.
struct FatalErrorThrown : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class StubPlatform : public PlatformSystem
{
public:
    bool PumpMessages() override { return true; }
    void Sleep(int milliseconds) override
    {
        // Zero or less still yields, so a polling loop lets other threads run.
        if (milliseconds <= 0)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    [[noreturn]] void FatalError(const std::string& message) override { throw FatalErrorThrown(message); }
    void CheckSingleInstance() override {}
    bool CreateThread(ThreadFunction, int, void*) override { return false; }
    // The signature promises not to return, so it must throw; a handler for FatalErrorThrown does
    // not catch this type.
    [[noreturn]] void ExitThread() override { throw std::logic_error("ExitThread"); }
    uint64_t CurrentThreadId() override { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }
    int LogicalProcessorCount(bool) override { return 1; }
    // Handles are null and WaitEvent returns at once, so waiting code never blocks here.
    EventHandle CreateEvent(bool, bool, const char*) override { return nullptr; }
    void CloseEvent(EventHandle) override {}
    void WaitEvent(EventHandle) override {}
    void SetEvent(EventHandle) override {}
    void ResetEvent(EventHandle) override {}
    bool GetClipboardText(void*, std::string&) override { return false; }
};
