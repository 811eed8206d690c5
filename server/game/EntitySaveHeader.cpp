/*
 * Writes and reads back the eight fields in front of a saved entity's record. Both functions go
 * through them in the same order and with matching types, so a field added, removed or moved in
 * one needs the same change in the other.
 */
#include "server/game/EntitySaveHeader.h"

#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "server/game/CheckedReader.h"
#include "server/game/Entity.h"

void WriteSaveHeader(const Entity& entity, MessageBuffer& buffer)
{
    const DatabaseEntry* entry = entity.GetEntry();
    buffer.WriteInt(entity.position.cell);
    buffer.WriteFloat(entity.position.x);
    buffer.WriteFloat(entity.position.y);
    buffer.WriteFloat(entity.facing);
    buffer.WriteString(entity.modelName);
    // An entity without a database entry gets an empty name, so the number of fields stays the
    // same for the reader.
    buffer.WriteString(entry ? entry->Name() : std::string());
    buffer.WriteInt(entity.entityId);
    buffer.WriteInt(entity.covenantIndex);
}

SaveHeader ReadSaveHeader(CheckedReader& in)
{
    SaveHeader header;
    header.position.cell = in.Int();
    header.position.x = in.Float();
    header.position.y = in.Float();
    header.facing = in.Float();
    header.modelName = in.String();
    header.entryName = in.String();
    header.id = in.Int();
    header.covenantIndex = in.Int();
    return header;
}
