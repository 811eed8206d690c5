// Trigger quests, quest items that break or move, copies kept in step and hurried events.
#include "gamedata/StarterGameData.h"

#include "content/Database.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "gamedata/GameEnums.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Item.h"
#include "server/quests/QuestTown.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <vector>

// Adds nothing to its base; it gives these tests a suite name while the starter data supplies
// entries such as ItemSword.
class QuestTriggersTest : public StarterGameDataTest
{
};

// With needed at 2, the first valid firing brings progress to 1 and leaves one to go, which is the
// moment the remaining triggers are scheduled.
TEST_F(QuestTriggersTest, TheLastButOneTriggerReleasesTheOthersOneAfterAnother)
{
    ScopedRandom random(3);
    questtest::QuestTown town;
    town.definition.TriggerSpawnedStartTime = 2.0f;
    town.definition.TriggerSpawnedNextTime = 3.0f;
    questtest::SinkQuest* quest = town.Add(QuestType::Trigger);
    quest->needed = 2; // one trigger left after this one
    servertest::MoodActor* trigger = town.Npc("Trigger", 0);
    servertest::MoodActor* stranger = town.Npc("Stranger", 0);
    std::vector<servertest::MoodActor*> released;
    // The order of AddSpawned calls sets the order of release. The fired trigger leaves the list,
    // so the three held ones count from 0.
    quest->AddSpawned(trigger);
    for (int i = 0; i < 3; ++i)
    {
        released.push_back(town.Npc("Held", 0));
        quest->AddSpawned(released.back());
    }

    quest->OnTriggerFired(stranger); // not the quest's: nothing
    EXPECT_EQ(quest->progress, 0);
    quest->OnTriggerFired(trigger);
    EXPECT_EQ(quest->progress, 1);
    EXPECT_LT(quest->IndexOfSpawned(trigger), 0);

    const Event* fire = g_eventSystem->FindEvent("trigger");
    const Event* gone = g_eventSystem->FindEvent("delete");
    for (std::size_t n = 0; n < released.size(); ++n)
    {
        const Event* shot = town.game.FindPendingEvent(fire, released[n]);
        const Event* end = town.game.FindPendingEvent(gone, released[n]);
        ASSERT_NE(shot, nullptr) << n;
        ASSERT_NE(end, nullptr) << n;
        // Start time 2 plus 3 per place gives firing delays of 2, 5 and 8. Each deletion follows
        // its own shot by 5, at 7, 10 and 13.
        EXPECT_FLOAT_EQ(shot->delay, 2.0f + 3.0f * float(n));
        EXPECT_FLOAT_EQ(end->delay, 7.0f + 3.0f * float(n));
    }
    EXPECT_EQ(town.game.FindPendingEvent(fire, stranger), nullptr);
}

TEST_F(QuestTriggersTest, AQuestItemFailsItsQuestOnlyInTheHandsOfItsHolder)
{
    ScopedRandom random(3);
    questtest::QuestTown town;
    DatabaseEntry* sword = g_database->FindEntry("ItemSword");
    ASSERT_NE(sword, nullptr);
    // The item is matched to the quest through its database entry, so the definition and the Item
    // below share the same sword.
    town.definition.DefaultItem = sword;
    town.definition.FailIfItemBreaks = true;
    questtest::SinkQuest* quest = town.Add(QuestType::KillMonsters);
    Item item;
    item.SetEntry(sword);
    Player* stranger = town.folk.AddPlayer("Bob", WorldPos2(0, 10.0f, 10.0f));

    // Each of these two calls misses one condition: the first has the right event but the wrong
    // player, the second the right player but the wrong event. Neither may end the quest.
    quest->OnItemBroken(&item, stranger);
    quest->OnItemMoved(&item, town.holder); // it fails on breaking, not on moving
    EXPECT_FALSE(quest->ended);
    quest->OnItemBroken(&item, town.holder);
    EXPECT_TRUE(quest->ended);
}

TEST_F(QuestTriggersTest, CopiesFollowTheWorldQuestAndEscalationMayHurryTheQuestItself)
{
    ScopedRandom random(3);
    questtest::QuestTown town;
    questtest::SinkQuest* world = town.Add(QuestType::KillMonsterGroup);
    world->goals.resize(1);
    world->goals[0].needed = 1;
    // The first quest added goes to slot 0, as (1 - 1) % kQuestSlots is 0. The slot holds a
    // separate Quest, so changes to the world quest reach it only through the Sync calls.
    Quest* copy = town.holder->GetQuestSlot(0);
    copy->goals.resize(1);
    copy->goals[0].needed = 1;
    // The world quest now has two goals and the copy one. SyncQuestGoals has to add the missing
    // goal, name included, while SyncQuestProgress carries the current count.
    world->goals.push_back(world->goals[0]);
    world->goals[1].name = "Grown";
    town.game.SyncQuestGoals(world->index);
    ASSERT_EQ(copy->goals.size(), 2u);
    EXPECT_EQ(copy->goals[1].name, "Grown");
    world->goals[0].current = 1;
    town.game.SyncQuestProgress(world->index);
    EXPECT_EQ(copy->goals[0].current, 1);

    town.definition.EscalateOtherQuestTypeIndex = 1;
    town.definition.EscalateOtherQuestAmount = 4.0f;
    // A chance of 1 takes luck out of the result. No other quest exists in this town, so the
    // reduction falls on the quest itself: 10 - 4 = 6.
    town.definition.EscalateOtherQuestChance = 1.0f;
    world->eventTimer.armed = true;
    world->eventTimer.remaining = 10.0f;
    world->EscalateOthers();
    EXPECT_FLOAT_EQ(world->eventTimer.remaining, 6.0f);
    // Taking 100 from the 6 left stops at 0 instead of going negative.
    world->ReduceEventTimer(100.0f);
    EXPECT_FLOAT_EQ(world->eventTimer.remaining, 0.0f);
}

TEST_F(QuestTriggersTest, ALostGiverPassesToAnotherMemberOnlyWhereTheQuestMayMove)
{
    ScopedRandom random(3);
    questtest::QuestTown town;
    town.definition.CanTransferToAnotherPlanet = true;
    questtest::SinkQuest* quest = town.Add(QuestType::KillMonsters);
    servertest::MoodActor* lost = town.Npc("Lost", 0);
    servertest::MoodActor* heir = town.Npc("Heir", 0);
    // Both members carry recruit data, which a successor needs: once it is taken from one of them
    // below, that member can no longer inherit the quest.
    lost->hasRecruitData = heir->hasRecruitData = true;
    Covenant* side = town.folk.AddCovenant({lost, heir}, nullptr);
    quest->giver = lost;

    EXPECT_FALSE(quest->ReplaceLostNpc(heir)); // not the giver
    ASSERT_TRUE(quest->ReplaceLostNpc(lost));
    EXPECT_EQ(quest->GetGiver(), heir);
    EXPECT_EQ(quest->giverCovenant, side->index);
    EXPECT_EQ(town.holder->GetQuestSlot(0)->giverCovenant, side->index); // the copy follows

    // The heir is the giver by now, so the earlier giver is the only possible successor, and
    // clearing this flag rules that one out. A refused transfer leaves the giver as it was.
    lost->hasRecruitData = false;
    EXPECT_FALSE(quest->ReplaceLostNpc(heir)); // nobody else of the covenant is left
    town.definition.CanTransferToAnotherPlanet = false;
    EXPECT_FALSE(quest->ReplaceLostNpc(heir));
    EXPECT_EQ(quest->GetGiver(), heir);
}
