// libFuzzer target: arbitrary text as an area layout file (".ara"): the catalogue is parsed, its edge
// kinds indexed, and every block's tiles, edges and a pick for each edge requirement asked for. Nothing
// may read outside the catalogue or loop without end.
#include "core/Random.h"
#include "world/area/AreaResource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Random random;
    g_random = &random;
    random.Seed(2, 7u);
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    std::unique_ptr<Resource> resource(AreaResource::Create("fuzz.ara", text.data(), int(size), 0));
    auto* area = static_cast<AreaResource*>(resource.get());
    area->IndexEdgeKinds();
    for (int b = 0; b < area->BlockCount(); ++b)
    {
        for (int edge = 0; edge < 4; ++edge)
            area->IsEdgePassable(b, edge);
        for (int row = -1; row <= 4; ++row)
            for (int column = -1; column <= 4; ++column)
                area->GetTileIndex(b, column, row);
    }
    std::vector<int> uses;
    const std::vector<float> typeMults(4, 1.0f);
    for (int requirement = -1; requirement < 4; ++requirement)
    {
        const int requirements[4] = {requirement, requirement, -1, 0};
        area->PickBlock(requirements, uses, true, typeMults);
    }
    area->PickClosedBlock();
    g_random = nullptr;
    return 0;
}
