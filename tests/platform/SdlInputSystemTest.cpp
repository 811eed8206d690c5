#include "platform/SdlInputSystem.h"

#include "client/Client.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(SdlInputSystemTest, KeysMapToTheClassicScanCodes)
{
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
    EXPECT_STREQ(InputSystem::GetMouseButtonName(5), "");
    EXPECT_EQ(InputSystem::GetMouseButtonFromName("rightmousebutton"), 1);
    EXPECT_EQ(InputSystem::GetMouseButtonFromName("MouseButton3"), 2);
    EXPECT_EQ(InputSystem::GetMouseButtonFromName("LeftMouseButton"), -1); // the key bindings handle it
    EXPECT_EQ(InputSystem::GetMouseButtonFromName("Wheel"), -1);
}

std::vector<int> g_hookedKeys;
bool RecordKey(int key, bool down, bool)
{
    if (down)
        g_hookedKeys.push_back(key);
    return true;
}

TEST(SdlInputSystemTest, KeyEventsSetThePressBytesAndReachTheClientHook)
{
    SdlInputSystem input;
    ASSERT_TRUE(input.Init(nullptr));
    ASSERT_TRUE(input.FinishInit());
    Client client;
    client.m_keyHook = RecordKey;
    Client* saved = g_client;
    g_client = &client;
    g_hookedKeys.clear();

    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_GRAVE;
    input.HandleEvent(event);
    EXPECT_TRUE(input.IsKeyPressed(kKeyGrave));
    event.type = SDL_KEYUP;
    input.HandleEvent(event);
    EXPECT_FALSE(input.IsKeyPressed(kKeyGrave));

    // Alt+Tab and Control+Escape belong to the desktop and never reach the game.
    for (SDL_Scancode held : {SDL_SCANCODE_LALT, SDL_SCANCODE_LCTRL})
    {
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = held;
        input.HandleEvent(event);
        event.key.keysym.scancode = held == SDL_SCANCODE_LALT ? SDL_SCANCODE_TAB : SDL_SCANCODE_ESCAPE;
        input.HandleEvent(event);
        event.type = SDL_KEYUP;
        event.key.keysym.scancode = held;
        input.HandleEvent(event);
    }
    EXPECT_EQ(g_hookedKeys, (std::vector<int>{kKeyGrave, 56, 29}));
    g_client = saved;
}
} // namespace
