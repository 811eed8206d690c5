// libFuzzer target: arbitrary bytes as a user profile ("chars/<user>.usr"). A file is refused or read
// whole; what was read writes again and reads back to the same bytes, and its unlocks stay within the cap.
#include "client/UserProfile.h"
#include "core/MessageBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MessageBuffer buffer;
    buffer.data.assign(data, data + size);
    UserProfile profile;
    if (!profile.Read(buffer, "chars/fuzz.usr"))
        return 0;
    if (int(profile.m_unlocks.size()) > UserProfile::kMaxUnlocks)
        std::abort();
    MessageBuffer once;
    profile.Write(once);
    once.position = 0;
    UserProfile again;
    if (!again.Read(once, "chars/fuzz.usr"))
        std::abort();
    MessageBuffer twice;
    again.Write(twice);
    if (twice.data != once.data)
        std::abort();
    for (const std::string& name : again.m_unlocks)
        if (!again.IsUnlocked(name) || again.FindUnlockIndex(name) < 0)
            std::abort();
    return 0;
}
