// An archive index lookup against an unordered_map of the same paths, in the same run, at growing entry
// counts: the cost should stay flat and near the map's.
#include "BenchRatio.h"

#include "content/ZipArchive.h"

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <filesystem>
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

void BM_ArchiveLookup(benchmark::State& state)
{
    const int entries = int(state.range(0));
    std::string path = MakeArchive(entries);
    ZipArchive archive;
    archive.Mount(path, "Assets");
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
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
BENCHMARK(BM_ArchiveLookup)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
