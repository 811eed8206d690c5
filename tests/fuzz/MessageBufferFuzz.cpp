// libFuzzer target: every MessageBuffer reader and a delta read over arbitrary bytes.
#include "MessageBufferFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunOne(data, size);
    return 0;
}
