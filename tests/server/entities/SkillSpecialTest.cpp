// The skill effects that move entities, make them or change groups: pulls, falls to lower levels,
// summons, raises, feasts on the dead, spawned objects, alarms and morale.
#include "server/entities/Skill.h"

#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillDefinition.h"
#include "server/ScopedSpawnSystem.h"
#include "server/ServerClient.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"
#include "support/OpenLevelLayout.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using creaturetest::CreatureServer;

namespace
{
// Added to the creature fixture's text, which has to supply ArchetypeTest and MonsterGrunt.
// Ranges, counts and times given here come back as plain numbers in the tests, for example the
// pull of 100, the summon maximum of 4 and the object's 3 seconds, so change both together.
const char* kSkills = R"(
SkillBeam
{
	Type Skill
	Teleport 1
}
SkillPull
{
	Type Skill
	NeedsEnemy 1
	TeleportAway -100
}
SkillFall
{
	Type Skill
	NeedsEnemy 1
	TeleportDown 1
	TeleportDownMinLevels 2
	TeleportDownMaxLevels 4
}
SkillCallGrunts
{
	Type Skill
	MonsterType MonsterGrunt
	MonstersToSpawn 2
	MonsterMaxCount 4
	DontReplaceSpawns 1
	MonsterAddAsFollower 1
}
SkillRaise
{
	Type Skill
	NeedsDeadBody 1
	MonsterResurrect 1
	MonsterMaxCount 2
	MonsterAddAsFollower 1
	MonsterStatusEffect EffectRaised
}
EffectRaised
{
	Type StatusEffect
	Forever 1
}
SkillRally
{
	Type Skill
	MoraleEveryone 1
	MoraleSelf 1
	MaxRange 50
	MoraleChange -10
}
SkillCallGruntsReplacing
{
	Type Skill
	MonsterType MonsterGrunt
	MonstersToSpawn 1
	MonsterMaxCount 2
	MonsterAddAsFollower 1
	DespawnMonsterType MonsterRaisable
}
SkillFeast
{
	Type Skill
	AllDeadBodies 1
	Self 1
	StatusEffect EffectFed
	DestroysBody 1
	MaxRange 60
}
EffectFed
{
	Type StatusEffect
	Forever 1
}
SkillAlertFriends
{
	Type Skill
	AlertFaction Friends
	MaxRange 100
}
SkillAlertAll
{
	Type Skill
	AlertFaction ALL
	MaxRange 100
}
SkillAlertStrangers
{
	Type Skill
	AlertFaction Strangers
	MaxRange 100
}
SkillPlant
{
	Type Skill
	SpawnObject MonsterGrunt
	SpawnObjectDistToEnemy 0.5
	SpawnObjectTime 3
}
ArchetypeStatue
{
	Type MonsterArchetype
	Base ArchetypeTest
	GargoyleChance 1
}
MonsterStatue
{
	Type MonsterType
	Name Statue
	Archetype ArchetypeStatue
}
SkillCallStatues
{
	Type Skill
	MonsterType MonsterStatue
	MonstersToSpawn 1
	MonsterAddAsFollower 1
}
EnhancementGargoyle
{
	Type StatusEffect
	Forever 1
}
ArchetypeRaisable
{
	Type MonsterArchetype
	Base ArchetypeTest
	CanBeRaised 1
}
MonsterRaisable
{
	Type MonsterType
	Name Raisable
	Archetype ArchetypeRaisable
}
)";

// A server with two open levels, numbered 0 and 1. The helpers put actors on level 0, so a test
// that needs another level as a destination already has one.
struct SkillWorld
{
    SkillWorld() : c(kSkills), levels(2)
    {
        for (int i = 0; i < 2; ++i)
            servertest::GiveOpenLayout(levels.world.GetLevel(i));
        // The count has to cover every level an entity may stand on; the test that adds a third
        // level calls this again.
        c.server.game->CreateLevelStates(2);
        g_gameData->UsePathfinding = false;
    }
    // With the default y actors stand in one row, so the distance between two of them is the
    // difference of their x values.
    Actor* Add(const char* type, float x, float y = 100.0f)
    {
        Actor* a = c.Make(type, 1);
        a->position = a->gridPosition = WorldPos2(0, x, y);
        EXPECT_GE(c.server.game->AddEntity(a, 0, false), 0);
        return a;
    }
    // Builds a skill ready for use but sets no owner; the tests pass the user with each call.
    static std::unique_ptr<Skill> Make(const char* name)
    {
        auto skill = std::make_unique<Skill>(g_gameData->FindSkill(name));
        skill->Init();
        return skill;
    }
    std::vector<Sentient*> Followers(Sentient* leader) const
    {
        std::vector<Sentient*> out;
        leader->GetFollowers(out);
        return out;
    }
    // Compares addresses and never looks into f, so it can be asked about a follower that has just
    // been sent away.
    bool Follows(Sentient* leader, const Sentient* f) const
    {
        const std::vector<Sentient*> all = Followers(leader);
        return std::find(all.begin(), all.end(), f) != all.end();
    }
    // Makes a body by setting the fields directly. OnDeath is not called here, so a test sees just
    // what the skill does with the body.
    Actor* Corpse(const char* type, float x)
    {
        Actor* a = Add(type, x);
        a->health = 0;
        a->deathState = 2;
        return a;
    }

    // Declared before the level table, so the server is built first and is still there when the
    // levels are destroyed.
    CreatureServer c;
    servertest::ScopedLevelTable levels;
};
} // namespace

TEST(SkillSpecialTest, APullStopsShortOfThePullerByHalfItsReach)
{
    struct Case
    {
        float distance;
        float expected; // the mover's distance from the puller afterwards
    };
    // The pull is 100 and half of it is 50. From 40 the mover is already closer than 50 and stays;
    // from 120 a full pull would leave 20, so it stops at 50; from 200 the full pull applies and
    // leaves 100.
    for (const Case& t : {Case{40.0f, 40.0f}, Case{120.0f, 50.0f}, Case{200.0f, 100.0f}})
    {
        // A new world for each distance, so actors from the previous case cannot stand in the way.
        SkillWorld w;
        Actor* owner = w.Add("MonsterGrunt", 30.0f);
        Actor* mover = w.Add("MonsterGrunt", 30.0f + t.distance);
        auto pull = SkillWorld::Make("SkillPull");
        ASSERT_NE(pull->definition, nullptr);
        // True even for the first case, where the mover keeps its distance.
        EXPECT_TRUE(pull->Teleport(mover, owner)) << t.distance;
        EXPECT_NEAR(WorldPos2::Distance(owner->position, mover->position), t.expected, 0.5f) << t.distance;
        EXPECT_FLOAT_EQ(owner->position.x, 30.0f);
    }
}

TEST(SkillSpecialTest, AFallGoesAsDeepAsThereAreLevelsAndIsAnnouncedUnderSafeNames)
{
    SkillWorld w;
    // Level 0 has one level below it.
    Level* below = w.levels.world.NewLevel();
    auto* area = new AreaDefinition;
    w.levels.world.levelAreas.push_back(area);
    below->area = area;
    // Makes the new level the one below level 0. It has none below itself, which the second fall
    // relies on.
    w.levels.world.AttachSubLevel(w.levels.world.GetLevel(0), below);
    ASSERT_EQ(w.levels.world.GetDownLevel(0), below->index);
    // Called again because the world has grown to three levels since the constructor ran, and the
    // mover is about to land on the third.
    w.c.server.game->CreateLevelStates(w.levels.world.LevelCount());

    Actor* owner = w.Add("MonsterGrunt", 100.0f);
    Actor* mover = w.Add("MonsterGrunt", 140.0f, 120.0f);
    // The quotes in the name are there to break the announcement if they were copied into its
    // quoted field.
    mover->name = "Grunt \"the\" Bold";
    auto* watcher = new Player;
    watcher->position = WorldPos2(0, 10.0f, 10.0f);
    ASSERT_GE(w.c.server.game->AddEntity(watcher, 0, false), 0);
    w.c.server.host.clients.emplace_back();
    // Ties the client to the watcher, whose queued lines are read below; the id exists only after
    // AddEntity.
    w.c.server.host.clients.back().playerId = watcher->entityId;

    auto fall = SkillWorld::Make("SkillFall");
    ASSERT_TRUE(fall->Teleport(mover, owner));
    // The skill asks for at least 2 levels down, yet there is one, so the fall ends there and
    // still succeeds. The place within the level is kept.
    EXPECT_EQ(mover->position.cell, below->index);
    EXPECT_NEAR(mover->position.x, 140.0f, 1.0f);
    EXPECT_NEAR(mover->position.y, 120.0f, 1.0f);
    std::vector<std::string> falls;
    for (const std::string& line : w.c.server.host.clients.back().QueuedLines())
        if (line.find("XFellToLevelY") != std::string::npos)
            falls.push_back(line);
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(falls[0].rfind("msg 4 \"", 0), 0u);
    // The quoted field holds no quote of the name: it would end the field.
    const std::string field = falls[0].substr(7, falls[0].rfind('"') - 7);
    EXPECT_EQ(field.find('"'), std::string::npos) << falls[0];

    // From the lowest level there is nowhere to fall->
    EXPECT_FALSE(fall->Teleport(mover, owner));
    EXPECT_EQ(mover->position.cell, below->index);
}

TEST(SkillSpecialTest, DontReplaceSpawnsMakesOnlyWhatTheMaximumLeaves)
{
    SkillWorld w;
    // Present in the tests whose skill makes new monsters or objects; raising a body does without
    // it.
    servertest::ScopedSpawnSystem spawns;
    Actor* owner = w.Add("MonsterGrunt", 100.0f);
    // Three of the four allowed followers are there already. The skill would make 2, but 3 + 2
    // exceeds 4, so one is made.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Sentient::AttachFollower(w.Add("MonsterGrunt", 40.0f + 20.0f * float(i)), owner, -1, false));
    auto call = SkillWorld::Make("SkillCallGrunts");
    const DatabaseEntry* grunt = call->definition->MonsterTypeEntry;
    ASSERT_NE(grunt, nullptr);
    EXPECT_EQ(call->CountSummons(owner, grunt), 3);
    EXPECT_TRUE(call->SpawnMonsters(owner, nullptr, nullptr));
    EXPECT_EQ(call->CountSummons(owner, grunt), 4);
    for (Sentient* f : w.Followers(owner))
    {
        auto* a = dynamic_cast<Actor*>(f);
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a->archetype, nullptr);
        // The summoner is a grunt too, so it must not turn up among its own followers.
        EXPECT_NE(a, owner);
    }
    // At the maximum nothing more is made.
    EXPECT_FALSE(call->SpawnMonsters(owner, nullptr, nullptr));
    EXPECT_EQ(call->CountSummons(owner, grunt), 4);
}

TEST(SkillSpecialTest, ARaiseAtTheMaximumReplacesTheWeakestRaisedFollower)
{
    SkillWorld w;
    Actor* owner = w.Add("MonsterGrunt", 100.0f);
    Actor* strong = w.Add("MonsterRaisable", 50.0f);
    Actor* weak = w.Add("MonsterRaisable", 60.0f);
    Actor* plain = w.Add("MonsterRaisable", 70.0f); // a follower that was never raised
    // Three followers, but the skill's maximum of 2 covers raised ones only, and plain does not
    // carry the effect that marks them.
    for (Actor* f : {strong, weak, plain})
        ASSERT_TRUE(Sentient::AttachFollower(f, owner, -1, false));
    strong->AddStatusEffectByName("EffectRaised", owner, 1, 0);
    weak->AddStatusEffectByName("EffectRaised", owner, 1, 0);
    strong->health = 30;
    weak->health = 5;
    // The lowest health of the three. It must still stay, because the weakest is looked for among
    // the raised followers, which makes it weak with 5.
    plain->health = 1;

    Actor* body = w.Add("MonsterRaisable", 120.0f);
    body->health = 0;
    body->deathState = 2;
    auto raise = SkillWorld::Make("SkillRaise");
    raise->RaiseBody(body, owner);
    EXPECT_FALSE(body->IsDead());
    EXPECT_TRUE(body->HasStatusEffect("EffectRaised"));
    // The body had 0 health; it comes back with its full amount.
    EXPECT_EQ(body->health, body->GetMaxHealth());
    EXPECT_FALSE(body->respawns);
    const std::vector<Sentient*> followers = w.Followers(owner);
    EXPECT_NE(std::find(followers.begin(), followers.end(), body), followers.end());
    EXPECT_NE(std::find(followers.begin(), followers.end(), strong), followers.end());
    EXPECT_NE(std::find(followers.begin(), followers.end(), plain), followers.end());
    EXPECT_EQ(std::find(followers.begin(), followers.end(), weak), followers.end());

    // A body that may not be raised (a unique's) stays a corpse.
    Actor* unique = w.Add("MonsterRaisable", 140.0f);
    unique->health = 0;
    unique->deathState = 2;
    // The rarity is what sets this body apart from the one raised above.
    unique->rarity = 5;
    raise->RaiseBody(unique, owner);
    EXPECT_TRUE(unique->IsDead());
    EXPECT_EQ(unique->deathState, 2);
}

TEST(SkillSpecialTest, AMoraleChangeReachesEveryActorInRangeAndTheUserItself)
{
    SkillWorld w;
    Actor* owner = w.Add("MonsterGrunt", 100.0f);
    Actor* near = w.Add("MonsterGrunt", 130.0f);
    Actor* far = w.Add("MonsterGrunt", 200.0f);
    // The same start value for the three: those reached go from 50 to 40, and the far one, 100
    // away with a range of 50, keeps 50.
    for (Actor* a : {owner, near, far})
        a->morale = 50.0f;
    auto rally = SkillWorld::Make("SkillRally");
    rally->ChangeMorale(owner);
    // The skill sets both MoraleEveryone and MoraleSelf, so 40 and not 30 shows that the user is
    // changed once.
    EXPECT_FLOAT_EQ(owner->morale, 40.0f);
    EXPECT_FLOAT_EQ(near->morale, 40.0f);
    EXPECT_FLOAT_EQ(far->morale, 50.0f);
}

// The cells a destination search looks at, out to the given ring, each taken by a grunt.
TEST(SkillSpecialTest, ATeleportWithNowhereToStandLeavesTheMoverWhereItWas)
{
    SkillWorld w;
    servertest::ScopedCollisionGrid grid;
    Actor* owner = w.Add("MonsterGrunt", 30.0f);
    // 200 away from the puller, so a pull of 100 aims at x = 130, the centre of the block built
    // below.
    Actor* mover = w.Add("MonsterGrunt", 230.0f);
    mover->collisionMask = 1; // stopped by walls and by creatures
    const Vec2 centre = WorldToCell(Vec2(130.0f, 100.0f), true, false);
    // The steps come from the game's own direction helper, so the grunts line up with the cells of
    // the grid.
    const Vec2 alongX = DirectionToCellOffset(2);
    const Vec2 alongMinusY = DirectionToCellOffset(4);
    // From -3 to 3 both ways gives 7 x 7 = 49 grunts: the centre cell and three rings around it.
    for (int c = -3; c <= 3; ++c)
        for (int j = -3; j <= 3; ++j)
            w.Add("MonsterGrunt", centre.x + alongX.x * float(j) + alongMinusY.x * float(c),
                  centre.y + alongX.y * float(j) + alongMinusY.y * float(c))
                ->solid = true;
    auto pull = SkillWorld::Make("SkillPull");
    EXPECT_FALSE(pull->Teleport(mover, owner));
    // A refused teleport must not leave the mover part of the way.
    EXPECT_FLOAT_EQ(mover->position.x, 230.0f);
    EXPECT_FLOAT_EQ(mover->position.y, 100.0f);
}

TEST(SkillSpecialTest, AReplacedSummonIsTheWeakestFollowerNeverTheSummonerAndDespawnedTypesGo)
{
    SkillWorld w;
    servertest::ScopedSpawnSystem spawns;
    Actor* owner = w.Add("MonsterGrunt", 100.0f);
    Actor* strong = w.Add("MonsterGrunt", 40.0f);
    Actor* weak = w.Add("MonsterGrunt", 60.0f);
    // Not a grunt, so it does not count towards the maximum of 2; it goes because
    // DespawnMonsterType names its type.
    Actor* other = w.Add("MonsterRaisable", 80.0f); // of the type the call sends away
    for (Actor* f : {strong, weak, other})
        ASSERT_TRUE(Sentient::AttachFollower(f, owner, -1, false));
    owner->health = 1; // weaker than any follower: still never the one replaced
    strong->health = 30;
    weak->health = 5;
    // These read as null once the entity is gone, whereas the plain pointers must not be followed
    // after that.
    const SafePointer weakGone(weak);
    const SafePointer otherGone(other);
    auto call = SkillWorld::Make("SkillCallGruntsReplacing");
    const DatabaseEntry* grunt = call->definition->MonsterTypeEntry;
    EXPECT_EQ(call->CountSummons(owner, grunt), 2);
    ASSERT_TRUE(call->SpawnMonsters(owner, nullptr, nullptr));
    // Still 2: the weakest left and the new one took its place.
    EXPECT_EQ(call->CountSummons(owner, grunt), 2);
    EXPECT_TRUE(w.Follows(owner, strong));
    EXPECT_FALSE(w.Follows(owner, weak));
    // The replaced follower has already left its leader; whether the entities themselves are gone
    // is checked after a tick.
    w.c.server.Ticks(1);
    EXPECT_EQ(weakGone.Get(), nullptr);
    EXPECT_EQ(otherGone.Get(), nullptr);
    EXPECT_TRUE(owner->IsAlive());
    EXPECT_EQ(owner->GetLeader(), nullptr);

    // A summoner with no summons counts none and replaces none.
    Actor* lonely = w.Add("MonsterGrunt", 200.0f);
    EXPECT_EQ(call->CountSummons(lonely, grunt), 0);
    // With nothing to replace the call reports false, and the summoner, a grunt itself, is not
    // taken instead.
    EXPECT_FALSE(call->RemoveWeakestSummon(lonely, grunt));
    EXPECT_TRUE(lonely->IsAlive());
}

TEST(SkillSpecialTest, ASummonComesOutOfItsStatueFormAndAFullWorldTakesNone)
{
    SkillWorld w;
    servertest::ScopedSpawnSystem spawns;
    Actor* owner = w.Add("MonsterGrunt", 100.0f);
    // These statues have a GargoyleChance of 1, so a summon that is not a gargoyle afterwards owes
    // this to the skill and not to luck.
    auto call = SkillWorld::Make("SkillCallStatues");
    ASSERT_TRUE(call->SpawnMonsters(owner, nullptr, nullptr));
    const std::vector<Sentient*> made = w.Followers(owner);
    ASSERT_EQ(made.size(), 1u);
    auto* statue = dynamic_cast<Actor*>(made[0]);
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->monsterType->Name, "Statue");
    EXPECT_FALSE(statue->gargoyle);
    EXPECT_FALSE(statue->IsGargoyle());

    // With no slot left the new monster is deleted at once (the leak check would see it otherwise).
    Actor* second = w.Add("MonsterGrunt", 200.0f);
    creaturetest::FillEntityTable(*w.c.server.game, 1);
    EXPECT_FALSE(call->SpawnMonsters(second, nullptr, nullptr));
    EXPECT_TRUE(w.Followers(second).empty());
}

TEST(SkillSpecialTest, AFeastOnTheDeadFeedsTheUserOncePerBodyInRangeAndTakesThem)
{
    SkillWorld w;
    Actor* owner = w.Add("MonsterGrunt", 100.0f);
    // Held by safe pointers because the feast destroys bodies. The distances are 30, 20 and 100
    // against a range of 60, so two bodies count.
    const SafePointer near(w.Corpse("MonsterRaisable", 130.0f));
    const SafePointer nearer(w.Corpse("MonsterRaisable", 80.0f));
    const SafePointer far(w.Corpse("MonsterRaisable", 200.0f));
    // Well within range, but alive: it must be neither eaten nor counted.
    Actor* living = w.Add("MonsterRaisable", 120.0f);
    auto feast = SkillWorld::Make("SkillFeast");
    EXPECT_TRUE(feast->UseAllDeadBodies(owner));
    int fed = 0;
    for (const StatusEffect* e : owner->GetStatusEffects())
        if (!e->Removed && e->GetEntry() && e->GetEntry()->Name() == "EffectFed")
            ++fed;
    EXPECT_EQ(fed, 2);
    w.c.server.Ticks(1);
    EXPECT_EQ(near.Get(), nullptr);
    EXPECT_EQ(nearer.Get(), nullptr);
    EXPECT_NE(far.Get(), nullptr);
    EXPECT_TRUE(living->IsAlive());
}

TEST(SkillSpecialTest, AnAlarmReachesTheNamedFactionWithinRangeAllOfThemOrNobody)
{
    struct Case
    {
        const char* skill;
        bool friendsNear, waryNear; // hate the player afterwards
    };
    // The third skill names a faction that neither group of monsters belongs to, so it must reach
    // nobody.
    for (const Case& t : {Case{"SkillAlertFriends", true, false}, Case{"SkillAlertAll", true, true},
                          Case{"SkillAlertStrangers", false, false}})
    {
        SkillWorld w;
        // Made anew for each case, like the world, so hate and reputation do not carry over.
        creaturetest::ScopedFactions scoped;
        FactionSystem& factions = scoped.factions;
        const int friends = factions.GetOrAddFactionIndex("Friends");
        const int wary = factions.GetOrAddFactionIndex("Wary");
        factions.playerFactionIndex = factions.GetOrAddFactionIndex("Players");
        // Both factions start at reputation 0 with the players. No tick runs in this test either,
        // so a hate entry comes from the alarm.
        for (int f : {friends, wary})
            factions.SetReputation(f, factions.playerFactionIndex, 0.0f);

        auto* owner = new Player;
        owner->position = WorldPos2(0, 100.0f, 100.0f);
        // Set by hand, since this player gets no class and no stat recalculation that would give
        // it health.
        owner->maxHealth = owner->health = 100;
        ASSERT_GE(w.c.server.game->AddEntity(owner, 0, false), 0);
        Actor* friendNear = w.Add("MonsterGrunt", 150.0f);
        // 150 away with a range of 100, so it stays calm even when its own faction is called.
        Actor* friendFar = w.Add("MonsterGrunt", 250.0f);
        Actor* waryNear = w.Add("MonsterGrunt", 60.0f);
        for (Actor* a : {friendNear, friendFar})
            a->factionIndex = friends;
        waryNear->factionIndex = wary;

        // The skill is a temporary that lives until the end of this statement, which is long
        // enough because the alarm takes effect at once.
        SkillWorld::Make(t.skill)->AlertFaction(owner);
        EXPECT_EQ(friendNear->FindHateEntry(owner) != nullptr, t.friendsNear) << t.skill;
        EXPECT_EQ(waryNear->FindHateEntry(owner) != nullptr, t.waryNear) << t.skill;
        EXPECT_EQ(friendFar->FindHateEntry(owner), nullptr) << t.skill;
    }
}

TEST(SkillSpecialTest, ASpawnedObjectStandsItsShareOfTheWayToTheFoeAndGoesAfterItsTime)
{
    SkillWorld w;
    servertest::ScopedSpawnSystem spawns;
    Actor* owner = w.Add("MonsterGrunt", 100.0f);
    Actor* foe = w.Add("MonsterRaisable", 200.0f);
    // The foe and the owner are counted already, so exactly one more entity must be the object.
    const int before = w.c.server.game->CountEntities();
    SkillWorld::Make("SkillPlant")->SpawnObject(foe, owner);
    ASSERT_EQ(w.c.server.game->CountEntities(), before + 1);
    Entity* planted = nullptr;
    // The new entity is found by ruling out the two known ones, which works because nothing else
    // is in the table.
    for (const EntitySlot& slot : w.c.server.game->entities)
        if (slot.entity && slot.entity != owner && slot.entity != foe)
            planted = slot.entity;
    ASSERT_NE(planted, nullptr);
    // Half of the way from 100 to 200 is 150. Two grid cells of slack allow for where exactly it
    // finds room.
    EXPECT_NEAR(WorldPos2::Distance(planted->position, WorldPos2(0, 150.0f, 100.0f)), 0.0f,
                2.0f * g_gameData->GridSize);
    const SafePointer gone(planted);
    w.c.server.Ticks(50); // 2.5 s
    EXPECT_NE(gone.Get(), nullptr);
    // Together 70 ticks of 0.05 s, or 3.5 s, which is past the object's 3 seconds; after 50 ticks
    // it had to be there still.
    w.c.server.Ticks(20);
    EXPECT_EQ(gone.Get(), nullptr);
}

// A beam to the player's marked spot takes a plain mover to another level; one that stands for a place
// (recruit data) stays on its own, and a spot outside the world takes nobody.
TEST(SkillSpecialTest, ATeleportRefusesAMoverBoundToItsLevelAndADestinationOutsideTheWorld)
{
    struct Case
    {
        const char* name;
        bool recruit;
        int cell;
        bool moved;
    };
    // The third case shows that a recruit may be moved as long as it stays on its level. The world
    // has levels 0 and 1, so 7 lies outside.
    const Case cases[] = {
        {"plain mover to the next level", false, 1, true},
        {"a recruit to the next level", true, 1, false},
        {"a recruit on its own level", true, 0, true},
        {"outside the world", false, 7, false},
    };
    for (const Case& k : cases)
    {
        SkillWorld w;
        auto* player = new Player;
        player->position = WorldPos2(0, 30.0f, 30.0f);
        player->maxHealth = player->health = 100;
        ASSERT_GE(w.c.server.game->AddEntity(player, 0, false), 0);
        player->lastUseTarget = WorldPos2(k.cell, 150.0f, 150.0f);
        // Set after the assignment above, which replaces the whole position.
        player->lastUseTarget.valid = true;
        Actor* mover = w.Add("MonsterGrunt", 100.0f);
        // Just the flag is set, with no recruit data behind it, so it is taken back before the
        // world is destroyed.
        mover->hasRecruitData = k.recruit;
        auto beam = SkillWorld::Make("SkillBeam");
        EXPECT_EQ(beam->Teleport(mover, player), k.moved) << k.name;
        // A refused mover is still on level 0, where Add put it.
        EXPECT_EQ(mover->position.cell, k.moved ? k.cell : 0) << k.name;
        mover->hasRecruitData = false;
    }
}
