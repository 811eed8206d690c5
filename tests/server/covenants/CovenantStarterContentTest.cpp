/*
 * Runs covenant rules against the data that StarterGameDataTest loads, where the other covenant
 * tests make up their own entries. One test builds a game, puts two relics in a covenant's house
 * and compares the multipliers with what the items carry. The rest look up entries, limits and
 * text keys by name, so a renamed or dropped one fails here.
 */
#include "gamedata/StarterGameData.h"

#include "content/Localization.h"

#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/ActorCovenant.h"
#include "server/entities/Item.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int kHouse = 24;

// Adds nothing to its base; it gives these tests a suite name of their own.
class CovenantStarterContentTest : public StarterGameDataTest
{
};
} // namespace

TEST_F(CovenantStarterContentTest, TheStarterRelicsMultiplyTheHouseTheyStandIn)
{
    servertest::ScopedServerClasses classes;
    auto game = std::make_unique<Game>();
    // There is no ScopedServer in this test, so the global is set by hand before a covenant or an
    // item is made.
    g_game = game.get();
    auto* covenant = new ActorCovenant;
    game->AddCovenant(covenant);
    covenant->inventory->SetGroupSize(kHouse, Covenant::kHouseValueSlots);
    // Relics stand behind the guards in the same group, so the first one takes slot kGuardSlots
    // and the second the slot after it.
    int slot = Covenant::kGuardSlots;
    float taxes = 1.0f;
    for (const char* name : {"ItemRelicTollCrown", "ItemRelicMerchantSeal"})
    {
        DatabaseEntry* entry = g_database->FindEntry(name);
        ASSERT_NE(entry, nullptr) << name;
        auto* relic = new Item;
        relic->SetEntry(entry);
        relic->ApplyMagicModifiers(); // as the spawn system finishes an item
        EXPECT_EQ(relic->ItemType, ItemType::Relic) << name;
        // The modifier's quality spreads the bonus a little around its stated value.
        const float own = relic->CovenantMults[std::size_t(CovenantMultiplier::Taxes)];
        EXPECT_GT(own, 1.3f) << name;
        // The product is built from the values the items really got, so the comparison below holds
        // whatever quality was rolled.
        taxes *= own;
        covenant->inventory->SetItem(kHouse, slot++, relic, false, true);
    }
    covenant->RecalculateStats();
    EXPECT_FLOAT_EQ(covenant->GetMultiplier(CovenantMultiplier::Taxes), taxes);
    EXPECT_GT(covenant->GetMultiplier(CovenantMultiplier::Trading), 1.0f);
    EXPECT_GT(covenant->SumHouseValue(false), 0);
    // The game is destroyed while g_game still points at it, and the global is cleared afterwards
    // so that no later test finds a dangling pointer.
    game.reset();
    g_game = nullptr;
}

TEST_F(CovenantStarterContentTest, TheMembersFindTheirEffectsAndLimits)
{
    // A zero would disable a rule without any error: the ration limit, for one, is this number per
    // head.
    EXPECT_GT(g_gameData->MaxRecruits, 0);
    EXPECT_GT(g_gameData->RationLimitPerPerson, 0);
    EXPECT_GT(g_gameData->PersonWorthPerLevel, 0.0f);
    for (const char* name : {"EnhancementRecruitBasic", "EnhancementRecruitHero", "StatusEffectNpcFocusNormal",
                             "StatusEffectNpcFocusWork", "StatusEffectNpcFocusGuard", "StatusEffectNpcFocusPlay",
                             "StatusEffectNpcFocusConstruction", "ItemRelicHeartstone", "ObjectCovenantLifestone"})
        EXPECT_NE(g_database->FindEntry(name), nullptr) << name;
    // The keys stand without the $$ marks that surround them in a news line. Unusual spellings
    // such as FromIinv belong to the key.
    for (const char* key : {"GuardDied", "GuardDiedInanimate", "DoorDestroyed", "DirectionNorth",
                            "CovenantsLifestoneInDanger", "CovenantsLifestoneIsThreatened", "RunningLowOnCrystals",
                            "RanOutOfCrystalsHadToSellXGuard", "RanOutOfCrystalsHadToSellGuardFromIinv",
                            "RanOutOfCrystalsHadToCancelTradeRoute", "RecruitDied", "RecruitWasKilledByY",
                            "RecruitWaskilledByAY"})
        EXPECT_TRUE(g_localization->HasText(key)) << key;
}

// The home's objects: unsaved pedestals with the relic's tag on their model and a gate that leads
// home.
TEST_F(CovenantStarterContentTest, TheHomeObjectsAreMadeByTheHomeAlone)
{
    const DatabaseEntry* pedestal = g_database->FindEntry("ObjectPedestal");
    ASSERT_NE(pedestal, nullptr);
    EXPECT_TRUE(DatabaseEntry::GetBool(pedestal, "DontSave"));
    EXPECT_EQ(DatabaseEntry::GetString(pedestal, "ModelName"), "Pedestal/pedestal.mdl");
    // With a spawn chance of 0, a random draw weighted by chance does not pick the pedestal.
    EXPECT_FLOAT_EQ(DatabaseEntry::GetFloat(pedestal, "SpawnChance"), 0.0f);

    const DatabaseEntry* gate = g_database->FindEntry("ObjectGateCovenant");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(DatabaseEntry::GetBool(gate, "Gate"));
    EXPECT_TRUE(DatabaseEntry::GetBool(gate, "DontSave"));
    EXPECT_EQ(DatabaseEntry::GetString(gate, "GateType"), "Town");
}
