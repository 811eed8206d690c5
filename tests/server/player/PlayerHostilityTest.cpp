#include "server/player/Player.h"

#include "server/ServerTestSupport.h"

#include "gamedata/MonsterArchetype.h"
#include "server/creatures/Actor.h"

#include <gtest/gtest.h>

namespace
{
struct Field
{
    Field()
    {
        archetype.CanPlayerAttack = true;
        archetype.CanBeAttacked = true;
        player = Add(new Player);
    }
    template <typename T> T* Add(T* s)
    {
        s->maxHealth = s->health = 10;
        server.game->AddEntity(s, 0, false);
        return s;
    }
    Actor* Monster()
    {
        auto* monster = Add(new Actor);
        monster->archetype = &archetype;
        return monster;
    }

    servertest::ScopedServer server;
    MonsterArchetype archetype;
    Player* player = nullptr;
};
} // namespace

TEST(PlayerHostilityTest, AMonsterLedByThePlayersPetIsNoEnemy)
{
    Field f;
    Actor* wild = f.Monster();
    EXPECT_TRUE(f.player->IsEnemyOf(wild));
    Actor* pet = f.Monster();
    ASSERT_TRUE(pet->SetLeader(f.player));
    EXPECT_FALSE(f.player->IsEnemyOf(pet));
    ASSERT_TRUE(wild->SetLeader(pet));
    EXPECT_FALSE(f.player->IsEnemyOf(wild));
    // An archetype the player may not attack is never an enemy.
    Actor* statue = f.Monster();
    MonsterArchetype still;
    statue->archetype = &still;
    EXPECT_FALSE(f.player->IsEnemyOf(statue));
    EXPECT_FALSE(f.player->IsEnemyOf(nullptr));
}

TEST(PlayerHostilityTest, PlayersWithoutCovenantsAreEnemiesUnlessExperienceIsShared)
{
    Field f;
    Player* other = f.Add(new Player);
    g_gameData->ShouldShareXP = false;
    EXPECT_TRUE(f.player->IsEnemyOf(other));
    g_gameData->ShouldShareXP = true;
    EXPECT_FALSE(f.player->IsEnemyOf(other));
    EXPECT_TRUE(f.player->IsAllyOf(other));
    EXPECT_FALSE(f.player->IsFriendlyWith(other)); // friendship needs a covenant
}

TEST(PlayerHostilityTest, TheCurrentAutomaticTargetHittingAgainKeepsItsTimer)
{
    Field f;
    g_gameData->AutoTarget = true;
    Actor* first = f.Monster();
    Actor* second = f.Monster();
    f.player->OnAttackedBy(first);
    EXPECT_EQ(f.player->autoTarget.Get(), first);
    ASSERT_TRUE(f.player->autoTargetTimer.armed);
    f.player->autoTargetTimer.remaining = 0.1f;
    f.player->OnAttackedBy(first);
    EXPECT_FLOAT_EQ(f.player->autoTargetTimer.remaining, 0.1f);
    // Another attacker takes over an automatic target out of reach, the running timer left as it is.
    first->position = WorldPos2(0, 500.0f, 500.0f);
    f.player->OnAttackedBy(second);
    EXPECT_EQ(f.player->autoTarget.Get(), second);
    EXPECT_FLOAT_EQ(f.player->autoTargetTimer.remaining, 0.1f);
    f.player->OnAttackedBy(f.player); // itself: ignored
    EXPECT_EQ(f.player->autoTarget.Get(), second);

    g_gameData->AutoTarget = false;
    f.player->autoTarget = nullptr;
    f.player->OnAttackedBy(first);
    EXPECT_EQ(f.player->autoTarget.Get(), nullptr);
}
