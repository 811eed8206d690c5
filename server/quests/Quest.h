// A world quest. Its set-up, scheduling and hooks come with the quest system; the game owns the
// world's quests and tells them of the events they listen to.
#pragma once

class SafeClass;

class Quest
{
public:
    virtual ~Quest() = default;

    // Neither ended nor solved.
    bool IsActive() const { return !ended && !solved && !failed; }
    // A trigger fired in the world (trigger quests).
    virtual void OnTriggerFired(SafeClass* source) { (void)source; }

    int questType = 0; // QuestType
    bool ended = false;
    bool solved = false;
    bool failed = false;
};
