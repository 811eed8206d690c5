// The engine client's interface commands: the camera zoom by the wheel, web pages and the clipboard.
#include "client/Client.h"

#include "core/CommandSystem.h"
#include "render/GraphicsSystem.h"
#include "support/HeadlessGraphics.h"
#include "support/StubPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The web addresses the client asked to open, and a clipboard.
class BrowserPlatform : public StubPlatform
{
public:
    // Records the address and reports success, so a test can compare the exact strings and their
    // order without a browser starting.
    bool OpenWebPage(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
    bool GetClipboardText(void*, std::string& inOut) override
    {
        // Appends rather than assigns, so whatever the caller passed in stays in front of the
        // clipboard text.
        inOut += clipboard;
        return true;
    }
    std::vector<std::string> opened;
    std::string clipboard;
};

struct CommandEnvironment
{
    // The globals are set before RegisterCommands, and they point at members, so they hold only as
    // long as this object lives.
    CommandEnvironment()
    {
        g_client = &client;
        g_platformSystem = &platform;
        g_graphicsSystem = &graphics.graphics;
        client.RegisterCommands();
    }
    ~CommandEnvironment()
    {
        g_graphicsSystem = nullptr;
        g_platformSystem = nullptr;
        g_client = nullptr;
    }
    void Run(const std::string& line) { graphics.commands.Execute(line, CommandSource::Interface); }
    float Zoom() const { return std::strtof(graphics.vars.GetString("zoom").c_str(), nullptr); }

    // Declared first and so destroyed last: the client and the platform go before the command and
    // variable systems.
    HeadlessGraphics graphics;
    BrowserPlatform platform;
    Client client;
};

TEST(ClientCommandsTest, TheWheelZoomsTheCameraByItsStepWithinTheLimits)
{
    CommandEnvironment env;
    const float start = env.Zoom();
    env.graphics.commands.Execute("mouseScrollUp", CommandSource::InputSystem);
    EXPECT_NEAR(env.Zoom(), start - 0.08f, 1e-5f);
    // From start - 0.08, one wheel step down returns to start and one zoomOut adds 0.08, so both
    // commands share the same step.
    env.graphics.commands.Execute("mouseScrollDown", CommandSource::InputSystem);
    env.Run("zoomOut");
    EXPECT_NEAR(env.Zoom(), start + 0.08f, 1e-5f);
    // Twenty steps of 0.08 add up to 1.6, more than the limit of 1.4, so the value must stop
    // there.
    for (int i = 0; i < 20; ++i)
        env.Run("zoomOut");
    EXPECT_NEAR(env.Zoom(), 1.4f, 1e-5f) << "held at zoomMax";
    // Had it run, this would have lowered the zoom to 1.32.
    env.graphics.commands.Execute("mouseScrollUp", CommandSource::Console);
    EXPECT_NEAR(env.Zoom(), 1.4f, 1e-5f) << "typed, the wheel command does nothing";
}

TEST(ClientCommandsTest, WebPagesOpenWithTheSchemeInFrontAndOnlyFromTheProgram)
{
    CommandEnvironment env;
    env.graphics.vars.FindOrCreate("websiteForum", "forum.example.org/board");
    env.Run("openBrowser example.org");
    env.Run("visitWebsiteDirect \"https://example.org/a\"");
    // The argument is the name of a variable; the address opened is that variable's value.
    env.Run("visitWebsite websiteForum");
    // The quotes make this one argument, and it reaches the platform as a single string with its
    // spaces and semicolon unchanged.
    env.Run("openBrowser \"a b; rm -rf x\"");
    // Typed at the console, so it must add no entry to the list below.
    env.graphics.commands.Execute("openBrowser typed.example.org", CommandSource::Console);
    EXPECT_EQ(env.platform.opened, (std::vector<std::string>{"http://example.org", "https://example.org/a",
                                                             "http://forum.example.org/board",
                                                             "http://a b; rm -rf x"}));
}

TEST(ClientCommandsTest, TheClipboardGoesIntoTheNamedVarUnlessEmpty)
{
    CommandEnvironment env;
    env.graphics.vars.FindOrCreate("JoinAddress", "old");
    env.Run("pasteToUserVar JoinAddress");
    EXPECT_EQ(env.graphics.vars.GetString("JoinAddress"), "old");
    env.platform.clipboard = "10.0.0.2";
    env.Run("pasteToUserVar JoinAddress");
    EXPECT_EQ(env.graphics.vars.GetString("JoinAddress"), "10.0.0.2");
}
} // namespace
