/*
 * Holds the state of the running server world and controls its life from start to stop. The Game
 * constructor reads the settings from the database and then calls Reset, which also serves Stop
 * and the destructor, so each world begins and ends in the same empty state. Covenants and players
 * sit in tables whose slots may be null, and the lookups here skip or return those gaps.
 * StartServerGame creates the game, then the systems and hooks around it, and StopServerGame
 * empties the world while those systems still exist.
 */
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/DeltaRecord.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/GameSystemReader.h"
#include "gamedata/MonsterArchetype.h"
#include "server/CombatSystem.h"
#include "server/FactionSystem.h"
#include "server/ServerClasses.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/StatSystem.h"
#include "server/commands/ServerCommands.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorStack.h"
#include "server/game/Entity.h"
#include "server/game/GameLists.h"
#include "server/game/LevelState.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>

Game* g_game = nullptr;

namespace
{
// Null when there is no user variable system, so the debug pointers kept by Game may be null and
// need a test before use.
UserVar* DebugVar(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->FindOrCreate(name, "0") : nullptr;
}

// The overloads differ only in the type of out, which lets the key list in ReadGameSystem pick the
// right reader from each member's own type.
void ReadKey(const GameSystemReader& reader, const char* key, int& out)
{
    out = reader.Int(key);
}

void ReadKey(const GameSystemReader& reader, const char* key, float& out)
{
    out = reader.Float(key);
}

void ReadKey(const GameSystemReader& reader, const char* key, std::vector<std::string>& out)
{
    out = reader.Texts(key);
}

void ReadKey(const GameSystemReader& reader, const char* key, std::vector<int>& out)
{
    out = reader.Ints(key);
}

void ReadKey(const GameSystemReader& reader, const char* key, std::vector<float>& out)
{
    out = reader.Floats(key);
}

void ReadKey(const GameSystemReader& reader, const char* key, std::vector<bool>& out)
{
    out = reader.Flags(key);
}

// The named entries of a list, none where the database lacks the name.
std::vector<DatabaseEntry*> EntriesOrNone(const std::vector<std::string>& names)
{
    std::vector<DatabaseEntry*> out;
    // An unknown name still adds a null, so out[i] belongs to names[i]. Dropping it would shift
    // the entries after it.
    for (const std::string& name : names)
        out.push_back(g_database ? g_database->FindEntry(name) : nullptr);
    return out;
}

void SetTimerRange(RandomTimer& timer, float minimum, float maximum)
{
    timer.min = minimum;
    timer.max = maximum;
}
} // namespace

// The settings are read before Reset, because Reset copies covenantPositions and sizes townNpcs
// from NpcType. g_game is not yet set while this runs under StartServerGame, so code called from
// here cannot reach this object through it.
Game::Game()
{
    entities.resize(kEntitySlots);
    aiNumActive = DebugVar("ai_numActive");
    printFindPaths = DebugVar("printFindPaths");
    printGetEntitiesInRange = DebugVar("printGetEntitiesInRange");
    // The level-built and level-released hooks are registered with the world by StartServerGame.
    ReadGameSystem();
    FillGameEnumTable(GameEnum::ProjectileType);
    FillGameEnumTable(GameEnum::ModifiedChanceType);
    weather = new Weather;
    // The world's own quest creation answers the quest hooks unless a test installs its own.
    createWorldQuest = [this](const std::string& entryName, Entity* actor) { CreateQuest(entryName, actor, nullptr); };
    // Reports only whether a quest was made; a null definition answers false. The lambda holds
    // this, so a copy of the hook must not outlive the game.
    tryCreateQuest = [this](const QuestDefinition* definition) {
        return definition && TryCreateQuest(definition, nullptr, -1, false, false) != nullptr;
    };
    // One slot per replicated kind, null at first; StartServerGame has the baselines built as its
    // last step.
    networkBaselines.resize(ReplicatedKind::kCount, nullptr);
    Reset();
}

Game::~Game()
{
    // Runs while the behavior stacks, baselines and weather still exist, so entities and quests
    // are gone before the things released below.
    Reset();
    DeleteAllPointers(behaviorStacks);
    // The records come from a pool and are returned to it rather than deleted.
    for (DeltaRecord* baseline : networkBaselines)
        if (baseline)
            DeltaRecord::ReleaseToPool(baseline);
    networkBaselines.clear();
    delete weather;
    weather = nullptr;
}

// Empties the world but keeps what was read from the database. The order of the deletions matters:
// quests, then entities, then covenants, so the covenants still exist while entity destructors
// run. worldStarted is not touched here; Stop clears it.
void Game::Reset()
{
    playerLeftFirstLevel = false;
    gameOver = false;
    rewardsGiven = false;
    alliedOfferPending = false;
    won = false;
    lost = false;
    lossHeld = false;
    winPending = false;
    winConfirmed = false;
    victoryHoldTime = 0.0f;
    defeatReason = 0;
    WinConfirmTimer() = RandomTimer{};
    pendingPlayerCovenant = PendingPlayerCovenantSettings{};
    // All positions become free again: the working list is refilled from the full list that
    // ReadCovenantPositions made.
    freeCovenantPositions = covenantPositions;
    freeCovenantPositionCount = int(covenantPositions.size());
    DeleteAllPointers(levelStates);
    loadedLevels.clear();
    firstLevelBits.clear();
    secondLevelBits.clear();
    ClearEvents();
    DeleteDeferredEntities();
    // The quests go before the players: a player leaving declines its quests, which must not end or
    // start world quests of a world that is going away.
    DeleteAllPointers(worldQuests);
    DeleteEntities();
    ClearEvents(); // entity destructors may have posted some
    // Only the list is emptied here; nothing is deleted through it. The covenants on the next line
    // are owned by their table and are deleted.
    players.clear();
    DeleteAllPointers(covenants);
    ClearWorldModifiers();
    npcChats.clear();
    playerOrders.clear();
    closestTownPoint = WorldPos2(-1, 0.0f, 0.0f);
    levelCovenantPresence.clear();
    ClearEntityReferences();
    m_referencesResolved = true;
    elapsed = GameTime{};
    diplomacyStarted = false;
    hourOfDay = 0.0;
    dayOfYear = 0;
    if (weather)
        weather->ClearFronts();
    loseTimeLeft = g_gameData ? g_gameData->LoseTime : 0.0f;
    archNemesisQuest = -1;
    nemesisQuest = -1;
    startingQuestsPending = false;
    questsAddedByEntry.clear();
    legendPoints = 0.0f;
    economicPoints = 0.0f;
    zombieThreat = 0.0f;
    secretLevelCursor = -1;
    noQuestsYet = true;
    rangeQueryCount = 0;
    lastStep = 0.0f;
    // One empty reference per NpcType entry, so a town NPC's place in this list is the place of
    // its type.
    townNpcs.assign(NpcType.size(), SafePointer());
    guide = nullptr;
    pendingBanishmentChecks.clear();
    npcFights.clear();
    ResetWorldRecord();
}

// Clears what is recorded about one particular world: how it was created, its tallies and its win
// bonuses. Reset calls it last, after the entities are deleted, and mainGate is only forgotten
// here, not deleted.
void Game::ResetWorldRecord()
{
    worldCreated = false;
    worldSizeName.clear();
    extraLevels = 0;
    generationOption = 0;
    mainGate = nullptr;
    savedRecords.clear();
    hardestQuestLevel = strongestMonsterScore = questsSolved = questsEnded = questsEndedOther = npcsLost = 0;
    hardestQuestTitle.clear();
    strongestMonsterName.clear();
    economicPoints = fearPoints = legendPoints = 0.0f;
    winKind = 0;
    winBonusCovenants.fill(nullptr);
    allianceBonusGiven = warBonusGiven = false;
    secondArchNemesisQuest = -1;
    zombieThreat = 0.0f;
}

void Game::DeleteEntities()
{
    // The table deletes every entity itself: a parent deleting its children would clear their slots
    // through g_game, which may be another game by now, and leave this table pointing at them.
    for (EntitySlot& slot : entities)
        if (slot.entity)
        {
            slot.entity->children.clear();
            slot.entity->parentEntity = -1;
        }
    for (EntitySlot& slot : entities)
    {
        // The slot is emptied before the delete, so a destructor that looks through the table does
        // not find the entity being destroyed.
        Entity* entity = slot.entity;
        slot.entity = nullptr;
        slot.freedAt = GameTime{};
        delete entity;
    }
    for (EntitySlot& slot : entities)
        slot.freedAt = GameTime{}; // children freed by their parents were stamped
    // Slots were emptied here directly, so whatever was known about free ones no longer holds.
    m_freeSlotsKnown = false;
}

void Game::Stop()
{
    Reset();
    worldStarted = false;
}

void Game::ReadGameSystem()
{
    // A missing entry is logged but does not stop the start: the reader is built on null and every
    // key below is still read through it.
    DatabaseEntry* entry = g_database ? g_database->FindEntry("GameSystem") : nullptr;
    if (!entry)
        PrintError("GameSystem database entry not found!");
    const GameSystemReader reader(entry);
// Each key in the list becomes one ReadKey call with the member's name as text, so the member name
// is also the database key, and renaming one in the list changes what is looked up. The kind is
// not used here; the member's type selects the overload.
#define LIFESTONE_GAME_READ(kind, key) ReadKey(reader, #key, key);
    LIFESTONE_GAME_SYSTEM_KEYS(LIFESTONE_GAME_READ)
#undef LIFESTONE_GAME_READ
    ReadCovenantPositions(reader.Texts("CovenantPosition"));
    // Lists filled by appending are cleared first, so reading the settings again replaces the old
    // values instead of adding to them.
    pedestalOffsets.clear();
    for (const std::string& text : reader.Texts("PedestalOffset"))
    {
        const FloatPair pair = GameSystemReader::ParsePair(text);
        pedestalOffsets.emplace_back(pair.x, pair.y);
    }
    ItemEffectItemSlot.clear();
    for (const std::string& name : reader.Texts("ItemEffectItemSlot"))
        ItemEffectItemSlot.push_back(
            EnumFromName(kEquipedLocationNames, name, kEquipedLocationCount, kEquipedLocationDefault, "EquipedLocation"));
    ItemEffectModifier = EntriesOrNone(reader.Texts("ItemEffectModifier"));
    ItemEffectStatusEffect = EntriesOrNone(reader.Texts("ItemEffectStatusEffect"));

    // These groups are assembled from single settings, so they must come after the key list above.
    // The values are positional: minimum, maximum, base, increase per level, decrease per level.
    identifyTime = {MinIdentifyTime, MaxIdentifyTime, BaseIdentifyTime, IdentifyTimeIncreasePerLevel,
                    IdentifyTimeDecreasePerLevel};
    chestOpenTime = {MinChestOpenTime, MaxChestOpenTime, BaseChestOpenTime, ChestOpenTimeIncreasePerLevel,
                     ChestOpenTimeDecreasePerLevel};
    planetScanTime = {MinPlanetScanTime, 0.0f, BasePlanetScanTime, PlanetScanTimeIncreasePerLevel,
                      PlanetScanTimeDecreasePerLevel};

    SetTimerRange(timers[GameTimer::NewQuest], NewQuestMinTime, NewQuestMaxTime);
    SetTimerRange(timers[GameTimer::NewLeadershipQuest], NewLeadershipQuestMinTime, NewLeadershipQuestMaxTime);
    SetTimerRange(timers[GameTimer::NewEvent], NewEventMinTime, NewEventMaxTime);
    // The same value is given as minimum and maximum, which leaves this timer and the purge timer
    // a range of no width.
    SetTimerRange(timers[GameTimer::DeleteOldQuests], DeleteOldQuestsTime, DeleteOldQuestsTime);
    SetTimerRange(timers[GameTimer::Purge], PurgeEntitiesTime, PurgeEntitiesTime);
    townNpcs.assign(NpcType.size(), SafePointer());
    CreateBehaviorStacks();
}

void Game::ReadCovenantPositions(const std::vector<std::string>& texts)
{
    // Points are given as fractions of the galaxy, or of a level where the world sets no galaxy size.
    DatabaseEntry* baseWorld = g_database ? g_database->FindEntry("BaseWorld") : nullptr;
    const float galaxy = DatabaseEntry::GetFloat(baseWorld, "GalaxyWidth", 0.0f);
    // One galaxy size serves both axes: with GalaxyWidth 4000, the pair 0.25 and 0.5 becomes the
    // point (1000, 2000). Without it, level width and height apply separately, and with no game
    // data every point falls on the origin.
    const float width = galaxy > 0.0f ? galaxy : (g_gameData ? g_gameData->LevelWidth : 0.0f);
    const float height = galaxy > 0.0f ? galaxy : (g_gameData ? g_gameData->LevelHeight : 0.0f);
    covenantPositions.clear();
    for (const std::string& text : texts)
    {
        const FloatPair pair = GameSystemReader::ParsePair(text);
        covenantPositions.emplace_back(pair.x * width, pair.y * height);
    }
    freeCovenantPositions = covenantPositions;
    freeCovenantPositionCount = int(covenantPositions.size());
}

// Null both for a kind out of range and for one whose baseline has not been built, so callers need
// a single test.
const DeltaRecord* Game::GetBaselineRecord(int kind) const
{
    return kind >= 0 && kind < int(networkBaselines.size()) ? networkBaselines[std::size_t(kind)] : nullptr;
}

float Game::GetPowerRatioToLeader(int index) const
{
    // A weaker giver pays more, up to the cap: the leader's power over the giver's.
    const Covenant* covenant = GetCovenantAt(index);
    const Covenant* leader = GetLeadingCovenant(true);
    if (!covenant || !leader || covenant == leader)
        return 1.0f;
    const int own = covenant->ComputePowerScore();
    // A covenant with no power would mean dividing by zero or getting a negative ratio, so it is
    // paid the plain rate.
    if (own <= 0)
        return 1.0f;
    // With 3000 for the leader and 1000 for the giver the ratio is 3; a cap of 2 brings it down to
    // 2. The cap applies only when game data is loaded.
    const float ratio = float(leader->ComputePowerScore()) / float(own);
    return g_gameData ? std::min(ratio, g_gameData->MaxCovenantPowerQuestRewardMult) : ratio;
}

CovenantBase* Game::GetCovenant(int index) const
{
    return GetCovenantAt(index);
}

// Null for an index out of range and also for a covenant that was deleted, since DeleteCovenant
// leaves its slot empty.
Covenant* Game::GetCovenantAt(int index) const
{
    return index >= 0 && index < int(covenants.size()) ? covenants[std::size_t(index)] : nullptr;
}

bool Game::IsPlayerCovenantIndex(int index) const
{
    return IsPlayerCovenant(GetCovenantAt(index));
}

void Game::AddCovenant(Covenant* covenant)
{
    if (!covenant)
        return;
    // The index is the position in the table, and GetCovenantAt and DeleteCovenant rely on that.
    // From here the table owns the covenant: DeleteCovenant or Reset deletes it.
    covenant->index = int(covenants.size());
    covenants.push_back(covenant);
    if (!pendingPlayerCovenant.pending)
        return;
    // The waiting settings go to the first player covenant added and are then cleared, so a later
    // one does not receive them too. Other covenants added before it leave them waiting.
    if (PlayerCovenant* player = dynamic_cast<PlayerCovenant*>(covenant))
    {
        player->TakePendingSettings(pendingPlayerCovenant);
        pendingPlayerCovenant = PendingPlayerCovenantSettings{};
    }
}

void Game::DeleteCovenant(Covenant* covenant)
{
    if (!covenant || covenant->index < 0 || covenant->index >= int(covenants.size()))
        return;
    Covenant*& slot = covenants[std::size_t(covenant->index)];
    // The index alone is not proof: a covenant whose slot holds a different pointer is not this
    // table's to delete.
    if (slot != covenant)
        return;
    delete slot;
    // The slot is set to null rather than erased, because erasing would shift the covenants after
    // it and make their index values wrong.
    slot = nullptr;
}

Covenant* Game::FindCovenantByEntry(const DatabaseEntry* entry) const
{
    // Turned away before the search, as a covenant without a definition entry could otherwise
    // match null. FindCovenantByName relies on this for names the database lacks.
    if (!entry)
        return nullptr;
    // A destroyed covenant keeps its slot until it is deleted, so it has to be skipped here. If
    // several covenants share the entry, the lowest index wins.
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->destroyed && covenant->GetDefinitionEntry() == entry)
            return covenant;
    return nullptr;
}

Covenant* Game::FindCovenantByName(const std::string& name) const
{
    return FindCovenantByEntry(g_database ? g_database->FindEntry(name) : nullptr);
}

int Game::CountLiveCovenants(bool includePlayers) const
{
    return int(std::count_if(covenants.begin(), covenants.end(), [includePlayers](const Covenant* c) {
        return c && !c->destroyed && (includePlayers || !c->IsPlayerCovenant());
    }));
}

// Unlike CountLiveCovenants, this also counts player covenants that are marked destroyed.
int Game::CountPlayerCovenants() const
{
    return int(std::count_if(covenants.begin(), covenants.end(),
                             [](const Covenant* c) { return c && c->IsPlayerCovenant(); }));
}

bool Game::IsPlayerCovenant(const Covenant* covenant) const
{
    for (const Player* player : players)
        if (player && player->GetCovenant() == covenant)
            return true;
    return false;
}

// Looks only at the first slot, while GetPlayerCovenant goes on until it finds a player with a
// covenant. With slot 0 empty and slot 1 in a covenant, this gives null and the other gives that
// covenant.
Covenant* Game::GetFirstPlayerCovenant() const
{
    const Player* first = GetPlayerAt(0);
    return first ? first->GetCovenant() : nullptr;
}

Covenant* Game::GetPlayerCovenant() const
{
    for (const Player* player : players)
        if (Covenant* covenant = player ? player->GetCovenant() : nullptr)
            return covenant;
    return nullptr;
}

int Game::GetPlayerCovenantIndex() const
{
    const Covenant* covenant = GetPlayerCovenant();
    return covenant ? covenant->index : -1;
}

int Game::GetCovenantMemberCount(const Covenant* covenant) const
{
    return covenant ? int(covenant->members.size()) : 0;
}

int Game::GetNumActivePlayers() const
{
    // The player list may have gaps, so its size is not the number of players.
    return int(std::count_if(players.begin(), players.end(), [](const Player* p) { return p != nullptr; }));
}

Player* Game::GetPlayerAt(int index) const
{
    return index >= 0 && index < int(players.size()) ? players[std::size_t(index)] : nullptr;
}

Player* Game::GetLocalPlayer() const
{
    const int id = g_serverHost ? g_serverHost->localPlayerId : -1;
    for (Player* player : players)
        if (player && player->entityId == id)
            return player;
    return nullptr;
}

void Game::CollectPlayers(std::vector<Player*>& out) const
{
    // Appends to out without clearing it, unlike CollectOtherPlayers, so the caller decides what
    // the list starts with.
    for (Player* player : players)
        if (player)
            out.push_back(player);
}

void Game::CollectOtherPlayers(const Player* except, std::vector<Player*>& out) const
{
    out.clear();
    for (Player* player : players)
        if (player && player != except)
            out.push_back(player);
}

Player* Game::GetRandomPlayer() const
{
    ScratchVector<Player*> present;
    // Gaps are removed before drawing, so each draw lands on a player. Without a random generator
    // the first one present is taken.
    CollectPlayers(present.Items());
    if (present.empty())
        return nullptr;
    const int i = g_random ? g_random->Int(int(present.size()), 0) : 0;
    return present[std::size_t(i)];
}

Covenant* Game::GetRandomPlayerCovenant() const
{
    const Player* player = GetRandomPlayer();
    return player ? player->GetCovenant() : nullptr;
}

bool Game::HasAnyPlayer() const
{
    return GetNumActivePlayers() > 0;
}

std::string Game::GetBeginningQuestName(int n) const
{
    // Past either end of the list the answer is an empty string, so a caller can count n up until
    // it gets one.
    return n >= 0 && n < int(BeginningQuest.size()) ? BeginningQuest[std::size_t(n)] : std::string();
}

std::string Game::GetRecordName(const DatabaseEntry* record)
{
    return record ? record->Name() : std::string();
}

namespace
{
// The world tells the game of layouts built and released; once per world.
void RegisterLevelHooks()
{
    // Remembers the world that already has the callbacks, so restarting the game in the same world
    // does not register them twice, while a world at another address gets its own.
    static World* registered = nullptr;
    if (!g_world || g_world == registered)
        return;
    registered = g_world;
    // The callbacks capture nothing and look up g_game when they run. They stay with the world
    // after a game stops, so they do nothing while there is no game and serve the next one once it
    // starts.
    g_world->AddLevelCallbacks(
        [](int level) {
            if (g_game && g_world)
                g_game->OnLevelBuilt(g_world->GetLevel(level));
        },
        [](int level) {
            if (g_game && g_world)
                g_game->OnLevelReleased(g_world->GetLevel(level));
        },
        false);
}
} // namespace

void StartServerGame()
{
    // A second call while a game exists changes nothing, so the systems and hooks below are not
    // set up again.
    if (g_game)
        return;
    g_game = new Game;
    CombatSystem::Create();
    StatSystem::Create();
    if (!g_factionSystem)
        g_factionSystem = new FactionSystem;
    RegisterServerClasses();
    RegisterClientRequests();
    RegisterLevelHooks();
    // Takes the game by reference, so it has to come after the game is created. The host hooks are
    // set only when there is a host.
    SpawnSystem::InstallGameHooks(*g_game);
    if (g_serverHost)
        Game::InstallHostHooks(*g_serverHost);
    // The last step, before any world exists: the game-state baseline is that of a game without world.
    g_game->BuildNetworkBaselines();
}

void StopServerGame()
{
    // The world is emptied first, while the combat, stat and faction systems still exist for
    // anything the deletions call on.
    if (g_game)
        g_game->Stop();
    CombatSystem::Destroy();
    StatSystem::Destroy();
    delete g_factionSystem;
    g_factionSystem = nullptr;
    // The destructor runs Reset once more, now on an empty world, and g_game still points to the
    // game until that is done. Setting it to null afterwards lets StartServerGame build a new one.
    delete g_game;
    g_game = nullptr;
}
