// What every covenant kind shares: how its relations move, when it makes treaties, trades, raids
// and spreads rumours, how it starts, which quests it gives and what it says. The kinds in
// "covenants.gdb" and "covenantkinds.gdb" inherit it and change what makes them different.
// Relations run from 0 (hate) to 100 (love); times are seconds unless a key says game minutes.

CovenantCommon
{
	Type Covenant
	BaseOnly 1
	Desc "$$CovenantCommonDesc$$"
	SmallCrestName Crests/crestSmall.tga
	CrestName Crests/crest.tga
	PortraitName Portraits/covenant.tga
	Color Grey

	// Drift of relations at each periodic update.
	RelationChangeMinNonAggression 0.5
	RelationChangeMaxNonAggression 1.5
	RelationChangeMinMutualProtection 1
	RelationChangeMaxMutualProtection 2
	RelationChangeMinAlliance 1.5
	RelationChangeMaxAlliance 3
	RelationChangeMinNormal -0.5
	RelationChangeMaxNormal 0.5
	RelationChangeMinViolatingThirdPartyTreaty -3
	RelationChangeMaxViolatingThirdPartyTreaty -1
	RelationChangeMinEnemyOfFriend -2
	RelationChangeMaxEnemyOfFriend -0.5
	RelationChangeMinEnemyOfEnemy 0.5
	RelationChangeMaxEnemyOfEnemy 2
	RelationChangeMinFriendOfEnemy -2
	RelationChangeMaxFriendOfEnemy -0.5
	RelationChangeMinLongWar 0.5
	RelationChangeMaxLongWar 1.5
	RelationChangeMinWeakLifeStone -1
	RelationChangeMaxWeakLifeStone 0
	MaxWeakLifeStone 0.25
	RelationChangeMinWeakPeople -1
	RelationChangeMaxWeakPeople 0
	MaxWeakPeople 0.3
	RelationChangeMinDifferentLevels -1
	RelationChangeMaxDifferentLevels 0
	RelationChangeMinShareTerritory -1.5
	RelationChangeMaxShareTerritory -0.5
	RelationChangeMinDesiredWar -3
	RelationChangeMaxDesiredWar -1

	// Changes on events.
	RelationChangeMinWarStart -20
	RelationChangeMaxWarStart -10
	RelationChangeMinRaidStart -10
	RelationChangeMaxRaidStart -5
	RelationChangeMinSignedPeaceTreaty 5
	RelationChangeMaxSignedPeaceTreaty 10
	RelationChangeMinSignedNonAggressionPact 3
	RelationChangeMaxSignedNonAggressionPact 6
	RelationChangeMinSignedMutualProtectionPact 4
	RelationChangeMaxSignedMutualProtectionPact 8
	RelationChangeMinSignedAlliance 5
	RelationChangeMaxSignedAlliance 10
	RelationChangeMinDemandRejected -6
	RelationChangeMaxDemandRejected -2
	RelationChangeMinTradeIgnored -2
	RelationChangeMaxTradeIgnored -0.5
	RelationChangeMinComplement 1
	RelationChangeMaxComplement 3
	RelationChangeMinInsult -5
	RelationChangeMaxInsult -2
	RelationChangeMinDemandOfFriend -4
	RelationChangeMaxDemandOfFriend -1
	RelationChangeMinTradeWithEnemy -4
	RelationChangeMaxTradeWithEnemy -1
	RelationChangeMinKilledEnemy 1
	RelationChangeMaxKilledEnemy 3
	RelationChangeMinKilledPlanet -5
	RelationChangeMaxKilledPlanet -2
	RelationChangeMinKilledOurPlanet -15
	RelationChangeMaxKilledOurPlanet -8
	RelationChangeMinKilledOurMember -10
	RelationChangeMaxKilledOurMember -5
	RelationChangeMinKilledThreateningQuestMonster 2
	RelationChangeMaxKilledThreateningQuestMonster 5
	RelationChangeMinKilledThreateningMonster 1
	RelationChangeMaxKilledThreateningMonster 3
	RelationChangeMinBeaconOurDeath -3
	RelationChangeMaxBeaconOurDeath -1
	RelationMultRaceKillNearBeacon 0.5
	ReverseEngineeringChance 0.05
	RelationChangeMinStartedInfluenceRumor -2
	RelationChangeMaxStartedInfluenceRumor -1
	RelationChangeMinStartedPositiveRumor 2
	RelationChangeMaxStartedPositiveRumor 5
	RelationChangeMinStartedNegativeRumor -6
	RelationChangeMaxStartedNegativeRumor -3
	RelationChangeMinPositiveRumor 1
	RelationChangeMaxPositiveRumor 3
	RelationChangeMinNegativeRumor -4
	RelationChangeMaxNegativeRumor -1
	RelationChangeMinStartedPropaganda -3
	RelationChangeMaxStartedPropaganda -1
	RelationChangeMinStartedEspionage -5
	RelationChangeMaxStartedEspionage -2
	RelationChangeMinStartedSabotage -10
	RelationChangeMaxStartedSabotage -5
	RelationChangeMinEndedSharedWar 2
	RelationChangeMaxEndedSharedWar 5
	RelationChangeDiplomatShip 1
	RelationMultStolenPlanet 2

	// Trades, gifts and demands.
	RelationChangeEqualTrade 1
	MaxRelationChangePersistentTrade 10
	RelationChangePersistentTradeMult 0.5
	RelationChangeCrapItemsMult 0.25
	MinComparisionGold 100
	ComparisionStartGoldMult 1
	RelationChangeMinDemand -4
	RelationChangeMaxDemand -1
	RelationChangeDemandAcceptedMult 0.5
	RelationChangeInfluenceMaxPerTrade 5
	RelationChangeMultMyInfluence 1
	RelationChangeMultTheirInfluence 1
	MinComparisionInfluenceNumKills 5
	GenericValueChunkPercent 0.1
	RelationChangeCrystalsMaxPerTrade 5
	RelationChangeMultMyCrystals 1
	RelationChangeMultTheirCrystals 1
	MinComparisionCrystals 10
	BaseDemandValue 100
	SellPercent 0.5
	TradeAdvantage 1.1
	CrystalsPercentNeededForTradeRoute 0.1
	GiftMinPercent 0.05
	GiftMaxPercent 0.15
	DemandMinPercent 0.1
	DemandMaxPercent 0.25
	TradeFactorRelation 1
	TradeFactorFear 0.5
	DemandFactorRelationCutoff 40
	DemandFactorRelation 1
	DemandFactorFear 1
	TooMuchMoneyMult 2

	// Relation needed for treaties, adventures and routes.
	RelationForPeaceTreatyEasy 30
	RelationForPeaceTreatyAverage 35
	RelationForPeaceTreatyHard 40
	RelationForPeaceTreatyVeryHard 45
	RelationForNonAggresionPact 60
	RelationForMutualProtectionPact 70
	RelationForAlliance 85
	RelationForAdventure 55
	RelationForAdventureMin 40
	RelationForAdventureChangeLowerLevel 2
	RelationForAdventureChangeHigherLevel 1
	StartingRelation 50
	StartingRelationRange 10
	MaxRelationAboveMinNeeded 10
	CloseToWantingTreaty 5
	CloseToWantingTradeRoute 5
	RelationChangeCancelledTreatyPeace -10
	RelationChangeCancelledTreatyNonAggressionPact -10
	RelationChangeCancelledTreatyMutualProtectionPact -15
	RelationChangeCancelledTreatyAlliance -20
	CancelledTreatyMultiplierNotMe 0.5
	NaturalHateMultCancelledTreaty 1.5
	CancelledTradeRouteMultiplierNotMe 0.5
	RelationChangeTradeRouteVariance 0.2
	RelationChangeCancelledTradeRouteTiny -2
	RelationChangeCancelledTradeRouteSmall -3
	RelationChangeCancelledTradeRouteMedium -5
	RelationChangeCancelledTradeRouteLarge -7
	RelationChangeCancelledTradeRouteHuge -10
	RelationChangeTradeRouteStartTiny 1
	RelationChangeTradeRouteStartSmall 2
	RelationChangeTradeRouteStartMedium 3
	RelationChangeTradeRouteStartLarge 4
	RelationChangeTradeRouteStartHuge 5
	RelationForTradeRouteTiny 50
	RelationForTradeRouteSmall 55
	RelationForTradeRouteMedium 60
	RelationForTradeRouteLarge 65
	RelationForTradeRouteHuge 70
	TotalTradeChance 0.2
	TradeRelationFearMult 0.5
	ThirdPartyTreatyTime 600

	// Agreements asked for or given in trades, gifts and demands.
	RelationForAgreementBreakTrade 60
	RelationForAgreementBreakTreaty 70
	RelationForAgreementPeace 40
	RelationForAgreementWar 75
	AgreementBreakTradeMultTiny 0.5
	AgreementBreakTradeMultSmall 0.75
	AgreementBreakTradeMultMedium 1
	AgreementBreakTradeMultLarge 1.25
	AgreementBreakTradeMultHuge 1.5
	AgreementBreakTreatyMultNonAggressionPact 1
	AgreementBreakTreatyMultPlayerNonAggressionPact 1
	AgreementBreakTreatyMultMutualProtectionPact 1.5
	AgreementBreakTreatyMultPlayerMutualProtectionPact 1.5
	AgreementBreakTreatyMultAlliance 2
	AgreementBreakTreatyMultPlayerAlliance 2
	AgreementPeaceMult 1
	AgreementPeaceMultPlayer 1
	AgreementWarMult 1.5
	AgreementWarMultPlayer 1.5
	AgreementPeaceMinRelation 30
	AgreementWarMaxRelation 20
	GiftChanceInfluence 20
	GiftChanceCrystals 20
	DemandChanceInfluence 30
	DemandChanceCrystals 30
	DemandChancePeace 10
	DemandChanceWar 20
	DemandChanceBreakTreaty 10
	DemandChanceBreakTradeRoute 10
	TradeChanceItem 50
	TradeChancePeace 20
	TradeChanceWar 20
	TradeChanceBreakTreaty 10
	TradeChanceBreakTradeRoute 10
	AgreementBonusMinRelation 60
	AgreementBonusMult 1.2

	// Chances (percent) as straight lines over the relation.
	DemandChanceStartX 0
	DemandChanceStartY 40
	DemandChanceEndX 100
	DemandChanceEndY 0
	TradeChanceStartX 0
	TradeChanceStartY 5
	TradeChanceEndX 100
	TradeChanceEndY 40
	GiftChanceStartX 40
	GiftChanceStartY 0
	GiftChanceEndX 100
	GiftChanceEndY 30
	ComplementChanceStartX 50
	ComplementChanceStartY 0
	ComplementChanceEndX 100
	ComplementChanceEndY 20
	InsultChanceStartX 0
	InsultChanceStartY 30
	InsultChanceEndX 50
	InsultChanceEndY 0
	InfluenceRumorChanceStartX 0
	InfluenceRumorChanceStartY 10
	InfluenceRumorChanceEndX 100
	InfluenceRumorChanceEndY 2
	PositiveRumorChanceStartX 0
	PositiveRumorChanceStartY 0
	PositiveRumorChanceEndX 100
	PositiveRumorChanceEndY 10
	NegativeRumorChanceStartX 0
	NegativeRumorChanceStartY 20
	NegativeRumorChanceEndX 100
	NegativeRumorChanceEndY 0
	PropagandaChanceStartX 0
	PropagandaChanceStartY 15
	PropagandaChanceEndX 100
	PropagandaChanceEndY 0
	EspionageChanceStartX 0
	EspionageChanceStartY 10
	EspionageChanceEndX 100
	EspionageChanceEndY 2
	SabotageChanceStartX 0
	SabotageChanceStartY 15
	SabotageChanceEndX 100
	SabotageChanceEndY 0

	// Dealings with the player's covenant.
	RumorChanceQuick 0.3
	RumorChancePlanned 0.6
	RumorChanceCrafted 0.9
	TradeChanceWithPlayer 0.3
	GiftChanceWithPlayer 0.2
	DemandChanceWithPlayer 0.2
	ComplementChanceWithPlayer 0.2
	InsultChanceWithPlayer 0.2
	MaxGiftPercentWithPlayer 0.1
	MaxNaturalHate 20
	FriendNaturalHateMult 0.5
	EnemyNaturalHateMult 1.5
	NaturalHateMult 1
	MinNaturalHateMult 0.25
	SharedAdventureXp 500
	RelationChangeSharedAdventureXp 2
	SharedAdventureJealousMinRelation 30
	RelationChangeSharedAdventureJealous -2
	RelationChangeSharedAdventureDeath -3
	RelationChangeSharedAdventurePartnerDeath -1
	DesiredWarLeaderMult 2
	DesiredWarWeakRaceMult 1.5
	SharedDesiredWarGiftMult 1.5
	SharedDesiredWarCovenantWeightMult 1
	ComplainStatementChance 0.1
	PraiseStatementChance 0.1
	StatementMinRepeatTime 300
	ScaredRelationDegradationMult 0.5

	// Pace, raids and war.
	// A few battles fit into each outing (TimePerAdventure): a longer gap would end every outing unfought.
	SimulateBattles 1
	TimeBetweenSimulatedBattlesEasy 120
	TimeBetweenSimulatedBattlesAverage 90
	TimeBetweenSimulatedBattlesHard 75
	TimeBetweenSimulatedBattlesVeryHard 60
	PositiveRelationMultEasy 1.5
	PositiveRelationMultAverage 1
	PositiveRelationMultHard 0.8
	PositiveRelationMultVeryHard 0.6
	NegativeRelationMultEasy 0.6
	NegativeRelationMultAverage 1
	NegativeRelationMultHard 1.2
	NegativeRelationMultVeryHard 1.5
	TimePerAdventure 300
	TimeBetweenAdventures 600
	TimeBetweenRandomRelationChanges 120
	TimeBetweenHouseChanges 900
	AdventureTypeTime 400
	AlertTime 120
	AlertAdventureTypeTimeMult 0.5
	StopRaidTime 600
	// Game minutes: a war lasts at most a day.
	MaxWarTime 1440
	MaxWarRelation 20
	RelationStartRaidEasy 10
	RelationStartRaidAverage 15
	RelationStartRaidHard 20
	RelationStartRaidVeryHard 25
	CanRaid 1
	RaidChanceMultBadRelations 1.5
	RaidChanceMultEnemyOfAlly 1.3
	RaidChanceMultEnemyHunting 0.8
	RaidChanceMultEnemyRaiding 1.2
	RaidChanceMultEnemyBeingRaided 1.5
	RaidChanceMultBeingRaided 0.3
	RaidChanceMultRaidedLately 0.5
	RaidChanceMultLifeStoneDanger 0.1
	RaidChanceMultLifeStoneThreatened 0.4
	RaidChanceMultLifeStoneDamaged 0.7
	RaidChanceMultEnemyRaidingFriendTrade 1.2
	RaidChanceMultEnemyRaidingFriendNonAggressionPact 1.3
	RaidChanceMultEnemyRaidingFriendMutualProtectionPact 1.6
	RaidChanceMultEnemyRaidingFriendAlliance 2
	RaidChanceMultEnemyBeingRaidedByFriendTrade 1.2
	RaidChanceMultEnemyBeingRaidedByFriendNonAggressionPact 1.3
	RaidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact 1.6
	RaidChanceMultEnemyBeingRaidedByFriendAlliance 2
	MinimumTimeBetweenRaids 180
	SlowStartTime 600
	LifeStoneDangerLevel 0.25
	LifeStoneThreatenedLevel 0.5
	LifeStoneDamagedLevel 0.75
	// A raid ends at a stop check once 1 plus these changes falls to 0.01: the negative ones send it home.
	StopRaidChanceChangeLifeStoneDanger -0.8
	StopRaidChanceChangeLifeStoneThreatened -0.5
	StopRaidChanceChangeLifeStoneDamaged -0.2
	StopRaidChanceChangeWinningRaid 0.1
	StopRaidChanceChangeWinningRaidWell 0.2
	StopRaidChanceChangeLosingRaid -0.3
	StopRaidChanceChangeLosingRaidBadly -0.6
	StopRaidChanceChangeBeingRaided -0.5
	StopRaidChanceChangeMediumRaid -0.2
	StopRaidChanceChangeLongRaid -0.5
	StopRaidChanceChangeReallyLongRaid -1
	WinningRaidLifeStoneDifference 0.2
	WinningRaidWellLifeStoneDifference 0.4
	MediumRaidTime 10
	LongRaidTime 20
	ReallyLongRaidTime 30
	SharedRaidMinTotalDamagePercent 0.2
	SharedRaidMinDamagePercent 0.05
	SharedRaidSuccessMinRelation 3
	SharedRaidSuccessMaxRelation 8
	SharedRaidFailureMinRelation -5
	SharedRaidFailureMaxRelation -1
	DestroyBonusIfRaiding 1.5
	MaxRaidGroupSize 6
	CanSpawnRaidGateInsideWalls 0
	RaidFoodChance 0.3
	RaidFoodMult 1
	BaseFear 0
	MaxFear 100
	FearMultLifeStoneDamaged 1.2
	FearMultLifeStoneThreatened 1.5
	FearMultLifeStoneDanger 2
	FearMultWinningRaidWell 0.6
	FearMultWinningRaid 0.8
	FearMultLosingRaidBadly 1.6
	FearMultLosingRaid 1.3
	FearMultWinningWarWell 0.6
	FearMultWinningWar 0.8
	FearMultLosingWarBadly 1.6
	FearMultLosingWar 1.3
	FearMultAlreadyRaidingSomeone 1.2
	FearMultEnemyAlreadyRaidingSomeone 0.8
	FearMultBeingRaided 1.3
	FearMultEnemyBeingRaided 0.8
	FearMultOtherWars 1.2
	FearMultEnemyOtherWars 0.8
	FearMultProtectionPacts 0.8
	FearMultEnemyProtectionPacts 1.2
	FearMultAlliances 0.7
	FearMultEnemyAlliances 1.3
	MinPowerDiff 0.8
	MaxPowerDiff 1.5
	MinRezTime 60
	MaxRezTime 300
	HeroRezTimeMult 2
	MinGuardBoost 0.1
	IgnoreMinGuardBoostMult 2
	DamageForgetPerSec 1

	// Members, start conditions and quests.
	RecruitChance 0.2
	RandomRecruitChance 0.05
	NumTraits 2
	AllowableNpcArchetype ArchetypeTownsfolk
	AllowableHeroNpcArchetype ArchetypeTownsfolk
	StartNumRecruitsBase 2
	StartNumRecruitsPerLevel 0.5
	StartRecruitMinLevelPercent 0.8
	StartRecruitMaxLevelPercent 1
	StartMoneyDropsBase 5
	StartMoneyDropsPerLevel 1
	StartNumRandomItems 2
	StartRandomItemMagicChance 10
	StartRandomItemMinSpread 1
	StartRandomItemMaxSpread 3
	StartNumRelicsPerLevel 0.1
	BaseStartItem ItemSword
	ChestChancePerBattle 0.2
	QuestChancePerBattle 0.1
	QuestXpMultMin 0.8
	QuestXpMultMax 1.2
	QuestJealousyNeutral 0.5
	QuestJealousyFriend 0.2
	QuestJealousyEnemy 1
	// Quest chances are per diplomacy step (a few game minutes).
	RandomQuestName QuestKillMonsters
	RandomQuestChance 0.02
	RandomQuestName QuestBoss
	RandomQuestChance 0.01
	WarQuestName QuestKillMonsters
	WarQuestChance 0.05
	WarQuestGiveToEnemy 0
	LeadershipQuestName QuestBoss
	LeadershipQuestChance 1
	MinQuestAtAllTimes 1
	ImprovementQuestName QuestKillMonsters
	QuestRewardMult 1
	LifestoneHealthMult 1
	LifestoneRegenMult 1
	MinDifficultyModifier 1
	MaxDifficultyModifier 1
	// Moods toward another covenant: the first band whose maximum lies above the relation.
	MoodMaxValue 20
	MoodName Hateful
	MoodMaxValue 40
	MoodName Hostile
	MoodMaxValue 60
	MoodName Neutral
	MoodMaxValue 80
	MoodName Friendly
	MoodMaxValue 101
	MoodName Devoted
	MonsterType MonsterWolf
	// Research: the component lines and how much each is wanted; money above three times the
	// starting money goes into it.
	ResearchTechName BaseEngine
	ResearchTechPriorityMult 1.5
	ResearchTechName BaseShield
	ResearchTechPriorityMult 1
	ResearchTechName BaseArmor
	ResearchTechPriorityMult 1
	ResearchTechName BaseWeaponBeam
	ResearchTechPriorityMult 1.2
	ResearchTechName BaseWeaponBallistics
	ResearchTechPriorityMult 0.8
	ResearchTechName BaseWeaponMissile
	ResearchTechPriorityMult 0.8
	TooMuchMoneyMult 3
	// Fleets: the errand ships, scouts, what a place must be worth to settle, guards per population
	// and stations.
	ShipScout MonsterScoutShip
	ShipAttack MonsterAttackShip
	ShipTransfer MonsterTransferShip
	ShipColony MonsterColonyShip
	ShipFreighter MonsterFreighter
	ShipCruise MonsterCruiseLiner
	ShipDiplomat MonsterDiplomatShip
	DesiredNumScouts 2
	MinPlanetWorthToColonize 1
	PlanetGuardPowerMult 2
	InitialDesiredScoutShipGuardPower 0
	InitialDesiredColonyShipGuardPower 20
	InitialDesiredAttackShipGuardPower 40
	GuardPowerIncreaseMult 0.5
	MinGuardPowerIncrease 10
	ShipChanceFreighterFood 0.1
	ShipChanceFreighterMinerals 0.1
	ShipChanceCruiseLiner 0.05
	ShipChanceDiplomat 0.05
	MaxNumCivilianShips 4
	CheckLostShip 1
	KnowledgeScanRange 400
	LevelConnectionScanRange 300
	UseBlockCenterForKnowledgeScan 1
	StarbaseFood StationGranary
	StarbaseMinerals StationMine
	StarbaseTech StationLibrary
	StarbaseMoney StationMarket
	StarbaseMilitary StationWatchtower
	StarbaseMilitary StationFort
	StarbaseGateChance 0.3
	MaxMilitaryStarbases 2
	StarbaseCostNonMilitaryBase 500
	StarbaseCostNonMilitaryPerLevel 50
	StarbaseCostMilitaryBase 800
	StarbaseCostMilitaryPerLevel 80

	// Services and economy.
	AnnounceGoodItemFinds 1
	VendorGoodsChance 0.2
	RepairCostMult 1
	MoneyFindMult 1
	PersonPowerMult 1
	FoodMult 1
	CombatExperienceMult 1
	SpecialCovenantItem ItemCrown
	SpecialCovenantItemPriceBase 500
	SpecialCovenantItemPricePerLevel 50
	SabotageMultForGoodFriends 0.1
	GoodRumorMultForGoodFriends 0.1
	BadRumorMultForGoodFriends -0.1
	PurificationMultForGoodFriends 0.1
	RepairWeaponMultForGoodFriends -0.1
	RepairArmorMultForGoodFriends -0.1
	MagicChanceForAllies 5
	LegendChangeCovenantMemberKilled -1
	LegendChangeCovenantMemberKilledCivilian -3
	PersistentCovenantAppearanceUnlockPoints 1
	PersistentCovenantReleasedUnlockPoints 2
	PersistentCovenantEliminatedUnlockPoints -2
	PersistentCovenantWinUnlockPointsMult 1
	PersistentCovenantUnlockPointsToLock -5
	PersistentCovenantUnlockPointsToUnlock 5

	// What it says. A line may have variants for the speaker's mood: the key followed by the mood.
	DiplomacyTextResponseOfferBlank "What do you offer?"
	DiplomacyTextResponseOfferGood "That is a fair offer."
	DiplomacyTextResponseOfferClose "We are close. Add a little more."
	DiplomacyTextResponseOfferBad "You cannot be serious."
	DiplomacyTextResponseOfferBadHateful "Leave before we lose our patience."
	DiplomacyTextResponseTrade "Let us trade."
	DiplomacyTextResponseGift "Accept this gift as a token of our friendship."
	DiplomacyTextResponseDemand "Give us what we ask, or suffer for it."
	DiplomacyTextResponseTradeAccepted "Agreed."
	DiplomacyTextResponseTradeAccepted "A good bargain."
	DiplomacyTextResponseTradeRejected "We refuse."
	DiplomacyTextResponseDemandAccepted "Very well, take it."
	DiplomacyTextResponseDemandRejected "We will not bow to you."
	DiplomacyTextResponseTradeAcceptedConfirmation "Our people will honour the trade."
	DiplomacyTextResponseTradeRejectedConfirmation "So be it."
	DiplomacyTextResponseDemandAcceptedConfirmation "Wise of you."
	DiplomacyTextResponseDemandRejectedConfirmation "You will regret this."
	DiplomacyTextResponseOfferExpired "Our offer stands no longer."
	DiplomacyTextResponseNoTradePossible "We have nothing to trade with you."
	DiplomacyTextResponseCantAfford "You cannot afford that."
	DiplomacyTextResponseDontWant "We have no use for that."
	DiplomacyTextResponseGiftAccepted "We thank you."
	ComplainStatement "Your deeds are not forgotten."
	ComplainStatementHateful "We will make you pay."
	PraiseStatement "We are grateful for your help."
	PraiseStatementDevoted "You are a true friend to our people."
	DiplomacyTextFirstContact $$StatementFirstContact$$
	DiplomacyTextFirstContactFriendly $$StatementFirstContactFriendly$$
	DiplomacyTextFirstContactDevoted $$StatementFirstContactFriendly$$
	DiplomacyTextComplement $$StatementComplement$$
	DiplomacyTextComplementDevoted $$StatementComplementDevoted$$
	DiplomacyTextInsult $$StatementInsult$$
	DiplomacyTextInsultHateful $$StatementInsultHateful$$
	DiplomacyTextProtectingPlanet $$StatementProtectingPlanet$$
	DiplomacyTextQuestForEnemy $$StatementQuestForEnemy$$
	DiplomacyTextQuestForFriend $$StatementQuestForFriend$$
	DiplomacyTextTradeWithEnemy $$StatementTradeWithEnemy$$
	DiplomacyTextKillingEnemy $$StatementKillingEnemy$$
	DiplomacyTextKillingFriend $$StatementKillingFriend$$
	DiplomacyTextKillingUs $$StatementKillingUs$$
}

// Covenant traits. A pair that excludes each other names each other both ways.
TraitWarlike
{
	Type CovenantTrait
	Name "$$TraitWarlike$$"
	Desc "$$TraitWarlikeDesc$$"
	TextureName Textures/Traits/warlike.tga
	CovMultStartWar 1.5
	CovMultStartRaid 1.5
	CovMultDiplomacyPositive 0.8
	ConflictingTrait TraitPeaceful
}

TraitPeaceful
{
	Type CovenantTrait
	Name "$$TraitPeaceful$$"
	Desc "$$TraitPeacefulDesc$$"
	TextureName Textures/Traits/peaceful.tga
	CovMultStartWar 0.5
	CovMultStartRaid 0.5
	CovMultDiplomacyPositive 1.25
	ConflictingTrait TraitWarlike
}

TraitScholarly
{
	Type CovenantTrait
	Name "$$TraitScholarly$$"
	Desc "$$TraitScholarlyDesc$$"
	TextureName Textures/Traits/scholarly.tga
	CovMultTechnologyProduced 1.3
	CovMultInfluence 1.1
}

CrimeTrespass
{
	Type Crime
	Text "$$CrimeTrespass$$"
	VictimReputationChange -1
	TownReputationChange -0.5
	CaughtHappinessChange -2
	FineMult 0.5
}
