#include "core/Event.h"

void Event::Reset()
{
    parameters.Reset();
    objectRefs.clear();
    cancelled = false;
}

void Event::WriteObjectRef(SafeClass* object)
{
    parameters.WriteInt(int(objectRefs.size()));
    objectRefs.emplace_back(object);
}

SafeClass* Event::ReadObjectRef()
{
    // Past the end of the parameters there is no reference (a bare read would give 0, the first one).
    if (parameters.RemainingBits() < (parameters.bitPacked ? 17 : 32))
        return nullptr;
    int index = parameters.ReadInt();
    if (index < 0 || index >= int(objectRefs.size()))
        return nullptr;
    return objectRefs[size_t(index)].Get();
}

bool Event::IsType(const Event* typeRecord, const Event* event)
{
    return typeRecord && event && typeRecord->id == event->id;
}
