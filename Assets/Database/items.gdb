// Items and magic modifiers. Quality and legendary variants of the items are made at start-up in
// the sub-database linked to this one.

ItemSword
{
	Type Item
	Name Sword
	ItemLevel 1
	QualityPoor Rusty
	QualityGood Fine
	QualityExcellent Masterwork
}

ItemCrown
{
	Type Item
	Name Crown
	ItemLevel 10
	Unique 1
	// A unique item only gets the better qualities.
	QualityPoor Dented
	QualityGood Polished
}

ItemRingOfKings
{
	Type Item
	Name "Ring of Kings"
	ItemLevel 20
	// An artifact gets only its legendary variant.
	Artifact 1
}

// Filled at water by the fill rules of "GameSystem".
ItemFlaskEmpty
{
	Type Item
	Name "Empty Flask"
	ItemLevel 1
}

ItemFlaskOfWater
{
	Type Item
	Name "Flask of Water"
	ItemLevel 1
}

ModifierFlaming
{
	Type MagicModifier
	Prefix 1
}

ModifierOfTheBear
{
	Type MagicModifier
}
