// Arrays inside replicated records: in delta mode a nested record holds the elements; otherwise an
// unsigned 32-bit count precedes them. The reader bounds the count by its cap and by the bits left.
#pragma once

#include <cstdint>

class MessageBuffer;

bool InDeltaMode(const MessageBuffer& buffer);
void BeginRecordArrayWrite(MessageBuffer& buffer, int count);
// The element count, or -1 when the count lies above cap or its elements (each at least
// minElementBits in bit mode, minElementBytes in byte mode) cannot fit in the data left. EndRecordArray
// must follow in either case.
int BeginRecordArrayRead(MessageBuffer& buffer, int cap, int minElementBits, int minElementBytes);
void EndRecordArray(MessageBuffer& buffer);
