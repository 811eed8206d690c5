// The classes a player can choose. Each inherits ClassPlayer, the reference the class choice compares
// them with, and changes its attributes, factors, trees and the items it may use. These are the
// classes the new-character screen lists ("PlayerClass"), once each; the gender is chosen apart.

ClassWarrior
{
	Base ClassPlayer
	PlayerClass 1
	OfficialClass 1
	SkinName Models/Humanoid/warrior.skn
	Name Warrior
	Desc "$$ClassWarriorDesc$$"
	BaseClass ClassPlayer
	BaseStrength 14
	BaseVitality 13
	BaseIntelligence 7
	BaseSpirit 8
	StrengthPerLevel 2
	HealthPerLevel 8
	DamageMultPerStr 3
	DefensePerDex 3
	HealthPerVit 6
	PowerGainOnHit 1
	PowerGainOnKill 5
	ItemRequirement ArmorMail
	ItemRequirement ArmorPlate
	ItemRequirement WeaponAxe
	ItemRequirement WeaponAxeTwoHanded
	ItemRequirement WeaponSwordTwoHanded
	ItemRequirement WeaponMace
	ItemRequirement WeaponMaceTwoHanded
	SkillTree SkillTreeCombat
	SkillTree SkillTreeFaith
	// Each class starts with its weapon in hand: "AutoStartItem" equips it, so no spare goes to the bag.
	StartingWeapon 0
	AutoStartItem Axe1-Flimsy
	AutoStartItem ChestLeather1
	// What a level-up may bring (one drawn at random).
	LevelUpReward ItemSword
	LevelUpReward ItemChainShirt
	LevelUpReward ItemRoundShield
}

ClassRanger
{
	Base ClassPlayer
	PlayerClass 1
	OfficialClass 1
	SkinName Models/Humanoid/ranger.skn
	Name Ranger
	Desc "$$ClassRangerDesc$$"
	BaseClass ClassPlayer
	BaseDexterity 15
	BaseStrength 11
	BaseIntelligence 8
	DexterityPerLevel 2
	AttackPerDex 3
	DefensePerDex 2.5
	PowerGainOnCriticalHit 3
	ItemRequirement WeaponBow
	SkillTree SkillTreeArchery
	SkillTree SkillTreeCombat
	StartingWeapon 0
	AutoStartItem Bow1-Flimsy
	// What a level-up may bring (one drawn at random).
	LevelUpReward ItemHuntingBow
	LevelUpReward ItemBoots
	LevelUpReward ItemTravelCloak
}

ClassMage
{
	Base ClassPlayer
	PlayerClass 1
	OfficialClass 1
	SkinName Models/Humanoid/mage.skn
	Name Mage
	Desc "$$ClassMageDesc$$"
	BaseClass ClassPlayer
	BaseStrength 7
	BaseVitality 8
	BaseIntelligence 15
	BaseSpirit 13
	IntelligencePerLevel 2
	HealthPerLevel 3
	PowerPerInt 5
	PowerRegenPerInt 0.1
	AttackPerSpr 1.5
	BasePower 40
	PowerStart 40
	PowerRegen 2
	MaxPowerOnLevelUp 1
	ItemRequirement WeaponWand
	ItemRequirement WeaponStaff
	SkillTree SkillTreeSorcery
	SkillTree SkillTreeFaith
	StartingWeapon 0
	AutoStartItem Sword1-Flimsy
	// What a level-up may bring (one drawn at random).
	LevelUpReward ItemCirclet
	LevelUpReward ItemAmulet
	LevelUpReward ItemRing
}

// The classes a new character takes: a class above and a gender ("PlayerClass" is the two joined).
// The new-character screen reads the trees of the class above; the game plays the gendered one.
// They are not listed themselves ("PlayerClass 0"): the list would show each class twice.

ClassWarriorMale
{
	Base ClassWarrior
	PlayerClass 0
	OfficialClass 1
	Male 1
	RandomNameFile npcsMale
}

ClassWarriorFemale
{
	Base ClassWarrior
	PlayerClass 0
	OfficialClass 1
	Male 0
	RandomNameFile npcsFemale
}

ClassRangerMale
{
	Base ClassRanger
	PlayerClass 0
	OfficialClass 1
	Male 1
	RandomNameFile npcsMale
}

ClassRangerFemale
{
	Base ClassRanger
	PlayerClass 0
	OfficialClass 1
	Male 0
	RandomNameFile npcsFemale
}

ClassMageMale
{
	Base ClassMage
	PlayerClass 0
	OfficialClass 1
	Male 1
	RandomNameFile npcsMale
}

ClassMageFemale
{
	Base ClassMage
	PlayerClass 0
	OfficialClass 1
	Male 0
	RandomNameFile npcsFemale
}

// The class whose two trees the player picks on the new-character screen (its Tree 1 and Tree 2),
// from the trees of the classes above. The two trees here are only the places the picks take
// ("PlayerChosenSkillTrees" of them); the hero plays the chosen ones. It may use what any class above
// may, so each tree it can pick keeps all its skills. Listed last, so the other classes keep their
// places in the class list.
ClassHybrid
{
	Base ClassPlayer
	PlayerClass 1
	OfficialClass 1
	PlayerChosenSkillTrees 2
	SkinName Models/Humanoid/hybrid.skn
	Name Hybrid
	Desc "$$ClassHybridDesc$$"
	BaseClass ClassPlayer
	BaseStrength 11
	BaseDexterity 11
	BaseIntelligence 11
	HealthPerLevel 6
	ItemRequirement ArmorMail
	ItemRequirement WeaponAxe
	ItemRequirement WeaponMace
	ItemRequirement WeaponBow
	ItemRequirement WeaponWand
	ItemRequirement WeaponStaff
	SkillTree SkillTreeCombat
	SkillTree SkillTreeSorcery
	StartingWeapon 0
	AutoStartItem Sword1-Flimsy
	AutoStartItem ChestLeather1
	// What a level-up may bring (one drawn at random).
	LevelUpReward ItemSword
	LevelUpReward ItemHuntingBow
	LevelUpReward ItemRing
}

ClassHybridMale
{
	Base ClassHybrid
	PlayerClass 0
	OfficialClass 1
	Male 1
	RandomNameFile npcsMale
}

ClassHybridFemale
{
	Base ClassHybrid
	PlayerClass 0
	OfficialClass 1
	Male 0
	RandomNameFile npcsFemale
}
