/*
 * Frames an array within a record, either as a nested delta record or behind a plain 32-bit count;
 * the same test picks the form at begin and end, so the buffer's delta state must not change in
 * between.
 */
#include "net/RecordArray.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

bool InDeltaMode(const MessageBuffer& buffer)
{
    return buffer.deltaMode && !buffer.deltaSuppressed && buffer.delta;
}

void BeginRecordArrayWrite(MessageBuffer& buffer, int count)
{
    if (InDeltaMode(buffer))
        buffer.delta->BeginArrayWrite(count);
    else
        buffer.WriteUInt(uint32_t(count));
}

int BeginRecordArrayRead(MessageBuffer& buffer, int cap, int minElementBits, int minElementBytes)
{
    if (InDeltaMode(buffer))
    {
        // The delta record bounds the count by its own budget.
        const int count = buffer.delta->BeginArrayRead();
        return count > cap ? -1 : count;
    }
    const uint32_t count = buffer.ReadUInt();
    const int64_t minimum = buffer.bitPacked ? int64_t(minElementBits) : int64_t(minElementBytes) * 8;
    // The product is taken in 64 bits, so a large count cannot wrap: 100 elements of at least 17
    // bits need 1700 bits left.
    if (count > uint32_t(cap) || int64_t(count) * minimum > buffer.RemainingBits())
        return -1;
    return int(count);
}

void EndRecordArray(MessageBuffer& buffer)
{
    if (InDeltaMode(buffer))
        buffer.delta->EndNested();
}
