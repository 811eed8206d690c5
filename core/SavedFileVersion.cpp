// The saved-file version rule of MessageBuffer.h: kept apart from the buffer itself because it reaches
// the log and the platform's fatal error.
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"

#include <cstdio>
#include <cstdlib>

void WriteSavedFileVersion(MessageBuffer& buffer)
{
    buffer.WriteInt(kSavedFileVersion, 32);
}

bool ReadSavedFileVersion(MessageBuffer& buffer, const std::string& fileName, SavedFileOrigin origin,
                          int& version)
{
    // A file cut before the end of its version reads as version 0 and would be taken as an old save.
    const bool whole = buffer.RemainingBits() >= 32;
    version = buffer.ReadInt(32);
    if (whole && version >= 0 && version <= kSavedFileVersion)
    {
        return true;
    }
    std::string text = FormatString("Save game is either corrupt or from a newer version than the game: %s",
                                    fileName.c_str());
    if (origin == SavedFileOrigin::ChosenByPlayer)
    {
        if (g_platformSystem)
        {
            g_platformSystem->FatalError(text);
        }
        fprintf(stderr, "%s\n", text.c_str());
        std::exit(1);
    }
    PrintError(text + "\n");
    return false;
}
