// The covenant, service, spy and crafting text sources against a local player, its covenant (index
// 0) and the covenants of its game client.
#include "client/CovenantClient.h"
#include "client/QuestClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/TextKeys.h"
#include "gamedata/QuestDefinition.h"
#include "ui/UIEnums.h"
#include "ui/UIWidget.h"
#include "ui/text/UITextSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using playertest::ConnectedPlayer;

// Each test prepares the client, points widget at a covenant through its entity type and index,
// and asks for a text or a condition. The player's covenant exists twice: own holds what the
// player alone sees, such as activities and statements, while Covenant(0) is the mirror that holds
// relations and the name. A test must change the one that the text reads.
class CovenantTextsTest : public ::testing::Test
{
protected:
    CovenantTextsTest()
    {
        own = new PlayerCovenantClient;
        own->index = 0;
        game.client.m_playerCovenant = own; // the client deletes it
        // Must equal own's index, since the player and its covenant are joined by this number.
        game.player.covenantIndex = 0;
    }
    // Covenants 0 (the player's) to count - 1, each knowing every other one (at peace).
    void AddCovenants(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Each pass sets just covenant i's side; the passes together cover both directions.
            // The constructor does not call this, so a test without covenants sees an empty game.
            CovenantClient& c = g_gameClient->AddCovenantClient(i);
            c.name = "C" + std::to_string(i);
            for (int j = 0; j < count; ++j)
                if (j != i)
                    c.SetRelationState(j, CovenantTreaty::Peace);
        }
        g_gameClient->m_covenantCount = count;
    }
    CovenantClient& Covenant(int i) { return *g_gameClient->GetCovenantClient(i); }
    // The default of -1 suits sources that take no number; those that index a list give an empty
    // text for it.
    std::string Source(int source, int number = -1)
    {
        return widget.GetSourceText(source, number, std::string());
    }

    ConnectedPlayer game;
    PlayerCovenantClient* own = nullptr;
    UIWidget widget;
};

TEST(CovenantTextHelpersTest, BagCapacityIsRedWhenFullAndYellowAboveNinetyPercent)
{
    struct Case
    {
        int used, capacity;
        const char* text;
    };
    // 19 of 20 is 95 percent and turns yellow, while 18 of 20 is exactly 90 and stays plain. An
    // empty bag without room counts as neither, although used equals capacity.
    const Case cases[] = {
        {10, 10, "^c00110/10"}, {19, 20, "^c00519/20"}, {18, 20, "18/20"}, {0, 0, "0/0"}, {0, 4, "0/4"}};
    for (const Case& c : cases)
        EXPECT_EQ(uitext::BagCapacityText(c.used, c.capacity), c.text) << c.used << "/" << c.capacity;
}

// The helper has to tell a real fraction from float error. 100 x 1.1f is about 110.000002, which a
// bare ceiling would turn into 111, yet 106.4 must still rise to 107.
TEST(CovenantTextHelpersTest, PricesRoundUpAfterEachFactor)
{
    // A sabotage of 101 with good friends (x 1.1) and a spy (x 0.95): 101 x 1.1 = 111.1 -> 112, then
    // 112 x 0.95 = 106.4 -> 107 (rounding once at the end would give 106).
    EXPECT_EQ(uitext::ScalePriceUp(uitext::ScalePriceUp(101, 1.1f), 0.95f), 107);
    // A whole product stays whole although 1.1f is a hair above 1.1.
    EXPECT_EQ(uitext::ScalePriceUp(100, 1.1f), 110);
    EXPECT_EQ(uitext::ScalePriceUp(7, 1.0f), 7);
    EXPECT_EQ(uitext::ScalePriceUp(0, 3.0f), 0);
}

TEST(CovenantTextHelpersTest, RelationCauseTakesTheDecimalsItsSizeNeeds)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // One decimal down to 0.5, two for 0.05 and three for 0.005, so that a small cause does not
    // read as zero. The sign picks the colour, and exactly 0 gets a plus sign and no colour codes.
    const Case cases[] = {{2.5f, "^c002+2.5^c145"},    {-3.0f, "^c001-3.0^c145"},    {0.5f, "^c002+0.5^c145"},
                          {-0.05f, "^c001-0.05^c145"}, {0.005f, "^c002+0.005^c145"}, {0.0f, "+0.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(uitext::RelationCauseText(c.value), c.text) << c.value;
}

TEST_F(CovenantTextsTest, RelationListMarksWarRaidAndTreatiesButNotCeasefires)
{
    AddCovenants(6);
    CovenantClient& shown = Covenant(1);
    // Set on covenant 1 alone. The list must read the shown covenant's own view, as the other side
    // still says peace.
    shown.SetRelationState(2, 3); // war
    shown.SetRelationState(3, 4); // raid
    shown.SetRelationState(4, 5); // ceasefire
    shown.SetRelationState(5, 8); // alliance
    widget.entityType = UIEntity::EnemyCovenant;
    widget.entityIndex = 1;
    const std::string text = Source(UITextSource::RelationWithPlayerCovenant);
    // Taken from the game data, so the test holds whatever the treaties are called.
    const std::string war = " (" + g_gameData->GetTreatyName(3) + ")";
    const std::string alliance = " (" + g_gameData->GetTreatyName(8) + ")";
    auto lineOf = [&](int i)
    {
        const std::string name = g_gameClient->GetCovenantColoredName(i);
        const std::size_t at = text.find("$$ShortRelationWith$$ " + name);
        // A name that is not listed gives "missing", because substr would throw on a failed
        // search. For a last line without a line break the length becomes huge, and substr cuts it
        // at the end of the text.
        return at == std::string::npos ? std::string("missing") : text.substr(at, text.find('\n', at) - at);
    };
    // rfind with position 0 can match at the very start alone, so this checks how the text begins.
    EXPECT_EQ(text.rfind("$$RelationWith$$ C0 ", 0), 0u) << text;
    EXPECT_NE(lineOf(2).find(war), std::string::npos) << lineOf(2);
    EXPECT_NE(lineOf(3).find(war), std::string::npos) << lineOf(3); // a raid shows as war
    EXPECT_EQ(lineOf(4).find(" ("), std::string::npos) << lineOf(4);
    EXPECT_NE(lineOf(5).find(alliance), std::string::npos) << lineOf(5);
    // The list leaves out the shown covenant and the player's own.
    EXPECT_EQ(lineOf(1), "missing");
    EXPECT_EQ(lineOf(0), "missing");

    // For the player's own covenant: every known covenant's relation toward it.
    Covenant(2).SetRelationState(0, 3);
    // The same source now turns round: it lists how the others stand toward covenant 0. War can
    // come from covenant 2 alone, as the others are still at peace with it.
    widget.entityType = UIEntity::PlayerCovenant;
    const std::string mine = Source(UITextSource::RelationWithPlayerCovenant);
    EXPECT_EQ(mine.rfind("$$RelationTowards$$ C0 (", 0), 0u) << mine;
    for (int i = 1; i < 6; ++i)
        EXPECT_NE(mine.find("$$ShortRelationFrom$$ " + g_gameClient->GetCovenantColoredName(i)),
                  std::string::npos)
            << i;
    EXPECT_NE(mine.find(war), std::string::npos) << mine;
}

TEST_F(CovenantTextsTest, TaxesWithoutTradeRoutesShowBaseTaxesAndGuardCosts)
{
    AddCovenants(3);
    widget.entityType = UIEntity::PlayerCovenant;
    // The text keys come back unresolved between their $$ marks, so the checks do not depend on
    // any language.
    const std::string text = Source(UITextSource::CovenantTaxesVerbose);
    EXPECT_EQ(text.rfind("$$BaseTaxes$$: ", 0), 0u) << text;
    EXPECT_NE(text.find("$$NoTradeRoutes$$\n"), std::string::npos) << text;
    EXPECT_NE(text.find("$$GuardCosts$$: 0\n"), std::string::npos) << text;
}

TEST_F(CovenantTextsTest, SpyTextsNeedATargetAndAVariantBelowThree)
{
    AddCovenants(2);
    for (int source : {UITextSource::PropagandaTextRace, UITextSource::SabotageTextRace,
                       UITextSource::PositiveRumorTextRace, UITextSource::EspionageText})
        EXPECT_EQ(Source(source, 0), "") << source; // no selected covenant, no interaction entity
    // From here on there is a target, so an empty text can come from the variant number alone.
    g_gameClient->m_selectedCovenant = 1;
    for (int source : {UITextSource::PropagandaTextRace, UITextSource::SabotageTextRace,
                       UITextSource::NegativeRumorTextRace})
    {
        EXPECT_NE(Source(source, 0), "") << source;
        EXPECT_NE(Source(source, 2), "") << source;
        // One below the range, the first past it and one far outside; variants 0 to 2 are valid.
        for (int number : {-1, 3, 1000})
            EXPECT_EQ(Source(source, number), "") << source << " " << number;
    }
    // Variants count from 0 but their keys from 1, so variant 1 reads PropagandaText2.
    EXPECT_EQ(Source(UITextSource::PropagandaTextRace, 1).rfind("$$PropagandaText2$$", 0), 0u);
}

TEST_F(CovenantTextsTest, ListIndicesOutsideTheirListsGiveNothing)
{
    g_gameClient->m_relationCauses[9] = -0.04f;
    EXPECT_EQ(Source(UITextSource::CovenantRelationCause, 9), "^c001-0.04^c145");
    // The array's size is the first number past its end, the one that a check with the wrong
    // comparison would let through.
    for (int number : {-1, GameClient::kRelationCauses, 100000})
    {
        EXPECT_EQ(Source(UITextSource::CovenantRelationCause, number), "") << number;
        EXPECT_EQ(Source(UITextSource::PlanetStatus, number), "") << number;
    }
}

TEST_F(CovenantTextsTest, HiredSpiesNeedAServiceNpcAndATargetInTheList)
{
    AddCovenants(3);
    EntityClient* npc = game.env.AddEntity(60, 5.0f, 0.0f, 1.0f);
    // The spy is hired from covenant 1's member; the target is a separate choice, read from the
    // console variables below.
    npc->covenantIndex = 1;
    game.client.interactionEntity = [npc] { return npc; };
    // Already standing before the right entity is not enough: without the vendor flag the text is
    // empty, not the request to choose a target.
    EXPECT_EQ(Source(UITextSource::HireSpyPropagandaText), ""); // no service flag
    npc->isVendor = true;
    const std::string none = LIFESTONE_TEXT_KEY("HireSpyPropagandaNoRaceSelected", nullptr);
    // With covenants 0 to 2, the 3 is the first index past the list. An empty value must read as
    // no choice, not as covenant 0.
    for (const char* index : {"", "-1", "3", "99999"})
    {
        game.env.vars.FindOrCreate("spyCovenant1", "")->SetString(index);
        EXPECT_EQ(Source(UITextSource::HireSpyPropagandaText), none) << index;
    }
    game.env.vars.FindOrCreate("spyCovenant1", "")->SetString("2");
    const std::string text = Source(UITextSource::HireSpyPropagandaText);
    EXPECT_EQ(text.rfind("$$HireSpyPropagandaForX~", 0), 0u) << text;
    EXPECT_NE(text.find(g_gameClient->GetCovenantColoredName(2)), std::string::npos) << text;
    // The rumour text needs spyCovenant3 as well, so with the first two set it still asks for a
    // choice.
    game.env.vars.FindOrCreate("spyCovenant2", "")->SetString("2");
    EXPECT_EQ(Source(UITextSource::HireSpyNegativeRumorText),
              LIFESTONE_TEXT_KEY("HireSpyNegativeRumorNoRaceSelected", nullptr)); // no spyCovenant3
}

TEST_F(CovenantTextsTest, CraftingFactorIsEmptyWithoutABaseCost)
{
    // Without a base cost there is nothing to relate a factor to, so the text is empty and not a
    // number.
    AddCovenants(1);
    // The test database holds no crafting cost lists: every base cost is 0.
    for (int source : {UITextSource::CraftingRandomRarityCost, UITextSource::CraftingRemoveCurseCost,
                       UITextSource::CraftingJewelryCost, UITextSource::CraftingBootsCost})
        EXPECT_EQ(Source(source), "") << source;
}
TEST_F(CovenantTextsTest, TheCovenantsActivitiesShowInConditionsAndTimes)
{
    AddCovenants(3);
    widget.entityType = UIEntity::PlayerCovenant;
    struct Case
    {
        // A pointer to the member lets one loop set and clear a different flag for each case.
        bool PlayerCovenantClient::*flag;
        int condition;
    };
    const Case cases[] = {{&PlayerCovenantClient::beingRaided, UICondition::BeingRaided},
                          {&PlayerCovenantClient::raiding, UICondition::Raiding},
                          {&PlayerCovenantClient::hunting, UICondition::Hunting},
                          {&PlayerCovenantClient::foraging, UICondition::Foraging},
                          {&PlayerCovenantClient::onExpedition, UICondition::ExpeditionAdventure}};
    for (const Case& c : cases)
    {
        EXPECT_FALSE(widget.EvaluateCondition(c.condition)) << c.condition;
        own->*c.flag = true;
        EXPECT_TRUE(widget.EvaluateCondition(c.condition)) << c.condition;
        // Cleared again so that the next case starts with no activity, and a condition that looked
        // at the wrong flag would fail.
        own->*c.flag = false;
    }
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::BeingRaidedOrAttacked));
    // Being attacked satisfies the combined condition and its own, but must not pass for being
    // raided.
    own->beingAttacked = true;
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::BeingRaidedOrAttacked));
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::BeingAttacked));
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::BeingRaided));

    EXPECT_FALSE(widget.EvaluateCondition(UICondition::WaitingToHunt));
    // The expected text is made with the same formatter and arguments, so the test checks which
    // value is shown, not how a time is written.
    EXPECT_EQ(Source(UITextSource::HuntWaitTime), FormatSeconds(0.0f, true, 0.05f, 0.0f));
    own->waitBeforeNextActivity = 90.0f;
    own->huntTimeLeft = 3600.0f;
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::WaitingToHunt));
    EXPECT_EQ(Source(UITextSource::HuntWaitTime), FormatSeconds(90.0f, true, 0.05f, 0.0f));
    EXPECT_EQ(Source(UITextSource::HuntTime), FormatSeconds(3600.0f, true, 0.05f, 0.0f));

    // Statements: the first one's text, and whether its covenant is ignored.
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::OutstandingDiplomacyStatement));
    EXPECT_EQ(Source(UITextSource::DiplomacyStatement), "");
    auto statement = std::make_unique<DiplomacyStatement>();
    // Filled in before the move; after it the statement belongs to the list and is reached through
    // it.
    statement->covenant = 2;
    statement->text = "Leave our moons";
    own->statements.push_back(std::move(statement));
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::OutstandingDiplomacyStatement));
    EXPECT_EQ(Source(UITextSource::DiplomacyStatement), "Leave our moons");
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::DiplomacyStatementNemesis));
    // Spoken by the nemesis itself: the speaker is the nemesis entity, whatever its covenant.
    own->statements.back()->speaker = 33;
    // The speaker's entity number equals the nemesis entity's, which is what the condition
    // compares; covenant 2 plays no part.
    g_gameClient->m_state.nemesisEntity = 33;
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::DiplomacyStatementNemesis));
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::DiplomacyStatementArchNemesis));
    g_gameClient->m_state.nemesisEntity = -1;

    widget.entityType = UIEntity::EnemyCovenant;
    widget.entityIndex = 2;
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::AreIgnoringCovenant));
    own->SetCovenantIgnored(2, true);
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::AreIgnoringCovenant));

    // Without the player nothing of its covenant shows.
    game.client.m_localPlayer = nullptr;
    g_gameClient->SetLocalPlayer(nullptr);
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::AreIgnoringCovenant));
    EXPECT_EQ(Source(UITextSource::HuntTime), "");
    // Put back in both places, so that the fixture is taken down in the state it was built in.
    g_gameClient->SetLocalPlayer(&game.player);
    game.client.m_localPlayer = &game.player;
}

TEST_F(CovenantTextsTest, FriendsBeingRaidedComeBeforeTheAttackingQuests)
{
    AddCovenants(3);
    // The alliance is set on both sides, replacing the peace from AddCovenants; covenant 2 stays
    // at peace and so is no friend.
    Covenant(0).SetRelationState(1, CovenantTreaty::Alliance);
    Covenant(1).SetRelationState(0, CovenantTreaty::Alliance);
    EXPECT_EQ(Source(UITextSource::FriendCovenantAttackers), "");
    EXPECT_EQ(Source(UITextSource::CovenantAttackers), "");
    // A friend's raid is read from its mirror's record, while the player's own comes from own's
    // flag further down.
    Covenant(1).record.underRaid = true;
    Covenant(2).record.underRaid = true; // no friend: not listed
    std::string line;
    MakeTextKey(line, "CovenantBeingRaided", "%s", CovenantBase::GetColoredName(&Covenant(1)).c_str());
    EXPECT_EQ(Source(UITextSource::FriendCovenantAttackers), line + "\n");
    own->beingRaided = true;
    // The flag is set on own, but the name comes from the mirror, Covenant(0), as own was given no
    // name here.
    MakeTextKey(line, "CovenantBeingRaided", "%s", CovenantBase::GetColoredName(&Covenant(0)).c_str());
    EXPECT_EQ(Source(UITextSource::CovenantAttackers), line + "\n");
}
TEST_F(CovenantTextsTest, ACovenantsOfferedQuestShowsForItsWidgetsInPlaceOfTheSelectedEntitys)
{
    AddCovenants(2);
    QuestDefinition plain;
    auto quest = std::make_unique<QuestClient>();
    quest->definition = &plain;
    quest->level = 2;
    // The quest's number, its slot in the client and the entry in the covenant's offered list must
    // all be 0 for the lookup to meet.
    quest->questId = 0;
    // Taken before the move: the quest stays at the same address when the client takes it over, so
    // it can still be changed through this reference.
    QuestClient& offered = *quest;
    g_gameClient->SetQuest(0, std::move(quest));
    Covenant(1).record.offeredQuests = {0};
    widget.entityType = UIEntity::EnemyCovenant;
    widget.entityIndex = 1;
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::HasQuestAvailable));
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::HasSolvedQuest));
    // The quest stays in the covenant's list; the solved mark alone moves it from one condition to
    // the other.
    offered.solved = true;
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::HasQuestAvailable)) << "solved: no longer offered";
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::HasSolvedQuest));
    // Covenant 0 offers nothing, so the solved quest of covenant 1 must not show through.
    widget.entityIndex = 0;
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::HasSolvedQuest)) << "another covenant's quest";
}

} // namespace
