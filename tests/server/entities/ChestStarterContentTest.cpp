// The starter content's chests, hazards, secret and torch read into their objects, with their
// models, name files and texts present.
#include "gamedata/StarterGameData.h"

#include "content/FileSystem.h"
#include "server/entities/Chest.h"
#include "server/entities/Hazard.h"
#include "server/entities/Secret.h"
#include "server/entities/Torch.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// Checks that entries of the starter database are complete enough to be used. Entries are found by
// name in g_database, most are handed to a chest, hazard, secret or torch, and the fields that
// come out are compared with fixed expectations. Several of the references those entries hold,
// such as model paths and hazard names, are followed too, so a dangling one fails here. The two
// tests are independent of each other and use the shared database, file system and localization.
class ChestStarterContentTest : public StarterGameDataTest
{
};

TEST_F(ChestStarterContentTest, EveryKindOfChestReadsWithItsModelAndAnimations)
{
    ScopedRandom random(4);
    for (const char* name : {"ChestTreasure", "ChestUrn", "ChestCrate", "ChestGoldPile", "ChestAnomaly",
                             "ChestDeadBodyUniqueMale", "ChestDeadBodyUniqueFemale", "ChestStatueMale",
                             "ChestStatueFemale", "ChestPersonalGift"})
    {
        DatabaseEntry* entry = g_database->FindEntry(name);
        // A missing entry ends the whole test here, because the lines below read through the
        // pointer. The EXPECT checks after it only record a failure and let the loop go on.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(g_database->TypeName(DatabaseEntry::GetTypeId(entry)), "Chest") << name;
        Chest chest;
        chest.SetEntry(entry);
        // With position 0, rfind can match only at the start, so this is a prefix test:
        // "Models/Chest/urn.mdl" stays as it is, while "Chest/urn.mdl" gets the folder put in
        // front.
        const std::string path = chest.modelName.rfind("Models/", 0) == 0 ? chest.modelName : "Models/" + chest.modelName;
        EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, path)) << name << " " << path;
    }
    for (const char* model : {"chest", "urn", "crate", "gold", "anomaly"})
    {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/Models/Chest/" + model + ".mdl");
        ASSERT_TRUE(in) << model;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The tab before and the line end after the name make this a match on a whole entry.
        // Without the line end, "open" would also be found inside "opening", and a model lacking
        // it would pass.
        for (const char* animation : {"closed", "open", "opening", "idle", "broken", "break"})
            EXPECT_NE(text.find(std::string("\t") + animation + "\n"), std::string::npos) << model << " " << animation;
    }

    Chest treasure;
    treasure.SetEntry(g_database->FindEntry("ChestTreasure"));
    EXPECT_TRUE(treasure.usableObject);
    EXPECT_GT(treasure.basicKeyChance, 0.0f);
    Chest crate;
    crate.SetEntry(g_database->FindEntry("ChestCrate"));
    EXPECT_TRUE(crate.canAttack);
    std::vector<std::string> hazards;
    DatabaseEntry::GetStrings(crate.GetEntry(), "HazardType", hazards);
    std::vector<float> chances;
    DatabaseEntry::GetFloats(crate.GetEntry(), "HazardTypeChance", chances);
    // Names and chances stand in two separate lists, so a name added without its chance shows up
    // only as unequal sizes, for example three against two.
    EXPECT_EQ(hazards.size(), chances.size());
    for (const std::string& hazard : hazards)
        EXPECT_NE(g_database->FindEntry(hazard), nullptr) << hazard;
    for (const char* file : {"Names/chestPrefix.txt", "Names/chestSuffix.txt"})
        EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, file)) << file;
}

TEST_F(ChestStarterContentTest, HazardsTheSecretTheRedTorchTheSocketAndTheTexts)
{
    for (const char* name : {"HazardBurningBarrel", "HazardFragileCrate", "HazardSporePod"})
    {
        Hazard hazard(g_database->FindEntry(name));
        EXPECT_NE(hazard.Definition(), nullptr) << name;
        // One filled list is enough; only a hazard with both lists empty fails.
        EXPECT_TRUE(!hazard.damageResponseTypes.empty() || !hazard.onDeathSpawn.empty()) << name;
        for (const std::string& spawn : hazard.damageResponseSpawn)
            EXPECT_NE(g_database->FindEntry(spawn), nullptr) << name << " " << spawn;
    }
    Secret secret;
    secret.SetEntry(g_database->FindEntry("Secret"));
    EXPECT_EQ(secret.secretIndex, 1);
    Torch torch;
    torch.SetEntry(g_database->FindEntry("ObjectTorchRed"));
    EXPECT_TRUE(torch.IsLit());
    EXPECT_TRUE(torch.HasRedLight());
    DatabaseEntry* socket = g_database->FindEntry("ModifierChipSocket1");
    ASSERT_NE(socket, nullptr);
    EXPECT_TRUE(DatabaseEntry::GetBool(socket, "AddsSocket"));
    for (const char* key : {"ChestLocked", "RequiresKeyXChest", "LockPicked", "PassedChestChallenge",
                            "FailedChestChallenge", "DeadBodyName", "PlayerStatueName", "PersonalGiftChestName",
                            "CantReducePowerLoadMore", "CantEnhanceItemMore", "CantIncreaseDurabilityCrew",
                            "CantIncreaseDurabilityUnbreakable", "CantIncreaseDurabilityMore", "CantAddEnchantment",
                            "NoSocketsWarning", "CouldntAddChipWarningLevel", "CouldntAddChipWarningDuplicate",
                            "CouldntAddChipWarningRequirement", "CouldntAddChipWarning", "KeyBasic"})
        EXPECT_TRUE(g_localization->HasText(key)) << key;
}
