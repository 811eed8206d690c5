// News quests change the world once, when they are made: stats floor at 0, a covenant's only planet
// keeps a little population, small moves are dropped, and a load never applies them again.
#include "server/ServerTestSupport.h"

#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/PlanetType.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

namespace
{
const char* kNews = R"(
TestStatNews
{
	Type Quest
	QuestType CovenantStatChange
	CovenantStat Money
	StatMinChange -500
	StatMaxChange -500
}
TestPopulationNews
{
	Type Quest
	QuestType PopulationChange
}
TestInfluenceGain
{
	Type Quest
	QuestType InfluenceGain
	StatMinPercentChange 10
	StatMaxPercentChange 10
}
)";

struct NewsWorld
{
    NewsWorld() : server(kNews)
    {
        g_gameData->ActorCovenantQuestWeightMult = 1.0f;
        covenant = new ActorCovenant;
        server.game->AddCovenant(covenant);
        planetType.MaxPopulationMult = 1.0f;
        planetSize.PlanetSize = 10;
        planet = new Actor;
        planet->hasRecruitData = true;
        planet->planetType = &planetType;
        planet->monsterType = &planetSize;
        server.game->AddEntity(planet, 0, false);
        planet->covenantIndex = covenant->index;
        covenant->members.emplace_back(planet);
    }
    Quest* Make(const char* name)
    {
        auto* quest = new Quest;
        quest->InitNew(3, 7, g_database->FindEntry(name), server.game->elapsed);
        quest->index = int(server.game->worldQuests.size());
        server.game->worldQuests.push_back(quest);
        definition = *quest->definition;
        quest->definition = &definition;
        return quest;
    }

    ScopedRandom random{777u};
    servertest::ScopedServer server;
    ActorCovenant* covenant = nullptr;
    PlanetType planetType;
    MonsterType planetSize;
    Actor* planet = nullptr;
    QuestDefinition definition;
};
} // namespace

TEST(QuestCreationEventsTest, AStatLossStopsAtZeroUnlessItMayGoNegativeAndALoadAppliesNothing)
{
    NewsWorld w;
    Quest* quest = w.Make("TestStatNews");
    w.covenant->stats.Set(int(CovenantStat::Money), 200);
    quest->CreateWorldObjects(false, nullptr);
    EXPECT_EQ(w.covenant->stats.Get(int(CovenantStat::Money)), 0);

    w.covenant->stats.Set(int(CovenantStat::Money), 200);
    quest->CreateWorldObjects(true, nullptr); // restoring a saved quest changes nothing again
    EXPECT_EQ(w.covenant->stats.Get(int(CovenantStat::Money)), 200);

    w.definition.StatCanGoNegative = true;
    quest->CreateWorldObjects(false, nullptr);
    EXPECT_EQ(w.covenant->stats.Get(int(CovenantStat::Money)), -300);
}

TEST(QuestCreationEventsTest, PopulationMovesAreCappedFlooredAndTooSmallOnesDropped)
{
    NewsWorld w;
    struct Case
    {
        float start;
        int change;
        float share;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 0, 0.05f, 1.0f},   // 0.05 is no news
        {1.0f, -5, 0.0f, 0.25f},  // the only planet keeps 0.25
        {0.2f, -5, 0.0f, 0.2f},   // already below 0.25: nothing
        {10.0f, 3, 0.0f, 10.0f},  // at its recruit value it grows no more
        {8.0f, 5, 0.0f, 10.0f},   // and never past it
    };
    for (const Case& c : cases)
    {
        Quest* quest = w.Make("TestPopulationNews");
        w.definition.StatMinChange = w.definition.StatMaxChange = c.change;
        w.definition.StatMinPercentChange = w.definition.StatMaxPercentChange = c.share;
        w.planet->SetPopulation(c.start, false);
        quest->CreateWorldObjects(false, nullptr);
        EXPECT_NEAR(w.planet->GetPopulation(), c.expected, 0.01f) << c.start << " by " << c.change;
    }
}

TEST(QuestCreationEventsTest, AnInfluenceGainNeverGivesMoreThanTheCovenantHad)
{
    NewsWorld w;
    g_gameData->MaxInfluence = 100000;
    w.covenant->influencePools = {0, 0, 5, 0};
    auto* rich = new ActorCovenant;
    w.server.game->AddCovenant(rich);
    rich->influencePools = {0, 0, 995, 0};
    rich->destroyed = true; // only counts toward nothing: the average is the live covenant's own 5
    Quest* quest = w.Make("TestInfluenceGain");
    quest->CreateWorldObjects(false, nullptr);
    EXPECT_EQ(w.covenant->GetInfluence(), 10); // 10 x 5 = 50, held to the 5 it had

    w.server.game->LoseInfluence(w.covenant, 25);
    EXPECT_EQ(w.covenant->GetInfluence(), 0); // never below nothing
}
