/*
 * Chooses monster types, quests and personalities from GameData's definition lists by filtering,
 * by weight or both. The weighted picks share one scheme: a draw is scaled to a total weight, then
 * the list is walked adding up weights until the running sum passes that target, so an entry's
 * chance is its share of the total and list order decides which draws map to it. The comparison is
 * strict, which keeps an entry of weight 0 from being picked even when the target is 0. Where a
 * total comes from GameData or the caller, it has to match the weights walked, or the walk can end
 * without a pick. Null is the normal answer for no match.
 */
#include "gamedata/SelectionFormulas.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/Personality.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/UniformPick.h"

#include <algorithm>

namespace
{
// Gives 0 without a generator, and a weighted walk then picks the first entry with a positive
// weight.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// Also the null test for the archetype: code that runs after this returned true may dereference
// it. A zero in either factor rules the type out.
bool AppearsAboveGround(const MonsterArchetype* archetype)
{
    return archetype && archetype->InitChance * archetype->InitChanceAboveGroundMult > 0.0f;
}

bool IsUnique(const MonsterType* type)
{
    return type->Rarity >= MonsterType::kFirstUniqueRarity;
}

// Shared by the count and the n-th lookup below, so that both see the same types; a rule added to
// just one of them would break the pairing.
bool SpawnableAt(const MonsterType* type, int level)
{
    const MonsterArchetype* archetype = type->Archetype;
    return !IsUnique(type) && archetype && !archetype->Npc && AppearsAboveGround(archetype) &&
           archetype->SpawnChance > 0.0f && type->GetMinLevel(true) <= level && level <= type->GetMaxLevel();
}
} // namespace

const GameData& SelectionFormulas::Data() const
{
    return static_cast<const GameData&>(*this);
}

void SelectionFormulas::CollectSpawnableMonsterTypes(std::vector<MonsterType*>& out, int flags, int minLevel,
                                                     int maxLevel) const
{
    out.clear();
    for (MonsterType* type : Data().MonsterTypes)
    {
        const MonsterArchetype* archetype = type->Archetype;
        // The two ranges need only overlap: a type of levels 10 to 20 passes for 15 to 30. Types
        // without an archetype drop out here, which the flag tests below rely on.
        if (type->GetMaxLevel() < minLevel || type->GetMinLevel(true) > maxLevel || !AppearsAboveGround(archetype))
            continue;
        // The flags add up, each one narrowing the list further. Guards and uniques together leave
        // nothing, since this test refuses unique types and the next refuses all others.
        if ((flags & kSpawnGuards) &&
            (!(type->CanBeGuard || archetype->CanBeGuard) || IsUnique(type) || !archetype->GuardItem))
            continue;
        if ((flags & kSpawnUniques) && !IsUnique(type))
            continue;
        if ((flags & kSpawnBosses) && !archetype->CanBeBoss)
            continue;
        if ((flags & kSpawnTactics) && !archetype->CanUseTactics)
            continue;
        out.push_back(type);
    }
}

int SelectionFormulas::CountSpawnableMonsterTypesForLevel(int level) const
{
    const std::vector<MonsterType*>& types = Data().MonsterTypes;
    return int(std::count_if(types.begin(), types.end(), [level](const MonsterType* t) { return SpawnableAt(t, level); }));
}

// Counts from 0, so valid values of n run from 0 to CountSpawnableMonsterTypesForLevel(level) - 1;
// anything outside gives null.
MonsterType* SelectionFormulas::GetSpawnableMonsterTypeForLevel(int level, int n) const
{
    if (n < 0)
        return nullptr;
    for (MonsterType* type : Data().MonsterTypes)
        if (SpawnableAt(type, level) && n-- == 0)
            return type;
    return nullptr;
}

MonsterType* SelectionFormulas::PickMonsterTypeOfArchetype(const std::string& archetypeName, int level) const
{
    const MonsterArchetype* archetype = Data().FindMonsterArchetype(archetypeName);
    // An archetype that was not found ends here as null and does not reach the pick.
    return archetype ? PickRandomMonsterTypeForLevel(level, archetype) : nullptr;
}

void SelectionFormulas::CollectMonsterTypesOfArchetype(const std::string& archetypeName, int level,
                                                       std::vector<MonsterType*>& out) const
{
    CollectMonsterTypesForLevel(Data().FindMonsterArchetype(archetypeName), level, out);
}

DatabaseEntry* SelectionFormulas::PickWeightedQuest(const std::vector<DatabaseEntry*>& candidates,
                                                    const std::vector<float>& weights, float candidateTotal,
                                                    float definitionsTotal, bool event) const
{
    // Candidates take the targets below candidateTotal, definitions the rest. With candidate
    // weights 2 and 3 and a definitions total of 15, a draw of 0.2 gives target 4 and the second
    // candidate (2, then 5 > 4); a draw of 0.5 gives 10, which goes on to the definitions as 5.
    float target = Draw() * (definitionsTotal + candidateTotal);
    if (candidateTotal > target)
    {
        float sum = 0.0f;
        for (std::size_t i = 0; i < candidates.size() && i < weights.size(); ++i)
        {
            sum += weights[i];
            if (sum > target)
                return candidates[i];
        }
        // Reached when the weights add up to less than candidateTotal; the definitions are not
        // tried instead.
        return nullptr;
    }
    // Excluded definitions take no part in the walk either, or a draw from a total of 0 would pick
    // the first definition with any weight.
    if (definitionsTotal <= 0.0f)
        return nullptr;
    // Moves the target to the start of the definitions' share, as the sum below starts again from
    // 0.
    target -= candidateTotal;
    float sum = 0.0f;
    for (const QuestDefinition* quest : Data().QuestDefinitions)
    {
        sum += event ? quest->RandomEventChance : quest->RandomQuestChance;
        if (sum > target)
            return quest->GetEntry();
    }
    return nullptr;
}

DatabaseEntry* SelectionFormulas::PickRandomQuest(const std::vector<DatabaseEntry*>& candidates,
                                                  const std::vector<float>& weights, float candidateTotal) const
{
    return PickWeightedQuest(candidates, weights, candidateTotal, Data().TotalRandomQuestChance, false);
}

DatabaseEntry* SelectionFormulas::PickRandomEvent(const std::vector<DatabaseEntry*>& candidates,
                                                  const std::vector<float>& weights, float candidateTotal,
                                                  bool noCandidates, bool noDefinitions) const
{
    // A total of 0 shuts its side out of the draw, whatever the lists hold; with both shut out the
    // result is null.
    return PickWeightedQuest(candidates, weights, noCandidates ? 0.0f : candidateTotal,
                             noDefinitions ? 0.0f : Data().TotalRandomEventChance, true);
}

DatabaseEntry* SelectionFormulas::PickQuestVariant(const DatabaseEntry* baseQuest, int level,
                                                   const MonsterArchetype* archetype) const
{
    const GameData& data = Data();
    const QuestDefinition* base = data.FindQuestDefinitionByEntry(baseQuest);
    if (!base)
        return nullptr;
    std::vector<const QuestDefinition*> variants;
    std::vector<float> weights;
    for (const QuestDefinition* quest : data.QuestDefinitions)
    {
        const DatabaseEntry* entry = quest->GetEntry();
        if (quest == base || !entry || entry->Base() != baseQuest || quest->VariantChance <= 0.0f ||
            quest->MinLevel > level)
            continue;
        // The favourite multiplier applies after the VariantChance test, so an archetype cannot
        // bring in a variant whose own chance is 0.
        const float weight =
            archetype ? archetype->ApplyFavoriteQuestMult(entry, quest->VariantChance) : quest->VariantChance;
        variants.push_back(quest);
        weights.push_back(weight);
    }
    // Summed here because the weights depend on the level and the archetype.
    float total = 0.0f;
    for (float weight : weights)
        total += weight;
    // This draw is made even when no variant qualified; the loop then does not run and null is
    // returned. Leaving early would shift the later draws of the stream.
    const float target = Draw() * total;
    float sum = 0.0f;
    for (std::size_t i = 0; i < variants.size(); ++i)
    {
        sum += weights[i];
        if (sum > target)
            return variants[i]->GetEntry();
    }
    return nullptr;
}

Personality* SelectionFormulas::PickCompatiblePersonality(const std::vector<const Personality*>& present) const
{
    const GameData& data = Data();
    if (data.Personalities.empty())
        return nullptr;
    // Each try costs one draw, so the number of draws depends on how many were refused.
    for (int attempt = 0; attempt < kPersonalityTries; ++attempt)
    {
        const float target = Draw() * data.TotalPersonalitySpawnChance;
        Personality* candidate = nullptr;
        float sum = 0.0f;
        for (Personality* personality : data.Personalities)
        {
            sum += personality->SpawnChance;
            if (sum > target)
            {
                candidate = personality;
                break;
            }
        }
        // The total was larger than the sum of the chances and the walk ran off the end; this uses
        // up a try.
        if (!candidate)
            continue;
        if (present.empty())
            return candidate;
        const bool refused = std::any_of(present.begin(), present.end(),
                                         [candidate](const Personality* p)
                                         {
                                             // Asked in both directions, so a conflict listed by
                                             // just one of the two personalities is enough to
                                             // refuse.
                                             return p == candidate || candidate->IsIncompatibleWith(p) ||
                                                    (p && p->IsIncompatibleWith(candidate));
                                         });
        if (!refused)
            return candidate;
    }
    return nullptr;
}

Personality* SelectionFormulas::PickFearfulPersonality(const MonsterArchetype* monster) const
{
    if (!monster)
        return nullptr;
    std::vector<Personality*> fearful;
    for (Personality* personality : Data().Personalities)
    {
        // A probe value: a personality that turns -1 into -1.5 counts as fearful, one that leaves
        // it at -1 or brings it nearer to 0 does not.
        float value = -1.0f;
        personality->ApplyFearMult(monster, -1, value);
        if (value < -1.0f)
            fearful.push_back(personality);
    }
    return PickUniform(fearful);
}

Personality* SelectionFormulas::PickHatefulPersonality(const MonsterArchetype* monster) const
{
    if (!monster)
        return nullptr;
    std::vector<Personality*> hateful;
    for (Personality* personality : Data().Personalities)
    {
        // The probe is positive here, so a stronger effect shows as a value above 1.
        float value = 1.0f;
        personality->ApplyHateMult(monster, value);
        if (value > 1.0f)
            hateful.push_back(personality);
    }
    return PickUniform(hateful);
}
