// A played world saved, read into a fresh game and saved again; players leaving a shared world.
#include "server/game/StarterWorldGame.h"

#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/ScopedResourceManager.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Stash.h"
#include "server/game/LevelState.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include "server/covenants/ActorCovenant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using servertest::StarterWorldGame;

namespace
{
constexpr int kTicks = 400;
constexpr float kTick = 0.05f;

// A starter game with its spawn system and collision grid: a Tiny world of the seed when asked, with
// a player at the start.
class PlayedWorld
{
public:
    explicit PlayedWorld(uint32_t seed, bool start) : server(seed), m_saved(g_spawnSystem)
    {
        server.scoped.world.RegisterAreaResourceType();
        g_spawnSystem = &spawns;
        testing::internal::CaptureStderr();
        spawns.Load();
        if (start)
        {
            server.Set("WorldSize", 1);
            server.Set("WorldTime", 1);
            started = server.game->StartWorld(false, false, server.Settings(), "Hero", "World");
            player = AddPlayer(g_world->playerGatePosition);
        }
        log = testing::internal::GetCapturedStderr();
    }
    ~PlayedWorld() { g_spawnSystem = m_saved; }
    PlayedWorld(const PlayedWorld&) = delete;
    PlayedWorld& operator=(const PlayedWorld&) = delete;

    Player* AddPlayer(const WorldPos2& at)
    {
        auto* p = new Player;
        p->SetPosition(at);
        EXPECT_GE(server.game->AddEntity(p, 0, false), 0);
        g_world->SetLevelUser(p->entityId, at.cell, true, true);
        return p;
    }

    void Play(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            server.scoped.world.UpdateLevels();
            server.game->Update(kTick);
        }
    }

    std::vector<unsigned char> Bytes() const
    {
        MessageBuffer buffer;
        server.game->WriteWorld(buffer, Game::kWorldFileVersion);
        return std::vector<unsigned char>(buffer.data.begin(), buffer.data.end());
    }

    // Class and entry of every entity the file keeps, by entity id.
    std::map<int, std::string> Saved() const
    {
        std::map<int, std::string> out;
        for (const EntitySlot& slot : server.game->entities)
            if (const Entity* e = slot.entity;
                e && e->ShouldSave() && e->IsInWorld() && !dynamic_cast<const Player*>(e) &&
                !ActorCovenant::IsRebuiltOnLoad(e))
                out[e->entityId] = std::string(e->GetClassInfo()->Name()) + " " +
                                   (e->GetEntry() ? e->GetEntry()->Name() : std::string("-"));
        return out;
    }

    int ValidQuests() const
    {
        return int(std::count_if(server.game->worldQuests.begin(), server.game->worldQuests.end(),
                                 [](const Quest* q) { return q && q->IsValid(); }));
    }

    std::vector<int> TownNpcSlots() const
    {
        std::vector<int> ids;
        for (const SafePointer& npc : server.game->townNpcs)
            ids.push_back(npc.GetAs<Entity>() ? npc.GetAs<Entity>()->entityId : -1);
        return ids;
    }

    servertest::ScopedResourceManager resources;
    servertest::ScopedCollisionGrid grid;
    StarterWorldGame server;
    SpawnSystem spawns;
    bool started = false;
    std::string log;
    Player* player = nullptr;

private:
    SpawnSystem* m_saved;
};

class WorldRoundTripTest : public worldtest::StarterWorldTest
{
};

std::size_t FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return std::size_t(at.first - a.begin());
}
} // namespace

TEST_F(WorldRoundTripTest, APlayedTinyWorldReadIntoAFreshGameWritesTheSameFile)
{
    std::vector<unsigned char> first;
    std::map<int, std::string> saved;
    std::vector<int> npcs;
    int untouched = 0, quests = 0;
    {
        PlayedWorld w(5, true);
        ASSERT_TRUE(w.started) << w.log;
        // A world quest given before play, made here so that the file holds one whatever the seed draws.
        auto* quest = new Quest;
        quest->index = int(w.server.game->worldQuests.size());
        quest->InitNew(3, 1234u, g_database->FindEntry("QuestKillWolves"), w.server.game->elapsed);
        w.server.game->worldQuests.push_back(quest);
        w.Play(kTicks);
        first = w.Bytes();
        saved = w.Saved();
        npcs = w.TownNpcSlots();
        quests = w.ValidQuests();
        for (const LevelState* state : w.server.game->levelStates)
            untouched += state && !state->initialised ? 1 : 0;
    }
    ASSERT_FALSE(saved.empty());
    EXPECT_GT(untouched, 0); // the levels nobody came near

    PlayedWorld fresh(9, false);
    MessageBuffer buffer;
    buffer.data = first;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(fresh.server.game->ReadWorld(buffer, "chars/Hero.wld", true));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("World file"), std::string::npos) << log;
    int stillUntouched = 0;
    for (const LevelState* state : fresh.server.game->levelStates)
        stillUntouched += state && !state->initialised ? 1 : 0;
    EXPECT_EQ(stillUntouched, untouched);

    const std::vector<unsigned char> second = fresh.Bytes();
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(second == first) << "first difference at byte " << FirstDifference(first, second);
    EXPECT_EQ(fresh.Saved(), saved);
    EXPECT_EQ(fresh.TownNpcSlots(), npcs);
    EXPECT_GT(quests, 0);
    EXPECT_EQ(fresh.ValidQuests(), quests);
}

// The beginning hunt and the boss hunt need plain townsfolk to give them and a unique that can fight
// with tactics at the boss's level, and the renegade must be able to become the nemesis, or the start
// retries it until its tries run out.
TEST_F(WorldRoundTripTest, ANewWorldsTownsfolkHandOutTheBeginningHuntAndTheBoss)
{
    for (const uint32_t seed : {1u, 5u})
    {
        PlayedWorld w(seed, true);
        ASSERT_TRUE(w.started) << w.log;
        testing::internal::CaptureStderr();
        w.Play(2);
        const std::string log = testing::internal::GetCapturedStderr();
        for (const char* name : {"QuestKillMonsters", "QuestBoss", "QuestRenegade"})
            EXPECT_EQ(log.find(std::string("The quest ") + name + " could not"), std::string::npos) << seed << log;
        std::vector<int> types;
        for (const Quest* quest : w.server.game->worldQuests)
        {
            if (!quest || !quest->IsValid())
                continue;
            types.push_back(quest->questType);
            if (quest->questType == QuestType::KillMonsters || quest->questType == QuestType::Boss)
            {
                const auto* giver = dynamic_cast<const Actor*>(quest->GetGiver());
                ASSERT_NE(giver, nullptr) << seed;
                EXPECT_EQ(giver->GetNpcType(), int(NpcType::Normal)) << seed;
                EXPECT_GT(giver->GetHealth(), 0) << seed;
            }
        }
        for (const int wanted : {int(QuestType::KillMonsters), int(QuestType::Boss)})
            EXPECT_NE(std::find(types.begin(), types.end(), wanted), types.end()) << seed << " " << wanted;
    }
}

// The start's hunts for a nemesis are drawn at monster levels some level of the world has: a level
// none has would fail all its tries alike. So no new world logs that they could not be set up.
TEST_F(WorldRoundTripTest, TheNemesisHuntsAreDrawnAtLevelsTheWorldHas)
{
    for (uint32_t seed = 2; seed <= 7; ++seed)
    {
        PlayedWorld w(seed, true);
        ASSERT_TRUE(w.started) << w.log;
        testing::internal::CaptureStderr();
        w.Play(2);
        const std::string log = w.log + testing::internal::GetCapturedStderr();
        for (const char* name : {"QuestRenegade", "QuestUniqueMonsterSpotted"})
            EXPECT_EQ(log.find(std::string("The quest ") + name + " could not"), std::string::npos) << seed << log;
    }
}

TEST_F(WorldRoundTripTest, APlayerWhoLeavesFreesItsLevelsStashesAndHome)
{
    PlayedWorld w(5, true);
    ASSERT_TRUE(w.started) << w.log;
    Game& game = *w.server.game;
    g_gameData->UsePersonalStashes = true;
    const WorldPos2 start = g_world->playerGatePosition;
    Player* leaver = w.AddPlayer(start);
    game.PlayerJoined(leaver);
    std::vector<Entity*> stashes;
    for (SafePointer* stash : {&leaver->playerStash, &leaver->sharedStash})
        stashes.push_back(stash->GetAs<Entity>());
    ASSERT_NE(stashes[0], nullptr);
    ASSERT_NE(stashes[1], nullptr);
    const int stashIds[] = {stashes[0]->entityId, stashes[1]->entityId};

    // The leaver's covenant has its home in a level beside the town, where the first player stands.
    const int homeLevel = start.cell == 0 ? 1 : 0;
    auto* covenant = new PlayerCovenant;
    game.AddCovenant(covenant);
    covenant->homePosition = WorldPos2(homeLevel, 100.0f, 100.0f);
    leaver->SetCovenant(covenant);
    w.player->SetPosition(WorldPos2(homeLevel, 120.0f, 100.0f));
    const int id = leaver->entityId;
    ASSERT_NE(g_world->FindLevelUser(id), nullptr);

    game.PlayerLeft(leaver);
    game.DeleteEntity(leaver, false);
    w.Play(2);
    EXPECT_EQ(g_world->FindLevelUser(id), nullptr);
    EXPECT_EQ(game.GetNumActivePlayers(), 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(game.GetEntity(stashIds[i]), stashes[std::size_t(i)]) << i;
    // The first player has no covenant of its own: it goes back to the town's gate.
    EXPECT_EQ(w.player->position.cell, start.cell);
    g_gameData->UsePersonalStashes = false;
}

// A zombie threat at its maximum breaks out at the clan's bulletin board once the threat's turn comes:
// a zombie quest given by the board, and the threat starts again from 0.
TEST_F(WorldRoundTripTest, AZombieThreatAtItsMaximumBreaksOutAtTheClansBulletinBoard)
{
    PlayedWorld w(5, true);
    ASSERT_TRUE(w.started) << w.log;
    Game& game = *w.server.game;
    auto* clan = new PlayerCovenant;
    game.AddCovenant(clan);
    clan->SetDefinitionByName("ClanPlayer");
    game.InitRelationsWithCovenant(clan);
    w.player->SetCovenant(clan);
    clan->CreateHomeBase();
    const Entity* board = clan->bulletinBoard.GetAs<Entity>();
    ASSERT_NE(board, nullptr);
    const float savedMax = g_gameData->ZombieThreatMax, savedTime = g_gameData->ZombieThreatTime;
    g_gameData->ZombieThreatMax = 100.0f;
    g_gameData->ZombieThreatTime = 0.0f;
    game.zombieThreat = 100.0f;
    const auto zombieQuestsAtTheBoard = [&game, board]() {
        int n = 0;
        for (const Quest* q : game.worldQuests)
            n += q && q->IsValid() && q->GetGiver() == board &&
                 q->definition->GetEntryName().find("Zombie") != std::string::npos;
        return n;
    };
    ASSERT_EQ(zombieQuestsAtTheBoard(), 0);
    game.UpdateZombieUprisings(); // arms the threat's turn
    EXPECT_FLOAT_EQ(game.zombieThreat, 100.0f);
    game.UpdateZombieUprisings(); // the turn: a certain roll
    EXPECT_EQ(zombieQuestsAtTheBoard(), 1);
    EXPECT_FLOAT_EQ(game.zombieThreat, 0.0f);
    g_gameData->ZombieThreatMax = savedMax;
    g_gameData->ZombieThreatTime = savedTime;
}
