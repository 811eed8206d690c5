// The client's vocabulary as registered: every command with its letters, names, help and flags, the
// set a remote server may run, and the lists, checks and user vars.
#include "client/commands/ClientCommandTable.h"

#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "support/ServerNotificationNames.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace
{
struct Row
{
    std::string name, types, argumentNames, help, notes;
    bool notify = false;
    bool localOnly = false;
};

std::vector<Row> ReadTable()
{
    std::ifstream file(LIFESTONE_FIXTURES_DIR "/client_commands.tsv");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream stream(line);
        std::string cell;
        while (std::getline(stream, cell, '\t'))
            cells.push_back(cell);
        EXPECT_EQ(cells.size(), 6u) << line;
        if (cells.size() == 6)
            rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5] == "notify", cells[5] == "local"});
    }
    return rows;
}

struct Registry
{
    Registry()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
    }
    ~Registry()
    {
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    UserVarSystem vars;
    CommandSystem commands;
};

TEST(ClientCommandTableTest, TheRegistryHoldsEveryCommandAsTheTableNamesIt)
{
    Registry r;
    RegisterClientGameCommands();
    const std::vector<Row> rows = ReadTable();
    ASSERT_EQ(rows.size(), 189u);
    EXPECT_EQ(r.commands.CommandCount(), 189);
    for (const Row& row : rows)
    {
        const ConsoleCommand* command = r.commands.Find(row.name);
        ASSERT_NE(command, nullptr) << row.name;
        EXPECT_EQ(command->argumentTypes, row.types) << row.name;
        EXPECT_EQ(command->argumentNames, row.argumentNames) << row.name;
        EXPECT_EQ(command->help, row.help) << row.name;
        EXPECT_EQ(command->trustedOnly, row.notes != "console") << row.name;
        unsigned flags = row.notify ? kCommandServerNotification : 0u;
        if (row.notes == "unchecked")
            flags |= kCommandNoArgumentChecks;
        if (row.notes == "deferred")
            flags |= kCommandDeferred;
        if (row.localOnly)
            flags |= kCommandLocalOnly;
        EXPECT_EQ(command->flags, flags) << row.name;
        EXPECT_TRUE(command->handler) << row.name << ": a local line never goes on to the server";
    }
    EXPECT_TRUE(r.commands.HasListProvider("getNpcList"));
    EXPECT_EQ(ClientListProviderNames().size(), 60u);
    EXPECT_EQ(ClientCheckNames().size(), 7u);
    std::vector<std::string> list;
    r.commands.GetList(list, "getAvailableLeadershipInvolvement");
    EXPECT_EQ(list, (std::vector<std::string>{"$$LeadershipInvolvementMinimal$$", "$$LeadershipInvolvementLight$$",
                                              "$$LeadershipInvolvementMedium$$", "$$LeadershipInvolvementHeavy$$",
                                              "$$LeadershipInvolvementRandom$$"}));
}

TEST(ClientCommandTableTest, ARemoteServerRunsOnlyTheNotifications)
{
    Registry r;
    RegisterClientGameCommands();
    std::set<std::string> marked;
    for (const auto& [name, command] : r.commands.Commands())
        if (command.flags & kCommandServerNotification)
            marked.insert(name);
    // "hnd" is the network layer's own notification, registered with the engine client.
    EXPECT_EQ(marked, GameServerNotificationNames());

    std::vector<std::string> queue;
    r.commands.RunServerLine("usedItem 1 2 1", queue, true);
    EXPECT_EQ(queue, std::vector<std::string>{"usedItem 1 2 1"}) << "deferred until the records are applied";
}

TEST(ClientCommandTableTest, ASettingFromTheConfigurationKeepsItsValue)
{
    Registry r;
    r.vars.FindOrCreate("ui_canShakeScreen", "0");
    RegisterClientGameCommands();
    EXPECT_EQ(r.vars.GetString("ui_canShakeScreen"), "0");
    EXPECT_EQ(r.vars.GetString("autoSaveTime"), "300.0");
    EXPECT_EQ(r.vars.GetString("ui_textIgnoreAlwaysImportant"), "0");
    EXPECT_EQ(r.vars.GetString("ui_textIgnoreAttack"), "1");
    EXPECT_EQ(r.vars.GetString("ui_textImportantRace31"), "0");
    EXPECT_NE(r.vars.Find("ui_textIgnoreRace0"), nullptr);
}

TEST(ClientCommandTableTest, ArgumentsReadAsNumbersWhateverTheirForm)
{
    const CommandArguments a = {"12", "+2.5", "x", "-0.75"};
    EXPECT_EQ(CommandInt(a, 0), 12);
    EXPECT_EQ(CommandInt(a, 9), 0);
    EXPECT_FLOAT_EQ(CommandFloat(a, 1), 2.5f);
    EXPECT_FLOAT_EQ(CommandFloat(a, 2), 0.0f);
    EXPECT_FLOAT_EQ(CommandFloat(a, 3), -0.75f);
}

// Commands of the table that no topic file of the client handles, with the reason.
bool IsContentCheck(const std::string& name)
{
    // The content checks: the tools add their handlers (g_addContentCheckHandlers), ContentChecksTest
    // runs them; without the tools they say they are not part of the build.
    return name.rfind("test_check", 0) == 0;
}

TEST(ClientCommandTableTest, EveryCommandOfTheTableHasItsHandler)
{
    Registry r;
    const ClientCommandHandlers handlers = CollectClientCommandHandlers();
    int contentChecks = 0;
    for (const ClientCommandSpec& spec : ClientCommandTable())
    {
        const auto it = handlers.find(spec.name);
        if (IsContentCheck(spec.name))
        {
            ++contentChecks;
            EXPECT_EQ(it, handlers.end()) << spec.name << " has a client handler now: take it off the exceptions";
            continue;
        }
        ASSERT_NE(it, handlers.end()) << spec.name << " has no handler";
        EXPECT_TRUE(it->second) << spec.name;
    }
    EXPECT_EQ(contentChecks, 12);
    for (const auto& entry : handlers)
        EXPECT_TRUE(std::any_of(ClientCommandTable().begin(), ClientCommandTable().end(),
                                [&](const ClientCommandSpec& spec) { return CompareNoCase(spec.name, entry.first) == 0; }))
            << entry.first << " is handled but not in the table";

    // Run, a content check without the tools is no silent nothing: it is registered and says so.
    RegisterClientGameCommands();
    EXPECT_TRUE(r.commands.Execute("test_checkAll", CommandSource::Interface));
}

// The stand-ins (an empty list, a refusing check) never hide a real provider or check, whichever
// registration runs first.
TEST(ClientCommandTableTest, TheListsAndChecksAreTheSameWhicheverRegistrationRunsFirst)
{
    struct Read
    {
        std::map<std::string, std::vector<std::string>> lists;
        std::map<std::string, bool> checks;
    };
    auto read = [](CommandSystem& commands) {
        Read out;
        for (const char* name : ClientListProviderNames())
        {
            std::vector<ListProviderEntry> entries;
            commands.GetList(entries, name);
            for (const ListProviderEntry& entry : entries)
                out.lists[name].push_back(entry.text + "=" + entry.value);
        }
        for (const char* name : ClientCheckNames())
        {
            const CheckFunction* check = commands.FindCheck(name);
            EXPECT_TRUE(check && *check) << name;
            out.checks[name] = check && *check && (*check)();
        }
        return out;
    };
    Read standInsLast, standInsFirst;
    {
        Registry r;
        RegisterClientGameCommands();
        standInsLast = read(r.commands);
    }
    {
        Registry r;
        RegisterEmptyListsAndRefusingChecks();
        RegisterClientGameCommands();
        standInsFirst = read(r.commands);
    }
    EXPECT_EQ(standInsFirst.lists, standInsLast.lists);
    EXPECT_EQ(standInsFirst.checks, standInsLast.checks);
    EXPECT_EQ(standInsLast.lists["getAvailableLeadershipInvolvement"].size(), 5u) << "a real list is read";
    EXPECT_EQ(standInsLast.lists["getAvailableWorldSizes"].size(), 6u);
}

// The game registers its own list and check for every name of the tables: none is left to the empty
// fallback, which says so in the log for each name it fills.
TEST(ClientCommandTableTest, EveryListAndCheckOfTheTablesIsTheGamesOwn)
{
    auto fallbacks = [](ConsoleEnvironment& console, size_t mark) {
        int count = 0;
        for (const std::string& line : console.LinesSince(mark))
            count += line.find("has no provider in this build") != std::string::npos ||
                     line.find("has no function in this build") != std::string::npos;
        return count;
    };
    {
        ConsoleEnvironment console;
        const size_t mark = console.debug.Lines().size();
        RegisterEmptyListsAndRefusingChecks();
        EXPECT_EQ(fallbacks(console, mark), int(ClientListProviderNames().size() + ClientCheckNames().size()))
            << "alone, the fallback fills and logs every name";
    }
    ConsoleEnvironment console;
    const size_t mark = console.debug.Lines().size();
    RegisterClientGameCommands();
    EXPECT_EQ(fallbacks(console, mark), 0);
    for (const std::string& line : console.LinesSince(mark))
        EXPECT_EQ(line.find("in this build"), std::string::npos) << line;
}

// --- every window the client opens, and every command of the windows, has its file and its button ---

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The menu names client/ opens or looks up: the menu calls with a literal name, the menu commands in
// its lines, the "Menu::Widget" paths it finds widgets by, and the stash's and the bags' pages.
std::map<std::string, std::string> MenusTheClientNames()
{
    static const std::regex kCall(R"re(\b(?:Push|PushMenu|ShowMenu|FindMenu|Pop|PopMenuByName|IsMenuVisible)\("([A-Za-z0-9_-]+)")re");
    static const std::regex kLine(R"re("(?:pushMenu|pushPopMenu|popMenu|showMenu|hideMenu|toggleMenu) ([A-Za-z0-9_-]+))re");
    static const std::regex kPath(R"re("([A-Za-z0-9_-]+)::[A-Za-z0-9_]+")re");
    std::map<std::string, std::string> names; // name -> the file that names it first
    for (const auto& item : std::filesystem::recursive_directory_iterator(LIFESTONE_SOURCE_DIR "/client"))
    {
        const std::string extension = item.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        const std::string text = ReadFile(item.path());
        for (const std::regex* pattern : {&kCall, &kLine, &kPath})
            for (std::sregex_iterator m(text.begin(), text.end(), *pattern), end; m != end; ++m)
                names.emplace((*m)[1].str(), item.path().filename().string());
    }
    for (int bag = 0; bag < 8; ++bag)
        names.emplace("stashBag" + std::to_string(bag), "the stash's bag places");
    for (int bag = 0; bag < 4; ++bag)
        names.emplace("bag" + std::to_string(bag), "the bag places");
    return names;
}

// Every menu file of Assets/UI read as the game reads it.
struct InterfaceMenus
{
    InterfaceMenus()
    {
        g_colorTable = &colors;
        for (const auto& item : std::filesystem::directory_iterator(LIFESTONE_SOURCE_DIR "/Assets/UI"))
            if (item.path().extension() == ".mnu")
            {
                const std::string file = item.path().stem().string();
                UIMenu* menu = env.Load(file, ReadFile(item.path()));
                EXPECT_NE(menu, nullptr) << file;
                if (menu)
                {
                    names.insert(menu->name);
                    texts.push_back(ReadFile(item.path()));
                }
            }
    }
    ~InterfaceMenus() { g_colorTable = nullptr; }
    ColorTable colors;
    uitest::UIEnvironment env;
    std::set<std::string> names;
    std::vector<std::string> texts;
};

// The windows other work brings, with the issue that brings each; a name leaves the list when its file lands.
const std::map<std::string, std::string> kMenusStillMissing = {
    {"NpcList", "issue 157 (the home's member list leads to ClanInfo)"},
};

TEST(ClientCommandTableTest, EveryMenuTheClientOpensLoadsFromTheInterfaceFolder)
{
    InterfaceMenus menus;
    const std::map<std::string, std::string> named = MenusTheClientNames();
    ASSERT_GT(named.size(), 40u) << "the scan finds the client's menus";
    for (const auto& [name, file] : named)
        if (!menus.names.count(name))
            EXPECT_TRUE(kMenusStillMissing.count(name)) << "menu " << name << " (named in " << file << ") has no file";
    for (const auto& [name, issue] : kMenusStillMissing)
        EXPECT_FALSE(menus.names.count(name)) << name << " has its file now: strike it off the list of " << issue;
}

// The words a menu line or a key binding may run: a command line's first word, a list's provider and
// a form's check; and the virtual keys of the default configuration named after the command they run.
std::set<std::string> NamesTheWindowsAndKeysRun(const std::vector<std::string>& menuTexts)
{
    static const std::regex kMenu(
        R"re(\b(?:addCommand|addRightClickCommand|addFailCommand|addShowCommand|addHideCommand)\s+"([A-Za-z0-9_]+)|\b(?:infoProc|verifyProc)\s+([A-Za-z0-9_]+))re");
    static const std::regex kKey(R"re(^\s*VirtualKey\s+([A-Za-z0-9_]+))re", std::regex::multiline);
    std::set<std::string> names;
    for (const std::string& text : menuTexts)
        for (std::sregex_iterator m(text.begin(), text.end(), kMenu), end; m != end; ++m)
            names.insert((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
    const std::string config = ReadFile(LIFESTONE_SOURCE_DIR "/Assets/User/default.cfg");
    for (std::sregex_iterator m(config.begin(), config.end(), kKey), end; m != end; ++m)
        names.insert((*m)[1].str());
    return names;
}

// Internal commands, lists and checks no window or key names yet, each with the reason or the work
// that brings its button.
const std::map<std::string, std::string> kUnnamedYet = {
    {"rotateUserSlots", "the mouse wheel"},
    // Every class of the content is official, none the user's own.
    {"getUserClassNames", "the user's own unlocked classes: every class of the content is official (the "
                          "hybrid too, so its wins count as the others')"},
    {"chooseOtherCovenant", "issue 157 (the relations screen's agreements)"},
    // The relations screens, intrigue, treaties and a new world's choices.
    {"chooseGoldAmount", "issue 157"}, {"chooseInfluenceAmount", "issue 157"}, {"chooseCrystalsAmount", "issue 157"},
    {"addAdventureToOffer", "issue 157"}, {"addItemToOffer", "issue 157"}, {"addTradeRouteToOffer", "issue 157"},
    {"removeFromOffer", "issue 157"}, {"selectLifestone", "the covenant cards' lifestone bar, built in code"},
    {"getTradePlayerMoneyInfluence", "issue 157"}, {"getTradeOtherMoneyInfluence", "issue 157"},
    {"getTradePlayerInfluence", "issue 157"}, {"getTradeOtherInfluence", "issue 157"},
    {"getTradePlayerCrystals", "issue 157"}, {"getTradeOtherCrystals", "issue 157"},
    {"getTradeOtherGold", "issue 157"},
};

TEST(ClientCommandTableTest, EveryInternalCommandListAndCheckHasAButtonOrAKey)
{
    Registry r;
    RegisterClientGameCommands();
    InterfaceMenus menus;
    const std::set<std::string> named = NamesTheWindowsAndKeysRun(menus.texts);
    std::vector<std::string> wanted;
    for (const ClientCommandSpec& spec : ClientCommandTable())
        if (!(spec.notes & (kCommandServerNotification | ClientCommandSpec::kConsole)))
            wanted.push_back(spec.name);
    ASSERT_GT(wanted.size(), 100u);
    for (const char* name : ClientListProviderNames())
        wanted.push_back(name);
    for (const char* name : ClientCheckNames())
        wanted.push_back(name);
    std::set<std::string> unnamed;
    for (const std::string& name : wanted)
        if (!named.count(name))
        {
            unnamed.insert(name);
            EXPECT_TRUE(kUnnamedYet.count(name)) << name << " is run by no window and no key";
        }
    for (const auto& [name, reason] : kUnnamedYet)
        EXPECT_TRUE(unnamed.count(name) || std::find(wanted.begin(), wanted.end(), name) == wanted.end())
            << name << " has its button now: strike it off the list (" << reason << ")";
}
} // namespace
