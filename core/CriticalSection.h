// A re-entrant lock: the thread that holds it may enter again; each Enter pairs with one Leave.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class CriticalSection
{
public:
    void Enter()
    {
        m_mutex.lock();
        if (m_depth++ == 0)
            m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    // Enter without waiting: false, and nothing held, when another thread holds the lock.
    bool TryEnter()
    {
        if (!m_mutex.try_lock())
            return false;
        if (m_depth++ == 0)
            m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        return true;
    }
    void Leave()
    {
        if (--m_depth == 0)
            m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    // True when the calling thread holds the lock: only that thread ever stores its own id here, so
    // the answer is exact for the caller. Lock-order rules ask it before work that takes other locks.
    bool HeldByThisThread() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    std::recursive_mutex m_mutex;
    int m_depth = 0; // changed only by the holder
    std::atomic<std::thread::id> m_owner{};
};

// Holds a critical section for the life of a scope.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection* section) : m_section(section)
    {
        if (m_section)
            m_section->Enter();
    }
    ~CriticalSectionLock()
    {
        if (m_section)
            m_section->Leave();
    }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection* m_section;
};
