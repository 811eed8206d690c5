// A quest monster's record: successes up the parent chain, allies that never close a loop, the
// escalation by rarity.
#include "server/ServerTestSupport.h"

#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks how quests linked by parent indices share success, choose allies and scale their event
// chance. MonsterWorld::Add builds each quest with a living monster as its target and, if a parent
// is given, links it by index, so a test can lay out a chain in a few lines and then damage or
// extend it by hand.
const char* kMonsterQuests = R"(
TestUnique
{
	Type Quest
	QuestType UniqueMonsterSpotted
}
TestBossRarity
{
	Type Quest
	QuestType Boss
}
)";

struct MonsterWorld
{
    MonsterWorld() : server(kMonsterQuests) { archetype.CanUseTactics = true; }
    Quest* Add(const char* name, int level, Quest* parent = nullptr)
    {
        auto* quest = new Quest;
        quest->InitNew(level, 7, g_database->FindEntry(name), server.game->elapsed);
        quest->level = level;
        // Taken before the push, so the index equals the quest's position in worldQuests;
        // linkedQuestId refers to parents by this number.
        quest->index = int(server.game->worldQuests.size());
        server.game->worldQuests.push_back(quest);
        auto* monster = new Actor;
        monster->archetype = &archetype;
        monster->maxHealth = monster->health = 10;
        server.game->AddEntity(monster, 0, false);
        quest->target = monster;
        if (parent)
        {
            quest->hasParent = true;
            quest->linkedQuestId = parent->index;
        }
        return quest;
    }

    ScopedRandom random{99u};
    servertest::ScopedServer server;
    MonsterArchetype archetype;
};
} // namespace

TEST(QuestMonstersTest, SuccessClimbsTheOpenParentsOnceEachAndZeroChangesNothing)
{
    MonsterWorld w;
    Quest* top = w.Add("TestUnique", 3);
    Quest* middle = w.Add("TestUnique", 3, top);
    Quest* child = w.Add("TestUnique", 3, middle);
    child->AddSuccess(0);
    EXPECT_EQ(child->success + middle->success + top->success, 0);

    child->AddSuccess(2);
    EXPECT_EQ(child->success, 2);
    EXPECT_EQ(middle->success, 2);
    EXPECT_EQ(top->success, 2);

    // The links now run child, middle, top and back to child. Adding 1 must raise each from 2 to 3
    // and then stop.
    top->hasParent = true; // a damaged chain that loops back counts each quest once
    top->linkedQuestId = child->index;
    child->AddSuccess(1);
    EXPECT_EQ(top->success, 3);
    EXPECT_EQ(child->success, 3);

    // The ended quest takes nothing and also shields those above it: child goes from 3 to 4, while
    // middle and top stay at 3.
    middle->ended = true; // the walk stops at a finished quest
    child->AddSuccess(1);
    EXPECT_EQ(child->success, 4);
    EXPECT_EQ(middle->success, 3);
    EXPECT_EQ(top->success, 3);
}

TEST(QuestMonstersTest, AnAllyIsNeverAChildAnAncestorOrMuchHarder)
{
    MonsterWorld w;
    Quest* ancestor = w.Add("TestUnique", 3);
    Quest* quest = w.Add("TestUnique", 3, ancestor);
    w.Add("TestUnique", 3, quest);  // its own child
    w.Add("TestUnique", 6);         // three levels above
    // Ten calls give an unfit candidate repeated chances to be chosen; one accepted ally would
    // raise followUpCount.
    for (int i = 0; i < 10; ++i)
        quest->FindMonsterAlly(true);
    EXPECT_EQ(quest->followUpCount, 0);

    // Two levels above the asking quest is accepted, while the level 6 quest, three above, was
    // refused.
    Quest* fitting = w.Add("TestUnique", 5);
    quest->FindMonsterAlly(true);
    EXPECT_EQ(quest->followUpCount, 1);
    EXPECT_TRUE(fitting->hasParent);
    EXPECT_EQ(fitting->linkedQuestId, quest->index);
    // The question is whether the argument stands above the called quest. The chain is now
    // fitting, quest, ancestor, so only the second call is true.
    EXPECT_FALSE(ancestor->IsAncestor(quest));
    EXPECT_TRUE(fitting->IsAncestor(ancestor));
}

TEST(QuestMonstersTest, RareMonstersEscalateTheirEventsByTheCurve)
{
    MonsterWorld w;
    Quest* boss = w.Add("TestBossRarity", 3);
    auto* monster = boss->target.GetAs<Actor>();
    struct Case
    {
        int rarity;
        float mult;
        float expected;
    };
    // Rarity 5 and below leave the chance at 1. For rarity 7, two steps above 5, the values fit 1
    // + 2 * 0.5 = 2 for a positive setting, and the inverse, 1 / (1 + 2 * 0.5) = 0.5, for a
    // negative one.
    const Case cases[] = {{5, 2.0f, 1.0f}, {7, -0.5f, 0.5f}, {7, 0.5f, 2.0f}, {3, 9.0f, 1.0f}};
    for (const Case& c : cases)
    {
        monster->rarity = c.rarity;
        g_gameData->EventEscalationMultPerMonsterRarity = c.mult;
        EXPECT_FLOAT_EQ(boss->GetEventChanceMult(), c.expected) << c.rarity << " " << c.mult;
    }
    EXPECT_TRUE(boss->IsQuestMonster(monster));
    // A solved quest gives up its claim on the monster, although target still points at it.
    boss->solved = true;
    EXPECT_FALSE(boss->IsQuestMonster(monster));
}
