/*
 * Checks the values and queries an actor answers on its own, without running its tick: nearby
 * obstacles, attributes, armour, damage, health, skill count, display name and followers. Most
 * cases take actors from CreatureServer::Make, which builds them from a named monster type and a
 * level, and compare the getters with hand-worked numbers. Global tables such as g_gameData feed
 * the formulas, so a case that needs another value writes it there before asking. An actor that is
 * not added to the game stays the test's to delete.
 */
#include "server/creatures/Actor.h"

#include "server/ServerTestSupport.h"

#include "core/FixtureWorld.h"
#include "server/creatures/CreatureTestSupport.h"
#include "gamedata/MonsterArchetype.h"
#include "server/entities/SkillList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using servertest::ScopedServer;

namespace
{
struct Recorder : PathObstacleSink
{
    void AddObstacle(EntityBase* entity) override { seen.push_back(entity); }
    std::vector<EntityBase*> seen;
};
} // namespace

TEST(ActorTest, NearbyObstaclesAreTheSolidEntitiesOfTheMaskWithinTheHalfExtents)
{
    ScopedServer server;
    FixtureWorld world(1, 1, 0, g_gameData->LevelWidth, g_gameData->LevelHeight);
    server.game->CreateLevelStates(1);
    // Sets the standing position and the grid position to the same point. The two walkers further
    // down then move only their grid position, which pulls the two apart.
    auto add = [&](Entity* e, float x, float y)
    {
        e->position = WorldPos2(0, x, y);
        e->SetGridPosition(e->position);
        EXPECT_GE(server.game->AddEntity(e, 0, false), 0);
        return e;
    };
    Actor* mover = static_cast<Actor*>(add(new Actor, 50.0f, 50.0f));
    Entity* inside = add(new Entity, 53.0f, 50.0f);
    add(new Entity, 58.0f, 57.0f); // within the radius, beyond the half-height
    Entity* ghost = add(new Entity, 51.0f, 51.0f);
    // Lies well inside the extents, so only its missing solidity can keep it out.
    ghost->solid = false;
    Entity* otherGroup = add(new Entity, 49.0f, 50.0f);
    // Inside the extents and solid, but of another type. It is left out under mask 1 and counted
    // once the mask gains 4, which is 1 << 2.
    otherGroup->solidType = 2;
    add(new Entity, 20.0f, 50.0f); // beyond the query radius
    // A walker is found by where it stands and blocks where it is headed: standing beyond the radius
    // with its next cell inside, and standing inside with its next cell beyond the half-width.
    add(new Entity, 62.0f, 50.0f)->SetGridPosition(WorldPos2(0, 54.0f, 50.0f));
    // Stands 5 units away but is headed for a cell 12 units away, past the half-width of 10, so it
    // does not block.
    add(new Entity, 55.0f, 50.0f)->SetGridPosition(WorldPos2(0, 62.0f, 50.0f));

    Recorder grid;
    mover->CollectNearby(grid, 10.0f, 5.0f, 1);
    // The mover stands at the centre of its own query and must not be reported as an obstacle to
    // itself.
    EXPECT_EQ(grid.seen, std::vector<EntityBase*>{inside});
    grid.seen.clear();
    mover->CollectNearby(grid, 10.0f, 5.0f, 1 | 4);
    EXPECT_EQ(grid.seen.size(), 2u);
}

using creaturetest::CreatureServer;

TEST(ActorTest, AttributesUseTheBaseUpToLevelOneAndGrowPerLevelAfter)
{
    CreatureServer c;
    // Levels 0 and 1 both give the base of 10. Level 3 has two levels of growth: 10 + 2 x 2 = 14.
    // Level 0 is still reported as 0, while the skill level is held at 1 or more.
    for (const auto& [level, strength] : {std::pair{0, 10}, {1, 10}, {3, 14}})
    {
        Actor* actor = c.Make("MonsterGrunt", level);
        EXPECT_EQ(actor->GetStat(CharacterStat::BaseStrength), strength) << level;
        EXPECT_EQ(actor->GetStat(CharacterStat::Level), level);
        EXPECT_EQ(actor->GetStat(CharacterStat::Skill1), std::max(level, 1));
        delete actor;
    }
}

TEST(ActorTest, TheNameListIndexIsTheFirstDrawOfStreamZero)
{
    CreatureServer c;
    for (uint32_t seed : {0u, 1u, 77u, 4000000000u})
    {
        // Seeding has to come before the constructor, because the actor draws its index while it
        // is being built. The expected value wraps at 32 bits; seed 0 leaves just 12345.
        c.random.random.Seed(0, seed);
        Actor actor;
        EXPECT_EQ(actor.nameListIndex, seed * 1103515245u + 12345u) << seed;
    }
}

TEST(ActorTest, TheMonsterFormulasScaleTheClassAttributes)
{
    CreatureServer c;
    Actor* actor = c.Make("MonsterGrunt", 3);
    // Armour: trunc((4 + 2 x 2.5) x 1.5); damage: 2 and trunc(5 + 2 x 1.5).
    EXPECT_EQ(actor->GetStat(CharacterStat::Armor), 13);
    EXPECT_EQ(actor->GetStat(CharacterStat::MinDamage), 2);
    EXPECT_EQ(actor->GetStat(CharacterStat::MaxDamage), 8);
    // Resistances: 3 + 2 x 1, physical only with "IncludePhysicalResistance".
    EXPECT_EQ(actor->GetStat(CharacterStat::ResistancePhysical), 0);
    EXPECT_EQ(actor->GetStat(CharacterStat::ResistanceFire), 5);
    // Health: vitality 7 x 2 per point, x "HealthMult" 2; refilled.
    EXPECT_EQ(actor->GetStat(CharacterStat::MaxHealth), 28);
    EXPECT_EQ(actor->health, 28);
    // Changed after the actor was made, so GetMaxHealthValue has to apply the multiplier when it
    // is called.
    g_gameData->DifficultyHealthMult[0] = 1.25f; // rounds half up: 28 x 1.25 = 35
    EXPECT_EQ(actor->GetMaxHealthValue(), 35);
    EXPECT_EQ(actor->sprintSpeed, 5);
    delete actor;

    // Built directly, without a monster type, so the getters have no class data to scale and must
    // answer 0.
    Actor bare;
    EXPECT_EQ(bare.GetArmor(), 0);
    EXPECT_EQ(bare.GetAttack(), 0);
    EXPECT_EQ(bare.GetMinDamage(), 0);
}

TEST(ActorTest, RandomSkillsStopAtTheSkillCap)
{
    CreatureServer c;
    Actor* actor = c.Make("MonsterGrunt", 2);
    // "SkillOne" and the type's "SkillTwo", then 4 random ones drawn but only 1 fits under "MaxSkills" 3.
    EXPECT_EQ(actor->skills->Count(), 3);
    delete actor;
}

TEST(ActorTest, AUniqueMonsterShownInColourIsFramedByTheUniqueCodes)
{
    CreatureServer c;
    g_gameData->MonsterColor[MonsterRarity::Unique] = "^c061";
    Actor* boss = c.Make("MonsterGruntBoss", 5);
    Actor* grunt = c.Make("MonsterGrunt", 5);
    EXPECT_EQ(boss->GetDisplayName(true, true), "^c061Grunt King^c145");
    EXPECT_EQ(boss->GetDisplayName(false, true), "Grunt King");
    EXPECT_EQ(grunt->GetDisplayName(true, true), "Grunt");
    delete boss;
    delete grunt;
}

TEST(ActorTest, AStationUnderConstructionCountsOnlyWhenBuiltIsNotAsked)
{
    CreatureServer c;
    Actor* leader = c.Make("MonsterGrunt", 2);
    Actor* station = c.Make("MonsterGrunt", 2);
    ASSERT_GE(c.server.game->AddEntity(leader, 0, false), 0);
    ASSERT_GE(c.server.game->AddEntity(station, 0, false), 0);
    // These two live on the stack and are only lent to the station, whose own pointers are kept
    // and put back at the end, so that the game is not left holding an actor that points at dead
    // objects.
    MonsterArchetype starbase;
    starbase.Starbase = true;
    MonsterType staged;
    staged.BuildingModelName = {"stage1.mdl", "stage2.mdl"};
    MonsterArchetype* ownArchetype = station->archetype;
    MonsterType* ownType = station->monsterType;
    station->archetype = &starbase;
    station->monsterType = &staged;
    leader->followers.emplace_back(station);
    struct Case
    {
        int stage;
        bool builtOnly, found;
    };
    // With two building models, stages 0 and 1 are both unfinished and -1 means built. Stage 0 is
    // found when builtOnly is off.
    const Case cases[] = {{0, true, false}, {1, true, false}, {-1, true, true}, {0, false, true}};
    for (const Case& k : cases)
    {
        station->buildStage = k.stage;
        // A null entry puts no condition on the follower's kind, so the build stage alone decides.
        EXPECT_EQ(leader->HasFollowerWithEntry(nullptr, k.builtOnly), k.found) << k.stage << " " << k.builtOnly;
    }
    leader->followers.clear();
    station->archetype = ownArchetype;
    station->monsterType = ownType;
}
