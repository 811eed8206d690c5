/*
 * Takes a trap from a contact to its effect in two steps. A contact that passes the trigger chance
 * stores the victim. "Trigger" then tries the disarm, the dud roll and the delay, and "Activate"
 * runs the skill and the alarm. Each step comes through the game's event queue or, without a
 * delay, as a direct call, so both handlers must cope with a null event. For a single-use trap,
 * triggered bars new contacts during the wait and spent closes it afterwards.
 */
#include "server/entities/Trap.h"

#include "content/DatabaseEntry.h"
#include "core/ClassRegistry.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatusEffectBase.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/entities/Skill.h"
#include "server/game/Entity.h"
#include "world/World.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kTrapLevelStat = 12; // the level of the skill in tree 0, slot 0: the trap's own skill

bool Roll(float chance)
{
    // Without a random source only a chance of 1 or more succeeds: 0.5 then fails every time.
    return g_random ? g_random->Chance(chance, 0) : chance >= 1.0f;
}

float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

float Between(float lo, float hi)
{
    return g_random ? g_random->Lerp(lo, hi, 0) : lo;
}

// The trap's own event types: a name lookup ignores case and would find the entity's "trigger" first.
const Event* TrapEventType(const char* name)
{
    if (!g_eventSystem)
        return nullptr;
    // Searched from the back with an exact compare, so among types of the same name the one
    // nearest the end is taken.
    const auto& types = g_eventSystem->Types();
    for (auto it = types.rbegin(); it != types.rend(); ++it)
        if ((*it)->name == name)
            return it->get();
    return nullptr;
}

void PostTo(Trap& trap, const char* name, float delay)
{
    // An unregistered type drops the post silently, so RegisterEventNames must have run before a
    // delayed step can happen.
    const Event* type = TrapEventType(name);
    if (!type || !g_game || !g_eventSystem)
        return;
    g_game->PostEvent(g_eventSystem->CreateEvent(type), &trap, delay);
}
} // namespace

Trap::Trap(DatabaseEntry* entry)
{
    // A virtual call inside a constructor runs Trap's own version, even when a derived class is
    // being built.
    ReadDatabase(entry);
}

Trap::~Trap()
{
    // A trap that is gone must not answer its own queued events.
    if (g_game)
        g_game->CancelEventsFor(this);
    delete skill;
}

ClassInfo* Trap::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

void Trap::RegisterEventNames()
{
    if (!g_eventSystem)
        return;
    g_eventSystem->RegisterEvent("Trigger");
    g_eventSystem->RegisterEvent("Activate");
}

void Trap::RegisterEventHandlers()
{
    ClassInfo* record = FindServerClass(kClassName);
    if (!record)
        return;
    // The handler is bound to the type found by name; without the registered type nothing is
    // added.
    if (const Event* type = TrapEventType("Trigger"))
        record->AddEventHandler(type, MemberEventHandler<Trap, &Trap::OnTrigger>);
    if (const Event* type = TrapEventType("Activate"))
        record->AddEventHandler(type, MemberEventHandler<Trap, &Trap::OnActivate>);
}

void Trap::ReadDatabase(DatabaseEntry* entry)
{
    if (!entry)
        return;
    definition = entry;
    auto f = [entry](const char* key) { return DatabaseEntry::GetFloat(entry, key, 0.0f); };
    auto s = [entry](const char* key) { return DatabaseEntry::GetString(entry, key); };
    auto b = [entry](const char* key) { return DatabaseEntry::GetInt(entry, key, 0) != 0; };
    triggerChance = f("TriggerChance");
    triggerSound = s("TriggerSound");
    alarmSound = s("AlarmSound");
    disarmSound = s("DisarmSound");
    trapSound = s("TrapSound");
    trapPrint = s("TrapPrint");
    trapEffect = s("TrapEffect");
    shortDelayMin = f("ShortDelayMin");
    shortDelayMax = f("ShortDelayMax");
    longDelayMin = f("LongDelayMin");
    longDelayMax = f("LongDelayMax");
    groundTrapDelayMult = f("GroundTrapDelayMult");
    dudChance = f("DudChance");
    longDelayChance = f("LongDelayChance");
    alarmChance = f("AlarmChance");
    alarmRange = f("AlarmRange");
    const std::string skillName = s("Skill");
    if (!skillName.empty())
    {
        // Reading a second entry replaces the owned skill; an entry that names no skill leaves the
        // earlier one in place.
        delete skill;
        skill = new Skill(g_gameData ? g_gameData->FindSkill(skillName) : nullptr);
        skill->treeIndex = 0;
        skill->slotIndex = 0;
        // The skill gets whatever owner is set at this moment. SetOwner passes later changes on.
        skill->SetOwner(GetOwner());
    }
    silent = b("Silent");
    multipleTriggers = b("MultipleTriggers");
    allowedOnObjects = !b("NotAllowedOnObjects");
    spareQuestMonsters = b("DontEffectQuestMonsters");
    canBeDisarmed = b("CanBeDisarmed");
    maxVictimRange = f("MaxVictimRange");
    interruptsVictim = b("InterruptsVictim");
    jostleMult = f("JostleMult");
    environmentFire = b("EnvironmentFire");
}

void Trap::SetOwner(Entity* entity)
{
    if (entity == GetOwner())
        return;
    owner = entity;
    const int level = entity ? entity->GetStat(kTrapLevelStat) : 0;
    // This is a snapshot taken when the owner changes, whereas GetLevel asks the owner anew on
    // each call.
    perceivedLevel = g_gameData ? g_gameData->RandomizeLevel(level) : level;
    if (skill)
        skill->SetOwner(entity);
}

void Trap::SetHolder(Entity* entity)
{
    // Clearing the pointer first defeats the same-owner test in SetOwner, which would otherwise
    // return before rolling.
    owner = nullptr;
    SetOwner(entity);
}

Entity* Trap::GetOwner() const
{
    return owner.GetAs<Entity>();
}

Entity* Trap::GetVictim() const
{
    return victim.GetAs<Entity>();
}

int Trap::GetLevel() const
{
    const Entity* at = GetOwner();
    return at ? at->GetStat(kTrapLevelStat) : 0;
}

int Trap::EntryId() const
{
    return definition ? definition->Id() : -1;
}

bool Trap::IsSpent() const
{
    // While a launched projectile still exists the trap does not count as spent, so its holder can
    // wait for the shot to end. A trap with multiple triggers is never spent, even after Fizzle.
    return !multipleTriggers && (spent || (projectileLaunched && !projectile.Get()));
}

void Trap::TryTrigger(float maxDelay, Entity* who)
{
    if (!who || IsSpent() || triggered)
        return;
    if (!Roll(triggerChance))
        return;
    // Stored only after the roll has passed, so a failed contact leaves the earlier victim in
    // place.
    victim = who;
    ScheduleTrigger(maxDelay);
}

void Trap::ScheduleTrigger(float maxDelay)
{
    // At most one "Trigger" stays queued: a new contact on a reusable trap replaces the waiting
    // one. With maxDelay 2 and a draw of 0.25 the new one comes after 0.5 seconds.
    if (g_game)
        g_game->CancelPendingEvents(TrapEventType("Trigger"), this);
    if (maxDelay > 0.0f && g_game)
        PostTo(*this, "Trigger", Draw() * maxDelay);
    else
        OnTrigger(nullptr);
}

void Trap::OnTrigger(Event*)
{
    Entity* at = GetOwner();
    if (!at)
        return;
    // Comes before the sound and the triggered mark, so a disarmed trap plays no trigger sound and
    // never reaches the delay.
    if (TryDisarm(GetVictim()))
        return;
    if (!silent && !triggerSound.empty())
        at->PlaySound(triggerSound, kOwnerSoundRange, 0.0f);
    // Set before the delay starts; otherwise further contacts could set the trap off again while
    // "Activate" is waiting.
    if (!multipleTriggers)
        triggered = true;
    // A dud has already played its trigger sound. Fizzle then uses up a single-use trap, while a
    // reusable one can be set off again.
    if (Roll(dudChance))
    {
        Fizzle();
        return;
    }
    // One roll picks the long or the short range, then a value within it. A short delay of 1.0 on
    // a ground trap with multiplier 0.5 waits 0.5 seconds; a multiplier of 0 makes it go off at
    // once.
    float delay = Roll(longDelayChance) ? Between(longDelayMin, longDelayMax) : Between(shortDelayMin, shortDelayMax);
    if (isGroundTrap)
        delay *= groundTrapDelayMult;
    if (delay > 0.0f && g_game)
        PostTo(*this, "Activate", delay);
    else
        OnActivate(nullptr);
}

bool Trap::TryDisarm(Entity* who)
{
    if (!who || !canBeDisarmed || multipleTriggers)
        return false;
    const int disarm = who->GetStat(CharacterStat::DisarmTrap);
    if (disarm == 0)
        return false;
    // The factor from the victim's stat and the trap's level is used directly as the chance of
    // success.
    if (!Roll(LevelDifferenceFactor(disarm, GetLevel())))
        return false;
    if (Entity* at = GetOwner(); at && !disarmSound.empty())
        at->PlaySound(disarmSound, kOwnerSoundRange, 0.0f);
    // Called before spent is set, so the callback still sees a trap that is not spent.
    who->OnTrapDisarmed(this);
    spent = true;
    return true;
}

bool Trap::RunSkill(Entity* at, Entity* who)
{
    // The first kind of skill that matches decides, and the later ones are not tried. True lets
    // OnActivate go on to alarm, sound and message; false means the trap fizzled. A trap without a
    // skill definition returns true and so still makes its noise.
    const SkillDefinition* d = skill ? skill->Definition() : nullptr;
    if (!d)
        return true;
    if (d->TeleportDown && at && at->position.cell == 0)
        return true;
    if (d->MonstersToSpawn > 0 || d->MaxMonstersToSpawn > 0)
    {
        // The monsters rise at the victim, who stands in for a body.
        if (at && skill->SpawnMonsters(at, who, nullptr))
            return true;
        Fizzle();
        return false;
    }
    if (skill->HasWind())
    {
        if (at)
        {
            skill->BlowWind(at, at->position);
            skill->SpawnAreaEffect(at);
        }
        return true;
    }
    if (skill->HasShutDoors())
    {
        if (at)
            skill->ShutDoors(at, at->position);
        return true;
    }
    if (!d->Projectile.empty())
    {
        // OnActivate looks at this pointer afterwards to tell a shot in flight from a trap that is
        // finished.
        if (at)
            projectile = skill->LaunchProjectile(at, who, at->position, false, false);
        return true;
    }
    if (const StatusEffectBase* effect = d->GetStatusEffect(); effect && effect->GetEntry())
    {
        DatabaseEntry* entry = effect->GetEntry();
        // With AllEnemies the query around the owner decides who is affected, and the victim may
        // be null. Otherwise only the victim is, and a MaxRange of 0 or less means no limit. With
        // MaxRange 5 a victim at distance 6 gets no effect, yet the trap still counts as gone off.
        if (d->AllEnemies)
        {
            if (!at || !g_game)
                return true;
            std::vector<Entity*> around;
            g_game->GetEntitiesAroundEntity(at, around, d->MaxRange, kHostileQuery, false);
            for (Entity* e : around)
                e->AddStatusEffect(entry, at, GetLevel(), 0);
        }
        else if (who && (d->MaxRange <= 0.0f || (at && EntityBase::DistanceTo(at, who, true) < d->MaxRange)))
            who->AddStatusEffect(entry, at, GetLevel(), 0);
        return true;
    }
    // Reached only when none of the skill kinds above applied, so it guards the direct attack
    // alone.
    if (spareQuestMonsters)
        if (const auto* actor = dynamic_cast<const Actor*>(who); actor && actor->IsSpecial())
        {
            Fizzle();
            return false;
        }
    // The owner stands in as the attacker: damage needs someone to come from.
    bool hit = false;
    if (who)
        skill->AttackTargets(at, who, nullptr, hit);
    return true;
}

void Trap::RaiseAlarm(Entity* at, Entity* who)
{
    if (!at)
        return;
    if (g_serverHost && !alarmSound.empty())
        g_serverHost->QueueSoundEvent(alarmSound, at->entityId, at->position, kEventSoundRange, 0.0f, false);
    if (!g_game)
        return;
    if (Event* heard = Game::NewEvent("HeardSound"))
    {
        heard->WriteObjectRef(who);
        g_game->SendEventToEntitiesInRange(heard, at, alarmRange, kNearbyLivingFilter);
    }
    // The general alarm is raised only when the call for spawn traps returns false.
    if (!g_game->SetOffSpawnTrapsInRange(at, who, alarmRange))
        g_game->RaiseAlarm(at, who, alarmRange);
}

void Trap::OnActivate(Event*)
{
    Entity* at = GetOwner();
    Entity* who = GetVictim();
    // Done before the range test, so a victim who has already run out of range is interrupted too.
    if (interruptsVictim)
        if (auto* sentient = SentientCast<Sentient>(who))
            sentient->InterruptPendingActions();
    // With a limit of 10, a victim at 12 makes the trap fizzle, and so does a missing victim or
    // owner. A limit of 0 turns the test off.
    if (maxVictimRange > 0.0f && (!who || !at || EntityBase::DistanceTo(at, who, false) > maxVictimRange))
    {
        Fizzle();
        return;
    }
    if (!RunSkill(at, who))
        return;
    // Without a random source Draw gives 0, so here, unlike in Roll, every positive chance
    // succeeds.
    if (alarmChance > 0.0f && Draw() < alarmChance)
        RaiseAlarm(at, who);
    if (at && g_serverHost && !trapSound.empty())
        g_serverHost->QueueSoundEvent(trapSound, at->entityId, at->position, kEventSoundRange, 0.0f, false);
    if (at && g_game && !trapEffect.empty())
        g_game->SpawnEffect(trapEffect, at->position, kEffectSeconds, nullptr);
    auto* sentient = SentientCast<Sentient>(who);
    if (!trapPrint.empty() && sentient && g_game && g_gameData && !g_gameData->SendOnlyChatMessages &&
        g_game->IsOnScreenOfAnyPlayer(sentient->position))
    {
        const std::string levelName = g_world ? g_world->GetLevelName(sentient->position.cell, g_game) : "";
        std::string text;
        MakeTextKey(text, trapPrint, "%s %s", g_game->GetSentientDisplayName(sentient, false, false, false).c_str(),
                        levelName.c_str());
        g_game->SendToAllPlayers(FormatString("msg %d \"%s\" %d %d %d %d", 4, text.c_str(), 1, 0, -1, -1));
    }
    // A shot in flight postpones the end: IsSpent turns true once the projectile is gone.
    // Everything else is finished now.
    if (projectile.Get())
        projectileLaunched = true;
    else
        spent = true;
}

void Trap::Jostle(float amount)
{
    // With a multiplier of 0.1 and an amount of 3 the chance is 0.3. Success goes straight to
    // OnActivate, past the trigger chance, the disarm, the dud roll and the delay.
    const float chance = jostleMult * amount;
    if (chance > 0.0f && Draw() < chance)
        OnActivate(nullptr);
}

bool Trap::OnOpeningStarted(float delay, Entity* who)
{
    // Tested here as well as in TryTrigger: on a closed trap the stored victim may still be this
    // entity, and the comparison below would report a new catch.
    if (!who || IsSpent() || triggered)
        return false;
    TryTrigger(delay, who);
    return GetVictim() == who;
}

void Trap::GoOff(Entity* who)
{
    if (!who || IsSpent() || triggered)
        return;
    victim = who;
    // Only the trigger chance is skipped; OnTrigger can still end in a disarm or a dud.
    ScheduleTrigger(0.0f);
}
