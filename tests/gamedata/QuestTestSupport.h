// A quest of the test fixture's definitions with its own game, town and world doubles: the
// world is ten levels, level 4 hangs below level 3, and every pick lands on the level asked for.
#pragma once

#include "core/Random.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/GameBase.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestBase.h"
#include "gamedata/QuestBaseDraws.h"
#include "gamedata/QuestWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace questtest
{
// Answers from plain fields that a test may change at any time. The covenants are only pointed to,
// so whoever adds one must keep it alive.
class TestGame : public GameBase
{
public:
    // An index outside the list clears the output, so a name from an earlier call does not linger.
    void GetCovenantName(int index, std::string& out) const override
    {
        out = index >= 0 && index < int(names.size()) ? names[size_t(index)] : "";
    }
    // A negative index gets the neutral 1.0, whatever powerRatio is set to.
    float GetPowerRatioToLeader(int index) const override { return index >= 0 ? powerRatio : 1.0f; }
    CovenantBase* GetCovenant(int index) const override
    {
        auto found = covenants.find(index);
        return found == covenants.end() ? nullptr : found->second;
    }
    int GetCovenantDifficultyLevel() const override { return difficulty; }

    std::vector<std::string> names = {"Elves", "Orcs"};
    std::map<int, CovenantBase*> covenants;
    float powerRatio = 1.0f;
    int difficulty = 1;
};

// Installs itself as g_questWorld on construction and puts the previous world back on destruction.
// Nested instances must therefore be destroyed in reverse order.
class TestQuestWorld : public QuestWorld
{
public:
    TestQuestWorld() : m_saved(g_questWorld) { g_questWorld = this; }
    ~TestQuestWorld() override { g_questWorld = m_saved; }
    // A copy would skip the constructor that installs the world, yet its destructor would still
    // write g_questWorld.
    TestQuestWorld(const TestQuestWorld&) = delete;
    TestQuestWorld& operator=(const TestQuestWorld&) = delete;

    bool IsGenerated() const override { return generated; }
    int LevelCount() const override { return 10; }
    // The same relation is told in three ways that have to agree: 4 is a sub-level, its root is 3,
    // and 3 lists 4.
    bool IsSubLevel(int level) const override { return level == 4; }
    int GetRootLevel(int level) const override { return level == 4 ? 3 : level; }
    void CollectSubLevels(int level, std::vector<int>& out) const override
    {
        out.clear();
        if (level == 3)
            out.push_back(4);
    }
    std::string GetLevelName(int level, const GameBase*) const override
    {
        return "Level" + std::to_string(level);
    }
    int FindLevelByAreaEntry(const DatabaseEntry*) const override { return 7; }
    // Ignores the request and returns pick, so a test chooses the quest's level by setting pick
    // beforehand.
    int PickLevelForMonsterLevel(int, float, bool, int, int) override { return pick; }
    int GetLevelDistance(int, int) override { return distance; }
    float GetQuestTimeMult() const override { return timeMult; }

    bool generated = true;
    int pick = 2;
    int distance = 0;
    float timeMult = 1.0f;

private:
    QuestWorld* m_saved;
};

class TestQuest : public QuestBase
{
public:
    GameBase* GetGame() const override { return game; }
    int GetTownNpcCount() const override { return int(townNpcs.size()); }
    // at() throws on a slot outside the list, so a wrong slot fails the test instead of reading
    // past the end.
    std::string GetTownNpcName(int slot) const override { return townNpcs.at(size_t(slot)); }
    // The type equals the slot number, so a result shows which slot was asked.
    int GetTownNpcType(int slot) const override { return slot; }
    // Gives the quest the target the test chose, as the server's set-up would.
    void SetUp(int kind, const QuestBase* source, int, int, int) override
    {
        ++setUps;
        lastKind = kind;
        // The target is set only when there is no source quest; a quest set up from another keeps
        // the target it has.
        if (!source && setUpTarget)
            targetType = setUpTarget;
        // -1 means the test asked for no origin, and the quest's own is left alone.
        if (setUpOrigin != -1)
            SetOriginLevel(setUpOrigin);
    }

    GameBase* game = nullptr;
    std::vector<std::string> townNpcs;
    MonsterType* setUpTarget = nullptr;
    int setUpOrigin = -1;
    int setUps = 0;
    int lastKind = -1;
};

// The game and world are members, so the world is installed before SetUp loads the content and
// stays until the fixture is destroyed.
class QuestFixture : public covenanttest::CovenantFixture
{
protected:
    void SetUp() override { Load("questbase.gdb", "creatures"); }

    MonsterType* Monster(const char* name) const { return g_gameData->FindMonsterType(name); }
    // A new quest of the definition at level 5 with the seed, its target set up.
    void Make(TestQuest& quest, const char* definition, uint32_t seed, MonsterType* target = nullptr,
              int level = 5)
    {
        quest.game = &game;
        // Given before InitNew, because the target is handed over during set-up.
        quest.setUpTarget = target;
        quest.InitNew(level, seed, Entry(definition), start);
    }

    // A group quest of the two monster types as goals, as the server's set-up gives them, rolled.
    void MakeGroup(TestQuest& quest, const char* first, const char* second, int level = 5, uint32_t seed = 9)
    {
        quest.game = &game;
        // Assign is used in place of InitNew so that the goals can be put in before anything is
        // rolled. The two rolls come last, when both goals have their type and rarity.
        quest.Assign(level, seed, Entry("QuestGroup"), start, 0);
        quest.goals.resize(2);
        for (size_t i = 0; i < 2; ++i)
        {
            quest.goals[i].monsterType = Monster(i == 0 ? first : second);
            quest.goals[i].rarity = questdraw::GoalRarity(quest.goals[i].monsterType);
        }
        quest.RollFromSeed();
        quest.RollCounts();
    }

    TestGame game;
    TestQuestWorld world;
    GameTime start = GameTime::FromMinutes(60, 0.0f);
};
} // namespace questtest
