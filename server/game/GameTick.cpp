// The server tick: one fixed step of the whole world in a fixed order, and the two clocks.
#include "server/Game.h"

#include "gamedata/GameData.h"
#include "server/covenants/Covenant.h"
#include "server/game/Entity.h"
#include "server/game/EntityOccupancy.h"
#include "server/game/LevelState.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

namespace
{
constexpr double kHoursPerDay = 24.0;
constexpr int kDaysPerYear = 360;
constexpr double kSecondsPerHour = 3600.0;
} // namespace

void Game::Update(float dt)
{
    // Reports a step's number just before its work begins, so the observer sees the order below as
    // it happens. Steps 1 and 2 are reported on frozen ticks too.
    const auto step = [this](int n) {
        if (tickStepObserver)
            tickStepObserver(n);
    };
    step(1);
    // Recorded before the freeze check, so even a tick that does nothing else updates it.
    lastStep = dt;
    step(2);
    // A server without its first player is frozen.
    if (players.empty() || !players[0])
        return;
    // Lives until Update returns and so spans all the steps after it; a frozen tick never creates
    // one.
    const EntityOccupancy::Tick occupancyTick(*this);
    step(3);
    // Timers move on before steps 15 and 16 ask IsExpired, so one that runs out in this tick is
    // acted on in the same tick.
    for (RandomTimer& timer : timers)
        timer.Tick(dt);
    UpdatePlayerOrders(dt);
    step(4);
    ProcessEvents(dt);
    step(5);
    TrackPlayerLevels();
    step(6);
    ExploreAroundPlayers();
    step(7);
    SpawnAmbientObjects();
    step(8);
    for (int level = 0; level < int(levelStates.size()); ++level)
        if (LevelState* state = levelStates[std::size_t(level)])
            UpdateLevelState(level, state, dt);
    step(9);
    PurgeEntities(false, -1, 0);
    step(10);
    UpdateEntities(dt);
    step(11);
    UpdateDiplomacyStart();
    for (Covenant* covenant : covenants)
        if (covenant)
            covenant->Update(dt);
    step(12);
    UpdateQuests(dt);
    step(13);
    UpdateNpcChats(dt);
    step(14);
    if (weather)
        weather->Update(dt);
    step(15);
    PayCovenantUpkeep();
    step(16);
    UpdateMonsterTaunts();
    step(17);
    UpdateZombieThreats(dt);
    step(18);
    // The clock moves on only here: the lastVisit stamps of step 5 carry the time from before this
    // dt, while the steps after this one see the new time.
    elapsed = GameTime::AddSeconds(elapsed, dt);
    step(19);
    UpdateEndGame(dt);
    step(20);
    AdvanceTimeOfDay(dt);
    step(21);
    CheckPendingBanishments();
    step(22);
    UpdateNpcFights();
    step(23);
    UpdateSearches(dt);
    step(24);
    PrintDebugCounters();
}

// The flag is only ever raised here. It goes up at once unless the game data says the town is the
// first level; otherwise it waits for a player in a cell other than -1 and 0.
void Game::TrackPlayerLevels()
{
    if (!playerLeftFirstLevel && !(g_gameData && g_gameData->TownIsFirstLevel))
        playerLeftFirstLevel = true;
    for (const Player* player : players)
    {
        if (!player)
            continue;
        const int level = player->position.cell;
        if (!playerLeftFirstLevel && level != -1 && level != 0)
            playerLeftFirstLevel = true;
        // Stamped every tick while a player is there, so after the last one leaves it keeps the
        // time of their final tick on the level.
        if (LevelState* state = GetLevelState(level))
            state->lastVisit = elapsed;
    }
}

void Game::UpdateEntities(float dt)
{
    // Slot order: an entity added into a higher slot during the loop is updated in this tick, one
    // added into a lower slot in the next.
    m_updatingEntities = true;
    for (int i = 0; i < kEntitySlots; ++i)
    {
        Entity* entity = entities[std::size_t(i)].entity;
        if (entity && entity->ShouldUpdate())
            entity->Update(dt);
    }
    // Lowered before the deferred deletes run, so code reached from a destructor sees the loop as
    // finished.
    m_updatingEntities = false;
    DeleteDeferredEntities();
}

void Game::DeleteDeferredEntities()
{
    std::vector<SafePointer> pending;
    // The swap leaves the member list empty before anything is deleted: an entry added to it by a
    // destructor waits for the next call and cannot disturb the loop below.
    pending.swap(m_deferredDeletes);
    // A parent deletes its children: those already gone read none here.
    for (SafePointer& cell : pending)
        delete cell.GetAs<Entity>();
}

// An unarmed timer counts as due, so the first call collects upkeep at once; later calls wait for
// the period to run out.
void Game::PayCovenantUpkeep()
{
    RandomTimer& upkeep = timers[GameTimer::Upkeep];
    if (upkeep.armed && !upkeep.IsExpired())
        return;
    for (Covenant* covenant : covenants)
        if (covenant)
            covenant->PayUpkeep();
    const float period = g_gameData ? g_gameData->TaxPeriod : 0.0f;
    upkeep.duration = period;
    upkeep.remaining = period;
    upkeep.armed = true;
}

void Game::UpdateMonsterTaunts()
{
    RandomTimer& taunt = timers[GameTimer::MonsterTaunt];
    const auto arm = [&taunt](float seconds) {
        taunt.duration = seconds;
        taunt.remaining = seconds;
        taunt.armed = true;
    };
    // Unlike upkeep, the first call only starts the initial wait and taunts nobody.
    if (!taunt.armed)
    {
        arm(g_gameData ? g_gameData->InitialTauntTime : 0.0f);
        return;
    }
    if (!taunt.IsExpired())
        return;
    if (Quest* quest = PickTauntQuest())
        quest->Taunt("MonsterRandomTaunt");
    // Rearmed even when no quest was picked, so the next attempt waits a full period instead of
    // coming on the next tick.
    arm(g_gameData ? g_gameData->TauntTime : 0.0f);
}

void Game::AdvanceTimeOfDay(float dt)
{
    const double factor = g_gameData ? g_gameData->RealToWorldTimeFactor : 0.0;
    // With a factor of 60, a dt of 0.5 adds 60 * 0.5 / 3600, about 0.0083 hours.
    hourOfDay += factor * double(dt) / kSecondsPerHour;
    // Exactly 24.0 is still today: only passing it starts the next day.
    if (hourOfDay > kHoursPerDay)
    {
        ++dayOfYear;
        // The remainder is carried over: 24.25 becomes 0.25 of the next day. One day at most is
        // taken off in a call.
        hourOfDay -= kHoursPerDay;
    }
    // Days run from 0 to 359, and day 360 becomes day 0.
    if (dayOfYear >= kDaysPerYear)
        dayOfYear = 0;
}
