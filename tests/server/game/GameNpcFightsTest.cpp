/*
 * Starts and stops fights in town and checks their effect on opinions, hate lists, the fight mark
 * and the messages sent to the player. StartNpcFight and StopNpcFight deal with two characters,
 * while PlayerStartsNpcFight also enters the opponent in game.npcFights, where UpdateNpcFights
 * keeps it as long as it hates the player. Brawl sets up the server, the town folk and the player
 * for each test. Lines() keeps earlier messages, so a size check counts all that were sent so far
 * in the test.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/CommandSystem.h"
#include "server/commands/ServerCommands.h"
#include "server/game/TownFolk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::MoodActor;

namespace
{
const char* const kFightEffect = R"(
StatusEffectNpcFight
{
	Type StatusEffect
	Forever 1
	EffectType OnlyOneExact
}
)";

// kNearby is 200 from the square and kAcrossTown 600; the reach of a witness lies between the two.
const WorldPos2 kSquare(0, 100.0f, 100.0f);
const WorldPos2 kNearby(0, 300.0f, 100.0f);
const WorldPos2 kAcrossTown(0, 700.0f, 100.0f);

// The server is declared before folk because folk is built from its game and host, and members are
// set up in order of declaration.
struct Brawl
{
    Brawl() : server(kFightEffect), folk(*server.game, server.host)
    {
        servertest::TownFolk::UsePlainOpinions();
        GameData& d = *g_gameData;
        d.FightVictimReputationChange = -10.0f;
        d.FightOthersReputationChange = -2.0f;
        d.InsanityChangeVictimOfFight = 3.0f;
        player = folk.AddPlayer("Ann", kSquare);
    }
    bool Marked(const Sentient* npc) const { return npc->HasStatusEffect("StatusEffectNpcFight"); }

    servertest::ScopedServer server;
    servertest::TownFolk folk;
    Player* player = nullptr;
};
} // namespace

TEST(GameNpcFightsTest, WitnessesJudgeTheAttackerByWhatTheyThinkOfTheVictim)
{
    Brawl b;
    Game& game = *b.server.game;
    MoodActor* attacker = b.folk.Npc("Al", kSquare);
    MoodActor* victim = b.folk.Npc("Vi", kSquare);
    MoodActor* foe = b.folk.Npc("Fo", kNearby);      // dislikes the victim
    MoodActor* admirer = b.folk.Npc("Ad", kNearby);  // likes the victim
    MoodActor* far = b.folk.Npc("Fa", kAcrossTown); // dislikes the victim, but too far to see
    b.folk.SetOpinion(foe, victim, 30.0f);
    b.folk.SetOpinion(admirer, victim, 80.0f);
    b.folk.SetOpinion(far, victim, 0.0f);
    b.folk.AddCovenant({victim}, b.player);

    game.StartNpcFight(attacker, victim);
    // The figures start from a neutral 50. The victim loses the full 10. A witness gets -2 scaled
    // by (its opinion of the victim - 50) / 100: the foe at 30 gives -2 * -0.2 = +0.4, the admirer
    // at 80 gives -2 * 0.3 = -0.6.
    EXPECT_FLOAT_EQ(GetOpinionOf(victim, attacker), 40.0f);
    EXPECT_FLOAT_EQ(GetOpinionOf(foe, attacker), 50.4f);
    EXPECT_FLOAT_EQ(GetOpinionOf(admirer, attacker), 49.4f);
    // The last argument asks for no new record, so null shows that the far character was left
    // untouched.
    EXPECT_EQ(GetRelationshipRecord(far, attacker, false), nullptr);
    EXPECT_EQ(victim->insanityAdded, (std::vector<float>{3.0f}));
    // The victim's covenant leader hears of it.
    const std::vector<std::string> lines = b.folk.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "msg 4 \"$$FightStarted~<Al@@Vi@@>~$$\" 1 0 -1 -1");

    game.StartNpcFight(nullptr, victim);
    game.StartNpcFight(attacker, nullptr);
    EXPECT_EQ(b.folk.Lines().size(), 1u);
}

TEST(GameNpcFightsTest, APlayersFightMarksTheNpcUntilItForgetsThePlayer)
{
    Brawl b;
    Game& game = *b.server.game;
    MoodActor* npc = b.folk.Npc("Bo", kSquare);
    MonsterArchetype statueArchetype;
    statueArchetype.Npc = true;
    MoodActor* statue = b.folk.Npc("St", kSquare);
    statue->archetype = &statueArchetype; // cannot be hurt

    game.PlayerStartsNpcFight(b.player, statue);
    EXPECT_TRUE(game.npcFights.empty());
    EXPECT_TRUE(b.folk.Lines().empty());

    // The request reaches the game with the player's interaction target.
    CommandSystem commands;
    // The requests are registered with the global command system, so a local one stands in for it.
    // The old one is put back before the next ASSERT, which could leave the test early with the
    // global pointing at a dead local.
    CommandSystem* saved = g_commandSystem;
    g_commandSystem = &commands;
    RegisterClientRequests();
    // The request names no opponent; the target has to be set before it runs.
    b.player->interactionActor = npc;
    commands.Execute("npcFight", CommandSource::ClientLine, &b.server.host.clients.back(), b.player);
    g_commandSystem = saved;
    ASSERT_EQ(game.npcFights.size(), 1u);
    EXPECT_EQ(game.npcFights[0].Get(), npc);
    EXPECT_TRUE(b.Marked(npc));
    EXPECT_TRUE(npc->HateListHasPlayer());
    EXPECT_EQ(b.folk.Lines(), (std::vector<std::string>{"msg 4 \"$$FightStarted~<Ann@@Bo@@>~$$\" 1 0 -1 -1"}));

    // Still hating the player: it stays in the fight.
    game.UpdateNpcFights();
    EXPECT_TRUE(b.Marked(npc));
    // With the list emptied nothing ties the character to the player any more, and the next update
    // takes the mark off.
    npc->ClearHateList();
    npc->hateList.clear();
    game.UpdateNpcFights();
    EXPECT_FALSE(b.Marked(npc));
    // The entry is set to null rather than erased, so the list keeps its length of 1.
    EXPECT_EQ(game.npcFights[0].Get(), nullptr);

    // The freed entry is taken by the next fight before the list grows.
    MoodActor* other = b.folk.Npc("Cy", kSquare);
    game.PlayerStartsNpcFight(b.player, other);
    ASSERT_EQ(game.npcFights.size(), 1u);
    EXPECT_EQ(game.npcFights[0].Get(), other);
}

TEST(GameNpcFightsTest, StoppingTellsTheSecondOnesLeaderUnlessEitherIsDead)
{
    Brawl b;
    Game& game = *b.server.game;
    MoodActor* a = b.folk.Npc("Al", kSquare);
    MoodActor* v = b.folk.Npc("Vi", kSquare);
    b.folk.AddCovenant({v}, b.player);
    // Stopping needs no earlier start: the message depends on the two characters passed in.
    game.StopNpcFight(a, v);
    const std::vector<std::string> lines = b.folk.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("msg 4 \"$$FightStopped~<Al@@Vi (", 0), 0u) << lines[0];
    a->health = 0;
    game.StopNpcFight(a, v);
    game.StopNpcFight(nullptr, v);
    g_gameData->SendOnlyChatMessages = true;
    // Health is restored so that SendOnlyChatMessages alone accounts for the silence of the last
    // call.
    a->health = 5;
    game.StopNpcFight(a, v);
    EXPECT_EQ(b.folk.Lines().size(), 1u);
}
