/*
 * Pins down how an actor's hate list fills, how its entries are weighed and which one becomes the
 * target. HateWorld sets up one monster and a faction system of its own, and the tests add players
 * beside it. Hate goes in through AddToHateList, AddHate, ForceTarget or a direct write to an
 * entry, SelectTarget does the weighing, and the result is read from GetTarget and FindHateEntry.
 * The reputation between the two factions sets the hate an entry starts with, so it is part of
 * nearly every expected number.
 */
#include "server/creatures/HateList.h"

#include "server/FactionSystem.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Monsters and heroes; thresholds 20, 40, 60 and 90 split the relation levels.
const char* const kFactions = R"(
FactionSystem
{
	MaxHateReputation 20
	MaxDislikeReputation 40
	MinLikeReputation 60
	MinLoveReputation 90
	PlayerFactionName Heroes
}
Heroes
{
	Type Faction
	DefaultReputation 50
}
Monsters
{
	Type Faction
	DefaultReputation 0
}
)";

// Member order matters: c comes first so that the definitions are loaded when factions is built,
// and saved takes the global pointer before the constructor body replaces it. The destructor puts
// the pointer back before factions is destroyed.
struct HateWorld
{
    HateWorld() : c(kFactions)
    {
        g_factionSystem = &factions;
        g_gameData->UsePathfinding = false;
        monsters = factions.FindFactionIndex("Monsters");
        heroes = factions.FindFactionIndex("Heroes");
        actor = Add(c.Make("MonsterGrunt", 5), 10.0f);
        actor->factionIndex = monsters;
        SetReputation(0.0f);
    }
    ~HateWorld() { g_factionSystem = saved; }

    // Everyone stands on level 0 at the same y, so distances are plain differences in x: the actor
    // at 10 and a player at 12 are 2 apart. The game takes the entity over, so tests don't delete
    // it.
    template <typename T> T* Add(T* e, float x)
    {
        e->position = WorldPos2(0, x, 10.0f);
        e->maxHealth = 100;
        e->health = 100;
        c.server.game->AddEntity(e, 0, false);
        return e;
    }
    Player* AddPlayer(float x) { return Add(new Player, x); }
    void SetReputation(float r) { factions.SetReputation(monsters, heroes, r); }

    creaturetest::CreatureServer c;
    FactionSystem* saved = g_factionSystem;
    FactionSystem factions;
    int monsters = -1;
    int heroes = -1;
    Actor* actor = nullptr;
};
} // namespace

TEST(HateListTest, ANewEnemyStartsAtFiveLessItsReputation)
{
    HateWorld h;
    Player* player = h.AddPlayer(12.0f);
    // The starting hate is 5 less a twentieth of the reputation: 50 gives 5 - 2.5 = 2.5. At 100
    // the entry is still made, with hate 0.
    for (const auto& [reputation, hate] : {std::pair{0.0f, 5.0f}, std::pair{50.0f, 2.5f}, std::pair{100.0f, 0.0f}})
    {
        h.SetReputation(reputation);
        // An entity already listed gets no second entry, so the list is emptied to have the new
        // reputation applied.
        h.actor->ClearHateList();
        h.actor->AddToHateList(player);
        const HateEntry* entry = h.actor->FindHateEntry(player);
        ASSERT_NE(entry, nullptr) << reputation;
        EXPECT_FLOAT_EQ(entry->hate, hate) << reputation;
        EXPECT_TRUE(entry->reachable);
        EXPECT_TRUE(entry->reachTimer.armed);
        // The first reach test is due after about a second, spread by a tenth either way, hence a
        // range.
        EXPECT_GE(entry->reachTimer.remaining, 0.9f);
        EXPECT_LE(entry->reachTimer.remaining, 1.1f);
    }
    // Listed once; the entity knows who hates it.
    h.actor->AddToHateList(player);
    EXPECT_EQ(h.actor->hateList.size(), 1u);
    EXPECT_EQ(player->GetHatedBy().size(), 1u);
    h.actor->ClearHateList();
    EXPECT_TRUE(player->GetHatedBy().empty());
}

TEST(HateListTest, TiesGoToTheNearerThenToTheEarlier)
{
    {
        HateWorld h;
        Player* far = h.AddPlayer(20.0f);
        Player* near = h.AddPlayer(13.0f);
        // The far player is listed first, so list order alone would pick the wrong one; the
        // distances are 10 and 3.
        h.actor->AddToHateList(far);
        h.actor->AddToHateList(near);
        h.actor->SelectTarget(0.05f);
        EXPECT_EQ(h.actor->GetTarget(), near);
    }
    // At equal distance the earlier entry wins, and the current target keeps its place.
    HateWorld e;
    // Both stand 3 away from the actor at 10, one on each side.
    Player* first = e.AddPlayer(13.0f);
    Player* second = e.AddPlayer(7.0f);
    e.actor->AddToHateList(first);
    e.actor->AddToHateList(second);
    e.actor->SelectTarget(0.05f);
    EXPECT_EQ(e.actor->GetTarget(), first);
    e.actor->SetTarget(second);
    e.actor->SelectTarget(0.05f);
    EXPECT_EQ(e.actor->GetTarget(), second);
}

TEST(HateListTest, HitByTwoPlayersAMonsterTurnsToTheOneWithMoreHate)
{
    {
        HateWorld h;
        Player* near = h.AddPlayer(11.0f);
        Player* far = h.AddPlayer(25.0f);
        // Listing gives 5 and the hit adds 10, so the near player holds 15. The far one later
        // reaches 5 + 30 = 35 and wins from 15 away: distance only settles ties.
        h.actor->AddHate(near, 10.0f, 1);
        h.actor->SelectTarget(0.05f);
        EXPECT_EQ(h.actor->GetTarget(), near);
        h.actor->AddHate(far, 30.0f, 1);
        h.actor->SelectTarget(0.05f);
        EXPECT_EQ(h.actor->GetTarget(), far);
        EXPECT_FLOAT_EQ(h.actor->FindHateEntry(far)->hate, 35.0f);
    }

    // Neutral players gain no hate; a taunt without a target gives 1 and takes the target.
    HateWorld n;
    // 50 lies between the thresholds 40 and 60. AddHate refuses such a player, although
    // AddToHateList would list it with 2.5.
    n.SetReputation(50.0f);
    Player* neutral = n.AddPlayer(12.0f);
    n.actor->AddHate(neutral, 10.0f, 1);
    EXPECT_EQ(n.actor->FindHateEntry(neutral), nullptr);
    n.SetReputation(0.0f);
    n.actor->ForceTarget(neutral, 0);
    EXPECT_FLOAT_EQ(n.actor->FindHateEntry(neutral)->hate, 6.0f); // 5 on listing, then 1
    EXPECT_EQ(n.actor->GetTarget(), neutral);
}

TEST(HateListTest, AnUnreachableEnemyIsRetestedLessAndLessOften)
{
    HateWorld h;
    Player* player = h.AddPlayer(12.0f);
    h.actor->AddToHateList(player);
    HateEntry* entry = h.actor->FindHateEntry(player);
    ASSERT_NE(entry, nullptr);
    // Each failed test adds half a second to the mean interval. The 18th reaches the cap of 10,
    // and the remaining rounds show that it holds there, with limits of 9 and 11.
    float expected = 1.0f;
    for (int i = 0; i < 22; ++i)
    {
        entry->AdjustCheckInterval(*h.actor, false);
        expected = std::min(expected + 0.5f, 10.0f);
        EXPECT_NEAR((entry->reachTimer.min + entry->reachTimer.max) / 2.0f, expected, 1e-4f) << i;
        EXPECT_NEAR(entry->reachTimer.max - entry->reachTimer.min, 0.2f * expected, 1e-4f) << i;
    }
    // One success undoes all the failures at once and brings back the first interval.
    entry->AdjustCheckInterval(*h.actor, true);
    EXPECT_FLOAT_EQ(entry->reachTimer.min, 0.9f);
    EXPECT_FLOAT_EQ(entry->reachTimer.max, 1.1f);

    // Dropped as unreachable: no longer the target, passed over until its timer runs out.
    h.actor->SetTarget(player);
    h.actor->DropUnreachableTarget(player);
    EXPECT_EQ(h.actor->GetTarget(), nullptr);
    EXPECT_FALSE(entry->reachable);
    EXPECT_TRUE(h.actor->HasUnreachableEnemy());
    h.actor->SelectTarget(0.05f);
    EXPECT_EQ(h.actor->GetTarget(), nullptr);
    // 20 seconds is more than the 11 an interval can reach, so the timer has run out whatever was
    // rolled.
    h.actor->SelectTarget(20.0f); // the timer ran out: near enough to need no path
    EXPECT_EQ(h.actor->GetTarget(), player);
}

TEST(HateListTest, NegativeHateIsResetAndTheGoneAreNeverChosen)
{
    HateWorld h;
    Player* player = h.AddPlayer(12.0f);
    Player* dead = h.AddPlayer(11.0f);
    h.actor->AddToHateList(player);
    h.actor->AddToHateList(dead);
    h.actor->FindHateEntry(player)->hate = -3.0f;
    // The dead player has more hate and is nearer, so only its health can rule it out. Its entry
    // stays listed, marked with -1, while the living player's negative hate is raised to 0.
    h.actor->FindHateEntry(dead)->hate = 50.0f;
    dead->health = 0;
    h.actor->SelectTarget(0.05f);
    EXPECT_EQ(h.actor->GetTarget(), player);
    EXPECT_FLOAT_EQ(h.actor->FindHateEntry(player)->hate, 0.0f);
    EXPECT_FLOAT_EQ(h.actor->FindHateEntry(dead)->hate, -1.0f);

    // Scaling and copying hate.
    h.actor->FindHateEntry(player)->hate = 8.0f;
    // The argument is the share taken away, not the share kept: 8 * (1 - 0.25) = 6.
    h.actor->ScaleAllHate(0.25f);
    EXPECT_FLOAT_EQ(h.actor->FindHateEntry(player)->hate, 6.0f);
    Actor* other = h.Add(h.c.Make("MonsterGrunt", 5), 14.0f);
    // Add leaves the faction alone, and the 5 on listing depends on it.
    other->factionIndex = h.monsters;
    other->CopyHateFrom(h.actor);
    ASSERT_NE(other->FindHateEntry(player), nullptr);
    EXPECT_FLOAT_EQ(other->FindHateEntry(player)->hate, 11.0f); // 5 on listing, then the copied 6
}

TEST(HateListTest, AStatueAddsNothingAndADeafPassiveActorHearsOnlyDamage)
{
    HateWorld h;
    Player* player = h.AddPlayer(12.0f);
    h.actor->statue = true;
    h.actor->AddHate(player, 10.0f, 1);
    EXPECT_TRUE(h.actor->hateList.empty());
    h.actor->statue = false;

    h.actor->passive = true;
    h.actor->deaf = true;
    // Kind 1 is left out here because it is the one that gets through below, where listing and hit
    // give 5 + 10 = 15.
    for (int kind : {0, 2, 3, 4, 5})
        h.actor->AddHate(player, 10.0f, kind);
    EXPECT_TRUE(h.actor->hateList.empty());
    h.actor->AddHate(player, 10.0f, 1);
    ASSERT_NE(h.actor->FindHateEntry(player), nullptr);
    EXPECT_FLOAT_EQ(h.actor->FindHateEntry(player)->hate, 15.0f);
    EXPECT_TRUE(h.actor->IsHostile(player));
}
