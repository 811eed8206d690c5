// libFuzzer target: arbitrary bytes as an inventory stream in every mode.
#include "InventoryStreamFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::InventoryStreamWorld world;
    fuzz::RunInventoryStream(data, size);
    return 0;
}
