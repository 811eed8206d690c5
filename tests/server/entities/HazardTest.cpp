/*
 * Checks how a hazard reacts when its owner is damaged: how weather shifts the chance, how the
 * owner becomes damageable and is destroyed, and how many objects appear. The fixture swaps the
 * global spawner for its own and puts a plain entity in the game as owner. Weather comes from a
 * static hook that tests replace, so the fixture clears it again on the way out.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/Random.h"
#include "server/SpawnSystem.h"
#include "server/entities/Hazard.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
const char* kHazards = R"(
HazardCrate
{
	Type Info
	DamageResponseType Fire
	DamageResponseDestroy 1
	DamageResponseSpawn Spark
	DamageResponseChance 0.5
	FadeTime 2
	MinSpawnCount 2
	MaxSpawnCount 4
}
HazardNone
{
	Type Info
	OnDeathSpawn Spark
}
Spark
{
	Type Object
}
)";

// A server whose spawner makes plain objects, and an owner in the table.
struct HazardWorld
{
    // The old spawner is saved in the initializer list, before the body replaces the global.
    HazardWorld() : server(kHazards), saved(g_spawnSystem)
    {
        g_spawnSystem = &spawner;
        owner = new Entity;
        owner->position = WorldPos2(0, 10.0f, 10.0f);
        server.game->AddEntity(owner, 0, true);
    }
    ~HazardWorld()
    {
        // Both globals outlive the fixture. A pointer left behind would lead to a destroyed
        // spawner, and a left weather hook would change the chances in later tests.
        g_spawnSystem = saved;
        Hazard::sampleWeather = nullptr;
    }
    int CountSparks() const
    {
        int n = 0;
        // Slots can be empty, so the entity is checked before its entry is compared.
        for (const EntitySlot& slot : server.game->entities)
            n += slot.entity && slot.entity->GetEntry() == g_database->FindEntry("Spark") ? 1 : 0;
        return n;
    }

    servertest::ScopedServer server;
    ScopedRandom random{5};
    SpawnSystem spawner;
    SpawnSystem* saved;
    Entity* owner = nullptr;
};
} // namespace

TEST(HazardTest, RainLowersAFireResponseAndWindRaisesIt)
{
    HazardWorld w;
    Hazard* hazard = Hazard::Create(g_database->FindEntry("HazardCrate"), w.owner);
    ASSERT_NE(hazard, nullptr);
    w.owner->hazards.push_back(hazard);
    EXPECT_FLOAT_EQ(hazard->WeatheredChance(DamageType::Fire, 0.5f), 0.5f); // clear sky
    Hazard::sampleWeather = [](const WorldPos2&) {
        HazardWeather weather;
        weather.rain = 1.0f;
        return weather;
    };
    // Full rain halves the fire chance, 0.5 to 0.25. Cold is not affected, and a chance of 1 stays
    // certain even in rain.
    EXPECT_FLOAT_EQ(hazard->WeatheredChance(DamageType::Fire, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(hazard->WeatheredChance(DamageType::Cold, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(hazard->WeatheredChance(DamageType::Fire, 1.0f), 1.0f);
    Hazard::sampleWeather = [](const WorldPos2&) {
        HazardWeather weather;
        // The wind vector 3, 4 has length 5, equal to the reference, and at that strength 0.25
        // doubles to 0.5.
        weather.wind = Vec2(3.0f, 4.0f);
        weather.windReference = 5.0f;
        return weather;
    };
    EXPECT_FLOAT_EQ(hazard->WeatheredChance(DamageType::Fire, 0.25f), 0.5f);
}

TEST(HazardTest, AResponseMakesAnOwnerWithoutHealthDamageableAndDestroysIt)
{
    HazardWorld w;
    ASSERT_EQ(w.owner->maxHealth, 0);
    Hazard* hazard = Hazard::Create(g_database->FindEntry("HazardCrate"), w.owner);
    w.owner->hazards.push_back(hazard);
    EXPECT_EQ(w.owner->maxHealth, 1);
    EXPECT_EQ(w.owner->health, 1);
    // The entry gives 0.5; a chance of 1 takes the roll out of the test.
    hazard->damageResponseChance[0] = 1.0f;
    Hazard::OnOwnerDamaged(hazard, DamageType::Physical);
    EXPECT_EQ(w.CountSparks(), 0);
    Hazard::OnOwnerDamaged(hazard, DamageType::Fire);
    EXPECT_TRUE(w.owner->IsDeletePending());
    EXPECT_GE(w.CountSparks(), 2);

    EXPECT_EQ(Hazard::Create(nullptr, w.owner), nullptr);
    // This one never joins the owner's hazard list, so the test deletes it itself.
    Hazard* quiet = Hazard::Create(g_database->FindEntry("HazardNone"), w.owner);
    EXPECT_EQ(quiet->minSpawnCount, 0);
    EXPECT_EQ(Hazard::SpawnObjects(quiet, "Spark", nullptr), 0); // both counts 0: nothing
    delete quiet;
}

TEST(HazardTest, SpawnCountsRunFromTheMinimumToTheMaximum)
{
    HazardWorld w;
    Hazard* hazard = Hazard::Create(g_database->FindEntry("HazardCrate"), w.owner);
    w.owner->hazards.push_back(hazard);
    // The set drops repeats, so 200 draws must show 2, 3 and 4 and nothing else: both limits are
    // included.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Hazard::SpawnObjects(hazard, "Spark", nullptr));
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(Hazard::SpawnObjects(hazard, "NoSuchObject", nullptr), 0);
}
