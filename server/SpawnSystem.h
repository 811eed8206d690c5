// Spawning of monsters, items, chest contents and level objects: the level-weighted spawn tables of the
// "SpawnSystem" entry (server/creatures/SpawnTable.h), item generation (ItemGeneration.cpp), monster
// creation and placement (MonsterCreation.cpp), block population (LevelPopulation.cpp) and loot
// (Loot.cpp), all in server/creatures/.
#pragma once

#include "server/creatures/SpawnTable.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Actor;
class Chest;
class ModelResource;
class TrapGround;
class DatabaseEntry;
class Entity;
class Game;
class Item;
class ItemGround;
class MonsterType;
class Sentient;
struct WorldPos2;

// The single keys of "SpawnSystem", each read into the member named like it. K(kind, key).
// clang-format off
#define LIFESTONE_SPAWN_SYSTEM_KEYS(K) \
    K(Int, MinLevelSpread) K(Int, MaxLevelSpread) K(Int, MinSetItemLevelSpread) K(Int, MaxSetItemLevelSpread) \
    K(Int, MinItemDropLevelSpread) K(Int, MaxItemDropLevelSpread) K(Int, MaxItemDropLevelAboveBase) \
    K(Float, ItemDropAboveBaseLevel) K(Float, NormalItemAboveLevelChance) K(Int, NormalItemAboveLevelBonus) \
    K(Float, CommonModifierAboveLevelChance) K(Int, CommonModifierAboveLevelBonus) \
    K(Int, MinModifierLevelSpread) K(Int, MaxModifierLevelSpread) K(Int, MaxNormalItemLevel) \
    K(Float, ExtraSetItemChance) K(Float, MinSpawnDistFromGates) K(Float, MinSpawnDistFromPlanets) \
    K(Float, MinSpawnDistFromCovenants) K(Int, SecretMinLevel) K(Int, TechnologyMinLevelBonus) \
    K(Int, TechnologyMaxLevelBonus)
// clang-format on

namespace spawnkind
{
using Int = int;
using Float = float;
} // namespace spawnkind

class SpawnSystem
{
public:
    static constexpr int kSpawnKindRespawn = 15; // a monster coming back where one died
    static constexpr int kItemRarities = 9;      // ItemRarity
    static constexpr int kMonsterRarities = 16;  // MonsterRarity
    static constexpr int kTopItemRarity = 8;     // Legendary
    static constexpr int kTopMonsterRarity = 15; // Unique11
    static constexpr int kItemLevelCap = 100;    // the definitions' highest item level
    static constexpr int kTechnologyLevelCap = 106;
    static constexpr int kRerollTries = 100;         // the random weapon, armour and food drops
    static constexpr int kTechnologyTries = 10;      // items rolled for a random technology
    static constexpr int kModifierTriesPerWanted = 10;
    static constexpr int kEnhancementTriesPerWanted = 4;
    static constexpr int kSpawnPositionTries = 10;
    static constexpr float kUniqueSoundRange = 150.0f;
    static constexpr float kSmallChestStepChance = 0.75f; // each better small chest is a quarter as likely

    // The 17 fixed tables, in their order.
    enum Table
    {
        NormalItems,
        SetItems,
        UniqueItems,
        Artifacts,
        LegendaryItems,
        PrefixModifiers,
        SuffixModifiers,
        MinorEnhancements,
        NormalEnhancements,
        MajorEnhancements,
        NpcEnhancements,
        PlanetEnhancements,
        WorldMinorEnhancements,
        WorldNormalEnhancements,
        WorldMajorEnhancements,
        Traps,
        SpecialRooms,
        TableCount
    };

    // What a monster of a rarity drops ("Monster" + rarity + "ItemChance", "MinItems", "MaxItems",
    // "IncreasedMagicChance").
    struct LootRecord
    {
        float itemChance = 0.0f;
        int minItems = 0;
        int maxItems = 0;
        int increasedMagicChance = 0;
    };

    SpawnSystem();
    virtual ~SpawnSystem();
    SpawnSystem(const SpawnSystem&) = delete;
    SpawnSystem& operator=(const SpawnSystem&) = delete;

    // Reads the "SpawnSystem" database entry and the spawn lists, and registers the console commands.
    void Load();

    // Tables (server/creatures/SpawnTable.cpp holds the tables themselves).
    spawn::SpawnTable& GetTable(Table table) { return m_tables[std::size_t(table)]; }
    const spawn::SpawnTable& GetTable(Table table) const { return m_tables[std::size_t(table)]; }
    spawn::SpawnTable* GetDerivedTable(const DatabaseEntry* base, const spawn::SpawnTable& source);
    DatabaseEntry* FindBestItemOfRarity(int level, const DatabaseEntry* base, int rarity) const;
    // The step-up thresholds of rarities 1 to 8 (index 0 unused) for a magic find in percent.
    std::array<float, kItemRarities> ComputeRarityThresholds(int bonus) const;
    int RollRarity(int bonus, int minimumRarity, int maximumRarity) const;
    void AddEnhancementEntry(DatabaseEntry* enhancement, float chanceMult);
    void ClearWorldModifierEnhancements();

    // Item generation (server/creatures/ItemGeneration.cpp).
    Item* GenerateItem(int level, bool allowMoneyAndCrafting, int moneyBonus, int magicFind, int amountBonus,
                       int minSpread, int maxSpread, float aboveLevelChance, int maxLevelsAbove,
                       DatabaseEntry* fixedEntry, int minRarity, int maxRarity, bool allowTechnology,
                       bool exactLevel, int worldLevel);
    int RollItemLevel(int level, int minSpread, int maxSpread, int rarity, float aboveLevelChance,
                      int maxLevelsAbove, bool modifier, float magicFind) const;
    Item* CreateItemFromTable(int level, const spawn::SpawnTable& table);
    Item* CreateItem(DatabaseEntry* base, int level, int rarity);
    Item* CreateLowestDescendantItem(DatabaseEntry* base, int minimumLevel, const std::vector<DatabaseEntry*>& excluded);
    bool AddRarityModifiers(Item* item, int rarity, int level);
    DatabaseEntry* PickMagicModifier(const Item* item, int rarity, int level, float magicFind);
    DatabaseEntry* FindNextModifier(const DatabaseEntry* modifier, int level) const;
    Item* CreateMoney(int level, int moneyBonus);
    Item* CreateCraftingItem(float value, int level, int skew);
    Item* CreateCraftingItemForLevel(int level, int skew);
    Item* CreateTechnologyItem(int level, DatabaseEntry* technology);
    DatabaseEntry* PickRandomTechnology(int level);
    // A guard contract for a guard type of about the level; none without guard types.
    Item* CreateGuardItem(int level, int rarity);
    // Drops: each deletes the item it made when it cannot be dropped, and returns the ground item.
    ItemGround* DropMoney(const WorldPos2& position, int amount);
    ItemGround* DropMoneyForLevel(const WorldPos2& position, int level, int moneyBonus);
    ItemGround* DropRandomWeapon(const WorldPos2& position, int level, int magicFind);
    ItemGround* DropRandomArmor(const WorldPos2& position, int level, int magicFind);
    ItemGround* DropRandomFood(const WorldPos2& position, int level, int magicFind);
    ItemGround* DropCraftingItem(const WorldPos2& position, int level, int skew);
    ItemGround* DropTechnologyItem(const WorldPos2& position, int level);
    ItemGround* DropItemFromEntry(DatabaseEntry* entry, int minRarity, const WorldPos2& position);
    ItemGround* CreateAndDropItem(DatabaseEntry* entry, DatabaseEntry* linkedEntry, const WorldPos2& position);
    // Puts the item on the ground at the position; deletes it when that fails.
    static ItemGround* DropOrDelete(Item* item, const WorldPos2& position, bool playFall);
    // "randomModifier level [count]": the picked modifiers' names in the log.
    void PrintRandomModifiers(int level, int count);

    // Monsters (server/creatures/MonsterCreation.cpp).
    Actor* CreateMonster(MonsterType* type, int rarity, int level, int flagByte, bool noEnhancements, bool setUp,
                         int worldLevel, Sentient* source);
    int RollMonsterRarity(int minimum, int worldLevel, const MonsterType* type, int maximum) const;
    int RollPlanetRarity(int worldLevel, int minimum, int maximum) const;
    // The type's own rarity when set, else a roll.
    int RarityForType(const MonsterType* type, int minimum, int worldLevel, int maximum) const;
    DatabaseEntry* PickEnhancement(int worldLevel, const Sentient* sentient, int level, int kind);
    DatabaseEntry* GetInheritedEnhancement(int number, const Sentient* source, int kind) const;
    bool PlaceMonster(const WorldPos2& position, Actor* monster, int argument, bool force, int announce);
    Actor* SpawnMonsterFromEntry(DatabaseEntry* typeEntry, const WorldPos2& position, int level, int minRarity,
                                 int maxRarity);
    Actor* SpawnMonster(MonsterType* type, const WorldPos2& position, int level, int minRarity, int maxRarity,
                        Sentient* source);
    Actor* SpawnMonsterByName(const WorldPos2& position, const std::string& archetypeName, int level, int minRarity,
                              int maxRarity, Sentient* source);
    Actor* SpawnLevelMonster(const WorldPos2& position, float npcChanceMult, int minRarity, int maxRarity);
    Actor* CreateLevelMonster(int worldLevel, float npcChanceMult, int flagByte, int minRarity, int maxRarity);
    Actor* CreateRandomNpc(int level);
    int MonsterLevelForType(const MonsterType* type, int worldLevel) const;
    bool CanSpawnNearSameType(const Actor* monster, const WorldPos2& position) const;
    bool IsValidSpawnPosition(const WorldPos2& position) const;
    // A valid random position of the level; one with level -1 when none of the tries was valid.
    WorldPos2 FindValidSpawnPosition(int worldLevel) const;
    // Where a quest puts its monster in the level; level -1 when there is no valid place.
    WorldPos2 PickPositionInLevel(int worldLevel) const;
    bool IsValidSpawnBlock(int block, int worldLevel) const;
    void ChangeMonsterRarity(Actor* monster, int rarity);
    MonsterType* PickRandomGuardType(int minLevel, int maxLevel) const;
    // "randomEnchantment level [count]": the picked enhancements' names in the log.
    void PrintRandomEnchantments(int level, int count);

    // Level population (server/creatures/LevelPopulation.cpp).
    bool PopulateLevel(int level, int block, bool forceMonsters, bool repopulating);
    // Fills one block of a level the first time a player comes near it, and again on a repopulation.
    virtual bool PopulateBlock(int level, int block, bool minimal, bool exploredBefore);
    WorldPos2 RandomPositionInBlock(const WorldPos2& corner, bool margin) const;
    void SpawnAdditional(Entity* entity);
    void SpawnSpecialRoomContents(DatabaseEntry* room, const WorldPos2& corner, int level);
    int RollExtraSetItemCount(const Item* item) const;
    void SpawnExtraSetItems(const Item* item, const WorldPos2& position);
    // The object of a named entry at the position, added to the game; none when there is no such entry.
    Entity* CreateEntityByName(const std::string& name, const WorldPos2& position, int argument);

    // Level objects (server/creatures/LevelObjects.cpp). Each returns the entity in the game, or none;
    // a restored entity is handed back even when the game refused it.
    // The entry's "ObjectType" (gamedata's ObjectType) picks the class. An empty name takes the model's own object name.
    Entity* CreateLevelObject(const std::string& name, const WorldPos2& position, ModelResource* model, float angle,
                              bool restoring, bool place);
    Entity* CreateLevelObjectFromEntry(const std::string& name, const WorldPos2& position,
                                       const std::string& modelName, float angle, bool restoring, bool place);
    Entity* CreateLevelObjectFromModel(const std::string& name, const WorldPos2& position,
                                       const std::string& modelName, float angle, bool restoring, bool place);
    Entity* CreateLevelObjectAtTile(const std::string& name, ModelResource* model, int column, int row, int level,
                                    float angle);
    // One of the eight compass facings, each as likely.
    static float RandomFacing();
    // The chests and ground traps of a block: made (not placed) and placed near the position.
    Chest* CreateChest(int level, DatabaseEntry* entry, int chestLevel);
    Chest* SpawnChest(const WorldPos2& position);
    TrapGround* CreateGroundTrap(int level, int trapLevel);
    // Level -1: the monster level of the position's level.
    TrapGround* SpawnTrap(const WorldPos2& position, int trapLevel);
    static const char* PickSmallChestName();

    // Loot (server/creatures/Loot.cpp).
    void SpawnLoot(float chance, int minCount, int maxCount, int level, int moneyBonus, int itemsChance,
                   int magicFind, int amountBonus, float groundChance, const WorldPos2& position, Sentient* receiver,
                   Entity* source, Sentient* skewTarget, std::vector<ItemGround*>* out);
    ItemGround* SpawnLootItem(int level, const WorldPos2& position, Sentient* receiver, int moneyBonus,
                              int magicFind, int amountBonus, Entity* source, int minRarity, Sentient* skewTarget);
    // A monster's loot on death: the ground chance sends items to the ground rather than the dying
    // actor's own bag, which its death code drops next.
    virtual void DropLoot(Actor* actor, float groundChance, int moneyBonus, int itemsChance, int magicFind,
                          int amountBonus, Entity* killer);
    // The item a dying monster leaves for the first player whose quest collects it from its type.
    void DropQuestItem(Actor* victim, Entity* killer);
    void SpawnProjectileLoot(Entity* projectile, float chance);
    // A chest's contents on the ground at it; a break chance may break some or all of them. The number
    // of items made.
    int FillChest(Chest* chest, int moneyBonus, int itemsChance, int magicFind, float breakChance, Entity* opener);
    // A chest of the entry's contents at the position, without the chest staying.
    void SpawnPlanetChest(DatabaseEntry* entry, int level, const WorldPos2& position, Entity* opener);

    // A monster of the spawn kind at the position, added to the game; none when it cannot be made.
    virtual Entity* SpawnMonsterOfKind(const WorldPos2& position, int spawnKind);
    // An object of the entry at the position and facing, added to the game; none when refused.
    virtual Entity* CreateEntity(const WorldPos2& position, float facing, DatabaseEntry* entry);
    // Installs the game's monster hook (chests, secrets and avatars make their monsters through it).
    static void InstallGameHooks(Game& game);
    // A new object of the entry's class: doors, chests, gates, secrets and torches are their own;
    // everything else is a plain entity.
    static Entity* NewEntityForEntry(const DatabaseEntry* entry);

    // Settings, as read.
    std::array<int, kItemRarities> itemRarityChance{};     // "Item" + rarity + "Chance", percent per step
    std::array<float, kItemRarities> itemLevelSpreadMult{}; // "Item" + rarity + "LevelSpreadMult"
    std::array<LootRecord, kMonsterRarities> loot{};
    std::array<int, kMonsterRarities> monsterLevelIncrease{};
    std::array<std::string, kMonsterRarities> monsterEffectModel;
    std::array<int, kMonsterRarities> monsterMinLevel{};
    int MonsterEnchantmentNormalChance = 0;
    int MonsterEnchantmentMajorChance = 0;
#define LIFESTONE_SPAWN_SYSTEM_MEMBER(kind, key) spawnkind::kind key{};
    LIFESTONE_SPAWN_SYSTEM_KEYS(LIFESTONE_SPAWN_SYSTEM_MEMBER)
#undef LIFESTONE_SPAWN_SYSTEM_MEMBER
    std::vector<std::string> RandomNpcArchetype;
    std::vector<DatabaseEntry*> CraftingItem;
    float LootSkewedChance = 0.0f;
    DatabaseEntry* moneyEntry = nullptr; // "Money"
    bool m_loaded = false;

private:
    void ReadSettings(const DatabaseEntry* entry);
    void FillTables();
    void RegisterCommands();
    // "MaxNormalItemLevel" as a divisor: a level fraction of 0 (logged once) when it is not above 0.
    float LevelFraction(int level) const;
    // ItemLevel + lo + round(ItemLevel / MaxNormalItemLevel x (hi - lo)).
    int SpreadMaxLevel(int itemLevel, int lo, int hi) const;

    std::array<spawn::SpawnTable, TableCount> m_tables;
    std::vector<std::unique_ptr<spawn::SpawnTable>> m_derivedTables;
    mutable bool m_levelFractionLogged = false;
};

extern SpawnSystem* g_spawnSystem;
