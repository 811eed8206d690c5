#include "gamedata/StarterGameData.h"

#include "content/DatabaseEntry.h"
#include "content/ResourceManager.h"
#include "gamedata/MonsterType.h"
#include "server/ScopedResourceManager.h"
#include "server/SpawnSystem.h"
#include "server/creatures/BehaviorBase.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/creatures/Actor.h"
#include "server/game/StarterWorldGame.h"
#include "server/player/Player.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A started starter world without covenants, a loaded spawn system, and a player at the start.
class PopulatedWorld
{
public:
    explicit PopulatedWorld(uint32_t seed) : server(seed), m_saved(g_spawnSystem)
    {
        server.scoped.world.RegisterAreaResourceType();
        g_spawnSystem = &spawns;
        testing::internal::CaptureStderr();
        spawns.Load();
        Game::NewWorldSettings settings = server.Settings();
        settings.covenantCount = 0;
        started = server.game->StartWorld(false, false, settings, "Hero", "World");
        log = testing::internal::GetCapturedStderr();
        start = g_world->playerGatePosition;
        player = new Player;
        player->SetPosition(start);
        server.game->AddEntity(player, 0, false);
    }
    ~PopulatedWorld() { g_spawnSystem = m_saved; }

    // Builds the level's layout as a player entering it would.
    void Enter(int level)
    {
        server.scoped.world.SetActorLevel(5000 + level, level);
        server.scoped.world.UpdateLevels();
    }

    // The level's actors of the type (any type without one); the town's characters are actors too.
    std::vector<Actor*> Monsters(int level, const char* typeName = nullptr) const
    {
        const MonsterType* type = typeName ? g_gameData->FindMonsterType(typeName) : nullptr;
        std::vector<Actor*> out;
        for (const EntitySlot& slot : server.game->entities)
            if (auto* actor = dynamic_cast<Actor*>(slot.entity);
                actor && actor->position.cell == level && (!type || actor->monsterType == type))
                out.push_back(actor);
        return out;
    }

    servertest::ScopedResourceManager resources;
    servertest::ScopedCollisionGrid grid;
    servertest::StarterWorldGame server;
    SpawnSystem spawns;
    bool started = false;
    std::string log;
    WorldPos2 start;
    Player* player = nullptr;

private:
    SpawnSystem* m_saved;
};

std::string Digest(const PopulatedWorld& w, int level)
{
    std::string text;
    for (const EntitySlot& slot : w.server.game->entities)
        if (const Entity* e = slot.entity; e && e->position.cell == level && e != w.player)
        {
            const auto* actor = dynamic_cast<const Actor*>(e);
            text += (e->GetEntry() ? e->GetEntry()->Name() : "-") + " " +
                    std::to_string(int(std::floor(e->position.x))) + " " +
                    std::to_string(int(std::floor(e->position.y))) + " r" +
                    std::to_string(actor ? actor->rarity : -1) + "\n";
        }
    return text;
}
} // namespace

class LevelPopulationTest : public StarterGameDataTest
{
};

TEST_F(LevelPopulationTest, OutlawsWaitInSightOfTheStartOfTheWorld)
{
    PopulatedWorld w(3);
    ASSERT_TRUE(w.started) << w.log;
    w.Enter(w.start.cell);
    ASSERT_TRUE(g_world->IsLevelGenerated(w.start.cell));
    w.server.game->ExploreAroundPlayers();
    int nearby = 0;
    for (const Actor* monster : w.Monsters(w.start.cell, "MonsterOutlaw"))
        if (WorldPos2::Distance(monster->position, w.start) < 640.0f)
            ++nearby;
    EXPECT_GE(nearby, 1);
    // But none within its notice of the start, nor a stroll from home beyond that: a new player is not
    // struck before setting out.
    constexpr float kOutOfReach = 240.0f; // "BaseAggressionRange" 120 and the 120 of "StartDistance"
    for (const Actor* monster : w.Monsters(w.start.cell))
        if (!monster->IsNpc())
            EXPECT_GE(WorldPos2::Distance(monster->position, w.start), kOutOfReach)
                << (monster->GetEntry() ? monster->GetEntry()->Name() : "-");
    // A block once filled is not filled again.
    const std::size_t before = w.Monsters(w.start.cell).size();
    w.server.game->ExploreAroundPlayers();
    EXPECT_EQ(w.Monsters(w.start.cell).size(), before);
}

TEST_F(LevelPopulationTest, OneSeedFillsTheFirstWildLevelAlikeInTwoProcesses)
{
    const auto populate = [] {
        PopulatedWorld w(42);
        if (!w.started)
            return std::string("not started");
        w.Enter(1);
        for (int block = 0; block < g_gameData->BlocksPerLevel; ++block)
            w.spawns.PopulateLevel(1, block, false, false);
        return Digest(w, 1);
    };
    const std::string child = RunInChildProcess(populate);
    const std::string here = populate();
    EXPECT_NE(here.find("Monster"), std::string::npos) << here;
    EXPECT_EQ(child, here);
}

// What one seed makes of the first wild level: its population, then two seconds of the actors'
// decisions with a player standing among them (where each stands, its behaviour, its target and
// how many it hates), then the loot each monster drops. The figures are those the
// game gave before the actors kept their equipment, stat items and aggression shares between
// reads: the kept values must decide nothing differently.
std::string RecordedRun()
{
    PopulatedWorld w(42);
    if (!w.started)
        return "not started";
    w.Enter(1);
    for (int block = 0; block < g_gameData->BlocksPerLevel; ++block)
        w.spawns.PopulateLevel(1, block, false, false);
    std::string text = Digest(w, 1);
    std::vector<Actor*> monsters = w.Monsters(1);
    if (!monsters.empty())
        w.player->SetPosition(monsters.front()->position);
    for (int tick = 0; tick < 40; ++tick)
        w.server.game->Update(0.05f);
    for (const Actor* a : w.Monsters(1))
    {
        const Entity* target = a->GetTarget();
        text += std::to_string(a->entityId) + " " + std::to_string(int(std::floor(a->position.x))) + " " +
                std::to_string(int(std::floor(a->position.y))) + " b" +
                std::to_string(a->currentBehavior ? a->currentBehavior->GetType() : -1) + " t" +
                std::to_string(target ? target->entityId : -1) + " h" + std::to_string(a->hateList.size()) +
                " a" + std::to_string(int(a->active)) + "\n";
    }
    // Every monster's loot to the ground, with a killer whose bonuses make items likely.
    for (Actor* a : w.Monsters(1))
        if (a->IsAlive() && !a->IsNpc())
            w.spawns.DropLoot(a, 1.0f, 100, 1000, 100, 0, w.player);
    for (const EntitySlot& slot : w.server.game->entities)
        if (const auto* ground = dynamic_cast<const ItemGround*>(slot.entity); ground && ground->item)
            text += "drop " + (ground->item->GetEntry() ? ground->item->GetEntry()->Name() : "-") + " " +
                    std::to_string(ground->item->StackCount) + "\n";
    return text;
}

// The run's digest as the game gave it before the kept values (taken again when the behaviours, chests
// and traps came, when a new world began setting its torch, plate and townsfolk by the start, and
// when the town got its merchant, gambler, guard seller and stashes, when the townsfolk took up
// activities and got their morale, hunger and personalities, and when the levels got walls inside
// their blocks and the blocks round gates stopped spawning, and when a new world began making its
// starting quests, which change what a seed populates, when thieves, warlords and news quests joined
// those quests, when the AI covenants began choosing their outings and research each step, when
// players began to hunger, which draws each tick, when the player's clan came with covenants, and
// when the town got its three quest-giving townsfolk and its starting boss hunt and renegade, and
// when the AI covenants began with their members, items and traits, when they began reacting to
// wars, caught spies and kills by and near them, and when the starter content got the nemesis mark,
// the zombie outbreaks, the town's plain townsfolk, the summoner by the start and the start's poison
// needle, and when the AI covenants moved to the rival towns, each at a settlement of its own, and when
// they began rating free places by what the places could hold, and when the work of many branches
// came together in one tree, and when members on duty began waking the world where they go and only
// awake members began reporting what they know, after their sight scan, and when the town got its
// shrine keeper and actors their own attachments, and when quests began drawing a free block of a
// built level for their monsters, which leaves the starting quests' unbuilt levels to a random
// position and sets up their level records first, and when the AI covenants began buying guards with
// the guard contracts priced by their level, and when townsfolk stopped lying in wait, and when the
// starter stacks took the followers', raiders', minions' and lifestone behaviours and a lever its
// tinkerer, and when the AI covenants began visiting their homes each step, and when technologies went
// up to level 45 and a generated guard item became the vendors' own, and when the AI covenants' scouts,
// attack and transfer ships became the errand kinds and the cultists learned the prayer, and when the
// starter town gave the guide his place and the start's nemesis hunts kept to levels the world has):
// the kept values must not move it.
constexpr std::uint64_t kRecordedRun = 189761411228714465ull;

std::uint64_t Fnv(const std::string& text)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST_F(LevelPopulationTest, OneSeedGivesTheRecordedPopulationDecisionsAndDrops)
{
    const std::string run = RecordedRun();
    EXPECT_NE(run.find("drop "), std::string::npos) << run;
    EXPECT_EQ(Fnv(run), kRecordedRun) << run;
}

TEST_F(LevelPopulationTest, BlocksOutsideTheRulesGiveWhatTheyShould)
{
    PopulatedWorld w(5);
    ASSERT_TRUE(w.started);
    // Not generated yet: nothing can be done; a block outside the level neither.
    EXPECT_FALSE(w.spawns.PopulateLevel(1, 0, false, false));
    w.Enter(1);
    EXPECT_FALSE(w.spawns.PopulateLevel(1, g_gameData->BlocksPerLevel + 8, false, false));
    EXPECT_FALSE(w.spawns.PopulateLevel(-1, 0, false, false));
    // Every block of the level, monsters forced: some are made.
    for (int block = 0; block < g_gameData->BlocksPerLevel; ++block)
        EXPECT_TRUE(w.spawns.PopulateLevel(1, block, true, false)) << block;
    EXPECT_FALSE(w.Monsters(1).empty());
    // Without any player nothing is done.
    w.server.game->RemoveEntity(w.player);
    delete w.player;
    EXPECT_FALSE(w.spawns.PopulateLevel(1, 0, true, false));
}

// Its own suite: it changes an entry of the starter database.
class LevelRepopulationTest : public StarterGameDataTest
{
};

TEST_F(LevelRepopulationTest, EntitiesThatMayNotRespawnAreGoneAfterARepopulation)
{
    // Without covenants, as the band is counted below: with them this start's blocks add no outlaws.
    g_gameData->UsingCovenants = false;
    PopulatedWorld w(9);
    ASSERT_TRUE(w.started);
    w.Enter(w.start.cell);
    // The band the start's gate set down with the new world stays; the blocks add none of their own.
    const std::size_t band = w.Monsters(w.start.cell, "MonsterOutlaw").size();
    DatabaseEntry::AddField(g_database->FindEntry("MonsterOutlaw"), "DontRespawn", "1");
    for (int block = 0; block < g_gameData->BlocksPerLevel; ++block)
        w.spawns.PopulateLevel(w.start.cell, block, true, true);
    EXPECT_EQ(w.Monsters(w.start.cell, "MonsterOutlaw").size(), band);
    for (int block = 0; block < g_gameData->BlocksPerLevel; ++block)
        w.spawns.PopulateLevel(w.start.cell, block, true, false);
    EXPECT_GT(w.Monsters(w.start.cell, "MonsterOutlaw").size(), band);
}

TEST_F(LevelPopulationTest, OneSeedPutsChestsAndGroundTrapsOnTheStarterLevelsAlikeInTwoProcesses)
{
    static constexpr int kLevels = 6; // the start and the levels around it
    const auto populate = [] {
        PopulatedWorld w(42);
        if (!w.started)
            return std::string("not started");
        std::string text;
        for (int level = 0; level < std::min(kLevels, g_world->LevelCount()); ++level)
        {
            w.Enter(level);
            if (!g_world->IsLevelGenerated(level))
                continue;
            for (int block = 0; block < g_gameData->BlocksPerLevel; ++block)
                w.spawns.PopulateLevel(level, block, false, false);
            text += Digest(w, level);
        }
        return text;
    };
    const std::string child = RunInChildProcess(populate);
    const std::string here = populate();
    EXPECT_NE(here.find("TrapSpikes"), std::string::npos) << here;
    EXPECT_NE(here.find("Chest"), std::string::npos) << here;
    EXPECT_EQ(child, here);
}
