// The game's side of its world quests: look-ups by id, solving, ending and removal, and the copies
// the players hold in their quest slots.
#include "server/Game.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>

namespace
{
// A copy is tied to its world quest only by carrying the same index. Empty and invalid slots are
// passed over, and the same player may be visited more than once if several slots match.
template <typename F>
void ForEachCopy(const Game& game, int id, F&& f)
{
    for (Player* player : game.players)
        if (player)
            for (int slot = 0; slot < Player::kQuestSlots; ++slot)
                if (Quest* copy = player->GetQuestSlot(slot); copy && copy->IsValid() && copy->index == id)
                    f(*copy);
}
} // namespace

// The id is the position in worldQuests. RemoveQuest leaves a null at that position instead of
// closing the gap, so the ids of the other quests stay right.
Quest* Game::GetQuest(int id) const
{
    return id >= 0 && id < int(worldQuests.size()) ? worldQuests[std::size_t(id)] : nullptr;
}

// Deletes without asking whether players still hold copies; RemoveWorldQuest makes that check
// first.
void Game::RemoveQuest(int id)
{
    Quest* quest = GetQuest(id);
    if (!quest)
        return;
    // Must run while the quest is still in the list, since it releases NPCs and may notify other
    // quests of it.
    quest->Cleanup();
    // Children of the removed quest are handed to its own parent. If quest 3 hangs on 2 and 2 on
    // 1, removing 2 links 3 to 1.
    for (Quest* other : worldQuests)
        if (other && other != quest && other->hasParent && other->linkedQuestId == id)
            other->linkedQuestId = quest->linkedQuestId;
    worldQuests[std::size_t(id)] = nullptr;
    delete quest;
    if (nemesisQuest == id)
        nemesisQuest = -1;
    if (archNemesisQuest == id)
        archNemesisQuest = -1;
}

// Name seed, gender and type together identify a townsman, and a dead one does not count.
Actor* Game::FindTownNpcBySeed(int npcType, uint32_t nameSeed, bool male) const
{
    for (const SafePointer& pointer : townNpcs)
        if (auto* actor = pointer.GetAs<Actor>(); actor && actor->GetHealth() > 0 && actor->GetNpcType() == npcType &&
                                                  actor->nameSeed == nameSeed && actor->IsMale() == male)
            return actor;
    return nullptr;
}

// A quest belongs to the covenant of its current giver, so one whose giver is gone is not counted;
// a null covenant gives 0.
int Game::CountOpenQuestsOfType(int questType, const Covenant* covenant) const
{
    return int(std::count_if(worldQuests.begin(), worldQuests.end(), [&](const Quest* quest) {
        const Entity* npc = quest ? quest->GetGiver() : nullptr;
        return covenant && quest && quest->IsActive() && quest->questType == questType && npc &&
               npc->GetCovenant() == covenant;
    }));
}

// A town defense reward is taken when another listed quest offers it or when an entity of that
// entry already exists in the game. A quest without such a reward has no duplicate.
bool Game::HasDuplicateReward(const Quest* quest) const
{
    const QuestDefinition* d = quest ? quest->definition : nullptr;
    if (!d || d->TownDefenseReward.empty())
        return false;
    for (const Quest* other : worldQuests)
        if (other && other != quest && other->definition && other->definition->TownDefenseReward == d->TownDefenseReward)
            return true;
    const DatabaseEntry* entry = g_database ? g_database->FindEntry(d->TownDefenseReward) : nullptr;
    return entry && FindEntityByEntry(entry, -1);
}

// True means that the quest has been deleted and pointers to it are dead; false means that it was
// not found or that a player still holds a copy.
bool Game::RemoveWorldQuest(int id)
{
    Quest* quest = GetQuest(id);
    if (!quest || IsQuestTakenByAnyPlayer(id))
        return false;
    RemoveQuest(id);
    return true;
}

// Call this after the world quest has ended and its failReason is final, because both are handed
// on to the copies as they stand. Each call also counts the quest once more as ended, so it
// belongs once to each ending.
void Game::PropagateQuestEnd(int id)
{
    const Quest* quest = GetQuest(id);
    if (!quest || !quest->ended)
        return;
    if (quest->endedObsolete)
        ++questsEndedOther;
    else
        ++questsEnded;
    const bool obsolete = quest->endedObsolete;
    const int reason = quest->failReason;
    ForEachCopy(*this, id, [&](Quest& copy) {
        copy.End(obsolete, false);
        copy.failReason = reason;
    });
}

bool Game::IsQuestTakenByAnyPlayer(int id) const
{
    bool taken = false;
    ForEachCopy(*this, id, [&](Quest&) { taken = true; });
    return taken;
}

bool Game::IsQuestSolvedInAnySlot(int id) const
{
    bool solvedCopy = false;
    ForEachCopy(*this, id, [&](Quest& copy) { solvedCopy = solvedCopy || copy.solved; });
    return solvedCopy;
}

// The world quest is solved first and carries out the effects on the world; Solve on a copy
// changes only the copy's own state.
void Game::SolveQuest(int id)
{
    Quest* quest = GetQuest(id);
    if (!quest || quest->ended)
        return;
    quest->Solve();
    ForEachCopy(*this, id, [](Quest& copy) { copy.Solve(); });
}

void Game::CompleteWorldQuest(int id, Player* player)
{
    Quest* quest = GetQuest(id);
    if (!quest)
        return;
    if (!quest->solved)
        SolveQuest(id);
    ++questsSolved;
    OnQuestSolved(id, player);
    // OnNpcLost ignores a closed quest, so an NPC lost from here on cannot turn the success into a
    // failure.
    quest->closed = true;
    // The qualified call goes round Quest::End, which would apply the penalties and follow-ups of
    // a failure.
    quest->QuestBase::End(false);
    ForEachCopy(*this, id, [](Quest& copy) { copy.QuestBase::End(false); });
    // May delete the quest, so it has to be the last step.
    RemoveWorldQuest(id);
}

Quest* Game::TryCreateQuest(const DatabaseEntry* entry, Quest* parent)
{
    if (!entry)
        return nullptr;
    // When this hook is set it decides alone; a null from it is not followed by the normal
    // creation below.
    if (createQuest)
        return createQuest(entry, parent);
    const QuestDefinition* definition = g_gameData ? g_gameData->FindQuestDefinitionByEntry(entry) : nullptr;
    return definition ? TryCreateQuest(definition, parent, -1, false, false) : nullptr;
}

void Game::NotifyNpcGone(Entity* npc, int reason, Quest* except)
{
    // While the mark is set, a nested notification passes over this quest too, so that losing the
    // NPC it is just giving up does not end it.
    if (except)
        except->replacingNpc = true;
    // A copy of the list: a quest that ends may be removed on the way.
    const std::vector<Quest*> quests = worldQuests;
    for (Quest* quest : quests)
        if (quest && quest != except && !quest->replacingNpc &&
            std::find(worldQuests.begin(), worldQuests.end(), quest) != worldQuests.end())
            Quest::OnNpcGone(npc, quest, reason);
    if (except)
        except->replacingNpc = false;
}

// Collects the entries that the candidate's definition names as duplicates and leaves the verdict
// on each open quest to Quest::IsDuplicateOf. Names the database does not know are skipped.
bool Game::HasDuplicateQuest(const Quest* candidate) const
{
    if (!candidate || !candidate->definition)
        return false;
    std::vector<const DatabaseEntry*> entries;
    if (g_database)
        for (const std::string& name : candidate->definition->DuplicateQuest)
            if (const DatabaseEntry* entry = g_database->FindEntry(name))
                entries.push_back(entry);
    return std::any_of(worldQuests.begin(), worldQuests.end(), [&](const Quest* open) {
        return open && open != candidate && open->IsValid() && Quest::IsDuplicateOf(open, candidate, entries);
    });
}

// A gate may be blocked by several quests at once and is free only when the last of them is solved
// or ended.
bool Game::IsGateFree(int level) const
{
    return std::none_of(worldQuests.begin(), worldQuests.end(), [level](const Quest* q) {
        return q && q->definition && q->definition->BlocksGate && !q->ended && !q->solved && q->targetLevel == level;
    });
}
