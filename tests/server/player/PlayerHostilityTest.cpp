/*
 * Checks how a player tells enemies from allies, picks an automatic target when hit, and has kill
 * experience and zombie resistance worked out. Field supplies a running server, one attackable
 * archetype and a player; tests add monsters or further players and read the answer back from the
 * player. World settings are written through the shared g_gameData, so a test sets the switch it
 * depends on just before the call that reads it.
 */
#include "server/player/Player.h"

#include "server/ServerTestSupport.h"

#include "gamedata/MonsterArchetype.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"

#include <gtest/gtest.h>

namespace
{
// Monsters hold a pointer to the fixture's one archetype, so a change to it would show in each
// monster that Monster() made.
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
        // Health is filled in before the entity joins the game, so it enters alive at 10 of 10.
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
    // Leadership is followed through more than one step: wild follows pet, pet follows the player,
    // so wild stops being an enemy although its direct leader is no player.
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
    // Winding the timer down by hand makes a restart visible: had the second hit armed it afresh,
    // the value would no longer be 0.1.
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

// The experience of a kill: half while the player's covenant shares an adventure, and split among
// the active players when the world splits it.
TEST(PlayerHostilityTest, ExperienceIsHalvedOnASharedAdventureAndSplitAmongTheActivePlayers)
{
    // The two factors multiply: with a partner and two players sharing, 0.5 * 1/2 gives 0.25.
    // Three players without the split still get 1.0 each.
    const struct
    {
        bool partner, split;
        int players;
        float mult;
    } cases[] = {{false, false, 1, 1.0f}, {true, false, 1, 0.5f},        {false, true, 1, 1.0f},
                 {false, true, 3, 1.0f / 3.0f}, {true, true, 2, 0.25f}, {false, false, 3, 1.0f}};
    for (const auto& k : cases)
    {
        Field f;
        auto* covenant = new PlayerCovenant;
        f.server.game->AddCovenant(covenant);
        covenant->leader = f.player;
        f.player->covenantIndex = covenant->index;
        // A partner index one above the player's own covenant is enough to halve the experience,
        // though no covenant was added for it; -1 stands for no partner.
        covenant->adventurePartner = k.partner ? covenant->index + 1 : -1;
        g_gameData->ShouldSplitXP = k.split;
        // Counting starts at 1 because Field has already added the first player.
        for (int i = 1; i < k.players; ++i)
            f.Add(new Player);
        EXPECT_FLOAT_EQ(f.player->GetXpMultiplier(), k.mult) << k.partner << k.split << k.players;
    }
}

TEST(PlayerHostilityTest, APlayersZombieResistanceStartsAtTheWorldsSetting)
{
    Field f;
    g_gameData->PlayerStartingZombieResistance = 35;
    f.player->RecalculateStats(false);
    EXPECT_EQ(f.player->GetStat(CharacterStat::ResistanceZombie), 35);
    // The setting applies to players: a monster recalculated under the same value of 35 stays at
    // 0.
    Actor* monster = f.Monster();
    monster->RecalculateStats(false);
    EXPECT_EQ(monster->GetStat(CharacterStat::ResistanceZombie), 0);
}
