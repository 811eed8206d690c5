// Doors: plain, double, secret, illusion and breakable, and the loot a broken door may leave.

DoorBase
{
	Type Door
	BaseOnly 1
	ModelName Door/door.mdl
	Radius 10
	Solid 1
	SolidType Normal
	CollisionMask Normal
	BlocksSight 1
	HoldPosition 1
	FadeTime 2
	DamageNoiseRange 300
	HitDurabilityMult 1
	// A click operates a door, a second click on it operates it again: it opens and shuts.
	ToggleUsableObject 1
}

// An ordinary door that shuts itself after a while; now and then it is locked or stuck.
DoorPlain
{
	Base DoorBase
	AutoShutTime 8
	BasicKeyChance 0.1
	StuckChance 0.05
}

// An iron door that only a KeyIron key opens.
DoorIron
{
	Base DoorBase
	RequiresKey KeyIron
}

// A double door: its second leaf is made beside it and both act as one.
DoorDouble
{
	Base DoorBase
	DoubleWide 1
	AutoShutTime 10
}

// A door hidden in the wall; finding it opens its twins nearby.
DoorSecret
{
	Base DoorBase
	Secret 1
}

// A wall that is not there: it fades once found.
DoorIllusion
{
	Base DoorBase
	Illusion 1
	FadeTime 1
}

// A barricade that can be broken down; tougher on deeper levels.
DoorBreakable
{
	Base DoorBase
	CanAttack 1
	MinHealth 8
	MaxHealth 14
	_baseArmor 2
	_armorPerLevel 0.5
	BaseFireResistance -10
	FireResistancePerLevel 0
	DoorLootChance 0.2
}

// What a broken door may leave behind, and what a covenant buys to shut its home: its door stands in the
// home's wall, one on each side.
BaseItemDoor
{
	Type Item
	TextureName Textures/Items/door.tga
	Color "1 1 1"
	Name $$BaseItemDoor$$
	ItemType Door
	BaseValue 3
	AlwaysIdentified 1
	ModifiersAllowed 0
	DoorDatabaseName DoorCovenant
	DoorModelName Door/door.mdl
}

// A covenant's home door: its enemies must break it, its friends walk through.
DoorCovenant
{
	Base DoorBase
	CanAttack 1
	MinHealth 40
	MaxHealth 10
	_baseArmor 4
	_armorPerLevel 1
	AutoShutTime 8
}

// The sample door of the network baselines.
ObjectBaseDoor
{
	Base DoorBase
	BaseOnly 1
}
