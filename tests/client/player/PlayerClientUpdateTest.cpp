// The local player's per-frame update: held buttons, menus that lose their reason, the heartbeat.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using playertest::PlayerEnvironment;
using playertest::TestPlayer;

TEST(PlayerClientUpdateTest, WithoutItsBodyTheUpdateDoesNothingAtAll)
{
    PlayerEnvironment env;
    TestPlayer player;
    player.picked = env.AddEntity(3, 1.0f, 1.0f, 0.0f);
    player.stayStill = true;
    player.Update(0.1f);
    EXPECT_EQ(player.GetHoverEntity(), nullptr);
    EXPECT_TRUE(player.stayStill);
    player.Embody(env, 1, 0.0f, 0.0f);
    player.Update(0.1f);
    EXPECT_EQ(player.GetHoverEntity(), player.picked);
    EXPECT_FALSE(player.stayStill) << "the toggle is clear while ui_useStayStillToggle is off";
    g_gameClient->SetLocalPlayer(nullptr);
}

TEST(PlayerClientUpdateTest, TheHeartbeatStartsJustBelowTheWarningLevelOnce)
{
    PlayerEnvironment env;
    TestPlayer player;
    EntityClient* body = player.Embody(env, 1, 0.0f, 0.0f);
    g_gameData->LowHealthSoundWarningLevel = 0.25f;
    body->health = 25;
    player.Update(0.1f);
    EXPECT_FALSE(player.lowHealthSoundPlaying) << "exactly at the level";
    body->health = 24;
    player.Update(0.1f);
    EXPECT_TRUE(player.lowHealthSoundPlaying);
    body->health = 0;
    player.Update(0.1f);
    EXPECT_FALSE(player.lowHealthSoundPlaying) << "the dead hear no heartbeat";
    EXPECT_EQ(player.actionMode, ActionMode::PlayerDead);
    body->health = 100;
    player.Update(0.1f);
    EXPECT_EQ(player.actionMode, ActionMode::None) << "back alive, the death menu goes";
    g_gameClient->SetLocalPlayer(nullptr);
}

TEST(PlayerClientUpdateTest, AVendorWithoutHealthClosesItsMenuAndAHeldButtonWalksToThePointer)
{
    PlayerEnvironment env;
    Client client;
    g_client = &client;
    client.m_localPlayer = nullptr;
    TestPlayer player;
    player.Embody(env, 1, 0.0f, 0.0f);
    EntityClient* vendor = env.AddEntity(2, 2.0f, 0.0f, 0.0f);
    player.SetSelectedTarget(vendor, true);
    player.OpenNpcMenu(ActionMode::Vendor, true);
    player.Update(0.1f);
    EXPECT_EQ(player.actionMode, ActionMode::None);

    player.OnMouseButton(0, true, 30, 40);
    player.mouseX = 60;
    player.mouseY = 70;
    player.Update(0.1f);
    EXPECT_FLOAT_EQ(player.destinationCopy.x, 60.0f);
    EXPECT_FLOAT_EQ(player.destinationCopy.y, 70.0f);
    g_gameClient->SetLocalPlayer(nullptr);
    g_client = nullptr;
}
} // namespace
