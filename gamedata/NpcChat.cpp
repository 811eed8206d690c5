/*
 * Loads one chat definition and decides whether, how often and with which line it is used. Matches
 * filters by dialog type and listener, GetWeight gives the chat's share in a weighted choice, and
 * PickText draws a line.
 */
#include "gamedata/NpcChat.h"

#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "gamedata/UniformPick.h"

void NpcChat::ReadDatabase(DatabaseEntry* entry)
{
    DialogType = DatabaseEntry::GetString(entry, "DialogType");
    // Matches compares this hash before the text, so it has to be renewed whenever DialogType
    // changes.
    DialogTypeHash = StringHashNoCase(DialogType);
    IsNormal = CompareNoCase(DialogType, "Normal") == 0;
    MinLevel = DatabaseEntry::GetFloat(entry, "MinLevel");
    MaxLevel = DatabaseEntry::GetFloat(entry, "MaxLevel");
    MinReputationLevel = DatabaseEntry::GetFloat(entry, "MinReputationLevel");
    MaxReputationLevel = DatabaseEntry::GetFloat(entry, "MaxReputationLevel");
    DynamicChance = DatabaseEntry::GetFloat(entry, "DynamicChance");
    DynamicTimeLimit = DatabaseEntry::GetFloat(entry, "DynamicTimeLimit");
    ChanceEachChat = DatabaseEntry::GetFloat(entry, "ChanceEachChat");
    DatabaseEntry::GetStrings(entry, "ChatText", ChatText);
    Dynamic = DatabaseEntry::GetInt(entry, "Dynamic") != 0;
    Specific = DatabaseEntry::GetInt(entry, "Specific") != 0;
}

bool NpcChat::Matches(const std::string& dialogType, bool normalOnly, int dialogTypeHash, int level,
                      int reputationLevel) const
{
    // In this mode the dialogType and dialogTypeHash arguments are ignored.
    if (normalOnly)
    {
        if (!IsNormal)
            return false;
    }
    else if (DialogTypeHash != dialogTypeHash || CompareNoCase(DialogType, dialogType) != 0)
        return false;
    const float l = float(level);
    const float r = float(reputationLevel);
    return l >= MinLevel && l <= MaxLevel && r >= MinReputationLevel && r <= MaxReputationLevel;
}

float NpcChat::GetWeight() const
{
    // A chance of 0.5 with 4 lines weighs 2.0; a chat without lines weighs 0.
    return ChanceEachChat * float(ChatText.size());
}

void NpcChat::PickText(std::string& out) const
{
    out = PickUniform(ChatText);
}
