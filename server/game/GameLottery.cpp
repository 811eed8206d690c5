// Items handed down the town: each NPC who would wear a gift as an upgrade takes it and passes on
// what it wore, until nobody wants the piece in hand; that one is sold into the lottery pot of the
// town's Avatar or handed back. Now and then the pot goes to a random townsperson.
#include "server/Game.h"

#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemDefinitionRules.h"
#include "gamedata/Money.h"
#include "gamedata/MonsterType.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <array>
#include <cmath>

namespace
{
using G = InventoryGroupIndex::Value;

constexpr int kPersonalType = 2;
// The number GameMessages.cpp calls kWorldNewsType: SendMsg and SendMsgToPlayer drop such a line
// while SendOnlyChatMessages is set.
constexpr int kTownNewsType = 4;
constexpr int kRefusedType = 5;
constexpr int kReturnedType = 6;
constexpr float kItemSoundRange = 500.0f;
// World quests of these types hold their NPC: it takes no gifts.
constexpr int kHoldingQuestTypes[] = {37, 43};
constexpr std::array<int, 4> kSpareBags = {G::Bag1, G::Bag2, G::Bag3, G::Bag4};

// An inactive quest holds nobody; an active one of a listed type holds its giver as well as its
// target.
bool IsHeldByQuest(const std::vector<Quest*>& quests, const Entity* npc)
{
    for (const Quest* quest : quests)
        if (quest && quest->IsActive() && (quest->target.Get() == npc || quest->giver.Get() == npc))
            for (int type : kHoldingQuestTypes)
                if (quest->questType == type)
                    return true;
    return false;
}

// The first town character of the type; the pot of the lottery is the Avatar's purse.
Actor* FindTownNpc(const std::vector<SafePointer>& town, int npcType)
{
    for (const SafePointer& cell : town)
        if (Actor* npc = cell.GetAs<Actor>(); npc && npc->GetNpcType() == npcType)
            return npc;
    return nullptr;
}

bool HasSpareBagSlot(const Sentient* npc)
{
    for (int bag : kSpareBags)
        if (npc->HasFreeSlot(bag))
            return true;
    return false;
}

// An empty slot counts as 0, so an item of positive value beats it, while an item worth 0 does
// not.
int ValueOf(const ItemBase* item)
{
    return item ? item->GetValue(true) : 0;
}

void PlayItemSound(const std::string& sound, const Player* donor)
{
    if (!sound.empty() && g_serverHost)
        g_serverHost->QueueSoundEvent(sound, donor->entityId, donor->position, kItemSoundRange, 1.0f, false);
}
} // namespace

// Duplicates stay in: a vendor who is also a covenant member stands in the list twice. That raises
// its chance of an early turn but cannot hand it the same piece twice, as WouldWearAsUpgrade
// judges what it wears at that moment.
void Game::CollectDistributionCandidates(const Player* donor, std::vector<Actor*>& out) const
{
    out.clear();
    for (int type : {int(NpcType::Warmaster), int(NpcType::Steward), int(NpcType::Apothecary)})
        if (Actor* npc = FindTownNpc(townNpcs, type))
            out.push_back(npc);
    for (const SafePointer& cell : townNpcs)
        if (Actor* npc = cell.GetAs<Actor>(); npc && npc->monsterType && npc->monsterType->Vendor)
            out.push_back(npc);
    for (const SafePointer& cell : townNpcs)
        if (Actor* npc = cell.GetAs<Actor>(); npc && npc->GetNpcType() == NpcType::Normal)
            out.push_back(npc);
    if (const Covenant* covenant = donor ? donor->GetCovenant() : nullptr)
        for (const SafePointer& cell : covenant->members)
            if (Actor* member = cell.GetAs<Actor>())
                out.push_back(member);
    // Runs after the four passes, so that the dead and the quest-held drop out whichever pass
    // brought them in.
    std::erase_if(out, [this](const Actor* npc) { return npc->IsDead() || IsHeldByQuest(worldQuests, npc); });
}

// Equal value is a refusal. This strict comparison is what ends the loop in DistributeItem: a swap
// leaves a piece of lower value in hand, so two NPCs cannot pass the same pair back and forth.
bool Game::WouldWearAsUpgrade(Actor* npc, Item* item, int slot, int value) const
{
    if (!npc || npc->equipmentLocked || !npc->inventory)
        return false;
    const ItemBase* current = npc->GetItem(G::Equipment, slot);
    if (ValueOf(current) >= value)
        return false;
    if (!item->CanBePlacedInSlot(npc, slot, ItemBase::SlotTypeOfGroupSlot(slot, G::Equipment), G::Equipment, nullptr))
        return false;
    // The piece worn in this very slot needs no room, as it travels on to the next NPC. Another
    // piece pushed out must fit into a bag, so without a free bag slot the gift is refused.
    const ItemBase* displaced = npc->inventory->GetDisplacedItem(item, G::Equipment, slot);
    if (displaced && displaced != current && !HasSpareBagSlot(npc))
        return false;
    return !item->ConflictsWithEquippedGroup(G::Equipment, npc->inventory);
}

// Takes ownership of the item, which must already be out of its inventory slot. Example: a gift
// worth 100 goes to an NPC wearing 60, the 60 to one wearing 20; if nobody wears less than 20,
// that last piece goes to DisposeUnwantedItem. The source group and slot are passed through
// unchanged, so what comes back to the donor may be another piece than the one given.
void Game::DistributeItem(Item* item, bool silent, Player* donor, int sourceGroup, int sourceSlot)
{
    if (!item)
        return;
    // The range test leans on the order of ItemType from Head to HandBoth. What lies outside it,
    // or is broken, is offered to no NPC.
    if (item->ItemType < ItemType::Head || item->ItemType > ItemType::HandBoth || item->IsBroken())
    {
        DisposeUnwantedItem(item, silent, donor, sourceGroup, sourceSlot);
        return;
    }
    std::vector<Actor*> candidates;
    CollectDistributionCandidates(donor, candidates);
    const int slot = ItemTypeToEquipLocation(item->ItemType);
    int value = ValueOf(item);
    item->HandedOut = true;
    std::vector<int> order;
    // Asks for as many picks as there are candidates, which gives a random order of them all. It
    // is drawn once and kept for the whole chain.
    RandomPickDistinct(int(candidates.size()), int(candidates.size()), order, 0);

    int handedOut = 0;
    // After a swap the walk starts again at the front of the order, because NPCs who refused the
    // better piece's rival or were passed over may still want the one now in hand. A full walk
    // without a taker ends the loop.
    for (bool taken = true; taken;)
    {
        taken = false;
        for (int index : order)
        {
            Actor* npc = candidates[std::size_t(index)];
            if (!WouldWearAsUpgrade(npc, item, slot, value))
                continue;
            auto* current = ItemCast<Item>(npc->GetItem(G::Equipment, slot));
            const int currentValue = ValueOf(current);
            // The slot is emptied first, so that the old piece belongs to this loop alone when the
            // new one goes in.
            if (current)
                npc->inventory->ClearSlot(slot, G::Equipment);
            item->HandedOut = true;
            // A second piece it pushes out (the off-hand of a two-handed weapon) goes into a bag.
            npc->inventory->SetItem(G::Equipment, slot, item, false, true);
            npc->RecalculateStats(false);
            // Only the first takeover is announced by name, as that is the gift itself; later ones
            // are just counted.
            if (handedOut == 0 && !silent)
            {
                const std::string itemName = item->GetDisplayName(true, false);
                if (donor)
                    SendMsgToPlayer(LIFESTONE_TEXT_KEY("ItemDonatedTo", "%s %s", itemName.c_str(),
                                                       GetSentientDisplayName(npc, false, false, false).c_str()),
                                    kPersonalType, donor, false);
                std::string parameters;
                MakeTextParams(parameters, "%s", itemName.c_str());
                SendNpcMessage(false, item->Rarity < ItemRarity::Unique ? "NewItem" : "NewUniqueItem", parameters, 0,
                               nullptr, npc->GetCovenant(), npc, nullptr);
            }
            ++handedOut;
            // An empty slot ends the chain: nothing came off, so there is nothing to pass on or
            // dispose of.
            if (!current)
                return;
            // A worthless old piece is destroyed at once, since not even an empty slot would count
            // it as an upgrade.
            if (currentValue == 0)
            {
                delete current;
                return;
            }
            item = current;
            value = currentValue;
            taken = true;
            break;
        }
    }
    if (!silent && handedOut >= 2 && donor)
    {
        // The first takeover was the gift, so three takeovers mean two moved pieces and the ending
        // "s"; two mean one piece and no ending.
        const int moved = handedOut - 1;
        const bool plural = (!g_localization || g_localization->AddsPluralEnding()) && moved != 1;
        SendMsgToPlayer(LIFESTONE_TEXT_KEY("ItemsMoved", "%d %s", moved, plural ? "s" : ""), kTownNewsType, donor,
                        false);
    }
    DisposeUnwantedItem(item, silent, donor, sourceGroup, sourceSlot);
}

// True means that the item left its slot for distribution, not that somebody wears it:
// DisposeUnwantedItem may have put it straight back.
bool Game::DistributeFromPlayer(Player* donor, int group, int slot)
{
    if (!donor || !donor->inventory)
        return false;
    const Covenant* covenant = donor->GetCovenant();
    // Only a donor with a covenant is tied to the home cell; one without may distribute anywhere.
    if (covenant && covenant->homePosition.cell != donor->position.cell)
    {
        donor->SendMsg("$$CantDistributeItemsOutOfTown$$", kRefusedType);
        return false;
    }
    auto* item = ItemCast<Item>(donor->inventory->GetItem(group, slot));
    // A bag stays: what it holds would go with it.
    if (!item || item->ItemType == ItemType::Bag)
        return false;
    // Has to come before DistributeItem, which takes over ownership, and because an unwanted piece
    // returns only to a source slot that is free.
    donor->inventory->ClearSlot(slot, group);
    DistributeItem(item, false, donor, group, slot);
    return true;
}

// Owns the item and tries the pot, the source slot, the donor's other space and the ground in that
// order; the first that works ends it.
void Game::DisposeUnwantedItem(Item* item, bool silent, Player* donor, int sourceGroup, int sourceSlot)
{
    if (!item)
        return;
    const int price = item->GetSellValue();
    Actor* avatar = FindTownNpc(townNpcs, NpcType::Avatar);
    if (price > 0 && avatar)
    {
        // The purse is read for the message after this payment, so the total shown already
        // includes what the cap let in.
        avatar->GiveMoneyCapped(price);
        if (!silent)
            SendMsg(kTownNewsType,
                    LIFESTONE_TEXT_KEY("LotteryIncreased", "%s %s", FormatMoney(price, false).c_str(),
                                       FormatMoney(avatar->GetStat(CharacterStat::Money), false).c_str()),
                    false, 0, -1, -1);
        delete item;
        return;
    }
    // Read before the item changes hands: once a stack has taken it in, there may be no item left
    // to ask.
    const std::string sound = DatabaseEntry::GetString(item->GetEntry(), "DropSoundName");
    // Back into the slot it came from only while that slot is there and still free: otherwise the
    // item would be lost, so it takes the give-item path below.
    if (donor && sourceGroup >= 2 && sourceGroup <= 36 && sourceSlot >= 0 && donor->inventory &&
        sourceSlot < donor->inventory->GetGroupSize(sourceGroup) && !donor->GetItem(sourceGroup, sourceSlot))
    {
        SendMsgToPlayer(LIFESTONE_TEXT_KEY("NoOneWantsItem", "%s", item->GetDisplayName(true, false).c_str()),
                        kReturnedType, donor, true);
        item->HandedOut = false;
        donor->inventory->SetItem(sourceGroup, sourceSlot, item, false, false);
        PlayItemSound(sound, donor);
        return;
    }
    if (donor)
    {
        item->HandedOut = false;
        // Main first, then the bags (Bag1 runs on into the following ones); a stack may take it.
        for (int group : {int(G::Main), int(G::Bag1)})
            if (donor->GiveItem(item, group, true) != Sentient::kGiveRefused)
            {
                PlayItemSound(sound, donor);
                return;
            }
        if (ItemGround::DropItem(donor->position, item, false, true, false, true))
        {
            PlayItemSound(sound, donor);
            return;
        }
    }
    // Reached without a donor, or when neither inventory nor ground took the item; no one else
    // owns it by then.
    delete item;
}

void Game::DrawLottery()
{
    if (!g_gameData || !(g_gameData->LotteryChance > 0.0f) || !g_random ||
        !(g_random->Float(0) < g_gameData->LotteryChance))
        return;
    Actor* avatar = FindTownNpc(townNpcs, NpcType::Avatar);
    // Kept in a variable because the purse is zeroed before the announcement, which still needs
    // the sum.
    const int prize = avatar ? avatar->GetStat(CharacterStat::Money) : 0;
    if (prize < 1)
        return;
    Actor* winner = GetRandomLivingTownNpc();
    // Drawing the Avatar does not lead to a second draw; the pot simply stays for a later one.
    if (!winner || winner->GetNpcType() == NpcType::Avatar)
        return;
    winner->GiveMoneyCapped(prize);
    avatar->SetStat(CharacterStat::Money, 0);
    winner->ChangeHappiness(g_gameData->LotteryHappinessChange, 0, 0);
    SendMsg(kTownNewsType,
            LIFESTONE_TEXT_KEY("LotteryWinner", "%s %s", GetSentientDisplayName(winner, false, false, false).c_str(),
                               FormatMoney(prize, false).c_str()),
            true, 0, -1, -1);
}

std::string Game::GetStarterArmorName() const
{
    static constexpr const char* kMaterials[] = {"Cloth", "Leather"};
    static constexpr const char* kPieces[] = {"Chest", "Greaves", "Gloves", "Boots"};
    const float r1 = g_random ? g_random->Float(0) : 0.0f;
    const float r2 = g_random ? g_random->Float(0) : 0.0f;
    // The cap keeps the index in the table should the random number be exactly 1. Example: 0.6 and
    // 0.3 give floor(1.2) = 1 both times, hence "GreavesLeather1"; without g_random the name is
    // "ChestCloth1".
    const int material = std::min(int(std::floor(2.0f * r1)), 1);
    const int piece = std::min(int(std::floor(4.0f * r2)), 3);
    return std::string(kPieces[piece]) + kMaterials[material] + "1";
}
