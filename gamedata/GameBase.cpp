/*
 * Range-checks the replicated kind in one place, so overrides of GetBaselineRecord are reached
 * from here only with 0 to 18.
 */
#include "gamedata/GameBase.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

const DeltaRecord* GameBase::GetNetworkBaseline(int kind) const
{
    if (kind < 0 || kind >= kReplicatedKinds)
    {
        PrintError(FormatString("No network baseline of replicated kind %d: the kinds are 0 to %d\n", kind,
                                kReplicatedKinds - 1));
        return nullptr;
    }
    return GetBaselineRecord(kind);
}
