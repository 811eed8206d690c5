/*
 * Drives the single steps by which CombatSystem turns raw damage into lost health: defence layers,
 * resistance, side factors, the cap for one attack and the split into damage over time. Steps are
 * first called directly with round numbers, and several tests then send a whole DamageList through
 * ApplyDamage to show that the step holds there too. The tuning lives in the shared g_gameData:
 * StepsWorld sets a baseline in its constructor, and a test changes single entries before the call
 * they are meant to affect.
 */
#include "server/CombatSystem.h"

#include "server/CombatTestSupport.h"
#include "gamedata/DamageList.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"

#include <gtest/gtest.h>


using combattest::Living;

namespace
{
// Its maximum health survives the recalculation an added effect brings.
struct Sturdy : Living
{
    // Equals the health the cap test gives its target, so a quarter of it stays 50 before and
    // after the effect is added.
    int CalculateMaxHealth() const override { return 200; }
};

struct StepsWorld : combattest::CombatWorld
{
    StepsWorld()
    {
        g_gameData->InanimatePoisonImmune = true;
        // With nothing added per level, the reasonable resistance is the base of 10 whatever the
        // level of the fighters.
        g_gameData->ResistanceReasonablePerLevel = 0.0f;
        g_gameData->ResistanceReasonableBase = 10.0f;
        g_gameData->ResistanceMaxPercent = 0.75f;
    }
};
} // namespace

TEST(CombatDamageStepsTest, DefenceLayersTakeDamageLayerByLayer)
{
    StepsWorld w;
    Living* t = w.Target(100);
    // A layer given as 0 also gets a maximum of 0, so the target has no such layer at all rather
    // than a drained one.
    auto layers = [&](int shields, int plating) {
        t->SetStat(CharacterStat::MaxShields, shields ? 10 : 0);
        t->SetStat(CharacterStat::Shields, shields);
        t->SetStat(CharacterStat::MaxArmorPlating, plating ? 100 : 0);
        t->SetStat(CharacterStat::ArmorPlating, plating);
    };
    const int fire = DamageType::Fire;
    g_gameData->DamageAgainstShields[fire] = 2.0f;
    layers(4, 0);
    // 10 at factor 2 against 4 shields: 4 points of shields, 8 damage left for the structure.
    EXPECT_EQ(w.combat.ApplyDefenceLayers(t, fire, 10), 12);
    // 2 damage at factor 2 is 4 points, exactly the shields. They still stand after the call
    // before, so this step works out amounts without draining the stats.
    EXPECT_EQ(w.combat.ApplyDefenceLayers(t, fire, 2), 4); // within the shields
    // Factor 0 makes plating a wall: the shields use up 2 of the 10 damage for 4 points, and the
    // other 8 end at the plating.
    g_gameData->DamageAgainstArmorPlating[fire] = 0.0f;
    layers(4, 50);
    EXPECT_EQ(w.combat.ApplyDefenceLayers(t, fire, 10), 4); // the plating stops what the shields let pass
    g_gameData->DamageAgainstShields[fire] = 0.0f;
    EXPECT_EQ(w.combat.ApplyDefenceLayers(t, fire, 10), 0); // shields stop the type
    // The zero factors for shields and plating are still set, but without those layers only the
    // structure factor counts: 10 x 0.5 = 5.
    layers(0, 0);
    g_gameData->DamageAgainstStructure[fire] = 0.5f;
    EXPECT_EQ(w.combat.ApplyDefenceLayers(t, fire, 10), 5);
}

TEST(CombatDamageStepsTest, ResistanceSidesAndPoison)
{
    StepsWorld w;
    Living* t = w.Target(100);
    Sentient* a = w.Make();
    t->SetStat(CharacterStat::ResistanceFire, 0);
    EXPECT_EQ(w.combat.ApplyResistance(t, a, DamageType::Fire, 40), 40);
    // Negative resistance does not raise the damage: 40 stays 40.
    t->SetStat(CharacterStat::ResistanceFire, -20);
    EXPECT_EQ(w.combat.ApplyResistance(t, a, DamageType::Fire, 40), 40);
    t->SetStat(CharacterStat::ResistanceFire, 10000); // far above reasonable: at most 75% goes
    EXPECT_EQ(w.combat.ApplyResistance(t, a, DamageType::Fire, 40), 10);

    Sentient* stone = w.Target<Sentient>(100); // inanimate
    EXPECT_EQ(w.combat.ApplyResistance(stone, a, DamageType::Poison, 40), 0);
    EXPECT_EQ(w.combat.ApplyResistance(t, a, DamageType::Poison, 40), 40);
    DamageList poison;
    poison.AddRange(DamageType::Poison, 20, 20);
    // Every type would now split, so poison that reached the split before the immunity was applied
    // would leave an effect on the stone.
    g_gameData->DamageOverTimePercent.fill(0.5f);
    EXPECT_EQ(w.combat.ApplyDamage(a, stone, poison, false, false, nullptr, false), 0);
    EXPECT_TRUE(stone->GetStatusEffects().empty()); // nothing split into damage over time

    t->flags |= EntityBase::kFlagTakeNoDamage;
    EXPECT_EQ(w.combat.ScaleDamageBySides(a, t, 50), 0);
}

TEST(CombatDamageStepsTest, TheCapHoldsOverEveryEntryOfOneAttack)
{
    StepsWorld w;
    Sturdy* t = w.Target<Sturdy>(200);
    Sentient* a = w.Make();
    t->AddStatusEffectByName("EffectDamageCapQuarter", nullptr, 1, 0); // recalculates: 200 again
    t->health = 200;
    // The second argument is what this attack has already dealt. The cap is 200 / 4 = 50, so after
    // 30 only 20 more pass, and after 50 nothing.
    EXPECT_EQ(w.combat.CapDamageAtOnce(t, 0, 30), 30);
    EXPECT_EQ(w.combat.CapDamageAtOnce(t, 30, 30), 20);
    EXPECT_EQ(w.combat.CapDamageAtOnce(t, 50, 30), 0);

    DamageList list;
    for (int type : {DamageType::Fire, DamageType::Cold, DamageType::Lightning})
        list.AddRange(type, 30, 30);
    // Each entry of 30 is below the cap by itself; taken together they give 30 + 20 + 0 = 50, not
    // 90.
    EXPECT_EQ(w.combat.ApplyDamage(a, t, list, false, false, nullptr, false), 50);
    EXPECT_EQ(t->health, 150);
}

TEST(CombatDamageStepsTest, DamageOverTimeSplitsIntoTheTypesEffect)
{
    StepsWorld w;
    Living* t = w.Target(100);
    Sentient* a = w.Make();
    g_gameData->DirectDamagePercent[DamageType::Fire] = 0.5f;
    g_gameData->DamageOverTimePercent[DamageType::Fire] = 0.5f;
    EXPECT_EQ(w.combat.SplitDamageOverTime(DamageType::Fire, t, a, 20), 10);
    EXPECT_TRUE(t->HasStatusEffect("StatusEffectBasicFireDamage"));
    // Damage that is itself over time is not split again.
    DamageList list;
    list.AddRange(DamageType::Fire, 20, 20);
    // A fresh target is needed, because the first one already carries the fire effect.
    Living* u = w.Target(100);
    EXPECT_EQ(w.combat.ApplyDamage(a, u, list, true, false, nullptr, false), 20);
    EXPECT_FALSE(u->HasStatusEffect("StatusEffectBasicFireDamage"));
}

// Two covenants at odds: a member of one takes the PvP factor from a member of the other, but the
// other's lifestone takes the full blow.
TEST(CombatDamageStepsTest, OnlyMembersTakeThePvpFactorNeverTheirCovenantsLifestone)
{
    StepsWorld w;
    g_gameData->PvpDamageMult = 0.5f;
    auto* players = new PlayerCovenant;
    auto* clan = new ActorCovenant;
    w.server.game->AddCovenant(players);
    w.server.game->AddCovenant(clan);
    Sentient* raider = w.Make();
    raider->covenantIndex = players->index;
    Living* member = w.Target(100);
    member->covenantIndex = clan->index;
    Living* stone = w.Target(100);
    clan->SetLifestone(stone);
    EXPECT_EQ(w.combat.ScaleDamageBySides(raider, stone, 100), 100);
    EXPECT_EQ(w.combat.ScaleDamageBySides(raider, member, 100), 50);
    // Drops the covenant's reference to the stone before the world goes out of scope.
    clan->lifestone = SafePointer();
}
