// World objects that players use: shrines, wells and the like.

ObjectShrine
{
	Type Object
	// A wayside shrine: touching it grants a short regeneration; it stays in place.
	ModelName Wisp/wisp.mdl
	InitDirection South
	Scale 1.5
	Radius 1
	Solid 1
	SolidType Normal
	CollisionMask Normal
	LightColor LightGoldenrod
	LightFalloff 6
	LightHeight 2
	UseStatusEffect StatusEffectBasicRegen
	UseSoundName Sounds/debugBeep.ogg
	BlocksSight 0
	HoldPosition 1
	MinHealthPerLevel 10
	MaxHealthPerLevel 14
	DeathEffect Wisp/wisp.mdl
}

ObjectWisp
{
	Type Object
	// A floating light that fades away after a while; used once by a player, it is gone.
	RandomModelName Wisp/wisp.mdl
	LightColor LightBlue
	LightFalloff 4
	Hidden 0
	DisappearAfterPlayerUse 1
	TakeNoDamage 1
	MaxLife 120
	DontSave 1
	CantPurge 0
}
