// A small world for the AI covenants' knowledge, research and fleet tests: two levels of 4 x 4 blocks
// of 100 units, three AI covenants, a ship and a planet type.
#pragma once

#include <string>

#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "server/covenants/ActorCovenant.h"
#include "server/ScopedSpawnSystem.h"
#include "server/creatures/CreatureTestSupport.h"

inline const char* kAiCovenantWorld = R"(
MonsterShip
{
	Type MonsterType
	Name Ship
	Archetype ArchetypeTest
}
PlanetTypeLush
{
	Type PlanetType
	Name Lush
	MaxPopulationMult 2
}
MonsterPlanet
{
	Type MonsterType
	Name Planet
	Archetype ArchetypeTest
	PlanetType PlanetTypeLush
	PlanetSize 2
}
CovenantScouts
{
	Type Covenant
	Name Scouts
	KnowledgeScanRange 150
	LevelConnectionScanRange 50
	MonsterType MonsterShip
	MinPlanetWorthToColonize 5
	PlanetGuardPowerMult 1
}
)";

// Two levels of 4 x 4 blocks of 100 units and three AI covenants that have not met.
struct AiCovenantArena : creaturetest::BehaviorArena
{
    explicit AiCovenantArena(const std::string& extra = "") : BehaviorArena(std::string(kAiCovenantWorld) + extra)
    {
        g_gameData->LoadCovenantDefinitions();
        GameData& g = *g_gameData;
        g.BlockWidth = g.BlockHeight = 100.0f;
        g.BlocksPerLevelX = g.BlocksPerLevelY = 4;
        g.BlocksPerLevel = 16;
        g.GridSize = 10.0f;
        for (ActorCovenant*& cov : covenants)
        {
            cov = new ActorCovenant;
            c.server.game->AddCovenant(cov);
            cov->SetDefinitionIndex(g.FindCovenantDefinitionIndex("CovenantScouts"));
            cov->multipliers.assign(40, 1.0f);
        }
    }
    Actor* Member(const char* type, ActorCovenant* covenant, float x, float y, int task = 0, int cell = 0)
    {
        Actor* a = Add(type, x, y, cell);
        if (covenant)
        {
            a->covenantIndex = covenant->index;
            covenant->members.emplace_back(a);
        }
        a->covenantTask = task;
        return a;
    }
    ActorCovenant* covenants[3] = {};
    servertest::ScopedSpawnSystem spawns;
};
