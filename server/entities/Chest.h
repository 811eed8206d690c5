// A world object that yields something when opened or broken: treasure chests, urns, crates, piles of
// gold, dead bodies, statues, gift chests and anomalies. One class driven by its "Chest" entry: how it
// opens (use or breaking), what it holds (stored items, or contents made when it opens), its lock,
// attribute challenge and traps, and the rewards of opening. Set-up, record and save are in Chest.cpp,
// opening in ChestOpening.cpp, the factories and item collecting in ChestFactories.cpp.
#pragma once

#include "core/EnumNames.h"
#include "server/game/Entity.h"

#include <string>
#include <vector>

class Actor;
class Item;
class Trap;

// The chest's contents, made when it opens; the spawn system installs these. Uninstalled, an
// unrestricted chest gives nothing and a restricted one gives its count of nothing.
struct ChestContentHooks
{
    // Fills the chest for the opener; the number of items made.
    std::function<int(class Chest& chest, Entity* opener, float breakChance)> fill;
    // One restricted item (kind 0 gold, 1 weapon, 2 armour, 3 food, 4 technology, 5 crafting) at the
    // chest's level and place; value is the money or magic bonus. True when something was made.
    std::function<bool(class Chest& chest, Entity* opener, int kind, int value)> makeRestricted;
    // How many items from minimum to maximum with the opener's ItemsChance.
    std::function<int(int minimum, int maximum, int itemsChance)> spawnCount;
    // A trap definition of the trap table for a level; none when the table has none.
    std::function<DatabaseEntry*(int level)> pickTrap;
    // A monster of the archetype at the position and monster level; none when it cannot be made.
    std::function<Entity*(const std::string& archetype, const WorldPos2& position, int level)> spawnMonster;
    // Starts the quest definition for the opener; true when it started.
    std::function<bool(const std::string& quest, Entity* opener)> startQuest;
    // Tells the world quests that the opener opened the chest ("NotifyGameWhenOpened").
    std::function<void(class Chest& chest, Entity* opener)> opened;
};
extern ChestContentHooks g_chestContentHooks;

class Chest : public Entity
{
public:
    static constexpr const char* kClassName = "Chest";
    static constexpr int kVersionLevel = 195; // older records leave the level to the chest's default
    static constexpr const char* kBasicKey = "KeyBasic";
    static constexpr const char* kLockedSound = "Sounds/Objects/doorLocked.ogg";
    static constexpr const char* kPickedSound = "Sounds/Objects/lockPicked.ogg";
    static constexpr float kSoundRange = 100.0f; // items and chests are heard this far
    static constexpr int kBrokenPriority = 12;
    static constexpr int kOpeningPriority = 9;
    static constexpr int kBreakPriority = 13;
    static constexpr int kLockPickXpSource = 5; // XpSource: lock picked
    static constexpr int kChestXpSource = 16;   // no source multiplier
    static constexpr uint32_t kFlagNoProximity = 0x10; // a player with it never sets off proximity chests
    // A stored-item count above this in a record is damage, not content (a chest holds a few dozen).
    static constexpr int kMaxStoredItems = 1000;

    // Restricted contents, in the order the first set one is taken.
    enum Restriction
    {
        GoldOnly,
        WeaponOnly,
        ArmorOnly,
        FoodOnly,
        TechOnly,
        CraftingOnly,
        kRestrictionCount
    };

    Chest();
    ~Chest() override;

    ClassInfo* GetClassInfo() const override;

    void ReadDatabase(DatabaseEntry* entry) override;
    void Update(float elapsed) override;
    int GetStat(int stat) const override;
    bool IsUsableObject() const { return true; }
    void SetupForLevel(int levelIndex) override;
    void WriteNet(MessageBuffer& buffer, Player* receiver) override;
    void OnAttackedBy(Entity* attacker) override;
    void TryUse(Entity* user) override;
    void Use(Entity* user) override;
    void Toggle(Entity* user) override;
    void PickLock(Entity* picker) override;
    bool TakesKey() const override { return basicKeyChance > 0.0f; }
    void SetKey(const std::string& key) override { requiresKey = key; }
    void OnTrigger(Entity* activator, const std::string& triggerName) override;
    bool ShouldSave() const override { return closed && !broken; }
    void Save(MessageBuffer& buffer) override;
    void Load(int version, MessageBuffer& buffer) override;
    int GetReplicatedKind() const override { return ReplicatedKind::Chest; }
    void SetOwnerEntity(Entity* entity) override { ownerEntity = entity; }
    Entity* GetOwnerEntity() const override { return ownerEntity.GetAs<Entity>(); }
    // With an owner, only that player is sent the chest.
    bool IsRelevantTo(const ServerClient* client, const Player* player) const override;
    float GetHitDurabilityMult() const override { return hitDurabilityMult; }
    bool IsBroken() const override { return canAttack; }
    bool CanHoldGold() const override { return !noGold; }
    bool CanHoldTech() const override { return !noTech; }
    bool CanHoldCrew() const override { return !noCrew; }
    void ArmTrap(float value) override;
    bool IsChestOrDoor() const override { return true; }
    bool IsLockable() const override { return true; }

    // The chest's kind part of the network record (usable, name, lock, trap), for a viewer (none for
    // baselines): the fields as the writer sends them.
    void FillChestRecord(EntityRecordFields& out, const Player* viewer) const;

    void SetLevel(int value);
    void AddStoredItem(Item* item);
    void GenerateName();
    void CreateTrap();
    void CreateShownTrap();
    void CreateHazard();

    // Opening (ChestOpening.cpp).
    void Open(Entity* opener);
    void SpillStoredItems();
    float GetItemChance() const;
    std::string PickSpawnArchetype() const;
    std::string PickQuestSpawn() const;
    // The value the attribute challenge asks on this chest's level (stream 3 seeded from the level seed).
    int GetAttributeNeeded() const;
    // The monster level of the level the chest stands on (1 off the world).
    int GetStandingMonsterLevel() const;
    bool IsRestricted() const;

    // Factories and collecting (ChestFactories.cpp).
    static Chest* CreateDeadBodyChest(Actor* dead, const WorldPos2& position, bool search);
    static Chest* CreatePlayerStatue(Player* player, const WorldPos2& position);
    static Chest* CreateNamedChest(const std::string& entryName, const WorldPos2& position, int level,
                              const std::string& nameKey, const std::string& name);
    // A reward for the owner (only the owner is sent it), facing 180 degrees.
    static Chest* CreateRewardChest(const std::string& entryName, const WorldPos2& position, int level,
                                    Entity* owner);
    static Chest* CreatePersonalGift(Actor* npc, const WorldPos2& position, bool announce, Player* recipient);
    static bool TryCollectItem(Chest* chest, Item* item, const WorldPos2& position);
    static void CollectGroundItems(Chest* chest);
    // An item at a position within the collect distance goes into the chest; true when it did.
    bool TryAbsorbItem(Item* item, const WorldPos2& at);

    bool closed = true;
    float itemChance = 1.0f;
    float trapChance = 0.0f;
    float hazardChance = 0.0f;
    int minItems = 1, maxItems = 1;
    int increasedMagicChance = 0;
    int extraMoney = 0;
    int level = 1;
    Trap* trap = nullptr;      // owned
    Trap* shownTrap = nullptr; // owned
    float secretLevelChance = 0.0f;
    bool leadsToSecretLevel = false;
    bool notifyGameWhenOpened = false;
    bool anyDirection = false;
    int timedAction = 0;
    bool canAttack = false;
    bool broken = false;
    int minHealth = 0, maxHealthPerLevel = 0;
    float damageNoiseRange = 0.0f;
    bool usableObject = false;
    float fadeTime = 0.0f;
    float collectDist = 0.0f;
    std::vector<Item*> storedItems; // owned
    std::string requiresKey;
    float basicKeyChance = 0.0f;
    bool noLootIfTrap = false;
    std::string displayName;
    bool restrictions[kRestrictionCount] = {};
    bool noGold = false, noTech = false, noCrew = false;
    float chanceToStartBroken = 0.0f;
    float hitDurabilityMult = 0.0f;
    float openTime = 0.0f;
    int reputationChange = 0;
    int atLeastOneOrAboveRarity = 0;
    float chestItemBreakChance = 0.0f;
    bool questLocked = false;
    std::string openText;
    DatabaseEntry* trapEntry = nullptr;     // not owned
    int xpReward = 0;
    float legendReward = 0.0f;
    bool triggerTrapWhenOpened = false;
    SafePointer ownerEntity;
    DatabaseEntry* covenantEntry = nullptr; // not owned
    float triggerDistance = 0.0f;
    bool quiet = false;
    float alarmOnStartOpenDistance = 0.0f;
    float avatarEvilSpawnChance = 0.0f;
    std::string avatarEvilName;
    float monsterSpawnChance = 0.0f;
    std::vector<std::string> monsterSpawnArchetypes;
    float questSpawnChance = 0.0f;
    std::vector<std::string> questSpawns;
    int baseAttributeNeeded = 0;
    int minAttributePerLevel = 0, maxAttributePerLevel = 0;
    int attributeNeeded = CharacterStat::None;
    int itemsMade = 0; // by the last opening
    int bonusChestLevel = -1; // the level whose bonus chest this is; -1: none

private:
    void Message(Entity* user, const std::string& text, int kind, bool log) const;
    void ScheduleFadeIfSet();
    int lastAnimationState = -1; // which of "broken" and "open" played last
};
