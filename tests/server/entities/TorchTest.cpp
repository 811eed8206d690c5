/*
 * Checks how a torch goes out, relights, flickers, saves and breaks, against torch entries written
 * out below as text. The tests build a TorchWorld, place torches through Make, and then drive them
 * by hand with Update, Use, SetLit, damage or a player's SetPosition. Results are read straight
 * from the torch's public state: lit or not, light falloff and offset, timers and flags. Weather
 * reaches a torch in two ways here, through the extinguishTorch hook or through the torch's own
 * Update reading the front that SetWeather installs.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/MessageBuffer.h"
#include "server/entities/Chest.h"
#include "server/entities/Torch.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The entries differ in the few fields under test, so a failure points at one rule. TorchHooded is
// TorchRed without "MaxRain", which makes it the control for rain, and TorchIron is the plain
// torch set against the breakable TorchBrazier. "BreakLikeChest" names the last entry, so renaming
// ChestBrazier must be done in both places.
const char* kTorches = R"(
TorchRed
{
	Type Object
	ObjectType Torch
	LightColor Red
	LightFalloff 200
	MaxRain 0.5
}
TorchHooded
{
	Type Object
	ObjectType Torch
	LightColor Red
	LightFalloff 200
}
TorchWeather
{
	Type Object
	ObjectType Torch
	LightFalloff 200
	MaxRain 1
	MaxWind 3
	WeatherTime 1
}
TorchGutters
{
	Type Object
	ObjectType Torch
	LightFalloff 200
	FlickerTime 1
	FlickerIntensity 0.5
	FlickerOutChance 1
	ToggleUsableObject 1
}
TorchFlicker
{
	Type Object
	ObjectType Torch
	LightFalloff 200
	FlickerIntensity 0.5
	FlickerMaxDistance 4
}
TorchWall
{
	Type Object
	ObjectType Torch
	LightFalloff 200
	ToggleUsableObject 1
	EffectedByFire 1
	EffectedByIce 1
}
TorchBrazier
{
	Type Object
	ObjectType Torch
	LightFalloff 200
	Breakable 1
	BreakLikeChest ChestBrazier
	StartOffChance 1
}
TorchIron
{
	Type Object
	ObjectType Torch
	LightFalloff 200
}
ChestBrazier
{
	Type Chest
	ObjectType Chest
}
)";

// Twenty ticks make one second; the flicker-out test counts ticks on that basis.
constexpr float kTick = 0.05f;

// The constructor body already uses the game, so server has to stay the first member: it is built
// before levels and random and destroyed after them.
struct TorchWorld
{
    TorchWorld() : server(kTorches), levels(2), random(7)
    {
        server.game->CreateLevelStates(2);
        g_gameData->NextToDistanceForItems = 30.0f;
        Weather& w = *server.game->weather;
        // The caps lie at or above the strongest weather the tests set, a rain of 2 and a wind of
        // 5. The single slot starts as null, which lets the first SetWeather delete it without
        // effect.
        w.settings.MaxFronts = 1;
        w.settings.MaxFrontIntensity = w.settings.MaxTotalIntensity = 2.0f;
        w.settings.MaxFrontWindSpeed = w.settings.MaxTotalWindSpeed = 10.0f;
        w.fronts.assign(1, nullptr);
    }

    // Entry and position are filled in before the torch joins the game. The caller gets a plain
    // pointer for inspection and does not delete it. Torches made without a position share the
    // same spot.
    Torch* Make(const char* entry, const WorldPos2& at = WorldPos2(0, 100.0f, 60.0f))
    {
        auto* torch = new Torch;
        torch->SetEntry(g_database->FindEntry(entry));
        torch->position = torch->gridPosition = at;
        server.game->AddEntity(torch, 0, true);
        return torch;
    }
    // A still front over the whole level with this rain and wind.
    void SetWeather(float rain, Vec2 wind)
    {
        Weather& w = *server.game->weather;
        // Replaces the one front, so a pointer to the previous front is dead after this call. The
        // radius of 1000 covers the positions used here, and the timer has 1000 left against ticks
        // of 0.05, so the front does not run down during a test.
        delete w.fronts[0];
        auto* front = w.fronts[0] = new WeatherFront(&w);
        front->centre = WorldPos2(0, 100.0f, 60.0f);
        front->intensity = rain;
        front->wind = wind;
        front->innerRadius = front->outerRadius = 1000.0f;
        front->fullTime = 1000.0f;
        front->fullStrength.armed = true;
        front->fullStrength.duration = front->fullStrength.remaining = 1000.0f;
    }
    // Writes the position field directly; a test that wants torches to react to a player walking
    // past calls SetPosition afterwards.
    Player* AddPlayer(const WorldPos2& at)
    {
        auto* player = new Player;
        player->position = at;
        server.game->AddEntity(player, 0, false);
        return player;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable levels;
    ScopedRandom random;
};
} // namespace

TEST(TorchTest, RainAtItsMaximumPutsATorchOutAndRelightingRestoresItsLight)
{
    TorchWorld w;
    Torch* open = w.Make("TorchRed");
    Torch* hooded = w.Make("TorchHooded");
    open->litColor[0] = hooded->litColor[0] = 1.0f; // the fixture has no colour names
    // Lighting the torch after litColor is written lets lightColor take on that red, which the
    // check below reads.
    open->SetLit(true);
    ASSERT_TRUE(open->IsLit());
    EXPECT_FLOAT_EQ(open->lightFalloff, 200.0f);
    EXPECT_GT(open->lightColor[0], 0.0f);
    ASSERT_TRUE(w.server.game->weather->extinguishTorch);
    // With "MaxRain" at 0.5, a rain of 0.4 leaves the torch burning and exactly 0.5 puts it out:
    // the limit itself counts as too much.
    w.server.game->weather->extinguishTorch(open, 0.4f);
    EXPECT_TRUE(open->IsLit());
    w.server.game->weather->extinguishTorch(open, 0.5f);
    w.server.game->weather->extinguishTorch(hooded, 1.0f);
    EXPECT_FALSE(open->IsLit());
    EXPECT_EQ(open->lightFalloff, 0.0f);
    EXPECT_TRUE(hooded->IsLit()); // a "MaxRain" of 0 never goes out
    open->SetLit(true);
    EXPECT_FLOAT_EQ(open->lightFalloff, 200.0f);
}

TEST(TorchTest, TheWeatherTestHalvesRainBeforeDayNinetyAndTakesRainOrWindAtTheirMaximum)
{
    struct Case
    {
        float rain;
        Vec2 wind;
        int day;
        bool lit;
    };
    // Before day 90 the rain counts half, and reaching a maximum is enough. So 1.5 on day 50
    // counts as 0.75 and stays under 1, while 2.0 on day 89 counts as 1.0 and puts the torch out.
    const Case cases[] = {
        {1.0f, Vec2(), 200, false},           // rain equal to "MaxRain"
        {0.9f, Vec2(), 200, true},
        {1.5f, Vec2(), 50, true},             // snow: 0.75
        {1.5f, Vec2(), 90, false},
        {2.0f, Vec2(), 89, false},            // snow at its maximum too
        {0.0f, Vec2(3.0f, 0.0f), 200, false}, // wind of length "MaxWind"
        {0.0f, Vec2(1.8f, 2.3f), 200, true},  // length 2.92
    };
    for (const Case& c : cases)
    {
        // A new world per case gives a torch that is lit and has not yet run its weather test.
        TorchWorld w;
        w.SetWeather(c.rain, c.wind);
        w.server.game->dayOfYear = c.day;
        Torch* torch = w.Make("TorchWeather");
        torch->Update(kTick);
        EXPECT_EQ(torch->IsLit(), c.lit) << c.rain << " on day " << c.day << " wind " << c.wind.x;
        EXPECT_TRUE(torch->weatherTimer.armed);
        // The first Update tests the weather at once and then arms the timer with the whole
        // "WeatherTime"; the tick just spent is not taken off.
        EXPECT_FLOAT_EQ(torch->weatherTimer.remaining, 1.0f);
    }

    // Without a weather object a torch sees neither rain nor wind.
    TorchWorld w;
    w.SetWeather(2.0f, Vec2(5.0f, 0.0f));
    // The world must get its weather back before it is torn down, and release() hands it over so
    // that it is not deleted twice. An ASSERT that returned early in between would skip that step.
    std::unique_ptr<Weather> kept(w.server.game->weather);
    w.server.game->weather = nullptr;
    Torch* torch = w.Make("TorchWeather");
    torch->Update(kTick);
    EXPECT_TRUE(torch->IsLit());
    w.server.game->weather = kept.release();
}

TEST(TorchTest, AFlickerOutChanceOfOneGoesOutAtEachFlickerStepAndAUseRelightsItMeanwhile)
{
    TorchWorld w;
    Torch* torch = w.Make("TorchGutters");
    // The first Update is already a flicker step: the chance of 1 puts the torch out and the timer
    // starts at 1.
    torch->Update(kTick);
    EXPECT_FALSE(torch->IsLit());
    EXPECT_EQ(torch->lightFalloff, 0.0f);
    EXPECT_TRUE(torch->flickerTimer.armed);
    EXPECT_FLOAT_EQ(torch->flickerTimer.remaining, 1.0f);
    torch->Use(nullptr);
    ASSERT_TRUE(torch->IsLit());
    // The use did not restart the timer. Nineteen ticks take 0.95 of its 1 second, so the torch
    // still burns; the twentieth brings it to about zero, and one more leaves room for float
    // rounding.
    for (int i = 0; i < 19; ++i)
        torch->Update(kTick);
    EXPECT_TRUE(torch->IsLit()) << "burns until the flicker time has run out";
    torch->Update(kTick);
    torch->Update(kTick);
    EXPECT_FALSE(torch->IsLit());
}

TEST(TorchTest, TheFlickerVariesTheLightWithinItsShareAndShiftsItWithinItsDistance)
{
    TorchWorld w;
    Torch* torch = w.Make("TorchFlicker");
    float lowest = 1e9f, highest = 0.0f;
    bool shifted = false;
    for (int i = 0; i < 200; ++i)
    {
        torch->Update(kTick); // a flicker time of 0: a step every tick
        lowest = std::min(lowest, torch->lightFalloff);
        highest = std::max(highest, torch->lightFalloff);
        const float d = std::hypot(torch->lightOffset[0], torch->lightOffset[1]);
        EXPECT_LE(d, 4.0f + 1e-4f);
        shifted = shifted || d > 0.0f;
    }
    // An intensity of 0.5 on a falloff of 200 allows 100 to 300. The next two checks demand a
    // swing past 150 and 250, so a flicker that barely moves fails as well.
    EXPECT_GE(lowest, 100.0f);
    EXPECT_LE(highest, 300.0f);
    EXPECT_LT(lowest, 150.0f);
    EXPECT_GT(highest, 250.0f);
    EXPECT_TRUE(shifted);
    EXPECT_TRUE(torch->IsLit());

    // In a network game every client sees one steady light where it last stood.
    w.server.host.m_networked = true;
    // The offset is read after the last local flicker step, since the networked torch must keep
    // that offset while its falloff returns to the plain 200.
    const float x = torch->lightOffset[0];
    for (int i = 0; i < 20; ++i)
    {
        torch->Update(kTick);
        EXPECT_FLOAT_EQ(torch->lightFalloff, 200.0f);
        EXPECT_FLOAT_EQ(torch->lightOffset[0], x);
    }
    w.server.host.m_networked = false;
}

TEST(TorchTest, APlayerPutsATorchOutForGoodUntilTheWorldIsLoadedAgain)
{
    TorchWorld w;
    Torch* torch = w.Make("TorchWall");
    Player* player = w.AddPlayer(WorldPos2(0, 10.0f, 10.0f));
    torch->Use(player);
    ASSERT_FALSE(torch->IsLit());
    EXPECT_TRUE(torch->putOutByPlayer);
    // This is 10 units from the torch, well within the distance of 30 set in TorchWorld, so
    // putOutByPlayer is what keeps it dark.
    player->SetPosition(WorldPos2(0, 110.0f, 60.0f));
    EXPECT_FALSE(torch->IsLit()) << "walking past leaves a torch the player put out";

    MessageBuffer buffer;
    torch->Save(buffer);
    Torch* loaded = w.Make("TorchWall", WorldPos2(0, 200.0f, 60.0f));
    // Rewinds the buffer so that Load reads what Save has just written. The unlit state is carried
    // over, but putOutByPlayer is not, which is why the loaded torch can be relit by a passer-by.
    buffer.position = 0;
    loaded->Load(1, buffer);
    EXPECT_FALSE(loaded->loadFailed);
    EXPECT_FALSE(loaded->IsLit());
    EXPECT_FALSE(loaded->putOutByPlayer);
    player->SetPosition(WorldPos2(0, 210.0f, 60.0f));
    EXPECT_TRUE(loaded->IsLit()) << "after a load, walking past relights it";

    // Put out by anyone else, walking past relights it; fire relights even a player's.
    loaded->Use(loaded);
    EXPECT_FALSE(loaded->putOutByPlayer);
    // A new move is needed because the relighting happens in SetPosition. The first torch is 95
    // units away and stays out for the fire check.
    player->SetPosition(WorldPos2(0, 195.0f, 70.0f));
    EXPECT_TRUE(loaded->IsLit());
    // The last argument picks the kind of damage: 1 acts as fire and lights the torch, 2 acts as
    // ice and puts it out.
    torch->OnDamaged(nullptr, 3, 1);
    EXPECT_TRUE(torch->IsLit());
    torch->OnDamaged(nullptr, -3, 2); // healing changes nothing
    EXPECT_TRUE(torch->IsLit());
    torch->OnDamaged(nullptr, 3, 2);
    EXPECT_FALSE(torch->IsLit());

    MessageBuffer cut;
    Torch* broken = w.Make("TorchWall", WorldPos2(0, 230.0f, 110.0f));
    // An empty buffer has nothing to read, so Load must report it through loadFailed.
    broken->Load(1, cut);
    EXPECT_TRUE(broken->loadFailed);
}

TEST(TorchTest, ABreakableTorchBreaksIntoItsChestAndAnUnbreakableOneTakesNoDamage)
{
    TorchWorld w;
    Torch* brazier = w.Make("TorchBrazier");
    EXPECT_TRUE(brazier->IsBreakable());
    brazier->SetupForLevel(0);
    EXPECT_FALSE(brazier->IsLit()) << "a start-off chance of 1";
    brazier->TakeDamage(5, nullptr, 0, 0, 0, 0, 0, 0, false, true);
    // The broken torch is marked for deletion but still exists, so its position can be compared
    // with the chest's below.
    EXPECT_TRUE(brazier->IsDeletePending());
    Chest* chest = nullptr;
    for (const EntitySlot& slot : w.server.game->entities)
        if (auto* c = dynamic_cast<Chest*>(slot.entity))
            chest = c;
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetEntry(), g_database->FindEntry("ChestBrazier"));
    EXPECT_FLOAT_EQ(chest->position.x, brazier->position.x);
    EXPECT_EQ(chest->health, 0);

    Torch* iron = w.Make("TorchIron");
    EXPECT_FALSE(iron->IsBreakable());
    iron->SetupForLevel(0);
    EXPECT_TRUE(iron->IsLit());
    // Damage to an unbreakable torch returns 0 and leaves its health of 1 untouched.
    EXPECT_EQ(iron->TakeDamage(5, nullptr, 0, 0, 0, 0, 0, 0, false, true), 0);
    EXPECT_EQ(iron->health, 1);
    EXPECT_FALSE(iron->IsDeletePending());
}
