// The starter world's guide and the quests every joining player is given.
#include "server/game/StarterWorldGame.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{
Player* JoinAt(Game& game, const WorldPos2& where)
{
    auto* player = new Player;
    player->name = "Ann";
    player->SetPosition(where);
    game.AddEntity(player, 0, true);
    return player;
}
} // namespace

class GameGuideStarterContentTest : public worldtest::StarterWorldTest
{
};

// The first look round a new player brings Old Tam to the starter town, which has a place for him; a
// town without one never sees him. The end of the tutorial sends him away, and a player whose tutorial
// is over does not call him back.
TEST_F(GameGuideStarterContentTest, OldTamComesToANewPlayerAndLeavesWithTheTutorial)
{
    servertest::StartedStarterWorld w;
    ASSERT_TRUE(w.started);
    Game& game = *w.server.game;
    Player* player = JoinAt(game, WorldPos2(0, 400.0f, 400.0f));
    const int slot = game.FindTownNpcTypeIndex(NpcType::Tutor);
    ASSERT_GE(slot, 0);
    ASSERT_GT(int(g_world->npcPositions.size()), slot);
    const WorldPos2 place = g_world->npcPositions[std::size_t(slot)];
    EXPECT_EQ(place.cell, 0) << "the starter town has a place for him";
    g_world->npcPositions[std::size_t(slot)] = WorldPos2(0, -1.0f, -1.0f);
    game.ExploreAroundPlayers();
    EXPECT_EQ(game.guide.GetAs<Entity>(), nullptr) << "no place for him";
    g_world->npcPositions[std::size_t(slot)] = place;
    game.ExploreAroundPlayers();
    const auto* tutor = game.guide.GetAs<Actor>();
    ASSERT_NE(tutor, nullptr);
    ASSERT_NE(tutor->monsterType, nullptr);
    EXPECT_EQ(tutor->monsterType->Entry ? tutor->monsterType->Entry->Name() : "", "MonsterTownTutor");
    EXPECT_EQ(tutor->monsterType->Name, "Old Tam");
    EXPECT_EQ(tutor->position.cell, 0);
    game.ExploreAroundPlayers();
    EXPECT_EQ(game.guide.GetAs<Actor>(), tutor) << "one guide at a time";

    game.EndTutorial(true);
    EXPECT_EQ(game.guide.GetAs<Entity>(), nullptr);
    EXPECT_TRUE(tutor->IsDeletePending());
    player->SetPlayerFlag(Player::kFlagTutorialOver, true);
    game.ExploreAroundPlayers();
    EXPECT_EQ(game.guide.GetAs<Entity>(), nullptr);
}

// A quest every player gets is in a joining player's slots, whatever its own acceptance asks.
TEST_F(GameGuideStarterContentTest, AJoiningPlayerIsGivenTheQuestsEveryPlayerGets)
{
    servertest::StartedStarterWorld w;
    ASSERT_TRUE(w.started);
    Game& game = *w.server.game;
    QuestDefinition given = *g_gameData->FindQuestDefinitionByEntry(g_database->FindEntry("QuestTownAttack"));
    given.AutoGiveToPlayer = true;
    given.CanOnlyAcceptInPerson = true; // no giver stands beside the joiner: the check would refuse
    auto* quest = new Quest;
    quest->InitNew(3, 7, g_database->FindEntry("QuestTownAttack"), game.elapsed);
    quest->definition = &given;
    quest->index = int(game.worldQuests.size());
    game.worldQuests.push_back(quest);
    Player* player = JoinAt(game, WorldPos2(0, 400.0f, 400.0f));
    game.PlayerJoined(player);
    EXPECT_GE(player->FindQuestSlot(quest->index), 0);
    const int slot = player->FindQuestSlot(quest->index);
    if (slot >= 0)
        player->GetQuestSlot(slot)->definition = nullptr; // the copy must not outlive the definition
    quest->definition = nullptr;
}
