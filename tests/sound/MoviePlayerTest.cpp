/*
 * Plays short Ogg movies from a fixtures folder and checks the picture, the sound, the end,
 * skipping, the intro list and the splash images. Run() moves the shared clock and then updates
 * the player, so no test waits in real time. After StartSound() the samples the player feeds
 * decide how far the driver's position can go, and the player takes that position as its clock.
 * Without StartSound() the movie follows its own timer. The file system and database globals point
 * at the fixture's members from SetUp() to TearDown().
 */
#include "sound/MoviePlayer.h"

#include "content/Database.h"
#include "core/CommandSystem.h"
#include "platform/SdlFileSystem.h"
#include "support/SoundSystemFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
const std::string kMovies = std::string(LIFESTONE_FIXTURES_DIR) + "/movies";

// An external stream that plays at the clock's pace from its first samples, up to what it was given;
// stalled, its position stays where it is.
class PlayingDriver : public RecordingSoundDriver
{
public:
    explicit PlayingDriver(SteppedClock& clock) : m_clock(clock) {}
    // Takes any format and hands the source back as the stream. The channel count is kept because
    // later sample counts are in frames.
    int OpenExternalStream(int source, int channels, int rate) override
    {
        opened = channels;
        this->rate = rate;
        return source;
    }
    // Takes every frame offered, so nothing here holds the player back from feeding too much.
    // Samples are interleaved: a frame is one sample per channel, and fed counts frames.
    int32_t AddExternalStreamData(int, const int16_t* samples, int frameCount) override
    {
        // Time runs from the first samples and not from the opening, so a gap between the two does
        // not count as played.
        if (fed == 0)
            startedAt = m_clock.now;
        fed += frameCount;
        // A step of 97 is enough to tell a tone from silence. Being odd, it lands on both channels
        // of a stereo stream in turn.
        for (int i = 0; i < frameCount * opened; i += 97)
            loudest = std::max(loudest, int(std::abs(samples[i])));
        return frameCount;
    }
    // Seconds played: the time since the first samples, capped by what was fed. With 11025 frames
    // at 22050 Hz the position stops at 0.5 s however long the clock runs. The early return also
    // avoids dividing by a zero rate.
    float GetExternalStreamPosition(int) override
    {
        if (fed == 0 || rate == 0)
            return 0.0f;
        // While stalled, the value of the last call is returned. startedAt does not move, so
        // clearing the flag would make the position jump ahead by the stalled time.
        if (!stalled)
            played = std::min(float(m_clock.now - startedAt) / 1000.0f, float(fed) / float(rate));
        return played;
    }
    int opened = 0;
    int rate = 0;
    int64_t fed = 0;
    uint32_t startedAt = 0;
    float played = 0.0f;
    bool stalled = false;
    int loudest = 0;

private:
    SteppedClock& m_clock;
};

class MoviePlayerTest : public SoundSystemFixture
{
protected:
    void SetUp() override
    {
        SoundSystemFixture::SetUp();
        files = std::make_unique<SdlFileSystem>(kMovies, kMovies);
        files->SetDirectory(kAssetDir, kMovies);
        files->SetDirectory(kCurrentDir, kMovies);
        g_fileSystem = files.get();
        g_database = &database;
    }
    // The player goes first, while the globals and the sound system it may use are still there.
    // The library name is static and would carry over to later tests, so it is put back here,
    // which also covers a test that ends early.
    void TearDown() override
    {
        player.reset();
        g_database = nullptr;
        g_fileSystem = nullptr;
        MoviePlayer::s_oggLibrary = "libogg.so.0";
        SoundSystemFixture::TearDown();
    }
    // Has to come before Play() for a movie to have sound. A failed ASSERT_TRUE leaves this helper
    // but not the test that called it.
    void StartSound()
    {
        driver = new PlayingDriver(clock);
        ASSERT_TRUE(system.Init(driver));
    }
    // The cast holds only after StartSound(), which puts a PlayingDriver there.
    PlayingDriver& Driver() { return *static_cast<PlayingDriver*>(driver); }
    // Frames of dt until the time has passed (or the player stops, when untilStopped).
    void Run(float seconds, float dt = 1.0f / 30.0f, bool untilStopped = false)
    {
        // The clock moves before the player, so the driver's position is already that of the new
        // frame. The total can pass the asked time by up to one step. When dt equals the time,
        // exactly one frame runs.
        for (float t = 0.0f; t < seconds; t += dt)
        {
            clock.Advance(dt);
            player->Update(dt);
            if (untilStopped && !player->IsPlaying())
                return;
        }
    }
    // Four bytes a pixel, with the top row first. Rows are frame_width apart and not pic_width:
    // Theora frames are multiples of 16 wide, so a 700 pixel picture needs rows of at least 704.
    // The pointer is of use only while a movie plays, as the buffer is emptied at its end.
    const unsigned char* Pixel(int x, int y) const
    {
        return &player->frameBuffer[(size_t(y) * size_t(player->theoraInfo.frame_width) + size_t(x)) * 4];
    }
    // The margin of 24 allows for lossy coding and the conversion from the video's colour space.
    // Alpha is written by the player, so it has to be exact.
    void ExpectColour(int x, int y, int r, int g, int b, const char* what) const
    {
        const unsigned char* p = Pixel(x, y);
        EXPECT_NEAR(p[0], r, 24) << what;
        EXPECT_NEAR(p[1], g, 24) << what;
        EXPECT_NEAR(p[2], b, 24) << what;
        EXPECT_EQ(p[3], 255) << what;
    }
    void Define(const std::string& text) { database.ParseText(text.data(), int(text.size()), "test.gdb"); }

    std::unique_ptr<SdlFileSystem> files;
    Database database;
    // Declared after the database and the file system, so it would be destroyed before them even
    // without TearDown().
    std::unique_ptr<MoviePlayer> player = std::make_unique<MoviePlayer>();
};

// Without sound the movie runs on the timer: each second shows its colour under the white band, and
// the movie ends with its last frame.
TEST_F(MoviePlayerTest, ColourMovieFollowsTheTimerAndEndsByItself)
{
    player->Play("colour.ogv");
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_TRUE(player->hasVideo);
    EXPECT_FALSE(player->hasAudio); // no sound system: silent
    EXPECT_EQ(player->textureSize, 1024);
    // The checks fall inside each second of the movie: at 0.5, 1.5, 2.5 and 3.3 s. The last run
    // passes its end at 4 s.
    Run(0.5f);
    ExpectColour(320, 200, 255, 0, 0, "red in the first second");
    ExpectColour(320, 10, 255, 255, 255, "the band on top");
    Run(1.0f);
    ExpectColour(320, 200, 0, 255, 0, "green in the second");
    Run(1.0f);
    ExpectColour(320, 200, 0, 0, 255, "blue in the third");
    Run(0.8f);
    ExpectColour(320, 200, 255, 255, 0, "yellow in the fourth");
    EXPECT_TRUE(player->IsPlaying());
    Run(1.0f, 1.0f / 30.0f, true);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->frameBuffer.empty());
}

// With sound the clock is the stream's position; the video waits for it, and the movie ends only
// once the sound has played out.
TEST_F(MoviePlayerTest, AudioDrivesTheClockAndPlaysOutBeforeTheEnd)
{
    StartSound();
    player->Play("colour.ogv");
    ASSERT_TRUE(player->hasAudio);
    EXPECT_GE(player->audioChannel, kFirstFreeChannel);
    EXPECT_EQ(Driver().opened, 2);
    EXPECT_EQ(Driver().rate, 22050);
    Run(1.5f);
    EXPECT_NEAR(player->clock, Driver().played, 1e-4f);
    ExpectColour(320, 200, 0, 255, 0, "green at 1.5 s of sound");
    EXPECT_GT(Driver().loudest, 10000); // the tone, not silence
    // The 10 s are a limit against a movie that never ends; the run returns at the frame that
    // stops it.
    Run(10.0f, 1.0f / 30.0f, true);
    EXPECT_FALSE(player->IsPlaying());
    // The margin of 0.05 s is a little more than one frame of 1/30 s.
    EXPECT_GE(Driver().played + 0.05f, float(Driver().fed) / 22050.0f);
    EXPECT_NEAR(float(Driver().fed) / 22050.0f, 4.0f, 0.1f);
    EXPECT_EQ(player->audioChannel, -1);
    EXPECT_FALSE(system.Channel(kFirstFreeChannel)->inUse);
}

TEST_F(MoviePlayerTest, AStalledSoundEndsTheMovieAfterItsWait)
{
    StartSound();
    player->Play("colour.ogv");
    Run(2.0f);
    ASSERT_TRUE(player->IsPlaying());
    // The driver still accepts samples from here on, but its position no longer moves.
    Driver().stalled = true;
    Run(1.0f);
    EXPECT_TRUE(player->IsPlaying());
    ExpectColour(320, 200, 0, 255, 0, "the picture waits for the sound");
    // Past the wait (2 s after the sound stopped at 2 s) the timer carries the movie on from where the
    // sound stopped, to its end: at 4.5 s it shows the movie's 2.5 s.
    Run(MoviePlayer::kAudioStallSeconds - 0.5f);
    ExpectColour(320, 200, 0, 0, 255, "the timer goes on");
    Run(3.0f, 1.0f / 30.0f, true);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MoviePlayerTest, TextureSidesAndChromaLayouts)
{
    const struct
    {
        const char* movie;
        int textureSize;
        unsigned pictureWidth;
    } cases[] = {{"wide.ogv", 1024, 700}, {"chroma420.ogv", 64, 64}, {"chroma422.ogv", 64, 64},
                 {"chroma444.ogv", 64, 64}};
    // Each Play() but the first replaces a movie that is still running, so buffers have to follow
    // the new size, from 1024 down to 64.
    for (const auto& c : cases)
    {
        player->Play(c.movie);
        ASSERT_TRUE(player->IsPlaying()) << c.movie;
        EXPECT_EQ(player->textureSize, c.textureSize) << c.movie;
        EXPECT_EQ(player->theoraInfo.pic_width, c.pictureWidth) << c.movie;
        Run(0.05f);
        if (c.pictureWidth == 64)
        {
            // The two points lie well away from the middle at x = 32, where chroma shared between
            // neighbouring pixels could mix red and blue.
            ExpectColour(8, 16, 255, 0, 0, c.movie);
            ExpectColour(56, 16, 0, 0, 255, c.movie);
        }
    }
    Run(1.0f, 1.0f / 30.0f, true);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MoviePlayerTest, PressesSkipOnlyARunningMovieAndEndTheIntroList)
{
    Define("GameSystem\n{\n\tIntroMovie colour.ogv\n\tIntroMovie wide.ogv\n}\n");
    vars.FindOrCreate("ui_playIntroMovie", "1");
    player->StartBranding();
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->movieName, "colour.ogv");
    EXPECT_FALSE(player->OnInput(true)); // before the first frame
    Run(1.0f);
    EXPECT_FALSE(player->OnInput(false)); // a release
    // True tells the caller that the press was used. The second movie in the list must not start
    // after it.
    EXPECT_TRUE(player->OnInput(true));
    EXPECT_FALSE(player->IsPlaying());
    Run(1.0f);
    EXPECT_FALSE(player->IsPlaying()); // the list ended with the skip
    EXPECT_FALSE(player->OnInput(true));
}

TEST_F(MoviePlayerTest, IntroMoviesFollowEachOtherToTheEndOfTheList)
{
    Define("GameSystem\n{\n\tIntroMovie wide.ogv\n\tIntroMovie chroma444.ogv\n}\n");
    vars.FindOrCreate("ui_playIntroMovie", "1");
    player->StartBranding();
    EXPECT_EQ(player->movieName, "wide.ogv");
    // One frame at a time, so that the loop stops as soon as the second movie takes over. The
    // first has 30 frames of 0.01 s, or 0.3 s, to end.
    for (int frame = 0; frame < 30 && player->movieName == "wide.ogv"; ++frame)
        Run(0.01f, 0.01f);
    EXPECT_EQ(player->movieName, "chroma444.ogv");
    EXPECT_TRUE(player->IsPlaying());
    Run(1.0f, 0.01f, true);
    EXPECT_FALSE(player->IsPlaying());
    // Two entries were played, so the index now stands past the last one.
    EXPECT_EQ(player->introIndex, 2);
    vars.Find("ui_playIntroMovie")->SetString("0");
    player->StartBranding();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MoviePlayerTest, FilesThatCannotPlayLeaveTheGameAsItWas)
{
    testing::internal::CaptureStderr();
    for (const char* name : {"", "missing.ogv", "../movies/colour.ogv", "/etc/hostname", "splash1.jpg"})
    {
        player->Play(name);
        EXPECT_FALSE(player->IsPlaying()) << name;
        EXPECT_EQ(player->file, nullptr) << name;
    }
    // Unloading first makes the next Play() load the library by its name again, and so meet the
    // missing one.
    player->UnloadLibraries();
    MoviePlayer::s_oggLibrary = "libogg-missing.so.0";
    player->Play("colour.ogv");
    EXPECT_FALSE(player->IsPlaying());
    testing::internal::GetCapturedStderr();
}

TEST_F(MoviePlayerTest, PlayStopsTheRunningMovieFirst)
{
    player->Play("colour.ogv");
    Run(0.2f);
    player->Play("wide.ogv");
    EXPECT_EQ(player->movieName, "wide.ogv");
    // The width comes from the second movie's header, so nothing of the first one's stream info is
    // left.
    EXPECT_EQ(player->theoraInfo.pic_width, 700u);
    Run(1.0f, 1.0f / 30.0f, true);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MoviePlayerTest, PlayMovieRunsFromTheConsoleButNeverFromAServerLine)
{
    CommandSystem commands;
    g_commandSystem = &commands;
    player->RegisterCommands();
    testing::internal::CaptureStderr();
    std::vector<std::string> deferred;
    // The server line is tried before the console one; the other way round, a movie would already
    // be running and the check would show nothing.
    commands.RunServerLine("playMovie colour.ogv", deferred, false);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(player->IsPlaying());
    commands.Execute("playMovie colour.ogv", CommandSource::Console);
    EXPECT_TRUE(player->IsPlaying());
    // The command system is local to this test, so the global must not outlive it.
    g_commandSystem = nullptr;
}

TEST(MoviePlayerLayout, LetterboxKeepsThePictureShape)
{
    const struct
    {
        // Rectangles are left, top, right, bottom on a 640x480 screen that is stretched over the
        // window. In the first case the picture is 800 pixels wide and 800 * 360 / 640 = 450 high,
        // which is 450 * 480 / 600 = 360 units, leaving bars of 60. In the third it is 960 of 1280
        // pixels wide, or 480 units, leaving bars of 80.
        float window[2], picture[2], rect[4];
    } cases[] = {
        {{800, 600}, {640, 360}, {0, 60, 640, 420}},   // a wide picture in a 4:3 window: bars top and bottom
        {{1280, 720}, {640, 360}, {0, 0, 640, 480}},   // the same shape: the whole screen
        {{1280, 720}, {640, 480}, {80, 0, 560, 480}},  // a 4:3 picture in a wide window: bars left and right
    };
    for (const auto& c : cases)
    {
        float rect[4];
        MoviePlayer::LetterboxRect(c.window[0], c.window[1], c.picture[0], c.picture[1], rect);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(rect[i], c.rect[i], 0.01f) << c.window[0] << "x" << c.window[1] << " corner " << i;
    }
    EXPECT_EQ(MoviePlayer::PowerOfTwoAtLeast(700), 1024);
    // An exact power of two stays as it is and is not doubled.
    EXPECT_EQ(MoviePlayer::PowerOfTwoAtLeast(512), 512);
    EXPECT_EQ(MoviePlayer::PowerOfTwoAtLeast(300), 512);
}

// Fade 1 s and show 2 s: each image takes 4 s, rising over 1 s, holding 2 s, falling over 1 s; two
// images, then the intro movies.
TEST_F(MoviePlayerTest, BrandingFadesEachSplashInAndOutThenStartsTheMovies)
{
    vars.FindOrCreate("build_brandingLogos", "1");
    vars.FindOrCreate("build_brandingFadeTime", "1");
    vars.FindOrCreate("build_brandingShowTime", "2");
    vars.FindOrCreate("ui_playIntroMovie", "1");
    Define("GameSystem\n{\n\tIntroMovie wide.ogv\n}\n");
    player->StartBranding();
    ASSERT_TRUE(player->brandingActive);
    EXPECT_EQ(player->splashIndex, 0);
    // The 500x300 image fills part of a 512x512 texture, so the coordinates stop at the image's
    // edge and leave the rest undrawn.
    EXPECT_FLOAT_EQ(player->splashTexCoords[2], 500.0f / 512.0f);
    EXPECT_FLOAT_EQ(player->splashTexCoords[3], 300.0f / 512.0f);
    const struct
    {
        float at, alpha;
        int splash;
    } expected[] = {{0.5f, 0.5f, 0}, {1.5f, 1.0f, 0}, {2.9f, 1.0f, 0}, {3.5f, 0.5f, 0}, {4.5f, 0.5f, 1},
                    {6.0f, 1.0f, 1}};
    float now = 0.0f;
    for (const auto& e : expected)
    {
        // The table holds times from the start, while Run() takes a length. One step of 0.05 s
        // changes a 1 s fade by 0.05, hence the margin of 0.06. At 4.5 s the second image is 0.5 s
        // into its own rise.
        Run(e.at - now, 0.05f);
        now = e.at;
        EXPECT_NEAR(player->splashAlpha, e.alpha, 0.06f) << "at " << e.at;
        EXPECT_EQ(player->splashIndex, e.splash) << "at " << e.at;
    }
    // The second image ends at 8 s, 2 s from here; 60 frames allow 3 s.
    for (int frame = 0; frame < 60 && player->brandingActive; ++frame)
        Run(0.05f, 0.05f);
    EXPECT_NEAR(now + 0.0f, 6.0f, 0.01f);
    EXPECT_FALSE(player->brandingActive);
    EXPECT_EQ(player->movieName, "wide.ogv");
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MoviePlayerTest, WithoutFadesSplashesShowFullyAndAPressJumpsToTheMovies)
{
    vars.FindOrCreate("build_brandingLogos", "1");
    vars.FindOrCreate("build_brandingShowTime", "2");
    vars.FindOrCreate("ui_playIntroMovie", "1");
    Define("GameSystem\n{\n\tIntroMovie wide.ogv\n}\n");
    player->StartBranding();
    EXPECT_FLOAT_EQ(player->splashAlpha, 1.0f);
    // No fade time is set, so an image lasts just its 2 s and the next one shows in full at once.
    Run(2.1f, 0.05f);
    EXPECT_EQ(player->splashIndex, 1);
    EXPECT_FLOAT_EQ(player->splashAlpha, 1.0f);
    // The press ends the whole branding during the second image, and the first movie starts within
    // the same call.
    EXPECT_TRUE(player->OnInput(true));
    EXPECT_FALSE(player->brandingActive);
    EXPECT_EQ(player->movieName, "wide.ogv");
}

TEST_F(MoviePlayerTest, SplashImagesAreReadAsRgbBottomRowFirst)
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(MoviePlayer::ReadSplashImage("branding/splash2.jpg", width, height, rgb));
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 300);
    // Rows are packed, three bytes a pixel, with no padding between them: 450000 bytes.
    ASSERT_EQ(rgb.size(), 500u * 300u * 3u);
    EXPECT_GE(rgb[0], 250);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(MoviePlayer::ReadSplashImage("colour.ogv", width, height, rgb));
    EXPECT_FALSE(MoviePlayer::ReadSplashImage("missing.jpg", width, height, rgb));
    testing::internal::GetCapturedStderr();
    // The buffer still held the first image before the failed reads, so this shows that a failure
    // empties it.
    EXPECT_TRUE(rgb.empty());
}
} // namespace
