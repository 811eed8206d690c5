// What the server's Game and the client's GameClient both answer about the running game.
#pragma once

class CovenantBase;
class DeltaRecord;

class GameBase
{
public:
    virtual ~GameBase() = default;

    // The baseline record that delta-coded records of a replicated kind are written against (kind 2:
    // items); none until the game keeps baselines, and then every field is sent.
    virtual const DeltaRecord* GetBaselineRecord(int kind) const
    {
        (void)kind;
        return nullptr;
    }

    // Covenant slots of the game (0 or less when none).
    virtual int GetCovenantCount() const { return 0; }
    virtual CovenantBase* GetCovenant(int index) const
    {
        (void)index;
        return nullptr;
    }
    virtual int GetWorldModifierCount() const { return 0; }
    // The database entry id of the modifier in a slot; -1 for an empty slot.
    virtual int GetWorldModifierEntryId(int slot) const
    {
        (void)slot;
        return -1;
    }
    // The level the modifier in a slot acts on; -1 for an empty slot.
    virtual int GetWorldModifierLevel(int slot) const
    {
        (void)slot;
        return -1;
    }
};
