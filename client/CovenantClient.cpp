#include "client/CovenantClient.h"

#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "core/EnumNames.h"
#include "gamedata/GameEnums.h"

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

bool CovenantClient::IsUnderAttack() const
{
    if (record.underRaid)
        return true;
    if (!g_gameClient)
        return false;
    for (int i = 0; i < int(g_gameClient->m_state.questsPresent.size()); ++i)
    {
        const QuestClient* quest = g_gameClient->GetQuest(i);
        if (!quest || quest->solved || quest->targetCovenant != index)
            continue;
        switch (quest->questType)
        {
        case int(QuestType::Assassin):
        case int(QuestType::RenegadeAttack):
        case int(QuestType::TownAttack):
        case int(QuestType::Siege):
        case int(QuestType::MonsterScout):
            return true;
        default:
            break;
        }
    }
    return false;
}
