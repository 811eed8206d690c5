/*
 * Loads a personality and applies its traits to values that callers pass in by reference. Most
 * methods follow one pattern: count how many listed entries fit the activity, monster or area,
 * then multiply or add once per fit, so a repeated listing counts repeatedly. Happiness and
 * reputation changes are first scaled by the sign of the change and may then pass through the
 * shared response steps. Nothing is stored while applying, so the results depend on the loaded
 * fields and the arguments alone.
 */
#include "gamedata/Personality.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameData.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/UniformPick.h"

#include <algorithm>

using namespace definitionkeys;

namespace
{
// An entry matches a listed one when it is that entry or derives from it.
bool EntryMatches(const DatabaseEntry* entry, const DatabaseEntry* listed)
{
    // Null on either side never matches, which keeps the empty list elements left by unknown names
    // out of every count.
    return entry && listed && (entry == listed || DatabaseEntry::DerivesFrom(entry, listed));
}

// Counts listings, not distinct entries: an entry that is listed and whose parent is listed too
// counts as 2.
int CountMatches(const std::vector<DatabaseEntry*>& list, const DatabaseEntry* entry)
{
    return int(std::count_if(list.begin(), list.end(),
                             [entry](const DatabaseEntry* listed) { return EntryMatches(entry, listed); }));
}

// The sign of the change picks the multiplier, with zero taken as positive. A change of -10 with a
// negativeMult of +1 becomes -20, so a positive multiplier strengthens a loss as well as a gain.
float Signed(float change, float positiveMult, float negativeMult)
{
    return change * SignedMultToFactor(change >= 0.0f ? positiveMult : negativeMult);
}
} // namespace

void Personality::ReadDatabase(DatabaseEntry* entry)
{
    ReadNpcChats(entry, "NpcChat", NpcChats);
    ReadTexts(entry, "IncompatiblePersonality", IncompatiblePersonality);
    // Unknown names keep their empty element here; dropping them would move later activities onto
    // the wrong chance factor.
    ReadTypedEntrySlots(entry, "ModifiedActivityName", ModifiedActivities, "Activity");
    ReadFloats(entry, "ModifiedActivityChanceMult", ModifiedActivityChanceMults);
    // With unequal counts no pairing can be relied on, so the personality goes on without any
    // modified activities.
    if (ModifiedActivities.size() != ModifiedActivityChanceMults.size())
    {
        PrintError(
            FormatString("Activity name count doesn't match activity chance mult in %s\n", NameOf(entry)));
        ModifiedActivities.clear();
        ModifiedActivityChanceMults.clear();
    }
    ReadFloat(entry, "SpawnChance", SpawnChance);
    ReadFloat(entry, "HappinessPositiveMult", HappinessPositiveMult);
    ReadFloat(entry, "HappinessNegativeMult", HappinessNegativeMult);
    ReadFloat(entry, "ReputationMyOpinionPositiveMult", ReputationMyOpinionPositiveMult);
    ReadFloat(entry, "ReputationMyOpinionNegativeMult", ReputationMyOpinionNegativeMult);
    ReadFloat(entry, "ReputationTheirOpinionPositiveMult", ReputationTheirOpinionPositiveMult);
    ReadFloat(entry, "ReputationTheirOpinionNegativeMult", ReputationTheirOpinionNegativeMult);
    ReadTypedEntrySlots(entry, "ChangeResponseActivityName", ChangeResponseActivities, "Activity");
    ReadFloat(entry, "ChangeResponseHappinessMult", ChangeResponseHappinessMult);
    ReadFloat(entry, "ChangeResponseReputationMult", ChangeResponseReputationMult);
    ReadTypedEntrySlots(entry, "ChangeResponsePersonalityName", ChangeResponsePersonalities, "Personality");
    ReadFloat(entry, "ChangeResponseHappinessChange", ChangeResponseHappinessChange);
    ReadFloat(entry, "ChangeResponseReputationChange", ChangeResponseReputationChange);
    ReadFlag(entry, "ChangeResponseMale", ChangeResponseMale);
    ReadFlag(entry, "ChangeResponseFemale", ChangeResponseFemale);
    // The key is read twice, once per wanted type. A name that is a class leaves an empty element
    // in the skill list, and a skill name leaves one in the class list.
    ReadTypedEntrySlots(entry, "ChangeResponseSkillName", ChangeResponseClasses, "Class");
    ReadTypedEntrySlots(entry, "ChangeResponseSkillName", ChangeResponseSkills, "Skill");
    ReadTypedEntrySlots(entry, "MonsterName", Monsters, "MonsterArchetype");
    ReadFloat(entry, "MonsterDamageTakenHappinessChange", MonsterDamageTakenHappinessChange);
    ReadFloat(entry, "MonsterDamageDoneHappinessChange", MonsterDamageDoneHappinessChange);
    ReadFloat(entry, "MonsterKillHappinessChange", MonsterKillHappinessChange);
    ReadFloat(entry, "MonsterHateMult", MonsterHateMult);
    ReadFloat(entry, "MonsterFearMult", MonsterFearMult);
    // Without a name the fear factor applies to physical damage; a misspelt one is logged.
    DamageTypeName = ReadOptionalEnum(entry, "DamageTypeName", DamageType::Physical, DamageTypeFromName);
    ReadFloat(entry, "DamageTypeFearMult", DamageTypeFearMult);
    ReadFloat(entry, "MoraleBaseMult", MoraleBaseMult);
    ReadFloat(entry, "FightReputationChange", FightReputationChange);
    ReadTypedEntrySlots(entry, "PossibleAdditionalPersonality", PossibleAdditionalPersonalities,
                        "Personality");
    ReadFloat(entry, "AdditionalPersonalityChance", AdditionalPersonalityChance);
    ReadFlag(entry, "ChangeResponseRain", ChangeResponseRain);
    ReadFlag(entry, "ChangeResponseSnow", ChangeResponseSnow);
    ReadTypedEntrySlots(entry, "ChangeResponseArea", ChangeResponseAreas, "Area");
    ReadFloat(entry, "InsanityMult", InsanityMult);
    ReadFloat(entry, "AttractivenessMult", AttractivenessMult);
    ReadFlag(entry, "Gay", Gay);
    // The loop index ties each array element to the name at the same position in the name table,
    // so the array has to be read with the same numbering.
    for (int i = 0; i < kDynamicStats; ++i)
        ReadFloat(entry, std::string("DynamicStatMult") + kDynamicCharacterStatNames[i],
                  DynamicStatMults[std::size_t(i)]);
    ReadFloat(entry, "DialogChanceMult", DialogChanceMult);
}

// Only this personality's list is consulted. A may rule out B while B says nothing about A, so the
// answer can change when the two are swapped.
bool Personality::IsIncompatibleWith(const Personality* other) const
{
    if (!other)
        return false;
    const std::string otherName = other->GetEntryName();
    return std::any_of(IncompatiblePersonality.begin(), IncompatiblePersonality.end(),
                       [&otherName](const std::string& name) { return CompareNoCase(name, otherName) == 0; });
}

void Personality::ApplyActivityChanceMult(const DatabaseEntry* activity, float& chance) const
{
    // Factors of several matching activities multiply: two matches at +1 each turn a chance of 0.1
    // into 0.4. The result is not capped here.
    for (std::size_t i = 0; i < ModifiedActivities.size() && i < ModifiedActivityChanceMults.size(); ++i)
        if (EntryMatches(activity, ModifiedActivities[i]))
            chance *= SignedMultToFactor(ModifiedActivityChanceMults[i]);
}

// The activity factor comes before the added amounts, so those are not scaled. A change of 4 with
// a responseMult of 2, one matching activity and a responseChange of 3 for a male gives 4 x 2 + 3
// = 11; the other order would give 14.
void Personality::ApplyResponses(float& change, float responseMult, float responseChange,
                                 const DatabaseEntry* activity,
                                 const std::vector<const Personality*>* otherPersonalities, bool otherIsMale,
                                 bool otherIsFemale, const DatabaseEntry* otherClass,
                                 const std::vector<const DatabaseEntry*>* otherSkills) const
{
    // This is a plain factor, not a signed one: 1 leaves the change alone and 0 wipes it out. Two
    // matching listings apply it twice.
    for (int i = CountMatches(ChangeResponseActivities, activity); i > 0; --i)
        change *= responseMult;
    // Every fitting pair adds the amount once. The entries must be identical; unlike activities, a
    // personality derived from a listed one does not count.
    if (!ChangeResponsePersonalities.empty() && otherPersonalities)
        for (const Personality* other : *otherPersonalities)
            for (const DatabaseEntry* listed : ChangeResponsePersonalities)
                if (other && listed && other->GetEntry() == listed)
                    change += responseChange;
    if (ChangeResponseMale && otherIsMale)
        change += responseChange;
    if (ChangeResponseFemale && otherIsFemale)
        change += responseChange;
    // Since otherClass is not null here, empty list elements cannot equal it.
    if (!ChangeResponseClasses.empty() && otherClass)
        for (const DatabaseEntry* listed : ChangeResponseClasses)
            if (listed == otherClass)
                change += responseChange;
    // Adds once per listed skill the other person has, however often it appears among theirs. The
    // test on listed stops an empty element from matching a null in otherSkills.
    if (!ChangeResponseSkills.empty() && otherSkills)
        for (const DatabaseEntry* listed : ChangeResponseSkills)
            if (listed && std::find(otherSkills->begin(), otherSkills->end(), listed) != otherSkills->end())
                change += responseChange;
}

void Personality::ApplyHappinessResponse(float& change, const DatabaseEntry* activity,
                                       const std::vector<const Personality*>* otherPersonalities,
                                       bool otherIsMale, bool otherIsFemale, const DatabaseEntry* otherClass,
                                       const std::vector<const DatabaseEntry*>* otherSkills) const
{
    // The multiplier is chosen from the incoming sign, before any response is added. A change of
    // -4 that a response of +5 turns into +1 is not scaled again as a gain.
    change = Signed(change, HappinessPositiveMult, HappinessNegativeMult);
    ApplyResponses(change, ChangeResponseHappinessMult, ChangeResponseHappinessChange, activity,
                   otherPersonalities, otherIsMale, otherIsFemale, otherClass, otherSkills);
}

void Personality::ApplyReputationChange(bool myOpinion, float& change, const DatabaseEntry* activity,
                                        const std::vector<const Personality*>* otherPersonalities,
                                        bool otherIsMale, bool otherIsFemale, const DatabaseEntry* otherClass,
                                        const std::vector<const DatabaseEntry*>* otherSkills) const
{
    // The early return keeps activity and the other person's data out of this case, so those
    // arguments have no effect on it.
    if (myOpinion)
    {
        change = Signed(change, ReputationMyOpinionPositiveMult, ReputationMyOpinionNegativeMult);
        return;
    }
    change = Signed(change, ReputationTheirOpinionPositiveMult, ReputationTheirOpinionNegativeMult);
    ApplyResponses(change, ChangeResponseReputationMult, ChangeResponseReputationChange, activity,
                   otherPersonalities, otherIsMale, otherIsFemale, otherClass, otherSkills);
}

// Compares entries for identity, so an archetype derived from a listed one does not count. The
// check for a null Entry matters because the list may hold empty elements, which would otherwise
// be counted as matches.
int Personality::CountMonster(const MonsterArchetype* archetype) const
{
    if (!archetype || !archetype->Entry)
        return 0;
    return int(std::count(Monsters.begin(), Monsters.end(), archetype->Entry));
}

void Personality::AddMonsterDamageTakenHappiness(const MonsterArchetype* archetype, float damage,
                                                 float maxHealth, float& change) const
{
    // The health test also prevents a division by zero. With a factor of 8, damage of 30 against a
    // maximum of 120 adds 2 per listing; damage above the maximum adds more than the full 8.
    if (damage > 0.0f && maxHealth > 0.0f)
        for (int i = CountMonster(archetype); i > 0; --i)
            change += MonsterDamageTakenHappinessChange * damage / maxHealth;
}

void Personality::AddMonsterDamageDoneHappiness(const MonsterArchetype* archetype, float damage,
                                                float maxHealth, float& change) const
{
    if (damage > 0.0f && maxHealth > 0.0f)
        for (int i = CountMonster(archetype); i > 0; --i)
            change += MonsterDamageDoneHappinessChange * damage / maxHealth;
}

void Personality::AddMonsterKillHappiness(const MonsterArchetype* archetype, float& change) const
{
    // A kill adds a flat amount per listing, with no regard to the monster's health.
    for (int i = CountMonster(archetype); i > 0; --i)
        change += MonsterKillHappinessChange;
}

void Personality::ApplyHateMult(const MonsterArchetype* archetype, float& hate) const
{
    // Two listings at +1 double the hate twice, so 10 becomes 40; an unlisted archetype leaves it
    // unchanged.
    const float factor = SignedMultToFactor(MonsterHateMult);
    for (int i = CountMonster(archetype); i > 0; --i)
        hate *= factor;
}

void Personality::ApplyFearMult(const MonsterArchetype* archetype, int damageType, float& fear) const
{
    const float factor = SignedMultToFactor(MonsterFearMult);
    for (int i = CountMonster(archetype); i > 0; --i)
        fear *= factor;
    // Applied at most once and independently of the monster: an unlisted or null archetype still
    // gets this factor when the damage type fits.
    if (damageType == DamageTypeName)
        fear *= SignedMultToFactor(DamageTypeFearMult);
}

const Personality* Personality::RollAdditionalPersonality() const
{
    // The chance is rolled last, so a negative chance or an empty list uses up no random number.
    // Moving the roll forward would shift the later results of stream 0.
    if (AdditionalPersonalityChance < 0.0f || PossibleAdditionalPersonalities.empty() || !g_random ||
        !g_random->Chance(AdditionalPersonalityChance, 0))
        return nullptr;
    // The pick is uniform over list elements, so a name written twice among three has odds of 2 in
    // 3. This is a second step after the chance roll.
    const DatabaseEntry* picked = PickUniform(PossibleAdditionalPersonalities);
    return g_gameData ? g_gameData->FindPersonalityByEntry(picked) : nullptr;
}

std::string Personality::GetDisplayName() const
{
    const DatabaseEntry* entry = GetEntry();
    // An entry named "Brave" gives "$$Brave$$", a key rather than finished text.
    return entry ? "$$" + entry->Name() + "$$" : std::string();
}

void Personality::ApplyWeatherAndAreaHappiness(bool raining, bool snowing, const DatabaseEntry* area,
                                               float& change) const
{
    // Rain and snow are tested separately, so both together add the amount twice.
    if (raining && ChangeResponseRain)
        change += ChangeResponseHappinessChange;
    if (snowing && ChangeResponseSnow)
        change += ChangeResponseHappinessChange;
    // Areas match through derivation too: an area derived from a listed one adds the amount, and
    // adds it twice when both are listed.
    for (int i = CountMatches(ChangeResponseAreas, area); i > 0; --i)
        change += ChangeResponseHappinessChange;
}
