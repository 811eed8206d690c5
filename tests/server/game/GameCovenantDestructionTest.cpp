/*
 * Destroys covenants in a small world and checks what the conqueror gains, what is left to find
 * and what the player is told. A test builds a Destruction, prepares the fallen covenant, calls
 * OnCovenantDestroyed with the player's covenant, an AI covenant or nobody as conqueror, then
 * reads stats, chests and message keys. The last test sends kills through AnnounceKill instead.
 * Keys() hands out only what came since its previous call, so a test stores the result when it has
 * to look twice.
 */
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/game/VictoryWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using victorytest::QuietAi;
using victorytest::VictoryWorld;

namespace
{
// An AI covenant that counts what it is told.
class ListeningAi : public QuietAi
{
public:
    void OnMemberDied(Entity*, Entity*) override { ++deaths; }
    // Copies the name instead of keeping the pointer, so the tests need not know how long the
    // Chest lives after this call.
    void TakeChestContents(Chest* chest) override { chestsTaken.push_back(chest->GetEntry()->Name()); }
    int deaths = 0;
    std::vector<std::string> chestsTaken;
};

const char* kKinds = R"(
CovenantKindA
{
	Type Covenant
	Name "Kind A"
	ColorName "Red Kind A"
}
)";

struct Destruction : VictoryWorld
{
    Destruction() : VictoryWorld(0, kKinds)
    {
        // Needs the kKinds text that the base constructor was given. Without this step the
        // objective test would have no definition entry to compare with.
        g_gameData->LoadCovenantDefinitions();
        for (ListeningAi*& c : ais)
        {
            // The loop variable refers to the array slot, so this fills ais itself. The covenant
            // joins the game before it meets anyone, because relations are kept by covenant index.
            c = new ListeningAi;
            game.AddCovenant(c);
            game.MeetCovenants(own, c);
        }
        // Throws away the keys sent during setup, so that the exact comparisons in the tests see
        // only what the call under test sends.
        Keys();
    }
    // A leader of the level for the covenant, at its home.
    Actor* GiveLeader(Covenant* c, int level)
    {
        // The level matters for the reward: the house chest is built from the leader's level. The
        // home set below is also the spot the tests pass as the place of destruction.
        auto* leader = new Actor;
        leader->SetStat(CharacterStat::Level, level);
        leader->covenantIndex = c->index;
        EXPECT_GE(game.AddEntity(leader, 0, false), 0);
        c->leader = leader;
        c->homePosition = WorldPos2(1, 300.0f, 300.0f);
        return leader;
    }
    // Works on a stored list and not on Keys() directly, since a second Keys() call would no
    // longer return the same keys.
    bool Sent(const std::vector<std::string>& keys, const char* key) const
    {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    ListeningAi* ais[2] = {};
};
} // namespace

TEST(GameCovenantDestructionTest, MonstersTakeNothingAndTheTownTalks)
{
    Destruction w;
    ListeningAi* fallen = w.ais[0];
    w.GiveLeader(fallen, 5);
    fallen->stats.Set(CovenantStat::Money, 700);
    const int foodBefore = w.own->stats.Get(CovenantStat::Food);
    w.game.OnCovenantDestroyed(fallen, nullptr, fallen->homePosition);
    EXPECT_EQ(w.Keys(), (std::vector<std::string>{"XDestroyedByMonsters"}));
    EXPECT_EQ(fallen->stats.Get(CovenantStat::Money), 700);
    EXPECT_EQ(w.own->stats.Get(CovenantStat::Food), foodBefore);
    EXPECT_TRUE(w.Chests().empty()); // no conqueror, no house chest
    EXPECT_FLOAT_EQ(w.game.fearPoints, 0.0f);
}

TEST(GameCovenantDestructionTest, APlayerConquerorTakesFoodAndFindsTheHouseChest)
{
    Destruction w;
    GameData& d = *g_gameData;
    d.UseCrystalsAsGold = true;
    // Equal minimum and maximum leave no room for chance: the base is 20 and the part per level is
    // 0, so a level 5 leader yields exactly 20 food.
    d.FoodFromDestroyedCovenantMinBase = d.FoodFromDestroyedCovenantMaxBase = 20.0f;
    d.FoodFromDestroyedCovenantMinPerLevel = d.FoodFromDestroyedCovenantMaxPerLevel = 0.0f;
    d.FearChangeDestroyedRace = 40.0f;
    d.LegendChangeDestroyedRace = 5.0f;
    // Added to the fallen leader's level: 5 + 2 gives the chest level 7 checked below.
    d.RewardChestLevelBonus = 2;
    ListeningAi* fallen = w.ais[0];
    w.GiveLeader(fallen, 5);
    fallen->stats.Set(CovenantStat::Money, 700);
    const int moneyBefore = w.own->stats.Get(CovenantStat::Money);
    const int foodBefore = w.own->stats.Get(CovenantStat::Food);
    w.game.OnCovenantDestroyed(fallen, w.own, fallen->homePosition);

    EXPECT_EQ(w.own->stats.Get(CovenantStat::Money), moneyBefore); // a player's conquest moves no money
    EXPECT_EQ(w.own->stats.Get(CovenantStat::Food), foodBefore + 20);
    const auto lines = w.server.host.clients.front().QueuedLines();
    const auto simple = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("CovenantXDestroysCovenantYSimple") != std::string::npos;
    });
    ASSERT_NE(simple, lines.end());
    // The amount of food taken is the last argument of the announcement, so it must match the 20
    // added to the stats.
    EXPECT_NE(simple->find("@@20@@>~"), std::string::npos) << *simple;
    const std::vector<std::string> keys = w.Keys();
    EXPECT_TRUE(w.Sent(keys, "RewardChestAvailableInHouse"));
    const std::vector<Chest*> chests = w.Chests();
    ASSERT_EQ(chests.size(), 1u);
    EXPECT_EQ(chests[0]->GetEntry()->Name(), "ChestRewardSmall");
    EXPECT_EQ(chests[0]->level, 7);
    EXPECT_TRUE(WorldPos2::Equals(chests[0]->position, fallen->homePosition));
    EXPECT_FLOAT_EQ(w.game.fearPoints, 40.0f);
    EXPECT_FLOAT_EQ(w.game.legendPoints, 5.0f);
}

TEST(GameCovenantDestructionTest, AnAiConquerorTakesMoneyInfluenceAndTheChestsContents)
{
    Destruction w;
    GameData& d = *g_gameData;
    d.UseCrystalsAsGold = true;
    d.InfluenceMultDestroyedCovenant = 0.5f;
    // A maximum of 0 does not cut the gain down to nothing: the 31 points below still arrive.
    d.MaxInfluence = 0;
    ListeningAi* fallen = w.ais[0];
    ListeningAi* conqueror = w.ais[1];
    w.GiveLeader(fallen, 5);
    fallen->stats.Set(CovenantStat::Money, 700);
    // The first three pools add up to 10 + 20 + 31 = 61, and half of that is 30.5, rounded up to
    // 31. With the fourth pool included the result would be 531.
    fallen->influencePools = {10, 20, 31, 1000}; // the transferred pool does not count
    const int foodBefore = conqueror->stats.Get(CovenantStat::Food);
    w.game.OnCovenantDestroyed(fallen, conqueror, fallen->homePosition);
    EXPECT_EQ(conqueror->stats.Get(CovenantStat::Money), 700);
    EXPECT_EQ(conqueror->influencePools[1], 31); // ceil(61 x 0.5)
    EXPECT_EQ(conqueror->stats.Get(CovenantStat::Food), foodBefore); // food goes to players only
    EXPECT_EQ(conqueror->chestsTaken, (std::vector<std::string>{"ChestRewardSmall"}));
    EXPECT_TRUE(w.Chests().empty()); // never placed in the world
    EXPECT_TRUE(w.Sent(w.Keys(), "CovenantXDestroysCovenantY"));
    EXPECT_FLOAT_EQ(w.game.fearPoints, 0.0f);
}

TEST(GameCovenantDestructionTest, NoLeaderNoHouseChestWhileTheDestroyObjectivePaysAnyway)
{
    Destruction w;
    ListeningAi* fallen = w.ais[0];
    // GiveLeader was not called for this covenant, so even with a conqueror present there is no
    // chest to hand over.
    w.game.OnCovenantDestroyed(fallen, w.ais[1], fallen->homePosition);
    EXPECT_TRUE(w.ais[1]->chestsTaken.empty());
    EXPECT_TRUE(w.Chests().empty());

    // The fallen covenant was the world's destroy objective: a chest for every player, conqueror or not.
    ListeningAi* objective = w.ais[1];
    objective->SetDefinitionIndex(0);
    ASSERT_NE(objective->GetDefinitionEntry(), nullptr);
    // The objective is matched by definition entry, which is why the covenant needed a definition
    // first.
    w.game.winBonusCovenants[1] = objective->GetDefinitionEntry();
    // Clears the keys of the first destruction. Chests() was empty up to here too, so the single
    // chest found below must come from the objective.
    w.Keys();
    w.game.OnCovenantDestroyed(objective, nullptr, objective->homePosition);
    const std::vector<std::string> keys = w.Keys();
    EXPECT_TRUE(w.Sent(keys, "BonusChestForDestroyingCovenant"));
    const std::vector<Chest*> chests = w.Chests();
    ASSERT_EQ(chests.size(), 1u);
    EXPECT_EQ(chests[0]->GetEntry()->Name(), "ChestRewardMedium");
    EXPECT_EQ(chests[0]->GetOwnerEntity(), w.player);
}

TEST(GameCovenantDestructionTest, KillsAreToldToCovenantsOnlyWhenOneTakesPart)
{
    Destruction w;
    auto* victim = new Actor;
    auto* killer = new Actor;
    w.game.AddEntity(victim, 0, false);
    w.game.AddEntity(killer, 0, false);
    // Neither actor has been given a covenant, so the kill reaches no AI and no client.
    w.game.AnnounceKill(victim, killer);
    EXPECT_EQ(w.ais[0]->deaths, 0);
    EXPECT_TRUE(w.Keys().empty());

    victim->covenantIndex = w.ais[0]->index;
    victim->hasRecruitData = true;
    // Both AI covenants hear of the death, including the one that has no part in it.
    w.game.AnnounceKill(victim, w.player);
    EXPECT_EQ(w.ais[0]->deaths, 1);
    EXPECT_EQ(w.ais[1]->deaths, 1);
    EXPECT_EQ(w.Keys(), (std::vector<std::string>{"ADestroysBInC"}));
    victim->label = "";
    w.game.AnnounceKill(victim, nullptr); // nobody to name
    EXPECT_EQ(w.Keys(), (std::vector<std::string>{"AInBDestroyed"}));
}
