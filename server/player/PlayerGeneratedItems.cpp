// Items generated for a player and handed over: into a stack or a free slot, else onto the ground.
#include "server/player/PlayerGeneratedItems.h"

#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "gamedata/GameEnums.h"
#include "server/SpawnSystem.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"

namespace G = InventoryGroupIndex;

namespace
{
constexpr float kDropSoundRange = 500.0f;
constexpr int kTries = 100; // items rolled for an entry, then as many at random, before giving up

// Entries whose items need the whole generator (a crew's covenant, a beacon's target, a filling, a
// quest) rather than the plain creation from the spawn tables.
bool NeedsGenerator(const DatabaseEntry* entry)
{
    return DatabaseEntry::GetBool(entry, "Crew") || DatabaseEntry::GetBool(entry, "Beacon") ||
           DatabaseEntry::GetBool(entry, "CanBeFilled") || !DatabaseEntry::GetString(entry, "QuestName").empty();
}

// A base gives the best item derived from it at the level; any other entry is made itself (the
// spawn tables' creation only ever picks below a base).
Item* MakeFromEntry(SpawnSystem& spawns, DatabaseEntry* entry, int level, int rarity)
{
    if (CompareNoCase(DatabaseEntry::GetString(entry, "ItemType"), "Guard") == 0)
        return spawns.CreateGuardItem(level, rarity);
    if (NeedsGenerator(entry) || !entry->IsBaseOnly())
        return spawns.GenerateItem(level, false, 0, 0, 0, -1, -1, -1.0f, -1, entry, rarity, rarity, false, true, -1);
    return spawns.CreateItem(entry, level, rarity);
}
} // namespace

Item* Player::GiveGeneratedItem(Item* item, bool& given, bool& dropped, std::string& name)
{
    given = dropped = false;
    if (!item)
        return nullptr;
    name = item->GetDisplayName(true, false);
    const std::string sound = item->DropSoundName;
    item->Identified = true;
    if (item->UseOnPickup)
    {
        ReceiveItem(item, -1, -1); // used at once and gone
        given = true;
        return nullptr;
    }
    // Main first, then the bags (Bag1 runs on into the following ones); a stack may take it.
    for (int group : {int(G::Main), int(G::Bag1)})
    {
        const int result = GiveItem(item, group, true);
        if (result == kGiveRefused)
            continue;
        given = true;
        RecalculateStats(false);
        PlaySound(sound, kDropSoundRange, 1.0f);
        return result == kGiveStacked ? nullptr : item;
    }
    if (!ItemGround::DropItem(position, item, false, true, false, true))
    {
        delete item;
        return nullptr;
    }
    dropped = true;
    PlaySound(sound, kDropSoundRange, 1.0f);
    return item;
}

GeneratedItem GenerateItemForEntity(DatabaseEntry* entry, Player* receiver, int minimumRarity, int level,
                                    bool fallback)
{
    GeneratedItem out;
    if (!receiver || !g_spawnSystem)
        return out;
    SpawnSystem& spawns = *g_spawnSystem;
    Item* item = nullptr;
    for (int i = 0; entry && !item && i < kTries; ++i)
        item = MakeFromEntry(spawns, entry, level, spawns.RollRarity(0, minimumRarity, SpawnSystem::kTopItemRarity));
    for (int i = 0; fallback && !item && i < kTries; ++i)
    {
        const int rarity = spawns.RollRarity(0, minimumRarity, SpawnSystem::kTopItemRarity);
        item = spawns.GenerateItem(level, false, 0, 0, 0, -1, -1, -1.0f, -1, nullptr, rarity, rarity, false, true, -1);
    }
    if (item)
        receiver->GiveGeneratedItem(item, out.given, out.dropped, out.name);
    return out;
}
