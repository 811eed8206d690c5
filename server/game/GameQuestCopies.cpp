// Look-ups over the world quests, the players' copies kept in step with them, and quests started
// from items.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestDefinition.h"
#include "server/PersistentWorld.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr int kStatInfluence = 3;     // the covenant stat that stands for the total influence
constexpr int kStateNotMet = 0;       // CovenantRelationState
constexpr int kStateWar = 3;
constexpr int kStateHostile = 4;
constexpr float kSameAreaWeight = 2000.0f;
constexpr float kDistanceWeight = 1000.0f;

// A level of -1 marks a quest as not in use, even if the object and its definition exist.
bool InUse(const Quest* quest)
{
    return quest && quest->level != -1 && quest->definition;
}

// Calls f with each player who holds the quest and that player's own copy. The loop runs over the
// live player list, so f must not add or remove players.
template <typename F>
void ForEachCopy(const Game& game, int id, F&& f)
{
    for (Player* player : game.players)
        if (player)
            if (const int slot = player->FindQuestSlot(id); slot >= 0)
                f(*player, *player->GetQuestSlot(slot));
}

// The sizes are compared first because std::equal reads b for the whole length of a. The casts
// matter too: std::tolower is undefined for a negative char.
bool SameNameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

// A free index is a null entry in the list. With no null entry the answer is -1, and the list is
// not grown here.
int Game::FirstFreeQuestIndex() const
{
    const auto free = std::find(worldQuests.begin(), worldQuests.end(), nullptr);
    return free == worldQuests.end() ? -1 : int(free - worldQuests.begin());
}

int Game::CountActiveQuests() const
{
    return int(std::count_if(worldQuests.begin(), worldQuests.end(),
                             [](const Quest* q) { return q && q->definition && q->definition->ActiveQuest; }));
}

// Ended and solved quests are found as well; use IsQuestTypeOpen when only a running quest should
// count.
Quest* Game::FindQuestOfType(int questType) const
{
    for (Quest* quest : worldQuests)
        if (quest && quest->questType == questType)
            return quest;
    return nullptr;
}

bool Game::IsQuestTypeOpen(int questType) const
{
    return std::any_of(worldQuests.begin(), worldQuests.end(), [questType](const Quest* q) {
        return q && q->questType == questType && !q->ended && !q->solved;
    });
}

// Matches by descent, so a quest whose entry derives from the given one is found as well. The
// first match in list order wins, and a null entry finds nothing.
Quest* Game::FindWaitingItemQuest(const DatabaseEntry* entry) const
{
    if (!entry)
        return nullptr;
    for (Quest* quest : worldQuests)
        if (InUse(quest) && !quest->ended && !quest->solved && quest->waitingForItem &&
            DatabaseEntry::DerivesFrom(quest->definition->GetEntry(), entry))
            return quest;
    return nullptr;
}

// Looks at the players' copies rather than the world quest: a copy counts while it is solved but
// has not yet ended.
bool Game::IsQuestSolvedByAnyPlayer(int id) const
{
    bool solvedCopy = false;
    ForEachCopy(*this, id, [&](Player&, Quest& copy) { solvedCopy = solvedCopy || (copy.solved && !copy.ended); });
    return solvedCopy;
}

bool Game::AnyQuestTargetsLevel(int level) const
{
    return std::any_of(worldQuests.begin(), worldQuests.end(),
                       [level](Quest* q) { return q && static_cast<QuestBase*>(q)->TargetsLevel(level); });
}

bool Game::AnyPlayerQuestTargetsLevel(int level) const
{
    for (const Player* player : players)
    {
        // Dead players are passed over, but health is only judged when the maximum is at least 1.
        // A player whose maximum is still 0 is therefore treated as present.
        if (!player || player->position.cell != level ||
            (player->GetMaxHealth() >= 1 && player->GetHealth() <= 0))
            continue;
        // The player's slots only show that the quest is held; the target level is read from the
        // world quest, not from the copy.
        for (Quest* quest : worldQuests)
            if (quest && player->FindQuestSlot(quest->index) >= 0 && static_cast<QuestBase*>(quest)->TargetsLevel(level))
                return true;
    }
    return false;
}

void Game::CollectQuestsOpenToCovenant(const Covenant* covenant, std::vector<int>& out) const
{
    out.clear();
    // A null covenant is not an error: IsOpenTo is then asked about a null leader.
    const Entity* head = covenant ? covenant->GetLeader() : nullptr;
    for (const Quest* quest : worldQuests)
        if (InUse(quest) && quest->IsOpenTo(head))
            out.push_back(quest->index);
}

// True when another world quest has the same entry name, ignoring case, or when an entity made
// from that entry is found. The quest itself is skipped, otherwise it would always match its own
// name.
bool Game::IsQuestOrEntityPresent(const Quest* quest) const
{
    if (!quest || !quest->definition)
        return false;
    const std::string name = quest->definition->GetEntryName();
    for (const Quest* other : worldQuests)
        if (other && other != quest && other->definition && SameNameNoCase(other->definition->GetEntryName(), name))
            return true;
    const DatabaseEntry* entry = g_database ? g_database->FindEntry(name) : nullptr;
    return entry && FindEntityByEntry(entry, 0);
}

// A companion of AverageCovenantStat that quests call: it visits every live covenant's stat and
// answers 0, whatever they hold; which value it should give is not settled.
int Game::ScanCovenantStat(int stat) const
{
    for (const Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated)
            (void)covenant->stats.Get(stat);
    return 0;
}

// Replaces a copy's goals only when the number of goals differs. A copy with 3 goals keeps its own
// list when the world quest also has 3, whatever they hold.
void Game::SyncQuestGoalsToPlayers(int id)
{
    const Quest* world = GetQuest(id);
    if (!world)
        return;
    for (Player* player : players)
        if (const int slot = player ? player->FindQuestSlot(id) : -1; slot >= 0)
            if (Quest* copy = player->GetQuestSlot(slot); copy->goals.size() != world->goals.size())
                copy->goals = world->goals;
}

// The mean over covenants that are not destroyed, cut to a whole number: 10, 15 and 22 sum to 47
// and give 15. With no such covenant the answer is 0 instead of a division by zero.
int Game::AverageCovenantStat(int stat) const
{
    long long sum = 0;
    int count = 0;
    for (const Covenant* covenant : covenants)
        if (covenant && !covenant->destroyed)
        {
            sum += stat == kStatInfluence ? covenant->GetInfluence() : covenant->stats.Get(stat);
            ++count;
        }
    return count > 0 ? int(sum / count) : 0;
}

// Draws one covenant with a chance proportional to its weight. The first pass filters and weighs
// the candidates, the second walks the running sum until it passes a random point. Null means that
// nobody qualified or that no weight was above zero.
Covenant* Game::PickWeightedRandomCovenant(const CovenantDraw& draw) const
{
    const Covenant* reference = draw.reference;
    int totalPower = 0;
    // This sum must be complete before the weighing starts, because each candidate is weighed by
    // the total less its own power. Powers of 10, 30 and 60 give 100 and weights of 90, 70 and 40,
    // so the weak are favoured.
    if (draw.byPowerDifference)
        for (const Covenant* c : covenants)
            if (c && !c->destroyed && !c->IsPlayerCovenant())
                totalPower += c->ComputePowerScore();
    std::vector<std::pair<Covenant*, float>> candidates;
    float total = 0.0f;
    for (Covenant* c : covenants)
    {
        if (!c || c->destroyed || c == reference || (c->IsPlayerCovenant() && !draw.includePlayerCovenants))
            continue;
        // The relation filters need a reference covenant; without one, requireKnown and
        // excludeHostile have no effect.
        if (reference)
        {
            const int state = reference->GetRelationState(c->index);
            if ((draw.requireKnown && state == kStateNotMet) ||
                (draw.excludeHostile && (state == kStateWar || state == kStateHostile)))
                continue;
        }
        float weight = 1.0f;
        // The modes exclude each other in this order: value, distance, power difference, power,
        // relation. If several flags are set the first wins, except that byPower also scales the
        // value mode. With none set every weight starts at 1.
        if (draw.byValue)
        {
            weight = g_persistentWorld ? g_persistentWorld->GetUnrestRatio(c) : 0.0f;
            if (draw.byPower)
                weight *= float(c->ComputePowerScore());
        }
        else if (draw.byDistanceFromArea >= 0)
        {
            const Actor* member = c->GetFirstRecruitMember();
            const int d = member && g_world ? g_world->GetLevelDistance(draw.byDistanceFromArea, member->position.cell)
                                            : -1;
            // A distance below 1 weighs 2000, a distance of 1 weighs 1000 and one of 4 weighs 250.
            // A covenant with no recruit member weighs 0 and cannot be drawn.
            weight = !member ? 0.0f : d < 1 ? kSameAreaWeight : kDistanceWeight / float(d);
        }
        else if (draw.byPowerDifference)
            weight = float(totalPower - c->ComputePowerScore());
        else if (draw.byPower)
            weight = float(c->ComputePowerScore());
        else if (draw.byRelation && reference)
            weight = 100.0f - reference->GetRelation(c->index);
        // Applied after the mode has set the weight, so it scales AI covenants against player
        // covenants in every mode.
        if (dynamic_cast<const ActorCovenant*>(c) && g_gameData)
            weight *= g_gameData->ActorCovenantQuestWeightMult;
        // The factor applies only if the reference is itself an AI covenant; the cast gives null
        // for any other kind and for a null reference.
        if (const auto* ai = draw.useReferenceFactor ? dynamic_cast<const ActorCovenant*>(reference) : nullptr;
            ai && ai->SharesDesiredWarWith(c))
            weight *= ai->GetSharedWarWeight();
        candidates.emplace_back(c, weight);
        total += weight;
    }
    if (candidates.empty())
        return nullptr;
    // With weights 1000 and 500 the point lies on a scale of 1500: 900 picks the first, 1200 the
    // second. Without a random source the point is 0 and the first candidate with a positive
    // weight is taken.
    const float r = (g_random ? g_random->Float(0) : 0.0f) * total;
    float running = 0.0f;
    for (const auto& [candidate, weight] : candidates)
        if ((running += weight) > r)
            return candidate;
    return nullptr;
}

// Ends each player's copy with the outcome of the world quest, which must therefore already be
// settled. The counters rise on every call, so a second call for the same quest counts it twice.
void Game::EndQuestForPlayers(int id)
{
    const Quest* quest = GetQuest(id);
    if (!quest)
        return;
    if (quest->failed)
        ++questsEndedOther;
    else
        ++questsEnded;
    const bool failed = quest->failed;
    const int reason = quest->failReason;
    ForEachCopy(*this, id, [&](Player&, Quest& copy) {
        // The reason is written after End, so the world quest's value is the one that stays on the
        // copy.
        copy.End(failed, false);
        copy.failReason = reason;
    });
}

void Game::DropQuestFromPlayers(int id)
{
    // Walks a snapshot, so a handler that changes the player list cannot break the loop. The
    // snapshot holds plain pointers and does not keep a player alive.
    for (Player* player : std::vector<Player*>(players))
        if (player)
            player->OnQuestCompleted(id);
}

void Game::SyncQuestProgressToPlayers(int id)
{
    const Quest* quest = GetQuest(id);
    if (!quest)
        return;
    ForEachCopy(*this, id, [quest](Player&, Quest& copy) { copy.progress = quest->progress; });
}

// A null player declines the quest outright; a given player may do so only while holding it.
// SkipWorldQuest, in contrast, does nothing without a player.
void Game::DeclineWorldQuest(int id, const Player* player)
{
    Quest* quest = GetQuest(id);
    if (quest && (!player || player->FindQuestSlot(id) >= 0))
        quest->Decline();
}

void Game::SkipWorldQuest(int id, Player* player)
{
    Quest* quest = GetQuest(id);
    if (quest && player && player->FindQuestSlot(id) >= 0)
        quest->SkipIfSolved(player);
}

// Turns an item into a quest for the player, in one of two ways: it claims a world quest that was
// waiting for the item, or it creates a new one. True means the player was handed a copy.
bool Game::StartItemQuest(const ItemBase* item, Entity* sentient)
{
    auto* player = PlayerCast<Player>(sentient);
    const DatabaseEntry* entry = item && g_database && !item->QuestName.empty() ? g_database->FindEntry(item->QuestName)
                                                                               : nullptr;
    if (!item || !item->GetEntry() || !player)
        return false;
    // Room is checked before any quest is touched. Otherwise a player with full slots could create
    // a world quest, or use up a waiting one, without receiving a copy.
    bool freeSlot = false;
    for (int slot = 0; slot < Player::kQuestSlots; ++slot)
        freeSlot = freeSlot || !Player::IsSlotLive(player->GetQuestSlot(slot));
    if (!freeSlot)
    {
        SendMsgToPlayer("$$FullQuestSlots$$", 5, player, true);
        return false;
    }
    Quest* quest = nullptr;
    if (item->StartQuestOnDrop)
    {
        // Clearing the flag takes the quest out of FindWaitingItemQuest, so a second item of the
        // same kind cannot claim it again.
        if ((quest = FindWaitingItemQuest(entry)) != nullptr)
            quest->waitingForItem = false;
    }
    else if (const QuestDefinition* definition = entry && g_gameData ? g_gameData->FindQuestDefinitionByEntry(entry)
                                                                       : nullptr)
        quest = TryCreateQuest(definition, nullptr, item->ItemLevel, false, false);
    if (!quest)
    {
        // Nothing was started: the item stays with the player.
        SendMsgToPlayer("$$ItemQuestStartBad$$", 2, player, true);
        return false;
    }
    player->TakeQuestCopy(quest);
    return true;
}

namespace
{
// One definition drawn from those of the world's difficulty that no covenant holds: rebels left out
// for a new AI covenant, and an eliminated covenant's definition counted free for a founding.
template <typename Covenants>
const CovenantDefinition* PickCovenantDefinition(const Covenants& covenants, bool withRebels, bool eliminatedFree)
{
    if (!g_gameData)
        return nullptr;
    // Without a world layout the difficulty is 0, which leaves only definitions whose minimum is 0
    // or lower.
    const int difficulty = g_worldLayout ? g_worldLayout->difficulty : 0;
    std::vector<const CovenantDefinition*> candidates;
    for (const CovenantDefinition* definition : g_gameData->CovenantDefinitions)
    {
        if (!definition || definition->MinDifficultyLevel > difficulty || (!withRebels && definition->Rebels))
            continue;
        // Definitions are compared by address, so the covenants must point at the same objects
        // that g_gameData lists.
        const bool held = std::any_of(covenants.begin(), covenants.end(), [&](const Covenant* covenant) {
            return covenant && !(eliminatedFree && covenant->eliminated) && covenant->GetDefinition() == definition;
        });
        if (!held)
            candidates.push_back(definition);
    }
    if (candidates.empty())
        return nullptr;
    const int n = int(candidates.size());
    // With 4 candidates a draw of 0.6 gives 2.4 and picks index 2. The cap matters only if the
    // draw reaches 1.0, which would otherwise give index 4, past the end.
    const int pick = g_random ? std::min(int(g_random->Float(0) * float(n)), n - 1) : 0;
    return candidates[std::size_t(pick)];
}
} // namespace

const CovenantDefinition* Game::PickUnusedCovenantDefinition() const
{
    return PickCovenantDefinition(covenants, false, false);
}

const CovenantDefinition* Game::PickFreeCovenantDefinition() const
{
    return PickCovenantDefinition(covenants, true, true);
}

// Gives each AI covenant its own record of the quest, replacing whatever record it had. An invalid
// quest changes nothing, so old records then remain.
void Game::CopyQuestToAICovenants(const Quest* quest)
{
    if (!quest || !quest->IsValid())
        return;
    for (Covenant* covenant : covenants)
        if (auto* ai = dynamic_cast<ActorCovenant*>(covenant))
        {
            // The reset must come first and must leave recruitQuest set, since the next line
            // dereferences it without a check.
            ai->ResetRecruitQuest();
            Quest& record = *ai->recruitQuest;
            record.CopyFrom(quest);
            // Set explicitly after the copy, so that the record refers to the same world quest by
            // index.
            record.index = quest->index;
        }
}

void Game::ResetAICovenantQuests()
{
    for (Covenant* covenant : covenants)
        if (auto* ai = dynamic_cast<ActorCovenant*>(covenant))
            ai->ResetRecruitQuest();
}

void Game::NotifyQuestRewardJealousy(const Quest* quest, Entity* solver)
{
    const int giverCovenant = quest ? quest->GetGiverCovenantIndex() : -1;
    // Without a quest the index is -1, so this relies on GetCovenantAt answering null for an index
    // that names no covenant.
    Covenant* helped = GetCovenantAt(giverCovenant);
    if (!helped || !solver)
        return;
    // The loop uses a copy of the list because a covenant's reaction may change the list itself.
    for (Covenant* covenant : std::vector<Covenant*>(covenants))
        if (auto* ai = dynamic_cast<ActorCovenant*>(covenant); ai && !ai->destroyed)
            ai->OnQuestRewardJealousy(solver, helped);
}

void Game::LevelUpFollowers(const Player* player)
{
    if (!player)
        return;
    const int level = player->GetStat(CharacterStat::Level);
    // Every town NPC is raised towards this one player's level. A slot that no longer resolves to
    // an actor is skipped.
    for (SafePointer& slot : townNpcs)
        if (Actor* npc = slot.GetAs<Actor>())
            npc->LevelUpTo(level);
}

void Game::NotifyQuestsCountProgress(Entity* object)
{
    if (!object)
        return;
    // Indexed on purpose: the size and the entry are read anew on each pass, so the loop stays
    // valid if counting progress adds a quest and the vector moves its storage.
    for (std::size_t id = 0; id < worldQuests.size(); ++id)
        if (Quest* quest = worldQuests[id])
            quest->CountProgress(object);
}
