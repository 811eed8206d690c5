/*
 * Scans the game's world modifiers in slot order and picks the prefix and suffix for one level.
 * The level's parity decides which of the two outputs is preferred, and the references first and
 * second let one loop serve both cases.
 */
#include "gamedata/LevelNameAffixes.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/GameBase.h"

void CollectLevelNameAffixes(const GameBase* game, int level, std::string& prefix, std::string& suffix)
{
    // Cleared before the guard, so a caller never keeps old texts when there is no game or
    // database.
    prefix.clear();
    suffix.clear();
    if (!game || !g_database)
        return;
    const int modifierType = g_database->TypeIndex("WorldModifier");
    // Odd levels try the suffix first, even levels the prefix.
    const bool suffixFirst = level % 2 != 0;
    std::string& first = suffixFirst ? suffix : prefix;
    std::string& second = suffixFirst ? prefix : suffix;
    const char* firstKey = suffixFirst ? "SuffixName" : "PrefixName";
    const char* secondKey = suffixFirst ? "PrefixName" : "SuffixName";

    const int count = game->GetWorldModifierCount();
    for (int i = 0; i < count; ++i)
    {
        const DatabaseEntry* entry = g_database->GetEntryById(game->GetWorldModifierEntryId(i));
        if (!entry || DatabaseEntry::GetTypeId(entry) != modifierType ||
            game->GetWorldModifierLevel(i) != level)
            continue;
        if (first.empty())
            first = DatabaseEntry::GetString(entry, firstKey);
        // Runs after the preferred text was tried, so one modifier never gives both. The order of
        // slots matters: on level 3, a prefix-only modifier followed by one with a suffix yields
        // both texts, while the reverse order yields the suffix alone.
        if (first.empty() && second.empty())
            second = DatabaseEntry::GetString(entry, secondKey);
    }
}
