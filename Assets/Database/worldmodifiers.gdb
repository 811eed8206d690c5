// World and level modifiers. The world settings add the pace, NPC pace, danger and leadership
// modifiers; "World" and "Level" let the others be drawn with their "SpawnChance". A level
// modifier's "PrefixName" and "SuffixName" go around the name of its level.

WorldModifierBase
{
	Type WorldModifier
	BaseOnly 1
	MaxCopiesOfSelf 1
}

WorldModifierVerySlowPace
{
	Base WorldModifierBase
	ModifiedNumberMultExperience -0.5
	ModifiedNumberMultQuestEventTime 1
}

WorldModifierSlowPace
{
	Base WorldModifierBase
	ModifiedNumberMultExperience -0.25
	ModifiedNumberMultQuestEventTime 0.5
}

WorldModifierNormalPace
{
	Base WorldModifierBase
}

WorldModifierFastPace
{
	Base WorldModifierBase
	ModifiedNumberMultExperience 0.5
	ModifiedNumberMultQuestEventTime -0.5
}

WorldModifierVeryFastPace
{
	Base WorldModifierBase
	ModifiedNumberMultExperience 1
	ModifiedNumberMultQuestEventTime -1
}

WorldModifierSlowNpcPace
{
	Base WorldModifierBase
	ModifiedNumberMultActivityTime 0.5
}

WorldModifierNormalNpcPace
{
	Base WorldModifierBase
}

WorldModifierFastNpcPace
{
	Base WorldModifierBase
	ModifiedNumberMultActivityTime -0.5
}

WorldModifierDangerousMonsters
{
	Base WorldModifierBase
	ModifiedNumberMultMonsters 0.25
	ModifiedNumberMultMonsterRarity 0.5
}

WorldModifierLeadershipInvolvementMinimal
{
	Base WorldModifierBase
	ModifiedNumberMultLeadershipQuests -0.75
}

WorldModifierLeadershipInvolvementLight
{
	Base WorldModifierBase
	ModifiedNumberMultLeadershipQuests -0.5
}

WorldModifierLeadershipInvolvementMedium
{
	Base WorldModifierBase
}

WorldModifierLeadershipInvolvementHeavy
{
	Base WorldModifierBase
	ModifiedNumberMultLeadershipQuests 0.5
}

// Drawn for single levels.
LevelModifierHaunted
{
	Base WorldModifierBase
	Level 1
	SpawnChance 1
	PrefixName $$LevelHaunted$$
	ModifiedNumberMultGhosts 1
}

LevelModifierRiches
{
	Base WorldModifierBase
	Level 1
	SpawnChance 1
	SuffixName $$LevelOfRiches$$
	ModifiedNumberMultMoney 0.5
	ModifiedNumberMultChests 0.25
}

LevelModifierShadows
{
	Base WorldModifierBase
	Level 1
	SpawnChance 0.5
	PrefixName $$LevelDark$$
	SuffixName $$LevelOfShadows$$
	ModifiedNumberMultWorldLighting -0.5
	ModifiedNumberMultMonsters 0.25
}
