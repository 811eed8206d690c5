#include "client/GlobalStats.h"

GlobalStats* g_globalStats = nullptr;

void GlobalStats::Load() {}

void GlobalStats::BuildRanking(int statType, int statIndex, int a, int b, std::vector<StatRankingRecord>& out,
                               int& highest) const
{
    (void)statType;
    (void)statIndex;
    (void)a;
    (void)b;
    out.clear();
    highest = 0;
}

void ListWorldDefinitions(std::vector<WorldDefinitionRecord>& out, bool includeOfficial, bool includeOthers,
                          bool checkUnlocks)
{
    (void)out;
    (void)includeOfficial;
    (void)includeOthers;
    (void)checkUnlocks;
}

bool VerifyClass()
{
    return true;
}
