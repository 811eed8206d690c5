// The client's game vocabulary: every console command the menus, the key bindings and the server's
// notification lines run, the list providers of the list widgets, the checks of the forms and the
// client's user vars. One table names each command with its argument letters, argument names, help
// text and flags; the topic files give the handlers.
#pragma once

#include "core/CommandSystem.h"
#include "core/Strings.h"
#include "ui/ListLine.h"

#include <map>
#include <string>
#include <vector>

struct ClientCommandSpec
{
    // Runs when typed at the console or from a key binding too; every other command is internal.
    static constexpr unsigned kConsole = 0x100;

    const char* name;
    const char* argumentTypes;
    const char* argumentNames;
    const char* help;
    // kConsole and the command system's flags (no argument checks, deferred, server notification).
    unsigned notes;
};

const std::vector<ClientCommandSpec>& ClientCommandTable();
const std::vector<const char*>& ClientListProviderNames();
const std::vector<const char*>& ClientCheckNames();

using ClientCommandHandlers = std::map<std::string, CommandHandler, NoCaseLess>;

// The handlers by topic (client/commands/*.cpp).
void AddGameMessageHandlers(ClientCommandHandlers& handlers);
void AddNotificationHandlers(ClientCommandHandlers& handlers);
void AddSelectionHandlers(ClientCommandHandlers& handlers);
// The party forms' checks and the gate, focus and gift lists (ClientSelectionCommands.cpp).
void AddPartyListsAndChecks();
void AddItemModeHandlers(ClientCommandHandlers& handlers);
// The adventure stories and the menus' won and lost marks (client/frontend/Story.cpp).
void AddStoryHandlers(ClientCommandHandlers& handlers);
// "exportHtml", "exportVbulletin" and "emailCharHtml" (client/frontend/CharacterExport.cpp).
void AddExportHandlers(ClientCommandHandlers& handlers);
// Trade offers and diplomacy, the trade buttons of a trade between players, intrigue and the
// covenants' intelligence.
void AddTradeHandlers(ClientCommandHandlers& handlers);
void AddPlayerTradeHandlers(ClientCommandHandlers& handlers);
void AddIntrigueHandlers(ClientCommandHandlers& handlers);
// The trade screen's lists and the relations screen's covenant lists (entry lists).
void RegisterTradeListProviders();
void RegisterIntrigueListProviders();
// The covenants an agreement of that CovenantTreaty action about a third covenant can name, for the
// side (0 the player's covenant, else the selected one) that would act: text the name, name "%d".
void ListCovenantsForAgreement(int type, int side, std::vector<ListLine>& out);
// The covenant would buy something of the player's: its lists of the player's contacts, planets and
// technology are not all empty (built with the covenant as the relations selection for the while).
bool HasPurchaseDesire(int covenantIndex);
// The content checks live with the tools, above the client: the tools install their adder before
// the commands are registered; none leaves those commands doing nothing.
extern void (*g_addContentCheckHandlers)(ClientCommandHandlers& handlers);
void AddQuestHandlers(ClientCommandHandlers& handlers);
// The quest lists (entry lists: the title shown, the quest id as the value).
void AddQuestListProviders();
void GetAvailableQuests(std::vector<ListProviderEntry>& out);
void GetCompletedQuests(std::vector<ListProviderEntry>& out);
void GetAvailableCovenantQuests(std::vector<ListProviderEntry>& out);
void GetCompletedCovenantQuests(std::vector<ListProviderEntry>& out);
void GetAvailableLeadershipQuests(std::vector<ListProviderEntry>& out);
// The level "calculateSkillLevel" logs: each level costs one point more than the last.
int CalculateSkillLevel(int baseCost, int skillPoints);

// Every command handler of the topic files, by name (the tools' content checks once installed).
ClientCommandHandlers CollectClientCommandHandlers();
// A name of ClientListProviderNames/ClientCheckNames that no part of this build registers gets an
// empty list or a refusing check, and the log says so; in the game every name has its own.
void RegisterEmptyListsAndRefusingChecks();
// Registers the commands, list providers, checks and user vars; a second call changes nothing.
void RegisterClientGameCommands();

// The argument as an int or a float; 0 when missing (the command system has checked the letters).
int CommandInt(const CommandArguments& a, size_t i);
float CommandFloat(const CommandArguments& a, size_t i);

// A number as a request line writes it: fixed decimals and a point, whatever the process's locale.
std::string FormatCommandFloat(float value, int decimals);
