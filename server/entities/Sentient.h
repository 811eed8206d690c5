// The base of every living being (players, monsters, NPCs and doors). Its stats, inventory, skills
// and effects come with the sentient system; for now it is the class record the beings share.
#pragma once

#include "server/game/Entity.h"

class Sentient : public Entity
{
public:
    static constexpr const char* kClassName = "Sentient";

    ClassInfo* GetClassInfo() const override;
    // Ends every status effect made from the definition (stopping the use of an object).
    virtual void RemoveStatusEffectsFrom(const DatabaseEntry* effect) { (void)effect; }
};
