/*
 * Kills monsters, fills chests and drops quest items through the spawn system, then judges the
 * outcome by what lies on the ground. The fixtures build on one another: a rare outlaw on an open
 * level, then a chest with a hero listening beside it, then a quest that collects from the
 * outlaw's type. Game data, the monster's archetype and the server host are shared state, so
 * whatever a fixture changes there it puts back. TakeGroundItems both counts and clears, and has
 * to run between two drops or the second count would include the first.
 */
#include "server/creatures/SpawnTestSupport.h"

#include "core/EnumNames.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/ServerHost.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The ground items of the game, taken out and deleted; their count.
int TakeGroundItems(Game& game)
{
    // Gathered first and deleted in a second loop, so that the game's slots are not walked while
    // entities are being taken out of them.
    std::vector<Entity*> found;
    for (const EntitySlot& slot : game.entities)
        if (dynamic_cast<ItemGround*>(slot.entity))
            found.push_back(slot.entity);
    for (Entity* e : found)
        game.DeleteEntity(e, true);
    // A tick would drop the cancelled despawn events; without it they pile up over many kills.
    game.ProcessEvents(0.0f);
    return int(found.size());
}

// Only items: no money, crafting, guard, food or technology rolls, for the scope.
struct OnlyItems
{
    // The copy is made in the initialiser, before the body sets the chances to zero, so it holds
    // the values to return to.
    OnlyItems() : saved(*g_gameData)
    {
        g_gameData->MoneyChance = g_gameData->CraftingItemChance = g_gameData->GuardItemChance = 0.0f;
        g_gameData->FoodItemChance = g_gameData->TechnologyChance = 0.0f;
    }
    // Writes back just the five chances the constructor zeroes; a further chance silenced there
    // needs its own line here.
    ~OnlyItems()
    {
        g_gameData->MoneyChance = saved.MoneyChance;
        g_gameData->CraftingItemChance = saved.CraftingItemChance;
        g_gameData->GuardItemChance = saved.GuardItemChance;
        g_gameData->FoodItemChance = saved.FoodItemChance;
        g_gameData->TechnologyChance = saved.TechnologyChance;
    }
    LootConstants saved;
};
} // namespace

// Loot on an open level with the movement grid, from a rare outlaw.
class LootTest : public SpawnStarterTest
{
protected:
    void SetUp() override
    {
        SpawnStarterTest::SetUp();
        servertest::GiveOpenLayout(levels.world.GetLevel(0));
        game->CreateLevelStates(1);
        // The test owns this monster and does not add it to the game, so it can be killed for loot
        // again and again without dying or being cleaned up by a tick.
        rare.reset(spawns->CreateMonster(g_gameData->FindMonsterType("MonsterOutlaw"), MonsterRarity::Rare, 6, 0,
                                         false, false, 0, nullptr));
        rare->SetPosition(WorldPos2(0, 40.0f, 40.0f));
    }
    void TearDown() override
    {
        // The monster goes before the base fixture takes down what it was created with.
        rare.reset();
        SpawnStarterTest::TearDown();
    }

    // Built with the fixture itself, before SetUp runs, and undone after TearDown; the game data
    // must therefore already be loaded when the fixture is constructed.
    OnlyItems only;
    servertest::ScopedCollisionGrid grid;
    servertest::ScopedLevelTable levels{1};
    std::unique_ptr<Actor> rare;
};

TEST_F(LootTest, RareKillsDropTheirRecordsMeanCount)
{
    const SpawnSystem::LootRecord& record = spawns->loot[MonsterRarity::Rare];
    // The mean below holds only if no kill comes up empty, which takes an item chance of at least
    // one.
    ASSERT_GE(record.itemChance, 1.0f);
    constexpr int kKills = 1000;
    int dropped = 0;
    for (int i = 0; i < kKills; ++i)
    {
        spawns->DropLoot(rare.get(), 1.0f, 0, 0, 0, 0, nullptr);
        dropped += TakeGroundItems(*game);
    }
    // Item counts spread evenly between the two bounds average at their middle: a record of 1 to 3
    // would expect 2.0, and 1900 to 2100 drops over the 1000 kills would pass.
    EXPECT_NEAR(double(dropped) / kKills, (record.minItems + record.maxItems) / 2.0, 0.1);
}

TEST_F(LootTest, WithoutAGroundChanceTheLootGoesToTheDyingMonster)
{
    ASSERT_NE(rare->inventory, nullptr);
    const int group = InventoryGroupIndex::Equipment; // the bag the death code drops next
    // The outlaw may already wear or carry something, so only the growth of the bag counts as
    // loot. With 4 items before, 5 after and 1 refused, the loot is 5 - 4 + 1 = 2.
    const int carried = rare->inventory->CountItems(group);
    spawns->DropLoot(rare.get(), 0.0f, 0, 0, 0, 0, nullptr);
    // What the bag refuses lies at the monster's feet instead.
    const int refused = TakeGroundItems(*game);
    EXPECT_GE(rare->inventory->CountItems(group) - carried + refused, spawns->loot[MonsterRarity::Rare].minItems);

    // A projectile's loot lies on the ground; a fake game gives nothing.
    Entity arrow;
    arrow.SetPosition(WorldPos2(0, 10.0f, 10.0f));
    spawns->SpawnProjectileLoot(&arrow, 1.0f);
    EXPECT_EQ(TakeGroundItems(*game), 1);
    // The call is the same as before and only the flag differs, so the missing item is the flag's
    // doing.
    game->fakeGame = true;
    spawns->SpawnProjectileLoot(&arrow, 1.0f);
    EXPECT_EQ(TakeGroundItems(*game), 0);
}

// Chests filled by the loot rolls, with a player beside them who hears of broken contents.
class ChestLootTest : public LootTest
{
protected:
    void SetUp() override
    {
        LootTest::SetUp();
        m_savedHost = g_serverHost;
        // Messages to players go through the global host; pointing it at the fixture's own lets a
        // test read the lines queued for the hero.
        g_serverHost = &host;
        hero = new Player;
        hero->position = WorldPos2(0, 60.0f, 40.0f);
        game->AddEntity(hero, 0, false);
        host.clients.emplace_back();
        // Ties the client to the hero by entity id, read only after the hero has been added to the
        // game.
        host.clients.back().playerId = hero->entityId;
        host.clients.back().hasPlayer = true;
        chest.reset(spawns->CreateChest(0, g_database->FindEntry("ChestSmallGold"), 5));
        ASSERT_NE(chest, nullptr);
        chest->SetPosition(WorldPos2(0, 40.0f, 40.0f));
    }
    void TearDown() override
    {
        // The chest is freed while the fixture's host is still in place; the former host returns
        // before the base teardown.
        chest.reset();
        g_serverHost = m_savedHost;
        LootTest::TearDown();
    }
    // Looks for the text anywhere in the lines queued for the newest client. The queue is left as
    // it is, so a line from an earlier step would still be found.
    bool Said(const std::string& part)
    {
        for (const std::string& line : host.clients.back().QueuedLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    ServerHost host;
    Player* hero = nullptr;
    std::unique_ptr<Chest> chest;

private:
    ServerHost* m_savedHost = nullptr;
};

TEST_F(ChestLootTest, ABreakChanceOfOneBreaksEverythingAndSaysSo)
{
    // A certain item chance makes sure there is something to break; otherwise an empty chest would
    // pass for a broken one.
    chest->itemChance = 1.0f;
    EXPECT_EQ(spawns->FillChest(chest.get(), 0, 0, 0, 1.0f, hero), 0);
    EXPECT_EQ(TakeGroundItems(*game), 0);
    EXPECT_TRUE(Said("$$AllItemsInChestBroken$$"));
}

TEST_F(ChestLootTest, AGuaranteedRarityHoldsEvenWhenTheRollGaveNothing)
{
    // The guarantee comes from the chest's database entry; the test means nothing if that entry
    // asks for another rarity.
    ASSERT_EQ(chest->atLeastOneOrAboveRarity, ItemRarity::Rare);
    chest->itemChance = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(spawns->FillChest(chest.get(), 0, 0, 0, 0.0f, hero), 1);
        // This count hides the fixture's monster of the same name inside the loop.
        int rare = 0;
        for (const EntitySlot& slot : game->entities)
            if (auto* ground = dynamic_cast<ItemGround*>(slot.entity); ground && ground->item)
                rare += ground->item->Rarity >= ItemRarity::Rare ? 1 : 0;
        EXPECT_EQ(rare, 1);
        TakeGroundItems(*game);
    }
}

// A kill by the hero while its first quest collects items from the killed monster's type.
class QuestItemLootTest : public ChestLootTest
{
protected:
    void SetUp() override
    {
        ChestLootTest::SetUp();
        archetype = rare->monsterType->Archetype;
        // The archetype belongs to the shared game data, so a full copy is kept for TearDown to
        // restore.
        saved = *archetype;
        archetype->QuestItemDropChance = 1.0f;
        archetype->QuestItem = g_database->FindEntry("ItemLostSignet");
        definition.DefaultItem = g_database->FindEntry("ItemCrown");
        definition.DefaultItemChance = 1.0f;
        // A slot the hero already has, borrowed rather than created; TearDown empties it again.
        quest = hero->questSlots[0];
        quest->definition = &definition;
        quest->index = 0;
        quest->questType = 6; // a monster carries the item
        quest->targetType = rare->monsterType;
        quest->needed = 2;
    }
    void TearDown() override
    {
        // The definition is a member of this fixture, so the hero's quest must let go of it before
        // it is destroyed.
        quest->definition = nullptr;
        quest->index = -1;
        *archetype = saved;
        ChestLootTest::TearDown();
    }
    // The entry names of what the kill left, taken off the ground.
    std::string Dropped()
    {
        // Each name is followed by a space, so one crown reads "ItemCrown " and no drop reads as
        // an empty string. The names are collected before the items are deleted.
        spawns->DropQuestItem(rare.get(), hero);
        std::string names;
        for (const EntitySlot& slot : game->entities)
            if (auto* ground = dynamic_cast<ItemGround*>(slot.entity); ground && ground->item)
                if (const DatabaseEntry* entry = ground->item->GetEntry())
                    names += entry->Name() + " ";
        TakeGroundItems(*game);
        return names;
    }

    MonsterArchetype* archetype = nullptr;
    MonsterArchetype saved;
    QuestDefinition definition;
    Quest* quest = nullptr;
};

// Starts from a setup that drops and spoils one condition at a time, restoring it before the next,
// so each empty result has a single cause.
TEST_F(QuestItemLootTest, TheKillDropsTheQuestsItemOnlyWhileAQuestStillCollectsFromTheType)
{
    // Both the quest and the archetype name an item here; the quest's wins.
    EXPECT_EQ(Dropped(), "ItemCrown ");
    definition.DefaultItem = nullptr;
    EXPECT_EQ(Dropped(), "ItemLostSignet ") << "a quest naming no item takes the monster's own";
    definition.DefaultItem = g_database->FindEntry("ItemCrown");
    definition.DefaultItemChance = 0.0f;
    EXPECT_EQ(Dropped(), "") << "the quest's own drop chance";
    definition.DefaultItemChance = 1.0f;

    quest->progress = 2;
    EXPECT_EQ(Dropped(), "") << "the count is met";
    quest->progress = 0;
    quest->questType = 1;
    EXPECT_EQ(Dropped(), "") << "a quest that collects nothing";
    quest->questType = 6;
    quest->targetType = g_gameData->FindMonsterType("MonsterWolf");
    EXPECT_EQ(Dropped(), "") << "items of another type";
    quest->targetType = rare->monsterType;
    rare->gargoyle = true;
    EXPECT_EQ(Dropped(), "") << "a gargoyle carries nothing";
    rare->gargoyle = false;
    // By now the quest's item and its chance of one are back in place, so the monster's own chance
    // can stop the drop even when the quest supplies the item.
    archetype->QuestItemDropChance = 0.0f;
    EXPECT_EQ(Dropped(), "");
}
