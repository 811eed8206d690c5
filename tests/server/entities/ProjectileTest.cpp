// Projectiles: the definition read, the launch, the record, and flight, hits, chains and stacks.
#include "server/entities/SentientTestSupport.h"

#include "core/FixtureWorld.h"
#include "core/MessageBuffer.h"
#include "server/entities/Projectile.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <memory>

using sentienttest::SentientServer;

namespace
{
// Each entry sets just the keys its test leans on. ProjRanged gives Speed 7 beside a range of 100
// to 200, so a shot that took Speed instead of the range would show at once.
const char* kProjectiles = R"(
ProjRanged
{
	Type Projectile
	ProjectileType Normal
	MinSpeed 100
	MaxSpeed 200
	Speed 7
	Life 9
}
ProjFixed
{
	Type Projectile
	ProjectileType Straight
	Speed 7
}
ProjRing
{
	Type Projectile
	ProjectileType Ring
	Speed 25
	Life 4
	FullDamageRange 40
	MaxRangeDamageMult 0.5
}
ProjArrow
{
	Type Projectile
	ProjectileType Straight
	Speed 100
	Life 5
	StatusEffect Struck
}
ProjChain
{
	Type Projectile
	ProjectileType Beam
	Beam ProjChain
	ChainTime 0.1
	MaxChains 3
	ChainDistance 50
}
ProjMine
{
	Type Projectile
	ProjectileType Ring
	MaxStack 2
}
ProjTrip
{
	Type Projectile
	ProjectileType Ring
	SteppedOnEffect TripFlash
}
ProjShard
{
	Type Projectile
	ProjectileType Straight
	Speed 10
}
ProjBomb
{
	Type Projectile
	ProjectileType Normal
	HealthBase 5
	OnDeathSpawnProj ProjShard
	OnDeathSpawnMinCount 2
	OnDeathSpawnMaxCount 2
	TouchDistance 3
}
)";

// A target that counts the effects it is given (one per hit of an effect-carrying shot).
struct Dummy : Entity
{
    // Replaces the base method without calling it, so a hit is counted and no effect is attached.
    // The name is ignored too, which lets ProjArrow carry Struck although this text defines no
    // such entry.
    void AddStatusEffectByName(const std::string& name, Entity* source, int level, int flags) override
    {
        (void)name;
        (void)source;
        (void)level;
        (void)flags;
        ++hits;
    }
    int hits = 0;
};

struct ProjectileWorld
{
    ProjectileWorld() : w(kProjectiles), world(1, 1, 0, g_gameData->LevelWidth, g_gameData->LevelHeight)
    {
        w.server.game->CreateLevelStates(1);
    }

    template <typename T> T* Place(float x, float y)
    {
        // Place, size and health are set before AddEntity, so the game receives a finished entity.
        // The caller gets a plain pointer to use and does not delete it.
        auto* e = new T;
        e->position = e->gridPosition = WorldPos2(0, x, y);
        e->radius = 1.0f;
        e->solid = true;
        e->maxHealth = e->health = 10;
        w.server.game->AddEntity(e, 0, true);
        return e;
    }

    Projectile* Fire(const char* name, Entity* source, Entity* target, const WorldPos2& at)
    {
        ProjectileLaunch launch;
        launch.entryName = name;
        launch.source = source;
        launch.target = target;
        launch.targetPosition = at;
        // The cast passes null through, so a launch that makes nothing returns null here. The test
        // with an unknown entry name relies on that.
        return dynamic_cast<Projectile*>(FireProjectile(launch));
    }

    std::vector<Projectile*> Live(const char* entry) const
    {
        std::vector<Projectile*> out;
        // An empty slot fails the cast and is skipped. The result is a copy in slot order, so
        // callers may update projectiles that add others while they loop over it.
        for (const EntitySlot& slot : w.server.game->entities)
            if (auto* p = dynamic_cast<Projectile*>(slot.entity); p && p->GetEntryName() == entry)
                out.push_back(p);
        return out;
    }

    // Must stay above world: members are built in this order, and the initializer of world already
    // reads g_gameData. It is also destroyed after world.
    SentientServer w;
    FixtureWorld world; // the spatial queries need a level
};
} // namespace

TEST(ProjectileTest, SpeedIsDrawnInItsRangeOrTakenAsGiven)
{
    ProjectileWorld p;
    Entity* owner = p.Place<Entity>(10.0f, 10.0f);
    for (int i = 0; i < 20; ++i)
    {
        Projectile* shot = p.Fire("ProjRanged", owner, nullptr, WorldPos2(0, 50.0f, 10.0f));
        ASSERT_NE(shot, nullptr);
        EXPECT_GE(shot->speed, 100.0f);
        // The upper end is exclusive: a speed of 200 itself would fail. Twenty shots are fired
        // because each one draws anew.
        EXPECT_LT(shot->speed, 200.0f);
    }
    EXPECT_FLOAT_EQ(p.Fire("ProjFixed", owner, nullptr, WorldPos2(0, 50.0f, 10.0f))->speed, 7.0f);
    EXPECT_EQ(p.Fire("NoSuchProjectile", owner, nullptr, WorldPos2(0, 50.0f, 10.0f)), nullptr);
}

TEST(ProjectileTest, AMonstersHomingShotFliesStraightForTwoSeconds)
{
    ProjectileWorld p;
    Sentient* monster = p.w.Make<sentienttest::Creature>();
    Entity* aim = p.Place<Entity>(10.0f, 40.0f);
    Projectile* shot = p.Fire("ProjRanged", monster, aim, aim->position);
    // The entry says Normal with Life 9; because a monster fires it, both the type and the life
    // are replaced at launch.
    EXPECT_EQ(shot->type, ProjectileType::Straight);
    EXPECT_FLOAT_EQ(shot->life.remaining, Projectile::kNpcStraightLife);
    EXPECT_NEAR(shot->facing, 90.0f, 0.01f); // turned to the target

    // The counterpart: the same entry and the same aim, but from a source that is no monster, keep
    // the Normal type and the 9 seconds.
    Entity* trap = p.Place<Entity>(10.0f, 10.0f);
    Projectile* plain = p.Fire("ProjRanged", trap, aim, aim->position);
    EXPECT_EQ(plain->type, ProjectileType::Normal);
    EXPECT_FLOAT_EQ(plain->life.remaining, 9.0f);
}

TEST(ProjectileTest, ARingLosesDamageWithDistanceBeyondItsFullRange)
{
    ProjectileWorld p;
    Entity* owner = p.Place<Entity>(10.0f, 10.0f);
    Projectile* ring = p.Fire("ProjRing", owner, nullptr, WorldPos2(0, 50.0f, 10.0f));
    // The factor is 1 up to FullDamageRange 40 and falls in a line to 0.5 at 100, which is Speed
    // 25 times Life 4. At 70, halfway, it is 1 - 0.5 * 30 / 60 = 0.75. It is not held at 0.5
    // beyond that: at 130 it is 1 - 0.5 * 90 / 60 = 0.25.
    for (const auto& [distance, m] : {std::pair{20.0f, 1.0f}, {40.0f, 1.0f}, {70.0f, 0.75f}, {100.0f, 0.5f},
                                      {130.0f, 0.25f}})
        EXPECT_FLOAT_EQ(ring->RingFalloff(distance), m) << distance;
}

TEST(ProjectileTest, APiercingShotStrikesEachTargetOnItsLineOnce)
{
    ProjectileWorld p;
    Entity* owner = p.Place<Entity>(10.0f, 10.0f);
    Dummy* targets[3] = {p.Place<Dummy>(20.0f, 10.0f), p.Place<Dummy>(32.0f, 10.0f), p.Place<Dummy>(44.0f, 10.0f)};
    ProjectileLaunch launch;
    launch.entryName = "ProjArrow";
    launch.source = owner;
    launch.targetPosition = WorldPos2(0, 90.0f, 10.0f);
    launch.firstFlag = true; // pierce
    auto* arrow = dynamic_cast<Projectile*>(FireProjectile(launch));
    ASSERT_NE(arrow, nullptr);
    // Each update covers 100 * 0.05 = 5 units, more than the 2-unit width of a target, so a hit
    // may fall between two end points. Twelve updates make 60 units and 0.6 seconds, enough to
    // pass the last target at 44 and well inside Life 5.
    for (int i = 0; i < 12; ++i)
        arrow->Update(0.05f);
    for (const Dummy* t : targets)
        EXPECT_EQ(t->hits, 1);
    EXPECT_EQ(arrow->type, ProjectileType::Straight);
    EXPECT_EQ(arrow->Victims().size(), 3u);
    EXPECT_FALSE(arrow->IsDeletePending());
    EXPECT_GT(arrow->position.x, 50.0f); // it flew on past the last
}

TEST(ProjectileTest, ABeamChainOfThreeMakesTwoLinksAndNeverReturns)
{
    ProjectileWorld p;
    Entity* owner = p.Place<Entity>(10.0f, 10.0f);
    Entity* first = p.Place<Entity>(20.0f, 10.0f);
    // These stand at x 25, 30, 35 and 40, all within ChainDistance 50 of the first target. With
    // targets to spare, it is MaxChains that has to end the chain.
    for (int i = 0; i < 4; ++i)
        p.Place<Entity>(25.0f + 5.0f * float(i), 12.0f);
    ASSERT_NE(p.Fire("ProjChain", owner, first, first->position), nullptr);
    // Twenty ticks of 0.05 make one second, ten times ChainTime, so a link too many would have had
    // time to appear.
    for (int tick = 0; tick < 20; ++tick)
        for (Projectile* link : p.Live("ProjChain"))
            link->Update(0.05f);
    const std::vector<Projectile*> links = p.Live("ProjChain");
    // The first beam counts toward MaxChains 3, so it adds two links, and all three are still
    // alive here.
    ASSERT_EQ(links.size(), 3u);
    std::vector<const Entity*> struck;
    for (const Projectile* link : links)
    {
        EXPECT_NE(link->Target(), owner);
        for (const Entity* seen : struck)
            EXPECT_NE(link->Target(), seen);
        struck.push_back(link->Target());
    }
}

TEST(ProjectileTest, MaxStackDeletesTheOneThatMakesTheStackTooHigh)
{
    ProjectileWorld p;
    Entity* owner = p.Place<Entity>(10.0f, 10.0f);
    std::vector<Projectile*> mines;
    for (int i = 0; i < 3; ++i)
    {
        mines.push_back(p.Fire("ProjMine", owner, nullptr, owner->position));
        mines.back()->Update(0.05f);
    }
    EXPECT_FALSE(mines[0]->IsDeletePending());
    EXPECT_FALSE(mines[1]->IsDeletePending());
    // With MaxStack 2 it is the newest mine that goes; the two older ones stay.
    EXPECT_TRUE(mines[2]->IsDeletePending());
}

TEST(ProjectileTest, AShotDownBombFansItsShards)
{
    EXPECT_EQ(Projectile::FanAngles(2), (std::vector<float>{-30.0f, 0.0f}));
    EXPECT_EQ(Projectile::FanAngles(3), (std::vector<float>{-45.0f, 0.0f, 45.0f}));
    // Four shards get no spread at all: every angle is 0.
    EXPECT_EQ(Projectile::FanAngles(4), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));

    ProjectileWorld p;
    Entity* owner = p.Place<Entity>(10.0f, 10.0f);
    Entity* aim = p.Place<Entity>(60.0f, 10.0f);
    Projectile* bomb = p.Fire("ProjBomb", owner, aim, aim->position);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->maxHealth, 5);
    // Setting the health alone does not end the bomb; OnAttackedBy acts on it, and has to manage
    // with a null attacker.
    bomb->health = 0;
    bomb->OnAttackedBy(nullptr);
    EXPECT_TRUE(bomb->IsDeletePending());
    const std::vector<Projectile*> shards = p.Live("ProjShard");
    ASSERT_EQ(shards.size(), 2u);
    // The fan is added to the bomb's own facing. Fired from x 10 to x 60 at the same y, it faces
    // 0, so the shards show the bare values of FanAngles(2).
    EXPECT_NEAR(shards[0]->facing, -30.0f, 0.01f);
    EXPECT_NEAR(shards[1]->facing, 0.0f, 0.01f);
}

TEST(ProjectileTest, TheRecordCarriesTheBeamEndsAndTheAim)
{
    ProjectileWorld p;
    Entity* owner = p.Place<Entity>(10.0f, 10.0f);
    Entity* aim = p.Place<Entity>(20.0f, 10.0f);
    struct Case
    {
        const char* entry;
        bool beam;
    };
    for (const Case c : {Case{"ProjChain", true}, Case{"ProjFixed", false}})
    {
        Projectile* shot = p.Fire(c.entry, owner, aim, aim->position);
        MessageBuffer common;
        Entity::WriteNetRecord(shot, common, false, nullptr);
        MessageBuffer all;
        shot->WriteNet(all, nullptr);
        // WriteNet starts with the common record. That part is written once by itself to learn its
        // length, and reading then begins at the first field of the projectile's own.
        all.position = common.Size();
        EXPECT_EQ(all.ReadBool(), c.beam) << c.entry;
        // The reads follow the order in which WriteNet writes, so a field added or moved there
        // shifts all that come after. A shot without a beam sends -1 for both ends.
        EXPECT_EQ(all.ReadInt(13), c.beam ? owner->entityId : -1) << c.entry;
        all.ReadInt();
        EXPECT_EQ(all.ReadInt(13), c.beam ? aim->entityId : -1) << c.entry;
        all.ReadInt();
        // This and the next value are the start of the aim's position: level 0, then x 20.
        EXPECT_EQ(all.ReadInt(), 0);
        EXPECT_FLOAT_EQ(all.ReadFloat(), 20.0f);
        std::vector<Entity*> related;
        shot->AddRelatedEntities(related);
        EXPECT_EQ(related.size(), c.beam ? 2u : 0u);
    }
}

TEST(ProjectileTest, AFarJumpShakesOffTheHomingShotsAtTheJumper)
{
    ProjectileWorld p;
    // Each jump is measured from where the hero stood just before it: 10 to 70 is 60 units, under
    // the limit, and 70 to 220 is 150, over it.
    g_gameData->TeleportConfuseProjectilesDistance = 100.0f;
    Sentient* hero = p.w.Make<Sentient>();
    hero->position = WorldPos2(0, 10.0f, 200.0f);
    Entity* bystander = p.Place<Entity>(30.0f, 200.0f);
    Entity* trap = p.Place<Entity>(10.0f, 10.0f);
    Projectile* atHero = p.Fire("ProjRanged", trap, hero, hero->position);
    Projectile* atOther = p.Fire("ProjRanged", trap, bystander, bystander->position);
    ASSERT_EQ(atHero->type, ProjectileType::Normal);

    // 60 units: not far enough to lose them.
    hero->Relocate(WorldPos2(0, 70.0f, 200.0f), false);
    p.w.server.game->ProcessEvents(0.05f);
    EXPECT_EQ(p.Live("ProjRanged").size(), 2u);
    // 150 units: the shot at the hero goes, the one at someone else flies on.
    hero->Relocate(WorldPos2(0, 220.0f, 200.0f), false);
    p.w.server.game->ProcessEvents(0.05f);
    const std::vector<Projectile*> left = p.Live("ProjRanged");
    ASSERT_EQ(left.size(), 1u);
    // Compares pointers only; atHero may be gone by now and must not be read.
    EXPECT_EQ(left[0], atOther);
}

// A player who walks up to a trip mine sets it off: within 16 units it goes; farther away it stays, and
// so does a projectile that nothing sets off by stepping near.
TEST(ProjectileTest, APlayerWhoWalksUpToATripMineSetsItOffWithinSixteenUnits)
{
    const struct
    {
        const char* entry;
        float distance;
        bool goes;
    } cases[] = {{"ProjTrip", 10.0f, true}, {"ProjTrip", 15.0f, true}, {"ProjTrip", 30.0f, false},
                 {"ProjMine", 10.0f, false}};
    for (const auto& k : cases)
    {
        ProjectileWorld p;
        Entity* owner = p.Place<Entity>(100.0f, 100.0f);
        Projectile* mine = p.Fire(k.entry, owner, nullptr, owner->position);
        ASSERT_NE(mine, nullptr);
        ASSERT_FLOAT_EQ(mine->position.x, 100.0f);
        auto* player = new Player;
        // The player enters the game far away, so the SetPosition below is what brings it near.
        // The mine is never updated here, so the step itself must set it off.
        player->position = WorldPos2(0, 300.0f, 300.0f);
        player->maxHealth = player->health = 10;
        p.w.server.game->AddEntity(player, 0, false);
        player->SetPosition(WorldPos2(0, 100.0f + k.distance, 100.0f));
        EXPECT_EQ(mine->IsDeletePending(), k.goes) << k.entry << " at " << k.distance;
    }
}
