// libFuzzer target: arbitrary bytes as a world map file ("chars/<name>.map") of a map with 4 x 4
// tiles. A file must be refused or read up to its damage; nothing may read outside it, allocate
// without bound or leave the map with a record whose image is not whole.
#include "core/MessageBuffer.h"
#include "ui/WorldMap.h"

#include <cstdlib>

namespace
{
class FuzzMap : public WorldMap
{
public:
    FuzzMap()
    {
        tileCount = levelTileHeight = 4;
        tileSize = 10.0f;
        levelWidth = levelHeight = 40.0f;
        settingsOk = true;
    }

protected:
    bool IsWorldKnown() const override { return false; }
    int CreateTexture(const unsigned char*) const override { return -1; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzMap map;
    MessageBuffer buffer;
    buffer.data.assign(data, data + size);
    // Files read at start-up are refused when too new; a chosen file would end the run instead.
    map.ReadFrom(buffer, "chars/fuzz.map", SavedFileOrigin::ReadAtStartUp);
    for (int i = 0; i < map.LevelRecordCount(); ++i)
        if (const LevelMapRecord* r = map.GetLevelRecord(i, false))
            if (r->pixels.size() != 4u * 4u * 4u || r->storedNames.size() != r->storedPositions.size())
                std::abort();
    MessageBuffer out;
    map.WriteTo(out);
    return 0;
}
