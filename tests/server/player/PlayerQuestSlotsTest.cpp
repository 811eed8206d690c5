// The player's quest slots: the escort request and its slot rules.
#include "server/player/PlayerTestWorld.h"

#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "content/Database.h"
#include "gamedata/GameData.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// DuplicatesAllowed matters for TestChore, which the test takes once for every quest slot.
const char* const kQuests = R"(
TestEscort
{
	Type Quest
	QuestType Escort
	DuplicatesAllowed 1
}
TestChore
{
	Type Quest
	QuestType ClearLevel
	DuplicatesAllowed 1
}
)";

// One level, one player whose client hears its messages, and the two quest kinds.
struct SlotWorld
{
    SlotWorld() : server(kQuests), levels(1), random(5)
    {
        server.game->CreateLevelStates(1);
        player = new Player;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        player->maxHealth = player->health = 100;
        server.game->AddEntity(player, 0, false);
        server.host.clients.emplace_back();
        // Read after AddEntity, so that the client carries the player's id in the game.
        server.host.clients.back().playerId = player->entityId;
        server.host.clients.back().hasPlayer = true;
    }

    Quest* AddWorldQuest(const char* entry, Entity* target)
    {
        auto* quest = new Quest;
        quest->definition = g_gameData->FindQuestDefinitionByEntry(g_database->FindEntry(entry));
        quest->level = 1;
        // An entry without a definition gives type 0 instead of a null access; the test asserts
        // the escort's definition for that reason.
        quest->questType = quest->definition ? quest->definition->Type : 0;
        quest->target = target;
        server.game->AddQuest(quest, nullptr);
        return quest;
    }

    // Counts the matching lines and then empties the queue, so a call with "" serves to throw away
    // what earlier steps said.
    int Count(const std::string& part)
    {
        auto& client = server.host.clients.front();
        const int n = playertest::PlayerWorld::Count(client.QueuedLines(), part);
        client.commands.Clear();
        return n;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable levels;
    ScopedRandom random;
    Player* player = nullptr;
};
} // namespace

TEST(PlayerQuestSlotsTest, AnEscortNeedsAFreeSlotUnlessItIsHeldAndThenBegins)
{
    // Declared before the world, so it is destroyed after it: the npc's pointer stays valid while
    // the world is torn down.
    MonsterArchetype archetype;
    SlotWorld w;
    auto* npc = new Actor;
    npc->archetype = &archetype;
    npc->position = WorldPos2(0, 20.0f, 10.0f);
    w.server.game->AddEntity(npc, 0, false);
    Quest* escort = w.AddWorldQuest("TestEscort", npc);
    ASSERT_NE(escort->definition, nullptr);
    std::vector<Quest*> chores;
    for (int i = 0; i < Player::kQuestSlots; ++i)
    {
        chores.push_back(w.AddWorldQuest("TestChore", nullptr));
        // One chore per slot, each asserted, so the log is truly full when the escort is asked
        // for.
        ASSERT_NE(w.player->TakeQuestCopy(chores.back()), nullptr);
    }
    w.Count("");

    w.player->Escort(npc);
    EXPECT_EQ(w.Count("$$NoFreeQuestSlots$$"), 1);
    EXPECT_EQ(w.player->FindQuestSlot(escort->index), -1);
    EXPECT_NE(npc->GetLeader(), w.player);

    // Completing by quest index empties one slot; the other chores stay.
    w.player->OnQuestCompleted(chores[0]->index); // a slot comes free
    w.player->Escort(npc);
    EXPECT_GE(w.player->FindQuestSlot(escort->index), 0);
    EXPECT_EQ(npc->GetLeader(), w.player);

    // Held, with every slot used: the escort starts again without a complaint.
    npc->SetLeader(nullptr);
    // Only the leader was cleared. The escort quest still sits in the slot the chore left, so the
    // log is full again, and success here must come from holding the quest already.
    w.Count("");
    w.player->Escort(npc);
    EXPECT_EQ(w.Count("$$NoFreeQuestSlots$$"), 0);
    EXPECT_EQ(npc->GetLeader(), w.player);
}
