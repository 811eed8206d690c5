// libFuzzer target: any bytes as "assets001.zip"; mount it and read every entry it indexes.
#include "content/FileSystem.h"
#include "content/ZipArchive.h"
#include "platform/SdlFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// An empty string here means that no folder has been made yet; ScratchFolder() tests the first
// character for that.
char g_scratch[512]; // plain storage: still readable when the exit handler runs

void RemoveScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_scratch, ignored);
}

// Makes the folder on the first call and returns the same path afterwards, so each input
// overwrites the archive of the one before instead of leaving a folder per run.
std::string ScratchFolder()
{
    if (!g_scratch[0])
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lifestone-zipfuzz-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, hence the mutable string. The size
        // test uses >= because the terminating zero must fit as well.
        if (pattern.size() >= sizeof(g_scratch) || !mkdtemp(pattern.data()))
            abort();
        memcpy(g_scratch, pattern.c_str(), pattern.size() + 1);
        MakeDirectories(pattern + "/Assets", true);
        std::atexit(RemoveScratch);
    }
    return g_scratch;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string folder = ScratchFolder();
    std::string zip = folder + "/Assets/assets001.zip";
    FILE* out = fopen(zip.c_str(), "wb");
    if (!out)
        return 0;
    fwrite(data, 1, size, out);
    // Closed before mounting, so that buffered bytes are on disk when the archive is opened.
    fclose(out);

    SdlFileSystem files(folder, folder + "/data");
    files.SetupDirectories("Assets");
    files.MountArchives();
    std::string prefix = files.GetDirectory(kAssetDir) + "/";
    for (ZipArchive* archive : files.Archives())
        for (const ArchiveEntry* entry : archive->Entries())
        {
            // Entries carry the asset directory in front, while the read and list calls take a
            // name relative to kAssetDir, so the prefix is cut off by length.
            std::string relative = entry->m_fullPath.substr(prefix.size());
            std::vector<char> bytes;
            // The result is ignored: a failed read is a normal outcome for arbitrary bytes.
            files.ReadWholeFile(relative, kAssetDir, bytes);
            std::vector<std::string> names;
            files.ListFiles(DirectoryOf(relative), "", names, kAssetDir, false, false, false);
        }
    return 0;
}
