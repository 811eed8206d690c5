// The end of a world in the player's lifetime statistics and score.
#include "server/player/Player.h"

#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <cmath>

namespace
{
// A win kind is itself an index into the fun statistics. The range test in OnWorldWon relies on
// the win kinds lying next to each other between these two.
constexpr int kFirstWinKindStat = CharacterFunStat::GamesWonDiplomatic;
constexpr int kLastWinKindStat = CharacterFunStat::GamesWonLegend;

// Rounds down after each factor, so a score of 1001 times 1.5 becomes 1501 and not 1501.5. The
// clamp comes before the cast because converting a double outside the int range is undefined.
void MultiplyScore(Player& player, float mult)
{
    if (mult == 1.0f)
        return;
    const double score = std::floor(double(player.GetStat(CharacterStat::Score)) * double(mult));
    player.SetStat(CharacterStat::Score, int(std::clamp(score, double(INT32_MIN), double(INT32_MAX))));
}
} // namespace

// Counts the win, turns in finished quests, sends the unlocks and only then multiplies the score,
// so that score gained from those quests is multiplied as well. The factors are applied one after
// another, each on the rounded result of the one before.
void Player::OnWorldWon(bool fullWin, int winKind)
{
    CountFunStat(fullWin ? CharacterFunStat::GamesWon : CharacterFunStat::GamesPartiallyWon);
    if (winKind >= kFirstWinKindStat && winKind <= kLastWinKindStat)
        CountFunStat(winKind);
    if (g_gameData && g_gameData->ShouldSolveAllQuestsOnWin && g_game)
        for (Quest* slot : questSlots)
            if (IsSlotLive(slot) && slot->solved && !slot->failed)
                TurnInQuest(slot->questId);
    if (g_game)
    {
        // The world's own unlocks join the list at the first win only; every winner is sent the whole list.
        if (g_world && !g_game->worldUnlocksAdded)
        {
            g_game->unlockNames.insert(g_game->unlockNames.end(), g_world->unlockOnWin.begin(),
                                       g_world->unlockOnWin.end());
            g_game->worldUnlocksAdded = true;
        }
        for (const std::string& name : g_game->unlockNames)
            SendCommandToClient(FormatString("unlock %s", name.c_str()));
    }
    if (!g_game || !g_gameData || !g_world)
        return;
    const float elapsed = g_game->elapsed.ToSeconds();
    // The shorter limit is tested first, and only one time factor applies. With limits of 600 and
    // 1200 seconds, a win at 700 gets the good factor, one at exactly 600 does too, and one at
    // 1200 gets none.
    if (elapsed < float(g_world->greatTimeInSeconds))
        MultiplyScore(*this, g_world->greatTimeScoreMult);
    else if (elapsed < float(g_world->goodTimeInSeconds))
        MultiplyScore(*this, g_world->goodTimeScoreMult);
    const int deaths = GetFunStat(CharacterFunStat::Deaths);
    // The table is indexed by the number of deaths. With three entries it covers 0, 1 and 2
    // deaths; more deaths leave the score as it is.
    if (deaths >= 0 && deaths < int(g_gameData->DeathScoreMult.size()))
        MultiplyScore(*this, g_gameData->DeathScoreMult[std::size_t(deaths)]);
    const bool allKilled = g_game->AreAllMonstersKilled();
    if (allKilled)
        MultiplyScore(*this, g_gameData->KillAllMonstersScoreMult);
    // At a win this statistic records whether all monsters were killed, and the 0 overwrites what
    // stood there before.
    SetFunStat(CharacterFunStat::DestroyedByMonsters, allKilled ? 1 : 0);
    if (GetStat(CharacterStat::SecretsFound) >= g_world->numSecrets)
        MultiplyScore(*this, g_gameData->FoundAllSecretsScoreMult);
}

// Names are compared without regard to case, so "Abc" and "abc" count as one unlock and the
// spelling added first stays in the list.
void Player::AddWorldUnlock(const std::string& name)
{
    if (!g_game || name.empty())
        return;
    for (const std::string& held : g_game->unlockNames)
        if (CompareNoCase(held, name) == 0)
            return;
    g_game->unlockNames.push_back(name);
}

void Player::OnWorldLost()
{
    CountFunStat(CharacterFunStat::GamesLost);
    // An honourable character dies with its world.
    if (HasPlayerFlag(kFlagHonorableDeath) && IsAlive())
    {
        // Health goes to zero first, so that OnDeath runs on a character that has none left.
        health = 0;
        OnDeath(this);
    }
}
