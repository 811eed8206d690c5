/*
 * Runs queued tasks on worker threads. QueueTask adds to the queue and to m_pending; a worker in
 * WorkerLoop takes a task, runs it and then lowers m_pending, which is what WaitForTasks watches.
 * Stop raises m_stop and waits for m_runningCount to reach 0. m_mutex guards the queue and the
 * pending count.
 */
#include "core/TaskSystem.h"

#include "core/Memory.h"

TaskSystem* g_taskSystem = nullptr;

TaskSystem::TaskSystem() = default;

TaskSystem::~TaskSystem()
{
    Destroy();
}

void TaskSystem::Start()
{
    if (m_started)
        return;
    // Neither this flag nor m_stop is ever reset, so a pool can be started once and not again
    // after Stop.
    m_started = true;
    int n = g_platformSystem ? g_platformSystem->LogicalProcessorCount(true) : 1;
    if (n < 1)
        n = 1;
    for (int i = 0; i < n; ++i)
    {
        // Count the worker before it runs so that a fast Stop waits for it; uncount it when it never started.
        m_runningCount.fetch_add(1);
        if (g_platformSystem && g_platformSystem->CreateThread(&TaskSystem::WorkerThread, 0, this))
        {
            ++m_workerCount;
        }
        else
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_runningCount.fetch_sub(1);
            m_workerLeft.notify_all();
        }
    }
}

void TaskSystem::QueueTask(bool (*function)(void* argument), void* argument)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(Task{function, argument});
    ++m_pending;
    m_taskAvailable.notify_one();
}

void TaskSystem::WaitForTasks()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Once all workers have left after a stop, queued tasks can no longer finish, so the second
    // condition ends the wait.
    m_tasksDone.wait(lock, [this] { return m_pending == 0 || (m_stop && m_runningCount.load() == 0); });
}

int TaskSystem::PendingCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending;
}

bool TaskSystem::PopTask(Task& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        return false;
    out = m_queue.front();
    m_queue.pop_front();
    return true;
}

void TaskSystem::WorkerThread(void* self)
{
    static_cast<TaskSystem*>(self)->WorkerLoop();
}

void TaskSystem::WorkerLoop()
{
    for (;;)
    {
        Task task;
        bool took = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_taskAvailable.wait(lock, [this] { return !m_queue.empty() || m_stop.load(); });
            if (!m_queue.empty())
            {
                task = m_queue.front();
                m_queue.pop_front();
                took = true;
            }
        }
        if (took)
        {
            // Runs outside the lock, so tasks run in parallel and may queue further tasks.
            bool freeArgument = task.function ? task.function(task.argument) : false;
            if (freeArgument && task.argument)
                MemFree(task.argument);
            std::lock_guard<std::mutex> lock(m_mutex);
            // Lowered after the run, not when taken, so WaitForTasks also covers tasks still
            // running.
            if (--m_pending == 0)
                m_tasksDone.notify_all();
        }
        // A stopping worker finishes its current task and leaves, even if others are queued.
        if (m_stop.load())
            break;
    }
    // The last touch of this object: Stop may delete it as soon as the count reaches 0. The thread
    // then ends by returning to the platform's thread start.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runningCount.fetch_sub(1);
    m_workerLeft.notify_all();
    m_tasksDone.notify_all();
}

// Must not be called from a task: its worker would wait for itself to leave.
void TaskSystem::Stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stop.store(true);
    m_taskAvailable.notify_all();
    m_workerLeft.wait(lock, [this] { return m_runningCount.load() == 0; });
}

void TaskSystem::Destroy()
{
    Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Dropped tasks were counted when queued, so they are taken off here.
    m_pending -= int(m_queue.size());
    m_queue.clear(); // dropped unrun; their arguments are the task functions' to free
}
