/*
 * Turns the text of an area file into lists of tiles, edge kinds, objects and blocks, then answers
 * what a level layout needs: a block that fits four edge requirements, and the shader or model on
 * one of its tiles. Create runs Parse, which stores names and indices; the handles for those names
 * are requested by the first AcquireResources and dropped when the last user releases them. Blocks
 * refer to the shared lists by index, so new entries are appended, and removing an edge kind
 * renumbers the blocks. Tile and object indices from the text are stored unchecked and tested at
 * lookup. The setters near the end edit blocks through the same slot arithmetic as the lookups.
 */
#include "world/area/AreaResource.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ShaderBlocking.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "world/area/AreaDefinition.h"

#include <algorithm>

namespace
{
bool SameName(const std::string& a, const char* b)
{
    return CompareNoCaseCStr(a, b) == 0;
}

bool ContainsAnyNoCase(const std::string& s, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (ContainsNoCase(s, w))
            return true;
    return false;
}
} // namespace

AreaResource::AreaResource()
{
    m_keepsData = false;
    // The block size is fixed here because AddBlock sizes its arrays by it and TileSlot computes
    // slots from it. Without game data the members keep their initial values, so the game data has
    // to be loaded before an area is created. At least 1 in each direction keeps the arrays from
    // being empty.
    if (g_gameData)
    {
        m_blockWidth = std::max(1, g_gameData->BlockTileWidth);
        m_blockHeight = std::max(1, g_gameData->BlockTileHeight);
    }
}

AreaResource::~AreaResource()
{
    for (TileDef& t : tiles)
    {
        t.shader.Release();
        t.renderShader.Release();
    }
    for (ObjectDef& o : objects)
        o.handle.Release();
    // The area owns its blocks; pointers from GetBlock or AddBlock end with it.
    for (AreaBlock* b : blocks)
        delete b;
}

Resource* AreaResource::Create(const std::string& name, char* data, int size, int)
{
    AreaResource* area = new AreaResource();
    Tokenizer t;
    t.SetText(data, size);
    area->Parse(t);
    // An area without blocks is still returned: PickBlock then finds no candidate and gives -1,
    // and GetBlock gives null.
    if (area->blocks.empty())
        LogAtLevel(kLogWarning, FormatString("%s: no blocks; its levels stay empty\n", name.c_str()));
    return area;
}

Resource* AreaResource::CreateMissing(const std::string& name)
{
    LogAtLevel(kLogError, FormatString("%s: area file not found; its levels stay empty\n", name.c_str()));
    // An empty area stands in for the absent one, so the lookups work on it and report nothing
    // found.
    return new AreaResource();
}

// The text holds three counted lists (tiles, edge kinds, objects) followed by any number of
// blocks. The lists come first because blocks name their entries by position.
void AreaResource::Parse(Tokenizer& t)
{
    // Counts are only read, never trusted: each list ends where the text does.
    int count = t.ReadIntOrZero(true);
    for (int i = 0; i < count && !t.AtEnd(); ++i)
    {
        std::string name;
        if (!t.ReadToken(name, true))
            break;
        tiles.push_back({name, {}, {}, name});
    }
    count = t.ReadIntOrZero(true);
    for (int i = 0; i < count && !t.AtEnd(); ++i)
    {
        std::string name;
        if (!t.ReadToken(name, true))
            break;
        edgeKinds.push_back(name);
    }
    // Must follow the edge kind list, since the search for closed blocks at the end of this method
    // compares with the index found here.
    IndexEdgeKinds();
    count = t.ReadIntOrZero(true);
    for (int i = 0; i < count && !t.AtEnd(); ++i)
    {
        std::string name;
        if (!t.ReadToken(name, true))
            break;
        objects.push_back({name, {}});
    }

    std::string token;
    while (t.ReadToken(token, true))
    {
        // Anything between blocks is skipped until the next "block", which is matched with its
        // exact case.
        if (token != "block")
            continue;
        AreaBlock* b = AddBlock();
        b->name = t.ReadString(true);
        t.ReadFloat(b->weight, false);
        t.ReadInt(b->openEdges, false);
        t.ReadInt(b->maxUse, false);
        // Each yes/no value is assigned only when a number was read, so a missing one leaves the
        // block's default in place.
        int flag = 0;
        if (t.ReadInt(flag, false))
            b->alwaysHasMonsters = flag != 0;
        if (t.ReadInt(flag, false))
            b->alwaysHasChest = flag != 0;
        if (t.ReadInt(flag, false))
            b->isSpecialRoom = flag != 0;
        if (t.ReadInt(flag, false))
            b->hasHouse = flag != 0;
        t.ReadInt(b->typeIndex, false);
        t.ReadToken(token, true); // the "{", consumed whatever it is
        // Tiles are read in storage order, which starts with the highest row: the first value
        // lands in slot 0, the one TileSlot gives for column 0 of row height - 1.
        for (int& tile : b->tiles)
            tile = t.ReadIntOrZero(true);
        for (int& edge : b->edges)
            edge = t.ReadIntOrZero(true);
        // One object per group of column, row, object index and facing, up to the closing brace. A
        // second object on the same tile replaces the first.
        while (t.ReadToken(token, true) && token != "}")
        {
            int column = atoi(token.c_str());
            int row = t.ReadIntOrZero(false);
            int object = t.ReadIntOrZero(false);
            int facing = t.ReadIntOrZero(false);
            // The row in the file counts in storage order, opposite to the row TileSlot takes. In
            // a block 4 wide and 3 high, file column 1, row 0 is slot 1, which TileSlot gives for
            // column 1, row 2. The range test keeps a bad position from writing outside the array.
            if (column >= 0 && column < m_blockWidth && row >= 0 && row < m_blockHeight)
                b->tileObjects[size_t(row * m_blockWidth + column)] = {object, facing};
        }
    }
    closedBlocks.clear();
    // Without a "closed" kind the index is -1, and no block may count as closed by matching that.
    if (closed >= 0)
        for (int i = 0; i < int(blocks.size()); ++i)
        {
            const int* e = blocks[size_t(i)]->edges;
            if (e[0] == closed && e[1] == closed && e[2] == closed && e[3] == closed)
                closedBlocks.push_back(i);
        }
}

// Finds the indices of the edge kinds that EdgeMatches treats specially. It has to run again after
// each change to edgeKinds, because both the named indices and openEdgeKinds are positions in that
// list.
void AreaResource::IndexEdgeKinds()
{
    openEdgeKinds.clear();
    int* named[] = {&levelEdgeClosed, &levelEdgeOpen, &levelBottleneck, &closed, &door, &wall,
                    &bottomOpen, &leftOpen, &cornerOnly, &middleOpen, &open};
    const char* names[] = {"levelEdgeClosed", "levelEdgeOpen", "levelBottleneck", "closed", "door", "wall",
                           "bottomOpen", "leftOpen", "cornerOnly", "middleOpen", "open"};
    // Names absent from the list must end as -1 and not keep an index from an earlier run.
    for (int* n : named)
        *n = -1;
    for (int i = 0; i < int(edgeKinds.size()); ++i)
    {
        // Any name containing "open" counts, so bottomOpen, leftOpen, middleOpen and levelEdgeOpen
        // are in this list as well as open itself.
        if (ContainsNoCase(edgeKinds[size_t(i)], "open"))
            openEdgeKinds.push_back(i);
        for (size_t r = 0; r < std::size(names); ++r)
            if (SameName(edgeKinds[size_t(i)], names[r]))
            {
                *named[r] = i;
                break;
            }
    }
}

AreaBlock* AreaResource::GetBlock(int index) const
{
    // Callers may pass the -1 that PickBlock and PickClosedBlock give for no block; it comes back
    // as null.
    return index >= 0 && index < int(blocks.size()) ? blocks[size_t(index)] : nullptr;
}

bool AreaResource::IsOpenKind(int kind) const
{
    return std::find(openEdgeKinds.begin(), openEdgeKinds.end(), kind) != openEdgeKinds.end();
}

// Tells whether a block edge of kind k meets the requirement r, which is either one of the edgereq
// values or an edge kind index. The relation is not symmetric, so the two arguments cannot be
// swapped.
bool AreaResource::EdgeMatches(int r, int k) const
{
    switch (r)
    {
    case edgereq::kAny:
        // Even the loosest requirement keeps out the three level-edge kinds; those have to be
        // asked for by their own requirement.
        return k != levelEdgeClosed && k != levelEdgeOpen && k != levelBottleneck;
    case edgereq::kEdgeOpen:
        return k == levelEdgeOpen;
    case edgereq::kEdgeClosed:
        return k == levelEdgeClosed || k == closed;
    case edgereq::kBottleneck:
        return k == levelBottleneck || k == middleOpen;
    case edgereq::kAnyOpen:
        return IsOpenKind(k);
    case edgereq::kOpenOrClosed:
        return IsOpenKind(k) || k == levelEdgeClosed || k == closed;
    default:
        break;
    }
    // Door and wall accept whatever kAny accepts.
    if (r == door || r == wall)
        return EdgeMatches(edgereq::kAny, k);
    if (r == bottomOpen)
        return k == bottomOpen || k == cornerOnly || k == door || k == wall;
    if (r == leftOpen)
        return k == leftOpen || k == cornerOnly || k == door || k == wall;
    // The strict case: cornerOnly takes neither itself nor door nor wall, unlike the two cases
    // above.
    if (r == cornerOnly)
        return k == bottomOpen || k == leftOpen;
    // Other kinds need their own kind, or a door or wall.
    return k == r || k == door || k == wall;
}

float AreaResource::CandidateWeight(const AreaBlock& b, const std::vector<int>& uses, int index, bool allowLimited,
                                    const std::vector<float>& typeMults) const
{
    // A maxUse below 1 means no limit. Limited blocks drop out when their uses are spent, or
    // altogether when the caller does not allow them. The uses list must already cover index,
    // which PickBlock sees to.
    if (b.maxUse >= 1 && (!allowLimited || uses[size_t(index)] >= b.maxUse))
        return 0.0f;
    float w = b.weight;
    // A type index outside the multiplier list leaves the weight as it is.
    if (b.typeIndex >= 0 && b.typeIndex < int(typeMults.size()))
        w *= typeMults[size_t(b.typeIndex)];
    return w;
}

// Weighted random choice among the blocks whose four edges all meet the requirements in q. The
// caller keeps uses across calls so that maxUse holds over a whole layout; the chosen block is
// counted here.
int AreaResource::PickBlock(const int q[4], std::vector<int>& uses, bool allowLimited,
                            const std::vector<float>& typeMults) const
{
    if (uses.size() != blocks.size())
        uses.resize(blocks.size(), 0);
    std::vector<std::pair<int, float>> candidates;
    float sum = 0.0f;
    for (int i = 0; i < int(blocks.size()); ++i)
    {
        const AreaBlock& b = *blocks[size_t(i)];
        float w = CandidateWeight(b, uses, i, allowLimited, typeMults);
        // Written as a negation so that a NaN weight is dropped along with zero and negative ones.
        if (!(w > 0.0f))
            continue;
        bool fits = true;
        for (int e = 0; e < 4 && fits; ++e)
            fits = EdgeMatches(q[e], b.edges[e]);
        if (fits)
        {
            candidates.push_back({i, w});
            sum += w;
        }
    }
    // Returns before the draw, so a failed search does not advance the random stream.
    if (candidates.empty())
        return -1;
    // With weights 1 and 3 the sum is 4; a draw of 0.5 gives target 2, the running sum goes 1,
    // then 4, and the second block is taken.
    float target = g_random->Float(2) * sum;
    float running = 0.0f;
    for (const auto& c : candidates)
    {
        running += c.second;
        if (running >= target)
        {
            uses[size_t(c.first)] += 1;
            return c.first;
        }
    }
    return -1;
}

int AreaResource::PickClosedBlock() const
{
    if (closedBlocks.empty())
        return -1;
    int n = int(closedBlocks.size());
    int i = int(g_random->Float(2) * float(n));
    // The clamp covers a draw that reaches 1: with 3 blocks, 0.5 gives index 1, while 1.0 would
    // give 3 and is held at 2.
    return closedBlocks[size_t(std::min(i, n - 1))];
}

bool AreaResource::IsEdgePassable(int block, int edge) const
{
    const AreaBlock* b = GetBlock(block);
    // Reads the block's stored openEdges mask, bit 0 for edge 0, and not the edge kinds; the two
    // agree only as far as the file or ComputeOpenEdgeMask made them.
    return b && edge >= 0 && edge < 4 && (b->openEdges >> edge & 1) != 0;
}

void AreaResource::AcquireResources()
{
    // Every call counts as a user, even when the resources are loaded already, so each one needs
    // its own ReleaseResources.
    users += 1;
    if (loaded)
        return;
    for (TileDef& t : tiles)
        SetShaderHandleFromName(t.name, t.shader);
    for (ObjectDef& o : objects)
        if (g_resourceManager && !o.name.empty())
            g_resourceManager->Request(o.name, o.handle);
    // Needs the tile shaders requested above, because it copies and compares their handles.
    ApplyGroundDetail();
    loaded = true;
}

void AreaResource::ReleaseResources()
{
    users -= 1;
    if (!loaded || users >= 1)
        return;
    for (TileDef& t : tiles)
    {
        t.shader.Release();
        t.renderShader.Release();
        // Undoes the ground detail replacement in the names too, matching the render handles just
        // released.
        t.renderName = t.name;
    }
    for (ObjectDef& o : objects)
        o.handle.Release();
    loaded = false;
}

// Chooses what each tile is drawn with, from a database entry that pairs "Replace" names with
// "With" names. The tile's own shader and name are never changed, so the method can run again for
// another detail setting.
void AreaResource::ApplyGroundDetail()
{
    // Starting from the tile's own shader removes the replacements of an earlier run, and is the
    // result when no entry is found.
    for (TileDef& t : tiles)
    {
        t.renderShader = t.shader;
        t.renderName = t.name;
    }
    int detail = 0;
    const UserVar* var = g_userVarSystem ? g_userVarSystem->Find("r_groundDetail") : nullptr;
    if (var)
        detail = var->GetInt();
    else
        LogPrint("Trying to reference a userVar before it has been set up!\n");
    std::string fileName = GetName();
    size_t slash = fileName.find_last_of('/');
    if (slash != std::string::npos)
        fileName = fileName.substr(slash + 1);
    RemoveExtension(fileName);
    static const char* const kLevels[] = {"Low", "Medium", "High"};
    // File "areas/forest.x" with detail 2 looks for "GroundDetailforestHigh". A detail outside 0
    // to 2 adds no suffix; a missing variable counts as 0, "Low".
    std::string entryName = "GroundDetail" + fileName + (detail >= 0 && detail <= 2 ? kLevels[detail] : "");
    DatabaseEntry* entry = g_database ? g_database->FindEntry(entryName) : nullptr;
    if (!entry)
        return;
    std::vector<std::string> replace;
    std::vector<std::string> with;
    DatabaseEntry::GetStrings(entry, "Replace", replace);
    DatabaseEntry::GetStrings(entry, "With", with);
    auto find = [this](const std::string& name) -> TileDef*
    {
        for (TileDef& t : tiles)
            if (CompareNoCase(t.name, name) == 0)
                return &t;
        return nullptr;
    };
    // Names without a partner in the other list are ignored, as are pairs naming a tile this area
    // lacks.
    for (size_t i = 0; i < replace.size() && i < with.size(); ++i)
    {
        TileDef* a = find(replace[i]);
        TileDef* b = find(with[i]);
        if (!a || !b)
            continue;
        // Without a renderer the handles are all none: the names carry the replacement.
        for (TileDef& t : tiles)
            if (t.renderName == a->name && t.renderShader.Index() == a->shader.Index())
            {
                t.renderShader = b->shader;
                t.renderName = b->name;
            }
    }
}

int AreaResource::TileSlot(int column, int row) const
{
    if (column < 0 || column >= m_blockWidth || row < 0 || row >= m_blockHeight)
        return -1;
    // Rows are stored from the highest down: in a block 4 wide and 3 high, column 1, row 0 is slot
    // (3 - 1 - 0) * 4 + 1 = 9.
    return (m_blockHeight - 1 - row) * m_blockWidth + column;
}

int AreaResource::GetTileIndex(int block, int column, int row) const
{
    const AreaBlock* b = GetBlock(block);
    int slot = TileSlot(column, row);
    if (!b || slot < 0)
        return -1;
    int tile = b->tiles[size_t(slot)];
    // Gives -1 for an empty tile and for an index the tile list does not reach, so callers can
    // index tiles without a further test.
    return tile >= 0 && tile < int(tiles.size()) ? tile : -1;
}

ResourceHandle AreaResource::GetTileShader(int block, int column, int row, const std::vector<bool>* burned,
                                           int tileNumber) const
{
    ResourceHandle out;
    int tile = GetTileIndex(block, column, row);
    if (tile < 0)
        return out;
    const TileDef& def = tiles[size_t(tile)];
    // tileNumber indexes the burned list and is separate from the position within the block. The
    // burned shader is looked up by the render name, so it follows a ground detail replacement.
    // Without a named burned shader the normal one is used.
    if (burned && tileNumber >= 0 && tileNumber < int(burned->size()) && (*burned)[size_t(tileNumber)] &&
        g_shaderBlocking)
        if (const ShaderBlockingFlags* flags = g_shaderBlocking->Find(def.renderName))
            if (!flags->burnedShader.empty())
            {
                SetShaderHandleFromName(flags->burnedShader, out);
                return out;
            }
    out = def.renderShader;
    return out;
}

const std::string& AreaResource::GetTileShaderName(int block, int column, int row) const
{
    // Static so that a reference can be returned for an empty tile. Other results refer to the
    // tile's own string, so copy the name if it must outlast a change to the tiles.
    static const std::string kNone;
    int tile = GetTileIndex(block, column, row);
    return tile < 0 ? kNone : tiles[size_t(tile)].renderName;
}

// The first change of the model named; the hash sorts out most names before the text is compared.
const ModelChange* FindModelChange(const std::vector<ModelChange>& changes, const std::string& name)
{
    const int hash = StringHashNoCase(name);
    for (const ModelChange& c : changes)
        if (c.fromHash == hash && CompareNoCase(c.from, name) == 0)
            return &c;
    return nullptr;
}

int AreaResource::GetTileObject(int block, int column, int row, const std::vector<ModelChange>* changes,
                                ResourceHandle& handle, int& facing) const
{
    // Released first so that every early return leaves no handle; facing, however, is untouched
    // when -1 is returned.
    handle.Release();
    const AreaBlock* b = GetBlock(block);
    int slot = TileSlot(column, row);
    if (!b || slot < 0)
        return -1;
    const auto& entry = b->tileObjects[size_t(slot)];
    if (entry.first < 0 || entry.first >= int(objects.size()))
        return -1;
    const ObjectDef& object = objects[size_t(entry.first)];
    if (const ModelChange* c = changes ? FindModelChange(*changes, object.name) : nullptr; c && c->toHandle >= 0)
    {
        // Setting the index directly takes no reference, so one is added for the caller's handle
        // to give back on release.
        handle.m_index = c->toHandle;
        if (g_resourceManager)
            g_resourceManager->AddRef(c->toHandle);
    }
    if (!handle.IsValid())
        handle = object.handle;
    facing = entry.second;
    // The index is that of the object placed in the block, even when the handle is a swapped
    // model.
    return entry.first;
}

ResourceHandle AreaResource::GetObjectHandle(int object) const
{
    ResourceHandle out;
    if (object >= 0 && object < int(objects.size()))
        out = objects[size_t(object)].handle;
    return out;
}

std::string AreaResource::GetEdgeKindName(int kind) const
{
    return kind >= 0 && kind < int(edgeKinds.size()) ? edgeKinds[size_t(kind)] : std::string();
}

std::string AreaResource::GetTileName(int index) const
{
    return index >= 0 && index < int(tiles.size()) ? tiles[size_t(index)].name : std::string();
}

std::string AreaResource::GetObjectName(int index) const
{
    return index >= 0 && index < int(objects.size()) ? objects[size_t(index)].name : std::string();
}

void AreaResource::ComputeOpenEdgeMask(AreaBlock& block) const
{
    int mask = 0;
    // Secret and bottleneck edges count as passable here, though IsOpenKind covers only names with
    // "open". Edges named open, closed, levelBottleneck, wall set bits 0 and 2, giving mask 5.
    for (int e = 0; e < 4; ++e)
        if (ContainsAnyNoCase(GetEdgeKindName(block.edges[e]), {"open", "secret", "bottleneck"}))
            mask |= 1 << e;
    block.openEdges = mask;
}

int AreaResource::OpenEdgesFromText(const std::string& text, int mask)
{
    // Text of any other length leaves the given mask as it was.
    if (text.size() != 4)
        return mask;
    int out = 0;
    // The first character is edge 0, so "1010" becomes 5, and OpenEdgesToText turns 5 back into
    // "1010".
    for (int i = 0; i < 4; ++i)
        if (text[size_t(i)] == '1')
            out |= 1 << i;
    return out;
}

std::string AreaResource::OpenEdgesToText(int mask)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += (mask >> i & 1) ? '1' : '0';
    return out;
}

AreaBlock* AreaResource::AddBlock()
{
    AreaBlock* b = new AreaBlock();
    // Every tile starts empty: -1 is outside both lists, so lookups report nothing until a tile or
    // object is set.
    b->tiles.assign(size_t(m_blockWidth * m_blockHeight), -1);
    b->tileObjects.assign(size_t(m_blockWidth * m_blockHeight), {-1, AreaBlock::kDefaultFacing});
    blocks.push_back(b);
    return b;
}

void AreaResource::SetTile(AreaBlock& block, int column, int row, const ResourceHandle& shader)
{
    int slot = TileSlot(column, row);
    if (slot < 0)
        return;
    int index = -1;
    // Reuses a tile with the same shader handle. Tiles from the file hold handles only after
    // AcquireResources, so that has to come before editing.
    for (int i = 0; i < int(tiles.size()) && index < 0; ++i)
        if (tiles[size_t(i)].shader.Index() == shader.Index())
            index = i;
    if (index < 0)
    {
        std::string name = shader.GetName();
        // Appended, so the indices in other blocks stay valid. The new tile is drawn with its own
        // shader until ApplyGroundDetail runs again.
        tiles.push_back({name, shader, shader, name});
        index = int(tiles.size()) - 1;
    }
    block.tiles[size_t(slot)] = index;
}

void AreaResource::SetTileObject(AreaBlock& block, int column, int row, const ResourceHandle& model, int facing)
{
    int slot = TileSlot(column, row);
    if (slot < 0)
        return;
    int index = -1;
    // The same reuse by handle as in SetTile, with the same need for acquired resources.
    for (int i = 0; i < int(objects.size()) && index < 0; ++i)
        if (objects[size_t(i)].handle.Index() == model.Index())
            index = i;
    if (index < 0)
    {
        objects.push_back({model.GetName(), model});
        index = int(objects.size()) - 1;
    }
    block.tileObjects[size_t(slot)] = {index, facing};
}

void AreaResource::ClearTileObject(AreaBlock& block, int column, int row)
{
    int slot = TileSlot(column, row);
    // Only the placement goes: the object stays in the shared list, where other blocks may refer
    // to it by index.
    if (slot >= 0)
        block.tileObjects[size_t(slot)].first = -1;
}

void AreaResource::AddEdgeKind(const std::string& name)
{
    // Compared with exact case, while IndexEdgeKinds ignores case when it assigns the named kinds.
    if (std::find(edgeKinds.begin(), edgeKinds.end(), name) != edgeKinds.end())
        return;
    edgeKinds.push_back(name);
    IndexEdgeKinds();
}

void AreaResource::RemoveEdgeKind(const std::string& name)
{
    auto it = std::find(edgeKinds.begin(), edgeKinds.end(), name);
    if (it == edgeKinds.end())
        return;
    int kind = int(it - edgeKinds.begin());
    // Keeps edges pointing at the same names once the list closes up. Removing kind 2 turns 3 into
    // 2, leaves 1 alone, and sends edges of kind 2 to kind 0. The openEdges masks are not
    // recomputed.
    for (AreaBlock* b : blocks)
        for (int& e : b->edges)
        {
            if (e == kind)
                e = 0;
            else if (e > kind)
                e -= 1;
        }
    edgeKinds.erase(it);
    IndexEdgeKinds();
}

void AreaBlock::ComputeOpenEdges(const AreaResource& area)
{
    // The block holds only kind indices; the names that decide the mask belong to the area.
    area.ComputeOpenEdgeMask(*this);
}

void AreaResource::SetBlockTileTexture(int block, int column, int row, const ResourceHandle& shader)
{
    if (AreaBlock* b = GetBlock(block))
        SetTile(*b, column, row, shader);
}

void AreaResource::SetBlockTileObject(int block, int column, int row, const ResourceHandle& model, int facing)
{
    if (AreaBlock* b = GetBlock(block))
        SetTileObject(*b, column, row, model, facing);
}

void AreaResource::ClearBlockTileObject(int block, int column, int row)
{
    if (AreaBlock* b = GetBlock(block))
        ClearTileObject(*b, column, row);
}

ResourceHandle AreaResource::GetBlockTileTexture(int block, int column, int row) const
{
    ResourceHandle out;
    const int tile = GetTileIndex(block, column, row);
    // Gives the tile's own shader and not the ground detail replacement, so the handle can be
    // passed back to SetBlockTileTexture and find the same tile.
    if (tile >= 0)
        out = tiles[size_t(tile)].shader;
    return out;
}

ResourceHandle AreaResource::GetBlockTileObject(int block, int column, int row, int& facing) const
{
    ResourceHandle out;
    // Set beforehand because GetTileObject leaves facing alone when the tile has no object.
    facing = AreaBlock::kDefaultFacing;
    GetTileObject(block, column, row, nullptr, out, facing);
    return out;
}
