#include "gamedata/Formation.h"

#include "core/WorldPos.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

using namespace gamedatatest;

namespace
{
// Offsets: slot 0 two to the side (toward the facing turned by -90 degrees) and three ahead.
Formation TwoSlots()
{
    Formation formation;
    formation.Offsets = {Vec2(2.0f, 3.0f), Vec2(-1.0f, 0.0f)};
    return formation;
}

void ExpectAt(const WorldPos2& p, int cell, float x, float y, bool valid, const char* what)
{
    EXPECT_EQ(p.cell, cell) << what;
    EXPECT_NEAR(p.x, x, 1e-4f) << what;
    EXPECT_NEAR(p.y, y, 1e-4f) << what;
    EXPECT_EQ(p.valid, valid) << what;
}
} // namespace

TEST(FormationTest, ReadsTheRangeAndOneOffsetPerSlot)
{
    ScopedDatabase db(
        {Text("Wedge\n{\nType Formation\nOutOfFormationRange 6\nFormationOffset \"-2 -2\"\n"
              "FormationOffset \"2 -2\"\nFormationOffset 4\n}\nEmpty\n{\nType Formation\n}\n")});
    Formation wedge;
    wedge.SetEntry(db.database.FindEntry("Wedge"));
    EXPECT_EQ(wedge.OutOfFormationRange, 6.0f);
    ASSERT_EQ(wedge.Offsets.size(), 3u);
    EXPECT_EQ(wedge.Offsets[0], Vec2(-2.0f, -2.0f));
    EXPECT_EQ(wedge.Offsets[1], Vec2(2.0f, -2.0f));
    EXPECT_EQ(wedge.Offsets[2], Vec2(4.0f, 0.0f)); // a missing number reads 0

    Formation empty;
    empty.SetEntry(db.database.FindEntry("Empty"));
    EXPECT_EQ(empty.OutOfFormationRange, 0.0f);
    EXPECT_TRUE(empty.Offsets.empty());
}

TEST(FormationTest, SlotPositionsTurnWithTheLeader)
{
    const Formation formation = TwoSlots();
    WorldPos2 leader(3, 10.0f, 10.0f);
    leader.valid = false;

    struct Case
    {
        const char* what;
        float facing;
        float speed;
        float timeAhead;
        int slot;
        bool half;
        float x;
        float y;
    };
    const Case cases[] = {
        // Facing +y: the side is +x.
        {"facing 90", 90.0f, 0.0f, 0.0f, 0, false, 12.0f, 13.0f},
        // Facing +x: the side is -y, ahead is +x.
        {"facing 0", 0.0f, 0.0f, 0.0f, 0, false, 13.0f, 8.0f},
        {"half", 90.0f, 0.0f, 0.0f, 0, true, 11.0f, 11.5f},
        {"second slot", 180.0f, 0.0f, 0.0f, 1, false, 10.0f, 9.0f},
        // Looking ahead, the leader is where its heading takes it.
        {"time ahead", 90.0f, 2.0f, 1.5f, 0, false, 12.0f, 16.0f},
        {"time ahead, speed 0", 90.0f, 0.0f, 1.5f, 0, false, 12.0f, 13.0f},
    };
    // The slot positions keep the leader's validity; only the fallback marks the position valid.
    for (const Case& c : cases)
        ExpectAt(Formation::GetPosition(formation, leader, c.facing, c.speed, c.timeAhead, c.slot, c.half), 3,
                 c.x, c.y, false, c.what);

    // A slot outside the list gives the leader's own position, marked valid.
    ExpectAt(Formation::GetPosition(formation, leader, 90.0f, 5.0f, 1.0f, -1, false), 3, 10.0f, 10.0f, true,
             "slot -1");
    ExpectAt(Formation::GetPosition(formation, leader, 90.0f, 5.0f, 1.0f, 2, false), 3, 10.0f, 10.0f, true,
             "slot 2");
    ExpectAt(Formation::GetPosition(Formation(), leader, 90.0f, 0.0f, 0.0f, 0, false), 3, 10.0f, 10.0f, true,
             "no offsets");
}
