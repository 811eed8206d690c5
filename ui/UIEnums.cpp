#include "ui/UIEnums.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <algorithm>
#include <iterator>

// clang-format off
const char* const kUIConditionNames[kUIConditionCount] = {
    "None", "AttributePoints", "SkillPoints", "AttributePointsUnlookedAt", "SkillPointsUnlookedAt", "UserPoints",
    "CovenantPoints", "QuestNotice", "ParentWidgetSelected", "ParentWidgetVisible", "AtWar", "AtWarWithCovenant",
    "OutstandingDiplomacyRequest", "OutstandingTradeRequest", "OutstandingDiplomacyStatement", "BeingRaided",
    "BeingRaidedOrAttacked", "BeingAttacked", "FriendBeingRaided", "FriendBeingAttacked", "Raiding", "Hunting",
    "Foraging", "ExpeditionAdventure", "WaitingToHunt", "TextMatchesUserVar", "StatMaxed", "BaseStatAtMin",
    "ImportantCovenant", "AliveKnownAiCovenant", "MonsterRarity", "Nemesis", "ArchNemesis",
    "DiplomacyStatementNemesis", "DiplomacyStatementArchNemesis", "QuestNemesis", "QuestArchNemesis",
    "CraftItemMode", "Salvaging", "SubmenuSelected", "UserVarSet", "UserVarNotSet", "UserVarHasValue",
    "UserVarDeleteVerification", "NormalVendor", "VendorCanRepairItems", "VendorCanGamble",
    "VendorCanReducePowerLoad", "VendorCanEnhanceItem", "VendorCanIncreaseDurability", "VendorCanCustomOrder",
    "VendorHasRepairDiscount", "VendorCanOrderNewItem", "VendorCanOrderNewGoodsItem", "VendorCanOrderNewCrew",
    "VendorCanOrderBomb", "VendorCanHireSpy", "VendorCanRetrain", "CovenantCanRetrain", "CovenantCanGamble",
    "HasSpecialCovenantItem", "CovenantGoodFriendsSabotageDiscount", "CovenantGoodFriendsGoodRumorDiscount",
    "CovenantGoodFriendsBadRumorDiscount", "CovenantGoodFriendsPurificationDiscount",
    "CovenantGoodFriendsRepairWeaponDiscount", "CovenantGoodFriendsRepairArmorDiscount",
    "CovenantAlliesMagicChanceBonus", "AreGambling", "AreReducingPowerLoad", "AreEnhancingItem",
    "AreIncreasingDurability", "AreCustomOrdering", "GuardVendor", "Gambler", "LowHealth", "LowMana", "Infected",
    "NearLevelUp", "HighZombieThreat", "HasQuestAvailable", "HasQuestAvailableInSystem", "HasPurchaseDesire",
    "TutorialQuest", "EntityValid", "CovenantValid", "ClientValid", "MultiplayerClientValid", "EntityDead",
    "EntityHasLevel", "EntityHasHealth", "EntityHasPower", "ValidSelectedQuest", "FailedSelectedQuest",
    "CompletedSelectedQuest", "NeedItemFromSelectedQuest", "CanSearchForEnemyFromSelectedQuest",
    "CanSkipSelectedPlayerQuest", "CanSkipSelectedQuest", "ValidTimedEvent", "CanResumeGame", "CanPlayChampion",
    "CanPlayElite", "CanPlayLegendary", "CanPlayUltimate", "TownBeingAttacked", "TownBeingSieged", "TimedQuest",
    "TimedLeadershipQuest", "LostGame", "WonGame", "WonGameDiplomatic", "WonGameMilitary", "WonGameEconomic",
    "WonGameFear", "WonGameLegend", "ConfirmWin", "ShowTreaties", "ShowTradeRoutes", "MiniMapOn", "GateMapOn",
    "NpcLocationMapOn", "ExtraTextEvents", "ItemSet1", "ItemSet2", "AlwaysTrue", "NothingEquipped",
    "BelowDifficultyMinLevel", "OutOfDifficultyRange", "UltimateDifficulty", "PotentialRecruit",
    "SelectedEntityInParty", "", "PlayerWarrior", "PlayerRogue", "PlayerPriest", "PlayerMage", "CanReturnToGame",
    "Hardcore", "SemiHardcore", "CanResurrect", "CanPlayHardcore", "Cursed", "CanPlayCursed", "LonerChallenge",
    "CanPlayLonerChallenge", "HasTeleportStone", "UserLoaded", "Unlocked", "UserVarMatchesDefault",
    "ValidDatabaseEntry", "BestTrophyBronze", "BestTrophySilver", "BestTrophyGold", "ScoreTrophyBronze",
    "ScoreTrophySilver", "ScoreTrophyGold", "LivesLeft", "ClassWonAdventure", "TutorialRecommended",
    "NewBeastiaryUnlocked", "NewAwardUnlocked", "NewSuperSecretUnlocked", "SpecificUnlockUnlocked", "ValidQuest0",
    "ValidQuest1", "ValidQuest2", "ValidQuest3", "ValidQuest4", "ValidQuest5", "ValidQuest6", "ValidQuest7",
    "ValidQuest8", "ValidQuest9", "InvalidQuest0", "InvalidQuest1", "InvalidQuest2", "InvalidQuest3",
    "InvalidQuest4", "InvalidQuest5", "InvalidQuest6", "InvalidQuest7", "InvalidQuest8", "InvalidQuest9",
    "IsWindows", "IsMac", "IsLinux", "AdventureTimed", "MultiLanguageSupport", "HaveUserAdventureSave",
    "HasStoryVoice", "IsMultiplayer", "IsMultiplayerServer", "IsServer", "IsMultiplayerClient",
    "IsMultiplayerClientOnly", "MultiplayerUIPath", "NewWorldUIPath", "CanGetMoreInternetServers",
    "CanSearchForServer", "NoServersFound", "ItemAlmostBroken", "ItemBroken", "CrewUnhappy", "CrewLeft",
    "RecruitInfected", "HasQuestAnswer0", "HasQuestAnswer1", "HasQuestAnswer2", "HasQuestAnswer3",
    "EditorFullLevelMode", "FoodSupplyLow", "DrinkSupplyLow", "ItemSupplyLow", "ParentSkillIsPassive",
    "ParentSkillIsSupport", "StayStill", "FullUseSlots", "NewCharacter", "TradeFinalized",
    "TradeFinalizedOtherSide", "HasTradeWait", "RequestingTrade", "WeaponEquipped", "AggressivePets",
    "DefensivePets", "InactivePets", "HavePets", "ShowingItems", "CanFight", "HasInventory", "IsWarmaster",
    "OutOfStarSystem", "IsGalaxyMap", "HasSolvedQuest", "NotEnoughPowerLoad", "AlmostNotEnoughPowerLoad", "CanSave",
    "IsSpecifiedClass", "HaveCovenant", "PlayerCovenant", "AnyPlayerCovenant", "AnyBagsOpen", "AreLosing",
    "AreLosingDiplomatic", "AreLosingMilitary", "AreLosingEconomic", "AreLosingQuests", "PlayerFlagSet",
    "PreviousPlayerFlagSet", "ReadyChallenge", "HaveAnyUnacknowledgedQuests", "AreIgnoringCovenant",
    "AlliedWithCovenant", "HasWorldName", "ShowingLootText", "HasLeadershipQuestAvailable", "HasLeadershipQuest",
    "HasCompletedLeadershipQuest", "WinGamePreventedDiplomatic", "WinGamePreventedMilitary",
    "WinGamePreventedEconomic", "WinGamePreventedFear", "WinGamePreventedLegend", "EditorSaved",
    "CovenantRationingFood", "CovenantOutOfFood", "LowHealthPotions", "InCovenantLevel", "NonZeroStat",
    "PlayerSelected", "NoPlayerSelected", "DifferentCovenant", "QuestSelected", "NoQuestSelected",
};

const char* const kUITextSourceNames[kUITextSourceCount] = {
    "None", "PlayerName", "PlayerNameAndTitle", "PlayerTitle", "PlayerOptions", "PlayerOptionsFull",
    "PlayerClassName", "PlayerLevel", "PowerName", "PowerSources", "SelectedFullName", "SelectedName",
    "SelectedTitle", "SelectedClassAndLevel", "EntityName", "EntityNameSimple", "ClientName", "ClientInfo",
    "EntityLevel", "EntityEffectiveLevel", "UserVar", "SpecifiedUserVar", "CovenantName", "CovenantShortName",
    "ColoredCovenantName", "ColoredCovenantShortName", "CovenantDesc", "AreaName", "AreaNameNoKey",
    "WorldMapAreaName", "WorldMapAreaNameNoKey", "WorldName", "TownName", "NemesisName", "ArchNemesisName",
    "PersistentWorldName", "SkillTreeName", "ShelfName", "QuestText", "QuestTitle", "PotentialQuestText",
    "PotentialLeadershipQuestText", "SolvedQuestText", "SolvedQuestTitle", "DiplomacyResponse",
    "DiplomacyStatement", "NpcChatText", "TimedEventType", "Version", "SelectedCharacterClassDescription",
    "SelectedCharacterClassBonus", "CharacterClassBonus", "SelectedHybridTreeDescription", "CovenantInfluenceRank",
    "CovenantPowerRank", "CovenantTaxesSimple", "CovenantTaxes", "CovenantTaxesVerbose", "CovenantHas",
    "CovenantOffers", "WeOffer", "PlayerOffers", "SubmenuName", "TextFile", "TextFileDirect", "TextFileUserVar",
    "RecruitSkills", "HelpTopic", "HelpTopicTitle", "TomesOnBookshelf", "ShortestTimeQuestTitle",
    "ShortestTimeQuestTime", "ShortestTimeLeadershipQuestTime", "GameTime", "WorldTimeGeneral", "LoseTime",
    "HuntTime", "ForagingTime", "ExpeditionAdventureTime", "HuntWaitTime", "ColoredGameTime", "Text",
    "RelationWithPlayerCovenant", "VirtualKeyRealKeyName", "VirtualKeyJoystickButtonName", "BagCapacity",
    "IdentifyAll", "RepairAll", "RepairStructure", "OrderNewItem", "OrderNewGoodsItem", "OrderNewCrew", "OrderBomb",
    "CovenantGambling", "CovenantSpecialItem", "HotKey", "NamedHotKey", "MilitaryWinProgress",
    "MilitaryWinRemaining", "DiplomaticWinProgress", "DiplomaticWinRemaining", "AllianceWinProgress",
    "AllianceWinRemaining", "WinProgressMilitary", "WinProgressDiplomatic", "WinProgressEconomic",
    "WinProgressFear", "WinProgressLegend", "WinProgressLegendDesc", "LoseProgressMilitary",
    "LoseProgressDiplomatic", "LoseProgressEconomic", "LoseProgressAncients", "LoseProgressBountyHunters",
    "LoseProgressLeadershipQuests", "LoseProgressNpcs", "LoseProgressFood", "WinBonusKeepAlive", "WinBonusDestroy",
    "BonusBuildAlliance", "BonusStartWar", "RaidingCovenant", "PositiveRumorText", "NegativeRumorText",
    "PropagandaText", "EspionageText", "SabotageText", "PositiveRumorTextRace", "NegativeRumorTextRace",
    "PropagandaTextRace", "EspionageTextRace", "SabotageTextRace", "HireSpyPropagandaText", "HireSpyEspionageText",
    "HireSpySabotageText", "HireSpyPositiveRumorText", "HireSpyNegativeRumorText", "WonGameText", "LostGameText",
    "SkillName", "UserName", "UserDifficulty", "UserTotalScore", "UserTotalStat", "UserTotalFunStat",
    "UserBestStat", "UserBestFunStat", "TrophyScores", "UnlockText", "UnlockTextSimple", "NumTrophies",
    "NumAdventuresClassWon", "WorldTimes", "TimeScoreBonus", "DeathsScoreBonus", "KillAllMonstersScoreBonus",
    "FoundAllSecretsScoreBonus", "AdventureHighestStat", "AdventureLowestStat", "AdventureHighestFunStat",
    "AdventureLowestFunStat", "PlayerStat", "AdventureNumSecrets", "NewUnlocks", "AdventureEpilog",
    "UserMonsterStatKills", "UserMonsterStatDeaths", "PlayerMonsterStatKills", "PlayerMonsterStatDeaths",
    "NetworkInfo", "MasterServerZoneName", "QuestQuestion", "QuestAnswer", "WorldModifierNames",
    "WorldModifierDescs", "PlayerNamesAndLocations", "FoodSupplyPrice", "DrinkSupplyPrice", "ItemSupplyPrice",
    "CreateWorldInfo", "StartChallengeInfo", "CreateCharacterInfo", "TradeRequest", "ClockTime",
    "DecreaseAttributeMoney", "BrokenItemList", "UnhappyCrewList", "RecruitInfectedList", "NpcHappiness",
    "NpcHappinessSources", "AverageNpcHappiness", "NpcMorale", "NpcInsanity", "NpcInsanitySources", "NpcMoney",
    "NpcDonation", "HardcoreTop10", "BindJumpGateInfo", "SearchForItemInfo", "SearchForEnemyInfo",
    "CovenantRelationCause", "PlanetStatus", "AvailableQuestsOnLevel", "AvailableQuestsOnMapLevel",
    "ExtraCovenantInfo", "NumPets", "CeasefireInfo", "EliminatedBy", "RepairDiscount", "GameBlurb",
    "RecruitPersonality", "RecruitPersonalityDesc", "SelectedNpcOnWorldMap", "SalvageBonus", "HappinessBonus",
    "DiplomacyBonus", "GuardHealthBonus", "SpyCost", "IdentifyCost", "TrackingCost", "CraftingRandomRarityCost",
    "CraftingRandomizeEnchantmentsCost", "CraftingAddGemSlotCost", "CraftingAddEnchantmentCost",
    "CraftingRemoveCurseCost", "CraftingJewelryCost", "CraftingWoodItemsCost", "CraftingBowsCost",
    "CraftingWeaponsCost", "CraftingClothArmorCost", "CraftingLeatherArmorCost", "CraftingMailArmorCost",
    "CraftingPlateArmorCost", "CraftingShieldsCost", "CraftingBootsCost", "FriendCovenantAttackers",
    "CovenantAttackers", "ZombieThreatRate",
};
// clang-format on

const char* const kUIEntityNames[kUIEntityCount] = {
    "PlayerServer",   "PlayerClient",
    "Selected",       "SelectedRecruit",
    "PartyMember",    "HuntMember",
    "PlayerCovenant", "PlayerCovenantServer",
    "EnemyCovenant",  "SortedCovenantByPower",
    "Client",         "SelectedCovenant",
};
const char* const kUIColorSourceNames[kUIColorSourceCount] = {"None", "EntityClass", "Covenant"};
const char* const kUIModeNames[kUIModeCount] = {"Normal", "IncreaseSkill"};

namespace
{
// Value 132 of the conditions has no name: an empty token must never select it.
int Lookup(const char* const* table, int count, const std::string& name, const char* enumName)
{
    if (!name.empty())
        for (int i = 0; i < count; ++i)
            if (table[i][0] != '\0' && CompareNoCase(name, table[i]) == 0)
                return i;
    PrintError(FormatString("Unknown %s name %s\n", enumName, name.c_str()));
    return 0;
}
} // namespace

#define LIFESTONE_UI_ENUM_LOOKUP(Enum)                                                                       \
    int Enum##FromName(const std::string& name)                                                              \
    {                                                                                                        \
        return Lookup(k##Enum##Names, k##Enum##Count, name, #Enum);                                          \
    }
LIFESTONE_UI_ENUM_LOOKUP(UICondition)
LIFESTONE_UI_ENUM_LOOKUP(UIEntity)
LIFESTONE_UI_ENUM_LOOKUP(UITextSource)
LIFESTONE_UI_ENUM_LOOKUP(UIColorSource)
LIFESTONE_UI_ENUM_LOOKUP(UIMode)
#undef LIFESTONE_UI_ENUM_LOOKUP

bool TextSourceTakesArgument(int source)
{
    static constexpr int kWithArgument[] = {21,  64,  81,  83,  84,  95,  96,  143, 144, 145, 146,
                                            150, 157, 158, 159, 160, 161, 165, 166, 167, 168};
    return std::find(std::begin(kWithArgument), std::end(kWithArgument), source) != std::end(kWithArgument);
}
