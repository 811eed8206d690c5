/*
 * Builds the faction table from the starter content, puts a player, a villager and several
 * monsters into a local Game, and checks the relation levels between them. GetRelation takes the
 * holder of the opinion first, so hostility is asked from the monster's side, while liking between
 * villager and player is asked from both. Levels up to 1 count as hostile, 2 as neutral and 3
 * upward as liking.
 */
#include "gamedata/StarterGameData.h"

#include "content/Database.h"
#include "gamedata/MonsterType.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

#include <string>

class FactionStarterContentTest : public StarterGameDataTest
{
};

// Monsters hate players and townsfolk; townsfolk like players; monsters leave each other alone.
TEST_F(FactionStarterContentTest, MonstersHatePlayersAndTheTownLikesThem)
{
    servertest::ScopedServerClasses classes;
    Game game;
    g_game = &game;
    testing::internal::CaptureStderr();
    FactionSystem factions;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_GE(factions.playerFactionIndex, 0);
    ASSERT_GE(factions.npcFactionIndex, 0);
    EXPECT_EQ(factions.GetFactionName(factions.npcFactionIndex), "Town");
    auto type = [](const char* name) { return g_gameData->FindMonsterType(name); };
    auto* player = new Player;
    game.AddEntity(player, 0, true);
    auto actorOf = [&](const char* name)
    {
        auto* actor = new Actor;
        actor->monsterType = type(name);
        EXPECT_NE(actor->monsterType, nullptr) << name;
        game.AddEntity(actor, 0, true);
        return actor;
    };
    Actor* villager = actorOf("MonsterVillager");
    for (const char* monster : {"MonsterWolf", "MonsterSkeleton", "MonsterArcher", "MonsterCultist",
                                "MonsterDrake", "MonsterOutlaw", "MonsterZombie"})
    {
        Actor* actor = actorOf(monster);
        EXPECT_LE(factions.GetRelation(actor, player), 1) << monster; // hostile
        EXPECT_LE(factions.GetRelation(actor, villager), 1) << monster;
        // A new wolf is made on each pass, so for MonsterWolf this compares two separate wolves.
        EXPECT_GE(factions.GetRelation(actor, actorOf("MonsterWolf")), 2) << monster; // not at each other
    }
    EXPECT_GE(factions.GetRelation(villager, player), 3);
    EXPECT_GE(factions.GetRelation(player, villager), 3);
    // The global must not keep the address of game, which is destroyed when the test ends.
    g_game = nullptr;
}
