// The life of townsfolk and covenant members: hunger and rations, happiness, money and reputation,
// fights, morale, banishment, fear and insanity, hunts and expeditions, and undead townsfolk.
#pragma once

// Holds the tuning numbers and switches for townsfolk and covenant members as public fields of one
// plain struct, which Read takes a reader to load; naming the reader's class is enough here
// because it is only passed by reference.
class GameSystemReader;

// Each group lists its floats first, then its ints, then its bools. The members have in-class
// defaults and no constructor is declared, so a plain object is fully defined before Read, with
// every number 0 and every switch false. A new member needs such a default as well, or using it
// before Read would give an undefined value.
struct TownLifeConstants
{
    // Hunger and food.
    float HungerPerSecond = 0.0f;
    // Separate from HungerPerSecond and not scaled from it here, so a change to one rate leaves
    // the other as it was. At a rate of 0.01 per second, an hour of 3600 seconds adds 36.
    float NpcHungerPerSecond = 0.0f;
    float NpcHungerAdventuringMult = 0.0f;
    float NpcFoodCostMult = 0.0f;
    float FoodOnCreditChance = 0.0f;
    float NpcStarvingChance = 0.0f;
    float NpcStarveToDeathChance = 0.0f;
    // A whole number, while the hunger rates are floats: a comparison converts this limit to
    // float, and hunger itself must not be cut to an int along the way, or a step such as 0.01
    // would be lost.
    int MaxHunger = 0;
    int CovenantStartingFood = 0;
    int RationLimitPerPerson = 0;
    int FullRationAmount = 0;
    int LimitedRationAmount = 0;
    bool TownNpcsCanStarve = false;
    bool CovenantNpcsCanStarve = false;
    bool NpcsCanBuyFood = false;

    // Happiness.
    float ReputationToHappinessMult = 0.0f;
    float HappinessDegradation = 0.0f;
    // The reactions to an event come in a family, an in-view and a friends form. The first two are
    // named as changes, the third as a multiplier, so their defaults differ in effect: a change of
    // 0 adds nothing, while a factor of 0 wipes out whatever it multiplies.
    float NpcKilledHappinessChangeFamily = 0.0f;
    float NpcKilledHappinessChangeInView = 0.0f;
    float NpcKilledHappinessChangeFriendsMult = 0.0f;
    float NpcWentInsaneHappinessChangeFamily = 0.0f;
    float NpcWentInsaneHappinessChangeInView = 0.0f;
    float NpcWentInsaneHappinessChangeFriendsMult = 0.0f;
    float NpcWentRenegadeHappinessChangeFamily = 0.0f;
    float NpcWentRenegadeHappinessChangeInView = 0.0f;
    float NpcWentRenegadeHappinessChangeFriendsMult = 0.0f;
    float NpcTurnedZombieHappinessChangeFamily = 0.0f;
    float NpcTurnedZombieHappinessChangeInView = 0.0f;
    float NpcTurnedZombieHappinessChangeFriendsMult = 0.0f;
    // This event has no in-view value, here or in the morale and insanity groups, so code that
    // treats the events alike has to allow for the gap.
    float NpcKickedFromCovenantHappinessChangeFamily = 0.0f;
    float NpcKickedFromCovenantHappinessChangeFriendsMult = 0.0f;
    float NpcSuccessfullKillHappinessChange = 0.0f;
    float NpcHungryHappinessChange = 0.0f;
    float NpcStarvingHappinessChange = 0.0f;
    float HappinessChangeEatFullRation = 0.0f;
    float HappinessChangeEatFullRationInHouse = 0.0f;
    float HappinessChangeEatExtraRation = 0.0f;
    float HappinessChangeDonation = 0.0f;
    float NpcLeftTownHappinessChangeFamily = 0.0f;
    float NpcLeftTownHappinessChangeFriendsMult = 0.0f;
    float GiftHappinessChange = 0.0f;
    float GiftMoneyChangeMult = 0.0f;
    float RenegadeHappiness = 0.0f;
    float DrunkFightChange = 0.0f;
    float PositiveReputationMult = 0.0f;
    float NegativeReputationMult = 0.0f;
    float PositiveHappinessMult = 0.0f;
    float NegativeHappinessMult = 0.0f;
    float LotteryChance = 0.0f;
    float LotteryHappinessChange = 0.0f;
    float DonationMult = 0.0f;
    // Both ends of the starting range are ints and begin at 0, which makes the default range the
    // single value 0. Keep this end at or below HappinessStartMax.
    int HappinessStartMin = 0;
    int HappinessStartMax = 0;
    int LocalHeroMinHappiness = 0;
    int MaxHappiness = 0;
    bool TownAlwaysActive = false;

    // NPC money and reputation.
    float NpcStartingMoneyMinMult = 0.0f;
    float NpcStartingMoneyMaxMult = 0.0f;
    float NpcStartingMoneyDebtChance = 0.0f;
    float DefaultNpcReputation = 0.0f;
    float ReputationStartSpouseMin = 0.0f;
    float ReputationStartSpouseMax = 0.0f;
    float ReputationToNpcReputationMult = 0.0f;
    float NpcReputationHateLoss = 0.0f;
    float NpcReputationLoveLoss = 0.0f;
    float NpcReputationLossMinTime = 0.0f;
    // Min and Max tell which side of the limit counts. Raising a Min value such as
    // MinReputationForFriends lets fewer in, while raising a Max value such as
    // MaxReputationForHate lets more in.
    float MinReputationForMarriage = 0.0f;
    float MinReputationForHappyMarriage = 0.0f;
    float MinReputationForSuitor = 0.0f;
    float MinReputationForGoodFriends = 0.0f;
    float MinReputationForFriends = 0.0f;
    float MaxReputationForDivorce = 0.0f;
    float MaxReputationForHate = 0.0f;
    float MaxReputationForDislike = 0.0f;

    // Fights.
    float ReputationFight = 0.0f;
    float ReputationFightToDeath = 0.0f;
    float MinHealthToStartFight = 0.0f;
    float MaxHealthToStopFight = 0.0f;
    float HappinessFightMult = 0.0f;
    float FightHappinessChangeMult = 0.0f;
    float FightReputationChangeMult = 0.0f;
    float FightVictimReputationChange = 0.0f;
    float FightOthersReputationChange = 0.0f;
    float FightKillOthersReputationChange = 0.0f;
    float RetreatOthersReputationChange = 0.0f;
    float RoommateSpouseChance = 0.0f;

    // Morale.
    float NpcKilledMoraleChangeFamily = 0.0f;
    float NpcKilledMoraleChangeInView = 0.0f;
    float NpcKilledMoraleChangeFriendsMult = 0.0f;
    float NpcWentInsaneMoraleChangeFamily = 0.0f;
    float NpcWentInsaneMoraleChangeInView = 0.0f;
    float NpcWentInsaneMoraleChangeFriendsMult = 0.0f;
    float NpcTurnedZombieMoraleChangeFamily = 0.0f;
    float NpcTurnedZombieMoraleChangeInView = 0.0f;
    float NpcTurnedZombieMoraleChangeFriendsMult = 0.0f;
    float NpcKickedFromCovenantMoraleChangeFamily = 0.0f;
    float NpcKickedFromCovenantMoraleChangeFriendsMult = 0.0f;
    float NpcInViewDistance = 0.0f;
    float MoraleCloseLeaderDistance = 0.0f;
    float MoraleCloseLeaderMult = 0.0f;
    float MoraleLeaderSelectMult = 0.0f;

    // Banishment and renegades.
    float BanishReputationLevel = 0.0f;
    float BanishVotePercent = 0.0f;
    float BanishHappinessChange = 0.0f;
    float RenegadeBadDeathMult = 0.0f;
    float BanishedNpcRenegadeChance = 0.0f;
    int MinBanishVotes = 0;

    // Fear, hate and insanity.
    float NewFearAlmostKilledChance = 0.0f;
    float RemoveFearKillChance = 0.0f;
    float NewHateKilledChance = 0.0f;
    float RemoveHateKillChance = 0.0f;
    float MaxInsanity = 0.0f;
    float MinStartingInsanity = 0.0f;
    float MaxStartingInsanity = 0.0f;
    float InsanityChangeRanAway = 0.0f;
    float InsanityChangeEatFullRation = 0.0f;
    float InsanityChangeVictimOfFight = 0.0f;
    float InsanityChangeNpcLeftTownFamily = 0.0f;
    float InsanityChangeNpcLeftTownFriendsMult = 0.0f;
    float InsanityChangeNpcLeftTownInView = 0.0f;
    float InsanityChangeNpcWentInsaneFamily = 0.0f;
    float InsanityChangeNpcWentInsaneFriendsMult = 0.0f;
    float InsanityChangeNpcWentInsaneInView = 0.0f;
    float InsanityChangeNpcWentRenegadeFamily = 0.0f;
    float InsanityChangeNpcWentRenegadeFriendsMult = 0.0f;
    float InsanityChangeNpcWentRenegadeInView = 0.0f;
    float InsanityChangeNpcTurnedZombieFamily = 0.0f;
    float InsanityChangeNpcTurnedZombieFriendsMult = 0.0f;
    float InsanityChangeNpcTurnedZombieInView = 0.0f;
    float InsanityChangeNpcKilledFamily = 0.0f;
    float InsanityChangeNpcKilledFriendsMult = 0.0f;
    float InsanityChangeNpcKilledInView = 0.0f;
    float InsanityChangeNpcKickedFromCovenantFamily = 0.0f;
    float InsanityChangeNpcKickedFromCovenantFriendsMult = 0.0f;

    // Hunts and expeditions.
    float HuntTime = 0.0f;
    float ExpeditionAdventureTime = 0.0f;
    float TimeBetweenHunts = 0.0f;
    float HuntBaseFoodMin = 0.0f;
    float HuntBaseFoodMax = 0.0f;
    float HuntDifficultyMaxMult = 0.0f;
    float HealthPotionForageMin = 0.0f;
    float HealthPotionForageMax = 0.0f;
    float ManaPotionForageMin = 0.0f;
    float ManaPotionForageMax = 0.0f;
    float ExpeditionHappinessDegradationMult = 0.0f;
    float HuntSuccessOverHuntChance = 0.0f;
    float ForageSuccessOverForageChance = 0.0f;
    int ExpeditionPointsHunt = 0;
    int ExpeditionPointsForage = 0;
    int ExpeditionPointsAdventure = 0;
    int BaseMaxExpeditionPoints = 0;
    bool ShareQuestExperienceWithCovenant = false;

    // Undead townsfolk and houses.
    float RevealTimePersonality = 0.0f;
    // Each of these kinds has a chance and an unhappiness multiplier of its own; the two are
    // stored side by side and nothing here combines them.
    float NpcGhostChance = 0.0f;
    float NpcGhostUnhappinessMult = 0.0f;
    float NpcDeathKnightChance = 0.0f;
    float NpcDeathKnightUnhappinessMult = 0.0f;
    float NpcLichChance = 0.0f;
    float NpcLichUnhappinessMult = 0.0f;
    float NpcDemonChance = 0.0f;
    float NpcDemonUnhappinessMult = 0.0f;
    float NpcChanceMultHouse = 0.0f;

    // Returns nothing, so a caller learns of no failed key through a result, and takes the reader
    // as const.
    void Read(const GameSystemReader& reader);
};
