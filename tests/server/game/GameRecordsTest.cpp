/*
 * Checks the records a Game keeps: the strongest monster killed, townsfolk lost, statues and the
 * hardest quest solved. The fixture connects one player, so announcements can be read from that
 * client's queue, while the quest test feeds bare quests straight to RecordQuestSolved. In both
 * the monster and the quest record a tie goes to the later entry.
 */
#include "server/ServerTestSupport.h"

#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "support/BareQuest.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/game/TestActors.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// One playing connection, a town character's and a beast's archetype, a wolf and a unique.
struct RecordWorld
{
    RecordWorld()
    {
        // Two different colours, so the test can tell whether a unique of rarity 7 is shown in
        // colour 5 or in that of its rarity.
        g_gameData->MonsterColor[5] = "^c200";
        g_gameData->MonsterColor[7] = "^c207";
        giverArchetype.Npc = true;
        giverType.Name = "Elder";
        wolfType.Name = "Wolf";
        uniqueType.Name = "Grim";
        player = new Player;
        player->name = "Ann";
        server.game->AddEntity(player, 0, false);
        server.host.clients.emplace_back();
        // The entity id is read only after AddEntity has placed the player in the game, so that
        // the connection points at that entity.
        server.host.clients.back().playerId = player->entityId;
    }
    Actor* Add(MonsterArchetype& archetype, MonsterType& type, const WorldPos2& at, int rarity = 0)
    {
        return servertest::AddActor(archetype, type, at, rarity);
    }
    std::vector<std::string> Lines() const { return server.host.clients[0].QueuedLines(); }

    ScopedServer server;
    MonsterArchetype giverArchetype, beastArchetype;
    MonsterType giverType, wolfType, uniqueType;
    Player* player = nullptr;
};

const WorldPos2 kFar(0, 250.0f, 250.0f);
} // namespace

TEST(GameRecordsTest, ATieReplacesTheRecordAndUniquesShowInTheUniqueColour)
{
    RecordWorld world;
    Game& game = *world.server.game;
    world.beastArchetype.ScoreForKill = 10;
    // Equal multipliers and one shared archetype give wolf and grim the same score, which the tie
    // needs.
    g_gameData->ScoreMultMonster.fill(1.0f);
    Actor* wolf = world.Add(world.beastArchetype, world.wolfType, kFar);
    Actor* grim = world.Add(world.beastArchetype, world.uniqueType, kFar, 7);
    game.RecordKill(grim);
    EXPECT_EQ(game.strongestMonsterName, "^c200Grim^c145") << "the colour of Unique, not of rarity 7";
    game.RecordKill(wolf);
    EXPECT_EQ(game.strongestMonsterName, "Wolf") << "the same score: the later kill";
    EXPECT_EQ(game.strongestMonsterScore, Game::RecordMonsterScore(wolf));

    Actor* elder = world.Add(world.giverArchetype, world.giverType, kFar);
    // A kill counts as a lost townsperson when it costs reputation: -5 counts, the 0 further down
    // does not.
    world.giverArchetype.ReputationChangeForKill = -5;
    game.RecordKill(elder);
    EXPECT_EQ(game.npcsLost, 1);
    world.giverArchetype.ReputationChangeForKill = 0;
    game.RecordKill(elder);
    EXPECT_EQ(game.npcsLost, 1);

    EXPECT_FALSE(game.ErectStatue(world.player)) << "no statue can be placed";
    EXPECT_TRUE(world.Lines().empty());
    // This hook places the statue. Until it is set, ErectStatue fails and announces nothing.
    game.createPlayerStatue = [](Player*) { return true; };
    EXPECT_TRUE(game.ErectStatue(world.player));
    ASSERT_EQ(world.Lines().size(), 1u);
    EXPECT_NE(world.Lines()[0].find("$$StatueInXHonor~<Ann@@>~$$"), std::string::npos);
}

TEST(GameRecordsTest, TheLaterOfTwoEqualQuestsBecomesTheHardest)
{
    RecordWorld world;
    Game& game = *world.server.game;
    QuestDefinition plain, bonus;
    bonus.BestQuestBonus = true;
    BareQuest first, second, easier;
    first.definition = &bonus;
    first.level = 4;
    second.definition = &plain;
    second.level = 5;
    easier.definition = &plain;
    easier.level = 2;
    // A null quest is ignored, so the four calls of this test count 3 solved quests.
    game.RecordQuestSolved(nullptr);
    game.RecordQuestSolved(&first);
    EXPECT_EQ(game.hardestQuestLevel, 5) << "level 4 and the bonus";
    // A marker text: if it is still there after the next call, the record was not written.
    game.hardestQuestTitle = "first";
    game.RecordQuestSolved(&second);
    EXPECT_EQ(game.hardestQuestLevel, 5);
    EXPECT_NE(game.hardestQuestTitle, "first") << "a tie replaces the record";
    game.hardestQuestTitle = "second";
    game.RecordQuestSolved(&easier);
    EXPECT_EQ(game.hardestQuestTitle, "second");
    EXPECT_EQ(game.questsSolved, 3);
}
