// The recruit state shared by the server's covenant members and the client's mirrors. Only what the
// game data's rules ask of a recruit is here so far; the player and covenant code fills in the rest.
#pragma once

#include <algorithm>
#include <vector>

class RecruitBase
{
public:
    virtual ~RecruitBase() = default;

    bool HasSkill(int skillEntryId) const
    {
        return std::find(skillEntryIds.begin(), skillEntryIds.end(), skillEntryId) != skillEntryIds.end();
    }

    std::vector<int> skillEntryIds; // database entry ids of the recruit's skills
    // What the recruit is doing: 2, 3 and 4 keep it out of the profession lists, 1 counts it twice.
    int activity = 0;
};
