/*
 * Exercises the entity base class through a small concrete subclass whose game, stat array and
 * equipment are plain fields that a test fills in. Entities are placed with a position and radius,
 * and the static queries then compare two of them or apply a skill to them. Tests that depend on
 * tuning values point the global g_gameData at their own GameData, and the grid test changes the
 * global grid settings and puts them back. Because those globals are shared, a test that points
 * one at a local object has to reset it before returning.
 */
#include "gamedata/EntityBase.h"
#include "core/math/Angles.h"

#include "core/EnumNames.h"
#include "core/math/Grid.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/EntityTestSupport.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "support/TestItem.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>


using namespace gamedatatest;
using namespace entitytest;

namespace
{
// Holds borrowed pointers to the game and the items, so the objects a test hands over must outlive
// the entity; only the stat array is owned.
class TestSentient : public EntityBase
{
public:
    TestSentient() = default;
    TestSentient(float x, float y, float r = 0.0f)
    {
        // Every entity built this way is in cell 0, so distances between them depend on x and y
        // alone.
        position = WorldPos2(0, x, y);
        radius = r;
    }
    GameBase* GetGame() const override { return game; }
    StatArray* GetStats() const override { return stats.get(); }
    ItemBase* GetItem(int group, int slot) const override
    {
        // Another group or an unfilled slot gives null, which is how the base class sees missing
        // equipment.
        if (group != kEquipmentGroup)
            return nullptr;
        const auto found = equipment.find(slot);
        return found == equipment.end() ? nullptr : found->second;
    }

    // Null stands for an entity outside any game; the friendship test uses this for its neutral
    // results.
    GameBase* game = nullptr;
    // Stays null until a test creates it, so the case without stats needs no extra set-up.
    std::unique_ptr<StatArray> stats;
    std::map<int, ItemBase*> equipment;
};

TestSentient At(float x, float y, float radius = 0.0f)
{
    return TestSentient(x, y, radius);
}
} // namespace

TEST(EntityBaseTest, AnglesWrapIntoTheirRanges)
{
    struct Case
    {
        float angle;
        float to360;
        float to180;
    };
    // The rows fix the ends of both ranges: 0 is included and 360 is not, while 180 is included
    // and -180 is not. Several turns are removed at once: -725 + 3 x 360 = 355, which is -5 in the
    // signed range.
    const Case cases[] = {
        {-30.0f, 330.0f, -30.0f}, {720.0f, 0.0f, 0.0f},      {190.0f, 190.0f, -170.0f},
        {180.0f, 180.0f, 180.0f}, {-180.0f, 180.0f, 180.0f}, {-725.0f, 355.0f, -5.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(NormalizeAngle360(c.angle), c.to360) << c.angle;
        EXPECT_FLOAT_EQ(NormalizeAngle180(c.angle), c.to180) << c.angle;
    }
}

TEST(EntityBaseTest, HealthStates)
{
    struct Case
    {
        int maxHealth;
        int health;
        bool dead;
        bool alive;
        float fraction;
    };
    // With no maximum the fraction is 1 whatever the health, so nothing is divided by 0. With a
    // maximum the fraction is not clamped at the bottom: -3 of 10 gives -0.3.
    const Case cases[] = {
        {0, 0, false, false, 1.0f}, // no maximum health: neither dead nor alive
        {0, 5, false, false, 1.0f},   {10, 0, true, false, 0.0f},
        {10, -3, true, false, -0.3f}, {10, 4, false, true, 0.4f},
    };
    for (const Case& c : cases)
    {
        TestSentient entity;
        entity.maxHealth = c.maxHealth;
        entity.health = c.health;
        EXPECT_EQ(entity.IsDead(), c.dead) << c.maxHealth << "/" << c.health;
        EXPECT_EQ(entity.IsAlive(), c.alive) << c.maxHealth << "/" << c.health;
        EXPECT_FLOAT_EQ(entity.GetHealthFraction(), c.fraction) << c.maxHealth << "/" << c.health;
    }

    // A dead inanimate entity is no body; the base's entities are inanimate.
    TestSentient dead;
    // Health keeps its default here, so the check also needs a new entity to start without health.
    dead.maxHealth = 10;
    EXPECT_TRUE(dead.IsDead());
    EXPECT_FALSE(dead.IsDeadBody());

    TestSentient hurt;
    hurt.maxHealth = 10;
    hurt.health = 7;
    // The healing is added and then capped: 7 + 2 = 9, while 9 + 50 stops at 10.
    hurt.HealUpToMax(2);
    EXPECT_EQ(hurt.health, 9);
    hurt.HealUpToMax(50);
    EXPECT_EQ(hurt.health, 10);
    hurt.health = 12; // above the maximum: left alone
    hurt.HealUpToMax(5);
    EXPECT_EQ(hurt.health, 12);
}

TEST(EntityBaseTest, FlagsAndSolidTypes)
{
    TestSentient entity;
    entity.flags = EntityBase::kFlagHidden | EntityBase::kFlagHideModel;
    // The argument is a bit number, not a mask. The two flags above account for bits 10 and 0, and
    // bit 1 stays clear.
    EXPECT_TRUE(entity.HasFlag(10));
    EXPECT_TRUE(entity.HasFlag(42)); // bit 42 mod 32
    EXPECT_TRUE(entity.HasFlag(0));
    EXPECT_FALSE(entity.HasFlag(1));

    GameData data; // fills the enumeration tables
    // An empty name falls back to Normal silently, whereas an unknown one falls back and logs.
    // Each capture has to be read out before the next starts, since only one can be active.
    testing::internal::CaptureStderr();
    EXPECT_EQ(EntityBase::SolidTypeFromName(""), SolidType::Normal);
    EXPECT_EQ(EntityBase::SolidTypeFromName("pet"), SolidType::Pet);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(EntityBase::SolidTypeFromName("Gel"), SolidType::Normal);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown SolidType name Gel"), std::string::npos);
}

TEST(EntityBaseTest, DistanceFacingAndTurning)
{
    const TestSentient a = At(0.0f, 0.0f, 1.0f);
    const TestSentient b = At(3.0f, 4.0f, 0.5f);
    // A missing entity at either end counts as very far away, so a comparison with a range fails
    // instead of passing.
    EXPECT_EQ(EntityBase::DistanceTo(nullptr, &b, false), 1e10f);
    EXPECT_EQ(EntityBase::DistanceTo(&a, nullptr, false), 1e10f);
    // The centres form a 3-4-5 triangle. Subtracting both radii gives 5 - 1 - 0.5 = 3.5.
    EXPECT_FLOAT_EQ(EntityBase::DistanceTo(&a, &b, false), 5.0f);
    EXPECT_FLOAT_EQ(EntityBase::DistanceTo(&a, &b, true), 3.5f);
    const TestSentient close = At(0.5f, 0.0f, 1.0f);
    // Overlapping circles give 0.5 - 1 - 1 = -1.5, so callers can't assume a distance of at least
    // 0.
    EXPECT_LT(EntityBase::DistanceTo(&a, &close, true), 0.0f); // may be negative

    // The cone is 60 degrees either side of the facing.
    TestSentient viewer = At(0.0f, 0.0f);
    viewer.facing = 10.0f;
    // Puts a target on the unit circle at the given heading; the factor converts degrees to
    // radians.
    auto toward = [](float degrees)
    { return At(std::cos(degrees * 0.017453293f), std::sin(degrees * 0.017453293f)); };
    // With a facing of 10 the cone runs from -50 to 70 degrees. The targets lie half a degree from
    // an edge so that rounding can't decide the result.
    const TestSentient inside = toward(69.5f);
    const TestSentient outside = toward(70.5f);
    const TestSentient insideBelow = toward(-49.5f);
    EXPECT_TRUE(viewer.IsFacing(&inside));
    EXPECT_TRUE(viewer.IsFacing(&insideBelow));
    EXPECT_FALSE(viewer.IsFacing(&outside));
    EXPECT_FALSE(viewer.IsFacing(nullptr));

    TestSentient turner = At(1.0f, 1.0f);
    // The target is straight up the y axis, a heading of 90. The last argument turns the entity's
    // back to it: 90 - 180 = -90.
    turner.FaceTowards(WorldPos2(0, 1.0f, 5.0f), false);
    EXPECT_FLOAT_EQ(turner.facing, 90.0f);
    turner.FaceTowards(WorldPos2(0, 1.0f, 5.0f), true);
    EXPECT_FLOAT_EQ(turner.facing, -90.0f);
    const Vec2 facingVector = turner.GetFacingVector();
    EXPECT_NEAR(facingVector.x, 0.0f, 1e-6f);
    EXPECT_NEAR(facingVector.y, -1.0f, 1e-6f);

    // Turning at once only with the game's setting.
    GameData data;
    // The global points at a local object, so it is cleared at the end of the test before that
    // object is destroyed.
    g_gameData = &data;
    const TestSentient target = At(-5.0f, 1.0f);
    turner.facing = 0.0f;
    // The second argument is the one that turns. The setting is still off, so its facing must stay
    // at 0.
    EntityBase::TurnTowardsEntity(&target, &turner, false);
    EXPECT_EQ(turner.facing, 0.0f);
    data.CanEverChangeDirectionInstantly = true;
    // An entity has no heading towards itself, so its facing stays unchanged even with the setting
    // on.
    EntityBase::TurnTowardsEntity(&turner, &turner, false);
    EXPECT_EQ(turner.facing, 0.0f);
    EntityBase::TurnTowardsEntity(&target, &turner, false);
    EXPECT_FLOAT_EQ(turner.facing, 180.0f);
    g_gameData = nullptr;
}

TEST(EntityBaseTest, GridPositionSnapsEvenWithoutClamping)
{
    // The grid settings are global, so the whole struct is copied here and restored at the end for
    // the tests that follow.
    const WorldGridValues saved = g_worldGrid;
    g_worldGrid.cellWidth = 2.0f;
    g_worldGrid.cellHeight = 2.0f;
    g_worldGrid.offsetX = 1.0f;
    g_worldGrid.levelWidthInCells = 4;
    TestSentient entity;
    // With width 2 and offset 1 the x positions are 1, 3, 5 and so on: (4.4 - 1) / 2 = 1.7 rounds
    // to 2, which gives 2 x 2 + 1 = 5.
    entity.SetGridPosition(WorldPos2(2, 4.4f, 30.6f));
    EXPECT_EQ(entity.gridPosition.cell, 2);
    EXPECT_FLOAT_EQ(entity.gridPosition.x, 5.0f);
    EXPECT_FLOAT_EQ(entity.gridPosition.y, 31.0f); // beyond the grid's four cells: not clamped

    // Server and client snap by one rule, the world-to-cell conversion: the nearest cell (ties go
    // up), never the cell below. The floor rule would give 3, -1 and 3 here.
    const float cases[][2] = {{4.4f, 5.0f}, {0.1f, 1.0f}, {4.0f, 5.0f}, {3.9f, 3.0f}};
    for (const auto& [in, out] : cases)
    {
        // For 4.0 the quotient is exactly 1.5 and goes up to 2, giving 5; for 3.9 it is 1.45 and
        // goes down to 1, giving 3.
        entity.SetGridPosition(WorldPos2(2, in, 2.0f));
        EXPECT_FLOAT_EQ(entity.gridPosition.x, out) << in;
        EXPECT_FLOAT_EQ(entity.gridPosition.x, WorldToCell(Vec2(in, 2.0f), true, true).x) << in;
    }
    g_worldGrid = saved;
}

TEST(EntityBaseTest, SentientCombatValues)
{
    GameData data;
    data.GridSize = 1.0f;
    g_gameData = &data;

    TestSentient sentient = At(0.0f, 0.0f, 0.5f);
    EXPECT_EQ(sentient.GetDamagePerSecond(), 0.0f); // no stat array
    sentient.stats = std::make_unique<StatArray>(kCharacterStatCount);
    sentient.stats->Set(CharacterStat::MinDamage, 4);
    sentient.stats->Set(CharacterStat::MaxDamage, 8);
    sentient.stats->Set(CharacterStat::AttackSpeed, 1500);
    // The average damage is (4 + 8) / 2 = 6, and a speed value of 1500 counts as 1.5 seconds: 6 /
    // 1.5 = 4. A speed of 0 gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(sentient.GetDamagePerSecond(), 4.0f);
    sentient.stats->Set(CharacterStat::AttackSpeed, 0);
    EXPECT_EQ(sentient.GetDamagePerSecond(), 0.0f);

    TestItem helmet;
    helmet.Armor = 10;
    helmet.ArmorMult = 0.25f;
    TestItem ring;
    ring.Armor = 3;
    sentient.equipment = {{EquipedLocation::Head, &helmet}, {EquipedLocation::None, &ring}, {22, &ring}};
    EXPECT_EQ(sentient.GetEquipmentArmor(), 15); // int(1.25 x 10) + 3; slot 22 is no equipment slot

    // Plain attacks reach 2 x "GridSize" between the edges, bows any distance.
    const TestSentient near = At(2.0f, 0.0f, 0.5f);
    const TestSentient far = At(3.5f, 0.0f, 0.5f);
    // A null skill means a plain attack. The near edges are 2 - 0.5 - 0.5 = 1 apart and the far
    // ones 2.5, on either side of the reach of 2.
    EXPECT_TRUE(EntityBase::IsTargetInAttackRange(nullptr, &sentient, &near));
    EXPECT_FALSE(EntityBase::IsTargetInAttackRange(nullptr, &sentient, &far));
    EXPECT_FALSE(EntityBase::IsTargetInAttackRange(nullptr, &sentient, nullptr));
    TestItem bow;
    bow.ItemRequirement = ItemRequirement::WeaponBow;
    // Only the item in the primary hand changes, so the same far target that failed above now
    // passes because of the bow.
    sentient.equipment[EquipedLocation::HandPrimary] = &bow;
    EXPECT_TRUE(EntityBase::IsTargetInAttackRange(nullptr, &sentient, &far));
    g_gameData = nullptr;
}

TEST(EntityBaseTest, SkillRangesDecideForSkills)
{
    ScopedDatabase db(
        {Text("Bash\n{\nType Skill\nMaxRange 2\n}\nShot\n{\nType Skill\nMinRange 3\nMaxRange 10\n}\n"
              "Prayer\n{\nType Skill\nSelf 1\nMaxRange 1\n}\n")});
    // The caller's temporary owns the definition until the end of the full expression, so the raw
    // pointer stays valid for the whole range query.
    auto skill = [&db](const char* name)
    {
        auto definition = std::make_unique<SkillDefinition>();
        definition->SetEntry(db.database.FindEntry(name));
        return definition;
    };
    const TestSentient attacker = At(0.0f, 0.0f, 0.5f);
    const TestSentient target = At(3.0f, 0.0f, 0.5f); // 2 apart without the radii
    // The gap equals Bash's MaxRange, so the upper limit is inclusive. Shot fails on its MinRange
    // of 3, and Prayer's Self key lets it pass at a distance of 19 despite a MaxRange of 1.
    EXPECT_TRUE(EntityBase::IsTargetInAttackRange(skill("Bash").get(), &attacker, &target));
    EXPECT_FALSE(EntityBase::IsTargetInAttackRange(skill("Shot").get(), &attacker, &target));
    const TestSentient distant = At(20.0f, 0.0f, 0.5f);
    EXPECT_TRUE(EntityBase::IsTargetInAttackRange(skill("Prayer").get(), &attacker, &distant));
}

TEST(EntityBaseTest, FriendshipMultipliersSumOverGoodFriends)
{
    ScopedDatabase db({EntityFixture("covenants.gdb")});
    g_gameData = new GameData();
    // The definitions have to be loaded before the covenants below look theirs up by name.
    g_gameData->LoadCovenantDefinitions();
    auto covenant = [](const char* definition, int index)
    {
        auto made = std::make_unique<CovenantBase>();
        made->SetDefinitionByName(definition);
        made->index = index;
        return made;
    };
    auto own = covenant("CovenantOwn", 0);
    auto friendly = covenant("CovenantFriend", 1);
    auto ally = covenant("CovenantAlly", 2);
    auto stranger = covenant("CovenantStranger", 3);
    auto fallen = covenant("CovenantStranger", 4);
    // Relations are set on the other covenants towards index 0, the member's own, because that is
    // the direction the sums read. Peace is too weak to count, and the eliminated covenant is left
    // out in spite of its alliance.
    friendly->SetRelationState(0, CovenantTreaty::MutualProtectionPact);
    ally->SetRelationState(0, CovenantTreaty::Alliance);
    stranger->SetRelationState(0, CovenantTreaty::Peace);
    fallen->SetRelationState(0, CovenantTreaty::Alliance);
    fallen->eliminated = true;
    // What the own covenant thinks of the others does not count.
    own->SetRelationState(3, CovenantTreaty::Alliance);

    TestGame game;
    // Each covenant's place in the list matches its index. The null at the end checks that the
    // sums skip a missing covenant.
    game.covenants = {own.get(), friendly.get(), ally.get(), stranger.get(), fallen.get(), nullptr};
    TestSentient member;
    member.game = &game;
    member.covenantIndex = 0;

    // Sabotage: 0.5 - 3 = -2.5 gives 1 / 3.5; good rumours: 0.25 + 0.5 gives 1.75.
    EXPECT_FLOAT_EQ(member.GetFriendsSabotageMult(), 1.0f / 3.5f);
    EXPECT_FLOAT_EQ(member.GetFriendsGoodRumorMult(), 1.75f);
    EXPECT_FLOAT_EQ(member.GetFriendsBadRumorMult(), 1.0f);
    EXPECT_EQ(member.GetAlliesMagicChance(), 4); // only the alliance counts

    // Three ways to have no friends follow: no covenant, no game, and a game whose covenant list
    // is empty. Each gives the neutral value, 1 for a multiplier and 0 for a chance.
    TestSentient loner;
    loner.game = &game;
    EXPECT_FLOAT_EQ(loner.GetFriendsGoodRumorMult(), 1.0f);
    EXPECT_EQ(loner.GetAlliesMagicChance(), 0);
    TestSentient outside;
    EXPECT_FLOAT_EQ(outside.GetFriendsRepairArmorMult(), 1.0f);
    EXPECT_EQ(outside.GetAlliesMagicChance(), 0);
    TestGame empty;
    member.game = &empty;
    EXPECT_FLOAT_EQ(member.GetFriendsPurificationMult(), 1.0f);
}
