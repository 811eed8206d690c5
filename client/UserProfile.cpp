#include "client/UserProfile.h"

#include <algorithm>

void UserProfile::Save() {}

void UserProfile::AddUnlock(const std::string& name)
{
    if (name.empty() || IsUnlocked(name))
        return;
    m_unlocks.push_back(name);
    m_newUnlocks.push_back(name);
}

void UserProfile::RemoveUnlock(const std::string& name)
{
    std::erase(m_unlocks, name);
    std::erase(m_newUnlocks, name);
}

bool UserProfile::IsUnlocked(const std::string& name) const
{
    return std::find(m_unlocks.begin(), m_unlocks.end(), name) != m_unlocks.end();
}
