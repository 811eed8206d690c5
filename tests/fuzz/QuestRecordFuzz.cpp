// libFuzzer target: arbitrary bytes as a quest record in every mode.
#include "QuestRecordFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::QuestRecordWorld world;
    fuzz::RunQuestRecord(data, size);
    return 0;
}
