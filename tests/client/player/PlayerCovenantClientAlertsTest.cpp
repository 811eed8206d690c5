/*
 * Drives the player's covenant through its alerts and diplomacy and checks what it plays, shows
 * and stores. A subclass records sounds and warnings and supplies the list of other covenants.
 * Health warnings, the raid alarm and the relation states come out of Update, which has to run
 * after a change, while statements and offers take effect in the call that brings them. State
 * carries over from step to step within a test, so the order of the calls is part of what is
 * checked.
 */
#include "client/player/PlayerCovenantClient.h"

#include "client/CovenantClient.h"
#include "client/player/CovenantTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using covenanttest::CovenantEnvironment;

// The mirror with its sounds and warnings recorded, among covenants of its own.
class RecordingCovenant : public PlayerCovenantClient
{
public:
    void PlayCovenantSound(int sound) override { played.push_back(sound); }
    void ShowWarning(const std::string& key) override { warnings.push_back(key); }
    int GameCovenantCount() const override { return int(others.size()); }
    // Answers from the others added by the test, with null for an index outside them, -1 included.
    const CovenantBase* GameCovenant(int i) const override
    {
        return i >= 0 && i < int(others.size()) ? others[std::size_t(i)].get() : nullptr;
    }
    // Numbering starts at 0 on each call, so a covenant's number equals its place in the list only
    // when this is called once.
    void AddOthers(int n)
    {
        for (int i = 0; i < n; ++i)
            others.push_back(std::make_unique<CovenantClient>(i));
    }
    std::vector<int> played;
    std::vector<std::string> warnings;
    std::vector<std::unique_ptr<CovenantClient>> others;
};

TEST(PlayerCovenantClientAlertsTest, LifestoneWarningsShowOnlyTheFirstRuleThatHolds)
{
    CovenantEnvironment env;
    struct Step
    {
        int health;
        const char* expected; // "" for none
    };
    // The steps run on one covenant, so each is judged against the health before it. A warning
    // needs a fall through a limit: 90 to 60 passes 0.75 and warns, 60 to 50 passes none, and 5 to
    // 2 starts below the lowest. Going up to 75 is silent, but it arms the limit again, so 74
    // warns.
    const Step steps[] = {
        {100, ""},
        {80, ""},
        {5, "$$LifestoneAlmostDestroyed$$"}, // 0.8 to 0.05 in one frame: the worst only
        {2, ""},
        {90, ""},
        {60, "$$LifestoneIsDamaged$$"},
        {50, ""}, // 0.5 is not below 0.5
        {75, ""},
        {74, "$$LifestoneIsDamaged$$"},
    };
    RecordingCovenant covenant;
    covenant.SetMaxHealth(100);
    for (const Step& step : steps)
    {
        covenant.warnings.clear();
        covenant.SetHealth(step.health);
        covenant.Update(0.05f);
        const std::string shown = covenant.warnings.empty() ? "" : covenant.warnings[0];
        EXPECT_EQ(shown, step.expected) << "health " << step.health;
        EXPECT_LE(covenant.warnings.size(), 1u);
    }
    // Health 0 with no maximum set would otherwise look like a destroyed lifestone.
    RecordingCovenant noMax;
    noMax.SetHealth(0);
    noMax.Update(0.05f);
    EXPECT_TRUE(noMax.warnings.empty()) << "a maximum below 1 counts as full health";
}

TEST(PlayerCovenantClientAlertsTest, RaidAlarmRepeatsEveryFiveSecondsWhileRaided)
{
    CovenantEnvironment env;
    RecordingCovenant covenant;
    covenant.beingRaided = true;
    std::vector<float> alarms;
    float t = 0.0f;
    // Frame 0 passes no time and the other 220 pass 0.05 each, 11 seconds in all. That leaves room
    // for alarms at 0, 5 and 10, with the next due only at 15.
    for (int frame = 0; frame <= 220; ++frame, t += 0.05f)
    {
        covenant.played.clear();
        covenant.Update(frame == 0 ? 0.0f : 0.05f);
        if (!covenant.played.empty() && covenant.played[0] == PlayerCovenantClient::kAlarmSound)
            alarms.push_back(t);
    }
    ASSERT_EQ(alarms.size(), 3u);
    EXPECT_NEAR(alarms[0], 0.0f, 1e-3f);
    // The tolerance is a little over one frame, since the summed float steps can reach the limit
    // one frame late.
    EXPECT_NEAR(alarms[1], 5.0f, 0.06f);
    EXPECT_NEAR(alarms[2], 10.0f, 0.06f);

    // The last alarm rang about one second before the loop ended. Its countdown outlives the raid,
    // so a new attack does not ring at once, and an attack uses the same countdown as a raid.
    covenant.beingRaided = false;
    covenant.Update(1.0f);
    covenant.beingAttacked = true;
    covenant.played.clear();
    covenant.Update(0.05f);
    EXPECT_TRUE(covenant.played.empty()) << "the countdown has not reached 0 yet";
    covenant.Update(5.0f);
    EXPECT_EQ(covenant.played.size(), 1u);
}

TEST(PlayerCovenantClientAlertsTest, StatementQueueReplacesAndDrops)
{
    CovenantEnvironment env;
    RecordingCovenant covenant;
    covenant.AddDiplomacyStatement(1, 10, -1, "Envoy", "first");
    covenant.AddDiplomacyStatement(2, 11, -1, "Other", "other");
    // The replacement goes to the end of the queue instead of taking the old place, so covenant
    // 2's statement is now first. It is also the one call with 0 as its third argument, and it
    // plays the taunt sound where the others play the treaty sound.
    covenant.AddDiplomacyStatement(1, 12, 0, "Envoy2", "second");
    ASSERT_EQ(covenant.statements.size(), 2u);
    EXPECT_EQ(covenant.GetFirstStatementText(), "other") << "the second of covenant 1 replaced the first";
    EXPECT_EQ(covenant.statements[1]->text, "second");
    EXPECT_EQ(covenant.played, (std::vector<int>{PlayerCovenantClient::kTreatyRequestSound,
                                                 PlayerCovenantClient::kTreatyRequestSound,
                                                 PlayerCovenantClient::kTauntSound}));
    // Speaker 11 is still waiting with the statement from covenant 2, so this one is dropped
    // although covenant 3 has none in the queue.
    covenant.AddDiplomacyStatement(3, 11, -1, "Other", "again");
    EXPECT_EQ(covenant.statements.size(), 2u) << "a waiting speaker's statement is dropped, whatever covenant";
    EXPECT_FALSE(covenant.HasStatementFromSpeaker(-1));
    covenant.RemoveCovenantStatement(2);
    EXPECT_EQ(covenant.GetFirstStatementSpeaker(), 12);
    // No statement belongs to covenant -1, so the one left from covenant 1 stays.
    covenant.RemoveCovenantStatement(-1);
    EXPECT_TRUE(covenant.HasDiplomacyStatement());
}

TEST(PlayerCovenantClientAlertsTest, OffersAndIgnoreBits)
{
    CovenantEnvironment env;
    RecordingCovenant covenant;
    covenant.AddOthers(3);
    IncomingOffer offer;
    offer.offer.items.push_back({0, TradeOffer::kMoney, 10});
    offer.type = 2;
    // With three others the valid indices are 0 to 2.
    covenant.SetIncomingOffer(5, offer);
    EXPECT_TRUE(covenant.played.empty()) << "an index outside the game's list: not stored, no sound";
    EXPECT_EQ(covenant.GetIncomingOffer(5), nullptr);
    covenant.SetIncomingOffer(1, offer);
    ASSERT_NE(covenant.GetIncomingOffer(1), nullptr);
    EXPECT_EQ(covenant.GetIncomingOffer(1)->type, 2);
    EXPECT_EQ(covenant.played, std::vector<int>{PlayerCovenantClient::kTreatyRequestSound});
    EXPECT_EQ(covenant.FindPendingOfferCovenant(), 1);

    covenant.IgnoreIncomingOffer(1);
    EXPECT_EQ(covenant.FindPendingOfferCovenant(), -1) << "ignored for the rest of the game";
    covenant.played.clear();
    covenant.SetIncomingOffer(1, offer);
    EXPECT_TRUE(covenant.played.empty()) << "an ignored covenant's offer is dropped";
    IncomingOffer withdrawn;
    withdrawn.type = 4;
    covenant.SetIncomingOffer(1, withdrawn);
    EXPECT_EQ(covenant.GetIncomingOffer(1)->type, 4) << "an empty offer from an ignored covenant is still stored";
    EXPECT_TRUE(covenant.GetIncomingOffer(1)->offer.items.empty());

    // Covenant 2 has not been ignored yet, so its offer is stored; clearing then removes the items
    // and leaves the entry itself in place.
    covenant.SetIncomingOffer(2, offer);
    covenant.ClearIncomingOffer(2);
    EXPECT_TRUE(covenant.GetIncomingOffer(2)->offer.items.empty());
    EXPECT_EQ(covenant.GetIncomingOffer(2)->type, 2) << "clearing keeps the type";

    covenant.SetCovenantIgnored(2, true);
    EXPECT_TRUE(covenant.IsCovenantIgnored(2));
    EXPECT_FALSE(covenant.IsCovenantIgnored(-1));
    EXPECT_FALSE(covenant.IsCovenantIgnored(40));
    // The size is compared with the one just before the call, so the check does not depend on what
    // is already queued.
    const std::size_t waiting = covenant.statements.size();
    covenant.AddDiplomacyStatement(2, 30, -1, "Envoy", "words");
    EXPECT_EQ(covenant.statements.size(), waiting) << "an ignored covenant's statements are dropped";
}

TEST(PlayerCovenantClientAlertsTest, RelationStatesFollowTheOtherCovenants)
{
    CovenantEnvironment env;
    RecordingCovenant covenant;
    // The covenant's own number matters here: Update asks each of the others for its state towards
    // 2 and stores the answer under that other's index. State 4, set on covenant 0 towards 2, is
    // therefore read back as the state for 0.
    covenant.index = 2;
    covenant.AddOthers(2);
    covenant.others[0]->SetRelationState(2, 4);
    covenant.Update(0.05f);
    EXPECT_EQ(covenant.GetRelationState(0), 4);
    EXPECT_EQ(covenant.GetRelationState(1), covenant.others[1]->GetRelationState(2));
    covenant.others[1]->SetRelationState(2, PlayerCovenantClient::kAlliance);
    // One raid flag on an ally answers both questions, raided and under attack.
    covenant.others[1]->record.underRaid = true;
    covenant.Update(0.05f);
    EXPECT_TRUE(covenant.IsAllyBeingRaided());
    EXPECT_TRUE(covenant.IsAllyUnderAttack());
    // No Update runs between this line and the check, so elimination is looked at when the
    // question is asked.
    covenant.eliminated = true;
    EXPECT_FALSE(covenant.IsAllyBeingRaided());
}
} // namespace
