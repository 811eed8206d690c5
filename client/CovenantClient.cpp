#include "client/CovenantClient.h"

#include <algorithm>

bool CovenantClient::ReadUpdate(MessageBuffer& buffer)
{
    const bool ok = record.Read(buffer);
    for (CovenantRelationSlot& relation : record.relations)
        relation.relation = std::clamp(relation.relation, 0.0f, 100.0f);
    readOnce = true;
    return ok;
}

int CovenantClient::GetInfluence() const
{
    const CovenantRecord& r = record;
    return r.influenceAdventure + r.influenceCompetition + r.influenceWorld + r.influenceTransferred;
}
