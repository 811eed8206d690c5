/*
 * Reports kills to a small three-level game and checks what follows: level-cleared news, respawn
 * entries, reputation, a promoted killer, covenant kill counts and quest progress. KillWorld holds
 * the server, the levels and one archetype and type that its monsters share. Its Kill helper goes
 * through OnActorKilled, while the promotion, covenant and quest tests call OnSuccessfulKill
 * directly. Results are read from the game's own state or from the lines queued for a client. The
 * KillWorld constructor writes into g_gameData, so a test has to build the world first and change
 * settings afterwards.
 */
#include "server/ScopedSpawnSystem.h"
#include "server/ServerTestSupport.h"

#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/TestActors.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedLevelTable;

namespace
{
// Counts the monsters asked for and answers with one stand-in that never joins the game.
struct CountingSpawns : SpawnSystem
{
    Entity* SpawnMonsterOfKind(const WorldPos2& position, int spawnKind) override
    {
        (void)position;
        (void)spawnKind;
        ++spawned;
        // Every call hands out the address of the same member, so this object has to outlive its
        // time as g_spawnSystem.
        return &made;
    }
    int spawned = 0;
    Entity made;
};
} // namespace
using servertest::ScopedServer;

namespace
{
// What a promotion needs: a spawn system whose enhancements of no set kind are minor, and one such.
const char* const kPromotionContent = R"(
SpawnSystem
{
	Type Info
	MonsterEnchantmentNormalChance 100
}
EnhancementSharpTest
{
	Type MonsterEnhancement
	Forever 1
	EntityNamePrefix Sharp
	EnhancementType Minor
	SpawnChance 1
	MinLevel 1
	MaxLevel 100
}
)";

// Three bare levels with their states, two players with connections (the first on level 0, the
// second on level 2) and a beast archetype.
struct KillWorld
{
    explicit KillWorld(const std::string& content = "") : server(content), levels(3), random(3)
    {
        Game& game = *server.game;
        game.CreateLevelStates(3);
        for (int i = 0; i < 2; ++i)
        {
            auto* player = new Player;
            player->maxHealth = player->health = 10;
            // Level 1 is left without a player; the clearing and respawn tests use it for kills
            // that nobody on the level sees.
            player->position = WorldPos2(i == 0 ? 0 : 2, 20.0f, 20.0f);
            player->SetStat(CharacterStat::Level, 1);
            game.AddEntity(player, 0, false);
            server.host.clients.emplace_back();
            // The id is read after AddEntity has taken the player. Clients and players are added
            // in step, so Lines(i) reads what P(i) was sent.
            server.host.clients.back().playerId = player->entityId;
        }
        GameData& data = *g_gameData;
        data.LevelClearedXpMult = 1.0f;
        data.HardGoalEachLevel = data.EasyGoalEachLevel = 1.0f;
        // The respawn test accepts five percent either way around these two times: 95 to 105
        // seconds, or 190 to 210 when a player did the killing.
        data.MonsterRespawnTime = 100.0f;
        data.MonsterRespawnTimePlayerKilled = 200.0f;
        data.MaxDistanceThreateningMonster = 0.0f;
    }
    Player& P(int i) const { return *server.game->players[std::size_t(i)]; }
    // A dead monster of the level at (30, 30), killed by the killer.
    Actor* Kill(int level, Entity* killer, int rarity = 0)
    {
        Actor* victim = servertest::AddActor(beast, wolf, WorldPos2(level, 30.0f, 30.0f), rarity);
        victim->maxHealth = 10;
        // Health drops to 0 before the kill is reported, so the victim no longer counts as a
        // living monster when the game looks over its level. The killer may be null.
        victim->SetHealth(0);
        server.game->OnActorKilled(victim, killer);
        return victim;
    }
    // A monster at full health, which keeps its level from being cleared for as long as it lives.
    Actor* Living(int level)
    {
        Actor* actor = servertest::AddActor(beast, wolf, WorldPos2(level, 40.0f, 40.0f));
        actor->maxHealth = 10;
        actor->SetHealth(10);
        return actor;
    }
    // Returns the client's queued lines that contain the text, in queue order. Earlier lines stay
    // queued, so counts add up over a test: a size still at 1 after another kill means that
    // nothing new was sent.
    std::vector<std::string> Lines(int client, const std::string& text) const
    {
        std::vector<std::string> out;
        for (const std::string& line : server.host.clients[std::size_t(client)].QueuedLines())
            if (line.find(text) != std::string::npos)
                out.push_back(line);
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the server is there before the
    // levels and outlasts them.
    ScopedServer server;
    ScopedLevelTable levels;
    ScopedRandom random;
    MonsterArchetype beast;
    MonsterType wolf;
};
} // namespace

TEST(GameKillConsequencesTest, TheLastKillWithThePlayerOnTheLevelClearsIt)
{
    KillWorld world;
    Game& game = *world.server.game;
    Actor* other = world.Living(0);
    world.Kill(0, &world.P(0));
    EXPECT_TRUE(world.Lines(0, "LevelCleared").empty()) << "a monster is left";
    // This death is not reported to the game, so the next Kill is the first report that finds no
    // living monster on level 0.
    other->SetHealth(0);
    world.Kill(0, &world.P(0));
    EXPECT_EQ(world.Lines(0, "LevelCleared").size(), 1u);
    EXPECT_EQ(world.Lines(1, "LevelCleared").size(), 1u) << "every player hears of it";
    EXPECT_TRUE(game.IsLevelClearedAnnounced(0));
    world.Kill(0, &world.P(0));
    EXPECT_EQ(world.Lines(0, "LevelCleared").size(), 1u) << "once";

    // Level 1: the nearest living player stands on another level.
    world.Kill(1, nullptr);
    EXPECT_EQ(world.Lines(0, "LevelCleared").size(), 1u);
    EXPECT_FALSE(game.IsLevelClearedAnnounced(1));

    // A town is never cleared.
    world.levels.world.GetLevel(2)->area->TownLevel = true;
    // The second player stands on level 2 and no monster lives there, so the town flag alone holds
    // the announcement back.
    world.Kill(2, &world.P(1));
    EXPECT_EQ(world.Lines(1, "LevelCleared").size(), 1u) << "only level 0's";
    EXPECT_FALSE(game.IsLevelClearedAnnounced(2));
}

TEST(GameKillConsequencesTest, ACommonMonsterRespawnsAfterItsTimeAndAUniqueNever)
{
    KillWorld world;
    Game& game = *world.server.game;
    LevelState& state = *game.GetLevelState(1);
    world.Kill(1, nullptr);
    ASSERT_EQ(state.respawns.size(), 1u);
    const RespawnEntry& entry = state.respawns.front();
    EXPECT_EQ(entry.position.cell, 1);
    EXPECT_EQ(entry.position.x, 30.0f) << "where it died: it has no other home";
    EXPECT_GE(entry.timer.duration, 95.0f);
    EXPECT_LE(entry.timer.duration, 105.0f);
    EXPECT_EQ(state.killCounter, 1);

    world.Kill(1, &world.P(0));
    ASSERT_EQ(state.respawns.size(), 2u);
    EXPECT_GE(state.respawns.back().timer.duration, 190.0f) << "a player's kill takes longer";
    EXPECT_LE(state.respawns.back().timer.duration, 210.0f);

    for (int rarity : {5, 7})
        world.Kill(1, nullptr, rarity);
    EXPECT_EQ(state.respawns.size(), 2u) << "uniques never come back";
    Actor* kept = servertest::AddActor(world.beast, world.wolf, WorldPos2(1, 50.0f, 50.0f));
    // Kill would report the death before the flag could be changed, so this monster is added and
    // reported by hand.
    kept->respawns = false;
    game.OnActorKilled(kept, nullptr);
    EXPECT_EQ(state.respawns.size(), 2u) << "one marked not to respawn";

    // The level's clock brings the first back within its varied time and not before.
    CountingSpawns spawns;
    SpawnSystem* saved = g_spawnSystem;
    g_spawnSystem = &spawns;
    // With these settings and the kill counter at zero, the spawn follows the timer alone. The
    // first update stops half a second short of due and spawns nothing; the second adds a full
    // second, passes due by half a second and spawns one.
    g_gameData->ShouldAlwaysRespawn = true;
    g_gameData->RespawnMinPlayerDistance = 0.0f;
    g_gameData->RespawnTimeChangePerKill = 0.0f;
    state.killCounter = 0;
    const float due = state.respawns.front().timer.remaining;
    game.UpdateLevelState(1, &state, due - 0.5f);
    EXPECT_EQ(spawns.spawned, 0);
    game.UpdateLevelState(1, &state, 1.0f);
    EXPECT_EQ(spawns.spawned, 1);
    EXPECT_EQ(state.respawns.size(), 1u) << "the player's kill waits longer";
    g_spawnSystem = saved;

    // The entry left is the player's kill at (30, 30). This point is 0.2 off on both axes, about
    // 0.28 away, and so within reach.
    game.CancelRespawnAt(WorldPos2(1, 30.2f, 30.2f));
    EXPECT_TRUE(state.respawns.empty()) << "the first within 0.5";
    game.ScheduleMonsterRespawn(nullptr, WorldPos2(-1, 0.0f, 0.0f), true);
    EXPECT_TRUE(state.respawns.empty()) << "a position without a level";
}

TEST(GameKillConsequencesTest, ReputationForAKillGoesToEveryPlayerWithItsSignInTheText)
{
    KillWorld world;
    g_gameData->MaxReputationLevel = 10;
    world.P(0).SetStat(CharacterStat::ReputationPointsNeeded, 1000);
    world.P(1).SetStat(CharacterStat::ReputationPointsNeeded, 1000);
    // Starting at 100 of 1000 points keeps a gain of 5 and a loss of 3 well away from both ends.
    world.P(0).SetStat(CharacterStat::ReputationPoints, 100);
    world.P(1).SetStat(CharacterStat::ReputationPoints, 100);
    world.beast.ReputationChangeForKill = 5;
    world.Kill(1, &world.P(0));
    // A gain has its plus sign written out. The line is looked for at the second player, who
    // neither made the kill nor stands on its level, and comparing the whole list also rules out a
    // second line.
    const std::string gain = "dmg " + std::to_string(world.P(1).entityId) + " +5$$rp$$";
    EXPECT_EQ(world.Lines(1, "$$rp$$"), std::vector<std::string>{gain});
    world.beast.ReputationChangeForKill = -3;
    world.Kill(1, &world.P(0));
    EXPECT_EQ(world.Lines(1, "-3$$rp$$").size(), 1u);
}

TEST(GameKillConsequencesTest, AMonsterPromotedByItsKillRisesARarity)
{
    KillWorld world(kPromotionContent);
    // Declared after the world, so it is built once the content has been handed to the server and
    // is gone before the server is.
    servertest::ScopedSpawnSystem spawns;
    Game& game = *world.server.game;
    g_gameData->MonsterKillMonsterUpgradeChance = 1.0f;
    world.beast.UpgradeChanceMult = 1.0f;
    g_gameData->OnScreenDistance = 0.0f; // nobody sees it: only the announce flag sends the news
    g_gameData->LevelWidth = 1000.0f;
    Actor* killer = world.Living(0);
    killer->rarity = MonsterRarity::Unique; // a sure chance promotes fully; a unique one rises in place
    Actor* victim = world.Living(0);
    // The victim keeps its health and serves for every call here: the killer is rewarded because
    // the kill is reported, not because the victim is found dead.
    game.OnSuccessfulKill(killer, victim);
    EXPECT_EQ(killer->rarity, MonsterRarity::Unique + 1);
    EXPECT_TRUE(killer->HasStatusEffect("EnhancementSharpTest")) << "an enhancement with the rarity";
    EXPECT_EQ(world.Lines(0, "$$MonsterUpgradeFromKillUnique").size(), 1u) << "a sure chance always announces";
    world.beast.UpgradeChanceMult = 0.0f;
    game.OnSuccessfulKill(killer, victim);
    // The chance is made sure again, so a failed roll cannot be why the player's kill promotes
    // nobody.
    world.beast.UpgradeChanceMult = 1.0f;
    game.OnSuccessfulKill(&world.P(0), victim);
    EXPECT_EQ(killer->rarity, MonsterRarity::Unique + 1) << "no chance, and a player has no archetype to be promoted by";
}

// A kill counts for the killer's covenant, never for a killer without one nor against the victim's own.
TEST(GameKillConsequencesTest, AKillCountsForTheKillersCovenant)
{
    KillWorld world;
    Game& game = *world.server.game;
    auto* hunters = new Covenant;
    auto* others = new Covenant;
    game.AddCovenant(hunters);
    game.AddCovenant(others);
    Actor* killer = world.Living(0);
    Actor* victim = world.Living(0);
    game.OnSuccessfulKill(killer, victim);
    EXPECT_EQ(hunters->kills + others->kills, 0) << "a killer of no covenant";
    // The index is read after AddCovenant. Of the four reported kills the first finds no covenant
    // on the killer, the next two count, and the last is dropped because both sides now share an
    // index, which leaves 2.
    killer->covenantIndex = hunters->index;
    game.OnSuccessfulKill(killer, victim);
    game.OnSuccessfulKill(killer, victim);
    victim->covenantIndex = hunters->index;
    game.OnSuccessfulKill(killer, victim);
    EXPECT_EQ(hunters->kills, 2) << "one of its own is no kill for it";
    EXPECT_EQ(others->kills, 0);
}

// A player's kill of a quest's monster counts once: the game's own kill handling tells the quests
// nothing to count, the player's count does. A clear-level quest counts kills on its level only, and
// a covenant's member is nobody's quest kill.
TEST(GameKillConsequencesTest, AWorldQuestCountsAPlayersKillOfItsMonstersOnce)
{
    KillWorld world;
    Game& game = *world.server.game;
    QuestDefinition definition;
    Quest hunt;
    hunt.questType = QuestType::KillMonsters;
    hunt.definition = &definition;
    hunt.level = 0;
    hunt.targetType = &world.wolf;
    hunt.needed = 3;
    Quest clear;
    clear.questType = QuestType::ClearLevel;
    clear.definition = &definition;
    clear.level = 0;
    // Kills are matched against targetLevel, not against the quest's own level: a kill on level 0
    // leaves the progress at 0, and one on level 1 raises it.
    clear.targetLevel = 1;
    clear.needed = 3;
    for (Quest* quest : {&hunt, &clear})
    {
        // A quest's index is its slot in worldQuests, so it is taken from the size before the
        // push: 0 for hunt, 1 for clear.
        quest->index = int(game.worldQuests.size());
        game.worldQuests.push_back(quest);
    }
    // Makes both calls that belong to a player's kill. If OnSuccessfulKill counted for quests as
    // well, the progress would rise by 2 each time.
    auto playerKill = [&](Actor* victim)
    {
        game.OnSuccessfulKill(&world.P(0), victim);
        game.CountQuestKill(victim);
    };
    playerKill(world.Living(0));
    EXPECT_EQ(hunt.progress, 1) << "one kill, counted once";
    EXPECT_EQ(clear.progress, 0) << "not on the quest's level";
    playerKill(world.Living(1));
    EXPECT_EQ(hunt.progress, 2);
    EXPECT_EQ(clear.progress, 1);
    MonsterType deer;
    // It shares the wolf's archetype and stands on the target level, so only its type sets it
    // apart: clear counts it and hunt does not.
    Actor* other = servertest::AddActor(world.beast, deer, WorldPos2(1, 40.0f, 40.0f));
    playerKill(other);
    EXPECT_EQ(hunt.progress, 2) << "another kind of monster";
    EXPECT_EQ(clear.progress, 2) << "any monster of the level";
    auto* covenant = new Covenant;
    game.AddCovenant(covenant);
    Actor* member = world.Living(1);
    // The member is a wolf on level 1 and would otherwise count for both quests; the covenant is
    // the only thing that rules it out.
    member->covenantIndex = covenant->index;
    playerKill(member);
    EXPECT_EQ(hunt.progress, 2);
    EXPECT_EQ(clear.progress, 2) << "a covenant's member";
    game.OnSuccessfulKill(world.Living(0), world.Living(0));
    EXPECT_EQ(hunt.progress, 2) << "a monster's kill of another";
    // The hunt's third counted kill, after the wolves on levels 0 and 1. The deer, the covenant's
    // member and the monster's own kill added nothing.
    playerKill(world.Living(0));
    EXPECT_TRUE(hunt.solved) << "three of three";
    // The quests are locals declared after the world and are destroyed before it, so the game must
    // let go of its pointers to them first.
    game.worldQuests.clear();
}
