#include "world/KnownGateList.h"

#include "world/WorldTestSupport.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

#include <climits>

using namespace worldtest;

namespace
{
// A world of ten levels whose levels 3 and 7 have spawn gates.
struct GateWorld
{
    explicit GateWorld(int difficulty)
    {
        for (int i = 0; i < 10; ++i)
        {
            Level* l = scoped.world.NewLevel();
            scoped.world.AppendLevel(l);
            l->hasSpawnGate = i == 3 || i == 7;
        }
        scoped.world.difficulty = difficulty;
    }
    ScopedWorld scoped;
};

std::string Describe(const KnownGateList& list)
{
    std::string out;
    for (const auto& r : list.Records())
        AppendFormat(out, "%d/%d/%d ", r->level, r->difficulty, int(r->known));
    return out;
}
} // namespace

TEST(KnownGateListTest, FillsFromTheWorldsSpawnGates)
{
    GateWorld w(2);
    KnownGateList list;
    EXPECT_EQ(list.Find(3, 2), nullptr); // Find does not fill the list
    list.InitFromWorld();
    EXPECT_EQ(Describe(list), "3/2/0 7/2/0 ");
    EXPECT_TRUE(list.IsInitialised());

    // A world without spawn gates leaves the list uninitialised, to be filled at the next use.
    ScopedWorld empty;
    KnownGateList none;
    none.InitFromWorld();
    EXPECT_FALSE(none.IsInitialised());
}

TEST(KnownGateListTest, CharacterFileKeepsRecordsOfOtherWorlds)
{
    MessageBuffer file;
    {
        GateWorld old(1);
        KnownGateList list;
        MessageBuffer never;
        list.Write(never); // never initialised: writes its empty list
        EXPECT_EQ(never.ReadInt(32), 0);
        list.InitFromWorld();
        list.Set(7, 1, true);
        list.Write(file);
    }
    GateWorld now(2);
    KnownGateList list;
    ASSERT_TRUE(list.Read(file));
    EXPECT_EQ(Describe(list), "3/2/0 7/2/0 3/1/0 7/1/1 ");
    EXPECT_EQ(list.Find(7, 2)->known, false); // the new difficulty does not see the old flag

    MessageBuffer again;
    list.Set(3, 2, true);
    list.Write(again);
    KnownGateList copy;
    ASSERT_TRUE(copy.Read(again));
    EXPECT_EQ(Describe(copy), Describe(list));
}

TEST(KnownGateListTest, CountsBeyondTheDataOrNegativeReadNothing)
{
    GateWorld w(0);
    for (int count : {INT_MIN, -1, INT_MAX, 3})
    {
        MessageBuffer file;
        file.WriteInt(count, 32);
        file.WriteInt(3, 32);
        file.WriteInt(0, 32);
        file.WriteBool(true); // one record where the count says more
        KnownGateList list;
        EXPECT_FALSE(list.Read(file)) << count;
        EXPECT_EQ(Describe(list), "3/0/0 7/0/0 ") << count;
    }
}

TEST(KnownGateListTest, KnownFlagsTravelByPosition)
{
    GateWorld w(0);
    KnownGateList server;
    server.InitFromWorld();
    server.Set(7, 0, true);

    MessageBuffer message;
    message.bitPacked = true;
    server.WriteKnownFlags(message); // fills nothing more: the list is initialised
    EXPECT_EQ(message.bitCount, 2);
    message.position = message.bitPosition = 0;
    KnownGateList client;
    client.ReadKnownFlags(message);
    EXPECT_EQ(Describe(client), "3/0/0 7/0/1 ");

    // Merging takes the flags of matching records and adds nothing.
    KnownGateList other;
    other.Set(3, 0, true);
    other.Set(5, 0, true);
    client.MergeKnownFlags(other.Records());
    EXPECT_EQ(Describe(client), "3/0/1 7/0/1 ");
}
