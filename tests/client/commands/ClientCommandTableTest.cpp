// The client's vocabulary as registered: every command with its letters, names, help and flags, the
// set a remote server may run, and the lists, checks and user vars.
#include "client/commands/ClientCommandTable.h"

#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "support/ServerNotificationNames.h"

#include <gtest/gtest.h>

#include <fstream>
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
    EXPECT_EQ(r.commands.FindListProvider("getNpcList") != nullptr, true);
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
} // namespace
