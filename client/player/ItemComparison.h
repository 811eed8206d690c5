// The comparison rules the slots and the player control share: whether an item would improve on what
// a sentient wears (or on the house's guards, relics and doors, or on the player's bags), whether a
// bag's menu is open, and the slot type of an equipment location.
#pragma once

class EntityBase;
class ItemBase;

// comparePrice: the value decides between two items the sentient can use.
bool ItemIsUpgrade(const ItemBase* item, const EntityBase* sentient, bool comparePrice);
bool IsBagMenuOpen(int containerGroup, int slot);
// The ItemSlotType of an equipment location (category 1); None for others.
int ItemTypeToSlotType(int equipSlot, int category);
