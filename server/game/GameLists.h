// The game server's small list operations. Enumeration lookups by name are the game data's
// (gamedata/GameEnums.h: QuestTypeFromName, NpcTypeFromName, ...); safe-pointer lists are core's.
#pragma once

#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "gamedata/GameEnums.h"

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

// "" for a value outside the table.
inline std::string NpcTypeToName(int value)
{
    return NpcTypeName(value);
}

// Deletes every element (null ones are skipped) and empties the vector.
template <typename T> void DeleteAllPointers(std::vector<T*>& list)
{
    for (T* element : list)
        delete element;
    list.clear();
}

// Index of the first null element; -1 when none.
template <typename T> int FindNullEntry(const std::vector<T*>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i])
            return int(i);
    return -1;
}

// Removes the element at index and closes the gap; nothing outside the vector.
template <typename T> void EraseAt(std::vector<T>& list, int index)
{
    if (index >= 0 && index < int(list.size()))
        list.erase(list.begin() + index);
}

// The same, deleting the object first.
template <typename T> void EraseAndDelete(std::vector<T*>& list, int index)
{
    if (index < 0 || index >= int(list.size()))
        return;
    delete list[std::size_t(index)];
    list.erase(list.begin() + index);
}

inline bool IsZero2D(const Vec2& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

inline WorldPos2 MakeWorldPos2(int level, const Vec2& point)
{
    WorldPos2 p(level, point.x, point.y);
    p.valid = true;
    return p;
}

// The length up to which parallel "GameSystem" lists pair up: the shortest. A mismatch is logged once
// (logged keeps the note), naming each list with its length.
int PairedListLength(std::initializer_list<std::pair<const char*, std::size_t>> lists, bool& logged);
