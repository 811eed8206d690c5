// A server's side of the game update, for tests and benchmarks: the templates of the join response,
// then per message the game state, the removals and the entity records, each delta-coded against the
// record last sent for its (kind, index) when the message is bit-packed. Removing an entity drops its
// baseline, as the host does.
#pragma once

#include "net/CovenantRecord.h"
#include "net/EntityRecord.h"
#include "net/GameStateRecord.h"
#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestBase.h"
#include "net/GameProtocol.h"
#include "net/RecordArray.h"
#include "PlayerRecordWriter.h" // beside this file: the benchmarks include it by its full path

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct TestEntityRecord
{
    int index = 0;
    int kind = kRecordEntity;
    EntityRecordFields fields;
};

// A quest as the server writes it into the world-quest list; the town NPCs do not travel.
class WriterQuest : public QuestBase
{
public:
    GameBase* GetGame() const override { return nullptr; }
    int GetTownNpcCount() const override { return 0; }
    std::string GetTownNpcName(int) const override { return ""; }
    int GetTownNpcType(int) const override { return 0; }
};

// An item as the server writes it into inventories (kind 2).
class WriterItem : public ItemBase
{
public:
    GameBase* GetGame() const override { return nullptr; }
};

class GameUpdateWriter
{
public:
    ~GameUpdateWriter()
    {
        for (auto& [key, record] : m_baselines)
            DeltaRecord::ReleaseToPool(record);
        for (DeltaRecord* schema : m_schemas)
            if (schema)
                DeltaRecord::ReleaseToPool(schema);
    }

    // The templates, full-state records back to back: default records of the items, the quests, the
    // game state, the entity kinds, the covenants and the player list; the player's own record, the
    // player covenant and the recruit empty; none of kind 17.
    void WriteTemplates(MessageBuffer& buffer)
    {
        buffer.bitPacked = true;
        m_schemas.assign(19, nullptr);
        for (int kind = 0; kind < 19; ++kind)
        {
            if (kind == 17)
                continue;
            DeltaRecord::BeginFullStateWrite(buffer);
            if (kind == 0)
                PlayerRecordWriter::WriteFields(buffer, TestPlayerRecord());
            else if (kind == 2)
                WriterItem().Write(buffer, false);
            else if (kind == kPlayerListKind)
                ServerPlayerList().Write(buffer);
            else if (kind == 5)
                GameStateRecord().Write(buffer, nullptr, nullptr);
            else if (kind == 16)
                CovenantRecord().Write(buffer);
            else if (kind == 3)
                WriterQuest().Write(buffer, false);
            else if (kind == 4)
                WriteEmptyRecruit(buffer);
            else if (kind >= kFirstEntityRecordKind && kind <= kLastEntityRecordKind)
            {
                EntityRecordFields defaults;
                WriteEntityRecordBase(buffer, defaults);
                WriteEntityRecordPart(buffer, defaults, EntityRecordPartForKind(kind));
            }
            m_schemas[std::size_t(kind)] = buffer.EndDeltaWrite();
        }
    }

    // A member record with nothing in it, as the server's template of the kind has it.
    static void WriteEmptyRecruit(MessageBuffer& b)
    {
        b.WriteInt(-1);
        b.WriteInt(0);
        for (int i = 0; i < 207; ++i)
            b.WriteInt(0);
        b.WriteInt(0); // no inventory groups
        b.WriteInt(-1);
        for (int list = 0; list < 4; ++list)
        {
            if (list == 2)
                b.WriteUInt(0); // the name seed between the second and third list
            BeginRecordArrayWrite(b, 0);
            EndRecordArray(b);
        }
        for (int i = 0; i < 4; ++i)
            b.WriteBool(false);
        b.WriteFloat(0.0f);
        b.WriteFloat(0.0f);
        b.WriteInt(0);
        b.WriteFloat(0.0f);
        b.WriteFloat(0.0f);
        b.WriteInt(0);
        b.WriteBool(false);
        b.WriteBool(false);
    }

    void WriteUpdate(MessageBuffer& buffer, const GameStateRecord& state, const std::vector<int>& removed,
                     const std::vector<TestEntityRecord>& entities)
    {
        WriteGameState(buffer, state);
        WriteRemovedEntities(buffer, removed);
        DropBaselines(removed);
        WriteEntities(buffer, entities);
        buffer.WriteInt(-1, kEntityIndexBits);
    }

    // Present covenants and quests take their records from covenants and quests (by index).
    void WriteGameState(MessageBuffer& buffer, const GameStateRecord& state)
    {
        WriteDelta(buffer, 5, -1, [&] {
            state.Write(
                buffer, Schema(16), Schema(3),
                [&](MessageBuffer& b, int i) {
                    (i < int(covenants.size()) ? covenants[std::size_t(i)] : CovenantRecord()).Write(b);
                },
                [&](MessageBuffer& b, int i) {
                    if (i < int(quests.size()))
                        quests[std::size_t(i)]->Write(b, false);
                    else
                        WriterQuest().Write(b, false);
                });
        });
    }

    // The removed entities' baselines go, whatever their kind.
    void DropBaselines(const std::vector<int>& removed)
    {
        for (int index : removed)
            for (auto it = m_baselines.begin(); it != m_baselines.end();)
                if (it->first.second == index && it->first.first != 5)
                {
                    DeltaRecord::ReleaseToPool(it->second);
                    it = m_baselines.erase(it);
                }
                else
                    ++it;
    }

    // Each record after its header; the end marker is the caller's.
    void WriteEntities(MessageBuffer& buffer, const std::vector<TestEntityRecord>& entities)
    {
        for (const TestEntityRecord& e : entities)
        {
            WriteEntityRecordHeader(buffer, e.index, e.kind);
            WriteDelta(buffer, e.kind, e.index, [&] {
                WriteEntityRecordBase(buffer, e.fields);
                WriteEntityRecordPart(buffer, e.fields, EntityRecordPartForKind(e.kind));
            });
        }
    }

    // The record write writes, against the baseline of (kind, index) or the kind's template in bit mode.
    template <class F> void WriteDelta(MessageBuffer& buffer, int kind, int index, F&& write)
    {
        if (!buffer.bitPacked)
        {
            write();
            return;
        }
        auto it = m_baselines.find({kind, index});
        buffer.BeginDeltaWrite(it != m_baselines.end() ? it->second : Schema(kind));
        write();
        DeltaRecord* record = buffer.EndDeltaWrite();
        DeltaRecord*& slot = m_baselines[{kind, index}];
        if (slot)
            DeltaRecord::ReleaseToPool(slot);
        slot = record;
    }

    std::vector<CovenantRecord> covenants;
    std::vector<std::unique_ptr<WriterQuest>> quests;

private:
    const DeltaRecord* Schema(int kind) const
    {
        return kind < int(m_schemas.size()) ? m_schemas[std::size_t(kind)] : nullptr;
    }

    std::vector<DeltaRecord*> m_schemas;
    std::map<std::pair<int, int>, DeltaRecord*> m_baselines;
};
