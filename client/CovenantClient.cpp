#include "client/CovenantClient.h"

#include "core/EnumNames.h"

#include <algorithm>

bool CovenantClient::ReadUpdate(MessageBuffer& buffer)
{
    CovenantRecord& r = record;
    const bool ok = r.Read(buffer);
    SetDefinitionIndex(r.definitionIndex);
    name = r.name;
    home = WorldPos2(r.homeLevel, r.homeX, r.homeY);
    eliminated = r.eliminated;
    const int influence = r.influenceAdventure + r.influenceCompetition + r.influenceWorld + r.influenceTransferred;
    const std::pair<int, int> values[] = {{CovenantStat::InfluenceAdventure, r.influenceAdventure},
                                          {CovenantStat::InfluenceCompetition, r.influenceCompetition},
                                          {CovenantStat::InfluenceWorld, r.influenceWorld},
                                          {CovenantStat::InfluenceTransferred, r.influenceTransferred},
                                          {CovenantStat::AbsoluteInfluence, influence},
                                          {CovenantStat::GuardCosts, r.guardCosts},
                                          {CovenantStat::People, r.people},
                                          {CovenantStat::Items, r.items},
                                          {CovenantStat::LifeStone, r.lifeStone},
                                          {CovenantStat::House, r.house},
                                          {CovenantStat::Money, r.moneyStat}};
    for (const auto& [stat, value] : values)
        stats.Set(stat, value);
    level = r.level;
    SetHealth(r.lifestoneHealth);
    SetMaxHealth(r.lifestoneMaxHealth);
    for (int i = 0; i < int(r.relations.size()); ++i)
    {
        CovenantRelationSlot& slot = r.relations[std::size_t(i)];
        slot.relation = std::clamp(slot.relation, 0.0f, kMaxRelationValue);
        if (i >= kMaxCovenants)
            continue;
        if (int(relations.size()) <= i)
            relations.resize(std::size_t(i) + 1);
        relations[std::size_t(i)].relation = slot.relation;
        SetRelationState(i, slot.state);
    }
    readOnce = true;
    return ok;
}

int CovenantClient::GetInfluence() const
{
    return stats.Get(CovenantStat::AbsoluteInfluence);
}
