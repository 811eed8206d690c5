/*
 * Pins down the requests a client can send, and runs some of them to see what they change on the
 * server. One test compares the registered commands with a full table of expected rows; the others
 * send text lines through CommandSystem::Execute and then read the player, the entities or the
 * inventory. Requests builds what they share: a server, its own command system put in the global's
 * place, and a player tied to client 0. Bad values are sent beside good ones, so that a refusal
 * can be told from a request that does nothing at all.
 */
#include "server/commands/ServerCommands.h"

#include "server/ServerTestSupport.h"

#include "core/CommandSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "gamedata/QuestDefinition.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// The requests as clients and modders know them: name, argument letters, argument names, help text,
// typed at the console too, run without a player, no argument checks.
struct Row
{
    const char* name;
    // One letter for each argument, in the order of argumentNames: "dff" goes with "level x y",
    // and the eleven letters of Raid go with covenantIndex and npc1 to npc10.
    const char* types;
    const char* argumentNames;
    const char* help;
    // The opposite of the command's trustedOnly: a request with false here is refused when it is
    // typed at the console.
    bool consoleAllowed;
    // The opposite of needsPlayer. Only entityInfo and chat set it, so they alone may run for a
    // sender that has no player.
    bool noSender;
    // Stands for kCommandNoArgumentChecks in the command's flags; just the three offer requests at
    // the head of the table carry it.
    bool noArgumentCheck;
};

// The order matters as much as the content: row n must match entry n of ClientRequestTable(), so a
// new request has to go in at the same place in both. Texts are compared letter for letter, help
// included, so rewording a help text there means changing it here as well.
const Row kRows[] = {
    {"offer", "", "", "Trade offer from the player to a covenant", false, false, true},
    {"acceptOffer", "", "", "Player accepted the offer", false, false, true},
    {"rejectOffer", "", "", "Player rejected the offer", false, false, true},
    {"cancelTreaty", "d", "covenantIndex", "Cancels the current treaty with the specified covenant", false, false, false},
    {"cancelTradeRoute", "d", "covenantIndex", "Cancels the current trade route with the specified covenant", false, false, false},
    {"declareWar", "d", "covenantIndex", "Declares war with the specified covenant", false, false, false},
    {"suggestTrade", "", "", "Asks the ai to suggest a trade", false, false, false},
    {"alliedVictoryAccept", "", "", "Accepts the allied victory", false, false, false},
    {"alliedVictoryReject", "", "", "Accepts the allied victory", false, false, false},
    {"confirmWin", "", "", "Confirms the win", false, false, false},
    {"switchItemSet", "", "", "Switches the player items", false, false, false},
    {"IdentifyAll", "", "", "Identifies all of the players items", false, false, false},
    {"RepairAll", "", "", "Repairs all of the players items", false, false, false},
    {"RepairStructure", "", "", "Repairs structure", false, false, false},
    {"OrderNewItem", "", "", "Orders a new item", false, false, false},
    {"OrderNewGoodsItem", "", "", "Orders a new goods item", false, false, false},
    {"OrderNewCrew", "", "", "Orders a new crew", false, false, false},
    {"OrderBomb", "dd", "covenantIndex targetCovenantIndex", "Orders bomb", false, false, false},
    {"HireSpyPropaganda", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Propaganda", false, false, false},
    {"HireSpyEspionage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Espionage", false, false, false},
    {"HireSpySabotage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Sabotage", false, false, false},
    {"HireSpyPositiveRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", "Hire spy for PositiveRumor", false, false, false},
    {"HireSpyNegativeRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", "Hire spy for NegativeRumor", false, false, false},
    {"SkipTutorial", "", "", "Skips the tutorial", false, false, false},
    {"RestartTutorial", "", "", "Restart the tutorial", false, false, false},
    {"WarpConfirm", "dff", "level x y", "Confirms the warp", false, false, false},
    {"useSkill", "ddddff", "skillTreeIndex skillIndex targetEntnum mouseLevel mouseX mouseY", "Uses the specifiec skill", false, false, false},
    {"IncAtrb", "s", "attributeName", "Increases the named attribute", false, false, false},
    {"DecAtrb", "s", "attributeName", "Decreases the named attribute", false, false, false},
    {"increaseSkill", "dd", "skillTreeIndex skillIndex", "Increases the specified skill", false, false, false},
    {"decreaseSkill", "dd", "skillTreeIndex skillIndex", "Decreases the specified skill", false, false, false},
    {"moveItem", "dddd", "oldGroup oldSlot newGroup newSlot", "Moves items around", false, false, false},
    {"useItem", "ddddff", "group slot targetEntnum mouseLevel mouseX mouseY", "Uses the specified item", false, false, false},
    {"dropItem", "dd", "group slot", "Drop the specified item", false, false, false},
    {"sellItem", "dddd", "group slot newGroup newSlot", "Sell the specified item", false, false, false},
    {"buyItem", "dddd", "group slot newGroup newSlot", "Buy the specified item", false, false, false},
    {"gambleItem", "dddd", "group slot newGroup newSlot", "Gamble on the specified item", false, false, false},
    {"repairItem", "dd", "group slot", "Repairs the specified item", false, false, false},
    {"salvageItem", "dd", "group slot", "Salvages the specified item", false, false, false},
    {"craftItem", "ddd", "craftingType group slot", "Crafts the specified item", false, false, false},
    {"payCrew", "dd", "group slot", "Pays the specified crew", false, false, false},
    {"tryToReducePowerLoad", "dd", "group slot", "Tries to reduce the power load of the specified item", false, false, false},
    {"tryToEnhanceItem", "dd", "group slot", "Tries to enhance specified item", false, false, false},
    {"tryToIncreaseDurability", "dd", "group slot", "Tries to increase durability of the specified item", false, false, false},
    {"tryToCustomOrder", "dd", "group slot", "Tries to custom order of the specified item", false, false, false},
    {"splitItem", "dd", "group slot", "Splits the specified item", false, false, false},
    {"forceUse", "ddd", "entnum group slot", "Forces the entity to use the players item", false, false, false},
    {"forceFood", "d", "entnum", "Forces the entity to use the players food", false, false, false},
    {"forcePotion", "d", "entnum", "Forces the entity to use the players potion", false, false, false},
    {"recruit", "dd", "entnum joinParty", "Tries to recruit specified entity to join the covenant", false, false, false},
    {"rescue", "d", "entnum", "Tries to rescue the specified entity", false, false, false},
    {"delivery", "d", "entnum", "Tries to delivery a package to the specified entity", false, false, false},
    {"colonize", "d", "entnum", "Tries to colonize the specified planet", false, false, false},
    {"escort", "d", "entnum", "Tries to escort the specified entity", false, false, false},
    {"giveFood", "d", "entnum", "Gives food to the specified entity", false, false, false},
    {"invite", "d", "recruitNum", "Invites a recruited npc to join the party", false, false, false},
    {"removeNpc", "d", "entnum", "Removes the specified npc from the group", false, false, false},
    {"kickout", "d", "entnum", "Kicks out the specified entity from the group", false, false, false},
    {"switchPlaces", "", "", "Switches places with the current friendlt target", false, false, false},
    {"resurrect", "", "", "Tells the server to resurrect the player back in the covenant", false, false, false},
    {"useEntity", "d", "entnum", "Uses the specified entity", false, false, false},
    {"pickupEntity", "d", "entnum", "Picks up the specified entity", false, false, false},
    {"acceptQuest", "d", "questIndex", "Accepts the quest from the current npc", false, false, false},
    {"declineQuest", "d", "questToDecline", "Declines the current quest", false, false, false},
    {"skipQuest", "d", "questToSkip", "Skips the current quest", false, false, false},
    {"solveQuest", "d", "questIndex", "Solves the quest from the current npc or covenant", false, false, false},
    {"completeQuest", "d", "questIndex", "Completes the specified quest", false, false, false},
    {"questAnswer", "d", "answerIndex", "Answers the quest question", false, false, false},
    {"SearchForItem", "d", "questIndex", "Search for the item needed in the quest", true, false, false},
    {"SearchForEnemy", "d", "questIndex", "Search for the enemy in the quest", true, false, false},
    {"GetRelationCauses", "d", "covenantIndex", "Get the relation causes for the specified covenant", true, false, false},
    {"GetPlanetStatus", "", "", "Get the status of the currently selected planet", true, false, false},
    {"gate", "d", "gateNum", "Teleports to the specified gate", false, false, false},
    {"gateToCovenant", "d", "covenantNum", "Teleports to the specified covenant", false, false, false},
    {"gateTown", "d", "townGateNum", "Teleports to the specified town gate", false, false, false},
    {"entityInfo", "d", "entityNum", "Prints out info about the specified entity", true, true, false},
    {"Raid", "iIIIIIIIIII", "covenantIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts a raid on the specified covenant", false, false, false},
    {"stopRaid", "", "", "Stops the current raid", false, false, false},
    {"resetNpcIntro", "", "", "Resets the intro on the current npc", false, false, false},
    {"getNpcChat", "", "", "Gets the npc chat from the current npc", false, false, false},
    {"stopSharedAdventure", "", "", "Stops the shared adventure", true, false, false},
    {"startInfluenceRumor", "dd", "covenantIndex rumorLevel", "Starts a rumor against the current covenant", true, false, false},
    {"startRumor", "ddddd", "rumorLevel positive otherCovenantIndex atPlanet covenantIndex", "Starts a rumor", true, false, false},
    {"startPropaganda", "ddd", "rumorLevel atPlanet covenantIndex", "Propaganda against the current planet", true, false, false},
    {"startEspionage", "ddd", "rumorLevel atPlanet covenantIndex", "Espionage against the current planet", true, false, false},
    {"startSabotage", "ddd", "rumorLevel atPlanet covenantIndex", "Sabotage against the current planet", true, false, false},
    {"shiftPowerupsDown", "", "", "Shifts the players powerups down", true, false, false},
    {"shiftPowerupsUp", "", "", "Shifts the players powerups up", true, false, false},
    {"chat", "s", "chatMessage", "Sends a chat message to everyone", true, true, false},
    {"ThrowObject", "ddddd", "group item level x y", "Throws the specified object", true, false, false},
    {"FillObject", "ddd", "group item target", "Fills the specified object with the target", true, false, false},
    {"requestTrade", "", "", "Requests trade with current player target", true, false, false},
    {"cancelTradeRequest", "", "", "Cancels the outstanding trade request", true, false, false},
    {"startTrade", "", "", "Starts a trade with the requester", true, false, false},
    {"rejectTrade", "", "", "Rejects a trade with the requester", true, false, false},
    {"cancelTrade", "", "", "Cancels a trade with the requester", true, false, false},
    {"finalizeTrade", "d", "tradeCount", "Finalizes a trade with the requester", true, false, false},
    {"teleportStone", "", "", "Uses the player's teleport stone", true, false, false},
    {"petStance", "d", "stance", "Sets the pets stance", true, false, false},
    {"npcDonation", "", "", "Gives the current npc a donation", true, false, false},
    {"npcFight", "", "", "Stats a fight with the current npc", true, false, false},
    {"craft", "", "", "Craft an item from whatever is in the crafting UI", true, false, false},
    {"bindToJumpGate", "", "", "Bind the player to the local jump gate", true, false, false},
    {"Ceasefire", "d", "covenantIndex", "Try to get a ceasefire with the current covenant", true, false, false},
    {"RequestBeacon", "d", "covenantIndex", "Requests a beacon from the covenant", true, false, false},
    {"changeNpcLocation", "dd", "entityIndex locationIndex", "Changes the location of the specified NPC", true, false, false},
    {"StartHunt", "iIIIIIIIIII", "levelIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts a hunt in the specified level", false, false, false},
    {"StopHunt", "", "", "Stops the current hunt", false, false, false},
    {"StartForage", "iIIIIIIIIII", "levelIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts a Forage in the specified level", false, false, false},
    {"StopForage", "", "", "Stops the current Forage", false, false, false},
    {"StartAdventure", "iIIIIIIIIII", "levelIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts an Adventure Expedition in the specified level", false, false, false},
    {"StopAdventure", "", "", "Stops the current Adventure Expedition", false, false, false},
    {"SendNpcGift", "iiii", "itemGroup itemSlot npc1 npc2", "Sends a gift from 1 NPC to another", false, false, false},
    {"NpcFocus", "ii", "entnum focus", "Sets the specified NPCs focus", false, false, false},
    {"NpcEquipmentLock", "ii", "entnum onOrOff", "Sets the specified NPCs equipment lock", false, false, false},
    {"CovenantGamble", "", "", "Gamble with current covenant", false, false, false},
    {"BuyCovenantSpecialItem", "", "", "Buy covenant special item from current covenant", false, false, false},
};

// A server whose command system holds the requests, and one connected player.
struct Requests
{
    // The text gives the server's database a Coins entry of type Money, which the pick-up test
    // looks up by name for the piles it drops.
    Requests() : server("Coins\n{\n\tType Money\n\tName \"$$Coins$$\"\n\tMaxStack 100000\n}\n")
    {
        saved = g_commandSystem;
        // RegisterClientRequests takes no argument and registers with the global command system,
        // so this one must be in place before the call; otherwise the requests would go to
        // whatever system was there before.
        g_commandSystem = &commands;
        RegisterClientRequests();
        player = new Player;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        server.game->AddEntity(player, 0, false);
        // Client 0 is tied to the player by entity id, so this has to follow AddEntity, which puts
        // the player in the game.
        server.host.clients.resize(1);
        server.host.clients[0].playerId = player->entityId;
        server.host.clients[0].hasPlayer = true;
    }
    // The old system is put back before the members are destroyed, so the global is not left
    // pointing at a dead one.
    ~Requests() { g_commandSystem = saved; }

    void FromClient(const std::string& line)
    {
        // Runs the line through the command system instead of calling a handler, so the checks on
        // arguments and sender apply too. Both the client and its player are handed over, as a
        // request with needsPlayer set demands.
        commands.Execute(line, CommandSource::ClientLine, &server.host.clients[0], player);
    }

    // Declared first, so that it is built before the command system and destroyed after it.
    ScopedServer server;
    CommandSystem commands;
    CommandSystem* saved = nullptr;
    Player* player = nullptr;
};
} // namespace

// Size, order, fields and the final count together make the match exact: each row has to be found,
// and nothing beyond the rows may be registered.
TEST(ServerCommandsTest, TheRegistrationsAreTheRequestTable)
{
    Requests r;
    // Stops the test on a mismatch, since the loop below indexes the table with n and would read
    // past the end of a shorter one.
    ASSERT_EQ(ClientRequestTable().size(), std::size(kRows));
    int n = 0;
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        // Registration order is the table's.
        EXPECT_STREQ(ClientRequestTable()[std::size_t(n++)].name, row.name);
        const ConsoleCommand* command = r.commands.Find(row.name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->argumentTypes, row.types);
        EXPECT_EQ(command->argumentNames, row.argumentNames);
        EXPECT_EQ(command->help, row.help);
        // The row says what is allowed and the command says what is demanded, so this flag and the
        // next are compared inverted: chat has true for both in its row, and so must have
        // trustedOnly and needsPlayer false.
        EXPECT_EQ(command->trustedOnly, !row.consoleAllowed);
        EXPECT_EQ(command->needsPlayer, !row.noSender);
        EXPECT_EQ((command->flags & kCommandNoArgumentChecks) != 0, row.noArgumentCheck);
        EXPECT_TRUE(bool(command->senderHandler));
    }
    // With each row found by name above, an equal count rules out further commands, such as one
    // registered outside the table.
    EXPECT_EQ(r.commands.CommandCount(), int(std::size(kRows)));
}

// Ids 4000 and -1 belong to no entity here. The use must still go ahead, without a target, instead
// of being dropped.
TEST(ServerCommandsTest, UseItemRunsWithNoTargetForIdsOutsideTheTableAndNeverFromTheConsole)
{
    Requests r;
    Inventory& inventory = *r.player->GetServerInventory();
    // The lines name group 2, slot 5, which is where the potion goes: Bag1, slot 5. Eight slots
    // make 5 a valid index.
    inventory.SetGroupSize(InventoryGroupIndex::Bag1, 8);
    for (const char* line : {"useItem 2 5 4000 0 0 0", "useItem 2 5 -1 0 3 4"})
    {
        SCOPED_TRACE(line);
        // Back to 0 for each line, so that the check below can expect exactly 1 both times.
        r.player->funStats[CharacterFunStat::PowerupsUsed] = 0;
        auto* potion = new Item;
        potion->CanBeUsed = true;
        potion->Identified = true;
        inventory.SetItem(InventoryGroupIndex::Bag1, 5, potion, false, true);
        // Cell -1 is a mark that shows whether the use ran: both lines send mouseLevel 0, so a use
        // that runs overwrites it with cell 0. The same mark shows further down that a refused
        // line changed nothing.
        r.player->lastUseTarget = WorldPos2(-1, 0.0f, 0.0f);
        r.FromClient(line);
        EXPECT_EQ(r.player->lastUseTarget.cell, 0); // the use ran
        EXPECT_EQ(r.player->GetFunStat(CharacterFunStat::PowerupsUsed), 1);
        // Used up or left in its slot: the slot is emptied for the next line either way.
        if (inventory.GetItem(InventoryGroupIndex::Bag1, 5) == potion)
        {
            // The test above compares only the address, because a potion that was used up may
            // already be deleted. One that is still in the slot is taken out before the delete, so
            // that the inventory keeps no pointer to it.
            inventory.ClearSlot(5, InventoryGroupIndex::Bag1);
            delete potion;
        }
    }
    // Typed into the console the request is refused before it reaches the server.
    r.player->lastUseTarget = WorldPos2(-1, 0.0f, 0.0f);
    // Execute answers true for the refused line as well, so its result says nothing about whether
    // the use ran; the untouched mark does.
    EXPECT_TRUE(r.commands.Execute("useItem 2 5 4000 0 0 0", CommandSource::Console));
    EXPECT_EQ(r.player->lastUseTarget.cell, -1);
    // A client's line without a player does not run either.
    r.commands.Execute("useItem 2 5 4000 0 0 0", CommandSource::ClientLine, &r.server.host.clients[0], nullptr);
    // useItem has needsPlayer set, so a known client is not enough when the player is null.
    EXPECT_EQ(r.player->lastUseTarget.cell, -1);
}

// Each bad value is sent while there is something it could wrongly change, and a good value
// follows that does change it. For the stance, 3 is out of range and leaves it at 1.
TEST(ServerCommandsTest, SmallRequestsIgnoreValuesOutOfRange)
{
    Requests r;
    r.FromClient("petStance 3");
    EXPECT_EQ(r.player->petStance, 1);
    // 0 is a stance like the others, not a missing value, and has to be taken.
    r.FromClient("petStance 0");
    EXPECT_EQ(r.player->petStance, 0);

    // A slot index past the ten slots, or a quest the player does not hold, does nothing.
    Quest* slot = r.player->GetQuestSlot(2);
    // The two requests number quests differently: declineQuest takes the slot, here 2, and
    // skipQuest takes the quest's index, here 7. So declineQuest 12 is past the last slot, and
    // skipQuest 6 finds no held quest with index 6, although there is a slot with that number.
    slot->index = 7;
    slot->level = 3;
    QuestDefinition definition;
    // The definition is a local that goes away before r does. The decline at the end sets the
    // slot's pointer back to null, so the player is not left with a dangling one.
    slot->definition = &definition;
    r.FromClient("declineQuest 12");
    r.FromClient("skipQuest 6");
    EXPECT_EQ(slot->index, 7);
    r.FromClient("skipQuest 7");
    EXPECT_EQ(slot->index, -1);
    EXPECT_TRUE(slot->isPlayerCopy);
    // An emptied slot is reset in place, with index -1 marking it free, so the slot pointer is
    // still good for the second round.
    EXPECT_FALSE(Player::IsSlotLive(slot));

    // skipQuest has emptied the slot, so it is filled again before declineQuest gets its turn,
    // this time with the slot number 2.
    slot->index = 7;
    slot->definition = &definition;
    r.FromClient("declineQuest 2");
    EXPECT_EQ(slot->index, -1);
    EXPECT_EQ(slot->definition, nullptr);
}

TEST(ServerCommandsTest, PickUpAndUseReachOnlyNearEntities)
{
    Requests r;
    // Well above the 5 coins of a pile, so that a limit on money cannot hide a pick-up.
    g_gameData->MaxMoney = 1000;
    // Puts a pile of 5 coins on the ground at the player's own y of 10, so the distance to the
    // player is the difference in x alone. The item is attached before the pile enters the game.
    auto drop = [&](float x) {
        auto* ground = new ItemGround;
        ground->position = WorldPos2(0, x, 10.0f);
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry("Coins"));
        item->StackCount = 5;
        ItemGround::AttachItem(ground, item);
        r.server.game->AddEntity(ground, 0, false);
        return ground;
    };
    // The player stands at x 10, so this pile lies 50 units beyond the reach, while the later one
    // at x 12 is only 2 units away.
    ItemGround* far = drop(10.0f + Player::kRequestReach + 50.0f);
    // The id is copied first because a pile that is picked up leaves the game; reading it from the
    // pointer afterwards could touch freed memory.
    const int farId = far->entityId;
    r.FromClient("pickupEntity " + std::to_string(farId));
    EXPECT_EQ(r.server.game->GetEntity(farId), far);
    // Neither 4000 nor -3 has an entity behind it. No result is checked right here; the server
    // just has to get through both lines and still serve the next one.
    r.FromClient("pickupEntity 4000");
    r.FromClient("pickupEntity -3");

    ItemGround* near = drop(12.0f);
    const int nearId = near->entityId;
    r.FromClient("pickupEntity " + std::to_string(nearId));
    EXPECT_EQ(r.server.game->GetEntity(nearId), nullptr);
    // Exactly 5, the near pile alone, so the far one has not paid out without being removed.
    EXPECT_EQ(r.player->GetStat(CharacterStat::Money), 5);
}

// Both calls pass null for the client and for the player, once with an id that exists and once
// with 4000, which does not. The handler therefore has to cope with having nobody to answer as
// well as with nothing to report on.
TEST(ServerCommandsTest, EntityInfoNeedsNoPlayerAndMayBeTypedAtTheConsole)
{
    Requests r;
    const ConsoleCommand* command = r.commands.Find("entityInfo");
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->needsPlayer);
    EXPECT_FALSE(command->trustedOnly);
    r.commands.Execute("entityInfo " + std::to_string(r.player->entityId), CommandSource::ClientLine, nullptr, nullptr);
    r.commands.Execute("entityInfo 4000", CommandSource::ClientLine, nullptr, nullptr);
}

TEST(ServerCommandsTest, TheEquipmentLockIsSetOnlyForTheOwnCovenantsMembers)
{
    Requests r;
    Game& game = *r.server.game;
    auto* own = new PlayerCovenant;
    // The covenants join the game before their index is copied to the player and the actors, since
    // that index is what the request compares.
    game.AddCovenant(own);
    auto* other = new Covenant;
    game.AddCovenant(other);
    r.player->covenantIndex = own->index;
    auto* member = new Actor;
    auto* stranger = new Actor;
    for (Actor* actor : {member, stranger})
        game.AddEntity(actor, 0, false);
    member->covenantIndex = own->index;
    stranger->covenantIndex = other->index;
    // Both stand beside the player: only the covenant decides.
    for (Actor* actor : {member, stranger})
        actor->position = r.player->position;
    r.FromClient("NpcEquipmentLock " + std::to_string(member->entityId) + " 1");
    r.FromClient("NpcEquipmentLock " + std::to_string(stranger->entityId) + " 1");
    // -1 names nobody, and the line must pass without an effect on the two actors.
    r.FromClient("NpcEquipmentLock -1 1");
    EXPECT_TRUE(member->equipmentLocked);
    EXPECT_FALSE(stranger->equipmentLocked);
    // The second argument is the state wanted: 1 sets the lock and 0 takes it off.
    r.FromClient("NpcEquipmentLock " + std::to_string(member->entityId) + " 0");
    EXPECT_FALSE(member->equipmentLocked);
}

// Both actors belong to the player's covenant and start at the player's position, so the 500 units
// added to one of them are the only difference the request can act on.
TEST(ServerCommandsTest, TheFocusIsSetOnlyForTheOwnCovenantsMembersWithinReach)
{
    Requests r;
    Game& game = *r.server.game;
    auto* own = new PlayerCovenant;
    game.AddCovenant(own);
    r.player->covenantIndex = own->index;
    auto* near = new Actor;
    auto* far = new Actor;
    for (Actor* actor : {near, far})
    {
        game.AddEntity(actor, 0, false);
        actor->covenantIndex = own->index;
        actor->position = r.player->position;
    }
    far->position.x += 500.0f;
    r.FromClient("NpcFocus " + std::to_string(near->entityId) + " 1");
    r.FromClient("NpcFocus " + std::to_string(far->entityId) + " 1");
    EXPECT_EQ(near->focus, 1);
    // Still 0, although the actor is a member: the refused request must leave the focus as it was.
    EXPECT_EQ(far->focus, 0);
    // The equipment lock has the same limit: being a member is not enough when the actor stands
    // out of reach.
    r.FromClient("NpcEquipmentLock " + std::to_string(far->entityId) + " 1");
    EXPECT_FALSE(far->equipmentLocked);
}
