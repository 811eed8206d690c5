// The definitions singleton: every "GameSystem" constant, the definition lists built from the
// database and their lookups. Made once at start-up right after the database (GameData::Create),
// read-only afterwards, deleted at shutdown after the database.
//
// The constants come in groups (gamedata/constants/), read in the order of GameSystemGroups below.
// To add a family: write its struct with Read (and, if it checks list lengths, Check) in its own
// header and .cpp, and add it to GameSystemGroups.
#pragma once

#include "gamedata/CovenantFormulas.h"
#include "gamedata/GameEnums.h"
#include "gamedata/GameSystemReader.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/PriceFormulas.h"
#include "gamedata/ProgressionFormulas.h"
#include "gamedata/RollFormulas.h"
#include "gamedata/SelectionFormulas.h"
#include "gamedata/WorldFormulas.h"
#include "gamedata/constants/BalanceConstants.h"
#include "gamedata/constants/CharacterStatConstants.h"
#include "gamedata/constants/CombatConstants.h"
#include "gamedata/constants/CombatSoundConstants.h"
#include "gamedata/constants/ConstantGroups.h"
#include "gamedata/constants/CovenantPowerConstants.h"
#include "gamedata/constants/CovenantRulesConstants.h"
#include "gamedata/constants/CraftingConstants.h"
#include "gamedata/constants/CrewConstants.h"
#include "gamedata/constants/DamageTypeConstants.h"
#include "gamedata/constants/DefinitionListConstants.h"
#include "gamedata/constants/DifficultyConstants.h"
#include "gamedata/constants/EconomyConstants.h"
#include "gamedata/constants/FontConstants.h"
#include "gamedata/constants/TextureNameConstants.h"
#include "gamedata/constants/GameRulesConstants.h"
#include "gamedata/constants/GeneralConstants.h"
#include "gamedata/constants/ItemConstants.h"
#include "gamedata/constants/ItemRarityConstants.h"
#include "gamedata/constants/LevelGeometryConstants.h"
#include "gamedata/constants/LootConstants.h"
#include "gamedata/constants/MonsterRarityConstants.h"
#include "gamedata/constants/MovementConstants.h"
#include "gamedata/constants/MultiplayerConstants.h"
#include "gamedata/constants/PlanetConstants.h"
#include "gamedata/constants/PresentationConstants.h"
#include "gamedata/constants/ProgressionConstants.h"
#include "gamedata/constants/QuestEventConstants.h"
#include "gamedata/constants/RumorConstants.h"
#include "gamedata/constants/ScoringConstants.h"
#include "gamedata/constants/ShipConstants.h"
#include "gamedata/constants/TimeOfDayConstants.h"
#include "gamedata/constants/TownLifeConstants.h"
#include "gamedata/constants/TradeRouteConstants.h"
#include "gamedata/constants/WorldConstants.h"

#include "core/Strings.h"

#include <string>
#include <unordered_map>
#include <vector>

class DatabaseEntry;
class SkillDefinition;
class SkillTree;
class Hull;
class CharacterClass;
class Attachment;
class NpcChat;
class PlanetType;
class QuestDefinition;
class Personality;
class Activity;
class Crime;
class BackgroundDefinition;
class MagicModifier;
class Formation;
class MonsterArchetype;
class MonsterAttributes;
class MonsterType;
class CovenantDefinition;
class CovenantTrait;

// The program's version; the database's "GameSystem" "Version" must equal it.
inline constexpr const char* kProgramVersion = "0.924";
inline constexpr const char* kVersionMismatchMessage =
    "Version mismatch! Please apply the latest patch (even if you have applied it before). "
    "Note: some mods can also cause this issue.";

using GameSystemGroups =
    ConstantGroups<GeneralConstants, LevelGeometryConstants, WorldConstants, TimeOfDayConstants,
                   MovementConstants, ProgressionConstants, CombatConstants, ItemConstants, LootConstants,
                   EconomyConstants, DifficultyConstants, CharacterStatConstants,
                   MonsterRarityConstants, ItemRarityConstants, DamageTypeConstants, BalanceConstants,
                   CombatSoundConstants, FontConstants, TextureNameConstants, TradeRouteConstants, CovenantPowerConstants,
                   RumorConstants, GameRulesConstants, CraftingConstants, ScoringConstants,
                   MultiplayerConstants, PresentationConstants, CovenantRulesConstants, QuestEventConstants,
                   TownLifeConstants, ShipConstants, PlanetConstants, CrewConstants,
                   DefinitionListConstants>;

class GameData : public GameSystemGroups, public PriceFormulas, public RollFormulas,
                 public ProgressionFormulas, public ModifierFormulas, public WorldFormulas,
                 public CovenantFormulas, public SelectionFormulas
{
public:
    // Highest level a level value may take (no key).
    static constexpr int kLevelLimit = 100;

    // Makes the singleton once: fills the enumeration tables, checks the versions (a mismatch is a
    // fatal error), then runs the loaders. A second call does nothing.
    static void Create();

    GameData();
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // True when the database fits the program; keeps the database's version text in Version.
    bool CheckDatabaseVersion();

    // Loaders, in the order Create runs them.
    void CreateItemVariantEntries(); // once per run; later calls do nothing
    void LoadSkills();
    void LoadSkillTrees();
    void LoadHulls();
    void LoadCharacterClasses();
    void LoadAttachments();
    void LoadNpcChats();
    void LoadGameSystem();
    void LoadMonsters();
    void LoadCovenantDefinitions();
    void LoadCovenantTraits();

    // The strength of the monster a fun-stat record holds at index (its type there, the packed levels
    // after it); battle rates it against the player's level. 0 when none is recorded.
    int GetFunStatMonsterStrength(const std::vector<int>& funStats, int index, bool battle) const;

    // Lookups. Searches walk from the front: the first match wins.
    SkillDefinition* FindSkill(const std::string& name) const;
    int FindSkillIndex(const std::string& name) const;
    SkillTree* FindSkillTree(const std::string& name) const;
    int FindSkillTreeIndex(const std::string& name) const;
    SkillTree* GetSkillTree(int index) const;
    CharacterClass* GetCharacterClass(int index) const;
    CharacterClass* FindCharacterClass(const std::string& name) const;
    CharacterClass* FindCharacterClassByDisplayName(const std::string& name) const;
    int GetClassIndexByDisplayName(const std::string& name) const;
    int GetGenericMonsterClassIndex() const;
    std::string GetCharacterClassName(int index, bool stripTextKeys) const;
    std::string GetClassAttributesName(int index) const;
    CovenantDefinition* GetCovenantDefinition(int index) const;
    CovenantDefinition* FindCovenantDefinitionByEntry(const DatabaseEntry* entry) const;
    int FindCovenantDefinitionIndex(const std::string& name) const;
    CovenantTrait* FindCovenantTrait(const std::string& name) const;
    Attachment* FindAttachment(const std::string& name) const;
    NpcChat* FindNpcChat(const std::string& name) const;
    Hull* GetHull(int index) const;
    int FindHullIndexByEntry(const DatabaseEntry* entry) const;
    Hull* FindHullByEntry(const DatabaseEntry* entry) const;
    MonsterAttributes* GetMonsterAttributes(int classIndex) const;
    MonsterType* GetMonsterType(int index) const;
    MonsterType* FindMonsterType(const std::string& name) const;
    MonsterType* FindMonsterTypeByEntryId(int entryId) const;
    MonsterArchetype* FindMonsterArchetype(const std::string& name) const;
    MonsterArchetype* FindMonsterArchetypeByArchetypeName(const std::string& name) const;
    DatabaseEntry* GetMonsterArchetypeEntry(int monsterTypeEntryId) const;
    QuestDefinition* FindQuestDefinitionByEntry(const DatabaseEntry* entry) const;
    // The quest record's name for the same lookup: the definition bound to the entry.
    QuestDefinition* FindQuestDefinition(const DatabaseEntry* entry) const
    {
        return FindQuestDefinitionByEntry(entry);
    }
    QuestDefinition* FindQuestDefinitionByType(int questType) const;
    Personality* FindPersonality(const std::string& name) const;
    Personality* FindPersonalityByEntry(const DatabaseEntry* entry) const;
    Crime* FindCrimeByEntry(const DatabaseEntry* entry) const;
    BackgroundDefinition* FindBackgroundByEntry(const DatabaseEntry* entry) const;
    MagicModifier* FindMagicModifierByEntry(const DatabaseEntry* entry) const;
    PlanetType* FindPlanetType(const std::string& name) const;
    Formation* FindFormation(const std::string& name) const;
    // The font path of a FontType; the first one for a value outside the table.
    const std::string& GetFontName(int fontType) const;
    // A further text field of "GameSystem" (own fields, overrides, then the Base chain); "" without it.
    std::string GetSystemString(const std::string& key) const;

    // Item colours and definition names (gamedata/ItemDefinitionRules.cpp).
    // The colour code an item's name is shown in, from its ItemType, entry (may be none) and rarity.
    std::string GetItemColorCode(int itemType, const DatabaseEntry* entry, int rarity) const;
    // The "Item" + rarity + "Color" code; "" for a rarity outside the table.
    std::string GetRarityColorCode(int rarity) const;
    // "$$" + "QualityName" + "$$ " + "Name" (or "Name" alone), then " " + the "TechVersion" numeral.
    std::string GetDefinitionDisplayName(const DatabaseEntry* entry) const;

    // The "GameSystem" entry the constants were read from; null when the database has none.
    DatabaseEntry* GameSystemEntry = nullptr;
    int LevelLimit = 0;
    // Weight of a skill's average damage per second in its damage rating (no key).
    float SkillDamageWeight = 1.0f;

    // Definition lists, owned, in database order.
    std::vector<SkillDefinition*> Skills;
    std::vector<SkillTree*> SkillTrees;
    std::vector<Hull*> Hulls;
    std::vector<CharacterClass*> CharacterClasses;
    std::vector<Attachment*> Attachments;
    std::vector<NpcChat*> NpcChats;
    std::vector<PlanetType*> PlanetTypes;
    std::vector<QuestDefinition*> QuestDefinitions;
    std::vector<Personality*> Personalities;
    std::vector<Activity*> Activities;
    std::vector<Crime*> Crimes;
    std::vector<BackgroundDefinition*> Backgrounds;
    std::vector<MagicModifier*> MagicModifiers;
    std::vector<Formation*> Formations;
    std::vector<MonsterArchetype*> MonsterArchetypes;
    std::vector<MonsterAttributes*> MonsterAttributesByClass; // position = class index
    std::vector<MonsterType*> MonsterTypes;
    std::vector<CovenantDefinition*> CovenantDefinitions;
    std::vector<CovenantTrait*> CovenantTraits;

    // Values derived while the lists are built.
    float TotalRandomQuestChance = 0.0f;
    float TotalRandomEventChance = 0.0f;
    float TotalPersonalitySpawnChance = 0.0f;
    Activity* JobActivity = nullptr; // the last activity with "DoJob" set

private:
    void BuildDefinitionLists();
    void IndexSkillNames();

    bool m_itemVariantsCreated = false;
    // Each skill name's first place in Skills, made when the list is built: a set-up looks up every
    // skill of an actor by name. A list changed afterwards is still searched in full (see FindSkillIndex).
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> m_skillIndex;
};

extern GameData* g_gameData;

// A problem the definitions cannot go on with: shown as a critical error, then the run ends.
[[noreturn]] void FatalGameDataError(const std::string& message);

// A saved file the player chose that comes from a newer program (or is damaged): shows "Save game is
// either corrupt or from a newer version than the game: <file>" as a fatal error. Files the game
// reads by itself at start-up are refused without ending the run (ReadSavedFileVersion).
[[noreturn]] void ReportNewerSaveGame(const std::string& fileName);
