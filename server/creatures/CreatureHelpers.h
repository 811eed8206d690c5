// Small operations the creature code shares with the rest of the server: clearing a list whose
// records each start with a safe pointer, facing a compass direction, one component of a covenant's
// influence, and stepping a value toward a target.
#pragma once

#include "core/SafeClass.h"

#include <list>

class CovenantBase;
class EntityBase;

// Clears a list of records whose member `entity` is a safe pointer. The chain is detached first, so
// a target that is told of the release and reaches back into the list finds it already empty.
template <typename Record> void ClearSafePointerList(std::list<Record>& list)
{
    std::list<Record> detached;
    detached.swap(list);
    for (Record& record : detached)
        ReleaseSafePointer(record.entity);
    detached.clear();
}

// The facing of compass direction 0 to 7 (0 faces 90 degrees); any other value faces 0.
void SetYawFromDirection(int direction, EntityBase* entity);

// Kinds of influence components, in the order GetInfluenceComponent takes them.
constexpr int kInfluenceComponentCount = 9;
// The covenant stat of one influence component; 0 for a kind outside 0 to 8 or without a covenant.
int GetInfluenceComponent(const CovenantBase* covenant, int kind);

// current moved toward target by at most rate x dt; target itself once it is that close.
float MoveToward(float target, float current, float rate, float dt);

// The game data's monster types, and its planet chests (the shorter of their parallel lists).
int CountMonsterTypes();
int CountPlanetChests();
