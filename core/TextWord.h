// Texts in a bit-packed message are read seven bytes to a word: the position of the terminating zero
// among a word's low seven bytes.
#pragma once

#include <bit>
#include <cstdint>

// The bytes of the low seven of bits before the first zero (7: no zero among them).
inline int TextWordLength(uint64_t bits)
{
    const uint64_t word = bits | (uint64_t(0xFF) << 56);
    // A zero byte sets its top bit here; a false hit lies only above a real zero.
    const uint64_t zeros = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
    return zeros != 0 ? std::countr_zero(zeros) / 8 : 7;
}
