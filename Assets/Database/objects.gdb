// World objects that players use: shrines, wells and the like.

ObjectShrine
{
	Type Object
	// A wayside shrine: touching it grants a short regeneration; it stays in place.
	ModelName Wisp/wisp.mdl
	InitDirection South
	Scale 1.5
	Radius 10
	Solid 1
	SolidType Normal
	CollisionMask Normal
	LightColor LightGoldenrod
	LightFalloff 60
	LightHeight 20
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
	LightFalloff 40
	Hidden 0
	DisappearAfterPlayerUse 1
	TakeNoDamage 1
	MaxLife 120
	DontSave 1
	CantPurge 0
}

// A well: an empty flask is filled here (the fill rules of "GameSystem"); it never runs dry.
ObjectWell
{
	Type Object
	ModelName Wisp/wisp.mdl
	Scale 1.2
	Radius 12
	Solid 1
	SolidType Normal
	CollisionMask Normal
	TakeNoDamage 1
	HoldPosition 1
	BlocksSight 0
}

// ---- Gates and stashes that every new world places.

// What every gate shares: a ring of light that never moves, breaks or blocks the way.
ObjectGateBase
{
	Type Object
	BaseOnly 1
	// Clients read a gate's destination with its record.
	Gate 1
	ModelName Gate/gate.mdl
	Radius 10
	Solid 0
	CollisionMask Ghost
	TakeNoDamage 1
	HoldPosition 1
	LightColor LightBlue
	LightFalloff 50
	LightHeight 20
	Lensflare gate.flr
	CantPurge 1
}

// The gate of a level that leads on through the world.
ObjectGate
{
	Base ObjectGateBase
	GateType World
}

// One of the town's gates to the levels around it.
ObjectTownGate
{
	Base ObjectGateBase
	GateType Town
}

// The player's own gate in the home town.
ObjectGateMain
{
	Base ObjectGateBase
	GateType World
	Scale 1.25
	// Set down with a new world beside the player's start.
	AdditionalSpawn ObjectTorchFlicker
	AdditionalSpawnOffset "0 -110"
	AdditionalSpawn ObjectLampStreet
	AdditionalSpawnOffset "-200 140"
	AdditionalSpawn ObjectLampStreet
	AdditionalSpawnOffset "220 -160"
	// The plate, its spikes and the needle lie west of the square, between the rows of townsfolk:
	// a straight walk from the start, clear of the outlaws' notice.
	AdditionalSpawn ObjectTriggerStartPlate
	AdditionalSpawnOffset "-110 -40"
	AdditionalSpawn TrapStartPlate
	AdditionalSpawnOffset "-140 -40"
	AdditionalSpawn TrapStartPoison
	AdditionalSpawnOffset "-200 0"
	AdditionalSpawn Money
	AdditionalSpawnOffset "160 120"
	AdditionalSpawn MonsterMagpie
	AdditionalSpawnOffset "220 160"
	AdditionalSpawn MonsterHedgeWitch
	AdditionalSpawnOffset "-220 160"
	// The first fights: two bands of outlaws a short walk from the gate, beyond an outlaw's notice
	// (120 units) and its strolls from home (120 more), and a third one further off.
	AdditionalSpawn MonsterOutlaw
	AdditionalSpawnOffset "340 -60"
	AdditionalSpawn MonsterOutlaw
	AdditionalSpawnOffset "380 20"
	AdditionalSpawn MonsterOutlaw
	AdditionalSpawnOffset "400 -100"
	AdditionalSpawn MonsterOutlaw
	AdditionalSpawnOffset "-360 -120"
	AdditionalSpawn MonsterOutlaw
	AdditionalSpawnOffset "-400 -60"
	AdditionalSpawn MonsterOutlaw
	AdditionalSpawnOffset "40 -380"
	AdditionalSpawn MonsterOutlaw
	AdditionalSpawnOffset "520 300"
	// A summoner south-west of the start, beyond its imps' call (300 units) of a new player.
	AdditionalSpawn MonsterSummoner
	AdditionalSpawnOffset "60 420"
	// A stray asleep in the lee of a stretch of garden wall, 190 units north of the player's start
	// (160 -120 from the gate): within sight's reach, but hidden by the wall until the player steps
	// aside.
	AdditionalSpawn ObjectGardenWall
	AdditionalSpawnOffset "160 -190"
	AdditionalSpawn MonsterStrayHound
	AdditionalSpawnOffset "160 -310"
}

// The hidden way into a secret level, and the way back out.
ObjectSecretGate
{
	Base ObjectGateBase
	GateType Secret
	LightColor LightGoldenrod
}

ObjectSecretGateReturn
{
	Base ObjectSecretGate
}

// The stashes of the town: the player's own chest and the one every player of the machine shares.
ObjectStashBase
{
	Type Object
	BaseOnly 1
	Stash 1
	ModelName Stash/stash.mdl
	Radius 10
	Solid 1
	SolidType Normal
	CollisionMask Normal
	TakeNoDamage 1
	HoldPosition 1
	CantPurge 1
}

ObjectPlayerStash
{
	Base ObjectStashBase
	PlayerStash 1
}

ObjectSharedStash
{
	Base ObjectStashBase
	SharedStash 1
}

// The clan's home plot: the bookshelf keeps the player's books, the crafting station is where the
// clan's crafters work, and the exit sign marks the way out of a home level of its own.
ObjectBookshelf
{
	Base ObjectStashBase
	Bookshelf 1
	Scale 0.8
}

// The home plot's crafting station: made again with the home, so never saved.
ObjectCraftingStation
{
	Type Object
	ModelName Stash/stash.mdl
	Scale 1.2
	Radius 10
	Solid 0
	TakeNoDamage 1
	HoldPosition 1
	BlocksSight 0
	CraftingStation 1
	CantPurge 1
	DontSave 1
}

ObjectExitSign
{
	Type Object
	ModelName Wisp/wisp.mdl
	LightColor LightGoldenrod
	LightFalloff 40
	Solid 0
	TakeNoDamage 1
	HoldPosition 1
	CanBeSelected 0
	CantPurge 1
	DontSave 1
}

// The sample torch of the network baselines.
ObjectBaseTorch
{
	Type Object
	BaseOnly 1
	ModelName Wisp/wisp.mdl
	LightFalloff 60
}

// A street lamp: a steady pool of warm light on the ground, no flame to see or put out.
ObjectLampStreet
{
	Type Object
	ModelName Wisp/wisp.mdl
	HideModel 1
	LightColor Wheat
	LightFalloff 160
	LightHeight 40
	TakeNoDamage 1
	CanBeSelected 0
	HoldPosition 1
	Solid 0
	CollisionMask Ghost
}

// The torch by the start: it flickers, a good rain or a gale puts it out, fire lights it and frost
// puts it out, anyone may switch it, and a blow smashes it into a small chest.
ObjectTorchFlicker
{
	Type Object
	ObjectType Torch
	ModelName Wisp/wisp.mdl
	Lensflare torch.flr
	LightColor Orange
	// A flame's glow on the ground right round it: a flickering light changes all of its pool, and
	// the lamps light the street.
	LightFalloff 25
	LightHeight 20
	FlickerTime 0.15
	FlickerIntensity 0.1
	FlickerMaxDistance 10
	MaxRain 1.2
	MaxWind 8
	WeatherTime 2
	EffectedByFire 1
	EffectedByIce 1
	Breakable 1
	BreakLikeChest ChestSmallCommon
	ToggleUsableObject 1
	HoldPosition 1
	SpawnChance 1
}

// A pressure plate by the start: stepping on it springs the spikes that answer to its name.
ObjectTriggerStartPlate
{
	Type Object
	ObjectType Trigger
	ModelName Wisp/wisp.mdl
	Scale 0.3
	Alpha 0.6
	TriggerName StartPlate
	TriggerDistance 32
	HoldPosition 1
	// A faint glow of its own shows where to step.
	LightColor Green
	LightFalloff 40
	LightHeight 10
}

// A lever that anyone, monsters too, may pull; it opens the gates of the two levels ahead. A
// tinkerer of the cult keeps it.
ObjectTriggerLever
{
	Type Object
	ObjectType Trigger
	ModelName Wisp/wisp.mdl
	Scale 0.5
	CanMonsterUse 1
	UnlockGateMinOffset 1
	UnlockGateMaxOffset 2
	FadeTime 2
	HoldPosition 1
	SpawnChance 0.3
	// Its tinkerer stands beside it.
	AdditionalSpawn MonsterTinkerer
	AdditionalSpawnOffset "40 0"
}

// A plate that finds its own trap: the first player near gives it a name, and a trap or chest near
// it (else new spikes) answers to it.
ObjectTriggerHiddenPlate
{
	Type Object
	ObjectType Trigger
	ModelName Wisp/wisp.mdl
	Scale 0.3
	Alpha 0.3
	RandomTriggerDistance 150
	TriggerDistance 16
	HoldPosition 1
	SpawnChance 0.5
}

// ---- A covenant's home.

// The heart of a covenant's home: its members return to it, and when it falls the covenant falls.
// Its health comes from the covenant's members; it never moves, and the covenant's own record
// rebuilds it when a world is loaded, so it is not saved as an object.
ObjectCovenantLifestone
{
	Type Object
	// What the client knows a lifestone by: its clicks, its tip and the covenant card's bar.
	LifeStone 1
	ModelName Wisp/wisp.mdl
	Scale 2.5
	Radius 24
	Solid 1
	SolidType Normal
	CollisionMask Normal
	LightColor White
	LightFalloff 60
	LightHeight 30
	HoldPosition 1
	BlocksSight 0
	CantPurge 1
	DontSave 1
	// The maps show a home's heart above the members around it.
	BlipTexture Textures/Icons/Objects/lifestone.tga
	BlipTextureSize 14
	MapPriority 1
}

// The four pedestals of a covenant's home: each shows one of its relics on its top ("tag_relic").
// The covenant's record makes them again when a world is loaded, so they are not saved as objects.
ObjectPedestal
{
	Type Object
	ModelName Pedestal/pedestal.mdl
	Radius 8
	Solid 0
	TakeNoDamage 1
	HoldPosition 1
	BlocksSight 0
	Pedestal 1
	CantPurge 1
	DontSave 1
	SpawnChance 0
}

// A covenant's bulletin board beside its home, where the covenant posts its quests. It stands where
// it was put, fights nobody and cannot be hurt; it is no townsman, quest giver, recruit or quarry.
// Made again with the home on every load, never saved.
ArchetypeBulletinBoard
{
	Type MonsterArchetype
	Base ArchetypeFighterBase
	ArchetypeName "Bulletin Board"
	ModelName BulletinBoard/board.mdl
	BehaviorStack StackWeather
	BulletinBoard 1
	Npc 1
	NpcType None
	Inanimate 1
	NoRelationships 1
	NoLoot 1
	NoAttachments 1
	AddToBestiary 0
	ShowName 0
	GivesQuests 0
	CanBeRecruited 0
	CanBeRescued 0
	CanBeEscorted 0
	CanMove 0
	CanTurn 0
	CanBeSpawned 0
	CanBeQuestGoal 0
	CanBeGuard 0
	CanBeBoss 0
	CanBePurged 0
	CanHaveUprising 0
	CanGiveMonsterQuest 0
	CanBeRaised 0
	CanBeTurnedToZombie 0
	CanBeAttacked 0
	CanPlayerAttack 0
	CanBeHurt 0
	CanBeCriticallyHit 0
	CanGetDeepWounds 0
	CanBeStunned 0
	CanLifeBeStolen 0
	CanUseTactics 0
	BaseAggressionRange 0
	BaseHidingAggressionRange 0
	InitChance 0
	SpawnChance 0
	Radius 10
	SelectRadius 14
}

NpcBulletinBoard
{
	Type MonsterType
	Name "$$NpcBulletinBoard$$"
	Archetype ArchetypeBulletinBoard
	ModelName BulletinBoard/board.mdl
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
	DontSave 1
}

// A covenant's own gate by its home: it takes travellers home to town, and a covenant's enemies
// may not use it. Made again with the home on every load, never saved.
ObjectGateCovenant
{
	Base ObjectGateBase
	GateType Town
	DontSave 1
	SpawnChance 0
}

// The gate an AI covenant opens beside a raided home; its raiders arrive through it.
ObjectRaidGate
{
	Base ObjectGateBase
	GateType Player
	LightColor Red
	SpawnChance 0
}

// The marker a used beacon item leaves: the allied covenant's fleet gathers at it.
ObjectBeacon
{
	Type Object
	ObjectType Trigger
	ModelName Wisp/wisp.mdl
	Scale 0.4
	Beacon 1
	HoldPosition 1
	TakeNoDamage 1
	SpawnChance 0
}

// A free-standing stretch of garden wall: nothing is seen through it, as through a shut door.
ObjectGardenWall
{
	Type Object
	ModelName Door/door.mdl
	Scale 2.5
	Radius 30
	Solid 1
	SolidType Normal
	CollisionMask Normal
	BlocksSight 1
	TakeNoDamage 1
	HoldPosition 1
	CantPurge 1
}
