// Covenant definitions, covenant traits and crimes.

ClanPlayer
{
	Type Covenant
	// The player's own covenant.
	Name "Player Clan"
}

CovenantBandits
{
	Type Covenant
	Name Bandits
}

TraitHonorable
{
	Type CovenantTrait
	Name Honorable
}

TraitGreedy
{
	Type CovenantTrait
	Name Greedy
}

CrimeTheft
{
	Type Crime
	Name Theft
}

CrimeMurder
{
	Type Crime
	Name Murder
}
