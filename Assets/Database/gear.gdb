// The default outfit that beings are given when they come into the world, and everyday goods: for
// each body part one base piece per armour kind ("Base" + part + kind), the cape and shield, the ten
// default weapons, then food, a tome, a guard's contract and a quest letter. Names are text keys (in
// Loc/English/items.trn); every piece lies on the ground as the picture of its kind (Models/Items).

ItemBaseGoods
{
	Color "1 1 1"
	Type Item
	BaseOnly 1
	ModelName Items/bundle.mdl
	ItemLevel 1
	AlwaysIdentified 1
	ModifiersAllowed 0
}

BaseChestPlate
{
	TextureName Textures/Items/armour.tga
	Base ItemBaseArmor
	Name $$BaseChestPlate$$
	ItemType Chest
	ItemRequirement ArmorPlate
	DurabilityBase 48
}

BaseChestMail
{
	TextureName Textures/Items/armour.tga
	Base ItemBaseArmor
	Name $$BaseChestMail$$
	ItemType Chest
	ItemRequirement ArmorMail
	DurabilityBase 39
}

BaseChestLeather
{
	TextureName Textures/Items/armour.tga
	Base ItemBaseArmor
	Name $$BaseChestLeather$$
	ItemType Chest
	ItemRequirement ArmorLeather
	DurabilityBase 30
}

BaseChestCloth
{
	TextureName Textures/Items/armour.tga
	Base ItemBaseArmor
	Name $$BaseChestCloth$$
	ItemType Chest
	ItemRequirement ArmorCloth
	DurabilityBase 21
}

BaseGreavesPlate
{
	TextureName Textures/Items/greaves.tga
	Base ItemBaseArmor
	Name $$BaseGreavesPlate$$
	ItemType Legs
	ItemRequirement ArmorPlate
	DurabilityBase 48
}

BaseGreavesMail
{
	TextureName Textures/Items/greaves.tga
	Base ItemBaseArmor
	Name $$BaseGreavesMail$$
	ItemType Legs
	ItemRequirement ArmorMail
	DurabilityBase 39
}

BaseGreavesLeather
{
	TextureName Textures/Items/greaves.tga
	Base ItemBaseArmor
	Name $$BaseGreavesLeather$$
	ItemType Legs
	ItemRequirement ArmorLeather
	DurabilityBase 30
}

BaseGreavesCloth
{
	TextureName Textures/Items/greaves.tga
	Base ItemBaseArmor
	Name $$BaseGreavesCloth$$
	ItemType Legs
	ItemRequirement ArmorCloth
	DurabilityBase 21
}

BaseBeltPlate
{
	TextureName Textures/Items/belt.tga
	Base ItemBaseArmor
	Name $$BaseBeltPlate$$
	ItemType Waist
	ItemRequirement ArmorPlate
	DurabilityBase 48
}

BaseBeltMail
{
	TextureName Textures/Items/belt.tga
	Base ItemBaseArmor
	Name $$BaseBeltMail$$
	ItemType Waist
	ItemRequirement ArmorMail
	DurabilityBase 39
}

BaseBeltLeather
{
	TextureName Textures/Items/belt.tga
	Base ItemBaseArmor
	Name $$BaseBeltLeather$$
	ItemType Waist
	ItemRequirement ArmorLeather
	DurabilityBase 30
}

BaseBeltCloth
{
	TextureName Textures/Items/belt.tga
	Base ItemBaseArmor
	Name $$BaseBeltCloth$$
	ItemType Waist
	ItemRequirement ArmorCloth
	DurabilityBase 21
}

BaseBootsPlate
{
	TextureName Textures/Items/boot.tga
	Base ItemBaseArmor
	ModelName Items/boots.mdl
	Name $$BaseBootsPlate$$
	ItemType Feet
	ItemRequirement ArmorPlate
	DurabilityBase 48
}

BaseBootsMail
{
	TextureName Textures/Items/boot.tga
	Base ItemBaseArmor
	ModelName Items/boots.mdl
	Name $$BaseBootsMail$$
	ItemType Feet
	ItemRequirement ArmorMail
	DurabilityBase 39
}

BaseBootsLeather
{
	TextureName Textures/Items/boot.tga
	Base ItemBaseArmor
	ModelName Items/boots.mdl
	Name $$BaseBootsLeather$$
	ItemType Feet
	ItemRequirement ArmorLeather
	DurabilityBase 30
}

BaseBootsCloth
{
	TextureName Textures/Items/boot.tga
	Base ItemBaseArmor
	ModelName Items/boots.mdl
	Name $$BaseBootsCloth$$
	ItemType Feet
	ItemRequirement ArmorCloth
	DurabilityBase 21
}

BaseGlovesPlate
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$BaseGlovesPlate$$
	ItemType Hands
	ItemRequirement ArmorPlate
	DurabilityBase 48
}

BaseGlovesMail
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$BaseGlovesMail$$
	ItemType Hands
	ItemRequirement ArmorMail
	DurabilityBase 39
}

BaseGlovesLeather
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$BaseGlovesLeather$$
	ItemType Hands
	ItemRequirement ArmorLeather
	DurabilityBase 30
}

BaseGlovesCloth
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$BaseGlovesCloth$$
	ItemType Hands
	ItemRequirement ArmorCloth
	DurabilityBase 21
}

BaseHelmetPlate
{
	TextureName Textures/Items/helm.tga
	Base ItemBaseArmor
	ModelName Items/helm.mdl
	Name $$BaseHelmetPlate$$
	ItemType Head
	ItemRequirement ArmorPlate
	DurabilityBase 48
}

BaseHelmetMail
{
	TextureName Textures/Items/helm.tga
	Base ItemBaseArmor
	ModelName Items/helm.mdl
	Name $$BaseHelmetMail$$
	ItemType Head
	ItemRequirement ArmorMail
	DurabilityBase 39
}

BaseHelmetLeather
{
	TextureName Textures/Items/helm.tga
	Base ItemBaseArmor
	ModelName Items/helm.mdl
	Name $$BaseHelmetLeather$$
	ItemType Head
	ItemRequirement ArmorLeather
	DurabilityBase 30
}

BaseHelmetCloth
{
	TextureName Textures/Items/helm.tga
	Base ItemBaseArmor
	ModelName Items/helm.mdl
	Name $$BaseHelmetCloth$$
	ItemType Head
	ItemRequirement ArmorCloth
	DurabilityBase 21
}

BaseShouldersPlate
{
	TextureName Textures/Items/pauldron.tga
	Base ItemBaseArmor
	Name $$BaseShouldersPlate$$
	ItemType Shoulders
	ItemRequirement ArmorPlate
	DurabilityBase 48
}

BaseShouldersMail
{
	TextureName Textures/Items/pauldron.tga
	Base ItemBaseArmor
	Name $$BaseShouldersMail$$
	ItemType Shoulders
	ItemRequirement ArmorMail
	DurabilityBase 39
}

BaseShouldersLeather
{
	TextureName Textures/Items/pauldron.tga
	Base ItemBaseArmor
	Name $$BaseShouldersLeather$$
	ItemType Shoulders
	ItemRequirement ArmorLeather
	DurabilityBase 30
}

BaseShouldersCloth
{
	TextureName Textures/Items/pauldron.tga
	Base ItemBaseArmor
	Name $$BaseShouldersCloth$$
	ItemType Shoulders
	ItemRequirement ArmorCloth
	DurabilityBase 21
}

BaseWristsPlate
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$BaseWristsPlate$$
	ItemType Wrists
	ItemRequirement ArmorPlate
	DurabilityBase 48
}

BaseWristsMail
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$BaseWristsMail$$
	ItemType Wrists
	ItemRequirement ArmorMail
	DurabilityBase 39
}

BaseWristsLeather
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$BaseWristsLeather$$
	ItemType Wrists
	ItemRequirement ArmorLeather
	DurabilityBase 30
}

BaseWristsCloth
{
	TextureName Textures/Items/glove.tga
	Base ItemBaseArmor
	Name $$BaseWristsCloth$$
	ItemType Wrists
	ItemRequirement ArmorCloth
	DurabilityBase 21
}

BaseCape
{
	TextureName Textures/Items/cloak.tga
	Base ItemBaseArmor
	Name $$BaseCape$$
	ItemType Back
	ItemRequirement Cape
}

BaseShield
{
	TextureName Textures/Items/shield.tga
	Base ItemBaseArmor
	Name $$BaseShield$$
	ItemType HandSecondary
	ItemRequirement Shield
	DurabilityBase 40
}

BaseMace
{
	TextureName Textures/Items/mace.tga
	Base ItemBaseOneHanded
	Name $$BaseMace$$
	ItemType HandPrimary
	ItemRequirement WeaponMace
	Speed 1.3
	MinDamageBase 2
	MinDamagePerLevel 0.5
	MaxDamageBase 5
	MaxDamagePerLevel 0.9
}

BaseOneHandedAxe
{
	TextureName Textures/Items/axe.tga
	Base ItemBaseOneHanded
	ModelName Items/axe.mdl
	Name $$BaseOneHandedAxe$$
	ItemType HandPrimary
	ItemRequirement WeaponAxe
	Speed 1.2
	MinDamageBase 2
	MinDamagePerLevel 0.5
	MaxDamageBase 5
	MaxDamagePerLevel 0.9
}

BaseSword
{
	TextureName Textures/Items/sword.tga
	Base ItemBaseOneHanded
	Name $$BaseSword$$
	ItemType HandPrimary
	ItemRequirement WeaponSword
	Speed 1.1
	MinDamageBase 2
	MinDamagePerLevel 0.5
	MaxDamageBase 4
	MaxDamagePerLevel 0.9
}

BaseDagger
{
	TextureName Textures/Items/dagger.tga
	Base ItemBaseOneHanded
	Name $$BaseDagger$$
	ItemType HandEither
	ItemRequirement WeaponDagger
	Speed 0.8
	MinDamageBase 1
	MinDamagePerLevel 0.5
	MaxDamageBase 3
	MaxDamagePerLevel 0.9
}

BaseWand
{
	TextureName Textures/Items/wand.tga
	Base ItemBaseOneHanded
	Name $$BaseWand$$
	ItemType HandPrimary
	ItemRequirement WeaponWand
	Speed 1.0
	MinDamageBase 1
	MinDamagePerLevel 0.5
	MaxDamageBase 4
	MaxDamagePerLevel 0.9
}

BaseBow
{
	TextureName Textures/Items/bow.tga
	Base ItemBaseTwoHanded
	ModelName Items/bow.mdl
	Name $$BaseBow$$
	ItemType HandBoth
	ItemRequirement WeaponBow
	Speed 1.5
	MinDamageBase 2
	MinDamagePerLevel 0.5
	MaxDamageBase 5
	MaxDamagePerLevel 0.9
}

BaseMaceTwoHanded
{
	TextureName Textures/Items/mace.tga
	Base ItemBaseTwoHanded
	Name $$BaseMaceTwoHanded$$
	ItemType HandBoth
	ItemRequirement WeaponMaceTwoHanded
	Speed 1.9
	MinDamageBase 4
	MinDamagePerLevel 0.5
	MaxDamageBase 8
	MaxDamagePerLevel 0.9
}

BaseTwoHandedAxe
{
	TextureName Textures/Items/axe.tga
	Base ItemBaseTwoHanded
	ModelName Items/axe.mdl
	Name $$BaseTwoHandedAxe$$
	ItemType HandBoth
	ItemRequirement WeaponAxeTwoHanded
	Speed 1.8
	MinDamageBase 4
	MinDamagePerLevel 0.5
	MaxDamageBase 8
	MaxDamagePerLevel 0.9
}

BaseTwoHandedSword
{
	TextureName Textures/Items/sword.tga
	Base ItemBaseTwoHanded
	Name $$BaseTwoHandedSword$$
	ItemType HandBoth
	ItemRequirement WeaponSwordTwoHanded
	Speed 1.7
	MinDamageBase 4
	MinDamagePerLevel 0.5
	MaxDamageBase 7
	MaxDamagePerLevel 0.9
}

BaseStaff
{
	TextureName Textures/Items/staff.tga
	Base ItemBaseTwoHanded
	Name $$BaseStaff$$
	ItemType HandBoth
	ItemRequirement WeaponStaff
	Speed 1.6
	MinDamageBase 2
	MinDamagePerLevel 0.5
	MaxDamageBase 6
	MaxDamagePerLevel 0.9
}

// Picked up and eaten at once: the whole stack feeds the finder's covenant.
ItemTravelRations
{
	TextureName Textures/Items/food.tga
	Base ItemBaseGoods
	Name $$ItemTravelRations$$
	ItemType Food
	CanBeUsed 1
	UseOnPickup 1
	FoodGain 5
	MaxStack 20
	MinDropAmount 1
	MaxDropAmount 4
	BaseValue 2
}

// Read once for experience.
ItemTomeOfLore
{
	TextureName Textures/Items/tome.tga
	Base ItemBaseGoods
	Name $$ItemTomeOfLore$$
	ItemType Tome
	CanBeUsed 1
	XpReward 60
	BaseValue 40
	BaseValuePerLevel 4
}

// Calls a guard to its holder's side (usable once guards can be summoned).
ItemGuardContract
{
	TextureName Textures/Items/scroll.tga
	Base ItemBaseGoods
	Name $$ItemGuardContract$$
	ItemType Guard
	BaseValue 60
}

// Starts a quest when read; kept when no quest comes of it.
ItemSealedLetter
{
	TextureName Textures/Items/letter.tga
	Base ItemBaseGoods
	Name $$ItemSealedLetter$$
	ItemType QuestStart
	CanBeUsed 1
	QuestName QuestKillWolves
	NoSell 1
	BaseValue 1
}

// Starting armour that quest rewards hand out: one piece of cloth or leather for the chest, legs,
// hands or feet, a little better than the base piece it derives from. Each names its kind: the
// piece made is the best one derived from it at the level (the first-level ones below).
ChestCloth1
{
	Base BaseChestCloth
	Name $$ChestCloth1$$
	BaseValue 12
}

GreavesCloth1
{
	Base BaseGreavesCloth
	Name $$GreavesCloth1$$
	BaseValue 10
}

GlovesCloth1
{
	Base BaseGlovesCloth
	Name $$GlovesCloth1$$
	BaseValue 9
}

BootsCloth1
{
	Base BaseBootsCloth
	Name $$BootsCloth1$$
	BaseValue 9
}

ChestLeather1
{
	Base BaseChestLeather
	Name $$ChestLeather1$$
	BaseValue 16
}

GreavesLeather1
{
	Base BaseGreavesLeather
	Name $$GreavesLeather1$$
	BaseValue 14
}

GlovesLeather1
{
	Base BaseGlovesLeather
	Name $$GlovesLeather1$$
	BaseValue 12
}

BootsLeather1
{
	Base BaseBootsLeather
	Name $$BootsLeather1$$
	BaseValue 12
}

// The first-level outfit pieces: they drop as loot too, which is how a reward finds them.
ChestClothSimple
{
	Base ChestCloth1
	BaseValue 14
	SpawnChance 0.3
}

GreavesClothSimple
{
	Base GreavesCloth1
	BaseValue 12
	SpawnChance 0.3
}

GlovesClothSimple
{
	Base GlovesCloth1
	BaseValue 10
	SpawnChance 0.3
}

BootsClothSimple
{
	Base BootsCloth1
	BaseValue 10
	SpawnChance 0.3
}

ChestLeatherSimple
{
	Base ChestLeather1
	BaseValue 18
	SpawnChance 0.3
}

GreavesLeatherSimple
{
	Base GreavesLeather1
	BaseValue 16
	SpawnChance 0.3
}

GlovesLeatherSimple
{
	Base GlovesLeather1
	BaseValue 14
	SpawnChance 0.3
}

BootsLeatherSimple
{
	Base BootsLeather1
	BaseValue 14
	SpawnChance 0.3
}

// The plain first piece of each kind the crafting bench quotes its costs for. They never drop as
// loot: they stand for their kind.
Ring1
{
	Base ItemRing
	Name $$Ring1$$
	SpawnChance 0
}

Bow1
{
	Base BaseBow
	Name $$Bow1$$
	BaseValue 14
	SpawnChance 0
}

Axe1
{
	Base BaseOneHandedAxe
	Name $$Axe1$$
	BaseValue 12
	SpawnChance 0
}

ChestMail1
{
	Base BaseChestMail
	Name $$ChestMail1$$
	BaseValue 24
	SpawnChance 0
}

ChestPlate1
{
	Base BaseChestPlate
	Name $$ChestPlate1$$
	BaseValue 32
	SpawnChance 0
}

Shield1
{
	Base BaseShield
	Name $$Shield1$$
	BaseValue 14
	SpawnChance 0
}
