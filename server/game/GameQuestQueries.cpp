/*
 * Answers questions about the world's quest list and passes game happenings on to the quests in
 * it: kills, pickups, recruits, vendor dealings, buildings and placed monsters. The work goes
 * through worldQuests, whose slots may be null because a removed quest leaves a hole instead of
 * shifting the rest, so the walks test the pointer first. The finders return the first match in
 * slot order, or null. The notifiers hand the happening over and leave it to the quest to decide
 * whether it matters. Several walks run by index so that they survive a list that grows under
 * them.
 */
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>

namespace
{
constexpr const char* kUniqueSpottedQuest = "QuestUniqueMonsterSpottedAnyLevel";

// The quests of the list, those some player holds first, each group in list order.
std::vector<Quest*> HeldFirst(std::vector<Quest*> quests)
{
    // Stable, so order within each group survives: a free A followed by held B and C becomes B, C,
    // A. The vector is a copy, so the caller's list stays as it was; its entries must not be null.
    std::stable_partition(quests.begin(), quests.end(), [](const Quest* q) { return q->takenByPlayer; });
    return quests;
}
} // namespace

Quest* Game::FindQuestFor(const Entity* a, const Entity* b) const
{
    // Slot order is not age: AddQuest fills the first empty slot, so a newer quest can sit in
    // front of an older one and win here.
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->Matches(a, b))
            return quest;
    return nullptr;
}

Quest* Game::FindQuestToHandIn(const Entity* character) const
{
    // A quest qualifies between two moments: its goal is met (solved) but it has not been
    // concluded yet (ended).
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->solved && !quest->ended && quest->IsOpenTo(character))
            return quest;
    return nullptr;
}

// Does not ask for a solved quest, unlike FindQuestToHandIn; IsTurnInNpc alone judges the npc.
// That test needs an npc type, which comes from Actor, so other entities get null.
Quest* Game::FindQuestToTurnIn(const Entity* npc, const Player* player) const
{
    const auto* actor = dynamic_cast<const Actor*>(npc);
    if (!actor || !player)
        return nullptr;
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && !quest->ended && quest->IsTurnInNpc(actor->GetNpcType(), npc, player))
            return quest;
    return nullptr;
}

Quest* Game::FindSolvedQuestForCovenant(const Covenant* covenant) const
{
    // The covenant is judged through its leader, since IsOpenTo takes an entity. A null or
    // leaderless covenant finds nothing.
    const Entity* head = covenant ? covenant->GetLeader() : nullptr;
    if (!head)
        return nullptr;
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && !quest->ended && quest->solved && !quest->failed && quest->IsOpenTo(head))
            return quest;
    return nullptr;
}

bool Game::IsGivingGuardPlanetQuest(const Entity* entity) const
{
    const auto* sentient = SentientCast<const Sentient>(entity);
    if (!sentient || !sentient->HasRecruitData())
        return false;
    // The giver is compared by identity. A solved quest still counts until it has ended.
    return std::any_of(worldQuests.begin(), worldQuests.end(), [entity](const Quest* q) {
        return q && q->questType == QuestType::GuardPlanet && !q->ended && !q->failed && q->giver.Get() == entity;
    });
}

float Game::GetQuestMonsterRarityMult(int level, const DatabaseEntry* monsterEntry) const
{
    // Factors multiply, so the neutral value is 1. Two quests hunting this entry at this level
    // with multipliers 2 and 3 give 6.
    float mult = 1.0f;
    for (Quest* quest : worldQuests)
    {
        if (!quest || !quest->definition || quest->targetEntry != monsterEntry)
            continue;
        // A stored target level of -1 means none was fixed, and the quest works it out on demand.
        const int target = quest->targetLevel != -1 ? quest->targetLevel : quest->WorkOutTargetLevel();
        if (target == level)
            mult *= quest->definition->MonsterRarityMultiplier;
    }
    return mult;
}

// Removes at most one outlevelled quest per call. UpdateQuests calls it before rearming the timer
// tested here, which limits it to one removal per expiry.
void Game::DeleteOldQuest()
{
    int lowest = 0;
    bool any = false;
    for (const Player* player : players)
        if (player)
        {
            const int level = player->GetStat(CharacterStat::Level);
            lowest = any ? std::min(lowest, level) : level;
            any = true;
        }
    if (!any || !timers[GameTimer::DeleteOldQuests].IsExpired())
        return;
    const int active = int(std::count_if(worldQuests.begin(), worldQuests.end(), [](const Quest* q) {
        return q && q->definition && q->definition->ActiveQuest;
    }));
    if (active < DeleteOldQuestsThreshold)
        return;
    int oldest = -1;
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
    {
        const Quest* quest = worldQuests[i];
        // Taken quests stay. The rest must lie far enough below the weakest player: with lowest 20
        // and a difference of 5, level 15 may go and level 16 stays.
        if (!quest || !quest->definition || !quest->definition->CanRemoveFromAge || quest->takenByPlayer ||
            quest->level > lowest - DeleteOldQuestsLevelDiff || quest->KeepsFromAge())
            continue;
        // Age is measured by level: the lowest goes first, and on a tie the earlier slot.
        if (oldest < 0 || quest->level < worldQuests[std::size_t(oldest)]->level)
            oldest = int(i);
    }
    if (oldest < 0)
        return;
    // The list keeps its length: indices into it stay valid.
    delete worldQuests[std::size_t(oldest)];
    worldQuests[std::size_t(oldest)] = nullptr;
}

// Credits a single quest, preferring one a player holds, even if several want the item. Returns
// true when some quest wanted it, whether or not its count moved.
bool Game::OnQuestItemPickedUp(Entity* character, const ItemBase* item)
{
    std::vector<Quest*> wanting;
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->WantsItem(item))
            wanting.push_back(quest);
    if (wanting.empty())
        return false;
    Quest* quest = HeldFirst(wanting).front();
    // The first test caps the count. With needed 3, the pickup that moves progress from 2 to 3
    // solves the quest, and later ones change nothing.
    if (quest->progress < quest->needed && ++quest->progress >= quest->needed)
        quest->solved = true;
    // The copies are refreshed before BeginQuest, so the players' side has the final count when
    // the quest concludes.
    quest->UpdatePlayerCopies();
    if (quest->solved && !quest->ended)
        BeginQuest(quest);
    if (character && quest->definition && quest->definition->StatusEffect)
        character->AddStatusEffect(quest->definition->StatusEffect, nullptr, quest->level, 0);
    return true;
}

void Game::CountQuestKill(const Entity* victim)
{
    // A victim that belongs to a covenant does not count as a quest kill.
    if (!victim || victim->GetCovenant())
        return;
    for (Quest* quest : worldQuests)
    {
        // One kill may advance several quests, unlike a picked-up item, which goes to one.
        if (!quest || !quest->IsValid() || !quest->CountKill(victim))
            continue;
        quest->UpdatePlayerCopies();
        if (quest->solved && !quest->ended)
            BeginQuest(quest);
    }
}

void Game::CountHuntKill(const Entity* victim)
{
    if (dynamic_cast<const Actor*>(victim))
        CountQuestKill(victim);
}

// Differs from the overload taking an id: this one just starts the quest's own Begin, while that
// one solves the quest for its holders.
void Game::BeginQuest(Quest* quest)
{
    if (quest)
        quest->Begin();
}

bool Game::IsLevelExploredByAnyPlayer(int level) const
{
    return std::any_of(players.begin(), players.end(), [level](const Player* p) { return p && p->HasExplored(level); });
}

Quest* Game::PickRandomOpenQuest(float value) const
{
    std::vector<Quest*> open;
    const float seconds = elapsed.ToSeconds();
    for (Quest* quest : worldQuests)
        if (quest && !quest->failed && !quest->solved && !quest->ended && quest->PassesTimeTest(seconds, value) &&
            quest->MeetsExtraCondition())
            open.push_back(quest);
    if (open.empty())
        return nullptr;
    // Without a random source the first open quest is taken.
    return open[std::size_t(g_random ? g_random->Int(int(open.size()), 0) : 0)];
}

void Game::NotifyQuestsOfRecruit(Covenant* covenant, Entity* entity)
{
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid())
            quest->OnRecruit(covenant, entity);
}

void Game::NotifyQuestsOfEntry(Entity* object, const DatabaseEntry* entry)
{
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid())
            quest->OnEntry(object, entry);
}

void Game::NotifyQuestsOfEvent(SafeClass* source, Sentient* value, Quest* passing)
{
    // Marks the quest that raised the event so that it is not handed its own event. It must
    // outlive the walk, because the mark is taken off through the same pointer.
    if (passing)
        passing->passingEvent = true;
    // By index: a quest the event ends leaves its slot empty.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i]; quest && quest->IsValid() && !quest->passingEvent)
            quest->OnNotify(source, value);
    if (passing)
        passing->passingEvent = false;
}

void Game::NotifyQuestsSentientMoved(Sentient* sentient, const WorldPos2& from, const WorldPos2& to)
{
    auto* player = PlayerCast<Player>(sentient);
    if (!player)
        return;
    // By index: a move may make or remove quests on the way.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i]; quest && quest->IsValid())
            quest->FollowPlayerThroughGate(player, from, to);
}

// By index: a quest that ends leaves its slot empty.
void Game::NotifyQuestsItemRemoved(const ItemBase* item, Player* player)
{
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i]; quest && quest->IsValid())
            quest->OnItemMoved(item, player);
}

void Game::NotifyQuestsStarbaseLost(Actor* station)
{
    if (!station || !station->IsStarbase())
        return;
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i])
            quest->OnStarbaseBuilt(station);
}

void Game::NotifyQuestsOfBuilding(Actor* station)
{
    if (!station)
        return;
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i])
            quest->OnStarbaseBuilt(station);
}

void Game::NotifyQuestsOfVendorSale(Entity* vendor, int slot)
{
    // All quests are asked, without stopping at the first claim, and the item is deleted once
    // afterwards, so later quests still find the slot as the sale left it.
    bool claimed = false;
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->ClaimsVendorSale(vendor, slot))
            claimed = true;
    InventoryBase* inventory = vendor ? vendor->GetInventory() : nullptr;
    if (!claimed || !inventory)
        return;
    if (InventoryGroup* loot = inventory->GetGroup(InventoryGroupIndex::Loot))
        loot->DeleteItem(slot);
}

void Game::NotifyQuestsOfVendorStock(Entity* vendor, int value)
{
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid())
            quest->OnVendorStock(vendor, value);
}

namespace
{
constexpr int kNeededItemQuestType = QuestType::NeededItem;

// Shared by IsItemSearchedFor and IsSoughtItemOffered so that both mean the same by an open
// search.
bool IsOpenNeededItemQuest(const Quest* quest)
{
    return quest && quest->IsValid() && quest->questType == kNeededItemQuestType && !quest->failed &&
           !quest->solved && !quest->ended;
}
} // namespace

bool Game::IsItemSearchedFor(const Entity* actor, const DatabaseEntry* itemEntry, int level) const
{
    return std::any_of(worldQuests.begin(), worldQuests.end(), [&](const Quest* q) {
        // The quest's level is a minimum for the item: a level 12 quest accepts 12 and 15 but not
        // 11.
        return IsOpenNeededItemQuest(q) && q->target.Get() == actor && q->targetEntry == itemEntry && level >= q->level;
    });
}

bool Game::IsItemQuestTarget(const Entity* actor, const ItemBase* item) const
{
    return std::any_of(worldQuests.begin(), worldQuests.end(), [&](const Quest* q) {
        // Neither quest type nor progress is tested here; WantsItem decides, so this can differ
        // from IsItemSearchedFor.
        return q && q->IsValid() && q->target.Get() == actor && q->WantsItem(item);
    });
}

// Asks whether anyone seeks the item, whoever the quest's target is, and uses the item's own
// level.
bool Game::IsSoughtItemOffered(const ItemBase* item) const
{
    if (!item)
        return false;
    return std::any_of(worldQuests.begin(), worldQuests.end(), [item](const Quest* q) {
        return IsOpenNeededItemQuest(q) && q->targetEntry == item->GetEntry() && item->ItemLevel >= q->level;
    });
}

void Game::OnMonsterPlaced(const MonsterType* previous, Actor* monster, bool flag)
{
    // The placing call's flag asks for the placement to be announced; world quest creation takes no
    // such flag, so it goes no further.
    (void)flag;
    if (!monster || !monster->monsterType)
        return;
    // A null type counts as not unique, so a monster without an earlier type can trigger the
    // quest, while a change from one unique type to another does not.
    auto unique = [](const MonsterType* type) { return type && type->Rarity >= MonsterType::kFirstUniqueRarity; };
    if (unique(monster->monsterType) && !unique(previous))
    {
        DatabaseEntry* entry = g_database ? g_database->FindEntry(kUniqueSpottedQuest) : nullptr;
        if (Quest* quest = TryCreateQuest(entry, nullptr))
        {
            // The creation call takes no target, so the quest is tied to this monster afterwards.
            // The entry is what GetQuestMonsterRarityMult compares.
            quest->target = monster;
            quest->targetEntry = monster->monsterType->Entry;
        }
    }
    if (monster->IsNpc() && !monster->IsVendor())
        for (Covenant* covenant : covenants)
            if (covenant && !covenant->eliminated)
                covenant->OnNpcPlaced(monster);
}
