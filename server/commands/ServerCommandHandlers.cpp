// What each client request does for its issuing player. Every handler tolerates a missing player or
// target by doing nothing, and tells the client of nothing it refused unless a message is named.
#include "server/commands/ServerCommandHandlers.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/commands/ServerCommands.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

namespace requests
{
namespace
{
constexpr int kNpcChatAttempts = 10; // tries for a new NPC line before the old one is said again

// Builds a position from three arguments in a row: the level, then the two coordinates. UseSkill
// passes 3 and so reads arguments 3, 4 and 5; ThrowObject passes 2 and reads 2, 3 and 4. The
// position is marked valid by hand, whatever the numbers are.
WorldPos2 RequestPosition(const CommandArguments& arguments, std::size_t first)
{
    WorldPos2 p(RequestInt(arguments, first), RequestFloat(arguments, first + 1), RequestFloat(arguments, first + 2));
    p.valid = true;
    return p;
}

Actor* InteractionActor(const Player* player)
{
    // Null for a missing player as well as for a missing actor, so a caller that gets an actor
    // also knows that the player exists. ResetNpcIntro, GetNpcChat, NpcDonation and NpcFight rely
    // on this.
    return player ? player->interactionActor.GetAs<Actor>() : nullptr;
}

// The vendor the player trades with, unless the player counts it as an enemy.
Vendor* TradingVendor(const Player* player)
{
    // The cast gives null for no player, no target and a target that is no vendor. The enemy test
    // runs again on each trade request, so a vendor that turns hostile in mid-trade stops trading
    // at once.
    auto* vendor = dynamic_cast<Vendor*>(player ? player->GetInteractionTarget() : nullptr);
    return vendor && !player->IsEnemyOf(vendor) ? vendor : nullptr;
}

// A place in the player's own inventory as a client names it: a real group and slot, or 37 and -1
// for anywhere. Anything else is refused.
bool IsOwnPlace(Player* player, int group, int slot)
{
    // The "anywhere" group goes only with slot -1: 37 with slot 4 is refused.
    if (group == InventoryBase::kNoGroup)
        return slot == -1;
    // The group's range is tested before the lookup, so GetGroup is never called with a number
    // outside 0 to kGroupCount - 1. A missing inventory gives no bag and thus a refusal.
    InventoryBase* inventory = player->GetInventory();
    const InventoryGroup* bag = inventory && group >= 0 && group < InventoryBase::kGroupCount
                                    ? inventory->InventoryBase::GetGroup(group)
                                    : nullptr;
    // In a bag of 20 slots, -1 to 19 pass and 20 fails. Slot -1 is let through for a real group
    // too, so a caller that needs an actual item must rule it out itself, as IsOwnItem does.
    return bag && slot >= -1 && slot < bag->GetSlotCount();
}
// An item's real place in the player's own inventory that no trade window shows read-only.
bool IsOwnItem(Player* player, int group, int slot)
{
    // The player is tested first because IsOwnPlace uses it without a check. The slot and group
    // tests then remove the "anywhere" forms that IsOwnPlace accepts, since they name a
    // destination and not an item.
    return player && slot >= 0 && group != InventoryBase::kNoGroup && IsOwnPlace(player, group, slot) &&
           !player->IsReadOnlyGroup(group);
}
} // namespace

void UseSkill(const CommandArguments& a, ServerClient*, Player* player)
{
    // The line holds two numbers, the target entity and then a position from argument 3 on. A line
    // too short to name an entity looks up an empty name instead of reading past the end. UseItem
    // has the same layout.
    if (player)
        player->UseSkillAt(RequestInt(a, 0), RequestInt(a, 1), RequestEntity(a.size() > 2 ? a[2] : ""),
                           RequestPosition(a, 3));
}

void MoveItem(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->MoveItem(RequestInt(a, 0), RequestInt(a, 1), RequestInt(a, 2), RequestInt(a, 3));
}

void UseItem(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->UseItem(RequestInt(a, 0), RequestInt(a, 1), RequestEntity(a.size() > 2 ? a[2] : ""),
                        RequestPosition(a, 3));
}

void DropItem(const CommandArguments& a, ServerClient*, Player* player)
{
    // The request names the group first, but Player::DropItem takes it second, so the two
    // arguments change places in the call. A group that a trade window shows read-only is refused,
    // which keeps offered items where they are.
    const int group = RequestInt(a, 0);
    if (player && !player->IsReadOnlyGroup(group))
        player->DropItem(RequestInt(a, 1), group, player->GetInteractionTarget());
}

void SplitItem(const CommandArguments& a, ServerClient*, Player* player)
{
    // Argument 1 is passed before argument 0 here as well, as in DropItem.
    if (player)
        player->SplitItem(RequestInt(a, 1), RequestInt(a, 0));
}

void IdentifyAll(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->IdentifyAll(false);
}

void RepairAll(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->RepairAll(false);
}

void RepairStructure(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->RepairStructure(false, false);
}

void OrderNewItem(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->OrderNewItem();
}

void OrderNewGoodsItem(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->OrderNewGoodsItem();
}

void OrderNewCrew(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->OrderNewCrew();
}

// The orders and spy hires name the player's own covenant first; the covenants aimed at follow.
void OrderBomb(const CommandArguments& a, ServerClient*, Player* player)
{
    // Argument 0 is not read: the order is given through the issuing player. The spy hires below
    // skip it in the same way.
    if (player)
        player->OrderBomb(RequestInt(a, 1));
}

void HireSpyPropaganda(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->HireSpyPropaganda(RequestInt(a, 1));
}

void HireSpyEspionage(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->HireSpyEspionage(RequestInt(a, 1));
}

void HireSpySabotage(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->HireSpySabotage(RequestInt(a, 1));
}

void HireSpyPositiveRumor(const CommandArguments& a, ServerClient*, Player* player)
{
    // A rumour concerns two covenants, so arguments 1 and 2 are both passed on, in the order of
    // the request.
    if (player)
        player->HireSpyPositiveRumor(RequestInt(a, 1), RequestInt(a, 2));
}

void HireSpyNegativeRumor(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->HireSpyNegativeRumor(RequestInt(a, 1), RequestInt(a, 2));
}

void UseEntity(const CommandArguments& a, ServerClient*, Player* player)
{
    // The client may name an entity anywhere in the game, so reach is tested here before the
    // entity reacts to the player.
    Entity* entity = RequestEntity(a.empty() ? "" : a[0]);
    if (player && entity && player->CanReach(entity))
        entity->Use(player);
}

void PickupEntity(const CommandArguments& a, ServerClient*, Player* player)
{
    Entity* entity = RequestEntity(a.empty() ? "" : a[0]);
    // The id is taken from the entity that was found and tested for reach, not from the request's
    // text.
    if (player && entity && player->CanReach(entity))
        player->PickUp(entity->entityId);
}

void SwitchPlaces(const CommandArguments&, ServerClient*, Player* player)
{
    // The partner is the current interaction target; the request has no arguments. A player who
    // has itself as the target is turned away.
    auto* target = player ? player->interactionTarget.GetAs<Entity>() : nullptr;
    if (!target || target == player)
        return;
    // Sentients with recruit data, which the kill statistics count as planets, are not moved.
    if (const auto* sentient = SentientCast<const Sentient>(target); sentient && sentient->HasRecruitData())
        return;
    // The two may stand up to one tile apart beyond their radii: with radii of 0.5 each and a tile
    // of 1.0, a distance of 2.0 passes and 2.1 does not. Without game data the tile counts as 0.
    const float tile = g_gameData ? g_gameData->TileSize : 0.0f;
    if (EntityBase::DistanceTo(player, target, false) > player->radius + target->radius + tile ||
        player->IsEnemyOf(target))
        return;
    // Both places are copied before anything moves, because SetPosition below overwrites the
    // target's own.
    const WorldPos2 mine = player->position;
    const WorldPos2 theirs = target->position;
    // Out of the way first, so that neither blocks the other's new place.
    target->SetPosition(WorldPos2(-1, 0.0f, 0.0f));
    // The destination is cleared along with the position, so the target keeps no goal from its old
    // place.
    target->SetDestination(WorldPos2(-1, 0.0f, 0.0f));
    // The player moves into the place just emptied, which in turn frees its own for the target.
    // The other way round, the target would arrive where the player still stands.
    player->Relocate(theirs, true);
    target->Relocate(mine, true);
}

void Resurrect(const CommandArguments&, ServerClient*, Player* player)
{
    // Only a dead player with no resurrection on its way.
    if (!player || !player->IsDead() || !g_game)
        return;
    // A waiting "Resurrect" event for this player means an earlier request is still under way, so
    // a repeated one is ignored. Without an event system or that event there is nothing to look
    // for, and the request goes ahead.
    if (const Event* type = g_eventSystem ? g_eventSystem->FindEvent("Resurrect") : nullptr;
        type && g_game->FindPendingEvent(type, player))
        return;
    player->Resurrect(true);
}

void UseGate(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->UseGate(RequestInt(a, 0));
}

void GateToCovenant(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->GateToCovenant(RequestInt(a, 0));
}

void DeclineQuest(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->DeclineQuestSlot(RequestInt(a, 0));
}

void SkipQuest(const CommandArguments& a, ServerClient*, Player* player)
{
    const int id = RequestInt(a, 0);
    // The slot search ties the id to this player: an id it does not hold gives a negative slot,
    // and so does a missing player.
    const int slot = player ? player->FindQuestSlot(id) : -1;
    if (slot < 0)
        return; // only a quest the player holds
    // Init clears the player's slot only. The world quest is looked up by id afterwards, so it can
    // still answer although the slot no longer holds the quest.
    player->GetQuestSlot(slot)->Init();
    // The world quest answers the skip ("QuestSkipped") once the slot is free.
    if (Quest* world = g_game ? g_game->GetQuest(id) : nullptr)
        world->SkipIfSolved(player);
}

void CompleteQuest(const CommandArguments& a, ServerClient*, Player* player)
{
    const int slot = player ? player->FindQuestSlot(RequestInt(a, 0)) : -1;
    Quest* quest = player ? player->GetQuestSlot(slot) : nullptr;
    // The slot must be live before its definition is read, so the order of the two tests matters.
    // CanSolveFromClient then limits this request to quests that may be solved on the client's
    // word.
    if (!Player::IsSlotLive(quest) || !quest->definition->CanSolveFromClient)
        return;
    // Without AutoSolveQuestByPlayer the request ends after this mark, and the player hands the
    // quest in with a later SolveQuest request. With it, the world quest is marked too, before
    // TurnInQuest runs.
    quest->solved = true;
    if (!quest->definition->AutoSolveQuestByPlayer || !g_game)
        return;
    // Solved by the player's word: handed in at once, as the quest menu's turn-in does.
    if (Quest* world = g_game->GetQuest(quest->index))
        world->solved = true;
    player->TurnInQuest(quest->index);
}


void GateTown(const CommandArguments& a, ServerClient*, Player* player)
{
    if (!player || !g_world)
        return;
    // Pending actions are broken off before the move, so nothing begun at the old place carries on
    // at the gate.
    player->InterruptPendingActions();
    player->Relocate(g_world->GetTownGatePosition(RequestInt(a, 0)), true);
}

void EntityInfo(const CommandArguments& a, ServerClient*, Player*)
{
    if (Entity* entity = RequestEntity(a.empty() ? "" : a[0]))
        entity->DumpInfo();
}

void ResetNpcIntro(const CommandArguments&, ServerClient*, Player* player)
{
    if (Actor* npc = InteractionActor(player))
        player->SetNpcIntroHeard(npc, false);
}


void GetNpcChat(const CommandArguments&, ServerClient*, Player* player)
{
    // An actor here implies a player, which is why the player is used below without a test of its
    // own.
    Actor* npc = InteractionActor(player);
    if (!npc || !g_game)
        return;
    // A few tries for a line other than the last one; an NPC with only that line says it again.
    std::string line;
    // Up to ten picks, stopping at the first that differs from the last line, ignoring case. If
    // all ten match, the tenth is kept and sent, so the player gets a line in any case.
    for (int attempt = 0; attempt < kNpcChatAttempts; ++attempt)
    {
        g_game->PickNpcChatLine(npc, player, true, "", 0, line);
        if (CompareNoCase(line, player->lastNpcChat) != 0)
            break;
    }
    // The last line is kept on the player and not on the NPC, so the next pick is compared with
    // what this player heard last, whoever said it.
    player->lastNpcChat = line;
    player->SendCommandToClient(FormatString("npcChat \"%s\"", line.c_str()));
}

void RequestTrade(const CommandArguments&, ServerClient* sender, Player* player)
{
    if (!player)
        return;
    // Null when nothing is picked and also when the picked entity is not a player; the text below
    // tells the two apart by logging the entity's id or -1.
    auto* target = player->interactionTarget.GetAs<Player>();
    // Said to a developer: a request with no other player picked is dropped. A remote player's requests
    // are logged at the pace of its other refused lines.
    if (!target || target == player)
    {
        const Entity* picked = player->interactionTarget.GetAs<Entity>();
        const std::string text = FormatString("A trade request from %d names no other player (target %d)\n",
                                              player->entityId, picked ? picked->entityId : -1);
        // With a sending client and a host, the line goes through the host's log for that client,
        // which sets the pace. Otherwise it is logged directly.
        if (sender && g_serverHost)
            g_serverHost->LogClientLine(*sender, text, kLogDeveloper);
        else
            LogDeveloper(text);
    }
    // Reached after the logging as well, so RequestTrade is also called with a null target or with
    // the player itself.
    player->RequestTrade(target);
}

void RejectTrade(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->tradeRequestFrom = nullptr;
}

void CancelTrade(const CommandArguments&, ServerClient*, Player* player)
{
    // The partner's side is cancelled while tradePartner still leads to it; clearing the pointer
    // first would lose the partner. The player's own side is cleared even when no partner is
    // found.
    if (auto* partner = player ? player->tradePartner.GetAs<Player>() : nullptr)
        partner->CancelTrade(false);
    if (player)
        player->tradePartner = nullptr;
}

void PetStance(const CommandArguments& a, ServerClient*, Player* player)
{
    const int stance = RequestInt(a, 0);
    // The stances are 0, 1 and 2; another number leaves the present one unchanged.
    if (player && stance >= 0 && stance <= 2)
        player->petStance = stance;
}

void Chat(const CommandArguments& a, ServerClient* sender, Player*)
{
    // The whole argument list goes on together with the sending client; the player is not used.
    if (g_game)
        g_game->BroadcastChat(a, sender);
}

void NpcDonation(const CommandArguments&, ServerClient*, Player* player)
{
    if (Actor* npc = InteractionActor(player))
        player->DonateToNpc(npc);
}

void GiveFood(const CommandArguments& a, ServerClient*, Player* player)
{
    Actor* npc = RequestNpc(a.empty() ? "" : a[0]);
    if (player && npc && player->CanReach(npc))
        player->GiveFoodToNpc(npc);
}

void SendNpcGift(const CommandArguments& a, ServerClient*, Player* player)
{
    const int group = RequestInt(a, 0), slot = RequestInt(a, 1);
    // IsOwnItem also refuses a missing player, so there is no separate test before the call.
    if (IsOwnItem(player, group, slot))
        player->SendNpcGift(group, slot, RequestInt(a, 2), RequestInt(a, 3));
}

void CovenantGamble(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->CovenantGamble();
}

void BuyCovenantSpecialItem(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->BuyCovenantSpecialItem();
}

void NpcFight(const CommandArguments&, ServerClient*, Player* player)
{
    if (g_game && InteractionActor(player))
        g_game->PlayerStartsNpcFight(player, InteractionActor(player));
}

// Only the player's own covenant members within reach take the orders.
Actor* OwnMemberInReach(const CommandArguments& a, Player* player)
{
    // The member is named by entity id, and an id that belongs to something other than an actor
    // gives null.
    auto* npc = g_game && player ? dynamic_cast<Actor*>(g_game->GetEntity(RequestInt(a, 0))) : nullptr;
    const Covenant* own = player ? player->GetCovenant() : nullptr;
    // The member must belong to the very covenant object the player is in. The test for a covenant
    // comes first, since otherwise an actor without one would match a player without one.
    return npc && own && npc->GetCovenant() == own && player->CanReach(npc) ? npc : nullptr;
}

void NpcEquipmentLock(const CommandArguments& a, ServerClient*, Player* player)
{
    if (Actor* npc = OwnMemberInReach(a, player))
        npc->SetEquipmentLock(RequestInt(a, 1) != 0);
}

void NpcFocus(const CommandArguments& a, ServerClient*, Player* player)
{
    if (Actor* npc = OwnMemberInReach(a, player))
        npc->SetFocus(RequestInt(a, 1), true);
}

void Craft(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->Craft();
}

void CraftItem(const CommandArguments& a, ServerClient*, Player* player)
{
    // Here the item's place is in arguments 1 and 2, because argument 0 goes to CraftItem ahead of
    // it. Only the place is tested in this handler.
    const int group = RequestInt(a, 1), slot = RequestInt(a, 2);
    if (IsOwnItem(player, group, slot))
        player->CraftItem(RequestInt(a, 0), group, slot);
}

void ShiftPowerupsDown(const CommandArguments&, ServerClient*, Player* player)
{
    // The flag gives the direction: true shifts down, false shifts up.
    if (g_game)
        g_game->ShiftPowerups(player, true);
}

void ShiftPowerupsUp(const CommandArguments&, ServerClient*, Player* player)
{
    if (g_game)
        g_game->ShiftPowerups(player, false);
}

void StopSharedAdventure(const CommandArguments&, ServerClient*, Player* player)
{
    if (Covenant* covenant = player ? player->GetCovenant() : nullptr)
        covenant->StopSharedAdventure();
}

void TeleportStone(const CommandArguments&, ServerClient*, Player* player)
{
    if (g_game)
        g_game->UseTeleportStone(player);
}

void BindToJumpGate(const CommandArguments&, ServerClient*, Player* player)
{
    if (g_game)
        g_game->BindToJumpGate(player);
}

// The world quests are offered the package first once quests take deliveries; until then the NPC refuses.
void Delivery(const CommandArguments& a, ServerClient*, Player* player)
{
    if (Actor* npc = RequestNpc(a.empty() ? "" : a[0]); npc && g_game && player && player->CanReach(npc))
        g_game->RefuseDelivery(player, npc);
}

void Colonize(const CommandArguments& a, ServerClient*, Player* player)
{
    if (Actor* npc = RequestNpc(a.empty() ? "" : a[0]); npc && g_game && player && player->CanReach(npc))
        g_game->RefuseColonize(player, npc);
}

void WarpConfirm(const CommandArguments& a, ServerClient*, Player* player)
{
    // The host lets the client's positions through again when the line names the warp's target.
    if (g_game)
        g_game->OnWarpConfirm(a, player);
}

void ConfirmWin(const CommandArguments&, ServerClient*, Player* player)
{
    if (g_game)
        g_game->OnConfirmWin(player);
}

void AlliedVictoryAccept(const CommandArguments&, ServerClient*, Player* player)
{
    // The acceptance is passed on without naming the player, so this is the last place to test
    // that there is one. The rejection hands the player over instead.
    if (g_game && player)
        g_game->OnAlliedVictoryAccept();
}

void AlliedVictoryReject(const CommandArguments&, ServerClient*, Player* player)
{
    if (g_game)
        g_game->OnAlliedVictoryReject(player);
}

void SellItem(const CommandArguments& a, ServerClient*, Player* player)
{
    Vendor* vendor = TradingVendor(player);
    const int group = RequestInt(a, 0), slot = RequestInt(a, 1), vendorSlot = RequestInt(a, 3);
    // A vendor here implies a player. The item must lie in a real slot, outside the loot group and
    // outside groups shown read-only, and the vendor's slot must exist. Argument 2 of the request
    // is not read.
    if (!vendor || !vendor->IsValidSlot(vendorSlot) || group == InventoryGroupIndex::Loot || !IsOwnItem(player, group, slot))
        return;
    player->SellItem(group, slot, vendorSlot);
}

void BuyItem(const CommandArguments& a, ServerClient*, Player* player)
{
    Vendor* vendor = TradingVendor(player);
    const int slot = RequestInt(a, 1), toGroup = RequestInt(a, 2), toSlot = RequestInt(a, 3);
    // The vendor test has to come first: it proves that there is a player, which IsOwnPlace uses
    // unchecked. The destination may be 37 and -1 for anywhere, so IsOwnItem would be too strict
    // here, and the read-only test it includes is made separately.
    if (!vendor || !vendor->IsValidSlot(slot) || toGroup == InventoryGroupIndex::Loot || !IsOwnPlace(player, toGroup, toSlot) ||
        player->IsReadOnlyGroup(toGroup))
        return;
    player->BuyItem(slot, toGroup, toSlot);
}

void GambleItem(const CommandArguments& a, ServerClient*, Player* player)
{
    Vendor* vendor = TradingVendor(player);
    const int slot = RequestInt(a, 1), toGroup = RequestInt(a, 2), toSlot = RequestInt(a, 3);
    // The same conditions as for BuyItem, in the same order; a change to the rules for
    // destinations belongs in both.
    if (!vendor || !vendor->IsValidSlot(slot) || toGroup == InventoryGroupIndex::Loot || !IsOwnPlace(player, toGroup, toSlot) ||
        player->IsReadOnlyGroup(toGroup))
        return;
    player->GambleItem(slot, toGroup, toSlot);
}

// The requests on one item of the player's own: (group, slot) first.
#define LIFESTONE_OWN_ITEM_REQUEST(name, operation)                                                          \
    void name(const CommandArguments& a, ServerClient*, Player* player)                                     \
    {                                                                                                        \
        const int group = RequestInt(a, 0), slot = RequestInt(a, 1);                                         \
        if (IsOwnItem(player, group, slot))                                                                  \
            player->operation(group, slot);                                                                  \
    }
// Each handler made from here on calls its operation only with an existing player and a real slot
// in a group that is not read-only. The first name is the request handler, the second the Player
// method; a request that needs more than group and slot has to be written out.
LIFESTONE_OWN_ITEM_REQUEST(CustomOrder, CustomOrder)
LIFESTONE_OWN_ITEM_REQUEST(RepairItem, RepairItem)
LIFESTONE_OWN_ITEM_REQUEST(SalvageItem, SalvageItem)
LIFESTONE_OWN_ITEM_REQUEST(PayCrew, PayCrew)
LIFESTONE_OWN_ITEM_REQUEST(ReducePowerLoad, ReducePowerLoad)
LIFESTONE_OWN_ITEM_REQUEST(EnhanceItem, EnhanceItem)
LIFESTONE_OWN_ITEM_REQUEST(IncreaseDurability, IncreaseDurability)
#undef LIFESTONE_OWN_ITEM_REQUEST

void IncAtrb(const CommandArguments& a, ServerClient*, Player* player)
{
    // The attribute is passed on as text, so a line without arguments must be dropped before a[0]
    // is read.
    if (player && !a.empty())
        player->IncreaseAttribute(a[0]);
}

void DecAtrb(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player && !a.empty())
        player->DecreaseAttribute(a[0]);
}

void IncreaseSkill(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->IncreaseSkill(RequestInt(a, 0), RequestInt(a, 1));
}

// Lowering a skill at a trainer is paid unless the request says otherwise.
void DecreaseSkill(const CommandArguments& a, ServerClient*, Player* player)
{
    // The last value is true when argument 2 is missing or not 0: "4 1" and "4 1 1" are paid, "4 1
    // 0" is not. The size is tested first, so a missing argument is not taken for a 0.
    if (player)
        player->DecreaseSkill(RequestInt(a, 0), RequestInt(a, 1), a.size() < 3 || RequestInt(a, 2) != 0);
}

void ForceUse(const CommandArguments& a, ServerClient*, Player* player)
{
    // The target entity comes first in the line, which moves the item's place to arguments 1 and
    // 2.
    const int group = RequestInt(a, 1), slot = RequestInt(a, 2);
    if (IsOwnItem(player, group, slot))
        player->ForceUseItem(RequestEntity(a.empty() ? "" : a[0]), group, slot);
}

void ForceFood(const CommandArguments& a, ServerClient*, Player* player)
{
    // The client names only whom to feed; the food itself is chosen by ForceUseBest from the given
    // base name. ForcePotion works the same way with the health potion's base.
    if (player)
        player->ForceUseBest(RequestEntity(a.empty() ? "" : a[0]), "BaseFood");
}

void ForcePotion(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->ForceUseBest(RequestEntity(a.empty() ? "" : a[0]), "BasePotionHealth");
}

void ThrowObject(const CommandArguments& a, ServerClient*, Player* player)
{
    // Group and slot take arguments 0 and 1, so the target position starts at 2.
    const int group = RequestInt(a, 0), slot = RequestInt(a, 1);
    if (IsOwnItem(player, group, slot))
        player->ThrowObject(group, slot, RequestPosition(a, 2));
}

void FillObject(const CommandArguments& a, ServerClient*, Player* player)
{
    const int group = RequestInt(a, 0), slot = RequestInt(a, 1);
    // The entity in argument 2 is optional in the line; when it is left out, an empty name is
    // looked up.
    if (IsOwnItem(player, group, slot))
        player->FillObject(group, slot, RequestEntity(a.size() > 2 ? a[2] : ""));
}

void SwitchItemSet(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->SwitchItemSet();
}
} // namespace requests
