// libFuzzer target: any bytes as "assets001.zip"; mount it and read every entry it indexes.
#include "content/FileSystem.h"
#include "content/ZipArchive.h"
#include "platform/SdlFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
std::string ScratchFolder()
{
    static std::string folder = []
    {
        char pattern[] = "/tmp/lifestone-zipfuzz-XXXXXX";
        std::string made = mkdtemp(pattern) ? pattern : "/tmp";
        MakeDirectories(made + "/Assets", true);
        return made;
    }();
    return folder;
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
    fclose(out);

    SdlFileSystem files(folder, folder + "/data");
    files.SetupDirectories("Assets");
    files.MountArchives();
    std::string prefix = files.GetDirectory(kAssetDir) + "/";
    for (ZipArchive* archive : files.Archives())
        for (const ArchiveEntry* entry : archive->Entries())
        {
            std::string relative = entry->m_fullPath.substr(prefix.size());
            std::vector<char> bytes;
            files.ReadWholeFile(relative, kAssetDir, bytes);
            std::vector<std::string> names;
            files.ListFiles(DirectoryOf(relative), "", names, kAssetDir, false, false, false);
        }
    return 0;
}
