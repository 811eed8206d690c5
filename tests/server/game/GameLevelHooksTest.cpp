/*
 * Calls the game's hooks for joining players, shared score, level loading and powerup shifts
 * directly and checks what each leaves behind. The chain tests replace the game's quest creation
 * with a callback that records definition names, so they compare names instead of quests. The
 * other tests read scores, the loaded levels, or the inventory and the lines sent to the player.
 */
#include "server/ServerTestSupport.h"

#include "core/EnumNames.h"
#include "gamedata/QuestDefinition.h"
#include "server/entities/ItemTestSupport.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
// LinkA, LinkB and LinkC own solved bits 1, 2 and 3. LinkSkip has -1, no bit that could ever be
// set, and the walk passes through it to LinkB. LoopA and LoopB name each other as next.
const char* kChainContent = R"(
LinkA
{
	Type Quest
	QuestType Boss
	QuestSolvedBit 1
	NextQuest LinkSkip
}
LinkSkip
{
	Type Quest
	QuestType Traps
	QuestSolvedBit -1
	NextQuest LinkB
}
LinkB
{
	Type Quest
	QuestType KillMonsters
	QuestSolvedBit 2
	NextQuest LinkC
}
LinkC
{
	Type Quest
	QuestType Delivery
	QuestSolvedBit 3
}
LoopA
{
	Type Quest
	QuestType Boss
	QuestSolvedBit 1
	NextQuest LoopB
}
LoopB
{
	Type Quest
	QuestType Traps
	QuestSolvedBit -1
	NextQuest LoopA
}
)";

// The names of the quest definitions the chain asks to create.
struct ChainWorld
{
    ChainWorld() : server(kChainContent)
    {
        // Returning true tells the game that the quest was made, so the walk ends at the first
        // link it asks for. A missing definition is recorded as "none".
        server.game->tryCreateQuest = [this](const QuestDefinition* definition) {
            created.push_back(definition && definition->GetEntry() ? definition->GetEntry()->Name() : "none");
            return true;
        };
        // While this flag is set the chain gives out nothing, so it has to be cleared before a
        // case can create anything.
        server.game->noQuestsYet = false;
        server.game->AddEntity(&player, 0, false);
    }
    // The player is a member, not a heap object, and is destroyed before the server, so the game
    // has to give it up first.
    ~ChainWorld() { server.game->RemoveEntity(&player); }

    ScopedServer server;
    Player player;
    std::vector<std::string> created;
};
} // namespace

TEST(GameLevelHooksTest, AJoiningPlayerGetsTheFirstUnsolvedLinkOfTheChain)
{
    struct Case
    {
        std::vector<bool> solved; // bits 0 to 3
        std::vector<std::string> created;
    };
    // In the second case bit 1 is set and bit 2 is not: LinkA is solved, LinkSkip is passed over
    // and LinkB is asked for. With all three bits set the walk runs off the end and creates
    // nothing.
    for (const Case& c : std::vector<Case>{{{false, true, true, false}, {"LinkC"}},
                                           {{false, true, false, false}, {"LinkB"}},
                                           {{false, false, false, false}, {"LinkA"}},
                                           {{false, true, true, true}, {}}})
    {
        ChainWorld world;
        world.server.game->BeginningQuest = {"LinkA"};
        world.player.questSolvedBits = c.solved;
        world.server.game->GetFirstQuestInChain(&world.player);
        EXPECT_EQ(world.created, c.created);
    }
    // Before any world quest exists, nothing is made.
    ChainWorld world;
    world.server.game->BeginningQuest = {"LinkA"};
    world.server.game->noQuestsYet = true;
    world.server.game->GetFirstQuestInChain(&world.player);
    EXPECT_TRUE(world.created.empty());
}

TEST(GameLevelHooksTest, AChainThatLoopsBackEndsAfterVisitingEachLinkOnce)
{
    ChainWorld world;
    world.server.game->BeginningQuest = {"LoopA"};
    // LoopA counts as solved and LoopB has no bit to solve, so neither can stop the walk; only
    // noticing a link already visited does.
    world.player.questSolvedBits = {false, true};
    world.server.game->GetFirstQuestInChain(&world.player); // returns: the test would time out otherwise
    EXPECT_TRUE(world.created.empty());
}

TEST(GameLevelHooksTest, ScoreIsSharedOnlyWhenSetAndNeverWithTheSource)
{
    ScopedServer server;
    Game& game = *server.game;
    auto* source = new Player;
    auto* other = new Player;
    game.AddEntity(source, 0, false);
    game.AddEntity(other, 0, false);
    g_gameData->ShouldShareScore = false;
    game.AddScoreToOtherPlayers(source, 40);
    EXPECT_EQ(other->GetStat(CharacterStat::Score), 0);
    g_gameData->ShouldShareScore = true;
    game.AddScoreToOtherPlayers(source, 40);
    // Exactly 40 after two calls shows that the first, with sharing off, added nothing.
    EXPECT_EQ(other->GetStat(CharacterStat::Score), 40);
    EXPECT_EQ(source->GetStat(CharacterStat::Score), 0);
}

TEST(GameLevelHooksTest, ALevelReleasedTwiceLeavesOnlyOnceAndBuiltLevelsWaitForTheWorldToStart)
{
    ScopedServer server;
    ScopedLevelTable levels(2);
    Game& game = *server.game;
    game.CreateLevelStates(2);
    Level* level = levels.world.GetLevel(0);
    game.OnLevelBuilt(level);
    EXPECT_FALSE(game.IsLevelLoaded(level)); // the world has not started
    game.worldStarted = true;
    game.OnLevelBuilt(level);
    // A second hold on the level, after the one from OnLevelBuilt. The first release leaves it
    // loaded, the second removes it, and a third finds nothing to release.
    game.AddLoadedLevel(level);
    game.OnLevelReleased(level);
    EXPECT_TRUE(game.IsLevelLoaded(level));
    game.OnLevelReleased(level);
    EXPECT_FALSE(game.IsLevelLoaded(level));
    game.OnLevelReleased(level);
    EXPECT_TRUE(game.loadedLevels.empty());
}

TEST(GameLevelHooksTest, APowerupShiftTheInventoryRefusesIsToldAndMovesNothing)
{
    itemtest::PlayerWorld world;
    Game& game = *world.w.server.game;
    Inventory& inventory = *world.player->GetServerInventory();
    g_gameData->InventoryPowerupsStart = 4;
    const std::vector<std::string> names = {"A", "B", "C"};
    for (int slot = 0; slot < 3; ++slot)
        inventory.SetItem(InventoryGroupIndex::Main, 4 + slot,
                          itemtest::MakeItem(ItemType::Other, names[std::size_t(slot)]), false, true);
    // Reads slots 4 to 6 without a null check, so all three must still hold an item.
    auto order = [&inventory] {
        std::string out;
        for (int slot = 4; slot < 7; ++slot)
            out += inventory.GetItem(InventoryGroupIndex::Main, slot)->Name;
        return out;
    };
    g_gameData->InventoryNumPowerups = 0;
    game.ShiftPowerups(world.player, true);
    EXPECT_TRUE(world.Lines().empty()); // no powerups in this game
    // Main's slots take bags only, so the first move is refused and the player told once.
    g_gameData->InventoryNumPowerups = 3;
    game.ShiftPowerups(world.player, false);
    EXPECT_EQ(order(), "ABC");
    // Comparing the whole list shows that the shift stopped at the first refusal, with one message
    // and not one for each powerup.
    EXPECT_EQ(world.Lines(), std::vector<std::string>{"msg 5 \"$$CantMoveItemHere$$\" 1 0 -1 -1"});
}
