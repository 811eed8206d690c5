// The starter content of the build, loaded once for every benchmark of the run that needs it: the
// packed assets, the database, the game data and the seeded global systems.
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

namespace bench
{
struct StarterContent
{
    StarterContent()
    {
        data = (std::filesystem::temp_directory_path() / "lifestone-bench").string();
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

inline StarterContent& LoadStarterContent()
{
    static StarterContent content;
    return content;
}
} // namespace bench
