/*
 * Computes the economy's amounts from constants held in GameData, which it reaches by casting
 * itself, as it has no fields of its own. Most methods follow one path: scale a base by level,
 * adjust it for relation or circumstances, optionally apply the price increase, and round last.
 * The price increase is not linear, so whether it comes before or after a division, multiplier or
 * rounding changes the result. The file-local helpers hold the shared level, relation and rounding
 * rules.
 */
#include "gamedata/PriceFormulas.h"

#include "core/EnumNames.h"
#include "core/math/Scalars.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ModifierFormulas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Also the width of each half of the relation scale, which is why the formulas divide by it as
// well as compare with it.
constexpr float kNeutralRelation = 50.0f;
// The groups whose items an identify-all pays for: Main, Equipment and Bag1 to Bag4.
constexpr int kIdentifyGroups = InventoryGroupIndex::Bag4 + 1;
int Ceil(float x)
{
    return SaturateToInt(std::ceil(x));
}

int Floor(float x)
{
    return SaturateToInt(std::floor(x));
}

int Round(float x)
{
    // Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
    return SaturateToInt(std::floor(x + 0.5f));
}

// base + (level - 1) x perLevel, the step only above level 1.
float LevelScaled(float base, float perLevel, int level)
{
    // With base 100 and 20 per level, levels 0 and 1 both give 100 and level 3 gives 140. The
    // level becomes a float before the subtraction, so no integer arithmetic can overflow.
    return level > 1 ? base + (float(level) - 1.0f) * perLevel : base;
}

// The enemy factor at relation 0, 1 at 50, the ally factor at 100.
float RelationFactor(float relation, float allyMult, float enemyMult)
{
    // Both halves meet at 1 for relation 50. With an ally factor of 0.5, relation 75 gives 0.75;
    // with an enemy factor of 2, relation 25 gives 1.5. The relation is not clamped here, so a
    // value outside 0 to 100 extends the line.
    if (relation > kNeutralRelation)
        return 1.0f + (relation - kNeutralRelation) / kNeutralRelation * (allyMult - 1.0f);
    return enemyMult + (1.0f - enemyMult) * relation / kNeutralRelation;
}

// The list's factor for a count held to the list's ends; 1 for an empty list.
float FactorAt(const std::vector<float>& factors, int count)
{
    if (factors.empty())
        return 1.0f;
    if (count < 0)
        count = 0;
    // In a list of three, a count of 7 uses the last entry and a count of -1 the first.
    if (count >= int(factors.size()))
        count = int(factors.size()) - 1;
    return factors[std::size_t(count)];
}
} // namespace

const GameData& PriceFormulas::Data() const
{
    // Valid only because the object is the base part of a GameData; the protected constructor
    // keeps callers from creating a PriceFormulas by itself. The cast needs the full GameData
    // definition, hence its place here and not in the header.
    return static_cast<const GameData&>(*this);
}

float PriceFormulas::GetPriceIncreaseMult(float amount) const
{
    const float interval = Data().IntervalForPriceIncrease;
    const float step = Data().PriceIncreaseEachInterval;
    // With interval 1000 and step 10, an amount of 4000 gives 1 + 5 x 10 x 0.01 = 1.5. Because of
    // the added 1, even a tiny positive amount starts at about 1.1 and not at 1.
    if (interval > 0.0f && amount > 0.0f)
        return 1.0f + (amount / interval + 1.0f) * step * (step / interval);
    return 1.0f;
}

float PriceFormulas::WithPriceIncrease(float x) const
{
    // The amount sets its own multiplier, so large sums grow quadratically: with the constants of
    // that example, 4000 becomes 6000. A negative x comes back unchanged.
    return x * GetPriceIncreaseMult(x);
}

float PriceFormulas::VendorPercent(float price, float minPercent, float maxPercent) const
{
    const int threshold = Data().MinSellPercentPrice;
    // One threshold serves the sell, repair, salvage and identify percentages alike. For a price
    // of 0 or more, this return also covers a threshold of 0 or less, so the division below then
    // has a positive divisor.
    if (price >= float(threshold))
        return minPercent;
    const GameSystemReader reader(Data().GameSystemEntry, &Data());
    // With max 0.5, min 0.1 and threshold 1000, a price of 250 gives 0.5 - 0.4 x 0.25 = 0.4.
    return maxPercent -
           (maxPercent - minPercent) * reader.Divide(price, float(threshold), "MinSellPercentPrice");
}

float PriceFormulas::GetSellPercent(float price) const
{
    return VendorPercent(price, Data().MinSellPercent, Data().MaxSellPercent);
}

float PriceFormulas::GetRepairCostPercent(float price) const
{
    return VendorPercent(price, Data().MinRepairCostPercent, Data().MaxRepairCostPercent);
}

float PriceFormulas::GetSalvageCostPercent(float price) const
{
    return VendorPercent(price, Data().MinSalvageCostPercent, Data().MaxSalvageCostPercent);
}

float PriceFormulas::GetIdentifyCostPercent(float price) const
{
    return VendorPercent(price, Data().MinIdentifyCostPercent, Data().MaxIdentifyCostPercent);
}

int PriceFormulas::GetItemIdentifyCost(const ItemBase* item) const
{
    if (!item || !item->IsMagic())
        return 0;
    const float value = float(item->GetValue(true));
    // The fee is a share of the item's sell price, not of its full value, and both percentages are
    // looked up from that full value. A value of 1000 with 0.25 to identify and 0.5 to sell costs
    // 125.
    return Ceil(GetIdentifyCostPercent(value) * value * GetSellPercent(value));
}

int PriceFormulas::GetInventoryIdentifyCost(const InventoryBase* inventory) const
{
    if (!inventory)
        return 0;
    // Summed in 64 bits so that many large fees cannot wrap; the total is cut to the int range
    // only at the end.
    int64_t total = 0;
    for (int group = 0; group < kIdentifyGroups; ++group)
    {
        const InventoryGroup* slots = inventory->GetGroup(group);
        if (!slots || slots->borrowed)
            continue;
        // Each fee is rounded up before it is added, so the total equals the sum of the single
        // fees: two items at 10.2 cost 22, not 21. A null item adds 0.
        for (int slot = 0; slot < slots->GetSlotCount(); ++slot)
            total += GetItemIdentifyCost(slots->GetItem(slot));
    }
    return total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(total);
}

int PriceFormulas::GetPointsValue(float full, float current) const
{
    const float x = (full - current) * Data().ValueEachPoint[ItemAttribute::StructureRepair];
    // When current exceeds full, x is negative and passes through the price increase unchanged,
    // and the max then turns it into 0.
    return Floor(std::max(0.0f, WithPriceIncrease(x)));
}

int PriceFormulas::GetTrainingCost(int points) const
{
    return Floor(WithPriceIncrease(float(points) * Data().ValueEachPoint[ItemAttribute::Training]));
}

int PriceFormulas::GetUntrainingCost(int points) const
{
    return Floor(WithPriceIncrease(float(points) * Data().ValueEachPoint[ItemAttribute::Untraining]));
}

int PriceFormulas::GetDonationValue(int level) const
{
    // The price increase sees the amount after DonationMult, so that multiplier also affects how
    // strongly the donation grows.
    return Ceil(WithPriceIncrease(Data().GetExpectedMoney(level) * Data().DonationMult));
}

int PriceFormulas::GetOrderNewItemCost(int level) const
{
    // The three order costs stop at level scaling; unlike the search prices below, they get no
    // price increase.
    return Ceil(LevelScaled(Data().OrderNewItemBaseCost, Data().OrderNewItemPerLevelCost, level));
}

int PriceFormulas::GetOrderNewGoodsItemCost(int level) const
{
    return Ceil(LevelScaled(Data().OrderNewGoodsItemBaseCost, Data().OrderNewGoodsItemPerLevelCost, level));
}

int PriceFormulas::GetOrderNewCrewCost(int level) const
{
    return Ceil(LevelScaled(Data().OrderNewCrewBaseCost, Data().OrderNewCrewPerLevelCost, level));
}

int PriceFormulas::GetSearchForItemPrice(int level) const
{
    // The increase works on the finished level price. Applying it to base and step separately
    // would give another sum, since the multiplier depends on the amount.
    return Ceil(WithPriceIncrease(
        LevelScaled(Data().SearchForItemPriceBase, Data().SearchForItemPricePerLevel, level)));
}

int PriceFormulas::GetSearchForEnemyPrice(int level) const
{
    return Ceil(WithPriceIncrease(
        LevelScaled(Data().SearchForEnemyPriceBase, Data().SearchForEnemyPricePerLevel, level)));
}

int PriceFormulas::GetMineralsPerFreighter(int level) const
{
    // Yields are rounded down, whereas the order costs above are rounded up.
    return Floor(LevelScaled(Data().MineralsPerFreighterBase, Data().MineralsPerFreighterPerLevel, level));
}

int PriceFormulas::GetMoneyPerCruiseLiner(int level) const
{
    return Floor(LevelScaled(Data().MoneyPerCruiseLinerBase, Data().MoneyPerCruiseLinerPerLevel, level));
}

int PriceFormulas::GetAlternativeWeight(int level) const
{
    return Ceil(LevelScaled(Data().AlternativeWeightBase, Data().AlternativeWeightPerLevel, level));
}

float PriceFormulas::GetPlanetKnowledgeValue(int level) const
{
    return LevelScaled(Data().PlanetKnowledgeValueBase, Data().PlanetKnowledgeValuePerLevel, level);
}

int PriceFormulas::GetGamblePrice(int level) const
{
    // LevelScaled is not used because it would hold level 0 at the base price.
    return Round(Data().GamblePriceBase + (float(level) - 1.0f) * Data().GamblePricePerLevel);
}

int PriceFormulas::GetGambleSmallWin(int level) const
{
    // Wins are multiples of the rounded stake, the amount GetGamblePrice reports. A raw price of
    // 12.4 is a stake of 12, and a multiplier of 1.5 then wins 18, where the raw price would give
    // 19.
    return Round(float(GetGamblePrice(level)) * Data().GambleSmallWinMult);
}

int PriceFormulas::GetGambleBigWin(int level) const
{
    return Round(float(GetGamblePrice(level)) * Data().GambleBigWinMult);
}

int PriceFormulas::GetCustomOrderCost(int itemLevel, int vendorLevel) const
{
    // Added in 64 bits so that a very high vendor level cannot wrap into a low cap. With vendor
    // level 20 and a boost of 5, an item of level 30 is priced as 25 and one of level 22 as 22.
    const int64_t cap = int64_t(vendorLevel) + Data().CustomOrderVendorLevelBoost;
    const int level = int64_t(itemLevel) < cap ? itemLevel : int(cap);
    return Ceil(LevelScaled(Data().CustomOrderCostBase, Data().CustomOrderCostPerLevel, level));
}

int PriceFormulas::GetOrderBombCost(int level, float relation) const
{
    const float cost = Data().OrderBombBaseCost + (float(level) - 1.0f) * Data().OrderBombPerLevelCost;
    return Ceil(RelationFactor(relation, Data().OrderBombAllyCostMult, Data().OrderBombEnemyCostMult) * cost);
}

int PriceFormulas::HireSpyCost(float wellCraftedCostPerLevel, float costMult, int level, float relation) const
{
    // This base equals the cost of the matching well-crafted operation run from the target planet,
    // rounding included. The spy's multiplier and the relation factor come after the price
    // increase, so they scale the result without changing the growth.
    const int base = Ceil(WithPriceIncrease(wellCraftedCostPerLevel * float(level)));
    const float cost = costMult * float(base);
    return Ceil(RelationFactor(relation, Data().HireSpyAllyCostMult, Data().HireSpyEnemyCostMult) * cost);
}

int PriceFormulas::GetHireSpyCost(int level, float relation) const
{
    return HireSpyCost(Data().PropagandaCostPerLevel[RumorPlanning::WellCrafted],
                       Data().HireSpyPropagandaCostMult, level, relation);
}

int PriceFormulas::GetHireSpyEspionageCost(int level, float relation) const
{
    return HireSpyCost(Data().EspionageCostPerLevel[RumorPlanning::WellCrafted],
                       Data().HireSpyEspionageCostMult, level, relation);
}

int PriceFormulas::GetHireSpySabotageCost(int level, float relation) const
{
    return HireSpyCost(Data().SabotageCostPerLevel[RumorPlanning::WellCrafted],
                       Data().HireSpySabotageCostMult, level, relation);
}

int PriceFormulas::GetHireSpyPositiveRumorCost(int level, float relation) const
{
    // Positive and negative rumors start from the same per-level cost and differ only in their
    // multiplier.
    return HireSpyCost(Data().RumorCostPerLevel[RumorPlanning::WellCrafted],
                       Data().HireSpyPositiveRumorCostMult, level, relation);
}

int PriceFormulas::GetHireSpyNegativeRumorCost(int level, float relation) const
{
    return HireSpyCost(Data().RumorCostPerLevel[RumorPlanning::WellCrafted],
                       Data().HireSpyNegativeRumorCostMult, level, relation);
}

float PriceFormulas::GetJumpGatePrice(int level, float relation, int sharers) const
{
    // Callers pass at least one sharer; without one nobody pays anything.
    if (sharers < 1)
        return 0.0f;
    const GameData& d = Data();
    const float cost = LevelScaled(d.JumpGatePriceBase, d.JumpGatePricePerLevel, level);
    const float neutral = d.JumpGatePriceMultNeutral;
    // Like RelationFactor, but the value at 50 is a constant instead of 1, and both halves must
    // meet there. With hate 3, neutral 2 and love 1, relation 25 gives 2.5 and relation 75 gives
    // 1.5.
    const float factor =
        relation >= kNeutralRelation
            ? neutral + (relation - kNeutralRelation) / kNeutralRelation * (d.JumpGatePriceMultLove - neutral)
            : d.JumpGatePriceMultHate + (neutral - d.JumpGatePriceMultHate) * relation / kNeutralRelation;
    // The split comes before the price increase, so each sharer's growth follows the smaller part.
    // With interval 1000 and step 10, a cost of 4000 is 6000 for one payer but 2600 each for two.
    // The result stays unrounded.
    return WithPriceIncrease(factor * cost / float(sharers));
}

int PriceFormulas::GetCeasefireCost(int level, float relation) const
{
    float cost = LevelScaled(Data().CeasefireCostBase, Data().CeasefireCostPerLevel, level);
    // The share of CeasefireHateMult runs from 0 at relation 50 to all of it at 0; relation 20
    // applies 0.6 of it.
    if (relation < kNeutralRelation)
        cost = ApplySignedMult(cost,
                               (kNeutralRelation - relation) / kNeutralRelation * Data().CeasefireHateMult);
    return Ceil(cost);
}

int PriceFormulas::SpyOperationCost(const std::array<float, 3>& costPerLevel, float notAtPlanetMult,
                                    int planning, int level, bool atPlanet) const
{
    // The planning kind is used directly as the array index, so this check must come before the
    // lookup.
    if (planning < 0 || planning >= int(costPerLevel.size()))
        return 0;
    float cost = costPerLevel[std::size_t(planning)] * float(level);
    // The surcharge is applied before the price increase, so it raises the growth multiplier too.
    if (!atPlanet)
        cost = cost * notAtPlanetMult;
    return Ceil(WithPriceIncrease(cost));
}

int PriceFormulas::GetRumorCost(int planning, int level, bool atPlanet) const
{
    return SpyOperationCost(Data().RumorCostPerLevel, Data().RumorNotAtPlanetCostMult, planning, level,
                            atPlanet);
}

int PriceFormulas::GetPropagandaCost(int planning, int level, bool atPlanet) const
{
    return SpyOperationCost(Data().PropagandaCostPerLevel, Data().PropagandaNotAtPlanetCostMult, planning,
                            level, atPlanet);
}

int PriceFormulas::GetEspionageCost(int planning, int level, bool atPlanet) const
{
    return SpyOperationCost(Data().EspionageCostPerLevel, Data().EspionageNotAtPlanetCostMult, planning,
                            level, atPlanet);
}

int PriceFormulas::GetSabotageCost(int planning, int level, bool atPlanet) const
{
    return SpyOperationCost(Data().SabotageCostPerLevel, Data().SabotageNotAtPlanetCostMult, planning, level,
                            atPlanet);
}

int PriceFormulas::GetCraftingCost(int craftingType, int level, int modifiers, int crafters) const
{
    if (craftingType < 0 || craftingType >= CraftingConstants::kCraftingTypes)
        return 0;
    const GameData& d = Data();
    const std::size_t t = std::size_t(craftingType);
    float cost = d.CraftingBaseCost[t];
    if (level > 1)
        cost = cost + d.CraftingPerLevelCost[t] * (float(level) - 1.0f);
    if (modifiers > 1)
        cost = cost + d.CraftingPerModifierCost[t] * (float(modifiers) - 1.0f);
    // Inflation comes after both additions and therefore scales the modifier cost as well. With
    // base 100, 10 per level and 20 per modifier, level 3 with two modifiers reaches 140, which is
    // then adjusted by twice the inflation constant.
    if (level > 1)
        cost = ApplySignedMult(cost, d.CraftingCostInflation[t] * (float(level) - 1.0f));
    return Ceil(FactorAt(d.CraftingAppropriateCrafterMult, crafters) * cost);
}

int PriceFormulas::GetEnhanceCost(int value, int rarity) const
{
    // Rarity 0 costs exactly the item's value. With 0.5 per rarity, a value of 200 at rarity 2
    // costs 400.
    return Ceil((Data().EnhanceItemCostMultPerRarity * float(rarity) + 1.0f) * float(value));
}
