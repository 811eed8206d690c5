// Monster archetypes and types, NPC chats, personalities, activities and formations.

ArchetypeUndead
{
	Type MonsterArchetype
	ArchetypeName Undead
}

ArchetypeBeast
{
	Type MonsterArchetype
	ArchetypeName Beast
}

ArchetypeTownsfolk
{
	Type MonsterArchetype
	ArchetypeName Townsfolk
	Npc 1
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
}

FormationWedge
{
	Type Formation
}
