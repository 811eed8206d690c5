// Items generated for a player and handed over: into a stack or a free slot, else onto the ground.
#include "server/player/PlayerGeneratedItems.h"

#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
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
// An item used from the temporary slot that is still there: a material that is no use by itself goes
// into the bags (else onto the ground); a use-on-pickup item that could not act is gone, as it is
// never carried.
void KeepLeftover(Sentient* user, Item* item)
{
    if (item->UseOnPickup || (user->GiveItem(item, G::Bag1, true) == Sentient::kGiveRefused &&
                              !ItemGround::DropItem(user->position, item, false, true, false, true)))
        delete item;
}
} // namespace

void Player::UseFromTempSlot(Sentient* user, Item* item)
{
    if (!user || !item)
        return;
    Inventory* inventory = user->GetServerInventory();
    const InventoryGroup* main = inventory ? inventory->GetGroup(G::Main) : nullptr;
    const int temp = g_gameData ? g_gameData->InventoryTempSlot : -1;
    if (!main || temp < 0 || temp >= main->GetSlotCount() || main->GetItem(temp))
    {
        // No free temporary slot (a holder with a small Main group): used where it is.
        if (item->Use(user, user, nullptr))
            delete item;
        else
            KeepLeftover(user, item);
        return;
    }
    inventory->SetItem(G::Main, temp, item, false, true);
    user->UseItemInSlot(G::Main, temp, nullptr, nullptr);
    // What stays frees the slot for the next one.
    if (auto* left = ItemCast<Item>(inventory->GetItem(G::Main, temp)))
    {
        inventory->ClearSlot(temp, G::Main);
        KeepLeftover(user, left);
    }
}

void Player::UseOnPickup(Sentient* receiver, Item* item, ItemGround* ground)
{
    if (!receiver || !item)
        return;
    if (ground)
    {
        ground->ReleaseItem(item);
        item->ground = nullptr;
    }
    if (auto* player = PlayerCast<Player>(receiver); player && item->Gem)
        ++player->funStats[CharacterFunStat::GemsFound];
    Item::SendObtainedMessage(item, receiver, false);
    UseFromTempSlot(receiver, item);
    if (ground && g_game)
        g_game->DeleteEntity(ground, true);
    if (auto* player = PlayerCast<Player>(receiver))
        player->PublishStats();
    else
        receiver->RecalculateStats(false);
}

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
        UseOnPickup(this, item, nullptr);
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
