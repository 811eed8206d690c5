#include "gamedata/constants/GameRulesConstants.h"

#include "gamedata/GameSystemReader.h"

void GameRulesConstants::Read(const GameSystemReader& reader)
{
    // Game set-up switches.
    ExtraCovenants = reader.Int("ExtraCovenants");
    SpawnConnectingGates = reader.Flag("SpawnConnectingGates");
    LevelUpOnDungeonDepth = reader.Flag("LevelUpOnDungeonDepth");
    ClearKeysOnDungeonDepth = reader.Flag("ClearKeysOnDungeonDepth");
    UsingCovenants = reader.Flag("UsingCovenants");
    PlayerCovenantHasName = reader.Flag("PlayerCovenantHasName");
    PlayersShareCovenant = reader.Flag("PlayersShareCovenant");
    ShowCovenantLocations = reader.Flag("ShowCovenantLocations");
    UseTaxes = reader.Flag("UseTaxes");
    UseInfluence = reader.Flag("UseInfluence");
    UseCrystals = reader.Flag("UseCrystals");
    UseCrystalsAsGold = reader.Flag("UseCrystalsAsGold");
    HaveSharedAdventures = reader.Flag("HaveSharedAdventures");
    CanHaveRaids = reader.Flag("CanHaveRaids");
    HavePlayerTradeRoutes = reader.Flag("HavePlayerTradeRoutes");
    TownIsFirstLevel = reader.Flag("TownIsFirstLevel");
    CanAlwaysSeeInSameLevel = reader.Flag("CanAlwaysSeeInSameLevel");
    PlayerCovenantAFullCovenant = reader.Flag("PlayerCovenantAFullCovenant");

    // Victory and defeat.
    EconomicPointsNeededForWin = reader.Float("EconomicPointsNeededForWin");
    EconomicPointsNeededForLoss = reader.Float("EconomicPointsNeededForLoss");
    FearPointsNeededForWin = reader.Float("FearPointsNeededForWin");
    LegendPointsNeededForWin = reader.Float("LegendPointsNeededForWin");
    FoodMultNeededForWin = reader.Float("FoodMultNeededForWin");
    FoodMultToStart = reader.Float("FoodMultToStart");
    FoodFromDestroyedCovenantMinBase = reader.Float("FoodFromDestroyedCovenantMinBase");
    FoodFromDestroyedCovenantMaxBase = reader.Float("FoodFromDestroyedCovenantMaxBase");
    FoodFromDestroyedCovenantMinPerLevel = reader.Float("FoodFromDestroyedCovenantMinPerLevel");
    FoodFromDestroyedCovenantMaxPerLevel = reader.Float("FoodFromDestroyedCovenantMaxPerLevel");
    EconomicPointsMult = reader.Float("EconomicPointsMult");
    EconomicWinRewardMult = reader.Float("EconomicWinRewardMult");
    WinConfirmTime = reader.Float("WinConfirmTime");
    LoseTime = reader.Float("LoseTime");
    WinConditionCovenantsEliminated = reader.Flag("WinConditionCovenantsEliminated");
    WinConditionAllPlayerQuestsSolved = reader.Flag("WinConditionAllPlayerQuestsSolved");
    WinConditionAllWorldQuestsSolved = reader.Flag("WinConditionAllWorldQuestsSolved");
    WinConditionAllCovenantsAllied = reader.Flag("WinConditionAllCovenantsAllied");
    WinConditionAlliedWithWinningCovenant = reader.Flag("WinConditionAlliedWithWinningCovenant");
    WinConditionEconomicPoints = reader.Flag("WinConditionEconomicPoints");
    WinConditionFearPoints = reader.Flag("WinConditionFearPoints");
    WinConditionLegendPoints = reader.Flag("WinConditionLegendPoints");
    WinConditionFood = reader.Flag("WinConditionFood");
    WinConditionAlliedVictory = reader.Flag("WinConditionAlliedVictory");
    LoseConditionCovenantEliminated = reader.Flag("LoseConditionCovenantEliminated");
    LoseConditionMainNpcsDead = reader.Flag("LoseConditionMainNpcsDead");
    LoseConditionAllCovenantsEnemies = reader.Flag("LoseConditionAllCovenantsEnemies");
    LoseConditionWinningCovenantNotAlly = reader.Flag("LoseConditionWinningCovenantNotAlly");
    LoseConditionEconomicPoints = reader.Flag("LoseConditionEconomicPoints");
    LoseConditionNoRecruits = reader.Flag("LoseConditionNoRecruits");
    ForceWin = reader.Flag("ForceWin");
    ShouldSolveAllQuestsOnWin = reader.Flag("ShouldSolveAllQuestsOnWin");
    ResetLoseTimer = reader.Flag("ResetLoseTimer");

    // Fear and legend points.
    FearChangePlanetDestroyed = reader.Float("FearChangePlanetDestroyed");
    FearChangeHomePlanetDestroyed = reader.Float("FearChangeHomePlanetDestroyed");
    FearChangeCovenantMemberKilled = reader.Float("FearChangeCovenantMemberKilled");
    FearChangePlayerResurrected = reader.Float("FearChangePlayerResurrected");
    FearChangeDoomsdayWeaponUsed = reader.Float("FearChangeDoomsdayWeaponUsed");
    FearChangeDestroyedRace = reader.Float("FearChangeDestroyedRace");
    LegendChangeDoomsdayWeaponUsed = reader.Float("LegendChangeDoomsdayWeaponUsed");
    LegendChangeDestroyedRace = reader.Float("LegendChangeDestroyedRace");
    LegendChangePlanetDiscovered = reader.Float("LegendChangePlanetDiscovered");
    LegendChangeSecretFound = reader.Float("LegendChangeSecretFound");
    LegendChangeGateDiscovered = reader.Float("LegendChangeGateDiscovered");
    LegendChangeLevelDiscovered = reader.Float("LegendChangeLevelDiscovered");
    LegendChangeTechnologySold = reader.Float("LegendChangeTechnologySold");
    LegendChangeCovenantDiscovered = reader.Float("LegendChangeCovenantDiscovered");

    // Game options.
    UsesSaveGames = reader.Flag("UsesSaveGames");
    UseNewCharSkillBonuses = reader.Flag("UseNewCharSkillBonuses");
    ConfirmWin = reader.Flag("ConfirmWin");
    UseUserDifficulty = reader.Flag("UseUserDifficulty");
    PlayerGetsCreditForAllKills = reader.Flag("PlayerGetsCreditForAllKills");
    ResurrectBackInTown = reader.Flag("ResurrectBackInTown");
    SaveGlobalStats = reader.Flag("SaveGlobalStats");
    PersistentCharacters = reader.Flag("PersistentCharacters");
    UseStamina = reader.Flag("UseStamina");
    UseDurability = reader.Flag("UseDurability");
    UseSharedStash = reader.Flag("UseSharedStash");
}
