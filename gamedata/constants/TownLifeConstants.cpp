/*
 * Loads the values that govern life in towns and covenants: food, happiness, money and reputation,
 * fights, morale, banishment, insanity, expeditions and the undead. Every read is a plain copy
 * from the key to the member of the same name, and no read uses the result of another. Several
 * events appear in the happiness, morale and insanity groups with separate values, so retuning an
 * event may mean changing it in three places. Thresholds and ranges are not checked against each
 * other.
 */
#include "gamedata/constants/TownLifeConstants.h"

#include "gamedata/GameSystemReader.h"

// A straight run of assignments without conditions, so a feature that is switched off by a flag
// still has its numbers loaded. Calling it again replaces the earlier values in place.
void TownLifeConstants::Read(const GameSystemReader& reader)
{
    // Hunger and food.
    HungerPerSecond = reader.Float("HungerPerSecond");
    // NPC hunger has its own rate and is not derived from HungerPerSecond, so changing the one
    // leaves the other as it was.
    NpcHungerPerSecond = reader.Float("NpcHungerPerSecond");
    NpcHungerAdventuringMult = reader.Float("NpcHungerAdventuringMult");
    NpcFoodCostMult = reader.Float("NpcFoodCostMult");
    FoodOnCreditChance = reader.Float("FoodOnCreditChance");
    NpcStarvingChance = reader.Float("NpcStarvingChance");
    NpcStarveToDeathChance = reader.Float("NpcStarveToDeathChance");
    // The limit is read as a whole number while the hunger rates are decimals. Hunger has to be
    // summed in floating point: a rate of 0.25 converted to int would be 0 and never add up.
    MaxHunger = reader.Int("MaxHunger");
    CovenantStartingFood = reader.Int("CovenantStartingFood");
    RationLimitPerPerson = reader.Int("RationLimitPerPerson");
    FullRationAmount = reader.Int("FullRationAmount");
    LimitedRationAmount = reader.Int("LimitedRationAmount");
    // Town and covenant NPCs have separate starvation flags, so one group can be exempt while the
    // other is not.
    TownNpcsCanStarve = reader.Flag("TownNpcsCanStarve");
    CovenantNpcsCanStarve = reader.Flag("CovenantNpcsCanStarve");
    NpcsCanBuyFood = reader.Flag("NpcsCanBuyFood");

    // Happiness.
    ReputationToHappinessMult = reader.Float("ReputationToHappinessMult");
    HappinessDegradation = reader.Float("HappinessDegradation");
    // The first of the events that are split by who is affected: a change for the family, a change
    // for those in view and a multiplier for friends. The multiplier is a factor and not a change,
    // so the three cannot simply be added up.
    NpcKilledHappinessChangeFamily = reader.Float("NpcKilledHappinessChangeFamily");
    NpcKilledHappinessChangeInView = reader.Float("NpcKilledHappinessChangeInView");
    NpcKilledHappinessChangeFriendsMult = reader.Float("NpcKilledHappinessChangeFriendsMult");
    NpcWentInsaneHappinessChangeFamily = reader.Float("NpcWentInsaneHappinessChangeFamily");
    NpcWentInsaneHappinessChangeInView = reader.Float("NpcWentInsaneHappinessChangeInView");
    NpcWentInsaneHappinessChangeFriendsMult = reader.Float("NpcWentInsaneHappinessChangeFriendsMult");
    NpcWentRenegadeHappinessChangeFamily = reader.Float("NpcWentRenegadeHappinessChangeFamily");
    NpcWentRenegadeHappinessChangeInView = reader.Float("NpcWentRenegadeHappinessChangeInView");
    NpcWentRenegadeHappinessChangeFriendsMult = reader.Float("NpcWentRenegadeHappinessChangeFriendsMult");
    NpcTurnedZombieHappinessChangeFamily = reader.Float("NpcTurnedZombieHappinessChangeFamily");
    NpcTurnedZombieHappinessChangeInView = reader.Float("NpcTurnedZombieHappinessChangeInView");
    NpcTurnedZombieHappinessChangeFriendsMult = reader.Float("NpcTurnedZombieHappinessChangeFriendsMult");
    // Being kicked from a covenant has a family change and a friends multiplier but no value for
    // onlookers. Code that handles the events alike needs a case for the absent third value.
    NpcKickedFromCovenantHappinessChangeFamily = reader.Float("NpcKickedFromCovenantHappinessChangeFamily");
    NpcKickedFromCovenantHappinessChangeFriendsMult =
        reader.Float("NpcKickedFromCovenantHappinessChangeFriendsMult");
    // The double l at the end of "Successfull" is part of the key. Changing it in the string would
    // look up another entry.
    NpcSuccessfullKillHappinessChange = reader.Float("NpcSuccessfullKillHappinessChange");
    NpcHungryHappinessChange = reader.Float("NpcHungryHappinessChange");
    NpcStarvingHappinessChange = reader.Float("NpcStarvingHappinessChange");
    // Three separate changes for eating: a full ration, a full ration in a house and an extra
    // ration. Whether they replace or add to each other is not settled by these reads.
    HappinessChangeEatFullRation = reader.Float("HappinessChangeEatFullRation");
    HappinessChangeEatFullRationInHouse = reader.Float("HappinessChangeEatFullRationInHouse");
    HappinessChangeEatExtraRation = reader.Float("HappinessChangeEatExtraRation");
    HappinessChangeDonation = reader.Float("HappinessChangeDonation");
    NpcLeftTownHappinessChangeFamily = reader.Float("NpcLeftTownHappinessChangeFamily");
    NpcLeftTownHappinessChangeFriendsMult = reader.Float("NpcLeftTownHappinessChangeFriendsMult");
    GiftHappinessChange = reader.Float("GiftHappinessChange");
    GiftMoneyChangeMult = reader.Float("GiftMoneyChangeMult");
    RenegadeHappiness = reader.Float("RenegadeHappiness");
    DrunkFightChange = reader.Float("DrunkFightChange");
    // Reputation and happiness each have one factor for the positive side and one for the
    // negative. Equal factors would treat gains and losses alike; different ones let one side
    // weigh more.
    PositiveReputationMult = reader.Float("PositiveReputationMult");
    NegativeReputationMult = reader.Float("NegativeReputationMult");
    PositiveHappinessMult = reader.Float("PositiveHappinessMult");
    NegativeHappinessMult = reader.Float("NegativeHappinessMult");
    LotteryChance = reader.Float("LotteryChance");
    LotteryHappinessChange = reader.Float("LotteryHappinessChange");
    DonationMult = reader.Float("DonationMult");
    // The start range and MaxHappiness further down are read independently, so nothing here
    // ensures that the start values lie below the maximum.
    HappinessStartMin = reader.Int("HappinessStartMin");
    HappinessStartMax = reader.Int("HappinessStartMax");
    LocalHeroMinHappiness = reader.Int("LocalHeroMinHappiness");
    MaxHappiness = reader.Int("MaxHappiness");
    TownAlwaysActive = reader.Flag("TownAlwaysActive");

    // NPC money and reputation.
    NpcStartingMoneyMinMult = reader.Float("NpcStartingMoneyMinMult");
    // Starting money is bounded by two multipliers and not by amounts, so the bounds mean nothing
    // without the base they are applied to. The chance of debt is a third, separate value.
    NpcStartingMoneyMaxMult = reader.Float("NpcStartingMoneyMaxMult");
    NpcStartingMoneyDebtChance = reader.Float("NpcStartingMoneyDebtChance");
    DefaultNpcReputation = reader.Float("DefaultNpcReputation");
    ReputationStartSpouseMin = reader.Float("ReputationStartSpouseMin");
    ReputationStartSpouseMax = reader.Float("ReputationStartSpouseMax");
    ReputationToNpcReputationMult = reader.Float("ReputationToNpcReputationMult");
    NpcReputationHateLoss = reader.Float("NpcReputationHateLoss");
    NpcReputationLoveLoss = reader.Float("NpcReputationLoveLoss");
    NpcReputationLossMinTime = reader.Float("NpcReputationLossMinTime");
    // The names that begin with Min give the lowest reputation for a relation and those that begin
    // with Max the highest. A test against a Max value therefore compares in the opposite
    // direction from a test against a Min value.
    MinReputationForMarriage = reader.Float("MinReputationForMarriage");
    MinReputationForHappyMarriage = reader.Float("MinReputationForHappyMarriage");
    MinReputationForSuitor = reader.Float("MinReputationForSuitor");
    MinReputationForGoodFriends = reader.Float("MinReputationForGoodFriends");
    MinReputationForFriends = reader.Float("MinReputationForFriends");
    MaxReputationForDivorce = reader.Float("MaxReputationForDivorce");
    MaxReputationForHate = reader.Float("MaxReputationForHate");
    MaxReputationForDislike = reader.Float("MaxReputationForDislike");

    // Fights.
    ReputationFight = reader.Float("ReputationFight");
    ReputationFightToDeath = reader.Float("ReputationFightToDeath");
    // Starting and stopping a fight have separate health limits, so the two need not meet at one
    // point. Merging them into one value would remove that freedom.
    MinHealthToStartFight = reader.Float("MinHealthToStartFight");
    MaxHealthToStopFight = reader.Float("MaxHealthToStopFight");
    HappinessFightMult = reader.Float("HappinessFightMult");
    FightHappinessChangeMult = reader.Float("FightHappinessChangeMult");
    FightReputationChangeMult = reader.Float("FightReputationChangeMult");
    FightVictimReputationChange = reader.Float("FightVictimReputationChange");
    FightOthersReputationChange = reader.Float("FightOthersReputationChange");
    FightKillOthersReputationChange = reader.Float("FightKillOthersReputationChange");
    RetreatOthersReputationChange = reader.Float("RetreatOthersReputationChange");
    RoommateSpouseChance = reader.Float("RoommateSpouseChance");

    // Morale.
    NpcKilledMoraleChangeFamily = reader.Float("NpcKilledMoraleChangeFamily");
    // Morale covers fewer events than happiness: it has no values for an NPC who turned renegade
    // or left town.
    NpcKilledMoraleChangeInView = reader.Float("NpcKilledMoraleChangeInView");
    NpcKilledMoraleChangeFriendsMult = reader.Float("NpcKilledMoraleChangeFriendsMult");
    NpcWentInsaneMoraleChangeFamily = reader.Float("NpcWentInsaneMoraleChangeFamily");
    NpcWentInsaneMoraleChangeInView = reader.Float("NpcWentInsaneMoraleChangeInView");
    NpcWentInsaneMoraleChangeFriendsMult = reader.Float("NpcWentInsaneMoraleChangeFriendsMult");
    NpcTurnedZombieMoraleChangeFamily = reader.Float("NpcTurnedZombieMoraleChangeFamily");
    NpcTurnedZombieMoraleChangeInView = reader.Float("NpcTurnedZombieMoraleChangeInView");
    NpcTurnedZombieMoraleChangeFriendsMult = reader.Float("NpcTurnedZombieMoraleChangeFriendsMult");
    NpcKickedFromCovenantMoraleChangeFamily = reader.Float("NpcKickedFromCovenantMoraleChangeFamily");
    NpcKickedFromCovenantMoraleChangeFriendsMult =
        reader.Float("NpcKickedFromCovenantMoraleChangeFriendsMult");
    // The one view distance in this function. The happiness and insanity groups have values for
    // onlookers too, but read no distance of their own.
    NpcInViewDistance = reader.Float("NpcInViewDistance");
    MoraleCloseLeaderDistance = reader.Float("MoraleCloseLeaderDistance");
    MoraleCloseLeaderMult = reader.Float("MoraleCloseLeaderMult");
    MoraleLeaderSelectMult = reader.Float("MoraleLeaderSelectMult");

    // Banishment and renegades.
    BanishReputationLevel = reader.Float("BanishReputationLevel");
    // A share of the votes and, a few lines down, a whole number of votes. The share grows with
    // the number of voters, half of 4 being 2 and half of 40 being 20, while MinBanishVotes stays
    // fixed.
    BanishVotePercent = reader.Float("BanishVotePercent");
    BanishHappinessChange = reader.Float("BanishHappinessChange");
    RenegadeBadDeathMult = reader.Float("RenegadeBadDeathMult");
    BanishedNpcRenegadeChance = reader.Float("BanishedNpcRenegadeChance");
    MinBanishVotes = reader.Int("MinBanishVotes");

    // Fear, hate and insanity.
    NewFearAlmostKilledChance = reader.Float("NewFearAlmostKilledChance");
    RemoveFearKillChance = reader.Float("RemoveFearKillChance");
    NewHateKilledChance = reader.Float("NewHateKilledChance");
    RemoveHateKillChance = reader.Float("RemoveHateKillChance");
    MaxInsanity = reader.Float("MaxInsanity");
    // The starting range is separate from MaxInsanity and is not clamped to it here, so the data
    // has to keep the three in order.
    MinStartingInsanity = reader.Float("MinStartingInsanity");
    MaxStartingInsanity = reader.Float("MaxStartingInsanity");
    InsanityChangeRanAway = reader.Float("InsanityChangeRanAway");
    InsanityChangeEatFullRation = reader.Float("InsanityChangeEatFullRation");
    InsanityChangeVictimOfFight = reader.Float("InsanityChangeVictimOfFight");
    // Here the effect comes before the event in the key, as in InsanityChangeNpcKilledFamily,
    // whereas morale uses NpcKilledMoraleChangeFamily. Swapping a single word in a happiness or
    // morale key therefore does not give a valid insanity key. Leaving town also has a value for
    // onlookers in this group, which it lacks under happiness.
    InsanityChangeNpcLeftTownFamily = reader.Float("InsanityChangeNpcLeftTownFamily");
    InsanityChangeNpcLeftTownFriendsMult = reader.Float("InsanityChangeNpcLeftTownFriendsMult");
    InsanityChangeNpcLeftTownInView = reader.Float("InsanityChangeNpcLeftTownInView");
    InsanityChangeNpcWentInsaneFamily = reader.Float("InsanityChangeNpcWentInsaneFamily");
    InsanityChangeNpcWentInsaneFriendsMult = reader.Float("InsanityChangeNpcWentInsaneFriendsMult");
    InsanityChangeNpcWentInsaneInView = reader.Float("InsanityChangeNpcWentInsaneInView");
    InsanityChangeNpcWentRenegadeFamily = reader.Float("InsanityChangeNpcWentRenegadeFamily");
    InsanityChangeNpcWentRenegadeFriendsMult = reader.Float("InsanityChangeNpcWentRenegadeFriendsMult");
    InsanityChangeNpcWentRenegadeInView = reader.Float("InsanityChangeNpcWentRenegadeInView");
    InsanityChangeNpcTurnedZombieFamily = reader.Float("InsanityChangeNpcTurnedZombieFamily");
    InsanityChangeNpcTurnedZombieFriendsMult = reader.Float("InsanityChangeNpcTurnedZombieFriendsMult");
    InsanityChangeNpcTurnedZombieInView = reader.Float("InsanityChangeNpcTurnedZombieInView");
    InsanityChangeNpcKilledFamily = reader.Float("InsanityChangeNpcKilledFamily");
    InsanityChangeNpcKilledFriendsMult = reader.Float("InsanityChangeNpcKilledFriendsMult");
    InsanityChangeNpcKilledInView = reader.Float("InsanityChangeNpcKilledInView");
    InsanityChangeNpcKickedFromCovenantFamily = reader.Float("InsanityChangeNpcKickedFromCovenantFamily");
    InsanityChangeNpcKickedFromCovenantFriendsMult =
        reader.Float("InsanityChangeNpcKickedFromCovenantFriendsMult");

    // Hunts and expeditions.
    HuntTime = reader.Float("HuntTime");
    ExpeditionAdventureTime = reader.Float("ExpeditionAdventureTime");
    TimeBetweenHunts = reader.Float("TimeBetweenHunts");
    // The food bounds are decimals, as are the potion bounds below, so a result drawn between them
    // can have a fraction and needs rounding if it is to become whole items.
    HuntBaseFoodMin = reader.Float("HuntBaseFoodMin");
    HuntBaseFoodMax = reader.Float("HuntBaseFoodMax");
    HuntDifficultyMaxMult = reader.Float("HuntDifficultyMaxMult");
    HealthPotionForageMin = reader.Float("HealthPotionForageMin");
    HealthPotionForageMax = reader.Float("HealthPotionForageMax");
    ManaPotionForageMin = reader.Float("ManaPotionForageMin");
    ManaPotionForageMax = reader.Float("ManaPotionForageMax");
    ExpeditionHappinessDegradationMult = reader.Float("ExpeditionHappinessDegradationMult");
    HuntSuccessOverHuntChance = reader.Float("HuntSuccessOverHuntChance");
    ForageSuccessOverForageChance = reader.Float("ForageSuccessOverForageChance");
    // Hunting, foraging and adventuring each have a point value of their own, read as whole
    // numbers like BaseMaxExpeditionPoints, so they can be summed and compared without rounding.
    ExpeditionPointsHunt = reader.Int("ExpeditionPointsHunt");
    ExpeditionPointsForage = reader.Int("ExpeditionPointsForage");
    ExpeditionPointsAdventure = reader.Int("ExpeditionPointsAdventure");
    BaseMaxExpeditionPoints = reader.Int("BaseMaxExpeditionPoints");
    ShareQuestExperienceWithCovenant = reader.Flag("ShareQuestExperienceWithCovenant");

    // Undead townsfolk and houses.
    RevealTimePersonality = reader.Float("RevealTimePersonality");
    // Ghost, death knight, lich and demon each have a chance followed by an unhappiness
    // multiplier. The four chances are separate reads and are not scaled to a common total, so
    // their sum is whatever the data makes it.
    NpcGhostChance = reader.Float("NpcGhostChance");
    NpcGhostUnhappinessMult = reader.Float("NpcGhostUnhappinessMult");
    NpcDeathKnightChance = reader.Float("NpcDeathKnightChance");
    NpcDeathKnightUnhappinessMult = reader.Float("NpcDeathKnightUnhappinessMult");
    NpcLichChance = reader.Float("NpcLichChance");
    NpcLichUnhappinessMult = reader.Float("NpcLichUnhappinessMult");
    NpcDemonChance = reader.Float("NpcDemonChance");
    NpcDemonUnhappinessMult = reader.Float("NpcDemonUnhappinessMult");
    // A single multiplier for houses, with no variant for each kind of undead as in the pairs
    // above.
    NpcChanceMultHouse = reader.Float("NpcChanceMultHouse");
}
