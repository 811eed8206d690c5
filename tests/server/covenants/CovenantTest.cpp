/*
 * Checks covenant state against a test server: the defaults of a bare Covenant, health that lives
 * on the lifestone entity, the network record and its delta encoding, the head count of a raid
 * party, and what a deletion takes along. Each test opens a ScopedServer before it touches
 * g_gameData or makes a covenant. Tests about relations add their covenants to the Game first,
 * since relations and raid targets are keyed by the covenant's index there.
 */
#include "server/covenants/Covenant.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameEnums.h"
#include "gamedata/RecruitBase.h"
#include "server/covenants/Recruit.h"
#include "net/CovenantRecord.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Entity.h"

#include <gtest/gtest.h>

#include <vector>

using servertest::ScopedServer;

namespace
{
// Delta bits of a record written against the one before it.
int64_t DeltaBits(const CovenantRecord& before, const CovenantRecord& after)
{
    // The first pass has no base and runs only to get the DeltaRecord that describes `before`. The
    // second pass writes `after` against it, and its size alone is the result.
    MessageBuffer first;
    first.bitPacked = true;
    first.BeginDeltaWrite(nullptr);
    before.Write(first);
    DeltaRecord* schema = first.EndDeltaWrite();
    MessageBuffer second;
    second.bitPacked = true;
    second.BeginDeltaWrite(schema);
    after.Write(second);
    // The second pass yields a record too, which no later write uses, so it goes straight back to
    // the pool.
    if (DeltaRecord* written = second.EndDeltaWrite())
        DeltaRecord::ReleaseToPool(written);
    // Whole bytes are counted, so the result moves in steps of 8: a message of 3 bytes gives 24.
    const int64_t bits = int64_t(second.Size()) * 8;
    // The schema is the base of the second write and may be released only once that write has
    // ended.
    DeltaRecord::ReleaseToPool(schema);
    return bits;
}
} // namespace

TEST(CovenantTest, ANewCovenantHasItsSlotsAndDefaults)
{
    ScopedServer server;
    // Set before the covenant is made, so that a start value taken at construction is already 30.
    g_gameData->CovenantStartingFood = 30;
    Covenant covenant;
    EXPECT_EQ(covenant.guards.size(), 8u);
    EXPECT_EQ(covenant.relics.size(), 4u);
    EXPECT_EQ(covenant.doors.size(), 4u);
    EXPECT_EQ(covenant.multipliers.size(), std::size_t(kCovenantMultiplierCount));
    EXPECT_FLOAT_EQ(covenant.GetMultiplier(CovenantMultiplier::Taxes), 1.0f);
    EXPECT_FLOAT_EQ(covenant.GetMultiplier(99), 1.0f);
    // Index 31 has to exist, so the table holds at least 32 offers from the start.
    EXPECT_TRUE(covenant.offers[31].registered);
    EXPECT_EQ(covenant.stats.Get(CovenantStat::Food), 30);
    EXPECT_NE(covenant.inventory, nullptr);
    EXPECT_EQ(covenant.GetHealth(), 0); // no lifestone
    // With no lifestone there is nothing to keep a maximum on: the call does no harm and the
    // getter still gives 0.
    covenant.SetMaxHealth(5);
    EXPECT_EQ(covenant.GetMaxHealth(), 0);
    covenant.influencePools = {1, 2, 3, 4};
    EXPECT_EQ(covenant.GetInfluence(), 10);
}

TEST(CovenantTest, TheLifestoneCarriesTheHealth)
{
    ScopedServer server;
    Covenant covenant;
    Entity stone;
    stone.maxHealth = 100;
    stone.health = 80;
    covenant.lifestone = SafePointer(&stone);
    covenant.SetMaxHealth(60); // below the health: the health follows
    EXPECT_EQ(stone.health, 60);
    // Raising the maximum heals nothing: the health cut to 60 stays there until SetHealth is
    // called.
    covenant.SetMaxHealth(120);
    EXPECT_EQ(stone.health, 60);
    covenant.SetHealth(90);
    EXPECT_EQ(covenant.GetHealth(), 90);
}

TEST(CovenantTest, TheRecordsOfANamedAndAnUnnamedCovenant)
{
    ScopedServer server("Bandits\n{\n\tType Covenant\n\tName \"Red Hands\"\n}\n");
    Game& game = *server.game;
    // The definitions must be loaded before SetDefinitionByName can find "Bandits".
    g_gameData->LoadCovenantDefinitions();
    auto* named = new ActorCovenant;
    auto* unnamed = new ActorCovenant;
    game.AddCovenant(named);
    game.AddCovenant(unnamed);
    named->SetDefinitionByName("Bandits");
    unnamed->SetDefinitionByName("Bandits");
    named->name = "Tidewatch";
    named->home = WorldPos2(3, 10.0f, 20.0f);
    named->influencePools = {1, 2, 3, 4};
    named->stats.Set(CovenantStat::People, 5);
    named->stats.Set(CovenantStat::Money, 900);
    named->level = 4;
    named->SetRelation(unnamed->index, 30.0f);
    named->SetRelationState(unnamed->index, CovenantTreaty::War);
    // 3725.5 seconds are 1 hour, 2 minutes and 5.5 seconds, which the expected record below holds
    // as {0, 1, 2} and 5.5.
    named->SetTradeRouteAt(unnamed->index, 2, GameTime::AddSeconds(GameTime{}, 3725.5f));
    named->raidTarget = unnamed->index;
    named->destroyerEntryId = 77;

    CovenantRecord expected;
    expected.definitionIndex = named->definitionIndex;
    expected.name = "Tidewatch";
    expected.homeLevel = 3, expected.homeX = 10.0f, expected.homeY = 20.0f;
    expected.destroyerEntryId = 77;
    expected.influenceAdventure = 1, expected.influenceCompetition = 2, expected.influenceWorld = 3;
    expected.influenceTransferred = 4;
    expected.people = 5, expected.moneyStat = 900, expected.level = 4;
    // One row for each covenant, in index order. The first is the covenant's own, with a relation
    // of 100 and nothing else; the second holds what was set towards `unnamed`.
    expected.relations = {{100.0f, 0, 0, {0, 0, 0}, 0.0f}, {30.0f, 3, 2, {0, 1, 2}, 5.5f}};
    expected.raidTarget = unnamed->index;
    CovenantRecord got;
    named->FillRecord(got);
    EXPECT_EQ(got, expected);

    CovenantRecord other;
    unnamed->FillRecord(other);
    EXPECT_EQ(other.name, "Red Hands"); // the definition's name stands in
    // Nothing was set on this covenant but its definition; the flag comes from `named`, which has
    // it as raid target.
    EXPECT_TRUE(other.underRaid);
    ASSERT_EQ(other.relations.size(), 2u);
    EXPECT_FLOAT_EQ(other.relations[1].relation, 100.0f);

    // The writer sends the same bytes as the record's own writer.
    MessageBuffer written;
    named->WriteUpdate(written);
    MessageBuffer direct;
    expected.Write(direct);
    // The sizes must agree first, because the comparison below reads written.Size() bytes from
    // both buffers.
    ASSERT_EQ(written.Size(), direct.Size());
    EXPECT_TRUE(std::equal(written.Data(), written.Data() + written.Size(), direct.Data()));

    // A delta after one change carries that field alone: as many bits as one changed int takes more.
    CovenantRecord changed = got;
    named->influencePools[2] = 9;
    named->FillRecord(changed);
    // A record written against itself gives the cost of an empty delta; taking it off leaves the
    // price of the one changed field.
    const int64_t still = DeltaBits(got, got);
    const int64_t one = DeltaBits(got, changed);
    EXPECT_GT(one, still);
    EXPECT_LE(one - still, 48);
}

TEST(CovenantTest, TheRaidPartyIsEveryMemberWhileTheCovenantRaidsAndNoneOtherwise)
{
    ScopedServer server;
    Game& game = *server.game;
    auto* raiders = new ActorCovenant;
    auto* victims = new ActorCovenant;
    game.AddCovenant(raiders);
    game.AddCovenant(victims);
    auto member = [&](int maxHealth, int health)
    {
        auto* e = new Entity;
        e->maxHealth = maxHealth;
        e->health = health;
        game.AddEntity(e, 0, true);
        raiders->AddMember(e);
        return e;
    };
    member(10, 10);
    member(10, 0);                        // fallen
    member(0, 0);                         // nothing to lose: never fallen
    Entity* gone = member(10, 10);
    member(10, 0);
    game.DeleteEntity(gone, true);        // its slot stays, empty
    raiders->raidTarget = victims->index;
    struct Case
    {
        const char* name;
        int state;
        int living, fallen;
    };
    // Of the five members added, the first and the one without a maximum are living and the two at
    // 0 of 10 are fallen. The deleted one counts on neither side.
    const Case cases[] = {
        {"at war, no raid", CovenantTreaty::War, 0, 0},
        {"raiding", CovenantTreaty::Raid, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        raiders->SetRelationState(victims->index, c.state);
        // Starting from -1 shows that both results are written, even when they are 0.
        int living = -1, fallen = -1;
        raiders->CountRaidParty(living, fallen);
        EXPECT_EQ(living, c.living);
        EXPECT_EQ(fallen, c.fallen);
    }
    // The treaty is still Raid from the last case, so the missing target alone empties the party.
    raiders->raidTarget = -1; // no target, whatever the treaty
    int living = -1, fallen = -1;
    raiders->CountRaidParty(living, fallen);
    EXPECT_EQ(living + fallen, 0);
}

TEST(CovenantTest, DestroyingACovenantTakesItsPeopleAtHomeAndItsRecruitRecords)
{
    ScopedServer server;
    servertest::ScopedLevelTable levels(2);
    Game& game = *server.game;
    auto* covenant = new ActorCovenant;
    game.AddCovenant(covenant);
    covenant->homePosition = WorldPos2(1, 5.0f, 5.0f);
    // An empty slot stands beside the filled one, so the deletion has to pass over a null record.
    covenant->recruitSlots = {new Recruit, nullptr};
    // Returns the id and not the pointer, since the entity may be gone by the time it is looked
    // up.
    auto add = [&](int level, int covenantIndex)
    {
        auto* e = new Entity;
        e->position = WorldPos2(level, 5.0f, 5.0f);
        e->covenantIndex = covenantIndex;
        game.AddEntity(e, 0, true);
        return e->entityId;
    };
    // Only this one meets both conditions, being of the covenant and on its home level 1. The
    // other two miss one each.
    const int home = add(1, covenant->index);
    const int away = add(0, covenant->index);
    const int stranger = add(1, -1);
    game.DeleteCovenant(covenant); // the recruit record goes with it (the sanitizer sees a leak otherwise)
    EXPECT_EQ(game.GetEntity(home), nullptr);
    EXPECT_NE(game.GetEntity(away), nullptr);
    EXPECT_NE(game.GetEntity(stranger), nullptr);
}
