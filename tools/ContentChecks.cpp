/*
 * Finds assets by walking folders, database entries and area files, and asks the engine to load
 * them, so that the loaders themselves report what is missing or broken. The checks for a single
 * name do the loading, through LoadNow or the shader handles; the checks for folders, entry types
 * and areas gather names and hand them on. Handles are mostly local, so a resource is given back
 * when its check ends, while the effect check keeps its resources referenced. The collision and
 * model change checks also compare walk grids and write their own log lines.
 * AddContentCheckHandlers ties the checks to console commands.
 */
#include "tools/ContentChecks.h"

#include "client/GameClient.h"
#include "content/AnimationResource.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "content/ModelResource.h"
#include "content/ShaderHandles.h"
#include "content/Skin.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "render/GraphicsSystem.h"
#include "render/Shader.h"
#include "world/area/AreaDefinition.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"

#include <numeric>
#include <vector>

namespace
{
// Resources the effect check keeps loaded when there is no game client to hold them.
std::vector<ResourceHandle>& KeptWithoutClient()
{
    // A function-local static is built on first use and lasts until the program ends, so the
    // handles in it keep their resources referenced for the rest of the run.
    static std::vector<ResourceHandle> kept;
    return kept;
}

// Unlike LoadNow, the path without a client requests the resource and does not wait for it. With a
// client, the client takes over the keeping and nothing is added to the list above.
void KeepLoaded(const std::string& name)
{
    if (g_gameClient)
    {
        g_gameClient->KeepResourceLoaded(name);
        return;
    }
    if (!g_resourceManager)
        return;
    // The empty handle is put in the list first and Request then fills that element, so the
    // reference belongs to the list from the start.
    KeptWithoutClient().emplace_back();
    g_resourceManager->Request(name, KeptWithoutClient().back());
}

// Requests the name and waits for its load; the reference goes when the caller's handle does. A name
// of no resource type (a skill's "Explosion 1" flag read as a model) is not one to load: requesting
// it would end the run as a missing critical file.
void LoadNow(const std::string& name, ResourceHandle& handle)
{
    if (!g_resourceManager || name.empty() || !g_resourceManager->FindType(name))
        return;
    g_resourceManager->Request(name, handle);
    // Get waits for the load. Its result is dropped because a caller that needs the object calls
    // Get on the handle again and tests the type with dynamic_cast.
    if (handle.IsValid())
        handle.Get();
}

// A selector whose directory is empty, such as an expansion folder that was not set up, lists
// nothing, so callers can name both asset folders without testing for them. ListAreaFiles passes
// one vector for two listings, which relies on names being added to what it already holds.
void ListAssetFiles(const char* folder, const char* extension, DirectorySelector selector, bool recurse,
                    std::vector<std::string>& out)
{
    if (g_fileSystem && !g_fileSystem->GetDirectory(selector).empty())
        g_fileSystem->ListFiles(folder, extension, out, selector, recurse, true, false);
}

// Does nothing without a database. The next entry is looked up after check has returned, so a
// check must leave the entry it was given in the database.
template <class Check> void ForEachEntryOfType(const char* typeName, Check check)
{
    if (!g_database)
        return;
    const int type = g_database->TypeIndex(typeName);
    for (DatabaseEntry* entry = g_database->FirstEntryOfType(type); entry;
         entry = g_database->NextEntryOfType(entry))
        check(entry);
}

// Case is ignored, so "LoopSound" matches "loopSound".
bool IsNamed(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (CompareNoCase(name, candidate) == 0)
            return true;
    return false;
}

// The model of a handle, waiting for its load; none for another kind of resource.
ModelResource* ModelOf(const ResourceHandle& handle)
{
    return handle.IsValid() ? dynamic_cast<ModelResource*>(handle.Get()) : nullptr;
}

// How many separate walkable regions the collision grid of the level's block 0 holds.
int CountWalkRegions(Level& level, int width, int height)
{
    // Union-find over the cells: each cell k + j * width starts as its own region, and open
    // neighbours are merged. Cells are joined by their sides, not by their corners, so two open
    // cells that touch only diagonally stay separate.
    std::vector<int> parent(size_t(width * height));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int cell)
    {
        // Each step points the cell at its grandparent, which shortens the chain for later lookups
        // without changing which root it ends at.
        while (parent[size_t(cell)] != cell)
            cell = parent[size_t(cell)] = parent[size_t(parent[size_t(cell)])];
        return cell;
    };
    // The blocked state is read once per cell up front, because the merge loop looks at a cell
    // again from each of its neighbours.
    std::vector<bool> blocked(parent.size());
    for (int j = 0; j < height; ++j)
        for (int k = 0; k < width; ++k)
            blocked[size_t(k + j * width)] = level.IsGridCellWalkBlocked(k, j);
    // Starts with every cell as a region, then loses one for each blocked cell and one for each
    // merge of two different regions. A 3 by 1 grid with the middle cell blocked goes from 3 to 2
    // and has no merges, so it has 2 regions; an open 2 by 2 grid goes from 4 through three merges
    // to 1. A grid that is blocked throughout gives 0.
    int count = width * height;
    for (int j = 0; j < height; ++j)
        for (int k = 0; k < width; ++k)
        {
            const int cell = k + j * width;
            if (blocked[size_t(cell)])
            {
                --count;
                continue;
            }
            const int neighbours[4][2] = {{k - 1, j}, {k + 1, j}, {k, j - 1}, {k, j + 1}};
            for (const auto& n : neighbours)
            {
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height)
                    continue;
                const int other = n[0] + n[1] * width;
                if (blocked[size_t(other)])
                    continue;
                const int a = find(cell), b = find(other);
                // Each open pair is met twice, once from either side. The second time both cells
                // already share a root, and without this test the count would drop again.
                if (a != b)
                {
                    parent[size_t(b)] = a;
                    --count;
                }
            }
        }
    return count;
}

void ListAreaFiles(std::vector<std::string>& out)
{
    ListAssetFiles("", "ara", kAssetDir, true, out);
    ListAssetFiles("", "ara", kExpansionAssetDir, true, out);
}
} // namespace

// Loads the texture that each stage shows at time 0. An invalid handle or a resource that is not a
// Shader is passed over. With a graphics system the texture goes through GetLoadedTexture; without
// one, waiting on the handle still runs the load.
void CheckShaderTextures(const ResourceHandle& shaderHandle)
{
    auto* shader = shaderHandle.IsValid() ? dynamic_cast<Shader*>(shaderHandle.Get()) : nullptr;
    if (!shader)
        return;
    for (const auto& stage : shader->stages)
    {
        if (!stage)
            continue;
        const ResourceHandle* texture = ShaderStageInstance::GetAnimatedTexture(*stage, true, 0.0f);
        if (texture && texture->IsValid() && g_graphicsSystem)
            g_graphicsSystem->GetLoadedTexture(*texture);
        else if (texture && texture->IsValid())
            texture->Get();
    }
}

void CheckTextureName(const std::string& name)
{
    if (name.empty() || !g_shaderHandles)
        return;
    ResourceHandle handle;
    g_shaderHandles->SetShaderHandle(name, handle, ShaderKind::Interface);
    CheckShaderTextures(handle);
    // The reference is dropped once the textures have been checked, so going through a whole
    // folder does not hold each shader through this handle.
    handle.Release();
}

// The name is used as it stands, without a folder put before it, unlike the model, sound and
// effect checks. Loading the skin is not enough: its surfaces name shaders, whose textures are
// checked in turn.
void CheckSkin(const std::string& name)
{
    if (name.empty())
        return;
    ResourceHandle handle;
    LoadNow(name, handle);
    auto* skin = handle.IsValid() ? dynamic_cast<Skin*>(handle.Get()) : nullptr;
    if (!skin)
        return;
    for (const SkinSurface& surface : skin->GetSurfaces())
        CheckShaderTextures(surface.shader);
}

// The name is taken relative to Sounds, as animation events give it. Database sound fields go
// through CheckFile instead, which adds no folder.
void CheckSound(const std::string& name)
{
    if (FindExtension(name, 0) < 0)
        return;
    ResourceHandle handle;
    LoadNow(FileSystem::MakeAssetPath("Sounds", name), handle);
}

void CheckEffect(const std::string& name)
{
    if (FindExtension(name, 0) < 0)
        return;
    ResourceHandle handle;
    LoadNow(FileSystem::MakeAssetPath("Effects", name), handle);
}

void CheckFile(const std::string& name)
{
    if (FindExtension(name, 0) < 0)
        return;
    ResourceHandle handle;
    LoadNow(name, handle);
}

// Goes beyond the model file itself: asks for its skeleton, mesh and animations, then the sounds
// and effects named by the animations' client events, and last the skin's textures. A name that
// does not lead to a ModelResource ends the check early.
void CheckModel(const std::string& name)
{
    if (name.empty())
        return;
    ResourceHandle handle;
    LoadNow(FileSystem::MakeAssetPath("Models", name), handle);
    ModelResource* model = ModelOf(handle);
    if (!model)
        return;
    model->GetSkeleton();
    model->GetMesh();
    for (int index = 0; index < model->GetAnimationCount(); ++index)
    {
        const ModelAnimation* animation = model->GetAnimationByIndex(index);
        if (!animation)
            continue;
        animation->GetAnimationResource();
        const int frames = animation->GetFrameCount();
        // Events are visited by frame, from -1 up to and including the frame count, so 10 frames
        // mean 12 passes. An event on a frame outside that range is not checked, and events that
        // share a frame keep their stored order.
        for (int frame = -1; frame <= frames; ++frame)
            for (const AnimationEvent& event : animation->m_clientEvents)
            {
                if (event.frame != frame || event.parameters.empty())
                    continue;
                // The event name decides which folder its first parameter is looked up in: Sounds
                // for the sound events, Effects for the listed swipe, effect and beam events.
                // Other events are ignored.
                if (IsNamed(event.name, {"sound", "loopSound"}))
                    CheckSound(event.parameters[0]);
                else if (IsNamed(event.name,
                                 {"startSwipe", "stopSwipe", "startAttachedSwipe", "stopAttachedSwipe",
                                  "startClientModelSwipe", "stopClientModelSwipe", "spawnEffect",
                                  "startEffect", "stopEffect", "startBeam", "stopBeam"}))
                    CheckEffect(event.parameters[0]);
            }
    }
    if (const Skin* skin = model->GetSkin())
        for (const SkinSurface& surface : skin->GetSurfaces())
            if (surface.shader.IsValid() && g_graphicsSystem)
                g_graphicsSystem->GetTextureInfo(surface.shader);
}

void CheckEffects()
{
    for (const char* extension : {"eff", "bem", "swp"})
    {
        // The list is made anew for each extension, so files found for one are not requested again
        // with the next.
        std::vector<std::string> files;
        ListAssetFiles("Effects", extension, kAssetDir, false, files);
        for (const std::string& file : files)
            KeepLoaded(FileSystem::MakeAssetPath("Effects", file));
    }
}

void CheckTextures()
{
    // Textures are also looked for under Models, and both source and compressed files are listed.
    // A texture present in both forms is therefore checked once under each name.
    for (const char* folder : {"Textures", "Models"})
        for (const char* extension : {"tga", "ctx"})
        {
            std::vector<std::string> files;
            ListAssetFiles(folder, extension, kAssetDir, true, files);
            for (const std::string& file : files)
                CheckTextureName(file);
        }
}

void CheckItems()
{
    ForEachEntryOfType("Item", [](DatabaseEntry* e)
                       { CheckTextureName(DatabaseEntry::GetString(e, "TextureName")); });
}

void CheckStatusEffects()
{
    ForEachEntryOfType("StatusEffect", [](DatabaseEntry* e)
                       { CheckTextureName(DatabaseEntry::GetString(e, "TextureName")); });
}

// An archetype names the model and a type names the skin, so the two entry types are walked
// separately.
void CheckMonsters()
{
    ForEachEntryOfType("MonsterArchetype",
                       [](DatabaseEntry* e) { CheckModel(DatabaseEntry::GetString(e, "ModelName")); });
    ForEachEntryOfType("MonsterType",
                       [](DatabaseEntry* e) { CheckSkin(DatabaseEntry::GetString(e, "SkinName")); });
}

void CheckProjectiles()
{
    ForEachEntryOfType("Projectile",
                       [](DatabaseEntry* e) { CheckModel(DatabaseEntry::GetString(e, "ModelName")); });
}

void CheckModels()
{
    for (DirectorySelector selector : {kAssetDir, kExpansionAssetDir})
    {
        std::vector<std::string> files;
        ListAssetFiles("", "mdl", selector, true, files);
        for (const std::string& file : files)
            CheckModel(file);
    }
}

// Tries a fixed set of keys on each entry whatever its type, so a key that an entry lacks has to
// read as a name the checks skip. The range is inclusive at both ends.
void CheckDatabase(int startIndex, int endIndex)
{
    if (!g_database)
        return;
    const std::vector<DatabaseEntry*>& entries = g_database->Entries();
    const int count = int(entries.size());
    startIndex = std::max(startIndex, 0);
    // An empty database ends here as well, since a start of 0 is then already equal to the count.
    if (startIndex >= count)
    {
        LogPrint("Start index out of range");
        return;
    }
    // Callers pass 0x7fffffff to mean "to the end". With 500 entries that becomes 499, which also
    // keeps the loop's index from overflowing.
    endIndex = std::min(endIndex, count - 1);
    for (int index = startIndex; index <= endIndex; ++index)
    {
        const DatabaseEntry* e = entries[size_t(index)];
        if (!e)
            continue;
        for (const char* key :
             {"ModelName", "UseModelName", "EffectModelName", "DeathEffect", "EffectName", "Explosion"})
            CheckModel(DatabaseEntry::GetString(e, key));
        // This key can hold several names, so it is read as a list and each model is checked by
        // itself.
        std::vector<std::string> randomModels;
        DatabaseEntry::GetStrings(e, "RandomModelName", randomModels);
        for (const std::string& name : randomModels)
            CheckModel(name);
        for (const char* key : {"TextureName", "Texture", "BlipTexture", "ScreenLayerTexture",
                                "SkinTextureNameMale", "SkinTextureNameFemale", "SkinTextureNamePriest",
                                "SkinTextureNameWarrior", "SkinTextureNameRogue", "SkinTextureNameMage"})
            CheckTextureName(DatabaseEntry::GetString(e, key));
        CheckSkin(DatabaseEntry::GetString(e, "SkinName"));
        for (const char* key : {"DropSoundName", "SoundName", "TrapSound", "OnSightSound", "IdleSound",
                                "PainSound", "Music", "SoundFileName"})
            CheckFile(DatabaseEntry::GetString(e, key));
    }
    // Both ends count, hence the + 1: entries 10 to 19 are reported as 10.
    LogPrint(FormatString("Checked %d of %d entries\n", endIndex - startIndex + 1, count));
}

void CheckAreas()
{
    std::vector<std::string> files;
    ListAreaFiles(files);
    for (const std::string& file : files)
    {
        ResourceHandle handle;
        LoadNow(file, handle);
        auto* area = handle.IsValid() ? dynamic_cast<AreaResource*>(handle.Get()) : nullptr;
        if (!area)
            continue;
        // An area names its tiles by texture and its objects by model, so each list goes to the
        // matching check.
        for (const TileDef& tile : area->tiles)
            CheckTextureName(tile.name);
        for (const ObjectDef& object : area->objects)
            CheckModel(object.name);
    }
}

// Shows each block of each area alone in a scratch level and counts the separate walkable regions
// in its grid. Resources acquired for an area are paired with a release at the end.
void CheckAreaCollision()
{
    const LevelGeometry g = CurrentLevelGeometry();
    const int width = g.blockCellsX, height = g.blockCellsY;
    std::vector<std::string> files;
    ListAreaFiles(files);
    // One level for the whole run, each block shown in it alone; the areas are given back at the end.
    auto level = std::make_unique<Level>();
    ResourceHandle handle;
    std::vector<ResourceHandle> acquired;
    for (const std::string& file : files)
    {
        LoadNow(file, handle);
        auto* area = handle.IsValid() ? dynamic_cast<AreaResource*>(handle.Get()) : nullptr;
        if (!area)
            continue;
        area->AcquireResources();
        // The copy keeps the area referenced after handle has moved on to the next file, so that
        // its release can be made later.
        acquired.push_back(handle);
        for (int block = 0; block < area->BlockCount(); ++block)
        {
            const AreaBlock* record = area->GetBlock(block);
            if (!record)
                continue;
            level->ShowAreaBlock(area, block);
            // The grid has to be worked out again for the block just shown; otherwise the count
            // could be taken from the previous block's cells.
            level->InvalidateCollision();
            // 0 passes as well as 1: a block with no walkable cell has nothing that is cut off.
            if (CountWalkRegions(*level, width, height) > 1)
                LogDeveloper(FormatString("Collision issue in area %s block %s\n", file.c_str(),
                                          record->name.c_str()));
        }
    }
    // The level goes first because it still shows a block of the last area, whose resources are
    // given back below.
    level.reset();
    handle.Release();
    for (ResourceHandle& area : acquired)
        if (auto* resource = dynamic_cast<AreaResource*>(area.Get()))
            resource->ReleaseResources();
}

void CheckLevelModelChanges()
{
    const int perTile = CurrentLevelGeometry().cellsPerTile;
    ForEachEntryOfType(
        "Area",
        [perTile](DatabaseEntry* e)
        {
            std::vector<std::string> from, to;
            DatabaseEntry::GetStrings(e, "ModelChangeFrom", from);
            DatabaseEntry::GetStrings(e, "ModelChangeTo", to);
            // The two lists are matched by position, so with different lengths the pairs cannot be
            // trusted and the entry is reported and left.
            if (from.size() != to.size())
            {
                LogDeveloper(FormatString("ModelChangeFrom/ModelChangeTo %s\n", e->Name().c_str()));
                return;
            }
            for (size_t i = 0; i < from.size(); ++i)
            {
                const std::string a = FileSystem::MakeAssetPath("Models", from[i]);
                const std::string b = FileSystem::MakeAssetPath("Models", to[i]);
                ResourceHandle ha, hb;
                LoadNow(a, ha);
                LoadNow(b, hb);
                const ModelResource* ma = ModelOf(ha);
                const ModelResource* mb = ModelOf(hb);
                if (!ma || !mb)
                    continue;
                // A size below 1 stands for one tile, so a model with width 0 matches one whose
                // width is written out as cellsPerTile.
                auto side = [perTile](int value) { return value < 1 ? perTile : value; };
                const int width = side(ma->m_collisionWidth);
                if (width != side(mb->m_collisionWidth) ||
                    side(ma->m_collisionHeight) != side(mb->m_collisionHeight))
                {
                    LogDeveloper(FormatString("ModelChange mismatch %s & %s\n", a.c_str(), b.c_str()));
                    continue;
                }
                // Grids that are not square are compared over the width both ways.
                for (int y = 0; y < width; ++y)
                    for (int x = 0; x < width; ++x)
                        if (ma->IsCollisionCellBlocked(0, x, y) != mb->IsCollisionCellBlocked(0, x, y))
                            LogDeveloper(
                                FormatString("ModelChange mismatch %s & %s\n", a.c_str(), b.c_str()));
            }
        });
}

void CheckAll()
{
    CheckEffects();
    CheckTextures();
    CheckItems();
    CheckStatusEffects();
    CheckMonsters();
    CheckProjectiles();
    CheckModels();
    // The full database pass repeats some names already met in the checks above, but reaches them
    // through more keys and entry types.
    CheckDatabase(0, 0x7fffffff);
    CheckAreas();
    CheckAreaCollision();
}

void AddContentCheckHandlers(ClientCommandHandlers& handlers)
{
    // Wraps a check without parameters in the signature the command table expects, dropping the
    // arguments.
    auto plain = [](void (*check)()) { return [check](const CommandArguments&) { check(); }; };
    handlers["test_checkEffects"] = plain(CheckEffects);
    handlers["test_checkTextures"] = plain(CheckTextures);
    handlers["test_checkItems"] = plain(CheckItems);
    handlers["test_checkStatusEffects"] = plain(CheckStatusEffects);
    handlers["test_checkMonsters"] = plain(CheckMonsters);
    handlers["test_checkProjectiles"] = plain(CheckProjectiles);
    handlers["test_checkModels"] = plain(CheckModels);
    // Missing arguments widen the range: none checks all entries, and a single 100 checks from
    // entry 100 to the last.
    handlers["test_checkDatabase"] = [](const CommandArguments& a)
    { CheckDatabase(a.size() > 0 ? CommandInt(a, 0) : 0, a.size() > 1 ? CommandInt(a, 1) : 0x7fffffff); };
    handlers["test_checkAreas"] = plain(CheckAreas);
    handlers["test_checkAreaCollision"] = plain(CheckAreaCollision);
    handlers["test_checkLevelModelChanges"] = plain(CheckLevelModelChanges);
    handlers["test_checkAll"] = plain(CheckAll);
}

void InstallContentChecks()
{
    // Only the hook is stored here. The handlers are added when the hook is called with the
    // command table.
    g_addContentCheckHandlers = AddContentCheckHandlers;
}
