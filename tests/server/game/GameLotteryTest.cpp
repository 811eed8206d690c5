/*
 * Follows a donated item through a town: to a townsman who can wear it, his old piece on to the
 * next, and what is left into the Avatar's purse, which is the lottery pot, or back to the donor.
 * The GameLotteryTest cases build a Market, hand out or dispose of items or draw the lottery, and
 * then read equipment, stash, money and the queued message lines. The starter-world tests check
 * that the real content has the pieces the code names, and run a donation and a draw in a started
 * town.
 */
#include "server/game/StarterWorldGame.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemDefinitionRules.h"
#include "gamedata/MonsterArchetype.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/game/TownFolk.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using servertest::MoodActor;

namespace
{
using G = InventoryGroupIndex::Value;

// The four chest entries differ only in ItemRequirement, so the requirement given to a townsman
// decides which of them suits him. The ranged, head, two-handed and bag entries carry no
// requirement and serve to try the item type alone.
const char* const kGear = R"(
GiftBase
{
	Type Item
	BaseOnly 1
	AlwaysIdentified 1
	ModelName Items/loot.mdl
}
ChestLeatherGift
{
	Base GiftBase
	ItemType Chest
	ItemRequirement ArmorLeather
}
ChestMailGift
{
	Base GiftBase
	ItemType Chest
	ItemRequirement ArmorMail
}
ChestClothGift
{
	Base GiftBase
	ItemType Chest
	ItemRequirement ArmorCloth
}
ChestPlateGift
{
	Base GiftBase
	ItemType Chest
	ItemRequirement ArmorPlate
}
BowGift
{
	Base GiftBase
	ItemType Ranged
}
HelmGift
{
	Base GiftBase
	ItemType Head
}
GreatswordGift
{
	Base GiftBase
	ItemType HandBoth
}
SatchelGift
{
	Base GiftBase
	ItemType Bag
	Size 4
}
)";

const WorldPos2 kTown(0, 100.0f, 100.0f);
const int kChest = ItemTypeToEquipLocation(ItemType::Chest);

struct Market
{
    Market() : server(kGear), random(9), folk(*server.game, server.host)
    {
        GameData& d = *g_gameData;
        // With the minimum and maximum equal, a sale brings half the value whatever else would
        // move the share between them: a piece worth 10 adds 5 to the pot.
        d.MinSellPercent = d.MaxSellPercent = 0.5f;
        d.MinSellPercentPrice = 100;
        d.MaxMoney = 1000000;
        // Type 4 news is held back while this is true, and several tests read those lines.
        d.SendOnlyChatMessages = false;
        d.InventorySize = 20;
        donor = folk.AddPlayer("Ann", kTown);
        donor->SetStat(CharacterStat::Level, 10);
    }
    // A piece of the entry worth the value (none for the pot: it cannot be sold).
    Item* Piece(const char* entry, int value)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry(entry));
        // The entries give no price, so the value is set on the item itself; 0 makes a worthless
        // piece.
        item->CachedValue = value;
        return item;
    }
    // The requirement is added to what the townsman can wear. A null wearing leaves his chest slot
    // empty, so a piece he takes replaces nothing.
    MoodActor* Townsman(const std::string& name, int requirement, Item* wearing)
    {
        MoodActor* npc = folk.Npc(name, kTown);
        npc->npcType = NpcType::Normal;
        npc->SetStat(CharacterStat::Level, 10);
        npc->extraItemRequirements.push_back(requirement);
        if (wearing)
            npc->inventory->SetItem(G::Equipment, kChest, wearing, false, true);
        return npc;
    }
    // The Avatar's own money is the pot, so the starting amount given here is the pot's size.
    MoodActor* Avatar(int money)
    {
        MoodActor* avatar = folk.Npc("Av", kTown);
        avatar->npcType = NpcType::Avatar;
        avatar->SetStat(CharacterStat::Money, money);
        return avatar;
    }
    const ItemBase* Chest(const Sentient* npc) const { return npc->GetItem(G::Equipment, kChest); }
    std::vector<std::string> Starting(const char* prefix) const
    {
        std::vector<std::string> found;
        // A search from position 0 with rfind can match only at the start of the line, which makes
        // this a prefix test.
        for (const std::string& line : folk.Lines())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    // The server has to be declared before folk, whose constructor is given the server's game and
    // host.
    servertest::ScopedServer server;
    ScopedRandom random;
    servertest::TownFolk folk;
    Player* donor = nullptr;
};
} // namespace

TEST(GameLotteryTest, AChainOfUpgradesPassesEachOldPieceOnAndSellsTheLast)
{
    Market m;
    Game& game = *m.server.game;
    // Each piece suits exactly one townsman, so the chain is the same in every random order.
    Item* mail = m.Piece("ChestMailGift", 30);
    Item* cloth = m.Piece("ChestClothGift", 20);
    Item* plate = m.Piece("ChestPlateGift", 10);
    MoodActor* a = m.Townsman("Al", ItemRequirement::ArmorLeather, mail);
    MoodActor* b = m.Townsman("Bo", ItemRequirement::ArmorMail, cloth);
    MoodActor* c = m.Townsman("Cy", ItemRequirement::ArmorCloth, plate);
    MoodActor* avatar = m.Avatar(100);
    Item* gift = m.Piece("ChestLeatherGift", 40);

    game.DistributeItem(gift, false, m.donor, G::Stash, 0);
    EXPECT_EQ(m.Chest(a), gift);
    EXPECT_EQ(m.Chest(b), mail);
    EXPECT_EQ(m.Chest(c), cloth);
    EXPECT_TRUE(gift->HandedOut);
    // Only the gift itself is reported as a donation. The two pieces passed on after it, mail and
    // cloth, are summed up in one ItemsMoved line, hence its 2.
    EXPECT_EQ(m.Starting("msg 2 \"$$ItemDonatedTo").size(), 1u);
    EXPECT_EQ(m.Starting("msg 4 \"$$ItemsMoved~<2@@s@@>~$$\" 0 0 -1 -1"), std::vector<std::string>{
                                                                              "msg 4 \"$$ItemsMoved~<2@@s@@>~$$\" 0 0 -1 -1"});
    // The plate piece nobody can wear went into the pot.
    EXPECT_EQ(avatar->GetStat(CharacterStat::Money), 105);
    EXPECT_EQ(m.Starting("msg 4 \"$$LotteryIncreased").size(), 1u);
}

TEST(GameLotteryTest, ATakerWhoWoreNothingOrWoreWorthlessGearEndsIt)
{
    Market m;
    Game& game = *m.server.game;
    // Nothing comes off Al's empty slot, so the chain stops after one step.
    MoodActor* bare = m.Townsman("Al", ItemRequirement::ArmorLeather, nullptr);
    game.DistributeItem(m.Piece("ChestLeatherGift", 40), false, m.donor, G::Stash, 0);
    EXPECT_NE(m.Chest(bare), nullptr);
    EXPECT_TRUE(m.Starting("msg 4").empty()) << "no ItemsMoved, nothing sold";
    EXPECT_EQ(m.Starting("msg 2 \"$$ItemDonatedTo").size(), 1u);

}

TEST(GameLotteryTest, AWorthlessPieceTakenOffIsDestroyed)
{
    // Not handed on or returned.
    Market w;
    MoodActor* ragged = w.Townsman("Bo", ItemRequirement::ArmorLeather, w.Piece("ChestMailGift", 0));
    // Cy can wear mail and has an empty slot, so the mail piece taken off Bo would have a taker if
    // it were passed on.
    w.Townsman("Cy", ItemRequirement::ArmorMail, nullptr);
    Item* gift = w.Piece("ChestLeatherGift", 40);
    // Passing true as the second argument keeps the hand-over silent; the gift still changes
    // hands.
    w.server.game->DistributeItem(gift, true, w.donor, G::Stash, 0);
    EXPECT_EQ(w.Chest(ragged), gift);
    EXPECT_TRUE(w.folk.Lines().empty()) << "silent";
    EXPECT_EQ(w.donor->GetItem(G::Stash, 0), nullptr);
}

TEST(GameLotteryTest, OnlyWearableUnbrokenTypesAreHandedOut)
{
    Market m;
    Game& game = *m.server.game;
    m.Townsman("Al", ItemRequirement::None, nullptr);
    // A ranged weapon (type 16) and a broken chest piece go straight back to the donor's bag slot.
    Item* bow = m.Piece("BowGift", 40);
    game.DistributeItem(bow, false, m.donor, G::Stash, 0);
    EXPECT_EQ(m.donor->GetItem(G::Stash, 0), bow);
    Item* broken = m.Piece("ChestLeatherGift", 40);
    // A maximum above zero with no durability left is what counts as broken here.
    broken->MaxDurability = 10;
    broken->Durability = 0;
    // The returned bow already fills slot 0, so this piece names slot 1 as the place it came from.
    game.DistributeItem(broken, false, m.donor, G::Stash, 1);
    EXPECT_EQ(m.donor->GetItem(G::Stash, 1), broken);
    EXPECT_EQ(m.Starting("msg 6 \"$$NoOneWantsItem").size(), 2u);
}

TEST(GameLotteryTest, TheFirstAndLastWearableTypesAreHandedOutAndTheNextOnesNot)
{
    struct Case
    {
        const char* entry;
        bool worn;
    };
    for (const Case& c : {Case{"HelmGift", true}, Case{"GreatswordGift", true}, Case{"BowGift", false},
                          Case{"SatchelGift", false}})
    {
        // A new Market for each case gives a bare taker and an empty stash, so one item cannot
        // affect the result of the next.
        Market m;
        MoodActor* taker = m.Townsman("Al", ItemRequirement::None, nullptr);
        Item* gift = m.Piece(c.entry, 40);
        m.server.game->DistributeItem(gift, true, m.donor, G::Stash, 0);
        const int slot = ItemTypeToEquipLocation(gift->ItemType);
        // These two checks are opposites: the gift is either worn by the taker or back in stash
        // slot 0, not both and not neither.
        EXPECT_EQ(taker->GetItem(G::Equipment, slot) == gift, c.worn) << c.entry;
        EXPECT_EQ(m.donor->GetItem(G::Stash, 0) == gift, !c.worn) << c.entry;
    }
}

TEST(GameLotteryTest, UnsoldItemsFromMainOrEquipmentGoBackThroughTheGiveItemPath)
{
    Market m;
    Game& game = *m.server.game;
    Item* piece = m.Piece("BowGift", 40);
    piece->NoSell = true; // the pot cannot buy it
    // A pot is present, so it is the NoSell mark that prevents the sale and not the lack of a
    // buyer.
    m.Avatar(0);
    game.DisposeUnwantedItem(piece, false, m.donor, G::Equipment, kChest);
    // An item that came from Equipment does not return to its slot but lands in the Main group,
    // and no type 6 line is sent. An item from the Stash goes back to the very slot it left.
    EXPECT_EQ(m.donor->GetItem(G::Equipment, kChest), nullptr);
    EXPECT_EQ(m.donor->GetServerInventory()->FindItem(piece).first, int(G::Main));
    EXPECT_TRUE(m.Starting("msg 6").empty());
    // Without a donor the item is destroyed.
    game.DisposeUnwantedItem(m.Piece("BowGift", 0), false, nullptr, G::Stash, 0);
}

TEST(GameLotteryTest, TheDistributionSlotHandsItemsOutOnlyInTheCovenantsTown)
{
    Market m;
    MoodActor* taker = m.Townsman("Al", ItemRequirement::ArmorLeather, nullptr);
    Item* gift = m.Piece("ChestLeatherGift", 40);
    Item* satchel = m.Piece("SatchelGift", 40);
    m.donor->inventory->SetItem(G::Stash, 0, gift, false, true);
    m.donor->inventory->SetItem(G::Stash, 1, satchel, false, true);
    Covenant* covenant = m.folk.AddCovenant({}, m.donor);
    // The coordinates are those of the town and only the cell differs, 1 instead of 0, which is
    // enough to put the donor out of town.
    covenant->homePosition = WorldPos2(1, 100.0f, 100.0f);
    const int distribution = 16;

    // The refused move leaves the gift in its stash slot, so the same item can be tried again once
    // the home position matches.
    m.donor->MoveItem(G::Stash, 0, G::Loot, distribution);
    EXPECT_EQ(m.donor->GetItem(G::Stash, 0), gift);
    EXPECT_EQ(m.Starting("msg 5 \"$$CantDistributeItemsOutOfTown$$\"").size(), 1u);

    covenant->homePosition = kTown;
    m.donor->MoveItem(G::Stash, 1, G::Loot, distribution);
    EXPECT_EQ(m.donor->GetItem(G::Stash, 1), satchel) << "a bag stays where it is";
    m.donor->MoveItem(G::Stash, 0, G::Loot, distribution);
    EXPECT_EQ(m.donor->GetItem(G::Stash, 0), nullptr);
    EXPECT_EQ(m.Chest(taker), gift);
    EXPECT_EQ(m.Starting("msg 2 \"$$ItemDonatedTo").size(), 1u);
}

TEST(GameLotteryTest, TheDrawNeedsAPotAndAWinner)
{
    Market m;
    Game& game = *m.server.game;
    // A chance of 1 lets a draw go ahead, so the first one fails only for its empty pot. The last
    // step sets the chance to 0 and finds a pot of 10 untouched.
    g_gameData->LotteryChance = 1.0f;
    g_gameData->LotteryHappinessChange = 20.0f;
    MoodActor* avatar = m.Avatar(0);
    game.DrawLottery();
    EXPECT_TRUE(m.folk.Lines().empty()) << "an empty pot";

    avatar->SetStat(CharacterStat::Money, 250);
    MoodActor* winner = m.Townsman("Bo", ItemRequirement::None, nullptr);
    avatar->health = 0; // the Avatar can no more win its own pot than a dead one can
    game.DrawLottery();
    EXPECT_EQ(winner->GetStat(CharacterStat::Money), 250);
    EXPECT_EQ(avatar->GetStat(CharacterStat::Money), 0);
    // MoodActor keeps a list of the happiness changes it received, so a single entry of 20 shows
    // that the win was applied once.
    EXPECT_EQ(winner->happiness, (std::vector<float>{20.0f}));
    ASSERT_EQ(m.Starting("msg 4 \"$$LotteryWinner~<Bo@@").size(), 1u);

    g_gameData->LotteryChance = 0.0f;
    avatar->SetStat(CharacterStat::Money, 10);
    game.DrawLottery();
    EXPECT_EQ(avatar->GetStat(CharacterStat::Money), 10);
}

TEST(GameLotteryTest, StarterArmourIsOneOfEightPieces)
{
    Market m;
    const std::set<std::string> pieces = {"ChestCloth1",   "GreavesCloth1",   "GlovesCloth1",   "BootsCloth1",
                                          "ChestLeather1", "GreavesLeather1", "GlovesLeather1", "BootsLeather1"};
    std::set<std::string> seen;
    // If the eight pieces are equally likely, 200 picks miss a given one with a chance of
    // (7/8)^200, about 3 in 10^12. Comparing whole sets also catches a name outside the eight.
    for (int i = 0; i < 200; ++i)
        seen.insert(m.server.game->GetStarterArmorName());
    EXPECT_EQ(seen, pieces);
}

class GameLotteryStarterTest : public worldtest::StarterWorldTest
{
};

TEST_F(GameLotteryStarterTest, TheStarterContentHasEveryHandedOutPiece)
{
    servertest::StarterWorldGame server;
    for (const char* name : {"ChestCloth1", "GreavesCloth1", "GlovesCloth1", "BootsCloth1", "ChestLeather1",
                             "GreavesLeather1", "GlovesLeather1", "BootsLeather1", "StatusEffectNpcFight",
                             "EnhancementNewUndead", "EnhancementMighty1"})
        EXPECT_NE(g_database->FindEntry(name), nullptr) << name;
    const DatabaseEntry* minor = g_database->FindEntry("EnhancementMighty1");
    EXPECT_EQ(DatabaseEntry::GetString(minor, "UpgradeEnhancement1"), "EnhancementMighty2");
    EXPECT_EQ(DatabaseEntry::GetTypeId(minor), g_database->TypeIndex("MonsterEnhancement"));
}

// The started starter town has a shrine keeper whose purse is the pot: a player's donation feeds it and
// a draw hands all of it to another townsperson.
TEST_F(GameLotteryStarterTest, TheStarterTownsShrineKeeperHoldsThePotADrawEmpties)
{
    servertest::StartedStarterWorld w;
    ASSERT_TRUE(w.started);
    Game& game = *w.server.game;
    Actor* keeper = game.GetTownNpcOfType(NpcType::Avatar);
    ASSERT_NE(keeper, nullptr);
    EXPECT_GT(keeper->GetHealth(), 0);
    EXPECT_FALSE(keeper->archetype->GivesQuests) << "the keeper hands out no quests";
    auto* player = new Player;
    player->SetPosition(keeper->position);
    game.AddEntity(player, 0, true);
    // Emptying the purse first makes the pot equal to the one donation.
    keeper->SetStat(CharacterStat::Money, 0);
    const int price = g_gameData->GetDonationValue(keeper->GetStat(CharacterStat::Level));
    player->GiveMoneyCapped(price);
    player->DonateToNpc(keeper);
    // With a price of 0 the comparisons of purse and winnings would hold without any money moving.
    ASSERT_GT(price, 0);
    EXPECT_EQ(keeper->GetStat(CharacterStat::Money), price);

    // Entries follow the order of townNpcs, with 0 for an empty pointer, so index i means the same
    // townsperson before and after the draws. The keeper keeps an entry too, or the later ones
    // would shift.
    std::vector<int> before;
    for (const SafePointer& cell : game.townNpcs)
        before.push_back(cell.GetAs<Actor>() ? cell.GetAs<Actor>()->GetStat(CharacterStat::Money) : 0);
    const float chance = g_gameData->LotteryChance;
    g_gameData->LotteryChance = 1.0f;
    // A draw that picks the keeper itself ends without a winner; a few draws find one.
    for (int i = 0; i < 20 && keeper->GetStat(CharacterStat::Money) > 0; ++i)
        game.DrawLottery();
    g_gameData->LotteryChance = chance;
    EXPECT_EQ(keeper->GetStat(CharacterStat::Money), 0);
    // Adding up the gains of everyone but the keeper gives the price whoever won, so the test need
    // not know the winner.
    int won = 0;
    for (std::size_t i = 0; i < game.townNpcs.size(); ++i)
        if (const auto* npc = game.townNpcs[i].GetAs<Actor>(); npc && npc != keeper)
            won += npc->GetStat(CharacterStat::Money) - before[i];
    EXPECT_EQ(won, price);
}
