/*
 * Sets up and tears down a player and gives checked access to quest slots, flags, records, known
 * gates and met characters. The constructor ends with Reset, while the destructor first closes
 * gates and declines quests and then calls it, so Reset has to work at both ends. Quest objects
 * are created once per slot and kept: a slot is empty through its state, not through a null
 * pointer. Messages to the client go through the game and are dropped when there is none.
 */
#include "server/player/Player.h"

#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Gate.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>

namespace
{
// The records that name no monster start at -1 (none beaten, none killed by).
constexpr int kNoneRecords[] = {CharacterFunStat::StrongestMonsterDefeated, CharacterFunStat::StrongestMonsterKilledBy,
                                CharacterFunStat::WeakestMonsterKilledBy};
} // namespace

Player::Player()
{
    for (int kind : kNoneRecords)
        funStats[std::size_t(kind)] = -1;
    if (g_gameData)
    {
        lightColour[0] = g_gameData->PlayerLightColor.r;
        lightColour[1] = g_gameData->PlayerLightColor.g;
        lightColour[2] = g_gameData->PlayerLightColor.b;
        lightIntensity = g_gameData->PlayerBaseLightIntensity;
        // A database without classes leaves the player classless rather than logging a bad index.
        if (g_gameData->GetCharacterClass(0))
        {
            // The class comes first, its base stats are copied next, and the recalculation runs
            // last so that it works on both.
            SetCharacterClass(0, false);
            CopyClassBaseStats();
            RecalculateStats(true);
        }
        SetInventoryGroupSizes();
    }
    // The loot window and its bags show other holders' storage: the inventory asks the player.
    if (inventory)
        for (int group = InventoryGroupIndex::Loot; group <= InventoryGroupIndex::Loot + 8; ++group)
            if (InventoryGroup* own = inventory->InventoryBase::GetGroup(group))
                own->borrowed = true;
    AddStatusEffectByName("StatusEffectBasicRegen", this, 1, 0);
    collisionMask = CollisionMask::Player;
    for (int i = 0; i < kQuestSlots; ++i)
    {
        // The player owns these objects until its destructor deletes them. The mark sets them
        // apart from the world's own quests, which DeclineQuestSlot reaches by id.
        questSlots[std::size_t(i)] = new Quest;
        questSlots[std::size_t(i)]->isPlayerCopy = true;
    }
    // The entity's list holds the addresses of these members, so itemTimers must keep its storage
    // as long as the list names them.
    for (RandomTimer& timer : itemTimers)
        timers.push_back(&timer);
    timers.push_back(&staminaPauseTimer);
    timers.push_back(&autoTargetTimer);
    Reset();
}

Player::~Player()
{
    // The gates and the slots go first: Reset forgets both.
    CloseGatePair(true);
    CloseGatePair(false);
    for (int slot = 0; slot < kQuestSlots; ++slot)
        DeclineQuestSlot(slot);
    Reset();
    // Cleared just when it points here, so a covenant led by someone else keeps its leader.
    if (Covenant* own = GetCovenant(); own && own->leader.Get() == this)
        own->leader = nullptr;
    // Deleted after the declining and after Reset, since both still work on the quest objects.
    for (Quest*& quest : questSlots)
    {
        delete quest;
        quest = nullptr;
    }
    playerStash = nullptr;
    sharedStash = nullptr;
    // The timers above live in this object: the entity's list must not outlive them.
    timers.clear();
}

// Does nothing unless both the inventory and the game data exist. The main and bookshelf sizes
// come from the data and the others are fixed here, so changed data reaches these groups at the
// next call.
void Player::SetInventoryGroupSizes()
{
    if (!inventory || !g_gameData)
        return;
    inventory->SetGroupSize(InventoryGroupIndex::Main, g_gameData->InventorySize);
    inventory->SetGroupSize(InventoryGroupIndex::Stash, 8);
    inventory->SetGroupSize(28, 8);
    inventory->SetGroupSize(InventoryGroupIndex::Equipment, kEquipmentSlots);
    inventory->SetGroupSize(InventoryGroupIndex::House, 16);
    inventory->SetGroupSize(InventoryGroupIndex::Bookshelf, g_gameData->BookshelfSize);
    inventory->SetGroupSize(InventoryGroupIndex::Backup, 2);
    inventory->SetGroupSize(InventoryGroupIndex::Crafting, 9);
}

// Clears the state tied to one stay in a world; class, inventory, player flags and fun stats are
// not touched. Gate references are dropped without closing the gates, so a caller that wants them
// closed must do that first.
void Player::Reset()
{
    interactionKind = 0;
    playerGateOut = playerGateBack = raidGateOut = raidGateBack = nullptr;
    playerGatePosition = WorldPos2(-1, 0.0f, 0.0f);
    raidGatePosition = WorldPos2(-1, 0.0f, 0.0f);
    currentLevel = -1;
    // Slots are initialised again, not deleted, so GetQuestSlot still finds an object in them.
    for (Quest* quest : questSlots)
        if (quest)
            quest->Init();
    focusTarget = nullptr;
    interactionTarget = nullptr;
    interactionSentient = nullptr;
    interactionActor = nullptr;
    interactionStash = nullptr;
    interactionCovenant = nullptr;
    autoTarget = nullptr;
    knownGates.Clear();
    warpPending = false;
    lowestHealthSeen = 0;
    isMoving = false;
    combatIntensity.Clear();
    npcIntrosHeard.clear();
    tradeVersion = 0;
    // Differs from the starting tradeVersion of 0, so a trade that nobody confirmed does not match
    // as confirmed.
    tradeConfirmedVersion = -1;
    tradeRequestSentTo = nullptr;
    tradeRequestFrom = nullptr;
    tradePartner = nullptr;
    tradeOffer.items.clear();
    for (auto& window : spreeWindows)
        window.clear();
    boundGateLevel = -1;
    viewValue = 0.0f;
}

void Player::BindEventHandlers()
{
    BindCombatEventHandlers();
    BindUpkeepEventHandlers();
    BindItemUseEventHandlers();
    BindProgressEventHandlers();
}

ClassInfo* Player::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

void Player::RequestModel(const std::string& path, ResourceHandle& handle)
{
    if (g_resourceManager)
        g_resourceManager->Request(path, handle);
}

int Player::GetReplicatedKind() const
{
    return ReplicatedKind::PlayerEntity;
}

// Null is refused first, because an entry whose pointer is empty would otherwise match it.
bool Player::HasMet(const Entity* character) const
{
    return character && std::any_of(npcIntrosHeard.begin(), npcIntrosHeard.end(),
                                    [character](const SafePointer& p) { return p.Get() == character; });
}

// The check keeps each character in the list once, however often they meet.
void Player::Meet(Entity* character)
{
    if (character && !HasMet(character))
        npcIntrosHeard.emplace_back(character);
}

void Player::SetNpcIntroHeard(Entity* npc, bool heard)
{
    if (!npc)
        return;
    if (heard)
    {
        Meet(npc);
        return;
    }
    npcIntrosHeard.erase(std::remove_if(npcIntrosHeard.begin(), npcIntrosHeard.end(),
                                       [npc](const SafePointer& p) { return p.Get() == npc; }),
                        npcIntrosHeard.end());
    // Forgetting the introduction clears the last chat too; marking it as heard returns earlier
    // and leaves the chat alone.
    lastNpcChat.clear();
}

// Gates are known per level and difficulty: one found on level 3 at difficulty 0 is still unknown
// on level 3 at difficulty 1. Without a world, difficulty 0 is used.
void Player::DiscoverGate(int level)
{
    if (level >= 0)
        knownGates.Discover(level, g_world ? g_world->difficulty : 0);
}

// The difficulty must be chosen as in DiscoverGate, or the record would not be found. A record
// alone is not enough, its known mark has to be set.
bool Player::HasDiscoveredGate(int level) const
{
    const KnownGateRecord* record = knownGates.Find(level, g_world ? g_world->difficulty : 0);
    return record && record->known;
}

bool Player::HasPlayerFlag(int flag) const
{
    return flag >= 0 && flag < int(playerFlags.size()) && playerFlags[std::size_t(flag)];
}

void Player::SetPlayerFlag(int flag, bool on)
{
    if (flag >= 0 && flag < int(playerFlags.size()))
        playerFlags[std::size_t(flag)] = on;
}

// An index out of range gives 0, which looks like a real count. For the monster records "none" is
// -1, so 0 there is a value.
int Player::GetFunStat(int stat) const
{
    return stat >= 0 && stat < kFunStatCount ? funStats[std::size_t(stat)] : 0;
}

void Player::SetFunStat(int stat, int value)
{
    if (stat >= 0 && stat < kFunStatCount)
        funStats[std::size_t(stat)] = value;
}

Quest* Player::GetQuestSlot(int slot) const
{
    return slot >= 0 && slot < kQuestSlots ? questSlots[std::size_t(slot)] : nullptr;
}

// Both tests are needed: a slot's quest object exists even when empty, and an index without a
// definition does not count as live either.
bool Player::IsSlotLive(const Quest* quest)
{
    return quest && quest->index != -1 && quest->definition;
}

// Negative ids are refused because an empty slot has the index -1, and a search for -1 would
// return it as a match.
int Player::FindQuestSlot(int questId) const
{
    if (questId < 0)
        return -1;
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (questSlots[std::size_t(slot)] && questSlots[std::size_t(slot)]->index == questId)
            return slot;
    return -1;
}

// Declines the player's copy and then the world's quest with the same id: a slot with index 4 also
// declines worldQuests[4]. An empty slot is ignored, so the destructor can run through the slots
// without checking them.
void Player::DeclineQuestSlot(int slot)
{
    Quest* quest = GetQuestSlot(slot);
    if (!IsSlotLive(quest))
        return;
    // The id first: declining clears the slot.
    const int id = quest->index;
    quest->Decline();
    if (g_game && id >= 0 && id < int(g_game->worldQuests.size()))
        if (Quest* world = g_game->worldQuests[std::size_t(id)])
            world->Decline();
}

Entity* Player::GetInteractionTarget() const
{
    return interactionTarget.GetAs<Entity>();
}

void Player::SendMsg(const std::string& text, int type) const
{
    if (g_game)
        g_game->SendMsgToPlayer(text, type, this, true);
}

void Player::SendCommandToClient(const std::string& text)
{
    if (g_game)
        g_game->SendToPlayer(this, text);
}
