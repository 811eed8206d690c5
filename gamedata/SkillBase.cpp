/*
 * Answers questions about one skill: its level, whether it is learned, its reuse timer, its damage
 * figures and whether it can be used now. Most answers combine the shared SkillDefinition with
 * this skill's own state, and nearly all the numbers depend on GetLevel, which reads the owner's
 * points through GetSkillStatIndex. Definition, owner, list and granting item may each be null,
 * and the methods test for that and fall back to a neutral result. Update has to be called as time
 * passes, since the cooldown methods read the timer as it last left it.
 */
#include "gamedata/SkillBase.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillListBase.h"
#include "gamedata/StatusEffectBase.h"

#include <algorithm>

namespace
{
// Outside a list, a "Linked" walk stops after as many steps as there are points stats.
constexpr int kUnlistedLinkLimit = SkillBase::kPointsTrees * SkillBase::kSlotsPerTree;

// The stat that holds the points for the skill's place in its tree, or 0 for a skill outside the
// trees. Tree 1, slot 2 gives Skill1 + kSlotsPerTree + 2. Without the slot test, a slot past the
// end would name a stat of the next tree.
int PointsStat(const SkillBase& skill)
{
    const int t = skill.treeIndex;
    const int s = skill.slotIndex;
    if (t < 0 || t >= SkillBase::kPointsTrees || s < 0 || s >= SkillBase::kSlotsPerTree)
        return 0;
    return CharacterStat::Skill1 + SkillBase::kSlotsPerTree * t + s;
}

bool IsBasic(const SkillBase& skill)
{
    return skill.definition && skill.definition->BasicSkill;
}
} // namespace

void SkillBase::Update(float elapsed)
{
    reuseTimer.Tick(elapsed);
}

void SkillBase::OnAdded() {}

// Null is accepted: GetLevel then gives 0 unless the level is fixed or the skill is basic, and
// GetReuseTime leaves the attack time out.
void SkillBase::SetOwner(EntityBase* newOwner)
{
    owner = newOwner;
}

void SkillBase::OnIncreased(int newLevel)
{
    (void)newLevel;
}

bool SkillBase::IsBoarded() const
{
    return false;
}

// Follows linkedSkill to the end of the chain and returns the last skill's stat: with A linked to
// B and B to C, A is raised by the points in C. With ownOnly it stops at the skill itself. 0 means
// that no stat holds points for it, which is also the answer when the chain meets a basic skill or
// one outside the trees.
int SkillBase::GetSkillStatIndex(bool ownOnly) const
{
    if (IsBasic(*this))
        return 0;
    // A chain within the list cannot have more different skills than the list holds, so a walk
    // that goes past this many steps is going round in a loop.
    const int limit = list ? list->Count() : kUnlistedLinkLimit;
    const SkillBase* current = this;
    for (int steps = 0; steps <= limit; ++steps)
    {
        const int stat = PointsStat(*current);
        if (stat == 0 || ownOnly || !current->linkedSkill)
            return stat;
        current = current->linkedSkill;
        if (IsBasic(*current))
            return 0;
    }
    // Reported once for each skill, as this runs on every level query.
    if (!m_linkLoopReported)
    {
        m_linkLoopReported = true;
        const DatabaseEntry* entry = definition ? definition->GetEntry() : nullptr;
        PrintWarning(FormatString("Skill %s: its \"Linked\" skills lead back to it; it keeps its own points\n",
                                  entry ? entry->Name().c_str() : "(none)"));
    }
    return PointsStat(*this);
}

// The order of the tests sets the priority: a fixed level wins even without a definition (-1 means
// none is set), and a basic skill is level 1 even without an owner.
int SkillBase::GetLevel(bool ownOnly) const
{
    if (fixedLevel != -1)
        return fixedLevel;
    if (!definition)
        return 0;
    if (definition->BasicSkill)
        return 1;
    if (!owner)
        return 0;
    return definition->GetEffectiveLevel(owner, GetSkillStatIndex(ownOnly));
}

// Judged for the entity passed in, which need not be the skill's owner. A bought skill needs at
// least one point in the stat its links lead to; any other needs PointsReq in the definition's
// StatReq.
bool SkillBase::IsLearned(const EntityBase* forOwner) const
{
    if (!definition)
        return false;
    if (definition->BasicSkill)
        return true;
    if (!forOwner)
        return false;
    if (definition->IsBought())
    {
        // A skill without a points stat cannot have been bought.
        const int stat = GetSkillStatIndex(false);
        return stat > 0 && forOwner->GetStat(stat) > 0;
    }
    return forOwner->GetStat(definition->StatReq) >= definition->PointsReq;
}

float SkillBase::GetRemainingTime() const
{
    // A timer that is not armed counts as run out, whatever its remaining field holds.
    return reuseTimer.armed ? reuseTimer.remaining : 0.0f;
}

bool SkillBase::IsReady() const
{
    return !reuseTimer.armed || reuseTimer.remaining <= 0.0f;
}

float SkillBase::GetReuseTime() const
{
    if (!definition)
        return 0.0f;
    const float reuse = definition->GetReuseTime(GetLevel(), grantingItem);
    if (!definition->ReuseTimeBasedOnAttackTime || !owner)
        return reuse;
    const float attackTime = owner->GetAttackTime();
    const float attackSpeed = float(owner->GetStat(CharacterStat::AttackSpeed)) / 1000.0f;
    // AttackSpeed is in thousandths: a reuse time of 6 with a stat of 1500 and an attack time of 2
    // gives 6 x 1.5 / 2 = 4.5. If either value is 0 or less, the plain reuse time stands, which
    // also avoids dividing by 0.
    return attackTime > 0.0f && attackSpeed > 0.0f ? reuse * attackSpeed / attackTime : reuse;
}

float SkillBase::GetCooldownFraction() const
{
    if (!definition || !reuseTimer.armed || reuseTimer.remaining <= 0.0f)
        return 0.0f;
    // Worked out anew on each call, not kept from when the timer was armed, so the fraction shifts
    // if the level or attack speed changes meanwhile. With 3 of 12 left it is 0.25.
    const float reuse = GetReuseTime();
    return reuse != 0.0f ? reuseTimer.remaining / reuse : 0.0f;
}

float SkillBase::GetDamageMult(int damageType) const
{
    return definition ? definition->GetDamageMult(GetLevel(), damageType) : 0.0f;
}

float SkillBase::GetAverageDamagePerSecond() const
{
    return definition ? definition->GetAverageDamagePerSecond(grantingItem, GetLevel()) : 0.0f;
}

float SkillBase::GetDamageRating() const
{
    if (!definition)
        return 0.0f;
    const int level = GetLevel();
    // Takes the definition's own reuse time, without the attack time scaling of GetReuseTime. A
    // skill without a positive one rates 0, its status effect included.
    if (definition->GetReuseTime(level, grantingItem) <= 0.0f)
        return 0.0f;
    const float weight = g_gameData ? g_gameData->SkillDamageWeight : 1.0f;
    float rating = GetAverageDamagePerSecond() * weight;
    if (const StatusEffectBase* effect = definition->GetStatusEffect())
    {
        rating += effect->GetDamageRate();
        const StatusEffectBase* perLevel = definition->GetStatusEffectPerLevel();
        // The first level is covered by the base effect. At level 3, weighted damage of 10, an
        // effect rate of 4 and a per-level rate of 2 give 10 + 4 + 2 x 2 = 18.
        if (perLevel && level > 1)
            rating += float(level - 1) * perLevel->GetDamageRate();
    }
    return rating;
}

float SkillBase::GetProjSpeedMult() const
{
    return grantingItem ? SignedMultToFactor(grantingItem->ProjSpeedMult) : 1.0f;
}

// Either source is enough: a multiplier of the skill itself or a chance carried by its status
// effect.
bool SkillBase::CanCriticalHit() const
{
    if (!definition)
        return false;
    const auto& mult = definition->DynamicStatMult;
    const StatusEffectBase* effect = definition->GetStatusEffect();
    return mult[DynamicCharacterStat::CriticalHit] > 0.0f || mult[DynamicCharacterStat::CriticalHeal] > 0.0f ||
           mult[DynamicCharacterStat::MagicCriticalHit] > 0.0f || (effect && effect->HasCriticalChance());
}

bool SkillBase::CanCrushingBlow() const
{
    if (!definition)
        return false;
    const auto& mult = definition->DynamicStatMult;
    const StatusEffectBase* effect = definition->GetStatusEffect();
    return mult[DynamicCharacterStat::CrushingBlow] > 0.0f ||
           mult[DynamicCharacterStat::MagicCrushingBlow] > 0.0f || (effect && effect->HasCrushingBlowChance());
}

bool SkillBase::CanDeepWound() const
{
    if (!definition)
        return false;
    const StatusEffectBase* effect = definition->GetStatusEffect();
    return definition->DynamicStatMult[DynamicCharacterStat::DeepWounds] > 0.0f ||
           (effect && effect->HasDeepWoundsChance());
}

bool SkillBase::IsTeleport() const
{
    const SkillDefinition* d = definition;
    // TeleportAway is a number, unlike the flags before it, so any value other than 0 counts.
    return d && (d->Teleport || d->TeleportDown || d->TeleportRandom || d->Blink || d->TeleportRandomLevel ||
                 d->TeleportAway != 0.0f);
}

bool SkillBase::NeedsTarget(const EntityBase* forOwner) const
{
    // An entity that cannot move never needs a target here; with a null forOwner this test is
    // passed over.
    if (!definition || (forOwner && !forOwner->CanMove()))
        return false;
    if (definition->NeedsEnemy && !definition->AllEnemies && !definition->AlwaysWorks)
        return true;
    return definition->NeedsLockAbleObject;
}

bool SkillBase::CanUseWithEquipment(const EntityBase* forOwner) const
{
    // True without a definition, so that CheckUse goes on to answer NothingToCheck and not
    // WrongEquipment.
    if (!definition)
        return true;
    auto held = [forOwner](int slot)
    { return forOwner ? forOwner->GetItem(EntityBase::kEquipmentGroup, slot) : nullptr; };
    // An empty list means any weapon or none will do. It has to be tested here, because
    // MatchesWeaponType finds no match in an empty list.
    if (!definition->WeaponTypes.empty())
    {
        const ItemBase* weapon = held(EquipedLocation::HandPrimary);
        if (!weapon || !MatchesWeaponType(weapon->ItemRequirement))
            return false;
    }
    if (definition->RequiresShield)
    {
        const ItemBase* shield = held(EquipedLocation::HandSecondary);
        if (!shield || shield->ItemRequirement != ItemRequirement::Shield)
            return false;
    }
    return true;
}

// A listed one-handed axe, sword or mace also accepts its two-handed form, but not the other way
// round: a skill listing WeaponAxeTwoHanded refuses WeaponAxe. One matching entry is enough.
bool SkillBase::MatchesWeaponType(int requirement) const
{
    if (!definition)
        return false;
    auto accepts = [requirement](int listed)
    {
        switch (listed)
        {
        case ItemRequirement::WeaponAxe:
            return requirement == listed || requirement == ItemRequirement::WeaponAxeTwoHanded;
        case ItemRequirement::WeaponSword:
            return requirement == listed || requirement == ItemRequirement::WeaponSwordTwoHanded;
        case ItemRequirement::WeaponMace:
            return requirement == listed || requirement == ItemRequirement::WeaponMaceTwoHanded;
        default:
            return requirement == listed;
        }
    };
    return std::any_of(definition->WeaponTypes.begin(), definition->WeaponTypes.end(), accepts);
}

int SkillBase::CheckUse(const EntityBase* forOwner, const StatArray* stats, const EntityBase* target,
                        uint32_t stateMask, int mode, const ItemBase* item) const
{
    // Equipment comes first, so a wrong weapon is reported ahead of whatever the definition's own
    // check would refuse.
    if (!CanUseWithEquipment(forOwner))
        return UseCheckResult::WrongEquipment;
    if (!definition)
        return UseCheckResult::NothingToCheck;
    return definition->CheckUse(forOwner, stats, target, stateMask, GetLevel(), mode, IsBoarded(), item);
}
