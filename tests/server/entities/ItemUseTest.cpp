/*
 * Checks what using an item does to the item, its user and the world. Item::Use returns true when
 * the item is used up and false when it stays, be it refused, moved, equipped or kept. It does not
 * delete the item, so a test that calls it on an item outside an inventory deletes that item
 * itself, while Inventory::UseItemAt also takes one off the stack or empties the slot. Since false
 * has many causes, the tests tell them apart by the lines queued for the client and by what
 * changed in the world.
 */
#include "server/entities/ItemTestSupport.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"

#include <gtest/gtest.h>

using itemtest::MakeItem;
using itemtest::PlayerWorld;

namespace
{
// Equal minimum and maximum gains make the healing exactly 5. The caller owns the potion until an
// inventory takes it.
Item* Potion(int stack)
{
    Item* potion = MakeItem(ItemType::Potion, "Tonic");
    potion->CanBeUsed = true;
    potion->MaxStack = 10;
    potion->StackCount = stack;
    potion->MinHealthGain = 5;
    potion->MaxHealthGain = 5;
    return potion;
}
} // namespace

TEST(ItemUseTest, AStackLosesOneAndASingleItemIsUsedUp)
{
    PlayerWorld p;
    Inventory& inventory = *p.player->GetServerInventory();
    // Needed for the potion to work at all, as one used at full health is refused. It also fixes
    // the result: 1 + 5 = 6.
    p.player->SetHealth(1);
    inventory.SetItem(InventoryGroupIndex::Main, 5, Potion(5), false, true);
    Inventory::UseItemAt(5, &inventory, InventoryGroupIndex::Main, p.player, p.player, nullptr);
    ASSERT_NE(inventory.GetItem(InventoryGroupIndex::Main, 5), nullptr);
    EXPECT_EQ(inventory.GetItem(InventoryGroupIndex::Main, 5)->StackCount, 4);
    EXPECT_EQ(p.player->GetHealth(), 6);

    inventory.SetItem(InventoryGroupIndex::Main, 6, Potion(1), false, true);
    Inventory::UseItemAt(6, &inventory, InventoryGroupIndex::Main, p.player, p.player, nullptr);
    EXPECT_EQ(inventory.GetItem(InventoryGroupIndex::Main, 6), nullptr);
    // With infinite uses it stays.
    Item* charm = Potion(1);
    charm->InfiniteUses = true;
    inventory.SetItem(InventoryGroupIndex::Main, 7, charm, false, true);
    Inventory::UseItemAt(7, &inventory, InventoryGroupIndex::Main, p.player, p.player, nullptr);
    // The very same item is still in the slot, although its stack of 1 would have been used up
    // without the flag.
    EXPECT_EQ(inventory.GetItem(InventoryGroupIndex::Main, 7), charm);
}

TEST(ItemUseTest, APotionAtFullHealthIsNotConsumed)
{
    PlayerWorld p;
    Item* potion = Potion(1);
    // A second effect besides the healing: a refused use must not hand out the status effect
    // either.
    potion->StatusEffect = "StatusEffectBasicRegen";
    p.player->SetHealth(p.player->GetMaxHealth());
    const size_t effects = p.player->statusEffects.size();
    EXPECT_FALSE(potion->Use(p.player, p.player, nullptr));
    EXPECT_EQ(p.player->statusEffects.size(), effects);
    delete potion;
}

TEST(ItemUseTest, FoodUsedOnPickupFeedsTheCovenantByTheStack)
{
    PlayerWorld p;
    auto* covenant = new Covenant;
    // Added first, because the player is tied to the covenant by its index in the game.
    p.w.server.game->AddCovenant(covenant);
    p.player->covenantIndex = covenant->index;
    Item* food = MakeItem(ItemType::Food, "Bread");
    food->CanBeUsed = true;
    food->UseOnPickup = true;
    // 4 for each piece and a stack of 3 make 12, which both the covenant's food and the message
    // have to show.
    food->FoodGain = 4;
    food->MaxStack = 20;
    food->StackCount = 3;
    const int before = covenant->stats.Get(CovenantStat::Food);
    EXPECT_TRUE(food->Use(p.player, p.player, nullptr)); // the whole stack goes
    delete food;
    EXPECT_EQ(covenant->stats.Get(CovenantStat::Food), before + 12);
    EXPECT_TRUE(p.Sent("dmg " + std::to_string(p.player->entityId) + " \"^f006+12$$FoodPickup$$\""));
}

TEST(ItemUseTest, AnUnidentifiedItemStartsItsIdentification)
{
    PlayerWorld p;
    Item* potion = Potion(1);
    potion->Identified = false;
    // Both fields matter: the item is not identified and is of a kind that has to be.
    potion->NeedToIdentify = true;
    p.player->SetHealth(1);
    EXPECT_FALSE(potion->Use(p.player, p.player, nullptr));
    EXPECT_EQ(p.player->GetHealth(), 1);
    bool timer = false;
    // Looks for a line that starts with "timer", the player's id and a space, and ends in " 2";
    // what lies between is not checked. The prefix is tested first, so substr is never reached for
    // a line shorter than two characters, where size() - 2 would wrap round.
    for (const std::string& line : p.Lines())
        timer = timer || (line.rfind("timer " + std::to_string(p.player->entityId) + " ", 0) == 0 &&
                          line.substr(line.size() - 2) == " 2");
    EXPECT_TRUE(timer);
    delete potion;
}

TEST(ItemUseTest, RefusalsAreType5)
{
    PlayerWorld p;
    g_gameData->CrewUnhappinessLevel = 20.0f;
    struct Case
    {
        void (*setup)(Item&);
        const char* key;
    };
    // A broken item and a dead crew member both have durability 0; the Crew flag alone changes the
    // message. The last case has full durability and is refused for its happiness, 5 against a
    // level of 20.
    const Case cases[] = {
        {[](Item& i) { i.Durability = 0; }, "ItemBroken"},
        {[](Item& i) { i.Durability = 0; i.Crew = true; }, "CrewDeadWarning"},
        {[](Item& i) { i.Crew = true; i.CrewHappiness = 5.0f; }, "CrewUnhappyShort"},
    };
    for (const Case& c : cases)
    {
        Item* potion = Potion(1);
        c.setup(*potion);
        EXPECT_FALSE(potion->Use(p.player, p.player, nullptr));
        delete potion;
        // Earlier lines may still be queued here, but every case has its own key, so one case
        // cannot pass on the line of another.
        EXPECT_TRUE(p.Sent(std::string("msg 5 \"$$") + c.key + "$$\" 1 0 -1 -1")) << c.key;
    }
}

TEST(ItemUseTest, LootMovesIntoTheBagsAndABaggedSwordIsEquipped)
{
    // The bag groups are as big as the bags carried in Main, and only items with a definition are placed.
    PlayerWorld p(R"(
UseTonic
{
	Type Item
	Name "$$Tonic$$"
	ItemType Potion
	CanBeUsed 1
	AlwaysIdentified 1
}

UseBlade
{
	Type Item
	Name "$$Blade$$"
	ItemType HandPrimary
	AlwaysIdentified 1
}

UseSatchel
{
	Type Item
	Name "$$Satchel$$"
	ItemType Bag
	Size 2
	AlwaysIdentified 1
}
)");
    p.player->SetStat(CharacterStat::Level, 1);
    Inventory& inventory = *p.player->GetServerInventory();
    const auto make = [](const char* name)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry(name));
        return item;
    };
    Item* tonic = make("UseTonic");
    // Comes before the item is placed, since the player's Loot group shows the contents of an
    // opened body.
    itemtest::OpenLootWindow(p.w, p.player);
    inventory.SetItem(InventoryGroupIndex::Loot, 1, tonic, false, false);
    EXPECT_FALSE(tonic->Use(p.player, p.player, nullptr));
    EXPECT_EQ(inventory.GetItem(InventoryGroupIndex::Loot, 1), tonic); // no bag: no room
    EXPECT_TRUE(p.Sent("msg 5 \"$$NoRoomInInventory$$\" 1 0 -1 -1"));

    // A satchel of Size 2 in Main opens Bag1 with two slots: slot 0 takes the tonic and slot 1
    // later holds the blade.
    inventory.SetItem(InventoryGroupIndex::Main, 0, make("UseSatchel"), false, false);
    ASSERT_EQ(inventory.GetGroupSize(InventoryGroupIndex::Bag1), 2);
    // The same call as before now finds room. It still returns false, because the tonic was only
    // moved.
    EXPECT_FALSE(tonic->Use(p.player, p.player, nullptr));
    EXPECT_EQ(inventory.GetItem(InventoryGroupIndex::Loot, 1), nullptr);
    EXPECT_EQ(inventory.GetItem(InventoryGroupIndex::Bag1, 0), tonic);
    EXPECT_EQ(tonic->StackCount, 1); // moved, not drunk

    Item* blade = make("UseBlade");
    inventory.SetItem(InventoryGroupIndex::Bag1, 1, blade, false, false);
    // Used from a bag, the blade goes to the hand and leaves its slot empty. It returns false
    // again, as nothing was used up.
    EXPECT_FALSE(blade->Use(p.player, p.player, nullptr));
    EXPECT_EQ(inventory.GetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary), blade);
    EXPECT_EQ(inventory.GetItem(InventoryGroupIndex::Bag1, 1), nullptr);
}

// The steps that hand a use on to the world: technology (4), zombie knowledge (16) and the user's
// own item-used hook (18). The guard of step 14 is summoned in ActorOutfitTest, on the starter content.
TEST(ItemUseTest, TheWorldStepsOfAUse)
{
    // The technology's ItemLevel of 3 is the number looked for in the announcement. The quest
    // entry has to be there too, or the technology step refuses the use.
    const char* const kTechnology = R"(
TechBlastFurnace
{
	Name "Blast Furnace"
	ItemLevel 3
	CanBeUsedForTech 1
}
QuestTechnologyKnowledge
{
	Type Quest
}
)";
    PlayerWorld p(kTechnology);
    Game& game = *p.w.server.game;
    std::vector<int> flagsNear;
    // Takes the place of the world's own flag setting and records each flag it is asked to set.
    game.setPlayerFlagNear = [&flagsNear](const Entity*, int flag) { flagsNear.push_back(flag); };
    g_gameData->FearChangeDoomsdayWeaponUsed = 2.0f;
    g_gameData->LegendChangeDoomsdayWeaponUsed = 3.0f;

    struct Case
    {
        const char* step;
        void (*setup)(Item&);
        bool usedUp;
    };
    const Case cases[] = {
        {"4 technology",
         [](Item& i) {
             i.ItemType = ItemType::Technology;
             i.BoundEntry = g_database->FindEntry("TechBlastFurnace");
         },
         true},
        {"16 zombie knowledge", [](Item& i) { i.ZombieKnowledge = 91; }, true},
        {"18 doomsday weapon", [](Item& i) { i.Weapon = true; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        // The flags and the queued lines of the case before are dropped, or the technology message
        // would count as announced in the later cases too.
        flagsNear.clear();
        p.w.server.host.clients[0].commands.Clear();
        // All cases share one world, so the points and the weapon count are compared with their
        // values just before the use.
        const float fear = game.fearPoints;
        const float legend = game.legendPoints;
        const int doomsday = p.player->GetFunStat(CharacterFunStat::DoomsdayWeaponsUsed);
        Item* item = MakeItem(ItemType::Other, "Gadget");
        item->CanBeUsed = true;
        c.setup(*item);
        EXPECT_EQ(item->Use(p.player, p.player, nullptr), c.usedUp);
        // The expected effects are picked by the text of the step, here and twice below. A text
        // changed in the table has to be changed here as well, or its effects are expected to be
        // absent.
        const bool technology = std::string(c.step) == "4 technology";
        bool announced = false;
        for (const std::string& line : p.Lines())
            announced = announced || (line.rfind("msg 4 \"$$DiscoveredXTechnology", 0) == 0 &&
                                      line.find("3") != std::string::npos);
        EXPECT_EQ(announced, technology);
        EXPECT_EQ(flagsNear, std::string(c.step) == "16 zombie knowledge" ? std::vector<int>{91} : std::vector<int>{});
        const bool weapon = std::string(c.step) == "18 doomsday weapon";
        // The weapon adds one to the count, 2 to fear and 3 to legend, and the other two steps
        // must leave all three alone.
        EXPECT_EQ(p.player->GetFunStat(CharacterFunStat::DoomsdayWeaponsUsed), doomsday + (weapon ? 1 : 0));
        EXPECT_FLOAT_EQ(game.fearPoints, fear + (weapon ? 2.0f : 0.0f));
        EXPECT_FLOAT_EQ(game.legendPoints, legend + (weapon ? 3.0f : 0.0f));
        delete item;
    }
    // A technology item without a technology is not used; neither is one the world has no quest for.
    Item* blank = MakeItem(ItemType::Technology, "Blueprint");
    blank->CanBeUsed = true;
    EXPECT_FALSE(blank->Use(p.player, p.player, nullptr));
    delete blank;
}

// A quest letter's use is the quest's start; a beacon calls its covenant and stays for the next call.
TEST(ItemUseTest, ALetterStartsItsQuestAndABeaconIsKept)
{
    PlayerWorld p(R"(
QuestLetterErrand
{
	Type Quest
	QuestType ClearLevel
	DuplicatesAllowed 1
}
UseLetter
{
	Type Item
	Name "$$Letter$$"
	ItemType QuestStart
	QuestName QuestLetterErrand
	CanBeUsed 1
	AlwaysIdentified 1
}
)");
    p.w.server.game->CreateQuestTries = 3;
    // Counts the quest slots in use, so a started quest shows as one more and a refused one as no
    // change.
    const auto held = [&p]
    {
        int n = 0;
        for (int slot = 0; slot < Player::kQuestSlots; ++slot)
            n += Player::IsSlotLive(p.player->GetQuestSlot(slot)) ? 1 : 0;
        return n;
    };
    auto* letter = new Item;
    letter->SetEntry(g_database->FindEntry("UseLetter"));
    // True means the letter is spent, but Use leaves the object alive, so the same letter can be
    // tried again below with another quest name.
    EXPECT_TRUE(letter->Use(p.player, p.player, nullptr));
    EXPECT_EQ(held(), 1);
    letter->QuestName = "NoSuchQuest";
    EXPECT_FALSE(letter->Use(p.player, p.player, nullptr));
    EXPECT_TRUE(p.Sent("msg 2 \"$$ItemQuestStartBad$$\" 1 0 -1 -1"));
    EXPECT_EQ(held(), 1);
    delete letter;

    Item* beacon = MakeItem(ItemType::Other, "Beacon");
    beacon->CanBeUsed = true;
    beacon->Beacon = true;
    beacon->Covenant = g_database->FindEntry("QuestLetterErrand"); // no covenant of that kind
    // Would set a flag in a later step if the use went on, so the empty list below shows that it
    // stopped at the beacon.
    beacon->ZombieKnowledge = 91;
    std::vector<int> flagsNear;
    p.w.server.game->setPlayerFlagNear = [&flagsNear](const Entity*, int flag) { flagsNear.push_back(flag); };
    EXPECT_FALSE(beacon->Use(p.player, p.player, nullptr));
    bool refused = false;
    // Searches for the key inside each line, because PlayerWorld::Sent would need the full text.
    for (const std::string& line : p.Lines())
        refused = refused || line.find("BeaconInvalidRace") != std::string::npos;
    EXPECT_TRUE(refused);
    EXPECT_TRUE(flagsNear.empty()); // the use ended with the call
    delete beacon;
}
