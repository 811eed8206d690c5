/*
 * Fills five tables from families of keys that have the rarity's name in them. One list of names
 * serves all the calls, so an index means the same rarity in every table.
 */
#include "gamedata/constants/MonsterRarityConstants.h"

#include "gamedata/GameSystemReader.h"
#include "gamedata/constants/StaticEnumNames.h"

void MonsterRarityConstants::Read(const GameSystemReader& reader)
{
    const EnumNameView rarities = MonsterRarityNames();
    reader.FloatFamily(XpMultMonster, "XpMultMonster", rarities);
    reader.FloatFamily(ScoreMultMonster, "ScoreMultMonster", rarities);
    // The rarity stands in the middle of this key, as in "MonsterNormalColor", hence the extra
    // suffix argument.
    reader.ColorCodeFamily(MonsterColor, "Monster", rarities, "Color");
    reader.FloatFamily(FearChangeMonsterKilled, "FearChangeMonsterKilled", rarities);
    reader.FloatFamily(LegendChangeMonsterKilled, "LegendChangeMonsterKilled", rarities);
}
