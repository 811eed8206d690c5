/*
 * Puts status effects on recording sentients and checks how they tick, merge, absorb, change
 * stats, react to events and end. The effect entries are text in this file, joined to the combat
 * fixture data, so each expected number can be followed back to the entry a test names. A test
 * builds a Fixture, makes carriers with Being and puts effects on them with Add. It then drives
 * time through UpdateStatusEffects, events through SendBehaviorEvent, or one effect method
 * directly. The last two tests cover the chain of value modifiers taken from a sentient for
 * repeated use.
 */
#include "server/entities/StatusEffect.h"

#include "gamedata/DamageList.h"
#include "server/CombatTestSupport.h"
#include "server/FactionSystem.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
// TestRecorded sets one field for each of the five steps that Recorder logs. It and
// TestRemoveOnDeath carry CanAddToDead because a test puts both on a dead carrier. The tests work
// out their expected values from these numbers, so changing one here means changing the sums
// there.
const char* const kEffects = R"(
TestRecorded
{
	Type StatusEffect
	CanAddToDead 1
	TickTime 1
	TotalTime 2
	StaminaChange 1
	BasicRegen 1
	InsanityChange 1
	HappinessChange 1
	MoraleChange 1
}

TestPoisonHalf
{
	Type StatusEffect
	TickTime 1
	TotalTime 100
	HealthChange -2.5
	DamageType Magic
}

TestPoison
{
	Type StatusEffect
	TickTime 1
	TotalTime 10
	HealthChange -5
	DamageType Magic
	EffectType Combine
	GroupName TestPoison
}

TestShield
{
	Type StatusEffect
	Forever 1
	AbsorbDamage 10
}

TestAura
{
	Type StatusEffect
	Forever 1
	TickTime 1
	Aura 1
	AuraDistance 100
	AuraStatusEffect TestTouch
}

TestTouch
{
	Type StatusEffect
	TickTime 1
	TotalTime 2
	HealthChange 1
	EffectType OnlyOneKeepOldResetTime
	GroupName TestTouch
}

TestStrengthTime
{
	Type StatusEffect
	TotalTime 10
	StrengthTime 3
	StrengthEffectEasy 2
}

TestStrengthTimeToNothing
{
	Type StatusEffect
	TotalTime 10
	StrengthTime 3
	StrengthEffectEasy 0
}

TestHealer
{
	Type StatusEffect
	TickTime 1
	TotalTime 5
	HealthChange 10
	HealingModifiedByInflicterHealth 1
}

TestNoStrength
{
	Type StatusEffect
	TickTime 1
	TotalTime 5
	HealthChangePercent -0.1
	DamageType Magic
}

TestPlain
{
	Type StatusEffect
	Forever 1
}

TestRemoveOnDeath
{
	Type StatusEffect
	Forever 1
	CanAddToDead 1
	RemoveOnDeath 1
}
)";

// The end conditions, one entry each, in the order the effect tests them.
const char* const kEndConditions = R"(
End1 { Type StatusEffect Forever 1 RemoveOnDeath 1 }
End2 { Type StatusEffect Forever 1 MustRemainUnknown 1 }
End3 { Type StatusEffect Forever 1 MustHavePower 1 StatChangeMaxPower 10 }
End4 { Type StatusEffect Forever 1 MaxHealthPercent 0.5 }
End5 { Type StatusEffect Forever 1 MustHaveNoEnemy 1 }
End6 { Type StatusEffect Forever 1 MustHaveLeader 1 }
End7 { Type StatusEffect Forever 1 MustFocus 1 }
End8 { Type StatusEffect Forever 1 MustHaveInflicter 1 }
End9 { Type StatusEffect Forever 1 ItemSetEffect 1 }
End10 { Type StatusEffect Forever 1 MustBeUnderground 1 }
End11 { Type StatusEffect Forever 1 MustBeBelowHealth 0.5 }
End12 { Type StatusEffect Forever 1 MustHaveAtLeastXEnemies 1 AuraDistance 100 }
End13 { Type StatusEffect Forever 1 MustBeInEscapePod 1 }
)";

// Reactions, stat shares, damage and the visible parts.
const char* const kReactions = R"(
BreakOnMove { Type StatusEffect Forever 1 RemoveOnEvent Move }
BreakFocus { Type StatusEffect Forever 1 MustFocus 1 }
BreakPartialFocus { Type StatusEffect Forever 1 MustPartiallyFocus 1 }
BreakSkillUse { Type StatusEffect Forever 1 SkillUseBreaks 1 }
BreakDamage { Type StatusEffect Forever 1 DamageBreaks 1 }
BreakAttacked { Type StatusEffect Forever 1 AttackedBreaks 1 }
TestMovingPoison { Type StatusEffect TickTime 1 TotalTime 100 HealthChange -4 DamageType Magic OnlyDamageWhenMoving 1 }
TestThorns { Type StatusEffect Forever 1 DamageOnHit 6 DamageType Magic }
TestStats { Type StatusEffect Forever 1 StatChangeStrength 5 StatChangeArmor 7 CantMove 1 }
TestRaidStats { Type StatusEffect Forever 1 StatChangeStrength 5 OnlyWhenRaiding 1 }
TestLifeSteal { Type StatusEffect Forever 1 LifeSteal 0.5 }
TestFireShare { Type StatusEffect Forever 1 ExtraMinDamagePercentFire 50 ExtraMaxDamagePercentFire 50 }
TestElemental { Type StatusEffect Forever 1 ExtraMinDamagePercentElemental 100 ExtraMaxDamagePercentElemental 100 }
TestBurnAround { Type StatusEffect TickTime 1 TotalTime 10 HealthChange -3 DamageType Magic DamageOthersRange 50 }
TestLeash { Type StatusEffect Forever 1 TickTime 1 BreakHoldChance 1 }
TestDisguise { Type StatusEffect TotalTime 1 FactionChange Disguised }
TestEmpowered { Type StatusEffect Forever 1 DynamicStatChangeGeneralPower 1 }
TestLook { Type StatusEffect TotalTime 1 ModelChange Effects/disguise.mdl ShowSurface 3 }
TestFightUp { Type StatusEffect Forever 1 DynamicStatChangeFighting 0.1 DynamicStatMultFighting 0.3 }
TestFightDown { Type StatusEffect Forever 1 DynamicStatChangeFighting -7.7 DynamicStatMultFighting -0.45 }
TestFightNone { Type StatusEffect Forever 1 DynamicStatChangeFighting 0 }
TestFightRaid { Type StatusEffect Forever 1 DynamicStatChangeFighting 3 OnlyWhenRaiding 1 }
)";

// Health that the recalculation after an added effect keeps, a target to aim at, a busy flag, and the
// tick steps that leave no trace of their own written down in order.
struct Recorder : combattest::Living
{
    // A fixed 1000 makes health easy to read as a share: 250 is a quarter and 500 a half in the
    // healing test.
    int CalculateMaxHealth() const override { return 1000; }
    // Null unless a test sets aim, so a plain carrier has no target.
    Entity* GetTarget() const override { return aim; }
    bool IsBusy() const override { return busy; }
    void ChangeStamina(int amount) override
    {
        // Logged and then passed on, unlike the four steps below, which only log.
        log.push_back("stamina");
        Sentient::ChangeStamina(amount);
    }
    // Does not call the base, so no regeneration slips into the health values that tests compare
    // exactly.
    void Regenerate() override { log.push_back("regen"); }
    void AddInsanity(float amount) override
    {
        (void)amount;
        log.push_back("insanity");
    }
    void ChangeHappiness(float amount, int a, int b) override
    {
        (void)amount;
        (void)a;
        (void)b;
        log.push_back("happiness");
    }
    void ChangeMorale(int amount) override
    {
        (void)amount;
        log.push_back("morale");
    }

    // Not owned; it points to another being of the same world.
    Entity* aim = nullptr;
    bool busy = false;
    std::vector<std::string> log;
};

} // namespace

namespace
{
// SentientServer with this file's entries and the combat system, as CombatWorld sets it up.
struct Fixture : sentienttest::SentientServer
{
    // The base class is built first, with all entries in one text, then the level table and the
    // combat system, and only then does the body run. Destruction goes the other way, so the
    // combat system and the level table are gone before the server is.
    Fixture() : SentientServer(servertest::ServerFixture("combat.gdb") + kEffects + kEndConditions + kReactions),
          levels(1)
    {
        // Factors of 1 and additions of 0 let the numbers of the entries arrive unscaled: a
        // HealthChange of -4 takes 1000 to 996.
        g_gameData->DirectDamagePercent.fill(1.0f);
        g_gameData->DamageOverTimePercent.fill(0.0f);
        g_gameData->DamageAgainstShields.fill(1.0f);
        g_gameData->DamageAgainstArmorPlating.fill(1.0f);
        g_gameData->DamageAgainstStructure.fill(1.0f);
        // With a base of 0 only the effects count, so TestEmpowered's 1 gives a factor of 1 + 1 =
        // 2.
        g_gameData->DynamicStatBase.fill(0.0f);
        g_gameData->UseDurability = false;
        server.game->CreateLevelStates(1);
    }

    // Makes a carrier on level 0 of the running game. Without an x, all beings stand on the same
    // spot, so tests about distance pass their own.
    Recorder* Being(int health = 1000, float x = 10.0f)
    {
        auto* r = new Recorder;
        r->position = WorldPos2(0, x, 10.0f);
        server.game->AddEntity(r, 0, true);
        r->RecalculateStats(true);
        // Health and the defensive stats are written after the recalculation, which would
        // overwrite them. With the defences at 0, a blow or tick loses nothing on its way.
        r->health = health;
        for (int stat : {CharacterStat::Defense, CharacterStat::Armor, CharacterStat::Block, CharacterStat::Parry,
                         CharacterStat::Deflection, CharacterStat::Dodge, CharacterStat::Evade})
            r->SetStat(stat, 0);
        return r;
    }

    // Puts the effect on by name and looks it up again from the back of the list, so of several
    // with the same entry it gives the last. When the new effect was merged into an old one it
    // gives that old one, and null when the carrier holds none.
    static StatusEffect* Add(Sentient* s, const std::string& name, Entity* inflicter = nullptr, int level = 1)
    {
        s->AddStatusEffectByName(name, inflicter, level, 0);
        for (auto it = s->GetStatusEffects().rbegin(); it != s->GetStatusEffects().rend(); ++it)
            if ((*it)->GetEntry() == Entry(name))
                return *it;
        return nullptr;
    }

    servertest::ScopedLevelTable levels;
    combattest::ScopedCombatSystem combat;
};
} // namespace

TEST(StatusEffectTest, EachEndConditionEndsTheEffect)
{
    Fixture w;
    using Make = std::function<void(Recorder&, StatusEffect&)>;
    // Kept as a named object because the check at the end of the loop recognises the cases without
    // a setup step by the type of this lambda.
    const Make nothing = [](Recorder&, StatusEffect&) {};
    // make: what the test does to meet the condition; nothing where the plain carrier meets it
    // (full health, no leader, no set, level 0, no enemy, not a player).
    const struct
    {
        const char* entry;
        Make make;
    } cases[] = {
        {"End1", [](Recorder& r, StatusEffect&) { r.health = 0; }},
        {"End2", [&w](Recorder& r, StatusEffect&) {
             g_gameData->CanAlwaysSeeInSameLevel = true; // an enemy near counts only when seen
             r.AddHatedBy(w.Being(1000, 40.0f));
         }},
        {"End3", [](Recorder& r, StatusEffect&) { r.SetStat(CharacterStat::Power, 0); }},
        {"End4", nothing},
        {"End5", [&w](Recorder& r, StatusEffect&) { r.aim = w.Being(); }},
        {"End6", nothing},
        {"End7", [](Recorder& r, StatusEffect&) { r.busy = true; }},
        {"End8", [](Recorder&, StatusEffect& e) { e.inflicter = nullptr; }},
        {"End9", nothing},
        {"End10", nothing},
        {"End11", nothing},
        {"End12", nothing},
        {"End13", nothing},
    };
    // All cases share one world; a new carrier and a new inflicter in each round keep one case's
    // effect off the next one's carrier.
    for (const auto& c : cases)
    {
        Recorder* r = w.Being();
        Recorder* inflicter = w.Being();
        StatusEffect* effect = Fixture::Add(r, c.entry, inflicter);
        ASSERT_NE(effect, nullptr) << c.entry;
        // Filled after Add because End3's own entry raises the maximum by 10. With power in hand
        // its condition is not met yet, and the setup step can then bring it about by setting 0.
        r->SetStat(CharacterStat::Power, r->GetStat(CharacterStat::MaxPower));
        const bool before = effect->ShouldEnd(*r);
        c.make(*r, *effect);
        EXPECT_TRUE(effect->ShouldEnd(*r)) << c.entry;
        // Every lambda has a type of its own, so the types are equal only where the case holds
        // nothing. In the other cases the effect must not have been due to end beforehand, which
        // proves that the setup step made the difference.
        if (c.make.target_type() != nothing.target_type())
        {
            EXPECT_FALSE(before) << c.entry << ": the condition the test sets was not met before";
        }
    }
    Recorder* r = w.Being();
    // The counterpart: an entry with no end condition must not ask to end, so a ShouldEnd that is
    // true for everything would fail here.
    EXPECT_FALSE(Fixture::Add(r, "TestPlain")->ShouldEnd(*r));
}

TEST(StatusEffectTest, ATickRunsItsStepsInOrderAndADeadCarriersEffectNeitherTicksNorExpires)
{
    Fixture w;
    Recorder* r = w.Being();
    StatusEffect* effect = Fixture::Add(r, "TestRecorded");
    ASSERT_NE(effect, nullptr);
    // One second is one TickTime, so one tick runs. The whole log is compared, so a step that ran
    // twice would fail as much as one out of place.
    r->UpdateStatusEffects(1.0f);
    const std::vector<std::string> order = {"stamina", "regen", "insanity", "happiness", "morale"};
    EXPECT_EQ(r->log, order);

    Recorder* dead = w.Being();
    // Health goes to 0 before the effects are added, so they meet a carrier that is already dead.
    dead->health = 0;
    Fixture::Add(dead, "TestRecorded");
    Fixture::Add(dead, "TestRemoveOnDeath");
    ASSERT_EQ(dead->GetStatusEffects().size(), 2u) << "both may be put on the dead";
    // Five seconds are well past the 2 s total of TestRecorded, yet it must stay: its time stands
    // still on the dead, while the end condition of the other effect is still tested.
    for (int i = 0; i < 5; ++i)
        dead->UpdateStatusEffects(1.0f);
    EXPECT_TRUE(dead->log.empty()) << "no tick on the dead";
    ASSERT_EQ(dead->GetStatusEffects().size(), 1u) << "only the one that ends on death went";
    EXPECT_EQ(dead->GetStatusEffects()[0]->GetEntry(), Fixture::Entry("TestRecorded"));

    r->UpdateStatusEffects(1.0f); // its 2 s are up on a living carrier
    EXPECT_FALSE(r->HasStatusEffect("TestRecorded"));
}

// A change of -2.5 must cost 2 or 3, each about half the time, so that the average keeps the
// fraction. For 10000 independent rolls the standard deviation of the share is 0.005, so the
// tolerance of 0.02 is four of them wide.
TEST(StatusEffectTest, AFractionalChangeRoundsEitherWayByItsFraction)
{
    Fixture w;
    Recorder* r = w.Being(1000000);
    StatusEffect* poison = Fixture::Add(r, "TestPoisonHalf");
    ASSERT_NE(poison, nullptr);
    constexpr int kTicks = 10000;
    int threes = 0;
    for (int i = 0; i < kTicks; ++i)
    {
        // Refilled each round, so the loss is always read from the same start. ApplyHealthChange
        // is called directly, so the effect's timers play no part.
        r->health = 1000000;
        poison->ApplyHealthChange(*r, false);
        const int dealt = 1000000 - r->health;
        ASSERT_TRUE(dealt == 2 || dealt == 3) << dealt;
        threes += dealt == 3 ? 1 : 0;
    }
    EXPECT_NEAR(double(threes) / kTicks, 0.5, 0.02);
}

TEST(StatusEffectTest, AShieldTakesWhatItHoldsAndEndsWhenItIsSpent)
{
    const struct
    {
        int hit;
        int left;
        int points;
        bool removed;
    } cases[] = {{10, 0, 0, true}, {9, 0, 1, false}, {15, 5, 0, true}};
    // The shield holds 10. A hit of 9 is taken whole and leaves 1 point, a hit of 10 uses it up
    // exactly and already ends it, and a hit of 15 lets 5 through.
    for (const auto& c : cases)
    {
        Fixture w;
        Recorder* r = w.Being();
        StatusEffect* shield = Fixture::Add(r, "TestShield");
        int damage = c.hit;
        // The damage is passed by reference and reduced in place; what remains is what gets past
        // the shield.
        shield->AbsorbDamage(nullptr, damage);
        EXPECT_EQ(damage, c.left) << c.hit;
        EXPECT_EQ(shield->absorbPoints, c.points) << c.hit;
        // Removed is a mark on the effect. The object is still there to be read after it has been
        // spent.
        EXPECT_EQ(shield->Removed, c.removed) << c.hit;
    }
}

TEST(StatusEffectTest, CombinedPoisonsShareOutTheDamageLeftAndStartAfresh)
{
    Fixture w;
    Recorder* r = w.Being();
    StatusEffect* first = Fixture::Add(r, "TestPoison");
    ASSERT_NE(first, nullptr);
    // Set by hand as if 6 of the 10 s had passed: 4 ticks of 5 are still owed, 20 damage. The new
    // poison brings 50, and 70 over ten ticks is 7 each.
    first->DurationTimer.remaining = 4.0f;
    Fixture::Add(r, "TestPoison");
    // The second poison leaves no effect of its own; the first one carries the joint damage, so
    // the pointer to it stays in use below.
    ASSERT_EQ(r->GetEffectCount(Fixture::Entry("TestPoison")), 1);
    EXPECT_FLOAT_EQ(first->HealthChange, -7.0f); // (-5 x 10 + -5 x 4) / 10
    EXPECT_FLOAT_EQ(first->DurationTimer.remaining, 10.0f);
    EXPECT_EQ(first->Level, 1); // round(-7 / -5 x 1)
    const int before = r->health;
    // Advancing by exactly what the tick timer has left brings one tick, however much of the
    // interval had already run.
    r->UpdateStatusEffects(first->TickTimer.remaining);
    EXPECT_EQ(before - r->health, 7);
}

// The aura reaches 100. The near one stands 80 away and the far one 160. One second is the aura's
// TickTime, and the touch it gives lasts 2 s, so it is still there when checked.
TEST(StatusEffectTest, AnAuraReachesWhoStandsWithinItsDistanceOnly)
{
    Fixture w;
    Recorder* carrier = w.Being(1000, 100.0f);
    Recorder* near = w.Being(1000, 180.0f);
    Recorder* far = w.Being(1000, 260.0f);
    Fixture::Add(carrier, "TestAura");
    carrier->UpdateStatusEffects(1.0f);
    EXPECT_TRUE(near->HasStatusEffect("TestTouch"));
    EXPECT_FALSE(far->HasStatusEffect("TestTouch"));
    EXPECT_FALSE(carrier->HasStatusEffect("TestTouch")) << "the carrier is not its own receiver";
}

TEST(StatusEffectTest, StrengthTimeScalesTheDurationAgainAtEachRestartWithinItsRange)
{
    Fixture w;
    Recorder* r = w.Being();
    // The duration depends on the carrier's level, so the level is fixed before the effect is
    // added.
    r->SetStat(CharacterStat::Level, 1);
    // Level 1 against strength time 3, easy factor 2: 1 + (3 - 1) x (2 - 1) = 3.
    StatusEffect* e = Fixture::Add(r, "TestStrengthTime");
    EXPECT_FLOAT_EQ(e->DurationTimer.remaining, 30.0f);
    // A restart scales the duration already scaled, not the 10 s of the entry: 10 x 3 = 30, then
    // 30 x 3 = 90.
    e->StartDuration();
    EXPECT_FLOAT_EQ(e->DurationTimer.remaining, 90.0f);
    // Tripling 40 more times would go far beyond any sensible time, so the result must stop at the
    // upper limit.
    for (int i = 0; i < 40; ++i)
        e->StartDuration();
    EXPECT_FLOAT_EQ(e->DurationTimer.remaining, StatusEffect::kMaxDuration);

    // An easy factor of 0 turns the time to below nothing: the shortest duration stands instead.
    StatusEffect* gone = Fixture::Add(r, "TestStrengthTimeToNothing");
    // The same sum with a factor of 0 is 1 + (3 - 1) x (0 - 1) = -1, which would make -10 s out of
    // 10.
    EXPECT_FLOAT_EQ(gone->DurationTimer.remaining, StatusEffect::kMinDuration);
    // Even the shortest duration lets the effect be put on; it is the next update that takes it
    // off, and 0.05 s are enough for that.
    EXPECT_TRUE(r->HasStatusEffect("TestStrengthTimeToNothing"));
    r->UpdateStatusEffects(0.05f);
    EXPECT_FALSE(r->HasStatusEffect("TestStrengthTimeToNothing"));
}

TEST(StatusEffectTest, AnInflicterThatIsGoneLeavesTheCarrierAsTheSource)
{
    Fixture w;
    Recorder* r = w.Being(500);
    Recorder* healer = w.Being(250); // a quarter of its health
    StatusEffect* heal = Fixture::Add(r, "TestHealer", healer);
    ASSERT_EQ(heal->GetSource(), healer);
    heal->ApplyHealthChange(*r, false);
    EXPECT_TRUE(r->health == 502 || r->health == 503) << "10 x 0.25 rounds to 2 or 3: " << r->health;
    // From here on the healer must not be read again, by the test or by the effect, which has to
    // fall back on its carrier.
    w.server.game->DeleteEntity(healer, true);
    EXPECT_EQ(heal->GetSource(), r);
    // Put back to 500, since the first heal changed it. Half health gives 10 x 0.5 = 5 with no
    // fraction left to roll, so one exact result is expected.
    r->health = 500;
    heal->ApplyHealthChange(*r, false);
    EXPECT_EQ(r->health, 505) << "the carrier's own half health counts";
}

TEST(StatusEffectTest, AnEffectWithoutStrengthNeitherDividesByZeroNorDealsNothingOfItsPercent)
{
    Fixture w;
    Recorder* r = w.Being(1000);
    StatusEffect* e = Fixture::Add(r, "TestNoStrength");
    // The test means nothing unless the entry's strength is 0, so that is made sure of first.
    ASSERT_EQ(e->Strength, 0);
    e->CurrentStrength = 5; // weakened past its own strength: the flat change scales to 0, not by 1/0
    e->ApplyHealthChange(*r, false);
    // A tenth of 1000 is 100, and that is the whole loss; the percent part is not scaled down with
    // the flat one.
    EXPECT_EQ(r->health, 900);
}

TEST(StatusEffectTest, NoAttachedSkillFiresWithoutASkillChance)
{
    Fixture w;
    Recorder* r = w.Being();
    StatusEffect* e = Fixture::Add(r, "TestPlain");
    // The entry sets no chance, and not one of a hundred rolls may succeed. At a chance of 1 the
    // first roll has to.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(e->RollSkillChance());
    e->SkillChance = 1.0f;
    EXPECT_TRUE(e->RollSkillChance());
}

TEST(StatusEffectTest, BehaviourEventsBreakTheEffectsThatAskForIt)
{
    const struct
    {
        const char* entry;
        int kind;
        bool removed;
    } cases[] = {
        {"BreakOnMove", SimpleEvent::Move, true},          {"BreakOnMove", SimpleEvent::UseSkill, false},
        {"BreakFocus", SimpleEvent::Move, true},           {"BreakFocus", SimpleEvent::UseSkill, true},
        {"BreakPartialFocus", SimpleEvent::Move, false},   {"BreakPartialFocus", SimpleEvent::UseSkill, true},
        {"BreakSkillUse", SimpleEvent::SkillFinished, true}, {"BreakSkillUse", SimpleEvent::UseSkill, false},
        {"BreakDamage", SimpleEvent::Hit, true},           {"BreakDamage", SimpleEvent::DamageOverTime, true},
        {"BreakDamage", SimpleEvent::Attacked, false},     {"BreakAttacked", SimpleEvent::Attacked, true},
    };
    // Most entries come with an event that breaks them and one that does not, so an effect that
    // ended on everything would fail. Full focus breaks on a move and on a skill, partial focus
    // only on the skill. SkillUseBreaks waits for the skill to finish, and DamageBreaks needs
    // damage, not just an attack.
    for (const auto& c : cases)
    {
        Fixture w;
        Recorder* r = w.Being();
        StatusEffect* e = Fixture::Add(r, c.entry);
        r->SendBehaviorEvent(c.kind, -1);
        EXPECT_EQ(e->Removed, c.removed) << c.entry << " " << c.kind;
    }
}

TEST(StatusEffectTest, AMovingDamageHurtsOnMovesAtMostOnceASecondAndNeverOnTicks)
{
    Fixture w;
    Recorder* r = w.Being(1000);
    Fixture::Add(r, "TestMovingPoison");
    r->UpdateStatusEffects(1.0f);
    EXPECT_EQ(r->health, 1000) << "a tick deals nothing";
    // The limit of once a second goes by the game's clock, which UpdateStatusEffects does not
    // stand in for here, so the test moves elapsed itself. The first move costs 4, a second at the
    // same time nothing, and one a second later 4 again.
    w.server.game->elapsed = GameTime::AddSeconds(w.server.game->elapsed, 5.0f);
    r->SendBehaviorEvent(SimpleEvent::Move, 0);
    EXPECT_EQ(r->health, 996);
    r->SendBehaviorEvent(SimpleEvent::Move, 0);
    EXPECT_EQ(r->health, 996) << "the same moment again";
    w.server.game->elapsed = GameTime::AddSeconds(w.server.game->elapsed, 1.0f);
    r->SendBehaviorEvent(SimpleEvent::Move, 0);
    EXPECT_EQ(r->health, 992);
}

TEST(StatusEffectTest, ThornsHurtTheHitterAndAnAreaEffectSparesItsCarrier)
{
    Fixture w;
    Recorder* r = w.Being(1000);
    Recorder* hitter = w.Being(1000, 30.0f);
    Fixture::Add(r, "TestThorns");
    // The event names the hitter by its entity id, and the thorns deal their 6 to that one: 1000
    // becomes 994 while the carrier loses nothing.
    r->SendBehaviorEvent(SimpleEvent::Hit, hitter->entityId);
    EXPECT_EQ(hitter->health, 994);
    EXPECT_EQ(r->health, 1000);

    // The second group stands 270 or more from the first, out of the range of 50. Inside it, one
    // being is 40 away and loses 3, the other is 200 away and loses nothing.
    Recorder* burner = w.Being(1000, 300.0f);
    Recorder* close = w.Being(1000, 340.0f);
    Recorder* away = w.Being(1000, 500.0f);
    Fixture::Add(burner, "TestBurnAround");
    burner->UpdateStatusEffects(1.0f);
    EXPECT_EQ(burner->health, 1000);
    EXPECT_EQ(close->health, 997);
    EXPECT_EQ(away->health, 1000);
}

TEST(StatusEffectTest, StatChangesCountOnceInTheirPassAndOnlyWhileActive)
{
    Fixture w;
    Recorder* r = w.Being();
    // Being set armor and other stats to 0 by hand. This brings back the calculated values, so
    // that before and after come from the same calculation.
    r->RecalculateStats(false);
    const int strength = r->GetStat(CharacterStat::Strength);
    const int armor = r->GetStat(CharacterStat::Armor);
    StatusEffect* e = Fixture::Add(r, "TestStats");
    EXPECT_EQ(r->GetStat(CharacterStat::Strength), strength + 5);
    // Only a lower bound: the armor may rise by more than the 7 of the entry.
    EXPECT_EQ(r->GetStat(CharacterStat::Armor) - armor >= 7, true);
    EXPECT_EQ(r->GetStat(CharacterStat::Movement), 0);
    int value = 10;
    // The armor change must add nothing in passes 2 and 3. A result of 17 would mean that the 7 is
    // counted again in a later pass.
    for (int pass : {2, 3})
    {
        e->ApplyStatModifier(CharacterStat::Armor, value, pass);
        EXPECT_EQ(value, 10) << pass;
    }
    r->RemoveStatusEffectsByName("TestStats");
    // The strength is back without a recalculation by the test, so the removal has to see to it.
    EXPECT_EQ(r->GetStat(CharacterStat::Strength), strength);

    Fixture::Add(r, "TestRaidStats"); // no covenant raids: the change waits
    EXPECT_EQ(r->GetStat(CharacterStat::Strength), strength);
}

TEST(StatusEffectTest, ALandedBlowStealsLifeAndShareEffectsAddTheirRanges)
{
    Fixture w;
    Recorder* r = w.Being(500);
    Recorder* victim = w.Being(1000, 30.0f);
    Fixture::Add(r, "TestLifeSteal");
    // Half of the 20 dealt comes back as health: 500 + 10.
    r->OnDealHit(20, victim, true, false, false, false, false, false);
    EXPECT_EQ(r->health, 510);

    Recorder* s = w.Being();
    Fixture::Add(s, "TestFireShare");
    DamageList own;
    // The base totals are taken first and apart, because the fire range is expected to be half of
    // them in whole numbers: a low of 5 would give 2.
    s->GetBaseDamageList(own);
    int low = 0;
    int high = 0;
    own.GetTotals(low, high);
    DamageList list;
    s->BuildDamageList(nullptr, nullptr, list);
    // With false the list is only searched and nothing is added, so a missing fire range comes
    // back as null and fails the check.
    const DamageRange* fire = list.FindOrAdd(DamageType::Fire, false);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->min, low / 2);
    EXPECT_EQ(fire->max, high / 2);

    Recorder* e = w.Being();
    StatusEffect* elemental = Fixture::Add(e, "TestElemental");
    DamageList rolled;
    e->BuildDamageList(nullptr, nullptr, rolled);
    // The element is drawn from 1 to 4, so the test asks for the range of whichever one came up.
    EXPECT_GE(elemental->explosionElement, 1);
    EXPECT_LE(elemental->explosionElement, 4);
    EXPECT_NE(rolled.FindOrAdd(elemental->explosionElement, false), nullptr);
}

TEST(StatusEffectTest, APetBreaksFreeAndALookComesBackWhenItsEffectEnds)
{
    Fixture w;
    Recorder* leader = w.Being();
    Recorder* pet = w.Being();
    ASSERT_TRUE(pet->SetLeader(leader));
    Fixture::Add(pet, "TestLeash");
    // The chance to break the hold is 1, so the first tick must free the pet. The effect ends with
    // it, and no covenant is left behind.
    pet->UpdateStatusEffects(1.0f);
    EXPECT_EQ(pet->GetLeader(), nullptr);
    EXPECT_FALSE(pet->HasStatusEffect("TestLeash"));
    EXPECT_EQ(pet->GetCovenantIndex(), -1);

    Recorder* r = w.Being();
    r->SetModel("Characters/hero.mdl");
    // A copy, not a reference, since modelName changes as soon as the look is put on.
    const std::string own = r->modelName;
    Fixture::Add(r, "TestLook");
    EXPECT_NE(r->modelName, own);
    // The entry's ShowSurface 3 shows up as state bit 3 and has to be cleared again along with the
    // model.
    EXPECT_TRUE(r->stateBits[3]);
    r->UpdateStatusEffects(1.0f);
    EXPECT_EQ(r->modelName, own);
    EXPECT_FALSE(r->stateBits[3]);
}

TEST(StatusEffectTest, AnEmpoweredInflicterScalesTheEffectItGives)
{
    Fixture w;
    Recorder* caster = w.Being();
    Recorder* r = w.Being();
    Fixture::Add(caster, "TestEmpowered"); // general power 1 + 1: everything doubles
    // The power belongs to the inflicter and goes into the effect's own numbers: 10 becomes 20, -5
    // becomes -10 and 5 becomes 10.
    StatusEffect* shield = Fixture::Add(r, "TestShield", caster);
    EXPECT_EQ(shield->absorbPoints, 20);
    StatusEffect* poison = Fixture::Add(r, "TestPoison", caster);
    EXPECT_FLOAT_EQ(poison->HealthChange, -10.0f);
    StatusEffect* stats = Fixture::Add(r, "TestStats", caster);
    EXPECT_EQ(stats->StatChanges.Get(CharacterStat::Strength), 10);
    // The carrier now has two shields. Add gives the last of them, so the doubled one from the
    // caster is not what is read here.
    EXPECT_EQ(Fixture::Add(r, "TestShield", r)->absorbPoints, 10) << "its own carrier has no such power";
}

TEST(StatusEffectTest, ADisguiseTakesAFactionForAsLongAsItLasts)
{
    Fixture w;
    FactionSystem factions;
    FactionSystem* saved = g_factionSystem;
    // Points the global at a local object for the length of this test, with the old value kept to
    // be put back.
    g_factionSystem = &factions;
    Recorder* r = w.Being();
    Fixture::Add(r, "TestDisguise");
    EXPECT_EQ(r->factionIndex, factions.FindFactionIndex("Disguised"));
    // A name that is not found could give -1 on both sides of the check above; this one makes sure
    // a real faction was taken.
    EXPECT_GE(r->factionIndex, 0);
    r->UpdateStatusEffects(1.0f);
    EXPECT_EQ(r->factionIndex, -1) << "back to the side it stood on";
    // Put back while factions still exists. It is destroyed before w, so a pointer left on it
    // would dangle during the teardown of the world.
    g_factionSystem = saved;
}

TEST(StatusEffectTest, TakenValueModifiersGiveWhatTheCallGivesToTheBit)
{
    // The sight scan takes a kind's modifiers once and applies them to a hundred values: each value
    // must come out as the call itself makes it, zero signs included (an inactive effect adds +0).
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"TestFightNone"},
        {"TestFightRaid"},
        {"TestFightUp"},
        {"TestFightDown", "TestFightUp"},
        {"TestFightNone", "TestFightDown", "TestFightRaid", "TestFightUp", "TestFightUp"},
    };
    constexpr int kind = DynamicCharacterStat::Fighting;
    // Float sums depend on their order, so the cases with several effects also show that the chain
    // adds in the same order as the call. Each case gets its own world, so effects do not pile up.
    for (const auto& effects : cases)
    {
        Fixture w;
        Recorder* r = w.Being();
        for (const char* name : effects)
            ASSERT_NE(Fixture::Add(r, name), nullptr) << name;
        ValueModifierChain chain;
        r->TakeValueModifiers(kind, chain);
        // A full chain does not hold everything, so comparing it would prove nothing.
        ASSERT_FALSE(chain.full);
        for (const float start : {-0.0f, 0.0f, 7.7f, -0.1f, 1e7f, -3.3e-5f})
        {
            float called = start;
            r->ApplyValueModifiers(kind, nullptr, nullptr, called);
            float applied = start;
            chain.Apply(applied);
            // Compared as bits because == calls -0 and +0 equal and would miss a wrong sign of
            // zero.
            EXPECT_EQ(std::bit_cast<uint32_t>(applied), std::bit_cast<uint32_t>(called))
                << effects.size() << " effects, from " << start << ": " << applied << " against " << called;
        }
    }
}

TEST(StatusEffectTest, AValueModifierChainKeepsOnlyTheAdditionsThatCanChangeASum)
{
    ValueModifierChain chain;
    // Adding -0 leaves every value as it was, -0 included, so it is dropped. The first +0 stays,
    // because -0 + 0 is +0. Once it is in, no sum can be -0 again, as x + 2.5 is +0 when the two
    // cancel out, so later +0s have nothing to turn.
    for (const float a : {-0.0f, 0.0f, 0.0f, 2.5f, -0.0f, 0.0f, -1.0f})
        chain.Add(a);
    // The +0 ahead of every other addition turns a -0 into +0; the later zeros change nothing.
    EXPECT_EQ(std::vector<float>(chain.additions.begin(), chain.additions.begin() + chain.count),
              (std::vector<float>{0.0f, 2.5f, -1.0f}));
    ValueModifierChain full;
    // The loop runs to kMaxAdditions inclusive and so adds one more than the chain has room for.
    for (int i = 0; i <= ValueModifierChain::kMaxAdditions; ++i)
        full.Add(1.0f);
    EXPECT_TRUE(full.full) << "one past its room: the caller goes the long way";
}
