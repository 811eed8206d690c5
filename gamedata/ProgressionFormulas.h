// Levels, experience and reputation: the experience and reputation needed for each level, the level
// an amount of experience reaches, the skill points earned up to a level, the factor by which a level
// gap scales experience, reputation and rewards, and the player's kill records.
//
// GameData inherits these; they read its "GameSystem" constants and hold no state.
#pragma once

#include <vector>

class DatabaseEntry;
class GameData;
class MonsterType;

class ProgressionFormulas
{
public:
    // "HardGoalEachLevel" to the power goal - reference above the reference (the gap capped at
    // "MaxXpLevelDiff" with cap), "EasyGoalEachLevel" to the power reference - goal below it, 1 when
    // equal. Formed by repeated single-precision multiplication.
    float GetLevelDifferenceMult(int goal, int reference, bool cap) const;
    float GetLevelDifferencePercent(int goal, int reference, bool cap) const;
    // Levels above "MaxLevel" need what "MaxLevel" needs; levels 1 and below the base.
    int GetXpNeededForLevel(int level) const;
    // The first level whose running total of steps reaches the experience, at most "MaxLevel".
    int GetLevelForXp(float xp) const;
    int GetReputationNeededForLevel(int level) const;
    // The sum over levels 2 to level of the per-level gain, which grows every
    // "LevelsBetweenSkillPointRaises" levels by "SkillPointRaise".
    int GetTotalSkillPoints(int level) const;
    int GetSkillPointsForLevel(int level) const { return GetTotalSkillPoints(level); }
    // floor((GetLevelForXp(amount) - 1) x "TaxMult").
    int GetLevelScaledValue(float amount) const;
    // "Max" + the base attribute; 0 for an index outside 0 to 5.
    int GetMaxBaseAttribute(int attribute) const;

    // A kill record: five ints of list at the given slots (the second slot directly after the first
    // in what the player keeps). Slots outside the list are not written.
    void WriteKillRecord(int playerLevel, const DatabaseEntry* firstRelated, const MonsterType* monsterType,
                         const DatabaseEntry* secondRelated, int monsterLevel, int monsterRarity, int value,
                         int monsterSlot, int packedSlot, int valueSlot, int firstRelatedSlot,
                         int secondRelatedSlot, std::vector<int>& list) const;
    // What the record at slot (its monster type id, the packed levels at slot + 1) is worth; 0 for no
    // monster, an unknown one, a planet or an NPC, or a slot outside the list.
    int GetKillRecordValue(const std::vector<int>& list, int slot, bool playerLevel) const;
    // floor(GetLevelDifferenceMult x 100 x the archetype's "XpMult").
    int GetKillValue(bool cap, int goal, int reference, const MonsterType* monsterType) const;

protected:
    ProgressionFormulas() = default;

private:
    const GameData& Data() const;
};
