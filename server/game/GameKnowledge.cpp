// Knowledge quests: a player's discovery of a place or a technology becomes a quest for the AI
// covenants that do not know it yet; and the queries the AI's knowledge and research ask of the
// world's quests.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

namespace
{
// The child of "BaseComponent" the entry stands under; none when it stands under none.
const DatabaseEntry* ComponentLine(const DatabaseEntry* entry)
{
    const DatabaseEntry* root = g_database ? g_database->FindEntry("BaseComponent") : nullptr;
    if (!root)
        return nullptr;
    for (const DatabaseEntry* e = entry; e; e = e->Base())
        if (e->Base() == root)
            return e;
    return nullptr;
}

bool IsHeldByAnyPlayer(const Quest* quest, const std::vector<Player*>& players)
{
    for (const Player* p : players)
        if (p && (p->FindQuestSlot(quest->index) >= 0 || quest->IsHeldBy(p)))
            return true;
    return false;
}
} // namespace

bool Game::TechnologyCompletesQuest(const DatabaseEntry* wanted, const DatabaseEntry* used)
{
    if (!wanted || !used)
        return false;
    if (wanted == used)
        return true;
    const DatabaseEntry* line = ComponentLine(wanted);
    return line && line == ComponentLine(used) &&
           DatabaseEntry::GetInt(used, "ItemLevel") >= DatabaseEntry::GetInt(wanted, "ItemLevel");
}

void Game::OnPlaceDiscovered(Entity* place, Entity* discoverer)
{
    if (!place || !discoverer || !g_gameData)
        return;
    const QuestDefinition* definition =
        g_database ? g_gameData->FindQuestDefinition(g_database->FindEntry("QuestPlanetKnowledge")) : nullptr;
    if (!definition)
        return;
    for (Covenant* c : covenants)
    {
        if (!c || c->eliminated || !dynamic_cast<ActorCovenant*>(c) || c->HasSighting(place))
            continue;
        Actor* giver = c->GetRandomRecruitMember(nullptr);
        if (!giver)
            continue;
        bool eventHappened = false;
        CreateQuest(definition, -1, giver, place, nullptr, false, eventHappened);
    }
    legendPoints += g_gameData->LegendChangePlanetDiscovered;
}

bool Game::IsColonizeTargetReserved(const WorldPos2& position, const Covenant* covenant)
{
    const Actor* planet = FindRecruitNear(position);
    const Entity* member = covenant ? covenant->GetFirstRecruitMember() : nullptr;
    if (!planet)
        return false;
    for (const Quest* quest : worldQuests)
        if (quest && quest->IsActive() && quest->questType == QuestType::Colonize && quest->target.Get() == planet &&
            (!member || quest->IsOpenTo(member)) && IsHeldByAnyPlayer(quest, players))
            return true;
    return false;
}

bool Game::HasTechnologyKnowledgeQuest(const DatabaseEntry* technology) const
{
    if (!technology)
        return false;
    for (const Quest* quest : worldQuests)
        if (quest && quest->IsActive() && quest->questType == QuestType::TechnologyKnowledge &&
            quest->targetEntry == technology && IsHeldByAnyPlayer(quest, players))
            return true;
    return false;
}

void Game::NotifyQuestsOfTechnology(Covenant* covenant, const DatabaseEntry* technology)
{
    if (!covenant || !technology)
        return;
    // The covenant has what its own knowledge quests asked for: nobody need bring it any more. By index:
    // an ended quest leaves its slot empty.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i])
            quest->OnTechnologyKnown(technology, covenant);
}
