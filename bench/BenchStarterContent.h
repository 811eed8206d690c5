// The build's own packed starter content, loaded once per benchmark run and shared by every
// benchmark that reads it, and the scope that installs it for one benchmark.
#pragma once

#include "BenchGlobals.h"
#include "content/Database.h"
#include "content/DefaultContentServices.h"
#include "content/FileSystem.h"
#include "content/NameGenerator.h"
#include "core/ColorTable.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "platform/SdlFileSystem.h"

#include <filesystem>
#include <initializer_list>
#include <string>

// Loaded on first use and kept to the end of the run. It owns what it loaded: a case that installs a
// file system, database or game data of its own does so beside these, never in their place.
struct BenchStarterContent
{
    BenchStarterContent()
    {
        BenchGlobals outside; // loading installs the content; the scope puts it in place per case
        data = (std::filesystem::temp_directory_path() / "lifestone-bench-world").string();
        g_fileSystem = nullptr; // Install would delete whatever stood there
        FileSystem::Install(new SdlFileSystem(LIFESTONE_BINARY_DIR, data), "Assets");
        files = g_fileSystem;
        files->MountArchives();
        g_colorTable = &colors;
        g_random = &random;
        g_database = nullptr;
        g_gameData = nullptr; // Create keeps whatever GameData stands
        database = new Database();
        g_database = database;
        database->Load();
        GameData::Create();
        gameData = g_gameData;
    }
    // The file system, database and game data are never deleted: the run's last cases may still
    // hold entries and data, and the exit frees all.
    BenchStarterContent(const BenchStarterContent&) = delete;
    BenchStarterContent& operator=(const BenchStarterContent&) = delete;

    std::string data;
    FileSystem* files = nullptr;
    Database* database = nullptr;
    GameData* gameData = nullptr;
    ColorTable colors;
    Random random;
    NameGenerator names;
};

inline BenchStarterContent& LoadedBenchStarterContent()
{
    static BenchStarterContent content;
    return content;
}

// The starter content installed for the scope's life (file system, database, game data, colours,
// random numbers, names), and every global as it was before put back at its end. A fixture holds
// it first; a case that needs named entries skips with the reason Lacks gives when one is missing.
class BenchStarterScope : public BenchGlobals
{
public:
    BenchStarterScope() : m_content(LoadedBenchStarterContent())
    {
        g_fileSystem = m_content.files;
        InstallContentServices();
        g_database = m_content.database;
        g_gameData = m_content.gameData;
        g_colorTable = &m_content.colors;
        g_random = &m_content.random;
        g_nameGenerator = &m_content.names;
    }
    // Empty when the starter database holds every named entry, else what is missing.
    template <class Names> std::string Lacks(const Names& names) const
    {
        for (const char* name : names)
            if (!m_content.database->FindEntry(name))
                return std::string("the starter content has no entry ") + name;
        return std::string();
    }
    std::string Lacks(std::initializer_list<const char*> names) const { return Lacks<>(names); }

private:
    BenchStarterContent& m_content;
};
