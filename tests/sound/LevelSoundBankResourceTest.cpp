/*
 * Parses small sound bank texts and plays them through a recording driver on a stepped clock,
 * checking what is read, when sounds start and which channels they hold. Each test builds its bank
 * with Bank(). The tests that play call Start() first, then move the clock and update the bank or
 * the sound system. Results are read back from the bank's timers, the driver's list of starts and
 * the system's channels.
 */
#include "sound/LevelSoundBankResource.h"

#include "support/ScopedRandom.h"
#include "support/SoundSystemFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
class LevelSoundBankTest : public SoundSystemFixture
{
protected:
    void SetUp() override
    {
        SoundSystemFixture::SetUp();
        sounds->files["drip.wav"] = MakeWav(1, 100);
        sounds->files["loop.wav"] = MakeWav(1, 100);
    }
    std::unique_ptr<LevelSoundBankResource> Bank(const std::string& text)
    {
        auto bank = std::make_unique<LevelSoundBankResource>();
        bank->Parse(text.data(), int(text.size()));
        return bank;
    }
    // Channels below kFirstFreeChannel are left out of the count. The const_cast lets this const
    // method call Channel().
    int ChannelsPlaying() const
    {
        int n = 0;
        for (int i = kFirstFreeChannel; i < system.ChannelCount(); ++i)
            n += const_cast<SoundSystem&>(system).Channel(i)->inUse;
        return n;
    }

    // The fixed seed makes the rolls repeat from run to run. The timing test relies on it: at a
    // chance of 0.5 the first roll could fail, and its first play would then not come at 0 s.
    ScopedRandom random{11};
};

TEST_F(LevelSoundBankTest, ReadsKeysInAnyCaseWithMissingNumbersAsZero)
{
    testing::internal::CaptureStderr();
    // Three of these lines make random sounds. The comment and the noise line make none, while the
    // refused "../secret.wav" still makes an entry, with an invalid handle.
    auto bank = Bank("// ambience\nRANDOMSOUND drip.wav 20 5 0.5 100 300\nnoise words\n"
                     "randomsound drip.wav 3\nbaseSound first.wav\nBaseSound loop.wav\n"
                     "randomSound ../secret.wav 1 1 1 1 1\nbaseSound /etc/loop.wav\n");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(bank->randomSounds.size(), 3u);
    const LevelRandomSound& full = *bank->randomSounds[0];
    EXPECT_TRUE(full.sound.IsValid());
    EXPECT_FLOAT_EQ(full.pauseAfterPlay, 20.0f);
    EXPECT_FLOAT_EQ(full.checkInterval, 5.0f);
    EXPECT_FLOAT_EQ(full.chance, 0.5f);
    EXPECT_FLOAT_EQ(full.minDistance, 100.0f);
    EXPECT_FLOAT_EQ(full.maxDistance, 300.0f);
    EXPECT_FALSE(full.pauseTimer.active);
    EXPECT_FALSE(full.checkTimer.active);
    const LevelRandomSound& shortLine = *bank->randomSounds[1];
    EXPECT_FLOAT_EQ(shortLine.pauseAfterPlay, 3.0f);
    EXPECT_FLOAT_EQ(shortLine.chance, 0.0f);
    EXPECT_FLOAT_EQ(shortLine.maxDistance, 0.0f);
    // A name that leaves the asset folders is refused; the later base sound replaced the earlier.
    EXPECT_FALSE(bank->randomSounds[2]->sound.IsValid());
    // The name is kept as written even though its handle is invalid.
    EXPECT_EQ(bank->baseSoundName, "/etc/loop.wav");
    EXPECT_FALSE(bank->baseSound.IsValid());
}

// "randomSound drip.wav 20 5 0.5 100 300": at most once every 20 s, 100 to 300 units from the player.
TEST_F(LevelSoundBankTest, RandomSoundRestsAfterPlayingAndPlaysInItsRing)
{
    Start();
    auto bank = Bank("randomSound drip.wav 20 5 0.5 100 300\n");
    std::vector<float> playTimes;
    size_t seen = 0;
    constexpr float kStep = 0.1f;
    // 6000 steps of 0.1 s make 600 s. With a 20 s rest, plays at 0, 20, ... 580 s give the upper
    // bound of 30.
    for (int frame = 0; frame < 6000; ++frame)
    {
        clock.Advance(kStep);
        bank->Update(kStep);
        if (driver->starts.size() > seen)
        {
            seen = driver->starts.size();
            playTimes.push_back(float(frame) * kStep);
            const WorldPos3& at = driver->positions[driver->starts.back()];
            const float distance = std::hypot(at.x, at.y);
            EXPECT_GE(distance, 100.0f - 0.01f);
            EXPECT_LE(distance, 300.0f + 0.01f);
            // One-shots end as a real driver's would, so channels do not run out.
            system.StopAllSounds();
        }
    }
    ASSERT_GE(playTimes.size(), 10u); // 600 s: a play every 20 to 30 s or so
    EXPECT_LE(playTimes.size(), 30u);
    EXPECT_FLOAT_EQ(playTimes.front(), 0.0f); // the first chance comes at the first update
    for (size_t i = 1; i < playTimes.size(); ++i)
        EXPECT_GE(playTimes[i] - playTimes[i - 1], 20.0f - 0.01f);
}

TEST_F(LevelSoundBankTest, WithoutAFreeChannelNothingPlaysAndTheRestStartsAllTheSame)
{
    // The limit is set before Start(). SetString() also covers a variable that already exists with
    // another value.
    vars.FindOrCreate("s_maxChannels", "3")->SetString("3");
    Start();
    const ResourceHandle other = Load("loop.wav");
    system.PlaySound(other, 5, 0, true, WorldPos3()); // takes the one effect channel
    ASSERT_EQ(ChannelsPlaying(), 1);
    // A chance of 1 and equal distances take luck out: the first update has to try to play. The
    // start count stays at 1, which is the loop above, yet the full 20 s rest begins.
    auto bank = Bank("randomSound drip.wav 20 5 1 10 10\nbaseSound loop.wav\n");
    bank->Update(0.1f);
    EXPECT_EQ(driver->starts.size(), 1u);
    EXPECT_TRUE(bank->randomSounds[0]->pauseTimer.active);
    EXPECT_FLOAT_EQ(bank->randomSounds[0]->pauseTimer.remaining, 20.0f);
    bank->StartBaseSound();
    EXPECT_EQ(system.FindPlayingChannel(-1, LevelSoundBankResource::kBaseSoundId), nullptr);
}

TEST_F(LevelSoundBankTest, BaseLoopFadesInOverFiveSecondsAndFadesOutOnRequest)
{
    Start();
    auto bank = Bank("baseSound loop.wav\n");
    bank->StartBaseSound();
    SoundChannel* loop = system.FindPlayingChannel(-1, LevelSoundBankResource::kBaseSoundId);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->looping);
    EXPECT_TRUE(loop->fadingIn);
    clock.Advance(2.5f);
    system.UpdateFrame();
    EXPECT_NEAR(loop->volume, 0.5f, 0.01f);
    // 5.5 s in all, past the 5 s fade-in, so the fade-out begins from a finished one.
    clock.Advance(3.0f);
    system.UpdateFrame();
    FadeOutLevelBaseSound();
    EXPECT_TRUE(loop->fadingOut);
    clock.Advance(5.1f);
    system.UpdateFrame();
    EXPECT_FALSE(loop->inUse);
}
} // namespace
