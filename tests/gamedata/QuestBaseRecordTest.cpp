// QuestBase's record (gamedata/QuestBaseRecord.cpp) in the network modes and the saved-file mode.
#include "gamedata/QuestBase.h"

#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "fuzz/QuestRecordFuzzInput.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/QuestTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using questtest::QuestFixture;
using questtest::TestQuest;

namespace
{
const int kModes[] = {fuzz::kBits, fuzz::kBytes, fuzz::kDelta, fuzz::kFile};

// Returns whether the read rolled the quest, not whether it succeeded; success is checked here, so
// callers can test the roll alone.
bool ReadInto(TestQuest& quest, MessageBuffer& record, int mode, int version = kSavedFileVersion)
{
    bool rolled = false;
    EXPECT_TRUE(fuzz::ReadQuestRecord(quest, record, mode, version, rolled)) << mode;
    return rolled;
}

// Supplies the two sources of records: a live quest with its travelling fields set, and a byte
// layout written by hand for older saved versions.
class QuestBaseRecordTest : public QuestFixture
{
protected:
    // A group quest with two goals (one of them unique) and every field that travels set.
    void MakeRich(TestQuest& quest)
    {
        // The level 6 and seed 4242 are the inputs that the reader needs to roll the same quest
        // again.
        MakeGroup(quest, "MonsterWolf", "MonsterGreyFang", 6, 4242u);
        quest.goals[1].name = "Old Grey";
        quest.goals[1].current = 1;
        quest.questId = 31;
        quest.progress = 1;
        quest.failReason = 11;
        quest.endedObsolete = true;
        // Seeds 0 and 2 differ and slot 1 is left alone, so a reader that shifts or swaps the
        // slots is noticed.
        quest.SetNpcNameSeed(0, 1001u);
        quest.SetNpcNameSeed(2, 3003u);
        quest.npcIsMale = {true, false, true};
        quest.originLevel = 3;
        quest.giverCovenant = 0;
        quest.targetCovenant = 1;
        quest.targetType = Monster("MonsterZombie");
        quest.targetName = "Shambler";
        quest.questItemEntry = Entry("ItemPelt");
        quest.rewardItemEntry = Entry("ItemRelic");
        // Deliberately not the quest's own definition, QuestGroup, so that the two references
        // cannot be mistaken for each other.
        quest.sourceDefinition = g_gameData->FindQuestDefinitionByEntry(Entry("QuestKill"));
        quest.extraText = "Beware.";
        // Both flags are set because each travels one way only: savedFlag in saved files,
        // wavesFlag in network records.
        quest.savedFlag = true;
        quest.wavesFlag = true;
        quest.linkedQuestId = 9;
        quest.followUpCount = 2;
    }

    // A saved record of an older version, written field by field as that version wrote it.
    MessageBuffer OldFileRecord(int version)
    {
        MessageBuffer b;
        b.WriteInt(5);
        b.WriteUInt(77u);
        b.WriteInt(1);
        b.WriteString("QuestKill");
        start.Write(b);
        b.WriteInt(12);     // questId
        b.WriteBool(false); // ended
        b.WriteInt(0);      // failReason
        b.WriteBool(false); // endedObsolete
        b.WriteBool(false); // solved
        // Three pairs of name seed and sex: seeds 10, 11 and 12, with only the middle one male.
        for (int i = 0; i < 3; ++i)
        {
            b.WriteUInt(uint32_t(10 + i));
            b.WriteBool(i == 1);
        }
        b.WriteInt(2);  // originLevel
        b.WriteInt(0);  // giverCovenant
        b.WriteInt(-1); // targetCovenant
        // True announces that the name of the target type follows. A record without a target
        // writes false and goes straight on to the target name.
        b.WriteBool(true);
        b.WriteString("MonsterWolf");
        // Target and goal names exist from version 169 on.
        if (version > 168)
            b.WriteString("Big Bad");
        b.WriteString("");          // questItemEntry
        b.WriteString("ItemRelic"); // rewardItemEntry
        b.WriteInt(1);              // one goal
        b.WriteString("MonsterZombie");
        if (version > 168)
            b.WriteString("Rotter");
        b.WriteInt(0);
        b.WriteString("QuestBossFight"); // sourceDefinition
        // Versions before 177 hold two values that no longer have a field. The reader must still
        // consume them, or the covenant definition and the flags behind them would be read from
        // the wrong bytes.
        if (version < 177)
        {
            b.WriteString("ItemPelt"); // dropped
            b.WriteUInt(5u);           // dropped
        }
        b.WriteString(""); // sourceCovenantDefinition
        if (version >= 177)
            b.WriteString("Quickly.");
        b.WriteBool(true); // savedFlag
        // The last two fields came in separately: linkedQuestId is present from 182 on and
        // followUpCount from 188 on, so version 185 has the first without the second.
        if (version > 181)
            b.WriteInt(8);
        if (version > 187)
            b.WriteInt(3);
        return fuzz::RecordBuffer(b.data.data(), b.data.size(), fuzz::kFile);
    }
};
} // namespace

TEST_F(QuestBaseRecordTest, RecordsComeBackInEveryModeAndRollOnlyOnce)
{
    TestQuest sent;
    MakeRich(sent);
    // Shows that the sent quest was rolled, which gives the count of 1 expected from the reader
    // below something to match.
    ASSERT_EQ(sent.goals[0].needed, 1);
    for (int mode : kModes)
    {
        const bool file = mode == fuzz::kFile;
        MessageBuffer record = fuzz::Written(sent, mode);
        TestQuest got;
        got.game = &game;
        EXPECT_TRUE(ReadInto(got, record, mode)) << mode;
        // Exactly one set-up, and with the kind that marks a record as its cause.
        EXPECT_EQ(got.setUps, 1);
        EXPECT_EQ(got.lastKind, QuestBase::kSetUpFromRecord);
        EXPECT_EQ(got.GetDefinitionEntry(), Entry("QuestGroup"));
        EXPECT_EQ(got.level, 6);
        EXPECT_EQ(got.seed, 4242u);
        EXPECT_EQ(got.questId, 31);
        EXPECT_EQ(got.progress, 1);
        EXPECT_EQ(got.failReason, 11);
        EXPECT_TRUE(got.endedObsolete);
        EXPECT_EQ(got.npcNameSeeds, sent.npcNameSeeds);
        EXPECT_EQ(got.npcIsMale, sent.npcIsMale);
        EXPECT_EQ(got.originLevel, 3);
        EXPECT_EQ(got.targetCovenant, 1);
        EXPECT_EQ(got.targetType, Monster("MonsterZombie"));
        EXPECT_EQ(got.targetName, "Shambler");
        EXPECT_EQ(got.questItemEntry, Entry("ItemPelt"));
        EXPECT_EQ(got.rewardItemEntry, Entry("ItemRelic"));
        ASSERT_EQ(got.goals.size(), 2u);
        EXPECT_EQ(got.goals[1].monsterType, Monster("MonsterGreyFang"));
        EXPECT_EQ(got.goals[1].name, "Old Grey");
        EXPECT_EQ(got.goals[1].current, 1);
        EXPECT_EQ(got.goals[1].rarity, MonsterType::kFirstUniqueRarity);
        EXPECT_EQ(got.goals[1].needed, 1); // from the roll, not the record
        // The saved layout has no reward field; the amount matches because level, seed and
        // definition lead to the same roll.
        EXPECT_EQ(got.xpReward, sent.xpReward);
        EXPECT_EQ(got.extraText, "Beware.");
        EXPECT_EQ(got.linkedQuestId, 9);
        EXPECT_EQ(got.followUpCount, 2);
        // File and network records part here: savedFlag and sourceDefinition come back only from a
        // file, wavesFlag only from the network.
        EXPECT_EQ(got.savedFlag, file);
        EXPECT_EQ(got.wavesFlag, !file);
        EXPECT_EQ(got.sourceDefinition, file ? sent.sourceDefinition : nullptr);

        // The same record again changes neither inputs nor goals: nothing is rolled.
        MessageBuffer again = fuzz::Written(sent, mode);
        EXPECT_FALSE(ReadInto(got, again, mode)) << mode;
        EXPECT_EQ(got.setUps, 1);
        // A record read without the roll asked for rolls nothing either.
        TestQuest quiet;
        MessageBuffer third = fuzz::Written(sent, mode);
        // This calls Read directly instead of going through fuzz::ReadQuestRecord, so the test has
        // to open the delta read itself and close it afterwards.
        if (mode == fuzz::kDelta)
            third.BeginDeltaRead(nullptr);
        EXPECT_FALSE(quiet.Read(third, false, file, kSavedFileVersion));
        // EndDeltaRead hands over a record that the caller has to delete.
        if (mode == fuzz::kDelta)
            DeltaRecord::Delete(third.EndDeltaRead());
        EXPECT_EQ(quiet.setUps, 0);
        // The goal itself comes from the record, but its needed count stays 0 until a roll fills
        // it.
        EXPECT_EQ(quiet.goals[0].needed, 0);
    }
}

TEST_F(QuestBaseRecordTest, ANetworkRecordWithoutDefinitionRollsNothing)
{
    TestQuest empty;
    // With a valid level set, the missing definition is the only thing left that can prevent the
    // roll.
    empty.level = 4;
    for (int mode : {fuzz::kBits, fuzz::kDelta})
    {
        MessageBuffer record = fuzz::Written(empty, mode);
        TestQuest got;
        EXPECT_FALSE(ReadInto(got, record, mode));
        EXPECT_FALSE(got.IsActive());
        EXPECT_EQ(got.setUps, 0);
    }
}

TEST_F(QuestBaseRecordTest, OlderFilesReadTheFieldsTheyHave)
{
    struct Case
    {
        int version;
        const char* targetName;
        const char* extraText;
        int linked;
        int followUps;
    };
    // Each row sits on one side of a format change, and "kept" and 77 mark fields that the version
    // lacks. Version 176 has the names but no extra text; 185 has the linked quest but not the
    // follow-up count.
    const Case cases[] = {{168, "kept", "kept", 77, 77},
                          {176, "Big Bad", "kept", 77, 77},
                          {177, "Big Bad", "Quickly.", 77, 77},
                          {185, "Big Bad", "Quickly.", 8, 77},
                          {kSavedFileVersion, "Big Bad", "Quickly.", 8, 3}};
    for (const Case& c : cases)
    {
        TestQuest got;
        got.game = &game;
        got.goals.resize(1);
        // Fields a version lacks stay as they were; the quest is new, so only those that Init keeps.
        MessageBuffer record = OldFileRecord(c.version);
        bool rolled = false;
        ASSERT_TRUE(fuzz::ReadQuestRecord(got, record, fuzz::kFile, c.version, rolled)) << c.version;
        // The first read changes the quest's inputs, so it rolls.
        EXPECT_TRUE(rolled);
        if (c.version <= 168)
        {
            // Read again into a quest that holds other texts: they are left alone.
            got.targetName = got.extraText = got.goals[0].name = "kept";
            // These marker values are put in after the first read. Any that survive the second
            // read prove that the field was not touched.
            got.linkedQuestId = got.followUpCount = 77;
            MessageBuffer again = OldFileRecord(c.version);
            ASSERT_TRUE(fuzz::ReadQuestRecord(got, again, fuzz::kFile, c.version, rolled));
            EXPECT_EQ(got.goals[0].name, "kept");
        }
        else
        {
            got.linkedQuestId = got.followUpCount = 77;
            got.extraText = "kept";
            MessageBuffer again = OldFileRecord(c.version);
            ASSERT_TRUE(fuzz::ReadQuestRecord(got, again, fuzz::kFile, c.version, rolled));
            EXPECT_EQ(got.goals[0].name, "Rotter");
        }
        // The second record has the same inputs, so nothing is rolled. The variable still held
        // true from the first read, so the second call must have overwritten it.
        EXPECT_FALSE(rolled);
        EXPECT_EQ(got.targetName, c.targetName) << c.version;
        EXPECT_EQ(got.extraText, c.extraText) << c.version;
        EXPECT_EQ(got.linkedQuestId, c.linked) << c.version;
        EXPECT_EQ(got.followUpCount, c.followUps) << c.version;
        EXPECT_EQ(got.targetType, Monster("MonsterWolf"));
        EXPECT_EQ(got.goals[0].monsterType, Monster("MonsterZombie"));
        EXPECT_EQ(got.rewardItemEntry, Entry("ItemRelic"));
        EXPECT_EQ(got.sourceDefinition, g_gameData->FindQuestDefinitionByEntry(Entry("QuestBossFight")));
        // savedFlag lies behind the two dropped values, so it also helps to show that the reader
        // kept its place.
        EXPECT_TRUE(got.savedFlag);
        EXPECT_EQ(got.npcNameSeeds[2], 12u);
    }
}

TEST_F(QuestBaseRecordTest, AHostileGoalCountIsRefused)
{
    // One count below zero, one just past the limit and one that would ask for 1073741824 goals.
    // Delta mode is left out; the record is written as a plain run of fields.
    for (int count : {-1, QuestBase::kMaxGoals + 1, 1 << 30})
        for (int mode : {fuzz::kBits, fuzz::kBytes, fuzz::kFile})
        {
            TestQuest sent;
            Make(sent, "QuestKill", 3, Monster("MonsterWolf"));
            // The record up to the goal count, then the hostile count and nothing behind it.
            const bool file = mode == fuzz::kFile;
            MessageBuffer hostile;
            // Must be set before the first write, so that the fields are packed the way this
            // mode's reader unpacks them.
            hostile.bitPacked = mode == fuzz::kBits;
            hostile.WriteInt(sent.level);
            hostile.WriteUInt(sent.seed);
            hostile.WriteInt(0);
            // Saved files refer to entries by name, network records by id. The same split returns
            // below, where no entry is an empty name or -1.
            if (file)
                hostile.WriteString("QuestKill");
            else
                hostile.WriteInt(Entry("QuestKill")->Id());
            start.Write(hostile);
            hostile.WriteInt(0);
            hostile.WriteBool(false);
            hostile.WriteInt(0);
            hostile.WriteBool(false);
            hostile.WriteBool(false);
            for (int i = 0; i < 3; ++i)
            {
                hostile.WriteUInt(0u);
                hostile.WriteBool(false);
            }
            for (int i = 0; i < 3; ++i)
                hostile.WriteInt(-1);
            // Without a target type, the file form is a single false with no name behind it.
            if (file)
                hostile.WriteBool(false);
            else
                hostile.WriteInt(-1);
            hostile.WriteString("");
            for (int i = 0; i < 2; ++i)
                if (file)
                    hostile.WriteString("");
                else
                    hostile.WriteInt(-1);
            hostile.WriteInt(count);
            MessageBuffer record = fuzz::RecordBuffer(hostile.data.data(), hostile.data.size(), mode);
            TestQuest got;
            testing::internal::CaptureStderr();
            EXPECT_FALSE(got.Read(record, true, file, kSavedFileVersion));
            const std::string log = testing::internal::GetCapturedStderr();
            // Read also returns false when it merely had nothing to roll, so readFailed is what
            // tells damage apart.
            EXPECT_TRUE(got.readFailed) << count << " " << mode;
            EXPECT_NE(log.find("Damaged quest record"), std::string::npos) << log;
            // The count has to be refused before any goal is created from it.
            EXPECT_TRUE(got.goals.empty());
            EXPECT_EQ(got.setUps, 0);
        }
}

TEST(QuestRecordFuzz, RandomMutatedAndTruncatedRecords)
{
    fuzz::QuestRecordWorld world;
    // A fixed seed makes every run produce the same inputs, so a failure can be repeated.
    std::mt19937 generator(20261227u);
    testing::internal::CaptureStderr(); // damaged records are logged
    for (int mode = 0; mode < 4; ++mode)
    {
        fuzz::FuzzQuest quest;
        quest.InitNew(5, 99u, g_database->FindEntry("QuestKill"), GameTime());
        quest.goals.resize(2);
        quest.extraText = "x";
        MessageBuffer written = fuzz::Written(quest, mode);
        // The first byte is not part of the record: its low two bits choose the mode and the next
        // two the saved version.
        std::vector<uint8_t> real{uint8_t(mode)};
        real.insert(real.end(), written.data.begin(), written.data.end());
        // Starts at 1 so that the mode byte stays. Every shorter prefix is tried, then the whole
        // record.
        for (std::size_t cut = 1; cut <= real.size(); ++cut)
            fuzz::RunQuestRecord(real.data(), cut);
        for (int round = 0; round < 80; ++round)
        {
            std::vector<uint8_t> input = real;
            // Flips one to four bits. The index starts at 1 to spare the mode byte, which is set
            // separately below.
            for (int flips = 1 + int(generator() % 4); flips > 0; --flips)
                input[1 + generator() % (input.size() - 1)] ^= uint8_t(1u << (generator() % 8));
            // Keeps the mode and draws a version: mode 2 with a draw of 3 gives 2 | 12 = 14.
            input[0] = uint8_t((input[0] & 3) | ((generator() % 4) << 2)); // any saved version
            fuzz::RunQuestRecord(input.data(), input.size());
        }
    }
    for (int round = 0; round < 200; ++round)
    {
        // Lengths run from 0 to 119, so an empty input can occur as well.
        std::vector<uint8_t> input(generator() % 120);
        for (uint8_t& byte : input)
            byte = uint8_t(generator() % 3 == 0 ? generator() : generator() % 4);
        fuzz::RunQuestRecord(input.data(), input.size());
    }
    // Ends the capture and drops the log. The test body compares nothing itself; it relies on
    // RunQuestRecord getting through each input.
    testing::internal::GetCapturedStderr();
}
