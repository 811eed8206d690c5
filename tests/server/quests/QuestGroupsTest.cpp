// Monster groups, invasion waves and gates on the started starter world.
#include "server/game/StarterWorldGame.h"

#include "server/ScopedSpawnSystem.h"

#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/player/Player.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Drives group quests in a started world through their waves, splits, gate checks and meetings.
// GroupWorld adds a quest to the Game's list with a shared definition, its goals stand for the
// members or parties, and a test then calls the quest's methods or ticks it. Results are read from
// goals, from the notices SinkQuest stores instead of sending, and from Game::GetQuest. A quest no
// player holds is deleted when it finishes, so its id is taken first and its old pointer is only
// compared. AskedQuests catches the follow-up quests a meeting requests.
class SinkQuest : public Quest
{
public:
    void SendNotice(const std::string& text) const override { notices.push_back(text); }
    mutable std::vector<std::string> notices;
};

// A world quest of the started world, held by no player, with a definition of its own.
struct GroupWorld : servertest::StartedStarterWorld
{
    GroupWorld()
    {
        // Takes the first kind that may spawn and is no NPC; the test on type makes later matches
        // leave it alone. It stays null if there is none, so a test that depends on it should
        // assert it.
        for (MonsterType* t : g_gameData->MonsterTypes)
            if (t && t->Archetype && t->Archetype->CanBeSpawned && !t->Archetype->Npc && !type)
                type = t;
        g_gameData->SendOnlyChatMessages = false;
    }
    ~GroupWorld()
    {
        // Only quests still in the list are removed. The pointer comparison skips a slot that is
        // empty or holds another quest. This runs in the destructor's body because the remaining
        // quests point at the definition member, which is destroyed right after.
        for (const auto& [id, q] : added)
            if (server.game->GetQuest(id) == q)
                server.game->RemoveQuest(id);
    }
    SinkQuest* Add(int questType)
    {
        auto* q = new SinkQuest;
        // Shared by all quests of this world: a value changed in w.definition between two calls
        // also applies to quests added earlier.
        q->definition = &definition;
        q->questType = questType;
        q->level = 3;
        q->targetLevel = 1;
        q->attackPosition = g_world->GetRandomPositionInLevel(0); // a loaded level to spawn in
        q->index = int(server.game->worldQuests.size());
        server.game->worldQuests.push_back(q);
        added.emplace_back(q->index, q);
        return q;
    }
    void AddGoals(Quest* q, int n)
    {
        // One goal per member, each needing a single kill, so a goal with current at 1 is a member
        // that has fallen.
        for (int i = 0; i < n; ++i)
        {
            QuestBaseEntry goal;
            goal.needed = 1;
            goal.monsterType = type;
            q->goals.push_back(goal);
        }
    }

    ScopedRandom random{17u};
    servertest::ScopedSpawnSystem spawns;
    QuestDefinition definition;
    MonsterType* type = nullptr;
    std::vector<std::pair<int, const Quest*>> added; // compared, never read: a finished quest is deleted
};
} // namespace

class QuestGroupsTest : public worldtest::StarterWorldTest
{
};

TEST_F(QuestGroupsTest, WavesAreAnnouncedInOrderAndEachBringsItsExtraMonsters)
{
    GroupWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_NE(w.type, nullptr);
    QuestDefinition& d = w.definition;
    d.NumWaves = 3;
    // Equal bounds leave nothing to draw for the group size, so the wave sizes below are exact.
    d.MinCount = d.MaxCount = 2;
    d.ExtraMonstersPerWave = 1.0f;
    d.TimeBetweenWaves = 60.0f;
    d.TimeBetweenWavesChange = 30.0f;
    d.TimeBetweenWavesMin = 45.0f;
    d.AnnounceWave = true;
    SinkQuest* quest = w.Add(QuestType::KillMonsterGroup);
    w.AddGoals(quest, 1);

    struct Wave
    {
        int spawned, wavesLeft;
        float timer;
    };
    // Wave i, counted from 0, brings 2 + i monsters and sets the timer to 60 + 30 * i, leaving 2 -
    // i waves. The third one thus spawns 4, waits 120 and leaves none.
    const Wave waves[] = {{2, 2, 60.0f}, {3, 1, 90.0f}, {4, 0, 120.0f}};
    int total = 0;
    for (int i = 0; i < 3; ++i)
    {
        // CountSpawned adds up over all waves, so the size of one wave is the difference around
        // the call.
        const int before = quest->CountSpawned();
        quest->StartInvasionWave(i == 0);
        total += waves[i].spawned;
        EXPECT_EQ(quest->CountSpawned() - before, waves[i].spawned) << "wave " << i + 1;
        EXPECT_EQ(quest->wavesLeft, waves[i].wavesLeft) << "wave " << i + 1;
        EXPECT_FLOAT_EQ(quest->waveTimer, waves[i].timer) << "wave " << i + 1;
        ASSERT_EQ(quest->notices.size(), std::size_t(i + 1));
        EXPECT_EQ(quest->notices.back(), LIFESTONE_TEXT_KEY("QuestInvasionWave", "%d %d %s", i + 1, 3, ""));
    }
    // The sum is 2 + 3 + 4 = 9: monsters of earlier waves stay in the count when a new wave
    // starts.
    EXPECT_EQ(quest->CountSpawned(), total);

    // The floor of the wave timer holds.
    d.TimeBetweenWaves = 10.0f;
    // A first wave takes the base time without the change per wave, which is 10 here and is raised
    // to the minimum of 45.
    SinkQuest* quick = w.Add(QuestType::KillMonsterGroup);
    w.AddGoals(quick, 1);
    quick->StartInvasionWave(true);
    EXPECT_FLOAT_EQ(quick->waveTimer, 45.0f);
}

TEST_F(QuestGroupsTest, ALoneMemberNeverSplitsAndAFullGroupNeverGrows)
{
    GroupWorld w;
    ASSERT_TRUE(w.started);
    w.definition.MaxCount = 2;
    SinkQuest* quest = w.Add(QuestType::KillMonsterGroup);
    w.AddGoals(quest, 2);
    // Of two goals one is met, which leaves a single member standing, and the split must then do
    // nothing.
    quest->goals[1].current = 1; // one member is down
    quest->SplitGroup();
    EXPECT_FALSE(quest->ended);
    EXPECT_TRUE(quest->notices.empty());

    // The group already has as many goals as MaxCount allows. The fallen member's goal still
    // counts, so no place has opened up.
    quest->AddGroupMember();
    EXPECT_EQ(quest->goals.size(), 2u);
    EXPECT_TRUE(quest->notices.empty());
}

TEST_F(QuestGroupsTest, AGateIsBlockedOnlyWhereItCrossesTheTargetLevelsBorder)
{
    GroupWorld w;
    ASSERT_TRUE(w.started);
    w.definition.BlocksGate = true;
    SinkQuest* quest = w.Add(QuestType::Uprising);
    // A level with a level inside it, and one that stands outside it.
    int host = -1, inner = -1;
    // Takes the first pair where b lies inside a. The break leaves the inner loop, and the test on
    // inner stops the outer one.
    for (int a = 0; a < g_world->LevelCount() && inner < 0; ++a)
        for (int b = 0; b < g_world->LevelCount(); ++b)
            if (a != b && g_world->IsLevelBelow(b, a))
            {
                host = a;
                inner = b;
                break;
            }
    ASSERT_GE(inner, 0) << "the starter world has levels inside levels";
    int outside = -1;
    // Being different from host is not enough, since a level inside host would not cross its
    // border on the way in.
    for (int c = 0; c < g_world->LevelCount() && outside < 0; ++c)
        if (c != host && !g_world->IsLevelBelow(c, host))
            outside = c;
    ASSERT_GE(outside, 0);
    quest->targetLevel = host;

    struct Case
    {
        int from, to;
        bool passes;
    };
    // The border counts in both directions, and a gate from inner to outside crosses it as well,
    // although it does not touch host itself. Moves that stay wholly inside or wholly outside
    // pass.
    for (const Case& c : {Case{host, outside, false}, Case{outside, host, false}, Case{inner, outside, false},
                          Case{inner, inner, true}, Case{outside, outside, true}})
    {
        // Filled beforehand so that an empty string after a passing call shows the method cleared
        // it.
        std::string why = "stale";
        // Mind the sense of the result: BlocksGate returns true when the gate may be used and
        // false when it is blocked, with the reason in why.
        EXPECT_EQ(quest->BlocksGate(&why, c.from, c.to), c.passes) << c.from << " -> " << c.to;
        if (c.passes)
            EXPECT_TRUE(why.empty());
        else
            EXPECT_NE(why.find("GateIsBlockedUprising"), std::string::npos) << why;
    }
    // The same pair was refused above, so the solved flag alone opens the gate. A null reason
    // pointer is accepted too.
    quest->solved = true;
    EXPECT_TRUE(quest->BlocksGate(nullptr, host, outside));
}

TEST_F(QuestGroupsTest, AGroupThatSplitsLeavesItsMembersStandingAndGoes)
{
    GroupWorld w;
    ASSERT_TRUE(w.started);
    std::vector<MonsterType*> kinds;
    // Two different kinds are wanted, so that each goal refers to a monster type of its own.
    for (MonsterType* t : g_gameData->MonsterTypes)
        if (t && t->Archetype && t->Archetype->CanBeSpawned && !t->Archetype->Npc && kinds.size() < 2)
            kinds.push_back(t);
    ASSERT_EQ(kinds.size(), 2u);
    SinkQuest* quest = w.Add(QuestType::KillMonsterGroup);
    std::vector<Actor*> members;
    for (MonsterType* kind : kinds)
    {
        int tile = -1;
        Actor* member = w.server.game->SpawnMonsterInLevel(kind, 0, tile, 3, 15);
        ASSERT_NE(member, nullptr);
        members.push_back(member);
        QuestBaseEntry goal;
        goal.needed = 1;
        goal.monsterType = kind;
        quest->goals.push_back(goal);
    }
    quest->target = members[0];
    const int id = quest->index;
    // Unlike the lone member earlier, both members stand, so the split goes through and ends the
    // quest. The actors must outlive it.
    quest->SplitGroup();
    EXPECT_EQ(w.server.game->GetQuest(id), nullptr); // nobody held it
    for (Actor* member : members)
        EXPECT_FALSE(member->IsDeletePending());
}

namespace
{
// The two leaders of a meeting, of two spawnable kinds, as the goals of a Meeting quest.
std::vector<Actor*> SeatMeeting(GroupWorld& w, SinkQuest* quest)
{
    // May come back with fewer than two parties, so callers have to assert the size before
    // indexing.
    std::vector<Actor*> parties;
    for (MonsterType* t : g_gameData->MonsterTypes)
    {
        if (!t || !t->Archetype || !t->Archetype->CanBeSpawned || t->Archetype->Npc || parties.size() == 2)
            continue;
        int tile = -1;
        Actor* party = w.server.game->SpawnMonsterInLevel(t, 0, tile, 3, 15);
        // A kind that fails to spawn adds neither a party nor a goal, which keeps goals[i] and
        // parties[i] about the same monster.
        if (!party)
            continue;
        parties.push_back(party);
        QuestBaseEntry goal;
        goal.needed = 1;
        goal.monsterType = t;
        quest->goals.push_back(goal);
    }
    // The quest learns its two leaders only when both exist; target is the first and thirdNpc the
    // second.
    if (parties.size() == 2)
    {
        quest->target = parties[0];
        quest->thirdNpc = parties[1];
    }
    return parties;
}

} // namespace

// The quests a meeting asks the Game for, by type, with the parent each was asked with.
struct AskedQuests
{
    explicit AskedQuests(Game& game) : game(game)
    {
        // The hook captures this, so it must be cleared before the object dies, which the
        // destructor does. Keep the object alive for as long as the Game may ask for quests.
        game.createQuest = [this](const DatabaseEntry* entry, Quest* parent) -> Quest* {
            const QuestDefinition* d = g_gameData->FindQuestDefinitionByEntry(entry);
            asked.emplace_back(d ? d->Type : -1, parent);
            // Returning null records the request without adding a quest to the world, so the
            // counts hold only what was asked for.
            return nullptr;
        };
    }
    ~AskedQuests() { game.createQuest = nullptr; }
    int Count(int type) const
    {
        return int(std::count_if(asked.begin(), asked.end(), [type](const auto& a) { return a.first == type; }));
    }
    Game& game;
    std::vector<std::pair<int, Quest*>> asked;
};

TEST_F(QuestGroupsTest, AMeetingWhosePartiesAreBothSlainStartsAWar)
{
    GroupWorld w;
    ASSERT_TRUE(w.started);
    // The starter content has no war of its own: a group quest stands in for one.
    QuestDefinition* war = g_gameData->FindQuestDefinitionByType(QuestType::KillMonsterGroup);
    // The lookup returns the shared definition, so its type is remembered here and written back at
    // the end of the test.
    ASSERT_NE(war, nullptr);
    const int ownType = war->Type;
    war->Type = QuestType::War;
    SinkQuest* meeting = w.Add(QuestType::Meeting);
    const std::vector<Actor*> parties = SeatMeeting(w, meeting);
    ASSERT_EQ(parties.size(), 2u);
    AskedQuests asked(*w.server.game);

    // No killer is passed, so the war must follow from the deaths alone. One death is not enough;
    // the second one triggers exactly one request.
    meeting->OnKill(nullptr, parties[0]);
    EXPECT_EQ(asked.Count(QuestType::War), 0) << "one party still stands";
    meeting->OnKill(nullptr, parties[1]);
    ASSERT_EQ(asked.Count(QuestType::War), 1);
    for (const auto& [type, parent] : asked.asked)
        if (type == QuestType::War)
            EXPECT_EQ(parent, meeting);
    war->Type = ownType;
}

TEST_F(QuestGroupsTest, ADisturbedMeetingHoldsWhileAPlayerStaysByAPartyAndIsAbandonedOnceNoneDoes)
{
    GroupWorld w;
    ASSERT_TRUE(w.started);
    w.definition.PlayerNearDistance = 20.0f;
    QuestDefinition* war = g_gameData->FindQuestDefinitionByType(QuestType::WarAgainstBarbarians);
    // Stays -1 when the content has a definition of this type, so the last step knows whether
    // there is a type to put back.
    int ownType = -1;
    if (!war) // a group quest stands in, as for the war above
    {
        war = g_gameData->FindQuestDefinitionByType(QuestType::KillMonsterGroup);
        ASSERT_NE(war, nullptr);
        ownType = war->Type;
        war->Type = QuestType::WarAgainstBarbarians;
    }
    auto* player = new Player;
    w.server.game->AddEntity(player, 0, false);
    player->SetHealth(10);
    SinkQuest* meeting = w.Add(QuestType::Meeting);
    const std::vector<Actor*> parties = SeatMeeting(w, meeting);
    ASSERT_EQ(parties.size(), 2u);
    const int id = meeting->index;
    AskedQuests asked(*w.server.game);

    // Undisturbed, a meeting needs nobody to watch it.
    player->position = WorldPos2(parties[0]->position.cell, parties[0]->position.x + 500.0f, parties[0]->position.y);
    meeting->Tick(0.05f, nullptr);
    // The pointer is compared with the list before the next line reads through it, because a tick
    // can delete the quest.
    ASSERT_EQ(w.server.game->GetQuest(id), meeting);
    EXPECT_FALSE(meeting->ended);

    meeting->meetingDisturbed = true;
    // Standing 5 from the second party is within the distance of 20, and being near either one is
    // enough to hold the meeting. Moving 500 away afterwards leaves nobody near.
    player->position = WorldPos2(parties[1]->position.cell, parties[1]->position.x + 5.0f, parties[1]->position.y);
    meeting->Tick(0.05f, nullptr);
    ASSERT_EQ(w.server.game->GetQuest(id), meeting) << "the player stands by the second party";
    EXPECT_FALSE(meeting->ended);
    EXPECT_TRUE(asked.asked.empty());

    player->position = WorldPos2(parties[1]->position.cell, parties[1]->position.x + 500.0f, parties[1]->position.y);
    meeting->Tick(0.05f, nullptr);
    // The old pointer may be dangling here, so it is compared and not read.
    EXPECT_NE(w.server.game->GetQuest(id), meeting) << "nobody held it: it is gone";
    // Each party still standing goes to war on the other one's people.
    EXPECT_EQ(asked.Count(QuestType::WarAgainstBarbarians), 2);
    for (Actor* party : parties)
        EXPECT_FALSE(party->IsDeletePending());
    if (ownType >= 0)
        war->Type = ownType;
}

TEST_F(QuestGroupsTest, AMeetingIsSolvedOnceAPlayerHasMetBothPartiesUndisturbed)
{
    GroupWorld w;
    ASSERT_TRUE(w.started);
    w.definition.PlayerNearDistance = 20.0f;
    auto* player = new Player;
    w.server.game->AddEntity(player, 0, false);
    player->SetHealth(10);
    SinkQuest* meeting = w.Add(QuestType::Meeting);
    const std::vector<Actor*> parties = SeatMeeting(w, meeting);
    ASSERT_EQ(parties.size(), 2u);
    // The goals are told apart by monster type, so two parties of one kind would make the checks
    // on each goal meaningless.
    ASSERT_NE(parties[0]->monsterType, parties[1]->monsterType);

    player->position = WorldPos2(parties[0]->position.cell, parties[0]->position.x + 5.0f, parties[0]->position.y);
    // If the second party happens to be near as well, one tick could count both. Shifting it by
    // 200 leaves it at least 180 from the player.
    if (WorldPos2::Distance(parties[1]->position, player->position) < 20.0f)
        parties[1]->position.x += 200.0f; // one party at a time
    meeting->Tick(0.05f, nullptr);
    EXPECT_EQ(meeting->goals[0].current, 1);
    EXPECT_EQ(meeting->goals[1].current, 0);
    EXPECT_FALSE(meeting->solved);

    // Only a player's meeting counts: another actor beside a party is no meeting.
    meeting->OnActorMet(parties[1], parties[0]);
    EXPECT_EQ(meeting->goals[1].current, 0);

    player->position = WorldPos2(parties[1]->position.cell, parties[1]->position.x + 5.0f, parties[1]->position.y);
    meeting->Tick(0.05f, nullptr);
    // The first party was met in an earlier tick and is no longer needed nearby: its goal keeps
    // its count, and the second one completes the quest.
    EXPECT_TRUE(meeting->solved);
    for (Actor* party : parties)
        EXPECT_FALSE(party->IsDead());
}
