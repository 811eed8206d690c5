/*
 * Checks the console and its log file: levels, wrapping, limits, logging from several threads, the
 * saved history and the editing keys. The free logging functions go through the global debug
 * system, which keeps lines newest first with their colour codes and writes them to the file
 * oldest first without the codes. Tests compare those two views. Where a restart, a shutdown or a
 * second copy matters, a test makes another DebugSystem over the same scratch folder. The key
 * tests drive OnKey and read back the input line, the cursor, the completion and the history
 * position.
 */
#include "core/DebugSystem.h"

#include "ConsoleTestEnvironment.h"
#include "core/ColorTable.h"
#include "core/LogSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Presses and releases each key and expects the console to consume both, so a key it passes on,
// such as kPause, has to be sent by hand.
void Type(DebugSystem& debug, const std::vector<int>& keys)
{
    for (int key : keys)
    {
        EXPECT_TRUE(debug.OnKey(key, true));
        EXPECT_TRUE(debug.OnKey(key, false));
    }
}

// Replaces whatever was being typed, then sends only the press, since that is what runs the line.
void Enter(DebugSystem& debug, const std::string& line)
{
    debug.SetInputLine(line);
    debug.OnKey(kEnter, true);
}

const std::string kPadding(40, '-'); // long enough that torn writes would show

// Thread t's line i, a warning (colour-coded) on every third when warnings are mixed in.
void LogThreadLine(int t, int i, bool warnings)
{
    std::string line = FormatString("thread %d line %d %s\n", t, i, kPadding.c_str());
    // Adding the thread number staggers the warnings, so that at the same line number some threads
    // log a warning and others a plain line.
    if (warnings && (t + i) % 3 == 0)
        PrintWarning(line);
    else
        LogPrint(line);
}

// Threads firstThread.. log their lines at once, to the end.
void LogTogether(int firstThread, int threadCount, int lines, bool warnings)
{
    // All threads are started before the first is joined, so they overlap. On return every line
    // has been handed to the log, though it may still wait to be written.
    std::vector<std::thread> threads;
    for (int t = firstThread; t < firstThread + threadCount; ++t)
        threads.emplace_back(
            [t, lines, warnings]
            {
                for (int i = 0; i < lines; ++i)
                    LogThreadLine(t, i, warnings);
            });
    for (std::thread& thread : threads)
        thread.join();
}

// Checks the "thread T line I" lines among lines (oldest first), T from firstThread on: each whole,
// each thread's in order, and with all, every one of threads x perThread exactly once.
void CheckThreadLines(const std::vector<std::string>& lines, int threads, int perThread, bool all, int firstThread = 0)
{
    std::vector<int> next(size_t(threads), -1);
    int seen = 0;
    for (std::string line : lines)
    {
        // Console copies of warnings still carry their five-character colour code, file copies do
        // not. Removing it lets one format read both.
        if (line.rfind("^c005", 0) == 0)
            line.erase(0, 5);
        int t = -1;
        int i = -1;
        // Room for 63 characters and the null byte that %63s adds. The padding has 40 and no
        // blank, so a line that another one broke into fails the comparison.
        char rest[64] = {};
        if (std::sscanf(line.c_str(), "thread %d line %d %63s", &t, &i, rest) != 3)
            continue; // the environment's own lines
        t -= firstThread;
        // Fatal, because t is used as an index below. It leaves only this function, not the test
        // that called it.
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        EXPECT_EQ(rest, kPadding) << line;
        EXPECT_GT(i, next[size_t(t)]) << line;
        if (all)
        {
            // Without all, gaps are accepted, since the console has already dropped its older
            // lines.
            EXPECT_EQ(i, next[size_t(t)] + 1) << line;
        }
        next[size_t(t)] = i;
        ++seen;
    }
    if (all)
    {
        // The number check alone would miss lines lost at a thread's end: 0, 1, 2 looks complete
        // even if 3 never arrived. The total catches that.
        EXPECT_EQ(seen, threads * perThread);
    }
}

std::vector<std::string> FileLines(const std::string& text)
{
    // getline drops the newline, and the file's final one does not produce an extra empty line.
    std::vector<std::string> lines;
    std::istringstream file(text);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> ConsoleOldestFirst(const DebugSystem& debug)
{
    return std::vector<std::string>(debug.Lines().rbegin(), debug.Lines().rend());
}
} // namespace

TEST(DebugSystem, LevelsPrefixesAndTheLogFile)
{
    ConsoleEnvironment env;
    ASSERT_TRUE(env.debug.HasLogFile());
    EXPECT_EQ(env.debug.LogFileName(), "log.txt");
    size_t before = env.debug.Lines().size();
    LogPrint("normal\n");
    LogDeveloper("dev shown\n");
    PrintWarning("careful\n");
    PrintError("broken\n");
    // The level is read at each call, so the var takes effect on the very next developer line.
    env.vars.SetString("developer", "0");
    LogDeveloper("dev hidden\n");
    EXPECT_EQ(env.LinesSince(before),
              (std::vector<std::string>{"normal\n", "dev shown\n", "^c005careful\n", "^c001broken\n"}));

    // 0 keeps lines out of the file but not off the console. 2 writes each line through at once,
    // which lets the file be read back while the debug system still has it open.
    env.vars.SetString("logfile", "0");
    LogPrint("console only\n");
    env.vars.SetString("logfile", "2");
    LogPrint("flushed at once\n");
    EXPECT_EQ(env.ReadFile(env.userDir + "/log.txt"),
              "normal\ndev shown\ncareful\nbroken\nflushed at once\n");

    // A peer's very long text, format characters included, is shown and logged whole.
    std::string longText = std::string(5000, 'x') + "%s%n";
    std::string message = "Unknown server command - " + longText + "\n"; // 5030 bytes
    // The text goes in as an argument, so its own "%s%n" is copied and not interpreted.
    LogPrint(FormatString("Unknown server command - %s\n", longText.c_str()));
    EXPECT_NE(env.ReadFile(env.userDir + "/log.txt").find(message), std::string::npos);
    // 80 bytes, then 63 continuations of 78, then the last 36.
    EXPECT_EQ(env.debug.Lines().front(), "  " + message.substr(message.size() - 36));
    // The message makes 1 + 63 + 1 = 65 console lines. With the newest at index 0, the first piece
    // is at 64.
    EXPECT_EQ(env.debug.Lines()[64], message.substr(0, 80));
}

// Threads that log at once: every line reaches the file and the console whole, once, and each
// thread's lines keep their order; plain lines and lines with colour codes alike (those are stripped
// for the file one by one, plain ones may reach it in one write).
TEST(DebugSystem, ThreadsLoggingTogetherKeepTheirLinesWholeAndInOrder)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 600;
    for (bool warnings : {false, true})
    {
        SCOPED_TRACE(warnings ? "warnings" : "plain");
        // A fresh environment for each round, so that the second starts with an empty log file and
        // console.
        ConsoleEnvironment env;
        // With every line written through, the file can be read as soon as the threads are joined,
        // without an Update.
        env.vars.SetString("logfile", "2");
        LogTogether(0, kThreads, kLines, warnings);

        std::string fileText = env.ReadFile(env.userDir + "/log.txt");
        // The test lines contain no caret of their own, so any caret in the file would come from a
        // colour code that was not removed.
        EXPECT_EQ(fileText.find('^'), std::string::npos);
        std::vector<std::string> fileLines = FileLines(fileText);
        CheckThreadLines(fileLines, kThreads, kLines, true);

        // The console keeps the newest lines, newest first.
        std::vector<std::string> console = ConsoleOldestFirst(env.debug);
        EXPECT_EQ(console.size(), 100u);
        CheckThreadLines(console, kThreads, kLines, false);
        // One writer puts each line into both, so they end alike.
        ASSERT_FALSE(fileLines.empty());
        std::string newest = env.debug.Lines().front();
        // The console copy may be a warning with its code and it keeps its newline. The file line
        // has neither, so both sides are brought to the same form.
        StripColorCodes(newest);
        EXPECT_EQ(newest, fileLines.back() + "\n");
    }
}

// Past start-up and without "logfile 2", lines wait in their thread's queue: the console has them
// as soon as it is looked at, the file once a frame finds the flush interval passed, and the shutdown
// writes whatever still waits, of threads that ended too. Each thread's lines keep their order.
TEST(DebugSystem, AfterStartUpNoWaitingLineIsLostAndEachThreadKeepsItsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 1500; // about 100 KB a thread: more than one queue's round
    // The environment's own debug system is left uninitialised. The test makes its own on the heap
    // so that it can shut it down midway and then read what was written.
    ConsoleEnvironment env(false);
    StartedConsoleView view;
    env.vars.SetReady(true);
    auto debug = std::make_unique<DebugSystem>();
    g_debugSystem = debug.get();
    debug->Init();
    LogTogether(0, kThreads, kLines, true);
    // Reading Lines() is enough to bring in what still waits in the threads' queues, and no Update
    // is needed for the console.
    std::vector<std::string> console = ConsoleOldestFirst(*debug);
    EXPECT_EQ(console.size(), 100u);
    CheckThreadLines(console, kThreads, kLines, false);

    // The pause has to be longer than the flush interval, because Update writes the waiting lines
    // only once that has passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    debug->Update(0.0f);
    std::string fileText = env.ReadFile(env.userDir + "/log.txt");
    EXPECT_EQ(fileText.find('^'), std::string::npos);
    CheckThreadLines(FileLines(fileText), kThreads, kLines, true);

    // Lines of threads that ended and of this one, that nothing looked at before the shutdown.
    LogTogether(kThreads, 2, 300, true);
    for (int i = 0; i < 300; ++i)
        LogThreadLine(kThreads + 2, i, false);
    // Cleared first, so that no log call can reach the system while it is being destroyed. The
    // destruction itself then writes the remaining lines.
    g_debugSystem = nullptr;
    debug.reset();
    std::vector<std::string> fileLines = FileLines(env.ReadFile(env.userDir + "/log.txt"));
    // Guards the iterator arithmetic below, which would run past the end if the file were shorter
    // than the first batch.
    ASSERT_GE(fileLines.size(), size_t(kThreads * kLines));
    // Skips the first 4 * 1500 = 6000 lines, already checked above, and leaves 3 * 300 from the
    // shutdown.
    std::vector<std::string> later(fileLines.begin() + kThreads * kLines, fileLines.end());
    CheckThreadLines(later, 3, 300, true, kThreads);
}

TEST(DebugSystem, UniqueLogFileTakesTheFirstFreeNumber)
{
    // The old files and the var have to exist before the log is opened, so Ready is called only
    // after them.
    ConsoleEnvironment env(false);
    env.WriteFile(env.userDir + "/log0000.txt", "old");
    env.WriteFile(env.userDir + "/log0001.txt", "old");
    env.vars.SetString("logfileUnique", "1");
    env.Ready();
    EXPECT_EQ(env.debug.LogFileName(), "log0002.txt");
    LogPrint("here\n");
    EXPECT_EQ(env.ReadFile(env.userDir + "/log0002.txt"), "here\n");
    // Numbers already taken must be left alone: a log from an earlier run keeps its contents.
    EXPECT_EQ(env.ReadFile(env.userDir + "/log0001.txt"), "old");
    EXPECT_FALSE(std::filesystem::exists(env.userDir + "/log.txt"));
}

TEST(DebugSystem, LongLinesWrapIntoIndentedContinuations)
{
    ConsoleEnvironment env;
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += char('a' + i % 26);
    size_t before = env.debug.Lines().size();
    env.debug.AddLine(line);
    // A continuation is two blanks and up to 78 characters, so no piece is wider than 80. The 200
    // letters split into 80, 78 and 42.
    EXPECT_EQ(
        env.LinesSince(before),
        (std::vector<std::string>{line.substr(0, 80), "  " + line.substr(80, 78), "  " + line.substr(158)}));
}

TEST(DebugSystem, LineAndHistoryLimits)
{
    struct Case
    {
        const char* limit;
        size_t kept;
    };
    // Zero and negative limits are treated as 1, so the newest line is always kept.
    for (const Case& c : {Case{"100", 100}, Case{"5", 5}, Case{"0", 1}, Case{"-3", 1}})
    {
        SCOPED_TRACE(c.limit);
        ConsoleEnvironment env;
        env.vars.SetString("d_maxConsoleLines", c.limit);
        env.vars.SetString("d_maxConsoleHistory", c.limit);
        // 101 entries, one more than the largest limit, so something has to be dropped in every
        // case.
        for (int i = 1; i <= 101; ++i)
        {
            env.debug.AddLine("line " + std::to_string(i));
            env.debug.AddHistory("entry " + std::to_string(i) + "\n");
        }
        EXPECT_EQ(env.debug.Lines().size(), c.kept);
        EXPECT_EQ(env.debug.Lines().front(), "line 101");
        EXPECT_EQ(env.debug.Lines().back(), "line " + std::to_string(102 - c.kept));
        EXPECT_EQ(env.debug.History().size(), c.kept);
    }
}

TEST(DebugSystem, HistoryKeepsDistinctNeighboursAndSurvivesRestarts)
{
    ConsoleEnvironment env;
    // Only a repeat of the entry just before is dropped. The last "a" follows "b", so it is kept.
    for (const char* line : {"a\n", "a\n", "b\n", "a\n"})
        env.debug.AddHistory(line);
    EXPECT_EQ(env.debug.History(), (std::deque<std::string>{"a\n", "b\n", "a\n"}));

    Enter(env.debug, "setUserVar greeting \"hello there\"");
    EXPECT_EQ(env.vars.GetString("greeting"), "hello there");
    env.debug.SaveHistory();
    // The file is written oldest first, the reverse of History(), so loading has to turn the order
    // round again.
    EXPECT_EQ(env.ReadFile(env.userDir + "/console.his"), "a\nb\na\nsetUserVar greeting \"hello there\"\n");
    // The temporary file must not stay behind once the history has been saved.
    EXPECT_FALSE(std::filesystem::exists(env.userDir + "/console.his.tmp"));

    // A second system over the same folder stands for the next start of the program. It knows only
    // what was saved to the file.
    DebugSystem restarted;
    restarted.Init();
    restarted.LoadHistory();
    EXPECT_EQ(restarted.History(),
              (std::deque<std::string>{"setUserVar greeting \"hello there\"\n", "a\n", "b\n", "a\n"}));
}

TEST(DebugSystem, HistoryKeepsEveryLineAsTyped)
{
    // Comment marks, an open quote and a byte that is not valid UTF-8 must all come back
    // unchanged, so the history can't be read like a script. The literal is split after \xFF
    // because the e would otherwise count as another hex digit.
    const std::vector<std::string> typed = {"say a /* b", "say c // d", "say \xFF" "e", "say \"open", "*/ f"};
    ConsoleEnvironment env;
    for (const std::string& line : typed)
        env.debug.AddHistory(line + "\n");
    env.debug.SaveHistory();
    DebugSystem restarted;
    restarted.Init();
    restarted.LoadHistory();
    std::deque<std::string> expected;
    for (const std::string& line : typed)
        expected.push_front(line + "\n");
    EXPECT_EQ(restarted.History(), expected);
}

TEST(DebugSystem, LinesBeforeTheLogOpensReachItWithoutColourCodes)
{
    ConsoleEnvironment env(false);
    // No log file is open yet. The console takes the line at once, and the file gets it when Ready
    // opens the log, ahead of anything logged later.
    PrintError("Archive broken.zip can't be read\n");
    LogPrint("reading user.cfg.bak\n");
    env.Ready();
    LogPrint("after\n");
    EXPECT_EQ(env.ReadFile(env.userDir + "/log.txt"),
              "Archive broken.zip can't be read\nreading user.cfg.bak\nafter\n");
    ASSERT_GE(env.debug.Lines().size(), 3u);
    // Third from the newest, after "after" and the user.cfg.bak line. The console keeps the colour
    // code that the file leaves out.
    EXPECT_EQ(env.debug.Lines()[2], "^c001Archive broken.zip can't be read\n");
}

TEST(DebugSystem, SecondCopyNeverTruncatesTheFirstOnesLog)
{
    ConsoleEnvironment env;
    LogPrint("first copy\n");
    DebugSystem second; // the same user folder, as a second process would have it
    second.Init();
    EXPECT_NE(second.LogFileName(), "log.txt");
    // Printed through the object itself, because the global still points at the first system,
    // which is where LogPrint goes.
    second.Print(kLogNormal, "second copy\n");
    LogPrint("first again\n");
    // Flushes every open output stream of the process, so that buffered lines are in the files
    // before they are read.
    fflush(nullptr);
    const std::string log = env.ReadFile(env.userDir + "/log.txt");
    // Looks for both lines side by side: the first log must go on where it stopped, without being
    // emptied or written into by the second.
    EXPECT_NE(log.find("first copy\nfirst again\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("second copy"), std::string::npos) << log;
}

TEST(DebugSystem, EditingKeys)
{
    ConsoleEnvironment env;
    InputScope scope;
    struct Case
    {
        const char* name;
        std::vector<int> keys;
        const char* input;
        int cursor; // from the end
    };
    // The cursor counts characters from the end, so typing leaves it unchanged. In "left then
    // insert", "ac" with the cursor at 1 takes the b before the c and stays at 1. Delete removes
    // the character to the right and so lowers the count: "abc" at 2 becomes "ac" at 1.
    const std::vector<Case> cases = {
        {"typing", {30, 48, 46}, "abc", 0},
        {"left then insert", {30, 46, kLeft, 48}, "abc", 1},
        {"left stops at the start", {30, kLeft, kLeft, kLeft, 48}, "ba", 1},
        {"home and end", {30, 48, kHome, 46, kEnd, 30}, "caba", 0},
        {"backspace at the start does nothing", {30, kHome, kBackspace}, "a", 1},
        {"backspace before the cursor", {30, 48, 46, kLeft, kBackspace}, "ac", 1},
        {"delete at the cursor", {30, 48, 46, kLeft, kLeft, kDelete}, "ac", 1},
        {"delete at the end does nothing", {30, kDelete}, "a", 0},
        {"grave types nothing", {30, kGrave, 48}, "ab", 0},
        {"keys without a character", {30, 999, kLeftControl, 48}, "ab", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        env.debug.SetInputLine("");
        Type(env.debug, c.keys);
        EXPECT_EQ(env.debug.InputLine(), c.input);
        EXPECT_EQ(env.debug.Cursor(), c.cursor);
    }
    // Not consumed, so the key stays available to others.
    EXPECT_FALSE(env.debug.OnKey(kPause, true));
    // Carries on with the "ab" that the last case of the table left in the input line.
    EXPECT_EQ(env.debug.InputDisplayText(true), "ab|");
    Type(env.debug, {kLeft});
    // With false the mark is still there, only wrapped in colour codes, so the text behind it does
    // not shift.
    EXPECT_EQ(env.debug.InputDisplayText(false), "a^c010|^c145b");
}

TEST(DebugSystem, EnterSetsOrShowsUserVarsOrRunsCommands)
{
    ConsoleEnvironment env;
    int runs = 0;
    env.commands.AddCommand([&](const CommandArguments&) { ++runs; }, "", "count", "", "");
    // Adds 100 where the other command adds 1, so a single total of 1 shows both that count ran
    // once and that this one did not run.
    env.commands.AddCommand([&](const CommandArguments&) { runs += 100; }, "", "trustedCount", "", "", true);
    env.vars.SetString("myVar", "5");
    size_t before = env.debug.Lines().size();
    // Each entered line is echoed first. A var's name alone then prints its value under the name
    // as typed, a name with a value sets it without a message, and other lines are tried as
    // commands.
    Enter(env.debug, "MYVAR");
    Enter(env.debug, "myVar 7");
    Enter(env.debug, "count");
    Enter(env.debug, "trustedCount");
    Enter(env.debug, "nosuch");
    EXPECT_EQ(env.vars.GetString("myVar"), "7");
    EXPECT_EQ(runs, 1);
    // A menu's command typed there says why it does not run.
    EXPECT_EQ(env.LinesSince(before),
              (std::vector<std::string>{"MYVAR\n", "MYVAR - 5\n", "myVar 7\n", "count\n", "trustedCount\n",
                                        "trustedCount runs from the menus only\n", "nosuch\n"}));
    EXPECT_EQ(env.debug.InputLine(), "");
    // Lines that were refused or unknown are remembered too, so a typing error can be called back
    // and corrected.
    EXPECT_EQ(env.debug.History().front(), "nosuch\n");

    // Up walks back through the history, Down forward to the empty line.
    Type(env.debug, {kUp, kUp});
    EXPECT_EQ(env.debug.InputLine(), "trustedCount");
    EXPECT_EQ(env.debug.HistoryPosition(), 1);
    // From position 1, three steps reach the oldest of the five entries at position 4. The other
    // two change nothing, as there is no wrapping round.
    Type(env.debug, {kUp, kUp, kUp, kUp, kUp});
    EXPECT_EQ(env.debug.InputLine(), "MYVAR");
    Type(env.debug, {kDown});
    EXPECT_EQ(env.debug.InputLine(), "myVar 7");
    // From position 3, four steps lead to -1, which stands for the empty line below the newest
    // entry, and the other two stay there.
    Type(env.debug, {kDown, kDown, kDown, kDown, kDown, kDown});
    EXPECT_EQ(env.debug.InputLine(), "");
    EXPECT_EQ(env.debug.HistoryPosition(), -1);
}

TEST(DebugSystem, TabCyclesCommandsThenUserVarsThenTheBareInput)
{
    ConsoleEnvironment env;
    InputScope scope;
    // Matches the prefix but is trusted only, so it must not appear among the completions.
    env.commands.AddCommand([](const CommandArguments&) {}, "", "prHidden", "", "", true);
    env.vars.SetString("proxy", "1");
    env.vars.SetString("PrAlpha", "1");
    env.debug.SetInputLine("pr");
    std::vector<std::string> shown;
    // Six presses: two commands, two vars, the bare input, and one more to show that the cycle
    // starts again.
    for (int i = 0; i < 6; ++i)
    {
        Type(env.debug, {kTab});
        shown.push_back(env.debug.Completion());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"printcommands", "printvars", "PrAlpha", "proxy", "",
                                               "printcommands"}));
    // The completion is kept apart from the typed text: only "pr" is input so far, and the rest is
    // shown in another colour.
    EXPECT_EQ(env.debug.InputDisplayText(true), "pr^c001intcommands|");

    // Backspace drops the completion; a typed character accepts it first.
    Type(env.debug, {kBackspace});
    EXPECT_EQ(env.debug.InputLine(), "pr");
    // Dropping the completion also restarted the cycle, so two Tabs lead to "printvars" again. The
    // blank then makes it part of the input before being added itself.
    Type(env.debug, {kTab, kTab, 57, 30});
    EXPECT_EQ(env.debug.InputLine(), "printvars a");
    EXPECT_EQ(env.debug.Completion(), "");
}
