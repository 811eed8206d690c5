// Covenant definitions, covenant traits and crimes.

ClanPlayer
{
	Type Covenant
	// The player's own covenant.
	Name "Player Clan"
	Base CovenantCommon
	ShortName Clan
	Color DodgerBlue
	CrestName Textures/Crests/clan.tga
	PortraitName Textures/Portraits/clan.tga
	CanStart 1
	NumTraits 0
	AllowableHeroNpcArchetype ArchetypeTownsfolk
}

CovenantBandits
{
	Type Covenant
	Name Bandits
	Base CovenantCommon
	Desc "$$CovenantBanditsDesc$$"
	Color Maroon
	CrestName Textures/Crests/bandits.tga
	PortraitName Textures/Portraits/bandits.tga
	Trait TraitGreedy
	StartingRelation 30
	RelationForNonAggresionPact 70
	RelationForMutualProtectionPact 85
	RelationForAlliance 101
	RelationStartRaidAverage 25
	MonsterType MonsterSkeleton
	CanGamble 1
	CanOrderBomb 1
	CanHireSpy 1
	RebelsVersion CovenantBanditRebels
	DiplomacyTextResponseDemand "Your gold or your life."
}

TraitHonorable
{
	Type CovenantTrait
	Name Honorable
	Desc "$$TraitHonorableDesc$$"
	TextureName Textures/Traits/honorable.tga
	CovMultHonor 1.5
	CovMultDiplomacyPositive 1.2
	ConflictingTrait TraitGreedy
}

TraitGreedy
{
	Type CovenantTrait
	Name Greedy
	Desc "$$TraitGreedyDesc$$"
	TextureName Textures/Traits/greedy.tga
	CovMultTaxes 1.2
	CovMultDemands 1.5
	CovMultGifts 0.5
	ConflictingTrait TraitHonorable
}

CrimeTheft
{
	Type Crime
	Name Theft
	Text "$$CrimeTheft$$"
	VictimReputationChange -5
	TownReputationChange -2
	CaughtHappinessChange -10
	FineMult 1
}

CrimeMurder
{
	Type Crime
	Name Murder
	Text "$$CrimeMurder$$"
	VictimReputationChange -30
	TownReputationChange -15
	CaughtHappinessChange -40
	FineMult 5
}
