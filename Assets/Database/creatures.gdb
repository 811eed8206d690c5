// More monster archetypes and types, quest variants, random events and personalities: enough that
// the spawn, quest and personality choices have real alternatives at every level.

ArchetypeOutlaw
{
	Type MonsterArchetype
	ArchetypeName Outlaw
	InitChance 1
	InitChanceAboveGroundMult 1
	SpawnChance 1
	CanBeGuard 1
	GuardItem ItemSword
	CanUseTactics 1
	// Outlaws like to send heroes after wolves: the variant weighs twice as much, at most 3.
	FavoriteQuestsToStartName QuestKillWolves
	FavoriteQuestsToStartChanceMult 1
	MaxFavoriteQuestsToStartChance 3
}

ArchetypeDrake
{
	Type MonsterArchetype
	ArchetypeName Drake
	InitChance 0.5
	InitChanceAboveGroundMult 1
	SpawnChance 0.5
	CanBeBoss 1
}

MonsterOutlaw
{
	Type MonsterType
	Name Outlaw
	Archetype ArchetypeOutlaw
	Rarity Normal
	MinLevel 2
	MaxLevel 30
}

MonsterOutlawCaptain
{
	Type MonsterType
	Name "Outlaw Captain"
	Archetype ArchetypeOutlaw
	Rarity Rare
	CanBeGuard 1
	MinLevel 8
	MaxLevel 40
}

MonsterWhelp
{
	Type MonsterType
	Name Whelp
	Archetype ArchetypeDrake
	Rarity Uncommon
	MinLevel 5
	MaxLevel 35
}

MonsterDrake
{
	Type MonsterType
	Name Drake
	Archetype ArchetypeDrake
	Rarity VeryRare
	MinLevel 15
	MaxLevel 60
}

MonsterDrakeMother
{
	Type MonsterType
	Name "Drake Mother"
	Archetype ArchetypeDrake
	Rarity Unique
	MinLevel 20
	MaxLevel 60
}

// Variants of the kill quest; a variant's own random chance is 0 so that only its base is drawn.
QuestKillWolves
{
	Base QuestKillMonsters
	RandomQuestChance 0
	VariantChance 1
	MinLevel 1
}

QuestKillUndead
{
	Base QuestKillMonsters
	RandomQuestChance 0
	VariantChance 1
	MinLevel 5
}

QuestKillDrakes
{
	Base QuestKillMonsters
	RandomQuestChance 0
	VariantChance 0.5
	MinLevel 15
}

QuestAmbush
{
	Type Quest
	QuestType Ambush
	RandomEventChance 1
	MinLevel 1
}

PersonalityCoward
{
	Type Personality
	SpawnChance 1
	IncompatiblePersonality PersonalityBrave
	MonsterName MonsterWolf
	MonsterName MonsterDrake
	MonsterFearMult 1
	DamageTypeName Fire
	DamageTypeFearMult 1
}

PersonalityVengeful
{
	Type Personality
	SpawnChance 1
	MonsterName MonsterSkeleton
	MonsterName MonsterZombie
	MonsterHateMult 1
}

PersonalityCheerful
{
	Type Personality
	SpawnChance 1.5
	IncompatiblePersonality PersonalityVengeful
}
