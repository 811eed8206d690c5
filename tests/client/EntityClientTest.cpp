#include "client/EntityClient.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "server/entities/Gate.h"
#include "gamedata/MonsterArchetype.h"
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
