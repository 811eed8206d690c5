/*
 * Supplies the tuning values that behaviours run on, from a table of key names indexed by
 * behaviour code. Reading a behaviour data entry or an archetype's own entry looks up that code's
 * key list, merges the values found into the behaviour's tuning, and then calls ApplyTuning so the
 * concrete kind can refresh its own fields. Copying a behaviour shares the value list instead of
 * reading the database again. Row order in the table must therefore match the behaviour codes.
 */
#include "server/creatures/Behaviors.h"

#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "server/creatures/Actor.h"

#include <cstdlib>
#include <sstream>

// By ActorBehavior code: the keys of its behaviour data entry, then of its archetype's own entry.
const BehaviorKeys kBehaviorKeys[BehaviorBase::kCount] = {
    /* Sleep */ {"", ""},
    /* Idle */
    {"MinIdleThinkTime MaxIdleThinkTime MinIdleSoundTime MaxIdleSoundTime MinStayStillTime MaxStayStillTime "
     "IdleSoundChance IdleSoundAnswerChance IdleDistance DontRunWhenTargeted DontRunWhenHaveEnemy DontMove "
     "MinSoundDistance MaxSoundDistance DontInterruptPatrol PatrolRange",
     "IdleSoundAnimation IdleSound"},
    /* Melee */ {"DontApproachIfRangedNpc", "ChaseTime ChaseGiveUpSound SprintChance"},
    /* ReturnHome */ {"StartDistance EndDistance", ""},
    /* Ranged */ {"", "MinFireRange MaxFireRange ProjName ProjAnim ProjDamage ProjAttackSpeed"},
    /* Approach */
    {"MaxOptimalRange MaxRange MaxChaseTime ChaseGiveUpSound Sprint Strafe OnlyIfRangedNpc", ""},
    /* Retreat */
    {"MinOptimalRange MinRange RetreatTime OnHit WhenHidden DontRunWhenTargeted DontRunWhenHateEnemy "
     "RetreatDistance LowHealth UseMorale KeepRetreating Sprint Effect OnlyIfRangedNpc",
     ""},
    /* Suicide */ {"", "MaxSuicideRange"},
    /* Teleport */ {"", "MinRange TeleportTime"},
    /* Spawner */ {"MaxRange SpawnTime SpawnEntity", ""},
    /* RaiseDead */
    {"MaxRange RaiseAnyFriendly RaiseEntity RaiseTime AnimName EffectName EffectTime StatusEffect", ""},
    /* DestroyCorpse */ {"MaxRange DestroyTime", ""},
    /* EatCorpse */
    {"MaxRange SenseTime AnimName MaxCorpsesToEat StatusEffect HealthRegen ShowSurface CanMove EatEffect "
     "VictimEffect DoneSoundName FoodSpecificBonus Sprint",
     ""},
    /* FollowLeader */ {"MaxOptimalRange MaxRange", ""},
    /* AvoidLeader */ {"MinRange", ""},
    /* TeleportToLeader */ {"MaxOptimalRange MaxRange", ""},
    /* TeleportRaid */ {"MaxRange MaxRangeWithEnemy", ""},
    /* UseSkill */ {"", ""},
    /* Pray */ {"MaxPrayTime MinPrayTime", ""},
    /* LifestoneRegen */ {"MaxDistance", ""},
    /* Adventure */ {"StepDistance MaxRandomOffset MaxFailuresToChangeFinalGoal MaxFinalGoalDistance", ""},
    /* Jump */ {"MinRange MaxRange AttemptTime AttemptChance", ""},
    /* UseObject */
    {"MaxRange SenseTime AnimName UseEffect ObjectEffect UseSoundName SourceType SourceUseEffect PickupGold "
     "PickupItems TurnTorchesOff UseTriggers UseObject StartFire OnlyWhenHurt OnlyIfNewEffect OnlyClanObject "
     "OnlyWhenShieldsHurt HoldUse",
     ""},
    /* Activity */ {"ActivityTime MinHappyLevel HappyActivityChance", ""},
    /* Scout */ {"ScoutSuccessDistance", ""},
    /* Colonize */ {"ColonizeSuccessDistance", ""},
    /* AttackPlanet */ {"SuccessDistance", ""},
    /* Deliver */ {"SuccessDistance", ""},
    /* Transfer */ {"SuccessDistance", ""},
    /* AvoidDanger */ {"", ""},
};

// ---------------------------------------------------------------------------------------------------
// Tuning values.

void BehaviorTuning::Read(DatabaseEntry* entry, const char* keys)
{
    if (!entry || !keys)
        return;
    // Starting from the values already held lets a second read add to the first. Working on a
    // private copy leaves other behaviours that share the old list unaffected.
    Values read = m_values ? *m_values : Values();
    std::istringstream list(keys);
    std::string key;
    while (list >> key)
    {
        std::vector<std::string> values;
        DatabaseEntry::GetStrings(entry, key, values);
        // A key the entry gives no value for keeps what an earlier read stored.
        if (values.empty())
            continue;
        // Only the first text is parsed: "250 400" split into two texts gives 250, and text that
        // does not start with a number gives 0. This must come before the texts are moved into the
        // list below.
        const float number = std::strtof(values.front().c_str(), nullptr);
        bool replaced = false;
        for (Value& old : read)
            if (old.name == key)
            {
                old.texts = values;
                old.number = number;
                replaced = true;
            }
        if (!replaced)
            read.push_back(Value{key, std::move(values), number});
    }
    // The finished list is swapped in whole and is const from here on, which is what makes sharing
    // it between copies sound.
    m_values = std::make_shared<const Values>(std::move(read));
}

// The returned pointer points into the shared list, so it must not be kept across a Read or Clear.
const BehaviorTuning::Value* BehaviorTuning::Find(std::string_view key) const
{
    if (!m_values)
        return nullptr;
    for (const Value& value : *m_values)
        if (value.name == key)
            return &value;
    return nullptr;
}

float BehaviorTuning::Number(std::string_view key, float fallback) const
{
    const Value* value = Find(key);
    // The fallback covers a missing key only; a stored "0" or unparsable text returns 0 even when
    // the fallback is 1000.
    return value && !value->texts.empty() ? value->number : fallback;
}

std::string BehaviorTuning::Text(std::string_view key) const
{
    const Value* value = Find(key);
    return value && !value->texts.empty() ? value->texts.front() : std::string();
}

const std::vector<std::string>& BehaviorTuning::Texts(std::string_view key) const
{
    // A lasting empty list gives the reference something to refer to when the key is missing.
    static const std::vector<std::string> kNone;
    const Value* value = Find(key);
    return value ? value->texts : kNone;
}

void TunedBehavior::CopyFrom(const BehaviorBase& other)
{
    // Values of another kind answer to different keys, so a mismatch leaves this behaviour
    // unchanged.
    if (other.GetType() != GetType())
        return;
    if (const auto* tuned = dynamic_cast<const TunedBehavior*>(&other))
    {
        tuning = tuned->tuning;
        dataRead = tuned->dataRead;
        // Fields derived from the tuning are not copied here; they are worked out again from the
        // shared values.
        ApplyTuning();
    }
}

void TunedBehavior::ReadBehaviorData(DatabaseEntry* entry)
{
    // Set even when the entry holds none of the keys; a null entry leaves the flag and the values
    // as they were, though ApplyTuning still runs.
    if (entry)
        dataRead = true;
    tuning.Read(entry, kBehaviorKeys[m_code].data);
    ApplyTuning();
}

void TunedBehavior::ReadOwnerData(DatabaseEntry* entry)
{
    // Leaves dataRead alone, since that flag tracks the behaviour data entry only. A kind with an
    // empty owner list, such as Approach, keeps its values unchanged.
    tuning.Read(entry, kBehaviorKeys[m_code].owner);
    ApplyTuning();
}
