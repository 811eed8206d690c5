/*
 * Stocks a vendor's slots and keeps them fresh. ReadDatabase loads the settings and gives each
 * slot a kind; the stock itself waits until vendorLevel leaves -1, through the first customer or
 * through Update. From then on GenerateStock decides per slot what to make, asks the candidate
 * methods for an item, filters it and hands it to PutInSlot, which owns it from there. Update
 * follows level changes and runs the restock timer, which also pays out market money. Level, stock
 * and market money are saved and loaded in one fixed order.
 */
#include "server/creatures/Vendor.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ClassRegistry.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Item.h"
#include "server/game/CheckedReader.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace G = InventoryGroupIndex;

namespace
{
bool Chance(float p)
{
    return g_random && g_random->Chance(p);
}

// An empty or reversed range, or a missing generator, yields low, so callers need no check of
// their own.
int RangeOf(int low, int high)
{
    if (!g_random || high <= low)
        return low;
    return g_random->Range(low, high);
}

// Returns 0 for an empty list as well, so a caller that indexes with the result must first know
// that the list has elements.
int IntBelow(int n)
{
    return g_random && n > 0 ? g_random->Int(n) : 0;
}

DatabaseEntry* FindEntry(const std::string& name)
{
    return g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
}

int DifficultyLevelStart()
{
    if (!g_gameData)
        return 1;
    const auto& starts = g_gameData->DifficultyMonsterLevelStart;
    // The difficulty is clamped to the table, so a value beyond its end uses the last start;
    // without a world the first one is used.
    const int difficulty = g_world ? std::clamp(int(g_world->difficulty), 0, int(starts.size()) - 1) : 0;
    return starts[std::size_t(difficulty)];
}

// A stack of a generated item gets a random count; potions stay within the vendor's cap.
void RollStackCount(Item* item, int potionCap)
{
    int maxStack = item->MaxStack;
    if (maxStack <= 1)
        return;
    // A potion that stacks to 20 with a cap of 5 gets a count from the range 1 to 5. A cap of 0 or
    // less still gives one, through the max below.
    if (item->ItemType == ItemType::Potion && maxStack >= potionCap)
        maxStack = potionCap;
    item->SetStackCount(RangeOf(1, std::max(1, maxStack)));
}
} // namespace

ClassInfo* Vendor::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

Vendor::Vendor() : slotKinds(std::size_t(kSlotCount), kUnassigned)
{
    if (inventory)
        inventory->SetGroupSize(G::Loot, slotCount);
    // The list holds the address of a member, so the destructor has to take it out again before
    // the base class is torn down.
    timers.push_back(&restockTimer);
}

Vendor::~Vendor()
{
    timers.erase(std::remove(timers.begin(), timers.end(), &restockTimer), timers.end());
}

InventoryGroup* Vendor::Stock() const
{
    return inventory ? inventory->GetGroup(G::Loot) : nullptr;
}

// The slot is checked against the group's own count as well as the vendor's range, because the two
// are sized separately.
Item* Vendor::GetStockItem(int slot) const
{
    InventoryGroup* stock = Stock();
    return stock && IsValidSlot(slot) && slot < stock->GetSlotCount() ? ItemCast<Item>(stock->GetItem(slot))
                                                                      : nullptr;
}

int Vendor::GetSlotKind(int slot) const
{
    return slot >= 0 && slot < int(slotKinds.size()) ? slotKinds[std::size_t(slot)] : kUnassigned;
}

// Without an entry the vendor keeps its present settings and slot kinds. Lists are cleared before
// they are filled, so a second read replaces the first instead of adding to it.
void Vendor::ReadDatabase(DatabaseEntry* entry)
{
    Actor::ReadDatabase(entry);
    if (!entry)
        return;
// Expands once per key of the list into an assignment that calls the lambda named Read plus the
// key's kind. The lambdas below must therefore keep those names, although nothing here calls them
// by name.
#define LIFESTONE_VENDOR_READ(kind, key) key = vendorkind::kind(Read##kind(entry, #key));
    const auto ReadFlag = [](const DatabaseEntry* e, const char* key) { return DatabaseEntry::GetBool(e, key); };
    const auto ReadInt = [](const DatabaseEntry* e, const char* key) { return DatabaseEntry::GetInt(e, key); };
    const auto ReadFloat = [](const DatabaseEntry* e, const char* key) { return DatabaseEntry::GetFloat(e, key); };
    LIFESTONE_VENDOR_KEYS(LIFESTONE_VENDOR_READ)
#undef LIFESTONE_VENDOR_READ
    restockTimer.min = restockTimer.max = ItemChangeTime;
    // Rolled once per read and then fixed. Swapped bounds are put in order first, and a result of
    // 0 means no limit in GenerateStock.
    randomItemLimit = RangeOf(std::min(MinRandomItemsToGenerate, MaxRandomItemsToGenerate),
                              std::max(MinRandomItemsToGenerate, MaxRandomItemsToGenerate));

    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "AllowItemType", names);
    allowedItemTypes.clear();
    for (const std::string& name : names)
        allowedItemTypes.push_back(ItemTypeFromName(name));
    names.clear();
    DatabaseEntry::GetStrings(entry, "AllowItemRequirement", names);
    allowedRequirements.clear();
    for (const std::string& name : names)
        allowedRequirements.push_back(ItemRequirementFromName(name));
    potentialItems.clear();
    DatabaseEntry::GetStrings(entry, "PotentialItem", potentialItems);
    AssignSlotKinds();
}

// Kinds are counted from the end of the row. With 20 slots an ordinary vendor has random stock in
// 0..14, held slots 15..16, buyback 17..18 and the market slot 19; a guard vendor has guards in
// 0..15, held slots 16..17 and buyback 18..19.
void Vendor::AssignSlotKinds()
{
    const int n = slotCount;
    slotKinds.assign(std::size_t(n), kUnassigned);
    for (int slot = 0; slot < n; ++slot)
    {
        int kind = kUnassigned;
        if (GuardVendor)
            kind = slot <= n - 5 ? kGuardStock : slot <= n - 3 ? kHeld : kBuyback;
        else
            kind = slot <= n - 6 ? kRandomStock : slot <= n - 4 ? kHeld : slot <= n - 2 ? kBuyback : kMarket;
        slotKinds[std::size_t(slot)] = kind;
    }
}

void Vendor::PrepareStockFor(const Sentient* customer)
{
    // The first customer fixes the level the stock is made for.
    if (vendorLevel != -1)
        return;
    // Set before RestockAll, since every generated item takes its level from here. The customer's
    // level counts only when the vendor does not use its own.
    vendorLevel = UseVendorLevel || !customer ? GetEffectiveLevel() : customer->GetStat(CharacterStat::Level);
    RestockAll();
}

void Vendor::PrepareForCustomer(Sentient* customer)
{
    PrepareStockFor(customer);
    if (customer && customer != this && g_gameData && g_gameData->CanEverChangeDirectionInstantly)
        FaceTowards(customer->position, false);
}

// Fills empty slots and leaves present items alone. The calls are not marked as restocks, so
// neither CanRestock nor the refill chance applies, but the limit on random items does.
void Vendor::RestockAll()
{
    for (int slot = 0; slot < slotCount; ++slot)
        if (!GetStockItem(slot))
            GenerateStock(slot, false, false, false);
    restockTimer.Start();
}

int Vendor::GetMagicChance() const
{
    int chance = MagicChance;
    if (g_gameData && FindCovenantFollower())
        chance += g_gameData->TradingPostExtraMagicChance;
    return chance;
}

// The chance that a restock fills an empty slot: GenerateStock goes on only when a roll at this
// value succeeds. A covenant follower scales it, whereas the magic chance gets a fixed addition.
float Vendor::GetRefillChance() const
{
    float chance = SkipEmptySlotChance;
    if (g_gameData && FindCovenantFollower())
        chance *= g_gameData->TradingPostSkipEmptySlotMult;
    return chance;
}

// Takes ownership of the item and deletes it when the slot or the stock group is not there. The
// slot's former item is deleted in either case of a valid slot, so a null item empties it, and
// pointers to the former item are dead afterwards.
void Vendor::PutInSlot(int slot, Item* item)
{
    InventoryGroup* stock = Stock();
    if (!stock || !IsValidSlot(slot))
    {
        delete item;
        return;
    }
    if (item && !Gambler)
        item->Identified = true;
    stock->DeleteItem(slot);
    if (item)
        stock->SetSlot(slot, item, false, false);
}

// The game is told after the change, and also when a null item has emptied the slot.
void Vendor::PutStockAndTell(int slot, Item* item)
{
    PutInSlot(slot, item);
    if (g_game)
        g_game->OnVendorStocked(this, slot);
}

Item* Vendor::CreateGuardItem(int level, int rarity)
{
    if (!g_spawnSystem)
        return nullptr;
    const int start = DifficultyLevelStart();
    // Guards are drawn from ten levels below to five above, but not below the difficulty's start:
    // level 30 with start 1 gives 20..35, while level 5 with start 36 gives 36..36.
    const int low = std::max(level - 10, start);
    const int high = std::max(level + 5, low);
    MonsterType* type = g_spawnSystem->PickRandomGuardType(low, high);
    // The monster type's guard item first, its archetype's as the fallback.
    DatabaseEntry* contract = type ? type->GuardItem : nullptr;
    if (!contract && type && type->Archetype)
        contract = type->Archetype->GuardItem;
    // A contract can only come from a found type, so type is not null below this point.
    if (!contract)
        return nullptr;
    auto* item = new Item;
    item->SetEntry(contract);
    item->RollInstanceValues();
    item->SetBoundEntry(type->Entry);
    item->SetStackCount(ItemBase::kDoorStackCount);
    g_spawnSystem->AddRarityModifiers(item, rarity, level);
    const int typeLevel = DatabaseEntry::GetInt(type->Entry, "Level");
    // The type's level counts from the difficulty's start: start 36 and type level 5 give 40. A
    // type without a level uses the requested one.
    item->ItemLevel = typeLevel > 0 ? start + typeLevel - 1 : level;
    // A guard's price and upkeep grow with its level.
    item->EgoLevel = item->ItemLevel;
    // Reset after the levels are set, so that no value cached for an earlier level survives.
    item->CachedValue = -1;
    item->CachedGuardTax = -1;
    return item;
}

Item* Vendor::CreateCrewItem() const
{
    const Covenant* covenant = GetCovenant();
    const DatabaseEntry* definition = covenant ? covenant->GetDefinitionEntry() : nullptr;
    if (!definition || !g_spawnSystem)
        return nullptr;
    // Walks Crew0, Crew1 and so on until a name is missing, so a gap in the numbering hides all
    // later entries. The first one that names this vendor's covenant is used.
    for (int i = 0;; ++i)
    {
        DatabaseEntry* crew = FindEntry(FormatString("Crew%d", i));
        if (!crew)
            return nullptr;
        if (DatabaseEntry::GetString(crew, "Covenant") == definition->Name())
            return g_spawnSystem->GenerateItem(vendorLevel, false, 0, GetMagicChance(), 0, MinSpread, MaxSpread,
                                               AboveLevelChance, AboveLevelSpread, crew, 0, kMaxRarity, false,
                                               false, position.cell);
    }
}

// An item with no entry prescribed. It uses the spawn system unchecked; GenerateStock has made
// sure of it before any candidate is made.
Item* Vendor::MakeGeneralCandidate() const
{
    return g_spawnSystem->GenerateItem(vendorLevel, false, 0, GetMagicChance(), 0, MinSpread, MaxSpread,
                                       AboveLevelChance, AboveLevelSpread, nullptr, 0, kMaxRarity, false, false,
                                       position.cell);
}

// Draws one id between the ids of two marker entries, in whichever order they stand, so the goods
// must lie between them in the database. An id that is no item or has no spawn chance is not drawn
// again; a general candidate takes its place.
Item* Vendor::MakeGoodsCandidate(bool goods) const
{
    const DatabaseEntry* first = FindEntry("GoodNonLethalWeaponsMild");
    const DatabaseEntry* last = FindEntry("GoodHerbicide");
    if (first && last && g_database)
    {
        DatabaseEntry* drawn =
            g_database->GetEntryById(RangeOf(std::min(first->Id(), last->Id()), std::max(first->Id(), last->Id())));
        if (drawn && DatabaseEntry::GetTypeId(drawn) == g_database->TypeIndex("Item") &&
            DatabaseEntry::GetFloat(drawn, "SpawnChance") > 0.0f)
        {
            // Ordered goods are made for the world's highest monster level, goods that come up by
            // chance for the vendor's level.
            const int level = goods && g_world ? g_world->maxMonsterLevel : vendorLevel;
            return g_spawnSystem->GenerateItem(level, false, 0, GetMagicChance(), 0, MinSpread, MaxSpread,
                                               AboveLevelChance, AboveLevelSpread, drawn, 0, kMaxRarity, false,
                                               false, position.cell);
        }
    }
    return MakeGeneralCandidate();
}

// The sources are tried in a fixed order and each roll is made only if the earlier ones failed. If
// the technology and item skews both had a chance of one half, half of the candidates reaching
// them would be technology, a quarter skewed items and a quarter general. The result may be null,
// and the caller owns it.
Item* Vendor::MakeCandidate(bool goods, bool crewNext) const
{
    if (crewNext)
        return CreateCrewItem();
    if (goods)
        return MakeGoodsCandidate(true);
    const Covenant* covenant = GetCovenant();
    const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
    if (definition && Chance(definition->VendorGoodsChance))
        return MakeGoodsCandidate(false);
    if (covenant && Chance(VendorRaceTechSkewChance))
    {
        DatabaseEntry* technology = nullptr;
        if (definition && !definition->ResearchTechName.empty())
        {
            float total = 0.0f;
            // A technology without a multiplier weighs 1 and a negative multiplier counts as 0.
            // The second loop must weigh them the same way, or the draw would not match the total.
            for (std::size_t i = 0; i < definition->ResearchTechName.size(); ++i)
                total += i < definition->ResearchTechPriorityMult.size()
                             ? std::max(0.0f, definition->ResearchTechPriorityMult[i])
                             : 1.0f;
            float draw = g_random ? g_random->Float() * total : 0.0f;
            for (std::size_t i = 0; i < definition->ResearchTechName.size() && !technology; ++i)
            {
                const float weight = i < definition->ResearchTechPriorityMult.size()
                                         ? std::max(0.0f, definition->ResearchTechPriorityMult[i])
                                         : 1.0f;
                // With weights 1 and 3 a draw of 2.5 passes the first, drops to 1.5 and takes the
                // second. The last name is taken regardless, which covers rounding. If the chosen
                // name has no entry, the draw turns negative below and the next name is tried.
                if (draw < weight || i + 1 == definition->ResearchTechName.size())
                    technology = FindEntry(definition->ResearchTechName[i]);
                draw -= weight;
            }
        }
        if (technology)
            return g_spawnSystem->CreateItem(technology, vendorLevel,
                                             g_spawnSystem->RollRarity(GetMagicChance(), 0, kMaxRarity));
        return MakeGeneralCandidate();
    }
    if (covenant && Chance(VendorRaceSkewChance))
    {
        DatabaseEntry* skew = nullptr;
        if (definition && !definition->VendorItemSkew.empty())
            skew = FindEntry(definition->VendorItemSkew[std::size_t(IntBelow(int(definition->VendorItemSkew.size())))]);
        if (skew)
            return g_spawnSystem->CreateItem(skew, vendorLevel,
                                             g_spawnSystem->RollRarity(GetMagicChance(), 0, kMaxRarity));
    }
    return MakeGeneralCandidate();
}

// Permissions come first and vetoes last, so nothing listed as allowed can override a veto. The
// item is only judged here; deleting a refused one is up to the caller.
bool Vendor::AcceptsCandidate(Item* item, const Sentient* customer) const
{
    const bool weapon = item->IsWeapon();
    const bool armor = item->IsBodyArmor() || item->ItemRequirement == ItemRequirement::Shield;
    bool accepted = (AllowWeapons && weapon) || (AllowArmor && armor) || (AllowCrew && item->Crew) ||
                    (AllowMisc && !weapon && !armor && !item->Crew);
    // Matters only for potions the categories above refused, for example when AllowMisc is off.
    if (!accepted && AllowPotions && item->ItemType == ItemType::Potion && Chance(KeepPotionChance))
        accepted = true;
    // Allowing potions by type also lets in fillable items of type Other.
    for (int type : allowedItemTypes)
        if (item->ItemType == type || (type == ItemType::Potion && item->ItemType == ItemType::Other && item->CanBeFilled))
            accepted = true;
    for (int requirement : allowedRequirements)
        if (item->ItemRequirement == requirement)
            accepted = true;
    // An item the customer cannot use is refused only when the roll succeeds, so some still get
    // through; one that may not spawn on vendors is refused outright.
    if ((customer && !item->CanBeUsedBy(customer, true, false) && Chance(ClassSkewChance)) || !item->CanSpawnOnVendor)
        accepted = false;
    if (accepted && (item->GetValue(true) <= 0 || item->NoBuy))
        accepted = false;
    return accepted;
}

// Makes new content for one slot. Restock marks a replacement during trade rather than a first
// fill, forced skips the refill roll and the CanRestock check, and goods asks for covenant goods.
// The early returns leave the slot as it is, whereas a failed generation empties it.
void Vendor::GenerateStock(int slot, bool restock, bool forced, bool goods)
{
    if (!IsValidSlot(slot))
        return;
    Item* current = GetStockItem(slot);
    if (current && current->ItemType == ItemType::Other && g_game && g_game->IsQuestItemReserved(current))
        return;
    // Only an empty slot has to pass this roll; an occupied one goes straight on to replacement.
    if (restock && !forced && !current && !Chance(GetRefillChance()))
        return;
    switch (GetSlotKind(slot))
    {
    case kGuardStock:
        PutInSlot(slot, CreateGuardItem(vendorLevel, g_spawnSystem ? g_spawnSystem->RollRarity(GetMagicChance(), 0, kMaxRarity) : 0));
        return;
    case kRandomStock:
        break;
    case kUnassigned:
        PutInSlot(slot, nullptr);
        return;
    // Held, buyback and market slots are not filled here, so callers may pass any slot.
    default:
        return;
    }
    if (restock && !CanRestock && !forced)
        return;
    // The limit holds back first fills and level changes, not restocks, though restocks that reach
    // the end are counted too.
    if (!restock && randomItemLimit != 0 && randomItemsMade >= randomItemLimit)
        return;
    if (!g_spawnSystem)
        return;
    if (AllowPets)
    {
        PutInSlot(slot, CreateGuardItem(vendorLevel, g_spawnSystem->RollRarity(GetMagicChance(), 0, kMaxRarity)));
        return;
    }
    if (AllowMisc && g_gameData && Chance(g_gameData->CraftingItemChance))
    {
        PutInSlot(slot, g_spawnSystem->CreateCraftingItemForLevel(vendorLevel, GetMagicChance()));
        return;
    }
    // A random player stands in as the customer for the usability check. With nobody in the game
    // the slot stays unchanged.
    Player* customer = g_game ? g_game->GetRandomPlayer() : nullptr;
    if (!customer)
        return;

    Item* result = nullptr;
    if (!potentialItems.empty())
    {
        DatabaseEntry* entry = FindEntry(potentialItems[std::size_t(IntBelow(int(potentialItems.size())))]);
        // Every listed entry missing: the slot keeps what it has rather than being emptied for good.
        if (!entry && std::none_of(potentialItems.begin(), potentialItems.end(),
                                   [](const std::string& name) { return FindEntry(name) != nullptr; }))
            return;
        if (entry)
            result = g_spawnSystem->GenerateItem(vendorLevel, false, 0, GetMagicChance(), 0, MinSpread, MaxSpread,
                                                 AboveLevelChance, AboveLevelSpread, entry, 0, kMaxRarity, false,
                                                 false, position.cell);
    }
    else
    {
        // A restock gets a single try, so a refused candidate leaves the slot empty and the old
        // item gone.
        const int tries = restock ? 1 : MaxItemGenerationTries;
        const Covenant* covenant = GetCovenant();
        const DatabaseEntry* definition = covenant ? covenant->GetDefinitionEntry() : nullptr;
        bool crewNext = false;
        for (int attempt = 0; attempt < tries && !result; ++attempt)
        {
            Item* candidate = MakeCandidate(goods, crewNext);
            crewNext = false;
            if (!candidate)
                continue;
            bool accepted = AcceptsCandidate(candidate, customer);
            // Crew of another covenant is refused, and the next attempt, if one is left, asks for
            // crew of the vendor's own covenant. The flag lasts for that one attempt.
            if (accepted && candidate->Crew && definition &&
                DatabaseEntry::GetString(candidate->GetEntry(), "Covenant") != definition->Name())
            {
                accepted = false;
                crewNext = true;
            }
            if (accepted)
                result = candidate;
            else
                delete candidate;
        }
    }
    if (result)
        RollStackCount(result, MaxPotionStack);
    PutStockAndTell(slot, result);
    // Only items of at least Set rarity in cell 0 are announced; a gambler's stock, which stays
    // unidentified, is not.
    if (result && !Gambler && position.cell == 0 && result->Rarity >= ItemRarity::Set && g_game)
    {
        const Covenant* covenant = GetCovenant();
        std::string vendorName = GetDisplayName(false, true);
        if (covenant)
            vendorName += " " + covenant->GetName();
        g_game->SendNpcMessage(false, "GoodItemForSale",
                               FormatString("%s %s", result->GetDisplayName(false, false).c_str(), vendorName.c_str()),
                               0, nullptr, nullptr, nullptr, nullptr);
    }
    ++randomItemsMade;
}

void Vendor::Update(float dt)
{
    Actor::Update(dt);
    if (!g_game || g_game->GetEntity(entityId) != this)
        return;
    const bool anyPlayer = !g_game->players.empty();
    // A vendor with its own level stocks up here once it has a covenant and a player is present.
    // One that goes by its customer's level stays at -1 until PrepareStockFor.
    if (vendorLevel == -1)
    {
        if (!GetCovenant())
            return;
        if (UseVendorLevel && anyPlayer)
        {
            vendorLevel = GetEffectiveLevel();
            RestockAll();
        }
        if (vendorLevel == -1)
            return;
    }
    int target = vendorLevel;
    if (UseVendorLevel)
        target = GetEffectiveLevel();
    else if (anyPlayer)
    {
        int lowest = 0, average = 0, highest = 0;
        g_game->GetPlayerLevelRange(lowest, average, highest, nullptr);
        // Without its own level the vendor follows the lowest player level; with no players the
        // target stays at the present level.
        target = lowest;
    }
    if (target != vendorLevel)
    {
        // The new level is stored first because generation reads it. The first kLevelSlots slots
        // are then made anew even if occupied, apart from reserved quest items.
        vendorLevel = target;
        if (!GuardVendor)
            for (int slot = 0; slot < kLevelSlots; ++slot)
                GenerateStock(slot, false, false, false);
    }
    if (restockTimer.IsExpired())
        RestockOneSlot();
}

void Vendor::RestockOneSlot()
{
    // Restarted before anything else, so a restock skipped because of an open window waits a full
    // interval. The slot is drawn from the whole row: in an ordinary row of 20 only 15 slots hold
    // random stock, and a draw of the other five changes nothing.
    restockTimer.Start();
    PayMarketMoney();
    // A customer's open window keeps its stock as shown.
    if (!g_game || !g_game->IsVendorInUse(this))
        GenerateStock(IntBelow(slotCount), true, false, false);
}

void Vendor::PayMarketMoney()
{
    Covenant* covenant = GetCovenant();
    if (marketMoney <= 0 || !g_gameData || !g_gameData->VendorsUseRealMoney || !covenant)
        return;
    // Rounded up so that small sums also run out: 101 at a share of 0.25 pays 26 and keeps 75, and
    // a remaining 1 is paid in full. The clamp keeps the payment within what is there.
    const int paid =
        std::clamp(int(std::ceil(double(marketMoney) * g_gameData->VendorMarketSellPercent)), 0, marketMoney);
    if (g_gameData->UseCrystalsAsGold)
        covenant->stats.AddClamped(CovenantStat::Money, paid, g_gameData->MaxMoney);
    else if (auto* leader = SentientCast<Sentient>(covenant->GetLeader()))
        leader->GiveMoneyCapped(paid);
    marketMoney -= paid;
}

void Vendor::OrderNewItem()
{
    // The upper bound is the last random slot of an ordinary vendor, and slots 0 to 3 are left
    // out. Being forced, an order also works where CanRestock is off.
    GenerateStock(RangeOf(4, slotCount - 6), true, true, false);
}

void Vendor::OrderNewGoodsItem()
{
    GenerateStock(RangeOf(4, slotCount - 6), true, true, true);
}

// A level of -1 stands for the vendor's level. The item skips AcceptsCandidate, so the vendor's
// filters do not apply to it.
bool Vendor::AddItemFromEntry(DatabaseEntry* entry, int level, bool keepLevel)
{
    if (!entry || !g_spawnSystem)
        return false;
    if (level == -1)
        level = vendorLevel;
    Item* item = g_spawnSystem->GenerateItem(level, false, 0, 0, 0, 0, 0, 0.0f, 0, entry, 0, kMaxRarity, false,
                                             true, position.cell);
    if (!item)
        return false;
    Item::UpdateMaxDurability(item, nullptr);
    if (keepLevel)
        item->ItemLevel = level;
    int slot = -1;
    for (int s = 0; s < slotCount && slot < 0; ++s)
        if (GetSlotKind(s) == kRandomStock && !GetStockItem(s))
            slot = s;
    // With no free random slot, one in the fixed range is overwritten and its item deleted.
    if (slot < 0)
        slot = RangeOf(kAddItemLowSlot, kAddItemHighSlot);
    PutInSlot(slot, item);
    return true;
}

// Not a pure query: a vendor without stock is filled first, and it may turn towards the player.
// Dead vendors and pet vendors report false whatever they hold.
bool Vendor::HasRandomStock()
{
    PrepareForCustomer(g_game ? g_game->GetRandomPlayer() : nullptr);
    if (IsDead() || AllowPets)
        return false;
    for (int slot = 0; slot < slotCount; ++slot)
        if (GetSlotKind(slot) == kRandomStock && GetStockItem(slot))
            return true;
    return false;
}

int Vendor::StealRandomStock(int count, int& totalValue)
{
    int taken = 0;
    for (int pass = 0; pass < count; ++pass)
    {
        // Collected anew on each pass, because the pass before has emptied a slot. Asking for 5
        // with 3 in stock takes 3.
        std::vector<int> stocked;
        for (int slot = 0; slot < slotCount; ++slot)
            if (GetSlotKind(slot) == kRandomStock && GetStockItem(slot))
                stocked.push_back(slot);
        if (stocked.empty())
            continue;
        const int slot = stocked[std::size_t(IntBelow(int(stocked.size())))];
        // The value is read before PutInSlot deletes the item. It is added to the caller's total,
        // which is not reset here.
        totalValue += GetStockItem(slot)->GetValue(true);
        PutInSlot(slot, nullptr);
        ++taken;
    }
    return taken;
}

// Compares the entry itself, so an item of a derived entry does not count. All slots are searched,
// including held and buyback ones.
bool Vendor::HasItemOfEntry(const DatabaseEntry* entry, int minimumLevel) const
{
    if (!entry)
        return false;
    for (int slot = 0; slot < slotCount; ++slot)
        if (const Item* item = GetStockItem(slot); item && item->GetEntry() == entry && item->ItemLevel >= minimumLevel)
            return true;
    return false;
}

float Vendor::GetRepairPriceFactor() const
{
    const Covenant* covenant = GetCovenant();
    return covenant ? covenant->GetRepairCostMult() : 1.0f;
}

bool Vendor::CanUseInventoryGroup(int group) const
{
    return group != G::Loot;
}

bool Vendor::CanAdventure(int flag) const
{
    // A flag other than 0 skips the check for nearby players and leaves the decision to the base
    // class.
    if (!flag && IsPlayerWithin(kStayNearPlayerRange))
        return false;
    return Actor::CanAdventure(flag);
}

// Goes by the slot's kind alone, so the slot returned may be empty.
int Vendor::FindBaseConsumableStock() const
{
    for (int slot = 0; slot < slotCount; ++slot)
        if (GetSlotKind(slot) == kBaseConsumableKind)
            return slot;
    return -1;
}

// LoadRecruitState reads in this same order: base state, level, stock, market money. A change here
// needs the same change there.
void Vendor::SaveRecruitState(MessageBuffer& buffer)
{
    Actor::SaveRecruitState(buffer);
    buffer.WriteInt(vendorLevel);
    if (inventory)
        inventory->WriteGroup(buffer, G::Loot, true);
    buffer.WriteInt(marketMoney);
}

bool Vendor::LoadRecruitState(MessageBuffer& buffer, int version)
{
    if (!Actor::LoadRecruitState(buffer, version))
        return false;
    // Reads from the same buffer that ReadGroup uses, so the calls must stay in the order of the
    // data.
    CheckedReader in(buffer);
    const int level = in.Int();
    if (!in.ok || !inventory || !inventory->ReadGroup(buffer, false, true, version, G::Loot))
        return false;
    const int money = in.Int();
    if (!in.ok)
        return false;
    // Assigned only after every read has succeeded, so a failed load keeps the old level and
    // money. A saved level of -1 leaves the first stocking still to come.
    vendorLevel = level;
    marketMoney = money;
    restockTimer.Start();
    return true;
}
