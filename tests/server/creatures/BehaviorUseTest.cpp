/*
 * Drives the object-using and skill-using behaviours by hand in a small one-actor world and checks
 * what they choose, what they do and when they end. Object tests place entities around the actor,
 * build a behaviour from a data entry, then either ask it for its target or push it through its
 * stages with updates and a simulated path-finding result. Skill tests check the pause between
 * uses, which depends on the caster's health. The item tests swap in a second actor that collects
 * gear and compare ground items with what it wears.
 */
#include "server/creatures/CreatureTestSupport.h"

#include "content/Database.h"
#include "gamedata/ItemDefinitionRules.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/creatures/Behaviors.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/entities/Trap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using creaturetest::CreatureServer;

namespace
{
// Most Data entries switch on one kind of target, while DataGoldAndTorches sets two and
// DataNothing none. The MaxRange of 200 covers every position used below, so distance decides
// between candidates but does not rule one out. Pairs such as TorchWall and TorchFixed differ by a
// single key, the one that makes the object usable by a monster.
const char* kUsables = R"(
Coins
{
	Type Money
	MaxStack 100000
}
TorchWall
{
	Type Object
	ObjectType Torch
	LightFalloff 200
	ToggleUsableObject 1
}
TorchFixed
{
	Type Object
	ObjectType Torch
	LightFalloff 200
}
TriggerLever
{
	Type Object
	ObjectType Trigger
	TriggerName Lever
	CanMonsterUse 1
}
TriggerPlayersOnly
{
	Type Object
	ObjectType Trigger
	TriggerName Lever
}
TrapPlate
{
	Type Trap
	ObjectType Trap
	ThinkTime 100
	DudChance 1
}
TrapPlateNamed
{
	Base TrapPlate
	TriggerName Vault
}
DataGold
{
	Type BehaviorData
	MaxRange 200
	PickupGold 1
	AnimName take
}
DataGoldAndTorches
{
	Type BehaviorData
	MaxRange 200
	PickupGold 1
	TurnTorchesOff 1
}
DataTorches
{
	Type BehaviorData
	MaxRange 200
	TurnTorchesOff 1
}
DataClanTorches
{
	Base DataTorches
	OnlyClanObject 1
}
DataTriggers
{
	Type BehaviorData
	MaxRange 200
	UseTriggers 1
}
DataPlates
{
	Type BehaviorData
	MaxRange 200
	UseObject TrapPlate
}
DataNothing
{
	Type BehaviorData
	MaxRange 200
}
DataBurn
{
	Type BehaviorData
	MaxRange 200
	StartFire 1
}
DataHoldPlates
{
	Type BehaviorData
	MaxRange 200
	UseObject TrapPlate
	HoldUse 1
}
ArchetypeWaits
{
	Type MonsterArchetype
	Base ArchetypeTest
	MinSkillWaitLowHealth 2
	MaxSkillWaitLowHealth 4
	MinSkillWaitFullHealth 10
	MaxSkillWaitFullHealth 20
	LowHealthPercent 0.25
	Skill SkillSelf
}
SkillSelf
{
	Type Skill
	Self 1
}
MonsterWaits
{
	Type MonsterType
	Name Waits
	Archetype ArchetypeWaits
	MinLevel 1
	MaxLevel 30
}
GearBase
{
	Type Item
	BaseOnly 1
	AlwaysIdentified 1
}
TrinketBase
{
	Type Item
	BaseOnly 1
	AlwaysIdentified 1
}
Helm
{
	Base GearBase
	ItemType Head
}
Hat
{
	Base TrinketBase
	ItemType Head
}
Buckler
{
	Base GearBase
	ItemType HandSecondary
	ItemRequirement Shield
}
Sword
{
	Base GearBase
	ItemType HandPrimary
	ItemRequirement WeaponSword
}
Greatsword
{
	Base GearBase
	ItemType HandBoth
	ItemRequirement WeaponSwordTwoHanded
}
ArchetypePicks
{
	Type MonsterArchetype
	Base ArchetypeTest
	PickupItemType GearBase
}
MonsterPicks
{
	Type MonsterType
	Name Picks
	Archetype ArchetypePicks
	MinLevel 1
	MaxLevel 30
}
DataItems
{
	Type BehaviorData
	MaxRange 200
	PickupItems 1
}
)";

// Shared world for the tests: a server with the entries above and a grunt at (20, 20) on level 0.
// Distances in the tests are measured from that point.
struct UseWorld
{
    UseWorld() : c(kUsables), levels(2)
    {
        // The level states have to exist before the first AddEntity call, which puts the grunt on
        // level 0.
        c.server.game->CreateLevelStates(2);
        actor = c.Make("MonsterGrunt", 1);
        actor->position = actor->gridPosition = WorldPos2(0, 20.0f, 20.0f);
        EXPECT_GE(c.server.game->AddEntity(actor, 0, false), 0);
    }
    // Sets the entry and both positions before adding the entity, so it is complete when the game
    // first sees it. The pointer stays usable for the test to inspect, even after the game has
    // been given the entity.
    template <typename T> T* Add(const char* entry, float x, float y)
    {
        auto* entity = new T;
        entity->SetEntry(g_database->FindEntry(entry));
        entity->position = entity->gridPosition = WorldPos2(0, x, y);
        c.server.game->AddEntity(entity, 0, true);
        return entity;
    }
    // Adds the ground object first and then creates the trap inside it, which GetTrap returns
    // later.
    TrapGround* Trap(const char* entry, float x, float y)
    {
        auto* trap = Add<TrapGround>(entry, x, y);
        trap->CreateTrap();
        return trap;
    }
    // Writes the worth straight into CachedValue, so a case can state it as a plain number such as
    // 50 against 20.
    static Item* Piece(const char* entry, int value)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry(entry));
        item->CachedValue = value;
        return item;
    }
    // The item is attached before the ground object enters the game, so a search does not meet an
    // empty one.
    ItemGround* Ground(Item* item, float x, float y)
    {
        auto* ground = new ItemGround;
        ItemGround::AttachItem(ground, item);
        ground->position = ground->gridPosition = WorldPos2(0, x, y);
        c.server.game->AddEntity(ground, 0, true);
        return ground;
    }
    // An actor that picks up gear, able to wield swords and shields.
    Actor* Picker()
    {
        // The picker stands on the same spot as the grunt, so the distances to ground items are
        // the same for both.
        Actor* picker = c.Make("MonsterPicks", 1);
        picker->position = picker->gridPosition = WorldPos2(0, 20.0f, 20.0f);
        EXPECT_GE(c.server.game->AddEntity(picker, 0, false), 0);
        for (int requirement : {int(ItemRequirement::Shield), int(ItemRequirement::WeaponSword),
                                int(ItemRequirement::WeaponSwordTwoHanded)})
            picker->extraItemRequirements.push_back(requirement);
        return picker;
    }
    // The amount goes into StackCount, which is the sum the actor gains when it uses the coins; 0
    // makes an empty purse.
    ItemGround* Money(int amount, float x, float y)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry("Coins"));
        item->StackCount = amount;
        auto* ground = new ItemGround;
        ItemGround::AttachItem(ground, item);
        ground->position = ground->gridPosition = WorldPos2(0, x, y);
        c.server.game->AddEntity(ground, 0, true);
        return ground;
    }
    // Returns a behaviour that is tuned but not started, owned by the grunt. Item tests replace
    // the owner afterwards, before they search or run it.
    std::unique_ptr<BehaviorUseObject> Behavior(const char* data)
    {
        auto b = std::make_unique<BehaviorUseObject>();
        b->owner = actor;
        b->ReadBehaviorData(g_database->FindEntry(data));
        return b;
    }
    // Walks the behaviour through its stages as the movement would report them.
    void Run(BehaviorUseObject& b)
    {
        // A failed assertion here leaves only Run, not the calling test, which carries on with its
        // own checks.
        ASSERT_TRUE(b.CanStart());
        b.Start();
        b.Update(0.05f);
        // The success event is sent by hand, so no real walk has to finish. One update before it
        // and two after it are enough to bring a plain use to Finished, while a held use remains
        // in Using.
        b.OnEvent(SimpleEvent::PathFindingSuccess, 0);
        b.Update(0.05f);
        b.Update(0.05f);
    }

    // Members are constructed in this order and destroyed in reverse, so the server outlives the
    // level table.
    CreatureServer c;
    servertest::ScopedLevelTable levels;
    Actor* actor = nullptr;
};
} // namespace

TEST(BehaviorUseObjectTest, TheFirstKindSetDecidesWhatIsSoughtAndTheNearestWins)
{
    UseWorld w;
    // From x = 20 the far coins are 50 away and the near ones 30. The torch is only 5 away, so
    // choosing coins in the combined case shows that the kind is settled before distance counts.
    ItemGround* far = w.Money(10, 70.0f, 20.0f);
    ItemGround* near = w.Money(10, 50.0f, 20.0f);
    Torch* torch = w.Add<Torch>("TorchWall", 25.0f, 20.0f);
    w.Add<Torch>("TorchFixed", 22.0f, 20.0f); // not switchable: no monster puts it out
    Trigger* lever = w.Add<Trigger>("TriggerLever", 60.0f, 40.0f);
    // About 22 away against about 45 for the lever, yet it is passed over because its entry lacks
    // CanMonsterUse.
    w.Add<Trigger>("TriggerPlayersOnly", 30.0f, 40.0f);
    struct Case
    {
        const char* data;
        Entity* expected;
    };
    const Case cases[] = {
        {"DataGold", near},
        {"DataGoldAndTorches", near}, // money comes first in the table
        {"DataTorches", torch},
        {"DataClanTorches", nullptr}, // an object without a covenant is never the clan's
        {"DataTriggers", lever},
        {"DataNothing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.Behavior(c.data)->FindObject(), c.expected) << c.data;
    (void)far;
    torch->SetLit(false);
    EXPECT_EQ(w.Behavior("DataTorches")->FindObject(), nullptr) << "an unlit torch is left";
    lever->Fire(nullptr);
    EXPECT_EQ(w.Behavior("DataTriggers")->FindObject(), nullptr) << "a fired trigger is left";
}

TEST(BehaviorUseObjectTest, TheUseTakesMoneyPutsTorchesOutAndFiresTriggersOfEveryKindSet)
{
    UseWorld w;
    ItemGround* coins = w.Money(25, 30.0f, 20.0f);
    auto gold = w.Behavior("DataGoldAndTorches");
    const int before = w.actor->GetStat(CharacterStat::Money);
    w.Run(*gold);
    EXPECT_EQ(w.actor->GetStat(CharacterStat::Money), before + 25);
    // The coins are marked for deletion and not destroyed on the spot, which is why the pointer
    // can still be read here.
    EXPECT_TRUE(coins->IsDeletePending());
    EXPECT_TRUE(gold->done);
    EXPECT_EQ(gold->stage, BehaviorUseObject::Finished);
    EXPECT_FALSE(gold->ShouldContinue());

    // An empty purse is walked to and used, but gives nothing and stays.
    ItemGround* empty = w.Money(0, 40.0f, 20.0f);
    auto again = w.Behavior("DataGold");
    w.Run(*again);
    EXPECT_EQ(w.actor->GetStat(CharacterStat::Money), before + 25);
    EXPECT_FALSE(empty->IsDeletePending());

    Torch* torch = w.Add<Torch>("TorchWall", 60.0f, 60.0f);
    auto torches = w.Behavior("DataTorches");
    w.Run(*torches);
    EXPECT_FALSE(torch->IsLit());
    EXPECT_FALSE(torch->putOutByPlayer) << "a monster's doing: a passing player relights it";

    Trigger* lever = w.Add<Trigger>("TriggerLever", 60.0f, 60.0f);
    auto triggers = w.Behavior("DataTriggers");
    w.Run(*triggers);
    EXPECT_TRUE(lever->triggered);
}

TEST(BehaviorUseObjectTest, AGroundTrapWithATriggerNameIsNeverSetOffByTheUse)
{
    UseWorld w;
    TrapGround* named = w.Trap("TrapPlateNamed", 30.0f, 20.0f);
    auto plates = w.Behavior("DataPlates");
    // UseObject names TrapPlate, and TrapPlateNamed has that entry as its Base, so the match
    // follows the chain of bases and not just the exact name.
    EXPECT_EQ(plates->FindObject(), named) << "a derived entry qualifies";
    w.Run(*plates);
    EXPECT_FALSE(named->fired);
    // The ground object and the trap inside it each keep their own state, so both are checked for
    // staying untouched.
    EXPECT_FALSE(named->GetTrap()->spent);

    // Only 5 away against 10 for the named plate, so the second behaviour picks this one although
    // the first is still there.
    TrapGround* plain = w.Trap("TrapPlate", 25.0f, 20.0f);
    auto again = w.Behavior("DataPlates");
    w.Run(*again);
    EXPECT_TRUE(plain->fired);
}

TEST(BehaviorUseObjectTest, AnObjectThatVanishesOnTheWayOrAFailedPathEndsTheBehaviour)
{
    UseWorld w;
    Torch* torch = w.Add<Torch>("TorchWall", 60.0f, 60.0f);
    auto b = w.Behavior("DataTorches");
    ASSERT_TRUE(b->CanStart());
    b->Start();
    b->Update(0.05f);
    // The target counts as in use from the first update, while the actor is still on its way.
    EXPECT_TRUE(b->IsUsing(torch));
    EXPECT_TRUE(b->ShouldContinue());
    w.c.server.game->RemoveEntity(torch);
    // From here the torch's memory is gone, so the calls below must manage without reading it.
    delete torch;
    EXPECT_FALSE(b->ShouldContinue());
    b->Update(0.05f); // nothing to walk to: nothing happens
    b->Stop();

    w.Add<Torch>("TorchWall", 60.0f, 60.0f);
    auto lost = w.Behavior("DataTorches");
    ASSERT_TRUE(lost->CanStart());
    lost->Start();
    // The failure event alone sets done; no further update is needed.
    lost->OnEvent(SimpleEvent::PathFindingFailed, 0);
    EXPECT_TRUE(lost->done);
    EXPECT_FALSE(lost->ShouldContinue());
}

TEST(BehaviorUseSkillTest, ThePauseMovesFromTheLowHealthRangeToTheFullHealthRange)
{
    // A bare archetype with its fields set directly is enough, since the roll depends on them and
    // the health fraction passed in.
    MonsterArchetype a;
    a.MinSkillWaitLowHealth = 2.0f;
    a.MaxSkillWaitLowHealth = 4.0f;
    a.MinSkillWaitFullHealth = 10.0f;
    a.MaxSkillWaitFullHealth = 20.0f;
    a.LowHealthPercent = 0.25f;
    a.UsesSkillWait = true;
    struct Case
    {
        float health, low, high;
    };
    // Between the low health mark and full health both bounds move in a straight line. For 0.625,
    // u = (0.625 - 0.25) / (1 - 0.25) = 0.5, so the minimum is 2 + 0.5 * 8 = 6 and the maximum 4 +
    // 0.5 * 16 = 12. At 0.1, below the mark, the low range applies unchanged.
    const Case cases[] = {
        {0.1f, 2.0f, 4.0f},
        {0.625f, 6.0f, 12.0f}, // halfway: u = 0.5
        {1.0f, 10.0f, 20.0f},
    };
    ScopedRandom random(11);
    for (const Case& c : cases)
    {
        float lowest = 1e9f, highest = 0.0f;
        for (int i = 0; i < 500; ++i)
        {
            const float wait = a.RollSkillWait(c.health);
            lowest = std::min(lowest, wait);
            highest = std::max(highest, wait);
        }
        // The lower bound may be reached, the upper one may not. The next two checks demand that
        // the rolls also spread out: for 6 to 12 at least one must fall below 6.6 and one above
        // 11.4, so a constant or narrow roll fails.
        EXPECT_GE(lowest, c.low) << c.health;
        EXPECT_LT(highest, c.high) << c.health;
        EXPECT_LT(lowest, c.low + 0.1f * (c.high - c.low)) << c.health;
        EXPECT_GT(highest, c.high - 0.1f * (c.high - c.low)) << c.health;
    }
    // The ranges keep their values, so the flag by itself switches the pause off.
    a.UsesSkillWait = false;
    EXPECT_EQ(a.RollSkillWait(0.625f), 0.0f) << "no maximum above 0: no pause";
}

TEST(BehaviorUseSkillTest, WithoutAPreferredSkillOrDuringThePauseItNeverStarts)
{
    UseWorld w;
    BehaviorUseSkill b;
    b.owner = w.actor;
    w.actor->skills->bestSkill = nullptr;
    EXPECT_FALSE(b.CanStart());
    // Start is called although CanStart refused, to show that it copes with a null skill by
    // finishing and not by using it.
    b.Start();
    EXPECT_TRUE(b.done) << "a start without a skill ends at once";
    EXPECT_FALSE(b.ShouldContinue());
    EXPECT_FALSE(b.IsUninterruptible());

    BehaviorUseSkill waiting;
    waiting.owner = w.actor;
    w.actor->skills->bestSkill = w.actor->skills->GetSkill(0);
    ASSERT_NE(w.actor->skills->bestSkill, nullptr);
    // With a skill now chosen, the armed timer is what differs from a behaviour free to start; it
    // is set by hand so that no earlier use is needed.
    waiting.waitTimer.armed = true;
    waiting.waitTimer.remaining = 1.0f;
    EXPECT_FALSE(waiting.CanStart());
    // The event ends the behaviour even though this one was not started.
    waiting.OnEvent(SimpleEvent::SkillFinished, 0);
    EXPECT_TRUE(waiting.done);
}

// Counts the uses and toggles a held use gives.
class Lever : public Entity
{
public:
    // Only counts the call, so a test can tell one use from a use repeated on every update.
    void TryUse(Entity* user) override
    {
        (void)user;
        ++tries;
    }
    void Toggle(Entity* user) override
    {
        (void)user;
        ++toggles;
    }
    int tries = 0;
    int toggles = 0;
};

TEST(BehaviorUseObjectTest, AHeldUseStartsOnceStaysInItsStageAndEndsWithAToggleOnStop)
{
    UseWorld w;
    // The behaviour selects by content entry, not by C++ class: given the TrapPlate entry, this
    // counting object matches the UseObject key of DataHoldPlates.
    auto* lever = w.Add<Lever>("TrapPlate", 30.0f, 20.0f);
    auto hold = w.Behavior("DataHoldPlates");
    w.Run(*hold);
    // With the three updates in Run this makes five in all, and the count below must still be 1.
    hold->Update(0.05f);
    hold->Update(0.05f);
    EXPECT_EQ(lever->tries, 1);
    EXPECT_TRUE(hold->using_);
    EXPECT_EQ(hold->stage, BehaviorUseObject::Using);
    EXPECT_TRUE(hold->ShouldContinue());
    // Stop is what releases a held use: it sends the single Toggle and clears using_, so a caller
    // that drops the behaviour without it leaves the object held.
    hold->Stop();
    EXPECT_EQ(lever->toggles, 1);
    EXPECT_FALSE(hold->using_);
}

TEST(BehaviorUseSkillTest, AUseArmsThePauseByHealthAndTheBehaviourWaitsItOut)
{
    UseWorld w;
    Actor* caster = w.c.Make("MonsterWaits", 1);
    caster->position = caster->gridPosition = WorldPos2(0, 60.0f, 20.0f);
    ASSERT_GE(w.c.server.game->AddEntity(caster, 0, false), 0);
    // Evaluated from left to right, so the multiplication comes first; 5 / 8 on its own would be 0
    // in integer arithmetic.
    caster->health = caster->maxHealth * 5 / 8; // 0.625: halfway between the ranges
    BehaviorUseSkill b;
    b.owner = caster;
    // The skill is picked by hand in place of the actor's own choice. The cast gives null if the
    // name is not found or is not a Skill, which the next assertion catches.
    caster->skills->bestSkill = dynamic_cast<Skill*>(caster->skills->FindSkillByName("SkillSelf"));
    ASSERT_NE(caster->skills->bestSkill, nullptr);
    ASSERT_TRUE(b.CanStart());
    b.Start();
    EXPECT_FALSE(b.done);
    // The pause is armed by Start itself, not by the end of the skill. MonsterWaits has the same
    // ranges as the test of the roll, so at 0.625 health it lies from 6 up to but not including
    // 12.
    ASSERT_TRUE(b.waitTimer.armed);
    EXPECT_GE(b.waitTimer.remaining, 6.0f);
    EXPECT_LT(b.waitTimer.remaining, 12.0f);
    EXPECT_FALSE(b.CanStart()) << "the pause holds it back";
}

TEST(BehaviorUseObjectTest, AnItemPickerWantsOnlyGearThatBeatsWhatItWears)
{
    using G = InventoryGroupIndex::Value;
    struct Case
    {
        const char* ground;
        int groundValue;
        const char* worn; // in the ground item's slot; null: the slot is empty
        int wornValue;
        bool bagRoom;
        bool wanted;
        const char* why;
    };
    // Helm and Hat share the Head slot and differ only in their base entry, which is what
    // PickupItemType is compared with. An empty slot is enough for a helm or a sword but not for a
    // shield.
    const Case cases[] = {
        {"Helm", 10, nullptr, 0, false, true, "an empty slot takes gear of a wanted kind"},
        {"Hat", 10, nullptr, 0, true, false, "not of a kind the archetype picks up"},
        {"Helm", 50, "Helm", 20, true, true, "worth more, and the old one fits a bag"},
        {"Helm", 50, "Helm", 20, false, false, "no bag for the old one"},
        {"Helm", 20, "Helm", 20, true, false, "worth the same is no gain"},
        {"Helm", 10, "Helm", 20, true, false, "worth less"},
        {"Buckler", 10, nullptr, 0, true, false, "a shield only replaces one"},
        {"Buckler", 50, "Buckler", 20, true, true, "a better shield replaces the worn one"},
        {"Sword", 10, nullptr, 0, true, true, "a weapon into an empty hand"},
        {"Sword", 50, "Sword", 20, true, true, "a better weapon of the same type"},
        {"Sword", 50, "Greatsword", 20, true, false, "a weapon of another type stays worn"},
    };
    for (const Case& k : cases)
    {
        // A new world for each case keeps worn gear and ground items of one case from affecting
        // the next.
        UseWorld w;
        Actor* picker = w.Picker();
        Inventory* inventory = picker->GetServerInventory();
        ASSERT_NE(inventory, nullptr);
        // A size of 0 leaves no place for the replaced item, so the same better helm is wanted
        // with a bag and refused without one.
        inventory->SetGroupSize(G::Bag1, k.bagRoom ? 2 : 0);
        Item* item = UseWorld::Piece(k.ground, k.groundValue);
        // The slot comes from the ground item, so in the last case the worn greatsword is placed
        // in the hand the sword would take.
        const int slot = ItemTypeToEquipLocation(item->ItemType);
        if (k.worn)
            inventory->SetItem(G::Equipment, slot, UseWorld::Piece(k.worn, k.wornValue), false, true);
        ItemGround* ground = w.Ground(item, 40.0f, 20.0f);
        // The actor's own verdict and the behaviour's search are checked against the same
        // expectation, so the two cannot drift apart.
        EXPECT_EQ(picker->ShouldPickUpItem(ground), k.wanted) << k.why;
        auto b = w.Behavior("DataItems");
        // Has to come before FindObject: the grunt set by the helper has no kind to pick up and
        // would find nothing.
        b->owner = picker;
        EXPECT_EQ(b->FindObject(), k.wanted ? ground : nullptr) << k.why;
    }
}

TEST(BehaviorUseObjectTest, AnItemPickerWearsTheGroundItemAndBagsTheOldOne)
{
    using G = InventoryGroupIndex::Value;
    UseWorld w;
    Actor* picker = w.Picker();
    Inventory* inventory = picker->GetServerInventory();
    ASSERT_NE(inventory, nullptr);
    inventory->SetGroupSize(G::Bag1, 2);
    const int head = ItemTypeToEquipLocation(ItemType::Head);
    Item* old = UseWorld::Piece("Helm", 20);
    inventory->SetItem(G::Equipment, head, old, false, true);
    Item* better = UseWorld::Piece("Helm", 50);
    ItemGround* ground = w.Ground(better, 40.0f, 20.0f);
    auto b = w.Behavior("DataItems");
    b->owner = picker;
    w.Run(*b);
    // The inventory holds the very same object that lay on the ground, not a copy, and the old
    // helm moves to the first bag place.
    EXPECT_EQ(inventory->GetItem(G::Equipment, head), better);
    EXPECT_EQ(inventory->GetItem(G::Bag1, 0), old);
    EXPECT_TRUE(ground->IsDeletePending());
    // The item is detached from the ground object, which is about to be deleted, because it now
    // belongs to the inventory.
    EXPECT_EQ(ground->item, nullptr);
    EXPECT_TRUE(b->done);

    // The grunt's archetype names no kind to pick up: it never looks.
    w.Ground(UseWorld::Piece("Helm", 90), 30.0f, 20.0f);
    // The helm is 10 away and worth more than any before it, so neither range nor value explains
    // the null; the owner's archetype does.
    EXPECT_EQ(w.Behavior("DataItems")->FindObject(), nullptr);
}
