// Projectiles of every kind: homing, straight, rings, lobs and beams, with their explosions.

// A homing bolt; a monster's flies straight instead.
ProjectileBolt
{
	Type Projectile
	ProjectileType Normal
	MinSpeed 200
	MaxSpeed 260
	Life 6
	ModelName Wisp/wisp.mdl
	Scale 0.25
	Explosion Effects/hitMagic.mdl
}

// An arrow that flies along its facing until it strikes something or a wall.
ProjectileStraightArrow
{
	Type Projectile
	ProjectileType Straight
	Speed 400
	Life 3
	ModelName Wisp/wisp.mdl
	Scale 0.15
	RemoveIfCollideWithWorld 1
	FadeOut 1
	Explosion Effects/hitPhysical.mdl
}

// A ring of fire around its caster that weakens towards its edge and burns in pulses.
ProjectileFireRing
{
	Type Projectile
	ProjectileType Ring
	Speed 120
	Life 1.5
	FullDamageRange 60
	MaxRangeDamageMult 0.5
	ConstantDamage 1
	DamageTime 0.5
	ModelName Wisp/wisp.mdl
	Explosion Effects/hitFire.mdl
	ConstantDamageExplosion Effects/hitFire.mdl
	LightColor OrangeRed
	LightIntensity 1
}

// A bomb thrown in an arc that bursts where it lands.
ProjectileBomb
{
	Type Projectile
	ProjectileType Lob
	Speed 140
	LobSpeed 60
	ModelName Wisp/wisp.mdl
	Scale 0.3
	Explosion Effects/hitFire.mdl
	HealthBase 4
	HealthPerLevel 1
	OnDeathSpawnProj ProjectileStraightArrow
	OnDeathSpawnMinCount 2
	OnDeathSpawnMaxCount 3
	TouchDistance 10
}

// Lightning that leaps from one enemy to the next.
ProjectileChainLightning
{
	Type Projectile
	ProjectileType Beam
	Beam ProjectileChainLink
	ChainTime 0.25
	MaxChains 4
	ChainDistance 120
	Life 1
	SourceTag right_hand
	DestTag chest
	ModelName Wisp/wisp.mdl
	Explosion Effects/hitLightning.mdl
	ChainTargetEffect Effects/hitLightning.mdl
}

// One link of the chain: the beam between two victims.
ProjectileChainLink
{
	Type Projectile
	ProjectileType Beam
	ChainTime 0.25
	MaxChains 4
	ChainDistance 120
	Life 1
	DestTag chest
	ModelName Wisp/wisp.mdl
	Explosion Effects/hitLightning.mdl
}

// The plain beam, the one looked up by its name: a short-lived link between a source and a target.
Beam
{
	Type Projectile
	ProjectileType Beam
	Life 0.5
	DestTag chest
	ModelName Wisp/wisp.mdl
	Explosion Effects/hitLightning.mdl
}

// The weather's bolt from the sky, between the strike's two markers.
ProjWeatherLightningBolt
{
	Type Projectile
	ProjectileType Beam
	Life 1
	ModelName Wisp/wisp.mdl
	Explosion Effects/hitLightning.mdl
	LightColor White
	LightIntensity 1
}

// The wind of a natural tornado: a ring that follows it and hurls what it touches.
ProjTornadoNatural
{
	Type Projectile
	ProjectileType MovingRing
	Speed 40
	Life 20
	FullDamageRange 40
	MaxRangeDamageMult 0.5
	ConstantDamage 1
	DamageTime 1
	ModelName Wisp/wisp.mdl
	Scale 1.5
}

// Birds that burst from the undergrowth and fly off; they harm nobody.
ProjAmbientBirds
{
	Type Projectile
	ProjectileType Straight
	Speed 300
	Life 4
	ModelName Wisp/wisp.mdl
	Scale 0.2
}

// The sample projectile of the network baselines.
BaseProj
{
	Base ProjectileBolt
	BaseOnly 1
}

// A siege engine's stone, lobbed onto a random spot of the besieged level.
ProjSiege
{
	Type Projectile
	ProjectileType Lob
	Speed 300
	LobSpeed 300
	ModelName Wisp/wisp.mdl
	Scale 0.5
	Explosion Effects/hitFire.mdl
	TouchDistance 20
}
