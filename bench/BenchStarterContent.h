// The build's own packed starter content, loaded once per benchmark run and shared by every
// benchmark that reads it.
#pragma once

#include "content/Database.h"
#include "content/FileSystem.h"
#include "content/NameGenerator.h"
#include "core/ColorTable.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "platform/SdlFileSystem.h"

#include <filesystem>
#include <string>

struct BenchStarterContent
{
    BenchStarterContent()
    {
        data = (std::filesystem::temp_directory_path() / "lifestone-bench-world").string();
        FileSystem::Install(new SdlFileSystem(LIFESTONE_BINARY_DIR, data), "Assets");
        g_fileSystem->MountArchives();
        g_colorTable = &colors;
        g_random = &random;
        g_database = new Database();
        g_database->Load();
        GameData::Create();
        g_nameGenerator = &names;
    }
    std::string data;
    ColorTable colors;
    Random random;
    NameGenerator names;
};

inline BenchStarterContent& UseBenchStarterContent()
{
    static BenchStarterContent content;
    return content;
}
