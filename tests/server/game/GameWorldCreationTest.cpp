/*
 * Checks how a game builds its world: the size it picks, the gates, stashes, rival covenants and
 * clock it places, how many planets start settled, and what a restart does to players already in
 * the game. Apart from the size draw, which needs only a random generator, each test builds a
 * StarterWorldGame, sets its variables, takes Settings() from it and hands those to StartWorld or
 * CreateWorld. Results are then read from the game's entity table and from the scoped world. The
 * variables are set before Settings() is called, so that the new world is made from them.
 */
#include "server/game/StarterWorldGame.h"

#include "content/DatabaseEntry.h"
#include "server/ScopedSpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"
#include "server/entities/Stash.h"
#include "server/game/WorldModifier.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using servertest::StarterWorldGame;

namespace
{
class WorldCreationTest : public worldtest::StarterWorldTest
{
};

// Counts the slots whose entity is a T or derives from it. A null entity pointer casts to null and
// adds 0, so empty slots need no check of their own.
template <class T> int CountOf(const Game& game)
{
    int n = 0;
    for (const EntitySlot& slot : game.entities)
        n += dynamic_cast<const T*>(slot.entity) ? 1 : 0;
    return n;
}
} // namespace

TEST_F(WorldCreationTest, AnUnsetWorldSizeIsDrawnAmongTheFirstFourAndNeverHuge)
{
    std::set<std::string> sizes;
    // The set keeps each distinct name once, so comparing it with the four names checks both that
    // no other name is drawn and that 200 seeds are enough to reach all four.
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        Random random;
        // Seeds each stream differently but repeatably, whichever one the draw uses: seed 1 gives
        // stream 0 the value 7919 and stream 2 the value 7921.
        for (int s = 0; s < kRandomStreamCount; ++s)
            random.Seed(s, seed * 7919u + uint32_t(s));
        // The generator is a local of this iteration, so the global pointer must be put back
        // before the closing brace or it would dangle.
        Random* saved = g_random;
        g_random = &random;
        sizes.insert(Game::PickWorldSizeName(0, false));
        g_random = saved;
    }
    EXPECT_EQ(sizes, (std::set<std::string>{"Tiny", "Small", "Standard", "Large"}));
    // A set size is not drawn at all: 5 names the size that the draw for 0 must not give. With the
    // flag true the same 5 is overruled and yields "OneSystem".
    EXPECT_EQ(Game::PickWorldSizeName(5, false), "Huge");
    EXPECT_EQ(Game::PickWorldSizeName(5, true), "OneSystem");
}

TEST_F(WorldCreationTest, ANewWorldGetsItsGatesStashesCovenantsAndClock)
{
    StarterWorldGame server;
    server.Set("WorldSize", 1);
    server.Set("WorldTime", 1);
    Game& game = *server.game;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(game.StartWorld(false, false, server.Settings(), "Hero", "World"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Unknown"), std::string::npos) << log;

    // A reference, not a copy: the seed check at the end reads the live world and would notice a
    // change.
    const World& world = server.scoped.world;
    EXPECT_TRUE(game.worldStarted && game.worldCreated);
    EXPECT_EQ(game.worldSizeName, "Tiny");
    EXPECT_EQ(int(game.levelStates.size()), world.LevelCount());
    EXPECT_EQ(game.firstLevelBits.size(), std::size_t(world.LevelCount()));
    // Four town gates, the player's gate, every level gate and the secret pairs.
    EXPECT_GE(CountOf<Gate>(game), 5 + 2 * world.numSecretLevels);
    EXPECT_NE(game.mainGate.Get(), nullptr);
    // Shared stashes are two entities in the world; with personal stashes the world must hold
    // none.
    EXPECT_EQ(CountOf<Stash>(game), g_gameData->UsePersonalStashes ? 0 : 2);
    // The world's three rivals, from its own list, and their starting terms.
    Covenant* bandits = game.FindCovenantByName("CovenantBandits");
    Covenant* raiders = game.FindCovenantByName("CovenantRaiders");
    ASSERT_TRUE(bandits && raiders && game.FindCovenantByName("CovenantMerchants"));
    // The number and the treaty state are read separately, each by the other covenant's index,
    // because the starting terms have to set both.
    EXPECT_EQ(bandits->GetRelation(raiders->index), 70.0f);
    EXPECT_EQ(bandits->GetRelationState(raiders->index), int(CovenantTreaty::Peace));
    EXPECT_GE(game.hourOfDay, 0.0);
    EXPECT_LT(game.hourOfDay, 24.0);
    EXPECT_LE(game.dayOfYear, 359);
    EXPECT_FALSE(game.worldModifiers.empty()); // the pace modifiers at least

    // Created once per game life.
    const int32_t seed = world.worldSeed;
    // StartWorld has already created the world, so this call must leave it alone; a second
    // creation would show as a changed seed.
    game.CreateWorld(server.Settings());
    EXPECT_EQ(world.worldSeed, seed);
}

// The first town is the player's: every computer covenant settles a rival town of its own, at the
// settlement in its centre, which founds it and brings its first ships.
TEST_F(WorldCreationTest, TheComputerCovenantsSettleRivalTownsAndLeaveTheFirstTownAlone)
{
    // Declared outside the loop so that it outlives each of the games built inside it.
    servertest::ScopedSpawnSystem spawns;
    for (const auto& [seed, size] : {std::pair<uint32_t, int>{1, 1}, {5, 1}, {9, 2}, {11, 3}})
    {
        StarterWorldGame server(seed);
        server.Set("WorldSize", size);
        server.Set("WorldTime", 1);
        Game& game = *server.game;
        ASSERT_TRUE(game.StartWorld(false, false, server.Settings(), "Hero", "World"));
        const World& world = server.scoped.world;
        // Insertion reports false for a cell already present, so two covenants sharing a home town
        // fail the check below.
        std::set<int> homes;
        int live = 0;
        for (int i = 0; i < game.GetCovenantCount(); ++i)
        {
            const auto* c = dynamic_cast<const ActorCovenant*>(game.GetCovenantAt(i));
            if (!c || c->eliminated)
                continue;
            ++live;
            SCOPED_TRACE(testing::Message() << "seed " << seed << " covenant " << c->GetName());
            EXPECT_GT(c->home.cell, 0);
            EXPECT_TRUE(world.IsTownLevel(c->home.cell));
            EXPECT_TRUE(homes.insert(c->home.cell).second);
            // Tallies for one covenant: members with a planet type near its home, and members that
            // are neither planets nor recruits.
            int settled = 0, ships = 0;
            for (const SafePointer& cell : c->members)
                if (const auto* a = cell.GetAs<Actor>())
                {
                    EXPECT_NE(a->position.cell, 0);
                    // A planet beyond kFounderRange adds nothing and fails nothing here, so the
                    // later check for exactly 1 means one settled planet close to home, not one
                    // planet in total.
                    if (a->planetType)
                        settled += WorldPos2::Distance(a->position, c->home) <= ActorCovenant::kFounderRange ? 1 : 0;
                    else if (!a->HasRecruitData())
                        ++ships;
                }
            EXPECT_EQ(settled, 1);
            EXPECT_GE(ships, 1);
        }
        EXPECT_EQ(live, 3) << seed;
        // The same rule from the other side: walks the entity table instead of the member lists,
        // so an actor in cell 0 that points at a computer covenant is caught even if that covenant
        // does not list it.
        for (const EntitySlot& slot : game.entities)
            if (const auto* a = dynamic_cast<const Actor*>(slot.entity); a && a->position.cell == 0)
                EXPECT_FALSE(dynamic_cast<const ActorCovenant*>(a->GetCovenant())) << seed << " " << a->GetDisplayName(false, false);
    }
}

TEST_F(WorldCreationTest, AFakeGameIsOneSystemWithoutModifiersGatesOrStashes)
{
    StarterWorldGame server;
    Game& game = *server.game;
    server.vars.FindOrCreate("WorldName", "")->SetString("World");
    // The first argument asks for the fake world. Both names are passed empty, so a start that
    // stored its arguments would wipe the "World" set above.
    ASSERT_TRUE(game.StartWorld(true, false, server.Settings("WorldOpeningScreen"), "", ""));
    // The world behind the menus leaves the player's chosen world as it was.
    EXPECT_EQ(server.vars.GetString("WorldName"), "World");
    EXPECT_EQ(game.worldSizeName, "OneSystem");
    EXPECT_TRUE(game.worldModifiers.empty());
    EXPECT_EQ(CountOf<Gate>(game), 0);
    EXPECT_EQ(CountOf<Stash>(game), 0);
    EXPECT_GT(server.scoped.world.LevelCount(), 0);
}

TEST_F(WorldCreationTest, WorldTimeOneSettlesOneAndTheOthersShareTheBaseSystemsPlanets)
{
    StarterWorldGame server;
    server.Set("WorldSize", 2);
    Game& game = *server.game;
    game.CreateWorld(server.Settings());
    const World& world = server.scoped.world;
    // No covenants at all is a valid input too: the count stays 1 and does not depend on the
    // number passed.
    for (int covenants : {0, 1, 3})
        EXPECT_EQ(game.ComputeSettledCount(1, covenants), 1) << covenants;
    // The starter "BaseSystem" holds 1 to 4 planets: a mean of 2.5.
    const double levels = double(world.LevelCount() - world.numSecretLevels);
    // Secret levels are left out of the level count. With 10 levels and 3 covenants the share is
    // 10 * 2.5 / 3 = 8.33 planets; at a percentage of 0.5 that is 4.17, rounded up to 5.
    EXPECT_EQ(game.ComputeSettledCount(2, 3), int(std::ceil(levels * 2.5 / 3.0 * g_gameData->PartiallySettledSectorPercent)));
    EXPECT_EQ(game.ComputeSettledCount(3, 0), int(std::ceil(levels * 2.5 * g_gameData->SettledSectorPercent)));
}

TEST_F(WorldCreationTest, AMonsterLevelBelowTheDifficultysStartGivesNoExtraLevels)
{
    StarterWorldGame server;
    server.Set("WorldSize", 1);
    Game& game = *server.game;
    Game::NewWorldSettings settings = server.Settings();
    // Changed in the settings struct after it is filled, so the value reaches CreateWorld as it
    // stands. The difference to the starting level must end at 0, not below it.
    settings.monsterLevel = 0;
    game.CreateWorld(settings);
    EXPECT_EQ(game.extraLevels, 0);
}

TEST_F(WorldCreationTest, TheAdventureIsAnnouncedOnlyWhenItsEntryHasAName)
{
    StarterWorldGame server;
    server.Set("WorldSize", 1);
    // A client already in the playing state gives the start a line queue to write to, which the
    // test can read back.
    ServerClient record;
    record.state = kServerClientPlaying;
    server.host.clients.push_back(std::move(record));
    ASSERT_TRUE(server.game->StartWorld(false, false, server.Settings(), "Hero", "World"));
    const std::vector<std::string> lines = server.host.clients.front().QueuedLines();
    const bool announced = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("$$AdventureStarted~<New World@@>~$$") != std::string::npos;
    });
    EXPECT_TRUE(announced);

    server.game->Stop();
    // The second start must queue no line whatever, so comparing sizes is stricter than searching
    // for the announcement. Only the entry name differs between the two starts.
    const std::size_t before = server.host.clients.front().QueuedLines().size();
    ASSERT_TRUE(server.game->StartWorld(false, false, server.Settings(), "Hero", "BaseSystem"));
    EXPECT_EQ(server.host.clients.front().QueuedLines().size(), before);
}

TEST_F(WorldCreationTest, ARestartMakesANewWorldAroundThePlayersAndLeavesOutOneThatNoLongerFits)
{
    StarterWorldGame server;
    server.Set("WorldSize", 1);
    Game& game = *server.game;
    ASSERT_TRUE(game.StartWorld(false, false, server.Settings(), "Hero", ""));
    auto* player = new Player;
    ASSERT_GE(game.AddEntity(player, 0, true), 0);
    // The clan is added first because the player's covenantIndex is copied from clan->index.
    auto* clan = new PlayerCovenant;
    game.AddCovenant(clan);
    clan->leader = player;
    clan->home = WorldPos2(0, 100.0f, 100.0f);
    player->covenantIndex = clan->index;
    auto* loner = new Player;
    ASSERT_GE(game.AddEntity(loner, 0, true), 0);
    const int32_t oldSeed = server.scoped.world.worldSeed;
    // Set before the restart, since the new town's characters are measured against this level
    // while they are made.
    player->SetStat(CharacterStat::Level, 6);

    game.ReaddPlayers(server.Settings());
    EXPECT_NE(server.scoped.world.worldSeed, oldSeed);
    // The new town's characters keep up with the players who come back.
    int npcs = 0;
    for (const SafePointer& slot : game.townNpcs)
        if (const auto* npc = dynamic_cast<const Actor*>(slot.Get()))
        {
            ++npcs;
            EXPECT_GE(npc->GetStat(CharacterStat::Level), 6) << npc->entityId;
        }
    // Without this the level check above would pass on an empty town.
    EXPECT_GT(npcs, 0);
    // The players are compared by pointer below: a restart carries over the same objects and does
    // not build new ones.
    ASSERT_EQ(game.GetNumActivePlayers(), 2);
    EXPECT_EQ(game.GetPlayerAt(0), player);
    // Without a covenant of its own it starts in the first town, not in a rival's.
    EXPECT_EQ(loner->position.cell, 0);
    EXPECT_EQ(game.GetCovenantAt(player->covenantIndex), clan);
    EXPECT_EQ(clan->GetLeader(), player);
    EXPECT_EQ(player->position.cell, 0);
    EXPECT_NE(game.FindCovenantByName("CovenantBandits"), nullptr);

    // A full table: the player is logged and left out instead of warped into the world.
    for (int free = Game::kEntitySlots - game.CountEntities(); free > 0; --free)
    {
        // Marked cantPurge so that the table stays full when the next entity asks for a slot.
        auto* filler = new Entity;
        filler->cantPurge = true;
        ASSERT_GE(game.AddEntity(filler, 0, false), 0);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game.ReaddPlayer(new Player, clan));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Failed to readd players!"), std::string::npos) << log;
    EXPECT_EQ(clan->GetLeader(), player);
}
