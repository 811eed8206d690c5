// The new world's choices beyond the level, difficulties, covenant count and world: the user vars
// the world's creation reads, in the order a "NewWorld" line carries them after the world's name.
#pragma once

#include <array>

inline constexpr std::array<const char*, 6> kNewWorldChoiceVars = {
    "WorldSize",       // 1 to 5; anything else draws one
    "WorldTime",       // 1 to 3; anything else draws one
    "WorldPace",       // 0 to 4
    "WorldNpcPace",    // 0 to 2
    "QuelInvolvement", // a LeadershipInvolvement name
    "PersistentWorldName",
};
