// Behaviour stacks of the monster archetypes and the tuning of their behaviours. A stack lists its
// behaviours from the most to the least urgent: the first one that may start runs. "Name+Data"
// gives a behaviour the tuning of a data entry of its own; without one it takes the archetype's
// "<Name>Data" entry, else "BehaviorDataDefault<Name>".

// Fighters strike what they hate, stand about while players are near and sleep otherwise.
StackFighter
{
	Type BehaviorStack
	Behavior Melee
	Behavior Idle
	Behavior Sleep
}

// Shooters keep their distance once they can shoot; until then they close in like fighters.
StackShooter
{
	Type BehaviorStack
	Behavior Ranged
	Behavior Melee
	Behavior Idle
	Behavior Sleep
}

// Beasts give up a chase sooner and wake from further away.
StackBeast
{
	Type BehaviorStack
	Behavior Melee+BehaviorDataMeleeBeast
	Behavior Idle+BehaviorDataIdleBeast
	Behavior Sleep
}

// Town folk defend themselves, and otherwise go about the town.
StackTownsfolk
{
	Type BehaviorStack
	Behavior Melee
	Behavior Idle+BehaviorDataIdleTown
	Behavior Sleep
}

// The weather's creatures hunt nobody: the storm carries them.
StackWeather
{
	Type BehaviorStack
	Behavior Sleep
}

BehaviorDataDefaultIdle
{
	Type BehaviorData
	IdleDistance 400
	MinIdleThinkTime 2
	MaxIdleThinkTime 5
	MinStayStillTime 1
	MaxStayStillTime 4
	MinIdleSoundTime 8
	MaxIdleSoundTime 20
	IdleSoundChance 0.25
	IdleSoundAnswerChance 0.5
	MinSoundDistance 40
	MaxSoundDistance 200
	PatrolRange 80
}

BehaviorDataDefaultMelee
{
	Type BehaviorData
	DontApproachIfRangedNpc 0
}

BehaviorDataIdleBeast
{
	Type BehaviorData
	Base BehaviorDataDefaultIdle
	IdleDistance 500
	PatrolRange 160
}

BehaviorDataMeleeBeast
{
	Type BehaviorData
	DontApproachIfRangedNpc 0
}

BehaviorDataIdleTown
{
	Type BehaviorData
	Base BehaviorDataDefaultIdle
	IdleDistance 600
	DontRunWhenTargeted 1
	PatrolRange 120
}
