// The errands of the computer covenants' ships: one ship kind per errand on one behaviour stack, and
// the planets they explore, settle, supply and attack.

StackErrandShip
{
	Type BehaviorStack
	Behavior Scout
	Behavior Colonize
	Behavior AttackPlanet
	Behavior Deliver
	Behavior Transfer
	Behavior Idle
	Behavior Sleep
}

BehaviorDataErrand
{
	Type BehaviorData
	SuccessDistance 40
	ScoutSuccessDistance 60
	ColonizeSuccessDistance 40
}

ArchetypeErrandShip
{
	Type MonsterArchetype
	Base ArchetypeFighterBase
	ArchetypeName Ship
	CanBeSpawned 0
	NoLoot 1
	BehaviorStack StackErrandShip
	ScoutData BehaviorDataErrand
	ColonizeData BehaviorDataErrand
	AttackPlanetData BehaviorDataErrand
	DeliverData BehaviorDataErrand
	TransferData BehaviorDataErrand
	StartActive 1
}

MonsterScoutShip
{
	Type MonsterType
	Name "$$MonsterScoutShip$$"
	Archetype ArchetypeErrandShip
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
}

MonsterColonyShip
{
	Base MonsterScoutShip
	Name "$$MonsterColonyShip$$"
}

MonsterAttackShip
{
	Base MonsterScoutShip
	Name "$$MonsterAttackShip$$"
}

MonsterFreighter
{
	Base MonsterScoutShip
	Name "$$MonsterFreighter$$"
}

MonsterCruiseLiner
{
	Base MonsterScoutShip
	Name "$$MonsterCruiseLiner$$"
}

MonsterDiplomatShip
{
	Base MonsterScoutShip
	Name "$$MonsterDiplomatShip$$"
}

MonsterTransferShip
{
	Base MonsterScoutShip
	Name "$$MonsterTransferShip$$"
}

// A planet stands still and lets its members do the moving; its knowledge reaches its covenant
// every KnowledgeTime seconds.
ArchetypePlanet
{
	Type MonsterArchetype
	Base ArchetypeFighterBase
	ArchetypeName Planet
	CanMove 0
	CanTurn 0
	CanBeSpawned 0
	NoLoot 1
	BehaviorStack StackWeather
	KnowledgeTime 15
	NpcChat ChatPlanetDestroyedByRace
	NpcChat ChatPlanetDestroyedByNormalMonster
	NpcChat ChatPlanetDestroyedByUniqueMonster
}

// A pair of the same size, so that a destroyed garden world degrades into a rocky one.
MonsterPlanetGarden
{
	Type MonsterType
	Name "$$MonsterPlanetGarden$$"
	Archetype ArchetypePlanet
	PlanetType PlanetTypeGarden
	PlanetSize 2
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
}

MonsterPlanetRocky
{
	Base MonsterPlanetGarden
	Name "$$MonsterPlanetRocky$$"
	PlanetType PlanetTypeRocky
}

// The settled heart of a rival covenant's town: it stands at the town's centre, where the covenant
// makes its home, so the covenant has a founder, minerals to build with and its first ships. The
// town areas name it as their star; a player passing through does not fight it.
ArchetypeSettlement
{
	Type MonsterArchetype
	Base ArchetypePlanet
	ArchetypeName Settlement
	// Each takes a place name of its own.
	RandomNameFile worlds
	CanPlayerAttack 0
}

MonsterSettlement
{
	Type MonsterType
	Name "$$MonsterSettlement$$"
	Archetype ArchetypeSettlement
	PlanetType PlanetTypeGarden
	PlanetSize 2
	MinLevel 1
	MaxLevel 100
	// Drawn only from the town areas' star lists; no monster table names its archetype.
	SpawnChance 1
}
