/*
 * Checks small creature helpers on hand-made values, with no game server behind them: releasing
 * safe pointers, turning a direction into a facing, reading a covenant's stats by index and
 * stepping toward a goal.
 */
#include "server/creatures/CreatureHelpers.h"

#include "core/EnumNames.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/EntityBase.h"
#include "server/creatures/Actor.h"

#include <gtest/gtest.h>

#include <list>

TEST(CreatureHelpersTest, ClearingASafePointerListUnregistersFromLiveTargets)
{
    SafeClass a, b;
    std::list<HateEntry> list(2);
    list.front().entity = &a;
    list.back().entity = &b;
    // Pointing an entry at an object is what registers the reference, so without this check the
    // empty lists below could pass for nothing.
    ASSERT_EQ(a.References().size(), 1u);
    ClearSafePointerList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(a.References().empty());
    EXPECT_TRUE(b.References().empty());
}

TEST(CreatureHelpersTest, CompassDirectionsFaceTheirAngleAndOthersFaceZero)
{
    EntityBase entity;
    for (const auto& [direction, facing] :
         {std::pair{0, 90.0f}, {2, 0.0f}, {6, 180.0f}, {7, 135.0f}, {8, 0.0f}, {-1, 0.0f}})
    {
        // No row expects 33, so a direction without an angle has to write zero and cannot just
        // leave the old facing.
        entity.facing = 33.0f;
        SetYawFromDirection(direction, &entity);
        EXPECT_EQ(entity.facing, facing) << direction;
    }
}

TEST(CreatureHelpersTest, InfluenceComponentsReadTheirStatAndNothingOutsideTheTable)
{
    CovenantBase covenant;
    covenant.stats.Set(CovenantStat::House, 4);
    covenant.stats.Set(CovenantStat::People, 9);
    covenant.stats.Set(CovenantStat::InfluenceTransferred, 2);
    EXPECT_EQ(GetInfluenceComponent(&covenant, 0), 4);
    EXPECT_EQ(GetInfluenceComponent(&covenant, 2), 9);
    EXPECT_EQ(GetInfluenceComponent(&covenant, 8), 2);
    EXPECT_EQ(GetInfluenceComponent(&covenant, 9), 0);
    EXPECT_EQ(GetInfluenceComponent(&covenant, -1), 0);
    EXPECT_EQ(GetInfluenceComponent(nullptr, 0), 0);
}

TEST(CreatureHelpersTest, MoveTowardStepsAndStopsAtTheTarget)
{
    // A step is at most 4 * 0.5 = 2. The goal of 1 is nearer than that, so the result is 1 and not
    // 2.
    EXPECT_FLOAT_EQ(MoveToward(10.0f, 0.0f, 4.0f, 0.5f), 2.0f);
    EXPECT_FLOAT_EQ(MoveToward(-10.0f, 0.0f, 4.0f, 0.5f), -2.0f);
    EXPECT_FLOAT_EQ(MoveToward(1.0f, 0.0f, 4.0f, 0.5f), 1.0f);
}
