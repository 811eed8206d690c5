// Town characters for the tests of town life: NPC actors that record the moods they are given, a
// town list, a covenant to put them in, and players with connections.
#pragma once

#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/player/Player.h"

#include <memory>
#include <string>
#include <vector>

namespace servertest
{
class MoodActor : public Actor
{
public:
    void ChangeHappiness(float amount, int a, int b) override
    {
        (void)a;
        (void)b;
        happiness.push_back(amount);
    }
    void ChangeMorale(int amount) override { morale.push_back(amount); }
    void AddInsanity(float amount) override { insanityAdded.push_back(amount); }
    float Total(const std::vector<float>& list) const
    {
        float sum = 0.0f;
        for (float x : list)
            sum += x;
        return sum;
    }

    std::vector<float> happiness;
    std::vector<int> morale;
    std::vector<float> insanityAdded;
};

class TownFolk
{
public:
    explicit TownFolk(Game& game, ServerHost& host) : m_game(game), m_host(host)
    {
        npcArchetype.Npc = true;
        npcArchetype.CanBeHurt = true;
        npcType.Name = "Villager";
    }
    // Opinions that start at 50 and move by exactly what an event gives; all news is sent.
    static void UsePlainOpinions()
    {
        g_gameData->DefaultNpcReputation = 50.0f;
        g_gameData->PositiveReputationMult = g_gameData->NegativeReputationMult = 1.0f;
        g_gameData->SendOnlyChatMessages = false;
    }
    // An NPC at the position; with town set it joins the town list.
    MoodActor* Npc(const std::string& name, const WorldPos2& at, bool town = true)
    {
        auto* npc = new MoodActor;
        npc->archetype = &npcArchetype;
        npc->monsterType = &npcType;
        npc->name = name;
        npc->position = at;
        npc->maxHealth = 10;
        npc->health = 10;
        // Actors get their equipment slots with the creature system's gear; the town's gifts need them.
        npc->inventory->SetGroupSize(InventoryGroupIndex::Equipment, InventoryBase::kEquipmentSlots);
        for (int bag = InventoryGroupIndex::Bag1; bag <= InventoryGroupIndex::Bag4; ++bag)
            npc->inventory->SetGroupSize(bag, 4);
        m_game.AddEntity(npc, 0, false);
        if (town)
            m_game.townNpcs.emplace_back(npc);
        return npc;
    }
    Player* AddPlayer(const std::string& name, const WorldPos2& at)
    {
        auto* player = new Player;
        player->name = name;
        player->position = at;
        m_game.AddEntity(player, 0, false);
        m_host.clients.emplace_back();
        m_host.clients.back().playerId = player->entityId;
        return player;
    }
    // A covenant holding the members; a player leader makes it a player covenant.
    Covenant* AddCovenant(const std::vector<Sentient*>& members, Entity* leader)
    {
        Covenant* covenant = leader && dynamic_cast<Player*>(leader) ? new PlayerCovenant : new Covenant;
        m_game.AddCovenant(covenant);
        covenant->leader = leader;
        for (Sentient* member : members)
        {
            covenant->members.emplace_back(member);
            member->covenantIndex = covenant->index;
        }
        if (leader)
            leader->covenantIndex = covenant->index;
        return covenant;
    }
    static void SetOpinion(Sentient* holder, const Sentient* other, float opinion, int kind = RelationshipKind::None)
    {
        RelationshipRecord* record = GetRelationshipRecord(holder, other, true);
        record->opinion = opinion;
        record->kind = kind;
    }
    std::vector<std::string> Lines(std::size_t client = 0) const { return m_host.clients[client].QueuedLines(); }

    MonsterArchetype npcArchetype;
    MonsterType npcType;

private:
    Game& m_game;
    ServerHost& m_host;
};
} // namespace servertest
