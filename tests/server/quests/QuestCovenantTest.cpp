// Quests in the covenant world: who may take a quest from the players, how AI covenants take a
// solved quest, and which covenant changes end or solve the quests about them.
#include "gamedata/StarterGameData.h"

#include "content/Database.h"
#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/covenants/ActorCovenant.h"
#include "server/entities/Item.h"
#include "server/game/TownFolk.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Runs a real Game with three covenants and checks which kills, relation changes, technologies,
// settlements and deliveries end or solve world quests. Each test builds a CovenantQuests, adds
// quests through it, calls an entry point on Quest or Game, and compares flags, relations or
// message lines. A quest may be deleted inside the very call under test, so those tests keep its
// index, call Track() beforehand and ask State(id) afterwards. State reads the live quest, or else
// the copy its destructor left behind. The fixture points global pointers at its own members, so
// only one may be alive at a time.
const WorldPos2 kTown(0, 100.0f, 100.0f);

// How a quest stood when it was last seen (a finished world quest is deleted).
struct Outcome
{
    // The defaults read as a quest still open, and that is also what State() reports for a deleted
    // quest that Track() was not told about.
    bool ended = false, solved = false;
    int reason = -1;
};

// Keeps notices in a list instead of sending them, and leaves its last state behind when it is
// deleted. Game only sees a Quest, so the tests find this type again with dynamic_cast.
class SinkQuest : public Quest
{
public:
    ~SinkQuest() override
    {
        // The derived destructor runs before the base one, so the three base fields are still
        // readable here. A quest that was not tracked has no place to write to and is skipped.
        if (out)
            *out = Outcome{ended, solved, failReason};
    }
    // The override has to be const like the base method, which is why the list it fills is
    // mutable.
    void SendNotice(const std::string& text) const override { notices.push_back(text); }
    mutable std::vector<std::string> notices;
    // Points into CovenantQuests::outcomes and does not own it; null until Track() sets it.
    Outcome* out = nullptr;
};

// Three AI covenants and Ann's, and world quests given by a member of the first.
struct CovenantQuests
{
    CovenantQuests() : folk(game, host)
    {
        g_game = &game;
        g_serverHost = &host;
        // The faction system that was there is put back at the end, while game and host are simply
        // cleared to null.
        savedFactions = g_factionSystem;
        g_factionSystem = &factions;
        g_gameData->SendOnlyChatMessages = false;
        giverSide = Add("CovenantMerchants");
        other = Add("CovenantBandits");
        ann = folk.AddPlayer("Ann", kTown);
        players = folk.AddCovenant({}, ann);
        // Both AI covenants have to know the players' covenant and each other before relations are
        // compared. These contacts may already log statements, so a test that counts statements
        // must subtract the earlier ones.
        for (ActorCovenant* c : {giverSide, other})
            game.MeetCovenants(c, players);
        game.MeetCovenants(giverSide, other);
        giver = folk.Npc("Giver", kTown);
        giver->covenantIndex = giverSide->index;
        definition.Type = QuestType::KillMonsters;
        // Opposite signs let a test tell from the direction of a move alone whether the friend's
        // or the enemy's value was applied.
        definition.RelationChangeSolvedForFriend = 10.0f;
        definition.RelationChangeSolvedForEnemy = -10.0f;
    }
    ~CovenantQuests()
    {
        for (auto& undo : undos)
            undo();
        // The quests go here, in the destructor's body, because each one may write to outcomes as
        // it dies. That vector is declared last and so is the first member destroyed. Clearing the
        // slot leaves no pointer to a deleted quest for the Game's own destructor.
        for (Quest*& q : game.worldQuests)
        {
            delete q;
            q = nullptr;
        }
        // The global is moved off the member before factions is destroyed.
        g_factionSystem = savedFactions;
        g_serverHost = nullptr;
        g_game = nullptr;
    }
    ActorCovenant* Add(const char* name)
    {
        auto* c = new ActorCovenant;
        game.AddCovenant(c);
        c->SetDefinitionByName(name);
        c->difficulty = 1;
        return c;
    }
    CovenantDefinition& Definition(const Covenant* c)
    {
        auto* d = const_cast<CovenantDefinition*>(c->GetDefinition());
        const CovenantDefinition saved = *d;
        undos.push_back([d, saved] { *d = saved; });
        return *d;
    }
    SinkQuest* AddQuest(int type)
    {
        auto* q = new SinkQuest;
        // All quests of one fixture share this definition, so changing w.definition in a test
        // changes every quest already added. The quest's own type is set separately below, and
        // definition.Type stays KillMonsters.
        q->definition = &definition;
        q->questType = type;
        q->level = 3;
        q->needed = 1;
        q->giver = giver;
        q->giverCovenant = giverSide->index;
        // Read before push_back, so the index is the slot the quest is about to take: with two
        // quests in the list the next gets 2. State() and Track() rely on the same number being
        // its slot in outcomes.
        q->index = int(game.worldQuests.size());
        game.worldQuests.push_back(q);
        outcomes.resize(game.worldQuests.size());
        return q;
    }
    // The quest's state, live or as it was deleted.
    Outcome State(int id)
    {
        // An id whose quest is gone gives null here, dynamic_cast passes the null on, and the
        // stored outcome is used instead.
        if (auto* q = dynamic_cast<SinkQuest*>(game.GetQuest(id)))
            return Outcome{q->ended, q->solved, q->failReason};
        return outcomes[std::size_t(id)];
    }
    // Outcomes are written by deleted quests: the list is sized before any quest can go.
    void Track()
    {
        // Call this after the last AddQuest and before the event under test. A later AddQuest
        // resizes outcomes, which can move its elements and leave the out pointers aimed at freed
        // memory.
        outcomes.resize(game.worldQuests.size());
        for (std::size_t i = 0; i < game.worldQuests.size(); ++i)
            if (auto* q = dynamic_cast<SinkQuest*>(game.worldQuests[i]))
                q->out = &outcomes[i];
    }
    std::vector<std::string> Statements() const
    {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start of the line, so a line that merely
        // mentions the word further on is not counted.
        for (const std::string& line : folk.Lines())
            if (line.rfind("diplomacyStatement ", 0) == 0)
                out.push_back(line);
        return out;
    }

    servertest::ScopedServerClasses classes;
    Game game;
    ServerHost host;
    servertest::TownFolk folk;
    FactionSystem factions;
    FactionSystem* savedFactions = nullptr;
    QuestDefinition definition;
    ActorCovenant* giverSide = nullptr;
    ActorCovenant* other = nullptr;
    Covenant* players = nullptr;
    Player* ann = nullptr;
    Actor* giver = nullptr;
    std::vector<std::function<void()>> undos;
    std::vector<Outcome> outcomes;
};
} // namespace

class QuestCovenantWorldTest : public StarterGameDataTest
{
};

// One quest meets each obstacle in turn and is finally taken by the same roll with the obstacles
// removed. That last success shows that the refusals came from the conditions and not from the
// monster or the chance.
TEST_F(QuestCovenantWorldTest, APartyMemberOrALeadershipQuestIsNeverTakenByACovenant)
{
    ScopedRandom random(5);
    CovenantQuests w;
    servertest::MoodActor* monster = w.folk.Npc("Raider", kTown, false);
    monster->covenantIndex = w.other->index;

    w.other->adventurePartner = w.players->index; // out on a shared adventure
    SinkQuest* quest = w.AddQuest(QuestType::KillMonsters);
    const int id = quest->index;
    w.Track();
    EXPECT_FALSE(quest->RollCovenantKill(monster)); // needed 1: the chance is certain
    EXPECT_FALSE(quest->ended);

    w.other->adventurePartner = -1;
    w.definition.Leadership = true;
    // The direct call makes no roll, so its refusal comes from the rule itself; the roll after it
    // must respect the same rule.
    EXPECT_FALSE(Quest::SolveByCovenant(monster, quest, nullptr, w.other));
    EXPECT_FALSE(quest->RollCovenantKill(monster));
    EXPECT_FALSE(quest->ended);

    w.definition.Leadership = false;
    EXPECT_FALSE(Quest::SolveByCovenant(monster, quest, nullptr, w.players)); // a player's covenant
    ASSERT_TRUE(quest->RollCovenantKill(monster));
    // The quest may have been deleted by the successful roll, so from here on it is read by id and
    // not through the pointer.
    EXPECT_TRUE(w.State(id).ended);
    EXPECT_EQ(w.State(id).reason, Quest::kEndSolvedByCovenant);
}

TEST_F(QuestCovenantWorldTest, ACovenantCoolTowardTheGiverMayComplainAWarmOneMayPraiseANeutralOneNeither)
{
    struct Case
    {
        float relation;
        const char* statement; // none: no statement and no change
        float sign;
    };
    // The values lie on both sides of the neutral 50: 45 is cool, 55 is warm, and 50 itself must
    // cause neither a statement nor a move.
    for (const Case& c : {Case{45.0f, "QuestForEnemy", -1.0f}, Case{55.0f, "QuestForFriend", 1.0f},
                          Case{50.0f, nullptr, 0.0f}})
    {
        ScopedRandom random(9);
        CovenantQuests w;
        // Both chances are set to 1 so that the relation, not a draw, decides which statement is
        // made, if any.
        w.Definition(w.other).ComplainStatementChance = 1.0f;
        w.Definition(w.other).PraiseStatementChance = 1.0f;
        w.other->SetRelation(w.giverSide->index, c.relation);
        // Taken after the relation with the giver is set, so the difference measured later holds
        // only what the quest did.
        const float before = w.other->GetRelation(w.players->index);
        SinkQuest* quest = w.AddQuest(QuestType::KillMonsters);
        const std::size_t earlier = w.Statements().size(); // first contacts
        quest->ApplyRelationChanges(w.ann);

        const float moved = w.other->GetRelation(w.players->index) - before;
        std::vector<std::string> said = w.Statements();
        // Drops the lines logged before the quest was applied: with two earlier statements and one
        // new, said is left with just the new one.
        said.erase(said.begin(), said.begin() + std::ptrdiff_t(earlier));
        if (!c.statement)
        {
            EXPECT_EQ(moved, 0.0f) << c.relation;
            EXPECT_TRUE(said.empty()) << c.relation;
            continue;
        }
        // Checks direction only. For the cool covenant a move of -10 times the sign -1 gives 10,
        // which passes; a move upward would give a negative product and fail.
        EXPECT_GT(moved * c.sign, 0.0f) << c.relation;
        ASSERT_EQ(said.size(), 1u) << c.relation;
        EXPECT_NE(said[0].find(c.statement), std::string::npos) << said[0];
    }
}

TEST_F(QuestCovenantWorldTest, TheGiversOwnCovenantIsNotMovedWhenItSolvesItself)
{
    ScopedRandom random(9);
    CovenantQuests w;
    w.giver->covenantIndex = w.giverSide->index;
    // At 90 this covenant is a clear friend of the giver and would react to an outside solver, so
    // an unchanged relation must come from the solver belonging to the giver's own side.
    w.other->SetRelation(w.giverSide->index, 90.0f);
    const float before = w.other->GetRelation(w.giverSide->index);
    SinkQuest* quest = w.AddQuest(QuestType::KillMonsters);
    servertest::MoodActor* member = w.folk.Npc("Member", kTown);
    member->covenantIndex = w.giverSide->index;
    quest->ApplyRelationChanges(member);
    EXPECT_EQ(w.other->GetRelation(w.giverSide->index), before);
}

TEST_F(QuestCovenantWorldTest, CovenantChangesEndOrSolveTheQuestsAboutThem)
{
    ScopedRandom random(3);
    CovenantQuests w;
    struct Case
    {
        int type;
        int a, b, state;
        bool solves;
    };
    const int g = w.giverSide->index, t = w.other->index, p = w.players->index;
    // Every quest here is given by g and aims at t. Starting a war counts between t and g in that
    // order, but not between t and the players. Stopping one takes Peace, as a Ceasefire is not
    // enough. AllyCovenant wants the players' covenant as the partner, so an alliance between g
    // and t leaves it open.
    const std::vector<Case> cases = {Case{QuestType::StartWar, t, g, CovenantTreaty::War, true},
                          Case{QuestType::StartWar, t, p, CovenantTreaty::War, false},
                          Case{QuestType::StartAlliance, g, t, CovenantTreaty::Alliance, true},
                          Case{QuestType::StopWar, g, t, CovenantTreaty::Ceasefire, false},
                          Case{QuestType::StopWar, g, t, CovenantTreaty::Peace, true},
                          Case{QuestType::AllyCovenant, p, t, CovenantTreaty::Alliance, true},
                          Case{QuestType::AllyCovenant, g, t, CovenantTreaty::Alliance, false}};
    for (const Case& c : cases)
    {
        // A new quest for each case, so a solved flag from one case cannot carry over into the
        // next.
        SinkQuest* quest = w.AddQuest(c.type);
        quest->targetCovenant = t;
        quest->OnRelationChanged(c.a, c.b, c.state);
        EXPECT_EQ(quest->solved, c.solves) << c.type << " " << c.state;
    }

    // The giver's covenant gone ends even a solved quest, with its own reason.
    SinkQuest* solved = w.AddQuest(QuestType::KillMonsters);
    solved->solved = true;
    SinkQuest* destroy = w.AddQuest(QuestType::DestroyCovenant);
    destroy->targetCovenant = t;
    SinkQuest* protect = w.AddQuest(QuestType::ProtectCovenant);
    protect->targetCovenant = t;
    const int solvedId = solved->index, destroyId = destroy->index, protectId = protect->index;
    w.Track();
    // Each quest is told directly, not through the Game, so it sees just the one loss meant for
    // it: the target's for protect and destroy, the giver's for solved.
    protect->OnCovenantDestroyed(w.other);
    destroy->OnCovenantDestroyed(w.other);
    solved->OnCovenantDestroyed(w.giverSide);
    EXPECT_TRUE(w.State(destroyId).solved);
    EXPECT_TRUE(w.State(protectId).ended);
    EXPECT_FALSE(w.State(protectId).solved);
    EXPECT_TRUE(w.State(solvedId).ended);
    EXPECT_EQ(w.State(solvedId).reason, Quest::kEndGiverCovenantGone);
}

TEST_F(QuestCovenantWorldTest, TheGiversCovenantRewardsTheSolverAndTellsWhy)
{
    ScopedRandom random(9);
    CovenantQuests w;
    w.definition.RelationReward = 5.0f;
    SinkQuest* quest = w.AddQuest(QuestType::KillMonsters);
    const float reward = quest->GetRelationReward(w.ann);
    // If the reward were zero, the rise checked below could not be expected, so the test stops
    // here.
    ASSERT_GT(reward, 0.0f);
    const float before = w.giverSide->GetRelation(w.players->index);
    quest->ApplyRelationChanges(w.ann);
    EXPECT_GT(w.giverSide->GetRelation(w.players->index), before);
    bool told = false;
    // Both words must stand in the same line: the relation message itself has to carry the reason,
    // and two separate messages would not do.
    for (const std::string& line : w.folk.Lines())
        told = told || (line.find("RelationPrint") != std::string::npos &&
                        line.find("RelationChangeQuest") != std::string::npos);
    EXPECT_TRUE(told);
}

TEST_F(QuestCovenantWorldTest, AKnowledgeQuestIsNoLongerWantedOnceItsOwnCovenantLearnsTheTechnology)
{
    ScopedRandom random(3);
    CovenantQuests w;
    DatabaseEntry* technology = g_database->FindEntry("EngineOars");
    DatabaseEntry* another = g_database->FindEntry("EngineSails");
    ASSERT_TRUE(technology && another);
    SinkQuest* quest = w.AddQuest(QuestType::TechnologyKnowledge);
    // The two quests name the technology in different fields, questItemEntry here and targetEntry
    // below, and both forms must be recognised.
    quest->questItemEntry = technology;
    SinkQuest* older = w.AddQuest(QuestType::TechnologyKnowledge); // saved when the target held the technology
    older->targetEntry = technology;
    const int id = quest->index, olderId = older->index;
    w.Track();

    // Two near misses come first, the right technology learned by the wrong covenant and the wrong
    // technology learned by the right one. Neither may end a quest.
    w.game.NotifyQuestsOfTechnology(w.other, technology); // another covenant's knowledge
    w.game.NotifyQuestsOfTechnology(w.giverSide, another);
    EXPECT_FALSE(w.State(id).ended);
    EXPECT_FALSE(w.State(olderId).ended);

    w.game.NotifyQuestsOfTechnology(w.giverSide, technology);
    for (int each : {id, olderId})
    {
        EXPECT_TRUE(w.State(each).ended) << each;
        EXPECT_FALSE(w.State(each).solved) << each; // nobody brought it: no credit
    }
}

TEST_F(QuestCovenantWorldTest, UsingATechnologyItemSolvesTheKnowledgeQuestsItAnswers)
{
    ScopedRandom random(3);
    CovenantQuests w;
    DatabaseEntry* sails = g_database->FindEntry("EngineSails"); // level 1 of the engine line
    DatabaseEntry* oars = g_database->FindEntry("EngineOars");   // level 2 of the same line
    ASSERT_TRUE(sails && oars);
    SinkQuest* forSails = w.AddQuest(QuestType::TechnologyKnowledge);
    forSails->questItemEntry = sails;
    SinkQuest* forOars = w.AddQuest(QuestType::TechnologyKnowledge);
    forOars->questItemEntry = oars;
    SinkQuest* closed = w.AddQuest(QuestType::TechnologyKnowledge);
    closed->questItemEntry = sails;
    // This quest would match the item in every other way, so being ended is the only thing that
    // keeps it from being solved. The next one differs in its type instead.
    closed->ended = true;
    SinkQuest* unrelated = w.AddQuest(QuestType::KillMonsters);
    unrelated->questItemEntry = sails;
    w.Track();

    Item item;
    item.BoundEntry = sails;
    w.game.OnTechnologyItemUsed(w.ann, &item); // the lesser technology answers only its own quest
    EXPECT_TRUE(forSails->solved);
    EXPECT_FALSE(forOars->solved);
    EXPECT_FALSE(closed->solved);
    EXPECT_FALSE(unrelated->solved);

    item.BoundEntry = oars;
    w.game.OnTechnologyItemUsed(w.ann, &item);
    // Only the oars quest is checked after the second use. The sails quest was solved by the first
    // item, so it can tell nothing about what oars answer.
    EXPECT_TRUE(forOars->solved);
}

TEST_F(QuestCovenantWorldTest, SettlingAPlaceEndsTheQuestsToFindOrSettleIt)
{
    ScopedRandom random(3);
    CovenantQuests w;
    servertest::MoodActor* place = w.folk.Npc("Place", kTown, false);
    servertest::MoodActor* elsewhere = w.folk.Npc("Elsewhere", kTown, false);
    // Neither place belongs to a covenant at the start, so the announcement below is a first
    // settlement.
    place->covenantIndex = elsewhere->covenantIndex = -1;
    SinkQuest* find = w.AddQuest(QuestType::PlanetKnowledge);
    find->target = place;
    SinkQuest* settle = w.AddQuest(QuestType::Colonize);
    settle->target = place;
    // Differs from settle only in its target, which shows that quests are picked by place and not
    // by type alone.
    SinkQuest* other = w.AddQuest(QuestType::Colonize);
    other->target = elsewhere;
    const int findId = find->index, settleId = settle->index, otherId = other->index;
    w.Track();

    ASSERT_TRUE(w.game.AnnounceColonization(place, w.other, false));
    for (int id : {findId, settleId})
    {
        EXPECT_TRUE(w.State(id).ended) << id;
        EXPECT_FALSE(w.State(id).solved) << id;
    }
    EXPECT_FALSE(w.State(otherId).ended);
}

TEST_F(QuestCovenantWorldTest, ADeliveryLetsTheCovenantSolveOnlyTheGiversOwnSolvableNeededItemQuests)
{
    struct Case
    {
        const char* what;
        bool ownGiver, solvable, held;
        float chance;
        bool solves;
    };
    // The chances are chosen to isolate the other conditions. Certain chance still fails when no
    // covenant may solve the quest, and zero chance still succeeds when nobody holds it. The
    // chance therefore matters only for a quest a player holds.
    const Case cases[] = {
        {"another giver's quest", false, true, false, 0.0f, false},
        {"a quest no covenant may solve", true, false, false, 1.0f, false},
        {"nobody holds it", true, true, false, 0.0f, true},
        {"a player holds it, no chance", true, true, true, 0.0f, false},
        {"a player holds it, certain chance", true, true, true, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        ScopedRandom random(4);
        CovenantQuests w;
        w.definition.CanCovenantSolve = c.solvable;
        servertest::MoodActor* elsewhere = w.folk.Npc("Elsewhere", kTown);
        SinkQuest* quest = w.AddQuest(QuestType::NeededItem);
        if (!c.ownGiver)
            quest->giver = elsewhere;
        const int id = quest->index;
        w.Track();
        // A player holds a quest through a copy in one of their slots. Giving the copy the world
        // quest's index is what ties the two together for the held cases.
        Quest* copy = w.ann->GetQuestSlot(0);
        if (c.held)
        {
            copy->definition = &w.definition;
            copy->level = quest->level;
            copy->index = id;
        }
        w.game.LetCovenantSolveNeededItemQuest(w.giver, w.other, c.chance);
        EXPECT_EQ(w.State(id).ended, c.solves) << c.what;
        if (c.solves)
            EXPECT_EQ(w.State(id).reason, Quest::kEndSolvedByCovenant) << c.what;
        if (c.held)
            copy->Init(); // the slot's copy borrowed the test's definition
    }
    // Nothing to pick from: no draw is made and nothing breaks.
    ScopedRandom random(4);
    CovenantQuests w;
    // An unchanged generator state proves that no number was drawn, which a check on quests alone
    // could not show. The second call passes no giver at all and must be just as quiet.
    const uint32_t before = g_random->GetState(0);
    w.game.LetCovenantSolveNeededItemQuest(w.giver, w.other, 1.0f);
    w.game.LetCovenantSolveNeededItemQuest(nullptr, w.other, 1.0f);
    EXPECT_EQ(g_random->GetState(0), before);
}
