// The behaviours that move an actor at once or end it, spawn minions, raise and eat the dead.
#include "server/creatures/Behaviors.h"

#include "content/Database.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/CombatSystem.h"
#include "server/FactionSystem.h"
#include "server/ScopedSpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"
#include "support/OpenLevelLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using creaturetest::CreatureServer;

namespace
{
const char* kSpecial = R"(
StackSpecial
{
	Type BehaviorStack
	Behavior Suicide
	Behavior Teleport
	Behavior Spawner
	Behavior RaiseDead
	Behavior DestroyCorpse+DataDestroy
	Behavior EatCorpse
	Behavior TeleportToLeader
	Behavior Jump
	Behavior Sleep
}
ArchetypeSpecial
{
	Type MonsterArchetype
	Base ArchetypeTest
	BehaviorStack StackSpecial
	MinRange 50
	TeleportTime 0
	MaxSuicideRange 30
	SpawnerData DataSpawner
	RaiseDeadData DataRaise
	EatCorpseData DataEat
	TeleportToLeaderData DataToLeader
	JumpData DataJump
	CanBeRaised 1
	CanBeEaten 1
	HealthMult 1
	EatenBonus EffectBonusTest
}
MonsterSpecial
{
	Type MonsterType
	Name Special
	Archetype ArchetypeSpecial
}
StackSpawnerOnly
{
	Type BehaviorStack
	Behavior Spawner
	Behavior Sleep
}
ArchetypeSpawnerOnly
{
	Type MonsterArchetype
	Base ArchetypeTest
	BehaviorStack StackSpawnerOnly
	SpawnerData DataSpawner
}
MonsterSpawnerOnly
{
	Type MonsterType
	Name SpawnerOnly
	Archetype ArchetypeSpawnerOnly
}
MonsterMinion
{
	Type MonsterType
	Name Minion
	Archetype ArchetypeTest
}
ArchetypeFriendly
{
	Type MonsterArchetype
	Base ArchetypeSpecial
	FactionName Friends
}
MonsterFriendly
{
	Type MonsterType
	Name Friendly
	Archetype ArchetypeFriendly
}
ArchetypeWary
{
	Type MonsterArchetype
	Base ArchetypeSpecial
	FactionName Wary
}
MonsterWary
{
	Type MonsterType
	Name Wary
	Archetype ArchetypeWary
}
DataSpawner
{
	Type BehaviorData
	MaxRange 500
	SpawnTime 0
	SpawnEntity MonsterMinion
}
DataRaise
{
	Type BehaviorData
	MaxRange 300
	RaiseTime 0
	RaiseAnyFriendly 1
	StatusEffect EffectRaisedTest
}
DataEat
{
	Type BehaviorData
	MaxRange 300
	SenseTime 0
	MaxCorpsesToEat 3
	HealthRegen 0.5
	StatusEffect EffectFedTest
	ShowSurface 2
	ShowSurface 3
}
DataDestroy
{
	Type BehaviorData
	MaxRange 100
	DestroyTime 2
}
DataToLeader
{
	Type BehaviorData
	MaxOptimalRange 0
	MaxRange 100
}
DataJump
{
	Type BehaviorData
	MinRange 10
	MaxRange 400
	AttemptTime 5
	AttemptChance 1
}
EffectRaisedTest
{
	Type StatusEffect
	Forever 1
}
EffectFedTest
{
	Type StatusEffect
	Forever 1
}
EffectBonusTest
{
	Type StatusEffect
	Forever 1
}
EnhancementTasty
{
	Type MonsterEnhancement
	Forever 1
	Public 1
	CanEat 1
}
EnhancementBitter
{
	Type MonsterEnhancement
	Forever 1
	Public 1
}
)";

struct Special : creaturetest::BehaviorArena
{
    Special() : BehaviorArena(kSpecial, true) {}
    Actor* Corpse(const char* type, float x, float y)
    {
        Actor* a = Add(type, x, y);
        a->health = 0;
        a->deathState = 2;
        return a;
    }
    int CountOfType(const char* name) const
    {
        int n = 0;
        for (const EntitySlot& slot : c.server.game->entities)
            if (auto* a = dynamic_cast<Actor*>(slot.entity); a && a->monsterType && a->monsterType->Name == name)
                ++n;
        return n;
    }
};
using creaturetest::Target;
} // namespace

TEST(BehaviorSpecialTest, TeleportBlinksAwayFromANearTargetAndMayGoAgainAtOnceWithNoCooldown)
{
    Special s;
    Actor* a = s.Add("MonsterSpecial", 230.0f, 100.0f);
    auto* teleport = Special::Get<BehaviorTeleport>(a);
    ASSERT_NE(teleport, nullptr);
    EXPECT_FLOAT_EQ(teleport->minRange, 50.0f);
    EXPECT_FALSE(teleport->CanStart()); // no target
    Player* p = s.AddPlayer(250.0f, 100.0f);
    Target(a, p);
    EXPECT_TRUE(teleport->CanStart());
    EXPECT_FALSE(teleport->ShouldContinue());
    teleport->Start();
    EXPECT_NEAR(a->position.x, 30.0f, 0.01f);
    EXPECT_NEAR(a->position.y, 100.0f, 0.01f);
    teleport->Stop();
    // "TeleportTime" 0: the cooldown is over as soon as it starts.
    p->position.x = 45.0f;
    EXPECT_TRUE(teleport->CanStart());
    p->position.x = 100.0f;
    EXPECT_FALSE(teleport->CanStart());
}

TEST(BehaviorSpecialTest, SuicideKillsTheOwnerOnceItsTargetIsNear)
{
    Special s;
    Actor* a = s.Add("MonsterSpecial", 100.0f, 100.0f);
    Player* p = s.AddPlayer(140.0f, 100.0f);
    Target(a, p);
    auto* suicide = Special::Get<BehaviorSuicide>(a);
    ASSERT_NE(suicide, nullptr);
    EXPECT_FALSE(suicide->CanStart());
    p->position.x = 120.0f;
    ASSERT_TRUE(suicide->CanStart());
    suicide->Start();
    EXPECT_EQ(a->health, 0);
    EXPECT_FALSE(suicide->ShouldContinue());
}

TEST(BehaviorSpecialTest, ASpawnerMakesAMinionOfItsTypeEachStartAndNoneWhenBoxedIn)
{
    Special s;
    servertest::ScopedSpawnSystem spawns;
    servertest::ScopedCollisionGrid grid;
    ASSERT_GT(g_gameData->GridSize, 0.0f);
    Actor* a = s.Add("MonsterSpecial", 100.0f, 100.0f);
    Player* p = s.AddPlayer(150.0f, 100.0f);
    Target(a, p);
    auto* spawner = Special::Get<BehaviorSpawner>(a);
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->spawnEntity, nullptr);
    // "SpawnTime" 0: one minion every time the behaviour is started again.
    for (int i = 1; i <= 2; ++i)
    {
        ASSERT_TRUE(spawner->CanStart());
        spawner->Start();
        EXPECT_FALSE(spawner->ShouldContinue());
        spawner->Stop();
        EXPECT_EQ(s.CountOfType("Minion"), i);
    }
    // A minion is a proper monster of its type and queues no respawn.
    for (const EntitySlot& slot : s.c.server.game->entities)
        if (auto* m = dynamic_cast<Actor*>(slot.entity); m && m->monsterType && m->monsterType->Name == "Minion")
        {
            EXPECT_NE(m->archetype, nullptr);
            EXPECT_FALSE(m->respawns);
            EXPECT_LT(WorldPos2::Distance(m->position, a->position), 2.0f * g_gameData->GridSize);
        }

    // Boxed in on every side: nothing is made, nothing is left behind.
    Actor* boxed = s.Add("MonsterSpecial", 200.0f, 200.0f);
    Target(boxed, p);
    for (int direction = 0; direction < 8; ++direction)
    {
        WorldPos2 at = WorldPos2::Offset(boxed->position, DirectionToCellOffset(direction));
        s.Add("MonsterSpecial", at.x, at.y);
    }
    const int before = s.CountOfType("Minion");
    auto* boxedSpawner = Special::Get<BehaviorSpawner>(boxed);
    p->position = WorldPos2(0, 200.0f, 230.0f);
    ASSERT_TRUE(boxedSpawner->CanStart());
    boxedSpawner->Start();
    EXPECT_EQ(s.CountOfType("Minion"), before);
}

// Driven by the behaviour loop, a spawner with no "SpawnTime" is done on the tick it starts and may
// start again only on the next: one minion every second tick.
TEST(BehaviorSpecialTest, ASpawnerWithoutASpawnTimeSpawnsEverySecondTick)
{
    Special s;
    servertest::ScopedSpawnSystem spawns;
    servertest::ScopedCollisionGrid grid;
    Actor* a = s.Add("MonsterSpawnerOnly", 100.0f, 100.0f);
    Player* p = s.AddPlayer(250.0f, 100.0f);
    Target(a, p);
    std::vector<int> counts;
    for (int tick = 0; tick < 6; ++tick)
    {
        a->UpdateBehaviors(0.05f);
        s.Advance(0.05f);
        counts.push_back(s.CountOfType("Minion"));
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

TEST(BehaviorSpecialTest, RaiseAnyFriendlyRaisesAtRelationTwoAndSkipsOne)
{
    for (const auto& [relation, raised] : std::vector<std::pair<int, bool>>{{2, true}, {1, false}})
    {
        Special s;
        Actor* raiser = s.Add("MonsterFriendly", 100.0f, 100.0f);
        Actor* body = s.Corpse("MonsterWary", 160.0f, 100.0f);
        // The corpse's faction stands toward the raiser's at the relation under test.
        creaturetest::ScopedFactions scoped;
        FactionSystem& factions = scoped.factions;
        const int wary = factions.GetOrAddFactionIndex("Wary");
        const int friends = factions.GetOrAddFactionIndex("Friends");
        body->factionIndex = wary;
        raiser->factionIndex = friends;
        for (float reputation = 0.0f; reputation <= 100.0f; reputation += 1.0f)
        {
            factions.SetReputation(wary, friends, reputation);
            if (factions.GetRelation(body, raiser) == relation)
                break;
        }
        ASSERT_EQ(factions.GetRelation(body, raiser), relation);
        auto* raise = Special::Get<BehaviorRaiseDead>(raiser);
        ASSERT_NE(raise, nullptr);
        // "RaiseTime" 0: the cooldown the first question starts is over at once.
        EXPECT_EQ(raise->CanStart(), raised) << relation;
        if (raised)
        {
            raise->Start();
            ASSERT_TRUE(raise->ShouldContinue());
            raise->Update(0.05f); // no "AnimName": raised at the first update
            EXPECT_FALSE(body->IsDead());
            EXPECT_TRUE(body->HasStatusEffect("EffectRaisedTest"));
            EXPECT_TRUE(raise->done);
        }
    }
}

TEST(BehaviorSpecialTest, ARaiseWhoseCorpseVanishedOrMayNoLongerRiseRevivesNothing)
{
    Special s;
    Actor* raiser = s.Add("MonsterSpecial", 100.0f, 100.0f);
    auto* raise = Special::Get<BehaviorRaiseDead>(raiser);
    ASSERT_NE(raise, nullptr);
    Actor* body = s.Corpse("MonsterSpecial", 150.0f, 100.0f);
    raise->corpse = body;
    ASSERT_TRUE(raise->ShouldContinue());
    s.c.server.game->RemoveEntity(body);
    delete body;
    EXPECT_FALSE(raise->ShouldContinue());
    raise->Update(0.05f);
    EXPECT_TRUE(raise->done);

    // A body that may no longer rise (a unique's) is refused by its revival: it stays a corpse.
    raise->done = false;
    Actor* unique = s.Corpse("MonsterSpecial", 160.0f, 100.0f);
    unique->rarity = MonsterRarity::Unique;
    raise->corpse = unique;
    ASSERT_TRUE(raise->ShouldContinue());
    raise->Update(0.05f);
    EXPECT_TRUE(raise->done);
    EXPECT_TRUE(unique->IsDead());
    EXPECT_EQ(unique->deathState, 2);
    EXPECT_FALSE(unique->HasStatusEffect("EffectRaisedTest"));
}

TEST(BehaviorSpecialTest, AnEaterHealsItsShareEatsAtMostThreeAndGrowsWithEachMeal)
{
    Special s;
    Actor* eater = s.Add("MonsterSpecial", 100.0f, 100.0f);
    eater->health = 1;
    if (eater->stateBits.size() < 4)
        eater->stateBits.resize(4);
    auto* eat = Special::Get<BehaviorEatCorpse>(eater);
    ASSERT_NE(eat, nullptr);
    EXPECT_EQ(eat->maxCorpsesToEat, 3);
    std::vector<Actor*> corpses;
    for (int i = 0; i < 4; ++i)
        corpses.push_back(s.Corpse("MonsterSpecial", 110.0f + 10.0f * float(i), 100.0f));

    for (int meal = 1; meal <= 3; ++meal)
    {
        // "SenseTime" 0: the first question searches at once, and after a meal the next one too.
        ASSERT_TRUE(eat->CanStart()) << meal;
        eat->Start();
        // The nearest corpse not yet eaten; "CanMove" is off and there is no animation: eaten at once.
        EXPECT_EQ(eat->corpse.Get(), corpses[std::size_t(meal - 1)]);
        EXPECT_EQ(eat->phase, 2);
        // "HealthRegen" 0.5 of a maximum of 101 heals 50. The first meal goes without the fed effect,
        // whose stat update would put the fixture's maximum back.
        DatabaseEntry* fed = eat->statusEffect;
        if (meal == 1)
        {
            eat->statusEffect = nullptr;
            eater->maxHealth = 101;
        }
        const int before = eater->health;
        eat->Update(0.05f);
        eat->statusEffect = fed;
        if (meal == 1)
            EXPECT_EQ(eater->health - before, 50);
        EXPECT_EQ(corpses[std::size_t(meal - 1)]->deathState, 4);
        EXPECT_EQ(eat->eatenCount, meal);
        EXPECT_FALSE(eat->ShouldContinue());
        eat->Stop();
        eat->done = false;
        eater->health = 1;
        // The corpse leaves at the next death step; here it is taken away at once.
        s.c.server.game->RemoveEntity(corpses[std::size_t(meal - 1)]);
        delete corpses[std::size_t(meal - 1)];
    }
    EXPECT_TRUE(eater->stateBits[2]);
    EXPECT_TRUE(eater->stateBits[3]);
    // The fed effect counts the meals in its level.
    int fedLevel = 0;
    for (const StatusEffect* e : eater->GetStatusEffects())
        if (!e->Removed && e->GetEntry() && e->GetEntry()->Name() == "EffectFedTest")
            fedLevel = std::max(fedLevel, e->Level);
    EXPECT_EQ(fedLevel, 3);
    // The fourth corpse is never eaten.
    EXPECT_FALSE(eat->CanStart());
    EXPECT_FALSE(eat->CanStart());
    EXPECT_EQ(corpses[3]->deathState, 2);
}

TEST(BehaviorSpecialTest, ACorpseOfACovenantOrAGargoyleIsNotEatenAndTheNextNearestIs)
{
    Special s;
    Actor* eater = s.Add("MonsterSpecial", 100.0f, 100.0f);
    Actor* gargoyle = s.Corpse("MonsterSpecial", 110.0f, 100.0f);
    gargoyle->gargoyle = true;
    Actor* plain = s.Corpse("MonsterMinion", 115.0f, 100.0f); // its archetype lacks "CanBeEaten"
    Actor* member = s.Corpse("MonsterSpecial", 120.0f, 100.0f); // waits for its covenant's revival
    auto* covenant = new ActorCovenant;
    s.c.server.game->AddCovenant(covenant);
    member->covenantIndex = covenant->index;
    Actor* meal = s.Corpse("MonsterSpecial", 140.0f, 100.0f);
    auto* eat = Special::Get<BehaviorEatCorpse>(eater);
    EXPECT_EQ(eat->FindCorpse(), meal);
    (void)plain;
}

TEST(BehaviorSpecialTest, AnEaterUnderAttackWaitsAndAFoodSpecificMealGivesTheCorpsesBonuses)
{
    Special s;
    Actor* eater = s.Add("MonsterSpecial", 100.0f, 100.0f);
    Actor* meal = s.Add("MonsterSpecial", 130.0f, 100.0f);
    for (const char* name : {"EnhancementTasty", "EnhancementBitter"})
        meal->AddStatusEffect(g_database->FindEntry(name), meal, 1, 0);
    meal->health = 0;
    meal->deathState = 2;
    auto has = [](const Actor* a, const char* name) {
        for (const StatusEffect* e : a->GetStatusEffects())
            if (!e->Removed && e->GetEntry() && e->GetEntry()->Name() == name)
                return true;
        return false;
    };
    ASSERT_TRUE(has(meal, "EnhancementTasty"));
    auto* eat = Special::Get<BehaviorEatCorpse>(eater);
    ASSERT_NE(eat, nullptr);
    // Fought by its own target: no meal.
    Player* p = s.AddPlayer(160.0f, 100.0f);
    Target(eater, p);
    p->attackTarget = eater;
    EXPECT_FALSE(eat->CanStart());
    p->attackTarget = nullptr;
    ASSERT_TRUE(eat->CanStart());

    eat->foodSpecificBonus = true;
    eat->statusEffect = nullptr;
    eat->Start();
    ASSERT_EQ(eat->corpse.Get(), meal);
    eat->Update(0.05f);
    EXPECT_TRUE(eat->done);
    EXPECT_TRUE(has(eater, "EffectBonusTest"));    // the corpse archetype's "EatenBonus"
    EXPECT_TRUE(has(eater, "EnhancementTasty"));   // a public enhancement that "CanEat"
    EXPECT_FALSE(has(eater, "EnhancementBitter")); // one that cannot be eaten
}

TEST(BehaviorSpecialTest, TeleportRaidTakesARaiderToTheRallyPointButNeverOnTheRaidedHome)
{
    Special s;
    auto* raiders = new ActorCovenant;
    auto* victims = new ActorCovenant;
    s.c.server.game->AddCovenant(raiders);
    s.c.server.game->AddCovenant(victims);
    victims->home = WorldPos2(1, 100.0f, 100.0f);
    raiders->raidTarget = victims->index;
    raiders->SetRelationState(victims->index, CovenantTreaty::Raid);
    raiders->raidRallyPoint = WorldPos2(1, 150.0f, 120.0f);
    Actor* a = s.Add("MonsterSpecial", 100.0f, 100.0f);
    BehaviorTeleportRaid raid;
    raid.owner = a;
    EXPECT_FALSE(raid.CanStart()); // not a raider yet
    a->SetCovenantIndex(raiders->index);
    raiders->members.emplace_back(a);
    ASSERT_TRUE(raid.CanStart());
    raid.Start();
    EXPECT_EQ(a->position.cell, 1);
    EXPECT_NEAR(a->position.x, 150.0f, 0.01f);
    EXPECT_NEAR(a->position.y, 120.0f, 0.01f);
    EXPECT_FALSE(raid.CanStart()); // already on the raided home level
}

TEST(BehaviorSpecialTest, TeleportToLeaderWithNoOptimalRangeTriesTheLeadersOwnSpot)
{
    Special s;
    Player* leader = s.AddPlayer(200.0f, 100.0f);
    Actor* a = s.Add("MonsterSpecial", 50.0f, 100.0f);
    ASSERT_TRUE(Sentient::AttachFollower(a, leader, -1, false));
    auto* toLeader = Special::Get<BehaviorTeleportToLeader>(a);
    ASSERT_NE(toLeader, nullptr);
    ASSERT_TRUE(toLeader->CanStart());
    toLeader->Start();
    // The leader stands on its own spot, so there is no room for the follower: it stays.
    const bool free = s.c.server.game->IsPositionFree(leader->position, a, 0, false, nullptr);
    EXPECT_EQ(WorldPos2::Distance(a->position, leader->position) < 1.0f, free);
    if (free)
        return;
    EXPECT_FLOAT_EQ(a->position.x, 50.0f);
    leader->position.x = 120.0f; // near enough: no teleport wanted
    EXPECT_FALSE(toLeader->CanStart());
}

TEST(BehaviorSpecialTest, AJumpCutShortLandsWhereStopPutsIt)
{
    Special s;
    Actor* a = s.Add("MonsterSpecial", 100.0f, 100.0f);
    auto* jump = Special::Get<BehaviorJump>(a);
    ASSERT_NE(jump, nullptr);
    EXPECT_FLOAT_EQ(jump->attemptChance, 1.0f);
    // A flight under way, its animation replaced half-way: Stop puts the owner on the landing.
    jump->landing = WorldPos2(0, 150.0f, 100.0f);
    jump->jumping = true;
    jump->jumpAnimation = 5;
    a->currentAnimation = 7;
    jump->Update(0.05f);
    EXPECT_TRUE(jump->done);
    jump->Stop();
    EXPECT_FLOAT_EQ(a->position.x, 150.0f);
    // A jump without a landing spot or animation ends at once; the attempt still waits "AttemptTime".
    Player* p = s.AddPlayer(200.0f, 100.0f);
    Target(a, p);
    jump->done = false;
    ASSERT_TRUE(jump->CanStart()); // "AttemptChance" 1
    EXPECT_FLOAT_EQ(jump->attemptTimer.remaining, 5.0f);
    jump->Start();
    EXPECT_TRUE(jump->done);
    EXPECT_FALSE(jump->jumping);
    EXPECT_FLOAT_EQ(a->position.x, 150.0f);
    EXPECT_FALSE(jump->CanStart());
}

TEST(BehaviorSpecialTest, DestroyCorpseStrikesTheNearestCorpseOncePerPeriodAndRemovesIt)
{
    Special s;
    CombatSystem::Create();
    struct Destroy
    {
        ~Destroy() { CombatSystem::Destroy(); }
    } destroy;
    Actor* a = s.Add("MonsterSpecial", 100.0f, 100.0f);
    Actor* far = s.Corpse("MonsterSpecial", 150.0f, 100.0f);
    Actor* near = s.Corpse("MonsterSpecial", 120.0f, 100.0f);
    Actor* outside = s.Corpse("MonsterSpecial", 230.0f, 100.0f);
    auto* breaker = Special::Get<BehaviorDestroyCorpse>(a);
    ASSERT_NE(breaker, nullptr);
    EXPECT_EQ(breaker->FindCorpse(), near);
    // The first question starts the period: nothing happens until it has run out.
    EXPECT_FALSE(breaker->CanStart());
    EXPECT_GE(breaker->destroyTimer.remaining, 2.0f);
    EXPECT_LE(breaker->destroyTimer.remaining, 2.2f);
    breaker->destroyTimer.remaining = 0.0f;
    ASSERT_TRUE(breaker->CanStart());
    // The blow's centre is the corpse (radius 100), its source the owner; damage passes unchanged.
    g_gameData->DirectDamagePercent.fill(1.0f);
    g_gameData->DamageAgainstStructure.fill(1.0f);
    Player* hit = s.AddPlayer(210.0f, 100.0f);
    Player* spared = s.AddPlayer(240.0f, 100.0f);
    breaker->Start();
    EXPECT_LT(hit->health, 100);
    EXPECT_EQ(spared->health, 100);
    EXPECT_TRUE(a->IsAlive());
    EXPECT_EQ(near->deathState, 4);
    EXPECT_EQ(far->deathState, 2);
    EXPECT_GT(breaker->destroyTimer.remaining, 0.0f);
    EXPECT_FALSE(breaker->ShouldContinue());
    EXPECT_FALSE(breaker->CanStart());
    (void)outside;
}

// With no slot left in the entity table the new minion is deleted at once (the leak check would see
// it otherwise), and the spawner waits out its cooldown as usual.
TEST(BehaviorSpecialTest, ASpawnerInAFullWorldMakesNothing)
{
    Special s;
    servertest::ScopedSpawnSystem spawns;
    servertest::ScopedCollisionGrid grid;
    Actor* a = s.Add("MonsterSpawnerOnly", 100.0f, 100.0f);
    Player* p = s.AddPlayer(150.0f, 100.0f);
    Target(a, p);
    creaturetest::FillEntityTable(*s.c.server.game, 1);
    auto* spawner = Special::Get<BehaviorSpawner>(a);
    ASSERT_TRUE(spawner->CanStart());
    spawner->Start();
    EXPECT_EQ(s.CountOfType("Minion"), 0);
    EXPECT_TRUE(spawner->spawnTimer.armed);
}
