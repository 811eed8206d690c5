// The star systems of a new world: a star at the centre of each level whose area names one, perhaps
// companions, planets on rings around it and perhaps a nebula. All are actors of monster types.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/NameGenerator.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "server/creatures/Actor.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kPlanetFlag = 0x800;
constexpr float kRingSpread = 0.8f; // the rings fill this share of the distance out of the level

float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

int DrawRange(int low, int high)
{
    return high > low && g_random ? g_random->Range(low, high, 0) : low;
}

// An actor of the entry's monster type at the position, added; none when it cannot be made.
Actor* PlaceCelestial(Game& game, DatabaseEntry* entry, const WorldPos2& position, uint32_t flags = 0, int level = 1)
{
    if (!entry)
        return nullptr;
    auto* actor = new Actor;
    MonsterType* type = g_gameData ? g_gameData->FindMonsterTypeByEntryId(entry->Id()) : nullptr;
    // A creature kind is set up as its archetype makes it (a settled place takes its planet type);
    // a plain star entry only names and shows the body.
    if (type && type->Archetype)
        actor->SetArchetype(type, level);
    else
    {
        actor->SetEntry(entry);
        actor->monsterType = type;
    }
    actor->flags |= flags;
    WorldPos2 p = position;
    p.Normalize();
    actor->SetPosition(p);
    actor->SetDestination(p);
    if (game.AddEntity(actor, 0, true) < 0)
    {
        delete actor;
        return nullptr;
    }
    return actor;
}

DatabaseEntry* PickFrom(const SpawnTable& table, int stream)
{
    if (table.rows.empty() || table.total <= 0.0f)
        return nullptr;
    const float r = (g_random ? g_random->Float(stream) : 0.0f) * table.total;
    float sum = 0.0f;
    for (const SpawnTable::Row& row : table.rows)
    {
        sum += row.chance;
        if (sum > r)
            return row.entry;
    }
    return table.rows.back().entry;
}

// A new name from a new seed of stream 3 and the type's name file; without a name generator the
// shown name with the planet's number, which is distinct within the system.
std::string RerollName(const Actor& planet, const std::string& shown, int number)
{
    const uint32_t seed = g_random ? g_random->Next(3) : 0;
    const std::string file = DatabaseEntry::GetString(planet.GetEntry(), "RandomNameFile");
    std::string name;
    if (g_nameGenerator && !file.empty())
        g_nameGenerator->Generate(name, file, int(seed));
    return name.empty() || name == shown ? shown + " " + std::to_string(number + 1) : name;
}

WorldPos2 Around(const WorldPos2& centre, float distance)
{
    const Vec2 direction = g_random ? g_random->Direction2(0) : Vec2(1.0f, 0.0f);
    WorldPos2 p(centre.cell, centre.x + direction.x * distance, centre.y + direction.y * distance);
    p.Normalize();
    return p;
}
} // namespace

void Game::CreateStarSystems()
{
    World* world = g_world;
    const GameData* data = g_gameData;
    if (!world || !data)
        return;
    for (int i = 0; i < world->LevelCount(); ++i)
    {
        Level* level = world->GetLevel(i);
        if (!level || !level->planetEntry)
            continue;
        DatabaseEntry* star = level->planetEntry;
        const WorldPos2 centre(i, data->LevelWidth * 0.5f, data->LevelHeight * 0.5f);
        PlaceCelestial(*this, star, centre);
        int s = 2;
        auto starDistance = [data] {
            return data->MinDistanceBetweenStars + Draw() * (data->MaxDistanceBetweenStars - data->MinDistanceBetweenStars);
        };
        if (data->BinaryStarSystemChance > 0.0f && Draw() < data->BinaryStarSystemChance)
        {
            const WorldPos2 second = Around(centre, starDistance());
            if (Actor* companion = PlaceCelestial(*this, PickFrom(level->starSpawn, 1), second))
            {
                s = 3;
                (void)companion;
                if (data->TrinaryStarSystemChance > 0.0f && Draw() < data->TrinaryStarSystemChance)
                {
                    const WorldPos2 third = Around(centre, starDistance());
                    DatabaseEntry* type = PickFrom(level->starSpawn, 1);
                    if (WorldPos2::Distance(third, second) >= data->MinDistanceBetweenStars &&
                        PlaceCelestial(*this, type, third))
                        s = 4;
                }
            }
        }

        // The star scales the level's planet table.
        SpawnTable planets = level->planetSpawn;
        std::vector<std::string> names;
        std::vector<float> mults;
        DatabaseEntry::GetStrings(star, "PlanetChanceName", names);
        DatabaseEntry::GetFloats(star, "PlanetChanceMult", mults);
        if (names.size() == mults.size())
            for (std::size_t k = 0; k < names.size(); ++k)
                for (SpawnTable::Row& row : planets.rows)
                    if (row.entry && row.entry->Name() == names[k])
                    {
                        planets.total += row.chance * (mults[k] - 1.0f);
                        row.chance *= mults[k];
                    }

        int n = DrawRange(DatabaseEntry::GetInt(star, "MinPlanets"), DatabaseEntry::GetInt(star, "MaxPlanets"));
        if (n == 0 && level->area)
            n = DrawRange(level->area->MinPlanets, level->area->MaxPlanets);
        std::vector<Actor*> placed;
        for (int k = 0; k < n; ++k)
        {
            const float ring = data->OutOfLevelDistance * kRingSpread * float(k + s) / float(n + s);
            WorldPos2 position;
            // Redrawn while it lands too near a planet already placed; the last draw stands after the
            // bound, so a crowded ring still ends.
            for (int attempt = 0; attempt < kMaxPlanetRedraws; ++attempt)
            {
                Vec2 direction(2.0f * Draw() - 1.0f, 2.0f * Draw() - 1.0f);
                const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
                if (length > 0.0f)
                    direction = Vec2(direction.x / length, direction.y / length);
                position = WorldPos2(i, centre.x + direction.x * ring, centre.y + direction.y * ring);
                position.Normalize();
                const bool clear = std::none_of(placed.begin(), placed.end(), [&](const Actor* other) {
                    return WorldPos2::Distance(other->position, position) < data->MinDistanceBetweenPlanets;
                });
                if (clear)
                    break;
            }
            DatabaseEntry* type = i == 0 && k == 0 ? (g_database ? g_database->FindEntry("PlanetTerranMedium") : nullptr)
                                                   : PickFrom(planets, 0);
            if (Actor* planet = PlaceCelestial(*this, type, position, kPlanetFlag))
                placed.push_back(planet);
        }
        // Distinct names: a planet named like an earlier one takes new seeds, a bounded number of times.
        for (std::size_t k = 1; k < placed.size(); ++k)
            for (int attempt = 0; attempt < kMaxPlanetRedraws; ++attempt)
            {
                const std::string shown = placed[k]->GetDisplayName(false, false);
                const bool repeated = std::any_of(placed.begin(), placed.begin() + std::ptrdiff_t(k), [&](const Actor* a) {
                    return a->GetDisplayName(false, false) == shown;
                });
                if (!repeated)
                    break;
                placed[k]->name = RerollName(*placed[k], shown, int(k));
            }
        if (data->NebulaChance > 0.0f && Draw() < data->NebulaChance)
            PlaceCelestial(*this, g_database ? g_database->FindEntry("MonsterNebula") : nullptr,
                           Around(centre, data->OutOfLevelDistance * (0.2f + 0.6f * Draw())), 0,
                           std::max(1, level->monsterLevel));
    }
}
