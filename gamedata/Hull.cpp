/*
 * Fills a hull from its database entry and answers questions about its slots, bonuses and
 * successor from the stored fields. ReadDatabase overwrites all of them but HullIndex, which
 * GetNextHull needs to find its place in the list. The slot and bonus queries check their ranges
 * themselves, so callers may pass any number.
 */
#include "gamedata/Hull.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"

#include <string>
#include <vector>

void Hull::ReadDatabase(DatabaseEntry* entry)
{
    BaseStructure = DatabaseEntry::GetInt(entry, "BaseStructure");
    Weight = DatabaseEntry::GetInt(entry, "Weight");
    Defense = DatabaseEntry::GetInt(entry, "Defense");
    MinCaptain = DatabaseEntry::GetInt(entry, "MinCaptain");
    Name = DatabaseEntry::GetString(entry, "Name");
    ModelName = DatabaseEntry::GetString(entry, "ModelName");

    // The loop below only adds slots, so those of a formerly bound entry would survive without
    // this reset.
    SlotFlags.reset();
    SlotPositions.fill(Vec2());
    std::vector<int> indices;
    std::vector<std::string> positions;
    DatabaseEntry::GetInts(entry, "SlotIndex", indices);
    DatabaseEntry::GetStrings(entry, "SlotPosition", positions);
    // Unequal lists cannot be paired safely: the hull gets no slots rather than slots in wrong places,
    // and the author hears of it.
    if (indices.size() != positions.size())
        LogPrint(
            FormatString("SlotIndex/SlotPosition don't match in %s\n", entry ? entry->Name().c_str() : ""));
    else
        for (std::size_t k = 0; k < indices.size(); ++k)
        {
            const int slot = indices[k];
            if (slot < 0 || slot >= kSlots)
                continue;
            // An index listed twice keeps the position that comes last.
            SlotFlags.set(std::size_t(slot));
            SlotPositions[std::size_t(slot)] = ParseVec2FromString(positions[k]);
        }

    // Bonus starts at Strength: with Strength at 6, Bonus[2] is read from "Bonus" plus the name of
    // stat 8.
    for (int i = 0; i < kAttributes; ++i)
        Bonus[std::size_t(i)] = DatabaseEntry::GetInt(
            entry, std::string("Bonus") + kCharacterStatNames[CharacterStat::Strength + i]);
    Scale = DatabaseEntry::GetFloat(entry, "Scale");
}

bool Hull::HasEquipSlot(int slot) const
{
    // The range test must come first, since bitset::test throws for a position outside the set.
    return slot >= 0 && slot < kSlots && SlotFlags.test(std::size_t(slot));
}

Vec2 Hull::GetSlotPosition(int group, int slot) const
{
    if ((group != InventoryGroupIndex::Equipment && group != InventoryGroupIndex::Loot) || slot < 0 ||
        slot >= kSlots)
        return Vec2();
    // A slot the hull lacks gives (0, 0) too, because ReadDatabase fills the positions before
    // setting any.
    return SlotPositions[std::size_t(slot)];
}

int Hull::CountSlotsForItemType(int slotType, const CharacterClass* characterClass,
                                bool withoutRaceSlots) const
{
    if (slotType != ItemSlotType::None)
        return 0;
    int count = 0;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        if (!SlotFlags.test(std::size_t(slot)))
            continue;
        if (characterClass && !characterClass->CanUseEquipSlot(slot, nullptr))
            continue;
        if (characterClass && withoutRaceSlots && characterClass->HasRaceSpecificEquipSlot(slot))
            continue;
        ++count;
    }
    return count;
}

Hull* Hull::GetNextHull() const
{
    Hull* next = g_gameData && HullIndex >= 0 ? g_gameData->GetHull(HullIndex + 1) : nullptr;
    // An equal need continues the series: after a hull that needs 5, one that needs 5 or 7
    // follows, while one that needs 3 ends it.
    return next && next->MinCaptain >= MinCaptain ? next : nullptr;
}

int Hull::GetBonus(int stat) const
{
    // With Strength at 6, stat 8 gives index 2, while stat 5 gives -1 and so no bonus.
    const int i = stat - CharacterStat::Strength;
    return i >= 0 && i < kAttributes ? Bonus[std::size_t(i)] : 0;
}
