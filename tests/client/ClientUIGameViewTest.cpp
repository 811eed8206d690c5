#include "client/ClientUIGameView.h"

#include "client/GameClient.h"
#include "core/EnumNames.h"
#include "support/FakeLocalPlayer.h"
#include "support/TestItem.h"
#include "ui/UIEnums.h"

#include <gtest/gtest.h>

TEST(ClientUIGameViewTest, ThePlayersStatsAndTimersComeFromItsMirror)
{
    ClientUIGameView view;
    EXPECT_FALSE(view.HasLocalPlayer()); // no game client: nothing, and no crash
    EXPECT_EQ(view.GetStatValue(UIEntity::PlayerClient, -1, StatType::Normal, CharacterStat::Power), 0);
    GameClient game;
    g_gameClient = &game;
    FakeLocalPlayer player;
    player.power = 42;
    player.timerKind = 3;
    player.timerLeft = 1.5f;
    game.SetLocalPlayer(&player);
    EXPECT_TRUE(view.HasLocalPlayer());
    EXPECT_EQ(view.GetStatValue(UIEntity::PlayerClient, -1, StatType::Normal, CharacterStat::Power), 42);
    EXPECT_EQ(view.GetStatValue(UIEntity::Client, -1, StatType::Normal, CharacterStat::Power), 0);
    EXPECT_EQ(view.GetStatValue(UIEntity::PlayerClient, -1, StatType::Other, StatOtherIndex::Health), 0); // no entity yet
    TestItem item;
    item.ItemTimer = 3;
    EXPECT_EQ(view.GetItemTimerRemaining(&item), 1.5f);
    EXPECT_EQ(view.GetItemTimerRemaining(nullptr), 0.0f);
    game.SetLocalPlayer(nullptr);
    g_gameClient = nullptr;
}
