// The player's quest slots: the escort request and its slot rules.
#include "server/player/PlayerTestWorld.h"

#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
Quest* AddWorldQuest(Game& game, const QuestDefinition* definition, int questType, Entity* target)
{
    auto* quest = new Quest;
    quest->definition = definition;
    quest->level = 1;
    quest->questType = questType;
    quest->target = target;
    game.AddQuest(quest, nullptr);
    return quest;
}
} // namespace

TEST(PlayerQuestSlotsTest, AnEscortNeedsAFreeSlotUnlessItIsHeldAndThenBegins)
{
    QuestDefinition definition;
    MonsterArchetype archetype;
    playertest::PlayerWorld w;
    Game& game = *w.server.game;
    Actor* npc = w.Monster(&archetype);
    Quest* escort = AddWorldQuest(game, &definition, QuestType::Escort, npc);
    std::vector<Quest*> others;
    for (int i = 0; i < Player::kQuestSlots; ++i)
    {
        others.push_back(AddWorldQuest(game, &definition, QuestType::ClearLevel, nullptr));
        ASSERT_NE(w.player->TakeQuestCopy(others.back()), nullptr);
    }
    w.Lines();

    w.player->Escort(npc);
    EXPECT_EQ(playertest::PlayerWorld::Count(w.Lines(), "$$NoFreeQuestSlots$$"), 1);
    EXPECT_EQ(w.player->FindQuestSlot(escort->index), -1);
    EXPECT_NE(npc->GetLeader(), w.player);

    w.player->OnQuestCompleted(others[0]->index); // a slot comes free
    w.player->Escort(npc);
    EXPECT_GE(w.player->FindQuestSlot(escort->index), 0);
    EXPECT_EQ(npc->GetLeader(), w.player);

    // Held, with every slot used: the escort starts again without a complaint.
    npc->SetLeader(nullptr);
    w.Lines();
    w.player->Escort(npc);
    EXPECT_EQ(playertest::PlayerWorld::Count(w.Lines(), "$$NoFreeQuestSlots$$"), 0);
    EXPECT_EQ(npc->GetLeader(), w.player);
}
