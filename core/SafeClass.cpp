/*
 * Keeps the two ends of a weak reference in step: the object a cell points at and that object's
 * list of cell addresses. Storing, changing or releasing a cell edits both ends, and the object's
 * destructor empties the cells still listed. The vector helpers lean on the cells' own copying and
 * destruction for this.
 */
#include "core/SafeClass.h"

#include <algorithm>

SafeClass::~SafeClass()
{
    // Written straight into the cells: ReleaseSafePointer would erase from the list being walked.
    for (SafePointer* cell : m_references)
        cell->m_object = nullptr;
    m_references.clear();
}

void InitSafePointer(SafePointer& cell, SafeClass* object)
{
    cell.m_object = object;
    if (object)
        object->m_references.push_back(&cell);
}

void AssignSafePointer(SafePointer& cell, SafeClass* object)
{
    // Holding it already: the cell stays where it is in the list (a crowd re-aiming at one player
    // each tick would otherwise walk and shift that player's long list every time).
    if (cell.m_object == object)
        return;
    if (cell.m_object)
        ListRemoveFirst(cell.m_object->m_references, &cell);
    cell.m_object = nullptr;
    InitSafePointer(cell, object);
}

void ReleaseSafePointer(SafePointer& cell)
{
    if (cell.m_object)
        ListRemoveFirst(cell.m_object->m_references, &cell);
    cell.m_object = nullptr;
}

bool ListRemoveFirst(std::vector<SafePointer*>& references, const SafePointer* cell)
{
    auto at = std::find(references.begin(), references.end(), cell);
    if (at == references.end())
        return false;
    references.erase(at);
    return true;
}

// A null object matches the first empty cell.
int FindSafePointerIndex(const SafeClass* object, const std::vector<SafePointer>& cells)
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].Get() == object)
            return int(i);
    return -1;
}

void RemoveSafePointerFromVector(std::vector<SafePointer>& cells, const SafeClass* object)
{
    int index = FindSafePointerIndex(object, cells);
    // Later cells move down by assignment, which re-registers them: erasing index 1 of 3 assigns
    // cell 2 to cell 1, then destroys the last.
    if (index >= 0)
        cells.erase(cells.begin() + index);
}

bool AddUniqueSafePointer(std::vector<SafePointer>& cells, SafeClass* object)
{
    if (FindSafePointerIndex(object, cells) >= 0)
        return false;
    cells.emplace_back(object);
    return true;
}
