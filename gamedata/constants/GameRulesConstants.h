// Switches of whole game features, the ways a game is won and lost with their thresholds and timers,
// the fear and legend points that feed them, and the game options.
#pragma once

class GameSystemReader;

struct GameRulesConstants
{
    // Game set-up switches.
    int ExtraCovenants = 0;
    bool SpawnConnectingGates = false;
    bool LevelUpOnDungeonDepth = false;
    bool ClearKeysOnDungeonDepth = false;
    bool UsingCovenants = false;
    bool PlayerCovenantHasName = false;
    bool PlayersShareCovenant = false;
    bool ShowCovenantLocations = false;
    bool UseTaxes = false;
    bool UseInfluence = false;
    bool UseCrystals = false;
    bool UseCrystalsAsGold = false;
    bool HaveSharedAdventures = false;
    bool CanHaveRaids = false;
    bool HavePlayerTradeRoutes = false;
    bool TownIsFirstLevel = false;
    bool CanAlwaysSeeInSameLevel = false;
    bool PlayerCovenantAFullCovenant = false;

    // Victory and defeat.
    float EconomicPointsNeededForWin = 0.0f;
    float EconomicPointsNeededForLoss = 0.0f;
    float FearPointsNeededForWin = 0.0f;
    float LegendPointsNeededForWin = 0.0f;
    float FoodMultNeededForWin = 0.0f;
    float FoodMultToStart = 0.0f;
    float FoodFromDestroyedCovenantMinBase = 0.0f;
    float FoodFromDestroyedCovenantMaxBase = 0.0f;
    float FoodFromDestroyedCovenantMinPerLevel = 0.0f;
    float FoodFromDestroyedCovenantMaxPerLevel = 0.0f;
    float EconomicPointsMult = 0.0f;
    float EconomicWinRewardMult = 0.0f;
    float WinConfirmTime = 0.0f;
    float LoseTime = 0.0f;
    bool WinConditionCovenantsEliminated = false;
    bool WinConditionAllPlayerQuestsSolved = false;
    bool WinConditionAllWorldQuestsSolved = false;
    bool WinConditionAllCovenantsAllied = false;
    bool WinConditionAlliedWithWinningCovenant = false;
    bool WinConditionEconomicPoints = false;
    bool WinConditionFearPoints = false;
    bool WinConditionLegendPoints = false;
    bool WinConditionFood = false;
    bool WinConditionAlliedVictory = false;
    bool LoseConditionCovenantEliminated = false;
    bool LoseConditionMainNpcsDead = false;
    bool LoseConditionAllCovenantsEnemies = false;
    bool LoseConditionWinningCovenantNotAlly = false;
    bool LoseConditionEconomicPoints = false;
    bool LoseConditionNoRecruits = false;
    bool ForceWin = false;
    bool ShouldSolveAllQuestsOnWin = false;
    bool ResetLoseTimer = false;

    // Fear and legend points.
    float FearChangePlanetDestroyed = 0.0f;
    float FearChangeHomePlanetDestroyed = 0.0f;
    float FearChangeCovenantMemberKilled = 0.0f;
    float FearChangePlayerResurrected = 0.0f;
    float FearChangeDoomsdayWeaponUsed = 0.0f;
    float FearChangeDestroyedRace = 0.0f;
    float LegendChangeDoomsdayWeaponUsed = 0.0f;
    float LegendChangeDestroyedRace = 0.0f;
    float LegendChangePlanetDiscovered = 0.0f;
    float LegendChangeSecretFound = 0.0f;
    float LegendChangeGateDiscovered = 0.0f;
    float LegendChangeLevelDiscovered = 0.0f;
    float LegendChangeTechnologySold = 0.0f;
    float LegendChangeCovenantDiscovered = 0.0f;

    // Game options.
    bool UsesSaveGames = false;
    bool UseNewCharSkillBonuses = false;
    bool ConfirmWin = false;
    bool UseUserDifficulty = false;
    bool PlayerGetsCreditForAllKills = false;
    bool ResurrectBackInTown = false;
    bool SaveGlobalStats = false;
    bool PersistentCharacters = false;
    bool UseStamina = false;
    bool UseDurability = false;
    bool UseSharedStash = false;

    void Read(const GameSystemReader& reader);
};
