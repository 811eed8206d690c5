// Shared pieces of the content tests: an asset tree packed from a fixture folder the way the build
// packs Assets/, and a platform double whose threads are real and whose fatal error throws.
#pragma once

#include "content/FileSystem.h"
#include "core/PlatformSystem.h"
#include "support/StubPlatform.h"
#include "platform/SdlFileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class TestPlatform : public StubPlatform
{
public:
    ~TestPlatform() override { JoinThreads(); }

    bool CreateThread(ThreadFunction function, int, void* argument) override
    {
        m_threads.emplace_back(function, argument);
        return true;
    }
    [[noreturn]] void ExitThread() override { std::abort(); }

    void JoinThreads()
    {
        for (std::thread& thread : m_threads)
            if (thread.joinable())
                thread.join();
        m_threads.clear();
    }

private:
    std::vector<std::thread> m_threads;
};

// Installs the platform double for a scope.
class ScopedTestPlatform
{
public:
    ScopedTestPlatform() : m_previous(g_platformSystem) { g_platformSystem = &platform; }
    ~ScopedTestPlatform()
    {
        platform.JoinThreads();
        g_platformSystem = m_previous;
    }
    TestPlatform platform;

private:
    PlatformSystem* m_previous;
};

// A program folder in a scratch directory whose Assets/assets001.zip holds <fixture>/Assets, mounted
// as the global file system for the object's life.
class PackedAssets
{
public:
    explicit PackedAssets(const std::string& fixtureRoot)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lifestone-content-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        root = mkdtemp(buffer.data());
        std::string command = "'" LIFESTONE_SOURCE_DIR "/scripts/pack-assets' '" + fixtureRoot + "' '" +
                              root + "/program' >/dev/null 2>&1";
        EXPECT_EQ(0, std::system(command.c_str())) << command;
        Mount(root + "/program");
    }
    // The build's own packed starter content.
    static PackedAssets Starter() { return PackedAssets(LIFESTONE_BINARY_DIR, true); }

    ~PackedAssets()
    {
        FileSystem::Install(nullptr, "Assets");
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    PackedAssets(const PackedAssets&) = delete;
    PackedAssets& operator=(const PackedAssets&) = delete;

    std::string root;

private:
    PackedAssets(const std::string& programFolder, bool)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lifestone-content-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        root = mkdtemp(buffer.data());
        Mount(programFolder);
    }
    void Mount(const std::string& programFolder)
    {
        FileSystem::Install(new SdlFileSystem(programFolder, root + "/data"), "Assets");
        g_fileSystem->MountArchives();
    }
};

inline std::string FixtureRoot(const std::string& topic)
{
    return std::string(LIFESTONE_FIXTURES_DIR) + "/" + topic;
}
