// What a sentient's equipped items answer of its combat events: hits, kills of its group.
#include "server/entities/ItemTestSupport.h"

#include "core/Random.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

using itemtest::Groups;
using itemtest::MakeItem;
using sentienttest::SentientServer;

namespace
{
// Handing the item back lets a caller set its fields after it is worn. Both tests do so, which
// works because the gains are read when the hit or kill happens, not when the item is equipped.
Item* Equip(Sentient* s, Item* item)
{
    Groups(s).SetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary, item, false, true);
    return item;
}
} // namespace

TEST(SentientEventsTest, ADirectHitStealsLifeAndAHitOverTimeDoesNot)
{
    SentientServer w;
    ScopedRandom random(3);
    Sentient* fighter = w.Make();
    Sentient* victim = w.Make();
    Item* sword = Equip(fighter, MakeItem(ItemType::HandPrimary, "Leech"));
    sword->LifeStealPerHit = 3.0f;
    // The maximum is set far above 16, the highest health expected here, so that a cap cannot hide
    // a gain.
    fighter->maxHealth = 100;
    fighter->SetHealth(10);
    fighter->OnDealHit(5, victim, true, false, false, false, false, false);
    EXPECT_EQ(fighter->GetHealth(), 13);
    fighter->OnDealHit(5, victim, false, false, false, false, true, false); // over time
    EXPECT_EQ(fighter->GetHealth(), 13);
    fighter->OnDealHit(5, victim, true, true, false, false, false, false); // a critical hit steals too
    EXPECT_EQ(fighter->GetHealth(), 16);
}

// Only the follower kills, yet the leader's own weapon pays the leader as well: each goes from 10
// to 14.
TEST(SentientEventsTest, EveryMemberOfTheGroupHearsOfAKill)
{
    SentientServer w;
    ScopedRandom random(3);
    Sentient* leader = w.Make();
    Sentient* follower = w.Make();
    Sentient* victim = w.Make();
    ASSERT_TRUE(Sentient::AttachFollower(follower, leader, -1, false));
    for (Sentient* s : {leader, follower})
    {
        Equip(s, MakeItem(ItemType::HandPrimary, "Reaper"))->LifeStealPerKill = 4.0f;
        s->maxHealth = 100;
        s->SetHealth(10);
    }
    follower->OnKill(victim, true, nullptr);
    EXPECT_EQ(leader->GetHealth(), 14);
    EXPECT_EQ(follower->GetHealth(), 14);
}
