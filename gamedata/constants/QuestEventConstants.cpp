/*
 * Fills the quest, monster, zombie and nemesis tuning values from the reader in one pass. Each
 * assignment asks for a key spelled like the member that receives it, in the form the member has:
 * decimal, whole number, flag or text. No value is combined with or checked against another, so
 * the order of the reads carries no meaning. The key strings are the tie to the data: renaming a
 * member alone changes nothing there, while changing a string asks for a different entry.
 */
#include "gamedata/constants/QuestEventConstants.h"

#include "gamedata/GameSystemReader.h"

// Overwrites the members one after another, so a second call with another reader replaces what the
// first one stored. Before the first call the object holds the zeros, false flags and empty text
// of its initialisers.
void QuestEventConstants::Read(const GameSystemReader& reader)
{
    // Quests.
    EventTimeMultPerPlayer = reader.Float("EventTimeMultPerPlayer");
    EventEscalationMultPerMonsterRarity = reader.Float("EventEscalationMultPerMonsterRarity");
    MaxDistanceThreateningMonster = reader.Float("MaxDistanceThreateningMonster");
    ChanceToDeliveryIfPlayerHasQuest = reader.Float("ChanceToDeliveryIfPlayerHasQuest");
    PersonalGiftChanceFromRewardedQuest = reader.Float("PersonalGiftChanceFromRewardedQuest");
    QuestPerLevelDistanceXpBonus = reader.Float("QuestPerLevelDistanceXpBonus");
    QuestPerLevelDistanceMoneyBonus = reader.Float("QuestPerLevelDistanceMoneyBonus");
    QuestPerLevelDistanceRelationBonus = reader.Float("QuestPerLevelDistanceRelationBonus");
    // The base and the per-level part are stored apart. The weight for a given level is not worked
    // out here, so code that needs it has to combine the two.
    AlternativeWeightBase = reader.Float("AlternativeWeightBase");
    AlternativeWeightPerLevel = reader.Float("AlternativeWeightPerLevel");
    RaceToRaceQuestMoneyRewardMult = reader.Float("RaceToRaceQuestMoneyRewardMult");
    QuestRewardMoneyMult = reader.Float("QuestRewardMoneyMult");
    TownSavedReputationChange = reader.Int("TownSavedReputationChange");
    // Both priorities are stored as given. Nothing compares them, so keeping the minimum at or
    // below the maximum is up to the data.
    MinQuestPriority = reader.Int("MinQuestPriority");
    MaxQuestPriority = reader.Int("MaxQuestPriority");
    EachCovenantStartsWithAQuest = reader.Flag("EachCovenantStartsWithAQuest");
    ConsiderUnacceptedTimedQuests = reader.Flag("ConsiderUnacceptedTimedQuests");
    QuestLevelIsBasedOnPlayersLevel = reader.Flag("QuestLevelIsBasedOnPlayersLevel");

    // Monster and zombie events.
    UndeadSpreadUprisingChance = reader.Float("UndeadSpreadUprisingChance");
    MonsterKilledWarOnTownChance = reader.Float("MonsterKilledWarOnTownChance");
    MonsterKilledMonsterWarChance = reader.Float("MonsterKilledMonsterWarChance");
    MonsterKillMonsterUpgradeChance = reader.Float("MonsterKillMonsterUpgradeChance");
    MonsterKillNpcUpgradeChance = reader.Float("MonsterKillNpcUpgradeChance");
    MonsterKillPlayerUpgradeChance = reader.Float("MonsterKillPlayerUpgradeChance");
    PlayerRanFromMonsterUpgradeChance = reader.Float("PlayerRanFromMonsterUpgradeChance");
    ZombieKilledWarOnTownChance = reader.Float("ZombieKilledWarOnTownChance");
    ZombieKillMutationChance = reader.Float("ZombieKillMutationChance");
    PlayerLowHealthAvatarGoodSpawnChance = reader.Float("PlayerLowHealthAvatarGoodSpawnChance");
    AvatarRetaliationChance = reader.Float("AvatarRetaliationChance");
    NoiseAmbushChance = reader.Float("NoiseAmbushChance");

    // Zombies.
    ZombieInfectionCarrierChance = reader.Float("ZombieInfectionCarrierChance");
    ZombieResurrectTime = reader.Float("ZombieResurrectTime");
    MinZombieHealLevelMult = reader.Float("MinZombieHealLevelMult");
    ZombieThreatMax = reader.Float("ZombieThreatMax");
    ZombieThreatZombieTurn = reader.Float("ZombieThreatZombieTurn");
    ZombieThreatTime = reader.Float("ZombieThreatTime");
    MaxZombieParasitesPerLevel = reader.Int("MaxZombieParasitesPerLevel");
    ZombieHealLevelBoost = reader.Int("ZombieHealLevelBoost");
    PlayerStartingZombieResistance = reader.Int("PlayerStartingZombieResistance");
    ExtraStartingZombieUprisings = reader.Int("ExtraStartingZombieUprisings");
    ZombieParasite = reader.Text("ZombieParasite");

    // Nemesis.
    NemesisTimeEscalationMult = reader.Float("NemesisTimeEscalationMult");
    NemesisAddAllyChance = reader.Float("NemesisAddAllyChance");
    NemesisNumInitialAllies = reader.Int("NemesisNumInitialAllies");
}
