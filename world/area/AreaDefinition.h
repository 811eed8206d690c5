// A kind of place ("Area" entry): its layout file, size in levels, block choice, per-block contents,
// monsters, light, gates, linked areas and multipliers, with the rolls that belong to it. Every
// placement of an area in a world reads its own record; the levels point to it.
//
// The plain keys are read by one list below that generates both the members and the reader; the
// keys that need more than a stored value are read by hand after them.
#pragma once

#include "content/ResourceManager.h"
#include "core/EnumNames.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <string>
#include <vector>

class DatabaseEntry;
class GameBase;
class Level;
class MonsterArchetype;
class MonsterType;
class World;
class WorldSection;

// The level layout generators an area may use.
namespace RandomGenerator
{
enum Value : int
{
    Normal,
    Cave,
    Dungeon,
    Outdoor,
};
}
constexpr int kRandomGeneratorCount = 4;
extern const char* const kRandomGeneratorNames[kRandomGeneratorCount];
// Case-insensitive; an unknown name logs "Unknown RandomGenerator name ..." and gives Normal.
int RandomGeneratorFromName(const std::string& name);

// A model swap of the area's tile objects.
struct ModelChange
{
    std::string from;
    int fromHash = 0; // StringHashNoCase of from
    std::string to;
    int toHandle = -1;
};

// K(kind, member): the key named like the member. N(kind, member, key): the key named apart.
// clang-format off
#define LIFESTONE_AREA_KEYS(K, N) \
    K(Text, Name) K(Text, RandomNameFile) K(Text, RandomNamePrefixFile) K(Text, RandomNameSuffixFile) \
    K(Text, AreaFileName) K(Text, SoundFileName) \
    K(Int, MinWidth) K(Int, MaxWidth) K(Int, MinHeight) K(Int, MaxHeight) \
    K(Float, MonsterChancePerBlock) K(Int, MinMonstersPerBlock) K(Int, MaxMonstersPerBlock) \
    K(Int, MinChestsPerBlock) K(Int, MaxChestsPerBlock) K(Float, ChestChancePerBlock) \
    K(Int, MinTrapsPerBlock) K(Int, MaxTrapsPerBlock) K(Float, TrapChancePerBlock) \
    K(Float, ObjectChancePerBlock) K(Int, MinObjectsPerBlock) K(Int, MaxObjectsPerBlock) \
    K(Float, AdditionalObjectPerBlockChance) K(Int, MaxQuestItemsPerBlock) K(Float, QuestItemChancePerBlock) \
    K(Float, NpcSpawnChance) K(Int, NumMonsterTypesToUse) \
    K(Int, MinMonsterLevelOffset) K(Int, MaxMonsterLevelOffset) \
    K(Int, MinDesiredMonsterLevelOffset) K(Int, MaxDesiredMonsterLevelOffset) \
    K(Float, DungeonChance) K(Float, ColorIntensityVariation) K(Float, ColorTransitionTime) \
    K(Flag, DayAndNightSameColor) K(Float, NightDayMult) K(Float, SunAmbientPercent) K(Flag, SpawnGate) \
    K(Int, MinDepth) K(Int, MaxDepth) K(Int, MaxBlockWidth) K(Int, MaxBlockHeight) K(Int, MinBlocks) \
    K(Float, SpawnChance) K(Float, DesiredChanceMult) \
    K(Text, EntranceGateName) K(Text, DownGateName) K(Text, UpGateName) K(Text, TreasureMapChestName) \
    K(Float, WeatherIntensityMult) K(Float, WeatherIntensityMultWinter) K(Float, WeatherChance) \
    K(Int, MaxBlockFailures) K(Int, MaxLevelFailures) \
    K(Flag, PlayerCanCreateGate) K(Flag, UniqueMonstersAllowed) K(Flag, SecretLevel) K(Flag, TownLevel) \
    K(Flag, FakeLevel) K(Text, TextFile) \
    K(Position, StartPosition) K(Position, DownPosition) K(Position, UpPosition) \
    K(Text, AreaDown) K(Text, AreaNorth) K(Text, AreaSouth) K(Text, AreaWest) K(Text, AreaEast) \
    K(Flag, CanBePurged) K(Flag, AutoMap) K(Flag, TrapsAllowed) K(Text, MusicName) \
    K(Int, MinPlanets) K(Int, MaxPlanets) K(Flag, CanSpawnAmbientObjects) \
    N(Texts, AmbientObjects, "AmbientObject") \
    K(Floats, AmbientObjectChance) K(Floats, AmbientObjectDamageBase) K(Floats, AmbientObjectDamagePerLevel) \
    K(Floats, AmbientObjectMinDist) K(Floats, AmbientObjectMaxDist) \
    K(Ints, AmbientObjectMinCount) K(Ints, AmbientObjectMaxCount) K(Floats, AmbientObjectScaleRangePercent) \
    K(Float, FogStopDistance) K(Float, FogFullEffectDistance) K(Flag, CanHaveLevelModifier) \
    K(Float, HuntingMult) K(Float, ForagingMult) K(Float, FishingMult) K(Float, TrappingMult) \
    K(Float, HealthPotionForagingMult) K(Float, ManaPotionForagingMult) K(Float, EnvironmentFireChanceMult) \
    K(Float, RandomBlockTypeHighestMult) K(Float, RandomBlockTypeLowestMult) \
    K(Int, MaxDungeons) K(Flag, CanOpenEdges) K(Flag, CanOverlap) K(Float, ShadowLightHeight)
// clang-format on

namespace areakind
{
using Text = std::string;
using Int = int;
using Float = float;
using Flag = bool;
using Position = Vec2; // "x y"; (0, 0) when missing
using Texts = std::vector<std::string>;
using Floats = std::vector<float>;
using Ints = std::vector<int>;
} // namespace areakind

// One ambient object an area chose: what to fire, how hard, how far from the player and how many.
struct AmbientObjectPick
{
    std::string name;
    int damage = 0;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    int count = 0;
    float scaleRangePercent = 0.0f;
};

class AreaDefinition
{
public:
    static constexpr int kRarityCount = kMonsterRarityCount;
    // Block types above this index are refused by the reader (treated as type 0).
    static constexpr int kMaxBlockTypeIndex = 100;

    AreaDefinition();
    ~AreaDefinition();
    AreaDefinition& operator=(const AreaDefinition&) = delete;

    // Reads the entry (stream 3 ends seeded with 0 and is drawn for random block factors).
    void ReadDatabase(DatabaseEntry* entry);
    // A new placement of the same entry, as ReadDatabase would make it, without reading every key
    // again; with replayDraws the stream draws of the read happen as well.
    AreaDefinition* NewPlacement(bool replayDraws) const;

    // The size of one placement in levels (stream 1; one draw per level beyond the minimum).
    void ChooseSize(const World& world, int& width, int& height) const;
    // The block-type multipliers of the level about to be laid out (stream 3, seeded with seed).
    void ChooseBlockTypes(int seed);
    // A level's light colours (four stream-2 draws each).
    Vec3 RollDayColor() const;
    Vec3 RollNightColor() const;
    // Per-block counts (stream 0).
    int RollMonsterCount(bool force, float mult) const;
    int RollChestCount(bool force, float mult) const;
    int RollTrapCount(float mult) const;
    int RollObjectCount(float mult) const;
    // The monster types offered at a monster level, once each.
    void BuildMonsterTypeList(int monsterLevel, std::vector<MonsterType*>& out) const;
    bool IsDesiredArchetype(const MonsterArchetype* archetype) const;
    int GetDesiredMonsterLevel(int monsterLevel) const;
    float GetMonsterChance(int rarity, bool night) const;
    // The object name of a gate in a level of the world (down: a gate leading below).
    std::string GetGateName(const World& world, int levelIndex, bool down) const;
    Vec2 GetStartPosition(const std::string& name) const;
    // A level name for the seed (the area's name without name files or a name generator).
    std::string GenerateName(int seed) const;
    // One quest item (stream 0); none when the list is empty.
    DatabaseEntry* PickQuestItem() const;
    // One of the placed area's levels gets a town gate (stream 1).
    void PlaceSpawnGate();
    // One of the area's ambient objects for a level of the monster level (stream 0): the object's
    // chance times chanceMult, changed by the modifier (the game's world modifiers of the level named
    // by modifierArgument) when one is given, must come up; false, with out untouched, when it does
    // not or the area spawns none.
    bool RollAmbientObject(float chanceMult, int level, const GameBase* modifier, int modifierArgument,
                           AmbientObjectPick& out) const;
    // The game's ambient-object choice: the roll with the game and the level index as its modifier.
    bool PickAmbientObject(float chanceFactor, int monsterLevel, const GameBase* game, int levelIndex,
                           AmbientObjectPick& out) const
    {
        return RollAmbientObject(chanceFactor, monsterLevel, game, levelIndex, out);
    }

    void AddLevel(Level* level) { Levels.push_back(level); }
    int IndexOfLevel(const World& world, int levelIndex) const;
    void AddConnectedArea(AreaDefinition* area) { ConnectedAreas.push_back(area); }
    bool IsConnectedTo(const AreaDefinition* area) const;

#define LIFESTONE_AREA_MEMBER(kind, member) areakind::kind member{};
#define LIFESTONE_AREA_MEMBER_NAMED(kind, member, key) areakind::kind member{};
    LIFESTONE_AREA_KEYS(LIFESTONE_AREA_MEMBER, LIFESTONE_AREA_MEMBER_NAMED)
#undef LIFESTONE_AREA_MEMBER
#undef LIFESTONE_AREA_MEMBER_NAMED

    // Generation state.
    bool Placed = false;
    std::vector<Level*> Levels;                   // not owned, in creation order
    std::vector<AreaDefinition*> ConnectedAreas; // not owned
    bool IsSectionEnd = false;
    bool OnMainPath = false;
    int QuestItemCounter = 0;
    WorldSection* Section = nullptr;
    DatabaseEntry* Entry = nullptr;

    // Keys read by hand.
    std::vector<MonsterArchetype*> MonsterSpawn;        // "MonsterSpawn"
    std::vector<MonsterArchetype*> DesiredMonsterSpawn; // "DesiredMonsterSpawn"
    Vec3 DaySunColor;   // "DaySunColor" x "DaySunIntensity"
    Vec3 NightSunColor; // "NightSunColor" x "NightSunIntensity"
    Vec3 ColorVariation;
    Vec3 FogColor;
    float MonsterNightChance[kRarityCount] = {};
    float MonsterChance[kRarityCount] = {};
    float PlanetChance[kRarityCount] = {};
    int RandomLevelGenerator = RandomGenerator::Normal;
    ResourceHandle DefaultInLevelShader;
    ResourceHandle DefaultOutOfLevelShader;
    ResourceHandle DefaultMapShader;
    std::vector<DatabaseEntry*> QuestItems;
    std::vector<DatabaseEntry*> AmbientObjectEntries; // none where the name has no entry
    bool ConnectionsAllowed = true;                   // not "NoConnections"
    std::vector<float> blockTypeMults;
    std::vector<ModelChange> ModelChanges;

private:
    AreaDefinition(const AreaDefinition&) = default;
    void ReadMonsterArchetypes(const char* key, std::vector<MonsterArchetype*>& out) const;
    void CheckAmbientObjects();
    void ReadModelChanges();
    Vec3 RollColor(const Vec3& base) const;
    // The monster level an offset gives (positive offsets wait for "MinLevelForHigherLevelMonsters").
    static int OffsetLevel(int monsterLevel, int offset);
};

// Requests the shader resource of a texture or shader name (its extension replaced by "sdr") from
// the resource manager; an empty name, or no resource manager, leaves no handle.
void SetShaderHandleFromName(const std::string& name, ResourceHandle& handle);
