/*
 * Loads one skill's definition from its database entry and answers what the skill costs, deals,
 * changes and requires at a given level. ReadDatabase fills the members first; ResolveSkillList
 * runs afterwards to link the skills this one names, and AppliesTo depends on that list. Most
 * numbers hold the level-1 value, and the definition behind PerLevel holds the step added for each
 * further level. A caller first gets a level from GetEffectiveLevel or GetLevelFromStats and then
 * passes it to the value getters and to CheckUse. The getters leave the definition unchanged, so
 * one definition can serve many owners.
 */
#include "gamedata/SkillDefinition.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/WorldPos.h"
#include "core/math/Scalars.h"
#include "core/math/Vec2.h"
#include "gamedata/DamageList.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/SkillCheckScope.h"
#include "gamedata/StatusEffectBase.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// The facing test aims at a point this far ahead of the user, so that it works across cells.
constexpr float kFacingProbeDistance = 32.0f;
// States a used skill never spends: they describe the situation, not a chance the skill took.
constexpr int kKeptStates[] = {EntityState::Stealthed, EntityState::EnemyStealthed, EntityState::HasEnemies};

int EntryType(const char* typeName)
{
    return g_database ? g_database->TypeIndex(typeName) : 0;
}

// An empty name or a missing database gives null without a search, so optional keys can be passed
// straight in.
DatabaseEntry* FindEntry(const std::string& name, const char* typeName)
{
    return name.empty() || !g_database ? nullptr : g_database->FindEntry(name, "", EntryType(typeName));
}

// An enumeration value by name; an absent (empty) name gives the default without a log line.
int EnumValue(const std::string& name, int (*fromName)(const std::string&), int defaultValue)
{
    return name.empty() ? defaultValue : fromName(name);
}

// Replaces the contents of out, so reading an entry again does not pile up values. One value is
// kept per name, in the entry's order, whatever fromName answers for it.
void ReadEnumList(const DatabaseEntry* entry, const char* key, int (*fromName)(const std::string&),
                  std::vector<int>& out)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names);
    out.clear();
    for (const std::string& name : names)
        out.push_back(fromName(name));
}

// Folds a list of state names into one bit per state: states 0 and 3 give 1 + 8 = 9. Values
// outside 0 to 31 are dropped, since shifting a 32-bit value by them is undefined; a repeated name
// changes nothing.
uint32_t ReadStateMask(const DatabaseEntry* entry, const char* key)
{
    std::vector<int> states;
    ReadEnumList(entry, key, EntityStateFromName, states);
    uint32_t mask = 0;
    for (const int state : states)
        if (state >= 0 && state < 32)
            mask |= 1u << unsigned(state);
    return mask;
}

// The object bound to a status-effect entry, and one bound to that effect's "PerLevel" entry. A
// name that finds nothing still gives the first object, bound to nothing.
void MakeStatusEffectPair(const std::string& name, std::unique_ptr<StatusEffectBase>& effect,
                          std::unique_ptr<StatusEffectBase>& perLevel)
{
    effect.reset();
    perLevel.reset();
    if (name.empty())
        return;
    effect = std::make_unique<StatusEffectBase>();
    DatabaseEntry* entry = FindEntry(name, "StatusEffect");
    if (!entry)
        return;
    // The effect has to be bound before its PerLevelEntry is looked at below.
    effect->SetEntryAndLevel(entry, 1, 0);
    if (effect->PerLevelEntry)
    {
        perLevel = std::make_unique<StatusEffectBase>();
        perLevel->SetEntryAndLevel(effect->PerLevelEntry, 1, 0);
    }
}

// own + (level - 1) x step at levels other than 0; own alone without a step.
float AtLevel(float own, const float* step, int level)
{
    // With own 10 and step 3, level 1 gives 10 and level 4 gives 10 + 3 x 3 = 19. Level 0 is
    // treated like level 1, so an unlearned skill shows its first values instead of one step less.
    return step && level != 0 ? own + float(level - 1) * *step : own;
}

int IntAtLevel(int own, const int* step, int level)
{
    // Worked in double because a float cannot hold every whole number above 16777216, and because
    // the product may leave the int range before it is saturated.
    const double value = step && level != 0 ? double(own) + double(level - 1) * double(*step) : double(own);
    return SaturateToInt(value);
}

template <std::size_t N> float ElementOr0(const std::array<float, N>& values, int index)
{
    return index >= 0 && index < int(N) ? values[std::size_t(index)] : 0.0f;
}

// The level rule shared by stat arrays and owners: readStat answers a CharacterStat's value.
template <typename ReadStat> int LevelFrom(const SkillDefinition& skill, int ownStatIndex, ReadStat readStat)
{
    // The order decides: a basic skill is level 1 whatever its owner's points, a bought skill's
    // level is the number of points itself, and the rest derive a level from the stat named by
    // StatReq.
    if (skill.BasicSkill)
        return 1;
    if (skill.IsBought())
        return ownStatIndex > 0 ? readStat(ownStatIndex) : 0; // index 0 is no points stat
    return skill.GetLevelFromStat(readStat(skill.StatReq));
}

// A projectile that was not found, or whose speed is 0, does not count as moving.
bool IsMovingProjectile(const DatabaseEntry* projectile)
{
    return projectile && DatabaseEntry::GetFloat(projectile, "Speed") > 0.0f;
}
} // namespace

SkillDefinition::SkillDefinition() : StatChange(kStats), StatMult(kStats) {}

// Defined here, where StatusEffectBase is a complete type, because the unique_ptr members need
// that to delete their objects.
SkillDefinition::~SkillDefinition() = default;

// The order matters: the key lists are expanded first because later parts test plain members such
// as Explosion, MonstersToSpawn and StatChangePerAttributeChange, and ReadStatusEffects uses
// MonsterStatusEffect.
void SkillDefinition::ReadDatabase(DatabaseEntry* entry)
{
    auto text = [entry](const std::string& key) { return DatabaseEntry::GetString(entry, key); };
    auto flag = [entry](const char* key) { return DatabaseEntry::GetInt(entry, key, 0, true) != 0; };
    auto integer = [entry](const char* key) { return DatabaseEntry::GetInt(entry, key, 0, true); };
    auto real = [entry](const std::string& key) { return DatabaseEntry::GetFloat(entry, key, 0.0f); };

// The member's name, turned into a string, is also the database key. Renaming a member in one of
// the key lists therefore changes which field is read.
#define LIFESTONE_SKILL_READ_TEXT(key) key = text(#key);
#define LIFESTONE_SKILL_READ_FLAG(key) key = flag(#key);
#define LIFESTONE_SKILL_READ_INT(key) key = integer(#key);
#define LIFESTONE_SKILL_READ_FLOAT(key) key = real(#key);
#define LIFESTONE_SKILL_READ_ENUM(key, lookup, defaultValue) key = EnumValue(text(#key), lookup, defaultValue);
    LIFESTONE_SKILL_TEXT_KEYS(LIFESTONE_SKILL_READ_TEXT)
    LIFESTONE_SKILL_FLAG_KEYS(LIFESTONE_SKILL_READ_FLAG)
    LIFESTONE_SKILL_INT_KEYS(LIFESTONE_SKILL_READ_INT)
    LIFESTONE_SKILL_FLOAT_KEYS(LIFESTONE_SKILL_READ_FLOAT)
    LIFESTONE_SKILL_ENUM_KEYS(LIFESTONE_SKILL_READ_ENUM)
#undef LIFESTONE_SKILL_READ_TEXT
#undef LIFESTONE_SKILL_READ_FLAG
#undef LIFESTONE_SKILL_READ_INT
#undef LIFESTONE_SKILL_READ_FLOAT
#undef LIFESTONE_SKILL_READ_ENUM

    const std::string perLevelName = text("PerLevel");
    // The step skill must already be known to g_gameData when this entry is read; ResolveSkillList
    // does not look for it again. With PerLevel null, the level formulas stay at the skill's own
    // values.
    PerLevel = g_gameData ? g_gameData->FindSkill(perLevelName) : nullptr;
    if (!PerLevel && !perLevelName.empty() && g_gameData)
        PrintWarning(FormatString("Skill %s: \"PerLevel\" %s is no skill before it; the skill has no per-level steps\n",
                                  GetEntryName().c_str(), perLevelName.c_str()));

    // The explosion keys count only when Explosion is set; otherwise the members get neutral
    // values, whatever the entry says.
    ExplosionDamage = Explosion ? integer("ExplosionDamage") : 0;
    ExplosionRange = Explosion ? real("ExplosionRange") : 0.0f;
    ExplosionDamageType =
        Explosion ? EnumValue(text("ExplosionDamageType"), DamageTypeFromName, DamageType::Physical)
                  : int(DamageType::Physical);

    // Reset before the test, so that a skill which spawns nothing keeps no archetypes or rarity
    // limits from an earlier read.
    MonsterArchetypes.clear();
    MonsterTypeEntry = nullptr;
    MinMonsterRarity = MonsterRarity::Normal;
    MaxMonsterRarity = MonsterRarity::Unique;
    if (MonstersToSpawn > 0 || MaxMonstersToSpawn > 0)
    {
        std::vector<std::string> names;
        DatabaseEntry::GetStrings(entry, "MonsterArchetype", names);
        // Archetypes that are not found are left out, so the list holds no null and may be shorter
        // than the entry's.
        for (const std::string& name : names)
            if (DatabaseEntry* archetype = FindEntry(name, "MonsterArchetype"))
                MonsterArchetypes.push_back(archetype);
        MonsterTypeEntry = FindEntry(text("MonsterType"), "MonsterType");
        MinMonsterRarity = EnumValue(text("MinMonsterRarity"), MonsterRarityFromName, MonsterRarity::Normal);
        MaxMonsterRarity = EnumValue(text("MaxMonsterRarity"), MonsterRarityFromName, MonsterRarity::Unique);
    }

    // Without a change per attribute the two stats are None, even if the entry names them.
    const bool perAttribute = StatChangePerAttributeChange != 0.0f;
    StatChangePerAttributeStat = perAttribute ? EnumValue(text("StatChangePerAttributeStat"), CharacterStatFromName,
                                                          CharacterStat::None)
                                              : int(CharacterStat::None);
    StatChangePerAttributeAttribute =
        perAttribute ? EnumValue(text("StatChangePerAttributeAttribute"), CharacterStatFromName, CharacterStat::None)
                     : int(CharacterStat::None);
    // The key has the opposite sense: an entry without it gives MonstersSaved true.
    MonstersSaved = !flag("MonsterNoSave");
    RageDamagePerExtraRage = real("DamagePerExtraRage");

    RequiredEntityStateOne = ReadStateMask(entry, "RequiredEntityState-One");
    RequiredEntityStateAll = ReadStateMask(entry, "RequiredEntityState-All");
    ReadEnumList(entry, "CureEffectDamageType", DamageTypeFromName, CureEffectDamageTypes);
    ReadEnumList(entry, "ItemRequirement", ItemRequirementFromName, ItemRequirements);
    ReadEnumList(entry, "WeaponType", ItemRequirementFromName, WeaponTypes);
    DatabaseEntry::GetFloats(entry, "ProjAdditionalDir", ProjAdditionalDir);
    DatabaseEntry::GetStrings(entry, "DelaySkillName", DelaySkillName);
    DatabaseEntry::GetFloats(entry, "DelaySkillTime", DelaySkillTime);
    // The two lists are parallel, name i going with time i. When their lengths differ both are
    // emptied, so an index valid in one is valid in the other.
    if (DelaySkillName.size() != DelaySkillTime.size())
    {
        LogPrint("DelaySkillName/DelaySkillTime don't match\n");
        DelaySkillName.clear();
        DelaySkillTime.clear();
    }

    for (int type = 0; type < kDamageTypes; ++type)
        DamageMult[std::size_t(type)] = real(std::string("DamageMult") + kDamageTypeNames[type]);
    StatChange.SetCount(kStats);
    StatMult.SetCount(kStats);
    for (int stat = 0; stat < kStats; ++stat)
    {
        const std::string name = kCharacterStatNames[stat];
        // Only stats whose field exists in the entry are set. StatMult is kept as a whole number,
        // so 0.25 is stored as 250, and GetStatMult divides by the same scale.
        if (DatabaseEntry::FindField(entry, "StatChange" + name))
            StatChange.Set(stat, integer(("StatChange" + name).c_str()));
        // Thousandths, truncated; wild values saturate instead of overflowing.
        if (DatabaseEntry::FindField(entry, "StatMult" + name))
            StatMult.Set(stat, SaturateToInt(double(real("StatMult" + name) * kStatMultScale)));
    }
    for (int stat = 0; stat < kDynamicStats; ++stat)
    {
        const std::string name = kDynamicCharacterStatNames[stat];
        DynamicStatChange[std::size_t(stat)] = real("DynamicStatChange" + name);
        DynamicStatMult[std::size_t(stat)] = real("DynamicStatMult" + name);
        DefendingDynamicStatChange[std::size_t(stat)] = real("DefendingDynamicStatChange" + name);
        DefendingDynamicStatMult[std::size_t(stat)] = real("DefendingDynamicStatMult" + name);
    }

    ReadStatusEffects(entry);
    DatabaseEntry::GetEntries(entry, "EnhanceStatusEffect", EnhanceStatusEffects);
    std::vector<std::string> despawn;
    DatabaseEntry::GetStrings(entry, "DespawnMonsterType", despawn);
    DespawnMonsterTypes.clear();
    // Keeps one element per name, with null where the name finds no entry, unlike
    // MonsterArchetypes above.
    for (const std::string& name : despawn)
        DespawnMonsterTypes.push_back(FindEntry(name, "MonsterType"));
    AddItemInList = FindEntry(text("AddItemInList"), "Item");
    // Left empty until ResolveSkillList fills it. Until then a definition that names skills looks
    // unrestricted to a non-strict AppliesTo.
    Skills.clear();
}

// The two main effects each get a partner for their per-level entry, while passive effects are
// single objects. A passive name that finds nothing is skipped, so that list has no unbound
// effects.
void SkillDefinition::ReadStatusEffects(DatabaseEntry* entry)
{
    MakeStatusEffectPair(DatabaseEntry::GetString(entry, "StatusEffect"), m_statusEffect, m_statusEffectPerLevel);
    MakeStatusEffectPair(MonsterStatusEffect, m_monsterStatusEffect, m_monsterStatusEffectPerLevel);
    m_passiveStatusEffects.clear();
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "PassiveStatusEffect", names);
    for (const std::string& name : names)
        if (DatabaseEntry* effectEntry = FindEntry(name, "StatusEffect"))
        {
            auto effect = std::make_unique<StatusEffectBase>();
            effect->SetEntryAndLevel(effectEntry, 1, 0);
            m_passiveStatusEffects.push_back(std::move(effect));
        }
}

// Kept apart from ReadDatabase because a skill may name others that are read after it; call it
// once they can all be found. Names that find no skill are dropped, and a repeated call rebuilds
// the list.
void SkillDefinition::ResolveSkillList()
{
    Skills.clear();
    if (!g_gameData)
        return;
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(GetEntry(), "Skill", names);
    for (const std::string& name : names)
        if (SkillDefinition* skill = g_gameData->FindSkill(name))
            Skills.push_back(skill);
}

// The member pointer picks the same field in this definition and in PerLevel, which keeps value
// and step paired. The step definition's own PerLevel is not followed.
float SkillDefinition::Plain(float SkillDefinition::*member, int level) const
{
    return AtLevel(this->*member, PerLevel ? &(PerLevel->*member) : nullptr, level);
}

// Adds the level steps first, then the inflation, which grows with level - 1, then the item's
// multipliers. Flooring comes last, so fractions from all stages add up before any is dropped.
int SkillDefinition::Damage(float SkillDefinition::*member, float SkillDefinition::*inflation, bool minimum,
                            int level, const ItemBase* item) const
{
    float value = Plain(member, level);
    if (PerLevel)
        value = ApplySignedMult(value, float(level - 1) * PerLevel->*inflation);
    // The item has separate multipliers for the low and the high end of the range, and a common
    // one applied on top of either.
    if (item)
        value = value * SignedMultToFactor(minimum ? item->MinDamageMult : item->MaxDamageMult) *
                SignedMultToFactor(item->DamageMult);
    return FloorToInt(value);
}

// Each row of the accessor list becomes a method that returns Plain for one member; the damage
// list below does the same through Damage.
#define LIFESTONE_SKILL_DEFINE_PLAIN(accessor, member)                                                       \
    float SkillDefinition::accessor(int level) const                                                         \
    {                                                                                                        \
        return Plain(&SkillDefinition::member, level);                                                       \
    }
LIFESTONE_SKILL_PLAIN_ACCESSORS(LIFESTONE_SKILL_DEFINE_PLAIN)
#undef LIFESTONE_SKILL_DEFINE_PLAIN

#define LIFESTONE_SKILL_DEFINE_DAMAGE(accessor, member, inflation, minimum)                                  \
    int SkillDefinition::accessor(int level, const ItemBase* item) const                                     \
    {                                                                                                        \
        return Damage(&SkillDefinition::member, &SkillDefinition::inflation, minimum, level, item);          \
    }
LIFESTONE_SKILL_DAMAGE_ACCESSORS(LIFESTONE_SKILL_DEFINE_DAMAGE)
#undef LIFESTONE_SKILL_DEFINE_DAMAGE

float SkillDefinition::GetDamageMult(int level, int damageType) const
{
    // A non-zero DamageMultAll replaces the multipliers of the separate types, and it answers even
    // for a type number out of range. The test looks at the skill's own value, not at the step.
    if (DamageMultAll != 0.0f)
        return GetDamageMultAll(level);
    if (damageType < 0 || damageType >= kDamageTypes)
        return 0.0f;
    const std::size_t i = std::size_t(damageType);
    return AtLevel(DamageMult[i], PerLevel ? &PerLevel->DamageMult[i] : nullptr, level);
}

// WeaponSpeed is the share of the time taken off: 2 seconds with a speed of 0.25 give 1.5. A speed
// of 1 or more gives 0 or less, so check the result before dividing by it.
float SkillDefinition::GetReuseTime(int level, const ItemBase* item) const
{
    const float reuse = Plain(&SkillDefinition::ReuseTime, level);
    return item ? reuse - reuse * item->WeaponSpeed : reuse;
}

// The item's multiplier acts on the unrounded cost, and the floor comes last: 7.9 costs 7.
int SkillDefinition::GetPowerNeeded(int level, const ItemBase* item) const
{
    float power = Plain(&SkillDefinition::Power, level);
    if (item)
        power *= SignedMultToFactor(item->PowerNeededMult);
    return FloorToInt(power);
}

int SkillDefinition::GetStaminaNeeded(int level) const
{
    return IntAtLevel(Stamina, PerLevel ? &PerLevel->Stamina : nullptr, level);
}

// Grows by its own step and then by StatInflation, the same inflation GetStatChange applies.
float SkillDefinition::GetHateChange(int level) const
{
    const float hate = Plain(&SkillDefinition::HateChange, level);
    return PerLevel ? ApplySignedMult(hate, float(level - 1) * PerLevel->StatInflation) : hate;
}

// Floored, so small steps add a projectile only every few levels: 1 with a step of 0.5 gives 1 at
// level 2 and 2 at level 3.
int SkillDefinition::GetProjExtras(int level) const
{
    return FloorToInt(Plain(&SkillDefinition::ProjExtras, level));
}

int SkillDefinition::GetMonsterMaxCount(int level) const
{
    return FloorToInt(Plain(&SkillDefinition::MonsterMaxCount, level));
}

int SkillDefinition::GetMinCharLevel(int level) const
{
    return IntAtLevel(MinCharLevel, PerLevel ? &PerLevel->MinCharLevel : nullptr, level);
}

// An own value of 10 with a step of 2 is 14 at level 3 before the inflation is applied. The result
// is rounded, not floored as damage is; without PerLevel the stored whole number is returned as it
// is.
int SkillDefinition::GetStatChange(int stat, int level) const
{
    const int own = StatChange.Get(stat);
    if (!PerLevel)
        return own;
    const float step = float(PerLevel->StatChange.Get(stat));
    const float sum = AtLevel(float(own), &step, level);
    return RoundToInt(ApplySignedMult(sum, float(level - 1) * PerLevel->StatInflation));
}

// Level 0 gives no multiplier at all, while GetStatChange still answers the own value there.
// Stored as 250 with a step of 50, level 3 gives 0.25 + 2 x 0.05 = 0.35.
float SkillDefinition::GetStatMult(int stat, int level) const
{
    if (level == 0)
        return 0.0f;
    const int own = StatMult.Get(stat);
    const int step = PerLevel ? PerLevel->StatMult.Get(stat) : 0;
    // Even with an own value of 0 the step can supply a multiplier from level 2 on, so only a stat
    // with neither ends here.
    if (own == 0 && !(PerLevel && level >= 2 && step != 0))
        return 0.0f;
    const float perLevel = PerLevel && level > 1 ? float(step) / kStatMultScale : 0.0f;
    return float(own) / kStatMultScale + float(level - 1) * perLevel;
}

// A stat number out of range reads as 0 for both the value and the step, so it gives 0 at any
// level.
float SkillDefinition::GetDynamicStatChange(int level, int dynamicStat) const
{
    const float step = PerLevel ? ElementOr0(PerLevel->DynamicStatChange, dynamicStat) : 0.0f;
    return AtLevel(ElementOr0(DynamicStatChange, dynamicStat), PerLevel ? &step : nullptr, level);
}

float SkillDefinition::GetDefendingDynamicStatChange(int level, int dynamicStat) const
{
    const float step = PerLevel ? ElementOr0(PerLevel->DefendingDynamicStatChange, dynamicStat) : 0.0f;
    return AtLevel(ElementOr0(DefendingDynamicStatChange, dynamicStat), PerLevel ? &step : nullptr, level);
}

// The step counts only above level 1. Level 0 therefore gives the own multiplier, where
// GetStatMult gives 0.
float SkillDefinition::GetDynamicStatMult(int level, int dynamicStat) const
{
    const float step = PerLevel && level > 1 ? ElementOr0(PerLevel->DynamicStatMult, dynamicStat) : 0.0f;
    return ElementOr0(DynamicStatMult, dynamicStat) + float(level - 1) * step;
}

float SkillDefinition::GetDefendingDynamicStatMult(int level, int dynamicStat) const
{
    const float step =
        PerLevel && level > 1 ? ElementOr0(PerLevel->DefendingDynamicStatMult, dynamicStat) : 0.0f;
    return ElementOr0(DefendingDynamicStatMult, dynamicStat) + float(level - 1) * step;
}

// For a skill that is not basic, a MaxSkillLevel of 0 means that GetLevelFromStat applies no cap.
int SkillDefinition::GetMaxLevel() const
{
    return BasicSkill ? 1 : MaxSkillLevel;
}

// With PointsReq 10 and a step of 5, a stat of 9 gives level 0, 10 gives 1, and 22 gives (22 - 10)
// / 5 + 1 = 3, before the cap. Without PerLevel, meeting the requirement gives level 1 and no
// more.
int SkillDefinition::GetLevelFromStat(int value) const
{
    if (StatReq == CharacterStat::None || PointsReq == 0 || value < PointsReq)
        return 0;
    if (!PerLevel)
        return 1;
    // A step skill without a positive PointsReq falls back to this skill's own, which is not 0
    // after the test above, so the division has a valid divisor. The 64-bit type keeps the
    // subtraction from overflowing.
    const int64_t step = PerLevel->PointsReq > 0 ? PerLevel->PointsReq : PointsReq;
    int64_t level = (int64_t(value) - PointsReq) / step + 1;
    if (BasicSkill || MaxSkillLevel > 0)
        level = std::min<int64_t>(level, GetMaxLevel());
    return SaturateToInt(double(level));
}

// Stats that are missing read as 0, so only a basic skill has a level without them.
// GetEffectiveLevel applies the same rule to an owner's stats.
int SkillDefinition::GetLevelFromStats(const StatArray* stats, int ownStatIndex) const
{
    return LevelFrom(*this, ownStatIndex, [stats](int stat) { return stats ? stats->Get(stat) : 0; });
}

int SkillDefinition::GetEffectiveLevel(const EntityBase* owner, int ownStatIndex) const
{
    return LevelFrom(*this, ownStatIndex, [owner](int stat) { return owner ? owner->GetStat(stat) : 0; });
}

// With PointsReq 10 and a step of 5, level 3 starts at 10 + 2 x 5 = 20, so a level 2 skill with a
// stat of 18 needs 2 more. At level 0 the target is PointsReq itself. A surplus gives 0, never a
// negative number.
int SkillDefinition::GetPointsToNextLevel(int level, const StatArray* stats) const
{
    if (StatReq == CharacterStat::None)
        return 0;
    const int64_t next = int64_t(PointsReq) + (PerLevel && level > 0 ? int64_t(level) * PerLevel->PointsReq : 0);
    const int64_t have = stats ? stats->Get(StatReq) : 0;
    return SaturateToInt(double(std::max<int64_t>(0, next - have)));
}

bool SkillDefinition::HasItemRequirement(int requirement) const
{
    return std::find(ItemRequirements.begin(), ItemRequirements.end(), requirement) != ItemRequirements.end();
}

// The skill's direct damage takes precedence over its projectile's. A bare DamageType here is the
// member; before :: the language looks only for a type or namespace, so DamageType::Physical still
// finds the enumeration.
int SkillDefinition::GetMainDamageType() const
{
    if (MaxDamage > 0.0f)
        return DamageType;
    if (ProjMaxDamage > 0.0f)
        return ProjDamageType;
    return DamageType::Physical;
}

void SkillDefinition::AddDamage(const ItemBase* item, int level, DamageList& damage, float distance) const
{
    const float least = float(GetMinDamage(level, item));
    const float most = float(GetMaxDamage(level, item));
    float full = FullDamageRange;
    float far = MaxRange;
    if (item)
    {
        // Both ends are scaled alike, so an item that lengthens the range also moves the point
        // where the loss begins.
        full *= SignedMultToFactor(item->RangeMult);
        far *= SignedMultToFactor(item->RangeMult);
    }
    float factor = 1.0f;
    // The test full < far also keeps the divisor above 0; a skill with no stretch between the two
    // ranges deals full damage.
    if (full < distance && MaxRangeDamageMult < 1.0f && full < far)
        factor = 1.0f - ((distance - full) / (far - full)) * (1.0f - MaxRangeDamageMult);
    damage.AddRange(DamageType, RoundToInt(factor * least), RoundToInt(factor * most));
}

// HealPercent is a fraction of the entity's maximum health and does not grow with the level: a
// flat 30 plus 0.1 of 500 heals 80. Without an entity only the flat part counts.
int SkillDefinition::GetHeal(int level, const EntityBase* entity) const
{
    double heal = double(IntAtLevel(Heal, PerLevel ? &PerLevel->Heal : nullptr, level));
    if (HealPercent > 0.0f && entity)
        heal += double(SaturateToInt(double(entity->GetMaxHealth()) * double(HealPercent)));
    return SaturateToInt(heal);
}

// The user's level, the base and the skill's steps are summed before the floor. User level 21 at
// 0.5 each, base 3 and a step of 2 at skill level 3 give 10 + 3 + 4 = 17.
int SkillDefinition::GetMonsterLevel(int level, int userLevel) const
{
    const float perLevel = PerLevel ? float(level - 1) * PerLevel->MonsterLevel : 0.0f;
    return FloorToInt(float(userLevel - 1) * MonsterLevelPerUserLevel + MonsterLevel + perLevel);
}

bool SkillDefinition::CountsMonstersPerItem() const
{
    return MonsterCountPerItem && MonsterLevelPerUserLevel == 0.0f;
}

// Equal values give an even chance and each point of difference moves it by 0.05: 12 against 8
// gives 0.7. From 10 points ahead the hit is certain, from 10 points behind impossible.
float SkillDefinition::GetHitSuccessChance(int level, float opposingValue) const
{
    const float strength = Plain(&SkillDefinition::HitStrength, level);
    return std::clamp(0.5f + 0.05f * (strength - opposingValue), 0.0f, 1.0f);
}

// A limit of 0 or less is no limit, and a value exactly on a limit passes. IsHealthInRange treats
// its limits the same way.
bool SkillDefinition::IsMoraleInRange(float morale) const
{
    return (MinMorale <= 0.0f || morale >= MinMorale) && (MaxMorale <= 0.0f || morale <= MaxMorale);
}

bool SkillDefinition::IsHealthInRange(float health, float maxHealth) const
{
    // Refused even when no limit is set, as there is no ratio to compare. The limits are
    // fractions, so 0.5 stands for half health.
    if (maxHealth <= 0.0f)
        return false;
    const float ratio = health / maxHealth;
    return (MinHealthPercent <= 0.0f || ratio >= MinHealthPercent) &&
           (MaxHealthPercent <= 0.0f || ratio <= MaxHealthPercent);
}

// Takes the middle of the summed damage ranges and divides it by the reuse time: 30 to 50 every 2
// seconds gives 20. A skill without a positive reuse time has no rate and gives 0.
float SkillDefinition::GetAverageDamagePerSecond(const ItemBase* item, int level) const
{
    const float reuse = GetReuseTime(level, item);
    if (reuse <= 0.0f)
        return 0.0f;
    // Summed in 64 bits, since three int damages together can exceed an int.
    int64_t least = int64_t(GetProjMinDamage(level, item)) + GetProjRadiusMinDamage(level, item) +
                    GetMinDamage(level, item);
    int64_t most = int64_t(GetProjMaxDamage(level, item)) + GetProjRadiusMaxDamage(level, item) +
                   GetMaxDamage(level, item);
    if (ProjExtras > 0.0f)
    {
        // The extras come on top of the first shot, so ProjExtras 2 counts as 3 shots.
        const int64_t shots = int64_t(ProjExtras) + 1;
        least *= shots;
        most *= shots;
    }
    if (DetonatesLastProjectile)
    {
        least /= 2;
        most /= 2;
    }
    if (least <= 0 && most <= 0)
        return 0.0f;
    return float(double(least + most) * 0.5 / double(reuse));
}

// Moves linearly between the two limits: a draw of 0 gives JobMinSuccess and a draw of 1 gives
// JobMaxSuccess. Without a random source the result is JobMinSuccess.
float SkillDefinition::RollJobSuccess() const
{
    const float draw = g_random ? g_random->Float(0) : 0.0f;
    return JobMinSuccess + draw * (JobMaxSuccess - JobMinSuccess);
}

// Tells whether this skill's bonuses reach a used skill or a status effect. After the exclusions,
// one match is enough: a requirement flag, a listed skill or a listed effect.
bool SkillDefinition::AppliesTo(const SkillDefinition* used, const DatabaseEntry* statusEffect, bool strict) const
{
    // A skill does not enhance itself, and one support skill does not enhance another.
    if (used == this || (Support && used && used->Support))
        return false;
    const bool anyRequirement = SkillRequirementNotBasicAttack || SkillRequirementPhysicalNotBasicAttack ||
                                SkillRequirementMagicMovingProjectile || SkillRequirementMagicNormalProjectile ||
                                SkillRequirementRadiusProjectile;
    // A skill that names no restriction applies to everything, even when neither a skill nor an
    // effect is given. Strict callers skip this and need an actual match.
    if (!strict && Skills.empty() && EnhanceStatusEffects.empty() && !anyRequirement)
        return true;
    if (!used && !statusEffect)
        return false;
    if (used)
    {
        // Basic attacks cannot match through the requirement flags, but they still can through the
        // Skills list below.
        if (!used->BasicAttack)
        {
            const DatabaseEntry* projectile = FindEntry(used->Projectile, "Projectile");
            const std::string projectileType = DatabaseEntry::GetString(projectile, "ProjectileType");
            if (SkillRequirementNotBasicAttack)
                return true;
            if (SkillRequirementPhysicalNotBasicAttack && used->Attack)
                return true;
            if (SkillRequirementMagicMovingProjectile && IsMovingProjectile(projectile) &&
                CompareNoCase(projectileType, "Ring") != 0)
                return true;
            if (SkillRequirementMagicNormalProjectile && IsMovingProjectile(projectile) &&
                CompareNoCase(projectileType, "Normal") == 0)
                return true;
            if (SkillRequirementRadiusProjectile && !used->Projectile.empty() && used->ProjRadius > 0.0f)
                return true;
        }
        // A used skill whose entry is based on a listed skill's entry counts as that skill. Only
        // the direct base is compared, and the null test keeps a skill without a base from
        // matching a listed one without an entry.
        const DatabaseEntry* usedBase = used->GetEntry() ? used->GetEntry()->Base() : nullptr;
        for (const SkillDefinition* listed : Skills)
            if (listed == used || (usedBase && listed->GetEntry() == usedBase))
                return true;
    }
    return statusEffect && std::find(EnhanceStatusEffects.begin(), EnhanceStatusEffects.end(), statusEffect) !=
                               EnhanceStatusEffects.end();
}

// The tests run in a fixed order and the first that fails gives the answer, so a skill lacking
// both power and a target reports the power. Reach comes last, after the target's kind and the
// states have passed.
int SkillDefinition::CheckUse(const EntityBase* owner, const StatArray* stats, const EntityBase* target,
                              uint32_t stateMask, int level, int mode, bool boarded, const ItemBase* item) const
{
    // Actors are not held to the power cost, and without an owner the test is skipped.
    if (owner && !owner->IsActor() && owner->GetPower(false) < GetPowerNeeded(level, item))
        return UseCheckResult::NotEnoughPower;
    // A given stat array takes precedence over the owner's own stats. With neither, stamina counts
    // as 0 and only a skill that needs none passes.
    const int stamina = stats ? stats->Get(CharacterStat::Stamina) : (owner ? owner->GetStat(CharacterStat::Stamina) : 0);
    if (stamina < GetStaminaNeeded(level))
        return UseCheckResult::NotEnoughStamina;
    // Having boarded waives the need for an enemy target. Without an owner hostility cannot be
    // asked, so any living target will do, or a dead one if EnemyCanBeDead is set.
    if (NeedsEnemy && !boarded)
    {
        const bool noEnemy = !target || (owner && !SkillCheckScope::IsEnemy(owner, target)) ||
                             (target->IsDead() && !EnemyCanBeDead);
        if (noEnemy)
            return TargetProjectileMaxSpeed > 0.0f ? UseCheckResult::NeedsValidTarget : UseCheckResult::NeedsEnemy;
    }
    if (NeedsDeadBody && (!target || !target->IsDeadBody()))
        return UseCheckResult::NeedsDeadBody;
    if (NeedsLockAbleObject && (!target || target->IsDead() || !target->IsLockable()))
        return UseCheckResult::NeedsLockableObject;
    if (CombatOnly && !target)
        return UseCheckResult::CombatOnly;
    // A mode other than 0 skips the required states but not the reach; mode 2 also lengthens the
    // reach in IsTargetInReach.
    if (mode != 0 || IsEntityStateMet(stateMask))
        return IsTargetInReach(owner, item, target, mode) ? UseCheckResult::Usable : UseCheckResult::OutOfRange;
    return UseCheckResult::MissingState;
}

// An empty mask asks for nothing. If states 1 and 2 are named and the owner has only state 1, the
// One mask is met and the All mask is not.
bool SkillDefinition::IsEntityStateMet(uint32_t stateMask) const
{
    return (RequiredEntityStateOne == 0 || (stateMask & RequiredEntityStateOne) != 0) &&
           (RequiredEntityStateAll == 0 || (stateMask & RequiredEntityStateAll) == RequiredEntityStateAll);
}

// Spends the states that allowed the use, from both masks together, apart from those in
// kKeptStates. The states have to be checked before this call, as it removes what IsEntityStateMet
// looks for.
void SkillDefinition::ClearRequiredEntityStates(EntityBase* owner) const
{
    const uint32_t named = RequiredEntityStateOne | RequiredEntityStateAll;
    if (!owner || named == 0)
        return;
    for (int state = 0; state < kEntityStateCount; ++state)
    {
        if ((named & (1u << unsigned(state))) == 0)
            continue;
        if (std::find(std::begin(kKeptStates), std::end(kKeptStates), state) != std::end(kKeptStates))
            continue;
        owner->ClearEntityStates(state);
    }
}

// Checks the distance first and the facing cone second. Skills that need no aim pass at once, as
// does a skill with a TargetProjectileMaxSpeed used without a target; otherwise both owner and
// target are needed.
bool SkillDefinition::IsTargetInReach(const EntityBase* owner, const ItemBase* item, const EntityBase* target,
                                      int mode) const
{
    if (AlwaysWorks || Self || (TargetProjectileMaxSpeed != 0.0f && !target))
        return true;
    if (!owner || !target)
        return false;
    float reach = MaxRange;
    // A MaxRange of 0 means no limit, so the extra is added only to a real range; otherwise an
    // extra of 4 would turn unlimited reach into a reach of 4. It is added before the item's
    // multiplier, which therefore scales it too.
    if (reach > 0.0f && mode == 2)
        reach += MaxRangeFinishingExtra;
    if (item)
        reach *= SignedMultToFactor(item->RangeMult);
    if (MinRange > 0.0f || reach > 0.0f)
    {
        const float distance = SkillCheckScope::DistanceLessRadii(target, owner);
        if ((MinRange > 0.0f && distance < MinRange) || (reach > 0.0f && distance > reach))
            return false;
    }
    if (LineOfSightDegrees <= 0.0f)
        return true;
    // A body the owner touches is in reach whatever the owner faces: closer than the two radii the
    // way between the centres tells no side (and is no way at all when both stand on one spot), so
    // the cone would let the noise of the two positions refuse a foe that stands on its attacker.
    if (SkillCheckScope::Touch(owner, target))
        return true;
    WorldPos2 ahead = owner->position;
    ahead.AddVector(owner->GetFacingVector() * kFacingProbeDistance);
    // Both directions are taken as differences from the owner's position, so they can be compared
    // even when the points lie in different cells.
    Vec2 facing = WorldPos2::Difference(owner->position, ahead);
    Vec2 toTarget = WorldPos2::Difference(owner->position, target->position);
    facing.Normalize();
    toTarget.Normalize();
    // The dot product of two unit vectors is the cosine of the angle between them, and
    // LineOfSightDegrees is the full width of the cone. A width of 90 allows 45 degrees to each
    // side, a dot product of at least about 0.707.
    return Vec2::Dot(facing, toTarget) >= std::cos(LineOfSightDegrees * 0.5f * kDegreesToRadians);
}

// A narrower band than the allowed one, leaving a margin at both ends. It uses the stored ranges
// without item multipliers.
bool SkillDefinition::IsInPreferredRange(const EntityBase* owner, const EntityBase* target) const
{
    if (!owner || !target)
        return false;
    if (MinRange <= 0.0f && MaxRange <= 0.0f)
        return true;
    const float distance = EntityBase::DistanceTo(target, owner, true);
    const float near = 1.25f * MinRange;
    const float twoCells = 2.0f * (g_gameData ? g_gameData->GridSize : 0.0f);
    // The far end is three quarters of MaxRange, stretched to two cells when these lie between
    // that and MaxRange. With cells of 16, a MaxRange of 40 gives 32 instead of 30, while 60 gives
    // 45 and 20 gives 15.
    const float far = 0.75f * MaxRange < twoCells && twoCells <= MaxRange ? twoCells : 0.75f * MaxRange;
    return !((near > 0.0f && distance < near) || (far > 0.0f && distance > far));
}
