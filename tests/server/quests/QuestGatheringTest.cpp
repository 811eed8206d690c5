// Townsfolk back from gathering: debts paid, items found, gatherers lost.
#include "gamedata/StarterGameData.h"

#include "core/Random.h"
#include "gamedata/GameEnums.h"
#include "server/entities/Item.h"
#include "server/quests/QuestTown.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

class QuestGatheringTest : public StarterGameDataTest
{
};

TEST_F(QuestGatheringTest, ADebtIsTheGiversDebtOrItsFoodTheSmallerWhenBothAreOwed)
{
    ScopedRandom random(3);
    questtest::QuestTown town;
    questtest::SinkQuest* quest = town.Add(QuestType::Debt);
    servertest::MoodActor* giver = town.Npc("Debtor", 0);
    quest->giver = giver;
    const int food = town.game.GetNpcFoodCost(giver->GetStat(CharacterStat::Level));
    ASSERT_GT(food, 0);

    struct Case
    {
        int money;
        bool foodCondition;
        int amount;
    };
    for (const Case& c : {Case{5, false, 0}, Case{-30, false, 30}, Case{-3 * food, true, food},
                          Case{-(food / 2 + 1), true, food / 2 + 1},
                          Case{5, true, food}})
    {
        giver->SetStat(CharacterStat::Money, c.money);
        town.definition.SolveConditionFood = c.foodCondition;
        EXPECT_EQ(quest->GetDebtAmount(), c.amount) << c.money << " " << c.foodCondition;
    }

    // A collector with more than the debt pays it and solves the quest; the weights play no part.
    town.definition.SolveConditionFood = false;
    giver->SetStat(CharacterStat::Money, -30);
    servertest::MoodActor* collector = town.Npc("Collector", 100);
    quest->OnNpcGathered(collector, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(collector->GetStat(CharacterStat::Money), 70);
    EXPECT_EQ(giver->GetStat(CharacterStat::Money), 0);
    EXPECT_TRUE(quest->ended);
    EXPECT_EQ(quest->failReason, 5);
}

TEST_F(QuestGatheringTest, TheGiverNeverGathersForItsOwnQuestAndNoWeightsMeanNothing)
{
    ScopedRandom random(3);
    questtest::QuestTown town;
    town.definition.NpcGatherSuccessChance = 1.0f;
    town.definition.NpcGatherFailureChance = 1.0f;
    questtest::SinkQuest* quest = town.Add(QuestType::LevelQuestItem);
    servertest::MoodActor* giver = town.Npc("Giver", 10);
    quest->giver = giver;

    EXPECT_FALSE(quest->GatherSuccess(giver));
    quest->GatherFailure(giver);
    quest->OnNpcGathered(giver, 1.0f, 1.0f, 1.0f);
    servertest::MoodActor* other = town.Npc("Other", 10);
    quest->OnNpcGathered(other, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(quest->ended);
    EXPECT_TRUE(quest->notices.empty());
    EXPECT_FALSE(giver->IsDeletePending());

    // Only success can be drawn: the gatherer brings the item back.
    quest->OnNpcGathered(other, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(quest->ended);
    ASSERT_EQ(quest->notices.size(), 1u);
    EXPECT_NE(quest->notices[0].find("QuestEventGatherSuccessLevelItem"), std::string::npos);
}

TEST_F(QuestGatheringTest, ALostGathererFailsTheQuestsThatReliedOnItAndGoes)
{
    ScopedRandom random(3);
    questtest::QuestTown town;
    town.definition.NpcGatherFailureChance = 1.0f;
    town.definition.PickRandomNpc = true; // the quest that relied on the gatherer picked it as its giver
    town.folk.npcArchetype.GivesQuests = true;
    questtest::SinkQuest* quest = town.Add(QuestType::MonsterQuestItem);
    questtest::SinkQuest* relied = town.Add(QuestType::KillMonsters);
    quest->giver = town.Npc("Giver", 10);
    servertest::MoodActor* gatherer = town.Npc("Gatherer", 10);
    relied->giver = gatherer;
    quest->OnNpcGathered(gatherer, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(relied->ended); // the player holds it, so it stays to be looked at
    EXPECT_FALSE(quest->ended);
    ASSERT_EQ(quest->notices.size(), 1u);
    EXPECT_NE(quest->notices[0].find("QuestEventGatherFailureMonsterItem"), std::string::npos);
}

// Food used on a giver whose quest asks for it solves that quest; the feeder, other food and other
// items solve nothing.
TEST_F(QuestGatheringTest, FoodUsedOnTheHungryGiverSolvesItsQuest)
{
    ScopedRandom random(3);
    questtest::QuestTown town;
    town.definition.SolveConditionFood = true;
    questtest::SinkQuest* quest = town.Add(QuestType::Debt);
    servertest::MoodActor* giver = town.Npc("Hungry", 0);
    servertest::MoodActor* feeder = town.Npc("Feeder", 0);
    quest->giver = giver;
    Item bread;
    bread.ItemType = ItemType::Food;
    Item stone;
    stone.ItemType = ItemType::Other;

    town.game.OnItemUsedOn(&stone, feeder, giver);
    town.game.OnItemUsedOn(&bread, giver, feeder); // the giver feeding someone else
    EXPECT_FALSE(quest->solved);
    town.game.OnItemUsedOn(&bread, feeder, giver);
    EXPECT_TRUE(quest->solved);
}
