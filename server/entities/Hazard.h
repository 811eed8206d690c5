// A hazard attached to a world object by its definition: a burning barrel, a fragile crate, a spore
// pod. The owner tells it of its ticks, damage, death and deletion; the hazard then spawns objects,
// reacts to damage of given types by destroying its owner, marks the owner as a damage source or as
// flammable, and spreads copies of the owner over time. Not an entity: a safe class the game may
// point at.
#pragma once

#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"

#include <functional>
#include <string>
#include <vector>

class DatabaseEntry;
class Entity;

// The weather at a position as a hazard sees it; the weather installs the sampler.
struct HazardWeather
{
    float rain = 0.0f;
    Vec2 wind{0.0f, 0.0f};
    float windReference = 0.0f; // the wind strength that doubles a fire chance; 0 leaves wind out
};

class Hazard : public SafeClass
{
public:
    static constexpr float kDeathEffectTime = 5.0f;
    static constexpr int kKeyNumbers = 1000; // "hazard%d" keys of spawned traps run 0 to 999

    explicit Hazard(DatabaseEntry* definition);
    ~Hazard() override = default;

    // A hazard of the entry on the owner (none without an entry); a hazard that answers damage makes an
    // owner without health damageable with 1, and the spread is scheduled.
    static Hazard* Create(DatabaseEntry* definition, Entity* owner);
    void ReadDatabase(DatabaseEntry* definition);

    // The owner's calls.
    virtual void Update(Entity& owner, float elapsed);
    virtual void OnOwnerDamaged(Entity& owner, Entity* attacker, int amount, int kind);
    virtual void OnOwnerDied(Entity& owner, Entity* attacker);
    virtual void OnOwnerDeleted(Entity& owner);

    // The response to damage of type t, with the weather of fire.
    static void OnOwnerDamaged(Hazard* hazard, int damageType);
    static void OnOwnerDeath(Entity* attacker, Hazard* hazard);
    // n objects of the name at the owner, n from "MinSpawnCount" to "MaxSpawnCount"; the number made.
    static int SpawnObjects(Hazard* hazard, const std::string& objectName, Entity* spreadSource);
    static void ScheduleSpread(Hazard* hazard);
    static void OnOwnerUpdate(Hazard* hazard);
    // The chance of a response after the weather: rain lowers fire, wind raises it.
    float WeatheredChance(int damageType, float chance) const;

    DatabaseEntry* Definition() const { return m_definition; }
    Entity* Owner() const;
    // The owner counts as a damage source of this DamageType and strength ("SourceType", "SourceStrength").
    virtual int GetSourceType() const { return sourceType; }
    virtual float GetSourceStrength() const { return sourceStrength; }
    // The hazard acts on its own over time: it spawns other things or spreads.
    virtual bool IsActive() const;

    SafePointer owner;
    std::string onDeathSpawn;
    std::string onDeathSpawnEffect;
    bool spawnInvisible = false;
    bool triggerSpawn = false;
    float spawnFadeIn = 0.0f;
    float spawnScaleIn = 0.0f;
    std::string onDeleteSpawn;
    float onDeathEarthquake = 0.0f;
    std::vector<int> damageResponseTypes;
    std::vector<bool> damageResponseDestroy;
    std::vector<std::string> damageResponseSpawn;
    std::vector<float> damageResponseChance;
    float fadeTime = 0.0f;
    int sourceType = 0;
    float sourceStrength = 0.0f;
    float spawnOtherChance = 0.0f;
    std::string spawnOtherName;
    bool flammable = false;
    int minSpawnCount = 0, maxSpawnCount = 0;

    // Samples the weather at a position; unset, the game's weather answers (a clear, still sky without one).
    static std::function<HazardWeather(const WorldPos2& position)> sampleWeather;

private:
    DatabaseEntry* m_definition; // not owned; none for an unknown name
};
