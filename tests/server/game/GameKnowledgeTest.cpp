// Knowledge quests: discovered places and used technologies become quests for the AI covenants.
#include "server/Game.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "server/covenants/AiCovenantArena.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

namespace
{
// Two lines, engines and shields, meet only at BaseComponent. EngineThree derives from EngineTwo,
// but EngineFour hangs directly on BaseEngine, so belonging to one line cannot be decided by
// asking whether one item descends from the other.
const char* kKnowledge = R"(
BaseComponent
{
	Type Item
	BaseOnly 1
}
BaseEngine
{
	Base BaseComponent
}
BaseShield
{
	Base BaseComponent
}
EngineTwo
{
	Base BaseEngine
	ItemLevel 2
}
EngineThree
{
	Base EngineTwo
	ItemLevel 3
}
EngineFour
{
	Base BaseEngine
	ItemLevel 4
}
ShieldTwo
{
	Base BaseShield
	ItemLevel 2
}
QuestPlanetKnowledge
{
	Type Quest
	QuestType PlanetKnowledge
	DuplicatesAllowed 1
	// The quest's level must become the place's: any level of the two, drawn again until it is.
	HasWorldLevel 1
	AnyLevel 1
	MaxSyncTries 20
}
)";

// Empty slots in worldQuests are skipped, and the giver is matched by covenant index.
int QuestsGivenBy(const Game& game, const Covenant* covenant)
{
    int n = 0;
    for (const Quest* quest : game.worldQuests)
        if (quest && quest->GetGiverCovenantIndex() == covenant->index)
            ++n;
    return n;
}
} // namespace

TEST(GameKnowledgeTest, AUsedTechnologyCompletesQuestsForItsLineAtItsLevelOrBelow)
{
    AiCovenantArena k(kKnowledge);
    auto entry = [](const char* name) { return g_database->FindEntry(name); };
    struct Case
    {
        const char* wanted;
        const char* used;
        bool completes;
    };
    // Within a line the used item's level must reach the wanted one: 4 covers 2 although neither
    // derives from the other, while 3 falls short of 4. ShieldTwo's level is low enough for
    // EngineThree, but it belongs to the other line.
    for (const Case& c : {Case{"EngineTwo", "EngineThree", true}, Case{"EngineFour", "EngineThree", false},
                          Case{"EngineThree", "EngineThree", true}, Case{"ShieldTwo", "EngineThree", false},
                          Case{"EngineTwo", "EngineFour", true}})
        EXPECT_EQ(Game::TechnologyCompletesQuest(entry(c.wanted), entry(c.used)), c.completes)
            << c.wanted << " by " << c.used;
    EXPECT_FALSE(Game::TechnologyCompletesQuest(nullptr, entry("EngineTwo")));
    EXPECT_FALSE(Game::TechnologyCompletesQuest(entry("EngineTwo"), nullptr));
}

TEST(GameKnowledgeTest, ADiscoveredPlaceMakesQuestsOnlyForCovenantsThatHaveNotSightedIt)
{
    AiCovenantArena k(kKnowledge);
    Game& game = *k.c.server.game;
    g_gameData->LegendChangePlanetDiscovered = 2.0f;
    g_gameData->PlanetKnowledgeValueBase = 20.0f; // the covenants would settle the place: they want news of it
    Actor* place = k.Member("MonsterPlanet", nullptr, 300.0f, 300.0f);
    // Each covenant gets a planet of its own, spaced 100 apart by covenant index and away from the
    // place to be discovered.
    for (ActorCovenant* covenant : k.covenants)
        k.Member("MonsterPlanet", covenant, 50.0f + 100.0f * float(covenant->index), 50.0f)->hasRecruitData = true;
    // Covenants 0 and 1 know the place beforehand, which leaves covenant 2 as the one expected to
    // give a quest.
    k.covenants[0]->RecordSighting(place, nullptr, false);
    k.covenants[1]->RecordSighting(place, nullptr, false);
    Player* player = k.AddPlayer(290.0f, 300.0f);
    // Taken just before the discovery, so the checks measure the change of 2 whatever the setup
    // did to the legend.
    const float legend = game.legendPoints;
    game.OnPlaceDiscovered(place, player);
    EXPECT_EQ(QuestsGivenBy(game, k.covenants[0]), 0);
    EXPECT_EQ(QuestsGivenBy(game, k.covenants[1]), 0);
    EXPECT_EQ(QuestsGivenBy(game, k.covenants[2]), 1);
    EXPECT_FLOAT_EQ(game.legendPoints, legend + 2.0f);
    // Nothing found: nothing changes.
    game.OnPlaceDiscovered(nullptr, player);
    EXPECT_FLOAT_EQ(game.legendPoints, legend + 2.0f);
}
