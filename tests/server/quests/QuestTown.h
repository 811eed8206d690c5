// A small town for the quest hook tests: a game with townsfolk, a player who holds the world quests
// added (so that a finished quest stays to be looked at), and quests with a definition of their own.
#pragma once

#include "gamedata/GameData.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/game/TownFolk.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedServerClasses.h"

#include <string>
#include <vector>

namespace questtest
{
class SinkQuest : public Quest
{
public:
    void SendNotice(const std::string& text) const override { notices.push_back(text); }
    mutable std::vector<std::string> notices;
};

struct QuestTown
{
    static constexpr float kX = 100.0f;

    QuestTown() : folk(game, host)
    {
        g_game = &game;
        g_serverHost = &host;
        g_gameData->SendOnlyChatMessages = false;
        holder = folk.AddPlayer("Ann", WorldPos2(0, kX, kX));
    }
    ~QuestTown()
    {
        for (int slot = 0; slot < Player::kQuestSlots; ++slot)
            holder->GetQuestSlot(slot)->index = -1;
        for (Quest*& q : game.worldQuests)
        {
            delete q;
            q = nullptr;
        }
        g_serverHost = nullptr;
        g_game = nullptr;
    }
    // A world quest the player holds in the next slot.
    SinkQuest* Add(int type)
    {
        auto* q = new SinkQuest;
        q->definition = &definition;
        q->questType = type;
        q->level = 3;
        q->index = int(game.worldQuests.size());
        game.worldQuests.push_back(q);
        Quest* copy = holder->GetQuestSlot(int(game.worldQuests.size() - 1) % Player::kQuestSlots);
        copy->definition = &definition;
        copy->questType = type;
        copy->level = 3;
        copy->index = q->index;
        return q;
    }
    servertest::MoodActor* Npc(const std::string& name, int money)
    {
        servertest::MoodActor* npc = folk.Npc(name, WorldPos2(0, kX, kX));
        npc->npcType = NpcType::Normal;
        npc->SetStat(CharacterStat::Money, money);
        return npc;
    }

    servertest::ScopedServerClasses classes;
    Game game;
    ServerHost host;
    servertest::TownFolk folk;
    QuestDefinition definition;
    Player* holder = nullptr;
};
} // namespace questtest
