// Opening and reading one asset out of archives of growing size: one index lookup and a positioned
// open each, so the cost should barely grow with the entry count.
#include "content/FileSystem.h"
#include "platform/SdlFileSystem.h"

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Builds a zip with the requested number of entries under the temp directory, mounts it through
// SdlFileSystem, and times an open, a read and a close per iteration. MakeGame runs before the
// timed loop and returns the root directory, which the benchmark deletes at the end. Writer and
// reader agree through the entry name alone, so the name pattern must stay the same in both
// functions.
std::string MakeGame(int entries)
{
    std::string root = (std::filesystem::temp_directory_path() / ("lifestone-bench-" + std::to_string(entries))).string();
    std::filesystem::create_directories(root + "/Assets");
    zipFile zip = zipOpen64((root + "/Assets/assets001.zip").c_str(), APPEND_STATUS_CREATE);
    std::string body(2048, 'x');
    for (int i = 0; i < entries; ++i)
    {
        // Entry 40 becomes Textures/Set3/item40.tga, since 40 % 37 is 3; the entries spread over
        // at most 37 folders.
        std::string name = "Textures/Set" + std::to_string(i % 37) + "/item" + std::to_string(i) + ".tga";
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, body.data(), unsigned(body.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return root;
}

void OpenAndReadAsset(benchmark::State& state)
{
    int entries = int(state.range(0));
    std::string root = MakeGame(entries);
    SdlFileSystem files(root, root + "/data");
    files.SetupDirectories("Assets");
    files.MountArchives();
    std::vector<char> bytes(4096);
    int i = 0;
    for (auto _ : state)
    {
        int n = (i++ * 7919) % entries;
        std::string name = "Textures/Set" + std::to_string(n % 37) + "/item" + std::to_string(n) + ".tga";
        FileHandle* handle = files.OpenFile(name, kFileRead, false, kAssetDir);
        benchmark::DoNotOptimize(files.Read(handle, 2048, bytes.data()));
        files.CloseFile(handle);
    }
    // The error_code overload reports a failed removal through its argument instead of throwing
    // out of the benchmark.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(OpenAndReadAsset)->Arg(100)->Arg(1000)->Arg(10000);
} // namespace
