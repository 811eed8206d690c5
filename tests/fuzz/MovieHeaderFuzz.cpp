// libFuzzer target: a movie file, read and played for a few steps of a stepped clock, then stopped;
// nothing may read out of bounds, leak or hang. An input whose first byte is odd edits the colour-coded
// fixture (pairs of a 16-bit offset into its first 16 KiB and a byte), so that the header and packet
// readers see nearly valid streams; other inputs are the file's bytes themselves.
#include "platform/SdlFileSystem.h"
#include "sound/MoviePlayer.h"
#include "support/RecordingSoundDriver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
struct Setup
{
    Setup()
    {
        folder = std::filesystem::temp_directory_path() / ("movie-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        files = new SdlFileSystem(folder.string(), folder.string());
        files->SetDirectory(kAssetDir, folder.string());
        g_fileSystem = files;
        clock = new SteppedClock;
        // Small frames only, so that a claimed picture size does not pass the fuzzer's memory limit.
        MoviePlayer::s_maxFrameSide = 1024;
        std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/movies/colour.ogv", std::ios::binary);
        fixture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~Setup()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::vector<char> fixture;
    std::filesystem::path folder;
    SdlFileSystem* files = nullptr;
    SteppedClock* clock = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    const std::string path = (setup.folder / "fuzz.ogv").string();
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    if (size > 0 && (data[0] & 1) && !setup.fixture.empty())
    {
        std::vector<char> bytes = setup.fixture;
        const size_t span = std::min<size_t>(bytes.size(), 16384);
        for (size_t i = 1; i + 2 < size; i += 3)
            bytes[(size_t(data[i]) | size_t(data[i + 1]) << 8) % span] = char(data[i + 2]);
        fwrite(bytes.data(), 1, bytes.size(), out);
    }
    else
        fwrite(data, 1, size, out);
    fclose(out);
    static MoviePlayer player;
    player.Play("fuzz.ogv");
    for (int step = 0; step < 12 && player.IsPlaying(); ++step)
    {
        setup.clock->Advance(0.1f);
        player.Update(0.1f);
    }
    player.Stop();
    return 0;
}
