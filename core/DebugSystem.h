// The debug log and the in-game console. Every logged line is filtered by level, prefixed with a
// colour for warnings and errors, translated, shown in the console and written to the log file.
// The console opens over the top of the screen with the grave key while "ui_enableConsole" is on.
// Files and translation come through the content services (core/ContentServices.h), drawing, the
// scroll bar, the beep and the client's key hook through the console view (core/ConsoleView.h).
#pragma once

#include "core/CriticalSection.h"
#include "core/UserVar.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class FileHandle;
class FileSystem;
class ConsoleScrollBar;

class DebugSystem
{
public:
    static constexpr int kConsoleLineBytes = 80; // longer lines wrap into indented continuations
    static constexpr int kVisibleLines = 14;     // what the scroll bar counts as one page
    static constexpr int kPageStep = 10;         // lines per Page Up / Page Down

    DebugSystem();
    virtual ~DebugSystem();

    // User vars, the log file, the lock and "help". Before anything is printed.
    void Init();
    // The console's scroll bar, the history and the first line. Late in start-up.
    void Start();

    void Print(int level, const std::string& text);
    // Writes every thread's waiting lines and flushes the log file; a fatal error calls it before the
    // process ends (it waits a while for a thread that holds the log, never for good).
    void FlushAll();
    void WriteLogFile(const std::string& line);

    void Update(float dt);
    void Render();
    // The console's key hook; true when the key was consumed.
    bool OnKey(int key, bool down);
    bool OnMouseClick(int button, bool down, int x, int y);
    void Beep();

    void SaveHistory();
    // Frees the console's scroll bar before the systems it draws with go (shutdown).
    void DeleteScrollBar();
    void LoadHistory();
    void PrintStats();

    // Console pieces, also driven by tests.
    void AddLine(std::string line);
    void AddHistory(const std::string& line);
    void RecallHistory();
    void Complete();
    bool SetUserVarFromConsole(const std::string& line);
    void OpenConsole();
    void CloseConsole();
    // What the input line shows: the input with the cursor, or with the completion's rest in red.
    std::string InputDisplayText(bool cursorOn) const;

    bool IsConsoleOpen() const { return m_consoleOpen; }
    // "developer": 0 none, 1 developer lines, 2 also the frame clock's line a frame (app/App.cpp).
    int DeveloperLevel() const;
    // The console's lines, newest first, once the lines waiting in threads' queues are in.
    const std::deque<std::string>& Lines() const;
    const std::deque<std::string>& History() const { return m_history; }
    const std::string& InputLine() const { return m_inputLine; }
    void SetInputLine(const std::string& text)
    {
        m_inputLine = text;
        m_cursor = 0;
    }
    int Cursor() const { return m_cursor; }
    const std::string& Completion() const { return m_completion; }
    int HistoryPosition() const { return m_historyPosition; }
    int ScrollPosition() const;
    bool HasLogFile() const;
    // True while the calling thread prints (holds the lock): what would take another lock, such as
    // a language reload reading files, must wait for the frame.
    bool HoldsLock() const { return m_lock && m_lock->HeldByThisThread(); }
    void SetScrollPosition(int position);
    const std::string& LogFileName() const { return m_logFileName; }

private:
    void DropCompletion();
    void AcceptCompletion();
    void InsertText(const std::string& text);
    void AddOneLine(std::string line);
    void LogConsoleToggle(const char* line);
    bool LogFileOn() const;
    // Translates a line and puts it into the log file (with toFile) and the console (with toConsole).
    // Under the lock.
    void WriteLine(std::string line, bool toConsole, bool toFile);
    // Writes the waiting lines while this thread can take the lock (waits for it with wait), and
    // again while another thread asked for it as it let go.
    void DrainQueuedLines(bool wait);
    // Holds the log's lock for work other than a line; on letting go of the outermost hold it writes
    // the waiting lines when a thread asked for them meanwhile, so that thread waits for no line or frame.
    class LockHold
    {
    public:
        explicit LockHold(const DebugSystem* debug);
        ~LockHold();
        LockHold(const LockHold&) = delete;
        LockHold& operator=(const LockHold&) = delete;

    private:
        DebugSystem* m_debug;
    };
    // Writes a line without colour codes to the log file, flushing as "logfile" asks (a round's lines
    // when the round ends). Under the lock.
    void WritePlainLine(std::string_view plain);
    // Writes the gathered file text, then (with mayFlush) flushes the file as "logfile" asks. Under the lock.
    void WriteFileOut(bool mayFlush);
    // Flushes the log file when lines wait in it and the flush interval has passed.
    void FlushLogIfDue();
    void TrimLines();
    FileHandle* LogFile() const;

    FileHandle* m_logFile = nullptr;
    FileSystem* m_logFileOwner = nullptr; // the file system that opened it; its deletion closes the file
    std::string m_logFileName;
    // Without "logfile 2" the file is flushed at most this often once start-up is over.
    static constexpr std::chrono::milliseconds kLogFlushInterval{100};
    std::atomic<int64_t> m_lastLogFlush{0}; // the flush clock, ns
    bool m_logUnflushed = false;
    bool m_consoleOpen = false;
    bool m_graveWasDown = false;     // the grave key's state last frame
    std::deque<std::string> m_lines; // newest first
    std::vector<std::string> m_earlyLines; // logged before Init, oldest first
    std::string m_inputLine;
    int m_cursor = 0; // characters from the end of the input line
    std::string m_completion;
    bool m_completingCommands = true;
    std::deque<std::string> m_history; // newest first; each ends with "\n"
    int m_historyPosition = -1;
    UserVarRef m_developer;
    UserVarRef m_logfile;
    UserVarRef m_logfileUnique;
    UserVarRef m_maxConsoleLines;
    UserVarRef m_maxConsoleHistory;
    UserVarRef m_debugTest;
    std::unique_ptr<CriticalSection> m_lock;
    // Lines wait in a queue of their thread and are written by whoever holds the lock: lines of
    // different threads never interleave, each thread's lines keep their order, and threads that log
    // at once share no lock and no cache line per line. Where several threads' lines wait, they are
    // written in the order of their time stamps, each thread's in its order.
    // A queue's own lock is held only by its thread to add a line and by the writer to take the lot,
    // so a spin does.
    class QueueLock
    {
    public:
        void lock();
        void unlock() { m_taken.clear(std::memory_order_release); }

    private:
        std::atomic_flag m_taken = ATOMIC_FLAG_INIT;
    };
    struct LineMark
    {
        uint32_t length;
        bool toFile;   // "logfile" was on when the line was printed
        bool plain;    // neither a text key nor a colour code: the line reaches the file as it is
        int64_t stamp; // when the line was printed (LineStamp in DebugSystem.cpp)
    };
    // The lines lie back to back in one text, each as long as its mark says, so adding one copies its
    // bytes without a heap block, and a run without text keys or colour codes reaches the file in one write.
    struct LineBatch
    {
        std::string text;
        std::vector<LineMark> marks;
    };
    // What the thread changes per line and what the writer changes per run lie on cache lines of
    // their own: sharing one would move it between the two processors at every line.
    static constexpr size_t kCacheLine = 64;
    struct ThreadQueue
    {
        uint64_t owner = 0; // the serial of the debug system it belongs to
        QueueLock lock;
        bool asked = false;                  // the thread asked for its waiting lines to be written (its own)
        LineBatch waiting;                   // the thread adds here, under the queue's lock
        alignas(kCacheLine) LineBatch taken; // the writer's, under the debug lock
        size_t takenLine = 0; // the next line of taken to write, and its first byte
        size_t takenByte = 0;
    };
    // The calling thread's queue, made (and registered) on its first queued line.
    ThreadQueue& OwnQueue();
    // Adds a line to the calling thread's queue; the bytes waiting there after it.
    size_t QueueLine(ThreadQueue& queue, const char* prefix, const std::string& text, bool toFile);
    // Takes every thread's waiting lines into the round, oldest first; false when none waited. Under the lock.
    bool TakeWaitingLines();
    // Writes the next run of the round (one thread's lines up to another thread's next line). Under the lock.
    void WriteNextRun();
    // Writes every waiting line, the round in progress first (also when a line of the round, being
    // written, led here). Under the lock.
    void WriteWaitingLines();
    // Writes what waits when lines came in since the last look, as far as this thread can take the lock.
    void CatchUp() const;
    // Sleeps until the writer took a round or let go of the lock, or the time is up, whichever is
    // first: a thread that waits for the writer leaves it the processor instead of spinning.
    void WaitForWriter(std::chrono::microseconds most);
    // Wakes the threads in WaitForWriter, if any.
    void WakeWaiters();
    static std::atomic<uint64_t> s_nextSerial;
    static thread_local std::shared_ptr<ThreadQueue> t_queue;
    const uint64_t m_serial;
    std::mutex m_queuesLock; // guards m_queues: a thread registers, the writer takes a round
    std::vector<std::shared_ptr<ThreadQueue>> m_queues;
    std::vector<ThreadQueue*> m_round; // the queues of the round being written
    size_t m_roundLines = 0;           // lines in the round, and how many are written
    size_t m_roundAt = 0;
    size_t m_consoleFrom = 0; // round lines before this one would be pushed out of a full console again
    int m_roundDepth = 0;     // rounds being written on the lock's holder (a line of one can lead to another)
    std::string m_fileOut;    // file text of the rounds being written, not yet written
    // Read by every thread at every line, apart from what the writer changes at every run. Whether a
    // line came into a queue since the last round was taken:
    alignas(kCacheLine) std::atomic<bool> m_anyWaiting{false};
    std::atomic<bool> m_writeWanted{false}; // a thread wants its lines written and found the lock taken
    std::atomic<int64_t> m_lastRound{0};    // the flush clock when the last round was taken
    alignas(kCacheLine) std::mutex m_waitLock; // with m_written, for the threads in WaitForWriter
    std::condition_variable m_written;
    std::atomic<int> m_waiters{0};
    // How long a thread sleeps at most before it looks again for itself (a writer that let go
    // without seeing it wait).
    static constexpr std::chrono::microseconds kWriterWait{2000};
    // Lines wait at most kLogFlushInterval, and a thread's waiting lines this many bytes, before the
    // thread writes them (a writer's round then holds about a thousand lines).
    static constexpr size_t kWriteWaitingBytes = 64 * 1024;
    // Beyond this a thread lets the writer catch up before it adds more: a runaway logger cannot grow
    // its queue without end.
    static constexpr size_t kMaxWaitingBytes = 256 * 1024;
    // A batch keeps at most this much storage for the next (what a full queue grows to), so a busy
    // logger does not take its storage anew each round, and a burst parks no megabytes.
    static constexpr size_t kKeptBatchBytes = 2 * kMaxWaitingBytes;
    std::unique_ptr<ConsoleScrollBar> m_scrollBar;
    int m_scrollPosition = 0; // used while there is no scroll bar
};

extern DebugSystem* g_debugSystem;
