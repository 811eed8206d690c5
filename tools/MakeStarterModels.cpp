// make_starter_models [asset folder]: writes the starter models below the asset folder (by default
// Assets/ of the source tree the program was built from).
//
// The file is also globbed into the tools library; only the program's own build defines main.
#ifdef LIFESTONE_STARTER_MODELS_PROGRAM

#include "tools/StarterModels.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : std::string(LIFESTONE_SOURCE_DIR) + "/Assets";
    if (!WriteStarterModels(folder))
    {
        std::fprintf(stderr, "make_starter_models: could not write every file below %s\n", folder.c_str());
        return 1;
    }
    std::printf("make_starter_models: wrote the starter models below %s\n", folder.c_str());
    return 0;
}

#endif
