// The undead a dead townsman may rise as, and the monsters that lie in wait as stone. None of them
// comes with the ordinary spawns of a level ("SpawnChance" 0): they rise, or quests and rooms place them.

// Ghosts: what is left of a townsman who died unhappy.
ArchetypeGhostBase
{
	Type MonsterArchetype
	Base ArchetypeUndead
	BaseOnly 1
	ArchetypeName Ghost
	InitChance 0
	SpawnChance 0
	CanBeGuard 0
	BaseSpeed 40
	Alpha 0.6
	BaseResistancePhysical 25
	LootRarity Common
}

ArchetypeGhostMaleNpc
{
	Base ArchetypeGhostBase
	ArchetypeName "Ghost"
}

ArchetypeGhostFemaleNpc
{
	Base ArchetypeGhostBase
	ArchetypeName "Ghost"
}

MonsterGhostMale
{
	Type MonsterType
	Name $$MonsterGhostName$$
	Archetype ArchetypeGhostMaleNpc
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
	CountAsKill 1
}

MonsterGhostFemale
{
	Type MonsterType
	Name $$MonsterGhostName$$
	Archetype ArchetypeGhostFemaleNpc
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
	CountAsKill 1
}

// Gargoyles: they stand as stone until something comes near, and some stay statues for good.
ArchetypeGargoyle
{
	Type MonsterArchetype
	Base ArchetypeFighterBase
	BehaviorStack StackFighter
	ArchetypeName Gargoyle
	FactionName Undead
	InitChance 0
	SpawnChance 0
	GargoyleChance 1
	GargoyleStatueChance 0.25
	HitDurabilityMult 1.5
	CanBeRaised 0
	CanBeTurnedToZombie 0
	CanLifeBeStolen 0
	BaseResistancePhysical 30
	Skill SkillStrike
}

MonsterGargoyle
{
	Type MonsterType
	Name $$MonsterGargoyleName$$
	Archetype ArchetypeGargoyle
	SkinName Models/Humanoid/undead.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
	CountAsKill 1
}

// The stone forms. The gargoyle form itself is saved with the monster; the looks come with it.
EnhancementGargoyle
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$EnhancementGargoyleName$$
	Forever 1
	Public 0
	Save 1
	EffectType OnlyOneExact
}

EnhancementGargoyleStatueTemp
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$EnhancementGargoyleName$$
	Forever 1
	Public 0
	Save 1
	EffectType OnlyOneExact
}

EnhancementGargoyleStatue
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$EnhancementGargoyleStatueName$$
	Forever 1
	Public 0
	Save 1
	EffectType OnlyOneExact
}

// A victim a raiser's blow made its follower.
StatusEffectPlayerRaised
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$StatusEffectPlayerRaisedName$$
	TextureName Textures/Icons/Effects/undead.tga
	Forever 1
	Public 1
	EffectType OnlyOneExact
}
