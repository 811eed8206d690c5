// libFuzzer target: configuration text read, saved and read again gives the same settings.
#include "UserConfigFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunUserConfigOne(data, size);
    return 0;
}
