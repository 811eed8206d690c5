// A trading actor: town and wandering merchants, guard sellers, gamblers and the traders of computer
// covenants. Its stock is its own Loot group, 25 slots of fixed kinds (generated stock, guard stock,
// held, buyback, market) that follow the players' level and restock on a timer. Stock and restocking
// are in Vendor.cpp, the trades with customers in VendorTrade.cpp.
#pragma once

#include "gamedata/RandomTimer.h"
#include "server/creatures/Actor.h"

#include <string>
#include <vector>

class Item;
class MessageBuffer;

// The single keys of a vendor's monster type, each read into the member named like it. K(kind, key).
#define LIFESTONE_VENDOR_KEYS(K) \
    K(Flag, GuardVendor) K(Flag, CanBuyGuardItems) K(Flag, Gambler) K(Float, ItemChangeTime) \
    K(Int, MagicChance) K(Int, MinSpread) K(Int, MaxSpread) K(Float, AboveLevelChance) K(Int, AboveLevelSpread) \
    K(Float, ClassSkewChance) K(Float, VendorRaceSkewChance) K(Float, VendorRaceTechSkewChance) \
    K(Flag, UseVendorLevel) K(Int, MaxItemGenerationTries) K(Flag, AllowWeapons) K(Flag, AllowArmor) \
    K(Flag, AllowMisc) K(Flag, AllowPets) K(Flag, AllowCrew) K(Flag, AllowPotions) K(Float, KeepPotionChance) \
    K(Int, MaxPotionStack) K(Float, MinGambleSucessChance) K(Float, MaxGambleSucessChance) \
    K(Int, MaxRandomItemsToGenerate) K(Int, MinRandomItemsToGenerate) K(Int, ReputationChange) \
    K(Flag, CanRestock) K(Float, SkipEmptySlotChance)

namespace vendorkind
{
using Flag = bool;
using Int = int;
using Float = float;
} // namespace vendorkind

class Vendor : public Actor
{
public:
    static constexpr const char* kClassName = "Vendor";
    static constexpr int kSlotCount = 25;
    // Slot kinds. 1 to 8 exist in the kind numbering but no layout assigns them.
    enum SlotKind
    {
        kGuardStock = 0,
        kRandomStock = 9,
        kHeld = 10,
        kBuyback = 11,
        kMarket = 12,
        kUnassigned = 13,
    };
    static constexpr int kBaseConsumableKind = 5;
    static constexpr int kLevelSlots = 4;              // slots 0-3 follow the players' level
    static constexpr int kTopRarity = 8;               // ItemRarity::Legendary
    static constexpr int kMaxRarity = 8;
    static constexpr float kStayNearPlayerRange = 200.0f; // a vendor this near a player does not adventure
    static constexpr float kTradeSoundVolume = 100.0f;
    static constexpr int kMessageKind = 5;             // the "msg" kind of trade refusals
    static constexpr int kAddItemLowSlot = 4;          // a full stock takes added items in 4..15
    static constexpr int kAddItemHighSlot = 15;

    Vendor();
    ~Vendor() override;

    ClassInfo* GetClassInfo() const override;
    bool IsVendor() const override { return true; }

    // Stock and restocking (server/creatures/Vendor.cpp).
    void ReadDatabase(DatabaseEntry* entry) override;
    void AssignSlotKinds();
    // The stock brought up to date before the customer sees it.
    void PrepareStockFor(const Sentient* customer);
    // PrepareStockFor, and the vendor turns to the customer.
    void PrepareForCustomer(Sentient* customer);
    void RestockAll();
    void GenerateStock(int slot, bool restock, bool forced, bool goods);
    int GetMagicChance() const;
    float GetRefillChance() const;
    // Replaces the slot's item (the old one is deleted); non-gamblers show their stock identified.
    void PutInSlot(int slot, Item* item);
    // A guard contract of a type around the level; needs no vendor (covenants buy from the same make).
    static Item* CreateGuardItem(int level, int rarity);
    Item* CreateCrewItem() const;
    void Update(float dt) override;
    // What a run-out restock timer does: the timer starts again, the market money is paid and one
    // random slot is restocked.
    void RestockOneSlot();
    void OrderNewItem();
    void OrderNewGoodsItem();
    bool AddItemFromEntry(DatabaseEntry* entry, int level, bool keepLevel);
    bool AddStockItem(DatabaseEntry* item, int level, bool flag) override { return AddItemFromEntry(item, level, flag); }
    bool HasRandomStock();
    int StealRandomStock(int count, int& totalValue);
    bool HasItemOfEntry(const DatabaseEntry* entry, int minimumLevel) const;
    float GetRepairPriceFactor() const;
    void PayMarketMoney();
    bool CanUseInventoryGroup(int group) const;
    bool CanAdventure(int flag) const override;
    int FindBaseConsumableStock() const;
    void SaveRecruitState(MessageBuffer& buffer) override;
    bool LoadRecruitState(MessageBuffer& buffer, int version) override;
    Item* GetStockItem(int slot) const;
    int GetSlotKind(int slot) const;
    bool IsValidSlot(int slot) const { return slot >= 0 && slot < slotCount; }

    // Trades (server/creatures/VendorTrade.cpp).
    static void CustomerBuys(Vendor* vendor, Sentient* customer, int slot, int targetGroup, int targetSlot);
    static void CustomerSells(Vendor* vendor, Sentient* customer, int sourceGroup, int sourceSlot,
                              int vendorSlot);
    static void CustomerGambles(int slot, Vendor* vendor, Sentient* customer, int targetGroup, int targetSlot);
    static void Gamble(Vendor* vendor, Sentient* customer, int slot, Item* displayed, int targetGroup,
                       int targetSlot);
    static bool TakeCustomOrder(const Item* templateItem, Vendor* vendor, Sentient* customer);
    static bool CanMoveStock(const Vendor* vendor, int from, int group, int to);
    static float GetPriceFactor(int slot, const Vendor* vendor);
    static void ApplyTradeReputation(const Vendor* vendor, Sentient* customer);
    void GiveMoneyCapped(int amount) override;
    static void SellSlotToMarket(int slot, Vendor* vendor);
    static bool IsBuybackSlot(const Vendor* vendor, int slot);
    static bool IsHeldSlot(const Vendor* vendor, int slot);
    static bool IsMarketSlot(const Vendor* vendor, int slot);
    // The vendor's real money: its covenant's Money, else its own.
    int GetVendorMoney() const;
    void PayFromVendor(int amount);

#define LIFESTONE_VENDOR_MEMBER(kind, key) vendorkind::kind key{};
    LIFESTONE_VENDOR_KEYS(LIFESTONE_VENDOR_MEMBER)
#undef LIFESTONE_VENDOR_MEMBER

    int slotCount = kSlotCount;
    std::vector<int> slotKinds;
    int vendorLevel = -1;
    RandomTimer restockTimer;
    int randomItemsMade = 0;
    int marketMoney = 0;
    int heldSlots[4] = {kSlotCount - 5, kSlotCount - 4, kSlotCount - 3, kSlotCount - 2};
    std::vector<int> allowedItemTypes;
    std::vector<int> allowedRequirements;
    std::vector<std::string> potentialItems;
    int randomItemLimit = 0;

private:
    InventoryGroup* Stock() const;
    // The candidate of one attempt of a random-stock slot (steps b to d).
    Item* MakeCandidate(bool goods, bool crewNext) const;
    Item* MakeGeneralCandidate() const;
    Item* MakeGoodsCandidate(bool goods) const;
    bool AcceptsCandidate(Item* item, const Sentient* customer) const;
    void PutStockAndTell(int slot, Item* item);
};
