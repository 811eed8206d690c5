#include "gamedata/constants/EconomyConstants.h"

#include "gamedata/GameSystemReader.h"

void EconomyConstants::Read(const GameSystemReader& reader)
{
    // Prices, vendors and services.
    MinSellPercent = reader.Float("MinSellPercent");
    MaxSellPercent = reader.Float("MaxSellPercent");
    MinRepairCostPercent = reader.Float("MinRepairCostPercent");
    MaxRepairCostPercent = reader.Float("MaxRepairCostPercent");
    MinSalvageCostPercent = reader.Float("MinSalvageCostPercent");
    MaxSalvageCostPercent = reader.Float("MaxSalvageCostPercent");
    MinIdentifyCostPercent = reader.Float("MinIdentifyCostPercent");
    MaxIdentifyCostPercent = reader.Float("MaxIdentifyCostPercent");
    TradeAdditionPercent = reader.Float("TradeAdditionPercent");
    GamblePercent = reader.Float("GamblePercent");
    GamblePriceMult = reader.Float("GamblePriceMult");
    GamblePriceBase = reader.Float("GamblePriceBase");
    GamblePricePerLevel = reader.Float("GamblePricePerLevel");
    GambleSmallWinChance = reader.Float("GambleSmallWinChance");
    GambleSmallWinMult = reader.Float("GambleSmallWinMult");
    GambleBigWinChance = reader.Float("GambleBigWinChance");
    GambleBigWinMult = reader.Float("GambleBigWinMult");
    SearchForItemPriceBase = reader.Float("SearchForItemPriceBase");
    SearchForItemPricePerLevel = reader.Float("SearchForItemPricePerLevel");
    SearchForEnemyPriceBase = reader.Float("SearchForEnemyPriceBase");
    SearchForEnemyPricePerLevel = reader.Float("SearchForEnemyPricePerLevel");
    CloneCostBase = reader.Float("CloneCostBase");
    CloneCostPerLevel = reader.Float("CloneCostPerLevel");
    SubraceStartingGoldMult = reader.Float("SubraceStartingGoldMult");
    VendorMarketValueMult = reader.Float("VendorMarketValueMult");
    VendorMarketSellPercent = reader.Float("VendorMarketSellPercent");
    TradingPostSkipEmptySlotMult = reader.Float("TradingPostSkipEmptySlotMult");
    MinSellPercentPrice = reader.Int("MinSellPercentPrice");
    TradingPostExtraMagicChance = reader.Int("TradingPostExtraMagicChance");
    VendorsUseRealMoney = reader.Flag("VendorsUseRealMoney");
    CovenantsPayForQuests = reader.Flag("CovenantsPayForQuests");
}
