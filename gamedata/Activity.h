// An activity definition ("Activity" entry): something a town NPC does on its own (gamble, steal,
// court, marry, take a job, leave town, start or solve a quest, talk). The NPCs' activity behaviour
// picks activities by weight and requirements and applies their changes; the definition answers the
// few rolls that depend on it alone.
//
// Every key is read once, when the entry is bound, with inheritance through "Base". Members carry
// the names of their keys; the key list below generates both the members and the reader.
#pragma once

#include "core/SimpleData.h"
#include "gamedata/DefinitionKeyReaders.h"

#include <string>
#include <vector>

namespace activitykind
{
using namespace definitionkind;    // Float, Int, Flag, Text, Texts
using Npc = int;                   // NpcType; None (0) when absent or unknown
using CrimeEntry = DatabaseEntry*; // an entry of the "Crime" type; none when empty or unknown
} // namespace activitykind

// clang-format off
#define LIFESTONE_ACTIVITY_KEYS(K) \
    K(Int, MinHappiness) K(Int, MaxHappiness) K(Float, MinMoneyMult) K(Float, MaxMoneyMult) \
    K(Flag, RequiresNoHappyMarriage) K(Flag, RequiresZombieInfection) K(Flag, RequiresLowFood) \
    K(Flag, RequiresNoFood) K(Flag, RequiresCovenantWar) K(Flag, RequiresCovenantBeingRaid) \
    K(Flag, RequiresTownAttack) K(Float, UseWeight) K(Float, HappinessChange) K(Float, TargetHappinessChange) \
    K(Float, ThirdPartyHappinessChange) K(Float, TargetInsanityChange) K(Float, ChanceToContinue) \
    K(Float, ContinueTime) K(Text, StatusEffectName) K(Float, StatusEffectChance) \
    K(Text, TargetStatusEffectName) K(Texts, QuestName) K(Text, TraitorQuestName) K(Flag, SolveQuest) \
    K(Float, QuestSuccessMult) K(Float, QuestFailureMult) K(Float, QuestNothingMult) \
    K(Float, QuestMinTimeNeeded) K(Flag, RandomTargetNpc) K(Flag, RandomThirdPartyNpc) \
    K(Flag, RandomTargetPlayer) K(Flag, LeaveTown) K(Flag, Gamble) K(Float, GambleWinHappinessChange) \
    K(Float, GambleLoseHappinessChange) K(Float, GambleWinMoneyChangeMult) K(Float, GambleLoseMoneyChangeMult) \
    K(Flag, Marriage) K(Flag, Divorce) K(Flag, Steal) K(Float, StealSuccessChance) K(Float, StealNormalMult) \
    K(Float, StealMinMult) K(Flag, WalkToTarget) K(Npc, NeedNpcType) K(Float, MoneyChangeMinMult) \
    K(Float, MoneyChangeMaxMult) K(Float, ReputationChange) K(Float, ReputationChangeTarget) \
    K(Float, ReputationChangeTargetForThirdParty) K(Float, ReputationChangeThirdParty) \
    K(Float, ReputationChangeThirdPartyForTarget) K(Float, ReputationChangeForThirdParty) \
    K(Float, ReputationChangeGambleWin) K(Float, ReputationChangeGambleLose) K(Text, PrintText) \
    LIFESTONE_ACTIVITY_PICK_KEYS(K) K(Float, ReputationChangeTargetSuitor) \
    K(Float, ReputationChangeTargetSpouse) K(CrimeEntry, Crime) K(Flag, DoJob) K(Flag, RandomDynamicDialog) \
    K(Text, DynamicDialogName)

// The multipliers by which the behaviour weighs candidate targets and third parties.
#define LIFESTONE_ACTIVITY_TARGET_PICK_KEYS(K) \
    K(Float, PickTargetMultMoreMoney) K(Float, PickTargetMultGoodReputation) \
    K(Float, PickTargetMultBadReputation) K(Float, PickTargetMultCloseDistance) \
    K(Float, PickTargetMultAttractiveness) K(Float, PickTargetMultJealous)
#define LIFESTONE_ACTIVITY_THIRD_PARTY_PICK_KEYS(K) \
    K(Float, PickThirdPartyMultMoreMoney) K(Float, PickThirdPartyMultGoodReputation) \
    K(Float, PickThirdPartyMultBadReputation) K(Float, PickThirdPartyMultCloseDistance) \
    K(Float, PickThirdPartyMultAttractiveness) K(Float, PickThirdPartyMultJealous)
#define LIFESTONE_ACTIVITY_PICK_KEYS(K) \
    LIFESTONE_ACTIVITY_TARGET_PICK_KEYS(K) K(Flag, PickTargetOppositeGender) \
    LIFESTONE_ACTIVITY_THIRD_PARTY_PICK_KEYS(K) K(Flag, PickThirdPartyOppositeGender)
// clang-format on

class Activity : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads every key from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    // Whether money lies within the activity's share of what a character of the level is expected
    // to carry (both bounds included, each rounded down).
    bool IsMoneyInRange(int level, int money) const;
    // "ContinueTime" varied by up to 10 % (stream 0).
    float RollContinueTime() const;
    // Uniform between the two money-change multipliers (one draw on stream 0, even when they agree).
    float RollMoneyChangeMult() const;
    // One of "QuestName" weighted by the named quests' random chances (one draw on stream 0 when
    // there are two or more names); a name without a quest entry is never chosen, except as the only
    // name.
    std::string PickQuestName() const;
    bool UsesTargetPickMults() const;
    bool UsesThirdPartyPickMults() const;

#define LIFESTONE_ACTIVITY_MEMBER(kind, member) activitykind::kind member{};
    LIFESTONE_ACTIVITY_KEYS(LIFESTONE_ACTIVITY_MEMBER)
#undef LIFESTONE_ACTIVITY_MEMBER
};
