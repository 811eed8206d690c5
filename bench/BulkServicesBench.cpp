// The vendor's bulk services on the starter content: a player with full equipment and four full bags
// of unidentified magic items has everything repaired and identified at the town merchant.
// "tick_fraction": one RepairAll and one IdentifyAll as a fraction of the 50 ms tick; it must stay at
// or below 1/100. "repair_tick_fraction" and "identify_tick_fraction" are the two services alone.
// A round in which either service did not do its whole work (a refusal) ends the run with an error.
#include "BenchTownWorld.h"
#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/InteractionKind.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
namespace G = InventoryGroupIndex;
constexpr double kTickSeconds = 0.05;
constexpr int kBagSlots = 34; // the largest bag group

struct BulkServicesWorld : BenchTownWorld
{
    BulkServicesWorld()
    {
        Actor* actor = spawns.CreateMonster(g_gameData->FindMonsterType("MonsterTownMerchant"), 0, 5, 0, false, false,
                                            0, nullptr);
        merchant = dynamic_cast<Vendor*>(actor);
        if (!merchant)
        {
            delete actor;
            return;
        }
        merchant->position = WorldPos2(0, 140.0f, 100.0f);
        game->AddEntity(merchant, 0, false);
        player->SetInteraction(InteractionKind::VendorTrade, merchant->entityId);
        Inventory& bags = *player->GetServerInventory();
        for (int group = G::Bag1; group <= G::Bag4; ++group)
        {
            bags.SetGroupSize(group, kBagSlots);
            for (int slot = 0; slot < kBagSlots; ++slot)
                bags.SetItem(group, slot, Make("ItemGoldRing"), false, true);
        }
        for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
            if (Item* item = Make("ItemSword"); !bags.CanPlaceItem(item, G::Equipment, slot))
                delete item;
            else
                bags.SetItem(G::Equipment, slot, item, false, true);
    }
    static Item* Make(const char* entry)
    {
        auto* item = new Item;
        item->SetEntryByName(entry);
        item->RollInstanceValues();
        item->Rarity = ItemRarity::Uncommon;
        return item;
    }
    // Every item worn and unknown again, and the purse full.
    void Wear()
    {
        Inventory& bags = *player->GetServerInventory();
        for (int group = G::Equipment; group <= G::Bag4; ++group)
            for (int slot = 0; slot < bags.GetGroupSize(group); ++slot)
                if (ItemBase* item = bags.GetItem(group, slot))
                {
                    item->Identified = false;
                    item->Durability = item->GetMaxDurability() / 2;
                }
        player->stats.Set(CharacterStat::Money, 1000000);
    }
    // Every worn piece of gear mended and every carried item known.
    bool AllServed() const
    {
        Inventory& bags = *player->GetServerInventory();
        for (int group = G::Equipment; group <= G::Bag4; ++group)
            for (int slot = 0; slot < bags.GetGroupSize(group); ++slot)
                if (const ItemBase* item = bags.GetItem(group, slot);
                    item && (!item->Identified || (group == G::Equipment && item->Durability < item->GetMaxDurability())))
                    return false;
        return true;
    }

    Vendor* merchant = nullptr;
};

void BulkRepairAndIdentify(benchmark::State& state)
{
    BulkServicesWorld w;
    if (!w.merchant)
    {
        state.SkipWithError("the starter content lacks the town merchant");
        return;
    }
    double repairSeconds = 0.0, identifySeconds = 0.0;
    for (auto _ : state)
    {
        w.Wear();
        const auto t0 = std::chrono::steady_clock::now();
        w.player->RepairAll(false);
        const auto t1 = std::chrono::steady_clock::now();
        w.player->IdentifyAll(false);
        const auto t2 = std::chrono::steady_clock::now();
        repairSeconds += std::chrono::duration<double>(t1 - t0).count();
        identifySeconds += std::chrono::duration<double>(t2 - t1).count();
        if (!w.AllServed())
        {
            state.SkipWithError("the merchant left gear worn or items unknown");
            return;
        }
    }
    const double rounds = double(state.iterations());
    const auto fraction = [rounds](double seconds) { return rounds > 0 ? seconds / rounds / kTickSeconds : 0.0; };
    state.counters["tick_fraction"] = fraction(repairSeconds + identifySeconds);
    state.counters["repair_tick_fraction"] = fraction(repairSeconds);
    state.counters["identify_tick_fraction"] = fraction(identifySeconds);
}
BENCHMARK(BulkRepairAndIdentify)->Unit(benchmark::kMicrosecond);
} // namespace
