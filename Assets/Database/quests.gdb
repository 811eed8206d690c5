// The people and things quests put into the world, and the quests of bands, renegades, thieves and
// town attacks. Quest NPCs never appear by chance (InitChance 0): only their quests make them.

ArchetypeQuestNpcBase
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	BaseOnly 1
	GivesQuests 0
	CanBeRecruited 0
	InitChance 0
	SpawnChance 0
}

ArchetypeNpcRescueMale
{
	Type MonsterArchetype
	Base ArchetypeQuestNpcBase
	ArchetypeName Captive
}

ArchetypeNpcRescueFemale
{
	Type MonsterArchetype
	Base ArchetypeNpcRescueMale
}

ArchetypeNpcEscortMale
{
	Type MonsterArchetype
	Base ArchetypeQuestNpcBase
	ArchetypeName Traveller
}

ArchetypeNpcEscortFemale
{
	Type MonsterArchetype
	Base ArchetypeNpcEscortMale
}

// A townsman gone bad: he fights like an outlaw.
ArchetypeNpcRenegade
{
	Type MonsterArchetype
	Base ArchetypeOutlaw
	ArchetypeName Renegade
	CanGoRenegade 1
	InitChance 0
	SpawnChance 0
}

ArchetypeNpcThief
{
	Type MonsterArchetype
	Base ArchetypeOutlaw
	ArchetypeName Thief
	InitChance 0
	SpawnChance 0
}

// The portal a town attack pours out of.
ArchetypeTownAttackGate
{
	Type MonsterArchetype
	Base ArchetypeFighterBase
	ArchetypeName Portal
	FactionName Outlaws
	CanMove 0
	InitChance 0
	SpawnChance 0
}

MonsterNpcRescueMale
{
	Type MonsterType
	Name Captive
	Archetype ArchetypeNpcRescueMale
	SkinName Models/Humanoid/townsfolk.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
}

MonsterNpcRescueFemale
{
	Base MonsterNpcRescueMale
	Archetype ArchetypeNpcRescueFemale
}

MonsterNpcEscortMale
{
	Type MonsterType
	Name Traveller
	Archetype ArchetypeNpcEscortMale
	SkinName Models/Humanoid/townsfolk.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
}

MonsterNpcEscortFemale
{
	Base MonsterNpcEscortMale
	Archetype ArchetypeNpcEscortFemale
}

MonsterNpcRenegade
{
	Type MonsterType
	CountAsKill 1
	Name Renegade
	Archetype ArchetypeNpcRenegade
	SkinName Models/Humanoid/outlaw.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
}

MonsterNpcThief
{
	Type MonsterType
	CountAsKill 1
	Name Thief
	Archetype ArchetypeNpcThief
	SkinName Models/Humanoid/outlaw.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
}

MonsterTownAttackGate
{
	Type MonsterType
	Name Portal
	Archetype ArchetypeTownAttackGate
	SkinName Models/Humanoid/drake.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
}

// A thief slips unseen through the streets.
StatusEffectThiefStealth
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$ThiefStealthName$$
	TextureName Textures/Icons/Effects/stealth.tga
	Forever 1
	EffectType OnlyOneKeepOld
}

// A band of different monsters that hunt together.
QuestKillMonsterGroup
{
	Base QuestGiverBase
	QuestType KillMonsterGroup
	RandomQuestChance 0.25
	MinLevel 3
	MinCount 2
	MaxCount 3
	CanHaveDuplicateTypes 1
	DefaultMonsterArchetype ArchetypeOutlaw
	DefaultMonsterArchetype ArchetypeBeast
	DefaultMonsterArchetype ArchetypeUndead
	DefaultMonsterArchetype ArchetypeDrake
	// A band is drawn from four candidates per member: enough kinds must share a level.
	DefaultMonsterArchetype ArchetypeArcher
	DefaultMonsterArchetype ArchetypeCaster
	DefaultMonsterArchetype ArchetypeGhoul
	DefaultMonsterArchetype ArchetypeLeaper
	DefaultMonsterArchetype ArchetypeNecromancer
	DefaultMonsterArchetype Zombie
	XpMinRewardPerMonster 60
	XpMaxRewardPerMonster 90
	MinTime 1800
	MaxTime 3600
	AnnounceText QuestAnnounceKillMonsterGroup
	TitleText "$$QuestKillMonsterGroupTitle$$"
	Text "$$QuestKillMonsterGroupText$$"
	// Out of the players' sight the band may fall out or take in another monster.
	MinEventTime 900
	MaxEventTime 1800
	MinEventLevelDiff -100
	MaxEventLevelDiff 100
	SplitChance 0.05
	AddFollowerChance 0.2
	MinLevelChange -1
	MaxLevelChange 1
}

QuestRenegade
{
	Base QuestGiverBase
	QuestType Renegade
	RandomQuestChance 0.25
	MinLevel 2
	Count 1
	NeedRandomNpcName 1
	XpMinRewardPerMonster 50
	XpMaxRewardPerMonster 80
	MinTime 1200
	MaxTime 2400
	AnnounceText QuestAnnounceRenegade
	TitleText "$$QuestRenegadeTitle$$"
	Text "$$QuestRenegadeText$$"
	// Left alone, the renegade gathers a band of outlaws now and then: that makes it a nemesis.
	MinEventTime 600
	MaxEventTime 1200
	OnEventQuestName QuestKillMonsterGroup
	OnEventQuestChance 0.3
}

QuestThief
{
	Base QuestGiverBase
	QuestType Thief
	RandomQuestChance 0.25
	MinLevel 1
	Count 1
	// The town's vendors are its victims; nobody needs to hand it out.
	PickRandomNpc 0
	NotInTown 0
	XpMinRewardPerMonster 30
	XpMaxRewardPerMonster 50
	MinTime 900
	MaxTime 1800
	AnnounceText QuestAnnounceThief
	TitleText "$$QuestThiefTitle$$"
	Text "$$QuestThiefText$$"
	// Now and then it robs the vendor it stands by, slips away and turns up at the next one.
	MinEventTime 60
	MaxEventTime 180
	MinEventLevelDiff -100
	MaxEventLevelDiff 100
	StealItemChance 0.6
	ShowThiefChance 0.8
	ThiefLeaveChance 0.05
	MinSuccess 6
	MinItemsStolen 1
	MaxItemsStolen 2
	SpecificHappinessChange -2
}

QuestTownAttack
{
	Base QuestGiverBase
	QuestType TownAttack
	// The town arms itself after an attack is beaten off.
	OutfitTown 2
	RandomQuestChance 0.25
	MinLevel 4
	InTown 1
	DefaultMonsterArchetype ArchetypeOutlaw
	XpMinRewardPerMonster 10
	XpMaxRewardPerMonster 20
	MinTime 1200
	MaxTime 2400
	AnnounceText QuestAnnounceTownAttack
	TitleText "$$QuestTownAttackTitle$$"
	Text "$$QuestTownAttackText$$"
	// The attackers come in waves, each a little larger, and the town hears of each.
	NumWaves 3
	AnnounceWave 1
	MinCount 2
	MaxCount 3
	ExtraMonstersPerWave 1
	TimeBetweenWaves 180
	TimeBetweenWavesChange -30
	TimeBetweenWavesMin 90
}

// A faction rises in a level and holds its gates until it is put down. Only other quests start it.
QuestUprising
{
	Base QuestGiverBase
	QuestType Uprising
	RandomQuestChance 0
	MinLevel 3
	MinCount 4
	MaxCount 8
	BlocksGate 1
	DefaultMonsterArchetype ArchetypeOutlaw
	DefaultMonsterArchetype ArchetypeBeast
	XpMinRewardPerMonster 20
	XpMaxRewardPerMonster 30
	MinTime 1800
	MaxTime 3600
	TitleText "$$QuestUprisingTitle$$"
	Text "$$QuestUprisingText$$"
}

// A townsman who owes money or food; a neighbour back from an errand may settle it for him.
QuestDebt
{
	Base QuestGiverBase
	QuestType Debt
	RandomQuestChance 0.1
	MinLevel 1
	Count 1
	NotInTown 0
	InTown 1
	HasWorldLevel 0
	SolveConditionFood 1
	Optional 1
	NpcGatherSuccessChance 1
	SolvedByNpcText QuestDebtPaidByNpc
	MinTime 1200
	MaxTime 2400
	TitleText "$$QuestDebtTitle$$"
	Text "$$QuestDebtText$$"
}

// Wards a townsman set out in a level: each one touched counts, and the last but one lets loose
// what the others held, one after another.
ObjectTriggerQuestWard
{
	Type Object
	ObjectType Trigger
	ModelName Wisp/wisp.mdl
	Scale 0.4
	Alpha 0.8
	TriggerDistance 30
	FadeTime 1
	HoldPosition 1
}

QuestTrigger
{
	Base QuestGiverBase
	QuestType Trigger
	RandomQuestChance 0.1
	MinLevel 2
	Count 3
	TriggerObject ObjectTriggerQuestWard
	TriggerObjectFade 1
	TriggerSpawnedStartTime 2
	TriggerSpawnedNextTime 3
	XpMinRewardPerMonster 30
	XpMaxRewardPerMonster 50
	MinTime 1800
	MaxTime 3600
	TitleText "$$QuestTriggerTitle$$"
	Text "$$QuestTriggerText$$"
}

// Tactics of hurt quest monsters: their names carry the chance modifiers of each tactic.
QuestTacticPotion
{
	Type Quest
}

QuestTacticRetreat
{
	Type Quest
	MinLevel 3
}

QuestTacticRun
{
	Type Quest
}

QuestTacticElixir
{
	Type Quest
}

QuestTacticPowerup
{
	Type Quest
}

QuestTacticResistance
{
	Type Quest
}

QuestTacticReinforcement
{
	Type Quest
}

// News of the covenants: made, they change the world at once.
QuestCovenantStatChange
{
	Base QuestGiverBase
	PickRandomNpc 0
	QuestType CovenantStatChange
	RandomQuestChance 0.05
	MinLevel 2
	Announce 1
	ReturnForReward 0
	CovenantStat Money
	StatMinPercentChange -0.2
	StatMaxPercentChange -0.1
	StatMinChange -20
	StatMaxChange -5
	AnnounceText QuestAnnounceCovenantStatChange
}

QuestCovenantRelationChange
{
	Base QuestGiverBase
	PickRandomNpc 0
	QuestType CovenantRelationChange
	RandomQuestChance 0.05
	MinLevel 2
	ReturnForReward 0
	CovenantRelationChange -10
	AnnounceText QuestAnnounceCovenantRelationChange
}

QuestInfluenceGain
{
	Base QuestGiverBase
	PickRandomNpc 0
	QuestType InfluenceGain
	RandomQuestChance 0.05
	MinLevel 2
	ReturnForReward 0
	StatMinPercentChange 0.05
	StatMaxPercentChange 0.15
}

QuestInfluenceLoss
{
	Base QuestGiverBase
	PickRandomNpc 0
	QuestType InfluenceLoss
	RandomQuestChance 0.05
	MinLevel 2
	ReturnForReward 0
	StatMinPercentChange 0.05
	StatMaxPercentChange 0.15
}

QuestGangUpOnLeader
{
	Base QuestGiverBase
	PickRandomNpc 0
	QuestType GangUpOnLeader
	RandomQuestChance 0.02
	MinLevel 4
	ReturnForReward 0
	AnnounceText QuestAnnounceGangUpOnLeader
}

// A warlord roams the wilds on its own account; hurt, it fights back with every trick it knows.
QuestWarlord
{
	Base QuestGiverBase
	QuestType Boss
	RandomQuestChance 0.1
	MinLevel 1
	Count 1
	PickRandomNpc 0
	ReturnForReward 0
	XpMinRewardPerMonster 100
	XpMaxRewardPerMonster 150
	HasUniqueMonster 1
	MonsterRarityMultiplier 2
	MinMonsterRarity Unique
	NeedsMonsterType 1
	DefaultMonster MonsterWarlord
	MinTime 2400
	MaxTime 4800
	AnnounceText QuestAnnounceWarlord
	TitleText "$$QuestWarlordTitle$$"
	Text "$$QuestWarlordText$$"
	MinEventTime 300
	MaxEventTime 900
	MinEventLevelDiff -100
	MaxEventLevelDiff 100
	TauntChance 0.3
	PotionChance 0.5
	RetreatChance 0.15
	RunChance 0.15
	ElixirChance 0.3
	PowerupChance 0.3
	ResistanceChance 0.3
	ReinforcementChance 0.2
	MaxSyncTries 20
}

// The zombie threat breaks out (the threat's roll picks one): an uprising of the dead in a level,
// or the dead at the town's gates in a small or a large host.
QuestUprisingZombie
{
	Base QuestGiverBase
	QuestType Uprising
	RandomQuestChance 0
	MinLevel 1
	MinCount 4
	MaxCount 8
	BlocksGate 1
	DefaultMonsterArchetype Zombie
	XpMinRewardPerMonster 20
	XpMaxRewardPerMonster 30
	MinTime 1800
	MaxTime 3600
	TitleText "$$QuestUprisingZombieTitle$$"
	Text "$$QuestUprisingText$$"
}

// The dead a new undead's killer leaves behind rise in a host and hold the level's gates.
QuestUprisingUndead
{
	Base QuestGiverBase
	QuestType Uprising
	RandomQuestChance 0
	MinLevel 1
	MinCount 4
	MaxCount 8
	BlocksGate 1
	// One risen host at a time: each of its dead that rises may start another, and they would pile up.
	NoDuplicatesOfSameType 1
	DefaultMonsterArchetype ArchetypeUndead
	XpMinRewardPerMonster 20
	XpMaxRewardPerMonster 30
	MinTime 1800
	MaxTime 3600
	TitleText "$$QuestUprisingUndeadTitle$$"
	Text "$$QuestUprisingText$$"
}

QuestTownAttackZombie
{
	Base QuestGiverBase
	QuestType TownAttack
	RandomQuestChance 0
	MinLevel 1
	InTown 1
	DefaultMonsterArchetype Zombie
	XpMinRewardPerMonster 10
	XpMaxRewardPerMonster 20
	MinTime 1200
	MaxTime 2400
	TitleText "$$QuestTownAttackZombieTitle$$"
	Text "$$QuestTownAttackText$$"
	NumWaves 2
	AnnounceWave 1
	MinCount 2
	MaxCount 3
	ExtraMonstersPerWave 1
	TimeBetweenWaves 180
	TimeBetweenWavesMin 90
}

QuestTownAttackLargeZombie
{
	Base QuestTownAttackZombie
	NumWaves 4
	MinCount 3
	MaxCount 5
	ExtraMonstersPerWave 2
	TimeBetweenWavesChange -30
	XpMinRewardPerMonster 15
	XpMaxRewardPerMonster 25
}

// A giver who leaves a deal to a third party stays out of it.
EnhancementNeutral
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$EnhancementNeutralName$$
	Forever 1
	Public 0
	Save 1
	EffectType OnlyOneExact
}
