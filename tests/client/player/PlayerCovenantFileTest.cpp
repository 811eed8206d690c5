/*
 * Tests how PlayerCovenantClient stores itself: the covenant block of a character file, the global
 * file and the history file. For the block, WriteOldBlock builds the bytes of a chosen version
 * field by field, and ReadCharacterData has to take the same path through them. For the files, the
 * tests save, damage the bytes on disk, and check that loading fails and that saving leaves a
 * damaged file as it was. FileEnvironment comes first in the tests because the globals and the
 * folder they use depend on it.
 */
#include "client/player/CharacterFileTestSupport.h"

#include "client/GameClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameData.h"

#include <gtest/gtest.h>

namespace
{
using characterfiletest::BytesOf;
using characterfiletest::FileEnvironment;

int64_t BytesLeft(const MessageBuffer& b)
{
    return b.RemainingBits() / 8;
}

// The covenant block as a game of that version wrote it: every recruit present below 190 (no flags),
// no Food below 153, no statement speaker below 163, the activity times from 165 (2, 3 from 175, 4
// from 189), the raid position from 174. Only ten covenant stats are stored, so Food (16) keeps what
// the reader gives it.
void WriteOldBlock(MessageBuffer& b, int version, int recruits, int statCount)
{
    // The count has to stay the first four bytes: ADamagedBlockIsRefused replaces it by skipping
    // exactly those.
    b.WriteInt(recruits);
    for (int i = 0; i < recruits; ++i)
    {
        if (version >= 190)
            b.WriteBool(true);
        RecruitClient recruit;
        recruit.rarity = 1 + i;
        recruit.Write(b);
    }
    b.WriteInt(40);
    b.WriteInt(50);
    b.WriteInt(300);
    if (version >= 153)
        b.WriteInt(77);
    b.WriteString("Old Clan");
    b.WriteInt(2);
    b.WriteInt(3);
    // This is the count of the world results that follow, 10 to 13, so worldResults.Get(3) reads
    // back as 13.
    b.WriteInt(4);
    for (int i = 0; i < 4; ++i)
        b.WriteInt(10 + i);
    // Stat i holds 1000 + i. With a count of 10 the last is stat 9 = 1009 and stat 16 is not
    // touched; with 20, stat 16 becomes 1016 and replaces the Food written above.
    b.WriteInt(statCount);
    for (int i = 0; i < statCount; ++i)
        b.WriteInt(1000 + i);
    b.WriteInt(1);
    if (version >= 163)
    {
        b.WriteInt(2);
        b.WriteString("Goblin");
        b.WriteString("Grak");
    }
    b.WriteString("Hail");
    b.WriteInt(3);
    for (bool ignored : {true, false, true})
        b.WriteBool(ignored);
    if (version >= 165)
        b.WriteFloat(1.5f);
    if (version >= 175)
        b.WriteFloat(2.5f);
    if (version >= 189)
        b.WriteFloat(3.5f);
    // Present since 165 like the first time, but placed after those added later: a block of
    // version 170 holds 1.5 and 4.5, one of 180 holds 1.5, 2.5 and 4.5.
    if (version >= 165)
        b.WriteFloat(4.5f);
    if (version >= 174)
    {
        b.WriteInt(3);
        b.WriteFloat(10.0f);
        b.WriteFloat(20.0f);
    }
}

TEST(PlayerCovenantFileTest, EachVersionOfTheBlockReadsItsOwnFields)
{
    FileEnvironment env;
    // Version 152 stores no Food, so its case expects this value; it has to be set before the
    // block is read.
    g_gameData->CovenantStartingFood = 55;
    // The versions lie between the format changes: 152 comes before Food, 170 before the raid
    // position, 180 before the expedition time, 189 before the presence flags of recruits, and 194
    // has all of these.
    struct Case
    {
        int version, recruits;
        int food;
        float forage, expedition;
        bool speaker, raid;
    } cases[] = {
        {152, 0, 55, 0.0f, 0.0f, false, false}, {170, 0, 77, 0.0f, 0.0f, true, false},
        {180, 0, 77, 2.5f, 0.0f, true, true},   {189, 6, 77, 2.5f, 3.5f, true, true},
        {194, 3, 77, 2.5f, 3.5f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        MessageBuffer b;
        WriteOldBlock(b, c.version, c.recruits, 10);
        PlayerCovenantClient covenant;
        ASSERT_TRUE(covenant.ReadCharacterData(c.version, b, "test.chr"));
        EXPECT_EQ(BytesLeft(b), 0) << "the block is read to its end";
        // Recruits past "MaxRecruits" are read and dropped.
        EXPECT_EQ(covenant.memberCount, std::min(c.recruits, covenanttest::kSlots));
        if (c.recruits > 0)
            EXPECT_EQ(covenant.GetRecruitSlot(0)->rarity, 1);
        EXPECT_EQ(covenant.GetHealth(), 40);
        EXPECT_EQ(covenant.GetMaxHealth(), 50);
        EXPECT_EQ(covenant.stats.Get(16), c.food);
        EXPECT_EQ(covenant.stats.Get(9), 1009);
        EXPECT_EQ(covenant.name, "Old Clan");
        EXPECT_EQ(covenant.worldResults.Get(3), 13);
        ASSERT_EQ(covenant.statements.size(), 1u);
        const DiplomacyStatement& statement = *covenant.statements[0];
        EXPECT_EQ(statement.text, "Hail");
        EXPECT_EQ(statement.covenant, c.speaker ? 2 : -1);
        EXPECT_EQ(statement.speakerName, c.speaker ? "Grak" : "");
        EXPECT_EQ(statement.archetype != nullptr, c.speaker);
        EXPECT_EQ(covenant.ignoredCovenants, (std::vector<bool>{true, false, true}));
        EXPECT_FLOAT_EQ(covenant.huntTimeLeft, c.version >= 165 ? 1.5f : 0.0f);
        EXPECT_FLOAT_EQ(covenant.forageTimeLeft, c.forage);
        EXPECT_FLOAT_EQ(covenant.expeditionTimeLeft, c.expedition);
        EXPECT_FLOAT_EQ(covenant.waitBeforeNextActivity, c.version >= 165 ? 4.5f : 0.0f);
        EXPECT_EQ(covenant.raidPosition.cell, c.raid ? 3 : -1);
        EXPECT_TRUE(covenant.characterDataPresent);
    }
}

TEST(PlayerCovenantFileTest, TheNewestBlockComesBackAsItWasWritten)
{
    FileEnvironment env;
    PlayerCovenantClient covenant;
    MessageBuffer old;
    WriteOldBlock(old, 194, 2, 20); // stats beyond the 17 are dropped
    ASSERT_TRUE(covenant.ReadCharacterData(194, old));
    MessageBuffer first;
    covenant.WriteCharacterData(first);
    PlayerCovenantClient again;
    ASSERT_TRUE(again.ReadCharacterData(194, first));
    MessageBuffer second;
    again.WriteCharacterData(second);
    // The two outputs are compared with each other and not with the hand-made block, which holds
    // 20 stats where the covenant keeps 17.
    EXPECT_EQ(BytesOf(first), BytesOf(second));
    EXPECT_EQ(again.stats.Get(16), 1016);
    EXPECT_FLOAT_EQ(again.raidPosition.x, 10.0f);
}

TEST(PlayerCovenantFileTest, ADamagedBlockIsRefused)
{
    FileEnvironment env;
    MessageBuffer whole;
    WriteOldBlock(whole, 194, 1, 10);
    // The cut blocks come from a well-formed one, so the missing bytes are the only reason to
    // refuse them. Dropping the last 4 removes just the second float of the raid position.
    const std::vector<char> bytes = BytesOf(whole);
    struct Case
    {
        const char* what;
        std::vector<char> data;
    } cases[] = {
        {"cut in the raid position", std::vector<char>(bytes.begin(), bytes.end() - 4)},
        {"cut after the recruits", std::vector<char>(bytes.begin(), bytes.begin() + 40)},
        {"empty", {}},
    };
    for (Case& c : cases)
    {
        MessageBuffer b;
        b.WriteBytes(c.data.data(), int(c.data.size()));
        PlayerCovenantClient covenant;
        EXPECT_FALSE(covenant.ReadCharacterData(194, b, "test.chr")) << c.what;
    }
    // The nearest counts outside 0 to kMaxRecruitSlots. The block's own first four bytes are left
    // out and the rest is kept, so only the count is wrong.
    for (int recruits : {-1, PlayerCovenantClient::kMaxRecruitSlots + 1})
    {
        MessageBuffer b;
        b.WriteInt(recruits);
        b.WriteBytes(bytes.data() + 4, int(bytes.size()) - 4);
        PlayerCovenantClient covenant;
        EXPECT_FALSE(covenant.ReadCharacterData(194, b)) << recruits;
    }
    // 33 ignored covenants: one more than a game has.
    MessageBuffer b;
    b.WriteInt(0);
    for (int v : {1, 1, 1, 1})
        b.WriteInt(v);
    b.WriteString("");
    for (int v : {0, 0, 0, 0, 0}) // announcements, world results, stats, statements
        b.WriteInt(v);
    b.WriteInt(33);
    // Enough data after the count that the read cannot fail by running out: even at 4 bytes each,
    // 33 flags take 132 of these 160 bytes, and the 28 left cover the four times and the raid
    // position.
    for (int i = 0; i < 40; ++i)
        b.WriteInt(0);
    PlayerCovenantClient covenant;
    EXPECT_FALSE(covenant.ReadCharacterData(194, b));
}

TEST(PlayerCovenantFileTest, TheGlobalFileKeepsTheSharedInventoryAndADamagedOneIsLeftAlone)
{
    FileEnvironment env;
    {
        PlayerCovenantClient covenant;
        EXPECT_FALSE(covenant.LoadGlobalFile()) << "no file yet";
        EXPECT_FALSE(covenant.globalFileLoaded);
        // A missing file makes the load fail but does not block saving, unlike the damaged file
        // below.
        ASSERT_TRUE(covenant.SaveGlobalFile());
    }
    const std::vector<char> saved = env.folder.Bytes(PlayerCovenantClient::kGlobalFileName);
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(saved.data()), 194);
    {
        PlayerCovenantClient covenant;
        EXPECT_TRUE(covenant.LoadGlobalFile());
        EXPECT_TRUE(covenant.globalFileLoaded);
    }
    const std::vector<char> cut(saved.begin(), saved.end() - 3);
    env.folder.Write(PlayerCovenantClient::kGlobalFileName, cut);
    {
        PlayerCovenantClient covenant;
        EXPECT_FALSE(covenant.LoadGlobalFile());
        EXPECT_FALSE(covenant.globalFileLoaded);
        // The failed load on this same object makes the save refuse, which keeps the damaged bytes
        // on disk.
        EXPECT_FALSE(covenant.SaveGlobalFile());
    }
    EXPECT_EQ(env.folder.Bytes(PlayerCovenantClient::kGlobalFileName), cut) << "never saved over";

    g_gameData->PlayersShareCovenant = true;
    // With the old file gone, its absence at the end shows that the shared save wrote nothing.
    std::filesystem::remove(env.folder.UserPath(PlayerCovenantClient::kGlobalFileName));
    PlayerCovenantClient shared;
    EXPECT_FALSE(shared.SaveGlobalFile());
    EXPECT_FALSE(shared.LoadGlobalFile());
    EXPECT_FALSE(env.folder.Exists(PlayerCovenantClient::kGlobalFileName));
}

// A mirror whose game holds the covenants the test gives it.
class SampledCovenant : public PlayerCovenantClient
{
public:
    // Both overrides read the same vector, so the count and the lookup agree; an index outside it
    // gives null.
    int GameCovenantCount() const override { return int(covenants.size()); }
    const CovenantBase* GameCovenant(int i) const override
    {
        return i >= 0 && i < int(covenants.size()) ? covenants[std::size_t(i)].get() : nullptr;
    }
    std::vector<std::unique_ptr<CovenantBase>> covenants;
};

// Sets the game clock directly with days at 0, so the minute of the game is hours * 60 + minutes:
// 1:03 is minute 63.
void SetClock(int hours, int minutes, float seconds)
{
    g_gameClient->m_state.days = 0;
    g_gameClient->m_state.hours = hours;
    g_gameClient->m_state.minutes = minutes;
    g_gameClient->m_state.seconds = seconds;
}

TEST(PlayerCovenantFileTest, TheHistorySamplesEachMinuteAndStartsAgainWhenACovenantAppears)
{
    FileEnvironment env;
    SampledCovenant covenant;
    for (int i = 0; i < 2; ++i)
    {
        covenant.covenants.push_back(std::make_unique<CovenantBase>());
        covenant.covenants.back()->stats.Set(9, 10 * (i + 1)); // House
        covenant.covenants.back()->stats.Set(11, -5);          // InfluenceAdventure
    }
    SetClock(0, 0, 5.0f);
    covenant.SampleHistory();
    EXPECT_TRUE(covenant.history.empty()) << "not before the game has started";
    g_gameClient->m_gameRunning = true;
    covenant.SampleHistory();
    ASSERT_EQ(covenant.history.size(), 1u);
    EXPECT_EQ(covenant.history[0].covenants[1][0], 20);
    EXPECT_EQ(covenant.historyMax[0], 20);
    EXPECT_EQ(covenant.influenceMin[0], -5);
    EXPECT_EQ(covenant.nextHistorySample.minutes, 1);

    SetClock(1, 3, 0.0f);
    covenant.SampleHistory();
    // Records are indexed by minute, so minute 63 needs 64 of them; the minutes between the two
    // samples were skipped.
    ASSERT_EQ(covenant.history.size(), 64u);
    EXPECT_EQ(covenant.history[30].covenants[0][0], 0) << "a skipped minute stays zero";
    EXPECT_EQ(covenant.history[63].covenants[0][0], 10);

    // A third covenant makes the records wider, so the history restarts: at minute 64 there are 65
    // records, of which record 63 is now zeros for three covenants and record 64 holds the new
    // sample.
    covenant.covenants.push_back(std::make_unique<CovenantBase>());
    SetClock(1, 4, 0.0f);
    covenant.SampleHistory();
    ASSERT_EQ(covenant.history.size(), 65u);
    EXPECT_EQ(covenant.history[63].covenants.size(), 3u);
    EXPECT_EQ(covenant.history[63].covenants[0][0], 0) << "the old history is gone";
    EXPECT_EQ(covenant.history[64].covenants[1][0], 20);
    g_gameClient->m_gameRunning = false;
}

TEST(PlayerCovenantFileTest, TheHistoryFileRoundTripsAndADamagedOneIsRefused)
{
    FileEnvironment env;
    PlayerCovenantClient covenant;
    covenant.history.assign(3, CovenantHistoryRecord());
    // Gives each place its own value, so a mixed-up order would show: record 2, covenant 1, value
    // 8 holds 200 + 10 + 8 = 218.
    for (int r = 0; r < 3; ++r)
    {
        covenant.history[std::size_t(r)].covenants.assign(2, {});
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < CovenantHistoryRecord::kValues; ++k)
                covenant.history[std::size_t(r)].covenants[std::size_t(c)][std::size_t(k)] = r * 100 + c * 10 + k;
    }
    covenant.historyMin[2] = -7;
    covenant.influenceMax[3] = 9;
    covenant.nextHistorySample = GameTime::FromMinutes(3, 0.0f);
    ASSERT_TRUE(covenant.SaveHistory("A.B"));
    const std::string path = "chars/AB.his";
    ASSERT_EQ(PlayerCovenantClient::HistoryFileName("A.B"), path);
    const std::vector<char> bytes = env.folder.Bytes(path);
    // 100 bytes come before the records, then 3 records of 2 covenants at 36 bytes each: 100 + 216
    // = 316.
    EXPECT_EQ(bytes.size(), 100u + 3u * 2u * 36u);

    PlayerCovenantClient loaded;
    ASSERT_TRUE(loaded.LoadHistory("A.B"));
    ASSERT_EQ(loaded.history.size(), 3u);
    EXPECT_EQ(loaded.history[2].covenants[1][8], 218);
    EXPECT_EQ(loaded.historyMin[2], -7);
    EXPECT_EQ(loaded.influenceMax[3], 9);
    EXPECT_EQ(loaded.nextHistorySample.minutes, 3);

    std::vector<char> otherFormat = bytes;
    otherFormat[0] = 3;
    std::vector<char> wrongCount = bytes;
    wrongCount[92] = 4; // R = 4 with the records of 3
    std::vector<char> cut(bytes.begin(), bytes.begin() + 99);
    // Pointers and not copies, because the address tells below which case is running.
    for (const std::vector<char>* each : {&otherFormat, &wrongCount, &cut})
    {
        const std::vector<char>& damaged = *each;
        env.folder.Write(path, damaged);
        PlayerCovenantClient refused;
        // One record is put in beforehand so that a load that clears the history before failing
        // would be noticed.
        refused.history.assign(1, CovenantHistoryRecord());
        EXPECT_FALSE(refused.LoadHistory("A.B"));
        EXPECT_EQ(refused.history.size(), 1u) << "nothing changes";
        // Another format is only ignored; a damaged file is kept as it is.
        EXPECT_EQ(refused.SaveHistory("A.B"), &damaged == &otherFormat);
        // The save succeeded for the other format and replaced the file, so only the two damaged
        // cases can still be compared. The next pass writes its own bytes again.
        if (&damaged != &otherFormat)
            EXPECT_EQ(env.folder.Bytes(path), damaged);
    }
}
} // namespace
