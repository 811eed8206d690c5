/*
 * Checks how a sentient gains and loses experience, levels and reputation, and what group size,
 * world modifiers and death do to it. The tests set the stats and the g_gameData tables by hand,
 * call one operation and compare the returned amount with the stats left behind. AddXp is the main
 * path: at a factor of 1 a level 1 grant comes to 100, which the expected numbers build on.
 * Several tables run their rows on one sentient, so each row first resets what the row before it
 * changed.
 */
#include "server/entities/SentientTestSupport.h"

#include "content/Database.h"
#include "server/game/WorldModifier.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

using sentienttest::SentientServer;

TEST(SentientProgressTest, DebtTakesHalfOfWhatItSwallows)
{
    SentientServer w;
    Sentient* s = w.Make();
    const struct
    {
        int debt;
        int gain;
        int kept;
        // With a debt of 100, a gain of 40 goes wholly to the debt, leaving 60 owed and half of
        // it, 20, kept. A gain of 150 loses half of the first 100 and keeps the other 50 whole: 50
        // + 50 = 100.
        int owed;
    } cases[] = {{100, 40, 20, 60}, {100, 150, 100, 0}, {0, 40, 40, 0}, {100, 100, 50, 0}};
    for (const auto& c : cases)
    {
        s->SetStat(CharacterStat::XpDebt, c.debt);
        EXPECT_EQ(s->PayXpDebt(c.gain), c.kept) << c.debt << " " << c.gain;
        EXPECT_EQ(s->GetStat(CharacterStat::XpDebt), c.owed) << c.debt << " " << c.gain;
    }
}

TEST(SentientProgressTest, OneGrantCanRaiseSeveralLevelsTakingEachStepAnew)
{
    SentientServer w;
    g_gameData->MaxLevel = 100;
    // One entry more than MaxLevel, so that the level itself can be the index up to 100.
    g_gameData->XpMultEachLevel.assign(101, 2.0f); // steps 100, 200, 400, ...
    Sentient* s = w.Make("ClassFixture");
    // Level 1 to 4 costs 100 + 200 + 400; 50 is left over.
    EXPECT_EQ(s->AddXp(1, XpSource::Plain, 7.5f), 750);
    EXPECT_EQ(s->GetStat(CharacterStat::Level), 4);
    EXPECT_EQ(s->GetStat(CharacterStat::Xp), 50);
    EXPECT_EQ(s->GetStat(CharacterStat::XpNeeded), 800);
    EXPECT_EQ(s->GetStat(CharacterStat::BaseStrength), 16);
    EXPECT_EQ(s->health, s->maxHealth);
}

TEST(SentientProgressTest, AStepOfZeroEndsTheLoopAndTheCapStopsLevels)
{
    SentientServer w;
    Sentient* s = w.Make();
    // A step of zero is always affordable, so a loop that kept paying it would never end. The
    // grant must stay as plain experience and the level must not move.
    s->SetStat(CharacterStat::XpNeeded, 0);
    EXPECT_EQ(s->AddXp(1, XpSource::Plain, 1.0f), 100);
    EXPECT_EQ(s->GetStat(CharacterStat::Xp), 100);
    EXPECT_EQ(s->GetStat(CharacterStat::Level), 1);

    s->SetStat(CharacterStat::Level, 100);
    s->SetStat(CharacterStat::Xp, 0);
    s->SetStat(CharacterStat::XpNeeded, 30);
    s->AddXp(100, XpSource::Plain, 1.0f);
    EXPECT_EQ(s->GetStat(CharacterStat::Level), 100);
    // The leftover fits a grant of 100 from which three steps of 30 were taken, though the level
    // stays at the cap.
    EXPECT_EQ(s->GetStat(CharacterStat::Xp), 10);
}

TEST(SentientProgressTest, AGrantShowsItsFloatingTextToThePlayer)
{
    SentientServer w;
    auto* player = w.Make<Player>();
    w.server.host.clients.resize(1);
    // The text is queued for the client whose playerId matches the player, so this link must exist
    // before the grant.
    w.server.host.clients[0].playerId = player->entityId;
    // The high step keeps the grant from causing a level-up, so the queue holds the grant's line
    // alone.
    player->SetStat(CharacterStat::XpNeeded, 1000000);
    EXPECT_EQ(player->AddXp(1, XpSource::Plain, 12.34f), 1234);
    const std::vector<std::string> lines = w.server.host.clients[0].QueuedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "dmg " + std::to_string(player->entityId) + " ^f006+1,234$$xp$$");

    // A source with a factor of its own.
    g_gameData->PickLockXpMult = 0.25f;
    EXPECT_EQ(player->AddXp(1, XpSource::LockPicked, 1.0f), 25);
}

TEST(SentientProgressTest, APlayersHarderModesRaiseEveryGrantItEarns)
{
    SentientServer w;
    auto* player = w.Make<Player>();
    player->SetStat(CharacterStat::XpNeeded, 1000000);
    const struct
    {
        bool unlucky;
        bool poverty;
        // Each mode adds 5 percent of the plain grant and the two add up: 1000 becomes 1100, where
        // multiplying them would give about 1102.
        int granted;
    } cases[] = {{false, false, 1000}, {true, false, 1050}, {false, true, 1050}, {true, true, 1100}};
    for (const auto& c : cases)
    {
        // Both flags are written in every row, because the same player still has those of the row
        // before.
        player->SetPlayerFlag(Player::kFlagUnlucky, c.unlucky);
        player->SetPlayerFlag(Player::kFlagPoverty, c.poverty);
        EXPECT_EQ(player->AddXp(1, XpSource::Plain, 10.0f), c.granted) << c.unlucky << c.poverty;
    }
}

TEST(SentientProgressTest, ALevelUpWhileDeadRaisesTheLevelButNotTheHealth)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture");
    s->SetHealth(0);
    EXPECT_TRUE(s->LevelUp(false));
    EXPECT_EQ(s->GetStat(CharacterStat::Level), 2);
    EXPECT_EQ(s->GetStat(CharacterStat::BaseDexterity), 13);
    EXPECT_EQ(s->health, 0);
}

TEST(SentientProgressTest, ReputationStopsBelowTheLastStepAndAtZero)
{
    SentientServer w;
    g_gameData->MaxReputationLevel = 2;
    g_gameData->BaseReputationNeededEachLevel = 100.0f;
    // Levels 0 to 2 each need an entry, and a factor of 1 keeps every step at 100. The gain of 250
    // then pays for two levels and leaves 50.
    g_gameData->ReputationMultEachLevel.assign(3, 1.0f);
    Sentient* s = w.Make();
    EXPECT_EQ(s->GetStat(CharacterStat::ReputationPointsNeeded), 100);
    EXPECT_EQ(s->GainReputation(250, 1), 250);
    EXPECT_EQ(s->GetStat(CharacterStat::ReputationLevel), 2);
    EXPECT_EQ(s->GetStat(CharacterStat::ReputationPoints), 50);
    s->GainReputation(500, 1);
    // At the last level 50 + 500 is held at 99, one short of the step.
    EXPECT_EQ(s->GetStat(CharacterStat::ReputationPoints), 99);

    g_gameData->CanLoseReputationLevel = false;
    s->LoseReputation(1000, 1);
    EXPECT_EQ(s->GetStat(CharacterStat::ReputationLevel), 2);
    EXPECT_EQ(s->GetStat(CharacterStat::ReputationPoints), 0);

    g_gameData->CanLoseReputationLevel = true;
    s->SetStat(CharacterStat::ReputationPoints, 10);
    s->LoseReputation(30, 1);
    EXPECT_EQ(s->GetStat(CharacterStat::ReputationLevel), 1);
    // 10 - 30 is 20 below zero, so one level is given up and its step of 100 pays the rest: 100 -
    // 20 = 80.
    EXPECT_EQ(s->GetStat(CharacterStat::ReputationPoints), 80);
}

TEST(SentientProgressTest, GroupSharesFollowTheNumberOfMembers)
{
    SentientServer w;
    Sentient* leader = w.Make();
    // The values fit half plus half divided by the members, leader included: two give 0.75, three
    // 0.667 and four 0.625. Each pass attaches one more follower to the same leader.
    const float expected[] = {0.75f, 2.0f / 3.0f, 0.625f};
    for (float share : expected)
    {
        ASSERT_TRUE(Sentient::AttachFollower(w.Make(), leader, -1, false));
        EXPECT_FLOAT_EQ(leader->groupXpShare, share);
        EXPECT_FLOAT_EQ(leader->GetFirstFollower()->groupXpShare, share);
    }
    Sentient::DetachAllFollowers(leader);
    EXPECT_FLOAT_EQ(leader->groupXpShare, 1.0f);
}

TEST(SentientProgressTest, DeathTellsEveryHater)
{
    SentientServer w;
    Sentient* victim = w.Make();
    Sentient* hater = w.Make();
    victim->AddHatedBy(hater);
    victim->OnDeath(nullptr);
    EXPECT_FALSE(victim->solid);
    const Event* type = g_eventSystem->FindEvent("EnemyKilled");
    // The event is looked up among the pending ones, as no frame has run to deliver it. It is
    // there even though the death had no killer.
    EXPECT_NE(w.server.game->FindPendingEvent(type, hater), nullptr);
}

// The world's rules scale what a grant gives, where they hold: world-wide, or on the sentient's level.
TEST(SentientProgressTest, TheWorldModifiersScaleTheGrantWhereTheyHold)
{
    SentientServer w(R"(
XpModBase
{
	Type WorldModifier
	BaseOnly 1
}
XpModDouble
{
	Base XpModBase
	ModifiedNumberMultExperience 1
}
)");
    const struct
    {
        int modifierLevel; // -1: the whole world
        int granted;
    } cases[] = {{-1, 200}, {0, 200}, {5, 100}};
    for (const auto& c : cases)
    {
        WorldModifier* modifier = WorldModifier::CreateFromEntry(g_database->FindEntry("XpModDouble"));
        ASSERT_NE(modifier, nullptr);
        modifier->levelIndex = c.modifierLevel;
        // The old modifier has to go before the next row, or it would still scale the grant and
        // hide the effect of the new level.
        for (WorldModifier* old : w.server.game->worldModifiers)
            delete old;
        w.server.game->worldModifiers = {modifier};
        Sentient* s = w.Make(); // on level 0, with the level it started at
        EXPECT_EQ(s->AddXp(1, XpSource::Plain, 1.0f), c.granted) << c.modifierLevel;
    }
}
