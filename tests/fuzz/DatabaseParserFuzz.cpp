// libFuzzer target: any bytes as a sub-database file, then every read on every entry.
#include "content/Database.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Database database;
    database.LoadText(-1, "fuzz.gdb", 0, 5, text);
    // The same text goes in twice, so the second load meets names the first one already added.
    database.LoadText(-1, "again.gdb", 0, -1, text);
    // Iterating over a copy keeps the loop valid while CreateLinkedEntry adds to the database.
    std::vector<DatabaseEntry*> parsed = database.Entries(); // linked entries are added below
    for (DatabaseEntry* entry : parsed)
    {
        std::vector<std::string> strings;
        std::vector<int> ints;
        DatabaseEntry::GetStrings(entry, "Base", strings);
        DatabaseEntry::GetInts(entry, "A", ints, true, true);
        DatabaseEntry::GetInt(entry, "B", 0);
        DatabaseEntry::GetTypeId(entry);
        DatabaseEntry::ResolveTightGroup(entry, true);
        database.CreateLinkedEntry("linked", entry);
        // Runs after the linked entry is added, so an addition that disturbs earlier ids is
        // caught; the trap makes libFuzzer report it as a crash.
        if (database.GetEntryById(entry->Id()) != entry)
            __builtin_trap();
    }
    return 0;
}
