// A status effect running on a sentient: the definition read at its level (StatusEffectBase) plus what
// the server keeps of one instance: who inflicted it, whom it sits on, the tag its source gave it, the
// damage it can still absorb and the skills it fires on combat events. It is set up from the inflicter
// (Init), attached to its carrier (SetTarget, Start), ticked by the carrier's effect list (Update),
// reacts to behaviour and combat events, adds its share to stats and damage and cleans up in End.
#pragma once

#include "core/GameTime.h"
#include "core/SafeClass.h"
#include "gamedata/StatusEffectBase.h"

#include <array>
#include <memory>

class DamageList;
class DatabaseEntry;
class Entity;
class Event;
class Sentient;
class Skill;

class StatusEffect : public StatusEffectBase
{
public:
    static constexpr int kAttachedSkills = 5;      // OnHit, OnKill, WhenHit, WhenMissed, WhenKilled
    static constexpr float kFadeSeconds = 2.0f;    // "Alpha" fades in and out over this long
    static constexpr float kSoundRange = 400.0f;   // start and end sounds
    static constexpr float kSpottedRange = 300.0f; // "MustRemainUnknown": enemies nearer than this see it
    static constexpr float kMovingDamageSpacing = 1.0f; // "OnlyDamageWhenMoving": one change a second
    static constexpr float kLifeStealVolume = 100.0f;
    // A restarted "StrengthTime" duration stays within these: above 0, so that it still runs one tick,
    // and within a year of game time, which no effect outlasts.
    static constexpr float kMinDuration = 0.05f;
    static constexpr float kMaxDuration = 365.0f * 24.0f * 3600.0f;

    StatusEffect();
    ~StatusEffect() override;

    // Binds the definition at the level and scales it by the inflicter's modifiers (a non-sentient
    // inflicter, or none, scales nothing); makes the attached skills.
    void Init(DatabaseEntry* entry, int level, Entity* inflicter);
    // Moves the effect models to the new carrier and hands it the attached skills.
    void SetTarget(Sentient* sentient);
    void AttachEffectModels();
    void DetachEffectModels();
    // The one-time parts: fade, timers, faction, model, surfaces, sound; may mark it removed.
    void Start();
    // Arms the duration; "StrengthTime" scales the stored "TotalTime" again at every restart.
    void StartDuration();
    bool IsForever() const override;
    // "OnlyWhenRaiding" and "OnlyWhenBeingRaided" against the carrier's covenant.
    bool IsActive() const;
    // The conditions under which the effect must end, in their order.
    bool ShouldEnd(Sentient& sentient);

    // One server tick; true when the effect has ended (always once marked removed).
    bool Update(Sentient& sentient, float dt);
    // Undoes the visible parts.
    void End();
    // The "Combine" stacking rule: the newly added effect merges into this one.
    void Combine(StatusEffect& added);

    // The steps of a tick.
    void ApplyHealthChange(Sentient& sentient, bool moving);
    void ApplyPowerChange(Sentient& sentient);
    void ApplyShieldsChange(Sentient& sentient);
    void ApplyArmorPlatingChange(Sentient& sentient);
    void DamageOthers(Sentient& sentient);
    void ApplyAura();
    void ShareHealth();
    void EatEnhancements(Entity* victim);

    // A behaviour event of the carrier (other: the entity it names, or none).
    void OnSimpleEvent(int kind, Entity* other);
    // A combat event of the carrier, read from its start.
    void HandleEvent(Event* event);
    bool RollSkillChance() const;

    // The additive share of a stat in a stat pass.
    void ApplyStatModifier(int stat, int& value, int pass) const;
    // The percent share (a fraction) of a stat.
    float GetStatPercent(int stat) const;
    // Lowers a hit by the effect's shields.
    void AbsorbDamage(Entity* source, int& damage);
    // Bonus damage ranges: kind 1 the weapon's, kind 3 the elemental shares of the carrier's own damage.
    void AddExtraDamage(int kind, DamageList& list);

    // The dynamic value of a kind: its change in the additive pass 0, its multiplier in the
    // multiplicative pass 1; 0 once removed, when inactive or for a kind outside the table.
    float GetDynamicValue(int kind, int pass) const;
    // The effect's own conditions against a target.
    bool CheckConditions(const Sentient& target) const;
    // Whether clients may see it.
    bool IsVisible() const { return !Hide; }

    // Arms the timer for exactly seconds (not armed for 0 or less).
    static void ArmFixedTimer(RandomTimer& timer, float seconds);

    // The entity the effect counts as coming from: its inflicter while it is there, else its carrier.
    Entity* GetSource() const;
    Sentient* GetTarget() const;
    Skill* GetAttachedSkill(int index) const
    {
        return index >= 0 && index < kAttachedSkills ? m_skills[std::size_t(index)].get() : nullptr;
    }

    SafePointer inflicter;
    SafePointer origin; // the sentient that carries it
    int tag = 0;
    int absorbPoints = 0;     // of "AbsorbDamage", left to take
    int explosionElement = 0; // 0 none, 1 fire, 2 ice, 3 poison, 4 lightning: the last elemental roll
    GameTime lastDamageTime;  // when the periodic change last did damage
    bool succeeded = false;   // a tick of a "CheckSuccess" effect has run

private:
    void RearmTickTimer();
    bool Fades() const;
    // Whether the definition sets any end condition and any tick step: most effects set neither, and
    // every server tick asks both.
    void CacheDefinitionFlags();
    // True when the tick ended the effect (a pet broke free).
    bool RunTick(Sentient& sentient);
    void DamageItem(Sentient& sentient);
    void BreakHold(Sentient& sentient);
    void UseAttachedSkill(int index, Entity* on);
    bool WearsItemSet() const;

    std::array<std::unique_ptr<Skill>, kAttachedSkills> m_skills;
    std::vector<int> m_shownSurfaces; // the surface bits Start set
    bool m_hasEndConditions = true;
    bool m_hasTickWork = true;
};
