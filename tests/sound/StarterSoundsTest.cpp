#include "sound/SoundBankResource.h"
#include "sound/WavFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>

namespace
{
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every starter bank names sounds that exist, and every starter WAV is a format the driver plays.
TEST(StarterSoundsTest, BanksNameExistingPlayableSounds)
{
    const std::filesystem::path assets = std::filesystem::path(LIFESTONE_SOURCE_DIR) / "Assets";
    int banks = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "Sounds"))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string text = ReadFile(entry.path());
        if (entry.path().extension() == ".wav")
        {
            std::string bytes = text;
            WavInfo info;
            ParseWav(bytes.data(), int(bytes.size()), info);
            EXPECT_TRUE(info.samples && info.bitsPerSample == 16 && info.channels == 1) << entry.path();
            EXPECT_GT(info.sampleCount, 0) << entry.path();
        }
        if (entry.path().extension() == ".lsb")
        {
            // A level bank's loop and random sounds are files of the starter content too.
            std::istringstream lines(text);
            std::string line, key, name;
            int named = 0;
            while (std::getline(lines, line))
            {
                std::istringstream words(line);
                if (!(words >> key >> name) || key.rfind("//", 0) == 0 ||
                    (strcasecmp(key.c_str(), "baseSound") != 0 && strcasecmp(key.c_str(), "randomSound") != 0))
                    continue;
                ++named;
                EXPECT_TRUE(std::filesystem::exists(assets / name)) << entry.path() << " names " << name;
            }
            EXPECT_GE(named, 3) << entry.path();
        }
        if (entry.path().extension() != ".snd")
            continue;
        ++banks;
        std::istringstream lines(text);
        std::string key;
        int members = 0;
        while (lines >> key)
        {
            if (strcasecmp(key.c_str(), "Sound") != 0)
                continue;
            std::string name;
            lines >> name;
            ++members;
            EXPECT_TRUE(std::filesystem::exists(assets / name)) << entry.path() << " names " << name;
        }
        EXPECT_GT(members, 0) << entry.path();
    }
    EXPECT_GE(banks, 4);
}

// A sound the definitions or the menus name is a file of the starter content: a name that is no file
// (a bare word, a missing path) plays nothing, and the game is silent where it should be heard.
TEST(StarterSoundsTest, TheDefinitionsAndMenusNameExistingSounds)
{
    const std::filesystem::path assets = std::filesystem::path(LIFESTONE_SOURCE_DIR) / "Assets";
    int named = 0;
    for (const char* folder : {"Database", "UI"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(assets / folder))
        {
            std::istringstream lines(ReadFile(entry.path()));
            std::string line;
            for (int at = 1; std::getline(lines, line); ++at)
            {
                std::istringstream words(line);
                std::string key, value;
                if (!(words >> key >> value) || key.rfind("//", 0) == 0)
                    continue;
                std::string lower = key;
                for (char& c : lower)
                    c = char(tolower(static_cast<unsigned char>(c)));
                // Sound keys with numbers are timings, chances and distances; an animation is a name.
                const bool number = value.find_first_not_of("0123456789.-") == std::string::npos;
                const bool animation =
                    lower.size() > 9 && lower.compare(lower.size() - 9, 9, "animation") == 0;
                if (lower.find("sound") == std::string::npos || number || animation)
                    continue;
                ++named;
                EXPECT_TRUE(std::filesystem::is_regular_file(assets / value))
                    << entry.path().filename().string() << ":" << at << " " << key << " names " << value;
            }
        }
    }
    EXPECT_GE(named, 14); // at least the hit sounds of the game system
}
} // namespace
