// The draws of a quest's rolls, shared by the quest state, record and reward files. Every roll is on
// random stream 3, which the roll seeds with the quest's seed first.
#pragma once

#include "gamedata/MonsterType.h"

class Random;

namespace questdraw
{
constexpr int kStream = 3;

// The game's streams, or a private set where the game has none.
Random& Stream();
// An index below n (one draw); 0 for an empty choice, which still draws.
int IndexBelow(int n);
// An integer from lo to hi (one draw); a maximum below the minimum counts as the minimum.
int OrderedRange(int lo, int hi);

// The experience rarity of a goal: Unique for unique monster types, else Normal.
inline int GoalRarity(const MonsterType* type)
{
    return type && type->Rarity >= MonsterType::kFirstUniqueRarity ? MonsterType::kFirstUniqueRarity : 0;
}
} // namespace questdraw
