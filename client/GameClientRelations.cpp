/*
 * Answers three questions about covenants by index, each reading the covenant objects afresh and
 * treating a null one as absent: it is not counted, or the answer is 0.
 */
#include "client/GameClient.h"

#include "gamedata/CovenantBase.h"

int GameClient::GetKnownCovenantCount() const
{
    const int own = GetPlayerCovenantIndex();
    int count = 0;
    for (int i = 0; i < GetCovenantCount(); ++i)
    {
        const CovenantBase* covenant = GetCovenant(i);
        // The player's covenant counts itself; with a negative own index nothing is counted.
        if (covenant && (i == own || (own >= 0 && covenant->IsKnownCovenant(own))))
            ++count;
    }
    return count;
}

float GameClient::GetMutualRelation(int a, int b) const
{
    const CovenantBase* first = GetCovenant(a);
    const CovenantBase* second = GetCovenant(b);
    if (!first || !second)
        return 0.0f;
    const int own = GetPlayerCovenantIndex();
    if (a == own && b == own)
        return 0.5f;
    // The player's own covenant holds no opinion of its own: the other side's counts alone.
    if (a == own)
        return second->GetRelation(a);
    if (b == own)
        return first->GetRelation(b);
    // Two other covenants average both opinions: 0.4 and 0.8 give 0.6.
    return (first->GetRelation(b) + second->GetRelation(a)) * 0.5f;
}

int GameClient::GetTradeRouteSize(int a, int b) const
{
    const CovenantBase* covenant = GetCovenant(a);
    return covenant && GetCovenant(b) ? covenant->GetTradeRoute(b) : 0;
}
