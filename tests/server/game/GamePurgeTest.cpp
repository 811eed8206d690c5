/*
 * Purges entities from a three-level world and checks what goes, what stays and when objects are
 * really deleted. The tests share PurgeWorld, which fills levels and makes the purge timer due,
 * then call PurgeEntities or let an update reach it, and count what is left. An unforced purge
 * leaves the count unchanged until the next tick, while a forced one outside the entity loop
 * empties the level at once. Inside the loop the slot is freed first and the object dies later,
 * which two Entity subclasses observe through a shared flag.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/FixtureWorld.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <vector>

using servertest::ScopedServer;

namespace
{
// Three levels in a row (0, 1, 2), each with a populated first block.
struct PurgeWorld
{
    PurgeWorld() : world(3, 1, 0, g_gameData->LevelWidth, g_gameData->LevelHeight)
    {
        game.CreateLevelStates(3);
        for (int level = 0; level < 3; ++level)
            game.GetLevelState(level)->MarkExplored(0);
        // The first test depends on this share: at 0.75 a due purge passes over 2999 entities and
        // runs at 3000, so another value moves that boundary.
        game.PurgeEntitiesThreshold = 0.75f;
    }

    Entity* Add(int level)
    {
        auto* entity = new Entity;
        entity->position = WorldPos2(level, 1.0f, 1.0f);
        EXPECT_GE(game.AddEntity(entity, 0, false), 0);
        return entity;
    }

    void Fill(int level, int count)
    {
        for (int i = 0; i < count; ++i)
            Add(level);
    }

    int CountIn(int level) const
    {
        std::vector<int> ids;
        game.CollectLevelEntityIds(level, ids);
        return int(ids.size());
    }

    void MakeDue() { game.timers[GameTimer::Purge].armed = true, game.timers[GameTimer::Purge].remaining = 0.0f; }

    // Order matters: game binds to the server's object and world is built after both, so the
    // constructor body finds them ready.
    ScopedServer server;
    Game& game = *server.game;
    FixtureWorld world;
};

class WatchedEntity : public Entity
{
public:
    explicit WatchedEntity(bool* deleted) : m_deleted(deleted) {}
    ~WatchedEntity() override { *m_deleted = true; }
    bool* m_deleted;
};

// Forces a purge when updated in the entity loop, the way a forced add does, and looks at the victim.
class PurgingEntity : public Entity
{
public:
    bool ShouldUpdate() const override { return true; }
    // Keeps the purger from being taken by the purge it starts, while its own Update is still
    // running.
    bool CanPurge() const override { return false; }
    void Update(float) override
    {
        g_game->PurgeEntities(true, position.cell, 0);
        slotFreed = g_game->GetEntity(victimId) == nullptr;
        // Reads the flag and not the victim, because the pointer could not be followed if the
        // purge had deleted it.
        aliveAfterPurge = !*victimDeleted;
    }
    int victimId = -1;
    bool* victimDeleted = nullptr;
    bool slotFreed = false;
    bool aliveAfterPurge = false;
};
} // namespace

TEST(GamePurgeTest, TheUnforcedPurgeRunsFromTheThresholdWhenDue)
{
    PurgeWorld w;
    w.Fill(0, 2999);
    // Due in both halves, so only the count, 2999 against 3000, decides whether the purge runs.
    w.MakeDue();
    w.game.PurgeEntities(false, -1, 0);
    w.server.Ticks(1);
    EXPECT_EQ(w.game.CountEntities(), 2999);

    w.Add(0);
    w.MakeDue();
    w.game.PurgeEntities(false, -1, 0);
    EXPECT_EQ(w.game.CountEntities(), 3000); // deleted through events, on the next pass
    w.server.Ticks(1);
    EXPECT_EQ(w.game.CountEntities(), 0);
    EXPECT_EQ(w.game.GetLevelState(0)->populatedCount, 0);
    EXPECT_TRUE(w.game.GetLevelState(0)->WasExplored(0)); // the map stays known
    EXPECT_TRUE(w.game.timers[GameTimer::Purge].armed);
    EXPECT_GT(w.game.timers[GameTimer::Purge].remaining, 0.0f);
}

TEST(GamePurgeTest, ALevelBesideAPlayerSurvivesAForcedPurgeAndTheLeastRecentlyVisitedGoes)
{
    PurgeWorld w;
    auto* player = new Player;
    player->position = WorldPos2(2, 5.0f, 5.0f);
    w.game.AddEntity(player, 0, false);
    // Level 0 is two away from the player on level 2 and loses its three entities; level 1 is one
    // away and keeps them.
    w.Fill(0, 3);
    w.Fill(1, 3); // beside the player's level
    w.game.PurgeEntities(true, -1, 0);
    EXPECT_EQ(w.CountIn(0), 0);
    EXPECT_EQ(w.CountIn(1), 3);
    EXPECT_EQ(w.CountIn(2), 1);

    EXPECT_EQ(w.game.GetLevelState(1)->populatedCount, 1);
}

TEST(GamePurgeTest, ABlockWithAnEntryAndUnpurgeableEntitiesStay)
{
    PurgeWorld w;
    Entity* kept = w.Add(0);
    kept->cantPurge = true;
    w.Add(0);
    w.game.PurgeEntities(true, -1, 0);
    EXPECT_EQ(w.CountIn(0), 1);
    EXPECT_EQ(w.game.GetEntity(kept->entityId), kept);
}

TEST(GamePurgeTest, NothingIsDeletedWhileTheEntityLoopRuns)
{
    PurgeWorld w;
    auto* player = new Player;
    player->position = WorldPos2(2, 5.0f, 5.0f);
    w.game.AddEntity(player, 0, false);
    auto* purger = new PurgingEntity;
    purger->position = WorldPos2(2, 1.0f, 1.0f);
    w.game.AddEntity(purger, 0, false);
    bool deleted = false;
    auto* victim = new WatchedEntity(&deleted);
    victim->position = WorldPos2(0, 1.0f, 1.0f);
    purger->victimId = w.game.AddEntity(victim, 0, false);
    purger->victimDeleted = &deleted;

    w.game.Update(0.05f);
    EXPECT_TRUE(purger->slotFreed);
    EXPECT_TRUE(purger->aliveAfterPurge);
    EXPECT_TRUE(deleted); // after the loop
}

TEST(GamePurgeTest, TheRetriesStopAfterDepthOneHundred)
{
    PurgeWorld w;
    // A block with an entry keeps its level populated and its entities: every attempt chooses the
    // same level, removes nothing and tries again.
    for (int level = 1; level < 3; ++level)
        w.game.GetLevelState(level)->populatedCount = 0;
    w.game.GetLevelState(0)->blockEntries[0] = g_database->FindEntry("GameSystem");
    w.Add(0);
    // Returning at all is part of the check: with levels 1 and 2 at zero, level 0 is the one left
    // to choose, and it never empties.
    w.game.PurgeEntities(true, -1, 0);
    EXPECT_EQ(w.game.CountEntities(), 1);
    EXPECT_EQ(w.game.GetLevelState(0)->populatedCount, 1);
}
