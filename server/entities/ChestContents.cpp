// The plain contents of chests in a game whose spawn tables are not read (the spawn system fills them
// once they are): items of the database drawn by the chest's level and money for gold piles; a chest's
// own "Trap" entry is then its only trap. Each hook is installed only where none is set, so the spawn
// system's own replaces it.
#include "server/entities/ChestContents.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/entities/Chest.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Sentient.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMoneyPerLevel = 5; // a gold pile holds level to 5 x level coins

int Draw(int low, int high)
{
    return g_random ? g_random->Range(low, std::max(low, high), 0) : low;
}

bool Fits(const DatabaseEntry* entry, int kind)
{
    const std::string type = DatabaseEntry::GetString(entry, "ItemType");
    switch (kind)
    {
    case Chest::WeaponOnly: return DatabaseEntry::GetBool(entry, "Weapon");
    case Chest::ArmorOnly: return !DatabaseEntry::GetString(entry, "ArmorBase").empty() || type == "Shield";
    case Chest::FoodOnly: return type == "Food" || type == "Drink";
    default: return true;
    }
}

// An item entry a chest of the level may hold: not a base, not a set, unique or special piece.
DatabaseEntry* PickItemEntry(int level, int kind)
{
    if (!g_database)
        return nullptr;
    std::vector<DatabaseEntry*> fitting;
    for (DatabaseEntry* entry : g_database->Entries())
    {
        if (!entry || entry->IsBaseOnly() || g_database->TypeName(DatabaseEntry::GetTypeId(entry)) != "Item")
            continue;
        if (DatabaseEntry::GetBool(entry, "Unique") || DatabaseEntry::GetBool(entry, "Artifact") ||
            DatabaseEntry::GetBool(entry, "Legendary") || !DatabaseEntry::GetString(entry, "Set").empty() ||
            DatabaseEntry::GetBool(entry, "NoDrop") || DatabaseEntry::GetInt(entry, "ItemLevel", 0) > level)
            continue;
        if (Fits(entry, kind))
            fitting.push_back(entry);
    }
    if (fitting.empty())
        return nullptr;
    return fitting[std::size_t(g_random ? g_random->Int(int(fitting.size()), 0) : 0)];
}

Item* MakeItem(DatabaseEntry* entry, int level)
{
    if (!entry)
        return nullptr;
    if (g_itemGenerator)
        return g_itemGenerator(entry, level, ItemRarity::Normal);
    auto* item = new Item;
    item->SetEntry(entry);
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    return item;
}

bool DropAt(Chest& chest, Item* item)
{
    if (!item)
        return false;
    if (ItemGround::DropItem(chest.position, item, false, true, false, true))
        return true;
    delete item;
    return false;
}

int SpawnCount(int minimum, int maximum, int itemsChance)
{
    const int n = Draw(minimum, maximum);
    // ItemsChance is a percentage more (or fewer) items, rounded by chance.
    const float scaled = float(n) * (1.0f + float(itemsChance) / 100.0f);
    return std::max(0, g_random ? g_random->RoundProbabilistic(scaled) : n);
}

int Fill(Chest& chest, Entity* opener, float breakChance)
{
    // Once the spawn tables are read, they make the contents.
    if (g_spawnSystem && g_spawnSystem->m_loaded)
    {
        const auto stat = [opener](int which) { return opener ? opener->GetStat(which) : 0; };
        return g_spawnSystem->FillChest(&chest, stat(CharacterStat::ExtraMoney), stat(CharacterStat::ItemsChance),
                                        stat(CharacterStat::MagicChance), breakChance, opener);
    }
    const int itemsChance = opener ? opener->GetStat(CharacterStat::ItemsChance) : 0;
    const int n = SpawnCount(chest.minItems, chest.maxItems, itemsChance);
    int made = 0;
    for (int i = 0; i < n; ++i)
    {
        if (breakChance > 0.0f && g_random && g_random->Chance(breakChance, 0))
            continue; // broke with the chest
        made += DropAt(chest, MakeItem(PickItemEntry(chest.level, -1), chest.level)) ? 1 : 0;
    }
    return made;
}

bool MakeRestricted(Chest& chest, Entity* opener, int kind, int value)
{
    if (kind == Chest::GoldOnly)
    {
        auto* sentient = SentientCast<Sentient>(opener);
        if (!sentient)
            return false;
        sentient->GiveMoneyCapped(std::max(1, Draw(chest.level, kMoneyPerLevel * chest.level) + value));
        return true;
    }
    return DropAt(chest, MakeItem(PickItemEntry(chest.level, kind), chest.level));
}

} // namespace

void InstallChestContents()
{
    ChestContentHooks& hooks = g_chestContentHooks;
    if (!hooks.fill)
        hooks.fill = Fill;
    if (!hooks.makeRestricted)
        hooks.makeRestricted = MakeRestricted;
    if (!hooks.spawnCount)
        hooks.spawnCount = SpawnCount;
    // Monsters and quests go through the game's own hooks, which the spawn and quest systems install.
    if (!hooks.spawnMonster)
        hooks.spawnMonster = [](const std::string& archetype, const WorldPos2& position, int level) -> Entity* {
            return g_game && g_game->spawnMonster && !archetype.empty()
                       ? g_game->spawnMonster(archetype, false, position, level)
                       : nullptr;
        };
    if (!hooks.startQuest)
        hooks.startQuest = [](const std::string& quest, Entity* opener) {
            if (!g_game || !g_game->createWorldQuest || quest.empty())
                return false;
            g_game->createWorldQuest(quest, opener);
            return true;
        };
}
