// The covenant counts of the victory screens and the few game queries the covenant texts ask.
#include "client/GameClient.h"

#include "gamedata/CovenantBase.h"
#include "gamedata/GameEnums.h"

int GameClient::CountDestroyedCovenants() const
{
    const int own = GetPlayerCovenantIndex();
    return CountEliminatedCovenants(own >= 0 ? GetCovenant(own) : nullptr);
}

int GameClient::CountRemainingCovenants(bool knownOnly) const
{
    const int own = GetPlayerCovenantIndex();
    const CovenantBase* player = own >= 0 ? GetCovenant(own) : nullptr;
    int count = 0;
    for (int i = 0; i < GetCovenantCount(); ++i)
    {
        const CovenantBase* covenant = GetCovenant(i);
        if (!covenant || covenant == player || covenant->eliminated)
            continue;
        // Without the player's covenant nothing is known to it, so only the plain count means anything.
        if (knownOnly && (!player || !player->IsKnownCovenant(i)))
            continue;
        ++count;
    }
    return count;
}

int GameClient::CountAlliedCovenants() const
{
    const int own = GetPlayerCovenantIndex();
    const CovenantBase* player = own >= 0 ? GetCovenant(own) : nullptr;
    if (!player)
        return 0;
    int count = 0;
    for (int i = 0; i < GetCovenantCount(); ++i)
    {
        const CovenantBase* covenant = GetCovenant(i);
        if (covenant && covenant != player && !covenant->eliminated &&
            player->GetRelationState(i) == CovenantTreaty::Alliance)
            ++count;
    }
    return count;
}

bool GameClient::IsCellMarked(const WorldPos2& position) const
{
    (void)position;
    return false;
}

std::string GameClient::GetHardcoreTopTenText() const
{
    return BuildHardcoreHeroesText();
}
