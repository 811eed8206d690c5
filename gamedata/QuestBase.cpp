// QuestBase's life cycle, the rolls from the seed, the counts per quest type, the end time, the
// target level and the progress rules.
#include "gamedata/QuestBase.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/math/Scalars.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestBaseDraws.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/QuestWorld.h"

#include <algorithm>
#include <cmath>

namespace questdraw
{
Random& Stream()
{
    // Every roll reseeds the stream first, so a private one serves where the game has none (tools).
    static Random fallback;
    return g_random ? *g_random : fallback;
}

// A count below 1 gives index 0, so a caller with an empty list must still check the list before
// indexing with the result.
int IndexBelow(int n)
{
    Random& random = Stream();
    if (n < 1)
    {
        random.Float(kStream); // the draw still counts in the sequence
        return 0;
    }
    return random.Int(n, kStream);
}

// A reversed range collapses onto its lower bound: lo 5 and hi 3 is asked for as 5 to 5.
int OrderedRange(int lo, int hi)
{
    return Stream().Range(lo, std::max(lo, hi), kStream);
}
} // namespace questdraw

namespace
{
using namespace questdraw;

// Quest types whose target n is looked up in goals. GetTargetEntry and GetTargetNameRef both ask
// here, so a monster and its name come from the same place.
bool IsGoalType(int type)
{
    return type == QuestType::KillMonsterGroup || type == QuestType::War || type == QuestType::MonsterQuest ||
           type == QuestType::Meeting;
}

// The type's own chance wins when above 0, then its archetype's. A missing type or no positive
// chance gives 0, which GetCountRange turns into its lowest count.
float SpawnChanceOf(const MonsterType* type)
{
    if (!type)
        return 0.0f;
    if (type->SpawnChance > 0.0f)
        return type->SpawnChance;
    return type->Archetype && type->Archetype->SpawnChance > 0.0f ? type->Archetype->SpawnChance : 0.0f;
}
} // namespace

QuestBase::QuestBase()
{
    Init();
}

QuestBase::~QuestBase() = default;

// Puts the quest back to its empty state: level -1 and no definition make IsActive false.
// readFailed is not reset here.
void QuestBase::Init()
{
    level = -1;
    seed = 0;
    definition = nullptr;
    questType = 0;
    questId = 0;
    progress = 0;
    needed = 0;
    updateEnabled = true;
    xpReward = moneyReward = cost = 0;
    targetType = nullptr;
    targetName.clear();
    questItemEntry = rewardItemEntry = nullptr;
    levelFraction = 0.0f;
    targetLevel = secondTargetLevel = originLevel = -1;
    ended = endedObsolete = solved = false;
    failReason = 0;
    goals.clear();
    recruitLevel = 0;
    npcNameSeeds.fill(0);
    npcIsMale.fill(false);
    for (std::string& name : npcNames)
        name.clear();
    choiceIndex = 0;
    textIndex = -1;
    setupFailed = false;
    recountPending = false;
    wavesFlag = false;
    giverCovenant = targetCovenant = -1;
    sourceDefinition = nullptr;
    sourceCovenantDefinition = nullptr;
    extraText.clear();
    savedFlag = false;
    linkedQuestId = -1;
    followUpCount = 0;
    startTime = GameTime();
    endTime = GameTime();
    // Comes last so that an override finds the fields already reset. When the constructor calls
    // Init, the base's empty version runs, since the derived part does not exist yet.
    OnReset();
}

// Resets the quest and stores the new inputs, without rolling anything: RollFromSeed, SetUp and
// RollCounts are up to the caller. False can also mean that the quest was emptied, by level -1, or
// left without a definition because none was found.
bool QuestBase::Assign(int newLevel, uint32_t newSeed, DatabaseEntry* definitionEntry, const GameTime& start,
                       int newProgress)
{
    // RollCounts sets recountPending when it needed a generated world and had none. The same
    // inputs then pass this check once more, and the Init below clears the flag.
    if (!recountPending && newLevel == level && newSeed == seed && definitionEntry == GetDefinitionEntry())
        return false;
    Init();
    if (newLevel == -1)
        return false;
    level = newLevel;
    seed = newSeed;
    startTime = start;
    progress = newProgress;
    definition = g_gameData ? g_gameData->FindQuestDefinition(definitionEntry) : nullptr;
    if (!definition)
        return false;
    questType = definition->Type;
    // The forced level replaces the one passed in, so later rolls, rewards and the comparison at
    // the top of Assign work with the forced one.
    if (definition->ForceLevel > 0)
        level = definition->ForceLevel;
    return true;
}

bool QuestBase::BindToEntry(int value, DatabaseEntry* definitionEntry, const GameTime& time)
{
    if (!definitionEntry)
        return false;
    // The seed goes in by value, so the quest keeps it although Init zeroes the member in between.
    // Assign's result is not used: it is false for an unchanged quest too, while the definition
    // tells whether the binding holds.
    Assign(value, seed, definitionEntry, time, 0);
    return definition != nullptr;
}

// The order matters. RollFromSeed supplies the level fraction and choices, SetUp may then fill in
// targets and goals, and RollCounts comes last because it reads targetType, goals and setupFailed.
// Without a definition both rolls return at once, but SetUp is still called.
void QuestBase::InitNew(int newLevel, uint32_t newSeed, DatabaseEntry* definitionEntry, const GameTime& start,
                        int value1, int value2, int value3)
{
    Assign(newLevel, newSeed, definitionEntry, start, 0);
    RollFromSeed();
    SetUp(kSetUpCreated, nullptr, value1, value2, value3);
    RollCounts();
}

// Same sequence as InitNew, with the source quest handed to SetUp and -1 for its three values.
void QuestBase::InitFromQuest(int newLevel, uint32_t newSeed, DatabaseEntry* definitionEntry,
                              const GameTime& start, const QuestBase* source)
{
    Assign(newLevel, newSeed, definitionEntry, start, 0);
    RollFromSeed();
    SetUp(kSetUpCreated, source, -1, -1, -1);
    RollCounts();
}

// Rebuilds the quest from the source's inputs, then overwrites what SetUp chose with the source's
// own targets, items and people. Counts and rewards are not copied but rolled again from the
// shared seed. The ended state is not carried over.
void QuestBase::CopyFrom(const QuestBase* other)
{
    if (!other)
        return;
    Assign(other->level, other->seed, other->GetDefinitionEntry(), other->startTime, 0);
    RollFromSeed();
    SetUp(kSetUpCreated, other, -1, -1, -1);
    questId = other->questId;
    // For goal quests this is the first goal's monster, not the source's targetType.
    targetType = other->GetTargetEntry(0);
    targetName = other->targetName;
    questItemEntry = other->questItemEntry;
    rewardItemEntry = other->rewardItemEntry;
    for (int i = 0; i < 2; ++i)
    {
        // Goes through the setter so that a name cached for another seed is dropped.
        SetNpcNameSeed(i, other->npcNameSeeds[size_t(i)]);
        npcIsMale[size_t(i)] = other->npcIsMale[size_t(i)];
    }
    progress = other->progress;
    // Must precede RollCounts, which may ask for the target level; the setter discards a cached
    // level that was limited by distance from the old origin.
    SetOriginLevel(other->originLevel);
    giverCovenant = other->giverCovenant;
    targetCovenant = other->targetCovenant;
    sourceDefinition = other->sourceDefinition;
    sourceCovenantDefinition = other->sourceCovenantDefinition;
    extraText = other->extraText;
    goals = other->goals;
    // Needs the copied targetType and goals: the ranges depend on the monsters' spawn chances, and
    // the goals' needed counts are written in place.
    RollCounts();
    // Runs after RollCounts because ForceSolve copies the needed counts into the progress, so they
    // have to be final.
    if (other->solved && !other->ended)
        ForceSolve();
}

// First of two passes over the seed; RollCounts is the second. The order of the draws is part of
// the result: a draw added, removed or moved here changes the later values for the same seed, and
// sides that roll differently no longer agree.
void QuestBase::RollFromSeed()
{
    if (!definition)
        return;
    Random& random = Stream();
    random.Seed(kStream, seed);
    levelFraction = random.Float(kStream);
    targetLevel = secondTargetLevel = -1;
    // A default for the types whose count neither this pass, SetUp nor RollCounts sets.
    needed = 1;

    const QuestDefinition& d = *definition;
    if (questType == QuestType::Recruit)
    {
        // Both ends are clamped before the draw. Level 3 with changes -5 to 2 gives lo 1 (from -2)
        // and hi 5, so the index is drawn from 5 candidates.
        const int lo = std::clamp(level + d.MinLevelChange, 1, kMaxLevelValue);
        const int hi = std::clamp(level + d.MaxLevelChange, 1, kMaxLevelValue);
        recruitLevel = lo + IndexBelow(std::max(hi, lo) - lo + 1);
    }
    // The first group picks one of the town's people, the second one of the definition's texts.
    // The latter is a separate draw from textIndex below.
    if (questType == QuestType::DeadlyPoison || questType == QuestType::Petrify ||
        questType == QuestType::Kidnapping || questType == QuestType::Illness)
        choiceIndex = IndexBelow(GetTownNpcCount());
    else if (questType == QuestType::Revenge || questType == QuestType::PoisonedSupply)
        choiceIndex = IndexBelow(int(d.TextList.size()));
    // These counts are settled here; the Siege case in RollCounts leaves needed alone. MinCount 2
    // and MaxCount 5 give 2 plus an index out of 4, and a maximum below the minimum leaves just
    // the minimum.
    if (questType == QuestType::Traps || questType == QuestType::Siege)
    {
        const int lo = std::max(d.MinCount, 0);
        needed = lo + IndexBelow(std::max(d.MaxCount, lo) - lo + 1);
    }
    if (!d.TextList.empty())
        textIndex = IndexBelow(int(d.TextList.size()));
}

// Scales the definition's multipliers by the spawn chance, dropping fractions. Chance 0.5 with
// multipliers 10 and 30 gives 5 to 15; chance 0 gives lowest to lowest. The definition must be
// set, which RollCounts checks before it calls this.
void QuestBase::GetCountRange(const MonsterType* type, int lowest, int& lo, int& hi) const
{
    const QuestDefinition& d = *definition;
    const float chance = SpawnChanceOf(type);
    lo = std::clamp(int(d.MinCountMult * chance), lowest, kMaxLevelValue);
    hi = int(chance * d.MaxCountMult);
    if (hi <= lo)
        hi = lo;
    hi = std::min(hi, kMaxLevelValue);
}

// Call it after needed is rolled, since both rewards scale with it: needed 4 at 10 to 15
// experience per monster draws from 40 to 60. Experience is drawn before money, and swapping them
// would change both.
void QuestBase::RollItemQuestRewards()
{
    const QuestDefinition& d = *definition;
    xpReward = OrderedRange(needed * d.XpMinRewardPerMonster, needed * d.XpMaxRewardPerMonster);
    const float m = g_gameData ? g_gameData->GetExpectedMoney(level) * float(needed) : 0.0f;
    moneyReward = int(Stream().Lerp(m * d.MoneyRewardMinMultiplier, m * d.MoneyRewardMaxMultiplier, kStream));
}

// Second pass over the seed. Seeding again makes the results independent of how many draws
// RollFromSeed or SetUp made, so the counts can be rolled again on their own. Within a case, the
// order of count, rewards and cost is part of the result.
void QuestBase::RollCounts()
{
    if (level == -1 || !definition || setupFailed)
        return;
    const QuestDefinition& d = *definition;
    Random& random = Stream();
    random.Seed(kStream, seed);
    const float expectedMoney = g_gameData ? g_gameData->GetExpectedMoney(level) : 0.0f;

    switch (questType)
    {
    case QuestType::Boss:
        // needed keeps the value it had before, 1 from RollFromSeed unless SetUp changed it.
        ComputeRewards(MonsterType::kFirstUniqueRarity);
        break;
    case QuestType::KillMonsters:
    case QuestType::Recruit:
    case QuestType::Uprising:
    case QuestType::Infestation:
    case QuestType::KillCovenantMember:
    {
        int lo = 0;
        int hi = 0;
        // A fixed Count wins, then an explicit range if both ends are above 0. Otherwise the
        // target's spawn chance decides, with at least 2.
        if (d.Count > 0)
            lo = hi = d.Count;
        else if (d.MinCount > 0 && d.MaxCount > 0)
        {
            lo = d.MinCount;
            hi = d.MaxCount;
        }
        else
            GetCountRange(targetType, 2, lo, hi);
        needed = OrderedRange(lo, hi);
        // A multiplier that is not above 0 would ask for nothing in a dungeon: it leaves the count.
        if (d.DungeonCountMult != 1.0f && d.DungeonCountMult > 0.0f)
        {
            if (g_questWorld && g_questWorld->IsGenerated())
            {
                // GetTargetLevel fills the cache that the second half of the condition reads, so
                // the two must stay in this order. Rounding up keeps a positive count above 0: 7
                // at 0.5 becomes 4, and 1 at 0.1 stays 1.
                if (GetTargetLevel() != -1 && g_questWorld->IsSubLevel(targetLevel))
                    needed = CeilToInt(d.DungeonCountMult * float(needed));
            }
            else
                recountPending = true;
        }
        ComputeRewards(0);
        break;
    }
    case QuestType::UniqueMonsterSpotted:
    case QuestType::IncomingObject:
    case QuestType::Assassin:
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
    case QuestType::DestroyPlanet:
    case QuestType::GuardPlanet:
        needed = 1;
        ComputeRewards(MonsterType::kFirstUniqueRarity);
        break;
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
    case QuestType::Thief:
    case QuestType::MonsterScout:
    case QuestType::MonsterHunter:
    case QuestType::ScoutLocation:
        needed = 1;
        ComputeRewards(0);
        break;
    case QuestType::MonsterQuestItem:
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Plague:
    case QuestType::Illness:
    {
        int lo = d.Count;
        int hi = d.Count;
        if (d.Count <= 0)
            GetCountRange(targetType, 1, lo, hi);
        needed = OrderedRange(lo, hi);
        RollItemQuestRewards();
        break;
    }
    case QuestType::LevelQuestItem:
    case QuestType::PoisonedSupply:
        needed =
            d.Count > 0 ? OrderedRange(d.Count, d.Count) : OrderedRange(std::max(d.MinCount, 0), d.MaxCount);
        RollItemQuestRewards();
        break;
    case QuestType::KillMonsterGroup:
    case QuestType::Meeting:
        // One kill, or one meeting, for each goal.
        for (QuestBaseEntry& goal : goals)
            goal.needed = 1;
        ComputeRewards(0);
        break;
    case QuestType::RescueNpc:
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
    case QuestType::Escort:
    case QuestType::Kidnapping:
    case QuestType::NeededItem:
        needed = 1;
        ComputeRewards(0);
        // Drawn after the rewards, as a share of the money expected at the quest's level, with the
        // fraction dropped.
        cost = int(
            random.Lerp(expectedMoney * d.CostMinMultiplier, expectedMoney * d.CostMaxMultiplier, kStream));
        break;
    case QuestType::ClearLevel:
        needed = OrderedRange(std::max(d.MinCount, 0), d.MaxCount);
        ComputeRewards(0);
        break;
    case QuestType::MonsterQuest:
    {
        int lo = 1;
        int hi = 1;
        // Without goals the null type has chance 0, so the range is 1 to 1. The count is drawn
        // before the goals are checked.
        GetCountRange(goals.empty() ? nullptr : goals[0].monsterType, 1, lo, hi);
        const int first = OrderedRange(lo, hi);
        if (!goals.empty())
            goals[0].needed = first;
        // A goal that needs 0 already counts as met in IsComplete, so the first goal alone
        // decides.
        if (goals.size() > 1)
            goals[1].needed = 0;
        ComputeRewards(0);
        break;
    }
    case QuestType::Siege:
        ComputeRewards(0);
        break;
    case QuestType::WarAgainstBarbarians:
    {
        // The rewards are computed while needed is still 1, so the count rolled afterwards does
        // not enter them. Moving the roll up would change what the quest pays.
        needed = 1;
        ComputeRewards(0);
        int lo = 1;
        int hi = 1;
        GetCountRange(targetType, 1, lo, hi);
        needed = OrderedRange(lo, hi);
        break;
    }
    case QuestType::Trigger:
        // A start time above 0 adds one step: Count 3 then needs 4.
        needed = d.Count + (d.TriggerSpawnedStartTime > 0.0f ? 1 : 0);
        ComputeRewards(0);
        break;
    case QuestType::TreasureMap:
    case QuestType::TownAttack:
    case QuestType::Evidence:
        AddCountRewards(1, 0);
        break;
    default:
        // These ranges follow the numeric order of QuestType, so a new type inserted between two
        // of the ends gets this treatment as well.
        if ((questType >= QuestType::PlanetKnowledge && questType <= QuestType::Colonize) ||
            (questType >= QuestType::DestroyCovenant && questType <= QuestType::ActivateAllGates))
        {
            needed = 1;
            AddCountRewards(1, 0);
        }
        break;
    }
    // Continues the stream where the case above left it, so an extra draw in a case also moves
    // that type's end time.
    RollEndTime();
}

// Without a MaxTime nothing is drawn and endTime stays as Init left it. The multipliers are
// applied after the draw: 600 seconds at a difficulty factor of 1.5 become 900.
void QuestBase::RollEndTime()
{
    const QuestDefinition& d = *definition;
    if (d.MaxTime <= 0.0f)
        return;
    float seconds = Stream().Lerp(d.MinTime, d.MaxTime, kStream);
    if (d.UseDifficultyTimeMult && g_gameData)
    {
        const GameBase* game = GetGame();
        const int difficulty = game ? game->GetCovenantDifficultyLevel() : 0;
        // A difficulty outside the table leaves the time unscaled.
        if (difficulty >= 0 && difficulty < int(g_gameData->DifficultyTimeMult.size()))
            seconds *= g_gameData->DifficultyTimeMult[size_t(difficulty)];
    }
    if (d.UseWorldSizeTimeMult && g_questWorld && g_questWorld->IsGenerated())
        seconds *= g_questWorld->GetQuestTimeMult();
    // Counted from the quest's start and not from the current time, so rolling again later does
    // not extend the quest.
    endTime = GameTime::AddSeconds(startTime, seconds);
    endTime.Normalize();
}

// Does nothing once the count is reached, but the last step may overshoot: 4 of 5 plus 3 gives 7.
// For quests with goals, the goals decide about solved, so a caller must raise the goal before
// calling this.
void QuestBase::AddProgress(int n)
{
    if (progress >= needed)
        return;
    progress += n;
    if (IsComplete(true))
        solved = true;
}

// With count false this reports the stored solved flag; with count true it works the answer out
// from the numbers. Goals, when there are any, replace the progress count. An ended quest is not
// complete either way.
bool QuestBase::IsComplete(bool count) const
{
    if (ended)
        return false;
    if (!count)
        return solved;
    if (!goals.empty())
        return std::all_of(goals.begin(), goals.end(),
                           [](const QuestBaseEntry& g) { return g.current >= g.needed; });
    return progress >= needed;
}

// Sets solved but does not clear it when the count falls short, so a quest solved earlier stays
// solved even where this returns false.
bool QuestBase::UpdateSolved()
{
    const bool complete = IsComplete(true);
    if (complete)
        solved = true;
    return complete;
}

// Fills the numbers as well as the flag, so that IsComplete agrees for both values of count. With
// goals, progress keeps its value.
void QuestBase::ForceSolve()
{
    if (goals.empty())
        progress = needed;
    for (QuestBaseEntry& goal : goals)
        goal.current = goal.needed;
    solved = true;
}

// Leaves solved and the progress as they are; from here on IsComplete, CountKill and TargetsLevel
// answer false.
void QuestBase::End(bool obsolete)
{
    ended = true;
    endedObsolete = obsolete;
}

bool QuestBase::IsTurnInNpcType(int npcType) const
{
    // Type 0 stands for no one, so a definition whose ReturnNpcType is 0 matches nobody.
    return npcType != 0 && definition && npcType == definition->ReturnNpcType;
}

int QuestBase::GetPriority() const
{
    return definition ? definition->Priority : 0;
}

// An ended quest counts as having progress even at 0, except for WarAgainstBarbarians, which
// answers false in any state.
bool QuestBase::HasAnyProgress() const
{
    if (questType == QuestType::WarAgainstBarbarians)
        return false;
    if (progress > 0 ||
        std::any_of(goals.begin(), goals.end(), [](const QuestBaseEntry& g) { return g.current > 0; }))
        return true;
    return ended;
}

// Returns whether the kill counted. ClearLevel is handled first because it accepts kills without
// looking at a target; goals come next, then the single target type.
bool QuestBase::CountKill(const MonsterType* killed, int killLevel)
{
    if (!killed || ended || solved || !CanProgress())
        return false;
    if (questType == QuestType::ClearLevel)
    {
        if (killLevel != GetTargetLevel())
            return false;
        // Destroying inanimate things does not help to clear a level.
        if (killed->Archetype && killed->Archetype->Inanimate)
            return false;
        AddProgress(1);
        return true;
    }
    if (!goals.empty() && questType != QuestType::Meeting)
    {
        // The first unfilled goal for the monster takes the kill, and just that one: with two
        // goals for the same monster needing 1 each, the first kill fills goal 0 and the second
        // goal 1. A variant of the monster does not count here, unlike for the single target
        // below.
        for (QuestBaseEntry& goal : goals)
            if (goal.monsterType == killed && goal.current < goal.needed)
            {
                ++goal.current;
                AddProgress(1);
                return true;
            }
        return false;
    }
    // A monster whose base type is the target counts too, one step up and no further.
    if (!targetType || (killed != targetType && killed->BaseMonsterType != targetType))
        return false;
    switch (questType)
    {
    case QuestType::KillMonsters:
    case QuestType::Recruit:
        break;
    case QuestType::Uprising:
    case QuestType::WarAgainstBarbarians:
        // The kill must happen on the quest's target level; GetTargetLevel computes it first if it
        // is unknown.
        if (killLevel != GetTargetLevel())
            return false;
        break;
    case QuestType::MonsterQuest:
        if (!goals.empty() && goals[0].monsterType == killed && goals[0].current < goals[0].needed &&
            (!definition->SpecificLevel || killLevel == GetTargetLevel()))
            ++goals[0].current;
        return true;
    default:
        return false;
    }
    AddProgress(1);
    return true;
}

// Takes the larger value instead of the sum, so merging the same state twice changes nothing: 3
// and 5 give 5. Goals are matched by position, and lists of different length are left alone.
// solved is not updated; that takes UpdateSolved.
void QuestBase::MergeProgress(const QuestBase& other)
{
    progress = std::max(progress, other.progress);
    if (goals.size() == other.goals.size())
        for (size_t i = 0; i < goals.size(); ++i)
            goals[i].current = std::max(goals[i].current, other.goals[i].current);
}

bool QuestBase::IsQuestItemEntry(const DatabaseEntry* entry) const
{
    // Once enough items are collected, further ones count only if the definition allows extras.
    if (!definition || ended || (progress >= needed && !definition->CanPickupExtra))
        return false;
    switch (questType)
    {
    case QuestType::MonsterQuestItem:
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Plague:
    case QuestType::Illness:
    {
        // The definition's item has priority; without one, the entry of the target monster type
        // itself identifies the item.
        const DatabaseEntry* wanted = definition->DefaultItem;
        if (!wanted)
            wanted = targetType ? targetType->Entry : nullptr;
        return wanted && wanted == entry;
    }
    case QuestType::LevelQuestItem:
    case QuestType::PoisonedSupply:
        return questItemEntry && questItemEntry == entry;
    default:
        return false;
    }
}

bool QuestBase::MatchesQuestItem(const DatabaseEntry* itemEntry, int itemLevel) const
{
    // The quest level is a minimum: at level 10 an item of level 12 fits and one of level 9 does
    // not.
    return definition && questType == QuestType::NeededItem && !ended && !solved && itemLevel >= level &&
           itemEntry && itemEntry == definition->DefaultItem;
}

MonsterType* QuestBase::GetTargetEntry(int n) const
{
    // An index outside the goals falls back to the quest's single target instead of failing.
    if (IsGoalType(questType) && n >= 0 && n < int(goals.size()))
        return goals[size_t(n)].monsterType;
    return targetType;
}

void QuestBase::SetTargetName(int n, const std::string& text)
{
    GetTargetNameRef(n) = text;
}

// The reference may point into goals, so it must not be kept across a change to that list. An
// index outside the goals yields targetName, which a write would then change.
std::string& QuestBase::GetTargetNameRef(int n)
{
    if (IsGoalType(questType) && n >= 0 && n < int(goals.size()))
        return goals[size_t(n)].name;
    return targetName;
}

// Chooses by the first rule that applies: town, escort, fixed area, a covenant's home, any level,
// and last a level fitting the monster level. It uses the stored levelFraction and draws nothing,
// so it can run at any time without disturbing the stream: fraction 0.37 of 20 levels is level 7.
void QuestBase::UpdateTargetLevel()
{
    targetLevel = secondTargetLevel = -1;
    if (!definition || !definition->HasWorldLevel)
        return;
    const QuestDefinition& d = *definition;
    // Comes before the check for the world, since it does not need one. Without a giver covenant
    // the level is 0.
    if (d.InTown)
    {
        const GameBase* game = GetGame();
        const CovenantBase* covenant =
            giverCovenant != -1 && game ? game->GetCovenant(giverCovenant) : nullptr;
        targetLevel = secondTargetLevel = covenant ? covenant->home.cell : 0;
        return;
    }
    if (!g_questWorld)
        return;
    if (questType == QuestType::Escort)
    {
        // The escort runs from a level picked for one monster level lower to one picked for the
        // quest's level, both with the same fraction. If the first cannot be found, both stay -1.
        const int first = g_questWorld->PickLevelForMonsterLevel(level - 1, levelFraction, false, originLevel,
                                                                 d.MaxLevelsAway);
        if (first == -1)
            return;
        targetLevel = first;
        secondTargetLevel =
            g_questWorld->PickLevelForMonsterLevel(level, levelFraction, false, originLevel, d.MaxLevelsAway);
    }
    else if (d.DefaultArea)
        targetLevel = g_questWorld->FindLevelByAreaEntry(d.DefaultArea);
    else if (d.PickRandomCovenantBulletinBoard)
    {
        const GameBase* game = GetGame();
        const CovenantBase* covenant =
            targetCovenant != -1 && game ? game->GetCovenant(targetCovenant) : nullptr;
        targetLevel = covenant ? covenant->home.cell : 0;
    }
    else if (d.AnyLevel)
        targetLevel = int(std::floor(levelFraction * float(g_questWorld->LevelCount())));
    else
        targetLevel = g_questWorld->PickLevelForMonsterLevel(level + d.LevelBonus, levelFraction,
                                                             d.AboveGroundOnly, originLevel, d.MaxLevelsAway);
}

// -1 means unknown as well as not found, so a failed pick is tried again on the next call.
int QuestBase::GetTargetLevel()
{
    if (targetLevel == -1)
        UpdateTargetLevel();
    return targetLevel;
}

int QuestBase::GetSecondTargetLevel()
{
    // Tests the first level because both are computed together; the second can rightly be -1 for
    // quests with one target.
    if (targetLevel == -1)
        UpdateTargetLevel();
    return secondTargetLevel;
}

bool QuestBase::TargetsLevel(int levelIndex)
{
    if (!IsActive() || ended || solved || questType == QuestType::Traps ||
        questType == QuestType::WanderingVendor)
        return false;
    // Also fills both cached levels, which the comparisons below read directly.
    if (GetTargetLevel() == -1)
        return false;
    if (levelIndex == targetLevel || levelIndex == secondTargetLevel)
        return true;
    // For a few types the level where the quest came from matters too, but only if a target level
    // exists.
    if (levelIndex != originLevel)
        return false;
    return (questType == QuestType::Delivery && definition->CanOnlyAcceptInPerson) ||
           questType == QuestType::NeededItem || questType == QuestType::Colonize;
}

bool QuestBase::TargetsLevelOrSubLevel(int levelIndex)
{
    if (TargetsLevel(levelIndex))
        return true;
    if (!g_questWorld)
        return false;
    std::vector<int> below;
    g_questWorld->CollectSubLevels(levelIndex, below);
    return std::any_of(below.begin(), below.end(), [this](int sub) { return TargetsLevel(sub); });
}

// With a limit on the distance, the cached levels were picked relative to the old origin, so they
// are dropped and picked again on the next request.
void QuestBase::SetOriginLevel(int levelIndex)
{
    if (levelIndex == originLevel)
        return;
    originLevel = levelIndex;
    if (definition && definition->MaxLevelsAway > 0)
        targetLevel = secondTargetLevel = -1;
}

void QuestBase::SetNpcNameSeed(int i, uint32_t value)
{
    // An unchanged seed keeps the cached name.
    if (i < 0 || i >= kPeople || npcNameSeeds[size_t(i)] == value)
        return;
    npcNameSeeds[size_t(i)] = value;
    npcNames[size_t(i)].clear();
}

float QuestBase::GetTimeLeft(const GameTime& now) const
{
    // A quest without a time limit also ends here as long as its default end time is not after
    // now.
    if (!(endTime > now))
        return 0.0f;
    return GameTime::Subtract(now, endTime).ToSeconds();
}

bool QuestBase::IsPastStart(const GameTime& now, float seconds) const
{
    // Applies to Debt quests and to definitions with a gather chance above 0; others answer false
    // however much time has passed.
    if (!definition || (definition->NpcGatherSuccessChance <= 0.0f && questType != QuestType::Debt))
        return false;
    return now > GameTime::AddSeconds(startTime, seconds);
}

// Unless the definition skips the check, the threat applies only when the first target's archetype
// is a zombie.
float QuestBase::GetZombieThreat() const
{
    if (!definition)
        return 0.0f;
    if (definition->ZombieThreatDontCheckType)
        return definition->ZombieThreat;
    const MonsterType* type = GetTargetEntry(0);
    return type && type->Archetype && type->Archetype->Zombie ? definition->ZombieThreat : 0.0f;
}

bool QuestBase::PreventsWinOfType(int winType) const
{
    if (!definition)
        return false;
    switch (winType)
    {
    case 38:
        return definition->PreventsWinDiplomatic;
    case 39:
        return definition->PreventsWinMilitary;
    case 40:
        return definition->PreventsWinEconomic;
    case 41:
        return definition->PreventsWinFear;
    case 42:
        return definition->PreventsWinLegend;
    default:
        return false;
    }
}

DatabaseEntry* QuestBase::GetDefinitionEntry() const
{
    return definition ? definition->GetEntry() : nullptr;
}

// Leaves the stream positioned at the first person's seed for the draws that follow. RollFromSeed
// and RollCounts seed again themselves, so they are not affected.
int QuestBase::SeedStreamWithNpcSeed() const
{
    Stream().Seed(kStream, npcNameSeeds[0]);
    return 0;
}

std::string QuestBase::GetDefaultItemName() const
{
    return definition && definition->DefaultItem ? DatabaseEntry::GetString(definition->DefaultItem, "Name")
                                                 : "";
}

int QuestBase::GetQuestItemLevel() const
{
    return questItemEntry ? DatabaseEntry::GetInt(questItemEntry, "ItemLevel") : 0;
}

std::string QuestBase::GetFirstPronoun(bool male) const
{
    if (!definition)
        return "";
    const std::vector<std::string>& list = male ? definition->MalePronoun : definition->FemalePronoun;
    return list.empty() ? "" : list.front();
}
