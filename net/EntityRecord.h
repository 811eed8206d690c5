// The entity record as the wire carries it: the base part every entity sends, then the part its entry
// type selects (or, for an entry the receiver lacks, its replicated kind). The server's entity writers
// and the client's mirrors share this one layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MessageBuffer;

// Replicated kinds of entity records (the 4-bit kind after the entity index).
enum EntityRecordKind
{
    kRecordActor = 6,
    kRecordChest = 7,
    kRecordEntity = 8,
    kRecordGate = 9,
    kRecordGroundItem = 10,
    kRecordProjectile = 11,
    kRecordPlayerCharacter = 12,
    kRecordDoor = 13,
    kRecordTorch = 14,
    kRecordGroundTrap = 15,
};
constexpr int kFirstEntityRecordKind = 6;
constexpr int kLastEntityRecordKind = 15;

// The light type of a star (its record keeps the light fields with their values).
constexpr int kLightTypeStar = 4;

// The kind part a record carries after its base part.
enum class EntityRecordPart
{
    None,
    Sentient, // another player's character
    Actor,    // sentient part then actor part
    Item,
    Money,
    QuestItem,
    Projectile,
    Chest, // chest part then lock part
    Door,  // lock part
    Gate,
};

struct ReplicatedStatusEffect
{
    int entryId = -1;
    int level = 0;
    int secondsLeft = 0;
    bool operator==(const ReplicatedStatusEffect&) const = default;
};

// Every field of an entity record, in stream order.
struct EntityRecordFields
{
    // Base part.
    int entryId = -1;
    uint32_t flags = 0;
    bool solid = false;
    int covenantIndex = -1;
    int positionCell = -1;
    float positionX = 0.0f;
    float positionY = 0.0f;
    int destinationCell = -1;
    float destinationX = 0.0f;
    float destinationY = 0.0f;
    int parentNumber = -1;
    int parentTag = -1;
    float lightColor[3] = {0.0f, 0.0f, 0.0f};
    float lightFalloff = 0.0f;
    int lightType = 0;
    float lightOffset[3] = {0.0f, 0.0f, 0.0f};
    int model = -1;
    int health = 0;
    int maxHealth = 0;
    int animation = 0;
    int animationMode = 0;
    int animationCounter = 0;
    float facing = 0.0f;
    float scale = 1.0f;
    float opacity = 1.0f;
    std::vector<bool> surfaceVisibility;
    bool easyToFind = false;
    std::vector<ReplicatedStatusEffect> statusEffects;

    // Sentient part: the ten visible equipment entries, then the pools.
    int equipment[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int power = 0, maxPower = 0, shields = 0, maxShields = 0, armorPlating = 0, maxArmorPlating = 0;
    // Actor part.
    int moveSpeed = 0;
    bool fullEquipmentAccess = false;
    int rarity = 0;
    std::vector<int> quests;
    uint32_t appearanceSeed = 0;
    int level = 0, money = 0, happiness = 0, attackSpeed = 0, skillSpeed = 0;
    bool busy = false;
    int hull = -1;
    bool dynamicDialog = false;
    // Item part (Item, Money, QuestItem).
    int linkedEntry = -1;
    int quantity = 0;
    int itemQuality = 0;
    int itemValue = 0;
    bool identified = false;
    // Projectile part.
    bool active = false;
    int owner = -1, ownerTag = -1, target = -1, targetTag = -1;
    int targetCell = -1;
    float targetX = 0.0f, targetY = 0.0f;
    float elevation = 0.0f;
    // Chest and lock parts.
    bool usable = false;
    std::string displayName;
    bool locked = false;
    float lockPickChance = 0.0f;
    float trapPerceptionChance = 0.0f;
    int trapEntry = -1;
    float disarmChance = 0.0f;
    // Gate part.
    int gateCell = -1;
    float gateX = 0.0f, gateY = 0.0f;

    bool operator==(const EntityRecordFields&) const = default;
};

// The record's writer, field by field in the order the client reads; the server's entity writers and
// the tests produce records through it. facingFlag is kept with the facing field (an entity that
// cannot turn).
void WriteEntityRecordBase(MessageBuffer& buffer, const EntityRecordFields& fields, bool facingFlag = false);
void WriteEntityRecordPart(MessageBuffer& buffer, const EntityRecordFields& fields, EntityRecordPart part);

// The part for an entry of that database type name (the type's own, else its base entry's); a record
// whose entry the client lacks is read by its replicated kind instead.
EntityRecordPart EntityRecordPartForType(const std::string& typeName, bool isGate);
EntityRecordPart EntityRecordPartForKind(int kind);
