// An AI covenant's planets: the planets it knows, the goals it gives its errand ships, what its
// members report of the places around them, and what it does with the loot its members take.
#include "server/covenants/ActorCovenant.h"

#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kScoutTask = 1;
constexpr int kColonizeTask = 2;
constexpr int kEscortTask = 3;
constexpr int kAttackTask = 4;
constexpr int kFoodTask = 5;
constexpr int kMineralsTask = 6;
constexpr int kDiplomatTask = 9;
constexpr int kTransferTask = 11;
constexpr float kSameGoalRange = 50.0f; // two ships bound this near share a goal
constexpr int kBlockKeyRow = 256;       // scouted-block keys: level, row, column
constexpr int kBlockKeyLevel = 65536;

WorldPos2 NoGoal()
{
    return WorldPos2(-1, 0.0f, 0.0f);
}

bool IsLiving(const Entity* e)
{
    return e && e->maxHealth > 0 && e->health > 0 && !e->IsDeletePending();
}

float BlockWidth()
{
    return g_gameData ? g_gameData->TileWidth * float(g_gameData->BlockTileWidth) : 0.0f;
}

float BlockHeight()
{
    return g_gameData ? g_gameData->TileHeight * float(g_gameData->BlockTileHeight) : 0.0f;
}
} // namespace

void ActorCovenant::NotePlanet(Actor* planet, Entity* by, bool flag)
{
    (void)by;
    (void)flag;
    if (!planet || !planet->HasRecruitData())
        return;
    Covenant* theirs = planet->GetCovenant();
    if (theirs && theirs != this && g_game)
        g_game->MeetCovenants(this, theirs);
    for (KnownPlanet& known : knownPlanets)
        if (known.planet.Get() == planet)
        {
            known.position = planet->position;
            return;
        }
    KnownPlanet known;
    known.planet = planet;
    known.position = planet->position;
    knownPlanets.push_back(std::move(known));
}

void ActorCovenant::ForgetPlanetAt(const WorldPos2& position)
{
    knownPlanets.erase(std::remove_if(knownPlanets.begin(), knownPlanets.end(),
                                      [&](const KnownPlanet& k) {
                                          return k.position.cell == position.cell &&
                                                 WorldPos2::InRange(k.position, position, kForgetRange);
                                      }),
                       knownPlanets.end());
}

bool ActorCovenant::IsGoalOfOther(const Actor* actor, int task, const WorldPos2& goal) const
{
    for (const SafePointer& cell : members)
    {
        const auto* other = cell.GetAs<Actor>();
        if (other && other != actor && other->covenantTask == task && other->moving &&
            other->destination.cell == goal.cell && WorldPos2::InRange(other->destination, goal, kSameGoalRange))
            return true;
    }
    return false;
}

WorldPos2 ActorCovenant::GetColonizeGoal(Actor* actor, const WorldPos2& from)
{
    const KnownPlanet* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const KnownPlanet& known : knownPlanets)
    {
        const auto* planet = known.planet.GetAs<Actor>();
        if (!planet || planet->GetCovenant() || planet->IsDeletePending() ||
            IsGoalOfOther(actor, kColonizeTask, planet->position))
            continue;
        const float d = planet->position.cell == from.cell ? WorldPos2::Distance(planet->position, from)
                                                           : std::numeric_limits<float>::max() / 2.0f;
        if (!best || d < bestDistance)
        {
            best = &known;
            bestDistance = d;
        }
    }
    return best ? best->planet.GetAs<Actor>()->position : NoGoal();
}

WorldPos2 ActorCovenant::GetAttackGoal(Actor* actor, const WorldPos2& from)
{
    (void)actor;
    (void)from;
    const Actor* best = nullptr;
    for (const KnownPlanet& known : knownPlanets)
    {
        const auto* planet = known.planet.GetAs<Actor>();
        const Covenant* theirs = planet ? planet->GetCovenant() : nullptr;
        if (!theirs || theirs == this || !IsLiving(planet))
            continue;
        if (!IsHostileTo(theirs->index, false) && raidTarget != theirs->index)
            continue;
        if (!best || planet->GetPopulation() > best->GetPopulation())
            best = planet;
    }
    return best ? best->position : NoGoal();
}

WorldPos2 ActorCovenant::GetDeliveryGoal(Actor* actor, Actor* leader)
{
    if (!actor || actor->covenantTask < kFoodTask || actor->covenantTask > kDiplomatTask)
        return NoGoal();
    const int task = actor->covenantTask;
    // Food and minerals go to the covenant's own planets, the neediest first; the others to a planet
    // of another covenant it is not at war with (goods and tourists to its own as well).
    const Actor* best = nullptr;
    float bestNeed = 0.0f;
    auto consider = [&](const Actor* planet, float need)
    {
        if (planet && planet != leader && IsLiving(planet) && (!best || need > bestNeed))
        {
            best = planet;
            bestNeed = need;
        }
    };
    if (task == kFoodTask || task == kMineralsTask)
    {
        const int stat = task == kFoodTask ? CharacterStat::Food : CharacterStat::Minerals;
        for (const SafePointer& cell : members)
            if (const auto* planet = cell.GetAs<Actor>(); planet && planet->HasRecruitData())
                consider(planet, -float(planet->GetStat(stat)));
        return best ? best->position : NoGoal();
    }
    for (const KnownPlanet& known : knownPlanets)
    {
        const auto* planet = known.planet.GetAs<Actor>();
        const Covenant* theirs = planet ? planet->GetCovenant() : nullptr;
        if (!theirs || IsHostileTo(theirs->index, true) || (task == kDiplomatTask && theirs == this))
            continue;
        consider(planet, planet->GetPopulation());
    }
    if (!best && task != kDiplomatTask)
        for (const SafePointer& cell : members)
            if (const auto* planet = cell.GetAs<Actor>(); planet && planet->HasRecruitData())
                consider(planet, planet->GetPopulation());
    return best ? best->position : NoGoal();
}

WorldPos2 ActorCovenant::GetScoutGoal(Actor* actor, const WorldPos2& from)
{
    const Level* level = g_world ? g_world->GetLevel(from.cell) : nullptr;
    const float w = BlockWidth();
    const float h = BlockHeight();
    if (!level || w <= 0.0f || h <= 0.0f)
        return NoGoal();
    const int columns = level->GetWidthInBlocks();
    const int rows = level->GetHeightInBlocks();
    const int column = int(std::floor(from.x / w));
    const int row = int(std::floor(from.y / h));
    // Ring by ring around the scout's block: the first block nobody has explored or is bound for.
    for (int ring = 0; ring <= kScoutRings; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
            {
                if (std::max(std::abs(dx), std::abs(dy)) != ring)
                    continue;
                const int c = column + dx;
                const int r = row + dy;
                if (c < 0 || r < 0 || c >= columns || r >= rows || c >= kBlockKeyRow)
                    continue;
                const int key = from.cell * kBlockKeyLevel + r * kBlockKeyRow + c;
                if (std::find(scoutedBlocks.begin(), scoutedBlocks.end(), key) != scoutedBlocks.end())
                    continue;
                const WorldPos2 centre(from.cell, (float(c) + 0.5f) * w, (float(r) + 0.5f) * h);
                if (!IsGoalOfOther(actor, kScoutTask, centre))
                    return centre;
            }
    return NoGoal();
}

WorldPos2 ActorCovenant::GetTransferGoal(Actor* actor, const WorldPos2& from)
{
    (void)from;
    const Actor* best = nullptr;
    int bestGuards = 0;
    for (const SafePointer& cell : members)
    {
        const auto* planet = cell.GetAs<Actor>();
        if (!planet || !planet->HasRecruitData() || !IsLiving(planet) ||
            IsGoalOfOther(actor, kTransferTask, planet->position))
            continue;
        const int guards = Game::CountFollowersWithTask(planet, kEscortTask);
        if (!best || guards < bestGuards)
        {
            best = planet;
            bestGuards = guards;
        }
    }
    if (!best || bestGuards >= GetGuardLimit() - 1 ||
        GetNeededEscortStrength(best) <= GetEscortStrength(best))
        return NoGoal();
    return best->position;
}

float ActorCovenant::GetEscortStrength(const Actor* actor) const
{
    if (!actor)
        return 0.0f;
    std::vector<Sentient*> followers;
    actor->GetFollowers(followers);
    float strength = 0.0f;
    for (const Sentient* f : followers)
        if (const auto* a = dynamic_cast<const Actor*>(f); a && a->covenantTask == kEscortTask && IsLiving(a))
            strength += float(a->GetStat(CharacterStat::Level));
    return strength;
}

float ActorCovenant::GetNeededEscortStrength(const Actor* actor) const
{
    if (!actor)
        return 0.0f;
    // A settled planet wants a guard of its own level; ships on errands go as they are.
    return actor->HasRecruitData() ? float(actor->GetStat(CharacterStat::Level)) : 0.0f;
}

void ActorCovenant::OnColonizeRefused(Actor* actor, Actor* planet)
{
    (void)actor;
    const Covenant* theirs = planet ? planet->GetCovenant() : nullptr;
    if (theirs && theirs != this)
        ChangeRelationWith(theirs->index, -kColonizeRefusedRelation);
}

void ActorCovenant::ReportKnowledge(const WorldPos2& position, Actor* member)
{
    (void)member;
    if (!g_game || position.cell < 0)
        return;
    const float w = BlockWidth();
    const float h = BlockHeight();
    if (w > 0.0f && h > 0.0f && position.x >= 0.0f && position.y >= 0.0f)
    {
        const int c = int(position.x / w);
        const int r = int(position.y / h);
        const int key = position.cell * kBlockKeyLevel + r * kBlockKeyRow + c;
        if (c < kBlockKeyRow && std::find(scoutedBlocks.begin(), scoutedBlocks.end(), key) == scoutedBlocks.end())
            scoutedBlocks.push_back(key);
    }
    std::vector<Entity*> near;
    g_game->QueryEntitiesInRadius(position, kKnowledgeRadius, false, false, near);
    for (Entity* e : near)
        if (auto* planet = dynamic_cast<Actor*>(e); planet && planet->HasRecruitData() &&
                                                    planet->position.cell == position.cell)
            NotePlanet(planet, member, false);
}

void ActorCovenant::OnMemberPlanetLost(Actor* member, Entity* killer)
{
    (void)killer;
    if (member)
        ForgetPlanetAt(member->position);
}

void ActorCovenant::SendDiplomacyText(Covenant* to, const std::string& key, const std::string& parameters)
{
    if (!to || !g_game || key.empty())
        return;
    const auto* player = dynamic_cast<const Player*>(to->GetLeader());
    if (!player)
        return;
    std::string statement;
    MakeTextKey2(statement, key, parameters);
    g_game->SendDiplomacyStatement(nullptr, nullptr, player, this, GetName(), statement);
}

void ActorCovenant::CollectLoot(Sentient* victim)
{
    InventoryBase* from = victim ? victim->GetInventory() : nullptr;
    if (!from || !inventory || from == inventory)
        return;
    for (int group = InventoryGroupIndex::Loot; group <= InventoryGroupIndex::LootBag8; ++group)
        for (int slot = 0; slot < from->GetGroupSize(group); ++slot)
        {
            ItemBase* item = from->GetItem(group, slot);
            if (!item)
                continue;
            from->ClearSlot(slot, group);
            if (inventory->AddToGroup(item, InventoryGroupIndex::Main, 0, inventory->GetGroupSize(InventoryGroupIndex::Main), false) != 0)
                from->SetItem(group, slot, item, false, true); // no room: it stays with the victim
        }
}
