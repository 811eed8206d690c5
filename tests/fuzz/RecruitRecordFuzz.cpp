// libFuzzer target: arbitrary bytes as a recruit record of any format version.
#include "RecruitRecordFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::InventoryStreamWorld world;
    fuzz::RunRecruitRecord(data, size);
    return 0;
}
