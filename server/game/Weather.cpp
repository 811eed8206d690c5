/*
 * Runs the storm fronts of the world and turns them into effects on play. Weather::Update times
 * the arrival of new fronts, moves the live ones and frees those that are over; each front in turn
 * calls back into Weather to roll for lightning, tornados and puddles at its centre. Queries take
 * another path: SampleAt blends the fronts around a point, and the sound, sight, monster count and
 * client sample methods build on its result. The slots in fronts own their objects, and
 * activeFronts must follow them wherever a slot is filled or emptied. ReadDatabase has to run
 * before fronts can exist, since it sizes those slots.
 */
#include "server/game/Weather.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/MonsterType.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Projectile.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kTornadoWarningType = 4; // world news
// Load counts 17 bytes for a timer. This has to agree with what RandomTimer writes, or the size
// test in Load misjudges a record.
constexpr int kBytesPerTimer = 1 + 4 * 4;
// Four timers (68), six floats (24), the centre (12) and four floats (16) make 120 bytes; the fog
// float is added separately by version. Change it together with Save and Load.
constexpr int kBytesPerFront = 4 * kBytesPerTimer + 6 * 4 + 3 * 4 + 4 * 4;

// Without a generator the lower bound comes back, so callers still get a value in range.
float Uniform(float a, float b)
{
    return g_random ? g_random->Lerp(a, b, 0) : a;
}

// Without a generator this gives 0, which passes a test of the form Unit() >= chance for every
// chance above 0.
float Unit()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// Each component uniform in [-1, 1), normalised.
Vec2 RandomDirection()
{
    Vec2 v(Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f));
    // A zero vector has no direction and would divide by 0, so it becomes (1, 0).
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vec2(v.x / length, v.y / length) : Vec2(1.0f, 0.0f);
}

float Length(const Vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float LevelWidth()
{
    return g_gameData ? g_gameData->LevelWidth : 0.0f;
}

float LevelHeight()
{
    return g_gameData ? g_gameData->LevelHeight : 0.0f;
}

// The point lies inside an existing level of the world.
bool InLevel(const WorldPos2& p)
{
    // The cell is tested before it is used as an index. The far edges are excluded: x equal to the
    // level width is already outside.
    return g_world && p.cell >= 0 && p.cell < g_world->LevelCount() && g_world->GetLevel(p.cell) && p.x >= 0.0f &&
           p.y >= 0.0f && p.x < LevelWidth() && p.y < LevelHeight();
}

// The offset is drawn per axis, so points fill a square: with a spread of 100 a corner lies about
// 141 away. The result may fall outside the level, which is why callers test it with InLevel.
WorldPos2 Jitter(const WorldPos2& centre, float spread)
{
    WorldPos2 p = centre;
    p.AddVector(Vec2(Uniform(-spread, spread), Uniform(-spread, spread)));
    return p;
}

// For 10 seconds the bounds become 9 and 11, so fronts started together do not keep changing in
// step.
void StartVaried(RandomTimer& timer, float seconds)
{
    timer.min = seconds * (1.0f - Weather::kChangeTimeSpread);
    timer.max = seconds * (1.0f + Weather::kChangeTimeSpread);
    timer.Start();
}

// Equal bounds leave no room for chance: the timer runs for exactly these seconds, as GetFade
// needs when it divides the remaining time by the full length.
void Arm(RandomTimer& timer, float seconds)
{
    timer.min = timer.max = seconds;
    timer.Start();
}

float Modified(int level, float value, int kind)
{
    return g_game ? g_game->ApplyWorldModifiers(level, value, kind) : value;
}

// The tile blocks and its block has not burned.
bool IsIntact(const WorldPos2& p)
{
    return g_game && g_game->IsPositionIntact(p);
}

// A short-lived, non-solid marker the bolt flies between.
Entity* AddStrikeMarker(const char* model, const WorldPos2& at)
{
    // Uses g_game untested, so the caller must have checked it. A negative result from AddEntity
    // leaves the marker owned here, hence the delete; after success the game removes it when the
    // effect time is up.
    auto* marker = new Entity;
    marker->SetModel(model);
    marker->position = at;
    if (g_game->AddEntity(marker, 0, true) < 0)
    {
        delete marker;
        return nullptr;
    }
    marker->solid = false;
    marker->flags |= EntityBase::kFlagHideModel;
    g_game->PostDelete(marker, Weather::kStrikeEffectTime);
    return marker;
}
} // namespace

void WeatherSettings::Read(const DatabaseEntry* entry)
{
// The key list expands to one assignment per key, the kind choosing the getter: K(Int, MaxFronts)
// becomes MaxFronts = DatabaseEntry::GetInt(entry, "MaxFronts", 0). A new setting therefore needs
// only a new line in the list.
#define LIFESTONE_WEATHER_READ_Float(key) key = DatabaseEntry::GetFloat(entry, #key, 0.0f);
#define LIFESTONE_WEATHER_READ_Int(key) key = DatabaseEntry::GetInt(entry, #key, 0);
#define LIFESTONE_WEATHER_READ(kind, key) LIFESTONE_WEATHER_READ_##kind(key)
    LIFESTONE_WEATHER_KEYS(LIFESTONE_WEATHER_READ)
#undef LIFESTONE_WEATHER_READ
#undef LIFESTONE_WEATHER_READ_Int
#undef LIFESTONE_WEATHER_READ_Float
}

float WeatherFront::GetFade() const
{
    // The fade-in takes precedence over the other phases. With a fade-in of 10 seconds and 4
    // remaining the result is 0.6; a fade-in time of 0 skips this branch, which also avoids
    // dividing by 0.
    if ((!fadeIn.armed || !fadeIn.IsExpired()) && fadeInTime > 0.0f)
        return fadeIn.armed ? 1.0f - fadeIn.remaining / fadeInTime : 1.0f;
    // Falls in a straight line: 5 seconds left of 20 give 0.25.
    if (fadeOut.armed && fadeOutTime > 0.0f)
        return fadeOut.remaining / fadeOutTime;
    return fullStrength.IsExpired() ? 0.0f : 1.0f;
}

bool WeatherFront::IsOver() const
{
    // Intensity can reach 0 or less through the random changes in Update, so a front may end long
    // before its timers do.
    return intensity <= 0.0f || fadeOut.IsExpired() || (fullStrength.IsExpired() && fadeOutTime <= 0.0f);
}

void WeatherFront::Update(float dt)
{
    for (RandomTimer* timer : {&fadeIn, &fullStrength, &fadeOut, &change, &tornadoTry})
        timer->Tick(dt);
    // The fade-out is armed once, when the full time ends. Without the test on armed it would
    // restart on every call and the front would never fade.
    if (fullStrength.IsExpired() && fadeOutTime > 0.0f && !fadeOut.armed)
        Arm(fadeOut, fadeOutTime);

    const WeatherSettings& s = weather->settings;
    if (!change.armed)
        StartVaried(change, s.RandomChangeTime);
    if (change.IsExpired())
    {
        // Only the top is capped. An intensity of 0.1 with a change of -0.2 becomes -0.1, and
        // Weather::Update then removes the front through IsOver.
        intensity = std::min(intensity + Uniform(s.MinIntensityChange, s.MaxIntensityChange), s.MaxFrontIntensity);
        wind.x += Uniform(s.MinWindVelocityChange, s.MaxWindVelocityChange);
        wind.y += Uniform(s.MinWindVelocityChange, s.MaxWindVelocityChange);
        // The two components drift independently, so their joint length has to be brought back
        // under the cap after each change.
        wind = weather->ClampWind(wind, s.MaxFrontWindSpeed);
        StartVaried(change, s.RandomChangeTime);
    }

    // A step that would leave the level is dropped: the centre stays put and the front gets a new
    // random heading at its old speed, to be tried on the next call.
    WorldPos2 moved = WorldPos2::Offset(centre, Vec2(velocity.x * dt, velocity.y * dt));
    if (InLevel(moved))
        centre = moved;
    else
    {
        const float speed = Length(velocity);
        const Vec2 d = RandomDirection();
        velocity = Vec2(d.x * speed, d.y * speed);
    }

    // Lightning here and puddles below are rolled on every call without regard to dt, so their
    // base chances are per update. All three rolls get the plain intensity, not the faded one.
    weather->StrikeLightning(centre, intensity, innerRadius, false);
    // Besides a fresh start, this covers loaded fronts: the tornado timer is not part of the saved
    // record, so it arrives here unarmed.
    if (!tornadoTry.armed)
        StartVaried(tornadoTry, s.TornadoTryTime);
    if (tornadoTry.IsExpired())
    {
        weather->TryTornado(centre, intensity, innerRadius);
        StartVaried(tornadoTry, s.TornadoTryTime);
    }
    weather->MakePuddle(centre, intensity, innerRadius);
}

Weather::Weather()
{
    ReadDatabase();
}

Weather::~Weather()
{
    ClearFronts();
}

void Weather::ReadDatabase()
{
    settings.Read(g_database ? g_database->FindEntry("Weather") : nullptr);
    // Must come before the assign below, which overwrites the slots: they hold owning raw
    // pointers, and live fronts would leak. Rereading the settings thus ends all current weather.
    ClearFronts();
    fronts.assign(std::size_t(std::max(0, settings.MaxFronts)), nullptr);
    newFront.min = settings.MinFrontStartTime;
    newFront.max = settings.MaxFrontStartTime;
}

// Empties the slots but keeps their number. Disarming newFront makes the next Update start it
// again, with whatever bounds are set by then.
void Weather::ClearFronts()
{
    for (WeatherFront*& front : fronts)
    {
        delete front;
        front = nullptr;
    }
    activeFronts = 0;
    newFront.armed = false;
    newFront.remaining = newFront.duration = 0.0f;
}

int Weather::CountFronts() const
{
    return int(std::count_if(fronts.begin(), fronts.end(), [](const WeatherFront* f) { return f != nullptr; }));
}

bool Weather::IsWinter() const
{
    return g_game && g_game->dayOfYear < kWinterDays;
}

void Weather::Update(float dt)
{
    if (!newFront.armed)
        newFront.Start();
    newFront.Tick(dt);
    if (newFront.IsExpired())
    {
        // The timer restarts whether or not a front came of it, so a failed roll or full slots
        // mean waiting a whole new interval.
        CreateFront(PickFrontStartPosition(), false, false);
        newFront.Start();
    }
    // Taken by reference so that the slot itself can be cleared after the delete; a dangling
    // pointer left there would be read by SampleAt and Save.
    for (WeatherFront*& front : fronts)
    {
        if (!front)
            continue;
        front->Update(dt);
        if (front->IsOver())
        {
            delete front;
            front = nullptr;
            --activeFronts;
        }
    }
}

// The force flag skips the chance roll and nothing else: the limit on fronts still holds. False
// means that no front was made.
bool Weather::CreateFront(const WorldPos2& position, bool force, bool noFadeIn)
{
    const WeatherSettings& s = settings;
    if (!force)
    {
        const float chance = Modified(position.cell, s.FrontChance, ModifiedChanceType::WeatherFront);
        // A chance of 0.25 succeeds for rolls below 0.25.
        if (chance <= 0.0f || Unit() >= chance)
            return false;
    }
    if (s.MaxFronts < 1 || activeFronts >= s.MaxFronts)
        return false;
    const auto slot = std::find(fronts.begin(), fronts.end(), nullptr);
    if (slot == fronts.end())
        return false;

    auto* front = new WeatherFront(this);
    front->intensity = Uniform(s.MinFrontIntensity, s.MaxFrontIntensity);
    // Wind and travel get separate random directions, so a front need not move the way its wind
    // blows.
    const Vec2 windDirection = RandomDirection();
    const float windSpeed = s.MaxFrontWindSpeed * Unit();
    front->wind = Vec2(windDirection.x * windSpeed, windDirection.y * windSpeed);
    front->centre = position;
    const Vec2 heading = RandomDirection();
    const float speed = Uniform(s.MinFrontSpeed, s.MaxFrontSpeed);
    front->velocity = Vec2(heading.x * speed, heading.y * speed);
    // The distance settings are fractions of the level width: 0.25 on a level 4000 wide gives a
    // radius of 1000.
    front->innerRadius = LevelWidth() * Uniform(s.MinFrontMinDistance, s.MaxFrontMinDistance);
    front->outerRadius = LevelWidth() * Uniform(s.MinFrontMaxDistance, s.MaxFrontMaxDistance);
    // A time of 0 makes GetFade pass over the fade-in, so the front starts at full strength.
    front->fadeInTime = noFadeIn ? 0.0f : Uniform(s.MinFrontFadeUpTime, s.MaxFrontFadeUpTime);
    front->fullTime = Uniform(s.MinFrontTime, s.MaxFrontTime);
    front->fadeOutTime = Uniform(s.MinFrontFadeDownTime, s.MaxFrontFadeDownTime);
    front->fog = s.FogChance > 0.0f && Unit() < s.FogChance ? Uniform(s.FogMinStopDistance, s.FogMaxStopDistance)
                                                             : 0.0f;
    // Comes after the times are drawn, because StartFront copies fadeInTime and fullTime into the
    // timers.
    StartFront(*front);
    *slot = front;
    ++activeFronts;
    return true;
}

void Weather::StartFront(WeatherFront& front)
{
    // Fade-in and full time start together, so the full time includes the fade-in. The fade-out
    // stays unarmed until Update sees the full time end.
    Arm(front.fadeIn, front.fadeInTime);
    Arm(front.fullStrength, front.fullTime);
    StartVaried(front.change, settings.RandomChangeTime);
    StartVaried(front.tornadoTry, settings.TornadoTryTime);
}

// Picks a level at random, weighted by its area's WeatherChance, then a uniform point on it. Cell
// -1 means that no level was chosen.
WorldPos2 Weather::PickFrontStartPosition() const
{
    if (!g_world)
        return WorldPos2(-1, 0.0f, 0.0f);
    const int count = g_world->LevelCount();
    std::vector<float> weights(std::size_t(std::max(0, count)), 0.0f);
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const Level* level = g_world->GetLevel(i);
        const AreaDefinition* area = level ? level->area : nullptr;
        if (area && area->WeatherIntensityMult > 0.0f && area->WeatherChance > 0.0f)
        {
            // Levels that do not qualify keep weight 0, so indices in weights still match level
            // numbers.
            weights[std::size_t(i)] = area->WeatherChance;
            total += area->WeatherChance;
        }
    }
    if (total <= 0.0f)
        return WorldPos2(-1, 0.0f, 0.0f);
    const float r = Unit() * total;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        sum += weights[std::size_t(i)];
        // The strict comparison keeps levels of weight 0 from being picked. With weights 0, 2 and
        // 1, a roll of 0 gives level 1 and a roll of 2.4 gives level 2.
        if (sum > r)
            return WorldPos2(i, Unit() * LevelWidth(), Unit() * LevelHeight());
    }
    return WorldPos2(-1, 0.0f, 0.0f);
}

WeatherSample Weather::SampleAt(const WorldPos2& position) const
{
    WeatherSample out;
    bool anyFog = false;
    for (const WeatherFront* front : fronts)
    {
        if (!front)
            continue;
        const float d = WorldPos2::Distance(front->centre, position);
        const float fade = front->GetFade();
        // Intensity goes into s, while the wind below is scaled by the fade alone: a weak front
        // can still blow hard.
        const float s = fade * front->intensity;
        if (d < front->innerRadius)
        {
            out.intensity += s;
            out.wind.x += fade * front->wind.x;
            out.wind.y += fade * front->wind.y;
        }
        else if (d < front->outerRadius)
        {
            // Falls from 1 at the inner radius to 0 at the outer: with radii 1000 and 3000, a
            // distance of 2000 gives 0.5. The two distance tests guarantee that the divisor is
            // above 0.
            const float k = 1.0f - (d - front->innerRadius) / (front->outerRadius - front->innerRadius);
            out.intensity += s * k;
            out.wind.x += k * fade * front->wind.x;
            out.wind.y += k * fade * front->wind.y;
        }
        // Up to FogFullEffectDistance the front's own visibility holds, and beyond it each unit of
        // distance adds one. The outer radius plays no part here.
        const float e = front->fog > 0.0f ? front->fog + std::max(0.0f, d - settings.FogFullEffectDistance) : 0.0f;
        // Weaker fronts give thinner fog: a visibility of 400 at strength 0.5 counts as 800. The
        // test keeps a strength of 0 out of the division.
        const float contribution = s > 0.0f ? e / s : e;
        if (contribution > 0.0f)
        {
            // Fogs join like parallel resistors: two of 100 give 50.
            out.fog = anyFog ? out.fog * contribution / (out.fog + contribution) : contribution;
            anyFog = true;
        }
    }
    // A negative total cap means that the cap of a single front applies to the sum too; 0 is a
    // real cap and allows no rain.
    const float cap = settings.MaxTotalIntensity < 0.0f ? settings.MaxFrontIntensity : settings.MaxTotalIntensity;
    out.intensity = std::min(out.intensity, cap);
    out.wind = ClampWind(out.wind, settings.MaxTotalWindSpeed);
    return out;
}

float Weather::GetSoundCarryMult(const WorldPos2& position) const
{
    // Without a wind cap there is no weather to muffle anything: monsters keep hearing.
    if (settings.MaxTotalWindSpeed <= 0.0f)
        return 1.0f;
    const WeatherSample sample = SampleAt(position);
    float m = MapRange(sample.intensity, 0.0f, 1.0f, 1.0f, settings.WorstSoundCarryMultIntensity, true);
    // Fog 0 stands for no fog and must be left out, since the mapping would treat it as zero
    // visibility and apply the worst factor. Low visibility lies at the worst end, kFogRange and
    // above at 1.
    if (sample.fog > 0.0f)
        m *= MapRange(sample.fog, 0.0f, kFogRange, settings.WorstSoundCarryMultFog, 1.0f, true);
    // The three factors multiply, so rain, fog and wind worsen each other. The early return above
    // keeps this input range from being empty.
    return m * MapRange(Length(sample.wind), 0.0f, settings.MaxTotalWindSpeed, 1.0f, settings.WorstSoundCarryMultWind,
                        true);
}

// Unlike sound, sight ignores the wind. With no front near, the intensity is 0 and the factor is
// 1, whatever the settings.
float Weather::GetSightDistanceMult(const WorldPos2& position) const
{
    const WeatherSample sample = SampleAt(position);
    float m = MapRange(sample.intensity, 0.0f, 1.0f, 1.0f, settings.WorstSightDistanceMultIntensity, true);
    if (sample.fog > 0.0f)
        m *= MapRange(sample.fog, 0.0f, kFogRange, settings.WorstSightDistanceMultFog, 1.0f, true);
    return m;
}

float Weather::ModifyMonsterCount(int kind, int level, float value) const
{
    if (kind != ModifiedChanceType::Monsters)
        return value;
    const WorldPos2 centre(level, LevelWidth() * 0.5f, LevelHeight() * 0.5f);
    // With a multiplier of 0.5 and an intensity of 0.8, a value of 10 becomes 6. A front that
    // touches just a corner of the level changes nothing.
    return value * (1.0f - settings.IntensityNumMonstersMult * SampleAt(centre).intensity);
}

void Weather::WriteSample(const Entity* entity, MessageBuffer& buffer) const
{
    const WeatherSample sample = SampleAt(entity ? entity->position : WorldPos2(0, 0.0f, 0.0f));
    // The reader has to take these four floats in the same order.
    buffer.WriteFloat(sample.intensity);
    buffer.WriteFloat(sample.wind.x);
    buffer.WriteFloat(sample.wind.y);
    buffer.WriteFloat(sample.fog);
}

void Weather::ExtinguishTorches(const WorldPos2& position, float radius, float intensity) const
{
    if (!g_game || !extinguishTorch)
        return;
    std::vector<Entity*> near;
    g_game->QueryEntitiesInRadius(position, radius, false, false, near);
    for (Entity* entity : near)
        if (Game::IsInstanceOf(entity, "Torch"))
            extinguishTorch(entity, intensity);
}

Vec2 Weather::ClampWind(const Vec2& wind, float maximum) const
{
    // A negative maximum selects the cap of a single front, as with the total intensity in
    // SampleAt.
    if (maximum < 0.0f)
        maximum = settings.MaxFrontWindSpeed;
    const float length = Length(wind);
    // The second test keeps a zero wind out of the division even when the cap is negative.
    if (length <= maximum || length <= 0.0f)
        return wind;
    // Scaling both components keeps the direction: (30, 40) with a cap of 25 has length 50 and
    // becomes (15, 20).
    const float k = maximum / length;
    return Vec2(wind.x * k, wind.y * k);
}

bool Weather::StrikeLightning(const WorldPos2& centre, float intensity, float radius, bool force)
{
    if (!g_game)
        return false;
    // A forced strike skips the season and the chance, but the tests of place and witness below
    // apply to it as well.
    if (!force)
    {
        if (IsWinter())
            return false;
        const float chance =
            Modified(centre.cell, settings.BaseRealLightningChance * intensity, ModifiedChanceType::Lightning);
        if (!g_random || !g_random->Chance(chance, 0))
            return false;
    }
    WorldPos2 source = Jitter(centre, radius);
    // Scattered around the source rather than the centre, so on each axis the strike can land up
    // to radius plus kStrikeSpread from the front's centre.
    WorldPos2 strike = Jitter(source, kStrikeSpread);
    if (!InLevel(source) || !InLevel(strike))
        return false;
    const Player* witness = g_game->GetClosestPlayerAnyState(strike);
    if (!witness || WorldPos2::Distance(witness->position, strike) > kStrikeWitnessRange)
        return false;
    if (IsIntact(strike))
        return false;

    Entity* from = AddStrikeMarker("Models/Effects/lightningSource.mdl", source);
    if (!from)
        return false;
    from->scale = kSourceModelScale;
    Entity* to = AddStrikeMarker("Models/Effects/lightningDest.mdl", strike);
    if (!to)
    {
        // A bolt needs both ends, so the first marker goes at once instead of waiting out its
        // effect time.
        g_game->DeleteEntity(from, true);
        return false;
    }
    const float white[3] = {1.0f, 1.0f, 1.0f};
    to->SetLight(white, kStrikeLightRadius);
    g_game->SpawnEffect("Models/Effects/lightningBoltExplosionWeather.mdl", strike, kBoltExplosionTime, nullptr);
    ProjectileLaunch bolt;
    bolt.entryName = "ProjWeatherLightningBolt";
    bolt.source = from;
    bolt.target = to;
    bolt.targetPosition = strike;
    FireProjectile(bolt);

    std::vector<Entity*> near;
    g_game->QueryEntitiesInRadius(strike, kStrikeNoticeRange, false, false, near);
    // A reaction to the strike may delete other entities in the list, so each one is held by a
    // SafePointer and looked up again just before its call.
    std::vector<SafePointer> told(near.begin(), near.end());
    for (SafePointer& pointer : told)
        if (Entity* entity = pointer.GetAs<Entity>())
            entity->OnNearbyLightningStrike();

    const int minimumLevel = g_world ? g_world->minMonsterLevel : 0;
    // Rounded down after multiplying: 1.5 per level at level 3 gives 4. A minimum level of 0 gives
    // no damage, yet the strike still counts as made.
    const int damage = int(std::floor(
        Uniform(settings.LightningDamageMinPerLevel, settings.LightningDamageMaxPerLevel) * float(minimumLevel)));
    if (damage > 0 && g_combatSystem)
        g_combatSystem->DealScaledDamage(damage, nullptr, strike, kStrikeDamageRange, kLightningDamageKind, true);
    return true;
}

bool Weather::TryTornado(const WorldPos2& centre, float intensity, float radius)
{
    if (!g_game || IsWinter())
        return false;
    const float chance = Modified(centre.cell, settings.BaseTornadoChance * intensity, ModifiedChanceType::Tornado);
    if (chance <= 0.0f || Unit() >= chance)
        return false;
    const WorldPos2 point = Jitter(centre, radius);
    if (!InLevel(point) || IsIntact(point))
        return false;
    MonsterType* type = g_gameData ? g_gameData->FindMonsterType("MonsterTornado") : nullptr;
    if (!g_game->GetPlayerAt(0) || !type)
        return false;

    auto* tornado = new Actor;
    tornado->SetArchetype(type, g_game->GetLevelMonsterLevel(point.cell));
    // The search radius in grid cells, wide enough to span the level: 4000 over a grid of 20 gives
    // 200. A grid size of 0 gives 0 instead of a division by 0.
    const int rings = g_gameData && g_gameData->GridSize > 0.0f ? int(LevelWidth() / g_gameData->GridSize) : 0;
    WorldPos2 place = point;
    g_game->FindValidPosition(point, rings, place, tornado, false, true, true, kTornadoCollisionMask);
    tornado->position = place;
    tornado->SetDestination(place);
    // On a negative result the game has not taken the actor, so it is deleted here.
    if (g_game->AddEntity(tornado, 0, true) < 0)
    {
        delete tornado;
        return false;
    }
    g_game->PostDelete(tornado, settings.TornadoTime);
    tornado->dontSave = true;
    ProjectileLaunch wind;
    wind.entryName = "ProjTornadoNatural";
    wind.source = tornado;
    wind.targetPosition = place;
    wind.objectLevel = tornado->GetEffectiveLevel();
    Entity* spun = FireProjectile(wind);
    if (!spun)
    {
        // The tornado is an actor plus its wind projectile. If the projectile cannot be made, the
        // actor is taken out of the game before being deleted, so the game keeps no pointer to it.
        g_game->RemoveEntity(tornado);
        delete tornado;
        return false;
    }
    if (auto* projectile = dynamic_cast<Projectile*>(spun))
    {
        // Gives the wind the same lifetime as the actor, so that neither outlasts the other.
        projectile->life.armed = true;
        projectile->life.duration = projectile->life.remaining = settings.TornadoTime;
    }
    spun->dontSave = true;

    // The tornado already stands at this point; the flag suppresses just the warning, so the
    // result is still true.
    if (g_gameData && g_gameData->SendOnlyChatMessages)
        return true;
    if (const Player* warned = g_game->FindPlayerByHomeLevel(point.cell))
        g_game->SendMsgToPlayer(std::string(kTextKeyMarker) + "TornadoWarning" + kTextKeyMarker,
                                kTornadoWarningType, warned, true);
    return true;
}

bool Weather::MakePuddle(const WorldPos2& centre, float intensity, float radius)
{
    // Unlike lightning and tornados, this chance does not pass through the world modifiers.
    const float chance = settings.BasePuddleChance * intensity;
    if (chance <= 0.0f || Unit() >= chance)
        return false;
    const WorldPos2 point = Jitter(centre, radius);
    if (!InLevel(point) || IsIntact(point))
        return false;
    DatabaseEntry* entry = g_database ? g_database->FindEntry(IsWinter() ? "TrapIce" : "TrapWater") : nullptr;
    Entity* puddle = entry && g_spawnSystem ? g_spawnSystem->CreateEntity(point, 0.0f, entry) : nullptr;
    if (!puddle)
        return false;
    if (WorldPos2::Distance(puddle->position, point) > kPuddleMaxDrift)
    {
        // Pushed away by whatever stands there: it would lie where no rain fell.
        if (g_game)
            g_game->DeleteEntity(puddle, true);
        return false;
    }
    return true;
}

void Weather::Save(MessageBuffer& buffer, int version) const
{
    // The count is of the fronts written, so a reader never waits for one that is not there.
    buffer.WriteInt(CountFronts());
    for (const WeatherFront* front : fronts)
    {
        if (!front)
            continue;
        // The tornado timer is left out, and Update arms it anew after a load. Order and number of
        // the values here must match Load and kBytesPerFront.
        for (const RandomTimer* timer : {&front->fadeIn, &front->fullStrength, &front->fadeOut, &front->change})
            timer->Write(buffer);
        for (float value : {front->intensity, front->wind.x, front->wind.y, front->fadeInTime, front->fullTime,
                            front->fadeOutTime})
            buffer.WriteFloat(value);
        front->centre.Write(buffer);
        for (float value : {front->innerRadius, front->outerRadius, front->velocity.x, front->velocity.y})
            buffer.WriteFloat(value);
        if (version > kFogSavedAfterVersion)
            buffer.WriteFloat(front->fog);
    }
}

bool Weather::Load(MessageBuffer& buffer, int version)
{
    // Done before anything is read, so a rejected record leaves the weather empty rather than half
    // old.
    ClearFronts();
    if (buffer.RemainingBits() < 32)
    {
        PrintError("Weather: the saved record ends before its front count");
        return false;
    }
    const int count = buffer.ReadInt();
    const int frontBytes = kBytesPerFront + (version > kFogSavedAfterVersion ? 4 : 0);
    // Checks the count before anything is allocated: 3 fronts with fog need 3 * 124 * 8 = 2976
    // bits. The product is formed in long long because a huge count would overflow an int.
    if (count < 0 || (long long)count * frontBytes * 8 > (long long)buffer.RemainingBits())
    {
        PrintError(FormatString("Weather: the saved record holds %d fronts, more than its bytes can", count));
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        auto* front = new WeatherFront(this);
        for (RandomTimer* timer : {&front->fadeIn, &front->fullStrength, &front->fadeOut, &front->change})
            timer->Read(buffer);
        for (float* value : {&front->intensity, &front->wind.x, &front->wind.y, &front->fadeInTime, &front->fullTime,
                             &front->fadeOutTime})
            *value = buffer.ReadFloat();
        front->centre = WorldPos2::Read(buffer);
        for (float* value : {&front->innerRadius, &front->outerRadius, &front->velocity.x, &front->velocity.y})
            *value = buffer.ReadFloat();
        front->fog = version > kFogSavedAfterVersion ? buffer.ReadFloat() : 0.0f;
        // With 5 saved fronts and 3 slots, the last two are still read in full, so that the buffer
        // stands at the end of the record for whatever is read next.
        if (i < int(fronts.size()))
            fronts[std::size_t(i)] = front;
        else
            delete front; // the entry has fewer slots now
    }
    // Only the fronts kept count: a count beyond the slots would stop new fronts for good.
    activeFronts = CountFronts();
    return true;
}
