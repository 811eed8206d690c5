#include "server/entities/Gate.h"

#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "server/Game.h"

void Gate::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    if (entry)
        gateType = DatabaseEntry::GetInt(entry, "GateType", gateType);
}

bool Gate::ShouldSave() const
{
    return !placedByWorld && Entity::ShouldSave();
}

void Gate::Save(MessageBuffer& buffer)
{
    const Gate* other = GetPartner();
    buffer.WriteInt(gateType);
    buffer.WriteInt(other ? other->entityId : -1);
}

void Gate::Load(int version, MessageBuffer& buffer)
{
    (void)version;
    gateType = buffer.ReadInt();
    if (g_game)
        g_game->ReadEntityReference(partner, false, buffer);
    else
        buffer.ReadInt();
}
