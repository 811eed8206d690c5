// Quests started on every planet of a covenant: each recruit member becomes a giver and the quest is
// shown; nothing starts in a fake game or for an unknown quest.
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// Sets up one covenant with three recruitable actors and one actor without recruit data, then has
// a quest start a named quest on all of them. MemberWorld loads the definitions below, publishes
// its World through g_world and fills the covenant; Givers() reduces the game's quest list to the
// set of actors that received a quest. The refused calls run first, so the empty result is checked
// before the accepted call adds anything.
const char* kQuests = R"(
TestPlanetWatch
{
	Type Quest
	QuestType ClearLevel
	DuplicatesAllowed 1
	Hidden 1
	StartQuestOnAllPlanets TestPlanetWatch
}
)";

struct MemberWorld
{
    MemberWorld() : server(kQuests)
    {
        g_world = &world;
        world.minMonsterLevel = 1;
        world.maxMonsterLevel = 10;
        game.CreateQuestTries = 3;
        covenant = new ActorCovenant;
        game.AddCovenant(covenant);
        for (int i = 0; i < 3; ++i)
        {
            auto* planet = new Actor;
            planet->hasRecruitData = true;
            game.AddEntity(planet, 0, false);
            // Membership is written on both sides: the actor holds the covenant's index and the
            // covenant lists the actor. The index is read only after AddCovenant has registered
            // the covenant.
            planet->covenantIndex = covenant->index;
            covenant->members.emplace_back(planet);
            planets.push_back(planet);
        }
        auto* ship = new Actor; // no recruit record: gives no quest
        game.AddEntity(ship, 0, false);
        ship->covenantIndex = covenant->index;
        covenant->members.emplace_back(ship);
    }
    // The destructor body runs before the members are destroyed, so g_world is already null while
    // the server shuts down and never points at a dead World.
    ~MemberWorld() { g_world = nullptr; }

    std::set<const Entity*> Givers() const
    {
        std::set<const Entity*> givers;
        for (const Quest* q : game.worldQuests)
            if (const Entity* giver = q ? q->giver.GetAs<Entity>() : nullptr)
                givers.insert(giver);
        return givers;
    }

    servertest::ScopedServer server;
    // Bound from server, so server has to stay declared above it: members are initialised in
    // declaration order.
    Game& game = *server.game;
    World world;
    ScopedRandom random{4242u};
    ActorCovenant* covenant = nullptr;
    std::vector<Actor*> planets;
};
} // namespace

TEST(QuestMemberQuestsTest, EveryPlanetOfTheGiversCovenantGetsTheQuestOnce)
{
    MemberWorld w;
    Quest parent;
    parent.definition = g_gameData->FindQuestDefinitionByEntry(g_database->FindEntry("TestPlanetWatch"));
    ASSERT_NE(parent.definition, nullptr);
    parent.giver = w.planets[0];

    w.game.fakeGame = true;
    EXPECT_FALSE(parent.StartOnAllMembers("TestPlanetWatch"));
    EXPECT_TRUE(w.Givers().empty());

    w.game.fakeGame = false;
    EXPECT_FALSE(parent.StartOnAllMembers("NoSuchQuest"));
    EXPECT_TRUE(parent.StartOnAllMembers("TestPlanetWatch"));
    // One quest per planet, none for the ship.
    EXPECT_EQ(w.Givers(), std::set<const Entity*>(w.planets.begin(), w.planets.end()));
    // Givers() is a set and would hide a second quest on the same planet, so the quests themselves
    // are counted as well.
    int made = 0;
    for (const Quest* q : w.game.worldQuests)
        if (q)
        {
            ++made;
            // The definition says Hidden 1, so a false value here shows that the start itself
            // revealed the quest.
            EXPECT_FALSE(q->hidden);
        }
    EXPECT_EQ(made, 3);
    parent.giver = nullptr;
}
