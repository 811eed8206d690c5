/*
 * Gives an entity reactions to being damaged, dying, being deleted and being updated, mostly by
 * spawning other entities where it stands. Create reads the rules from a database entry, attaches
 * the owner and may schedule one "spread" event. After that the owner's notifications arrive
 * through the member overloads, which forward to static functions taking the hazard. These look
 * the owner up afresh and do nothing once it no longer resolves. Most spawning goes through
 * SpawnObjects, which applies the count, fade, scale, trigger and ownership rules.
 */
#include "server/entities/Hazard.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/ModifierFormulas.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/game/Entity.h"
#include "server/game/Weather.h"

#include <algorithm>

// When set, this replaces the game's weather as the source for fire chances.
std::function<HazardWeather(const WorldPos2& position)> Hazard::sampleWeather;

namespace
{
// Without a random generator the draw is 0, so every chance above zero succeeds and spawn counts
// stay at their minimum.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// An object of the name at the owner's place, made by the spawner; none when it cannot be made.
Entity* MakeAt(const std::string& name, const Entity& owner)
{
    DatabaseEntry* entry = name.empty() || !g_database ? nullptr : g_database->FindEntry(name);
    return entry && g_spawnSystem ? g_spawnSystem->CreateEntity(owner.position, owner.facing, entry) : nullptr;
}
} // namespace

Hazard::Hazard(DatabaseEntry* definition) : m_definition(definition)
{
    ReadDatabase(definition);
}

// The order matters: the constructor fills the damage responses tested below, and the owner must
// be set before ScheduleSpread, which gives up without one.
Hazard* Hazard::Create(DatabaseEntry* definition, Entity* entity)
{
    if (!definition)
        return nullptr;
    auto* hazard = new Hazard(definition);
    hazard->owner = entity;
    // An owner with damage responses but no health gets one point, as it would otherwise have none
    // to lose.
    if (entity && !hazard->damageResponseTypes.empty() && entity->maxHealth <= 0)
    {
        entity->maxHealth = 1;
        entity->SetHealth(entity->maxHealth);
    }
    ScheduleSpread(hazard);
    return hazard;
}

void Hazard::ReadDatabase(DatabaseEntry* entry)
{
    if (!entry)
        return;
    auto s = [entry](const char* key) { return DatabaseEntry::GetString(entry, key); };
    auto f = [entry](const char* key) { return DatabaseEntry::GetFloat(entry, key, 0.0f); };
    auto flag = [entry](const char* key) { return DatabaseEntry::GetInt(entry, key, 0) != 0; };
    onDeathSpawn = s("OnDeathSpawn");
    onDeathSpawnEffect = s("OnDeathSpawnEffect");
    spawnInvisible = flag("SpawnInvisible");
    triggerSpawn = flag("TriggerSpawn");
    spawnFadeIn = f("SpawnFadeIn");
    spawnScaleIn = f("SpawnScaleIn");
    onDeleteSpawn = s("OnDeleteSpawn");
    onDeathEarthquake = f("OnDeathEarthquake");
    std::vector<std::string> types;
    DatabaseEntry::GetStrings(entry, "DamageResponseType", types);
    damageResponseTypes.clear();
    for (const std::string& type : types)
        damageResponseTypes.push_back(DamageTypeFromName(type));
    std::vector<int> destroy;
    DatabaseEntry::GetInts(entry, "DamageResponseDestroy", destroy);
    damageResponseDestroy.assign(destroy.begin(), destroy.end());
    DatabaseEntry::GetStrings(entry, "DamageResponseSpawn", damageResponseSpawn);
    DatabaseEntry::GetFloats(entry, "DamageResponseChance", damageResponseChance);
    // Every response has all four values; missing ones read as none.
    const std::size_t n = damageResponseTypes.size();
    // The four lists are read by one shared index, so the type list sets the length and surplus
    // values are cut. With three types and two chances, the third response gets chance 0 and never
    // fires.
    damageResponseDestroy.resize(n, false);
    damageResponseSpawn.resize(n);
    damageResponseChance.resize(n, 0.0f);
    fadeTime = f("FadeTime");
    const std::string source = s("SourceType");
    // A missing name means physical damage and is not passed to the name lookup.
    sourceType = source.empty() ? DamageType::Physical : DamageTypeFromName(source);
    sourceStrength = f("SourceStrength");
    spawnOtherChance = f("SpawnOtherChance");
    spawnOtherName = s("SpawnOtherName");
    flammable = flag("Flammable");
    minSpawnCount = DatabaseEntry::GetInt(entry, "MinSpawnCount", 0);
    maxSpawnCount = DatabaseEntry::GetInt(entry, "MaxSpawnCount", 0);
}

Entity* Hazard::Owner() const
{
    return owner.GetAs<Entity>();
}

// Counts only what a hazard does unprompted, spawning on updates or spreading. One that merely
// reacts to damage or death is not active.
bool Hazard::IsActive() const
{
    return Owner() && (spawnOtherChance > 0.0f || DatabaseEntry::GetFloat(m_definition, "SpreadChance", 0.0f) > 0.0f);
}

void Hazard::Update(Entity& entity, float elapsed)
{
    (void)entity;
    (void)elapsed;
    OnOwnerUpdate(this);
}

// The size of the hit and the attacker are dropped: only the damage type selects responses, and
// what they spawn gets no owner from here.
void Hazard::OnOwnerDamaged(Entity& entity, Entity* attacker, int amount, int kind)
{
    (void)entity;
    (void)attacker;
    (void)amount;
    OnOwnerDamaged(this, kind);
}

void Hazard::OnOwnerDied(Entity& entity, Entity* attacker)
{
    (void)entity;
    OnOwnerDeath(attacker, this);
}

// Must run while the owner reference still resolves, because SpawnObjects takes the position from
// it.
void Hazard::OnOwnerDeleted(Entity& entity)
{
    (void)entity;
    SpawnObjects(this, onDeleteSpawn, nullptr);
}

float Hazard::WeatheredChance(int damageType, float chance) const
{
    const Entity* at = Owner();
    // Weather alters fire only, and a chance of 1 or more stays certain in any weather.
    if (damageType != DamageType::Fire || chance >= 1.0f || !at)
        return chance;
    HazardWeather weather;
    if (sampleWeather)
        weather = sampleWeather(at->position);
    else if (g_game && g_game->weather)
    {
        // The game's weather: its rain intensity, its wind, measured against the strongest wind it allows.
        const WeatherSample sample = g_game->weather->SampleAt(at->position);
        weather.rain = sample.intensity;
        weather.wind = sample.wind;
        weather.windReference = g_game->weather->settings.MaxTotalWindSpeed;
    }
    // Rain goes in negated and wind as a share of the reference: a wind of length 5 against 20
    // passes 0.25. A reference of zero skips the wind step and so the division.
    chance *= SignedMultToFactor(-weather.rain);
    if (weather.windReference > 0.0f)
        chance *= SignedMultToFactor(weather.wind.Length() / weather.windReference);
    return chance;
}

void Hazard::OnOwnerDamaged(Hazard* hazard, int damageType)
{
    if (!hazard)
        return;
    // Each matching entry draws for itself, so a type listed twice can respond twice to one hit.
    for (std::size_t i = 0; i < hazard->damageResponseTypes.size(); ++i)
    {
        if (hazard->damageResponseTypes[i] != damageType)
            continue;
        const float p = hazard->WeatheredChance(damageType, hazard->damageResponseChance[i]);
        // A chance of 0.25 fires on a draw of 0.1 but not on 0.25 itself.
        if (p <= 0.0f || Draw() >= p)
            continue;
        if (hazard->damageResponseDestroy[i])
            if (Entity* at = hazard->Owner())
                at->ScheduleDelete(hazard->fadeTime);
        // Runs after the delete is scheduled and looks the owner up again, so it counts on
        // ScheduleDelete leaving the owner in place for now.
        SpawnObjects(hazard, hazard->damageResponseSpawn[i], nullptr);
    }
}

void Hazard::OnOwnerDeath(Entity* attacker, Hazard* hazard)
{
    Entity* at = hazard ? hazard->Owner() : nullptr;
    if (!at)
        return;
    // The attacker goes along as the spread source, which makes it, or its own owner, the owner of
    // what appears.
    SpawnObjects(hazard, hazard->onDeathSpawn, attacker);
    if (!hazard->onDeathSpawnEffect.empty() && g_game)
        g_game->SpawnEffect(hazard->onDeathSpawnEffect, at->position, kDeathEffectTime, nullptr);
    if (hazard->onDeathEarthquake > 0.0f && g_game)
        g_game->Earthquake(at->position, hazard->onDeathEarthquake);
}

// Returns how many objects were made, which is fewer than drawn when one cannot be created.
int Hazard::SpawnObjects(Hazard* hazard, const std::string& objectName, Entity* spreadSource)
{
    Entity* at = hazard ? hazard->Owner() : nullptr;
    if (!at || objectName.empty())
        return 0;
    const int range = hazard->maxSpawnCount - hazard->minSpawnCount;
    int extra = 0;
    if (range > 0)
    {
        // With a minimum of 2 and a maximum of 4, a draw of 0.5 gives int(1.5) = 1 extra, so 3
        // objects. The cap handles a draw of exactly 1, which would give 3 extra. A maximum below
        // the minimum yields just the minimum.
        extra = int(Draw() * float(range + 1));
        if (extra > range)
            extra = range;
    }
    const int n = hazard->minSpawnCount + extra;
    int made = 0;
    for (; made < n; ++made)
    {
        Entity* object = MakeAt(objectName, *at);
        if (!object)
            break;
        if (hazard->spawnInvisible)
            object->opacity = 0.0f;
        if (hazard->triggerSpawn && object->TakesKey())
        {
            // The object is given a fresh key and triggered at once with the same one, so it is
            // set off by its own key. This goes only to objects that take keys.
            const std::string key = FormatString("hazard%d", g_random ? g_random->Int(kKeyNumbers, 0) : 0);
            object->SetKey(key);
            object->OnTrigger(spreadSource, key);
        }
        if (hazard->spawnFadeIn > 0.0f)
        {
            // A fade-in overrides the invisible flag: the object starts at 0 but ends fully
            // visible.
            object->opacity = 0.0f;
            object->FadeTo(1.0f, hazard->spawnFadeIn);
        }
        if (hazard->spawnScaleIn > 0.0f)
            object->GrowIn(hazard->spawnScaleIn);
        if (spreadSource)
            object->SetOwner(spreadSource->GetOwner() ? spreadSource->GetOwner() : spreadSource);
    }
    return made;
}

void Hazard::ScheduleSpread(Hazard* hazard)
{
    Entity* at = hazard ? hazard->Owner() : nullptr;
    DatabaseEntry* entry = hazard ? hazard->Definition() : nullptr;
    // Unlike Draw, a missing generator here means no spread at all. Owners flagged as spawned
    // never schedule one.
    if (!at || !entry || at->spawned || !g_game || !g_random)
        return;
    if (!g_random->Chance(DatabaseEntry::GetFloat(entry, "SpreadChance", 0.0f), 0))
        return;
    Event* event = Game::NewEvent("spread");
    if (!event)
        return;
    // The handler of "spread" has to read these in the same order: fade-in, scale-in, move time.
    // SpreadTime is not among them, as it is the delay of the event.
    event->parameters.WriteFloat(DatabaseEntry::GetFloat(entry, "SpreadFadeIn", 0.0f));
    event->parameters.WriteFloat(DatabaseEntry::GetFloat(entry, "SpreadScaleIn", 0.0f));
    event->parameters.WriteFloat(DatabaseEntry::GetFloat(entry, "SpreadMoveTime", 0.0f));
    g_game->PostEvent(event, at, DatabaseEntry::GetFloat(entry, "SpreadTime", 0.0f));
}

void Hazard::OnOwnerUpdate(Hazard* hazard)
{
    Entity* at = hazard ? hazard->Owner() : nullptr;
    // The chance applies per call, whatever time has passed: 0.01 at 30 updates a second averages
    // one object in about 3.3 seconds.
    if (!at || hazard->spawnOtherChance <= 0.0f || Draw() >= hazard->spawnOtherChance)
        return;
    // Bypasses SpawnObjects, so exactly one object is tried, without the count, fade or ownership
    // rules.
    MakeAt(hazard->spawnOtherName, *at);
}
