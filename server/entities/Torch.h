// A torch: a level object that gives light. It flickers, may go out by chance or in rain and wind, is
// lit by fire and put out by cold, switched by whoever uses it and, when breakable, smashed into a
// chest. Only whether it burns is saved.
#pragma once

#include "gamedata/RandomTimer.h"
#include "server/game/Entity.h"

#include <string>

class Torch : public Entity
{
public:
    static constexpr const char* kClassName = "Torch";
    static constexpr int kAnimationPriority = 14; // "idle" and "off" hold over the common animations
    static constexpr int kSnowDays = 90;          // days 0 to 89 of the year: rain falls as snow, half as wet
    static constexpr float kSnowRainFactor = 0.5f;

    Torch();

    ClassInfo* GetClassInfo() const override;
    void ReadDatabase(DatabaseEntry* entry) override;
    void Update(float elapsed) override;
    bool IsBreakable() const override { return breakable; }
    void SetupForLevel(int level) override;
    int TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                   int extra4, bool damageEquipment, bool ignoreShields) override;
    void OnDamaged(Entity* attacker, int amount, int kind) override;
    void Use(Entity* user) override;
    void Save(MessageBuffer& buffer) override;
    void Load(int version, MessageBuffer& buffer) override;
    int GetReplicatedKind() const override { return ReplicatedKind::Torch; }
    // The first torch in a game teaches its weather to put torches out.
    void OnAdded(int argument) override;
    // Rain at or above "MaxRain" puts the torch out; a "MaxRain" of 0 never.
    static void Extinguish(Entity* torch, float intensity);

    // The entity's light from the torch's state: dark while out; while lit the base intensity, varied
    // and shifted by the flicker except in a network game, where every client must see one light.
    void UpdateLight();
    // Lit or out as asked, with the light to match; the player's mark is cleared.
    void SetLit(bool value);
    // Out, as the weather, cold, chance and monsters put it out: never by a player.
    void GoOut() { SetLit(false); }
    bool IsLit() const { return lit; }
    // The light's red part is greater than both its green and its blue part.
    bool HasRedLight() const { return litColor[0] > litColor[1] && litColor[0] > litColor[2]; }
    // Out, not put out by a player, and switchable: a passing player lights it again.
    bool ShouldRelightFor() const { return !lit && toggleUsable && !putOutByPlayer; }

    bool lit = true;
    float litColor[3] = {0.0f, 0.0f, 0.0f}; // "LightColor"
    float baseIntensity = 0.0f;             // "LightFalloff"
    RandomTimer flickerTimer;
    float flickerTime = 0.0f;
    float flickerIntensity = 0.0f;
    float flickerDistance = 0.0f;
    float flickerOutChance = 0.0f;
    RandomTimer weatherTimer;
    float weatherTime = 0.0f;
    float maxWind = 0.0f; // 0: wind never blows it out
    float maxRain = 0.0f; // 0: rain never puts it out
    bool effectedByFire = false;
    bool effectedByIce = false;
    float startOffChance = 0.0f;
    bool breakable = false;
    std::string breakLikeChest; // a "Chest" entry that takes the torch's place when it breaks
    bool toggleUsable = false;
    bool putOutByPlayer = false;

private:
    void Flicker();
    void TestWeather();
    void BreakIntoChest(Entity* attacker);
};
