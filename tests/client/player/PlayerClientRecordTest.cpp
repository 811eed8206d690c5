/*
 * Feeds hand-built player records through PlayerClient::ReadUpdate and checks what the player
 * keeps and what it sets off. Records travel in two forms: plain, with every field written out, or
 * as a delta against the record read before. RecordStream plays the receiving end of the delta
 * form and carries the baseline from one message to the next, so its messages must be read in the
 * order they are sent. The later tests write plain records straight into a buffer, and the last
 * one cuts both forms short.
 */
#include "client/player/PlayerClient.h"

#include "client/player/PlayerTestSupport.h"
#include "core/EnumNames.h"
#include "support/PlayerRecordWriter.h"
#include "support/StubPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using playertest::PlayerEnvironment;

// The client's end of a connection's kind-0 stream: each message read against the record read last.
class RecordStream
{
public:
    // The stream owns the last record that was read; it is freed through DeltaRecord and not by a
    // plain delete.
    ~RecordStream()
    {
        if (m_baseline)
            DeltaRecord::Delete(m_baseline);
    }

    void Send(PlayerClient& player, const TestPlayerRecord& record)
    {
        MessageBuffer buffer;
        m_writer.Write(buffer, record);
        // Writing leaves the cursor at the end, and reading starts from the cursor. A delta
        // message is packed in bits, so the bit position has to go back along with the byte
        // position.
        buffer.position = 0;
        buffer.bitPosition = 0;
        // The first message has no baseline and passes null. Fields that did not change are taken
        // from the baseline, so the old record may be freed only after the read has ended.
        buffer.BeginDeltaRead(m_baseline);
        player.ReadUpdate(buffer);
        DeltaRecord* read = buffer.EndDeltaRead();
        if (m_baseline)
            DeltaRecord::Delete(m_baseline);
        m_baseline = read;
    }

private:
    PlayerRecordWriter m_writer;
    DeltaRecord* m_baseline = nullptr;
};

int Count(const std::vector<std::string>& list, const std::string& value)
{
    return int(std::count(list.begin(), list.end(), value));
}

TEST(PlayerClientRecordTest, OnlyTheChangedFieldsActOnADeltaStream)
{
    PlayerEnvironment env;
    PlayerClient player;
    player.label = "Hero";
    RecordStream stream;
    TestPlayerRecord r;
    r.name = "Hero";
    r.stats[CharacterStat::Level] = 1;
    r.stats[CharacterStat::Strength] = 14;
    r.stats[CharacterStat::ReputationLevel] = 0;
    r.groupSizes[2] = 40;
    r.groupSizes[3] = 8;
    r.groupSizes[4] = 8;
    r.groupSizes[5] = 8;
    r.funStats[0] = 7;
    r.playerGate = WorldPos2(3, 1.5f, -2.0f);
    stream.Send(player, r);
    EXPECT_EQ(Count(player.shownHelpTopics, "LevelUp"), 0) << "a first level of 1 is no level-up";
    EXPECT_EQ(player.GetStat(CharacterStat::Strength), 14);
    EXPECT_EQ(player.statistics.Get(2), 7) << "no deaths: kills per death is the kills";
    EXPECT_EQ(player.playerGatePosition.cell, 3);
    EXPECT_FLOAT_EQ(player.playerGatePosition.y, -2.0f);
    EXPECT_EQ(player.raidGatePosition.cell, -1) << "the unsigned level keeps -1";
    // Clears what the first record set off, so that the counts below belong to the second message
    // alone.
    player.shownHelpTopics.clear();
    env.lines.clear();

    r.stats[CharacterStat::Level] = 2;
    // Kills stay at 7 and deaths become 2, so statistic 2 is recomputed as 7 / 2 in whole numbers,
    // which is 3.
    r.funStats[1] = 2;
    r.groupSizes[4] = 12; // Bag3: the second bag menu follows it
    stream.Send(player, r);
    EXPECT_EQ(Count(player.shownHelpTopics, "LevelUp"), 1);
    EXPECT_EQ(player.GetStat(CharacterStat::Level), 2);
    EXPECT_EQ(player.GetStat(CharacterStat::Strength), 14) << "an unchanged field reads its baseline";
    EXPECT_EQ(player.statistics.Get(2), 3);
    EXPECT_EQ(env.lines, std::vector<std::string>{"pushPopMenu bag2"});
    EXPECT_EQ(player.label, "Hero");

    player.shownHelpTopics.clear();
    env.lines.clear();
    // The same record again: no field differs from the baseline, so neither a help topic nor a
    // menu command may follow.
    stream.Send(player, r);
    EXPECT_TRUE(player.shownHelpTopics.empty());
    EXPECT_TRUE(env.lines.empty());
}

TEST(PlayerClientRecordTest, PointsRaisedSetTheUnlookedFlagsAndAFlagChangeSavesOnce)
{
    PlayerEnvironment env;
    PlayerClient player;
    RecordStream stream;
    TestPlayerRecord r;
    r.stats[CharacterStat::AttributePointsLeft] = 2;
    stream.Send(player, r);
    EXPECT_TRUE(player.attributePointsUnlooked);
    // Reset by hand, since only a rise may set it. Going from 0 to 2 points did; going from 2 to 1
    // must not.
    player.attributePointsUnlooked = false;
    r.stats[CharacterStat::AttributePointsLeft] = 1;
    stream.Send(player, r);
    EXPECT_FALSE(player.attributePointsUnlooked) << "spending points sets nothing";
    EXPECT_EQ(player.saveRequests, 0);

    // Setting the flag and clearing it are both changes, and each must ask for exactly one save.
    for (bool cannotSave : {true, false})
    {
        r.playerFlags[PlayerClient::kFlagCannotSave] = cannotSave;
        const int before = player.saveRequests;
        stream.Send(player, r);
        EXPECT_EQ(player.saveRequests, before + 1) << cannotSave;
    }
    r.playerFlags[0] = true;
    stream.Send(player, r);
    EXPECT_EQ(Count(player.shownHelpTopics, "TutorialFinishedHints"), 1);
}

TEST(PlayerClientRecordTest, ListsLongerThanTheirKnownSizesAreCut)
{
    PlayerEnvironment env;
    PlayerClient player;
    TestPlayerRecord r;
    // 200 flags are sent and 108 are kept. The surplus must still be read off the buffer, or the
    // stance and gate that follow would be taken from the wrong bytes.
    r.playerFlags.assign(200, true);
    r.visitedLevels.assign(PlayerClient::kMaxExploredLevels + 10, true);
    r.followers.assign(PlayerClient::kMaxPartyMembers + 5, 9);
    r.petStance = 2;
    r.boundGateLevel = 14;
    MessageBuffer buffer;
    PlayerRecordWriter::WriteFields(buffer, r);
    buffer.position = 0;
    player.ReadUpdate(buffer);
    EXPECT_EQ(player.playerFlags.size(), 108u);
    EXPECT_EQ(player.exploredLevels.size(), std::size_t(PlayerClient::kMaxExploredLevels));
    EXPECT_EQ(player.partyMembers.size(), std::size_t(PlayerClient::kMaxPartyMembers));
    EXPECT_EQ(player.petStance, 2) << "the fields after the long lists are still found";
    EXPECT_EQ(player.boundJumpGateLevel, 14);
    // Ending exactly at the buffer's size shows that nothing was left over or read twice.
    EXPECT_EQ(buffer.position, buffer.Size());

    // The same player reads a shorter list next. Flag 50 was true after the first record, so it
    // has to be cleared and not merely left alone.
    r.playerFlags.assign(50, true);
    MessageBuffer shorter;
    PlayerRecordWriter::WriteFields(shorter, r);
    shorter.position = 0;
    player.ReadUpdate(shorter);
    EXPECT_TRUE(player.playerFlags[49]);
    EXPECT_FALSE(player.playerFlags[50]) << "flags past a short list are cleared";
}

TEST(PlayerClientRecordTest, ATemplateAndTheBackgroundGameRecordNoStatistics)
{
    PlayerEnvironment env;
    g_gameData->UseSharedStash = true; // no stash is loaded: only a real player in a real game may stop
    TestPlayerRecord r;
    r.name = "Shade";
    r.funStats[0] = 3;
    {
        PlayerClient preview(true);
        MessageBuffer buffer;
        PlayerRecordWriter::WriteFields(buffer, r);
        buffer.position = 0;
        preview.ReadUpdate(buffer);
        // The template still takes the values in; what it must not do is pass them on to the
        // statistics store, checked further down.
        EXPECT_EQ(preview.statistics.Get(0), 3);
    }
    g_gameClient->m_backgroundGame = true;
    {
        PlayerClient player;
        MessageBuffer buffer;
        PlayerRecordWriter::WriteFields(buffer, r);
        buffer.position = 0;
        player.ReadUpdate(buffer);
        EXPECT_EQ(player.saveRequests, 0);
    }
    EXPECT_TRUE(env.stats.records.empty());

    g_gameClient->m_backgroundGame = false;
    {
        StubPlatform platform;
        g_platformSystem = &platform;
        PlayerClient player;
        // The second round shows that the player goes on reading whole records after the warning
        // of the first.
        for (int i = 0; i < 2; ++i)
        {
            MessageBuffer buffer;
            PlayerRecordWriter::WriteFields(buffer, r);
            buffer.position = 0;
            EXPECT_NO_THROW(player.ReadUpdate(buffer)) << "a real player without its stash plays on";
            EXPECT_EQ(buffer.position, buffer.Size());
        }
        EXPECT_TRUE(player.stashGuardWarned);
        EXPECT_FALSE(player.SaveSharedStash()) << "and its stash is never written";
        g_platformSystem = nullptr;
    }
    // The player above was a real one in a real game, so its records are dropped before the single
    // one expected here is counted.
    env.stats.records.clear();
    g_gameData->UseSharedStash = false;
    PlayerClient player;
    player.label = "Shade";
    MessageBuffer buffer;
    PlayerRecordWriter::WriteFields(buffer, r);
    buffer.position = 0;
    player.ReadUpdate(buffer);
    ASSERT_EQ(env.stats.records.size(), 1u);
    EXPECT_EQ(env.stats.records[0]->characterName, "Shade");
    EXPECT_EQ(env.stats.records[0]->funStats.Get(0), 3);
}
} // namespace

namespace
{
// Every cut of a record, plain and delta-coded, is read without fault and leaves the lists in bounds.
TEST(PlayerClientRecordTest, EveryCutOfARecordIsReadSafely)
{
    PlayerEnvironment env;
    TestPlayerRecord r;
    r.name = "Cut";
    r.followers = {1, 2, 3};
    r.visitedLevels.assign(40, true);
    r.groupSizes[2] = 6;
    r.stats[CharacterStat::Level] = 9;
    for (bool plain : {true, false})
    {
        PlayerRecordWriter writer;
        MessageBuffer full;
        writer.Write(full, r, plain);
        // Starts with an empty message and moves on in small steps, 7 bytes for the plain form and
        // 3 for the delta form, so that the end falls in the middle of many different fields.
        for (int cut = 0; cut < full.Size(); cut += plain ? 7 : 3)
        {
            MessageBuffer part;
            // The way the bytes are packed is kept beside them, so a cut copy needs it too or it
            // would be read in the wrong form.
            part.bitPacked = full.bitPacked;
            part.data.assign(full.data.begin(), full.data.begin() + cut);
            PlayerClient player;
            if (!plain)
                part.BeginDeltaRead(nullptr);
            player.ReadUpdate(part);
            // Even a message cut short hands back a record that the caller must free, once for
            // each cut.
            if (!plain)
                DeltaRecord::Delete(part.EndDeltaRead());
            // The flag list has its full 108 entries however little was read, while the explored
            // levels may never outgrow the 40 that were sent.
            EXPECT_EQ(player.playerFlags.size(), 108u) << cut;
            EXPECT_LE(player.exploredLevels.size(), 40u) << cut;
        }
    }
}
} // namespace
