/*
 * Checks how chats loaded from the creature fixture are matched to a dialog, weighted and turned
 * into a line of text. Both tests get the same data from the set-up and find their chats by entry
 * name in g_gameData. Lines are drawn at random, so the last check predicts the draw from a copy
 * of the fixture's generator.
 */
#include "gamedata/NpcChat.h"

#include "core/Strings.h"
#include "gamedata/CovenantTestSupport.h"

#include <gtest/gtest.h>

using covenanttest::CovenantFixture;

namespace
{
class NpcChatTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("personalities.gdb", "creatures"); }
    // gtest allows ASSERT macros only in functions returning void, so this uses EXPECT and then
    // dereferences: the name must exist in the fixture.
    const NpcChat& Chat(const char* name) const
    {
        const NpcChat* chat = g_gameData->FindNpcChat(name);
        EXPECT_NE(chat, nullptr) << name;
        return *chat;
    }
};
} // namespace

TEST_F(NpcChatTest, MatchesByDialogTypeLevelAndReputation)
{
    const NpcChat& hello = Chat("ChatHello"); // "normal", levels 5 to 10, reputation -2 to 3
    const NpcChat& trade = Chat("ChatTrade");
    EXPECT_TRUE(hello.IsNormal);
    EXPECT_EQ(hello.ChatText, (std::vector<std::string>{"First", "Second", "Third"}));
    const int tradeHash = StringHashNoCase("TRADE");
    struct Case
    {
        const NpcChat* chat;
        const char* type;
        bool normalOnly;
        int level, reputation;
        bool expected;
    };
    const Case cases[] = {
        {&hello, "", true, 5, 0, true},         {&hello, "", true, 10, 3, true},
        {&hello, "", true, 4, 0, false},        {&hello, "", true, 11, 0, false},
        {&hello, "", true, 7, -3, false},       {&hello, "", true, 7, 4, false},
        {&hello, "Normal", false, 7, -2, true}, // the type named, any case
        {&trade, "", true, 0, 0, false},        // not a normal chat
        {&trade, "TRADE", false, 0, 0, true},   // no level keys: only level 0
        {&trade, "TRADE", false, 1, 0, false},  {&trade, "Trade", false, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        // Rows without a type still pass the hash of TRADE, yet ChatHello matches them, so a
        // normal-only search does not depend on the hash.
        const int hash = c.type[0] ? StringHashNoCase(c.type) : tradeHash;
        EXPECT_EQ(c.chat->Matches(c.type, c.normalOnly, hash, c.level, c.reputation), c.expected)
            << c.chat->GetEntryName() << " " << c.type << " " << c.level << " " << c.reputation;
    }
    EXPECT_FALSE(trade.Matches("Trade", false, tradeHash + 1, 0, 0)); // the hash decides first
}

TEST_F(NpcChatTest, WeightsAndLines)
{
    EXPECT_FLOAT_EQ(Chat("ChatHello").GetWeight(), 6.0f); // 2 per line, three lines
    EXPECT_FLOAT_EQ(Chat("ChatSilent").GetWeight(), 0.0f);

    std::string text = "old";
    Chat("ChatSilent").PickText(text);
    EXPECT_EQ(text, "");
    for (int i = 0; i < 5; ++i)
    {
        Chat("ChatTrade").PickText(text);
        EXPECT_EQ(text, "Only line");
    }
    // The copy must be taken right before PickText: an extra draw in between would put the two
    // generators out of step.
    Random copy = random;
    const int expected = copy.Int(3, 0);
    Chat("ChatHello").PickText(text);
    EXPECT_EQ(text, Chat("ChatHello").ChatText[std::size_t(expected)]);
}
