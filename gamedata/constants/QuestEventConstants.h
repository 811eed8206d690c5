// Quest generation and rewards, the events that monsters and zombies set off, the zombie infection
// and threat, and the nemesis.
#pragma once

#include <string>

// A forward declaration is enough because Read takes the reader by reference. The full type is
// needed where its methods are called, in the .cpp.
class GameSystemReader;

// Plain public values without behaviour beyond Read. The initialisers give a defined state before
// Read has run; without them the numbers and flags of a local object would be indeterminate.
struct QuestEventConstants
{
    // Quests.
    float EventTimeMultPerPlayer = 0.0f;
    float EventEscalationMultPerMonsterRarity = 0.0f;
    float MaxDistanceThreateningMonster = 0.0f;
    float ChanceToDeliveryIfPlayerHasQuest = 0.0f;
    float PersonalGiftChanceFromRewardedQuest = 0.0f;
    float QuestPerLevelDistanceXpBonus = 0.0f;
    float QuestPerLevelDistanceMoneyBonus = 0.0f;
    float QuestPerLevelDistanceRelationBonus = 0.0f;
    float AlternativeWeightBase = 0.0f;
    float AlternativeWeightPerLevel = 0.0f;
    float RaceToRaceQuestMoneyRewardMult = 0.0f;
    float QuestRewardMoneyMult = 0.0f;
    // Signed whole numbers, read with Int. Giving one of them a fractional type also means
    // switching its read to Float, or the fraction is lost before it gets here.
    int TownSavedReputationChange = 0;
    int MinQuestPriority = 0;
    int MaxQuestPriority = 0;
    bool EachCovenantStartsWithAQuest = false;
    bool ConsiderUnacceptedTimedQuests = false;
    bool QuestLevelIsBasedOnPlayersLevel = false;

    // Monster and zombie events.
    float UndeadSpreadUprisingChance = 0.0f;
    float MonsterKilledWarOnTownChance = 0.0f;
    float MonsterKilledMonsterWarChance = 0.0f;
    float MonsterKillMonsterUpgradeChance = 0.0f;
    float MonsterKillNpcUpgradeChance = 0.0f;
    float MonsterKillPlayerUpgradeChance = 0.0f;
    float PlayerRanFromMonsterUpgradeChance = 0.0f;
    float ZombieKilledWarOnTownChance = 0.0f;
    float ZombieKillMutationChance = 0.0f;
    float PlayerLowHealthAvatarGoodSpawnChance = 0.0f;
    float AvatarRetaliationChance = 0.0f;
    float NoiseAmbushChance = 0.0f;

    // Zombies.
    float ZombieInfectionCarrierChance = 0.0f;
    float ZombieResurrectTime = 0.0f;
    float MinZombieHealLevelMult = 0.0f;
    float ZombieThreatMax = 0.0f;
    float ZombieThreatZombieTurn = 0.0f;
    float ZombieThreatTime = 0.0f;
    int MaxZombieParasitesPerLevel = 0;
    int ZombieHealLevelBoost = 0;
    int PlayerStartingZombieResistance = 0;
    int ExtraStartingZombieUprisings = 0;
    // Needs no initialiser, as std::string starts empty by its own constructor, unlike the numbers
    // around it.
    std::string ZombieParasite;

    // Nemesis.
    float NemesisTimeEscalationMult = 0.0f;
    float NemesisAddAllyChance = 0.0f;
    int NemesisNumInitialAllies = 0;

    // Replaces the members in place and returns nothing, so a caller gets no word on which keys
    // were found.
    void Read(const GameSystemReader& reader);
};
