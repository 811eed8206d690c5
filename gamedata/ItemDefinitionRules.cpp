/*
 * Picks the colour code an item's name is shown in, builds the name of a definition, and maps an
 * item type to its default equipment location. The colour goes by item type first, then by flags
 * read from the entry. Whatever neither settles falls through to the colour of the item's rarity.
 */
#include "gamedata/ItemDefinitionRules.h"

#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/EnumNames.h"
#include "gamedata/GameData.h"

namespace
{
constexpr const char* kWhite = "^c000";
constexpr const char* kGold = "^c061";

bool IsSet(const DatabaseEntry* entry, const char* key)
{
    return DatabaseEntry::GetInt(entry, key) != 0;
}
} // namespace

std::string GameData::GetRarityColorCode(int rarity) const
{
    // A rarity outside the ItemColor table gives an empty code instead of indexing past its end.
    if (rarity < 0 || rarity >= int(ItemColor.size()))
        return std::string();
    return ItemColor[size_t(rarity)];
}

std::string GameData::GetItemColorCode(int itemType, const DatabaseEntry* entry, int rarity) const
{
    switch (itemType)
    {
    case ItemType::Bag:
    case ItemType::Tome:
    case ItemType::QuestStart:
    case ItemType::Potion:
    case ItemType::Technology:
        return kWhite;
    case ItemType::Food:
    case ItemType::Drink:
    case ItemType::Crafting:
        return kGold;
    case ItemType::Guard:
        return rarity == ItemRarity::Normal ? kWhite : GetRarityColorCode(rarity);
    case ItemType::Relic:
        return IsSet(entry, "CantBeRepaired") ? kGold : GetRarityColorCode(rarity);
    case ItemType::Other:
        // Without an entry there are no flags to test, so the rarity colour decides.
        if (!entry)
            break;
        // The gold tests come before the white ones: an entry with both UseOnPickup and a KeyName
        // is gold.
        if (IsSet(entry, "UseOnPickup") || IsSet(entry, "FitsIntoSocket") ||
            DatabaseEntry::GetFloat(entry, "GiftReputationChange") > 0.0f)
            return kGold;
        if (!DatabaseEntry::GetString(entry, "KeyName").empty() || IsSet(entry, "CanBeThrown") ||
            IsSet(entry, "CanBeFilled"))
            return kWhite;
        // Gold only for a weapon that can be used, has limited uses and need not be equipped.
        // Failing any one of these leaves the rarity colour.
        if (IsSet(entry, "CanBeUsed") && !IsSet(entry, "InfiniteUses") &&
            !IsSet(entry, "MustBeEquippedToUse") && IsSet(entry, "Weapon"))
            return kGold;
        break;
    default:
        break;
    }
    return GetRarityColorCode(rarity);
}

std::string GameData::GetDefinitionDisplayName(const DatabaseEntry* entry) const
{
    if (!entry)
        return std::string();
    const std::string quality = DatabaseEntry::GetString(entry, "QualityName");
    std::string name = DatabaseEntry::GetString(entry, "Name");
    // The quality text is wrapped in $$ marks and the Name text is not. QualityName "q", Name "n"
    // and TechVersion 0 give "$$q$$ n"; a positive version appends a space and its numeral.
    if (!quality.empty())
        name = "$$" + quality + "$$ " + name;
    const int version = DatabaseEntry::GetInt(entry, "TechVersion");
    if (version > 0)
        name += " " + RomanNumeral(version);
    return name;
}

int ItemTypeToEquipLocation(int itemType)
{
    // Returning the type unchanged needs Head to Feet to have equal values in ItemType and
    // EquipedLocation. Renumbering either enum breaks this.
    if (itemType >= ItemType::Head && itemType <= ItemType::Feet)
        return itemType; // the locations of the same names
    switch (itemType)
    {
    case ItemType::Ring:
        return EquipedLocation::Ring1;
    case ItemType::Jewelry:
        return EquipedLocation::Jewelry1;
    case ItemType::HandSecondary:
        return EquipedLocation::HandSecondary;
    case ItemType::HandEither:
        return EquipedLocation::None;
    case ItemType::Ranged:
        return EquipedLocation::Ranged;
    // Any type not handled above, not just primary hand weapons, ends up here.
    default:
        return EquipedLocation::HandPrimary;
    }
}
