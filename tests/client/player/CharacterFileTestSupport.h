// The character files' tests: a user folder of their own (the global file system) beside the player's
// environment with covenants on, and a player with a body that can be saved.
#pragma once

#include "client/player/CovenantTestSupport.h"
#include "content/FileSystem.h"
#include "core/MessageBuffer.h"
#include "platform/SdlFileSystem.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace characterfiletest
{
// Owns one temporary directory and the global file system that points into it. Two of these must
// not live at once, since the second would replace the first one's file system.
struct ScratchUserFolder
{
    ScratchUserFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lifestone-chars-XXXXXX").string();
        // mkdtemp writes the final name over the six X's, so it needs a writable, null-terminated
        // copy of the pattern.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        root = mkdtemp(name.data());
        std::filesystem::create_directories(root + "/program/Assets");
        FileSystem::Install(new SdlFileSystem(root + "/program", root + "/data"), "Assets");
    }
    ~ScratchUserFolder()
    {
        // The file system is uninstalled before the directory under it is deleted. The error code
        // below keeps remove_all from throwing inside a destructor.
        FileSystem::Install(nullptr, "Assets");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string UserPath(const std::string& relative) const
    {
        return g_fileSystem->MakeFullPath(relative, kWritableUserDir);
    }
    std::vector<char> Bytes(const std::string& relative) const
    {
        // A file that cannot be opened gives an empty vector, not a failure.
        std::ifstream in(UserPath(relative), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& relative, const std::vector<char>& bytes) const
    {
        ASSERT_TRUE(g_fileSystem->SafeSave(relative, bytes));
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(UserPath(relative)); }
    std::string root;
};

struct FileEnvironment : covenanttest::CovenantEnvironment
{
    // As a member it is built after the player's environment and destroyed before it.
    ScratchUserFolder folder;
};

inline std::vector<char> BytesOf(const MessageBuffer& buffer)
{
    return std::vector<char>(buffer.Data(), buffer.Data() + buffer.Size());
}
} // namespace characterfiletest
