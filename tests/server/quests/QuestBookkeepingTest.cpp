// A quest's hold on the world around it: escorts that follow through gates, objects that solve their
// quest when used, effects a solved quest lifts, and an NPC that leaves its quests for a successor.
#include "gamedata/StarterGameData.h"

#include "gamedata/MonsterType.h"
#include "gamedata/PlanetType.h"
#include "server/FactionSystem.h"
#include "server/quests/QuestTown.h"
#include "support/ScopedRandom.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class QuestBookkeepingTest : public StarterGameDataTest
{
};

namespace
{
// A world of one plain level (index 0) for the moves and level look-ups.
struct OneLevelWorld
{
    // Publishes the world through the global for as long as this object lives. The level is the
    // first one appended, which is why positions and quests below refer to it as 0.
    OneLevelWorld()
    {
        g_world = &world;
        level = world.NewLevel();
        world.AppendLevel(level);
    }
    // Clears the global instead of restoring an earlier value, so two of these must not be nested.
    ~OneLevelWorld() { g_world = nullptr; }
    World world;
    Level* level = nullptr;
};
} // namespace

TEST_F(QuestBookkeepingTest, AHeldEscortCloseToTheGateFollowsThePlayerThrough)
{
    questtest::QuestTown town;
    OneLevelWorld scoped;
    const WorldPos2 gate(0, 100.0f, 100.0f);
    const WorldPos2 beyond(0, 900.0f, 900.0f);
    struct Case
    {
        float distance;
        bool held;
        bool follows;
    };
    // The reach is bracketed, not pinned: 400 still follows and 500 no longer does. The last case
    // stands closest of all, at 100, so only the missing hold on the quest can keep that escort
    // back.
    const std::vector<Case> cases = {{300.0f, true, true}, {400.0f, true, true}, {500.0f, true, false},
                                     {100.0f, false, false}};
    // Quests and escorts of earlier rounds stay in the town, so each round checks only the escort
    // it has just made.
    for (const Case& c : cases)
    {
        questtest::SinkQuest* quest = town.Add(QuestType::Escort);
        const WorldPos2 start(0, gate.x + c.distance, gate.y);
        servertest::MoodActor* escorted = town.folk.Npc("Escorted", start);
        quest->target = escorted;
        // Emptying the player's slot ends the hold while the quest itself stays in the game.
        if (!c.held)
            town.holder->GetQuestSlot(town.holder->FindQuestSlot(quest->index))->index = -1;

        town.game.NotifyQuestsSentientMoved(town.holder, gate, beyond);

        // Comparing x is enough: the starts lie between 200 and 600, while the far side is at 900.
        const bool moved = escorted->position.x != start.x;
        EXPECT_EQ(moved, c.follows) << c.distance << (c.held ? " held" : " not held");
        // The escort may be set down beside the arrival point, so the check allows a distance
        // below 64 instead of asking for the exact spot.
        if (c.follows)
            EXPECT_LT(WorldPos2::Distance(escorted->position, beyond), 64.0f) << c.distance;
    }
}

TEST_F(QuestBookkeepingTest, UsingTheQuestObjectSolvesTreasureAndEvidenceQuestsAndNothingElseDoes)
{
    questtest::QuestTown town;
    town.definition.ReturnForReward = true; // solved in place, turned in later
    questtest::SinkQuest* treasure = town.Add(QuestType::TreasureMap);
    questtest::SinkQuest* evidence = town.Add(QuestType::Evidence);
    questtest::SinkQuest* hunt = town.Add(QuestType::KillMonsters);
    servertest::MoodActor* chest = town.folk.Npc("Chest", WorldPos2(0, 10.0f, 10.0f), false);
    servertest::MoodActor* clue = town.folk.Npc("Clue", WorldPos2(0, 20.0f, 20.0f), false);
    servertest::MoodActor* other = town.folk.Npc("Other", WorldPos2(0, 30.0f, 30.0f), false);
    treasure->questObject = chest;
    evidence->questObject = clue;
    hunt->questObject = other;

    // The hunt quest does have this object as its own, yet it stays open: a matching object is not
    // enough, the quest type must be one that is solved by use.
    Quest::NotifyObjectUsed(town.holder, other);
    EXPECT_FALSE(treasure->solved);
    EXPECT_FALSE(evidence->solved);
    EXPECT_FALSE(hunt->solved);

    Quest::NotifyObjectUsed(town.holder, chest);
    EXPECT_TRUE(treasure->solved);
    // Solved but not ended, because the definition asks for a return to collect the reward.
    EXPECT_FALSE(treasure->ended);
    EXPECT_FALSE(evidence->solved);

    Quest::NotifyObjectUsed(town.holder, clue);
    EXPECT_TRUE(evidence->solved);
    EXPECT_FALSE(hunt->solved);
}

TEST_F(QuestBookkeepingTest, ASolvedQuestLiftsItsEffectsFromTheGiverAndEveryoneInItsLevel)
{
    ScopedRandom random(5);
    questtest::QuestTown town;
    OneLevelWorld scoped;
    town.game.CreateLevelStates(1);
    const char* effect = "StatusEffectDeepWound";
    // Both fields name the same effect, and the giver stands in the target level too. The
    // bystander is therefore the one that shows the effect being lifted from the whole level and
    // not just from the giver.
    town.definition.PlanetStatusEffect = effect;
    town.definition.SystemStatusEffect = effect;
    questtest::SinkQuest* quest = town.Add(QuestType::KillMonsters);
    quest->targetLevel = 0;
    servertest::MoodActor* giver = town.folk.Npc("Giver", WorldPos2(0, 10.0f, 10.0f));
    servertest::MoodActor* bystander = town.folk.Npc("Bystander", WorldPos2(0, 50.0f, 50.0f));
    quest->giver = giver;
    giver->AddStatusEffectByName(effect, giver, 1, 0);
    bystander->AddStatusEffectByName(effect, giver, 1, 0);
    // The effects are put on by hand, so their presence is asserted first; otherwise the checks
    // after Solve would also pass if they had never been applied.
    ASSERT_TRUE(giver->HasStatusEffect(effect));
    ASSERT_TRUE(bystander->HasStatusEffect(effect));

    quest->Solve();

    EXPECT_TRUE(quest->solved);
    EXPECT_FALSE(giver->HasStatusEffect(effect));
    EXPECT_FALSE(bystander->HasStatusEffect(effect));
}

TEST_F(QuestBookkeepingTest, AReplacedNpcLeavesItsOpenQuestsEndedAndIsGone)
{
    questtest::QuestTown town;
    questtest::SinkQuest* escort = town.Add(QuestType::Escort);       // the parent: ended, kept in its slot
    questtest::SinkQuest* rescue = town.Add(QuestType::RescueNpc);    // another quest about it: ended
    questtest::SinkQuest* unrelated = town.Add(QuestType::KillMonsters);
    servertest::MoodActor* escorted = town.folk.Npc("Escorted", WorldPos2(0, 10.0f, 10.0f));
    escort->target = escorted;
    rescue->target = escorted;
    // The successor is a plain local that never joins the town's game. It borrows the town's
    // definition, which outlives it because the town is declared earlier.
    questtest::SinkQuest successor;
    successor.definition = &town.definition;
    successor.questType = QuestType::WanderingVendor;

    // Only the parent is handed over. The rescue quest has to be found through its target, and the
    // unrelated quest, which has no such target, must stay open.
    successor.RetireReplacedNpc(escorted, escort);

    EXPECT_TRUE(escort->ended);
    EXPECT_EQ(escort->failReason, 9);
    // Ending the parent must not take it out of the game: its index still has to lead to the same
    // object.
    EXPECT_EQ(town.game.GetQuest(escort->index), escort);
    EXPECT_TRUE(rescue->ended);
    EXPECT_EQ(rescue->failReason, 9);
    EXPECT_FALSE(unrelated->ended);
    EXPECT_FALSE(successor.replacingNpc);
    // The actor is only marked for deletion at this point, so it can still be read here.
    EXPECT_TRUE(escorted->IsDeletePending());
}

TEST_F(QuestBookkeepingTest, TheQuestsExtraSpawnsLeaveItsLevelWhenSolvedOrCleanedUp)
{
    questtest::QuestTown town;
    OneLevelWorld scoped;
    Level* level = scoped.level;
    MonsterType wolf;
    wolf.SpawnChance = 1.5f;
    level->monsterTypes.push_back(&wolf);
    town.definition.MonsterSpawnChanceMult = 2.0f;
    // Counts by type and by source, so an entry for the same monster that came from elsewhere
    // would not be taken for the quest's own.
    const auto owned = [&](const Quest* q) {
        return std::count_if(level->spawnEntries.begin(), level->spawnEntries.end(),
                             [&](const SpawnEntry& e) { return e.type == &wolf && e.source == q; });
    };
    // The two ways out share one level. The second round can expect a total of 3 again only
    // because the first brought it back to 0.
    for (bool solve : {true, false})
    {
        questtest::SinkQuest* quest = town.Add(QuestType::KillMonsters);
        quest->targetLevel = level->index;
        quest->targetType = &wolf;
        quest->AddSpawnChanceRecord();
        ASSERT_EQ(owned(quest), 1) << solve;
        // The monster's own chance of 1.5 times the quest's multiplier of 2 gives 3. Nothing else
        // adds to the total, so it shows the quest's share alone.
        EXPECT_FLOAT_EQ(level->spawnChanceTotal, 3.0f) << solve;
        if (solve)
            quest->Solve();
        else
            quest->Cleanup();
        EXPECT_EQ(owned(quest), 0) << solve;
        EXPECT_FLOAT_EQ(level->spawnChanceTotal, 0.0f) << solve;
    }
}

TEST_F(QuestBookkeepingTest, TheFirstGiverRuleThatAppliesPicksFromTheParentsPeople)
{
    questtest::QuestTown town;
    servertest::MoodActor* planet = town.folk.Npc("Planet", WorldPos2(0, 10.0f, 10.0f), false);
    planet->hasRecruitData = true;
    servertest::MoodActor* townsman = town.folk.Npc("Townsman", WorldPos2(0, 20.0f, 20.0f));
    // The parent gets a definition of its own, so the rule flags switched on below in the town's
    // definition affect the child only.
    QuestDefinition deliveryKind;
    Quest parent;
    parent.definition = &deliveryKind;
    parent.questType = QuestType::Delivery;
    parent.giver = townsman;
    parent.target = planet;
    questtest::SinkQuest child;
    child.definition = &town.definition;
    child.questType = QuestType::KillMonsters;

    // No rule: the giver stays as the earlier steps left it.
    EXPECT_TRUE(child.PickGiverByRule(&parent));
    EXPECT_EQ(child.giver.Get(), nullptr);
    // A delivery's recruit target becomes the planet giver; a dead one fails the quest.
    town.definition.PickRandomCovenantPlanet = true;
    EXPECT_TRUE(child.PickGiverByRule(&parent));
    EXPECT_EQ(child.giver.Get(), planet);
    // With the planet dead the rule still applies but has nobody to give, and that is reported as
    // a failure, unlike the case without a rule.
    planet->health = 0;
    EXPECT_FALSE(child.PickGiverByRule(&parent));
    // The parent's own giver comes first when the definition asks for it.
    town.definition.UseNpcFromPreviousQuest = true;
    EXPECT_TRUE(child.PickGiverByRule(&parent));
    EXPECT_EQ(child.giver.Get(), townsman);
    child.giver = nullptr;
    parent.giver = nullptr;
    parent.target = nullptr;
}

TEST_F(QuestBookkeepingTest, TheWatchedQuestTypesSolveOrEndByWhatTheWorldShows)
{
    enum class Outcome
    {
        Open,
        Solved,
        Failed,
        Obsolete
    };
    // One row of the table: "arrange" prepares a fresh town and quest, and a reason of -1 means
    // that the fail reason is not checked.
    struct Case
    {
        const char* name;
        int type;
        std::function<void(questtest::QuestTown&, questtest::SinkQuest&)> arrange;
        Outcome outcome;
        int reason = -1;
    };
    FactionSystem factions;
    const int wolves = factions.GetOrAddFactionIndex("Wolves");
    const int bears = factions.GetOrAddFactionIndex("Bears");
    MonsterType wolf, bear;
    wolf.FactionName = "Wolves";
    bear.FactionName = "Bears";
    PlanetType desert, ice;
    // This and the helpers below build the arrange step for a row. Their parameters are captured
    // by value, since the step runs long after the helper has returned; the test's locals can be
    // captured by reference because they outlive the table. The faction system is shared by all
    // rows, so peace is made explicitly to undo the war of an earlier row.
    const auto war = [&](bool atWar) {
        return [&, atWar](questtest::QuestTown&, questtest::SinkQuest& q) {
            q.goals.resize(2);
            q.goals[0].monsterType = &wolf;
            q.goals[1].monsterType = &bear;
            q.goals[0].needed = q.goals[1].needed = 1;
            if (atWar)
                factions.DeclareWar(wolves, bears);
            else
                factions.MakePeace(wolves, bears);
        };
    };
    // The destination is the second target level, 1. An escort standing on level 0 is still at the
    // start and leaves the quest open.
    const auto escort = [](int standsOn) {
        return [standsOn](questtest::QuestTown& town, questtest::SinkQuest& q) {
            q.targetLevel = 0;
            q.secondTargetLevel = 1;
            q.target = town.folk.Npc("Traveller", WorldPos2(standsOn, 30.0f, 30.0f));
            q.needed = 1;
        };
    };
    // With a near distance of 300, an x of 150 counts as near and 3000 does not. Without a guard
    // the quest becomes obsolete even though the player is near.
    const auto guardPlanet = [](bool guarded, float x) {
        return [guarded, x](questtest::QuestTown& town, questtest::SinkQuest& q) {
            town.definition.PlayerNearDistance = 300.0f;
            servertest::MoodActor* planet = town.folk.Npc("Planet", WorldPos2(0, x, questtest::QuestTown::kX));
            q.giver = planet;
            q.needed = 1;
            if (guarded)
            {
                servertest::MoodActor* guard = town.folk.Npc("Guard", planet->position);
                guard->covenantTask = 3;
                Sentient::AttachFollower(guard, planet, -1, false);
            }
        };
    };
    // The planet is a desert in both rows; only the required type changes, so asking for ice fails
    // the quest and asking for desert leaves it open.
    const auto planetType = [&](PlanetType* required) {
        return [&, required](questtest::QuestTown& town, questtest::SinkQuest& q) {
            town.definition.RequiredPlanetType = required;
            servertest::MoodActor* planet = town.folk.Npc("Planet", WorldPos2(0, 10.0f, 10.0f));
            planet->planetType = &desert;
            q.giver = planet;
            q.needed = 1;
        };
    };
    // Three steps are needed. One tick with nothing left in the world completes the third when two
    // are done, but not when only one is.
    const auto trigger = [](int progress) {
        return [progress](questtest::QuestTown& town, questtest::SinkQuest& q) {
            town.definition.TriggerSpawnedStartTime = 5.0f;
            q.needed = 3;
            q.progress = progress;
        };
    };
    const std::vector<Case> cases = {
        {"escort on its destination", QuestType::Escort, escort(1), Outcome::Solved},
        {"escort still on its way", QuestType::Escort, escort(0), Outcome::Open},
        {"war going on", QuestType::War, war(true), Outcome::Open},
        {"war over", QuestType::War, war(false), Outcome::Failed},
        {"trigger with nothing left", QuestType::Trigger, trigger(2), Outcome::Solved},
        {"trigger with two to go", QuestType::Trigger, trigger(1), Outcome::Open},
        {"guarded planet, player near", QuestType::GuardPlanet, guardPlanet(true, 150.0f), Outcome::Solved},
        {"guarded planet, player far", QuestType::GuardPlanet, guardPlanet(true, 3000.0f), Outcome::Open},
        {"planet without guard", QuestType::GuardPlanet, guardPlanet(false, 150.0f), Outcome::Obsolete},
        {"planet of another type", QuestType::KillMonsters, planetType(&ice), Outcome::Failed,
         Quest::kEndWrongPlanetType},
        {"planet of the type", QuestType::KillMonsters, planetType(&desert), Outcome::Open},
    };
    // Points at a local, so it is cleared again at the end of the test, before the faction system
    // is destroyed.
    g_factionSystem = &factions;
    for (const Case& c : cases)
    {
        // A new town for each row keeps changes to its definition, such as the near distance or
        // the required planet type, out of the next row.
        questtest::QuestTown town;
        questtest::SinkQuest* quest = town.Add(c.type);
        c.arrange(town, *quest);
        quest->Tick(0.05f, nullptr);
        // "ended" is looked at first, so a quest that is both solved and ended would be reported
        // as failed or obsolete.
        const Outcome got = quest->ended ? (quest->endedObsolete ? Outcome::Obsolete : Outcome::Failed)
                            : quest->solved ? Outcome::Solved
                                            : Outcome::Open;
        EXPECT_EQ(int(got), int(c.outcome)) << c.name;
        if (c.reason != -1)
            EXPECT_EQ(quest->failReason, c.reason) << c.name;
        if (c.type == QuestType::Trigger && c.outcome == Outcome::Solved)
            EXPECT_EQ(quest->progress, 3) << c.name;
    }
    g_factionSystem = nullptr;
}

TEST_F(QuestBookkeepingTest, AnIncomingObjectFliesTowardTheGiverByTheTimeGoneAndStandsWithoutTime)
{
    questtest::QuestTown town;
    for (const float total : {100.0f, 0.0f})
    {
        questtest::SinkQuest* quest = town.Add(QuestType::IncomingObject);
        servertest::MoodActor* giver = town.folk.Npc("Watcher", WorldPos2(0, 500.0f, 100.0f));
        servertest::MoodActor* rock = town.folk.Npc("Rock", WorldPos2(0, 100.0f, 100.0f));
        // The flight is measured from the guard position, so it has to hold the starting point
        // before the tick.
        rock->guardPosition = rock->position;
        quest->giver = giver;
        quest->target = rock;
        quest->needed = 1;
        quest->startTime.SetSeconds(10.0f);
        quest->endTime.SetSeconds(10.0f + total);
        // 50 seconds have gone since the start. Of a flight of 100 seconds that is half, so the
        // rock has covered half of the 400 units from 100 to 500 and stands at 300. With a total
        // of 0, start and end coincide, no share can be worked out and the rock stays at 100.
        town.game.elapsed.SetSeconds(10.0f + 50.0f);

        quest->Tick(0.05f, nullptr);

        EXPECT_FLOAT_EQ(rock->position.x, total > 0.0f ? 300.0f : 100.0f) << total;
        EXPECT_FLOAT_EQ(rock->position.y, 100.0f) << total;
        // The giver lies straight along the x axis from the rock, so the facing is 0.
        if (total > 0.0f)
            EXPECT_NEAR(rock->facing, 0.0f, 0.01f);
    }
}

TEST_F(QuestBookkeepingTest, AHoldersCopyTakesTheWorldQuestsGoalsOnlyWhenTheirNumberDiffers)
{
    questtest::QuestTown town;
    questtest::SinkQuest* quest = town.Add(QuestType::KillMonsterGroup);
    Quest* copy = town.holder->GetQuestSlot(town.holder->FindQuestSlot(quest->index));
    quest->goals.resize(3);
    quest->goals[2].needed = 4;
    town.game.SyncQuestGoalsToPlayers(quest->index);
    // Stops the test here on a mismatch, since the next line reads the third goal.
    ASSERT_EQ(copy->goals.size(), 3u);
    EXPECT_EQ(copy->goals[2].needed, 4);
    // The same number: the copy keeps its own counts.
    copy->goals[2].current = 2;
    // The counts are made to differ, 2 in the copy and 0 in the world's quest, so an overwrite by
    // the second sync would show.
    quest->goals[2].current = 0;
    town.game.SyncQuestGoalsToPlayers(quest->index);
    EXPECT_EQ(copy->goals[2].current, 2);
}
