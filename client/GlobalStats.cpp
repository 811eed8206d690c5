#include "client/GlobalStats.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"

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
    // Unlocks come with the unlock records; until then every world definition is open.
    (void)checkUnlocks;
    if (!g_database)
        return;
    const int adventure = g_database->TypeIndex("Adventure");
    for (DatabaseEntry* entry : g_database->Entries())
    {
        if (!entry || entry->Type() != adventure || entry->IsBaseOnly())
            continue;
        const bool official = DatabaseEntry::GetBool(entry, "OfficialAdventure");
        if (official ? !includeOfficial : !includeOthers)
            continue;
        out.push_back({DatabaseEntry::GetString(entry, "Name"), entry->Name()});
    }
}

bool VerifyClass()
{
    return true;
}
