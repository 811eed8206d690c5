// What the world is filled with: the spawn settings, the status effects that mark a monster's rarity
// and the monster enhancements that stronger monsters are given.

// Levels are monster levels. Chances are percent unless they are fractions (loot item chances).
SpawnSystem
{
	Type Info
	// A monster's enhancement of no set kind: minor below the first roll, normal below the second.
	MonsterEnchantmentNormalChance 60
	MonsterEnchantmentMajorChance 70

	// Loot by monster rarity: the chance that anything drops, how many items, the extra magic find,
	// the levels above the monster's own and the level from which a rarity may be rolled.
	MonsterNormalItemChance 0.5
	MonsterNormalMinItems 1
	MonsterNormalMaxItems 2
	MonsterCommonItemChance 0.6
	MonsterCommonMinItems 1
	MonsterCommonMaxItems 2
	MonsterCommonIncreasedMagicChance 10
	MonsterCommonMinLevel 1
	MonsterUncommonItemChance 0.75
	MonsterUncommonMinItems 1
	MonsterUncommonMaxItems 3
	MonsterUncommonIncreasedMagicChance 25
	MonsterUncommonLevelIncrease 1
	MonsterUncommonMinLevel 2
	MonsterRareItemChance 1
	MonsterRareMinItems 2
	MonsterRareMaxItems 4
	MonsterRareIncreasedMagicChance 50
	MonsterRareLevelIncrease 1
	MonsterRareMinLevel 3
	MonsterVeryRareItemChance 1
	MonsterVeryRareMinItems 2
	MonsterVeryRareMaxItems 5
	MonsterVeryRareIncreasedMagicChance 75
	MonsterVeryRareLevelIncrease 2
	MonsterVeryRareMinLevel 5
	MonsterUniqueItemChance 1
	MonsterUniqueMinItems 3
	MonsterUniqueMaxItems 6
	MonsterUniqueIncreasedMagicChance 100
	MonsterUniqueLevelIncrease 2
	MonsterUniqueMinLevel 5
	MonsterUnique2ItemChance 1
	MonsterUnique2MinItems 3
	MonsterUnique2MaxItems 6
	MonsterUnique2IncreasedMagicChance 120
	MonsterUnique2LevelIncrease 3
	MonsterUnique2MinLevel 10
	MonsterUnique3ItemChance 1
	MonsterUnique3MinItems 4
	MonsterUnique3MaxItems 7
	MonsterUnique3IncreasedMagicChance 140
	MonsterUnique3LevelIncrease 3
	MonsterUnique3MinLevel 15

	// Rarity steps: the chance in percent, per roll, of an item going up from the rarity below.
	ItemCommonChance 30
	ItemUncommonChance 30
	ItemRareChance 25
	ItemVeryRareChance 20
	ItemSetChance 15
	ItemUniqueChance 15
	ItemArtifactChance 10
	ItemLegendaryChance 10
	ItemNormalLevelSpreadMult 1
	ItemCommonLevelSpreadMult 1
	ItemUncommonLevelSpreadMult 0.8
	ItemRareLevelSpreadMult 0.6
	ItemVeryRareLevelSpreadMult 0.5
	ItemSetLevelSpreadMult 0.5
	ItemUniqueLevelSpreadMult 0.4
	ItemArtifactLevelSpreadMult 0.3
	ItemLegendaryLevelSpreadMult 0.2

	// Item levels: how far below (the spreads) and above the asked level an item or modifier may be.
	MinLevelSpread 2
	MaxLevelSpread 12
	MinSetItemLevelSpread 5
	MaxSetItemLevelSpread 15
	MinItemDropLevelSpread 1
	MaxItemDropLevelSpread 6
	MaxItemDropLevelAboveBase 3
	ItemDropAboveBaseLevel 5
	NormalItemAboveLevelChance 5
	NormalItemAboveLevelBonus 1
	CommonModifierAboveLevelChance 5
	CommonModifierAboveLevelBonus 1
	MinModifierLevelSpread 2
	MaxModifierLevelSpread 10
	MaxNormalItemLevel 100
	ExtraSetItemChance 0.3

	// Where nothing spawns: near gates and covenant homes. A block whose middle lies within 330 of a
	// gate (a block is 320) holds no monsters, so one who comes through a gate, the new player too, is
	// not set upon at once.
	MinSpawnDistFromGates 330
	MinSpawnDistFromPlanets 0
	MinSpawnDistFromCovenants 160
	SecretMinLevel 5
	TechnologyMinLevelBonus 0
	TechnologyMaxLevelBonus 2

	RandomNpcArchetype ArchetypeTownsfolk
	CraftingItem ItemRuby
	LootSkewedChance 0.5
}

// ---- The rarity of a monster shows in its strength ----

EnhancementRarityBase
{
	Type StatusEffect
	Base StatusEffectBase
	BaseOnly 1
	Forever 1
	Public 0
	EffectType OnlyOneExact
}

EnhancementRarityCommon
{
	Base EnhancementRarityBase
	Name $$EnhancementRarityCommonName$$
	StatChangeVitality 2
}

EnhancementRarityUncommon
{
	Base EnhancementRarityBase
	Name $$EnhancementRarityUncommonName$$
	StatChangeVitality 4
	StatChangeStrength 2
}

EnhancementRarityRare
{
	Base EnhancementRarityBase
	Name $$EnhancementRarityRareName$$
	StatChangeVitality 8
	StatChangeStrength 4
}

EnhancementRarityVeryRare
{
	Base EnhancementRarityBase
	Name $$EnhancementRarityVeryRareName$$
	StatChangeVitality 12
	StatChangeStrength 6
}

EnhancementRarityUnique
{
	Base EnhancementRarityBase
	Name $$EnhancementRarityUniqueName$$
	StatChangeVitality 20
	StatChangeStrength 10
}

// A wandering character that may be recruited.
EnhancementRecruitBasic
{
	Base EnhancementRarityBase
	Name $$EnhancementRecruitBasicName$$
	StatChangeVitality 5
}

// The hero of a covenant: the one member the others follow.
EnhancementRecruitHero
{
	Base EnhancementRarityBase
	Name $$EnhancementRecruitHeroName$$
	StatChangeVitality 10
	StatChangeStrength 5
}

// What a covenant member puts its days into; a member carries one at a time.
StatusEffectNpcFocusBase
{
	Type StatusEffect
	Base StatusEffectBase
	BaseOnly 1
	Forever 1
	Public 0
	EffectType OnlyOneExact
}

StatusEffectNpcFocusNormal
{
	Base StatusEffectNpcFocusBase
	Name $$StatusEffectNpcFocusNormalName$$
	TextureName Textures/Icons/Effects/focus.tga
}

StatusEffectNpcFocusWork
{
	Base StatusEffectNpcFocusBase
	Name $$StatusEffectNpcFocusWorkName$$
	TextureName Textures/Icons/Effects/focus.tga
}

StatusEffectNpcFocusGuard
{
	Base StatusEffectNpcFocusBase
	Name $$StatusEffectNpcFocusGuardName$$
	TextureName Textures/Icons/Effects/focus.tga
}

StatusEffectNpcFocusPlay
{
	Base StatusEffectNpcFocusBase
	Name $$StatusEffectNpcFocusPlayName$$
	TextureName Textures/Icons/Effects/focus.tga
}

StatusEffectNpcFocusConstruction
{
	Base StatusEffectNpcFocusBase
	Name $$StatusEffectNpcFocusConstructionName$$
	TextureName Textures/Icons/Effects/focus.tga
}

// ---- Monster enhancements: minor, normal and major (on the base of enhancements.gdb) ----

EnhancementTough
{
	Base EnhancementBase
	Name $$EnhancementToughName$$
	EnhancementType Minor
	SpawnChance 1
	MinLevel 1
	MaxLevel 105
	StatChangeVitality 3
}

EnhancementQuick
{
	Base EnhancementBase
	Name $$EnhancementQuickName$$
	EnhancementType Minor
	SpawnChance 1
	MinLevel 1
	MaxLevel 105
	StatChangeDexterity 3
}

EnhancementFierce
{
	Base EnhancementBase
	Name $$EnhancementFierceName$$
	EnhancementType Normal
	SpawnChance 1
	MinLevel 2
	MaxLevel 105
	StatChangeStrength 5
}

EnhancementStoneSkin
{
	Base EnhancementBase
	Name $$EnhancementStoneSkinName$$
	EnhancementType Normal
	SpawnChance 0.8
	MinLevel 3
	MaxLevel 105
	StatChangeArmor 10
}

EnhancementChampion
{
	Base EnhancementBase
	Name $$EnhancementChampionName$$
	EnhancementType Major
	SpawnChance 1
	MinLevel 5
	MaxLevel 105
	StatChangeVitality 10
	StatChangeStrength 8
}

// Never rolled: a weight of 0 keeps it out of every pick.
EnhancementDormant
{
	Base EnhancementBase
	Name $$EnhancementDormantName$$
	EnhancementType Minor
	SpawnChance 0
	MinLevel 1
	MaxLevel 105
}
