// The two stream forms of a reference to a database entry or a monster type: by name (survives
// changes of the database that keep the name) or by number (only as stable as the database's
// numbering). A reader is called with the same flag as the writer; a reference to something that
// no longer exists reads back as none.
#pragma once

class DatabaseEntry;
class MessageBuffer;
class MonsterType;

// By name: the entry's name (not reliable), "" for an id no entry has; else the id in 32 bits (reliable).
void WriteDatabaseEntryRef(MessageBuffer& buffer, int entryId, bool byName);
DatabaseEntry* ReadDatabaseEntryRef(MessageBuffer& buffer, bool byName);
// By name: the name of the type's entry, "" for none; else its monster type index, -1 for none.
void WriteMonsterTypeRef(MessageBuffer& buffer, const MonsterType* type, bool byName);
MonsterType* ReadMonsterTypeRef(MessageBuffer& buffer, bool byName);
