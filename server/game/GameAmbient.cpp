// Ambient objects: once a tick one random player may see an object of its area's list (birds, bats,
// falling stones) appear nearby and fly off.
#include "server/Game.h"

#include "core/Random.h"
#include "core/ScratchVector.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/entities/Gate.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <cmath>

namespace
{
constexpr float kFarPointDistance = 1000.0f; // the objects fly on past their target this far
constexpr float kPointJitter = 100.0f;
constexpr float kSpreadRadii = 5.0f; // extra objects start this many radii apart
constexpr int kAmbientDamageType = 0;

Vec2 Scaled(const Vec2& v, float k)
{
    return Vec2(v.x * k, v.y * k);
}

Vec2 UnitDirection()
{
    // Without a random generator every direction is the positive x axis, so callers still get a
    // unit vector.
    return g_random ? g_random->Direction2(0) : Vec2(1.0f, 0.0f);
}

// The level's jump gate, none when its world gate is of another kind.
Gate* LevelJumpGate(Game& game, int level)
{
    ScratchVector<int> ids;
    game.CollectLevelEntityIds(level, ids.Items());
    for (int id : ids)
        if (auto* gate = dynamic_cast<Gate*>(game.GetEntity(id)); gate && gate->type == GateType::JumpGate)
            return gate;
    return nullptr;
}

// Returns null when the launch yields no object. The start is not part of the launch: the object
// is moved there once it exists, and only then is its scale varied.
Entity* FireAmbient(const AmbientObjectPick& pick, const DamageList& damage, Player* player, const WorldPos2& target,
                    const WorldPos2& start, int monsterLevel)
{
    ProjectileLaunch launch;
    launch.entryName = pick.name;
    launch.damage = &damage;
    launch.source = player;
    launch.targetPosition = target;
    launch.objectLevel = monsterLevel;
    Entity* object = FireProjectile(launch);
    if (!object)
        return nullptr;
    object->SetPosition(start);
    // The pick holds a percentage and RandomVary takes a fraction: 20 becomes 0.2.
    object->scale = RandomVary(object->scale, pick.scaleRangePercent / 100.0f);
    return object;
}
} // namespace

void Game::SpawnAmbientObjects()
{
    Player* player = GetRandomPlayer();
    if (!player || !g_world)
        return;
    const int level = player->position.cell;
    const WorldPos2 at = player->position;
    const Level* record = level >= 0 && level < g_world->LevelCount() ? g_world->GetLevel(level) : nullptr;
    if (!record || !record->area)
        return;
    const bool townCounts = g_gameData && g_gameData->TownIsFirstLevel;
    // With TownIsFirstLevel set, only level 0 has its chance changed by the world modifiers and
    // other levels keep the plain factor of 1. Without it the modifiers apply on every level.
    const float factor =
        level == 0 || !townCounts ? ApplyWorldModifiers(level, 1.0f, ModifiedChanceType::AmbientObjectChance) : 1.0f;
    const int monsterLevel = GetLevelMonsterLevel(level);
    AmbientObjectPick pick;
    if (!record->area->PickAmbientObject(factor, monsterLevel, this, level, pick) || pick.name.empty())
        return;
    // Players arriving by jump gate are spared a greeting from the wildlife.
    if (const Gate* gate = LevelJumpGate(*this, level);
        gate && WorldPos2::Distance(at, gate->position) < pick.maxDistance && IsAnyPlayerBoundToLevel(level))
        return;

    // This point near the player is where the object starts, although it is named target. The
    // object's aim is the far point worked out below.
    const float distance = g_random ? g_random->Lerp(pick.minDistance, pick.maxDistance, 0) : pick.minDistance;
    WorldPos2 target = WorldPos2::Offset(at, Scaled(UnitDirection(), distance));
    Vec2 heading = WorldPos2::Difference(at, target);
    const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y);
    // A distance of 0 leaves no line to follow, so a random heading replaces it and the division
    // by zero is avoided.
    heading = length > 0.0f ? Scaled(heading, 1.0f / length) : UnitDirection();
    WorldPos2 far = WorldPos2::Offset(target, Scaled(heading, kFarPointDistance));
    // Both ends are shifted only after the far point is derived, each in its own direction, so the
    // flight line is slightly skewed from the exact heading.
    target = WorldPos2::Offset(target, Scaled(UnitDirection(), kPointJitter));
    far = WorldPos2::Offset(far, Scaled(UnitDirection(), kPointJitter));

    DamageList damage;
    damage.AddRange(kAmbientDamageType, pick.damage, pick.damage);
    // The far point is passed as the aim and the near one as the start. The first object is fired
    // on its own because its radius sets the spacing of the others; if it fails, none follow.
    Entity* first = FireAmbient(pick, damage, player, far, target, monsterLevel);
    if (!first)
        return;
    // A radius of 10 puts each extra object 50 units from the first one's start.
    const float spread = kSpreadRadii * first->radius;
    for (int i = 1; i < pick.count; ++i)
    {
        // One offset moves both the start and the aim, so the extra objects fly parallel to the
        // first. Counting starts at 1 because one object is already out: a count of 3 adds two.
        const Vec2 offset = Scaled(UnitDirection(), spread);
        FireAmbient(pick, damage, player, WorldPos2::Offset(far, offset), WorldPos2::Offset(target, offset),
                    monsterLevel);
    }
}
