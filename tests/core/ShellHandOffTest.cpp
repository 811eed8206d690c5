/*
 * Checks how mail and web addresses are built, filtered and handed to the desktop. A recording
 * platform, installed as the global one, logs opened addresses and minimise calls in one list, so
 * the tests can check their order as well as their text.
 */
#include "core/ShellHandOff.h"

#include "support/StubPlatform.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace
{
// Records what the desktop was handed; refuses the first addresses when told to.
class DesktopPlatform : public StubPlatform
{
public:
    int OpenWithDesktop(const std::string& address) override
    {
        opened.push_back(address);
        // The count drops on each call and may go below zero: with refusals at 1, the first call
        // returns EACCES and the second 0.
        return refusals-- > 0 ? EACCES : 0;
    }
    bool SetClipboardText(void*, const std::string& text, bool asHtml) override
    {
        clipboard = text;
        clipboardHtml = asHtml;
        return true;
    }
    void MinimiseFullScreen() override { opened.push_back("minimised"); }
    std::vector<std::string> opened;
    std::string clipboard;
    bool clipboardHtml = false;
    int refusals = 0;
};

struct Installed
{
    // The global points into this object, so the object has to outlive every call made through it.
    // The destructor sets null and does not bring back an earlier platform.
    Installed() { g_platformSystem = &platform; }
    ~Installed() { g_platformSystem = nullptr; }
    DesktopPlatform platform;
};

TEST(ShellHandOffTest, TheMailAddressCarriesItsPartsPercentEncoded)
{
    struct Case
    {
        const char* to;
        const char* subject;
        const char* body;
        bool clipboard;
        const char* address;
    };
    // With a body but no subject, the & before body stays; with neither, there is no question
    // mark. Marks such as ? and = in the recipient are encoded, so cc=y stays part of the address.
    // With the clipboard flag, a fixed notice replaces the body.
    const Case cases[] = {
        {"", "My Lifestone character", "Hi", false, "mailto:?subject=My%20Lifestone%20character&body=Hi"},
        {"", "", "a&b\nc=d?e", false, "mailto:?&body=a%26b%0ac%3dd%3fe"},
        {"me@example.org", "", "", false, "mailto:me@example.org"},
        {"x?cc=y", "s", "", false, "mailto:x%3fcc%3dy?subject=s"},
        {"", "s", "<b>long</b>", true,
         "mailto:?subject=s&body=The%20message%20body%20was%20too%20big%2c%20so%20I%20had%20to%20use%20the%20copy%20"
         "and%20paste%20method.%20%20Please%20hit%20ctrl-V%20to%20paste%20the%20message%20into%20the%20email."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildMailtoAddress(c.to, c.subject, c.body, c.clipboard), c.address) << c.body;
}

TEST(ShellHandOffTest, ARefusedMailIsTriedOnceMoreThroughTheClipboard)
{
    Installed i;
    // Five refusals would outlast several retries, so two logged addresses show that it gives up
    // after the second.
    i.platform.refusals = 5;
    ComposeEmail("", "s", "<b>sheet</b>", false);
    ASSERT_EQ(i.platform.opened.size(), 2u);
    EXPECT_EQ(i.platform.opened[0], "mailto:?subject=s&body=%3cb%3esheet%3c%2fb%3e");
    EXPECT_NE(i.platform.opened[1].find("copy%20and%20paste"), std::string::npos);
    EXPECT_EQ(i.platform.clipboard, "<b>sheet</b>");
    EXPECT_TRUE(i.platform.clipboardHtml);
}

TEST(ShellHandOffTest, WebPagesGetTheirSchemeAndTheFullScreenGameStepsAsideFirst)
{
    Installed i;
    OpenUrl("example.org/forum");
    OpenUrl("https://example.org/a");
    OpenUrl("");
    // The empty address leaves no trace, not even a minimise.
    EXPECT_EQ(i.platform.opened, (std::vector<std::string>{"minimised", "http://example.org/forum", "minimised",
                                                           "https://example.org/a"}));
    for (const char* address : {"mailto:a", "HTTP://x", "https://y"})
        EXPECT_TRUE(IsOpenableAddress(address)) << address;
    // httpx fails because the scheme must match whole; HTTP above passes because case does not
    // count.
    for (const char* address : {"file:///etc/passwd", "-x", "javascript:alert(1)", "httpx://y", ""})
        EXPECT_FALSE(IsOpenableAddress(address)) << address;
}
} // namespace
