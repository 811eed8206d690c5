/*
 * Checks how a sentient's list of status effects grows, ages, answers queries and survives saving.
 * The tests add effects by entry name, then compare the list with the answers of the query
 * methods. Two counts matter throughout: how many effects are listed, and how many of those are
 * not marked Removed. Ending an effect only marks it, and a later update with time above zero
 * takes it off the list. Pointers taken from the list are therefore read before such an update
 * runs.
 */
#include "server/entities/SentientTestSupport.h"

#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

using sentienttest::SentientServer;

namespace
{
// The list size alone would overcount, because an ended effect stays listed until an update
// deletes it. Two EffectOnlyOne adds, for instance, leave two entries of which this counts one.
int CountActive(const Sentient& s)
{
    int n = 0;
    for (const StatusEffect* e : s.GetStatusEffects())
        n += e->Removed ? 0 : 1;
    return n;
}
} // namespace

// A row with listed above active means an effect was ended but its object is still in the list.
// Rows with 1 and 1 show that no second object was listed at all. EffectCancel's 0 and 1 means the
// single object left is itself marked Removed.
TEST(SentientEffectsTest, EachStackingTypeKeepsReplacesOrDropsAsItSays)
{
    // Two of the same effect from one inflicter: how many stay active, how many objects stay listed.
    const struct
    {
        const char* effect;
        int active;
        int listed;
    } cases[] = {
        {"EffectNormal", 2, 2},       {"EffectCombine", 1, 1},     {"EffectOnlyOne", 1, 2},
        {"EffectPerInflicter", 1, 2}, {"EffectOnlyOneExact", 1, 2}, {"EffectKeepOld", 1, 1},
        {"EffectKeepOldReset", 1, 1}, {"EffectCancel", 0, 1},       {"EffectMaxCount", 2, 2},
    };
    for (const auto& c : cases)
    {
        // A new world for each row keeps the effects of one row out of the counts of the next.
        SentientServer w;
        Sentient* s = w.Make();
        s->AddStatusEffectByName(c.effect, s, 1, 0);
        s->AddStatusEffectByName(c.effect, s, 1, 0);
        EXPECT_EQ(CountActive(*s), c.active) << c.effect;
        EXPECT_EQ(int(s->GetStatusEffects().size()), c.listed) << c.effect;
    }
}

// All cases share one sentient, so later ones count by entry. The plain count of 2 for
// EffectPerInflicter holds only because nothing else has been added by then.
TEST(SentientEffectsTest, StackingEdgesOfInflictersTimesAndCounts)
{
    SentientServer w;
    Sentient* s = w.Make();
    Sentient* other = w.Make();

    s->AddStatusEffectByName("EffectPerInflicter", s, 1, 0);
    s->AddStatusEffectByName("EffectPerInflicter", other, 1, 0);
    EXPECT_EQ(CountActive(*s), 2);

    s->AddStatusEffectByName("EffectKeepOldReset", s, 1, 0);
    StatusEffect* first = s->GetStatusEffects().back();
    // Lowering the timer to 1 makes the reset visible. The second add must restore 10 on this same
    // object, which is why the pointer from before that add is read.
    first->DurationTimer.remaining = 1.0f;
    s->AddStatusEffectByName("EffectKeepOldReset", s, 1, 0);
    EXPECT_FLOAT_EQ(first->DurationTimer.remaining, 10.0f);

    // Four adds meet a limit of three, so the count ends at 3.
    for (int i = 0; i < 4; ++i)
        s->AddStatusEffectByName("EffectMaxCount", s, 1, 0);
    EXPECT_EQ(s->GetEffectCount(SentientServer::Entry("EffectMaxCount")), 3);

    // Combining does not look at the inflicter: two different ones still give one effect, where
    // EffectPerInflicter kept two.
    s->AddStatusEffectByName("EffectCombine", s, 1, 0);
    s->AddStatusEffectByName("EffectCombine", other, 1, 0);
    EXPECT_EQ(s->GetEffectCount(SentientServer::Entry("EffectCombine")), 1);
    // A combined effect without a periodic change only keeps the first one's 5 absorption points.
    EXPECT_EQ(s->AdjustByEffects(nullptr, 10, 0), 5);
}

TEST(SentientEffectsTest, ADeadSentientTakesOnlyEffectsMadeForTheDead)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture");
    s->SetHealth(0);
    // If the sentient were still alive, the refusal below would prove nothing about the dead, so
    // the test stops here.
    ASSERT_TRUE(s->IsDead());
    s->AddStatusEffectByName("EffectNormal", nullptr, 1, 0);
    EXPECT_TRUE(s->GetStatusEffects().empty());
    s->AddStatusEffectByName("EffectDeadToo", nullptr, 1, 0);
    EXPECT_EQ(s->GetStatusEffects().size(), 1u);
}

// EffectNormal is ended by name, yet the update of zero leaves both entries listed while the
// lookup by name already skips it. The first tick of 0.06 then leaves one entry, and the second,
// at 0.12 in all, leaves none.
TEST(SentientEffectsTest, UpdateOfZeroOnlyMarksEndedEffectsAndATickDeletesThem)
{
    SentientServer w;
    Sentient* s = w.Make();
    s->AddStatusEffectByName("EffectShort", nullptr, 1, 0);
    s->AddStatusEffectByName("EffectNormal", nullptr, 1, 0);
    s->RemoveStatusEffectsByName("EffectNormal");
    s->UpdateStatusEffects(0.0f);
    EXPECT_EQ(s->GetStatusEffects().size(), 2u);
    EXPECT_FALSE(s->HasStatusEffect("EffectNormal"));
    // The lookup ignores case, so "effectshort" finds EffectShort.
    EXPECT_TRUE(s->HasStatusEffect("effectshort"));

    s->UpdateStatusEffects(0.06f);
    EXPECT_EQ(s->GetStatusEffects().size(), 1u);
    s->UpdateStatusEffects(0.06f);
    EXPECT_TRUE(s->GetStatusEffects().empty());
}

// The first tag handed out is 1, as the removal by 1 shows, and the next is 2. Tag 0 stands for no
// tag: removing by it reports false and leaves even the effect that was added with 0.
TEST(SentientEffectsTest, RemovalByTagNeedsATagOfOneOrMore)
{
    SentientServer w;
    Sentient* s = w.Make();
    s->AddStatusEffectByName("EffectNormal", nullptr, 1, 0);
    s->AddStatusEffectByName("EffectNormal", nullptr, 1, s->GetNextStatusEffectTag());
    EXPECT_EQ(s->GetNextStatusEffectTag(), 2);
    EXPECT_FALSE(s->RemoveStatusEffectsByTag(0));
    EXPECT_EQ(CountActive(*s), 2);
    EXPECT_TRUE(s->RemoveStatusEffectsByTag(1));
    EXPECT_EQ(CountActive(*s), 1);
    EXPECT_FALSE(s->RemoveStatusEffectsByEntry(nullptr, true));
}

// The effect starts with 30 points. A hit of 10 is swallowed whole and leaves 20; a hit of 50 uses
// up all 30, lets 20 through and ends the effect.
TEST(SentientEffectsTest, AbsorptionTakesFromThePointsAndEndsWhenTheyAreUsed)
{
    SentientServer w;
    Sentient* s = w.Make();
    s->AddStatusEffectByName("EffectAbsorb", nullptr, 1, 0);
    StatusEffect* shield = s->GetStatusEffects().back();
    EXPECT_EQ(s->AdjustByEffects(nullptr, 10, 0), 0);
    EXPECT_EQ(shield->absorbPoints, 20);
    EXPECT_FALSE(shield->Removed);

    Sentient* t = w.Make();
    t->AddStatusEffectByName("EffectAbsorb", nullptr, 1, 0);
    StatusEffect* full = t->GetStatusEffects().back();
    EXPECT_EQ(t->AdjustByEffects(nullptr, 50, 0), 20);
    EXPECT_EQ(full->absorbPoints, 0);
    // The ended effect can still be read here because no update has run since the hit.
    EXPECT_TRUE(full->Removed);
}

TEST(SentientEffectsTest, QueriesSeeTheFlagsOfTheList)
{
    SentientServer w;
    Sentient* s = w.Make();
    EXPECT_FALSE(s->IsBlinded());
    s->AddStatusEffectByName("EffectBlind", s, 1, 0);
    s->AddStatusEffectByName("EffectNormal", s, 1, 0);
    EXPECT_TRUE(s->IsBlinded());
    EXPECT_TRUE(s->WouldAcceptStatusEffect("EffectNormal", s));
    EXPECT_FALSE(s->WouldAcceptStatusEffect("NoSuchEffect", s));
    // EffectNormal is also active, so a result of one entry shows that the collection filters the
    // list instead of copying it.
    std::vector<StatusEffectBase*> shown;
    s->CollectReplicatedEffects(shown);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetEntry(), SentientServer::Entry("EffectBlind"));
}

// Only EffectSaved reaches the copy, with its level of 3; EffectNormal is left out when writing. A
// record is the entry name followed by a 32-bit level, after a 32-bit count at the front.
TEST(SentientEffectsTest, SavedEffectsRoundTripAndABadCountFailsNamingTheFile)
{
    SentientServer w;
    Sentient* s = w.Make();
    s->AddStatusEffectByName("EffectSaved", nullptr, 3, 0);
    s->AddStatusEffectByName("EffectNormal", nullptr, 1, 0);
    MessageBuffer buffer;
    s->WriteSavedStatusEffects(buffer);

    Sentient* copy = w.Make();
    EXPECT_TRUE(copy->ReadSavedStatusEffects(buffer, "chars/hero.wld"));
    ASSERT_EQ(copy->GetStatusEffects().size(), 1u);
    EXPECT_EQ(copy->GetStatusEffects()[0]->GetEntry(), SentientServer::Entry("EffectSaved"));
    EXPECT_EQ(copy->GetStatusEffects()[0]->Level, 3);

    // A valid record follows each bad count, so an empty list afterwards shows that the count is
    // refused before any record is applied.
    for (int count : {-1, 1000000})
    {
        MessageBuffer bad;
        bad.WriteInt(count, 32);
        bad.WriteString("EffectSaved");
        bad.WriteInt(1, 32);
        Sentient* target = w.Make();
        EXPECT_FALSE(target->ReadSavedStatusEffects(bad, "chars/hero.wld")) << count;
        EXPECT_TRUE(target->GetStatusEffects().empty()) << count;
    }
    // Cut in the middle of a record: the effects read until then stay.
    MessageBuffer cut;
    // The count promises two records, but the second stops after its name, with no level to read.
    cut.WriteInt(2, 32);
    cut.WriteString("EffectSaved");
    cut.WriteInt(1, 32);
    cut.WriteString("EffectSaved");
    Sentient* target = w.Make();
    EXPECT_FALSE(target->ReadSavedStatusEffects(cut, "chars/hero.wld"));
    EXPECT_EQ(target->GetStatusEffects().size(), 1u);
}

TEST(SentientEffectsTest, EffectsWithoutDamageKeysLeaveTheDamageFactorsAlone)
{
    SentientServer w;
    Sentient* s = w.Make();
    s->AddStatusEffectByName("EffectNormal", nullptr, 1, 0);
    // Starting at 0 proves that the call writes its outputs: the 1 expected below cannot be a
    // leftover.
    float direct = 0.0f;
    float overTime = 0.0f;
    s->GetDamageMultipliers(direct, overTime);
    EXPECT_FLOAT_EQ(direct, 1.0f);
    EXPECT_FLOAT_EQ(overTime, 0.0f);
    EXPECT_FLOAT_EQ(s->GetMaxDamagePercentTakenAtOnce(), 1.0f);

    s->AddStatusEffectByName("EffectDamageLimits", nullptr, 1, 0);
    s->GetDamageMultipliers(direct, overTime);
    EXPECT_FLOAT_EQ(direct, 0.6f);
    EXPECT_FLOAT_EQ(overTime, 0.25f);
    EXPECT_FLOAT_EQ(s->GetMaxDamagePercentTakenAtOnce(), 0.5f);
}
