// The skill effects that move entities and make them: pulls, falls to lower levels, summons, raises.
#include "server/entities/Skill.h"

#include "gamedata/GameData.h"
#include "gamedata/SkillDefinition.h"
#include "server/ScopedSpawnSystem.h"
#include "server/ServerClient.h"
#include "server/creatures/CreatureTestSupport.h"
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
const char* kSkills = R"(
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

struct SkillWorld
{
    SkillWorld() : c(kSkills), levels(2)
    {
        for (int i = 0; i < 2; ++i)
            servertest::GiveOpenLayout(levels.world.GetLevel(i));
        c.server.game->CreateLevelStates(2);
        g_gameData->UsePathfinding = false;
    }
    Actor* Add(const char* type, float x, float y = 100.0f)
    {
        Actor* a = c.Make(type, 1);
        a->position = a->gridPosition = WorldPos2(0, x, y);
        EXPECT_GE(c.server.game->AddEntity(a, 0, false), 0);
        return a;
    }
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
    for (const Case& t : {Case{40.0f, 40.0f}, Case{120.0f, 50.0f}, Case{200.0f, 100.0f}})
    {
        SkillWorld w;
        Actor* owner = w.Add("MonsterGrunt", 30.0f);
        Actor* mover = w.Add("MonsterGrunt", 30.0f + t.distance);
        auto pull = SkillWorld::Make("SkillPull");
        ASSERT_NE(pull->definition, nullptr);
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
    w.levels.world.AttachSubLevel(w.levels.world.GetLevel(0), below);
    ASSERT_EQ(w.levels.world.GetDownLevel(0), below->index);
    w.c.server.game->CreateLevelStates(w.levels.world.LevelCount());

    Actor* owner = w.Add("MonsterGrunt", 100.0f);
    Actor* mover = w.Add("MonsterGrunt", 140.0f, 120.0f);
    mover->name = "Grunt \"the\" Bold";
    auto* watcher = new Player;
    watcher->position = WorldPos2(0, 10.0f, 10.0f);
    ASSERT_GE(w.c.server.game->AddEntity(watcher, 0, false), 0);
    w.c.server.host.clients.emplace_back();
    w.c.server.host.clients.back().playerId = watcher->entityId;

    auto fall = SkillWorld::Make("SkillFall");
    ASSERT_TRUE(fall->Teleport(mover, owner));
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
    servertest::ScopedSpawnSystem spawns;
    Actor* owner = w.Add("MonsterGrunt", 100.0f);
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
    for (Actor* f : {strong, weak, plain})
        ASSERT_TRUE(Sentient::AttachFollower(f, owner, -1, false));
    strong->AddStatusEffectByName("EffectRaised", owner, 1, 0);
    weak->AddStatusEffectByName("EffectRaised", owner, 1, 0);
    strong->health = 30;
    weak->health = 5;
    plain->health = 1;

    Actor* body = w.Add("MonsterRaisable", 120.0f);
    body->health = 0;
    body->deathState = 2;
    auto raise = SkillWorld::Make("SkillRaise");
    raise->RaiseBody(body, owner);
    EXPECT_FALSE(body->IsDead());
    EXPECT_TRUE(body->HasStatusEffect("EffectRaised"));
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
    for (Actor* a : {owner, near, far})
        a->morale = 50.0f;
    auto rally = SkillWorld::Make("SkillRally");
    rally->ChangeMorale(owner);
    EXPECT_FLOAT_EQ(owner->morale, 40.0f);
    EXPECT_FLOAT_EQ(near->morale, 40.0f);
    EXPECT_FLOAT_EQ(far->morale, 50.0f);
}
