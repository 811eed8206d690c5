/*
 * Splits a command line into a name and arguments, finds the command, checks the arguments against
 * its letters, then calls a handler or forwards the line. Local, server and client lines all end
 * in the longer Execute, which takes its rights as plain flags; GetCommandSourceInfo derives those
 * flags from a source. Lines from the server pass a flag check first, and deferred ones wait in a
 * queue the caller owns until RunDeferredLines. Their unknown or refused lines go to a log that is
 * paced for remote servers. List providers and checks sit in tables of their own, which running a
 * line does not consult.
 */
#include "core/CommandSystem.h"

#include "core/LogSystem.h"
#include "core/ScratchVector.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

CommandSystem* g_commandSystem = nullptr;
ClientLineForwarder g_clientLineForwarder = nullptr;

namespace
{
// What each argument letter asks for.
struct ArgumentLetter
{
    char letter;
    bool numberTested; // the argument must pass IsNumber when given
    bool optional;     // may be missing
    const char* usageWord;
};

// Case matters here: "i" must be given and be a number, while "I" may be missing and takes any
// text. The usage words end in a blank because UsageLine appends the argument's name directly.
constexpr ArgumentLetter kArgumentLetters[] = {
    {'i', true, false, "int "}, {'f', true, false, "float "}, {'s', false, false, "string "},
    {'I', false, true, "int "}, {'F', false, true, "float "}, {'S', false, true, "string "},
};

const ArgumentLetter* FindLetter(char letter)
{
    for (const ArgumentLetter& entry : kArgumentLetters)
        if (entry.letter == letter)
            return &entry;
    return nullptr; // any other letter: anything, required, no usage word
}

// "##name##" with something between the marks.
bool IsUserVarReference(const std::string& argument)
{
    // The size test comes first so that "##" or "###" cannot pass by using the same marks as both
    // start and end.
    return argument.size() > 4 && argument.compare(0, 2, "##") == 0 &&
           argument.compare(argument.size() - 2, 2, "##") == 0;
}

bool BeginsWithNoCase(const std::string& name, const std::string& prefix)
{
    // An empty prefix passes and matches every name, so completion on an empty input walks through
    // all the listed commands.
    if (name.size() < prefix.size())
        return false;
    return CompareNoCase(name.substr(0, prefix.size()), prefix) == 0;
}

void PrintIncorrectFormat(const std::string& name, const ConsoleCommand& command,
                          const CommandArguments& arguments)
{
    LogPrint("Incorrect format\n");
    CommandSystem::PrintUsage(name, command);
    std::string typed = name;
    for (const std::string& argument : arguments)
    {
        typed += ' ';
        typed += argument;
    }
    LogPrint(typed + "\n");
}
} // namespace

// The fields are serverSide, trusted, fromNetwork, in that order. A server line is trusted yet
// marked as network, so it may run trusted-only commands but its "##var##" arguments stay as
// typed.
CommandSourceInfo GetCommandSourceInfo(CommandSource source)
{
    switch (source)
    {
    case CommandSource::Console:
    case CommandSource::KeyBinding:
        return {false, false, false};
    case CommandSource::InputSystem:
    case CommandSource::Interface:
    case CommandSource::AutoStart:
        return {false, true, false};
    case CommandSource::ServerLine:
        return {false, true, true};
    case CommandSource::ClientLine:
        return {true, true, true};
    }
    return {false, false, true}; // an unknown source gets the least
}

CommandSystem::CommandSystem() = default;
CommandSystem::~CommandSystem() = default;

// Leaves senderHandler empty, which is what makes Execute answer false when a client's line names
// this command.
void CommandSystem::AddCommand(CommandHandler handler, const std::string& argumentTypes,
                               const std::string& name, const std::string& argumentNames,
                               const std::string& help, bool trustedOnly, unsigned flags)
{
    ConsoleCommand command;
    command.handler = std::move(handler);
    command.argumentTypes = argumentTypes;
    command.argumentNames = argumentNames;
    command.help = help;
    command.trustedOnly = trustedOnly;
    command.flags = flags;
    m_commands.emplace(name, std::move(command)); // keeps a first registration
}

// Leaves handler empty, so the same name typed locally is checked and then forwarded instead of
// run.
void CommandSystem::AddCommandEx(SenderCommandHandler senderHandler, const std::string& argumentTypes,
                                 const std::string& name, const std::string& argumentNames,
                                 const std::string& help, bool needsPlayer, bool trustedOnly, unsigned flags)
{
    ConsoleCommand command;
    command.senderHandler = std::move(senderHandler);
    command.argumentTypes = argumentTypes;
    command.argumentNames = argumentNames;
    command.help = help;
    command.needsPlayer = needsPlayer;
    command.trustedOnly = trustedOnly;
    command.flags = flags;
    // As in AddCommand, a name already present drops this record without notice, so a name cannot
    // gain a second handler by registering it both ways.
    m_commands.emplace(name, std::move(command));
}

// The pointer stays good while further commands are added, since map nodes do not move and nothing
// here erases a command. Handlers may therefore register commands while one is running.
const ConsoleCommand* CommandSystem::Find(const std::string& name) const
{
    auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : &it->second;
}

void CommandSystem::Tokenize(const std::string& line, std::string& name, CommandArguments& arguments,
                             bool substituteUserVars)
{
    // Callers hand in reused lists, so whatever an earlier line left must go first.
    arguments.clear();
    Tokenizer tokenizer;
    tokenizer.SetText8Bit(line.data(), int(line.size()));
    name = tokenizer.ReadString(false);
    std::string argument;
    while (tokenizer.ReadToken(argument, false))
        arguments.push_back(argument);

    if (!substituteUserVars)
        return;
    // Substitution follows splitting, so a value containing blanks remains one argument.
    for (std::string& a : arguments)
    {
        if (!IsUserVarReference(a))
            continue;
        // Drops two marks at each end: "##abc##" has 7 characters, so 3 are taken from position 2,
        // giving "abc". Without a variable system the argument becomes empty but keeps its place,
        // so the count is unchanged.
        std::string varName = a.substr(2, a.size() - 4);
        a = g_userVarSystem ? g_userVarSystem->GetString(varName) : std::string();
    }
}

// With the letters "iS", the argument 5 passes because "S" may be missing, x is refused as no
// number, and 5 a b is refused as three arguments for two letters. No arguments at all fails
// without a message, leaving refusal untouched, so a caller cannot take an empty refusal as
// success.
bool CommandSystem::CheckArguments(const ConsoleCommand& command, const std::string& name,
                                   const CommandArguments& arguments, std::string* refusal)
{
    if (command.flags & kCommandNoArgumentChecks)
        return true;
    auto refuse = [&]
    {
        if (refusal)
            *refusal = "incorrect format";
        else
            PrintIncorrectFormat(name, command, arguments);
        return false;
    };
    const std::string& letters = command.argumentTypes;
    if (arguments.size() > letters.size())
        return refuse();
    for (size_t i = 0; i < letters.size(); ++i)
    {
        const ArgumentLetter* letter = FindLetter(letters[i]);
        if (i < arguments.size())
        {
            if (letter && letter->numberTested && !IsNumber(arguments[i]))
                return refuse();
        }
        // Every upper-case letter marks an optional argument ("D", "B" as well as "I", "F", "S").
        else if (letter ? !letter->optional : !(letters[i] >= 'A' && letters[i] <= 'Z'))
            return false;
    }
    return true;
}

// Walks letters and names in step. For a command "give" with letters "iS", names "count label" and
// help "Gives", the result is "give int count string label (opt) - Gives". A letter outside the
// table adds only its name.
std::string CommandSystem::UsageLine(const std::string& name, const ConsoleCommand& command)
{
    std::string text = name + " ";
    Tokenizer names;
    names.SetText8Bit(command.argumentNames.data(), int(command.argumentNames.size()));
    for (char c : command.argumentTypes)
    {
        const ArgumentLetter* letter = FindLetter(c);
        if (letter)
            text += letter->usageWord;
        text += names.ReadString(true);
        text += " ";
        if (letter && letter->optional)
            text += "(opt) ";
    }
    if (!command.help.empty())
        text += "- " + command.help;
    return text;
}

void CommandSystem::PrintUsage(const std::string& name, const ConsoleCommand& command)
{
    // One entry per line in the log file too, not only in the console.
    LogPrint(UsageLine(name, command) + "\n");
}

void CommandSystem::PrintHelp(const std::string& name) const
{
    const ConsoleCommand* command = Find(name);
    if (command)
        PrintUsage(name, *command);
    else
        LogPrint(FormatString("%s command not found\n", name.c_str()));
}

// Inverse of Tokenize for forwarding: the quotes keep "a b" one argument and keep an empty
// argument from vanishing when the receiver splits the line again.
std::string CommandSystem::BuildCommandLine(const std::string& name, const CommandArguments& arguments)
{
    std::string line = name;
    for (const std::string& argument : arguments)
    {
        line += ' ';
        if (argument.empty())
            line += "\"\"";
        else if (argument.find_first_of(" \t") != std::string::npos)
            line += "\"" + argument + "\"";
        else
            line += argument;
    }
    return line;
}

bool CommandSystem::Execute(const std::string& line, ServerClient* sender, Player* player, bool serverSide,
                            bool trusted, bool fromNetwork, std::string* refusal)
{
    // Lines from the network never read local settings.
    const bool local = !serverSide && !fromNetwork;
    std::string name;
    // Lines run every frame (the server's to the client): the argument list comes from the scratch
    // pool; a handler that runs another line takes another.
    ScratchVector<std::string> scratch;
    CommandArguments& arguments = scratch.Items();
    Tokenize(line, name, arguments, local);
    const ConsoleCommand* command = Find(name);
    // False means "unknown here" and lets the caller report it. The refusals further down return
    // true, because the command exists and the line counts as handled.
    if (!command)
        return false;
    // A client's line may only run what the server offers to clients.
    if (serverSide && !command->senderHandler)
        return false;
    if (!CheckArguments(*command, name, arguments, refusal))
        return true;
    if (command->trustedOnly && !trusted)
        return true;
    // Forwarding comes after the checks, so a badly formed line is not sent. The line is rebuilt
    // from the arguments because user variables were already replaced, and the server does not
    // replace them.
    if (!serverSide && !command->handler)
    {
        if (g_clientLineForwarder)
            g_clientLineForwarder(BuildCommandLine(name, arguments));
        return true;
    }
    // Tested only after forwarding, since a local line normally has no player and would otherwise
    // never reach the server.
    if (command->needsPlayer && !player)
        return true;
    if (serverSide)
        command->senderHandler(arguments, sender, player);
    else
        command->handler(arguments);
    return true;
}

// The longer overload stays silent on a trusted-only command, hence the extra look-up for typed
// lines. Returning true keeps the caller from calling the command unknown.
bool CommandSystem::Execute(const std::string& line, CommandSource source, ServerClient* sender,
                            Player* player)
{
    CommandSourceInfo info = GetCommandSourceInfo(source);
    if (source == CommandSource::Console)
    {
        // Typed, a menu's command still does not run, but says why instead of nothing.
        std::string name;
        CommandArguments arguments;
        Tokenize(line, name, arguments, false);
        const ConsoleCommand* command = Find(name);
        if (command && command->trustedOnly)
        {
            LogPrint(FormatString("%s runs from the menus only\n", name.c_str()));
            return true;
        }
    }
    return Execute(line, sender, player, info.serverSide, info.trusted, info.fromNetwork);
}

bool CommandSystem::IsDeferred(const std::string& line) const
{
    std::string name;
    ScratchVector<std::string> arguments;
    Tokenize(line, name, arguments.Items(), false);
    const ConsoleCommand* command = Find(name);
    return command && (command->flags & kCommandDeferred);
}

void CommandSystem::RunServerLine(const std::string& line, std::vector<std::string>& deferredQueue, bool remote)
{
    // Only the deferred flag is looked at here; whether the server may run the command is decided
    // when the line is taken from the queue.
    if (IsDeferred(line))
    {
        deferredQueue.push_back(line);
        return;
    }
    RunServerLineNow(line, remote);
}

void CommandSystem::RunDeferredLines(std::vector<std::string>& deferredQueue, bool remote)
{
    // A handler may queue further lines: run what was queued now, keep the rest for next time.
    std::vector<std::string> lines;
    // Swapping first also keeps the loop valid, as a handler appending to deferredQueue cannot
    // move the lines being walked. RunServerLineNow does not test the deferred flag again, so a
    // line is not queued twice.
    lines.swap(deferredQueue);
    for (const std::string& line : lines)
        RunServerLineNow(line, remote);
}

void CommandSystem::RunServerLineNow(const std::string& line, bool remote)
{
    // Only the command's name is needed to vet the line: taken without splitting the arguments, so
    // the steady stream of server lines allocates nothing here (short names stay in the string).
    Tokenizer tokenizer;
    tokenizer.SetText8Bit(line.data(), int(line.size()));
    const std::string name = tokenizer.ReadString(false);
    const ConsoleCommand* command = Find(name);
    // A remote server needs the notification flag, and the local-only flag refuses in either case:
    // flags 4 run from a remote server, 0 do not, and 12 are refused even from the local one. An
    // unknown name falls through to Execute, which returns false and gets it logged as unknown.
    if (command && ((remote && !(command->flags & kCommandServerNotification)) ||
                    (command->flags & kCommandLocalOnly)))
    {
        LogServerLine(FormatString("Refused server command - %s\n", line.c_str()), remote);
        return;
    }
    if (!Execute(line, CommandSource::ServerLine))
        LogServerLine(FormatString("Unknown command - %s\n", line.c_str()), remote);
}

void CommandSystem::LogServerLine(const std::string& text, bool remote)
{
    // The local server is the game's own: each of its lines is logged. Without a clock, no pace.
    if (!remote || !g_timerSystem)
    {
        LogPrint(text);
        return;
    }
    const float now = g_timerSystem->Uptime().ToSeconds();
    // The flag is needed because the time starts at 0, which would otherwise hold back a first
    // line in the first second of uptime. If a line is logged at 10.0, those at 10.2 and 10.7 are
    // counted, and one at 11.1 logs "2 more" and then itself.
    if (m_serverLineLogged && now - m_serverLineLoggedAt < kServerLineLogSeconds)
    {
        ++m_unloggedServerLines;
        return;
    }
    FlushServerLineLog();
    LogPrint(text);
    m_serverLineLogged = true;
    m_serverLineLoggedAt = now;
}

void CommandSystem::FlushServerLineLog()
{
    if (m_unloggedServerLines == 0)
        return;
    // Lets callers flush as often as they like: within the pace nothing happens and the count is
    // kept. Without a clock the count is logged at once.
    if (g_timerSystem && g_timerSystem->Uptime().ToSeconds() - m_serverLineLoggedAt < kServerLineLogSeconds)
        return;
    LogPrint(FormatString("%d more unknown or refused command lines from the server were not logged\n",
                          m_unloggedServerLines));
    m_unloggedServerLines = 0;
    // The summary starts a new interval too, so a line arriving half a second after it is only
    // counted.
    m_serverLineLoggedAt = g_timerSystem ? g_timerSystem->Uptime().ToSeconds() : 0.0f;
}

// Repeated calls step through the matches in map order. With "map" and "mapinfo" registered,
// prefix "ma" gives "map", then "mapinfo" when "map" is passed as previous, then "". A previous
// that is no listed command is never passed, so the result is "".
std::string CommandSystem::CompleteCommand(const std::string& prefix, const std::string& previous) const
{
    bool passedPrevious = previous.empty();
    for (const auto& [name, command] : m_commands)
    {
        if (command.trustedOnly)
            continue;
        if (!passedPrevious)
        {
            if (CompareNoCase(name, previous) == 0)
                passedPrevious = true;
            continue;
        }
        if (BeginsWithNoCase(name, prefix))
            return name;
    }
    return std::string();
}

void CommandSystem::AddListProvider(const std::string& name, ListProvider provider)
{
    // Each provider table gives up the name when the other takes it. A pointer from
    // FindListProvider is thus dead once an entry provider is registered under that name.
    m_entryListProviders.erase(name);
    m_listProviders.insert_or_assign(name, std::move(provider));
}

bool CommandSystem::HasListProvider(const std::string& name) const
{
    return m_listProviders.count(name) || m_entryListProviders.count(name);
}

// Sees text providers only, so null does not mean the name is free; HasListProvider asks both
// tables.
const ListProvider* CommandSystem::FindListProvider(const std::string& name) const
{
    auto it = m_listProviders.find(name);
    return it == m_listProviders.end() ? nullptr : &it->second;
}

void CommandSystem::GetList(std::vector<std::string>& list, const std::string& name) const
{
    list.clear();
    if (const ListProvider* provider = FindListProvider(name))
    {
        if (*provider)
            (*provider)(list);
        return;
    }
    auto it = m_entryListProviders.find(name);
    if (it == m_entryListProviders.end() || !it->second.provider)
        return;
    // Even a provider that refills starts from an empty vector here, because the caller has no
    // entries to hand over. Only the shown texts survive.
    std::vector<ListProviderEntry> entries;
    it->second.provider(entries);
    for (ListProviderEntry& entry : entries)
        list.push_back(std::move(entry.text));
}

void CommandSystem::AddEntryListProvider(const std::string& name, EntryListProvider provider, bool refills)
{
    m_listProviders.erase(name);
    m_entryListProviders.insert_or_assign(name, EntryProviderSlot{std::move(provider), refills});
}

void CommandSystem::GetList(std::vector<ListProviderEntry>& entries, const std::string& name) const
{
    if (auto it = m_entryListProviders.find(name); it != m_entryListProviders.end())
    {
        if (!it->second.refills)
            entries.clear();
        // A slot may hold an empty function; the entries are then cleared even for one that
        // refills, so no old lines stay on show.
        if (it->second.provider)
            it->second.provider(entries);
        else
            entries.clear();
        return;
    }
    entries.clear();
    std::vector<std::string> texts;
    GetList(texts, name);
    entries.reserve(texts.size());
    for (std::string& text : texts)
    {
        ListProviderEntry entry;
        // The value must be copied before the text is moved from. An unknown name never gets here,
        // as the text overload leaves its list empty.
        entry.value = text;
        entry.text = std::move(text);
        entries.push_back(std::move(entry));
    }
}

void CommandSystem::AddCheck(const std::string& name, CheckFunction check)
{
    m_checks.insert_or_assign(name, std::move(check));
}

bool CommandSystem::HasCheck(const std::string& name) const
{
    return m_checks.count(name) != 0;
}

// The stored function can itself be empty, so a non-null result still needs a test before it is
// called.
const CheckFunction* CommandSystem::FindCheck(const std::string& name) const
{
    auto it = m_checks.find(name);
    return it == m_checks.end() ? nullptr : &it->second;
}

void CommandSystem::RegisterCommands()
{
    // The empty letter string means no arguments: "printcommands x" is refused with the usage
    // line. The lambda's "this" stays valid because the command lives in this object's own map.
    AddCommand([this](const CommandArguments&) { PrintCommands(); }, "", "printcommands", "",
               "Prints out info for all commands");
}

void CommandSystem::PrintCommands() const
{
    // The count includes trusted-only commands, which the loop skips, so it can exceed the number
    // of lines printed.
    LogDeveloper(FormatString("%d Commands\n", CommandCount()));
    LogDeveloper("-----------\n");
    for (const auto& [name, command] : m_commands)
        if (!command.trustedOnly)
            PrintUsage(name, command);
}

bool RunCommandLine(bool trusted, const std::string& line)
{
    if (!g_commandSystem)
        return false;
    // Takes the caller's word for trust and bypasses the source overload, so a trusted-only
    // command is refused here without the "menus only" message.
    return g_commandSystem->Execute(line, nullptr, nullptr, false, trusted);
}
