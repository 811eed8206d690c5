// One "Unlock" entry: an achievement, a discovery or content that play unlocks. Its criteria read the
// current user's profile ("UseUser") or the global statistics of every character; once met, its
// name is recorded in the profile, or among the global names with a notice and a sound.
#pragma once

#include "client/GameClient.h"

#include <string>
#include <vector>

class DatabaseEntry;
class UserProfile;

// The scalar keys of an entry, each read into the member of its name (absent: 0, false or "").
// clang-format off
#define LIFESTONE_UNLOCK_KEYS(K) \
    K(std::string, UnlockName, String) K(std::string, UnlockDesc, String) K(bool, UseUser, Bool) \
    K(int, TotalScore, Int) K(int, AdventuresWon, Int) K(bool, WonAllAdventures, Bool) \
    K(bool, AtLeastSilverTrophies, Bool) K(bool, AllGoldTrophies, Bool) \
    K(bool, WonAdventureWithAllChars, Bool) K(bool, WonWithAllChars, Bool) \
    K(std::string, PlayerUnlockName, String) K(bool, Discovery, Bool)
// The keys of the statistic criterion, read only where "StatName" names one.
#define LIFESTONE_UNLOCK_STAT_KEYS(K) \
    K(int, StatValue, Int) K(bool, StatNormal, Bool) K(bool, StatOther, Bool) K(bool, StatUseMax, Bool) \
    K(bool, StatTotal, Bool)
// clang-format on

class DatabaseUnlock : public UnlockClient
{
public:
    explicit DatabaseUnlock(const DatabaseEntry* entry) { OnEntryChanged(entry); }

    // Reads every key of the entry.
    void OnEntryChanged(const DatabaseEntry* entry);

    bool IsAchieved() const override;
    void Unlock() override;
    const std::string& GetUnlockName() const override { return UnlockName; }
    void GetText(bool simple, std::string& text) const override;
    int MeasureStat(std::string& holder) const override;
    // The measured value; the holder's text only where one is given (the checks of each frame give none).
    int MeasureValue(std::string* holder) const;

#define LIFESTONE_UNLOCK_MEMBER(type, key, reader) type key{};
    LIFESTONE_UNLOCK_KEYS(LIFESTONE_UNLOCK_MEMBER)
    LIFESTONE_UNLOCK_STAT_KEYS(LIFESTONE_UNLOCK_MEMBER)
#undef LIFESTONE_UNLOCK_MEMBER
    std::vector<std::string> RequiresUnlock;
    std::vector<std::string> AtLeastOneUnlock;
    int StatIndex = -1;          // in the enum the stat flags choose; -1 without a criterion
    int StatCompareFunction = 0; // a CompareFunction; 5 (an unknown name) is never met
    std::vector<int> CheckFlag;
    const DatabaseEntry* CheckClass = nullptr; // the Class entry named; none: any class

private:
    bool IsUnlockedName(const std::string& name) const;
    std::string FormatValue(int value) const;
};

// The official adventures (not base-only, "OfficialAdventure" set) and the official player classes
// ("OfficialClass" and "PlayerClass" set, "SpecialClass" not), in database order.
int CountOfficialAdventures();
std::vector<std::string> OfficialClassNames();
// The class and every class entry that derives from it (the gendered entries a hero plays), by name.
std::vector<std::string> ClassAndItsPlayedEntries(const std::string& className);
