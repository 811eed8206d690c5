// A crime ("Crime" entry): the text of a misdeed and what committing it costs in reputation,
// happiness and fines.
#pragma once

#include "core/SimpleData.h"

#include <string>

class Crime : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound; every absent value is 0 or empty.
    void ReadDatabase(DatabaseEntry* entry);

    std::string Text;                   // "Text"
    float VictimReputationChange = 0.0f; // "VictimReputationChange"
    float TownReputationChange = 0.0f;  // "TownReputationChange"
    float CaughtHappinessChange = 0.0f; // "CaughtHappinessChange"
    float FineMult = 0.0f;              // "FineMult": 0, not 1, when absent
};
