/*
 * Tests Weather in a small two-level game: how fronts are sampled, aged, capped and saved, and how
 * they bear on sound, monster counts, puddles and lightning. WeatherWorld sets the caps by hand
 * and swaps in a spawn system that records entry names and can push what it makes aside. Fronts
 * are mostly placed straight into the slots by AddFront, which leaves chance and fading out of the
 * results. The slot list and activeFronts are shared state that must agree, and several tests
 * check both.
 */
#include "server/ServerTestSupport.h"

#include "core/MessageBuffer.h"
#include "gamedata/GameEnums.h"
#include "server/SpawnSystem.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
const char* kPuddles = R"(
TrapIce
{
	Type Trap
}
TrapWater
{
	Type Trap
}
)";

// Places what it makes a fixed distance east of the asked point, as a crowded spot would push it.
class DriftingSpawn : public SpawnSystem
{
public:
    // With drift at 0 this places things as asked. A name is recorded only when something was made
    // from an entry, so failed and entry-less spawns leave no trace in names.
    Entity* CreateEntity(const WorldPos2& position, float facing, DatabaseEntry* entry) override
    {
        Entity* made = SpawnSystem::CreateEntity(WorldPos2(position.cell, position.x + drift, position.y), facing, entry);
        if (made && entry)
            names.push_back(entry->Name());
        return made;
    }
    float drift = 0.0f;
    std::vector<std::string> names;
};

// Members are built in the order declared, so the server is there before the level table, the
// random seed and the spawn system.
struct WeatherWorld
{
    WeatherWorld() : server(kPuddles), levels(2), random(7)
    {
        // The previous spawn system is kept and put back by the destructor, whose body runs before
        // the members die, so the global never points at a dead spawn.
        saved = g_spawnSystem;
        g_spawnSystem = &spawn;
        server.game->CreateLevelStates(2);
        Weather& w = weather();
        w.settings.MaxFronts = 3;
        w.settings.MaxFrontIntensity = 2.0f;
        w.settings.MaxTotalIntensity = 2.0f;
        w.settings.MaxTotalWindSpeed = 10.0f;
        w.settings.MaxFrontWindSpeed = 10.0f;
        // The settings are changed after Weather was built, so the slot list has to be sized by
        // hand to match MaxFronts.
        w.fronts.assign(3, nullptr);
    }
    ~WeatherWorld() { g_spawnSystem = saved; }

    Weather& weather() { return *server.game->weather; }
    // A steady front: no fade, a long full time, standing still.
    WeatherFront* AddFront(const WorldPos2& centre, float intensity, float inner, float outer, float fog)
    {
        // Takes the first empty slot and returns null when all are taken; callers here never place
        // more than three.
        Weather& w = weather();
        for (WeatherFront*& slot : w.fronts)
            if (!slot)
            {
                slot = new WeatherFront(&w);
                slot->centre = centre;
                slot->intensity = intensity;
                slot->innerRadius = inner;
                slot->outerRadius = outer;
                slot->fog = fog;
                slot->fullTime = 1000.0f;
                // Arming the full-strength timer by hand puts the front straight into its steady
                // phase.
                slot->fullStrength.armed = true;
                slot->fullStrength.duration = slot->fullStrength.remaining = 1000.0f;
                // CreateFront isn't involved here, so the count must be raised by hand to stay in
                // step with the slots.
                ++w.activeFronts;
                return slot;
            }
        return nullptr;
    }
    Player* AddPlayer(const WorldPos2& at)
    {
        auto* player = new Player;
        player->position = at;
        server.game->AddEntity(player, 0, false);
        return player;
    }

    ScopedServer server;
    ScopedLevelTable levels;
    ScopedRandom random;
    DriftingSpawn spawn;
    SpawnSystem* saved = nullptr;
};

const WorldPos2 kMiddle(0, 128.0f, 64.0f); // a level is 256 by 128

// The strike lands up to 100 from its source, sometimes off the level: a few tries.
int Strikes(Weather& weather, bool force, int tries = 30)
{
    int n = 0;
    for (int i = 0; i < tries; ++i)
        n += weather.StrikeLightning(kMiddle, 1.0f, 0.0f, force) ? 1 : 0;
    return n;
}
} // namespace

TEST(WeatherTest, SamplesFadeLinearlyPastTheInnerRadiusAndFogsJoinInParallel)
{
    WeatherWorld world;
    Weather& w = world.weather();
    world.AddFront(kMiddle, 1.0f, 10.0f, 30.0f, 100.0f);
    world.AddFront(kMiddle, 1.0f, 10.0f, 30.0f, 100.0f);
    w.settings.FogFullEffectDistance = 50.0f;
    const WeatherSample centre = w.SampleAt(kMiddle);
    // Intensities add up: 1 + 1 = 2, which just meets the total cap of 2.
    EXPECT_FLOAT_EQ(centre.intensity, 2.0f);
    // Fog distances join like parallel resistors: 1 / (1/100 + 1/100) = 50, so more fog means a
    // shorter distance.
    EXPECT_FLOAT_EQ(centre.fog, 50.0f) << "two fogs of 100 at full strength";

    const WeatherSample edge = w.SampleAt(WorldPos2(0, 138.0f, 64.0f)); // exactly the inner radius: k = 1
    EXPECT_FLOAT_EQ(edge.intensity, 2.0f);
    // 20 from the centre, halfway between radius 10 and 30: (30 - 20) / (30 - 10) = 0.5 for each
    // front, 1.0 for both. At 30 nothing is left.
    const WeatherSample half = w.SampleAt(WorldPos2(0, 148.0f, 64.0f));
    EXPECT_FLOAT_EQ(half.intensity, 1.0f);
    EXPECT_FLOAT_EQ(w.SampleAt(WorldPos2(0, 158.0f, 64.0f)).intensity, 0.0f);

    // A negative total cap means none of its own, so the sum of 2 is cut to the front cap of 1.5.
    w.settings.MaxTotalIntensity = -1.0f; // falls back to the front cap
    w.settings.MaxFrontIntensity = 1.5f;
    EXPECT_FLOAT_EQ(w.SampleAt(kMiddle).intensity, 1.5f);
}

TEST(WeatherTest, AFrontWithoutFadeOutEndsWithItsFullTimeAndSlotsStayBounded)
{
    WeatherWorld world;
    Weather& w = world.weather();
    WeatherFront* front = world.AddFront(kMiddle, 1.0f, 10.0f, 30.0f, 0.0f);
    front->fullStrength.remaining = 0.5f;
    w.Update(0.25f);
    EXPECT_EQ(w.CountFronts(), 1);
    // 0.5 less two steps of 0.25 is exactly 0, and the front is deleted within this update; the
    // front pointer must not be used after it.
    w.Update(0.25f);
    EXPECT_EQ(w.CountFronts(), 0) << "deleted in the update its full time ends";
    EXPECT_EQ(w.activeFronts, 0);

    // Five requests meet three slots, so the last two find no room and must leave both counts at
    // 3.
    for (int i = 0; i < 5; ++i)
        w.CreateFront(kMiddle, true, true);
    EXPECT_EQ(w.CountFronts(), 3);
    EXPECT_EQ(w.activeFronts, 3);
    EXPECT_FALSE(w.CreateFront(kMiddle, false, true)) << "no chance without FrontChance";
}

TEST(WeatherTest, SoundCarriesFullyWithoutAWindCapAndMonsterCountsShrinkUnderRain)
{
    {
        // With no slots at all even a forced front is turned down, and wind and intensity caps of
        // 0 must still give a plain multiplier of 1.
        ScopedServer plain; // no "Weather" entry: every setting 0
        Weather& w = *plain.game->weather;
        EXPECT_TRUE(w.fronts.empty());
        EXPECT_FLOAT_EQ(w.GetSoundCarryMult(kMiddle), 1.0f);
        EXPECT_FALSE(w.CreateFront(kMiddle, true, true));
    }
    WeatherWorld world;
    Weather& w = world.weather();
    world.AddFront(kMiddle, 1.0f, 100.0f, 200.0f, 0.0f);
    w.settings.WorstSoundCarryMultIntensity = 0.5f;
    w.settings.WorstSoundCarryMultWind = 0.5f;
    w.settings.IntensityNumMonstersMult = 0.25f;
    EXPECT_FLOAT_EQ(w.GetSoundCarryMult(kMiddle), 0.5f); // no wind
    // A front of intensity 1 takes a quarter off: 8 becomes 6. Chests aren't thinned by rain and
    // stay at 8.
    EXPECT_FLOAT_EQ(w.ModifyMonsterCount(ModifiedChanceType::Monsters, 0, 8.0f), 6.0f);
    EXPECT_FLOAT_EQ(w.ModifyMonsterCount(ModifiedChanceType::Chests, 0, 8.0f), 8.0f);
    // The game's own modifier must give the same 6, which shows that it takes the weather in. Mind
    // the order: here the count comes before the type.
    EXPECT_FLOAT_EQ(world.server.game->ApplyWorldModifiers(0, 8.0f, ModifiedChanceType::Monsters), 6.0f);
}

TEST(WeatherTest, WinterFreezesPuddlesAndStopsLightning)
{
    struct Case
    {
        int day;
        bool strikes;
        const char* puddle;
    };
    // Days 89 and 90 lie on either side of the season's edge, so an off-by-one in the day check
    // fails one of them.
    for (const Case& c : {Case{89, false, "TrapIce"}, Case{90, true, "TrapWater"}})
    {
        WeatherWorld world;
        Weather& w = world.weather();
        world.server.game->dayOfYear = c.day;
        // Both chances are set to 1 so that the season, not luck, decides the outcome.
        w.settings.BaseRealLightningChance = 1.0f;
        w.settings.BasePuddleChance = 1.0f;
        // Lightning needs a player near enough to see it; without one, day 90 would fail as well.
        world.AddPlayer(kMiddle);
        EXPECT_EQ(Strikes(w, false) > 0, c.strikes) << c.day;
        EXPECT_TRUE(w.MakePuddle(kMiddle, 1.0f, 10.0f)) << c.day;
        // Exactly one name is expected, so the strikes made before the puddle must not have
        // recorded any.
        EXPECT_EQ(world.spawn.names, std::vector<std::string>{c.puddle}) << c.day;
    }
}

TEST(WeatherTest, LightningNeedsAPlayerWithinSightAndAPuddlePushedFarIsRemoved)
{
    WeatherWorld world;
    Weather& w = world.weather();
    world.server.game->dayOfYear = 200;
    // Beyond 750 of every point a strike may reach (a bare level has no neighbour to move it into).
    Player* player = world.AddPlayer(WorldPos2(0, 1128.0f, 64.0f));
    const int before = world.server.game->CountEntities();
    // Forcing a strike skips the chance but not the need for a player in sight: the farthest
    // strike, at x 228, is still 900 from this one.
    EXPECT_EQ(Strikes(w, true), 0);
    EXPECT_EQ(world.server.game->CountEntities(), before);
    player->SetPosition(WorldPos2(0, 200.0f, 100.0f));
    const int made = Strikes(w, true);
    EXPECT_GT(made, 0);
    // A lower bound, since a strike may add more than its two markers.
    EXPECT_GE(world.server.game->CountEntities(), before + 2 * made) << "each bolt's two markers";

    w.settings.BasePuddleChance = 1.0f;
    const int puddlesBefore = world.server.game->CountEntities();
    // The limit lies between 99 and 101: the farther puddle is made and then taken away again, so
    // the entity count has to come back to where it was.
    world.spawn.drift = 101.0f;
    EXPECT_FALSE(w.MakePuddle(kMiddle, 1.0f, 0.0f));
    EXPECT_EQ(world.server.game->CountEntities(), puddlesBefore);
    world.spawn.drift = 99.0f;
    EXPECT_TRUE(w.MakePuddle(kMiddle, 1.0f, 0.0f));
    EXPECT_EQ(world.server.game->CountEntities(), puddlesBefore + 1);
}

TEST(WeatherTest, FrontsSurviveASaveAndAFullSaveStillLetsNewFrontsCome)
{
    // Versions 150 and 151 lie on either side of the change that brought fog into the record; 150
    // loads with fog 0.
    for (int version : {150, 151, Game::kWorldFileVersion})
    {
        WeatherWorld world;
        Weather& w = world.weather();
        world.AddFront(kMiddle, 0.75f, 10.0f, 30.0f, 80.0f);
        world.AddFront(WorldPos2(1, 5.0f, 6.0f), 0.5f, 12.0f, 40.0f, 0.0f);
        world.AddFront(kMiddle, 0.25f, 1.0f, 2.0f, 0.0f);
        MessageBuffer buffer;
        w.Save(buffer, version);

        Weather& loaded = w;
        loaded.ClearFronts();
        loaded.settings.MaxFronts = 2; // the entry shrank since the save
        // Resized together with MaxFronts, so the three saved fronts meet two slots and the third
        // is dropped.
        loaded.fronts.assign(2, nullptr);
        ASSERT_TRUE(loaded.Load(buffer, version)) << version;
        // The dropped front must still be read to its end; otherwise its bits would be left over
        // for whatever follows in the save.
        EXPECT_EQ(buffer.RemainingBits(), 0) << version;
        ASSERT_EQ(loaded.CountFronts(), 2);
        EXPECT_EQ(loaded.activeFronts, 2) << "the count is of the fronts kept";
        EXPECT_FLOAT_EQ(loaded.fronts[1]->centre.x, 5.0f);
        EXPECT_EQ(loaded.fronts[1]->centre.cell, 1);
        EXPECT_FLOAT_EQ(loaded.fronts[0]->fog, version > 150 ? 80.0f : 0.0f) << version;
        EXPECT_FLOAT_EQ(loaded.fronts[0]->fullStrength.remaining, 1000.0f);

        for (WeatherFront* front : loaded.fronts)
            front->intensity = 0.0f; // both end in the next update
        loaded.Update(0.05f);
        // Had the load counted all three saved fronts, two endings would leave 1 here and a slot
        // would seem taken for good.
        EXPECT_EQ(loaded.activeFronts, 0);
        EXPECT_TRUE(loaded.CreateFront(kMiddle, true, true)) << "new fronts come again";
    }
}

TEST(WeatherTest, ACutRecordIsRefused)
{
    WeatherWorld world;
    Weather& w = world.weather();
    world.AddFront(kMiddle, 1.0f, 10.0f, 30.0f, 0.0f);
    MessageBuffer full;
    w.Save(full, Game::kWorldFileVersion);
    MessageBuffer cut;
    // The record promises one front but ends after a single float.
    cut.WriteInt(1);
    cut.WriteFloat(1.0f);
    // Captured so that the expected error can be searched for the word Weather instead of showing
    // up in the test output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(w.Load(cut, Game::kWorldFileVersion));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Weather"), std::string::npos);
    // A refused load leaves no fronts at all, not even the one added before it.
    EXPECT_EQ(w.CountFronts(), 0);
    MessageBuffer negative;
    negative.WriteInt(-3);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(w.Load(negative, Game::kWorldFileVersion));
    // Ends the capture and drops its text; only the refusal of a negative count matters here.
    testing::internal::GetCapturedStderr();
}
