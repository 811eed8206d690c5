// Behaviour stacks of the monster archetypes and the tuning of their behaviours. A stack lists its
// behaviours from the most to the least urgent: the first one that may start runs. "Name+Data"
// gives a behaviour the tuning of a data entry of its own; without one it takes the archetype's
// "<Name>Data" entry, else "BehaviorDataDefault<Name>".

// Fighters strike what they hate, keep up with their leader (and blink back to one left far
// behind, or step out of its way when crowding it), walk back to their post once led far from it,
// stand about while players are near and sleep otherwise.
StackFighter
{
	Type BehaviorStack
	Behavior Melee
	Behavior TeleportToLeader
	Behavior FollowLeader
	Behavior AvoidLeader
	Behavior ReturnHome
	Behavior Idle
	Behavior Sleep
}

// Outlaws on a launched raid go straight to the raided home; they run when badly hurt, close in on a far target (and give up one that keeps running), strike
// what is near, and otherwise live as fighters do.
StackOutlaw
{
	Type BehaviorStack
	Behavior TeleportRaid
	Behavior Retreat+BehaviorDataRetreatOutlaw
	Behavior Approach+BehaviorDataApproachOutlaw
	Behavior Melee
	Behavior FollowLeader
	Behavior AvoidDanger
	Behavior ReturnHome+BehaviorDataReturnHomeOutlaw
	Behavior Idle
	Behavior Sleep
}

// Shooters keep their distance once they can shoot; until then they close in like fighters. One
// that knows "SkillPrayer" prays for power when it runs low.
StackShooter
{
	Type BehaviorStack
	Behavior Pray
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

// Town folk defend themselves, go to their raid with their covenant, mend at their covenant's
// lifestone when hurt and near it, now and then take up a town activity (a game, a chat, some
// work), and otherwise go about the town.
StackTownsfolk
{
	Type BehaviorStack
	Behavior Melee
	Behavior TeleportRaid
	Behavior LifestoneRegen
	Behavior Activity
	Behavior ReturnHome+BehaviorDataReturnHomeTown
	Behavior Idle+BehaviorDataIdleTown
	Behavior Sleep
}

// A raid launched, a raider far from the raided home joins the rally point.
BehaviorDataDefaultTeleportRaid
{
	Type BehaviorData
	MaxRange 600
	MaxRangeWithEnemy 300
}

// A follower more than 1200 units behind its leader blinks to within 100 of it.
BehaviorDataDefaultTeleportToLeader
{
	Type BehaviorData
	MaxOptimalRange 100
	MaxRange 1200
}

// A follower closer than 16 units to its leader steps out of its way.
BehaviorDataDefaultAvoidLeader
{
	Type BehaviorData
	MinRange 16
}

// A prayer for power at most every 20 to 30 seconds.
BehaviorDataDefaultPray
{
	Type BehaviorData
	MinPrayTime 20
	MaxPrayTime 30
}

// A member within 120 units of its lifestone mends there while hurt.
BehaviorDataDefaultLifestoneRegen
{
	Type BehaviorData
	MaxDistance 120
}

// A magpie goes for coins on the ground and puts out torches; it defends itself.
StackMagpie
{
	Type BehaviorStack
	Behavior Melee
	Behavior UseObject+BehaviorDataUseObjectGold
	Behavior UseObject+BehaviorDataUseObjectTorches
	Behavior ReturnHome+BehaviorDataReturnHomeTown
	Behavior Idle+BehaviorDataIdleTown
	Behavior Sleep
}

// A caster uses its preferred skill whenever it may, between its blows.
StackCaster
{
	Type BehaviorStack
	Behavior UseSkill
	Behavior Melee
	Behavior ReturnHome+BehaviorDataReturnHomeTown
	Behavior Idle+BehaviorDataIdleTown
	Behavior Sleep
}

BehaviorDataUseObjectGold
{
	Type BehaviorData
	MaxRange 400
	SenseTime 2
	PickupGold 1
	AnimName attack
	UseSoundName Sounds/Items/money.snd
}

BehaviorDataUseObjectTorches
{
	Type BehaviorData
	MaxRange 300
	SenseTime 20
	TurnTorchesOff 1
	AnimName attack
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

// An outlaw at a quarter of its health runs 120 units from its foe, and not again for 8 to 8.8 s.
BehaviorDataRetreatOutlaw
{
	Type BehaviorData
	LowHealth 0.25
	RetreatDistance 120
	RetreatTime 8
	Sprint 1
}

// An outlaw closes in on a target that got beyond 60 units (6 cells; nearer, its melee chase runs)
// until within 24, sprinting; one that keeps running for 4 s is given up with a beep, before it gets
// out of the reach of a path search.
BehaviorDataApproachOutlaw
{
	Type BehaviorData
	MaxRange 60
	MaxOptimalRange 24
	MaxChaseTime 4
	ChaseGiveUpSound Sounds/debugBeep.ogg
	Sprint 1
}

// A follower falls in again beyond 60 units of its leader and keeps up until within 24.
BehaviorDataDefaultFollowLeader
{
	Type BehaviorData
	MaxRange 60
	MaxOptimalRange 24
}

// Led more than 400 units from its post, a fighter walks back until within 32.
BehaviorDataDefaultReturnHome
{
	Type BehaviorData
	StartDistance 400
	EndDistance 32
}

// Town guards and folk keep closer to their place.
BehaviorDataReturnHomeTown
{
	Type BehaviorData
	StartDistance 200
	EndDistance 24
}

// An outlaw that gave up a chase more than 120 units from its post walks back, and fights again there.
BehaviorDataReturnHomeOutlaw
{
	Type BehaviorData
	StartDistance 120
	EndDistance 32
}

// Imps smash the bodies about them (nothing is raised from those) and fight; one that cannot reach
// its foe but stands within 40 units of it spends itself.
StackMinion
{
	Type BehaviorStack
	Behavior DestroyCorpse+BehaviorDataDestroyCorpseImp
	Behavior Melee
	Behavior Suicide+BehaviorDataSuicideImp
	Behavior FollowLeader
	Behavior Idle
	Behavior Sleep
}

BehaviorDataDestroyCorpseImp
{
	Type BehaviorData
	MaxRange 150
	DestroyTime 10
}

BehaviorDataSuicideImp
{
	Type BehaviorData
	MaxSuicideRange 40
}

// A tinkerer pulls the levers in reach before anything else, then fights as fighters do.
StackTinkerer
{
	Type BehaviorStack
	Behavior UseObject+BehaviorDataUseObjectLever
	Behavior Melee
	Behavior ReturnHome
	Behavior Idle
	Behavior Sleep
}

BehaviorDataUseObjectLever
{
	Type BehaviorData
	MaxRange 300
	SenseTime 2
	UseTriggers 1
	AnimName attack
}

// Summoners call up imps beside themselves while their foe is near, then fight as fighters do.
StackSummoner
{
	Type BehaviorStack
	Behavior Spawner+BehaviorDataSpawnerImps
	Behavior Melee
	Behavior FollowLeader
	Behavior ReturnHome
	Behavior Idle
	Behavior Sleep
}

// Necromancers raise the friendly dead around them before they join a fight.
StackNecromancer
{
	Type BehaviorStack
	Behavior RaiseDead+BehaviorDataRaiseDeadNecromancer
	Behavior Melee
	Behavior ReturnHome
	Behavior Idle
	Behavior Sleep
}

// Leapers jump at a foe some way off, blink out of reach of one that closes in, and bite.
StackLeaper
{
	Type BehaviorStack
	Behavior Teleport
	Behavior Jump+BehaviorDataJumpLeaper
	Behavior Melee
	Behavior ReturnHome
	Behavior Idle
	Behavior Sleep
}

// Ghouls eat the dead nobody is fighting over, three in a life, and fight when fought.
StackGhoul
{
	Type BehaviorStack
	Behavior Melee
	Behavior EatCorpse+BehaviorDataEatCorpseGhoul
	Behavior ReturnHome
	Behavior Idle
	Behavior Sleep
}

// An imp every 6 to 6.6 s while the foe is within 300 units.
BehaviorDataSpawnerImps
{
	Type BehaviorData
	MaxRange 300
	SpawnTime 6
	SpawnEntity MonsterImp
}

BehaviorDataRaiseDeadNecromancer
{
	Type BehaviorData
	MaxRange 250
	RaiseTime 8
	RaiseAnyFriendly 1
	AnimName attack
	EffectName Effects/hitMagic.mdl
	EffectTime 2
	StatusEffect StatusEffectRaisedDead
}

// A leap at a foe 80 to 240 units away, tried every 4 s, taken half the time.
BehaviorDataJumpLeaper
{
	Type BehaviorData
	MinRange 80
	MaxRange 240
	AttemptTime 4
	AttemptChance 0.5
}

BehaviorDataEatCorpseGhoul
{
	Type BehaviorData
	MaxRange 300
	SenseTime 3
	MaxCorpsesToEat 3
	CanMove 1
	AnimName attack
	StatusEffect StatusEffectGhoulFed
	HealthRegen 0.25
	FoodSpecificBonus 1
	DoneSoundName Sounds/debugBeep.ogg
}

// A character thinks of an activity every ActivityTime seconds (a tenth more at most); the happier
// it is, the likelier it takes one up.
BehaviorDataDefaultActivity
{
	Type BehaviorData
	ActivityTime 8
	MinHappyLevel 50
	MinHappyLevel 0
	HappyActivityChance 0.6
	HappyActivityChance 0.45
}

// Wanderers fight what they hate and otherwise roam their level: far goals, reached in steps with a
// sideways stagger, a new goal after a few failed walks or a spell stuck on the spot.
StackWanderer
{
	Type BehaviorStack
	Behavior Melee
	Behavior Adventure
	Behavior Idle
	Behavior Sleep
}

BehaviorDataDefaultAdventure
{
	Type BehaviorData
	StepDistance 200
	MaxRandomOffset 60
	MaxFailuresToChangeFinalGoal 3
	MaxFinalGoalDistance 1500
}
