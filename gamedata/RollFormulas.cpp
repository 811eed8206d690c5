/*
 * Turns the ranges and tables among GameData's constants into amounts, by a random draw or by a
 * lookup on a head count. The rolls go through Uniform or UniformWhole, which take their numbers
 * from the shared g_random, so the order and number of draws are part of the result: adding,
 * dropping or swapping one changes what later rolls give for the same seed. The job factors go
 * through EntryFor and use no randomness; the two rations start from one of them. With no g_random
 * set, a fixed value stands in for each draw.
 */
#include "gamedata/RollFormulas.h"

#include "core/Random.h"
#include "core/math/Scalars.h"
#include "gamedata/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Gives 0 without a generator, which makes Uniform return its first bound.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// min + draw x (max - min), one draw.
float Uniform(float min, float max)
{
    // The first bound may be the larger one: RollNpcStartingMoney passes negative bounds for a
    // debt, and the result still lies between the two.
    return min + Draw() * (max - min);
}

// A whole number from the lower to the higher bound, one draw.
int UniformWhole(int a, int b)
{
    // Sorted first, so that constants given in reverse order still form a range.
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    return g_random ? g_random->Range(low, high, 0) : low;
}
// With three entries, 0 members read entry 0, 2 read entry 2 and 7 read entry 2 as well, so entry
// 0 is the value for nobody holding the job. The empty test has to come first: last would be -1,
// and std::clamp needs a lower bound no higher than the upper one.
template <typename T> T EntryFor(const std::vector<T>& list, int members, T whenEmpty)
{
    if (list.empty())
        return whenEmpty;
    const int last = int(list.size()) - 1;
    return list[std::size_t(std::clamp(members, 0, last))];
}
} // namespace

const GameData& RollFormulas::Data() const
{
    // The cast is unchecked and holds because GameData derives from this class; the protected
    // constructor keeps a plain RollFormulas from being created by itself.
    return static_cast<const GameData&>(*this);
}

// With a base of 10 to 20, 2 to 4 per level and a MoneyChance of 0.5, level 5 gives (15 + 3 x 4) x
// 0.5 = 13.5.
float RollFormulas::GetExpectedMoney(int level) const
{
    const GameData& d = Data();
    float mean = (d.MinMoneyBase + d.MaxMoneyBase) * 0.5f;
    if (level >= 2)
        mean = mean + (d.MinMoneyPerLevel + d.MaxMoneyPerLevel) * 0.5f * (float(level) - 1.0f);
    return d.MoneyChance * mean;
}

// MoneyChance takes no part here, unlike in GetExpectedMoney.
int RollFormulas::RollMoney(int level) const
{
    const GameData& d = Data();
    const float base = Uniform(d.MinMoneyBase, d.MaxMoneyBase);
    float extra = 0.0f;
    if (level > 1)
    {
        const float steps = float(level) - 1.0f;
        // One draw covers all the levels gained: 2 to 4 per level at level 5 is a single draw from
        // 8 to 16.
        extra = Uniform(d.MinMoneyPerLevel * steps, d.MaxMoneyPerLevel * steps);
    }
    return SaturateToInt(std::floor(base + extra + 0.5f));
}

float RollFormulas::RollNpcStartingMoney(int level, bool noDebt) const
{
    const GameData& d = Data();
    float expected = GetExpectedMoney(level);
    // The order of the tests matters: Draw runs last, so noDebt or a chance of 0 uses up no number
    // from the stream.
    if (!noDebt && d.NpcStartingMoneyDebtChance > 0.0f && Draw() < d.NpcStartingMoneyDebtChance)
        expected = -expected;
    return Uniform(d.NpcStartingMoneyMinMult * expected, d.NpcStartingMoneyMaxMult * expected);
}

float RollFormulas::RollCraftingItemAmount(int level) const
{
    const GameData& d = Data();
    float amount = Uniform(d.MinCraftingItemBase, d.MaxCraftingItemBase);
    if (level >= 2)
    {
        const float steps = float(level) - 1.0f;
        amount = amount + Uniform(d.MinCraftingItemPerLevel * steps, d.MaxCraftingItemPerLevel * steps);
    }
    return amount;
}

int RollFormulas::RollInitialDurability(int maxDurability) const
{
    const GameData& d = Data();
    // Halves round up: shares of 0.25 and 0.75 of a maximum of 50 give 12.5 and 37.5, so the roll
    // runs from 13 to 38.
    const int low = SaturateToInt(std::floor(d.InitDurabilityMin * float(maxDurability) + 0.5f));
    const int high = SaturateToInt(std::floor(d.InitDurabilityMax * float(maxDurability) + 0.5f));
    return UniformWhole(low, high);
}

int RollFormulas::RollStartingHappiness() const
{
    return UniformWhole(Data().HappinessStartMin, Data().HappinessStartMax);
}

int RollFormulas::RollFoodFromDestroyedCovenant(int level) const
{
    const GameData& d = Data();
    const float steps = float(level) - 1.0f;
    // The fraction is dropped, not rounded: 7.9 becomes 7, where RollMoney would give 8. Both
    // bounds grow with the level before the single draw.
    return SaturateToInt(std::floor(
        Uniform(d.FoodFromDestroyedCovenantMinBase + steps * d.FoodFromDestroyedCovenantMinPerLevel,
                d.FoodFromDestroyedCovenantMaxBase + steps * d.FoodFromDestroyedCovenantMaxPerLevel)));
}

float RollFormulas::RollSpouseReputation() const
{
    return Uniform(Data().ReputationStartSpouseMin, Data().ReputationStartSpouseMax);
}

float RollFormulas::RollReducePowerLoadMult() const
{
    return Uniform(Data().ReducePowerLoadMinReduceMult, Data().ReducePowerLoadMaxReduceMult);
}

float RollFormulas::RollDurabilityIncreaseMult() const
{
    return Uniform(Data().IncreaseDurabilityMinIncreaseMult, Data().IncreaseDurabilityMaxIncreaseMult);
}

float RollFormulas::RollDurabilityDamageMult() const
{
    return Uniform(Data().IncreaseDurabilityMinDamageMult, Data().IncreaseDurabilityMaxDamageMult);
}

float RollFormulas::RollHuntFood() const
{
    return Uniform(Data().HuntBaseFoodMin, Data().HuntBaseFoodMax);
}

float RollFormulas::RollHealthPotionForage() const
{
    return Uniform(Data().HealthPotionForageMin, Data().HealthPotionForageMax);
}

float RollFormulas::RollManaPotionForage() const
{
    return Uniform(Data().ManaPotionForageMin, Data().ManaPotionForageMax);
}

float RollFormulas::GetFoodPreparerMult(int members) const
{
    return EntryFor(Data().FoodPreparerMult, members, 1.0f);
}

float RollFormulas::GetEntertainerHappinessMult(int members) const
{
    return EntryFor(Data().EntertainerHappinessMult, members, 1.0f);
}

float RollFormulas::GetDiplomatPositiveMult(int members) const
{
    return EntryFor(Data().DiplomatPositiveDiplomacyMult, members, 1.0f);
}

float RollFormulas::GetDiplomatNegativeMult(int members) const
{
    return EntryFor(Data().DiplomatNegativeDiplomacyMult, members, 1.0f);
}

int RollFormulas::GetSalvagerMagicChance(int members) const
{
    return EntryFor(Data().SalvagerMagicChance, members, 0);
}

float RollFormulas::GetGuardTrainerHealthMult(int members) const
{
    return EntryFor(Data().GuardTrainerGuardHealthMult, members, 1.0f);
}

float RollFormulas::GetSpyNpcMult(int members) const
{
    return EntryFor(Data().SpyNpcMult, members, 1.0f);
}

float RollFormulas::GetIdentifyItemNpcMult(int members) const
{
    return EntryFor(Data().IdentifyItemNpcMult, members, 1.0f);
}

float RollFormulas::GetTrackingNpcMult(int members) const
{
    return EntryFor(Data().TrackingNpcMult, members, 1.0f);
}

int RollFormulas::GetFullRation(int foodPreparers) const
{
    const float ration = GetFoodPreparerMult(foodPreparers) * float(Data().FullRationAmount);
    // A ration of 7.5 becomes 7 or 8 with a generator and 7 without one.
    return g_random ? g_random->RoundProbabilistic(ration) : SaturateToInt(std::floor(ration));
}

int RollFormulas::GetLimitedRation(int foodPreparers) const
{
    const float ration = GetFoodPreparerMult(foodPreparers) * float(Data().LimitedRationAmount);
    return g_random ? g_random->RoundProbabilistic(ration) : SaturateToInt(std::floor(ration));
}
