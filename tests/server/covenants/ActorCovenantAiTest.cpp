/*
 * Runs two AI covenants through game time in steps of a minute and compares the text logs of their
 * relation, state and fear. CovenantPair holds the game, points the globals at it, and gets its
 * covenants either from Meet or from a saved buffer; Run then moves the clock and updates both in
 * a fixed order. The updates draw random numbers, so a run can only be repeated with a
 * ScopedRandom of the same seed in place. The remaining tests check the saved record field by
 * field and the effect of a war's age on the relation.
 */
#include "gamedata/StarterGameData.h"

#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/GameEnums.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Entity.h"
#include "support/ScopedRandom.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr float kStep = 60.0f; // a game minute a step
// Minutes in a day, and at one minute a step also the steps of a day: 1440.
constexpr int kDay = 24 * 60;

// Merchants and bandits in a game of their own. Fresh ones have met; loaded ones come from saved
// records.
struct CovenantPair
{
    CovenantPair()
    {
        g_game = &game;
        saved = g_factionSystem;
        g_factionSystem = &factions;
        // A reference to the pointer, so that the assignment below fills pair itself and not a
        // copy.
        for (ActorCovenant*& c : pair)
        {
            c = new ActorCovenant;
            game.AddCovenant(c);
        }
    }
    // This body runs before the members are destroyed, so the globals no longer point at game and
    // factions when those go.
    ~CovenantPair()
    {
        g_factionSystem = saved;
        g_game = nullptr;
    }
    // For fresh worlds only. A loaded world skips it and takes its definitions and relations from
    // the record.
    void Meet()
    {
        pair[0]->SetDefinitionByName("CovenantMerchants");
        pair[1]->SetDefinitionByName("CovenantBandits");
        for (ActorCovenant* c : pair)
        {
            // The ranges come from the definition, so this has to follow SetDefinitionByName.
            c->DeriveTimerRanges();
            EXPECT_GE(c->factionIndex, 0);
        }
        game.MeetCovenants(pair[0], pair[1]);
    }
    // Steps of a minute from the given one; each adds every relation, state and fear to the log.
    void Run(int from, int to)
    {
        // The minute only labels the log lines; game time comes from game.elapsed. Two runs that
        // are to be compared need the same labels, so a resumed afternoon starts at 720 and not at
        // 0.
        for (int minute = from; minute < to; ++minute)
        {
            // The clock moves once before both updates, so both covenants see the same time within
            // a step.
            game.elapsed = GameTime::AddSeconds(game.elapsed, kStep);
            for (ActorCovenant* c : pair)
            {
                c->Update(kStep);
                const int other = pair[c == pair[0] ? 1 : 0]->index;
                // Differences below the third decimal do not show in the log.
                // NothingMovesBeforeDiplomacyStarts searches for the end of this line as text, so
                // a change of format has to be made there too.
                log += FormatString("%d %d %.3f %d %.3f\n", minute, c->index, double(c->GetRelation(other)),
                                    c->GetRelationState(other), double(c->perCovenant[std::size_t(other)].fear));
            }
        }
    }
    MessageBuffer Save() const
    {
        // The clock goes first and then the covenants in the order of pair; Load has to read in
        // the same order.
        MessageBuffer buffer;
        game.elapsed.Write(buffer);
        for (const ActorCovenant* c : pair)
            c->Save(buffer);
        return buffer;
    }
    bool Load(MessageBuffer& buffer)
    {
        // Reading starts at the front, wherever writing or an earlier read left the position.
        buffer.position = 0;
        game.elapsed.Read(buffer);
        for (ActorCovenant* c : pair)
            if (!c->Load(buffer, kSavedFileVersion))
                return false;
        // As the world file does once its entities are back.
        for (ActorCovenant* c : pair)
            c->RestoreMembers();
        return true;
    }

    // Members are destroyed from the bottom up: factions before game, and game before classes.
    servertest::ScopedServerClasses classes;
    Game game;
    FactionSystem factions;
    FactionSystem* saved = nullptr;
    ActorCovenant* pair[2] = {};
    std::string log;
};
} // namespace

class ActorCovenantAiTest : public StarterGameDataTest
{
protected:
    // A game day from the seed; the log of every step.
    static std::string RunDay(uint32_t seed, bool started = true)
    {
        // The seed comes before the world, so that draws made while the world is built repeat as
        // well.
        ScopedRandom random(seed);
        CovenantPair world;
        world.Meet();
        world.game.diplomacyStarted = started;
        world.Run(0, kDay);
        return world.log;
    }
};

TEST_F(ActorCovenantAiTest, SavedAtNoonAndLoadedAgainTheDayGoesOnAsBefore)
{
    std::string continuous, resumed;
    MessageBuffer noon;
    {
        ScopedRandom random(21);
        CovenantPair world;
        world.Meet();
        world.game.diplomacyStarted = true;
        world.Run(0, kDay / 2);
        noon = world.Save();
        // The random streams are the server's, not the world's: both afternoons draw from one seed.
        ScopedRandom afternoon(22);
        // The loaded world has no morning in its log, so this one's morning is dropped before the
        // two are compared.
        world.log.clear();
        world.Run(kDay / 2, kDay);
        continuous = world.log;
    }
    {
        // Meet is not called here, so a value the record fails to carry can show up as a different
        // afternoon.
        CovenantPair world;
        ASSERT_TRUE(world.Load(noon));
        // Save writes the clock and the two covenants but not this flag of the game, so it is set
        // by hand.
        world.game.diplomacyStarted = true;
        ScopedRandom afternoon(22);
        world.Run(kDay / 2, kDay);
        resumed = world.log;
    }
    // Two empty logs would be equal too.
    EXPECT_FALSE(continuous.empty());
    EXPECT_EQ(continuous, resumed);
}

TEST_F(ActorCovenantAiTest, ADayFromOneSeedGivesTheSameLogTwice)
{
    testing::internal::CaptureStderr();
    const std::string first = RunDay(11);
    const std::string second = RunDay(11);
    // The capture ends here, so the run with seed 12 below is not part of the error check.
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunDay(12)); // the relations drift by the draws
    // Without its first letter the word matches both "Error" and "error".
    EXPECT_EQ(errors.find("rror"), std::string::npos) << errors;
}

TEST_F(ActorCovenantAiTest, NothingMovesBeforeDiplomacyStarts)
{
    const std::string log = RunDay(11, false);
    std::size_t lines = 0, unchanged = 0;
    // The ++at steps past the newline just found; without it find would return the same place for
    // ever.
    for (std::size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at)
        ++lines;
    // The leading space and the closing newline tie the match to whole fields, so a relation of
    // 150.000 would not count.
    for (std::size_t at = 0; (at = log.find(" 50.000 2 0.000\n", at)) != std::string::npos; ++at)
        ++unchanged; // relation 50, peace, no fear
    // Two covenants write a line each per minute: 2 * 1440 = 2880.
    EXPECT_EQ(lines, std::size_t(2 * 24 * 60));
    EXPECT_EQ(unchanged, lines);
}

TEST_F(ActorCovenantAiTest, TheRecordReadsBackAndBadCountsAreRefused)
{
    servertest::ScopedServerClasses classes;
    Game game;
    g_game = &game;
    auto* a = new ActorCovenant;
    auto* b = new ActorCovenant;
    game.AddCovenant(a);
    game.AddCovenant(b);
    a->SetDefinitionByName("CovenantMerchants");
    a->SetRelationState(b->index, CovenantTreaty::War); // a war started lowers the relation: set it after
    a->SetRelation(b->index, 33.0f);
    a->perCovenant[std::size_t(b->index)].fear = 4.5f;
    a->influencePools = {1, 2, 3, 4};
    a->raidTarget = b->index;
    a->monsterDamage = 7.0f;
    MessageBuffer buffer;
    a->Save(buffer);

    // Never added to the game, and given no definition: what it holds after the load comes from
    // the record.
    ActorCovenant back;
    buffer.position = 0;
    ASSERT_TRUE(back.Load(buffer, kSavedFileVersion));
    EXPECT_EQ(back.definitionIndex, a->definitionIndex);
    EXPECT_FLOAT_EQ(back.GetRelation(b->index), 33.0f);
    EXPECT_EQ(back.GetRelationState(b->index), int(CovenantTreaty::War));
    EXPECT_FLOAT_EQ(back.perCovenant[std::size_t(b->index)].fear, 4.5f);
    EXPECT_EQ(back.influencePools[3], 4);
    EXPECT_EQ(back.raidTarget, b->index);
    EXPECT_FLOAT_EQ(back.monsterDamage, 7.0f);
    EXPECT_GT(back.diplomacyTimer.max, 0.0f); // the ranges come from the definition again

    // A relation count of 2^31 (read as a negative int before) is refused with an error.
    MessageBuffer bad;
    // Written by hand in the order Load reads, up to the relation count. A change to the record's
    // layout has to be repeated here, or the load may fail at another field.
    bad.WriteInt(a->definitionIndex);
    bad.WriteString("");
    for (int v : {1, 0})
        bad.WriteInt(v);
    bad.WriteBool(false);
    bad.WriteBool(false);
    WorldPos2().Write(bad);
    bad.WriteInt(-1);
    bad.WriteInts({});
    a->stats.WriteWithCount(bad);
    // As a signed 32-bit int these bits are -2147483648, which a check against an upper limit
    // alone would let through.
    bad.WriteUInt(0x80000000u);
    ActorCovenant refused;
    bad.position = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(refused.Load(bad, kSavedFileVersion));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Covenant record"), std::string::npos);
    g_game = nullptr;
}

TEST_F(ActorCovenantAiTest, AWarOlderThanItsLongestTimeWearsTheHatredDown)
{
    // Bitter enemies at war, either for two days or since a minute ago; an hour of diplomacy.
    auto relationAfterAnHour = [](int warMinutesAgo)
    {
        // Both calls use the same seed, so the two runs differ only in when the war began.
        ScopedRandom random(5);
        CovenantPair world;
        world.Meet();
        world.game.diplomacyStarted = true;
        world.game.elapsed = GameTime::FromMinutes(3 * kDay, 0.0f);
        // Starting the clock at minute 4320 leaves room for the old war: it begins at 4320 - 2880
        // = 1440, the fresh one at 4319.
        const GameTime since = GameTime::FromMinutes(3 * kDay - warMinutesAgo, 0.0f);
        for (int side = 0; side < 2; ++side)
        {
            const int other = world.pair[1 - side]->index;
            world.pair[side]->SetRelationStateAt(other, CovenantTreaty::War, since, true);
            // Comes after the war state, because starting a war can move the relation away from
            // the 5 wanted here.
            world.pair[side]->SetRelation(other, 5.0f);
        }
        world.Run(0, 60);
        return world.pair[0]->GetRelation(world.pair[1]->index);
    };
    const float old = relationAfterAnHour(2 * kDay);
    const float fresh = relationAfterAnHour(1);
    // The margin of 8 points keeps a tiny difference between the two runs from passing as an
    // effect.
    EXPECT_GT(old, fresh + 8.0f) << "old war " << old << ", fresh war " << fresh;
}
