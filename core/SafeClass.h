// Weak references: a SafePointer that holds a SafeClass object is registered with it, and when the
// object is destroyed every such pointer reads none, so holders never follow a dangling pointer.
// Main thread only: the reference lists have no lock.
#pragma once

#include "core/SimpleData.h"

#include <vector>

class SafePointer;

class SafeClass : public SimpleData
{
public:
    SafeClass() = default;
    // A copy is a new object: no pointer holds it yet.
    SafeClass(const SafeClass& other) : SimpleData(other) {}
    SafeClass& operator=(const SafeClass& other)
    {
        SimpleData::operator=(other);
        return *this;
    }
    // Every pointer still holding the object reads none from now on.
    ~SafeClass() override;

    // The cells that hold this object, in registration order.
    const std::vector<SafePointer*>& References() const { return m_references; }

private:
    friend void InitSafePointer(SafePointer& cell, SafeClass* object);
    friend void AssignSafePointer(SafePointer& cell, SafeClass* object);
    friend void ReleaseSafePointer(SafePointer& cell);

    std::vector<SafePointer*> m_references; // not owned
};

// One cell holding a SafeClass object or none. While it holds one, its address is in the object's
// reference list exactly once; copies register themselves, so containers of cells stay registered.
class SafePointer
{
public:
    SafePointer() = default;
    SafePointer(SafeClass* object) { InitSafePointer(*this, object); }
    SafePointer(const SafePointer& other) { InitSafePointer(*this, other.m_object); }
    SafePointer& operator=(const SafePointer& other)
    {
        if (this != &other)
            AssignSafePointer(*this, other.m_object);
        return *this;
    }
    SafePointer& operator=(SafeClass* object)
    {
        AssignSafePointer(*this, object);
        return *this;
    }
    ~SafePointer() { ReleaseSafePointer(*this); }

    SafeClass* Get() const { return m_object; }
    // The object as T, none when it is none or not a T.
    template <typename T> T* GetAs() const { return dynamic_cast<T*>(m_object); }
    bool IsNone() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }
    SafeClass* operator->() const { return m_object; }

private:
    friend class SafeClass;
    friend void InitSafePointer(SafePointer& cell, SafeClass* object);
    friend void AssignSafePointer(SafePointer& cell, SafeClass* object);
    friend void ReleaseSafePointer(SafePointer& cell);

    SafeClass* m_object = nullptr;
};

// Stores object into an empty cell and registers the cell with it.
void InitSafePointer(SafePointer& cell, SafeClass* object);
// Unregisters the cell from what it holds, stores object and registers with it.
void AssignSafePointer(SafePointer& cell, SafeClass* object);
// Unregisters the cell and makes it none.
void ReleaseSafePointer(SafePointer& cell);

// Removes the first entry holding cell (one only, even if it were listed twice); false when none.
bool ListRemoveFirst(std::vector<SafePointer*>& references, const SafePointer* cell);

// Index of the first cell holding object, -1 when none.
int FindSafePointerIndex(const SafeClass* object, const std::vector<SafePointer>& cells);
// Erases the first cell holding object, if any.
void RemoveSafePointerFromVector(std::vector<SafePointer>& cells, const SafeClass* object);
// Appends a cell holding object unless one already holds it; true when appended.
bool AddUniqueSafePointer(std::vector<SafePointer>& cells, SafeClass* object);
