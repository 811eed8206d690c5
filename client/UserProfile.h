// A user's profile, kept across games in "chars/<user>.usr": the names the user has unlocked, the
// official adventures won with the best and worst figures of those wins and the classes that won
// them, the user's own stats (skill points and skill levels) and kill and death tallies per
// monster archetype.
#pragma once

#include "core/EnumNames.h"
#include "gamedata/StatArray.h"

#include <string>
#include <unordered_map>
#include <vector>

class DatabaseEntry;
class MessageBuffer;

// Monsters of one database entry (an archetype where the monster has one) killed, or killed by.
struct ArchetypeTally
{
    int entryId = -1; // -1 until filled
    int count = 0;
};

// One official adventure the user has won.
struct AdventureRecord
{
    const DatabaseEntry* adventure = nullptr; // the Adventure entry; a listed record always has one
    // The file's counts: the stats the profile format has always held, fewer than the game's now.
    static constexpr int kStatCount = 207;
    StatArray characterMin{kStatCount};
    StatArray characterMax{kStatCount};
    StatArray funMin{kCharacterFunStatCount};
    StatArray funMax{kCharacterFunStatCount};
    std::vector<std::string> winningClasses; // class entry names, each once (exact)
};

class UserProfile
{
public:
    static constexpr int kFileVersion = 194;                  // written; read and ignored
    static constexpr int kUserStatCount = AdventureRecord::kStatCount;
    static constexpr int kFunStatCount = kCharacterFunStatCount; // 59
    static constexpr int kSkillPointsStat = 116;               // CharacterStat SkillPointsLeft
    static constexpr int kScoreStat = 135;                     // CharacterStat Score

    UserProfile();

    // "chars/<name>.usr" below the writable user folder, the name made safe for a path.
    static std::string FilePath(const std::string& userName);

    // Reads the file of that user (empty: the user var "UserName"). False, with the profile as it
    // was, when the file cannot be read or is damaged.
    bool Load(const std::string& userName = std::string());
    // Writes the file through the safe save; a failure is logged.
    void Save() const;
    // The file's bytes and their reading; Read fills this profile only when the data is whole.
    void Write(MessageBuffer& buffer) const;
    bool Read(MessageBuffer& buffer, const std::string& fileName);
    // Every "UnlockOnWin" value of each won adventure goes to AddUnlock.
    void ApplyUnlockOnWin();

    // --- unlocks ---
    // Appended unless already held (exact); a new one is also listed among the new unlocks.
    void AddUnlock(const std::string& name);
    // Removes the first exactly equal unlock; new unlocks stay.
    void RemoveUnlock(const std::string& name);
    bool IsUnlocked(const std::string& name) const; // without case
    // The position of the unlock (exact), -1 when it is not held.
    int FindUnlockIndex(const std::string& name) const;
    // The last unlock whose start equals prefix without case; empty for none.
    std::string FindLastUnlockWithPrefix(const std::string& prefix) const;
    bool IsNewUnlock(const std::string& name) const;                // without case
    bool HasNewUnlockContaining(const std::string& text) const;     // with case
    void ClearNewUnlocks() { m_newUnlocks.clear(); }
    // Appends one text line per new unlock ("$$NoNewUnlocks$$\n" when there is none).
    void GetNewUnlocksText(std::string& text) const;
    std::string GetNewUnlocksText() const
    {
        std::string text;
        GetNewUnlocksText(text);
        return text;
    }

    // --- user stats and skills ---
    int GetStat(int index) const { return m_stats.Get(index); }
    // Spends the user's skill points on the preview character's skill at that tree and slot.
    void RaiseSkill(int treeIndex, int slotIndex);

    // --- tallies ---
    void AddKill(int entryId);
    void AddDeath(int entryId);
    int GetKillCount(const std::string& entryName) const;
    int GetDeathCount(const std::string& entryName) const;

    // --- adventure records ---
    int GetAdventureCount() const { return int(m_adventures.size()); }
    int FindAdventureIndexByName(const std::string& adventureName) const;
    AdventureRecord* FindAdventureRecord(const DatabaseEntry* adventure);
    const AdventureRecord* FindAdventureRecord(const DatabaseEntry* adventure) const;
    bool HasClassWonAdventure(int recordIndex, const std::string& className) const; // without case
    // Character maximum, character minimum, fun maximum or fun minimum; 0 outside the records.
    int GetAdventureStat(int recordIndex, bool useMaximum, int statIndex, bool characterStats) const;
    int SumAdventureStat(int statIndex, bool useMaximum, bool characterStats) const;
    // The largest (use maximum) or smallest value over the records; -1 without records.
    int BestAdventureStat(int statIndex, bool useMaximum, bool characterStats) const;

    // --- trophies and wins ---
    // The record's best score lies from the lower level's minimum up to below the upper level's
    // (none: no upper bound). Levels are "Bronze", "Silver", "Gold".
    bool IsTrophyInRange(int recordIndex, const std::string& lowerLevel, const std::string& upperLevel) const;
    bool IsTrophyInRangeByName(const std::string& adventureName, const std::string& lowerLevel,
                               const std::string& upperLevel) const;
    int GetTrophyPoints(const std::string& adventureName) const;
    // Records the local player's win of the current world when it is an official adventure; saves.
    void RecordWin();

    // Names the UI's text sources use for the same queries.
    int CountRecords() const { return GetAdventureCount(); }
    int FindAdventureRecord(const std::string& adventureName) const { return FindAdventureIndexByName(adventureName); }
    int GetRecordStat(int record, bool highest, int stat, bool characterStats) const
    {
        return GetAdventureStat(record, highest, stat, characterStats);
    }
    int SumStat(int stat, bool highest, bool characterStats) const { return SumAdventureStat(stat, highest, characterStats); }
    int BestStat(int stat, bool highest, bool characterStats) const { return BestAdventureStat(stat, highest, characterStats); }
    bool HasTrophy(int record, const std::string& level, const std::string& nextLevel) const
    {
        return IsTrophyInRange(record, level, nextLevel);
    }
    bool HasClassWon(int record, const std::string& className) const { return HasClassWonAdventure(record, className); }
    int GetMonsterKills(const std::string& entryName) const { return GetKillCount(entryName); }
    int GetMonsterDeaths(const std::string& entryName) const { return GetDeathCount(entryName); }

    std::string m_name;
    int m_worldDifficulty = 0; // a WorldDifficultyLevel value
    std::vector<std::string> m_unlocks;    // oldest first
    // Far above the unlocks a database names: a profile that holds more is not this game's, and each
    // name is looked up on every menu frame.
    static constexpr int kMaxUnlocks = 4096;
    // How often each name is held, exactly and without case (a file may hold one twice).
    std::unordered_map<std::string, int> m_unlockExact;
    std::unordered_map<std::string, int> m_unlockNoCase;
    bool m_unlockCapWarned = false;
    void IndexUnlock(const std::string& name, int change);
    void RebuildUnlockIndex();
    std::vector<std::string> m_newUnlocks; // since the last world start; never saved
    StatArray m_stats{kUserStatCount};
    std::vector<AdventureRecord> m_adventures; // in order of first win
    std::vector<ArchetypeTally> m_kills;
    std::vector<ArchetypeTally> m_deaths;
};

// The user front end: the user list, the name check, deleting a user and the user's adventure
// save, and which user is current (the last loaded one, kept in the user var "UserName").
namespace user_profiles
{
// Makes the user of "NewUserName" (checked first) and makes it current; false when refused.
bool CreateNewUser();
// Loads the user of "UserName" and makes it current; false when it cannot be read.
bool LoadCurrentUser();
// The "verifyUserName" check: sets "LastError" when it refuses.
bool VerifyUserName();
void DeleteUser();
void DeleteUserSaveAdventure();
// Every ".usr" file of "chars": the stored user name shown, the file's name reported.
struct UserEntry
{
    std::string text;
    std::string name;
};
std::vector<UserEntry> ListUsers();
// Registers the commands, the check and the list above (before the client's placeholders).
void RegisterUserCommands();
} // namespace user_profiles
