// The client's mirror of one replicated entity: the record the server sends for it (base part, then the
// part its entry type or replicated kind selects), applied to the shared entity base.
#pragma once

#include "core/WorldPos.h"
#include "gamedata/EntityBase.h"
#include "net/EntityRecord.h"

#include <cstdint>

class MessageBuffer;
class MonsterArchetype;
class MonsterType;

class EntityClient : public EntityBase
{
public:
    // Status effects a record may carry: far above what any entity wears at once.
    static constexpr int kMaxStatusEffects = 256;
    // Surfaces of one model a record may hide or show.
    static constexpr int kMaxSurfaceFlags = 1024;

    EntityClient();
    ~EntityClient() override;

    // Fields 1-32 of the record; false when the data ran out or a count did not fit it.
    bool ReadBaseUpdate(MessageBuffer& buffer);
    // The kind part chosen by the bound entry's type, or by kind when the entry is unknown.
    bool ReadUpdate(MessageBuffer& buffer, int kind);
    EntityRecordPart PartFor(int kind) const;

    // Received position and facing without interpolation from the defaults (a new mirror).
    void SnapToReceived();
    // Reseeds stream 3 with the server's seed, so every client draws the same name, size and spin.
    void SetAppearanceSeed(uint32_t seed);
    // What the client needs of a newly bound entry (actors: their archetype and monster type).
    void InitFromDatabase();
    void OnEntryChanged(DatabaseEntry* entry) override;

    // What a click on the entity would do, in its least form: 2 (attack) for a living entity of another
    // covenant than the local player's, else 4 (nothing of note).
    virtual int GetInteractionCursor(bool forClick, bool altHeld) const;
    // A vendor's repair price factor (its covenant's "RepairCostMult"); 1 until covenants are mirrored.
    float GetRepairCostMult() const { return 1.0f; }

    bool IsGate() const;
    bool IsPet() const override;

    int replicatedKind = 19; // none until a record names it
    EntityRecordFields record; // the values as last received
    WorldPos2 destination;
    WorldPos2 netPosition;
    float netFacing = 0.0f;
    int animationCounter = 0;
    bool gateDestinationValid = false;
    WorldPos2 gateDestination;
    uint32_t appearanceSeed = 0;
    int quantity = 0; // an item's stack, a money entity's amount
    const MonsterArchetype* archetype = nullptr;
    const MonsterType* monsterType = nullptr;
    std::string randomNameFile;
    std::string displayName;
    float randomScale = 1.0f;
    float yawSpeed = 0.0f;
    bool isVendor = false;          // "Vendor" of a monster type
    bool isCraftingStation = false; // "CraftingStation" of an object
};
