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
    // The position of the unlock in the list, -1 when it is not held.
    int FindUnlockIndex(const std::string& name) const
    {
        for (std::size_t i = 0; i < m_unlocks.size(); ++i)
            if (m_unlocks[i] == name)
                return int(i);
        return -1;
    }
    // The unlocks gained since the last look, one a line.
    std::string GetNewUnlocksText() const
    {
        std::string text;
        for (const std::string& unlock : m_newUnlocks)
            text += unlock + "\n";
        return text;
    }

    std::string m_name;
    int m_worldDifficulty = 0;
    std::vector<std::string> m_unlocks;
    std::vector<std::string> m_newUnlocks;
};
