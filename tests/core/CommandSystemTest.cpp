/*
 * Checks how a command line is matched to a registered command, tested against its argument
 * letters and then run, refused, forwarded or queued according to its source. Most tests build a
 * ConsoleEnvironment and then a CommandTable, whose handlers note which of them ran and with what.
 * A line goes in through Execute or RunServerLine, and the test reads the table's record and the
 * console lines printed since a mark taken beforehand. The environment has to come first, since
 * the table registers its commands there. Tests that replace a global forwarder or timer put the
 * old one back themselves.
 */
#include "core/CommandSystem.h"

#include "ConsoleTestEnvironment.h"
#include "core/TimerSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace
{
// A few commands that record what reached their handlers.
class CommandTable
{
public:
    // The handlers capture this, so the table must stay at its address and outlive every line that
    // runs one of them.
    explicit CommandTable(CommandSystem& commands)
    {
        // Makes one recording handler per command. The name is kept as a bare pointer, which is
        // enough because only literals are passed.
        auto record = [this](const char* name)
        {
            return [this, name](const CommandArguments& arguments)
            {
                ran = name;
                received = arguments;
            };
        };
        // In the format, "s" takes a string and "i" an integer, while "I" is an integer that may
        // be left out. The names in the fourth argument pair up with the letters and appear in the
        // usage line.
        commands.AddCommand(record("pair"), "ss", "pair", "varName varValue", "Sets a pair");
        commands.AddCommand(record("trio"), "sii", "trio", "name count size", "Three of them");
        commands.AddCommand(record("opt"), "I", "opt", "level", "");
        // With the checks switched off, the "i" only documents the command: neither the number of
        // arguments nor their form is tested.
        commands.AddCommand(record("free"), "i", "free", "n", "Anything goes", false,
                            kCommandNoArgumentChecks);
        // The final true marks the command as trusted only: it is kept out of listings and
        // completion, and of the sources here only Interface runs it.
        commands.AddCommand(record("secret"), "", "secret", "", "Hidden", true);
        // A menu's join, which reads its address from "ServerIPAddress".
        commands.AddCommand(record("joinServerByIP"), "", "joinServerByIP", "", "Joins", true);
        commands.AddCommand(record("later"), "s", "later", "text", "", false, kCommandDeferred);
        commands.AddCommand(record("echo"), "s", "echo", "text", "");
        commands.AddCommand(record("quit"), "", "quit", "", "Quits");
        // Commands added this way belong to the server side. Their handlers also receive the
        // sending client and its player, and they are the ones a client's line can reach.
        commands.AddCommandEx(
            [this](const CommandArguments& arguments, ServerClient* from, Player* who)
            {
                ran = "serverOnly";
                received = arguments;
                sender = from;
                player = who;
            },
            "S", "serverOnly", "what", "", false);
        // The final true makes a player necessary: without one the line is accepted but the
        // handler is not called.
        commands.AddCommandEx([this](const CommandArguments&, ServerClient*, Player*) { ran = "withPlayer"; },
                              "", "withPlayer", "", "", true);
    }
    // Clears only the name and the arguments. The sender and player keep the values from the last
    // serverOnly run.
    void Reset()
    {
        ran.reset();
        received.clear();
    }

    // Empty means that no handler has run since the last Reset. Comparing it with a name also
    // fails when it is empty, so such checks need no separate test for a value.
    std::optional<std::string> ran;
    CommandArguments received;
    ServerClient* sender = nullptr;
    Player* player = nullptr;
};

// The fake client and player are only distinct non-null addresses, there to be compared. No object
// lives at them, so a handler in these tests must not look inside.
ServerClient* FakeSender()
{
    return reinterpret_cast<ServerClient*>(uintptr_t(0x1000));
}
Player* FakePlayer()
{
    return reinterpret_cast<Player*>(uintptr_t(0x2000));
}
} // namespace

TEST(CommandSystem, ArgumentLettersDecideWhatRuns)
{
    ConsoleEnvironment env;
    CommandTable table(env.commands);
    // runs and incorrectFormat are separate because a line can fail both ways: a malformed one
    // prints usage, while one with too few arguments is refused without a word.
    struct Case
    {
        const char* line;
        bool runs;
        bool incorrectFormat;
        CommandArguments arguments;
    };
    // For an "i" argument a digit, or a sign followed by a digit, is enough: "12abc" and "+1"
    // pass, "x5" and "-x" do not. The handler receives the text unconverted.
    const Case cases[] = {
        {"trio a 1 2", true, false, {"a", "1", "2"}},
        {"trio a 12abc -5", true, false, {"a", "12abc", "-5"}}, // only the first characters are tested
        {"trio a x5 3", false, true, {}},
        {"trio a -x 3", false, true, {}},
        {"trio a 1 2 3", false, true, {}}, // too many
        {"trio a 1", false, false, {}},    // a required one missing: refused silently
        {"pair onlyName", false, false, {}},
        {"TRIO \"two words\" +1 2", true, false, {"two words", "+1", "2"}},
        {"opt", true, false, {}},
        {"opt notANumber", true, false, {"notANumber"}}, // optional letters are not tested
        {"free x y z 1 2", true, false, {"x", "y", "z", "1", "2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        table.Reset();
        size_t before = env.debug.Lines().size();
        // The result says that the name was recognised, not that the handler ran, so refused lines
        // return true as well.
        EXPECT_TRUE(env.commands.Execute(c.line, CommandSource::Console));
        EXPECT_EQ(table.ran.has_value(), c.runs);
        if (c.runs)
        {
            EXPECT_EQ(table.received, c.arguments);
        }
        std::vector<std::string> printed = env.LinesSince(before);
        if (c.incorrectFormat)
        {
            // Has to be ASSERT, because the next lines index into the vector. The usage text can
            // be fixed to trio's because only trio lines in the table set incorrectFormat.
            ASSERT_EQ(printed.size(), 3u);
            EXPECT_EQ(printed[0], "Incorrect format\n");
            EXPECT_EQ(printed[1], "trio string name int count int size - Three of them\n");
            EXPECT_EQ(printed[2], c.line + std::string("\n"));
        }
        else
            EXPECT_TRUE(printed.empty());
    }
}

TEST(CommandSystem, UnknownNamesAndUsage)
{
    ConsoleEnvironment env;
    CommandTable table(env.commands);
    size_t before = env.debug.Lines().size();
    // An unknown name and an empty line both return false and print nothing, which leaves any
    // message to the caller. RunServerLine, for one, prints its own.
    EXPECT_FALSE(env.commands.Execute("nosuch 1 2", CommandSource::Console));
    EXPECT_FALSE(env.commands.Execute("", CommandSource::Interface));
    EXPECT_TRUE(env.LinesSince(before).empty());

    env.commands.PrintHelp("opt");
    env.commands.PrintHelp("nosuch");
    env.commands.Execute("help pair", CommandSource::Console);
    // A command without help text has no dash in its usage line but keeps the blank after the last
    // argument, so "opt int level (opt) " ends in one.
    EXPECT_EQ(env.LinesSince(before),
              (std::vector<std::string>{"opt int level (opt) \n", "nosuch command not found\n",
                                        "pair string varName string varValue - Sets a pair\n"}));

    // A second registration, also in another case, keeps the first.
    env.commands.AddCommand([](const CommandArguments&) {}, "", "PAIR", "", "Other");
    // Find ignores case, so "PAIR" and "Pair" are the same entry, and its help shows which
    // registration survived.
    EXPECT_EQ(env.commands.Find("Pair")->help, "Sets a pair");
}

TEST(CommandSystem, UserVarSubstitutionOnlyForLocalLines)
{
    ConsoleEnvironment env;
    CommandTable table(env.commands);
    env.vars.SetString("v", "hello world");
    struct Case
    {
        const char* line;
        CommandSource source;
        const char* argument;
    };
    // A value with a blank in it still arrives as a single argument. An unset var becomes an empty
    // argument, which satisfies the required "s", and "####" has no name between its marks, so it
    // is left alone.
    const Case cases[] = {
        {"echo ##v##", CommandSource::Console, "hello world"},
        {"echo ##V##", CommandSource::Interface, "hello world"},
        {"echo ##missing##", CommandSource::KeyBinding, ""},
        {"echo ####", CommandSource::Console, "####"},
        {"echo ##v##", CommandSource::ServerLine, "##v##"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        table.Reset();
        EXPECT_TRUE(env.commands.Execute(c.line, c.source));
        // Braces around one text make a list of one argument, so a value split at its blank would
        // fail here.
        EXPECT_EQ(table.received, CommandArguments{c.argument});
    }
    table.Reset();
    // Text from a remote client must arrive literally, otherwise a client could read the server's
    // vars by naming them.
    EXPECT_TRUE(
        env.commands.Execute("serverOnly ##v##", CommandSource::ClientLine, FakeSender(), FakePlayer()));
    EXPECT_EQ(table.received, CommandArguments{"##v##"});
}

TEST(CommandSystem, TrustAndServerSideRules)
{
    ConsoleEnvironment env;
    CommandTable table(env.commands);
    size_t before = env.debug.Lines().size();

    // Typed at the console, a menu's command says so and does not run; a key's line stays silent; a
    // widget runs it.
    EXPECT_TRUE(env.commands.Execute("joinServerByIP", CommandSource::Console));
    EXPECT_FALSE(table.ran);
    EXPECT_EQ(env.LinesSince(before), std::vector<std::string>{"joinServerByIP runs from the menus only\n"});
    // The mark moves past the one expected message, so the last check of the test covers
    // everything from here on and demands silence.
    before = env.debug.Lines().size();
    EXPECT_TRUE(env.commands.Execute("secret", CommandSource::KeyBinding));
    EXPECT_FALSE(table.ran);
    EXPECT_TRUE(env.commands.Execute("joinServerByIP", CommandSource::Interface));
    EXPECT_EQ(table.ran, "joinServerByIP");
    EXPECT_TRUE(env.commands.Execute("secret", CommandSource::Interface));
    EXPECT_EQ(table.ran, "secret");

    // A client's line runs only what the server offers to clients; anything else counts as unknown.
    table.Reset();
    // quit exists, but it was registered with AddCommand and not AddCommandEx, so for a client's
    // line it gives the same false as a name nobody registered.
    EXPECT_FALSE(env.commands.Execute("quit", CommandSource::ClientLine, FakeSender(), FakePlayer()));
    EXPECT_FALSE(table.ran);
    EXPECT_TRUE(env.commands.Execute("serverOnly x", CommandSource::ClientLine, FakeSender(), FakePlayer()));
    EXPECT_EQ(table.ran, "serverOnly");
    EXPECT_EQ(table.sender, FakeSender());
    EXPECT_EQ(table.player, FakePlayer());

    table.Reset();
    // A missing player is not an unknown command: the result stays true and only the handler is
    // skipped.
    EXPECT_TRUE(env.commands.Execute("withPlayer", CommandSource::ClientLine, FakeSender(), nullptr));
    EXPECT_FALSE(table.ran);
    EXPECT_TRUE(env.commands.Execute("withPlayer", CommandSource::ClientLine, FakeSender(), FakePlayer()));
    EXPECT_EQ(table.ran, "withPlayer");
    EXPECT_TRUE(env.LinesSince(before).empty());
}

TEST(CommandSystem, LinesWithoutLocalHandlerGoToTheServer)
{
    ConsoleEnvironment env;
    CommandTable table(env.commands);
    // Static, so that the forwarder's lambda can reach it without a capture. A static also keeps
    // its contents if the test is repeated in one process, hence the clear.
    static std::vector<std::string> forwarded;
    forwarded.clear();
    const ClientLineForwarder saved = g_clientLineForwarder;
    g_clientLineForwarder = [](const std::string& line) { forwarded.push_back(line); };
    // serverOnly has no local handler, so a line from the console or a widget is handed to the
    // forwarder. The arguments are quoted again where needed, so that the server splits them the
    // same way.
    EXPECT_TRUE(env.commands.Execute("serverOnly \"two words\"", CommandSource::Console));
    EXPECT_TRUE(env.commands.Execute("serverOnly \"\"", CommandSource::Interface));
    // The format "S" takes one argument and this line has two. The check comes before forwarding,
    // so the line must not turn up in the list below.
    EXPECT_TRUE(env.commands.Execute("serverOnly 1 2", CommandSource::Interface)); // refused by the checks
    g_clientLineForwarder = nullptr;
    EXPECT_TRUE(env.commands.Execute("serverOnly dropped", CommandSource::Console)); // no client: dropped
    g_clientLineForwarder = saved;
    EXPECT_FALSE(table.ran);
    EXPECT_EQ(forwarded, (std::vector<std::string>{"serverOnly \"two words\"", "serverOnly \"\""}));

    // Quotes go around an empty argument and one with a blank. A quote mark inside an argument
    // does not bring quotes about and is copied as it stands.
    EXPECT_EQ(CommandSystem::BuildCommandLine("c", {"a", "", "b c", "x\"y"}), "c a \"\" \"b c\" x\"y");
}

TEST(CommandSystem, DeferredServerLinesWaitForTheirMessage)
{
    ConsoleEnvironment env;
    CommandTable table(env.commands);
    // Only the first word counts, whatever its case. An unknown name is not deferred, so it is
    // reported at once and does not wait in the queue.
    EXPECT_TRUE(env.commands.IsDeferred("LATER now"));
    EXPECT_FALSE(env.commands.IsDeferred("echo now"));
    EXPECT_FALSE(env.commands.IsDeferred("nosuch"));

    std::vector<std::string> queue;
    size_t before = env.debug.Lines().size();
    // The queue belongs to the caller. A deferred line is appended to it unrun, while other lines
    // run straight away and so overtake those that wait.
    env.commands.RunServerLine("later one", queue);
    EXPECT_FALSE(table.ran);
    env.commands.RunServerLine("echo two", queue);
    EXPECT_EQ(table.ran, "echo");
    env.commands.RunServerLine("nosuch three", queue);
    EXPECT_EQ(queue, std::vector<std::string>{"later one"});

    // Runs the waiting lines and leaves the queue empty, so a second call would not run them
    // again.
    env.commands.RunDeferredLines(queue);
    EXPECT_EQ(table.ran, "later");
    EXPECT_EQ(table.received, CommandArguments{"one"});
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(env.LinesSince(before), std::vector<std::string>{"Unknown command - nosuch three\n"});
}

// A remote server's unknown and refused lines are paced by the uptime clock: one a second and a count;
// the local server's are each logged.
TEST(CommandSystem, AFloodOfLinesFromARemoteServerLogsAFewLines)
{
    // A clock that stands still by itself: time passes only when the test adds to m_uptime, so the
    // pacing does not depend on how fast the loop runs.
    struct Clock : TimerSystem
    {
        uint32_t GetMilliseconds() override { return 0; }
    } clock;
    TimerSystem* saved = g_timerSystem;
    g_timerSystem = &clock;
    ConsoleEnvironment env;
    CommandTable table(env.commands);
    std::vector<std::string> queue;
    const size_t before = env.debug.Lines().size();
    constexpr int kLines = 10000;
    for (int i = 0; i < kLines; ++i)
    {
        env.commands.RunServerLine("nosuch " + std::string(200, 'x'), queue, true);
        // True at i = 1999, 3999, 5999, 7999 and 9999. The last step falls on the last line, so no
        // refused line is left uncounted after the loop.
        if (i % 2000 == 1999) // 2,000 lines a second for five seconds
        {
            clock.m_uptime = GameTime::AddSeconds(clock.m_uptime, 1.0f);
            // Writes the count that is due even if no further line arrives to trigger it.
            env.commands.FlushServerLineLog();
        }
    }
    size_t bytes = 0;
    int counted = 0;
    for (const std::string& line : env.LinesSince(before))
    {
        bytes += line.size();
        int n = 0;
        // The result is 1 once the leading number has been read. The first line, logged whole,
        // starts with text and gives 0, so only the count lines are added up.
        if (std::sscanf(line.c_str(), "%d more unknown or refused command lines from the server", &n) == 1)
            counted += n;
    }
    // Logged one by one, 10,000 lines of over 200 bytes each would come to more than two million
    // bytes.
    EXPECT_LT(bytes, 5000u);
    // The counts have to add up to 9,999: everything but the one line that was logged in full.
    EXPECT_EQ(counted + 1, kLines) << "the first line whole, then one count a second";
    const size_t local = env.debug.Lines().size();
    env.commands.RunServerLine("nosuch a", queue, false);
    env.commands.RunServerLine("nosuch b", queue, false);
    // Counting console entries works here because both lines are short enough not to wrap and the
    // console is far below its line limit.
    EXPECT_EQ(env.debug.Lines().size(), local + 2);
    g_timerSystem = saved;
}

TEST(CommandSystem, CompletionListsAndChecks)
{
    ConsoleEnvironment env;
    CommandTable table(env.commands);
    // "printcommands", "printvars" (registered by the environment) and a hidden one.
    env.commands.AddCommand([](const CommandArguments&) {}, "", "PrintAll", "", "", false);
    env.commands.AddCommand([](const CommandArguments&) {}, "", "printSecret", "", "", true);
    std::vector<std::string> seen;
    std::string previous;
    // Each result is passed back in to get the next one, and an empty result ends the walk. The
    // bound of five keeps the test finite if the completion never comes to an end.
    for (int i = 0; i < 5; ++i)
    {
        previous = env.commands.CompleteCommand("pr", previous);
        if (previous.empty())
            break;
        seen.push_back(previous);
    }
    // The order ignores case: "PrintAll" comes before "printcommands" because a sorts before c.
    EXPECT_EQ(seen, (std::vector<std::string>{"PrintAll", "printcommands", "printvars"}));
    EXPECT_EQ(env.commands.CompleteCommand("zz", ""), "");

    env.commands.AddListProvider("colours", [](std::vector<std::string>& list) { list = {"red", "blue"}; });
    // Starts with a leftover entry to show that the caller need not empty the list, since GetList
    // replaces what is there.
    std::vector<std::string> list = {"stale"};
    env.commands.GetList(list, "COLOURS");
    EXPECT_EQ(list, (std::vector<std::string>{"red", "blue"}));
    env.commands.GetList(list, "nosuch");
    EXPECT_TRUE(list.empty());

    // Entry lists: a text provider's texts become entries whose value is the text; an entry provider
    // gives its own; an unknown name empties the list.
    std::vector<ListProviderEntry> entries(3);
    env.commands.GetList(entries, "colours");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].text, "blue");
    EXPECT_EQ(entries[1].value, "blue");
    EXPECT_TRUE(entries[1].enabled);
    env.commands.AddEntryListProvider("modes", [](std::vector<ListProviderEntry>& out) {
        // The provider only appends. The single entry expected below therefore shows that GetList
        // emptied the two colours first. The first field is the text and the fourth the value, so
        // "1" is the value here.
        out.push_back({"Fast", "quick", "extra", "1", false});
    });
    env.commands.GetList(entries, "MODES");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].value, "1");
    EXPECT_FALSE(entries[0].enabled);
    env.commands.GetList(entries, "nosuch");
    EXPECT_TRUE(entries.empty());

    env.commands.AddCheck("canGo", [] { return true; });
    // FindCheck gives a pointer to the stored check, null for an unknown name, so this has to be
    // fatal before the dereference below.
    ASSERT_NE(env.commands.FindCheck("cango"), nullptr);
    EXPECT_TRUE((*env.commands.FindCheck("cango"))());
    EXPECT_EQ(env.commands.FindCheck("nosuch"), nullptr);
}

// One provider per name, of either kind, and one check: the later registration replaces the earlier,
// so a stand-in registered first can never hide the real one.
TEST(CommandSystem, ALaterListOrCheckReplacesTheEarlierWhateverItsKind)
{
    ConsoleEnvironment env;
    CommandSystem& c = env.commands;
    EXPECT_FALSE(c.HasListProvider("sizes"));
    // Supplies nothing, so an answer from this provider instead of the next one would show as an
    // empty list.
    c.AddListProvider("sizes", [](std::vector<std::string>&) {});
    c.AddEntryListProvider("Sizes", [](std::vector<ListProviderEntry>& out) { out.push_back({"Big", "", "", "2", true}); });
    EXPECT_TRUE(c.HasListProvider("SIZES"));
    std::vector<std::string> texts;
    c.GetList(texts, "sizes");
    EXPECT_EQ(texts, std::vector<std::string>{"Big"}) << "a text reader of an entry provider reads its texts";
    // Now the other way round: a text provider takes the place of an entry provider. The entry
    // read below comes back with "Small" as its value, not "2".
    c.AddListProvider("sizes", [](std::vector<std::string>& list) { list = {"Small"}; });
    std::vector<ListProviderEntry> entries;
    c.GetList(entries, "sizes");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].value, "Small");

    EXPECT_FALSE(c.HasCheck("ready"));
    c.AddCheck("ready", [] { return false; });
    // The two checks return opposite results, so the call at the end tells which of them was kept.
    c.AddCheck("Ready", [] { return true; });
    EXPECT_TRUE(c.HasCheck("READY"));
    EXPECT_TRUE((*c.FindCheck("ready"))());
}

TEST(CommandSystem, PrintCommandsCountsHiddenButListsVisible)
{
    ConsoleEnvironment env;
    CommandTable table(env.commands);
    size_t before = env.debug.Lines().size();
    EXPECT_TRUE(env.commands.Execute("printcommands", CommandSource::Console));
    std::vector<std::string> printed = env.LinesSince(before);
    ASSERT_GE(printed.size(), 2u);
    // The header's number includes the hidden commands, so it is larger than the number of usage
    // lines counted further down.
    EXPECT_EQ(printed[0], FormatString("%d Commands\n", env.commands.CommandCount()));
    EXPECT_EQ(printed[1], "-----------\n");
    int visible = 0;
    for (const auto& [name, command] : env.commands.Commands())
        visible += command.trustedOnly ? 0 : 1;
    int usageLines = 0; // long ones wrap into continuations that begin with two blanks
    // Starts at 2 to skip the header and the rule. A usage line begins with the command's name and
    // never with blanks, so each command is counted once however often it wraps.
    for (size_t i = 2; i < printed.size(); ++i)
        usageLines += printed[i].compare(0, 2, "  ") == 0 ? 0 : 1;
    EXPECT_EQ(usageLines, visible);
    for (const std::string& line : printed)
        EXPECT_EQ(line.find("secret"), std::string::npos);
    // Every entry ends its own line of the log file.
    const std::string log = env.ReadFile(env.userDir + "/log.txt");
    for (const auto& [name, command] : env.commands.Commands())
        if (!command.trustedOnly)
        {
            // The log file is searched for the unwrapped usage line, because wrapping applies to
            // the console only.
            EXPECT_NE(log.find(CommandSystem::UsageLine(name, command) + "\n"), std::string::npos) << name;
        }
}
