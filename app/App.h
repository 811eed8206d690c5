// The shell: creates every system, starts them in order, runs frames while the run flag is set,
// then saves, prints the statistics and deletes the systems in order.
#pragma once

#include <cstdint>

class GraphicsSystem;
class InputSystem;
class NetworkSystem;
class PlatformSystem;
class SoundDriver;
class SystemInfo;
class TimerSystem;

// Set at the start of App_Init; cleared by "quit", by a quit message and by the fatal start-up failures.
extern bool g_appRunning;

// The frame clock: two timer readings and the frame's elapsed milliseconds (also g_frameMilliseconds).
struct FrameClock
{
    uint32_t previous = 0;
    uint32_t current = 0;
    uint32_t milliseconds = 0;
    float dt = 0.0f; // seconds, at most kMaxFrameSeconds
    // The frames run and their dt summed: the clock the client's timers (fades, tool tips, repeats) follow.
    uint32_t frames = 0;
    double seconds = 0.0;
};
extern FrameClock g_frameClock;
constexpr float kMaxFrameSeconds = 1.0f;        // a long stall does not step the game by more than this
constexpr int kInactiveSleepMilliseconds = 100; // an inactive or minimised window yields the processor

// The world grid values copied from the game data once at start-up: `WorldGridValues` and
// `g_worldGrid` live in core/math/Grid.h (the grid snapping in core reads them).
#include "core/math/Grid.h"

// How the platform singletons are made. The defaults build the SDL implementations; tests replace them.
struct PlatformFactories
{
    PlatformSystem* (*platform)() = nullptr;
    TimerSystem* (*timer)() = nullptr;
    GraphicsSystem* (*graphics)() = nullptr;
    SystemInfo* (*systemInfo)() = nullptr;
    InputSystem* (*input)() = nullptr;
    NetworkSystem* (*network)() = nullptr;
    SoundDriver* (*soundDriver)() = nullptr;
};
extern PlatformFactories g_platformFactories;
// Puts the SDL factories back.
void ResetPlatformFactories();

// Called with the name of each step of start-up, frame and shutdown as it is taken (null: none).
extern void (*g_appStepHook)(const char* step);

void CreatePlatformSystems();
void App_Init(void* instance, int showCommand);
void App_StartSystems();
void App_Frame();
void App_Shutdown(bool save);
int AppMain(int argc, char** argv);

// The frame clock's rule: milliseconds from previous to current across a wrap at wrapValue.
uint32_t FrameMilliseconds(uint32_t previous, uint32_t current, uint32_t wrapValue);
