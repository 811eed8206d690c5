#include "client/Client.h"

#include "content/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "server/ServerHost.h"

#include <gtest/gtest.h>

TEST(ClientTest, TheResourceBudgetFollowsTheMemoryThreshold)
{
    UserVarSystem vars;
    vars.SetReady(true);
    ResourceManager resources;
    g_userVarSystem = &vars;
    g_resourceManager = &resources;

    Client client;
    client.RegisterCommands();
    constexpr int64_t kMegabyte = 1048576;
    EXPECT_EQ(resources.MemoryBudget(), 512 * kMegabyte);

    struct Case
    {
        const char* setting;
        int64_t budget;
    };
    const Case cases[] = {{"100", 100 * kMegabyte}, {"5000", 2000 * kMegabyte}, {"0", 0}, {"-3", 0}};
    for (const Case& c : cases)
    {
        vars.Find("m_maxThreshold")->SetString(c.setting);
        client.Update(0.05f); // a changed setting applies on the next update
        EXPECT_EQ(resources.MemoryBudget(), c.budget) << c.setting;
    }

    g_resourceManager = nullptr;
    g_userVarSystem = nullptr;
}

// A made client is where local lines of server-only commands go, and the server host's loopback
// takes them from it.
TEST(ClientTest, ServerLinesGoThroughTheClientToTheServerHost)
{
    CommandSystem commands;
    std::vector<std::string> ran;
    commands.AddCommandEx([&ran](const CommandArguments& arguments, ServerClient*, Player*)
                          { ran.push_back(arguments.empty() ? "" : arguments[0]); },
                          "S", "serverOnly", "what", "", false);
    g_commandSystem = &commands;
    {
        Client client;
        g_client = &client;
        EXPECT_TRUE(commands.Execute("serverOnly \"two words\"", CommandSource::Console));
        EXPECT_EQ(client.m_outgoingCommands, (std::vector<std::string>{"serverOnly \"two words\""}));
        EXPECT_TRUE(ran.empty());

        ServerHost host;
        host.Update(0.05f);
        EXPECT_TRUE(client.m_outgoingCommands.empty());
        EXPECT_EQ(ran, (std::vector<std::string>{"two words"}));
        g_client = nullptr;
        host.Update(0.05f); // no client: nothing to take
        EXPECT_EQ(ran.size(), 1u);
    }
    g_commandSystem = nullptr;
}
