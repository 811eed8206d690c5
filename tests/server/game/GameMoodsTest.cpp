#include "server/game/StarterWorldGame.h"

#include "gamedata/Money.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using servertest::StarterWorldGame;

namespace
{
class GameMoodsTest : public worldtest::StarterWorldTest
{
};
} // namespace

TEST_F(GameMoodsTest, AFineChangesMoneyByItsSignAndTellsEveryPlayer)
{
    StarterWorldGame server;
    auto* player = new Player;
    player->name = "Ann";
    ASSERT_GE(server.game->AddEntity(player, 0, true), 0);
    server.host.clients.resize(1);
    server.host.clients[0].playerId = player->entityId;
    player->SetStat(CharacterStat::Level, 3);
    player->SetStat(CharacterStat::Money, 1000);
    const int expected = int(std::ceil(0.5f * g_gameData->GetExpectedMoney(3)));
    ASSERT_GT(expected, 0);

    server.game->ChargeCriminalFine(player, 0.0f);
    EXPECT_EQ(player->GetStat(CharacterStat::Money), 1000);
    EXPECT_TRUE(server.host.clients[0].QueuedLines().empty());

    // A positive multiplier adds money, a negative one takes it; the line shows minus the change.
    server.game->ChargeCriminalFine(player, 0.5f);
    EXPECT_EQ(player->GetStat(CharacterStat::Money), 1000 + expected);
    server.game->ChargeCriminalFine(player, -0.5f);
    EXPECT_LT(player->GetStat(CharacterStat::Money), 1000 + expected);
    const std::vector<std::string> lines = server.host.clients[0].QueuedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("msg 4 \"$$CriminalFine", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(FormatMoney(-expected, false)), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\" 1 0 -1 -1"), std::string::npos) << lines[0];
    server.game->ChargeCriminalFine(nullptr, 1.0f);
}

TEST_F(GameMoodsTest, TheBanishLevelIsTheSettingWithoutModifiers)
{
    StarterWorldGame server;
    EXPECT_EQ(server.game->GetBanishReputationLevel(), g_gameData->BanishReputationLevel);
}
