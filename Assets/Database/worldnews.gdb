// News quests about the covenants' strength: made, they change the world at once. A breakthrough
// finishes what a covenant was researching; a sale hands one of its technologies to another; the
// other two add fighters to a covenant's place or take them away from it.

QuestTechnologyBreakthrough
{
	Base QuestGiverBase
	PickRandomNpc 0
	QuestType TechnologyBreakthrough
	RandomQuestChance 0.04
	MinLevel 2
	Announce 1
	ReturnForReward 0
	AnnounceText QuestAnnounceTechnologyBreakthrough
}

QuestTechStolenSold
{
	Base QuestGiverBase
	PickRandomNpc 0
	PickRandomCovenantPlanet 1
	QuestType TechStolenSold
	RandomQuestChance 0.03
	MinLevel 3
	Announce 1
	ReturnForReward 0
	AnnounceText QuestAnnounceTechStolenSold
}

QuestReinforcements
{
	Base QuestGiverBase
	PickRandomNpc 0
	PickRandomCovenantPlanet 1
	QuestType Reinforcements
	RandomQuestChance 0.04
	MinLevel 2
	MinCount 1
	MaxCount 3
	Announce 1
	ReturnForReward 0
	AnnounceText QuestAnnounceReinforcements
}

QuestDefection
{
	Base QuestGiverBase
	PickRandomNpc 0
	PickRandomCovenantPlanet 1
	QuestType Defection
	RandomQuestChance 0.03
	MinLevel 3
	MinCount 1
	MaxCount 2
	Announce 1
	ReturnForReward 0
	AnnounceText QuestAnnounceDefection
}
