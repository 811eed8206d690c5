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
