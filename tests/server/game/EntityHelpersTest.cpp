/*
 * Runs Entity's helper methods on a small test server: deletes and fades, moves, sight, spreading,
 * attachments, owners, hazards and covenant lookups. A typical test builds a ScopedServer, creates
 * level states, adds entities through AddAt, then reads the result at once or runs server.Ticks so
 * that timed work takes place. Levels, collision grid and spawn system are global, so they must be
 * set up before the calls that use them and must not outlast the test.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/FixtureWorld.h"
#include "core/math/Angles.h"
#include "server/covenants/Covenant.h"
#include "server/SpawnSystem.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Shows when the object is really destroyed, which its own pointer cannot tell once the memory is
// gone. The bool must still exist when the destructor writes to it.
class WatchedEntity : public Entity
{
public:
    explicit WatchedEntity(bool* deleted) : m_deleted(deleted) {}
    ~WatchedEntity() override { *m_deleted = true; }
    bool* m_deleted;
};

// Sets position and destination to the same point before the entity joins the game, so that it is
// indexed where it stands and has nowhere to go. The entity must come from new, since the game
// deletes it later.
Entity* AddAt(Game& game, const WorldPos2& at, Entity* entity = nullptr)
{
    if (!entity)
        entity = new Entity;
    entity->position = at;
    entity->SetDestination(at);
    EXPECT_GE(game.AddEntity(entity, 0, false), 0);
    return entity;
}
} // namespace

TEST(EntityHelpersTest, ScheduleDeleteWithoutAFadeStopsBeingSolidAndGoesOnTheNextTick)
{
    ScopedServer server;
    server.game->CreateLevelStates(1);
    bool deleted = false;
    Entity* entity = AddAt(*server.game, WorldPos2(0, 5.0f, 5.0f), new WatchedEntity(&deleted));
    // The delete has two stages: the call clears solid and marks the entity as pending, and the
    // next tick destroys it. Until that tick the pointer may still be used.
    entity->ScheduleDelete(0.0f);
    EXPECT_FALSE(entity->solid);
    EXPECT_TRUE(entity->IsDeletePending());
    EXPECT_FALSE(deleted);
    server.Ticks(1);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(server.game->CountEntities(), 0);
}

TEST(EntityHelpersTest, ASecondDeleteOrTheSameFadeWhileAFadeRunsChangesNothing)
{
    ScopedServer server;
    server.game->CreateLevelStates(1);
    bool deleted = false;
    Entity* entity = AddAt(*server.game, WorldPos2(0, 5.0f, 5.0f), new WatchedEntity(&deleted));
    entity->ScheduleDelete(1.0f);
    server.Ticks(2);
    const float faded = entity->opacity;
    EXPECT_LT(faded, 1.0f);
    entity->ScheduleDelete(5.0f); // would stretch the fade and the delete
    entity->FadeTo(0.0f, 10.0f);  // same target, other time: the running fade goes on
    server.Ticks(1);
    // One tick is 0.05 s, so a one-second fade loses about 0.05 in it. Stretched to five or ten
    // seconds it would lose only about 0.01 or 0.005.
    EXPECT_NEAR(entity->opacity, faded - 0.049f, 1e-4f);
    // This makes 23 ticks in all, enough for the one-second delete but far short of the 100 that
    // five seconds would take.
    server.Ticks(20);
    EXPECT_TRUE(deleted); // still within the first second
}

TEST(EntityHelpersTest, FadesAndScalesStepToTheirTargetAndMovesCrossLevelBorders)
{
    ScopedServer server;
    FixtureWorld world(2, 1, 0, g_gameData->LevelWidth, g_gameData->LevelHeight);
    server.game->CreateLevelStates(2);
    Entity* entity = AddAt(*server.game, WorldPos2(0, g_gameData->LevelWidth - 1.0f, 10.0f));

    entity->GrowIn(0.5f);
    EXPECT_FLOAT_EQ(entity->scale, 0.0f);
    entity->FadeIn(0.0f); // no time: nothing
    EXPECT_FLOAT_EQ(entity->opacity, 1.0f);
    // Two units over the border into level 1 in 0.5 s: steps of 0.2 units.
    entity->MoveTo(WorldPos2(1, 1.0f, 10.0f), 0.5f);
    // Twelve ticks are 0.6 s, a little more than the 0.5 s given to the growth and the move, so
    // both have ended. The move needs 10 steps of 0.2 for its two units.
    server.Ticks(12);
    EXPECT_FLOAT_EQ(entity->scale, 1.0f);
    EXPECT_EQ(entity->position.cell, 1);
    EXPECT_NEAR(entity->position.x, 1.0f, 1e-3f);
    std::vector<int> ids;
    server.game->CollectLevelEntityIds(1, ids);
    EXPECT_EQ(ids, std::vector<int>{entity->entityId}); // the spatial index followed

    entity->MoveTo(WorldPos2(0, 3.0f, 3.0f), 0.0f); // no time: there at once
    EXPECT_EQ(entity->position.cell, 0);
    EXPECT_FLOAT_EQ(entity->position.x, 3.0f);
}

TEST(EntityHelpersTest, RelocateSkipsFakeAndMissingLevelsAndUsesAnUngeneratedLevelsPlaceAsGiven)
{
    ScopedServer server;
    servertest::ScopedLevelTable levels(2);
    levels.world.GetLevel(1)->area->FakeLevel = true;
    server.game->CreateLevelStates(2);
    Entity* entity = AddAt(*server.game, WorldPos2(0, 5.0f, 5.0f));

    // Level 1 is marked fake, level 2 lies past the two-level table and -1 is no level. A refused
    // call changes nothing, so one entity serves all three.
    for (const WorldPos2& nowhere : {WorldPos2(1, 9.0f, 9.0f), WorldPos2(2, 9.0f, 9.0f), WorldPos2(-1, 9.0f, 9.0f)})
    {
        entity->Relocate(nowhere, false);
        EXPECT_EQ(entity->position.cell, 0);
        EXPECT_FLOAT_EQ(entity->position.x, 5.0f);
    }
    // The destination must change together with the position, or the entity would keep its old
    // goal.
    entity->Relocate(WorldPos2(0, 20.0f, 30.0f), false);
    EXPECT_FLOAT_EQ(entity->position.x, 20.0f);
    EXPECT_FLOAT_EQ(entity->gridPosition.y, 30.0f);
}

TEST(EntityHelpersTest, RelocateAndSightUseTheGamesPlacementAndLineTests)
{
    ScopedServer server;
    servertest::ScopedLevelTable levels(1);
    servertest::GiveOpenLayout(levels.world.GetLevel(0));
    servertest::ScopedCollisionGrid grid;
    g_gameData->CollisionLeeway = 0.25f;
    server.game->CreateLevelStates(1);
    Entity* rock = AddAt(*server.game, WorldPos2(0, 40.0f, 40.0f));
    rock->radius = 1.0f;
    Entity* entity = AddAt(*server.game, WorldPos2(0, 100.0f, 100.0f));
    entity->radius = 1.0f;

    // Rings 0 and 1 overlap the rock; the first cell of ring 2 lies two cells along -x and +y.
    entity->Relocate(WorldPos2(0, 40.2f, 40.1f), false);
    // The rings centre on the whole cell (40, 40), not on the fraction asked for. Ring 1 reaches
    // at most 1.41 units from the rock, less than the two radii together (2), while (38, 42) is
    // 2.83 away.
    EXPECT_FLOAT_EQ(entity->position.x, 38.0f);
    EXPECT_FLOAT_EQ(entity->position.y, 42.0f);
    EXPECT_FLOAT_EQ(entity->gridPosition.x, 38.0f);
    entity->TeleportNear(WorldPos2(0, 70.0f, 40.0f));
    EXPECT_FLOAT_EQ(entity->position.x, 70.0f);

    // Sight stops at a wall cell, not at water.
    Entity* viewer = AddAt(*server.game, WorldPos2(0, 10.0f, 10.0f));
    Entity* target = AddAt(*server.game, WorldPos2(0, 30.0f, 10.0f));
    // Cell (20, 10) lies on the line between the two entities. Only the last flag differs between
    // the two Block calls, so it alone decides whether sight passes.
    servertest::Block(levels.world.GetLevel(0), 20, 10, true, false);
    EXPECT_TRUE(Entity::CanSee(viewer, target));
    servertest::Block(levels.world.GetLevel(0), 20, 10, true, true);
    EXPECT_FALSE(Entity::CanSee(viewer, target));
}

TEST(EntityHelpersTest, SpreadPlacesACopyOnAFreeNeighbouringCellOnly)
{
    ScopedServer server;
    servertest::ScopedLevelTable levels(1);
    Level* level = levels.world.GetLevel(0);
    servertest::GiveOpenLayout(level);
    servertest::ScopedCollisionGrid grid;
    server.game->CreateLevelStates(1);
    ScopedRandom random(11);
    SpawnSystem spawns;
    // The global points at a local object, so it is cleared on the last line. The checks in
    // between are EXPECTs, which do not leave the function early.
    g_spawnSystem = &spawns;
    auto* source = new Entity;
    source->SetEntryByName("ObjectBare");
    AddAt(*server.game, WorldPos2(0, 50.0f, 50.0f), source);

    auto wallAround = [level](bool walled)
    {
        for (int y = 49; y <= 51; ++y)
            for (int x = 49; x <= 51; ++x)
                if (x != 50 || y != 50)
                    servertest::Block(level, x, y, walled, walled);
    };
    wallAround(true);
    source->Spread(0.0f, 0.0f, 0.0f);
    source->Spread(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(server.game->CountEntities(), 1) << "walled in: no copy";

    // Open but for the column along -x: copies stand on the open grid points only.
    wallAround(false);
    for (int y = 49; y <= 51; ++y)
        servertest::Block(level, 49, y, true, true);
    // Five neighbours are open, two at x 50 and three at x 51. Eight tries give at most eight
    // copies, and a try may give none, so the count is checked as a range.
    for (int i = 0; i < 8; ++i)
        source->Spread(0.0f, 0.0f, 0.0f);
    int copies = 0;
    for (int id = 0; id < Game::kEntitySlots; ++id)
        if (Entity* copy = server.game->GetEntity(id); copy && copy != source)
        {
            ++copies;
            EXPECT_EQ(copy->GetEntry(), source->GetEntry());
            EXPECT_FLOAT_EQ(copy->position.x, std::round(copy->position.x));
            EXPECT_FLOAT_EQ(copy->position.y, std::round(copy->position.y));
            EXPECT_GE(copy->position.x, 50.0f) << "never on the wall along -x";
            // A diagonal neighbour is 1.41 units off, so 1.5 admits the whole first ring and rules
            // out two cells away.
            EXPECT_LE(WorldPos2::Distance(copy->position, source->position), 1.5f);
        }
    EXPECT_GE(copies, 1);
    EXPECT_LE(copies, 8);
    g_spawnSystem = nullptr;
}

TEST(EntityHelpersTest, SightNearbyNeedsNoLineAndRelativeDirectionsFollowTheFacing)
{
    ScopedServer server;
    server.game->CreateLevelStates(1);
    Entity* viewer = AddAt(*server.game, WorldPos2(0, 10.0f, 10.0f));
    Entity* target = AddAt(*server.game, WorldPos2(0, 11.0f, 10.0f));
    EXPECT_TRUE(Entity::CanSee(viewer, viewer));
    EXPECT_TRUE(Entity::CanSee(viewer, target)); // one grid cell away
    EXPECT_FALSE(Entity::CanSee(nullptr, target));

    // A wall that blocks sight between two farther entities.
    Entity* far = AddAt(*server.game, WorldPos2(0, 30.0f, 10.0f));
    Entity* wall = AddAt(*server.game, WorldPos2(0, 20.0f, 10.0f));
    // The wall covers x 18 to 22 on the line of sight. Its size stays the same for both checks, so
    // the flag alone decides.
    wall->radius = 2.0f;
    wall->blocksSight = true;
    EXPECT_FALSE(Entity::CanSee(viewer, far));
    wall->blocksSight = false;
    EXPECT_TRUE(Entity::CanSee(viewer, far));

    struct Case
    {
        float facing;
        int direction;
    } cases[] = {{-90.0f, 0}, {-45.0f, 1}, {0.0f, 2}, {45.0f, 3}, {90.0f, 4}, {135.0f, 5}, {180.0f, 6}, {-135.0f, 7}};
    // For a target at 0 degrees the direction is (facing + 90) / 45, counted round in eights:
    // facing 0 gives 2, straight ahead, and -135 gives -1, which wraps to 7.
    for (const Case& c : cases)
    {
        viewer->facing = c.facing; // the target lies at 0 degrees from the viewer
        EXPECT_EQ(viewer->GetRelativeDirection(target), c.direction) << c.facing;
    }
}

TEST(EntityHelpersTest, AttachmentsHangAtTheirPointAndLeaveThroughTheQueue)
{
    ScopedServer server;
    server.game->CreateLevelStates(1);
    Entity* parent = AddAt(*server.game, WorldPos2(0, 10.0f, 10.0f));
    Entity* child = Entity::SpawnAttachedEntity(parent, "Wisp/wisp.mdl", "", 0.5f, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(child->parentAttachPoint, -1); // no model on the parent
    EXPECT_FLOAT_EQ(child->scale, 0.5f);
    EXPECT_TRUE(parent->HasChildAt(""));
    EXPECT_FALSE(parent->RemoveAttachmentsAt("Models/Other.mdl", ""));
    EXPECT_TRUE(parent->RemoveAttachmentsAt(child->modelName, ""));
    EXPECT_TRUE(parent->children.empty());
    // Definitions name the model without its folder, as it was spawned.
    ASSERT_NE(Entity::SpawnAttachedEntity(parent, "Wisp/wisp.mdl", "", 0.5f, nullptr), nullptr);
    EXPECT_TRUE(parent->RemoveAttachmentsAt("wisp/WISP.mdl", ""));
    EXPECT_TRUE(parent->children.empty());
    // The parent's list was emptied at once; after this tick both wisps have left the game too.
    server.Ticks(1);
    EXPECT_EQ(server.game->CountEntities(), 1);

    // No player near: no timed attachment.
    EXPECT_EQ(Entity::SpawnTimedAttachment(parent, "Wisp/wisp.mdl", "", 1.0f), nullptr);
    auto* player = new Player;
    AddAt(*server.game, WorldPos2(0, 12.0f, 10.0f), player);
    Entity* timed = Entity::SpawnTimedAttachment(parent, "Wisp/wisp.mdl", "", 0.1f);
    ASSERT_NE(timed, nullptr);
    EXPECT_TRUE(timed->flags & EntityBase::kFlagHideModel);
    // Three ticks are 0.15 s, longer than the 0.1 s lifetime. The list may still hold an entry,
    // but its pointer then reads null.
    server.Ticks(3);
    EXPECT_TRUE(parent->children.empty() || !parent->children[0].Get());
}

TEST(EntityHelpersTest, DeletingAListFreesTheSlotsFirstAndOwnersGoToTheRoot)
{
    ScopedServer server;
    server.game->CreateLevelStates(1);
    Entity* a = AddAt(*server.game, WorldPos2(0, 1.0f, 1.0f));
    Entity* b = AddAt(*server.game, WorldPos2(0, 2.0f, 1.0f));
    const int idA = a->entityId;
    std::vector<SafePointer> list = {SafePointer(a), SafePointer(b)};
    Entity::RemoveFromList(list, b);
    ASSERT_EQ(list.size(), 1u);
    Entity::DeleteEntitiesInList(list);
    EXPECT_TRUE(list.empty());
    // No tick has run: the slot is empty as soon as the call returns. The id was saved beforehand
    // because a must not be read any more.
    EXPECT_EQ(server.game->GetEntity(idA), nullptr);
    EXPECT_EQ(server.game->CountEntities(), 1);

    Entity root;
    Entity middle;
    Entity leaf;
    // Middle gets its owner first, so that leaf is given an entity that is itself owned and must
    // answer root instead.
    middle.SetOwner(&root);
    leaf.SetOwner(&middle);
    EXPECT_EQ(leaf.GetOwner(), &root);
    leaf.SetOwner(nullptr);
    EXPECT_EQ(leaf.GetOwner(), nullptr);
}

TEST(EntityHelpersTest, SmallQueriesAnswerFromTheEntryAndTheCovenant)
{
    ScopedServer server("Respawner\n{\nType Object\n}\nStayer\n{\nType Object\nDontRespawn 1\n}\n"
                        "Burning\n{\nType Info\nSourceType Fire\nSourceStrength 2.6\n}\n"
                        "Faint\n{\nType Info\nSourceStrength 0.4\n}\n"
                        "Hazardous\n{\nType Object\nHazard Faint\nHazard Missing\nHazard Burning\n}\n");
    // Without an entry the answer is yes, as for an entry that lacks DontRespawn.
    Entity bare;
    EXPECT_TRUE(bare.CanRespawn());
    bare.SetEntryByName("Respawner");
    EXPECT_TRUE(bare.CanRespawn());
    bare.SetEntryByName("Stayer");
    EXPECT_FALSE(bare.CanRespawn());
    EXPECT_EQ(bare.GetCovenantLeaderEntity(), nullptr);
    EXPECT_EQ(bare.GetCovenantDefinitionValue(), -1);

    Entity burning;
    burning.AddHazardsFromEntry(g_database->FindEntry("Hazardous"));
    ASSERT_EQ(burning.hazards.size(), 2u); // the unknown name is skipped
    EXPECT_FLOAT_EQ(burning.GetHazardValue(), 0.0f); // the physical one rounds to 0
    EXPECT_FLOAT_EQ(burning.GetHazardValueOfKind(DamageType::Fire), 2.6f);
    EXPECT_FALSE(burning.AnyHazardActive());

    auto* covenant = new Covenant;
    server.game->AddCovenant(covenant);
    Entity leader;
    covenant->leader = &leader;
    Entity member;
    // The index is read only once the covenant is in the game. The member finds its leader through
    // that index, not through a pointer of its own.
    member.covenantIndex = covenant->index;
    EXPECT_EQ(member.GetCovenantLeaderEntity(), &leader);
}
