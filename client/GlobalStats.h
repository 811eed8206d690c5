// The global statistics over every recorded character.
#pragma once

#include <string>
#include <vector>

struct StatRankingRecord
{
    std::string name;
    int value = 0;
};

class GlobalStats
{
public:
    virtual ~GlobalStats() = default;

    // Reads the global statistics file.
    void Load();
    // The sorted records of one statistic; highest takes the largest value (0 with no records).
    void BuildRanking(int statType, int statIndex, int a, int b, std::vector<StatRankingRecord>& out,
                      int& highest) const;
};

extern GlobalStats* g_globalStats;

struct WorldDefinitionRecord
{
    std::string displayName;
    std::string entryName;
};

// Appends the world definitions of the database that are official and/or not, and unlocked.
void ListWorldDefinitions(std::vector<WorldDefinitionRecord>& out, bool includeOfficial, bool includeOthers,
                          bool checkUnlocks);
// The character-creation form's "verifyClass" check.
bool VerifyClass();
