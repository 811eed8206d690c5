// build_textures <program folder>: compresses the packed starter textures into ".ctx" files beside the
// archive in <program folder>/Assets, as the game's start-up pass would, so that a first start finds
// them built. Only sources newer than their ".ctx" are compressed again. The pass's lines go to
// <program folder>/texture-build.log; a failure is counted and the program says so.
#include "content/FileSystem.h"
#include "core/UserVarSystem.h"
#include "platform/SdlFileSystem.h"
#include "render/TextureFiles.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: build_textures <program folder>\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string logPath = program + "/texture-build.log";
    UserVarSystem vars;
    vars.SetReady(true);
    vars.FindOrCreate("compressionQualityLevel", "1");
    g_userVarSystem = &vars;
    auto* files = new SdlFileSystem(program, program + "/texture-build-home");
    FileSystem::Install(files, "Assets");
    files->MountArchives();
    // What the pass writes goes beside the archive, where the game's loader finds it.
    files->SetDirectory(kAssetUserWritableDir, program + "/Assets");

    std::fflush(stderr);
    int saved = dup(2);
    if (FILE* log = std::fopen(logPath.c_str(), "w"))
    {
        dup2(fileno(log), 2);
        std::fclose(log);
    }
    BuildCtxs(kAssetDir);
    std::fflush(stderr);
    if (saved >= 0)
    {
        dup2(saved, 2);
        close(saved);
    }

    int built = 0, failed = 0;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);)
    {
        built += line.find("Created compressed texture") != std::string::npos;
        failed += line.find("Failed to compress/save texture") != std::string::npos;
    }
    std::printf("build_textures: %d compressed, %d failed (%s)\n", built, failed, logPath.c_str());
    g_fileSystem = nullptr;
    delete files;
    g_userVarSystem = nullptr;
    return 0;
}
