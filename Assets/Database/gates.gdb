// Gates of every type. Any being may cross them; covenant, quest and sound parts are a player's.

GateBase
{
	Type Object
	BaseOnly 1
	Gate 1
	ModelName Gate/gate.mdl
	Radius 15
	Solid 0
	HoldPosition 1
	LightColor LightSkyBlue
	LightFalloff 50
	LightHeight 20
	SoundName Sounds/debugBeep.ogg
	EffectName Effects/hitMagic.mdl
	// The maps' icon for every gate.
	BlipTexture Textures/Icons/Objects/gate.tga
	BlipTextureSize 12
}

// Leads to the world map; unknown until first used.
GateWorld
{
	Base GateBase
	GateType World
}

// A gate a player opens, paired with one at home.
GatePlayer
{
	Base GateBase
	GateType Player
}

// The way into a dungeon, paired with its other end.
GateDungeon
{
	Base GateBase
	GateType Dungeon
}

// A second dungeon stair, paired like the first.
GateDungeon2
{
	Base GateBase
	GateType Dungeon2
}

// A hidden passage to a secret room; its secret is found on the first trip.
GateSecret
{
	Base GateBase
	GateType Secret
	GateToSpecialRoom 1
}

// Leads home to town.
GateTown
{
	Base GateBase
	GateType Town
}

// Steps down to the level below, at the spot named by GateName.
GateSimpleDown
{
	Base GateBase
	GateType SimpleDown
	GateName Portal
}

// Sends the traveller to the teleporter end of the same name.
GateTeleporterStart
{
	Base GateBase
	GateType TeleporterStart
	GateName Portal
}

// Where teleporters of its name arrive.
GateTeleporterEnd
{
	Base GateBase
	GateType TeleporterEnd
	GateName Portal
}

// Jumps a few levels deeper, to that level's world gate.
GateTeleporterLevelOffset
{
	Base GateBase
	GateType TeleporterLevelOffset
	TeleportLevelOffset 3
}

// A far gate: using it makes its level known.
GateJumpGate
{
	Base GateBase
	GateType JumpGate
}
