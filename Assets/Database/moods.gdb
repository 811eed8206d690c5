// Moods of the townsfolk: the effects of high and low morale and of going insane or becoming a local
// hero, the lines NPCs say about their mood, hunger and relationships, the activities their talk is
// weighed by, and the fears and hates of monster kinds they pick up in fights.

StatusEffectMoraleEager
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$MoraleEager$$
	TextureName Textures/Icons/Effects/hero.tga
	TotalTime 3
	StatMultAttackSpeed 0.1
	EffectType OnlyOneKeepOldResetTime
}

StatusEffectMoraleShaken
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$MoraleShaken$$
	TextureName Textures/Icons/Effects/weak.tga
	TotalTime 3
	StatMultAttackSpeed -0.1
	EffectType OnlyOneKeepOldResetTime
}

StatusEffectLocalHero
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$LocalHeroName$$
	TextureName Textures/Icons/Effects/hero.tga
	Forever 1
	EffectType OnlyOneExact
	Save 1
}

StatusEffectInsanity
{
	Type StatusEffect
	Base StatusEffectBase
	Name $$InsanityName$$
	TextureName Textures/Icons/Effects/magic.tga
	Forever 1
	StatMultAttackSpeed 0.2
	EffectType OnlyOneExact
	Save 1
}

// What talk is weighed by: an NPC whose personalities favour one of these says its line.
ActivityInsultBase
{
	Type Activity
	Base ActivityBase
	BaseOnly 1
	UseWeight 0
}

ActivityPraiseBase
{
	Type Activity
	Base ActivityBase
	BaseOnly 1
	UseWeight 0
}

ActivityComplainBase
{
	Type Activity
	Base ActivityBase
	BaseOnly 1
	UseWeight 0
}

// The mood lines: kept for a while and told to players at their next talk.
ChatMoodBase
{
	Type NpcChat
	BaseOnly 1
	MinLevel 1
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 0.5
	DynamicTimeLimit 300
}

ChatHungry
{
	Base ChatMoodBase
	DialogType Hungry
	DynamicChance 1
	ChatText "$$ChatHungry1$$"
	ChatText "$$ChatHungry2$$"
}

ChatNoLongerHungry
{
	Base ChatMoodBase
	DialogType NoLongerHungry
	ChatText "$$ChatNoLongerHungry1$$"
	ChatText "$$ChatNoLongerHungry2$$"
}

ChatWentInsane
{
	Base ChatMoodBase
	DialogType NpcWentInsane
	DynamicChance 1
	ChatText "$$ChatWentInsane1$$"
	ChatText "$$ChatWentInsane2$$"
}

ChatReallyUnhappy
{
	Base ChatMoodBase
	DialogType NpcReallyUnhappy
	ChatText "$$ChatReallyUnhappy1$$"
	ChatText "$$ChatReallyUnhappy2$$"
}

ChatUnhappy
{
	Base ChatMoodBase
	DialogType NpcUnhappy
	ChatText "$$ChatUnhappy1$$"
	ChatText "$$ChatUnhappy2$$"
}

ChatHappy
{
	Base ChatMoodBase
	DialogType NpcHappy
	ChatText "$$ChatHappy1$$"
	ChatText "$$ChatHappy2$$"
}

ChatReallyHappy
{
	Base ChatMoodBase
	DialogType NpcReallyHappy
	ChatText "$$ChatReallyHappy1$$"
	ChatText "$$ChatReallyHappy2$$"
}

ChatRain
{
	Base ChatMoodBase
	DialogType Rain
	ChatText "$$ChatRain1$$"
	ChatText "$$ChatRain2$$"
}

ChatSnow
{
	Base ChatMoodBase
	DialogType Snow
	ChatText "$$ChatSnow1$$"
	ChatText "$$ChatSnow2$$"
}

ChatInsult
{
	Base ChatMoodBase
	DialogType RandomInsult
	ChatText "$$ChatInsult1$$"
	ChatText "$$ChatInsult2$$"
}

ChatPraise
{
	Base ChatMoodBase
	DialogType RandomPraise
	ChatText "$$ChatPraise1$$"
	ChatText "$$ChatPraise2$$"
}

ChatComplain
{
	Base ChatMoodBase
	DialogType RandomComplain
	ChatText "$$ChatComplain1$$"
	ChatText "$$ChatComplain2$$"
}

ChatMarried
{
	Base ChatMoodBase
	DialogType NpcRelationshipMarried
	ChatText "$$ChatMarried1$$"
	ChatText "$$ChatMarried2$$"
}

ChatGoodFriends
{
	Base ChatMoodBase
	DialogType NpcRelationshipGoodFriends
	ChatText "$$ChatGoodFriends1$$"
	ChatText "$$ChatGoodFriends2$$"
}

ChatFriends
{
	Base ChatMoodBase
	DialogType NpcRelationshipFriends
	ChatText "$$ChatFriends1$$"
	ChatText "$$ChatFriends2$$"
}

ChatHate
{
	Base ChatMoodBase
	DialogType NpcRelationshipHate
	ChatText "$$ChatHate1$$"
	ChatText "$$ChatHate2$$"
}

ChatDislike
{
	Base ChatMoodBase
	DialogType NpcRelationshipDislike
	ChatText "$$ChatDislike1$$"
	ChatText "$$ChatDislike2$$"
}

ChatStrongestOurs
{
	Base ChatMoodBase
	DialogType MostPowerfulCovenantOurs
	ChatText "$$ChatStrongestOurs1$$"
	ChatText "$$ChatStrongestOurs2$$"
}

ChatStrongestOther
{
	Base ChatMoodBase
	DialogType MostPowerfulCovenantOther
	ChatText "$$ChatStrongestOther1$$"
	ChatText "$$ChatStrongestOther2$$"
}

ChatWeakestOurs
{
	Base ChatMoodBase
	DialogType WeakestCovenantOurs
	ChatText "$$ChatWeakestOurs1$$"
	ChatText "$$ChatWeakestOurs2$$"
}

ChatWeakestOther
{
	Base ChatMoodBase
	DialogType WeakestCovenantOther
	ChatText "$$ChatWeakestOther1$$"
	ChatText "$$ChatWeakestOther2$$"
}

// Fears and hates a fight leaves behind: never given at birth (no spawn chance), only gained.
PersonalityFearOfOutlaws
{
	Type Personality
	SpawnChance 0
	MonsterName ArchetypeOutlaw
	MonsterFearMult 1
	MoraleBaseMult -0.25
	InsanityMult 0.25
	ModifiedActivityName ActivityComplainBase
	ModifiedActivityChanceMult 1
	NpcChat ChatComplain
	NpcChat ChatUnhappy
}

PersonalityFearOfTheDead
{
	Type Personality
	SpawnChance 0
	MonsterName ArchetypeUndead
	MonsterFearMult 1
	MoraleBaseMult -0.25
	InsanityMult 0.5
	ModifiedActivityName ActivityComplainBase
	ModifiedActivityChanceMult 1
	NpcChat ChatComplain
	NpcChat ChatUnhappy
}

PersonalityHatesOutlaws
{
	Type Personality
	SpawnChance 0
	MonsterName ArchetypeOutlaw
	MonsterHateMult 1
	FightReputationChange -1
	ModifiedActivityName ActivityInsultBase
	ModifiedActivityChanceMult 1
	NpcChat ChatInsult
	NpcChat ChatHate
}

PersonalityHatesBeasts
{
	Type Personality
	SpawnChance 0
	MonsterName ArchetypeBeast
	MonsterName ArchetypeDrake
	MonsterHateMult 1
	ModifiedActivityName ActivityInsultBase
	ModifiedActivityChanceMult 1
	NpcChat ChatInsult
	NpcChat ChatHate
}
