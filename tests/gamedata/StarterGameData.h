// The build's own packed starter content, loaded once per test suite into the database and
// GameData with the colour table and the English translations, and the log of the load kept.
#pragma once

#include "content/ContentTestSupport.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "gamedata/GameSystemReader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

class StarterGameDataTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_platform = new ScopedTestPlatform();
        s_assets = new PackedAssets(PackedAssets::Starter());
        s_colors = new ColorTable();
        g_colorTable = s_colors;
        g_database = new Database();
        s_localization = new Localization();
        g_localization = s_localization;
        testing::internal::CaptureStderr();
        g_database->Load();
        s_gameSystemKeysRead = new std::set<std::string>();
        GameSystemReader::SetKeyRecorder(
            [](const DatabaseEntry* entry, const std::string& key)
            {
                if (entry && entry->Name() == "GameSystem")
                    s_gameSystemKeysRead->insert(Lowered(key));
            });
        GameData::Create();
        delete new Game; // the server game reads its own keys of the entry
        GameSystemReader::SetKeyRecorder(nullptr);
        s_localization->LoadLanguage();
        s_localization->LoadTranslations();
        s_log = new std::string(testing::internal::GetCapturedStderr());
    }
    static void TearDownTestSuite()
    {
        g_localization = nullptr;
        delete s_localization;
        delete g_database;
        g_database = nullptr;
        delete g_gameData;
        g_colorTable = nullptr;
        delete s_colors;
        delete s_log;
        delete s_gameSystemKeysRead;
        delete s_assets;
        delete s_platform;
    }

    static inline ScopedTestPlatform* s_platform = nullptr;
    static inline PackedAssets* s_assets = nullptr;
    static inline ColorTable* s_colors = nullptr;
    static inline Localization* s_localization = nullptr;
    static inline std::string* s_log = nullptr;
    // Lower-case keys of the "GameSystem" entry that a reader asked for while the game data loaded.
    static inline std::set<std::string>* s_gameSystemKeysRead = nullptr;

    // Every concrete entry of a type, variants included.
    static std::vector<DatabaseEntry*> EntriesOfType(const char* type)
    {
        std::vector<DatabaseEntry*> entries;
        for (DatabaseEntry* e = g_database->FirstEntryOfType(g_database->TypeIndex(type)); e;
             e = g_database->NextEntryOfType(e))
            entries.push_back(e);
        return entries;
    }

    static std::string Lowered(std::string text)
    {
        ToLower(text);
        return text;
    }
};
