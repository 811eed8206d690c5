// A torch: a light-giving object that burns until rain heavier than its threshold puts it out.
#pragma once

#include "server/game/Entity.h"

class Torch : public Entity
{
public:
    static constexpr const char* kClassName = "Torch";

    ClassInfo* GetClassInfo() const override;
    void ReadDatabase(DatabaseEntry* entry) override;
    int GetReplicatedKind() const override { return ReplicatedKind::Torch; }
    // The first torch in a game teaches its weather to put torches out.
    void OnAdded(int argument) override;
    // Rain at or above the threshold puts the torch out; a threshold of 0 never.
    static void Extinguish(Entity* torch, float intensity);

    // Out: no light; lit again: the entry's light.
    void SetLit(bool value);
    bool IsLit() const { return lit; }
    // The light's red part is greater than both its green and its blue part.
    bool HasRedLight() const { return litColor[0] > litColor[1] && litColor[0] > litColor[2]; }

    bool lit = true;             // "StartUnlit" clears it
    float rainThreshold = 0.0f;  // "RainThreshold": rain above it puts the torch out; 0 never
    float litColor[3] = {0.0f, 0.0f, 0.0f};
};
