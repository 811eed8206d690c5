// Technology: the components a covenant researches and fits to its ships, each line a base entry
// under "BaseComponent" with technologies of rising "ItemLevel"; the station kinds its bases build;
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
