/*
 * Checks how a status effect is read from its database entry and how it behaves afterwards. Each
 * test binds effects to entries of a fixture database at a chosen level, then compares the scaled
 * fields, or calls the rules for matching, reduction, strength and value. Messages logged while an
 * entry is read are captured from stderr, so a capture has to start before the effect is made. The
 * last test covers reads that are kept and reused between effects: they must match a new read and
 * give way when an entry changes.
 */
#include "gamedata/StatusEffectBase.h"

#include "content/DatabaseEntry.h"
#include "gamedata/EntityBase.h"
#include "gamedata/EntityTestSupport.h"
#include "gamedata/GameData.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gamedatatest;
using namespace entitytest;

namespace
{
class StatusEffectBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_gameData = new GameData(); // the database deletes it
    }

    // Every call makes a new object that the caller owns, so a test can change one effect without
    // touching another of the same entry.
    std::unique_ptr<StatusEffectBase> Effect(const char* name, int level)
    {
        auto effect = std::make_unique<StatusEffectBase>();
        effect->SetEntryAndLevel(db.database.FindEntry(name), level, 0);
        return effect;
    }

    ScopedDatabase db{{EntityFixture("statuseffects.gdb")}};
};

// An entity whose answers are plain switches. The defaults describe a walker that can be stunned,
// so a case only has to turn the switch it is about.
class Creature : public EntityBase
{
public:
    bool CanMove() const override { return moves; }
    bool CanFly() const override { return flies; }
    bool IsInanimate() const override { return inanimate; }
    bool CanBeStunned() const override { return stunnable; }

    bool moves = true;
    bool flies = false;
    bool inanimate = false;
    bool stunnable = true;
};
} // namespace

TEST_F(StatusEffectBaseTest, ValuesScaleWithTheLevel)
{
    struct Case
    {
        int level;
        float healthChange;
        float totalTime;
        int strength;
    };
    // "StatChangeStrength" 10 + 5 per level, inflated by 0.1 per level above 1 and rounded:
    // level 3 scales to 20 and becomes floor(20 x 1.2 + 0.5) = 24.
    const Case cases[] = {
        {0, -10.0f, 10.0f, 10},
        {1, -10.0f, 10.0f, 10},
        {3, -14.0f, 20.0f, 24},
        {6, -20.0f, 35.0f, 53}, // floor(35 x 1.5 + 0.5)
    };
    for (const Case& c : cases)
    {
        const auto poison = Effect("Poison", c.level);
        EXPECT_FLOAT_EQ(poison->HealthChange, c.healthChange) << c.level;
        EXPECT_FLOAT_EQ(poison->TotalTime, c.totalTime) << c.level;
        EXPECT_EQ(poison->StatChanges.Get(CharacterStat::Strength), c.strength) << c.level;
        // The lookup by field name has to give the scaled value, not the one written in the entry.
        EXPECT_FLOAT_EQ(poison->GetFloat("HealthChange"), c.healthChange) << c.level;
        // Multipliers are kept in thousandths, truncated toward zero.
        EXPECT_EQ(poison->StatMultipliers.Get(CharacterStat::Armor), 250) << c.level;
        // -500 stands for a multiplier of -0.5. Unlike the stat changes, both multipliers stay the
        // same at every level.
        EXPECT_EQ(poison->StatMultipliers.Get(CharacterStat::Block), -500) << c.level;
    }
    EXPECT_FLOAT_EQ(Effect("Poison", 4)->HealthChange, -16.0f);
    const auto poison = Effect("Poison", 6);
    EXPECT_EQ(poison->GetInt("TickTime"), 2);
    EXPECT_EQ(poison->Name, "$$Poison$$");
    EXPECT_EQ(poison->DamageType, DamageType::Poison);
    EXPECT_EQ(poison->EffectType, StatusEffectType::OnlyOneExact);
    EXPECT_EQ(poison->PerLevelEntry, db.database.FindEntry("PoisonPerLevel"));

    // Changing only the level keeps what was read; a new entry is read afresh.
    poison->SetEntryAndLevel(db.database.FindEntry("Poison"), 2, 0);
    // Still the 53 of level 6, although the effect is now at level 2.
    EXPECT_EQ(poison->StatChanges.Get(CharacterStat::Strength), 53);
    poison->SetEntryAndLevel(db.database.FindEntry("Venom"), 2, 0);
    // Venom changes neither stat, so anything but 0 would be left over from Poison.
    EXPECT_EQ(poison->StatChanges.Get(CharacterStat::Strength), 0);
    EXPECT_EQ(poison->StatMultipliers.Get(CharacterStat::Armor), 0);
}

TEST_F(StatusEffectBaseTest, BadListsAndNamesFallBack)
{
    // Both effects are read inside one capture, so the log can show complaints about Tainted and,
    // further down, none about Poison.
    testing::internal::CaptureStderr();
    const auto tainted = Effect("Tainted", 1);
    const auto poison = Effect("Poison", 1);
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_NE(log.find("Effect name count doesn't match tag count in Tainted"), std::string::npos) << log;
    // When the two lists differ in length both are dropped, so no name is paired with the wrong
    // tag.
    EXPECT_TRUE(tainted->EffectModelName.empty());
    EXPECT_TRUE(tainted->EffectTagName.empty());
    // An unknown state sets the Parry bit.
    EXPECT_NE(log.find("Unknown EntityState name NoSuchState"), std::string::npos) << log;
    EXPECT_TRUE(tainted->EntityStates[EntityState::Stealthed]);
    EXPECT_TRUE(tainted->EntityStates[EntityState::Parry]);
    EXPECT_NE(log.find("Unknown DamageType name Acid"), std::string::npos) << log;
    EXPECT_EQ(tainted->DamageType, DamageType::Physical);
    // Absent names are no unknown names.
    EXPECT_EQ(log.find("Poison"), std::string::npos) << log;
    // A complaint about an empty name would end in "name " and a line break, which is the text
    // looked for here.
    EXPECT_EQ(log.find("name \n"), std::string::npos) << log;

    // An effect that was never given an entry must still have defined values.
    const StatusEffectBase unbound;
    EXPECT_EQ(unbound.AuraUseStatAsLevel, CharacterStat::None);
    EXPECT_EQ(unbound.HealthChange, 0.0f);
    EXPECT_EQ(unbound.GetTimeLeft(), 0.0f);
}

TEST_F(StatusEffectBaseTest, SameEffectAndWhoItCanAffect)
{
    const auto poison = Effect("Poison", 1);
    const auto venom = Effect("Venom", 1);
    const auto otherPoison = Effect("Poison", 3);
    const auto bleed = Effect("Bleed", 1);
    const auto cut = Effect("Cut", 1);
    EXPECT_FALSE(poison->IsSameEffect(venom.get())); // OnlyOneExact needs the same entry
    // The level plays no part in the comparison: 1 and 3 of the same entry match.
    EXPECT_TRUE(poison->IsSameEffect(otherPoison.get()));
    EXPECT_TRUE(bleed->IsSameEffect(cut.get())); // Normal: the same group
    EXPECT_FALSE(bleed->IsSameEffect(poison.get()));
    EXPECT_FALSE(bleed->IsSameEffect(nullptr));
    // A removed effect no longer matches, even within its own group.
    cut->Removed = true;
    EXPECT_FALSE(bleed->IsSameEffect(cut.get()));

    // The freeze takes hold only of something that can move, can't fly and can be stunned. Each
    // case after the walker changes one of the three.
    const auto frozen = Effect("Frozen", 1);
    struct Case
    {
        const char* what;
        bool moves;
        bool flies;
        bool stunnable;
        bool affected;
    };
    const Case cases[] = {
        {"walker", true, false, true, true},
        {"flyer", true, true, true, false},
        {"rooted", false, false, true, false},
        {"unstunnable", true, false, false, false},
    };
    for (const Case& c : cases)
    {
        Creature creature;
        creature.moves = c.moves;
        creature.flies = c.flies;
        creature.stunnable = c.stunnable;
        EXPECT_EQ(frozen->CanAffect(&creature), c.affected) << c.what;
    }
    EXPECT_FALSE(frozen->CanAffect(nullptr));
    Creature statue;
    statue.inanimate = true;
    // Being inanimate does not protect against the bleed.
    EXPECT_TRUE(bleed->CanAffect(&statue));
}

TEST_F(StatusEffectBaseTest, DamageOverTimeShrinksAndEnds)
{
    const auto bleed = Effect("Bleed", 3);
    // The numbers below start from this one, so the test ends here if it is off.
    ASSERT_FLOAT_EQ(bleed->HealthChange, -9.0f);
    bleed->ReduceDamageOverTime(6.0f);
    EXPECT_FLOAT_EQ(bleed->HealthChange, -3.0f);
    // The level shrinks with the damage. 9 at level 3 is 3 per level, so the remaining 3 is level
    // 1, and the 6 left over further down is level 2.
    EXPECT_EQ(bleed->Level, 1);
    EXPECT_FALSE(bleed->Removed);

    const auto other = Effect("Bleed", 3);
    other->ReduceDamageOverTime(9.0f);
    // Taking away exactly all of the damage already ends the effect.
    EXPECT_TRUE(other->Removed);

    const auto typed = Effect("Bleed", 3);
    typed->ReduceDamageOverTimeOfType(DamageType::Fire, 6.0f); // another damage type
    EXPECT_FLOAT_EQ(typed->HealthChange, -9.0f);
    typed->ReduceDamageOverTimeOfType(DamageType::Physical, 3.0f);
    EXPECT_FLOAT_EQ(typed->HealthChange, -6.0f);
    EXPECT_EQ(typed->Level, 2);

    const auto healing = Effect("Valuable", 1);
    healing->ReduceDamageOverTime(5.0f); // no damage over time: nothing
    // A positive change heals, so there is no damage to reduce and the effect stays as it was.
    EXPECT_FLOAT_EQ(healing->HealthChange, 2.0f);
    EXPECT_FALSE(healing->Removed);
}

TEST_F(StatusEffectBaseTest, StrengthTimeValueAndEnhancements)
{
    const auto bleed = Effect("Bleed", 1);
    EXPECT_EQ(bleed->CurrentStrength, 10);
    EXPECT_FLOAT_EQ(bleed->ScaleByStrength(8.0f), 8.0f);
    bleed->CurrentStrength = 5;
    // The value is scaled by current strength over full strength: 8 x 5 / 10 = 4.
    EXPECT_FLOAT_EQ(bleed->ScaleByStrength(8.0f), 4.0f);
    bleed->Strength = 0;
    // A full strength of 0 gives 0 and must not divide by it.
    EXPECT_EQ(bleed->ScaleByStrength(8.0f), 0.0f);

    const auto valuable = Effect("Valuable", 1);
    struct Case
    {
        float strengthTime;
        int enemyLevel;
        float factor;
    };
    // In the last two rows the bracket takes off half of what the time lacks to 3. At 2.5 it lacks
    // 0.5, which leaves 0.75, and 0.75 x 0.64 = 0.48. At 3.0 nothing is lacking and the factor is
    // 1.
    const Case cases[] = {
        {2.5f, 1, 0.25f}, // (2.5 - 1) x (0.5 - 1) + 1
        {3.0f, 3, 1.0f},
        {2.5f, 5, 0.48f}, // (1 - 0.5 x 0.5) x 0.8^2
        {2.0f, 4, 0.32f}, // (1 - 1 x 0.5) x 0.8^2
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(valuable->StrengthTimeFactor(c.strengthTime, c.enemyLevel), c.factor)
            << c.strengthTime << " " << c.enemyLevel;

    EXPECT_EQ(valuable->EnhancementType, 3);
    EXPECT_EQ(valuable->GetUpgradeEnhancement(3), "Greater");
    EXPECT_EQ(valuable->GetUpgradeEnhancement(1), "Lesser");
    // A level below the first still gets the first name.
    EXPECT_EQ(valuable->GetUpgradeEnhancement(0), "Lesser");

    // 40 ticks of 2 health and 1 power over two minutes of temporary stats.
    auto& worth = g_gameData->ValueEachPoint;
    // worth refers to the table in g_gameData itself, so these weights are in place when GetValue
    // is called below.
    worth[ItemAttribute::HealthChangeOverTime] = 0.5f;
    worth[ItemAttribute::PowerChangeOverTime] = 0.25f;
    worth[ItemAttribute::TemporaryAttribute] = 10.0f;
    worth[ItemAttribute::TemporaryResistance] = 2.0f;
    worth[ItemAttribute::TemporaryThrust] = 1.0f;
    // The three parts are 40 for health, 10 for power and 2 x (30 + 8 + 3) = 82 for the temporary
    // stats, 132 in all.
    EXPECT_FLOAT_EQ(valuable->GetValue(),
                    40.0f * 2.0f * 0.5f + 40.0f * 0.25f + 2.0f * (3.0f * 10.0f + 4.0f * 2.0f + 3.0f));
}

TEST_F(StatusEffectBaseTest, AurasKeepTheirEffectToDescribe)
{
    testing::internal::CaptureStderr();
    const auto aura = Effect("AuraRegen", 2);
    const auto self = Effect("SelfAura", 1);
    const auto loop = Effect("AuraLoopA", 1);
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_NE(aura->GetAuraEffect(), nullptr);
    EXPECT_EQ(aura->GetAuraEffect()->GetEntryName(), "DescRegenHealing");
    // The aura's effect is made at level 1 even though the aura itself is at level 2.
    EXPECT_EQ(aura->GetAuraEffect()->Level, 1);
    ASSERT_NE(aura->GetAuraPerLevelEffect(), nullptr);
    EXPECT_EQ(aura->GetAuraPerLevelEffect()->GetEntryName(), "DescRegenPerLevel");
    EXPECT_EQ(aura->AuraUseStatAsLevel, CharacterStat::Level);
    EXPECT_FLOAT_EQ(aura->AuraDistance, 160.0f);

    // The entry is still recorded when an aura names itself. Only the object is left out, as
    // making it would never end.
    EXPECT_EQ(self->AuraEntry, db.database.FindEntry("SelfAura"));
    EXPECT_EQ(self->GetAuraEffect(), nullptr); // its own entry: no object
    // A ring of auras stops where it comes back.
    ASSERT_NE(loop->GetAuraEffect(), nullptr);
    // AuraLoopA makes an object for AuraLoopB, which leads back to A and so gets none of its own.
    EXPECT_EQ(loop->GetAuraEffect()->GetAuraEffect(), nullptr);
    EXPECT_NE(log.find("AuraLoopB: aura AuraLoopA leads back"), std::string::npos) << log;
}

// Later effects of an entry copy the first one's read: they must equal a read made afresh, also for
// auras and their ring, and an entry changed after the read (its own or the per-level one) is read
// again.
TEST_F(StatusEffectBaseTest, AKeptReadEqualsAFreshOneUntilAnEntryChanges)
{
    struct Case
    {
        const char* name;
        int level;
    };
    const Case cases[] = {{"Poison", 0}, {"Poison", 1}, {"Poison", 3}, {"Poison", 6}, {"Tainted", 1},
                          {"Bleed", 4},  {"AuraRegen", 2}, {"AuraLoopA", 1}, {"AuraLoopB", 1}};
    testing::internal::CaptureStderr();
    for (const Case& c : cases)
    {
        // The order matters: two reads in a row, then a new entry, then the read they are compared
        // with. Made any earlier, the third would not be a fresh one.
        const auto first = Effect(c.name, c.level);
        const auto kept = Effect(c.name, c.level);
        { DatabaseEntry made("Scratch", true, &db.database); } // any entry made drops the kept reads
        const auto fresh = Effect(c.name, c.level);
        const StatusEffectFields& expected = *fresh;
        // The cast limits the comparison to the fields that are read. The aura objects are
        // separate for each effect and are compared on their own below.
        EXPECT_TRUE(static_cast<const StatusEffectFields&>(*first) == expected) << c.name << " " << c.level;
        EXPECT_TRUE(static_cast<const StatusEffectFields&>(*kept) == expected) << c.name << " " << c.level;
        // Both must have an aura effect or both lack one, since the block below dereferences the
        // two after testing only one.
        ASSERT_EQ(kept->GetAuraEffect() != nullptr, fresh->GetAuraEffect() != nullptr) << c.name;
        if (fresh->GetAuraEffect())
        {
            EXPECT_TRUE(static_cast<const StatusEffectFields&>(*kept->GetAuraEffect()) == *fresh->GetAuraEffect());
            EXPECT_EQ(kept->GetAuraEffect()->GetAuraEffect() != nullptr,
                      fresh->GetAuraEffect()->GetAuraEffect() != nullptr)
                << c.name;
        }
    }
    // Ends the capture and drops its text, as Tainted and the aura ring log on purpose.
    testing::internal::GetCapturedStderr();

    // This read comes before the field is added, so there is an older result that the change has
    // to replace.
    EXPECT_EQ(Effect("Poison", 1)->StatChanges.Get(CharacterStat::Armor), 0);
    DatabaseEntry::AddField(db.database.FindEntry("Poison"), "StatChangeArmor", "7");
    EXPECT_EQ(Effect("Poison", 1)->StatChanges.Get(CharacterStat::Armor), 7);
    EXPECT_FLOAT_EQ(Effect("Poison", 3)->TickTime, 2.0f);
    DatabaseEntry::AddField(db.database.FindEntry("PoisonPerLevel"), "TickTime", "1");
    // The per-level entry now adds 1 for each level above 1: 2 + 2 x 1 = 4 at level 3.
    EXPECT_FLOAT_EQ(Effect("Poison", 3)->TickTime, 4.0f);
}
