/*
 * Checks the arithmetic of health, power, stamina and plating, one call at a time, so that each
 * expected number can be followed by hand. Regenerate is one step per call, and heals and damage
 * return the amount that took effect on health. Most tests use ClassFixture, whose maxima of 21
 * health, 14 power and 18 stamina decide where values are capped. The last tests follow bonuses
 * from skills and worn items into power gains and damage ranges.
 */
#include "server/entities/SentientTestSupport.h"

#include "gamedata/DamageList.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/entities/ItemTestSupport.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

using sentienttest::SentientServer;

// One step takes 5, from 1 to -4, without stopping at zero. The second call must change nothing,
// or the pool would sink without end.
TEST(SentientHealthTest, ADrainingClassGoesBelowZeroInOneStep)
{
    SentientServer w;
    Sentient* s = w.Make("ClassDrain");
    s->SetStat(CharacterStat::Power, 1);
    s->Regenerate();
    EXPECT_EQ(s->GetStat(CharacterStat::Power), -4);
    // A drained pool no longer drains.
    s->Regenerate();
    EXPECT_EQ(s->GetStat(CharacterStat::Power), -4);
}

// The steps run 3, 1, 0: the last would reach -1 and is held at zero, unlike the draining class
// above.
TEST(SentientHealthTest, PowerOutsideCombatFallsByTwoAStepAndStopsAtZero)
{
    SentientServer w;
    Sentient* s = w.Make("ClassOutsideCombat");
    s->SetStat(CharacterStat::Power, 3);
    s->Regenerate();
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 1);
    s->Regenerate();
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 0);
}

TEST(SentientHealthTest, TheDeadNeitherHealNorRegenerate)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture");
    s->SetHealth(0);
    EXPECT_EQ(s->Heal(5, nullptr, false), 0);
    s->Regenerate();
    EXPECT_EQ(s->health, 0);

    Sentient* hurt = w.Make("ClassFixture");
    hurt->SetHealth(10);
    hurt->Regenerate(); // HealthRegen 5 is 0.05 a step, rounded by chance
    EXPECT_LE(hurt->health, 11);
    // The step before may have added 0 or 1, so the value is read here and the expected heal
    // worked out from it: 11 points from 10, or 10 points from 11.
    const int before = hurt->health;
    EXPECT_EQ(hurt->Heal(100, nullptr, false), 21 - before);
    EXPECT_EQ(hurt->health, 21);
}

// The two ways of adding power differ. ChangePower lifts 10 to 30, past the maximum of 14, but
// stops at 0 going down; GainPower respects the maximum and is multiplied by effects.
TEST(SentientHealthTest, PowerChangesAndGains)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture"); // MaxPower 14
    s->SetStat(CharacterStat::Power, 10);
    s->ChangePower(20, false);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 30); // a positive change is not capped
    s->ChangePower(-50, false);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 0);

    s->GainPower(0.0f);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 0);
    s->GainPower(3.0f);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 3);
    s->AddStatusEffectByName("EffectGainChance", nullptr, 1, 0);
    // With the effect the gain of 3 counts as 6, so 3 becomes 9.
    s->GainPower(3.0f);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 9); // every gain doubles
    s->GainPower(30.0f);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 14); // capped at MaxPower
}

// Each point of power absorbs one point of damage. With 3 power, a hit of 10 is cut to 7 and the
// power is gone.
TEST(SentientHealthTest, AManaShieldSpendsPowerOnDamage)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture");
    s->AddStatusEffectByName("EffectManaShield", nullptr, 1, 0);
    s->SetStat(CharacterStat::Power, 3);
    EXPECT_EQ(s->ReduceDamage(10), 7);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 0);
}

// Stamina is held at both ends, unlike power, which ChangePower may lift past its maximum.
TEST(SentientHealthTest, StaminaStaysWithinItsPool)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture"); // MaxStamina 18
    s->ChangeStamina(50);
    EXPECT_EQ(s->GetStat(CharacterStat::Stamina), 18);
    s->ChangeStamina(-50);
    EXPECT_EQ(s->GetStat(CharacterStat::Stamina), 0);
}

TEST(SentientHealthTest, TheHuntNoticeIsSentOnceOnTheCrossingStep)
{
    SentientServer w;
    g_gameData->ExpeditionPointsHunt = 5;
    g_gameData->DynamicStatBase[DynamicCharacterStat::ExpeditionPointsRegen] = 1.0f;
    auto* player = w.Make<Player>("ClassFixture");
    // The client has to be tied to the player's id, as the notice is read from this client's
    // queue.
    w.server.host.clients.resize(1);
    w.server.host.clients[0].playerId = player->entityId;
    // A maximum of 20 lets the points climb on to 10, past the hunt threshold of 5. The steps
    // after the crossing are the ones that would show a repeated notice.
    player->SetStat(CharacterStat::MaxExpeditionPoints, 20);
    for (int step = 0; step < 10; ++step)
        player->Regenerate();
    const std::vector<std::string> lines = w.server.host.clients[0].QueuedLines();
    EXPECT_EQ(player->GetStat(CharacterStat::ExpeditionPoints), 10);
    int notices = 0;
    for (const std::string& line : lines)
        notices += line == "msg 2 \"$$CanHuntAgain$$\" 0 0 -1 -1" ? 1 : 0;
    EXPECT_EQ(notices, 1);
}

// The plating of 4 takes its share of the 6 first, so 2 reach health and 21 becomes 19. That is
// above half of 21, so no effect comes yet. The next hit of 10 leaves 9, below 10.5, and brings
// it.
TEST(SentientHealthTest, PlatingTakesTheHitFirstAndLowHealthBringsItsEffect)
{
    SentientServer w;
    g_gameData->LowHealthStatusEffectMult = 0.5f;
    g_gameData->LowHealthStatusEffectName = {"EffectNormal"};
    Sentient* s = w.Make("ClassFixture"); // 21 health
    s->SetStat(CharacterStat::ArmorPlating, 4);
    EXPECT_EQ(s->TakeDamage(6, nullptr, 0, 0, 0, 0, 0, 0, false, false), 2);
    EXPECT_EQ(s->GetStat(CharacterStat::ArmorPlating), 0);
    EXPECT_EQ(s->health, 19);
    EXPECT_FALSE(s->HasStatusEffect("EffectNormal"));
    s->TakeDamage(10, nullptr, 0, 0, 0, 0, 0, 0, false, false);
    EXPECT_TRUE(s->HasStatusEffect("EffectNormal"));
}

// Both heals fit below the maximum of 21 (10, 14, 18), so both return 4 and differ only in the
// last argument, which decides whether the hater gets the event.
TEST(SentientHealthTest, AHealThatNotifiesTellsTheHaters)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture");
    Sentient* hater = w.Make();
    s->AddHatedBy(hater);
    s->SetHealth(10);
    EXPECT_EQ(s->Heal(4, s, false), 4);
    const Event* type = g_eventSystem->FindEvent("EnemyHealed");
    EXPECT_EQ(w.server.game->FindPendingEvent(type, hater), nullptr);
    EXPECT_EQ(s->Heal(4, s, true), 4);
    EXPECT_NE(w.server.game->FindPendingEvent(type, hater), nullptr);
}

// The skill list's and the equipped items' gains join the class's: a skill's kill gain on a kill,
// an item's passive gain when hit; and a skill's fire multiplier raises the Fire range, from the list
// (passive) or as the skill in use.
TEST(SentientHealthTest, SkillsAndItemsAddTheirPowerGainsAndDamageFactors)
{
    // The skills keep pointers to their definitions, so the definitions are declared before the
    // world and outlive it.
    SkillDefinition onKill;
    onKill.BasicSkill = true;
    onKill.PowerGainOnKill = 3.0f;
    SkillDefinition whenHit;
    whenHit.BasicSkill = true;
    whenHit.PowerGainWhenHit = 2.0f;
    SkillDefinition fire;
    fire.BasicSkill = true;
    fire.DamageMult[std::size_t(DamageType::Fire)] = 0.5f;
    SentientServer w;
    Sentient* s = w.Make("ClassFixture"); // no gains of its own
    itemtest::Groups(s);
    s->skills->AddSkill(&onKill, s, 0, 0, true, 1);
    Item* cloak = itemtest::MakeItem(ItemType::Back);
    cloak->passiveSkill = new Skill(&whenHit);
    cloak->passiveSkill->Init();
    cloak->passiveSkill->fixedLevel = 1;
    s->GetServerInventory()->SetItem(InventoryGroupIndex::Equipment, EquipedLocation::Back, cloak, false, true);
    Sentient* victim = w.Make("ClassFixture");

    s->SetStat(CharacterStat::Power, 0);
    // The class gives nothing itself, so each number has one source: the kill adds 3 from the
    // listed skill, and being hit adds 2 from the cloak, making 5.
    s->OnKill(victim, true, nullptr);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 3);
    s->OnAttackEvent(victim, false);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 5);

    struct Case
    {
        bool passive;
        bool inUse;
    };
    // Exactly one route is open in each round: a passive skill with none in use, then the same
    // skill not passive but in use. A factor applied by both would not give 1.5.
    for (const Case c : {Case{true, false}, Case{false, true}})
    {
        Sentient* caster = w.Make("ClassFixture");
        // The definition is shared between rounds, so this also changes the earlier caster's
        // skill; that caster is not used again.
        fire.Passive = c.passive;
        Skill* added = dynamic_cast<Skill*>(caster->skills->AddSkill(&fire, caster, 0, 1, true, 1));
        ASSERT_NE(added, nullptr);
        DamageList list;
        list.AddRange(DamageType::Fire, 10, 20);
        list.AddRange(DamageType::Cold, 10, 20);
        caster->ApplyDamageContributions(2, c.inUse ? added : nullptr, victim, list);
        const DamageRange* burn = list.FindOrAdd(DamageType::Fire, false);
        const DamageRange* cold = list.FindOrAdd(DamageType::Cold, false);
        ASSERT_TRUE(burn && cold);
        // The multiplier is added to 1, so 0.5 turns 10 to 20 into 15 to 30.
        EXPECT_FLOAT_EQ(burn->min, 15.0f) << c.passive;
        EXPECT_FLOAT_EQ(burn->max, 30.0f) << c.passive;
        EXPECT_FLOAT_EQ(cold->max, 20.0f) << c.passive; // the other types keep theirs
    }
}

// Pass 2's multiplier against the target: a passive "ZombiesDamageMult 0.5" makes every type 1.5x on
// a victim of a "Zombie" archetype and leaves any other victim's damage as it is.
TEST(SentientHealthTest, ThePassiveFactorAgainstZombiesScalesEveryTypeOnlyOnAZombie)
{
    SkillDefinition bane;
    bane.BasicSkill = true;
    bane.Passive = true;
    bane.ZombiesDamageMult = 0.5f;
    SentientServer w;
    Sentient* caster = w.Make("ClassFixture");
    caster->skills->AddSkill(&bane, caster, 0, 0, true, 1);
    struct Case
    {
        bool zombie;
        float max; // of 20
    };
    for (const Case c : {Case{true, 30.0f}, Case{false, 20.0f}})
    {
        MonsterArchetype archetype;
        archetype.Zombie = c.zombie;
        Actor victim;
        victim.archetype = &archetype;
        DamageList list;
        list.AddRange(DamageType::Fire, 10, 20);
        list.AddRange(DamageType::Cold, 10, 20);
        caster->ApplyDamageContributions(2, nullptr, &victim, list);
        for (const int type : {DamageType::Fire, DamageType::Cold})
        {
            const DamageRange* range = list.FindOrAdd(type, false);
            ASSERT_NE(range, nullptr);
            EXPECT_FLOAT_EQ(range->max, c.max) << c.zombie << " " << type;
        }
        // The archetype is a local that the actor does not own, so the link is cut before either
        // is destroyed.
        victim.archetype = nullptr;
    }
}
