// An object that receives events: each class answers an event through the handler its class
// record (or a parent's) stores for the event's type.
#pragma once

#include "core/ClassRegistry.h"
#include "core/SafeClass.h"

class Event;

class Listener : public SafeClass
{
public:
    static constexpr const char* kClassName = "Listener";

    // Registers the "Listener" record (no parent, callbacks that do nothing).
    static ClassInfo* RegisterClass();

    // The record of the object's class; the base's is "Listener". Every class that handles events
    // overrides both operations with its own record.
    virtual ClassInfo* GetClassInfo() const;
    virtual EventHandler GetEventHandler(const Event* event) const;

    // Calls the class's handler with the parameters read from the start; false when the class has
    // no handler for the event's type.
    bool DeliverEvent(Event* event);
};
