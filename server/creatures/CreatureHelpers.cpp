/*
 * Gives the creature code a few stateless calculations that work only on their arguments or the
 * shared game data. Missing input yields a neutral result instead of an error: a null entity is
 * left alone, and a null covenant or absent game data reads as 0.
 */
#include "server/creatures/CreatureHelpers.h"

#include "core/EnumNames.h"
#include "core/math/Angles.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"

#include <algorithm>
#include <cmath>

void SetYawFromDirection(int direction, EntityBase* entity)
{
    if (!entity)
        return;
    // Unsigned test: negative directions fall outside as well.
    entity->facing =
        unsigned(direction) < unsigned(kCompassDirectionCount) ? DirectionToAngle(direction) : 0.0f;
}

int GetInfluenceComponent(const CovenantBase* covenant, int kind)
{
    // The index into this table is the kind itself, so reordering the rows would silently return a
    // different stat for kinds already saved.
    static constexpr int kStats[kInfluenceComponentCount] = {CovenantStat::House,
                                                             CovenantStat::AbsoluteInfluence,
                                                             CovenantStat::People,
                                                             CovenantStat::Items,
                                                             CovenantStat::LifeStone,
                                                             CovenantStat::InfluenceAdventure,
                                                             CovenantStat::InfluenceCompetition,
                                                             CovenantStat::InfluenceWorld,
                                                             CovenantStat::InfluenceTransferred};
    // Callers pass kinds from data and saved state: outside the table reads as no influence.
    if (!covenant || kind < 0 || kind >= kInfluenceComponentCount)
        return 0;
    return covenant->stats.Get(kStats[kind]);
}

float MoveToward(float target, float current, float rate, float dt)
{
    // The absolute value keeps a negative rate or dt from stepping away from the target. With rate
    // 4 and dt 0.5 the step is 2: 3 toward 10 gives 5, and 9 gives 10 without overshooting.
    const float step = std::fabs(rate * dt);
    if (std::fabs(target - current) <= step)
        return target;
    return current < target ? current + step : current - step;
}

int CountMonsterTypes()
{
    return g_gameData ? int(g_gameData->MonsterTypes.size()) : 0;
}

int CountPlanetChests()
{
    if (!g_gameData)
        return 0;
    const GameData& d = *g_gameData;
    // Taking the smallest size keeps an index below the count valid in all four lists: sizes 5, 5,
    // 4 and 5 give 4.
    return int(std::min({d.PlanetChestName.size(), d.PlanetChestRequiredStatusEffect.size(),
                         d.PlanetChestText.size(), d.PlanetChestChance.size()}));
}
