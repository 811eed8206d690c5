/*
 * Judges a name purely as text, without touching the disk: first its start, colons and control
 * characters, then each path part in turn.
 */
#include "sound/AssetName.h"

#include <algorithm>

bool IsRelativeAssetName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;
    // Any path part "..", with either separator.
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = name.find_first_of("/\\", start);
        const size_t stop = end == std::string::npos ? name.size() : end;
        // Only a part of exactly two dots is refused: "a/../b" fails, "a..b" passes.
        if (name.compare(start, stop - start, "..") == 0 && stop - start == 2)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}
