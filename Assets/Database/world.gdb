// World definitions, planet types, level backgrounds and quests.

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
