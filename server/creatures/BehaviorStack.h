// The behaviour stack of one monster archetype: the template behaviours of a "BehaviorStack" entry in
// priority order, their tuning read once. Every actor of the archetype gets its own copies.
#pragma once

#include <string>
#include <vector>

class Actor;
class BehaviorBase;
class MonsterArchetype;

class BehaviorStack
{
public:
    BehaviorStack() = default;
    virtual ~BehaviorStack();
    BehaviorStack(const BehaviorStack&) = delete;
    BehaviorStack& operator=(const BehaviorStack&) = delete;

    // Fills the empty stack from the "BehaviorStack" entry of that name: each "Behavior" value is a
    // behaviour name, optionally followed by "+" and the name of its data entry. A missing entry
    // leaves the stack empty.
    void Load(const MonsterArchetype* archetype, const std::string& stackName);
    // Appends one fresh copy of each template, owned by actor, to list.
    void CloneInto(Actor* actor, std::vector<BehaviorBase*>& list) const;

    const MonsterArchetype* owner = nullptr; // not owned
    std::vector<BehaviorBase*> behaviors;    // owned templates, in priority order
};
