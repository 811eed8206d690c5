// World sizes, world sections and the areas they lay out: towns, wilderness, dungeons, the
// mountains at the world's edge and the secret places.

// ---- World sizes: the level grid and the factors that scale sections, dungeons and quests.

WorldSizeBase
{
	Type Info
	BaseOnly 1
	ExtensionChangeMult 1
	QuestTimeMult 1
}

WorldSizeTiny
{
	Base WorldSizeBase
	Name Tiny
	Width 5
	Height 8
	SectionLevelDepth 2
	SectionMinLevelsMult 0.5
	NumSecretLevelsMult 0.5
	DepthMult 0.5
	AreaSizeWeightMult 1.2
	QuestTimeMult 0.6
}

WorldSizeSmall
{
	Base WorldSizeBase
	Name Small
	Width 7
	Height 11
	SectionLevelDepth 3
	SectionMinLevelsMult 0.8
	NumSecretLevelsMult 0.75
	DepthMult 0.75
	AreaSizeWeightMult 1
	QuestTimeMult 0.8
}

WorldSizeStandard
{
	Base WorldSizeBase
	Name Standard
	Width 9
	Height 14
	SectionLevelDepth 4
	SectionMinLevelsMult 1
	NumSecretLevelsMult 1
	DepthMult 1
	AreaSizeWeightMult 0.8
}

WorldSizeLarge
{
	Base WorldSizeBase
	Name Large
	Width 11
	Height 17
	SectionLevelDepth 5
	SectionMinLevelsMult 1.5
	NumSecretLevelsMult 1.25
	DepthMult 1.25
	AreaSizeWeightMult 0.6
	QuestTimeMult 1.25
}

WorldSizeHuge
{
	Base WorldSizeBase
	Name Huge
	Width 13
	Height 20
	SectionLevelDepth 6
	SectionMinLevelsMult 2
	NumSecretLevelsMult 1.5
	DepthMult 1.5
	AreaSizeWeightMult 0.4
	QuestTimeMult 1.5
}

// The background game of the main menu.
WorldSizeOneSystem
{
	Base WorldSizeBase
	Name OneSystem
	Width 3
	Height 3
	SectionLevelDepth 1
	SectionMinLevelsMult 1
	AreaSizeWeightMult 2
}

// The planets a star system holds on average: how settled a world starts is counted in them.
BaseSystem
{
	Type Info
	MinPlanets 1
	MaxPlanets 4
}

// ---- Sections: stretches of the world, laid out one below the other.

SectionHomeland
{
	Type Info
	StartArea AreaHomeTown
	EndArea AreaBanditKeep
	Area AreaForest
	Area AreaPlains
	Area AreaHills
	Dungeon AreaCrypt
	Dungeon AreaMine
	MinLevels 8
	MonsterLevelsFromLength 8
	MonsterLevelsFromWidth 0.5
	MonsterLevelsFromDepth 1
	AreaExtensionChance 0.3
}

SectionWilds
{
	Type Info
	// The road from the bandits' keep comes in at the ford: a section is entered by its start area,
	// which lies right below the end area of the section before.
	StartArea AreaRiverFord
	EndArea AreaRuinedCitadel
	Area AreaMarsh
	Area AreaForest
	Area AreaCaves
	Dungeon AreaCrypt
	Dungeon AreaMine
	MinLevels 10
	MonsterLevelsFromLength 12
	MonsterLevelsFromWidth 0.75
	MonsterLevelsFromDepth 2
	AreaExtensionChance 0.2
}

SectionDeeps
{
	Type Info
	StartArea AreaCanyonPass
	EndArea AreaDragonLair
	Area AreaBadlands
	Area AreaHills
	Area AreaCaves
	Dungeon AreaCrypt
	MinLevels 10
	NeedExtraStartArea 1
	MonsterLevelsFromLength 15
	MonsterLevelsFromWidth 1
	MonsterLevelsFromDepth 2
	AreaExtensionChance 0.2
}

// Two levels: the one behind the menu needs a passage to build its ground from.
SectionOpening
{
	Type Info
	StartArea AreaPlains
	EndArea AreaHills
	LockedSize 2
}

SectionStarCluster
{
	Type Info
	StartArea AreaTownStation
	Area AreaStarSystem
	Area AreaNebula
	MinLevels 20
	MonsterLevelsFromLength 40
}

// ---- Areas. Sizes are in levels; chances and counts are per block of a level.

AreaBase
{
	Type Area
	BaseOnly 1
	MinWidth 1
	MaxWidth 1
	MinHeight 1
	MaxHeight 1
	// Cave and dungeon layouts: at least MinBlocks connected blocks, a dead end tried again
	// MaxBlockFailures times, the whole layout at most MaxLevelFailures times.
	MinBlocks 10
	MaxBlockFailures 4
	MaxLevelFailures 4
	SpawnChance 1
	DaySunColor White
	DaySunIntensity 1
	NightSunColor Blue
	NightSunIntensity 0.3
	ColorIntensityVariation 0.1
	SunAmbientPercent 0.4
	EntranceGateName ObjectCaveEntrance
	DownGateName ObjectStairsDown
	UpGateName ObjectStairsUp
	HuntingMult 1
	ForagingMult 1
	FishingMult 1
	TrappingMult 1
	HealthPotionForagingMult 1
	ManaPotionForagingMult 1
	EnvironmentFireChanceMult 1
	TrapsAllowed 1
	AutoMap 1
	// The levels' ambience: a wind loop and sounds now and then around the player.
	SoundFileName Sounds/Ambience/starter.lsb
}

AreaWildBase
{
	Base AreaBase
	MusicName Sounds/Music/wild.ogg
	BaseOnly 1
	RandomNamePrefixFile areaPrefix
	RandomNameSuffixFile areaSuffix
	RandomLevelGenerator Outdoor
	// Wild levels blend into their wild neighbours and may open onto them along the border.
	CanOverlap 1
	CanOpenEdges 1
	MonsterSpawn ArchetypeBeast
	MonsterSpawn ArchetypeOutlaw
	NumMonsterTypesToUse 3
	MinMonsterLevelOffset -1
	MaxMonsterLevelOffset 2
	MonsterChancePerBlock 0.3
	MinMonstersPerBlock 1
	MaxMonstersPerBlock 3
	ChestChancePerBlock 0.05
	MinChestsPerBlock 1
	MaxChestsPerBlock 1
	TrapChancePerBlock 0.02
	MinTrapsPerBlock 1
	MaxTrapsPerBlock 2
	ObjectChancePerBlock 0.2
	MinObjectsPerBlock 1
	MaxObjectsPerBlock 3
	AdditionalObjectPerBlockChance 0.2
	MonsterChanceNormal 1
	MonsterChanceUncommon 0.1
	MonsterChanceRare 0.02
	MonsterNightChanceNormal 1.5
	MonsterNightChanceUncommon 0.2
	ChestSpawn ChestWooden
	ChestSpawn ChestIron
	TrapSpawn TrapSpikes
	DungeonChance 0.25
	MaxDungeons 1
	SpawnGate 1
	WeatherChance 0.3
	WeatherIntensityMult 1
	CanBePurged 1
	UniqueMonstersAllowed 1
	CanHaveLevelModifier 1
}

AreaDungeonBase
{
	Base AreaBase
	MusicName Sounds/Music/underground.ogg
	SoundFileName Sounds/Ambience/underground.lsb
	BaseOnly 1
	// Every dungeon has a name of its own: a world holds many, and level names are unique.
	RandomNamePrefixFile areaPrefix
	RandomNameSuffixFile cryptSuffix
	RandomLevelGenerator Dungeon
	MinDepth 1
	MaxDepth 3
	MonsterSpawn ArchetypeUndead
	NumMonsterTypesToUse 3
	MaxMonsterLevelOffset 2
	MonsterChancePerBlock 0.5
	MinMonstersPerBlock 1
	MaxMonstersPerBlock 4
	ChestChancePerBlock 0.15
	MinChestsPerBlock 1
	MaxChestsPerBlock 2
	TrapChancePerBlock 0.1
	MinTrapsPerBlock 1
	MaxTrapsPerBlock 2
	MonsterChanceNormal 1
	MonsterChanceUncommon 0.15
	MonsterChanceRare 0.05
	ChestSpawn ChestWooden
	ChestSpawn ChestIron
	TrapSpawn TrapSpikes
	// Torches along the halls, plates that find their own traps, and levers that open the way ahead.
	ObjectSpawn ObjectTorchFlicker
	ObjectSpawn ObjectTriggerHiddenPlate
	ObjectSpawn ObjectTriggerLever
	DaySunColor Grey
	DaySunIntensity 0.4
	NightSunColor Grey
	NightSunIntensity 0.4
	DayAndNightSameColor 1
	HuntingMult 0
	FishingMult 0
	UniqueMonstersAllowed 1
}

AreaTownBase
{
	Base AreaBase
	// The towns' own tune; the wild and the places below ground have theirs.
	MusicName Sounds/Music/town.ogg
	BaseOnly 1
	TownLevel 1
	RandomNameFile worlds
	RandomLevelGenerator Normal
	NpcSpawnChance 1
	TrapsAllowed 0
	StartPosition "1280 1280"
	TownCenterPosition "1280 1280"
	TownFrontGatePosition "1280 400"
	PlayerGatePosition "1120 1400"
	PlayerStashPosition "1400 1200"
	SharedStashPosition "1160 1200"
	TownGatePosition "960 960"
	TownGatePosition "1600 960"
	TownGatePosition "960 1600"
	TownGatePosition "1600 1600"
	NpcPosition "1200 1500"
	NpcPosition "1360 1500"
	NpcPosition "1500 1280"
	// The merchant stands in the square; the weaponsmith, armorer and tutor have no place yet.
	NpcPosition "1280 1360"
	NpcPosition "-1 -1"
	NpcPosition "-1 -1"
	NpcPosition "-1 -1"
	NpcPosition "1060 1280"
	NpcPosition "1500 1120"
	// Three townsfolk about the square, who hand out the town's quests.
	NpcPosition "1060 1440"
	NpcPosition "1500 1440"
	NpcPosition "1280 1120"
	// The shrine keeper, whose pot is the town's lottery.
	NpcPosition "1120 1120"
	FaceNpcsTowardsTownCenter 1
	HuntingMult 0
	ForagingMult 0.5
	// A low, warm evening sun over the streets and a blue night: the torches light pools of their own.
	DaySunColor Wheat
	DaySunIntensity 0.55
	NightSunColor LightSteelBlue
	NightSunIntensity 0.4
	SunAmbientPercent 0.3
}

AreaHomeTown
{
	Base AreaTownBase
	AreaFileName Levels/HomeTown.ara
	Name "Home Town"
	SpawnGate 1
	// Outlaws prowl the streets of the first town, but none stands in reach of a new player: the
	// start's gate sets its band down a short walk away (ObjectGateMain), and the blocks round the
	// gates spawn none ("MinSpawnDistFromGates"); most of the others hold one.
	MonsterSpawn ArchetypeOutlaw
	NumMonsterTypesToUse 1
	NpcSpawnChance 0
	MonsterChancePerBlock 0.75
	MinMonstersPerBlock 1
	MaxMonstersPerBlock 1
	MonsterChanceNormal 1
	MonsterChanceCommon 0.1
}

AreaTownVillage
{
	Base AreaTownBase
	MonsterSpawn ArchetypeTownsfolk
	AreaFileName Levels/TownVillage.ara
	Name Village
	// A rival covenant settles here: its home is the settlement at the centre.
	StarSpawn MonsterSettlement
}

AreaTownHamlet
{
	Base AreaTownBase
	MonsterSpawn ArchetypeTownsfolk
	AreaFileName Levels/TownHamlet.ara
	Name Hamlet
	ForagingMult 1
	// A rival covenant settles here: its home is the settlement at the centre.
	StarSpawn MonsterSettlement
}

AreaTownStation
{
	Base AreaTownBase
	MonsterSpawn ArchetypeTownsfolk
	AreaFileName Levels/TownStation.ara
	Name "Trade Station"
	// Reached by star lanes, not across borders: no border passage to build outdoor ground from.
	RandomLevelGenerator Normal
	// A rival covenant settles here: its home is the settlement at the centre.
	StarSpawn MonsterSettlement
}

AreaForest
{
	Base AreaWildBase
	AreaFileName Levels/Forest.ara
	Name Forest
	MaxWidth 2
	MaxHeight 2
	SpawnChance 1.2
	DaySunColor Green
	DaySunIntensity 0.8
	HuntingMult 1.5
	ForagingMult 1.5
	EnvironmentFireChanceMult 2
	// Birds scatter around a player now and then; the lists pair up entry by entry.
	CanSpawnAmbientObjects 1
	AmbientObject ProjAmbientBirds
	AmbientObjectChance 0.002
	AmbientObjectDamageBase 0
	AmbientObjectDamagePerLevel 0
	AmbientObjectMinDist 200
	AmbientObjectMaxDist 400
	AmbientObjectMinCount 1
	AmbientObjectMaxCount 3
	AmbientObjectScaleRangePercent 20
}

AreaPlains
{
	Base AreaWildBase
	AreaFileName Levels/Plains.ara
	Name Plains
	MaxWidth 2
	MonsterChancePerBlock 0.2
	HuntingMult 1.25
	FishingMult 0.5
}

AreaHills
{
	Base AreaWildBase
	AreaFileName Levels/Hills.ara
	Name Hills
	MaxHeight 2
	MonsterChancePerBlock 0.35
	MinMonsterLevelOffset 0
	MaxMonsterLevelOffset 3
	DungeonChance 0.4
}

AreaMarsh
{
	Base AreaWildBase
	AreaFileName Levels/Marsh.ara
	Name Marsh
	MaxWidth 2
	MaxHeight 2
	MonsterSpawn ArchetypeUndead
	DesiredMonsterSpawn ArchetypeUndead
	DesiredChanceMult 2
	MinDesiredMonsterLevelOffset 0
	MaxDesiredMonsterLevelOffset 4
	FishingMult 2
	HuntingMult 0.5
	EnvironmentFireChanceMult 0.2
	FogColor Grey
	FogStopDistance 2000
	FogFullEffectDistance 600
}

AreaCaves
{
	Base AreaWildBase
	MusicName Sounds/Music/underground.ogg
	SoundFileName Sounds/Ambience/underground.lsb
	AreaFileName Levels/Caves.ara
	Name Caves
	RandomLevelGenerator Cave
	MaxHeight 2
	MonsterSpawn ArchetypeDrake
	MonsterChancePerBlock 0.45
	DaySunColor Grey
	DaySunIntensity 0.3
	NightSunColor Grey
	NightSunIntensity 0.3
	DayAndNightSameColor 1
	SpawnGate 0
	HuntingMult 0.25
	ForagingMult 0.5
}

AreaBadlands
{
	Base AreaWildBase
	AreaFileName Levels/Badlands.ara
	Name Badlands
	MaxWidth 2
	MonsterSpawn ArchetypeDrake
	MonsterChancePerBlock 0.4
	MaxMonsterLevelOffset 4
	DaySunColor Orange
	DaySunIntensity 1
	ForagingMult 0.3
	EnvironmentFireChanceMult 3
}

// Section starts: one level each, where the road from the section before comes in.
AreaRiverFord
{
	Base AreaWildBase
	AreaFileName Levels/Plains.ara
	Name "River Ford"
	MonsterChancePerBlock 0.25
	FishingMult 2
	DungeonChance 0
}

AreaCanyonPass
{
	Base AreaWildBase
	AreaFileName Levels/Badlands.ara
	Name "Canyon Pass"
	MonsterSpawn ArchetypeDrake
	MonsterChancePerBlock 0.35
	DaySunColor Orange
	DaySunIntensity 1
	ForagingMult 0.5
	DungeonChance 0
}

// Section ends: the keep has its dungeon hanging below it.
AreaBanditKeep
{
	Base AreaWildBase
	AreaFileName Levels/BanditKeep.ara
	Name "Bandit Keep"
	MonsterSpawn ArchetypeOutlaw
	DesiredMonsterSpawn ArchetypeOutlaw
	DesiredChanceMult 3
	MonsterChancePerBlock 0.6
	AreaDown AreaKeepCellars
	DungeonChance 0
}

AreaKeepCellars
{
	Base AreaDungeonBase
	AreaFileName Levels/KeepCellars.ara
	Name "Keep Cellars"
	MonsterSpawn ArchetypeOutlaw
	MinDepth 1
	MaxDepth 2
}

AreaRuinedCitadel
{
	Base AreaWildBase
	AreaFileName Levels/RuinedCitadel.ara
	Name "Ruined Citadel"
	MonsterSpawn ArchetypeUndead
	MonsterChancePerBlock 0.6
	MaxMonsterLevelOffset 3
	DungeonChance 1
	MaxDungeons 1
}

AreaDragonLair
{
	Base AreaWildBase
	MusicName Sounds/Music/underground.ogg
	SoundFileName Sounds/Ambience/underground.lsb
	AreaFileName Levels/DragonLair.ara
	Name "Dragon Lair"
	RandomLevelGenerator Cave
	MonsterSpawn ArchetypeDrake
	DesiredMonsterSpawn ArchetypeDrake
	DesiredChanceMult 4
	MonsterChancePerBlock 0.7
	MaxMonsterLevelOffset 5
	DungeonChance 0
	SpawnGate 0
}

AreaCrypt
{
	Base AreaDungeonBase
	AreaFileName Levels/Crypt.ara
	Name Crypt
	SpawnChance 1
	// The cold light of the tombs.
	DaySunColor SlateBlue
	DaySunIntensity 0.45
	NightSunColor SlateBlue
	NightSunIntensity 0.45
}

AreaMine
{
	Base AreaDungeonBase
	AreaFileName Levels/Mine.ara
	Name "Old Mine"
	RandomNameSuffixFile mineSuffix
	RandomLevelGenerator Cave
	MonsterSpawn ArchetypeDrake
	MaxDepth 2
	SpawnChance 0.6
}

// The impassable mountains that close the world's edge.
AreaBorderMountains
{
	Base AreaBase
	AreaFileName Levels/BorderMountains.ara
	Name Mountains
	// Each stretch of mountain its own name, so that the world's level names stay unique.
	RandomNamePrefixFile areaPrefix
	RandomNameSuffixFile mountainSuffix
	FakeLevel 1
	NoConnections 1
	RandomLevelGenerator Outdoor
	TrapsAllowed 0
	AutoMap 0
}

// Secret places, reached only through hidden gates.
AreaSecretVault
{
	Base AreaDungeonBase
	AreaFileName Levels/SecretVault.ara
	Name "Hidden Vault"
	RandomNamePrefixFile ""
	RandomNameSuffixFile ""
	SecretLevel 1
	SpawnChance 1
	ChestChancePerBlock 0.5
	MaxChestsPerBlock 3
}

AreaSecretGrove
{
	Base AreaWildBase
	AreaFileName Levels/SecretGrove.ara
	Name "Secret Grove"
	SecretLevel 1
	// Reached only through a gate: no border openings for the outdoor builder to join.
	RandomLevelGenerator Normal
	SpawnChance 0.5
	MonsterChancePerBlock 0.1
	SpawnGate 0
	DungeonChance 0
}

// Star map: systems with a star each, whose name the star's archetype gives.
AreaStarSystem
{
	Base AreaWildBase
	AreaFileName Levels/StarSystem.ara
	Name "Star System"
	RandomNameFile worlds
	// Systems meet by star lanes, not borders.
	RandomLevelGenerator Normal
	StarSpawn StarYellow
	StarSpawn StarRed
	StarSpawn StarBlue
	MinPlanets 1
	MaxPlanets 4
	DungeonChance 0
	SpawnChance 1
}

AreaNebula
{
	Base AreaStarSystem
	AreaFileName Levels/Nebula.ara
	Name Nebula
	StarSpawn StarRed
	MonsterChancePerBlock 0.5
	SpawnChance 0.3
	// Far stars and gas behind the play area, and a slow mist over it.
	Background BackgroundStars
	Background BackgroundNebula
	MinBackgroundElements 24
	MaxBackgroundElements 40
	ScreenLayerTexture Textures/Backgrounds/nebulaMist.tga
	ScreenLayerForeground 0
	ScreenLayerSize 256
	ScreenLayerAlpha 0.35
	ScreenLayerScrollSpeed 900
}

StarNames
{
	Type Info
	RandomNameFile worlds
}

StarYellow
{
	Type Info
	Archetype StarNames
	// Its star on the galaxy map.
	BlipTexture Textures/Icons/Objects/starYellow.tga
	BlipTextureSize 24
	SpawnChance 1
}

StarRed
{
	Type Info
	Archetype StarNames
	// Its star on the galaxy map.
	BlipTexture Textures/Icons/Objects/starRed.tga
	BlipTextureSize 24
	SpawnChance 0.6
}

StarBlue
{
	Type Info
	Archetype StarNames
	// Its star on the galaxy map.
	BlipTexture Textures/Icons/Objects/starBlue.tga
	BlipTextureSize 24
	SpawnChance 0.2
	MinLevel 10
}

// ---- What the areas' spawn tables name.

// Spikes hidden in the floor: a player who steps near sets them off, and they strike after a short
// wait unless the player disarms them first. One use; they are gone once sprung.
TrapSpikes
{
	Type Trap
	ObjectType Trap
	Name "Spike Trap"
	SpawnChance 1
	ModelName Wisp/wisp.mdl
	Scale 0.4
	Alpha 0.5
	ThinkTime 0.25
	TriggerDistance 24
	MaxTouchTime 0.2
	TriggerChance 1
	ShortDelayMin 0.1
	ShortDelayMax 0.3
	LongDelayMin 1
	LongDelayMax 2
	LongDelayChance 0.1
	GroundTrapDelayMult 1
	DudChance 0.05
	CanBeDisarmed 1
	JostleMult 0.5
	Skill SkillTrapSpikes
}

// The spikes' strike: plain damage to the one who set them off, growing with the trap's level.
SkillTrapSpikesPerLevel
{
	Type Skill
	MinDamage 1
	MaxDamage 2
}

SkillTrapSpikes
{
	Base SkillBase
	Name "Spikes"
	PerLevel SkillTrapSpikesPerLevel
	NeedsEnemy 1
	AlwaysWorks 1
	MinDamage 3
	MaxDamage 6
}

// The spikes by the start: only the plate beside them sets them off, and they never fizzle.
TrapStartPlate
{
	Base TrapSpikes
	Name "Plate Spikes"
	SpawnChance 0
	TriggerDistance 0
	TriggerName StartPlate
	DudChance 0
	LongDelayChance 0
	CanBeDisarmed 0
}

// A needle in the floor by the start: whoever steps on it walks on poisoned, a few points a second
// for a while. It never fizzles and cannot be disarmed, so a new player learns what a poison does.
TrapStartPoison
{
	Base TrapSpikes
	Name "Poison Needle"
	SpawnChance 0
	// The needle's sickly green gleam on the ground warns those who look; a small one, beside the
	// plate's wider glow.
	LightColor Green
	LightFalloff 20
	LightHeight 10
	DudChance 0
	LongDelayChance 0
	CanBeDisarmed 0
	Skill SkillTrapPoison
}

// The needle's sting: no blow of its own, only the poison it leaves behind.
SkillTrapPoison
{
	Base SkillBase
	Name "Poison Needle"
	NeedsEnemy 1
	AlwaysWorks 1
	StatusEffect StatusEffectNeedlePoison
}

// Puddles the rain leaves: ice in winter, water otherwise. Only the weather places them.
TrapIce
{
	Type Trap
	Name "Ice Puddle"
	ModelName Wisp/wisp.mdl
	Scale 0.5
}

TrapWater
{
	Type Trap
	Name "Puddle"
	ModelName Wisp/wisp.mdl
	Scale 0.5
}

// The sample of the network baseline for ground traps (the chests' is ChestBase in chests.gdb).
TrapBase
{
	Type Trap
	BaseOnly 1
}
