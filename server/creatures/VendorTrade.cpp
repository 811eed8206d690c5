// The trades between a customer and a vendor: buying, selling into the buyback queue or the market
// slot, gambling and custom orders, with the money and reputation that move with them. Refusals are
// silent except for the three "msg" lines.
#include "server/creatures/Vendor.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace G = InventoryGroupIndex;

namespace
{
constexpr const char* kMoneySound = "Sounds/Items/money.wav";
constexpr const char* kGambleSuccessSound = "Sounds/gamblingSuccess.ogg";
constexpr const char* kGambleFailureSound = "Sounds/gamblingFailure.ogg";

// key is one of the text keys between double dollar signs and is set in quotes within the command,
// so it must not contain a quote itself. A null customer gets nothing.
void SendTradeMessage(Sentient* customer, const char* key)
{
    if (customer)
        customer->SendCommandToClient(FormatString("msg %d \"%s\" %d %d %d %d", Vendor::kMessageKind, key, 1, 0, -1, -1));
}

void PlayAt(const Sentient* customer, const char* sound)
{
    if (customer)
        customer->PlaySound(sound, Vendor::kTradeSoundVolume, 1.0f);
}

bool IsDeadVendor(const Vendor* vendor)
{
    return vendor->IsDead(); // max health above 0 and health at or below 0
}

// Missing game data counts as no real money. Code that has seen true here may therefore use
// g_gameData without testing it again, as SellSlotToMarket does.
bool UsesRealMoney()
{
    return g_gameData && g_gameData->VendorsUseRealMoney;
}

int MaxMoney()
{
    return g_gameData ? g_gameData->MaxMoney : 0;
}

// A single piece of a stack: the same entry, its identification and count 1.
Item* SplitOne(const Item* stack)
{
    // The caller owns the new piece and must lower the stack's count itself; the stack is left as
    // it was.
    auto* piece = new Item;
    piece->SetEntry(stack->GetEntry());
    piece->RollInstanceValues();
    // This must follow RollInstanceValues: the copy puts the stack's own values over the fresh
    // roll, so buying one piece cannot reroll it.
    ItemBase::CopyRolledValues(stack, piece);
    piece->Identified = stack->Identified;
    piece->ItemLevel = stack->ItemLevel;
    piece->SetStackCount(1);
    return piece;
}

// Offers the item to the customer's inventory at the wanted place (anywhere when it is not a real
// one). True when the customer took it; the item may then already be merged and gone.
// Trades are logged with where the goods now lie, so a log tells which place a sale filled.
std::string PlaceOfEntry(Sentient* customer, const std::string& entry)
{
    // The search goes by entry name because the sold item may already be merged into another
    // stack. It stops at the first match, so a customer who held the same goods earlier in the
    // bags gets that earlier place logged. With no match in the four bags the result is "-1 -1".
    InventoryBase* inventory = customer ? customer->GetInventory() : nullptr;
    for (int group = G::Bag1; inventory && group <= G::Bag4; ++group)
        for (int slot = 0; slot < inventory->GetGroupSize(group); ++slot)
            if (const ItemBase* item = inventory->GetItem(group, slot); item && item->GetEntryName() == entry)
                return FormatString("%d %d", group, slot);
    return "-1 -1";
}

void LogTrade(const char* what, const Vendor* vendor, const std::string& entry, long long price, const std::string& place)
{
    LogPrint(FormatString("Vendor %s - %s %s for %lld at %s\n", what, vendor->GetEntryName().c_str(), entry.c_str(),
                          price, place.c_str()));
}

bool Offer(Sentient* customer, Item* item, int group, int slot)
{
    // Only a Player can choose the place. Any other customer gets the item in the Main group and
    // the wanted group and slot are ignored. On false the caller still owns the item and has to
    // delete it or put it back.
    if (auto* player = PlayerCast<Player>(customer))
        return player->ReceiveItem(item, group, slot);
    return customer->GiveItem(item, G::Main, true) != Sentient::kGiveRefused;
}

InventoryGroup* GroupOf(Sentient* sentient, int group)
{
    InventoryBase* inventory = sentient ? sentient->GetInventory() : nullptr;
    return inventory ? inventory->GetGroup(group) : nullptr;
}

void UpdateBagSizes(Vendor* vendor)
{
    if (InventoryBase* inventory = vendor->GetInventory())
        inventory->UpdateBagSizes();
}

// The slot's item leaves it without being destroyed.
void ReleaseSlot(Vendor* vendor, int slot)
{
    if (InventoryBase* inventory = vendor->GetInventory())
        inventory->ClearSlot(slot, G::Loot);
}

// Places the pointer directly instead of through PutInSlot, which would delete what the slot
// holds. Callers empty the slot first, so no item is lost here.
void RestoreSlot(Vendor* vendor, int slot, Item* item)
{
    if (InventoryBase* inventory = vendor->GetInventory())
        inventory->SetItem(G::Loot, slot, item, false, false);
}

// The commas go in from the right, so earlier positions stay valid. For 1234567 the first goes in
// at 4, giving 1234,567, the second at 1, and the result is +1,234,567. A value of -1500 becomes
// -1,500.
std::string WithThousands(long long value)
{
    std::string digits = std::to_string(std::llabs(value));
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return (value < 0 ? "-" : "+") + digits;
}
} // namespace

// The kind belongs to the slot and not to its item, so the answer stays the same after the item
// has left; CustomerBuys relies on that. A null vendor or a slot outside the assigned kinds gives
// false, as in the two tests below.
bool Vendor::IsBuybackSlot(const Vendor* vendor, int slot)
{
    return vendor && slot >= 0 && slot < int(vendor->slotKinds.size()) && vendor->slotKinds[std::size_t(slot)] == kBuyback;
}

bool Vendor::IsHeldSlot(const Vendor* vendor, int slot)
{
    return vendor && slot >= 0 && slot < int(vendor->slotKinds.size()) && vendor->slotKinds[std::size_t(slot)] == kHeld;
}

bool Vendor::IsMarketSlot(const Vendor* vendor, int slot)
{
    return vendor && slot >= 0 && slot < int(vendor->slotKinds.size()) && vendor->slotKinds[std::size_t(slot)] == kMarket;
}

float Vendor::GetPriceFactor(int slot, const Vendor* vendor)
{
    // A buyback item costs the share of its value that GetSellPercent gives, so the customer does
    // not pay the full price for it. If that share were 0.25, an item worth 200 would cost 50. An
    // empty slot, or one of another kind, has factor 1.
    const Item* item = vendor ? vendor->GetStockItem(slot) : nullptr;
    if (item && IsBuybackSlot(vendor, slot) && g_gameData)
        return g_gameData->GetSellPercent(float(item->GetValue(false)));
    return 1.0f;
}

int Vendor::GetVendorMoney() const
{
    const Covenant* covenant = GetCovenant();
    return covenant ? covenant->stats.Get(CovenantStat::Money) : GetStat(CharacterStat::Money);
}

// Neither branch takes the money below zero: the covenant's is clamped at 0, and the vendor's own
// payment is cut to what it has. An amount that is too large is therefore paid only in part,
// without any report, so callers compare with GetVendorMoney first.
void Vendor::PayFromVendor(int amount)
{
    if (Covenant* covenant = GetCovenant())
        covenant->stats.SubtractClamped(CovenantStat::Money, amount, 0);
    else
        AddMoney(-std::min(amount, GetStat(CharacterStat::Money)));
}

void Vendor::GiveMoneyCapped(int amount)
{
    // Without real money a vendor's takings simply vanish. With it they go to the covenant when
    // there is one, held to MaxMoney.
    if (!UsesRealMoney())
        return;
    if (Covenant* covenant = GetCovenant())
        covenant->stats.AddClamped(CovenantStat::Money, amount, MaxMoney());
    else
        Sentient::GiveMoneyCapped(amount);
}

void Vendor::ApplyTradeReputation(const Vendor* vendor, Sentient* customer)
{
    if (!vendor || !customer || vendor->ReputationChange == 0)
        return;
    const int level = customer->GetStat(CharacterStat::Level);
    // LoseReputation takes a positive amount and its result is negated, so applied carries the
    // sign of the change. The message shows what was really applied, which may differ from
    // ReputationChange, and nothing is sent when that is 0.
    const int applied = vendor->ReputationChange > 0 ? customer->GainReputation(vendor->ReputationChange, level)
                                                     : -customer->LoseReputation(-vendor->ReputationChange, level);
    if (applied != 0)
        customer->SendCommandToClient(
            FormatString("dmg %d %s$$rp$$", customer->entityId, WithThousands(applied).c_str()));
}

void Vendor::CustomerBuys(Vendor* vendor, Sentient* customer, int slot, int targetGroup, int targetSlot)
{
    if (!vendor || !customer)
        return;
    if (IsDeadVendor(vendor))
    {
        SendTradeMessage(customer, "$$VendorIsDead$$");
        return;
    }
    Item* item = vendor->GetStockItem(slot);
    if (!item)
        return;
    // Everything a gambler offers is a gamble except the items in its buyback slots, which are
    // bought back in the normal way below.
    if (vendor->Gambler && !IsBuybackSlot(vendor, slot))
    {
        Gamble(vendor, customer, slot, item, targetGroup, targetSlot);
        return;
    }
    // The price is worked out in 64 bits, because the level factor can push it past the int range.
    // It is clamped only after that multiplication, so the int casts further down lose nothing.
    long long price = (long long)std::floor(double(item->GetValue(false)) * GetPriceFactor(slot, vendor));
    if (item->PerLevelCost)
        price *= vendor->GetEffectiveLevel();
    price = std::clamp(price, 0LL, (long long)INT32_MAX);
    Covenant* payingCovenant = nullptr;
    if (item->BuyWithCrystals)
    {
        // Such items are paid from the Money of the customer's own covenant. A customer without a
        // covenant cannot buy them, however much money he carries.
        payingCovenant = customer->GetCovenant();
        if (!payingCovenant || payingCovenant->stats.Get(CovenantStat::Money) < price)
            return;
    }
    else if (customer->GetStat(CharacterStat::Money) < price)
        return;

    // These are read before the item is offered, because a player's inventory may merge it into a
    // stack and destroy it. Neither item nor bought may be used after a successful Offer.
    const bool crew = item->Crew;
    const std::string entry = item->GetEntryName();
    const int sellValue = item->GetSellValue();
    const bool split = item->IsStacked();
    Item* bought = split ? SplitOne(item) : item;
    // The goods leave the vendor before they are offered, so a single item is never held by both
    // sides. A refusal below undoes exactly this step: a split piece is deleted and counted back,
    // a whole item returns to its slot.
    if (split)
        item->SetStackCount(item->StackCount - 1);
    else
        ReleaseSlot(vendor, slot);
    if (!Offer(customer, bought, targetGroup, targetSlot))
    {
        if (split)
        {
            delete bought;
            item->SetStackCount(item->StackCount + 1);
        }
        else
            RestoreSlot(vendor, slot, item);
        return;
    }
    if (!split)
        UpdateBagSizes(vendor);

    // Payment comes only after the customer has taken the goods, so a full inventory costs
    // nothing.
    if (payingCovenant)
        payingCovenant->stats.SubtractClamped(CovenantStat::Money, int(price), 0);
    else
        customer->AddMoney(-int(price));
    // The price of crew is taken from the buyer but not credited to the vendor.
    if (UsesRealMoney() && !crew)
        vendor->GiveMoneyCapped(int(price));
    ApplyTradeReputation(vendor, customer);
    // Buying back reports the sell value as a negative amount, the counterpart of the positive
    // price CustomerSells reports when it takes an item. Other sales report the price paid.
    if (Covenant* covenant = vendor->GetCovenant())
        covenant->OnTrade(IsBuybackSlot(vendor, slot) ? -sellValue : int(price), 0, customer);
    LogTrade("sold", vendor, entry, price, PlaceOfEntry(customer, entry));
    PlayAt(customer, kMoneySound);
}

void Vendor::SellSlotToMarket(int slot, Vendor* vendor)
{
    // Turns the slot's item into marketMoney, which is paid out later, when the restock timer runs
    // out. Without real money or a covenant nothing happens and the item stays in the slot, so
    // callers must still deal with it.
    Item* item = vendor ? vendor->GetStockItem(slot) : nullptr;
    if (!item || !UsesRealMoney() || !vendor->GetCovenant())
        return;
    const float value = float(item->GetValue(false));
    // The sum is rounded down once, at the end. With a value of 1000, a sell share of 0.25 and a
    // multiplier of 2, marketMoney grows by 500.
    vendor->marketMoney += int(std::floor(double(g_gameData->GetSellPercent(value)) * value *
                                          g_gameData->VendorMarketValueMult));
    vendor->PutInSlot(slot, nullptr);
    UpdateBagSizes(vendor);
}

void Vendor::CustomerSells(Vendor* vendor, Sentient* customer, int sourceGroup, int sourceSlot,
                           int vendorSlot)
{
    if (!vendor || !customer)
        return;
    if (IsDeadVendor(vendor))
    {
        SendTradeMessage(customer, "$$VendorIsDead$$");
        return;
    }
    // Loot is the group in which vendors keep their stock; it is not accepted as a source here.
    if (sourceGroup == G::Loot)
        return;
    InventoryGroup* source = GroupOf(customer, sourceGroup);
    Item* item = source && sourceSlot >= 0 && sourceSlot < source->GetSlotCount()
                     ? ItemCast<Item>(source->GetItem(sourceSlot))
                     : nullptr;
    if (!item || item->GrantsBoardEnemy() || item->NoDrop)
        return;
    // A guard vendor takes nothing but guard items, and any vendor needs CanBuyGuardItems to take
    // those.
    const bool guardItem = item->IsGuardItem();
    if ((guardItem && !vendor->CanBuyGuardItems) || (!guardItem && vendor->GuardVendor))
        return;
    const bool market = IsMarketSlot(vendor, vendorSlot);

    const bool quest = g_game && g_game->IsQuestItemForActor(vendor, item);
    const bool split = item->IsStacked();
    // A quest takes one piece of a stack: it pays for that piece, not for the whole stack.
    const int price = quest ? item->GetValue(!split) : item->GetSellValue();
    // An item put into the market slot earns the customer no money, so the vendor's purse is not
    // checked for it either. The covenant is told of it below with twice the price and a 1 as the
    // second argument.
    if (!market)
    {
        if (UsesRealMoney())
        {
            // The check comes before anything has changed hands, so a refusal leaves the item and
            // both purses as they were.
            if (vendor->GetVendorMoney() < price)
            {
                SendTradeMessage(customer, "$$VendorNotEnoughMoney$$");
                return;
            }
            vendor->PayFromVendor(price);
        }
        Covenant* sellerCovenant = customer->GetCovenant();
        // The proceeds of a guard item go to the seller's covenant when there is one, otherwise to
        // the seller.
        if (guardItem && sellerCovenant)
            sellerCovenant->stats.Add(CovenantStat::Money, price);
        else
            customer->GiveMoneyCapped(price);
    }

    Item* sold = item;
    if (split)
    {
        sold = SplitOne(item);
        item->SetStackCount(item->StackCount - 1);
    }
    else if (InventoryBase* inventory = customer->GetInventory())
        inventory->ClearSlot(sourceSlot, sourceGroup);

    const int n = vendor->slotCount;
    // The buyback queue has two places: with 25 slots, 23 holds the newest item and 22 the one
    // before. Sell A, B and C in turn: A goes to 23, then moves to 22 as B arrives; C then pushes
    // A out and B to 22. Apart from the market slot, the vendorSlot asked for has no influence.
    int destination = n - 2;
    if (market)
    {
        destination = vendorSlot;
        // The item already in the market slot is turned into money first, because the PutInSlot
        // below deletes whatever is still there.
        SellSlotToMarket(destination, vendor);
    }
    else if (vendor->GetStockItem(n - 2))
    {
        SellSlotToMarket(n - 3, vendor);
        // Without a market sale the oldest buyback item is deleted, never overwritten in place.
        vendor->PutInSlot(n - 3, nullptr);
        Item* newest = vendor->GetStockItem(n - 2);
        // The slot is cleared without deleting, since the item lives on in the older place and
        // PutInSlot below would otherwise destroy it.
        ReleaseSlot(vendor, n - 2);
        RestoreSlot(vendor, n - 3, newest);
    }
    vendor->PutInSlot(destination, sold);
    if (g_game)
        g_game->OnVendorItemSold(vendor, destination);
    if (Covenant* covenant = vendor->GetCovenant(); covenant && !quest)
        covenant->OnTrade(market ? 2 * price : price, market ? 1 : 0, customer);
    customer->RecalculateStats(false);
    LogTrade("bought", vendor, sold->GetEntryName(), market ? 0 : price, FormatString("%d %d", G::Loot, destination));
    PlayAt(customer, kMoneySound);
}

void Vendor::CustomerGambles(int slot, Vendor* vendor, Sentient* customer, int targetGroup, int targetSlot)
{
    if (!vendor || !customer)
        return;
    if (IsDeadVendor(vendor))
    {
        SendTradeMessage(customer, "$$VendorIsDead$$");
        return;
    }
    Item* item = vendor->GetStockItem(slot);
    if (!item || IsBuybackSlot(vendor, slot))
        return;
    // A vendor that is no gambler can still take gambles when its covenant allows them.
    if (!vendor->Gambler)
    {
        const Covenant* covenant = vendor->GetCovenant();
        if (!covenant || !covenant->CanGamble())
            return;
    }
    Gamble(vendor, customer, slot, item, targetGroup, targetSlot);
}

void Vendor::Gamble(Vendor* vendor, Sentient* customer, int slot, Item* displayed, int targetGroup, int targetSlot)
{
    if (!vendor || !customer || !displayed || !g_gameData)
        return;
    // Rounded up, unlike the price of a normal purchase, which is rounded down.
    const long long price = (long long)std::ceil(double(g_gameData->GamblePriceMult) * displayed->GetValue(false));
    if (customer->GetStat(CharacterStat::Money) < price)
        return;
    // The chance itself is drawn anew for each gamble, between the vendor's two limits. Without a
    // random source the gamble is lost.
    const float chance =
        g_random ? g_random->Lerp(vendor->MinGambleSucessChance, vendor->MaxGambleSucessChance) : 0.0f;
    if (g_random && g_random->Chance(chance))
    {
        const int displayedRarity = displayed->Rarity;
        DatabaseEntry* base = ItemBase::FindBaseItemEntry(displayed->GetEntry(), displayedRarity);
        // A win makes a new item from the base of the displayed one, at its level and at least one
        // rarity higher: a displayed 3 asks for 4 to 8. The min keeps a displayed 8 at 8 instead
        // of asking for 9.
        Item* made = g_spawnSystem && base
                         ? g_spawnSystem->GenerateItem(displayed->ItemLevel, false, 0, vendor->GetMagicChance(), 0, -1,
                                                       -1, -1.0f, -1, base, std::min(displayedRarity + 1, kTopRarity),
                                                       kTopRarity, false, false, vendor->position.cell)
                         : nullptr;
        // A gamble that makes nothing charges nothing.
        if (!made)
        {
            PlayAt(customer, kGambleFailureSound);
            return;
        }
        made->Identified = true;
        if (!Offer(customer, made, targetGroup, targetSlot))
        {
            delete made;
            return;
        }
        // The displayed item is destroyed only once the customer has accepted the new one.
        vendor->PutInSlot(slot, nullptr);
        PlayAt(customer, displayedRarity > ItemRarity::Normal ? kGambleSuccessSound : kGambleFailureSound);
    }
    else
    {
        // A lost gamble still hands over the displayed item itself, and the full gamble price is
        // due below.
        ReleaseSlot(vendor, slot);
        if (!Offer(customer, displayed, targetGroup, targetSlot))
        {
            RestoreSlot(vendor, slot, displayed);
            return;
        }
        UpdateBagSizes(vendor);
        PlayAt(customer, kGambleFailureSound);
    }
    customer->AddMoney(-int(std::min(price, (long long)INT32_MAX)));
    if (UsesRealMoney())
        vendor->GiveMoneyCapped(int(std::min(price, (long long)INT32_MAX)));
    ApplyTradeReputation(vendor, customer);
}

bool Vendor::TakeCustomOrder(const Item* templateItem, Vendor* vendor, Sentient* customer)
{
    if (!templateItem || !vendor || !customer)
        return false;
    if (templateItem->Crew)
    {
        SendTradeMessage(customer, "$$CantCustomOrderCrew$$");
        return false;
    }
    const Covenant* covenant = vendor->GetCovenant();
    if (!covenant || !covenant->CanCustomOrder() || !g_gameData || !g_spawnSystem)
        return false;
    // With 25 slots this asks for a slot from 4 to 19, clear of the four level slots at the front
    // and the special ones at the end. What lies in the chosen slot is deleted when the order is
    // put there.
    const int slot = g_random ? g_random->Range(4, vendor->slotCount - 6) : 4;
    DatabaseEntry* base =
        const_cast<DatabaseEntry*>(DatabaseEntry::ResolveTightGroup(templateItem->GetEntry(), false));
    if (!base)
        return false;
    // This list and kStats are read with the same index, so their order must stay in step, and the
    // loop below must match their length.
    static const char* const kAttributes[] = {"Strength", "Dexterity", "Vitality", "Intelligence", "Spirit",
                                              "Captain"};
    static const int kStats[] = {CharacterStat::Strength, CharacterStat::Dexterity, CharacterStat::Vitality,
                                 CharacterStat::Intelligence, CharacterStat::Spirit, CharacterStat::Captain};
    int level = g_gameData->MaxLevel;
    bool anyPerLevel = false;
    for (int i = 0; i < 6; ++i)
    {
        const float perLevel = DatabaseEntry::GetFloat(base, std::string(kAttributes[i]) + "ReqPerLevel");
        if (perLevel > 0.0f)
        {
            anyPerLevel = true;
            // The level sinks to the highest one whose attribute needs the customer meets. With
            // 2.5 Strength needed per level and 100 Strength, that is 40.
            level = std::min(level, int(std::floor(float(customer->GetStat(kStats[i])) / perLevel)));
        }
    }
    // The customer's own level is a limit only when the base has a level requirement, or when no
    // attribute has limited the level already.
    if (DatabaseEntry::FindField(base, "LevelRequirement") || !anyPerLevel)
        level = std::min(level, customer->GetEffectiveLevel());
    // The vendor caps it last: a level of 40 becomes 35 for a vendor of level 30 with a boost of
    // 5.
    level = std::min(level, vendor->GetEffectiveLevel() + g_gameData->CustomOrderVendorLevelBoost);
    Item* item = g_spawnSystem->CreateItem(base, level, g_spawnSystem->RollRarity(vendor->GetMagicChance(), 0, kTopRarity));
    if (!item)
        return false;
    // No money is taken here. The order joins the stock, and the customer pays when buying it from
    // there.
    vendor->PutInSlot(slot, item);
    if (g_game)
        g_game->OnVendorStocked(vendor, slot);
    return true;
}

bool Vendor::CanMoveStock(const Vendor* vendor, int from, int group, int to)
{
    (void)group;
    if (!vendor || !vendor->IsValidSlot(to) || !vendor->IsValidSlot(from))
        return false;
    // Nothing may be moved into the buyback queue, and the market slot takes part in no move at
    // all.
    if (IsBuybackSlot(vendor, to) || IsMarketSlot(vendor, to) || IsMarketSlot(vendor, from))
        return false;
    // A buyback item may leave only for an empty held slot; an occupied one would mean a swap,
    // putting another item into the queue.
    if (IsBuybackSlot(vendor, from) && !(IsHeldSlot(vendor, to) && !vendor->GetStockItem(to)))
        return false;
    return true;
}
