// An AI covenant's research step: surplus money into technology points, attempts and their costs.
#include "server/covenants/ActorCovenant.h"

#include "content/Database.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/covenants/AiCovenantArena.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Starting money of 100 at level 1, surplus above 1 x that threshold; money in covenant stat 10.
struct Research : AiCovenantArena
{
    Research()
    {
        GameData& g = *g_gameData;
        g.UseCrystalsAsGold = true;
        g.MoneyChance = 1.0f;
        g.MinMoneyBase = g.MaxMoneyBase = 100.0f;
        g.MaxLevel = 10;
        auto* d = const_cast<CovenantDefinition*>(covenant().GetDefinition());
        d->StartMoneyDropsBase = 1.0f;
        d->StartMoneyDropsPerLevel = 0.0f;
        d->TooMuchMoneyMult = 1.0f;
        covenant().currentResearch = g_database->FindEntry("MonsterShip"); // any entry stands for a technology
        covenant().researchCost = 10;
    }
    ActorCovenant& covenant() { return *covenants[0]; }
    int Points() { return covenant().stats.Get(CovenantStat::Technology); }
    int Money() { return covenant().stats.Get(CovenantStat::Money); }
};
} // namespace

TEST(ActorCovenantResearchTest, OnlyMoneyAboveTheThresholdTurnsIntoTechnology)
{
    struct Case
    {
        const char* what;
        float worth;
        int money;
        int points;
        int moneyAfter;
    };
    for (const Case& k : {Case{"at the threshold", 1.0f, 100, 0, 100}, Case{"one above", 1.0f, 101, 1, 100},
                          Case{"twenty above, worth 4", 4.0f, 120, 5, 100}, Case{"no worth", 0.0f, 500, 0, 500},
                          Case{"negative worth", -2.0f, 500, 0, 500}})
    {
        Research r;
        g_gameData->TechWorthMult = k.worth;
        r.covenant().stats.Set(CovenantStat::Money, k.money);
        r.covenant().UpdateResearch();
        EXPECT_EQ(r.Points(), k.points) << k.what;
        EXPECT_EQ(r.Money(), k.moneyAfter) << k.what;
    }
}

TEST(ActorCovenantResearchTest, AnAttemptThatCannotSucceedCostsItsLossEveryTimeThePointsSuffice)
{
    Research r;
    g_gameData->ResearchSuccessChance = 0.0f;
    g_gameData->ResearchFailureLossMult = 0.25f; // ceil(10 x 0.25) = 3
    DatabaseEntry* chosen = r.covenant().currentResearch;
    r.covenant().stats.Set(CovenantStat::Technology, 12);
    for (int expected : {9, 9}) // below the cost no attempt is made
    {
        r.covenant().UpdateResearch();
        EXPECT_EQ(r.Points(), expected);
    }
    r.covenant().stats.Set(CovenantStat::Technology, 10);
    r.covenant().UpdateResearch();
    EXPECT_EQ(r.Points(), 7);
    EXPECT_EQ(r.covenant().currentResearch, chosen);
    EXPECT_EQ(r.covenant().GetLevel(), 1);
    // A technology that costs nothing buys nothing.
    r.covenant().researchCost = 0;
    g_gameData->ResearchSuccessChance = 1.0f;
    r.covenant().UpdateResearch();
    EXPECT_EQ(r.Points(), 7);
    EXPECT_TRUE(r.covenant().researchedTechs.empty());
}

TEST(ActorCovenantResearchTest, TechnologyIsRefusedBelowTheLevelOrTwiceAndLevelUpsDropWhatTheyCover)
{
    Research r;
    ActorCovenant& c = r.covenant();
    DatabaseEntry* tech = g_database->FindEntry("MonsterPlanet");
    EXPECT_FALSE(c.CanUseForTechnology(nullptr));
    EXPECT_FALSE(c.CanUseForTechnology(tech)); // no "CanBeUsedForTech"
    EXPECT_EQ(c.ForgetAllTechnology(), 0);
    c.researchedTechs = {nullptr, tech, nullptr};
    c.stats.Set(CovenantStat::Technology, 40);
    EXPECT_EQ(c.ForgetAllTechnology(), 1);
    EXPECT_EQ(r.Points(), 0);
    c.LevelUp(true);
    EXPECT_EQ(c.GetLevel(), 2);
    c.level = 10;
    c.LevelUp(true);
    EXPECT_EQ(c.GetLevel(), 10); // never above "MaxLevel"
    // Without research lines there is nothing to pick.
    EXPECT_EQ(c.PickTechnologyEntry(), nullptr);
    EXPECT_EQ(c.PickFavouriteTech(), nullptr);
}

namespace
{
const char* kLines = R"(
BaseComponent
{
	Type Item
	BaseOnly 1
}
BaseEngine
{
	Base BaseComponent
	BaseOnly 1
}
BaseShield
{
	Base BaseComponent
	BaseOnly 1
}
EngineTwo
{
	Base BaseEngine
	ItemLevel 2
	BaseValue 100
	CanBeUsedForTech 1
}
EngineThree
{
	Base BaseEngine
	ItemLevel 3
	BaseValue 300
	CanBeUsedForTech 1
}
ShieldTwo
{
	Base BaseShield
	ItemLevel 2
	BaseValue 100
	CanBeUsedForTech 1
}
CovenantResearchers
{
	Type Covenant
	Name Researchers
	ResearchTechName BaseEngine
	ResearchTechPriorityMult 1
	ResearchTechName BaseShield
	ResearchTechPriorityMult 2
}
)";

struct Lines : AiCovenantArena
{
    Lines() : AiCovenantArena(kLines)
    {
        g_gameData->MaxLevel = 10;
        g_gameData->LoadCovenantDefinitions();
        covenant().SetDefinitionIndex(g_gameData->FindCovenantDefinitionIndex("CovenantResearchers"));
    }
    ActorCovenant& covenant() { return *covenants[0]; }
    static DatabaseEntry* Entry(const char* name) { return g_database->FindEntry(name); }
};
} // namespace

TEST(ActorCovenantResearchTest, TheBestRatioIsResearchedAndALevelRisesOnceNoLineHoldsItsTechnology)
{
    Lines l;
    ActorCovenant& c = l.covenant();
    c.ChooseResearch();
    EXPECT_EQ(c.currentResearch, Lines::Entry("ShieldTwo")); // level 2 / priority 2 beats 2 / 1
    EXPECT_FLOAT_EQ(c.researchRatio, 1.0f);
    EXPECT_FALSE(c.CanLevelUp());

    // Obtained outside research: no cost, the choice stays; the engine line still blocks the level.
    c.stats.Set(CovenantStat::Technology, 5);
    EXPECT_TRUE(c.ConsumeTechnologyItem(Lines::Entry("EngineTwo")));
    EXPECT_FALSE(c.ConsumeTechnologyItem(Lines::Entry("EngineTwo"))); // not twice
    EXPECT_EQ(c.currentResearch, Lines::Entry("ShieldTwo"));
    EXPECT_EQ(c.GetLevel(), 1);
    EXPECT_EQ(c.FindTechVersion(Lines::Entry("BaseEngine")), Lines::Entry("EngineTwo"));

    // The researched one is paid for; now no line has a level-2 technology left: level 2.
    c.researchCost = 4;
    EXPECT_TRUE(c.ConsumeTechnologyItem(Lines::Entry("ShieldTwo")));
    EXPECT_EQ(c.stats.Get(CovenantStat::Technology), 1);
    EXPECT_EQ(c.currentResearch, nullptr);
    EXPECT_EQ(c.GetLevel(), 2);
    ASSERT_EQ(c.researchedTechs.size(), 2u);
    EXPECT_EQ(c.researchedTechs[0], nullptr);
    EXPECT_EQ(c.researchedTechs[1], nullptr);
    EXPECT_EQ(c.GetTechLevelExcess(), 0);
    EXPECT_FALSE(c.CanUseForTechnology(Lines::Entry("ShieldTwo"))); // at the level now
    EXPECT_TRUE(c.CanUseForTechnology(Lines::Entry("EngineThree")));
    EXPECT_EQ(c.FindResearchLine(Lines::Entry("EngineThree")), Lines::Entry("BaseEngine"));
}

TEST(ActorCovenantResearchTest, ATechnologyAPlayersKnowledgeQuestAsksForIsChosenFirst)
{
    Lines l;
    Game& game = *l.c.server.game;
    auto* wanted = new Quest;
    wanted->questType = QuestType::TechnologyKnowledge;
    wanted->targetEntry = Lines::Entry("EngineTwo");
    game.AddQuest(wanted, nullptr);
    Player* player = l.AddPlayer(10.0f, 10.0f);
    game.players.push_back(player);
    Quest* slot = player->questSlots[0]; // the player's own copy, kept by the player
    const int free = slot->index;
    slot->index = wanted->index; // the player holds it
    l.covenant().ChooseResearch();
    EXPECT_EQ(l.covenant().currentResearch, Lines::Entry("EngineTwo"));
    EXPECT_FLOAT_EQ(l.covenant().researchRatio, 0.0f);
    // Not held by anyone: the better ratio wins again.
    slot->index = free;
    l.covenant().ChooseResearch();
    EXPECT_EQ(l.covenant().currentResearch, Lines::Entry("ShieldTwo"));
}

// A member reports its own level-up: a member with a recruit record above the covenant's level raises it
// by one level per report, a planet stands at its covenant's level and raises nothing.
TEST(ActorCovenantResearchTest, AMembersOwnHigherLevelRaisesTheCovenantOneLevel)
{
    struct Case
    {
        const char* what;
        const char* type;
        bool record;
        int memberLevel;
        int after;
    };
    for (const Case& k : {Case{"a member two levels up", "MonsterShip", true, 3, 2},
                          Case{"a member at the covenant's level", "MonsterShip", true, 1, 1},
                          Case{"a ship above it", "MonsterShip", false, 4, 2},
                          Case{"a planet of a high level", "MonsterPlanet", false, 5, 1}})
    {
        Research r;
        r.covenant().level = 1;
        Actor* member = r.Member(k.type, &r.covenant(), 100.0f, 100.0f);
        member->hasRecruitData = k.record;
        member->SetStat(CharacterStat::Level, k.memberLevel);
        r.covenant().OnHigherLevelSeen(member);
        EXPECT_EQ(r.covenant().GetLevel(), k.after) << k.what;
    }
}
