/*
 * Checks what happens when a player fills a bottle, swaps hand items with the backup set, throws
 * an item or uses one on somebody else. Filler sets up a small world with deliberately few bag
 * slots and a well near the player, so full bags are easy to bring about. A throw has two halves,
 * a request that queues an event and a landing that looks at the slot again, and the tests drive
 * each half separately. The gift test uses its own world and a covenant that writes down what it
 * is told.
 */
#include "server/player/Player.h"

#include "server/ServerTestSupport.h"
#include "server/entities/ItemTestSupport.h"
#include "server/covenants/Covenant.h"

#include "content/DatabaseEntry.h"
#include "core/EventSystem.h"
#include "gamedata/GameData.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace G = InventoryGroupIndex;

namespace
{
const char* const kEntries = R"(
Bottle
{
	Type Item
	Name Bottle
	CanBeFilled 1
	MaxStack 10
	AlwaysIdentified 1
}
BottleOfWater
{
	Type Item
	Name Water
	ItemLevel 1
	MaxStack 10
	AlwaysIdentified 1
}
Well
{
	Type Item
	Name Well
}
Blade
{
	Type Item
	Name Blade
	AlwaysIdentified 1
}
Flask
{
	Type Item
	Name Flask
	CanBeThrown 1
	AlwaysIdentified 1
}
)";

// A player on an open level with a bag of 2 (Main's four slots hold only bags); a well stands beside it.
struct Filler
{
    // The random source is given the fixed seed 3, so a run that draws numbers gives the same
    // result each time.
    Filler() : server(kEntries), random(3)
    {
        servertest::GiveOpenLayout(table.world.GetLevel(0));
        server.game->CreateLevelStates(1);
        // The four lists describe one fill between them: the Well turns an empty into
        // BottleOfWater at level 1, with a chance of 0 that the well is used up. They have to keep
        // equal lengths.
        g_gameData->FillSource = {g_database->FindEntry("Well")};
        g_gameData->FillTarget = {g_database->FindEntry("BottleOfWater")};
        g_gameData->FillRemoveChance = {0.0f};
        g_gameData->FillTargetLevels = {1};
        player = new Player;
        player->position = WorldPos2(0, 40.0f, 40.0f);
        player->maxHealth = player->health = 10;
        Inventory& bags = *player->GetServerInventory();
        bags.SetGroupSize(G::Main, 4);
        // Two slots are the least that show both cases: one for the empties, one that is either
        // free for the water or blocked.
        bags.SetGroupSize(G::Bag1, 2);
        bags.SetGroupSize(G::Backup, 2);
        server.game->AddEntity(player, 0, false);
        well = new ItemGround;
        well->SetEntryByName("Well");
        well->position = WorldPos2(0, 50.0f, 40.0f);
        server.game->AddEntity(well, 0, false);
    }
    // Empties the lists that the constructor filled, so that the well's rule does not reach later
    // tests. A destructor's body runs before the members are destroyed, so the server still exists
    // here.
    ~Filler()
    {
        g_gameData->FillSource.clear();
        g_gameData->FillTarget.clear();
        g_gameData->FillRemoveChance.clear();
        g_gameData->FillTargetLevels.clear();
    }
    static Item* Make(const char* entry, int stack = 1)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry(entry));
        item->StackCount = stack;
        item->Identified = true;
        return item;
    }
    // Describes a slot as entry name and stack, such as "Bottle x1", or "-" when empty, so one
    // comparison covers both and a failure prints what was there.
    std::string At(int group, int slot) const
    {
        const ItemBase* item = player->GetItem(group, slot);
        return item ? item->GetEntry()->Name() + " x" + std::to_string(item->StackCount) : "-";
    }
    int GroundWater() const
    {
        int count = 0;
        // Goes through the whole entity table. Free slots and other kinds of entity drop out at
        // the dynamic_cast, which gives null for both; stacks are added up, so one object holding
        // two waters counts as 2.
        for (int id = 0; id < Game::kEntitySlots; ++id)
            if (const auto* ground = dynamic_cast<const ItemGround*>(server.game->GetEntity(id));
                ground && ground->item && ground->item->GetEntry()->Name() == "BottleOfWater")
                count += ground->item->StackCount;
        return count;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable table{1};
    servertest::ScopedCollisionGrid grid;
    ScopedRandom random;
    Player* player = nullptr;
    ItemGround* well = nullptr;
};
} // namespace

TEST(PlayerItemUseTest, FillingUsesOneEmptyAndTheFilledOneGoesToTheBagsOrTheGround)
{
    Filler f;
    Inventory& bags = *f.player->GetServerInventory();
    bags.SetItem(G::Bag1, 0, Filler::Make("Bottle", 2), false, true);
    f.player->FillObject(G::Bag1, 0, f.well);
    EXPECT_EQ(f.At(G::Bag1, 0), "Bottle x1");
    EXPECT_EQ(f.At(G::Bag1, 1), "BottleOfWater x1");

    // The last empty bottle is used up; with every slot full the water lands on the ground.
    bags.GetGroup(G::Bag1)->DeleteItem(1);
    // The blade blocks slot 1. Slot 0 ends up empty and yet the water lies on the ground, so the
    // place freed by the last bottle is not used for it.
    bags.SetItem(G::Bag1, 1, Filler::Make("Blade"), false, true);
    f.player->FillObject(G::Bag1, 0, f.well);
    EXPECT_EQ(f.At(G::Bag1, 0), "-");
    EXPECT_EQ(f.GroundWater(), 1);

    // Not a fillable item, or a source out of reach: nothing.
    bags.SetItem(G::Bag1, 0, Filler::Make("Bottle"), false, true);
    f.player->FillObject(G::Bag1, 1, f.well);
    // Puts the well 100 units past the reach while the bottle is fillable, so distance is the one
    // reason left for the refusal.
    f.well->position = WorldPos2(0, 40.0f + Player::kRequestReach + 100.0f, 40.0f);
    f.player->FillObject(G::Bag1, 0, f.well);
    EXPECT_EQ(f.At(G::Bag1, 0), "Bottle x1");
    EXPECT_EQ(f.GroundWater(), 1);
}

TEST(PlayerItemUseTest, SwitchingSetsSwapsTheHandsWithTheBackupSlots)
{
    Filler f;
    Inventory& bags = *f.player->GetServerInventory();
    Item* blade = Filler::Make("Blade");
    bags.SetItem(G::Equipment, 14, blade, false, true);
    // Equipment slot 14 trades places with Backup slot 0. An empty hand is swapped like a full
    // one, so a second switch restores the start exactly.
    f.player->SwitchItemSet();
    EXPECT_EQ(bags.GetItem(G::Equipment, 14), nullptr);
    EXPECT_EQ(bags.GetItem(G::Backup, 0), blade);
    EXPECT_EQ(bags.GetItem(G::Backup, 1), nullptr);
    f.player->SwitchItemSet();
    EXPECT_EQ(bags.GetItem(G::Equipment, 14), blade);
    EXPECT_EQ(bags.GetItem(G::Backup, 0), nullptr);
}

TEST(PlayerItemUseTest, AThrowFarAwayOrOfAnItemNoLongerThereDoesNothing)
{
    Filler f;
    Inventory& bags = *f.player->GetServerInventory();
    bags.SetItem(G::Bag1, 0, Filler::Make("Flask"), false, true);
    // The first target is 50 units past the reach. The second is only 10 units away by its
    // coordinates but on level 1, so the level has to be compared too.
    f.player->ThrowObject(G::Bag1, 0, WorldPos2(0, 40.0f + Player::kRequestReach + 50.0f, 40.0f));
    f.player->ThrowObject(G::Bag1, 0, WorldPos2(1, 50.0f, 40.0f)); // another level
    EXPECT_EQ(f.server.game->FindPendingEvent(g_eventSystem->FindEvent("ThrowItem"), f.player), nullptr);

    // At 40 units the request is accepted, but it merely queues ThrowItem; the flask stays in its
    // slot until the event lands.
    f.player->ThrowObject(G::Bag1, 0, WorldPos2(0, 80.0f, 40.0f));
    ASSERT_NE(f.server.game->FindPendingEvent(g_eventSystem->FindEvent("ThrowItem"), f.player), nullptr);
    // A flask that left its slot before the throw lands is not used.
    Item* flask = static_cast<Item*>(bags.GetItem(G::Bag1, 0));
    // ClearSlot takes the flask out without deleting it, which is why the pointer can go into slot
    // 1 on the next line.
    bags.ClearSlot(0, G::Bag1);
    bags.SetItem(G::Bag1, 1, flask, false, true);
    Event* landing = Game::NewEvent("ThrowItem");
    ASSERT_NE(landing, nullptr);
    // Parameters must be written in the order the landing reads them: group, slot and level as
    // integers, then x and y as floats.
    for (int value : {int(G::Bag1), 0, 0})
        landing->parameters.WriteInt(value);
    landing->parameters.WriteFloat(80.0f);
    landing->parameters.WriteFloat(40.0f);
    f.player->OnThrowItem(landing);
    // This event was handed to OnThrowItem directly and did not go through the queue, so the test
    // has to release it itself.
    g_eventSystem->ReleaseEvent(landing);
    EXPECT_EQ(bags.GetItem(G::Bag1, 1), flask);
}

namespace
{
// A covenant that keeps the gifts it is told of.
struct GiftBook : Covenant
{
    // Replaces the covenant's own handling with a plain record of the arguments, in order of
    // arrival, so a test can check both the number of gifts and their content.
    void OnDonation(int value, bool isDonation, Entity* giver) override
    {
        gifts.push_back({value, isDonation, giver});
    }
    struct Gift
    {
        int value;
        bool isDonation;
        Entity* giver;
    };
    std::vector<Gift> gifts;
};
} // namespace

// An item the player makes a covenant member use is a gift to the covenant of twice its worth.
TEST(PlayerItemUseTest, AnItemUsedUpOnACovenantMemberIsAGiftToItsCovenant)
{
    itemtest::PlayerWorld p;
    auto* book = new GiftBook;
    p.w.server.game->AddCovenant(book);
    Sentient* member = p.w.Make<Sentient>();
    itemtest::Groups(member);
    member->position = p.player->position;
    member->covenantIndex = book->index;
    member->maxHealth = 10;
    // Health 1 of 10 leaves room for both uses to heal, so neither potion is spent on a member who
    // is already whole.
    member->SetHealth(1);
    Inventory& bag = *p.player->GetServerInventory();
    Item* tonic = itemtest::MakeItem(ItemType::Potion, "Tonic");
    tonic->CanBeUsed = true;
    tonic->MaxStack = 10;
    tonic->StackCount = 3;
    tonic->MinHealthGain = tonic->MaxHealthGain = 1;
    // One potion of the three is used at a worth of 40, so the gift is 80 and not 240. The rest of
    // the stack serves the second use below.
    tonic->CachedValue = 40;
    bag.SetItem(G::Main, 5, tonic, false, true);
    p.player->ForceUseItem(member, G::Main, 5);
    ASSERT_EQ(book->gifts.size(), 1u);
    EXPECT_EQ(book->gifts[0].value, 80);
    EXPECT_TRUE(book->gifts[0].isDonation);
    EXPECT_EQ(book->gifts[0].giver, p.player);
    member->covenantIndex = -1; // outside a covenant nobody is told
    p.player->ForceUseItem(member, G::Main, 5);
    EXPECT_EQ(book->gifts.size(), 1u);
}
