// Sentient: construction, stat access and the four-pass recalculation.
#include "server/entities/Sentient.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/Hull.h"
#include "gamedata/InventoryBase.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillTree.h"
#include "server/entities/StatusEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The class keys of a sentient without a class: every one 0 or false.
const CharacterClass& NoClass()
{
    // Built once and shared by reference, so the formulas can read class keys without testing
    // characterClass each time. MaxPower is 0 rather than negative because a negative value makes
    // pass 1 derive power from attributes.
    static const CharacterClass none = [] {
        CharacterClass c;
        c.MaxPower = 0;
        c.CanRegenPower = false;
        c.CanDrainPower = false;
        c.Male = false;
        c.Scale = 0.0f;
        return c;
    }();
    return none;
}

// 1 + s for s >= 0, 1 / (1 - s) below.
float SignedFactor(float s)
{
    // A sum of 1 doubles and a sum of -1 halves. The factor stays above 0 however low the sum
    // falls, so a heavy malus shrinks a value without flipping its sign.
    return s >= 0.0f ? 1.0f + s : 1.0f / (1.0f - s);
}

int FloorToInt(float x)
{
    // Floor goes down for negatives too: -2.5 becomes -3, where a plain cast would give -2.
    return int(std::floor(x));
}

constexpr int kAttributeFirst = CharacterStat::Strength; // 6..11
constexpr int kAttributeLast = CharacterStat::Captain;
constexpr int kFirstModifiedStat = CharacterStat::Skill1; // passes 1 to 3 walk 12..206

bool IsAttribute(int stat)
{
    return stat >= kAttributeFirst && stat <= kAttributeLast;
}
} // namespace

Sentient::Sentient() : stats(kStatCount), skills(std::make_unique<SkillList>())
{
    // The list holds pointers to timers that belong to this object, which is why the destructor
    // clears it without deleting them.
    timers.push_back(&attackTimer);
    timers.push_back(&powerTimer);
    stats.Set(CharacterStat::Level, 1);
    stats.Set(CharacterStat::Xp, 0);
    stats.Set(CharacterStat::XpNeeded, 0);
    stats.Set(CharacterStat::PowerRising, 1);
    stats.Set(CharacterStat::LastSkillRaised, -1);
    stateBits.assign(std::size_t(kEntityStateCount), false); // bit n shows EntityState n
    // The sentient owns this inventory through a raw pointer and deletes it in its destructor.
    auto* own = new Inventory;
    own->SetOwner(this);
    inventory = own;
}

Sentient::~Sentient()
{
    // The pointer is cleared right after the delete, so a GetItem call during the rest of the
    // teardown returns null instead of reading freed memory.
    delete inventory;
    inventory = nullptr;
    // The effects are owned through raw pointers as well, so clearing the list alone would leak
    // them.
    for (StatusEffect* effect : statusEffects)
        delete effect;
    statusEffects.clear();
    // The link to the leader is undone while both ends can still be named, before the leader field
    // is reset.
    if (Sentient* current = GetLeader())
        DetachFollower(this, current);
    leader = nullptr;
    followers.clear(); // the followers' leader pointers clear themselves with this object
    hatedBy.clear();
    entityStates.clear();
    timers.clear();
}

ClassInfo* Sentient::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

int Sentient::GetStat(int stat) const
{
    return stats.Get(stat);
}

void Sentient::SetStat(int stat, int value)
{
    stats.Set(stat, value);
}

StatArray* Sentient::GetStats() const
{
    // Even a const sentient hands out its live array, so a write through this pointer changes the
    // stats directly, without SetStat and without a recalculation.
    return const_cast<StatArray*>(&stats);
}

float Sentient::GetMoveSpeed() const
{
    return float(stats.Get(CharacterStat::Movement));
}

float Sentient::GetSkillStatBonus(int stat, int attribute) const
{
    // The result is an extra amount per point of the attribute. The formulas add it to the class's
    // own rate before they multiply by the attribute.
    return skills ? skills->SumStatChangePerAttribute(this, stat, attribute) : 0.0f;
}

Skill* Sentient::FindSkillForEntry(const DatabaseEntry* entry) const
{
    if (!entry || !skills)
        return nullptr;
    // A list entry that is not a server Skill comes back as null, just like one that was not
    // found.
    return dynamic_cast<Skill*>(skills->FindSkillByEntryId(entry->Id()));
}

ItemBase* Sentient::GetItem(int group, int slot) const
{
    return inventory ? inventory->GetItem(group, slot) : nullptr;
}

float Sentient::DynamicBase(int kind)
{
    // A kind outside the table has a base of 0, so callers need no range check of their own.
    if (!g_gameData || kind < 0 || kind >= int(g_gameData->DynamicStatBase.size()))
        return 0.0f;
    return g_gameData->DynamicStatBase[std::size_t(kind)];
}

float Sentient::GetWeaponAttackTime() const
{
    const ItemBase* weapon = GetItem(kEquipmentGroup, kWeaponSlot);
    if (!weapon)
        return 0.0f;
    const float s = weapon->Speed;
    // WeaponSpeed is the fraction taken off the time: Speed 2.0 with WeaponSpeed 0.25 gives 1.5.
    // The 0 returned without a weapon tells pass 1 to use GetAttackTime instead.
    return s - s * weapon->WeaponSpeed;
}

void Sentient::SetBaseSpeed(int baseSpeed)
{
    // This changes just the starting value; the Movement stat follows when pass 1 copies
    // baseMovement into it. Without game data the multiplier is 0, and so is the result.
    baseMovement = FloorToInt((g_gameData ? g_gameData->MoveSpeedMult : 0.0f) * float(baseSpeed));
}

// Switches the class and what hangs directly on it: base speed, skill slots, entry, model and
// attachments. An unknown index returns before anything is changed. The method does not call
// RecalculateStats itself, so stats derived from class rates need that call afterwards.
void Sentient::SetCharacterClass(int index, bool keepAttachments)
{
    CharacterClass* next = g_gameData ? g_gameData->GetCharacterClass(index) : nullptr;
    DatabaseEntry* entry = next ? next->GetEntry() : nullptr;
    if (!entry)
    {
        PrintError(FormatString("Unknown class index %d\n", index));
        return;
    }
    // The old entry has to be taken before characterClass is overwritten, because removing the old
    // attachments below depends on it.
    const DatabaseEntry* previousEntry = characterClass ? characterClass->GetEntry() : nullptr;
    characterClass = next;
    SetBaseSpeed(int(DatabaseEntry::GetInt(entry, "BaseSpeed")));
    constexpr int kTrees = 4;
    constexpr int kSlotsPerTree = 20;
    for (int t = 0; t < kTrees; ++t)
    {
        const SkillTree* tree = next->GetSkillTree(t, this);
        // A missing tree leaves its twenty stats as they were.
        if (!tree)
            continue;
        const int n = tree->GetSkillCount();
        // Slot j of tree t lives at Skill1 + 20 * t + j, so slot 3 of tree 2 is Skill1 + 43. Slots
        // that the tree fills start again at 1 and the rest become 0, which discards earlier skill
        // levels.
        for (int j = 0; j < kSlotsPerTree; ++j)
            stats.Set(CharacterStat::Skill1 + kSlotsPerTree * t + j, j < n ? 1 : 0);
    }
    stats.Set(CharacterStat::Class, index);
    if (UsesClassEntry() && GetEntry() != entry)
        SetEntry(entry);
    SetModel(next->ModelName);
    if (!keepAttachments)
    {
        // The first class has no previous entry, so there is nothing to take off before the new
        // attachments go on.
        if (previousEntry)
            RemoveAttachmentsFromEntry(previousEntry, this);
        AddAttachmentsFromEntry(entry, this);
    }
}

// ---------------------------------------------------------------------------------------------------
// Recalculation.

void Sentient::RecalculateStats(bool fullRestore)
{
    // While the hold is set the stats stay as they are, and nothing here remembers the request; a
    // later call has to bring them up to date.
    if (holdStatReckoning)
        return;
    // The sources are gathered once and shared by the four passes, so items and effects must not
    // change until the passes are done.
    StatSources sources;
    TakeStatSources(sources);
    // Pass 0 finishes the attributes, pass 1 derives the other stats from them and applies
    // additions, pass 2 multiplies, and pass 3 applies the additions that must escape the
    // multiplication. Swapping passes would feed unfinished values into later formulas.
    for (int pass = 0; pass < 4; ++pass)
        CalculateStatPass(pass, fullRestore, sources);
    // Pass 1 sets MaxHealth afresh on each recalculation, so the halving does not build up from
    // call to call. It is an integer division: 101 becomes 50.
    if (PlayerFlag73())
        stats.Set(CharacterStat::MaxHealth, stats.Get(CharacterStat::MaxHealth) / 2);
    // By now Defense and Attack have been derived from the full Dexterity, so this halving does
    // not reach them.
    if (PlayerFlag74())
        stats.Set(CharacterStat::Dexterity, stats.Get(CharacterStat::Dexterity) / 2);
    if (IsPet())
        if (const Sentient* master = GetLeader())
        {
            // The leader's modifiers, not the pet's own, scale the pet's stats here. This comes
            // before maxHealth is read, so the health limit and the amounts derived from it use
            // the scaled value.
            auto scaleStat = [&](int stat, int kind) {
                int v = stats.Get(stat);
                master->ApplyValueModifiersToInt(kind, nullptr, nullptr, v);
                stats.Set(stat, v);
            };
            scaleStat(CharacterStat::MaxHealth, DynamicCharacterStat::PetMaxHealth);
            scaleStat(CharacterStat::Armor, DynamicCharacterStat::PetArmor);
            scaleStat(CharacterStat::Movement, DynamicCharacterStat::PetMovement);
            for (int stat = CharacterStat::ResistanceFire; stat <= CharacterStat::ResistanceMagic; ++stat)
                scaleStat(stat, DynamicCharacterStat::PetResistance);
        }
    // The field mirrors the stat and is taken after the last change to MaxHealth; the shields, the
    // plating and the restore below all read it.
    maxHealth = stats.Get(CharacterStat::MaxHealth);
    if (health > maxHealth)
        SetHealth(maxHealth);
    if (stats.Get(CharacterStat::Power) > stats.Get(CharacterStat::MaxPower))
        stats.Set(CharacterStat::Power, stats.Get(CharacterStat::MaxPower));
    // A positive ratio replaces whatever MaxShields the passes produced. Rounding is upward: 0.25
    // of 101 health is 25.25, which gives 26.
    if (const float perHealth = GetShieldsPerMaxHealth(); perHealth > 0.0f)
        stats.Set(CharacterStat::MaxShields, int(std::ceil(perHealth * float(maxHealth))));
    if (const float perHealth = GetArmorPlatingPerMaxHealth(); perHealth > 0.0f)
    {
        stats.Set(CharacterStat::MaxArmorPlating, int(std::ceil(perHealth * float(maxHealth))));
        if (fullRestore)
            stats.Set(CharacterStat::ArmorPlating, stats.Get(CharacterStat::MaxArmorPlating));
    }
    // The refill waits until the maxima are final, otherwise it would restore to a value that is
    // changed afterwards.
    if (fullRestore)
    {
        SetHealth(maxHealth);
        stats.Set(CharacterStat::Shields, stats.Get(CharacterStat::MaxShields));
    }
    DamageList damage;
    // The totals of the damage list replace the MinDamage and MaxDamage left by the passes.
    BuildDamageList(nullptr, nullptr, damage);
    int minimum = 0;
    int maximum = 0;
    damage.GetTotals(minimum, maximum);
    stats.Set(CharacterStat::MinDamage, minimum);
    stats.Set(CharacterStat::MaxDamage, maximum);

    // A negative cap means no cap. The stat holds whole numbers but the light takes the exact cap:
    // 12.5 stores 12 and shines at 12.5.
    const float cap = GetLightIntensityCap();
    if (cap >= 0.0f && cap < float(stats.Get(CharacterStat::LightIntensity)))
    {
        stats.Set(CharacterStat::LightIntensity, int(cap));
        SetLight(lightColour, cap);
    }
    else
        SetLight(lightColour, float(stats.Get(CharacterStat::LightIntensity)));
    const int size = stats.Get(CharacterStat::Size);
    // Size is a percentage, so 150 gives a scale of 1.5.
    scale = size == 100 ? 1.0f : float(size) / 100.0f;
    // Movement restarts from baseMovement in pass 1, so the factor of ten does not pile up over
    // repeated recalculations.
    if (flags & 0x1000u)
        stats.Set(CharacterStat::Movement, stats.Get(CharacterStat::Movement) * 10);
    // The stat keeps hundredths, rounded to the nearest: 12.347 is stored as 1235.
    stats.Set(CharacterStat::ItemDps, int(std::floor(GetItemDps() * 100.0f + 0.5f)));
    // The covenant is told last, when this member's stats are finished.
    if (Covenant* covenant = GetCovenant())
        covenant->MarkStatsDirty();
}

float Sentient::GetItemDps()
{
    float total = 0.0f;
    for (const Item* item : EquippedItems())
    {
        // An item is a weapon by its own flag or by a requirement between dagger and bow, both
        // included; this relies on the weapon requirements being contiguous in the enum.
        const bool weapon = item->Weapon || (item->ItemRequirement >= ItemRequirement::WeaponDagger &&
                                             item->ItemRequirement <= ItemRequirement::WeaponBow);
        if (!weapon || !Item::Counts(item, this))
            continue;
        float dps = item->GetDps(true);
        float mult = 1.0f;
        // The multiplier starts at 1 and goes through the SkillDamage modifiers for the item's own
        // use skill, so two equipped weapons may be scaled differently.
        ApplyValueModifiers(DynamicCharacterStat::SkillDamage, item->GetUseSkill(), nullptr, mult);
        if (mult != 1.0f)
            dps *= mult;
        total += dps;
    }
    return total;
}

// Collects what may change stats and flags each stat that could be touched. A flag set needlessly
// costs a little time, but a missing one makes ApplyStatModifiers return early and the bonus is
// lost, so a new kind of source must set its flags here.
void Sentient::TakeStatSources(StatSources& sources)
{
    sources.relicHolder = GetCovenant();
    sources.items = &StatItems();
    std::array<bool, kStatCount>& touched = sources.touched;
    touched.fill(false);
    // A covenant's relics act on every member, by the same rules as the member's own items.
    if (sources.relicHolder)
        sources.relicHolder->MarkRelicStats(touched);
    for (const std::vector<const Item*>& group : sources.items->items)
        for (const Item* item : group)
            Item::MarkStatsItMayChange(item, touched);
    auto mark = [&touched](const StatArray& values)
    {
        // The arrays may differ in length, so the loop stops at the shorter one.
        const std::size_t n = std::min(values.values.size(), touched.size());
        for (std::size_t i = 0; i < n; ++i)
            touched[i] = bool(int(touched[i]) | int(values.values[i] != 0)); // no branch: the loop vectorises
    };
    for (const StatusEffect* effect : statusEffects)
    {
        mark(effect->StatChanges);
        mark(effect->StatMultipliers);
    }
    skills->MarkStatsItMayChange(touched);
    // An effect may stop movement, or set its multiplier from the thrust, whatever its values; the
    // actor's hook sets its speed.
    touched[std::size_t(CharacterStat::Movement)] = true;
}

// Runs one pass on its own with freshly gathered sources. RecalculateStats uses the other overload
// so that four passes do not gather four times.
void Sentient::CalculateStatPass(int pass, bool fullRestore)
{
    StatSources sources;
    TakeStatSources(sources);
    CalculateStatPass(pass, fullRestore, sources);
}

void Sentient::CalculateStatPass(int pass, bool fullRestore, const StatSources& sources)
{
    const CharacterClass& c = characterClass ? *characterClass : NoClass();
    const GameData* d = g_gameData;
    auto bonus = [this](int stat, int attribute) { return GetSkillStatBonus(stat, attribute); };
    auto get = [this](int stat) { return stats.Get(stat); };
    auto set = [this](int stat, int value) { stats.Set(stat, value); };

    if (pass == 0)
    {
        // Each attribute restarts from its base twin at the same offset, plus the hull's bonus, so
        // bonuses from an earlier recalculation fall away.
        for (int i = 0; i < CharacterClass::kBaseAttributes; ++i)
        {
            int value = get(CharacterStat::BaseStrength + i);
            if (hull)
                value += hull->GetBonus(kAttributeFirst + i);
            set(kAttributeFirst + i, value);
        }
        // An attribute goes through its additions, its multiplier and its late additions in one
        // go, because pass 1 needs the finished number. Step 1 has no effect here, as
        // IsStatModifiable refuses attributes in it.
        for (int stat = kAttributeFirst; stat <= kAttributeLast; ++stat)
            if (sources.touched[std::size_t(stat)])
                for (int p = 0; p < 4; ++p)
                    ApplyStatModifiers(stat, p, sources);
        return;
    }

    if (pass == 1)
    {
        // These attributes already include their modifiers from pass 0.
        const int intelligence = get(CharacterStat::Intelligence);
        const int spirit = get(CharacterStat::Spirit);
        const int vitality = get(CharacterStat::Vitality);
        set(CharacterStat::MaxHealth, CalculateMaxHealth());
        int maxPower = c.MaxPower;
        // A negative MaxPower asks for power from attributes. Each part is floored by itself:
        // rates of 1.5 and 0.5 with 5 points each give 7 + 2 = 9, not 10. BasePower is added in
        // either case.
        if (maxPower < 0)
            maxPower = FloorToInt((c.PowerPerInt + bonus(CharacterStat::MaxPower, CharacterStat::Intelligence)) *
                                  float(intelligence)) +
                       FloorToInt((c.PowerPerSpr + bonus(CharacterStat::MaxPower, CharacterStat::Spirit)) *
                                  float(spirit));
        set(CharacterStat::MaxPower, maxPower + c.BasePower);
        // A PowerStart of 0 or more is a fixed starting amount; a negative one means starting with
        // full power. An ordinary recalculation leaves the current power alone.
        if (fullRestore)
            set(CharacterStat::Power, c.PowerStart >= 0 ? c.PowerStart : get(CharacterStat::MaxPower));
        set(CharacterStat::MaxStamina, FloorToInt(float(vitality) * c.StaminaPerVit) + c.StaminaBase);
        if (fullRestore)
            set(CharacterStat::Stamina, get(CharacterStat::MaxStamina));
        set(CharacterStat::Size, FloorToInt(GetModelScale() * 100.0f + 0.5f));
        set(CharacterStat::Defense, CalculateDefense());
        // This reads the Defense set on the line before, so that order matters. A percentage of
        // 0.1 and a Defense of 45 give 4.5, rounded up to 5 for each of the five ways to avoid a
        // hit.
        const int avoidance =
            IgnoresAvoidance() ? 0 : int(std::ceil(c.SpecificMissTypePercent * float(get(CharacterStat::Defense))));
        for (int stat : {CharacterStat::Block, CharacterStat::Parry, CharacterStat::Deflection, CharacterStat::Dodge,
                         CharacterStat::Evade})
            set(stat, avoidance);
        set(CharacterStat::Attack, CalculateAttack());
        set(CharacterStat::ECM, 0);
        set(CharacterStat::ECCM, 0);
        set(CharacterStat::Armor, CalculateArmor());
        set(CharacterStat::Radar, d ? d->BaseRadar : 0);
        set(CharacterStat::XpNeeded, d ? d->GetXpNeededForLevel(get(CharacterStat::Level)) : 0);
        set(CharacterStat::ReputationPointsNeeded,
            d ? d->GetReputationNeededForLevel(get(CharacterStat::ReputationLevel)) : 0);
        set(CharacterStat::MinDamage, CalculateMinDamage());
        set(CharacterStat::MaxDamage, CalculateMaxDamage());
        set(CharacterStat::HealthRegen,
            FloorToInt(float(vitality) * c.HealthRegenPerVit + c.HealthRegenPerSpr * float(spirit)));
        set(CharacterStat::PowerRegen, 0);
        set(CharacterStat::ShieldsRegen, 0);
        set(CharacterStat::ArmorRegen, 0);
        set(CharacterStat::Movement, baseMovement);
        for (int stat = CharacterStat::ResistancePhysical; stat <= CharacterStat::ResistanceZombie; ++stat)
            set(stat, CalculateResistance(stat));
        // A weapon's time wins if it is above 0, otherwise the sentient's own attack time counts.
        // The stat stores thousandths, so 1.5 becomes 1500.
        const float weaponTime = GetWeaponAttackTime();
        set(CharacterStat::AttackSpeed, FloorToInt((weaponTime > 0.0f ? weaponTime : GetAttackTime()) * 1000.0f));
        set(CharacterStat::LightIntensity, int(lightIntensity));
        set(CharacterStat::Perception, FloorToInt(float(intelligence) * c.PerceptionPerInt));
        // Happiness is rolled just on a full restore, so an ordinary recalculation does not
        // disturb the current mood.
        if (fullRestore && d)
            set(CharacterStat::Happiness, d->RollStartingHappiness());
        set(CharacterStat::Thrust, d ? d->BaseThrust : 0);
        set(CharacterStat::PowerLoad, 0);
        set(CharacterStat::MaxPowerLoad, d ? d->BaseMaxPowerLoad : 0);
        set(CharacterStat::MaxShields, 0);
        set(CharacterStat::MaxArmorPlating, 0);
        // With a plating ratio the current plating survives a recalculation, and RecalculateStats
        // refills it on a full restore. Without one it is reset here.
        if (GetArmorPlatingPerMaxHealth() == 0.0f)
            set(CharacterStat::ArmorPlating, 0);
        // In an escape pod the pod's weight counts even if a hull is present.
        if (IsInEscapePod())
            set(CharacterStat::Weight, d ? d->EscapePodWeight : 0);
        else
            set(CharacterStat::Weight, hull ? hull->Weight : GetBaseWeight());
        // The regeneration worked out here is not stored. It merely decides whether the sentient
        // has expedition points at all: above 0 grants the full base maximum, otherwise the
        // maximum is 0.
        float expedition = c.BaseExpeditionPointsRegen + DynamicBase(DynamicCharacterStat::ExpeditionPointsRegen);
        ApplyValueModifiers(DynamicCharacterStat::ExpeditionPointsRegen, nullptr, nullptr, expedition);
        set(CharacterStat::MaxExpeditionPoints, expedition > 0.0f && d ? d->BaseMaxExpeditionPoints : 0);
        for (int stat : {CharacterStat::ArmorPiercing, CharacterStat::ExtraMoney, CharacterStat::ItemsChance,
                         CharacterStat::MagicChance, CharacterStat::DisarmTrap, CharacterStat::LockPicking,
                         CharacterStat::FoodSense})
            set(stat, 0);
        // The penalties are set before the modifiers run, so bonuses build on them. With 10 from
        // allies, a MagicChance of -50 enters the modifiers as -40.
        if (PlayerFlag70())
            set(CharacterStat::MagicChance, -50);
        if (PlayerFlag71())
        {
            set(CharacterStat::ExtraMoney, -50);
            set(CharacterStat::ItemsChance, -50);
        }
        set(CharacterStat::MagicChance, get(CharacterStat::MagicChance) + GetAlliesMagicChance());
    }
    else if (pass == 2)
    {
        // The Strength share is taken from the damage after pass 1's additions and before this
        // pass's multipliers. A rate of 0.01 and a Strength of 50 give 0.5, so a MinDamage of 10
        // gains 5.
        const float f = (c.DamageMultPerStr + bonus(CharacterStat::MaxDamage, CharacterStat::Strength)) *
                        float(get(CharacterStat::Strength));
        stats.AddClamped(CharacterStat::MinDamage, int(float(get(CharacterStat::MinDamage)) * f), -1);
        stats.AddClamped(CharacterStat::MaxDamage, int(float(get(CharacterStat::MaxDamage)) * f), -1);
    }
    // The untouched stats are passed over here, without a call each, and eight at a time: most
    // actors touch a handful of the 200.
    const bool* touched = sources.touched.data();
    // The walk starts behind the attributes, which were completed in pass 0.
    for (int stat = kFirstModifiedStat; stat < kStatCount;)
    {
        // Fewer than eight flags may be left at the end; those are tested one by one so that the
        // copy never reads past the array.
        if (stat + 8 <= kStatCount)
        {
            // The copy views eight one-byte flags as a single integer without breaking alignment
            // or aliasing rules. Zero means that none of the eight is set.
            uint64_t eight = 0;
            std::memcpy(&eight, touched + stat, 8);
            if (eight == 0)
            {
                stat += 8;
                continue;
            }
        }
        if (touched[stat])
            ApplyStatModifiers(stat, pass, sources);
        // After a single step the next group of eight starts at the following stat; groups need no
        // alignment.
        ++stat;
    }
}

bool Sentient::IsStatModifiable(int stat, int pass) const
{
    // Stats before Strength and the eighty skill levels are outside the modifier system in every
    // pass.
    if (stat < kAttributeFirst || (stat >= CharacterStat::Skill1 && stat <= CharacterStat::Skill80))
        return false;
    // Power and Level, for example, are not rebuilt from a base in an ordinary recalculation, so a
    // modifier on them would be added again with each call.
    switch (stat)
    {
    case CharacterStat::Power:
    case CharacterStat::Level:
    case CharacterStat::Xp:
    case CharacterStat::XpNeeded:
    case CharacterStat::Class:
    case CharacterStat::AttributePointsLeft:
    case CharacterStat::SkillPointsLeft:
        return false;
    case CharacterStat::MaxPower:
        // A positive class MaxPower is a fixed size that no bonus may change; 0 or a negative
        // value stays open to modifiers.
        if (characterClass && characterClass->MaxPower > 0)
            return false;
        break;
    default:
        break;
    }
    // The first additions are split so that each stat gets them once: attributes in pass 0, the
    // others in pass 1. Passes 2 and 3 accept both.
    if (pass == 0)
        return IsAttribute(stat);
    if (pass == 1)
        return !IsAttribute(stat);
    return true;
}

float Sentient::SumEffectPercent(int stat) const
{
    float s = 0.0f;
    for (const StatusEffect* effect : statusEffects)
        s += effect->GetStatPercent(stat);
    return s;
}

void Sentient::ApplyStatModifiers(int stat, int pass)
{
    // Testing this first avoids gathering the sources for a stat that would be refused anyway.
    if (!IsStatModifiable(stat, pass))
        return;
    StatSources sources;
    TakeStatSources(sources);
    ApplyStatModifiers(stat, pass, sources);
}

void Sentient::ApplyStatModifiers(int stat, int pass, const StatSources& sources)
{
    // A stat no source changes keeps its value (in the multiplying pass the factor would be 1); one
    // past the stats has none to change.
    if (stat < 0 || std::size_t(stat) >= sources.touched.size() || !sources.touched[std::size_t(stat)] ||
        !IsStatModifiable(stat, pass))
        return;
    const Covenant* relicHolder = sources.relicHolder;
    const Inventory::StatItems& items = *sources.items;
    int v = stats.Get(stat);
    if (pass == 2)
    {
        // Percentages from effects, items, skills and relics are summed before one factor is
        // formed: 0.2 and 0.3 give 1.5, not 1.2 * 1.3 = 1.56. The result rounds up, so 7 becomes
        // 11.
        const float factor = SignedFactor(SumEffectPercent(stat) + Inventory::SumStatBonusFloat(items, stat, this) +
                                          skills->GetStatPercent(this, stat) +
                                          (relicHolder ? relicHolder->SumRelicValue(stat, this) : 0.0f));
        // Skipping a factor of 1 also spares large values a trip through float, which cannot hold
        // each integer above 16777216.
        if (factor != 1.0f)
            v = int(std::ceil(float(v) * factor));
    }
    else
    {
        // The sources work on the same running value in a fixed order, so a later one sees what
        // the earlier ones left. The hook comes first.
        StatModifierHook(stat, v, pass);
        Inventory::AddStatBonuses(items, stat, v, pass, this);
        if (relicHolder)
            relicHolder->ApplyRelicStatBonuses(stat, v, pass, this);
        skills->ApplyStatModifiers(this, stat, pass, v);
        for (const StatusEffect* effect : statusEffects)
            effect->ApplyStatModifier(stat, v, pass);
    }
    stats.Set(stat, v);
}

// Changes value in three steps: additions, one common factor, then late additions from items.
// Starting from 1, an addition of 1, percentages summing to 0.5 and a late addition of 2 give (1 +
// 1) * 1.5 + 2 = 5. A sentient that does not use dynamic stats leaves the value untouched.
void Sentient::ApplyValueModifiers(int kind, const Skill* skillInUse, const Skill* extra, float& value) const
{
    if (!UsesDynamicStats())
        return;
    // A non-null result also proves that skillInUse is set, so the level lookups below need no
    // further test.
    const SkillDefinition* used = skillInUse ? skillInUse->definition : nullptr;
    for (int pass = 0; pass < 3; ++pass)
    {
        if (pass == 1)
        {
            float s = 0.0f;
            // The Strength bonus joins the common sum instead of multiplying separately, and
            // counts for SkillDamage just when the game data asks for it.
            if (kind == DynamicCharacterStat::SkillDamage && g_gameData &&
                g_gameData->UseStrengthDamageBonusDynamicSkillDamage)
                s += GetStrengthDamageBonus();
            if (used)
                s += used->GetDynamicStatMult(skillInUse->GetLevel(), kind);
            for (const StatusEffect* effect : statusEffects)
                s += effect->GetDynamicValue(kind, 1);
            for (const Item* item : EquippedItems())
                s += Item::GetDynamicStatMult(kind, item);
            s += GetDynamicStatPercent(kind);
            s += skills->GetDynamicMult(this, skillInUse, kind, extra);
            value *= SignedFactor(s);
        }
        else
        {
            // Items take part both before and after the factor, and the pass number tells them
            // which of their additions is wanted.
            for (const Item* item : EquippedItems())
                Item::AddDynamicStatChange(kind, item, pass, value);
            if (pass == 0)
            {
                if (used)
                    value += used->GetDynamicStatChange(skillInUse->GetLevel(), kind);
                for (const StatusEffect* effect : statusEffects)
                    value += effect->GetDynamicValue(kind, 0);
                skills->AddDynamicChange(this, skillInUse, kind, value);
            }
        }
    }
}

void Sentient::TakeValueModifiers(int kind, ValueModifierChain& chain) const
{
    // ApplyValueModifiers' passes with no skill in use, in the same order.
    if (!UsesDynamicStats())
    {
        // This marks the chain as one that changes nothing, the counterpart of the early return in
        // ApplyValueModifiers.
        chain.none = true;
        return;
    }
    for (const Item* item : EquippedItems())
    {
        float change = -0.0f; // what the item adds to -0 is what it adds (nothing stays -0)
        Item::AddDynamicStatChange(kind, item, 0, change);
        chain.Add(change);
    }
    for (const StatusEffect* effect : statusEffects)
        chain.Add(effect->GetDynamicValue(kind, 0));
    skills->AddDynamicChanges(this, kind, chain);
    // The terms are added in the same order as in ApplyValueModifiers, because float sums can
    // differ in the last digits when the order changes.
    float s = 0.0f;
    if (kind == DynamicCharacterStat::SkillDamage && g_gameData && g_gameData->UseStrengthDamageBonusDynamicSkillDamage)
        s += GetStrengthDamageBonus();
    for (const StatusEffect* effect : statusEffects)
        s += effect->GetDynamicValue(kind, 1);
    for (const Item* item : EquippedItems())
        s += Item::GetDynamicStatMult(kind, item);
    s += GetDynamicStatPercent(kind);
    s += skills->GetDynamicMult(this, nullptr, kind);
    chain.factor = SignedFactor(s);
}

void Sentient::ApplyValueModifiersToInt(int kind, const Skill* skillInUse, const Skill* extra, int& value) const
{
    float v = float(value);
    ApplyValueModifiers(kind, skillInUse, extra, v);
    // The cast drops the fraction, so 10 with a factor of 1.25 gives 12.
    value = int(v);
}

// Takes status effects into account but not items or skills. The additions are complete before the
// summed percentage is applied.
void Sentient::ApplySkillValueModifiers(int kind, float& value) const
{
    if (!UsesDynamicStats())
        return;
    float s = 0.0f;
    for (const StatusEffect* effect : statusEffects)
    {
        value += effect->GetDynamicValue(kind, 0);
        s += effect->GetDynamicValue(kind, 1);
    }
    // This is the same curve as SignedFactor: a sum of 0.25 turns 100 into 125, and -0.25 turns it
    // into 80.
    if (s > 0.0f)
        value *= 1.0f + s;
    else if (s < 0.0f)
        value /= 1.0f - s;
}

float Sentient::GetDynamicStatValue(int kind, const Skill* skillInUse, const Skill* extra) const
{
    const CharacterClass& c = characterClass ? *characterClass : NoClass();
    const float base = DynamicBase(kind);
    auto stat = [this](int s) { return float(stats.Get(s)); };
    // Kinds that no case below names keep the base from the game data.
    float value = base;
    switch (kind)
    {
    case DynamicCharacterStat::CriticalHit:
    case DynamicCharacterStat::CriticalHeal:
    case DynamicCharacterStat::MagicCriticalHit:
        // A base of 0.05 with 40 Intelligence at 0.001 per point gives 0.09.
        value = base + stat(CharacterStat::Intelligence) * c.CriticalPerInt;
        break;
    case DynamicCharacterStat::CrushingBlow:
        value = base + stat(CharacterStat::Strength) * c.CrushingBlowPerStr;
        break;
    case DynamicCharacterStat::DeepWounds:
        value = base + stat(CharacterStat::Dexterity) * c.DeepWoundsPerDex;
        break;
    case DynamicCharacterStat::MagicCrushingBlow:
        value = base + stat(CharacterStat::Dexterity) * c.MagicCrushingBlowPerDex;
        break;
    case DynamicCharacterStat::InCombatPowerGainMult:
        // The class multiplier takes the place of the base instead of adding to it.
        value = c.CombatPowerRegenMultiplier;
        break;
    case DynamicCharacterStat::PowerRegen:
    {
        // Skills raise the gain per point: 20 Spirit at 0.1 with a skill bonus of 0.05 gives 20 *
        // 0.15 = 3.
        const float d1 = GetSkillStatBonus(CharacterStat::PowerRegen, CharacterStat::Spirit);
        const float d2 = GetSkillStatBonus(CharacterStat::PowerRegen, CharacterStat::Intelligence);
        value = base + c.BasePowerRegen + stat(CharacterStat::Spirit) * (c.PowerRegenPerSpr + d1) +
                stat(CharacterStat::Intelligence) * (c.PowerRegenPerInt + d2);
        const int load = stats.Get(CharacterStat::PowerLoad);
        const int maxLoad = stats.Get(CharacterStat::MaxPowerLoad);
        // Unused load feeds regeneration: 60 of 100 in use at a rate of 0.1 adds 4. A load at or
        // over the maximum adds nothing and takes nothing away.
        if (c.PowerRegenFromUnusedPowerLoad > 0.0f && load < maxLoad)
            value += float(maxLoad - load) * c.PowerRegenFromUnusedPowerLoad;
        break;
    }
    case DynamicCharacterStat::ShieldsRegen:
        value = base + c.BaseShieldsRegen;
        break;
    case DynamicCharacterStat::ExpeditionPointsRegen:
        value = base + c.BaseExpeditionPointsRegen;
        break;
    case DynamicCharacterStat::PotionChange:
    case DynamicCharacterStat::PowerGainMult:
    case DynamicCharacterStat::GeneralPower:
    case DynamicCharacterStat::CastTime:
    case DynamicCharacterStat::Heal:
    case DynamicCharacterStat::ProjectileSpeedMult:
    case DynamicCharacterStat::ProjectileRadiusMult:
    case DynamicCharacterStat::ExtraProjectiles:
    case DynamicCharacterStat::HungerMult:
    case DynamicCharacterStat::ExplosionRange:
        // These kinds act as plain factors or counts that start from 1, so the base from the game
        // data is ignored for them.
        value = 1.0f;
        break;
    default:
        // The ranges depend on the order of the enum: a kind inserted between two of these bounds
        // would start from 1 as well.
        if ((kind >= DynamicCharacterStat::SpellDamage && kind <= DynamicCharacterStat::MagicDamage) ||
            (kind >= DynamicCharacterStat::ScoreKillMult && kind <= DynamicCharacterStat::AggressionMult) ||
            (kind >= DynamicCharacterStat::CriticalHitDamage && kind <= DynamicCharacterStat::PetMovement))
            value = 1.0f;
        break;
    }
    ApplyValueModifiers(kind, skillInUse, extra, value);
    return value;
}

// ---------------------------------------------------------------------------------------------------
// The plain stat formulas.

int Sentient::CalculateMaxHealth() const
{
    // A hull in an escape pod has 1 health whatever its class or level.
    if (hull && IsInEscapePod())
        return 1;
    int h = hull ? hull->BaseStructure : 0;
    if (!characterClass)
        return h;
    const CharacterClass& c = *characterClass;
    // At least 1 point of Vitality is counted. With 2.5 health per point, Vitality 11 and 10 per
    // level at level 3, the class adds 27 + 30 = 57.
    const int vitality = std::max(stats.Get(CharacterStat::Vitality), 1);
    h += FloorToInt((c.HealthPerVit + GetSkillStatBonus(CharacterStat::MaxHealth, CharacterStat::Vitality)) *
                    float(vitality)) +
         c.HealthPerLevel * stats.Get(CharacterStat::Level);
    // When life pays for skills, the Intelligence part of the power formula is added to health;
    // the Spirit part is not.
    if (UsesLifeAsPowerSource())
        h += FloorToInt((c.PowerPerInt + GetSkillStatBonus(CharacterStat::MaxPower, CharacterStat::Intelligence)) *
                        float(stats.Get(CharacterStat::Intelligence)));
    return h;
}

int Sentient::CalculateDefense() const
{
    const CharacterClass& c = characterClass ? *characterClass : NoClass();
    // Only the Dexterity part is floored, as the hull's Defense is added outside it.
    return (hull ? hull->Defense : 0) +
           FloorToInt((c.DefensePerDex + GetSkillStatBonus(CharacterStat::Defense, CharacterStat::Dexterity)) *
                      float(stats.Get(CharacterStat::Dexterity)));
}

int Sentient::CalculateAttack() const
{
    const CharacterClass& c = characterClass ? *characterClass : NoClass();
    // The two parts are floored separately, so 1.5 from each makes 2, not 3.
    return FloorToInt((c.AttackPerDex + GetSkillStatBonus(CharacterStat::Attack, CharacterStat::Dexterity)) *
                      float(stats.Get(CharacterStat::Dexterity))) +
           FloorToInt((c.AttackPerSpr + GetSkillStatBonus(CharacterStat::Attack, CharacterStat::Spirit)) *
                      float(stats.Get(CharacterStat::Spirit)));
}

int Sentient::CalculateResistance(int stat) const
{
    // Magic and zombie resistance take nothing from Spirit, so they start pass 1 at 0.
    if (!characterClass || stat == CharacterStat::Movement || stat == CharacterStat::ResistanceMagic ||
        stat == CharacterStat::ResistanceZombie)
        return 0;
    return FloorToInt((characterClass->ResistancePerSpr + GetSkillStatBonus(stat, CharacterStat::Spirit)) *
                      float(stats.Get(CharacterStat::Spirit)));
}

float Sentient::GetStrengthDamageBonus() const
{
    const CharacterClass& c = characterClass ? *characterClass : NoClass();
    // Pass 2 uses the same formula for its damage gain, so a change here has to be made there too.
    // The result is a fraction, with 0.5 meaning half as much again.
    return (c.DamageMultPerStr + GetSkillStatBonus(CharacterStat::MaxDamage, CharacterStat::Strength)) *
           float(stats.Get(CharacterStat::Strength));
}

// An override changes value through the reference in the adding passes, before the items do. It is
// called just for stats flagged in TakeStatSources, which is why Movement is flagged there
// unconditionally; an override for another stat needs its flag as well.
void Sentient::StatModifierHook(int stat, int& value, int pass)
{
    (void)stat;
    (void)value;
    (void)pass;
}

Inventory* Sentient::GetServerInventory() const { return dynamic_cast<Inventory*>(inventory); }

const Inventory::StatItems& Sentient::StatItems()
{
    if (!m_statItems)
        m_statItems = std::make_unique<Inventory::StatItems>();
    // The cast result is kept for as long as the inventory pointer stays the same. Without an
    // inventory this branch runs each time, so no earlier pointer lingers.
    if (m_statItems->holderInventory != inventory || !inventory)
    {
        m_statItems->holderInventory = inventory;
        m_statItems->inventory = GetServerInventory();
    }
    // The update runs on each call, and the returned reference points into this sentient's cache,
    // so a later call may change what an earlier caller holds.
    Inventory::UpdateStatItems(m_statItems->inventory, *m_statItems);
    return *m_statItems;
}

Sentient::EquippedItemList Sentient::EquippedItems() const
{
    const InventoryBase* held = inventory;
    const InventoryGroup* group = held ? held->GetGroup(InventoryGroupIndex::Equipment) : nullptr;
    if (!group)
        return {};
    // The cached list is valid for the same group at the same version, which depends on the group
    // changing its version whenever its contents change.
    if (m_equipped.group == group && m_equipped.version == group->GetVersion())
        return m_equipped.list;
    EquippedItemList list;
    // Empty slots and things that are not an Item are skipped, so the list is packed in slot
    // order: items in slots 0 and 4 land at positions 0 and 1.
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
        if (const auto* item = ItemCast<const Item>(group->GetItem(slot)))
            list.items[list.count++] = item;
    m_equipped = {group, group->GetVersion(), list};
    return list;
}

InventoryGroup* Sentient::GetInventoryBag(int group)
{
    (void)group; // a plain sentient lends no other holder's groups
    return nullptr;
}

void Sentient::OnCrewLeft(ItemBase* item) { (void)item; }

float Sentient::GetDynamicStatPercent(int kind) const
{
    (void)kind;
    // A plain 0 leaves the percentage sum in ApplyValueModifiers unchanged.
    return 0.0f;
}

void Sentient::AddBaseDamage(DamageList& list)
{
    // A plain sentient contributes 1 to 4 physical damage; derived classes can replace this range.
    list.AddRange(DamageType::Physical, 1, 4);
}

void Sentient::ModifyDamageList(DamageList& list)
{
    (void)list;
}

// ---------------------------------------------------------------------------------------------------
// The plain versions of the operations the derived classes give meaning to.

bool Sentient::CanTakeItemIntoGroup(const ItemBase* item, int group) const
{
    (void)item;
    (void)group;
    return true;
}

bool Sentient::AddStockItem(DatabaseEntry* item, int level, bool flag)
{
    (void)item;
    (void)level;
    (void)flag;
    // The false tells the caller that nothing was added.
    return false;
}

bool Sentient::IsItemReady(int timerKind) const
{
    (void)timerKind;
    // A plain sentient keeps no item timers: StartItemTimer ignores its arguments, so each timer
    // kind is reported as ready.
    return true;
}

void Sentient::StartItemTimer(int timerKind, float seconds)
{
    (void)timerKind;
    (void)seconds;
}

void Sentient::ShowMessage(const std::string& text, int kind)
{
    (void)text;
    (void)kind;
}

bool Sentient::IsMale() const
{
    // A sentient without a class counts as not male.
    return characterClass && characterClass->Male;
}

void Sentient::RecordStatistic(int value)
{
    (void)value;
}

void Sentient::OnFoundUniqueItem(ItemBase* item)
{
    (void)item;
}

void Sentient::AddGameNote(const std::string& text)
{
    (void)text;
}

void Sentient::IdentifyAll(bool flag)
{
    (void)flag;
}

void Sentient::RepairAll(bool flag)
{
    (void)flag;
}

void Sentient::OnFactionChanged(const std::string& factionName)
{
    (void)factionName;
}

bool Sentient::IsImmuneToEffect(const DatabaseEntry* definition) const
{
    (void)definition;
    return false;
}

void Sentient::AddMoney(int amount)
{
    // The amount goes to the stat as given; no check for a sufficient balance is made here.
    stats.Add(CharacterStat::Money, amount);
}

// The Happiness stat stays as it is for a plain sentient; a derived class has to override this for
// the change to take effect.
void Sentient::ChangeHappiness(float amount, int a, int b)
{
    (void)amount;
    (void)a;
    (void)b;
}

void Sentient::ChangeMorale(int amount)
{
    (void)amount;
}
