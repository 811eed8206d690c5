// The sides creatures take. A faction's reputation toward another runs from 0 (hate) to 100 (love);
// "FactionSystem" in system.gdb turns reputations into relation levels. A faction without a record
// toward another uses its "DefaultReputation". Monster types and archetypes name their side with
// "FactionName"; players are "FactionPlayer", town characters "Town".

FactionPlayer
{
	Type Faction
	Name "$$FactionPlayerName$$"
	CanGoToWar 1
	DefaultReputation 50
	ReputationWith Town
	ReputationWith Undead
	ReputationWith Beasts
	ReputationWith Outlaws
	ReputationWith Cult
	ReputationWith Drakes
	ReputationTown 90
	ReputationUndead 0
	ReputationBeasts 0
	ReputationOutlaws 0
	ReputationCult 0
	ReputationDrakes 0
}

Town
{
	Type Faction
	Name "$$FactionTownName$$"
	CanGoToWar 0
	DefaultReputation 50
	ReputationWith FactionPlayer
	ReputationWith Undead
	ReputationWith Beasts
	ReputationWith Outlaws
	ReputationWith Cult
	ReputationWith Drakes
	ReputationFactionPlayer 90
	ReputationUndead 0
	ReputationBeasts 0
	ReputationOutlaws 0
	ReputationCult 0
	ReputationDrakes 0
}

// The monsters' sides: they leave each other alone and hate players and townsfolk.
FactionMonsterBase
{
	Type Faction
	BaseOnly 1
	CanGoToWar 1
	DefaultReputation 50
	ReputationWith FactionPlayer
	ReputationWith Town
	ReputationFactionPlayer 0
	ReputationTown 0
}

Undead
{
	Base FactionMonsterBase
	Name "$$FactionUndeadName$$"
	Zombie 1
}

Beasts
{
	Base FactionMonsterBase
	Name "$$FactionBeastsName$$"
}

Outlaws
{
	Base FactionMonsterBase
	Name "$$FactionOutlawsName$$"
}

Cult
{
	Base FactionMonsterBase
	Name "$$FactionCultName$$"
}

Drakes
{
	Base FactionMonsterBase
	Name "$$FactionDrakesName$$"
}
