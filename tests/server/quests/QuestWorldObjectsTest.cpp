#include "server/quests/Quest.h"

#include "server/ScopedSpawnSystem.h"
#include "server/game/StarterWorldGame.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A player that chose hardcore (flag 65).
class HardcorePlayer : public Player
{
public:
    bool HasPlayerFlag(int flag) const override { return flag == 65; }
};

Item* RareItem(const char* entry)
{
    auto* item = new Item;
    item->SetEntry(g_database->FindEntry(entry));
    item->Identified = true;
    item->Rarity = ItemRarity::Rare;
    for (const char* modifier : {"ModifierMighty", "ModifierFlaming"})
        item->AddMagicModifier(g_database->FindEntry(modifier), 0.5f, true);
    return item;
}
} // namespace

class QuestWorldObjectsTest : public worldtest::StarterWorldTest
{
};

TEST_F(QuestWorldObjectsTest, AFallenHerosQuestLeavesTheHerosGearInANamedChestBesideItsMonster)
{
    servertest::StartedStarterWorld w;
    ASSERT_TRUE(w.started);
    servertest::ScopedSpawnSystem spawns; // the hero's killer is spawned by it
    Game& game = *w.server.game;
    PersistentWorld record;
    PersistentWorld* saved = g_persistentWorld;
    g_persistentWorld = &record;

    // No hero has fallen: the quest has nothing to be about.
    EXPECT_EQ(game.CreateQuest("QuestFallenHero", nullptr, nullptr), nullptr);

    // Ulla fell out in the world, where the monsters' level lies in the world's range (a hero fallen in
    // town is not one the quest is about), with two rare pieces in her second bag.
    int fellOn = -1;
    for (int cell = 1; cell < g_world->LevelCount() && fellOn < 0; ++cell)
        if (const int m = g_world->GetLevelMonsterLevel(cell); m >= g_world->minMonsterLevel && m <= g_world->maxMonsterLevel)
            fellOn = cell;
    ASSERT_GE(fellOn, 1);
    auto* hero = new HardcorePlayer;
    hero->name = "Ulla";
    hero->SetPosition(WorldPos2(fellOn, 400.0f, 400.0f));
    ASSERT_GE(game.AddEntity(hero, 0, true), 0);
    Inventory& inventory = *hero->GetServerInventory();
    inventory.SetGroupSize(InventoryGroupIndex::Main, 8);
    inventory.SetItem(InventoryGroupIndex::Main, 1, RareItem("ItemBackpack"), false, true);
    inventory.SetItem(InventoryGroupIndex::Bag2, 0, RareItem("ItemDagger"), false, true);
    inventory.SetItem(InventoryGroupIndex::Bag2, 1, RareItem("ItemSword"), false, true);
    Actor killer;
    killer.monsterType = g_gameData->MonsterTypes.front();
    record.AddCharacterRecord(hero, &killer);
    ASSERT_EQ(record.GetFallenCharacterCount(), 1);

    Quest* quest = nullptr;
    for (int attempt = 0; attempt < 20 && !quest; ++attempt)
        quest = game.CreateQuest("QuestFallenHero", nullptr, nullptr);
    ASSERT_NE(quest, nullptr);
    const auto* chest = quest->questObject.GetAs<Chest>();
    ASSERT_NE(chest, nullptr);
    const Entity* monster = quest->GetTarget();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(chest->position.cell, monster->position.cell);
    EXPECT_NE(chest->displayName.find("FallenHeroChestName"), std::string::npos);
    EXPECT_NE(chest->displayName.find("Ulla"), std::string::npos);
    EXPECT_GE(chest->storedItems.size(), 1u);
    EXPECT_LE(chest->storedItems.size(), 3u) << "only what the hero kept";
    g_persistentWorld = saved;
}

TEST_F(QuestWorldObjectsTest, ALevelItemQuestLaysItsItemsOnceHeldAndOnlyThoseCount)
{
    servertest::StartedStarterWorld w;
    ASSERT_TRUE(w.started);
    servertest::ScopedSpawnSystem spawns; // the items are laid by it
    Game& game = *w.server.game;
    ASSERT_GT(g_world->LevelCount(), 1);
    auto* player = new Player;
    player->name = "Ann";
    player->SetPosition(WorldPos2(0, 400.0f, 400.0f));
    ASSERT_GE(game.AddEntity(player, 0, true), 0);
    auto pending = [&game](int needed) {
        auto* quest = new Quest;
        quest->InitNew(3, 7, g_database->FindEntry("QuestLevelQuestItem"), game.elapsed);
        quest->index = int(game.worldQuests.size());
        game.worldQuests.push_back(quest);
        quest->questItemEntry = quest->definition->DefaultItem;
        quest->targetLevel = 1;
        quest->needed = needed;
        quest->monstersPending = true;
        return quest;
    };
    Quest* quest = pending(2);
    ASSERT_EQ(quest->questType, QuestType::LevelQuestItem);

    // Nobody holds it: a player change lays nothing.
    quest->OnPlayersChanged();
    EXPECT_EQ(quest->spawnedCount, 0);
    EXPECT_TRUE(quest->monstersPending);
    // Held, the next change lays them all on the quest's level.
    Quest* copy = player->GetQuestSlot(0);
    copy->definition = quest->definition;
    copy->questType = quest->questType;
    copy->level = quest->level;
    copy->index = quest->index;
    quest->OnPlayersChanged();
    EXPECT_FALSE(quest->monstersPending);
    ASSERT_EQ(quest->spawnedCount, 2);
    for (const SafePointer& laid : quest->spawned)
    {
        const auto* ground = laid.GetAs<ItemGround>();
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->position.cell, 1);
        ASSERT_NE(ground->item, nullptr);
        EXPECT_EQ(ground->item->GetEntry(), quest->definition->DefaultItem);
    }
    // One of those picked up counts; an item of the same kind the quest did not lay does not.
    Item stray;
    stray.SetEntry(quest->definition->DefaultItem);
    EXPECT_FALSE(quest->WantsItem(&stray));
    EXPECT_TRUE(game.OnQuestItemPickedUp(player, quest->spawned[0].GetAs<ItemGround>()->item));
    EXPECT_EQ(quest->progress, 1);

    // An accepted quest lays its items at once.
    Quest* second = pending(1);
    second->AnnounceAccepted(player, false);
    EXPECT_FALSE(second->monstersPending);
    EXPECT_EQ(second->spawnedCount, 1);
}
