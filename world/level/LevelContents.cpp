// What lives and lies in a level beyond its monster lists: per-block contents from the block flags,
// the extra spawns of world modifiers and quests, enhancements, and the display data of an activated
// layout (backgrounds, screen layers, model changes).
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/BackgroundDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "world/area/AreaDefinition.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"
#include "world/level/LevelLayout.h"

#include <algorithm>

// Answers per-block questions from the flags of the block placed in a cell, and rolls the monster
// and chest counts that depend on them. Extra spawns sit in one list where each entry carries the
// source that added it, so a source can later withdraw its entries, and a running total of chances
// follows additions and removals. The remaining methods fill the layout's display data when it is
// activated and empty it when it is deactivated. The screen layer getters read that data and give
// a neutral value when there is none.
int Level::RollBlockMonsterCount(int blockIndex, bool always, float scale)
{
    if (!layout || blockIndex < 0 || !area)
        return 0;
    // An empty cell or an index past the grid gives null here. The roll still takes place then,
    // just without the block's guarantee.
    const AreaBlock* b = BlockAt(blockIndex);
    return area->RollMonsterCount(always || (b && b->alwaysHasMonsters), scale);
}

int Level::RollBlockChestCount(int blockIndex, float scale)
{
    if (!layout || blockIndex < 0 || !area)
        return 0;
    return area->RollChestCount(IsChestBlock(blockIndex), scale);
}

bool Level::IsChestBlock(int blockIndex)
{
    const AreaBlock* b = BlockAt(blockIndex);
    return b && b->alwaysHasChest;
}

bool Level::IsSpecialRoomBlock(int blockIndex)
{
    const AreaBlock* b = BlockAt(blockIndex);
    return b && b->isSpecialRoom;
}

bool Level::IsHouseBlock(int blockIndex)
{
    // Without a layout the answer is false at once. Going on to EnsureLayout would ask the owner
    // to move the local observer here, which a plain query must not cause.
    if (!layout)
        return false;
    // A pending generation is finished first, because until then the cells hold no blocks whose
    // flags could be read.
    EnsureLayout();
    const AreaBlock* b = BlockAt(blockIndex);
    return b && b->hasHouse;
}

// Adds the type together with its parent and the chain of its children, and returns the entry of
// the last link, or null for a null type. The early return on a known type and source pair ends
// the mutual recursion: child C adds itself, then parent P, whose walk reaches C again and stops
// there. A repeated add keeps the old chance and ignores the new mult. The pointer is good only
// until the list grows again.
SpawnEntry* Level::AddSpawnEntry(MonsterType* type, float mult, const void* source)
{
    SpawnEntry* last = nullptr;
    while (type)
    {
        auto same = std::find_if(spawnEntries.begin(), spawnEntries.end(),
                                 [&](const SpawnEntry& e) { return e.type == type && e.source == source; });
        if (same != spawnEntries.end())
            return &*same;
        // Slots emptied by RemoveSpawnEntries are used again before the list grows.
        auto free = std::find_if(spawnEntries.begin(), spawnEntries.end(),
                                 [](const SpawnEntry& e) { return e.type == nullptr; });
        if (free == spawnEntries.end())
        {
            spawnEntries.emplace_back();
            free = spawnEntries.end() - 1;
        }
        // A positive chance on the type itself wins over that of its archetype. With 0 on the
        // type, 0.2 on the archetype and mult 1.5, the entry gets 0.3.
        const float base = type->SpawnChance > 0.0f ? type->SpawnChance
                           : type->Archetype        ? type->Archetype->SpawnChance
                                                    : 0.0f;
        *free = {base * mult, type, source};
        spawnChanceTotal += free->chance;
        const size_t at = size_t(free - spawnEntries.begin());
        if (type->ParentMonsterType)
            AddSpawnEntry(type->ParentMonsterType, mult, source);
        last = &spawnEntries[at]; // the parent's entry may have grown the list
        type = type->ChildMonsterType;
    }
    return last;
}

// Entries are blanked in place, not erased, so the others keep their positions. The total drops by
// exactly the chance that AddSpawnEntry added.
void Level::RemoveSpawnEntries(const void* source)
{
    for (SpawnEntry& e : spawnEntries)
        if (e.type && e.source == source)
        {
            spawnChanceTotal -= e.chance;
            e = SpawnEntry();
        }
}

// Goes straight to AddSpawnEntry, so neither the level range nor the level's own monster lists
// restrict these types.
void Level::AddModifierMonsters(const MonsterArchetype* archetype, float mult, const void* source)
{
    if (!archetype)
        return;
    for (MonsterType* type : archetype->MonsterTypes)
        AddSpawnEntry(type, mult, source);
}

bool Level::HasMonsterType(const MonsterType* type) const
{
    // The lists are searched for the parent, so a child type counts as present when its parent is.
    if (type && type->ParentMonsterType)
        type = type->ParentMonsterType;
    if (!type)
        return false;
    return std::find(candidateMonsterTypes.begin(), candidateMonsterTypes.end(), type) !=
               candidateMonsterTypes.end() ||
           std::find(monsterTypes.begin(), monsterTypes.end(), type) != monsterTypes.end();
}

// With checkLevelRange the type must suit the monster level but need not be in the level yet.
// Without it the type must already be one of the level's own, and its range is ignored.
void Level::AddMonsterSpawn(MonsterType* type, float mult, const void* source, bool checkLevelRange)
{
    if (type && type->ParentMonsterType)
        type = type->ParentMonsterType;
    if (!type)
        return;
    if (checkLevelRange)
    {
        const int offset = area ? area->MinDesiredMonsterLevelOffset : 0;
        const int higher = g_gameData ? g_gameData->MinLevelForHigherLevelMonsters : 0;
        // A positive offset is ignored while the level is under the threshold. With offset 3 and
        // threshold 10, level 5 gives 5 and level 12 gives 15; offset -3 at level 2 is held at 1.
        const int lo = offset > 0 && monsterLevel < higher ? monsterLevel : std::max(1, monsterLevel + offset);
        if (type->GetMaxLevel() < lo)
            return;
        // The type may not start above the level the area wants. Without an area this upper limit
        // does not apply.
        if (area && area->GetDesiredMonsterLevel(monsterLevel) < type->GetMinLevel(true))
            return;
    }
    else if (!HasMonsterType(type))
        return;
    AddSpawnEntry(type, mult, source);
}

void Level::AddMonsterSpawnsFromList(const std::vector<MonsterType*>& types, const void* source, float mult)
{
    for (MonsterType* t : types)
        AddMonsterSpawn(t, mult, source, true);
}

// Tries the enhancements in list order and stops at the first hit, so order matters: with a
// uniform draw from 0 to 1 and chances 0.5 and 0.5, the second comes up a quarter of the time.
// Null means no enhancement.
DatabaseEntry* Level::RollEnhancements() const
{
    if (!planetEntry)
        return nullptr;
    std::vector<std::string> names;
    std::vector<float> chances;
    DatabaseEntry::GetStrings(planetEntry, "PlanetEnhancementName", names);
    DatabaseEntry::GetFloats(planetEntry, "PlanetEnhancementChance", chances);
    // Names and chances are paired by index, so lists of different length give nothing at all.
    if (names.size() != chances.size())
        return nullptr;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (!(chances[i] > 0.0f))
            continue;
        if (g_random->Float(0) < chances[i])
            return g_database ? g_database->FindEntry(names[i]) : nullptr;
    }
    return nullptr;
}

namespace
{
// Background definitions by weight with their use caps; one pick places at most one element.
struct WeightedBackgrounds
{
    std::vector<const BackgroundDefinition*> definitions;
    std::vector<int> uses;
    float sum = 0.0f;

    explicit WeightedBackgrounds(const DatabaseEntry* areaEntry, const char* key)
    {
        std::vector<DatabaseEntry*> entries;
        DatabaseEntry::GetEntries(areaEntry, key, entries);
        for (DatabaseEntry* e : entries)
            if (const BackgroundDefinition* d = g_gameData ? g_gameData->FindBackgroundByEntry(e) : nullptr)
            {
                definitions.push_back(d);
                sum += d->Weight;
            }
        uses.assign(definitions.size(), 0);
    }

    // Walks the running weight up to a random point of the sum. With weights 1 and 3 and r = 2.5,
    // the first reaches 1 and the second 4, so the second is taken. Null is possible once the caps
    // are used up, so callers test the result.
    const BackgroundDefinition* Pick()
    {
        const float r = g_random->Float(2) * sum;
        float running = 0.0f;
        for (size_t i = 0; i < definitions.size(); ++i)
        {
            const BackgroundDefinition* d = definitions[i];
            if (d->MaxUses >= 1 && uses[i] >= d->MaxUses)
                continue;
            running += d->Weight;
            if (running >= r)
            {
                // A definition at its cap leaves the sum, to match the skip above. A MaxUses of 0
                // never equals the raised count, so such a definition stays available without
                // limit.
                if (++uses[i] == d->MaxUses)
                    sum -= d->Weight;
                return d;
            }
        }
        return nullptr;
    }
};
} // namespace

void Level::CreateBackground()
{
    if (!layout || !area || !area->Entry)
        return;
    const DatabaseEntry* e = area->Entry;
    const int minCount = DatabaseEntry::GetInt(e, "MinBackgroundElements");
    const int range = DatabaseEntry::GetInt(e, "MaxBackgroundElements") - minCount + 1;
    // With a minimum of 2 and a maximum of 5 the range is 4: a draw of 0.6 gives 2 extra, so 4
    // elements. A draw of exactly 1 would give 4 extra and is brought back to 3.
    int extra = int(g_random->Float(2) * float(range));
    if (extra == range)
        extra -= 1;
    const int count = minCount + extra;

    WeightedBackgrounds base(e, "BaseBackground");
    const float size = DatabaseEntry::GetFloat(e, "BaseBackgroundSize");
    const float distance = DatabaseEntry::GetFloat(e, "BaseBackgroundDistance");
    // A positive size keeps the grid loops moving, and a positive distance keeps the division
    // valid.
    if (size > 0.0f && distance > 0.0f && !base.definitions.empty() && g_gameData)
    {
        // With a level width of 3000 and distance 2 the end is 2012, so a size of 1024 puts tiles
        // at -512, 512 and 1536 on each axis.
        const float end = g_gameData->LevelWidth / distance + 512.0f;
        for (float y = -512.0f; y < end; y += size)
            for (float x = -512.0f; x < end; x += size)
                if (const BackgroundDefinition* d = base.Pick())
                {
                    auto element = std::make_unique<BackgroundElement>();
                    BackgroundElement::Init(*element, d);
                    element->x = x;
                    element->y = y;
                    element->size = size / 2.0f;
                    element->distance = distance;
                    element->flat = true;
                    layout->backgrounds.push_back(std::move(element));
                }
    }
    WeightedBackgrounds scattered(e, "Background");
    for (int i = 0; i < count && !scattered.definitions.empty(); ++i)
        if (const BackgroundDefinition* d = scattered.Pick())
        {
            auto element = std::make_unique<BackgroundElement>();
            BackgroundElement::Init(*element, d);
            layout->backgrounds.push_back(std::move(element));
        }
    // Farthest first. The stable sort keeps base tiles ahead of scattered elements at the same
    // distance.
    std::stable_sort(layout->backgrounds.begin(), layout->backgrounds.end(),
                     [](const auto& a, const auto& b) { return a->distance > b->distance; });

    std::vector<std::string> textures;
    std::vector<bool> foreground;
    std::vector<float> sizes, alphas, speeds;
    DatabaseEntry::GetStrings(e, "ScreenLayerTexture", textures);
    DatabaseEntry::GetBools(e, "ScreenLayerForeground", foreground);
    DatabaseEntry::GetFloats(e, "ScreenLayerSize", sizes);
    DatabaseEntry::GetFloats(e, "ScreenLayerAlpha", alphas);
    DatabaseEntry::GetFloats(e, "ScreenLayerScrollSpeed", speeds);
    const size_t n = textures.size();
    // The five lists describe the same layers by index. If one differs in length no layer is set
    // up, though the backgrounds above stay.
    if (foreground.size() != n || sizes.size() != n || alphas.size() != n || speeds.size() != n)
        return;
    layout->screenLayerTextures.resize(n);
    // A layer without a texture keeps its empty slot, so the indices still match the other lists.
    for (size_t i = 0; i < n; ++i)
        if (g_resourceManager && !textures[i].empty())
        {
            std::string name = textures[i];
            RemoveExtension(name);
            g_resourceManager->Request(name + ".sdr", layout->screenLayerTextures[i], BackgroundElement::kShaderKind);
        }
    layout->screenLayerForeground = foreground;
    layout->screenLayerSize = sizes;
    layout->screenLayerAlpha = alphas;
    layout->screenLayerScrollSpeed = speeds;
}

// CreateBackground appends to the backgrounds, so they must be emptied before the next activation
// or they would pile up.
void Level::FreeBackground()
{
    if (!layout)
        return;
    layout->backgrounds.clear();
    layout->screenLayerTextures.clear();
    layout->screenLayerForeground.clear();
    layout->screenLayerSize.clear();
    layout->screenLayerAlpha.clear();
    layout->screenLayerScrollSpeed.clear();
}

void Level::CopyModelChanges()
{
    if (!layout || !area)
        return;
    for (const ModelChange& c : area->ModelChanges)
    {
        ModelChange copy = c;
        copy.toHandle = -1;
        if (g_resourceManager && !c.to.empty())
        {
            // The reference moves from the local handle to the copy. Setting h.m_index to -1
            // leaves h nothing to give back when it goes out of scope, and DeactivateLayout
            // releases it through toHandle.
            ResourceHandle h;
            g_resourceManager->Request(c.to, h);
            copy.toHandle = h.m_index; // the copy keeps the reference until deactivation
            h.m_index = -1;
        }
        layout->modelChanges.push_back(copy);
    }
}

namespace
{
// Any layer outside the list, including a negative one, gives the fallback, so callers need no
// range check.
template <class T> T LayerValue(const std::vector<T>& list, int layer, T fallback)
{
    return layer >= 0 && layer < int(list.size()) ? list[size_t(layer)] : fallback;
}
} // namespace

bool Level::IsScreenLayerForeground(int layer) const
{
    return layout && LayerValue<bool>(layout->screenLayerForeground, layer, false);
}

float Level::GetScreenLayerSize(int layer) const
{
    return layout ? LayerValue(layout->screenLayerSize, layer, 0.0f) : 0.0f;
}

float Level::GetScreenLayerAlpha(int layer) const
{
    return layout ? LayerValue(layout->screenLayerAlpha, layer, 0.0f) : 0.0f;
}

float Level::GetScreenLayerScrollSpeed(int layer) const
{
    return layout ? LayerValue(layout->screenLayerScrollSpeed, layer, 0.0f) : 0.0f;
}
