// Item generation of the spawn system: rarity, level and kind of a new item, its entry from the spawn
// tables, its random magic modifiers, money, crafting materials, technology, and the drops that put a
// fresh item on the ground.
#include "server/SpawnSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// A chance of 0 or less never succeeds, and neither does any chance without a random generator, so
// code behind a successful Roll may use g_random directly.
bool Roll(float p)
{
    return p > 0.0f && g_random && g_random->Float(0) < p;
}

// truncate(Float x n), a draw of exactly n read as n - 1.
int UniformBelow(int n)
{
    if (n <= 1)
        return 0;
    return std::min(int(Draw() * float(n)), n - 1);
}

int Round(float x)
{
    // Halves go up, toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(x + 0.5f));
}

// The caller owns the returned item. The entry is set before the instance values are rolled, and a
// null entry gives null, so a failed table pick can be passed straight in.
Item* NewItemOf(DatabaseEntry* entry)
{
    if (!entry)
        return nullptr;
    auto* item = new Item;
    item->SetEntry(entry);
    item->RollInstanceValues();
    return item;
}

bool HasLiveCovenantOfDefinition(const DatabaseEntry* definition)
{
    if (!g_game)
        return false;
    for (const Covenant* covenant : g_game->covenants)
        if (covenant && !covenant->destroyed && covenant->GetDefinitionEntry() == definition)
            return true;
    return false;
}

float WorldModified(float value, int index, int worldLevel)
{
    return g_game ? g_game->ApplyWorldModifiers(worldLevel, value, index) : value;
}

bool IsArmor(const Item* item)
{
    switch (item->ItemRequirement)
    {
    case ItemRequirement::ArmorCloth:
    case ItemRequirement::ArmorLeather:
    case ItemRequirement::ArmorMail:
    case ItemRequirement::ArmorPlate:
    case ItemRequirement::Cape:
        return true;
    default:
        return false;
    }
}
} // namespace

// Rolls the rarity, then the level, then picks the kind. Money, crafting, guard, food and
// technology items return at once and skip the modifier steps at the end; a fixed entry or a table
// item goes through them. The caller owns the result and must expect null, since several branches
// can come up empty.
Item* SpawnSystem::GenerateItem(int level, bool allowMoneyAndCrafting, int moneyBonus, int magicFind, int amountBonus,
                                int minSpread, int maxSpread, float aboveLevelChance, int maxLevelsAbove,
                                DatabaseEntry* fixedEntry, int minRarity, int maxRarity, bool allowTechnology,
                                bool exactLevel, int worldLevel)
{
    // Rarity comes first because both the level roll and the choice of kind depend on it.
    int rarity = RollRarity(magicFind, minRarity, maxRarity);
    // A negative argument selects the spawn system's own setting, which is why callers pass -1; 0
    // is kept as a real value.
    if (minSpread < 0)
        minSpread = MinItemDropLevelSpread;
    if (maxSpread < 0)
        maxSpread = MaxItemDropLevelSpread;
    if (aboveLevelChance < 0.0f)
        aboveLevelChance = ItemDropAboveBaseLevel;
    if (maxLevelsAbove < 0)
        maxLevelsAbove = MaxItemDropLevelAboveBase;
    const int itemLevel =
        exactLevel ? level
                   : RollItemLevel(level, minSpread, maxSpread, rarity, aboveLevelChance, maxLevelsAbove, false, 0.0f);
    const GameData* data = g_gameData;

    Item* item = nullptr;
    if (fixedEntry)
    {
        item = NewItemOf(fixedEntry);
        // A fixed entry is never made into a set, unique or better piece.
        rarity = item->ModifiersAllowed ? std::min(rarity, int(ItemRarity::VeryRare)) : int(ItemRarity::Normal);
    }
    else
    {
        if (allowMoneyAndCrafting && rarity == ItemRarity::Normal && data)
        {
            // A won roll settles the kind: if CreateMoney then yields nothing, the result is null
            // and no other kind is tried.
            if (Roll(WorldModified(data->MoneyChance, 9, worldLevel)))
                return CreateMoney(itemLevel, moneyBonus);
            if (Roll(data->CraftingItemChance))
                return CreateCraftingItem(data->RollCraftingItemAmount(itemLevel), itemLevel, magicFind);
        }
        // Unlike money, food and technology, a guard item can come up at any rarity, which is
        // handed on to it.
        if (data && data->GuardItemChance > 0.0f && Draw() < data->GuardItemChance)
            return CreateGuardItem(itemLevel, rarity);
        if (rarity == ItemRarity::Normal && data && Roll(data->FoodItemChance))
        {
            DatabaseEntry* base = g_database ? g_database->FindEntry(Draw() < 0.5f ? "BaseFood" : "BaseDrink") : nullptr;
            Item* food = base ? CreateItem(base, itemLevel, ItemRarity::Normal) : nullptr;
            // The bonus is a percentage of the food's own stack: 50 on a stack of 3 gives 4.5,
            // which RoundProbabilistic turns into a whole count.
            if (food)
                food->SetStackCount(
                    g_random->RoundProbabilistic((1.0f + float(amountBonus) / 100.0f) * float(food->StackCount)));
            return food;
        }
        // Technology is ruled out in world levels whose monster level is above 100; without a
        // world that limit does not apply.
        if (allowTechnology && rarity == ItemRarity::Normal && data &&
            (!g_world || g_world->GetLevelMonsterLevel(worldLevel) <= 100) &&
            Roll(WorldModified(data->TechnologyChance, 10, worldLevel)))
        {
            const int bonus = g_random->Range(TechnologyMinLevelBonus, TechnologyMaxLevelBonus);
            // The bonus can push the level past either end, so it is clamped to 1 up to the
            // technology cap. The null technology asks for a random one.
            return CreateTechnologyItem(std::clamp(itemLevel + bonus, 1, kTechnologyLevelCap), nullptr);
        }
        // The tests run in this order and pass over an empty table, so a rarity can settle for a
        // later table that its test also admits. If none fits, the item comes from the normal
        // table.
        const spawn::SpawnTable* special = nullptr;
        if (rarity == ItemRarity::Legendary && !GetTable(LegendaryItems).IsEmpty())
            special = &GetTable(LegendaryItems);
        else if (rarity >= ItemRarity::Artifact && !GetTable(Artifacts).IsEmpty())
            special = &GetTable(Artifacts);
        else if (rarity >= ItemRarity::Unique && !GetTable(UniqueItems).IsEmpty())
            special = &GetTable(UniqueItems);
        else if (rarity == ItemRarity::Set && !GetTable(SetItems).IsEmpty())
            special = &GetTable(SetItems);
        if (special)
            item = CreateItemFromTable(itemLevel, *special);
        else
        {
            item = CreateItemFromTable(itemLevel, GetTable(NormalItems));
            // An entry that allows no modifiers cannot carry a rarity above Normal, so it is
            // swapped for one more draw. That second draw is kept whatever it is.
            if (item && rarity > ItemRarity::Normal && !item->ModifiersAllowed)
            {
                delete item;
                item = CreateItemFromTable(itemLevel, GetTable(NormalItems));
            }
        }
    }
    if (!item)
        return nullptr;
    // Modifiers are chosen from the requested base level, not from the rolled itemLevel. An item
    // that cannot get its full number of modifiers is discarded, as is one tied to a covenant
    // definition that no living covenant uses.
    if (!AddRarityModifiers(item, rarity, level) ||
        (item->Covenant && !HasLiveCovenantOfDefinition(item->Covenant)))
    {
        delete item;
        return nullptr;
    }
    if (item->SetEgoLevel)
        item->EgoLevel = itemLevel;
    item->ApplyMagicModifiers();
    // NewItemOf rolled these values before any modifier was on the item, so they are rolled again
    // once the modifiers are applied.
    item->RollInstanceValues();
    // The rarity is only ever raised: an entry that is already rarer than the roll keeps its own.
    if (!item->IsSpecialRarity() && item->ModifiersAllowed && rarity <= ItemRarity::VeryRare)
        item->Rarity = std::max(item->Rarity, rarity);
    // A quest starter carries its level as its stack count, held within the world's monster
    // levels: 30 in a world of 5 to 20 becomes 20. The upper bound also includes the minimum
    // level, because std::clamp needs bounds that are not reversed.
    if (item->ItemType == ItemType::QuestStart && g_world)
        item->SetStackCount(std::clamp(itemLevel, std::max(1, g_world->minMonsterLevel),
                                       std::max({1, g_world->minMonsterLevel, g_world->maxMonsterLevel})));
    return item;
}

// One percent roll decides between a level above the base and one at or below it; the level is
// then drawn evenly from the resulting range, both ends included. LevelFraction scales how wide
// either range is.
int SpawnSystem::RollItemLevel(int level, int minSpread, int maxSpread, int rarity, float aboveLevelChance,
                               int maxLevelsAbove, bool modifier, float magicFind) const
{
    if (rarity == ItemRarity::Normal)
    {
        aboveLevelChance += NormalItemAboveLevelChance;
        maxLevelsAbove += NormalItemAboveLevelBonus;
    }
    else if (modifier && (rarity == ItemRarity::Common || rarity == ItemRarity::Uncommon))
    {
        aboveLevelChance += CommonModifierAboveLevelChance;
        maxLevelsAbove += CommonModifierAboveLevelBonus;
    }
    if (g_gameData)
        aboveLevelChance += g_gameData->InternalMagicFindAboveLevelChanceMult * magicFind;
    const int roll = UniformBelow(100);
    const float f = LevelFraction(level);
    int low = 0;
    int high = 0;
    // The chance is in percent: roll is 0 to 99, so a chance of 10 succeeds on 0 to 9, ten cases
    // in a hundred.
    if (aboveLevelChance > float(roll))
    {
        low = level + 1;
        // At level 20 with up to 5 levels above and a fraction of 1, the range is 21 to 25; a
        // fraction of 0.5 narrows it to 21 to 23.
        high = level + 1 + Round(f * float(maxLevelsAbove - 1));
    }
    else
    {
        const int spread = Round(f * float(maxSpread - minSpread));
        // A rarity outside the table gets a multiplier of 0, which leaves the base level as the
        // only choice.
        const float mult = rarity >= 0 && rarity < kItemRarities ? itemLevelSpreadMult[std::size_t(rarity)] : 0.0f;
        low = level - int(std::floor(float(spread + MinLevelSpread) * mult));
        high = level;
    }
    // low is clamped first so that high can be held at or above it. With maxLevelsAbove 0 and a
    // fraction of 1, high comes out one below low and is lifted back, leaving a single level to
    // draw.
    low = std::clamp(low, 1, kItemLevelCap);
    high = std::clamp(high, low, kItemLevelCap);
    return low + UniformBelow(high - low + 1);
}

Item* SpawnSystem::CreateItemFromTable(int level, const spawn::SpawnTable& table)
{
    const spawn::SpawnEntry* picked = table.PickRandom(level);
    return picked ? NewItemOf(picked->entry) : nullptr;
}

// Takes the best match for the level among the entries derived from base, so the entry is not a
// random table pick. Null is returned if no entry fits or the rarity's modifiers cannot all be
// added.
Item* SpawnSystem::CreateItem(DatabaseEntry* base, int level, int rarity)
{
    const spawn::SpawnTable* derived = GetDerivedTable(base, GetTable(NormalItems));
    Item* item = NewItemOf(derived->FindBestDerived(level, base));
    if (!item)
        return nullptr;
    if (!AddRarityModifiers(item, rarity, level))
    {
        delete item;
        return nullptr;
    }
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    return item;
}

Item* SpawnSystem::CreateLowestDescendantItem(DatabaseEntry* base, int minimumLevel,
                                              const std::vector<DatabaseEntry*>& excluded)
{
    // Every item kind counts, dropped as loot or not: technologies are researched, not found.
    DatabaseEntry* lowest = nullptr;
    for (DatabaseEntry* e : g_database ? g_database->Entries() : std::vector<DatabaseEntry*>{})
    {
        if (!e || e->IsBaseOnly() || !DatabaseEntry::DerivesFrom(e, base))
            continue;
        // minimumLevel itself is allowed. On equal levels the entry met first stays, because only
        // a strictly lower level replaces it.
        const int level = DatabaseEntry::GetInt(e, "ItemLevel");
        if (level < minimumLevel || std::find(excluded.begin(), excluded.end(), e) != excluded.end())
            continue;
        if (!lowest || level < DatabaseEntry::GetInt(lowest, "ItemLevel"))
            lowest = e;
    }
    Item* item = NewItemOf(lowest);
    if (!item)
        return nullptr;
    // The result is ignored on purpose of the lookup: the item is returned even if it lacks a
    // modifier it should have received.
    AddRarityModifiers(item, ItemRarity::Normal, item->ItemLevel);
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    return item;
}

// All or nothing: true only if exactly the wanted number was added, and wanting none counts as
// success. On false the item may already hold some modifiers, so GenerateItem and CreateItem
// delete it.
bool SpawnSystem::AddRarityModifiers(Item* item, int rarity, int level)
{
    if (!item || !g_gameData)
        return false;
    int n = rarity >= 0 && rarity < kItemRarities ? g_gameData->ItemRandomMagicModifiers[std::size_t(rarity)] : 0;
    // An item that is always magic gets at least one modifier, even at a rarity that grants none.
    if (item->AlwaysMagic && n < 1 && rarity <= ItemRarity::VeryRare)
        n = 1;
    const int present = int(item->MagicModifiers.size());
    // Modifiers already on the item use up its limit: with 2 present, a limit of 4 and 3 wanted, n
    // drops to 2. A negative MaxModifiers means no limit.
    if (item->MaxModifiers >= 0 && present + n > item->MaxModifiers)
        n = item->MaxModifiers - present;
    int count = 0;
    if (n > 0)
    {
        // A modifier required at this level goes in first and counts toward n, so the random picks
        // only fill what is left.
        if (DatabaseEntry* required = item->FindRequiredModifierForLevel(level))
            count += item->AddMagicModifier(required, -1.0f, false) ? 1 : 0;
        // A pick can find nothing or be refused by the item, so the tries are bounded; otherwise
        // an item that no modifier fits would loop forever.
        for (int tries = 0; tries < kModifierTriesPerWanted * n && count < n; ++tries)
        {
            DatabaseEntry* modifier = PickMagicModifier(item, rarity, level, 0.0f);
            if (modifier && item->AddMagicModifier(modifier, -1.0f, false))
                ++count;
        }
    }
    return count == n;
}

DatabaseEntry* SpawnSystem::PickMagicModifier(const Item* item, int rarity, int level, float magicFind)
{
    // The level is rolled anew for each pick, so the modifiers of one item can differ in level.
    const int modifierLevel = RollItemLevel(level, MinModifierLevelSpread, MaxModifierLevelSpread, rarity,
                                            ItemDropAboveBaseLevel, MaxItemDropLevelAboveBase, true, magicFind);
    const spawn::SpawnTable* table = nullptr;
    if (item && g_gameData && g_gameData->UsingItemPrefixSuffix)
    {
        // An item with modifiers on one side only gets the other side next. With both or neither,
        // or with the setting off, the table is chosen by an even draw below.
        if (item->PrefixCount > 0 && item->SuffixCount == 0)
            table = &GetTable(SuffixModifiers);
        else if (item->SuffixCount > 0 && item->PrefixCount == 0)
            table = &GetTable(PrefixModifiers);
    }
    if (!table)
        table = int(Draw() * 100.0f) < 50 ? &GetTable(SuffixModifiers) : &GetTable(PrefixModifiers);
    const spawn::SpawnEntry* picked = table->PickRandom(modifierLevel);
    return picked ? picked->entry : nullptr;
}

DatabaseEntry* SpawnSystem::FindNextModifier(const DatabaseEntry* modifier, int level) const
{
    if (!modifier)
        return nullptr;
    // The successor is sought in the table the modifier itself belongs to, so a prefix is followed
    // by a prefix.
    const spawn::SpawnTable& table =
        GetTable(DatabaseEntry::GetBool(modifier, "Prefix") ? PrefixModifiers : SuffixModifiers);
    return table.FindNextDerived({}, level, modifier);
}

Item* SpawnSystem::CreateMoney(int level, int moneyBonus)
{
    if (!g_gameData || !moneyEntry)
        return nullptr;
    int amount = g_gameData->RollMoney(level);
    if (amount <= 0)
        return nullptr;
    if (moneyBonus != 0)
        amount += int(std::floor(float(moneyBonus) * 0.01f * float(amount)));
    // Checked again because a negative bonus can use up the whole amount: -100 leaves 0, and no
    // empty stack is made.
    if (amount <= 0)
        return nullptr;
    Item* money = NewItemOf(moneyEntry);
    money->SetStackCount(amount);
    return money;
}

// Spends value on one material: picks an affordable entry by weight and turns the value into a
// stack of it. The written-out comparison also turns away a value that is not a number.
Item* SpawnSystem::CreateCraftingItem(float value, int level, int skew)
{
    if (!(value > 0.0f) || !g_gameData)
        return nullptr;
    int remaining = std::max(skew, 0);
    std::vector<std::pair<DatabaseEntry*, float>> candidates;
    float total = 0.0f;
    for (DatabaseEntry* entry : CraftingItem)
    {
        const float baseValue = DatabaseEntry::GetFloat(entry, "BaseValue");
        if (!(baseValue > 0.0f) || baseValue > value || DatabaseEntry::GetInt(entry, "ItemLevel") > level)
            continue;
        // The skew is used up in list order, lowering the weight of early entries and so favouring
        // later ones. With a skew of 60 and a maximum of 25, the first three candidates lose 25,
        // 25 and 10 percent, and the rest keep their full weight.
        const int d = std::min(remaining, g_gameData->MaxMagicChancePerCraftingItem);
        remaining -= d;
        const float weight = (1.0f - float(d) / 100.0f) * DatabaseEntry::GetFloat(entry, "CraftingSpawnChance");
        candidates.emplace_back(entry, weight);
        total += weight;
    }
    if (candidates.empty())
        return nullptr;
    // Walks the running sum up to a random point: with weights 1, 2 and 1 and r at 2.5, the sums 1
    // and 3 select the second entry.
    const float r = Draw() * total;
    float sum = 0.0f;
    DatabaseEntry* chosen = nullptr;
    for (const auto& [entry, weight] : candidates)
    {
        sum += weight;
        // Without the weight test, a draw of 0 would select a leading entry whose weight is 0.
        if (weight > 0.0f && sum >= r)
        {
            chosen = entry;
            break;
        }
    }
    if (!chosen)
        return nullptr;
    Item* item = NewItemOf(chosen);
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    // The divisor is above 0 and at most value, as the candidate filter ensured. A value of 10
    // with a base value of 4 gives 2.5 to round.
    item->SetStackCount(g_random->RoundProbabilistic(value / DatabaseEntry::GetFloat(chosen, "BaseValue")));
    return item;
}

Item* SpawnSystem::CreateCraftingItemForLevel(int level, int skew)
{
    return g_gameData ? CreateCraftingItem(g_gameData->RollCraftingItemAmount(level), level, skew)
                      : nullptr;
}

Item* SpawnSystem::CreateTechnologyItem(int level, DatabaseEntry* technology)
{
    if (!technology)
        technology = PickRandomTechnology(level);
    // A technology passed in by the caller has to meet the same condition as a random one.
    if (!technology || !DatabaseEntry::GetBool(technology, "CanBeUsedForTech"))
        return nullptr;
    DatabaseEntry* carrier = g_database ? g_database->FindEntry("ItemTechnology") : nullptr;
    if (!carrier)
        return nullptr;
    // The item is built from the generic carrier entry, and the technology it stands for is
    // attached as its bound entry.
    auto* item = new Item;
    item->SetEntry(carrier);
    item->SetBoundEntry(technology);
    item->RollInstanceValues();
    return item;
}

DatabaseEntry* SpawnSystem::PickRandomTechnology(int level)
{
    for (int i = 0; i < kTechnologyTries; ++i)
    {
        // Technology is switched off for this call; with it on, GenerateItem could come back here
        // through CreateTechnologyItem and recurse. Money and crafting are off as well, and the
        // level is taken exactly.
        Item* item = GenerateItem(level, false, 0, 0, 0, -1, -1, -1.0f, -1, nullptr, ItemRarity::Normal,
                                  ItemRarity::Normal, false, true, -1);
        // Only the entry is wanted, so it is read before the sample item is deleted.
        DatabaseEntry* entry = item ? item->GetEntry() : nullptr;
        delete item;
        if (entry && DatabaseEntry::GetBool(entry, "CanBeUsedForTech"))
            return entry;
    }
    return nullptr;
}

Item* SpawnSystem::CreateGuardItem(int level, int rarity)
{
    // The vendors' guard item: its level and rarity set its price and upkeep, without which it is
    // worth nothing to a covenant's house.
    return Vendor::CreateGuardItem(level, rarity);
}

// Takes over the item: it either ends up on the ground or is deleted, so callers must not touch it
// after a null result. A null item is accepted, which lets the drop methods pass a failed creation
// straight through.
ItemGround* SpawnSystem::DropOrDelete(Item* item, const WorldPos2& position, bool playFall)
{
    if (!item)
        return nullptr;
    ItemGround* ground = ItemGround::DropItem(position, item, false, playFall, false, true);
    if (!ground)
        delete item;
    return ground;
}

ItemGround* SpawnSystem::DropMoney(const WorldPos2& position, int amount)
{
    if (amount <= 0 || !moneyEntry)
        return nullptr;
    Item* money = NewItemOf(moneyEntry);
    money->SetStackCount(amount);
    return DropOrDelete(money, position, true);
}

ItemGround* SpawnSystem::DropMoneyForLevel(const WorldPos2& position, int level, int moneyBonus)
{
    return DropOrDelete(CreateMoney(level, moneyBonus), position, true);
}

namespace
{
// Rolls items of every rarity until one passes the test; the unique sound for a special one.
template <typename Test>
ItemGround* DropRandomKind(SpawnSystem& spawns, const WorldPos2& position, int level, int magicFind, Test test)
{
    // Items that could not be generated use up a try as well, so a rare kind may end with nothing
    // dropped.
    for (int i = 0; i < SpawnSystem::kRerollTries; ++i)
    {
        Item* item = spawns.GenerateItem(level, false, 0, magicFind, 0, -1, -1, -1.0f, -1, nullptr, ItemRarity::Normal,
                                         ItemRarity::Legendary, true, false, position.cell);
        if (!item)
            continue;
        if (!test(item))
        {
            delete item;
            continue;
        }
        // Read before the drop, because DropOrDelete may delete the item.
        const bool special = item->IsSpecialRarity();
        ItemGround* ground = SpawnSystem::DropOrDelete(item, position, true);
        if (ground && special)
            ground->PlaySound("Sounds/Items/uniqueSpawn.ogg", SpawnSystem::kUniqueSoundRange, 1.0f);
        return ground;
    }
    return nullptr;
}
} // namespace

ItemGround* SpawnSystem::DropRandomWeapon(const WorldPos2& position, int level, int magicFind)
{
    return DropRandomKind(*this, position, level, magicFind, [](const Item* item) { return item->IsWeapon(); });
}

ItemGround* SpawnSystem::DropRandomArmor(const WorldPos2& position, int level, int magicFind)
{
    return DropRandomKind(*this, position, level, magicFind, IsArmor);
}

ItemGround* SpawnSystem::DropRandomFood(const WorldPos2& position, int level, int magicFind)
{
    return DropRandomKind(*this, position, level, magicFind,
                          [](const Item* item) { return item->ItemType == ItemType::Food; });
}

ItemGround* SpawnSystem::DropCraftingItem(const WorldPos2& position, int level, int skew)
{
    return DropOrDelete(CreateCraftingItemForLevel(level, skew), position, true);
}

ItemGround* SpawnSystem::DropTechnologyItem(const WorldPos2& position, int level)
{
    return DropOrDelete(CreateTechnologyItem(level, nullptr), position, true);
}

ItemGround* SpawnSystem::DropItemFromEntry(DatabaseEntry* entry, int minRarity, const WorldPos2& position)
{
    if (!entry)
        return nullptr;
    const int level = DatabaseEntry::GetInt(entry, "ItemLevel");
    // The entry's own level is used exactly. As a fixed entry it stops at VeryRare, although the
    // range given here reaches Legendary.
    Item* item = GenerateItem(level, false, 0, 0, 0, -1, -1, -1.0f, -1, entry, minRarity, ItemRarity::Legendary,
                              false, true, position.cell);
    return DropOrDelete(item, position, false);
}

ItemGround* SpawnSystem::CreateAndDropItem(DatabaseEntry* entry, DatabaseEntry* linkedEntry, const WorldPos2& position)
{
    // No rarity or modifiers are rolled here; the item is the plain entry, with linkedEntry bound
    // to it if there is one.
    Item* item = NewItemOf(entry);
    if (!item)
        return nullptr;
    if (linkedEntry)
        item->SetBoundEntry(linkedEntry);
    return DropOrDelete(item, position, true);
}

void SpawnSystem::PrintRandomModifiers(int level, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Rolls the level as PickMagicModifier does for a Normal item and splits the tables evenly
        // too, but only logs the names and creates no item.
        const int modifierLevel = RollItemLevel(level, MinModifierLevelSpread, MaxModifierLevelSpread,
                                                ItemRarity::Normal, ItemDropAboveBaseLevel, MaxItemDropLevelAboveBase,
                                                true, 0.0f);
        const spawn::SpawnTable& table =
            int(Draw() * 100.0f) >= 50 ? GetTable(PrefixModifiers) : GetTable(SuffixModifiers);
        const spawn::SpawnEntry* picked = table.PickRandom(modifierLevel);
        if (picked && picked->entry)
            LogPrint(FormatString("\tMagicModifier\t%s\n", picked->entry->Name().c_str()));
        else
            LogPrint("Couldn't find a modifier!\n");
    }
}
