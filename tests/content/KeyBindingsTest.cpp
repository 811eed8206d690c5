/*
 * Feeds VirtualKey lines to a KeyBindings object through the user var system and checks which key,
 * name, kind and joystick button each binding ends up with. The fixture points the global systems
 * at its own members, so parsed text, console commands and key names all meet in the objects under
 * test. A test parses its default lines first, then calls RegisterCommands or ResolveVirtualKeys
 * before it looks at key codes. Saving is checked through the text from Save and by reading
 * user.cfg back. The last test leaves the fixture and resolves default.cfg against the starter
 * assets.
 */
#include "content/KeyBindings.h"

#include "ContentTestSupport.h"
#include "content/Localization.h"
#include "core/CommandSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Key names from the test language: Escape 1, Tab 15, Q 16, W 17, Enter 28, A 30, "Left Shift" 42.
class KeyBindingsTest : public ::testing::Test
{
protected:
    // The assets are built once and shared by the suite's tests. SetUp does not put user.cfg back
    // to a known state, so each test that loads it writes it first.
    static void SetUpTestSuite() { s_assets = std::make_unique<PackedAssets>(FixtureRoot("loc")); }
    static void TearDownTestSuite() { s_assets.reset(); }

    void SetUp() override
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_localization = &loc;
        g_keyBindings = &bindings;
        // The fixture language logs warnings while it loads, and they don't matter here. The
        // capture must end inside SetUp, because googletest allows one stderr capture at a time
        // and some tests start their own.
        testing::internal::CaptureStderr();
        loc.Init();
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, which die with it, so they are cleared
        // before the next test builds a new one.
        g_keyBindings = nullptr;
        g_localization = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }

    // Configuration text through the user var system, as the configuration files are read.
    void Parse(const std::string& text) { vars.ParseText(text.data(), int(text.size()), true); }

    static std::unique_ptr<PackedAssets> s_assets;
    UserVarSystem vars;
    CommandSystem commands;
    Localization loc;
    KeyBindings bindings;
};
std::unique_ptr<PackedAssets> KeyBindingsTest::s_assets;
} // namespace

TEST_F(KeyBindingsTest, DefaultLineThenUserLine)
{
    // The first line for a name sets its default; a later line for the same name replaces the
    // current key and button but leaves the default alone. VirtualStayStill1 therefore ends as Tab
    // with button 3 and default Left Shift, and four lines give three keys.
    Parse("VirtualKey VirtualStayStill1 \"Left Shift\"\n"
          "VirtualKey VirtualAttack \"A\" 4\n"
          "VirtualKey VirtualStayStill1 \"Tab\" 3\n"
          "VirtualKey VirtualBroken \"NoSuchKey\"\n");
    bindings.RegisterCommands();
    ASSERT_EQ(3u, bindings.VirtualKeys().size());
    const VirtualKey& still = bindings.VirtualKeys()[0];
    EXPECT_EQ("Tab", still.keyName);
    EXPECT_EQ(15, still.keyCode);
    EXPECT_EQ("Left Shift", still.defaultKeyName);
    EXPECT_EQ(42, still.defaultKeyCode);
    EXPECT_EQ(3, still.joystickButton);

    // With true the result is a virtual key code, the index plus kVirtualKeyCodeBase; without it,
    // the bare index. VirtualAttack is second, so its code is the base plus 1. Names match in any
    // letter case.
    int attack = bindings.FindVirtualKey("virtualattack", true);
    EXPECT_EQ(kVirtualKeyCodeBase + 1, attack);
    EXPECT_EQ(0, bindings.FindVirtualKey("VIRTUALSTAYSTILL1"));
    EXPECT_EQ(-1, bindings.FindVirtualKey("VirtualNone"));
    EXPECT_EQ(30, bindings.GetVirtualKeyCode(attack));
    EXPECT_EQ("A", bindings.GetVirtualKeyName(attack));
    EXPECT_EQ(4, bindings.GetVirtualKeyJoystickButton(attack));
    EXPECT_EQ(attack, bindings.VirtualKeyForJoystickButton(4));
    // A match needs both the number and the kind. The joystick button sits beside the keyboard or
    // mouse key, so the same binding answers to key 30 and to button 4.
    EXPECT_TRUE(bindings.VirtualKeyMatches(attack, 30, kVirtualKeyKeyboard));
    EXPECT_FALSE(bindings.VirtualKeyMatches(attack, 30, kVirtualKeyMouse));
    EXPECT_TRUE(bindings.VirtualKeyMatches(attack, 4, kVirtualKeyJoystick));

    int broken = bindings.FindVirtualKey("VirtualBroken", true);
    EXPECT_EQ("", bindings.GetVirtualKeyName(broken)); // neither a key nor a button: unbound
    EXPECT_EQ(-1, bindings.GetVirtualKeyCode(broken));
    EXPECT_EQ(-1, bindings.GetVirtualKeyJoystickButton(broken)); // no joystick number on the line

    // Codes that are not virtual key codes give the neutral answers.
    for (int code : {-1, 5, 255, kVirtualKeyCodeBase + 3})
    {
        // Three keys are bound, so the last valid code is the base plus 2 and plus 3 is the first
        // one past the end.
        EXPECT_EQ(-1, bindings.GetVirtualKeyCode(code));
        EXPECT_EQ(0, bindings.GetVirtualKeyKind(code));
        EXPECT_EQ("", bindings.GetVirtualKeyName(code));
        // The key number passed is the same -1 that GetVirtualKeyCode returns for these codes, so
        // comparing the two numbers alone would wrongly report a match.
        EXPECT_FALSE(bindings.VirtualKeyMatches(code, -1, kVirtualKeyKeyboard));
    }
}

TEST_F(KeyBindingsTest, ConflictsReturnFalseAndBothKeepTheKey)
{
    Parse("VirtualKey VirtualUp \"W\"\nVirtualKey VirtualDown \"Q\"\n");
    bindings.RegisterCommands();
    // Key 17 already belongs to VirtualUp. The false result warns of the clash, but the binding is
    // still made and the older one is not removed.
    EXPECT_FALSE(bindings.BindVirtualKey("VirtualDown", 17, kVirtualKeyKeyboard));
    EXPECT_EQ(17, bindings.GetVirtualKeyCode(kVirtualKeyCodeBase + 0));
    EXPECT_EQ(17, bindings.GetVirtualKeyCode(kVirtualKeyCodeBase + 1));
    // The name follows the new code: VirtualDown was parsed as "Q" and now reads "W".
    EXPECT_EQ("W", bindings.GetVirtualKeyName(kVirtualKeyCodeBase + 1));
    EXPECT_TRUE(bindings.BindVirtualKey("VirtualUp", 28, kVirtualKeyKeyboard));
    // Joystick buttons clash among themselves: 6 is free for VirtualUp, then taken when
    // VirtualDown asks for it.
    EXPECT_TRUE(bindings.BindVirtualKey("VirtualUp", 6, kVirtualKeyJoystick));
    EXPECT_FALSE(bindings.BindVirtualKey("VirtualDown", 6, kVirtualKeyJoystick));
    // An unknown name gives false too, so false alone does not tell a clash from a binding that
    // was never made.
    EXPECT_FALSE(bindings.BindVirtualKey("VirtualNone", 16, kVirtualKeyKeyboard));
}

TEST_F(KeyBindingsTest, ResetRestoresKeyboardAndMouseDefaults)
{
    Parse("VirtualKey VirtualEscape \"Escape\" 2\n"
          "VirtualKey VirtualLeftMouse \"LeftMouseButton\"\n");
    bindings.RegisterCommands();
    int escape = kVirtualKeyCodeBase + 0;
    int leftMouse = kVirtualKeyCodeBase + 1;
    // Code 0 is a real mouse button, so an unbound key is marked by -1 and not by zero.
    EXPECT_EQ(0, bindings.GetVirtualKeyCode(leftMouse));
    EXPECT_EQ(kVirtualKeyMouse, bindings.GetVirtualKeyKind(leftMouse));

    // Mouse button 1 has the same number as Escape's key code: the kind tells them apart.
    EXPECT_TRUE(bindings.BindVirtualKey("VirtualEscape", 1, kVirtualKeyMouse));
    EXPECT_EQ("RightMouseButton", bindings.GetVirtualKeyName(escape));
    // Each binding now has the other kind of device, so the reset must restore the kind along with
    // the code and the name.
    EXPECT_TRUE(bindings.BindVirtualKey("VirtualLeftMouse", 30, kVirtualKeyKeyboard));
    ASSERT_TRUE(commands.Execute("resetVirtualKeys", CommandSource::Console));
    EXPECT_EQ(1, bindings.GetVirtualKeyCode(escape));
    EXPECT_EQ(kVirtualKeyKeyboard, bindings.GetVirtualKeyKind(escape));
    EXPECT_EQ("Escape", bindings.GetVirtualKeyName(escape));
    EXPECT_EQ(2, bindings.GetVirtualKeyJoystickButton(escape)); // joystick buttons stay
    EXPECT_EQ(0, bindings.GetVirtualKeyCode(leftMouse));
    EXPECT_EQ(kVirtualKeyMouse, bindings.GetVirtualKeyKind(leftMouse));
    EXPECT_EQ("LeftMouseButton", bindings.GetVirtualKeyName(leftMouse));

    bindings.ClearJoystickButtons();
    EXPECT_EQ(-1, bindings.GetVirtualKeyJoystickButton(escape));
}

TEST_F(KeyBindingsTest, KeyNameWithABlankRoundTripsThroughUserCfg)
{
    Parse("VirtualKey VirtualStayStill1 \"Tab\"\n");
    bindings.RegisterCommands();
    ASSERT_TRUE(bindings.BindVirtualKey("VirtualStayStill1", 42, kVirtualKeyKeyboard)); // saves user.cfg
    std::string saved;
    bindings.Save(saved);
    // The name is quoted because it holds a blank, and -1 stands for no joystick button. The
    // default "Tab" is not written, so it has to come from the shipped line when the file is read
    // again.
    EXPECT_EQ("VirtualKey VirtualStayStill1 \"Left Shift\" -1\n", saved);

    KeyBindings reread;
    // VirtualKey lines go to whichever object the global points at, so it is switched while the
    // second object reads both sources.
    g_keyBindings = &reread;
    Parse("VirtualKey VirtualStayStill1 \"Tab\"\n"); // the shipped default comes first
    ASSERT_TRUE(vars.LoadFile("user.cfg", false, true));
    // The global goes back to the fixture's object, as reread is a local that ends with this test.
    g_keyBindings = &bindings;
    // RegisterCommands was never called on this object, so its names are turned into codes
    // explicitly.
    reread.ResolveVirtualKeys();
    ASSERT_EQ(1u, reread.VirtualKeys().size());
    EXPECT_EQ("Left Shift", reread.VirtualKeys()[0].keyName);
    EXPECT_EQ(42, reread.VirtualKeys()[0].keyCode);
}

TEST_F(KeyBindingsTest, UnknownNamesInTheUserFileAreDroppedNotSavedBack)
{
    // This line makes VirtualAttack known. The other name in the user file has no such line before
    // it, which is why it is dropped.
    Parse("VirtualKey VirtualAttack \"A\"\n");
    std::string user = "VirtualKey VirtualAttack \"Q\"\nVirtualKey VirtualFromAnOldVersion \"W\"\n";
    ASSERT_TRUE(g_fileSystem && g_fileSystem->SafeSave("user.cfg", user.data(), user.size()));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(vars.LoadFile("user.cfg", false, true));
    std::string log = testing::internal::GetCapturedStderr();
    bindings.RegisterCommands();
    ASSERT_EQ(1u, bindings.VirtualKeys().size());
    EXPECT_EQ("Q", bindings.VirtualKeys()[0].keyName);
    EXPECT_EQ(-1, bindings.FindVirtualKey("VirtualFromAnOldVersion"));
    EXPECT_NE(std::string::npos, log.find("Unknown virtual key VirtualFromAnOldVersion dropped")) << log;
    std::string saved;
    bindings.Save(saved);
    EXPECT_EQ("VirtualKey VirtualAttack \"Q\" -1\n", saved);
}

TEST_F(KeyBindingsTest, AUserFileOfThousandsOfUnknownNamesIsNeitherSavedBackNorLoggedWhole)
{
    Parse("VirtualKey VirtualAttack \"A\"\n");
    std::string user = "VirtualKey VirtualAttack \"Q\"\n";
    for (int i = 0; i < 5000; ++i)
        user += "VirtualKey VirtualJunk" + std::to_string(i) + " \"W\"\n";
    ASSERT_TRUE(g_fileSystem && g_fileSystem->SafeSave("user.cfg", user.data(), user.size()));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(vars.LoadFile("user.cfg", false, true));
    const std::string log = testing::internal::GetCapturedStderr();
    // The search is case-sensitive, so the closing "Further unknown virtual keys" line is not
    // counted and the total can equal the limit exactly.
    int named = 0;
    for (std::size_t at = log.find("Unknown virtual key"); at != std::string::npos;
         at = log.find("Unknown virtual key", at + 1))
        ++named;
    EXPECT_EQ(named, KeyBindings::kMaxDroppedKeyWarnings);
    EXPECT_NE(log.find("Further unknown virtual keys are dropped"), std::string::npos) << log;
    std::string saved;
    bindings.Save(saved);
    EXPECT_EQ("VirtualKey VirtualAttack \"Q\" -1\n", saved);
}

TEST_F(KeyBindingsTest, KeyCommandsRunAsUntrustedInput)
{
    int runs = 0;
    int trustedRuns = 0;
    commands.AddCommand([&](const CommandArguments&) { ++runs; }, "", "keyTest", "", "");
    // The last argument marks this command as needing a trusted source.
    commands.AddCommand([&](const CommandArguments&) { ++trustedRuns; }, "", "trustedTest", "", "", true);
    bindings.SetKeyCommand(30, "keyTest");
    bindings.SetKeyCommand(31, "trustedTest");
    EXPECT_TRUE(bindings.ExecuteKeyCommand(30, true));
    EXPECT_FALSE(bindings.ExecuteKeyCommand(30, false)); // releases run nothing
    EXPECT_FALSE(bindings.ExecuteKeyCommand(32, true));  // no command on the key
    EXPECT_FALSE(bindings.ExecuteKeyCommand(300, true));
    // The return value is left unchecked; the counter staying at 0 is what shows that the command
    // did not run.
    bindings.ExecuteKeyCommand(31, true);
    EXPECT_EQ(1, runs);
    EXPECT_EQ(0, trustedRuns);
}

TEST(KeyBindingsStarter, DefaultBindingsResolveWithTheStarterLanguage)
{
    PackedAssets assets = PackedAssets::Starter();
    UserVarSystem vars;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    Localization loc;
    g_localization = &loc;
    KeyBindings bindings;
    g_keyBindings = &bindings;
    // One capture spans the language, default.cfg and the key lookup, so the empty log checked
    // below covers all three steps.
    testing::internal::CaptureStderr();
    loc.Init();
    bool read = vars.LoadFile("default.cfg", true, false);
    bindings.ResolveVirtualKeys();
    std::string log = testing::internal::GetCapturedStderr();
    // The globals are cleared before the checks because a failed ASSERT returns at once and would
    // leave them pointing at dead locals.
    g_keyBindings = nullptr;
    g_localization = nullptr;
    g_userVarSystem = nullptr;

    EXPECT_TRUE(read);
    EXPECT_EQ("", log); // the starter language loads without a complaint
    ASSERT_FALSE(bindings.VirtualKeys().empty());
    for (const VirtualKey& key : bindings.VirtualKeys())
    {
        // A default name that the starter language does not know would leave its code at -1. No
        // user file is read, so the current name must still equal the default.
        EXPECT_NE(-1, key.keyCode) << key.name << " \"" << key.defaultKeyName << "\"";
        EXPECT_EQ(key.defaultKeyName, key.keyName) << key.name;
    }
    // Every key the platform layer produces has a name, so any key can be bound and saved.
    for (int code :
         {1,  2,   11,  14,  15,  16,  28,  29,  41,  42,  43,  54,  56,  57,  58,  59,  68,  86,  87,
          88, 156, 157, 183, 184, 197, 199, 200, 201, 203, 205, 207, 208, 209, 210, 211, 219, 220, 221})
        EXPECT_NE("", loc.KeyNameFromCode(code)) << code;
    EXPECT_EQ('a', loc.KeyChar(30, false));
    EXPECT_EQ('"', loc.KeyChar(40, true));
    EXPECT_EQ('\\', loc.KeyChar(43, false));
    EXPECT_EQ(128, loc.ToCodePage(0x20AC));
}
