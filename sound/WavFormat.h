// The RIFF/WAVE reader: finds the format and the samples inside a file's bytes.
#pragma once

#include <cstdint>

struct WavInfo
{
    int16_t formatTag = 0; // read, not checked
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 0;
    int32_t channels = 0;
    int32_t sampleCount = 0; // all channels counted
    const char* samples = nullptr;
};

// The chunk with the 4-byte id from start on, or null; a negative size ends the search.
const char* FindRiffChunk(const char* end, const char* id, const char* start);
// Fills info from the file's bytes; what cannot be read stays zero. 16-bit samples are swapped to host
// order in place on a big-endian host.
void ParseWav(char* bytes, int size, WavInfo& info);
