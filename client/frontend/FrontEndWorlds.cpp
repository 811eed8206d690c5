// The world choice of the front end: the world and class lists, the new world's option lists and
// defaults, and the line that asks the server for a new world.
#include "client/ClientAccess.h"
#include "client/GameClient.h"
#include "client/UserProfile.h"
#include "client/frontend/FrontEnd.h"
#include "client/frontend/FrontEndFiles.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameEnums.h"
#include "gamedata/NewWorldChoices.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"

using front_end_files::SetVar;
using front_end_files::Var;

namespace front_end
{
namespace
{
constexpr int kBusyCursor = 7;

// An entry whose "Unlocks" is 0 is open to everybody. Any other entry needs a current profile that
// has unlocked it by its database name, so without a profile the filter hides it.
bool PassesUnlockFilter(const DatabaseEntry* entry, bool unlockFilter)
{
    if (!unlockFilter || DatabaseEntry::GetInt(entry, "Unlocks") == 0)
        return true;
    const UserProfile* profile = g_gameClient ? g_gameClient->m_userProfile : nullptr;
    return profile && profile->IsUnlocked(entry->Name());
}

// The value of each row is its position as text, counted from 0, so the order of the texts is part
// of their meaning. In the pace list "$$WorldModifierNormalPace$$" is third and gives "2"; a text
// put in front of it would shift that to "3".
void AddFixed(std::vector<ListProviderEntry>& list, std::initializer_list<const char*> texts)
{
    int n = 0;
    for (const char* text : texts)
        list.push_back(ListProviderEntry{text, "", "", FormatString("%d", n++), true});
}

// Unlike AddFixed, the value here is the name itself, so reordering the names does not change what
// a choice stores. With the prefix "WorldShape", a name Foo is shown through the key
// "$$WorldShapeFoo$$" and has the value "Foo". The array must hold at least count names.
void AddEnumList(std::vector<ListProviderEntry>& list, const char* prefix, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        list.push_back(ListProviderEntry{std::string("$$") + prefix + names[i] + "$$", "", "", names[i], true});
}

void ListPersistentWorlds(std::vector<ListProviderEntry>& list)
{
    // The first two rows carry text keys as their values, not world names.
    // ChoosePersistentWorldDefault sets the same two keys, so its default matches a row here;
    // change them together.
    list.push_back(ListProviderEntry{"$$NewPersistentWorld$$", "", "", "$$NewPersistentWorld$$", true});
    const std::string last = Var("LastPersistentWorldName");
    if (!last.empty())
        list.push_back(ListProviderEntry{"$$LastPersistentWorld$$ - " + last, "", "", "$$LastPersistentWorld$$", true});
    if (!g_fileSystem)
        return;
    std::vector<std::string> files;
    g_fileSystem->ListFiles("chars", "pwl", files, kWritableUserDir, false, false, true);
    for (std::string file : files)
    {
        StripDirectory(file);
        const std::size_t dot = file.rfind('.');
        const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
        // The last world already has its own row above, so its file is passed over to avoid
        // listing it twice. A file named "global" is not offered as a world.
        if (EqualsNoCase(name, "global") || EqualsNoCase(name, last))
            continue;
        list.push_back(ListProviderEntry{"$$OldPersistentWorld$$ - " + name, "", "", name, true});
    }
}
} // namespace

// Appends to the list without clearing it. The row shows the entry's "Name" field, while its value
// is the database name, which is what VerifyWorldName compares with.
void ListAdventureNames(std::vector<ListProviderEntry>& list, bool officialAllowed, bool nonOfficialAllowed,
                        bool unlockFilter)
{
    if (!g_database)
        return;
    for (const DatabaseEntry* entry : g_database->Entries())
    {
        if (g_database->TypeName(DatabaseEntry::GetTypeId(entry)) != "Adventure" || entry->IsBaseOnly())
            continue;
        const bool official = DatabaseEntry::GetInt(entry, "OfficialAdventure") != 0;
        // The official mark picks which of the two permissions counts. With officialAllowed false
        // and nonOfficialAllowed true, an official adventure is left out and the others go on to
        // the unlock test.
        if (!(official ? officialAllowed : nonOfficialAllowed) || !PassesUnlockFilter(entry, unlockFilter))
            continue;
        list.push_back(ListProviderEntry{DatabaseEntry::GetString(entry, "Name"), "", "", entry->Name(), true});
    }
}

void ListClassNames(std::vector<ListProviderEntry>& list, bool officialAllowed, bool nonOfficialAllowed,
                    bool specialAllowed, bool unlockFilter)
{
    if (!g_database)
        return;
    for (const DatabaseEntry* entry : g_database->Entries())
    {
        if (g_database->TypeName(DatabaseEntry::GetTypeId(entry)) != "Class")
            continue;
        const bool official = DatabaseEntry::GetInt(entry, "OfficialClass") != 0;
        // A class must pass every test here: its official or non-official permission, a nonzero
        // "PlayerClass", the special class rule and the unlock filter. A special class is refused
        // only when specialAllowed is false.
        if (!(official ? officialAllowed : nonOfficialAllowed) || DatabaseEntry::GetInt(entry, "PlayerClass") == 0 ||
            (!specialAllowed && DatabaseEntry::GetInt(entry, "SpecialClass") != 0) ||
            !PassesUnlockFilter(entry, unlockFilter))
            continue;
        list.push_back(ListProviderEntry{DatabaseEntry::GetString(entry, "Name"), "", "", entry->Name(), true});
    }
}

// The default is used both when there is no profile and when the profile has no unlock with this
// prefix. The var is written either way, so an earlier choice does not survive the call.
void SelectBestAdventure(const std::string& worldUserVar, const std::string& unlockText, const std::string& defaultValue)
{
    const UserProfile* profile = g_gameClient ? g_gameClient->m_userProfile : nullptr;
    std::string value = profile ? profile->FindLastUnlockWithPrefix(unlockText) : std::string();
    if (value.empty())
        value = defaultValue;
    SetVar(worldUserVar, value);
}

// The arguments are told apart by position alone, so the first six must keep their order and new
// ones can only go behind them.
std::string BuildNewWorldLine()
{
    std::string worldName = Var("WorldName");
    if (worldName.empty())
        worldName = "World";
    // These vars are read as integers and printed again, so the line carries a plain number;
    // without the var system it is 0.
    auto number = [](const char* name) { return FormatString("%d", g_userVarSystem ? g_userVarSystem->GetInt(name) : 0); };
    CommandArguments arguments{number("CovenantStartingLevel"), Var("CovenantDifficultyLevel"),
                               Var("WorldDifficultyLevel"),     number("NumCovenants"),
                               number("MonsterStartingLevel"), worldName};
    // The form's other choices follow only once one is made: a host in another process then makes
    // the world they ask for, as the in-process host reads them from the same vars.
    bool anyChoice = false;
    for (const char* name : kNewWorldChoiceVars)
        anyChoice = anyChoice || !Var(name).empty();
    // Once one choice is made, all the vars are sent, the empty ones too. Leaving out an empty one
    // would move the later choices to the wrong position.
    if (anyChoice)
        for (const char* name : kNewWorldChoiceVars)
            arguments.push_back(Var(name));
    // The command system quotes a text with a blank, so a world name of two words stays one argument.
    return CommandSystem::BuildCommandLine("NewWorld", arguments);
}

bool VerifyWorldName()
{
    // The name the start takes: an empty one is the shape's world, else the first world.
    std::string worldName = Var("WorldName");
    const std::string shapeName = Var("WorldShapeName");
    if (worldName.empty() && EqualsNoCase(shapeName, "random"))
        return true; // the start draws one of the shapes' worlds
    // An empty name with the shape Foo becomes "WorldFoo", and with no shape either it becomes
    // "World", the same name BuildNewWorldLine falls back to.
    if (worldName.empty())
        worldName = "World" + shapeName;
    // Official and other adventures are both accepted and the unlock filter is off, so this tests
    // only that the world exists. Without a database the list stays empty, and the name is
    // refused.
    std::vector<ListProviderEntry> worlds;
    ListAdventureNames(worlds, true, true, false);
    for (const ListProviderEntry& world : worlds)
        if (EqualsNoCase(world.value, worldName))
            return true;
    std::string error;
    MakeTextKey(error, "ErrorNoSuchWorld", "%s", worldName.c_str());
    SetVar("LastError", error);
    return false;
}

void StartNewWorld()
{
    // The line is built before anything else happens, so it holds the form's vars as they were
    // when the start was asked for. It is sent last, after the loading screen is up and the old
    // sounds are stopped.
    const std::string line = BuildNewWorldLine();
    if (g_gameClient)
        g_gameClient->m_gameRunning = false;
    if (g_graphicsSystem)
        g_graphicsSystem->DrawLoadingScreen();
    if (g_soundSystem)
        g_soundSystem->StopAllSounds();
    if (g_graphicsSystem)
        g_graphicsSystem->SetCursor(kBusyCursor);
    client_access::Send(line);
}

void ChoosePersistentWorldDefault()
{
    SetVar("PersistentWorldName",
           Var("LastPersistentWorldName").empty() ? "$$NewPersistentWorld$$" : "$$LastPersistentWorld$$");
}

void ChooseWorldDifficultyLevelDefault()
{
    // Without the var system the level is 0, which ends as "Normal".
    const int level = g_userVarSystem ? g_userVarSystem->GetInt("MonsterStartingLevel") : 0;
    // Monster levels at which the next world difficulty becomes the default.
    constexpr int kChampionLevel = 25;
    constexpr int kEliteLevel = 50;
    constexpr int kLegendaryLevel = 75;
    // The thresholds are tested from the highest down, and each belongs to its own difficulty: 75
    // gives "Legendary", 60 fails that test and gives "Elite", and 24 falls through to "Normal".
    SetVar("WorldDifficultyLevel", level >= kLegendaryLevel ? "Legendary"
                                   : level >= kEliteLevel   ? "Elite"
                                   : level >= kChampionLevel ? "Champion"
                                                             : "Normal");
}

void AddWorldHandlers(ClientCommandHandlers& handlers)
{
    handlers["selectBestAdventure"] = [](const CommandArguments& a) {
        // A missing argument reads as an empty text instead of reaching past the end of the list.
        // A call without the third one therefore has an empty default.
        auto arg = [&](std::size_t i) { return i < a.size() ? a[i] : std::string(); };
        SelectBestAdventure(arg(0), arg(1), arg(2));
    };
    handlers["startNewWorld"] = [](const CommandArguments&) { StartNewWorld(); };
    handlers["ChoosePersistentWorldDefault"] = [](const CommandArguments&) { ChoosePersistentWorldDefault(); };
    handlers["ChooseWorldDifficultyLevelDefault"] = [](const CommandArguments&) { ChooseWorldDifficultyLevelDefault(); };
}

void RegisterWorldLists()
{
    if (!g_commandSystem)
        return;
    CommandSystem& c = *g_commandSystem;
    // The flags are official, non-official and unlock filter, in that order. The plain lists offer
    // everything, while the "User" lists offer only non-official entries and hide those still
    // locked.
    c.AddEntryListProvider("getWorldNames", [](auto& l) { ListAdventureNames(l, true, true, false); });
    c.AddEntryListProvider("getUserWorldNames", [](auto& l) { ListAdventureNames(l, false, true, true); });
    c.AddEntryListProvider("getClassNames", [](auto& l) { ListClassNames(l, true, true, true, false); });
    c.AddEntryListProvider("getUserClassNames", [](auto& l) { ListClassNames(l, false, true, true, true); });
    c.AddEntryListProvider("getAvailablePaceWorldModifiers", [](auto& l) {
        AddFixed(l, {"$$WorldModifierVerySlowPace$$", "$$WorldModifierSlowPace$$", "$$WorldModifierNormalPace$$",
                     "$$WorldModifierFastPace$$", "$$WorldModifierVeryFastPace$$"});
    });
    c.AddEntryListProvider("getAvailableNpcPaceWorldModifiers", [](auto& l) {
        AddFixed(l, {"$$WorldModifierSlowNpcPace$$", "$$WorldModifierNormalNpcPace$$", "$$WorldModifierFastNpcPace$$"});
    });
    c.AddEntryListProvider("getAvailableWorldSizes", [](auto& l) {
        // The random choice comes first and so has the value "0"; tiny is "1" and huge is "5".
        AddFixed(l, {"$$NumCovenantsRandom$$", "$$WorldModifierSizeTiny$$", "$$WorldModifierSizeSmall$$",
                     "$$WorldModifierSizeNormal$$", "$$WorldModifierSizeLarge$$", "$$WorldModifierSizeHuge$$"});
    });
    c.AddEntryListProvider("getAvailableWorldTimes", [](auto& l) {
        AddFixed(l, {"$$WorldModifierTimeRandom$$", "$$WorldModifierTimeEarly$$",
                     "$$WorldModifierTimePartiallySettled$$", "$$WorldModifierTimeMostlySettled$$"});
    });
    c.AddEntryListProvider("getAvailableWorldShapes",
                           [](auto& l) { AddEnumList(l, "WorldShape", kWorldShapeNames, kWorldShapeCount); });
    c.AddEntryListProvider("getAvailableLeadershipInvolvement", [](auto& l) {
        AddEnumList(l, "LeadershipInvolvement", kLeadershipInvolvementNames, kLeadershipInvolvementCount);
    });
    c.AddEntryListProvider("getPersistentWorldNames", ListPersistentWorlds);
}

// Handlers are stored by command name, so if two of these calls used the same name, the later one
// would replace the earlier.
void AddFrontEndHandlers(ClientCommandHandlers& handlers)
{
    AddUserHandlers(handlers);
    AddCharacterHandlers(handlers);
    AddNewCharacterHandlers(handlers);
    AddWorldHandlers(handlers);
}

// The command system must exist before this runs: the user and world registrations return silently
// without it, and nothing here tries again.
void RegisterFrontEndListsAndChecks()
{
    user_profiles::RegisterUserCommands();
    RegisterCharacterLists();
    RegisterNewCharacterChecks();
    RegisterWorldLists();
    if (g_commandSystem)
        g_commandSystem->AddCheck("verifyWorldName", [] { return VerifyWorldName(); });
}
} // namespace front_end
