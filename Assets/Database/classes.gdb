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
	Radius 0.5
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
	SkillTree SkillTreeCombat
	SkillTree SkillTreeFaith
	CombatEffectCriticalHit effectCritical
	CombatEffectCrushingBlow effectCrush
}

ClassMonsterGeneric
{
	Base ClassBase
	Name Monster
}

// Monsters of a class read MonsterAttributes + the class name without "Class"; a class without
// its own entry uses MonsterAttributesNpcBase.
MonsterAttributesNpcBase
{
	Type Info
}

MonsterAttributesMonsterGeneric
{
	Base MonsterAttributesNpcBase
}

SkillStrike
{
	Type Skill
	Name Strike
	// Raising Strike also trains the skills it links to.
	Skill SkillCleave
}

SkillCleave
{
	Type Skill
	Name Cleave
}

SkillHeal
{
	Type Skill
	Name Heal
}

SkillTreeCombat
{
	Type SkillTree
	Name Combat
}

SkillTreeFaith
{
	Type SkillTree
	Name Faith
}

HullSkiff
{
	Type Hull
	Name Skiff
}

HullFrigate
{
	Type Hull
	Name Frigate
}

AttachmentTorch
{
	Type Attachment
	// A light carried in the off hand.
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
