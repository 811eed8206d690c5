// A console view of a game past its start-up (log lines are then no longer flushed one by one) that
// draws nothing. Installed for its life. The log tests and the log benchmarks use it.
#pragma once

#include "core/ConsoleView.h"

#include <memory>
#include <string>
#include <vector>

class StartedConsoleView : public ConsoleView
{
public:
    StartedConsoleView() { g_consoleView = this; }
    ~StartedConsoleView() override { g_consoleView = nullptr; }
    StartedConsoleView(const StartedConsoleView&) = delete;
    StartedConsoleView& operator=(const StartedConsoleView&) = delete;
    bool CanDraw() const override { return false; }
    bool CursorShown() const override { return false; }
    void DrawConsole(const std::string&, const std::vector<std::string>&) override {}
    float LineHeight() override { return 1.0f; }
    float TextWidth(const std::string&) override { return 1.0f; }
    void* Window() override { return nullptr; }
    std::unique_ptr<ConsoleScrollBar> MakeScrollBar(float, float, float, float) override { return nullptr; }
    void LoadBeep() override {}
    void Beep() override {}
    void ReleaseBeep() override {}
    void SetKeyHook(KeyHook, bool) override {}
    bool StartupFinished() const override { return true; }
};
