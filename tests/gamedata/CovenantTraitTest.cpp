/*
 * Checks how covenant traits are read from definitions.gdb and how a conflict between two of them
 * is decided. The fixture tests look traits up by entry name in game data built anew for each
 * test, while the multiplier name test needs no game data and runs without the fixture.
 */
#include "gamedata/CovenantTrait.h"

#include "gamedata/CovenantTestSupport.h"
#include "gamedata/GameEnums.h"

#include <gtest/gtest.h>

using covenanttest::CovenantFixture;

namespace
{
class CovenantTraitTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("definitions.gdb"); }

    // An EXPECT does not end the test, so an unknown name is reported here and null still goes
    // back to the caller.
    const CovenantTrait* Trait(const char* name) const
    {
        const CovenantTrait* trait = g_gameData->FindCovenantTrait(name);
        EXPECT_NE(trait, nullptr) << name;
        return trait;
    }
};
} // namespace

TEST_F(CovenantTraitTest, ReadsTheTraitWithMultipliersThatDefaultToOne)
{
    const CovenantTrait* brave = Trait("TraitBrave");
    ASSERT_NE(brave, nullptr);
    EXPECT_EQ(brave->TraitIndex, 0);
    EXPECT_EQ(brave->Name, "Brave");
    EXPECT_EQ(brave->Desc, "Fights to the last.");
    EXPECT_EQ(brave->TextureName, "traitBrave");
    EXPECT_EQ(brave->StatusEffect, Entry("ItemCrate")); // searched over every entry type
    for (int i = 0; i < CovenantTrait::kMultipliers; ++i)
        EXPECT_EQ(brave->GetMultiplier(i), i == CovenantMultiplier::Influence ? 1.5f : 1.0f) << i;
    EXPECT_EQ(brave->ConflictingTrait, nullptr);

    const CovenantTrait* greedy = Trait("TraitGreedy");
    ASSERT_NE(greedy, nullptr);
    EXPECT_EQ(greedy->GetMultiplier(CovenantMultiplier::None), 0.25f); // "None" is read like the others
    EXPECT_EQ(greedy->GetMultiplier(CovenantMultiplier::Insults), 3.0f);
    // One past Insults, the last named multiplier at 33: an index outside the range reads as the
    // neutral 1.
    EXPECT_EQ(greedy->GetMultiplier(34), 1.0f);
    EXPECT_EQ(greedy->ConflictingTrait, Entry("TraitBrave"));
    EXPECT_EQ(Trait("TraitLoyal")->ConflictingTrait, nullptr); // an unknown name

    // A trait that was never bound to an entry has to be neutral already.
    const CovenantTrait unbound;
    EXPECT_EQ(unbound.TraitIndex, -1);
    EXPECT_EQ(unbound.GetMultiplier(CovenantMultiplier::Taxes), 1.0f);
}

TEST_F(CovenantTraitTest, ConflictsAreTestedOneWay)
{
    const CovenantTrait* brave = Trait("TraitBrave");
    const CovenantTrait* greedy = Trait("TraitGreedy");
    const CovenantTrait* loyal = Trait("TraitLoyal");
    // Greedy names Brave: a covenant with Brave rejects Greedy, one with Greedy still accepts Brave.
    EXPECT_TRUE(ConflictsWithTraits({brave}, greedy));
    // The whole list is searched, so a conflict in second place counts too.
    EXPECT_TRUE(ConflictsWithTraits({loyal, brave}, greedy));
    EXPECT_FALSE(ConflictsWithTraits({greedy}, brave));
    EXPECT_FALSE(ConflictsWithTraits({}, greedy));
    EXPECT_FALSE(ConflictsWithTraits({brave, greedy}, loyal)); // its conflict names no trait
    EXPECT_FALSE(ConflictsWithTraits({brave}, nullptr));
}

TEST(CovenantMultiplierNameTest, NamesAndTextKeys)
{
    EXPECT_EQ(CovenantMultiplierName(7, false), "Recruiting");
    EXPECT_EQ(CovenantMultiplierName(7, true), "$$Recruiting$$");
    EXPECT_EQ(CovenantMultiplierName(0, false), "None");
    EXPECT_EQ(CovenantMultiplierName(33, true), "$$Insults$$");
    // An index without a name gives an empty text, without the $$ marks, even when the text key is
    // asked for.
    EXPECT_EQ(CovenantMultiplierName(34, true), "");
    EXPECT_EQ(CovenantMultiplierName(-1, false), "");
}
