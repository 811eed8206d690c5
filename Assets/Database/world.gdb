// World definitions, planet types, level backgrounds, quests, and the chests and hazards that "GameSystem" names.

WorldOpeningScreen
{
	Type Adventure
	// The world shown behind the main menu: one small stretch of land.
	Name "Opening Screen"
	OfficialAdventure 0
	WorldSize WorldSizeOneSystem
	SetWorldSize OneSystem
	ConnectNeighborLevels 1
	ConnectAllNeighborLevels 1
	Section SectionOpening
	// The title menus' music plays over it.
	MusicName Sounds/theme.ogg
}

// The standard world: a home town, then three stretches of land that grow more dangerous the
// deeper they lie, with towns of the rival covenants beside them and mountains around the edge.
World
{
	Type Adventure
	Name "New World"
	OfficialAdventure 1
	// Trophies by the best score of a win.
	BronzeTrophyMinScore 5000
	SilverTrophyMinScore 20000
	GoldTrophyMinScore 60000
	// The story the world-choice screens show.
	TextFile Stories/newWorld.txt
	VoiceFile Sounds/Voices/storyNewWorld.wav
	WorldSize WorldSizeTiny
	WorldSize WorldSizeSmall
	WorldSize WorldSizeStandard
	WorldSize WorldSizeLarge
	WorldSize WorldSizeHuge
	ConnectNeighborLevels 1
	ExtraLevelConnectionChance 0.3
	Section SectionHomeland
	Section SectionWilds
	Section SectionDeeps
	Town AreaTownVillage
	Town AreaTownHamlet
	FakeBorderLevel AreaBorderMountains
	Secret AreaSecretVault
	Secret AreaSecretGrove
	NumSecretLevels 3
	// The rival covenants of this world, each with one starting place, and how they stand at the start.
	Covenant CovenantBandits
	Covenant CovenantMerchants
	Covenant CovenantRaiders
	CovenantStartingPlanets 1
	CovenantStartingPlanets 1
	CovenantStartingPlanets 1
	StartingRelationsCovenant1 CovenantBandits
	StartingRelationsCovenant2 CovenantRaiders
	StartingRelations 70
	StartingTreaty Peace
	StartingRelationsCovenant1 CovenantMerchants
	StartingRelationsCovenant2 CovenantBandits
	StartingRelations 15
	StartingTreaty War
	PlayerLives 0
	GreatTimeInSeconds 36000
	GreatTimeScoreMult 1.5
	GoodTimeInSeconds 72000
	GoodTimeScoreMult 1.2
	// A character's first victory here: flag 86 marks who has had it, and the richer chest it brings.
	WinPlayerFlag 86
	FirstWinRewardChest ChestRewardFirstWin
}

// A world laid out as a star map: systems on four spiral arms, joined by star lanes.
WorldStarMap
{
	Type Adventure
	Name "Spiral Reach"
	OfficialAdventure 1
	BronzeTrophyMinScore 8000
	SilverTrophyMinScore 30000
	GoldTrophyMinScore 90000
	TextFile Stories/spiralReach.txt
	WorldSize WorldSizeTiny
	WorldSize WorldSizeSmall
	WorldSize WorldSizeStandard
	WorldSize WorldSizeLarge
	WorldSize WorldSizeHuge
	GalaxyWidth 1200
	Shape Spiral4
	MinDistanceBetweenSystems 60
	MaxSystemPositionTries 12
	AddStarLanes 1
	ExtraShortStarLaneChance 0.25
	ExtraRandomStarLaneChance 0.05
	Section SectionStarCluster
	Town AreaTownStation
	Secret AreaSecretVault
	NumSecretLevels 2
}

// Planet types: production per inhabitant and per level of development (signed multipliers per level
// above the first), and the type each one degrades into.
PlanetTypeGarden
{
	Type PlanetType
	Name "$$PlanetTypeGarden$$"
	MaxPopulationMult 1.5
	BaseFoodProduced 10
	FoodProducedPerPop 0.5
	BaseMineralsProduced 2
	MineralsProducedPerPop 0.1
	MineralsMultPerLevel 0.1
	BaseTechnologyProduced 3
	TechnologyProducedPerPop 0.2
	TechnologyMultPerLevel 0.2
	BaseMoneyProduced 5
	MoneyProducedPerPop 0.5
	MoneyMultPerLevel 0.25
	DegradePlanetType PlanetTypeRocky
	MinLevel 1
}

PlanetTypeRocky
{
	Type PlanetType
	Name "$$PlanetTypeRocky$$"
	MaxPopulationMult 0.75
	BaseFoodProduced 2
	FoodProducedPerPop 0.1
	BaseMineralsProduced 10
	MineralsProducedPerPop 0.5
	MineralsMultPerLevel 0.3
	BaseTechnologyProduced 1
	TechnologyProducedPerPop 0.1
	TechnologyMultPerLevel 0.1
	BaseMoneyProduced 3
	MoneyProducedPerPop 0.25
	MoneyMultPerLevel 0.1
	DegradePlanetType PlanetTypeGas
	MinLevel 1
}

PlanetTypeGas
{
	Type PlanetType
	Name "$$PlanetTypeGas$$"
	MaxPopulationMult 0.25
	BaseMineralsProduced 4
	MineralsProducedPerPop 0.2
	BaseTechnologyProduced 8
	TechnologyProducedPerPop 0.4
	TechnologyMultPerLevel 0.3
	BaseMoneyProduced 2
	MoneyProducedPerPop 0.1
	// Working a gas giant gets harder as it grows: money falls per level.
	MoneyMultPerLevel -0.1
	MinLevel 5
}

BackgroundStars
{
	Type Background
	Weight 1
	Texture Textures/Sprites/wisp_idle_u_1.tga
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
	Texture Textures/Sprites/wisp_walk_u_1.tga
	MinSize 16
	MaxSize 32
	MinDist 1.5
	MaxDist 3
	Rotation 0
	MaxOffset "32 32"
	ZoomFactor 0.5
}

// What every quest a townsperson hands out shares.
QuestGiverBase
{
	Type Quest
	BaseOnly 1
	Announce 1
	ShowTime 1
	ReturnForReward 1
	PickRandomNpc 1
	UseDifficultyTimeMult 1
	UseWorldSizeTimeMult 1
	HasWorldLevel 1
	NotInTown 1
	MaxLevelsAway 3
	MinSpread 0
	MaxSpread 2
	MagicChance 20
	MoneyRewardMinMultiplier 0.5
	MoneyRewardMaxMultiplier 1
	RelationReward 2
	ReputationChangeSuccess 1
	ReputationChangeFail -1
	ScoreBase 50
	NoDuplicatesOfSameType 1
	CanSolveFromClient 0
	ThanksText "$$QuestThanks$$"
	TalkToText "$$QuestTalkTo$$"
	ProgressText "$$QuestProgress$$"
}

QuestKillMonsters
{
	Base QuestGiverBase
	QuestType KillMonsters
	RandomQuestChance 1
	MinLevel 1
	MinCount 8
	MaxCount 15
	DungeonCountMult 1.5
	MaxCountPerBlock 3
	XpMinRewardPerMonster 5
	XpMaxRewardPerMonster 10
	ScorePerCount 5
	MinTime 1200
	MaxTime 2400
	NeedsMonsterType 1
	DefaultMonsterArchetype ArchetypeBeast
	DefaultMonsterArchetype ArchetypeUndead
	DefaultMonsterArchetype Zombie
	AnnounceText QuestAnnounceHunt
	TitleText "$$QuestKillMonstersTitle$$"
	Text "$$QuestKillMonstersText$$"
	// The first link of the beginning chain; the boss hunt follows.
	QuestSolvedBit 1
	NextQuest QuestBoss
}

QuestBoss
{
	Base QuestGiverBase
	QuestType Boss
	RandomQuestChance 0.5
	MinLevel 5
	Count 1
	XpMinRewardPerMonster 100
	XpMaxRewardPerMonster 150
	MoneyRewardMinMultiplier 1
	MoneyRewardMaxMultiplier 2
	WeaponReward 1
	MinItemRarity Uncommon
	HasUniqueMonster 1
	MonsterRarityMultiplier 2
	MinMonsterRarity Rare
	NeedsMonsterType 1
	DefaultMonsterArchetype ArchetypeBoss
	LevelBonus 1
	Important 1
	MinTime 2400
	MaxTime 4800
	TitleText "$$QuestBossTitle$$"
	Text "$$QuestBossText$$"
	QuestSolvedBit 2
	// While the boss lives it taunts and calls more of its kind now and then.
	MinEventTime 300
	MaxEventTime 900
	MinEventLevelDiff -100
	MaxEventLevelDiff 100
	TauntChance 0.3
	SpawnChance 0.2
	MaxMonsters 3
	// Hurt, it fights back.
	PotionChance 0.5
	RetreatChance 0.15
	RunChance 0.15
	ElixirChance 0.3
	PowerupChance 0.3
	ResistanceChance 0.3
	ReinforcementChance 0.2
	MaxSyncTries 20
}

// The monster that felled a hero of an earlier world waits where the hero fell, beside the hero's gear.
QuestFallenHero
{
	Base QuestGiverBase
	QuestType UniqueMonsterSpotted
	FallenHero 1
	RandomQuestChance 0.1
	MinLevel 1
	Count 1
	XpMinRewardPerMonster 60
	XpMaxRewardPerMonster 90
	NeedsMonsterType 1
	MinMonsterRarity Rare
	MinTime 2400
	MaxTime 4800
	TitleText "$$QuestFallenHeroTitle$$"
	Text "$$QuestFallenHeroText$$"
}

// A monster carries the item the quest giver wants back.
QuestMonsterQuestItem
{
	Base QuestGiverBase
	QuestType MonsterQuestItem
	RandomQuestChance 0.75
	MinLevel 2
	Count 1
	XpMinRewardPerMonster 40
	XpMaxRewardPerMonster 60
	DefaultItem ItemCrown
	DefaultItemChance 1
	DefaultMonsterArchetype ArchetypeOutlaw
	DefaultMonsterArchetype ArchetypeArcher
	NeedsMonsterType 1
	MinTime 1800
	MaxTime 3600
	TitleText "$$QuestMonsterQuestItemTitle$$"
	Text "$$QuestMonsterQuestItemText$$"
	// A townsman out on an errand may come back with the item, or not at all.
	NpcGatherSuccessChance 0.2
	NpcGatherFailureChance 0.1
	NpcGatherNothingChance 0.7
}

// The item lies somewhere on a level.
QuestLevelQuestItem
{
	Base QuestGiverBase
	QuestType LevelQuestItem
	RandomQuestChance 0.75
	MinLevel 1
	Count 1
	XpMinRewardPerMonster 30
	XpMaxRewardPerMonster 50
	// A quest item: the ring of kings, a ring, would go to the bag and count for nothing.
	DefaultItem ItemLostSignet
	AboveGroundOnly 0
	RequiresUnexploredLevel 1
	FailIfItemMoves 0
	MinTime 1800
	MaxTime 3600
	TitleText "$$QuestLevelQuestItemTitle$$"
	Text "$$QuestLevelQuestItemText$$"
	// A townsman out on an errand may come back with the item, or not at all.
	NpcGatherSuccessChance 0.2
	NpcGatherFailureChance 0.1
	NpcGatherNothingChance 0.7
}

QuestRescueNpc
{
	Base QuestGiverBase
	QuestType RescueNpc
	RandomQuestChance 0.5
	MinLevel 3
	Count 1
	XpMinRewardPerMonster 60
	XpMaxRewardPerMonster 90
	NeedRandomNpcName 1
	NeedRandomNpcGender 1
	NpcReward Recruit
	AddNpcToTown 1
	// The captive is found hurt.
	MinHealth 0.3
	MaxHealth 0.6
	MalePronoun "$$PronounHim$$"
	FemalePronoun "$$PronounHer$$"
	MinTime 900
	MaxTime 1800
	AnnounceText QuestAnnounceRescueNpc
	TitleText "$$QuestRescueNpcTitle$$"
	Text "$$QuestRescueNpcText$$"
}

// See a traveller safely to another level; the traveller follows the player through the gates.
QuestEscort
{
	Base QuestGiverBase
	QuestType Escort
	RandomQuestChance 0.5
	MinLevel 2
	Count 1
	XpMinRewardPerMonster 40
	XpMaxRewardPerMonster 70
	NeedRandomNpcName 1
	NeedRandomNpcGender 1
	HasDestWorldLevel 1
	RemoveNpc2 1
	AddNpcToCovenantChance 0.1
	// The traveller sets out as hale as the one who asks for the escort.
	MinHealth 1
	MaxHealth 1
	MalePronoun "$$PronounHim$$"
	FemalePronoun "$$PronounHer$$"
	MinTime 900
	MaxTime 1800
	AnnounceText QuestAnnounceEscort
	TitleText "$$QuestEscortTitle$$"
	Text "$$QuestEscortText$$"
}

QuestClearLevel
{
	Base QuestGiverBase
	QuestType ClearLevel
	RandomQuestChance 0.5
	MinLevel 4
	MinCountMult 0.75
	MaxCountMult 1
	MinCount 12
	MaxCount 20
	XpMinRewardPerMonster 4
	XpMaxRewardPerMonster 8
	ScorePerCount 3
	NeedsMonsterType 1
	DefaultMonsterArchetype ArchetypeUndead
	DefaultMonsterArchetype ArchetypeCaster
	SpawnExtrasMinPercent 10
	SpawnExtrasMaxPercent 25
	MinTime 1800
	MaxTime 3000
	TitleText "$$QuestClearLevelTitle$$"
	Text "$$QuestClearLevelText$$"
}

// Carry a parcel to someone in another town, paid in advance by the sender.
QuestDelivery
{
	Base QuestGiverBase
	QuestType Delivery
	RandomQuestChance 0.5
	MinLevel 1
	Count 1
	XpMinRewardPerMonster 20
	XpMaxRewardPerMonster 30
	CostMinMultiplier 0.1
	CostMaxMultiplier 0.2
	NotInTown 0
	InTown 1
	ReturnForReward 0
	DefaultItem ItemSword
	FailIfItemBreaks 1
	MinTime 600
	MaxTime 1200
	TitleText "$$QuestDeliveryTitle$$"
	Text "$$QuestDeliveryText$$"
	OnCompleteQuestName QuestKillMonsters
	OnCompleteQuestChance 0.25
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
	Hazard HazardGroundWeakness1
}

// The settings every world shares. Covenant start positions, where the game settings list any, are
// fractions of the galaxy's width.
BaseWorld
{
	Type Info
	GalaxyWidth 1200
}

// The sample quest of the network baselines; never drawn as a world quest.
BaseQuest
{
	Type Quest
	QuestType KillMonsters
	RandomQuestChance 0
}
