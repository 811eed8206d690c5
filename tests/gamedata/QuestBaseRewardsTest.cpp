// QuestBase's reward amounts and the reward line (gamedata/QuestBaseRewards.cpp).
#include "gamedata/QuestBase.h"

#include "core/Random.h"
#include "gamedata/EntityBase.h"
#include "gamedata/Money.h"
#include "gamedata/QuestTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using questtest::QuestFixture;
using questtest::TestQuest;

namespace
{
class QuestBaseRewardsTest : public QuestFixture
{
protected:
    // A player of the covenant.
    static EntityBase* Player(EntityBase& entity, int covenant)
    {
        entity.covenantIndex = covenant;
        return &entity;
    }
};
} // namespace

TEST_F(QuestBaseRewardsTest, CountRewardsScaleByCountRarityAndLevel)
{
    TestQuest boss;
    Make(boss, "QuestBossFight", 3, Monster("MonsterGreyFang"));
    EXPECT_EQ(boss.xpReward, 40); // 10 x the Unique factor 4, whatever the draw
    EXPECT_EQ(boss.moneyReward, 0);

    // Equal money multipliers make the money independent of the draw, which still advances the stream.
    TestQuest kill;
    Make(kill, "QuestKill", 3, Monster("MonsterWolf"));
    kill.needed = 3;
    random.Seed(3, 5u);
    kill.ComputeRewards(0);
    EXPECT_EQ(kill.xpReward, 30);
    EXPECT_EQ(kill.moneyReward, 150);
    const uint32_t after = random.GetState(3);
    random.Seed(3, 5u);
    random.Float(3);
    random.Float(3);
    EXPECT_EQ(random.GetState(3), after); // one draw for the experience, one for the money
    kill.AddCountRewards(1, MonsterType::kFirstUniqueRarity);
    EXPECT_EQ(kill.xpReward, 70);
    EXPECT_EQ(kill.moneyReward, 200);
    // A modded count far past the int range saturates instead of wrapping.
    kill.AddCountRewards(2000000000, 0);
    EXPECT_EQ(kill.xpReward, std::numeric_limits<int>::max());
    EXPECT_EQ(kill.moneyReward, std::numeric_limits<int>::max());

    // Spread amounts stay inside their ranges.
    for (uint32_t seed = 1; seed <= 50; ++seed)
    {
        TestQuest spread;
        Make(spread, "QuestKillSpread", seed, Monster("MonsterWolf"));
        EXPECT_GE(spread.xpReward, spread.needed) << seed;
        EXPECT_LE(spread.xpReward, spread.needed * 9) << seed;
        EXPECT_GE(spread.moneyReward, spread.needed * 25 - 1) << seed;
        EXPECT_LE(spread.moneyReward, spread.needed * 100) << seed;
    }
}

TEST_F(QuestBaseRewardsTest, PlayersEarnByLevelDistanceAndCovenant)
{
    TestQuest kill;
    Make(kill, "QuestKill", 3, Monster("MonsterWolf"));
    kill.xpReward = 100;
    kill.moneyReward = 100;
    kill.giverCovenant = 0;
    kill.SetOriginLevel(1);
    EntityBase stranger;
    EntityBase member;
    EXPECT_EQ(kill.GetXpReward(5), 100);
    EXPECT_EQ(kill.GetXpReward(4), 200); // one level above the player doubles
    EXPECT_EQ(kill.GetXpReward(6), 50);

    struct Case
    {
        float bonus;
        int distance;
        int xp;
    };
    // A bonus of -0.5 a level over 2 levels halves, +0.5 over 2 levels doubles.
    for (const Case& c : {Case{-0.5f, 2, 50}, Case{0.5f, 2, 200}, Case{0.5f, 0, 100}})
    {
        g_gameData->QuestPerLevelDistanceXpBonus = c.bonus;
        g_gameData->QuestPerLevelDistanceMoneyBonus = c.bonus;
        g_gameData->QuestPerLevelDistanceRelationBonus = c.bonus;
        world.distance = c.distance;
        EXPECT_EQ(kill.GetLevelDistance(), c.distance);
        EXPECT_EQ(kill.GetXpReward(5), c.xp);
        EXPECT_EQ(kill.GetMoneyReward(Player(stranger, 1)), c.xp);
        EXPECT_FLOAT_EQ(kill.GetRelationReward(Player(stranger, 1)), 2.0f * float(c.xp) / 100.0f);
    }
    // The giver's own people get no money and no relation.
    EXPECT_EQ(kill.GetMoneyReward(Player(member, 0)), 0);
    EXPECT_FLOAT_EQ(kill.GetRelationReward(Player(member, 0)), 0.0f);
    // Without an origin there is no distance.
    kill.SetOriginLevel(-1);
    EXPECT_EQ(kill.GetLevelDistance(), 0);

    // The giver's standing and its covenant's quest reward factor scale the money.
    world.distance = 0;
    game.powerRatio = 0.5f;
    CovenantBase giver;
    game.covenants[0] = &giver; // no definition: a factor of 0
    EXPECT_EQ(kill.GetMoneyReward(Player(stranger, 1)), 0);
    game.covenants.clear();
    EXPECT_EQ(kill.GetMoneyReward(Player(stranger, 1)), 50);
}

TEST_F(QuestBaseRewardsTest, TheRewardLineListsWhatIsEarned)
{
    EntityBase stranger;
    stranger.covenantIndex = 1;
    TestQuest kill;
    Make(kill, "QuestKill", 3, Monster("MonsterWolf"));
    kill.needed = 4;
    kill.xpReward = 1234;
    kill.moneyReward = 0;
    std::string line;
    kill.GetRewardText(5, &stranger, line);
    // score 5 + 2 x 4, reputation 3, relation 2.
    EXPECT_EQ(line, "$$Reward$$: 1,234 $$XP$$ & 13 $$Score$$ & 3 $$Reputation$$ & 2.0 $$Relation$$\n");
    kill.moneyReward = 70;
    line.clear();
    kill.GetRewardText(5, &stranger, line);
    EXPECT_NE(line.find(" & " + FormatMoney(70, true) + " & "), std::string::npos) << line;

    // A boss names its weapon and chest; nothing but flags still makes a line.
    TestQuest boss;
    Make(boss, "QuestBossFight", 3, Monster("MonsterGreyFang"));
    boss.xpReward = 0;
    line.clear();
    boss.GetRewardText(5, &stranger, line);
    EXPECT_EQ(line, "$$Reward$$: $$RandomWeaponReward$$ & Golden Chest\n");

    // Nothing earned: nothing written, not even the label.
    TestQuest nothing;
    Make(nothing, "QuestNothing", 3);
    line = "before";
    nothing.GetRewardText(5, &stranger, line);
    EXPECT_EQ(line, "before");
}
