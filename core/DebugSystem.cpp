#include "core/DebugSystem.h"

#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/ConsoleView.h"
#include "core/ContentServices.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

DebugSystem* g_debugSystem = nullptr;

namespace
{
// Key codes the console handles.
enum : int
{
    kConsoleKeyEscape = 1,
    kConsoleKeyBackspace = 14,
    kConsoleKeyTab = 15,
    kConsoleKeyEnter = 28,
    kConsoleKeyLeftControl = 29,
    kConsoleKeyGrave = 41,
    kConsoleKeyV = 47,
    kConsoleKeyRightControl = 157,
    kConsoleKeyPause = 197,
    kConsoleKeyHome = 199,
    kConsoleKeyUp = 200,
    kConsoleKeyPageUp = 201,
    kConsoleKeyLeft = 203,
    kConsoleKeyRight = 205,
    kConsoleKeyEnd = 207,
    kConsoleKeyDown = 208,
    kConsoleKeyPageDown = 209,
    kConsoleKeyDelete = 211,
};

using namespace ConsoleLayout;

constexpr const char* kHistoryFile = "console.his";
constexpr const char* kLogFileName = "log.txt";
// Lines logged before the log file opens, kept for it: start-up logs a few dozen, so this only
// stops a runaway loop before Init from growing without end.
constexpr size_t kMaxEarlyLines = 2000;

bool ConsoleKeyHook(int key, bool down, bool repeat)
{
    (void)repeat;
    return g_debugSystem && g_debugSystem->OnKey(key, down);
}

bool ControlHeld()
{
    return g_inputSystem && (g_inputSystem->IsKeyPressed(kConsoleKeyLeftControl) ||
                             g_inputSystem->IsKeyPressed(kConsoleKeyRightControl));
}

// The start-up phase flushes every log line so a crash loses nothing.
bool StartupFinished()
{
    return g_consoleView && g_consoleView->StartupFinished();
}

// The flush interval's clock in ns, read for every line: the coarse monotonic clock (the same clock
// at a few ms resolution, far finer than the interval) costs a fraction of the precise one.
int64_t FlushClockNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What orders the lines of different threads: about a microsecond of the processor's time-stamp
// counter where there is one (a few ns to read, where a fine clock costs a fair share of a line), else
// of the steady clock. Lines of different threads within the same microsecond keep the order of their
// threads' queues, so a writer takes a busy thread's lines in runs, not one by one; each thread's own
// lines keep their order whatever it says.
int64_t LineStamp()
{
#if defined(__x86_64__) || defined(__i386__)
    return int64_t(__rdtsc() >> 11);
#else
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

void SetConsoleKeyHook(bool installed)
{
    if (g_consoleView)
        g_consoleView->SetKeyHook(&ConsoleKeyHook, installed);
}

// The storage of the console line the full list last dropped, for this thread's next line: a steady
// log then takes nothing from the heap per line.
thread_local std::string t_spareLine;

std::string TakeSpareLine()
{
    std::string line = std::move(t_spareLine);
    t_spareLine = std::string();
    line.clear();
    return line;
}

void KeepSpareLine(std::string&& line)
{
    if (line.capacity() > t_spareLine.capacity() && line.capacity() <= 4096)
        t_spareLine = std::move(line);
}
} // namespace

std::atomic<uint64_t> DebugSystem::s_nextSerial{1};
thread_local std::shared_ptr<DebugSystem::ThreadQueue> DebugSystem::t_queue;

DebugSystem::DebugSystem() : m_serial(s_nextSerial.fetch_add(1)) {}

DebugSystem::~DebugSystem()
{
    SetConsoleKeyHook(false);
    DrainQueuedLines(true);
    if (FileHandle* file = LogFile())
        g_contentServices->CloseFile(file);
    m_logFile = nullptr;
    if (g_consoleView)
        g_consoleView->ReleaseBeep();
}

void DebugSystem::Init()
{
    UserVarSystem* vars = g_userVarSystem;
    if (vars)
    {
        m_logfile = vars->FindOrCreate("logfile", "1");
        m_logfileUnique = vars->FindOrCreate("logfileUnique", "0");
    }
    if (ContentServices* content = g_contentServices; content && content->CurrentFileSystem())
    {
        m_logFileName = m_logfileUnique.GetInt() != 0 ? content->NumberedName("log", "txt") : kLogFileName;
        m_logFile = content->OpenUserFileForWriting(m_logFileName);
        if (!m_logFile && m_logFileName == kLogFileName)
        {
            // Another copy of the game writes log.txt: never truncate it under that copy.
            m_logFileName = content->NumberedName("log", "txt");
            m_logFile = content->OpenUserFileForWriting(m_logFileName);
            m_earlyLines.push_back(FormatString("%s is in use by another copy of the game; this one logs to %s\n",
                                                kLogFileName, m_logFileName.c_str()));
        }
        m_logFileOwner = content->CurrentFileSystem();
    }
    m_lock = std::make_unique<CriticalSection>();
    if (vars)
    {
        m_developer = vars->FindOrCreate("developer", "1");
        m_maxConsoleLines = vars->FindOrCreate("d_maxConsoleLines", "100");
        m_maxConsoleHistory = vars->FindOrCreate("d_maxConsoleHistory", "100");
        m_debugTest = vars->FindOrCreate("debugTest", "0");
    }
    // What was logged before there was a file or a console goes to both now.
    std::vector<std::string> early;
    early.swap(m_earlyLines);
    for (const std::string& line : early)
    {
        AddLine(line);
        if (LogFileOn())
            WriteLogFile(line);
    }
    if (g_commandSystem)
        g_commandSystem->AddCommand(
            [](const CommandArguments& arguments)
            {
                if (!arguments.empty())
                {
                    if (g_commandSystem)
                        g_commandSystem->PrintHelp(arguments[0]);
                    return;
                }
                LogDeveloper("Type printcommands for a list of valid commands\n");
                LogDeveloper("Type printvars for a list of valid user vars\n");
                LogDeveloper("Type help <VarName> for help on a specific command\n");
            },
            "S", "help", "commandName", "Gives general help or help on commands");
}

void DebugSystem::Start()
{
    if (g_consoleView)
    {
        g_consoleView->LoadBeep();
        LockHold hold(this);
        m_scrollBar = g_consoleView->MakeScrollBar(kScrollBarX, 0.0f, kScrollBarWidth, kScrollBarHeight);
        m_scrollBar->SetRange(int(m_lines.size()), kVisibleLines);
    }
    LoadHistory();
    Print(kLogNormal, "Debug system started\n");
    int count = int(Lines().size());
    SetScrollPosition(std::min(count + ScrollPosition(), count - kVisibleLines));
}

void DebugSystem::Print(int level, const std::string& text)
{
    if (level == kLogDeveloper && !(m_developer.IsValid(false) && m_developer.GetInt() != 0))
        return;
    const char* prefix = level == kLogWarning ? "^c005" : level == kLogError ? "^c001" : nullptr;
    // Before Init there is neither a log file nor a console: keep the line for both, and visible
    // meanwhile. A line printed while this thread writes (from inside a translation or a console
    // line) goes out at once, as it always did.
    if (!m_lock || m_lock->HeldByThisThread())
    {
        std::string line = TakeSpareLine();
        line.reserve(text.size() + 5);
        if (prefix)
            line = prefix;
        line += text;
        if (m_lock)
        {
            WriteLine(std::move(line), true, LogFileOn());
            return;
        }
        if (g_contentServices)
            g_contentServices->Translate(line);
        if (m_earlyLines.size() < kMaxEarlyLines)
            m_earlyLines.push_back(line);
        std::string plain = line;
        StripColorCodes(plain);
        fputs(plain.c_str(), stderr);
        return;
    }
    // Every other line is queued on its thread, with no lock shared with other threads.
    ThreadQueue& queue = OwnQueue();
    // "logfile" as the line is printed says whether it goes to the file. "logfile 2" and start-up
    // write and flush every line; otherwise lines wait until the interval has passed or the queue
    // holds a round's worth.
    int mode = m_logfile.IsValid(false) ? m_logfile.GetInt() : 0;
    size_t waiting = QueueLine(queue, prefix, text, mode != 0);
    // Asking once until the queue is taken is enough: the writer asked takes every queue's lines.
    if (queue.asked && waiting < kMaxWaitingBytes)
        return;
    if (mode != 2 && (mode == 0 || StartupFinished()) && waiting < kWriteWaitingBytes &&
        FlushClockNow() - m_lastRound.load(std::memory_order_relaxed) <
            std::chrono::nanoseconds(kLogFlushInterval).count())
        return;
    queue.asked = true;
    DrainQueuedLines(false);
    // Too many lines wait: sleep until the writer took them (or write them, once the lock is free).
    // Spinning or yielding here would take the processor from the writer on a busy machine.
    auto full = [&]
    {
        std::lock_guard<QueueLock> hold(queue.lock);
        return queue.waiting.text.size() >= kMaxWaitingBytes;
    };
    while (waiting >= kMaxWaitingBytes && full())
    {
        m_waiters.fetch_add(1);
        {
            std::unique_lock<std::mutex> sleep(m_waitLock);
            m_written.wait_for(sleep, kWriterWait, [&] { return !full(); });
        }
        m_waiters.fetch_sub(1);
        DrainQueuedLines(false);
    }
}

void DebugSystem::WaitForWriter(std::chrono::microseconds most)
{
    m_waiters.fetch_add(1);
    {
        std::unique_lock<std::mutex> sleep(m_waitLock);
        m_written.wait_for(sleep, most);
    }
    m_waiters.fetch_sub(1);
}

void DebugSystem::WakeWaiters()
{
    // A waiter counts itself before it looks at what it waits for, and the writer changed that before
    // it reads the count here: either the waiter sees the change or the writer sees the waiter.
    if (m_waiters.load() == 0)
        return;
    std::lock_guard<std::mutex> hold(m_waitLock);
    m_written.notify_all();
}

DebugSystem::ThreadQueue& DebugSystem::OwnQueue()
{
    if (!t_queue || t_queue->owner != m_serial)
    {
        auto queue = std::make_shared<ThreadQueue>();
        queue->owner = m_serial;
        std::lock_guard<std::mutex> hold(m_queuesLock);
        m_queues.push_back(queue);
        t_queue = std::move(queue);
    }
    return *t_queue;
}

size_t DebugSystem::QueueLine(ThreadQueue& queue, const char* prefix, const std::string& text, bool toFile)
{
    size_t length = text.size() + (prefix ? 5 : 0);
    // Looked at here, on the printing thread, so the one writer of every thread's lines need not.
    const bool plain = !prefix && text.find('^') == std::string::npos && text.find("$$") == std::string::npos;
    std::lock_guard<QueueLock> hold(queue.lock);
    LineBatch& batch = queue.waiting;
    if (prefix)
        batch.text.append(prefix, 5);
    batch.text += text;
    batch.marks.push_back({uint32_t(length), toFile, plain, LineStamp()});
    // Set under the queue's lock, so a writer that cleared it either takes this line or sees it set.
    if (batch.marks.size() == 1)
    {
        m_anyWaiting.store(true);
        queue.asked = false;
    }
    return batch.text.size();
}

void DebugSystem::QueueLock::lock()
{
    for (int spins = 0; m_taken.test_and_set(std::memory_order_acquire); ++spins)
    {
        // Wait reading, not writing, so the holder keeps the line to itself.
        while (m_taken.test(std::memory_order_relaxed))
            if (++spins >= 64)
                std::this_thread::yield(); // the holder was preempted
    }
}

int DebugSystem::DeveloperLevel() const
{
    return m_developer.IsValid(false) ? m_developer.GetInt() : 0;
}

bool DebugSystem::LogFileOn() const
{
    return m_logfile.IsValid(false) && m_logfile.GetInt() != 0;
}

void DebugSystem::WriteLine(std::string line, bool toConsole, bool toFile)
{
    if (g_contentServices)
        g_contentServices->Translate(line);
    if (toFile)
    {
        if (line.find('^') == std::string::npos)
            WritePlainLine(line); // no colour codes to strip, as in most lines
        else
        {
            thread_local std::string plain; // keeps its storage from line to line
            plain.assign(line);
            StripColorCodes(plain);
            WritePlainLine(plain);
        }
    }
    if (toConsole)
        AddLine(std::move(line));
}

bool DebugSystem::TakeWaitingLines()
{
    m_round.clear();
    m_roundLines = 0;
    m_roundAt = 0;
    {
        std::lock_guard<std::mutex> hold(m_queuesLock);
        m_anyWaiting.store(false);
        m_lastRound.store(FlushClockNow(), std::memory_order_relaxed);
        for (size_t i = 0; i < m_queues.size();)
        {
            ThreadQueue& queue = *m_queues[i];
            queue.taken.text.clear();
            queue.taken.marks.clear();
            // A burst's storage is not kept for good.
            if (queue.taken.text.capacity() > kKeptBatchBytes)
                queue.taken = LineBatch();
            queue.takenLine = 0;
            queue.takenByte = 0;
            {
                std::lock_guard<QueueLock> take(queue.lock);
                std::swap(queue.taken, queue.waiting);
            }
            if (!queue.taken.marks.empty())
            {
                m_round.push_back(&queue);
                m_roundLines += queue.taken.marks.size();
            }
            // Only this list holds the queue of a thread that ended, and nothing waits in it any more.
            else if (m_queues[i].use_count() == 1)
            {
                std::swap(m_queues[i], m_queues.back());
                m_queues.pop_back();
                continue;
            }
            ++i;
        }
    }
    WakeWaiters(); // the threads whose queues were full
    // While the console is full, a line that at least a console's worth of later lines of the round
    // push out again changes nothing there (a full list keeps its length and view): only the log file
    // gets it.
    m_consoleFrom = 0;
    if (m_maxConsoleLines.IsValid(false))
    {
        int most = m_maxConsoleLines.GetInt();
        if (most > 0 && m_lines.size() == size_t(most) && m_roundLines > size_t(most))
            m_consoleFrom = m_roundLines - size_t(most);
    }
    return m_roundLines > 0;
}

void DebugSystem::WriteNextRun()
{
    // The queue whose next line is oldest (the first of them on a tie), and the next line of the others.
    ThreadQueue* next = nullptr;
    int64_t nextStamp = 0;
    int64_t othersStamp = INT64_MAX;
    for (ThreadQueue* queue : m_round)
    {
        if (queue->takenLine >= queue->taken.marks.size())
            continue;
        int64_t stamp = queue->taken.marks[queue->takenLine].stamp;
        if (!next || stamp < nextStamp)
        {
            if (next)
                othersStamp = std::min(othersStamp, nextStamp);
            next = queue;
            nextStamp = stamp;
        }
        else
            othersStamp = std::min(othersStamp, stamp);
    }
    if (!next)
        return;
    const std::vector<LineMark>& marks = next->taken.marks;
    size_t first = next->takenLine;
    size_t last = first + 1;
    size_t bytes = marks[first].length;
    while (marks[first].plain && last < marks.size() && marks[last].stamp <= othersStamp &&
           marks[last].toFile == marks[first].toFile && marks[last].plain)
        bytes += marks[last++].length;
    std::string_view run(next->taken.text.data() + next->takenByte, bytes);
    size_t roundIndex = m_roundAt;
    // Without a text key or a colour code anywhere, no line changes on its way to the file: the run
    // goes in one write. Nothing on that way prints, so the run stays where it is meanwhile.
    if (marks[first].plain)
    {
        next->takenLine = last;
        next->takenByte += bytes;
        m_roundAt += last - first;
        if (marks[first].toFile)
            WritePlainLine(run);
        size_t at = 0;
        for (size_t i = first; i < last; at += marks[i].length, ++i, ++roundIndex)
            if (roundIndex >= m_consoleFrom)
            {
                std::string line = TakeSpareLine();
                line.assign(run.data() + at, marks[i].length);
                AddLine(std::move(line));
            }
        return;
    }
    // One line at a time: translating it may print, and a fatal error there writes the rest itself.
    std::string line = TakeSpareLine();
    line.assign(run.data(), marks[first].length);
    next->takenLine = first + 1;
    next->takenByte += marks[first].length;
    ++m_roundAt;
    WriteLine(std::move(line), roundIndex >= m_consoleFrom, marks[first].toFile);
}

void DebugSystem::WriteWaitingLines()
{
    ++m_roundDepth;
    while (m_roundAt < m_roundLines || TakeWaitingLines())
        WriteNextRun();
    if (--m_roundDepth == 0)
        WriteFileOut(true);
}

void DebugSystem::CatchUp() const
{
    if (!m_lock || !m_anyWaiting.load() || m_lock->HeldByThisThread())
        return;
    const_cast<DebugSystem*>(this)->DrainQueuedLines(false);
}

const std::deque<std::string>& DebugSystem::Lines() const
{
    CatchUp();
    return m_lines;
}

void DebugSystem::FlushAll()
{
    if (!m_lock)
        return;
    // The thread that holds the log may wait for the one that fails: try for a while, then leave it
    // to the buffered output that the exit flushes.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!m_lock->TryEnter())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return;
        WaitForWriter(kWriterWait);
    }
    WriteWaitingLines();
    WriteFileOut(false); // also when the error came from inside a round
    if (FileHandle* file = LogFile())
        g_contentServices->Flush(file);
    m_logUnflushed = false;
    m_lock->Leave();
}

DebugSystem::LockHold::LockHold(const DebugSystem* debug) : m_debug(const_cast<DebugSystem*>(debug))
{
    if (m_debug->m_lock)
        m_debug->m_lock->Enter();
}

DebugSystem::LockHold::~LockHold()
{
    if (!m_debug->m_lock)
        return;
    m_debug->m_lock->Leave();
    if (!m_debug->m_lock->HeldByThisThread() && m_debug->m_writeWanted.load())
        m_debug->DrainQueuedLines(false);
}

void DebugSystem::DrainQueuedLines(bool wait)
{
    if (!m_lock)
        return;
    for (;;)
    {
        if (wait)
            m_lock->Enter();
        else if (!m_lock->TryEnter())
        {
            // The holder writes them when it lets go; unless it let go before it could see the wish.
            m_writeWanted.store(true);
            if (!m_lock->TryEnter())
                return;
        }
        wait = false;
        m_writeWanted.store(false);
        WriteWaitingLines();
        m_lock->Leave();
        WakeWaiters(); // a thread that waits to flush
        // A thread asked while this one wrote: what it queued may have come after the last look.
        if (!m_writeWanted.load())
            return;
    }
}

FileHandle* DebugSystem::LogFile() const
{
    // A file system that replaced the one that opened the log has closed it.
    return m_logFile && g_contentServices && g_contentServices->CurrentFileSystem() == m_logFileOwner ? m_logFile
                                                                                                       : nullptr;
}

bool DebugSystem::HasLogFile() const
{
    return LogFile() != nullptr;
}

void DebugSystem::WriteLogFile(const std::string& line)
{
    std::string plain = line;
    StripColorCodes(plain);
    LockHold hold(this);
    WritePlainLine(plain);
}

void DebugSystem::WritePlainLine(std::string_view plain)
{
    // The runs of a round (a line or a few each where threads' lines alternate) gather for one write
    // when the round ends.
    m_fileOut.append(plain);
    if (m_roundDepth == 0)
        WriteFileOut(true);
    else if (m_fileOut.size() >= kWriteWaitingBytes)
        WriteFileOut(false);
}

void DebugSystem::WriteFileOut(bool mayFlush)
{
    FileHandle* file = LogFile();
    if (file && !m_fileOut.empty())
    {
        g_contentServices->WriteString(file, m_fileOut);
        m_logUnflushed = true;
    }
    m_fileOut.clear();
    if (m_fileOut.capacity() > kKeptBatchBytes)
        m_fileOut = std::string();
    if (!file || !mayFlush || !m_logUnflushed)
        return;
    // "logfile 2" and start-up flush every line; otherwise the file is flushed at most every
    // kLogFlushInterval (Update catches up a quiet log), and closing it or a fatal error flushes the rest.
    int mode = m_logfile.IsValid(false) ? m_logfile.GetInt() : 0;
    int64_t now = FlushClockNow();
    if (mode == 2 || (mode > 0 && !StartupFinished()) ||
        now - m_lastLogFlush.load(std::memory_order_relaxed) >= std::chrono::nanoseconds(kLogFlushInterval).count())
    {
        g_contentServices->Flush(file);
        m_lastLogFlush.store(now, std::memory_order_relaxed);
        m_logUnflushed = false;
    }
}

void DebugSystem::FlushLogIfDue()
{
    LockHold hold(this);
    if (!m_logUnflushed ||
        FlushClockNow() - m_lastLogFlush.load(std::memory_order_relaxed) <
            std::chrono::nanoseconds(kLogFlushInterval).count())
        return;
    if (FileHandle* file = LogFile())
        g_contentServices->Flush(file);
    m_lastLogFlush.store(FlushClockNow(), std::memory_order_relaxed);
    m_logUnflushed = false;
}

void DebugSystem::AddLine(std::string line)
{
    // Long lines wrap into continuations indented by two blanks, none longer than a line.
    if (int(line.size()) <= kConsoleLineBytes)
    {
        AddOneLine(std::move(line));
        return;
    }
    std::string rest = std::move(line);
    while (int(rest.size()) > kConsoleLineBytes)
    {
        AddOneLine(rest.substr(0, size_t(kConsoleLineBytes)));
        rest = "  " + rest.substr(size_t(kConsoleLineBytes));
    }
    AddOneLine(std::move(rest));
}

void DebugSystem::TrimLines()
{
    // Never pops an empty list, whatever the limit says.
    while (!m_lines.empty() &&
           (!m_maxConsoleLines.IsValid(false) || int(m_lines.size()) >= m_maxConsoleLines.GetInt()))
    {
        KeepSpareLine(std::move(m_lines.back()));
        m_lines.pop_back();
    }
}

void DebugSystem::AddOneLine(std::string line)
{
    size_t before = m_lines.size();
    TrimLines();
    m_lines.push_front(std::move(line));
    int position = ScrollPosition();
    if (m_scrollBar)
        m_scrollBar->SetRange(int(m_lines.size()), kVisibleLines);
    if (m_lines.size() > before)
        ++position; // keep the view where it was
    SetScrollPosition(position);
}

int DebugSystem::ScrollPosition() const
{
    CatchUp();
    return m_scrollBar ? m_scrollBar->FirstVisible() : m_scrollPosition;
}

void DebugSystem::SetScrollPosition(int position)
{
    CatchUp();
    LockHold hold(this);
    int highest = std::max(0, int(m_lines.size()) - kVisibleLines);
    position = std::clamp(position, 0, highest);
    m_scrollPosition = position;
    if (m_scrollBar)
    {
        m_scrollBar->SetFirstVisible(position);
        m_scrollBar->ClampPosition();
    }
}

// In the log file only, for developers: the console's own lines stay what was printed.
void DebugSystem::LogConsoleToggle(const char* line)
{
    if (m_developer.IsValid(false) && m_developer.GetInt() != 0)
        WriteLogFile(line);
}

void DebugSystem::OpenConsole()
{
    m_consoleOpen = true;
    SetConsoleKeyHook(true);
    // Scripts that type into the console wait for this: keys sent earlier reach the game.
    LogConsoleToggle("Console opened\n");
}

void DebugSystem::CloseConsole()
{
    m_consoleOpen = false;
    SetConsoleKeyHook(false);
    // Scripts that drive the console wait for this before they look at the screen again.
    LogConsoleToggle("Console closed\n");
}

void DebugSystem::Update(float dt)
{
    // The key byte stays set while the key is held: act on the press only. A press released within
    // the frame (a fast tap, a typed line) has cleared the byte already and counts through the frame's table.
    bool graveDown = g_inputSystem && g_inputSystem->IsKeyPressed(kConsoleKeyGrave);
    bool gravePressed = g_inputSystem && g_inputSystem->IsKeyDown(kConsoleKeyGrave, true);
    if (gravePressed || (graveDown && !m_graveWasDown))
    {
        if (m_consoleOpen)
            CloseConsole();
        else if (g_userVarSystem && g_userVarSystem->IsReady() && g_userVarSystem->Find("ui_enableConsole") &&
                 g_userVarSystem->GetInt("ui_enableConsole") != 0)
            OpenConsole();
    }
    m_graveWasDown = graveDown;
    if (m_scrollBar)
    {
        LockHold hold(this);
        m_scrollBar->Update(dt);
    }
    // The lines that waited in threads' queues through the frame.
    if (m_anyWaiting.load() || m_writeWanted.load())
        DrainQueuedLines(false);
    FlushLogIfDue();
}

std::string DebugSystem::InputDisplayText(bool cursorOn) const
{
    const char* cursor = cursorOn ? "|" : "^c010|^c145";
    if (!m_completion.empty())
    {
        std::string text = m_inputLine + "^c001";
        if (m_completion.size() > m_inputLine.size())
            text += m_completion.substr(m_inputLine.size());
        return text + cursor;
    }
    size_t at = m_inputLine.size() - size_t(std::clamp(m_cursor, 0, int(m_inputLine.size())));
    return m_inputLine.substr(0, at) + cursor + m_inputLine.substr(at);
}

void DebugSystem::Render()
{
    ConsoleView* view = g_consoleView;
    if (!m_consoleOpen || !view || !view->CanDraw())
        return;
    CatchUp();

    // Other threads add lines meanwhile: take what shows under the lock, draw after it.
    std::vector<std::string> shown;
    {
        LockHold hold(this);
        int count = int(m_lines.size());
        int firstVisible = count > kVisibleLines ? count - ScrollPosition() - kVisibleLines : 0;
        firstVisible = std::max(0, firstVisible);
        float y = kNewestLineY;
        for (int i = firstVisible; i < count && y >= 0.0f; ++i, y -= kLineStep)
            shown.push_back(m_lines[size_t(i)]);
    }

    view->DrawConsole(InputDisplayText(view->CursorShown()), shown);
    if (m_scrollBar)
    {
        LockHold hold(this);
        m_scrollBar->Draw();
    }
}

void DebugSystem::DropCompletion()
{
    m_completion.clear();
    m_completingCommands = true;
}

void DebugSystem::AcceptCompletion()
{
    if (m_completion.empty())
        return;
    m_inputLine = m_completion;
    m_cursor = 0;
    DropCompletion();
}

void DebugSystem::InsertText(const std::string& text)
{
    size_t at = m_inputLine.size() - size_t(std::clamp(m_cursor, 0, int(m_inputLine.size())));
    m_inputLine.insert(at, text);
}

bool DebugSystem::OnKey(int key, bool down)
{
    CatchUp(); // the keys scroll and print: the lines before them are in first
    if (key == kConsoleKeyPause)
        return false;
    if (!down)
        return true;
    int length = int(m_inputLine.size());
    m_cursor = std::clamp(m_cursor, 0, length);
    switch (key)
    {
    case kConsoleKeyEscape:
        CloseConsole();
        break;
    case kConsoleKeyBackspace:
        if (!m_completion.empty())
            DropCompletion();
        else if (m_cursor < length)
            m_inputLine.erase(size_t(length - m_cursor - 1), 1);
        break;
    case kConsoleKeyTab:
        Complete();
        m_cursor = 0;
        break;
    case kConsoleKeyEnter:
    {
        AcceptCompletion();
        m_inputLine += "\n";
        Print(kLogDeveloper, m_inputLine);
        if (!SetUserVarFromConsole(m_inputLine) && g_commandSystem)
            g_commandSystem->Execute(m_inputLine, CommandSource::Console);
        AddHistory(m_inputLine);
        m_inputLine.clear();
        m_cursor = 0;
        m_historyPosition = -1;
        DropCompletion();
        break;
    }
    case kConsoleKeyGrave:
        break;
    case kConsoleKeyUp:
        m_historyPosition = std::min(m_historyPosition + 1, int(m_history.size()) - 1);
        RecallHistory();
        break;
    case kConsoleKeyDown:
        m_historyPosition = std::max(m_historyPosition - 1, -1);
        RecallHistory();
        break;
    case kConsoleKeyPageUp:
    case kConsoleKeyPageDown:
    {
        LockHold hold(this);
        SetScrollPosition(ScrollPosition() + (key == kConsoleKeyPageUp ? -kPageStep : kPageStep));
        break;
    }
    case kConsoleKeyDelete:
        if (m_cursor > 0)
        {
            m_inputLine.erase(size_t(length - m_cursor), 1);
            --m_cursor;
        }
        break;
    case kConsoleKeyHome:
        m_cursor = length;
        break;
    case kConsoleKeyEnd:
        m_cursor = 0;
        break;
    case kConsoleKeyLeft:
        if (m_completion.empty() && m_cursor < length)
            ++m_cursor;
        break;
    case kConsoleKeyRight:
        if (m_completion.empty() && m_cursor > 0)
            --m_cursor;
        break;
    default:
        if (key == kConsoleKeyV && ControlHeld())
        {
            std::string pasted;
            if (g_platformSystem)
                g_platformSystem->GetClipboardText(g_consoleView ? g_consoleView->Window() : nullptr, pasted);
            // The input is one line: line breaks and tabs of the pasted text become blanks.
            for (char& c : pasted)
                if (c == '\n' || c == '\r' || c == '\t')
                    c = ' ';
            m_inputLine += pasted;
            break;
        }
        AcceptCompletion();
        if (g_inputSystem)
        {
            char16_t c = g_inputSystem->KeyToChar(key);
            if (c != 0)
            {
                int byte = c;
                if (c > 0xFF && g_contentServices)
                    g_contentServices->ToCodePage(c, byte);
                if (byte > 0 && byte <= 0xFF)
                    InsertText(std::string(1, char(byte)));
            }
        }
        break;
    }
    return true;
}

bool DebugSystem::OnMouseClick(int button, bool down, int x, int y)
{
    if (!m_consoleOpen)
        return false;
    CatchUp();
    {
        LockHold hold(this);
        if (m_scrollBar && m_scrollBar->OnMouseButton(button, down, x, y))
            return true;
    }
    if (down && m_completion.empty() && g_consoleView && g_consoleView->CanDraw())
    {
        ConsoleView* view = g_consoleView;
        float lineHeight = view->LineHeight();
        if (y >= kInputY && y <= kInputY + lineHeight)
        {
            int length = int(m_inputLine.size());
            int best = 0;
            if (x > kTextX)
            {
                // The boundary nearest to the click.
                best = length;
                float bestDistance = -1.0f;
                for (int i = 0; i <= length; ++i)
                {
                    float edge = kTextX + view->TextWidth(m_inputLine.substr(0, size_t(i)));
                    float distance = edge > float(x) ? edge - float(x) : float(x) - edge;
                    if (bestDistance < 0.0f || distance < bestDistance)
                    {
                        bestDistance = distance;
                        best = i;
                    }
                }
            }
            m_cursor = length - best;
            return true;
        }
    }
    return y <= kBottom;
}

void DebugSystem::Complete()
{
    if (m_completingCommands)
    {
        std::string next =
            g_commandSystem ? g_commandSystem->CompleteCommand(m_inputLine, m_completion) : std::string();
        if (!next.empty())
        {
            m_completion = next;
            return;
        }
        m_completingCommands = false;
        m_completion.clear();
    }
    std::string next =
        g_userVarSystem ? g_userVarSystem->CompleteName(m_inputLine, m_completion) : std::string();
    if (next.empty())
        DropCompletion();
    else
        m_completion = next;
}

bool DebugSystem::SetUserVarFromConsole(const std::string& line)
{
    if (!g_userVarSystem)
        return false;
    Tokenizer tokenizer;
    tokenizer.SetText8Bit(line.data(), int(line.size()));
    std::string name;
    if (!tokenizer.ReadToken(name, false))
        return false;
    UserVar* var = g_userVarSystem->Find(name);
    if (!var)
        return false;
    std::string value;
    if (tokenizer.ReadToken(value, false))
        var->SetString(value, false);
    else
        Print(kLogDeveloper, FormatString("%s - %s\n", name.c_str(), UserVarSystem::ShownValue(*var).c_str()));
    return true;
}

void DebugSystem::AddHistory(const std::string& line)
{
    if (!m_history.empty() && m_history.front() == line)
        return;
    while (!m_history.empty() &&
           (!m_maxConsoleHistory.IsValid(false) || int(m_history.size()) >= m_maxConsoleHistory.GetInt()))
        m_history.pop_back();
    m_history.push_front(line);
    if (m_historyPosition != -1)
        ++m_historyPosition;
}

void DebugSystem::RecallHistory()
{
    if (m_historyPosition < 0 || m_historyPosition >= int(m_history.size()))
    {
        m_historyPosition = std::min(m_historyPosition, int(m_history.size()) - 1);
        m_inputLine.clear();
    }
    else
    {
        m_inputLine = m_history[size_t(m_historyPosition)];
        if (!m_inputLine.empty())
            m_inputLine.pop_back(); // the "\n"
    }
    DropCompletion();
    m_cursor = 0;
}

void DebugSystem::LoadHistory()
{
    if (!g_contentServices)
        return;
    std::vector<char> bytes;
    int size = g_contentServices->ReadUserFile(kHistoryFile, true, bytes);
    if (size <= 0)
        return;
    // One command per line, as typed: the tokenizer would drop what follows "//" or "/*", quotes and
    // everything after a byte FF.
    size_t begin = 0;
    const size_t end = size_t(size);
    while (begin < end)
    {
        size_t stop = begin;
        while (stop < end && bytes[stop] != '\n')
            ++stop;
        std::string line(bytes.data() + begin, stop - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            AddHistory(line + "\n");
        begin = stop + 1;
    }
}

void DebugSystem::DeleteScrollBar()
{
    LockHold hold(this);
    m_scrollBar.reset();
}

void DebugSystem::SaveHistory()
{
    if (!g_contentServices || !g_contentServices->CurrentFileSystem())
        return;
    std::string text;
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it)
        text += *it;
    g_contentServices->SafeSave(kHistoryFile, text.data(), text.size());
}

void DebugSystem::PrintStats()
{
    Print(kLogDeveloper, "\nDebug System Stats\n");
    Print(kLogDeveloper, "-----------------\n");
    Print(kLogDeveloper, "-----------------\n");
}

void DebugSystem::Beep()
{
    if (g_consoleView)
        g_consoleView->Beep();
}
