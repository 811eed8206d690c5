// The starter content's town life: the townsfolk's stack thinks of activities, the town's activities
// include games, talk, courting, marriage, divorce and theft, villagers carry a job skill, and the
// outpost goes up in stages.
#include "gamedata/StarterGameData.h"

#include "gamedata/Activity.h"
#include "gamedata/GameData.h"
#include "content/DatabaseEntry.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/SkillDefinition.h"
#include "server/ServerTestSupport.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Behaviors.h"
#include "server/entities/SkillList.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ActivityStarterContentTest : public StarterGameDataTest
{
};

TEST_F(ActivityStarterContentTest, TownsfolkThinkOfTheTownsActivitiesAndVillagersForage)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(4);
    Game game;
    // Creature code reaches the game through this global. It is set to null again at the end
    // because the game is a local.
    g_game = &game;
    Actor villager;
    // Gives the villager the behaviors and skills of its type, which the checks below read.
    villager.SetArchetype(g_gameData->FindMonsterType("MonsterVillager"), 2);
    const BehaviorActivity* activity = nullptr;
    for (const BehaviorBase* b : villager.behaviors)
        if (const auto* found = dynamic_cast<const BehaviorActivity*>(b))
            activity = found;
    ASSERT_NE(activity, nullptr);
    EXPECT_GT(activity->activityTime, 0.0f);
    ASSERT_FALSE(activity->minHappyLevels.empty());
    // The lists are parallel: the chance at an index belongs to the happiness level at the same
    // index.
    EXPECT_EQ(activity->minHappyLevels.size(), activity->happyActivityChances.size());
    // Every character that starts happy enough may take one up.
    EXPECT_LE(activity->minHappyLevels.back(), g_gameData->HappinessStartMin);

    // A set, so several activities of one kind count once and one activity may add several kinds.
    // The comparison below asks for all six at least once.
    std::set<std::string> kinds;
    for (const Activity* a : g_gameData->Activities)
    {
        if (a->Gamble)
            kinds.insert("gamble");
        if (!a->PrintText.empty())
            kinds.insert("talk");
        if (a->PickTargetOppositeGender)
            kinds.insert("court");
        if (a->Marriage)
            kinds.insert("marry");
        if (a->Divorce)
            kinds.insert("divorce");
        // A theft counts when it is also marked as a crime.
        if (a->Steal && a->Crime)
            kinds.insert("steal");
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"court", "divorce", "gamble", "marry", "steal", "talk"}));
    ASSERT_NE(g_gameData->JobActivity, nullptr);

    const SkillBase* forage = villager.skills->FindSkillByName("SkillForager");
    ASSERT_NE(forage, nullptr);
    EXPECT_GT(forage->definition->JobChance, 0.0f);
    // These jobs are looked up in the game data, not on the villager, which need not carry them.
    for (const char* job : {"SkillCarpenter", "SkillTherapist", "SkillHunter", "SkillFisher", "SkillTrapper"})
    {
        const SkillDefinition* d = g_gameData->FindSkill(job);
        ASSERT_NE(d, nullptr) << job;
        EXPECT_GT(d->JobChance, 0.0f) << job;
    }
    g_game = nullptr;
}

TEST_F(ActivityStarterContentTest, TheOutpostGoesUpInThreeStages)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(4);
    Game game;
    g_game = &game;
    const MonsterType* type = g_gameData->FindMonsterType("MonsterOutpost");
    ASSERT_NE(type, nullptr);
    // One model for each building stage.
    ASSERT_EQ(type->BuildingModelName.size(), 3u);
    Actor outpost;
    outpost.SetArchetype(const_cast<MonsterType*>(type), 1);
    outpost.StartBuilding();
    EXPECT_EQ(outpost.buildStage, 0);
    // Each step passes a whole stage's time, so three steps must finish the three stages. The
    // bound also ends the loop if the building makes no progress.
    for (int step = 0; step < 3 && !outpost.IsBuildingFinished(); ++step)
        outpost.UpdateBuildStages(type->StageBuildTime);
    EXPECT_TRUE(outpost.IsBuildingFinished());
    EXPECT_EQ(outpost.health, outpost.GetMaxHealth());
    g_game = nullptr;
}

TEST_F(ActivityStarterContentTest, ParasitesRoamTheirLevelInSteps)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(4);
    Game game;
    g_game = &game;
    const MonsterType* type = nullptr;
    // Searches by the archetype's entry name, as the name of the monster type itself may differ.
    // Types without an archetype or entry are skipped, and the last match is kept.
    for (const MonsterType* candidate : g_gameData->MonsterTypes)
        if (candidate->Archetype && candidate->Archetype->Entry && candidate->Archetype->Entry->Name() == "ZombieParasite")
            type = candidate;
    ASSERT_NE(type, nullptr);
    Actor parasite;
    parasite.SetArchetype(const_cast<MonsterType*>(type), 1);
    const BehaviorAdventure* adventure = nullptr;
    for (const BehaviorBase* b : parasite.behaviors)
        if (const auto* found = dynamic_cast<const BehaviorAdventure*>(b))
            adventure = found;
    ASSERT_NE(adventure, nullptr);
    EXPECT_GT(adventure->stepDistance, 0.0f);
    // The final goal has to lie farther off than one step, or a single step would cover the whole
    // journey and there would be no roaming in steps.
    EXPECT_GT(adventure->maxFinalGoalDistance, adventure->stepDistance);
    EXPECT_TRUE(parasite.CanAdventure(0));
    g_game = nullptr;
}
