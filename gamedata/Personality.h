// A personality definition ("Personality" entry): traits that NPCs carry. The chats they use, the
// personalities they never combine with, how often they occur, the activities they like, how strongly
// they feel happiness and reputation changes, what else makes them happy or unhappy, how they react to
// monsters and to one damage type, and factors for morale, fighting, insanity, attraction, dialog and
// dynamic stats.
//
// Entry lists keep one element per name in the order written; a name of no entry of the wanted type
// leaves an empty element, which matches nothing. Multipliers named "Mult" are signed: 0 leaves a
// value alone, +1 doubles it, -1 halves it; "ChangeResponse...Mult" are plain factors.
#pragma once

#include "core/SimpleData.h"

#include <array>
#include <string>
#include <vector>

class MonsterArchetype;
class NpcChat;

class Personality : public SimpleData
{
public:
    static constexpr int kDynamicStats = 75; // DynamicCharacterStat

    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults). Activity names and their
    // chance factors pair up by position; lists of different lengths are logged and both emptied.
    void ReadDatabase(DatabaseEntry* entry);

    // True when the other's entry name is one of this one's "IncompatiblePersonality" names (any case).
    bool IsIncompatibleWith(const Personality* other) const;
    // The chance times the signed factor of every modified activity the activity matches.
    void ApplyActivityChanceMult(const DatabaseEntry* activity, float& chance) const;
    // The other person's data is optional: none for what is not known.
    void ApplyHappinessResponse(float& change, const DatabaseEntry* activity,
                              const std::vector<const Personality*>* otherPersonalities, bool otherIsMale,
                              bool otherIsFemale, const DatabaseEntry* otherClass,
                              const std::vector<const DatabaseEntry*>* otherSkills) const;
    // My own opinion takes only its signed factor; their opinion also the responses, as happiness.
    void ApplyReputationChange(bool myOpinion, float& change, const DatabaseEntry* activity,
                               const std::vector<const Personality*>* otherPersonalities, bool otherIsMale,
                               bool otherIsFemale, const DatabaseEntry* otherClass,
                               const std::vector<const DatabaseEntry*>* otherSkills) const;
    // Per listing of the archetype: the change grows by the factor x damage / maximum health.
    void AddMonsterDamageTakenHappiness(const MonsterArchetype* archetype, float damage, float maxHealth,
                                        float& change) const;
    void AddMonsterDamageDoneHappiness(const MonsterArchetype* archetype, float damage, float maxHealth,
                                       float& change) const;
    void AddMonsterKillHappiness(const MonsterArchetype* archetype, float& change) const;
    // The hate times the signed factor of "MonsterHateMult" once per listing of the archetype.
    void ApplyHateMult(const MonsterArchetype* archetype, float& hate) const;
    // As ApplyHateMult with "MonsterFearMult", then "DamageTypeFearMult" when the damage type is the
    // personality's "DamageTypeName" (-1: no damage type).
    void ApplyFearMult(const MonsterArchetype* archetype, int damageType, float& fear) const;
    // One of the possible additional personalities with "AdditionalPersonalityChance"; else none.
    const Personality* RollAdditionalPersonality() const;
    // The text key of the personality's name; "" without an entry.
    std::string GetDisplayName() const;
    void ApplyWeatherAndAreaHappiness(bool raining, bool snowing, const DatabaseEntry* area,
                                      float& change) const;

    std::vector<NpcChat*> NpcChats; // "NpcChat": names without a chat are dropped
    std::vector<std::string> IncompatiblePersonality;
    std::vector<DatabaseEntry*> ModifiedActivities; // "ModifiedActivityName"
    std::vector<float> ModifiedActivityChanceMults; // "ModifiedActivityChanceMult", one per activity
    float SpawnChance = 0.0f;                       // weight among all personalities
    float HappinessPositiveMult = 0.0f;
    float HappinessNegativeMult = 0.0f;
    float ReputationMyOpinionPositiveMult = 0.0f;
    float ReputationMyOpinionNegativeMult = 0.0f;
    float ReputationTheirOpinionPositiveMult = 0.0f;
    float ReputationTheirOpinionNegativeMult = 0.0f;
    std::vector<DatabaseEntry*> ChangeResponseActivities; // "ChangeResponseActivityName"
    float ChangeResponseHappinessMult = 0.0f;
    float ChangeResponseReputationMult = 0.0f;
    std::vector<DatabaseEntry*> ChangeResponsePersonalities; // "ChangeResponsePersonalityName"
    float ChangeResponseHappinessChange = 0.0f;
    float ChangeResponseReputationChange = 0.0f;
    bool ChangeResponseMale = false;
    bool ChangeResponseFemale = false;
    // Both from "ChangeResponseSkillName": each name is looked up as a class and as a skill.
    std::vector<DatabaseEntry*> ChangeResponseClasses;
    std::vector<DatabaseEntry*> ChangeResponseSkills;
    std::vector<DatabaseEntry*> Monsters; // "MonsterName": archetype entries
    float MonsterDamageTakenHappinessChange = 0.0f;
    float MonsterDamageDoneHappinessChange = 0.0f;
    float MonsterKillHappinessChange = 0.0f;
    float MonsterHateMult = 0.0f;
    float MonsterFearMult = 0.0f;
    int DamageTypeName = 0; // DamageType; Physical without one
    float DamageTypeFearMult = 0.0f;
    float MoraleBaseMult = 0.0f;
    float FightReputationChange = 0.0f;
    std::vector<DatabaseEntry*> PossibleAdditionalPersonalities; // "PossibleAdditionalPersonality"
    float AdditionalPersonalityChance = 0.0f;                    // a probability
    bool ChangeResponseRain = false;
    bool ChangeResponseSnow = false;
    std::vector<DatabaseEntry*> ChangeResponseAreas; // "ChangeResponseArea"
    float InsanityMult = 0.0f;
    float AttractivenessMult = 0.0f;
    bool Gay = false;
    std::array<float, kDynamicStats> DynamicStatMults{}; // "DynamicStatMult" + DynamicCharacterStat name
    float DialogChanceMult = 0.0f;

private:
    // Steps 2 to 6 of a happiness or reputation change: the activity factor, then the amount per
    // response that fits the other person.
    void ApplyResponses(float& change, float responseMult, float responseChange,
                        const DatabaseEntry* activity,
                        const std::vector<const Personality*>* otherPersonalities, bool otherIsMale,
                        bool otherIsFemale, const DatabaseEntry* otherClass,
                        const std::vector<const DatabaseEntry*>* otherSkills) const;
    int CountMonster(const MonsterArchetype* archetype) const;
};
