// A quest definition ("Quest" entry): everything one kind of quest is made of. Quest instances, their
// records and texts, the server's quest scheduler and the client's menus read it; it never changes
// after it is read.
//
// Every key is read once, when the entry is bound, with inheritance through "Base". Members carry
// the names of their keys (the quest type is Type); the key list below generates both the members and
// the reader, so the two cannot drift apart.
#pragma once

#include "core/SimpleData.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameEnums.h"

#include <array>
#include <string>
#include <vector>

// A forward declaration is enough because this header only holds pointers to it. Code that looks
// inside a planet type has to include the full definition itself.
class PlanetType;

// Member types by kind of key.
namespace questkind
{
using namespace definitionkind;                      // Float, Int, Flag, Text, Texts, Floats
// Sizes AnswerTexts, AnswerFloats and AnswerFlags alike, so an index from 0 to 3 is valid in each
// answer member. The arrays' operator[] does not check it. Changing the number resizes all of them
// together.
constexpr int kAnswers = 4;                          // the answers a quest question offers
using Entry = DatabaseEntry*;                        // any entry type; none for an empty or unknown name
using CovenantEntry = DatabaseEntry*;                // found with the covenant type as hint
using CrimeEntry = DatabaseEntry*;                   // found with the crime type as hint
using CovenantEntries = std::vector<DatabaseEntry*>; // unknown names are dropped
using Planet = PlanetType*;                          // by entry name; none when empty or unknown
using QuestKind = int;                               // QuestType
using Npc = int;                                     // NpcType
using ItemRarityValue = int;
using MonsterRarityValue = int;
using SlotType = int;                      // ItemSlotType
using BitNumber = int;                     // a player flag's number; -1 when the key is absent
using CovenantStatValue = int;             // kNoCovenantStat when the key is absent
using CharStatValue = int;                 // CharacterStat::None when the key is absent
using Difficulty = int;                    // WorldDifficultyLevel; kNoDifficulty when empty
using ItemRequirements = std::vector<int>; // None values are dropped
using ItemTypes = std::vector<int>;        // Other values are dropped
using Hashed = HashedName;                 // the text and the sum of its character codes
using AnswerTexts = std::array<std::vector<std::string>, kAnswers>; // the key with the answer number
using AnswerFloats = std::array<std::vector<float>, kAnswers>;
using AnswerFlags = std::array<bool, kAnswers>;
} // namespace questkind

// K(kind, member) reads the key named like the member; N(kind, member, key) names the key apart
// ("%d" stands for the answer number).
// clang-format off
#define LIFESTONE_QUEST_COUNT_KEYS(K, N) \
    N(QuestKind, Type, "QuestType") K(Float, MinCountMult) K(Float, MaxCountMult) K(Int, MinCount) \
    K(Int, MaxCount) K(Int, Count) K(Float, DungeonCountMult) K(Float, SpawnExtrasMinPercent) \
    K(Float, SpawnExtrasMaxPercent) K(Int, MaxCountPerBlock) K(Int, XpMinRewardPerMonster) \
    K(Int, XpMaxRewardPerMonster) K(Float, MoneyRewardMinMultiplier) K(Float, MoneyRewardMaxMultiplier) \
    K(Float, CostMinMultiplier) K(Float, CostMaxMultiplier) K(Flag, ArmorReward) K(Flag, WeaponReward) \
    K(Entry, ItemReward) K(Flag, RestoreBurnedAreasReward) K(Flag, RestoreHouse) \
    K(ItemRequirements, ItemRewardRequirement) K(ItemTypes, ItemRewardType) K(Entry, ChestReward) \
    K(Flag, SellItem) K(Npc, NpcReward) K(Text, TownDefenseReward) K(Flag, ItemRewardSecret) \
    K(Float, TownRewardChance) K(Flag, TeleportStoneReward) K(Int, OutfitTown) K(Int, MagicChance) \
    K(Int, MinSpread) K(Int, MaxSpread) K(Float, AboveLevelChance) K(Int, AboveLevelSpread) \
    K(Int, MaxItemGenerationTries) K(Float, ClassSkewChance) K(ItemRarityValue, MinItemRarity) \
    K(Float, UniqueChance)

// A backslash at the end of a line joins it to the next before comments are removed. A line
// comment inside a list would therefore swallow every entry after it, and a blank after the
// backslash can break the join. Notes on single keys belong above the list. The last line carries
// no backslash, or the list would run on into whatever follows.
#define LIFESTONE_QUEST_TIME_KEYS(K, N) \
    K(Float, MinTime) K(Float, MaxTime) K(Flag, ShowTime) K(Flag, Object) K(Flag, Announce) \
    K(Flag, AlwaysAnnounce) K(Flag, AnnounceIfKnowEitherCovenant) K(Flag, AnnounceWave) \
    K(Flag, AnnounceCovenant) K(Flag, AnnounceEvenWhenHidden) K(Flag, CenterAnnouncement) K(Flag, EventOnly)

// CovenantStat and CharStat have their own values for an absent key, so compare them with
// kNoCovenantStat and CharacterStat::None and not with 0. The chances are separate floats from
// separate keys. Their declarations tie them to no common sum, so code that chooses between
// several of them must not assume that they add up to 1.
#define LIFESTONE_QUEST_STAT_KEYS(K, N) \
    K(CovenantStatValue, CovenantStat) K(Float, CovenantRelationChange) K(CharStatValue, CharStat) \
    K(Float, StatMinPercentChange) K(Float, StatMaxPercentChange) K(Int, StatMinChange) K(Int, StatMaxChange) \
    K(Flag, UseStatAverage) K(Flag, UseStatHigh) K(Flag, StatCanGoNegative) K(Float, MinEventTime) \
    K(Float, MaxEventTime) K(Float, UprisingChance) K(Float, FormGroupChance) K(Float, OverthrowAttemptChance) \
    K(Float, OverthrowFailureWarChance) K(Float, BossChance) K(Float, SupplyChangeChance) K(Float, SpreadChance) \
    K(Float, SpawnChance) K(Float, GateOutChance) K(Float, GateInChance) K(Float, SiegeAttackChance) \
    K(Float, RescueChance) K(Float, DeathChance) K(Float, GhostRevengeChance) K(Float, RevengeChance) \
    K(Float, ShowThiefChance) K(Float, StealItemChance) K(Float, ThiefLeaveChance) K(Float, RecruitChance) \
    K(Float, GroupAttackChance) K(Float, ProjectileChance) K(Float, NpcGatherSuccessChance) \
    K(Float, NpcGatherFailureChance) K(Float, NpcGatherRescueChance) K(Float, NpcGatherNothingChance) \
    K(Float, NpcEscapeRescueChance) K(Float, KidnapChance) K(Float, SplitChance) K(Float, AddFollowerChance) \
    K(Float, WinWarChance) K(Float, NpcDeathChance) K(Float, StealChance) K(Float, StealFoodChance) \
    K(Float, NoEventChance) K(Float, CovenantSplitChance) K(Float, NewCovenantChance) \
    K(Float, CovenantOverthrowChance) K(Float, PlanetLeavesCovenantChance) K(Float, DestroyShipChance) \
    K(Float, ZombieChance) K(Float, TechnologyDestructionChance) K(Float, TauntChance) K(Float, AmbushChance) \
    K(Float, AmbushOnRetreat) K(Float, RetreatChance) K(Float, RunChance) K(Float, BanishChance) \
    K(Float, ReinforcementChance) K(Float, DiversionChance) K(Float, PotionChance) K(Float, ElixirChance) \
    K(Float, PowerupChance) K(Float, ResistanceChance) K(Float, ChangeLevelChance) K(Float, RumorChance) \
    K(Float, SubraceSplitChance) K(Float, SubraceJoinChance) K(Text, SubraceName) \
    K(Float, SubracePlayerRelationBoost) K(Flag, NewCovenantMustMatchMonsterType) K(Text, PlanetTypeChange) \
    K(Flag, PlanetTypeChangeOnlyWorse) K(Flag, PlanetTypeChangeOnlyBetter)

// The start, event, fail, complete, solve and answer families each have four keys: names, chances,
// OnlyOne and AlwaysOne. Names and chances are separate vectors read from separate keys, so their
// types give them no common length; check an index against both. OnFinishStopQuestName has no
// chance list. Quests are held here as names, not as entries, so whoever starts one has to look it
// up. For answer number 2, "OnAnswer%dQuestName" stands for the key "OnAnswer2QuestName".
#define LIFESTONE_QUEST_FOLLOWUP_KEYS(K, N) \
    K(Flag, RandomizeOnXQuestsOrder) K(Texts, OnStartQuestName) K(Floats, OnStartQuestChance) \
    K(Flag, OnStartQuestOnlyOne) K(Flag, OnStartQuestAlwaysOne) K(Texts, OnEventQuestName) \
    K(Floats, OnEventQuestChance) K(Flag, OnEventQuestOnlyOne) K(Flag, OnEventQuestAlwaysOne) \
    K(Texts, OnFailQuestName) K(Floats, OnFailQuestChance) K(Flag, OnFailQuestOnlyOne) \
    K(Flag, OnFailQuestAlwaysOne) K(Texts, OnCompleteQuestName) K(Floats, OnCompleteQuestChance) \
    K(Flag, OnCompleteQuestOnlyOne) K(Flag, OnCompleteQuestAlwaysOne) K(Texts, OnSolveQuestName) \
    K(Floats, OnSolveQuestChance) K(Flag, OnSolveQuestOnlyOne) K(Flag, OnSolveQuestAlwaysOne) \
    K(Texts, OnFinishStopQuestName) K(Text, StartQuestOnAllEnemyPlanets) K(Text, StartQuestOnAllPlanets) \
    K(Float, StartQuestOnAllPlanetsChance) K(Flag, DontAnnounceIfNoStartedQuests) K(Texts, DuplicateQuest) \
    N(AnswerTexts, OnAnswerQuestName, "OnAnswer%dQuestName") \
    N(AnswerFloats, OnAnswerQuestChance, "OnAnswer%dQuestChance") \
    N(AnswerFlags, OnAnswerQuestOnlyOne, "OnAnswer%dQuestOnlyOne") \
    N(AnswerFlags, OnAnswerQuestAlwaysOne, "OnAnswer%dQuestAlwaysOne") K(Text, OnStartDialog) \
    K(Text, OnFailDialog) K(Text, OnSolveDialog)

// MinEventLevelDiff and MaxEventLevelDiff are two independent ints, like the other Min and Max
// pairs in these lists. Their declarations do not order them, so code that draws from the range
// should not take the order for granted.
#define LIFESTONE_QUEST_TOWN_KEYS(K, N) \
    K(Flag, DialogUsesSpecificNpc) K(Float, TownAttackChance) K(Int, TownAttackMinLevel) K(Float, EndChance) \
    K(Flag, EndOnSuccess) K(Int, MinEventLevelDiff) K(Int, MaxEventLevelDiff) K(Int, LevelChange)

// One member is called Text, like its kind. Inside the class the plain name Text then means that
// member, not the type. The entries after it still compile because the member macros write the
// type as questkind::Text; dropping that qualifier would break this list and the ones that follow.
#define LIFESTONE_QUEST_TEXT_KEYS(K, N) \
    K(Text, AnnounceText) K(Text, TitleText) K(Text, Text) K(Text, ThanksText) K(Text, EventText) \
    K(Text, LateText) K(Text, SolveText) K(Text, TalkToText) K(Text, KilledText) K(Text, SolvedByNpcText) \
    K(Text, NpcDiedText) K(Text, EndText) K(Text, FoodStolentText) K(Text, ProgressText) K(Texts, TextList) \
    K(Texts, TitleList) K(Texts, MalePronoun) K(Texts, FemalePronoun)

// MinPlanetType, RequiredPlanetType and SpecificCovenant are pointers that are null both for an
// empty key and for a name that is not found. A misspelled name therefore looks the same as no
// requirement at all, and each needs a null check before use. ExcludeCovenant drops unknown names,
// so it can be shorter than the list in the data, and its positions need not match that list.
#define LIFESTONE_QUEST_SUCCESS_KEYS(K, N) \
    K(Int, StartSuccess) K(Float, SuccessMult) K(Int, MinSuccess) K(Int, SuccessForParent) \
    K(Int, MinLevelChange) K(Int, MaxLevelChange) K(Int, LevelCapFromCovenantLevel) K(Int, MinLevel) \
    K(Int, MinReputationLevel) K(Float, MinGameTime) K(Difficulty, RequiredDifficulty) K(Planet, MinPlanetType) \
    K(Planet, RequiredPlanetType) K(Float, ReputationMult) K(Flag, ReturnForReward) K(Flag, ReturnToMonster) \
    K(Flag, ReturnToSpecificNpc) K(Npc, ReturnNpcType) K(Npc, NeedNpcType) K(Flag, PickRandomNpc) \
    K(Flag, PickRandomRecruit) K(Flag, PickRandomCovenant) K(Flag, PickPlayerCovenant) \
    K(Flag, CanPickPlayerCovenant) K(Flag, GiveQuestToCovenantBulletinBoard) K(Flag, PickRandomCovenantPlanet) \
    K(Flag, PickRandomCovenantPlanetInSystem) K(Flag, PickRandomCovenantBulletinBoard) K(Float, CrossRaceChance) \
    K(Flag, CantCrossCovenant) K(Float, StartedQuestsCrossRaceChance) K(CovenantEntry, SpecificCovenant) \
    K(CovenantEntries, ExcludeCovenant) K(Float, ReputationChange) K(Float, StartMult) K(Float, MultChange) \
    K(Float, MaxMult)

// StatusEffect is resolved to an entry when the key is read, while PlanetStatusEffect,
// SystemStatusEffect and NextQuest stay plain text. A wrong name in the first shows as a null
// pointer. In the others it survives as a non-empty string until somebody looks it up, so a test
// for empty text does not prove that the name exists.
#define LIFESTONE_QUEST_EFFECT_KEYS(K, N) \
    K(Entry, StatusEffect) K(Flag, ApplyStatusEffectOnPickup) K(Text, PlanetStatusEffect) \
    K(Text, SystemStatusEffect) K(Flag, DuplicatesAllowed) K(Flag, NoDuplicatesOfSameType) \
    K(Flag, NoDuplicatesOfSameQuestType) K(Flag, NoDuplicatesOfSameCovenant) K(Flag, NoDuplicatesOfSameNpc) \
    K(Flag, NoDuplicateRewards) K(Float, AttackTownCenterChance) K(Float, MaxDistance) \
    K(Int, MaxSystemDistanceFromSource) K(Int, MaxMonsters) K(Text, EffectModelName) \
    K(Float, MonsterRarityMultiplier) K(Flag, CanRemoveFromAge) K(Flag, UseDifficultyTimeMult) \
    K(Flag, UseWorldSizeTimeMult) K(Flag, HasUniqueMonster) K(Flag, Important) K(Float, MinHealth) \
    K(Float, MaxHealth) K(Flag, NeedsMonsterType) K(Int, ForceLevel) K(Text, NextQuest) K(Flag, SkipIfSolved) \
    K(Flag, CanSolveFromClient) K(Int, LevelBonus) K(Flag, AlwaysHigherLevel) K(Flag, HasWorldLevel) \
    K(Flag, HasDestWorldLevel) K(Flag, AboveGroundOnly) K(Flag, RequiresUnexploredLevel) K(Flag, InTown) \
    K(Flag, AnyLevel) K(Flag, NotInTown) K(Flag, NoPlayerInTown)

// QuestSolvedBit and QuestSolvedBitExact are -1 when their key is absent. Test for that before
// using one as an index or a shift count, since a shift by a negative count is undefined. The
// defaults differ in form: DefaultItem and DefaultArea are entries that can be null,
// DefaultMonster is a name, and DefaultMonsterArchetype is a list of texts from which
// PickDefaultMonsterArchetype draws.
#define LIFESTONE_QUEST_TARGET_KEYS(K, N) \
    K(Flag, TutorialEnd) K(Int, MinItemsStolen) K(Int, MaxItemsStolen) K(Flag, NoSpecificTarget) \
    K(Text, MonsterType) K(Flag, MonsterStartHidden) K(Float, MonsterStartDistance) K(Float, DamageMult) \
    K(Float, SafeRange) K(Float, PlayerNearDistance) K(Flag, NoEventsNearPlayer) \
    K(Float, MonsterSpawnChanceMult) K(Flag, RequiresMonstersThatMove) K(Text, DefaultMonster) \
    K(Texts, DefaultMonsterArchetype) K(Entry, DefaultItem) K(Float, DefaultItemChance) K(Int, DefaultLevel) \
    K(Entry, DefaultArea) K(Flag, UseExactLevel) K(Flag, CanHaveDuplicateTypes) K(Flag, AlwaysAdd) \
    K(Flag, SyncSeedWithParent) K(Flag, SyncNpcName) K(Flag, SyncNpcName2) K(Flag, SyncNpc) K(Flag, SyncVictim) \
    K(Int, MaxSyncTries) K(Text, AnnounceSound) K(Text, SolveSound) K(Text, StartQuestSound) \
    K(Flag, ActiveQuest) K(Flag, DontEndNearPlayer) K(Flag, CanPickupExtra) K(BitNumber, QuestSolvedBit) \
    K(BitNumber, QuestSolvedBitExact) K(Float, Alpha) K(Float, RandomQuestChance) K(Float, RandomEventChance) \
    K(Float, VariantChance) K(Flag, AutoGiveToPlayer) K(Flag, AutoGiveToPlayerWhenCompleted) \
    K(Flag, AutoShowQuest) K(Flag, AutoSolveQuest) K(Flag, AutoSolveQuestByPlayer) K(Flag, UnlockClass) \
    K(Flag, EntitiesAlreadySpawned) K(Text, TriggerName) K(Entry, TriggerFocus) K(Flag, TriggerFocusStar) \
    K(Entry, TriggerObject) K(Flag, TriggerObjectFade) K(Entry, TriggerSpawn) K(Entry, TriggerSpawnFail) \
    K(Float, TriggerSpawnedStartTime) K(Float, TriggerSpawnedNextTime) K(Flag, Optional) K(Flag, HideLevel)

// AnswerFormat is one list from one key, unlike the OnAnswer members, which are arrays with a slot
// for each answer. Its length comes from the data and not from kAnswers, so check its size before
// indexing it with an answer number.
#define LIFESTONE_QUEST_SCORE_KEYS(K, N) \
    K(Int, ScoreBase) K(Int, ScorePerCount) K(Flag, NeedRandomNpcName) K(Flag, NeedRandomNpcGender) \
    K(Text, NpcTypeName) K(Flag, NeedVictim) K(Flag, UseNpcAsVictim) K(Flag, CantUsePlayerAsVictim) \
    K(Flag, RemoveNpc1) K(Flag, RemoveNpc2) K(Flag, RemoveNpc3) K(Flag, GoalMonsterQuestion) \
    K(Flag, QuestGiverQuestion) K(Text, QuestionFormat) K(Texts, AnswerFormat) K(Float, HateMult) \
    K(Flag, FailIfNoVictims) K(Flag, FailIfDeclined) K(Int, ReputationChangeSuccess) \
    K(Int, ReputationChangeFail) K(Flag, AddNpcToTown) K(Float, AddNpcToCovenantChance)

// RequiredCovenantAttribute keeps a sum of character codes beside its text. Equal sums do not
// prove equal texts: "ab" gives 97 + 98 = 195, and so does "ba". The sum can rule out a match
// quickly, but only the text can confirm one. Crime is an entry pointer and is null when the name
// is empty or unknown.
#define LIFESTONE_QUEST_WORLD_KEYS(K, N) \
    K(Text, WorldModifier) K(Text, LevelModifier) K(Flag, OwnKind) K(Flag, SpecificLevel) K(Flag, NeedsGuard) \
    K(Flag, NoFood) K(Flag, BetNoDeath) K(Flag, PlayerMustHaveToProgress) K(Flag, OnlyOnePlayerAtATime) \
    K(Flag, PlayerCanOnlyDoOneAtATime) K(Flag, FailIfPlayerDiesWithQuest) K(Flag, FailIfItemBreaks) \
    K(Flag, FailIfItemMoves) K(Text, ExtraEnhancement) K(Flag, AggressiveNpc) K(Flag, PersonalChest) \
    K(Flag, Epic) K(Flag, SpawnEventsWhenCompleted) K(Flag, SolveConditionFood) K(CrimeEntry, Crime) \
    K(Flag, Hidden) K(Flag, StayHidden) K(Flag, NoPortal) K(Flag, EdgeOfTown) K(Int, NumWaves) \
    K(Float, TimeBetweenWaves) K(Float, TimeBetweenWavesChange) K(Float, TimeBetweenWavesMin) \
    K(Float, ExtraMonstersPerWave) K(Flag, Quiet) K(Float, SpecificHappinessChange) \
    K(Float, SolvedHappinessChange) K(Flag, BlocksGate) K(Flag, AlwaysMaxLevel) K(Flag, FallenHero) \
    K(Text, SpecialRoom) K(Flag, HighStress) K(Flag, ThirdPartyQuestGiver) K(Hashed, RequiredCovenantAttribute) \
    K(Float, RelationReward) K(Float, RelationChangeSolvedForEnemy) K(Float, RelationChangeSolvedForFriend) \
    K(Float, RelationChange2ndNpcOf1stNpc) K(Float, RelationChange1stNpcOf2ndNpc) K(Float, FearReward) \
    K(Float, LegendReward) K(Int, MaxLevelsAway) K(Flag, CanOnlyAcceptInPerson) \
    K(SlotType, RequiresEmptySlotType) K(Float, MinRelation) K(Float, MaxRelation) K(Flag, OnlyDuringWar) \
    K(Flag, NotDuringWarWithPlayer) K(Flag, KeepWithinCovenant) K(Flag, ShowRaceInTitle) K(Flag, EasyToFind) \
    K(Flag, HideProgress) K(Flag, CanCovenantSolve) K(Flag, BestQuestBonus) K(Flag, MineralsForShip) \
    K(Flag, CanSearchForEnemy) K(Float, MaxSearchEstimateDistance) K(Flag, WantLatestData) K(Flag, OnlyEnemies) \
    K(Flag, CanTransferToAnotherPlanet) K(Flag, CanTransferToAnotherPlanet2) K(Flag, WeightByWeakness) \
    K(Flag, WeightByPower) K(Flag, WeightByPersistentUnrest) K(Flag, RescuedFreighter) \
    K(Float, EscalateOtherQuestTryChance) K(Float, EscalateOtherQuestChance) K(Int, EscalateOtherQuestTypeIndex) \
    K(Float, EscalateOtherQuestAmount) K(Flag, OnlyCovenantLeader) K(Flag, NotCovenantLeader) \
    K(Flag, StartsAtHomePlanet) K(Flag, FollowPlayer) K(Flag, FollowPlayerUsingGates) \
    K(Flag, UseDestCovenantFromPreviousQuest) K(Flag, UseNpcFromPreviousQuest) \
    K(Flag, UseEnemyOfNpcFromPreviousQuest) K(Flag, Ancient) K(Flag, Starbase) K(Flag, StarbaseBuilding) \
    K(Flag, Leadership) K(Flag, CompleteOnTimeOut) K(Flag, CompleteOnGameWin) K(Flag, PreventsWin) \
    K(Flag, PreventsWinDiplomatic) K(Flag, PreventsWinMilitary) K(Flag, PreventsWinEconomic) \
    K(Flag, PreventsWinFear) K(Flag, PreventsWinLegend) K(Float, StealFoodMaxMult) \
    K(Float, SuccessPromotionChance) K(Float, RandomPromotionChance) K(Int, Priority) K(Int, MaxTypePerCovenant) \
    K(Float, AvatarChance) K(Text, AvatarName) K(Float, SuccessEventTimeMult) K(Int, SuccessEventTimeMaxSuccess) \
    K(Flag, Prisoner) K(Flag, HideParent) K(Float, FireChance) K(Texts, GroupQuest) \
    K(Flag, BecomeNewParentQuest) K(Flag, MonsterTypeNeedsTactics) K(MonsterRarityValue, MinMonsterRarity) \
    K(Flag, ArchNemesis) K(Text, TargetName) K(Flag, Remote) K(Float, ZombieThreat) \
    K(Flag, ZombieThreatDontCheckType) K(Float, AttackFrontChance) K(Float, AttackLeftChance) \
    K(Float, AttackRightChance) K(Float, AttackBackChance)

// Joins the groups into the one list that gets expanded. A group that is missing here declares no
// members, so a new group has to be added to this list too. K and N are names of macros handed
// down to each group, and whoever expands the list supplies both. The order here is also the order
// of the members in the class, so moving entries changes its layout and every user must be
// rebuilt. A member name listed twice, even in different groups, fails to compile.
#define LIFESTONE_QUEST_KEYS(K, N) \
    LIFESTONE_QUEST_COUNT_KEYS(K, N) \
    LIFESTONE_QUEST_TIME_KEYS(K, N) \
    LIFESTONE_QUEST_STAT_KEYS(K, N) \
    LIFESTONE_QUEST_FOLLOWUP_KEYS(K, N) \
    LIFESTONE_QUEST_TOWN_KEYS(K, N) \
    LIFESTONE_QUEST_TEXT_KEYS(K, N) \
    LIFESTONE_QUEST_SUCCESS_KEYS(K, N) \
    LIFESTONE_QUEST_EFFECT_KEYS(K, N) \
    LIFESTONE_QUEST_TARGET_KEYS(K, N) \
    LIFESTONE_QUEST_SCORE_KEYS(K, N) \
    LIFESTONE_QUEST_WORLD_KEYS(K, N)
// clang-format on

class QuestDefinition : public SimpleData
{
public:
    // CovenantStat holds this after a read that found no such key. Check for it before using the
    // member to select a stat; a test for 0 or a negative number would miss it, since 18 is
    // positive.
    static constexpr int kNoCovenantStat = 18; // names no covenant stat
    // Test for this value before comparing levels. Ultimate4 is 7, so a plain check that the
    // world's difficulty is at least RequiredDifficulty would fail at every level when nothing is
    // required, instead of passing.
    static constexpr int kNoDifficulty = 8;    // one past Ultimate4: no difficulty required

    // The empty braces on the generated members take effect before the constructor's body runs,
    // except for a member that its initializer list sets itself.
    QuestDefinition();

    // Hands the entry straight on, without comparing it to the one before, so a change of entry
    // reads the keys again as a whole. Do not keep references into the member strings and vectors
    // across such a change, since assigning to them can free the storage they point to.
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads every key from the bound entry, with inheritance; with no entry it reads nothing.
    void ReadDatabase(DatabaseEntry* entry);

    // One of "DefaultMonsterArchetype", uniformly (one draw from stream 0); "" (no draw) without any.
    std::string PickDefaultMonsterArchetype() const;

// Turns K(Float, MinTime) into "questkind::Float MinTime{};". Without the braces, numbers, flags
// and pointers could start with indeterminate values; with them they start at 0, false and null.
// That start is not always the value for an absent key: the braces give a BitNumber 0, while an
// absent key reads as -1. Npc, SlotType, BitNumber and several other kinds are all plain int, so
// only the kind written in the list tells them apart, not the member's type.
#define LIFESTONE_QUEST_MEMBER(kind, member) questkind::kind member{};
// Takes the key only to match the shape of N and leaves it unused, because a declaration needs
// just the type and the name. N(QuestKind, Type, "QuestType") becomes "questkind::QuestKind
// Type{};". An answer entry likewise declares a single array member that covers the keys of all
// four answers.
#define LIFESTONE_QUEST_MEMBER_NAMED(kind, member, key) questkind::kind member{};
    // Declares every listed member at this point, in the public section. A member has no line of
    // its own, so a search for its declaration leads to the key lists. The two helper macros are
    // undefined right after, while the lists stay defined, so that other code can expand them
    // again with its own K and N.
    LIFESTONE_QUEST_KEYS(LIFESTONE_QUEST_MEMBER, LIFESTONE_QUEST_MEMBER_NAMED)
#undef LIFESTONE_QUEST_MEMBER
#undef LIFESTONE_QUEST_MEMBER_NAMED
};

// The name of a quest type, as QuestTypeFromName reads it; "" outside the table.
std::string QuestTypeToName(int questType);
