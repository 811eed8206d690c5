/*
 * Drives the sound system with a recording driver and a clock moved by hand, so limits, fades,
 * music and volumes can be checked exactly and without audio. Tests set variables and files first,
 * then start the system, load a handle and play it. Time passes only through clock.Advance, and
 * UpdateFrame then applies fades and volumes and frees channels whose sound has ended. Results are
 * read from the channel table or from the values the driver recorded.
 */
#include "sound/SoundSystem.h"

#include "support/ScopedRandom.h"
#include "support/SoundSystemFixture.h"

#include <gtest/gtest.h>

#include "core/CommandSystem.h"

#include <memory>

namespace
{
class SoundSystemTest : public SoundSystemFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the next lines already use sounds.
        SoundSystemFixture::SetUp();
        sounds->files["hit.wav"] = MakeWav(1, 100);
        sounds->files["wide.wav"] = MakeWav(2, 100);
        // Only the OggS signature is real; nothing here decodes the rest.
        sounds->files["a.ogg"] = "OggS a";
        sounds->files["b.ogg"] = "OggS b";
    }
    // Counts busy channels from kFirstFreeChannel up, so the music channels below it never add to
    // the number. Channel is not const, hence the cast; nothing is changed through it.
    int Playing() const
    {
        int n = 0;
        for (int i = kFirstFreeChannel; i < system.ChannelCount(); ++i)
            n += const_cast<SoundSystem&>(system).Channel(i)->inUse;
        return n;
    }

    // A fixed seed makes the random picks, and so the bank counts below, the same in every run.
    ScopedRandom random{7};
};

TEST_F(SoundSystemTest, StartsOfOneSoundInOneFrameAreLimitedToThree)
{
    Start();
    const ResourceHandle hit = Load("hit.wav");
    for (int i = 0; i < 4; ++i)
        system.PlaySound(hit, -1, 0, false, WorldPos3());
    EXPECT_EQ(Playing(), 3);
    // A second later the limit on simultaneous starts no longer applies, and the three earlier
    // sounds still hold their channels, which makes 4.
    clock.Advance(1.0f);
    system.PlaySound(hit, -1, 0, false, WorldPos3());
    EXPECT_EQ(Playing(), 4);
}

TEST_F(SoundSystemTest, OwnedIdsStayUniqueAndOthersPlayTogether)
{
    Start();
    const ResourceHandle hit = Load("hit.wav");
    system.PlaySound(hit, 12, 5, false, WorldPos3());
    // Moving the clock rules out the same-frame limit as the reason the count stays at 1.
    clock.Advance(1.0f);
    system.PlaySound(hit, 12, 5, false, WorldPos3());
    EXPECT_EQ(Playing(), 1);
    EXPECT_NE(system.FindPlayingChannel(12, 5), nullptr);
    clock.Advance(1.0f);
    // Each of these lacks one half of the owner and id pair, so neither counts as a repeat of 12
    // and 5: 1 + 2 = 3.
    system.PlaySound(hit, 12, 0, false, WorldPos3());
    system.PlaySound(hit, -1, 5, false, WorldPos3());
    EXPECT_EQ(Playing(), 3);
}

TEST_F(SoundSystemTest, FadeToLowersAThirdASecondAndStopsAtTheTarget)
{
    Start();
    const ResourceHandle hit = Load("hit.wav");
    system.PlaySound(hit, 3, 1, true, WorldPos3());
    SoundChannel* channel = system.FindPlayingChannel(3, 1);
    ASSERT_NE(channel, nullptr);
    // The 3 seconds are for a full fade from 1 to 0, not for the way to the target. After 0.75 s
    // the volume is 1 - 0.75 / 3 = 0.75, after 1.5 s it is 0.5; another second would give 0.17 if
    // the target did not hold it.
    channel->FadeTo(3.0f, 0.5f);
    clock.Advance(0.75f);
    system.UpdateFrame();
    EXPECT_NEAR(channel->volume, 0.75f, 1e-3f);
    clock.Advance(0.75f);
    system.UpdateFrame();
    EXPECT_NEAR(channel->volume, 0.5f, 1e-3f);
    clock.Advance(1.0f);
    system.UpdateFrame();
    EXPECT_FLOAT_EQ(channel->volume, 0.5f);
    EXPECT_FALSE(channel->fadingDown);
    channel->FadeTo(3.0f, 0.5f); // the same target again changes nothing
    EXPECT_FALSE(channel->fadingDown);
}

TEST_F(SoundSystemTest, FadesUseTheWholeTimeElapsed)
{
    Start();
    const ResourceHandle hit = Load("hit.wav");
    system.PlaySound(hit, 3, 1, true, WorldPos3(), 0.0f, 100.0f); // fades in at 1/100 a second
    SoundChannel* channel = system.FindPlayingChannel(3, 1);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->volume, 0.0f);
    // 70 s at 1/100 a second gives 0.7; a step cut short anywhere would leave the volume lower.
    clock.Advance(70.0f); // more than a minute in one step
    system.UpdateFrame();
    EXPECT_NEAR(channel->volume, 0.7f, 1e-3f);
}

TEST_F(SoundSystemTest, FadeOutSilencesAndFreesTheChannel)
{
    Start();
    const ResourceHandle hit = Load("hit.wav");
    system.PlaySound(hit, 3, 1, true, WorldPos3());
    SoundChannel* channel = system.FindPlayingChannel(3, 1);
    ASSERT_NE(channel, nullptr);
    // A fade time of zero must still end: one frame later the channel is free and has let go of
    // its resource.
    channel->FadeOut(0.0f);
    clock.Advance(1.0f);
    system.UpdateFrame();
    EXPECT_FALSE(channel->inUse);
    EXPECT_FALSE(channel->sound.IsValid());
}

TEST_F(SoundSystemTest, PauseMutesLoopsOnly)
{
    Start();
    const ResourceHandle hit = Load("hit.wav");
    system.PlaySound(hit, 1, 1, true, WorldPos3());
    system.PlaySound(Load("wide.wav"), 1, 2, false, WorldPos3());
    // The driver's handles are kept so that the same two sources can be compared before, during
    // and after the pause.
    const int loop = system.FindPlayingChannel(1, 1)->handle;
    const int once = system.FindPlayingChannel(1, 2)->handle;
    vars.FindOrCreate("paused", "0")->SetString("1");
    system.UpdateFrame();
    EXPECT_EQ(driver->volumes[loop], 0.0f);
    EXPECT_EQ(driver->volumes[once], 1.0f);
    vars.FindOrCreate("paused", "0")->SetString("0");
    system.UpdateFrame();
    EXPECT_EQ(driver->volumes[loop], 1.0f);
}

TEST_F(SoundSystemTest, CategoryVolumesAndTheInactiveWindow)
{
    Start();
    system.PlaySound(Load("hit.wav"), 1, 1, false, WorldPos3());
    system.PlaySound(Load("hit.wav"), 1, 2, true, WorldPos3());
    SoundChannel* background = system.FindPlayingChannel(1, 2);
    // The id is changed after the lookup, and -2 moves the channel to the background volume. From
    // here it is reached by pointer, as a search for id 2 would no longer match.
    background->soundId = -2;
    vars.FindOrCreate("s_volumeSfx", "1")->SetString("0.25");
    vars.FindOrCreate("s_volumeBackground", "1")->SetString("0.5");
    vars.FindOrCreate("s_volumeMaster", "1")->SetString("0.5");
    system.UpdateFrame();
    // The channel gets 0.25 and not 0.125: the master volume goes to the driver on its own and is
    // not multiplied in here.
    EXPECT_FLOAT_EQ(driver->volumes[system.FindPlayingChannel(1, 1)->handle], 0.25f);
    EXPECT_FLOAT_EQ(driver->volumes[background->handle], 0.5f);
    EXPECT_FLOAT_EQ(driver->masterVolume, 0.5f);
}

TEST_F(SoundSystemTest, OneMaxChannelStillPlaysAndRangesAreClipped)
{
    vars.FindOrCreate("s_maxChannels", "256")->SetString("1");
    Start(3);
    // The limit of 1 is raised, because channels 0 and 1 are kept for music and a smaller table
    // would have no room for a sample.
    EXPECT_EQ(system.ChannelCount(), kMinSoundChannels);
    system.PlaySound(Load("hit.wav"), -1, 0, false, WorldPos3());
    EXPECT_EQ(Playing(), 1);
    // A different file, so no limit on repeats of one sound can explain the refusal.
    system.PlaySound(Load("wide.wav"), -1, 0, false, WorldPos3());
    EXPECT_EQ(Playing(), 1); // all channels from 2 up busy: nothing else stops
    EXPECT_FALSE(system.Channel(0)->inUse);
}

TEST_F(SoundSystemTest, StereoSamplesAreNotPlacedMonoOnesAre)
{
    Start();
    system.PlaySound(Load("hit.wav"), 1, 1, false, WorldPos3());
    system.PlaySound(Load("wide.wav"), 1, 2, false, WorldPos3());
    EXPECT_EQ(system.FindPlayingChannel(1, 1)->type, SoundChannelType::Sample);
    EXPECT_EQ(system.FindPlayingChannel(1, 2)->type, SoundChannelType::StereoSample);
    // OpenAL places only mono buffers in space, so a stereo sample must never be given a position.
    EXPECT_EQ(driver->positions.count(system.FindPlayingChannel(1, 1)->handle), 1u);
    EXPECT_EQ(driver->positions.count(system.FindPlayingChannel(1, 2)->handle), 0u);
}

TEST_F(SoundSystemTest, BankMembersAreEquallyLikelyAndLimitsCountTheBank)
{
    sounds->files["one.wav"] = MakeWav(1, 10);
    sounds->files["two.wav"] = MakeWav(1, 10);
    sounds->files["three.wav"] = MakeWav(1, 10);
    sounds->files["hits.snd"] = "sound one.wav\nSOUND two.wav\nSound three.wav\nMaxCount 2\n";
    Start(8);
    const ResourceHandle bank = Load("hits.snd");
    std::map<std::string, int> picks;
    for (int i = 0; i < 3000; ++i)
    {
        system.PlaySound(bank, -1, 0, false, WorldPos3());
        // Stopping the channel at the end of each round makes this the first free one again. It
        // holds the chosen member, not the bank, so its name tells which sound was picked.
        SoundChannel* channel = system.Channel(kFirstFreeChannel);
        ASSERT_TRUE(channel->inUse);
        ++picks[channel->sound.GetName()];
        system.StopChannel(channel);
        clock.Advance(1.0f);
    }
    for (const char* name : {"one.wav", "two.wav", "three.wav"})
    {
        // 3000 picks among three members average 1000 each with a standard deviation of about 26,
        // so the bounds lie roughly four deviations out.
        EXPECT_GE(picks[name], 900) << name;
        EXPECT_LE(picks[name], 1110) << name;
    }
    // The starts are a second apart and may pick different members, so stopping at 2 shows that
    // MaxCount is counted over the whole bank.
    for (int i = 0; i < 3; ++i)
    {
        system.PlaySound(bank, -1, 0, false, WorldPos3());
        clock.Advance(1.0f);
    }
    EXPECT_EQ(Playing(), 2);
}

TEST_F(SoundSystemTest, EmptyOrMissingBanksPlayNothing)
{
    sounds->files["empty.snd"] = "Volume 0.5\n";
    Start();
    system.PlaySound(Load("empty.snd"), -1, 0, false, WorldPos3());
    system.PlaySound(Load("missing.snd"), -1, 0, false, WorldPos3());
    system.PlaySound(Load("missing.wav"), -1, 0, false, WorldPos3());
    EXPECT_EQ(Playing(), 0);
    // Goes over the music channels too: a start that fails must not leave a handle behind in any
    // channel.
    for (int i = 0; i < system.ChannelCount(); ++i)
        EXPECT_FALSE(system.Channel(i)->sound.IsValid());
}

TEST_F(SoundSystemTest, FinishedSoundsFreeTheirChannelAtTheNextFrame)
{
    Start();
    system.PlaySound(Load("hit.wav"), 1, 1, false, WorldPos3());
    SoundChannel* channel = system.FindPlayingChannel(1, 1);
    // Stops the source behind the system's back, as if the sound had run out; the channel is freed
    // only when UpdateFrame notices.
    driver->Stop(channel->handle);
    system.UpdateFrame();
    EXPECT_FALSE(channel->inUse);
    EXPECT_GE(driver->updates, 1);
}

TEST_F(SoundSystemTest, MusicCrossFadesAndResumesWhereItWasLeft)
{
    Start();
    const ResourceHandle a = Load("a.ogg");
    const ResourceHandle b = Load("b.ogg");
    system.PlayMusic(a, 2.0f, 1.0f, 2.0f);
    EXPECT_EQ(system.GetMusicChannel()->index, 0);
    // Stands for the point a.ogg has reached. It must come back as the start offset when that
    // music is played again.
    driver->readOffsets[0] = 4096;
    system.PlayMusic(b, 2.0f, 1.0f, 2.0f);
    EXPECT_EQ(system.GetMusicChannel()->index, 1);
    EXPECT_TRUE(system.Channel(0)->fadingOut);
    system.PlayMusic(a, 2.0f, 1.0f, 2.0f); // the still-fading channel is stopped and reused
    EXPECT_EQ(system.GetMusicChannel()->index, 0);
    EXPECT_EQ(driver->startOffsets.back(), 4096);
    EXPECT_EQ(system.Channel(0)->sound.Index(), a.Index());
}

TEST_F(SoundSystemTest, MusicOperationsAfterStopAllAndWithoutMusicSources)
{
    Start();
    system.PlayMusic(Load("a.ogg"), 0.0f, 1.0f, 0.0f);
    system.StopAllSounds();
    // No music is playing now, so these calls must leave the idle channel alone and not mark it as
    // fading.
    system.FadeOutMusic(1.0f);
    system.FadeMusicTo(1.0f, 0.5f);
    EXPECT_FALSE(system.Channel(0)->inUse);
    EXPECT_FALSE(system.Channel(0)->fadingOut);
    system.PlayMusic(Load("hit.wav"), 0.0f, 1.0f, 0.0f); // not a music resource
    system.PlayMusic(Load("missing.ogg"), 0.0f, 1.0f, 0.0f);
    // Rejected music does not switch channels: the current one is still 0.
    EXPECT_EQ(system.GetMusicChannel()->index, 0);
    EXPECT_FALSE(system.Channel(0)->inUse);
}

TEST_F(SoundSystemTest, VoiceLinesFollowTheDialogVolume)
{
    Start();
    vars.FindOrCreate("s_volumeDialog", "1")->SetString("0.3");
    system.UpdateFrame();
    system.PlaySound(Load("a.ogg"), 4, -3, false, WorldPos3());
    SoundChannel* voice = system.FindPlayingChannel(4, -3);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->type, SoundChannelType::DialogStream);
    // No frame has run since PlaySound, so the dialog volume must already be applied when the
    // voice starts.
    EXPECT_FLOAT_EQ(driver->volumes[voice->handle], 0.3f);
}

TEST_F(SoundSystemTest, InitCasesAndSkippedSound)
{
    EXPECT_FALSE(system.Init(nullptr));
    EXPECT_FALSE(system.Init(new RecordingSoundDriver(32, false)));
    EXPECT_FALSE(system.IsRunning());
    vars.FindOrCreate("s_initSound", "1")->SetString("0");
    // Sound that is switched off is not an error: Init succeeds, the system is not running, and
    // later calls do nothing or return null.
    EXPECT_TRUE(system.Init(new RecordingSoundDriver));
    EXPECT_FALSE(system.IsRunning());
    system.PlaySound(Load("hit.wav"), -1, 0, false, WorldPos3());
    EXPECT_EQ(system.GetFreeChannel(), nullptr);
    EXPECT_TRUE(system.UpdateFrame());
}

TEST_F(SoundSystemTest, MaxChannelsSetsTheTable)
{
    // Set before Start, which sizes the channel table from it.
    vars.FindOrCreate("s_maxChannels", "256")->SetString("20");
    Start();
    EXPECT_EQ(system.ChannelCount(), 20);
    EXPECT_EQ(system.GetMaxChannels(), 20);
    // 0 is no usable limit, so the default of 256 is returned.
    vars.FindOrCreate("s_maxChannels", "256")->SetString("0");
    EXPECT_EQ(system.GetMaxChannels(), 256);
}

TEST_F(SoundSystemTest, AListedProviderNamesTheSpeakerTypes)
{
    CommandSystem commands;
    // Has to be set before RegisterResourceTypes, which adds the list provider to it. The system
    // need not be started for this.
    g_commandSystem = &commands;
    system.RegisterResourceTypes();
    std::vector<std::string> list;
    (*commands.FindListProvider("getSpeakerTypes"))(list);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[4], "Stereo");
    g_commandSystem = nullptr;
}
} // namespace
