// Times that grow with the level of the thing acted on against the level of the one who acts, and
// the monster health factor of the world's difficulty.
#include "server/Game.h"

#include "gamedata/GameData.h"
#include "server/creatures/Actor.h"

#include <algorithm>

float LevelDifferenceCurve::At(int targetLevel, int actorLevel) const
{
    if (targetLevel > actorLevel)
    {
        const float t = base + float(targetLevel - actorLevel) * increasePerLevel;
        // A maximum of 0 or less bounds nothing: a harder target never goes faster than an equal one.
        return maximum > 0.0f ? std::min(t, maximum) : t;
    }
    if (targetLevel < actorLevel)
        return std::max(base - float(actorLevel - targetLevel) * decreasePerLevel, minimum);
    return base;
}

float Game::GetIdentifyTime(int targetLevel, int actorLevel) const
{
    return identifyTime.At(targetLevel, actorLevel);
}

float Game::GetChestOpenTime(int targetLevel, int actorLevel) const
{
    return chestOpenTime.At(targetLevel, actorLevel);
}

float Game::GetPlanetScanTime(int targetLevel, int actorLevel) const
{
    return planetScanTime.At(std::min(targetLevel, kLevelLimit), actorLevel);
}

float Game::GetDifficultyHealthMult(const Actor* actor, int difficulty) const
{
    if (!actor || (actor->IsNpc() && actor->GetNpcType() != 0) || !g_gameData)
        return 1.0f;
    const auto& table = g_gameData->DifficultyHealthMult;
    // Difficulties come from saved worlds and settings: one outside the table scales nothing.
    if (difficulty < 0 || difficulty >= int(table.size()))
        return 1.0f;
    return table[std::size_t(difficulty)];
}
