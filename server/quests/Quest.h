// A world quest. Its set-up, scheduling and hooks come with the quest system; the game owns the
// world's quests and tells them of the events they listen to.
#pragma once

#include <string>

class SafeClass;

class Quest
{
public:
    virtual ~Quest() = default;

    // Neither ended nor solved.
    bool IsActive() const { return !ended && !solved && !failed; }
    // A trigger fired in the world (trigger quests).
    virtual void OnTriggerFired(SafeClass* source) { (void)source; }
    // The quest's monster says its chat line of the event; quests' monsters come with the quest system.
    virtual void Taunt(const std::string& eventName) { (void)eventName; }
    bool TargetsLevel(int level) const { return IsActive() && level >= 0 && targetLevel == level; }

    int questType = 0; // QuestType
    int targetLevel = -1;
    bool ended = false;
    bool solved = false;
    bool failed = false;
};
