// Names by value of the engine's static enumeration tables that "GameSystem" key families are built
// from, as views for GameSystemReader's family reads.
#pragma once

#include "gamedata/GameSystemReader.h"

EnumNameView WorldDifficultyLevelNames();    // 8
EnumNameView CovenantDifficultyLevelNames(); // 4
EnumNameView MonsterRarityNames();           // 16
EnumNameView ItemRarityNames();              // 9
EnumNameView DamageTypeNames();              // 7
EnumNameView ItemRequirementNames();         // 20
EnumNameView ItemTypeNames();                // all 32; families use the first 20
EnumNameView CharacterStatNames();           // all 209; families use the first 6
EnumNameView ItemAttributeNames();           // 110
EnumNameView DynamicCharacterStatNames();    // 75
