// What clients see of an actor (its replicated record after the sentient part), the stat hook that
// makes it sprint, and its reactions to attacks on itself and on others.
#include "server/creatures/Actor.h"

#include "content/DatabaseEntry.h"
#include "content/Database.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "net/EntityRecord.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/entities/SkillList.h"
#include "server/entities/StatusEffect.h"
#include "server/quests/Quest.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kInventoryGroups = 37; // every group of an inventory, named or not
// The learned-skills block names at most one skill per entity slot; more is a damaged save.
constexpr int kMaxLearnedSkills = 4000;
constexpr int kSkillStats = 80; // "Skill1" to "Skill80": the slots whose level is a stat
// Far above any skill's "MaxSkillLevel": a higher saved level is a damaged record.
constexpr int kMaxSkillLevel = 1000;

const std::string& DefinitionName(const SkillBase* skill, std::string& scratch)
{
    scratch = skill && skill->definition ? skill->definition->GetEntryName() : std::string();
    return scratch;
}
} // namespace

bool Actor::IsInCombatForNet() const
{
    return GetTarget() || CountHatedBy(false, true, false, kInCombatRange, false) > 0;
}

void Actor::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    Entity::WriteNet(buffer, receiver);
    EntityRecordFields f;
    FillSentientNetPart(f);
    f.moveSpeed = int(std::ceil(GetMoveSpeed()));
    f.fullEquipmentAccess = usesAllItemTypes;
    f.rarity = rarity;
    // Every record of every tick asks: the list's storage is kept between records.
    thread_local std::vector<int> offeredQuests;
    f.quests.swap(offeredQuests);
    f.quests.clear(); // the last record's quests are not this one's
    if (g_game)
        g_game->CollectOfferedQuests(this, receiver, f.quests);
    f.appearanceSeed = nameSeed;
    f.level = GetStat(CharacterStat::Level);
    f.money = GetStat(CharacterStat::Money);
    f.happiness = GetStat(CharacterStat::Happiness);
    f.attackSpeed = GetStat(CharacterStat::AttackSpeed);
    f.skillSpeed = GetStat(CharacterStat::SkillSpeed);
    f.busy = IsInCombatForNet();
    f.hull = GetStat(CharacterStat::Hull);
    f.dynamicDialog = orderedByPlayer;
    WriteEntityRecordPart(buffer, f, EntityRecordPart::Actor);
    f.quests.swap(offeredQuests);
}

void Actor::StatModifierHook(int stat, int& value, int pass)
{
    Sentient::StatModifierHook(stat, value, pass);
    // The damage range and resistances of the monster formulas come in through the stat calculation.
    // Movement is asked in every recalculation; other stats only when a source may change them.
    if (pass == 1 && stat == CharacterStat::Movement)
        value = sprinting && sprintSpeed >= baseMovement ? sprintSpeed : baseMovement;
}

void Actor::OnAttackedBy(Entity* attacker)
{
    if (attacker == this || (gargoyle && GetStat(CharacterStat::Movement) == 0))
        return;
    Sentient::OnAttackedBy(attacker);
    AddToHateList(attacker);
    if (g_game && attacker && archetype && archetype->PainNoiseRange > 0.0f)
        g_game->BroadcastHeardSound(this, attacker, archetype->PainNoiseRange);
    // Quests that watch their special characters hear of the attack.
    if (g_game && IsSpecial())
        g_game->NotifyQuestsOfAttack(this, attacker);
}

void Actor::OnAttackWitnessed(Entity* attacker, Entity* victim)
{
    if ((IsPassive() && deaf) || !attacker || attacker == this)
        return;
    // A fellow recruit attacked: the attacker becomes the target at once.
    if (const auto* fellow = SentientCast<const Sentient>(victim);
        fellow && fellow->HasRecruitData() && GetCovenant() && fellow->GetCovenantIndex() == GetCovenantIndex())
        ForceTarget(attacker, 1);
    AddToHateList(attacker);
}

void Actor::JoinAttackOn(Entity* entity)
{
    if ((IsPassive() && deaf) || !entity || entity == this)
        return;
    const Sentient* followed = GetLeader();
    const bool counts = SentientCast<const Sentient>(entity) ||
                        (followed && followed->GetTarget() == entity &&
                         (Game::IsInstanceOf(entity, "Door") || Game::IsInstanceOf(entity, "Chest")));
    if (!counts)
        return;
    if (followed && followed->HasRecruitData() && followed->GetCovenantIndex() == GetCovenantIndex())
        ForceTarget(entity, 1);
    AddToHateList(entity);
}

void Actor::OnGroupTargetChosen(Entity* chosen, Entity* attacker)
{
    (void)attacker;
    JoinAttackOn(chosen);
}

void Actor::Relocate(const WorldPos2& p, bool keepMoving)
{
    const bool newLevel = p.cell != position.cell;
    if (newLevel)
        ClearHateList();
    Sentient::Relocate(p, keepMoving);
    // The covenant's first arrival on a level is worth experience to whoever got there.
    if (Covenant* covenant = newLevel ? GetCovenant() : nullptr)
        covenant->OnLevelDiscovered(p.cell, this);
    if (!keepMoving && moving)
        SendBehaviorEvent(SimpleEvent::PathFindingFailed, 0);
    StopMoving(true);
    currentSpeed = 0.0f;
}

void Actor::ApplyDamagePercents(DamageList& list) const
{
    int a = 0;
    int b = 0;
    list.GetPhysicalRange(a, b);
    if (a > b)
        std::swap(a, b);
    if (!archetype)
        return;
    const float archetypePhysical = archetype->DamagePercent[DamageType::Physical];
    const float typePhysical = monsterType ? monsterType->DamagePercent[DamageType::Physical] : 1.0f;
    // A percentage left out reads 0: it leaves the range alone rather than taking all of it away.
    if (archetypePhysical > 0.0f && archetypePhysical != 1.0f)
        list.ScaleType(archetypePhysical, DamageType::Physical);
    if (typePhysical > 0.0f && typePhysical != 1.0f)
        list.ScaleType(typePhysical, DamageType::Physical);
    for (int t = 1; t < kDamageTypes; ++t)
    {
        const float e = archetype->DamagePercent[std::size_t(t)] +
                        (monsterType ? monsterType->DamagePercent[std::size_t(t)] : 0.0f);
        if (e > 0.0f)
            list.AddRange(t, int(std::trunc(e * float(a))), int(std::trunc(e * float(b))));
    }
}

void Actor::WriteQuestRecord(MessageBuffer& buffer) const
{
    buffer.WriteString(monsterType && monsterType->Entry ? monsterType->Entry->Name() : std::string());
    buffer.WriteInt(GetStat(CharacterStat::Level));
    buffer.WriteInt(rarity);
    // One filter picks the enhancements, so the count always matches the names that follow it.
    const int enhancementType = g_database ? g_database->TypeIndex("MonsterEnhancement") : -1;
    std::vector<std::string> enhancements;
    for (const StatusEffect* effect : statusEffects)
        if (effect && effect->GetEntry() && DatabaseEntry::GetTypeId(effect->GetEntry()) == enhancementType)
            enhancements.push_back(effect->GetEntryName());
    buffer.WriteInt(int(enhancements.size()));
    for (const std::string& name : enhancements)
        buffer.WriteString(name);
    buffer.WriteUInt(nameSeed);
    buffer.WriteInt(kInventoryGroups);
    for (int group = 0; group < kInventoryGroups; ++group)
        if (inventory)
            inventory->WriteGroup(buffer, group, true);
        else
            buffer.WriteInt(0);
    buffer.WriteInt(skills->Count());
    std::string scratch;
    for (const auto& skill : skills->skills)
        buffer.WriteString(DefinitionName(skill.get(), scratch));
}

void Actor::WriteLearnedSkills(MessageBuffer& buffer, int version) const
{
    const bool learns = archetype && archetype->UseSkillPoints;
    buffer.WriteInt(learns ? skills->Count() : 0);
    if (!learns)
        return;
    std::string scratch;
    for (const auto& skill : skills->skills)
    {
        buffer.WriteString(DefinitionName(skill.get(), scratch));
        if (version < kFirstVersionWithSkillLevels)
            continue;
        buffer.WriteInt(skill->slotIndex);
        const bool hasStat = skill->slotIndex >= 1 && skill->slotIndex <= kSkillStats;
        buffer.WriteInt(hasStat ? GetStat(CharacterStat::Skill1 + skill->slotIndex - 1) : 0);
    }
}

bool Actor::ReadLearnedSkills(int version, MessageBuffer& buffer)
{
    if (version < kLearnedSkillsVersion)
        return true;
    const bool withLevels = version >= kFirstVersionWithSkillLevels;
    // Each name holds at least its terminator; from the levels on, a slot and a level follow it.
    const int64_t perSkill = withLevels ? 1 + 8 : 1;
    const int64_t left = buffer.RemainingBits() / 8;
    const int n = left >= 4 ? buffer.ReadInt() : -1;
    if (n < 0 || n > kMaxLearnedSkills || n * perSkill > left - 4)
    {
        PrintError(FormatString("Learned skills of %s: a count of %d is out of bounds\n", GetEntryName().c_str(), n));
        return false;
    }
    for (int i = 0; i < n; ++i)
    {
        const std::string name = buffer.ReadString();
        int slot = 0;
        int level = 0;
        if (withLevels)
        {
            if (buffer.RemainingBits() < 8 * 8)
            {
                PrintError(FormatString("Learned skills of %s: skill %d is cut short\n", GetEntryName().c_str(), i));
                return false;
            }
            slot = buffer.ReadInt();
            level = buffer.ReadInt();
            if (slot < 0 || slot > kMaxLearnedSkills || level < 0 || level > kMaxSkillLevel)
            {
                PrintError(FormatString("Learned skills of %s: skill %s holds slot %d, level %d\n",
                                        GetEntryName().c_str(), name.c_str(), slot, level));
                return false;
            }
        }
        skills->changed = true;
        const int index = g_gameData ? g_gameData->FindSkillIndex(name) : -1;
        if (index < 0 || !skills->AddSkill(g_gameData->FindSkill(name), this, 0, slot, false, 0))
            continue;
        if (slot >= 1 && slot <= kSkillStats)
            SetStat(CharacterStat::Skill1 + slot - 1, level);
    }
    return true;
}
