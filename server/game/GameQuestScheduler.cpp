// The world's own quests: the timers that make quests and events, the creation routines with their
// retries and variants, the starting batch of a new world, completion, turn-in and removal.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indices of the numbers world modifiers adjust.
constexpr int kModifiedEvents = 4;
constexpr int kModifiedStartingQuests = 23;
constexpr int kModifiedLeadershipQuests = 34;
constexpr int kRandomStream = 0;
constexpr int kMinTownNpcs = 3;         // fewer living town characters and the town counts as destroyed
constexpr int kOutbreakTries = 50;      // zombie uprisings and unique hunts of the starting batch
constexpr int kCovenantQuestTries = 100; // starting quests a covenant may be offered before it goes without
constexpr int kEpicQuestTries = 100;
constexpr int kNemesisTriesPerCovenant = 5;
constexpr const char* kUserVarQuestPrefix = "Quest_";

// A definition that stands for its variants: one of them is made in its place.
bool IsVariantBase(const QuestDefinition* definition)
{
    // A definition with a chance of its own is itself a variant and is made as it stands, even if
    // it carries SpawnVariant too.
    return DatabaseEntry::GetInt(definition->GetEntry(), "SpawnVariant") != 0 && definition->VariantChance == 0.0f;
}

float Uniform()
{
    // With no generator the result is 0, so a weighted draw settles on its first candidate with a
    // positive weight.
    return g_random ? g_random->Float(kRandomStream) : 0.0f;
}

uint32_t NextSeed()
{
    return g_random ? g_random->Next(kRandomStream) : 0u;
}

// The monster levels lo..hi at which the world has a level for the definition's target. A hunt drawn
// at a monster level that no level has fails each of its tries alike, so the draw keeps to these; a
// definition whose target level is not found by monster level keeps the whole range.
std::vector<int> LevelsWithATarget(const QuestDefinition& d, int lo, int hi)
{
    std::vector<int> levels;
    // The definition's target is looked up by monster level only if none of these other ways of
    // choosing a place applies.
    const bool byMonsterLevel = d.HasWorldLevel && !d.InTown && !d.DefaultArea && !d.PickRandomCovenantBulletinBoard &&
                                !d.AnyLevel && d.Type != QuestType::Escort;
    for (int level = lo; level <= hi; ++level)
        if (!byMonsterLevel || !g_world ||
            g_world->PickLevelForMonsterLevel(level + d.LevelBonus, 0.0f, d.AboveGroundOnly, -1, -1) >= 0)
            levels.push_back(level);
    return levels;
}

const QuestDefinition* DefinitionOf(const DatabaseEntry* entry)
{
    return entry && g_gameData ? g_gameData->FindQuestDefinitionByEntry(entry) : nullptr;
}

const QuestDefinition* DefinitionNamed(const std::string& name)
{
    // An empty name, a missing database or an entry without a definition all end in null, so
    // callers need just one test.
    return g_database && !name.empty() ? DefinitionOf(g_database->FindEntry(name)) : nullptr;
}

int WorldMinLevel()
{
    return g_world ? g_world->minMonsterLevel : 0;
}

int WorldMaxLevel()
{
    return g_world ? g_world->maxMonsterLevel : 0;
}

bool HasPlayer(const Game& game)
{
    return std::any_of(game.players.begin(), game.players.end(), [](const Player* p) { return p != nullptr; });
}

// Leaves a running timer alone, which lets UpdateQuests call it on every update without pushing
// the expiry back.
void Rearm(RandomTimer& timer, float minimum, float maximum)
{
    if (timer.armed && !timer.IsExpired())
        return;
    timer.min = minimum;
    timer.max = maximum;
    // Uniform between the bounds: 60 and 180 with a draw of 0.25 give 90. Equal bounds give a
    // fixed interval.
    timer.duration = timer.remaining = minimum + Uniform() * (maximum - minimum);
    timer.armed = true;
}

// A counted game-system list: the value paired with the first level bound at or above the level.
int PairedCount(const std::vector<int>& bounds, const std::vector<int>& counts, int level)
{
    // Lists of different length cannot be paired, and the answer is 0.
    if (bounds.size() != counts.size())
        return 0;
    // Bounds must ascend. With bounds 10, 20, 30 and counts 3, 5, 8, level 12 gives 5 and level 31
    // gives 0.
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (bounds[i] >= level)
            return counts[i];
    return 0;
}

std::vector<int> SystemInts(const char* key)
{
    std::vector<int> values;
    DatabaseEntry::GetInts(g_gameData ? g_gameData->GameSystemEntry : nullptr, key, values);
    return values;
}
} // namespace

// The more quests there are, the further down the list the chance is read. With thresholds 5, 10
// and chances 0.5, 0.2, a count of 4 gives 0.5, 5 gives 0.2 and 10 gives 0, so the last threshold
// acts as a cap. Thresholds must ascend.
float Game::ChanceByThreshold(const std::vector<int>& thresholds, const std::vector<float>& chances, int count)
{
    for (std::size_t i = 0; i < thresholds.size() && i < chances.size(); ++i)
        if (count < thresholds[i])
            return chances[i];
    return 0.0f;
}

// Runs in a fixed order: the starting batch, the work of expired timers, rearming, the quests' own
// updates, then requests raised by flags. Expiry has to be read before the rearming, which wipes
// it.
void Game::UpdateQuests(float dt)
{
    if (fakeGame || !HasPlayer(*this))
        return;
    // Waits for the first update that finds a player, since quest levels and givers may depend on
    // one.
    if (startingQuestsPending)
        StartInitialQuests();
    if (timers[GameTimer::NewQuest].IsExpired())
    {
        const int active = int(std::count_if(worldQuests.begin(), worldQuests.end(), [](const Quest* q) {
            return q && q->definition && q->definition->ActiveQuest;
        }));
        // The quest chance goes through the same modifier number as events.
        const float chance = ApplyWorldModifiers(-1, ChanceByThreshold(QuestThreshold, QuestChance, active),
                                                 kModifiedEvents);
        // The flags exclude quests or events; here events are left out. The creation calls after
        // this one run on the same expiry whatever the chance decided.
        if (playerLeftFirstLevel && g_random && g_random->Chance(chance, kRandomStream))
            CreateRandomQuestOrEvent(false, true);
        if (CountBurnedHouseBlocks(0) > 0)
            CreateQuest("QuestMonsterQuestItemRestoreHouse", nullptr, nullptr);
        DrawLottery();
        CreateKarmaQuests();
    }
    if (timers[GameTimer::NewLeadershipQuest].IsExpired())
    {
        // Counts open quests only, whereas the active count above includes solved or ended ones
        // still in the list.
        const int leading = int(std::count_if(worldQuests.begin(), worldQuests.end(), [](const Quest* q) {
            return q && q->definition && q->definition->Leadership && !q->ended && !q->solved;
        }));
        const float chance = ApplyWorldModifiers(
            -1, ChanceByThreshold(LeadershipQuestThreshold, LeadershipQuestChance, leading), kModifiedLeadershipQuests);
        // A chance of zero is tested first so that it uses up no draw from the random stream.
        if (chance > 0.0f && Uniform() < chance)
            CreateLeadershipQuest();
    }
    if (timers[GameTimer::NewEvent].IsExpired() && playerLeftFirstLevel)
    {
        const float chance = ApplyWorldModifiers(-1, EventChance, kModifiedEvents);
        if (g_random && g_random->Chance(chance, kRandomStream))
            CreateRandomQuestOrEvent(true, false);
    }
    // Checks its own timer, so it must come before that timer is rearmed below.
    DeleteOldQuest();
    Rearm(timers[GameTimer::NewQuest], NewQuestMinTime, NewQuestMaxTime);
    Rearm(timers[GameTimer::NewLeadershipQuest], NewLeadershipQuestMinTime, NewLeadershipQuestMaxTime);
    Rearm(timers[GameTimer::NewEvent], NewEventMinTime, NewEventMaxTime);
    Rearm(timers[GameTimer::DeleteOldQuests], DeleteOldQuestsTime, DeleteOldQuestsTime);
    // By index: an update may add quests (the list grows) or remove them (the slot empties).
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
    {
        Quest* quest = worldQuests[i];
        if (!quest)
            continue;
        // Names the slot being updated for the length of the call; -1 means that no quest is
        // updating.
        updatingQuestId = int(i);
        quest->Update(dt, nullptr);
        updatingQuestId = -1;
    }
    if (createQuestNow)
    {
        // Cleared before the work, so one request is served once, even if nothing can be made.
        createQuestNow = false;
        TryCreateQuest(static_cast<const QuestDefinition*>(nullptr), nullptr, -1, false, false);
        CreateRandomQuestOrEvent(false, false);
    }
    if (spawnMonsterNow)
    {
        spawnMonsterNow = false;
        Player* local = GetLocalPlayer();
        if (local && g_gameData && g_spawnSystem && g_random && !g_gameData->MonsterTypes.empty())
        {
            const auto& types = g_gameData->MonsterTypes;
            MonsterType* type = types[std::size_t(g_random->Int(int(types.size()), 0))];
            g_spawnSystem->SpawnMonster(type, local->position, local->GetStat(CharacterStat::Level), 0, 0, nullptr);
        }
    }
}

// Turns a requested level into one a quest may have. A request of -1 draws from the allowed range,
// any other value is clamped into it, and minimumOnly merely lifts the value to the world's
// minimum, leaving out both the upper bound and the players' levels.
int Game::PickQuestLevel(int level, bool minimumOnly)
{
    const int worldMin = WorldMinLevel();
    const int worldMax = WorldMaxLevel();
    if (minimumOnly)
        return std::max(level, worldMin);
    int lo = worldMin;
    int hi = worldMax;
    if (g_gameData && g_gameData->QuestLevelIsBasedOnPlayersLevel)
    {
        bool any = false;
        for (const Player* player : players)
            if (player)
            {
                const int l = player->GetStat(CharacterStat::Level);
                lo = any ? std::min(lo, l) : l;
                hi = any ? std::max(hi, l) : l;
                any = true;
            }
        if (!any)
            return level <= 0 ? 0 : level;
        // For a world of 1 to 50, players at 10 and 14, an easy difference of 3, a hard one of 2
        // and hard quests from level 10, the range is 7 to 16. The inner max keeps the clamp's
        // bounds in order, which std::clamp requires.
        lo = std::max(std::clamp(lo - EasyQuestLevelDiff, worldMin, std::max(worldMin, worldMax)), 1);
        if (hi >= MinLevelForHardQuests)
            hi += HardQuestLevelDiff;
        hi = std::min(hi, worldMax);
        // A range of one level is widened by one, upwards if the world allows it and otherwise
        // downwards: 50 to 50 in a world ending at 50 becomes 49 to 50.
        if (lo == hi)
        {
            if (hi < worldMax)
                ++hi;
            else if (lo > worldMin)
                --lo;
        }
    }
    if (level == -1)
    {
        const int n = hi - lo + 1;
        if (n <= 0)
            return lo;
        // From 7 to 16 there are 10 levels; a draw of 0.37 gives k = 3 and level 10. The test
        // below covers a draw of exactly 1, which would land past the end.
        int k = int(std::floor(Uniform() * float(n)));
        if (k >= n)
            k = n - 1;
        return lo + k;
    }
    return std::clamp(level, lo, std::max(lo, hi));
}

const QuestDefinition* Game::DrawRandomQuestDefinition() const
{
    if (!g_gameData)
        return nullptr;
    // The precomputed total of the extra types has to match the sum of the chances in
    // extraQuestTypes, or the draw is skewed.
    float total = extraQuestTypeTotal;
    for (const QuestDefinition* d : g_gameData->QuestDefinitions)
        if (d && d->RandomQuestChance > 0.0f)
            total += d->RandomQuestChance;
    if (!(total > 0.0f))
        return nullptr;
    // Each weight is taken off r until it drops below zero. With weights 2 and 3 and a draw of
    // 0.5, r starts at 2.5, is 0.5 after the first and negative at the second, which is chosen.
    float r = Uniform() * total;
    for (const QuestDefinition* d : g_gameData->QuestDefinitions)
        if (d && d->RandomQuestChance > 0.0f && (r -= d->RandomQuestChance) < 0.0f)
            return d;
    for (const ExtraTypeChance& extra : extraQuestTypes)
        if ((r -= extra.chance) < 0.0f)
            return DefinitionOf(extra.entry);
    // Reached when rounding leaves r at or above zero after the last weight; callers treat it as
    // nothing drawn.
    return nullptr;
}

// Draws by weight among the definitions derived from the base that suit the level. The previous
// quest's definition is left out, so a chain does not get the same variant twice running. On null,
// TryCreateQuest falls back to a random definition, while CreateQuest gives up.
const QuestDefinition* Game::DrawQuestVariant(const QuestDefinition* definition, int level,
                                              const Quest* previous) const
{
    if (!definition || !g_gameData)
        return nullptr;
    const DatabaseEntry* base = definition->GetEntry();
    const QuestDefinition* before = previous ? previous->definition : nullptr;
    std::vector<const QuestDefinition*> variants;
    float total = 0.0f;
    for (const QuestDefinition* d : g_gameData->QuestDefinitions)
        if (d && d != definition && d != before && d->VariantChance > 0.0f && d->MinLevel <= level &&
            DatabaseEntry::DerivesFrom(d->GetEntry(), base))
        {
            variants.push_back(d);
            total += d->VariantChance;
        }
    if (variants.empty())
        return nullptr;
    float r = Uniform() * total;
    for (const QuestDefinition* d : variants)
        if ((r -= d->VariantChance) < 0.0f)
            return d;
    // Rounding may leave r just above zero, so the last variant stands in.
    return variants.back();
}

// Makes a quest with up to CreateQuestTries attempts, a null definition meaning a random one.
// Level, variant and seed are drawn afresh each time, so a setup that failed once may work the
// next time. A quest that succeeds passes to the world list; otherwise it is cleaned up and
// deleted here.
Quest* Game::TryCreateQuest(const QuestDefinition* definition, Quest* previous, int level, bool minimumOnly,
                            bool waitingForItem)
{
    if (fakeGame || CreateQuestTries <= 0)
        return nullptr;
    int duplicates = 0;
    for (int attempt = 0; attempt < CreateQuestTries; ++attempt)
    {
        const int l = PickQuestLevel(level, minimumOnly);
        const QuestDefinition* use = definition;
        if (use && IsVariantBase(use))
            use = DrawQuestVariant(use, l, previous);
        if (!use)
            use = DrawRandomQuestDefinition();
        // Ends the whole call instead of using another attempt.
        if (!use || !use->GetEntry())
            return nullptr;
        auto* quest = new Quest;
        quest->waitingForItem = waitingForItem;
        quest->InitNew(l, NextSeed(), use->GetEntry(), elapsed);
        if (quest->IsValid())
            quest->Setup(false, previous);
        // An event leaves no quest behind, so null here can also mean that it took place. Callers
        // that must know use CreateQuest, which reports it.
        if (use->EventOnly)
        {
            // Its events happened while it was set up.
            quest->Cleanup();
            delete quest;
            return nullptr;
        }
        if (!quest->IsValid() || quest->setupFailed || quest->failed)
        {
            // A quest the world already has open is no failure worth a line.
            if (!use->DuplicatesAllowed && HasDuplicateQuest(quest))
                ++duplicates;
            quest->Cleanup();
            delete quest;
            continue;
        }
        if (IsAlreadySolved(quest))
        {
            // The successor's name comes from the definition, which outlives the quest. The call
            // recurses, so a chain of already solved quests is followed until one is still to be
            // done or the names run out.
            const QuestDefinition* next = DefinitionNamed(use->NextQuest);
            quest->Cleanup();
            delete quest;
            return next ? TryCreateQuest(next, nullptr, -1, false, false) : nullptr;
        }
        AddQuest(quest, previous);
        return quest;
    }
    // Stays silent if every attempt ended as a duplicate: with 10 tries, 10 duplicates log
    // nothing, while 9 and one other failure do. Random quests are not logged either.
    if (definition && duplicates < CreateQuestTries)
        LogPrint(FormatString("The quest %s could not be set up in %d tries\n", definition->GetEntryName().c_str(),
                              CreateQuestTries));
    return nullptr;
}

// One attempt with a given giver, target and third npc. eventHappened tells the two kinds of null
// apart: true means that an event ran and left no quest.
Quest* Game::CreateQuest(const QuestDefinition* definition, int level, Entity* giver, Entity* target, Entity* other,
                         bool waitingForItem, bool& eventHappened)
{
    eventHappened = false;
    if (fakeGame)
        return nullptr;
    // A given level is only lifted to the world's minimum; no upper bound applies.
    const int l = level == -1 ? PickQuestLevel(-1, false) : std::max(level, WorldMinLevel());
    const QuestDefinition* use = definition;
    if (use && IsVariantBase(use))
        use = DrawQuestVariant(use, l, nullptr);
    if (!use || !use->GetEntry())
        return nullptr;
    auto* quest = new Quest;
    quest->waitingForItem = waitingForItem;
    quest->InitNew(l, NextSeed(), use->GetEntry(), elapsed);
    // Set between InitNew and Setup, so that Setup finds them in place.
    quest->giver = giver;
    quest->target = target;
    quest->thirdNpc = other;
    if (quest->IsValid())
        quest->Setup(false, nullptr);
    if (!quest->IsValid() || quest->setupFailed || quest->failed)
    {
        quest->Cleanup();
        delete quest;
        return nullptr;
    }
    if (IsAlreadySolved(quest))
    {
        const QuestDefinition* next = DefinitionNamed(use->NextQuest);
        quest->Cleanup();
        delete quest;
        return next ? TryCreateQuest(next, nullptr, -1, false, false) : nullptr;
    }
    // Tested after the failure checks, so the flag is raised just for an event whose setup
    // succeeded.
    if (use->EventOnly)
    {
        quest->Cleanup();
        delete quest;
        eventHappened = true;
        return nullptr;
    }
    AddQuest(quest, nullptr);
    return quest;
}

Quest* Game::CreateQuest(const std::string& entryName, Entity* giver, Entity* target)
{
    const QuestDefinition* definition = DefinitionNamed(entryName);
    bool eventHappened = false;
    // The event flag is dropped here, so callers by name cannot tell an event from a failure.
    return definition ? CreateQuest(definition, -1, giver, target, nullptr, false, eventHappened) : nullptr;
}

// Retries CreateQuest with the same people. It stops at the first event, which would otherwise
// happen again on the next attempt. eventHappened is raised but not cleared here, so the caller
// must set it to false beforehand.
Quest* Game::TryCreateQuestRepeated(const QuestDefinition* definition, Entity* giver, Entity* target,
                                    bool waitingForItem, int level, bool& eventHappened)
{
    for (int attempt = 0; attempt < CreateQuestTries; ++attempt)
    {
        bool happened = false;
        if (Quest* quest = CreateQuest(definition, level, giver, target, nullptr, waitingForItem, happened))
            return quest;
        if (happened)
        {
            eventHappened = true;
            break;
        }
    }
    return nullptr;
}

Quest* Game::CreateQuestOfType(int questType, Quest* previous)
{
    const QuestDefinition* definition = g_gameData ? g_gameData->FindQuestDefinitionByType(questType) : nullptr;
    return definition ? TryCreateQuest(definition, previous, -1, false, false) : nullptr;
}

Quest* Game::CreateUniqueMonsterSpottedQuest(Entity* giver)
{
    const QuestDefinition* definition =
        g_gameData ? g_gameData->FindQuestDefinitionByType(QuestType::UniqueMonsterSpotted) : nullptr;
    bool eventHappened = false;
    return definition ? CreateQuest(definition, -1, giver, nullptr, nullptr, false, eventHappened) : nullptr;
}

// Makes one draw over quests and events together, in proportion to their totals. With 30 for
// quests and 10 for events, r below 30 falls on a quest and the rest on an event. An excluded pool
// adds nothing to the total.
void Game::CreateRandomQuestOrEvent(bool excludeQuests, bool excludeEvents)
{
    if (fakeGame || !g_gameData)
        return;
    float questTotal = 0.0f;
    float eventTotal = 0.0f;
    if (!excludeQuests)
    {
        questTotal = extraQuestTypeTotal;
        for (const QuestDefinition* d : g_gameData->QuestDefinitions)
            questTotal += d && d->RandomQuestChance > 0.0f ? d->RandomQuestChance : 0.0f;
    }
    if (!excludeEvents)
    {
        eventTotal = extraEventTypeTotal;
        for (const QuestDefinition* d : g_gameData->QuestDefinitions)
            eventTotal += d && d->RandomEventChance > 0.0f ? d->RandomEventChance : 0.0f;
    }
    if (!(questTotal + eventTotal > 0.0f))
        return;
    float r = Uniform() * (questTotal + eventTotal);
    const QuestDefinition* chosen = nullptr;
    // Both walks take from the same r, so the second goes on where the first left off. Once
    // something is chosen, the leading test stops any further subtraction.
    auto walk = [&](float QuestDefinition::*weight, const std::vector<ExtraTypeChance>& extras) {
        for (const QuestDefinition* d : g_gameData->QuestDefinitions)
            if (!chosen && d && d->*weight > 0.0f && (r -= d->*weight) < 0.0f)
                chosen = d;
        for (const ExtraTypeChance& extra : extras)
            if (!chosen && (r -= extra.chance) < 0.0f)
                chosen = DefinitionOf(extra.entry);
    };
    if (!excludeQuests)
        walk(&QuestDefinition::RandomQuestChance, extraQuestTypes);
    if (!chosen && !excludeEvents)
        walk(&QuestDefinition::RandomEventChance, extraEventTypes);
    if (!chosen || !chosen->GetEntry())
        return;
    auto* quest = new Quest;
    quest->InitNew(PickQuestLevel(-1, false), NextSeed(), chosen->GetEntry(), elapsed);
    if (quest->IsValid())
        quest->Setup(false, nullptr);
    // There is no second attempt: a failed setup means that nothing comes of this draw. An event
    // has done its work during Setup and is discarded as well.
    if (chosen->EventOnly || !quest->IsValid() || quest->setupFailed || quest->failed)
    {
        quest->Cleanup();
        delete quest;
        return;
    }
    AddQuest(quest, nullptr);
}

// Takes ownership of the quest and gives it its id, which is its place in the list. previous is
// the quest it follows from, or null.
void Game::AddQuest(Quest* quest, Quest* previous)
{
    if (!quest)
        return;
    // Holes are filled first and nothing is shifted, since ids are indices: in A, empty, C the new
    // quest gets 1. An id can therefore return with a different quest behind it.
    auto free = std::find(worldQuests.begin(), worldQuests.end(), nullptr);
    if (free == worldQuests.end())
        free = worldQuests.insert(worldQuests.end(), nullptr);
    *free = quest;
    quest->index = int(free - worldQuests.begin());
    quest->questId = quest->index;
    quest->hasParent = previous != nullptr;
    quest->linkedQuestId = previous ? previous->index : -1;
    noQuestsYet = false;
    // Handing the quest to every player waits for the players' accepting of quests.
    if (const DatabaseEntry* entry = quest->definition ? quest->definition->GetEntry() : nullptr)
        ++questsAddedByEntry[entry];
    // The players hear of it once it has its place in the list.
    Quest::AnnounceStart(previous, quest, false);
}

// The first player's record speaks for the world; with no player there, nothing counts as solved.
bool Game::IsAlreadySolved(const Quest* quest) const
{
    const Player* first = players.empty() ? nullptr : players[0];
    return quest && quest->definition && quest->definition->SkipIfSolved && first && quest->IsSolvedBitSet(first);
}

// Solves the world's quest and then the copy of each player who holds it, handing it out first
// where the definition says so.
void Game::BeginQuest(int id)
{
    Quest* quest = GetQuest(id);
    if (!quest || !quest->IsValid())
        return;
    quest->ForceSolve();
    quest->solved = true;
    const QuestDefinition* definition = quest->definition;
    // Iterates over a copy of the list, so that changes to players during the turn-in do not
    // disturb the loop.
    for (Player* player : std::vector<Player*>(players))
    {
        // A turn-in below removes the quest, after which the id no longer leads to it and the
        // remaining players are passed over. This check must come before the quest is used again.
        if (!player || GetQuest(id) != quest)
            continue;
        // Comes before the slot lookup, so that a player who has just been given the quest is
        // found as a holder.
        if (definition->AutoGiveToPlayerWhenCompleted)
            player->AcceptQuest(id, 0);
        const int slot = player->FindQuestSlot(id);
        if (slot < 0)
            continue;
        Quest* copy = player->GetQuestSlot(slot);
        copy->ForceSolve();
        copy->solved = true;
        if (definition->AutoSolveQuestByPlayer)
            TurnInWorldQuest(id, player);
    }
}

// Closes a quest for good. It is recorded and marked first, its reactions run while the id still
// finds it, the holders' slots are reset, and removal comes last.
void Game::TurnInWorldQuest(int id, Player* player)
{
    Quest* quest = GetQuest(id);
    if (!quest || !quest->IsValid())
        return;
    RecordQuestSolved(quest);
    ++questsSolved;
    quest->solved = true;
    quest->closed = true;
    // The world hears of it, and the quest's own reactions to being solved run (the other covenants
    // see who got the help among them).
    OnQuestSolved(id, player);
    // Needed before the removal: AddQuest may give the freed id to a new quest, and a slot still
    // carrying it would then seem to hold that one.
    for (Player* holder : players)
        if (holder)
            if (const int slot = holder->FindQuestSlot(id); slot >= 0)
                holder->GetQuestSlot(slot)->Init();
    RemoveQuest(id);
}

void Game::SolveQuestByCovenant(int id, Covenant* covenant)
{
    Quest* quest = GetQuest(id);
    if (!quest || !quest->IsValid())
        return;
    // With no covenant the quest still ends, but nobody is rewarded and no notice goes out.
    if (covenant)
    {
        quest->RewardSolvingCovenant(covenant);
        if (quest->questType == QuestType::Recruit)
            quest->SendNotice(LIFESTONE_TEXT_KEY("QuestSolvedRecruitOtherCovenant", "%s",
                                                 CovenantNameForText(covenant).c_str()));
    }
    quest->End(false, true);
    // Set before the end is propagated, so that the reason is already in place when the news goes
    // round.
    quest->failReason = Quest::kEndSolvedByCovenant;
    PropagateQuestEnd(id);
    RemoveQuestIfUntaken(id);
}

bool Game::RemoveQuestIfUntaken(int id)
{
    return RemoveWorldQuest(id);
}

int Game::MinInitialQuests(int level) const
{
    int count = PairedCount(SystemInts("InitialQuestsMaxLevel"), SystemInts("MinInitialQuests"), level);
    const DatabaseEntry* entry = g_gameData ? g_gameData->GameSystemEntry : nullptr;
    // With this setting the table's number is per covenant: 2 from the table and 5 live covenants
    // give 2 * 4 = 8.
    if (const int perCovenant = DatabaseEntry::GetInt(entry, "InitialQuestsPerCovenant"); perCovenant != 0)
        count *= CountLiveCovenants(true) - 1;
    return count;
}

int Game::MaxInitialQuests(int level) const
{
    int count = PairedCount(SystemInts("InitialQuestsMaxLevel"), SystemInts("MaxInitialQuests"), level);
    const DatabaseEntry* entry = g_gameData ? g_gameData->GameSystemEntry : nullptr;
    // Scales exactly as in MinInitialQuests, so both ends of the range grow together.
    if (const int perCovenant = DatabaseEntry::GetInt(entry, "InitialQuestsPerCovenant"); perCovenant != 0)
        count *= CountLiveCovenants(true) - 1;
    return count;
}

void Game::AddUserVarQuests()
{
    if (!g_userVarSystem)
        return;
    std::vector<UserVar*> vars;
    g_userVarSystem->FindWithPrefix(kUserVarQuestPrefix, vars);
    const std::size_t prefix = std::string(kUserVarQuestPrefix).size();
    // A variable Quest_Foo with a nonzero value asks for the quest named Foo. One that is just the
    // prefix names no quest and is passed over.
    for (const UserVar* var : vars)
        if (var && var->GetInt() != 0 && var->GetName().size() > prefix)
            if (const QuestDefinition* definition = DefinitionNamed(var->GetName().substr(prefix)))
                TryCreateQuest(definition, nullptr, -1, false, false);
}

// Fills a new world in stages. Later stages look at what earlier ones made: covenants that already
// have a quest are skipped, the epic is placed above the hardest quest, and the nemesis is picked
// from the finished list, so the order matters.
void Game::StartInitialQuests()
{
    startingQuestsPending = false;
    if (fakeGame)
        return;
    // If this quest is made it replaces the whole batch; if it cannot be made, the normal start
    // goes ahead.
    if (CountLivingTownNpcs() < kMinTownNpcs && CreateQuest("BaseQuestTownDestroyed", nullptr, nullptr))
        return;
    const int m = WorldMinLevel();
    // Draws a level from a band above the world's minimum. With a minimum of 10 and offsets 0 to 4
    // it gives 10 to 14; the min covers a draw of exactly 1.
    auto bandLevel = [this, m]() {
        const int span = std::max(0, InitialQuestsMaxLevelOffset - InitialQuestsMinLevelOffset);
        int k = int(std::floor(Uniform() * float(span + 1)));
        k = std::min(k, span);
        return m + InitialQuestsMinLevelOffset + k;
    };
    const bool randomStarts = g_world && g_world->allowRandomStartingQuests;
    if (randomStarts)
    {
        const int lo = MinInitialQuests(m);
        const int hi = std::max(lo, MaxInitialQuests(m));
        const int drawn = g_random ? g_random->Range(lo, hi, kRandomStream) : lo;
        // Rounded up, so a modified 3.2 becomes 4. This counts attempts to create, and some may
        // yield no quest.
        const int n = int(std::ceil(ApplyWorldModifiers(-1, float(drawn), kModifiedStartingQuests)));
        for (int i = 0; i < n; ++i)
            TryCreateQuest(static_cast<const QuestDefinition*>(nullptr), nullptr, bandLevel(), true, false);
    }
    for (const std::string& name : BeginningQuest)
        if (const QuestDefinition* definition = DefinitionNamed(name))
            TryCreateQuest(definition, nullptr, -1, false, false);
    if (g_world)
        for (std::size_t i = 0; i < g_world->beginningQuests.size(); ++i)
        {
            const QuestDefinition* definition = DefinitionNamed(g_world->beginningQuests[i]);
            if (!definition)
                continue;
            // This list runs parallel to the quest names but may be shorter; a missing name means
            // no particular covenant.
            const std::string covenantName =
                i < g_world->beginningQuestsCovenant.size() ? g_world->beginningQuestsCovenant[i] : std::string();
            const DatabaseEntry* kind = g_database && !covenantName.empty() ? g_database->FindEntry(covenantName) : nullptr;
            Actor* giver = nullptr;
            // Takes a member of the first matching covenant that can supply one. If none can, the
            // quest is created without a fixed giver, and with retries.
            for (const Covenant* covenant : covenants)
                if (!giver && kind && covenant && !covenant->destroyed && covenant->GetDefinition() &&
                    covenant->GetDefinition()->GetEntry() == kind)
                    giver = covenant->GetRandomRecruitMember(nullptr);
            bool happened = false;
            if (giver)
                CreateQuest(definition, -1, giver, nullptr, nullptr, false, happened);
            else
                TryCreateQuest(definition, nullptr, -1, false, false);
        }
    AddUserVarQuests();
    const Covenant* own = GetFirstPlayerCovenant();
    if (Entity* board = own ? own->bulletinBoard.GetAs<Entity>() : nullptr)
    {
        const int wanted = g_gameData ? g_gameData->ExtraStartingZombieUprisings : 0;
        int made = 0;
        // The board serves as giver and target. The try limit ends the loop if the quest keeps
        // failing before the wanted number is reached.
        for (int attempt = 0; attempt < kOutbreakTries && made < wanted; ++attempt)
            if (CreateQuest("QuestUprisingZombie", board, board))
                ++made;
    }
    if (g_gameData && g_gameData->WinConditionAllWorldQuestsSolved)
        if (const QuestDefinition* hunt = DefinitionNamed("QuestUniqueMonsterSpotted"))
            for (int attempt = 0; attempt < kOutbreakTries && CheckVictory(true); ++attempt)
                TryCreateQuest(hunt, nullptr, bandLevel(), true, false);
    if (g_gameData && g_gameData->EachCovenantStartsWithAQuest && randomStarts)
        for (Covenant* covenant : covenants)
        {
            if (!covenant || covenant->destroyed || IsPlayerCovenant(covenant) ||
                HasOpenQuestForCovenant(covenant))
                continue;
            // The giver of a random quest cannot be asked for, so quests are drawn until one comes
            // from this covenant. The others are removed at once, and the covenant goes without if
            // the tries run out.
            for (int attempt = 0; attempt < kCovenantQuestTries; ++attempt)
            {
                Quest* quest =
                    TryCreateQuest(static_cast<const QuestDefinition*>(nullptr), nullptr, bandLevel(), true, true);
                if (!quest)
                    continue;
                if (quest->GetGiverCovenantIndex() != covenant->index)
                {
                    RemoveQuest(quest->index);
                    continue;
                }
                // Created with the flag set; it is cleared just on the quest that is kept.
                quest->waitingForItem = false;
                break;
            }
        }
    // An epic quest above the hardest one there is.
    const Quest* hardest = nullptr;
    for (const Quest* quest : worldQuests)
        if (quest && quest->IsValid() && (!hardest || quest->level > hardest->level))
            hardest = quest;
    // Nothing is added if the hardest quest is already epic.
    if (!hardest || !hardest->definition->Epic)
    {
        // One above the hardest, within the world's range: 18 gives 19, and an empty list gives 1.
        const int target = std::min(hardest ? hardest->level + 1 : 1, WorldMaxLevel());
        for (int attempt = 0; attempt < kEpicQuestTries; ++attempt)
        {
            const QuestDefinition* definition = DrawRandomQuestDefinition();
            // A draw that is not epic still uses up a try.
            if (!definition || !definition->Epic)
                continue;
            bool happened = false;
            Entity* first = players.empty() ? nullptr : players[0];
            // Tries with the first player as giver, and only if that yields no quest, without a
            // given giver.
            if (TryCreateQuestRepeated(definition, first, nullptr, false, target, happened) ||
                TryCreateQuest(definition, nullptr, target, true, false))
                break;
        }
    }
    // The nemesis: the best hunt of the upper quarter of the world's levels.
    const int lo = WorldMinLevel();
    const int hi = WorldMaxLevel();
    // Levels 1 to 50 give 1 + 0.75 * 49 = 37.75, rounded up to 38.
    const int nemesisLevel = int(std::ceil(float(lo) + 0.75f * float(hi - lo)));
    // The quests made so far get the first chance; hunts are created below only while nemesisQuest
    // stays negative.
    PickNemesis(nullptr, nemesisLevel);
    for (const char* name : {"QuestUniqueMonsterSpotted", "QuestRenegade"})
    {
        const QuestDefinition* definition = DefinitionNamed(name);
        if (!definition)
            continue;
        const std::vector<int> levels = LevelsWithATarget(*definition, nemesisLevel, std::max(nemesisLevel, hi));
        // No usable level means no tries, which also keeps the index below off an empty list. With
        // 4 live covenants there are 20 tries for each hunt.
        const int tries = levels.empty() ? 0 : kNemesisTriesPerCovenant * CountLiveCovenants(true);
        for (int attempt = 0; nemesisQuest < 0 && attempt < tries; ++attempt)
        {
            const int last = int(levels.size()) - 1;
            const int level = levels[std::size_t(g_random ? g_random->Range(0, last, kRandomStream) : 0)];
            TryCreateQuest(definition, nullptr, level, true, false);
            // Picked again after each creation, so the loop stops as soon as a hunt fits, and the
            // second kind of hunt is used only if the first brought none.
            PickNemesis(nullptr, nemesisLevel);
        }
    }
    // The last resort lowers the wanted level to 0.
    if (nemesisQuest < 0)
        PickNemesis(nullptr, 0);
    PickArchNemesis(true);
    startingQuestsPending = false;
}
