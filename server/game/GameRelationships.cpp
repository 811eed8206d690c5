// Personal relationships as the game keeps them: banishments and the town's view of one NPC.
#include "server/Game.h"

#include "server/covenants/RelationshipRecord.h"
#include "server/entities/Sentient.h"

void Game::BanishNpc(Sentient* npc)
{
    if (!npc)
        return;
    for (const SafePointer& pending : pendingBanishmentChecks)
        if (pending.Get() == npc)
            return;
    pendingBanishmentChecks.emplace_back(npc);
}

void Game::SetTownRelationStatus(Sentient* npc, int status)
{
    if (!npc)
        return;
    for (const SafePointer& cell : townNpcs)
        if (RelationshipRecord* record = GetRelationshipRecord(cell.GetAs<Sentient>(), npc, false))
            record->status = status;
}
