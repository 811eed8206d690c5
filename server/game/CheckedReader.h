// Fixed-width reads of a saved file that note when the data ends first, so a cut file is refused
// instead of read as zeros.
#pragma once

#include "core/MessageBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CheckedReader
{
public:
    explicit CheckedReader(MessageBuffer& buffer) : m_buffer(buffer) {}

    bool Has(int bytes) const { return m_buffer.RemainingBits() >= int64_t(bytes) * 8; }
    int Int() { return Take(4) ? m_buffer.ReadInt() : 0; }
    uint32_t UInt() { return Take(4) ? m_buffer.ReadUInt() : 0; }
    float Float() { return Take(4) ? m_buffer.ReadFloat() : 0.0f; }
    bool Bool() { return Take(4) ? m_buffer.ReadBool() : false; }
    double Double() { return Take(8) ? m_buffer.ReadDouble() : 0.0; }
    // count raw bytes into out (replacing it); nothing when the data holds fewer.
    void Bytes(std::vector<unsigned char>& out, int count)
    {
        out.clear();
        if (count < 0 || !Take(count))
            return;
        out.resize(std::size_t(count));
        if (count > 0)
            m_buffer.ReadBytes(out.data(), count);
    }
    std::string String()
    {
        const int from = m_buffer.position;
        const unsigned char* begin = m_buffer.Data() + from;
        if (from < 0 || from >= m_buffer.Size() || !std::memchr(begin, 0, std::size_t(m_buffer.Size() - from)))
        {
            ok = false;
            return std::string();
        }
        return m_buffer.ReadString();
    }
    // A count that the data left can hold at minBytes an element, and at most limit; a bad one fails.
    int Count(int minBytes, int limit)
    {
        const int n = Int();
        if (n < 0 || n > limit || !Has(n * std::max(1, minBytes)))
            ok = false;
        return ok ? n : 0;
    }
    void Fail() { ok = false; }
    bool ok = true;

private:
    bool Take(int bytes)
    {
        if (!ok || !Has(bytes))
            ok = false;
        return ok;
    }
    MessageBuffer& m_buffer;
};
