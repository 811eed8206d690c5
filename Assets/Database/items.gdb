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

ModifierFlaming
{
	Type MagicModifier
	Prefix 1
}

ModifierOfTheBear
{
	Type MagicModifier
}
