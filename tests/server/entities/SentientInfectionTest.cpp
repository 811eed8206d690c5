/*
 * Follows the zombie infection from catching it through its stages to turning or being cured.
 * Progress is read in several ways that must agree: state flags 1 to 3, the infected and carrier
 * bits, the named status effects and the hint numbers sent to players. Chances are set to 0 or 1
 * so that a random draw cannot change the outcome. Infect has to come before AdvanceInfection, and
 * CheckZombieTurn follows the second stage.
 */
#include "server/entities/SentientTestSupport.h"

#include "server/CombatSystem.h"

#include <gtest/gtest.h>

using sentienttest::SentientServer;

namespace
{
// The overrides open the gates that keep an ordinary sentient from being infected. Turning is only
// counted, so the same object can still be examined afterwards.
struct Villager : Sentient
{
    bool IsInanimate() const override { return false; }
    bool CanBeInfected() const override { return true; }
    bool CanTurnIntoZombie() const override { return true; }
    void TurnIntoZombie() override { ++turns; }
    int turns = 0;
};

// Carriers are switched off by default, so an infection is an ordinary one unless a test raises
// the chance to 1.
struct InfectionWorld : SentientServer
{
    InfectionWorld() : SentientServer(servertest::ServerFixture("combat.gdb"))
    {
        g_gameData->ZombieInfectionCarrierChance = 0.0f;
        g_gameData->ZombieHealLevelBoost = 2;
        g_gameData->MinZombieHealLevelMult = 0.0f;
        // The callback keeps a pointer to this world, so the world must not be copied or moved
        // while it is set.
        g_game->setPlayerFlagNear = [this](const Entity*, int flag) { hints.push_back(flag); };
    }
    std::vector<int> hints;
};

// Unlike a yes-or-no query, the count shows duplicates. Ended effects still in the list are
// skipped, and so is an effect without an entry, before its name is read.
int CountEffect(const Sentient& s, const std::string& name)
{
    int n = 0;
    for (const StatusEffect* e : s.GetStatusEffects())
        n += !e->Removed && e->GetEntry() && e->GetEntry()->Name() == name;
    return n;
}
} // namespace

TEST(SentientInfectionTest, InfectionIsOnceAndOnlyForThoseWhoCanCatchIt)
{
    InfectionWorld w;
    Sentient* plain = w.Make();
    plain->Infect();
    EXPECT_FALSE(plain->HasStateFlag(1));

    Villager* v = w.Make<Villager>();
    v->Infect();
    EXPECT_TRUE(v->HasStateFlag(1));
    EXPECT_EQ(v->flags & Sentient::kFlagInfected, Sentient::kFlagInfected);
    // With the chance now at 1, a second draw would be sure to set the carrier bit. It stays
    // clear, and the effect and hint counts stay at one, so the repeat call stopped early.
    g_gameData->ZombieInfectionCarrierChance = 1.0f;
    v->Infect(); // a second infection changes nothing
    EXPECT_EQ(v->flags & Sentient::kFlagCarrier, 0u);
    EXPECT_EQ(CountEffect(*v, "StatusEffectZombieInfectionStage1"), 1);
    EXPECT_EQ(w.hints, std::vector<int>{91});

    // Advancing swaps the first stage's effect for the second's, so the two are never active
    // together here.
    v->AdvanceInfection();
    EXPECT_TRUE(v->HasStateFlag(2));
    EXPECT_EQ(CountEffect(*v, "StatusEffectZombieInfectionStage1"), 0);
    EXPECT_EQ(CountEffect(*v, "StatusEffectZombieInfectionStage2"), 1);
    v->CheckZombieTurn(false);
    EXPECT_TRUE(v->HasStateFlag(3));
    EXPECT_EQ(v->turns, 1);
}

// The carrier reaches the second stage like the others, but the unforced check leaves it there;
// only the forced one sets flag 3 and turns it.
TEST(SentientInfectionTest, ACarrierTurnsOnlyWhenForced)
{
    InfectionWorld w;
    g_gameData->ZombieInfectionCarrierChance = 1.0f;
    Villager* v = w.Make<Villager>();
    v->Infect();
    ASSERT_NE(v->flags & Sentient::kFlagCarrier, 0u);
    v->AdvanceInfection();
    EXPECT_EQ(CountEffect(*v, "StatusEffectZombieCarrierStage2"), 1);
    v->CheckZombieTurn(false);
    EXPECT_FALSE(v->HasStateFlag(3));
    EXPECT_EQ(v->turns, 0);
    v->CheckZombieTurn(true);
    EXPECT_TRUE(v->HasStateFlag(3));
    EXPECT_EQ(v->turns, 1);
    EXPECT_EQ(w.hints.back(), 96);
}

TEST(SentientInfectionTest, ACureRemovesEveryStageAndLeavesImmunity)
{
    InfectionWorld w;
    Villager* v = w.Make<Villager>();
    v->Infect();
    // A second copy of stage one and a carrier effect that this villager would not have show that
    // the cure clears all matches of all stages, not just the current one.
    v->AddStatusEffectByName("StatusEffectZombieInfectionStage1", v, 1, 0);
    v->AddStatusEffectByName("StatusEffectZombieCarrierStage2", v, 1, 0);
    ASSERT_EQ(CountEffect(*v, "StatusEffectZombieInfectionStage1"), 2);
    v->CureInfection(true);
    for (const char* name : {"StatusEffectZombieInfectionStage1", "StatusEffectZombieCarrierStage1",
                             "StatusEffectZombieInfectionStage2", "StatusEffectZombieCarrierStage2"})
        EXPECT_EQ(CountEffect(*v, name), 0) << name;
    EXPECT_EQ(CountEffect(*v, "StatusEffectZombieInfectionCuredImmunity"), 1);
    EXPECT_FALSE(v->HasStateFlag(1));
    EXPECT_FALSE(v->HasStateFlag(2));
}

TEST(SentientInfectionTest, DamageOfACuringTypeCuresTheFirstStageOnly)
{
    InfectionWorld w;
    g_gameData->HealFirstStageZombieInfectionChanceDamage[DamageType::Fire] = 1.0f;
    Villager* v = w.Make<Villager>();
    // Health is set to 50 so that a hit of 50 is the whole of it, and the chance of 1 for fire
    // applies in full.
    v->maxHealth = v->health = 50;
    v->Infect();
    v->InfectionOnDamage(DamageType::Cold, 50); // no chance for cold
    EXPECT_TRUE(v->HasStateFlag(1));
    v->InfectionOnDamage(DamageType::Fire, 50); // the whole health: exactly the fire chance
    EXPECT_FALSE(v->HasStateFlag(1));
    EXPECT_EQ(w.hints.back(), 106);

    v->Infect();
    v->AdvanceInfection();
    v->InfectionOnDamage(DamageType::Fire, 50); // the second stage cannot be burnt out
    EXPECT_TRUE(v->HasStateFlag(2));
}

TEST(SentientInfectionTest, TheHealersLevelClampsTowardThePatient)
{
    InfectionWorld w;
    Villager* v = w.Make<Villager>();
    v->SetStat(CharacterStat::Level, 10);
    const struct
    {
        int healer;
        float minimum, factor;
    } rows[] = {{1, 0.0f, 0.15f},   // counts as 3: 1 + the boost of 2
                {8, 0.0f, 0.5f},    // raised to the patient's 10
                {20, 0.0f, 1.0f},   // above the patient: its own level
                {1, 0.3f, 0.3f}};   // the least factor
    for (const auto& row : rows)
    {
        g_gameData->MinZombieHealLevelMult = row.minimum;
        EXPECT_FLOAT_EQ(v->GetInfectionHealFactor(row.healer), row.factor) << row.healer;
    }
    v->Infect();
    // A healer of level 20 has factor 1, which with a chance of 1 makes the cure certain.
    v->HealInfection(20, 1.0f);
    EXPECT_FALSE(v->HasStateFlag(1));
}
