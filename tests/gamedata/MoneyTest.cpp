/*
 * Checks how a copper amount is split into gold, silver and copper and turned into marked-up
 * texts. The first test relies on rates of 100 for both steps. The second sets the rates in
 * g_gameData to 0 one after the other, and the functions pick up each change at the next call.
 */
#include "gamedata/Money.h"

#include "gamedata/InventoryTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using inventorytest::InventoryTest;

namespace
{
// Each coin part opens with its own marker, and kPop closes what a marker opened.
const std::string kGold = "^c061";
const std::string kSilver = "^c128";
const std::string kCopper = "^c026";
const std::string kPop = "^c145";
} // namespace

TEST_F(InventoryTest, MoneyTextsWithRatesOfOneHundred)
{
    struct Case
    {
        int amount;
        bool spaced;
        std::string text;
    };
    // Parts of 0 are left out, except that an amount of 0 still shows its copper. 1234567 is 123 x
    // 10000 + 45 x 100 + 67.
    for (const Case& c : {
             Case{0, false, kCopper + "0$$CP$$" + kPop},
             Case{100, false, kSilver + "1$$SP$$" + kPop},
             Case{10000, false, kGold + "1$$GP$$" + kPop},
             Case{1234567, false, kGold + "123$$GP$$" + kPop + kSilver + "45$$SP$$" + kPop + kCopper + "67$$CP$$" + kPop},
             Case{1234567, true, kGold + "123$$GP$$" + kPop + " " + kSilver + "45$$SP$$" + kPop + " " + kCopper +
                                     "67$$CP$$" + kPop},
             Case{-250, false, "^c001-" + kPop + kSilver + "2$$SP$$" + kPop + kCopper + "50$$CP$$" + kPop},
             Case{123456789, false, kGold + "12,345$$GP$$" + kPop + kSilver + "67$$SP$$" + kPop + kCopper + "89$$CP$$" + kPop},
         })
        EXPECT_EQ(FormatMoney(c.amount, c.spaced), c.text) << c.amount;

    // The smallest int: 2147483648 copper pieces, without overflow.
    EXPECT_EQ(FormatMoney(INT_MIN, false),
              "^c001-" + kPop + kGold + "214,748$$GP$$" + kPop + kSilver + "36$$SP$$" + kPop + kCopper + "48$$CP$$" + kPop);
    EXPECT_EQ(SplitMoney(INT_MIN).gold, 0) << "a negative split gives zeros";

    EXPECT_EQ(FormatMoneyShort(5), kCopper + "5" + kPop);
    // The short form keeps a 0 between two other parts, but drops leading ones.
    EXPECT_EQ(FormatMoneyShort(10005), kGold + "1/" + kSilver + "0/" + kCopper + "5" + kPop);
    EXPECT_EQ(FormatMoneyShort(-7), kCopper + "0" + kPop);

    // One kPop closes the whole text here, and the gold line keeps its line break even when
    // nothing follows.
    EXPECT_EQ(FormatMoneyLines(10000), kGold + "1 $$GoldPiece$$\n" + kPop);
    EXPECT_EQ(FormatMoneyLines(20101),
              kGold + "2 $$GoldPiece$$s\n" + kSilver + "1 $$SilverPiece$$\n" + kCopper + "1 $$CopperPiece$$" + kPop);
    EXPECT_EQ(FormatCoinRates(), kCopper + "100 $$CopperPieces$$" + kPop + " = " + kSilver + "1 $$SilverPiece$$" + kPop +
                                     "\n" + kSilver + "100 $$SilverPieces$$" + kPop + " = " + kGold +
                                     "1 $$GoldPiece$$" + kPop + "\n");
}

TEST_F(InventoryTest, MoneyWithoutRates)
{
    // Without this rate nothing can be converted, so the whole amount stays copper.
    g_gameData->CopperToSilverConversion = 0;
    EXPECT_EQ(SplitMoney(123456).copper, 123456);
    EXPECT_EQ(FormatCoinRates().find("CopperPieces"), std::string::npos);
    g_gameData->CopperToSilverConversion = 100;
    g_gameData->SilverToGoldConversion = 0;
    // Silver is now the highest coin: 1234 x 100 + 56.
    const MoneyParts parts = SplitMoney(123456);
    EXPECT_EQ(parts.gold, 0);
    EXPECT_EQ(parts.silver, 1234);
    EXPECT_EQ(parts.copper, 56);
    g_gameData->CopperToSilverConversion = 0;
    EXPECT_EQ(FormatCoinRates(), "");
}
