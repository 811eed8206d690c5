// What the server's Game and the client's GameClient both answer about the running game, so that
// shared code (covenant bases, definitions, network baselines) can ask "the game" without knowing
// which side it runs on. The defaults answer for a game without a world.
#pragma once

#include <string>

class CovenantBase;
class DatabaseEntry;
class DeltaRecord;

class GameBase
{
public:
    // The replicated kinds, 0 (the player's own record) to 18 (the player list).
    static constexpr int kReplicatedKinds = 19;

    virtual ~GameBase() = default;

    // The baseline of a replicated kind, as GetBaselineRecord keeps it; none, with an error in the log,
    // for a kind outside 0 to 18.
    const DeltaRecord* GetNetworkBaseline(int kind) const;

    // The baseline record that delta-coded records of a replicated kind (0 to 18) are written against;
    // none outside the kinds or until the game keeps baselines, and then every field is sent.
    virtual const DeltaRecord* GetBaselineRecord(int kind) const
    {
        (void)kind;
        return nullptr;
    }
    // Display text of the covenant at index; empty when there is none.
    virtual void GetCovenantName(int index, std::string& out) const
    {
        (void)index;
        out.clear();
    }
    // Passes the value through every active world modifier in order.
    virtual void ApplyWorldModifierHook(int a, int b, float& value) const
    {
        (void)a;
        (void)b;
        (void)value;
    }
    // The chance of an ambient object of the entry in the level, passed through the world modifiers.
    virtual void AdjustAmbientObjectChance(const DatabaseEntry* object, int level, float& chance) const
    {
        (void)object;
        (void)level;
        (void)chance;
    }
    // Power of the covenant at index relative to the leading covenant; 1 when either is missing.
    virtual float GetPowerRatioToLeader(int index) const
    {
        (void)index;
        return 1.0f;
    }
    // The active world modifiers: how many, a slot's entry id and a slot's level (-1 world-wide).
    int GetNumWorldModifiers() const { return GetWorldModifierCount(); }
    int GetWorldModifierId(int slot) const { return GetWorldModifierEntryId(slot); }
    int GetWorldModifierValue(int slot) const { return GetWorldModifierLevel(slot); }
    virtual int GetWorldModifierCount() const { return 0; }
    // The database entry id of the modifier in a slot; -1 for an empty slot.
    virtual int GetWorldModifierEntryId(int slot) const
    {
        (void)slot;
        return -1;
    }
    // The level the modifier in a slot acts on; -1 for a world-wide modifier or an empty slot.
    virtual int GetWorldModifierLevel(int slot) const
    {
        (void)slot;
        return -1;
    }
    virtual CovenantBase* GetCovenant(int index) const
    {
        (void)index;
        return nullptr;
    }
    // The game's CovenantDifficultyLevel (Easy 0 to VeryHard 3); Average, which scales nothing, by default.
    virtual int GetCovenantDifficultyLevel() const { return 1; }
    // Covenant slots of the game, empty ones included (0 or less when none).
    virtual int GetCovenantCount() const { return 0; }
    // Kept for the client side; the server does nothing with it.
    virtual void ClientNotice(int value) { (void)value; }
    // The world quest chosen as arch-nemesis; -1 when none.
    virtual int GetArchNemesisQuestIndex() const { return -1; }
    // The covenant at index belongs to some player.
    virtual bool IsPlayerCovenantIndex(int index) const
    {
        (void)index;
        return false;
    }
    // The game's current quest; -1 when none.
    virtual int GetCurrentQuestId() const { return -1; }
    // Reads the game's own settings of the "GameSystem" entry.
    virtual void ReadGameSystem() {}
};
