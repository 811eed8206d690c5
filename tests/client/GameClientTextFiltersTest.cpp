/*
 * Checks that the text filters, held per covenant in user variables, come back after a save, a
 * reset and a load, and that loading reads past a covenant beyond the current count without
 * setting its variables.
 */
#include "client/GameClient.h"

#include "client/player/PlayerTestSupport.h"
#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

namespace
{
using playertest::PlayerEnvironment;

TEST(GameClientTextFiltersTest, TheFiltersTravelPerCovenantAndAStoredOnePastTheGameIsDropped)
{
    PlayerEnvironment env;
    g_gameClient->m_covenantCount = 2;
    env.vars.FindOrCreate("ui_textImportantRace1", "0")->SetString("1");
    env.vars.FindOrCreate("ui_textIgnoreRace0", "0")->SetString("1");
    MessageBuffer saved;
    g_gameClient->SaveTextImportance(saved);
    // Two covenants at 4 + 2 * 4 = 12 bytes each, so 24 bytes.
    EXPECT_EQ(saved.Size(), 2 * (4 + 2 * 4));

    g_gameClient->ResetTextImportance();
    EXPECT_EQ(env.vars.GetString("ui_textImportantRace1"), "0");
    EXPECT_EQ(env.vars.GetString("ui_textIgnoreRace0"), "0");

    g_gameClient->m_covenantCount = 1; // the stored second covenant is read and dropped
    saved.position = 0;
    g_gameClient->LoadTextImportance(saved);
    EXPECT_EQ(saved.RemainingBits(), 0);
    EXPECT_EQ(env.vars.GetString("ui_textIgnoreRace0"), "1");
    EXPECT_EQ(env.vars.GetString("ui_textImportantRace1"), "0");
}
} // namespace
