// Character classes, their skills and skill trees, ship hulls, attachments and the attributes
// monsters of each class get.

ClassBase
{
	Type Class
	BaseOnly 1
}

ClassPlayer
{
	Base ClassBase
	Name Adventurer
}

ClassMonsterGeneric
{
	Base ClassBase
	Name Monster
}

// Monsters of a class read MonsterAttributes + the class name without "Class"; a class without
// its own entry uses MonsterAttributesNpcBase.
MonsterAttributesNpcBase
{
	Type Info
}

MonsterAttributesMonsterGeneric
{
	Base MonsterAttributesNpcBase
}

SkillStrike
{
	Type Skill
	Name Strike
	// Raising Strike also trains the skills it links to.
	Skill SkillCleave
}

SkillCleave
{
	Type Skill
	Name Cleave
}

SkillHeal
{
	Type Skill
	Name Heal
}

SkillTreeCombat
{
	Type SkillTree
	Name Combat
}

SkillTreeFaith
{
	Type SkillTree
	Name Faith
}

HullSkiff
{
	Type Hull
	Name Skiff
}

HullFrigate
{
	Type Hull
	Name Frigate
}

AttachmentTorch
{
	Type Attachment
}
