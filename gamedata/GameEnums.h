// The enumerations whose name tables GameData fills at construction (the other enumerations are in
// core/EnumNames.h). Values live in a namespace named after the enumeration (QuestType::War) and
// convert to int. Until GameData exists the run-time tables are empty: a lookup by name logs the
// unknown name and gives the table's default, and a name by value is "".
#pragma once

#include "gamedata/GameSystemReader.h"

#include <string>

class EnumNameTable;

// clang-format off
// Each list gives every value in order: X(id) where the name is the identifier itself,
// N(id, "name") where it is not.
#define LIFESTONE_GAME_ENUM_LIST_ItemTimer(X, N) \
    X(None) X(HealthPotion) X(ManaPotion) X(Food) X(Drink) X(ShieldBoost) X(ThrustBoost) X(Beacon)

#define LIFESTONE_GAME_ENUM_LIST_QuestType(X, N) \
    X(None) X(Boss) X(KillMonsters) X(UniqueMonsterSpotted) X(IncomingObject) X(Assassin) X(MonsterQuestItem) \
    X(LevelQuestItem) X(Traps) X(Recruit) X(KillMonsterGroup) X(RescueNpc) X(ClearLevel) X(ScoutLocation) \
    X(Delivery) X(Sabotage) X(Propaganda) X(CovenantStatChange) X(CovenantRelationChange) X(PlanetStatChange) \
    X(PopulationChange) X(TechnologyBreakthrough) X(InfluenceGain) X(InfluenceLoss) X(TechStolenSold) \
    X(Uprising) X(Renegade) X(RenegadeAttack) X(GhostRevenge) X(Revenge) X(War) X(Truce) X(Escort) \
    X(TreasureMap) X(MonsterQuest) X(PoisonedSupply) X(DeadlyPoison) X(Petrify) X(Plague) X(NewNpc) \
    X(TownAttack) X(GuardBreaksFree) X(Thief) X(Kidnapping) X(Siege) X(WanderingVendor) X(MonsterScout) \
    X(MonsterHunter) X(WarAgainstBarbarians) X(Meeting) X(TutorialGetQuest) X(Trigger) X(Ambush) X(Shell) \
    X(UseSkill) X(Illness) X(SpawnSomething) X(Debt) X(Evidence) X(Infestation) X(LocateAnyRace) \
    X(LocateAnySystem) X(NeededItem) X(PlanetEnhancementChange) X(PlanetTypeChange) X(PlanetKnowledge) \
    X(TechnologyKnowledge) X(Colonize) X(KillCovenantMember) X(DestroyPlanet) X(GuardPlanet) X(Reinforcements) \
    X(Defection) X(GangUpOnLeader) X(DestroyCovenant) X(ProtectCovenant) X(AllyCovenant) X(StartWar) \
    X(StartAlliance) X(StopWar) X(PreventWinType) X(MostPowerfulCovenant) X(NotMostPowerfulCovenant) \
    X(ActivateAllGates)

#define LIFESTONE_GAME_ENUM_LIST_CovenantTreaty(X, N) \
    X(Unknown) X(None) X(Peace) X(War) X(Raid) X(Ceasefire) X(NonAggressionPact) X(MutualProtectionPact) \
    X(Alliance) X(GiveBribe) X(DemandBribe) X(BreakTreaty) X(BreakTradeRoute)

#define LIFESTONE_GAME_ENUM_LIST_TradeRoute(X, N) \
    X(None) X(Tiny) X(Small) X(Medium) X(Large) X(Huge)

#define LIFESTONE_GAME_ENUM_LIST_CovenantResponse(X, N) \
    X(None) X(OfferBlank) X(OfferGood) X(OfferClose) X(OfferBad) X(Trade) X(Gift) X(Demand) X(TradeAccepted) \
    X(TradeRejected) X(DemandAccepted) X(DemandRejected) X(TradeAcceptedConfirmation) \
    X(TradeRejectedConfirmation) X(DemandAcceptedConfirmation) X(DemandRejectedConfirmation) X(OfferExpired) \
    X(NoTradePossible) X(CantAfford) X(DontWant) X(GiftAccepted)

#define LIFESTONE_GAME_ENUM_LIST_AttackSoundType(X, N) \
    X(DeadlyHit) X(CriticalHit) X(CrushingBlow) X(DeepWounds) X(NormalHit) X(Block) X(Parry) X(NormalMiss) \
    X(HitShields) X(HitArmor) X(HitComponent) X(HitShieldsBig) X(HitArmorBig) X(HitComponentBig)

#define LIFESTONE_GAME_ENUM_LIST_CovenantMultiplier(X, N) \
    X(None) X(Influence) X(Taxes) X(Adventure) X(LifeStone) X(DiplomacyNegative) X(DiplomacyPositive) \
    X(Recruiting) X(StartWar) X(StartRaid) X(Honor) X(Gifts) X(Demands) X(Trading) X(StartingMoney) \
    X(MoneyProduced) X(MineralsProduced) X(FoodProduced) X(TechnologyProduced) X(NumScouts) \
    X(InitialPlanetGuardPowerDesired) X(ScoutGuardPowerDesired) X(ColonyShipGuardPowerDesired) \
    X(PlanetGuardPowerDesired) X(FoodNeeded) X(PopulationGrowth) X(MaxPopulation) X(SpyTryChance) \
    X(SpySuccessChance) X(SpyResistance) X(InitialPopulation) X(ColonyShipCost) X(Complements) X(Insults)

#define LIFESTONE_GAME_ENUM_LIST_FontType(X, N) \
    X(None) X(Default) X(SmallDefault) X(LargeDefault) X(VeryLargeDefault) X(CriticalHit) X(XP) X(Item) \
    X(VeryLargeDefault2) X(VeryLargeDefault3) X(VeryLargeDefault4)

#define LIFESTONE_GAME_ENUM_LIST_InWayAlphaType(X, N) \
    X(Never) X(Normal) X(South) X(East) X(Below)

#define LIFESTONE_GAME_ENUM_LIST_ObjectType(X, N) \
    X(Normal) X(Door) X(Torch) X(Secret) X(Item) X(Monster) X(Chest) X(Trap) X(Gate) X(Trigger) \
    X(SimpleAnimating) X(Projectile)

#define LIFESTONE_GAME_ENUM_LIST_NpcType(X, N) \
    X(None) X(Warmaster) X(Apothecary) X(Steward) X(Recruit) X(OneShot) X(VendorBasic) X(VendorWeapon) \
    X(VendorArmor) X(VendorGuard) X(Gambler) X(Tutor) X(VendorWandering) X(Normal) X(Avatar)

#define LIFESTONE_GAME_ENUM_LIST_Direction(X, N) \
    X(North) X(NorthEast) X(East) X(SouthEast) X(South) X(SouthWest) X(West) X(NorthWest)

#define LIFESTONE_GAME_ENUM_LIST_SolidType(X, N) \
    X(Normal) X(Gate) X(Transparent) X(Liquid) X(Web) X(Pet)

#define LIFESTONE_GAME_ENUM_LIST_CovenantPower(X, N) \
    X(House) X(Influence) X(People) X(Items) X(Lifestone)

#define LIFESTONE_GAME_ENUM_LIST_RumorPlanning(X, N) \
    X(Quick) X(Planned) X(WellCrafted)

#define LIFESTONE_GAME_ENUM_LIST_RumorFailureType(X, N) \
    X(Partial) X(NotCaught) X(Complete) X(UnknownBackfire) X(CompleteBackfire)

#define LIFESTONE_GAME_ENUM_LIST_CompareFunction(X, N) \
    N(Greater, ">") N(GreaterEqual, ">=") N(Equal, "=") N(Less, "<") N(LessEqual, "<=")

#define LIFESTONE_GAME_ENUM_LIST_MoraleSourceType(X, N) \
    X(None) X(Faction) X(Hazard)

#define LIFESTONE_GAME_ENUM_LIST_LightType(X, N) \
    X(Normal) X(Sun) X(Player) X(Negative) X(Star) X(Planet)

#define LIFESTONE_GAME_ENUM_LIST_GateType(X, N) \
    X(World) X(Player) X(Dungeon) X(Dungeon2) X(Secret) X(Town) X(SimpleDown) X(TeleporterStart) \
    X(TeleporterEnd) X(TeleporterLevelOffset) X(JumpGate)

#define LIFESTONE_GAME_ENUM_LIST_WorldShape(X, N) \
    X(Disc) X(Clusters) X(Spiral2) X(Spiral4) X(Spiral8) X(Elliptical) X(Irregular) X(Ring) X(Hourglass) \
    X(Sinusoid) X(Cross) X(Line) X(Eight) X(Cartwheel) X(Random)

#define LIFESTONE_GAME_ENUM_LIST_LeadershipInvolvement(X, N) \
    X(Minimal) X(Light) X(Medium) X(Heavy) X(Random)

#define LIFESTONE_GAME_ENUM_LIST_CraftingType(X, N) \
    X(RepairArmor) X(RepairWeapon) X(RemoveCurse) X(AddGemSlot) X(AddEnchantment) X(RandomizeEnchantments) \
    X(RandomRarity) X(RandomizeNumbers)

#define LIFESTONE_GAME_ENUM_LIST_ProjectileType(X, N) \
    X(Normal) X(Ring) X(Beam) X(Lob) X(Straight) X(StraightLob) X(MovingRing)

// The quantities that world modifiers scale and shift.
#define LIFESTONE_GAME_ENUM_LIST_ModifiedChanceType(X, N) \
    X(WeatherFront) X(MonsterIdleSound) X(GroundTraps) X(Quests) X(Events) X(TownAttack) X(Gargoyles) \
    X(ObjectTraps) X(Locks) X(Money) X(Technology) X(Chests) X(Objects) X(Lightning) X(Tornado) \
    X(EntityLighting) X(WorldLighting) X(CursedItemTries) X(QuestEventTime) X(RespawnTime) X(Experience) \
    X(Monsters) X(MonsterRarity) X(StartingQuests) X(NpcKilledReputationChange) \
    X(QuestFailedReputationChange) X(BaseAggressionRange) X(NpcMoney) X(CovenantMoney) X(BanishReputation) \
    X(AmbientObjectChance) X(PositiveReputationChange) X(ReputationFight) X(ActivityTime) \
    X(LeadershipQuests) X(ZombieInfectionChance) X(ZombieInfectionCarrierChance) X(ZombieInfectionDamage) \
    X(ZombieInfectionEscalationChance) X(ZombieInfectionParasiteChance) X(ZombieInfectionUprisingChance) \
    X(ZombieInfectionResistance) X(ZombieInfectionHealChance) X(Hunting) X(Foraging) X(Fishing) X(Trapping) \
    X(HealthPotionForaging) X(ManaPotionForaging) X(EnvironmentFireChance) X(Ghosts)

// The tables in the order GameData fills them: T(enumeration, count, value for an unknown name).
#define LIFESTONE_GAME_ENUMS(T) \
    T(ItemTimer, 8, 0) \
    T(QuestType, 84, 0) \
    T(CovenantTreaty, 13, 0) \
    T(TradeRoute, 6, 0) \
    T(CovenantResponse, 21, 0) \
    T(AttackSoundType, 14, 0) \
    T(CovenantMultiplier, 34, 0) \
    T(FontType, 11, 0) \
    T(InWayAlphaType, 5, 0) \
    T(ObjectType, 12, 0) \
    T(NpcType, 15, 0) \
    T(Direction, 8, 0) \
    T(SolidType, 6, 0) \
    T(CovenantPower, 5, 0) \
    T(RumorPlanning, 3, 0) \
    T(RumorFailureType, 5, 0) \
    T(CompareFunction, 5, CompareFunction::Invalid) \
    T(MoraleSourceType, 3, 0) \
    T(LightType, 6, 0) \
    T(GateType, 11, 0) \
    T(WorldShape, 15, 0) \
    T(LeadershipInvolvement, 5, 0) \
    T(CraftingType, 8, 0) \
    T(ProjectileType, 7, 0) \
    T(ModifiedChanceType, 51, 0)

// clang-format on

#define LIFESTONE_GAME_ENUM_VALUE(id) id,
#define LIFESTONE_GAME_ENUM_VALUE_NAMED(id, name) id,
#define LIFESTONE_DECLARE_GAME_ENUM(Enum, count, defaultValue)                                               \
    namespace Enum                                                                                           \
    {                                                                                                        \
    enum Value : int                                                                                         \
    {                                                                                                        \
        LIFESTONE_GAME_ENUM_LIST_##Enum(LIFESTONE_GAME_ENUM_VALUE, LIFESTONE_GAME_ENUM_VALUE_NAMED)          \
    };                                                                                                       \
    }                                                                                                        \
    constexpr int k##Enum##Count = count;                                                                    \
    /* The names fixed at compile time, for key families read before the tables are filled. */             \
    extern const char* const k##Enum##Names[count];                                                          \
    int Enum##FromName(const std::string& name);                                                             \
    std::string Enum##Name(int value);

// CompareFunction's unknown names give the value after the last one.
namespace CompareFunction
{
constexpr int Invalid = 5;
}

LIFESTONE_GAME_ENUMS(LIFESTONE_DECLARE_GAME_ENUM)

#undef LIFESTONE_DECLARE_GAME_ENUM
#undef LIFESTONE_GAME_ENUM_VALUE
#undef LIFESTONE_GAME_ENUM_VALUE_NAMED

// The tables by position, for code that walks all of them.
#define LIFESTONE_GAME_ENUM_ID(Enum, count, defaultValue) Enum,
enum class GameEnum
{
    LIFESTONE_GAME_ENUMS(LIFESTONE_GAME_ENUM_ID) Count
};
#undef LIFESTONE_GAME_ENUM_ID
constexpr int kGameEnumCount = int(GameEnum::Count);

// The run-time table of one enumeration.
EnumNameTable& GetGameEnumTable(GameEnum which);
// Fills every table, each name at its value (GameData's constructor does this); again rewrites them.
void FillGameEnumTables();
// Fills one table the same way (the server's Game sets up the two it owns when it is made).
void FillGameEnumTable(GameEnum which);

// Case-insensitive lookup, the first match wins; an unknown name is logged and gives the default.
int GameEnumFromName(GameEnum which, const std::string& name);
// The name of value; "" outside the table or before the tables are filled.
std::string GameEnumName(GameEnum which, int value);
// The names of one table, for key families.
EnumNameView GameEnumNames(GameEnum which);
