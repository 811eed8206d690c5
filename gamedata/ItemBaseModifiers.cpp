// ItemBase's magic modifiers: which an item accepts, adding and removing them, folding the list into
// the item's fields, the quality roll and spreads, and the rarity that follows from the modifiers.
#include "gamedata/ItemBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/math/Scalars.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MagicModifier.h"
#include "gamedata/ModifierFormulas.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kQualitySpread = 0.2f;     // a quality spreads a value between 0.8 and 1.2 times its size
constexpr float kLowQualityShare = 0.66f;  // rolls below this give a quality of the lower half

// The keys ApplyMagicModifier reads, joined once.
struct ModifierKeys
{
    // Ties a database key to the field it feeds, so that ApplyMagicModifier can add a whole group
    // of values in one loop. A new plain additive bonus needs just another row in the table.
    struct Sum
    {
        std::string key;
        float ItemBase::*field;
    };
    std::vector<Sum> sums;
    std::vector<std::string> covenantMults;      // "CovMult" + CovenantMultiplier name, by value
    std::vector<std::string> minElementalDamage; // "Min" + damage type + "Damage", types Fire to Zombie
    std::vector<std::string> maxElementalDamage;
};

const ModifierKeys& Keys()
{
    // A function-local static is built on the first call and shared by all later ones, so the
    // string joins are not repeated for each modifier applied.
    static const ModifierKeys keys = []
    {
        ModifierKeys built;
        // The text is the key stem in the database and need not equal the field's name:
        // "MaxShields" feeds MaxShieldsMult, and "MaxPower" and "MaxPowerLoad" likewise feed
        // fields ending in Mult. ReadBasePerLevel appends "Base" and "PerLevel" to each stem.
        built.sums = {
            {"DamageMult", &ItemBase::DamageMult},
            {"MinDamageMult", &ItemBase::MinDamageMult},
            {"MaxDamageMult", &ItemBase::MaxDamageMult},
            {"ArmorMult", &ItemBase::ArmorMult},
            {"MaxShields", &ItemBase::MaxShieldsMult},
            {"MaxPowerLoad", &ItemBase::MaxPowerLoadMult},
            {"MaxPower", &ItemBase::MaxPowerMult},
            {"WeaponSpeed", &ItemBase::WeaponSpeed},
            {"DurabilityMult", &ItemBase::DurabilityMult},
            {"RangeMult", &ItemBase::RangeMult},
            {"PowerNeededMult", &ItemBase::PowerNeededMult},
            {"ProjSpeedMult", &ItemBase::ProjSpeedMult},
            {"LifeStealPerHit", &ItemBase::LifeStealPerHit},
            {"LifeStealPerKill", &ItemBase::LifeStealPerKill},
            {"ArmorPlatingRepairPerKill", &ItemBase::ArmorPlatingRepairPerKill},
            {"ManaStealPerHit", &ItemBase::ManaStealPerHit},
            {"ManaStealPerHitTaken", &ItemBase::ManaStealPerHitTaken},
            {"ManaStealPerKill", &ItemBase::ManaStealPerKill},
            {"ManaStealPerBlock", &ItemBase::ManaStealPerBlock},
        };
        // Element j has to stay the name for CovenantMults[j], because ApplyMagicModifier uses one
        // index for both.
        for (int j = 0; j < ItemBase::kCovenantMults; ++j)
            built.covenantMults.push_back("CovMult" + CovenantMultiplierName(j));
        // Position 0 of these two lists stands for Fire, not for damage type 0. Types before Fire
        // get no key here, and the reader adds the offset back.
        for (int type = DamageType::Fire; type < kDamageTypeCount; ++type)
        {
            built.minElementalDamage.push_back(std::string("Min") + kDamageTypeNames[type] + "Damage");
            built.maxElementalDamage.push_back(std::string("Max") + kDamageTypeNames[type] + "Damage");
        }
        return built;
    }();
    return keys;
}

float Draw()
{
    // Without a random generator the draw is 0, which makes RollModifierQuality return 0, the
    // lowest quality.
    return g_random ? g_random->Float(0) : 0.0f;
}

// Zero and negative values pass through untouched, so a penalty has the same size at any quality,
// while a bonus of 10 becomes something from 8 to 12.
float ScaledWhenPositive(float value, float quality)
{
    return value > 0.0f ? ItemBase::QualityScale(value, quality) : value;
}

int AddSaturated(int a, double b)
{
    // The sum is formed in double, which holds any 32-bit int exactly, so it cannot overflow
    // before it is brought back into int range.
    return SaturateToInt(double(a) + b);
}

bool SameType(const DatabaseEntry* a, const DatabaseEntry* b)
{
    return a->Base() == b->Base(); // two entries without a base are of one type too
}

// Enemy and friend names go into one list, so CanTakeMagicModifier also finds a clash when one
// modifier names an archetype as enemy and another names it as friend. Names are appended to what
// the list already holds.
void CollectArchetypeNames(const DatabaseEntry* modifier, std::vector<std::string>& out)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(modifier, "EnemyType", names);
    out.insert(out.end(), names.begin(), names.end());
    DatabaseEntry::GetStrings(modifier, "FriendType", names);
    out.insert(out.end(), names.begin(), names.end());
}

// The item's own skill text of a granted-skill kind.
const std::string& OwnSkill(const ItemBase& item, int kind)
{
    switch (kind)
    {
    case 0:
        return item.OnHitSkill;
    case 1:
        return item.OnBlockSkill;
    case 2:
        return item.WhenHitSkill;
    default:
        return item.OnUseSkill;
    }
}

// The position in this array is the kind passed to OwnSkill, so the order here and the cases there
// have to change together.
constexpr const char* kSkillKinds[] = {"OnHitSkill", "OnBlockSkill", "WhenHitSkill", "OnUseSkill"};
} // namespace

// Gives a linear value: Base 5 with PerLevel 0.5 is 10 at level 10. The defaults count when the
// entry lacks a key, which is how a multiplier can start from 1 and a sum from 0.
float ItemBase::ReadBasePerLevel(const DatabaseEntry* entry, const std::string& key, int level, float baseDefault,
                                 float perLevelDefault)
{
    return DatabaseEntry::GetFloat(entry, key + "Base", baseDefault) +
           DatabaseEntry::GetFloat(entry, key + "PerLevel", perLevelDefault) * float(level);
}

// Moves linearly between the two ends of the spread: 10 gives 8 at quality 0, 10 at 0.5 and just
// under 12 at the highest clamped quality.
float ItemBase::QualityScale(float value, float quality)
{
    const float lo = value - kQualitySpread * value;
    const float hi = value + kQualitySpread * value;
    if (lo < 0.0f)
        return quality * hi;
    return lo + quality * (hi - lo);
}

// Picks one of the whole numbers in the spread, each with an equal share of the quality range. For
// 10 the bounds are 8 and 12, five values, so quality 0.5 gives 8 + floor(2.5) = 10. For -10 they
// are -12 and -8, so a higher quality makes the penalty smaller.
int ItemBase::QualityScaleInt(int value, float quality)
{
    const float c = std::fabs(kQualitySpread * float(value));
    const int64_t lo = FloorToInt(float(value) - c);
    const int64_t hi = CeilToInt(float(value) + c);
    int64_t r = lo + int64_t(FloorToInt(float(hi - lo + 1) * quality));
    // Rounding the bounds outwards can let zero into the range: 1 spreads from 0 to 2. A bonus is
    // therefore kept at 1 or more and a penalty at -1 or less, so that neither vanishes.
    if (value > 0 && r <= 0)
        r = 1;
    else if (value <= 0 && r >= 0)
        r = -1;
    // Brings a value of 0 back to 0, since the step above turned it into -1 while both bounds are
    // 0.
    return int(std::clamp(r, lo, hi));
}

float ItemBase::ClampQuality(float quality)
{
    // Written as a negated comparison so that NaN fails it as well and becomes 0.
    if (!(quality >= 0.0f))
        return 0.0f;
    // Quality stays below 1 because QualityScaleInt multiplies it by the number of values: a full
    // 1 would point one past the last of them.
    if (quality >= 1.0f)
        return std::nextafter(1.0f, 0.0f);
    return quality;
}

// Draws twice: first for the half of the quality range, then for the place within it. Magic find
// stretches the first draw only. A draw of 0.5 stays under 0.66 and gives the lower half when
// magicFind is 0, but when power * magicFind is 1 it becomes 1.0 and gives the upper half.
float ItemBase::RollModifierQuality(float magicFind) const
{
    const float power = g_gameData ? g_gameData->InternalMagicFindModifierPowerMult : 0.0f;
    const float r = Draw() * (power * magicFind + 1.0f);
    if (r < kLowQualityShare)
        return Draw() * 0.5f;
    return 0.5f + Draw() * 0.5f;
}

// Unless the item is restricted, it takes modifiers without a requirement, and durability ones as
// long as it has durability to change. Everything else has to be listed in MagicRequirements, and
// on a restricted item that goes for None and Durability too.
bool ItemBase::MagicRequirementAllowed(int requirement) const
{
    if (!RestrictedMagicRequirements &&
        (requirement == MagicRequirement::None || (requirement == MagicRequirement::Durability && MaxDurability > 0)))
        return true;
    return std::find(MagicRequirements.begin(), MagicRequirements.end(), requirement) != MagicRequirements.end();
}

bool ItemBase::ModifierFitsRequirement(const DatabaseEntry* modifier) const
{
    const std::string name = DatabaseEntry::GetString(modifier, "MagicRequirement");
    return MagicRequirementAllowed(name.empty() ? MagicRequirement::None : MagicRequirementFromName(name));
}

// Looks at the base part of the multiplier and not at its growth per level. A DurabilityMult
// penalty does not count, since the value has to be above 0.
bool ItemBase::IsDurabilityModifier(const DatabaseEntry* modifier)
{
    return DatabaseEntry::GetBool(modifier, "Unbreakable") ||
           DatabaseEntry::GetFloat(modifier, "DurabilityMultBase") > 0.0f;
}

// True when the modifier may join those already on the item. The game-wide setting or the entry's
// own flag lifts the check; otherwise a shared base entry refuses it.
bool ItemBase::AllowsDuplicate(const DatabaseEntry* modifier) const
{
    if (!modifier)
        return false;
    if ((g_gameData && g_gameData->AllowDuplicateMagicModifierTypes) ||
        DatabaseEntry::GetBool(modifier, "AllowDuplicates"))
        return true;
    // Durability modifiers exclude each other even with different bases, so an unbreakable item
    // does not also receive a durability bonus by this path.
    const bool durability = IsDurabilityModifier(modifier);
    for (const AppliedModifier& applied : MagicModifiers)
    {
        if (!applied.Entry)
            continue;
        if (SameType(applied.Entry, modifier) || (durability && IsDurabilityModifier(applied.Entry)))
            return false;
    }
    return true;
}

// Checks without changing anything. Forcing skips the rules on what suits the item: requirement,
// item type and duplicates. It does not skip the rules that keep the fields consistent: no added
// socket on something that is itself set into a socket, no archetype named twice and no second
// skill of one kind.
bool ItemBase::CanTakeMagicModifier(DatabaseEntry* modifier, bool forced) const
{
    if (!modifier)
        return false;
    if (FitsIntoSocket && DatabaseEntry::GetBool(modifier, "AddsSocket"))
        return false;
    if (!forced)
    {
        if (!ModifiersAllowed || !ModifierFitsRequirement(modifier))
            return false;
        const std::string typeName = DatabaseEntry::GetString(modifier, "ItemTypeRequirement");
        // ItemType::Other doubles as "no type demanded", so a modifier without the key fits items
        // of any type as far as this test goes.
        const int requiredType = typeName.empty() ? int(ItemType::Other) : ItemTypeFromName(typeName);
        if (requiredType != ItemType::Other && requiredType != ItemType)
            return false;
        if (DurabilityTiedToStat == CharacterStat::ArmorPlating && DatabaseEntry::GetBool(modifier, "Unbreakable"))
            return false;
        if (!AllowsDuplicate(modifier))
            return false;
    }

    // EnemyType and FriendType entries share one damage multiplier each on the item, so modifiers
    // that name the same archetype are kept apart here, forced or not.
    std::vector<std::string> archetypes;
    CollectArchetypeNames(modifier, archetypes);
    if (!archetypes.empty())
        for (const AppliedModifier& applied : MagicModifiers)
        {
            std::vector<std::string> theirs;
            CollectArchetypeNames(applied.Entry, theirs);
            for (const std::string& name : theirs)
                if (std::find(archetypes.begin(), archetypes.end(), name) != archetypes.end())
                    return false;
        }

    for (int kind = 0; kind < 4; ++kind)
    {
        if (DatabaseEntry::GetString(modifier, kSkillKinds[kind]).empty())
            continue;
        // The item has one field for each kind of skill, and ApplyMagicModifier overwrites it.
        // Both the item's own skill and one promised by a modifier in the list, perhaps not
        // applied yet, therefore block another.
        if (!OwnSkill(*this, kind).empty())
            return false;
        for (const AppliedModifier& applied : MagicModifiers)
            if (!DatabaseEntry::GetString(applied.Entry, kSkillKinds[kind]).empty())
                return false;
    }
    return true;
}

// Puts the modifier in the list and updates names, rarity and level requirement, but leaves the
// bonuses alone: those reach the fields when ApplyMagicModifier runs. Returns false, with the item
// unchanged, when the modifier is refused. A negative quality asks for a roll without magic find.
bool ItemBase::AddMagicModifier(DatabaseEntry* modifier, float quality, bool forced)
{
    if (!CanTakeMagicModifier(modifier, forced))
        return false;
    if (quality < 0.0f)
        quality = RollModifierQuality(0.0f);
    quality = ClampQuality(quality);

    // A later prefix replaces the name of an earlier one, and the same goes for suffixes, so the
    // names shown belong to the latest of each.
    if (DatabaseEntry::GetBool(modifier, "Prefix"))
    {
        ++PrefixCount;
        PrefixName = DatabaseEntry::GetString(modifier, "Name");
    }
    else
    {
        ++SuffixCount;
        SuffixName = DatabaseEntry::GetString(modifier, "Name");
    }
    if (PrefixCount + SuffixCount > 2)
    {
        PrefixName.clear(); // three or more named modifiers show neither name
        SuffixName.clear();
    }

    MagicModifiers.push_back({modifier, quality});
    // -1 drops the cached value and guard tax, which were worked out for the shorter list.
    CachedValue = -1;
    CachedGuardTax = -1;
    UpdateRarityFromModifiers();

    if (IsSpecialRarity())
    {
        // Raises the level requirement and never lowers it. With ModifierLevelRequirement at 0.5,
        // a modifier of ItemLevel 31 asks for level 15, which counts if neither the item nor the
        // modifier's own MinLevel asks for more.
        const int fromLevel =
            FloorToInt(float(DatabaseEntry::GetInt(modifier, "ItemLevel")) * ModifierLevelRequirement);
        MinLevel = std::max({MinLevel, DatabaseEntry::GetInt(modifier, "MinLevel"), fromLevel});
    }
    return true;
}

// Takes the modifier out of the list and its counts, and ignores an index out of range. Bonuses
// already folded into the item's fields are not subtracted; they go when the item is rebuilt.
void ItemBase::RemoveMagicModifier(int index)
{
    if (index < 0 || index >= int(MagicModifiers.size()))
        return;
    const DatabaseEntry* modifier = MagicModifiers[std::size_t(index)].Entry;
    if (modifier)
    {
        if (DatabaseEntry::GetBool(modifier, "Prefix"))
            --PrefixCount;
        else
            --SuffixCount;
        // SocketsAdded is raised in ApplyMagicModifier, not in AddMagicModifier, so this step
        // belongs to a modifier that has been applied.
        if (DatabaseEntry::GetBool(modifier, "AddsSocket"))
            --SocketsAdded;
    }
    MagicModifiers.erase(MagicModifiers.begin() + index);
    // The entry's own modifiers lead the list, and this count marks where they end. Removing one
    // of them moves the border, or CountRecordModifiers would take a rolled modifier for one of
    // the entry's.
    if (index < EntryModifierCount)
        --EntryModifierCount;
    UpdateRarityFromModifiers();
}

// Compares the quality exactly, so pass the stored number. AddMagicModifier clamps what it stores:
// searching for 1.0 does not find a modifier that was added with 1.0.
int ItemBase::FindModifierIndex(const DatabaseEntry* modifier, float quality) const
{
    for (std::size_t i = 0; i < MagicModifiers.size(); ++i)
        if (MagicModifiers[i].Entry == modifier && MagicModifiers[i].Quality == quality)
            return int(i);
    return -1;
}

// Relies on the order of the database: the variants follow their type entry directly, by rising
// ItemLevel. With variants at 1, 10 and 20, level 15 gives the one at 10. The result is null when
// even the first variant is above the level.
DatabaseEntry* ItemBase::FindRequiredModifierForLevel(int level) const
{
    if (!RequiredMagicModifierType || !g_database)
        return nullptr;
    const std::vector<DatabaseEntry*>& entries = g_database->Entries();
    const int start = g_database->IndexOfId(RequiredMagicModifierType->Id());
    if (start < 0)
        return nullptr;
    DatabaseEntry* found = nullptr;
    for (std::size_t i = std::size_t(start) + 1; i < entries.size(); ++i)
    {
        DatabaseEntry* entry = entries[i];
        // The first entry of another base ends the group, and the first one above the level ends
        // the search, since those after it are higher still.
        if (!entry || entry->Base() != RequiredMagicModifierType ||
            DatabaseEntry::GetInt(entry, "ItemLevel") > level)
            break;
        found = entry;
    }
    return found;
}

// The bonuses are added on top of what the fields hold, so this runs once on freshly read fields;
// a second run would count them twice. The last modifier also brings in the item-wide bonuses, and
// an empty list changes nothing.
void ItemBase::ApplyMagicModifiers()
{
    const int count = int(MagicModifiers.size());
    for (int i = 0; i < count; ++i)
        ApplyMagicModifier(i, i == count - 1, false);
}

// Folds one modifier into the fields, each value taken at the modifier's level and then scaled by
// its quality. Order matters within the list: skills and friend or enemy multipliers are
// overwritten by later modifiers, while stats and damage add up.
void ItemBase::ApplyMagicModifier(int index, bool isLast, bool raiseEgoLevel)
{
    if (index < 0 || index >= int(MagicModifiers.size()) || !g_gameData)
        return;
    const AppliedModifier record = MagicModifiers[std::size_t(index)];
    DatabaseEntry* entry = record.Entry;
    const MagicModifier* definition = g_gameData->FindMagicModifierByEntry(entry);
    if (!entry || !definition)
        return;
    const GameData& d = *g_gameData;
    const ModifierKeys& keys = Keys();
    const float q = record.Quality;
    // With UseItemLevel the item's current level counts. An earlier modifier with UpdateItemLevel
    // may already have raised it.
    const int level = DatabaseEntry::GetBool(entry, "UseItemLevel") ? ItemLevel : DatabaseEntry::GetInt(entry, "ItemLevel");

    // Armour from a modifier follows the piece's share of a full suit, measured against the chest.
    const bool armorPiece = ItemType >= 0 && ItemType < BalanceConstants::kArmorPieces;
    const float piecePercent = armorPiece ? d.BalanceArmorPiecePercent[std::size_t(ItemType)] : 0.0f;
    const float chestPercent = d.BalanceArmorPiecePercent[ItemType::Chest];
    for (int stat = 0; stat < kStats; ++stat)
    {
        const int t = definition->GetStatChange(stat, level);
        int m = t != 0 ? QualityScaleInt(t, q) : 0;
        // Without a chest share there is nothing to measure against, so the value stays as it is.
        if (stat == CharacterStat::Armor && piecePercent > 0.0f && chestPercent > 0.0f)
            m = CeilToInt(float(m) * piecePercent / chestPercent);
        StatChanges.Set(stat, AddSaturated(StatChanges.Get(stat), m));
        // The multiplier is a fraction and the field holds whole percent, rounded down for each
        // modifier separately: 0.125 adds 12.
        const float v = ScaledWhenPositive(definition->GetStatMult(stat, level), q);
        StatPercentChanges.Set(stat, AddSaturated(StatPercentChanges.Get(stat), FloorToInt(100.0f * v)));
    }

    for (int j = 0; j < kDynamicStats; ++j)
    {
        DynamicStatChanges[std::size_t(j)] += ScaledWhenPositive(definition->GetDynamicStatChange(j, level), q);
        DynamicStatMults[std::size_t(j)] += ScaledWhenPositive(definition->GetDynamicStatMult(j, level), q);
    }

    for (int j = 0; j < kCovenantMults; ++j)
    {
        // The default of 1 means no change. Quality acts on the distance from 1 and not on the
        // whole factor: 1.5 at quality 0 becomes 1.4, while 0.8 stays 0.8. Several modifiers
        // multiply together.
        const float u = ReadBasePerLevel(entry, keys.covenantMults[std::size_t(j)], level, 1.0f, 0.0f);
        if (u != 1.0f)
            CovenantMults[std::size_t(j)] *= ScaledWhenPositive(u - 1.0f, q) + 1.0f;
    }

    for (const ModifierKeys::Sum& sum : keys.sums)
        this->*sum.field += ScaledWhenPositive(ReadBasePerLevel(entry, sum.key, level, 0.0f, 0.0f), q);

    for (std::size_t i = 0; i < keys.minElementalDamage.size(); ++i)
    {
        // The key lists begin at Fire, so the offset turns a list position into a damage type.
        const std::size_t type = std::size_t(DamageType::Fire) + i;
        const float a = ScaledWhenPositive(ReadBasePerLevel(entry, keys.minElementalDamage[i], level, 0.0f, 0.0f), q);
        const float b = ScaledWhenPositive(ReadBasePerLevel(entry, keys.maxElementalDamage[i], level, 0.0f, 0.0f), q);
        // A gem adds its damage to the weapon it is set in, whose own speed then applies.
        const float factor = FitsIntoSocket ? 1.0f : Speed;
        // Rounded down after the speed factor: 5 points at Speed 1.5 add 7.
        MinDamage[type] = AddSaturated(MinDamage[type], FloorToInt(a * factor));
        MaxDamage[type] = AddSaturated(MaxDamage[type], FloorToInt(b * factor));
    }

    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "EnemyType", names);
    for (const std::string& name : names)
        if (MonsterArchetype* archetype = d.FindMonsterArchetype(name))
        {
            // The multiplier is set and not summed, and just when the named archetype exists, so
            // an unknown name changes neither the list nor the multiplier.
            EnemyTypes.push_back(archetype);
            EnemyDamageMult = DatabaseEntry::GetFloat(entry, "EnemyDamageMult");
        }
    AllZombiesEnemy = DatabaseEntry::GetBool(entry, "AllZombiesEnemy");
    if (AllZombiesEnemy)
        EnemyDamageMult = DatabaseEntry::GetFloat(entry, "EnemyDamageMult");
    DatabaseEntry::GetStrings(entry, "FriendType", names);
    for (const std::string& name : names)
        if (MonsterArchetype* archetype = d.FindMonsterArchetype(name))
        {
            FriendTypes.push_back(archetype);
            FriendDamageMult = DatabaseEntry::GetFloat(entry, "FriendDamageMult");
        }

    // These flags are sticky: one modifier that sets a flag is enough, and a later one without it
    // does not clear it.
    Cursed = Cursed || DatabaseEntry::GetBool(entry, "Cursed");
    Ego = Ego || DatabaseEntry::GetBool(entry, "Ego");
    Crystal = Crystal || DatabaseEntry::GetBool(entry, "Crystal");
    Obsidian = Obsidian || DatabaseEntry::GetBool(entry, "Obsidian");
    Unbreakable = Unbreakable || DatabaseEntry::GetBool(entry, "Unbreakable");
    CantBeRepaired = CantBeRepaired || DatabaseEntry::GetBool(entry, "CantBeRepaired");
    if (DatabaseEntry::GetBool(entry, "AddsSocket"))
        ++SocketsAdded;

    // A modifier that says nothing about requirements leaves them alone.
    RequirementsMult *= DatabaseEntry::GetFloat(entry, "RequirementsMult", 1.0f);

    // One chance and one level serve all the triggered skills of the modifier. The chance does not
    // grow with level.
    const float skillChance = ScaledWhenPositive(DatabaseEntry::GetFloat(entry, "SkillChance"), q);
    int skillLevel = FloorToInt(ReadBasePerLevel(entry, "SkillLevel", level, 0.0f, 0.0f));
    if (skillLevel != 0)
        skillLevel = QualityScaleInt(skillLevel, q);
    struct Granted
    {
        const char* key;
        std::string ItemBase::*skill;
        float ItemBase::*chance;
        int ItemBase::*skillLevel;
        float mult;
    };
    // On-hit skills alone carry the item's own chance multiplier; the other two kinds use the
    // modifier's chance as it is.
    const Granted granted[] = {
        {"OnHitSkill", &ItemBase::OnHitSkill, &ItemBase::OnHitSkillChance, &ItemBase::OnHitSkillLevel,
         SignedMultToFactor(OnHitSkillChanceMult)},
        {"OnBlockSkill", &ItemBase::OnBlockSkill, &ItemBase::OnBlockSkillChance, &ItemBase::OnBlockSkillLevel, 1.0f},
        {"WhenHitSkill", &ItemBase::WhenHitSkill, &ItemBase::WhenHitSkillChance, &ItemBase::WhenHitSkillLevel,
         1.0f},
    };
    for (const Granted& g : granted)
    {
        const std::string skill = DatabaseEntry::GetString(entry, g.key);
        if (skill.empty())
            continue;
        this->*g.skill = skill;
        this->*g.chance = skillChance * g.mult;
        this->*g.skillLevel = skillLevel;
    }
    // A skill used by hand has no chance or level field to fill, so it stays outside the table.
    const std::string onUse = DatabaseEntry::GetString(entry, "OnUseSkill");
    if (!onUse.empty())
        OnUseSkill = onUse;

    BaseValue += ReadBasePerLevel(entry, "Value", level, 0.0f, 0.0f);

    if (DatabaseEntry::GetBool(entry, "UpdateItemLevel") && ItemLevel < level)
        ItemLevel = level;
    // Goes up and never down. Items set into sockets take the modifier's level even when the
    // caller does not ask for it.
    if ((raiseEgoLevel || FitsIntoSocket) && EgoLevel < level)
        EgoLevel = level;

    const std::string enhancement = DatabaseEntry::GetString(entry, "MonsterEnhancement");
    if (DatabaseEntry* found = enhancement.empty() || !g_database ? nullptr : g_database->FindEntry(enhancement))
        MonsterEnhancements.push_back(found);

    // Waits for the last modifier, because the flags and RequirementsMult have to be complete
    // before they are turned into bonuses and scaled requirements.
    if (isLast)
        ApplyItemWideBonuses();
}

// Turns the collected flags and the rarity into bonuses, then scales the requirements in place, so
// a second call would scale them again. It needs g_gameData, which ApplyMagicModifier has checked.
void ItemBase::ApplyItemWideBonuses()
{
    const GameData& d = *g_gameData;
    const bool weapon = IsWeapon();
    const bool bodyArmor = IsBodyArmor();
    // Weapons gain damage and body armour gains armour; an item that is neither gets nothing from
    // these pairs.
    const auto add = [&](bool when, float damage, float armor)
    {
        if (!when)
            return;
        if (weapon)
            DamageMult += damage;
        if (bodyArmor)
            ArmorMult += armor;
    };
    add(Ego, d.EgoDamageMult, d.EgoArmorMult);
    if (Ego && ItemRequirement == ItemRequirement::Shield)
        DefenseMult += d.EgoDefenseMult;
    add(Crystal, d.CrystalDamageMult, d.CrystalArmorMult);
    add(Obsidian, d.ObsidianDamageMult, d.ObsidianArmorMult);
    if (Rarity >= 0 && Rarity < ItemRarityConstants::kRarities)
        add(true, d.ItemDamageMult[std::size_t(Rarity)], d.ItemArmorMult[std::size_t(Rarity)]);
    // Has to come before the scaling below, which uses the finished product: MinLevel 25 at a
    // RequirementsMult of 0.5 becomes 12.
    if (Cursed)
        RequirementsMult *= d.CursedItemRequirementsMult;
    MinLevel = FloorToInt(float(MinLevel) * RequirementsMult);
    for (int& requirement : StatRequirements)
        requirement = FloorToInt(RequirementsMult * float(requirement));
}

int ItemBase::CountEntryModifierNames() const
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(GetEntry(), "MagicModifier", names);
    return int(names.size());
}

// Matches the number of modifiers beyond the entry's own list against the count that each rarity
// calls for. Special and ordinary rarities never cross over. Without such modifiers, or without a
// match, the rarity stays as it was.
void ItemBase::UpdateRarityFromModifiers()
{
    if (ItemType == ItemType::Tome || ItemType == ItemType::Food || !g_gameData)
        return;
    const int randomCount = int(MagicModifiers.size()) - CountEntryModifierNames();
    if (randomCount <= 0)
        return;
    // Runs from the top down without stopping. If several rarities share a count, a special item
    // keeps the highest, since it may only rise, while an ordinary one ends at the lowest.
    for (int i = ItemRarity::Legendary; i >= ItemRarity::Normal; --i)
    {
        const bool sameKind = IsSpecialRarity(i) == IsSpecialRarity(Rarity);
        if (sameKind && randomCount == g_gameData->ItemRandomMagicModifiers[std::size_t(i)] &&
            (!IsSpecialRarity(Rarity) || Rarity < i))
            Rarity = i;
    }
}
