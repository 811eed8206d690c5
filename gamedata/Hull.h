// A hull definition ("Hull" entry): the body layout a sentient may have. It decides which equipment
// slots exist and where each is drawn, its structure, weight and defence, the captain attribute it
// needs, its attribute bonuses and its model.
#pragma once

#include "core/SimpleData.h"
#include "core/math/Vec2.h"

#include <array>
#include <bitset>
#include <string>

class CharacterClass;

class Hull : public SimpleData
{
public:
    static constexpr int kSlots = 22;     // EquipedLocation Head to Bag4
    static constexpr int kAttributes = 6; // Strength to Captain (CharacterStat 6 to 11)

    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults). "SlotIndex" and "SlotPosition"
    // pair up by position; lists of different lengths give no slots at all.
    void ReadDatabase(DatabaseEntry* entry);

    // False for a slot outside 0 to 21.
    bool HasEquipSlot(int slot) const;
    // The drawn position of an Equipment or Loot slot; (0, 0) for other groups and slots.
    Vec2 GetSlotPosition(int group, int slot) const;
    // The hull's slots a character of the class could use (any class without one), only for the slot
    // type None: a hull keeps no types per slot, so every other type counts 0. withoutRaceSlots also
    // leaves out the class's slots that take one item type only.
    int CountSlotsForItemType(int slotType, const CharacterClass* characterClass,
                              bool withoutRaceSlots) const;
    // The hull after this one in GameData's list when it needs at least as much captain; else none.
    Hull* GetNextHull() const;
    // The bonus to a CharacterStat attribute; 0 for every other stat.
    int GetBonus(int stat) const;

    int BaseStructure = 0;
    int Weight = 0;
    int Defense = 0;
    int MinCaptain = 0;
    std::string Name;
    int HullIndex = -1; // position in GameData's hull list
    std::string ModelName;
    std::bitset<kSlots> SlotFlags;
    std::array<Vec2, kSlots> SlotPositions{};
    std::array<int, kAttributes> Bonus{}; // "Bonus" + attribute name
    float Scale = 0.0f;
};
