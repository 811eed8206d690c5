/*
 * Checks how an Activity reads its keys from a database entry and how its money range, rolls and
 * quest picks come out. The main fixture parses the text below, installs new game data and its own
 * generator as globals, and hands out activities bound to an entry by name. Tests of random
 * results compare the state of stream 0 before and after a call, or predict the draw with a second
 * generator set to the same state. The last test uses the starter game data instead and checks the
 * activities found there.
 */
#include "gamedata/Activity.h"

#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/StarterGameData.h"
#include "gamedata/GameEnums.h"

#include <gtest/gtest.h>

namespace
{
// Each entry serves a case: ActivitySteal inherits from ActivityBase and lists two quests,
// ActivityLonely names things that don't exist, and ActivityMissingFirst puts an unknown quest
// before a known one.
const char* const kText = R"(
QuestFetch
{
	Type Quest
	RandomQuestChance 2
	RandomEventChance 1
}
QuestIdle
{
	Type Quest
}
CrimeTheft
{
	Type Crime
}
ActivityBase
{
	Type Activity
	UseWeight 2
	MinMoneyMult 0.5
	MaxMoneyMult 2
}
ActivitySteal
{
	Type Activity
	Base ActivityBase
	Steal 1
	StealSuccessChance 0.25
	NeedNpcType Gambler
	Crime CrimeTheft
	ContinueTime 100
	MoneyChangeMinMult 0.5
	MoneyChangeMaxMult 0.5
	PickThirdPartyMultJealous 1.5
	QuestName QuestIdle
	QuestName QuestFetch
}
ActivityLonely
{
	Type Activity
	QuestName QuestMissing
	NeedNpcType NoSuchNpc
	Crime NoSuchCrime
}
ActivityMissingFirst
{
	Type Activity
	QuestName QuestMissing
	QuestName QuestIdle
}
)";

class ActivityTest : public ::testing::Test
{
protected:
    // The old generator is saved here, before the body replaces g_random, and the destructor puts
    // it back. Without that the global would point into a destroyed fixture.
    ActivityTest() : m_database({gamedatatest::Text(kText)}), m_savedRandom(g_random)
    {
        g_gameData = new GameData();
        // The midpoint of 10 and 30 is 20, the expected money at level 1; the 0.5 and 2 of
        // ActivityBase turn it into the bounds 10 and 40.
        g_gameData->MinMoneyBase = 10.0f;
        g_gameData->MaxMoneyBase = 30.0f;
        g_gameData->MoneyChance = 1.0f;
        g_random = &random;
    }
    ~ActivityTest() override { g_random = m_savedRandom; }

    // Looks the name up in g_database, so the activity must be used while the fixture's database
    // is alive.
    Activity Bound(const char* name)
    {
        Activity a;
        a.SetEntry(g_database->FindEntry(name));
        return a;
    }

    gamedatatest::ScopedDatabase m_database;
    Random random;

private:
    Random* m_savedRandom;
};
} // namespace

TEST_F(ActivityTest, ReadsEveryKindOfKeyThroughTheBase)
{
    const Activity steal = Bound("ActivitySteal");
    EXPECT_TRUE(steal.Steal);
    EXPECT_FLOAT_EQ(steal.UseWeight, 2.0f); // from the base
    EXPECT_FLOAT_EQ(steal.StealSuccessChance, 0.25f);
    EXPECT_EQ(steal.NeedNpcType, NpcType::Gambler);
    ASSERT_NE(steal.Crime, nullptr);
    EXPECT_EQ(steal.Crime->Name(), "CrimeTheft");
    // Repeated keys gather in a list in the order of the text, which matters to PickQuestName().
    EXPECT_EQ(steal.QuestName, (std::vector<std::string>{"QuestIdle", "QuestFetch"}));
    EXPECT_FALSE(steal.DoJob);
    // The entry sets only a third-party multiplier, PickThirdPartyMultJealous, so just the second
    // of these two reports true.
    EXPECT_FALSE(steal.UsesTargetPickMults());
    EXPECT_TRUE(steal.UsesThirdPartyPickMults());

    const Activity lonely = Bound("ActivityLonely");
    EXPECT_EQ(lonely.NeedNpcType, 0); // unknown names give None and none
    EXPECT_EQ(lonely.Crime, nullptr);
    // ActivityLonely has no Base, so the weight of 2 from ActivityBase doesn't reach it.
    EXPECT_FLOAT_EQ(lonely.UseWeight, 0.0f);
}

TEST_F(ActivityTest, MoneyRangeIncludesBothRoundedBounds)
{
    // Expected money at level 1 is 20: the range is 10 to 40.
    const Activity a = Bound("ActivityBase");
    for (auto [money, in] :
         std::vector<std::pair<int, bool>>{{9, false}, {10, true}, {40, true}, {41, false}})
        EXPECT_EQ(a.IsMoneyInRange(1, money), in) << money;
}

TEST_F(ActivityTest, RollsDrawFromStreamZero)
{
    const Activity a = Bound("ActivitySteal");
    const uint32_t before = random.GetState(0);
    EXPECT_FLOAT_EQ(a.RollMoneyChangeMult(), 0.5f);
    EXPECT_NE(random.GetState(0), before); // equal bounds still draw
    for (int i = 0; i < 20; ++i)
    {
        // A ContinueTime of 100 is varied by up to a tenth either way, which gives 90 to 110.
        const float t = a.RollContinueTime();
        EXPECT_GE(t, 90.0f);
        EXPECT_LE(t, 110.0f);
    }
}

TEST_F(ActivityTest, QuestPickWeighsByTheQuestsChances)
{
    // One name is returned as it is, entry or not, without a draw.
    const uint32_t before = random.GetState(0);
    EXPECT_EQ(Bound("ActivityLonely").PickQuestName(), "QuestMissing");
    EXPECT_EQ(random.GetState(0), before);

    // Weights 0 and 3: a draw of 0 takes the first (running sum 0 >= 0), any other the second.
    const Activity steal = Bound("ActivitySteal");
    // The weight of 3 for QuestFetch is its RandomQuestChance 2 plus its RandomEventChance 1;
    // QuestIdle sets neither key and weighs 0.
    random.Seed(0, 0);
    for (int i = 0; i < 50; ++i)
    {
        // The probe is set to the state that the pick is about to use, so its first draw equals
        // the one made inside PickQuestName() and tells which quest must come out, without moving
        // the tested stream.
        const uint32_t state = random.GetState(0);
        Random probe;
        probe.Seed(0, state);
        const bool zeroDraw = probe.Float(0) == 0.0f;
        const std::string pick = steal.PickQuestName();
        EXPECT_EQ(pick, zeroDraw ? "QuestIdle" : "QuestFetch");
    }
    // A name without a quest entry is never taken; with a total of 0 the first one with an entry is.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Bound("ActivityMissingFirst").PickQuestName(), "QuestIdle");
}

namespace
{
// Adds nothing to its base; it gives the starter data tests a suite name of their own.
class StarterActivityTest : public StarterGameDataTest
{
};
} // namespace

TEST_F(StarterActivityTest, StarterActivitiesAnswerTheirRolls)
{
    ASSERT_NE(g_gameData->JobActivity, nullptr);
    EXPECT_EQ(g_gameData->JobActivity->GetEntry()->Name(), "ActivityWork");
    const Activity* help = nullptr;
    const Activity* steal = nullptr;
    // Both pointers stay null if the name isn't in the list, which the asserts after the loop
    // catch before they are used.
    for (const Activity* a : g_gameData->Activities)
    {
        EXPECT_GT(a->UseWeight, 0.0f) << a->GetEntry()->Name();
        if (a->GetEntry()->Name() == "ActivityAskForHelp")
            help = a;
        if (a->GetEntry()->Name() == "ActivitySteal")
            steal = a;
    }
    ASSERT_NE(help, nullptr);
    ASSERT_NE(steal, nullptr);
    EXPECT_NE(steal->Crime, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        // The pick is random, so one of three names is accepted, and ten rounds give more than one
        // of them a chance to appear.
        const std::string quest = help->PickQuestName();
        EXPECT_TRUE(quest == "QuestKillMonsters" || quest == "QuestRescueNpc" || quest == "QuestDelivery") << quest;
    }
}
