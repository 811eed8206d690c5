/*
 * Checks two ways in which items and creatures meet: a spawned monster dresses in generated armour
 * its class allows, and a used guard item puts a creature among the user's followers. Both tests
 * take MonsterOutlaw from the global game data. The first spawns through the fixture's spawns
 * object and widens the class's requirement list for a single spawn, then has to put it back. The
 * second needs a started town world with the player's level generated before the item is used.
 */
#include "server/creatures/SpawnTestSupport.h"
#include "server/creatures/StarterTownWorld.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/ScopedResourceManager.h"
#include "server/game/StarterWorldGame.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ActorOutfitTest : public SpawnStarterTest
{
};

TEST_F(ActorOutfitTest, AMonsterWithRandomItemsWearsGeneratedArmourOfItsHeaviestClass)
{
    MonsterType* type = g_gameData->FindMonsterType("MonsterOutlaw");
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->Archetype->RandomItems);
    CharacterClass* cls = g_gameData->GetCharacterClass(type->Archetype->ClassIndex);
    ASSERT_NE(cls, nullptr);
    // The class is shared game data, so its list is copied before the additions below and written
    // back once the second monster is made.
    const std::vector<int> saved = cls->ItemRequirements;

    // The starter outlaw may wear no armour: it keeps only its sword.
    {
        // Made with the same arguments as the second monster below, so the class's requirements
        // are the only difference between the two.
        std::unique_ptr<Actor> plain(spawns->CreateMonster(type, 0, 5, 0, false, false, -1, nullptr));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->GetItem(InventoryGroupIndex::Equipment, EquipedLocation::Chest), nullptr);
    }

    // Allowed leather and cloth (and a cape): leather pieces, generated at the monster's level.
    cls->ItemRequirements.push_back(ItemRequirement::ArmorCloth);
    // Cloth is allowed as well, so getting BaseChestLeather below shows that the heavier of the
    // two was chosen.
    cls->ItemRequirements.push_back(ItemRequirement::ArmorLeather);
    cls->ItemRequirements.push_back(ItemRequirement::Cape);
    std::unique_ptr<Actor> outlaw(spawns->CreateMonster(type, 0, 5, 0, false, false, -1, nullptr));
    // Restored before the next assertion, because a failing ASSERT leaves the test at once and
    // would keep the widened list for whatever runs later.
    cls->ItemRequirements = saved;
    ASSERT_NE(outlaw, nullptr);
    const auto* chest =
        dynamic_cast<const Item*>(outlaw->GetItem(InventoryGroupIndex::Equipment, EquipedLocation::Chest));
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetEntry()->Name(), "BaseChestLeather");
    EXPECT_TRUE(chest->Identified);
    EXPECT_GT(chest->ItemLevel, 0);
    for (int slot : {int(EquipedLocation::Legs), int(EquipedLocation::Waist), int(EquipedLocation::Feet),
                     int(EquipedLocation::Back), int(EquipedLocation::Hands)})
        EXPECT_NE(outlaw->GetItem(InventoryGroupIndex::Equipment, slot), nullptr) << slot;
    // The armour counts in its stats at once.
    EXPECT_GT(outlaw->GetStat(CharacterStat::Armor), 0);
}

// Step 14 of a use: a guard item calls its creature beside the user, as a follower that is never saved.
TEST_F(ActorOutfitTest, AGuardItemSummonsItsCreatureAsAFollower)
{
    StarterTownWorld w;
    ASSERT_TRUE(w.started);
    // Brings in the level the player stands on; the summoned creature is placed near the player,
    // and the next line makes sure that level exists.
    w.Enter(w.player->position.cell);
    ASSERT_TRUE(g_world->IsLevelGenerated(w.player->position.cell));
    MonsterType* type = g_gameData->FindMonsterType("MonsterOutlaw");
    ASSERT_NE(type, nullptr);
    auto* item = new Item;
    item->ItemType = ItemType::Guard;
    item->Identified = true;
    item->CanBeUsed = true;
    // The bound entry decides which creature is called: the guard's monsterType is compared with
    // this same type below.
    item->SetBoundEntry(type->Entry);
    ASSERT_TRUE(item->IsGuardItem());
    // The player may have followers already, so the test compares counts: with one before, there
    // must be two after. The new guard is then taken from the back of the list.
    std::vector<Sentient*> before;
    w.player->GetFollowers(before);
    EXPECT_TRUE(item->Use(w.player, w.player, nullptr));
    // The item was never put into an inventory, so the test deletes it. Doing so before the checks
    // also means the follower has to exist without it.
    delete item;
    std::vector<Sentient*> followers;
    w.player->GetFollowers(followers);
    ASSERT_EQ(followers.size(), before.size() + 1);
    auto* guard = dynamic_cast<Actor*>(followers.back());
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->monsterType, type);
    EXPECT_TRUE(guard->dontSave);
    EXPECT_GE(guard->entityId, 0);
    EXPECT_LT(WorldPos2::Distance(guard->position, w.player->position), 5.0f * g_gameData->GridSize);
    // The effect is required only if the database has an entry for it; with content that lacks it,
    // this check passes.
    EXPECT_TRUE(guard->HasStatusEffect("StatusEffectPlayerSummonedDemon") ||
                !g_database->FindEntry("StatusEffectPlayerSummonedDemon"));
}
