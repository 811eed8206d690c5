/*
 * Spreads fire over a small level and checks which tiles catch, which blocks count as burned and
 * which attacks start a blaze. FireWorld answers for every tile with the same burning object
 * through the tileFireObject hook, so a fire shows up as one more entity named ObjectBurning and
 * CountFires reads the outcome. Most tests call SpreadFireInArea directly; its last argument
 * decides whether the fire catches for certain or by EnvironmentFireChance and the area's own
 * factor. The final test comes in through CombatSystem and Projectile instead, and so raises both
 * values to 1.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/EnumNames.h"
#include "gamedata/DamageList.h"
#include "server/CombatSystem.h"
#include "server/SpawnSystem.h"
#include "server/entities/Projectile.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
// The two rings differ in EnvironmentFire alone, so a difference between them in the last test can
// only come from that field.
const char* kFireContent = R"(
ObjectBurning
{
	Type Object
	EnvironmentFire 1
}
ProjBurningRing
{
	Type Projectile
	ProjectileType Ring
	StartDistance 8
	Life 4
	EnvironmentFire 1
}
ProjPlainRing
{
	Type Projectile
	ProjectileType Ring
	StartDistance 8
	Life 4
}
)";

// One level whose every tile names a burning object, a spawn system, and a seeded random stream.
struct FireWorld
{
    FireWorld() : server(kFireContent), levels(1), random(5)
    {
        saved = g_spawnSystem;
        g_spawnSystem = &spawn;
        server.game->CreateLevelStates(1);
        server.game->tileFireObject = [](int, int, int) { return std::string("ObjectBurning"); };
    }
    ~FireWorld() { g_spawnSystem = saved; }

    int CountFires() const
    {
        int n = 0;
        for (const EntitySlot& slot : server.game->entities)
            n += slot.entity && slot.entity->GetEntry() && slot.entity->GetEntry()->Name() == "ObjectBurning" ? 1 : 0;
        return n;
    }

    ScopedServer server;
    ScopedLevelTable levels;
    ScopedRandom random;
    SpawnSystem spawn;
    SpawnSystem* saved = nullptr;
};

// With tiles 4 wide, tile 12 spans 48 to 52 on either axis.
const WorldPos2 kTileCentre(0, 50.0f, 50.0f); // the centre of tile (12, 12)
} // namespace

TEST(GameFireTest, LightningAloneBurnsNothingAndFireWithLightningDoes)
{
    struct Case
    {
        std::vector<int> types;
        bool burns;
    };
    for (const Case& c : std::vector<Case>{{{DamageType::Lightning}, false},
                                           {{DamageType::Fire, DamageType::Lightning}, true},
                                           {{DamageType::Fire}, true}})
    {
        FireWorld world;
        DamageList damage;
        for (int type : c.types)
            damage.AddRange(type, 5, 10);
        // Both radii are 0, so only the tile under the centre is tried and the count is 0 or 1.
        // Fire anywhere in the list is enough; lightning beside it does not prevent the blaze.
        EXPECT_EQ(world.server.game->SpreadFireInArea(&damage, kTileCentre, 0.0f, 0.0f, false, false, true), c.burns);
        EXPECT_EQ(world.CountFires(), c.burns ? 1 : 0);
    }
}

TEST(GameFireTest, TheOuterRadiusIsInclusiveAndABurningSpotCatchesNoSecondFire)
{
    // Tiles are 4 apart: the four neighbours lie exactly at 4, the diagonals at 5.66.
    for (const auto& [outer, fires] : std::vector<std::pair<float, int>>{{4.0f, 5}, {3.99f, 1}})
    {
        FireWorld world;
        Game& game = *world.server.game;
        EXPECT_TRUE(game.SpreadFireInArea(nullptr, kTileCentre, 0.0f, outer, false, false, true));
        EXPECT_EQ(world.CountFires(), fires) << outer;
        // The same call again finds every tile in reach already burning, so it starts nothing and
        // returns false.
        EXPECT_FALSE(game.SpreadFireInArea(nullptr, kTileCentre, 0.0f, outer, false, false, true));
        EXPECT_EQ(world.CountFires(), fires) << outer;
        EXPECT_TRUE(game.IsEnvironmentFireAt(kTileCentre));
    }
}

TEST(GameFireTest, ChanceFollowsTheSettingAndTilesWithoutABurningObjectNeverCatch)
{
    FireWorld world;
    Game& game = *world.server.game;
    g_gameData->EnvironmentFireChance = 0.0f;
    EXPECT_FALSE(game.SpreadFireInArea(nullptr, kTileCentre, 0.0f, 8.0f, false, false, false));
    g_gameData->EnvironmentFireChance = 1.0f;
    EXPECT_FALSE(game.SpreadFireInArea(nullptr, kTileCentre, 0.0f, 8.0f, false, false, false)); // area mult 0
    // Chance and area factor now both stand at 1, so tiles catch for certain even with the last
    // argument false.
    world.levels.world.GetLevel(0)->area->EnvironmentFireChanceMult = 1.0f;
    game.tileFireObject = [](int, int column, int) { return column == 12 ? std::string("ObjectBurning") : ""; };
    EXPECT_TRUE(game.SpreadFireInArea(nullptr, kTileCentre, 0.0f, 4.0f, false, false, false));
    EXPECT_EQ(world.CountFires(), 3); // the column's own tile and those above and below it
}

TEST(GameFireTest, SpreadingMarksTheSourceBlockBurnedWhenNothingThereCanBurn)
{
    FireWorld world;
    Game& game = *world.server.game;
    game.tileFireObject = [](int, int, int) { return std::string(); };
    EXPECT_FALSE(game.IsTileBurned(kTileCentre));
    // The return value speaks of new fires only. The flag set here marks the source's block as
    // burned even though no fire was placed.
    EXPECT_FALSE(game.SpreadFireInArea(nullptr, kTileCentre, 0.0f, 4.0f, false, true, false));
    EXPECT_TRUE(game.IsTileBurned(kTileCentre));
    EXPECT_FALSE(game.IsTileBurned(WorldPos2(0, 90.0f, 50.0f))); // the next block across
}

TEST(GameFireTest, TheBurnedShareCountsHouseBlocksOnlyAndIsZeroWithoutHouses)
{
    servertest::BlockKinds kinds; // outlives the level
    FireWorld world;
    Game& game = *world.server.game;
    Level* level = world.levels.world.GetLevel(0);
    servertest::GiveOpenLayout(level);
    kinds.Apply(level, {});
    LevelState& state = *game.GetLevelState(0);
    state.Init();
    state.burned[5] = state.burned[6] = true;
    // With no house blocks there is nothing to divide by, and the share has to come back as 0.
    EXPECT_EQ(game.GetBurnedFraction(0), 0.0f); // burned blocks but no houses
    EXPECT_EQ(game.CountBurnedHouseBlocks(0), 0);

    // Only the block kinds change; the marks on 5 and 6 stay. With two houses, block 1 alone gives
    // 1 / 2 = 0.5.
    kinds.Apply(level, {1, 1}); // blocks 0 and 1 are houses
    state.burned[1] = true;
    EXPECT_FLOAT_EQ(game.GetBurnedFraction(0), 0.5f);
    state.burned[0] = true;
    EXPECT_FLOAT_EQ(game.GetBurnedFraction(0), 1.0f); // four burned blocks, two of them houses
    EXPECT_EQ(game.CountBurnedHouseBlocks(0), 2);
    game.ClearBurnedBlocks(0);
    EXPECT_EQ(game.GetBurnedFraction(0), 0.0f);
    // Clearing takes the marks off blocks that are no houses as well.
    EXPECT_FALSE(state.IsBurned(5));
}

// Area damage and burning rings set the ground round them alight, as the fire chance allows.
TEST(GameFireTest, AFireBlastAndABurningRingSetTheGroundAlight)
{
    {
        FireWorld world;
        g_gameData->EnvironmentFireChance = 1.0f;
        world.levels.world.GetLevel(0)->area->EnvironmentFireChanceMult = 1.0f;
        // Created after the world and destroyed before it ends, so the combat system never
        // outlives the server it works with.
        CombatSystem::Create();
        DamageList fire;
        fire.AddRange(DamageType::Fire, 5, 10);
        g_combatSystem->DamageArea(nullptr, kTileCentre, 8.0f, fire, false, nullptr);
        EXPECT_GE(world.CountFires(), 1);
        CombatSystem::Destroy();
    }
    for (const auto& [entry, burns] : std::vector<std::pair<const char*, bool>>{{"ProjBurningRing", true},
                                                                                {"ProjPlainRing", false}})
    {
        FireWorld world;
        g_gameData->EnvironmentFireChance = 1.0f;
        world.levels.world.GetLevel(0)->area->EnvironmentFireChanceMult = 1.0f;
        CombatSystem::Create();
        auto* owner = new Entity;
        owner->position = kTileCentre;
        ASSERT_GE(world.server.game->AddEntity(owner, 0, true), 0);
        ProjectileLaunch launch;
        launch.entryName = entry;
        launch.source = owner;
        launch.targetPosition = kTileCentre;
        auto* ring = dynamic_cast<Projectile*>(Projectile::Fire(g_database->FindEntry(entry), launch));
        ASSERT_NE(ring, nullptr) << entry;
        // Places the ring on the tile centre, whatever position the launch gave it, so that one
        // short update is enough to judge the ground round it.
        ring->SetPosition(kTileCentre);
        ring->Update(0.05f);
        // Comparing two bools checks both ways: the burning ring must light at least one tile and
        // the plain one none.
        EXPECT_EQ(world.CountFires() >= 1, burns) << entry;
        CombatSystem::Destroy();
    }
}
