/*
 * Sets traps off under controlled conditions and checks what becomes of them, then checks which
 * class the level object factory builds for a database entry. Two fixtures load text entries into
 * a test server: one with a bare victim for triggering, disarming and delays, one with an open
 * level and a player for traps that carry a skill. A test usually builds a ground trap from an
 * entry name, triggers the trap it holds directly or through Update, and reads flags such as
 * triggered, spent and fired. Delayed traps finish only when the test ticks the server, and
 * entries can be looked up only once a fixture has loaded them.
 */
#include "server/entities/SentientTestSupport.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameEnums.h"
#include "server/ScopedSpawnSystem.h"
#include "server/SpawnSystem.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/Item.h"
#include "server/entities/Secret.h"
#include "server/entities/Torch.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"
#include "server/player/Player.h"
#include "support/OpenLevelLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

using sentienttest::SentientServer;

namespace
{
// Entries build on each other through Base, so a change to TrapPlain reaches every other trap
// here. Chances are 0 or 1 to leave nothing to luck, and equal ShortDelayMin and ShortDelayMax fix
// the delay at one second. TrapReach takes that delay from TrapWaits but sets the ground factor
// back from 0 to 1, so it waits on the ground too.
const char* kTraps = R"(
TrapPlain
{
	Type Trap
	ObjectType Trap
	ModelName Wisp/wisp.mdl
	TriggerChance 1
	CanBeDisarmed 1
	ThinkTime 0.1
	TriggerDistance 20
}
TrapNever
{
	Base TrapPlain
	TriggerChance 0
}
TrapDud
{
	Base TrapPlain
	DudChance 1
}
TrapWaits
{
	Base TrapPlain
	ShortDelayMin 1
	ShortDelayMax 1
	GroundTrapDelayMult 0
}
TrapReach
{
	Base TrapWaits
	GroundTrapDelayMult 1
	MaxVictimRange 5
}
TrapCreeping
{
	Base TrapPlain
	TriggerChance 0
	MultipleTriggers 1
	MoveSpeed 10
	MoveDistance 100
}
ObjectDoorSecret
{
	Type Door
	ObjectType Door
	Secret 1
}
ObjectDoor
{
	Type Door
	ObjectType Door
}
ObjectTorch
{
	Type Info
	ObjectType Torch
}
ObjectSecret
{
	Type Info
	ObjectType Secret
}
ObjectPlain
{
	Type Info
	ObjectType SimpleAnimating
}
ObjectOddKind
{
	Type Info
	ObjectType NoSuchKind
}
ObjectGate
{
	Type Info
	ObjectType Gate
	TeleportStart 1
	TeleportEnd 1
}
ObjectChest
{
	Type Chest
	ObjectType Chest
	CollectDist 40
}
ObjectRing
{
	Type Item
	ObjectType Item
	ItemLevel 1
}
)";

// The victim of a trap: only its DisarmTrap answers.
class Victim : public Entity
{
public:
    // Every other stat reads 0, so nothing but the disarm field can sway an attempt.
    int GetStat(int stat) const override { return stat == CharacterStat::DisarmTrap ? disarm : 0; }
    int disarm = 0;
};

// Four levels, 0 to 3, with everything that Add places standing on one spot of level 0. The game
// holds the added entities as plain pointers, so a test that deletes one itself must take it out
// of the game first.
struct TrapWorld
{
    // The server is built before the level table because the members are declared in that order.
    // The level states come last and match the table's count of 4.
    TrapWorld() : w(kTraps), levels(4)
    {
        w.server.game->CreateLevelStates(4);
        victim = Add(new Victim);
    }

    // Position and grid position are set together before the entity enters the game, so the two
    // agree from the start.
    template <typename T> T* Add(T* entity)
    {
        entity->position = entity->gridPosition = WorldPos2(0, 10.0f, 10.0f);
        w.server.game->AddEntity(entity, 0, true);
        return entity;
    }

    // The entry and level must be set before CreateTrap, which takes no arguments and makes the
    // held trap from what the ground trap already knows. The level matters to the disarm test,
    // where it is weighed against the victim's stat.
    TrapGround* Ground(const char* entry, int level = 1)
    {
        auto* ground = new TrapGround;
        ground->SetEntry(g_database->FindEntry(entry));
        ground->SetLevel(level);
        ground->CreateTrap();
        return Add(ground);
    }

    SentientServer w;
    servertest::ScopedLevelTable levels;
    Victim* victim = nullptr;
};
} // namespace

TEST(TrapTest, ATriggerChanceOfZeroNeverSetsTheTrapOffAndLeavesTheGroundTrapInert)
{
    TrapWorld t;
    TrapGround* ground = t.Ground("TrapNever");
    // Many tries expose a small chance that is not quite zero: at 2 percent, 200 tries would all
    // miss only about 1.8 percent of the time.
    for (int i = 0; i < 200; ++i)
        ground->trap->TryTrigger(0.0f, t.victim);
    EXPECT_FALSE(ground->trap->triggered);
    EXPECT_FALSE(ground->trap->spent);
    // A player steps on it: the touch is used up, the trap stays in the world and is not saved.
    auto* player = t.w.Make<Player>("ClassFixture");
    player->SetPosition(ground->position);
    ground->Update(0.05f);
    // The flag fired belongs to the ground trap and records the step, while triggered and spent
    // belong to the held trap and stay false when the chance fails.
    EXPECT_TRUE(ground->fired);
    EXPECT_FALSE(ground->ShouldSave());
    // A second update gives the ground trap the chance to remove itself. It must not, since only a
    // spent trap goes away, as the dud test shows.
    ground->Update(0.05f);
    EXPECT_FALSE(ground->IsDeletePending());
}

TEST(TrapTest, ADudFizzlesAndSpendsASingleUseTrapAtItsFirstTrigger)
{
    TrapWorld t;
    TrapGround* ground = t.Ground("TrapDud");
    // TriggerChance 1 comes from the base entry, so the trigger surely succeeds and DudChance 1
    // then surely turns it into a dud. Without a delay the result is there as soon as the call
    // returns.
    ground->trap->TryTrigger(0.0f, t.victim);
    EXPECT_TRUE(ground->trap->triggered);
    EXPECT_TRUE(ground->trap->spent);
    EXPECT_FALSE(ground->trap->CanGoOff());
    // Spent: the ground trap takes itself away.
    ground->Update(0.05f);
    EXPECT_TRUE(ground->IsDeletePending());
}

TEST(TrapTest, TheDisarmChanceFollowsTheLevelGap)
{
    TrapWorld t;
    struct Case
    {
        int trapLevel;
        int disarm;
        // Inclusive bounds on the share of disarmed traps. Where the outcome is certain both are
        // the same number, so a single try going the other way fails the case.
        double low, high;
    };
    const Case cases[] = {
        {20, 20, 0.42, 0.58}, // equal levels: one half
        {20, 30, 1.0, 1.0},   // ten above: always
        {20, 10, 0.0, 0.0},   // ten below: never
        {0, 1, 1.0, 1.0},     // a trap of level 0 yields to anyone who can disarm
        {1, 0, 0.0, 0.0},     // no DisarmTrap, no disarming
    };
    // With 400 tries at one half the share has a standard deviation of 0.025, so the band from
    // 0.42 to 0.58 reaches about three deviations to each side. Fewer tries would need a wider
    // band.
    constexpr int kTries = 400;
    for (const Case& c : cases)
    {
        t.victim->disarm = c.disarm;
        int disarmed = 0;
        for (int i = 0; i < kTries; ++i)
        {
            // Each try gets a new trap, so no attempt sees what an earlier one did to it.
            TrapGround* ground = t.Ground("TrapPlain", c.trapLevel);
            disarmed += ground->trap->TryDisarm(t.victim) ? 1 : 0;
            // Removing does not delete. The order matters: deleting first would leave the game
            // with a pointer to freed memory.
            t.w.server.game->RemoveEntity(ground);
            delete ground;
        }
        const double share = double(disarmed) / kTries;
        EXPECT_GE(share, c.low) << c.trapLevel << " " << c.disarm;
        EXPECT_LE(share, c.high) << c.trapLevel << " " << c.disarm;
    }
}

TEST(TrapTest, AGroundTrapWithoutDelayFactorGoesOffAtOnceWhileTheSameEntryInAChestWaits)
{
    TrapWorld t;
    // The delay of 1 second times a ground factor of 0 gives 0, so the trap is spent before
    // TryTrigger returns.
    TrapGround* ground = t.Ground("TrapWaits");
    ground->trap->TryTrigger(0.0f, t.victim);
    EXPECT_TRUE(ground->trap->spent);

    auto* chest = t.Add(new Chest);
    chest->SetLevel(1);
    // The trap is a local declared after the world, so it is destroyed while the server still
    // exists. Its owner is a chest, to which the ground factor does not apply, and the full second
    // remains.
    Trap held(g_database->FindEntry("TrapWaits"));
    held.SetOwner(chest);
    held.TryTrigger(0.0f, t.victim);
    EXPECT_FALSE(held.spent);
    // One tick is 0.05 s, so 25 ticks pass the delay of 1 second with a margin of five ticks.
    t.w.server.Ticks(25); // 1.25 s
    EXPECT_TRUE(held.spent);
}

TEST(TrapTest, GoneOwnersVictimsAndTrapsLeaveNothingBehind)
{
    TrapWorld t;
    // A victim that walked out of reach during the delay: the trap fizzles.
    TrapGround* ground = t.Ground("TrapReach");
    ground->trap->TryTrigger(0.0f, t.victim);
    // The victim moves from x 10 to 16 while the trap stays at 10. That is 6 away, just past the
    // MaxVictimRange of 5.
    t.victim->SetPosition(WorldPos2(0, 16.0f, 10.0f));
    t.w.server.Ticks(25);
    EXPECT_TRUE(ground->trap->spent);

    // A victim deleted while the trap waits: the trap still finishes.
    TrapGround* second = t.Ground("TrapWaits");
    second->SetEntry(g_database->FindEntry("TrapReach"));
    // A victim of its own, because t.victim is needed again for the chest trap below.
    auto* passer = t.Add(new Victim);
    second->trap->TryTrigger(0.0f, passer);
    t.w.server.game->RemoveEntity(passer);
    delete passer;
    t.w.server.Ticks(25);
    EXPECT_TRUE(second->trap->spent);

    // A trap destroyed with its events pending: nothing is delivered to it afterwards.
    auto* chest = t.Add(new Chest);
    auto* held = new Trap(g_database->FindEntry("TrapWaits"));
    held->SetOwner(chest);
    held->TryTrigger(0.0f, t.victim);
    // No expectation follows: the check is that the ticks run through without reaching the freed
    // trap. An event delivered late would touch freed memory.
    delete held;
    t.w.server.Ticks(25);
}

TEST(TrapTest, ACreepingTrapFollowsThePlayerInReachAndStaysOnItsSpot)
{
    TrapWorld t;
    // TriggerChance 0 keeps the trap from going off when it reaches the player, so only its
    // movement is tested.
    TrapGround* ground = t.Ground("TrapCreeping");
    auto* player = t.w.Make<Player>("ClassFixture");
    player->SetPosition(WorldPos2(0, 60.0f, 10.0f));
    // The player is 50 away, within the MoveDistance of 100. At MoveSpeed 10 one second carries
    // the trap 10 units, from x 10 to 20.
    ground->Update(1.0f);
    EXPECT_NEAR(ground->position.x, 20.0f, 0.01f);
    // On the player's own spot it has nowhere to go.
    player->SetPosition(ground->position);
    ground->Update(1.0f);
    // With a distance of 0, turning the offset into a direction would divide zero by zero. The
    // result would be NaN, which would then stick to the position.
    EXPECT_FALSE(std::isnan(ground->position.x));
    EXPECT_NEAR(ground->position.x, 20.0f, 0.01f);
    // Out of reach it waits.
    player->SetPosition(WorldPos2(0, 400.0f, 10.0f));
    // The player is now 380 away, far past 100, so the trap keeps its place.
    ground->Update(1.0f);
    EXPECT_NEAR(ground->position.x, 20.0f, 0.01f);
}

TEST(TrapTest, TheTriggerNameIsSavedAndSetsTheTrapOffByName)
{
    TrapWorld t;
    TrapGround* ground = t.Ground("TrapDud");
    ground->SetTriggerName("Lever");
    MessageBuffer buffer;
    ground->Save(buffer);
    TrapGround copy;
    // The copy never enters the game. It gets its entry before loading but no trigger name, so the
    // name it ends up with must come from the buffer.
    copy.SetEntry(g_database->FindEntry("TrapDud"));
    copy.Load(1, buffer);
    EXPECT_EQ(copy.triggerName, "Lever");
    ground->OnTriggered(t.victim, "other");
    EXPECT_FALSE(ground->fired);
    // The saved name is "Lever", so this also shows that names match without regard to case.
    ground->OnTriggered(t.victim, "LEVER");
    EXPECT_TRUE(ground->fired);
    // Being set off by name runs the held trap as well, and a sure dud without delay is spent at
    // once.
    EXPECT_TRUE(ground->trap->spent);
}

TEST(LevelObjectTest, TheObjectTypeChoosesTheClass)
{
    TrapWorld t;
    SpawnSystem spawns;
    struct Case
    {
        const char* entry;
        // A plain function pointer is enough because none of the lambdas captures anything.
        bool (*is)(const Entity*);
    };
    // Compares the exact class. A dynamic_cast to Entity would succeed for every derived class too
    // and prove nothing.
    const auto plain = [](const Entity* e) { return typeid(*e) == typeid(Entity); };
    const Case cases[] = {
        {"ObjectDoor", [](const Entity* e) { return dynamic_cast<const Door*>(e) != nullptr; }},
        {"ObjectTorch", [](const Entity* e) { return dynamic_cast<const Torch*>(e) != nullptr; }},
        {"ObjectSecret", [](const Entity* e) { return dynamic_cast<const Secret*>(e) != nullptr; }},
        {"ObjectPlain", plain},
        {"ObjectOddKind", plain},
        {"ObjectChest", [](const Entity* e) { return dynamic_cast<const Chest*>(e) != nullptr; }},
        {"TrapPlain", [](const Entity* e) { return dynamic_cast<const TrapGround*>(e) != nullptr; }},
        {"ObjectGate", [](const Entity* e) { return dynamic_cast<const Gate*>(e) != nullptr; }},
    };
    float x = 100.0f;
    for (const Case& c : cases)
    {
        // Objects stand 100 apart, starting at x 200, so none lands close enough to a neighbour to
        // affect it.
        x += 100.0f;
        Entity* made = spawns.CreateLevelObjectFromEntry(c.entry, WorldPos2(1, x, 50.0f), "", 45.0f, false, false);
        ASSERT_NE(made, nullptr) << c.entry;
        EXPECT_TRUE(c.is(made)) << c.entry;
        if (!dynamic_cast<Chest*>(made)) // a new chest keeps its own facing
        {
            EXPECT_FLOAT_EQ(made->facing, 45.0f) << c.entry;
        }
    }
    // An unknown name falls back to Normal, which is why ObjectOddKind above still yields a plain
    // entity instead of nothing.
    EXPECT_EQ(ObjectTypeFromName("NoSuchKind"), ObjectType::Normal);
    EXPECT_EQ(ObjectTypeFromName("Projectile"), ObjectType::Projectile);
    // Both teleporter keys: the start wins.
    auto* gate = dynamic_cast<Gate*>(
        spawns.CreateLevelObjectFromEntry("ObjectGate", WorldPos2(1, 50.0f, 300.0f), "", 0.0f, false, false));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->type, GateType::TeleporterStart);
    // A missing entry is logged and gives nothing.
    EXPECT_EQ(spawns.CreateLevelObjectFromEntry("NoSuchObject", WorldPos2(1, 50.0f, 50.0f), "", 0.0f, true, false),
              nullptr);
}

TEST(LevelObjectTest, ASecretDoorWaitsForItsMonsterLevelAndAnItemByAChestEndsInIt)
{
    TrapWorld t;
    SpawnSystem spawns;
    spawns.SecretMinLevel = 5;
    t.levels.world.GetLevel(1)->monsterLevel = 4;
    t.levels.world.GetLevel(2)->monsterLevel = 5;
    // Level 1 has monster level 4, below the minimum of 5, so the factory returns null. The
    // ordinary door on the same level is made, so it is the Secret key that holds this one back.
    EXPECT_EQ(spawns.CreateLevelObjectFromEntry("ObjectDoorSecret", WorldPos2(1, 50.0f, 50.0f), "", 0.0f, false,
                                                false),
              nullptr);
    EXPECT_NE(spawns.CreateLevelObjectFromEntry("ObjectDoor", WorldPos2(1, 50.0f, 50.0f), "", 0.0f, false, false),
              nullptr);
    // Monster level 5 equals SecretMinLevel, so the limit itself is enough.
    EXPECT_NE(spawns.CreateLevelObjectFromEntry("ObjectDoorSecret", WorldPos2(2, 50.0f, 50.0f), "", 0.0f, false,
                                                false),
              nullptr);

    auto* chest = dynamic_cast<Chest*>(
        spawns.CreateLevelObjectFromEntry("ObjectChest", WorldPos2(3, 100.0f, 100.0f), "", 0.0f, false, false));
    ASSERT_NE(chest, nullptr);
    // The ring is dropped 20 from the chest, within its CollectDist of 40. Null here does not mean
    // failure: the item was made but went into the chest, so there is no level object to return.
    EXPECT_EQ(spawns.CreateLevelObjectFromEntry("ObjectRing", WorldPos2(3, 120.0f, 100.0f), "", 0.0f, false, false),
              nullptr);
    ASSERT_EQ(chest->storedItems.size(), 1u);
    EXPECT_EQ(chest->storedItems[0]->GetEntry()->Name(), "ObjectRing");
}

namespace
{
// Each trap names a skill entry, and the keys of that skill decide what happens. The lock distance
// of 60 is shorter than the shut distance of 100, which leaves a ring where doors close but stay
// unlocked.
const char* kSkillTraps = R"(
TrapSkillBase
{
	Type Trap
	ObjectType Trap
	ModelName Wisp/wisp.mdl
	TriggerChance 1
}
SkillTrapCall
{
	Type Skill
	MonsterType MonsterGrunt
	MonstersToSpawn 2
}
TrapCall
{
	Base TrapSkillBase
	Skill SkillTrapCall
}
SkillTrapGust
{
	Type Skill
	WindDistance 100
	WindPower 3
}
TrapGust
{
	Base TrapSkillBase
	Skill SkillTrapGust
}
SkillTrapShut
{
	Type Skill
	ShutDoorDistance 100
	LockDoorDistance 60
}
TrapShut
{
	Base TrapSkillBase
	Skill SkillTrapShut
}
TorchWindy
{
	Type Object
	ObjectType Torch
	LightFalloff 200
	MaxWind 3
}
TorchSturdy
{
	Base TorchWindy
	MaxWind 5
}
TorchSheltered
{
	Base TorchWindy
	MaxWind 0
}
DoorPlain
{
	Type Door
	ObjectType Door
}
DoorSecret
{
	Base DoorPlain
	Secret 1
}
)";

// A level with room for monsters, ground traps set off at its middle by a player standing on them.
struct SkillTrapWorld
{
    SkillTrapWorld() : c(kSkillTraps), levels(1)
    {
        servertest::GiveOpenLayout(levels.world.GetLevel(0));
        c.server.game->CreateLevelStates(1);
        g_gameData->UsePathfinding = false;
        victim = new Player;
        victim->SetEntry(g_database->FindEntry("ClassFixture"));
        Place(victim, 100.0f, 100.0f);
    }
    // A negative result from AddEntity counts as a refusal. Checking it here makes a failed
    // placement show up at its cause instead of as a missing effect later.
    template <typename T> T* Place(T* entity, float x, float y)
    {
        entity->position = entity->gridPosition = WorldPos2(0, x, y);
        EXPECT_GE(c.server.game->AddEntity(entity, 0, true), 0);
        return entity;
    }
    // Calls TryTrigger directly, so no Update has to notice the player. With TriggerChance 1 and
    // no delay the skill has done its work on return, and all distances in the tests count from
    // (100, 100).
    TrapGround* SetOff(const char* entry)
    {
        auto* ground = new TrapGround;
        ground->SetEntry(g_database->FindEntry(entry));
        ground->CreateTrap();
        Place(ground, 100.0f, 100.0f);
        ground->trap->TryTrigger(0.0f, victim);
        return ground;
    }
    // Collects the called monsters within 200 of the victim. Asking for an archetype keeps the
    // trap and the victim, which stand there too, out of the count.
    std::vector<Actor*> Grunts() const
    {
        std::vector<Entity*> near;
        g_game->GetEntitiesInRange(nullptr, 200.0f, RangeFilter::All, victim->position, false, false, near);
        std::vector<Actor*> out;
        for (Entity* e : near)
            if (auto* a = dynamic_cast<Actor*>(e); a && a->archetype)
                out.push_back(a);
        return out;
    }

    creaturetest::CreatureServer c;
    servertest::ScopedLevelTable levels;
    Player* victim = nullptr;
};
} // namespace

TEST(TrapTest, AMonsterTrapCallsItsMonstersToTheVictimInsteadOfFizzling)
{
    SkillTrapWorld t;
    // The trap's skill spawns monsters, so a spawn system has to be in place before the trap is
    // set off.
    servertest::ScopedSpawnSystem spawns;
    TrapGround* ground = t.SetOff("TrapCall");
    EXPECT_TRUE(ground->trap->spent);
    const std::vector<Actor*> grunts = t.Grunts();
    EXPECT_EQ(grunts.size(), 2u);
    for (const Actor* grunt : grunts)
        EXPECT_LT(WorldPos2::Distance(grunt->position, t.victim->position), 60.0f);
}

TEST(TrapTest, AGustBlowsOutTheTorchesItIsStrongEnoughForAndShutTrapsCloseAndLockDoors)
{
    SkillTrapWorld t;
    struct Case
    {
        const char* entry;
        float x;
        // The state expected after the gust. The torches at x 150 are 50 from the trap, inside
        // WindDistance 100, and the one at 260 is 160 away.
        bool lit;
    } torches[] = {
        {"TorchWindy", 150.0f, false},    // "MaxWind" 3, a gust of 3
        {"TorchSturdy", 150.0f, true},    // stands more than the gust
        {"TorchSheltered", 150.0f, true}, // no "MaxWind": never blown out
        {"TorchWindy", 260.0f, true},     // beyond "WindDistance"
    };
    std::vector<Torch*> made;
    for (const Case& c : torches)
    {
        auto* torch = new Torch;
        torch->SetEntry(g_database->FindEntry(c.entry));
        made.push_back(t.Place(torch, c.x, 100.0f));
        // Every torch must burn beforehand, or one that was never lit would pass as blown out.
        ASSERT_TRUE(made.back()->IsLit());
    }
    t.SetOff("TrapGust");
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->IsLit(), torches[i].lit) << torches[i].entry << " at " << torches[i].x;

    struct DoorCase
    {
        const char* entry;
        float x;
        bool staysOpen;
        // The trap stands at x 100, so the doors are 40, 80, 40 and 160 away, measured against 100
        // for shutting and 60 for locking.
        bool locked;
    } doors[] = {
        {"DoorPlain", 140.0f, false, true},   // in reach of both
        {"DoorPlain", 180.0f, false, false},  // shut, beyond the lock's reach
        {"DoorSecret", 140.0f, true, false},  // secret doors are neither shut nor locked
        {"DoorPlain", 260.0f, true, false},   // beyond both
    };
    std::vector<Door*> open;
    for (const DoorCase& c : doors)
    {
        auto* door = new Door;
        door->SetEntry(g_database->FindEntry(c.entry));
        t.Place(door, c.x, 100.0f);
        door->SetupForLevel(0);
        // Opened after SetupForLevel, so nothing the setup does to the state can undo it.
        door->state = DoorState::Open;
        open.push_back(door);
    }
    t.SetOff("TrapShut");
    for (std::size_t i = 0; i < open.size(); ++i)
    {
        EXPECT_EQ(open[i]->state == DoorState::Open, doors[i].staysOpen) << doors[i].entry << " at " << doors[i].x;
        // A locked door is recognised by the basic key it now requires.
        EXPECT_EQ(open[i]->requiredKey == Door::kBasicKey, doors[i].locked) << doors[i].entry << " at " << doors[i].x;
    }
}
