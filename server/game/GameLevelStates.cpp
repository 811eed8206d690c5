// Level states in the tick: monster respawns and the exploration that populates blocks around players.
#include "server/Game.h"

#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"
#include "server/game/Entity.h"
#include "server/game/LevelState.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <vector>

// Looks at every quest in the world, whether or not a player holds it.
bool Game::IsLevelQuestTarget(int level) const
{
    for (const Quest* quest : worldQuests)
        if (quest && quest->TargetsLevel(level))
            return true;
    return false;
}

// Both must hold: the level is a town, and some covenant has its home there. UpdateLevelState uses
// this to keep respawns out.
bool Game::IsCovenantHomeTown(int level) const
{
    if (!g_world || !g_world->IsTownLevel(level))
        return false;
    for (const Covenant* covenant : covenants)
        if (covenant && covenant->home.cell == level)
            return true;
    return false;
}

void Game::TouchLevelCell(const WorldPos2& position)
{
    if (LevelState* state = GetLevelState(position.cell))
        state->lastVisit = elapsed;
}

// Decides whether a monster may return at this position. With no player to measure from the answer
// is no, even when the minimum distance is 0.
bool Game::RespawnMayComeAt(const WorldPos2& position, float minimumDistance)
{
    // Out of the closest player's sight, and of its own gate's.
    const Player* closest = GetClosestPlayerAnyState(position);
    if (!closest || WorldPos2::Distance(closest->position, position) < minimumDistance)
        return false;
    if (const Gate* gate = closest->playerGateOut;
        gate && WorldPos2::Distance(gate->position, position) < minimumDistance)
        return false;
    // Near a recruit's home only by chance.
    const float inhabited = g_gameData ? g_gameData->RespawnMinInhabitedPlanetDistance : 0.0f;
    std::vector<Entity*> near;
    // A distance of 0 switches the recruit rule off: the list stays empty and no chance is rolled.
    if (inhabited > 0.0f)
        GetEntitiesInRange(nullptr, inhabited, RangeAll, position, false, false, near);
    const bool recruitNear = std::any_of(near.begin(), near.end(), [](const Entity* e) {
        const auto* sentient = SentientCast<const Sentient>(e);
        return sentient && sentient->HasRecruitData();
    });
    // g_gameData needs no test here, because a recruit can only have been found when it supplied a
    // distance above 0. Without a random source, a place near a recruit is refused.
    return !recruitNear || (g_random && g_random->Chance(g_gameData->RespawnNearInhabitedPlanetChance));
}

// Advances the level's queued respawns by one tick. Each expired entry either becomes a monster or
// is replaced by a new entry with a full delay, so a respawn that is refused is postponed, not
// lost.
void Game::UpdateLevelState(int level, LevelState* state, float dt)
{
    if (!state || !g_gameData)
        return;
    const GameData& data = *g_gameData;
    // In a fake game the distance tests in RespawnMayComeAt always pass.
    const float minimumDistance = fakeGame ? 0.0f : data.RespawnMinPlayerDistance;
    float step = dt;
    if (state->killCounter > 0)
    {
        // Kills push the timers forward, and the counter is cleared so that each kill counts once.
        // With a tick of 0.1, 3 kills and 2 per kill, the step is 6.1.
        step += data.RespawnTimeChangePerKill * float(state->killCounter);
        state->killCounter = 0;
    }
    const bool questHere = IsLevelQuestTarget(level);
    // A living player here who holds a quest for this level hurries the respawns.
    const auto holdsQuestHere = [level](const Player& player) {
        for (int slot = 0; slot < Player::kQuestSlots; ++slot)
            if (const Quest* quest = player.GetQuestSlot(slot); Player::IsSlotLive(quest) && quest->TargetsLevel(level))
                return true;
        return false;
    };
    // The multiplier acts on the whole step, kills included: 6.1 with a multiplier of 2 becomes
    // 12.2.
    if (questHere)
        for (const Player* player : players)
            if (player && player->position.cell == level && player->maxHealth > 0 && player->health > 0 &&
                holdsQuestHere(*player))
            {
                step *= data.RespawnTimeMultActivePlayerAndQuest;
                // Applied once, however many players here hold such a quest.
                break;
            }
    // A covenant's home town never respawns monsters, even as a quest target. Elsewhere a quest
    // must target the level unless the data allows respawns everywhere.
    const bool allowed = !IsCovenantHomeTown(level) && (questHere || data.ShouldAlwaysRespawn);

    // Only the entries queued before the walk: a respawn that fails is queued again at the end and must
    // not be met again in this walk, whatever its new delay.
    std::size_t left = state->respawns.size();
    for (auto it = state->respawns.begin(); left > 0 && it != state->respawns.end(); --left)
    {
        // Timers run even where respawning is not allowed; the refusal comes only when they
        // expire.
        it->timer.Tick(step);
        if (!it->timer.IsExpired())
        {
            ++it;
            continue;
        }
        bool spawned = false;
        if (allowed && RespawnMayComeAt(it->position, minimumDistance) && g_spawnSystem)
            if (Entity* monster = g_spawnSystem->SpawnMonsterOfKind(it->position, SpawnSystem::kSpawnKindRespawn))
            {
                spawned = true;
                if (auto* actor = dynamic_cast<Actor*>(monster))
                    actor->RemoveGargoyleForms();
            }
        // Must come before the erase, as it reads the position from the entry being removed. It
        // also needs the iterator to survive an append, as a list's does; another kind of
        // container would break the walk.
        if (!spawned)
            state->AddRespawn(it->position, data.MonsterRespawnTime, false);
        it = state->respawns.erase(it);
    }
}

// Populates a block at most until it succeeds: a populated block returns at once, so callers may
// ask for the same block repeatedly.
void Game::ExploreBlock(int level, int block, bool minimal)
{
    LevelState* state = GetLevelState(level);
    if (!state || block < 0 || block >= state->GetBlockCount())
        return;
    if (state->IsPopulated(block))
        return;
    // Read before MarkExplored can change it, so PopulateBlock learns whether the block had been
    // explored earlier.
    const bool exploredBefore = state->WasExplored(block);
    const bool done = g_spawnSystem ? g_spawnSystem->PopulateBlock(level, block, minimal, exploredBefore) : true;
    // If PopulateBlock reports false the block stays unmarked and a later call tries again.
    // Without a spawn system it is marked straight away.
    if (done)
        state->MarkExplored(block);
}

// The block parameter goes both ways: a valid one is used as given, one out of range asks for a
// random free block, and on success it holds the block where the monster stands. On failure it may
// already have been changed to the drawn block or to -1.
Actor* Game::SpawnMonsterInLevel(MonsterType* type, int level, int& block, int monsterLevel, int maxRarity)
{
    if (!type || !g_spawnSystem || !g_world || !g_gameData || !g_world->GetLevel(level))
        return nullptr;
    const int blocks = g_gameData->BlocksPerLevel;
    if (block < 0 || block >= blocks)
    {
        block = -1; // a block past the level's is drawn like none given
        LevelState* state = GetLevelState(level);
        const auto isFree = [&](int b) {
            return !(state && state->IsPopulated(b)) && IsLayoutBlock(level, b) &&
                   g_spawnSystem->IsValidSpawnBlock(b, level);
        };
        // Count first, then draw: this gives one draw among the free blocks without storing them.
        int free = 0;
        for (int b = 0; b < blocks; ++b)
            if (isFree(b))
                ++free;
        if (free > 0 && g_random)
        {
            int drawn = g_random->Int(free, 0);
            // Only free blocks lower the drawn number. With blocks 4, 7 and 9 free and 1 drawn,
            // block 4 takes it to 0 and block 7 is chosen.
            for (int b = 0; b < blocks && block < 0; ++b)
                if (isFree(b) && drawn-- == 0)
                    block = b;
        }
    }
    // With no free block, or no random source, the monster goes to a random position in the level
    // instead.
    const WorldPos2 place =
        block >= 0 ? g_world->GetBlockCenter(block, level) : g_world->GetRandomPositionInLevel(level);
    Actor* monster = g_spawnSystem->SpawnMonster(type, place, monsterLevel, 0, maxRarity, nullptr);
    if (!monster)
        return nullptr;
    // Taken from the monster itself, not from the requested place, so the block explored next is
    // the one it really stands in.
    block = g_gameData->GetBlockIndex(monster->position);
    ExploreBlock(monster->position.cell, block, false);
    return monster;
}

// Samples a square grid centred on the position and explores the block under each point: 2 steps
// each way give 5 by 5, or 25 points. Several points may share a block, which ExploreBlock
// tolerates. Returns the number of steps used.
int Game::ExploreAround(const WorldPos2& position, bool minimal)
{
    const int n = minimal ? MinimalSpawnSteps : SpawnSteps;
    for (int i = -n; i <= n; ++i)
        for (int j = -n; j <= n; ++j)
        {
            WorldPos2 point = position;
            point.x += float(j) * SpawnStepDistance;
            point.y += float(i) * SpawnStepDistance;
            // A point near a border can fall outside its cell, so it is normalized before its cell
            // and block index are read.
            point.Normalize();
            ExploreBlock(point.cell, LevelState::BlockIndexAt(point.x, point.y), false);
        }
    return n;
}

// Explores around every player, then brings in the guide where needed. There is one guide for all:
// once it is set, the remaining players in this loop and later calls skip that part while it still
// resolves to an entity.
void Game::ExploreAroundPlayers()
{
    if (!worldStarted)
        return;
    for (const Player* player : players)
    {
        if (!player)
            continue;
        ExploreAround(player->position, false);
        // The guide comes to a player whose tutorial is not over (bit 0 of the flags that hold the
        // quest-solved bits).
        if (guide.GetAs<Entity>() || player->HasPlayerFlag(Player::kFlagTutorialOver))
            continue;
        const int slot = FindTownNpcTypeIndex(NpcType::Tutor);
        if (slot < 0 || !IsTownNpcSlotUsable(slot))
            continue;
        Actor* tutor = GetTownNpc(slot);
        // A living tutor already in the town slot is reused as the guide; a missing or dead one is
        // spawned anew.
        if (!tutor || tutor->GetHealth() <= 0)
            tutor = SpawnTownNpcInSlot(slot, nullptr);
        // No guide is recorded when the spawn fails, so the next call tries again.
        if (!tutor)
            continue;
        guide = tutor;
        LogDeveloper(FormatString("The guide %s comes to level %d as %s\n",
                                  tutor->monsterType ? tutor->monsterType->Name.c_str() : "", tutor->position.cell,
                                  GetSentientDisplayName(tutor, false, false, false).c_str()));
    }
}
