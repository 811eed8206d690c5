/*
 * Checks the offsets, counts, indices and texts of a model file before its records are used in
 * place, and converts their byte order on big-endian machines. The first failed check is logged
 * and makes the later ones false, so a loader may run several and test the result once.
 */
#include "content/ModelFileFormat.h"

#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"

#include <cstring>

// Missing data or a size not above 0 counts as an empty file. The name is held by reference, so
// the caller's string must outlive the check.
ModelFileCheck::ModelFileCheck(const char* kind, const std::string& name, char* data, int size)
    : m_kind(kind), m_name(name), m_data(data), m_size(data && size > 0 ? size : 0)
{
}

// Returns false so that a check can log and leave in one statement.
bool ModelFileCheck::Fail(const std::string& reason)
{
    if (!m_failed)
        PrintError(FormatString("Bad %s file %s: %s\n", m_kind, m_name.c_str(), reason.c_str()));
    m_failed = true;
    return false;
}

bool ModelFileCheck::Range(int64_t offset, int64_t count, int64_t recordSize, const char* what)
{
    if (m_failed)
        return false;
    if (count < 0)
        return Fail(FormatString("%s count %lld is negative", what, (long long)count));
    // Must come before the division below, which relies on m_size - offset not being negative. An
    // offset equal to the size passes, for an empty range at the end.
    if (offset < 0 || offset > m_size)
        return Fail(FormatString("%s offset %lld lies outside the file of %lld bytes", what,
                                 (long long)offset, (long long)m_size));
    // Divided rather than multiplied: a count may be the product of two stored counts.
    if (recordSize > 0 && count > (m_size - offset) / recordSize)
        return Fail(FormatString("%lld %s records at offset %lld run past the end of the file of %lld bytes",
                                 (long long)count, what, (long long)offset, (long long)m_size));
    // The address is tested as well as the offset, since the buffer itself might start unaligned.
    if (count > 0 && (offset % 4 != 0 || reinterpret_cast<uintptr_t>(m_data + offset) % 4 != 0))
        return Fail(FormatString("%s offset %lld is not a multiple of 4", what, (long long)offset));
    return true;
}

bool ModelFileCheck::Index(int64_t value, int64_t low, int64_t high, const char* what, int64_t record)
{
    if (m_failed)
        return false;
    if (value >= low && value < high)
        return true;
    // high is exclusive, so the message prints high - 1 as the last valid value.
    return Fail(FormatString("%s %lld of record %lld lies outside %lld to %lld", what, (long long)value,
                             (long long)record, (long long)low, (long long)high - 1));
}

bool ModelFileCheck::Text(int64_t offset, const char* what, int64_t record)
{
    if (m_failed)
        return false;
    if (offset < 0 || offset >= m_size)
        return Fail(FormatString("%s offset %lld of record %lld lies outside the file", what,
                                 (long long)offset, (long long)record));
    // The search stops at the end of the file, so a text without its zero is refused instead of
    // read past the buffer.
    if (!std::memchr(m_data + offset, 0, size_t(m_size - offset)))
        return Fail(FormatString("%s of record %lld at offset %lld is not terminated inside the file", what,
                                 (long long)record, (long long)offset));
    return true;
}

void ConvertStoredInts(void* fields, int64_t count)
{
    if (!PlatformSystem::IsBigEndian())
        return;
    // Converts in place, so each field must be passed once: a second pass would swap it back.
    auto* bytes = static_cast<unsigned char*>(fields);
    for (int64_t i = 0; i < count; ++i, bytes += 4)
    {
        int32_t value;
        std::memcpy(&value, bytes, 4);
        value = PlatformSystem::IntFromLittle(value);
        std::memcpy(bytes, &value, 4);
    }
}

void ConvertStoredFloats(void* fields, int64_t count)
{
    if (!PlatformSystem::IsBigEndian())
        return;
    auto* bytes = static_cast<unsigned char*>(fields);
    for (int64_t i = 0; i < count; ++i, bytes += 4)
    {
        float value = PlatformSystem::FloatFromLittle(bytes);
        std::memcpy(bytes, &value, 4);
    }
}
