// An AI covenant's knowledge of the world, its members' task targets, recruit attempts and fleets.
#include "server/covenants/ActorCovenant.h"

#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/covenants/AiCovenantArena.h"
#include "world/level/Level.h"

#include "core/MessageBuffer.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>


TEST(ActorCovenantKnowledgeTest, AVisitRecordsSightingsAndKnownLevelsEvenOnAFullyExploredLevel)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    Actor* planet = k.Member("MonsterPlanet", nullptr, 150.0f, 150.0f);
    own->MarkLevelFullyExplored(0);
    g_world->GetLevel(0)->AddGate(WorldPos2(0, 120.0f, 120.0f), 1, 0, false, 0);
    own->RecordVisit(WorldPos2(0, 110.0f, 110.0f), nullptr);
    EXPECT_TRUE(own->HasSighting(planet));
    EXPECT_EQ(own->FindSighting(planet)->covenantIndex, -1);
    EXPECT_TRUE(own->IsLevelFullyExplored(0));
    EXPECT_TRUE(own->IsLevelKnown(1)); // the gate beside the visit leads there

    // On a level still being explored the block is marked and the level known.
    own->RecordVisit(WorldPos2(1, 250.0f, 50.0f), nullptr);
    EXPECT_TRUE(own->IsBlockExplored(1, 2));
    EXPECT_FALSE(own->IsBlockExplored(1, 3));
    // Out of range: nothing, no crash.
    own->RecordVisit(WorldPos2(7, 10.0f, 10.0f), nullptr);
    own->RecordVisit(WorldPos2(0, 900.0f, 10.0f), nullptr);
    own->RemoveSighting(planet->position);
    EXPECT_FALSE(own->HasSighting(planet));
}

TEST(ActorCovenantKnowledgeTest, TwoScoutsNeverShareATargetAndTheSearchEndsThroughGateLoops)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    Actor* first = k.Member("MonsterShip", own, 150.0f, 150.0f, 1);
    Actor* second = k.Member("MonsterShip", own, 150.0f, 150.0f, 1);
    first->taskTarget = own->GetScoutTarget(first, first->position);
    second->taskTarget = own->GetScoutTarget(second, second->position);
    ASSERT_GE(first->taskTarget.cell, 0);
    ASSERT_GE(second->taskTarget.cell, 0);
    EXPECT_GE(WorldPos2::Distance(first->taskTarget, second->taskTarget), g_gameData->GridSize + 1.0f);
    EXPECT_FLOAT_EQ(first->taskTarget.x, 150.0f); // its own block first

    // Both levels explored, joined by gates both ways: the search visits each once and falls back on
    // the oldest foreign sighting.
    own->MarkLevelFullyExplored(0);
    own->MarkLevelFullyExplored(1);
    g_world->GetLevel(0)->AddGate(WorldPos2(0, 50.0f, 50.0f), 1, 0, false, 0);
    g_world->GetLevel(1)->AddGate(WorldPos2(1, 50.0f, 50.0f), 0, 0, false, 0);
    EXPECT_EQ(own->GetScoutTarget(first, first->position).cell, -1);
    ActorCovenant::Sighting older, newer, mine;
    older.position = WorldPos2(1, 300.0f, 300.0f);
    older.covenantIndex = 1;
    newer = older;
    newer.position = WorldPos2(1, 100.0f, 300.0f);
    newer.seenAt.hours = 2;
    mine = older;
    mine.covenantIndex = own->index;
    mine.seenAt.days = -1;
    own->sightings = {newer, mine, older};
    const WorldPos2 target = own->GetScoutTarget(first, first->position);
    EXPECT_EQ(target.cell, 1);
    EXPECT_FLOAT_EQ(target.x, 300.0f);
}

TEST(ActorCovenantKnowledgeTest, ABlockOutsideThePlayCircleIsMarkedAndNeverATarget)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    g_gameData->OutOfLevelDistance = 150.0f;
    g_gameData->HalfLevelWidth = g_gameData->HalfLevelHeight = 200.0f;
    Actor* scout = k.Member("MonsterShip", own, 50.0f, 50.0f, 1);
    const WorldPos2 target = own->GetScoutTarget(scout, scout->position);
    ASSERT_EQ(target.cell, 0);
    EXPECT_LE(WorldPos2::Distance(target, WorldPos2(0, 200.0f, 200.0f)), 150.0f);
    EXPECT_TRUE(own->IsBlockExplored(0, 0)); // the corner block lies outside
}

TEST(ActorCovenantKnowledgeTest, ColonizeAndAttackTargetsFollowValueAndWar)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    ActorCovenant* other = k.covenants[1];
    auto sighting = [](float x, int covenant, float value)
    {
        ActorCovenant::Sighting s;
        s.position = WorldPos2(0, x, 100.0f);
        s.covenantIndex = covenant;
        s.value = value;
        return s;
    };
    // Worth too little, or owned: nothing to settle.
    own->sightings = {sighting(100.0f, -1, 3.0f), sighting(200.0f, other->index, 9.0f)};
    EXPECT_EQ(own->GetColonizeTarget(nullptr, WorldPos2(0, 0.0f, 0.0f)).cell, -1);
    own->sightings.push_back(sighting(300.0f, -1, 6.0f));
    own->sightings.push_back(sighting(350.0f, -1, 6.0f));
    EXPECT_FLOAT_EQ(own->GetColonizeTarget(nullptr, WorldPos2(0, 0.0f, 0.0f)).x, 300.0f); // first on ties
    // Another colonist bound there takes it.
    Actor* colonist = k.Member("MonsterShip", own, 10.0f, 10.0f, 2);
    colonist->taskTarget = WorldPos2(0, 300.0f, 100.0f);
    EXPECT_FLOAT_EQ(own->GetColonizeTarget(nullptr, WorldPos2(0, 0.0f, 0.0f)).x, 350.0f);

    // Attack targets only in war, the most valuable enemy place.
    EXPECT_EQ(own->GetAttackTarget(nullptr, WorldPos2(0, 0.0f, 0.0f)).cell, -1);
    own->SetRelationState(other->index, CovenantTreaty::War);
    EXPECT_FLOAT_EQ(own->GetAttackTarget(nullptr, WorldPos2(0, 0.0f, 0.0f)).x, 200.0f);
}

TEST(ActorCovenantKnowledgeTest, ARecruitAttemptOnADeadOrMissingSentientChangesNothing)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    Actor* giver = k.Member("MonsterPlanet", nullptr, 100.0f, 100.0f);
    Actor* dead = k.Member("MonsterPlanet", nullptr, 200.0f, 100.0f);
    dead->health = 0;
    dead->maxHealth = 10;
    Quest quest;
    const std::size_t members = own->members.size();
    EXPECT_FALSE(own->TryRecruit(nullptr, false, &quest));
    EXPECT_FALSE(own->TryRecruit(dead, false, &quest));
    EXPECT_EQ(own->recruitQuestTarget.Get(), nullptr);
    EXPECT_FALSE(own->TryRecruit(giver, false, &quest));
    EXPECT_EQ(own->recruitQuestTarget.Get(), giver);
    EXPECT_FALSE(own->recruitQuestPending);
    EXPECT_FALSE(own->TryRecruit(dead, false, nullptr));
    EXPECT_EQ(own->recruitQuestTarget.Get(), giver);
    EXPECT_EQ(own->members.size(), members);
    EXPECT_EQ(own->GetRecruitQuestTarget(), nullptr);
    EXPECT_EQ(own->GetRecruitQuestGiver(), nullptr);
}

TEST(ActorCovenantKnowledgeTest, KnowledgeSurvivesTheRecordAndACutRecordIsRefused)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    own->RecordVisit(WorldPos2(1, 250.0f, 50.0f), nullptr);
    own->MarkLevelFullyExplored(0);
    ActorCovenant::Sighting s;
    s.position = WorldPos2(0, 10.0f, 20.0f);
    s.covenantIndex = 1;
    s.value = 2.5f;
    s.seenAt.hours = 3;
    own->sightings = {s};
    own->desiredGuardPowers = {1.0f, 2.0f, 3.0f};
    own->freeFreighters = 2;
    own->lastShipValue = 40;
    own->researchedTechs = {nullptr};
    MessageBuffer buffer;
    own->SaveKnowledge(buffer);
    ActorCovenant* copy = k.covenants[1];
    buffer.position = 0;
    ASSERT_TRUE(copy->LoadKnowledge(buffer));
    EXPECT_TRUE(copy->IsBlockExplored(1, 2));
    EXPECT_TRUE(copy->IsLevelFullyExplored(0));
    EXPECT_TRUE(copy->IsLevelKnown(1));
    ASSERT_EQ(copy->sightings.size(), 1u);
    EXPECT_FLOAT_EQ(copy->sightings[0].value, 2.5f);
    EXPECT_EQ(copy->sightings[0].seenAt.hours, 3);
    EXPECT_EQ(copy->desiredGuardPowers[2], 3.0f);
    EXPECT_EQ(copy->freeFreighters, 2);
    EXPECT_EQ(copy->lastShipValue, 40);
    EXPECT_EQ(copy->researchedTechs.size(), 1u);

    // A record cut after its sighting count holds too few bytes for the sightings it names.
    MessageBuffer cut;
    cut.WriteInt(0);
    cut.WriteBoolVector({});
    cut.WriteBoolVector({});
    cut.WriteInt(1000000);
    cut.position = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(copy->LoadKnowledge(cut));
    testing::internal::GetCapturedStderr();
}

// The AI rates a free place by what it could hold for it, so an empty planet is worth settling; it is worth
// more for each time it was destroyed and, when asked, for each rival that knows of it. Owned places, and
// actors that are no places, are worth nothing.
TEST(ActorCovenantKnowledgeTest, AFreeEmptyPlanetIsRatedByWhatItCouldHold)
{
    AiCovenantArena k;
    GameData& g = *g_gameData;
    g.PlanetKnowledgeValueBase = 20.0f;
    g.PlanetKnowledgeValuePerLevel = 0.0f;
    g.PlanetKnowledgeValuePopulationMult = 1.0f;
    g.PlanetKnowledgeValueFoodMult = g.PlanetKnowledgeValueMineralMult = 0.0f;
    g.PlanetKnowledgeValueTechnologyMult = g.PlanetKnowledgeValueMoneyMult = 0.0f;
    g.PlanetKnowledgeValueDistanceMult = 0.0f;
    g.PlanetKnowledgeValueDestroyedMult = 1.0f;
    g.PlanetKnowledgeValueOtherCovenantKnowsMult = 1.0f;
    ActorCovenant& own = *k.covenants[0];
    Actor* planet = k.Member("MonsterPlanet", nullptr, 200.0f, 200.0f);
    ASSERT_TRUE(planet->HasRecruitData());
    planet->SetStat(CharacterStat::Population, 0);
    const float capacity = ActorCovenant::GetRecruitValue(&own, planet); // 2 x size 2
    ASSERT_GT(capacity, 0.0f);

    // By its people it is worth nothing; by what it could hold it is.
    EXPECT_EQ(own.Covenant::RateActor(planet, &own, false, nullptr, false), 0.0f);
    const float plain = own.RateActor(planet, 0, nullptr);
    ASSERT_GT(plain, 0.0f);
    // value = g x (A + 1): each destruction and each rival sighting adds one to A.
    planet->memberDeaths = 2;
    EXPECT_NEAR(own.RateActor(planet, 0, nullptr) / plain, (capacity + 3.0f) / (capacity + 1.0f), 1e-4f);
    planet->memberDeaths = 0;
    k.covenants[1]->RecordSighting(planet, nullptr, true);
    ASSERT_TRUE(k.covenants[1]->HasSighting(planet));
    EXPECT_NEAR(own.RateActor(planet, 0, nullptr), plain, 1e-4f); // rivals counted only when asked
    EXPECT_NEAR(own.RateActor(planet, 1, nullptr) / plain, (capacity + 2.0f) / (capacity + 1.0f), 1e-4f);

    Actor* ship = k.Member("MonsterShip", nullptr, 250.0f, 200.0f);
    EXPECT_EQ(own.RateActor(ship, 1, nullptr), 0.0f);
    planet->covenantIndex = k.covenants[2]->index;
    EXPECT_EQ(own.RateActor(planet, 1, nullptr), 0.0f);
}

// A visit in a crowd of ships: a stranger's ship among them is met, and once every covenant is known the
// ships are passed over but every place in range is still recorded in the order the scan finds it, with the
// rating the plain look gives.
TEST(ActorCovenantKnowledgeTest, AVisitInACrowdOfShipsMeetsAStrangerAndRecordsEveryPlace)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    ActorCovenant* known = k.covenants[1];
    ActorCovenant* stranger = k.covenants[2];
    Game& game = *k.c.server.game;
    game.MeetCovenants(own, known);
    for (int i = 0; i < 12; ++i)
        k.Member("MonsterShip", known, 120.0f + float(i % 4) * 20.0f, 120.0f + float(i / 4) * 20.0f, 1);
    Actor* theirs = k.Member("MonsterPlanet", known, 160.0f, 190.0f);
    Actor* free = k.Member("MonsterPlanet", nullptr, 100.0f, 140.0f);
    k.Member("MonsterShip", stranger, 180.0f, 150.0f, 1);
    known->RecordSighting(free, nullptr, true); // a rival knows it: the rating counts that

    const WorldPos2 at(0, 150.0f, 150.0f);
    auto expectEveryPlace = [&](std::size_t count)
    {
        std::vector<Entity*> near;
        game.QueryEntitiesInRadius(at, own->GetDefinition()->KnowledgeScanRange, false, false, near);
        std::vector<const Entity*> places;
        for (const Entity* e : near)
            if (e->IsActor() && static_cast<const Actor*>(e)->HasRecruitData())
                places.push_back(e);
        ASSERT_EQ(places.size(), count);
        ASSERT_EQ(own->sightings.size(), count);
        for (const Entity* place : places)
        {
            const ActorCovenant::Sighting* s = own->FindSighting(place);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->value, own->Covenant::RateActor(place, own, true, own->GetFirstRecruitMember(), true));
            EXPECT_EQ(s->covenantIndex, place == theirs ? known->index : -1);
        }
    };

    own->RecordVisit(at, nullptr);
    EXPECT_NE(own->GetRelationState(stranger->index), CovenantTreaty::Unknown);
    EXPECT_NE(stranger->GetRelationState(own->index), CovenantTreaty::Unknown);
    expectEveryPlace(2);
    const WorldPos2 first = own->sightings[0].position;

    // Everyone known now, so the ships are passed over: a place destroyed since and one new in the crowd
    // are both seen.
    for (int i = 0; i < game.GetCovenantCount(); ++i)
        if (const Covenant* other = game.GetCovenantAt(i); other && other != own)
            ASSERT_NE(own->GetRelationState(other->index), CovenantTreaty::Unknown) << i;
    theirs->memberDeaths = 3;
    Actor* later = k.Member("MonsterPlanet", nullptr, 200.0f, 120.0f);
    own->RecordVisit(at, nullptr);
    expectEveryPlace(3);
    EXPECT_TRUE(WorldPos2::Equals(own->sightings[0].position, first)); // records keep their places
    EXPECT_TRUE(WorldPos2::Equals(own->sightings[2].position, later->position));
}

// The look-up by place finds the record a walk over the list finds: the first that lies within half a
// unit on the same level, across square edges, after records move, go, or are read anew.
TEST(ActorCovenantKnowledgeTest, ASightingIsFoundByPlaceAsTheListsFirstMatch)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    const auto walk = [own](const WorldPos2& at) {
        for (std::size_t i = 0; i < own->sightings.size(); ++i)
        {
            const WorldPos2& p = own->sightings[i].position;
            if (p.cell == at.cell && std::fabs(p.x - at.x) <= 0.5f && std::fabs(p.y - at.y) <= 0.5f)
                return int(i);
        }
        return -1;
    };
    const auto add = [own](int cell, float x, float y) {
        own->sightings.emplace_back();
        own->sightings.back().position = WorldPos2(cell, x, y);
    };
    // Two overlapping records across a square's edge, a far one, one on another level, a negative place.
    add(0, 10.9f, 20.0f);
    add(0, 11.2f, 20.1f);
    add(0, 500.0f, 500.0f);
    add(1, 10.9f, 20.0f);
    add(0, -0.2f, -3.6f);
    Random draw;
    draw.Seed(0, 7);
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 400; ++i)
        {
            const WorldPos2 at(draw.Int(2), 9.5f + draw.Float(0) * 3.0f, 19.0f + draw.Float(0) * 2.0f);
            EXPECT_EQ(own->FindSightingIndexAt(at), walk(at)) << at.cell << " " << at.x << " " << at.y;
            const WorldPos2 neg(0, -1.0f + draw.Float(0) * 1.5f, -4.5f + draw.Float(0) * 1.5f);
            EXPECT_EQ(own->FindSightingIndexAt(neg), walk(neg)) << neg.x << " " << neg.y;
        }
        if (round == 0)
        {
            own->RemoveSighting(WorldPos2(0, 10.9f, 20.0f)); // the first goes: the second answers there
            EXPECT_EQ(own->FindSightingIndexAt(WorldPos2(0, 11.0f, 20.0f)), 0);
            // One from the middle: the records behind it move up, and the next round's looks follow them.
            own->RemoveSighting(WorldPos2(0, 500.0f, 500.0f));
            EXPECT_EQ(own->FindSightingIndexAt(WorldPos2(1, 10.9f, 20.0f)), 1);
            EXPECT_EQ(own->FindSightingIndexAt(WorldPos2(0, -0.2f, -3.6f)), 2);
            own->RemoveSighting(WorldPos2(0, 700.0f, 700.0f)); // no record there: nothing moves
            EXPECT_EQ(own->sightings.size(), 3u);
        }
        else
        {
            MessageBuffer saved;
            own->SaveKnowledge(saved);
            saved.position = 0;
            ASSERT_TRUE(own->LoadKnowledge(saved));
        }
    }
    EXPECT_EQ(own->FindSightingIndexAt(WorldPos2(0, 500.4f, 499.6f)), walk(WorldPos2(0, 500.4f, 499.6f)));
    EXPECT_EQ(own->FindSightingAt(WorldPos2(2, 10.9f, 20.0f)), nullptr);
}
