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
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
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
    const std::deque<std::string>& Lines() const { return m_lines; }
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
    // Translates a line and puts it into the log file and (with toConsole) the console. Under the lock.
    void WriteLine(std::string line, bool toConsole = true);
    struct LineBatch;
    // Writes one drained batch. Under the lock.
    void WriteBatch(const LineBatch& batch);
    // Writes the queued lines, oldest first, while this thread can take the lock (waits for it with
    // wait), and again while lines came in as it let go.
    void DrainQueuedLines(bool wait);
    // Holds the log's lock for work other than a line; on letting go of the outermost hold it writes
    // the lines other threads queued meanwhile, so none waits for the next line or frame.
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
    // Writes a line without colour codes to the log file, flushing as "logfile" asks. Under the lock.
    void WritePlainLine(const std::string& plain);
    // Flushes the log file when lines wait in it and the flush interval has passed.
    void FlushLogIfDue();
    void TrimLines();
    FileHandle* LogFile() const;

    FileHandle* m_logFile = nullptr;
    FileSystem* m_logFileOwner = nullptr; // the file system that opened it; its deletion closes the file
    std::string m_logFileName;
    // Without "logfile 2" the file is flushed at most this often once start-up is over.
    static constexpr std::chrono::milliseconds kLogFlushInterval{100};
    std::chrono::steady_clock::time_point m_lastLogFlush{};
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
    // Lines of threads that found the lock taken, oldest first. Whoever holds the lock writes them, so
    // lines of different threads never interleave and each thread's lines keep their order, while
    // threads that log at once do not sleep on the lock. The queue's own lock is held only to add a
    // line or take the lot, so a spin does.
    class QueueLock
    {
    public:
        void lock();
        void unlock() { m_taken.clear(std::memory_order_release); }

    private:
        std::atomic_flag m_taken = ATOMIC_FLAG_INIT;
    };
    // The lines lie back to back in one text, each as long as its length says, so adding one copies its
    // bytes without a heap block, and a batch without text keys or colour codes reaches the file in
    // one write.
    struct LineBatch
    {
        std::string text;
        std::vector<uint32_t> lengths;
    };
    QueueLock m_queueLock;
    LineBatch m_queued;
    LineBatch m_drained; // the writer's batch; the storage of the two swaps back and forth
    std::atomic<size_t> m_queuedCount{0};
    std::atomic<bool> m_draining{false}; // a holder of the lock is writing batches
    // Beyond this many waiting lines a thread lets the writer catch up before it adds more: a runaway
    // logger cannot grow the queue without end (at 100-odd bytes a line, about 1 MB).
    static constexpr size_t kMaxQueuedLines = 8192;
    // A drained batch keeps at most this much storage for the next: a burst parks no megabytes.
    static constexpr size_t kKeptBatchBytes = 256 * 1024;
    std::unique_ptr<ConsoleScrollBar> m_scrollBar;
    int m_scrollPosition = 0; // used while there is no scroll bar
};

extern DebugSystem* g_debugSystem;
