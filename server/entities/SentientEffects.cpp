// Sentient: the list of status effects: stacking, ticking, removal, queries, absorption and saving.
#include "server/entities/Sentient.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Prefetch.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/entities/Item.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// The smallest saved effect: an empty name's zero byte and a 4-byte level.
constexpr std::size_t kMinSavedEffectBytes = 5;
constexpr int kCursedMsgType = 2; // a personal notice

// The "StatusEffect" entry of the name; none for another kind of entry or an unknown name.
DatabaseEntry* FindStatusEffectEntry(const std::string& name)
{
    // An empty name or a server without a database gives null here, which callers treat as no such
    // effect, not as an error.
    if (name.empty() || !g_database)
        return nullptr;
    // The type index narrows the lookup and is compared again with the type of the entry found, so
    // an entry of another type cannot reach StatusEffect::Init through this function.
    const int type = g_database->TypeIndex("StatusEffect");
    DatabaseEntry* entry = g_database->FindEntry(name, "", type);
    return entry && DatabaseEntry::GetTypeId(entry) == type ? entry : nullptr;
}

// The division rounds down, so a partly read byte is not counted: 39 bits left give 4 bytes. The
// checks in ReadSavedStatusEffects rely on this never promising more than the buffer holds.
int64_t BytesLeft(const MessageBuffer& buffer)
{
    return buffer.RemainingBits() / 8;
}

// Stops at the first match and answers false for an empty list, so negated queries such as
// CanAttack answer true without effects. Effects marked Removed stay in the list until
// UpdateStatusEffects erases them; activeOnly leaves these out, while a call without it still sees
// them.
template <typename Test> bool AnyEffect(const std::vector<StatusEffect*>& effects, bool activeOnly, Test test)
{
    for (const StatusEffect* effect : effects)
        if ((!activeOnly || !effect->Removed) && test(*effect))
            return true;
    return false;
}
// Whether any effect (only the active ones with activeOnly) carries the flag.
bool AnyFlag(const std::vector<StatusEffect*>& effects, bool StatusEffectBase::*flag, bool activeOnly = false)
{
    return AnyEffect(effects, activeOnly, [flag](const StatusEffect& e) { return e.*flag; });
}
// Adds the chosen field over the whole list, including effects marked Removed but not yet erased.
// An empty list gives 0.
float SumOf(const std::vector<StatusEffect*>& effects, float StatusEffectBase::*value)
{
    float sum = 0.0f;
    for (const StatusEffect* effect : effects)
        sum += effect->*value;
    return sum;
}
} // namespace

// The new effect is handed over to ApplyStatusEffect, which either stores it in the list or
// deletes it. The pointer must not be used after that call.
void Sentient::AddStatusEffect(DatabaseEntry* entry, Entity* inflicter, int level, int tag)
{
    if (!entry)
        return;
    auto* effect = new StatusEffect();
    effect->Init(entry, level, inflicter);
    ApplyStatusEffect(effect, inflicter, tag);
}

void Sentient::AddStatusEffectByName(const std::string& name, Entity* inflicter, int level, int tag)
{
    if (DatabaseEntry* entry = FindStatusEffectEntry(name))
        AddStatusEffect(entry, inflicter, level, tag);
}

// Asks without changing the list. Only the kinds in the switch are refused because the same effect
// is present; other kinds, such as Combine or MaxCount, depend on CheckConditions alone.
bool Sentient::CanReceiveEffect(const StatusEffect* effect, Entity* inflicter) const
{
    (void)inflicter;
    if (!effect || !CanHaveStatusEffects())
        return false;
    switch (effect->EffectType)
    {
    // For these kinds the answer is stricter than ApplyStatusEffect, which would replace the
    // present effect, or cancel it, where this says no.
    case StatusEffectType::OnlyOne:
    case StatusEffectType::OnePerInflicter:
    case StatusEffectType::OnlyOneExact:
    case StatusEffectType::Cancel:
        if (FindSameStatusEffect(*effect))
            return false;
        break;
    default:
        break;
    }
    return effect->CheckConditions(*this);
}

bool Sentient::CanReceiveEffect(DatabaseEntry* entry, Entity* inflicter) const
{
    if (!entry)
        return false;
    // A temporary effect of level 1 lets the entry go through the same test as a real one. It
    // never enters the list and is gone when the function returns.
    StatusEffect probe;
    probe.Init(entry, 1, inflicter);
    return CanReceiveEffect(&probe, inflicter);
}

bool Sentient::WouldAcceptStatusEffect(const std::string& name, Entity* inflicter) const
{
    DatabaseEntry* entry = FindStatusEffectEntry(name);
    return entry && CanReceiveEffect(entry, inflicter);
}

// Returns the first match in list order, or null. The Removed mark is not tested here.
// ApplyStatusEffect acts on this one effect only, even if several match.
StatusEffect* Sentient::FindSameStatusEffect(const StatusEffect& effect) const
{
    for (StatusEffect* present : statusEffects)
    {
        if (!present->IsSameEffect(&effect))
            continue;
        // For this kind the source is part of the identity: the same effect from two different
        // sources does not match, so each source can keep its own instance on the sentient.
        if (present->EffectType == StatusEffectType::OnePerInflicter && present->GetSource() != effect.GetSource())
            continue;
        return present;
    }
    return nullptr;
}

// Takes ownership of the effect: from here it is either pushed into statusEffects or deleted. The
// switch decides through keep whether the newcomer stays and through recalc whether the stats need
// a new calculation.
void Sentient::ApplyStatusEffect(StatusEffect* effect, Entity* inflicter, int tag)
{
    if (!effect)
        return;
    // A refused effect is dropped before the list is touched, so no older effect is replaced or
    // restarted and no stats are recalculated.
    if ((!effect->CanAddToDead && IsDead()) || IsImmuneToEffect(effect->GetEntry()))
    {
        delete effect;
        return;
    }
    effect->inflicter = inflicter;
    bool keep = true;
    bool recalc = true;
    StatusEffect* same = FindSameStatusEffect(*effect);
    switch (effect->EffectType)
    {
    case StatusEffectType::Combine:
        if (same)
        {
            // The present effect absorbs the newcomer and is credited to the latest inflicter. The
            // newcomer is deleted below, but recalc stays true because the merged values may
            // differ.
            same->Combine(*effect);
            same->inflicter = inflicter;
            keep = false;
        }
        break;
    case StatusEffectType::OnlyOne:
    case StatusEffectType::OnePerInflicter:
    case StatusEffectType::OnlyOneExact:
        // The old effect is only marked. This function can run from within an effect's tick, and
        // erasing here would shift the list under the index walk in UpdateStatusEffects.
        if (same)
            same->Removed = true;
        break;
    case StatusEffectType::OnlyOneKeepOld:
        // The present effect wins and nothing about it changes, so the newcomer is deleted and the
        // stats are left as they are.
        if (same)
            keep = recalc = false;
        break;
    case StatusEffectType::OnlyOneKeepOldResetTime:
        if (same)
        {
            keep = recalc = false;
            same->StartDuration();
        }
        break;
    case StatusEffectType::Cancel:
        if (same)
        {
            // Both go: the present effect is marked and the newcomer deleted. When there is no
            // match, the newcomer is added like an ordinary effect.
            same->Removed = true;
            keep = false;
        }
        break;
    case StatusEffectType::MaxCount:
    {
        // The limit comes from the newcomer. With a MaxCount of 3, two present effects let it in
        // as the third, while three present ones make it drop without a recalculation.
        int count = 0;
        for (const StatusEffect* present : statusEffects)
            if (present->IsSameEffect(effect))
                ++count;
        if (count >= effect->MaxCount)
            keep = recalc = false;
        break;
    }
    default:
        break;
    }
    // Applies to every kind, even when the newcomer itself is about to be dropped. It must run
    // before the push or delete below: it still reads the newcomer, and only the older effects
    // should be restarted.
    if (effect->ResetOldTimes)
        for (StatusEffect* present : statusEffects)
            if (present->IsSameEffect(effect))
                present->StartDuration();
    if (keep)
    {
        // The target is set before Start so that the effect knows whom it acts on. The effect
        // joins the list only after Start, so queries made during Start do not find it yet.
        effect->SetTarget(this);
        effect->Start();
        effect->tag = tag;
        statusEffects.push_back(effect);
    }
    else
        delete effect;
    if (recalc)
        RecalculateStats(false);
}

// Ticks each effect and drops those whose Update returns true. Effects appended during the walk
// are ticked in the same call, since the size is read again on each turn.
void Sentient::UpdateStatusEffects(float dt)
{
    bool changed = false;
    // Each effect's timers (the first thing its tick reads) and its states (read by the state update
    // next) asked for together.
    prefetch::EachPart(statusEffects, [](const StatusEffect& e) { return &e.TickTimer; });
    prefetch::EachPart(statusEffects, [](const StatusEffect& e) { return &e.EntityStates; });
    // Index walk: an effect's tick may add effects to the list (a heal or damage that sets one off).
    for (std::size_t i = 0; i < statusEffects.size();)
    {
        StatusEffect* effect = statusEffects[i];
        if (!effect->Update(*this, dt))
        {
            ++i;
            continue;
        }
        // A tick of zero length only marks the finished effect and steps past it. Ending and
        // deleting are left to a tick with a nonzero dt.
        if (dt == 0.0f)
        {
            effect->Removed = true;
            ++i;
            continue;
        }
        // End must come first, while the effect is still valid and in the list. The index is not
        // advanced after the erase because the next effect slides into the slot: erasing index 1
        // of 3 makes the old index 2 the new index 1.
        effect->End();
        statusEffects.erase(statusEffects.begin() + std::ptrdiff_t(i));
        delete effect;
        changed = true;
    }
    // One recalculation after the walk covers all the effects that ended in it, however many there
    // were.
    if (changed)
        RecalculateStats(false);
}

// Marks matching effects and leaves the erasing to the tick. Without all, only the first match not
// already marked is taken. The result tells whether this call marked something, so a second call
// straight after a full removal returns false.
bool Sentient::RemoveStatusEffectsByEntry(const DatabaseEntry* entry, bool all)
{
    if (!entry)
        return false;
    bool marked = false;
    for (StatusEffect* effect : statusEffects)
        if (!effect->Removed && effect->GetEntry() == entry)
        {
            effect->Removed = true;
            marked = true;
            if (!all)
                break;
        }
    RecalculateStats(false);
    return marked;
}

bool Sentient::RemoveStatusEffectsByName(const std::string& name)
{
    // An unknown name gives a null entry, for which the call returns false before the
    // recalculation.
    return RemoveStatusEffectsByEntry(FindStatusEffectEntry(name), true);
}

bool Sentient::RemoveStatusEffectsByTag(int tag)
{
    // Effects loaded from a save carry tag 0, so accepting 0 here would remove effects that belong
    // to no tag group. GetNextStatusEffectTag hands out 1 or more.
    if (tag < 1)
        return false;
    bool marked = false;
    for (StatusEffect* effect : statusEffects)
        if (!effect->Removed && effect->tag == tag)
            effect->Removed = marked = true;
    RecalculateStats(false);
    return marked;
}

void Sentient::RemoveAllStatusEffects()
{
    // The effects stay in the list until they are erased, so queries that ignore the Removed mark,
    // such as GetEffectCount, still see them after this call.
    for (StatusEffect* effect : statusEffects)
        effect->Removed = true;
    RecalculateStats(false);
}

void Sentient::WeakenStatusEffectGroup(const std::string& groupName, int amount)
{
    for (StatusEffect* effect : statusEffects)
    {
        if (effect->GroupName != groupName)
            continue;
        // The new value is worked out from Strength, not from CurrentStrength. With a Strength of
        // 10 and an amount of 4 it is 6: a CurrentStrength of 10 drops to 6 and the walk ends,
        // while one already at 6 or less sends the walk on to the next effect of the group.
        int e = effect->Strength - amount;
        if (e < 0)
        {
            effect->Removed = true;
            e = 0;
        }
        if (e == 0)
            effect->Removed = true;
        if (e < effect->CurrentStrength)
        {
            effect->CurrentStrength = e;
            RecalculateStats(false);
            return;
        }
    }
}

void Sentient::ReduceDamageOverTimeByGroup(const std::string& groupName, float amount)
{
    for (StatusEffect* effect : statusEffects)
        if (effect->GroupName == groupName)
            effect->ReduceDamageOverTime(amount);
}

void Sentient::ReduceDamageOverTimeByType(int damageType, float amount)
{
    for (StatusEffect* effect : statusEffects)
        effect->ReduceDamageOverTimeOfType(damageType, amount);
}

int Sentient::AdjustByEffects(Entity* source, int amount, int unused)
{
    (void)unused;
    // The same variable goes through the effects in list order, and what it holds after the last
    // one is the result. Without effects the amount comes back unchanged.
    for (StatusEffect* effect : statusEffects)
        effect->AbsorbDamage(source, amount);
    return amount;
}

// For these kinds the event's argument is an entity id, which SendBehaviorEvent looks up. For
// other kinds the number must not be read as an id.
bool Sentient::EventNamesEntity(int kind)
{
    return kind == SimpleEvent::Hit || kind == SimpleEvent::DamageOverTime || kind == SimpleEvent::Attacked;
}

void Sentient::SendBehaviorEvent(int kind, int argument)
{
    Entity::SendBehaviorEvent(kind, argument);
    Entity* other = EventNamesEntity(kind) && g_game ? g_game->GetEntity(argument) : nullptr;
    // Index walk: a reaction (thorns) may add effects to the list.
    for (std::size_t i = 0; i < statusEffects.size(); ++i)
        statusEffects[i]->OnSimpleEvent(kind, other);
}

void Sentient::RevertFactionChange(const std::string& factionName)
{
    // Resets only while the named faction is the one in force, so a later change to another
    // faction survives the end of an older effect. The test for a negative index leaves a sentient
    // with no override alone.
    if (g_factionSystem && factionIndex >= 0 && factionIndex == g_factionSystem->FindFactionIndex(factionName))
        factionIndex = -1; // the covenant's, the player side's or the monster type's faction again
}

// A remembered own model takes precedence over the class model; with neither, the current model
// stays. The name is cleared only after SetModel has used it, so the next revert falls back to the
// class.
void Sentient::RevertModelChange()
{
    if (!ownModelName.empty())
        SetModel(ownModelName);
    else if (characterClass)
        SetModel(characterClass->ModelName);
    ownModelName.clear();
}

void Sentient::CurseRandomItem()
{
    // Any of the 22 slots, so a sentient with little equipment is often spared.
    if (!g_random)
        return;
    auto* item = ItemCast<Item>(GetItem(InventoryGroupIndex::Equipment, g_random->Int(kEquipmentSlots)));
    // The order matters: the enchantment is tried before the game is checked, so an item can be
    // cursed without a message, but no message is sent for an empty slot or a failed curse.
    if (!item || !Item::AddCursedEnchantment(item, this) || !g_game)
        return;
    std::string text;
    MakeTextKey(text, "ItemHasBeenCursed", "%s", item->GetDisplayName(true, false).c_str());
    g_game->SendMsgToPlayer(text, kCursedMsgType, PlayerCast<Player>(this), true);
}

// ---------------------------------------------------------------------------------------------------
// Queries.

bool Sentient::HasStatusEffect(const std::string& name) const
{
    // Names are compared without regard to case. Effects without an entry cannot match, and those
    // marked Removed are skipped.
    return AnyEffect(statusEffects, true, [&](const StatusEffect& e) {
        const DatabaseEntry* entry = e.GetEntry();
        return entry && CompareNoCase(entry->Name(), name) == 0;
    });
}

bool Sentient::HasStatusEffectOfDefinition(const DatabaseEntry* definition) const
{
    // Compares ids, so two different entry objects with the same id match. GetEffectCount and
    // RemoveStatusEffectsByEntry compare the pointers instead.
    return definition && AnyEffect(statusEffects, true, [&](const StatusEffect& e) {
               return e.GetEntry() && e.GetEntry()->Id() == definition->Id();
           });
}

bool Sentient::HasHarmfulEffectFrom(const Sentient* sentient) const
{
    // Harmful here means a negative health change, flat or in percent. An effect that only slows
    // or blinds does not count, whoever caused it.
    return sentient && AnyEffect(statusEffects, false, [&](const StatusEffect& e) {
               return e.origin.Get() == sentient && (e.HealthChange < 0.0f || e.HealthChangePercent < 0.0f);
           });
}

bool Sentient::HasStatusEffectWithTag(int tag) const
{
    return AnyEffect(statusEffects, false, [&](const StatusEffect& e) { return e.tag == tag; });
}

int Sentient::GetEffectCount(const DatabaseEntry* entry) const
{
    // Effects marked Removed are still counted, so the number falls only when the tick erases
    // them.
    return int(std::count_if(statusEffects.begin(), statusEffects.end(),
                             [&](const StatusEffect* e) { return e->GetEntry() == entry; }));
}

bool Sentient::HasStatusEffectType(int type) const
{
    return AnyEffect(statusEffects, false, [&](const StatusEffect& e) { return e.EffectType == type; });
}

// One above the highest tag in the list: tags 0, 4 and 2 give 5, and an empty list gives 1. The
// tag is not reserved, so two calls with no effect added in between return the same number.
int Sentient::GetNextStatusEffectTag() const
{
    int highest = 0;
    for (const StatusEffect* effect : statusEffects)
        highest = std::max(highest, effect->tag);
    return highest + 1;
}

bool Sentient::CanAttack() const
{
    return !AnyFlag(statusEffects, &StatusEffectBase::CantAttack);
}

bool Sentient::CanHeal() const
{
    return !AnyFlag(statusEffects, &StatusEffectBase::CantHeal);
}

bool Sentient::IsBlinded() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::CantSee);
}

bool Sentient::HasDamageBreakingEffect() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::DamageBreaks);
}

bool Sentient::CanUseSkill(bool isSpell, bool isAttack) const
{
    // CantUseSkills blocks every skill. CantAttack blocks attacks, and CantUseSpells only spells
    // that are not attacks: a skill that is both passes a CantUseSpells effect but is stopped by
    // CantAttack.
    return !AnyEffect(statusEffects, false, [&](const StatusEffect& e) {
        return (isAttack && e.CantAttack) || e.CantUseSkills || (isSpell && !isAttack && e.CantUseSpells);
    });
}

bool Sentient::MustFocus() const
{
    return AnyEffect(statusEffects, false,
                     [](const StatusEffect& e) { return e.MustFocus || e.MustPartiallyFocus; });
}

bool Sentient::PassesEffectChecks() const
{
    // Fails while an active effect absorbs all damage. Marking that effect Removed ends the block
    // at once, without waiting for the tick.
    return !AnyFlag(statusEffects, &StatusEffectBase::AbsorbAllDamage, true);
}

bool Sentient::CanFightNpcs() const
{
    return !AnyFlag(statusEffects, &StatusEffectBase::CantFightNpcs);
}

bool Sentient::CanAnimate() const
{
    return !AnyFlag(statusEffects, &StatusEffectBase::FreezeAnim);
}

bool Sentient::HasEffectFlagA() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::AllowsPlayerToAttack);
}

bool Sentient::DisallowsPlayerToAttack() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::DisallowsPlayerToAttack);
}

bool Sentient::IsPet() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::Pet);
}

bool Sentient::IsDrunk() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::Drunk);
}

bool Sentient::IsInCivilWar() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::InCivilWar);
}

bool Sentient::IsGenocidal() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::Genocide);
}

bool Sentient::CanConstruct() const
{
    return !AnyFlag(statusEffects, &StatusEffectBase::StopsConstruction);
}

bool Sentient::UsesLifeAsPowerSource() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::UseLifeAsPowerSource);
}

bool Sentient::HasEffectFlagB() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::ProjectilesPierce);
}

bool Sentient::HasEffectFlagC() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::PointBlankProjectiles);
}

bool Sentient::ExplosionsHitEverything() const
{
    return AnyFlag(statusEffects, &StatusEffectBase::ExplosionsHitEverything);
}

bool Sentient::IsIllusion() const
{
    // Only active effects count, so the sentient stops being an illusion as soon as the effect is
    // marked.
    return AnyFlag(statusEffects, &StatusEffectBase::Illusion, true);
}

bool Sentient::HasFactionChange() const
{
    return AnyEffect(statusEffects, false, [](const StatusEffect& e) { return !e.FactionChange.empty(); });
}

float Sentient::GetManaShieldPercent() const
{
    // The shares of all effects are added without an upper limit here, so several effects together
    // can exceed what one would give.
    return SumOf(statusEffects, &StatusEffectBase::ManaShieldPercent);
}

float Sentient::GetConvertVictimsChance() const
{
    return SumOf(statusEffects, &StatusEffectBase::ConvertVictimsToFollowersChance);
}

float Sentient::GetMaxDamagePercentTakenAtOnce() const
{
    // An effect without the key (0) sets no limit; multiplying by it would let no damage through.
    float product = 1.0f;
    // Limits multiply: two effects of 0.5 leave 0.25. Without a limiting effect the result is 1.
    for (const StatusEffect* effect : statusEffects)
        if (effect->MaxDamagePercentTakenAtOnce > 0.0f)
            product *= effect->MaxDamagePercentTakenAtOnce;
    return product;
}

void Sentient::GetDamageMultipliers(float& direct, float& overTime) const
{
    // Both outputs are overwritten. Direct damage starts at 1 and loses each effect's shortfall:
    // multipliers of 0.7 and 0.6 give 1 - 0.3 - 0.4 = 0.3, never below 0. A multiplier above 1
    // raises it instead. The value for damage over time starts at 0 and is a plain sum.
    direct = 1.0f;
    overTime = 0.0f;
    for (const StatusEffect* effect : statusEffects)
    {
        // As above: an effect that leaves "DirectDamageMult" out does not take direct damage away.
        if (effect->DirectDamageMult > 0.0f)
            direct = std::max(direct - (1.0f - effect->DirectDamageMult), 0.0f);
        overTime += effect->DamageOverTimeMult;
    }
}

float Sentient::GetHitOtherDurabilityMult() const
{
    float product = 1.0f;
    for (const StatusEffect* effect : statusEffects)
    {
        const float m = effect->HitSomeoneElseDurabilityMult;
        // Makes opposite values cancel: 0.5 gives 1.5 and -0.5 gives 1 / 1.5, whose product is 1.
        // The divisor is above 1 whenever it is used, so there is no division by zero.
        product *= m >= 0.0f ? 1.0f + m : 1.0f / (1.0f - m);
    }
    return product;
}

int Sentient::CountBoarders() const
{
    return int(std::count_if(statusEffects.begin(), statusEffects.end(),
                             [](const StatusEffect* e) { return !e->Removed && e->Boarder; }));
}

void Sentient::ReleaseBoarders()
{
    // The source of each active boarding effect gets this sentient and the effect's tag, which
    // tells its boarding apart from others. An effect whose source is null is passed over.
    for (const StatusEffect* effect : statusEffects)
        if (!effect->Removed && effect->Boarder)
            if (Entity* source = effect->GetSource())
                source->ApplyToEquipment(this, effect->tag);
}

const StatusEffect* Sentient::GetNamePrefixEffect() const
{
    for (const StatusEffect* effect : statusEffects)
        if (!effect->Removed && !effect->EntityNamePrefix.empty())
            return effect;
    return nullptr;
}

// Without majorOnly, the first active effect with a prefix is passed over, because
// GetNamePrefixEffect picks that one. If two effects both have a prefix and a suffix, the first
// gives the prefix and the second the suffix; if there is only one, its suffix is not used.
const StatusEffect* Sentient::GetNameSuffixEffect(bool majorOnly) const
{
    bool skippedPrefix = false;
    for (const StatusEffect* effect : statusEffects)
    {
        if (effect->Removed)
            continue;
        if (majorOnly)
        {
            // Here no prefix effect is passed over, so the same effect can supply both parts of
            // the name.
            if (effect->EnhancementType == 3 && !effect->EntityNameSuffix.empty())
                return effect;
            continue;
        }
        if (!skippedPrefix && !effect->EntityNamePrefix.empty())
        {
            skippedPrefix = true;
            continue;
        }
        if (!effect->EntityNameSuffix.empty())
            return effect;
    }
    return nullptr;
}

void Sentient::GetTitleEffects(const StatusEffect*& prefix, const StatusEffect*& suffix, bool unique) const
{
    prefix = GetNamePrefixEffect();
    suffix = GetNameSuffixEffect(unique);
}

int Sentient::CountEnhancements() const
{
    return int(std::count_if(statusEffects.begin(), statusEffects.end(),
                             [](const StatusEffect* e) { return e->EnhancementType != 0; }));
}

const StatusEffect* Sentient::GetEnhancement(int n) const
{
    // The count goes down only at effects with an enhancement type, since the first test guards
    // the decrement. With types 0, 2 and 1, an n of 1 returns the third effect. CountEnhancements
    // uses the same test, so n from 0 to that count less one finds an effect.
    for (const StatusEffect* effect : statusEffects)
        if (effect->EnhancementType != 0 && n-- == 0)
            return effect;
    return nullptr;
}

std::string Sentient::GetMinorEnhancementName() const
{
    // A prefix is preferred to a suffix. A type 1 effect with neither does not end the search.
    for (const StatusEffect* effect : statusEffects)
        if (effect->EnhancementType == 1)
        {
            if (!effect->EntityNamePrefix.empty())
                return effect->EntityNamePrefix;
            if (!effect->EntityNameSuffix.empty())
                return effect->EntityNameSuffix;
        }
    return std::string();
}

void Sentient::CollectReplicatedEffects(std::vector<StatusEffectBase*>& out) const
{
    // PublicIfOnPlayer effects are listed only when the bearer is a player. The results are
    // appended, so the caller's earlier contents stay.
    const bool onPlayer = PlayerCast<const Player>(this) != nullptr;
    for (StatusEffect* effect : statusEffects)
        if (!effect->Removed && (effect->Public || (onPlayer && effect->PublicIfOnPlayer)) && effect->IsVisible())
            out.push_back(effect);
}

void Sentient::GetPublicEffects(std::vector<StatusEffect*>& out) const
{
    const bool onPlayer = PlayerCast<const Player>(this) != nullptr;
    for (StatusEffect* effect : statusEffects)
        if (!effect->Removed && effect->IsActive() && (effect->Public || (onPlayer && effect->PublicIfOnPlayer)))
            out.push_back(effect);
}

// ---------------------------------------------------------------------------------------------------
// Saving.

void Sentient::WriteSavedStatusEffects(MessageBuffer& buffer) const
{
    // The count must equal the number of records that follow, so both passes use the same Save
    // test. Each record holds a name and a level; the remaining time, tag and inflicter are not
    // written.
    const int count = int(std::count_if(statusEffects.begin(), statusEffects.end(),
                                        [](const StatusEffect* e) { return e->Save; }));
    buffer.WriteInt(count, 32);
    for (const StatusEffect* effect : statusEffects)
        if (effect->Save)
        {
            const DatabaseEntry* entry = effect->GetEntry();
            // An effect without an entry still writes a record, with an empty name, to keep the
            // count right. On loading, that name finds no entry and the record adds nothing.
            buffer.WriteString(entry ? entry->Name() : std::string());
            buffer.WriteInt(effect->Level, 32);
        }
}

bool Sentient::ReadSavedStatusEffects(MessageBuffer& buffer, const std::string& fileName)
{
    const int count = BytesLeft(buffer) >= 4 ? buffer.ReadInt(32) : -1;
    // Rejects an impossible count before the loop starts. With 20 bytes left and at least 5 per
    // effect, 4 is the highest count accepted. A buffer too short for the count itself arrives
    // here as -1.
    if (count < 0 || int64_t(count) > BytesLeft(buffer) / int64_t(kMinSavedEffectBytes))
    {
        PrintError(FormatString("%s: saved status effect count %d does not fit the record\n", fileName.c_str(),
                                count));
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        const std::string name = BytesLeft(buffer) >= int64_t(kMinSavedEffectBytes) ? buffer.ReadString() : "";
        // Checked again after the name, because a long name may have used up the bytes meant for
        // the level. Effects from earlier records stay applied when this fails.
        if (BytesLeft(buffer) < 4)
        {
            PrintError(FormatString("%s: saved status effect %d of %d is cut short\n", fileName.c_str(), i + 1,
                                    count));
            return false;
        }
        const int level = buffer.ReadInt(32);
        // The level has been read by now, so an unknown name is skipped without putting the next
        // record out of step. The sentient counts as its own inflicter, and the usual immunity and
        // stacking rules apply.
        AddStatusEffectByName(name, this, level, 0);
    }
    return true;
}
