// The starter content's projectiles, doors and gates read into their objects, with their texts and
// models present.
#include "gamedata/StarterGameData.h"

#include "content/FileSystem.h"
#include "gamedata/GameEnums.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/Projectile.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <set>

class ObjectStarterContentTest : public StarterGameDataTest
{
};

TEST_F(ObjectStarterContentTest, EveryProjectileKindHasAnEntryWithItsEffects)
{
    ScopedRandom random(3);
    std::set<int> types;
    for (DatabaseEntry* entry : EntriesOfType("Projectile"))
    {
        // A base-only entry is left out of the effect checks and of types alike, so a kind counts
        // as covered only when an entry that is not base-only has it.
        if (entry->IsBaseOnly())
            continue;
        Projectile p;
        p.SetEntry(entry);
        types.insert(p.type);
        // Only a beam that names a Beam must have found its definition; one with an empty name
        // passes.
        if (p.type == ProjectileType::Beam && !DatabaseEntry::GetString(entry, "Beam").empty())
        {
            EXPECT_NE(p.beamDefinition, nullptr) << entry->Name();
        }
        for (const std::string& effect : {p.explosionName, p.constantDamageExplosionName, p.modelName})
        {
            if (effect.empty())
                continue;
            // The rfind call is a starts-with test. "Models/Door/door.mdl" stays as it is, while
            // "Door/door.mdl" becomes "Models/Door/door.mdl".
            const std::string path = effect.rfind("Models/", 0) == 0 ? effect : "Models/" + effect;
            EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, path)) << entry->Name() << " " << effect;
        }
    }
    for (int type : {ProjectileType::Normal, ProjectileType::Straight, ProjectileType::Ring, ProjectileType::Lob,
                     ProjectileType::Beam})
        EXPECT_TRUE(types.count(type)) << kProjectileTypeNames[type];
    Projectile ring;
    ring.SetEntry(g_database->FindEntry("ProjectileFireRing"));
    EXPECT_FALSE(ring.constantDamageExplosionName.empty());
}

TEST_F(ObjectStarterContentTest, DoorsOfEveryKindAndTheirLoot)
{
    struct Kind
    {
        const char* entry;
        // A pointer to one of Door's bool members, so one loop can check a different flag for each
        // entry. It is null for DoorPlain, which has no flag to check.
        bool Door::*flag;
    };
    for (const Kind& k : {Kind{"DoorPlain", nullptr}, Kind{"DoorDouble", &Door::doubleWide},
                          Kind{"DoorSecret", &Door::secret}, Kind{"DoorIllusion", &Door::illusion},
                          Kind{"DoorBreakable", &Door::canAttack}})
    {
        DatabaseEntry* entry = g_database->FindEntry(k.entry);
        ASSERT_NE(entry, nullptr) << k.entry;
        // A new door each time round, so no flag carries over from the entry before.
        Door door;
        door.SetEntry(entry);
        if (k.flag)
        {
            EXPECT_TRUE(door.*k.flag) << k.entry;
        }
        // All five share one model, which is why a single file check after the loop is enough.
        EXPECT_EQ(door.modelName, "Models/Door/door.mdl");
    }
    EXPECT_EQ(g_database->TypeName(DatabaseEntry::GetTypeId(g_database->FindEntry("BaseItemDoor"))), "Item");
    EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, "Models/Door/door.mdl"));
    EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, "Models/Gate/gate.mdl"));
}

TEST_F(ObjectStarterContentTest, AGateOfEveryTypeAndTheTextsOfDoorsAndGates)
{
    std::set<int> types;
    // A gate has no entry type of its own: it is an Object entry whose Gate key is true.
    for (DatabaseEntry* entry : EntriesOfType("Object"))
        if (DatabaseEntry::GetBool(entry, "Gate") && !entry->IsBaseOnly())
        {
            Gate gate;
            gate.SetEntry(entry);
            types.insert(gate.type);
        }
    // The bound is inclusive and ends at JumpGate, so a type numbered above it is not asked for
    // until the bound moves.
    for (int type = 0; type <= GateType::JumpGate; ++type)
        EXPECT_TRUE(types.count(type)) << kGateTypeNames[type];
    for (const char* key : {"DoorLocked", "DoorStuck", "RequiresKeyXDoor", "GateGoesNowhere", "CantUseEnemyGate",
                            "LockPicked", "LockPickFailed"})
        EXPECT_TRUE(g_localization->HasText(key)) << key;
}
