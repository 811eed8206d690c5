// A gate between two places of the world. Travel through it comes with the gate system; here it is
// placed, linked to its partner and kept in the world file.
#pragma once

#include "server/game/Entity.h"

// GateType values a new world places.
namespace GateKind
{
constexpr int Normal = 1;
constexpr int Dungeon = 2;
constexpr int Wormhole = 3;
constexpr int Secret = 4;
constexpr int Town = 5;
} // namespace GateKind

class Gate : public Entity
{
public:
    void ReadDatabase(DatabaseEntry* entry) override; // "GateType" of the entry
    int GetReplicatedKind() const override { return ReplicatedKind::Gate; }
    // The world's own gates are placed again on every load; only the gates of a pair made during play
    // (secret ways, dungeon links) are kept in the file.
    bool ShouldSave() const override;
    void Save(MessageBuffer& buffer) override;
    void Load(int version, MessageBuffer& buffer) override;

    Gate* GetPartner() const { return partner.GetAs<Gate>(); }

    int gateType = 0;
    SafePointer partner;
    bool placedByWorld = false; // made by the world's gate placement
};
