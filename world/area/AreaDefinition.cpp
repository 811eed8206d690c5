/*
 * Loads an area's settings from its database entry and makes the random choices that build levels
 * from them. ReadDatabase fills a definition once, and NewPlacement copies it for each use in a
 * world, with its own placement state. The roll methods leave the definition unchanged, but they
 * advance shared random streams: 0 for contents, 1 for size and spawn gate, 2 for colours and 3
 * for block types. Adding, removing or reordering a draw therefore changes later results on the
 * same stream.
 */
#include "world/area/AreaDefinition.h"

#include "gamedata/GameBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/NameGenerator.h"
#include "core/ColorTable.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

const char* const kRandomGeneratorNames[kRandomGeneratorCount] = {"Normal", "Cave", "Dungeon", "Outdoor"};

int RandomGeneratorFromName(const std::string& text)
{
    return EnumFromName(kRandomGeneratorNames, text, kRandomGeneratorCount, RandomGenerator::Normal,
                        "RandomGenerator");
}

void SetShaderHandleFromName(const std::string& shaderName, ResourceHandle& handle)
{
    // An empty name also releases the old shader, so reading an entry again cannot leave a
    // previous one in place.
    if (shaderName.empty() || !g_resourceManager)
    {
        handle.Release();
        return;
    }
    // Any extension is replaced by .sdr, so a name may be given with or without one.
    std::string resourceName = shaderName;
    RemoveExtension(resourceName);
    ResourceHandle requested;
    g_resourceManager->Request(resourceName + ".sdr", requested);
    handle = requested;
}

namespace
{
// Without a generator each draw is 0, so a test of the form Draw < chance then passes for any
// positive chance.
float Draw(int stream)
{
    return g_random ? g_random->Float(stream) : 0.0f;
}

// a + a uniform integer of [0, b - a], b when the draw reaches the end (stream 0).
int UniformInt(int a, int b)
{
    // Both ends are included: for 2 to 5 the span is 4, and a draw of 0.6 gives 2 + 2 = 4. A range
    // whose end lies below its start returns the start, without a draw if the span is 0 or less.
    const int span = b - a + 1;
    if (span <= 0)
        return a;
    const int k = int(std::floor(Draw(0) * float(span)));
    return k >= span ? b : a + k;
}

Vec3 NamedColor(const std::string& colorName)
{
    Color c;
    if (g_colorTable)
        c = g_colorTable->FindByName(colorName);
    return c.ToVec3();
}

// The ReadKey overloads are picked by the member's type when the key table is expanded in
// ReadDatabase, so a new kind of key needs an overload of its own here.
void ReadKey(const DatabaseEntry* e, const char* key, areakind::Text& out)
{
    out = DatabaseEntry::GetString(e, key);
}
void ReadKey(const DatabaseEntry* e, const char* key, areakind::Int& out)
{
    out = DatabaseEntry::GetInt(e, key);
}
void ReadKey(const DatabaseEntry* e, const char* key, areakind::Float& out)
{
    out = DatabaseEntry::GetFloat(e, key);
}
void ReadKey(const DatabaseEntry* e, const char* key, areakind::Flag& out)
{
    out = DatabaseEntry::GetInt(e, key) != 0;
}
void ReadKey(const DatabaseEntry* e, const char* key, areakind::Position& out)
{
    out = ParseVec2FromString(DatabaseEntry::GetString(e, key));
}
void ReadKey(const DatabaseEntry* e, const char* key, areakind::Texts& out)
{
    DatabaseEntry::GetStrings(e, key, out);
}
void ReadKey(const DatabaseEntry* e, const char* key, areakind::Floats& out)
{
    DatabaseEntry::GetFloats(e, key, out);
}
void ReadKey(const DatabaseEntry* e, const char* key, areakind::Ints& out)
{
    DatabaseEntry::GetInts(e, key, out);
}
} // namespace

AreaDefinition::AreaDefinition()
{
    MinDepth = 1;
    MaxDepth = 1;
}

AreaDefinition::~AreaDefinition() = default;

void AreaDefinition::ReadDatabase(DatabaseEntry* entry)
{
    // Set first, because the helpers called further down read from Entry and not from the
    // parameter.
    Entry = entry;
#define LIFESTONE_READ_AREA_KEY(kind, member) ReadKey(entry, #member, member);
#define LIFESTONE_READ_AREA_KEY_NAMED(kind, member, key) ReadKey(entry, key, member);
    // Expands to one ReadKey call per table row, using the member's name as the key unless the row
    // gives another. It must come before the steps below that check or use the members.
    LIFESTONE_AREA_KEYS(LIFESTONE_READ_AREA_KEY, LIFESTONE_READ_AREA_KEY_NAMED)
#undef LIFESTONE_READ_AREA_KEY
#undef LIFESTONE_READ_AREA_KEY_NAMED

    if (AdditionalObjectPerBlockChance >= 1.0f)
        AdditionalObjectPerBlockChance = 0.0f;
    QuestItemCounter = 0;

    // The intensity is multiplied in, so channels can exceed 1 here: white at 1.5 is stored as 1.5
    // in each. RollColor brings them back into range.
    DaySunColor = NamedColor(DatabaseEntry::GetString(entry, "DaySunColor")) *
                  DatabaseEntry::GetFloat(entry, "DaySunIntensity");
    NightSunColor = NamedColor(DatabaseEntry::GetString(entry, "NightSunColor")) *
                    DatabaseEntry::GetFloat(entry, "NightSunIntensity");
    ColorVariation = NamedColor(DatabaseEntry::GetString(entry, "ColorVariation"));
    FogColor = NamedColor(DatabaseEntry::GetString(entry, "FogColor"));

    ReadMonsterArchetypes("MonsterSpawn", MonsterSpawn);
    ReadMonsterArchetypes("DesiredMonsterSpawn", DesiredMonsterSpawn);

    for (int r = 0; r < kRarityCount; ++r)
    {
        // The rarity names are part of the database keys, so changing one in the table also
        // changes which keys are read.
        const std::string rarity = kMonsterRarityNames[r];
        MonsterChance[r] = DatabaseEntry::GetFloat(entry, "MonsterChance" + rarity);
        MonsterNightChance[r] = DatabaseEntry::GetFloat(entry, "MonsterNightChance" + rarity);
        PlanetChance[r] = DatabaseEntry::GetFloat(entry, "PlanetChance" + rarity);
    }

    RandomLevelGenerator = RandomGeneratorFromName(DatabaseEntry::GetString(entry, "RandomLevelGenerator"));

    SetShaderHandleFromName(DatabaseEntry::GetString(entry, "DefaultInLevelShader"), DefaultInLevelShader);
    SetShaderHandleFromName(DatabaseEntry::GetString(entry, "DefaultOutOfLevelShader"), DefaultOutOfLevelShader);
    SetShaderHandleFromName(DatabaseEntry::GetString(entry, "DefaultMapShader"), DefaultMapShader);

    // Emptied first so that a second read does not add the items twice. Names that the database
    // does not know are dropped.
    QuestItems.clear();
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "QuestItem", names);
    for (const std::string& item : names)
        if (DatabaseEntry* found = g_database ? g_database->FindEntry(item) : nullptr)
            QuestItems.push_back(found);

    CheckAmbientObjects();
    // The key has the opposite sense to the member: 0 allows connections and any other value
    // forbids them.
    ConnectionsAllowed = DatabaseEntry::GetInt(entry, "NoConnections") == 0;
    // The fixed seed makes the factors the same each time the same entry is read.
    ChooseBlockTypes(0);
    ReadModelChanges();
}

AreaDefinition* AreaDefinition::NewPlacement(bool replayDraws) const
{
    // The caller owns the new area. The copy shares the entry and archetype pointers with this
    // one, while the fields reset below belong to a single placement and must not carry over.
    AreaDefinition* area = new AreaDefinition(*this);
    area->Placed = false;
    area->Levels.clear();
    area->ConnectedAreas.clear();
    area->IsSectionEnd = false;
    area->OnMainPath = false;
    area->QuestItemCounter = 0;
    area->Section = nullptr;
    // Cleared before the choice because ChooseBlockTypes only grows the list and overwrites listed
    // types; old factors of other types would remain.
    area->blockTypeMults.clear();
    // Replaying reseeds stream 3 and draws again, which affects later users of that stream.
    // Copying gives the placement this area's factors and leaves the stream alone.
    if (replayDraws)
        area->ChooseBlockTypes(0);
    else
        area->blockTypeMults = blockTypeMults;
    return area;
}

void AreaDefinition::ReadMonsterArchetypes(const char* key, std::vector<MonsterArchetype*>& out) const
{
    out.clear();
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(Entry, key, names);
    for (const std::string& archetypeName : names)
    {
        const DatabaseEntry* found = g_database ? g_database->FindEntry(archetypeName) : nullptr;
        MonsterArchetype* archetype =
            found && g_gameData ? g_gameData->FindMonsterArchetype(found->Name()) : nullptr;
        // An archetype is kept only if the product of its two chances is positive, so a 0 in
        // either one removes it from the area. Unknown names are dropped as well.
        if (archetype && archetype->InitChance * archetype->InitChanceAboveGroundMult > 0.0f)
            out.push_back(archetype);
    }
}

void AreaDefinition::CheckAmbientObjects()
{
    // The lists pair up to the shortest: an entry with a missing value is dropped, the others stay.
    const size_t n = std::min({AmbientObjects.size(), AmbientObjectChance.size(), AmbientObjectDamageBase.size(),
                               AmbientObjectDamagePerLevel.size(), AmbientObjectMinDist.size(),
                               AmbientObjectMaxDist.size(), AmbientObjectMinCount.size(),
                               AmbientObjectMaxCount.size(), AmbientObjectScaleRangePercent.size()});
    // With lengths 3, 3 and 2 among the lists, n is 2 and the third object goes. Cutting all lists
    // alike lets RollAmbientObject use one index for each of them.
    const bool match = AmbientObjects.size() == n && AmbientObjectChance.size() == n &&
                       AmbientObjectDamageBase.size() == n && AmbientObjectDamagePerLevel.size() == n &&
                       AmbientObjectMinDist.size() == n && AmbientObjectMaxDist.size() == n &&
                       AmbientObjectMinCount.size() == n && AmbientObjectMaxCount.size() == n &&
                       AmbientObjectScaleRangePercent.size() == n;
    if (!match)
    {
        LogPrint(FormatString("AmbientObject parms don't match in %s: %zu kept\n", Entry ? Entry->Name().c_str() : "?",
                              n));
        AmbientObjects.resize(n);
        AmbientObjectChance.resize(n);
        AmbientObjectDamageBase.resize(n);
        AmbientObjectDamagePerLevel.resize(n);
        AmbientObjectMinDist.resize(n);
        AmbientObjectMaxDist.resize(n);
        AmbientObjectMinCount.resize(n);
        AmbientObjectMaxCount.resize(n);
        AmbientObjectScaleRangePercent.resize(n);
    }
    AmbientObjectEntries.clear();
    // An unknown object is stored as null instead of being skipped, so that entry i still belongs
    // to AmbientObjects[i].
    for (const std::string& object : AmbientObjects)
        AmbientObjectEntries.push_back(g_database ? g_database->FindEntry(object) : nullptr);
}

bool AreaDefinition::RollAmbientObject(float chanceMult, int level, const GameBase* modifier,
                                       int modifierArgument, AmbientObjectPick& out) const
{
    if (!CanSpawnAmbientObjects || AmbientObjects.empty() || !g_random)
        return false;
    // One object is picked evenly and then its own chance is tested, so a longer list makes each
    // object rarer: one of 4 objects with chance 0.2 appears in 0.05 of the calls.
    const std::size_t i = std::size_t(g_random->Int(int(AmbientObjects.size()), 0));
    float chance = AmbientObjectChance[i] * chanceMult;
    // The modifier works on the chance after the multiplier and before the roll, so it can raise
    // or lower the odds but not change the pick.
    if (modifier)
        modifier->AdjustAmbientObjectChance(i < AmbientObjectEntries.size() ? AmbientObjectEntries[i] : nullptr,
                                            modifierArgument, chance);
    if (!g_random->Chance(chance, 0))
        return false;
    out.name = AmbientObjects[i];
    // The growth starts at level 2: base 10 with 2 per level gives 10 + 4 * 2 = 18 at level 5.
    // Level 1 and anything below it use the plain base.
    const float base = level > 1
                           ? AmbientObjectDamageBase[i] + float(level - 1) * AmbientObjectDamagePerLevel[i]
                           : AmbientObjectDamageBase[i];
    // Rounded up after the variation, so a small positive damage does not turn into 0.
    out.damage = int(std::ceil(RandomVary(base, 0.1f)));
    out.minDistance = AmbientObjectMinDist[i];
    out.maxDistance = AmbientObjectMaxDist[i];
    out.count = g_random->Range(AmbientObjectMinCount[i], AmbientObjectMaxCount[i], 0);
    out.scaleRangePercent = AmbientObjectScaleRangePercent[i];
    return true;
}

void AreaDefinition::ReadModelChanges()
{
    std::vector<std::string> from;
    std::vector<std::string> to;
    DatabaseEntry::GetStrings(Entry, "ModelChangeFrom", from);
    DatabaseEntry::GetStrings(Entry, "ModelChangeTo", to);
    // Here a mismatch discards all pairs, unlike the ambient lists, which are cut to the shortest.
    if (from.size() != to.size())
    {
        LogPrint("ModelChange parms don't match\n");
        from.clear();
        to.clear();
    }
    ModelChanges.clear();
    for (size_t i = 0; i < from.size(); ++i)
        ModelChanges.push_back({from[i], StringHashNoCase(from[i]), to[i], -1});
}

// Grows each side from its minimum and stops before each step with probability d, so a higher
// weight gives smaller areas. With weight 1 and a range of 2 to 4, d is 0.5 and the sizes 2, 3 and
// 4 come up with 0.5, 0.25 and 0.25. A weight of 0 always reaches the maximum.
void AreaDefinition::ChooseSize(const World& world, int& width, int& height) const
{
    const float d = world.GetAreaSizeWeightMult() * 0.5f;
    auto choose = [d](int lo, int hi)
    {
        int w = lo;
        while (w < hi)
        {
            if (Draw(1) < d)
                break;
            ++w;
        }
        // A minimum equal to or above the maximum gives the maximum, without a draw.
        return lo >= hi ? hi : w;
    };
    // Width is drawn before height from the same stream; swapping them would change the sizes that
    // a given seed produces.
    width = choose(MinWidth, MaxWidth);
    height = choose(MinHeight, MaxHeight);
}

void AreaDefinition::ChooseBlockTypes(int seed)
{
    if (!Entry)
        return;
    // Reseeded before anything is read, so the same seed and entry repeat the same factors
    // whatever was drawn from stream 3 earlier.
    if (g_random)
        g_random->Seed(3, uint32_t(seed));
    std::vector<int> indices;
    std::vector<float> mults;
    DatabaseEntry::GetInts(Entry, "BlockTypeIndex", indices);
    DatabaseEntry::GetFloats(Entry, "BlockTypeMult", mults);
    // With the lists emptied, highest stays 0 and the function leaves the factors as they were.
    if (indices.size() != mults.size())
    {
        LogPrint("BlockType parms don't match\n");
        indices.clear();
        mults.clear();
    }
    int highest = 0;
    for (int& i : indices)
    {
        if (i > kMaxBlockTypeIndex)
        {
            LogPrint(FormatString("BlockTypeIndex %d above max (%d)\n", i, kMaxBlockTypeIndex));
            // An index out of range is redirected to type 0, which keeps the two lists aligned and
            // the write at the end within bounds.
            i = 0;
        }
        else if (i < 0)
        {
            LogPrint(FormatString("BlockTypeIndex %d below min (0)\n", i));
            i = 0;
        }
        highest = std::max(highest, i);
    }
    if (highest < 1)
        return;
    // Types that are not listed keep a neutral 1. Indices 2 and 5 on an empty list give 6 factors,
    // of which 0, 1, 3 and 4 stay at 1.
    if (blockTypeMults.size() < size_t(highest + 1))
        blockTypeMults.resize(size_t(highest + 1), 1.0f);
    // Random factors need a highest value above 1 and a lowest between 0 and 1; otherwise the
    // listed multipliers apply unchanged and nothing is drawn.
    const bool randomFactors = RandomBlockTypeHighestMult > 1.0f && RandomBlockTypeLowestMult > 0.0f &&
                               RandomBlockTypeLowestMult < 1.0f;
    for (size_t i = 0; i < indices.size(); ++i)
    {
        float factor = 1.0f;
        if (randomFactors)
        {
            // The coin is drawn from the level-seeded stream too: stream 0 is general play, which
            // differs between server, client and a reload.
            if (Draw(3) < 0.5f)
                factor = 1.0f + Draw(3) * (RandomBlockTypeHighestMult - 1.0f);
            else
                factor = RandomBlockTypeLowestMult + Draw(3) * (1.0f - RandomBlockTypeLowestMult);
        }
        // With limits 0.5 and 3, a coin of 0.3 and a draw of 0.5 give 1 + 0.5 * 2 = 2, and a
        // multiplier of 1.5 makes it 3. A coin of 0.7 would give 0.75 instead of 2. If an index is
        // listed twice, the later value replaces the earlier.
        blockTypeMults[size_t(indices[i])] = factor * mults[i];
    }
}

// Varies each channel, then the overall brightness, then brings the result into range. It makes
// four draws from stream 2 even when the variations are 0, so those settings do not shift the
// draws that follow.
Vec3 AreaDefinition::RollColor(const Vec3& base) const
{
    Vec3 c = base;
    float* parts[3] = {&c.x, &c.y, &c.z};
    const float variation[3] = {ColorVariation.x, ColorVariation.y, ColorVariation.z};
    for (int i = 0; i < 3; ++i)
    {
        const float lo = *parts[i] - variation[i];
        const float hi = *parts[i] + variation[i];
        *parts[i] = lo + Draw(2) * (hi - lo);
    }
    const float low = 1.0f - ColorIntensityVariation;
    const float high = 1.0f + ColorIntensityVariation;
    c = c * (low + Draw(2) * (high - low));
    // All channels are scaled by the same factor to keep the hue: 1.5, 1.0, 0.5 becomes about 1,
    // 0.67, 0.33. Cutting each at 1 would change their proportions.
    const float largest = std::max({c.x, c.y, c.z});
    if (largest > 1.0f)
        c = c * (1.0f / largest);
    // A variation larger than the channel itself can push it below 0.
    c.x = std::max(c.x, 0.0f);
    c.y = std::max(c.y, 0.0f);
    c.z = std::max(c.z, 0.0f);
    return c;
}

Vec3 AreaDefinition::RollDayColor() const
{
    return RollColor(DaySunColor);
}

Vec3 AreaDefinition::RollNightColor() const
{
    return RollColor(NightSunColor);
}

int AreaDefinition::RollMonsterCount(bool force, float mult) const
{
    // force skips both the chance and its draw. A chance of 0 or less is settled without a draw as
    // well.
    if (!force && (MonsterChancePerBlock <= 0.0f || !(Draw(0) < MonsterChancePerBlock)))
        return 0;
    const int n = UniformInt(MinMonstersPerBlock, MaxMonstersPerBlock);
    // Here mult scales the number of monsters and leaves the chance alone, the reverse of chests,
    // traps and objects. A count of 3 with mult 1.5 is 4.5, which needs rounding; without a
    // generator it is cut to 4.
    return g_random ? g_random->RoundProbabilistic(float(n) * mult) : int(float(n) * mult);
}

int AreaDefinition::RollChestCount(bool force, float mult) const
{
    // mult raises the chance that a block has chests, not how many it gets: 0.4 with mult 2 is
    // 0.8. The count then comes from the plain range.
    if (!force && (ChestChancePerBlock * mult <= 0.0f || !(Draw(0) < ChestChancePerBlock * mult)))
        return 0;
    return UniformInt(MinChestsPerBlock, MaxChestsPerBlock);
}

int AreaDefinition::RollTrapCount(float mult) const
{
    if (TrapChancePerBlock * mult <= 0.0f || !(Draw(0) < TrapChancePerBlock * mult))
        return 0;
    return UniformInt(MinTrapsPerBlock, MaxTrapsPerBlock);
}

int AreaDefinition::RollObjectCount(float mult) const
{
    if (ObjectChancePerBlock * mult <= 0.0f || !(Draw(0) < ObjectChancePerBlock * mult))
        return 0;
    int n = UniformInt(MinObjectsPerBlock, MaxObjectsPerBlock);
    // Each success earns another try, so a chance of 0.5 adds one object on average. ReadDatabase
    // turns a chance of 1 or more into 0, since this loop would not end with it.
    while (AdditionalObjectPerBlockChance > 0.0f && Draw(0) < AdditionalObjectPerBlockChance)
        ++n;
    return n;
}

int AreaDefinition::OffsetLevel(int monsterLevel, int offset)
{
    const int threshold = g_gameData ? g_gameData->MinLevelForHigherLevelMonsters : 0;
    // Low levels get no upward offset. With a threshold of 10, level 5 and offset 2 stay at 5,
    // while level 12 becomes 14. Downward offsets apply at any level but stop at 1.
    if (offset > 0 && monsterLevel < threshold)
        return monsterLevel;
    return std::max(1, monsterLevel + offset);
}

void AreaDefinition::BuildMonsterTypeList(int monsterLevel, std::vector<MonsterType*>& out) const
{
    out.clear();
    const int lo = OffsetLevel(monsterLevel, MinMonsterLevelOffset);
    const int hi = OffsetLevel(monsterLevel, MaxMonsterLevelOffset);
    const int desiredLo = OffsetLevel(monsterLevel, MinDesiredMonsterLevelOffset);
    const int desiredHi = OffsetLevel(monsterLevel, MaxDesiredMonsterLevelOffset);
    std::vector<MonsterType*> atLevel;
    // Only MonsterSpawn is walked, so an archetype listed solely as desired adds nothing. Being
    // desired just replaces the level range used for it.
    for (const MonsterArchetype* archetype : MonsterSpawn)
    {
        const bool desired = IsDesiredArchetype(archetype);
        const int first = desired ? desiredLo : lo;
        const int last = desired ? desiredHi : hi;
        for (int l = first; l <= last; ++l)
        {
            atLevel.clear();
            CollectMonsterTypesForLevel(archetype, l, atLevel);
            for (MonsterType* type : atLevel)
            {
                if (type->Rarity != MonsterRarity::Normal)
                    continue;
                // A variant is represented by its parent. The search below then keeps each type
                // once, even if it turns up at several levels or through several variants.
                MonsterType* taken = type->ParentMonsterType ? type->ParentMonsterType : type;
                if (std::find(out.begin(), out.end(), taken) == out.end())
                    out.push_back(taken);
            }
        }
    }
}

bool AreaDefinition::IsDesiredArchetype(const MonsterArchetype* archetype) const
{
    // Pointers can be compared because both lists take their archetypes from the same lookup in
    // the game data.
    return std::find(DesiredMonsterSpawn.begin(), DesiredMonsterSpawn.end(), archetype) != DesiredMonsterSpawn.end();
}

int AreaDefinition::GetDesiredMonsterLevel(int monsterLevel) const
{
    return OffsetLevel(monsterLevel, MaxDesiredMonsterLevelOffset);
}

float AreaDefinition::GetMonsterChance(int rarity, bool night) const
{
    if (rarity < 0 || rarity >= kRarityCount)
        return 0.0f;
    return night ? MonsterNightChance[rarity] : MonsterChance[rarity];
}

std::string AreaDefinition::GetGateName(const World& world, int levelIndex, bool down) const
{
    if (!down)
        return UpGateName;
    const Level* level = world.GetLevel(levelIndex);
    // The comparison is by pointer, so another placement made from the same entry counts as a
    // different area and gets the entrance gate.
    return level && level->area == this ? DownGateName : EntranceGateName;
}

Vec2 AreaDefinition::GetStartPosition(const std::string& positionName) const
{
    if (positionName.empty() || !Entry)
        return StartPosition;
    // A named position is read from the entry on each call, under the key StartPosition followed
    // by the name. An empty name uses the member already loaded.
    return ParseVec2FromString(DatabaseEntry::GetString(Entry, "StartPosition" + positionName));
}

std::string AreaDefinition::GenerateName(int seed) const
{
    std::string out;
    // A single name file takes precedence over the prefix and suffix files, of which one is
    // enough. With no files, or no generator, the area's fixed name is used.
    if (!RandomNameFile.empty() && g_nameGenerator)
        g_nameGenerator->Generate(out, RandomNameFile, seed);
    else if ((!RandomNamePrefixFile.empty() || !RandomNameSuffixFile.empty()) && g_nameGenerator)
        g_nameGenerator->GenerateWithSeed(out, RandomNamePrefixFile, RandomNameSuffixFile, seed, false);
    else
        out = Name;
    return out;
}

DatabaseEntry* AreaDefinition::PickQuestItem() const
{
    if (QuestItems.empty() || !g_random)
        return nullptr;
    return QuestItems[size_t(g_random->Int(int(QuestItems.size()), 0))];
}

void AreaDefinition::PlaceSpawnGate()
{
    if (!Placed || Levels.empty() || !SpawnGate || !g_random)
        return;
    // One level of the area is chosen evenly, so Levels must be filled and Placed set before this
    // call; otherwise nothing is placed and no draw is made.
    Levels[size_t(g_random->Int(int(Levels.size()), 1))]->PlaceSpawnGate();
}

int AreaDefinition::IndexOfLevel(const World& world, int levelIndex) const
{
    const Level* level = world.GetLevel(levelIndex);
    if (!level)
        return -1;
    const auto it = std::find(Levels.begin(), Levels.end(), level);
    // The result is the level's position within this area, not its index in the world; -1 means
    // that it belongs elsewhere or does not exist.
    return it == Levels.end() ? -1 : int(it - Levels.begin());
}

bool AreaDefinition::IsConnectedTo(const AreaDefinition* area) const
{
    return std::find(ConnectedAreas.begin(), ConnectedAreas.end(), area) != ConnectedAreas.end();
}
