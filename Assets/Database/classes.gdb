// Character classes, their skills and skill trees, ship hulls, attachments and the attributes
// monsters of each class get.

ClassBase
{
	Type Class
	BaseOnly 1
}

ClassPlayer
{
	Base ClassBase
	Name Adventurer
	// The reference the other player classes are compared with.
	Desc "$$ClassPlayerDesc$$"
	ModelName Humanoid/humanoid.mdl
	Radius 5
	Scale 1
	Male 1
	RandomNameFile npcsMale
	BaseStrength 10
	BaseDexterity 10
	BaseVitality 10
	BaseIntelligence 10
	BaseSpirit 10
	BaseCaptain 1
	StrengthPerLevel 1
	DexterityPerLevel 1
	VitalityPerLevel 1
	IntelligencePerLevel 1
	SpiritPerLevel 1
	HealthPerLevel 5
	// Walking speed in world units a second (times GameSystem "MoveSpeedMult"): a little faster than
	// the ordinary monsters' 30 to 50, so a hero can walk away from a fight.
	BaseSpeed 55
	// Percent of damage per point of strength.
	DamageMultPerStr 2
	CrushingBlowPerStr 0.1
	DefensePerDex 2
	AttackPerDex 2
	DeepWoundsPerDex 0.1
	MagicCrushingBlowPerDex 0.05
	HealthPerVit 5
	StaminaPerVit 2
	HealthRegenPerVit 0.05
	PowerPerInt 3
	PowerRegenPerInt 0.05
	CriticalPerInt 0.1
	PerceptionPerInt 1
	PowerPerSpr 2
	HealthRegenPerSpr 0.03
	PowerRegenPerSpr 0.1
	ResistancePerSpr 0.5
	AttackPerSpr 1
	CanRegenPower 1
	CanDrainPower 1
	MaxPower -1
	BasePower 20
	PowerStart 20
	PowerRegen 1
	PowerName "$$Mana$$"
	PowerColor Blue
	DecreasingPowerColor DarkBlue
	PowerRegenOutsideCombat 2
	CombatPowerRegenMultiplier 0.5
	CombatHealthRegenMultiplier 0.5
	CombatShieldsRegenMultiplier 0.5
	StaminaBase 100
	StaminaDrain 10
	StaminaRegen 5
	StaminaPauseTime 1
	PainSound Sounds/debugBeep.ogg
	ItemRequirement ArmorCloth
	ItemRequirement ArmorLeather
	ItemRequirement WeaponDagger
	ItemRequirement WeaponSword
	ItemRequirement Shield
	ItemRequirement Cape
	CombatEffectCriticalHit effectCritical
	CombatEffectCrushingBlow effectCrush
	// What a new character starts with (money for a potion or two): the pouch first, so the potion and
	// the weapon have room.
	StartingMoney 100
	StartingItem ItemPouch
	StartingItem ItemHealthPotion
	StartingWeapon 1
}

ClassMonsterGeneric
{
	Base ClassBase
	Name Monster
	// What a monster of the class gets per point of its attributes and per level.
	HealthPerVit 3
	HealthPerLevel 2
	DefensePerDex 1
	AttackPerDex 1
	DamageMultPerStr 1
	ResistancePerSpr 0.25
	HealthRegenPerVit 0.02
	// Melee fighters wield the one-handed weapons their archetypes give them (an outlaw's sword).
	ItemRequirement WeaponDagger
	ItemRequirement WeaponSword
	ItemRequirement WeaponAxe
	ItemRequirement WeaponMace
}

ClassMonsterArcher
{
	Base ClassBase
	Name Archer
	// What a monster of the class gets per point of its attributes and per level.
	HealthPerVit 3
	HealthPerLevel 2
	DefensePerDex 1
	AttackPerDex 1
	DamageMultPerStr 1
	ResistancePerSpr 0.25
	HealthRegenPerVit 0.02
}

ClassMonsterCaster
{
	Base ClassBase
	Name Caster
	// What a monster of the class gets per point of its attributes and per level.
	HealthPerVit 3
	HealthPerLevel 2
	DefensePerDex 1
	AttackPerDex 1
	DamageMultPerStr 1
	ResistancePerSpr 0.25
	HealthRegenPerVit 0.02
}

// Monsters of a class read MonsterAttributes + the class name without "Class"; a class without
// its own entry (the player classes, for NPCs of those classes) uses MonsterAttributesNpcBase.
MonsterAttributesNpcBase
{
	Type Info
	BaseStrength 8
	BaseDexterity 8
	BaseVitality 8
	BaseIntelligence 8
	BaseSpirit 8
	BaseCaptain 1
	StrengthPerLevel 1
	DexterityPerLevel 1
	VitalityPerLevel 1
	IntelligencePerLevel 1
	SpiritPerLevel 1
	CaptainPerLevel 0.25
	MinDamage 1
	MaxDamage 3
	MinDamagePerLevel 0.5
	MaxDamagePerLevel 1
	BaseArmor 2
	ArmorPerLevel 1.5
	BaseResistance 0
	ResistancePerLevel 0.5
}

// Melee fighters: strong and tough, slow to learn.
MonsterAttributesMonsterGeneric
{
	Base MonsterAttributesNpcBase
	BaseStrength 12
	BaseVitality 12
	BaseIntelligence 4
	StrengthPerLevel 1.5
	VitalityPerLevel 1.5
	IntelligencePerLevel 0.5
	MinDamage 2
	MaxDamage 5
	MaxDamagePerLevel 1.5
	BaseArmor 4
	ArmorPerLevel 2
	IncludePhysicalResistance 1
}

// Archers: quick and accurate, lightly armoured.
MonsterAttributesMonsterArcher
{
	Base MonsterAttributesNpcBase
	BaseDexterity 14
	BaseVitality 7
	DexterityPerLevel 2
	MinDamage 2
	MaxDamage 4
	BaseArmor 1
	ArmorPerLevel 1
}

// Casters: great minds in frail bodies, hard to hurt with magic.
MonsterAttributesMonsterCaster
{
	Base MonsterAttributesNpcBase
	BaseStrength 5
	BaseVitality 6
	BaseIntelligence 14
	BaseSpirit 12
	IntelligencePerLevel 2
	SpiritPerLevel 1.5
	StrengthPerLevel 0.5
	BaseArmor 0
	ArmorPerLevel 0.5
	BaseResistance 10
	ResistancePerLevel 1
}

// Skills. Numbers are for level 1; a skill's "PerLevel" entry holds what each further level adds
// and must come before the skill that names it. Player skills are bought with skill points in
// their tree's slot; monster skills are given a level by their monster type.
SkillBase
{
	Type Skill
	BaseOnly 1
	ReuseTime 1
	TextureName Textures/Items/scroll.tga
}

// A melee skill: needs a living enemy in reach and in front of the user. The reach is a monster's
// strike distance (two collision cells edge to edge): a foe that can hit the user can be hit back.
SkillMeleeBase
{
	Base SkillBase
	BaseOnly 1
	TextureName Textures/Items/sword.tga
	Attack 1
	NeedsEnemy 1
	CanMiss 1
	MaxRange 20
	LineOfSightDegrees 90
	SkillType DirectDamage
	Animation attack
}

// The plain blow every character and fighting monster has: it costs nothing, needs no points and
// is paced by the user's attack speed (its reuse time and the animation up to the marker together
// take one attack time).
SkillAttack
{
	Base SkillMeleeBase
	TextureName Textures/Skills/attack.tga
	Name $$SkillAttackName$$
	Desc $$SkillAttackDesc$$
	BasicSkill 1
	BasicAttack 1
	CanAutoAttack 1
	ReuseTime 0.75
	ReuseTimeBasedOnAttackTime 1
	HateChange 2
	BasePriority 0.5
}

SkillStrikePerLevel
{
	Type Skill
	MinDamage 1
	MaxDamage 2
	DamageInflation 0.05
	Power 0.5
}

SkillStrike
{
	ItemRequirement WeaponSword
	ItemRequirement Shield
	Base SkillMeleeBase
	TextureName Textures/Skills/strike.tga
	Name $$SkillStrikeName$$
	Desc $$SkillStrikeDesc$$
	PerLevel SkillStrikePerLevel
	BaseCost 1
	MaxSkillLevel 10
	MinDamage 3
	MaxDamage 6
	Power 4
	ReuseTime 1.5
	PowerGainOnHit 1
	HateChange 10
}

// The outlaws' strike: the blade is poisoned, and half the blows that land leave the poison behind.
SkillPoisonStrike
{
	Base SkillStrike
	TextureName Textures/Skills/poisonstrike.tga
	Name $$SkillPoisonStrikeName$$
	Desc $$SkillPoisonStrikeDesc$$
	StatusEffect StatusEffectStarterPoison
	StatusEffectChance 0.5
}

SkillCleavePerLevel
{
	Type Skill
	MinDamage 1
	MaxDamage 3
	Power 1
	ReuseTime -0.1
}

// Hits every enemy in front of the user; it needs an axe or a sword.
SkillCleave
{
	ItemRequirement ArmorMail
	Base SkillMeleeBase
	TextureName Textures/Skills/cleave.tga
	Name $$SkillCleaveName$$
	Desc $$SkillCleaveDesc$$
	PerLevel SkillCleavePerLevel
	BaseCost 1
	MaxSkillLevel 10
	AllEnemies 1
	LineOfSightDegrees 120
	WeaponType WeaponAxe
	WeaponType WeaponSword
	MinDamage 4
	MaxDamage 9
	Power 8
	ReuseTime 4
}

SkillShieldBashPerLevel
{
	Type Skill
	MinDamage 1
	MaxDamage 1
	StatusEffectChance 0.02
}

SkillShieldBash
{
	Base SkillMeleeBase
	TextureName Textures/Skills/shieldbash.tga
	Name $$SkillShieldBashName$$
	Desc $$SkillShieldBashDesc$$
	PerLevel SkillShieldBashPerLevel
	BaseCost 1
	MaxSkillLevel 10
	RequiresShield 1
	MinDamage 2
	MaxDamage 4
	Power 6
	ReuseTime 6
	StatusEffect StatusEffectStunningBlow
	StatusEffectChance 0.3
	Interrupt 1
}

// Each point raises the blocking of a shield bearer; it works with every skill.
SkillShieldWallPerLevel
{
	Type Skill
	StatChangeBlock 2
	PowerGainWhenBlock 0.5
}

SkillShieldWall
{
	Base SkillBase
	TextureName Textures/Skills/shieldwall.tga
	Name $$SkillShieldWallName$$
	Desc $$SkillShieldWallDesc$$
	PerLevel SkillShieldWallPerLevel
	BaseCost 1
	MaxSkillLevel 10
	Passive 1
	RequiresShield 1
	SkillType Buff
	StatChangeBlock 5
	PowerGainWhenBlock 1
	ReuseTime 0
}

SkillHealPerLevel
{
	Type Skill
	Heal 4
	Power 1
}

SkillHeal
{
	Base SkillBase
	TextureName Textures/Skills/heal.tga
	Name $$SkillHealName$$
	Desc $$SkillHealDesc$$
	PerLevel SkillHealPerLevel
	BaseCost 1
	MaxSkillLevel 10
	Self 1
	Spell 1
	SkillType Heal
	Heal 12
	HealPercent 0.05
	Power 6
	ReuseTime 3
	MaxHealthPercent 0.95
	Animation cast
	HateChange 5
}

SkillBlessPerLevel
{
	Type Skill
	StatChangeDefense 2
	StatMultAttack 0.01
}

SkillBless
{
	Base SkillBase
	TextureName Textures/Skills/bless.tga
	Name $$SkillBlessName$$
	Desc $$SkillBlessDesc$$
	PerLevel SkillBlessPerLevel
	BaseCost 1
	MaxSkillLevel 10
	Passive 1
	SkillType Buff
	StatChangeDefense 4
	StatMultAttack 0.05
	ReuseTime 0
}

SkillAimedShotPerLevel
{
	Type Skill
	ProjMinDamage 1
	ProjMaxDamage 3
	ProjDamageInflation 0.05
	Power 0.5
}

SkillAimedShot
{
	ItemRequirement WeaponBow
	Base SkillBase
	TextureName Textures/Skills/aimedshot.tga
	Name $$SkillAimedShotName$$
	Desc $$SkillAimedShotDesc$$
	PerLevel SkillAimedShotPerLevel
	BaseCost 1
	MaxSkillLevel 10
	Attack 1
	NeedsEnemy 1
	CanMiss 1
	WeaponType WeaponBow
	Projectile ProjectileArrow
	ProjPhysicalAttack 1
	ProjMinDamage 4
	ProjMaxDamage 8
	MinRange 20
	MaxRange 120
	LineOfSightDegrees 60
	Power 5
	ReuseTime 2
	Animation shoot
}

SkillVolleyPerLevel
{
	Type Skill
	ProjExtras 0.5
	ProjMinDamage 1
	ProjMaxDamage 1
}

SkillVolley
{
	Base SkillAimedShot
	TextureName Textures/Skills/volley.tga
	Name $$SkillVolleyName$$
	Desc $$SkillVolleyDesc$$
	PerLevel SkillVolleyPerLevel
	ProjExtras 2
	ProjAdditionalDir -10
	ProjAdditionalDir 10
	ProjMinDamage 3
	ProjMaxDamage 5
	Power 10
	ReuseTime 6
}

SkillFireboltPerLevel
{
	Type Skill
	ProjMinDamage 2
	ProjMaxDamage 3
	ProjDamageInflation 0.06
	Power 1
}

SkillFirebolt
{
	ItemRequirement WeaponStaff
	Base SkillBase
	TextureName Textures/Skills/firebolt.tga
	Name $$SkillFireboltName$$
	Desc $$SkillFireboltDesc$$
	PerLevel SkillFireboltPerLevel
	BaseCost 1
	MaxSkillLevel 10
	Attack 1
	MagicAttack 1
	Spell 1
	NeedsEnemy 1
	Projectile ProjectileFirebolt
	ProjMagicAttack 1
	ProjDamageType Fire
	ProjMinDamage 5
	ProjMaxDamage 9
	MaxRange 100
	LineOfSightDegrees 60
	Power 7
	ReuseTime 1.5
	Animation cast
}

SkillFrostNovaPerLevel
{
	Type Skill
	ExplosionRange 2.5
	Power 1
}

SkillFrostNova
{
	Base SkillBase
	TextureName Textures/Skills/frostnova.tga
	Name $$SkillFrostNovaName$$
	Desc $$SkillFrostNovaDesc$$
	PerLevel SkillFrostNovaPerLevel
	BaseCost 1
	MaxSkillLevel 10
	Spell 1
	MagicAttack 1
	AllEnemies 1
	Self 1
	Explosion 1
	ExplosionDamage 6
	ExplosionRange 30
	ExplosionDamageType Cold
	StatusEffect StatusEffectHamstring
	StatusEffectChance 0.5
	Power 12
	ReuseTime 8
	CombatOnly 1
	Animation cast
}

// Monster skills: their monster type gives them a level.
SkillMonsterBitePerLevel
{
	Type Skill
	MinDamage 1
	MaxDamage 2
	DamageInflation 0.04
}

SkillMonsterBite
{
	Base SkillMeleeBase
	Name $$SkillMonsterBiteName$$
	PerLevel SkillMonsterBitePerLevel
	BasicAttack 1
	CanAutoAttack 1
	MinDamage 2
	MaxDamage 4
	ReuseTime 1.5
	ReuseTimeBasedOnAttackTime 1
	HateChange 5
}

SkillMonsterSpitPerLevel
{
	Type Skill
	ProjMinDamage 1
	ProjMaxDamage 2
	ProjDamageInflation 0.04
}

SkillMonsterSpit
{
	Base SkillBase
	Name $$SkillMonsterSpitName$$
	PerLevel SkillMonsterSpitPerLevel
	Attack 1
	NeedsEnemy 1
	CanMiss 1
	Projectile ProjectileSpit
	ProjDamageType Poison
	ProjMinDamage 2
	ProjMaxDamage 5
	MinRange 20
	MaxRange 90
	LineOfSightDegrees 90
	ReuseTime 2.5
	Animation attack
}

SkillMonsterMendPerLevel
{
	Type Skill
	Heal 3
}

SkillMonsterMend
{
	Base SkillBase
	Name $$SkillMonsterMendName$$
	PerLevel SkillMonsterMendPerLevel
	Self 1
	Spell 1
	SkillType Heal
	Heal 8
	HealPercent 0.1
	MaxHealthPercent 0.5
	ReuseTime 10
	Animation cast
}

// A caster's prayer for power, said when its power runs low (its Pray behaviour, not its fights, picks
// it: no priority of its own).
SkillPrayer
{
	Base SkillBase
	Name $$SkillPrayerName$$
	Self 1
	Spell 1
	SkillType Simple
	BasePriority 0
	PowerAdded 12
	ReuseTime 20
	Animation cast
}

// A summoner's call: one imp at a time beside it, four at most, each for a minute.
SkillMonsterCallImps
{
	Base SkillBase
	Name $$SkillMonsterCallImpsName$$
	Spell 1
	SkillType Summon
	BasePriority 1
	MonsterType MonsterImp
	MonstersToSpawn 1
	MonsterMaxCount 4
	MonsterStartDistance 30
	MonsterAddAsFollower 1
	MonsterTimeLimit 60
	MonsterNoSave 1
	ReuseTime 12
	Animation cast
}

// A blink: the user vanishes and steps out 80 to 160 units off in any direction.
SkillMonsterBlink
{
	Base SkillBase
	Name $$SkillMonsterBlinkName$$
	Self 1
	Spell 1
	SkillType Situational
	Blink 1
	BlinkMinDist 80
	BlinkMaxDist 160
	ReuseTime 15
	TargetEffect Effects/hitMagic.mdl
	EffectTime 1
}

SkillMonsterQuakePerLevel
{
	Type Skill
	ExplosionDamage 2
	ExplosionRange 2
}

SkillMonsterQuake
{
	Base SkillBase
	Name $$SkillMonsterQuakeName$$
	PerLevel SkillMonsterQuakePerLevel
	Spell 1
	AllEnemies 1
	NeedsEnemy 1
	Explosion 1
	ExplosionDamage 5
	ExplosionRange 40
	ExplosionDamageType Physical
	Earthquake 0.5
	MaxRange 40
	ReuseTime 12
	Animation cast
}

SkillMonsterHealingAura
{
	Base SkillBase
	Name $$SkillMonsterHealingAuraName$$
	Passive 1
	SkillType Buff
	StatusEffect StatusEffectAuraOfHealing
	ReuseTime 0
}

// Projectiles the skills fire.
ProjectileArrow
{
	Type Projectile
	ProjectileType Normal
	Speed 300
	ModelName Wisp/wisp.mdl
	Scale 0.2
}

ProjectileFirebolt
{
	Type Projectile
	ProjectileType Normal
	Speed 180
	ModelName Wisp/wisp.mdl
	Scale 0.35
}

ProjectileSpit
{
	Base ProjectileArrow
	Speed 140
}

// Trees list their skills in slot order; a character starts with one point in each of the first
// "StartingSkills" slots. The first tree of each class opens with the plain attack, the skill a
// click on an enemy uses.
SkillTreeCombat
{
	Type SkillTree
	Name $$SkillTreeCombatName$$
	Desc $$SkillTreeCombatDesc$$
	StartingSkills 2
	Skill SkillAttack
	Skill SkillStrike
	Skill SkillCleave
	Skill SkillShieldBash
	Skill SkillShieldWall
}

SkillTreeFaith
{
	Type SkillTree
	Name $$SkillTreeFaithName$$
	Desc $$SkillTreeFaithDesc$$
	StartingSkills 1
	Skill SkillHeal
	Skill SkillBless
}

SkillTreeArchery
{
	Type SkillTree
	Name $$SkillTreeArcheryName$$
	Desc $$SkillTreeArcheryDesc$$
	StartingSkills 2
	Skill SkillAttack
	Skill SkillAimedShot
	Skill SkillVolley
}

SkillTreeSorcery
{
	Type SkillTree
	Name $$SkillTreeSorceryName$$
	Desc $$SkillTreeSorceryDesc$$
	StartingSkills 2
	Skill SkillAttack
	Skill SkillFirebolt
	Skill SkillFrostNova
}

// Hulls: the slot numbers are EquipedLocation values (14 HandPrimary, 15 HandSecondary, 16 Ranged,
// 4 Chest, 0 Head), each with its place in the equipment window.
HullSkiff
{
	Type Hull
	Name Skiff
	ModelName Wisp/wisp.mdl
	Scale 1
	BaseStructure 50
	Weight 20
	Defense 5
	MinCaptain 0
	SlotIndex 14
	SlotPosition "40 120"
	SlotIndex 15
	SlotPosition "160 120"
	SlotIndex 4
	SlotPosition "100 100"
	BonusDexterity 2
}

HullFrigate
{
	Type Hull
	Name Frigate
	ModelName Wisp/wisp.mdl
	Scale 1.5
	BaseStructure 150
	Weight 60
	Defense 15
	MinCaptain 5
	SlotIndex 0
	SlotPosition "100 40"
	SlotIndex 4
	SlotPosition "100 100"
	SlotIndex 14
	SlotPosition "40 120"
	SlotIndex 15
	SlotPosition "160 120"
	SlotIndex 16
	SlotPosition "100 160"
	BonusStrength 2
	BonusVitality 3
	BonusCaptain 1
}

AttachmentTorch
{
	Type Attachment
	// A torch carried in the off hand, for the look: the town's folk carry it, and a light or a lens
	// flare of its own on each of them would keep the whole view moving and whiten the streets.
	ModelName Wisp/wisp.mdl
	TagName HandSecondary
	Scale 0.25
}

AttachmentOverheadLight
{
	Type Attachment
	ModelName Wisp/wisp.mdl
	TagName Overhead
	Scale 0.5
}

// One of the two, picked each time it is attached.
AttachmentRandomLight
{
	Type Attachment
	RandomAttachment AttachmentTorch
	RandomAttachment AttachmentOverheadLight
}

// Job skills of covenant members: each job step rolls "JobChance" (shared out among the active
// members) for a result between "JobMinSuccess" and "JobMaxSuccess"; the food skills bring its whole
// units of food, the carpenter rebuilds a burned house with the result as its chance, the therapist
// soothes another member's mind by it. "JobBaseItem" names what the job may make for the player.
SkillJobBase
{
	Type Skill
	Base SkillBase
	BaseOnly 1
	Passive 1
	MaxSkillLevel 1
	TextureName Textures/Items/scroll.tga
}

SkillCarpenter
{
	Type Skill
	Base SkillJobBase
	Name $$SkillCarpenterName$$
	JobChance 0.2
	JobMinSuccess 0.3
	JobMaxSuccess 0.9
}

SkillTherapist
{
	Type Skill
	Base SkillJobBase
	Name $$SkillTherapistName$$
	JobChance 0.2
	JobMinSuccess -3
	JobMaxSuccess -1
}

SkillHunter
{
	Type Skill
	Base SkillJobBase
	Name $$SkillHunterName$$
	JobChance 0.3
	JobMinSuccess 0.5
	JobMaxSuccess 3
}

SkillForager
{
	Type Skill
	Base SkillJobBase
	Name $$SkillForagerName$$
	JobChance 0.4
	JobMinSuccess 0.5
	JobMaxSuccess 2
	JobBaseItem ItemHealthPotion
	CreatedItemText NpcCreatedItemX
	CreatedItemTextGround NpcCreatedItemXGround
}

SkillFisher
{
	Type Skill
	Base SkillJobBase
	Name $$SkillFisherName$$
	JobChance 0.3
	JobMinSuccess 0.5
	JobMaxSuccess 2.5
}

SkillTrapper
{
	Type Skill
	Base SkillJobBase
	Name $$SkillTrapperName$$
	JobChance 0.25
	JobMinSuccess 0.5
	JobMaxSuccess 3
}

// Crafting professions of covenant members: a carver works wood (staves, wands, bows, shields), a
// cobbler makes boots. They only lower the covenant's crafting costs, so they have no job rolls.
SkillCarver
{
	Type Skill
	Base SkillJobBase
	Name $$SkillCarverName$$
}

SkillCobbler
{
	Type Skill
	Base SkillJobBase
	Name $$SkillCobblerName$$
}
