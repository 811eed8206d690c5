// What covenant types and quests carry from one world of a persistent world to the next: relation
// memory, appearances, eliminations and wins, the unlock points that make a type go extinct or emerge
// again, and the escalation counts that make a quest likelier.
#include "server/PersistentWorld.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/game/Entity.h"
#include "world/World.h"

#include <algorithm>

namespace
{
// Victory kinds: a diplomatic win, a military win, then three others.
constexpr int kDiplomaticVictory = 38;
constexpr int kMilitaryVictory = 39;
constexpr int kFirstOtherVictory = 40;
constexpr int kLastOtherVictory = 42;
constexpr int kExtinctNewsType = 2;
// The definition name by which GetCovenantRelationMemory and PickCovenantAgainstClanPlayer look up
// the type of the player's clan.
constexpr const char* kClanPlayer = "ClanPlayer";

const CovenantDefinition* DefinitionOf(int index)
{
    return g_gameData ? g_gameData->GetCovenantDefinition(index) : nullptr;
}

// Without game data the count is 0, so FindCovenantTypeRecord refuses every index and no record is
// made.
int DefinitionCount()
{
    return g_gameData ? int(g_gameData->CovenantDefinitions.size()) : 0;
}

// Accepts null, so the covenant lists handed to the pickers may hold empty slots.
bool IsLive(const Covenant* covenant)
{
    return covenant && !covenant->eliminated;
}

// 0 at or below lowest, 1 at or above highest, linear between; 0 when the two are equal.
float Normalised(float value, float lowest, float highest)
{
    // Equal bounds are caught first so the division below never has a zero divisor. 3 between 2
    // and 6 gives 1 / 4 = 0.25.
    if (highest == lowest || value <= lowest)
        return 0.0f;
    if (value >= highest)
        return 1.0f;
    return (value - lowest) / (highest - lowest);
}

// The first index whose running sum of weights exceeds r x the sum; -1 for a sum of 0.
int PickWeighted(const std::vector<float>& weights)
{
    float sum = 0.0f;
    for (float weight : weights)
        sum += weight;
    if (sum == 0.0f)
        return -1;
    // Weights 1, 0, 3 sum to 4; a draw of 0.25 makes r = 1, and the running sums 1, 1, 4 first
    // exceed it at index 2. The strict comparison keeps an entry of weight 0 from being chosen
    // among non-negative weights. Without a random source r is 0 and the first positive weight
    // wins.
    const float r = (g_random ? g_random->Float(0) : 0.0f) * sum;
    float running = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        running += weights[i];
        if (running > r)
            return int(i);
    }
    return -1;
}
} // namespace

// Gates appearances, eliminations, wins and unlock points. Relation memory, unrest and the quest
// counts do not ask it, so they also change in worlds with a fixed seed.
bool PersistentWorld::CountsForTypes() const
{
    return g_world && g_world->randomlySeeded;
}

CovenantTypeRecord* PersistentWorld::FindCovenantTypeRecord(int definitionIndex, bool create)
{
    const int count = DefinitionCount();
    if (definitionIndex < 0 || definitionIndex >= count)
        return nullptr;
    if (definitionIndex >= int(m_covenantTypes.size()))
    {
        if (!create)
            return nullptr;
        // Grows to every definition at once: with 10 definitions and an empty list, asking for
        // index 3 makes ten default records. A record may therefore exist for a type that never
        // appeared. Growing can move the records, so pointers from earlier calls must not be kept
        // across a call with create.
        m_covenantTypes.resize(std::size_t(count));
    }
    return &m_covenantTypes[std::size_t(definitionIndex)];
}

// One direction only: the record of the covenant's type changes toward the other's type, and the
// reverse needs its own call. Covenants of the same definition share one record.
void PersistentWorld::ChangeRelationMemory(int covenantIndex, int otherCovenantIndex, float change)
{
    const CovenantBase* covenant = g_game ? g_game->GetCovenant(covenantIndex) : nullptr;
    const CovenantBase* other = g_game ? g_game->GetCovenant(otherCovenantIndex) : nullptr;
    if (!covenant || !other || !g_gameData)
        return;
    CovenantTypeRecord* record = FindCovenantTypeRecord(covenant->definitionIndex, true);
    const int otherType = other->definitionIndex;
    if (!record || otherType < 0 || otherType >= DefinitionCount())
        return;
    // The row is made on first use and fitted to the definition count; values already there keep
    // their index and new slots start at 0.
    if (int(record->relationMemory.size()) != DefinitionCount())
        record->relationMemory.resize(std::size_t(DefinitionCount()), 0.0f);
    float& memory = record->relationMemory[std::size_t(otherType)];
    // The limits apply to the running total, not to the single change. With a multiplier of 0.1
    // and a maximum of 1.5, a change of 20 on an empty memory adds 2 and is cut to 1.5; a later
    // opposite change counts down from 1.5.
    memory += g_gameData->PersistentRelationMult * change;
    memory = std::max(memory, g_gameData->PersistentRelationMinChange);
    memory = std::min(memory, g_gameData->PersistentRelationMaxChange);
}

float PersistentWorld::RandomEffect() const
{
    if (!g_gameData)
        return 0.0f;
    const float r = g_random ? g_random->Float(0) : 0.0f;
    // Linear between the two effects: from 0.5 to 1.5 a draw of 0.25 gives 0.75. Without a random
    // source the result is the minimum effect.
    return g_gameData->PersistentMinEffect + r * (g_gameData->PersistentMaxEffect - g_gameData->PersistentMinEffect);
}

// Reading never creates a record, and a row that is still empty gives 0. Since each call draws
// anew, two reads of the same memory can differ; a caller that needs one consistent value must
// keep the result.
float PersistentWorld::GetRelationMemory(int definitionIndex, int otherDefinitionIndex)
{
    const CovenantTypeRecord* record = FindCovenantTypeRecord(definitionIndex, false);
    if (!record || otherDefinitionIndex < 0 || otherDefinitionIndex >= int(record->relationMemory.size()))
        return 0.0f;
    return record->relationMemory[std::size_t(otherDefinitionIndex)] * RandomEffect();
}

float PersistentWorld::GetCovenantRelationMemory(int covenantIndex, int otherCovenantIndex)
{
    auto typeOf = [](int index) {
        if (!g_game)
            return -1;
        // The clan has no covenant object yet at this index, so its type is found by name instead.
        if (index == g_game->GetCovenantCount())
            return g_gameData ? g_gameData->FindCovenantDefinitionIndex(kClanPlayer) : -1;
        const CovenantBase* covenant = g_game->GetCovenant(index);
        return covenant ? covenant->definitionIndex : -1;
    };
    // A type of -1 needs no check here, as GetRelationMemory turns it into 0 on either side.
    return GetRelationMemory(typeOf(covenantIndex), typeOf(otherCovenantIndex));
}

// The sign of this change, not of the total, chooses the threshold that is tested: a loss can only
// lock the type and a gain can only unlock it. A change of 0 settles nothing. The points are added
// even when the covenant has no definition.
void PersistentWorld::AddUnlockPoints(CovenantTypeRecord& record, const Covenant& covenant, float points)
{
    record.unlockPoints += points;
    const CovenantDefinition* definition = covenant.GetDefinition();
    if (!definition)
        return;
    // Until a type is settled its unlocked flag means nothing and CanStart stands in for it. The
    // flag must be filled in before the thresholds are tested: a type that can start would
    // otherwise count as locked and could never go extinct.
    auto settle = [&] {
        if (record.undecided)
        {
            record.undecided = false;
            record.unlocked = definition->CanStart;
        }
    };
    // Only the news depends on the game; the caller has already changed the flag, so without a
    // game the type still changes state, silently.
    auto announce = [&](const char* key) {
        if (!g_game)
            return;
        std::string name;
        g_game->GetCovenantName(covenant.index, name);
        std::string text;
        MakeTextKey(text, key, "%s", name.c_str());
        g_game->SendMsg(kExtinctNewsType, text, true, 0, -1, -1);
    };
    if (points < 0.0f)
    {
        settle();
        // Testing unlocked first gives one message per change of state. With a lock threshold of
        // -10, a type that can start goes extinct when losses of 4 and 7 bring it to -11; further
        // losses stay quiet.
        if (record.unlocked && record.unlockPoints <= definition->PersistentCovenantUnlockPointsToLock)
        {
            record.unlocked = false;
            announce("CovenantXExtinct");
        }
    }
    else if (points > 0.0f && definition->CanUnlockStart)
    {
        // Only types with CanUnlockStart reach this branch, while extinction has no such
        // condition: a type without it that went extinct does not emerge again here.
        settle();
        if (!record.unlocked && record.unlockPoints >= definition->PersistentCovenantUnlockPointsToUnlock)
        {
            record.unlocked = true;
            announce("CovenantXEmerged");
        }
    }
}

void PersistentWorld::OnCovenantAppeared(const Covenant* covenant, bool appeared)
{
    const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
    CovenantTypeRecord* record = definition && CountsForTypes() ? FindCovenantTypeRecord(covenant->definitionIndex, true) : nullptr;
    if (!record)
        return;
    // Founded and released covenants both count; only the unlock points differ. GetUnrestRatio
    // divides by this number.
    ++record->appearances;
    AddUnlockPoints(*record, *covenant,
                    appeared ? definition->PersistentCovenantAppearanceUnlockPoints
                             : definition->PersistentCovenantReleasedUnlockPoints);
}

void PersistentWorld::RecordCovenantEliminated(const Covenant* covenant)
{
    const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
    CovenantTypeRecord* record = definition && CountsForTypes() ? FindCovenantTypeRecord(covenant->definitionIndex, true) : nullptr;
    if (!record)
        return;
    ++record->eliminations;
    AddUnlockPoints(*record, *covenant, definition->PersistentCovenantEliminatedUnlockPoints);
    // Once rewardsGiven is set, this takes away the same amount that OnCovenantSurvivedVictory
    // adds, so a survivor that falls afterwards keeps no unlock points from the win. Its win
    // points stay. It is a separate call because each change is tested against a threshold by its
    // own sign.
    if (g_game && g_game->rewardsGiven)
        AddUnlockPoints(*record, *covenant, -definition->PersistentCovenantWinUnlockPointsMult);
}

void PersistentWorld::OnCovenantSurvivedVictory(const Covenant* covenant, int victoryKind)
{
    const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
    CovenantTypeRecord* record = definition && CountsForTypes() && g_gameData
                                     ? FindCovenantTypeRecord(covenant->definitionIndex, true)
                                     : nullptr;
    if (!record)
        return;
    if (victoryKind == kDiplomaticVictory)
        record->winPoints += g_gameData->PersistentCovenantWinPointsForDiplomaticWin;
    else if (victoryKind == kMilitaryVictory)
        record->winPoints += g_gameData->PersistentCovenantWinPointsForMilitaryWin;
    else if (victoryKind >= kFirstOtherVictory && victoryKind <= kLastOtherVictory)
        record->winPoints += g_gameData->PersistentCovenantWinPointsForOtherWin;
    // Added for every victory kind, including those that gave no win points above.
    AddUnlockPoints(*record, *covenant, definition->PersistentCovenantWinUnlockPointsMult);
}

bool PersistentWorld::IsCovenantTypeAvailable(const CovenantDefinition* definition) const
{
    if (!definition)
        return false;
    const int index = definition->DefinitionIndex;
    const CovenantTypeRecord* record =
        index >= 0 && index < int(m_covenantTypes.size()) ? &m_covenantTypes[std::size_t(index)] : nullptr;
    // A missing record is treated like an undecided one: the definition alone decides. A type that
    // can start is then available, and one that must be unlocked is not.
    const bool settled = record && !record->undecided;
    if (definition->CanStart)
        return !(settled && !record->unlocked);
    return definition->CanUnlockStart && settled && record->unlocked;
}

float PersistentWorld::WinWeight(const Covenant& covenant) const
{
    const float minimum = g_gameData ? g_gameData->PersistentCovenantMinWinPoints : 0.0f;
    const int index = covenant.definitionIndex;
    if (index < 0 || index >= int(m_covenantTypes.size()))
        return minimum;
    const CovenantTypeRecord& record = m_covenantTypes[std::size_t(index)];
    float weight = minimum + record.winPoints;
    const CovenantDefinition* definition = covenant.GetDefinition();
    // Uses the same rule as the settling in AddUnlockPoints, without writing it to the record.
    const bool unlocked = record.undecided ? definition && definition->CanStart : record.unlocked;
    // An unlocked type nearing extinction is chosen half as often. With a lock threshold of -20
    // this begins below -15, where a weight of 10 becomes 5.
    if (definition && unlocked && record.unlockPoints < 0.75f * definition->PersistentCovenantUnlockPointsToLock)
        weight *= 0.5f;
    return weight;
}

// The covenant should be a live one from the list, because the range of win points is taken from
// the live entries alone. The result contains a fresh random effect, so it varies from call to
// call.
float PersistentWorld::GetCovenantPowerMult(const std::vector<Covenant*>& covenants, const Covenant* covenant) const
{
    if (!covenant || !DefinitionOf(covenant->definitionIndex) ||
        covenant->definitionIndex >= int(m_covenantTypes.size()) || !g_gameData)
        return 1.0f;
    bool any = false;
    float lowest = 0.0f, highest = 0.0f;
    for (const Covenant* other : covenants)
    {
        if (!IsLive(other) || other->definitionIndex < 0 || other->definitionIndex >= int(m_covenantTypes.size()))
            continue;
        const float points = m_covenantTypes[std::size_t(other->definitionIndex)].winPoints;
        // The first live covenant sets both bounds; starting from 0 would stretch a range of 3 to
        // 5 into 0 to 5.
        lowest = any ? std::min(lowest, points) : points;
        highest = any ? std::max(highest, points) : points;
        any = true;
    }
    if (!any || lowest >= highest)
        return 1.0f;
    const float points = m_covenantTypes[std::size_t(covenant->definitionIndex)].winPoints;
    // The covenant with the fewest points gets 1. With points from 2 to 10, a maximum of 0.5 and a
    // random effect of 1, a covenant with 6 points gets 1 + 0.5 x 4 / 8 = 1.25.
    return 1.0f + RandomEffect() * g_gameData->PersistentCovenantMaxPowerMult * (points - lowest) / (highest - lowest);
}

float PersistentWorld::GetUnrestRatio(const Covenant* covenant) const
{
    if (!covenant || covenant->definitionIndex < 0 || covenant->definitionIndex >= int(m_covenantTypes.size()))
        return 0.0f;
    const CovenantTypeRecord& record = m_covenantTypes[std::size_t(covenant->definitionIndex)];
    if (record.appearances == 0)
        return 0.0f;
    // The 5 on both sides dampens small counts: 4 unrest in 1 appearance gives 9 / 6 = 1.5 rather
    // than 4, and none in 5 appearances gives 5 / 10 = 0.5. A type that never appeared gives 0
    // above, not the 1 this formula would yield.
    return float(record.unrest + 5) / float(record.appearances + 5);
}

Covenant* PersistentWorld::PickCovenantByWinPoints(const std::vector<Covenant*>& covenants) const
{
    std::vector<float> weights;
    // Eliminated and null entries get weight 0 instead of being skipped, so a weight's index is
    // also its covenant's index.
    for (const Covenant* covenant : covenants)
        weights.push_back(IsLive(covenant) ? WinWeight(*covenant) : 0.0f);
    const int picked = PickWeighted(weights);
    return picked >= 0 ? covenants[std::size_t(picked)] : nullptr;
}

Covenant* PersistentWorld::PickCovenantAgainstClanPlayer(const std::vector<Covenant*>& covenants)
{
    if (!g_gameData)
        return nullptr;
    const int clanPlayer = g_gameData->FindCovenantDefinitionIndex(kClanPlayer);
    std::vector<float> wins(covenants.size(), 0.0f), relations(covenants.size(), 0.0f);
    float lowWin = 0.0f, highWin = 0.0f, lowRelation = 0.0f, highRelation = 0.0f;
    bool any = false;
    for (std::size_t i = 0; i < covenants.size(); ++i)
    {
        if (!IsLive(covenants[i]))
            continue;
        wins[i] = WinWeight(*covenants[i]);
        // The distance from the best possible relation, so a larger value means a worse one: with
        // a maximum of 10, a shift of -4 gives 14 and a shift of 6 gives 4. It is stored because
        // reading the memory again would draw another random effect and could fall outside the
        // bounds gathered here.
        relations[i] = g_gameData->PersistentRelationMaxChange - GetRelationMemory(covenants[i]->definitionIndex, clanPlayer);
        lowWin = any ? std::min(lowWin, wins[i]) : wins[i];
        highWin = any ? std::max(highWin, wins[i]) : wins[i];
        lowRelation = any ? std::min(lowRelation, relations[i]) : relations[i];
        highRelation = any ? std::max(highRelation, relations[i]) : relations[i];
        any = true;
    }
    std::vector<float> weights(covenants.size(), 0.0f);
    for (std::size_t i = 0; i < covenants.size(); ++i)
    {
        if (!IsLive(covenants[i]))
            continue;
        // Few wins and a bad relation to the clan each add up to 1. Wins of 2, 6, 10 give 1, 0.5,
        // 0; relations of 14, 4, 9 give 1, 0, 0.5; the weights are 2, 0.5 and 0.5. A single live
        // covenant with a positive win weight still gets 1 and can be picked.
        const float partOne = wins[i] <= 0.0f ? wins[i] : 1.0f - Normalised(wins[i], lowWin, highWin);
        const float partTwo = relations[i] <= 0.0f ? relations[i] : Normalised(relations[i], lowRelation, highRelation);
        weights[i] = partOne + partTwo;
    }
    const int picked = PickWeighted(weights);
    return picked >= 0 ? covenants[std::size_t(picked)] : nullptr;
}

bool PersistentWorld::PickPair(const std::vector<Covenant*>& covenants, bool hostile, Covenant*& first,
                               Covenant*& second)
{
    // Cleared before any return, so both are null whenever the result is false.
    first = second = nullptr;
    if (!g_gameData)
        return false;
    const Covenant* own = g_game ? g_game->GetPlayerCovenant() : nullptr;
    std::vector<std::pair<Covenant*, Covenant*>> pairs;
    std::vector<float> weights;
    for (std::size_t i = 0; i < covenants.size(); ++i)
        for (std::size_t j = i + 1; j < covenants.size(); ++j)
        {
            Covenant* a = covenants[i];
            Covenant* b = covenants[j];
            // The player's own covenant is left out of both sides of a pair.
            if (!IsLive(a) || !IsLive(b) || a == own || b == own)
                continue;
            // Memory is kept per direction, so both are read, each with its own random effect.
            const float ab = GetCovenantRelationMemory(a->index, b->index);
            const float ba = GetCovenantRelationMemory(b->index, a->index);
            const float max = g_gameData->PersistentRelationMaxChange;
            const float min = g_gameData->PersistentRelationMinChange;
            pairs.emplace_back(a, b);
            // Distances from the limit make stronger feelings weigh more. With limits of -10 and
            // 10 and memories of -5 and -3, the hostile weight is 15 + 13 = 28 and the friendly
            // one 5 + 7 = 12. The weight is pushed together with its pair, so the picked index
            // fits both lists.
            weights.push_back(hostile ? (max - ab) + (max - ba) : (ab - min) + (ba - min));
        }
    const int picked = PickWeighted(weights);
    if (picked < 0)
        return false;
    first = pairs[std::size_t(picked)].first;
    second = pairs[std::size_t(picked)].second;
    return true;
}

bool PersistentWorld::PickHostileCovenantPair(const std::vector<Covenant*>& covenants, Covenant*& first,
                                              Covenant*& second)
{
    return PickPair(covenants, true, first, second);
}

bool PersistentWorld::PickFriendlyCovenantPair(const std::vector<Covenant*>& covenants, Covenant*& first,
                                               Covenant*& second)
{
    return PickPair(covenants, false, first, second);
}

PersistentQuestRecord* PersistentWorld::FindQuestRecord(const QuestDefinition* definition)
{
    const DatabaseEntry* entry = definition ? definition->GetEntry() : nullptr;
    // Records match by entry pointer. The test for a null entry keeps a definition without one
    // from matching a record whose entry is null.
    for (PersistentQuestRecord& record : m_quests)
        if (entry && record.entry == entry)
            return &record;
    return nullptr;
}

void PersistentWorld::OnQuestAdded(const QuestDefinition* definition)
{
    if (PersistentQuestRecord* record = FindQuestRecord(definition))
        ++record->addedCount;
}

void PersistentWorld::OnQuestEscalated(const QuestDefinition* definition, int targetCovenantIndex)
{
    if (PersistentQuestRecord* record = FindQuestRecord(definition))
        ++record->escalationCount;
    const CovenantBase* target = g_game ? g_game->GetCovenant(targetCovenantIndex) : nullptr;
    if (!definition || !definition->WeightByPersistentUnrest || !target)
        return;
    // Unrest belongs to the target's type, not to the quest, and is counted even when the quest
    // has no persistent record.
    if (CovenantTypeRecord* type = FindCovenantTypeRecord(target->definitionIndex, true))
        ++type->unrest;
}

void PersistentWorld::ApplyPersistentQuestChances()
{
    if (!g_gameData || !g_game)
        return;
    for (const PersistentQuestRecord& record : m_quests)
    {
        if (!record.entry)
            continue;
        // With an escalation multiplier of 2, 3 escalations and 4 additions give 2 x 3 - 4 = 2. A
        // chance multiplier of 0.25 makes that 0.5, a cap of 0.4 cuts it to 0.4, and a
        // RandomQuestChance of 10 then adds 4. A result of 0 or less is skipped, so a quest is not
        // made rarer here.
        const float e = g_gameData->PersistentQuestEscalationMult * float(record.escalationCount) - float(record.addedCount);
        if (e <= 0.0f)
            continue;
        const float g = std::min(g_gameData->PersistentQuestChanceMult * e, g_gameData->PersistentQuestMaxChanceMult);
        const std::string& name = record.entry->Name();
        g_game->AddQuestTypeChance(name, g * DatabaseEntry::GetFloat(record.entry, "RandomQuestChance"));
        g_game->AddEventTypeChance(name, g * DatabaseEntry::GetFloat(record.entry, "RandomEventChance"));
    }
}
