// A player's character on the server. Its flags, quests, statistics and commands come with the
// player system; the game lists it beside the entity table by player number.
#pragma once

#include "server/entities/Sentient.h"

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

    std::string name; // the character's name, as its player chose it
    std::vector<SafePointer> metCharacters;
};
