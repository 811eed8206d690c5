/*
 * Checks how a covenant's lines are found in texts.gdb, picked among their variants and coloured.
 * GetDiplomacyText works from a response number and a mood and puts a colour code in front, while
 * the GetCovenantText functions take a key and return the bare line. The tests share three
 * covenants: one with lines of its own, one that also gets lines through its Base chain, and one
 * without the lines asked for.
 */
#include "gamedata/DiplomacyTexts.h"

#include "gamedata/CovenantBase.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/GameEnums.h"

#include <gtest/gtest.h>

#include <set>

using covenanttest::CovenantFixture;

namespace
{
class DiplomacyTextsTest : public CovenantFixture
{
protected:
    void SetUp() override
    {
        // The database has to be loaded first, since the three definitions are looked up in it by
        // name.
        Load("texts.gdb");
        speaker.SetDefinitionByName("CovenantSpeaker");
        echo.SetDefinitionByName("CovenantEcho");
        mute.SetDefinitionByName("CovenantMute");
    }

    CovenantBase speaker;
    CovenantBase echo;
    CovenantBase mute;
};
} // namespace

TEST_F(DiplomacyTextsTest, VariantsArePickedFromStreamZero)
{
    std::set<std::string> seen;
    // With three variants, 60 picks are practically certain to show each of them, and the fixed
    // seed makes every run the same.
    for (int i = 0; i < 60; ++i)
        seen.insert(GetDiplomacyText(&speaker, CovenantResponse::TradeAccepted, ""));
    EXPECT_EQ(seen, (std::set<std::string>{"Agreed.", "Done.", "So be it."})); // uncoloured
    random.Seed(0, 5u);
    const std::string first = GetCovenantText(&speaker, "DiplomacyTextResponseTradeAccepted");
    // The same seed has to give the same variant, which ties the pick to stream 0 alone.
    random.Seed(0, 5u);
    EXPECT_EQ(GetCovenantText(&speaker, "DiplomacyTextResponseTradeAccepted"), first);

    // The Base chain's variants join the entry's own.
    seen.clear();
    for (int i = 0; i < 40; ++i)
        seen.insert(GetCovenantText(&echo, "DiplomacyTextResponseGift"));
    EXPECT_EQ(seen, (std::set<std::string>{"Take this.", "A token."}));
}

TEST_F(DiplomacyTextsTest, ResponsesAreColouredByTheirKind)
{
    struct Case
    {
        int response;
        const char* suffix;
        const char* expected;
    };
    // The colour follows from the response and not from the mood: OfferClose keeps ^c005 whether
    // or not the angry line is found.
    const Case cases[] = {
        {CovenantResponse::OfferClose, "", "^c005Nearly."},
        {CovenantResponse::OfferClose, "Angry", "^c005Try harder."},
        {CovenantResponse::OfferClose, "Calm", "^c005Nearly."}, // no such mood: the plain line
        {CovenantResponse::Gift, "", "^c002Take this."},
        {CovenantResponse::DemandRejectedConfirmation, "", "^c001Then we are done."},
        {21, "", "Hm."}, // no name: the bare key, uncoloured
        {CovenantResponse::DontWant, "", ""},
        {CovenantResponse::DontWant, "Angry", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDiplomacyText(&speaker, c.response, c.suffix), c.expected) << c.response << c.suffix;
    // Without a line the colour code is dropped as well, so that a caller can test for an empty
    // text. Gift does have a colour, as the case above shows.
    EXPECT_EQ(GetDiplomacyText(&mute, CovenantResponse::Gift, ""), "");
    EXPECT_EQ(GetDiplomacyText(nullptr, CovenantResponse::Gift, ""), "");
    const CovenantBase unbound;
    EXPECT_EQ(GetDiplomacyText(&unbound, CovenantResponse::Gift, ""), "");
    EXPECT_EQ(GetResponseColorPrefix(CovenantResponse::OfferBad), "^c001");
    EXPECT_EQ(GetResponseColorPrefix(CovenantResponse::TradeAccepted), "");
    // The last response with a name. The next number has none, which is why it gets the line of
    // the bare key above.
    EXPECT_EQ(CovenantResponseName(20), "GiftAccepted");
    EXPECT_EQ(CovenantResponseName(21), "");
}

TEST_F(DiplomacyTextsTest, MoodVariantsFallBackToThePlainKey)
{
    EXPECT_EQ(GetCovenantTextWithFallback(&speaker, "ComplainStatement", "Angry"), "You will pay.");
    EXPECT_EQ(GetCovenantTextWithFallback(&speaker, "ComplainStatement", "Calm"), "You wrong us.");
    EXPECT_EQ(GetCovenantTextWithFallback(&speaker, "ComplainStatement", ""), "You wrong us.");
    // The fallback ends at the plain key: if that is missing too, the result is empty.
    EXPECT_EQ(GetCovenantTextWithFallback(&speaker, "PraiseStatement", ""), "");
    EXPECT_EQ(GetCovenantTextWithFallback(&mute, "ComplainStatement", "Angry"), "");
}
