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

class ActorCovenantAiTest : public StarterGameDataTest
{
protected:
    // Merchants and bandits who have met, ticked for a game day in steps of a minute; the log holds
    // every relation, state and fear after each step.
    static std::string RunDay(uint32_t seed, bool started = true)
    {
        servertest::ScopedServerClasses classes;
        ScopedRandom random(seed);
        Game game;
        g_game = &game;
        FactionSystem factions;
        FactionSystem* savedFactions = g_factionSystem;
        g_factionSystem = &factions;
        auto* merchants = new ActorCovenant;
        auto* bandits = new ActorCovenant;
        game.AddCovenant(merchants);
        game.AddCovenant(bandits);
        merchants->SetDefinitionByName("CovenantMerchants");
        bandits->SetDefinitionByName("CovenantBandits");
        for (ActorCovenant* c : {merchants, bandits})
        {
            c->DeriveTimerRanges();
            EXPECT_GE(c->factionIndex, 0);
        }
        game.MeetCovenants(merchants, bandits);
        game.diplomacyStarted = started;
        std::string log;
        constexpr float kStep = 60.0f;
        for (int minute = 0; minute < 24 * 60; ++minute)
        {
            game.elapsed = GameTime::AddSeconds(game.elapsed, kStep);
            for (ActorCovenant* c : {merchants, bandits})
            {
                c->Update(kStep);
                const int other = c == merchants ? bandits->index : merchants->index;
                log +=
                    FormatString("%d %d %.3f %d %.3f\n", minute, c->index, double(c->GetRelation(other)),
                                 c->GetRelationState(other), double(c->perCovenant[std::size_t(other)].fear));
            }
        }
        g_factionSystem = savedFactions;
        g_game = nullptr;
        return log;
    }
};

TEST_F(ActorCovenantAiTest, ADayFromOneSeedGivesTheSameLogTwice)
{
    testing::internal::CaptureStderr();
    const std::string first = RunDay(11);
    const std::string second = RunDay(11);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunDay(12)); // the relations drift by the draws
    EXPECT_EQ(errors.find("rror"), std::string::npos) << errors;
}

TEST_F(ActorCovenantAiTest, NothingMovesBeforeDiplomacyStarts)
{
    const std::string log = RunDay(11, false);
    std::size_t lines = 0, unchanged = 0;
    for (std::size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at)
        ++lines;
    for (std::size_t at = 0; (at = log.find(" 50.000 2 0.000\n", at)) != std::string::npos; ++at)
        ++unchanged; // relation 50, peace, no fear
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
    a->SetRelation(b->index, 33.0f);
    a->SetRelationState(b->index, CovenantTreaty::War);
    a->perCovenant[std::size_t(b->index)].fear = 4.5f;
    a->influencePools = {1, 2, 3, 4};
    a->raidTarget = b->index;
    a->monsterDamage = 7.0f;
    MessageBuffer buffer;
    a->Save(buffer);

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
    bad.WriteUInt(0x80000000u);
    ActorCovenant refused;
    bad.position = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(refused.Load(bad, kSavedFileVersion));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Covenant record"), std::string::npos);
    g_game = nullptr;
}
