/*
 * Loads three per-stat tables, each keyed by its own name list, so an index from one table means
 * nothing in another.
 */
#include "gamedata/constants/CharacterStatConstants.h"

#include "gamedata/GameSystemReader.h"
#include "gamedata/constants/StaticEnumNames.h"

void CharacterStatConstants::Read(const GameSystemReader& reader)
{
    reader.IntFamily(MaxBaseStat, "Max", CharacterStatNames());
    reader.FloatFamily(ValueEachPoint, "ValueEachPoint", ItemAttributeNames());
    reader.FloatFamily(DynamicStatBase, "DynamicStatBase", DynamicCharacterStatNames());
}
