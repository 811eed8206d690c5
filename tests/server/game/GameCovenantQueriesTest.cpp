/*
 * Checks two kinds of quest lookup in Game: whether a covenant has a trouble quest open, and which
 * quest a turn-in without an index means. Both tests walk a table of cases, build one quest per
 * row, push it into worldQuests, ask every question about it and take it out again. As the quests
 * never meet in the list, each answer depends on its own row alone.
 */
#include "server/ServerTestSupport.h"

#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

using servertest::ScopedServer;

// Town attacks and sieges are trouble for their giver's covenant; scouts, renegades and assassins
// only when minor kinds count; quiet ones may be skipped, and ended or unplaced quests never count.
TEST(GameCovenantQueriesTest, ATroubleQuestIsAnOpenAttackGivenByTheCovenant)
{
    ScopedServer server;
    Game& game = *server.game;
    // Both covenants must be added to the game before the cases run, because a quest names its
    // giver by covenant index.
    auto* ours = new Covenant;
    auto* theirs = new Covenant;
    game.AddCovenant(ours);
    game.AddCovenant(theirs);
    QuestDefinition loud;
    QuestDefinition quiet;
    quiet.Quiet = true;
    struct Case
    {
        const char* name;
        int type;
        const QuestDefinition* definition;
        int level;
        bool solved;
        bool major;   // the answer without minor kinds, skipping nothing
        bool minor;   // with minor kinds
        bool skipped; // with minor kinds, skipping quiet ones
    };
    // The three answers differ only where a flag matters. A scout counts once minor kinds are
    // asked for (false, true, true), while the quiet siege drops out only when quiet quests are
    // skipped (true, true, false). A level of -1 marks a quest that has no place in the world.
    const Case cases[] = {
        {"town attack", QuestType::TownAttack, &loud, 0, false, true, true, true},
        {"siege", QuestType::Siege, &loud, 0, false, true, true, true},
        {"scout", QuestType::MonsterScout, &loud, 0, false, false, true, true},
        {"renegade", QuestType::RenegadeAttack, &loud, 0, false, false, true, true},
        {"assassin", QuestType::Assassin, &loud, 0, false, false, true, true},
        {"quiet siege", QuestType::Siege, &quiet, 0, false, true, true, false},
        {"solved attack", QuestType::TownAttack, &loud, 0, true, false, false, false},
        {"attack without a level", QuestType::TownAttack, &loud, -1, false, false, false, false},
        {"other kind", QuestType::KillMonsters, &loud, 0, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        auto* quest = new Quest;
        quest->questType = c.type;
        quest->definition = c.definition;
        quest->level = c.level;
        quest->solved = c.solved;
        quest->giverCovenant = ours->index;
        game.worldQuests.push_back(quest);
        EXPECT_EQ(game.HasCovenantTroubleQuest(ours, false, false), c.major) << c.name;
        EXPECT_EQ(game.HasCovenantTroubleQuest(ours, true, false), c.minor) << c.name;
        EXPECT_EQ(game.HasCovenantTroubleQuest(ours, true, true), c.skipped) << c.name;
        // A null covenant lifts the giver condition, so the answer equals the one for the real
        // giver.
        EXPECT_EQ(game.HasCovenantTroubleQuest(nullptr, true, false), c.minor) << c.name; // anyone's
        EXPECT_FALSE(game.HasCovenantTroubleQuest(theirs, true, false)) << c.name;
        // Leaves the list before it is deleted, so the game never holds a dangling pointer and the
        // next row starts without this quest.
        game.worldQuests.pop_back();
        delete quest;
    }
}

// A turn-in without an index finds the first solved quest open to the covenant dealt with, or the
// first live quest the NPC takes in.
TEST(GameCovenantQueriesTest, ATurnInWithoutAnIndexFindsTheQuestOfTheCovenantOrTheNpc)
{
    ScopedServer server;
    Game& game = *server.game;
    auto* player = new Player;
    game.AddEntity(player, 0, false);
    auto* clan = new PlayerCovenant;
    game.AddCovenant(clan);
    player->SetCovenant(clan);
    clan->leader = player;
    auto* giver = new Actor;
    game.AddEntity(giver, 0, false);
    auto* stranger = new Actor;
    game.AddEntity(stranger, 0, false);
    QuestDefinition forPlayers;
    // Opens the quest to player covenants. No giverCovenant is set below, so this flag is what
    // lets clan find it.
    forPlayers.PickPlayerCovenant = true;
    struct Case
    {
        const char* name;
        bool solved, failed, ended;
        bool forCovenant;
    };
    // For the covenant a quest must be solved and neither failed nor ended; the last column is
    // true for the first row only.
    const Case cases[] = {
        {"solved", true, false, false, true},
        {"open", false, false, false, false},
        {"failed", true, true, false, false},
        {"ended", true, false, true, false},
    };
    for (const Case& c : cases)
    {
        auto* quest = new Quest;
        quest->questType = QuestType::MonsterQuest;
        quest->definition = &forPlayers;
        quest->level = 0;
        quest->index = 0;
        // No other NPC is named for the turn-in, so the giver is the one who takes the quest in.
        quest->giver = giver;
        quest->solved = c.solved;
        quest->failed = c.failed;
        quest->ended = c.ended;
        game.worldQuests.push_back(quest);
        EXPECT_EQ(game.FindSolvedQuestForCovenant(clan), c.forCovenant ? quest : nullptr) << c.name;
        // The NPC lookup is looser than the one above: open and failed quests are found as well,
        // and only an ended one is passed over.
        EXPECT_EQ(game.FindQuestToTurnIn(giver, player), c.ended ? nullptr : quest) << c.name;
        EXPECT_EQ(game.FindQuestToTurnIn(stranger, player), nullptr) << c.name;
        // Null finds nothing here, unlike in HasCovenantTroubleQuest, where it stands for any
        // covenant.
        EXPECT_EQ(game.FindSolvedQuestForCovenant(nullptr), nullptr) << c.name;
        game.worldQuests.clear();
        delete quest;
    }
}
