/*
 * Builds a character's skills from the trees of its class, ticks them and answers lookups and
 * bonus sums over them. Update compares the given class with sourceClass and calls Rebuild when
 * they differ, and Rebuild sends each tree slot through AddSkill, which creates the object with
 * the derived class's CreateSkill and fills it in. Links between skills and OnRebuilt come last,
 * when the list is complete. The finders scan the vector in insertion order, return the first
 * match and keep ownership in the list, so their pointers die with Clear. The sums share
 * SumUsable, which decides which skills count.
 */
#include "gamedata/SkillListBase.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/EntityBase.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillTree.h"

#include <algorithm>

SkillListBase::SkillListBase() = default;

// Defined here and not in the header, because destroying the unique_ptrs needs the complete
// SkillBase type, which the header only forward-declares.
SkillListBase::~SkillListBase() = default;

bool SkillListBase::Update(const CharacterClass* characterClass, EntityBase* owner, float elapsed)
{
    if (!characterClass)
        return false;
    bool rebuilt = false;
    // A locked list skips only the rebuild; its skills still tick below.
    if (!locked && characterClass != sourceClass)
    {
        Rebuild(characterClass, owner);
        rebuilt = true;
    }
    // The rebuild comes before this check, so a sleeping owner still gets the skills of a new
    // class. Without an owner the skills tick as if it were awake.
    if (owner && !owner->IsAwake())
        return rebuilt;
    for (const std::unique_ptr<SkillBase>& skill : skills)
        skill->Update(elapsed);
    return rebuilt;
}

// A null class yields zero trees, so a list built from a class ends up empty with sourceClass
// null.
void SkillListBase::Rebuild(const CharacterClass* characterClass, EntityBase* owner)
{
    if (characterClass != sourceClass)
        Clear();
    const int trees = characterClass ? int(characterClass->SkillTrees.size()) : 0;
    for (int i = 0; i < trees; ++i)
    {
        const SkillTree* tree = characterClass->GetSkillTree(i, owner);
        if (!tree)
            continue;
        // The indices i and j count null trees and empty slots too, so a skill's treeIndex and
        // slotIndex match its place in the class. If slot 1 is empty, the next skill still gets
        // slotIndex 2.
        for (int j = 0; j < tree->GetSkillCount(); ++j)
            AddSkill(tree->GetSkill(j), owner, i, j, true, -1);
    }
    // Linking takes a second pass because a skill may name one from a later slot or tree. A name
    // that is not in the list gives a null linkedSkill.
    for (const std::unique_ptr<SkillBase>& skill : skills)
        if (skill->definition && !skill->definition->Linked.empty())
            skill->linkedSkill = FindSkillByName(skill->definition->Linked);
    // Set only after the comparison above has used the old value, and before OnRebuilt, so the
    // hook sees the new class together with the finished list.
    sourceClass = characterClass;
    OnRebuilt();
}

SkillBase* SkillListBase::AddSkill(const SkillDefinition* definition, EntityBase* owner, int treeIndex,
                                   int slotIndex, bool alwaysNew, int fixedLevel)
{
    if (!definition)
        return nullptr;
    // The requirements are checked before anything is created, so a refused skill leaves the list
    // unchanged. Without an owner they are not checked at all.
    if (owner && owner->ChecksSkillItemRequirements())
    {
        if (definition->RequiresShield && !owner->AllowsItemRequirement(ItemRequirement::Shield))
            return nullptr;
        const std::vector<int>& weapons = definition->WeaponTypes;
        // One allowed weapon type is enough: with types 3 and 5, an owner that allows only 5 gets
        // the skill. An empty list means no weapon requirement.
        if (!weapons.empty() && std::none_of(weapons.begin(), weapons.end(), [owner](int requirement)
                                             { return owner->AllowsItemRequirement(requirement); }))
            return nullptr;
    }
    SkillBase* skill = alwaysNew ? nullptr : FindSkillByDefinition(definition);
    if (!skill)
    {
        skill = CreateSkill();
        if (!skill)
            return nullptr;
        // The list takes ownership of the raw pointer from CreateSkill here; the pointer returned
        // to the caller is only borrowed.
        skills.emplace_back(skill);
    }
    // A reused skill goes through the same assignments, so it takes over the new slot, owner and
    // fixedLevel. OnAdded runs last and finds all of them set.
    skill->definition = definition;
    skill->treeIndex = treeIndex;
    skill->slotIndex = slotIndex;
    skill->list = this;
    skill->SetOwner(owner);
    skill->fixedLevel = fixedLevel;
    skill->OnAdded();
    return skill;
}

SkillBase* SkillListBase::FindSkillAt(int treeIndex, int slotIndex) const
{
    for (const std::unique_ptr<SkillBase>& skill : skills)
        if (skill->treeIndex == treeIndex && skill->slotIndex == slotIndex)
            return skill.get();
    return nullptr;
}

SkillBase* SkillListBase::FindSkillByDefinition(const SkillDefinition* definition) const
{
    for (const std::unique_ptr<SkillBase>& skill : skills)
        if (skill->definition == definition)
            return skill.get();
    return nullptr;
}

SkillBase* SkillListBase::FindSkillByEntryId(int entryId) const
{
    for (const std::unique_ptr<SkillBase>& skill : skills)
    {
        // A skill without a definition is skipped, so it does not match even when entryId is -1.
        if (!skill->definition)
            continue;
        const DatabaseEntry* entry = skill->definition->GetEntry();
        if ((entry ? entry->Id() : -1) == entryId)
            return skill.get();
    }
    return nullptr;
}

SkillBase* SkillListBase::FindSkillByName(const std::string& name) const
{
    for (const std::unique_ptr<SkillBase>& skill : skills)
    {
        const DatabaseEntry* entry = skill->definition ? skill->definition->GetEntry() : nullptr;
        if (entry && entry->Name() == name)
            return skill.get();
    }
    return nullptr;
}

SkillBase* SkillListBase::FindSkillNearestNextLevel(const StatArray* stats, int stat) const
{
    SkillBase* nearest = nullptr;
    int fewest = 0;
    for (const std::unique_ptr<SkillBase>& skill : skills)
    {
        if (!skill->definition || skill->definition->StatReq != stat)
            continue;
        const int missing = skill->definition->GetPointsToNextLevel(skill->GetLevel(), stats);
        // A result of zero or less takes the skill out of the running. The strict comparison keeps
        // the earlier skill on a tie: with 3, 0, 2 and 2 points missing, the third skill wins.
        // While nearest is null, the initial 0 in fewest is not compared.
        if (missing > 0 && (!nearest || missing < fewest))
        {
            nearest = skill.get();
            fewest = missing;
        }
    }
    return nearest;
}

// Calls value with the definition and current level of each skill that passes the tests, and adds
// up the results; an empty list gives 0. The definition is tested first because value receives it
// by reference. The template can live in this file since it is private and its callers are here.
template <typename Value> float SkillListBase::SumUsable(const EntityBase* owner, Value value) const
{
    float sum = 0.0f;
    for (const std::unique_ptr<SkillBase>& skill : skills)
        if (skill->definition && skill->CanUseWithEquipment(owner) && skill->IsLearned(owner))
            sum += value(*skill->definition, skill->GetLevel());
    return sum;
}

float SkillListBase::SumStatChangePerAttribute(const EntityBase* owner, int stat, int attribute) const
{
    return SumUsable(owner,
                     [stat, attribute](const SkillDefinition& d, int level)
                     {
                         // Both the stat and the attribute must match; any other skill adds 0.
                         const bool matches = d.StatChangePerAttributeStat == stat &&
                                              d.StatChangePerAttributeAttribute == attribute;
                         return matches ? d.GetStatChangePerAttributeChange(level) : 0.0f;
                     });
}

float SkillListBase::SumPowerGainOnHit(const EntityBase* owner, bool onHit, bool onCriticalHit,
                                       bool onCrushingBlow, bool onDeepWounds) const
{
    return SumUsable(owner,
                     [=](const SkillDefinition& d, int level)
                     {
                         // The flags add up instead of excluding each other: with onHit and
                         // onCriticalHit both set, a skill giving 2 and 3 contributes 5.
                         float gain = 0.0f;
                         if (onHit)
                             gain += d.GetPowerGainOnHit(level);
                         if (onCriticalHit)
                             gain += d.GetPowerGainOnCriticalHit(level);
                         if (onCrushingBlow)
                             gain += d.GetPowerGainOnCrushingBlow(level);
                         if (onDeepWounds)
                             gain += d.GetPowerGainOnDeepWounds(level);
                         return gain;
                     });
}

float SkillListBase::SumPowerGainWhenHit(const EntityBase* owner) const
{
    return SumUsable(owner, [](const SkillDefinition& d, int level) { return d.GetPowerGainWhenHit(level); });
}

float SkillListBase::SumPowerGainOnKill(const EntityBase* owner) const
{
    return SumUsable(owner, [](const SkillDefinition& d, int level) { return d.GetPowerGainOnKill(level); });
}

float SkillListBase::SumPowerGainWhenDefending(const EntityBase* owner, int kind) const
{
    if (kind == 1)
        return SumUsable(owner, [](const SkillDefinition& d, int level) { return d.GetPowerGainWhenBlock(level); });
    if (kind == 2)
        return SumUsable(owner, [](const SkillDefinition& d, int level) { return d.GetPowerGainWhenParry(level); });
    return 0.0f;
}

SkillBase* SkillListBase::At(int index) const
{
    return index >= 0 && index < Count() ? skills[std::size_t(index)].get() : nullptr;
}

// Destroys the skill objects but leaves sourceClass and locked as they are, so a later Update with
// the same class does not refill the list.
void SkillListBase::Clear()
{
    skills.clear();
}
