// libFuzzer target: delta reads of records with nested arrays and sub-objects over arbitrary bytes.
#include "DeltaRecordFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunNestedOne(data, size);
    return 0;
}
