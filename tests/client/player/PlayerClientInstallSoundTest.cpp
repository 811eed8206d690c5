// The install sounds of the local player: one loop while any worn item installs, a click as each one
// is done or goes, and the loop's end with the last.
#include "client/player/PlayerClient.h"

#include "client/ItemClient.h"
#include "core/EnumNames.h"
#include "gamedata/InventoryBase.h"
#include "support/ClientSoundTest.h"

#include <gtest/gtest.h>

namespace
{
// These are positions in the player's sounds array, so they have to follow the order of
// PlayerClient::kSoundKeys; if the order there changes, the fixture fills the wrong entries.
constexpr int kInstalled = 22;  // PlayerClient::kSoundKeys: "SoundNameComponentInstalled"
constexpr int kInstalling = 23; // "SoundNameComponentInstalling"
constexpr int kInstallChannel = 24;

class PlayerInstallSoundTest : public ClientSoundTest
{
protected:
    // The base set-up runs first because the sound files, loader and game used here come from it.
    void SetUp() override
    {
        ClientSoundTest::SetUp();
        sounds->files["installing.wav"] = MakeWav(1, 100);
        sounds->files["installed.wav"] = MakeWav(1, 100);
        own = std::make_unique<PlayerClient>();
        // Looping() searches for the loop under this same entity id.
        own->entityId = 7;
        own->sounds[kInstalling] = Load("installing.wav");
        own->sounds[kInstalled] = Load("installed.wav");
        own->inventory->SetGroupSize(InventoryGroupIndex::Equipment, InventoryBase::kEquipmentSlots);
        game.SetLocalPlayer(own.get());
    }
    void TearDown() override
    {
        // The game lets go of the player before it is destroyed, and the base fixture is taken
        // down last.
        game.SetLocalPlayer(nullptr);
        own.reset();
        ClientSoundTest::TearDown();
    }
    // Puts an item into the slot and then marks it as installing by writing its fields directly,
    // so the countdown starts at the given seconds.
    ItemClient* Wear(int slot, float installSeconds)
    {
        auto* item = static_cast<ItemClient*>(own->inventory->NewItem());
        own->inventory->SetItem(InventoryGroupIndex::Equipment, slot, item, false, true);
        item->Group = InventoryGroupIndex::Equipment;
        item->Installing = true;
        item->InstallTimeLeft = installSeconds;
        return item;
    }
    bool Looping() { return system.FindPlayingChannel(7, kInstallChannel) != nullptr; }
    // Counts every sound started so far, loops and clicks alike, so the tests compare running
    // totals.
    size_t Starts() const { return driver->starts.size(); }

    std::unique_ptr<PlayerClient> own;
};

TEST_F(PlayerInstallSoundTest, OneLoopForAllInstallingItemsThatEndsWithTheLastOneRemoved)
{
    ItemClient* first = Wear(0, 5.0f);
    ItemClient* second = Wear(1, 5.0f);
    // Three ticks use up 0.3 of the 5 seconds. Neither item finishes, and six ticks in all still
    // start one loop.
    for (int tick = 0; tick < 3; ++tick)
    {
        first->TickOwned(0.1f, player);
        second->TickOwned(0.1f, player);
    }
    EXPECT_TRUE(Looping());
    EXPECT_EQ(Starts(), 1u) << "the loop starts once for both items";

    // Clearing the slot takes the item out without destroying it, so the test deletes it itself.
    own->inventory->ClearSlot(0, InventoryGroupIndex::Equipment);
    delete first;
    EXPECT_TRUE(Looping()) << "the second item still installs";
    EXPECT_EQ(Starts(), 2u) << "the installed click";
    EXPECT_TRUE(own->IsInstalling());

    own->inventory->ClearSlot(1, InventoryGroupIndex::Equipment);
    delete second;
    EXPECT_FALSE(Looping()) << "no loop outlives the last installing item";
    // One loop plus one click for each removed item.
    EXPECT_EQ(Starts(), 3u);
    EXPECT_FALSE(own->IsInstalling());
}

TEST_F(PlayerInstallSoundTest, AnInstallThatRunsOutClicksAndStopsTheLoop)
{
    // The first tick leaves 0.15 seconds, and the second, of 0.2, overshoots that: the install
    // must end when the time is passed, not just when it is hit exactly.
    ItemClient* item = Wear(0, 0.25f);
    item->TickOwned(0.1f, player);
    ASSERT_TRUE(Looping());
    item->TickOwned(0.2f, player);
    EXPECT_FALSE(item->Installing);
    EXPECT_FALSE(Looping());
    EXPECT_EQ(Starts(), 2u) << "the loop, then the installed click";
    EXPECT_FALSE(own->IsInstalling());
    item->TickOwned(0.1f, player);
    EXPECT_EQ(Starts(), 2u) << "a fitted item starts nothing";
}
} // namespace
