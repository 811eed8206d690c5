#include "server/entities/Trap.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "server/game/Entity.h"

#include <algorithm>

std::function<void(Trap& trap, Entity* victim, float delay)> Trap::goOffHook;

namespace
{
constexpr float kTrapSoundRange = 100.0f; // as every object sound

bool Roll(float chance)
{
    return g_random ? g_random->Chance(chance, 0) : chance >= 1.0f;
}
} // namespace

Trap::Trap(DatabaseEntry* entry) : definition(entry)
{
    if (!entry)
        return;
    allowedOnObjects = DatabaseEntry::GetInt(entry, "NotAllowedOnObjects", 0) == 0;
    jostleMult = DatabaseEntry::GetFloat(entry, "JostleMult", 0.0f);
    multipleTriggers = DatabaseEntry::GetInt(entry, "MultipleTriggers", 0) != 0;
    canBeDisarmed = DatabaseEntry::GetInt(entry, "CanBeDisarmed", 1) != 0;
    triggerChance = DatabaseEntry::GetFloat(entry, "TriggerChance", 1.0f);
}

void Trap::SetHolder(Entity* entity)
{
    holder = entity;
    if (entity)
        difficulty = std::max(1, entity->GetStat(CharacterStat::Skill1));
}

ClassInfo* Trap::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

int Trap::EntryId() const
{
    return definition ? definition->Id() : -1;
}

bool Trap::IsSpent() const
{
    if (!CanGoOff())
        return true;
    return waitingForVictim && !victim.Get();
}

bool Trap::OnOpeningStarted(float delay, Entity* who)
{
    if (!CanGoOff() || !Roll(triggerChance))
        return false;
    victim = who;
    waitingForVictim = delay > 0.0f;
    if (goOffHook)
        goOffHook(*this, who, delay);
    else
        waitingForVictim = false;
    triggered = true;
    ++timesGoneOff;
    const std::string sound = DatabaseEntry::GetString(definition, "TriggerSound");
    if (Entity* at = holder.GetAs<Entity>(); at && !sound.empty())
        at->PlaySound(sound, kTrapSoundRange, 0.0f);
    return true;
}

bool Trap::Jostle(float value)
{
    return CanGoOff() && jostleMult * value > 0.0f && Roll(jostleMult * value) &&
           OnOpeningStarted(0.0f, victim.GetAs<Entity>());
}

bool Trap::TryDisarm(int disarmValue)
{
    if (!CanGoOff() || !canBeDisarmed)
        return false;
    const float chance = g_gameData ? g_gameData->GetLevelGapChance(difficulty, disarmValue) : 0.0f;
    if (!Roll(chance))
        return false;
    disarmed = true;
    return true;
}

void Trap::GoOff(Entity* who)
{
    const float saved = triggerChance;
    triggerChance = 1.0f;
    OnOpeningStarted(0.0f, who);
    triggerChance = saved;
}
