// The enumerations that menu files name: conditions, entities, text sources, colour sources and UI
// modes (text alignments are the renderer's, render/TextEvent.h). Each has a fixed name table here,
// so lookups work before the UI system exists, and a run-time enum-name table that the UI system
// fills at construction.
#pragma once

#include <string>

// The 275 of menu files, then HasGalaxy (the map's galaxy button) and IsHostingGame (the game menu's
// next world, for the player whose process serves a multiplayer game).
constexpr int kUIConditionCount = 277;
// Set by hand to one more than the last UIEntity value, 11. It sizes the name table and bounds the
// search, so a new entity needs this number, the enum and the table changed together.
constexpr int kUIEntityCount = 12;
// Must equal the number of entries in LIFESTONE_UI_TEXT_SOURCES; the static_assert after the enum
// stops the build when they differ.
constexpr int kUITextSourceCount = 238;
// Also the search bound in Lookup. If it exceeded the names listed, the rest of the table would be
// null pointers, and Lookup reads the first character of each entry it passes.
constexpr int kUIColorSourceCount = 3;
// Covers the values 0 and 1; no assert ties it to the UIMode enum or to its name table.
constexpr int kUIModeCount = 2;

// A const array at namespace scope is private to its source file by default. These extern
// declarations, included ahead of the definitions, are what make the tables visible elsewhere.
// Entry 132 here is an empty string and not null, so code that walks the table can test its first
// character.
extern const char* const kUIConditionNames[kUIConditionCount];
extern const char* const kUIEntityNames[kUIEntityCount];
// Indexed by UITextSource::Value, so entry 21 is "SpecifiedUserVar". This table has no empty
// entries, since its list never uses GAP.
extern const char* const kUITextSourceNames[kUITextSourceCount];
extern const char* const kUIColorSourceNames[kUIColorSourceCount];
extern const char* const kUIModeNames[kUIModeCount];

// One list per enumeration gives its values (in value order) and its name table. Condition 132 has no
// name: it exists only to keep the numbers of the conditions after it.
// clang-format off
#define LIFESTONE_UI_CONDITIONS(X, GAP) \
    X(None) X(AttributePoints) X(SkillPoints) X(AttributePointsUnlookedAt) X(SkillPointsUnlookedAt) \
    X(UserPoints) X(CovenantPoints) X(QuestNotice) X(ParentWidgetSelected) X(ParentWidgetVisible) X(AtWar) \
    X(AtWarWithCovenant) X(OutstandingDiplomacyRequest) X(OutstandingTradeRequest) \
    X(OutstandingDiplomacyStatement) X(BeingRaided) X(BeingRaidedOrAttacked) X(BeingAttacked) \
    X(FriendBeingRaided) X(FriendBeingAttacked) X(Raiding) X(Hunting) X(Foraging) X(ExpeditionAdventure) \
    X(WaitingToHunt) X(TextMatchesUserVar) X(StatMaxed) X(BaseStatAtMin) X(ImportantCovenant) \
    X(AliveKnownAiCovenant) X(MonsterRarity) X(Nemesis) X(ArchNemesis) X(DiplomacyStatementNemesis) \
    X(DiplomacyStatementArchNemesis) X(QuestNemesis) X(QuestArchNemesis) X(CraftItemMode) X(Salvaging) \
    X(SubmenuSelected) X(UserVarSet) X(UserVarNotSet) X(UserVarHasValue) X(UserVarDeleteVerification) \
    X(NormalVendor) X(VendorCanRepairItems) X(VendorCanGamble) X(VendorCanReducePowerLoad) \
    X(VendorCanEnhanceItem) X(VendorCanIncreaseDurability) X(VendorCanCustomOrder) X(VendorHasRepairDiscount) \
    X(VendorCanOrderNewItem) X(VendorCanOrderNewGoodsItem) X(VendorCanOrderNewCrew) X(VendorCanOrderBomb) \
    X(VendorCanHireSpy) X(VendorCanRetrain) X(CovenantCanRetrain) X(CovenantCanGamble) X(HasSpecialCovenantItem) \
    X(CovenantGoodFriendsSabotageDiscount) X(CovenantGoodFriendsGoodRumorDiscount) \
    X(CovenantGoodFriendsBadRumorDiscount) X(CovenantGoodFriendsPurificationDiscount) \
    X(CovenantGoodFriendsRepairWeaponDiscount) X(CovenantGoodFriendsRepairArmorDiscount) \
    X(CovenantAlliesMagicChanceBonus) X(AreGambling) X(AreReducingPowerLoad) X(AreEnhancingItem) \
    X(AreIncreasingDurability) X(AreCustomOrdering) X(GuardVendor) X(Gambler) X(LowHealth) X(LowMana) \
    X(Infected) X(NearLevelUp) X(HighZombieThreat) X(HasQuestAvailable) X(HasQuestAvailableInSystem) \
    X(HasPurchaseDesire) X(TutorialQuest) X(EntityValid) X(CovenantValid) X(ClientValid) \
    X(MultiplayerClientValid) X(EntityDead) X(EntityHasLevel) X(EntityHasHealth) X(EntityHasPower) \
    X(ValidSelectedQuest) X(FailedSelectedQuest) X(CompletedSelectedQuest) X(NeedItemFromSelectedQuest) \
    X(CanSearchForEnemyFromSelectedQuest) X(CanSkipSelectedPlayerQuest) X(CanSkipSelectedQuest) \
    X(ValidTimedEvent) X(CanResumeGame) X(CanPlayChampion) X(CanPlayElite) X(CanPlayLegendary) \
    X(CanPlayUltimate) X(TownBeingAttacked) X(TownBeingSieged) X(TimedQuest) X(TimedLeadershipQuest) X(LostGame) \
    X(WonGame) X(WonGameDiplomatic) X(WonGameMilitary) X(WonGameEconomic) X(WonGameFear) X(WonGameLegend) \
    X(ConfirmWin) X(ShowTreaties) X(ShowTradeRoutes) X(MiniMapOn) X(GateMapOn) X(NpcLocationMapOn) \
    X(ExtraTextEvents) X(ItemSet1) X(ItemSet2) X(AlwaysTrue) X(NothingEquipped) X(BelowDifficultyMinLevel) \
    X(OutOfDifficultyRange) X(UltimateDifficulty) X(PotentialRecruit) X(SelectedEntityInParty) GAP(Unnamed132) \
    X(PlayerWarrior) X(PlayerRogue) X(PlayerPriest) X(PlayerMage) X(CanReturnToGame) X(Hardcore) X(SemiHardcore) \
    X(CanResurrect) X(CanPlayHardcore) X(Cursed) X(CanPlayCursed) X(LonerChallenge) X(CanPlayLonerChallenge) \
    X(HasTeleportStone) X(UserLoaded) X(Unlocked) X(UserVarMatchesDefault) X(ValidDatabaseEntry) \
    X(BestTrophyBronze) X(BestTrophySilver) X(BestTrophyGold) X(ScoreTrophyBronze) X(ScoreTrophySilver) \
    X(ScoreTrophyGold) X(LivesLeft) X(ClassWonAdventure) X(TutorialRecommended) X(NewBeastiaryUnlocked) \
    X(NewAwardUnlocked) X(NewSuperSecretUnlocked) X(SpecificUnlockUnlocked) X(ValidQuest0) X(ValidQuest1) \
    X(ValidQuest2) X(ValidQuest3) X(ValidQuest4) X(ValidQuest5) X(ValidQuest6) X(ValidQuest7) X(ValidQuest8) \
    X(ValidQuest9) X(InvalidQuest0) X(InvalidQuest1) X(InvalidQuest2) X(InvalidQuest3) X(InvalidQuest4) \
    X(InvalidQuest5) X(InvalidQuest6) X(InvalidQuest7) X(InvalidQuest8) X(InvalidQuest9) X(IsWindows) X(IsMac) \
    X(IsLinux) X(AdventureTimed) X(MultiLanguageSupport) X(HaveUserAdventureSave) X(HasStoryVoice) \
    X(IsMultiplayer) X(IsMultiplayerServer) X(IsServer) X(IsMultiplayerClient) X(IsMultiplayerClientOnly) \
    X(MultiplayerUIPath) X(NewWorldUIPath) X(CanGetMoreInternetServers) X(CanSearchForServer) X(NoServersFound) \
    X(ItemAlmostBroken) X(ItemBroken) X(CrewUnhappy) X(CrewLeft) X(RecruitInfected) X(HasQuestAnswer0) \
    X(HasQuestAnswer1) X(HasQuestAnswer2) X(HasQuestAnswer3) X(EditorFullLevelMode) X(FoodSupplyLow) \
    X(DrinkSupplyLow) X(ItemSupplyLow) X(ParentSkillIsPassive) X(ParentSkillIsSupport) X(StayStill) \
    X(FullUseSlots) X(NewCharacter) X(TradeFinalized) X(TradeFinalizedOtherSide) X(HasTradeWait) \
    X(RequestingTrade) X(WeaponEquipped) X(AggressivePets) X(DefensivePets) X(InactivePets) X(HavePets) \
    X(ShowingItems) X(CanFight) X(HasInventory) X(IsWarmaster) X(OutOfStarSystem) X(IsGalaxyMap) \
    X(HasSolvedQuest) X(NotEnoughPowerLoad) X(AlmostNotEnoughPowerLoad) X(CanSave) X(IsSpecifiedClass) \
    X(HaveCovenant) X(PlayerCovenant) X(AnyPlayerCovenant) X(AnyBagsOpen) X(AreLosing) X(AreLosingDiplomatic) \
    X(AreLosingMilitary) X(AreLosingEconomic) X(AreLosingQuests) X(PlayerFlagSet) X(PreviousPlayerFlagSet) \
    X(ReadyChallenge) X(HaveAnyUnacknowledgedQuests) X(AreIgnoringCovenant) X(AlliedWithCovenant) \
    X(HasWorldName) X(ShowingLootText) X(HasLeadershipQuestAvailable) X(HasLeadershipQuest) \
    X(HasCompletedLeadershipQuest) X(WinGamePreventedDiplomatic) X(WinGamePreventedMilitary) \
    X(WinGamePreventedEconomic) X(WinGamePreventedFear) X(WinGamePreventedLegend) X(EditorSaved) \
    X(CovenantRationingFood) X(CovenantOutOfFood) X(LowHealthPotions) X(InCovenantLevel) X(NonZeroStat) \
    X(PlayerSelected) X(NoPlayerSelected) X(DifferentCovenant) X(QuestSelected) X(NoQuestSelected) \
    X(HasGalaxy) X(IsHostingGame)

// An entry's place is its value, counted from 0. Add new sources at the end and raise
// kUITextSourceCount: the next one would be 238 and the count 239. An insertion further up shifts
// what follows; one after UserVar (20) would move SpecifiedUserVar from 21 to 22, while
// TextSourceTakesArgument would still test 21. GAP is not used here, but keeping the parameter
// lets both lists expand with the same pair of macros. Each line except the last must end in its
// backslash, and a // comment inside would swallow the lines joined after it.
#define LIFESTONE_UI_TEXT_SOURCES(X, GAP) \
    X(None) X(PlayerName) X(PlayerNameAndTitle) X(PlayerTitle) X(PlayerOptions) X(PlayerOptionsFull) \
    X(PlayerClassName) X(PlayerLevel) X(PowerName) X(PowerSources) X(SelectedFullName) X(SelectedName) \
    X(SelectedTitle) X(SelectedClassAndLevel) X(EntityName) X(EntityNameSimple) X(ClientName) X(ClientInfo) \
    X(EntityLevel) X(EntityEffectiveLevel) X(UserVar) X(SpecifiedUserVar) X(CovenantName) X(CovenantShortName) \
    X(ColoredCovenantName) X(ColoredCovenantShortName) X(CovenantDesc) X(AreaName) X(AreaNameNoKey) \
    X(WorldMapAreaName) X(WorldMapAreaNameNoKey) X(WorldName) X(TownName) X(NemesisName) X(ArchNemesisName) \
    X(PersistentWorldName) X(SkillTreeName) X(ShelfName) X(QuestText) X(QuestTitle) X(PotentialQuestText) \
    X(PotentialLeadershipQuestText) X(SolvedQuestText) X(SolvedQuestTitle) X(DiplomacyResponse) \
    X(DiplomacyStatement) X(NpcChatText) X(TimedEventType) X(Version) X(SelectedCharacterClassDescription) \
    X(SelectedCharacterClassBonus) X(CharacterClassBonus) X(SelectedHybridTreeDescription) \
    X(CovenantInfluenceRank) X(CovenantPowerRank) X(CovenantTaxesSimple) X(CovenantTaxes) \
    X(CovenantTaxesVerbose) X(CovenantHas) X(CovenantOffers) X(WeOffer) X(PlayerOffers) X(SubmenuName) \
    X(TextFile) X(TextFileDirect) X(TextFileUserVar) X(RecruitSkills) X(HelpTopic) X(HelpTopicTitle) \
    X(TomesOnBookshelf) X(ShortestTimeQuestTitle) X(ShortestTimeQuestTime) X(ShortestTimeLeadershipQuestTime) \
    X(GameTime) X(WorldTimeGeneral) X(LoseTime) X(HuntTime) X(ForagingTime) X(ExpeditionAdventureTime) \
    X(HuntWaitTime) X(ColoredGameTime) X(Text) X(RelationWithPlayerCovenant) X(VirtualKeyRealKeyName) \
    X(VirtualKeyJoystickButtonName) X(BagCapacity) X(IdentifyAll) X(RepairAll) X(RepairStructure) \
    X(OrderNewItem) X(OrderNewGoodsItem) X(OrderNewCrew) X(OrderBomb) X(CovenantGambling) X(CovenantSpecialItem) \
    X(HotKey) X(NamedHotKey) X(MilitaryWinProgress) X(MilitaryWinRemaining) X(DiplomaticWinProgress) \
    X(DiplomaticWinRemaining) X(AllianceWinProgress) X(AllianceWinRemaining) X(WinProgressMilitary) \
    X(WinProgressDiplomatic) X(WinProgressEconomic) X(WinProgressFear) X(WinProgressLegend) \
    X(WinProgressLegendDesc) X(LoseProgressMilitary) X(LoseProgressDiplomatic) X(LoseProgressEconomic) \
    X(LoseProgressAncients) X(LoseProgressBountyHunters) X(LoseProgressLeadershipQuests) X(LoseProgressNpcs) \
    X(LoseProgressFood) X(WinBonusKeepAlive) X(WinBonusDestroy) X(BonusBuildAlliance) X(BonusStartWar) \
    X(RaidingCovenant) X(PositiveRumorText) X(NegativeRumorText) X(PropagandaText) X(EspionageText) \
    X(SabotageText) X(PositiveRumorTextRace) X(NegativeRumorTextRace) X(PropagandaTextRace) X(EspionageTextRace) \
    X(SabotageTextRace) X(HireSpyPropagandaText) X(HireSpyEspionageText) X(HireSpySabotageText) \
    X(HireSpyPositiveRumorText) X(HireSpyNegativeRumorText) X(WonGameText) X(LostGameText) X(SkillName) \
    X(UserName) X(UserDifficulty) X(UserTotalScore) X(UserTotalStat) X(UserTotalFunStat) X(UserBestStat) \
    X(UserBestFunStat) X(TrophyScores) X(UnlockText) X(UnlockTextSimple) X(NumTrophies) X(NumAdventuresClassWon) \
    X(WorldTimes) X(TimeScoreBonus) X(DeathsScoreBonus) X(KillAllMonstersScoreBonus) \
    X(FoundAllSecretsScoreBonus) X(AdventureHighestStat) X(AdventureLowestStat) X(AdventureHighestFunStat) \
    X(AdventureLowestFunStat) X(PlayerStat) X(AdventureNumSecrets) X(NewUnlocks) X(AdventureEpilog) \
    X(UserMonsterStatKills) X(UserMonsterStatDeaths) X(PlayerMonsterStatKills) X(PlayerMonsterStatDeaths) \
    X(NetworkInfo) X(MasterServerZoneName) X(QuestQuestion) X(QuestAnswer) X(WorldModifierNames) \
    X(WorldModifierDescs) X(PlayerNamesAndLocations) X(FoodSupplyPrice) X(DrinkSupplyPrice) X(ItemSupplyPrice) \
    X(CreateWorldInfo) X(StartChallengeInfo) X(CreateCharacterInfo) X(TradeRequest) X(ClockTime) \
    X(DecreaseAttributeMoney) X(BrokenItemList) X(UnhappyCrewList) X(RecruitInfectedList) X(NpcHappiness) \
    X(NpcHappinessSources) X(AverageNpcHappiness) X(NpcMorale) X(NpcInsanity) X(NpcInsanitySources) X(NpcMoney) \
    X(NpcDonation) X(HardcoreTop10) X(BindJumpGateInfo) X(SearchForItemInfo) X(SearchForEnemyInfo) \
    X(CovenantRelationCause) X(PlanetStatus) X(AvailableQuestsOnLevel) X(AvailableQuestsOnMapLevel) \
    X(ExtraCovenantInfo) X(NumPets) X(CeasefireInfo) X(EliminatedBy) X(RepairDiscount) X(GameBlurb) \
    X(RecruitPersonality) X(RecruitPersonalityDesc) X(SelectedNpcOnWorldMap) X(SalvageBonus) X(HappinessBonus) \
    X(DiplomacyBonus) X(GuardHealthBonus) X(SpyCost) X(IdentifyCost) X(TrackingCost) X(CraftingRandomRarityCost) \
    X(CraftingRandomizeEnchantmentsCost) X(CraftingAddGemSlotCost) X(CraftingAddEnchantmentCost) \
    X(CraftingRemoveCurseCost) X(CraftingJewelryCost) X(CraftingWoodItemsCost) X(CraftingBowsCost) \
    X(CraftingWeaponsCost) X(CraftingClothArmorCost) X(CraftingLeatherArmorCost) X(CraftingMailArmorCost) \
    X(CraftingPlateArmorCost) X(CraftingShieldsCost) X(CraftingBootsCost) X(FriendCovenantAttackers) \
    X(CovenantAttackers) X(ZombieThreatRate)
// clang-format on

#define LIFESTONE_UI_ENUM_VALUE(name) name,
namespace UICondition
{
// An unscoped enum inside a namespace: values convert to int without a cast, as the tables and
// lookups need, yet are written UICondition::None. Without the namespaces, names that several
// enums share, such as None and PlayerCovenant, would clash.
enum Value : int
{
    // X and GAP expand alike here, so number 132 gets the enumerator Unnamed132 although its table
    // entry is empty, and PlayerWarrior stays at 133. Each expansion brings its own comma, which
    // is why Count follows with none before it. Count is one past the last value: IsHostingGame is
    // 276, so Count is 277.
    LIFESTONE_UI_CONDITIONS(LIFESTONE_UI_ENUM_VALUE, LIFESTONE_UI_ENUM_VALUE) Count
};
// Catches a list that was changed without its constant. A constant that is too large would
// otherwise compile and leave null pointers at the end of the name table.
static_assert(Count == kUIConditionCount);
}

namespace UIEntity
{
// Written out by hand, with its names typed separately in kUIEntityNames. Nothing checks at
// compile time that the two agree, so a reordering in one must be repeated in the other, or a
// menu's name would select a different entity.
enum Value : int
{
    // Being 0, this is also what UIEntityFromName returns for an empty or unknown name; the enum
    // has no value that means no entity.
    PlayerServer = 0,
    PlayerClient = 1,
    Selected = 2,
    SelectedRecruit = 3,
    PartyMember = 4,
    HuntMember = 5,
    // UICondition has a PlayerCovenant too, with another number. The same word in a menu file
    // gives 6 only when it is looked up as an entity.
    PlayerCovenant = 6,
    PlayerCovenantServer = 7,
    EnemyCovenant = 8,
    SortedCovenantByPower = 9,
    Client = 10,
    // The last value. The next entity would be 12, with its name added at the end of
    // kUIEntityNames and kUIEntityCount raised to 13.
    SelectedCovenant = 11,
};
}

namespace UITextSource
{
enum Value : int
{
    // Values run from None at 0 to ZombieThreatRate at 237, which leaves Count at 238. Enumerators
    // and names come from the same list, so they cannot drift apart.
    LIFESTONE_UI_TEXT_SOURCES(LIFESTONE_UI_ENUM_VALUE, LIFESTONE_UI_ENUM_VALUE) Count
};
// Compares the number of entries and not their order. Swapping two sources still compiles and
// keeps names and enumerators matched, but the raw numbers in TextSourceTakesArgument would then
// mean other sources.
static_assert(Count == kUITextSourceCount);
}
#undef LIFESTONE_UI_ENUM_VALUE

namespace UIColorSource
{
// The order is repeated by hand in kUIColorSourceNames: "Covenant" is the third string, found at
// index 2.
enum Value : int
{
    // The name "None" gives 0 without a log entry and a misspelt name gives 0 with one, so a
    // caller cannot tell them apart by the result.
    None = 0,
    EntityClass = 1,
    Covenant = 2,
};
}

namespace UIMode
{
enum Value : int
{
    // As value 0 it is the fallback too: a menu file with an unknown mode name gets Normal.
    Normal = 0,
    // Must stay the index of "IncreaseSkill" in kUIModeNames, because the lookup returns the index
    // itself.
    IncreaseSkill = 1,
};
}

// Case-insensitive lookups; an unknown name logs "Unknown %s name %s" as an error and gives 0.
int UIConditionFromName(const std::string& name);
// The result is within 0 to 11 whatever the input, so it can index kUIEntityNames directly.
int UIEntityFromName(const std::string& name);
// The result can go straight to TextSourceTakesArgument: "hotkey" matches HotKey, gives 95, and 95
// is among the sources that take an argument.
int UITextSourceFromName(const std::string& name);
// Searches the colour source table alone, so a name that is valid for another enumeration, such as
// "Selected", is unknown here and gives None.
int UIColorSourceFromName(const std::string& name);
// Nothing is trimmed before the comparison, so a name with a space around it matches neither mode
// and gives Normal.
int UIModeFromName(const std::string& name);

// The text sources whose following token is a text argument rather than a number or a source.
bool TextSourceTakesArgument(int source);
