// A monster or non-player character. Its behaviour, needs and hate lists come with the creature
// system; it carries what the game's table scans ask of it.
#pragma once

#include "server/entities/Sentient.h"

class MonsterArchetype;
class MonsterType;

class Actor : public Sentient
{
public:
    static constexpr const char* kClassName = "Actor";

    ClassInfo* GetClassInfo() const override;
    bool IsActor() const override { return true; }
    int GetReplicatedKind() const override;
    // An NPC by its archetype's "Npc".
    bool IsNpc() const override;
    int GetNpcType() const override { return npcType; }
    // Takes the sentient off the actor's hate list; the list comes with the creature system.
    virtual void RemoveFromHateList(Sentient* sentient) { (void)sentient; }
    // The archetype's or the monster type's "SecretMonster".
    bool IsSecretMonster() const;

    MonsterArchetype* archetype = nullptr; // not owned
    MonsterType* monsterType = nullptr;    // not owned
    int npcType = 0;                       // NpcType, None for monsters
    bool active = false;                   // thinking this tick
};
