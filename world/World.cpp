/*
 * Builds a game world from a database entry and keeps its levels, sections and area definitions
 * until the next Reset. Generate runs the whole sequence: seeds, size, grid, sections, extra
 * levels, connections, difficulty, monster levels and names; GenerateIfChanged and
 * GenerateFromSave set the seeds and the size id first and then call it. Random draws come from
 * numbered streams, so the order of steps is part of the result. A level's index is its place in
 * the levels list, which may hold null gaps. CreateSecretLevels is a separate step that needs the
 * monster level range found by Generate.
 */
#include "world/World.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "content/NameGenerator.h"
#include "core/ColorTable.h"
#include "core/GameTime.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/LevelNameAffixes.h"
#include "world/LevelGrid.h"
#include "world/WorldQuestAdapter.h"
#include "world/area/AreaDefinition.h"
#include "world/area/WorldSection.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

World* g_world = nullptr;

namespace
{
// Compared without regard to case in CreateSecretLevels; the first secret area of this name gets a
// level of its own.
constexpr const char* kSpecialSecretAreaName = "$$VorlainsTreasure$$";

uint32_t NextOn(int stream)
{
    // Stream 0 supplies new world seeds and the steps of GetLevelSeed, stream 1 is seeded from
    // worldSeed and feeds the layout, and stream 3 is reseeded for single town, border and secret
    // levels. Without a generator each draw is 0.
    return g_random ? g_random->Next(stream) : 0u;
}

void SeedStream(int stream, int32_t seed)
{
    if (g_random)
        g_random->Seed(stream, uint32_t(seed));
}

template <class T> void DeleteAll(std::vector<T*>& list)
{
    // Null items are allowed, as deleting null does nothing; the levels list can hold such gaps.
    for (T* item : list)
        delete item;
    list.clear();
}

WorldPos2 ParsePosition(const std::string& text)
{
    const Vec2 v = ParseVec2FromString(text);
    return WorldPos2(0, v.x, v.y);
}

int TotalSeconds(const GameTime& time)
{
    // Fractions of a second are dropped: 1 day, 2 hours, 3 minutes and 4.9 seconds give (26 * 60 +
    // 3) * 60 + 4 = 93784.
    return int(((time.days * 24 + time.hours) * 60 + time.minutes) * 60 + int(time.seconds));
}

GameTime FromSeconds(int seconds)
{
    GameTime t;
    t.seconds = float(seconds);
    t.Normalize();
    return t;
}
} // namespace

World::World()
{
    g_worldLayout = this;
    InstallWorldQuestAdapter(this);
    // Only an empty slot is taken, so a world made while another one holds it leaves it alone; the
    // destructor likewise clears the slot only if it points to this world's own member.
    if (!g_shaderBlocking)
        g_shaderBlocking = &shaderBlocking;
    Reset();
}

World::~World()
{
    // Cleared before Reset deletes the levels, so code that checks it during their destruction
    // already sees a world that is going away.
    alive = false;
    Reset();
    if (g_shaderBlocking == &shaderBlocking)
        g_shaderBlocking = nullptr;
    if (g_worldLayout == this)
        g_worldLayout = nullptr;
    RemoveWorldQuestAdapter(this);
}

// ---------------------------------------------------------------------------------------------------
// Generation

void World::Reset()
{
    // The seeds and requestedWorldSizeId are left as they are: callers set them before Generate,
    // which calls Reset first and reads them afterwards.
    entry = nullptr;
    levelCount = 0;
    numSecretLevels = 0;
    levelUsers.clear(); // the levels go with them
    // Levels go before the area definitions they point to, so no level is left with a dangling
    // area.
    DeleteAll(levels);
    DeleteAll(sections);
    DeleteAll(secretAreas);
    DeleteAll(levelAreas);
    // These are the template copies made by ReadArea; the placements handed out from them belong
    // to the lists above and are deleted there.
    for (auto& reading : m_areaReadings)
        delete reading.second;
    m_areaReadings.clear();
    delete levelGrid;
    levelGrid = nullptr;
    connections.clear();
    worldSizes.clear();
    worldSizeIndex = -1;
    maxMonsterLevel = 0;
    minMonsterLevel = 0;
    extraDifficultyLevels = 0;
    difficulty = 0;
    nextHop.clear();
    nextHopSize = 0;
    generated = false;
    randomlySeeded = true;
}

void World::SetWorldNameVar(const std::string& worldName)
{
    name = worldName;
    if (g_userVarSystem)
        if (UserVar* var = g_userVarSystem->FindOrCreate("WorldName", worldName))
            var->SetString(worldName);
}

void World::Generate(const std::string& worldName, const std::string& worldSizeName, int difficultyLevel,
                     int extraLevels, int requirementMask)
{
    Reset();
    mapRequirementMask = requirementMask;
    generated = true;
    // A second world in one run starts as a fresh one: its secret levels are counted anew.
    secretLevelsBegin = 0;
    specialSecretLevelsBegin = 0;
    specialSecretLevelCount = 0;

    SetWorldNameVar(worldName);
    entry = g_database ? g_database->FindEntry(worldName) : nullptr;
    if (!entry)
    {
        // The fallback also changes the world's name, so that name and entry describe the same
        // world from here on.
        entry = g_database ? g_database->FindEntry("World") : nullptr;
        SetWorldNameVar("World");
    }
    if (!entry)
    {
        if (g_platformSystem)
            g_platformSystem->FatalError("Invalid World!\n");
        PrintError("Invalid World!\n");
        return;
    }

    if (DatabaseEntry::FindField(entry, "Seed"))
    {
        // A worldSeed of 0 means that none was given; a seed from a server or a save therefore
        // wins over the entry's own. As Reset keeps worldSeed, generating again repeats it unless
        // it was set back to 0.
        if (worldSeed == 0)
        {
            worldSeed = DatabaseEntry::GetInt(entry, "Seed");
            secondSeed = int32_t(NextOn(0));
        }
        randomlySeeded = false;
    }
    else if (worldSeed == 0)
    {
        worldSeed = int32_t(NextOn(0));
        secondSeed = int32_t(NextOn(0));
        randomlySeeded = true;
    }
    // The layout draws below come from this stream. One draw more or less in a step shifts the
    // ones after it, so the same seed would then give another world.
    SeedStream(1, worldSeed);

    std::vector<std::string> sizeNames;
    DatabaseEntry::GetStrings(entry, "WorldSize", sizeNames);
    for (const std::string& sizeName : sizeNames)
        AddWorldSize(sizeName);
    // The first source that is present decides: the entry's own setting, then a requested id, then
    // the name passed in, then Standard.
    if (DatabaseEntry::FindField(entry, "SetWorldSize"))
        SelectWorldSizeByName(DatabaseEntry::GetString(entry, "SetWorldSize"));
    else if (requestedWorldSizeId != -1)
        SelectWorldSizeById(requestedWorldSizeId);
    else if (!worldSizeName.empty())
        SelectWorldSizeByName(worldSizeName);
    else
        SelectWorldSizeByName("Standard");
    // With no sizes at all the index stays -1 and the accessors return their fallbacks, which
    // leads to an empty grid. Otherwise Standard is tried and, failing that, the first size in the
    // list.
    if (worldSizeIndex == -1 && !worldSizes.empty())
    {
        PrintWarning(FormatString("World %s has no size of the requested name; playing %s\n", name.c_str(),
                                  worldSizeName.empty() ? "Standard" : worldSizeName.c_str()));
        SelectWorldSizeByName("Standard");
        if (worldSizeIndex == -1)
        {
            worldSizeIndex = 0;
            // Set by hand here, as SelectWorldSizeByName does on a match, so that
            // GenerateIfChanged compares against the size really in play.
            requestedWorldSizeId = worldSizes[0].entryId;
        }
    }

    if (difficultyLevel < 0 || difficultyLevel >= DifficultyConstants::kWorldLevels)
    {
        PrintError(FormatString("World difficulty %d is outside 0 to %d; Normal is used\n", difficultyLevel,
                                DifficultyConstants::kWorldLevels - 1));
        difficultyLevel = 0;
    }
    if (DatabaseEntry::FindField(entry, "MonsterLevel") && g_gameData)
    {
        // The last difficulty whose start is not above the level wins, which relies on ascending
        // starts. With starts of 0, 30 and 60, a level of 42 gives difficulty 1 and 12 extra
        // levels.
        const int m = std::clamp(DatabaseEntry::GetInt(entry, "MonsterLevel"), 1, std::max(1, g_gameData->MaxLevel));
        for (int d = 0; d < DifficultyConstants::kWorldLevels; ++d)
            if (m >= g_gameData->DifficultyMonsterLevelStart[size_t(d)])
            {
                difficultyLevel = d;
                extraLevels = m - g_gameData->DifficultyMonsterLevelStart[size_t(d)];
            }
        // If no start matched, extraLevels is still the caller's value, which may be negative.
        extraLevels = std::max(extraLevels, 0);
    }

    BuildLevelGrid();
    ReadEntrySettings();

    secretAreaWeightTotal = 0.0f;
    // Rounded down: 3 secret levels with a multiplier of 1.5 give 4. The size must be chosen by
    // now, as without one the multiplier is 0. Only the number is fixed here; the levels are made
    // by CreateSecretLevels.
    numSecretLevels = int(std::floor(float(DatabaseEntry::GetInt(entry, "NumSecretLevels")) * GetNumSecretLevelsMult()));
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "Secret", names);
    for (const std::string& areaName : names)
        AddSecretArea(areaName);
    DatabaseEntry::GetStrings(entry, "Town", townAreas);
    DatabaseEntry::GetStrings(entry, "FakeBorderLevel", fakeBorderAreas);
    DatabaseEntry::GetStrings(entry, "Section", names);
    for (const std::string& sectionName : names)
        AddSection(sectionName);
    for (WorldSection* section : sections)
        section->Generate();

    PlaceSystemPositions();
    // Towns take free cells at the ends of the rows the sections have filled, and must come before
    // the border levels, which then surround the towns as well and fill the cells left free around
    // them.
    CreateTownLevels();
    CreateFakeBorderLevels();
    ConnectLevels();
    ResolvePendingConnections();
    JoinCutOffParts();
    OpenOutdoorPassages();
    // This replaces the seeds that CreateLevel gave to towns and border levels; from here on each
    // level's seed follows from stream 1 and its place in the list.
    for (Level* level : levels)
        if (level)
            level->SetSeed(int32_t(NextOn(1)));
    PlaceSpawnGates();

    // Both values must be stored before AssignDifficulty, which rewrites them in place, and that
    // must come before AssignMonsterLevels, which uses the result as a table index.
    difficulty = difficultyLevel;
    extraDifficultyLevels = extraLevels;
    AssignDifficulty();
    AssignMonsterLevels();

    // The range starts inverted, at 0 and the highest level, so that the first level counted sets
    // both ends. Fake, secret and town levels stay out of it, since CreateSecretLevels later
    // places its monster levels within this range.
    maxMonsterLevel = 0;
    minMonsterLevel = g_gameData ? g_gameData->MaxLevel : 0;
    for (Level* level : levels)
    {
        const AreaDefinition* area = level ? level->area : nullptr;
        if (!area || area->FakeLevel || area->SecretLevel || area->TownLevel)
            continue;
        maxMonsterLevel = std::max(maxMonsterLevel, level->monsterLevel);
        minMonsterLevel = std::min(minMonsterLevel, level->monsterLevel);
        level->ReadSpawnTables();
    }
    // Comes after the seeds are dealt, as it compares the names they lead to and deals new seeds
    // for duplicates.
    MakeLevelNamesUnique();

    textFile = DatabaseEntry::GetString(entry, "TextFile");
    DatabaseEntry::GetStrings(entry, "BeginningQuest", beginningQuests);
    DatabaseEntry::GetStrings(entry, "BeginningQuestCovenant", beginningQuestsCovenant);
    DatabaseEntry::GetStrings(entry, "PlayerStatusEffect", playerStatusEffects);
    DatabaseEntry::GetStrings(entry, "UnlockOnWin", unlockOnWin);
    playerLives = DatabaseEntry::GetInt(entry, "PlayerLives");
    numSecrets = DatabaseEntry::GetInt(entry, "NumSecrets");
    greatTimeInSeconds = DatabaseEntry::GetInt(entry, "GreatTimeInSeconds");
    greatTimeScoreMult = DatabaseEntry::GetFloat(entry, "GreatTimeScoreMult");
    goodTimeInSeconds = DatabaseEntry::GetInt(entry, "GoodTimeInSeconds");
    goodTimeScoreMult = DatabaseEntry::GetFloat(entry, "GoodTimeScoreMult");
    epilogText = DatabaseEntry::GetString(entry, "EpilogText");
    musicName = DatabaseEntry::GetString(entry, "MusicName");
    ReadTownPositions();

    // The grid serves generation only. Afterwards GetGridLevel returns null, the candidate queries
    // return kNoFreeColumn, and CreateLevel leaves out its grid step.
    delete levelGrid;
    levelGrid = nullptr;
}

void World::GenerateIfChanged(const std::string& worldName, int worldSizeId, int32_t seed, int32_t second,
                              int extraLevels, int difficultyLevel, int requirementMask)
{
    // These values come from the server: a difficulty outside the table would index past its end.
    if (difficultyLevel < 0 || difficultyLevel >= DifficultyConstants::kWorldLevels)
    {
        PrintError(FormatString("The server's world difficulty %d is outside 0 to %d; the world is not generated\n",
                                difficultyLevel, DifficultyConstants::kWorldLevels - 1));
        return;
    }
    // Returning here keeps the present levels, which Generate would delete through Reset, so
    // pointers to them stay valid.
    if (generated && requestedWorldSizeId == worldSizeId && worldSeed == seed && secondSeed == second &&
        name == worldName)
        return;
    requestedWorldSizeId = worldSizeId;
    worldSeed = seed;
    secondSeed = second;
    // The size name can be empty because Generate looks at the requested id before the name; with
    // an id of -1 it falls through to Standard.
    Generate(worldName, "", difficultyLevel, extraLevels, requirementMask);
}

void World::GenerateFromSave(const std::string& worldName, const std::string& worldSizeName, int difficultyLevel,
                             int extraLevels, int requirementMask, int32_t seed, int32_t second)
{
    // An id left over from an earlier world would win over the saved size name, so it is cleared
    // first.
    requestedWorldSizeId = -1;
    worldSeed = seed;
    secondSeed = second;
    Generate(worldName, worldSizeName, difficultyLevel, extraLevels, requirementMask);
}

void World::BuildLevelGrid()
{
    delete levelGrid;
    // Without a current size the grid is made 0 by 0 instead of being left null, so later steps
    // find a grid without rows.
    const WorldSize* size = CurrentWorldSize();
    levelGrid = new LevelGrid(size ? size->width : 0, size ? size->height : 0);
}

void World::ReadEntrySettings()
{
    auto flag = [this](const char* key) { return DatabaseEntry::GetInt(entry, key) != 0; };
    connectNeighborLevels = flag("ConnectNeighborLevels");
    partiallyConnectNeighborLevels = flag("PartiallyConnectNeightborLevels");
    connectAllNeighborLevels = flag("ConnectAllNeighborLevels");
    addStarLanes = flag("AddStarLanes");
    extraShortStarLaneChance = DatabaseEntry::GetFloat(entry, "ExtraShortStarLaneChance");
    extraRandomStarLaneChance = DatabaseEntry::GetFloat(entry, "ExtraRandomStarLaneChance");
    galaxyWidth = DatabaseEntry::GetFloat(entry, "GalaxyWidth");
    minDistanceBetweenSystems = DatabaseEntry::GetFloat(entry, "MinDistanceBetweenSystems");
    maxSystemPositionTries = DatabaseEntry::GetInt(entry, "MaxSystemPositionTries");
    allowRandomStartingQuests = flag("AllowRandomStartingQuests");
    const std::string shapeName = DatabaseEntry::GetString(entry, "Shape");
    shape = shapeName.empty() ? WorldShape::Disc : WorldShapeFromName(shapeName);
    extraLevelConnectionChance = DatabaseEntry::GetFloat(entry, "ExtraLevelConnectionChance");
    winPlayerFlag = DatabaseEntry::GetInt(entry, "WinPlayerFlag", -1);
    firstWinRewardChest = DatabaseEntry::GetString(entry, "FirstWinRewardChest");
}

AreaDefinition* World::ReadLevelArea(const std::string& areaName)
{
    DatabaseEntry* areaEntry = g_database ? g_database->FindEntry(areaName) : nullptr;
    if (!areaEntry)
        return nullptr;
    return ReadArea(areaEntry);
}

AreaDefinition* World::ReadArea(DatabaseEntry* areaEntry)
{
    // Each entry is read from the database once per world. The first caller gets the definition
    // itself while an untouched copy is kept as a template; later callers get a new placement from
    // that template, so changes made to one placement do not show in the next. The caller owns
    // what it receives.
    for (const auto& reading : m_areaReadings)
        if (reading.first == areaEntry)
            return reading.second->NewPlacement(true);
    AreaDefinition* area = new AreaDefinition();
    area->ReadDatabase(areaEntry);
    m_areaReadings.emplace_back(areaEntry, area->NewPlacement(false));
    return area;
}

void World::AddSecretArea(const std::string& areaName)
{
    if (areaName.empty())
        return;
    if (AreaDefinition* area = ReadLevelArea(areaName))
    {
        // An area listed twice is added twice, each time with its weight, which doubles its chance
        // in PickSecretArea. The total must stay the sum of the weights in this list.
        secretAreas.push_back(area);
        secretAreaWeightTotal += area->SpawnChance;
    }
}

void World::AddSection(const std::string& sectionName)
{
    DatabaseEntry* sectionEntry = g_database ? g_database->FindEntry(sectionName) : nullptr;
    if (!sectionEntry)
        return;
    WorldSection* section = new WorldSection(*this);
    section->Load(mapRequirementMask, sectionEntry);
    sections.push_back(section);
}

Level* World::NewLevel()
{
    Level* level = new Level();
    level->owner = this;
    return level;
}

void World::AppendLevel(Level* level)
{
    // Keeps the rule that a level's index is its position and levelCount the length of the list;
    // gates name their target level by this index.
    level->index = levelCount;
    levels.push_back(level);
    levelCount = int(levels.size());
}

void World::EnterGridLevel(Level* level, int column, int row, bool sectionFlag)
{
    // Only fills the grid and does not add the level to the list; PlaceGridLevel does that with
    // the same row test, so a level turned away here is turned away there too.
    if (!levelGrid || row < 0 || row >= levelGrid->height)
        return;
    levelGrid->Enter(column, row, sectionFlag);
    levelGrid->Set(column, row, level);
}

void World::PlaceGridLevel(Level* level, int row)
{
    if (!levelGrid || row < 0 || row >= levelGrid->height)
    {
        // The level is taken over in either case: outside the grid's rows it is deleted, so the
        // caller must not use the pointer after the call.
        delete level;
        return;
    }
    AppendLevel(level);
}

void World::MarkGridCell(Level* level, int column, int row)
{
    // Only a level that already has an index may claim a cell.
    if (levelGrid && level && level->index >= 0)
        levelGrid->Set(column, row, level);
}

int World::GetRowLeftCandidate(int row) const
{
    return levelGrid ? levelGrid->LeftCandidate(row) : LevelGrid::kNoFreeColumn;
}

int World::GetRowRightCandidate(int row) const
{
    return levelGrid ? levelGrid->RightCandidate(row) : LevelGrid::kNoFreeColumn;
}

Level* World::GetGridLevel(int column, int row) const
{
    return levelGrid ? levelGrid->At(column, row) : nullptr;
}

void World::AttachSubLevel(Level* hostLevel, Level* newLevel)
{
    // The new level needs its index before the gates are made, since the host's gate stores it.
    AppendLevel(newLevel);
    // Both counts are taken before either gate is added, so each is the number the new gate will
    // get. With 3 gates on the host and none on the new level, host gate 3 leads to gate 0, and
    // gate 0 leads back to gate 3.
    const int hostGate = hostLevel->GetGateCount();
    const int newGate = newLevel->GetGateCount();
    newLevel->isSubLevel = true;
    newLevel->host = hostLevel;
    const WorldPos2 down = hostLevel->GetDownPosition();
    hostLevel->AddGate(down, newLevel->index, newGate, true, 2);
    const WorldPos2 up = newLevel->GetUpPosition();
    newLevel->AddGate(up, hostLevel->index, hostGate, false, 2);
}

int32_t World::GetLevelSeed(int index)
{
    if (index < 0)
        return 0;
    // Walk down to the nearest existing level; each index above it is one generator step.
    const int afterSecret = specialSecretLevelsBegin + specialSecretLevelCount;
    int steps = 0;
    int k = index;
    int32_t base = 0;
    for (;;)
    {
        if (k < levelCount && levels[size_t(k)])
        {
            base = levels[size_t(k)]->seed;
            break;
        }
        if (k <= 0)
            break;
        k = (k == afterSecret) ? 0 : k - 1;
        ++steps;
    }
    int32_t s = base;
    for (int i = 0; i < steps; ++i)
    {
        // Every step reseeds stream 0 with the last result, so the outcome depends only on the
        // base seed and the number of steps, not on earlier draws. The previous state of stream 0
        // is lost.
        SeedStream(0, s);
        s = int32_t(NextOn(0));
    }
    return s;
}

void World::CreateLevel(int index, int column, int row, bool isTown)
{
    // An existing level is not replaced; only the end of the list or a null gap can be filled.
    if (index < 0 || (index < levelCount && levels[size_t(index)]))
        return;
    const std::vector<std::string>& choices = isTown ? townAreas : fakeBorderAreas;
    if (choices.empty())
    {
        PrintWarning(FormatString("World %s lists no %s areas; no level is made\n", name.c_str(),
                                  isTown ? "Town" : "FakeBorderLevel"));
        return;
    }
    // Taken before the list grows, since the walk looks for the nearest level already there. The
    // area is drawn from it too, so the same index and neighbours give the same area.
    const int32_t seed = GetLevelSeed(index);
    SeedStream(3, seed);
    const std::string& areaName = choices[size_t(g_random ? g_random->Int(int(choices.size()), 3) : 0)];
    AreaDefinition* area = ReadLevelArea(areaName);
    if (!area)
    {
        PrintError(FormatString("World %s: area %s has no entry; no level is made\n", name.c_str(), areaName.c_str()));
        return;
    }
    // levelAreas owns the definition from here on; the level only points to it.
    levelAreas.push_back(area);
    // Reading the area left stream 3 seeded with 0: without seeding it again every level made here
    // would take the same seed.
    SeedStream(3, seed);
    const int32_t levelSeed = int32_t(NextOn(3));

    if (index >= levelCount)
    {
        // An index beyond the end leaves null entries in between, which is why loops over levels
        // test each pointer.
        levels.resize(size_t(index) + 1, nullptr);
        levelCount = index + 1;
    }
    Level* level = NewLevel();
    level->index = index;
    level->gridColumn = column;
    level->gridRow = row;
    if (levelGrid)
    {
        levelGrid->Enter(column, row, false);
        levelGrid->Set(column, row, level);
    }
    level->area = area;
    if (column == -1 || row == -1)
        level->SetMonsterLevel(float(maxMonsterLevel));
    level->SetSeed(levelSeed);
    level->ReadSpawnTables();
    levels[size_t(index)] = level;
}

void World::CreateTownLevels()
{
    // One town is wanted for each AI covenant. The candidates are gathered before any town is
    // made, because entering a town in the grid may move the free ends of its row.
    const int n = g_gameData ? g_gameData->MaxAiCovenants : 0;
    if (n <= 0 || !levelGrid)
        return;
    std::vector<std::pair<int, int>> candidates;
    auto add = [&](int column, int row)
    {
        // A cell taken by a linked level is no candidate: no cell holds two levels.
        if (column != LevelGrid::kNoFreeColumn && !levelGrid->At(column, row))
            candidates.emplace_back(column, row);
    };
    for (int row = 2; row < levelGrid->height; ++row)
    {
        // A row with -1 here holds no level yet, so it has no end to put a town next to.
        if (levelGrid->rowMinColumn[size_t(row)] != -1)
            add(levelGrid->LeftCandidate(row), row);
        if (levelGrid->rowMaxColumn[size_t(row)] != -1)
            add(levelGrid->RightCandidate(row), row);
    }
    std::vector<int> picks;
    // Drawn from stream 1, so the choice follows the world seed; with no candidates the number
    // asked for is 0.
    RandomPickDistinct(int(candidates.size()), candidates.empty() ? 0 : n, picks, 1);
    for (int pick : picks)
        CreateLevel(levelCount, candidates[size_t(pick)].first, candidates[size_t(pick)].second, true);
}

void World::CreateFakeBorderLevels()
{
    if (fakeBorderAreas.empty())
        return;
    // One fake border level per cell outside the grid, however many levels it borders.
    std::vector<std::pair<int, int>> outside;
    // The count is fixed before the loop because CreateLevel lengthens the list; without this,
    // border levels would get borders of their own without end.
    const int existing = levelCount;
    for (int i = 0; i < existing; ++i)
    {
        const Level* level = levels[size_t(i)];
        if (!level || level->isSubLevel || (level->area && level->area->SecretLevel))
            continue;
        const int column = level->gridColumn;
        const int row = level->gridRow;
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr)
            {
                if (dc == 0 && dr == 0)
                    continue;
                const int c = column + dc;
                const int r = row + dr;
                // A cell inside the grid shows through At that it has been filled. Cells outside
                // are remembered in the list instead: levels at (0, 3) and (0, 4) both touch (-1,
                // 3), and only the first visit makes a level there.
                if (levelGrid && levelGrid->Contains(c, r))
                {
                    if (!levelGrid->At(c, r))
                        CreateLevel(levelCount, c, r, false);
                    continue;
                }
                if (std::find(outside.begin(), outside.end(), std::make_pair(c, r)) != outside.end())
                    continue;
                outside.emplace_back(c, r);
                CreateLevel(levelCount, c, r, false);
            }
    }
}

void World::PlaceSpawnGates()
{
    const bool everyLevel = g_gameData && g_gameData->SpawnGatesInAllNormalLevels;
    // With this setting each non-secret level whose area allows a gate gets one, and the sections'
    // own choice is skipped.
    if (everyLevel)
    {
        for (Level* level : levels)
            if (level && level->area && !level->area->SecretLevel && level->area->SpawnGate)
                level->PlaceSpawnGate();
        return;
    }
    for (WorldSection* section : sections)
        section->PlaceSpawnGates();
    // Sub-levels are not left to the sections' choice: each one whose area allows it gets a gate.
    for (Level* level : levels)
        if (level && level->isSubLevel && level->area && level->area->SpawnGate)
            level->PlaceSpawnGate();
}

void World::AssignDifficulty()
{
    int d = difficulty;
    int extra = extraDifficultyLevels;
    // Extra levels beyond the steps of 25 are kept as the remainder: Ultimate with 60 extra levels
    // becomes Ultimate3 with 10. The largest step has to be tested first.
    if (d == WorldDifficultyLevel::Ultimate)
    {
        if (extra >= 75)
        {
            d = WorldDifficultyLevel::Ultimate4;
            extra -= 75;
        }
        else if (extra >= 50)
        {
            d = WorldDifficultyLevel::Ultimate3;
            extra -= 50;
        }
        else if (extra >= 25)
        {
            d = WorldDifficultyLevel::Ultimate2;
            extra -= 25;
        }
    }
    difficulty = d;
    // On the lower difficulties the extra levels are capped at the second entry of the start
    // table, however many were asked for.
    if (g_gameData && d <= WorldDifficultyLevel::Elite)
        extra = std::min(extra, g_gameData->DifficultyMonsterLevelStart[1]);
    extraDifficultyLevels = extra;
}

void World::AssignMonsterLevels()
{
    int start = (g_gameData ? g_gameData->DifficultyMonsterLevelStart[size_t(difficulty)] : 0) + extraDifficultyLevels;
    // Here the monster level falls with the distance from the centre. With a start of 10, a span
    // of 20 and a width of 100, it is 30 at the centre, 20 at a distance of 50 and 10 at 100.
    if (galaxyWidth > 0.0f)
    {
        // Without a section there is no span: every level takes the start level.
        const int span = sections.empty() ? 0 : int(sections[0]->monsterLevelsFromLength);
        for (Level* level : levels)
            if (level)
                level->SetMonsterLevel(float(start + span) - level->mapPosition.Length() / galaxyWidth * float(span));
        return;
    }
    for (WorldSection* section : sections)
    {
        section->AssignMonsterLevels(start);
        // Each section begins where the one before ended: from a start of 10, lengths of 8 and 5
        // give starts of 10 and 18. A fraction in the length is cut off.
        start += int(section->monsterLevelsFromLength);
    }
}

void World::MakeLevelNamesUnique()
{
    std::vector<std::string> names;
    int renamings = 0;
    for (int n = 0; n < levelCount; ++n)
    {
        Level* level = levels[size_t(n)];
        if (level && level->area && level->area->SecretLevel)
            break;
        // A gap in the list still adds an empty name, so that names and levels keep the same
        // indices.
        names.push_back(level ? level->GetName() : "");
        int unchanged = 0;
        // A level is compared only with those before it, so earlier names stay fixed while it is
        // renamed. The limit on renamings covers the whole world; once it is used up, remaining
        // duplicates are left.
        for (int m = 0; level && m < n && renamings < kMaxRenamings;)
        {
            if (names[size_t(m)] != names[size_t(n)])
            {
                ++m;
                continue;
            }
            level->SetSeed(int32_t(NextOn(1)));
            ++renamings;
            // A name that does not follow the seed (a fixed name, a lower level of a chain named after
            // its top) is left as it is after two tries, so that it does not use up the renamings.
            const std::string renamed = level->GetName();
            if (renamed == names[size_t(n)] && ++unchanged >= kMaxUnchangedRenamings)
                break;
            names[size_t(n)] = renamed;
            // The new name may equal one that was already passed, so the comparison starts again
            // from the first level.
            m = 0;
        }
    }
}

void World::ReadTownPositions()
{
    // The town's positions come from the entry of the area used by level 0.
    const Level* first = GetLevel(0);
    const DatabaseEntry* areaEntry = first && first->area ? first->area->Entry : nullptr;
    if (!areaEntry)
        return;
    std::vector<std::string> texts;
    DatabaseEntry::GetStrings(areaEntry, "TownGatePosition", texts);
    townGatePositions.clear();
    for (const std::string& text : texts)
        townGatePositions.push_back(ParsePosition(text));
    playerGatePosition = ParsePosition(DatabaseEntry::GetString(areaEntry, "PlayerGatePosition"));
    playerStashPosition = ParsePosition(DatabaseEntry::GetString(areaEntry, "PlayerStashPosition"));
    sharedStashPosition = ParsePosition(DatabaseEntry::GetString(areaEntry, "SharedStashPosition"));
    townCenterPosition = ParsePosition(DatabaseEntry::GetString(areaEntry, "TownCenterPosition"));
    townFrontGatePosition = ParsePosition(DatabaseEntry::GetString(areaEntry, "TownFrontGatePosition"));
    faceNpcsTowardsTownCenter = DatabaseEntry::GetInt(areaEntry, "FaceNpcsTowardsTownCenter") != 0;
    DatabaseEntry::GetStrings(areaEntry, "NpcPosition", texts);
    npcPositions.clear();
    for (const std::string& text : texts)
        npcPositions.push_back(ParsePosition(text));
}

AreaDefinition* World::PickSecretArea()
{
    const float r = (g_random ? g_random->Float(3) : 0.0f) * secretAreaWeightTotal;
    float sum = 0.0f;
    for (AreaDefinition* area : secretAreas)
    {
        // Picks by weight: with weights 1 and 3 and r at 2.5, the first sum of 1 is too small and
        // the second, 4, is enough. As the test is strict, an area of weight 0 is not chosen. An
        // empty list gives null.
        if (sum + area->SpawnChance > r)
            return area;
        sum += area->SpawnChance;
    }
    return nullptr;
}

void World::CreateSecretLevel(AreaDefinition* area)
{
    Level* level = NewLevel();
    level->index = levelCount;
    // The definition still belongs to secretAreas, so several secret levels can share one.
    level->area = area;
    const float mult = g_gameData ? g_gameData->SecretLevelMonsterLevelMult : 0.0f;
    // The multiplier sets the point within the range: from 10 to 30 with 0.5 it is level 20.
    level->SetMonsterLevel(float(minMonsterLevel) + float(maxMonsterLevel - minMonsterLevel) * mult);
    level->SetSeed(int32_t(NextOn(3)));
    AppendLevel(level);
}

void World::CreateSecretLevels()
{
    // A new secret seed replaces the secret levels of the one before; the levels made while the
    // game ran stay behind the new ones.
    const int oldEnd = specialSecretLevelsBegin + specialSecretLevelCount;
    std::vector<Level*> madeDuringPlay;
    if (oldEnd > secretLevelsBegin && oldEnd <= levelCount)
    {
        madeDuringPlay.assign(levels.begin() + oldEnd, levels.end());
        for (int i = secretLevelsBegin; i < oldEnd; ++i)
            delete levels[size_t(i)];
        levels.resize(size_t(secretLevelsBegin));
        levelCount = secretLevelsBegin;
        // The routes were worked out for the old list and refer to levels by index, so they are
        // dropped along with it.
        nextHop.clear();
        nextHopSize = 0;
    }
    // Areas and level seeds are drawn in turn from this stream, so the secret levels follow from
    // secretSeed and not from how far the layout streams have run.
    SeedStream(3, secretSeed);
    secretLevelsBegin = levelCount;
    for (int i = 0; i < numSecretLevels; ++i)
        if (AreaDefinition* area = PickSecretArea())
            CreateSecretLevel(area);
    specialSecretLevelsBegin = levelCount;
    // The special area gets one level on top of the number drawn above, even if it was already
    // picked there. A name built from files is generated with seed 0, so the comparison does not
    // vary with the world.
    for (AreaDefinition* area : secretAreas)
    {
        std::string displayName = area->Name;
        if (!area->RandomNameFile.empty() || !area->RandomNamePrefixFile.empty() ||
            !area->RandomNameSuffixFile.empty())
            displayName = area->GenerateName(0);
        if (CompareNoCase(displayName, kSpecialSecretAreaName) == 0)
        {
            CreateSecretLevel(area);
            break;
        }
    }
    // Begin plus count marks the end of the secret levels; GetLevelSeed and the next call of this
    // method both rely on it.
    specialSecretLevelCount = levelCount - specialSecretLevelsBegin;
    if (!madeDuringPlay.empty() && levelCount != oldEnd)
        PrintWarning(
            FormatString("World %s: the new secret levels are %d, the old were %d; the %d levels made "
                         "during play are numbered anew\n",
                         name.c_str(), levelCount - secretLevelsBegin, oldEnd - secretLevelsBegin,
                         int(madeDuringPlay.size())));
    for (Level* level : madeDuringPlay)
    {
        // Null entries are put back as well, so that the spacing between the later levels stays
        // the same.
        levels.push_back(level);
        if (level)
            level->index = int(levels.size()) - 1;
    }
    levelCount = int(levels.size());
}

// ---------------------------------------------------------------------------------------------------
// World sizes and settings

void WorldSize::Read(const DatabaseEntry* sizeEntry)
{
    name = DatabaseEntry::GetString(sizeEntry, "Name");
    sectionLevelDepth = DatabaseEntry::GetInt(sizeEntry, "SectionLevelDepth");
    sectionMinLevelsMult = DatabaseEntry::GetFloat(sizeEntry, "SectionMinLevelsMult");
    numSecretLevelsMult = DatabaseEntry::GetFloat(sizeEntry, "NumSecretLevelsMult");
    width = DatabaseEntry::GetInt(sizeEntry, "Width");
    height = DatabaseEntry::GetInt(sizeEntry, "Height");
    depthMult = DatabaseEntry::GetFloat(sizeEntry, "DepthMult");
    // For depth and quest time a 0 counts as not set and becomes 1. The other multipliers keep a
    // 0, so a size with 0 for NumSecretLevelsMult has no secret levels.
    if (depthMult == 0.0f)
        depthMult = 1.0f;
    entryId = sizeEntry ? sizeEntry->Id() : -1;
    questTimeMult = DatabaseEntry::GetFloat(sizeEntry, "QuestTimeMult");
    if (questTimeMult == 0.0f)
        questTimeMult = 1.0f;
    extensionChangeMult = DatabaseEntry::GetFloat(sizeEntry, "ExtensionChangeMult");
    areaSizeWeightMult = DatabaseEntry::GetFloat(sizeEntry, "AreaSizeWeightMult");
}

void World::AddWorldSize(const std::string& entryName)
{
    const DatabaseEntry* sizeEntry = g_database ? g_database->FindEntry(entryName) : nullptr;
    // Unknown names are skipped, so positions in worldSizes may differ from those in the entry's
    // list.
    if (!sizeEntry)
        return;
    WorldSize size;
    size.Read(sizeEntry);
    worldSizes.push_back(size);
}

void World::SelectWorldSizeByName(const std::string& sizeName)
{
    // Names must match exactly, and the first match wins. Without a match the selection is left
    // unchanged, which Generate notices by an index that is still -1.
    for (size_t i = 0; i < worldSizes.size(); ++i)
        if (worldSizes[i].name == sizeName)
        {
            worldSizeIndex = int(i);
            requestedWorldSizeId = worldSizes[i].entryId;
            return;
        }
}

void World::SelectWorldSizeById(int entryId)
{
    if (entryId == -1 || !g_database)
        return;
    // The id only leads to a name, which is then looked up among this world's sizes. The requested
    // id thus ends up as that of the listed size, and an entry whose name is not listed selects
    // nothing.
    if (const DatabaseEntry* sizeEntry = g_database->GetEntryById(entryId))
        SelectWorldSizeByName(DatabaseEntry::GetString(sizeEntry, "Name"));
}

const WorldSize* World::CurrentWorldSize() const
{
    if (worldSizeIndex < 0 || worldSizeIndex >= int(worldSizes.size()))
        return nullptr;
    // Points into worldSizes, so it must not be kept across a Reset or an added size.
    return &worldSizes[size_t(worldSizeIndex)];
}

// Without a current size (no size record matched) the accessors answer a world of nothing.
template <class T> T World::SizeValue(T WorldSize::*field, T fallback) const
{
    const WorldSize* s = CurrentWorldSize();
    return s ? s->*field : fallback;
}

int World::GetWorldWidth() const { return SizeValue(&WorldSize::width, 0); }
int World::GetWorldHeight() const { return SizeValue(&WorldSize::height, 0); }
int World::GetSectionLevelDepth() const { return SizeValue(&WorldSize::sectionLevelDepth, 0); }
// The fallback of 1, here and for quest time, is the same value that Read puts in place of a 0.
float World::GetDepthMult() const { return SizeValue(&WorldSize::depthMult, 1.0f); }
float World::GetAreaSizeWeightMult() const { return SizeValue(&WorldSize::areaSizeWeightMult, 0.0f); }
float World::GetSectionMinLevelsMult() const { return SizeValue(&WorldSize::sectionMinLevelsMult, 0.0f); }
float World::GetNumSecretLevelsMult() const { return SizeValue(&WorldSize::numSecretLevelsMult, 0.0f); }
float World::GetExtensionChangeMult() const { return SizeValue(&WorldSize::extensionChangeMult, 0.0f); }
int World::GetWorldSizeEntryId() const { return SizeValue(&WorldSize::entryId, -1); }
float World::GetQuestTimeMult() const { return SizeValue(&WorldSize::questTimeMult, 1.0f); }

std::string World::GetWorldSizeName() const
{
    const WorldSize* s = CurrentWorldSize();
    return s ? s->name : "";
}

void World::ReadCovenantStartingPlanets(std::vector<std::string>& names, std::vector<int>& numbers) const
{
    if (!entry)
        return;
    DatabaseEntry::GetStrings(entry, "Covenant", names);
    DatabaseEntry::GetInts(entry, "CovenantStartingPlanets", numbers);
}

void World::ReadStartingRelations(std::vector<std::string>& first, std::vector<std::string>& second,
                                  std::vector<float>& relations, std::vector<std::string>& treaties) const
{
    if (!entry)
        return;
    DatabaseEntry::GetStrings(entry, "StartingRelationsCovenant1", first);
    DatabaseEntry::GetStrings(entry, "StartingRelationsCovenant2", second);
    DatabaseEntry::GetFloats(entry, "StartingRelations", relations);
    DatabaseEntry::GetStrings(entry, "StartingTreaty", treaties);
    const size_t n = first.size();
    // The four lists are read side by side, one index for each relation. If their lengths differ,
    // the items cannot be paired, so all are emptied rather than letting a caller index past the
    // end of the shortest.
    if (second.size() != n || relations.size() != n || treaties.size() != n)
    {
        first.clear();
        second.clear();
        relations.clear();
        treaties.clear();
    }
}

void World::ReadWorldModifierNames(std::vector<std::string>& names) const
{
    if (entry)
        DatabaseEntry::GetStrings(entry, "Modifier", names);
}

bool World::IsUnderGreatTime(const GameTime& time) const
{
    // Compares whole seconds and excludes the limit itself: with a limit of 600, 599.9 seconds
    // still counts and 600 does not.
    return TotalSeconds(time) < greatTimeInSeconds;
}

bool World::IsUnderGoodTime(const GameTime& time) const
{
    return TotalSeconds(time) < goodTimeInSeconds;
}

float World::GetTimeScoreMult(const GameTime& time) const
{
    // The great time is tested first, because a time short enough for it will normally pass the
    // looser good limit too and would otherwise get only that score.
    if (IsUnderGreatTime(time))
        return greatTimeScoreMult;
    if (IsUnderGoodTime(time))
        return goodTimeScoreMult;
    return 1.0f;
}

void World::GetTimeScoreText(const GameTime& time, std::string& out) const
{
    auto format = [](const GameTime& t) { return t.Format(true, 0.0f, 0.0f); };
    std::string part;
    MakeTextKey(part, "CurrentTime", "%s", format(time).c_str());
    out = part + "\n\n";
    // Colour 2 marks a limit that is still met and colour 1 one that is missed. Each colour code
    // is closed by a pop after its text, so it does not run on into the next line.
    out += ColorCodeForIndex(IsUnderGreatTime(time) ? 2 : 1);
    MakeTextKey(part, "GreatTime", "%s", format(FromSeconds(greatTimeInSeconds)).c_str());
    out += part + ColorCodeForIndex(ColorTable::kPop) + "\n";
    out += ColorCodeForIndex(IsUnderGoodTime(time) ? 2 : 1);
    MakeTextKey(part, "GoodTime", "%s", format(FromSeconds(goodTimeInSeconds)).c_str());
    out += part + ColorCodeForIndex(ColorTable::kPop);
}
