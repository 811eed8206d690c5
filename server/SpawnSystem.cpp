/*
 * Turns database entries into spawn tables, items and world entities. Load reads the settings
 * first, then sorts modifiers, items, enhancements, traps and rooms into tables whose entries
 * carry a level range and a spawn chance; later lookups and rarity rolls draw on those tables and
 * settings. Callbacks handed to other systems capture no object: they go through g_spawnSystem at
 * the moment they run, and check it for null. Entity creation is the other half: an entry picks
 * the class, the game takes the new object in, and only then does level-dependent setup run.
 */
#include "server/SpawnSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Secret.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Torch.h"
#include "server/entities/Trigger.h"
#include "server/game/Entity.h"

#include <cmath>
#include <cstdlib>

SpawnSystem* g_spawnSystem = nullptr;

namespace
{
// An item of the entry made the plain way: the generator's stand-in while no spawn system exists.
Item* MakePlain(DatabaseEntry* entry)
{
    auto* item = new Item;
    item->SetEntry(entry);
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    return item;
}

// Serves as the g_itemGenerator callback. A null entry yields null, and without a spawn system the
// item is still made, by MakePlain, so the callback keeps working when g_spawnSystem is unset.
Item* GenerateFromEntry(DatabaseEntry* entry, int level, int rarity)
{
    if (!entry)
        return nullptr;
    if (!g_spawnSystem)
        return MakePlain(entry);
    return g_spawnSystem->GenerateItem(level, false, 0, 0, 0, -1, -1, -1.0f, -1, entry, rarity, rarity, false, true,
                                       -1);
}

// The fallback covers only a missing or empty argument. Text that is not a number goes through
// atoi and gives 0, so "abc" with a fallback of 1 yields 0.
int ArgumentOr(const CommandArguments& arguments, std::size_t index, int fallback)
{
    return arguments.size() > index && !arguments[index].empty() ? std::atoi(arguments[index].c_str()) : fallback;
}
} // namespace

SpawnSystem::SpawnSystem() = default;

SpawnSystem::~SpawnSystem()
{
    // Unhooks the generator only if it is the one from here and this object is the current system.
    // Destroying a second SpawnSystem therefore leaves the hook of the current one alone.
    if (g_itemGenerator == GenerateFromEntry && g_spawnSystem == this)
        g_itemGenerator = nullptr;
}

void SpawnSystem::Load()
{
    // Set before the lookup, so it records that Load has run, not that the entry was found.
    m_loaded = true;
    DatabaseEntry* entry = g_database ? g_database->FindEntry("SpawnSystem") : nullptr;
    if (!entry)
    {
        PrintError("SpawnSystem database entry not found!\n");
        return;
    }
    // The settings have to come before FillTables, which works out level ranges from members such
    // as MaxNormalItemLevel and the level spreads. Past this point g_database is known to be
    // non-null, because the entry was found through it; ReadSettings and FillTables rely on that
    // and do not check again.
    ReadSettings(entry);
    FillTables();
    moneyEntry = g_database->FindEntry("Money");
    RegisterCommands();
    // A generator that is already installed is kept.
    if (!g_itemGenerator)
        g_itemGenerator = GenerateFromEntry;
}

void SpawnSystem::ReadSettings(const DatabaseEntry* entry)
{
    MonsterEnchantmentNormalChance = DatabaseEntry::GetInt(entry, "MonsterEnchantmentNormalChance");
    MonsterEnchantmentMajorChance = DatabaseEntry::GetInt(entry, "MonsterEnchantmentMajorChance");
    for (int r = 0; r < kMonsterRarities; ++r)
    {
        // Keys are put together as "Monster" + rarity name + setting, so kMonsterRarityNames must
        // match the spelling in the database, and its order fixes which array slot each rarity
        // uses.
        const std::string prefix = std::string("Monster") + kMonsterRarityNames[r];
        LootRecord& record = loot[std::size_t(r)];
        record.itemChance = DatabaseEntry::GetFloat(entry, prefix + "ItemChance");
        record.minItems = DatabaseEntry::GetInt(entry, prefix + "MinItems");
        record.maxItems = DatabaseEntry::GetInt(entry, prefix + "MaxItems");
        record.increasedMagicChance = DatabaseEntry::GetInt(entry, prefix + "IncreasedMagicChance");
        monsterLevelIncrease[std::size_t(r)] = DatabaseEntry::GetInt(entry, prefix + "LevelIncrease");
        monsterEffectModel[std::size_t(r)] = DatabaseEntry::GetString(entry, prefix + "EffectModel");
        monsterMinLevel[std::size_t(r)] = DatabaseEntry::GetInt(entry, prefix + "MinLevel");
    }
    for (int r = 0; r < kItemRarities; ++r)
    {
        const std::string prefix = std::string("Item") + kItemRarityNames[r];
        itemLevelSpreadMult[std::size_t(r)] = DatabaseEntry::GetFloat(entry, prefix + "LevelSpreadMult");
        itemRarityChance[std::size_t(r)] = DatabaseEntry::GetInt(entry, prefix + "Chance");
    }
// The member name doubles as the database key through #key, so renaming a member in the key list
// also changes the key that is looked up. The kind, Int or Float, selects the reader by token
// pasting.
#define LIFESTONE_READ_SPAWN_Int(key) key = DatabaseEntry::GetInt(entry, #key);
#define LIFESTONE_READ_SPAWN_Float(key) key = DatabaseEntry::GetFloat(entry, #key);
#define LIFESTONE_READ_SPAWN_KEY(kind, key) LIFESTONE_READ_SPAWN_##kind(key)
    LIFESTONE_SPAWN_SYSTEM_KEYS(LIFESTONE_READ_SPAWN_KEY)
#undef LIFESTONE_READ_SPAWN_KEY
#undef LIFESTONE_READ_SPAWN_Int
#undef LIFESTONE_READ_SPAWN_Float
    DatabaseEntry::GetStrings(entry, "RandomNpcArchetype", RandomNpcArchetype);
    // Emptied first so that reading the settings again does not list items twice. Names without a
    // database entry are dropped silently, which keeps null pointers out of CraftingItem.
    CraftingItem.clear();
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "CraftingItem", names);
    for (const std::string& name : names)
        if (DatabaseEntry* item = g_database->FindEntry(name))
            CraftingItem.push_back(item);
    LootSkewedChance = DatabaseEntry::GetFloat(entry, "LootSkewedChance");
}

// Returns the level as a share of MaxNormalItemLevel. It is not clamped: a level above that
// maximum gives more than 1. A maximum of 0 or less would make the division meaningless, so the
// result is then 0 and the warning is printed once per object.
float SpawnSystem::LevelFraction(int level) const
{
    if (MaxNormalItemLevel <= 0)
    {
        if (!m_levelFractionLogged)
            PrintWarning("SpawnSystem: MaxNormalItemLevel is not above 0; item level spreads stay at their minimum\n");
        m_levelFractionLogged = true;
        return 0.0f;
    }
    return float(level) / float(MaxNormalItemLevel);
}

// Upper level for an item that names none: the spread grows from lo at level 0 to hi at
// MaxNormalItemLevel, rounded to the nearest whole level. With a maximum of 100, itemLevel 50, lo
// 5 and hi 15, it is 50 + 5 + floor(0.5 * 10 + 0.5) = 60.
int SpawnSystem::SpreadMaxLevel(int itemLevel, int lo, int hi) const
{
    return itemLevel + lo + int(std::floor(LevelFraction(itemLevel) * float(hi - lo) + 0.5f));
}

void SpawnSystem::FillTables()
{
    const auto walk = [](const char* typeName, const auto& visit) {
        const int type = g_database->TypeIndex(typeName);
        for (DatabaseEntry* e = g_database->FirstEntryOfType(type); e; e = g_database->NextEntryOfType(e))
            if (!e->IsBaseOnly()) // a base is never made itself
                visit(e);
    };
    walk("MagicModifier", [this](DatabaseEntry* e) {
        const int itemLevel = DatabaseEntry::GetInt(e, "ItemLevel");
        const bool allLevels = DatabaseEntry::GetBool(e, "AvailableAtAllLevels");
        const int minLevel = DatabaseEntry::GetInt(e, "MinLevel");
        const int maxLevel = DatabaseEntry::GetInt(e, "MaxLevel");
        // Each bound is filled in on its own: an explicit MinLevel wins over ItemLevel, so
        // ItemLevel 20 with MinLevel 0 starts at 20.
        const int low = allLevels ? 0 : minLevel > 0 ? minLevel : itemLevel;
        // An explicit MaxLevel wins over AvailableAtMaxLevel here, whereas for items below the
        // flag overrides MaxLevel. The computed spread is the last resort.
        const int high = allLevels                                     ? spawn::kMaxLevel
                         : maxLevel > 0                                ? maxLevel
                         : DatabaseEntry::GetBool(e, "AvailableAtMaxLevel") ? spawn::kMaxLevel
                                                                       : SpreadMaxLevel(itemLevel, MinLevelSpread,
                                                                                        MaxLevelSpread);
        GetTable(DatabaseEntry::GetBool(e, "Prefix") ? PrefixModifiers : SuffixModifiers)
            .AddEntry(e, low, high, DatabaseEntry::GetFloat(e, "SpawnChance"));
    });
    walk("Item", [this](DatabaseEntry* e) {
        const float chance = DatabaseEntry::GetFloat(e, "SpawnChance");
        // Written as a negated comparison so that a NaN chance is rejected along with zero and
        // negative ones.
        if (!(chance > 0.0f) || DatabaseEntry::GetBool(e, "NoDrop"))
            return;
        const bool set = !DatabaseEntry::GetString(e, "Set").empty();
        int low = DatabaseEntry::GetInt(e, "MinLevel");
        int high = DatabaseEntry::GetInt(e, "MaxLevel");
        // The range is derived only when both bounds are 0. If either is given, both are taken as
        // they stand, unless one of the two flags below replaces them.
        if (low == 0 && high == 0)
        {
            low = DatabaseEntry::GetInt(e, "ItemLevel");
            high = set ? SpreadMaxLevel(low, MinSetItemLevelSpread, MaxSetItemLevelSpread)
                       : SpreadMaxLevel(low, MinLevelSpread, MaxLevelSpread);
        }
        if (DatabaseEntry::GetBool(e, "AvailableAtMaxLevel"))
            high = spawn::kMaxLevel;
        if (DatabaseEntry::GetBool(e, "AvailableAtAllLevels"))
        {
            low = 0;
            high = spawn::kMaxLevel;
        }
        // The order of the tests settles entries with several marks: one that is both Unique and
        // part of a set goes to UniqueItems, though its derived range still used the set spreads.
        const Table table = DatabaseEntry::GetBool(e, "Legendary") ? LegendaryItems
                            : DatabaseEntry::GetBool(e, "Artifact") ? Artifacts
                            : DatabaseEntry::GetBool(e, "Unique")   ? UniqueItems
                            : set                                   ? SetItems
                                                                    : NormalItems;
        GetTable(table).AddEntry(e, low, high, chance);
    });
    walk("MonsterEnhancement", [this](DatabaseEntry* e) {
        const std::string kind = DatabaseEntry::GetString(e, "EnhancementType");
        // NpcOnly and PlanetOnly outrank the enhancement type. A kind that is neither Minor nor
        // Major, including an empty one, counts as normal.
        const Table table = DatabaseEntry::GetBool(e, "NpcOnly")      ? NpcEnhancements
                            : DatabaseEntry::GetBool(e, "PlanetOnly") ? PlanetEnhancements
                            : CompareNoCase(kind, "Minor") == 0      ? MinorEnhancements
                            : CompareNoCase(kind, "Major") == 0      ? MajorEnhancements
                                                                     : NormalEnhancements;
        GetTable(table).AddEntry(e, DatabaseEntry::GetInt(e, "MinLevel"), DatabaseEntry::GetInt(e, "MaxLevel"),
                                 DatabaseEntry::GetFloat(e, "SpawnChance"));
    });
    // The lambda copies the table through an init-capture because a structured binding cannot be
    // captured by plain name before C++20.
    for (const auto& [typeName, table] : {std::pair<const char*, Table>{"Trap", Traps}, {"SpecialRoom", SpecialRooms}})
        walk(typeName, [this, table = table](DatabaseEntry* e) {
            GetTable(table).AddEntry(e, DatabaseEntry::GetInt(e, "MinLevel"), DatabaseEntry::GetInt(e, "MaxLevel"),
                                     DatabaseEntry::GetFloat(e, "SpawnChance"));
        });
}

void SpawnSystem::RegisterCommands()
{
    if (!g_commandSystem)
        return;
    // Both commands default to level 1 and a count of 1 when arguments are left out.
    g_commandSystem->AddCommand(
        [](const CommandArguments& a) {
            if (g_spawnSystem)
                g_spawnSystem->PrintRandomModifiers(ArgumentOr(a, 0, 1), ArgumentOr(a, 1, 1));
        },
        "iI", "randomModifier", "level numItems", "Gets a random magic modifier");
    g_commandSystem->AddCommand(
        [](const CommandArguments& a) {
            if (g_spawnSystem)
                g_spawnSystem->PrintRandomEnchantments(ArgumentOr(a, 0, 1), ArgumentOr(a, 1, 1));
        },
        "iI", "randomEnchantment", "level numEnchantments", "Gets a random monster enchantment");
}

// Builds the table of entries derived from base on first request and reuses it afterwards. The
// cache is keyed by base alone, so the source given the first time decides the contents for that
// base. Entries are copied, so later changes to source do not show up. An empty result is cached
// too. The tables sit behind unique_ptr, so returned pointers stay valid when the list grows.
spawn::SpawnTable* SpawnSystem::GetDerivedTable(const DatabaseEntry* base, const spawn::SpawnTable& source)
{
    for (const auto& table : m_derivedTables)
        if (table->key == base)
            return table.get();
    auto table = std::make_unique<spawn::SpawnTable>();
    table->key = base;
    for (const auto& e : source.entries)
        if (DatabaseEntry::DerivesFrom(e->entry, base))
            table->AddEntry(std::make_unique<spawn::SpawnEntry>(*e));
    m_derivedTables.push_back(std::move(table));
    return m_derivedTables.back().get();
}

DatabaseEntry* SpawnSystem::FindBestItemOfRarity(int level, const DatabaseEntry* base, int rarity) const
{
    switch (rarity)
    {
    case ItemRarity::Set:
        return GetTable(SetItems).FindBestDerived(level, base);
    case ItemRarity::Unique:
        return GetTable(UniqueItems).FindBestDerived(level, base);
    case ItemRarity::Artifact:
        return GetTable(Artifacts).FindBestDerived(level, base);
    case ItemRarity::Legendary:
        return GetTable(LegendaryItems).FindBestDerived(level, base);
    // Rarities without a table of their own have no best item, so callers must expect null.
    default:
        return nullptr;
    }
}

// Percent thresholds for stepping up to each rarity; slot 0 stays 0 because the lowest rarity
// needs no roll. A positive bonus is spent on the lowest rarities first. With bonus 100 and
// chances 50 and 30, m is 2: the first would be 100, is capped at 75 and passes on 100 / 75 =
// 1.33, so the second becomes 40 and m returns to 1. Later rarities keep their plain chance.
std::array<float, SpawnSystem::kItemRarities> SpawnSystem::ComputeRarityThresholds(int bonus) const
{
    std::array<float, kItemRarities> threshold{};
    float m = 1.0f + float(bonus) / 100.0f;
    for (int i = 1; i < kItemRarities; ++i)
    {
        const float c = float(itemRarityChance[std::size_t(i)]);
        float& t = threshold[std::size_t(i)];
        if (m > 1.0f)
        {
            // A chance configured above 75 is its own cap, so a bonus never lowers it.
            const float cap = std::max(75.0f, c);
            const float d = c * m;
            if (d <= cap)
            {
                t = d;
                m = 1.0f;
            }
            else
            {
                t = cap;
                m = d / cap; // the excess carries over to the next rarity
            }
        }
        else if (i == 1)
        {
            t = c * m;
            m = 1.0f;
        }
        else
            t = c;
    }
    return threshold;
}

int SpawnSystem::RollRarity(int bonus, int minimumRarity, int maximumRarity) const
{
    minimumRarity = std::clamp(minimumRarity, 0, kTopItemRarity);
    maximumRarity = std::min(maximumRarity, kTopItemRarity);
    // The minimum wins when the limits meet or cross, and no random number is drawn.
    if (maximumRarity <= minimumRarity)
        return minimumRarity;
    const std::array<float, kItemRarities> threshold = ComputeRarityThresholds(bonus);
    int result = minimumRarity;
    // Climbs one rarity at a time and stops at the first failed roll, so a high rarity needs every
    // step below it to succeed. With thresholds 75 and 40 from minimum 0, rolls of 60 and 55 end
    // at rarity 1. Without g_random the roll counts as 100, which fails against any threshold up
    // to 100.
    for (int i = minimumRarity + 1; i <= maximumRarity; ++i)
    {
        const float r = (g_random ? g_random->Float(0) : 1.0f) * 100.0f;
        if (!(r < threshold[std::size_t(i)]))
            break;
        result = i;
    }
    return result;
}

// World enhancements go into tables that FillTables does not fill, so
// ClearWorldModifierEnhancements can drop them without touching the permanent ones. The multiplier
// scales the entry's own chance: 10 with 0.5 is added as 5.
void SpawnSystem::AddEnhancementEntry(DatabaseEntry* enhancement, float chanceMult)
{
    if (!enhancement)
        return;
    const std::string kind = DatabaseEntry::GetString(enhancement, "EnhancementType");
    const Table table = CompareNoCase(kind, "Minor") == 0   ? WorldMinorEnhancements
                        : CompareNoCase(kind, "Major") == 0 ? WorldMajorEnhancements
                                                            : WorldNormalEnhancements;
    GetTable(table).AddEntry(enhancement, DatabaseEntry::GetInt(enhancement, "MinLevel"),
                             DatabaseEntry::GetInt(enhancement, "MaxLevel"),
                             DatabaseEntry::GetFloat(enhancement, "SpawnChance") * chanceMult);
}

void SpawnSystem::ClearWorldModifierEnhancements()
{
    for (Table table : {WorldMinorEnhancements, WorldNormalEnhancements, WorldMajorEnhancements})
        GetTable(table).Clear();
}

bool SpawnSystem::PopulateBlock(int level, int block, bool minimal, bool exploredBefore)
{
    (void)minimal;
    return PopulateLevel(level, block, false, exploredBefore);
}

Entity* SpawnSystem::SpawnMonsterOfKind(const WorldPos2& position, int spawnKind)
{
    (void)spawnKind; // a respawn comes back as a fresh monster of the level
    return SpawnLevelMonster(position, 1.0f, 0, kTopMonsterRarity);
}

void SpawnSystem::InstallGameHooks(Game& game)
{
    game.spawnMonster = [](const std::string& name, bool monsterType, const WorldPos2& position, int level) -> Entity* {
        if (!g_spawnSystem || !g_gameData)
            return nullptr;
        // A level of 0 or less means none was given. Monster types get it passed on as -1, while
        // the by-name path below replaces it with the monster level of the cell, or 1 without a
        // game.
        if (monsterType)
            return g_spawnSystem->SpawnMonster(g_gameData->FindMonsterType(name), position, level > 0 ? level : -1, 0,
                                               kTopMonsterRarity, nullptr);
        if (level <= 0)
            level = g_game ? g_game->GetLevelMonsterLevel(position.cell) : 1;
        return g_spawnSystem->SpawnMonsterByName(position, name, level, 0, kTopMonsterRarity, nullptr);
    };
}

// Picks the class from ObjectType first and falls back on the entry's type and gate keys only if
// that matches no case. The object is returned bare, without entry, position or level, and belongs
// to the caller.
Entity* SpawnSystem::NewEntityForEntry(const DatabaseEntry* entry)
{
    const std::string type = g_database ? g_database->TypeName(DatabaseEntry::GetTypeId(entry)) : std::string();
    // An entry without an object type logs nothing: it goes by its entry type below.
    switch (entry && DatabaseEntry::FindField(entry, "ObjectType")
                ? ObjectTypeFromName(DatabaseEntry::GetString(entry, "ObjectType"))
                : int(ObjectType::Normal))
    {
    case ObjectType::Door: return new Door;
    case ObjectType::Torch: return new Torch;
    case ObjectType::Secret: return new Secret;
    case ObjectType::Chest: return new Chest;
    case ObjectType::Trap: return new TrapGround;
    case ObjectType::Gate: return new Gate;
    case ObjectType::Trigger: return new Trigger;
    default: break;
    }
    // Entries without an object type go by their entry type and gate keys; a monster type's saved
    // actor sets itself up from its type as it reads its record.
    if (type == "MonsterType")
    {
        // A vendor's record carries its stock: it must come back as a vendor to read it.
        const MonsterType* monster = g_gameData && entry ? g_gameData->FindMonsterType(entry->Name()) : nullptr;
        return monster && monster->Vendor ? new Vendor : new Actor;
    }
    // An item on the ground saves its item under the item's entry.
    if (type == "Item" || type == "Money" || type == "QuestItem")
        return new ItemGround;
    if (type == "Door")
        return new Door;
    if (type == "Chest")
        return new Chest;
    if (DatabaseEntry::GetBool(entry, "Gate") || (entry && DatabaseEntry::FindField(entry, "GateType")))
        return new Gate;
    return new Entity;
}

Entity* SpawnSystem::CreateEntity(const WorldPos2& position, float facing, DatabaseEntry* entry)
{
    if (!g_game || !entry)
        return nullptr;
    // Entry, position and destination are set before AddEntity, so the game receives an entity
    // that is already placed and has nowhere else to go.
    Entity* entity = NewEntityForEntry(entry);
    entity->SetEntry(entry);
    entity->position = position;
    entity->SetDestination(position);
    entity->facing = facing;
    // A negative result means the game did not take the entity, so it is still owned here and must
    // be deleted. Callers get null for this as well as for a missing game or entry.
    if (g_game->AddEntity(entity, 0, true) < 0)
    {
        delete entity;
        return nullptr;
    }
    // Doors, chests and secrets set themselves up for the level they stand on; a chest takes its level.
    auto* chest = dynamic_cast<Chest*>(entity);
    // The level is set before SetupForLevel below, so the setup finds it in place. A trap likewise
    // gets its level before CreateTrap.
    if (chest)
        chest->SetLevel(g_game->GetLevelMonsterLevel(position.cell));
    if (chest || dynamic_cast<Door*>(entity) || dynamic_cast<Secret*>(entity))
        entity->SetupForLevel(position.cell);
    if (auto* trap = dynamic_cast<TrapGround*>(entity))
    {
        trap->SetLevel(g_game->GetLevelMonsterLevel(position.cell));
        trap->CreateTrap();
    }
    return entity;
}
