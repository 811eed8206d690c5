/*
 * Wraps the engine's name tables for difficulties, rarities, damage, items and character stats in
 * views that the key family reads can walk. The functions hold no state and build a new view on
 * each call. The position of a name in its table is the enum value, so reordering a table would
 * move values to other elements of the arrays filled through it.
 */
#include "gamedata/constants/StaticEnumNames.h"

#include "core/EnumNames.h"

EnumNameView WorldDifficultyLevelNames()
{
    return EnumNameView(kWorldDifficultyLevelNames);
}

EnumNameView CovenantDifficultyLevelNames()
{
    return EnumNameView(kCovenantDifficultyLevelNames);
}

EnumNameView MonsterRarityNames()
{
    return EnumNameView(kMonsterRarityNames);
}

EnumNameView ItemRarityNames()
{
    return EnumNameView(kItemRarityNames);
}

EnumNameView DamageTypeNames()
{
    return EnumNameView(kDamageTypeNames);
}

EnumNameView ItemRequirementNames()
{
    return EnumNameView(kItemRequirementNames);
}

// The view covers the whole table. A family that stores fewer entries has to set that limit where
// it reads, and the same holds for the character stats.
EnumNameView ItemTypeNames()
{
    return EnumNameView(kItemTypeNames);
}

EnumNameView CharacterStatNames()
{
    return EnumNameView(kCharacterStatNames);
}

EnumNameView ItemAttributeNames()
{
    return EnumNameView(kItemAttributeNames);
}

EnumNameView DynamicCharacterStatNames()
{
    return EnumNameView(kDynamicCharacterStatNames);
}
