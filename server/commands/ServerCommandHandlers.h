// The handlers of the client requests (server/commands/ServerCommands.cpp lists them in its table).
#pragma once

#include "core/CommandSystem.h"

namespace requests
{
// Expects to run inside the requests namespace, and its own trailing semicolon ends each
// declaration. Every handler shares this one signature, which lets the table store them all in the
// same handler field; UseSkill expands to void UseSkill(const CommandArguments& arguments,
// ServerClient* sender, Player* player);
#define LIFESTONE_REQUEST_HANDLER(name) void name(const CommandArguments& arguments, ServerClient* sender, Player* player);
// A new handler needs its name here before a table row can refer to it. H is whatever macro the
// caller passes in, so the same list can be expanded for other purposes. Every line but the last
// must end in a backslash, and a // comment inside the list would swallow the names after it.
#define LIFESTONE_REQUEST_HANDLERS(H)                                                                        \
    H(UseSkill) H(MoveItem) H(UseItem) H(DropItem) H(SplitItem) H(IdentifyAll) H(RepairAll) H(RepairStructure) H(OrderNewItem) H(OrderNewGoodsItem)          \
    H(UseEntity) H(PickupEntity) H(SwitchPlaces) H(Resurrect) H(DeclineQuest) H(SkipQuest) H(CompleteQuest)  \
    H(GateTown) H(EntityInfo) H(ResetNpcIntro) H(GetNpcChat) H(RequestTrade) H(RejectTrade)   \
    H(CancelTrade) H(PetStance) H(Chat) H(NpcDonation) H(NpcFight) H(Craft) H(ShiftPowerupsDown)              \
    H(ShiftPowerupsUp) H(StopSharedAdventure) H(TeleportStone) H(BindToJumpGate) H(Delivery) H(Colonize)    \
    H(WarpConfirm) H(ConfirmWin) H(AlliedVictoryAccept) H(AlliedVictoryReject) \
    H(UseGate) H(GateToCovenant) H(NpcEquipmentLock) H(NpcFocus) H(SellItem) H(BuyItem) H(GambleItem) H(CustomOrder) \
    H(RecruitNpc) H(Invite) H(RemoveNpc) H(Kickout) H(Raid) H(StopRaid) H(StartHunt) H(StopHunt) H(StartForage)    \
    H(StopForage) H(StartAdventure) H(StopAdventure) H(AcceptQuest) H(SolveQuest)                                 \
    H(Rescue) H(Escort) H(SkipTutorial) H(RestartTutorial) H(QuestAnswer) H(SearchForEnemy) H(GetRelationCauses) H(StartInfluenceRumor)              \
    H(GetPlanetStatus) H(StartRumor) H(StartPropaganda) H(StartEspionage) H(StartSabotage) \
    H(RepairItem) H(SalvageItem) H(PayCrew) H(ReducePowerLoad) H(EnhanceItem) H(IncreaseDurability) H(IncAtrb)    \
    H(DecAtrb) H(IncreaseSkill) H(DecreaseSkill) H(ForceUse) H(ForceFood) H(ForcePotion) H(ThrowObject)           \
    H(FillObject) H(SwitchItemSet) H(CraftItem) H(GiveFood) H(SendNpcGift) H(CovenantGamble) H(BuyCovenantSpecialItem) \
    H(Ceasefire) H(RequestBeacon) H(ChangeNpcLocation) \
    H(CancelTradeRequest) H(StartTrade) H(FinalizeTrade) H(Offer) H(SearchForItem) \
    H(AcceptOffer) H(RejectOffer) H(CancelTreaty) H(CancelTradeRoute) H(DeclareWar) H(SuggestTrade) \
    H(OrderNewCrew) H(OrderBomb) H(HireSpyPropaganda) H(HireSpyEspionage) H(HireSpySabotage) H(HireSpyPositiveRumor) H(HireSpyNegativeRumor)
// Needs no separators or closing semicolon, as each expansion brings its own. The per-name macro
// is dropped right after, while the list macro stays defined for files that include this header.
LIFESTONE_REQUEST_HANDLERS(LIFESTONE_REQUEST_HANDLER)
#undef LIFESTONE_REQUEST_HANDLER
} // namespace requests
