// News of the covenants' strength: a breakthrough finishes the research, a sale hands a technology on,
// reinforcements are built for free at a covenant's place and defectors leave it.
#include "server/covenants/AiCovenantArena.h"

#include "content/Database.h"
#include "core/Random.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/covenants/CovenantNews.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace
{
const char* kTechnology = R"(
TestRuneDrive
{
	Type Item
	Name "Rune Drive"
	ItemLevel 5
	CanBeUsedForTech 1
	QualityName QualityGood
	TechVersion 2
}
)";

struct NewsArena : AiCovenantArena
{
    NewsArena() : AiCovenantArena(kTechnology)
    {
        GameData& g = *g_gameData;
        g.ActorCovenantQuestWeightMult = 1.0f;
        g.UseCrystalsAsGold = true;
        g.PersonWorthPerLevel = 10.0f;
        g.RaceShipCreditsCostMult = 1.0f;
        g.MaxPlanetGuards = 4;
        g.ReduceFleetSizeAfterTotalShips = 100;
        technology = g_database->FindEntry("TestRuneDrive");
        for (int i = 0; i < 3; ++i)
        {
            planets[i] = Member("MonsterPlanet", covenants[i], 100.0f + 50.0f * float(i), 200.0f);
            planets[i]->SetStat(CharacterStat::Population, 4000);
        }
    }
    ~NewsArena()
    {
        for (auto& q : quests)
            q->giver = nullptr;
    }
    Quest* Make(int type, Entity* giver)
    {
        auto& q = quests.emplace_back(std::make_unique<Quest>());
        q->definition = &definition;
        q->questType = type;
        q->level = 3;
        q->giver = giver;
        return q.get();
    }
    static bool Knows(const ActorCovenant* c, const DatabaseEntry* e)
    {
        return std::find(c->researchedTechs.begin(), c->researchedTechs.end(), e) != c->researchedTechs.end();
    }
    DatabaseEntry* technology = nullptr;
    Actor* planets[3] = {};
    QuestDefinition definition;
    std::vector<std::unique_ptr<Quest>> quests;
};
} // namespace

TEST(QuestStrengthNewsTest, ATechnologyIsLearnedOnceWhetherFoundOrBought)
{
    NewsArena a;
    ASSERT_NE(a.technology, nullptr);
    ActorCovenant* first = a.covenants[0];
    EXPECT_FALSE(first->LearnTechnology(nullptr));
    EXPECT_TRUE(first->LearnTechnology(a.technology));
    EXPECT_TRUE(NewsArena::Knows(first, a.technology));
    EXPECT_FALSE(first->LearnTechnology(a.technology)); // known already

    // A breakthrough finishes what one drawn covenant works toward.
    for (ActorCovenant* c : {a.covenants[1], a.covenants[2]})
        c->currentResearch = a.technology;
    g_random->Seed(0, 99u);
    int learned = 0;
    for (int i = 0; i < 20 && learned == 0; ++i)
    {
        a.Make(QuestType::TechnologyBreakthrough, nullptr)->ApplyCreationEvent(nullptr);
        learned = int(NewsArena::Knows(a.covenants[1], a.technology)) + int(NewsArena::Knows(a.covenants[2], a.technology));
    }
    EXPECT_EQ(learned, 1);

    // A sale: the seller keeps what it sold, the buyer learns it; the news asks for nothing back.
    ActorCovenant* buyer = NewsArena::Knows(a.covenants[1], a.technology) ? a.covenants[2] : a.covenants[1];
    buyer->currentResearch = nullptr;
    bool bought = false;
    for (int i = 0; i < 40 && !bought; ++i)
    {
        Quest* sale = a.Make(QuestType::TechStolenSold, a.planets[0]);
        EXPECT_TRUE(sale->ApplyCreationEvent(nullptr));
        bought = NewsArena::Knows(buyer, a.technology);
    }
    EXPECT_TRUE(bought);
    EXPECT_TRUE(NewsArena::Knows(first, a.technology));
}

TEST(QuestStrengthNewsTest, ReinforcementsAreBuiltFreeAndDefectorsLeaveWhileTheirEscortsStay)
{
    NewsArena a;
    ActorCovenant* own = a.covenants[0];
    Actor* base = a.planets[0];
    a.definition.MinCount = a.definition.MaxCount = 2;
    ASSERT_EQ(own->stats.Get(CovenantStat::Money), 0);
    // The common end of setup does not follow these news.
    EXPECT_FALSE(a.Make(QuestType::Reinforcements, base)->ApplyCreationEvent(nullptr));
    std::vector<Sentient*> ships;
    base->GetFollowers(ships);
    ASSERT_EQ(ships.size(), 2u);
    EXPECT_EQ(own->stats.Get(CovenantStat::Money), 0);

    // One of them brings an escort of its own; three defections asked, two ships can go.
    Actor* escort = a.Member("MonsterShip", own, 120.0f, 200.0f, 3);
    ASSERT_TRUE(Sentient::AttachFollower(escort, ships[0], -1, false));
    a.definition.MinCount = a.definition.MaxCount = 3;
    EXPECT_FALSE(a.Make(QuestType::Defection, base)->ApplyCreationEvent(nullptr));
    for (Sentient* ship : ships)
    {
        EXPECT_EQ(ship->GetCovenant(), nullptr);
        EXPECT_EQ(ship->GetLeader(), nullptr);
    }
    std::vector<Sentient*> left;
    base->GetFollowers(left);
    // The escort went back to the base first, then left as the third defector.
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(escort->GetCovenant(), nullptr);

    // A planet of no AI covenant gets nothing and the loop ends.
    Actor* wild = a.Member("MonsterPlanet", nullptr, 300.0f, 300.0f);
    wild->hasRecruitData = true;
    EXPECT_FALSE(a.Make(QuestType::Reinforcements, wild)->ApplyCreationEvent(nullptr));
    EXPECT_FALSE(own->AddReinforcement(wild));
    EXPECT_FALSE(own->DefectFollower(wild));
}

// The news names the technology with its quality and version; the player's clan hears of covenants it knows.
TEST(QuestStrengthNewsTest, ABreakthroughIsToldWithTheTechnologysQualityAndVersion)
{
    NewsArena a;
    auto* clan = new Covenant;
    a.c.server.game->AddCovenant(clan);
    auto* player = new Player;
    a.c.server.game->AddEntity(player, 0, true);
    player->covenantIndex = clan->index;
    clan->leader = player;
    a.c.server.host.clients.resize(1);
    a.c.server.host.clients[0].playerId = player->entityId;
    ActorCovenant* inventor = a.covenants[1];
    clan->SetRelationState(inventor->index, CovenantTreaty::Peace);
    inventor->currentResearch = a.technology;
    covenanttest::TakeLines(a.c.server.host.clients[0]);
    for (int i = 0; i < 20 && !NewsArena::Knows(inventor, a.technology); ++i)
        a.Make(QuestType::TechnologyBreakthrough, nullptr)->ApplyCreationEvent(nullptr);
    ASSERT_TRUE(NewsArena::Knows(inventor, a.technology));
    // Without an announcement key the news is not sent at all.
    EXPECT_FALSE(covenanttest::Mentions(covenanttest::TakeLines(a.c.server.host.clients[0]), "KnownXTechnology"));

    a.definition.AnnounceText = "QuestAnnounceTechnologyBreakthrough";
    inventor->researchedTechs.clear();
    inventor->currentResearch = a.technology;
    for (int i = 0; i < 20 && !NewsArena::Knows(inventor, a.technology); ++i)
        a.Make(QuestType::TechnologyBreakthrough, nullptr)->ApplyCreationEvent(nullptr);
    const std::vector<std::string> lines = covenanttest::TakeLines(a.c.server.host.clients[0]);
    EXPECT_TRUE(covenanttest::Mentions(lines, "QuestAnnounceTechnologyBreakthrough"));
    EXPECT_TRUE(covenanttest::Mentions(lines, "$$QualityGood$$ $$KnownXTechnology"));
    EXPECT_TRUE(covenanttest::Mentions(lines, "Rune Drive"));
    EXPECT_TRUE(covenanttest::Mentions(lines, " II"));
}
