// How intense a player's current fight is, per kind of combat music: every combat event between the
// player and a monster feeds the entry of the monster's "Music" database entry, entries decay, the
// strongest becomes the current music (with a lead needed to take over, so the music does not flip),
// and the total gives the volume. The player's record carries the current music and the volume.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class DatabaseEntry;
class Entity;

// The float keys of a Music entry an intensity entry reads, each 0 when absent. The seven gains are
// multiplied by "IntensityMult" once, when the entry is made. K(member, key, isGain).
// clang-format off
#define LIFESTONE_COMBAT_INTENSITY_KEYS(K) \
    K(missedGain, "MissedIntensity", true) K(painGain, "PainIntensity", true) \
    K(missGain, "MissIntensity", true) K(hitGain, "HitIntensity", true) \
    K(killGain, "KillIntensity", true) K(killedGain, "KilledIntensity", true) \
    K(enemySkillGain, "EnemySkillUseIntensity", true) \
    K(decreasePerSecond, "IntensityDecreasePerSecond", false) K(diffToChange, "IntensityDiffToChange", false) \
    K(maxIntensity, "MaxIntensity", false) K(minVolumeIntensity, "MinVolumeIntensity", false) \
    K(maxVolumeIntensity, "MaxVolumeIntensity", false)
// clang-format on

class CombatIntensityEntry
{
public:
    // Reads the entry's keys; value starts at 0.
    explicit CombatIntensityEntry(const DatabaseEntry* musicEntry);

    // value += amount, capped at maxIntensity.
    void Add(float amount);

#define LIFESTONE_INTENSITY_MEMBER(member, key, isGain) float member = 0.0f;
    LIFESTONE_COMBAT_INTENSITY_KEYS(LIFESTONE_INTENSITY_MEMBER)
#undef LIFESTONE_INTENSITY_MEMBER
    float mult = 0.0f; // "IntensityMult"
    const DatabaseEntry* music = nullptr;
    float value = 0.0f;
};

class CombatIntensity
{
public:
    // The entry of the sentient's music (its monster type's, else its archetype's), made on first use;
    // none for none, a sentient without music (a player) or one whose entry is not of type Music.
    CombatIntensityEntry* GetEntry(const Entity* sentient);
    // Adds the entry's gain (a member pointer such as &CombatIntensityEntry::hitGain) for the sentient's
    // music; nothing without an entry.
    void AddGain(const Entity* sentient, float CombatIntensityEntry::*gain);
    // Decay, then the choice of the current music.
    void Update(float seconds);
    // 0..1 from the sum over every entry, between the current entry's volume thresholds.
    float GetVolume() const;
    // The database id of the current music; -1 without one or while it is below its volume threshold.
    int32_t GetCurrentMusicId() const;
    void Clear();

    const std::vector<std::unique_ptr<CombatIntensityEntry>>& GetEntries() const { return entries; }
    int32_t GetCurrent() const { return current; }

private:
    std::vector<std::unique_ptr<CombatIntensityEntry>> entries; // in order of creation
    int32_t current = -1;
};
