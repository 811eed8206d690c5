// The client's mirror of one covenant of the server world: the shared covenant filled from the covenant
// record (name, home, stats, level, lifestone, relations), with the record as last received for what the
// shared part does not hold.
#pragma once

#include "gamedata/CovenantBase.h"
#include "net/CovenantRecord.h"

class MessageBuffer;

class CovenantClient : public CovenantBase
{
public:
    explicit CovenantClient(int covenantIndex) { index = covenantIndex; }

    // The record; relations are kept inside 0 to 100. False when it was damaged.
    bool ReadUpdate(MessageBuffer& buffer);
    // Stat AbsoluteInfluence: the sum of the four influence values.
    int GetInfluence() const override;
    int GetLevel() const override { return level; }
    // Raided, or the target of an open world quest that attacks it (an assassin, renegades, a town
    // attack, a siege, a monster scout).
    bool IsUnderAttack() const;

    bool readOnce = false;
    // Kills and the ancient threats it still fields: the covenant record does not carry them yet.
    int kills = 0;
    int ancientCount = 0;
    CovenantRecord record;
};
