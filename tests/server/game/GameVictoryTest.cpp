/*
 * Follows a game from a held victory or defeat condition to its end: hold time, confirmation,
 * allied offer, sector news and the players' counters. Ending sets up a fear victory that tests
 * switch on and off through the fear points, and Run or Update then lets the game notice it.
 * Client requests go through their registered handlers, and news is read back from the
 * connections' queues. Reading the keys empties a queue, so a second read shows only what came in
 * between.
 */
#include "server/commands/ServerCommands.h"
#include "server/game/GameWinConditions.h"
#include "server/game/VictoryWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using victorytest::VictoryWorld;

namespace
{
constexpr float kTick = 0.5f;

// A victory world with the fear victory one step away.
struct Ending : VictoryWorld
{
    explicit Ending(int aiCount = 3) : VictoryWorld(aiCount)
    {
        g_gameData->WinConditionFearPoints = true;
        g_gameData->FearPointsNeededForWin = 10.0f;
    }
    // The threshold is 10 points, so 10 meets it exactly and 0 takes the victory away again.
    void HoldVictory(bool on) { game.fearPoints = on ? 10.0f : 0.0f; }
    // Power by the lifestone stat alone: the covenants here have no lifestone, so the tick's refresh
    // of their members' values leaves it standing.
    void SetPower(Covenant* c, int power)
    {
        // With a multiplier of 1 the stat counts one to one, so a stat of 7 gives a power score of
        // 7.
        g_gameData->CovenantPowerMult[CovenantPower::Lifestone] = 1.0f;
        c->stats.Set(CovenantStat::LifeStone, power);
    }
};

bool Contains(const std::vector<std::string>& keys, const char* key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Looks a request up by name in the request table, so a test runs the handler registered for it
// and a missing name is reported with that name.
const ClientRequest& Request(const char* name)
{
    const auto& table = ClientRequestTable();
    const auto it = std::find_if(table.begin(), table.end(), [name](const ClientRequest& r) {
        return std::strcmp(r.name, name) == 0;
    });
    EXPECT_NE(it, table.end()) << name;
    return *it;
}
} // namespace

// The time is summed over separate spells and a break does not reset it: 2 s, a gap of 5 s, then 1
// s make 3 s. That is not yet enough; the next tick reaches 3.5 s and wins.
TEST(GameVictoryTest, TheHoldTimeCountsOverEveryTickTheVictoryHeld)
{
    Ending w;
    w.HoldVictory(true);
    w.Run(2.0f, kTick);
    w.HoldVictory(false);
    w.Run(5.0f, kTick);
    EXPECT_FLOAT_EQ(w.game.victoryHoldTime, 2.0f);
    w.HoldVictory(true);
    w.Run(1.0f, kTick); // 3 s counted now, not yet won
    EXPECT_FALSE(w.game.won);
    w.game.Update(kTick);
    EXPECT_TRUE(w.game.won);
    EXPECT_TRUE(w.game.gameOver);
    EXPECT_EQ(w.player->funStats[CharacterFunStat::GamesWon], 1);
}

TEST(GameVictoryTest, TwoPlayersMustBothConfirmOrTheCountdownEnds)
{
    for (const bool secondConfirms : {true, false})
    {
        Ending w;
        g_gameData->ConfirmWin = true;
        Player* second = w.AddPlayer();
        w.HoldVictory(true);
        // Seven ticks of 0.5 s make 3.5 s, the first tick beyond the 3 s hold. With ConfirmWin on,
        // this opens the confirmation and gives the rewards, but the game is not yet won.
        w.Run(3.5f, kTick);
        ASSERT_TRUE(w.game.winPending);
        EXPECT_FALSE(w.game.won);
        EXPECT_TRUE(Contains(w.Keys(), "WonSectorFear"));
        EXPECT_TRUE(w.game.rewardsGiven);

        Request("confirmWin").handler({}, nullptr, w.player);
        EXPECT_TRUE(w.game.WinConfirmTimer().armed);
        EXPECT_TRUE(Contains(w.Keys(1), "WinConfirmTimerStarted")); // every connection hears it
        w.Run(10.0f, kTick);
        // 20 s left after 10 s means the countdown began at 30 s.
        EXPECT_FLOAT_EQ(w.game.WinConfirmTimer().remaining, 20.0f);
        w.game.OnConfirmWin(w.player); // again: the countdown goes on
        EXPECT_FLOAT_EQ(w.game.WinConfirmTimer().remaining, 20.0f);
        // The first announcement was taken from the queue above, so a key found here would mean
        // that the countdown had started anew.
        EXPECT_FALSE(Contains(w.Keys(1), "WinConfirmTimerStarted"));
        EXPECT_FALSE(w.game.won);

        // Either way ends in a win: the second confirmation at once, or 20.5 s of waiting, which
        // outlasts the 20 s left.
        if (secondConfirms)
            w.game.OnConfirmWin(second);
        else
            w.Run(20.5f, kTick);
        EXPECT_TRUE(w.game.won) << secondConfirms;
        EXPECT_FALSE(w.game.winPending);
    }
}

TEST(GameVictoryTest, OnePlayerConfirmsAndWinsAtOnce)
{
    Ending w;
    g_gameData->ConfirmWin = true;
    w.HoldVictory(true);
    // A confirmation that comes too early must leave no mark, or the victory would later be
    // confirmed without the player's answer.
    w.game.OnConfirmWin(w.player); // nothing pending yet
    EXPECT_FALSE(w.player->confirmedWin);
    w.Run(3.0f, kTick);
    EXPECT_FALSE(w.game.winPending);
    w.game.Update(kTick);
    ASSERT_TRUE(w.game.winPending);
    // With a single player there is nobody to wait for, so the win follows within this call and no
    // countdown has to run.
    w.game.OnConfirmWin(w.player);
    EXPECT_TRUE(w.game.won);
    EXPECT_TRUE(w.game.winConfirmed);
}

// Two spells of 5 s surround 1 s in which the covenant stands. Without the reset the countdown
// goes on from where it stopped and 5 + 5 s use it up; with the reset the second spell starts from
// the full time and falls short.
TEST(GameVictoryTest, WithoutTheResetTwoHalfSpellsOfALossEndTheGame)
{
    for (const bool reset : {false, true})
    {
        Ending w;
        g_gameData->LoseConditionCovenantEliminated = true;
        g_gameData->ResetLoseTimer = reset;
        w.own->destroyed = true;
        w.Run(5.0f, kTick);
        w.own->destroyed = false;
        w.Run(1.0f, kTick);
        w.own->destroyed = true;
        w.Run(5.0f, kTick);
        EXPECT_EQ(w.game.lost, !reset) << reset;
        if (!reset)
        {
            EXPECT_EQ(w.game.defeatReason, 0); // this defeat names no reason of its own
            EXPECT_EQ(w.player->funStats[CharacterFunStat::GamesLost], 1);
            // Over: the countdown stands still and no victory is looked for.
            w.HoldVictory(true);
            w.Run(5.0f, kTick);
            EXPECT_FLOAT_EQ(w.game.loseTimeLeft, 0.0f);
            EXPECT_FALSE(w.game.won);
        }
    }
}

TEST(GameVictoryTest, AFakeGameNeverEnds)
{
    Ending w;
    g_gameData->LoseConditionCovenantEliminated = true;
    w.game.fakeGame = true;
    w.HoldVictory(true);
    w.own->destroyed = true;
    w.Run(30.0f, kTick);
    EXPECT_FALSE(w.game.gameOver);
    // Asked directly, both checks must refuse as well, although the conditions for a victory and
    // for a defeat are met.
    EXPECT_FALSE(w.game.CheckVictory(true));
    EXPECT_FALSE(w.game.CheckDefeat());
}

TEST(GameVictoryTest, TheAlliedOfferComesOnlyWhileAnotherCovenantLeads)
{
    for (const bool playerLeads : {true, false})
    {
        Ending w(2);
        g_gameData->WinConditionAlliedVictory = true;
        w.HoldVictory(false);
        w.AllyEveryone();
        // Against the rival's 5, a power of 10 puts the player's covenant in the lead and 1 puts
        // it behind. All are allied in both rounds, so the lead alone decides between an own
        // victory and an offer.
        w.SetPower(w.own, playerLeads ? 10 : 1);
        w.SetPower(w.ai[0], 5);
        w.game.Update(kTick);
        EXPECT_EQ(w.game.alliedOfferPending, !playerLeads) << playerLeads;
        EXPECT_EQ(w.game.victoryHoldTime > 0.0f, playerLeads); // a lead covenant's own victory
        if (!playerLeads)
        {
            Request("alliedVictoryAccept").handler({}, nullptr, w.player);
            EXPECT_TRUE(w.game.won);
            // Accepting counts as a partial win, and the counter for full wins must stay
            // untouched.
            EXPECT_EQ(w.player->funStats[CharacterFunStat::GamesPartiallyWon], 1);
            EXPECT_EQ(w.player->funStats[CharacterFunStat::GamesWon], 0);
        }
    }
}

TEST(GameVictoryTest, RejectingTheAlliedVictoryTurnsEveryOtherCovenantAgainstThePlayer)
{
    Ending w;
    w.AllyEveryone();
    w.game.alliedOfferPending = true;
    Request("alliedVictoryReject").handler({}, nullptr, w.player);
    EXPECT_FALSE(w.game.alliedOfferPending);
    for (const Covenant* c : w.ai)
    {
        // War is entered on both sides, since each covenant keeps its own relation to the other.
        EXPECT_EQ(c->GetRelationState(w.own->index), int(CovenantTreaty::War));
        EXPECT_EQ(w.own->GetRelationState(c->index), int(CovenantTreaty::War));
    }
    // The loop over the covenants must leave out the player's own, or it would be at war with
    // itself.
    EXPECT_NE(w.own->GetRelationState(w.own->index), int(CovenantTreaty::War));
    g_gameData->LoseConditionAllCovenantsEnemies = true;
    // All three AI covenants are now at war with the player, so the loss test for enemies on every
    // side holds.
    EXPECT_TRUE(w.game.CheckDefeat());
    EXPECT_EQ(w.game.defeatReason, 38);
}

TEST(GameVictoryTest, TheSectorNewsNamesTheVictoryOrTheDefeat)
{
    Ending w;
    GameData& d = *g_gameData;
    w.HoldVictory(true);
    w.game.AnnounceSectorWon();
    EXPECT_EQ(w.Keys(), (std::vector<std::string>{"WonSectorFear"}));
    d.WinConditionFearPoints = false;
    w.game.AnnounceSectorWon(); // no test holds: the player-quests victory has no news
    EXPECT_TRUE(w.Keys().empty());

    d.WinConditionAllCovenantsAllied = true;
    w.AllyEveryone();
    w.game.AnnounceSectorWon();
    // Keys returns the keys alone, so the raw line is read here to check the arguments behind the
    // key.
    const auto lines = w.server.host.clients.front().QueuedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("WonSectorDiplomatic~<3@@s"), std::string::npos) << lines.back();

    d.LoseConditionWinningCovenantNotAlly = true;
    // Only the third AI covenant remains, and it is at war with the player, so the defeat belongs
    // to the last covenant standing.
    w.ai[0]->destroyed = w.ai[1]->destroyed = true;
    w.ai[2]->SetRelationState(w.own->index, CovenantTreaty::War);
    // Empties the queue, so that the next read holds nothing but the news sent by LoseGame.
    w.Keys();
    w.game.LoseGame(39);
    EXPECT_EQ(w.Keys(), (std::vector<std::string>{"LostSectorMilitary"}));
    EXPECT_TRUE(w.game.lost);
    // With this setting the same announcement must queue nothing, though the defeat still stands.
    d.SendOnlyChatMessages = true;
    w.game.AnnounceSectorLost();
    EXPECT_TRUE(w.Keys().empty());
}

TEST(GameVictoryTest, TheLeadingAndWeakestCovenantsTieToTheLowerIndex)
{
    Ending w;
    w.SetPower(w.own, 9);
    w.SetPower(w.ai[0], 4);
    w.SetPower(w.ai[1], 7);
    w.SetPower(w.ai[2], 7);
    // The argument says whether the player's covenant takes part: with it 9 leads, without it the
    // two sevens tie and the earlier one is taken.
    EXPECT_EQ(w.game.GetLeadingCovenant(true), w.own);
    EXPECT_EQ(w.game.GetLeadingCovenant(false), w.ai[1]);
    EXPECT_EQ(w.game.GetWeakestCovenant(false), w.ai[0]);
    // (4 + 7 + 7) / 3 = 6; the player's 9 is left out.
    EXPECT_FLOAT_EQ(w.game.GetAverageAiPowerScore(), 6.0f);
    for (Covenant* c : w.game.covenants)
        c->destroyed = true;
    // Destroyed covenants do not count, so there is no leader, and the average over none is 0
    // rather than a division by zero.
    EXPECT_EQ(w.game.GetLeadingCovenant(true), nullptr);
    EXPECT_FLOAT_EQ(w.game.GetAverageAiPowerScore(), 0.0f);
}
