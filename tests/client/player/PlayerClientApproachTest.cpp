// The local player walking up to an entity it clicked, on a level of plain floor: one walk there, and
// the pick-up once it is in reach.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/SkillDefinition.h"
#include "world/FloorLevelSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace worldtest;

namespace
{
constexpr float kSpeed = 10.0f; // units a second
constexpr float kStep = 1.0f / 30.0f;

const char* const kEntries = R"(
Apple
{
	Type Item
}
Goblin
{
	Type MonsterType
}
)";

class PlayerClientApproachTest : public ::testing::Test, protected FloorLevel
{
protected:
    PlayerClientApproachTest() : FloorLevel(kEntries)
    {
        GameData& d = *g_gameData;
        d.UsePathfinding = true;
        // The game's reach and arrival rules at a tenth of its scale (one grid cell is 1 here, 10 there).
        d.NextToDistance = 3.0f;
        d.NextToDistanceForItems = 2.0f;
        d.ShortestAttackDistance = 0.5f;
        d.PathfindingMaxDistanceFudgeDistance = 1.5f;
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_gameClient = &game;
        g_client = &client;
        client.m_localPlayer = &player;
        game.SetLocalPlayer(&player);
        auto* body = new EntityClient();
        body->entityId = 1;
        body->maxHealth = body->health = 50;
        game.SetEntity(1, body);
        player.SetEntityIndex(1);
        player.SetPosition(WorldPos2(0, 100.5f, 100.5f));
        player.SetGridPosition(player.position);
        player.radius = 0.5f;
        player.stats.Set(PlayerClient::kMovementStat, int(kSpeed));
    }
    ~PlayerClientApproachTest() override
    {
        game.SetLocalPlayer(nullptr);
        client.m_localPlayer = nullptr; // the test owns it
        g_client = nullptr;
        g_gameClient = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    EntityClient* AddApple(int id, float x, float y)
    {
        auto* apple = new EntityClient();
        apple->entityId = id;
        apple->position = WorldPos2(0, x, y);
        apple->radius = 0.5f;
        apple->SetEntry(g_database->FindEntry("Apple"));
        game.SetEntity(id, apple);
        return apple;
    }
    EntityClient* AddGoblin(int id, float x, float y)
    {
        auto* goblin = new EntityClient();
        goblin->entityId = id;
        goblin->position = WorldPos2(0, x, y);
        goblin->SetEntry(g_database->FindEntry("Goblin"));
        goblin->radius = 0.5f;
        goblin->canAttack = true;
        goblin->fading = false;
        goblin->maxHealth = goblin->health = 10;
        game.SetEntity(id, goblin);
        return goblin;
    }
    SkillClient* AddSkill(const SkillDefinition* definition)
    {
        player.skills->locked = true; // the test's skill, not the class's
        auto* skill = static_cast<SkillClient*>(player.skills->CreateSkill());
        skill->definition = definition;
        skill->treeIndex = 0;
        skill->slotIndex = 0;
        skill->owner = &player;
        player.skills->skills.emplace_back(skill);
        return skill;
    }
    long Count(const char* prefix) const
    {
        const std::vector<std::string> lines = Sent();
        return std::count_if(lines.begin(), lines.end(),
                             [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }
    std::vector<std::string> Sent() const { return client.m_connection.m_commands.Lines(); }
    long PickUps() const
    {
        const std::vector<std::string> lines = Sent();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.rfind("pickupEntity", 0) == 0; });
    }

    UserVarSystem vars;
    CommandSystem commands;
    GameClient game;
    Client client;
    playertest::TestPlayer player;
};

// Out of reach, the click walks the player up to the item in one walk: the path is searched once, the
// player comes nearer every step, and the pick-up goes out once, on arrival.
TEST_F(PlayerClientApproachTest, AClickOnAnItemOutOfReachWalksThereOnceAndPicksItUpOnArrival)
{
    EntityClient* apple = AddApple(7, 110.5f, 103.5f);
    player.picked = apple;
    EXPECT_TRUE(player.OnMouseButton(0, true, 0, 0));
    player.OnMouseButton(0, false, 0, 0);
    EXPECT_EQ(player.actionMode, ActionMode::Walk);
    EXPECT_EQ(PickUps(), 0) << "not in reach yet";

    float last = WorldPos2::Distance(player.position, apple->position);
    int steps = 0;
    for (; steps < 200 && PickUps() == 0; ++steps)
    {
        player.Update(kStep);
        const float now = WorldPos2::Distance(player.position, apple->position);
        ASSERT_LE(now, last + 1e-4f) << "step " << steps << ": the walk turned back";
        last = now;
    }
    EXPECT_EQ(PickUps(), 1);
    EXPECT_EQ(Sent().back(), "pickupEntity 7");
    EXPECT_EQ(finder.searchCount, 1) << "one walk, not one per step";
    EXPECT_LT(steps, 60) << "about 8 units at 10 a second";
    EXPECT_EQ(player.actionMode, ActionMode::None);

    for (int more = 0; more < 10; ++more)
        player.Update(kStep);
    EXPECT_EQ(PickUps(), 1) << "the pick-up is asked for once";
}

// The walk is ordered again only when the entity leaves the walk's end by a grid cell or more.
TEST_F(PlayerClientApproachTest, AnEntityThatMovesAwayGetsANewWalkAndOneThatStaysDoesNot)
{
    EntityClient* apple = AddApple(7, 110.5f, 100.5f);
    player.ApproachEntity(apple);
    ASSERT_TRUE(player.approaching && player.moving);
    player.UpdateMovement(kStep);
    EXPECT_EQ(finder.searchCount, 1);
    struct Case
    {
        float x;
        bool newWalk;
        float walkEnd;
    };
    for (const Case c :
         {Case{110.9f, false, 110.5f}, Case{112.5f, true, 112.5f}, Case{112.5f, false, 112.5f}})
    {
        apple->position.x = c.x;
        const int before = finder.searchCount;
        player.ApproachEntity(apple);
        player.UpdateMovement(kStep);
        EXPECT_EQ(finder.searchCount > before, c.newWalk) << c.x;
        EXPECT_FLOAT_EQ(player.destinationCopy.x, c.walkEnd) << c.x;
        EXPECT_TRUE(player.approaching && player.moving) << c.x;
    }
}

// A skill parked for reach walks the player on until that reach holds, whatever a grid cell is: a
// reach under one cell (a short blade, a weapon that shortens it) once left the walk standing a cell
// off with the skill parked for ever; a long one goes out as soon as it reaches.
TEST_F(PlayerClientApproachTest, AParkedSkillWalksOnUntilItsOwnReachHoldsAndGoesOut)
{
    struct Case
    {
        float reach;    // edge to edge
        float stopsFar; // the edge distance the attack goes out at, at least
    };
    EntityClient* goblin = AddGoblin(12, 108.5f, 100.5f);
    for (const Case c : {Case{0.3f, 0.0f}, Case{0.9f, 0.0f}, Case{3.0f, 2.5f}})
    {
        player.StopMoving();
        player.OpenNpcMenu(ActionMode::None, false);
        player.SetPosition(WorldPos2(0, 100.5f, 100.5f));
        player.SetGridPosition(player.position);
        player.facing = 0.0f;
        const long before = Count("useSkill");
        SkillDefinition blade;
        blade.CanAutoAttack = true;
        blade.NeedsEnemy = true;
        blade.MaxRange = c.reach;
        AddSkill(&blade);

        EXPECT_TRUE(player.UseSkillOn(0, 0, goblin, false, false, false)) << c.reach;
        ASSERT_EQ(player.pendingSkill[0], 0) << c.reach << ": out of reach, parked";
        int steps = 0;
        for (; steps < 200 && Count("useSkill") == before; ++steps)
            player.Update(kStep);
        const float edge = EntityBase::DistanceTo(&player, goblin, true);
        EXPECT_EQ(Count("useSkill"), before + 1) << c.reach << ": the walk stood at " << edge;
        EXPECT_LE(edge, c.reach) << c.reach;
        EXPECT_GE(edge, c.stopsFar) << c.reach;
        EXPECT_EQ(player.pendingSkill[0], -1) << c.reach;
        player.skills->skills.clear();
    }
}
} // namespace
