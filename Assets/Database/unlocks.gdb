// Achievements and discoveries kept across games: global ones over the statistics of every hero on
// this machine, user ones in the user's profile.

UnlockBase
{
	Type Unlock
	BaseOnly 1
}

// A first few moments in the world: every new hero earns it soon after the start.
UnlockWanderer
{
	Base UnlockBase
	UnlockName AchievementWanderer
	UnlockDesc AchievementWandererDesc
	StatName TimePlayedMilliSeconds
	StatCompareFunction >=
	StatValue 5000
}

UnlockFirstBlood
{
	Base UnlockBase
	UnlockName AchievementFirstBlood
	UnlockDesc AchievementFirstBloodDesc
	StatName Kills
	StatCompareFunction >=
	StatValue 1
}

UnlockSeasoned
{
	Base UnlockBase
	UnlockName AchievementSeasoned
	UnlockDesc AchievementSeasonedDesc
	StatName Level
	StatNormal 1
	StatCompareFunction >=
	StatValue 10
}

UnlockHoard
{
	Base UnlockBase
	UnlockName AchievementHoard
	UnlockDesc AchievementHoardDesc
	StatName GoldFound
	StatTotal 1
	StatCompareFunction >=
	StatValue 100000
}

UnlockVeteranBand
{
	Base UnlockBase
	UnlockName AchievementVeteranBand
	UnlockDesc AchievementVeteranBandDesc
	RequiresUnlock AchievementWanderer
	RequiresUnlock AchievementSeasoned
}

// Found rather than earned: the first hero slain by the walking dead.
UnlockDeadWalk
{
	Base UnlockBase
	UnlockName DiscoveryDeadWalk
	UnlockDesc DiscoveryDeadWalkDesc
	Discovery 1
	StatName DestroyedByMonsters
	StatCompareFunction >
	StatValue 0
}

// The user's own: adventures won and their trophies.
UnlockFirstVictory
{
	Base UnlockBase
	UnlockName AchievementFirstVictory
	UnlockDesc AchievementFirstVictoryDesc
	UseUser 1
	AdventuresWon 1
}

UnlockSilverShelf
{
	Base UnlockBase
	UnlockName AchievementSilverShelf
	UnlockDesc AchievementSilverShelfDesc
	UseUser 1
	AdventuresWon 1
	AtLeastSilverTrophies 1
}

UnlockGoldShelf
{
	Base UnlockBase
	UnlockName AchievementGoldShelf
	UnlockDesc AchievementGoldShelfDesc
	UseUser 1
	WonAllAdventures 1
	AllGoldTrophies 1
}

UnlockHighScore
{
	Base UnlockBase
	UnlockName AchievementHighScore
	UnlockDesc AchievementHighScoreDesc
	UseUser 1
	TotalScore 100000
}
