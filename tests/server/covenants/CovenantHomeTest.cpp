/*
 * Tests a covenant's home: the House slots that hold its guards, relics and doors, the objects
 * that stand for them, and the lifestone that the covenant lives or falls by. An item in the House
 * is the lasting record and the object in the world is made from it, so many checks look at both
 * sides of that pair. HomeWorld serves the tests that need one AI covenant with a small
 * definition, while AiCovenantArena serves those that need real monster types and positions.
 * Handlers such as OnMemberDied are called directly on state set by hand, without playing out a
 * fight.
 */
#include "server/covenants/Covenant.h"

#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/AiCovenantArena.h"
#include "server/covenants/Recruit.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "content/Database.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "core/Random.h"
#include "core/math/Grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// The inventory group of the House. Guards fill it from slot 0, relics from kGuardSlots and doors
// from kDoorSlotFirst.
constexpr int kHouse = 24;
// The expected values below are worked out from these numbers: the waits from the three rez
// values, the starting money from the two drops, and the level from the boost of 1.
constexpr const char* kEntries = "CovenantHome\n{\n\tType Covenant\n\tMinRezTime 10\n\tMaxRezTime 60\n"
                                 "\tHeroRezTimeMult 0.5\n\tStartMoneyDropsBase 2\n\tStartingLevelBoost 1\n}\n"
                                 "ObjectCovenantLifestone\n{\n\tType Object\n}\n";

// One AI covenant with an empty House in a server of its own. The server is declared first, so
// g_gameData is ready when the constructor body runs, and it is destroyed last, after the
// archetype that actors may still point to.
struct HomeWorld
{
    HomeWorld()
    {
        g_gameData->LoadCovenantDefinitions();
        server.game->AddCovenant(covenant);
        covenant->SetDefinitionByName("CovenantHome");
        covenant->inventory->SetGroupSize(kHouse, Covenant::kHouseValueSlots);
        archetype.ArchetypeName = "Granite Sentinel";
    }
    // One test makes its lifestone a local variable that is gone by now, so the link is dropped
    // before the server's teardown can follow it.
    ~HomeWorld() { covenant->lifestone = SafePointer(); }

    // Fills a House slot with an item of a fixed value. A guard item needs both an entry and an
    // archetype bound to it; without them the slot counts as broken when a guard is bought. The
    // returned pointer lets a test damage the item after it is stored. Callers empty an occupied
    // slot before filling it again.
    Item* Put(int slot, int value, bool guard = false)
    {
        auto* item = new Item;
        item->CachedValue = value;
        if (guard)
        {
            item->BoundEntry = g_database->FindEntry("GameSystem");
            item->BoundArchetype = &archetype;
        }
        covenant->inventory->SetItem(kHouse, slot, item, false, true);
        return item;
    }

    ScopedServer server{kEntries};
    MonsterArchetype archetype;
    ActorCovenant* covenant = new ActorCovenant;
};
} // namespace

// Slot 3 wins three times, each for another reason: its guard is destroyed, then its item names no
// guard, then it is the cheapest at 5 against the 10 in slot 0.
TEST(CovenantHomeTest, PurchasesGoToTheFirstFreeOrBrokenSlotElseTheCheapest)
{
    HomeWorld w;
    EXPECT_EQ(w.covenant->ChooseGuardSlot(), 0);
    w.Put(0, 10, true);
    w.Put(1, 500, true);
    w.Put(2, 500, true);
    w.Put(3, 500, true)->Destroyed = true;
    for (int slot = 4; slot < Covenant::kGuardSlots; ++slot)
        w.Put(slot, 400, true);
    EXPECT_EQ(w.covenant->ChooseGuardSlot(), 3); // broken beats the cheap slot 0
    w.covenant->DeleteSlotItem(kHouse, 3);
    w.Put(3, 500); // an item that names no guard
    EXPECT_EQ(w.covenant->ChooseGuardSlot(), 3);
    w.covenant->DeleteSlotItem(kHouse, 3);
    w.Put(3, 5, true);
    EXPECT_EQ(w.covenant->ChooseGuardSlot(), 3); // all working: the cheapest

    const int relics[] = {50, 20, 20, 80};
    // Each pass expects the next empty slot before filling it, so the relics go in from left to
    // right. Once all are full the two worth 20 tie, and the lower slot wins.
    for (int i = 0; i < Covenant::kRelicSlots; ++i)
    {
        EXPECT_EQ(w.covenant->ChooseRelicSlot(), Covenant::kGuardSlots + i);
        w.Put(Covenant::kGuardSlots + i, relics[i]);
    }
    EXPECT_EQ(w.covenant->ChooseRelicSlot(), 9); // the first of the two cheapest
    EXPECT_EQ(w.covenant->ChooseDoorSlot(), Covenant::kDoorSlotFirst);
}

TEST(CovenantHomeTest, GuardsLeaveTheirEntriesAndADetachedGuardBreaksItsItem)
{
    HomeWorld w;
    w.covenant->homePosition = WorldPos2(3, 100.0f, 100.0f);
    // The posts are drawn for a cell of 4096 units and keep their shape in this world's smaller cells.
    const float k = g_gameData->BlockWidth * float(g_gameData->BlocksPerLevelX) / 4096.0f;
    // A post takes its cell from the home but its x and y from the fixed layout, which is why the
    // home's 100 is not added in.
    const WorldPos2 post = w.covenant->GetGuardPost(3);
    EXPECT_EQ(post.cell, 3);
    EXPECT_FLOAT_EQ(post.x, 558.0f * k);
    EXPECT_FLOAT_EQ(post.y, 1097.0f * k);
    // Slot 8 is one past the last guard, so there is no post and the answer falls back to the
    // home's own position.
    EXPECT_FLOAT_EQ(w.covenant->GetGuardPost(8).x, 100.0f);
    EXPECT_FLOAT_EQ(w.covenant->GetDoorPosition(2).x, 3854.0f * k);

    Item* item = w.Put(1, 100, true);
    auto* guard = new Actor;
    guard->isGuard = true;
    guard->covenantIndex = w.covenant->index;
    w.server.game->AddEntity(guard, 0, true);
    // Guard and item are tied by index alone: guards[1] belongs to House slot 1. DetachGuard
    // relies on this to find the item it has to break.
    w.covenant->guards[1] = guard;
    EXPECT_EQ(w.covenant->GetGuard(1), guard);
    EXPECT_EQ(w.covenant->GetGuard(-1), nullptr);
    EXPECT_EQ(w.covenant->GetGuard(8), nullptr);
    // Detaching lets the actor live on as nobody's guard, while the item stays in its slot, broken
    // and worth nothing.
    w.covenant->DetachGuard(1);
    EXPECT_EQ(w.covenant->GetGuard(1), nullptr);
    EXPECT_EQ(guard->covenantIndex, -1);
    EXPECT_FALSE(guard->isGuard);
    EXPECT_TRUE(item->IsBroken());
    EXPECT_EQ(item->GetValue(true), 0); // beyond repair: worth nothing
    // Removing where no guard stands must be harmless. By the end of these two calls the House
    // slot itself is empty, unlike after a detach.
    w.covenant->RemoveGuard(1);         // nothing left there
    w.covenant->RemoveAllGuards();
    EXPECT_EQ(w.covenant->GetSlotItem(kHouse, 1), nullptr);
}

// The stone and the actors are locals that never enter the game, so the health values set here are
// the sole input besides the definition.
TEST(CovenantHomeTest, TheWaitFollowsTheLifestoneAndAReturnStopsAtAQuarter)
{
    HomeWorld w;
    Entity stone;
    stone.maxHealth = 100;
    stone.health = 40;
    w.covenant->SetLifestone(&stone);
    EXPECT_EQ(stone.covenantIndex, w.covenant->index);
    Actor member;
    member.maxHealth = 90;
    // The stone is at 40 of 100. That fits a wait falling evenly from 60 at an empty stone to 10
    // at a whole one: 60 - 0.4 * 50 = 40.
    EXPECT_FLOAT_EQ(Covenant::GetResurrectTime(w.covenant, &member), 40.0f);
    EXPECT_FLOAT_EQ(Covenant::GetResurrectTime(w.covenant, nullptr), 0.0f);
    Actor guard;
    guard.isGuard = true;
    EXPECT_FLOAT_EQ(Covenant::GetResurrectTime(w.covenant, &guard), 0.0f);
    w.covenant->leader = &member;
    // The leader waits 5, which is the shortest wait of 10 times the hero factor of 0.5, even
    // though the stone is still at 40.
    EXPECT_FLOAT_EQ(Covenant::GetResurrectTime(w.covenant, &member), 5.0f);
    // The payments below are meant for an ordinary member, and the covenant must not keep a leader
    // that is a local of this test.
    w.covenant->leader = SafePointer();

    struct Case
    {
        bool useHealth;
        int health, expected;
    };
    // A quarter of the stone's 100 is 25. From 100 or 30 the payment stops there, but a stone
    // already at 20 stays at 20 and is not raised to the floor. With the setting off nothing is
    // paid.
    for (const Case c : {Case{true, 100, 25}, Case{true, 20, 20}, Case{true, 30, 25}, Case{false, 100, 100}})
    {
        g_gameData->LifestonesUseHealthToResurrect = c.useHealth;
        stone.health = c.health;
        Covenant::PayResurrectionCost(&member, w.covenant);
        EXPECT_EQ(stone.health, c.expected) << c.health;
    }
    // The last row left the setting off. It has to be on again, or the guard's free return would
    // prove nothing.
    g_gameData->LifestonesUseHealthToResurrect = true;
    stone.health = 100;
    Covenant::PayResurrectionCost(&guard, w.covenant); // guards return for free
    EXPECT_EQ(stone.health, 100);

    // A wait of -1 means no return at all, and it holds here although the stone is whole. It
    // differs from 0, which means at once.
    w.covenant->eliminated = true;
    EXPECT_FLOAT_EQ(Covenant::GetResurrectTime(w.covenant, &member), -1.0f);
}

// A recruit record counts while its actor has health; an empty slot does not. A player's clan is
// not defeated even with no members at all.
TEST(CovenantHomeTest, ACovenantIsDefeatedWhenNoMemberStands)
{
    HomeWorld w;
    w.covenant->recruitSlots.assign(2, nullptr);
    EXPECT_TRUE(w.covenant->IsDefeated());
    auto* actor = new Actor;
    actor->maxHealth = 10;
    actor->health = 10;
    w.server.game->AddEntity(actor, 0, true);
    auto* record = new Recruit;
    record->AttachActor(actor, true);
    w.covenant->recruitSlots[1] = record;
    EXPECT_FALSE(w.covenant->IsDefeated());
    actor->health = 0;
    EXPECT_TRUE(w.covenant->IsDefeated());
    actor->hasRecruitData = true;
    w.covenant->AddMember(actor); // a member with recruit data counts even while down
    EXPECT_FALSE(w.covenant->IsDefeated());
    PlayerCovenant clan;
    EXPECT_FALSE(clan.IsDefeated());
}

TEST(CovenantHomeTest, ANewHomeHasItsLifestoneAndMoneyAndAHomeOnNoLevelFallsAtOnce)
{
    HomeWorld w;
    g_gameData->UseCrystalsAsGold = true;
    g_gameData->MaxMoney = 1000000;
    g_gameData->MoneyChance = 1.0f;
    // Equal limits and a chance of 1 take the luck out of the sum: two drops of 10 make exactly
    // 20.
    g_gameData->MinMoneyBase = g_gameData->MaxMoneyBase = 10.0f; // 10 a drop, two drops
    w.covenant->CreateHomeBase(3, 0, WorldPos2(0, 2000.0f, 2000.0f), 0, 1);
    EXPECT_EQ(w.covenant->level, 4); // the definition's boost of 1
    const Entity* stone = w.covenant->lifestone.GetAs<Entity>();
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->covenantIndex, w.covenant->index);
    // The stone stands 512 units west of the given position, so it is at 1488.
    EXPECT_FLOAT_EQ(stone->position.x, 2000.0f - 512.0f);
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::Money), 20);
    EXPECT_FALSE(w.covenant->eliminated);

    auto* homeless = new ActorCovenant;
    w.server.game->AddCovenant(homeless);
    homeless->SetDefinitionByName("CovenantHome");
    homeless->influencePools = {5, 5, 5, 5};
    // Cell -1 is on no level. The covenant falls within this call, losing its 20 influence and
    // getting neither stone nor starting money.
    homeless->CreateHomeBase(3, 0, WorldPos2(-1, 0.0f, 0.0f), 0, 1);
    EXPECT_TRUE(homeless->eliminated);
    EXPECT_EQ(homeless->lifestone.GetAs<Entity>(), nullptr);
    EXPECT_EQ(homeless->GetInfluence(), 0);
    EXPECT_EQ(homeless->stats.Get(CovenantStat::Money), 0);
    EXPECT_FLOAT_EQ(Covenant::GetResurrectTime(homeless, stone), -1.0f);
    homeless->Destroy(nullptr, true, true); // once fallen, always fallen: nothing more happens
    EXPECT_TRUE(homeless->eliminated);
}

// The leader is tied to a client through playerId, because the news of the death is read from that
// client's queue. Exactly one line is expected, which also shows that the call on the wrong
// covenant told nobody.
TEST(CovenantDeathTest, AFallenMemberIsToldToTheLeaderAndFreesItsSlot)
{
    HomeWorld w;
    auto* clan = new PlayerCovenant;
    w.server.game->AddCovenant(clan);
    auto* player = new Player;
    w.server.game->AddEntity(player, 0, true);
    clan->leader = player;
    w.server.host.clients.resize(1);
    w.server.host.clients[0].playerId = player->entityId;
    clan->recruitSlots.assign(2, nullptr);
    auto* member = new Actor;
    member->maxHealth = 10;
    member->covenantIndex = clan->index;
    w.server.game->AddEntity(member, 0, true);
    auto* record = new Recruit;
    record->AttachActor(member, true);
    clan->recruitSlots[1] = record;
    auto* wolf = new Actor;
    // The killer is named in the message by its archetype's name.
    wolf->archetype = &w.archetype;
    w.server.game->AddEntity(wolf, 0, true);

    w.covenant->OnMemberDied(member, wolf); // not its member: nothing
    EXPECT_NE(clan->recruitSlots[1], nullptr);
    clan->OnMemberDied(member, wolf);
    EXPECT_EQ(clan->recruitSlots[1], nullptr);
    const std::vector<std::string> lines = w.server.host.clients[0].QueuedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("RecruitWaskilledByAY"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Granite Sentinel"), std::string::npos) << lines[0];
    // The archetype belongs to HomeWorld and is destroyed before the server that still holds the
    // wolf, so the link is cut first.
    wolf->archetype = nullptr;
}

// The stone's health decides, not the damage passed in: the same 30 is reported twice, and the
// covenant stands at 60 health but falls at 0.
TEST(CovenantDeathTest, TheLifestoneFallingDestroysTheCovenantAndItsGuardsFightForIt)
{
    HomeWorld w;
    w.covenant->CreateHomeBase(1, 0, WorldPos2(0, 2000.0f, 2000.0f), 0, 1);
    Entity* stone = w.covenant->lifestone.GetAs<Entity>();
    ASSERT_NE(stone, nullptr);
    stone->maxHealth = 100;
    stone->health = 60;
    auto* guard = new Actor;
    w.server.game->AddEntity(guard, 0, true);
    // The guard has no covenant index here; being in the guards list is enough for it to be sent
    // against the raider.
    w.covenant->guards[0] = guard;
    auto* raider = new Actor;
    w.server.game->AddEntity(raider, 0, true);

    w.covenant->OnMemberDamaged(stone, raider, 30.0f, false);
    EXPECT_FALSE(w.covenant->eliminated);
    EXPECT_TRUE(w.covenant->IsHomeAttacked());
    ASSERT_EQ(guard->hateList.size(), 1u);
    EXPECT_EQ(guard->hateList.front().GetEntity(), raider);
    EXPECT_GT(guard->hateList.front().hate, 0.0f);

    stone->health = 0;
    // The fall clears the stone and the guards, so afterwards the covenant is asked for them and
    // the older pointers are left alone.
    w.covenant->OnMemberDamaged(stone, raider, 30.0f, false);
    EXPECT_TRUE(w.covenant->eliminated);
    EXPECT_EQ(w.covenant->lifestone.GetAs<Entity>(), nullptr);
    EXPECT_EQ(w.covenant->GetGuard(0), nullptr);
}

namespace
{
constexpr const char* kHouseObjects = R"(
DoorTest
{
	Type Door
	CanAttack 1
	MinHealth 20
	HoldPosition 1
}
ItemTestDoor
{
	Type Item
	Name Door
	ItemType Door
	AlwaysIdentified 1
	ModifiersAllowed 0
	DoorDatabaseName DoorTest
}
)";
} // namespace

// A guard or door put into the House stands at its post from the next tick, at the health its item stored
// (whole when the item stores more than it holds), and is not made twice. A fake game builds none, and the
// items are lost as objects that never stood.
TEST(CovenantHomeTest, HouseItemsStandAtTheirPostsFromTheNextTick)
{
    for (const bool fake : {false, true})
    {
        // A new arena for each pass, since the fake one leaves its items broken.
        AiCovenantArena k(kHouseObjects);
        ActorCovenant& own = *k.covenants[0];
        own.homePosition = WorldPos2(0, 200.0f, 200.0f);
        own.inventory->SetGroupSize(kHouse, Covenant::kHouseValueSlots);
        k.c.server.game->fakeGame = fake;
        MonsterType* type = k.c.Type("MonsterShip");
        ASSERT_NE(type, nullptr);
        auto* guardItem = new Item;
        guardItem->BoundEntry = type->Entry;
        guardItem->BoundArchetype = type->Archetype;
        ASSERT_TRUE(guardItem->IsGuardItem());
        // StackCount doubles as the health a guard or door item stores for its object.
        guardItem->StackCount = 150; // more than the guard can hold
        own.inventory->SetItem(kHouse, 2, guardItem, false, true);
        auto* doorItem = new Item;
        doorItem->SetEntry(g_database->FindEntry("ItemTestDoor"));
        ASSERT_NE(doorItem->GetEntry(), nullptr);
        doorItem->StackCount = 5;
        own.inventory->SetItem(kHouse, Covenant::kDoorSlotFirst + 1, doorItem, false, true);

        // The qualified name runs the base class tick by itself, without any override in
        // ActorCovenant.
        own.Covenant::Update(0.05f);
        auto* guard = dynamic_cast<Actor*>(own.GetGuard(2));
        // Slot kDoorSlotFirst + 1 maps to doors[1]. The size is checked because the list may not
        // have grown if no door was made.
        const Entity* door = own.doors.size() > 1 ? own.doors[1].GetAs<Entity>() : nullptr;
        if (fake)
        {
            EXPECT_EQ(guard, nullptr);
            EXPECT_EQ(door, nullptr);
            EXPECT_TRUE(guardItem->IsBroken());
            EXPECT_TRUE(doorItem->IsBroken());
            continue;
        }
        ASSERT_NE(guard, nullptr);
        EXPECT_EQ(guard->covenantIndex, own.index);
        EXPECT_TRUE(guard->isGuard);
        // The object is rebuilt from its House item, so the item is what needs saving.
        EXPECT_TRUE(guard->dontSave);
        EXPECT_EQ(guard->position.cell, own.GetGuardPost(2).cell);
        EXPECT_FLOAT_EQ(guard->position.x, own.GetGuardPost(2).x);
        EXPECT_GT(guard->maxHealth, 0);
        EXPECT_EQ(guard->health, guard->maxHealth);
        ASSERT_NE(door, nullptr);
        EXPECT_TRUE(dynamic_cast<const Door*>(door));
        EXPECT_EQ(door->covenantIndex, own.index);
        EXPECT_FLOAT_EQ(door->position.x, own.GetDoorPosition(1).x);
        // The item stored 5, so the door comes back damaged and not at full health, unless its
        // maximum is lower still.
        EXPECT_EQ(door->health, std::min(5, door->maxHealth));
        EXPECT_FALSE(guardItem->IsBroken());
        EXPECT_FALSE(doorItem->IsBroken());
        // Standing, they are not made again; the items now store the objects' health.
        own.Covenant::Update(0.05f);
        EXPECT_EQ(own.GetGuard(2), guard);
        EXPECT_EQ(own.doors[1].GetAs<Entity>(), door);
        // The stored 150 has been replaced by the guard's real health, which is how damage would
        // carry over to the next time it is made.
        EXPECT_EQ(guardItem->StackCount, guard->health);
    }
}

namespace
{
// Goes through the whole entity table. Casting an empty slot's null pointer gives null again, so
// free ids and other kinds of entity drop out, and a chest without an entry adds nothing.
int CountChests(const std::string& entryName)
{
    int n = 0;
    for (int id = 0; id < Game::kEntitySlots; ++id)
        if (const auto* chest = dynamic_cast<const Chest*>(g_game->GetEntity(id)))
            n += chest->GetEntry() && chest->GetEntry()->Name() == entryName ? 1 : 0;
    return n;
}
} // namespace

// A clan member that dies leaves a gravestone where it fell; one that had turned leaves none, and nor does a
// member of an AI covenant.
TEST(CovenantDeathTest, AFallenClanMemberLeavesAGravestoneUnlessItHadTurned)
{
    struct Case
    {
        bool clan;
        bool turned;
        int stones;
    };
    for (const Case& k : {Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}})
    {
        // Each row has its own server, so a gravestone from one cannot be counted in the next. The
        // entry added here gives the gravestone a type to be made from.
        ScopedServer server{std::string(kEntries) + "ChestGravestone\n{\n\tType Chest\n}\n"};
        g_gameData->LoadCovenantDefinitions();
        Covenant* owner = nullptr;
        if (k.clan)
        {
            auto* clan = new PlayerCovenant;
            server.game->AddCovenant(clan);
            auto* player = new Player;
            server.game->AddEntity(player, 0, true);
            player->covenantIndex = clan->index;
            clan->leader = player;
            owner = clan;
        }
        else
        {
            auto* ai = new ActorCovenant;
            server.game->AddCovenant(ai);
            owner = ai;
        }
        owner->recruitSlots.assign(2, nullptr);
        auto* member = new Actor;
        member->maxHealth = 10;
        member->covenantIndex = owner->index;
        member->position = WorldPos2(0, 50.0f, 50.0f);
        if (k.turned)
            member->flags |= Sentient::kFlagTurned;
        server.game->AddEntity(member, 0, true);
        auto* record = new Recruit;
        record->AttachActor(member, true);
        owner->recruitSlots[1] = record;
        // A death with no known killer has to work as well. The slot is freed in every row,
        // whether or not a stone is left.
        owner->OnMemberDied(member, nullptr);
        EXPECT_EQ(owner->recruitSlots[1], nullptr);
        EXPECT_EQ(CountChests("ChestGravestone"), k.stones) << "clan " << k.clan << " turned " << k.turned;
    }
}

namespace
{
constexpr const char* kHomeObjects = R"(
ObjectPedestal
{
	Type Object
	Pedestal 1
}
NpcBulletinBoard
{
	Type MonsterType
	Name Board
	Archetype ArchetypeTest
}
ObjectGateCovenant
{
	Type Object
	Gate 1
	GateType Town
}
ItemTestRelic
{
	Type Item
	Name Relic
	ItemType Relic
	AlwaysIdentified 1
	ModifiersAllowed 0
}
)";

// Each covenant has a block of ten ids counted down from the top of the table: 0 to 3 for
// pedestals, 8 for the board and 9 for the gate. With 1000 slots, the board of covenant 1 would
// get 1000 - 1 - 10 - 8 = 981.
int TopId(const Covenant& c, int object)
{
    return Game::kEntitySlots - 1 - c.index * 10 - object;
}
} // namespace

// A home's pedestals stand around it, its board east and its gate north (on a grid line), all made
// without a draw from the play's stream, with ids from the top of the table, unsaved, and never twice;
// a relic in the House shows on its pedestal and cannot be picked up. A fake game builds none.
TEST(CovenantHomeTest, TheHomeObjectsStandAroundTheHomeAndAStoredRelicShowsOnItsPedestal)
{
    AiCovenantArena k(kHomeObjects);
    ActorCovenant& own = *k.covenants[1];
    own.homePosition = WorldPos2(0, 200.0f, 100.0f);
    own.inventory->SetGroupSize(kHouse, Covenant::kHouseValueSlots);
    Game& game = *k.c.server.game;
    game.pedestalOffsets = {Vec2(-40.0f, 0.0f), Vec2(40.0f, 0.0f), Vec2(0.0f, 40.0f), Vec2(0.0f, -40.0f)};
    // The grid is shared by the whole process, so it is kept here and put back at the end.
    const WorldGridValues grid = g_worldGrid;
    g_worldGrid.cellWidth = g_worldGrid.cellHeight = 32.0f;
    g_worldGrid.offsetX = 0.0f;
    g_gameData->UseCollision = true;

    // The state equals the seed until something draws from the stream, so finding 1234 afterwards
    // proves that nothing did.
    g_random->Seed(0, 1234u);
    own.CreateHomeObjects();
    EXPECT_EQ(g_random->GetState(0), 1234u) << "the play's draws are left as they were";

    // The home at (200, 100) plus each offset in turn, for example 200 - 40 = 160 for the first.
    const float expected[4][2] = {{160.0f, 100.0f}, {240.0f, 100.0f}, {200.0f, 140.0f}, {200.0f, 60.0f}};
    for (int i = 0; i < Covenant::kRelicSlots; ++i)
    {
        const Entity* pedestal = own.pedestals[std::size_t(i)].GetAs<Entity>();
        ASSERT_NE(pedestal, nullptr) << i;
        EXPECT_FLOAT_EQ(pedestal->position.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(pedestal->position.y, expected[i][1]) << i;
        EXPECT_EQ(pedestal->covenantIndex, own.index);
        EXPECT_TRUE(pedestal->dontSave);
        EXPECT_EQ(pedestal->entityId, TopId(own, i));
    }
    const auto* board = own.bulletinBoard.GetAs<Actor>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->monsterType, k.c.Type("NpcBulletinBoard"));
    // The board is 96 east of the home. The gate is 96 north, at y = 196, before it is moved to a
    // multiple of 32.
    EXPECT_FLOAT_EQ(board->position.x, 296.0f);
    EXPECT_FLOAT_EQ(board->position.y, 100.0f);
    EXPECT_EQ(board->covenantIndex, own.index);
    EXPECT_TRUE(board->dontSave);
    EXPECT_EQ(board->entityId, TopId(own, 8));
    const auto* gate = own.covenantGate.GetAs<Gate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_FLOAT_EQ(gate->position.x, 192.0f); // 200 and 196 down to the grid's lines
    EXPECT_FLOAT_EQ(gate->position.y, 192.0f);
    EXPECT_EQ(gate->covenantIndex, own.index);
    EXPECT_TRUE(gate->dontSave);
    EXPECT_EQ(gate->entityId, TopId(own, 9));

    // Made again (a load, another call): the same objects, no second set.
    own.CreateHomeObjects();
    EXPECT_EQ(own.bulletinBoard.GetAs<Actor>(), board);
    EXPECT_EQ(game.GetEntity(TopId(own, 0)), own.pedestals[0].GetAs<Entity>());

    auto* relic = new Item;
    relic->SetEntry(g_database->FindEntry("ItemTestRelic"));
    ASSERT_NE(relic->GetEntry(), nullptr);
    // Slot 9 is the second relic slot, so it maps to relics[1] and pedestals[1].
    own.inventory->SetItem(kHouse, 9, relic, false, true);
    own.SpawnHouseObject(9);
    ASSERT_GT(own.relics.size(), 1u);
    auto* shown = own.relics[1].GetAs<ItemGround>();
    ASSERT_NE(shown, nullptr);
    // The display holds the very item that lies in the House, not a copy. Taking the display away
    // must therefore leave the item alive.
    EXPECT_EQ(shown->item, relic);
    EXPECT_TRUE(shown->displayOnly);
    EXPECT_TRUE(shown->dontSave);
    EXPECT_EQ(shown->parentEntity, own.pedestals[1].GetAs<Entity>()->entityId);
    EXPECT_FALSE(ItemGround::IsSettled(shown)) << "a relic on show is not for the taking";
    own.SpawnHouseObject(9);
    EXPECT_EQ(own.relics[1].GetAs<ItemGround>(), shown);
    own.RemoveRelic(9);
    EXPECT_EQ(own.relics[1].GetAs<ItemGround>(), nullptr);
    EXPECT_EQ(own.GetSlotItem(kHouse, 9), relic) << "the House keeps the relic";

    ActorCovenant& fake = *k.covenants[2];
    fake.homePosition = WorldPos2(0, 300.0f, 300.0f);
    // The flag is on the whole game, so it is raised only for this covenant's call and lowered
    // again after the checks.
    game.fakeGame = true;
    fake.CreateHomeObjects();
    EXPECT_EQ(fake.pedestals[0].Get(), nullptr);
    EXPECT_EQ(fake.bulletinBoard.Get(), nullptr);
    EXPECT_EQ(fake.covenantGate.Get(), nullptr);
    game.fakeGame = false;
    g_worldGrid = grid;
    g_gameData->UseCollision = false;
}

// Members recalculating in one tick ask their covenant for its own recalculation; its next tick runs
// it, once, before its stats are read again.
TEST(CovenantHomeTest, MembersRecalculatingGiveTheirCovenantOneRecalculationAtItsTick)
{
    HomeWorld w;
    EXPECT_FALSE(w.covenant->AreStatsDirty());
    for (int i = 0; i < 2; ++i)
    {
        auto* member = new Sentient;
        w.server.game->AddEntity(member, 0, true);
        // The members are not added to the covenant's list; their covenant index alone leads the
        // request to it. Two requests set the same flag, and a single tick clears it.
        member->covenantIndex = w.covenant->index;
        member->RecalculateStats(false);
    }
    EXPECT_TRUE(w.covenant->AreStatsDirty());
    w.covenant->Update(0.05f);
    EXPECT_FALSE(w.covenant->AreStatsDirty());
}
