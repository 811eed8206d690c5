/*
 * Checks how money and items reach a sentient, where they end up and how they leave again. Entries
 * come from the text below, ItemsWorld turns them into items, and the tests then read slots, stack
 * counts and the notices queued for the one client. Ownership runs through all of it: an item set
 * in a slot belongs to the inventory, while one that was refused or cleared out of its slot is the
 * test's to delete. Random choices are either fixed by equal limits or repeated over many seeds.
 */
#include "server/entities/ItemTestSupport.h"

#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/Hull.h"
#include "server/ScopedResourceManager.h"
#include "server/entities/ItemGround.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using itemtest::MakeItem;

namespace
{
// The tests lean on details of these entries. The three Trio pieces name each other in a ring, and
// two of them take their set from TrioHelm through Base. Cloth is the only kind of boots, the
// runestone lacks CanBeUsed, and the barge is the only hull with two slots. Changing a hull's
// numbers also changes the notices expected further down.
const char* const kEntries = R"(
HullTestRaft
{
	Type Hull
	Name Raft
	BaseStructure 10
	Weight 5
	Defense 1
	MinCaptain 0
	SlotIndex 14
	SlotPosition "1 1"
}

HullTestSloop
{
	Type Hull
	Name Sloop
	BaseStructure 30
	Weight 8
	Defense 4
	MinCaptain 2
	SlotIndex 14
	SlotPosition "1 1"
	BonusStrength 1
	BonusCaptain 3
}

HullTestBarge
{
	Type Hull
	Name Barge
	BaseStructure 35
	Weight 20
	Defense 4
	MinCaptain 4
	SlotIndex 14
	SlotPosition "1 1"
	SlotIndex 15
	SlotPosition "2 2"
}

TestKey
{
	Type Item
	Name "$$Key$$"
	KeyName KeyBasic
	CanBeUsed 1
	MaxStack 5
	AlwaysIdentified 1
}

TestRunestone
{
	Type Item
	Name "$$Runestone$$"
	KeyName KeyRune
	MaxStack 5
	AlwaysIdentified 1
}

TestTonic
{
	Type Item
	Name "$$Tonic$$"
	ItemType Potion
	MaxStack 10
	AlwaysIdentified 1
}

TestHeirloom
{
	Type Item
	Name "$$Heirloom$$"
	ItemType Neck
	NoTrade 1
	AlwaysIdentified 1
}

BaseChestPlate
{
	Type Item
	Name "$$Plate$$"
	ItemType Chest
	ItemRequirement ArmorPlate
	AlwaysIdentified 1
}

BaseChestCloth
{
	Type Item
	Name "$$Robe$$"
	ItemType Chest
	ItemRequirement ArmorCloth
	AlwaysIdentified 1
}

BaseBootsCloth
{
	Type Item
	Name "$$Slippers$$"
	ItemType Feet
	ItemRequirement ArmorCloth
	AlwaysIdentified 1
}

BaseCape
{
	Type Item
	Name "$$Cape$$"
	ItemType Back
	ItemRequirement Cape
	AlwaysIdentified 1
}

BaseShield
{
	Type Item
	Name "$$Shield$$"
	ItemType HandSecondary
	ItemRequirement Shield
	AlwaysIdentified 1
}

BaseSword
{
	Type Item
	Name "$$Sword$$"
	ItemType HandPrimary
	ItemRequirement WeaponSword
	AlwaysIdentified 1
}

SetTrio
{
	Type Info
	PartialBonusCount 2
	PartialBonusStatusEffect EffectNormal
	FullBonusStatusEffect EffectOnlyOne
	Item TrioHelm
	Item TrioBoots
	Item TrioGloves
}

TrioHelm
{
	Type Item
	Name "$$Helm$$"
	ItemType Head
	Set SetTrio
	AlwaysIdentified 1
	NextItemInCycle TrioBoots
}

TrioBoots
{
	Base TrioHelm
	Name "$$Boots$$"
	ItemType Feet
	NextItemInCycle TrioGloves
}

TrioGloves
{
	Base TrioHelm
	Name "$$Gloves$$"
	ItemType Hands
	NextItemInCycle TrioHelm
}

BaseTwoHandedSword
{
	Type Item
	Name "$$Greatsword$$"
	ItemType HandBoth
	ItemRequirement WeaponSwordTwoHanded
	AlwaysIdentified 1
}

// A class whose hands and chest are made of its own entries.
ClassOutfitted
{
	Type Class
	Name Outfitted
	ItemRequirement ArmorCloth
	ItemRequirement ArmorPlate
	ItemRequirement WeaponSword
	ItemRequirement Shield
	RaceSpecificEquipSlotIndex 14
	RaceSpecificEquipSlotAvailable 1
	RaceSpecificEquipSlotType BaseSword
	RaceSpecificEquipSlotIndex 15
	RaceSpecificEquipSlotAvailable 1
	RaceSpecificEquipSlotType BaseShield
	RaceSpecificEquipSlotIndex 4
	RaceSpecificEquipSlotAvailable 1
	RaceSpecificEquipSlotType BaseChestCloth
}
)";

using G = InventoryGroupIndex::Value;

// The server is declared first, so it is built before the level table and the grid and destroyed
// after them. The player is made once the level states exist, and client 0 is then tied to it by
// id, so that Lines shows what the player was told.
struct ItemsWorld
{
    ItemsWorld()
    {
        servertest::GiveOpenLayout(table.world.GetLevel(0));
        w.server.game->CreateLevelStates(1);
        player = Make<Player>();
        w.server.host.clients.resize(1);
        w.server.host.clients[0].playerId = player->entityId;
        w.server.host.clients[0].hasPlayer = true;
    }

    // Tests make their sentients here and not through w directly, because these come with level 1
    // and with inventory groups that can hold items.
    template <typename T = Sentient> T* Make()
    {
        T* s = w.Make<T>();
        s->SetStat(CharacterStat::Level, 1);
        itemtest::Groups(s);
        return s;
    }
    // The caller owns the result until an inventory takes it. The stack count is set after the
    // entry, so nothing loaded from the entry can overwrite it.
    static Item* FromEntry(const std::string& name, int stack = 1)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry(name));
        item->StackCount = stack;
        return item;
    }
    std::vector<std::string> Lines() { return w.server.host.clients[0].QueuedLines(); }
    // An empty slot and an item without an entry both give "", so a test can compare names without
    // checking for null first.
    std::string EquippedName(Sentient* s, int slot) const
    {
        const ItemBase* item = s->GetItem(G::Equipment, slot);
        return item && item->GetEntry() ? item->GetEntry()->Name() : "";
    }

    sentienttest::SentientServer w{kEntries};
    servertest::ScopedLevelTable table{1};
    servertest::ScopedCollisionGrid grid;
    Player* player = nullptr;
};

// Refuses every item for every group, to show that GiveItem asks this method and obeys the answer.
struct Picky : Sentient
{
    bool CanTakeItemIntoGroup(const ItemBase*, int) const override { return false; }
};
} // namespace

TEST(SentientItemsTest, MoneyIsCappedOnlyUpwardAndStealingTakesWhatTheVictimHas)
{
    ItemsWorld w;
    g_gameData->MaxMoney = 1000;
    Sentient* thief = w.Make();
    struct Case
    {
        // The cap is 1000. A gain stops there (900 + 500 gives 1000), but a purse already above it
        // is not cut down: 1200 + 10 stays 1200. A loss counts in full, so 1200 - 300 gives 900.
        int before, amount, after;
    } cases[] = {{900, 50, 950}, {900, 500, 1000}, {1200, 10, 1200}, {1200, -300, 900}, {1000, 0, 1000}};
    for (const Case& c : cases)
    {
        thief->SetStat(CharacterStat::Money, c.before);
        thief->GiveMoneyCapped(c.amount);
        EXPECT_EQ(thief->GetStat(CharacterStat::Money), c.after) << c.before << " + " << c.amount;
    }

    thief->SetStat(CharacterStat::Money, 0);
    w.player->SetStat(CharacterStat::Money, 0);
    // An empty purse and a missing victim both report false, and neither may leave a message or a
    // sound behind.
    EXPECT_FALSE(thief->StealMoneyFrom(w.player, 50));
    EXPECT_FALSE(thief->StealMoneyFrom(nullptr, 50));
    EXPECT_TRUE(w.Lines().empty());
    EXPECT_TRUE(w.w.server.host.clients[0].soundEvents.empty());

    w.player->SetStat(CharacterStat::Money, 30);
    ResourceManager resources; // sounds need a name table
    g_resourceManager = &resources;
    // The loader returns nothing, since only the names of the sounds are needed.
    resources.RegisterType([](const std::string&, char*, int, int) -> Resource* { return nullptr; }, nullptr, "wav",
                           0, false, "", false);
    // The thief asks for 50 but the victim has 30, so 30 change hands and the notice names 30.
    EXPECT_TRUE(thief->StealMoneyFrom(w.player, 50));
    EXPECT_EQ(w.player->GetStat(CharacterStat::Money), 0);
    EXPECT_EQ(thief->GetStat(CharacterStat::Money), 30);
    const std::vector<std::string> lines = w.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "msg 2 \"$$GoldStolen~<30@@>~$$\" 0 0 -1 -1");
    ASSERT_EQ(w.w.server.host.clients[0].soundEvents.size(), 1u);
    EXPECT_FLOAT_EQ(w.w.server.host.clients[0].soundEvents[0].range, 100.0f);
    // The sounds are cleared while the manager still exists. The global pointer must then be
    // reset, because the manager is a local destroyed before the world, whose own clean-up would
    // otherwise see a dangling pointer.
    w.w.server.host.clients[0].soundEvents.clear();
    resources.Stop();
    g_resourceManager = nullptr;
}

// The result tells what became of the item. 0 means it took a slot of its own, and kGiveStacked
// that it was merged: 3 and 4 make 7, within the stack limit of 10, so the second slot stays
// empty. After kGiveRefused the caller must delete it.
TEST(SentientItemsTest, GivenItemsStackPlaceOrAreRefused)
{
    ItemsWorld w;
    Sentient* s = w.Make();
    EXPECT_EQ(s->GiveItem(ItemsWorld::FromEntry("TestTonic", 3), G::Bag1, true), 0);
    EXPECT_EQ(s->GiveItem(ItemsWorld::FromEntry("TestTonic", 4), G::Bag1, true), Sentient::kGiveStacked);
    ASSERT_NE(s->GetItem(G::Bag1, 0), nullptr);
    EXPECT_EQ(s->GetItem(G::Bag1, 0)->StackCount, 7);
    EXPECT_EQ(s->GetItem(G::Bag1, 1), nullptr);
    // Main holds only bags: a potion is refused there and stays the caller's.
    Item* tonic = ItemsWorld::FromEntry("TestTonic");
    EXPECT_EQ(s->GiveItem(tonic, G::Main, true), Sentient::kGiveRefused);
    delete tonic;

    Picky* picky = w.Make<Picky>();
    Item* refused = ItemsWorld::FromEntry("TestTonic");
    EXPECT_EQ(picky->GiveItem(refused, G::Main, true), Sentient::kGiveRefused);
    delete refused;
    EXPECT_TRUE(s->BagHasFreeSlot(G::Main));
    EXPECT_FALSE(s->BagHasFreeSlot(37));
}

TEST(SentientItemsTest, DropsGoToTheGroundExceptLootTowardAPlayerOrAVendor)
{
    ItemsWorld w;
    Sentient* s = w.Make();
    Item* heirloom = ItemsWorld::FromEntry("TestHeirloom");
    s->GetServerInventory()->SetItem(G::Equipment, EquipedLocation::Neck, heirloom, false, true);
    s->DropItem(EquipedLocation::Neck, G::Equipment, nullptr);
    EXPECT_EQ(s->GetItem(G::Equipment, EquipedLocation::Neck), nullptr);
    // The dropped item leads to its ground entity through a handle, which gives null if that
    // entity is missing or of another type.
    auto* ground = heirloom->ground.GetAs<ItemGround>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetOwnerEntity(), s); // "NoTrade": only its dropper sees it
    EXPECT_EQ(w.w.server.game->GetEntity(ground->entityId), ground);

    Inventory& mine = *w.player->GetServerInventory();
    itemtest::OpenLootWindow(w.w, w.player);
    Item* loot = ItemsWorld::FromEntry("TestTonic");
    mine.SetItem(G::Loot, 0, loot, false, true);
    // Dropping loot toward a player must leave the item in its slot and tell the player once.
    w.player->DropItem(0, G::Loot, w.player);
    EXPECT_EQ(mine.GetItem(G::Loot, 0), loot);
    EXPECT_EQ(w.Lines(), std::vector<std::string>{"msg 5 \"$$CantDropItem$$\" 1 0 -1 -1"});
    loot->NoDrop = true;
    // Even without a player as the target, loot marked NoDrop stays where it is.
    w.player->DropItem(0, G::Loot, nullptr);
    EXPECT_EQ(mine.GetItem(G::Loot, 0), loot);
}

TEST(SentientItemsTest, AnItemFromAnEntryTakesItsSlotOnlyWhenFreeOrReplaced)
{
    ItemsWorld w;
    Sentient* s = w.Make();
    // The fixture class does not have to allow these kinds of item, as the sentient's own list of
    // extra requirements does.
    s->extraItemRequirements = {ItemRequirement::WeaponSword, ItemRequirement::WeaponSwordTwoHanded,
                                ItemRequirement::Shield};
    EXPECT_FALSE(s->GiveItemFromEntry(nullptr, false, 0, false, 0));
    ASSERT_TRUE(s->GiveItemFromEntry(g_database->FindEntry("BaseSword"), false, 0, false, 0));
    const ItemBase* sword = s->GetItem(G::Equipment, EquipedLocation::HandPrimary);
    ASSERT_NE(sword, nullptr);
    EXPECT_TRUE(sword->Identified);
    // The slot is taken and replacing is off, so the call fails. Comparing pointers shows that the
    // same sword is still there and was not swapped for an equal one.
    EXPECT_FALSE(s->GiveItemFromEntry(g_database->FindEntry("BaseSword"), false, 0, false, 0));
    EXPECT_EQ(s->GetItem(G::Equipment, EquipedLocation::HandPrimary), sword);

    // A two-handed weapon needs the off hand as well.
    ASSERT_TRUE(s->GiveItemFromEntry(g_database->FindEntry("BaseShield"), false, 0, false, 0));
    // Clearing a slot does not delete its item, so the test does. The slot is cleared first, so
    // that the inventory never points to a deleted sword.
    s->GetServerInventory()->ClearSlot(EquipedLocation::HandPrimary, G::Equipment);
    delete sword;
    EXPECT_FALSE(s->GiveItemFromEntry(g_database->FindEntry("BaseTwoHandedSword"), false, 0, false, 0));
    EXPECT_NE(s->GetItem(G::Equipment, EquipedLocation::HandSecondary), nullptr);
    // With replacing on, both hands are emptied for the weapon, so the shield goes too.
    EXPECT_TRUE(s->GiveItemFromEntry(g_database->FindEntry("BaseTwoHandedSword"), false, 0, true, 0));
    EXPECT_EQ(w.EquippedName(s, EquipedLocation::HandPrimary), "BaseTwoHandedSword");
    EXPECT_EQ(s->GetItem(G::Equipment, EquipedLocation::HandSecondary), nullptr);
}

TEST(SentientItemsTest, APlayersShieldPushedOutWithNoRoomLeftIsDroppedAndThePlayerTold)
{
    ItemsWorld w;
    Inventory& mine = *w.player->GetServerInventory();
    Item* shield = ItemsWorld::FromEntry("BaseShield");
    mine.SetItem(G::Equipment, EquipedLocation::HandSecondary, shield, false, true);
    // All four bags shrink to no slots, which leaves the ground as the only place for the shield.
    for (int bag = G::Bag1; bag <= G::Bag4; ++bag)
        mine.SetGroupSize(bag, 0); // no room for it in the bags
    mine.SetItem(G::Equipment, EquipedLocation::HandPrimary, ItemsWorld::FromEntry("BaseTwoHandedSword"),
                 false, false);
    EXPECT_EQ(mine.GetItem(G::Equipment, EquipedLocation::HandSecondary), nullptr);
    ASSERT_NE(shield->ground.GetAs<ItemGround>(), nullptr) << "dropped on the ground";
    EXPECT_EQ(w.Lines(), std::vector<std::string>{"msg 5 \"$$CantEquip2HandedWeaponAndShield$$\" 1 0 -1 -1"});
}

// Gear is chosen per slot from what the wearer may use. The knight prefers plate on the chest but
// falls back to cloth for the feet, and a kind it may not use, such as a cape or shield, leaves
// the slot empty.
TEST(SentientItemsTest, DefaultGearFollowsWhatTheWearerMayUse)
{
    ItemsWorld w;
    Sentient* knight = w.Make();
    knight->extraItemRequirements = {ItemRequirement::ArmorPlate, ItemRequirement::ArmorCloth,
                                     ItemRequirement::WeaponSword};
    knight->EquipDefaultGear(0);
    EXPECT_EQ(w.EquippedName(knight, EquipedLocation::Chest), "BaseChestPlate");
    EXPECT_EQ(w.EquippedName(knight, EquipedLocation::Feet), "BaseBootsCloth"); // no plate boots exist
    EXPECT_EQ(w.EquippedName(knight, EquipedLocation::Back), "");
    EXPECT_EQ(w.EquippedName(knight, EquipedLocation::HandPrimary), "BaseSword");
    EXPECT_EQ(w.EquippedName(knight, EquipedLocation::HandSecondary), "");

    Sentient* mage = w.Make();
    mage->extraItemRequirements = {ItemRequirement::ArmorCloth, ItemRequirement::Cape};
    mage->EquipDefaultGear(0);
    EXPECT_EQ(w.EquippedName(mage, EquipedLocation::Chest), "BaseChestCloth");
    EXPECT_EQ(w.EquippedName(mage, EquipedLocation::Back), "BaseCape");
    EXPECT_EQ(w.EquippedName(mage, EquipedLocation::HandPrimary), "");

    // Over many draws a two-handed weapon never comes with a shield, and is never pushed out by one.
    const std::vector<std::vector<int>> kits = {
        {ItemRequirement::WeaponSword, ItemRequirement::WeaponSwordTwoHanded, ItemRequirement::Shield},
        {ItemRequirement::WeaponSwordTwoHanded, ItemRequirement::Shield}};
    int twoHanded = 0;
    int shielded = 0;
    for (const std::vector<int>& kit : kits)
        for (uint32_t seed = 1; seed <= 200; ++seed)
        {
            // Seeding each draw with its own number gives 200 different draws per kit that are the
            // same in every run, and a failure prints the seed that caused it.
            w.w.random.random.Seed(0, seed);
            Sentient* s = w.Make();
            s->extraItemRequirements = kit;
            s->EquipDefaultGear(0);
            const std::string weapon = w.EquippedName(s, EquipedLocation::HandPrimary);
            ASSERT_FALSE(weapon.empty()) << seed;
            if (weapon == "BaseTwoHandedSword")
            {
                ++twoHanded;
                ASSERT_EQ(s->GetItem(G::Equipment, EquipedLocation::HandSecondary), nullptr) << seed;
            }
            else
            {
                ++shielded;
                ASSERT_EQ(w.EquippedName(s, EquipedLocation::HandSecondary), "BaseShield") << seed;
            }
            // Each sentient is deleted at once, so that 400 of them do not pile up in the world.
            w.w.server.game->DeleteEntity(s, true);
        }
    // The second kit has no other weapon and adds exactly 200 two-handed draws, so more than 200
    // needs at least one from the first kit. Shields can only come from the first kit's 200 draws,
    // and more than 50 of them must.
    EXPECT_GT(twoHanded, 200); // every draw of the second kit, about half of the first
    EXPECT_GT(shielded, 50);
}

// A key is found by its KeyName or by its entry name, whatever the case. Each use takes one from
// the stack: 2, then 1, then an empty slot, after which using it fails.
TEST(SentientItemsTest, AKeyOpensOnlyWhenOneIsUsedUpFromTheCarriedGroups)
{
    ItemsWorld w;
    Inventory& inventory = *w.player->GetServerInventory();
    // The last bag counts like the others.
    inventory.SetItem(G::Bag4, 2, ItemsWorld::FromEntry("TestKey", 2), false, true);
    EXPECT_TRUE(w.player->HasItemNamed("KeyBasic"));
    EXPECT_TRUE(w.player->HasItemNamed("testkey"));
    EXPECT_TRUE(w.player->UseItemNamed("KeyBasic"));
    EXPECT_EQ(inventory.GetItem(G::Bag4, 2)->StackCount, 1);
    EXPECT_TRUE(w.player->UseItemNamed("KeyBasic"));
    EXPECT_EQ(inventory.GetItem(G::Bag4, 2), nullptr);
    EXPECT_FALSE(w.player->UseItemNamed("KeyBasic"));

    // A key left in the stash is seen but cannot be used from there; one that refuses use opens nothing.
    inventory.SetGroupSize(G::Stash, 4);
    inventory.SetItem(G::Stash, 0, ItemsWorld::FromEntry("TestKey"), false, true);
    EXPECT_TRUE(w.player->HasItemNamed("KeyBasic"));
    // A pair of -1 means the key is in none of the carried groups, although HasItemNamed, which
    // also looks in the stash, has just found it.
    EXPECT_EQ(w.player->FindCarriedItemNamed("KeyBasic"), std::make_pair(-1, -1));
    EXPECT_FALSE(w.player->UseItemNamed("KeyBasic"));
    // This entry does not allow use, so the call must fail and leave all three in the stack.
    Item* rune = ItemsWorld::FromEntry("TestRunestone", 3);
    inventory.SetItem(G::Main, 4, rune, false, true);
    EXPECT_FALSE(w.player->UseItemNamed("KeyRune"));
    EXPECT_EQ(rune->StackCount, 3);
    EXPECT_FALSE(w.player->HasItemNamed(""));
}

TEST(SentientItemsTest, EquipmentWearFallsOnADrawnUnbrokenItem)
{
    ItemsWorld w;
    g_gameData->UseDurability = true;
    g_gameData->StructureDamageCompareMult = 1.0f;
    // Equal limits leave nothing to chance: exactly half of each hit goes to the equipment.
    g_gameData->ComponentMinDamagePercent = 0.5f; // half of every hit goes to the equipment
    g_gameData->ComponentMaxDamagePercent = 0.5f;
    Sentient* s = w.Make();
    Inventory& inventory = *s->GetServerInventory();
    Item* broken = MakeItem(ItemType::Chest);
    broken->Durability = 0;
    Item* sound = MakeItem(ItemType::Feet);
    sound->MaxDurability = 100;
    sound->Durability = 100;
    inventory.SetItem(G::Equipment, EquipedLocation::Chest, broken, false, true);
    inventory.SetItem(G::Equipment, EquipedLocation::Feet, sound, false, true);
    EXPECT_EQ(s->DamageEquipment(0), 0);
    // Each hit of 10 costs the boots 5 and returns the other 5, so eight hits take them from 100
    // to 60. The chest piece at 0 must not be drawn, or some hits would cost the boots nothing.
    for (int hit = 0; hit < 8; ++hit)
    {
        // The layer is reset before each hit, so the 4 read afterwards was set by that hit.
        s->lastHitLayer = 0;
        EXPECT_EQ(s->DamageEquipment(10), 5);
        EXPECT_EQ(s->lastHitLayer, 4);
    }
    EXPECT_EQ(broken->Durability, 0);
    EXPECT_EQ(sound->Durability, 60);
    EXPECT_EQ(s->DamageEquipment(1), 1); // half a point wears nothing
    inventory.ClearSlot(EquipedLocation::Feet, G::Equipment);
    delete sound;
    // The broken chest piece is still worn, but it can take no more, so the whole hit comes back.
    EXPECT_EQ(s->DamageEquipment(10), 10); // nothing left to wear
}

// Each EquipItemChain call puts on one piece, the first in the cycle whose slot is free. Set
// effects do not follow by themselves: ApplyItemSetEffects is called after each change and brings
// the partial bonus at two pieces and the full one at three.
TEST(SentientItemsTest, SetBonusesFollowThePiecesWornAndAChainFillsTheNextFreeSlot)
{
    ItemsWorld w;
    Sentient* s = w.Make();
    const DatabaseEntry* set = g_database->FindEntry("SetTrio");
    DatabaseEntry* helm = g_database->FindEntry("TrioHelm");
    EXPECT_FALSE(s->IsItemSetComplete(set));
    s->EquipItemChain(helm);
    EXPECT_EQ(w.EquippedName(s, EquipedLocation::Head), "TrioHelm");
    s->ApplyItemSetEffects();
    EXPECT_FALSE(s->IsItemSetComplete(set));
    EXPECT_FALSE(s->HasStatusEffect("EffectNormal"));

    s->EquipItemChain(helm); // the head is taken: the boots follow
    EXPECT_EQ(w.EquippedName(s, EquipedLocation::Feet), "TrioBoots");
    // The second argument is the number of pieces asked for; without it the whole set must be
    // worn.
    EXPECT_TRUE(s->IsItemSetComplete(set, 2));
    s->ApplyItemSetEffects();
    EXPECT_TRUE(s->HasStatusEffect("EffectNormal"));
    EXPECT_FALSE(s->HasStatusEffect("EffectOnlyOne"));

    s->EquipItemChain(helm);
    EXPECT_EQ(w.EquippedName(s, EquipedLocation::Hands), "TrioGloves");
    EXPECT_TRUE(s->IsItemSetComplete(set));
    s->ApplyItemSetEffects();
    EXPECT_TRUE(s->HasStatusEffect("EffectOnlyOne"));
    s->EquipItemChain(helm); // every slot of the cycle taken: nothing more, and no endless loop
    EXPECT_EQ(s->EquippedItems().size(), 3u);
}

// A captain grows into the best hull of the class's range that the level reaches; each change is told.
TEST(SentientItemsTest, ACaptainTakesTheBestHullItsLevelReachesAndIsToldWhatChanged)
{
    CharacterClass ship; // outlives the world whose player sails under it
    servertest::ScopedResourceManager resources; // sounds need a name table
    ItemsWorld w;
    resources.manager.RegisterType([](const std::string&, char*, int, int) -> Resource* { return nullptr; }, nullptr, "ogg",
                           0, false, "", false);
    // The hulls must be loaded before their indexes are looked up, and they are loaded only if the
    // world has not done so already.
    if (g_gameData->Hulls.empty())
        g_gameData->LoadHulls();
    const auto index = [](const char* name) { return g_gameData->FindHullIndexByEntry(g_database->FindEntry(name)); };
    // The class names a range by hull index, from the raft to the barge, and the captain's level
    // picks within it. The hulls ask for levels 0, 2 and 4.
    ship.StartingHull = index("HullTestRaft");
    ship.EndingHull = index("HullTestBarge");
    ASSERT_GE(ship.StartingHull, 0);
    w.player->characterClass = &ship;
    // The rows depend on their order, since each starts with the hull left by the one before.
    // Level 9 goes from sloop to barge: structure 35 - 30 = 5, weight 20 - 8 = 12 and one slot
    // more, which is why it gets the slot notice.
    struct Case
    {
        int captain;
        const char* hull;
        const char* line; // the start of the notice; none when nothing changes
    } cases[] = {
        {1, "Raft", "msg 2 \"$$ShipUpgrade~<Raft@@>~$$\""},
        {1, "Raft", nullptr},
        // Same slots: the structure notice, with structure +20, weight +3, slots 0, Captain +3, defense +3.
        {3, "Sloop", "msg 2 \"$$ShipUpgradeDetailStructure~<Sloop@@20@@3@@0@@3@@$$Captain$$@@3@@>~$$\""},
        {9, "Barge", "msg 2 \"$$ShipUpgradeDetailSlot~<Barge@@5@@12@@1@@0@@$$Dexterity$$@@0@@>~$$\""},
    };
    for (const Case& c : cases)
    {
        // Messages and sounds of the row before are cleared, so the counts below belong to this
        // change alone.
        w.w.server.host.clients[0].commands.Clear();
        w.w.server.host.clients[0].soundEvents.clear();
        w.player->UpgradeHullForCaptain(c.captain);
        ASSERT_NE(w.player->hull, nullptr);
        EXPECT_EQ(w.player->hull->Name, c.hull) << c.captain;
        std::vector<std::string> lines;
        // Other commands may be queued as well, so only the message lines are kept for counting.
        for (const std::string& line : w.Lines())
            if (line.rfind("msg ", 0) == 0)
                lines.push_back(line);
        if (!c.line)
        {
            EXPECT_TRUE(lines.empty()) << c.captain;
            EXPECT_TRUE(w.w.server.host.clients[0].soundEvents.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.captain << ": " << lines.back();
        // Only the start of the line is compared, as the table leaves out the numbers that follow
        // the text.
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        EXPECT_EQ(w.w.server.host.clients[0].soundEvents.size(), 1u);
        // The stat carries the hull's index and has to change together with the hull pointer.
        EXPECT_EQ(w.player->GetStat(CharacterStat::Hull), w.player->hull->HullIndex);
    }
    // A range that names no hull at one end leaves the hull as it is.
    ship.EndingHull = -1;
    w.player->UpgradeHullForCaptain(1);
    EXPECT_EQ(w.player->hull->Name, "Barge");
    // The class is a local of the test, so the player lets go of it before the test ends.
    w.player->characterClass = nullptr;
}

// An item of a type comes from the class's entry for the type's slot and takes the slot's place:
// both hands for a two-handed type, nothing for a type past the equipment or a slot the class
// names no entry for.
TEST(SentientItemsTest, AnItemOfATypeReplacesTheSlotsOccupantFromTheClassEntry)
{
    ItemsWorld w;
    CharacterClass outfitted;
    // The entry maps slots 14, 15 and 4 to the sword, the shield and the robe, the only three
    // items this class can supply.
    outfitted.ReadDatabase(g_database->FindEntry("ClassOutfitted"));
    Sentient* s = w.Make();
    s->characterClass = &outfitted;
    s->GetServerInventory()->SetItem(G::Equipment, EquipedLocation::Chest, ItemsWorld::FromEntry("BaseChestPlate"),
                                     false, true);
    s->EquipItemOfType(ItemType::Chest); // occupied: the plate goes, the class's robe comes
    EXPECT_EQ(w.EquippedName(s, EquipedLocation::Chest), "BaseChestCloth");
    // The two-handed type stands for both hands, so one call fills each from its own entry.
    s->EquipItemOfType(ItemType::HandBoth);
    EXPECT_EQ(w.EquippedName(s, EquipedLocation::HandPrimary), "BaseSword");
    EXPECT_EQ(w.EquippedName(s, EquipedLocation::HandSecondary), "BaseShield");
    // Both calls that follow must do nothing. Comparing the count of worn items would also reveal
    // a piece put in some unexpected slot.
    const std::size_t worn = s->EquippedItems().size();
    s->EquipItemOfType(17); // a bag: past the equipment slots
    s->EquipItemOfType(ItemType::Feet); // the class names no entry for the feet
    EXPECT_EQ(s->EquippedItems().size(), worn);
    EXPECT_EQ(w.EquippedName(s, EquipedLocation::Feet), "");
    // The class was declared after the world and is destroyed before it, so the sentient must not
    // keep the pointer.
    s->characterClass = nullptr;
}
