// The log, command and user var systems over a scratch folder: the read-only user folder is
// <scratch>/program/User, the writable one <scratch>/user. Installs the globals for the test's life.
#pragma once

#include "content/FileSystem.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/InputSystem.h"
#include "core/UserVarSystem.h"
#include "support/StartedConsoleView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The listing and set-up calls do nothing and leave their output lists as they were. Only the two
// folders set by the environment matter here.
class ScratchFileSystem : public FileSystem
{
public:
    void ListDirectories(const std::string&, std::vector<std::string>&, DirectorySelector, bool) override {}
    void ListFiles(const std::string&, const std::string&, std::vector<std::string>&, DirectorySelector, bool,
                   bool, bool, bool) override
    {
    }
    void SetupDirectories(const std::string&) override {}
};

// The globals point at this object's own members, so it must not be copied or moved, and two must
// not overlap: the destructor of either clears the shared pointers.
class ConsoleEnvironment
{
public:
    // Pass false to put files or vars in place, or to log something, before the log file is
    // opened, and then call Ready.
    explicit ConsoleEnvironment(bool initDebugSystem = true)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lifestone-console-XXXXXX").string();
        // mkdtemp overwrites the six X in place, so it needs a writable buffer with a closing null
        // byte.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        root = mkdtemp(buffer.data());
        readonlyDir = root + "/program/User";
        userDir = root + "/user";
        std::filesystem::create_directories(readonlyDir);
        std::filesystem::create_directories(userDir);
        files.SetDirectory(kReadonlyUserDir, readonlyDir);
        files.SetDirectory(kWritableUserDir, userDir);
        g_fileSystem = &files;
        g_commandSystem = &commands;
        g_userVarSystem = &vars;
        g_debugSystem = &debug;
        if (initDebugSystem)
            Ready();
    }
    ~ConsoleEnvironment()
    {
        // The destructor's body runs before the members are destroyed, so no global is left
        // pointing at a dead system.
        g_debugSystem = nullptr;
        g_userVarSystem = nullptr;
        g_commandSystem = nullptr;
        // Cleared only if it is still this one, so a file system that a test installed in its
        // place is kept.
        if (g_fileSystem == &files)
            g_fileSystem = nullptr;
        // The overload with an error code does not throw, which matters inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // The start-up steps after the configuration files: ready, the debug system's vars and log.
    void Ready()
    {
        vars.SetReady(true);
        // Init picks the log file's name, so a var such as logfileUnique must be set before this.
        debug.Init();
        vars.RegisterCommands();
        commands.RegisterCommands();
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        // A missing file reads as an empty string, just like an empty one.
        text << in.rdbuf();
        return text.str();
    }

    // Console lines oldest first, from the index-th newest on.
    std::vector<std::string> LinesSince(size_t countBefore) const
    {
        const auto& lines = debug.Lines();
        std::vector<std::string> out;
        // The mark is a count, so it works only while the console is below its line limit. Once
        // old lines drop out, the size no longer grows and new lines are missed.
        size_t added = lines.size() > countBefore ? lines.size() - countBefore : 0;
        // Lines are stored newest first: with three added, the loop copies indexes 2, 1 and 0.
        for (size_t i = added; i-- > 0;)
            out.push_back(lines[i]);
        return out;
    }

    std::string root;
    std::string readonlyDir;
    std::string userDir;
    ScratchFileSystem files;
    CommandSystem commands;
    UserVarSystem vars;
    DebugSystem debug;
};

// Console key codes the tests press.
enum Key
{
    kEsc = 1,
    kBackspace = 14,
    kTab = 15,
    kEnter = 28,
    kLeftControl = 29,
    kGrave = 41,
    kV = 47,
    kPause = 197,
    kHome = 199,
    kUp = 200,
    kLeft = 203,
    kRight = 205,
    kEnd = 207,
    kDown = 208,
    kDelete = 211,
};

// Keys type the letters of a small table.
class TypingInput : public InputSystem
{
public:
    bool Init(void*) override { return true; }
    char16_t KeyToChar(int keyCode) override
    {
        auto it = chars.find(keyCode);
        // A key outside the table gives 0, which types nothing.
        return it == chars.end() ? 0 : it->second;
    }
    std::map<int, char16_t> chars = {{30, u'a'}, {48, u'b'}, {46, u'c'}, {57, u' '}};
};

// Installs the typing input for a test's life.
struct InputScope
{
    InputScope() { g_inputSystem = &input; }
    // Sets null instead of the previous input system, so scopes must not be nested.
    ~InputScope() { g_inputSystem = nullptr; }
    TypingInput input;
};
