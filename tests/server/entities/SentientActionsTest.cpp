/*
 * Checks the timed actions of a sentient and the damage it deals. ActionWorld ties a player to
 * client 0, so the commands that drive the client's timer bar can be read back as text. The tests
 * start skills, events and an identification, interrupt them or let the server tick, then look at
 * the queued lines and at the events still pending. The last two tests build damage lists, first
 * with bare fists and then with a sword in the bag and in the weapon slot.
 */
#include "server/entities/ItemTestSupport.h"

#include "core/Event.h"
#include "gamedata/DamageList.h"
#include "server/entities/Skill.h"
#include "server/player/Player.h"
#include "support/TestInventory.h"

#include <gtest/gtest.h>

using sentienttest::SentientServer;

namespace
{
struct ActionWorld : SentientServer
{
    ActionWorld()
    {
        player = Make<Player>();
        // The client has to exist before its playerId can be set, and Lines reads this same slot
        // 0.
        server.host.clients.resize(1);
        server.host.clients[0].playerId = player->entityId;
    }
    std::vector<std::string> Lines() const { return server.host.clients[0].QueuedLines(); }
    void ClearLines() { server.host.clients[0].commands = SequencedCommandQueue(); }
    bool Pending(const char* type) const
    {
        return g_game->FindPendingEvent(g_eventSystem->FindEvent(type), player) != nullptr;
    }
    // Seconds are passed as text because the line carries six decimals, as in "1.000000".
    // "0.000000" with kind 0 is the line that clears the bar.
    std::string Timer(const char* seconds, int kind) const
    {
        return "timer " + std::to_string(player->entityId) + " " + seconds + " " + std::to_string(kind);
    }
    Player* player = nullptr;
};
} // namespace

TEST(SentientActionsTest, OneSkillUseAtATime)
{
    ActionWorld w;
    Skill first(nullptr);
    Skill second(nullptr);
    EXPECT_TRUE(w.player->StartSkillUse(&first, 1.0f, nullptr, true, 0, true));
    EXPECT_EQ(w.Lines().back(), w.Timer("1.000000", 1));
    // The same skill again and a null skill are both refused, and neither disturbs the use already
    // running.
    EXPECT_FALSE(w.player->StartSkillUse(&first, 1.0f, nullptr, true, 0, true));
    EXPECT_FALSE(w.player->StartSkillUse(nullptr, 1.0f, nullptr, true, 0, true));
    EXPECT_TRUE(w.player->IsUsingSkill(&first));

    // Another skill interrupts the first, and the bar is cleared on the way.
    w.ClearLines();
    EXPECT_TRUE(w.player->StartSkillUse(&second, 2.0f, nullptr, true, 0, true));
    EXPECT_FALSE(w.player->IsUsingSkill(&first));
    EXPECT_TRUE(w.player->IsUsingSkill(&second));
    // The clearing line comes first, then the bar of the second skill.
    ASSERT_EQ(w.Lines().size(), 2u);
    EXPECT_EQ(w.Lines()[0], w.Timer("0.000000", 0));

    // A skill destroyed while its use waits is simply not used.
    {
        // Destroyed at the end of this block, before its 0.05 seconds are over. The ticks below
        // run past that time, so the waiting use must cope with a skill that no longer exists.
        Skill gone(nullptr);
        EXPECT_TRUE(w.player->StartSkillUse(&gone, 0.05f, nullptr, false, 0, false));
    }
    w.server.Ticks(3);
}

TEST(SentientActionsTest, TimedEventsAndInterruptions)
{
    ActionWorld w;
    w.player->StartTimedEvent("CreateGate", 5, 2.0f);
    EXPECT_EQ(w.Lines().back(), w.Timer("2.000000", 5));
    // One already pending: nothing at all happens, not even the interruption.
    g_game->PostEvent(Game::NewEvent("UseEntity"), w.player, 3.0f);
    w.ClearLines();
    w.player->StartTimedEvent("CreateGate", 5, 2.0f);
    EXPECT_TRUE(w.Lines().empty());
    EXPECT_TRUE(w.Pending("UseEntity"));

    // Cancelling a use clears the bar; cancelling only a gate does not.
    w.player->InterruptPendingActions();
    EXPECT_FALSE(w.Pending("UseEntity"));
    EXPECT_FALSE(w.Pending("CreateGate"));
    EXPECT_EQ(w.Lines(), std::vector<std::string>{w.Timer("0.000000", 0)});
    w.player->StartTimedEvent("CreateGate", 5, 2.0f);
    w.ClearLines();
    w.player->InterruptPendingActions();
    EXPECT_TRUE(w.Lines().empty());

    // Identification waits for its time and marks the item.
    TestInventory inventory;
    auto* item = new TestItem();
    inventory.SetGroupSize(InventoryGroupIndex::Main, 4);
    inventory.SetItem(InventoryGroupIndex::Main, 0, item, false, true);
    InventoryBase* own = w.player->inventory; // the sentient's own, given back below
    w.player->inventory = &inventory;
    w.player->StartIdentify(item, 0.1f);
    EXPECT_EQ(w.Lines().back(), w.Timer("0.100000", 2));
    w.server.Ticks(4);
    EXPECT_TRUE(item->Identified);
    // The local inventory is destroyed before w, so the player must get its own back first or it
    // would be left with a dangling pointer.
    w.player->inventory = own;
}

TEST(SentientActionsTest, APlainSentientFightsWithItsFists)
{
    ActionWorld w;
    Sentient* s = w.Make();
    EXPECT_EQ(s->ChooseAttackAnimation(), "attack"); // no model: every name falls back
    DamageList list;
    s->BuildDamageList(nullptr, nullptr, list);
    int lo = 0, hi = 0;
    list.GetPhysicalRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
}

TEST(SentientActionsTest, AnEquippedWeaponAddsItsDamageAndABaggedOneNothing)
{
    ActionWorld w;
    Sentient* s = w.Make();
    Inventory& inventory = itemtest::Groups(s);
    Item* sword = itemtest::MakeItem(ItemType::HandPrimary, "Sword");
    sword->MinDamage[DamageType::Physical] = 5;
    sword->MaxDamage[DamageType::Physical] = 9;
    sword->MinDamage[DamageType::Fire] = 2;
    sword->MaxDamage[DamageType::Fire] = 3;
    const auto physical = [&]
    {
        // A new list on each call, so the bag and the weapon slot are measured apart and do not
        // add up.
        DamageList list;
        s->BuildDamageList(nullptr, nullptr, list);
        int lo = 0, hi = 0;
        list.GetPhysicalRange(lo, hi);
        // May be null when the list has no fire damage, which is reported as 0 to 0.
        const DamageRange* fire = list.FindOrAdd(DamageType::Fire, false);
        return std::vector<int>{lo, hi, fire ? int(fire->min) : 0, fire ? int(fire->max) : 0};
    };
    inventory.SetItem(InventoryGroupIndex::Bag1, 0, sword, false, true);
    EXPECT_EQ(physical(), (std::vector<int>{1, 4, 0, 0}));
    inventory.ClearSlot(0, InventoryGroupIndex::Bag1);
    inventory.SetItem(InventoryGroupIndex::Equipment, Sentient::kWeaponSlot, sword, false, true);
    sword->Group = InventoryGroupIndex::Equipment; // a quiet placement leaves the item's own place
    // The sword adds to the fists instead of replacing them: 1 + 5 = 6 and 4 + 9 = 13. Fists deal
    // no fire, so the sword's 2 to 3 stands alone.
    EXPECT_EQ(physical(), (std::vector<int>{6, 13, 2, 3}));
}
