// The adventures' stories: their text file into a user var, their spoken voice on sound id -3.
#include "client/GameClient.h"

#include "client/commands/ClientCommandTable.h"
#include "core/CommandSystem.h"
#include "gamedata/GameDataTestSupport.h"
#include "sound/SoundSystem.h"
#include "support/ClientSoundTest.h"

#include <gtest/gtest.h>

namespace
{
// StoryDusk has no TextFile, which gives the text test an entry that exists but has nothing to
// show.
const char* const kStories = R"(
StoryDawn
{
	TextFile Text/dawn.txt
	VoiceFile dawn.wav
}
StoryDusk
{
	VoiceFile dusk.wav
}
)";

class StoryTest : public ClientSoundTest
{
protected:
    // The base's SetUp comes first because the sound files are added to what it prepares. Their
    // names match the VoiceFile values in kStories. Only the story handlers are registered, each
    // with the argument format its command needs.
    void SetUp() override
    {
        ClientSoundTest::SetUp();
        sounds->files["dawn.wav"] = MakeWav(1, 100);
        sounds->files["dusk.wav"] = MakeWav(1, 100);
        g_commandSystem = &commands;
        ClientCommandHandlers handlers;
        AddStoryHandlers(handlers);
        for (const auto& [name, handler] : handlers)
            commands.AddCommand(handler, name == "playStoryVoice" ? "sB" : name == "updateStory" ? "ss" : "", name,
                                "", "");
        vars.FindOrCreate("s_muteVoice", "0");
    }
    // The global is cleared before the base tears down; the command system itself lives until the
    // fixture is destroyed.
    void TearDown() override
    {
        g_commandSystem = nullptr;
        ClientSoundTest::TearDown();
    }
    void Run(const std::string& line) { commands.Execute(line, CommandSource::Interface); }
    // Name of the sound now playing on the story voice's id, or an empty string when there is
    // none.
    std::string Playing()
    {
        SoundChannel* channel = system.FindPlayingChannel(-1, GameClient::kStoryVoiceSoundId);
        return channel ? channel->sound.GetName() : std::string();
    }

    gamedatatest::ScopedDatabase database{{{"stories.gdb", kStories, -1}}};
    CommandSystem commands;
};

TEST_F(StoryTest, TheStoryVarTakesTheEntrysTextFileOrNothingWithoutAnEntry)
{
    vars.FindOrCreate("Story", "before");
    // The order matters: the unknown entry must leave "before" alone, and StoryDusk must empty the
    // text StoryDawn has just set.
    for (const auto& [entry, text] : std::vector<std::pair<const char*, const char*>>{
             {"NoSuchStory", "before"}, {"StoryDawn", "Text/dawn.txt"}, {"StoryDusk", ""}})
    {
        vars.FindOrCreate("Chosen", "")->SetString(entry);
        Run("updateStory Chosen Story");
        EXPECT_EQ(vars.GetString("Story"), text) << entry;
    }
}

TEST_F(StoryTest, ASecondVoiceStopsTheFirstAndTheMuteHoldsUnlessForced)
{
    vars.FindOrCreate("Chosen", "StoryDawn");
    Run("playStoryVoice Chosen");
    EXPECT_EQ(Playing(), "dawn.wav");
    vars.SetString("Chosen", "StoryDusk");
    Run("playStoryVoice Chosen");
    EXPECT_EQ(Playing(), "dusk.wav");
    // Playing() reports one channel only, so a first voice still running beside the second shows
    // up only by counting.
    int voices = 0;
    for (int i = 0; i < system.ChannelCount(); ++i)
        voices += system.Channel(i)->inUse && system.Channel(i)->soundId == GameClient::kStoryVoiceSoundId;
    EXPECT_EQ(voices, 1);
    Run("stopStoryVoice");
    EXPECT_EQ(Playing(), "");

    vars.SetString("s_muteVoice", "1");
    // Leaving the flag out and passing 0 must both respect the mute.
    for (const char* line : {"playStoryVoice Chosen", "playStoryVoice Chosen 0"})
    {
        Run(line);
        EXPECT_EQ(Playing(), "") << line;
    }
    // The mute is still on, so only the 1 lets this voice through.
    Run("playStoryVoice Chosen 1");
    EXPECT_EQ(Playing(), "dusk.wav") << "forced";
}
} // namespace
