// Monster archetypes and types, NPC chats, personalities, activities and formations.

// What every fighting archetype shares; each one changes what sets it apart.
ArchetypeFighterBase
{
	BehaviorStack StackFighter
	Type MonsterArchetype
	BaseOnly 1
	// Each fighting kind joins the bestiary the first time it is met.
	AddToBestiary 1
	Class ClassMonsterGeneric
	ModelName Humanoid/humanoid.mdl
	BaseAggressionRange 120
	BaseHidingAggressionRange 40
	// Speeds are world units a second (a tile is 40 units).
	BaseSpeed 40
	MinSprintSpeed 50
	MaxSprintSpeed 60
	IdleDistance 400
	PainSound Sounds/debugBeep.ogg
	Music MusicCombat
	AttackTime 1.5
	AttackTimeSpread 0.2
	SensesTime 0.5
	HearingTime 1
	KnowledgeTime 5
	CanBeSpawned 1
	CanBeRaised 1
	CanBeTurnedToZombie 1
	CanBeQuestGoal 1
	CanHaveStatusEffects 1
	CanBeAttacked 1
	CanPlayerAttack 1
	CanBeSelected 1
	CanBeHurt 1
	CanBeCriticallyHit 1
	CanGetDeepWounds 1
	CanBeStunned 1
	CanLifeBeStolen 1
	CanTurn 1
	CanMove 1
	ShowName 1
	Radius 5
	SelectRadius 7.5
	Scale 1
	Alpha 1
	AlphaWhenHidden 0.3
	ArmorMult 1
	DefenseMult 1
	AttackMult 1
	HealthMult 1
	XpMult 1
	ScoreForKill 10
	InitChanceDungeonMult 1
	SpawnChanceDungeonMult 1
	SpawnChanceAboveGroundMult 1
	LootExtraItemsChance 10
	LootExtraMagicChance 5
	StartingMoneyMult 1
	// A corpse lies for DeathFadeTime seconds, then fades out over RemoveFadeTime.
	DeathFadeTime 2
	RemoveFadeTime 1
	// A chase is given up after ChaseTime seconds; the fighter then stays out of fights until it has
	// walked back to its post (led away less than its return distance, it stays out): the time is long.
	// Outlaws give up sooner through their approach, which leaves them free to fight.
	ChaseTime 60
	ChaseGiveUpSound Sounds/debugBeep.ogg
	SprintChance 0.25
	IdleSound Sounds/debugBeep.ogg
	IdleSoundAnimation idle
	HideChance 0.05
	MoraleBase 50
	MoraleMin 0
	MoraleMax 100
	MoraleChangePerSec 1
	MoraleChangeOnHit 2
	MoraleChangeWhenHurt -3
	MoraleChangeWhenHurtNoEnemy -1
	MoraleChangeOnDamageLowHealthMult 2
	MoraleChangeOnDamageReallyLowHealthMult 4
	MoraleBonusLevel 80
	MoraleBonusName StatusEffectMoraleEager
	MoralePenaltyLevel 20
	MoralePenaltyName StatusEffectMoraleShaken
	HitDurabilityMult 1
	HitSomeoneElseDurabilityMult 1
	AttackSoundNormalHit Sounds/hit.snd
	AttackSoundCriticalHit Sounds/hit.snd
	AttackSoundNormalMiss Sounds/swing.snd
	CombatEffectCriticalHit effectCritical
	CombatEffectCrushingBlow effectCrush
	// Monsters have no personalities: the townsfolk name their own.
	MinPersonalities 0
	MaxPersonalities 0
	// Every fighter can strike a plain blow; its kind adds its own skills.
	Skill SkillAttack
}

ArchetypeUndead
{
	BehaviorStack StackFighter
	Base ArchetypeFighterBase
	ArchetypeName Undead
	FactionName Undead
	InitChance 1
	InitChanceAboveGroundMult 0.5
	SpawnChance 1
	CanBeGuard 1
	GuardItem ItemSword
	GuardValueMult 1.5
	CanUseTactics 1
	// The dead feel no fear and are not raised again.
	MoraleChangeWhenHurt 0
	CanBeRaised 0
	CanBeTurnedToZombie 0
	CanLifeBeStolen 0
	BaseResistanceCold 25
	BaseResistancePoison 50
	BaseResistanceFire -25
	DamagePercentPhysical 0.8
	DamagePercentCold 0.2
	MoraleChangeWhenDamagedFire -5
	MinSkillWaitFullHealth 6
	MaxSkillWaitFullHealth 10
	MinSkillWaitLowHealth 2
	MaxSkillWaitLowHealth 4
	LowHealthPercent 0.3
	Skill SkillStrike
	StartingItem ItemSword
	LootRarity Common
	HiddenWhenDead 0
}

ArchetypeBeast
{
	BehaviorStack StackBeast
	Base ArchetypeFighterBase
	ArchetypeName Beast
	FactionName Beasts
	InitChance 1
	InitChanceAboveGroundMult 1
	SpawnChance 1.5
	SpawnChanceDungeonMult 0.5
	CanBeBoss 1
	CanBeEaten 1
	BaseSpeed 50
	MaxSprintSpeed 70
	AttackTime 1.2
	NoLoot 1
	NoAttachments 1
	RandomScale 1
	MinRandomScale 0.85
	MaxRandomScale 1.15
	MoraleSourceType Hazard
	MoraleSourceHazardType Fire
	MoraleSourceChange -10
	MoraleSourceRange 60
	MoraleChangeWhenDamagedFire -8
	BaseResistanceCold 10
	DamagePercentPhysical 1
}

ArchetypeTownsfolk
{
	BehaviorStack StackTownsfolk
	Base ArchetypeFighterBase
	ArchetypeName Townsfolk
	FactionName Town
	// Townsfolk never lie in wait: a hidden one cannot be spoken to or traded with, and nothing in a
	// town reveals it.
	HideChance 0
	Class ClassPlayer
	Npc 1
	NpcType Normal
	GivesQuests 1
	CanBeRescued 1
	CanReceiveDelivery 1
	CanGiveDelivery 1
	CanBeEscorted 1
	CanBeRecruited 1
	CanBeSpawned 0
	CanPlayerAttack 0
	InitChance 1
	InitChanceAboveGroundMult 1
	SpawnChance 1
	NpcChat ChatGreeting
	NpcChat ChatNewcomer
	NpcChat ChatVeteran
	NpcChat ChatTownSaved
	NpcChat ChatMonstersDestroyedCovenant
	NpcChat ChatPlayerDestroyedCovenant
	NpcChat ChatCovenantDestroyedCovenant
	NpcChat ChatNeighbourKilled
	NpcChat ChatPlayerDeath
	NpcChat ChatNpcBanished
	NpcChat ChatFightIStarted
	NpcChat ChatFightOtherStarted
	NpcChat ChatNewItem
	NpcChat ChatNewUniqueItem
	NpcChat ChatHungry
	NpcChat ChatNoLongerHungry
	NpcChat ChatWentInsane
	NpcChat ChatReallyUnhappy
	NpcChat ChatUnhappy
	NpcChat ChatHappy
	NpcChat ChatReallyHappy
	NpcChat ChatRain
	NpcChat ChatSnow
	NpcChat ChatInsult
	NpcChat ChatPraise
	NpcChat ChatComplain
	NpcChat ChatMarried
	NpcChat ChatGoodFriends
	NpcChat ChatFriends
	NpcChat ChatHate
	NpcChat ChatDislike
	NpcChat ChatStrongestOurs
	NpcChat ChatStrongestOther
	NpcChat ChatRescuedMe
	NpcChat ChatRescuedNpc
	NpcChat ChatBossKilled
	NpcChat ChatScoutKilled
	NpcChat ChatHunterKilled
	NpcChat ChatTownAttackRepelled
	NpcChat ChatThiefKilled
	NpcChat ChatRescueNpcDied
	NpcChat ChatDeliveryNpcDied
	NpcChat ChatEscortNpcDied
	NpcChat ChatRenegadeKilled
	NpcChat ChatUniqueMonsterKilled
	NpcChat ChatCuredMePoison
	NpcChat ChatCuredMePetrify
	NpcChat ChatNewRecruit
	NpcChat ChatRecruitingMe
	NpcChat ChatFreeRecruit
	NpcChat ChatNpcRenegade
	NpcChat ChatGoodItemForSale
	NpcChat ChatFoundUniqueItem
	NpcChat ChatStartedWarUs
	NpcChat ChatStartedWarThem
	NpcChat ChatStartedPeaceUs
	NpcChat ChatStartedTreatyUs
	NpcChat ChatStartedPeaceOtherLikeBoth
	NpcChat ChatStartedWarOtherLikeNeither
	NpcChat ChatStartedWarOtherLikeBoth
	NpcChat ChatPlayerDefendedRaid
	NpcChat ChatWeakestOurs
	NpcChat ChatWeakestOther
	NpcChat ChatNeighbourKilledByUnique
	NpcChat ChatStartedPeaceOtherLikeOne
	NpcChat ChatStartedPeaceOtherLikeNeither
	NpcChat ChatStartedTreatyOtherLikeOne
	NpcChat ChatStartedTreatyOtherLikeBoth
	NpcChat ChatStartedTreatyOtherLikeNeither
	NpcChat ChatCovenantDefendedRaid
	NpcChat ChatCovenantDefendedPlayerRaid
	NpcChat ChatTurnedZombie
	NpcChat ChatHateMonster
	NpcChat ChatFearMonster
	NpcChat ChatBragKillNormalMonster
	NpcChat ChatBragKillUniqueMonster
	NpcChat ChatRanAway
	NpcChat ChatSpecialLevel
	IntroText $$IntroTownsfolk$$
	PersonalityName PersonalityBrave
	PersonalityName PersonalityCautious
	PersonalityName PersonalityCheerful
	MinPersonalities 1
	MaxPersonalities 2
	RandomNameFile npcsMale
	StartingMoneyMult 2
	MaxStartingFood 5
	MaxStartingFoodWeighting 0.5
	CanRepairItems 1
	DonationRewardChance 0.25
	DonationRewardChanceSuccessMult 2
	DonationRewardStatusEffect StatusEffectBasicRegen
	MoraleSourceType Faction
	MoraleSourceChange 5
	MoraleSourceRange 100
	PickupItemType ItemSword
	Male 1
	// The torch they carry is for the look: the town's lamps light the streets, and a pool of light
	// that walks with every townsman would keep the whole view moving.
	Attachment AttachmentTorch
}

// Keeps its distance and shoots.
ArchetypeArcher
{
	BehaviorStack StackShooter
	Base ArchetypeFighterBase
	ArchetypeName Archer
	FactionName Outlaws
	Class ClassMonsterArcher
	InitChance 0.75
	InitChanceAboveGroundMult 1
	SpawnChance 0.75
	BaseAggressionRange 180
	AttackTime 2
	AttackTimeSpread 0.25
	Skill SkillStrike
	RandomItems 1
	RandomItemsMagicChance 10
	DamagePercentPhysical 1
	MinSkillWaitFullHealth 4
	MaxSkillWaitFullHealth 8
	MinSkillWaitLowHealth 1
	MaxSkillWaitLowHealth 3
	LowHealthPercent 0.5
	Formation FormationLine
}

// Fights with spells and heals its allies.
ArchetypeCaster
{
	BehaviorStack StackShooter
	Base ArchetypeFighterBase
	ArchetypeName Cultist
	FactionName Cult
	Class ClassMonsterCaster
	InitChance 0.5
	InitChanceAboveGroundMult 1
	SpawnChance 0.5
	AttackTime 2.5
	Skill SkillHeal
	// Prays for power when low (the shooters' stack heads with Pray).
	Skill SkillPrayer
	RandomSkill SkillStrike
	RandomSkill SkillCleave
	MinRandomSkills 0
	MaxRandomSkills 1
	MaxSkills 3
	UseSkillPoints 1
	StartingSkillPoints 2
	DamagePercentMagic 0.6
	DamagePercentFire 0.4
	BaseResistanceMagic 30
	MinSkillWaitFullHealth 3
	MaxSkillWaitFullHealth 6
	MinSkillWaitLowHealth 1
	MaxSkillWaitLowHealth 2
	LowHealthPercent 0.4
	CanUseTactics 1
	LightIntensity 1
	LightColor Purple
	LightType Normal
	RandomColor 1
	RandomColorMin Purple
	RandomColorMax Magenta
}

// The walking dead the infection makes; the infection looks this archetype up by name.
Zombie
{
	BehaviorStack StackFighter
	Base ArchetypeFighterBase
	ArchetypeName Zombie
	FactionName Undead
	Zombie 1
	ZombieInfectionChance 0.1
	InitChance 1
	InitChanceAboveGroundMult 0.75
	SpawnChance 1
	BaseSpeed 30
	MinSprintSpeed 30
	MaxSprintSpeed 40
	AttackTime 2
	CanBeRaised 0
	CanBeTurnedToZombie 0
	CanBeStunned 0
	MoraleChangeWhenHurt 0
	BaseResistancePoison 75
	BaseResistanceZombie 100
	DamagePercentPhysical 0.7
	DamagePercentZombie 0.3
	AlwaysWander 1
	VictimRaiseDeadTime 10
	VictimRaiseDeadStatusEffect StatusEffectZombieInfectedPoison
}

// What crawls out of the infected: small, quick and weak, never spawned by the level itself.
ZombieParasite
{
	BehaviorStack StackWanderer
	Base ArchetypeFighterBase
	ArchetypeName ZombieParasite
	FactionName Undead
	Zombie 1
	ZombieInfectionChance 0.05
	InitChance 0
	SpawnChance 0
	CanBeSpawned 0
	CanBeRaised 0
	CanBeTurnedToZombie 0
	CanBeQuestGoal 0
	MoraleChangeWhenHurt 0
	BaseSpeed 50
	MinSprintSpeed 50
	MaxSprintSpeed 60
	AttackTime 1
	HealthMult 0.4
	XpMult 0.3
	Scale 0.6
	Radius 3
	BaseResistanceZombie 100
	DamagePercentPhysical 0.5
	DamagePercentZombie 0.5
	AlwaysWander 1
}

// Lords of a level: one at a time, never fleeing, worth a quest of its own.
ArchetypeBoss
{
	BehaviorStack StackFighter
	Base ArchetypeFighterBase
	ArchetypeName Warlord
	FactionName Outlaws
	NpcChat ChatMonsterUpgrade
	NpcChat ChatMonsterTaunt
	InitChance 0.25
	InitChanceAboveGroundMult 1
	SpawnChance 0.1
	CanBeBoss 1
	CanUseTactics 1
	CanGiveMonsterQuest 1
	CanHaveUprising 1
	HealthMult 4
	ArmorMult 2
	AttackMult 1.5
	XpMult 5
	ScoreForKill 100
	LootExtraMoney 100
	LootExtraItemsChance 100
	LootExtraMagicChance 50
	LootRarity Rare
	MoraleMin 50
	Scale 1.4
	Radius 7
	MinDistanceFromSameType 500
	StoreInWorldMap 1
	Skill SkillCleave
	MaxFollowers 4
	// Its band walks in a wedge behind it.
	Formation FormationWedge
	Follower MonsterOutlaw
	Follower MonsterArcher
	FollowerRange 80
	MinSkillWaitFullHealth 5
	MaxSkillWaitFullHealth 8
	MinSkillWaitLowHealth 2
	MaxSkillWaitLowHealth 3
	LowHealthPercent 0.25
}

MonsterZombie
{
	Type MonsterType
	Name Zombie
	Archetype Zombie
	SkinName Models/Humanoid/undead.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 30
	UniqueVersion MonsterZombieLord
	SpawnChance 1
	CountAsKill 1
	RandomEnhancement ModifierFlaming
}

MonsterZombieLord
{
	Base MonsterZombie
	Name "Zombie Lord"
	Rarity Unique
	MinLevel 5
	MaxLevel 40
	NonQuestVersion MonsterZombie
	// The lord knits its rotting flesh together.
	Skill SkillMonsterMend
	Scale 1.3
}

MonsterZombieParasite
{
	Type MonsterType
	Name "Zombie Parasite"
	Archetype ZombieParasite
	SkinName Models/Humanoid/undead.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
	CountAsKill 1
}

MonsterSkeleton
{
	Type MonsterType
	Name Skeleton
	Archetype ArchetypeUndead
	SkinName Models/Humanoid/undead.skn
	Rarity Common
	MinLevel 3
	MaxLevel 50
	SpawnChance 1
	CountAsKill 1
}

MonsterWolf
{
	Type MonsterType
	Name Wolf
	PluralName Wolves
	Archetype ArchetypeBeast
	SkinName Models/Humanoid/beast.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 25
	SpawnChance 1.5
	CountAsKill 1
	// Wolves bite; the pack hunts with the beast's plain blow besides.
	Skill SkillMonsterBite
}

MonsterVillager
{
	Type MonsterType
	Name Villager
	Archetype ArchetypeTownsfolk
	SkinName Models/Humanoid/townsfolk.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleVillager$$"
	IntroText $$IntroVillager$$
	Skill SkillForager
	MinPersonalities 1
	MaxPersonalities 3
	SavedRelationMult 1
}

// More plain townsfolk, so that the town's three quest givers' places never stay empty.
MonsterFarmer
{
	Type MonsterType
	Name Farmer
	Archetype ArchetypeTownsfolk
	SkinName Models/Humanoid/townsfolk.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 2
	NpcTitle "$$NpcTitleVillager$$"
	IntroText $$IntroVillager$$
	Skill SkillForager
	MinPersonalities 1
	MaxPersonalities 3
	SavedRelationMult 1
}

MonsterCarter
{
	Type MonsterType
	Name Carter
	Archetype ArchetypeTownsfolk
	SkinName Models/Humanoid/townsfolk.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 2
	NpcTitle "$$NpcTitleVillager$$"
	IntroText $$IntroVillager$$
	MinPersonalities 1
	MaxPersonalities 3
	SavedRelationMult 1
}

// The start's townsfolk: a magpie that takes the coins lying about, and a hedge witch who heals.
ArchetypeMagpie
{
	Base ArchetypeTownsfolk
	BehaviorStack StackMagpie
	ArchetypeName Magpie
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	GivesQuests 0
}

MonsterMagpie
{
	Type MonsterType
	Name "Old Pell"
	Archetype ArchetypeMagpie
	SkinName Models/Humanoid/townsfolk.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleVillager$$"
}

ArchetypeHedgeWitch
{
	Base ArchetypeTownsfolk
	BehaviorStack StackCaster
	ArchetypeName HedgeWitch
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	GivesQuests 0
	Skill SkillHeal
	MinSkillWaitFullHealth 6
	MaxSkillWaitFullHealth 10
	MinSkillWaitLowHealth 1
	MaxSkillWaitLowHealth 3
	LowHealthPercent 0.4
	Male 0
	RandomNameFile npcsFemale
}

MonsterHedgeWitch
{
	Type MonsterType
	Name "Hedge Witch"
	Archetype ArchetypeHedgeWitch
	SkinName Models/Humanoid/elder.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleVillager$$"
}

MonsterArcher
{
	Type MonsterType
	Name Bowman
	Archetype ArchetypeArcher
	SkinName Models/Humanoid/hunter.skn
	Rarity Normal
	MinLevel 3
	MaxLevel 40
	SpawnChance 1
	CountAsKill 1
	AutoBuildLightItem ItemSword
}

MonsterCultist
{
	Type MonsterType
	Name Cultist
	Archetype ArchetypeCaster
	SkinName Models/Humanoid/cultist.skn
	Rarity Uncommon
	MinLevel 6
	MaxLevel 45
	SpawnChance 0.75
	CountAsKill 1
	// The circle keeps its own alive.
	Skill SkillMonsterHealingAura
	LightColor Purple
	LightIntensity 1.2
}

MonsterWarlord
{
	Type MonsterType
	Name Warlord
	Archetype ArchetypeBoss
	SkinName Models/Humanoid/warlord.skn
	Rarity Rare
	Level 12
	SpawnChance 0.2
	CountAsKill 1
	Skill SkillMonsterQuake
	UniqueVersion MonsterWarlordGrath
}

MonsterWarlordGrath
{
	Base MonsterWarlord
	Name "Grath the Cruel"
	Rarity Unique
	// Over most of the levels the boss hunt may fall on: the other uniques there cannot fight with tactics.
	Level 0
	MinLevel 5
	MaxLevel 40
	NonQuestVersion MonsterWarlord
}

// The combat music of the fighters: each hit, miss and kill between a player and such a monster
// adds its intensity; the strongest music plays, louder as the fight grows.
MusicCombat
{
	Type Music
	Music Sounds/Music/combat.ogg
	IntensityMult 1
	MissedIntensity 2
	PainIntensity 4
	MissIntensity 1
	HitIntensity 3
	KillIntensity 8
	KilledIntensity 20
	EnemySkillUseIntensity 3
	IntensityDecreasePerSecond 1.5
	IntensityDiffToChange 10
	MaxIntensity 60
	MinVolumeIntensity 5
	MaxVolumeIntensity 40
}

ChatGreeting
{
	Type NpcChat
	DialogType Normal
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	ChatText "$$ChatGreeting1$$"
	ChatText "$$ChatGreeting2$$"
	ChatText "$$ChatGreeting3$$"
}

// Said to those who have only just set out.
ChatNewcomer
{
	Type NpcChat
	DialogType Normal
	MinLevel 1
	MaxLevel 10
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 2
	ChatText "$$ChatNewcomer1$$"
	ChatText "$$ChatNewcomer2$$"
}

// Said only to well-known veterans.
ChatVeteran
{
	Type NpcChat
	DialogType Normal
	MinLevel 20
	MaxLevel 100
	MinReputationLevel 10
	MaxReputationLevel 100
	ChanceEachChat 1.5
	Specific 1
	ChatText "$$ChatVeteran1$$"
	ChatText "$$ChatVeteran2$$"
}

// Gossip about what happened in the world: kept for a while and told at the next talk.
ChatTownSaved
{
	Type NpcChat
	DialogType TownSaved
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.75
	DynamicTimeLimit 600
	ChatText "$$ChatTownSaved1$$"
	ChatText "$$ChatTownSaved2$$"
}

// Gossip about the end of a covenant.
ChatMonstersDestroyedCovenant
{
	Type NpcChat
	DialogType MonstersDestroyedCovenant
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.75
	DynamicTimeLimit 600
	ChatText "$$ChatMonstersDestroyedCovenant1$$"
	ChatText "$$ChatMonstersDestroyedCovenant2$$"
}

// Gossip about the end of a covenant.
ChatPlayerDestroyedCovenant
{
	Type NpcChat
	DialogType PlayerDestroyedCovenant
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.75
	DynamicTimeLimit 600
	ChatText "$$ChatPlayerDestroyedCovenant1$$"
	ChatText "$$ChatPlayerDestroyedCovenant2$$"
}

// Gossip about the end of a covenant.
ChatCovenantDestroyedCovenant
{
	Type NpcChat
	DialogType CovenantDestroyedCovenant
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.75
	DynamicTimeLimit 600
	ChatText "$$ChatCovenantDestroyedCovenant1$$"
	ChatText "$$ChatCovenantDestroyedCovenant2$$"
}

ChatNeighbourKilled
{
	Type NpcChat
	DialogType NpcKilledByNormalMonster
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.5
	DynamicTimeLimit 300
	ChatText "$$ChatNeighbourKilled1$$"
	ChatText "$$ChatNeighbourKilled2$$"
}

ChatPlayerDeath
{
	Type NpcChat
	DialogType PlayerDeath
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.25
	DynamicTimeLimit 240
	ChatText "$$ChatPlayerDeath1$$"
	ChatText "$$ChatPlayerDeath2$$"
}

// A rumour that can turn into a conversation of its own.
ChatRumor
{
	Type NpcChat
	DialogType Rumor
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.5
	DynamicTimeLimit 120
	ChatText "$$ChatRumor1$$"
	ChatText "$$ChatRumor2$$"
}

PersonalityBrave
{
	Type Personality
	SpawnChance 1
	IncompatiblePersonality PersonalityCoward
	NpcChat ChatGreeting
	NpcChat ChatVeteran
	HappinessPositiveMult 0.25
	MonsterKillHappinessChange 2
	MonsterName ArchetypeBoss
	MonsterFearMult -1
	MoraleBaseMult 0.2
	FightReputationChange 1
	ModifiedActivityName ActivityWork
	ModifiedActivityChanceMult 0.5
	DynamicStatMultFighting 0.1
	DialogChanceMult 1
}

PersonalityCautious
{
	Type Personality
	SpawnChance 2
	NpcChat ChatGreeting
	NpcChat ChatRumor
	HappinessNegativeMult 0.5
	ReputationMyOpinionNegativeMult 0.5
	ModifiedActivityName ActivityRest
	ModifiedActivityChanceMult 1
	ModifiedActivityName ActivityComplainBase
	ModifiedActivityChanceMult 1
	ChangeResponseRain 1
	ChangeResponseHappinessChange -1
	// Courted, a cautious character is pleased half as much; its opinion moves as anyone's.
	ChangeResponseActivityName ActivityCourt
	ChangeResponseHappinessMult 0.5
	ChangeResponseReputationMult 1
	PossibleAdditionalPersonality PersonalityCheerful
	AdditionalPersonalityChance 0.1
	DialogChanceMult 0.5
}

// ---- Town activities: what NPCs do on their own. Weights are relative; times are seconds, varied
// by a tenth; money multipliers scale what a character of the NPC's level is expected to carry.
ActivityBase
{
	Type Activity
	BaseOnly 1
	MinHappiness -100
	MaxHappiness 100
	MinMoneyMult 0
	MaxMoneyMult 1000
	ChanceToContinue 0.5
	ContinueTime 60
}

ActivityWork
{
	Type Activity
	Base ActivityBase
	DoJob 1
	UseWeight 4
	HappinessChange -1
	ContinueTime 240
	MoneyChangeMinMult 0.05
	MoneyChangeMaxMult 0.15
}

ActivityRest
{
	Type Activity
	Base ActivityBase
	UseWeight 2
	HappinessChange 2
	ContinueTime 120
}

// Telling of one's deeds: what a covenant member does after a unique kill, and now and then besides.
ActivityBrag
{
	Type Activity
	Base ActivityBase
	UseWeight 0.5
	HappinessChange 2
	ContinueTime 30
}

ActivityGamble
{
	Type Activity
	Base ActivityBase
	Gamble 1
	RandomTargetNpc 1
	WalkToTarget 1
	UseWeight 1.5
	ContinueTime 8
	MinMoneyMult 0.5
	NeedNpcType Gambler
	GambleWinHappinessChange 5
	GambleLoseHappinessChange -5
	GambleWinMoneyChangeMult 0.2
	GambleLoseMoneyChangeMult -0.2
	ReputationChangeGambleWin 1
	ReputationChangeGambleLose -1
	PickTargetMultMoreMoney 1.5
}

ActivitySteal
{
	Type Activity
	Base ActivityBase
	Steal 1
	RandomTargetNpc 1
	WalkToTarget 1
	UseWeight 0.2
	MaxHappiness -20
	MaxMoneyMult 0.25
	StealSuccessChance 0.4
	StealNormalMult 0.1
	StealMinMult 0.02
	Crime CrimeTheft
	ReputationChangeTarget -10
	PickTargetMultMoreMoney 2
	PickTargetMultCloseDistance 1.5
}

ActivityAskForHelp
{
	Type Activity
	Base ActivityBase
	UseWeight 0.3
	MaxHappiness 0
	RandomTargetPlayer 1
	QuestName QuestKillMonsters
	QuestName QuestRescueNpc
	QuestName QuestDelivery
	ContinueTime 30
}

ActivitySolveQuest
{
	Type Activity
	Base ActivityBase
	SolveQuest 1
	UseWeight 0.2
	MinHappiness 20
	QuestSuccessMult 0.5
	QuestFailureMult 0.3
	QuestNothingMult 0.2
	QuestMinTimeNeeded 600
	ContinueTime 300
}

// Talk over the town's news: a line over the speaker's head.
ActivityChatWeather
{
	Type Activity
	Base ActivityBase
	UseWeight 3
	ChanceToContinue 0.2
	ContinueTime 10
	PrintText "$$ActivityChatWeather$$"
	HappinessChange 1
}

ActivityChatGossip
{
	Type Activity
	Base ActivityBase
	RandomTargetNpc 1
	UseWeight 3
	ChanceToContinue 0.2
	ContinueTime 10
	PrintText "$$ActivityChatGossip$$"
	ReputationChange 1
	ReputationChangeTarget 1
}

// Courting a character of the preferred gender makes friends of them, and rivals of their suitors.
ActivityCourt
{
	Type Activity
	Base ActivityBase
	RandomTargetNpc 1
	WalkToTarget 1
	UseWeight 0.6
	MinHappiness 20
	ContinueTime 10
	PrintText "$$ActivityCourt$$"
	PickTargetOppositeGender 1
	PickTargetMultAttractiveness 1
	PickTargetMultGoodReputation 1
	HappinessChange 2
	TargetHappinessChange 2
	ReputationChange 4
	ReputationChangeTarget 4
	ReputationChangeTargetSuitor -3
	ReputationChangeTargetSpouse -6
	RequiresNoHappyMarriage 1
}

// A proposal to the best-liked partner; a yes brings the couple under one roof.
ActivityMarry
{
	Type Activity
	Base ActivityBase
	Marriage 1
	WalkToTarget 1
	UseWeight 0.3
	MinHappiness 30
	ChanceToContinue 0
	ContinueTime 10
	HappinessChange 10
	TargetHappinessChange 10
}

// An unhappy marriage may end.
ActivityDivorce
{
	Type Activity
	Base ActivityBase
	Divorce 1
	UseWeight 0.2
	MaxHappiness -20
	ChanceToContinue 0
	HappinessChange -5
}

ActivityLeaveTown
{
	Type Activity
	Base ActivityBase
	LeaveTown 1
	UseWeight 0.05
	MaxHappiness -60
	RequiresNoFood 1
}

FormationLine
{
	Type Formation
	OutOfFormationRange 60
	// Sideways, then ahead of the leader: a line abreast.
	FormationOffset "-20 0"
	FormationOffset "20 0"
	FormationOffset "-40 0"
	FormationOffset "40 0"
}

FormationWedge
{
	Type Formation
	OutOfFormationRange 80
	FormationOffset "-20 -20"
	FormationOffset "20 -20"
	FormationOffset "-40 -40"
	FormationOffset "40 -40"
	FormationOffset "0 -60"
}

// Town life: a neighbour voted out, fights, gifts from the player.
ChatNpcBanished
{
	Type NpcChat
	DialogType NpcBanished
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.75
	DynamicTimeLimit 600
	ChatText "$$ChatNpcBanished1$$"
	ChatText "$$ChatNpcBanished2$$"
}

ChatFightIStarted
{
	Type NpcChat
	DialogType NpcFightIStarted
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.5
	DynamicTimeLimit 300
	ChatText "$$ChatFightIStarted1$$"
	ChatText "$$ChatFightIStarted2$$"
}

ChatFightOtherStarted
{
	Type NpcChat
	DialogType NpcFightOtherStarted
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.75
	DynamicTimeLimit 300
	ChatText "$$ChatFightOtherStarted1$$"
	ChatText "$$ChatFightOtherStarted2$$"
}

ChatNewItem
{
	Type NpcChat
	DialogType NewItem
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.75
	DynamicTimeLimit 600
	ChatText "$$ChatNewItem1$$"
	ChatText "$$ChatNewItem2$$"
}

ChatNewUniqueItem
{
	Type NpcChat
	DialogType NewUniqueItem
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatNewUniqueItem1$$"
	ChatText "$$ChatNewUniqueItem2$$"
}

// What warlords say to the players who hunt them.
ChatMonsterUpgrade
{
	Type NpcChat
	DialogType MonsterUpgrade
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 60
	ChatText "$$ChatMonsterUpgrade1$$"
	ChatText "$$ChatMonsterUpgrade2$$"
}

ChatMonsterTaunt
{
	Type NpcChat
	DialogType MonsterRandomTaunt
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.5
	DynamicTimeLimit 60
	ChatText "$$ChatMonsterTaunt1$$"
	ChatText "$$ChatMonsterTaunt2$$"
}

// Summoners, necromancers, leapers and ghouls: creatures that bring others into a fight, move at once
// or live off the dead. No area lists them among its spawns on its own.
ArchetypeSummoner
{
	BehaviorStack StackSummoner
	Base ArchetypeCaster
	ArchetypeName Summoner
	FactionName Cult
	SpawnChance 0.5
	// Calls its imps with a skill too, up to four at once.
	Skill SkillMonsterCallImps
	Skill SkillMonsterBlink
}

// The summoner's imps: small, quick and never spawned with a level.
ArchetypeImp
{
	BehaviorStack StackMinion
	Base ArchetypeFighterBase
	ArchetypeName Imp
	FactionName Cult
	SpawnChance 0
	CanBeSpawned 0
	CanBeRaised 0
	HealthMult 0.5
	BaseSpeed 50
	Scale 0.7
	Radius 4
	NoLoot 1
}

ArchetypeNecromancer
{
	BehaviorStack StackNecromancer
	Base ArchetypeCaster
	ArchetypeName Necromancer
	FactionName Undead
	SpawnChance 0.5
	CanBeRaised 0
}

ArchetypeLeaper
{
	BehaviorStack StackLeaper
	Base ArchetypeBeast
	ArchetypeName Leaper
	// Blinks 200 units away from a foe nearer than 20, then not again for 10 to 11 s.
	MinRange 20
	TeleportTime 10
	CanBeEaten 1
	EatenBonus StatusEffectEatenLeaper
}

ArchetypeGhoul
{
	BehaviorStack StackGhoul
	Base ArchetypeUndead
	ArchetypeName Ghoul
	BaseSpeed 45
	CanBeEaten 0
}

MonsterSummoner
{
	Type MonsterType
	Name Summoner
	Archetype ArchetypeSummoner
	SkinName Models/Humanoid/cultist.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 40
	SpawnChance 0.5
	CountAsKill 1
}

// A cult tinkerer keeps the levers of the deep: it pulls one in reach before it fights.
ArchetypeTinkerer
{
	BehaviorStack StackTinkerer
	Base ArchetypeFighterBase
	ArchetypeName Tinkerer
	FactionName Cult
	SpawnChance 0
	CanBeSpawned 0
	HealthMult 0.75
	Scale 0.8
	Radius 5
	NoLoot 1
}

MonsterTinkerer
{
	Type MonsterType
	Name Tinkerer
	Archetype ArchetypeTinkerer
	SkinName Models/Humanoid/imp.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
	CountAsKill 1
	Skill SkillMonsterBite
}

MonsterImp
{
	Type MonsterType
	Name Imp
	Archetype ArchetypeImp
	SkinName Models/Humanoid/imp.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
	CountAsKill 1
	Skill SkillMonsterBite
}

MonsterNecromancer
{
	Type MonsterType
	Name Necromancer
	Archetype ArchetypeNecromancer
	SkinName Models/Humanoid/cultist.skn
	Rarity Uncommon
	MinLevel 4
	MaxLevel 45
	SpawnChance 0.5
	CountAsKill 1
}

MonsterLeaper
{
	Type MonsterType
	Name Leaper
	Archetype ArchetypeLeaper
	SkinName Models/Humanoid/beast.skn
	Rarity Normal
	MinLevel 2
	MaxLevel 30
	SpawnChance 0.75
	CountAsKill 1
	Skill SkillMonsterBite
}

MonsterGhoul
{
	Type MonsterType
	Name Ghoul
	Archetype ArchetypeGhoul
	SkinName Models/Humanoid/undead.skn
	Rarity Normal
	MinLevel 3
	MaxLevel 40
	SpawnChance 0.75
	CountAsKill 1
	Skill SkillMonsterBite
}

// A covenant outpost goes up in three stages of "StageBuildTime" seconds each, with part of its
// health until it stands. (The starter content has no building models yet: its stages borrow the
// creature models, which the client can show.)
ArchetypeOutpost
{
	Type MonsterArchetype
	Base ArchetypeFighterBase
	ArchetypeName Outpost
	Starbase 1
	CanMove 0
	CanTurn 0
	CanBeSpawned 0
	NoLoot 1
	ModelName Humanoid/humanoid.mdl
	BehaviorStack StackWeather
}

MonsterOutpost
{
	Type MonsterType
	Name "$$MonsterOutpost$$"
	Archetype ArchetypeOutpost
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
	BuildingModelName Wisp/wisp.mdl
	BuildingModelName Wisp/wisp.mdl
	BuildingModelName Humanoid/humanoid.mdl
	StageBuildTime 30
}

// Gossip about what players and quests did: kept for a while and told at the next talk.
ChatRescuedMe
{
	Type NpcChat
	DialogType RescuedMe
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatRescuedMe1$$"
	ChatText "$$ChatRescuedMe2$$"
}

ChatRescuedNpc
{
	Type NpcChat
	DialogType RescuedNpc
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatRescuedNpc1$$"
	ChatText "$$ChatRescuedNpc2$$"
}

ChatBossKilled
{
	Type NpcChat
	DialogType BossKilled
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatBossKilled1$$"
	ChatText "$$ChatBossKilled2$$"
}

ChatScoutKilled
{
	Type NpcChat
	DialogType ScoutKilled
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatScoutKilled1$$"
	ChatText "$$ChatScoutKilled2$$"
}

ChatHunterKilled
{
	Type NpcChat
	DialogType HunterKilled
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatHunterKilled1$$"
	ChatText "$$ChatHunterKilled2$$"
}

ChatTownAttackRepelled
{
	Type NpcChat
	DialogType TownAttackRepelled
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatTownAttackRepelled1$$"
	ChatText "$$ChatTownAttackRepelled2$$"
}

ChatThiefKilled
{
	Type NpcChat
	DialogType ThiefKilled
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatThiefKilled1$$"
	ChatText "$$ChatThiefKilled2$$"
}

ChatRescueNpcDied
{
	Type NpcChat
	DialogType RescueNpcDied
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatRescueNpcDied1$$"
	ChatText "$$ChatRescueNpcDied2$$"
}

ChatDeliveryNpcDied
{
	Type NpcChat
	DialogType DeliveryNpcDied
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatDeliveryNpcDied1$$"
	ChatText "$$ChatDeliveryNpcDied2$$"
}

ChatEscortNpcDied
{
	Type NpcChat
	DialogType EscortNpcDied
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatEscortNpcDied1$$"
	ChatText "$$ChatEscortNpcDied2$$"
}

ChatRenegadeKilled
{
	Type NpcChat
	DialogType RenegadeKilled
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatRenegadeKilled1$$"
	ChatText "$$ChatRenegadeKilled2$$"
}

ChatUniqueMonsterKilled
{
	Type NpcChat
	DialogType UniqueMonsterKilled
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatUniqueMonsterKilled1$$"
	ChatText "$$ChatUniqueMonsterKilled2$$"
}

ChatCuredMePoison
{
	Type NpcChat
	DialogType CuredMePoison
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatCuredMePoison1$$"
	ChatText "$$ChatCuredMePoison2$$"
}

ChatCuredMePetrify
{
	Type NpcChat
	DialogType CuredMePetrify
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatCuredMePetrify1$$"
	ChatText "$$ChatCuredMePetrify2$$"
}

ChatNewRecruit
{
	Type NpcChat
	DialogType NewRecruit
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatNewRecruit1$$"
	ChatText "$$ChatNewRecruit2$$"
}

ChatRecruitingMe
{
	Type NpcChat
	DialogType RecruitingMe
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatRecruitingMe1$$"
	ChatText "$$ChatRecruitingMe2$$"
}

ChatFreeRecruit
{
	Type NpcChat
	DialogType FreeRecruit
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatFreeRecruit1$$"
	ChatText "$$ChatFreeRecruit2$$"
}

ChatNpcRenegade
{
	Type NpcChat
	DialogType NpcRenegade
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatNpcRenegade1$$"
	ChatText "$$ChatNpcRenegade2$$"
}

ChatGoodItemForSale
{
	Type NpcChat
	DialogType GoodItemForSale
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatGoodItemForSale1$$"
	ChatText "$$ChatGoodItemForSale2$$"
}

ChatFoundUniqueItem
{
	Type NpcChat
	DialogType FoundUniqueItem
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatFoundUniqueItem1$$"
	ChatText "$$ChatFoundUniqueItem2$$"
}

// What the clan says of its covenant's wars and treaties.
ChatStartedWarUs
{
	Type NpcChat
	DialogType StartedWarUs
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedWarUs1$$"
	ChatText "$$ChatStartedWarUs2$$"
}

ChatStartedWarThem
{
	Type NpcChat
	DialogType StartedWarThem
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedWarThem1$$"
	ChatText "$$ChatStartedWarThem2$$"
}

ChatStartedPeaceUs
{
	Type NpcChat
	DialogType StartedPeaceUs
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedPeaceUs1$$"
	ChatText "$$ChatStartedPeaceUs2$$"
}

ChatStartedTreatyUs
{
	Type NpcChat
	DialogType StartedTreatyUs
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedTreatyUs1$$"
	ChatText "$$ChatStartedTreatyUs2$$"
}

ChatStartedPeaceOtherLikeBoth
{
	Type NpcChat
	DialogType StartedPeaceOtherLikeBoth
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedPeaceOtherLikeBoth1$$"
	ChatText "$$ChatStartedPeaceOtherLikeBoth2$$"
}

ChatStartedWarOtherLikeNeither
{
	Type NpcChat
	DialogType StartedWarOtherLikeNeither
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedWarOtherLikeNeither1$$"
	ChatText "$$ChatStartedWarOtherLikeNeither2$$"
}

ChatStartedWarOtherLikeBoth
{
	Type NpcChat
	DialogType StartedWarOtherLikeBoth
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedWarOtherLikeBoth1$$"
	ChatText "$$ChatStartedWarOtherLikeBoth2$$"
}

ChatPlayerDefendedRaid
{
	Type NpcChat
	DialogType PlayerDefendedRaid
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatPlayerDefendedRaid1$$"
	ChatText "$$ChatPlayerDefendedRaid2$$"
}

// A member slain by a named monster.
ChatNeighbourKilledByUnique
{
	Type NpcChat
	DialogType NpcKilledByUniqueMonster
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.5
	DynamicTimeLimit 300
	ChatText "$$ChatNeighbourKilledByUnique1$$"
	ChatText "$$ChatNeighbourKilledByUnique2$$"
}

// What the clan says of other covenants' peace, treaties and raids.
ChatStartedPeaceOtherLikeOne
{
	Type NpcChat
	DialogType StartedPeaceOtherLikeOne
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedPeaceOtherLikeOne1$$"
	ChatText "$$ChatStartedPeaceOtherLikeOne2$$"
}

ChatStartedPeaceOtherLikeNeither
{
	Type NpcChat
	DialogType StartedPeaceOtherLikeNeither
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedPeaceOtherLikeNeither1$$"
	ChatText "$$ChatStartedPeaceOtherLikeNeither2$$"
}

ChatStartedTreatyOtherLikeOne
{
	Type NpcChat
	DialogType StartedTreatyOtherLikeOne
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedTreatyOtherLikeOne1$$"
	ChatText "$$ChatStartedTreatyOtherLikeOne2$$"
}

ChatStartedTreatyOtherLikeBoth
{
	Type NpcChat
	DialogType StartedTreatyOtherLikeBoth
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedTreatyOtherLikeBoth1$$"
	ChatText "$$ChatStartedTreatyOtherLikeBoth2$$"
}

ChatStartedTreatyOtherLikeNeither
{
	Type NpcChat
	DialogType StartedTreatyOtherLikeNeither
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatStartedTreatyOtherLikeNeither1$$"
	ChatText "$$ChatStartedTreatyOtherLikeNeither2$$"
}

ChatCovenantDefendedRaid
{
	Type NpcChat
	DialogType CovenantDefendedRaid
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatCovenantDefendedRaid1$$"
	ChatText "$$ChatCovenantDefendedRaid2$$"
}

ChatCovenantDefendedPlayerRaid
{
	Type NpcChat
	DialogType CovenantDefendedPlayerRaid
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatCovenantDefendedPlayerRaid1$$"
	ChatText "$$ChatCovenantDefendedPlayerRaid2$$"
}

// A member risen among the dead.
ChatTurnedZombie
{
	Type NpcChat
	DialogType NpcTurnedZombie
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatTurnedZombie1$$"
	ChatText "$$ChatTurnedZombie2$$"
}

// A member's own kills: frequent, so said now and then and soon forgotten.
ChatHateMonster
{
	Type NpcChat
	DialogType HateMonster
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.5
	DynamicTimeLimit 300
	ChatText "$$ChatHateMonster1$$"
	ChatText "$$ChatHateMonster2$$"
}

ChatFearMonster
{
	Type NpcChat
	DialogType FearMonster
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.5
	DynamicTimeLimit 300
	ChatText "$$ChatFearMonster1$$"
	ChatText "$$ChatFearMonster2$$"
}

ChatBragKillNormalMonster
{
	Type NpcChat
	DialogType BragKillNormalMonster
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.25
	DynamicTimeLimit 120
	ChatText "$$ChatBragKillNormalMonster1$$"
	ChatText "$$ChatBragKillNormalMonster2$$"
}

ChatBragKillUniqueMonster
{
	Type NpcChat
	DialogType BragKillUniqueMonster
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatBragKillUniqueMonster1$$"
	ChatText "$$ChatBragKillUniqueMonster2$$"
}

ChatRanAway
{
	Type NpcChat
	DialogType RanAway
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 300
	ChatText "$$ChatRanAway1$$"
	ChatText "$$ChatRanAway2$$"
}

// A member world lost.
ChatPlanetDestroyedByRace
{
	Type NpcChat
	DialogType PlanetDestroyedByRace
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatPlanetDestroyedByRace1$$"
	ChatText "$$ChatPlanetDestroyedByRace2$$"
}

ChatPlanetDestroyedByNormalMonster
{
	Type NpcChat
	DialogType PlanetDestroyedByNormalMonster
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatPlanetDestroyedByNormalMonster1$$"
	ChatText "$$ChatPlanetDestroyedByNormalMonster2$$"
}

ChatPlanetDestroyedByUniqueMonster
{
	Type NpcChat
	DialogType PlanetDestroyedByUniqueMonster
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 600
	ChatText "$$ChatPlanetDestroyedByUniqueMonster1$$"
	ChatText "$$ChatPlanetDestroyedByUniqueMonster2$$"
}

// A rumour of a strange place below.
ChatSpecialLevel
{
	Type NpcChat
	DialogType SpecialLevel
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.75
	DynamicTimeLimit 600
	ChatText "$$ChatSpecialLevel1$$"
	ChatText "$$ChatSpecialLevel2$$"
}

// The town's plain places: townsfolk who come only to them (each type once, by its name), so that
// the quests of the town find givers the player can take them from. Each draws a name of its own.
ArchetypeTownsman
{
	Base ArchetypeTownsfolk
	ArchetypeName Townsfolk
	InitChance 0
	RandomNameFile npcsMale
	// The town's own people can be recruited: a rescue, escort or delivery target never can, and
	// a click on one would offer the rescue or the delivery instead of the talk (those are the
	// quest characters').
	CanBeRescued 0
	CanBeEscorted 0
	CanReceiveDelivery 0
	CanGiveDelivery 0
}

MonsterTownsman
{
	Type MonsterType
	Name Townsman
	Archetype ArchetypeTownsman
	SkinName Models/Humanoid/townsfolk.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleVillager$$"
	IntroText $$IntroVillager$$
	MinPersonalities 1
	MaxPersonalities 3
	SavedRelationMult 1
}

MonsterPorter
{
	Type MonsterType
	Name Porter
	Archetype ArchetypeTownsman
	SkinName Models/Humanoid/townsfolk.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleVillager$$"
	IntroText $$IntroVillager$$
	MinPersonalities 1
	MaxPersonalities 3
	SavedRelationMult 1
}

MonsterLabourer
{
	Type MonsterType
	Name Labourer
	Archetype ArchetypeTownsman
	SkinName Models/Humanoid/townsfolk.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleVillager$$"
	IntroText $$IntroVillager$$
	MinPersonalities 1
	MaxPersonalities 3
	SavedRelationMult 1
// An avatar of the storm god: whoever kills it may feel its master's answer (the deity is read from
// its "AvatarEvilName").
MonsterAvatarBlixt
{
	Type MonsterType
	Name "Avatar of Blixt"
	Archetype ArchetypeUndead
	SkinName Models/Humanoid/undead.skn
	Rarity Unique
	CountAsKill 1
	MinLevel 10
	MaxLevel 40
	// Never drawn by the levels' own spawning: quests and areas name it.
	SpawnChance 0
	Scale 1.4
	AvatarEvilName Blixt
}

// Strays of the town: they sleep where they lie, harm nobody and are seen only where nothing stands
// between them and the player.
ArchetypeStray
{
	Base ArchetypeFighterBase
	ArchetypeName Stray
	FactionName Town
	BehaviorStack StackWeather
	CanMove 0
	CanBeAttacked 0
	CanPlayerAttack 0
	CanBeSpawned 0
	NoLoot 1
	NoAttachments 1
}

MonsterStrayHound
{
	Type MonsterType
	Name "Stray Hound"
	Archetype ArchetypeStray
	SkinName Models/Humanoid/beast.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
	HideWhenOutOfSight 1
}
