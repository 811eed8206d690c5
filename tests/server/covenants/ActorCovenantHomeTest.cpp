#include "server/game/StarterWorldGame.h"

#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "server/FactionSystem.h"
#include "server/ScopedSpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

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

// Every AI covenant's board stands beside its home, bound to the covenant: a notice board that neither
// moves, fights, gives quests nor joins anyone, and whose ticks draw nothing from the play's stream.
TEST_F(ActorCovenantHomeTest, TheBulletinBoardStandsByTheHomeAndDrawsNothing)
{
    servertest::ScopedSpawnSystem spawns;
    servertest::StartedStarterWorld w(7);
    ASSERT_TRUE(w.started);
    const std::vector<ActorCovenant*> ai = AiCovenants(*w.server.game);
    ASSERT_FALSE(ai.empty());
    for (ActorCovenant* c : ai)
    {
        auto* board = c->bulletinBoard.GetAs<Actor>();
        ASSERT_NE(board, nullptr) << c->name;
        EXPECT_EQ(board->covenantIndex, c->index);
        EXPECT_EQ(board->position.cell, c->homePosition.cell);
        EXPECT_FLOAT_EQ(board->position.x, c->homePosition.x + 96.0f);
        EXPECT_FLOAT_EQ(board->position.y, c->homePosition.y);
        EXPECT_TRUE(board->dontSave);
        ASSERT_NE(board->archetype, nullptr);
        const MonsterArchetype& a = *board->archetype;
        EXPECT_TRUE(a.BulletinBoard && a.Npc);
        EXPECT_FALSE(a.CanMove || a.GivesQuests || a.CanBeRecruited || a.CanBeAttacked || a.CanBeHurt ||
                     a.CanBeQuestGoal || a.CanBeSpawned)
            << c->name;
        for (const SafePointer& member : c->members)
            EXPECT_NE(member.Get(), board) << c->name << ": the board is no member";

        const uint32_t before = g_random->GetState(0);
        const WorldPos2 at = board->position;
        for (int tick = 0; tick < 200; ++tick) // ten seconds of ticks
            board->Update(0.05f);
        EXPECT_EQ(g_random->GetState(0), before) << c->name;
        EXPECT_FLOAT_EQ(board->position.x, at.x);
    }
}

// A guard is bought only with a living guard seller where the rules want one, an income that is not
// negative and room in it for the guard's upkeep (the old guard's upkeep freed), and never to replace
// a dearer one; a bought guard stands at its slot's post and the one it replaces goes to the stash.
TEST_F(ActorCovenantHomeTest, TheHouseBuysAGuardOnlyWhenItCanKeepIt)
{
    enum class Income
    {
        Ample,    // far more than any guard's upkeep
        Zero,     // no taxes at all
        Negative, // guard costs above the taxes
    };
    enum class Old
    {
        None,
        CheapWithDearUpkeep, // all eight posts held by guards worth 1 with an upkeep of a million
        Dear,                // all eight posts held by guards worth more than any bought one
    };
    struct Case
    {
        const char* name;
        Income income;
        bool needSeller;
        bool sellerAlive;
        Old old;
        bool bought;
    };
    const Case cases[] = {
        {"taxes pay for a new guard", Income::Ample, false, true, Old::None, true},
        {"a negative income buys none", Income::Negative, false, true, Old::None, false},
        {"no living guard seller", Income::Ample, true, false, Old::None, false},
        {"a living guard seller", Income::Ample, true, true, Old::None, true},
        {"no income for the upkeep", Income::Zero, false, true, Old::None, false},
        {"the old guard's upkeep makes room", Income::Zero, false, true, Old::CheapWithDearUpkeep, true},
        {"every old guard is dearer", Income::Ample, false, true, Old::Dear, false},
    };
    servertest::ScopedSpawnSystem spawns;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        servertest::StartedStarterWorld w(7);
        ASSERT_TRUE(w.started);
        Game& game = *w.server.game;
        ActorCovenant* c = AiCovenants(game).front();
        auto* definition = const_cast<CovenantDefinition*>(c->GetDefinition());
        ASSERT_NE(definition, nullptr);
        Actor* seller = game.GetTownNpcOfType(int(NpcType::VendorGuard));
        ASSERT_NE(seller, nullptr);
        for (int slot = 0; slot < ActorCovenant::kStashSlots; ++slot)
            c->DeleteSlotItem(ActorCovenant::kStashGroup, slot);
        std::vector<Item*> olds;
        for (int slot = 0; slot < Covenant::kGuardSlots; ++slot)
        {
            c->RemoveGuard(slot);
            c->DeleteSlotItem(Covenant::kHouseGroup, slot);
            if (k.old == Old::None)
                continue;
            Item* guard = Vendor::CreateGuardItem(c->level, 0);
            ASSERT_NE(guard, nullptr);
            guard->CachedValue = k.old == Old::Dear ? 100000000 : 1;
            guard->CachedGuardTax = k.old == Old::Dear ? 0 : 1000000;
            c->inventory->SetItem(Covenant::kHouseGroup, slot, guard, false, true);
            olds.push_back(guard);
        }
        c->stats.Set(CovenantStat::GuardCosts, k.income == Income::Negative ? 1000000
                                               : k.income == Income::Ample  ? -1000000
                                                                            : 0);
        // The suite's game data is shared: what is changed here is put back below.
        const bool taxes = g_gameData->UseTaxes;
        const bool needSeller = definition->NeedVendorToBuyHouseItems;
        g_gameData->UseTaxes = k.income != Income::Zero;
        definition->NeedVendorToBuyHouseItems = k.needSeller;
        const int sellerHealth = seller->health;
        if (!k.sellerAlive)
            seller->health = 0;
        Covenant::AddMoney(nullptr, c, 10000000);
        const int money = Covenant::GetMoney(c);
        if (k.income == Income::Ample)
            ASSERT_GT(c->GetIncome(), 100000);

        const bool bought = c->TryBuyHomeObject(ActorCovenant::HomeObjectKind::HouseItem);
        g_gameData->UseTaxes = taxes;
        definition->NeedVendorToBuyHouseItems = needSeller;
        seller->health = sellerHealth;

        EXPECT_EQ(bought, k.bought);
        const int slot = 0; // the first free post, or the first of the cheapest
        const ItemBase* item = c->GetSlotItem(Covenant::kHouseGroup, slot);
        if (!k.bought)
        {
            EXPECT_EQ(Covenant::GetMoney(c), money);
            EXPECT_EQ(item, olds.empty() ? nullptr : olds.front());
            EXPECT_EQ(c->GetGuard(slot), nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsGuardItem());
        EXPECT_GT(item->GetGuardTax(), 0);
        EXPECT_EQ(Covenant::GetMoney(c), money - item->GetValue(true));
        const Entity* guard = c->GetGuard(slot);
        ASSERT_NE(guard, nullptr);
        EXPECT_EQ(guard->covenantIndex, c->index);
        EXPECT_EQ(guard->position.cell, c->GetGuardPost(slot).cell);
        EXPECT_FLOAT_EQ(guard->position.x, c->GetGuardPost(slot).x);
        EXPECT_FLOAT_EQ(guard->position.y, c->GetGuardPost(slot).y);
        for (int other = 1; other < Covenant::kGuardSlots; ++other)
            EXPECT_EQ(c->GetSlotItem(Covenant::kHouseGroup, other), olds.empty() ? nullptr : olds[std::size_t(other)]);
        if (!olds.empty())
        {
            bool stashed = false;
            for (int s = 0; s < ActorCovenant::kStashSlots; ++s)
                stashed = stashed || c->GetStashItem(s) == olds.front();
            EXPECT_TRUE(stashed) << "the replaced guard is kept";
        }
    }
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
    c->TakeSharedLoot(carrier);
    EXPECT_EQ(carrier->inventory->GetItem(InventoryGroupIndex::Loot, 0), loot);
    EXPECT_GT(Covenant::GetMoney(c), before);

    player->interactionCovenant = nullptr;
    c->TakeSharedLoot(carrier);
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

// A hired member (not the leader) who gives a world quest is made again under the id he had, so the
// quest keeps its giver and the world read back writes the same file. A file from before the ids were
// kept still loads: its members are made again, under new ids, and the quest has no giver.
TEST_F(ActorCovenantHomeTest, AHiredMemberWhoGivesAQuestKeepsHisIdThroughTheWorldFile)
{
    struct Case
    {
        int version;
        bool giverKept;
    };
    for (const Case c : {Case{Game::kWorldFileVersion, true}, Case{ActorCovenant::kFirstVersionWithMemberIds - 1, false}})
    {
        std::vector<unsigned char> first;
        int covenant = -1, slot = -1, giverId = -1, questIndex = -1;
        servertest::ScopedSpawnSystem spawns;
        testing::internal::CaptureStderr();
        {
            servertest::StartedStarterWorld w(7);
            ASSERT_TRUE(w.started);
            ActorCovenant* owner = AiCovenants(*w.server.game).front();
            for (std::size_t s = 0; s < owner->recruitSlots.size() && slot < 0; ++s)
                if (const Recruit* r = owner->recruitSlots[s]; r && !r->hero && r->GetActor())
                    slot = int(s);
            ASSERT_GE(slot, 0);
            Actor* member = owner->recruitSlots[std::size_t(slot)]->GetActor();
            ASSERT_NE(member, owner->GetLeader());
            covenant = owner->index;
            giverId = member->entityId;
            auto* quest = new Quest;
            questIndex = quest->index = int(w.server.game->worldQuests.size());
            quest->InitNew(3, 1234u, g_database->FindEntry("QuestKillWolves"), w.server.game->elapsed);
            quest->giver = member;
            w.server.game->worldQuests.push_back(quest);
            MessageBuffer buffer;
            w.server.game->WriteWorld(buffer, c.version);
            first.assign(buffer.data.begin(), buffer.data.end());
        }
        StarterWorldGame server(9);
        FactionSystem factions;
        g_factionSystem = &factions;
        MessageBuffer buffer;
        buffer.data = first;
        ASSERT_TRUE(server.game->ReadWorld(buffer, "chars/Hero.wld", true)) << c.version;
        const auto* owner = dynamic_cast<const ActorCovenant*>(server.game->GetCovenantAt(covenant));
        ASSERT_NE(owner, nullptr);
        const Recruit* record = owner->recruitSlots[std::size_t(slot)];
        ASSERT_NE(record, nullptr) << c.version;
        ASSERT_NE(record->GetActor(), nullptr) << c.version;
        const Quest* quest = server.game->GetQuest(questIndex);
        ASSERT_NE(quest, nullptr) << c.version;
        if (c.giverKept)
        {
            EXPECT_EQ(record->GetActor()->entityId, giverId);
            EXPECT_EQ(quest->GetGiver(), record->GetActor());
            EXPECT_TRUE(SaveWorld(*server.game) == first);
        }
        else
            EXPECT_EQ(quest->GetGiver(), nullptr);
        g_factionSystem = nullptr;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("World file"), std::string::npos) << c.version << log;
    }
}
