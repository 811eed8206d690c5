/*
 * Drives a player's periodic updates and its rescue from death by hand, then checks the stats,
 * status effects and text lines that follow. Each test builds its own world, writes the limits it
 * needs into the shared game data, sets the player's stats directly and calls an update with a
 * chosen time step, so the expected numbers can be worked out on paper. Within a test the steps
 * build on each other: food, effects and flags left by one step are the starting point of the
 * next, so reordering them changes the expected values.
 */
#include "server/player/Player.h"

#include "server/ServerTestSupport.h"
#include "server/player/PlayerTestWorld.h"

#include "content/Database.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/MonsterArchetype.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/StatusEffect.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using UpkeepWorld = playertest::PlayerWorld;
} // namespace

// Hunger reaching "MaxHunger" eats a full ration; one point below it waits.
TEST(PlayerUpkeepTest, HungerExactlyAtTheLimitEats)
{
    UpkeepWorld w;
    GameData& d = *g_gameData;
    d.MaxHunger = 100;
    // With no growth per second, the hunger set below is exactly what UpdateHunger compares with
    // the limit.
    d.HungerPerSecond = 0.0f;
    d.FullRationAmount = 5;
    d.LimitedRationAmount = 2;
    auto* covenant = new Covenant;
    // The covenant joins the game first, since its index is copied to the player right after.
    w.server.game->AddCovenant(covenant);
    w.player->covenantIndex = covenant->index;
    covenant->leader = w.player;
    covenant->stats.Set(CovenantStat::Food, 50);
    w.player->SetPlayerFlag(Player::kFlagHunger, true);
    struct Case
    {
        int hunger;
        int after;
        int food;
    };
    // Both cases draw on the same store: 99 eats nothing and leaves 50, then 100 eats a full
    // ration of 5 and leaves 45.
    for (const Case c : {Case{99, 99, 50}, Case{100, 0, 45}})
    {
        w.player->SetStat(CharacterStat::Hunger, c.hunger);
        w.player->UpdateHunger(1.0f);
        EXPECT_EQ(w.player->GetStat(CharacterStat::Hunger), c.after) << c.hunger;
        EXPECT_EQ(covenant->stats.Get(CovenantStat::Food), c.food) << c.hunger;
    }
    // Rationing: hunger is quartered and the player stays hungry.
    d.RationLimitPerPerson = 100;
    // The 45 food left is below the limit of 100 for one person, so only the limited ration of 2
    // is eaten and 43 remains. Hunger of 103 becomes 25, as 25.75 loses its fraction.
    w.player->SetStat(CharacterStat::Hunger, 103);
    w.player->UpdateHunger(1.0f);
    EXPECT_EQ(w.player->GetStat(CharacterStat::Hunger), 25);
    EXPECT_EQ(covenant->stats.Get(CovenantStat::Food), 43);
    EXPECT_TRUE(w.player->HasStatusEffect("StatusEffectHungry"));
    // Nothing left to eat: starving, told once as the limit is crossed.
    covenant->stats.Set(CovenantStat::Food, 0);
    w.Lines();
    w.player->SetStat(CharacterStat::Hunger, 99);
    // Growth is switched on so that the first update carries hunger from 99 to 100 and the second
    // starts with the limit already reached. A message sent on each starving update would be
    // counted twice.
    d.HungerPerSecond = 1.0f;
    w.player->UpdateHunger(1.0f);
    w.player->UpdateHunger(1.0f);
    EXPECT_TRUE(w.player->HasStatusEffect("StatusEffectStarving"));
    EXPECT_FALSE(w.player->HasStatusEffect("StatusEffectHungry"));
    EXPECT_EQ(UpkeepWorld::Count(w.Lines(), "$$PlayerStarving$$"), 1);
}

TEST(PlayerUpkeepTest, OverloadAsksOnePenaltyPerStartedTenthThenTheCap)
{
    UpkeepWorld w;
    GameData& d = *g_gameData;
    d.PowerOverloadPenaltyPercent = 0.1f;
    d.PowerOverloadMaxPenalties = 10;
    DatabaseEntry* penalty = g_database->FindEntry("StatusEffectOverloadPenalty");
    struct Case
    {
        int load;
        int cap;
        int penalties;
    };
    // A load of 135 is 35 percent over, three whole tenths and a started fourth, so 4 penalties; a
    // cap of 3 cuts that to 3. The player is shared, so the cases also cover taking penalties away
    // (4, 3, 0) and adding one again.
    for (const Case c : {Case{135, 10, 4}, Case{135, 3, 3}, Case{100, 10, 0}, Case{101, 10, 1}})
    {
        d.PowerOverloadMaxPenalties = c.cap;
        // Set each time: the recalculation after an effect change rebuilds both from the equipment.
        w.player->SetStat(CharacterStat::MaxPowerLoad, 100);
        w.player->SetStat(CharacterStat::PowerLoad, c.load);
        w.player->UpdateOverloadPenalty();
        int live = 0;
        // Effects flagged as removed can still be in the list, so they are left out of the count.
        for (const StatusEffect* effect : w.player->GetStatusEffects())
            live += !effect->Removed && effect->GetEntry() == penalty ? 1 : 0;
        EXPECT_EQ(live, c.penalties) << c.load << " cap " << c.cap;
    }
}

// A death with a pod at hand launches it instead: full health, the death not counted, news to all;
// a second death while the pod was used recently is a real one.
TEST(PlayerUpkeepTest, AnEscapePodTakesTheFirstDeathOnly)
{
    UpkeepWorld w;
    g_gameData->UseEscapePods = true;
    g_gameData->EscapePodRescueTime = 30.0f;
    auto* pod = new Item;
    pod->SetEntry(g_database->FindEntry("Pod"));
    w.player->GetServerInventory()->SetItem(InventoryGroupIndex::Equipment, 3, pod, false, true);
    // The count already includes this death, so the launch takes one off: 2 becomes 1.
    w.player->SetFunStat(CharacterFunStat::Deaths, 2);
    w.player->health = 0;
    EXPECT_TRUE(w.player->LaunchEscapePod(false));
    EXPECT_EQ(w.player->health, w.player->GetMaxHealth());
    EXPECT_TRUE(w.player->IsInEscapePod());
    EXPECT_TRUE(w.player->HasPlayerFlag(Player::kFlagEscapePodRecently));
    EXPECT_EQ(w.player->GetFunStat(CharacterFunStat::Deaths), 1);
    EXPECT_EQ(UpkeepWorld::Count(w.Lines(), "EscapePodLaunched"), 1);
    EXPECT_FALSE(w.player->LaunchEscapePod(false)) << "already in the pod";

    // Called directly instead of letting the 30 seconds run. No time passes, so the flag for
    // recent use still stands and refuses the last launch although the player has left the pod.
    w.player->OnEscapePodRescue();
    EXPECT_FALSE(w.player->IsInEscapePod());
    EXPECT_EQ(w.player->GetFunStat(CharacterFunStat::EscapePodSuccess), 1);
    EXPECT_EQ(UpkeepWorld::Count(w.Lines(), "EscapePodSaved"), 1);
    EXPECT_FALSE(w.player->LaunchEscapePod(false)) << "used recently";
}

TEST(PlayerUpkeepTest, FullStaminaIsMarkedAndAnEmptyOneTooWhileRunningFromEnemies)
{
    UpkeepWorld w;
    g_gameData->UseStamina = true;
    CharacterClass walker;
    walker.StaminaRegen = 10.0f;
    walker.StaminaPauseTime = 2.0f;
    w.player->characterClass = &walker;
    w.player->SetStat(CharacterStat::MaxStamina, 20);
    w.player->SetStat(CharacterStat::Stamina, 15);
    // Half a second at 10 per second adds 5, which takes 15 exactly to the maximum of 20.
    w.player->UpdateStamina(0.5f);
    EXPECT_EQ(w.player->GetStat(CharacterStat::Stamina), 20);
    EXPECT_TRUE(w.player->HasStatusEffect("StatusEffectFullStamina"));
    w.player->ChangeStamina(-20);
    EXPECT_TRUE(w.player->staminaPauseTimer.armed) << "effort pauses the regeneration";
    // Without the pause of 2 seconds, this half second would bring 5 points back and stamina would
    // not read 0.
    w.player->UpdateStamina(0.5f);
    EXPECT_EQ(w.player->GetStat(CharacterStat::Stamina), 0);
    EXPECT_TRUE(w.player->HasStatusEffect("StatusEffectNoStamina"));
    // The class is a local declared after the world and is destroyed before it, so the player must
    // not keep the pointer.
    w.player->characterClass = nullptr;
}
