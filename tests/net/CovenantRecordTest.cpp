#include "net/CovenantRecord.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

namespace
{
CovenantRecord Sample()
{
    CovenantRecord r;
    r.definitionIndex = 3;
    r.name = "Tidewatch";
    r.homeLevel = 2, r.homeX = 1.5f, r.homeY = -8.0f;
    r.eliminated = true;
    r.destroyerEntryId = 44;
    r.influenceWorld = 12, r.people = 4, r.moneyStat = 900, r.level = 7;
    r.lifestoneHealth = 50, r.lifestoneMaxHealth = 80;
    r.relations = {{60.0f, 1, 2, {3, 4, 5}, 6.5f}, {10.0f, 4}};
    r.questProgress = 2;
    r.traits = {5, 1};
    r.money = 123;
    r.underRaid = true;
    r.raidTarget = 1;
    r.offeredQuests = {0, 9};
    r.recruitMembers = 3, r.activeMembers = 2;
    r.agreements = {{1, 0, 3, 4, 5, 6, 7.25f, true, false}};
    r.kills = 17;
    r.ancientCount = 4;
    return r;
}
} // namespace

// The record reads back field-equal in byte mode and in delta mode against its own template.
TEST(CovenantRecordTest, ReadsBackWhatWasWritten)
{
    for (bool bits : {false, true})
    {
        MessageBuffer templateBuffer;
        templateBuffer.bitPacked = true;
        templateBuffer.BeginDeltaWrite(nullptr);
        CovenantRecord().Write(templateBuffer);
        DeltaRecord* schema = templateBuffer.EndDeltaWrite();

        MessageBuffer m;
        m.bitPacked = bits;
        if (bits)
            m.BeginDeltaWrite(schema);
        Sample().Write(m);
        if (DeltaRecord* written = bits ? m.EndDeltaWrite() : nullptr)
            DeltaRecord::ReleaseToPool(written);
        m.position = m.bitPosition = 0;
        CovenantRecord read;
        if (bits)
            m.BeginDeltaRead(schema);
        EXPECT_TRUE(read.Read(m)) << bits;
        if (DeltaRecord* received = bits ? m.EndDeltaRead() : nullptr)
            DeltaRecord::ReleaseToPool(received);
        EXPECT_EQ(read, Sample()) << bits;
        DeltaRecord::ReleaseToPool(schema);
    }
}

// A relation count past the cap, or past what the data left could hold, fails the reader at once.
TEST(CovenantRecordTest, ACountBeyondItsBoundFails)
{
    for (uint32_t count : {uint32_t(CovenantRecord::kMaxRelations + 1), 200u})
    {
        // The leading values of a record, then the relation count and nothing more.
        MessageBuffer m;
        m.bitPacked = false;
        m.WriteInt(3);
        m.WriteString("Tidewatch");
        m.WriteInt(2);
        m.WriteFloat(1.5f);
        m.WriteFloat(-8.0f);
        m.WriteBool(false);
        m.WriteInt(-1);
        for (int i = 0; i < 13; ++i) // influence, guard costs, stats, level, lifestone
            m.WriteInt(0);
        m.WriteUInt(count);
        m.position = m.bitPosition = 0;
        CovenantRecord read;
        EXPECT_FALSE(read.Read(m)) << count;
        EXPECT_TRUE(read.relations.empty());
    }
}

// A record written before the kill and ancient counts ends after its agreements: it reads them as 0
// and every earlier field as it was written.
TEST(CovenantRecordTest, AnOlderRecordWithoutTheCountsReadsThemAsZero)
{
    MessageBuffer whole;
    whole.bitPacked = false;
    Sample().Write(whole);
    MessageBuffer older;
    older.bitPacked = false;
    constexpr int kCountBytes = 2 * 4; // the two int32 counts at the end
    older.WriteBytes(whole.Data(), whole.Size() - kCountBytes);
    older.position = 0;
    CovenantRecord read;
    EXPECT_TRUE(read.Read(older));
    CovenantRecord expected = Sample();
    expected.kills = 0;
    expected.ancientCount = 0;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(older.RemainingBits(), 0);
}
