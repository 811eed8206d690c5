/*
 * Sends covenant records from a PlayerCovenant into a PlayerCovenantClient through a
 * CovenantStream and compares the two, then has the client write its connect block and reads that
 * back with the readers of Recruit and StatArray. Records go repeatedly to the same client,
 * because some results depend on the record before: departed members, accumulated world results
 * and the help topic. The environment is the first local in the tests, since the covenants and
 * globals they use rely on it.
 */
#include "client/player/PlayerCovenantClient.h"

#include "client/player/CovenantTestSupport.h"
#include "core/EnumNames.h"

#include <gtest/gtest.h>

namespace
{
using covenanttest::CovenantEnvironment;
using covenanttest::CovenantStream;
using covenanttest::MakeMember;

// Uses only EXPECT checks, so one call reports all differing fields of a member. Callers assert
// that the client's slot is not null before dereferencing it.
void ExpectSameMember(const Recruit& s, const RecruitClient& c)
{
    EXPECT_EQ(c.definition, s.definition);
    EXPECT_EQ(c.rarity, s.rarity);
    EXPECT_EQ(c.stats.Get(13), s.stats.Get(13));
    EXPECT_EQ(c.infectionFlags, s.infectionFlags);
    EXPECT_FLOAT_EQ(c.insanity, s.insanity);
    EXPECT_FLOAT_EQ(c.morale, s.morale);
    EXPECT_EQ(c.guardPost.cell, s.guardPost.cell);
    EXPECT_FLOAT_EQ(c.guardPost.x, s.guardPost.x);
    EXPECT_EQ(c.activity, s.activity);
    EXPECT_EQ(c.equipmentLocked, s.equipmentLocked);
    EXPECT_EQ(c.away, s.away);
    EXPECT_EQ(c.entityId, -1);
}

class PlayerCovenantRecordTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(PlayerCovenantRecordTest, ServerRecordsDecodeFieldEqualAndAbsentMembersGo)
{
    CovenantEnvironment env;
    PlayerCovenant server;
    PlayerCovenantClient client;
    CovenantStream stream(GetParam());
    server.name = "Hearth";
    server.homePosition = WorldPos2(-1, 1.0f, 2.0f);
    server.raidRallyPoint = WorldPos2(3, 4.5f, 6.0f);
    server.index = 2;
    // Slot 1 stays empty between two members, so the test shows that members keep their slot index
    // and that memberCount counts occupied slots (2), not the highest index.
    server.recruitSlots[0] = MakeMember(0);
    server.recruitSlots[2] = MakeMember(1);
    server.stats.Set(CovenantStat::Money, 1234);
    server.stats.Set(CovenantStat::Food, 77);
    server.raidTarget = 1;
    server.huntingExpedition = true;
    server.huntTimer = 12.5f;
    server.huntCooldown = 3.0f;
    server.spareCounters = {2, 0, 0, 0};
    ASSERT_TRUE(stream.Send(server, client));
    EXPECT_EQ(client.name, "Hearth");
    EXPECT_EQ(client.raidPosition.cell, 3);
    EXPECT_FLOAT_EQ(client.raidPosition.x, 4.5f);
    EXPECT_EQ(client.index, 2);
    EXPECT_EQ(client.memberCount, 2);
    ASSERT_NE(client.GetRecruitSlot(0), nullptr);
    ASSERT_NE(client.GetRecruitSlot(2), nullptr);
    EXPECT_EQ(client.GetRecruitSlot(1), nullptr);
    ExpectSameMember(*server.recruitSlots[0], *client.GetRecruitSlot(0));
    ExpectSameMember(*server.recruitSlots[2], *client.GetRecruitSlot(2));
    EXPECT_EQ(client.stats.Get(CovenantStat::Money), 1234);
    EXPECT_EQ(client.stats.Get(CovenantStat::Food), 77);
    EXPECT_TRUE(client.raiding);
    EXPECT_EQ(client.raidTarget, 1);
    EXPECT_TRUE(client.hunting);
    EXPECT_FLOAT_EQ(client.huntTimeLeft, 12.5f);
    EXPECT_FLOAT_EQ(client.waitBeforeNextActivity, 3.0f);
    EXPECT_EQ(client.potentialRecruit->entityId, -1);
    EXPECT_EQ(client.worldResults.Get(0), 2);

    // The member of slot 2 leaves; slot 0 changes; world results move on by their differences.
    delete server.recruitSlots[2];
    // The slot must be null before the next Send: the covenant is read again there, and a null
    // slot is what makes the member absent from the record.
    server.recruitSlots[2] = nullptr;
    server.recruitSlots[0]->insanity = 80.0f;
    // Moves the client's total away from the last record, so that adding and copying give
    // different results: 5 + (3 - 2) = 6, while a plain copy would give 3.
    client.worldResults.Set(0, 5);
    server.spareCounters = {3, 0, 0, 0};
    ASSERT_TRUE(stream.Send(server, client));
    EXPECT_EQ(client.GetRecruitSlot(2), nullptr) << "absent in the record: deleted";
    EXPECT_EQ(client.GetRecruitSlot(1), nullptr) << "absent in both: stays empty";
    ASSERT_NE(client.GetRecruitSlot(0), nullptr);
    EXPECT_FLOAT_EQ(client.GetRecruitSlot(0)->insanity, 80.0f);
    EXPECT_EQ(client.worldResults.Get(0), 6) << "last 2, accumulated 5, record 3";
    EXPECT_EQ(client.lastWorldResults.Get(0), 3);
    ASSERT_TRUE(stream.Send(server, client));
    EXPECT_EQ(client.worldResults.Get(0), 6) << "an unchanged value adds nothing";
}

INSTANTIATE_TEST_SUITE_P(ByteAndDelta, PlayerCovenantRecordTest, ::testing::Values(false, true));

TEST(PlayerCovenantClientTest, RefusesMoreMembersThanItsSlots)
{
    CovenantEnvironment env;
    PlayerCovenantClient client;
    // The order counts: the client is constructed under the old limit and the server after it is
    // raised, so server slot 5 has no counterpart in the client.
    g_gameData->MaxRecruits = covenanttest::kSlots + 2; // a server with more member slots than the client
    PlayerCovenant server;
    server.recruitSlots[5] = MakeMember(0);
    CovenantStream stream(false);
    EXPECT_FALSE(stream.Send(server, client));
    for (int i = 0; i < client.GetMaxRecruits(); ++i)
        EXPECT_EQ(client.GetRecruitSlot(i), nullptr);
}

TEST(PlayerCovenantClientTest, MemberCountAboveZeroThatChangesShowsTheRecruitsHelp)
{
    CovenantEnvironment env;
    playertest::TestPlayer player;
    PlayerCovenant server;
    PlayerCovenantClient client;
    CovenantStream stream(false);
    ASSERT_TRUE(stream.Send(server, client));
    EXPECT_TRUE(player.shownHelpTopics.empty()) << "no members: nothing shown";
    server.recruitSlots[1] = MakeMember(1);
    ASSERT_TRUE(stream.Send(server, client));
    // The count goes 0, 1, 1 over the three sends. Only the step from 0 to 1 shows the topic; a
    // repeated record must not add a second entry.
    ASSERT_TRUE(stream.Send(server, client));
    EXPECT_EQ(std::count(player.shownHelpTopics.begin(), player.shownHelpTopics.end(), "YourRecruits"), 1);
    // The player is destroyed before env, so the game client has to drop its pointer to it first.
    g_gameClient->SetLocalPlayer(nullptr);
}

// The connect block as the server's reader takes it back.
TEST(PlayerCovenantClientTest, ConnectBlockReadsBackOnTheServer)
{
    CovenantEnvironment env;
    PlayerCovenantClient client;
    client.name = "Hearth";
    {
        MessageBuffer buffer;
        client.WriteConnectData(buffer);
        buffer.position = 0;
        EXPECT_EQ(buffer.ReadString(), "Hearth");
        EXPECT_FALSE(buffer.ReadBool());
        EXPECT_FALSE(buffer.ReadBool());
        EXPECT_EQ(buffer.RemainingBits(), 0) << "without character data the block ends after the second bool";
    }
    client.characterDataPresent = true;
    client.recruitSlots[3] = new RecruitClient;
    client.recruitSlots[3]->insanity = 42.0f;
    client.recruitSlots[3]->away = true;
    client.memberCount = 3; // the server's count, not what is written
    client.stats.Set(CovenantStat::Money, 99);
    client.huntTimeLeft = 8.0f;
    client.raidPosition = WorldPos2(4, 1.0f, 2.0f);
    MessageBuffer buffer;
    buffer.bitPacked = true;
    client.WriteConnectData(buffer);
    buffer.position = 0;
    // With bit packing the place in the buffer is a byte position and a bit position; both have to
    // be rewound.
    buffer.bitPosition = 0;
    EXPECT_EQ(buffer.ReadString(), "Hearth");
    EXPECT_FALSE(buffer.ReadBool());
    EXPECT_TRUE(buffer.ReadBool());
    // One slot is occupied, so the block holds one pair of slot index and member: 1, then 3, then
    // the member's data. The memberCount of 3 is not used.
    EXPECT_EQ(buffer.ReadInt(), 1) << "the pairs written";
    EXPECT_EQ(buffer.ReadInt(), 3);
    Recruit member;
    ASSERT_TRUE(member.Load(buffer));
    EXPECT_FLOAT_EQ(member.insanity, 42.0f);
    EXPECT_TRUE(member.away);
    StatArray stats(CovenantBase::kStatCount);
    ASSERT_TRUE(stats.Read(buffer));
    EXPECT_EQ(stats.Get(CovenantStat::Money), 99);
    // These two values are not checked but must be consumed: fields are found by order alone, so
    // leaving a read out would shift the hunt time and the raid position.
    buffer.ReadInt();
    buffer.ReadInt();
    EXPECT_FLOAT_EQ(buffer.ReadFloat(), 8.0f);
    buffer.ReadFloat();
    buffer.ReadFloat();
    buffer.ReadFloat();
    const WorldPos2 raid = buffer.ReadWorldPos2();
    EXPECT_EQ(raid.cell, 4);

    g_gameData->PlayersShareCovenant = true;
    MessageBuffer shared;
    client.WriteConnectData(shared);
    EXPECT_EQ(shared.Size(), 0) << "a shared covenant sends nothing, not even the name";
}
} // namespace
