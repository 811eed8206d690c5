// An item's display name, its money value (a weighted sum of what it gives, cached) and the prices
// derived from it, the comparison with another item, and the small queries on names, time on the
// ground and drop amounts.
#include "gamedata/ItemBase.h"

#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "content/NameGenerator.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/WorldLayout.h"
#include "core/math/Scalars.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemDefinitionRules.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillBase.h"
#include "gamedata/StatusEffectBase.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace A = ItemAttribute;
namespace S = CharacterStat;
namespace D = DynamicCharacterStat;

// Weight of one point of an attribute from the game data. Without game data every weight is 0, so
// the weighted terms of a value drop out. The attribute must be a valid index into ValueEachPoint.
float W(int attribute)
{
    return g_gameData ? g_gameData->ValueEachPoint[std::size_t(attribute)] : 0.0f;
}

// Price multiplier that itself depends on the price passed in, so callers compute the raw amount
// first and then multiply it by this. Without game data it is 1 and changes nothing.
float Inflation(float x)
{
    return g_gameData ? g_gameData->GetPriceIncreaseMult(x) : 1.0f;
}

// Rounds up, so a fraction of a coin still costs a whole one: 0.2 becomes 1. Used for prices and
// costs; the work stays in double until here, so a huge product is limited instead of overflowing
// an int.
int CeilSat(double x)
{
    return SaturateToInt(std::ceil(x));
}

// Rounds down, so a fraction is dropped: 0.9 becomes 0. Used for the cached value, the sell value
// and the guard tax.
int FloorSat(double x)
{
    return SaturateToInt(std::floor(x));
}

// Reads a list that may be shorter than the stat enumeration. An index outside it counts as 0,
// which adds nothing to a sum of bonuses.
float At(const std::vector<float>& list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : 0.0f;
}

// First monster level of the current difficulty. Without a world layout difficulty 0 is assumed; a
// difficulty outside the table gives 0.
int DifficultyLevelStart()
{
    if (!g_gameData)
        return 0;
    const auto& starts = g_gameData->DifficultyMonsterLevelStart;
    const int difficulty = g_worldLayout ? g_worldLayout->difficulty : 0;
    return difficulty >= 0 && difficulty < int(starts.size()) ? starts[std::size_t(difficulty)] : 0;
}

// A flat stat and the weight one point of it is worth.
struct StatWeight
{
    int stat;
    int attribute;
};
// ComputeValue adds stat times weight for each row, so a new row is enough to make another flat
// stat count. Attributes, resistances and the maximums scaled by an item multiplier are summed
// separately there.
constexpr StatWeight kStatWeights[] = {
    {S::Defense, A::Defense}, {S::Attack, A::Attack}, {S::ECM, A::Ecm}, {S::ECCM, A::Eccm}, {S::Power, A::Power},
    {S::MaxHealth, A::MaxHealth}, {S::PowerRegen, A::PowerRegen}, {S::Movement, A::Movement},
    {S::MaxStamina, A::MaxStamina}, {S::ExtraMoney, A::ExtraMoney}, {S::ItemsChance, A::ItemsChance},
    {S::MagicChance, A::MagicChance}, {S::LightIntensity, A::LightIntensity}, {S::Perception, A::Perception},
    {S::DisarmTrap, A::DisarmTrap}, {S::ArmorPiercing, A::ArmorPiercing}, {S::Thrust, A::Thrust},
    {S::Shields, A::Shields}, {S::Radar, A::Radar}, {S::FoodSense, A::FoodSense},
};
// ComputeValue divides these by 100 before weighing them: a stored 250 counts as 2.5 points.
constexpr StatWeight kRegenWeights[] = { // stored in hundredths
    {S::HealthRegen, A::HealthRegen}, {S::ShieldsRegen, A::ShieldsRegen}, {S::ArmorRegen, A::ArmorRegen},
};
// Read from StatPercentChanges, not StatChanges, so a stat such as Thrust can count once as a flat
// bonus and once as a percentage, each with its own weight.
constexpr StatWeight kPercentWeights[] = {
    {S::MaxPowerLoad, A::MaxPowerLoadMult}, {S::MaxShields, A::MaxShieldsMult}, {S::MaxHealth, A::MaxHealthMult},
    {S::MaxPower, A::MaxPowerMult}, {S::ShieldsRegen, A::ShieldsRegenMult}, {S::Thrust, A::ThrustMult},
};
// Dynamic stat multipliers, their weights and factors: -1 subtracts (less is better), 100 for a
// fraction weighed in percent.
struct DynamicWeight
{
    int stat;
    int attribute;
    float factor;
};
constexpr DynamicWeight kDynamicWeights[] = {
    {D::CriticalHit, A::CriticalHit, 1}, {D::CrushingBlow, A::CrushingBlow, 1}, {D::StunningBlow, A::StunningBlow, 1},
    {D::DeepWounds, A::DeepWounds, 1}, {D::CastTime, A::CastTime, -1}, {D::ShieldsRegen, A::ShieldsRegenMult, 100},
    {D::PositiveHappinessChange, A::PositiveHappinessChange, 1},
    {D::PositiveInsanityChange, A::PositiveInsanityChange, -1}, {D::NegativeMoraleChange, A::NegativeMoraleChange, -1},
    {D::FireDamage, A::FireDamage, 1}, {D::ColdDamage, A::ColdDamage, 1}, {D::PoisonDamage, A::PosionDamage, 1},
    {D::LightningDamage, A::LightningDamage, 1}, {D::MagicDamage, A::MagicDamage, 1}, {D::TotalTime, A::TotalTime, 1},
    {D::Heal, A::HealMult, 1}, {D::ExplosionRange, A::ExplosionRange, 1}, {D::PotionChange, A::PotionChange, 1},
    {D::EscapeNotice, A::EscapeNotice, -1}, {D::CombatExperience, A::CombatExperience, 1},
    {D::CriticalHitDamage, A::CriticalHitDamage, 1}, {D::PetMaxHealth, A::PetMaxHealth, 1},
    {D::PetArmor, A::PetArmor, 1}, {D::PetDamage, A::PetDamage, 1}, {D::PetResistance, A::PetResistance, 1},
    {D::PetMovement, A::PetMovement, 1}, {D::Heal, A::Heal, 1},
};
} // namespace

// ---- names ----

bool ItemBase::HasRandomName() const
{
    // A rare item without a rare name file of its own falls back to RandomNameFile. GetRandomName
    // chooses the file by the same test, so the two must be changed together.
    return ((Rarity == ItemRarity::Rare || Rarity == ItemRarity::VeryRare) && !RareRandomNameFile.empty()) ||
           !RandomNameFile.empty();
}

const std::string& ItemBase::GetRandomName()
{
    // The name is made once, from the item's seed, and then kept in RandomName. Without a
    // generator it stays empty, and a later call tries again.
    if (RandomName.empty() && g_nameGenerator)
    {
        const bool rare = (Rarity == ItemRarity::Rare || Rarity == ItemRarity::VeryRare) && !RareRandomNameFile.empty();
        g_nameGenerator->Generate(RandomName, rare ? RareRandomNameFile : RandomNameFile, int(Seed));
    }
    return RandomName;
}

std::string ItemBase::GetBasicTypeName() const
{
    namespace R = ItemRequirement;
    // Armour and weapon classes map to fixed text keys; any other requirement uses the item's own
    // BasicTypeName.
    switch (ItemRequirement)
    {
    case R::ArmorCloth: return "$$BasicTypeClothArmor$$";
    case R::ArmorLeather: return "$$BasicTypeLeatherArmor$$";
    case R::ArmorMail: return "$$BasicTypeMailArmor$$";
    case R::ArmorPlate: return "$$BasicTypePlateArmor$$";
    case R::WeaponDagger: return "$$BasicTypeDagger$$";
    case R::WeaponAxe: return "$$BasicTypeAxe$$";
    case R::WeaponAxeTwoHanded: return "$$BasicTypeAxeTwoHanded$$";
    case R::WeaponSword: return "$$BasicTypeSword$$";
    case R::WeaponSwordTwoHanded: return "$$BasicTypeSwordTwoHanded$$";
    case R::WeaponMace: return "$$BasicTypeMace$$";
    case R::WeaponMaceTwoHanded: return "$$BasicTypeMaceTwoHanded$$";
    case R::WeaponStaff: return "$$BasicTypeStaff$$";
    case R::WeaponWand: return "$$BasicTypeWand$$";
    case R::WeaponBow: return "$$BasicTypeBow$$";
    case R::Shield: return "$$BasicTypeShield$$";
    case R::Cape: return "$$BasicTypeCape$$";
    default: return BasicTypeName;
    }
}

int ItemBase::BoundGuardLevel() const
{
    if (!BoundEntry)
        return 0;
    // A bound entry without "Level" is a level-1 guard, as the tooltip counts it.
    const int level = DatabaseEntry::GetInt(BoundEntry, "Level", 1);
    // Level 1 stands for the first level of the difficulty, hence the minus 1: with a start of 20,
    // a level 5 guard counts as 24. A level of 0 or below is passed on unshifted, and callers take
    // it to mean no level.
    return level <= 0 ? level : level + DifficultyLevelStart() - 1;
}

// Builds the name from left to right: colour, prefix, quality, the name itself, covenant, version,
// suffix, tags. It isn't const because GetRandomName may have to create the random name on the
// way.
std::string ItemBase::GetDisplayName(bool full, bool colored)
{
    if (!full)
        return Name;
    // Guard items are named after the bound entry and return here, so they get no colour code,
    // affixes or tags, even when colored is set.
    if (IsGuardItem())
    {
        std::string name = DatabaseEntry::GetString(BoundEntry, "Name") + " $$Guard$$";
        if (const int level = BoundGuardLevel(); level > 0)
            name += FormatString(" ($$LevelAbrev$$ %d)", level);
        return name;
    }
    // Prefix and suffix are shown only for these two rarities; on other items they are left out
    // even if set.
    const bool magicNames = Rarity == ItemRarity::Common || Rarity == ItemRarity::Uncommon;
    std::string name;
    if (colored && g_gameData)
        name += g_gameData->GetItemColorCode(ItemType, GetEntry(), Rarity);
    if (magicNames && !PrefixName.empty())
        name += PrefixName + " ";
    const bool randomName = HasRandomName();
    // Quality gives way to any other distinguishing part: a random name, a special rarity or a
    // prefix. The prefix test ignores magicNames, so a prefix that isn't displayed still
    // suppresses the quality word.
    if (!QualityName.empty() && ItemType != ItemType::Technology && !randomName && !IsSpecialRarity() &&
        !HideQuality && PrefixName.empty())
        name += "$$" + QualityName + "$$ ";
    if (ItemType == ItemType::Technology && BoundEntry)
    {
        std::string key;
        MakeTextKey(key, "XTechnology", "%s", DatabaseEntry::GetString(BoundEntry, "Name").c_str());
        name += key;
    }
    else
        name += randomName ? GetRandomName() : Name;
    if (Crew && Covenant)
        name += FormatString(" ^c145(%s%s^c145)", ColorCode(DatabaseEntry::GetString(Covenant, "Color")).c_str(),
                             DatabaseEntry::GetString(Covenant, "Name").c_str());
    if (TechVersion > 0 && ItemType != ItemType::Technology)
        name += " " + RomanNumeral(TechVersion);
    if (magicNames && !SuffixName.empty())
        name += " " + SuffixName;
    // Ends the item's own colour before the tags below are appended.
    if (colored)
        name += "^c145";
    if (Cursed)
        name += " $$ItemCursed$$";
    if (Ego && g_gameData && g_gameData->DisplayEgoText)
        name += " $$ItemEgo$$";
    return name;
}

// ---- value ----

float ItemBase::GetBaseValueFormula(float dps, float armor, float defense) const
{
    // The armour class scales only the armour term, not dps, defense or the base. Items with
    // another requirement keep a factor of 1.
    float armorWeight = 1.0f;
    if (g_gameData)
        switch (ItemRequirement)
        {
        case ItemRequirement::ArmorCloth: armorWeight = g_gameData->ArmorValueMultCloth; break;
        case ItemRequirement::ArmorLeather: armorWeight = g_gameData->ArmorValueMultLeather; break;
        case ItemRequirement::ArmorMail: armorWeight = g_gameData->ArmorValueMultMail; break;
        case ItemRequirement::ArmorPlate: armorWeight = g_gameData->ArmorValueMultPlate; break;
        default: break;
        }
    // Level 1 is already covered by BaseValue, so only levels above it add: base 10, level 5 and 2
    // per level give 10 + 4 * 2 = 18. Ego levels work the same way on top.
    float base = BaseValue;
    if (ItemLevel > 0)
        base += float(ItemLevel - 1) * BaseValuePerLevel;
    if (EgoLevel > 0)
        base += float(EgoLevel - 1) * BaseValuePerEgoLevel;
    return W(A::Armor) * armor * armorWeight + W(A::Dps) * dps + base + W(A::Defense) * defense;
}

// Fills CachedValue in three stages: a weighted sum of bonuses, then factors that scale the whole
// sum, then the price increase. Additive terms must stay ahead of the factors. Durability loss,
// price rate and stack size are left to GetValue, which calls this only while the cache is -1.
void ItemBase::ComputeValue() const
{
    // Set before the early returns, so a worthless item is stored as 0 and isn't computed again on
    // each GetValue call.
    CachedValue = 0;
    if (Destroyed || IsSkillEngaged() || NoDrop || (NoBuy && NoSell))
        return;
    // Items with a bound entry are priced by ego level and archetype alone; none of the stats
    // below count. Without an archetype they are worth 0.
    if (BoundEntry)
    {
        if (!BoundArchetype)
            return;
        const float x = float(EgoLevel) * W(A::GuardLevel) * BoundArchetype->XpMult * BoundArchetype->GuardValueMult;
        CachedValue = std::max(FloorSat(double(Inflation(x)) * x), 0);
        return;
    }

    const auto stat = [this](int s) { return double(StatChanges.Get(s)); };
    const auto dyn = [this](int d) { return double(At(DynamicStatMults, d)); };
    // The real dps, armour and defense go in here; the same formula is called with zeros further
    // down when only the base value counts.
    double s = GetBaseValueFormula(GetDps(false), float(GetArmor()), float(Defense));
    // Gains are ranges, so their midpoint is weighed: 10 to 20 counts as 15.
    s += (double(MinHealthGain) + MaxHealthGain) * 0.5 * W(A::HealthGain);
    s += (double(MinPowerGain) + MaxPowerGain) * 0.5 * W(A::PowerGain);
    s += WeaponSpeed * W(A::SpeedMult);
    // Only the first modifier sets the socket worth. The added 1 lets a level 0 modifier count:
    // level 4 gives 5 times the weight.
    if (FitsIntoSocket && !MagicModifiers.empty() && MagicModifiers.front().Entry)
        s += (DatabaseEntry::GetInt(MagicModifiers.front().Entry, "ItemLevel") + 1.0) * W(A::FitsIntoSocket);
    for (int i = 0; i < kAttributes; ++i)
        s += stat(S::Strength + i) * W(A::Attribute);
    for (int r = S::ResistancePhysical; r <= S::ResistanceZombie; ++r)
        s += stat(r) * W(A::Resistance);
    for (const StatWeight& w : kStatWeights)
        s += stat(w.stat) * W(w.attribute);
    for (const StatWeight& w : kRegenWeights)
        s += stat(w.stat) / 100.0 * W(w.attribute);
    // The item's own multiplier is applied to its flat bonus and the fraction dropped before
    // weighing: 10 with a multiplier of 0.25 is 12.5 and counts as 12. Shields and power load
    // below do the same.
    s += std::trunc((1.0 + MaxPowerMult) * stat(S::MaxPower)) * W(A::MaxPower);
    s += std::trunc((1.0 + MaxShieldsMult) * stat(S::MaxShields)) * W(A::MaxShields);
    // When durability serves as armour plating, the maximum durability is weighed in place of the
    // plating stat.
    s += (DurabilityTiedToStat == S::ArmorPlating ? double(GetMaxDurability()) : stat(S::MaxArmorPlating)) *
         W(A::MaxArmorPlating);
    s += std::trunc((1.0 + MaxPowerLoadMult) * stat(S::MaxPowerLoad)) * W(A::MaxPowerLoad);
    for (const StatWeight& w : kPercentWeights)
        s += double(StatPercentChanges.Get(w.stat)) * W(w.attribute);
    for (const DynamicWeight& w : kDynamicWeights)
        s += dyn(w.stat) * w.factor * W(w.attribute);
    s += double(At(DynamicStatChanges, D::ExtraProjectiles)) * W(A::ExtraProjectiles);
    s += (dyn(D::SpellDamage) + SpellDamageMult) * W(A::SpellDamage);
    // Covenant multipliers are neutral at 1.0, so this turns them into percentage points of
    // change: 1.25 becomes 25, and 1.0 adds nothing.
    const auto covenant = [this](int m) { return (double(At(CovenantMults, m)) - 1.0) * 100.0; };
    s += covenant(CovenantMultiplier::Influence) * W(A::Influence);
    s += covenant(CovenantMultiplier::Taxes) * W(A::Taxes);
    s += covenant(CovenantMultiplier::LifeStone) * W(A::Lifestone);
    s += covenant(CovenantMultiplier::DiplomacyPositive) * W(A::Diplomacy);
    s += LifeStealPerHit * W(A::LifeStealPerHit) + LifeStealPerKill * W(A::LifeStealPerKill) +
         ArmorPlatingRepairPerKill * W(A::ArmorPlatingRepairPerKill) + ManaStealPerHit * W(A::ManaStealPerHit) +
         ManaStealPerHitTaken * W(A::ManaStealPerHitTaken) + ManaStealPerKill * W(A::ManaStealPerKill) +
         ManaStealPerBlock * W(A::ManaStealPerBlock);

    if (UseEffect)
        s += UseEffect->GetValue();
    if (!OnUseSkill.empty())
        if (const SkillBase* skill = GetSkillInstance())
            s += skill->GetDamageRating();
    if (!PassiveSkill.empty())
        if (const SkillBase* skill = GetSkillInstance())
            s += skill->GetDamageRating();

    if (ItemType == ItemType::Bag)
        s += Size * W(A::BagSlot);
    if (ItemType == ItemType::HandBoth)
        s *= W(A::TwoHanded);
    // The weight applies once per listed type: 0.5 with two enemy types gives 0.25. With no types
    // the power is 1 and the value is unchanged.
    s *= std::pow(double(W(A::Enemy)), double(EnemyTypes.size()));
    s *= std::pow(double(W(A::Friend)), double(FriendTypes.size()));
    // Lower requirements raise the value: a multiplier of 0.75 with weight 2 gives 0.25 * 2 + 1 =
    // 1.5.
    if (RequirementsMult < 1.0f)
        s *= (1.0 - RequirementsMult) * W(A::RequirementsMult) + 1.0;
    // An unbreakable item takes its own factor in place of the durability bonus, never both.
    s *= Unbreakable ? double(W(A::Unbreakable)) : DurabilityMult * W(A::DurabilityMult) + 1.0;
    s *= RangeMult * W(A::RangeMult) + 1.0;
    if (PowerNeededMult < 0.0f)
        s *= 1.0 - W(A::PowerNeededMult) / PowerNeededMult;
    s *= ProjSpeedMult * W(A::ProjSpeedMult) + 1.0;
    if (SocketsAdded > 0)
        s *= double(W(A::EmptySocket)) * SocketsAdded;
    // Compares the load in the stats with the item's actual one: 10 against 8 gives 1.25, so a
    // lighter load is worth more. The test also prevents a division by zero.
    if (PowerLoad > 0)
        s *= stat(S::PowerLoad) / PowerLoad;
    if (GrantsBoardEnemy())
        s *= W(A::CanBoard);
    s *= ValueMult;
    // Discards the sum and all factors so far, ValueMult included. Only the price increase below
    // still applies.
    if (OnlyUseBaseValue)
        s = GetBaseValueFormula(0.0f, 0.0f, 0.0f);
    s *= Inflation(float(s));
    // The lower bound of 0 also protects the cache: a result of -1 would read as not yet computed.
    CachedValue = std::max(FloorSat(s), 0);
}

bool ItemBase::IsBrokenForGood() const
{
    // Armour plating that has run out doesn't count as broken here, and neither does an item that
    // can still be repaired.
    return !Unbreakable && DurabilityTiedToStat != S::ArmorPlating && (Destroyed || (MaxDurability > 0 && Durability <= 0)) &&
           !IsRepairable();
}

// Price of the item as it is now. The cache holds the value of one undamaged piece; wear, price
// rate and stack are applied on each call. Changing anything ComputeValue reads has no effect on
// prices until CachedValue is set back to -1.
int ItemBase::GetValue(bool timesStack) const
{
    if (IsBrokenForGood())
        return 0;
    if (CachedValue == -1)
        ComputeValue();
    double v = CachedValue;
    // Items that can't be repaired lose value in step with their durability: 5 of 10 left turns
    // 251 into 125. Repairable ones keep full value here, and GetSellValue takes wear off instead.
    if (!IsRepairable())
        if (const int m = GetMaxDurability(); m > 0)
            v = std::floor(double(Durability) / m * v);
    // Rounding comes after the multiplication: 5 pieces of value 3 at a rate of 0.25 cost 4, not 5
    // times a rounded 1. Quest starters multiply by their count whatever timesStack says.
    if ((timesStack && MaxStack > 1) || ItemType == ItemType::QuestStart)
        return CeilSat(double(GetPriceRate()) * v * StackCount);
    return CeilSat(double(GetPriceRate()) * v);
}

int ItemBase::GetSellValue() const
{
    if (NoSell || (Crew && IsCrewLeaving()))
        return 0;
    const int v = GetValue(false);
    double c = double(v) * (g_gameData ? g_gameData->GetSellPercent(float(v)) : 0.0f);
    // Wear costs a repairable item at most half its price: at half durability the factor is 0.5 *
    // 0.5 + 0.5 = 0.75, at none 0.5. The cap at 1 stops durability above the maximum from raising
    // the price.
    if (IsRepairable())
        if (const int m = GetMaxDurability(); m > 0)
            c *= std::min(1.0, double(Durability) / m * 0.5 + 0.5);
    return FloorSat(std::max(c, 0.0));
}

int ItemBase::GetRepairCost() const
{
    const int m = GetMaxDurability();
    // Nothing to pay when nothing is missing. This also keeps a maximum of 0 away from the
    // division below.
    if (m == 0 || !IsRepairable() || Durability >= m)
        return 0;
    // The cost follows the missing share: value 200, a repair rate of 0.25 and 25 of 100
    // durability left give 200 * 0.25 * 0.75 = 37.5, charged as 38. Crew use their base pay
    // instead of the item value.
    const double missing = double(m - Durability) / m;
    if (Crew)
        return CeilSat((g_gameData ? g_gameData->CrewHealCostMult : 0.0f) * double(GetCrewBaseCost()) * missing);
    const int v = GetValue(false);
    return CeilSat(double(v) * (g_gameData ? g_gameData->GetRepairCostPercent(float(v)) : 0.0f) * missing);
}

int ItemBase::GetCrewBaseCost() const
{
    if (!Crew || IsCrewLeaving())
        return 0;
    double b = double(EgoLevel) * W(A::CrewPay);
    // The first modifier is free and each further one adds the weight once: three modifiers at 0.5
    // give a factor of 2.
    if (MagicModifiers.size() >= 2)
        b *= double(MagicModifiers.size() - 1) * W(A::CrewPayNumModifiersMult) + 1.0;
    return CeilSat(b * Inflation(float(b)));
}

int ItemBase::GetGamblePrice() const
{
    return CeilSat(double(g_gameData ? g_gameData->GamblePriceMult : 0.0f) * GetValue(false));
}

int ItemBase::GetReducePowerLoadCost() const
{
    return CeilSat(double(g_gameData ? g_gameData->ReducePowerLoadCostMult : 0.0f) * GetValue(true));
}

int ItemBase::GetIncreaseDurabilityCost() const
{
    return CeilSat(double(g_gameData ? g_gameData->IncreaseDurabilityCostMult : 0.0f) * GetValue(true));
}

int ItemBase::GetEnhanceCost() const
{
    return g_gameData ? g_gameData->GetEnhanceCost(GetValue(true), Rarity) : 0;
}

int ItemBase::GetGuardLevel(int fallback) const
{
    const int level = BoundGuardLevel();
    // BoundGuardLevel gives 0 for an item without a bound entry, so the fallback also serves
    // ordinary items.
    return level <= 0 ? fallback : level;
}

int ItemBase::GetGuardTax() const
{
    if (IsBroken())
        return 0;
    // As with CachedValue, -1 means not computed. The broken test above comes first, so a broken
    // guard pays nothing while its cached tax is kept.
    if (CachedGuardTax == -1)
        CachedGuardTax = IsGuardItem() ? FloorSat(double(EgoLevel) * W(A::GuardLevelTax) * BoundArchetype->XpMult) : 0;
    return CachedGuardTax;
}

// ---- comparison ----

namespace
{
// -1 when other is lower (better candidate), 1 when higher, 0 when equal.
int CompareValues(double candidate, double other)
{
    return other < candidate ? -1 : (other > candidate ? 1 : 0);
}
} // namespace

// Tests run from strongest to weakest and the first win decides, so their order matters. Worthless
// items never win, anything of value beats an empty place, and an item the character can use beats
// one that can't be used.
bool ItemBase::IsBetterThan(const EntityBase* character, const ItemBase* other, bool preferValue) const
{
    if (GetValue(true) <= 0)
        return false;
    if (!other)
        return true;
    if (preferValue && other->GetValue(true) < GetValue(true))
        return true;
    if (!CanBeUsedBy(character, false, true))
        return false;
    if (!other->CanBeUsedBy(character, false, true))
        return true;

    // Remembers a loss in any highlighted stat. It doesn't stop a later highlight from winning,
    // but it blocks the final comparison by value.
    bool worse = false;
    // True when other is lower at this comparison; sets worse when it is higher.
    const auto judge = [&worse](double candidate, double otherValue)
    {
        const int c = CompareValues(candidate, otherValue);
        if (c > 0)
            worse = true;
        return c < 0;
    };
    if (Crew)
    {
        // Crew are judged on the total of their highlighted stats, so a loss in one can be made up
        // by another. Other items are compared stat by stat below.
        double mine = 0.0;
        double theirs = 0.0;
        for (int stat : HighlightStats)
        {
            mine += StatChanges.Get(stat);
            theirs += other->StatChanges.Get(stat);
        }
        if (judge(mine, theirs))
            return true;
    }
    else
    {
        // One lead is enough: an item that is lower in the first highlight and higher in the
        // second still returns true.
        for (int stat : HighlightStats)
        {
            bool lower = false;
            if (stat == S::Defense)
                lower = judge(GetDefense(), other->GetDefense());
            else if (stat == S::Armor)
                lower = judge(GetArmor(), other->GetArmor());
            else if (stat == S::MinDamage || stat == S::MaxDamage)
                lower = judge(GetDps(false), other->GetDps(false));
            else if (DurabilityTiedToStat == S::ArmorPlating)
                lower = judge(GetMaxDurability(), other->GetMaxDurability());
            else
                lower = judge(StatChanges.Get(stat), other->StatChanges.Get(stat)) ||
                        judge(StatPercentChanges.Get(stat), other->StatPercentChanges.Get(stat));
            if (lower)
                return true;
        }
        for (int stat : HighlightDynamicStats)
            if (judge(At(DynamicStatChanges, stat), At(other->DynamicStatChanges, stat)) ||
                judge(At(DynamicStatMults, stat), At(other->DynamicStatMults, stat)))
                return true;
        for (int attribute : HighlightItemAttributes)
        {
            if (attribute == A::LifeStealPerKill && judge(LifeStealPerKill, other->LifeStealPerKill))
                return true;
            if (attribute == A::ArmorPlatingRepairPerKill &&
                judge(ArmorPlatingRepairPerKill, other->ArmorPlatingRepairPerKill))
                return true;
            if (attribute == A::SpeedMult && judge(WeaponSpeed, other->WeaponSpeed))
                return true;
        }
    }
    if (IsWeapon() && other->GetDps(true) < GetDps(true))
        return true;
    const bool anyHighlight = !HighlightStats.empty() || !HighlightDynamicStats.empty() || !HighlightItemAttributes.empty();
    // Item level decides only when there is nothing more telling to compare: no highlights on this
    // item and no weapon damage. Jewellery and relics try their value first.
    if (!preferValue && !anyHighlight && !(IsWeapon() && GetDps(true) > 0.0f))
    {
        if ((ItemType == ItemType::Neck || ItemType == ItemType::Ring || ItemType == ItemType::Jewelry ||
             ItemType == ItemType::Relic) &&
            other->GetValue(true) < GetValue(true))
            return true;
        // At equal item level the lighter one wins: a power load of 3 beats 5.
        if (other->ItemLevel < ItemLevel || (other->ItemLevel == ItemLevel && PowerLoad < other->PowerLoad))
            return true;
    }
    return !worse && other->GetValue(true) < GetValue(true);
}

bool ItemBase::IsBetterThanEquipped(const EntityBase* character) const
{
    // The type test relies on the order of the ItemType values: types after Ranged are never
    // compared with equipment.
    if (GetValue(false) <= 0 || !character || !character->GetInventory() || ItemType > ItemType::Ranged)
        return false;
    const int slot = ItemTypeToEquipLocation(ItemType);
    if (slot == EquipedLocation::None)
        return false;
    const ItemBase* equipped = character->GetInventory()->GetItem(InventoryGroupIndex::Equipment, slot);
    // An empty slot counts as an improvement. Otherwise only value for a single piece counts, and
    // a tie keeps the equipped item.
    return !(equipped && equipped->GetValue(false) >= GetValue(false));
}

bool ItemBase::SameCompareGroup(const ItemBase* other) const
{
    if (!other)
        return false;
    // A shared compare base settles it without looking at TightGroupIndex. Otherwise one entry
    // must be, or derive from, the other, and the tight groups must match too.
    if (CompareBase && CompareBase == other->CompareBase)
        return true;
    const DatabaseEntry* a = GetEntry();
    const DatabaseEntry* b = other->GetEntry();
    const bool related = a && b && (a == b || DatabaseEntry::DerivesFrom(a, b) || DatabaseEntry::DerivesFrom(b, a));
    return related && TightGroupIndex == other->TightGroupIndex;
}

float ItemBase::GetTimeOnGround(int level) const
{
    // A time set on the item wins outright; neither rarity nor the town multiplier alters it.
    if (TimeOnGround != 0.0f)
        return TimeOnGround;
    if (!g_gameData)
        return 0.0f;
    const auto& mults = g_gameData->ItemTimeOnGroundMult;
    float t = (Rarity >= 0 && Rarity < int(mults.size()) ? mults[std::size_t(Rarity)] : 0.0f) *
              g_gameData->BaseItemTimeOnGround;
    if (g_worldLayout && level >= 0 && level < g_worldLayout->LevelCount() && g_worldLayout->IsTownLevel(level))
        t *= g_gameData->ItemTimeOnGroundMultInTown;
    return t;
}

int ItemBase::RollDropAmount() const
{
    // Both ends are included, hence the plus 1: 2 to 5 spans 4 amounts, and a draw of 0.6 gives 2
    // + 2 = 4. The 64-bit type keeps the difference of extreme limits from overflowing. Without a
    // random source the result is the minimum.
    const int64_t span = int64_t(MaxDropAmount) - MinDropAmount + 1;
    const double draw = g_random ? g_random->Float(0) : 0.0;
    int64_t r = int64_t(draw * double(span));
    if (span > 0 && r >= span)
        r = span - 1; // the draw came out at one past the top
    return SaturateToInt(double(MinDropAmount + r));
}

int ItemBase::GetModifierLevelOfType(const DatabaseEntry* typeEntry) const
{
    // The first modifier whose base is the given type, or derives from it, supplies the level;
    // later matches are ignored. -1 means none was found.
    for (const AppliedModifier& m : MagicModifiers)
    {
        const DatabaseEntry* base = m.Entry ? m.Entry->Base() : nullptr;
        if (base && typeEntry && (base == typeEntry || DatabaseEntry::DerivesFrom(base, typeEntry)))
            return DatabaseEntry::GetInt(m.Entry, "ItemLevel");
    }
    return -1;
}

int ItemBase::GetSetBonusCount(const StatusEffectBase* effect) const
{
    // Needed before the pointer comparisons: a null effect would otherwise match a bonus the item
    // doesn't have.
    if (!effect)
        return 0;
    if (effect == SetPartialBonus.get())
        return PartialBonusCount;
    if (effect == SetPartialBonus2.get())
        return PartialBonusCount2;
    if (effect == SetFullBonus.get())
        return SetItemCount;
    return 0;
}
