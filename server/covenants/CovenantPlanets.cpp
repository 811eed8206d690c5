// What every covenant answers about its planets and its fleet.
#include "server/covenants/Covenant.h"

#include "gamedata/GameData.h"
#include "server/creatures/Actor.h"

// A player covenant never reports itself empty. For others, one member with recruit data is enough
// whatever its health, as is one that still has health left; cells that no longer resolve to an
// entity are passed over.
bool Covenant::HasNoMembersLeft() const
{
    if (IsPlayerCovenant())
        return false;
    for (const SafePointer& cell : members)
        if (const auto* e = cell.GetAs<Entity>())
        {
            const auto* s = SentientCast<const Sentient>(e);
            if ((s && s->HasRecruitData()) || (e->maxHealth > 0 && e->health > 0))
                return false;
        }
    return true;
}

int Covenant::GetFleetSize() const
{
    return CountPresentNonRecruits();
}

int Covenant::GetGuardLimit() const
{
    if (!g_gameData)
        return 0;
    return g_gameData->GetMaxShipGuards(GetFleetSize());
}
