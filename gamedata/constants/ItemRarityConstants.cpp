#include "gamedata/constants/ItemRarityConstants.h"

#include "core/ColorTable.h"
#include "gamedata/GameSystemReader.h"
#include "gamedata/constants/StaticEnumNames.h"

void ItemRarityConstants::Read(const GameSystemReader& reader)
{
    const EnumNameView rarities = ItemRarityNames();
    // One lookup of the colour name gives both forms.
    reader.ColorTypeFamily(ItemColorType, "Item", rarities, "Color");
    for (int i = 0; i < kRarities; ++i)
        ItemColor[i] = ColorCodeForIndex(ItemColorType[i]);
    reader.FloatFamily(ItemTimeOnGroundMult, "Item", rarities, "TimeOnGroundMult");
    reader.IntFamily(ItemRandomMagicModifiers, "Item", rarities, "RandomMagicModifiers");
    reader.FloatFamily(ItemDamageMult, "Item", rarities, "DamageMult");
    reader.FloatFamily(ItemArmorMult, "Item", rarities, "ArmorMult");
}
