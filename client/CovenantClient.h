// The client's mirror of one covenant of the server world, in its least form: the covenant record as
// last received, its index in the game's covenant list and whether a record came yet.
#pragma once

#include "net/CovenantRecord.h"

class MessageBuffer;

class CovenantClient
{
public:
    explicit CovenantClient(int covenantIndex) : index(covenantIndex) {}

    // The record; relations are kept inside 0 to 100. False when it was damaged.
    bool ReadUpdate(MessageBuffer& buffer);
    // The sum of the four influence values.
    int GetInfluence() const;

    int index = -1;
    bool readOnce = false;
    CovenantRecord record;
};
