// The real driver on OpenAL Soft's null (or wave) back end: no sound card is needed.
#include "sound/OpenALDriver.h"

#include "support/RecordingSoundDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace
{
// Reads the file byte for byte; binary mode keeps WAV and Ogg data unaltered. A file that cannot
// be opened gives an empty string rather than an error, so the failure shows only in what the
// caller does with the data.
std::string ReadAsset(const char* name)
{
    std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points g_userVarSystem at the fixture's own variables while a test runs. Each test keeps its
// driver as a local, so the driver is gone before TearDown clears the pointer.
class OpenALDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
    }
    void TearDown() override { g_userVarSystem = nullptr; }
    UserVarSystem vars;
};

TEST_F(OpenALDriverTest, OpensWithFallbacksAndCapsItsSources)
{
    vars.FindOrCreate("s_soundDevice", "0")->SetString("7"); // out of range: the default device
    OpenALDriver driver;
    ASSERT_TRUE(driver.Init());
    EXPECT_GT(driver.GetNumSources(), 2);
    EXPECT_LE(driver.GetNumSources(), OpenALDriver::kMaxProbedSources);
    int first = 0;
    int count = 0;
    // Music owns sources 0 and 1 and samples take the rest: with 32 sources, samples would start
    // at 2 and count 30. The check for more than 2 sources means at least one is left for samples.
    driver.GetSourceRange(SoundChannelType::Music, first, count);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 2);
    driver.GetSourceRange(SoundChannelType::Sample, first, count);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, driver.GetNumSources() - 2);
    EXPECT_FALSE(driver.IsPositional(SoundChannelType::StereoSample));
    EXPECT_TRUE(driver.IsPositional(SoundChannelType::DialogStream));
    EXPECT_EQ(driver.GetStreamReadOffset(-1), 0);
    driver.Shutdown();
}

TEST_F(OpenALDriverTest, AMissingDecoderLibraryFailsStartUp)
{
    // The library name is static, so every driver in the process shares it and it has to be put
    // back. The checks in between are EXPECTs, which carry on after a failure; an ASSERT would
    // return before the restore and break the tests that follow.
    const char* saved = OpenALDriver::s_vorbisLibrary;
    OpenALDriver::s_vorbisLibrary = "libvorbisfile-missing.so";
    OpenALDriver driver;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(driver.Init());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to open vorbis/ogg dll!"), std::string::npos);
    OpenALDriver::s_vorbisLibrary = saved;
}

TEST_F(OpenALDriverTest, SamplesAndLoopingStreamsPlay)
{
    OpenALDriver driver;
    ASSERT_TRUE(driver.Init());
    std::string wav = ReadAsset("Sounds/hit.wav");
    WavInfo info;
    ParseWav(wav.data(), int(wav.size()), info);
    const uint32_t buffer = driver.LoadSoundFromMemory("Sounds/hit.wav", wav.data(), int(wav.size()), info);
    ASSERT_NE(buffer, 0u);
    // The 2 only asks for a source; later calls must use the handle that comes back.
    const int sample = driver.PrepareSound(2, buffer);
    driver.SetVolume(sample, -0.5f);
    driver.PlaySound(sample, buffer);
    EXPECT_TRUE(driver.IsPlaying(sample));
    driver.StopSound(sample);
    EXPECT_FALSE(driver.IsPlaying(sample));

    const std::string ogg = ReadAsset("Sounds/theme.ogg");
    StreamData* stream = driver.CreateStreamData(ogg.data(), int(ogg.size()));
    const int music = driver.PrepareStream(0, stream);
    driver.SetStreamLooping(music, stream, true);
    driver.PlayStream(music, stream, 0);
    EXPECT_TRUE(driver.IsPlaying(music));
    // The offset has moved before the first Update, so PlayStream itself must already have read
    // from the stream.
    EXPECT_GT(driver.GetStreamReadOffset(music), 0);
    driver.Update();
    driver.StopStream(music, stream);
    EXPECT_FALSE(driver.IsPlaying(music));

    // External blocks: 64 are taken before any has played.
    const int external = driver.OpenExternalStream(3, 2, 44100);
    // Lengths are passed in frames: 512 stereo frames need 2 * 512 values.
    std::vector<int16_t> block(2 * 512, 0);
    int taken = 0;
    // The comparison adds 0 or 1, so taken counts accepted blocks, not frames.
    for (int i = 0; i < OpenALDriver::kStreamBuffers; ++i)
        taken += driver.AddExternalStreamData(external, block.data(), 512) > 0;
    EXPECT_EQ(taken, OpenALDriver::kStreamBuffers);
    EXPECT_GE(driver.GetExternalStreamPosition(external), 0.0f);
    driver.StopExternalStream(external);
    // Stream and sample were both stopped above; OpenAL refuses to delete a buffer that is still
    // attached to a source.
    driver.FreeStreamData(stream);
    driver.FreeSound(buffer);
    driver.Shutdown();
}

// An external stream that ran dry: its played buffers leave the queue and count into the position,
// and the frame update restarts it only with what has not played (here nothing), so the position
// neither goes back nor plays the old blocks again.
TEST_F(OpenALDriverTest, AnExternalStreamThatRanDryDoesNotReplayItsBlocks)
{
    OpenALDriver driver;
    ASSERT_TRUE(driver.Init());
    const int external = driver.OpenExternalStream(3, 1, 22050);
    // 1102 / 22050 is 0.04998 s, so two blocks end at 0.09995 s, just past the 0.0999 that ends
    // the wait loop.
    std::vector<int16_t> block(1102, 0); // 50 ms
    ASSERT_EQ(driver.AddExternalStreamData(external, block.data(), 1102), 1102);
    ASSERT_EQ(driver.AddExternalStreamData(external, block.data(), 1102), 1102);
    float position = 0.0f;
    // Normally leaves after about 0.1 s. The limit of 100 rounds, at least 2 s, turns a position
    // that never arrives into a failed check instead of a hang.
    for (int i = 0; i < 100 && position < 0.0999f; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        driver.Update();
        position = driver.GetExternalStreamPosition(external);
    }
    EXPECT_NEAR(position, 0.1f, 0.001f);
    // Five more frames last at least 100 ms, as long as both blocks together, so a replay would
    // push the position out of its tolerance.
    for (int i = 0; i < 5; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        driver.Update();
        EXPECT_NEAR(driver.GetExternalStreamPosition(external), 0.1f, 0.001f);
    }
    EXPECT_TRUE(driver.CanAddExternalStreamData(external));
    EXPECT_FALSE(driver.IsPlaying(external));
    // New blocks play on from there.
    ASSERT_EQ(driver.AddExternalStreamData(external, block.data(), 1102), 1102);
    driver.Update();
    EXPECT_GE(driver.GetExternalStreamPosition(external), 0.1f - 0.001f);
    driver.StopExternalStream(external);
    driver.Shutdown();
}

// Run by tests/scripts/openal-wave-check.sh with OpenAL Soft's wave-file back end, which then measures
// the file; skipped in an ordinary run.
TEST(OpenALWaveOutput, AToneToTheRightIsLouderOnTheRight)
{
    // Comes before any global is set, because GTEST_SKIP returns at once and would skip the
    // clean-up at the end.
    if (!std::getenv("LIFESTONE_WAVE_CHECK"))
        GTEST_SKIP() << "only with the wave-file back end";
    UserVarSystem vars;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    ResourceManager manager;
    g_resourceManager = &manager;
    MemorySounds sounds(manager);
    std::string tone = MakeWav(1, 44100, 16, 44100);
    for (int i = 0; i < 44100; ++i)
    {
        const auto v = int16_t(12000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / 44100.0));
        // WAV samples are little-endian, so the low byte goes first. Sample i starts at 44 + 2 *
        // i, after the 44-byte header; the last one fills bytes 88242 and 88243.
        tone[size_t(44 + 2 * i)] = char(v & 0xff);
        tone[size_t(45 + 2 * i)] = char((v >> 8) & 0xff);
    }
    sounds.files["tone.wav"] = tone;
    SoundSystem system;
    g_soundSystem = &system;
    ASSERT_TRUE(system.Init(new OpenALDriver));
    ResourceHandle handle;
    manager.Request("tone.wav", handle);
    handle.Get();
    WorldPos3 right;
    right.cell = 0;
    right.x = 200.0f;
    system.PlaySound(handle, -1, 0, false, right);
    // 60 frames of at least 20 ms make 1.2 s, enough for the one-second tone to reach the file
    // before Shutdown.
    for (int frame = 0; frame < 60; ++frame)
    {
        system.UpdateFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The handle goes before its manager stops, and the globals are cleared because they point to
    // locals of this test.
    handle.Release();
    system.Shutdown();
    g_soundSystem = nullptr;
    manager.Stop();
    g_resourceManager = nullptr;
    g_userVarSystem = nullptr;
}
} // namespace
