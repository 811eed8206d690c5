// The registry of named console commands, list providers and checks. Command lines from every
// source (console, keys, menus, the network) are split, checked against the command's argument
// letters and run here; a line whose command has no local handler goes on to the server.
#pragma once

#include "core/Strings.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class ServerClient; // the server host's record of one connected client
class Player;       // the server's player object

using CommandArguments = std::vector<std::string>;
using CommandHandler = std::function<void(const CommandArguments& arguments)>;
using SenderCommandHandler =
    std::function<void(const CommandArguments& arguments, ServerClient* sender, Player* player)>;
using ListProvider = std::function<void(std::vector<std::string>& list)>;
// One entry of a list provider as lists and drop-downs show it: the shown text, the highlight
// window's two texts, the entry's name or command line, and whether it can be chosen.
struct ListProviderEntry
{
    std::string text;
    std::string highlightText;
    std::string extraText;
    std::string value;
    bool enabled = true;
};
using EntryListProvider = std::function<void(std::vector<ListProviderEntry>& entries)>;
using CheckFunction = std::function<bool()>;

// Command flag bits.
constexpr unsigned kCommandNoArgumentChecks = 1u; // any number and kind of arguments
constexpr unsigned kCommandDeferred = 2u;         // a line from the server waits until its message is applied
// A notification the server sends its clients ("msg", "dmg", "hnd"): the only commands a line from a
// server in another process may run. Settings, bindings, files, quitting and the rest stay local.
constexpr unsigned kCommandServerNotification = 4u;
// Never run from a server's line, not even the own process's server (a movie that takes the screen).
constexpr unsigned kCommandLocalOnly = 8u;

struct ConsoleCommand
{
    CommandHandler handler;             // none for commands that only the server side runs
    SenderCommandHandler senderHandler; // runs a line that arrived from a client
    std::string argumentTypes;          // one letter per argument (see CheckArguments)
    std::string argumentNames;          // blank-separated, for the usage line only
    std::string help;
    bool trustedOnly = false; // only trusted sources run it; hidden from listings and completion
    bool needsPlayer = false; // server side: runs only with a player
    unsigned flags = 0;
};

// Where a command line came from. Each source fixes whether the line runs on the server side and
// whether it is trusted; lines from the network are never subject to "##var##" substitution.
enum class CommandSource
{
    Console,     // typed into the console
    KeyBinding,  // a key's bound command line
    InputSystem, // the input system's own command lines
    Interface,   // UI widgets, menus and client command handlers
    ServerLine,  // a line the client received from the server
    ClientLine,  // a line the server host received from a client
    AutoStart,   // "tryAutoStart"
};

struct CommandSourceInfo
{
    bool serverSide;
    bool trusted;
    bool fromNetwork;
};
CommandSourceInfo GetCommandSourceInfo(CommandSource source);

class CommandSystem
{
public:
    CommandSystem();
    ~CommandSystem();

    // Registers a command; a name already registered (in any case) keeps its first record.
    void AddCommand(CommandHandler handler, const std::string& argumentTypes, const std::string& name,
                    const std::string& argumentNames, const std::string& help, bool trustedOnly = false,
                    unsigned flags = 0);
    // Registers a command that runs only for lines from clients, on the server side.
    void AddCommandEx(SenderCommandHandler senderHandler, const std::string& argumentTypes,
                      const std::string& name, const std::string& argumentNames, const std::string& help,
                      bool needsPlayer = false, bool trustedOnly = false, unsigned flags = 0);
    // The command of that name (any case), or null.
    const ConsoleCommand* Find(const std::string& name) const;

    // Runs a line. False only when no command of the line's name may run here (nothing is run or
    // sent then); true otherwise, also when the checks refused the line. On the server side only
    // commands with a sender handler count as known. Substitution of "##var##" arguments happens
    // only for local lines (fromNetwork clear and not server side). With refusal, a refusal that
    // would be logged (a format the command does not take) is put there instead, for the caller to log.
    bool Execute(const std::string& line, ServerClient* sender, Player* player, bool serverSide, bool trusted,
                 bool fromNetwork = false, std::string* refusal = nullptr);
    // Runs a line as the given source does.
    bool Execute(const std::string& line, CommandSource source, ServerClient* sender = nullptr,
                 Player* player = nullptr);

    // Splits a line into the command name and its arguments; substitutes "##var##" arguments when asked.
    static void Tokenize(const std::string& line, std::string& name, CommandArguments& arguments,
                         bool substituteUserVars = true);
    // Checks the arguments against the command's letters; prints "Incorrect format\n" and the usage
    // (or, given refusal, puts the reason there) for too many arguments or a non-number where "i" or
    // "f" stands; a missing required argument refuses silently.
    static bool CheckArguments(const ConsoleCommand& command, const std::string& name,
                               const CommandArguments& arguments, std::string* refusal = nullptr);
    static std::string UsageLine(const std::string& name, const ConsoleCommand& command);
    static void PrintUsage(const std::string& name, const ConsoleCommand& command);
    void PrintHelp(const std::string& name) const;
    // The name and its arguments; an empty argument becomes "", one holding a blank goes in quotes.
    static std::string BuildCommandLine(const std::string& name, const CommandArguments& arguments);

    // True when the line's command exists and has the deferred flag.
    bool IsDeferred(const std::string& line) const;
    // Client side: a line from the server. Deferred lines are appended to the queue; others run at
    // once as trusted server lines, "Unknown command - %s\n" logged when none takes them. From a remote
    // server only commands with the notification mark run; others log "Refused server command - %s\n".
    void RunServerLine(const std::string& line, std::vector<std::string>& deferredQueue, bool remote = false);
    // Runs every queued line in order the same way, then empties the queue.
    void RunDeferredLines(std::vector<std::string>& deferredQueue, bool remote = false);

    // Console name completion: the first command (not trusted-only) beginning with prefix, or, with a
    // previous result, the next one after it; "" when there is none.
    std::string CompleteCommand(const std::string& prefix, const std::string& previous) const;

    // A name has one provider, of either kind: a later one replaces it, so the order of registration
    // never decides which stays (a stand-in is added only where HasListProvider says none is).
    void AddListProvider(const std::string& name, ListProvider provider);
    const ListProvider* FindListProvider(const std::string& name) const;
    bool HasListProvider(const std::string& name) const;
    // Empties the list, then lets the named provider fill it (an entry provider: its texts).
    void GetList(std::vector<std::string>& list, const std::string& name) const;
    // A provider of whole entries. One that refills is handed the entries as the caller last had them
    // and leaves exactly its own in them, reusing their strings' storage (a list refreshed every frame
    // finds the same lines again).
    void AddEntryListProvider(const std::string& name, EntryListProvider provider, bool refills = false);
    // Empties the entries (but for a provider that refills), then lets the named provider fill them: an
    // entry provider, or a text provider whose every text becomes an entry's text and value.
    void GetList(std::vector<ListProviderEntry>& entries, const std::string& name) const;
    // A later check of the same name replaces the earlier one.
    void AddCheck(const std::string& name, CheckFunction check);
    const CheckFunction* FindCheck(const std::string& name) const;
    bool HasCheck(const std::string& name) const;

    // Registers "printcommands".
    void RegisterCommands();
    void PrintCommands() const;

    int CommandCount() const { return int(m_commands.size()); }
    const std::map<std::string, ConsoleCommand, NoCaseLess>& Commands() const { return m_commands; }

    // A remote server's unknown or refused lines: one is logged per kServerLineLogSeconds of uptime and
    // the rest counted; the count is logged with the next line past the pace, or by FlushServerLineLog.
    // A server may send thousands a second, and each would otherwise be a line of log.txt.
    static constexpr float kServerLineLogSeconds = 1.0f;
    void FlushServerLineLog();

private:
    void RunServerLineNow(const std::string& line, bool remote);
    void LogServerLine(const std::string& text, bool remote);
    float m_serverLineLoggedAt = 0.0f;
    bool m_serverLineLogged = false;
    int m_unloggedServerLines = 0;

    std::map<std::string, ConsoleCommand, NoCaseLess> m_commands;
    std::map<std::string, ListProvider, NoCaseLess> m_listProviders;
    struct EntryProviderSlot
    {
        EntryListProvider provider;
        bool refills = false;
    };
    std::map<std::string, EntryProviderSlot, NoCaseLess> m_entryListProviders;
    std::map<std::string, CheckFunction, NoCaseLess> m_checks;
};

extern CommandSystem* g_commandSystem;

// Where a local line of a command that only the server runs goes: the engine client installs its
// sender when it is made (client/Client.cpp). None: the line is dropped, as without a client.
using ClientLineForwarder = void (*)(const std::string& line);
extern ClientLineForwarder g_clientLineForwarder;

// Runs a local line through the global command system; false when there is none or no such command.
bool RunCommandLine(bool trusted, const std::string& line);
