#include "client/EntityClient.h"

#include "core/Random.h"
#include "gamedata/MonsterArchetype.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

TEST(EntityClientTest, OneAppearanceSeedGivesTheSameLooksOnTwoClients)
{
    ScopedRandom random(1);
    MonsterArchetype archetype;
    archetype.RandomScale = true;
    archetype.MinRandomScale = 0.5f;
    archetype.MaxRandomScale = 2.0f;
    archetype.RandomYawRotation = true;
    archetype.MinRandomYawRotation = -90.0f;
    archetype.MaxRandomYawRotation = 90.0f;

    auto looks = [&](uint32_t seed, int drawsBefore) {
        for (int i = 0; i < drawsBefore; ++i)
            g_random->Float(3); // another client's stream stands elsewhere
        EntityClient entity;
        entity.archetype = &archetype;
        entity.SetAppearanceSeed(seed);
        return std::make_pair(entity.randomScale, entity.yawSpeed);
    };
    const auto first = looks(1234u, 0);
    EXPECT_EQ(first, looks(1234u, 17));
    EXPECT_GE(first.first, 0.5f);
    EXPECT_LE(first.first, 2.0f);
    EXPECT_NE(first, looks(98765u, 0));

    // The same seed again draws nothing.
    EntityClient entity;
    entity.archetype = &archetype;
    entity.SetAppearanceSeed(5u);
    entity.randomScale = 7.0f;
    entity.SetAppearanceSeed(5u);
    EXPECT_EQ(entity.randomScale, 7.0f);
}
