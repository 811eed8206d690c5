// A server with the sentient and combat fixtures, the combat system, and damage steps that pass
// amounts through unchanged until a test sets a factor.
#pragma once

#include "server/CombatSystem.h"
#include "server/entities/SentientTestSupport.h"

namespace combattest
{
// A being that is not inanimate (poison and infection reach it).
struct Living : Sentient
{
    bool IsInanimate() const override { return false; }
};

// The combat system for a scope.
struct ScopedCombatSystem
{
    ScopedCombatSystem() { CombatSystem::Create(); }
    ~ScopedCombatSystem() { CombatSystem::Destroy(); }
    ScopedCombatSystem(const ScopedCombatSystem&) = delete;
    ScopedCombatSystem& operator=(const ScopedCombatSystem&) = delete;
};

struct CombatWorld : sentienttest::SentientServer
{
    CombatWorld() : SentientServer(servertest::ServerFixture("combat.gdb"))
    {
        g_gameData->DirectDamagePercent.fill(1.0f);
        g_gameData->DamageOverTimePercent.fill(0.0f);
        g_gameData->DamageAgainstShields.fill(1.0f);
        g_gameData->DamageAgainstArmorPlating.fill(1.0f);
        g_gameData->DamageAgainstStructure.fill(1.0f);
        g_gameData->DynamicStatBase.fill(0.0f);
    }

    // A sentient in the table with health and no defence.
    template <typename T = Living> T* Target(int health)
    {
        T* t = Make<T>();
        t->maxHealth = t->health = health;
        t->SetStat(CharacterStat::MaxHealth, health);
        for (int stat : {CharacterStat::Defense, CharacterStat::Armor, CharacterStat::Block, CharacterStat::Parry,
                         CharacterStat::Deflection, CharacterStat::Dodge, CharacterStat::Evade})
            t->SetStat(stat, 0);
        return t;
    }

    ScopedCombatSystem combatSystem;
    CombatSystem& combat = *g_combatSystem;
};
} // namespace combattest
