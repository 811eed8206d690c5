// Chests: treasure chests, urns, crates, piles of gold and anomalies placed on the levels, and the
// chests the game makes itself (dead bodies, statues, personal gifts). Their hazards are below.

// The base of every chest, and the sample of the chests' network baseline.
ChestBase
{
	Type Chest
	BaseOnly 1
	Radius 10
	Solid 1
	SolidType Normal
	CollisionMask Normal
	HoldPosition 1
	FadeTime 3
	TimedAction OpeningChest
	HitDurabilityMult 1
	DamageNoiseRange 300
}

// A treasure chest: opened by use, sometimes locked or trapped, filled when it opens.
ChestTreasure
{
	Base ChestBase
	ModelName Chest/chest.mdl
	UsableObject 1
	MinItems 1
	MaxItems 3
	OpenTime -1
	TrapChance 0.15
	BasicKeyChance 0.2
	SecretLevelChance 0.02
	XpReward 5
	InitDirection South
	InitDirection SouthWest
	InitDirection West
	RandomNamePrefixFile chestPrefix
	RandomNameSuffixFile chestSuffix
}

// The chests blocks roll: treasure chests of the areas' lists (after their base, which they need read first).
ChestWooden
{
	Base ChestTreasure
	Name "Wooden Chest"
	SpawnChance 1
}

ChestIron
{
	Base ChestTreasure
	Name "Iron Chest"
	SpawnChance 0.3
	MinLevel 8
}

// The bonus chest of a level, one per world and level: richer the deeper the level lies.
ChestBonusNormal
{
	Base ChestTreasure
	MinItems 2
	MaxItems 4
	TrapChance 0
	BasicKeyChance 0
	IncreasedMagicChance 10
	ExtraMoney 50
}

// The bonus chest of a special level.
ChestBonusDecent
{
	Base ChestBonusNormal
	MinItems 3
	MaxItems 5
	IncreasedMagicChance 20
}

ChestBonusGood
{
	Base ChestBonusNormal
	MinItems 3
	MaxItems 6
	IncreasedMagicChance 30
	ExtraMoney 150
}

ChestBonusGreat
{
	Base ChestBonusNormal
	MinItems 4
	MaxItems 8
	IncreasedMagicChance 50
	ExtraMoney 400
}

// An urn: smashed, not opened; it may already lie broken, and may hold a spore pod.
ChestUrn
{
	Base ChestBase
	ModelName Chest/urn.mdl
	CanAttack 1
	MinHealth 2
	MaxHealth 4
	MinItems 0
	MaxItems 1
	ChanceToStartBroken 0.05
	ChestItemBreakChance 0.2
	HazardChance 0.2
	HazardType HazardSporePod
	HazardTypeChance 1
	AnyDirection 1
}

// A crate: smashed for its contents; it may burn or be fragile.
ChestCrate
{
	Base ChestBase
	ModelName Chest/crate.mdl
	CanAttack 1
	MinHealth 3
	MaxHealth 6
	MinItems 0
	MaxItems 2
	HazardChance 0.3
	HazardType HazardBurningBarrel
	HazardTypeChance 1
	HazardType HazardFragileCrate
	HazardTypeChance 2
	NoLootIfTrap 1
	InitDirection North
	InitDirection East
}

// A pile of gold: only money, picked up at once.
ChestGoldPile
{
	Base ChestBase
	ModelName Chest/gold.mdl
	UsableObject 1
	OpenTime 0
	GoldOnly 1
	ExtraMoney 10
	Solid 0
	InitDirection South
}

// An anomaly: studied rather than opened; it may lead to a secret level.
ChestAnomaly
{
	Base ChestBase
	ModelName Chest/anomaly.mdl
	UsableObject 1
	TimedAction ResearchingAnomaly
	OpenTime 3
	SecretLevelChance 0.25
	MinItems 0
	MaxItems 1
	OpenText $$AnomalyTextItem$$
	LegendReward 1
	Solid 0
	InitDirection South
}

// The dead body of a unique character, holding what it carried.
ChestDeadBodyUniqueMale
{
	Base ChestBase
	ModelName Humanoid/humanoid.mdl
	UsableObject 1
	TimedAction OpeningDeadBody
	OpenTime 1
	Solid 0
	FadeTime 10
}

ChestDeadBodyUniqueFemale
{
	Base ChestDeadBodyUniqueMale
}

// A statue of a player who won the world; it holds nothing and is never opened.
ChestStatueMale
{
	Base ChestBase
	ModelName Humanoid/humanoid.mdl
	Scale 1.5
	LightColor LightGoldenrod
	LightFalloff 40
}

ChestStatueFemale
{
	Base ChestStatueMale
}

// Where a clan member fell: a stone to remember it by, with nothing inside.
ChestGravestone
{
	Base ChestBase
	ModelName Chest/chest.mdl
	Scale 0.8
	MinItems 0
	MaxItems 0
}

// The gift an NPC leaves a player.
ChestPersonalGift
{
	Base ChestBase
	ModelName Chest/chest.mdl
	UsableObject 1
	OpenTime 0
	MinItems 1
	MaxItems 2
	IncreasedMagicChance 50
	ReputationChange 2
}

// What a fallen hero left where the hero fell: some of the gear the hero kept, never locked or trapped.
ChestFallenHero
{
	Base ChestBase
	ModelName Chest/chest.mdl
	UsableObject 1
	OpenTime 0
	MinItems 2
	MaxItems 4
	ExtraMoney 25
}

// The chests a victory, a win bonus or a fallen covenant's house leaves for the players: never locked
// or trapped, opened at once.
ChestRewardSmall
{
	Base ChestBase
	ModelName Chest/chest.mdl
	UsableObject 1
	OpenTime 0
	MinItems 2
	MaxItems 3
	IncreasedMagicChance 50
	ExtraMoney 50
	XpReward 10
}

ChestRewardMedium
{
	Base ChestBase
	ModelName Chest/chest.mdl
	UsableObject 1
	OpenTime 0
	MinItems 3
	MaxItems 5
	IncreasedMagicChance 100
	AtLeastOneOrAboveRarity Uncommon
	ExtraMoney 150
	XpReward 25
}

// The first victory of a character in a world: a richer chest in place of the medium one.
ChestRewardFirstWin
{
	Base ChestRewardMedium
	MinItems 5
	MaxItems 7
	IncreasedMagicChance 200
	ExtraMoney 400
	LegendReward 5
}

// Hazards of chests and crates.
HazardBurningBarrel
{
	Type Info
	SourceType Fire
	SourceStrength 3
	Flammable 1
	DamageResponseType Fire
	DamageResponseDestroy 1
	DamageResponseSpawn ObjectWisp
	DamageResponseChance 0.5
	FadeTime 1
	MinSpawnCount 1
	MaxSpawnCount 1
	OnDeathSpawnEffect Effects/hitFire.mdl
}

HazardFragileCrate
{
	Type Info
	DamageResponseType Physical
	DamageResponseDestroy 1
	DamageResponseSpawn ObjectWisp
	DamageResponseChance 0.25
	FadeTime 1
	MinSpawnCount 0
	MaxSpawnCount 1
}

HazardSporePod
{
	Type Info
	SourceType Poison
	SourceStrength 1
	OnDeathSpawn ObjectWisp
	MinSpawnCount 2
	MaxSpawnCount 4
	SpawnFadeIn 1
	SpawnScaleIn 1
	SpreadChance 0.1
	SpreadTime 30
	SpreadFadeIn 2
	SpreadScaleIn 2
}

// The hidden spot that opens the way to the treasure level, and the torch that shows it.
Secret
{
	Type Object
	ObjectType Secret
	SecretIndex 1
	Hidden 1
	HideModel 1
	Radius 10
	HoldPosition 1
}

ObjectTorchRed
{
	Type Object
	ObjectType Torch
	ModelName Wisp/wisp.mdl
	Lensflare torch.flr
	LightColor Red
	LightFalloff 80
	LightHeight 20
	MaxRain 0.5
	WeatherTime 2
	HoldPosition 1
}

// Small chests of chest blocks: a common one mostly, now and then a bronze, silver or gold one that
// holds more and better things.
ChestSmallCommon
{
	Base ChestTreasure
	MinItems 1
	MaxItems 2
	TrapChance 0.1
}

ChestSmallBronze
{
	Base ChestTreasure
	MinItems 1
	MaxItems 3
	IncreasedMagicChance 10
	TrapChance 0.15
}

ChestSmallSilver
{
	Base ChestTreasure
	MinItems 2
	MaxItems 3
	IncreasedMagicChance 25
	AtLeastOneOrAboveRarity Uncommon
	TrapChance 0.2
}

ChestSmallGold
{
	Base ChestTreasure
	MinItems 2
	MaxItems 4
	IncreasedMagicChance 50
	AtLeastOneOrAboveRarity Rare
	TrapChance 0.25
	NoLootIfTrap 0
}
