/*
 * Drives a Player through animation updates, play time, interactions and target choice, checking
 * the state each call leaves behind. The animation test needs a resource manager that serves a
 * fixture model, because the player's clip names come from a loaded model. The interaction and
 * target tests add entities to a scoped game first, since targets are looked up by entity id.
 */
#include "server/player/Player.h"

#include "server/ServerTestSupport.h"

#include "content/ModelResource.h"
#include "content/ResourceManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
// Every model is the walker fixture, loaded when first asked for.
struct ScopedWalkerModels
{
    ScopedWalkerModels()
    {
        g_resourceManager = &manager;
        // Static storage keeps the text alive for every later load, and lets the lambda below use
        // it without a capture.
        static const std::string text = servertest::ServerFixture("walker.mdl");
        manager.RegisterType([](const std::string& name, char*, int, int user) -> Resource*
                             { return ModelResource::Create(name, const_cast<char*>(text.data()), int(text.size()), user); },
                             nullptr, "mdl", kResourceMemoryGraphics, false, "", true);
    }
    ~ScopedWalkerModels()
    {
        // The manager is stopped while the global pointer still refers to it, and only then is the
        // pointer cleared.
        manager.Stop();
        g_resourceManager = nullptr;
    }
    ResourceManager manager;
};
} // namespace

TEST(PlayerUpdateTest, StoppingTurnsTheWalkIntoIdleInTheSameTick)
{
    // Declared before the server, so it is destroyed after it, and the manager outlives the
    // entities that use its models.
    ScopedWalkerModels models;
    servertest::ScopedServer server;
    auto* player = new Player;
    player->maxHealth = player->health = 10;
    ResourceHandle loaded; // in memory before the player asks for it
    g_resourceManager->Request("Models/walker.mdl", loaded);
    ASSERT_NE(loaded.Get(), nullptr);
    player->SetModel("walker.mdl");
    server.game->AddEntity(player, 0, false);
    ASSERT_NE(player->GetModelResource(), nullptr);
    player->isMoving = true;
    player->Update(0.05f);
    EXPECT_EQ(player->currentAnimationName, "walk");
    // A single update after the flag drops must already switch the clip; there is no tick in which
    // a standing player still walks.
    player->isMoving = false;
    player->Update(0.05f);
    EXPECT_EQ(player->currentAnimationName, "idle");

    // Dead: the dying animation once, then the dead loop when it has finished.
    player->health = 0;
    player->Update(0.05f);
    EXPECT_EQ(player->currentAnimationName, "dying");
    EXPECT_EQ(player->deathAnimationState, Player::kDeathAnimationDying);
    // At most ten steps of 0.1, one second in all, so an animation that never finishes fails the
    // test instead of hanging it.
    for (int i = 0; i < 10 && player->deathAnimationState != Player::kDeathAnimationDead; ++i)
        player->Update(0.1f);
    EXPECT_EQ(player->currentAnimationName, "dead");
}

TEST(PlayerUpdateTest, PlayTimeRollsOverIntoDaysAndAFullDayCounterReadsMinusOne)
{
    Player player;
    player.funStats[CharacterFunStat::TimePlayedMilliSeconds] = Player::kMillisecondsPerDay;
    // The counter sits at exactly one day, and 0.001 s adds 1 ms. That passes the limit, so a day
    // is taken off, leaving 1 ms and raising the day count from 0 to 1.
    player.AddPlayTime(0.001f);
    EXPECT_EQ(player.GetFunStat(CharacterFunStat::TimePlayedMilliSeconds), 1);
    EXPECT_EQ(player.GetFunStat(CharacterFunStat::TimePlayedDays), 1);

    player.funStats[CharacterFunStat::TimePlayedMilliSeconds] = Player::kMillisecondsPerDay;
    // With the day counter at its largest int, another rollover cannot be counted, and the stat
    // reads -1 instead of wrapping.
    player.funStats[CharacterFunStat::TimePlayedDays] = std::numeric_limits<int>::max();
    player.AddPlayTime(0.002f);
    EXPECT_EQ(player.GetFunStat(CharacterFunStat::TimePlayedDays), -1);
    // Exactly a day is not yet a day.
    player.funStats[CharacterFunStat::TimePlayedMilliSeconds] = Player::kMillisecondsPerDay - 50;
    // 50 ms brings the counter to exactly kMillisecondsPerDay. It stays there, because the
    // rollover needs more than a full day.
    player.AddPlayTime(0.05f);
    EXPECT_EQ(player.GetFunStat(CharacterFunStat::TimePlayedMilliSeconds), Player::kMillisecondsPerDay);
}

TEST(PlayerUpdateTest, InteractionsNameEntitiesExceptTheCovenantKind)
{
    servertest::ScopedServer server;
    auto* player = new Player;
    auto* other = new Sentient;
    server.game->AddEntity(player, 0, false);
    server.game->AddEntity(other, 0, false);
    player->SetInteraction(2, other->entityId);
    EXPECT_EQ(player->GetInteractionTarget(), other);
    EXPECT_EQ(player->interactionSentient.Get(), other);
    EXPECT_TRUE(player->IsInteractionKind2());
    // The id travels in 13 bits.
    player->SetInteraction(2, other->entityId + 8192);
    EXPECT_EQ(player->GetInteractionTarget(), other);
    // Kind 32 names a covenant by its index: no entity becomes the target.
    player->SetInteraction(32, other->entityId);
    EXPECT_EQ(player->GetInteractionTarget(), nullptr);
    EXPECT_EQ(player->interactionKind, 32);
    // 4001 fits in 13 bits and passes the mask unchanged, but no entity here has that id, so the
    // lookup gives null.
    player->SetInteraction(0, 4001 & 0x1fff);
    EXPECT_EQ(player->GetInteractionTarget(), nullptr);
}

TEST(PlayerUpdateTest, TheCurrentTargetIsTheLivingFocusElseTheAutomaticTargetWhileAttacking)
{
    servertest::ScopedServer server;
    auto* player = new Player;
    auto* foe = new Sentient;
    auto* attacker = new Sentient;
    for (Sentient* s : {static_cast<Sentient*>(player), foe, attacker})
    {
        // Health above zero makes all three count as living, which the choice of target depends
        // on.
        s->maxHealth = s->health = 10;
        server.game->AddEntity(s, 0, false);
    }
    player->autoTarget = attacker;
    // An automatic target alone is not enough: the player is not attacking yet, so there is no
    // current target.
    EXPECT_EQ(player->GetCurrentTarget(), nullptr);
    player->SetInteraction(3, 4095); // attacking, nothing under the cursor
    EXPECT_EQ(player->GetCurrentTarget(), attacker);
    // A living entity under the cursor takes precedence over the automatic target, which is still
    // set.
    player->SetInteraction(3, foe->entityId);
    EXPECT_EQ(player->GetCurrentTarget(), foe);
    // The interaction still names foe, but a dead focus is passed over and the choice falls back
    // to the automatic target.
    foe->health = 0;
    EXPECT_EQ(player->GetCurrentTarget(), attacker);
}
