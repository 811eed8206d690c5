// Small shared rules about item definitions: the default equipment location of an item type.
// GameData's item colours and definition display names are defined with them (ItemDefinitionRules.cpp).
#pragma once

// The EquipedLocation an ItemType goes to by default.
int ItemTypeToEquipLocation(int itemType);
