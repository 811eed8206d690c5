/*
 * Fills a status effect from its database entry at a level and answers questions about the result:
 * stacking, who can be affected, strength, remaining damage and worth. Control runs from
 * SetEntryAndLevel through the entry binding to ReadDatabase, which copies a read kept by this
 * thread or calls ReadFields, and that calls ReadAura. The level must be stored before the read,
 * and PerLevelEntry must be set before the scaled keys, because GetInt and GetFloat use both.
 * Reading an aura makes further effect objects and so comes back into ReadDatabase; the shared
 * list of entries being read ends such a loop and keeps nested reads out of the kept set.
 */
#include "gamedata/StatusEffectBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/ModifierFormulas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

namespace
{
// The entries whose aura objects are being made right now: an aura that leads back to one of them
// would otherwise make objects without end.
std::vector<const DatabaseEntry*>& AurasBeingRead()
{
    static std::vector<const DatabaseEntry*> entries;
    return entries;
}

// The reads of bound entries, by entry and level, valid while the database stays as it was. Each
// thread keeps its own, so that no read waits for another.
struct KeptRead
{
    // Only the part read from the entry is held here. Level, the timers and Removed belong to one
    // running effect and must not travel from the object that did the read to later ones.
    StatusEffectFields fields;
    // Shared and const: every effect filled from this read points at the same aura objects, so
    // none of them may change one.
    std::shared_ptr<const StatusEffectBase> aura;
    std::shared_ptr<const StatusEffectBase> auraPerLevel;
};

// The key of a kept read. The entry counts by address, not by content, and the level must already
// have gone through ReadLevel, or equal reads would be stored more than once.
struct EntryAndLevel
{
    const DatabaseEntry* entry;
    int level;
    bool operator==(const EntryAndLevel&) const = default;
};

struct EntryAndLevelHash
{
    size_t operator()(const EntryAndLevel& key) const
    {
        // Levels are small numbers, so the multiplication spreads them over the high bits too
        // before they are mixed with the address. Equal keys give equal hashes, as the map
        // requires.
        return std::hash<const void*>()(key.entry) ^ (size_t(unsigned(key.level)) * 0x9E3779B97F4A7C15ull);
    }
};

// All reads in the set belong to one state of one database, named by stamp and database. Refresh
// must run before a lookup, or a read from an earlier state could be handed out.
struct KeptReads
{
    // A few hundred effect entries at the levels items and monsters roll come to a few thousand
    // reads of about 3 KB each; past this many the set starts over rather than grow without end.
    static constexpr size_t kMaxReads = 4096;

    uint64_t stamp = 0;
    const Database* database = nullptr;
    std::unordered_map<EntryAndLevel, KeptRead, EntryAndLevelHash> reads;

    // Drops every read once any entry changed or another database is the current one.
    void Refresh()
    {
        // Fetched once, so that the stamp compared is also the stamp stored.
        const uint64_t now = DatabaseEntry::ChangeStamp();
        if (now == stamp && database == g_database)
            return;
        // Effects filled earlier keep their aura objects, since they hold their own shared
        // pointers; clearing only gives up the share of the kept reads.
        reads.clear();
        stamp = now;
        database = g_database;
    }
};

KeptReads& Kept()
{
    // One set for each thread, which is why lookups and inserts take no lock. The returned
    // reference must not be handed to another thread.
    thread_local KeptReads kept;
    return kept;
}

// Every level up to 1 reads the entry's own values, so they share one kept read.
int ReadLevel(int level)
{
    // Levels -2, 0 and 1 all give 1, while 7 stays 7. This matches GetInt, GetFloat and the
    // inflation steps in ReadFields, which treat levels up to 1 alike. A field that depended on
    // Level in another way would break the sharing.
    return level > 1 ? level : 1;
}

// An enumeration value by name; an absent (empty) name gives the default without a log line.
int EnumValue(const std::string& name, int (*fromName)(const std::string&), int defaultValue)
{
    return name.empty() ? defaultValue : fromName(name);
}
} // namespace

int EnhancementTypeFromName(const std::string& name)
{
    if (CompareNoCase(name, "Minor") == 0)
        return 1;
    if (CompareNoCase(name, "Normal") == 0)
        return 2;
    if (CompareNoCase(name, "Major") == 0)
        return 3;
    return 0;
}

StatusEffectBase::StatusEffectBase() = default;

StatusEffectBase::~StatusEffectBase() = default;

int StatusEffectBase::GetInt(const std::string& key) const
{
    const DatabaseEntry* entry = GetEntry();
    // Widened before the arithmetic below, so that the product of step and level cannot overflow
    // before it is clamped.
    const int64_t own = DatabaseEntry::GetInt(entry, key);
    if (!entry || !PerLevelEntry || Level <= 1)
        return int(own);
    // An entry value of 10 with a step of 3 at level 5 gives 10 + 3 * 4 = 22. The step counts from
    // level 2 on, so level 1 is the plain entry value.
    const int64_t value = own + int64_t(DatabaseEntry::GetInt(PerLevelEntry, key)) * (Level - 1);
    // Wild data saturates instead of wrapping.
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float StatusEffectBase::GetFloat(const std::string& key) const
{
    const DatabaseEntry* entry = GetEntry();
    const float own = DatabaseEntry::GetFloat(entry, key);
    if (!entry || !PerLevelEntry || Level <= 1)
        return own;
    // The same rule as GetInt without the clamp: 2.5 with a step of 0.5 at level 4 gives 0.5 * 3 +
    // 2.5 = 4.
    return DatabaseEntry::GetFloat(PerLevelEntry, key) * float(Level - 1) + own;
}

void StatusEffectBase::SetEntryAndLevel(DatabaseEntry* entry, int level, int unused)
{
    (void)unused;
    // Must come before SetEntry, because the read uses Level both for scaling and as part of the
    // key of the kept read.
    Level = level;
    // With the same entry only the level changes: the fields keep the values of their last read,
    // while later direct calls of GetInt and GetFloat scale by the new level.
    if (entry != GetEntry())
        SetEntry(entry);
}

float StatusEffectBase::GetTimeLeft() const
{
    return DurationTimer.armed ? DurationTimer.remaining : 0.0f;
}

void StatusEffectBase::ReadDatabase(DatabaseEntry* entry)
{
    // An aura's objects are read inside another effect's read, and what they find depends on the
    // effects being read around them; a read of some other entry than the bound one mixes the two.
    if (!entry || entry != GetEntry() || !AurasBeingRead().empty())
    {
        ReadFields(entry);
        return;
    }
    KeptReads& kept = Kept();
    kept.Refresh();
    // The key uses the folded level, but Level itself is left alone, so an effect at level 0 stays
    // at 0 after sharing the read of level 1.
    const EntryAndLevel key{entry, ReadLevel(Level)};
    if (auto found = kept.reads.find(key); found != kept.reads.end())
    {
        // The cast limits the assignment to the fields part, so Level, timers and Removed survive.
        // CurrentStrength lies in that part and starts again at the full Strength, as after an
        // uncached read.
        static_cast<StatusEffectFields&>(*this) = found->second.fields;
        m_auraEffect = found->second.aura;
        m_auraPerLevelEffect = found->second.auraPerLevel;
        return;
    }
    ReadFields(entry);
    // Nested aura reads took the uncached branch above, so kept.stamp still dates from before this
    // read. If the stamp moved, the fields may mix old and new values; this object keeps them, but
    // later effects must not get them.
    if (DatabaseEntry::ChangeStamp() != kept.stamp)
        return; // the database changed during the read
    // The whole set goes at once, without regard to age, and before the insert, so it never holds
    // more than kMaxReads.
    if (kept.reads.size() >= KeptReads::kMaxReads)
        kept.reads.clear();
    // *this is cut down to its StatusEffectFields part here; copying the whole effect is not
    // allowed.
    kept.reads.emplace(key, KeptRead{*this, m_auraEffect, m_auraPerLevelEffect});
}

void StatusEffectBase::ReadFields(DatabaseEntry* entry)
{
    // The helpers fall into two groups. text, plain and plainInt take the entry passed in and
    // never scale; flag, scaled and scaledInt go through this object and its bound entry, the last
    // two with the per-level step. Which helper a key uses decides whether its value grows with
    // level.
    auto text = [entry](const char* key) { return DatabaseEntry::GetString(entry, key); };
    auto flag = [this](const char* key) { return GetBool(key); };
    auto plain = [entry](const char* key) { return DatabaseEntry::GetFloat(entry, key); };
    auto plainInt = [entry](const char* key) { return DatabaseEntry::GetInt(entry, key); };
    auto scaled = [this](const std::string& key) { return GetFloat(key); };
    auto scaledInt = [this](const std::string& key) { return GetInt(key); };

    // Identity and timing.
    const std::string perLevelName = text("PerLevel");
    // Has to be set ahead of the first scaled key. Otherwise an object bound to a new entry would
    // add the steps of its previous one. Without a name or a database it is null, and scaled
    // values stay at the entry's own.
    PerLevelEntry = perLevelName.empty() || !g_database ? nullptr : g_database->FindEntry(perLevelName);
    Name = text("Name");
    Desc = text("Desc");
    HealthChange = scaled("HealthChange");
    HealthChangeInflation = scaled("HealthChangeInflation");
    HealthChangePercent = scaled("HealthChangePercent");
    // The name before :: is the enumeration and the one on the left is the field; C++ skips
    // variables when it looks up a name followed by ::. EffectType and StatusType need no such
    // care, except that the latter shares its name too.
    DamageType = EnumValue(text("DamageType"), DamageTypeFromName, DamageType::Physical);
    DamageOthersRange = scaled("DamageOthersRange");
    PowerChange = scaled("PowerChange");
    PowerChangePercent = scaled("PowerChangePercent");
    ShieldsChangePercent = scaled("ShieldsChangePercent");
    ArmorPlatingChangePercent = scaled("ArmorPlatingChangePercent");
    StaminaChange = scaled("StaminaChange");
    TickTime = scaled("TickTime");
    RandomizeTickTime = scaled("RandomizeTickTime");
    TotalTime = scaled("TotalTime");
    BasicRegen = flag("BasicRegen");
    Forever = flag("Forever");
    NotForeverOnPlayer = flag("NotForeverOnPlayer");
    Public = flag("Public");
    PublicIfOnPlayer = flag("PublicIfOnPlayer");

    // Conditions.
    MustFocus = flag("MustFocus");
    MustPartiallyFocus = flag("MustPartiallyFocus");
    MustRemainUnknown = flag("MustRemainUnknown");
    MustHaveNoEnemy = flag("MustHaveNoEnemy");
    MustHaveLeader = flag("MustHaveLeader");
    MustHavePower = flag("MustHavePower");
    MustHaveStamina = flag("MustHaveStamina");
    MustHaveInflicter = flag("MustHaveInflicter");
    MustBeOutside = flag("MustBeOutside");
    MustBeUnderground = flag("MustBeUnderground");
    MustBeDay = flag("MustBeDay");
    MustBeNight = flag("MustBeNight");
    MustBeBelowHealth = plain("MustBeBelowHealth");
    MustBeAboveHealth = plain("MustBeAboveHealth");
    MustHaveAtLeastXEnemies = plainInt("MustHaveAtLeastXEnemies");
    MustHaveAtMostXEnemies = plainInt("MustHaveAtMostXEnemies");
    MustBeInEscapePod = flag("MustBeInEscapePod");
    MustBeInEscapePodRecently = flag("MustBeInEscapePodRecently");
    PrintFailure = flag("PrintFailure");

    // Stacking and events.
    EffectType = EnumValue(text("EffectType"), StatusEffectTypeFromName, StatusEffectType::Normal);
    CombinedStatusEffect = text("CombinedStatusEffect");
    GroupName = text("GroupName");
    StatusType = EnumValue(text("StatusType"), StatusTypeFromName, StatusType::Normal);
    RemoveOnEvent = EnumValue(text("RemoveOnEvent"), SimpleEventFromName, SimpleEvent::None);
    DamageOnHit = scaledInt("DamageOnHit");
    DamageOnHitPercent = scaled("DamageOnHitPercent");
    DamageOnHitRange = scaled("DamageOnHitRange");
    RemoveOnDeath = flag("RemoveOnDeath");

    // Visual effects.
    DatabaseEntry::GetStrings(entry, "EffectModelName", EffectModelName);
    DatabaseEntry::GetStrings(entry, "EffectTagName", EffectTagName);
    // Model and tag belong together by index, so with unequal counts the pairing is unknown and
    // both lists are dropped.
    if (EffectModelName.size() != EffectTagName.size())
    {
        LogPrint(FormatString("Effect name count doesn't match tag count in %s\n", GetEntryName().c_str()));
        EffectModelName.clear();
        EffectTagName.clear();
    }
    OnHitEffectModelName = text("OnHitEffectModelName");
    WhenHitEffectModelName = text("WhenHitEffectModelName");
    DamageOthersEffectModelName = text("DamageOthersEffectModelName");
    EffectTime = plain("EffectTime");
    ItemSetEffect = flag("ItemSetEffect");

    // Stats. A new entry replaces what an earlier one added.
    StatInflation = plain("StatInflation");
    StatChanges.SetCount(kStats);
    StatMultipliers.SetCount(kStats);
    // The rate comes from the PerLevel entry. The StatInflation field set above holds the entry's
    // own value and takes no part in this calculation.
    const float inflation = PerLevelEntry ? DatabaseEntry::GetFloat(PerLevelEntry, "StatInflation") : 0.0f;
    // A level below 1 is treated as level 1: no inflation, never a deflation.
    const float inflationSteps = float(std::max(Level - 1, 0));
    for (int stat = 0; stat < kStats; ++stat)
    {
        const std::string name = kCharacterStatNames[stat];
        // Linear scaling comes first and inflation works on its result. With 10, a step of 2 and
        // level 5, change is 18; a rate of 0.1 then passes 0.1 * 4 = 0.4 as the multiplier
        // argument.
        int change = scaledInt("StatChange" + name);
        if (PerLevelEntry)
            change = ApplySignedMultRounded(change, inflation * inflationSteps);
        StatChanges.Add(stat, change);
        // Stored as whole thousandths, with the rest cut off toward zero: 0.25 becomes 250.
        StatMultipliers.Add(stat, int(scaled("StatMult" + name) * 1000.0f));
    }
    for (int stat = 0; stat < kDynamicStats; ++stat)
    {
        const std::string name = kDynamicCharacterStatNames[stat];
        DynamicStatChange[size_t(stat)] = scaled("DynamicStatChange" + name);
        DynamicStatMult[size_t(stat)] = scaled("DynamicStatMult" + name);
        DefendingDynamicStatChange[size_t(stat)] = scaled("DefendingDynamicStatChange" + name);
        DefendingDynamicStatMult[size_t(stat)] = scaled("DefendingDynamicStatMult" + name);
    }

    // Restrictions.
    CantAttack = flag("CantAttack");
    CantHeal = flag("CantHeal");
    CantSee = flag("CantSee");
    CantUseSkills = flag("CantUseSkills");
    CantUseSpells = flag("CantUseSpells");
    CantMove = flag("CantMove");
    CantFightNpcs = flag("CantFightNpcs");
    FreezeAnim = flag("FreezeAnim");
    // Sets all states back to false first, so states named by a previously bound entry do not
    // linger.
    EntityStates.assign(kEntityStates, false);
    std::vector<std::string> states;
    DatabaseEntry::GetStrings(entry, "EntityState", states);
    for (const std::string& state : states)
    {
        const int value = EntityStateFromName(state);
        // A name that maps to no state inside the array is ignored rather than used as an index.
        if (value >= 0 && value < kEntityStates)
            EntityStates[size_t(value)] = true;
    }
    DamageBreaks = flag("DamageBreaks");
    SkillUseBreaks = flag("SkillUseBreaks");
    AttackedBreaks = flag("AttackedBreaks");

    // Combat values.
    PowerLeechPerHit = scaledInt("PowerLeechPerHit");
    HungerPerHit = scaledInt("HungerPerHit");
    PowerBurnPerHitPercent = scaled("PowerBurnPerHitPercent");
    StaminaBurnPerHitPercent = scaled("StaminaBurnPerHitPercent");
    Strength = scaledInt("Strength");
    // Starts at full strength, so ScaleByStrength returns its argument unchanged until the current
    // value moves.
    CurrentStrength = Strength;
    AbsorbDamage = scaledInt("AbsorbDamage");
    AbsorbAllDamage = flag("AbsorbAllDamage");
    AbsorbDamageAwayFromPlayer = scaled("AbsorbDamageAwayFromPlayer");
    AbsorbDamagePercent = scaled("AbsorbDamagePercent");
    AbsorbTrapDamageOnly = flag("AbsorbTrapDamageOnly");
    for (int type = 0; type < kDamageTypes; ++type)
    {
        const std::string name = kDamageTypeNames[type];
        ExtraMinDamagePercent[size_t(type)] = scaledInt("ExtraMinDamagePercent" + name);
        ExtraMaxDamagePercent[size_t(type)] = scaledInt("ExtraMaxDamagePercent" + name);
    }
    ExtraMinDamagePercentElemental = scaledInt("ExtraMinDamagePercentElemental");
    ExtraMaxDamagePercentElemental = scaledInt("ExtraMaxDamagePercentElemental");
    LifeSteal = scaled("LifeSteal");
    PowerSteal = scaled("PowerSteal");
    Alpha = plain("Alpha");

    // Relies on PerLevelEntry, set at the top, because the aura distance is scaled by level.
    ReadAura(entry);

    for (int type = 0; type < kDamageTypes; ++type)
        DamageMult[size_t(type)] = scaled(std::string("DamageMult") + kDamageTypeNames[type]);
    OnlyWhenRaiding = flag("OnlyWhenRaiding");
    OnlyWhenBeingRaided = flag("OnlyWhenBeingRaided");
    IsPowerRegen = flag("isPowerRegen");
    InformOthers = flag("InformOthers");
    OnHitSkill = text("OnHitSkill");
    OnKillSkill = text("OnKillSkill");
    WhenHitSkill = text("WhenHitSkill");
    WhenMissedSkill = text("WhenMissedSkill");
    WhenKilledSkill = text("WhenKilledSkill");
    SkillChance = scaled("SkillChance");
    StrengthTime = scaled("StrengthTime");
    StrengthEffectEasy = plain("StrengthEffectEasy");
    StrengthEffectHard = plain("StrengthEffectHard");
    CheckSuccess = flag("CheckSuccess");
    // Cleared first, so that an object bound to a new entry without CheckSuccess does not keep the
    // end effect of the old one.
    SuccessEndEffect = nullptr;
    if (CheckSuccess)
    {
        const std::string name = text("SuccessEndEffect");
        SuccessEndEffect = name.empty() || !g_database ? nullptr : g_database->FindEntry(name);
    }
    ItemDamageChance = plain("ItemDamageChance");
    ItemHealChance = plain("ItemHealChance");
    CanAddToDead = flag("CanAddToDead");
    FactionChange = text("FactionChange");
    ModelChange = text("ModelChange");
    StartSound = text("StartSound");
    EndSound = text("EndSound");
    Save = flag("Save");
    Hide = flag("Hide");
    EntityName = text("EntityName");
    EntityNamePrefix = text("EntityNamePrefix");
    EntityNameSuffix = text("EntityNameSuffix");
    CanEat = flag("CanEat");
    MaxCount = plainInt("MaxCount");
    DatabaseEntry::GetInts(entry, "ShowSurface", ShowSurface);

    AllowsPlayerToAttack = flag("AllowsPlayerToAttack");
    DisallowsPlayerToAttack = flag("DisallowsPlayerToAttack");
    GroundMovementOnly = flag("GroundMovementOnly");
    AnimateOnly = flag("AnimateOnly");
    Pet = flag("Pet");
    HideFromMiniMap = flag("HideFromMiniMap");
    Drunk = flag("Drunk");
    InCivilWar = flag("InCivilWar");
    MaxHealthPercent = plain("MaxHealthPercent");
    AutoCalcMovementMult = plain("AutoCalcMovementMult");
    Boarder = flag("Boarder");
    Genocide = flag("Genocide");
    StopsConstruction = flag("StopsConstruction");
    ZombieInfectionEscalationChance = plain("ZombieInfectionEscalationChance");
    ZombieInfectionSpawnParasiteChance = plain("ZombieInfectionSpawnParasiteChance");
    TurnToZombieIfKill = flag("TurnToZombieIfKill");
    ZombieInfectionChanceMult = plain("ZombieInfectionChanceMult");
    CurseItemChance = plain("CurseItemChance");
    // Takes the text directly: an absent name matches none of the three words and gives 0.
    EnhancementType = EnhancementTypeFromName(text("EnhancementType"));
    MaxDamagePercentTakenAtOnce = plain("MaxDamagePercentTakenAtOnce");
    DirectDamageMult = plain("DirectDamageMult");
    DamageOverTimeMult = plain("DamageOverTimeMult");
    CheckConditionsImmediately = flag("CheckConditionsImmediately");
    ShareHealthWithAllies = flag("ShareHealthWithAllies");
    UseLifeAsPowerSource = flag("UseLifeAsPowerSource");
    ProjectilesPierce = flag("ProjectilesPierce");
    PointBlankProjectiles = flag("PointBlankProjectiles");
    ManaShieldPercent = plain("ManaShieldPercent");
    ResetOldTimes = flag("ResetOldTimes");
    EatEnhancements = flag("EatEnhancements");
    Potion = flag("Potion");
    ConvertVictimsToFollowersChance = plain("ConvertVictimsToFollowersChance");
    ExplosionsHitEverything = flag("ExplosionsHitEverything");
    HitSomeoneElseDurabilityMult = plain("HitSomeoneElseDurabilityMult");
    HealingModifiedByInflicterHealth = flag("HealingModifiedByInflicterHealth");
    NpcToMonsterEnhancementChange1 = text("NpcToMonsterEnhancementChange1");
    NpcToMonsterEnhancementChange2 = text("NpcToMonsterEnhancementChange2");
    UpgradeEnhancement1 = text("UpgradeEnhancement1");
    UpgradeEnhancement2 = text("UpgradeEnhancement2");
    Spell = flag("Spell");
    AvatarGoodSpawnChance = plain("AvatarGoodSpawnChance");
    InsanityChange = plain("InsanityChange");
    HappinessChange = plain("HappinessChange");
    MoraleChange = plain("MoraleChange");
    TimeCanBeBuffed = flag("TimeCanBeBuffed");
    BreakHoldChance = plain("BreakHoldChance");
    Illusion = flag("Illusion");
    OnlyDamageWhenMoving = flag("OnlyDamageWhenMoving");
}

void StatusEffectBase::ReadAura(DatabaseEntry* entry)
{
    Aura = GetBool("Aura");
    AuraOffensive = GetBool("AuraOffensive");
    AuraFriends = GetBool("AuraFriends");
    AuraPets = GetBool("AuraPets");
    AuraSentientsOnly = GetBool("AuraSentientsOnly");
    AuraAll = GetBool("AuraAll");
    AuraOnlyNearPlayer = GetBool("AuraOnlyNearPlayer");
    AuraProjectileSpeedMult = DatabaseEntry::GetFloat(entry, "AuraProjectileSpeedMult");
    AuraChance = DatabaseEntry::GetFloat(entry, "AuraChance");
    AuraDistance = GetFloat("AuraDistance");

    // Reset ahead of the early returns below, so that each of them leaves no trace of an earlier
    // entry's aura.
    AuraStatusEffect.clear();
    AuraEntry = nullptr;
    AuraUseStatAsLevel = CharacterStat::None;
    m_auraEffect.reset();
    m_auraPerLevelEffect.reset();
    if (!Aura)
        return;
    AuraStatusEffect = DatabaseEntry::GetString(entry, "AuraStatusEffect");
    if (DatabaseEntry::FindField(entry, "AuraUseStatAsLevel"))
        AuraUseStatAsLevel = EnumValue(DatabaseEntry::GetString(entry, "AuraUseStatAsLevel"),
                                       CharacterStatFromName, CharacterStat::None);
    if (AuraStatusEffect.empty() || !g_database)
        return;
    AuraEntry = g_database->FindEntry(AuraStatusEffect);
    // An effect that spreads itself keeps AuraEntry but gets no describing object. The chain
    // search below would not catch this case, because entry joins the chain only later.
    if (!AuraEntry || AuraEntry == entry)
        return;

    std::vector<const DatabaseEntry*>& chain = AurasBeingRead();
    // Example: A has aura B, B has aura C, and C has aura B. While C is read the chain holds A and
    // B, so B is found and the nesting ends there. AuraEntry stays set; only the describing
    // objects are left out.
    if (std::find(chain.begin(), chain.end(), AuraEntry) != chain.end())
    {
        PrintWarning(
            FormatString("Status effect %s: aura %s leads back to an effect being read; its description "
                         "stops here\n",
                         GetEntryName().c_str(), AuraStatusEffect.c_str()));
        return;
    }
    // Pushed before the aura is made, since binding its entry reads it at once. A chain that is
    // not empty also makes ReadDatabase bypass the kept reads.
    chain.push_back(entry);
    auto aura = std::make_shared<StatusEffectBase>();
    aura->SetEntryAndLevel(AuraEntry, 1, 0);
    // Known only now, because the aura's own read has just filled it.
    if (aura->PerLevelEntry)
    {
        auto perLevel = std::make_shared<StatusEffectBase>();
        // The entry of steps is read as if it were an effect at level 1, so the fields of this
        // object hold the plain steps.
        perLevel->SetEntryAndLevel(aura->PerLevelEntry, 1, 0);
        m_auraPerLevelEffect = std::move(perLevel);
    }
    m_auraEffect = std::move(aura);
    // Nested reads have removed their own entries by now, so the last one is the entry pushed
    // above. The early returns all lie before the push, which keeps the two in balance.
    chain.pop_back();
}

bool StatusEffectBase::IsSameEffect(const StatusEffectBase* other) const
{
    if (!other || Removed || other->Removed || EffectType != other->EffectType)
        return false;
    if (EffectType == StatusEffectType::OnlyOneExact)
        return GetEntry() == other->GetEntry();
    // Two effects that both have no group name compare equal here, so with the same EffectType
    // they count as the same effect.
    return GroupName == other->GroupName;
}

bool StatusEffectBase::CanAffect(const EntityBase* sentient) const
{
    if (!sentient)
        return false;
    if (GroundMovementOnly && (!sentient->CanMove() || sentient->CanFly()))
        return false;
    if (AnimateOnly && sentient->IsInanimate())
        return false;
    // Only the three restrictions together count as a stun. An effect with just one or two of them
    // passes this test even on an entity that cannot be stunned.
    if (CantAttack && CantUseSkills && CantMove && !sentient->CanBeStunned())
        return false;
    return true;
}

float StatusEffectBase::ScaleByStrength(float x) const
{
    // Tested first so that an effect whose Strength and current strength are both 0 leaves x whole
    // instead of reaching the 0 below.
    if (CurrentStrength == Strength)
        return x;
    // With x 20, current strength 30 and Strength 40 the result is 15. The test also keeps a zero
    // Strength out of the division.
    if (Strength > 0)
        return x * float(CurrentStrength) / float(Strength);
    return 0.0f;
}

void StatusEffectBase::ReduceDamageOverTime(float amount)
{
    if (HealthChange >= 0.0f)
        return;
    // The damage of one level, taken before HealthChange moves. At level 0 there is no such share,
    // and the level is then left as it is.
    const float share = Level != 0 ? HealthChange / float(Level) : 0.0f;
    HealthChange += amount;
    // From -30 at level 3 the share is -10. Reducing by 12 leaves -18, and 1.8 rounds up to level
    // 2, so a partly used level still counts. Reducing by 30 gives level 0 and marks the effect
    // removed.
    if (share != 0.0f)
        Level = CeilToInt(HealthChange / share);
    if (HealthChange >= 0.0f)
        Removed = true;
}

void StatusEffectBase::ReduceDamageOverTimeOfType(int damageType, float amount)
{
    if (DamageType == damageType)
        ReduceDamageOverTime(amount);
}

bool StatusEffectBase::HasCriticalChance() const
{
    // Looks at the multipliers alone; an effect that has only a DynamicStatChange for these stats
    // does not count.
    return DynamicStatMult[DynamicCharacterStat::CriticalHit] > 0.0f ||
           DynamicStatMult[DynamicCharacterStat::CriticalHeal] > 0.0f ||
           DynamicStatMult[DynamicCharacterStat::MagicCriticalHit] > 0.0f;
}

bool StatusEffectBase::HasCrushingBlowChance() const
{
    return DynamicStatMult[DynamicCharacterStat::CrushingBlow] > 0.0f ||
           DynamicStatMult[DynamicCharacterStat::MagicCrushingBlow] > 0.0f;
}

bool StatusEffectBase::HasDeepWoundsChance() const
{
    return DynamicStatMult[DynamicCharacterStat::DeepWounds] > 0.0f;
}

float StatusEffectBase::StrengthTimeFactor(float strengthTime, int enemyLevel) const
{
    const float n = float(enemyLevel);
    // Below strengthTime the factor is linear in the level difference: with strengthTime 10.5,
    // enemy level 8 and StrengthEffectEasy 1.2 it is 2.5 * 0.2 + 1 = 1.5.
    if (n < strengthTime)
        return (strengthTime - n) * (StrengthEffectEasy - 1.0f) + 1.0f;
    if (n == strengthTime)
        return 1.0f;
    // The exponent below cannot be negative, since a whole level above strengthTime is at least
    // its rounded-up value. For 10.5 it is 0 at level 11 and 2 at level 13.
    const float fraction = FractionalPart(strengthTime);
    return (1.0f - (1.0f - fraction) * (1.0f - StrengthEffectEasy)) *
           PowInt(StrengthEffectHard, enemyLevel - CeilToInt(strengthTime));
}

float StatusEffectBase::GetValue() const
{
    // Without game data each point is worth 0, and so is the whole effect.
    auto worth = [](int attribute)
    { return g_gameData ? g_gameData->ValueEachPoint[size_t(attribute)] : 0.0f; };
    // Only full ticks count: 10 seconds with a tick every 3 give 3. Without a tick time there are
    // none, and the health and power terms vanish.
    const float ticks = TickTime > 0.0f ? std::floor(TotalTime / TickTime) : 0.0f;
    const float minutes = TotalTime / 60.0f;

    float attributes = 0.0f;
    // Depends on the order of the enumeration: a stat placed between these two bounds is priced as
    // an attribute. The resistance loop below works the same way.
    for (int stat = CharacterStat::Strength; stat <= CharacterStat::Captain; ++stat)
        attributes += float(StatChanges.Get(stat));
    float resistances = 0.0f;
    for (int stat = CharacterStat::ResistancePhysical; stat <= CharacterStat::ResistanceZombie; ++stat)
        resistances += float(StatChanges.Get(stat));
    const float temporary =
        attributes * worth(ItemAttribute::TemporaryAttribute) +
        resistances * worth(ItemAttribute::TemporaryResistance) +
        float(StatChanges.Get(CharacterStat::MagicChance)) * worth(ItemAttribute::TemporaryMagicChance) +
        float(StatChanges.Get(CharacterStat::HealthRegen)) * worth(ItemAttribute::TemporaryHealthRegen) +
        float(StatChanges.Get(CharacterStat::ShieldsRegen)) * worth(ItemAttribute::TemporaryShieldsRegen) +
        float(StatChanges.Get(CharacterStat::ArmorRegen)) * worth(ItemAttribute::TemporaryArmorRegen) +
        float(StatChanges.Get(CharacterStat::Thrust)) * worth(ItemAttribute::TemporaryThrust);
    // Changes over time are priced by tick and stat changes by minute, so 90 seconds count the
    // temporary part 1.5 times. HealthChange keeps its sign, so damage and healing pull the sum in
    // opposite directions.
    return ticks * HealthChange * worth(ItemAttribute::HealthChangeOverTime) +
           ticks * PowerChange * worth(ItemAttribute::PowerChangeOverTime) + minutes * temporary;
}

float StatusEffectBase::GetDamageRate() const
{
    // A HealthChange of -12 every 3 seconds gives 4. Healing and effects without a tick time give
    // 0, which also avoids dividing by zero.
    return HealthChange < 0.0f && TickTime > 0.0f ? -HealthChange / TickTime : 0.0f;
}

const std::string& StatusEffectBase::GetUpgradeEnhancement(int enhancementType) const
{
    // Type 3 is "Major"; every other value, 0 included, gets the first upgrade. The reference
    // points into this object, so a new read changes the text behind it.
    return enhancementType == 3 ? UpgradeEnhancement2 : UpgradeEnhancement1;
}
