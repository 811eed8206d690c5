// A gate: moves a being to another place (between levels, to a paired gate, home, down a dungeon,
// through teleporters, into a secret room). Any sentient may cross; the covenant, quest and sound
// parts of a trip are a player's.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/GameEnums.h"
#include "server/game/Entity.h"

#include <string>

class Gate : public Entity
{
public:
    static constexpr float kSoundRange = 300.0f;
    static constexpr float kLockedSoundRange = 100.0f;
    static constexpr float kEffectTime = 2.0f;
    static constexpr int kLinkedGateRings = 4; // the free-cell search around a linked gate
    static constexpr const char* kLockedSound = "Sounds/Objects/doorLocked.ogg";

    Gate();
    ~Gate() override;

    void ReadDatabase(DatabaseEntry* entry) override;
    void TryUse(Entity* user) override;
    void Use(Entity* user) override { TryUse(user); }
    // Moves the traveller to destination, with the gate's sound and effect at both ends.
    static void Travel(const WorldPos2& destination, Gate* gate, Sentient* traveller);
    // The TeleporterEnd of that name (no case): one on the gate's level first, then the nearest.
    static Gate* FindTeleporterEnd(const Gate* gate, const std::string& name);
    // The first World or JumpGate gate of the level; none when it has none.
    static Gate* FindLevelWorldGate(int level);
    static void SetLinkedGate(Gate* other, Gate* gate);
    // The level a TeleporterLevelOffset gate on level sends to, in [1, levels - 1].
    static int OffsetTarget(int level, int offset, int levelCount);

    void WriteNet(MessageBuffer& buffer, Player* receiver) override;
    bool ShouldSave() const override;
    void Save(MessageBuffer& buffer) override;
    void Load(int version, MessageBuffer& buffer) override;
    int GetReplicatedKind() const override { return ReplicatedKind::Gate; }
    int GetEffectiveLevel() const override { return position.cell; }

    Gate* LinkedGate() const { return linkedGate.GetAs<Gate>(); }

    int type = GateType::World;
    std::string gateName;
    SafePointer linkedGate;
    bool used = false;
    std::string soundName;
    std::string effectName;
    int teleportLevelOffset = 0;
    DatabaseEntry* replacement = nullptr; // not owned
    bool gateToSpecialRoom = false;
    bool placedByWorld = false; // placed again on every load, so never saved

private:
    // A world or jump gate's level not yet known to the player: it is discovered instead of crossed.
    bool DiscoverInstead(Sentient* traveller);
    // A secret gate's first trip: the secret is found, and with "GateToSpecialRoom" a special room of
    // the spawn tables is built beside the linked gate.
    void RevealSecret(Sentient* traveller, const Gate& linked);
    void SendText(Sentient* traveller, const char* key, int kind, bool log) const;
};
