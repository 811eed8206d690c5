// A player's character on the server. Its flags, quests, statistics and commands come with the
// player system; the game lists it beside the entity table by player number.
#pragma once

#include "server/entities/Sentient.h"
#include "world/KnownGateList.h"

#include <string>
#include <vector>

class Player : public Sentient
{
public:
    static constexpr const char* kClassName = "Player";

    ClassInfo* GetClassInfo() const override;
    bool CanPurge() const override { return false; }
    bool ShouldSave() const override { return false; }
    int GetReplicatedKind() const override;
    bool IsInanimate() const override { return false; }
    bool CanMove() const override { return true; }
    bool HasCovenantDuty() const override { return true; }

    // The characters this player has talked to; the first talk with one tells its introduction.
    bool HasMet(const Entity* character) const;
    void Meet(Entity* character);

    // Marks the gate of the level as known to this player.
    void DiscoverGate(int level);
    bool HasDiscoveredGate(int level) const;
    bool HasExplored(int level) const
    {
        return level >= 0 && level < int(exploredLevels.size()) && exploredLevels[std::size_t(level)];
    }

    // The player's quest-solved bits (numbers 0 and up); a bit outside the list is clear.
    bool HasSolvedQuestBit(int bit) const
    {
        return bit >= 0 && bit < int(questSolvedBits.size()) && questSolvedBits[std::size_t(bit)];
    }

    std::string name; // the character's name, as its player chose it
    std::vector<SafePointer> metCharacters;
    std::vector<bool> exploredLevels; // by level index
    std::vector<int> discoveredGates; // levels whose gate this player knows
    KnownGateList knownGates;         // the spawn gates the character has found
    std::vector<bool> questSolvedBits;
};
