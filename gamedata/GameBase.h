// What the server's Game and the client's GameClient both answer about the running game.
#pragma once

class CovenantBase;

class GameBase
{
public:
    virtual ~GameBase() = default;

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
