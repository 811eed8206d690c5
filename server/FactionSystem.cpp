#include "server/FactionSystem.h"

FactionSystem* g_factionSystem = nullptr;

bool FactionSystem::IsHostile(const std::string& from, const std::string& to) const
{
    return m_hostile.count({from, to}) > 0;
}

void FactionSystem::SetHostile(const std::string& from, const std::string& to, bool hostile)
{
    if (hostile)
        m_hostile.insert({from, to});
    else
        m_hostile.erase({from, to});
}
