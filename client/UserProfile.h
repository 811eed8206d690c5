// A user's profile: name, unlocks and the world difficulty the user plays at.
#pragma once

#include <string>

class UserProfile
{
public:
    virtual ~UserProfile() = default;
    // Writes the profile file.
    void Save();

    std::string m_name;
    int m_worldDifficulty = 0;
};
