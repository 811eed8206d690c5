// The town's own characters (one per "NpcType" slot of GameSystem), the avatars that visit a world,
// and the status effects, ground hazards and fire that the server game places by name.

ArchetypeTownWarmaster
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName Warmaster
	NpcType Warmaster
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
}

MonsterTownWarmaster
{
	Type MonsterType
	Name "Captain Orla"
	Archetype ArchetypeTownWarmaster
	SkinName Models/Humanoid/elder.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleWarmaster$$"
}

ArchetypeTownApothecary
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName Apothecary
	NpcType Apothecary
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	// A click on a vendor opens its wares, never a delivery.
	CanReceiveDelivery 0
	CanGiveDelivery 0
}

MonsterTownApothecary
{
	Type MonsterType
	Name "Mother Vess"
	Archetype ArchetypeTownApothecary
	SkinName Models/Humanoid/elder.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleApothecary$$"
	Vendor 1
	// Stock: 20 generated slots that restock one at a time, two held, two bought back, one market.
	ItemChangeTime 60
	CanRestock 1
	SkipEmptySlotChance 0.5
	MaxItemGenerationTries 10
	MagicChance 10
	MinSpread 0
	MaxSpread 1
	AboveLevelChance 0.1
	AboveLevelSpread 2
	ClassSkewChance 0.5
	AllowPotions 1
	KeepPotionChance 1
	MaxPotionStack 10
	PotentialItem ItemHealthPotion
	PotentialItem ItemManaPotion
	PotentialItem ItemElixirOfStrength
}

ArchetypeTownSteward
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName Steward
	NpcType Steward
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
}

MonsterTownSteward
{
	Type MonsterType
	Name "Steward Hale"
	Archetype ArchetypeTownSteward
	SkinName Models/Humanoid/elder.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleSteward$$"
}

ArchetypeTownMerchant
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName Merchant
	NpcType VendorBasic
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	// A click on a vendor opens its wares, never a delivery.
	CanReceiveDelivery 0
	CanGiveDelivery 0
}

MonsterTownMerchant
{
	Type MonsterType
	Name "Dorrin"
	Archetype ArchetypeTownMerchant
	SkinName Models/Humanoid/merchant.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleMerchant$$"
	Vendor 1
	// Stock: 20 generated slots that restock one at a time, two held, two bought back, one market.
	ItemChangeTime 60
	CanRestock 1
	SkipEmptySlotChance 0.5
	MaxItemGenerationTries 10
	MagicChance 10
	MinSpread 0
	MaxSpread 0
	AboveLevelChance 0
	AboveLevelSpread 2
	ClassSkewChance 0.5
	// Potions at the customer's own level: a new character can afford the first slot.
	AllowPotions 1
	KeepPotionChance 1
	MaxPotionStack 5
	PotentialItem ItemHealthPotion
	PotentialItem ItemManaPotion
}

ArchetypeTownWeaponsmith
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName Weaponsmith
	NpcType VendorWeapon
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	// A click on a vendor opens its wares, never a delivery.
	CanReceiveDelivery 0
	CanGiveDelivery 0
}

MonsterTownWeaponsmith
{
	Type MonsterType
	Name "Brannoc"
	Archetype ArchetypeTownWeaponsmith
	SkinName Models/Humanoid/smith.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleWeaponsmith$$"
	Vendor 1
	// Stock: 20 generated slots that restock one at a time, two held, two bought back, one market.
	ItemChangeTime 60
	CanRestock 1
	SkipEmptySlotChance 0.5
	MaxItemGenerationTries 10
	MagicChance 10
	MinSpread 0
	MaxSpread 1
	AboveLevelChance 0.1
	AboveLevelSpread 2
	ClassSkewChance 0.5
	AllowWeapons 1
	AllowItemRequirement Shield
}

ArchetypeTownArmorer
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName Armorer
	NpcType VendorArmor
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	// A click on a vendor opens its wares, never a delivery.
	CanReceiveDelivery 0
	CanGiveDelivery 0
}

MonsterTownArmorer
{
	Type MonsterType
	Name "Ysolde"
	Archetype ArchetypeTownArmorer
	SkinName Models/Humanoid/smith.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleArmorer$$"
	Vendor 1
	// Stock: 20 generated slots that restock one at a time, two held, two bought back, one market.
	ItemChangeTime 60
	CanRestock 1
	SkipEmptySlotChance 0.5
	MaxItemGenerationTries 10
	MagicChance 10
	MinSpread 0
	MaxSpread 1
	AboveLevelChance 0.1
	AboveLevelSpread 2
	ClassSkewChance 0.5
	AllowArmor 1
	AllowItemType Jewelry
	AllowItemType Ring
}

ArchetypeTownGuard
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName Guard
	NpcType VendorGuard
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	// A click on a vendor opens its wares, never a delivery.
	CanReceiveDelivery 0
	CanGiveDelivery 0
}

MonsterTownGuard
{
	Type MonsterType
	Name "Town Guard"
	Archetype ArchetypeTownGuard
	SkinName Models/Humanoid/guard.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleGuard$$"
	Vendor 1
	// Guard contracts in slots 0-20, restocked like any stock; guard contracts are bought back.
	GuardVendor 1
	CanBuyGuardItems 1
	ItemChangeTime 90
	CanRestock 1
	SkipEmptySlotChance 0.5
	MagicChance 5
}

ArchetypeTownGambler
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName Gambler
	NpcType Gambler
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	// A click on a vendor opens its wares, never a delivery.
	CanReceiveDelivery 0
	CanGiveDelivery 0
}

MonsterTownGambler
{
	Type MonsterType
	Name "Sly Perrin"
	Archetype ArchetypeTownGambler
	SkinName Models/Humanoid/merchant.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleGambler$$"
	Vendor 1
	// Unidentified goods: a purchase is a gamble for a better piece of the same kind.
	Gambler 1
	MinGambleSucessChance 0.25
	MaxGambleSucessChance 0.5
	ItemChangeTime 60
	CanRestock 1
	SkipEmptySlotChance 0.5
	MaxItemGenerationTries 10
	MagicChance 20
	MinSpread 0
	MaxSpread 2
	AllowWeapons 1
	AllowArmor 1
	AllowItemType Jewelry
	AllowItemType Ring
	ReputationChange 1
}

ArchetypeTownTutor
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName Tutor
	NpcType Tutor
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
}

MonsterTownTutor
{
	Type MonsterType
	Name "Old Tam"
	Archetype ArchetypeTownTutor
	SkinName Models/Humanoid/elder.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleTutor$$"
}

// The town's shrine keeper speaks for the gods: donations and what nobody wants in town go into the pot
// she keeps, and now and then the pot goes to a townsperson.
ArchetypeTownAvatar
{
	Type MonsterArchetype
	Base ArchetypeTownsfolk
	ArchetypeName "Shrine Keeper"
	NpcType Avatar
	GivesQuests 0
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	CanReceiveDelivery 0
	CanGiveDelivery 0
}

MonsterTownAvatar
{
	Type MonsterType
	Name "Mother Hesk"
	Archetype ArchetypeTownAvatar
	SkinName Models/Humanoid/elder.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	NpcTitle "$$NpcTitleAvatar$$"
}

// Avatars visit for a minute when a world's balance tips; they are never ordinary monsters.
ArchetypeAvatarGood
{
	Type MonsterArchetype
	Base ArchetypeFighterBase
	ArchetypeName "Avatar of Light"
	FactionName Town
	Npc 1
	NpcType Avatar
	CanBeSpawned 0
	CanBeRaised 0
	CanBeTurnedToZombie 0
	CanPlayerAttack 0
	HealthMult 5
}

ArchetypeAvatarEvil
{
	Type MonsterArchetype
	Base ArchetypeFighterBase
	ArchetypeName "Avatar of Ruin"
	FactionName Undead
	CanBeSpawned 0
	CanBeRaised 0
	CanBeTurnedToZombie 0
	HealthMult 5
	AttackMult 2
}

MonsterAvatarGood
{
	Type MonsterType
	Name "Avatar of Light"
	Archetype ArchetypeAvatarGood
	Rarity Normal
	MinLevel 1
	MaxLevel 100
}

MonsterAvatarEvil
{
	Type MonsterType
	Name "Avatar of Ruin"
	Archetype ArchetypeAvatarEvil
	Rarity Normal
	MinLevel 1
	MaxLevel 100
}

// Town characters stand firm; a noise catches its maker off guard for a moment.
EnhancementTownNpc
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$EnhancementTownNpcName$$
	Forever 1
	Public 0
	Save 1
	StatChangeVitality 20
	EffectType OnlyOneExact
}

StatusEffectSurprisePenalty
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$SurprisePenaltyName$$
	TextureName Textures/Icons/Effects/stun.tga
	TotalTime 2
	StatMultMovement -0.3
	EffectType OnlyOneKeepOld
}

// The stages of ground an earthquake weakens: the hazard strength is the stage.
HazardGroundWeakness1
{
	Type Info
	SourceType Physical
	SourceStrength 1
}

HazardGroundWeakness2
{
	Type Info
	SourceType Physical
	SourceStrength 2
}

HazardGroundWeakness3
{
	Type Info
	SourceType Physical
	SourceStrength 3
}

HazardWeakGround2
{
	Type Object
	Name "Cracked Ground"
	Hazard HazardGroundWeakness2
}

HazardWeakGround3
{
	Type Object
	Name "Collapsing Ground"
	Hazard HazardGroundWeakness3
}

// What burns where a tile's model names it; a fire here keeps a second from starting on the spot.
ObjectEnvFire
{
	Type Object
	Name "Fire"
	ModelName Effects/hitFire.mdl
	EnvironmentFire 1
	MaxLife 30
}

// The world quest a noise may start outside town.
BaseQuestAmbush
{
	Type Quest
	Base QuestAmbush
}
