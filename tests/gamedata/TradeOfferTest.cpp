/*
 * Exercises the static list operations of TradeOffer: an offer is filled, one operation runs, and
 * the whole item list is compared, order included. The fixture owns a GameData and publishes it
 * through g_gameData, because adding an item depends on the UseCrystals switch. Offers are turned
 * into plain Item lists first, so that gtest can compare and print them.
 */
#include "gamedata/TradeOffer.h"

#include "gamedata/GameData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct Item
{
    int side;
    int kind;
    int amount;
};

std::vector<Item> Items(const TradeOffer& offer)
{
    std::vector<Item> out;
    for (const TradeOfferItem& item : offer.items)
        out.push_back({item.side, item.kind, item.amount});
    return out;
}

// std::vector's comparison finds this through argument-dependent lookup, so it has to stay in the
// same namespace as Item. The same holds for PrintTo, which gtest uses to show a failed
// comparison.
bool operator==(const Item& a, const Item& b)
{
    return a.side == b.side && a.kind == b.kind && a.amount == b.amount;
}

void PrintTo(const Item& item, std::ostream* os)
{
    *os << "{" << item.side << ", " << item.kind << ", " << item.amount << "}";
}

class TradeOfferTest : public ::testing::Test
{
protected:
    void SetUp() override { g_gameData = data.get(); }
    void TearDown() override
    {
        // The global is cleared once the object is gone, so that no later test finds a dangling
        // pointer.
        data.reset();
        g_gameData = nullptr;
    }
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
};
} // namespace

TEST_F(TradeOfferTest, AddItemDropsZeroMoneyAndTurnsCrystalsIntoMoneyWhenOff)
{
    struct Case
    {
        bool crystals;
        int kind;
        int amount;
        std::vector<Item> expected;
    };
    // Kind 8 becomes kind 6 with the same amount when crystals are off. Only kind 6 is dropped at
    // zero; kind 3 with amount 0 is kept.
    const Case cases[] = {
        {false, 6, 0, {}},
        {false, 6, 40, {{1, 6, 40}}},
        {false, 8, 5, {{1, 6, 5}}},
        {true, 8, 5, {{1, 8, 5}}},
        // The zero test comes before the change of kind.
        {false, 8, 0, {{1, 6, 0}}},
        {false, 3, 0, {{1, 3, 0}}},
    };
    for (const Case& c : cases)
    {
        data->UseCrystals = c.crystals;
        TradeOffer offer;
        TradeOffer::AddItem(c.kind, c.amount, offer, 1);
        EXPECT_EQ(Items(offer), c.expected) << c.kind << " " << c.amount << " crystals " << c.crystals;
    }
}

TEST_F(TradeOfferTest, SideOperationsKeepTheOrderOfTheRest)
{
    data->UseCrystals = false;
    TradeOffer offer;
    offer.items = {{0, 1, 10}, {1, 2, 20}, {2, 3, 30}, {0, 8, 40}, {1, 6, 0}};

    // Swapping changes sides 0 and 1 in place and leaves side 2 alone. Nothing passes through
    // AddItem here, so the zero money and the crystals survive.
    TradeOffer swapped = offer;
    TradeOffer::SwapSides(swapped);
    EXPECT_EQ(Items(swapped), (std::vector<Item>{{1, 1, 10}, {0, 2, 20}, {2, 3, 30}, {1, 8, 40}, {0, 6, 0}}));

    // Copies go through AddItem: zero money is dropped and crystals become money.
    TradeOffer copy;
    copy.items = {{1, 9, 9}};
    TradeOffer::CopySide(offer, copy, 0);
    TradeOffer::CopySide(offer, copy, 1);
    EXPECT_EQ(Items(copy), (std::vector<Item>{{1, 9, 9}, {0, 1, 10}, {0, 6, 40}, {1, 2, 20}}));
    // Source and target are one list: its two items of side 1 are appended, 4 + 2 = 6, and the
    // appended ones must not be copied in turn.
    TradeOffer::CopySide(copy, copy, 1);
    EXPECT_EQ(Items(copy).size(), 6u);

    TradeOffer removed = offer;
    TradeOffer::RemoveSide(removed, 0);
    EXPECT_EQ(Items(removed), (std::vector<Item>{{1, 2, 20}, {2, 3, 30}, {1, 6, 0}}));
    TradeOffer::RemoveAt(removed, 1);
    EXPECT_EQ(Items(removed), (std::vector<Item>{{1, 2, 20}, {1, 6, 0}}));
    // An index outside the list removes nothing.
    TradeOffer::RemoveAt(removed, 2);
    TradeOffer::RemoveAt(removed, -1);
    EXPECT_EQ(Items(removed).size(), 2u);
}

TEST_F(TradeOfferTest, CommonAmountsCancelOutSideBySide)
{
    TradeOffer offer;
    offer.items = {{0, TradeOffer::kMoney, 100}, {1, TradeOffer::kMoney, 30}, {1, TradeOffer::kMoney, 10},
                   {0, TradeOffer::kItem, 3}};
    TradeOffer::CancelCommonAmounts(offer);
    // Side 0 offers 100 and side 1 offers 30 + 10 = 40, so 40 cancels on both sides. Used-up
    // entries stay in the list with amount 0, which keeps the indexes below valid.
    EXPECT_EQ(offer.items[0].amount, 60);
    EXPECT_EQ(offer.items[1].amount, 0);
    EXPECT_EQ(offer.items[2].amount, 0);
    EXPECT_EQ(offer.items[3].amount, 3) << "items are no amounts";
}
