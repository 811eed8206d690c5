// An NPC chat definition ("NpcChat" entry): lines an NPC may say to the player, with the kind of
// dialog and the listener's level and reputation ranges they suit.
#pragma once

#include "core/SimpleData.h"

#include <string>
#include <vector>

class NpcChat : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    // With normalOnly, any "Normal" chat qualifies; otherwise the dialog type must be this one's
    // (hash first, then the name in any case). Level and reputation must lie in the ranges, ends
    // included.
    bool Matches(const std::string& dialogType, bool normalOnly, int dialogTypeHash, int level,
                 int reputationLevel) const;
    // "ChanceEachChat" once per line: a chat with more lines is picked more often.
    float GetWeight() const;
    // One line, one draw from stream 0; empty without lines.
    void PickText(std::string& out) const;

    std::string DialogType;
    int DialogTypeHash = 0; // StringHashNoCase of DialogType
    bool IsNormal = false;  // DialogType is "Normal" in any case
    float MinLevel = 0.0f;
    float MaxLevel = 0.0f;
    float MinReputationLevel = 0.0f;
    float MaxReputationLevel = 0.0f;
    float DynamicChance = 0.0f;
    float DynamicTimeLimit = 0.0f;
    float ChanceEachChat = 0.0f;
    std::vector<std::string> ChatText; // one line each, usually text keys
    bool Dynamic = false;
    bool Specific = false;
};
