// The end of a world in the player's lifetime statistics.
#include "server/player/Player.h"

#include "core/Strings.h"
#include "server/Game.h"
#include "world/World.h"

namespace
{
constexpr int kFirstWinKindStat = CharacterFunStat::GamesWonDiplomatic;
constexpr int kLastWinKindStat = CharacterFunStat::GamesWonLegend;
} // namespace

void Player::OnWorldWon(bool fullWin, int winKind)
{
    ++funStats[fullWin ? CharacterFunStat::GamesWon : CharacterFunStat::GamesPartiallyWon];
    if (winKind >= kFirstWinKindStat && winKind <= kLastWinKindStat)
        ++funStats[std::size_t(winKind)];
    if (g_world && g_game)
        for (const std::string& name : g_world->unlockOnWin)
            g_game->SendToPlayer(this, FormatString("unlock %s", name.c_str()));
}

void Player::AddWorldUnlock(const std::string& name)
{
    if (!g_world || name.empty())
        return;
    for (const std::string& held : g_world->unlockOnWin)
        if (CompareNoCase(held, name) == 0)
            return;
    g_world->unlockOnWin.push_back(name);
}

void Player::OnWorldLost()
{
    ++funStats[CharacterFunStat::GamesLost];
    // A character of one life dies with its world.
    if (IsHardcoreMode() && IsAlive())
    {
        health = 0;
        OnDeath(nullptr);
    }
}
