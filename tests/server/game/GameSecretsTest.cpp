/*
 * Checks the rewards, messages and level states that follow from finding secrets and visiting
 * blocks, and also clearing levels, rebuilding houses and spawning avatars. SecretWorld builds
 * small levels with three players and one client per player, so a test can tell a message to the
 * finder from one to everybody. Tests call the game's event methods directly, except the last,
 * which gets there by moving a player. A block must be marked explored in its LevelState before a
 * visit to it counts. Outcomes are read from player stats, level flags and the clients' queued
 * lines, which stay queued until ClearLines.
 */
#include "server/ServerTestSupport.h"

#include "core/EnumNames.h"
#include "core/Strings.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
const char* kSecretContent = R"(
SecretAltar
{
	Type Object
	FoundMessage "$$AltarFound$$"
}
)";

// Level 0 an ordinary level and level 1 a town, each with a layout of two blocks (0 and 1); three
// players at level 1, each with a connection, the first of them the finder.
struct SecretWorld
{
    // The level table and the level states are created with the same count, 3. Level 2 gets no
    // layout here; it serves as the secret level in one test. The random source has a fixed seed,
    // so runs repeat.
    SecretWorld() : server(kSecretContent), levels(3), random(9)
    {
        Game& game = *server.game;
        game.CreateLevelStates(3);
        levels.world.GetLevel(1)->area->TownLevel = true;
        for (int level : {0, 1})
        {
            servertest::GiveOpenLayout(levels.world.GetLevel(level));
            // The layout covers every block position of a level, but only positions 0 and 1 get a
            // kind and the rest hold -1. Two visits are therefore enough to explore a level.
            std::vector<int> layout(std::size_t(g_gameData->BlocksPerLevel), -1);
            layout[0] = layout[1] = 0;
            kinds.Apply(levels.world.GetLevel(level), layout);
        }
        for (int i = 0; i < 3; ++i)
        {
            auto* player = new Player;
            player->position = WorldPos2(0, 10.0f, 10.0f);
            player->SetStat(CharacterStat::Level, 1);
            game.AddEntity(player, 0, false);
            server.host.clients.emplace_back();
            server.host.clients.back().playerId = player->entityId;
        }
        // Fixed amounts let the tests name exact scores. Experience is only checked to be above 0.
        g_gameData->ScoreForSecret = 100;
        g_gameData->ScoreForSuperSecret = 500;
        g_gameData->SecretDiscoveryXpMult = 1.0f;
        g_gameData->LevelExploredXpMult = 1.0f;
    }
    // Players and clients are added in the same loop, so index i means the same person here and in
    // Lines().
    Player& P(int i) const { return *server.game->players[std::size_t(i)]; }
    // The client's lines of one kind ("msg", "dmg"), leaving out the experience notices.
    std::vector<std::string> Lines(int client, const std::string& kind) const
    {
        std::vector<std::string> out;
        // Searching backwards from position 0 can only match at the start of the line, which makes
        // this a prefix test. The added space keeps a longer word that begins with the same
        // letters from matching.
        for (const std::string& line : server.host.clients[std::size_t(client)].QueuedLines())
            if (line.rfind(kind + " ", 0) == 0 && line.find("$$xp$$") == std::string::npos)
                out.push_back(line);
        return out;
    }
    void ClearLines()
    {
        for (ServerClient& client : server.host.clients)
            client.commands.Clear();
    }

    servertest::BlockKinds kinds; // outlives the levels
    ScopedServer server;
    ScopedLevelTable levels;
    ScopedRandom random;
};
} // namespace

TEST(GameSecretsTest, SharedExperienceRewardsEverySecretFinderButASuperSecretOnlyTheFinder)
{
    SecretWorld world;
    Game& game = *world.server.game;
    g_gameData->ShouldShareXP = true;
    // Score sharing is off, yet all three players are expected to score: sharing the experience of
    // a secret brings its score along.
    g_gameData->ShouldShareScore = false;
    game.OnSecretFound(&world.P(0), 0, true, false, false, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(world.P(i).GetStat(CharacterStat::SecretsFound), 1) << i;
        EXPECT_EQ(world.P(i).GetStat(CharacterStat::Score), 100) << i;
        EXPECT_GT(world.P(i).GetStat(CharacterStat::Xp), 0) << i;
        EXPECT_EQ(world.Lines(i, "msg"), std::vector<std::string>{"msg 2 \"$$SecretFound$$\" 0 0 -1 -1"});
        EXPECT_EQ(world.Lines(i, "dmg"),
                  std::vector<std::string>{FormatString("dmg %d ^f006+100$$ScorePrint$$", world.P(i).entityId)});
    }
    // The checks compare whole lists of lines, so those of the first find must go before the next
    // event.
    world.ClearLines();
    game.OnSuperSecretFound(&world.P(1));
    EXPECT_EQ(world.Lines(1, "msg"), std::vector<std::string>{"msg 2 \"$$SuperSecretFound$$\" 1 0 -1 -1"});
    // 100 from the shared secret plus 500 for the super secret. Player 0 stays at 100 although
    // experience is still shared.
    EXPECT_EQ(world.P(1).GetStat(CharacterStat::Score), 600);
    EXPECT_TRUE(world.Lines(0, "msg").empty());
    EXPECT_EQ(world.P(0).GetStat(CharacterStat::Score), 100);
}

TEST(GameSecretsTest, ASilentFindStillCountsAndIllusionsHaveTheirOwnTexts)
{
    SecretWorld world;
    Game& game = *world.server.game;
    // The fifth argument silences the find. It removes the message line only: the stats and the
    // floating score line still come.
    game.OnSecretFound(&world.P(0), 0, true, false, true, nullptr);
    EXPECT_EQ(world.P(0).GetStat(CharacterStat::SecretsFound), 1);
    EXPECT_EQ(world.P(0).GetStat(CharacterStat::Score), 100);
    EXPECT_GT(world.P(0).GetStat(CharacterStat::Xp), 0);
    EXPECT_TRUE(world.Lines(0, "msg").empty());
    EXPECT_EQ(world.Lines(0, "dmg").size(), 1u);
    EXPECT_EQ(world.P(1).GetStat(CharacterStat::SecretsFound), 0); // nothing shared

    // The fourth argument marks the find as an illusion, and the third then picks between the
    // plain and the secret wording.
    for (const auto& [secret, text] : std::vector<std::pair<bool, std::string>>{
             {false, "$$FoundIllusion$$"}, {true, "$$FoundSecretIllusion$$"}})
    {
        world.ClearLines();
        game.OnSecretFound(&world.P(0), 0, secret, true, false, nullptr);
        EXPECT_EQ(world.Lines(0, "msg"), std::vector<std::string>{"msg 2 \"" + text + "\" 0 0 -1 -1"});
    }
}

TEST(GameSecretsTest, AVisitedBlockRewardsOnceAndOnlyOncePopulated)
{
    SecretWorld world;
    Game& game = *world.server.game;
    LevelState& state = *game.GetLevelState(0);
    game.SetLevelBlockEntry(0, 0, g_database->FindEntry("SecretAltar"));
    const WorldPos2 inBlock0(0, 10.0f, 10.0f);
    game.OnBlockVisited(inBlock0, &world.P(0)); // not populated yet
    EXPECT_EQ(world.P(0).GetStat(CharacterStat::SecretsFound), 0);
    // The early visit leaves no mark. If it did, the block would count as visited already and its
    // reward below would be lost.
    EXPECT_FALSE(state.IsVisited(0));

    // From here a visit counts. The first of the two calls pays out and sets the visited flag, and
    // the second finds the flag and adds nothing.
    state.MarkExplored(0);
    game.OnBlockVisited(inBlock0, &world.P(0));
    game.OnBlockVisited(inBlock0, &world.P(0));
    EXPECT_EQ(world.P(0).GetStat(CharacterStat::SecretsFound), 1);
    EXPECT_EQ(world.Lines(0, "msg"), std::vector<std::string>{"msg 2 \"$$AltarFound$$\" 0 0 -1 -1"});
    EXPECT_FALSE(game.IsLevelFullyExplored(0));

    // The last block of the layout explores the level: every player is told.
    world.ClearLines();
    state.MarkExplored(1);
    // Blocks are 32 units wide, so x = 40 lies in block 1 while x = 10 lies in block 0.
    game.OnBlockVisited(WorldPos2(0, 40.0f, 10.0f), &world.P(0));
    EXPECT_TRUE(game.IsLevelFullyExplored(0));
    // Client 2 belongs to a player who visited nothing, so a line there shows that the message
    // went beyond the finder.
    const std::vector<std::string> told = world.Lines(2, "msg");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("LevelExplored"), std::string::npos) << told[0];
}

TEST(GameSecretsTest, ATownIsNeverExploredOrClearedAndSecretLevelsRunOut)
{
    SecretWorld world;
    Game& game = *world.server.game;
    LevelState& town = *game.GetLevelState(1);
    for (int block : {0, 1})
    {
        town.MarkExplored(block);
        // Gives x = 10 for block 0 and x = 42 for block 1. On an ordinary level these two visits
        // would complete it.
        game.OnBlockVisited(WorldPos2(1, 10.0f + 32.0f * float(block), 10.0f), &world.P(0));
    }
    EXPECT_TRUE(town.IsVisited(1));
    EXPECT_FALSE(game.IsLevelFullyExplored(1));
    EXPECT_FALSE(game.IsLevelCleared(1));
    EXPECT_TRUE(world.Lines(0, "msg").empty());

    LevelState& wild = *game.GetLevelState(0);
    EXPECT_FALSE(game.IsLevelCleared(0)); // its blocks are not populated yet
    // Marking both blocks explored is all that clearing asks of them; neither is visited in this
    // test.
    wild.MarkExplored(0);
    wild.MarkExplored(1);
    auto* wolf = new Actor;
    wolf->position = WorldPos2(0, 20.0f, 20.0f);
    game.AddEntity(wolf, 0, false);
    wolf->maxHealth = 10;
    wolf->SetHealth(10);
    EXPECT_FALSE(game.IsLevelCleared(0)); // a living monster remains
    // The dead wolf stays in the game. Its health of 0 is enough for the level to count as
    // cleared.
    wolf->SetHealth(0);
    EXPECT_TRUE(game.IsLevelCleared(0));
    // Being cleared and having been announced are kept apart: the announcement flag changes only
    // when it is marked.
    EXPECT_FALSE(game.IsLevelClearedAnnounced(0));
    game.MarkLevelClearedAnnounced(0);
    EXPECT_TRUE(game.IsLevelClearedAnnounced(0));

    // The range starts at level 2 and holds one level, so the first call hands out level 2 and
    // later calls return null.
    world.levels.world.secretLevelsBegin = 2;
    world.levels.world.numSecretLevels = 1;
    EXPECT_EQ(game.NextSecretLevel(), world.levels.world.GetLevel(2));
    EXPECT_EQ(game.NextSecretLevel(), nullptr);
    EXPECT_EQ(game.NextSecretLevel(), nullptr);
    EXPECT_EQ(game.secretLevelCursor, 2);
}

TEST(GameSecretsTest, OnlyABurnedHouseIsRebuiltAndAnnounced)
{
    SecretWorld world;
    Game& game = *world.server.game;
    Level* level = world.levels.world.GetLevel(0);
    // Block 0 now has kind 1, the house, and block 1 has kind 0, which cannot be rebuilt.
    world.kinds.Apply(level, {1, 0});
    LevelState& state = *game.GetLevelState(0);
    state.Init();
    state.burned[1] = true; // a burned block that is no house
    EXPECT_FALSE(game.RebuildHouse(0, nullptr));
    EXPECT_TRUE(world.Lines(0, "msg").empty());
    state.burned[0] = true;
    // Only the house loses its burned flag. Block 1 was burned first and keeps its flag, so the
    // choice goes by the kind of block and not by the flag alone.
    EXPECT_TRUE(game.RebuildHouse(0, nullptr));
    EXPECT_FALSE(state.IsBurned(0));
    EXPECT_TRUE(state.IsBurned(1));
    const std::vector<std::string> told = world.Lines(0, "msg");
    // A single line in total, because the failed attempt before it sent none.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("msg 4 \"$$HouseRebuilt", 0), 0u) << told[0];
}

TEST(GameSecretsTest, AnAvatarNeedsItsChanceAndStandsAtLeastAtTheWorldsMiddleLevel)
{
    SecretWorld world;
    Game& game = *world.server.game;
    std::vector<std::pair<std::string, int>> made;
    // Replaces the game's way of making monsters with one that records the name and level asked
    // for and adds a plain hidden entity. The test can then check the request without any
    // archetype content.
    game.spawnMonster = [&made](const std::string& name, bool, const WorldPos2& p, int level) -> Entity* {
        made.emplace_back(name, level);
        auto* avatar = new Entity;
        avatar->position = p;
        avatar->flags |= EntityBase::kFlagHidden;
        g_game->AddEntity(avatar, 0, false);
        return avatar;
    };
    // A chance of 0 gives up before the spawn function is called, so nothing is recorded.
    EXPECT_EQ(game.SpawnAvatar(WorldPos2(0, 10.0f, 10.0f), true, 0.0f, "", ""), nullptr);
    EXPECT_TRUE(made.empty());
    world.levels.world.minMonsterLevel = 2;
    world.levels.world.maxMonsterLevel = 7;
    Entity* avatar = game.SpawnAvatar(WorldPos2(0, 10.0f, 10.0f), false, 1.0f, "", "");
    ASSERT_NE(avatar, nullptr);
    // The middle of levels 2 and 7 is 4.5, which comes out as 5. With false as the second argument
    // the evil avatar is asked for.
    EXPECT_EQ(made, (std::vector<std::pair<std::string, int>>{{"ArchetypeAvatarEvil", 5}}));
    EXPECT_FALSE(avatar->HasFlag(10));
    const std::vector<std::string> told = world.Lines(0, "msg");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("AvatarSpawned"), std::string::npos) << told[0];
}

TEST(GameSecretsTest, APlayerWalkingIntoABlockExploresItAndFindsItsSecret)
{
    SecretWorld world;
    Game& game = *world.server.game;
    LevelState& state = *game.GetLevelState(0);
    // The secret is in block 1, away from the spot where the player is first put down.
    game.SetLevelBlockEntry(0, 1, g_database->FindEntry("SecretAltar"));
    state.MarkExplored(0);
    state.MarkExplored(1);
    Player& walker = world.P(0);
    // Being put on the level (a join, a load) explores nothing: a world loaded and saved again is the
    // world saved.
    walker.SetPosition(WorldPos2(-1, 0.0f, 0.0f));
    // The move comes from level -1, so it counts as being placed and block 0 stays unvisited. The
    // next move goes from x = 10 to x = 40 within the level and so counts as walking into block 1.
    walker.SetPosition(WorldPos2(0, 10.0f, 10.0f));
    EXPECT_FALSE(state.IsVisited(0));
    walker.SetPosition(WorldPos2(0, 40.0f, 10.0f));
    EXPECT_TRUE(state.IsVisited(1));
    EXPECT_EQ(walker.GetStat(CharacterStat::SecretsFound), 1);
    EXPECT_FALSE(game.IsLevelFullyExplored(0));

    walker.SetPosition(WorldPos2(0, 10.0f, 10.0f)); // back into the first block: the level is explored
    EXPECT_TRUE(game.IsLevelFullyExplored(0));
    // Still 1: block 0 holds no secret, and the one in block 1 has already been counted.
    EXPECT_EQ(walker.GetStat(CharacterStat::SecretsFound), 1);
}
