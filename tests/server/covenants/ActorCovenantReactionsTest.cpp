#include "gamedata/StarterGameData.h"

#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Entity.h"
#include "support/ScopedRandom.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

namespace
{
// Three merchant covenants; the first two and the breaker (the third) have met, a fourth nobody.
struct Three
{
    Three()
    {
        g_game = &game;
        for (ActorCovenant*& c : all)
        {
            c = new ActorCovenant;
            game.AddCovenant(c);
            c->SetDefinitionByName("CovenantMerchants");
        }
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                game.MeetCovenants(all[a], all[b]);
        for (ActorCovenant* c : all)
            for (ActorCovenant* o : all)
                if (c != o)
                    c->SetRelation(o->index, 60.0f);
    }
    ~Three() { g_game = nullptr; }

    servertest::ScopedServerClasses classes;
    Game game;
    ActorCovenant* all[4] = {};
};
} // namespace

class ActorCovenantReactionsTest : public StarterGameDataTest
{
};

TEST_F(ActorCovenantReactionsTest, ABrokenTreatyCostsTheVictimMostTheWitnessItsShareTheBreakerNothing)
{
    Three t;
    ActorCovenant* victim = t.all[0];
    ActorCovenant* witness = t.all[1];
    ActorCovenant* breaker = t.all[2];
    const CovenantDefinition* d = victim->GetDefinition();
    const float x = d->GetCancelledTreatyRelationChange(CovenantTreaty::Alliance);
    ASSERT_LT(x, 0.0f);
    ASSERT_GT(d->CancelledTreatyMultiplierNotMe, 0.0f);
    ASSERT_LT(d->CancelledTreatyMultiplierNotMe, 1.0f);
    for (ActorCovenant* c : {victim, witness, breaker})
        c->OnTreatyBroken(breaker, victim, CovenantTreaty::Alliance, nullptr);
    const float victimLoss = 60.0f - victim->GetRelation(breaker->index);
    const float witnessLoss = 60.0f - witness->GetRelation(breaker->index);
    EXPECT_GT(victimLoss, 0.0f);
    EXPECT_NEAR(witnessLoss, victimLoss * d->CancelledTreatyMultiplierNotMe, 1e-3f);
    EXPECT_FLOAT_EQ(breaker->GetRelation(victim->index), 60.0f);
    EXPECT_FLOAT_EQ(breaker->GetRelation(witness->index), 60.0f);
}

TEST_F(ActorCovenantReactionsTest, NoRelationMovesTowardAnUnmetCovenant)
{
    Three t;
    ActorCovenant* stranger = t.all[3];
    ASSERT_FALSE(t.all[0]->IsKnownCovenant(stranger->index));
    const float before = t.all[0]->GetRelation(stranger->index);
    t.all[0]->ChangeRelationWith(stranger->index, -20.0f);
    t.all[0]->ChangeRelation(stranger->index, 15.0f, true, nullptr, 1);
    EXPECT_FLOAT_EQ(t.all[0]->GetRelation(stranger->index), before);
    t.all[0]->ChangeRelationWith(t.all[1]->index, -20.0f);
    EXPECT_LT(t.all[0]->GetRelation(t.all[1]->index), 60.0f);
}

TEST_F(ActorCovenantReactionsTest, WarCapsTheRelationAndAnEndedPactDropsBelowItsNeed)
{
    ScopedRandom random(2);
    Three t;
    const CovenantDefinition* d = t.all[0]->GetDefinition();
    t.all[0]->SetRelation(t.all[1]->index, 100.0f);
    t.all[0]->DeclareWar(t.all[1], true);
    EXPECT_FLOAT_EQ(t.all[0]->GetRelation(t.all[1]->index), std::clamp(d->AgreementWarMaxRelation, 0.0f, 100.0f));
    t.all[0]->SetRelation(t.all[2]->index, 100.0f);
    t.all[0]->OnTreatyEnded(t.all[2], CovenantTreaty::Alliance);
    EXPECT_FLOAT_EQ(t.all[0]->GetRelation(t.all[2]->index), std::clamp(d->RelationForAlliance - 1.0f, 0.0f, 100.0f));
}
