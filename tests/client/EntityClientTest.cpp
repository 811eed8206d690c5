#include "client/EntityClient.h"

#include "content/ModelResourceTypes.h"
#include "content/ResourceManager.h"
#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "server/entities/Gate.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/StarterGameData.h"
#include "support/ScopedGameClient.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

TEST(EntityClientTest, OneAppearanceSeedGivesTheSameLooksOnTwoClients)
{
    ScopedRandom random(1);
    MonsterArchetype archetype;
    archetype.RandomScale = true;
    archetype.MinRandomScale = 0.5f;
    archetype.MaxRandomScale = 2.0f;
    archetype.RandomYawRotation = true;
    archetype.MinRandomYawRotation = -90.0f;
    archetype.MaxRandomYawRotation = 90.0f;

    auto looks = [&](uint32_t seed, int drawsBefore) {
        for (int i = 0; i < drawsBefore; ++i)
            g_random->Float(3); // another client's stream stands elsewhere
        EntityClient entity;
        entity.archetype = &archetype;
        entity.SetAppearanceSeed(seed);
        return std::make_pair(entity.randomScale, entity.yawSpeed);
    };
    const auto first = looks(1234u, 0);
    EXPECT_EQ(first, looks(1234u, 17));
    EXPECT_GE(first.first, 0.5f);
    EXPECT_LE(first.first, 2.0f);
    EXPECT_NE(first, looks(98765u, 0));

    // The same seed again draws nothing.
    EntityClient entity;
    entity.archetype = &archetype;
    entity.SetAppearanceSeed(5u);
    entity.randomScale = 7.0f;
    entity.SetAppearanceSeed(5u);
    EXPECT_EQ(entity.randomScale, 7.0f);
}

// A server entity's record read by its mirror, whole in byte mode and as a delta in bit mode: both ends
// keep one layout.
TEST(EntityClientTest, AServerGatesRecordReadsBackFieldForField)
{
    Gate gate;
    Gate far;
    gate.position = WorldPos2(3, 12.5f, 40.0f);
    gate.gridPosition = WorldPos2(3, 13.0f, 41.0f);
    gate.facing = -45.0f;
    gate.health = 9;
    gate.maxHealth = 12;
    gate.scale = 1.5f;
    gate.lightType = kLightTypeStar;
    gate.lightColor[0] = 0.25f;
    gate.lightFalloff = 6.0f;
    gate.parentEntity = 3999;
    gate.stateBits[2] = true;
    far.position = WorldPos2(8, 70.0f, 20.0f);
    Gate::SetLinkedGate(&far, &gate);
    EntityRecordFields sent;
    gate.FillNetRecord(sent, false, nullptr);

    for (const bool bitPacked : {false, true})
    {
        MessageBuffer out;
        out.bitPacked = bitPacked;
        if (bitPacked)
            out.BeginDeltaWrite(nullptr);
        gate.WriteNet(out, nullptr);
        DeltaRecord* written = bitPacked ? out.EndDeltaWrite() : nullptr;

        MessageBuffer in;
        in.bitPacked = bitPacked;
        in.data = out.data;
        in.bitCount = out.bitCount;
        if (bitPacked)
            in.BeginDeltaRead(nullptr);
        EntityClient mirror;
        ASSERT_TRUE(mirror.ReadBaseUpdate(in)) << bitPacked;
        ASSERT_TRUE(mirror.ReadUpdate(in, kRecordGate)) << bitPacked;
        DeltaRecord* read = bitPacked ? in.EndDeltaRead() : nullptr;
        EntityRecordFields expected = sent;
        expected.gateCell = 8;
        expected.gateX = 70.0f;
        expected.gateY = 20.0f;
        EXPECT_TRUE(mirror.record == expected) << bitPacked;
        EXPECT_EQ(mirror.record.parentNumber, 3999);
        EXPECT_EQ(mirror.gateDestination.cell, 8);
        DeltaRecord::Delete(written);
        DeltaRecord::Delete(read);
    }
}

namespace
{
// The starter content's entries bound to mirrors, with a resource manager that loads in place.
class EntityClientStarterModelsTest : public StarterGameDataTest
{
protected:
    void SetUp() override
    {
        g_resourceManager = &resources;
        RegisterModelResourceTypes();
    }
    void TearDown() override { g_resourceManager = nullptr; }

    // The mirror's model is set and loads with its skeleton and mesh.
    static testing::AssertionResult LoadsItsModel(EntityClient& mirror)
    {
        if (!mirror.model.IsValid())
            return testing::AssertionFailure() << "no model";
        mirror.model.Get();
        if (!mirror.IsModelLoaded(mirror.model))
            return testing::AssertionFailure() << mirror.modelName << " does not load";
        return testing::AssertionSuccess() << mirror.modelName;
    }

    ResourceManager resources;
};
} // namespace

// The server loads no actor models and the player's record names its class: each mirror finds its
// model from the entry it is bound to, as the server's entity chose it.
TEST_F(EntityClientStarterModelsTest, ThePlayersClassAndEveryMonsterTypeNameAModelThatLoads)
{
    EntityClient player;
    player.SetEntry(g_database->FindEntry("ClassWarrior"));
    EXPECT_TRUE(LoadsItsModel(player));

    int monsters = 0;
    for (DatabaseEntry* entry : EntriesOfType("MonsterType"))
    {
        const MonsterType* type = g_gameData->FindMonsterTypeByEntryId(entry->Id());
        if (!type || !g_gameData->FindMonsterArchetype(DatabaseEntry::GetString(entry, "Archetype")))
            continue;
        EntityClient monster;
        monster.SetEntry(entry);
        EXPECT_TRUE(LoadsItsModel(monster)) << entry->Name();
        ++monsters;
    }
    EXPECT_GE(monsters, 5);
}

// A number the server gives to another entity (a new world reuses them) must not keep the old look.
TEST_F(EntityClientStarterModelsTest, AnotherEntryReplacesOrDropsTheModel)
{
    EntityClient mirror;
    mirror.SetEntry(g_database->FindEntry("MonsterZombie"));
    ASSERT_TRUE(mirror.model.IsValid());
    const std::string monsterModel = mirror.modelName;

    mirror.SetEntry(g_database->FindEntry("ClassMonsterGeneric")); // a class without a model
    EXPECT_FALSE(mirror.model.IsValid());
    EXPECT_EQ(mirror.modelName, "");

    mirror.SetEntry(g_database->FindEntry("MonsterZombie"));
    mirror.SetEntry(g_database->FindEntry("GateWorld"));
    EXPECT_TRUE(mirror.model.IsValid());
    EXPECT_EQ(mirror.modelName, "Models/Gate/gate.mdl");
    EXPECT_NE(mirror.modelName, monsterModel);
}

// The client's reach and collision tests need the bodies the server gives its entities: an actor's from
// its archetype, everything else's (a class, a gate, a chest) from its own entry; a number handed to
// another entity takes the new one's.
TEST_F(EntityClientStarterModelsTest, EveryMirrorTakesItsBodyFromItsEntry)
{
    const struct
    {
        const char* entry;
        float radius;
    } cases[] = {
        {"ClassWarrior", DatabaseEntry::GetFloat(g_database->FindEntry("ClassWarrior"), "Radius")},
        {"MonsterZombie",
         g_gameData->FindMonsterArchetype(DatabaseEntry::GetString(g_database->FindEntry("MonsterZombie"), "Archetype"))
             ->Radius},
        {"GateWorld", DatabaseEntry::GetFloat(g_database->FindEntry("GateWorld"), "Radius")},
    };
    EntityClient mirror;
    for (const auto& c : cases)
    {
        ASSERT_GT(c.radius, 0.0f) << c.entry;
        mirror.SetEntry(g_database->FindEntry(c.entry));
        EXPECT_EQ(mirror.radius, c.radius) << c.entry;
    }
    mirror.SetEntry(g_database->FindEntry("MonsterZombie"));
    mirror.SetEntry(g_database->FindEntry("ClassMonsterGeneric")); // a class that names no body
    EXPECT_EQ(mirror.radius, 0.0f);
}

TEST(EntityClientTest, AnEntryWithoutArchetypeGivesNoClassAndItsOwnSelectionKeys)
{
    gamedatatest::ScopedDatabase database({{"setup.gdb", R"(
Loner
{
	Type MonsterType
	SelectSize "12 20"
	SelectSizeMult 0
	Talks 1
}
Shelf
{
	Type Object
	Stash 1
	SharedStash 1
	SelectSizeMult 2
	AlwaysShowOnRadar 1
}
)", -1}});
    EntityClient loner;
    loner.record.level = 9;
    loner.SetEntry(g_database->FindEntry("Loner"));
    EXPECT_EQ(loner.GetCharacterClass(), nullptr);
    EXPECT_EQ(loner.archetype, nullptr);
    EXPECT_EQ(loner.record.level, 0);
    EXPECT_EQ(loner.selectSizeMult, 1.0f) << "0 reads as 1";
    EXPECT_EQ(loner.selectSize[0], 12.0f);
    EXPECT_EQ(loner.selectSize[1], 20.0f);
    EntityClient shelf;
    shelf.SetEntry(g_database->FindEntry("Shelf"));
    EXPECT_TRUE(shelf.isStash && shelf.isSharedStash && shelf.alwaysShowOnRadar);
    EXPECT_EQ(shelf.selectSizeMult, 2.0f);
}

namespace
{
class EntityClientStarterTownsfolkTest : public StarterGameDataTest
{
protected:
    void SetUp() override { mirrors.SetPlayer(mirrors.Add(0, 0.0f, 0.0f)); }
    ScopedGameClient mirrors;
};
} // namespace

// A click on one of the town's own people opens the talk window (and its Recruit button); a quest's
// captive offers its rescue instead, and no talk.
TEST_F(EntityClientStarterTownsfolkTest, TheTownsPeopleTalkAndTheQuestCharactersDoNot)
{
    const struct
    {
        const char* entry;
        int click;
    } cases[] = {
        {"MonsterTownsman", ActionMode::Talk},
        {"MonsterPorter", ActionMode::Talk},
        {"MonsterNpcRescueMale", ActionMode::Rescue},
    };
    for (const auto& c : cases)
    {
        DatabaseEntry* entry = g_database->FindEntry(c.entry);
        ASSERT_NE(entry, nullptr) << c.entry;
        EntityClient npc;
        npc.entityId = 7;
        npc.fading = false;
        npc.SetEntry(entry);
        npc.record.moveSpeed = 100; // a walking townsperson, not a post
        ASSERT_TRUE(npc.isNpc) << c.entry;
        EXPECT_EQ(npc.GetInteractionCursor(true, false), c.click) << c.entry;
    }
}
