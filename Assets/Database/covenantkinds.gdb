// Further covenant kinds of the starter game. Each inherits a kind of "covenants.gdb" and sets what
// makes it different.

// Traders who sell services and rarely fight.
CovenantMerchants
{
	Base CovenantCommon
	Name "Merchant League"
	ShortName Merchants
	// The ships it sends on its errands.
	ShipColony MonsterColonyShip
	ShipFreighter MonsterFreighter
	ShipCruise MonsterCruiseLiner
	ShipDiplomat MonsterDiplomatShip
	Desc "$$CovenantMerchantsDesc$$"
	Color Gold
	CrestName Textures/Crests/merchants.tga
	PortraitName Textures/Portraits/merchants.tga
	Trait TraitHonorable
	StartingRelation 60
	RelationForNonAggresionPact 55
	RelationForAlliance 80
	RelationStartRaidAverage 5
	TradeChanceItem 70
	TradeChanceStartY 15
	TradeChanceEndY 60
	CanGamble 1
	CanReducePowerLoad 1
	CanEnhanceItem 1
	CanIncreaseDurability 1
	CanCustomOrder 1
	CanOrderNewItem 1
	CanOrderNewGoodsItem 1
	CanRetrain 1
	Beacon ItemBeaconMerchants
	BuyUnneededItems 1
	RepairCostMult 0.8
	CanUnlockStart 1
	DiplomacyTextResponseTradeAccepted "Pleasure doing business."
	DiplomacyTextResponseOfferGoodDevoted "For you, friend, gladly."
}

// Bandits who raid more often and settle for little.
CovenantRaiders
{
	Base CovenantBandits
	Name "Red Raiders"
	ShortName Raiders
	Desc "$$CovenantRaidersDesc$$"
	Color Red
	CrestName Textures/Crests/raiders.tga
	PortraitName Textures/Portraits/raiders.tga
	Trait TraitWarlike
	StartingRelation 20
	MaxRaidGroupSize 8
	RelationStartRaidEasy 20
	RelationStartRaidAverage 30
	RelationStartRaidHard 35
	RelationStartRaidVeryHard 40
	StartingRelationCovenantBandits 70
	CanUnlockStart 1
}

// Bandits who rose against their own: what a split or an overthrow of the Bandits makes.
CovenantBanditRebels
{
	Base CovenantBandits
	Name "Free Brigands"
	ShortName Brigands
	Color Orange
	CrestName Textures/Crests/rebels.tga
	PortraitName Textures/Portraits/rebels.tga
	Rebels 1
	CanStart 0
	CanUnlockStart 0
	StartingRelationCovenantBandits 10
}

// A subrace of the Bandits, drawn after a planet that breaks away.
CovenantBanditsShadow
{
	Base CovenantBandits
	Name "Shadow Bandits"
	ShortName Shadows
	Color DarkSlateGrey
	CrestName Textures/Crests/shadow.tga
	PortraitName Textures/Portraits/shadow.tga
	CanStart 0
	CanUnlockStart 0
}

// What undead killers found when they take a planet.
RaceShadowSubraceZombie
{
	Base CovenantCommon
	Name "The Risen"
	ShortName Risen
	Color DarkGreen
	UndeadInfection 1
	CanStart 0
	CanUnlockStart 0
	StartingRelation 5
}
