#include "server/creatures/Actor.h"

#include "content/DatabaseEntry.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"

ClassInfo* Actor::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

int Actor::GetReplicatedKind() const
{
    return ReplicatedKind::Actor;
}

bool Actor::IsNpc() const
{
    return archetype && archetype->Npc;
}

bool Actor::IsSecretMonster() const
{
    return (archetype && DatabaseEntry::GetInt(archetype->Entry, "SecretMonster") != 0) ||
           (monsterType && DatabaseEntry::GetInt(monsterType->Entry, "SecretMonster") != 0);
}
