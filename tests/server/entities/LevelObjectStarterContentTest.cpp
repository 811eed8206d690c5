// The starter content's torch, plates and lever read into their objects, the start sets them down
// beside the player's gate, and the magpie and the hedge witch carry the behaviours that use them.
#include "gamedata/StarterGameData.h"

#include "content/FileSystem.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/ServerTestSupport.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Behaviors.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class LevelObjectStarterContentTest : public StarterGameDataTest
{
};

TEST_F(LevelObjectStarterContentTest, TheStartsTorchPlateAndLeverReadTheirKeys)
{
    // Both tests that read entries through objects hold a ScopedRandom for their whole body,
    // declared before the first SetEntry so that it outlives each object made after it.
    ScopedRandom random(5);
    Torch torch;
    torch.SetEntry(g_database->FindEntry("ObjectTorchFlicker"));
    EXPECT_GT(torch.flickerIntensity, 0.0f);
    EXPECT_GT(torch.maxRain, 0.0f);
    EXPECT_GT(torch.weatherTime, 0.0f);
    EXPECT_TRUE(torch.toggleUsable);
    EXPECT_TRUE(torch.breakable);
    // breakLikeChest holds the name of another entry, so it has to resolve in the same database.
    // On failure the name that was not found is printed.
    EXPECT_NE(g_database->FindEntry(torch.breakLikeChest), nullptr) << torch.breakLikeChest;
    Torch red;
    red.SetEntry(g_database->FindEntry("ObjectTorchRed"));
    EXPECT_FLOAT_EQ(red.maxRain, 0.5f);

    Trigger plate;
    plate.SetEntry(g_database->FindEntry("ObjectTriggerStartPlate"));
    EXPECT_EQ(plate.triggerName, "StartPlate");
    EXPECT_GT(plate.triggerDistance, 0.0f);
    TrapGround spikes;
    spikes.SetEntry(g_database->FindEntry("TrapStartPlate"));
    // Plate and spikes are joined only by this string, so renaming it in one entry and not in the
    // other fails here.
    EXPECT_EQ(spikes.triggerName, plate.triggerName);
    EXPECT_EQ(spikes.triggerDistance, 0.0f) << "only the plate sets them off";
    Trigger lever;
    lever.SetEntry(g_database->FindEntry("ObjectTriggerLever"));
    EXPECT_TRUE(lever.canMonsterUse);
    EXPECT_EQ(lever.unlockGateMaxOffset, 2);
    Trigger hidden;
    hidden.SetEntry(g_database->FindEntry("ObjectTriggerHiddenPlate"));
    EXPECT_GT(hidden.randomTriggerDistance, 0.0f);

    // The start's gate names each of them with an offset, and every name is an entry.
    std::vector<std::string> names, offsets;
    DatabaseEntry* gate = g_database->FindEntry("ObjectGateMain");
    DatabaseEntry::GetStrings(gate, "AdditionalSpawn", names);
    DatabaseEntry::GetStrings(gate, "AdditionalSpawnOffset", offsets);
    // The two lists run in parallel, the offset at index i belonging to the name at index i, so
    // their lengths must agree.
    EXPECT_EQ(names.size(), offsets.size());
    for (const std::string& name : names)
        EXPECT_NE(g_database->FindEntry(name), nullptr) << name;
    for (const char* model : {"Models/Wisp/wisp.mdl"})
        EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, model)) << model;
}

TEST_F(LevelObjectStarterContentTest, TheMagpieSeeksGoldAndTorchesAndTheHedgeWitchCasts)
{
    // Declared outside the inner block, so it outlives the game and both actors.
    servertest::ScopedServerClasses classes;
    ScopedRandom random(3);
    // Whatever is written to stderr until the block has ended is caught and dropped; the test
    // makes no check on it.
    testing::internal::CaptureStderr();
    {
        Game game;
        g_game = &game;
        Actor magpie;
        magpie.SetArchetype(g_gameData->FindMonsterType("MonsterMagpie"), 1);
        std::vector<BehaviorUseObject*> uses;
        for (BehaviorBase* b : magpie.behaviors)
            if (auto* use = dynamic_cast<BehaviorUseObject*>(b))
                uses.push_back(use);
        ASSERT_EQ(uses.size(), 2u);
        // uses keeps the order of magpie.behaviors, so the order in the data counts: gold first,
        // with a range, then torches. Swapping the two fails even though both are present.
        EXPECT_TRUE(uses[0]->pickupGold);
        EXPECT_GT(uses[0]->maxRange, 0.0f);
        EXPECT_TRUE(uses[1]->turnTorchesOff);
        Actor witch;
        witch.SetArchetype(g_gameData->FindMonsterType("MonsterHedgeWitch"), 1);
        bool casts = false;
        for (BehaviorBase* b : witch.behaviors)
            casts = casts || dynamic_cast<BehaviorUseSkill*>(b) != nullptr;
        EXPECT_TRUE(casts);
        EXPECT_TRUE(witch.archetype->UsesSkillWait);
        // The locals are destroyed after this line, in the order witch, uses, magpie, game, so
        // their destructors run with g_game already null.
        g_game = nullptr;
    }
    testing::internal::GetCapturedStderr();
}
