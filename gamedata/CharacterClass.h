// A character or creature class ("Class" entry).
#pragma once

#include "core/SimpleData.h"

#include <string>

class CharacterClass : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    void ReadDatabase(DatabaseEntry* entry);

    // The name shown to the player.
    const std::string& GetDisplayName() const { return Name; }

    int ClassIndex = -1; // position in GameData's class list; saved files carry it
    std::string Name;    // "Name"
};
