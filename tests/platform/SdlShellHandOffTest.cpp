// The desktop opener is started without a shell: a recording "xdg-open" on PATH shows what it gets.
#include "platform/SdlPlatformSystem.h"

#include "core/ShellHandOff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
// Puts a folder holding an executable script named xdg-open at the front of PATH, so a lookup by
// name finds it before an installed opener. PATH and the folder last as long as the object: the
// destructor puts the old value back and deletes the files.
struct RecordingOpener
{
    RecordingOpener()
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("lifestone-opener-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path script = folder / "xdg-open";
        // The script writes to record.tmp and then renames it, so a reader waiting for the name
        // "record" never sees half a file. The temporary stream closes at the end of this
        // statement, which completes the script before it can be run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (folder / "record.tmp").string()
                              << "\"\nmv \"" << (folder / "record.tmp").string() << "\" \""
                              << (folder / "record").string() << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);
    }
    ~RecordingOpener()
    {
        setenv("PATH", savedPath.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // What the opener wrote: its argument count, then each argument on a line ("" when it never ran).
    std::string Record() const
    {
        // The script runs in its own process, so its file may appear late; 200 waits of 25 ms
        // allow five seconds.
        for (int i = 0; i < 200 && !std::filesystem::exists(folder / "record"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::stringstream text;
        text << std::ifstream(folder / "record").rdbuf();
        return text.str();
    }
    std::filesystem::path folder;
    std::string savedPath;
};

TEST(SdlShellHandOffTest, TheOpenerGetsTheEncodedMailAddressAsItsOneArgument)
{
    RecordingOpener opener;
    SdlPlatformSystem platform;
    g_platformSystem = &platform;
    ComposeEmail("", "My Lifestone character", "a & b; $(touch x)\n", false);
    g_platformSystem = nullptr;
    // The & between subject and body stays a separator, while the one inside the text becomes %26.
    EXPECT_EQ(opener.Record(),
              "1\nmailto:?subject=My%20Lifestone%20character&body=a%20%26%20b%3b%20%24%28touch%20x%29%0a\n");
}

TEST(SdlShellHandOffTest, OnlyMailAndWebAddressesReachTheOpener)
{
    RecordingOpener opener;
    SdlPlatformSystem platform;
    EXPECT_EQ(platform.OpenWithDesktop("file:///etc/passwd"), EINVAL);
    EXPECT_FALSE(platform.OpenWebPage("--help"));
    // The space must not split the address: the recorded count is still 1.
    EXPECT_EQ(platform.OpenWithDesktop("https://example.org/a b"), 0);
    EXPECT_EQ(opener.Record(), "1\nhttps://example.org/a b\n");
}
} // namespace
