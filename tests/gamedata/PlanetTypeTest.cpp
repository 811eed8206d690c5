/*
 * Checks the output of planet types by level and population, and the text key built from a
 * planet's size and type. The expected figures fit a base plus an amount per head for each
 * product, scaled by a factor per level, with level 0 counting as level 1.
 */
#include "gamedata/PlanetType.h"

#include "gamedata/CovenantTestSupport.h"

#include <gtest/gtest.h>

using covenanttest::CovenantFixture;

namespace
{
class PlanetTypeTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("quests.gdb", "creatures"); }
};
} // namespace

TEST_F(PlanetTypeTest, ProductionGrowsPerLevel)
{
    const PlanetType* garden = g_gameData->FindPlanetType("PlanetGarden");
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(garden->Name, "Garden");
    EXPECT_EQ(garden->DegradePlanetType, "PlanetBarren");
    EXPECT_EQ(garden->MinLevel, 3);
    struct Case
    {
        int level, population;
        float money, minerals, technology;
    };
    // For money, 4 + 0.5 x 10 people gives 9, and level 3 is two steps of 0.5, so 9 x 2 = 18. A
    // negative step divides instead: minerals at level 2 are 6 / 1.5 = 4.
    const Case cases[] = {
        {1, 10, 9.0f, 6.0f, 21.0f},                            // unscaled
        {0, 10, 9.0f, 6.0f, 21.0f},  {1, 0, 4.0f, 6.0f, 1.0f}, // the base values
        {3, 10, 18.0f, 3.0f, 21.0f},                           // +0.5 per level doubles, -0.5 halves, 0 keeps
        {2, 2, 7.5f, 4.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(garden->GetMoneyProduced(c.level, c.population), c.money)
            << c.level << " " << c.population;
        EXPECT_FLOAT_EQ(garden->GetMineralsProduced(c.level, c.population), c.minerals) << c.level;
        EXPECT_FLOAT_EQ(garden->GetTechnologyProduced(c.level, c.population), c.technology) << c.level;
    }
    EXPECT_FLOAT_EQ(g_gameData->FindPlanetType("PlanetBarren")->GetMoneyProduced(5, 100), 0.0f);
}

TEST_F(PlanetTypeTest, SizedNameIsOneTextKey)
{
    const PlanetType* garden = g_gameData->FindPlanetType("PlanetGarden");
    std::string text;
    garden->GetSizeTypeName(2, text);
    EXPECT_EQ(text, "$$PlanetSizeTypeName~<$$PlanetSizeName2$$@@Garden@@>~$$");
    // text still holds the first key here, so the call must replace it, not append.
    garden->GetSizeTypeName(0, text);
    EXPECT_EQ(text, "$$PlanetSizeTypeName~<@@Garden@@>~$$"); // no size word
}
