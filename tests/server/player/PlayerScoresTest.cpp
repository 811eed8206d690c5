/*
 * Checks how a player's score and fun counters grow: single bonuses, killing sprees, the
 * multipliers of a won world and the upper end of a counter. The tests share PlayerWorld, which
 * supplies a player, a server, monsters and the queued lines. Score values are chosen in
 * g_gameData so that a sum shows which bonuses were paid. Sprees depend on the game's elapsed
 * time, which the tests move forward by hand.
 */
#include "server/player/Player.h"

#include "server/ServerTestSupport.h"
#include "server/player/PlayerTestWorld.h"

#include "content/Database.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/MonsterArchetype.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/StatusEffect.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ScoreWorld = playertest::PlayerWorld;
} // namespace

TEST(PlayerScoresTest, ABonusOfZeroSendsNothingAndAPositiveOneCountsOnce)
{
    ScoreWorld w;
    w.player->AwardBonusScore("BonusTest", 0);
    EXPECT_TRUE(w.Lines().empty());
    EXPECT_EQ(w.player->GetFunStat(CharacterFunStat::BonusScores), 0);
    // The whole 2500 goes to the score, while BonusScores counts the award as one.
    w.player->AwardBonusScore("BonusTest", 2500);
    EXPECT_EQ(ScoreWorld::Count(w.Lines(), "dmg "), 1);
    EXPECT_EQ(w.player->GetStat(CharacterStat::Score), 2500);
    EXPECT_EQ(w.player->GetFunStat(CharacterFunStat::BonusScores), 1) << "counted, not summed";
}

// Three kills of one kind within the window give the killing spree and the specific spree at once;
// both windows start empty again. A kill of another kind breaks only the specific spree.
TEST(PlayerScoresTest, KillingSpreesOfOneKindPayBothAndStartOver)
{
    ScoreWorld w;
    GameData& d = *g_gameData;
    d.BonusKillingSpreeScore = 10;
    d.BonusKillingSpreeTime = 30;
    d.BonusKillingSpreeCount = 3;
    d.BonusSpecificKillingSpreeScore = 100;
    d.BonusSpecificKillingSpreeTime = 30;
    d.BonusSpecificKillingSpreeCount = 3;
    MonsterArchetype wolf, bear;
    wolf.Name = "Wolf";
    bear.Name = "Bear";
    // No game time passes between these kills, so they fall within one window: 10 for the spree
    // plus 100 for the specific one makes 110.
    for (int i = 0; i < 3; ++i)
        w.player->UpdateKillingSprees(w.Monster(&wolf));
    EXPECT_EQ(w.player->GetStat(CharacterStat::Score), 110);
    EXPECT_TRUE(w.player->spreeWindows[Player::kKillingSpree].empty());
    EXPECT_TRUE(w.player->spreeWindows[Player::kSpecificKillingSpree].empty());

    // Wolf, bear, wolf are three kills, enough for the plain spree (110 + 10 = 120), but the bear
    // ends the row of wolves.
    w.player->UpdateKillingSprees(w.Monster(&wolf));
    w.player->UpdateKillingSprees(w.Monster(&bear));
    w.player->UpdateKillingSprees(w.Monster(&wolf));
    EXPECT_EQ(w.player->GetStat(CharacterStat::Score), 120) << "a spree, but no specific one";

    // Kills further apart than the window never add up; a courage spree pays its own score.
    d.BonusCourageSpreeScore = 1000;
    d.BonusCourageSpreeHealth = 50;
    // 20 lies under the courage limit of 50, so the next completed spree counts as a courage
    // spree.
    w.player->health = 20;
    for (int i = 0; i < 3; ++i)
    {
        w.player->UpdateKillingSprees(w.Monster(&bear));
        // 31 seconds exceed the window of 30. The clock also moves after the last bear, so the
        // wolves that follow start with nothing left over.
        w.server.game->elapsed = GameTime::AddSeconds(w.server.game->elapsed, 31.0f);
    }
    EXPECT_EQ(w.player->GetStat(CharacterStat::Score), 120);
    for (int i = 0; i < 3; ++i)
        w.player->UpdateKillingSprees(w.Monster(&wolf));
    // 120 + 1000 + 100. The courage score takes the place of the plain 10; paying both would give
    // 1230.
    EXPECT_EQ(w.player->GetStat(CharacterStat::Score), 1220) << "courage, and the wolves' specific spree";
}

// A great-time win with no deaths and every secret multiplies three times, flooring each time; the
// world's unlocks join the list once however many players win.
TEST(PlayerScoresTest, AGreatWinMultipliesThreeTimesAndTheWorldsUnlocksJoinOnce)
{
    ScoreWorld w;
    Player* second = w.Add();
    w.server.host.clients.emplace_back();
    // The second player needs its own client, or its unlock lines could not be told from the first
    // one's.
    w.server.host.clients.back().playerId = second->entityId;
    w.server.host.clients.back().hasPlayer = true;
    World& world = w.levels.world;
    world.greatTimeInSeconds = 3600;
    world.greatTimeScoreMult = 1.5f;
    world.numSecrets = 2;
    world.unlockOnWin = {"WonOnce"};
    g_gameData->DeathScoreMult = {1.1f, 0.9f};
    g_gameData->FoundAllSecretsScoreMult = 1.3f;
    // A factor of 1 keeps the cleared world out of the score, although the counter for it still
    // rises.
    g_gameData->KillAllMonstersScoreMult = 1.0f;
    // Ten minutes are 600 seconds, well within the 3600 of a great time.
    w.server.game->elapsed = GameTime::FromMinutes(10, 0.0f);
    // 1001 exposes the rounding: 1501.5, 1651.1 and 2146.3 are each floored. Flooring once at the
    // end would give 2147.
    w.player->SetStat(CharacterStat::Score, 1001);
    w.player->SetStat(CharacterStat::SecretsFound, 2);
    w.player->AddWorldUnlock("FoundTheVault");

    w.player->OnWorldWon(true, CharacterFunStat::GamesWonLegend);
    EXPECT_EQ(w.player->GetStat(CharacterStat::Score), 2146); // 1001 -> 1501 -> 1651 -> 2146
    EXPECT_EQ(w.player->GetFunStat(CharacterFunStat::GamesWon), 1);
    EXPECT_EQ(w.player->GetFunStat(CharacterFunStat::GamesWonLegend), 1);
    EXPECT_EQ(w.player->GetFunStat(CharacterFunStat::DestroyedByMonsters), 1) << "no monster left";
    std::vector<std::string> lines = w.Lines(0);
    ASSERT_EQ(ScoreWorld::Count(lines, "unlock "), 2);
    // The name was added before the win, and winning must not announce it to the same client
    // again.
    EXPECT_LT(ScoreWorld::Count(lines, "unlock FoundTheVault"), 2);

    // The second winner is sent both names, yet the shared list does not grow.
    second->OnWorldWon(true, 0);
    EXPECT_EQ(ScoreWorld::Count(w.Lines(1), "unlock "), 2);
    EXPECT_EQ(w.server.game->unlockNames, (std::vector<std::string>{"FoundTheVault", "WonOnce"}));
}

TEST(PlayerScoresTest, FunCountersStopAtTheirTop)
{
    ScoreWorld w;
    // The int is counted as unsigned: the first call reaches 4294967295, which reads as -1, and
    // the second must stay there instead of wrapping to 0.
    w.player->funStats[CharacterFunStat::GamesLost] = -2; // 4294967294 unsigned
    w.player->CountFunStat(CharacterFunStat::GamesLost);
    w.player->CountFunStat(CharacterFunStat::GamesLost);
    EXPECT_EQ(w.player->funStats[CharacterFunStat::GamesLost], -1);
}

