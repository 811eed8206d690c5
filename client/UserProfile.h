// A user's profile: name, unlocks and the world difficulty the user plays at.
#pragma once

#include <string>
#include <vector>

class UserProfile
{
public:
    virtual ~UserProfile() = default;
    // Writes the profile file.
    void Save();

    // Unlocked names, each once; a new one is also listed among the new unlocks.
    void AddUnlock(const std::string& name);
    void RemoveUnlock(const std::string& name);
    bool IsUnlocked(const std::string& name) const;

    std::string m_name;
    int m_worldDifficulty = 0;
    std::vector<std::string> m_unlocks;
    std::vector<std::string> m_newUnlocks;
};
