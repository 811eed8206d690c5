// Status effects: buffs, debuffs, damage and healing over time and auras. An effect's "PerLevel"
// entry holds what each level above the first adds; "StatInflation" there grows the stat changes
// by that share per level.

StatusEffectBase
{
	Type StatusEffect
	BaseOnly 1
	Public 1
}

// The regeneration every sentient carries.
StatusEffectBasicRegen
{
	Base StatusEffectBase
	Name $$BasicRegenName$$
	BasicRegen 1
	Forever 1
	Public 0
	TickTime 1
	HealthChangePercent 0.01
	PowerChangePercent 0.02
	EffectType OnlyOneExact
}

StatusEffectPotionHealthPerLevel
{
	Type Info
	HealthChange 10
	StatInflation 0.05
}

StatusEffectPotionHealth
{
	Base StatusEffectBase
	Name $$PotionHealthName$$
	TextureName Textures/Icons/Effects/heal.tga
	PerLevel StatusEffectPotionHealthPerLevel
	Potion 1
	TickTime 1
	TotalTime 10
	HealthChange 5
	EffectType OnlyOneKeepOldResetTime
	GroupName Potion
	CanEat 1
}

StatusEffectDeepWoundPerLevel
{
	Type Info
	HealthChange -1
	TotalTime 1
}

StatusEffectDeepWound
{
	Base StatusEffectBase
	Name $$DeepWoundName$$
	TextureName Textures/Icons/Effects/wound.tga
	PerLevel StatusEffectDeepWoundPerLevel
	TickTime 1
	TotalTime 5
	HealthChange -2
	DamageType Physical
	EffectType Combine
	GroupName Wound
	RemoveOnDeath 1
	EntityState DeepWounds
}

StatusEffectZombieInfectedPoison
{
	Base StatusEffectBase
	Name $$ZombiePoisonName$$
	TextureName Textures/Icons/Effects/rot.tga
	TickTime 2
	TotalTime 20
	HealthChange -3
	DamageType Zombie
	EffectType OnlyOne
	GroupName ZombiePoison
	RemoveOnDeath 1
}

StatusEffectStunningBlow
{
	Base StatusEffectBase
	Name $$StunnedName$$
	TextureName Textures/Icons/Effects/stun.tga
	TotalTime 2
	CantAttack 1
	CantUseSkills 1
	CantMove 1
	FreezeAnim 1
	EffectType OnlyOneKeepOld
	GroupName Stun
}

StatusEffectHamstring
{
	Base StatusEffectBase
	Name $$HamstringName$$
	TextureName Textures/Icons/Effects/weak.tga
	TotalTime 6
	StatMultMovement -0.5
	GroundMovementOnly 1
	EffectType OnlyOneExact
}

StatusEffectElixirStrengthPerLevel
{
	Type Info
	StatChangeStrength 1
	StatInflation 0.1
	TotalTime 60
}

StatusEffectElixirStrength
{
	Base StatusEffectBase
	Name $$ElixirStrengthName$$
	TextureName Textures/Icons/Effects/strength.tga
	PerLevel StatusEffectElixirStrengthPerLevel
	Potion 1
	TotalTime 300
	StatChangeStrength 5
	EffectType OnlyOneKeepOldResetTime
	GroupName ElixirStrength
	Save 1
}

StatusEffectHungry
{
	Base StatusEffectBase
	Name $$HungryName$$
	TextureName Textures/Icons/Effects/hunger.tga
	Desc $$HungryDesc$$
	Forever 1
	StatMultAttackSpeed -0.1
	DynamicStatMultHealthRegen -0.25
	EffectType OnlyOneExact
	Save 1
}

StatusEffectStarving
{
	Base StatusEffectBase
	Name $$StarvingName$$
	TextureName Textures/Icons/Effects/hunger.tga
	Desc $$StarvingDesc$$
	Forever 1
	TickTime 5
	HealthChange -1
	StatMultAttackSpeed -0.25
	DynamicStatMultHealthRegen -1
	EffectType OnlyOneExact
	Save 1
}

// Out of breath: slower until the stamina comes back.
StatusEffectNoStamina
{
	Base StatusEffectBase
	Name $$NoStaminaName$$
	TextureName Textures/Icons/Effects/weak.tga
	Desc $$NoStaminaDesc$$
	TotalTime 1
	StatMultMovement -0.3
	EffectType OnlyOneKeepOldResetTime
	GroupName Stamina
}

// Rested: a little quicker while the stamina is full.
StatusEffectFullStamina
{
	Base StatusEffectBase
	Name $$FullStaminaName$$
	Public 0
	TotalTime 1
	StatMultMovement 0.05
	EffectType OnlyOneKeepOldResetTime
	GroupName Stamina
}

// One for every tenth of power load beyond the limit; copies add up.
StatusEffectOverloadPenalty
{
	Base StatusEffectBase
	Name $$OverloadPenaltyName$$
	TextureName Textures/Icons/Effects/weak.tga
	Desc $$OverloadPenaltyDesc$$
	Forever 1
	StatMultAttackSpeed -0.05
	StatMultMovement -0.05
	EffectType Normal
}

StatusEffectRecentlyHurt
{
	Base StatusEffectBase
	Public 0
	TotalTime 5
	EffectType OnlyOneKeepOldResetTime
	GroupName RecentlyHurt
}

StatusEffectStandStill
{
	Base StatusEffectBase
	Public 0
	TotalTime 0.5
	CantMove 1
	EffectType OnlyOneKeepOldResetTime
	GroupName StandStill
}

// The aura: a sentient who carries it heals its friends around it.
StatusEffectAuraOfHealingPerLevel
{
	Type Info
	AuraDistance 80
}

StatusEffectAuraOfHealing
{
	Base StatusEffectBase
	Name $$AuraOfHealingName$$
	TextureName Textures/Icons/Effects/aura.tga
	PerLevel StatusEffectAuraOfHealingPerLevel
	Forever 1
	Aura 1
	AuraFriends 1
	AuraSentientsOnly 1
	AuraChance 1
	AuraDistance 640
	AuraStatusEffect StatusEffectAuraOfHealingTouch
	EffectType OnlyOneExact
}

StatusEffectAuraOfHealingTouchPerLevel
{
	Type Info
	HealthChange 0.5
}

StatusEffectAuraOfHealingTouch
{
	Base StatusEffectBase
	Name $$AuraOfHealingTouchName$$
	TextureName Textures/Icons/Effects/heal.tga
	PerLevel StatusEffectAuraOfHealingTouchPerLevel
	TickTime 1
	TotalTime 2
	HealthChange 1
	EffectType OnlyOneKeepOldResetTime
	GroupName AuraOfHealing
}

// The bonuses of the wanderer's set (items.gdb): each ends once too few pieces are worn.
StatusEffectWandererPair
{
	Base StatusEffectBase
	Name $$WandererPairName$$
	TextureName Textures/Icons/Effects/hero.tga
	Forever 1
	ItemSetEffect 1
	StatChangeMovement 5
}

StatusEffectWandererFull
{
	Base StatusEffectBase
	Name $$WandererFullName$$
	TextureName Textures/Icons/Effects/hero.tga
	Forever 1
	ItemSetEffect 1
	StatChangeMovement 10
	StatChangeDexterity 3
}

// Damage over time that a hit leaves behind: the combat system adds "StatusEffectBasic<Type>Damage"
// at a level equal to the damage still to come, which one tick deals.
StatusEffectBasicDamagePerLevel
{
	Type Info
	HealthChange -1
}

StatusEffectBasicDamageBase
{
	Base StatusEffectBase
	BaseOnly 1
	PerLevel StatusEffectBasicDamagePerLevel
	TickTime 1
	TotalTime 1.5
	HealthChange -1
	EffectType Combine
	RemoveOnDeath 1
}

StatusEffectBasicPhysicalDamage
{
	Base StatusEffectBasicDamageBase
	Name $$BleedingName$$
	TextureName Textures/Icons/Effects/bleeding.tga
	DamageType Physical
	GroupName DamageOverTimePhysical
}

StatusEffectBasicFireDamage
{
	Base StatusEffectBasicDamageBase
	Name $$BurningName$$
	TextureName Textures/Icons/Effects/burning.tga
	DamageType Fire
	GroupName DamageOverTimeFire
	// The victim glows while it burns, its equipment too.
	VictimShader VictimBurning
	VictimShaderOnEquipment 1
}

StatusEffectBasicColdDamage
{
	Base StatusEffectBasicDamageBase
	Name $$FrostbiteName$$
	TextureName Textures/Icons/Effects/frostbite.tga
	DamageType Cold
	GroupName DamageOverTimeCold
}

StatusEffectBasicPoisonDamage
{
	Base StatusEffectBasicDamageBase
	Name $$PoisonedName$$
	TextureName Textures/Icons/Effects/poison.tga
	DamageType Poison
	GroupName DamageOverTimePoison
}

StatusEffectBasicLightningDamage
{
	Base StatusEffectBasicDamageBase
	Name $$ShockedName$$
	TextureName Textures/Icons/Effects/shock.tga
	DamageType Lightning
	GroupName DamageOverTimeLightning
}

StatusEffectBasicMagicDamage
{
	Base StatusEffectBasicDamageBase
	Name $$SearedName$$
	TextureName Textures/Icons/Effects/magic.tga
	DamageType Magic
	GroupName DamageOverTimeMagic
}

StatusEffectBasicZombieDamage
{
	Base StatusEffectBasicDamageBase
	Name $$RottingName$$
	TextureName Textures/Icons/Effects/rot.tga
	DamageType Zombie
	GroupName DamageOverTimeZombie
}

// The stages of a zombie infection; the flags of the carrier tell the stage, these show it.
StatusEffectZombieStageBase
{
	Base StatusEffectBase
	BaseOnly 1
	Forever 1
	EffectType OnlyOneExact
	GroupName ZombieInfection
}

StatusEffectZombieInfectionStage1
{
	Base StatusEffectZombieStageBase
	Name $$ZombieInfectionStage1Name$$
	TextureName Textures/Icons/Effects/rot.tga
	StatMultMovement -0.05
}

StatusEffectZombieCarrierStage1
{
	Base StatusEffectZombieStageBase
	Name $$ZombieCarrierStage1Name$$
	Public 0
}

StatusEffectZombieInfectionStage2
{
	Base StatusEffectZombieStageBase
	Name $$ZombieInfectionStage2Name$$
	TextureName Textures/Icons/Effects/rot.tga
	StatMultMovement -0.15
	StatChangeStrength -2
}

StatusEffectZombieCarrierStage2
{
	Base StatusEffectZombieStageBase
	Name $$ZombieCarrierStage2Name$$
	TextureName Textures/Icons/Effects/rot.tga
	StatChangeVitality -1
}

StatusEffectZombieInfectionCuredImmunity
{
	Base StatusEffectBase
	Name $$ZombieImmunityName$$
	TextureName Textures/Icons/Effects/resist.tga
	TotalTime 600
	StatChangeResistanceZombie 50
	EffectType OnlyOneKeepOldResetTime
	GroupName ZombieImmunity
}

// Marks a guard called by its holder's contract: it follows that holder and is never saved with the world.
StatusEffectPlayerSummonedDemon
{
	Base StatusEffectBase
	Name $$PlayerSummonedDemonName$$
	Public 0
	Forever 1
	EffectType OnlyOneExact
}

// Marks an NPC that a player picked a fight with: the player may strike it until it forgets him.
StatusEffectNpcFight
{
	Base StatusEffectBase
	Public 0
	Forever 1
	AllowsPlayerToAttack 1
	EffectType OnlyOneExact
}

// The outlaws' blade poison: a few points a second for a while; a second dose merges into the first.
StatusEffectStarterPoisonPerLevel
{
	Type Info
	HealthChange -0.5
}

StatusEffectStarterPoison
{
	Base StatusEffectBase
	Name $$StarterPoisonName$$
	TextureName Textures/Icons/Effects/poison.tga
	PerLevel StatusEffectStarterPoisonPerLevel
	TickTime 1
	TotalTime 6
	HealthChange -2
	DamageType Poison
	EffectType Combine
	GroupName StarterPoison
	RemoveOnDeath 1
}

// A ward that takes the next blows until its points are spent.
StatusEffectStarterShieldPerLevel
{
	Type Info
	AbsorbDamage 5
}

StatusEffectStarterShield
{
	Base StatusEffectBase
	Name $$StarterShieldName$$
	TextureName Textures/Icons/Effects/shield.tga
	PerLevel StatusEffectStarterShieldPerLevel
	TotalTime 30
	AbsorbDamage 20
	EffectType OnlyOneKeepOldResetTime
	GroupName StarterShield
}

// The dead a necromancer raised: they fight for it until they fall again.
StatusEffectRaisedDead
{
	Base StatusEffectBase
	Name $$RaisedDeadName$$
	TextureName Textures/Icons/Effects/undead.tga
	Forever 1
	RemoveOnDeath 1
	StatChangeStrength 3
	EffectType OnlyOneExact
}

// A ghoul's meal: stronger with every corpse (the level counts them).
StatusEffectGhoulFedPerLevel
{
	Type StatusEffect
	StatChangeStrength 2
}

StatusEffectGhoulFed
{
	Base StatusEffectBase
	Name $$GhoulFedName$$
	TextureName Textures/Icons/Effects/undead.tga
	PerLevel StatusEffectGhoulFedPerLevel
	Forever 1
	StatChangeStrength 2
	EffectType OnlyOne
	GroupName GhoulFed
}

// What a ghoul gains from eating one of the leapers.
StatusEffectEatenLeaper
{
	Base StatusEffectBase
	Name $$EatenLeaperName$$
	TextureName Textures/Icons/Effects/strength.tga
	TotalTime 60
	StatChangeMovement 10
	EffectType OnlyOneKeepOldResetTime
	GroupName EatenLeaper
}

// A quest monster's potion against the fire that burns it.
StatusEffectPotionResistanceFire
{
	Base StatusEffectBase
	Name $$PotionResistanceFireName$$
	TextureName Textures/Icons/Effects/resist.tga
	Potion 1
	TotalTime 120
	StatChangeResistanceFire 25
	EffectType OnlyOneKeepOldResetTime
	GroupName ResistanceFire
}

// The poison of the needle by the start: stronger than a blade's, so that every tick shows through a
// new hero's resistance, and shorter.
StatusEffectNeedlePoison
{
	Base StatusEffectStarterPoison
	Name $$NeedlePoisonName$$
	TextureName Textures/Icons/Effects/poison.tga
	HealthChange -5
	TotalTime 5
	GroupName NeedlePoison
}
