// World and level modifiers. The world settings add the pace, NPC pace, danger and leadership
// modifiers; "World" and "Level" let the others be drawn with their "SpawnChance". A level
// modifier's "PrefixName" and "SuffixName" go around the name of its level.

WorldModifierBase
{
	Type WorldModifier
	BaseOnly 1
	MaxCopiesOfSelf 1
}

WorldModifierVerySlowPace
{
	Base WorldModifierBase
	ModifiedNumberMultExperience -0.5
	ModifiedNumberMultQuestEventTime 1
}

WorldModifierSlowPace
{
	Base WorldModifierBase
	ModifiedNumberMultExperience -0.25
	ModifiedNumberMultQuestEventTime 0.5
}

WorldModifierNormalPace
{
	Base WorldModifierBase
}

WorldModifierFastPace
{
	Base WorldModifierBase
	ModifiedNumberMultExperience 0.5
	ModifiedNumberMultQuestEventTime -0.5
}

WorldModifierVeryFastPace
{
	Base WorldModifierBase
	ModifiedNumberMultExperience 1
	ModifiedNumberMultQuestEventTime -1
}

WorldModifierSlowNpcPace
{
	Base WorldModifierBase
	ModifiedNumberMultActivityTime 0.5
}

WorldModifierNormalNpcPace
{
	Base WorldModifierBase
}

WorldModifierFastNpcPace
{
	Base WorldModifierBase
	ModifiedNumberMultActivityTime -0.5
}

WorldModifierDangerousMonsters
{
	Base WorldModifierBase
	ModifiedNumberMultMonsters 0.25
	ModifiedNumberMultMonsterRarity 0.5
}

WorldModifierLeadershipInvolvementMinimal
{
	Base WorldModifierBase
	ModifiedNumberMultLeadershipQuests -0.75
}

WorldModifierLeadershipInvolvementLight
{
	Base WorldModifierBase
	ModifiedNumberMultLeadershipQuests -0.5
}

WorldModifierLeadershipInvolvementMedium
{
	Base WorldModifierBase
}

WorldModifierLeadershipInvolvementHeavy
{
	Base WorldModifierBase
	ModifiedNumberMultLeadershipQuests 0.5
}

// Drawn for single levels.
LevelModifierHaunted
{
	Base WorldModifierBase
	Level 1
	SpawnChance 1
	PrefixName $$LevelHaunted$$
	ModifiedNumberMultGhosts 1
}

LevelModifierRiches
{
	Base WorldModifierBase
	Level 1
	SpawnChance 1
	SuffixName $$LevelOfRiches$$
	ModifiedNumberMultMoney 0.5
	ModifiedNumberMultChests 0.25
}

LevelModifierShadows
{
	Base WorldModifierBase
	Level 1
	SpawnChance 0.5
	PrefixName $$LevelDark$$
	SuffixName $$LevelOfShadows$$
	ModifiedNumberMultWorldLighting -0.5
	ModifiedNumberMultMonsters 0.25
}

// Drawn for whole worlds. "Name" is told to the players when the game begins, unless the modifier
// is "Secret".
WorldModifierBountiful
{
	Base WorldModifierBase
	World 1
	SpawnChance 1
	Name $$WorldModifierBountiful$$
	ModifiedNumberMultMoney 0.5
	ModifiedNumberMultChests 0.25
	ItemPriceMult 0.8
}

// Famine and feast never share a world.
WorldModifierFamine
{
	Base WorldModifierBase
	World 1
	SpawnChance 0.5
	Name $$WorldModifierFamine$$
	IncompatibleModifier WorldModifierFeast
	FoodPriceMult 1.5
	DrinkPriceMult 1.25
	ModifiedNumberMultForaging -0.5
	ModifiedNumberMultHunting -0.5
}

WorldModifierFeast
{
	Base WorldModifierBase
	World 1
	SpawnChance 0.5
	Name $$WorldModifierFeast$$
	IncompatibleModifier WorldModifierFamine
	FoodPriceMult 0.75
	ModifiedNumberMultForaging 0.5
	ModifiedNumberMultFishing 0.5
}

// Storms bring another modifier with them.
WorldModifierStormy
{
	Base WorldModifierBase
	World 1
	SpawnChance 0.75
	Name $$WorldModifierStormy$$
	NumModifiersChange 1
	ModifiedNumberMultWeatherFront 1
	ModifiedNumberMultLightning 0.5
}

// Never named to the players: the dead simply rise sooner.
WorldModifierRestlessDead
{
	Base WorldModifierBase
	World 1
	SpawnChance 0.5
	Secret 1
	Name $$WorldModifierRestlessDead$$
	ModifiedNumberMultRespawnTime -0.5
	ModifiedNumberMultGhosts 0.5
}

// Drawn only for levels below ground.
LevelModifierDeepDark
{
	Base WorldModifierBase
	Level 1
	SpawnChance 0.5
	BelowGroundOnly 1
	PrefixName $$LevelDeep$$
	ModifiedNumberMultWorldLighting -0.75
	ModifiedNumberMultChests 0.5
}

// Over-hunting and over-foraging spoil a level for a while; never drawn, only earned.
LevelModifierHuntingBad
{
	Base WorldModifierBase
	Level 1
	SpawnChance 0
	PrefixName $$LevelOverHunted$$
	ModifiedNumberMultHunting -0.5
}

LevelModifierForagingBad
{
	Base LevelModifierHuntingBad
	ModifiedNumberMultHunting 0
	ModifiedNumberMultForaging -0.5
}

LevelModifierFishingBad
{
	Base LevelModifierHuntingBad
	ModifiedNumberMultHunting 0
	ModifiedNumberMultFishing -0.5
}

LevelModifierTrappingBad
{
	Base LevelModifierHuntingBad
	ModifiedNumberMultHunting 0
	ModifiedNumberMultTrapping -0.5
}

LevelModifierHealthPotionForagingBad
{
	Base LevelModifierHuntingBad
	ModifiedNumberMultHunting 0
	PrefixName $$LevelOverForaged$$
	ModifiedNumberMultHealthPotionForaging -0.5
}

LevelModifierManaPotionForagingBad
{
	Base LevelModifierHealthPotionForagingBad
	ModifiedNumberMultHealthPotionForaging 0
	ModifiedNumberMultManaPotionForaging -0.5
}
