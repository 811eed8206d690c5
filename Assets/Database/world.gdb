// World definitions, planet types, level backgrounds, quests, and the chests and hazards that "GameSystem" names.

WorldOpeningScreen
{
	Type Adventure
	// The world shown behind the main menu.
	Name "Opening Screen"
	OfficialAdventure 0
}

World
{
	Type Adventure
	Name "New World"
	OfficialAdventure 1
}

PlanetTypeRocky
{
	Type PlanetType
	Name Rocky
}

PlanetTypeGas
{
	Type PlanetType
	Name "Gas Giant"
}

BackgroundStars
{
	Type Background
	Weight 1
	Texture Sprites/wisp_idle_u_1.tga
	MinSize 0.5
	MaxSize 2
	MinDist 4
	MaxDist 12
	RotationRandom 1
	MaxOffset "8 8"
}

// A few large, near shapes; at most two in a level.
BackgroundNebula
{
	Type Background
	Weight 0.25
	MaxUses 2
	Texture Sprites/wisp_walk_u_1.tga
	MinSize 16
	MaxSize 32
	MinDist 1.5
	MaxDist 3
	Rotation 0
	MaxOffset "32 32"
	ZoomFactor 0.5
}

QuestKillMonsters
{
	Type Quest
	QuestType KillMonsters
	RandomQuestChance 1
	MinLevel 1
}

QuestBoss
{
	Type Quest
	QuestType Boss
	RandomQuestChance 0.5
	MinLevel 5
}

QuestPlague
{
	Type Quest
	QuestType Plague
	RandomEventChance 1
	MinLevel 10
}

// The chest that planets hide for explorers (a planet chest of "GameSystem").
ChestPlanetCache
{
	Type Chest
	Name "Planet Cache"
}

// Ground an earthquake has weakened, stage 1 (an earthquake hazard of "GameSystem").
HazardWeakGround
{
	Type Object
	Name "Weakened Ground"
}
