// GameData's "GameSystem" constants come in groups, one struct per family in its own header, each
// with Read(const GameSystemReader&) and optionally Check(const GameSystemReader&) for length checks
// that run after the definition lists are built. Groups are read in the order they are listed.
#pragma once

#include "gamedata/GameSystemReader.h"

template <typename... Groups> struct ConstantGroups : Groups...
{
    void ReadConstantGroups(const GameSystemReader& reader) { (Groups::Read(reader), ...); }
    void CheckConstantGroups(const GameSystemReader& reader) { (CheckGroup<Groups>(reader), ...); }

private:
    template <typename Group> void CheckGroup(const GameSystemReader& reader)
    {
        if constexpr (requires(Group & group) { group.Check(reader); })
            Group::Check(reader);
    }
};
