// The player's map waypoints (slot entries): a list that never shrinks, whose freed records (level -1)
// the next waypoint takes. Within a level each waypoint has its own colour of the "WayPointColor"
// palette, so a level holds at most as many waypoints as the palette has colours.
#include "client/player/PlayerClient.h"

#include "core/Strings.h"
#include "ui/UISystem.h"

namespace
{
// The level alone marks a record as free; its name, colour and quest may still be those of the
// waypoint it held before.
constexpr int kFreeLevel = -1;
constexpr int kNoQuest = -1;
} // namespace

int PlayerClient::GetWayPointColorCount()
{
    // Without a UI system the palette counts as empty, and FindSlotEntry then refuses every new
    // waypoint, because 0 waypoints already reach the limit of 0.
    return g_uiSystem ? int(g_uiSystem->wayPointColors.size()) : 0;
}

int PlayerClient::GetWayPointColorIndex(int colourSlot)
{
    return g_uiSystem ? g_uiSystem->GetWayPointColor(colourSlot) : 0;
}

std::string PlayerClient::GetSlotEntryColorCode(int index) const
{
    // Builds a text colour code with the palette number padded to three digits: colour 7 gives
    // "^c007".
    return FormatString("%c%c%03d", '^', 'c', GetWayPointColorIndex(GetSlotEntryColor(index)));
}

WorldPos2 PlayerClient::GetSlotEntryPosition(int index) const
{
    WorldPos2 p(kFreeLevel, 0.0f, 0.0f);
    if (index >= 0 && index < int(slotEntries.size()))
        p = slotEntries[std::size_t(index)].position;
    // Set even for an index out of range or a free record, so a caller tells those by the level
    // -1, not by this flag.
    p.valid = true;
    return p;
}

std::string PlayerClient::GetSlotEntryName(int index) const
{
    return index >= 0 && index < int(slotEntries.size()) ? slotEntries[std::size_t(index)].name
                                                         : std::string();
}

void PlayerClient::SetSlotEntryName(int index, const std::string& name)
{
    if (index >= 0 && index < int(slotEntries.size()))
        slotEntries[std::size_t(index)].name = name;
}

int PlayerClient::GetSlotEntryColor(int index) const
{
    return index >= 0 && index < int(slotEntries.size()) ? slotEntries[std::size_t(index)].colourSlot : -1;
}

// Returns the record to fill for a new waypoint on the level, or -1 when the level is full. With a
// palette of 3 and 3 waypoints on the level the answer is -1, even if free records exist.
int PlayerClient::FindSlotEntry(int level)
{
    int count = 0, free = -1;
    for (std::size_t i = 0; i < slotEntries.size(); ++i)
    {
        const int cell = slotEntries[i].position.cell;
        if (cell == level)
            ++count;
        // The lowest free record is kept, so the list grows only when none is free.
        if (cell == kFreeLevel && free < 0)
            free = int(i);
    }
    if (count >= GetWayPointColorCount())
        return -1;
    if (free >= 0)
        return free;
    // The new record is still free until the caller gives it a level. Adding it may move the
    // list's storage, so callers take their reference to the record after this call.
    SlotEntry entry;
    entry.position = WorldPos2(kFreeLevel, 0.0f, 0.0f);
    entry.position.valid = true;
    slotEntries.push_back(entry);
    return int(slotEntries.size()) - 1;
}

// Gives the lowest colour not used on the level: with 4 colours and 0 and 2 taken, the result is
// 1. Stored colours outside the palette are skipped, as they would index past the end of used.
int PlayerClient::ChooseSlotEntryColor(int level) const
{
    const int colours = GetWayPointColorCount();
    std::vector<bool> used(std::size_t(std::max(colours, 0)), false);
    for (const SlotEntry& entry : slotEntries)
        if (entry.position.cell == level && entry.colourSlot >= 0 && entry.colourSlot < colours)
            used[std::size_t(entry.colourSlot)] = true;
    for (int slot = 0; slot < colours; ++slot)
        if (!used[std::size_t(slot)])
            return slot;
    return -1;
}

void PlayerClient::SetSlotEntry(const WorldPos2& p, const std::string& name, int questId)
{
    // A record found means the level has fewer waypoints than the palette has colours, so the
    // colour choice below finds an unused one.
    const int index = FindSlotEntry(p.cell);
    if (index < 0)
        return;
    SlotEntry& entry = slotEntries[std::size_t(index)];
    // Chosen while the record is still free, so its old colour does not count against the level.
    entry.colourSlot = ChooseSlotEntryColor(p.cell);
    entry.position = p;
    entry.name = name;
    entry.questId = questId;
}

void PlayerClient::AddWaypoint(const WorldPos2& p, const std::string& name, int colourSlot)
{
    const int index = FindSlotEntry(p.cell);
    if (index < 0)
        return;
    SlotEntry& entry = slotEntries[std::size_t(index)];
    // A negative colourSlot asks for the lowest unused colour. The choice comes before the
    // position is written, while this record does not yet belong to the level.
    entry.colourSlot = colourSlot >= 0 ? colourSlot : ChooseSlotEntryColor(p.cell);
    entry.position = p;
    entry.position.valid = true;
    entry.name = name;
    entry.questId = kNoQuest;
}

// Frees the record in place instead of erasing it, so the indices of the other waypoints stay
// valid.
void PlayerClient::ClearSlotEntry(int index)
{
    if (index < 0 || index >= int(slotEntries.size()))
        return;
    WorldPos2& p = slotEntries[std::size_t(index)].position;
    p.cell = kFreeLevel;
    p.x = p.y = 0.0f;
}

// Coordinates are compared exactly, so p must be the very position stored, not one computed again.
// Only the first match is freed.
void PlayerClient::RemoveSlotEntryAt(const WorldPos2& p)
{
    for (std::size_t i = 0; i < slotEntries.size(); ++i)
    {
        const WorldPos2& at = slotEntries[i].position;
        if (at.cell == p.cell && at.x == p.x && at.y == p.y)
        {
            ClearSlotEntry(int(i));
            return;
        }
    }
}

void PlayerClient::RemoveFinishedQuestSlotEntries()
{
    for (std::size_t i = 0; i < slotEntries.size(); ++i)
    {
        const SlotEntry& entry = slotEntries[i];
        // A freed record keeps its old quest number, so the level is tested too. Waypoints without
        // a quest are not touched here.
        if (entry.position.cell == kFreeLevel || entry.questId == kNoQuest)
            continue;
        const QuestClient* quest = FindQuest(entry.questId);
        // A quest that can no longer be found counts as finished, so its waypoint goes too.
        if (!quest || quest->ended || quest->IsComplete(true))
            ClearSlotEntry(int(i));
    }
}

