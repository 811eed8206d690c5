// Technology: the components a covenant researches and fits to its ships, each line a base entry
// under "BaseComponent" with technologies of rising "ItemLevel" up to 45; the station kinds its bases build;
// and the quests a player's discoveries give the covenants that do not know of them yet.

BaseComponent
{
	Type Item
	BaseOnly 1
	ModelName Items/component.mdl
	TextureName Textures/Items/gem.tga
	Color "1 1 1"
	MaxStack 1
	AlwaysIdentified 1
}

// What moves a ship.
BaseEngine
{
	Base BaseComponent
	BaseOnly 1
	TextureName Textures/Items/boot.tga
}

EngineSails
{
	Base BaseEngine
	Name "Sails"
	ItemLevel 1
	BaseValue 40
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineOars
{
	Base BaseEngine
	Name "Oared Drive"
	ItemLevel 2
	BaseValue 120
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineRunes
{
	Base BaseEngine
	Name "Rune Drive"
	ItemLevel 3
	BaseValue 300
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineStorm
{
	Base BaseEngine
	Name "Storm Drive"
	ItemLevel 4
	BaseValue 700
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineAether
{
	Base BaseEngine
	Name "Aether Drive"
	ItemLevel 6
	BaseValue 1800
	CanBeUsedForTech 1
	SpawnChance 0
}

// Wards that turn blows aside: the shields of "gear.gdb" are their line.

ShieldWicker
{
	Base BaseShield
	Name "Wicker Ward"
	ItemLevel 1
	BaseValue 40
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldBronze
{
	Base BaseShield
	Name "Bronze Ward"
	ItemLevel 2
	BaseValue 120
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldRune
{
	Base BaseShield
	Name "Rune Ward"
	ItemLevel 3
	BaseValue 300
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldAegis
{
	Base BaseShield
	Name "Aegis Ward"
	ItemLevel 5
	BaseValue 1100
	CanBeUsedForTech 1
	SpawnChance 0
}

// Plating over the hull.
BaseArmor
{
	Base BaseComponent
	BaseOnly 1
	TextureName Textures/Items/armour.tga
}

ArmorHide
{
	Base BaseArmor
	Name "Hide Plating"
	ItemLevel 1
	BaseValue 40
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorIron
{
	Base BaseArmor
	Name "Iron Plating"
	ItemLevel 2
	BaseValue 120
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorSteel
{
	Base BaseArmor
	Name "Steel Plating"
	ItemLevel 3
	BaseValue 300
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorMithril
{
	Base BaseArmor
	Name "Mithril Plating"
	ItemLevel 5
	BaseValue 1100
	CanBeUsedForTech 1
	SpawnChance 0
}

// Lances of light and fire.
BaseWeaponBeam
{
	Base BaseComponent
	BaseOnly 1
	TextureName Textures/Items/wand.tga
}

BeamSpark
{
	Base BaseWeaponBeam
	Name "Spark Lance"
	ItemLevel 1
	BaseValue 50
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamFlame
{
	Base BaseWeaponBeam
	Name "Flame Lance"
	ItemLevel 3
	BaseValue 320
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamSun
{
	Base BaseWeaponBeam
	Name "Sun Lance"
	ItemLevel 5
	BaseValue 1200
	CanBeUsedForTech 1
	SpawnChance 0
}

// Bolt throwers.
BaseWeaponBallistics
{
	Base BaseComponent
	BaseOnly 1
	TextureName Textures/Items/bow.tga
}

BallistaLight
{
	Base BaseWeaponBallistics
	Name "Light Ballista"
	ItemLevel 1
	BaseValue 50
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaHeavy
{
	Base BaseWeaponBallistics
	Name "Heavy Ballista"
	ItemLevel 3
	BaseValue 320
	CanBeUsedForTech 1
	SpawnChance 0
}

// Fire carried to the target.
BaseWeaponMissile
{
	Base BaseComponent
	BaseOnly 1
	TextureName Textures/Items/flask.tga
}

MissileFirepot
{
	Base BaseWeaponMissile
	Name "Firepot Sling"
	ItemLevel 2
	BaseValue 150
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileThunder
{
	Base BaseWeaponMissile
	Name "Thunder Rocket"
	ItemLevel 4
	BaseValue 750
	CanBeUsedForTech 1
	SpawnChance 0
}

// ---- Later technologies: every line steps up each second level to level 45, lines of one parity
// together, so each level holds some to research; a level's worth grows by a third and more. ----

// Later drives.
EngineLevel7
{
	Base BaseEngine
	Name "Tempered Drive"
	ItemLevel 7
	BaseValue 2430
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel9
{
	Base BaseEngine
	Name "Gilded Drive"
	ItemLevel 9
	BaseValue 4430
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel11
{
	Base BaseEngine
	Name "Runed Drive"
	ItemLevel 11
	BaseValue 8070
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel13
{
	Base BaseEngine
	Name "Storm-Wrought Drive"
	ItemLevel 13
	BaseValue 14710
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel15
{
	Base BaseEngine
	Name "Moonlit Drive"
	ItemLevel 15
	BaseValue 26810
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel17
{
	Base BaseEngine
	Name "Sunforged Drive"
	ItemLevel 17
	BaseValue 48860
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel19
{
	Base BaseEngine
	Name "Starforged Drive"
	ItemLevel 19
	BaseValue 89050
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel21
{
	Base BaseEngine
	Name "Dragonbone Drive"
	ItemLevel 21
	BaseValue 162290
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel23
{
	Base BaseEngine
	Name "Astral Drive"
	ItemLevel 23
	BaseValue 295760
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel25
{
	Base BaseEngine
	Name "Voidbound Drive"
	ItemLevel 25
	BaseValue 539030
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel27
{
	Base BaseEngine
	Name "Eclipse Drive"
	ItemLevel 27
	BaseValue 982380
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel29
{
	Base BaseEngine
	Name "Celestial Drive"
	ItemLevel 29
	BaseValue 1790400
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel31
{
	Base BaseEngine
	Name "Titan Drive"
	ItemLevel 31
	BaseValue 3263000
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel33
{
	Base BaseEngine
	Name "Wyrm Drive"
	ItemLevel 33
	BaseValue 5946810
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel35
{
	Base BaseEngine
	Name "Eternal Drive"
	ItemLevel 35
	BaseValue 10838070
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel37
{
	Base BaseEngine
	Name "Phoenix Drive"
	ItemLevel 37
	BaseValue 19752380
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel39
{
	Base BaseEngine
	Name "Seraphic Drive"
	ItemLevel 39
	BaseValue 35998700
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel41
{
	Base BaseEngine
	Name "Abyssal Drive"
	ItemLevel 41
	BaseValue 65607640
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel43
{
	Base BaseEngine
	Name "Primordial Drive"
	ItemLevel 43
	BaseValue 119569920
	CanBeUsedForTech 1
	SpawnChance 0
}

EngineLevel45
{
	Base BaseEngine
	Name "Worldheart Drive"
	ItemLevel 45
	BaseValue 217916180
	CanBeUsedForTech 1
	SpawnChance 0
}

// Later beams.
BeamLevel7
{
	Base BaseWeaponBeam
	Name "Tempered Beam"
	ItemLevel 7
	BaseValue 2550
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel9
{
	Base BaseWeaponBeam
	Name "Gilded Beam"
	ItemLevel 9
	BaseValue 4650
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel11
{
	Base BaseWeaponBeam
	Name "Runed Beam"
	ItemLevel 11
	BaseValue 8470
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel13
{
	Base BaseWeaponBeam
	Name "Storm-Wrought Beam"
	ItemLevel 13
	BaseValue 15450
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel15
{
	Base BaseWeaponBeam
	Name "Moonlit Beam"
	ItemLevel 15
	BaseValue 28150
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel17
{
	Base BaseWeaponBeam
	Name "Sunforged Beam"
	ItemLevel 17
	BaseValue 51300
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel19
{
	Base BaseWeaponBeam
	Name "Starforged Beam"
	ItemLevel 19
	BaseValue 93500
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel21
{
	Base BaseWeaponBeam
	Name "Dragonbone Beam"
	ItemLevel 21
	BaseValue 170400
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel23
{
	Base BaseWeaponBeam
	Name "Astral Beam"
	ItemLevel 23
	BaseValue 310550
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel25
{
	Base BaseWeaponBeam
	Name "Voidbound Beam"
	ItemLevel 25
	BaseValue 565980
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel27
{
	Base BaseWeaponBeam
	Name "Eclipse Beam"
	ItemLevel 27
	BaseValue 1031500
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel29
{
	Base BaseWeaponBeam
	Name "Celestial Beam"
	ItemLevel 29
	BaseValue 1879920
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel31
{
	Base BaseWeaponBeam
	Name "Titan Beam"
	ItemLevel 31
	BaseValue 3426150
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel33
{
	Base BaseWeaponBeam
	Name "Wyrm Beam"
	ItemLevel 33
	BaseValue 6244150
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel35
{
	Base BaseWeaponBeam
	Name "Eternal Beam"
	ItemLevel 35
	BaseValue 11379970
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel37
{
	Base BaseWeaponBeam
	Name "Phoenix Beam"
	ItemLevel 37
	BaseValue 20739990
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel39
{
	Base BaseWeaponBeam
	Name "Seraphic Beam"
	ItemLevel 39
	BaseValue 37798640
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel41
{
	Base BaseWeaponBeam
	Name "Abyssal Beam"
	ItemLevel 41
	BaseValue 68888020
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel43
{
	Base BaseWeaponBeam
	Name "Primordial Beam"
	ItemLevel 43
	BaseValue 125548420
	CanBeUsedForTech 1
	SpawnChance 0
}

BeamLevel45
{
	Base BaseWeaponBeam
	Name "Worldheart Beam"
	ItemLevel 45
	BaseValue 228811990
	CanBeUsedForTech 1
	SpawnChance 0
}

// Later rockets.
MissileLevel7
{
	Base BaseWeaponMissile
	Name "Tempered Rocket"
	ItemLevel 7
	BaseValue 2670
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel9
{
	Base BaseWeaponMissile
	Name "Gilded Rocket"
	ItemLevel 9
	BaseValue 4870
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel11
{
	Base BaseWeaponMissile
	Name "Runed Rocket"
	ItemLevel 11
	BaseValue 8880
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel13
{
	Base BaseWeaponMissile
	Name "Storm-Wrought Rocket"
	ItemLevel 13
	BaseValue 16180
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel15
{
	Base BaseWeaponMissile
	Name "Moonlit Rocket"
	ItemLevel 15
	BaseValue 29490
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel17
{
	Base BaseWeaponMissile
	Name "Sunforged Rocket"
	ItemLevel 17
	BaseValue 53740
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel19
{
	Base BaseWeaponMissile
	Name "Starforged Rocket"
	ItemLevel 19
	BaseValue 97950
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel21
{
	Base BaseWeaponMissile
	Name "Dragonbone Rocket"
	ItemLevel 21
	BaseValue 178510
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel23
{
	Base BaseWeaponMissile
	Name "Astral Rocket"
	ItemLevel 23
	BaseValue 325340
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel25
{
	Base BaseWeaponMissile
	Name "Voidbound Rocket"
	ItemLevel 25
	BaseValue 592930
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel27
{
	Base BaseWeaponMissile
	Name "Eclipse Rocket"
	ItemLevel 27
	BaseValue 1080620
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel29
{
	Base BaseWeaponMissile
	Name "Celestial Rocket"
	ItemLevel 29
	BaseValue 1969440
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel31
{
	Base BaseWeaponMissile
	Name "Titan Rocket"
	ItemLevel 31
	BaseValue 3589300
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel33
{
	Base BaseWeaponMissile
	Name "Wyrm Rocket"
	ItemLevel 33
	BaseValue 6541490
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel35
{
	Base BaseWeaponMissile
	Name "Eternal Rocket"
	ItemLevel 35
	BaseValue 11921870
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel37
{
	Base BaseWeaponMissile
	Name "Phoenix Rocket"
	ItemLevel 37
	BaseValue 21727610
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel39
{
	Base BaseWeaponMissile
	Name "Seraphic Rocket"
	ItemLevel 39
	BaseValue 39598570
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel41
{
	Base BaseWeaponMissile
	Name "Abyssal Rocket"
	ItemLevel 41
	BaseValue 72168400
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel43
{
	Base BaseWeaponMissile
	Name "Primordial Rocket"
	ItemLevel 43
	BaseValue 131526910
	CanBeUsedForTech 1
	SpawnChance 0
}

MissileLevel45
{
	Base BaseWeaponMissile
	Name "Worldheart Rocket"
	ItemLevel 45
	BaseValue 239707800
	CanBeUsedForTech 1
	SpawnChance 0
}

// Later wards.
ShieldLevel8
{
	Base BaseShield
	Name "Tempered Ward"
	ItemLevel 8
	BaseValue 3120
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel10
{
	Base BaseShield
	Name "Gilded Ward"
	ItemLevel 10
	BaseValue 5680
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel12
{
	Base BaseShield
	Name "Runed Ward"
	ItemLevel 12
	BaseValue 10350
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel14
{
	Base BaseShield
	Name "Storm-Wrought Ward"
	ItemLevel 14
	BaseValue 18870
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel16
{
	Base BaseShield
	Name "Moonlit Ward"
	ItemLevel 16
	BaseValue 34380
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel18
{
	Base BaseShield
	Name "Sunforged Ward"
	ItemLevel 18
	BaseValue 62660
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel20
{
	Base BaseShield
	Name "Starforged Ward"
	ItemLevel 20
	BaseValue 114200
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel22
{
	Base BaseShield
	Name "Dragonbone Ward"
	ItemLevel 22
	BaseValue 208130
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel24
{
	Base BaseShield
	Name "Astral Ward"
	ItemLevel 24
	BaseValue 379320
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel26
{
	Base BaseShield
	Name "Voidbound Ward"
	ItemLevel 26
	BaseValue 691310
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel28
{
	Base BaseShield
	Name "Eclipse Ward"
	ItemLevel 28
	BaseValue 1259910
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel30
{
	Base BaseShield
	Name "Celestial Ward"
	ItemLevel 30
	BaseValue 2296180
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel32
{
	Base BaseShield
	Name "Titan Ward"
	ItemLevel 32
	BaseValue 4184790
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel34
{
	Base BaseShield
	Name "Wyrm Ward"
	ItemLevel 34
	BaseValue 7626790
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel36
{
	Base BaseShield
	Name "Eternal Ward"
	ItemLevel 36
	BaseValue 13899820
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel38
{
	Base BaseShield
	Name "Phoenix Ward"
	ItemLevel 38
	BaseValue 25332420
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel40
{
	Base BaseShield
	Name "Seraphic Ward"
	ItemLevel 40
	BaseValue 46168340
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel42
{
	Base BaseShield
	Name "Abyssal Ward"
	ItemLevel 42
	BaseValue 84141800
	CanBeUsedForTech 1
	SpawnChance 0
}

ShieldLevel44
{
	Base BaseShield
	Name "Primordial Ward"
	ItemLevel 44
	BaseValue 153348420
	CanBeUsedForTech 1
	SpawnChance 0
}

// Later platings.
ArmorLevel8
{
	Base BaseArmor
	Name "Tempered Plating"
	ItemLevel 8
	BaseValue 3120
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel10
{
	Base BaseArmor
	Name "Gilded Plating"
	ItemLevel 10
	BaseValue 5680
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel12
{
	Base BaseArmor
	Name "Runed Plating"
	ItemLevel 12
	BaseValue 10350
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel14
{
	Base BaseArmor
	Name "Storm-Wrought Plating"
	ItemLevel 14
	BaseValue 18870
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel16
{
	Base BaseArmor
	Name "Moonlit Plating"
	ItemLevel 16
	BaseValue 34380
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel18
{
	Base BaseArmor
	Name "Sunforged Plating"
	ItemLevel 18
	BaseValue 62660
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel20
{
	Base BaseArmor
	Name "Starforged Plating"
	ItemLevel 20
	BaseValue 114200
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel22
{
	Base BaseArmor
	Name "Dragonbone Plating"
	ItemLevel 22
	BaseValue 208130
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel24
{
	Base BaseArmor
	Name "Astral Plating"
	ItemLevel 24
	BaseValue 379320
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel26
{
	Base BaseArmor
	Name "Voidbound Plating"
	ItemLevel 26
	BaseValue 691310
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel28
{
	Base BaseArmor
	Name "Eclipse Plating"
	ItemLevel 28
	BaseValue 1259910
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel30
{
	Base BaseArmor
	Name "Celestial Plating"
	ItemLevel 30
	BaseValue 2296180
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel32
{
	Base BaseArmor
	Name "Titan Plating"
	ItemLevel 32
	BaseValue 4184790
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel34
{
	Base BaseArmor
	Name "Wyrm Plating"
	ItemLevel 34
	BaseValue 7626790
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel36
{
	Base BaseArmor
	Name "Eternal Plating"
	ItemLevel 36
	BaseValue 13899820
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel38
{
	Base BaseArmor
	Name "Phoenix Plating"
	ItemLevel 38
	BaseValue 25332420
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel40
{
	Base BaseArmor
	Name "Seraphic Plating"
	ItemLevel 40
	BaseValue 46168340
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel42
{
	Base BaseArmor
	Name "Abyssal Plating"
	ItemLevel 42
	BaseValue 84141800
	CanBeUsedForTech 1
	SpawnChance 0
}

ArmorLevel44
{
	Base BaseArmor
	Name "Primordial Plating"
	ItemLevel 44
	BaseValue 153348420
	CanBeUsedForTech 1
	SpawnChance 0
}

// Later ballistas.
BallistaLevel8
{
	Base BaseWeaponBallistics
	Name "Tempered Ballista"
	ItemLevel 8
	BaseValue 3440
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel10
{
	Base BaseWeaponBallistics
	Name "Gilded Ballista"
	ItemLevel 10
	BaseValue 6280
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel12
{
	Base BaseWeaponBallistics
	Name "Runed Ballista"
	ItemLevel 12
	BaseValue 11440
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel14
{
	Base BaseWeaponBallistics
	Name "Storm-Wrought Ballista"
	ItemLevel 14
	BaseValue 20850
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel16
{
	Base BaseWeaponBallistics
	Name "Moonlit Ballista"
	ItemLevel 16
	BaseValue 38000
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel18
{
	Base BaseWeaponBallistics
	Name "Sunforged Ballista"
	ItemLevel 18
	BaseValue 69260
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel20
{
	Base BaseWeaponBallistics
	Name "Starforged Ballista"
	ItemLevel 20
	BaseValue 126220
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel22
{
	Base BaseWeaponBallistics
	Name "Dragonbone Ballista"
	ItemLevel 22
	BaseValue 230040
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel24
{
	Base BaseWeaponBallistics
	Name "Astral Ballista"
	ItemLevel 24
	BaseValue 419250
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel26
{
	Base BaseWeaponBallistics
	Name "Voidbound Ballista"
	ItemLevel 26
	BaseValue 764080
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel28
{
	Base BaseWeaponBallistics
	Name "Eclipse Ballista"
	ItemLevel 28
	BaseValue 1392530
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel30
{
	Base BaseWeaponBallistics
	Name "Celestial Ballista"
	ItemLevel 30
	BaseValue 2537890
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel32
{
	Base BaseWeaponBallistics
	Name "Titan Ballista"
	ItemLevel 32
	BaseValue 4625300
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel34
{
	Base BaseWeaponBallistics
	Name "Wyrm Ballista"
	ItemLevel 34
	BaseValue 8429610
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel36
{
	Base BaseWeaponBallistics
	Name "Eternal Ballista"
	ItemLevel 36
	BaseValue 15362960
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel38
{
	Base BaseWeaponBallistics
	Name "Phoenix Ballista"
	ItemLevel 38
	BaseValue 27998990
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel40
{
	Base BaseWeaponBallistics
	Name "Seraphic Ballista"
	ItemLevel 40
	BaseValue 51028160
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel42
{
	Base BaseWeaponBallistics
	Name "Abyssal Ballista"
	ItemLevel 42
	BaseValue 92998830
	CanBeUsedForTech 1
	SpawnChance 0
}

BallistaLevel44
{
	Base BaseWeaponBallistics
	Name "Primordial Ballista"
	ItemLevel 44
	BaseValue 169490360
	CanBeUsedForTech 1
	SpawnChance 0
}

// The hold a colony ship carries its settlers in; never researched.
BaseColony
{
	Base BaseComponent
	TextureName Textures/Items/bag.tga
	Name "Settlers' Hold"
	ItemLevel 1
	BaseValue 60
}

// ---- Stations beside a base ----

ArchetypeStation
{
	Type MonsterArchetype
	Base ArchetypeErrandShip
	ArchetypeName Station
	Starbase 1
	StartActive 1
}

ArchetypeMilitaryStation
{
	Type MonsterArchetype
	Base ArchetypeStation
	StarbaseMilitary 1
}

StationGranary
{
	Type MonsterType
	Name "Granary"
	Archetype ArchetypeStation
	MinLevel 1
	MaxLevel 100
	SpawnChance 0
}

StationMine
{
	Base StationGranary
	Name "Mine Works"
}

StationLibrary
{
	Base StationGranary
	Name "Library"
}

StationMarket
{
	Base StationGranary
	Name "Market"
}

StationWatchtower
{
	Base StationGranary
	Name "Watchtower"
	Archetype ArchetypeMilitaryStation
}

StationFort
{
	Base StationGranary
	Name "Fort"
	Archetype ArchetypeMilitaryStation
}

// ---- Knowledge quests ----

// A player found a place this covenant has not seen: it asks to be told of it.
QuestPlanetKnowledge
{
	Base QuestGiverBase
	QuestType PlanetKnowledge
	MinLevel 1
	MinTime 1200
	MaxTime 2400
	// The place's own level is the quest's: its roll is drawn again until it lands there. Twenty
	// draws miss a level with two others of its monster level about once in three thousand.
	MaxSyncTries 20
	// Every covenant without the news asks for it itself: one place or technology, a quest each.
	NoDuplicatesOfSameType 0
	TitleText "$$QuestPlanetKnowledgeTitle$$"
	Text "$$QuestPlanetKnowledgeText$$"
}

// A player used a technology this covenant could still use: it asks for one like it.
QuestTechnologyKnowledge
{
	Base QuestGiverBase
	QuestType TechnologyKnowledge
	MinLevel 1
	MinTime 1800
	MaxTime 3600
	NoDuplicatesOfSameType 0
	TitleText "$$QuestTechnologyKnowledgeTitle$$"
	Text "$$QuestTechnologyKnowledgeText$$"
}

// ---- What new ships carry: the first base's own guards, and the world's difficulty ----

EnhancementRaceEliteGuard
{
	Base StatusEffectBase
	Name "Elite Guard"
	TextureName Textures/Icons/Effects/shield.tga
	Forever 1
	// A saved world gives its ships back with their marks.
	Save 1
	EffectType OnlyOneExact
}

EnhancementRaceShip
{
	Base StatusEffectBase
	Name "Crewed"
	Forever 1
	// A saved world gives its ships back with their marks.
	Save 1
	Public 0
	EffectType OnlyOneExact
}

EnhancementRaceShipChampion
{
	Base EnhancementRaceShip
	Name "Veteran Crew"
}

EnhancementRaceShipElite
{
	Base EnhancementRaceShip
	Name "Elite Crew"
}

EnhancementRaceShipLegendary
{
	Base EnhancementRaceShip
	Name "Legendary Crew"
}

EnhancementRaceShipUltimate
{
	Base EnhancementRaceShip
	Name "Ultimate Crew"
}

// The plans of a technology, stolen by spies or scattered by a fallen covenant: the item carries the
// technology it teaches and takes its name.
ItemTechnology
{
	TextureName Textures/Items/scroll.tga
	Base ItemBaseGoods
	Name $$ItemTechnology$$
	ItemType Technology
	BaseValue 200
	SpawnChance 0
}
