// What a new covenant, knowledge or politics quest chooses: each type finds its subject in a world
// that holds one and refuses itself in a world that does not.
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/EnumNames.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterType.h"
#include "gamedata/PlanetType.h"
#include "gamedata/QuestDefinition.h"
#include "server/PersistentWorld.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
// Tests below look these entries up by name, so a renamed entry must be changed there as well. The
// quest entry is bare on purpose: type, giver and definition details are filled in for each
// attempt.
const char* kContent = R"(
CovTestA
{
	Type Covenant
	Name "Kind A"
}
CovTestB
{
	Type Covenant
	Name "Kind B"
}
CovTestC
{
	Type Covenant
	Name "Kind C"
}
TechTest
{
	Type Item
	Name Gadget
	ItemLevel 5
	CanBeUsedForTech 1
}
ArchetypePlanetTest
{
	Type MonsterArchetype
	Npc 1
}
PlanetTest
{
	Type MonsterType
	Archetype ArchetypePlanetTest
	PlanetSize 1
	MinLevel 1
	MaxLevel 100
}
QuestCovTest
{
	Type Quest
}
)";

constexpr int kTries = 12; // seeds per world: a valid world must give a subject at least once

// Three AI covenants that keep still: A leads by power and by win points, B and C are its equals in
// nothing but each holds two planets; Ann plays without a covenant of her own.
struct PoliticsWorld
{
    // The order matters. The server comes up first, because the body reads the game data;
    // definitions and monsters are loaded before covenants and planets look them up by name.
    PoliticsWorld() : server(kContent), levels(3)
    {
        GameData& d = *g_gameData;
        d.LoadCovenantDefinitions();
        d.LoadMonsters();
        d.PersistentCovenantMinWinPoints = 1.0f;
        d.PersistentRelationMaxChange = 10.0f;
        d.PersistentRelationMinChange = -10.0f;
        d.ActorCovenantQuestWeightMult = 1.0f;
        // Every weight but that of House is zero, so the House stat alone ranks the covenants by
        // power: 100 for the first and 50 for each of the others.
        d.CovenantPowerMult.fill(0.0f);
        d.CovenantPowerMult[CovenantPower::House] = 1.0f;
        d.PlanetKnowledgeValueBase = 20.0f;
        // The earlier global is kept so that the destructor can put it back.
        saved = g_persistentWorld;
        g_persistentWorld = &persistent;
        game.CreateLevelStates(levels.world.LevelCount()); // the level index finds the planets
        for (int i = 0; i < levels.world.LevelCount(); ++i)
            levels.world.GetLevel(i)->monsterLevel = 1;
        planetKind.MaxPopulationMult = 1.0f;
        const char* names[] = {"CovTestA", "CovTestB", "CovTestC"};
        const int power[] = {100, 50, 50};
        // Each covenant joins the game before it gets planets, because AddPlanet copies its index
        // into them. All six planets stand on level 0, which leaves the other levels free for the
        // tests.
        for (int i = 0; i < 3; ++i)
        {
            auto* c = new ActorCovenant;
            game.AddCovenant(c);
            c->SetDefinitionByName(names[i]);
            c->stats.Set(CovenantStat::House, power[i]);
            ai.push_back(c);
            for (int p = 0; p < 2; ++p)
                AddPlanet(c, 0);
        }
        // Makes the first covenant the leader by win points, far above the minimum of 1. This does
        // not depend on its power, which some cases change.
        persistent.FindCovenantTypeRecord(ai[0]->definitionIndex, true)->winPoints = 10000.0f;
        ann = new Player;
        ann->position = WorldPos2(0, 10.0f, 10.0f);
        game.AddEntity(ann, 0, false);
        // Ties a client to Ann, so that she counts as a connected player. Her entity id is read
        // only after she has been added to the game.
        server.host.clients.resize(1);
        server.host.clients[0].playerId = ann->entityId;
    }
    // Runs before the members are destroyed, so the global never points at a persistent world that
    // is gone.
    ~PoliticsWorld() { g_persistentWorld = saved; }

    // Adds a planet on the given level; a null owner leaves it free, which is what the Colonize
    // case looks for.
    Actor* AddPlanet(Covenant* owner, int level)
    {
        auto* planet = new Actor;
        planet->monsterType = g_gameData->FindMonsterType("PlanetTest");
        // Guards against a monster type that was not found, in which case the archetype stays null
        // as well.
        planet->archetype = planet->monsterType ? planet->monsterType->Archetype : nullptr;
        planet->planetType = &planetKind;
        // The x depends on the number of covenants at that moment, so the two planets of one
        // covenant share a spot.
        planet->position = WorldPos2(level, 20.0f + float(game.covenants.size()), 20.0f);
        planet->maxHealth = planet->health = 10;
        game.AddEntity(planet, 0, false);
        if (owner)
        {
            // Membership is kept on both sides: the covenant lists the planet, and the planet
            // stores the covenant's index. Setting only one would leave them disagreeing.
            owner->members.emplace_back(planet);
            planet->covenantIndex = owner->index;
        }
        return planet;
    }
    // A planet of the leading covenant, so "the giver's covenant" in the cases below means the
    // first one.
    Actor* Giver() const { return ai[0]->GetFirstRecruitMember(); }
    // Each covenant stores its own view of the other, so a treaty has to be written twice.
    void SetState(Covenant* a, Covenant* b, int state)
    {
        a->SetRelationState(b->index, state);
        b->SetRelationState(a->index, state);
    }
    // Three covenants make three pairs, and all of them are set, so no pair is left in another
    // state.
    void SetAll(int state)
    {
        SetState(ai[0], ai[1], state);
        SetState(ai[0], ai[2], state);
        SetState(ai[1], ai[2], state);
    }
    // Each world reads its own game data, so a change stays with the world.
    static CovenantDefinition& Definition(const Covenant* c)
    {
        return *const_cast<CovenantDefinition*>(c->GetDefinition());
    }

    // Declared before the game reference, which is bound to this server's game while the members
    // are being initialised.
    ScopedServer server;
    ScopedLevelTable levels;
    Game& game = *server.game;
    PersistentWorld persistent;
    PersistentWorld* saved = nullptr;
    PlanetType planetKind;
    std::vector<ActorCovenant*> ai;
    Player* ann = nullptr;
};

struct Choice
{
    int passes = 0;
    // Held through pointers, so a definition keeps its address while the vector grows and when the
    // whole result is returned; the quests refer to it by that address.
    std::vector<std::unique_ptr<QuestDefinition>> definitions; // declared first: they outlive the quests
    std::vector<std::unique_ptr<Quest>> chosen;                // the quests that passed
};

// The choice of a fresh quest of the type given by the first AI covenant's planet, once per seed.
Choice Choose(PoliticsWorld& w, int type,
              const std::function<void(PoliticsWorld&, QuestDefinition&, Quest&)>& prepare)
{
    Choice out;
    // All seeds run against the same world, which is not reset between them. Whatever the prepare
    // step changes outside its own quest and definition carries over to the next seed.
    for (int seed = 1; seed <= kTries; ++seed)
    {
        // Seeds the random choices of this attempt, so a failing seed can be repeated.
        ScopedRandom random{uint32_t(seed)};
        auto quest = std::make_unique<Quest>();
        quest->InitNew(5, uint32_t(seed), g_database->FindEntry("QuestCovTest"), w.game.elapsed);
        // InitNew has to come first, as it supplies the definition copied here. The copy lets the
        // prepare step change fields without touching the definition that other quests share.
        out.definitions.push_back(std::make_unique<QuestDefinition>(*quest->definition));
        QuestDefinition& definition = *out.definitions.back();
        quest->definition = &definition;
        quest->questType = type;
        quest->giver = w.Giver();
        if (prepare)
            prepare(w, definition, *quest);
        // The attempt itself. A refusal is read from "setupFailed": such a quest is dropped, while
        // its definition stays in the list.
        quest->ChooseTarget(nullptr);
        if (!quest->setupFailed)
        {
            ++out.passes;
            out.chosen.push_back(std::move(quest));
        }
    }
    return out;
}

} // namespace

TEST(QuestCovenantTargetTest, EachCovenantQuestFindsItsSubjectWhereOneExistsAndRefusesWhereNone)
{
    using Setup = std::function<void(PoliticsWorld&)>;
    using Prepare = std::function<void(PoliticsWorld&, QuestDefinition&, Quest&)>;
    using Check = std::function<void(PoliticsWorld&, const Quest&)>;
    // The weakest check: any existing covenant will do, as several may be valid and the seed
    // decides between them.
    const auto givesTargetCovenant = [](PoliticsWorld& w, const Quest& q) {
        EXPECT_GE(q.targetCovenant, 0);
        EXPECT_LT(q.targetCovenant, int(w.game.covenants.size()));
    };
    const auto givesPair = [](PoliticsWorld& w, const Quest& q) {
        (void)w;
        EXPECT_GE(q.giverCovenant, 0);
        EXPECT_GE(q.targetCovenant, 0);
        EXPECT_NE(q.giverCovenant, q.targetCovenant);
    };
    // Builds on the check above and adds that the leading covenant must not be the one chosen.
    const auto notLeader = [givesTargetCovenant](PoliticsWorld& w, const Quest& q) {
        givesTargetCovenant(w, q);
        EXPECT_NE(q.targetCovenant, w.ai[0]->index);
    };
    // Each row describes two worlds. "valid" and "invalid" change a fresh world once, "prepare"
    // runs again for each seed, and "check" looks at the quests that passed in the valid world;
    // the last two may be null.
    const struct Case
    {
        const char* name;
        int type;
        Setup valid, invalid;
        Prepare prepare;
        Check check;
    } cases[] = {
        {"LocateAnyRace: a covenant that knows nobody yet",
         QuestType::LocateAnyRace,
         [](PoliticsWorld& w) {
             auto* own = new PlayerCovenant;
             w.game.AddCovenant(own);
             w.ann->covenantIndex = own->index;
             for (Covenant* c : w.ai)
                 own->SetRelationState(c->index, CovenantTreaty::Unknown);
         },
         [](PoliticsWorld& w) {
             auto* own = new PlayerCovenant;
             w.game.AddCovenant(own);
             w.ann->covenantIndex = own->index;
             // One known covenant is enough to refuse the quest, even though nothing is set for
             // the other two.
             own->SetRelationState(w.ai[1]->index, CovenantTreaty::Peace);
         },
         nullptr, nullptr},
        {"TechnologyKnowledge: a known covenant with a technology the giver's lacks",
         QuestType::TechnologyKnowledge,
         [](PoliticsWorld& w) {
             // Two things are needed together: the others have the technology, and the giver's
             // covenant is at peace with them. The invalid world leaves out only the second.
             for (ActorCovenant* c : {w.ai[1], w.ai[2]})
             {
                 c->researchedTechs.push_back(g_database->FindEntry("TechTest"));
                 w.SetState(w.ai[0], c, CovenantTreaty::Peace);
             }
         },
         [](PoliticsWorld& w) { // the giver's covenant has met nobody who knows it
             for (ActorCovenant* c : {w.ai[1], w.ai[2]})
                 c->researchedTechs.push_back(g_database->FindEntry("TechTest"));
         },
         nullptr,
         [](PoliticsWorld& w, const Quest& q) {
             EXPECT_EQ(q.questItemEntry, g_database->FindEntry("TechTest"));
             ASSERT_NE(q.GetTarget(), nullptr);
             EXPECT_NE(q.GetTarget()->GetCovenant(), w.ai[0]);
             EXPECT_EQ(q.giverCovenant, w.ai[0]->index);
             // The stored covenant must be the one that owns the chosen planet, as the two values
             // could otherwise drift apart.
             EXPECT_EQ(q.targetCovenant, q.GetTarget()->GetCovenant()->index);
         }},
        {"Colonize: a free planet on the target level",
         QuestType::Colonize,
         [](PoliticsWorld& w) { w.AddPlanet(nullptr, 1); },
         [](PoliticsWorld& w) { w.AddPlanet(w.ai[1], 1); }, // every planet there has an owner
         [](PoliticsWorld&, QuestDefinition&, Quest& q) { q.targetLevel = 1; },
         [](PoliticsWorld& w, const Quest& q) {
             // Level 1 holds just the planet added by the set-up, so a target without a covenant
             // can only be that one.
             ASSERT_NE(q.GetTarget(), nullptr);
             EXPECT_EQ(q.GetTarget()->GetCovenant(), nullptr);
             EXPECT_EQ(q.giverCovenant, w.ai[0]->index);
         }},
        {"KillCovenantMember: a recruit of a covenant at war with the giver's",
         QuestType::KillCovenantMember,
         [](PoliticsWorld& w) { w.SetState(w.ai[0], w.ai[2], CovenantTreaty::War); },
         [](PoliticsWorld&) {},
         nullptr,
         [](PoliticsWorld& w, const Quest& q) {
             ASSERT_NE(q.GetTarget(), nullptr);
             // Only the third covenant is at war with the giver's, so the result is exact and does
             // not depend on the seed.
             EXPECT_EQ(q.GetTarget()->GetCovenant(), w.ai[2]);
             EXPECT_EQ(q.targetCovenant, w.ai[2]->index);
         }},
        {"DestroyPlanet: a planet of a covenant at war with the giver's",
         QuestType::DestroyPlanet,
         [](PoliticsWorld& w) { w.SetState(w.ai[0], w.ai[1], CovenantTreaty::War); },
         [](PoliticsWorld&) {},
         [](PoliticsWorld&, QuestDefinition&, Quest& q) { q.targetLevel = 0; },
         [](PoliticsWorld& w, const Quest& q) {
             ASSERT_NE(q.GetTarget(), nullptr);
             EXPECT_EQ(q.GetTarget()->GetCovenant(), w.ai[1]);
             EXPECT_EQ(q.targetCovenant, w.ai[1]->index);
         }},
        {"GuardPlanet: a planet of a covenant that nobody guards",
         QuestType::GuardPlanet,
         [](PoliticsWorld&) {},
         [](PoliticsWorld& w) { w.Giver()->covenantIndex = -1; }, // left its covenant
         [](PoliticsWorld&, QuestDefinition&, Quest& q) { q.targetLevel = 0; },
         nullptr},
        {"DestroyCovenant: two live AI covenants", QuestType::DestroyCovenant, [](PoliticsWorld&) {},
         [](PoliticsWorld& w) { w.ai[1]->eliminated = w.ai[2]->eliminated = true; }, nullptr, givesTargetCovenant},
        {"ProtectCovenant: a covenant at war that does not lead",
         QuestType::ProtectCovenant,
         [](PoliticsWorld& w) { w.SetState(w.ai[1], w.ai[2], CovenantTreaty::War); },
         [](PoliticsWorld&) {}, // nobody is at war
         nullptr, notLeader},
        {"AllyCovenant: a covenant that may ally",
         QuestType::AllyCovenant,
         [](PoliticsWorld&) {},
         [](PoliticsWorld& w) {
             // The threshold is raised in all three definitions, since a single covenant that may
             // still ally would be enough for the quest to pass.
             for (Covenant* c : w.ai)
                 w.Definition(c).RelationForAlliance = 101.0f;
         },
         nullptr, givesTargetCovenant},
        {"StartWar: two covenants at peace",
         QuestType::StartWar,
         [](PoliticsWorld&) {},
         [](PoliticsWorld& w) { w.SetAll(CovenantTreaty::War); },
         nullptr, givesPair},
        {"StartAlliance: two covenants not yet allied",
         QuestType::StartAlliance,
         [](PoliticsWorld&) {},
         [](PoliticsWorld& w) { w.SetAll(CovenantTreaty::Alliance); },
         nullptr, givesPair},
        {"StopWar: two covenants at war",
         QuestType::StopWar,
         [](PoliticsWorld& w) { w.SetAll(CovenantTreaty::War); },
         [](PoliticsWorld&) {},
         nullptr, givesPair},
        {"MostPowerfulCovenant: a strong covenant that does not lead",
         QuestType::MostPowerfulCovenant,
         [](PoliticsWorld&) {},
         [](PoliticsWorld& w) {
             // In the valid world the others have half of the leader's power, 50 against 100. At
             // 10 they have a tenth, and both must be lowered so that no candidate is left.
             w.ai[1]->stats.Set(CovenantStat::House, 10); // weak beside the leader
             w.ai[2]->stats.Set(CovenantStat::House, 10);
         },
         nullptr, notLeader},
        {"NotMostPowerfulCovenant: the favourite leads",
         QuestType::NotMostPowerfulCovenant,
         [](PoliticsWorld&) {},
         [](PoliticsWorld& w) { w.ai[1]->stats.Set(CovenantStat::House, 200); },
         nullptr,
         [](PoliticsWorld& w, const Quest& q) { EXPECT_EQ(q.targetCovenant, w.ai[0]->index); }},
    };
    for (const Case& c : cases)
    {
        for (const bool valid : {true, false})
        {
            // A new world for each run, so treaties, stats and edited definitions of one case
            // cannot reach the next.
            PoliticsWorld w;
            (valid ? c.valid : c.invalid)(w);
            // Declared after the world, so the chosen quests are destroyed while the actors they
            // refer to still exist.
            const Choice choice = Choose(w, c.type, c.prepare);
            if (!valid)
            {
                // A world without a subject must refuse under every seed, whereas a valid one
                // needs to succeed only once, because a random pick may miss.
                EXPECT_EQ(choice.passes, 0) << c.name << " (no subject)";
                continue;
            }
            EXPECT_GT(choice.passes, 0) << c.name;
            // Every quest that passed is checked, not just the first, so a wrong subject under a
            // single seed is caught.
            for (const auto& quest : choice.chosen)
                if (c.check)
                    c.check(w, *quest);
        }
    }
}

TEST(QuestCovenantTargetTest, ActivateAllGatesIsOfferedOnlyWhileLessThanHalfTheGatesAreOpen)
{
    const struct
    {
        int gates, activated;
        bool offered;
    } cases[] = {{10, 5, false}, {10, 4, true}, {0, 0, false}};
    // Half is already too many: 5 of 10 is refused and 4 of 10 is offered. Without any gates the
    // quest is refused as well.
    for (const auto& c : cases)
    {
        PoliticsWorld w;
        // The world's own table has only 3 levels, too few for 10 gates, so a larger one takes
        // over until the end of the round.
        ScopedLevelTable levels(12);
        for (int i = 0; i < c.gates; ++i)
        {
            levels.world.GetLevel(i)->hasSpawnGate = true;
            // The first gates up to the given number are marked as activated for Ann, at the
            // difficulty the world is running on; the rest are written as not activated.
            w.ann->knownGates.Set(i, levels.world.difficulty, i < c.activated);
        }
        const Choice choice = Choose(w, QuestType::ActivateAllGates, nullptr);
        // Nothing here is left to chance, so an offered quest has to pass with all 12 seeds and
        // not just once.
        EXPECT_EQ(choice.passes, c.offered ? kTries : 0) << c.gates << " " << c.activated;
    }
}

