/*
 * Checks the record a player's own client receives, by writing it and parsing it again with a
 * separate reader. OwnRecord takes the fields in the writer's order, and the fixture's Write()
 * joins the two and makes sure that no bits are left over. The first test sets distinct values and
 * looks for each at its place; the second covers state that changes by being sent and the size of
 * a delta. Writing is not free of side effects, so how often a test writes matters.
 */
#include "server/entities/SentientTestSupport.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "server/player/Player.h"
#include "support/BareQuest.h"
#include "support/TestInventory.h"
#include "world/KnownGateList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sentienttest::SentientServer;

namespace
{
// The record read back in its field order, independently of the writer.
struct OwnRecord
{
    int id = 0;
    std::string model;
    uint32_t animation = 0, priority = 0, mode = 0;
    std::vector<int> stats; // the 12 attributes, PowerRising, the 67 stats and the 29 computed values
    WorldPos2 gate, raid;
    std::vector<int> skills;
    uint32_t stateFlags = 0;
    std::string name;
    std::vector<int> followers;
    std::vector<int> fun;
    uint32_t entityFlags = 0;
    int autoTarget = 0, requestFrom = 0, partner = 0, version = 0, partnerVersion = 0;
    std::vector<bool> visited, flags;
    uint32_t music = 0;
    float volume = 0.0f;
    uint32_t petStance = 0, boundGate = 0;

    // The level is read unsigned and turned back into an int, which is how the -1 of an unset
    // position survives the trip.
    static WorldPos2 Position(MessageBuffer& b)
    {
        WorldPos2 p;
        p.cell = int(b.ReadUInt());
        p.x = b.ReadFloat();
        p.y = b.ReadFloat();
        return p;
    }

    // The reads follow the writer with no names to guide them, so a field missing or out of place
    // here shifts everything after it. A change to WriteOwnerRecord needs the same change at the
    // same point.
    void Read(MessageBuffer& b)
    {
        id = b.ReadInt();
        model = b.ReadString();
        animation = b.ReadUInt();
        priority = b.ReadUInt();
        mode = b.ReadUInt();
        for (int i = 0; i < 12; ++i)
            stats.push_back(b.ReadInt());
        // PowerRising stands apart because it is read unsigned, while the values around it are
        // signed. It lands at index 12, after the attributes at 0 to 11.
        stats.push_back(int(b.ReadUInt()));
        for (int i = 0; i < 67 + 29; ++i)
            stats.push_back(b.ReadInt());
        gate = Position(b);
        raid = Position(b);
        for (int i = 0; i < 80; ++i)
            skills.push_back(b.ReadInt());
        stateFlags = b.ReadUInt();
        // The inventory is read into a temporary just to move the buffer past it; its content is
        // not checked here. The quests and known gates further down are passed over in the same
        // way.
        TestInventory().Read(b, false, false, 0);
        name = b.ReadString();
        b.ReadInts(followers);
        for (int i = 0; i < 59; ++i)
            fun.push_back(b.ReadInt());
        entityFlags = b.ReadUInt();
        for (int q = 0; q < 10; ++q)
            BareQuest().Read(b, false, false, kSavedFileVersion);
        KnownGateList().ReadKnownFlags(b);
        autoTarget = int(b.ReadUInt());
        requestFrom = b.ReadInt();
        partner = b.ReadInt();
        version = b.ReadInt();
        partnerVersion = b.ReadInt();
        b.ReadBoolVector(visited, true);
        b.ReadBoolVector(flags, true);
        music = b.ReadUInt();
        volume = b.ReadFloat();
        petStance = b.ReadUInt();
        boundGate = b.ReadUInt();
    }
};

class PlayerOwnDataTest : public testing::Test
{
protected:
    PlayerOwnDataTest() : server(servertest::ServerFixture("intake.gdb"))
    {
        player = new Player;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        server.server.game->AddEntity(player, 0, false);
    }

    OwnRecord Write()
    {
        MessageBuffer buffer;
        player->WriteOwnerRecord(buffer);
        OwnRecord record;
        record.Read(buffer);
        // Catches a field added to the end of the writer, which the field checks alone would miss.
        EXPECT_EQ(buffer.RemainingBits(), 0) << "the reader ends where the record ends";
        return record;
    }

    SentientServer server;
    Player* player = nullptr;
};
} // namespace

TEST_F(PlayerOwnDataTest, AWholeRecordReadsBackFieldByField)
{
    player->name = "Ann";
    player->SetStat(CharacterStat::BaseVitality, 13);
    player->SetStat(CharacterStat::PowerRising, 9);
    player->SetStat(CharacterStat::Stamina, 21);
    player->SetStat(CharacterStat::Money, 31);
    player->SetStat(CharacterStat::MaxExpeditionPoints, 17);
    player->SetStat(CharacterStat::Skill3, 4);
    // Chosen to tell rounding down from rounding to nearest: 1999 must come out as 1000, and 999
    // later as 0.
    player->SetFunStat(CharacterFunStat::TimePlayedMilliSeconds, 1999);
    player->SetFunStat(CharacterFunStat::Kills, 6);
    player->playerGatePosition = WorldPos2(2, 1.5f, 2.5f);
    player->exploredLevels = {true, false, true};
    player->SetPlayerFlag(Player::kFlagHardcore, true);
    player->petStance = 2;
    player->boundGateLevel = 3;
    player->flags |= Sentient::kFlagInfected;
    const OwnRecord r = Write();
    EXPECT_EQ(r.id, player->entityId);
    EXPECT_EQ(r.name, "Ann");
    EXPECT_EQ(r.stats[2], 13);
    EXPECT_EQ(r.stats[12], 9) << "PowerRising";
    EXPECT_EQ(r.stats[13], 21) << "Stamina leads the stats";
    // The stats start at index 13, and Money is 24 places on, at 37. The last of the 67 is at 12 +
    // 67 = 79, where the computed values have not yet begun.
    EXPECT_EQ(r.stats[13 + 24], 31) << "Money";
    EXPECT_EQ(r.stats[12 + 67], 17) << "MaxExpeditionPoints ends them";
    EXPECT_EQ(r.skills[2], 4);
    EXPECT_EQ(r.gate.cell, 2);
    EXPECT_FLOAT_EQ(r.gate.y, 2.5f);
    EXPECT_EQ(r.raid.cell, -1);
    EXPECT_EQ(r.fun[CharacterFunStat::TimePlayedMilliSeconds], 1000) << "whole seconds";
    EXPECT_EQ(r.fun[CharacterFunStat::Kills], 6);
    EXPECT_NE(r.stateFlags & Sentient::kFlagInfected, 0u);
    EXPECT_EQ(r.partner, -1);
    EXPECT_EQ(r.partnerVersion, -1) << "no partner";
    EXPECT_EQ(r.autoTarget, -1);
    EXPECT_EQ(r.visited, player->exploredLevels);
    ASSERT_EQ(r.flags.size(), 108u);
    EXPECT_TRUE(r.flags[Player::kFlagHardcore]);
    // Music is read unsigned, so "none" arrives as the largest value and has to be cast back to
    // compare with -1.
    EXPECT_EQ(int(r.music), -1);
    EXPECT_EQ(r.petStance, 2u);
    EXPECT_EQ(r.boundGate, 3u);
    player->SetFunStat(CharacterFunStat::TimePlayedMilliSeconds, 999);
    EXPECT_EQ(Write().fun[CharacterFunStat::TimePlayedMilliSeconds], 0);
}

TEST_F(PlayerOwnDataTest, AnOverrideGoesOutOnceAndTheNextDeltaCarriesOneChange)
{
    // The first write sends the override as 1 and clears it, so the second sends 0. Both writes
    // must come before the baseline below, or the priority would count as a second change in the
    // delta.
    player->animationPriority = Player::kAnimationPriorityOverride;
    EXPECT_EQ(Write().priority, 1u);
    EXPECT_EQ(Write().priority, 0u);

    MessageBuffer full;
    full.bitPacked = true;
    // With no baseline the whole record goes out. The result then serves as the baseline for the
    // next write, and both buffers are bit-packed so that their sizes can be compared.
    full.BeginDeltaWrite(nullptr);
    player->WriteOwnerRecord(full);
    DeltaRecord* baseline = full.EndDeltaWrite();
    ASSERT_NE(baseline, nullptr);
    player->SetStat(CharacterStat::Money, 5);
    MessageBuffer next;
    next.bitPacked = true;
    next.BeginDeltaWrite(baseline);
    player->WriteOwnerRecord(next);
    DeltaRecord* record = next.EndDeltaWrite();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->CountChanged(), 1);
    // One changed stat must cost less than a tenth of the full record.
    EXPECT_LT(next.Size() * 10, full.Size());
    // The test owns both records and hands them back itself; the baseline has to last until the
    // second delta is finished.
    DeltaRecord::ReleaseToPool(record);
    DeltaRecord::ReleaseToPool(baseline);
}
