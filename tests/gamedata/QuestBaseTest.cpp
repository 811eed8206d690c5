/*
 * Checks how a quest is rolled, how it counts kills and how it is copied. Make assigns a
 * definition, level and seed to a quest, and counts, rewards, texts and end time follow from these
 * together with the game and world that the fixture supplies. The tests therefore change fields
 * such as world.pick, world.generated or game.difficulty first and make the quest afterwards.
 * Where the result is random, they repeat it over many seeds and check the range or the set of
 * outcomes.
 */
#include "gamedata/QuestBase.h"

#include "core/Strings.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/QuestTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using questtest::QuestFixture;
using questtest::TestQuest;

namespace
{
class QuestBaseTest : public QuestFixture
{
};

// What a roll decides, for comparing two quests.
std::string Rolled(const QuestBase& q)
{
    // The seed is not part of the text, so two seeds give different strings only if they rolled
    // differently. Fractions are compared to the printed digits.
    return FormatString("%.7f %d %d %d %d %d %d %d:%d:%d:%.3f %d", double(q.levelFraction), q.choiceIndex,
                        q.textIndex, q.needed, q.xpReward, q.moneyReward, q.cost, q.endTime.days,
                        q.endTime.hours, q.endTime.minutes, double(q.endTime.seconds), q.recruitLevel);
}
} // namespace

TEST_F(QuestBaseTest, AnEmptyQuestIsInactiveAndRollsNothing)
{
    TestQuest quest;
    EXPECT_FALSE(quest.IsActive());
    EXPECT_EQ(quest.level, -1);
    EXPECT_EQ(quest.textIndex, -1);
    EXPECT_EQ(quest.linkedQuestId, -1);
    EXPECT_TRUE(quest.updateEnabled);
    // Rolling without a definition must be harmless and leave the count at 0.
    quest.RollCounts();
    EXPECT_EQ(quest.needed, 0);
    // An entry that is no quest leaves the quest without a definition.
    EXPECT_FALSE(quest.Assign(5, 1, Entry("ItemPelt"), start, 0));
    EXPECT_FALSE(quest.IsActive());
    // A negative level is refused even with a valid quest entry.
    EXPECT_FALSE(quest.Assign(-1, 1, Entry("QuestKill"), start, 0));
    // "ForceLevel" replaces the level.
    EXPECT_TRUE(quest.Assign(5, 1, Entry("QuestForced"), start, 0));
    EXPECT_EQ(quest.level, 12);
}

TEST_F(QuestBaseTest, TheSameInputsRollTheSameOnEverySide)
{
    std::set<std::string> seen;
    for (uint32_t seed : {1u, 2u, 77u, 123456789u})
    {
        TestQuest server;
        TestQuest client;
        Make(server, "QuestKill", seed, Monster("MonsterWolf"));
        // The client must get the server's result although the shared stream now stands elsewhere,
        // so the roll has to start from the quest's own seed.
        random.Seed(3, 999u); // whatever the stream held before
        Make(client, "QuestKill", seed, Monster("MonsterWolf"));
        EXPECT_EQ(Rolled(server), Rolled(client)) << seed;
        seen.insert(Rolled(server));
        EXPECT_GE(server.needed, 3);
        EXPECT_LE(server.needed, 6);
        // Rewards grow with the count: 3 kills give 30 experience and 150 money, 6 give 60 and
        // 300.
        EXPECT_EQ(server.xpReward, server.needed * 10);
        EXPECT_EQ(server.moneyReward, server.needed * 50);
        EXPECT_GE(server.textIndex, 0);
        EXPECT_LT(server.textIndex, 2);
        // Subtract takes the earlier time first; the result is the time from start to end.
        const float seconds = GameTime::Subtract(start, server.endTime).ToSeconds();
        EXPECT_GE(seconds, 100.0f);
        EXPECT_LE(seconds, 200.0f);
        EXPECT_EQ(server.setUps, 1);
    }
    EXPECT_EQ(seen.size(), 4u); // a changed seed changes the roll
}

TEST_F(QuestBaseTest, CountsFollowTheKindsRanges)
{
    struct Case
    {
        const char* definition;
        const char* target;
        int lo;
        int hi;
    };
    // The wolf's archetype spawns with chance 4: "MinCountMult" 0.1 gives 0, raised to 2 for kill
    // quests and to 1 for item quests; "MaxCountMult" 2 gives 8.
    const Case cases[] = {
        {"QuestKillSpread", "MonsterWolf", 2, 8},
        {"QuestItemSpread", "MonsterWolf", 1, 8},
        {"QuestItemFive", "MonsterZombie", 5, 5},
        {"QuestLevelItemFive", nullptr, 5, 5},
        {"QuestClear", nullptr, 4, 4},
        {"QuestKillSpread", nullptr, 2, 2}, // no target: no spawn chance
    };
    // Both ends of the range must actually turn up, not just hold as limits, hence 200 seeds. The
    // set is sorted, so its first and last elements are the smallest and largest count.
    for (const Case& c : cases)
    {
        std::set<int> counts;
        for (uint32_t seed = 1; seed <= 200; ++seed)
        {
            TestQuest quest;
            Make(quest, c.definition, seed, c.target ? Monster(c.target) : nullptr);
            counts.insert(quest.needed);
        }
        EXPECT_EQ(*counts.begin(), c.lo) << c.definition;
        EXPECT_EQ(*counts.rbegin(), c.hi) << c.definition;
    }
}

TEST_F(QuestBaseTest, ADungeonChangesTheCountOnlyWithAMultiplierAndAWorld)
{
    // Both quests use the same seed and so the same draw; the target level is the only difference.
    // A count of 5 above ground becomes (5 + 1) / 2 = 3 below.
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        world.pick = 2;
        TestQuest above;
        Make(above, "QuestKill", seed, Monster("MonsterWolf"));
        world.pick = 4; // hangs below level 3
        TestQuest below;
        Make(below, "QuestKill", seed, Monster("MonsterWolf"));
        EXPECT_EQ(below.targetLevel, 4);
        EXPECT_EQ(below.needed, (above.needed + 1) / 2) << seed; // halved, rounded up
        TestQuest flat;
        // The world still picks level 4 here, but this definition has no multiplier, so the count
        // stays that of the quest above ground.
        Make(flat, "QuestKillFlat", seed, Monster("MonsterWolf"));
        EXPECT_EQ(flat.needed, above.needed);
    }
    // Without a generated world the count cannot be settled, and the quest notes that it must be
    // redone.
    world.generated = false;
    TestQuest early;
    Make(early, "QuestKill", 5, Monster("MonsterWolf"));
    EXPECT_TRUE(early.recountPending);
    // A pending recount lets the same inputs assign again.
    EXPECT_TRUE(early.Assign(early.level, early.seed, Entry("QuestKill"), start, 0));
}

TEST_F(QuestBaseTest, TheEndTimeFollowsDifficultyAndWorldSize)
{
    TestQuest plain;
    Make(plain, "QuestKillSpread", 3);
    EXPECT_FLOAT_EQ(GameTime::Subtract(start, plain.endTime).ToSeconds(), 100.0f);
    game.difficulty = 0; // Easy doubles
    world.timeMult = 1.5f;
    TestQuest easy;
    Make(easy, "QuestKillSpread", 3);
    // 100 seconds x 2 for Easy x 1.5 for the world size = 300; without a generated world, 200
    // remain.
    EXPECT_FLOAT_EQ(GameTime::Subtract(start, easy.endTime).ToSeconds(), 300.0f);
    world.generated = false; // the world size counts only once the world exists
    TestQuest early;
    Make(early, "QuestKillSpread", 3);
    EXPECT_FLOAT_EQ(GameTime::Subtract(start, early.endTime).ToSeconds(), 200.0f);

    // Without "MaxTime" the end time stays as it was.
    TestQuest untimed;
    Make(untimed, "QuestClear", 3);
    untimed.endTime = GameTime::FromMinutes(5, 0.0f);
    // Rolling again must not overwrite the end time set by hand.
    untimed.RollCounts();
    EXPECT_EQ(untimed.endTime.minutes, 5);
    EXPECT_FLOAT_EQ(untimed.GetTimeLeft(start), 0.0f);
    EXPECT_FLOAT_EQ(plain.GetTimeLeft(start), 100.0f);
    EXPECT_FLOAT_EQ(plain.GetTimeLeft(plain.endTime), 0.0f);
}

TEST_F(QuestBaseTest, InvertedKeysAndEmptyChoicesStayInRange)
{
    for (uint32_t seed = 1; seed <= 50; ++seed)
    {
        TestQuest recruit;
        Make(recruit, "QuestRecruitInverted", seed);
        EXPECT_EQ(recruit.recruitLevel, 10) << seed; // the minimum, never below it
        TestQuest traps;
        Make(traps, "QuestTrapsInverted", seed);
        EXPECT_EQ(traps.needed, 9) << seed;
        TestQuest revenge;
        Make(revenge, "QuestRevengeBare", seed);
        // With no choices to draw from, the index falls back to 0, while a missing text is marked
        // by -1.
        EXPECT_EQ(revenge.choiceIndex, 0);
        EXPECT_EQ(revenge.textIndex, -1);
        TestQuest petrify;
        Make(petrify, "QuestPetrifyBare", seed);
        EXPECT_EQ(petrify.choiceIndex, 0);
        // No town NPCs are set on this quest, so there is no name to pick and the result is empty.
        EXPECT_EQ(petrify.GetTargetName(0), "");
    }
    TestQuest petrify;
    petrify.townNpcs = {"Smith", "Baker", "Miller"};
    std::set<std::string> names;
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        // The quest is reused for all seeds, so the name of the previous round is cleared before
        // the next pick.
        petrify.npcNames[0].clear();
        Make(petrify, "QuestPetrifyBare", seed);
        names.insert(petrify.GetTargetName(0));
    }
    // All three names must come up within the 30 seeds, so no entry of the list is out of reach.
    EXPECT_EQ(names, (std::set<std::string>{"Smith", "Baker", "Miller"}));
}

TEST_F(QuestBaseTest, KillsCountByKindTargetAndLevel)
{
    TestQuest kill;
    Make(kill, "QuestKill", 4, Monster("MonsterWolf"));
    const int needed = kill.needed;
    EXPECT_FALSE(kill.CountKill(nullptr, 2));
    EXPECT_FALSE(kill.CountKill(Monster("MonsterZombie"), 2));
    EXPECT_TRUE(kill.CountKill(Monster("MonsterWolf"), 9));    // anywhere
    EXPECT_TRUE(kill.CountKill(Monster("MonsterWolfPup"), 2)); // its base monster type
    EXPECT_EQ(kill.progress, 2);
    // Ends because CountKill returns false once the count is full; progress never goes past
    // needed.
    while (kill.CountKill(Monster("MonsterWolf"), 2))
    {
    }
    EXPECT_EQ(kill.progress, needed);
    EXPECT_TRUE(kill.solved);
    EXPECT_TRUE(kill.IsComplete(false));
    kill.End(false);
    EXPECT_FALSE(kill.IsComplete(true)); // ended quests are never complete

    TestQuest clear;
    Make(clear, "QuestClear", 4);
    // This kind is tied to one level, so a kill has to match the level as well as be an animate
    // monster.
    EXPECT_EQ(clear.GetTargetLevel(), 2);
    EXPECT_FALSE(clear.CountKill(Monster("MonsterWolf"), 3));   // another level
    EXPECT_FALSE(clear.CountKill(Monster("MonsterStatue"), 2)); // inanimate
    EXPECT_TRUE(clear.CountKill(Monster("MonsterZombie"), 2));
    EXPECT_EQ(clear.progress, 1);

    TestQuest group;
    MakeGroup(group, "MonsterWolf", "MonsterZombie");
    EXPECT_EQ(group.goals[0].needed, 1);
    // Two goals of one kill each, at 10 experience apiece.
    EXPECT_EQ(group.xpReward, 20);
    // The second goal is met first; goals can be finished in any order, and the quest is complete
    // only when none is open.
    EXPECT_TRUE(group.CountKill(Monster("MonsterZombie"), 0));
    EXPECT_FALSE(group.CountKill(Monster("MonsterZombie"), 0)); // that goal is done
    EXPECT_FALSE(group.IsComplete(true));
    EXPECT_TRUE(group.CountKill(Monster("MonsterWolf"), 0));
    EXPECT_TRUE(group.IsComplete(true));
    EXPECT_EQ(group.GetTargetEntry(1), Monster("MonsterZombie"));
}

TEST_F(QuestBaseTest, TargetLevelsAndTheLevelsBelowThem)
{
    TestQuest kill;
    world.pick = 3;
    Make(kill, "QuestKill", 4, Monster("MonsterWolf"));
    EXPECT_TRUE(kill.TargetsLevel(3));
    EXPECT_FALSE(kill.TargetsLevel(4));
    EXPECT_TRUE(kill.TargetsLevelOrSubLevel(3));
    world.pick = 4;
    // A change of the world's pick reaches an existing quest only through this call.
    kill.UpdateTargetLevel();
    EXPECT_FALSE(kill.TargetsLevel(3));
    EXPECT_TRUE(kill.TargetsLevelOrSubLevel(3)); // the target hangs below level 3

    TestQuest traps;
    Make(traps, "QuestTrapsInverted", 4);
    // A target level set by hand does not count for this kind: TargetsLevel still says no.
    traps.targetLevel = 4;
    EXPECT_FALSE(traps.TargetsLevel(4));

    // No world level wanted: no target level at all.
    TestQuest revenge;
    Make(revenge, "QuestRevengeBare", 4);
    EXPECT_EQ(revenge.GetTargetLevel(), -1);
    // Without a world there is no target level, even for a kind that would want one. The pointer
    // is global, so it is put back below for whatever runs next.
    g_questWorld = nullptr;
    TestQuest lost;
    Make(lost, "QuestBossFight", 4, Monster("MonsterGreyFang"));
    EXPECT_EQ(lost.GetTargetLevel(), -1);
    g_questWorld = &world;
}

TEST_F(QuestBaseTest, CopiesMergesAndRules)
{
    TestQuest original;
    Make(original, "QuestKill", 8, Monster("MonsterWolf"));
    original.questId = 42;
    original.progress = 2;
    original.SetNpcNameSeed(0, 77);
    original.giverCovenant = 1;
    original.extraText = "Hurry.";
    original.solved = true;
    TestQuest copy;
    copy.game = &game;
    copy.CopyFrom(&original);
    // Copying from null must change nothing; the checks below would fail if it reset the quest.
    copy.CopyFrom(nullptr);
    EXPECT_EQ(Rolled(copy), Rolled(original));
    EXPECT_EQ(copy.questId, 42);
    EXPECT_EQ(copy.targetType, Monster("MonsterWolf"));
    EXPECT_EQ(copy.npcNameSeeds[0], 77u);
    EXPECT_EQ(copy.extraText, "Hurry.");
    EXPECT_TRUE(copy.solved);
    EXPECT_EQ(copy.progress, copy.needed); // a solved original is solved in full

    TestQuest behind;
    Make(behind, "QuestKill", 8, Monster("MonsterWolf"));
    behind.progress = 1;
    // Merging raises progress to the higher of the two values, here from 1 to 2.
    behind.MergeProgress(original);
    EXPECT_EQ(behind.progress, 2);
    EXPECT_TRUE(behind.HasAnyProgress());

    TestQuest rescue;
    Make(rescue, "QuestRescue", 8);
    EXPECT_FLOAT_EQ(rescue.GetZombieThreat(), 2.0f);
    EXPECT_FLOAT_EQ(original.GetZombieThreat(), 0.0f); // no threat keys
    EXPECT_TRUE(rescue.PreventsWinOfType(39));
    EXPECT_FALSE(rescue.PreventsWinOfType(38));
    EXPECT_FALSE(rescue.PreventsWinOfType(7));
    EXPECT_FALSE(rescue.IsPastStart(start, 10.0f));
    EXPECT_TRUE(rescue.IsPastStart(GameTime::AddSeconds(start, 11.0f), 10.0f));
    // The same 11 seconds are past the delay for the rescue but not for the kill quest, so the
    // definition matters as well as the time.
    EXPECT_FALSE(original.IsPastStart(GameTime::AddSeconds(start, 11.0f), 10.0f));
    EXPECT_EQ(rescue.cost, 0); // no cost keys
}
