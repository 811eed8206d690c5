// Technology items: using one tells the world quests and announces the discovery; kills reach the
// game systems.
#include "server/Game.h"

#include "server/GameSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

namespace
{
constexpr int kNewsType = 4; // world news
} // namespace

bool Game::OnTechnologyItemUsed(Entity* user, ItemBase* item)
{
    if (!user || !item || !item->BoundEntry)
        return false;
    DatabaseEntry* technology = item->BoundEntry;
    // By index: a solve may change the list.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i]; quest && quest->IsActive())
        {
            if (quest->WantsTechnology(technology))
                BeginQuest(quest);
            else
                quest->OnTechnologyItem(technology);
        }
    // Without the knowledge quest the world has no use for discoveries: nothing is announced.
    DatabaseEntry* questEntry = g_database ? g_database->FindEntry("QuestTechnologyKnowledge") : nullptr;
    const QuestDefinition* definition = questEntry && g_gameData ? g_gameData->FindQuestDefinition(questEntry) : nullptr;
    if (!definition)
        return false;
    for (Covenant* c : covenants)
    {
        if (!c || c->eliminated || !c->CanUseForTechnology(technology))
            continue;
        bool eventHappened = false;
        if (Quest* quest = CreateQuest(definition, -1, c->GetRandomRecruitMember(nullptr), nullptr, nullptr, false,
                                       eventHappened))
        {
            // The quest's texts, its solve and the covenants' news read the technology as its quest item.
            quest->targetEntry = technology;
            quest->questItemEntry = technology;
        }
    }
    if (!g_gameData || !g_gameData->SendOnlyChatMessages)
    {
        std::string text;
        MakeTextKey(text, "DiscoveredXTechnology", "%s %d",
                    g_gameData ? g_gameData->GetDefinitionDisplayName(technology).c_str() : technology->Name().c_str(),
                    DatabaseEntry::GetInt(technology, "ItemLevel"));
        SendToAllPlayers(FormatString("msg %d \"%s\" %d %d %d %d", kNewsType, text.c_str(), 1, 0, -1, -1));
    }
    return true;
}

void Game::NotifyGameSystemsOfKill(Entity* killer, Entity* victim)
{
    GameSystem::NotifyKill(killer, victim, false);
}
