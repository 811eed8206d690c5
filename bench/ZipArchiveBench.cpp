// An archive index lookup against an unordered_map of the same paths, in the same run, at growing entry
// counts: the cost should stay flat and near the map's.
#include "BenchRatio.h"

#include "content/ZipArchive.h"

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace
{
std::string EntryName(int i)
{
    return "Textures/Set" + std::to_string(i % 37) + "/item" + std::to_string(i) + ".tga";
}

std::string MakeArchive(int entries)
{
    // The process id in the name: runs side by side on a shared machine would otherwise remove each
    // other's archive and time lookups in an empty index.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("lifestone-bench-index-" + std::to_string(getpid()) + "-" + std::to_string(entries) +
                         ".zip"))
                           .string();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (int i = 0; i < entries; ++i)
    {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, EntryName(i).c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
        zipWriteInFileInZip(zip, "x", 1);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

// Each size's archive is written once per process, not again for each of a case's runs (writing
// 100,000 entries takes seconds); it is removed as the process ends.
struct BenchArchiveFiles
{
    ~BenchArchiveFiles()
    {
        std::error_code ignored;
        for (const auto& [entries, path] : paths)
            std::filesystem::remove(path, ignored);
    }
    const std::string& Of(int entries)
    {
        std::string& path = paths[entries];
        if (path.empty())
            path = MakeArchive(entries);
        return path;
    }
    std::map<int, std::string> paths;
};

void BM_ArchiveLookup(benchmark::State& state)
{
    static BenchArchiveFiles files;
    const int entries = int(state.range(0));
    ZipArchive archive;
    archive.Mount(files.Of(entries), "Assets");
    std::unordered_map<std::string, const ArchiveEntry*> reference;
    for (const ArchiveEntry* entry : archive.Entries())
        reference.emplace(entry->m_fullPath, entry);

    std::vector<std::string> keys;
    for (int i = 0; i < 1024; ++i)
        keys.push_back("Assets/" + EntryName(int((int64_t(i) * 7919) % entries)));
    size_t next = 0;
    size_t nextReference = 0;
    bench::RatioLoop(
        state, 64, [&] { benchmark::DoNotOptimize(archive.Find(keys[next++ & 1023])); },
        [&] { benchmark::DoNotOptimize(reference.find(keys[nextReference++ & 1023])); });
}
BENCHMARK(BM_ArchiveLookup)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
