// Earthquakes shake the screens near them and weaken the ground in stages; noises surprise whoever
// made them; two factions may end their hostility; reputation and money go to every player at once.
#include "server/Game.h"

#include "content/Database.h"
#include "content/Localization.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "server/FactionSystem.h"
#include "server/SpawnSystem.h"
#include "server/entities/Sentient.h"
#include "server/game/Entity.h"
#include "server/game/GameLists.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kReplacedHazardDelay = 0.5f; // the weaker hazard fades while the stronger appears

// Weakened ground is known by its hazard value, which WeakenGround also reads as the stage
// reached; stage 1 is the lowest that counts. A null entity is accepted and gives false.
bool IsWeakenedGround(const Entity* entity)
{
    return entity && entity->GetHazardValue() >= 1.0f;
}

// Draws a point in the square from -1 to 1 and scales it to length 1. Two draws of 0.5 give the
// zero vector, which has no direction, so a fixed one is returned. Callers must have checked
// g_random.
Vec2 RandomDirection()
{
    Vec2 v(2.0f * g_random->Float(0) - 1.0f, 2.0f * g_random->Float(0) - 1.0f);
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vec2(v.x / length, v.y / length) : Vec2(1.0f, 0.0f);
}
} // namespace

int Game::GetEarthquakeHazardCount() const
{
    if (!g_gameData)
        return 0;
    return PairedListLength({{"EarthquakeWeaknessHazardName", g_gameData->EarthquakeWeaknessHazardName.size()},
                             {"EarthquakeWeaknessHazardLevel", g_gameData->EarthquakeWeaknessHazardLevel.size()},
                             {"EarthquakeWeaknessHazardChance", g_gameData->EarthquakeWeaknessHazardChance.size()}},
                            m_earthquakeMismatchLogged);
}

// Works in two parts: screens are shaken first, which needs only game data, and then the ground is
// weakened, which needs a generated level and a random source.
void Game::Earthquake(const WorldPos2& centre, float strength)
{
    if (!g_gameData)
        return;
    const float cap = g_gameData->ScreenShakeEarthquakeMax;
    // The cap is also the divisor below, so a cap of 0 or less has to skip the shaking.
    if (cap > 0.0f)
        for (const Player* player : players)
        {
            if (!player)
                continue;
            const float d = WorldPos2::Distance(centre, player->position);
            // Strength and duration fade with distance at their own rates. With strength 20, a
            // rate of 0.5 and a distance of 10, 15 is left; a cap of 10 cuts that to 10, so the
            // player feels the full share of 1.0. The shake is sent only if both are above 0.
            const float a = std::min(strength - g_gameData->EarthquakeScreenShakeStrengthDistMult * d, cap);
            const float b = std::min(strength - d * g_gameData->EarthquakeScreenShakeTimeDistMult, cap);
            if (a > 0.0f && b > 0.0f)
                SendToPlayer(player, FormatString("shake %.1f %.1f", a / cap * g_gameData->EarthquakeScreenShakeStrength,
                                                  b / cap * g_gameData->EarthquakeScreenShakeTime));
        }
    if (!g_world || !g_world->IsLevelGenerated(centre.cell) || !g_random)
        return;

    std::vector<Entity*> near;
    QueryEntitiesInRadius(centre, strength, false, false, near);
    // Held by safe pointers and gathered beforehand, because WeakenGround creates entities and
    // schedules others for deletion while this list is being worked through.
    std::vector<SafePointer> weakened;
    for (Entity* entity : near)
        if (IsWeakenedGround(entity))
            weakened.emplace_back(entity);
    // Ground that was already weak gets its turn before new points are scattered, so what this
    // quake adds below is not strengthened in this loop.
    for (SafePointer& pointer : weakened)
        if (Entity* entity = pointer.GetAs<Entity>())
            WeakenGround(entity, entity->position, centre, strength);

    const float step = g_gameData->EarthquakeStepDistance;
    // A step of 0 or less would never use the strength up: no weakening points.
    if (step <= 0.0f)
        return;
    WorldPos2 shifted = centre;
    const Vec2 direction = RandomDirection();
    // The scatter starts from a centre moved by up to half the strength in a random direction.
    const float distance = g_random->Float(0) * strength * 0.5f;
    shifted.AddVector(Vec2(direction.x * distance, direction.y * distance));
    float t = 0.0f;
    // Each point lies one step further out, in a new direction. Strength 10 with a step of 4 gives
    // rests of 10, 6 and 2, so three points at distances 0, 4 and 8.
    for (float rest = strength; rest > 0.0f; rest -= step, t += step)
    {
        const Vec2 d = RandomDirection();
        WorldPos2 point = shifted;
        point.AddVector(Vec2(d.x * t, d.y * t));
        if (g_gameData->UseCollision)
        {
            const Vec2 snapped = WorldToCell(Vec2(point.x, point.y), true, false);
            point.x = snapped.x;
            point.y = snapped.y;
        }
        // Distances are measured from the shifted centre, so strength fades along the scattered
        // points and not from the quake's true centre.
        WeakenGround(nullptr, point, shifted, strength);
    }
}

// Raises existing weakened ground to a higher stage, or starts new ground at the point when
// existing is null. A higher stage is a new hazard entity that replaces the old one.
void Game::WeakenGround(Entity* existing, const WorldPos2& point, const WorldPos2& centre, float strength)
{
    if (!g_gameData || !g_random)
        return;
    // New ground is not started within half a grid cell of ground that is already weak, which
    // keeps hazards from piling up on one spot.
    if (!existing)
    {
        std::vector<Entity*> near;
        QueryEntitiesInRadius(point, g_gameData->GridSize * 0.5f, false, false, near);
        if (std::any_of(near.begin(), near.end(), IsWeakenedGround))
            return;
    }
    float left = strength - WorldPos2::Distance(centre, point);
    if (left < 0.0f)
        return;
    left = std::min(left, g_gameData->EarthquakeMaxStrength);
    const int maximum = g_gameData->EarthquakeMaxGroundWeakness;
    const int start = existing ? int(std::lround(existing->GetHazardValue())) : 0;
    // Ground at the last stage is left as it is, neither replaced nor rolled for.
    if (start >= maximum)
        return;
    int stage = start;
    // Climbs one stage per successful roll and stops at the first failure or at the maximum, so
    // one quake can raise several stages. A chance of 10 percent with 5 strength left gives 10 * 5
    // / 100 = 0.5 for each roll.
    while (stage < maximum)
    {
        const float percent =
            stage == 0 ? g_gameData->EarthquakeInitialWeakenChance : g_gameData->EarthquakeFurtherWeakenChance;
        const float chance = percent * left / 100.0f;
        if (chance <= 0.0f || g_random->Float(0) >= chance)
            break;
        ++stage;
    }
    if (stage == start)
        return;
    // The delay matters for memory too: Earthquake passes the entity's own position as point, and
    // CreateEntity below still reads it.
    if (existing)
        existing->ScheduleDelete(kReplacedHazardDelay);

    GetEarthquakeHazardCount(); // the pick pairs the lists to the shortest; a mismatch is told once
    const std::string name = g_gameData->PickEarthquakeHazard(stage);
    DatabaseEntry* entry = name.empty() || !g_database ? nullptr : g_database->FindEntry(name);
    if (entry && g_spawnSystem)
        g_spawnSystem->CreateEntity(point, 0.0f, entry);
}

// The noise event is sent even without an actor; the surprise penalty and the ambush need one.
void Game::MakeNoise(Entity* source, Entity* actor, float radius)
{
    if (actor)
    {
        actor->AddStatusEffectByName("StatusEffectSurprisePenalty", source, 1, 0);
        const float chance = g_gameData ? g_gameData->NoiseAmbushChance : 0.0f;
        // The roll is made only when there is a chance at all, and no ambush is started on a town
        // level. A chance of 0.1 means about one noise in ten.
        if (chance > 0.0f && g_random && g_random->Float(0) < chance &&
            !(g_world && g_world->IsTownLevel(actor->position.cell)) && createWorldQuest)
            createWorldQuest("BaseQuestAmbush", actor);
    }
    SendNoiseEvent(source, actor, radius);
}

// Returns true only when hostility was found and ended, so a caller can tell a change from a call
// that did nothing.
bool Game::EndFactionHostility(const MonsterType* a, const MonsterType* b)
{
    if (!a || !b || !g_factionSystem)
        return false;
    const std::string first = a->GetFactionName();
    const std::string second = b->GetFactionName();
    if (first.empty() || second.empty() || !g_factionSystem->IsHostile(first, second))
        return false;
    // Hostility is set for each direction separately, so both have to be cleared or one faction
    // would go on fighting.
    g_factionSystem->SetHostile(first, second, false);
    g_factionSystem->SetHostile(second, first, false);
    return true;
}

void Game::GiveReputationToAllPlayers(int amount, int level)
{
    for (Player* player : players)
    {
        if (!player || amount == 0)
            continue;
        // LoseReputation takes and returns a positive number, so the sign is turned both ways: -50
        // calls it with 50, and a loss of 50 comes back as -50. The player is shown the returned
        // change, which may differ from the amount asked for.
        const int change = amount > 0 ? player->GainReputation(amount, level) : -player->LoseReputation(-amount, level);
        if (change == 0)
            continue;
        // The sign is written here: the thousands text of a positive change has none of its own.
        const std::string text = (change > 0 ? "+" : "") + FormatThousands(change);
        SendToPlayer(player, FormatString("dmg %d %s$$rp$$", player->entityId, text.c_str()));
    }
}

void Game::AddEconomicPoints(int amount)
{
    if (!g_gameData)
        return;
    // Counted from the full amount, before it is split among the players.
    economicPoints += g_gameData->EconomicPointsMult * float(amount);
    const int active = GetNumActivePlayers();
    // Shares are rounded up, so 100 among 3 players gives 34 each. Requiring more than one active
    // player also rules out a division by zero.
    if (g_gameData->ShouldSplitGold && active > 1)
        amount = int(std::ceil(float(amount) / float(active)));
    for (Player* player : players)
        if (player)
        {
            // Added as long long so that a large purse plus the amount cannot overflow an int
            // before MaxMoney cuts it down.
            const long long money = std::min<long long>((long long)player->GetStat(CharacterStat::Money) + amount,
                                                        g_gameData->MaxMoney);
            player->SetStat(CharacterStat::Money, int(money));
        }
}
