// What vendors charge and pay: selling, repairing, salvaging, identifying, gambling, searches, clones
// and markets.
#pragma once

class GameSystemReader;

struct EconomyConstants
{
    // Prices, vendors and services.
    float MinSellPercent = 0.0f;
    float MaxSellPercent = 0.0f;
    float MinRepairCostPercent = 0.0f;
    float MaxRepairCostPercent = 0.0f;
    float MinSalvageCostPercent = 0.0f;
    float MaxSalvageCostPercent = 0.0f;
    float MinIdentifyCostPercent = 0.0f;
    float MaxIdentifyCostPercent = 0.0f;
    float TradeAdditionPercent = 0.0f;
    float GamblePercent = 0.0f;
    float GamblePriceMult = 0.0f;
    float GamblePriceBase = 0.0f;
    float GamblePricePerLevel = 0.0f;
    float GambleSmallWinChance = 0.0f;
    float GambleSmallWinMult = 0.0f;
    float GambleBigWinChance = 0.0f;
    float GambleBigWinMult = 0.0f;
    float SearchForItemPriceBase = 0.0f;
    float SearchForItemPricePerLevel = 0.0f;
    float SearchForEnemyPriceBase = 0.0f;
    float SearchForEnemyPricePerLevel = 0.0f;
    float CloneCostBase = 0.0f;
    float CloneCostPerLevel = 0.0f;
    float SubraceStartingGoldMult = 0.0f;
    float VendorMarketValueMult = 0.0f;
    float VendorMarketSellPercent = 0.0f;
    float TradingPostSkipEmptySlotMult = 0.0f;
    int MinSellPercentPrice = 0;
    int TradingPostExtraMagicChance = 0;
    bool VendorsUseRealMoney = false;
    bool CovenantsPayForQuests = false;

    void Read(const GameSystemReader& reader);
};
