/*
 * Runs a server item's life on its holder: it grants skills when the instance is rolled, adds to
 * stats and damage, answers combat events and thinks at intervals. RollInstanceValues creates the
 * granted skills, which the item owns until the next roll or its destruction; a skill that is not
 * granted stays null, so users test the pointer. Counts is the shared gate for the stat, damage
 * and event paths. ThinkActive moves installation and skills forward, and shares one think timer
 * with ThinkInactive.
 */
#include "server/entities/Item.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatusEffectBase.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

ItemGenerator g_itemGenerator = nullptr;

Item::Item() = default;

Item::~Item()
{
    // The carrier is told while the item is still whole, so that it can let go before the skills
    // and the item are gone.
    if (auto* carrier = ground.GetAs<ItemCarrier>())
        carrier->ReleaseItem(this);
    DeleteGrantedSkills();
    ground = nullptr;
}

GameBase* Item::GetGame() const { return g_game; }

float Item::GetSupplyMult() const
{
    if (!g_game)
        return 1.0f;
    if (ItemType == ItemType::Food)
        return g_game->foodSupplyMult;
    if (ItemType == ItemType::Drink)
        return g_game->drinkSupplyMult;
    return g_game->otherSupplyMult;
}

void Item::Reset()
{
    ItemBase::Reset();
    ground = nullptr;
}

void Item::DeleteGrantedSkills()
{
    // The loop goes over the addresses of the members so that each can be set to null after the
    // delete. That makes a second call harmless, as when a roll is later followed by the
    // destructor.
    for (Skill** skill : {&useSkill, &passiveSkill, &onHitSkill, &onBlockSkill, &whenHitSkill})
    {
        delete *skill;
        *skill = nullptr;
    }
}

void Item::RollInstanceValues()
{
    ItemBase::RollInstanceValues();
    // An item that already has a stack above 1 keeps it; only single items draw a drop amount.
    if (StackCount <= 1)
    {
        // The + 1 brings the maximum into the draw: bounds 2 and 5 give 2 + Int(4). Equal or
        // reversed bounds give the minimum without using a random number.
        const int amount = MinDropAmount < MaxDropAmount ? MinDropAmount + g_random->Int(MaxDropAmount - MinDropAmount + 1)
                                                         : MinDropAmount;
        if (amount > 1 && amount != StackCount)
        {
            StackCount = amount;
            // The value and guard tax cached for the old stack size no longer hold, so both caches
            // go back to -1.
            CachedValue = -1;
            CachedGuardTax = -1;
        }
    }
    // The pointers are overwritten below, so the skills of an earlier roll must be deleted first
    // or they would leak.
    DeleteGrantedSkills();
    // Used for the use and passive skills only: MinLevel 10 with ItemLevel 4 grants them at 10.
    // The three combat skills bring their own levels.
    const int level = std::max(MinLevel, ItemLevel);
    auto grant = [](const std::string& name, int skillLevel) -> Skill*
    {
        SkillDefinition* definition = name.empty() || !g_gameData ? nullptr : g_gameData->FindSkill(name);
        if (!definition)
            return nullptr;
        auto* skill = new Skill(definition);
        skill->Init();
        skill->fixedLevel = skillLevel;
        return skill;
    };
    useSkill = grant(OnUseSkill, level);
    if (useSkill)
        useSkill->grantingItem = this;
    passiveSkill = grant(PassiveSkill, level);
    onHitSkill = grant(OnHitSkill, OnHitSkillLevel);
    onBlockSkill = grant(OnBlockSkill, OnBlockSkillLevel);
    whenHitSkill = grant(WhenHitSkill, WhenHitSkillLevel);
}

SkillDefinition* Item::GetSkill() const { return useSkill ? useSkill->Definition() : nullptr; }

void Item::StartInstall(EntityBase* sentient) { StartInstall(sentient, Group, Slot, false); }

void Item::StartInstall(EntityBase* holder, int group, int slot, bool notify)
{
    // The call is qualified on purpose: a plain StartInstall(holder) would pick the one-argument
    // override above, which calls this method again without end.
    ItemBase::StartInstall(holder);
    if (notify)
        if (auto* sentient = SentientCast<Sentient>(holder))
            sentient->SendCommandToClient(FormatString("installItem %d %d", group, slot));
}

float Item::GetUseSkillReuseTime() const
{
    return useSkill && useSkill->Definition() ? useSkill->Definition()->GetReuseTime(useSkill->GetLevel(), this) : 0.0f;
}

bool Item::GrantsBoardEnemy() const { return useSkill && useSkill->Definition() && useSkill->Definition()->BoardEnemy; }

bool Item::IsSkillEngaged() const { return useSkill && useSkill->effectActive; }

bool Item::Counts(const Item* item, const EntityBase* holder)
{
    if (!item || item->IsBroken() || item->IsCrewUnhappy() || item->IsInstalling())
        return false;
    // The escape-pod rule needs a sentient holder. Callers that pass none, such as AddDamageToList
    // and OnHolderEvent, get only the checks above.
    if (const auto* sentient = SentientCast<const Sentient>(holder))
        return item->EscapePod == sentient->IsInEscapePod();
    return true;
}

void Item::AddStatBonus(const Item* item, int stat, int& accumulator, int mode, const EntityBase* holder)
{
    if (!Counts(item, holder))
        return;
    // The attribute pass takes the plain StatChanges value and leaves out the passive skill, which
    // is added only in mode 1.
    if (mode == 0)
    {
        accumulator += item->StatChanges.Get(stat);
        return;
    }
    if (mode != 1)
        return;
    switch (stat)
    {
    case CharacterStat::Armor: accumulator += item->GetArmor(); break;
    case CharacterStat::Defense: accumulator += item->GetDefense(); break;
    case CharacterStat::MaxShields: accumulator += item->GetMaxShields(); break;
    case CharacterStat::MaxPowerLoad: accumulator += item->GetMaxPowerLoad(); break;
    case CharacterStat::MaxPower: accumulator += item->GetMaxPower(); break;
    // A shield's defense counts twice, toward Defense above and toward Block here; the defense of
    // other items never reaches Block.
    case CharacterStat::Block:
        if (item->ItemRequirement == ItemRequirement::Shield)
            accumulator += item->GetDefense();
        break;
    case CharacterStat::MinDamage: accumulator += item->GetMinDamage(kAllDamageTypes); break;
    case CharacterStat::MaxDamage: accumulator += item->GetMaxDamage(kAllDamageTypes); break;
    case CharacterStat::PowerLoad:
    {
        // Only a positive load is scaled in a race-specific slot; zero or negative loads pass
        // unchanged. A load of 15 with a factor of 0.5 is 7.5, which lround takes to 8.
        int load = item->PowerLoad;
        if (load > 0 && holder && g_gameData && holder->HasRaceSpecificEquipSlot(item->Group, item->Slot))
            load = int(std::lround(float(load) * g_gameData->RaceSpecificSlotPowerLoadMult));
        accumulator += load;
        break;
    }
    default:
        // Tied durability replaces the StatChanges value. An item tied to ArmorPlating gives its
        // current Durability to that stat and its scaled maximum to MaxArmorPlating:
        // DurabilityMult 0.2 and MaxDurability 50 give 60.
        if (stat == item->DurabilityTiedToStat)
            accumulator += item->Durability;
        else if (stat == CharacterStat::MaxArmorPlating && item->DurabilityTiedToStat == CharacterStat::ArmorPlating)
            accumulator += int(std::lround((1.0f + item->DurabilityMult) * float(item->MaxDurability)));
        else
            accumulator += item->StatChanges.Get(stat);
        break;
    }
    // Every case of the switch leads here, so a passive skill can change a stat for which the item
    // itself added nothing.
    if (item->passiveSkill && item->passiveSkill->Definition())
        accumulator += item->passiveSkill->Definition()->GetStatChange(stat, item->passiveSkill->GetLevel());
}

float Item::GetStatBonusFloat(int stat, const Item* item, const EntityBase* holder)
{
    if (!Counts(item, holder))
        return 0.0f;
    // Percent values become fractions, 15 giving 0.15. AttackSpeed is taken from WeaponSpeed with
    // its sign turned, so 0.2 gives -0.2, and its StatPercentChanges entry is not read.
    float value = stat == CharacterStat::AttackSpeed ? -item->WeaponSpeed : float(item->StatPercentChanges.Get(stat)) / 100.0f;
    if (item->passiveSkill && item->passiveSkill->Definition())
        value += item->passiveSkill->Definition()->GetStatMult(stat, item->passiveSkill->GetLevel());
    return value;
}

void Item::MarkStatsItMayChange(const Item* item, std::span<bool> touched)
{
    // Counts is deliberately not asked: an item that is broken or installing now may count later
    // with the same marks. A mark too many costs only time, while a missing one would drop the
    // item's bonus from the sums.
    if (!item)
        return;
    auto set = [&touched](int stat)
    {
        if (stat >= 0 && std::size_t(stat) < touched.size())
            touched[std::size_t(stat)] = true;
    };
    // Marks are only ever added, so several items can be gathered into the same span.
    for (const StatArray* values : {&item->StatChanges, &item->StatPercentChanges})
        for (std::size_t i = 0; i < values->values.size() && i < touched.size(); ++i)
            touched[i] = bool(int(touched[i]) | int(values->values[i] != 0));
    // These stats are marked without looking at values, because AddStatBonus and GetStatBonusFloat
    // take them from getters or other fields. A new special case there needs its stat listed here.
    for (int stat : {CharacterStat::Armor, CharacterStat::Defense, CharacterStat::MaxShields, CharacterStat::MaxPowerLoad,
                     CharacterStat::MaxPower, CharacterStat::Block, CharacterStat::MinDamage, CharacterStat::MaxDamage,
                     CharacterStat::PowerLoad, CharacterStat::MaxArmorPlating, CharacterStat::AttackSpeed})
        set(stat);
    set(item->DurabilityTiedToStat);
    if (item->passiveSkill && item->passiveSkill->Definition())
        SkillList::MarkStatsOf(*item->passiveSkill->Definition(), true, touched);
}

void Item::AddDamageToList(const Item* item, DamageList& list, int mode)
{
    if (mode != 1 || !Counts(item))
        return;
    // Walks the type constants from Physical to Magic inclusive, so it depends on their order; a
    // type outside that span adds nothing.
    for (int type = DamageType::Physical; type <= DamageType::Magic; ++type)
        list.AddRange(type, item->GetMinDamage(type), item->GetMaxDamage(type));
}

void Item::AddDynamicStatChange(int kind, const Item* item, int mode, float& accumulator)
{
    // Counts comes first because it also rejects a null item, which the size check would otherwise
    // dereference.
    if (!Counts(item) || kind < 0 || kind >= int(item->DynamicStatChanges.size()))
        return;
    if (mode == 0)
        accumulator += item->DynamicStatChanges[size_t(kind)];
}

float Item::GetDynamicStatMult(int kind, const Item* item)
{
    if (!Counts(item))
        return 0.0f;
    // A kind outside the array counts as 0 instead of returning, so SpellDamage still receives
    // SpellDamageMult when the array is too short to hold it.
    float value = kind >= 0 && kind < int(item->DynamicStatMults.size()) ? item->DynamicStatMults[size_t(kind)] : 0.0f;
    if (kind == DynamicCharacterStat::SpellDamage)
        value += item->SpellDamageMult;
    return value;
}

namespace
{
// Takes a pointer to a SkillDefinition method, so that the three power gains share the null checks
// and the level lookup.
template <typename Getter> float PassiveGain(const Item* item, Getter get)
{
    if (!item || !item->passiveSkill || !item->passiveSkill->Definition())
        return 0.0f;
    return (item->passiveSkill->Definition()->*get)(item->passiveSkill->GetLevel());
}

void StealMana(Sentient* holder, float amount)
{
    if (amount == 0.0f)
        return;
    // The sum is capped at MaxPower: power 95 of 100 with a rounded gain of 8 would be 103 and is
    // stored as 100.
    const int power = holder->GetStat(CharacterStat::Power) + g_random->RoundProbabilistic(amount);
    holder->SetStat(CharacterStat::Power, std::min(power, holder->GetStat(CharacterStat::MaxPower)));
}

void StealLife(Sentient* holder, float amount)
{
    if (amount != 0.0f)
        holder->Heal(g_random->RoundProbabilistic(amount), holder, false);
}

void FireSkill(Skill* skill, float chance, Entity* target, Sentient* holder)
{
    // The chance is tested last, so an item without the skill, or an event without a target, uses
    // no random number.
    if (skill && target && g_random->Chance(chance))
        skill->Use(target, holder, Skill::kStageEffect, true, nullptr);
}
} // namespace

float Item::GetPowerGainOnHit(const Item* item) { return PassiveGain(item, &SkillDefinition::GetPowerGainOnHit); }
float Item::GetPowerGainWhenHit(const Item* item) { return PassiveGain(item, &SkillDefinition::GetPowerGainWhenHit); }
float Item::GetPowerGainOnKill(const Item* item) { return PassiveGain(item, &SkillDefinition::GetPowerGainOnKill); }

float Item::GetTargetTypeDamageMult(const Entity* target, const Item* item)
{
    if (!item || (item->EnemyTypes.empty() && item->FriendTypes.empty() && !item->AllZombiesEnemy))
        return 0.0f;
    const auto* actor = dynamic_cast<const Actor*>(target);
    if (!actor || !actor->archetype)
        return 0.0f;
    auto in = [actor](const std::vector<MonsterArchetype*>& list)
    { return std::find(list.begin(), list.end(), actor->archetype) != list.end(); };
    // Enemies are tested before friends, so an archetype found in both lists gets EnemyDamageMult.
    // The result 0 means that the item makes no difference to this target.
    if ((item->AllZombiesEnemy && actor->archetype->Zombie) || in(item->EnemyTypes))
        return item->EnemyDamageMult;
    if (in(item->FriendTypes))
        return item->FriendDamageMult;
    return 0.0f;
}

void Item::OnHolderEvent(const ItemHolderEvent& event, Item* item, Sentient* holder)
{
    if (!holder || !Counts(item))
        return;
    switch (event.kind)
    {
    case ItemHolderEvent::SuccessfulHit:
        if (!event.flagA || event.flagB)
            return;
        FireSkill(item->onHitSkill, item->OnHitSkillChance, event.other, holder);
        StealLife(holder, item->LifeStealPerHit);
        StealMana(holder, item->ManaStealPerHit);
        break;
    case ItemHolderEvent::WhenHit:
        if (event.flagA)
            return;
        FireSkill(item->whenHitSkill, item->WhenHitSkillChance, event.other, holder);
        StealMana(holder, item->ManaStealPerHitTaken);
        break;
    case ItemHolderEvent::WhenMissed:
        if (event.kindValue != 1)
            return;
        StealMana(holder, item->ManaStealPerBlock);
        FireSkill(item->onBlockSkill, item->OnBlockSkillChance, event.other, holder);
        break;
    case ItemHolderEvent::SuccessfulKill:
        // The gains come before the level-up, so whatever LevelUpWithUse changes takes effect from
        // the next event on.
        StealLife(holder, item->LifeStealPerKill);
        if (item->ArmorPlatingRepairPerKill != 0.0f)
            holder->RepairArmorPlating(g_random->RoundProbabilistic(item->ArmorPlatingRepairPerKill));
        StealMana(holder, item->ManaStealPerKill);
        if (ShouldLevelUpWithUse(holder, item, event.source, event.other, event.flagA, event.kindValue))
            LevelUpWithUse(item, holder);
        break;
    }
}

void Item::SendObtainedMessage(const Item* item, EntityBase* player, bool salvaged)
{
    if (!item || !g_game)
        return;
    // Salvaging uses one fixed text key for all items; otherwise the item's own PickupText
    // decides, and an empty one means no message.
    const std::string key = salvaged ? std::string("SalvagedCraftingItem") : item->PickupText;
    if (key.empty())
        return;
    std::string text;
    MakeTextKey(text, key, "%s %d", item->Name.c_str(), item->StackCount);
    g_game->SendMsgToPlayer(text, 3, PlayerCast<Player>(player), true);
}

bool Item::IsCrewOfHoldersRace(const EntityBase* holder, const Item* item)
{
    // An unset Covenant is refused here, since it would otherwise compare equal to that of a class
    // that has none either.
    if (!item || !item->Crew || !item->Covenant || !holder)
        return false;
    const CharacterClass* c = holder->GetCharacterClass();
    return c && c->Covenant == item->Covenant;
}

bool Item::ApplyBonusEffects(Sentient* holder, const Item* item)
{
    if (!holder || !item || !item->Set)
        return false;
    bool added = false;
    // Each bonus is tested against its own piece count, so a complete set can wear all three at
    // once. A bonus already worn is not reported as added, so a false result does not mean that
    // none is active.
    for (const StatusEffectBase* bonus : {item->SetPartialBonus.get(), item->SetPartialBonus2.get(), item->SetFullBonus.get()})
    {
        DatabaseEntry* effect = bonus ? bonus->GetEntry() : nullptr;
        // Refreshed every tick: an effect already worn is kept, not stacked again.
        if (!effect || holder->HasStatusEffectOfDefinition(effect) ||
            !holder->IsItemSetComplete(item->Set, item->GetSetBonusCount(bonus)) ||
            !holder->CanReceiveEffect(effect, holder))
            continue;
        holder->AddStatusEffect(effect, holder, 1, 0);
        added = true;
    }
    return added;
}

bool Item::StepThinkTimer(float dt)
{
    thinkTimeLeft -= dt;
    // The first call ignores the time left and lets the item think at once. Later calls wait for
    // the period, for example 9.5 + 0.3 = 9.8.
    if (thinkStarted && thinkTimeLeft > 0.0f)
        return false;
    thinkStarted = true;
    thinkPeriod = kThinkPeriodBase + g_random->Float();
    // The timer is set anew without carrying over the overshoot, so a single step of 30 still
    // yields one think.
    thinkTimeLeft = thinkPeriod;
    return true;
}

void Item::Think(EntityBase* holder, bool active)
{
    // A think restores at most one point, and a broken item never heals this way.
    if (!IsBroken() && Durability < GetMaxDurability() && g_random->Chance(HealChance))
        ++Durability;
    const GameData* d = g_gameData;
    // Happiness drops over time only while it is above CrewLeavesLevel. Crew of the holder's own
    // race loses half: a change of -2 becomes -1.
    if (Crew && d && CrewHappiness > d->CrewLeavesLevel &&
        g_random->Chance(active ? d->CrewHappinessDropChance : d->CrewHappinessDropChanceNonActive))
    {
        const float drop = d->CrewHappinessChangeNormalDrop;
        ChangeCrewHappiness(IsCrewOfHoldersRace(holder, this) ? drop * 0.5f : drop, holder);
    }
    if (active)
        WearFromEvent(DamageChanceOnThink, holder);
}

void Item::ThinkActive(float dt, EntityBase* holder)
{
    // Remembered from before the countdown, so that the stats are recalculated once, on the tick
    // that ends the installation, and not on every later tick with no time left.
    const bool wasInstalling = Installing;
    if (Installing)
        InstallTimeLeft = std::max(InstallTimeLeft - dt, 0.0f);
    // Only these two skills need time to pass; the other three are fired by OnHolderEvent.
    for (Skill* skill : {useSkill, passiveSkill})
        if (skill)
            skill->Update(dt, this);
    if (wasInstalling && InstallTimeLeft <= 0.0f)
    {
        // The flag must be cleared before the recalculation, because Counts rejects an installing
        // item and its bonuses would stay out of the new stats.
        Installing = false;
        if (auto* sentient = SentientCast<Sentient>(holder))
            sentient->RecalculateStats(false);
    }
    if (StepThinkTimer(dt))
        Think(holder, true);
}

void Item::ThinkInactive(float dt, EntityBase* holder)
{
    // Installation and skills stand still while the item is merely carried. The think timer is the
    // one ThinkActive uses, so equipping or stowing the item does not restart the wait.
    if (StepThinkTimer(dt))
        Think(holder, false);
}
