// The weighted and filtered choices the server makes over the definition lists: which monster types
// may spawn for a level range, the n-th spawnable type of a level, a random type of an archetype,
// which quest becomes a random quest, a random event or a variant, and which personality a new NPC
// gets. Every draw is one Random::Float from stream 0.
//
// GameData inherits these; they read its definition lists and totals.
#pragma once

#include <string>
#include <vector>

class DatabaseEntry;
class GameData;
class MonsterArchetype;
class MonsterType;
class Personality;

class SelectionFormulas
{
public:
    // Filters of CollectSpawnableMonsterTypes; clear flags impose nothing.
    static constexpr int kSpawnGuards = 2;   // may guard, below unique rarity, archetype has a guard item
    static constexpr int kSpawnUniques = 4;  // unique rarity only
    static constexpr int kSpawnBosses = 8;   // archetype "CanBeBoss"
    static constexpr int kSpawnTactics = 16; // archetype "CanUseTactics"
    static constexpr int kPersonalityTries = 10;

    // Every type (in list order) whose shifted level range meets minLevel..maxLevel, that can appear
    // above ground and passes the flags. The list is emptied first.
    void CollectSpawnableMonsterTypes(std::vector<MonsterType*>& out, int flags, int minLevel, int maxLevel) const;
    // Spawnable at a level: below unique rarity, not an NPC archetype, able to appear above ground and
    // to spawn, and the level inside the shifted range.
    int CountSpawnableMonsterTypesForLevel(int level) const;
    MonsterType* GetSpawnableMonsterTypeForLevel(int level, int n) const;
    MonsterType* PickMonsterTypeOfArchetype(const std::string& archetypeName, int level) const;
    void CollectMonsterTypesOfArchetype(const std::string& archetypeName, int level,
                                        std::vector<MonsterType*>& out) const;

    // The caller's candidates (weights totalling candidateTotal) and every quest definition compete in
    // one weighted draw, the candidates first.
    DatabaseEntry* PickRandomQuest(const std::vector<DatabaseEntry*>& candidates, const std::vector<float>& weights,
                                   float candidateTotal) const;
    DatabaseEntry* PickRandomEvent(const std::vector<DatabaseEntry*>& candidates, const std::vector<float>& weights,
                                   float candidateTotal, bool noCandidates, bool noDefinitions) const;
    // A quest whose entry's Base is the base quest's entry, weighted by "VariantChance" (adjusted by
    // the archetype's favourite quests); never the base itself nor one above the level.
    DatabaseEntry* PickQuestVariant(const DatabaseEntry* baseQuest, int level, const MonsterArchetype* archetype) const;

    // Up to kPersonalityTries weighted draws; a draw that repeats or conflicts with a present
    // personality is tried again. None after the last refused try.
    Personality* PickCompatiblePersonality(const std::vector<const Personality*>& present) const;
    // Uniformly among the personalities that fear (hate) a monster of the archetype more than others do.
    Personality* PickFearfulPersonality(const MonsterArchetype* monster) const;
    Personality* PickHatefulPersonality(const MonsterArchetype* monster) const;
    // The names the creatures ask by.
    Personality* PickRandomPersonality(const std::vector<const Personality*>& present) const
    {
        return PickCompatiblePersonality(present);
    }
    Personality* PickFearPersonalityFor(const MonsterArchetype* kind) const { return PickFearfulPersonality(kind); }
    Personality* PickHatePersonalityFor(const MonsterArchetype* kind) const { return PickHatefulPersonality(kind); }

private:
    const GameData& Data() const;
    DatabaseEntry* PickWeightedQuest(const std::vector<DatabaseEntry*>& candidates, const std::vector<float>& weights,
                                     float candidateTotal, float definitionsTotal, bool event) const;
};
