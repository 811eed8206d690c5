#include "server/covenants/Covenant.h"

#include "server/Game.h"

int Covenant::GetEntityStat(int stat, const Entity* entity) const
{
    (void)stat;
    (void)entity;
    return 0;
}

void PlayerCovenant::TakePendingSettings(const PendingPlayerCovenantSettings& settings)
{
    startValues.assign(settings.values.begin(), settings.values.end());
    firstList.insert(firstList.end(), settings.firstList.begin(), settings.firstList.end());
    secondList.insert(secondList.end(), settings.secondList.begin(), settings.secondList.end());
    lastValue = settings.lastValue;
}
