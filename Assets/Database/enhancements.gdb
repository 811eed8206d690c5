// Monster enhancements: lasting effects that make a monster stronger and show in its name. A
// promotion adds a random minor one ("SpawnChance" within "MinLevel" to "MaxLevel") or replaces a
// minor one that shows in the name by the one its "UpgradeEnhancement1" names.

EnhancementBase
{
	Type MonsterEnhancement
	Base StatusEffectBase
	BaseOnly 1
	Forever 1
	Public 1
	// A saved monster keeps what made it stronger.
	Save 1
	EffectType OnlyOneExact
}

EnhancementMighty1
{
	Base EnhancementBase
	Name $$EnhancementMighty1Name$$
	EntityNamePrefix $$EnhancementMighty1Prefix$$
	EnhancementType Minor
	SpawnChance 1
	MinLevel 1
	StatMultStrength 0.15
	UpgradeEnhancement1 EnhancementMighty2
}

EnhancementMighty2
{
	Base EnhancementBase
	Name $$EnhancementMighty2Name$$
	EntityNamePrefix $$EnhancementMighty2Prefix$$
	EnhancementType Normal
	StatMultStrength 0.3
	UpgradeEnhancement1 EnhancementMighty3
}

EnhancementMighty3
{
	Base EnhancementBase
	Name $$EnhancementMighty3Name$$
	EntityNamePrefix $$EnhancementMighty3Prefix$$
	EnhancementType Major
	StatMultStrength 0.5
}

EnhancementHardy1
{
	Base EnhancementBase
	Name $$EnhancementHardy1Name$$
	EntityNameSuffix $$EnhancementHardy1Suffix$$
	EnhancementType Minor
	SpawnChance 1
	MinLevel 1
	StatMultVitality 0.2
	UpgradeEnhancement1 EnhancementHardy2
}

EnhancementHardy2
{
	Base EnhancementBase
	Name $$EnhancementHardy2Name$$
	EntityNameSuffix $$EnhancementHardy2Suffix$$
	EnhancementType Normal
	StatMultVitality 0.4
	UpgradeEnhancement1 EnhancementHardy3
}

EnhancementHardy3
{
	Base EnhancementBase
	Name $$EnhancementHardy3Name$$
	EntityNameSuffix $$EnhancementHardy3Suffix$$
	EnhancementType Major
	StatMultVitality 0.7
}

EnhancementSwift1
{
	Base EnhancementBase
	Name $$EnhancementSwift1Name$$
	EntityNamePrefix $$EnhancementSwift1Prefix$$
	EnhancementType Minor
	SpawnChance 0.7
	MinLevel 3
	StatMultMovement 0.15
	UpgradeEnhancement1 EnhancementSwift2
}

EnhancementSwift2
{
	Base EnhancementBase
	Name $$EnhancementSwift2Name$$
	EntityNamePrefix $$EnhancementSwift2Prefix$$
	EnhancementType Normal
	StatMultMovement 0.3
}

// A monster raised from the dead: it counts as undead and is never promoted.
EnhancementNewUndead
{
	Base EnhancementBase
	Name $$EnhancementNewUndeadName$$
	EntityNamePrefix $$EnhancementNewUndeadPrefix$$
	Public 0
}

// The world's nemesis and the arch-nemesis: the hunt the world fears most grows stronger.
EnhancementNemesis
{
	Base EnhancementBase
	Name $$EnhancementNemesisName$$
	EntityNamePrefix $$EnhancementNemesisPrefix$$
	StatMultStrength 0.25
	StatMultVitality 0.5
}

EnhancementArchNemesis
{
	Base EnhancementBase
	Name $$EnhancementArchNemesisName$$
	EntityNamePrefix $$EnhancementArchNemesisPrefix$$
	StatMultStrength 0.5
	StatMultVitality 1
}
