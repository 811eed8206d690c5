#include "server/covenants/Covenant.h"

#include "core/Random.h"
#include "server/Game.h"
#include "server/entities/Sentient.h"

#include <vector>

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

WorldPos2 Covenant::GetHomePosition(const Entity* member) const
{
    (void)member;
    return homePosition;
}

namespace
{
Entity* PickMember(const std::vector<SafePointer>& members, bool recruitsOnly, const Entity* excluded)
{
    std::vector<Entity*> found;
    for (const SafePointer& cell : members)
    {
        Entity* member = cell.GetAs<Entity>();
        const auto* sentient = dynamic_cast<const Sentient*>(member);
        if (member && member != excluded && (!recruitsOnly || (sentient && sentient->HasRecruitData())))
            found.push_back(member);
    }
    if (found.empty())
        return nullptr;
    return found[std::size_t(g_random ? g_random->Int(int(found.size()), 0) : 0)];
}
} // namespace

Entity* Covenant::GetRandomRecruitMember(const Entity* excluded) const
{
    return PickMember(members, true, excluded);
}

Entity* Covenant::GetRandomMemberSlotEntity() const
{
    return PickMember(members, false, nullptr);
}
