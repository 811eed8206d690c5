/*
 * Checks that kills and deaths land in the right player's counters, and which of a player's
 * inventory groups a stash opens. The fixture adds two players to the spawn tests' game and
 * creates the stat system; kills then go through GameSystem::NotifyKill, so they reach the
 * counters only while that system is registered. The stash test asks Stash::GetStorageGroup
 * directly and, at the end, goes through a player's open interaction.
 */
#include "server/creatures/SpawnTestSupport.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "server/GameSystem.h"
#include "server/StatSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Stash.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace G = InventoryGroupIndex;

class StatSystemTest : public SpawnStarterTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the players are added to the game it makes; TearDown runs
        // the other way round.
        SpawnStarterTest::SetUp();
        StatSystem::Create();
        StatSystem::Create(); // a second call keeps the one instance
        a = new Player;
        b = new Player;
        game->AddEntity(a, 0, false);
        game->AddEntity(b, 0, false);
    }
    void TearDown() override
    {
        StatSystem::Destroy();
        SpawnStarterTest::TearDown();
    }
    int Count(const Player* p, int stat) const { return p->GetFunStat(stat); }
    Player* a = nullptr;
    Player* b = nullptr;
};
} // namespace

TEST_F(StatSystemTest, KillsAndDeathsCountOnceAndOnlyWithCredit)
{
    int systems = 0;
    // Two registered instances would each hear a kill and count it twice, so the second Create in
    // SetUp must leave just one here.
    for (GameSystem* system : GameSystem::Systems())
        systems += dynamic_cast<StatSystem*>(system) != nullptr;
    EXPECT_EQ(systems, 1);

    GameSystem::NotifyKill(a, b, false);
    EXPECT_EQ(Count(a, CharacterFunStat::Kills), 1);
    EXPECT_EQ(Count(b, CharacterFunStat::Deaths), 1);
    EXPECT_EQ(Count(a, CharacterFunStat::Deaths), 0);
    EXPECT_EQ(Count(b, CharacterFunStat::Kills), 0);

    GameSystem::NotifyKill(a, b, true); // no credit: nothing
    GameSystem::NotifyKill(a, nullptr, false);
    EXPECT_EQ(Count(a, CharacterFunStat::Kills), 1);
    EXPECT_EQ(Count(b, CharacterFunStat::Deaths), 1);

    // Monsters count by their type's "CountAsKill"; a zombie also counts as a zombie kill.
    struct Case
    {
        const char* type;
        int kills, zombieKills;
    };
    for (const Case& c : {Case{"MonsterZombie", 1, 1}, Case{"MonsterOutlaw", 1, 0}, Case{"MonsterVillager", 0, 0}})
    {
        // The pointer frees each monster at the end of its round. The players' counters carry on
        // through the rounds, so the checks compare with the values read just before the kill.
        std::unique_ptr<Actor> monster(
            spawns->CreateMonster(g_gameData->FindMonsterType(c.type), 0, 3, 0, true, false, 0, nullptr));
        ASSERT_NE(monster, nullptr) << c.type;
        const int kills = Count(a, CharacterFunStat::Kills), zombies = Count(a, CharacterFunStat::ZombieKills);
        GameSystem::NotifyKill(a, monster.get(), false);
        EXPECT_EQ(Count(a, CharacterFunStat::Kills) - kills, c.kills) << c.type;
        EXPECT_EQ(Count(a, CharacterFunStat::ZombieKills) - zombies, monster->IsZombie() ? c.zombieKills : 0)
            << c.type;
    }
}

TEST_F(StatSystemTest, AStashShowsThePlacesItStandsFor)
{
    struct Case
    {
        const char* entry;
        int group, mapped; // -1: none
    };
    // The shared stash's bags follow its main group in order: Loot is 28, LootBag1 is 28 + 1 = 29
    // and LootBag8 is 28 + 8 = 36. Main and Bag1 are not loot groups and map to nothing.
    const Case cases[] = {{"ObjectPlayerStash", G::Loot, G::Stash},   {"ObjectPlayerStash", G::LootBag1, G::StashBag1},
                          {"ObjectPlayerStash", G::LootBag8, G::StashBag8}, {"ObjectSharedStash", G::Loot, 28},
                          {"ObjectSharedStash", G::LootBag1, 29},       {"ObjectSharedStash", G::LootBag8, 36},
                          {"ObjectPlayerStash", G::Main, -1},           {"ObjectSharedStash", G::Bag1, -1}};
    for (const Case& c : cases)
    {
        Stash stash;
        stash.SetEntryByName(c.entry);
        EXPECT_EQ(stash.IsSharedStash(), std::string(c.entry) == "ObjectSharedStash");
        InventoryGroup* shown = Stash::GetStorageGroup(a, c.group, &stash);
        // The qualified call takes the base class's lookup, past any override in the inventory's
        // own class.
        InventoryGroup* wanted = c.mapped < 0 ? nullptr : a->GetInventory()->InventoryBase::GetGroup(c.mapped);
        EXPECT_EQ(shown, wanted) << c.entry << " " << c.group;
        EXPECT_EQ(Stash::GetStorageGroup(nullptr, c.group, &stash), nullptr);
    }

    // Neither key: the covenant's storage, nothing without a covenant.
    DatabaseEntry plain("StashPlainTest");
    Stash covenantStash;
    covenantStash.SetEntry(&plain);
    EXPECT_FALSE(covenantStash.playerStash);
    EXPECT_FALSE(covenantStash.sharedStash);
    EXPECT_EQ(Stash::GetStorageGroup(a, G::Loot, &covenantStash), nullptr);

    // The user is held weakly.
    Stash stash;
    stash.SetUser(b);
    EXPECT_EQ(stash.GetUser(), b);
    // b dangles from here on, so nothing after this may read it, TearDown included.
    game->DeleteEntity(b, true);
    EXPECT_EQ(stash.GetUser(), nullptr);

    // Opened by a player, the stash answers the player's loot groups.
    Stash* town = new Stash;
    town->SetEntryByName("ObjectPlayerStash");
    game->AddEntity(town, 0, false);
    // The interaction holds the stash's entity id, so the stash has to be in the game first.
    a->SetInteraction(InteractionKind::Loot, town->entityId);
    EXPECT_EQ(a->GetInventoryBag(G::Loot), a->GetInventory()->InventoryBase::GetGroup(G::Stash));
}
