// Monster archetypes and types, NPC chats, personalities, activities and formations.

ArchetypeUndead
{
	Type MonsterArchetype
	ArchetypeName Undead
	InitChance 1
	InitChanceAboveGroundMult 0.5
	SpawnChance 1
	CanBeGuard 1
	GuardItem ItemSword
	CanUseTactics 1
}

ArchetypeBeast
{
	Type MonsterArchetype
	ArchetypeName Beast
	InitChance 1
	InitChanceAboveGroundMult 1
	SpawnChance 1.5
	CanBeBoss 1
}

ArchetypeTownsfolk
{
	Type MonsterArchetype
	ArchetypeName Townsfolk
	Npc 1
	InitChance 1
	InitChanceAboveGroundMult 1
	SpawnChance 1
}

MonsterZombie
{
	Type MonsterType
	Name Zombie
	Archetype ArchetypeUndead
	Rarity Normal
	MinLevel 1
	MaxLevel 30
	UniqueVersion MonsterZombieLord
}

MonsterZombieLord
{
	Type MonsterType
	Name "Zombie Lord"
	Archetype ArchetypeUndead
	Rarity Unique
	MinLevel 5
	MaxLevel 40
	NonQuestVersion MonsterZombie
}

MonsterSkeleton
{
	Type MonsterType
	Name Skeleton
	Archetype ArchetypeUndead
	Rarity Common
	MinLevel 3
	MaxLevel 50
}

MonsterWolf
{
	Type MonsterType
	Name Wolf
	Archetype ArchetypeBeast
	Rarity Normal
	MinLevel 1
	MaxLevel 25
}

MonsterVillager
{
	Type MonsterType
	Name Villager
	Archetype ArchetypeTownsfolk
	Rarity Normal
	MinLevel 1
	MaxLevel 100
}

ChatGreeting
{
	Type NpcChat
	DialogType Greeting
	ChatText "Well met, traveller."
}

PersonalityBrave
{
	Type Personality
	SpawnChance 1
	IncompatiblePersonality PersonalityCoward
}

PersonalityCautious
{
	Type Personality
	SpawnChance 2
}

ActivityWork
{
	Type Activity
	DoJob 1
}

ActivityRest
{
	Type Activity
}

FormationLine
{
	Type Formation
	OutOfFormationRange 6
	// Sideways, then ahead of the leader: a line abreast.
	FormationOffset "-2 0"
	FormationOffset "2 0"
	FormationOffset "-4 0"
	FormationOffset "4 0"
}

FormationWedge
{
	Type Formation
	OutOfFormationRange 8
	FormationOffset "-2 -2"
	FormationOffset "2 -2"
	FormationOffset "-4 -4"
	FormationOffset "4 -4"
	FormationOffset "0 -6"
}
