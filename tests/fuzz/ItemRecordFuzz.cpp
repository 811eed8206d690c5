// libFuzzer target: arbitrary bytes as an item record in every mode.
#include "ItemRecordFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::ItemRecordWorld world;
    fuzz::RunItemRecord(data, size);
    return 0;
}
