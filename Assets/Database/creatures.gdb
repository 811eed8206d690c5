// More monster archetypes and types, quest variants, random events and personalities: enough that
// the spawn, quest and personality choices have real alternatives at every level.

ArchetypeOutlaw
{
	BehaviorStack StackOutlaw
	Base ArchetypeFighterBase
	ArchetypeName Outlaw
	FactionName Outlaws
	CanKidnap 1
	CanBeAssassin 1
	CanBeScout 1
	CanGoRenegade 1
	RandomItems 1
	RandomItemsMagicChance 5
	LootExtraMoney 10
	StartingItem ItemSword
	PickupItemType ItemSword
	Skill SkillPoisonStrike
	BaseResistancePhysical 5
	DamagePercentPhysical 1
	Formation FormationWedge
	InitChance 1
	InitChanceAboveGroundMult 1
	SpawnChance 1
	CanBeGuard 1
	GuardItem ItemSword
	// A hired outlaw costs and is paid about its level, as the town's other guards.
	GuardValueMult 1
	CanUseTactics 1
	// Outlaws like to send heroes after wolves: the variant weighs twice as much, at most 3.
	FavoriteQuestsToStartName QuestKillWolves
	FavoriteQuestsToStartChanceMult 1
	MaxFavoriteQuestsToStartChance 3
}

ArchetypeDrake
{
	BehaviorStack StackBeast
	Base ArchetypeFighterBase
	ArchetypeName Drake
	FactionName Drakes
	CanFly 1
	NoLoot 1
	NoAttachments 1
	BaseSpeed 50
	AttackTime 1.8
	BaseResistanceFire 75
	BaseResistanceCold -25
	DamagePercentPhysical 0.5
	DamagePercentFire 0.5
	LightIntensity 0.75
	LightColor Orange
	LightType Normal
	InitChance 0.5
	InitChanceAboveGroundMult 1
	SpawnChance 0.5
	CanBeBoss 1
}

// The weather's own creatures: never spawned with a level, only by storms.
ArchetypeWeather
{
	BehaviorStack StackWeather
	Base ArchetypeFighterBase
	ArchetypeName Weather
	FactionName Weather
	NoLoot 1
	NoAttachments 1
	BaseSpeed 30
	InitChance 0
	SpawnChance 0
	CanBeSpawned 0
	CanBeQuestGoal 0
	CanBeTurnedToZombie 0
	CanBeRaised 0
	CanBeAttacked 0
	CanPlayerAttack 0
	CanBeSelected 0
	CanBeHurt 0
}

MonsterTornado
{
	Type MonsterType
	Name Tornado
	Archetype ArchetypeWeather
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
}

MonsterOutlaw
{
	Type MonsterType
	CountAsKill 1
	Name Outlaw
	Archetype ArchetypeOutlaw
	SkinName Models/Humanoid/outlaw.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 30
}

MonsterOutlawCaptain
{
	Type MonsterType
	CountAsKill 1
	Name "Outlaw Captain"
	Archetype ArchetypeOutlaw
	SkinName Models/Humanoid/outlaw.skn
	Rarity Rare
	CanBeGuard 1
	MinLevel 8
	MaxLevel 40
}

MonsterWhelp
{
	Type MonsterType
	CountAsKill 1
	Name Whelp
	Archetype ArchetypeDrake
	SkinName Models/Humanoid/drake.skn
	Rarity Uncommon
	MinLevel 5
	MaxLevel 35
	Skill SkillMonsterBite
	Skill SkillMonsterSpit
}

MonsterDrake
{
	Type MonsterType
	CountAsKill 1
	Name Drake
	Archetype ArchetypeDrake
	SkinName Models/Humanoid/drake.skn
	Rarity VeryRare
	UniqueVersion MonsterDrakeMother
	MinLevel 15
	MaxLevel 60
	Skill SkillMonsterBite
	Skill SkillMonsterSpit
}

MonsterDrakeMother
{
	Base MonsterDrake
	Name "Drake Mother"
	Rarity Unique
	NonQuestVersion MonsterDrake
	MinLevel 20
	MaxLevel 60
	// The mother shakes the ground besides her young's bite and spit.
	Skill SkillMonsterQuake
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
	// Two to four beasts close in on the one caught out, in plain sight a little way off.
	DefaultMonsterArchetype ArchetypeBeast
	MinCount 2
	MaxCount 4
	MonsterStartDistance 120
	MonsterStartHidden 0
	AnnounceText QuestAnnounceAmbush
}

PersonalityCoward
{
	Type Personality
	SpawnChance 1
	IncompatiblePersonality PersonalityBrave
	NpcChat ChatGreeting
	NpcChat ChatRumor
	// Beasts and drakes are twice as frightening, fire twice more.
	MonsterName ArchetypeBeast
	MonsterName ArchetypeDrake
	MonsterFearMult 1
	DamageTypeName Fire
	DamageTypeFearMult 1
	MonsterDamageTakenHappinessChange -10
	MoraleBaseMult -0.5
}

PersonalityVengeful
{
	Type Personality
	SpawnChance 1
	NpcChat ChatGreeting
	MonsterName ArchetypeUndead
	MonsterName Zombie
	MonsterHateMult 1
	MonsterDamageDoneHappinessChange 5
	MonsterKillHappinessChange 3
	ReputationTheirOpinionNegativeMult 1
	ChangeResponsePersonalityName PersonalityCheerful
	ChangeResponseReputationChange -1
	ModifiedActivityName ActivityInsultBase
	ModifiedActivityChanceMult 1
}

PersonalityCheerful
{
	Type Personality
	SpawnChance 1.5
	IncompatiblePersonality PersonalityVengeful
	NpcChat ChatGreeting
	NpcChat ChatNewcomer
	HappinessPositiveMult 1
	ChangeResponseSnow 1
	ChangeResponseHappinessChange 1
	ChangeResponseMale 1
	ChangeResponseFemale 1
	ChangeResponseSkillName ClassWarrior
	ChangeResponseSkillName SkillHeal
	AttractivenessMult 0.25
	ModifiedActivityName ActivityPraiseBase
	ModifiedActivityChanceMult 1
	DynamicStatMultPositiveHappinessChange 0.25
	DialogChanceMult 1.5
}

// The sample monster of the network baselines; it never spawns: a chance of 0 falls back to the
// archetype's, so its level range is one no level reaches, and no level lists it among its types.
MonsterOrc1
{
	Base MonsterOutlaw
	SpawnChance 0
	MinLevel 1000
	MaxLevel 1000
}
