/*
 * Checks the figures a covenant derives from its people and its house: relic multipliers, the
 * lifestone's health, defense and regeneration, the effect of diplomats, and the summed stats.
 * StatsWorld fills recruit slots and relic slots directly, bypassing the hiring code, so derived
 * values change only when a test calls RecalculateStats or Refresh. Multipliers that depend on
 * skills are the exception and are read from the slots on request.
 */
#include "server/covenants/Covenant.h"

#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"

#include <gtest/gtest.h>

#include <initializer_list>

using servertest::ScopedServer;

namespace
{
constexpr int kHouse = 24;
// The multipliers feed the expected numbers: lifestone health is the members' sum times 1,
// regeneration 0.5 of the strongest member's health. SkillDiplomat is bare because only its id is
// used.
constexpr const char* kEntries = "CovenantStats\n{\n\tType Covenant\n\tLifestoneHealthMult 1\n"
                                 "\tLifestoneRegenMult 0.5\n\tPersonPowerMult 2\n}\nSkillDiplomat\n{\n\tType Info\n}\n";

struct StatsWorld
{
    StatsWorld()
    {
        g_gameData->LoadCovenantDefinitions();
        g_gameData->MaxRecruits = 4;
        server.game->AddCovenant(covenant);
        covenant->SetDefinitionByName("CovenantStats");
        covenant->recruitSlots.assign(4, nullptr);
        covenant->inventory->SetGroupSize(kHouse, Covenant::kHouseValueSlots);
    }
    // Runs before the members are destroyed, so the covenant still exists here and the game is
    // torn down without a lifestone link to a test's local stone.
    ~StatsWorld() { covenant->lifestone = SafePointer(); }

    // Builds the record by hand in the chosen slot. AddRecruit is not involved, so a test can
    // leave gaps between slots and decide itself when the stats are worked out.
    Actor* Member(int slot, int maxHealth, int defense = 0)
    {
        auto* actor = new Actor;
        actor->maxHealth = maxHealth;
        actor->stats.Set(CharacterStat::MaxHealth, maxHealth);
        actor->stats.Set(CharacterStat::Defense, defense);
        server.game->AddEntity(actor, 0, true);
        auto* record = new Recruit;
        record->AttachActor(actor, true);
        covenant->recruitSlots[std::size_t(slot)] = record;
        return actor;
    }

    // The slot counts from the first relic slot, after the guards. A kind that is not listed keeps
    // the item's own default, which leaves the product unchanged.
    Item* Relic(int slot, std::initializer_list<std::pair<int, float>> mults)
    {
        auto* relic = new Item;
        for (const auto& [kind, value] : mults)
            relic->CovenantMults[std::size_t(kind)] = value;
        covenant->inventory->SetItem(kHouse, Covenant::kGuardSlots + slot, relic, false, true);
        return relic;
    }

    ScopedServer server{kEntries};
    ActorCovenant* covenant = new ActorCovenant;
};
} // namespace

TEST(CovenantStatsTest, MultipliersAreTheProductOfTheRelicsAndExactlyOneWithoutAny)
{
    StatsWorld w;
    // Stale values show whether the recalculation starts again from 1; multiplying onto the old
    // ones would leave 7.
    w.covenant->multipliers.assign(w.covenant->multipliers.size(), 7.0f);
    w.covenant->RecalculateStats();
    for (float m : w.covenant->multipliers)
        EXPECT_EQ(m, 1.0f);

    w.Relic(0, {{CovenantMultiplier::Taxes, 1.5f}});
    // Slot 1 stays empty, so the search must pass a gap. Taxes become 1.5 x 2 = 3, while Trading
    // comes from this relic alone.
    w.Relic(2, {{CovenantMultiplier::Taxes, 2.0f}, {CovenantMultiplier::Trading, 1.2f}});
    w.covenant->RecalculateStats();
    EXPECT_FLOAT_EQ(w.covenant->multipliers[CovenantMultiplier::Taxes], 3.0f);
    EXPECT_FLOAT_EQ(w.covenant->GetMultiplier(CovenantMultiplier::Trading), 1.2f);
    EXPECT_FLOAT_EQ(w.covenant->GetMultiplier(CovenantMultiplier::Honor), 1.0f);
}

TEST(CovenantStatsTest, TheLifestoneFollowsTheMembersAndKeepsItsRatio)
{
    struct Case
    {
        int health, maximum, expectedHealth;
    };
    // 50 of 100 keeps half of the new 300; a stone without a maximum fills up.
    for (const Case c : {Case{50, 100, 150}, Case{0, 0, 300}, Case{100, -1, 300}})
    {
        StatsWorld w;
        Entity stone;
        stone.health = c.health;
        stone.maxHealth = c.maximum;
        w.covenant->lifestone = SafePointer(&stone);
        w.Member(0, 100, 10);
        // Slot 1 is left empty between the two, and the maximum is still 100 + 200 = 300. The
        // defense of 0 does not hide the other member's better one.
        w.Member(2, 200);
        w.covenant->RecalculateStats();
        EXPECT_EQ(stone.maxHealth, 300);
        EXPECT_EQ(stone.health, c.expectedHealth) << c.health << "/" << c.maximum;
        EXPECT_EQ(w.covenant->bestMemberDefense, 7); // trunc of 7.5
        // The strongest member has 200, and 200 x 0.5 = 100.
        EXPECT_EQ(w.covenant->lifestoneRegenPerMinute, 100); // half the strongest member's health
        EXPECT_EQ(w.covenant->GetLifestoneStat(CharacterStat::Defense, &stone), 7);
        // Without an entity to ask for, the answer is 0.
        EXPECT_EQ(w.covenant->GetLifestoneStat(CharacterStat::Defense, nullptr), 0);
    }
    // Without members the lifestone has nothing to stand on.
    StatsWorld empty;
    Entity stone;
    stone.health = stone.maxHealth = 80;
    empty.covenant->lifestone = SafePointer(&stone);
    empty.covenant->RecalculateStats();
    EXPECT_EQ(stone.maxHealth, 0);
    EXPECT_EQ(stone.health, 0);
    EXPECT_FLOAT_EQ(empty.covenant->GetLifestoneRatio(), 0.0f); // never 0 / 0
}

TEST(CovenantStatsTest, DiplomatsScaleDiplomacyByTheirNumberUpToTheLastEntry)
{
    StatsWorld w;
    // The list is read by the number of diplomats. Three of them run past its two entries, so the
    // last one, 1.5, applies.
    g_gameData->DiplomatPositiveDiplomacyMult = {1.0f, 1.5f};
    g_gameData->DiplomatNegativeDiplomacyMult = {};
    const int diplomat = g_database->FindEntry("SkillDiplomat")->Id();
    for (int slot = 0; slot < 3; ++slot)
        w.Member(slot, 10);
    EXPECT_FLOAT_EQ(w.covenant->GetMultiplier(CovenantMultiplier::DiplomacyPositive), 1.0f);
    for (int slot = 0; slot < 3; ++slot)
        w.covenant->recruitSlots[std::size_t(slot)]->skillEntryIds = {diplomat};
    // No RecalculateStats is needed in between: the skills are counted when the multiplier is
    // asked for.
    EXPECT_FLOAT_EQ(w.covenant->GetMultiplier(CovenantMultiplier::DiplomacyPositive), 1.5f);
    EXPECT_FLOAT_EQ(w.covenant->GetMultiplier(CovenantMultiplier::DiplomacyNegative), 1.0f); // empty list
}

TEST(CovenantStatsTest, TheRefreshSumsPeopleItemsLifestoneAndHouse)
{
    StatsWorld w;
    // Makes each person worth nothing, which is why the house sum and RateActor come out as 0
    // below.
    g_gameData->PersonWorthPerLevel = 0.0f;
    Actor* member = w.Member(0, 50);
    // Half the experience for the next level makes this 3.5; squared it is 12.25, cut to 12, and
    // doubled gives 24.
    member->stats.Set(CharacterStat::Level, 3);
    member->stats.Set(CharacterStat::Xp, 50);
    member->stats.Set(CharacterStat::XpNeeded, 100);
    member->hasRecruitData = true;
    // Carried goods count along with the purse: 4 + 6 + 90 = 100.
    member->stats.Set(CharacterStat::Food, 4);
    member->stats.Set(CharacterStat::Minerals, 6);
    // Member fills a slot only, so the member list needs its own call.
    w.covenant->AddMember(member);
    w.covenant->stats.Set(CovenantStat::Money, 90);
    Entity stone;
    // Health and maximum are added up: 40 + 60 = 100.
    stone.health = 40;
    stone.maxHealth = 60;
    w.covenant->lifestone = SafePointer(&stone);
    w.covenant->Refresh();
    // (50 / 100 + 3) squared, truncated, and doubled for a member who is no townsperson.
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::People), 24);
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::Items), 100);
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::LifeStone), 100);
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::House), 0); // no people value: RateActor gives 0
    EXPECT_EQ(w.covenant->RateActor(member, w.covenant, false, nullptr, false), 0.0f);
}

TEST(CovenantStatsTest, RelicsActOnTheStatsOfEveryMember)
{
    StatsWorld w;
    Item* relic = w.Relic(1, {});
    relic->StatChanges.Set(CharacterStat::Strength, 4);
    Actor* member = w.Member(0, 10);
    // Ties the member to the covenant whose relics should act on it; the outsider gets no such
    // link.
    member->covenantIndex = w.covenant->index;
    auto* outsider = new Actor;
    w.server.game->AddEntity(outsider, 0, true);
    member->RecalculateStats(false);
    outsider->RecalculateStats(false);
    // The outsider went through the same recalculation, so whatever base strength an actor has
    // cancels out and the relic's 4 remains.
    EXPECT_EQ(member->GetStat(CharacterStat::Strength), outsider->GetStat(CharacterStat::Strength) + 4);
    int value = 0;
    w.covenant->ApplyRelicStatBonuses(CharacterStat::Strength, value, 0, member);
    EXPECT_EQ(value, 4);
    // The relic still lies in its slot, so it is the flag that ends the bonus. The value is set
    // back to 0 first, or the earlier 4 would remain in it.
    relic->Destroyed = true; // a broken relic gives nothing
    value = 0;
    w.covenant->ApplyRelicStatBonuses(CharacterStat::Strength, value, 0, member);
    EXPECT_EQ(value, 0);
}
