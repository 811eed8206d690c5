// A re-entrant lock: the thread that holds it may enter again; each Enter pairs with one Leave.
#pragma once

#include <mutex>

class CriticalSection
{
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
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
