/*
 * Copies a crime's text and penalties from its entry; each read assigns its field, so rebinding
 * leaves nothing of the former entry behind.
 */
#include "gamedata/Crime.h"

#include "content/DatabaseEntry.h"

void Crime::ReadDatabase(DatabaseEntry* entry)
{
    Text = DatabaseEntry::GetString(entry, "Text");
    VictimReputationChange = DatabaseEntry::GetFloat(entry, "VictimReputationChange", 0.0f);
    TownReputationChange = DatabaseEntry::GetFloat(entry, "TownReputationChange", 0.0f);
    CaughtHappinessChange = DatabaseEntry::GetFloat(entry, "CaughtHappinessChange", 0.0f);
    FineMult = DatabaseEntry::GetFloat(entry, "FineMult", 0.0f);
}
