// A new world from the world settings, and starting a world: new, or read from its file.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/PersistentWorld.h"
#include "server/ServerHost.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/game/LevelState.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// "WorldSize" 1 to 5; an unset or other value draws one of the first four.
constexpr const char* kWorldSizeNames[] = {"", "Tiny", "Small", "Standard", "Large", "Huge"};
constexpr int kDrawnWorldSizes = 4;
constexpr int kWorldTimes = 3;

// floor(r * n) + 1 with r * n = n taken as n - 1.
int DrawOneTo(int n)
{
    const float r = g_random ? g_random->Float(0) : 0.0f;
    return std::min(int(r * float(n)), n - 1) + 1;
}

// A user var that is set; unset ones answer their default.
int SettingInt(const char* name, int unset)
{
    const UserVar* var = g_userVarSystem ? g_userVarSystem->Find(name) : nullptr;
    return var && !var->GetString().empty() ? var->GetInt() : unset;
}

std::string SettingString(const char* name)
{
    const UserVar* var = g_userVarSystem ? g_userVarSystem->Find(name) : nullptr;
    return var ? var->GetString() : std::string();
}

WorldModifierSettings ReadWorldModifierSettings()
{
    WorldModifierSettings settings;
    settings.pace = SettingInt("WorldPace", settings.pace);
    settings.npcPace = SettingInt("WorldNpcPace", settings.npcPace);
    settings.dangerousMonsters = SettingInt("WorldDangerousMonsters", 0) != 0;
    // Unset: the table's default, without the unknown-name line a typed name would earn.
    const std::string leadership = SettingString("QuelInvolvement");
    settings.leadership = leadership.empty() ? LeadershipInvolvement::Minimal : LeadershipInvolvementFromName(leadership);
    return settings;
}
} // namespace

std::string Game::PickWorldSizeName(int setting, bool fake)
{
    const int size = setting >= 1 && setting <= 5 ? setting : DrawOneTo(kDrawnWorldSizes);
    return fake ? "OneSystem" : kWorldSizeNames[size];
}

int Game::ComputeSettledCount(int worldTime, int covenantCount) const
{
    if (worldTime != 2 && worldTime != 3)
        return 1;
    const int levels = g_world ? g_world->LevelCount() - g_world->numSecretLevels : 0;
    double settled = double(std::max(0, levels));
    if (const DatabaseEntry* base = g_database ? g_database->FindEntry("BaseSystem") : nullptr)
        settled *= (DatabaseEntry::GetFloat(base, "MinPlanets") + DatabaseEntry::GetFloat(base, "MaxPlanets")) / 2.0;
    if (covenantCount >= 1)
        settled /= double(covenantCount);
    if (g_gameData)
        settled *= worldTime == 2 ? g_gameData->PartiallySettledSectorPercent : g_gameData->SettledSectorPercent;
    return int(std::ceil(settled));
}

void Game::CreateWorld(const NewWorldSettings& settings)
{
    if (worldStarted || !g_world || !g_gameData)
        return;
    const GameData& data = *g_gameData;
    int monsterLevel = settings.monsterLevel >= 1 ? std::min(settings.monsterLevel, data.MaxLevel) : 1;
    const int difficulty = std::clamp(settings.difficulty, 0, int(data.DifficultyMonsterLevelStart.size()) - 1);
    extraLevels = std::max(0, monsterLevel - data.DifficultyMonsterLevelStart[std::size_t(difficulty)]);

    World& world = *g_world;
    world.worldSeed = 0;
    world.secondSeed = 0;
    worldSizeName = PickWorldSizeName(SettingInt("WorldSize", 0), fakeGame);
    generationOption = 0;
    world.requestedWorldSizeId = -1;
    // The world behind the menus is no choice of the player's: the chosen world's name stays set.
    const std::string chosenWorld = SettingString("WorldName");
    world.Generate(settings.worldName, worldSizeName, difficulty, extraLevels, generationOption);
    if (fakeGame && g_userVarSystem && g_userVarSystem->Find("WorldName"))
        g_userVarSystem->SetString("WorldName", chosenWorld);

    const int32_t secretSeed = int32_t(g_random ? g_random->Next(0) : 0);
    if (secretSeed != world.secretSeed)
    {
        world.secretSeed = secretSeed;
        world.CreateSecretLevels();
    }
    if (g_random)
        for (int stream : {0, 3, 4})
            g_random->Seed(stream, uint32_t(world.worldSeed));
    CreateLevelStates(world.LevelCount());
    firstLevelBits.assign(std::size_t(world.LevelCount()), false);
    secondLevelBits.assign(std::size_t(world.LevelCount()), false);

    if (!fakeGame)
    {
        ChooseWorldModifiers(world.entry, world.minMonsterLevel);
        AddSettingWorldModifiers(ReadWorldModifierSettings());
        AddWorldModifiersFromUserVars();
        ActivateWorldModifiers();
    }

    int worldTime = SettingInt("WorldTime", 0);
    if (worldTime < 1 || worldTime > kWorldTimes)
        worldTime = DrawOneTo(kWorldTimes);
    const int settled = ComputeSettledCount(worldTime, settings.covenantCount);

    if (!fakeGame)
        PlaceWorldGates(false);
    CreateStarSystems();
    if (!fakeGame)
        PlaceTownStashes();
    CreateCovenants(settings.covenantStartingLevel, settings.covenantDifficulty, world.difficulty,
                    settings.covenantCount, settled);
    ChooseWinBonuses();

    covenantDifficulty = settings.covenantDifficulty;
    worldCreated = true;
    hourOfDay = double(g_random ? g_random->Float(0) : 0.0f) * 24.0;
    dayOfYear = std::min(int((g_random ? g_random->Float(0) : 0.0f) * 360.0f), 359);
    worldStarted = true;
}

WorldPos2 Game::PickCovenantStartPosition(bool randomSpot)
{
    const GameData* data = g_gameData;
    const float width = data ? data->LevelWidth : 0.0f;
    const float height = data ? data->LevelHeight : 0.0f;
    World* world = g_world;
    if (fakeGame)
    {
        if (randomSpot)
            return WorldPos2(0, (g_random ? g_random->Float(0) : 0.0f) * width,
                             (g_random ? g_random->Float(0) : 0.0f) * height);
        float x = 0.0f, y = 0.0f;
        if (world && world->LevelCount() > 0)
            world->GetLevelAreaStartPosition(0, "", x, y);
        return WorldPos2(0, x, y);
    }
    if (!world)
        return WorldPos2(-1, 0.0f, 0.0f);
    if (covenantPositions.empty())
    {
        std::vector<int> free;
        for (int i = 1; i < world->LevelCount(); ++i)
            if (world->IsTownLevel(i) && !IsCovenantHomeTown(i))
                free.push_back(i);
        if (free.empty())
            return WorldPos2(-1, 0.0f, 0.0f);
        const int pick = free[std::size_t(g_random ? g_random->Int(int(free.size()), 0) : 0)];
        return WorldPos2(pick, width * 0.5f, height * 0.5f);
    }
    const bool galaxy = world->galaxyWidth > 0.0f;
    if (!randomSpot && galaxy && world->LevelCount() > 0)
    {
        const Level* first = world->GetLevel(0);
        if (first)
            if (const Actor* recruit = FindBestRecruitAt(WorldPos2(0, first->mapPosition.x, first->mapPosition.y), nullptr))
                return recruit->position;
    }
    if (freeCovenantPositionCount <= 0 || freeCovenantPositions.size() != covenantPositions.size())
    {
        freeCovenantPositions = covenantPositions;
        freeCovenantPositionCount = int(covenantPositions.size());
    }
    const int i = g_random ? g_random->Int(freeCovenantPositionCount, 0) : 0;
    const Vec2 point = freeCovenantPositions[std::size_t(i)];
    std::swap(freeCovenantPositions[std::size_t(i)], freeCovenantPositions[std::size_t(freeCovenantPositionCount - 1)]);
    --freeCovenantPositionCount;
    if (!galaxy)
        return WorldPos2(0, point.x, point.y);
    const Actor* recruit = FindBestRecruitAt(WorldPos2(0, point.x, point.y), nullptr);
    return recruit ? recruit->position : WorldPos2(-1, 0.0f, 0.0f);
}

bool Game::StartWorld(bool fake, bool load, const NewWorldSettings& settings, const std::string& ownerName,
                      const std::string& adventureName)
{
    fakeGame = fake;
    if (load)
    {
        if (!LoadWorld(ownerName))
            return false;
        // A saved world whose arch-nemesis quest is gone takes the stored one back, never a new one.
        if (!fake && (archNemesisQuest < 0 || !GetQuest(archNemesisQuest)))
            PickArchNemesis(false);
    }
    else
    {
        if (g_persistentWorld)
        {
            g_persistentWorld->SelectWorld(SettingString("PersistentWorldName"));
            g_persistentWorld->Load();
        }
        CreateWorld(settings);
        // A new world places the town's characters; a loaded one keeps its own from the file.
        if (!fake)
        {
            PopulateTownNpcs();
            PairTownRoommates();
        }
    }
    worldStarted = true;
    // A new world makes its starting quests once a player is there; a loaded one keeps its own.
    startingQuestsPending = !load && !fake;
    if (g_world)
        LogPrint(FormatString("%s world %s started: %s, %d levels, %d covenants\n", load ? "Saved" : "New",
                              g_world->entry ? g_world->entry->Name().c_str() : "", worldSizeName.c_str(),
                              g_world->LevelCount(), GetCovenantCount()));
    const DatabaseEntry* adventure = g_database && !adventureName.empty() ? g_database->FindEntry(adventureName) : nullptr;
    const std::string name = DatabaseEntry::GetString(adventure, "Name");
    if (!name.empty())
    {
        std::string text;
        MakeTextKey(text, "AdventureStarted", "%s", name.c_str());
        SendMsg(8, text, true, 0, -1, -1);
    }
    return true;
}

void Game::ReaddPlayers(const NewWorldSettings& settings)
{
    std::vector<Player*> kept;
    std::vector<std::pair<int, int>> parking;
    std::vector<Covenant*> keptCovenants;
    for (Player* player : std::vector<Player*>(players))
    {
        if (!player)
            continue;
        kept.push_back(player);
        // Its connection waits on an id of its own, none a slot, until the player has its new slot.
        parking.emplace_back(player->entityId, kParkedPlayerId - int(kept.size()));
        Covenant* covenant = player->GetCovenant();
        RemoveEntity(player);
        if (covenant && covenant->index >= 0 && covenant->index < int(covenants.size()) &&
            covenants[std::size_t(covenant->index)] == covenant)
        {
            covenants[std::size_t(covenant->index)] = nullptr;
            keptCovenants.push_back(covenant);
        }
    }
    if (g_serverHost)
        g_serverHost->MovePlayerIds(parking);
    Reset();
    worldStarted = false;
    StartWorld(false, false, settings, "", "");

    for (Covenant* covenant : keptCovenants)
    {
        AddCovenant(covenant);
        for (Covenant* other : covenants)
            if (auto* ai = dynamic_cast<ActorCovenant*>(other); ai && ai != covenant && !ai->eliminated)
                ai->InitRelation(covenant->index);
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        Player* player = kept[i];
        Covenant* covenant = nullptr;
        for (Covenant* candidate : keptCovenants)
            if (candidate->GetLeader() == player)
                covenant = candidate;
        ReaddPlayer(player, covenant, parking[i].second);
    }
}

bool Game::ReaddPlayer(Player* player, Covenant* covenant, int parkedId)
{
    // The player's connection, parked on its own id, follows it: what the joining below sends it
    // (its name to everyone, its own data) goes to the right player.
    const bool parked = parkedId <= kParkedPlayerId && g_serverHost;
    if (AddEntity(player, 0, true) < 0)
    {
        // Nobody can play a character the table has no room for: it is neither warped nor joined.
        PrintError("Failed to readd players!");
        if (parked)
            g_serverHost->MovePlayerIds({{parkedId, -1}});
        delete player;
        return false;
    }
    if (parked)
        g_serverHost->MovePlayerIds({{parkedId, player->entityId}});
    // Quest slots, health, effects and clan made over for the new world.
    player->PrepareForNewWorld(false);
    if (covenant)
    {
        player->covenantIndex = covenant->index;
        covenant->leader = player;
    }
    // The town's characters keep up with the players who come back.
    const int level = player->GetStat(CharacterStat::Level);
    for (const SafePointer& slot : townNpcs)
        if (auto* npc = dynamic_cast<Actor*>(slot.Get()))
            npc->LevelUpTo(level);
    // A player without a home of its own starts where a covenant's home would, not at a new covenant's
    // start position (those are the rival towns).
    const WorldPos2 home = covenant && covenant->home.cell >= 0 ? covenant->home : GetCovenantHomePosition(covenant);
    if (home.cell >= 0)
    {
        player->SetPosition(home);
        player->SetDestination(home);
    }
    if (g_world)
        g_world->SetLevelUser(player->entityId, player->position.cell, true, true);
    PlayerJoined(player);
    return true;
}
