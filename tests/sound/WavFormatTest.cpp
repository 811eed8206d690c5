/*
 * Builds small WAV files in memory, alters bytes in some of them, and checks what ParseWav and
 * FindRiffChunk make of the result. The edits rely on the 44-byte header MakeWav writes: first
 * chunk at 12, its size at 16, format body at 20, bits per sample at 34, data chunk at 36 with its
 * size at 40. The last test passes a parsed result on to OpenALDriver.
 */
#include "sound/WavFormat.h"

#include "sound/OpenALDriver.h"
#include "support/RecordingSoundDriver.h"

#include <gtest/gtest.h>

namespace
{
void Put32(std::string& s, size_t at, uint32_t v)
{
    // Lowest byte first, as RIFF stores numbers: 1000000 (0xF4240) becomes 40 42 0F 00.
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char(v >> (8 * i));
}

// A mono 16-bit file with an 18-byte format body, then an odd-sized LIST chunk and its pad byte.
std::string LongFormatWithList(int samples)
{
    const std::string plain = MakeWav(1, samples);
    std::string s = plain.substr(0, 12) + "fmt ";
    // The explicit lengths keep the zero bytes; without them the string would end at the first
    // one.
    s += std::string("\x12\0\0\0", 4) + plain.substr(20, 16) + std::string("\0\0", 2);
    s += "LIST" + std::string("\x03\0\0\0", 4) + "abc" + std::string(1, '\0');
    s += plain.substr(36);
    // The RIFF size leaves out its own 8 bytes: 50 samples make a 158-byte file, so 150 is stored.
    Put32(s, 4, uint32_t(s.size() - 8));
    return s;
}

// info.samples points into bytes, so both live together; a copy's pointer would still refer to the
// first object's buffer.
struct Parsed
{
    std::string bytes;
    WavInfo info;
    explicit Parsed(std::string b) : bytes(std::move(b)) { ParseWav(bytes.data(), int(bytes.size()), info); }
};

TEST(WavFormatTest, TheDataChunkIsFoundBehindLongFormatsAndOtherChunks)
{
    Parsed plain(MakeWav(2, 100));
    EXPECT_EQ(plain.info.channels, 2);
    EXPECT_EQ(plain.info.sampleRate, 22050);
    EXPECT_EQ(plain.info.bitsPerSample, 16);
    EXPECT_EQ(plain.info.sampleCount, 100);
    EXPECT_EQ(plain.info.samples, plain.bytes.data() + 44);

    Parsed odd(LongFormatWithList(50));
    EXPECT_EQ(odd.info.channels, 1);
    EXPECT_EQ(odd.info.sampleCount, 50);
    ASSERT_NE(odd.info.samples, nullptr);
    EXPECT_EQ(odd.info.samples, odd.bytes.data() + odd.bytes.size() - 100);
}

TEST(WavFormatTest, DamagedFilesGiveWhatCanBeRead)
{
    std::string longData = MakeWav(1, 10);
    Put32(longData, 40, 1000000); // claims far more than the file holds
    Parsed cut(longData);
    EXPECT_EQ(cut.info.sampleCount, 10);

    std::string fourBit = MakeWav(1, 10);
    fourBit[34] = 4;
    Parsed refused(fourBit);
    EXPECT_EQ(refused.info.samples, nullptr);
    EXPECT_EQ(refused.info.sampleCount, 0);

    // In turn: a wrong form type, a file ending after its tag, an empty one, and one cut inside
    // the format body.
    for (const std::string& bad : {std::string("RIFF\x04\0\0\0WAVX", 12), std::string("RIFF"), std::string(),
                                   MakeWav(1, 10).substr(0, 30)})
    {
        Parsed p(bad);
        EXPECT_EQ(p.info.samples, nullptr);
        EXPECT_EQ(p.info.sampleCount, 0);
    }
    std::string negative = MakeWav(1, 10);
    Put32(negative, 16, 0x80000000u); // a negative chunk size ends the search
    EXPECT_EQ(FindRiffChunk(negative.data() + negative.size(), "data", negative.data() + 12), nullptr);
}

TEST(WavFormatTest, TheDriverRefusesFormatsOtherThan8And16Bits)
{
    Parsed deep(MakeWav(1, 30, 24));
    EXPECT_EQ(deep.info.bitsPerSample, 24);
    OpenALDriver driver;
    testing::internal::CaptureStderr();
    EXPECT_EQ(driver.LoadSoundFromMemory("Sounds/deep.wav", deep.bytes.data(), int(deep.bytes.size()), deep.info), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Invalid sound format in Sounds/deep.wav (channels - 1, bits - 24)"),
              std::string::npos);
}
} // namespace
