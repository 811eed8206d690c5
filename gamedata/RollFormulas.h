// The amounts the server hands out: money carried by monsters and NPCs, crafting materials, an
// item's starting durability, NPCs' starting happiness and spouse reputation, food from hunts and
// destroyed covenants, forage finds, the random factors of a few crafting services, and the
// effect of covenant members with support jobs. Every roll draws from stream 0, one Random::Float
// per draw in the order written, so the same seed gives the same amounts on every machine.
//
// GameData inherits these; they read its "GameSystem" constants.
#pragma once

class GameData;

class RollFormulas
{
public:
    // The mean money of a kill at the level; levels 0 and 1 give the base mean.
    float GetExpectedMoney(int level) const;

    // One draw, and a second above level 1.
    int RollMoney(int level) const;
    // Around the expected money; in debt (negative) with "NpcStartingMoneyDebtChance", which costs a
    // draw of its own, unless noDebt is set or the chance is 0.
    float RollNpcStartingMoney(int level, bool noDebt) const;
    // One draw, and a second from level 2.
    float RollCraftingItemAmount(int level) const;
    // A whole number between the two rounded shares of the maximum durability; one draw.
    int RollInitialDurability(int maxDurability) const;
    // A whole number from "HappinessStartMin" to "HappinessStartMax"; one draw.
    int RollStartingHappiness() const;
    int RollFoodFromDestroyedCovenant(int level) const;

    // One draw each, between the constants' minimum and maximum.
    float RollSpouseReputation() const;
    float RollReducePowerLoadMult() const;
    float RollDurabilityIncreaseMult() const;
    float RollDurabilityDamageMult() const;
    float RollHuntFood() const;
    float RollHealthPotionForage() const;
    float RollManaPotionForage() const;

    // The factor for a number of members holding the job, held to the list's ends; 1 for an empty
    // list (0 for the salvagers' chance).
    float GetFoodPreparerMult(int members) const;
    float GetEntertainerHappinessMult(int members) const;
    float GetDiplomatPositiveMult(int members) const;
    float GetDiplomatNegativeMult(int members) const;
    int GetSalvagerMagicChance(int members) const;
    float GetGuardTrainerHealthMult(int members) const;
    float GetSpyNpcMult(int members) const;
    float GetIdentifyItemNpcMult(int members) const;
    float GetTrackingNpcMult(int members) const;
    // The same factors by the names the covenant screens use.
    float GetHappinessBonus(int members) const { return GetEntertainerHappinessMult(members); }
    float GetDiplomacyBonus(int members) const { return GetDiplomatPositiveMult(members); }
    int GetSalvageBonus(int members) const { return GetSalvagerMagicChance(members); }
    float GetGuardHealthBonus(int members) const { return GetGuardTrainerHealthMult(members); }
    float GetSpyCostMult(int members) const { return GetSpyNpcMult(members); }
    float GetIdentifyCostMult(int members) const { return GetIdentifyItemNpcMult(members); }
    float GetTrackingCostMult(int members) const { return GetTrackingNpcMult(members); }
    float GetFoodUsagePerMealMult(int members) const { return GetFoodPreparerMult(members); }

    // A ration scaled by the food preparers and rounded up with the probability of its fraction.
    int GetFullRation(int foodPreparers) const;
    int GetLimitedRation(int foodPreparers) const;

protected:
    RollFormulas() = default;

private:
    const GameData& Data() const;
};
