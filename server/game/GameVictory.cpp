// Victory and defeat: the end-game step of the tick, the checks that combine the condition tests,
// the players' confirmation, the allied offer, and what winning and losing do.
#include "server/Game.h"

#include "content/Localization.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/GameWinConditions.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>

namespace
{
constexpr float kVictoryHoldSeconds = 3.0f; // a win condition must hold this long before it counts
constexpr int kWorldNewsType = 4;
constexpr int kBroadcastType = 8;
// The three defeat reasons have the same numbers as WinKind::Diplomatic, Military and Economic.
// CheckDefeat stores them in defeatReason.
constexpr int kDefeatAllEnemies = 38;
constexpr int kDefeatLastNotAlly = 39;
constexpr int kDefeatEconomic = 40;

bool Live(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// Every live covenant but the one at toward stands in alliance with it.
bool AllOthersAlliedWith(const Game& game, const Covenant* toward)
{
    // The relation is read from each other covenant's side, not from toward's. If no other live
    // covenant exists, nothing fails and the answer is true.
    for (const Covenant* c : game.covenants)
        if (Live(c) && c != toward && c->GetRelationState(toward->index) != CovenantTreaty::Alliance)
            return false;
    return true;
}

// A key sent without parameters.
std::string PlainKey(const char* key)
{
    return std::string(kTextKeyMarker) + key + kTextKeyMarker;
}

void SendSectorNews(Game& game, const std::string& text)
{
    game.SendMsg(kWorldNewsType, text, true, 0, -1, -1);
}
} // namespace

// Runs once per tick with dt in seconds. The steps share gameOver, winPending and
// alliedOfferPending, so a win reached in an early step keeps the later ones from offering an
// alliance or losing the world in the same tick.
void Game::UpdateEndGame(float dt)
{
    const Player* first = players.empty() ? nullptr : players[0];
    Covenant* firstCovenant = first ? first->GetCovenant() : nullptr;
    if (!gameOver && !alliedOfferPending && !fakeGame)
    {
        // An allied victory counts directly only if the first player's covenant is itself the
        // leading one. If another covenant leads, the step further down raises the offer instead.
        const bool holds = CheckVictory(false) ||
                           (CheckAlliedVictory() && firstCovenant && firstCovenant == GetLeadingCovenant(true));
        if (holds)
        {
            // The hold time only grows: the seconds count over every tick in which a victory held.
            if (victoryHoldTime < kVictoryHoldSeconds && !winPending && !winConfirmed)
                victoryHoldTime += dt;
            else if (!(g_gameData && g_gameData->ConfirmWin) || winConfirmed)
                WinGame(true);
            else
            {
                // From here the win waits for the players. This function does not take winPending
                // back when the condition stops holding; only a confirmed win clears it here.
                winPending = true;
                // The flag is read before GiveVictoryRewards is called, so the news goes out while
                // the rewards are still due.
                if (!rewardsGiven)
                    AnnounceSectorWon();
                GiveVictoryRewards();
            }
        }
    }
    // OnConfirmWin finishes the win when the last player agrees. This check covers the other way,
    // a countdown that runs out with no further call from a player, and it does not depend on the
    // condition still holding.
    if (winPending && AllPlayersConfirmedWin())
    {
        WinConfirmTimer().armed = false;
        winPending = false;
        winConfirmed = true;
        WinGame(true);
    }
    // CheckAlliedVictory is true only if the first player has a live covenant, so firstCovenant is
    // not null when it is compared with the leader.
    if (!alliedOfferPending && !gameOver && !fakeGame && CheckAlliedVictory() &&
        firstCovenant != GetLeadingCovenant(true))
        alliedOfferPending = true;
    if (CheckDefeat())
    {
        lossHeld = true;
        if (!gameOver)
        {
            // A defeat has to use up loseTimeLeft before it counts. With 10 seconds left and ticks
            // of 0.5, LoseGame runs on the twentieth tick in which a defeat holds.
            loseTimeLeft -= dt;
            if (loseTimeLeft <= 0.0f)
            {
                loseTimeLeft = 0.0f;
                LoseGame(defeatReason);
            }
        }
    }
    else
    {
        // lossHeld marks the change from a held defeat to none, so the timer is refilled once.
        // With ResetLoseTimer off the rest is kept: a defeat that lapses with 4 seconds left goes
        // on from 4 when it returns.
        if (lossHeld && g_gameData && g_gameData->ResetLoseTimer)
            loseTimeLeft = g_gameData->LoseTime;
        lossHeld = false;
    }
}

bool Game::CheckVictory(bool allowBeforeOpeningQuests)
{
    if (!worldStarted || fakeGame)
        return false;
    // While the defeat timer is still running a victory can still be reached, as both parts must
    // be true to refuse it. CheckDefeat stands first, so defeatReason is brought up to date even
    // when gameOver is false.
    if (CheckDefeat() && gameOver)
        return false;
    // Kind 0 asks for quests that block every victory. Quests that block a single kind are looked
    // at inside the separate tests.
    if (!GetLocalPlayer() || IsWinHeldBack(*this, 0))
        return false;
    for (WinTest test : {WinTest::AllCovenantsAllied, WinTest::AlliedWithLastCovenant, WinTest::EconomicPoints,
                         WinTest::FearPoints, WinTest::LegendPoints, WinTest::CovenantsEliminated})
        if (TestWin(*this, test))
            return true;
    // With this flag on, the player's own quests decide alone: the world-quest and food tests are
    // not asked, even when this one fails.
    if (g_gameData && g_gameData->WinConditionAllPlayerQuestsSolved)
        return TestWin(*this, WinTest::AllPlayerQuestsSolved);
    return TestWin(*this, WinTest::WorldQuestsSolved, allowBeforeOpeningQuests) || TestWin(*this, WinTest::Food);
}

// Besides answering, this writes defeatReason, so it is not a plain query. The rows are tried from
// the top and the first that holds sets the reason, which matters when several hold at once.
bool Game::CheckDefeat()
{
    if (!worldStarted || fakeGame || !GetLocalPlayer())
        return false;
    const struct
    {
        LossTest test;
        int reason; // 0: the reason stays as it is
    } order[] = {
        {LossTest::AllCovenantsEnemies, kDefeatAllEnemies}, {LossTest::LastCovenantNotAlly, kDefeatLastNotAlly},
        {LossTest::EconomicPoints, kDefeatEconomic},        {LossTest::NoRecruits, kDefeatEconomic},
        {LossTest::CovenantEliminated, 0},                  {LossTest::MainNpcsLost, 0},
    };
    for (const auto& row : order)
        if (TestLoss(*this, row.test))
        {
            if (row.reason)
                defeatReason = row.reason;
            return true;
        }
    return false;
}

// True if the rest of the live covenants are allied with the first player's covenant, or else with
// the strongest covenant. In the second case the player's own covenant must be allied with that
// leader too.
bool Game::CheckAlliedVictory() const
{
    if (!(g_gameData && g_gameData->WinConditionAlliedVictory) || !GetLocalPlayer())
        return false;
    const Player* first = players.empty() ? nullptr : players[0];
    const Covenant* own = first ? first->GetCovenant() : nullptr;
    if (!Live(own))
        return false;
    if (AllOthersAlliedWith(*this, own))
        return true;
    const Covenant* leader = GetLeadingCovenant(true);
    return leader && leader != own && AllOthersAlliedWith(*this, leader);
}

void Game::WinGame(bool fullWin)
{
    // gameOver must be set before the covenants are ended below. Ending them marks the player's
    // covenant destroyed, which the CovenantEliminated loss test reads, and UpdateEndGame starts
    // no loss once gameOver is set.
    gameOver = true;
    won = true;
    std::string text;
    const std::string key = g_gameData ? StripTextKeyMarkers(g_gameData->PickWonGameText()) : std::string();
    const std::string town = g_world ? g_world->GetLevelName(0, this) : std::string();
    MakeTextKey(text, key, "%s %s %s %d %d %d %d", town.c_str(), hardestQuestTitle.c_str(),
                strongestMonsterName.c_str(), questsSolved, questsEnded, questsEndedOther, npcsLost);
    std::replace(text.begin(), text.end(), '"', '\''); // a name's quote would end the field
    SendToAllPlayers(FormatString("wonGameText \"%s\"", text.c_str()));
    // The allies are counted before EndAllCovenants runs, because afterwards no covenant is live
    // any more.
    if (g_gameData && g_gameData->WinConditionAllCovenantsAllied)
    {
        const int allies = CountLiveCovenants(false);
        for (Player* player : players)
            if (player)
                player->funStats[CharacterFunStat::AlliesRisenToPower] += allies;
    }
    if (g_gameData && g_gameData->UsingCovenants)
        EndAllCovenants();
    // Without a world the flag is -1, and the range check below then leaves the players' flags
    // alone.
    const int flag = g_world ? g_world->winPlayerFlag : -1;
    for (Player* player : players)
    {
        if (!player)
            continue;
        player->OnWorldWon(fullWin, winKind);
        if (flag >= 0 && flag < Player::kFlagCount)
            player->SetPlayerFlag(flag, true);
    }
}

void Game::LoseGame(int reason)
{
    defeatReason = reason;
    gameOver = true;
    lost = true;
    AnnounceSectorLost();
    for (Player* player : players)
        if (player)
            player->OnWorldLost();
}

// Null entries in players are skipped, and a list without any player gives false, so an empty game
// does not confirm itself. Nothing is confirmed unless a win is pending.
bool Game::AllPlayersConfirmedWin() const
{
    if (!winPending)
        return false;
    // An expired countdown stands in for the missing confirmations. armed has to be checked as
    // well, since a countdown that was not started may also have nothing remaining.
    const RandomTimer& countdown = WinConfirmTimer();
    if (countdown.armed && countdown.remaining <= 0.0f)
        return true;
    bool anyPlayer = false;
    for (const Player* player : players)
    {
        if (!player)
            continue;
        anyPlayer = true;
        if (!player->confirmedWin)
            return false;
    }
    return anyPlayer;
}

// Asks the win tests again to choose the text and sends at most one message. The two alliance wins
// come first because their texts take parameters: the covenant's name, or the number of allies.
void Game::AnnounceSectorWon()
{
    if (TestWin(*this, WinTest::AlliedWithLastCovenant))
    {
        const auto last = std::find_if(covenants.begin(), covenants.end(), [](const Covenant* c) {
            return Live(c) && dynamic_cast<const ActorCovenant*>(c);
        });
        if (last != covenants.end())
            SendSectorNews(*this, LIFESTONE_TEXT_KEY("WonSectorMilitary", "%s", CovenantNameForText(*last).c_str()));
        return;
    }
    if (TestWin(*this, WinTest::AllCovenantsAllied))
    {
        const int count = CountLiveCovenants(false);
        SendSectorNews(*this, LIFESTONE_TEXT_KEY("WonSectorDiplomatic", "%d %s", count, PluralSuffix(count).c_str()));
        return;
    }
    const struct
    {
        WinTest test;
        const char* key;
    } table[] = {
        {WinTest::EconomicPoints, "WonSectorEconomic"}, {WinTest::FearPoints, "WonSectorFear"},
        {WinTest::LegendPoints, "WonSectorLegend"},     {WinTest::CovenantsEliminated, "WonSectorMilitary"},
        {WinTest::WorldQuestsSolved, "WonSectorLegend"}, {WinTest::Food, "WonSectorEconomic"},
    };
    // Passing true lets the world-quest row hold even before the opening quests exist. The other
    // rows ignore that argument.
    for (const auto& row : table)
        if (TestWin(*this, row.test, true))
        {
            SendSectorNews(*this, PlainKey(row.key));
            return;
        }
}

// LoseGame calls this after setting its flags, which the loss tests do not read. A loss by
// recruits, by elimination or by the town's characters matches no row and sends no news.
void Game::AnnounceSectorLost()
{
    const struct
    {
        LossTest test;
        const char* key;
    } table[] = {
        {LossTest::LastCovenantNotAlly, "LostSectorMilitary"},
        {LossTest::AllCovenantsEnemies, "LostSectorDiplomatic"},
        {LossTest::EconomicPoints, "LostSectorEconomic"},
    };
    for (const auto& row : table)
        if (TestLoss(*this, row.test))
        {
            SendSectorNews(*this, PlainKey(row.key));
            return;
        }
}

namespace
{
// The live covenant whose power score beats every other's by the test; ties go to the lower index.
template <class Beats>
Covenant* PickByPower(const Game& game, bool includePlayerCovenants, Beats beats)
{
    Covenant* best = nullptr;
    int bestScore = 0;
    for (Covenant* c : game.covenants)
    {
        if (!Live(c) || (!includePlayerCovenants && game.IsPlayerCovenant(c)))
            continue;
        const int score = c->ComputePowerScore();
        // The first candidate is taken whatever its score. Otherwise the starting 0 would compete,
        // and a search for the weakest would find nothing among positive scores. With scores 5, 9,
        // 9 the leader is the second covenant and the weakest the first.
        if (!best || beats(score, bestScore))
        {
            best = c;
            bestScore = score;
        }
    }
    return best;
}
} // namespace

Covenant* Game::GetLeadingCovenant(bool includePlayerCovenants) const
{
    return PickByPower(*this, includePlayerCovenants, [](int a, int b) { return a > b; });
}

Covenant* Game::GetWeakestCovenant(bool includePlayerCovenants) const
{
    return PickByPower(*this, includePlayerCovenants, [](int a, int b) { return a < b; });
}

// Player covenants are left out. Scores of 10 and 15 give 12.5, and with no live AI covenant the
// result is 0 instead of a division by zero.
float Game::GetAverageAiPowerScore() const
{
    double sum = 0.0;
    int count = 0;
    for (const Covenant* c : covenants)
        if (Live(c) && !IsPlayerCovenant(c))
        {
            sum += c->ComputePowerScore();
            ++count;
        }
    return count ? float(sum / count) : 0.0f;
}

// The covenants stay in the list with their indices, so pointers and index lookups keep working.
// They merely stop counting as live.
void Game::EndAllCovenants()
{
    for (Covenant* c : covenants)
        if (c)
        {
            c->destroyed = true;
            c->eliminated = true;
        }
}

// The first confirmation starts the countdown and the last one wins the world at once. A lone
// player therefore wins directly, with no countdown and no broadcast.
void Game::OnConfirmWin(Player* player)
{
    if (!winPending || !player)
        return;
    player->confirmedWin = true;
    RandomTimer& countdown = WinConfirmTimer();
    if (AllPlayersConfirmedWin())
    {
        countdown.armed = false;
        winPending = false;
        winConfirmed = true;
        WinGame(true);
        return;
    }
    // Later confirmations leave a running countdown as it is, so they can't prolong the wait for
    // the others.
    if (countdown.armed)
        return;
    // Without game data the time is 0, so the next UpdateEndGame finds the countdown expired and
    // completes the win.
    const float seconds = g_gameData ? g_gameData->WinConfirmTime : 0.0f;
    countdown.duration = countdown.remaining = seconds;
    countdown.armed = true;
    const ServerClient* client = g_serverHost ? g_serverHost->FindClient(player) : nullptr;
    const std::string name = SanitizePlayerText(client ? client->name : player->name);
    SendMsg(kBroadcastType, LIFESTONE_TEXT_KEY("WinConfirmTimerStarted", "%s %.0f", name.c_str(), double(seconds)),
            true, 0, -1, -1);
}

// The pending check makes a repeated or late answer harmless. The win is passed on as not full,
// unlike the wins from UpdateEndGame and OnConfirmWin.
void Game::OnAlliedVictoryAccept()
{
    if (!alliedOfferPending)
        return;
    alliedOfferPending = false;
    WinGame(false);
}

// A player without a covenant can't reject: the offer then stays pending, and UpdateEndGame counts
// no victory while it does.
void Game::OnAlliedVictoryReject(Player* player)
{
    Covenant* own = player ? player->GetCovenant() : nullptr;
    if (!alliedOfferPending || !own)
        return;
    alliedOfferPending = false;
    // Every other live covenant turns on the player's: a covenant is never at war with itself.
    for (Covenant* c : covenants)
    {
        if (!Live(c) || c == own)
            continue;
        // The treaty state is set to war first, then the covenant's own relation value follows to
        // its definition's MaxWarRelation. A covenant without a definition changes its state only.
        SetCovenantRelation(c->index, own->index, CovenantTreaty::War, false, nullptr);
        if (const CovenantDefinition* d = c->GetDefinition())
            c->SetRelation(own->index, d->MaxWarRelation);
    }
}

Quest* Game::FindQuest(int questType, const Entity* entity) const
{
    // A null entity would equal the empty target or giver of a quest that has none, and so find a
    // wrong quest.
    if (!entity)
        return nullptr;
    for (Quest* q : worldQuests)
        if (q && q->IsActive() && q->questType == questType &&
            (q->target.Get() == entity || q->giver.Get() == entity || q->Matches(entity, nullptr)))
            return q;
    return nullptr;
}
