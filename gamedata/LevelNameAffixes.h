// The prefix and suffix that the game's world modifiers add to a level's displayed name.
#pragma once

#include <string>

class GameBase;

// Both texts start empty and take the first fitting modifier of that level in slot order; odd
// levels prefer a suffix, even levels a prefix, and a modifier fills its second text only while
// both are still empty.
void CollectLevelNameAffixes(const GameBase* game, int level, std::string& prefix, std::string& suffix);
