// A formation definition ("Formation" entry): the slot offsets of followers around their leader.
#pragma once

#include "core/SimpleData.h"
#include "core/math/Vec2.h"

#include <vector>

struct WorldPos2;

class Formation : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    // The world position of a slot for a leader at leaderPosition facing facing degrees, looking
    // timeAhead seconds ahead at speed; half halves the offset. A slot outside the list gives the
    // leader's own position, marked valid.
    static WorldPos2 GetPosition(const Formation& formation, const WorldPos2& leaderPosition, float facing,
                                 float speed, float timeAhead, int slot, bool half);

    float OutOfFormationRange = 0.0f; // "OutOfFormationRange"
    // "FormationOffset", one per slot: x sideways (toward the facing turned by -90 degrees), y ahead.
    std::vector<Vec2> Offsets;
};
