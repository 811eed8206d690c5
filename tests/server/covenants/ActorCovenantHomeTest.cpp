#include "server/game/StarterWorldGame.h"

#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "server/FactionSystem.h"
#include "server/ScopedSpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using servertest::StarterWorldGame;

namespace
{
class ActorCovenantHomeTest : public worldtest::StarterWorldTest
{
};

std::vector<ActorCovenant*> AiCovenants(Game& game)
{
    std::vector<ActorCovenant*> out;
    for (Covenant* c : game.covenants)
        if (auto* ai = dynamic_cast<ActorCovenant*>(c))
            out.push_back(ai);
    return out;
}

int CountRecords(const ActorCovenant& c, bool heroOnly)
{
    int n = 0;
    for (const Recruit* r : c.recruitSlots)
        n += r && (!heroOnly || r->hero) ? 1 : 0;
    return n;
}

std::vector<unsigned char> SaveWorld(Game& game)
{
    MessageBuffer buffer;
    game.WriteWorld(buffer, Game::kWorldFileVersion);
    return std::vector<unsigned char>(buffer.data.begin(), buffer.data.end());
}
} // namespace

// A new world's AI covenants start with their members around a hero, each member in play and bound
// to its covenant; the world file brings them, their lifestones and traits back, the home's pedestals
// and gate are made again, and the world read back writes the very same file.
TEST_F(ActorCovenantHomeTest, StartingMembersComeBackFromTheWorldFileAndItWritesTheSame)
{
    std::vector<unsigned char> first;
    std::vector<int> counts;
    std::vector<int> traitCounts;
    std::vector<int> pedestalIds;
    servertest::ScopedSpawnSystem spawns;
    testing::internal::CaptureStderr();
    {
        servertest::StartedStarterWorld w(7);
        ASSERT_TRUE(w.started);
        const std::vector<ActorCovenant*> ai = AiCovenants(*w.server.game);
        ASSERT_FALSE(ai.empty());
        for (ActorCovenant* c : ai)
        {
            // Two plus half a member a level above the first, and the hero.
            EXPECT_GE(CountRecords(*c, false), 3) << c->name;
            EXPECT_EQ(CountRecords(*c, true), 1) << c->name;
            for (const Recruit* r : c->recruitSlots)
                if (r)
                {
                    ASSERT_NE(r->GetActor(), nullptr) << c->name;
                    EXPECT_EQ(r->GetActor()->covenantIndex, c->index);
                }
            EXPECT_NE(c->lifestone.GetAs<Entity>(), nullptr) << c->name;
            EXPECT_EQ(c->GetTraitCount(), 2) << c->name; // the starter "NumTraits"
            counts.push_back(c->GetMemberSlotCount());
            traitCounts.push_back(c->GetTraitCount());
            ASSERT_NE(c->pedestals[0].GetAs<Entity>(), nullptr) << c->name;
            pedestalIds.push_back(c->pedestals[0].GetAs<Entity>()->entityId);
            for (const SafePointer& pedestal : c->pedestals)
                EXPECT_NE(pedestal.Get(), nullptr) << c->name;
            EXPECT_NE(c->covenantGate.Get(), nullptr) << c->name;
        }
        // A sword in the stash and a member in high spirits come back as they were saved.
        ActorCovenant* c = ai.front();
        c->DeleteSlotItem(ActorCovenant::kStashGroup, 0);
        auto* sword = new Item;
        sword->SetEntry(g_database->FindEntry("ItemSword"));
        c->inventory->SetItem(ActorCovenant::kStashGroup, 0, sword, false, true);
        for (const Recruit* r : c->recruitSlots)
            if (Actor* a = r ? r->GetActor() : nullptr; a && a->archetype && !a->archetype->MoraleBonusName.empty())
            {
                a->AddStatusEffectByName(a->archetype->MoraleBonusName, a, 1, 0);
                a->RecalculateStats(false);
                break;
            }
        first = SaveWorld(*w.server.game);
    }
    {
        StarterWorldGame server(9);
        FactionSystem factions;
        g_factionSystem = &factions;
        MessageBuffer buffer;
        buffer.data = first;
        ASSERT_TRUE(server.game->ReadWorld(buffer, "chars/Hero.wld", true));
        const std::vector<ActorCovenant*> ai = AiCovenants(*server.game);
        ASSERT_EQ(ai.size(), counts.size());
        for (std::size_t i = 0; i < ai.size(); ++i)
        {
            EXPECT_EQ(ai[i]->GetMemberSlotCount(), counts[i]) << i;
            EXPECT_EQ(ai[i]->GetTraitCount(), traitCounts[i]) << i;
            const Entity* stone = ai[i]->lifestone.GetAs<Entity>();
            ASSERT_NE(stone, nullptr) << i;
            EXPECT_EQ(stone->covenantIndex, ai[i]->index);
            EXPECT_GT(stone->maxHealth, 0);
            // The home's objects are made again, not read: they keep their ids, the file stays the same.
            ASSERT_NE(ai[i]->pedestals[0].GetAs<Entity>(), nullptr) << i;
            EXPECT_EQ(ai[i]->pedestals[0].GetAs<Entity>()->entityId, pedestalIds[i]) << i;
            for (const SafePointer& pedestal : ai[i]->pedestals)
                EXPECT_NE(pedestal.Get(), nullptr) << i;
            EXPECT_NE(ai[i]->covenantGate.Get(), nullptr) << i;
            for (const Recruit* r : ai[i]->recruitSlots)
                if (r)
                {
                    ASSERT_NE(r->GetActor(), nullptr) << i;
                    EXPECT_EQ(r->GetActor()->covenantIndex, ai[i]->index);
                }
        }
        const ItemBase* stashed = ai.front()->GetStashItem(0);
        ASSERT_NE(stashed, nullptr);
        EXPECT_EQ(stashed->GetEntry(), g_database->FindEntry("ItemSword"));
        EXPECT_TRUE(SaveWorld(*server.game) == first);
        g_factionSystem = nullptr;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Covenant record"), std::string::npos) << log;
}

// The members' part of the record is read bounded: a slot count past the covenant's slots or a record
// cut short refuses it, and a member of a kind the game no longer knows is dropped.
TEST_F(ActorCovenantHomeTest, TheMemberRecordIsReadBoundedAndDropsUnknownKinds)
{
    servertest::ScopedSpawnSystem spawns;
    servertest::StartedStarterWorld w(7);
    ASSERT_TRUE(w.started);
    ActorCovenant* source = AiCovenants(*w.server.game).front();
    MessageBuffer older;
    source->Save(older, 197);
    MessageBuffer full;
    source->Save(full, 198);
    const std::size_t tail = older.data.size();
    ASSERT_GT(full.data.size(), tail);

    auto load = [](std::vector<unsigned char> bytes)
    {
        ActorCovenant target;
        MessageBuffer in;
        in.data = std::move(bytes);
        return target.Load(in, 198);
    };
    testing::internal::CaptureStderr();
    {
        std::vector<unsigned char> tooMany = full.data;
        const uint32_t slots = 1000;
        std::memcpy(&tooMany[tail], &slots, sizeof slots);
        EXPECT_FALSE(load(tooMany));
        std::vector<unsigned char> cut(full.data.begin(), full.data.begin() + std::ptrdiff_t(tail + 12));
        EXPECT_FALSE(load(cut));
        EXPECT_TRUE(load(full.data));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("bad member count"), std::string::npos) << log;

    // A stored-away member of a kind that is gone.
    auto* ghost = new Recruit;
    ghost->definition = 987654;
    const int slot = source->FindFreeRecruitSlot();
    ASSERT_GE(slot, 0);
    source->recruitSlots[std::size_t(slot)] = ghost;
    const int before = source->GetMemberSlotCount();
    MessageBuffer withGhost;
    source->Save(withGhost, 198);
    ActorCovenant target;
    MessageBuffer in;
    in.data = withGhost.data;
    ASSERT_TRUE(target.Load(in, 198));
    EXPECT_EQ(target.GetMemberSlotCount(), before - 1);
    EXPECT_EQ(target.recruitSlots[std::size_t(slot)], nullptr);
}

// Starting relics: a fifth of a relic a level gives none at level 4 and stops at the four pedestals;
// each goes to a relic slot. The stash hands out and lets go of its items.
TEST_F(ActorCovenantHomeTest, StartingRelicsStopAtFourAndTheStashLetsGoOfItsItems)
{
    servertest::ScopedSpawnSystem spawns;
    servertest::StartedStarterWorld w(7);
    ASSERT_TRUE(w.started);
    ActorCovenant* c = AiCovenants(*w.server.game).front();
    auto* definition = const_cast<CovenantDefinition*>(c->GetDefinition());
    ASSERT_NE(definition, nullptr);
    for (int slot = Covenant::kGuardSlots; slot < Covenant::kDoorSlotFirst; ++slot)
        c->DeleteSlotItem(Covenant::kHouseGroup, slot);
    // The suite's game data is shared: the definition is put back as it was.
    const std::vector<DatabaseEntry*> items = definition->BaseStartItem;
    const int randomItems = definition->StartNumRandomItems;
    const float relicsPerLevel = definition->StartNumRelicsPerLevel;
    definition->BaseStartItem.clear();
    definition->StartNumRandomItems = 0;
    definition->StartNumRelicsPerLevel = 10.0f;
    c->level = 3;
    c->AddStartingItems();
    definition->BaseStartItem = items;
    definition->StartNumRandomItems = randomItems;
    definition->StartNumRelicsPerLevel = relicsPerLevel;
    // Relics past the pedestals would go to the stash.
    int onPedestals = 0;
    int stashed = 0;
    for (int slot = Covenant::kGuardSlots; slot < Covenant::kDoorSlotFirst; ++slot)
        if (const ItemBase* item = c->GetSlotItem(Covenant::kHouseGroup, slot))
            onPedestals += item->ItemType == ItemType::Relic ? 1 : 0;
    for (int slot = 0; slot < ActorCovenant::kStashSlots; ++slot)
        if (const ItemBase* item = c->GetStashItem(slot))
            stashed += item->ItemType == ItemType::Relic ? 1 : 0;
    EXPECT_EQ(onPedestals, ActorCovenant::kMaxStartingRelics);
    EXPECT_EQ(stashed, 0);

    auto* item = new Item;
    item->CachedValue = 30;
    c->inventory->SetItem(ActorCovenant::kStashGroup, 2, item, false, true);
    EXPECT_EQ(c->GetStashItem(2), item);
    EXPECT_EQ(c->GetStashItem(99), nullptr);
    c->ClearStashSlot(2);
    EXPECT_EQ(c->GetStashItem(2), nullptr);
    c->ClearStashSlot(-1); // nothing there
    delete item;
}

// The house step buys a relic only where it beats the one there; while a player deals with the
// covenant the relic it replaces is sold, not stashed.
TEST_F(ActorCovenantHomeTest, TheHouseBuysOnlyBetterRelicsAndSellsTheOldOneWhileAPlayerDeals)
{
    servertest::ScopedSpawnSystem spawns;
    servertest::StartedStarterWorld w(7);
    ASSERT_TRUE(w.started);
    ActorCovenant* c = AiCovenants(*w.server.game).front();
    for (int slot = 0; slot < ActorCovenant::kStashSlots; ++slot)
        c->DeleteSlotItem(ActorCovenant::kStashGroup, slot);
    std::vector<ItemBase*> dear;
    for (int slot = Covenant::kGuardSlots; slot < Covenant::kDoorSlotFirst; ++slot)
    {
        c->DeleteSlotItem(Covenant::kHouseGroup, slot);
        auto* relic = new Item;
        relic->ItemType = ItemType::Relic;
        relic->CachedValue = 10000000;
        c->inventory->SetItem(Covenant::kHouseGroup, slot, relic, false, true);
        dear.push_back(relic);
    }
    Covenant::AddMoney(nullptr, c, 100000);
    c->houseTimer.armed = false;
    c->RunHouseStep();
    for (int i = 0; i < Covenant::kRelicSlots; ++i)
        EXPECT_EQ(c->GetSlotItem(Covenant::kHouseGroup, Covenant::kGuardSlots + i), dear[std::size_t(i)])
            << i;

    dear[0]->CachedValue = 1;
    auto* player = new Player;
    w.server.game->AddEntity(player, 0, true);
    player->interactionCovenant = c;
    c->houseTimer.armed = false;
    c->RunHouseStep();
    const ItemBase* bought = c->GetSlotItem(Covenant::kHouseGroup, Covenant::kGuardSlots);
    ASSERT_NE(bought, nullptr);
    EXPECT_NE(bought, dear[0]);
    EXPECT_GT(bought->GetValue(true), 1);
    for (int slot = 0; slot < ActorCovenant::kStashSlots; ++slot)
        EXPECT_EQ(c->GetStashItem(slot), nullptr) << slot;
    player->interactionCovenant = nullptr;
}

// A member's loot goes to the stash; while a player deals with the covenant it is sold and stays put.
TEST_F(ActorCovenantHomeTest, LootIsStashedOrSoldWhileAPlayerDeals)
{
    servertest::ScopedSpawnSystem spawns;
    servertest::StartedStarterWorld w(7);
    ASSERT_TRUE(w.started);
    ActorCovenant* c = AiCovenants(*w.server.game).front();
    for (int slot = 0; slot < ActorCovenant::kStashSlots; ++slot)
        c->DeleteSlotItem(ActorCovenant::kStashGroup, slot);
    auto* carrier = new Actor;
    w.server.game->AddEntity(carrier, 0, true);
    carrier->inventory->SetGroupSize(InventoryGroupIndex::Loot, 2);
    auto* loot = new Item;
    loot->CachedValue = 5000;
    carrier->inventory->SetItem(InventoryGroupIndex::Loot, 0, loot, false, true);

    auto* player = new Player;
    w.server.game->AddEntity(player, 0, true);
    player->interactionCovenant = c;
    const int before = Covenant::GetMoney(c);
    c->TakeLoot(carrier);
    EXPECT_EQ(carrier->inventory->GetItem(InventoryGroupIndex::Loot, 0), loot);
    EXPECT_GT(Covenant::GetMoney(c), before);

    player->interactionCovenant = nullptr;
    c->TakeLoot(carrier);
    EXPECT_EQ(carrier->inventory->GetItem(InventoryGroupIndex::Loot, 0), nullptr);
    bool stashed = false;
    for (int slot = 0; slot < ActorCovenant::kStashSlots; ++slot)
        stashed = stashed || c->GetStashItem(slot) == loot;
    EXPECT_TRUE(stashed);

    // Coins are not stored: they are the covenant's money ("MoneyFindMult" 1 a coin).
    auto* coins = new Item;
    coins->SetEntry(g_database->FindEntry("Money"));
    coins->StackCount = 40;
    const int purse = Covenant::GetMoney(c);
    EXPECT_FALSE(c->StoreItemIfRoom(coins));
    EXPECT_EQ(Covenant::GetMoney(c), purse + 40);
    delete coins;
}

// A world file from before the members were kept still gives every AI covenant its lifestone back.
TEST_F(ActorCovenantHomeTest, AnOlderWorldFileGivesTheLifestonesBack)
{
    servertest::ScopedSpawnSystem spawns;
    std::vector<unsigned char> older;
    {
        servertest::StartedStarterWorld w(7);
        ASSERT_TRUE(w.started);
        MessageBuffer buffer;
        w.server.game->WriteWorld(buffer, 197);
        older.assign(buffer.data.begin(), buffer.data.end());
    }
    StarterWorldGame server(9);
    FactionSystem factions;
    g_factionSystem = &factions;
    MessageBuffer buffer;
    buffer.data = older;
    ASSERT_TRUE(server.game->ReadWorld(buffer, "chars/Hero.wld", true));
    const std::vector<ActorCovenant*> ai = AiCovenants(*server.game);
    ASSERT_FALSE(ai.empty());
    for (const ActorCovenant* c : ai)
    {
        const Entity* stone = c->lifestone.GetAs<Entity>();
        ASSERT_NE(stone, nullptr) << c->name;
        EXPECT_EQ(stone->covenantIndex, c->index);
        EXPECT_EQ(stone->health, stone->maxHealth) << c->name; // as its (memberless) stats give it
    }
    g_factionSystem = nullptr;
}
