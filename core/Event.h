// One named event: its type, its parameters and the objects it refers to. Events come from the
// event system's pool (EventSystem::CreateEvent) and go back to it once delivered.
#pragma once

#include "core/MessageBuffer.h"
#include "core/SafeClass.h"

#include <string>
#include <vector>

class Event
{
public:
    // Empties the parameters and the object references and clears the cancelled flag. Delay, target
    // and the held flag are the delayed queue's and stay.
    void Reset();

    // Writes the reference's number into the parameters and keeps a safe pointer to object (none is
    // allowed).
    void WriteObjectRef(SafeClass* object);
    // Reads a reference's number from the parameters: the object it names now, none when the number
    // is out of range or the object has been destroyed since.
    SafeClass* ReadObjectRef();

    // True when both are given and have the same type id.
    static bool IsType(const Event* typeRecord, const Event* event);
    bool IsType(const Event* typeRecord) const { return IsType(typeRecord, this); }

    MessageBuffer parameters;  // byte mode; written by the sender, read from the start by each handler
    int id = -1;               // the type's id
    std::string name;          // the type's name
    bool isTypeRecord = false; // describes a type: never delivered, never pooled
    bool inUse = false;        // handed out by CreateEvent and not yet released
    std::vector<SafePointer> objectRefs;
    // Kept by the delayed queue of the server's game.
    float delay = 0.0f;     // seconds left before delivery
    SafePointer target;     // the listener that receives it
    const SafeClass* filedUnder = nullptr; // the target when posted: the queue's index key
    bool cancelled = false; // dropped unread
    bool held = false;      // not counted down in the pass that queued it

private:
    friend class EventSystem;
    bool m_pooled = false; // waiting in the pool
};
