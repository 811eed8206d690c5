// The requests a client sends the server for every player action: one table of names, argument
// letters, argument names, help texts and flags, registered with the command system when the
// server game starts. A request's handler acts on the issuing player and the world; results reach the
// client as text lines and through the replicated state.
#pragma once

#include "core/CommandSystem.h"

#include <string>
#include <vector>

class Actor;
class Entity;

// The flags of a row. Without kConsoleAllowed a request does not run when typed into the console or
// bound to a key; without kNoSenderNeeded it runs only for an issuing player.
constexpr unsigned kConsoleAllowed = 1u;
constexpr unsigned kNoSenderNeeded = 2u;
constexpr unsigned kNoArgumentCheck = 4u;

struct ClientRequest
{
    const char* name;
    const char* argumentTypes;
    const char* argumentNames;
    const char* help;
    unsigned flags;
    SenderCommandHandler handler;
};

// The 117 requests, in registration order.
const std::vector<ClientRequest>& ClientRequestTable();
// Registers every request with the global command system (a name already registered keeps its record).
void RegisterClientRequests();

// The entity-number rule of every request: the text read as an integer names slot 0 to 3999 of the
// entity table (maybe empty); any other value names nothing.
Entity* RequestEntity(const std::string& text);
// The same entity when it is an Actor.
Actor* RequestNpc(const std::string& text);
// The argument at index read as an integer or float; 0 when it is missing.
int RequestInt(const CommandArguments& arguments, std::size_t index);
float RequestFloat(const CommandArguments& arguments, std::size_t index);
