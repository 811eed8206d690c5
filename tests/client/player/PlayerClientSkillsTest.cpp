// Skill-use requests, the server's answers, the action keys and the enemy stepping of the target keys.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/SkillDefinition.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
using playertest::PlayerEnvironment;
using playertest::TestPlayer;

struct SkillEnvironment : playertest::ConnectedPlayer
{
    SkillClient* AddSkill(int tree, int slot, const SkillDefinition* definition)
    {
        player.skills->locked = true; // the test's skills, not the class's
        auto* skill = static_cast<SkillClient*>(player.skills->CreateSkill());
        skill->definition = definition;
        skill->treeIndex = tree;
        skill->slotIndex = slot;
        skill->owner = &player;
        player.skills->skills.emplace_back(skill);
        return skill;
    }
};

TEST(PlayerClientSkillsTest, AParkedAutoAttackGoesOutOnceTheTargetIsInReach)
{
    SkillEnvironment t;
    SkillDefinition attack;
    attack.CanAutoAttack = true;
    attack.MaxRange = 20.0f;
    SkillClient* skill = t.AddSkill(0, 0, &attack);
    EntityClient* monster = t.env.AddMonster(12, 100.0f, 0.0f);
    t.player.mouseX = 330;
    t.player.mouseY = 241;

    EXPECT_TRUE(t.player.UseSkillOn(0, 0, monster, false, false, false));
    EXPECT_TRUE(t.Sent().empty()) << "too far: parked";
    EXPECT_EQ(t.player.actionMode, ActionMode::Attack);
    EXPECT_EQ(t.player.pendingSkill[0], 0);
    EXPECT_EQ(t.player.pendingSkill[1], 0);
    EXPECT_FALSE(skill->requestPending);

    t.player.Update(0.01f);
    EXPECT_TRUE(t.Sent().empty()) << "still too far";
    monster->position.x = 15.0f;
    t.player.Update(0.01f);
    EXPECT_EQ(t.Sent(), std::vector<std::string>{"useSkill 0 0 12 0 330.000000 241.000000"});
    EXPECT_EQ(t.player.pendingSkill[0], -1);
    EXPECT_TRUE(skill->requestPending);

    // The answer ends the request; a use starts the reuse timer.
    t.Run("usedSkill 0 0 0");
    EXPECT_FALSE(skill->requestPending);
    EXPECT_FALSE(skill->reuseTimer.armed) << "refused: no reuse wait";
    skill->requestPending = true;
    t.Run("usedSkill 0 0 1");
    EXPECT_FALSE(skill->requestPending);
    EXPECT_TRUE(skill->reuseTimer.armed);
    EXPECT_FLOAT_EQ(skill->reuseTimer.remaining, skill->GetReuseTime());
    t.Run("usedSkill 3 7 1"); // no such skill: nothing
}

TEST(PlayerClientSkillsTest, AParkedAttackGoesOutWhenTheFoeStepsBesideTheStandingPlayer)
{
    SkillEnvironment t;
    g_gameData->GridSize = 10.0f;
    g_gameData->CanEverChangeDirectionInstantly = true;
    SkillDefinition attack;
    attack.CanAutoAttack = true;
    attack.MaxRange = 20.0f;
    attack.LineOfSightDegrees = 90.0f; // reaches only ahead
    t.AddSkill(0, 0, &attack);
    EntityClient* monster = t.env.AddMonster(12, 0.0f, 8.0f); // in reach, at the player's side
    t.player.facing = 0.0f;

    EXPECT_TRUE(t.player.UseSkillOn(0, 0, monster, false, false, false));
    EXPECT_TRUE(t.Sent().empty()) << "not ahead: parked";
    EXPECT_EQ(t.player.pendingSkill[0], 0);
    t.player.Update(0.01f);
    EXPECT_EQ(t.Sent(), std::vector<std::string>{"useSkill 0 0 12 0 0.000000 0.000000"})
        << "the standing attacker turns to its foe";
    EXPECT_EQ(t.player.pendingSkill[0], -1);
}

// The server measures with its own copy of the positions and the facing, which differ a little from
// the client's: an attack this side sent in reach may come back "Out of range.". The player then
// closes in on the foe, still there and alive, and the attack waits for the walk as a parked one
// does; it goes once the bodies touch (where no facing can refuse it), or when the walk gets nowhere.
TEST(PlayerClientSkillsTest, AnAttackTheServerFindsOutOfReachWalksThePlayerUpToItsFoe)
{
    SkillEnvironment t;
    g_gameData->GridSize = 10.0f;
    SkillDefinition attack;
    attack.CanAutoAttack = true;
    attack.NeedsEnemy = true;
    attack.MaxRange = 20.0f;
    SkillClient* skill = t.AddSkill(0, 0, &attack);
    EntityClient* monster = t.env.AddMonster(12, 15.0f, 0.0f);
    monster->radius = 5.0f; // its body: the mirror carries none, its archetype would

    EXPECT_TRUE(t.player.UseSkillOn(0, 0, monster, false, false, false));
    ASSERT_EQ(t.Sent(), std::vector<std::string>{"useSkill 0 0 12 0 0.000000 0.000000"}) << "in reach here";
    t.player.StopMoving(); // in reach of the blow: no walk (the animation stops one, too)
    t.Run("usedSkill 0 0 0");
    EXPECT_FALSE(skill->requestPending);

    // The server's answer: the player walks at the foe and the attack is parked.
    t.Run("msg 6 \"$$OutOfRange$$\" 1 0 -1 -1");
    EXPECT_EQ(t.player.actionMode, ActionMode::Attack);
    EXPECT_EQ(t.player.pendingSkill[0], 0);
    EXPECT_EQ(t.player.pendingSkill[1], 0);
    t.player.Update(0.01f);
    EXPECT_EQ(t.Sent().size(), 1u) << "not yet touching: parked although in reach here";
    EXPECT_TRUE(WorldPos2::Equals(t.player.moveTarget, monster->position));
    // The key again while closing in parks the attack too.
    EXPECT_TRUE(t.player.UseSkillOn(0, 0, monster, false, false, false));
    EXPECT_EQ(t.Sent().size(), 1u);

    // Touching: the attack goes.
    t.player.SetPosition(WorldPos2(0, 11.0f, 0.0f));
    t.player.Update(0.01f);
    ASSERT_EQ(t.Sent().size(), 2u);
    EXPECT_EQ(t.Sent().back(), "useSkill 0 0 12 0 0.000000 0.000000");
    EXPECT_EQ(t.player.pendingSkill[0], -1);

    // A walk that gets nowhere gives the attack back after a while, to go on the plain check.
    t.player.SetPosition(WorldPos2(0, 0.0f, 0.0f));
    t.Run("msg 6 \"$$OutOfRange$$\" 1 0 -1 -1");
    t.player.Update(0.01f);
    EXPECT_EQ(t.Sent().size(), 2u);
    t.player.StopMoving();
    t.player.SetPosition(WorldPos2(0, 0.0f, 0.0f));
    t.player.Update(PlayerClient::kCloseInSeconds);
    EXPECT_EQ(t.Sent().size(), 3u) << "time up: the plain check sends it";

    // Other messages, a refusal after another skill's request and a dead foe start nothing.
    t.Run("msg 6 \"$$CantSee$$\" 1 0 -1 -1");
    EXPECT_EQ(t.player.pendingSkill[0], -1);
    SkillDefinition bolt;
    bolt.NeedsEnemy = true;
    bolt.MaxRange = 200.0f;
    t.AddSkill(0, 1, &bolt);
    EXPECT_TRUE(t.player.UseSkillOn(0, 1, monster, false, false, false));
    EXPECT_EQ(t.Sent().back(), "useSkill 0 1 12 0 0.000000 0.000000");
    t.Run("msg 6 \"$$OutOfRange$$\" 1 0 -1 -1");
    EXPECT_EQ(t.player.pendingSkill[0], -1) << "the bolt's refusal";
    EXPECT_EQ(t.player.closeInLeft, 0.0f);
    monster->health = 0;
    t.Run("msg 6 \"$$OutOfRange$$\" 1 0 -1 -1");
    EXPECT_EQ(t.player.pendingSkill[0], -1);
    EXPECT_EQ(t.player.closeInLeft, 0.0f);
}

TEST(PlayerClientSkillsTest, TheEnemyKeyReachesWhatTheSelectionWouldKeep)
{
    SkillEnvironment t;
    g_gameData->GridSize = 10.0f;
    g_gameData->MaxSelectedEntityDistance = 400.0f;
    EntityClient* edge = t.env.AddMonster(30, 400.0f, 0.0f);
    t.env.AddMonster(31, 400.5f, 0.0f);
    EntityClient* near = t.env.AddMonster(32, 0.0f, -150.0f);
    for (EntityClient* e : {edge, near, edge})
    {
        t.env.commands.Execute("nextEnemy", CommandSource::Interface);
        EXPECT_EQ(t.player.GetInteractionEntity(), e) << "400 in, 400.5 out";
    }
    // Without a selection distance only the weapon's reach counts: two cells, edge to edge.
    g_gameData->MaxSelectedEntityDistance = 0.0f;
    t.player.SetSelectedTarget(nullptr, true);
    EntityClient* beside = t.env.AddMonster(40, 19.0f, 0.0f);
    t.env.commands.Execute("nextEnemy", CommandSource::Interface);
    EXPECT_EQ(t.player.GetInteractionEntity(), beside);
    t.env.commands.Execute("nextEnemy", CommandSource::Interface);
    EXPECT_EQ(t.player.GetInteractionEntity(), beside);
}

TEST(PlayerClientSkillsTest, AnEnemySkillPicksTheMonsterNearestThePointerWithin200)
{
    SkillEnvironment t;
    SkillDefinition strike;
    strike.NeedsEnemy = true;
    t.AddSkill(0, 1, &strike);
    t.player.mouseX = 10;
    t.player.mouseY = 0;
    EntityClient* monster = t.env.AddMonster(12, 210.5f, 0.0f);
    t.player.near = monster;
    EXPECT_FALSE(t.player.UseSkillOn(0, 1, nullptr, false, false, false)) << "200.5 from the pointer";
    EXPECT_TRUE(t.Sent().empty());
    monster->position.x = 210.0f;
    EXPECT_TRUE(t.player.UseSkillOn(0, 1, nullptr, false, false, false));
    EXPECT_EQ(t.Sent(), std::vector<std::string>{"useSkill 0 1 12 0 10.000000 0.000000"});
    EXPECT_EQ(t.player.GetInteractionEntity(), monster);
}

TEST(PlayerClientSkillsTest, RequestLinesKeepThePointWhateverTheLocale)
{
    SkillEnvironment t;
    SkillDefinition always;
    always.AlwaysWorks = true;
    t.AddSkill(0, 2, &always);
    t.player.mouseX = 7;
    t.player.mouseY = 3;
    EntityClient* given = t.env.AddMonster(40, 500.0f, 0.0f);
    // A locale that writes a decimal comma, where the machine has one.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    t.player.RequestUseSkill(0, 2, given);
    std::setlocale(LC_NUMERIC, old.c_str());
    EXPECT_EQ(t.Sent(), std::vector<std::string>{"useSkill 0 2 40 0 7.000000 3.000000"})
        << "an always-working skill keeps its target" << (comma ? " (under a comma locale)" : "");
    EXPECT_EQ(FormatCommandFloat(-0.25f, 6), "-0.250000");
    EXPECT_EQ(FormatCommandFloat(12.25f, 1), "12.2");
}

TEST(PlayerClientSkillsTest, NothingIsAskedForTheDeadOrAFriendOverTheWorld)
{
    SkillEnvironment t;
    SkillDefinition heal;
    heal.NeedsFriend = true;
    heal.AlwaysWorks = true;
    t.AddSkill(1, 0, &heal);
    t.player.RequestUseSkill(1, 0, nullptr);
    EXPECT_EQ(t.Sent(), std::vector<std::string>{"useSkill 1 0 -1 0 0.000000 0.000000"})
        << "no party portrait under the pointer";
    t.client.m_connection.m_commands.Clear();
    t.body->health = 0;
    t.player.RequestUseSkill(1, 0, nullptr);
    t.player.RequestUseSkill(5, 5, nullptr);
    EXPECT_TRUE(t.Sent().empty());
}

TEST(PlayerClientSkillsTest, NextEnemyPassesOverTheRestAndWraps)
{
    SkillEnvironment t;
    g_gameData->GridSize = 10000.0f; // everything in attack range
    EntityClient* a = t.env.AddMonster(12, 10.0f, 0.0f);
    EntityClient* npc = t.env.AddMonster(20, 10.0f, 0.0f);
    npc->isNpc = true;
    npc->canAttack = false; // a peaceful NPC: no attack cursor
    EntityClient* b = t.env.AddMonster(40, 10.0f, 0.0f);
    EntityClient* dead = t.env.AddMonster(41, 10.0f, 0.0f);
    dead->health = 0;
    EntityClient* c = t.env.AddMonster(3100, 10.0f, 0.0f);
    const std::vector<EntityClient*> expected = {a, b, c, a};
    for (EntityClient* e : expected)
    {
        t.env.commands.Execute("nextEnemy", CommandSource::Interface);
        EXPECT_EQ(t.player.GetInteractionEntity(), e);
    }
    t.player.SetSelectedTarget(nullptr, true);
    t.env.commands.Execute("prevEnemyInSight", CommandSource::Interface);
    EXPECT_EQ(t.player.GetInteractionEntity(), c) << "backwards from none: the highest";
    t.env.commands.Execute("nextEnemy", CommandSource::Console);
    EXPECT_EQ(t.player.GetInteractionEntity(), c) << "typed, the selection command does nothing";
}

// The keys 1 and Tab as the shipped settings bind them.
class KeyedPlayer : public TestPlayer
{
public:
    bool IsKeyBoundTo(const char* virtualKey, int key) const override
    {
        return (key == 2 && std::string(virtualKey) == "UseSlot1") ||
               (key == 15 && std::string(virtualKey) == "nextEnemy");
    }
};

TEST(PlayerClientSkillsTest, TheActionKeysUseTheirSlotAndRunTheirTargetCommand)
{
    PlayerEnvironment env;
    Client client;
    g_client = &client;
    KeyedPlayer player;
    client.m_localPlayer = &player;
    player.Embody(env, 1, 0.0f, 0.0f);
    RegisterClientGameCommands();
    g_gameData->GridSize = 10000.0f;
    SkillDefinition attack;
    attack.NeedsEnemy = true; // the slot's skill goes at the selected enemy
    player.skills->locked = true;
    auto* skill = static_cast<SkillClient*>(player.skills->CreateSkill());
    skill->definition = &attack;
    skill->treeIndex = skill->slotIndex = 0;
    skill->owner = &player;
    player.skills->skills.emplace_back(skill);
    player.SetUseSlot(0, UseSlot::kSkill, 0, 0, -1, true);
    EntityClient* monster = env.AddMonster(12, 10.0f, 0.0f);

    EXPECT_TRUE(player.OnActionKey(15, false)); // Tab
    EXPECT_EQ(player.GetInteractionEntity(), monster);
    EXPECT_FALSE(player.OnActionKey(2, true)) << "a repeat does nothing";
    EXPECT_TRUE(player.OnActionKey(2, false)); // 1
    EXPECT_EQ(client.m_connection.m_commands.Lines(), std::vector<std::string>{"useSkill 0 0 12 0 0.000000 0.000000"});
    EXPECT_FALSE(player.OnActionKey(30, false)) << "an unbound key";
    g_gameClient->SetLocalPlayer(nullptr);
    client.m_localPlayer = nullptr;
    g_client = nullptr;
}

TEST(PlayerClientSkillsTest, AWarpPlacesThePlayerAtOnceAndIsConfirmedOnce)
{
    SkillEnvironment t;
    t.player.MoveTo(WorldPos2(0, 50.0f, 50.0f));
    t.Run("warp 2 10.46 -3.25");
    EXPECT_EQ(t.Sent(), std::vector<std::string>{"warpConfirm 2 10.5 -3.2"});
    EXPECT_EQ(t.player.position.cell, 2);
    EXPECT_FLOAT_EQ(t.player.position.x, 10.46f);
    EXPECT_FLOAT_EQ(t.body->position.y, -3.25f) << "the drawn body is there too, without sliding";
    EXPECT_FALSE(t.body->moving);
    EXPECT_FALSE(t.player.moving);
    EXPECT_TRUE(t.player.path.empty());
    EXPECT_FLOAT_EQ(t.player.speed, 0.0f);

    t.Run("warpDir 270");
    EXPECT_FLOAT_EQ(t.player.facing, -90.0f);
    EXPECT_FLOAT_EQ(t.body->yaw, -90.0f);
}

TEST(PlayerClientSkillsTest, ItemTimersOutsideOneToSevenChangeNothing)
{
    SkillEnvironment t;
    auto running = [&] {
        int n = 0;
        for (const PlayerTimer& timer : t.player.itemTimers)
            n += timer.running;
        return n;
    };
    for (const char* line : {"itemTimer 9 5.0", "itemTimer 0 5.0", "itemTimer -1 5.0", "itemTimer 8 5.0"})
        t.Run(line);
    EXPECT_EQ(running(), 0);
    t.Run("itemTimer 3 5.0");
    EXPECT_EQ(running(), 1);
    EXPECT_FLOAT_EQ(t.player.GetItemTimer(3), 5.0f);

    t.Run("kill 17");
    t.Run("kill 17");
    t.Run("death 4");
    EXPECT_EQ(t.player.GetKillCount(17), 2);
    EXPECT_EQ(t.player.GetDeathCount(4), 1);
    EXPECT_EQ(t.player.GetKillCount(4), 0);
}
} // namespace
