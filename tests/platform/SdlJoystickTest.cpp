// Joysticks and pads through SDL's virtual devices: the default bindings, dead zones, the hat and
// the rumble.
#include "platform/SdlInputSystem.h"

#include "content/FileSystemTestSupport.h"
#include "content/KeyBindings.h"
#include "core/CommandSystem.h"
#include "support/InputLineRecorder.h"
#include "gamedata/GameData.h"
#include "core/UserVarSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Counts across tests, so a test sets it to 0 before relying on it.
int g_rumbles = 0;
int CountRumble(void*, Uint16, Uint16)
{
    ++g_rumbles;
    return 0;
}

class SdlJoystickTest : public filestest::GameFolders
{
protected:
    // The base class comes first because Install() needs its folders. The configuration is parsed
    // before any device is attached, so the virtual keys exist when Attach() lets the input write
    // its default bindings.
    void SetUp() override
    {
        GameFolders::SetUp();
        Install(false);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_keyBindings = &bindings;
        // The starter content's virtual keys, as the game reads them.
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/User/default.cfg");
        // A missing file would give empty text here without an error; the binding checks would
        // then fail instead.
        std::stringstream text;
        text << in.rdbuf();
        std::string config = text.str();
        vars.ParseText(config.data(), int(config.size()), true);
        RecordInputLines(commands, lines);
        input.RegisterVars();
    }
    void TearDown() override
    {
        // The input lets go of the device before it is detached, and SDL's subsystem closes last.
        // The device number is still -1 if a test never got as far as attaching one.
        input.Shutdown();
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        // The globals point at members of this fixture, so they are cleared before those are
        // destroyed.
        g_keyBindings = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
        GameFolders::TearDown();
    }

    // Creates the virtual device first and starts the input afterwards, so the device is already
    // there to be found at start-up. A failed ASSERT here leaves only this helper, not the calling
    // test.
    void Attach(SDL_JoystickType type, int axes, int buttons, int hats)
    {
        SDL_VirtualJoystickDesc desc{};
        // SDL refuses a description whose version doesn't match its own.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = Uint16(type);
        desc.naxes = Uint16(axes);
        desc.nbuttons = Uint16(buttons);
        desc.nhats = Uint16(hats);
        desc.Rumble = &CountRumble;
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        ASSERT_TRUE(input.Init(nullptr));
        ASSERT_TRUE(input.FinishInit());
        // SDL returns a joystick here only if it has been opened, so a non-null result also shows
        // that the input opened the device. The pointer is borrowed and must not be closed by the
        // test.
        joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(joystick, nullptr);
    }
    // Runs the frame's update and hands the waiting joystick events to the input.
    void Frame()
    {
        // Values set on a virtual device take effect at SDL's next joystick update, which polling
        // for events triggers. A test therefore calls Frame() after setting them and before
        // checking.
        input.Update();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            input.HandleEvent(event);
    }
    std::string UserConfig() { return ReadAll("user.cfg", kWritableUserDir); }

    UserVarSystem vars;
    CommandSystem commands;
    KeyBindings bindings;
    SdlInputSystem input;
    std::vector<std::string> lines;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlJoystickTest, APlainJoystickGetsItsDefaultBindings)
{
    // Twelve buttons, no hat, and the axes of a right stick.
    Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 5, 12, 0);
    ASSERT_TRUE(input.HasJoystick());
    ASSERT_FALSE(input.HasPad());
    const std::string config = UserConfig();
    // Buttons 0 and 1 go to the mouse and 11, the last, to Escape. Slot n gets button n + 1, so
    // slot 9 takes 10 and nothing is left for slot 10, which gets -1. Up is -1 as well because
    // this device has no hat.
    for (const char* line : {"VirtualKey VirtualLeftMouse \"LeftMouseButton\" 0",
                             "VirtualKey VirtualRightMouse \"RightMouseButton\" 1",
                             "VirtualKey VirtualEscape \"Escape\" 11", "VirtualKey UseSlot1 \"1\" 2",
                             "VirtualKey UseSlot9 \"9\" 10", "VirtualKey UseSlot10 \"0\" -1",
                             "VirtualKey VirtualUp \"Up\" -1", "ui_joystickMappingsSetup 1"})
        EXPECT_NE(config.find(line), std::string::npos) << line << "\n" << config;
}

TEST_F(SdlJoystickTest, AHatBackAtItsCentreReleasesItsDirections)
{
    Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    // A diagonal is two directions at once, so it must give two presses and later two releases.
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHTUP);
    Frame();
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_CENTERED);
    Frame();
    EXPECT_EQ(lines, (std::vector<std::string>{"joystickButtonPress 60 1 0", "joystickButtonPress 63 1 0",
                                               "joystickButtonPress 60 0 0", "joystickButtonPress 63 0 0"}));
    EXPECT_EQ(input.RepeatingJoystickButton(), -1); // nothing repeats for ever
    // With a hat present Up is bound to direction button 63, where the joystick without one gets
    // -1.
    EXPECT_NE(UserConfig().find("VirtualKey VirtualUp \"Up\" 63"), std::string::npos);
}

TEST_F(SdlJoystickTest, APadReadsPastItsDeadZonesAndRumblesOnlyOnChange)
{
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_TRUE(input.HasPad());
    // Motor speeds from the game's constants (SDL drops a command that changes nothing).
    GameData data;
    data.ScreenShakeControllerLeftMult = 65535;
    data.ScreenShakeControllerRightMult = 32767;
    // The object is local to the test. The checks that follow are EXPECTs, which don't leave the
    // test on failure, so the pointer is cleared before data is destroyed.
    g_gameData = &data;
    EXPECT_NE(UserConfig().find("VirtualKey QuestScreen \"J\" 0"), std::string::npos);
    EXPECT_EQ(input.GetJoystickButtonName(7, true), "$$JoystickButtonStartShort$$");

    // 5000 of 32767 is about 15 percent of the full deflection.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 5000);
    Frame();
    EXPECT_FALSE(input.IsLeftStickActive()); // below the dead zone: the pointer stays
    EXPECT_FALSE(input.IsJoystickInUse());
    g_rumbles = 0;
    input.SetRumble(0.5f); // not in use yet: nothing
    EXPECT_EQ(g_rumbles, 0);

    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Frame();
    EXPECT_NEAR(input.CurrentJoystickState().leftStick.x, 1.0f, 1e-4);
    EXPECT_TRUE(input.IsJoystickInUse());
    EXPECT_TRUE(input.IsJoystickButtonDown(0, true));
    EXPECT_EQ(lines, (std::vector<std::string>{"joystickButtonPress 0 1 0"}));

    input.SetRumble(0.5f);
    // The same strength again must not reach the motors a second time, so the count stays at 1.
    input.SetRumble(0.5f);
    EXPECT_EQ(g_rumbles, 1);
    vars.SetString("i_joystickRumbleEnabled", "0");
    // A new strength, so it is the switched-off setting and not the repeat rule that holds it
    // back.
    input.SetRumble(0.7f);
    EXPECT_EQ(g_rumbles, 1);
    input.SetRumble(0.0f); // 0 still stops the motors
    EXPECT_EQ(g_rumbles, 2);
    g_gameData = nullptr;
}
} // namespace
