// The vocabulary's table and its registration. Help texts are the registered ones, slips and all:
// menus and players' scripts read them back.
#include "client/commands/ClientCommandTable.h"

#include "client/MessageImportance.h"
#include "client/frontend/FrontEnd.h"
#include "client/player/PlayerCovenantClient.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameEnums.h"

#include <charconv>

namespace
{
// Spelled from ClientCommandSpec, unlike the others, because this bit belongs to the table itself:
// RegisterClientGameCommands takes it out of a row's notes and hands it on as a separate argument.
// It must stay distinct from each kCommand flag the rows use, or removing it would remove that
// flag too.
constexpr unsigned kConsole = ClientCommandSpec::kConsole;
// Carried by offerToPlayer and updateTrade, both lines from the server. Their type and name
// strings are empty, so the row itself says nothing of the arguments that come with them, and the
// handler has to deal with whatever count it is given.
constexpr unsigned kUnchecked = kCommandNoArgumentChecks;
// Carried by usedItem, itemReuseTime and installItem, each time together with kNotify. The
// neighbouring usedSkill and itemTimer rows go without it, so it is a choice made row by row and
// not something every server line has.
constexpr unsigned kDeferred = kCommandDeferred;
// A line a server may send. Nothing that sets settings or bindings, touches files, quits, opens web
// pages or deletes users or characters carries it.
constexpr unsigned kNotify = kCommandServerNotification;
// Files deleted or a world started: never from a server's line, not even the own process's.
constexpr unsigned kLocalOnly = kCommandLocalOnly;

// Per-covenant message filters: covenants 0 to 31.
constexpr int kRaceFilterCount = 32;

// Gives the command system's companion variables their names and starting texts. Values are passed
// as strings, numbers and switches alike. The names built here follow fixed patterns, so code that
// reads a filter has to spell the name in exactly the same way to reach the same variable.
void RegisterClientVars()
{
    // Without a variable system nothing is created and nothing is reported. The commands do not
    // depend on this step: they are already registered when RegisterClientGameCommands gets here.
    if (!g_userVarSystem)
        return;
    // Pairs of name and value. The loop below takes its length from the array, so a further
    // variable with a fixed name needs only a new pair here.
    static const char* const kVars[][2] = {
        {"autoSaveTime", "300.0"}, {"ui_drawPlayerHelmet", "1"}, {"ui_colorCodeEquipment", "1"},
        {"ui_canShakeScreen", "1"},
    };
    for (const auto& var : kVars)
        g_userVarSystem->FindOrCreate(var[0], var[1]);
    // Two variables for each kind of message, with both names taken from the kind's own settings.
    // A kind added to kMessageKindSettings therefore gets its variables without a change here.
    for (const MessageKindSettings& kind : kMessageKindSettings)
    {
        // Each kind starts out important, while the ignore switch takes its starting value from
        // the kind, so some kinds can begin ignored and others not.
        g_userVarSystem->FindOrCreate(kind.important, "1");
        g_userVarSystem->FindOrCreate(kind.ignore, kind.ignoreDefault);
    }
    // The index runs from 0 to 31 and becomes part of the name: i = 0 gives ui_textImportantRace0
    // and ui_textIgnoreRace0, i = 31 gives ui_textImportantRace31 and ui_textIgnoreRace31, 64
    // variables in all. A covenant with index 32 or above would have no variable from this loop.
    for (int i = 0; i < kRaceFilterCount; ++i)
    {
        // Both filters start at "0", so at first no covenant is singled out as important and none
        // is ignored.
        g_userVarSystem->FindOrCreate(FormatString("ui_textImportantRace%d", i), "0");
        g_userVarSystem->FindOrCreate(FormatString("ui_textIgnoreRace%d", i), "0");
    }
    // Not a full pair for each side: friends get only an important switch, which starts on, and
    // enemies only an ignore switch, which starts off.
    g_userVarSystem->FindOrCreate("ui_textImportantFriends", "1");
    g_userVarSystem->FindOrCreate("ui_textIgnoreEnemies", "0");
}
} // namespace

// Optional hook through which the content checks add their handlers, so that this code needs no
// direct link to them. The null is a constant initialiser, set before any start-up code runs, so
// an assignment made during start-up is not overwritten. It has to be set before
// CollectClientCommandHandlers runs; a later assignment changes nothing for commands already
// registered.
void (*g_addContentCheckHandlers)(ClientCommandHandlers& handlers) = nullptr;

// Each row holds name, argument types, argument names, help and notes. The type letters pair with
// the names in order: dmg has "is" for entityNum and damage. In addToOffer, "iiI", the capital
// goes with the bracketed [amount]. A row says nothing of what the command does; that comes from
// the handler collected under the same name, so a new command needs both. A handler without a row
// is not registered, and a row without a handler only logs a warning when run. The table is built
// on the first call and lives until the program ends, so the reference may be kept.
const std::vector<ClientCommandSpec>& ClientCommandTable()
{
    // clang-format off
    static const std::vector<ClientCommandSpec> table = {
        {"msg", "dsdddd", "messageType message logMessage messageSpecificType covenantIndex1 covenantIndex2", "Adds a message to the message queue", kNotify},
        {"dipRes", "dd", "responseIndex covenantIndex", "Sets the diplomacy response string", kNotify},
        {"calculateSkillLevel", "dd", "baseCost skillPoints", "Gets the skill level from for the given data", kConsole},
        {"reloadCollision", "", "", "Reloads collision data for models/levels", kConsole},
        {"UpdateNpcFocus", "", "", "Update the NPC focus user var", 0},
        {"NpcFocusUpdated", "", "", "Grab the new NPC focus user var", 0},
        {"UpdateNpcEquipmentLock", "", "", "Update the NPC equipment lock user var", 0},
        {"NpcEquipmentLockUpdated", "", "", "Grab the new NPC equipment lock user var", 0},
        {"clearOffer", "", "", "Clear the current trade offer", 0},
        {"clearTradeOurSide", "", "", "Clear our side of the current trade offer", 0},
        {"chooseGoldAmount", "i", "side", "Choose gold amount", 0},
        {"addGoldToOffer", "", "", "Adds gold to the current trade offer", 0},
        {"addAllGoldToOffer", "", "", "Adds all gold to the current trade offer", 0},
        {"chooseInfluenceAmount", "i", "side", "Choose influence amount", 0},
        {"addInfluenceToOffer", "", "", "Adds influence to the current trade offer", 0},
        {"chooseCrystalsAmount", "i", "side", "Choose crystals amount", 0},
        {"addCrystalsToOffer", "", "", "Adds crystals to the current trade offer", 0},
        {"chooseOtherCovenant", "ii", "agreementType tradeSide", "Choose other covenant", 0},
        {"addAgreementToOffer", "", "", "Adds an agreement to the current trade offer", 0},
        {"addAdventureToOffer", "", "", "Adds adventure to the current trade offer", 0},
        {"addItemToOffer", "ii", "side itemIndex", "Adds item to the current trade offer", 0},
        {"addTradeRouteToOffer", "i", "tradeRouteType", "Adds trade route to the current trade offer", 0},
        {"addToOffer", "iiI", "side type [amount]", "Adds to the current trade offer", 0},
        {"removeFromOffer", "i", "offerIndex", "Removes the trade item at the index specified from the trade offer", 0},
        {"offerTrade", "i", "tradeType", "Offers the current trade", 0},
        {"cancelCurrentTreaty", "", "", "Cancels the currently selected treaty", 0},
        {"offerToPlayer", "", "", "Trade offer to the player covenant", kUnchecked | kNotify},
        {"offerExpired", "i", "covenantIndex", "Trade offer to the player covenant has expired", kNotify},
        {"updateTrade", "", "", "Update player trade", kUnchecked | kNotify},
        {"finalizeTradeClient", "", "", "Finalizes the current trade", 0},
        {"changeMindAboutTrade", "", "", "Change mind about trade", 0},
        {"requestTradeClient", "", "", "Requests a trade", 0},
        {"cancelTradeRequestClient", "", "", "Cancels the outstanding trade request", 0},
        {"acceptTrade", "", "", "Accepts the current trade", 0},
        {"ignoreTrade", "", "", "Ignores the current trade", 0},
        {"rejectTradeClient", "", "", "Rejects the current trade", 0},
        {"ClientAcceptQuest", "", "", "Accepts the current quest", 0},
        {"ClientSolveQuest", "", "", "Solves the current quest", 0},
        {"ClientSolvePlayerQuest", "", "", "Solves the current quest", 0},
        {"ClientDeclineQuest", "", "", "Declines the current quest", 0},
        {"StartDeclineQuest", "", "", "Start decline quest process", 0},
        {"ClientSkipPlayerQuest", "", "", "Skips the current quest", 0},
        {"ClientSkipQuest", "", "", "Skips the current quest", 0},
        {"ClientIncrementAttribute", "s", "AttributeName", "Increments the named attribute", 0},
        {"ClientDecrementAttribute", "s", "AttributeName", "Decrements the named attribute", 0},
        {"War", "", "", "Declares war on current covenant", 0},
        {"PrevItemComparision", "", "", "Goes to the previous item comparision person", 0},
        {"NextItemComparision", "", "", "Goes to the next item comparision person", 0},
        {"switchItemSetClient", "", "", "Switches the players item set", 0},
        {"selectPlayer", "", "", "Selects the player", 0},
        {"dmg", "is", "entityNum damage", "Tells the client about a damage event", kNotify},
        {"kill", "d", "databaseIndex", "Report of a kill", kNotify},
        {"death", "d", "databaseIndex", "Report of a death", kNotify},
        {"timer", "ifi", "entityNum time timerType", "Tells the client about a timer event", kNotify},
        {"npcRecruit", "b", "joinParty", "Tries to recruit the currently selected npc to join the covenant/party", 0},
        {"npcDirectInvite", "", "", "Invites a recruited npc to the party", 0},
        {"npcRemove", "d", "partyMemberNumber", "Removes a npc from the party", 0},
        {"clientForceFood", "d", "partyMemberNumber", "Forces the npc to use player's food", 0},
        {"clientForcePotion", "d", "partyMemberNumber", "Forces the npc to use player's potion", 0},
        {"npcDirectRemove", "", "", "Removes a npc from the party", 0},
        {"npcDirectKick", "", "", "Kicks out the specified npc from the covenant", 0},
        {"npcEquipment", "", "", "Shows the currently selected npcs equipment", 0},
        {"NpcInPartyMenu", "", "", "Shows the currently selected npcs in party menu", 0},
        {"npcRescue", "", "", "Tries to rescue the currently selected npc", 0},
        {"npcDelivery", "", "", "Tries to deliver a package to the currently selected npc", 0},
        {"colonizePlanet", "", "", "Tries to colonize the currently selected planet", 0},
        {"npcEscort", "", "", "Tries to escort the currently selected npc", 0},
        {"npcExtraFood", "", "", "Gives extra food to the currently selected npc", 0},
        {"selectPartyMember", "d", "partyMemberIndex", "Selects the specified party member", 0},
        {"selectClientEntity", "d", "clientIndex", "Selects the specified client entity", kConsole | kCommandLocalOnly},
        {"warp", "dff", "level x y", "Warps the player to the specified coordinates", kNotify},
        {"warpDir", "f", "direction", "Warps the player to the specified direction", kNotify},
        {"usedSkill", "ddd", "skillTreeIndex skillIndex used", "Tells the client that a skill was used (or not used)", kNotify},
        {"usedItem", "ddd", "groupIndex slotIndex used", "Tells the client that an item was used (or not used)", kDeferred | kNotify},
        {"itemReuseTime", "ddf", "groupIndex slotIndex time", "Tells the client that an item reuse time changed", kDeferred | kNotify},
        {"installItem", "dd", "groupIndex slotIndex", "Tells the client that an item was intalled", kDeferred | kNotify},
        {"itemTimer", "df", "itemTimerIndex time", "Tells the client that a item timer needs to be started", kNotify},
        {"exportHtml", "s", "whatToExport", "Exports something to html (character, covenant, or global stats)", kConsole},
        {"exportVbulletin", "", "", "Exports character to vbulletin format", kConsole},
        {"emailCharHtml", "", "", "Exports and sets up email with character html", kConsole},
        {"randomPlayerName", "", "", "Generates a random player name", 0},
        {"randomCovenantName", "", "", "Generates a random covenant name", 0},
        {"randomPlayerOptions", "", "", "Picks random player options", 0},
        {"parseCharacter", "", "", "parses character to get some info", 0},
        {"deleteCharacter", "", "", "Deletes the current character", kLocalOnly},
        {"updateParsedCharacter", "", "", "Updates the parsed character", 0},
        {"updateNewCharacterClass", "s", "class", "Updates the new character class info", 0},
        {"updateNewCharacterGender", "s", "gender", "Updates the new character class info", 0},
        {"clearNpcChat", "", "", "Clears the chat text from npc", 0},
        {"npcChat", "s", "chatText", "Chat text from npc", kNotify},
        {"chatClient", "s", "chatText", "Chat text", 0},
        {"stopNpcChatSound", "", "", "Stops the current npc chat sound", 0},
        {"selectPrevRecruit", "", "", "Selects the previous recruit", 0},
        {"selectNextRecruit", "", "", "Selects the next recruit", 0},
        {"selectFirstRecruit", "", "", "Selects the first recruit", 0},
        {"nextEnemy", "", "", "Selects the next enemy", 0},
        {"nextEnemyInSight", "", "", "Selects the next enemy in sight", 0},
        {"prevEnemyInSight", "", "", "Selects the previous enemy in sight", 0},
        {"nextAlly", "", "", "Selects the next ally", 0},
        {"startInfluenceRumorClient", "dd", "rumorLevel positive", "Starts a rumor against the current covenant", 0},
        {"startRumorClient", "ddb", "rumorLevel positive atPlanet", "Starts a rumor against the current covenant", 0},
        {"startPropagandaClient", "db", "rumorLevel atPlanet", "Propaganda against the current planet", 0},
        {"startEspionageClient", "db", "rumorLevel atPlanet", "Espionage against the current planet", 0},
        {"startSabotageClient", "db", "rumorLevel atPlanet", "Sabotage against the current planet", 0},
        {"hireSpyPropagandaClient", "", "", "Propaganda using the current planet", 0},
        {"hireSpyEspionageClient", "", "", "Espionage using the current planet", 0},
        {"hireSpySabotageClient", "", "", "Sabotage using the current planet", 0},
        {"hireSpyPositiveRumorClient", "", "", "PositiveRumor using the current planet", 0},
        {"hireSpyNegativeRumorClient", "", "", "NegativeRumor using the current planet", 0},
        {"selectLifestone", "d", "covenantIndex", "Selects the specified covenant's lifestone", 0},
        {"RepairItemMode", "d", "onOrOff", "Turns repair item mode on or off", 0},
        {"SalvageItemMode", "d", "onOrOff", "Turns salvage mode on or off", 0},
        {"CraftItemMode", "dd", "onOrOff craftType", "Turns craft mode on or off", 0},
        {"PayCrewMode", "d", "onOrOff", "Turns pay crew mode on or off", 0},
        {"GamblingMode", "d", "onOrOff", "Turns gambling mode on or off", 0},
        {"ReduceItemPowerLoadMode", "d", "onOrOff", "Turns reduce item power load mode on or off", 0},
        {"EnhanceItemMode", "d", "onOrOff", "Turns enhance item mode on or off", 0},
        {"IncreaseItemDurabilityMode", "d", "onOrOff", "Turns Increase Item Durability mode on or off", 0},
        {"CustomOrderMode", "d", "onOrOff", "Turns Custom Order mode on or off", 0},
        {"wonGameText", "s", "text", "Sets the won game text", kNotify},
        {"nextQuickTip", "", "", "Shows the next quick tip", 0},
        {"enemySearch", "ddff", "questIndex level x y", "Gives the player the result of the enemy search", kNotify},
        {"diplomacyStatement", "dddss", "covenantIndex monsterEntnum monsterArchetypeIndex monsterName statement", "Diplomacy statement to player", kNotify},
        {"clearDiplomacyStatement", "", "", "Clear the current covenant statement", 0},
        {"ignoreCovenant", "d", "ignore", "Ignore or stop ignoring a covenant", 0},
        {"requestBeaconClient", "", "", "Requests a beacon from the current covenant", 0},
        {"newUser", "", "", "Creates a new user", 0},
        {"loadUser", "", "", "Loads a user", 0},
        {"deleteUser", "", "", "Deletes the current user", kLocalOnly},
        {"deleteUserSaveAdventure", "", "", "Deletes the current user adventure save", kLocalOnly},
        {"unlock", "s", "unlockName", "Unlocks the specified thing", kNotify},
        {"adventureWon", "", "", "Adventure won", 0},
        {"adventureLost", "", "", "Adventure lost", 0},
        {"cheat_lock", "s", "unlockName", "Locks the specified thing", kConsole},
        {"weather_forceRain", "f", "intensity", "Forces the rain where the player stands (0 to 1, below 0 follows the server)", kConsole | kCommandLocalOnly},
        {"walkToQuestGiver", "", "", "Walks to the nearest one who offers the player a quest", kConsole | kCommandLocalOnly},
        {"walkToQuestGiverOf", "s", "questName", "Walks to the nearest one who offers a quest of that kind", kConsole | kCommandLocalOnly},
        {"selectOfferedQuest", "s", "questName", "Chooses the offer of that kind in the open quest list", kConsole | kCommandLocalOnly},
        {"walkToQuestMonster", "", "", "Walks to the nearest monster of a held quest and selects it", kConsole | kCommandLocalOnly},
        {"walkToQuestTurnIn", "", "", "Walks to the nearest giver of a solved held quest", kConsole | kCommandLocalOnly},
        {"walkToRecruit", "", "", "Walks to the nearest townsperson who could join the covenant and talks to it", kConsole | kCommandLocalOnly},
        {"printNearestScreenPoint", "s", "kind", "Logs where the pointer picks the nearest foe, item or monster of a type in view", kConsole | kCommandLocalOnly},
        {"printCarriedItems", "", "", "Logs how many items the player carries in the main pack and the bags, and its money", kConsole | kCommandLocalOnly},
        {"selectBestAdventure", "sss", "worldUuserVar unlockText defaultValue", "Selects the best adventure available", 0},
        {"updateStory", "ss", "userVar storyUserVar", "Updates the story", 0},
        {"playStoryVoice", "sB", "userVar force", "Play the story dialog", 0},
        {"stopStoryVoice", "", "", "Stops the story dialog", 0},
        {"useCurrentPowerup", "", "", "Uses the current powerup", 0},
        {"pickRandomHybrid", "", "", "Pick a random hybrid class", 0},
        {"rotateUserSlots", "dd", "start end", "Rotates the specified user slots", 0},
        {"startNewWorld", "", "", "Starts a new world", kLocalOnly},
        {"shake", "ff", "strength time", "Shakes the screen", kNotify},
        {"ClientRepairAll", "", "", "Repair all items", 0},
        {"ClientRepairStructure", "", "", "Repair structure", 0},
        {"ClientOrderNewItem", "", "", "Order new item", 0},
        {"ClientOrderNewGoodsItem", "", "", "Order new goods item", 0},
        {"ClientOrderNewCrew", "", "", "Order new crew", 0},
        {"ClientOrderBomb", "", "", "Order bomb", 0},
        {"test_checkEffects", "", "", "Checks some effects to make sure everything is ok", kConsole},
        {"test_checkTextures", "", "", "Checks all textures to make sure everything is ok", kConsole},
        {"test_checkItems", "", "", "Checks all items to make sure everything is ok", kConsole},
        {"test_checkStatusEffects", "", "", "Checks all status effects to make sure everything is ok", kConsole},
        {"test_checkMonsters", "", "", "Checks all monsters to make sure everything is ok", kConsole},
        {"test_checkProjectiles", "", "", "Checks all projectiles to make sure everything is ok", kConsole},
        {"test_checkModels", "", "", "Checks all models to make sure everything is ok", kConsole},
        {"test_checkDatabase", "II", "startIndex endIndex", "Checks all database entries to make sure everything is ok", kConsole},
        {"test_checkAreas", "", "", "Checks all areas to make sure everything is ok", kConsole},
        {"test_checkAreaCollision", "", "", "Checks all areas collision to make sure everything is ok", kConsole},
        {"test_checkLevelModelChanges", "", "", "Checks all level model changes match collision", kConsole},
        {"test_checkAll", "", "", "Calls all test_check commands to make sure everything is ok", kConsole},
        {"checkUnlocks", "", "", "Updates unlocks", kConsole},
        {"ClientSearchForItem", "d", "playerQuestIndex", "Searches for the item need by this quest", kConsole},
        {"ClientSearchForEnemy", "d", "playerQuestIndex", "Searches for the enemy in this quest", kConsole},
        {"ClientGetRelationCauses", "", "", "Queries the server for the relation causes for the current covenant", kConsole},
        {"RelationCauses", "dddddddddd", "cause0 cause1 cause2 cause3 cause4 cause5 cause6 cause7 cause8 cause9", "Relation causes from server", kNotify},
        {"ClientGetPlanetStatus", "", "", "Queries the server for status of the currently selected planet", kConsole},
        {"PlanetStatus", "ddffffffff", "StorageFood StorageMinerals RateFood RateFoodNeeded RateMinerals RateTechnology RateMoney RatePopulation ShipTime", "Planet status from server", kNotify},
        {"PrevCovenant", "D", "canPickPlayerCovenant", "Changes to the previous covenant", 0},
        {"NextCovenant", "D", "canPickPlayerCovenant", "Changes to the next covenant", 0},
        {"CeasefireClient", "", "", "Tries to get a ceasefire from the current covenant", 0},
        {"ChoosePersistentWorldDefault", "", "", "Chooses best default for the next persistent world", 0},
        {"ChooseWorldDifficultyLevelDefault", "", "", "Chooses best default difficulty level", 0},
        {"ClientStartHunt", "", "", "Starts a hunt", 0},
        {"ClientStartForage", "", "", "Starts a Forage", 0},
        {"ClientStartAdventure", "", "", "Starts an Adventure Expedition", 0},
        {"ClientSendNpcGift", "", "", "Sends NPC gift", 0},
        {"ShowCovenantNpc", "", "", "Shows npc", 0},
        {"LookedAtCharacter", "", "", "Attribute points have been looked at", 0},
        {"LookedAtSkills", "", "", "Skill points have been looked at", 0},
    };
    // clang-format on
    return table;
}

const std::vector<const char*>& ClientListProviderNames()
{
    static const std::vector<const char*> names = {
        "getTradePlayerMoneyInfluence", "getTradeOtherMoneyInfluence", "getTradePlayerInfluence",
        "getTradeOtherInfluence", "getTradePlayerCrystals", "getTradeOtherCrystals", "getTradePlayerGold",
        "getTradeOtherGold", "getTradePlayerAllMoney", "getTradeOtherAllMoney", "getTradePlayerItems",
        "getTradeAllPlayerItems", "getTradeOtherItems", "getTradePlayerTreaties", "getTradeOtherTreaties",
        "getTradePlayerContacts", "getTradeOtherContacts", "getTradeOtherJumpGates", "getTradePlayerPlanets",
        "getTradePlayerTechnology", "getTradePlayerOffer", "getTradeOtherOffer", "getNpcGiftItems",
        "getIncomingTradePlayerOffer", "getIncomingTradeOtherOffer", "getCurrentTreaties",
        "getCovenantsForAgreement", "getNpcList", "getDetailedNpcList", "getRaidNpcList", "getHuntingNpcList",
        "getForagingNpcList", "getNpcRelationsList", "getGateListAll", "getGateListDiscoveredOnly",
        "getHuntingAreaList", "getForagingAreaList", "getAdventureAreaList", "getAvailableQuests",
        "getCompletedQuests", "getAvailableCovenantQuests", "getCompletedCovenantQuests",
        "getAvailableLeadershipQuests", "getAvailableCharacters", "getAvailableNpcFocuses",
        "getNumCovenantOptions", "getWorldNames", "getUserWorldNames", "getClassNames", "getUserClassNames",
        "getOtherKnownCovenantsFromRace", "getOtherKnownCovenantsFromPlanet", "getAvailableUsers",
        "getAvailablePaceWorldModifiers", "getAvailableNpcPaceWorldModifiers", "getAvailableWorldSizes",
        "getAvailableWorldTimes", "getAvailableWorldShapes", "getAvailableLeadershipInvolvement",
        "getPersistentWorldNames",
    };
    return names;
}

// The counterpart of ClientListProviderNames for yes-or-no checks. A name here that no module has
// registered is answered with false, so whatever depends on that check is refused, not let
// through.
const std::vector<const char*>& ClientCheckNames()
{
    static const std::vector<const char*> names = {"verifyCharName", "verifyClass",   "verifyHunt",    "verifyForage",
                                                   "verifyAdventure", "verifyNpcGift", "verifyUserName"};
    return names;
}

// A missing argument reads as 0 and does not fail, which suits rows with optional arguments. The
// handler cannot tell a missing argument from a given 0 by the result; where that matters it has
// to look at a.size() itself.
int CommandInt(const CommandArguments& a, size_t i)
{
    return i < a.size() ? StringToInt(a[i]) : 0;
}

// Reads the longest number at the start of the argument and ignores what follows: "2.5x" gives
// 2.5. Leading spaces are not skipped, so " 2.5" gives 0. A missing argument gives 0 as well, as
// in CommandInt.
float CommandFloat(const CommandArguments& a, size_t i)
{
    // Read the same whatever locale the process runs in; a non-number reads as 0.
    float value = 0.0f;
    // The bounds test comes first because handlers may ask for an argument the line did not have;
    // value then keeps its 0.
    if (i < a.size())
    {
        // std::from_chars accepts a leading minus but not a plus, so a plus is stepped over by
        // hand: "+2.5" is read from the 2 and gives 2.5. The empty test must stand before the look
        // at the first character, as an empty argument has none.
        const char* begin = a[i].data();
        if (!a[i].empty() && *begin == '+')
            ++begin;
        // The result code is not needed: when the text is no number, or one outside the range of
        // float, std::from_chars leaves value untouched and the 0 from above stands. The end
        // pointer is given explicitly, so no terminating zero is relied on.
        std::from_chars(begin, a[i].data() + a[i].size(), value);
    }
    return value;
}

// The writing side of CommandFloat: a decimal point in any locale and no exponent, so the text
// reads back as a number. The digits are rounded to the given count: 1.5 with 2 decimals gives
// "1.50", and 0.126 gives "0.13".
std::string FormatCommandFloat(float value, int decimals)
{
    // The largest float has 39 digits before the point. With a sign and the point that makes 41
    // characters, which leaves room for 23 decimals even in the worst case; smaller values leave
    // room for more.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // std::to_chars writes no terminating zero, so the string is built from the start of the
    // buffer up to result.ptr. If the number does not fit in the buffer, the characters there are
    // unspecified, and "0" is returned instead.
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

// Fills the gaps that the modules leave, so that each name in the two vocabularies has an answer.
// It must run after all real providers and checks are registered: it looks only at what is present
// at that moment, and run earlier it would claim names that a module is about to register.
void RegisterEmptyListsAndRefusingChecks()
{
    // Tested here as well as in RegisterClientGameCommands, because this function can also be
    // called on its own.
    if (!g_commandSystem)
        return;
    for (const char* name : ClientListProviderNames())
        if (!g_commandSystem->HasListProvider(name))
        {
            // One warning for each name, written at registration and not when a menu asks, so the
            // log shows at start-up which lists will stay empty.
            LogAtLevel(kLogWarning, FormatString("List %s has no provider in this build\n", name));
            // The provider leaves the vector it is handed as it is. A menu that passes an empty
            // one gets a list without entries.
            g_commandSystem->AddListProvider(name, [](std::vector<std::string>&) {});
        }
    for (const char* name : ClientCheckNames())
        if (!g_commandSystem->HasCheck(name))
        {
            LogAtLevel(kLogWarning, FormatString("Check %s has no function in this build\n", name));
            // False is the refusing answer: with verifyUserName missing, for example, no name
            // passes the check, whatever was typed.
            g_commandSystem->AddCheck(name, [] { return false; });
        }
}

// Builds one map from command name to handler by passing the same map through each module in turn.
// Nothing is registered yet: this only gathers, and RegisterClientGameCommands then matches the
// map against the table. A new module of commands has to be added to this sequence, or its rows
// end up with the fallback that only logs.
ClientCommandHandlers CollectClientCommandHandlers()
{
    ClientCommandHandlers handlers;
    AddGameMessageHandlers(handlers);
    AddNotificationHandlers(handlers);
    AddSelectionHandlers(handlers);
    AddItemModeHandlers(handlers);
    AddStoryHandlers(handlers);
    AddExportHandlers(handlers);
    AddTradeHandlers(handlers);
    AddPlayerTradeHandlers(handlers);
    AddIntrigueHandlers(handlers);
    // Null when no content checks are linked in. Their rows, such as test_checkAll, stay in the
    // table all the same and get the logging fallback.
    if (g_addContentCheckHandlers)
        g_addContentCheckHandlers(handlers);
    AddQuestHandlers(handlers);
    front_end::AddFrontEndHandlers(handlers);
    return handlers;
}

void RegisterClientGameCommands()
{
    // Leaves before anything is done, so without a command system the user variables are not
    // created either, even if the variable system exists.
    if (!g_commandSystem)
        return;
    // This map lives only as long as the function. That is enough, since each handler is copied
    // out of it before being handed over.
    const ClientCommandHandlers handlers = CollectClientCommandHandlers();
    for (const ClientCommandSpec& spec : ClientCommandTable())
    {
        // The match is by the row's name, so a handler gathered under a different spelling is not
        // found and its command falls back to the warning below.
        auto it = handlers.find(spec.name);
        // Only the content checks go without, in a build without the tools: run, they say so.
        CommandHandler handler = it != handlers.end()
                                     ? it->second
                                     : CommandHandler([name = std::string(spec.name)](const CommandArguments&) {
                                           // The lambda holds its own copy of the name as a
                                           // std::string, because it may run long after this loop
                                           // has ended. The command still exists, with its
                                           // arguments and help, but running it does nothing
                                           // beyond this line in the log.
                                           LogAtLevel(kLogWarning,
                                                      FormatString("%s is not part of this build\n", name.c_str()));
                                       });
        // Splits the notes in two: what the command system knows as flags stays here, and the
        // table's own bit goes into the inverted argument below. weather_forceRain, with kConsole
        // and kCommandLocalOnly, gives the flag kCommandLocalOnly and false; msg, with kNotify,
        // gives kNotify and true; a row with notes 0 gives no flags and true.
        const unsigned flags = spec.notes & ~kConsole;
        // The handler is moved in, since it is a local copy that is not used again in this round
        // of the loop.
        g_commandSystem->AddCommand(std::move(handler), spec.argumentTypes, spec.name, spec.argumentNames, spec.help,
                                    !(spec.notes & kConsole), flags);
    }
    AddPartyListsAndChecks();
    front_end::RegisterFrontEndListsAndChecks();
    AddQuestListProviders();
    RegisterTradeListProviders();
    RegisterIntrigueListProviders();
    RegisterCovenantNpcLists();
    // Has to come after the registrations above. Placed before them, it would find no providers,
    // log a warning for lists that do have one, and take their names with empty providers.
    RegisterEmptyListsAndRefusingChecks();
    RegisterClientVars();
}
