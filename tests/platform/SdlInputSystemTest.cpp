/*
 * Drives the input system with hand-made SDL events and direct calls, and checks the command lines
 * it sends out. The InputLines fixture swaps in its own command, variable, timer and system info
 * objects, so time passes only when a test advances it and the lines land in a vector. Other tests
 * call the mapping functions alone: key codes, button names, screen positions and dead zones. One
 * test takes the lines a step further, from the command system to the client's hooks.
 */
#include "platform/SdlInputSystem.h"

#include "client/Client.h"
#include "content/KeyBindings.h"
#include "core/CommandSystem.h"
#include "support/InputLineRecorder.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{
TEST(SdlInputSystemTest, KeysMapToTheClassicScanCodes)
{
    // Each case runs through two steps: the scan code gives a key code, and that code gives the
    // plain and the shifted character. A character of 0 means that the key types nothing.
    struct Case
    {
        SDL_Scancode scancode;
        int code;
        char16_t plain, shifted;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, kKeyEscape, 0, 0},
        {SDL_SCANCODE_TAB, kKeyTab, 0, 0},
        {SDL_SCANCODE_RETURN, kKeyEnter, 0, 0},
        {SDL_SCANCODE_GRAVE, kKeyGrave, u'`', u'~'},
        {SDL_SCANCODE_A, 30, u'a', u'A'},
        {SDL_SCANCODE_1, 2, u'1', u'!'},
        {SDL_SCANCODE_SPACE, 57, u' ', u' '},
        {SDL_SCANCODE_SLASH, 53, u'/', u'?'},
        {SDL_SCANCODE_UP, 200, 0, 0},
        {SDL_SCANCODE_KP_ENTER, 156, 0, 0},
    };
    for (const Case& c : cases)
    {
        int code = SdlInputSystem::KeyCodeFromScancode(c.scancode);
        EXPECT_EQ(code, c.code) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(SdlInputSystem::CharFromKeyCode(code, false), c.plain) << code;
        EXPECT_EQ(SdlInputSystem::CharFromKeyCode(code, true), c.shifted) << code;
    }
    EXPECT_EQ(SdlInputSystem::KeyCodeFromScancode(SDL_SCANCODE_UNKNOWN), 0);
}

TEST(SdlInputSystemTest, MouseButtonNames)
{
    EXPECT_STREQ(InputSystem::GetMouseButtonName(0), "LeftMouseButton");
    EXPECT_STREQ(InputSystem::GetMouseButtonName(4), "MouseButton5");
    // Buttons are numbered from 0 to 4, so "MouseButton5" is number 4, and 5 is already out of
    // range and has an empty name.
    EXPECT_STREQ(InputSystem::GetMouseButtonName(5), "");
    // Names are matched without regard to case.
    EXPECT_EQ(InputSystem::GetMouseButtonFromName("rightmousebutton"), 1);
    EXPECT_EQ(InputSystem::GetMouseButtonFromName("MouseButton3"), 2);
    EXPECT_EQ(InputSystem::GetMouseButtonFromName("LeftMouseButton"), -1); // the key bindings handle it
    EXPECT_EQ(InputSystem::GetMouseButtonFromName("Wheel"), -1);
}


// A timer whose reading the test sets.
class ManualTimer : public TimerSystem
{
public:
    uint32_t GetMilliseconds() override { return now; }
    // Moves the clock and runs Update() in one step; changing now alone would skip the update.
    void Advance(uint32_t ms)
    {
        now += ms;
        Update();
    }
    uint32_t now = 1000;
};

// The five input commands record their lines; the systems the input reads are installed.
class InputLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals are saved before the first one is replaced, so TearDown() can put back
        // exactly what was there.
        saved = {g_commandSystem, g_userVarSystem, g_timerSystem, g_systemInfo};
        g_commandSystem = &commands;
        g_userVarSystem = &vars;
        vars.SetReady(true);
        g_timerSystem = &timer;
        timer.Update();
        // Both times are in seconds, while the timer counts milliseconds. The repeat test's
        // expected counts are worked out from these two values.
        info.m_keyRepeatDelay = 0.5f;
        info.m_keyRepeatInterval = 0.1f;
        g_systemInfo = &info;
        RecordInputLines(commands, lines);
        input.RegisterVars();
        // If this fails the test body is skipped, but TearDown() still runs and restores the
        // globals.
        ASSERT_TRUE(input.FinishInit());
    }
    void TearDown() override
    {
        // The input is shut down while the globals still point at the fixture's systems. They are
        // restored afterwards, because those systems are destroyed with the fixture.
        input.Shutdown();
        g_commandSystem = std::get<0>(saved);
        g_userVarSystem = std::get<1>(saved);
        g_timerSystem = std::get<2>(saved);
        g_systemInfo = std::get<3>(saved);
    }

    // Hands the event straight to HandleEvent(), bypassing SDL's queue. Only the scan code, the
    // direction and the repeat flag are filled in; the rest is zero.
    void Key(SDL_Scancode code, bool down, bool sdlRepeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = code;
        event.key.repeat = sdlRepeat ? 1 : 0;
        input.HandleEvent(event);
    }
    int Count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }

    std::tuple<CommandSystem*, UserVarSystem*, TimerSystem*, SystemInfo*> saved;
    CommandSystem commands;
    UserVarSystem vars;
    ManualTimer timer;
    // The empty Gather() collects nothing from the machine, so the repeat times set in SetUp() are
    // the ones in force.
    struct : SystemInfo
    {
        void Gather() override {}
    } info;
    // Declared after the systems it uses, so it is destroyed before them.
    SdlInputSystem input;
    std::vector<std::string> lines;
};

TEST_F(InputLines, KeysRunTheirLinesAndTypeTheirCharacters)
{
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_A, true, true); // SDL's own repeat is not ours
    Key(SDL_SCANCODE_A, false);
    EXPECT_EQ(lines, (std::vector<std::string>{"keyPress 30 1 0", "keyPress 30 0 0"}));
    // The key is already up again. With true its press is still reported; with false it is not.
    EXPECT_TRUE(input.IsKeyDown(30, true));
    EXPECT_FALSE(input.IsKeyDown(30, false));
    EXPECT_EQ(input.RepeatingKey(), -1);

    lines.clear();
    Key(SDL_SCANCODE_LSHIFT, true);
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_LSHIFT, false);
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_BACKSPACE, true);
    Key(SDL_SCANCODE_LEFT, true);
    // The first "a" comes from the presses above, since clearing lines leaves the typed text
    // alone. Shift counts at the moment of the press, so the later Return is unaffected, and SDL's
    // repeat has added no second "a".
    EXPECT_EQ(input.TypedText(), "aA\n\b");
    EXPECT_EQ(lines.back(), "keyPress 203 1 0"); // no character, still a line

    // Codes outside the tables (a remap file may name any number) are dropped.
    lines.clear();
    // These are the nearest values outside the ranges: key codes end at 255 and buttons at 4.
    input.OnKeyDown(256);
    input.OnKeyUp(-1);
    input.OnMouseButton(5, true, true);
    EXPECT_TRUE(lines.empty());
}

TEST_F(InputLines, OneKeyRepeatsAtMostOncePerFrame)
{
    // Held 2 s at 0.5 s delay and 0.1 s interval, in frames of 10 ms.
    Key(SDL_SCANCODE_A, true);
    for (int frame = 0; frame < 200; ++frame)
    {
        timer.Advance(10);
        input.Update();
    }
    Key(SDL_SCANCODE_A, false);
    EXPECT_EQ(Count("keyPress 30 1 0"), 1);
    // (2.0 - 0.5) / 0.1 gives 15 repeats; one more or less is allowed for where the frames fall.
    EXPECT_GE(Count("keyPress 30 1 1"), 14);
    EXPECT_LE(Count("keyPress 30 1 1"), 16);
    EXPECT_EQ(Count("keyPress 30 0 0"), 1);

    // A frame slower than the interval repeats once, never in a burst.
    lines.clear();
    Key(SDL_SCANCODE_A, true);
    // This jump spans the delay and 15 intervals, yet only one repeat may come out.
    timer.Advance(2000);
    input.Update();
    EXPECT_EQ(Count("keyPress 30 1 1"), 1);

    // Pressing B takes the repeat over; releasing B stops it (A does not resume).
    Key(SDL_SCANCODE_B, true);
    Key(SDL_SCANCODE_B, false);
    lines.clear();
    // One second is twice the repeat delay, so a resumed A would show up in the lines.
    for (int frame = 0; frame < 100; ++frame)
    {
        timer.Advance(10);
        input.Update();
    }
    EXPECT_TRUE(lines.empty());
}

TEST(InputSystemTest, ScreenPixelsMapToTheVirtualScreen)
{
    struct Case
    {
        WindowGeometry window;
        int x, y, expectX, expectY;
    };
    // The first case takes off the window's corner and scales: (740 - 100) * 640 / 1280 = 320. In
    // the last one the 4:3 area is 1440 wide and starts at 240, so (1920 - 240) * 640 / 1440
    // rounds to 747. Positions beyond the area are not cut off at 640.
    const Case cases[] = {
        {{100, 50, 1280, 960, false, false}, 740, 530, 320, 240},
        {{100, 50, 1280, 960, true, false}, 640, 480, 320, 240}, // full screen: no window offset
        {{0, 0, 1280, 960, false, false}, 1280, 960, 640, 480},
        {{0, 0, 1920, 1080, false, true}, 1920, 540, 747, 240}, // a wide screen with a centred 4:3 area
    };
    for (const Case& c : cases)
    {
        int x = -1, y = -1;
        InputSystem::ScreenToVirtual(c.window, c.x, c.y, x, y);
        EXPECT_EQ(x, c.expectX) << c.x;
        EXPECT_EQ(y, c.expectY) << c.y;
    }
    int x = 7, y = 8;
    InputSystem::ScreenToVirtual({}, 10, 10, x, y); // no window: the position stays
    EXPECT_EQ(x, 7);
}

TEST_F(InputLines, MouseButtonsFollowTheMessagesAndTheWheelSteps)
{
    // The second side button alone, held while the mouse moves, then released.
    input.OnMouseMessage(0x40);
    // The message carries the buttons held at that moment. The same value twice changes nothing,
    // so only one press line is expected.
    input.OnMouseMessage(0x40);
    input.OnMouseMessage(0x0);
    EXPECT_EQ(lines, (std::vector<std::string>{"buttonPress 4 1 0 0", "buttonPress 4 0 0 0"}));
    EXPECT_TRUE(input.IsMouseButtonDown(4, true));
    EXPECT_FALSE(input.IsMouseButtonDown(4, false));
    EXPECT_FALSE(input.IsMouseButtonDown(3, true));

    lines.clear();
    input.OnMouseWheel(120);
    // Only a positive step scrolls up; 0 counts as down.
    input.OnMouseWheel(0);
    input.OnMouseWheel(-120);
    EXPECT_EQ(lines, (std::vector<std::string>{"mouseScrollUp", "mouseScrollDown", "mouseScrollDown"}));

    // Without a window SDL's events carry no screen position, but the button still goes through.
    lines.clear();
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    // SDL's number for the right button is 3, while the lines use 1.
    event.button.button = SDL_BUTTON_RIGHT;
    input.HandleEvent(event);
    event.type = SDL_MOUSEBUTTONUP;
    input.HandleEvent(event);
    event.type = SDL_MOUSEWHEEL;
    // SDL_Event is a union, so the wheel's fields share memory with the button's and are set only
    // once the button events are done.
    event.wheel.y = 1;
    input.HandleEvent(event);
    EXPECT_EQ(lines, (std::vector<std::string>{"buttonPress 1 1 0 0", "buttonPress 1 0 0 0", "mouseScrollUp"}));
}

TEST(InputSystemTest, KeyLinesReachTheClientThroughItsCommands)
{
    CommandSystem commands;
    CommandSystem* savedCommands = g_commandSystem;
    Client* savedClient = g_client;
    g_commandSystem = &commands;
    Client client;
    g_client = &client;
    client.RegisterCommands();
    // Static, so the hooks below can reach them without capturing anything. They outlive the test
    // and are therefore cleared first.
    static std::vector<int> keys;
    static std::vector<int> buttons;
    keys.clear();
    buttons.clear();
    // The comma expression records the key and yields true, so the hook returns true for presses
    // and false for releases.
    client.m_keyHook = [](int key, bool down, bool) { return down && (keys.push_back(key), true); };
    client.m_mouseHook = [](int button, bool down, int x, int y)
    { return down && (buttons.insert(buttons.end(), {button, x, y}), true); };
    commands.Execute("keyPress 41 1 0", CommandSource::InputSystem);
    commands.Execute("buttonPress 0 1 320 240", CommandSource::InputSystem);
    EXPECT_EQ(keys, (std::vector<int>{41}));
    EXPECT_EQ(buttons, (std::vector<int>{0, 320, 240}));
    // Both globals are restored before the local client and command system go out of scope.
    g_client = savedClient;
    g_commandSystem = savedCommands;
}

TEST(SdlInputSystemTest, StickAndTriggerDeadZones)
{
    struct Case
    {
        float x, y, dead;
        float expectX;
        bool inUse;
    };
    const Case sticks[] = {
        {5000, 0, 7849, 0.0f, false}, // inside the dead zone
        {32767, 0, 7849, 1.0f, true},
        {-32768, 0, 7849, -1.0f, true}, // a full deflection the other way is capped
        {100, 0, 0, 100.0f / 32767.0f, true}, // "i_joystickDeadZoneMult" 0: every value counts
        {0, 0, 0, 0.0f, false},
    };
    for (const Case& c : sticks)
    {
        bool inUse = false;
        Vec2 v = SdlInputSystem::ApplyStickDeadZone(Vec2(c.x, c.y), c.dead, inUse);
        EXPECT_NEAR(v.x, c.expectX, 1e-4) << c.x;
        EXPECT_EQ(inUse, c.inUse) << c.x;
    }
    bool inUse = false;
    // A value equal to the dead zone still counts as inside it.
    EXPECT_EQ(SdlInputSystem::ApplyTriggerDeadZone(30, 30, inUse), 0.0f);
    EXPECT_FALSE(inUse);
    EXPECT_FLOAT_EQ(SdlInputSystem::ApplyTriggerDeadZone(255, 30, inUse), 1.0f);
    EXPECT_TRUE(inUse);
    // Bit 0 is right and bit 3 is up, matching the direction buttons 60 and 63.
    EXPECT_EQ(SdlInputSystem::HatDirections(SDL_HAT_RIGHTUP), 0b1001u);
    EXPECT_EQ(SdlInputSystem::HatDirections(SDL_HAT_CENTERED), 0u);
}

TEST(InputSystemTest, JoystickButtonNames)
{
    // Supplies the two overrides needed to create an InputSystem without any device behind it.
    struct NoDevices : InputSystem
    {
        bool Init(void*) override { return true; }
        char16_t KeyToChar(int) override { return 0; }
    } input;
    EXPECT_EQ(input.GetJoystickButtonName(60, false), "$$JoystickButtonPovRight$$");
    EXPECT_EQ(input.GetJoystickButtonName(63, true), "$$JoystickButtonPovUpShort$$");
    EXPECT_EQ(input.GetJoystickButtonName(-1, false), "");
    EXPECT_NE(input.GetJoystickButtonName(3, false).find("JoystickButtonName"), std::string::npos);
}
} // namespace
