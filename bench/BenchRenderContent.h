// The renderer's services over the build's packed starter content, for one benchmark's life: the
// file system on a scratch user folder, commands, ready user vars and the colour table.
#pragma once

#include "BenchGlobals.h"
#include "content/FileSystem.h"
#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "platform/SdlFileSystem.h"

#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace bench
{
// Budgets are CPU time: a loaded machine must not make a figure worse.
inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
} // namespace bench

struct BenchRenderContent : BenchGlobals
{
    explicit BenchRenderContent(const char* scratchName)
    {
        scratch = (std::filesystem::temp_directory_path() / scratchName).string();
        std::filesystem::create_directories(scratch);
        g_fileSystem = nullptr; // its own beside the one that stands, which Install would delete
        FileSystem::Install(new SdlFileSystem(LIFESTONE_BINARY_DIR, scratch), "Assets");
        g_fileSystem->MountArchives();
        g_commandSystem = &commands;
        g_userVarSystem = &vars;
        g_colorTable = &colors;
        vars.SetReady(true);
    }
    ~BenchRenderContent()
    {
        FileSystem::Install(nullptr, "Assets"); // deletes its own; the rest is put back after
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    // Settings as "name value" lines, set before the renderer starts.
    void Set(std::initializer_list<const char*> settings)
    {
        for (const char* setting : settings)
        {
            const std::string line(setting);
            const size_t blank = line.find(' ');
            vars.FindOrCreate(line.substr(0, blank), "")->SetString(line.substr(blank + 1));
        }
    }
    BenchRenderContent(const BenchRenderContent&) = delete;
    BenchRenderContent& operator=(const BenchRenderContent&) = delete;

    std::string scratch;
    CommandSystem commands;
    UserVarSystem vars;
    ColorTable colors;
};
