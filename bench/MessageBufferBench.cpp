// The message buffer against plain byte copies in the same run: byte runs against memcpy, an entity
// record of 38 fields against a field-by-field memcpy append of the same values ("ref_ns", the
// reference's own time), and delta encoding of a tick's worth of records against the 50 ms tick.
#include "BenchRatio.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "core/RecordReader.h"
#include "core/RecordWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// 12 ints, 6 narrow unsigned fields, 10 floats, 8 bools, a name and a list: 38 fields.
struct EntityRecord
{
    int ints[12] = {1234, -5, 17, 850, 1000, 40, 23, 70000, -90000, 3, 0, 12};
    uint32_t narrow[6] = {1234, 5, 0x2A, 200, 6, 1000};
    int narrowBits[6] = {13, 4, 8, 8, 3, 10};
    float floats[10] = {123.25f, 87.5f, 0.0f, 270.0f, 1.5f, -3.0f, 0.125f, 99.0f, 4096.5f, -0.75f};
    bool bools[8] = {true, false, true, true, false, false, true, false};
    std::string name = "Ghoul Warden";
    std::vector<int> effects = {3, 17, 250};

    // Through the record writer and reader, as the game's record code goes.
    void Write(MessageBuffer& b) const
    {
        RecordWriter w(b);
        for (int i = 0; i < 12; ++i)
            w.Int(ints[i], 32, i == 6);
        for (int i = 0; i < 6; ++i)
            w.UInt(narrow[i], narrowBits[i]);
        for (float f : floats)
            w.Float(f);
        for (int i = 0; i < 8; ++i)
            w.Bool(bools[i], i == 2);
        w.String(name, true);
        w.Ints(effects);
    }

    void Read(MessageBuffer& b)
    {
        RecordReader r(b);
        for (int& v : ints)
            v = r.Int();
        for (int i = 0; i < 6; ++i)
            narrow[i] = r.UInt(narrowBits[i]);
        for (float& f : floats)
            f = r.Float();
        for (bool& v : bools)
            v = r.Bool();
        r.String(name);
        r.Ints(effects);
    }

    // The reference: the same values appended field by field as plain bytes, 41 memcpy appends at a
    // cursor into a fixed buffer. No container's growth checks take part, so the reference stays
    // what it is whatever the compiler makes of a vector insert, and the ratio measures the writer.
    size_t Append(unsigned char* out) const
    {
        size_t at = 0;
        auto put = [out, &at](const void* p, size_t n)
        {
            std::memcpy(out + at, p, n);
            at += n;
        };
        for (int v : ints)
            put(&v, 4);
        for (uint32_t v : narrow)
            put(&v, 4);
        for (float v : floats)
            put(&v, 4);
        for (bool v : bools)
            put(&v, 1);
        put(name.c_str(), name.size() + 1);
        int count = int(effects.size());
        put(&count, 4);
        for (int v : effects)
            put(&v, 4);
        return at;
    }

    // The reader's reference: the same fields taken back with memcpy from the cursor.
    void Take(const unsigned char* in, size_t size)
    {
        size_t at = 0;
        auto get = [&](void* p, size_t n)
        {
            if (at + n <= size)
                std::memcpy(p, in + at, n);
            at += n;
        };
        for (int& v : ints)
            get(&v, 4);
        for (uint32_t& v : narrow)
            get(&v, 4);
        for (float& v : floats)
            get(&v, 4);
        for (bool& v : bools)
            get(&v, 1);
        const void* zero = at < size ? std::memchr(in + at, 0, size - at) : nullptr;
        size_t length = zero ? size_t(static_cast<const unsigned char*>(zero) - (in + at)) : 0;
        name.assign(reinterpret_cast<const char*>(in + at), length);
        at += length + 1;
        int count = 0;
        get(&count, 4);
        effects.resize(size_t(count > 0 && count < 64 ? count : 0));
        for (int& v : effects)
            get(&v, 4);
    }
};

// The usual case of a running game: a few fields changed since the baseline.
EntityRecord Moved(EntityRecord record)
{
    record.floats[0] += 0.5f;
    record.ints[3] -= 12;
    record.bools[0] = false;
    return record;
}

// The record's delta against nothing: the baseline of the next message.
DeltaRecord* Baseline(const EntityRecord& record)
{
    MessageBuffer scratch;
    scratch.bitPacked = true;
    scratch.BeginDeltaWrite(nullptr);
    record.Write(scratch);
    scratch.deltaMode = false;
    return scratch.TakeDelta();
}

constexpr int kBatch = 64;

// Room for the reference's plain bytes (149 of them) and then some.
constexpr size_t kPlainBytes = 512;

void BM_EntityRecordWrite(benchmark::State& state)
{
    EntityRecord record; // not const: each append reads the fields as the writer does
    MessageBuffer b;
    std::vector<unsigned char> plain(kPlainBytes);
    bench::RatioLoop(
        state, kBatch,
        [&]
        {
            b.Reset();
            b.bitPacked = true;
            record.Write(b);
            benchmark::DoNotOptimize(b.Data());
        },
        [&]
        {
            benchmark::ClobberMemory(); // the fields may have changed: no folding into constants
            benchmark::DoNotOptimize(record.Append(plain.data()));
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_EntityRecordWrite);

void BM_EntityRecordRead(benchmark::State& state)
{
    MessageBuffer b;
    b.bitPacked = true;
    EntityRecord().Write(b);
    std::vector<unsigned char> plain(kPlainBytes);
    const size_t plainSize = EntityRecord().Append(plain.data());
    EntityRecord out;
    bench::RatioLoop(
        state, kBatch,
        [&]
        {
            b.position = 0;
            b.bitPosition = 0;
            out.Read(b);
            benchmark::DoNotOptimize(out);
        },
        [&]
        {
            out.Take(plain.data(), plainSize);
            benchmark::DoNotOptimize(out);
        });
}
BENCHMARK(BM_EntityRecordRead);

// Byte runs through WriteBytes / ReadBytes in bit mode against memcpy. Arguments: bytes, start bit.
void BM_ByteRunWrite(benchmark::State& state)
{
    const int size = int(state.range(0));
    const int startBits = int(state.range(1));
    std::vector<unsigned char> from(size_t(size), 0x5A);
    std::vector<unsigned char> to(size_t(size) + 8);
    MessageBuffer b;
    bench::RatioLoop(
        state, 4,
        [&]
        {
            b.Reset();
            b.bitPacked = true;
            b.WriteBits(5, startBits);
            b.WriteBytes(from.data(), size);
            benchmark::DoNotOptimize(b.Data());
        },
        [&]
        {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * 4 * size);
}
BENCHMARK(BM_ByteRunWrite)->Args({1400, 0})->Args({1400, 3})->Args({65536, 0})->Args({65536, 3});

void BM_ByteRunRead(benchmark::State& state)
{
    const int size = int(state.range(0));
    const int startBits = int(state.range(1));
    std::vector<unsigned char> from(size_t(size), 0x5A);
    std::vector<unsigned char> to(static_cast<size_t>(size));
    MessageBuffer b;
    b.bitPacked = true;
    b.WriteBits(5, startBits);
    b.WriteBytes(from.data(), size);
    bench::RatioLoop(
        state, 4,
        [&]
        {
            b.position = 0;
            b.bitPosition = 0;
            b.ReadBits(startBits);
            benchmark::DoNotOptimize(b.ReadBytes(to.data(), size));
            benchmark::ClobberMemory();
        },
        [&]
        {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * 4 * size);
}
BENCHMARK(BM_ByteRunRead)->Args({1400, 0})->Args({1400, 3})->Args({65536, 0})->Args({65536, 3});

// A tick's state update: 4,000 records, each delta-encoded against its previous state. "tick_share" is the
// time of one such update over the 50 ms tick.
void BM_DeltaEncodeTick(benchmark::State& state)
{
    constexpr int kRecords = 4000;
    constexpr double kTickNs = 50e6;
    const EntityRecord now = Moved(EntityRecord());
    DeltaRecord* baseline = Baseline(EntityRecord());

    MessageBuffer w;
    double ns = 0.0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kRecords; ++i)
        {
            w.Reset();
            w.bitPacked = true;
            w.BeginDeltaWrite(baseline, true);
            now.Write(w);
            DeltaRecord::ReleaseToPool(w.EndDeltaWrite());
            benchmark::DoNotOptimize(w.Data());
        }
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["tick_share"] = ns / double(state.iterations()) / kTickNs;
    state.counters["ns_per_record"] = ns / double(state.iterations()) / kRecords;
    DeltaRecord::Delete(baseline);
}
BENCHMARK(BM_DeltaEncodeTick)->Unit(benchmark::kMicrosecond);

// Writing and reading back one delta, as a client and server pair does.
void BM_DeltaWriteReadEntityRecord(benchmark::State& state)
{
    const EntityRecord now = Moved(EntityRecord());
    DeltaRecord* baseline = Baseline(EntityRecord());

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
    }
    DeltaRecord::Delete(baseline);
}
BENCHMARK(BM_DeltaWriteReadEntityRecord);
} // namespace
