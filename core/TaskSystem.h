// A pool of worker threads that take queued tasks from one first-in first-out queue and run them.
#pragma once

#include "core/PlatformSystem.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

struct Task
{
    // Returns true when the pool is to free the argument (a MemAlloc block) after the call.
    bool (*function)(void* argument) = nullptr;
    void* argument = nullptr;
};

class TaskSystem
{
public:
    TaskSystem();
    ~TaskSystem();

    // Starts one worker per processor core plus one per logical processor the platform reports.
    void Start();
    // Appends a task and wakes a worker.
    void QueueTask(bool (*function)(void* argument), void* argument);
    // Waits until every queued task has finished.
    void WaitForTasks();
    // Takes the oldest queued task; false when the queue is empty.
    bool PopTask(Task& out);
    // Asks the workers to leave and waits until they have. Safe to call more than once.
    void Stop();
    // Stop, then drops the queued tasks without running them or freeing their arguments.
    void Destroy();

    int WorkerCount() const { return m_workerCount; }
    int RunningCount() const { return m_runningCount.load(); }
    int PendingCount();
    bool IsStarted() const { return m_started; }

private:
    static void WorkerThread(void* self);
    void WorkerLoop();

    int m_workerCount = 0;
    std::atomic<int> m_runningCount{0};
    std::atomic<bool> m_stop{false};
    std::deque<Task> m_queue;
    int m_pending = 0;
    bool m_started = false;

    // Workers wait on a condition (queue not empty, or stopping) rather than on a resettable event,
    // so a wake-up cannot be lost between a racing take and a reset.
    std::mutex m_mutex;
    std::condition_variable m_taskAvailable;
    std::condition_variable m_tasksDone;
    std::condition_variable m_workerLeft;
};

extern TaskSystem* g_taskSystem;
