// A typical entity record of a state update, written and read in bit-packed mode (in full and as a delta
// against the previous state), beside a memcpy of the same number of bytes.
#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct EntityRecord
{
    int index = 1234; // 13 bits
    int kind = 5;     // 4 bits
    int cell = 17;
    float x = 123.25f;
    float y = 87.5f;
    float z = 0.0f;
    float facing = 270.0f;
    int health = 850;
    int maxHealth = 1000;
    int mana = 40;
    int level = 23;
    int flags = 0x2A; // 8 bits
    bool moving = true;
    bool dead = false;
    bool hostile = true;
    std::string name = "Ghoul";
    std::vector<int> effects = {3, 17, 250};

    void Write(MessageBuffer& b) const
    {
        b.WriteUInt(static_cast<uint32_t>(index), 13);
        b.WriteUInt(static_cast<uint32_t>(kind), 4);
        b.WriteInt(cell);
        b.WriteFloat(x);
        b.WriteFloat(y);
        b.WriteFloat(z);
        b.WriteFloat(facing);
        b.WriteInt(health);
        b.WriteInt(maxHealth);
        b.WriteInt(mana);
        b.WriteInt(level, 32, true);
        b.WriteUInt(static_cast<uint32_t>(flags), 8);
        b.WriteBool(moving);
        b.WriteBool(dead);
        b.WriteBool(hostile, true);
        b.WriteString(name, true);
        b.WriteInts(effects);
    }

    void Read(MessageBuffer& b)
    {
        index = static_cast<int>(b.ReadUInt(13));
        kind = static_cast<int>(b.ReadUInt(4));
        cell = b.ReadInt();
        x = b.ReadFloat();
        y = b.ReadFloat();
        z = b.ReadFloat();
        facing = b.ReadFloat();
        health = b.ReadInt();
        maxHealth = b.ReadInt();
        mana = b.ReadInt();
        level = b.ReadInt();
        flags = static_cast<int>(b.ReadUInt(8));
        moving = b.ReadBool();
        dead = b.ReadBool();
        hostile = b.ReadBool();
        name = b.ReadString();
        b.ReadInts(effects);
    }
};

int RecordBytes()
{
    MessageBuffer b;
    b.bitPacked = true;
    EntityRecord().Write(b);
    return b.Size();
}

void BM_WriteEntityRecord(benchmark::State& state)
{
    const EntityRecord record;
    MessageBuffer b;
    for (auto _ : state)
    {
        b.Reset();
        b.bitPacked = true;
        record.Write(b);
        benchmark::DoNotOptimize(b.Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.Size());
}
BENCHMARK(BM_WriteEntityRecord);

void BM_ReadEntityRecord(benchmark::State& state)
{
    MessageBuffer b;
    b.bitPacked = true;
    EntityRecord().Write(b);
    EntityRecord out;
    for (auto _ : state)
    {
        b.position = 0;
        b.bitPosition = 0;
        out.Read(b);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.Size());
}
BENCHMARK(BM_ReadEntityRecord);

// The usual case of a running game: a few fields changed since the baseline.
void BM_DeltaWriteReadEntityRecord(benchmark::State& state)
{
    const EntityRecord old;
    EntityRecord now = old;
    now.x += 0.5f;
    now.health -= 12;
    now.moving = false;

    MessageBuffer scratch;
    scratch.bitPacked = true;
    scratch.BeginDeltaWrite(nullptr);
    old.Write(scratch);
    scratch.deltaMode = false;
    DeltaRecord* baseline = scratch.TakeDelta();

    int64_t bytes = 0;
    MessageBuffer w;
    MessageBuffer r;
    EntityRecord out;
    for (auto _ : state)
    {
        w.Reset();
        w.bitPacked = true;
        w.BeginDeltaWrite(baseline, true);
        now.Write(w);
        DeltaRecord::ReleaseToPool(w.EndDeltaWrite());

        r.Reset();
        r.bitPacked = true;
        r.data = w.data;
        r.BeginDeltaRead(baseline, true);
        out.Read(r);
        DeltaRecord::ReleaseToPool(r.EndDeltaRead());
        benchmark::DoNotOptimize(out);
        bytes += w.Size();
    }
    state.SetBytesProcessed(bytes);
    DeltaRecord::Delete(baseline);
}
BENCHMARK(BM_DeltaWriteReadEntityRecord);

void BM_MemcpyEntityRecordSize(benchmark::State& state)
{
    const int size = RecordBytes();
    std::vector<unsigned char> from(static_cast<size_t>(size), 0x5A);
    std::vector<unsigned char> to(static_cast<size_t>(size));
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_MemcpyEntityRecordSize);
} // namespace
