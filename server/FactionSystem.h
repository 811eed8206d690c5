// Factions and personal relationships of the server's world.
#pragma once

#include <set>
#include <string>
#include <utility>

class FactionSystem
{
public:
    virtual ~FactionSystem() = default;

    // The hostile mark of one faction's record toward another (one direction).
    bool IsHostile(const std::string& from, const std::string& to) const;
    void SetHostile(const std::string& from, const std::string& to, bool hostile);

private:
    std::set<std::pair<std::string, std::string>> m_hostile;
};

extern FactionSystem* g_factionSystem;
