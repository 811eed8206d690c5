// Covenant work: job shares, the job step's food and quests, build stages, focus and the equipment lock.
#include "server/creatures/Actor.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Behaviors.h"
#include "server/creatures/BehaviorsActivity.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/entities/SkillList.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using creaturetest::CreatureServer;

namespace
{
const char* kWork = R"(
SkillHunter
{
	Type Skill
	JobChance 1
	JobMinSuccess 0.9
	JobMaxSuccess 0.9
}
SkillFisher
{
	Type Skill
	JobChance 1
	JobMinSuccess 2
	JobMaxSuccess 2
	JobQuestChance 1
	JobQuest QuestFishing
}
QuestFishing
{
	Type Quest
}
ArchetypeWalker
{
	Type MonsterArchetype
	Base ArchetypeTest
	Npc 1
}
MonsterWalker
{
	Type MonsterType
	Name Walker
	Archetype ArchetypeWalker
}
ArchetypeStation
{
	Type MonsterArchetype
	Base ArchetypeTest
	Starbase 1
	ModelName station.mdl
}
MonsterStation
{
	Type MonsterType
	Name Station
	Archetype ArchetypeStation
	BuildingModelName stage1.mdl
	BuildingModelName stage2.mdl
	BuildingModelName stage3.mdl
	StageBuildTime 2
}
)";

struct Work
{
    Work() : c(kWork), levels(1)
    {
        covenant = new Covenant;
        c.server.game->AddCovenant(covenant);
        covenant->homePosition = WorldPos2(0, 50.0f, 50.0f);
        c.server.game->createWorldQuest = [this](const std::string& name, Entity*) { quests.push_back(name); };
    }
    Actor* Member(const char* type = "MonsterGrunt")
    {
        Actor* a = c.Make(type, 1);
        a->position = WorldPos2(0, 10.0f, 10.0f);
        EXPECT_GE(c.server.game->AddEntity(a, 0, false), 0);
        a->covenantIndex = covenant->index;
        covenant->AddMember(a);
        return a;
    }
    // A walker of a player's covenant of its own, at (10, 10), with the recruit record an adventure
    // expedition goes by; the record's actor is let go by the caller (the game owns it).
    struct PlayerMember
    {
        PlayerCovenant* covenant;
        Actor* actor;
        Recruit* record;
    };
    PlayerMember AddPlayerCovenantMember()
    {
        auto* own = new PlayerCovenant;
        c.server.game->AddCovenant(own);
        Actor* a = c.Make("MonsterWalker", 1);
        a->position = WorldPos2(0, 10.0f, 10.0f);
        EXPECT_GE(c.server.game->AddEntity(a, 0, false), 0);
        a->covenantIndex = own->index;
        own->AddMember(a);
        auto* record = new Recruit;
        own->recruitSlots.push_back(record);
        record->AttachActor(a, true);
        return {own, a, record};
    }

    CreatureServer c;
    servertest::ScopedLevelTable levels;
    Covenant* covenant = nullptr;
    std::vector<std::string> quests;
};

bool ShowsModel(const Actor* a, const std::string& name)
{
    const std::string& path = a->modelName;
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}
} // namespace

TEST(ActorJobsTest, EachFurtherActiveMemberAddsThreeQuartersOfTheOneBefore)
{
    Work w;
    Actor* a = w.Member();
    EXPECT_FLOAT_EQ(a->GetJobShareFactor(), 1.0f);
    w.Member();
    EXPECT_FLOAT_EQ(a->GetJobShareFactor(), 0.875f);
    w.Member();
    w.Member();
    EXPECT_NEAR(a->GetJobShareFactor(), (1.0f + 0.75f + 0.5625f + 0.421875f) / 4.0f, 1e-5f);
    Actor loner;
    EXPECT_FLOAT_EQ(loner.GetJobShareFactor(), 1.0f);
}

TEST(ActorJobsTest, FoodComesInWholeUnitsAndAJobQuestOfASuccessfulRoll)
{
    Work w;
    Actor* hunter = w.Member();
    ASSERT_NE(hunter->AddSkillInSlot("SkillHunter"), nullptr);
    const int food = w.covenant->stats.Get(CovenantStat::Food);
    hunter->DoJob();
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::Food), food) << "a result of 0.9 is no food";
    EXPECT_TRUE(w.quests.empty());

    Actor* fisher = w.Member();
    ASSERT_NE(fisher->AddSkillInSlot("SkillFisher"), nullptr);
    // Two members: chances of 0.875; a few steps bring the catch and the quest.
    for (int i = 0; i < 20; ++i)
        fisher->DoJob();
    EXPECT_GT(w.covenant->stats.Get(CovenantStat::Food), food);
    EXPECT_EQ((w.covenant->stats.Get(CovenantStat::Food) - food) % 2, 0);
    ASSERT_FALSE(w.quests.empty());
    EXPECT_EQ(w.quests.front(), "QuestFishing");

    // Away from the covenant's home no work is done.
    fisher->position.cell = -1;
    const int before = w.covenant->stats.Get(CovenantStat::Food);
    fisher->DoJob();
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::Food), before);
}

TEST(ActorJobsTest, ABuildingPassesItsStagesAtTheStageTimeKeepingItsHealthShare)
{
    Work w;
    Actor* station = w.Member("MonsterStation");
    station->StartBuilding();
    ASSERT_EQ(station->buildStage, 0);
    EXPECT_TRUE(ShowsModel(station, "stage1.mdl"));
    EXPECT_FALSE(station->IsBuildingFinished());
    EXPECT_FLOAT_EQ(station->GetBuildProgress(), 0.25f);
    station->RecalculateStats(false);
    station->health = station->GetMaxHealth() / 2;
    const float share = float(station->health) / float(station->GetMaxHealth());
    const char* models[] = {"stage2.mdl", "stage3.mdl", "station.mdl"};
    for (int stage = 1; stage <= 3; ++stage)
    {
        // Steps of a quarter of "StageBuildTime", summed without rounding.
        for (int tick = 0; tick < 3; ++tick)
            station->UpdateBuildStages(0.5f);
        EXPECT_EQ(station->buildStage, stage - 1) << "a step before stage " << stage;
        station->UpdateBuildStages(0.5f);
        EXPECT_TRUE(ShowsModel(station, models[stage - 1])) << station->modelName;
        // Rounded to whole points of the new maximum.
        EXPECT_NEAR(float(station->health), share * float(station->GetMaxHealth()), 0.5f);
    }
    EXPECT_EQ(station->buildStage, -1);
    EXPECT_TRUE(station->IsBuildingFinished());
    EXPECT_FLOAT_EQ(station->GetBuildProgress(), 1.0f);
}

TEST(ActorJobsTest, FocusAndEquipmentLockAreKeptInTheMemberSlotRecordWhenAsked)
{
    Work w;
    Actor* a = w.Member();
    auto* record = new Recruit;
    w.covenant->recruitSlots.push_back(record);
    record->AttachActor(a, true);
    ASSERT_EQ(w.covenant->GetMemberSlotRecord(a), record);
    a->SetFocus(1, false);
    EXPECT_EQ(a->focus, 1);
    EXPECT_EQ(record->activity, 0);
    a->SetFocus(4, true);
    EXPECT_EQ(record->activity, 4);
    a->SetEquipmentLock(true);
    EXPECT_TRUE(a->equipmentLocked);
    EXPECT_TRUE(record->equipmentLocked);
    EXPECT_FALSE(a->IsOnExpedition());
    record->onExpedition = true;
    EXPECT_TRUE(a->IsOnExpedition());
    ReleaseSafePointer(record->actor); // the game owns the actor
}

// A character walks about its town and home; an adventurer does too, unless its player's adventure
// expedition runs and its slot is on it: then it hurries.
TEST(ActorJobsTest, OnlyAnAdventurerOfARunningExpeditionHurries)
{
    Work w;
    g_gameData->UsePathfinding = true;
    const Work::PlayerMember member = w.AddPlayerCovenantMember();
    PlayerCovenant* own = member.covenant;
    Actor* a = member.actor;
    Recruit* record = member.record;
    BehaviorAdventure adventure;
    BehaviorIdle idle;
    BehaviorMelee melee;
    struct Case
    {
        const char* name;
        BehaviorBase* behavior;
        bool expedition; // the covenant's adventure expedition runs
        bool onIt;       // the member's slot is on it
        bool slow;
    };
    const Case cases[] = {
        {"adventurer, no expedition", &adventure, false, true, true},
        {"adventurer of the running expedition", &adventure, true, true, false},
        {"adventurer left at home", &adventure, true, false, true},
        {"idle during the expedition", &idle, true, true, true},
        {"fighting", &melee, false, false, false},
    };
    for (const Case& k : cases)
    {
        own->adventureExpedition = k.expedition;
        record->onExpedition = k.onIt;
        a->currentBehavior = k.behavior;
        EXPECT_EQ(a->WalksSlowly(), k.slow) << k.name;
    }
    a->currentBehavior = nullptr;
    own->adventureExpedition = false;
    ReleaseSafePointer(record->actor); // the game owns the actor
}

// A member out on its player's running adventure expedition kills for the world quests, as the player's
// own kills count; a member left at home, or one of a covenant not on its adventure, does not; a
// victim with a covenant of its own is no quarry.
TEST(ActorJobsTest, AnExpeditionMembersKillCountsForTheWorldQuests)
{
    Work w;
    const Work::PlayerMember member = w.AddPlayerCovenantMember();
    PlayerCovenant* own = member.covenant;
    Actor* a = member.actor;
    Recruit* record = member.record;
    Actor* wild = w.c.Make("MonsterGrunt", 1);
    wild->position = WorldPos2(0, 12.0f, 10.0f);
    ASSERT_GE(w.c.server.game->AddEntity(wild, 0, false), 0);
    Actor* kept = w.Member(); // a member of the plain covenant

    struct HuntQuest : Quest
    {
        bool CountKill(const Entity* victim) override
        {
            counted.push_back(victim);
            return true;
        }
        std::vector<const Entity*> counted;
    };
    QuestDefinition definition;
    HuntQuest quest;
    quest.questType = QuestType::KillMonsters;
    quest.definition = &definition;
    quest.level = 0;
    auto& quests = w.c.server.game->worldQuests;
    quest.index = int(quests.size());
    quests.push_back(&quest);

    struct Case
    {
        const char* name;
        bool expedition; // the covenant's adventure expedition runs
        bool onIt;       // the member's slot is on it
        Actor* victim;
        bool counted;
    };
    const Case cases[] = {
        {"on the running expedition", true, true, wild, true},
        {"left at home", true, false, wild, false},
        {"no expedition running", false, true, wild, false},
        {"a covenant's member slain", true, true, kept, false},
    };
    for (const Case& k : cases)
    {
        quest.counted.clear();
        own->adventureExpedition = k.expedition;
        record->onExpedition = k.onIt;
        a->OnSuccessfulKill(a, k.victim);
        EXPECT_EQ(quest.counted.size(), k.counted ? 1u : 0u) << k.name;
        if (k.counted && !quest.counted.empty())
            EXPECT_EQ(quest.counted[0], k.victim) << k.name;
    }
    quests.pop_back();
    own->adventureExpedition = false;
    ReleaseSafePointer(record->actor); // the game owns the actor
}

// A station that finishes building tells the quests waiting on one: a quest to stop the station of a
// planet ends as the station stands.
TEST(ActorJobsTest, AFinishedStationEndsTheQuestToStopItsBuilding)
{
    Work w;
    Actor* planet = w.Member();
    Actor* station = w.Member("MonsterStation");
    ASSERT_TRUE(Sentient::AttachFollower(station, planet, -1, false));
    QuestDefinition definition;
    definition.Starbase = true;
    definition.StarbaseBuilding = true;
    auto* quest = new Quest;
    quest->questType = QuestType::DestroyPlanet;
    quest->definition = &definition;
    quest->level = 0;
    AssignSafePointer(quest->target, planet);
    auto& quests = w.c.server.game->worldQuests;
    const std::size_t slot = quests.size();
    quest->index = int(slot);
    quests.push_back(quest);
    station->StartBuilding();
    for (int step = 0; step < 3 * 4 && station->buildStage != -1; ++step)
    {
        ASSERT_EQ(quests[slot], quest) << "stage " << station->buildStage;
        EXPECT_FALSE(quest->ended);
        station->UpdateBuildStages(0.5f);
    }
    EXPECT_EQ(station->buildStage, -1);
    // Over, and gone from the list (nobody held it).
    EXPECT_EQ(quests[slot], nullptr);
}
