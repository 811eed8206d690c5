// The template of a covenant kind ("Covenant" entry): its names and pictures, the constants that
// steer an AI covenant's diplomacy, raids, trade and rumours, its start conditions, the services it
// sells and its special rules, with the rolls, chances and picks the covenant code asks of it.
//
// Every key is read once, when the entry is bound, with inheritance through "Base". Members carry
// the names of their keys; the key list below generates both the members and the reader, so the two
// cannot drift apart.
#pragma once

#include "core/GameTime.h"
#include "core/SimpleData.h"

#include <array>
#include <string>
#include <vector>

// Declared by name because the members hold plain pointers to these types. A definition does not
// delete what they point to, so the objects have to outlive it or be looked up again by a new
// read.
class DatabaseEntry;
class MonsterType;
class PlanetType;

// A name with its hash precomputed: the sum of its character codes, letter case kept.
struct HashedName
{
    // Leaves an empty, case-sensitive record that can be filled by assigning a whole HashedName.
    HashedName() = default;
    // ignoreCase has no influence on the hash; it is kept for the name comparison in Matches.
    HashedName(const std::string& text, bool ignoreCase);

    // Hashes equal, then names equal (without case when this record ignores case).
    bool Matches(const HashedName& other) const;

    // Assign a new HashedName instead of changing this field alone, or hash no longer belongs to
    // it.
    std::string name;
    // Serves as a quick filter before the names are compared; different names can share a value.
    unsigned hash = 0;
    // The flag of the record on which Matches is called decides, not that of its argument, so the
    // result can change when the two are exchanged.
    bool ignoreCase = false;
};

// A chance as a straight line over a relation value, through (StartX, StartY) and (EndX, EndY).
struct LinearChance
{
    // Change of the chance for one point of relation; negative for a chance that falls as
    // relations improve.
    float slope = 0.0f;
    // The chance at relation 0, which may lie outside the span between the two given points.
    float intercept = 0.0f;

    // Does no clamping and does not stop at StartX or EndX: slope -2 and intercept 120 give 40 at
    // relation 40 and -80 at relation 100. The getters of CovenantDefinition limit the argument,
    // and some of them the result.
    float At(float x) const { return slope * x + intercept; }
};

// Member types by kind of key.
namespace covenantkind
{
using Float = float;
using Int = int;
using Flag = bool;
using Text = std::string;
using Time = GameTime;                                // the key gives game minutes
using Color = int;                                    // a ColorType value; None when absent or unknown
using Texts = std::vector<std::string>;               // own, adding and Base values together
using NearestTexts = std::vector<std::string>;        // the nearest entry of the Base chain that has the key
using Floats = std::vector<float>;
using NearestFloats = std::vector<float>;
using Flags = std::vector<bool>;
using Entry = DatabaseEntry*;                         // any entry type; none for an empty or unknown name
using Entries = std::vector<DatabaseEntry*>;          // unknown names stay as none
using NearestEntries = std::vector<DatabaseEntry*>;
using Monster = MonsterType*;
using MonsterTypes = std::vector<MonsterType*>;       // nearest form; unknown names are dropped
using PlanetTypes = std::vector<PlanetType*>;         // unknown names stay as none
using Attributes = std::vector<HashedName>;
using ByDifficulty = std::array<float, 4>;            // by CovenantDifficultyLevel
using ByTreaty = std::array<float, 13>;               // by CovenantTreaty
using ByRoute = std::array<float, 6>;                 // by TradeRoute size
using Linear = LinearChance;
} // namespace covenantkind

// K(kind, member) reads the key named like the member; N(kind, member, key) names the key apart.
// clang-format off
#define LIFESTONE_COVENANT_IDENTITY_KEYS(K, N) \
    K(Text, Name) K(Text, ShortName) K(Text, Desc) K(Text, SmallCrestName) K(Text, CrestName) \
    K(Text, PortraitName) K(Color, Color)

// Each row is expanded three times: as a member, as a reader call and as a known key for the
// misspelling check. The member's name is the text looked up in the database, so correcting a
// spelling such as MinComparisionGold or RelationForNonAggresionPact would silently stop existing
// entries from being read. A rename needs N with the old key. ByTreaty, ByRoute and Linear rows
// stand for 13, 6 and 4 keys, none of which is the bare name. The Min and Max rows are independent
// keys; nothing here checks that the minimum is the smaller one.
#define LIFESTONE_COVENANT_RELATION_KEYS(K, N) \
    K(Float, RelationChangeMinNonAggression) K(Float, RelationChangeMaxNonAggression) \
    K(Float, RelationChangeMinMutualProtection) K(Float, RelationChangeMaxMutualProtection) \
    K(Float, RelationChangeMinAlliance) K(Float, RelationChangeMaxAlliance) \
    K(Float, RelationChangeMinNormal) K(Float, RelationChangeMaxNormal) \
    K(Float, RelationChangeMinViolatingThirdPartyTreaty) K(Float, RelationChangeMaxViolatingThirdPartyTreaty) \
    K(Float, RelationChangeMinEnemyOfFriend) K(Float, RelationChangeMaxEnemyOfFriend) \
    K(Float, RelationChangeMinEnemyOfEnemy) K(Float, RelationChangeMaxEnemyOfEnemy) \
    K(Float, RelationChangeMinFriendOfEnemy) K(Float, RelationChangeMaxFriendOfEnemy) \
    K(Float, RelationChangeMinLongWar) K(Float, RelationChangeMaxLongWar) \
    K(Float, RelationChangeMinWeakLifeStone) K(Float, RelationChangeMaxWeakLifeStone) K(Float, MaxWeakLifeStone) \
    K(Float, RelationChangeMinWeakPeople) K(Float, RelationChangeMaxWeakPeople) K(Float, MaxWeakPeople) \
    K(Float, RelationChangeMinDifferentLevels) K(Float, RelationChangeMaxDifferentLevels) \
    K(Float, RelationChangeMinShareTerritory) K(Float, RelationChangeMaxShareTerritory) \
    K(Float, RelationChangeMinDesiredWar) K(Float, RelationChangeMaxDesiredWar) \
    K(Float, RelationChangeMinWarStart) K(Float, RelationChangeMaxWarStart) \
    K(Float, RelationChangeMinRaidStart) K(Float, RelationChangeMaxRaidStart) \
    K(Float, RelationChangeMinSignedPeaceTreaty) K(Float, RelationChangeMaxSignedPeaceTreaty) \
    K(Float, RelationChangeMinSignedNonAggressionPact) K(Float, RelationChangeMaxSignedNonAggressionPact) \
    K(Float, RelationChangeMinSignedMutualProtectionPact) K(Float, RelationChangeMaxSignedMutualProtectionPact) \
    K(Float, RelationChangeMinSignedAlliance) K(Float, RelationChangeMaxSignedAlliance) \
    K(Float, RelationChangeMinDemandRejected) K(Float, RelationChangeMaxDemandRejected) \
    K(Float, RelationChangeMinTradeIgnored) K(Float, RelationChangeMaxTradeIgnored) \
    K(Float, RelationChangeMinComplement) K(Float, RelationChangeMaxComplement) \
    K(Float, RelationChangeMinInsult) K(Float, RelationChangeMaxInsult) \
    K(Float, RelationChangeMinDemandOfFriend) K(Float, RelationChangeMaxDemandOfFriend) \
    K(Float, RelationChangeMinTradeWithEnemy) K(Float, RelationChangeMaxTradeWithEnemy) \
    K(Float, RelationChangeMinKilledEnemy) K(Float, RelationChangeMaxKilledEnemy) \
    K(Float, RelationChangeMinKilledPlanet) K(Float, RelationChangeMaxKilledPlanet) \
    K(Float, RelationChangeMinKilledOurPlanet) K(Float, RelationChangeMaxKilledOurPlanet) \
    K(Float, RelationChangeMinKilledOurMember) K(Float, RelationChangeMaxKilledOurMember) \
    K(Float, RelationChangeMinKilledThreateningQuestMonster) K(Float, RelationChangeMaxKilledThreateningQuestMonster) \
    K(Float, RelationChangeMinKilledThreateningMonster) K(Float, RelationChangeMaxKilledThreateningMonster) \
    K(Float, RelationChangeMinBeaconOurDeath) K(Float, RelationChangeMaxBeaconOurDeath) \
    K(Float, RelationMultRaceKillNearBeacon) \
    K(Float, RelationChangeMinStartedInfluenceRumor) K(Float, RelationChangeMaxStartedInfluenceRumor) \
    K(Float, RelationChangeMinStartedPositiveRumor) K(Float, RelationChangeMaxStartedPositiveRumor) \
    K(Float, RelationChangeMinStartedNegativeRumor) K(Float, RelationChangeMaxStartedNegativeRumor) \
    K(Float, RelationChangeMinPositiveRumor) K(Float, RelationChangeMaxPositiveRumor) \
    K(Float, RelationChangeMinNegativeRumor) K(Float, RelationChangeMaxNegativeRumor) \
    K(Float, RelationChangeMinStartedPropaganda) K(Float, RelationChangeMaxStartedPropaganda) \
    K(Float, RelationChangeMinStartedEspionage) K(Float, RelationChangeMaxStartedEspionage) \
    K(Float, RelationChangeMinStartedSabotage) K(Float, RelationChangeMaxStartedSabotage) \
    K(Float, RelationChangeMinEndedSharedWar) K(Float, RelationChangeMaxEndedSharedWar) \
    K(Float, RelationChangeDiplomatShip) K(Float, RelationMultStolenPlanet) \
    K(Float, RelationChangeEqualTrade) K(Float, MaxRelationChangePersistentTrade) \
    K(Float, RelationChangePersistentTradeMult) K(Float, RelationChangeCrapItemsMult) \
    K(Int, MinComparisionGold) K(Float, ComparisionStartGoldMult) \
    K(Float, RelationChangeMinDemand) K(Float, RelationChangeMaxDemand) K(Float, RelationChangeDemandAcceptedMult) \
    K(Float, RelationChangeInfluenceMaxPerTrade) K(Float, RelationChangeMultMyInfluence) \
    K(Float, RelationChangeMultTheirInfluence) K(Int, MinComparisionInfluenceNumKills) \
    K(Float, GenericValueChunkPercent) \
    K(Float, RelationChangeCrystalsMaxPerTrade) K(Float, RelationChangeMultMyCrystals) \
    K(Float, RelationChangeMultTheirCrystals) K(Int, MinComparisionCrystals) \
    K(Float, BaseDemandValue) \
    K(Float, SellPercent) K(Float, TradeAdvantage) K(Float, CrystalsPercentNeededForTradeRoute) \
    K(Float, GiftMinPercent) K(Float, GiftMaxPercent) K(Float, DemandMinPercent) K(Float, DemandMaxPercent) \
    K(Float, TradeFactorRelation) K(Float, TradeFactorFear) K(Float, DemandFactorRelationCutoff) \
    K(Float, DemandFactorRelation) K(Float, DemandFactorFear) \
    K(Float, TooMuchMoneyMult) \
    K(Float, RelationForNonAggresionPact) K(Float, RelationForMutualProtectionPact) K(Float, RelationForAlliance) \
    K(Float, RelationForAdventure) K(Float, RelationForAdventureMin) \
    K(Float, RelationForAdventureChangeLowerLevel) K(Float, RelationForAdventureChangeHigherLevel) \
    K(Float, StartingRelation) K(Float, StartingRelationRange) \
    K(Float, MaxRelationAboveMinNeeded) K(Float, CloseToWantingTreaty) K(Float, CloseToWantingTradeRoute) \
    K(ByTreaty, RelationChangeCancelledTreaty) \
    K(Float, CancelledTreatyMultiplierNotMe) K(Float, NaturalHateMultCancelledTreaty) \
    K(Float, CancelledTradeRouteMultiplierNotMe) K(Float, RelationChangeTradeRouteVariance) \
    K(ByRoute, RelationChangeCancelledTradeRoute) K(ByRoute, RelationChangeTradeRouteStart) \
    K(ByRoute, RelationForTradeRoute) \
    K(Float, TotalTradeChance) K(Float, TradeRelationFearMult) \
    K(Float, ThirdPartyTreatyTime) \
    K(Float, RelationForAgreementBreakTrade) K(Float, RelationForAgreementBreakTreaty) \
    K(Float, RelationForAgreementPeace) K(Float, RelationForAgreementWar) \
    K(ByRoute, AgreementBreakTradeMult) \
    K(ByTreaty, AgreementBreakTreatyMult) K(ByTreaty, AgreementBreakTreatyMultPlayer) \
    K(Float, AgreementPeaceMult) K(Float, AgreementPeaceMultPlayer) K(Float, AgreementWarMult) \
    K(Float, AgreementWarMultPlayer) K(Float, AgreementPeaceMinRelation) K(Float, AgreementWarMaxRelation) \
    K(Float, GiftChanceInfluence) K(Float, GiftChanceCrystals) K(Float, DemandChanceInfluence) \
    K(Float, DemandChanceCrystals) K(Float, DemandChancePeace) K(Float, DemandChanceWar) \
    K(Float, DemandChanceBreakTreaty) K(Float, DemandChanceBreakTradeRoute) K(Float, TradeChanceItem) \
    K(Float, TradeChancePeace) K(Float, TradeChanceWar) K(Float, TradeChanceBreakTreaty) \
    K(Float, TradeChanceBreakTradeRoute) \
    K(Float, AgreementBonusMinRelation) K(Float, AgreementBonusMult) \
    K(Linear, DemandChance) K(Linear, TradeChance) K(Linear, GiftChance) K(Linear, ComplementChance) \
    K(Linear, InsultChance) K(Linear, InfluenceRumorChance) K(Linear, PositiveRumorChance) \
    K(Linear, NegativeRumorChance) K(Linear, PropagandaChance) K(Linear, EspionageChance) \
    K(Linear, SabotageChance) \
    K(Float, RumorChanceQuick) K(Float, RumorChancePlanned) K(Float, RumorChanceCrafted) \
    K(Float, TradeChanceWithPlayer) K(Float, GiftChanceWithPlayer) K(Float, DemandChanceWithPlayer) \
    K(Float, ComplementChanceWithPlayer) K(Float, InsultChanceWithPlayer) K(Float, MaxGiftPercentWithPlayer) \
    K(Float, MaxNaturalHate) K(Float, FriendNaturalHateMult) K(Float, EnemyNaturalHateMult) \
    K(Float, NaturalHateMult) K(Float, MinNaturalHateMult) \
    K(Int, SharedAdventureXp) K(Float, RelationChangeSharedAdventureXp) \
    K(Float, SharedAdventureJealousMinRelation) K(Float, RelationChangeSharedAdventureJealous) \
    K(Float, RelationChangeSharedAdventureDeath) K(Float, RelationChangeSharedAdventurePartnerDeath) \
    K(Float, DesiredWarLeaderMult) K(Float, DesiredWarWeakRaceMult) K(Float, SharedDesiredWarGiftMult) \
    K(Float, SharedDesiredWarCovenantWeightMult) \
    K(Float, ComplainStatementChance) K(Float, PraiseStatementChance) K(Float, StatementMinRepeatTime) \
    K(Float, ScaredRelationDegradationMult)

// Durations come in two forms here. Time rows, such as MaxWarTime and the three raid lengths, are
// whole game minutes converted to GameTime; Float rows, such as AlertTime and StopRaidTime, keep
// the number just as the entry gives it. Changing a row from one kind to the other changes the
// member's type and the meaning of stored values. A ByDifficulty row is indexed by difficulty
// level, and a level whose key is absent holds 0 rather than the value of a neighbouring level.
#define LIFESTONE_COVENANT_WAR_KEYS(K, N) \
    K(Flag, SimulateBattles) \
    K(ByDifficulty, TimeBetweenSimulatedBattles) K(ByDifficulty, PositiveRelationMult) \
    K(ByDifficulty, NegativeRelationMult) \
    K(Float, TimePerAdventure) K(Float, TimeBetweenAdventures) K(Float, TimeBetweenRandomRelationChanges) \
    K(Float, TimeBetweenHouseChanges) K(Float, AdventureTypeTime) \
    K(Float, AlertTime) K(Float, AlertAdventureTypeTimeMult) \
    K(Float, StopRaidTime) K(Time, MaxWarTime) K(Float, MaxWarRelation) \
    K(ByDifficulty, RelationStartRaid) K(ByDifficulty, RelationForPeaceTreaty) \
    K(Flag, CanRaid) \
    K(Float, RaidChanceMultBadRelations) K(Float, RaidChanceMultEnemyOfAlly) K(Float, RaidChanceMultEnemyHunting) \
    K(Float, RaidChanceMultEnemyRaiding) K(Float, RaidChanceMultEnemyBeingRaided) \
    K(Float, RaidChanceMultBeingRaided) K(Float, RaidChanceMultRaidedLately) \
    K(Float, RaidChanceMultLifeStoneDanger) K(Float, RaidChanceMultLifeStoneThreatened) \
    K(Float, RaidChanceMultLifeStoneDamaged) K(Float, RaidChanceMultEnemyRaidingFriendTrade) \
    K(Float, RaidChanceMultEnemyRaidingFriendNonAggressionPact) \
    K(Float, RaidChanceMultEnemyRaidingFriendMutualProtectionPact) \
    K(Float, RaidChanceMultEnemyRaidingFriendAlliance) K(Float, RaidChanceMultEnemyBeingRaidedByFriendTrade) \
    K(Float, RaidChanceMultEnemyBeingRaidedByFriendNonAggressionPact) \
    K(Float, RaidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact) \
    K(Float, RaidChanceMultEnemyBeingRaidedByFriendAlliance) \
    K(Time, MinimumTimeBetweenRaids) K(Float, SlowStartTime) \
    K(Float, LifeStoneDangerLevel) K(Float, LifeStoneThreatenedLevel) K(Float, LifeStoneDamagedLevel) \
    K(Float, StopRaidChanceChangeLifeStoneDanger) K(Float, StopRaidChanceChangeLifeStoneThreatened) \
    K(Float, StopRaidChanceChangeLifeStoneDamaged) K(Float, StopRaidChanceChangeWinningRaid) \
    K(Float, StopRaidChanceChangeWinningRaidWell) K(Float, StopRaidChanceChangeLosingRaid) \
    K(Float, StopRaidChanceChangeLosingRaidBadly) K(Float, StopRaidChanceChangeBeingRaided) \
    K(Float, StopRaidChanceChangeMediumRaid) K(Float, StopRaidChanceChangeLongRaid) \
    K(Float, StopRaidChanceChangeReallyLongRaid) \
    K(Float, WinningRaidLifeStoneDifference) K(Float, WinningRaidWellLifeStoneDifference) \
    K(Time, MediumRaidTime) K(Time, LongRaidTime) K(Time, ReallyLongRaidTime) \
    K(Float, SharedRaidMinTotalDamagePercent) K(Float, SharedRaidMinDamagePercent) \
    K(Float, SharedRaidSuccessMinRelation) K(Float, SharedRaidSuccessMaxRelation) \
    K(Float, SharedRaidFailureMinRelation) K(Float, SharedRaidFailureMaxRelation) \
    K(Float, DestroyBonusIfRaiding) \
    K(Int, MaxRaidGroupSize) K(Flag, CanSpawnRaidGateInsideWalls) \
    K(Float, RaidFoodChance) K(Float, RaidFoodMult) \
    K(Float, BaseFear) K(Float, MaxFear) \
    K(Float, FearMultLifeStoneDamaged) K(Float, FearMultLifeStoneThreatened) K(Float, FearMultLifeStoneDanger) \
    K(Float, FearMultWinningRaidWell) K(Float, FearMultWinningRaid) K(Float, FearMultLosingRaidBadly) \
    K(Float, FearMultLosingRaid) K(Float, FearMultWinningWarWell) K(Float, FearMultWinningWar) \
    K(Float, FearMultLosingWarBadly) K(Float, FearMultLosingWar) K(Float, FearMultAlreadyRaidingSomeone) \
    K(Float, FearMultEnemyAlreadyRaidingSomeone) K(Float, FearMultBeingRaided) \
    K(Float, FearMultEnemyBeingRaided) K(Float, FearMultOtherWars) K(Float, FearMultEnemyOtherWars) \
    K(Float, FearMultProtectionPacts) K(Float, FearMultEnemyProtectionPacts) K(Float, FearMultAlliances) \
    K(Float, FearMultEnemyAlliances) \
    K(Float, MinPowerDiff) K(Float, MaxPowerDiff) \
    K(Float, MinRezTime) K(Float, MaxRezTime) K(Float, HeroRezTimeMult) \
    K(Float, MinGuardBoost) K(Float, IgnoreMinGuardBoostMult) K(Float, DamageForgetPerSec) \
    K(Float, BoardingDefenseBonus) K(Float, BoardingAttackBonus) K(Float, BoardingDamageBonus) \
    K(Float, BoardingDamageTakenBonus)

// Several list rows belong together by position: quest names with their chances, technologies with
// their multipliers, planet types with both bonuses. A new group of this sort needs its own test
// in CheckPairedLists. Texts gather values along the Base chain, so an entry that adds a quest
// name without a chance makes the lengths differ and loses the inherited quests too. The two N
// rows have plural members but singular keys, "MonsterType" and "CovenantAttribute".
#define LIFESTONE_COVENANT_START_KEYS(K, N) \
    K(Float, RecruitChance) K(Float, RandomRecruitChance) \
    K(Int, NumTraits) K(Texts, Trait) \
    K(Texts, AllowableNpcArchetype) K(Texts, AllowableHeroNpcArchetype) \
    K(Flag, AlwaysHero) K(Flag, CanRecruitMonsters) K(Flag, CanNpcFightOtherNpcToDeath) \
    K(Float, StartNumRecruitsBase) K(Float, StartNumRecruitsPerLevel) \
    K(Float, StartRecruitMinLevelPercent) K(Float, StartRecruitMaxLevelPercent) \
    K(Float, StartMoneyDropsBase) K(Float, StartMoneyDropsPerLevel) \
    K(Int, StartNumRandomItems) K(Int, StartRandomItemMagicChance) K(Int, StartRandomItemMinSpread) \
    K(Int, StartRandomItemMaxSpread) K(Float, StartNumRelicsPerLevel) \
    K(Entries, BaseStartItem) \
    K(Int, StartingLevelBoost) \
    K(Flag, CanStart) K(Flag, CanUnlockStart) \
    K(Float, ChestChancePerBattle) K(Float, QuestChancePerBattle) \
    K(Float, QuestXpMultMin) K(Float, QuestXpMultMax) \
    K(Float, QuestJealousyNeutral) K(Float, QuestJealousyFriend) K(Float, QuestJealousyEnemy) \
    K(Texts, RandomQuestName) K(Floats, RandomQuestChance) \
    K(Texts, WarQuestName) K(Floats, WarQuestChance) K(Flags, WarQuestGiveToEnemy) \
    K(Texts, LeadershipQuestName) K(Floats, LeadershipQuestChance) \
    K(Int, MinQuestAtAllTimes) \
    K(Texts, ImprovementQuestName) \
    K(Float, QuestRewardMult) \
    K(Float, LifestoneHealthMult) K(Float, LifestoneRegenMult) \
    K(Int, MinDifficultyLevel) K(Float, MinDifficultyModifier) K(Float, MaxDifficultyModifier) \
    K(NearestFloats, MoodMaxValue) K(NearestTexts, MoodName) \
    N(MonsterTypes, MonsterTypes, "MonsterType") \
    K(Monster, ShipFreighter) K(Monster, ShipCruise) K(Monster, ShipColony) K(Monster, ShipDiplomat) \
    K(Monster, ShipScout) K(Monster, ShipAttack) K(Monster, ShipTransfer) \
    K(Text, DerelictNameFreighter) \
    K(Float, MinPlanetWorthToColonize) K(Int, DesiredNumScouts) K(Float, InitialDesiredScoutShipGuardPower) \
    K(Float, InitialDesiredColonyShipGuardPower) K(Float, InitialDesiredAttackShipGuardPower) \
    K(Float, GuardPowerIncreaseMult) K(Float, MinGuardPowerIncrease) \
    K(Float, ContactValueBase) K(Float, ContactValuePerLevel) K(Float, ContactValueNumCovenantAlreadyKnowMult) \
    K(Float, JumpGateActivateValueMult) K(Float, JumpGateActivateValueNumCovenantAlreadyHaveMult) \
    K(Float, ShipChanceFreighterFood) K(Float, ShipChanceFreighterMinerals) \
    K(Float, ShipChanceFreighterQuestGood) K(Float, ShipChanceCruiseLiner) K(Float, ShipChanceDiplomat) \
    K(Float, ChanceCruiseToOwnCovenant) K(Float, ChanceQuestGoodFreighterToOwnCovenant) \
    K(Float, PlanetGuardPowerMult) K(Float, JumpGateInQuestAreaPriceMult) \
    K(Entry, Crew) K(Entry, Beacon) \
    K(Int, MaxNumCivilianShips) K(Float, ReverseEngineeringChance) \
    K(PlanetTypes, PlanetBonusPlanetType) K(Floats, PlanetBonusMaxPopulationMult) \
    K(Floats, PlanetBonusFoodProduced) \
    K(Entry, StarbaseFood) K(Entry, StarbaseMinerals) K(Entry, StarbaseTech) K(Entry, StarbaseMoney) \
    K(NearestEntries, StarbaseMilitary) \
    K(Float, StarbaseCostNonMilitaryBase) K(Float, StarbaseCostNonMilitaryPerLevel) \
    K(Float, StarbaseCostMilitaryBase) K(Float, StarbaseCostMilitaryPerLevel) \
    K(Float, StarbaseGateChance) K(Int, MaxMilitaryStarbases) \
    K(Flag, CheckLostShip) \
    K(Flag, UseBlockCenterForKnowledgeScan) K(Float, KnowledgeScanRange) K(Float, LevelConnectionScanRange) \
    K(Texts, ResearchTechName) K(Floats, ResearchTechPriorityMult) \
    K(Float, InitialResearchedTechs) \
    K(Flag, AnnounceGoodItemFinds) \
    K(Flag, CanGamble) K(Flag, CanReducePowerLoad) K(Flag, CanEnhanceItem) K(Flag, CanIncreaseDurability) \
    K(Flag, CanCustomOrder) K(Flag, CanOrderNewItem) K(Flag, CanOrderNewGoodsItem) K(Flag, CanOrderNewCrew) \
    K(Flag, CanOrderBomb) K(Flag, CanHireSpy) K(Flag, CanRetrain) \
    K(Texts, VendorItemSkew) K(Float, VendorGoodsChance) K(Float, RepairCostMult) \
    K(Flag, BuyUnneededItems) K(Flag, NeedVendorToBuyHouseItems) \
    K(Float, MoneyFindMult) K(Float, PersonPowerMult) K(Float, FoodMult) K(Float, CombatExperienceMult) \
    K(Text, SpecialCovenantItem) K(Float, SpecialCovenantItemPriceBase) \
    K(Float, SpecialCovenantItemPricePerLevel) \
    K(Float, SabotageMultForGoodFriends) K(Float, GoodRumorMultForGoodFriends) \
    K(Float, BadRumorMultForGoodFriends) K(Float, PurificationMultForGoodFriends) \
    K(Float, RepairWeaponMultForGoodFriends) K(Float, RepairArmorMultForGoodFriends) \
    K(Int, MagicChanceForAllies) \
    K(Text, FactionName) K(Text, Music) \
    K(Text, GuardStatusEffect) K(Text, DoorStatusEffect) K(Text, LevelModifier) \
    K(Text, RebelsVersion) \
    N(Attributes, CovenantAttributes, "CovenantAttribute") \
    K(Flag, UndeadInfection) K(Flag, Rebels) K(Flag, Ancient) \
    K(Float, LegendChangePlanetDestroyed) K(Float, LegendChangeCovenantMemberKilled) \
    K(Float, LegendChangeCovenantMemberKilledCivilian) \
    K(Flag, CovenantBehindBonuses) \
    K(Float, PersistentCovenantAppearanceUnlockPoints) K(Float, PersistentCovenantReleasedUnlockPoints) \
    K(Float, PersistentCovenantEliminatedUnlockPoints) K(Float, PersistentCovenantWinUnlockPointsMult) \
    K(Float, PersistentCovenantUnlockPointsToLock) K(Float, PersistentCovenantUnlockPointsToUnlock)

// The rolls between a minimum and a maximum key: R(operation, minimum member, maximum member).
#define LIFESTONE_COVENANT_ROLLS(R) \
    R(RollRelationChangeNonAggression, RelationChangeMinNonAggression, RelationChangeMaxNonAggression) \
    R(RollRelationChangeMutualProtection, RelationChangeMinMutualProtection, RelationChangeMaxMutualProtection) \
    R(RollRelationChangeAlliance, RelationChangeMinAlliance, RelationChangeMaxAlliance) \
    R(RollRelationChangeNormal, RelationChangeMinNormal, RelationChangeMaxNormal) \
    R(RollRelationChangeViolatingThirdPartyTreaty, RelationChangeMinViolatingThirdPartyTreaty, \
      RelationChangeMaxViolatingThirdPartyTreaty) \
    R(RollRelationChangeEnemyOfFriend, RelationChangeMinEnemyOfFriend, RelationChangeMaxEnemyOfFriend) \
    R(RollRelationChangeEnemyOfEnemy, RelationChangeMinEnemyOfEnemy, RelationChangeMaxEnemyOfEnemy) \
    R(RollRelationChangeFriendOfEnemy, RelationChangeMinFriendOfEnemy, RelationChangeMaxFriendOfEnemy) \
    R(RollRelationChangeLongWar, RelationChangeMinLongWar, RelationChangeMaxLongWar) \
    R(RollRelationChangeWeakLifeStone, RelationChangeMinWeakLifeStone, RelationChangeMaxWeakLifeStone) \
    R(RollRelationChangeWeakPeople, RelationChangeMinWeakPeople, RelationChangeMaxWeakPeople) \
    R(RollRelationChangeDifferentLevels, RelationChangeMinDifferentLevels, RelationChangeMaxDifferentLevels) \
    R(RollRelationChangeShareTerritory, RelationChangeMinShareTerritory, RelationChangeMaxShareTerritory) \
    R(RollRelationChangeDesiredWar, RelationChangeMinDesiredWar, RelationChangeMaxDesiredWar) \
    R(RollRelationChangeWarStart, RelationChangeMinWarStart, RelationChangeMaxWarStart) \
    R(RollRelationChangeDemand, RelationChangeMinDemand, RelationChangeMaxDemand) \
    R(RollRelationChangeDemandRejected, RelationChangeMinDemandRejected, RelationChangeMaxDemandRejected) \
    R(RollRelationChangeTradeIgnored, RelationChangeMinTradeIgnored, RelationChangeMaxTradeIgnored) \
    R(RollRelationChangeComplement, RelationChangeMinComplement, RelationChangeMaxComplement) \
    R(RollRelationChangeInsult, RelationChangeMinInsult, RelationChangeMaxInsult) \
    R(RollRelationChangeDemandOfFriend, RelationChangeMinDemandOfFriend, RelationChangeMaxDemandOfFriend) \
    R(RollRelationChangeTradeWithEnemy, RelationChangeMinTradeWithEnemy, RelationChangeMaxTradeWithEnemy) \
    R(RollRelationChangeKilledEnemy, RelationChangeMinKilledEnemy, RelationChangeMaxKilledEnemy) \
    R(RollRelationChangeKilledPlanet, RelationChangeMinKilledPlanet, RelationChangeMaxKilledPlanet) \
    R(RollRelationChangeKilledOurPlanet, RelationChangeMinKilledOurPlanet, RelationChangeMaxKilledOurPlanet) \
    R(RollRelationChangeKilledOurMember, RelationChangeMinKilledOurMember, RelationChangeMaxKilledOurMember) \
    R(RollRelationChangeBeaconOurDeath, RelationChangeMinBeaconOurDeath, RelationChangeMaxBeaconOurDeath) \
    R(RollRelationChangeKilledThreateningQuestMonster, RelationChangeMinKilledThreateningQuestMonster, \
      RelationChangeMaxKilledThreateningQuestMonster) \
    R(RollRelationChangeKilledThreateningMonster, RelationChangeMinKilledThreateningMonster, \
      RelationChangeMaxKilledThreateningMonster) \
    R(RollRelationChangeStartedPositiveRumor, RelationChangeMinStartedPositiveRumor, \
      RelationChangeMaxStartedPositiveRumor) \
    R(RollRelationChangeStartedNegativeRumor, RelationChangeMinStartedNegativeRumor, \
      RelationChangeMaxStartedNegativeRumor) \
    R(RollRelationChangeStartedPropaganda, RelationChangeMinStartedPropaganda, RelationChangeMaxStartedPropaganda) \
    R(RollRelationChangeStartedEspionage, RelationChangeMinStartedEspionage, RelationChangeMaxStartedEspionage) \
    R(RollRelationChangeStartedSabotage, RelationChangeMinStartedSabotage, RelationChangeMaxStartedSabotage) \
    R(RollSharedRaidSuccessRelation, SharedRaidSuccessMinRelation, SharedRaidSuccessMaxRelation) \
    R(RollSharedRaidFailureRelation, SharedRaidFailureMinRelation, SharedRaidFailureMaxRelation) \
    R(RollQuestXpMult, QuestXpMultMin, QuestXpMultMax)
// clang-format on

// What a covenant may put into an offer, for GetOfferItemChance.
enum class OfferItemKind
{
    // Has a chance of its own in demands and in gifts; a plain trade gives it 0.
    Influence,
    // Follows the same rule as Influence, with its own pair of keys.
    Crystals,
    // One key, TradeChanceItem, answers for demands, gifts and trades alike.
    Item,
    // Possible in demands and trades but not in a pure gift, and there for peace, war, breaking a
    // treaty and breaking a trade route; other kinds have chance 0.
    Agreement, // the agreement's CovenantTreaty kind is passed beside it
};

// Holds shared constants, not the state of a running covenant: the methods are const apart from
// reading and list checking, and each answer is computed from the members at the moment of the
// call. An entry has to be bound before the numbers mean anything, since the keyed members start
// at zero, empty or null. Methods beginning with Roll or Pick consume random numbers, so calling
// one twice can give two answers; a caller that needs the same value again must keep it. Get
// methods draw nothing.
class CovenantDefinition : public SimpleData
{
public:
    // Has to match the difficulty name table, which a static assertion in the source file checks,
    // and the size of covenantkind::ByDifficulty.
    static constexpr int kDifficultyLevels = 4; // CovenantDifficultyLevel: Easy, Average, Hard, VeryHard
    // ByTreaty repeats this 13 as a literal. If one of them changes without the other, the array
    // and the name table have different lengths and the reader does not compile.
    static constexpr int kTreatyKinds = 13;     // CovenantTreaty
    // Also the upper bound that RollTradeRouteStartRelationChange tests before indexing, so it
    // must not exceed the length of ByRoute.
    static constexpr int kTradeRouteSizes = 6;  // TradeRoute
    // Stands in for StartingRelation when the other definition exists but this one has no entry,
    // as the member would then hold its zero default.
    static constexpr float kNoEntryStartingRelation = 50.0f;

    // Sets the colour to None; every other keyed member gets its start value from its own
    // initializer.
    CovenantDefinition();

    // Rereads all keys whenever the binding changes, so edits made directly to keyed members do
    // not last through it. DefinitionIndex is not a key and is left as it is.
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads every key from the entry just bound (none: the defaults) and empties paired lists whose
    // lengths differ, with a log line naming them.
    void ReadDatabase(DatabaseEntry* entry);

    // Rolls: minimum + r * (maximum - minimum), one draw from random stream 0.
#define LIFESTONE_DECLARE_COVENANT_ROLL(operation, minimum, maximum) float operation() const;
    // The source file expands the same list into the bodies, so one new row there yields both
    // declaration and definition. The bounds are unused here but have to name existing members for
    // the bodies to compile.
    LIFESTONE_COVENANT_ROLLS(LIFESTONE_DECLARE_COVENANT_ROLL)
#undef LIFESTONE_DECLARE_COVENANT_ROLL

    // The relation change on signing a Peace, NonAggressionPact, MutualProtectionPact or Alliance;
    // 0 (without a draw) for every other kind.
    float RollSignedTreatyRelationChange(int kind) const;
    // The start change of a route of that size, varied by "RelationChangeTradeRouteVariance" either way.
    float RollTradeRouteStartRelationChange(int size) const;
    // Elements of the arrays by kind or size; 0 outside the arrays (kinds and sizes come from saved
    // files and peers).
    float GetCancelledTreatyRelationChange(int kind) const;
    // Takes a TradeRoute size from 0 to 5 and returns the stored change without a roll, unlike the
    // change at the start of a route.
    float GetCancelledTradeRouteRelationChange(int size) const;
    // A size outside 0 to 5 yields 0, which as a required relation is the lowest on the scale; a
    // caller must not take it as proof that the size is valid.
    float GetRelationForTradeRoute(int size) const;
    // forPlayer selects a separate table, "AgreementBreakTreatyMultPlayer". The two are not
    // combined, and a kind missing from the player's table gives 0 instead of falling back to the
    // general one.
    float GetAgreementBreakTreatyMult(int kind, bool forPlayer) const;
    // "RelationForMutualProtectionPact" or "RelationForAlliance"; 0 for every other kind.
    float GetRelationForTreaty(int kind) const;
    // "StartingRelation" + the other definition's entry name, looked up at call time, else
    // "StartingRelation"; 50 for a definition bound to no entry.
    float GetStartingRelationTo(int otherIndex) const;
    // The needed relation moves by one step for each level of difference, with separate steps for
    // a higher and a lower partner, and does not drop below RelationForAdventureMin. There is no
    // upper limit, so a large gap can ask for more than 100.
    float GetRelationForAdventure(int otherLevel, int ownLevel) const;
    // Scales MinComparisionInfluenceNumKills by 100 and by the level factor, rounded down. Without
    // game data the factor is 1, so 3 kills give 300.
    int GetInfluenceComparisonThreshold(int level) const;

    // The linear chances of a relation value (clamped to 0..100 first).
    float GetDemandChance(float relation) const;        // 0 to 100
    // A line value of 130 is returned as 100 and one of -20 as 0.
    float GetTradeChance(float relation) const;         // 0 to 100
    // Treated like the two above: in percent, limited at both ends.
    float GetGiftChance(float relation) const;          // 0 to 100
    // A fraction, although the keys are in percent like those of the demand chance; comparing it
    // with a percent draw would make it a hundred times too small.
    float GetComplementChance(float relation) const;    // 0 to 1
    // The same scale as GetComplementChance: a line value of 45 returns 0.45.
    float GetInsultChance(float relation) const;        // 0 to 1
    // Just the relation is limited, so a steep line can return less than 0 or more than 100, and
    // callers have to allow for both.
    float GetInfluenceRumorChance(float relation) const; // the rest unclamped
    float GetPositiveRumorChance(float relation) const;
    float GetNegativeRumorChance(float relation) const;
    // This and the two below follow the rumour chances: in the unit of the keys, with no limit on
    // the result.
    float GetPropagandaChance(float relation) const;
    float GetEspionageChance(float relation) const;
    float GetSabotageChance(float relation) const;

    // The chance that one kind of thing goes into a demand, a gift or (neither) a trade.
    float GetOfferItemChance(bool isDemand, bool isGift, OfferItemKind item, int treatyKind) const;

    // Start conditions for a covenant starting at that level.
    int GetStartNumRecruits(int level) const;
    // Rolls a fraction between StartRecruitMinLevelPercent and StartRecruitMaxLevelPercent for
    // each call, so recruits of one covenant can differ in level. The result is at least 1 but has
    // no upper bound, so a fraction above 1 gives recruits above the covenant's level.
    int RollStartRecruitLevel(int level) const;
    // The level enters twice, through the number of drops and through the expected money for that
    // level, so the sum grows faster than the level does.
    int GetStartMoneyDrops(int level) const;
    // Military and other starbases have separate base and step keys. Levels up to 1 cost the base
    // alone, and fractions are rounded up.
    int GetStarbaseCost(int level, bool military) const;
    // Level 1 pays the base price. The result is rounded down after the game data's multiplier is
    // applied, so it can differ from what the two price keys alone suggest.
    int GetSpecialCovenantItemPrice(int level) const;

    // Planet bonuses at the first place of the planet type in "PlanetBonusPlanetType"; 0 when absent.
    float GetPlanetBonusMaxPopulationMult(const PlanetType* planetType) const;
    // Uses the same position as the population bonus, but from its own list. A type that is not
    // listed and one listed with 0 look alike to the caller. For the population multiplier too, an
    // absent type gives 0 and not a neutral 1.
    float GetPlanetBonusFoodProduced(const PlanetType* planetType) const;
    // The name of the first mood band whose "MoodMaxValue" lies above value; "" when none does.
    std::string GetMoodName(float value) const;
    // Element i of "Trait"; "" outside the list.
    std::string GetTraitName(int i) const;
    // The spelling has to agree in letter case as well, because the stored attributes are read as
    // case-sensitive.
    bool HasCovenantAttribute(const HashedName& name) const;
    // Ignores letter case, unlike HasCovenantAttribute, and answers false for every name when the
    // list is empty.
    bool IsAllowableHeroNpcArchetype(const std::string& name) const;

    // Uniform picks (one draw; nothing drawn from an empty list, which gives "" or none).
    std::string PickImprovementQuest() const;
    // Draws from the ordinary archetypes; heroes have a separate list, and neither falls back to
    // the other when empty.
    std::string PickNpcArchetype() const;
    std::string PickHeroNpcArchetype() const;
    // Returns a borrowed pointer. It can be null for a filled list too, when the chosen name
    // matched no entry, so test the result rather than the list.
    DatabaseEntry* PickMilitaryStarbase() const;
    // A pick from "LeadershipQuestName" weighted by "LeadershipQuestChance"; "" when none is picked.
    std::string PickLeadershipQuest() const;

    // Stays -1 until set from outside, as neither the constructor nor ReadDatabase assigns it.
    // Since saved files store the position, reordering the list would make an old index mean
    // another definition.
    int DefinitionIndex = -1; // position in GameData's covenant definition list; saved files carry it

// The braces give each member a defined start value, such as 0, false, null or an empty list. The
// qualified type is needed because some members, Color for one, have the same name as their kind.
#define LIFESTONE_COVENANT_MEMBER(kind, member) covenantkind::kind member{};
// The key text plays no part in the declaration; it is passed so that one list can serve all three
// expansions.
#define LIFESTONE_COVENANT_MEMBER_NAMED(kind, member, key) covenantkind::kind member{};
    // The order of these rows is the order of the members in memory and also the order in which
    // the reader fills them. No reader relies on a member read earlier; checks across members wait
    // until all four lists are done.
    LIFESTONE_COVENANT_IDENTITY_KEYS(LIFESTONE_COVENANT_MEMBER, LIFESTONE_COVENANT_MEMBER_NAMED)
    LIFESTONE_COVENANT_RELATION_KEYS(LIFESTONE_COVENANT_MEMBER, LIFESTONE_COVENANT_MEMBER_NAMED)
    LIFESTONE_COVENANT_WAR_KEYS(LIFESTONE_COVENANT_MEMBER, LIFESTONE_COVENANT_MEMBER_NAMED)
    LIFESTONE_COVENANT_START_KEYS(LIFESTONE_COVENANT_MEMBER, LIFESTONE_COVENANT_MEMBER_NAMED)
#undef LIFESTONE_COVENANT_MEMBER
#undef LIFESTONE_COVENANT_MEMBER_NAMED

private:
    // The lists whose lengths must agree; emptied (with one log line) when they do not.
    void CheckPairedLists();
};

// A roll between two values: minimum + r * (maximum - minimum), r one Float draw from stream 0.
float RollBetween(float minimum, float maximum);
