// The global statistics over every recorded character: one record per character and covenant with
// its stats, play statistics, a few measured values and its player flags, and the achievements
// unlocked on this machine. The local player writes its figures here with every record it receives.
#pragma once

#include "gamedata/StatArray.h"

#include <memory>
#include <string>
#include <vector>

class DatabaseEntry;
class MessageBuffer;
class PlayerClient;

struct StatRankingRecord
{
    std::string name;
    int value = 0;
};

struct GlobalStatsRecord
{
    static constexpr int kOtherStatCount = 19; // StatOtherIndex

    std::string characterName;
    std::string covenantName;
    StatArray stats{207};
    StatArray funStats{59};
    StatArray otherStats{kOtherStatCount};
    std::vector<bool> flags;
};

class GlobalStats
{
public:
    static constexpr const char* kFileName = "chars/global.sts";
    // No machine records this many characters; a larger count in the file is damage.
    static constexpr int kMaxRecords = 100000;
    static constexpr int kMaxFlags = 4096;

    virtual ~GlobalStats() = default;

    // Makes the store once.
    static void Create();
    // Reads "chars/global.sts" (a missing file leaves the store as it is). A damaged file is kept as
    // "chars/global.sts.bad", since the next save rewrites it; the records read before the damage stay.
    // A file of a newer version is refused and left as it is: no save of this run overwrites it.
    void Load();
    // Writes "chars/global.sts" through the safe save; false when it could not be written.
    bool Save() const;

    // The record of the player's character and covenant, made from the player's figures when new.
    GlobalStatsRecord* GetRecord(const PlayerClient* player);
    // Each does nothing without a local player, for a template, or in the game behind the menus.
    void SetStats(const PlayerClient* player, const StatArray& stats);
    void SetFunStats(const PlayerClient* player, const StatArray& funStats);
    void SetFunStat(const PlayerClient* player, int index, int value);
    void SetOtherStat(const PlayerClient* player, int index, int value);
    void SetFlags(const PlayerClient* player, const std::vector<bool>& flags);

    bool HasName(const std::string& name) const;
    void AddName(const std::string& name);

    // The sum of one statistic over every record (statType a StatType), held at the int range.
    int GetTotal(int statIndex, int statType) const;
    // The candidate ranks above the best for that statistic; ties keep the best.
    static bool IsBetter(const GlobalStatsRecord& best, const GlobalStatsRecord& candidate, int statType,
                         int statIndex);
    // The best value among the records of that class (the class or one based on it; none: any) that
    // have every listed flag set; holder names it ("-" and 0 with none).
    int FindBest(int statType, int statIndex, const DatabaseEntry* classEntry, const std::vector<int>& flags,
                 std::string& holder) const;
    // The same value without the holder's text: what a check made every frame asks.
    int FindBest(int statType, int statIndex, const DatabaseEntry* classEntry, const std::vector<int>& flags) const;
    // Some record has every listed flag set and, when a class is given, is of it.
    bool AnyRecordMatches(const std::vector<int>& flags, const DatabaseEntry* classEntry) const;

    // Every record's holder text and value of one statistic, the best first (equal ones in their
    // order); highest is the best value (for a total type, the total). 0 and none with no records.
    void BuildRanking(int statType, int statIndex, int a, int b, std::vector<StatRankingRecord>& out,
                      int& highest) const;

    std::vector<std::unique_ptr<GlobalStatsRecord>> records;
    std::vector<std::string> names; // achievements unlocked on this machine

    bool newerFileKept = false; // the file on disk is a newer program's: saves leave it alone

    // The record's character name, with its class in brackets where the game shows it.
    static std::string HolderText(const GlobalStatsRecord& record);

private:
    GlobalStatsRecord* RecordFor(const PlayerClient* player);
    const GlobalStatsRecord* FindBestRecord(int statType, int statIndex, const DatabaseEntry* classEntry,
                                            const std::vector<int>& flags) const;
    static void KeepDamagedFile(const MessageBuffer& buffer, const std::string& damage, int recordsRead);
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
