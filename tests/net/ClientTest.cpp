/*
 * Checks that the resource memory budget is read from a text setting in megabytes, first when the
 * client registers its commands and again on each later update.
 */
#include "net/Client.h"

#include "content/ResourceManager.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"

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
    // Values are clamped at both ends: "5000" stops at 2000 MB and "-3" becomes 0.
    const Case cases[] = {{"100", 100 * kMegabyte}, {"5000", 2000 * kMegabyte}, {"0", 0}, {"-3", 0}};
    for (const Case& c : cases)
    {
        vars.Find("m_maxThreshold")->SetString(c.setting);
        client.Update(0.05f); // a changed setting applies on the next update
        EXPECT_EQ(resources.MemoryBudget(), c.budget) << c.setting;
    }

    // The globals point at locals of this test, so they are cleared before those go.
    g_resourceManager = nullptr;
    g_userVarSystem = nullptr;
}
