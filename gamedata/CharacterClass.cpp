/*
 * Loads a character class from its database entry and answers questions about it: derived stats,
 * skill trees, display texts, usable equipment slots and random rewards. ReadDatabase does the
 * loading and resolves names into indices and pointers through the global game data and database,
 * so what a name refers to has to be loaded before the class is read. It also condenses the three
 * race slot lists into per-slot tables, which the slot queries and the bonus text use. The other
 * methods leave the class unchanged, though the two random picks advance the shared random stream
 * 0.
 */
#include "gamedata/CharacterClass.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillTree.h"
#include "gamedata/StatArray.h"

#include <algorithm>
#include <iterator>

namespace
{
// The six base attributes in their stored order; the keys are "Base" + these names.
const int kAttributeStats[CharacterClass::kBaseAttributes] = {
    CharacterStat::Strength,     CharacterStat::Dexterity, CharacterStat::Vitality,
    CharacterStat::Intelligence, CharacterStat::Spirit,    CharacterStat::Captain,
};

// ReadDatabase indexes the name tables with the class's own counts, so a table that changes size
// has to stop the build instead of being read out of step.
static_assert(kAttackSoundTypeCount == CharacterClass::kAttackSoundTypes);
static_assert(kEquipedLocationCount == CharacterClass::kEquipLocations);

float Float(const DatabaseEntry* entry, const std::string& key)
{
    return DatabaseEntry::GetFloat(entry, key, 0.0f);
}

int Int(const DatabaseEntry* entry, const std::string& key)
{
    return DatabaseEntry::GetInt(entry, key, 0, true);
}

bool Flag(const DatabaseEntry* entry, const std::string& key)
{
    return Int(entry, key) != 0;
}

std::string Text(const DatabaseEntry* entry, const std::string& key)
{
    return DatabaseEntry::GetString(entry, key);
}

// Looks an entry up by name, limited to a type when one is given; a null typeName passes type
// index 0. An empty name, which is what an absent key yields, returns null without a search.
DatabaseEntry* FindEntry(const std::string& name, const char* typeName)
{
    if (name.empty() || !g_database)
        return nullptr;
    return g_database->FindEntry(name, "", typeName ? g_database->TypeIndex(typeName) : 0);
}

// Goes from the key's text to a "Hull" entry and from there to its index in the game data. The
// result is -1 if the name is empty or unknown, or if there is no game data.
int HullIndex(const DatabaseEntry* entry, const std::string& key)
{
    const DatabaseEntry* hull = FindEntry(Text(entry, key), "Hull");
    return hull && g_gameData ? g_gameData->FindHullIndexByEntry(hull) : -1;
}

// Black when the key is absent; otherwise through the colour table (unchanged, with a warning, before
// the table exists).
void ReadColor(const DatabaseEntry* entry, const std::string& key, Color& out)
{
    // Reset before the lookup so that a colour from an earlier entry does not remain when the key
    // is missing.
    out = Color();
    const std::string name = Text(entry, key);
    if (!name.empty())
        FindColor(out, name);
}

std::string TreeName(const SkillTree* tree)
{
    return tree ? tree->Name : std::string();
}

// The bonus is added to the factor per point, not to the result: factor 2, bonus 0.25 and
// attribute 7 give 15.75, so 15. Flooring rounds negative results away from zero, so -0.5 becomes
// -1.
int Convert(float factor, float bonus, int attribute)
{
    return FloorToInt((factor + bonus) * float(attribute));
}
} // namespace

CharacterClass::CharacterClass() = default;

// Runs again whenever the entry changes, so each list and table has to be rebuilt from empty and
// no field may depend on its former value.
void CharacterClass::ReadDatabase(DatabaseEntry* entry)
{
    Name = Text(entry, "Name");
    Desc = Text(entry, "Desc");
    // Stays -1 unless the base class is already loaded. The "BaseClass" key names an entry, and
    // that entry's "Name" text is what finds the loaded class, so display names have to tell
    // classes apart.
    BaseClassIndex = -1;
    if (const DatabaseEntry* base = FindEntry(Text(entry, "BaseClass"), "Class"))
        if (const CharacterClass* loaded =
                g_gameData ? g_gameData->FindCharacterClassByDisplayName(Text(base, "Name")) : nullptr)
            BaseClassIndex = loaded->ClassIndex;
    ModelName = Text(entry, "ModelName");
    Radius = Float(entry, "Radius");
    Scale = Float(entry, "Scale");
    Male = Flag(entry, "Male");
    PainSound = Text(entry, "PainSound");
    RandomNameFile = Text(entry, "RandomNameFile");
    StartingHull = HullIndex(entry, "StartingHull");
    EndingHull = HullIndex(entry, "EndingHull");
    Covenant = FindEntry(Text(entry, "Covenant"), "Covenant");
    ChangeToMonsterEnhancement = Text(entry, "ChangeToMonsterEnhancement");

    // An entry value of 2 is stored as 0.02. GetBonusText divides the reference entry's raw value
    // by the same 100 before comparing the two.
    DamageMultPerStr = Float(entry, "DamageMultPerStr") / 100.0f;
    CrushingBlowPerStr = Float(entry, "CrushingBlowPerStr");
    DefensePerDex = Float(entry, "DefensePerDex");
    AttackPerDex = Float(entry, "AttackPerDex");
    DeepWoundsPerDex = Float(entry, "DeepWoundsPerDex");
    MagicCrushingBlowPerDex = Float(entry, "MagicCrushingBlowPerDex");
    HealthPerVit = Float(entry, "HealthPerVit");
    StaminaPerVit = Float(entry, "StaminaPerVit");
    HealthRegenPerVit = Float(entry, "HealthRegenPerVit");
    PowerPerInt = Float(entry, "PowerPerInt");
    PowerRegenPerInt = Float(entry, "PowerRegenPerInt");
    CriticalPerInt = Float(entry, "CriticalPerInt");
    PerceptionPerInt = Float(entry, "PerceptionPerInt");
    PowerPerSpr = Float(entry, "PowerPerSpr");
    HealthRegenPerSpr = Float(entry, "HealthRegenPerSpr");
    PowerRegenPerSpr = Float(entry, "PowerRegenPerSpr");
    ResistancePerSpr = Float(entry, "ResistancePerSpr");
    AttackPerSpr = Float(entry, "AttackPerSpr");

    PowerRegenFromUnusedPowerLoad = Float(entry, "PowerRegenFromUnusedPowerLoad");
    PowerGainOnHit = Float(entry, "PowerGainOnHit");
    PowerGainOnCriticalHit = Float(entry, "PowerGainOnCriticalHit");
    PowerGainOnCrushingBlow = Float(entry, "PowerGainOnCrushingBlow");
    PowerGainOnDeepWounds = Float(entry, "PowerGainOnDeepWounds");
    PowerGainOnDamage = Float(entry, "PowerGainOnDamage");
    PowerGainOnBlockOrParry = Float(entry, "PowerGainOnBlockOrParry");
    PowerGainOnKill = Float(entry, "PowerGainOnKill");
    PowerRegenOutsideCombat = Float(entry, "PowerRegenOutsideCombat");
    CanRegenPower = Flag(entry, "CanRegenPower");
    CanDrainPower = Flag(entry, "CanDrainPower");
    MaxPowerOnLevelUp = Flag(entry, "MaxPowerOnLevelUp");
    MaxPower = Int(entry, "MaxPower");
    BasePower = Int(entry, "BasePower");
    PowerStart = Int(entry, "PowerStart");
    PowerRegen = Int(entry, "PowerRegen");
    PowerName = Text(entry, "PowerName");
    ReadColor(entry, "PowerColor", PowerColor);
    ReadColor(entry, "DecreasingPowerColor", DecreasingPowerColor);
    PowerDirection = Flag(entry, "PowerDirection");
    PowerTimer = Float(entry, "PowerTimer");
    PowerDecay = Float(entry, "PowerDecay");
    CombatPowerRegenMultiplier = Float(entry, "CombatPowerRegenMultiplier");
    CombatHealthRegenMultiplier = Float(entry, "CombatHealthRegenMultiplier");
    CombatShieldsRegenMultiplier = Float(entry, "CombatShieldsRegenMultiplier");
    BasePowerRegen = Float(entry, "BasePowerRegen");
    BaseShieldsRegen = Float(entry, "BaseShieldsRegen");
    BaseExpeditionPointsRegen = Float(entry, "BaseExpeditionPointsRegen");

    StrengthPerLevel = Int(entry, "StrengthPerLevel");
    DexterityPerLevel = Int(entry, "DexterityPerLevel");
    VitalityPerLevel = Int(entry, "VitalityPerLevel");
    IntelligencePerLevel = Int(entry, "IntelligencePerLevel");
    SpiritPerLevel = Int(entry, "SpiritPerLevel");
    HealthPerLevel = Int(entry, "HealthPerLevel");
    // GetBonusText builds these same keys to read the reference entry, so the two places have to
    // change together.
    for (int i = 0; i < kBaseAttributes; ++i)
        BaseAttributes[std::size_t(i)] = Int(entry, std::string("Base") + kCharacterStatNames[kAttributeStats[i]]);
    StaminaBase = Int(entry, "StaminaBase");
    StaminaDrain = Float(entry, "StaminaDrain");
    StaminaRegen = Float(entry, "StaminaRegen");
    StaminaPauseTime = Float(entry, "StaminaPauseTime");
    SpecificMissTypePercent = Float(entry, "SpecificMissTypePercent");

    // The position in the array is the location's number and its name completes the key, so
    // reordering the names would move values to other slots.
    for (int i = 0; i < kEquipLocations; ++i)
        Surface[std::size_t(i)] = Int(entry, std::string("Surface") + kEquipedLocationNames[i]);
    for (int i = 0; i < kAttackSoundTypes; ++i)
        CombatEffect[std::size_t(i)] = Text(entry, std::string("CombatEffect") + kAttackSoundTypeNames[i]);

    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "SkillTree", names);
    SkillTrees.clear();
    // Unknown trees leave no gap: if the second of three names is not found, the third tree gets
    // index 1. GetSkillTree counts positions in this shortened list.
    for (const std::string& treeName : names)
        if (SkillTree* tree = g_gameData ? g_gameData->FindSkillTree(treeName) : nullptr)
            SkillTrees.push_back(tree);
    DatabaseEntry::GetStrings(entry, "ItemRequirement", names);
    ItemRequirements.clear();
    for (const std::string& requirement : names)
        ItemRequirements.push_back(ItemRequirementFromName(requirement));
    PlayerChosenSkillTrees = Int(entry, "PlayerChosenSkillTrees");

    DatabaseEntry::GetInts(entry, "RaceSpecificEquipSlotIndex", RaceSpecificEquipSlotIndex);
    DatabaseEntry::GetBools(entry, "RaceSpecificEquipSlotAvailable", RaceSpecificEquipSlotAvailable);
    DatabaseEntry::GetStrings(entry, "RaceSpecificEquipSlotType", RaceSpecificEquipSlotType);
    DatabaseEntry::GetStrings(entry, "LevelUpReward", LevelUpReward);
    // The three lists are parallel, with element i of each describing the same slot. If their
    // lengths differ the pairing is lost, so all three are dropped and the class counts as having
    // no race slots.
    if (RaceSpecificEquipSlotIndex.size() != RaceSpecificEquipSlotAvailable.size() ||
        RaceSpecificEquipSlotIndex.size() != RaceSpecificEquipSlotType.size())
    {
        LogPrint("RaceSpecificEquipSlot stuff doesn't match\n");
        RaceSpecificEquipSlotIndex.clear();
        RaceSpecificEquipSlotAvailable.clear();
        RaceSpecificEquipSlotType.clear();
    }
    m_hasRaceSlots = !RaceSpecificEquipSlotIndex.empty();
    // The tables start with each slot unavailable and untyped. Once the index list has an element,
    // a slot it does not mention therefore stays refused in CanUseEquipSlot.
    m_raceSlotAvailable.reset();
    m_raceSlotTypes.fill(nullptr);
    for (std::size_t i = 0; i < RaceSpecificEquipSlotIndex.size(); ++i)
    {
        const int slot = RaceSpecificEquipSlotIndex[i];
        // Indices come from data, so those outside the tables are skipped. If a slot is listed
        // twice, the later element replaces both its availability and its type.
        if (slot < 0 || slot >= kEquipLocations)
            continue;
        m_raceSlotAvailable[std::size_t(slot)] = RaceSpecificEquipSlotAvailable[i];
        // An empty or unknown type name gives null, which leaves the slot open to items of
        // differing types if it is available.
        m_raceSlotTypes[std::size_t(slot)] = FindEntry(RaceSpecificEquipSlotType[i], nullptr);
    }
}

bool CharacterClass::AllowsItemRequirement(int requirement) const
{
    return requirement == ItemRequirement::None ||
           std::find(ItemRequirements.begin(), ItemRequirements.end(), requirement) != ItemRequirements.end();
}

SkillTree* CharacterClass::GetSkillTree(int treeIndex, const EntityBase* sentient) const
{
    // Indices below PlayerChosenSkillTrees, at most the first two, are answered from the
    // sentient's stats; without stats or game data the result is null. A null sentient falls
    // through to the class's own list. That list is indexed by treeIndex itself, not by what
    // remains after the chosen trees: with 2 chosen, index 2 returns SkillTrees[2].
    if (treeIndex < PlayerChosenSkillTrees && treeIndex >= 0 && treeIndex < kChosenTreeStats && sentient)
    {
        const StatArray* stats = sentient->GetStats();
        const int stat = treeIndex == 0 ? CharacterStat::SkillTree1 : CharacterStat::SkillTree2;
        return stats && g_gameData ? g_gameData->GetSkillTree(stats->Get(stat)) : nullptr;
    }
    return treeIndex >= 0 && treeIndex < int(SkillTrees.size()) ? SkillTrees[std::size_t(treeIndex)] : nullptr;
}

std::string CharacterClass::GetDisplayName(const StatArray* stats, int tree1, int tree2) const
{
    if (PlayerChosenSkillTrees <= 0)
        return Name;
    std::string text;
    for (int i = 0; i < PlayerChosenSkillTrees; ++i)
    {
        // An explicit tree comes before the stat, and with neither the number stays -1. Numbers
        // that find no tree add nothing to the text.
        int tree = -1;
        if (i == 0 && tree1 != -1)
            tree = tree1;
        else if (i == 1 && tree2 != -1)
            tree = tree2;
        else if (stats)
            tree = stats->Get(CharacterStat::SkillTree1 + i);
        const SkillTree* skillTree = g_gameData ? g_gameData->GetSkillTree(tree) : nullptr;
        if (!skillTree)
            continue;
        if (i > 0)
            text += " / ";
        text += TreeName(skillTree);
    }
    // Covers the case where trees may be chosen but none was found, so the caller still gets the
    // class name.
    return text.empty() ? Name : text;
}

std::string CharacterClass::GetBonusText(const DatabaseEntry* reference) const
{
    std::string text = "$$ClassBonus$$\n";
    // Remembers where the heading ends; if the text is still this long at the end, no difference
    // was found and the "none" line is added.
    const std::size_t header = text.size();
    if (reference)
        for (int i = 0; i < kBaseAttributes; ++i)
        {
            const char* attribute = kCharacterStatNames[kAttributeStats[i]];
            // The sign is printed as well: 12 against a reference of 10 shows as +2, and 8 as -2.
            // Equal values give no line.
            const int difference = BaseAttributes[std::size_t(i)] - Int(reference, std::string("Base") + attribute);
            if (difference != 0)
                AppendFormat(text, "  %+d $$%s$$\n", difference, attribute);
        }
    struct Factor
    {
        const char* key;
        float value;
        float divisor;
    };
    const Factor factors[] = {
        {"DamageMultPerStr", DamageMultPerStr, 100.0f}, {"DefensePerDex", DefensePerDex, 1.0f},
        {"HealthPerVit", HealthPerVit, 1.0f},           {"PowerPerInt", PowerPerInt, 1.0f},
        {"PowerRegenPerInt", PowerRegenPerInt, 1.0f},   {"AttackPerSpr", AttackPerSpr, 1.0f},
    };
    for (const Factor& factor : factors)
    {
        // Brings the reference to the stored unit before comparing. A DamageMultPerStr of 0.03
        // against an entry value of 2, so 0.02, shows as +50%.
        const float base = Float(reference, factor.key) / factor.divisor;
        // The test for a positive base also guards the division, so a factor that the reference
        // has at zero is left out, even if this class has it.
        if (base > 0.0f && factor.value != base)
            AppendFormat(text, "  %+.0f%% $$%s$$\n", double((factor.value / base - 1.0f) * 100.0f), factor.key);
    }
    // Adds one line per typed slot, so a type used by two slots is listed twice.
    for (const DatabaseEntry* type : m_raceSlotTypes)
        if (type)
            text += "  $$" + type->Name() + "Bonus$$\n";
    if (text.size() == header)
        text += "$$ClassBonusNone$$";
    return text;
}

bool CharacterClass::CanUseEquipSlot(int slot, const ItemBase* item) const
{
    if (slot < 0)
        return false;
    // Tested before the race slots, so an item limited to other classes is refused even when this
    // class has no slot rules. A null item skips the test and asks about the slot alone.
    if (item && !item->RequiredClasses.empty() &&
        std::find(item->RequiredClasses.begin(), item->RequiredClasses.end(), GetEntry()) == item->RequiredClasses.end())
        return false;
    // Has to come before the table lookups, because it also keeps slot numbers past the end of the
    // tables from reaching them. Such slots are allowed.
    if (!m_hasRaceSlots || slot >= kEquipLocations)
        return true;
    if (!m_raceSlotAvailable[std::size_t(slot)])
        return false;
    const DatabaseEntry* type = m_raceSlotTypes[std::size_t(slot)];
    if (item && type)
        return item->GetEntry() == type || DatabaseEntry::DerivesFrom(item->GetEntry(), type);
    return true;
}

DatabaseEntry* CharacterClass::GetRaceSpecificSlotType(int slot) const
{
    if (!m_hasRaceSlots || slot < 0 || slot >= kEquipLocations)
        return nullptr;
    return m_raceSlotTypes[std::size_t(slot)];
}

// Collects the candidates anew on each call. A type that fills two slots is in the list twice and
// so is twice as likely; without a random source the first candidate is returned.
DatabaseEntry* CharacterClass::PickRandomRaceSpecificSlotType() const
{
    std::vector<DatabaseEntry*> types;
    for (DatabaseEntry* type : m_raceSlotTypes)
        if (type && !type->IsBaseOnly())
            types.push_back(type);
    if (types.empty())
        return nullptr;
    const int pick = g_random ? g_random->Int(int(types.size()), 0) : 0;
    return types[std::size_t(pick)];
}

DatabaseEntry* CharacterClass::PickLevelUpReward() const
{
    std::vector<DatabaseEntry*> rewards;
    // Names are resolved at each call and not in ReadDatabase, so the reward entries need not
    // exist when the class is read. A name given twice doubles its chance.
    for (const std::string& name : LevelUpReward)
        if (DatabaseEntry* entry = g_database ? g_database->FindEntry(name) : nullptr; entry && !entry->IsBaseOnly())
            rewards.push_back(entry);
    if (rewards.empty())
        return nullptr;
    const int n = int(rewards.size());
    // With 4 rewards a draw of 0.6 gives 2.4, so index 2. The minimum keeps a draw of 1 at index
    // 3.
    const int pick = g_random ? std::min(int(g_random->Float(0) * float(n)), n - 1) : 0;
    return rewards[std::size_t(pick)];
}

int CharacterClass::GetDefenseFromDexterity(int dexterity, float bonus) const
{
    return Convert(DefensePerDex, bonus, dexterity);
}

int CharacterClass::GetAttackFromDexterity(int dexterity, float bonus) const
{
    return Convert(AttackPerDex, bonus, dexterity);
}

int CharacterClass::GetHealthFromVitality(int vitality, float bonus) const
{
    return Convert(HealthPerVit, bonus, vitality);
}

int CharacterClass::GetPowerFromIntelligence(int intelligence, float bonus) const
{
    return Convert(PowerPerInt, bonus, intelligence);
}

// Floored separately from the power gained from intelligence, so adding the two can give one less
// than flooring their sum: 1.5 and 1.5 give 2, not 3.
int CharacterClass::GetPowerFromSpirit(int spirit, float bonus) const
{
    return Convert(PowerPerSpr, bonus, spirit);
}

int CharacterClass::GetAttackFromSpirit(int spirit, float bonus) const
{
    return Convert(AttackPerSpr, bonus, spirit);
}

// The index follows the order of kAttributeStats, not the CharacterStat numbers.
int CharacterClass::GetBaseAttribute(int i) const
{
    return i >= 0 && i < kBaseAttributes ? BaseAttributes[std::size_t(i)] : 0;
}

// An index outside the table gives an empty string.
std::string CharacterClass::GetAttackSoundTypeName(int i)
{
    return i >= 0 && i < kAttackSoundTypes ? kAttackSoundTypeNames[i] : std::string();
}
