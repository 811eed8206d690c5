/*
 * Holds the table that ties each request name a client can send to its argument description, flags
 * and handler, and feeds that table row by row into the command system. The handlers declared in
 * the requests namespace receive their arguments as text, and the small helpers at the end turn
 * that text into numbers, entities or actors. Registration reads the global g_commandSystem and
 * entity lookup reads the global g_game; both cope with a null pointer. The helpers report bad
 * input through null or zero rather than an error, so the calling handler has to check what it
 * gets.
 */
#include "server/commands/ServerCommands.h"

#include "core/Strings.h"
#include "server/Game.h"
#include "server/commands/ServerCommandHandlers.h"
#include "server/creatures/Actor.h"

#include <cstdlib>

using namespace requests;

// Each row gives name, argument types, argument names, help, flags and handler, in that order. The
// type string has one letter per argument name: useSkill pairs ddddff with six names, and Raid has
// eleven of each. Keep the two in step when adding an argument. The registered name is independent
// of the function name, as with gate and UseGate, so renaming a handler leaves the request name
// alone. offer, acceptOffer and rejectOffer describe no arguments and carry kNoArgumentCheck,
// whereas other rows without arguments, such as suggestTrade, keep flags at 0.
const std::vector<ClientRequest>& ClientRequestTable()
{
    // Help texts are the registered ones, slips and all: clients and players' scripts read them back.
    static const std::vector<ClientRequest> table = {
        {"offer", "", "", "Trade offer from the player to a covenant", kNoArgumentCheck, Offer},
        {"acceptOffer", "", "", "Player accepted the offer", kNoArgumentCheck, AcceptOffer},
        {"rejectOffer", "", "", "Player rejected the offer", kNoArgumentCheck, RejectOffer},
        {"cancelTreaty", "d", "covenantIndex", "Cancels the current treaty with the specified covenant", 0, CancelTreaty},
        {"cancelTradeRoute", "d", "covenantIndex", "Cancels the current trade route with the specified covenant", 0, CancelTradeRoute},
        {"declareWar", "d", "covenantIndex", "Declares war with the specified covenant", 0, DeclareWar},
        {"suggestTrade", "", "", "Asks the ai to suggest a trade", 0, SuggestTrade},
        {"alliedVictoryAccept", "", "", "Accepts the allied victory", 0, AlliedVictoryAccept},
        {"alliedVictoryReject", "", "", "Accepts the allied victory", 0, AlliedVictoryReject},
        {"confirmWin", "", "", "Confirms the win", 0, ConfirmWin},
        {"switchItemSet", "", "", "Switches the player items", 0, SwitchItemSet},
        {"IdentifyAll", "", "", "Identifies all of the players items", 0, IdentifyAll},
        {"RepairAll", "", "", "Repairs all of the players items", 0, RepairAll},
        {"RepairStructure", "", "", "Repairs structure", 0, RepairStructure},
        {"OrderNewItem", "", "", "Orders a new item", 0, OrderNewItem},
        {"OrderNewGoodsItem", "", "", "Orders a new goods item", 0, OrderNewGoodsItem},
        {"OrderNewCrew", "", "", "Orders a new crew", 0, OrderNewCrew},
        {"OrderBomb", "dd", "covenantIndex targetCovenantIndex", "Orders bomb", 0, OrderBomb},
        {"HireSpyPropaganda", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Propaganda", 0, HireSpyPropaganda},
        {"HireSpyEspionage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Espionage", 0, HireSpyEspionage},
        {"HireSpySabotage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Sabotage", 0, HireSpySabotage},
        {"HireSpyPositiveRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", "Hire spy for PositiveRumor", 0, HireSpyPositiveRumor},
        {"HireSpyNegativeRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", "Hire spy for NegativeRumor", 0, HireSpyNegativeRumor},
        {"SkipTutorial", "", "", "Skips the tutorial", 0, SkipTutorial},
        {"RestartTutorial", "", "", "Restart the tutorial", 0, RestartTutorial},
        {"WarpConfirm", "dff", "level x y", "Confirms the warp", 0, WarpConfirm},
        {"useSkill", "ddddff", "skillTreeIndex skillIndex targetEntnum mouseLevel mouseX mouseY", "Uses the specifiec skill", 0, UseSkill},
        {"IncAtrb", "s", "attributeName", "Increases the named attribute", 0, IncAtrb},
        {"DecAtrb", "s", "attributeName", "Decreases the named attribute", 0, DecAtrb},
        {"increaseSkill", "dd", "skillTreeIndex skillIndex", "Increases the specified skill", 0, IncreaseSkill},
        {"decreaseSkill", "dd", "skillTreeIndex skillIndex", "Decreases the specified skill", 0, DecreaseSkill},
        {"moveItem", "dddd", "oldGroup oldSlot newGroup newSlot", "Moves items around", 0, MoveItem},
        {"useItem", "ddddff", "group slot targetEntnum mouseLevel mouseX mouseY", "Uses the specified item", 0, UseItem},
        {"dropItem", "dd", "group slot", "Drop the specified item", 0, DropItem},
        {"sellItem", "dddd", "group slot newGroup newSlot", "Sell the specified item", 0, SellItem},
        {"buyItem", "dddd", "group slot newGroup newSlot", "Buy the specified item", 0, BuyItem},
        {"gambleItem", "dddd", "group slot newGroup newSlot", "Gamble on the specified item", 0, GambleItem},
        {"repairItem", "dd", "group slot", "Repairs the specified item", 0, RepairItem},
        {"salvageItem", "dd", "group slot", "Salvages the specified item", 0, SalvageItem},
        {"craftItem", "ddd", "craftingType group slot", "Crafts the specified item", 0, CraftItem},
        {"payCrew", "dd", "group slot", "Pays the specified crew", 0, PayCrew},
        {"tryToReducePowerLoad", "dd", "group slot", "Tries to reduce the power load of the specified item", 0, ReducePowerLoad},
        {"tryToEnhanceItem", "dd", "group slot", "Tries to enhance specified item", 0, EnhanceItem},
        {"tryToIncreaseDurability", "dd", "group slot", "Tries to increase durability of the specified item", 0, IncreaseDurability},
        {"tryToCustomOrder", "dd", "group slot", "Tries to custom order of the specified item", 0, CustomOrder},
        {"splitItem", "dd", "group slot", "Splits the specified item", 0, SplitItem},
        {"forceUse", "ddd", "entnum group slot", "Forces the entity to use the players item", 0, ForceUse},
        {"forceFood", "d", "entnum", "Forces the entity to use the players food", 0, ForceFood},
        {"forcePotion", "d", "entnum", "Forces the entity to use the players potion", 0, ForcePotion},
        {"recruit", "dd", "entnum joinParty", "Tries to recruit specified entity to join the covenant", 0, RecruitNpc},
        {"rescue", "d", "entnum", "Tries to rescue the specified entity", 0, Rescue},
        {"delivery", "d", "entnum", "Tries to delivery a package to the specified entity", 0, Delivery},
        {"colonize", "d", "entnum", "Tries to colonize the specified planet", 0, Colonize},
        {"escort", "d", "entnum", "Tries to escort the specified entity", 0, Escort},
        {"giveFood", "d", "entnum", "Gives food to the specified entity", 0, GiveFood},
        {"invite", "d", "recruitNum", "Invites a recruited npc to join the party", 0, Invite},
        {"removeNpc", "d", "entnum", "Removes the specified npc from the group", 0, RemoveNpc},
        {"kickout", "d", "entnum", "Kicks out the specified entity from the group", 0, Kickout},
        {"switchPlaces", "", "", "Switches places with the current friendlt target", 0, SwitchPlaces},
        {"resurrect", "", "", "Tells the server to resurrect the player back in the covenant", 0, Resurrect},
        {"useEntity", "d", "entnum", "Uses the specified entity", 0, UseEntity},
        {"pickupEntity", "d", "entnum", "Picks up the specified entity", 0, PickupEntity},
        {"acceptQuest", "d", "questIndex", "Accepts the quest from the current npc", 0, AcceptQuest},
        {"declineQuest", "d", "questToDecline", "Declines the current quest", 0, DeclineQuest},
        {"skipQuest", "d", "questToSkip", "Skips the current quest", 0, SkipQuest},
        {"solveQuest", "d", "questIndex", "Solves the quest from the current npc or covenant", 0, SolveQuest},
        {"completeQuest", "d", "questIndex", "Completes the specified quest", 0, CompleteQuest},
        {"questAnswer", "d", "answerIndex", "Answers the quest question", 0, QuestAnswer},
        {"SearchForItem", "d", "questIndex", "Search for the item needed in the quest", kConsoleAllowed, SearchForItem},
        {"SearchForEnemy", "d", "questIndex", "Search for the enemy in the quest", kConsoleAllowed, SearchForEnemy},
        {"GetRelationCauses", "d", "covenantIndex", "Get the relation causes for the specified covenant", kConsoleAllowed, GetRelationCauses},
        {"GetPlanetStatus", "", "", "Get the status of the currently selected planet", kConsoleAllowed, GetPlanetStatus},
        {"gate", "d", "gateNum", "Teleports to the specified gate", 0, UseGate},
        {"gateToCovenant", "d", "covenantNum", "Teleports to the specified covenant", 0, GateToCovenant},
        {"gateTown", "d", "townGateNum", "Teleports to the specified town gate", 0, GateTown},
        {"entityInfo", "d", "entityNum", "Prints out info about the specified entity", kConsoleAllowed | kNoSenderNeeded, EntityInfo},
        {"Raid", "iIIIIIIIIII", "covenantIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts a raid on the specified covenant", 0, Raid},
        {"stopRaid", "", "", "Stops the current raid", 0, StopRaid},
        {"resetNpcIntro", "", "", "Resets the intro on the current npc", 0, ResetNpcIntro},
        {"getNpcChat", "", "", "Gets the npc chat from the current npc", 0, GetNpcChat},
        {"stopSharedAdventure", "", "", "Stops the shared adventure", kConsoleAllowed, StopSharedAdventure},
        {"startInfluenceRumor", "dd", "covenantIndex rumorLevel", "Starts a rumor against the current covenant", kConsoleAllowed, StartInfluenceRumor},
        {"startRumor", "ddddd", "rumorLevel positive otherCovenantIndex atPlanet covenantIndex", "Starts a rumor", kConsoleAllowed, StartRumor},
        {"startPropaganda", "ddd", "rumorLevel atPlanet covenantIndex", "Propaganda against the current planet", kConsoleAllowed, StartPropaganda},
        {"startEspionage", "ddd", "rumorLevel atPlanet covenantIndex", "Espionage against the current planet", kConsoleAllowed, StartEspionage},
        {"startSabotage", "ddd", "rumorLevel atPlanet covenantIndex", "Sabotage against the current planet", kConsoleAllowed, StartSabotage},
        {"shiftPowerupsDown", "", "", "Shifts the players powerups down", kConsoleAllowed, ShiftPowerupsDown},
        {"shiftPowerupsUp", "", "", "Shifts the players powerups up", kConsoleAllowed, ShiftPowerupsUp},
        {"chat", "s", "chatMessage", "Sends a chat message to everyone", kConsoleAllowed | kNoSenderNeeded, Chat},
        {"ThrowObject", "ddddd", "group item level x y", "Throws the specified object", kConsoleAllowed, ThrowObject},
        {"FillObject", "ddd", "group item target", "Fills the specified object with the target", kConsoleAllowed, FillObject},
        {"requestTrade", "", "", "Requests trade with current player target", kConsoleAllowed, RequestTrade},
        {"cancelTradeRequest", "", "", "Cancels the outstanding trade request", kConsoleAllowed, CancelTradeRequest},
        {"startTrade", "", "", "Starts a trade with the requester", kConsoleAllowed, StartTrade},
        {"rejectTrade", "", "", "Rejects a trade with the requester", kConsoleAllowed, RejectTrade},
        {"cancelTrade", "", "", "Cancels a trade with the requester", kConsoleAllowed, CancelTrade},
        {"finalizeTrade", "d", "tradeCount", "Finalizes a trade with the requester", kConsoleAllowed, FinalizeTrade},
        {"teleportStone", "", "", "Uses the player's teleport stone", kConsoleAllowed, TeleportStone},
        {"petStance", "d", "stance", "Sets the pets stance", kConsoleAllowed, PetStance},
        {"npcDonation", "", "", "Gives the current npc a donation", kConsoleAllowed, NpcDonation},
        {"npcFight", "", "", "Stats a fight with the current npc", kConsoleAllowed, NpcFight},
        {"craft", "", "", "Craft an item from whatever is in the crafting UI", kConsoleAllowed, Craft},
        {"bindToJumpGate", "", "", "Bind the player to the local jump gate", kConsoleAllowed, BindToJumpGate},
        {"Ceasefire", "d", "covenantIndex", "Try to get a ceasefire with the current covenant", kConsoleAllowed, Ceasefire},
        {"RequestBeacon", "d", "covenantIndex", "Requests a beacon from the covenant", kConsoleAllowed, RequestBeacon},
        {"changeNpcLocation", "dd", "entityIndex locationIndex", "Changes the location of the specified NPC", kConsoleAllowed, ChangeNpcLocation},
        {"StartHunt", "iIIIIIIIIII", "levelIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts a hunt in the specified level", 0, StartHunt},
        {"StopHunt", "", "", "Stops the current hunt", 0, StopHunt},
        {"StartForage", "iIIIIIIIIII", "levelIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts a Forage in the specified level", 0, StartForage},
        {"StopForage", "", "", "Stops the current Forage", 0, StopForage},
        {"StartAdventure", "iIIIIIIIIII", "levelIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts an Adventure Expedition in the specified level", 0, StartAdventure},
        {"StopAdventure", "", "", "Stops the current Adventure Expedition", 0, StopAdventure},
        {"SendNpcGift", "iiii", "itemGroup itemSlot npc1 npc2", "Sends a gift from 1 NPC to another", 0, SendNpcGift},
        {"NpcFocus", "ii", "entnum focus", "Sets the specified NPCs focus", 0, NpcFocus},
        {"NpcEquipmentLock", "ii", "entnum onOrOff", "Sets the specified NPCs equipment lock", 0, NpcEquipmentLock},
        {"CovenantGamble", "", "", "Gamble with current covenant", 0, CovenantGamble},
        {"BuyCovenantSpecialItem", "", "", "Buy covenant special item from current covenant", 0, BuyCovenantSpecialItem},
    };
    // The table is a function-local static, built on the first call and then shared. The reference
    // therefore stays valid after the return, and later calls cost no rebuild.
    return table;
}

// Walks the table once and hands every row to the command system. g_commandSystem has to exist
// before this call: without it nothing is registered, and nothing here tries again later. There is
// no guard against a second call, which would pass all rows to AddCommandEx again.
void RegisterClientRequests()
{
    // A missing command system is a silent no-op, so the caller gets no sign that the requests
    // were not registered.
    if (!g_commandSystem)
        return;
    // AddCommandEx takes its arguments in a different order from the row, with the types before
    // the name, so match them by field when editing. The row flags grant exemptions, while the two
    // booleans are their negations: a row with flags 0, such as useSkill, passes true, true and
    // 0u. chat has kConsoleAllowed and kNoSenderNeeded and passes false, false and 0u;
    // GetPlanetStatus has just kConsoleAllowed and passes true, false and 0u. kNoArgumentCheck is
    // not negated but translated into kCommandNoArgumentChecks, so offer passes true, true and
    // that constant.
    for (const ClientRequest& row : ClientRequestTable())
        g_commandSystem->AddCommandEx(row.handler, row.argumentTypes, row.name, row.argumentNames, row.help,
                                      !(row.flags & kNoSenderNeeded), !(row.flags & kConsoleAllowed),
                                      (row.flags & kNoArgumentCheck) ? kCommandNoArgumentChecks : 0u);
}

// Turns an entity number sent as text into a pointer. The result is null when there is no game or
// the number lies outside the slot range, so handlers must test it before use.
Entity* RequestEntity(const std::string& text)
{
    // atoi stops at the first character that is not part of the number and reports no error:
    // "12abc" gives 12, and text without a leading number gives 0, which is then looked up as slot
    // 0.
    const int id = std::atoi(text.c_str());
    // The tests run left to right, so g_game is not dereferenced when null and GetEntity sees just
    // ids from 0 to kEntitySlots - 1. Both "-1" and the number kEntitySlots itself yield null.
    return g_game && id >= 0 && id < Game::kEntitySlots ? g_game->GetEntity(id) : nullptr;
}

// Narrows RequestEntity to actors. Null covers several cases at once: no game, a number out of
// range, or an entity that is not an Actor; the caller can't tell them apart.
Actor* RequestNpc(const std::string& text)
{
    // dynamic_cast returns null for a null input, so a failed lookup passes straight through
    // without a separate check. Classes derived from Actor are accepted too.
    return dynamic_cast<Actor*>(RequestEntity(text));
}

// Reads one argument as an integer, with 0 standing in for an absent one. A handler that must
// distinguish a missing argument from a real 0 has to look at arguments.size() itself.
int RequestInt(const CommandArguments& arguments, std::size_t index)
{
    // The bounds test comes before the element is read: with two arguments, index 2 gives 0
    // without touching the list. As the index is unsigned, a negative value passed in becomes huge
    // and also ends up as 0.
    return index < arguments.size() ? std::atoi(arguments[index].c_str()) : 0;
}

// The counterpart of RequestInt for fractional arguments such as the mouseX and mouseY that
// useSkill lists, with the same fallback to zero for an index past the end.
float RequestFloat(const CommandArguments& arguments, std::size_t index)
{
    // atof yields a double, so the explicit conversion narrows it to float precision. "12.5x"
    // gives 12.5, and text that doesn't start with a number gives 0.
    return index < arguments.size() ? float(std::atof(arguments[index].c_str())) : 0.0f;
}
