// The server's side of the local player's record (kind 0) for tests: the fields in the order and with
// the signedness the server's own-data writer uses, each message delta-coded against the one before
// (the first against no baseline), as the host keeps one baseline per connection. The server has no
// such writer yet; this one is built from the record's field list, independently of the client.
#pragma once

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "core/WorldPos.h"
#include "BareQuest.h"
#include "TestInventory.h"

#include <array>
#include <string>
#include <vector>

struct TestPlayerRecord
{
    TestPlayerRecord() : stats(207, 0), funStats(59, 0), playerFlags(108, false)
    {
        playerGate = WorldPos2(-1, 0.0f, 0.0f);
        raidGate = WorldPos2(-1, 0.0f, 0.0f);
    }

    int entityId = -1;
    std::string model;
    int animation = -1;
    int animationPriority = 0;
    int animationMode = 0;
    std::vector<int> stats;    // by CharacterStat
    std::vector<int> funStats; // by CharacterFunStat
    WorldPos2 playerGate;
    WorldPos2 raidGate;
    uint32_t stateFlags = 0;
    std::array<int, 37> groupSizes{}; // the inventory's slot counts, every slot empty
    std::string name;
    std::vector<int> followers;
    uint32_t entityFlags = 0;
    std::vector<bool> knownGates;
    int autoTarget = -1;
    int tradeRequestFrom = -1;
    int tradePartner = -1;
    int tradeVersion = -1;
    int partnerConfirmedVersion = -1;
    std::vector<bool> visitedLevels;
    std::vector<bool> playerFlags;
    int combatMusic = -1;
    float combatVolume = 0.0f;
    int petStance = 1;
    int boundGateLevel = -1;
};

class PlayerRecordWriter
{
public:
    ~PlayerRecordWriter()
    {
        if (m_baseline)
            DeltaRecord::ReleaseToPool(m_baseline);
    }

    // Bit-packed and delta-coded unless plain is set (then byte mode, no baseline).
    void Write(MessageBuffer& buffer, const TestPlayerRecord& r, bool plain = false)
    {
        if (plain)
        {
            WriteFields(buffer, r);
            return;
        }
        buffer.bitPacked = true;
        buffer.BeginDeltaWrite(m_baseline);
        WriteFields(buffer, r);
        DeltaRecord* record = buffer.EndDeltaWrite();
        if (m_baseline)
            DeltaRecord::ReleaseToPool(m_baseline);
        m_baseline = record;
    }

    static void WriteFields(MessageBuffer& b, const TestPlayerRecord& r)
    {
        b.WriteInt(r.entityId);
        b.WriteString(r.model);
        b.WriteUInt(uint32_t(r.animation));
        b.WriteUInt(uint32_t(r.animationPriority));
        b.WriteUInt(uint32_t(r.animationMode));
        for (int i = 0; i <= 11; ++i)
            b.WriteInt(r.stats[std::size_t(i)]);
        b.WriteUInt(uint32_t(r.stats[105]));
        for (int i : {137, 138, 107, 108, 109, 98, 92, 93, 94, 95, 96, 97, 100, 106, 110, 111, 99, 146, 115, 116, 117,
                      114, 139, 140, 118, 135, 136, 119, 120, 121, 122, 123, 124, 125, 133, 134, 141, 142, 143, 101,
                      132, 144, 145, 129, 126, 127, 128, 158, 160, 161, 162, 169, 170, 175, 176, 177, 178, 179, 180,
                      181, 182, 183, 184, 185, 186, 187, 188})
            b.WriteInt(r.stats[std::size_t(i)]);
        // The chances, regenerations and modifier totals the server computes, here taken as given.
        for (int i = 147; i <= 157; ++i)
            b.WriteInt(r.stats[std::size_t(i)]);
        for (int i = 189; i <= 206; ++i)
            b.WriteInt(r.stats[std::size_t(i)]);
        b.WriteUInt(uint32_t(r.playerGate.cell));
        b.WriteFloat(r.playerGate.x);
        b.WriteFloat(r.playerGate.y);
        b.WriteUInt(uint32_t(r.raidGate.cell));
        b.WriteFloat(r.raidGate.x);
        b.WriteFloat(r.raidGate.y);
        for (int i = 12; i <= 91; ++i)
            b.WriteInt(r.stats[std::size_t(i)]);
        b.WriteUInt(r.stateFlags);
        TestInventory inventory;
        for (int g = 0; g < 37; ++g)
            inventory.SetGroupSize(g, r.groupSizes[std::size_t(g)]);
        inventory.Write(b, false);
        b.WriteString(r.name);
        b.WriteInts(r.followers);
        for (int i = 0; i < 59; ++i)
            b.WriteInt(i == 4 ? r.funStats[4] / 1000 * 1000 : r.funStats[std::size_t(i)]);
        b.WriteUInt(r.entityFlags);
        for (int q = 0; q < 10; ++q)
            WriteEmptyQuest(b);
        if (b.DeltaActive())
            b.delta->BeginArrayWrite(int(r.knownGates.size()));
        for (bool known : r.knownGates)
            b.WriteBool(known);
        if (b.DeltaActive())
            b.delta->EndNested();
        b.WriteUInt(uint32_t(r.autoTarget));
        b.WriteInt(r.tradeRequestFrom);
        b.WriteInt(r.tradePartner);
        b.WriteInt(r.tradeVersion);
        b.WriteInt(r.partnerConfirmedVersion);
        b.WriteBoolVector(r.visitedLevels);
        b.WriteBoolVector(r.playerFlags);
        b.WriteUInt(uint32_t(r.combatMusic));
        b.WriteFloat(r.combatVolume);
        b.WriteUInt(uint32_t(r.petStance));
        b.WriteUInt(uint32_t(r.boundGateLevel));
    }

private:
    // A slot without a quest, in the record's network form.
    static void WriteEmptyQuest(MessageBuffer& b) { BareQuest().Write(b, false); }

    DeltaRecord* m_baseline = nullptr;
};
