// Items and magic modifiers. Quality and legendary variants of the items are made at start-up in
// the sub-database linked to this one. Names are text keys, and so are the quality words, which also
// name the variants ("ItemSword-Fine"); their texts are in Loc/English/items.trn. The inventory icons
// ("TextureName", drawn in the item's "Color") are made by scripts/make-item-icons.

// ---- Item bases: what every weapon, armour piece and trinket shares ----

ItemBaseWeapon
{
	Color "1 1 1"
	Type Item
	BaseOnly 1
	ModelName Items/blade.mdl
	ItemLevel 1
	Weapon 1
	RandomHalfSpread 0.1
	DurabilityBase 40
	DurabilityPerLevel 2
	DamageChanceOnHit 0.02
	BaseValue 12
	BaseValuePerLevel 4
	MaxModifiers 4
	MagicRequirement Weapon
	MagicRequirement Attacking
	HighlightStat MinDamage
	HighlightStat MaxDamage
	HighlightItemAttribute Dps
}

ItemBaseOneHanded
{
	Base ItemBaseWeapon
	BaseOnly 1
	ItemType HandPrimary
}

ItemBaseTwoHanded
{
	Base ItemBaseWeapon
	BaseOnly 1
	ItemType HandBoth
	HighlightItemAttribute TwoHanded
}

ItemBaseArmor
{
	Color "1 1 1"
	Type Item
	BaseOnly 1
	ModelName Items/armor.mdl
	ItemLevel 1
	AutoCalculateArmor 1
	RandomHalfSpread 0.1
	DurabilityBase 30
	DurabilityPerLevel 1.5
	DamageChanceWhenHit 0.02
	BaseValue 8
	BaseValuePerLevel 3
	MaxModifiers 3
	InstallTimeMin 1
	InstallTimeMax 4
	InstallStatReductionMult 0.1
	MagicRequirement Armor
	HighlightStat Armor
	HighlightItemAttribute Armor
}

ItemBaseJewelry
{
	Color "1 1 1"
	Type Item
	BaseOnly 1
	ModelName Items/ring.mdl
	ItemLevel 1
	BaseValue 25
	BaseValuePerLevel 5
	MaxModifiers 2
	NeedToIdentify 1
}

// ---- Weapons ----

ItemSword
{
	TextureName Textures/Items/sword.tga
	Base ItemBaseOneHanded
	Name $$ItemSword$$
	UseModelName Models/Weapons/sword.mdl
	ShowOnBody 1
	TagName HandPrimary
	ItemRequirement WeaponSword
	Speed 1.2
	MinDamageBase 2
	MinDamagePerLevel 0.8
	MaxDamageBase 5
	MaxDamagePerLevel 1.2
	StrengthReqBase 8
	StrengthReqPerLevel 1
	QualityPoor Rusty
	QualityGood Fine
	QualityExcellent Masterwork
	SpawnChance 1
}

ItemDagger
{
	TextureName Textures/Items/dagger.tga
	Base ItemBaseOneHanded
	Name $$ItemDagger$$
	UseModelName Models/Weapons/dagger.mdl
	ShowOnBody 1
	TagName HandPrimary
	ItemType HandEither
	ItemRequirement WeaponDagger
	Speed 0.8
	MinDamageBase 1
	MinDamagePerLevel 0.5
	MaxDamageBase 3
	MaxDamagePerLevel 0.7
	DexterityReqBase 8
	DexterityReqPerLevel 1
	QualityPoor Dull
	QualityGood Keen
	SpawnChance 1
}

ItemGreatAxe
{
	TextureName Textures/Items/axe.tga
	Base ItemBaseTwoHanded
	ModelName Items/axe.mdl
	Name $$ItemGreatAxe$$
	UseModelName Models/Weapons/axe.mdl
	ShowOnBody 1
	TagName HandPrimary
	ItemLevel 5
	ItemRequirement WeaponAxeTwoHanded
	Speed 2
	MinDamageBase 4
	MinDamagePerLevel 1.2
	MaxDamageBase 9
	MaxDamagePerLevel 1.8
	StrengthReqBase 14
	StrengthReqPerLevel 1.5
	LevelRequirement 1
	LevelRequirementDiff -1
	SpawnChance 0.4
}

ItemHuntingBow
{
	TextureName Textures/Items/bow.tga
	Base ItemBaseTwoHanded
	ModelName Items/bow.mdl
	Name $$ItemHuntingBow$$
	UseModelName Models/Weapons/bow.mdl
	ShowOnBody 1
	TagName HandPrimary
	ItemType Ranged
	ItemRequirement WeaponBow
	ItemLevel 2
	Speed 1.5
	MinDamageBase 2
	MinDamagePerLevel 0.9
	MaxDamageBase 4
	MaxDamagePerLevel 1.1
	DexterityReqBase 10
	DexterityReqPerLevel 1
	QualityPoor Warped
	QualityGood Fine
	SpawnChance 0.8
}

// ---- Shield and armour, one piece for each slot ----

ItemRoundShield
{
	TextureName Textures/Items/shield.tga
	Base ItemBaseArmor
	ModelName Items/shield.mdl
	Name $$ItemRoundShield$$
	ItemType HandSecondary
	ItemRequirement Shield
	DefenseBase 5
	DefensePerLevel 1
	StrengthReqBase 6
	StrengthReqPerLevel 1
	MagicRequirement Shield
	MagicRequirement Blocking
	HighlightStat Defense
	SpawnChance 0.8
}

ItemLeatherCap
{
	TextureName Textures/Items/helm.tga
	Base ItemBaseArmor
	ModelName Items/helm.mdl
	Name $$ItemLeatherCap$$
	ItemType Head
	ItemRequirement ArmorLeather
	QualityPoor Worn
	QualityGood Sturdy
	SpawnChance 1
}

ItemCirclet
{
	TextureName Textures/Items/helm.tga
	Base ItemBaseArmor
	ModelName Items/helm.mdl
	Name $$ItemCirclet$$
	ItemType Head
	ItemRequirement ArmorCloth
	ItemLevel 8
	SpawnChance 0.4
}

ItemPauldrons
{
	TextureName Textures/Items/pauldron.tga
	Base ItemBaseArmor
	Name $$ItemPauldrons$$
	ItemType Shoulders
	ItemRequirement ArmorMail
	ItemLevel 4
	StrengthReqBase 10
	StrengthReqPerLevel 0.5
	SpawnChance 0.6
}

ItemTravelCloak
{
	TextureName Textures/Items/cloak.tga
	Base ItemBaseArmor
	Name $$ItemTravelCloak$$
	ItemType Back
	ItemRequirement Cape
	AutoCalculateArmor 0
	ArmorBase 2
	ArmorPerLevel 0.5
	SpawnChance 0.6
}

ItemChainShirt
{
	TextureName Textures/Items/armour.tga
	Base ItemBaseArmor
	Name $$ItemChainShirt$$
	ItemType Chest
	ItemRequirement ArmorMail
	ItemLevel 3
	StrengthReqBase 12
	StrengthReqPerLevel 1
	QualityPoor Rusty
	QualityGood Sturdy
	QualityExcellent Masterwork
	SpawnChance 0.7
}

ItemBracers
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$ItemBracers$$
	ItemType Wrists
	ItemRequirement ArmorLeather
	SpawnChance 0.6
}

ItemGloves
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$ItemGloves$$
	ItemType Hands
	ItemRequirement ArmorCloth
	SpawnChance 0.8
}

ItemBelt
{
	TextureName Textures/Items/belt.tga
	Base ItemBaseArmor
	Name $$ItemBelt$$
	ItemType Waist
	ItemRequirement ArmorLeather
	SpawnChance 0.8
}

ItemGreaves
{
	TextureName Textures/Items/greaves.tga
	Base ItemBaseArmor
	Name $$ItemGreaves$$
	ItemType Legs
	ItemRequirement ArmorPlate
	ItemLevel 6
	StrengthReqBase 15
	StrengthReqPerLevel 1
	SpawnChance 0.6
}

ItemBoots
{
	TextureName Textures/Items/boot.tga
	Base ItemBaseArmor
	ModelName Items/boots.mdl
	Name $$ItemBoots$$
	ItemType Feet
	ItemRequirement ArmorLeather
	QualityPoor Worn
	QualityGood Sturdy
	SpawnChance 0.8
}

ItemAmulet
{
	TextureName Textures/Items/amulet.tga
	Base ItemBaseJewelry
	ModelName Items/amulet.mdl
	Name $$ItemAmulet$$
	ItemType Neck
	ExclusiveItemGroup 1
	SpawnChance 0.3
}

// Worn on the neck or as a trinket, but only one talisman at a time (exclusive group 1).
ItemTalisman
{
	TextureName Textures/Items/amulet.tga
	Base ItemBaseJewelry
	ModelName Items/amulet.mdl
	Name $$ItemTalisman$$
	ItemType Jewelry
	ExclusiveItemGroup 1
	InstallTimeMin 2
	InstallTimeMax 10
	InstallStatReductionMult 0.5
	SpiritReqBase 6
	SpawnChance 0.3
}

// Worn as a trinket, it carries its bearer away from a killing blow; it is rarely found.
ItemEscapePod
{
	TextureName Textures/Items/amulet.tga
	Base ItemBaseJewelry
	Name $$ItemEscapePod$$
	ItemType Jewelry
	EscapePod 1
	NeedToIdentify 0
	ItemLevel 5
	SpawnChance 0.05
}

ItemRing
{
	TextureName Textures/Items/ring.tga
	Base ItemBaseJewelry
	Name $$ItemRing$$
	ItemType Ring
	SpawnChance 0.4
}

ItemGoldRing
{
	Base ItemRing
	Name $$ItemGoldRing$$
	ItemLevel 10
	BaseValue 60
	SpawnChance 0.2
}

// ---- Potions, a key, a bag and a gem ----

ItemHealthPotion
{
	TextureName Textures/Items/potionRed.tga
	Color "1 1 1"
	Type Item
	ModelName Items/potionRed.mdl
	Name $$ItemHealthPotion$$
	ItemType Potion
	ItemLevel 1
	CanBeUsed 1
	AlwaysIdentified 1
	ModifiersAllowed 0
	StatusEffect StatusEffectPotionHealth
	StatusEffectUseLevel 1
	MinHealthGainBase 20
	MinHealthGainPerLevel 5
	MaxHealthGainBase 30
	MaxHealthGainPerLevel 6
	ItemTimer HealthPotion
	ItemTimerTime 2
	MaxStack 10
	BaseValue 5
	BaseValuePerLevel 1
	SpawnChance 2
	MinLevel 1
	MaxLevel 105
}

ItemManaPotion
{
	TextureName Textures/Items/potionBlue.tga
	Base ItemHealthPotion
	ModelName Items/potionBlue.mdl
	Name $$ItemManaPotion$$
	StatusEffect ""
	MinHealthGainBase 0
	MinHealthGainPerLevel 0
	MaxHealthGainBase 0
	MaxHealthGainPerLevel 0
	MinPowerGainBase 15
	MinPowerGainPerLevel 4
	MaxPowerGainBase 25
	MaxPowerGainPerLevel 5
	ItemTimer ManaPotion
	SpawnChance 1.5
	MinLevel 1
	MaxLevel 105
}

// A kit that mends hull and plating: a vendor base that stocks it repairs its covenant's hurt ships with it,
// each repair paid in minerals at the kit's price. Vendors get it only by order: it is never rolled as loot.
ItemRepairKit
{
	TextureName Textures/Items/gem.tga
	Color "0.7 0.7 0.8"
	Type Item
	ModelName Items/kit.mdl
	Name $$ItemRepairKit$$
	ItemType Other
	ItemLevel 1
	CanBeUsed 1
	AlwaysIdentified 1
	ModifiersAllowed 0
	HealthGainPercent 0.25
	ArmorPlatingGainPercent 0.5
	MaxStack 10
	BaseValue 20
	BaseValuePerLevel 2
	SpawnChance 0
	MinLevel 1
	MaxLevel 105
}

// What foraging members bring home: the common potions, at the level of what they found.
BasePotionHealth
{
	Base ItemHealthPotion
	SpawnChance 0
}

BasePotionMana
{
	Base ItemManaPotion
	SpawnChance 0
}

ItemElixirOfStrength
{
	TextureName Textures/Items/potionGreen.tga
	Base ItemHealthPotion
	ModelName Items/potionGreen.mdl
	Name $$ItemElixirOfStrength$$
	ItemLevel 5
	StatusEffect StatusEffectElixirStrength
	MinHealthGainBase 0
	MinHealthGainPerLevel 0
	MaxHealthGainBase 0
	MaxHealthGainPerLevel 0
	ItemTimer None
	MaxStack 5
	BaseValue 40
}

ItemKeyBasic
{
	TextureName Textures/Items/key.tga
	Color "1 1 1"
	Type Item
	ModelName Items/key.mdl
	Name $$ItemKeyBasic$$
	KeyName KeyBasic
	AlwaysIdentified 1
	ModifiersAllowed 0
	NoSell 1
	ForcedItemSlot 1
	MaxStack 5
}

ItemSkeletonKey
{
	TextureName Textures/Items/key.tga
	Color "1 1 1"
	Type Item
	ModelName Items/key.mdl
	Name $$ItemSkeletonKey$$
	KeyName KeyBasic
	KeyName KeyIron
	AlwaysIdentified 1
	ModifiersAllowed 0
	NoSell 1
	ForcedItemSlot 1
}

// Bags: "Size" is the slots a bag gives, at most 34 (a network update sends 34 slots a group).
ItemPouch
{
	TextureName Textures/Items/bag.tga
	Color "1 1 1"
	Type Item
	ModelName Items/bag.mdl
	Name $$ItemPouch$$
	ItemType Bag
	Size 8
	ModifiersAllowed 0
	BaseValue 30
	HighlightItemAttribute BagSlot
}

ItemSatchel
{
	TextureName Textures/Items/bag.tga
	Color "1 1 1"
	Type Item
	ModelName Items/bag.mdl
	Name $$ItemSatchel$$
	ItemType Bag
	Size 12
	ModifiersAllowed 0
	BaseValue 60
	HighlightItemAttribute BagSlot
}

ItemBackpack
{
	TextureName Textures/Items/bag.tga
	Color "1 1 1"
	Type Item
	ModelName Items/bag.mdl
	Name $$ItemBackpack$$
	ItemType Bag
	Size 20
	ItemLevel 10
	MinLevel 8
	ModifiersAllowed 0
	BaseValue 150
	HighlightItemAttribute BagSlot
}

ItemExpeditionPack
{
	TextureName Textures/Items/bag.tga
	Color "1 1 1"
	Type Item
	ModelName Items/bag.mdl
	Name $$ItemExpeditionPack$$
	ItemType Bag
	Size 34
	ItemLevel 25
	MinLevel 20
	ModifiersAllowed 0
	NoSell 1
	BaseValue 500
	HighlightItemAttribute BagSlot
}

ItemRuby
{
	TextureName Textures/Items/gem.tga
	Color "1 1 1"
	Type Item
	ModelName Items/gem.mdl
	Name $$ItemRuby$$
	ItemLevel 10
	Gem 1
	FitsIntoSocket 1
	AlwaysIdentified 1
	BaseValue 80
	MagicModifier ModifierRubyFire
	HighlightItemAttribute FitsIntoSocket
	CraftingSpawnChance 1
}

// ---- A set: the wanderer's hood and boots ----

SetWanderer
{
	Type Info
	SetName $$WandererSetName$$
	PartialBonusCount 2
	PartialBonusStatusEffect StatusEffectWandererPair
	FullBonusStatusEffect StatusEffectWandererFull
	Item ItemWandererHood
	Item ItemWandererBoots
}

ItemWandererHood
{
	Base ItemLeatherCap
	Name $$ItemWandererHood$$
	Set SetWanderer
	ItemLevel 6
	MagicModifier ModifierOfTheFox
	SpawnChance 0.5
}

ItemWandererBoots
{
	Base ItemBoots
	Name $$ItemWandererBoots$$
	Set SetWanderer
	ItemLevel 6
	MagicModifier ModifierSwiftFooted
	SpawnChance 0.5
}

// ---- Uniques and an artifact ----

// A unique item only gets the better qualities; its quality variants show their quality name.
ItemCrown
{
	Base ItemCirclet
	Name $$ItemCrown$$
	ItemLevel 10
	Unique 1
	ModifierLevelRequirement 0.5
	MagicModifier ModifierKingly
	MagicModifier ModifierOfTheBear
	QualityPoor Dented
	QualityGood Polished
	SpawnChance 0.3
}

// An artifact gets only its legendary variant.
ItemRingOfKings
{
	Base ItemGoldRing
	Name $$ItemRingOfKings$$
	ItemLevel 20
	Artifact 1
	MagicModifier ModifierKingly
	MagicModifier ModifierOfWarding
	SpawnChance 0.2
}

// ---- Magic modifier types: a modifier's type is its base ----

ModifierTypeStrength
{
	Type MagicModifier
	BaseOnly 1
}

ModifierTypeDexterity
{
	Type MagicModifier
	BaseOnly 1
}

ModifierTypeVitality
{
	Type MagicModifier
	BaseOnly 1
}

ModifierTypeElement
{
	Type MagicModifier
	BaseOnly 1
}

ModifierTypeArmor
{
	Type MagicModifier
	BaseOnly 1
}

ModifierTypeWeapon
{
	Type MagicModifier
	BaseOnly 1
}

ModifierTypeResistance
{
	Type MagicModifier
	BaseOnly 1
}

ModifierTypeLeadership
{
	Type MagicModifier
	BaseOnly 1
}

// ---- Prefixes ----

ModifierMighty
{
	Base ModifierTypeStrength
	Prefix 1
	Name $$ModifierMighty$$
	ItemLevel 1
	UseItemLevel 1
	StatChangeStrengthBase 2
	StatChangeStrengthPerLevel 0.3
	ValueBase 15
	ValuePerLevel 2
	SpawnChance 1
	AvailableAtAllLevels 1
}

// Filled at water by the fill rules of "GameSystem".
ItemFlaskEmpty
{
	TextureName Textures/Items/flask.tga
	Color "1 1 1"
	Type Item
	ModelName Items/flask.mdl
	Name "Empty Flask"
	ItemLevel 1
	MaxStack 5
	CanBeFilled 1
}

ItemFlaskOfWater
{
	TextureName Textures/Items/flask.tga
	Color "1 1 1"
	Type Item
	ModelName Items/flask.mdl
	Name "Flask of Water"
	ItemLevel 1
}

ModifierFlaming
{
	Base ModifierTypeElement
	Prefix 1
	Name $$ModifierFlaming$$
	MagicRequirement Weapon
	UseItemLevel 1
	MinFireDamageBase 1
	MinFireDamagePerLevel 0.3
	MaxFireDamageBase 3
	MaxFireDamagePerLevel 0.5
	ValueBase 20
	ValuePerLevel 3
	SpawnChance 1
	AvailableAtAllLevels 1
}

ModifierSturdy
{
	Base ModifierTypeArmor
	Prefix 1
	Name $$ModifierSturdy$$
	MagicRequirement Armor
	UseItemLevel 1
	StatChangeArmorBase 4
	StatChangeArmorPerLevel 1
	ArmorMultBase 0.1
	ValueBase 15
	ValuePerLevel 2
	SpawnChance 1
	AvailableAtAllLevels 1
}

ModifierSwift
{
	Base ModifierTypeWeapon
	Prefix 1
	Name $$ModifierSwift$$
	MagicRequirement Weapon
	WeaponSpeedBase 0.1
	DynamicStatChangeCriticalHitBase 0.02
	ValueBase 25
	SpawnChance 0.8
	AvailableAtAllLevels 1
}

ModifierCruel
{
	Base ModifierTypeWeapon
	Prefix 1
	Name $$ModifierCruel$$
	MagicRequirement Weapon
	UseItemLevel 1
	DamageMultBase 0.15
	DamageMultPerLevel 0.005
	MinDamageMultBase 0.05
	ValueBase 25
	ValuePerLevel 2
	SpawnChance 0.8
	AvailableAtAllLevels 1
}

ModifierCursed
{
	Base ModifierTypeVitality
	Prefix 1
	Name $$ModifierCursed$$
	Cursed 1
	RequirementsMult 0.8
	StatChangeVitalityBase -3
	StatMultMaxHealthBase -0.1
	SpawnChance 0.2
	AvailableAtAllLevels 1
}

ModifierDurable
{
	Base ModifierTypeArmor
	Prefix 1
	Name $$ModifierDurable$$
	MagicRequirement Durability
	DurabilityMultBase 0.5
	ValueBase 10
	SpawnChance 0.6
	AvailableAtAllLevels 1
}

ModifierKingly
{
	Base ModifierTypeLeadership
	Prefix 1
	Name $$ModifierKingly$$
	ItemLevel 10
	StatChangeCaptainBase 3
	StatMultMaxHealthBase 0.1
	CovMultInfluenceBase 1.1
	CovMultTaxesBase 1.05
	ValueBase 100
	SpawnChance 0.3
}

// ---- Suffixes ----

ModifierOfTheBear
{
	Base ModifierTypeVitality
	Name $$ModifierOfTheBear$$
	UseItemLevel 1
	StatChangeVitalityBase 2
	StatChangeVitalityPerLevel 0.25
	StatChangeMaxHealthBase 5
	StatChangeMaxHealthPerLevel 1
	ValueBase 15
	ValuePerLevel 2
	SpawnChance 1
	AvailableAtAllLevels 1
}

ModifierOfTheFox
{
	Base ModifierTypeDexterity
	Name $$ModifierOfTheFox$$
	UseItemLevel 1
	StatChangeDexterityBase 2
	StatChangeDexterityPerLevel 0.3
	ValueBase 15
	ValuePerLevel 2
	SpawnChance 1
	AvailableAtAllLevels 1
}

ModifierSwiftFooted
{
	Base ModifierTypeDexterity
	Name $$ModifierSwiftFooted$$
	StatChangeMovementBase 5
	ValueBase 20
	SpawnChance 0.6
	AvailableAtAllLevels 1
}

ModifierOfFrost
{
	Base ModifierTypeElement
	Name $$ModifierOfFrost$$
	MagicRequirement Weapon
	UseItemLevel 1
	MinColdDamageBase 1
	MinColdDamagePerLevel 0.25
	MaxColdDamageBase 2
	MaxColdDamagePerLevel 0.4
	ValueBase 20
	ValuePerLevel 3
	SpawnChance 1
	AvailableAtAllLevels 1
}

ModifierOfWarding
{
	Base ModifierTypeResistance
	Name $$ModifierOfWarding$$
	UseItemLevel 1
	StatChangeResistanceFireBase 5
	StatChangeResistanceFirePerLevel 0.5
	StatChangeResistanceColdBase 5
	StatChangeResistanceColdPerLevel 0.5
	StatMultResistancePoisonBase 0.1
	ValueBase 20
	ValuePerLevel 2
	SpawnChance 0.8
	AvailableAtAllLevels 1
}

ModifierOfLeeching
{
	Base ModifierTypeWeapon
	Name $$ModifierOfLeeching$$
	MagicRequirement Weapon
	LifeStealPerHitBase 0.02
	LifeStealPerKillBase 2
	ValueBase 30
	SpawnChance 0.5
	AvailableAtAllLevels 1
}

ModifierOfSlaying
{
	Base ModifierTypeWeapon
	Name $$ModifierOfSlaying$$
	MagicRequirement Weapon
	EnemyType ArchetypeUndead
	EnemyDamageMult 0.5
	ValueBase 30
	SpawnChance 0.5
	AvailableAtAllLevels 1
}

ModifierOfStunning
{
	Base ModifierTypeWeapon
	Name $$ModifierOfStunning$$
	MagicRequirement Weapon
	DynamicStatChangeStunningBlowBase 0.02
	ValueBase 30
	SpawnChance 0.5
	AvailableAtAllLevels 1
}

// The ruby's own fire, at its item level: set into a weapon, it burns.
ModifierRubyFire
{
	Base ModifierTypeElement
	Name $$ModifierRubyFire$$
	UseItemLevel 1
	MinFireDamageBase 2
	MinFireDamagePerLevel 0.2
	MaxFireDamageBase 4
	MaxFireDamagePerLevel 0.4
}

// The sample item of the network baselines: items that resemble it send few fields.
BaseItem
{
	Type Item
	BaseOnly 1
	ModelName Items/loot.mdl
	ItemLevel 1
}

// ---- Money ----

// Coins on the ground: a pick-up adds the stack to the purse (up to "MaxMoney").
Money
{
	Type Money
	ModelName Items/coins.mdl
	Name $$Money$$
	MaxStack 1000000
	AlwaysIdentified 1
	BaseValue 1
}

// ---- Quest items ----

// What a quest sends the player to find on a level: picking it up counts for the quest, and it is
// not kept in the bag.
ItemLostSignet
{
	Type QuestItem
	ModelName Items/loot.mdl
	Name $$ItemLostSignet$$
	NamePlural $$ItemLostSignetPlural$$
	AlwaysIdentified 1
	Color "1 0.85 0.3"
}

// ---- Sockets ----

// The empty socket a gamble or a crafter adds; a chip set into the item takes its place.
ModifierTypeSocket
{
	Type MagicModifier
	BaseOnly 1
}

ModifierChipSocket1
{
	Type MagicModifier
	Base ModifierTypeSocket
	Name $$ModifierChipSocket1$$
	AddsSocket 1
	AllowDuplicates 1
}

// ---- Starting weapons: the plain one a new character's class allows first ----

Sword1-Flimsy
{
	Base ItemSword
	Name $$Sword1-Flimsy$$
	ModifiersAllowed 0
	MinDamageBase 1
	MaxDamageBase 4
	StrengthReqBase 0
	StrengthReqPerLevel 0
	BaseValue 2
}

Axe1-Flimsy
{
	TextureName Textures/Items/axe.tga
	Base ItemBaseOneHanded
	Name $$Axe1-Flimsy$$
	UseModelName Models/Weapons/axe.mdl
	ShowOnBody 1
	TagName HandPrimary
	ItemRequirement WeaponAxe
	ModifiersAllowed 0
	Speed 1.4
	MinDamageBase 2
	MaxDamageBase 5
	BaseValue 2
}

Bow1-Flimsy
{
	Base ItemHuntingBow
	Name $$Bow1-Flimsy$$
	ItemLevel 1
	ModifiersAllowed 0
	MinDamageBase 1
	MaxDamageBase 3
	DexterityReqBase 0
	DexterityReqPerLevel 0
	BaseValue 2
}

// ---- Relics: kept on the pedestals of a covenant's house, their modifiers scale its economy and
// diplomacy (a relic's "CovMult" values) ----

ModifierTypeRelic
{
	Type MagicModifier
	BaseOnly 1
}

ModifierRelicTolls
{
	Base ModifierTypeRelic
	Name $$ModifierRelicTolls$$
	UseItemLevel 1
	CovMultTaxesBase 1.5
	ValueBase 100
	SpawnChance 0
}

ModifierRelicCommerce
{
	Base ModifierTypeRelic
	Name $$ModifierRelicCommerce$$
	UseItemLevel 1
	CovMultTaxesBase 2
	CovMultTradingBase 1.2
	ValueBase 150
	SpawnChance 0
}

ModifierRelicHeartstone
{
	Base ModifierTypeRelic
	Name $$ModifierRelicHeartstone$$
	UseItemLevel 1
	CovMultLifeStoneBase 1.25
	CovMultDiplomacyPositiveBase 1.1
	ValueBase 150
	SpawnChance 0
}

ItemBaseRelic
{
	Color "1 0.85 0.4"
	Type Item
	BaseOnly 1
	TextureName Textures/Items/amulet.tga
	ModelName Items/relic.mdl
	ItemType Relic
	ItemLevel 1
	BaseValue 400
	BaseValuePerLevel 40
	SpawnChance 0
}

ItemRelicTollCrown
{
	Base ItemBaseRelic
	Name $$ItemRelicTollCrown$$
	MagicModifier ModifierRelicTolls
}

ItemRelicMerchantSeal
{
	Base ItemBaseRelic
	Name $$ItemRelicMerchantSeal$$
	MagicModifier ModifierRelicCommerce
}

ItemRelicHeartstone
{
	Base ItemBaseRelic
	Name $$ItemRelicHeartstone$$
	MagicModifier ModifierRelicHeartstone
}

// The relic an AI covenant buys for its house.
BaseRelic
{
	Base ItemRelicMerchantSeal
}

// The relics an AI covenant may be founded with, one drawn for each.
Relic1
{
	Base ItemRelicTollCrown
}

Relic2
{
	Base ItemRelicMerchantSeal
}

Relic3
{
	Base ItemRelicHeartstone
}

// ---- Items for the crafting table, throwing and filling ----

// Two shards of one level combine at a crafting station into one of the next level.
ItemRubyShard
{
	TextureName Textures/Items/gem.tga
	Color "1 0.3 0.3"
	Type Item
	Name "Ruby Shard"
	ItemType Other
	ItemLevel 1
	CanBeCombined 1
	BaseValue 8
	BaseValuePerLevel 2
}

// Thrown at a spot, it bursts into flame there and burns whoever stands near.
ItemFirePot
{
	TextureName Textures/Items/flask.tga
	Color "1 0.5 0.2"
	Type Item
	Name "Fire Pot"
	ItemType Other
	ItemLevel 1
	MaxStack 5
	CanBeUsed 1
	CanBeThrown 1
	ThrownProj ProjectileBomb
	ThrownDamageRadius 40
	ThrownMinDamage 4
	ThrownMinDamagePerMonsterLevel 1
	ThrownMaxDamage 8
	ThrownMaxDamagePerMonsterLevel 2
	ThrownDamageType Fire
	BaseValue 6
}

// What a death leaves behind: picked up again, it pays back the experience it holds.
ObjectSoulStone
{
	TextureName Textures/Items/gem.tga
	Color "0.6 0.6 1"
	Type Item
	Name "Soul Stone"
	ItemLevel 1
	MaxStack 1000000
	NoSell 1
	NoTrade 1
}

// An allied covenant's beacon: used, it calls the covenant's fleet to where it was used.
ItemBeaconMerchants
{
	TextureName Textures/Items/key.tga
	Color "1 0.85 0.3"
	Type Item
	ModelName Items/relic.mdl
	Name $$ItemBeaconMerchants$$
	ItemType Other
	CanBeUsed 1
	AlwaysIdentified 1
	ModifiersAllowed 0
	NoSell 1
	Beacon 1
	Covenant CovenantMerchants
	ItemTimer Beacon
	ItemTimerTime 30
	SpawnChance 0
}
