// What every new world receives: its gates, the town stashes and the AI covenants with their homes,
// starting relations and first colonies.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/math/Angles.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/PersistentWorld.h"
#include "server/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"
#include "server/entities/Stash.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <limits>

namespace
{
// CreateGatePair tries these rings from the innermost outwards, so a gate end moves no further
// than it has to.
constexpr int kFreeCellRings = 5;     // rings 0 to 4 around a gate end are searched for a free cell
constexpr int kStashDirection = 4;    // the stashes face -135 degrees
constexpr int kColonyUnitKind = 3;    // a guard picked by the covenant's level
constexpr int kColonyGuards = 2;
// The world's gate links name their kind by number: these two pick fixed entries.
constexpr int kLinkNormal = 1;
constexpr int kLinkWormhole = 3;

// Adds the entity with force; deletes it when the table still refuses it.
template <class T> T* AddOrDelete(Game& game, T* entity)
{
    // A negative result means the table did not take the entity. It still belongs to this function
    // then, and the null return tells callers not to touch it again.
    if (game.AddEntity(entity, 0, true) < 0)
    {
        delete entity;
        return nullptr;
    }
    return entity;
}

// The destination is set together with the position, so a newly placed entity has no movement left
// to make.
void Place(Entity* entity, const WorldPos2& position)
{
    entity->SetPosition(position);
    entity->SetDestination(position);
}

// Returns null when the entry is missing or the table refuses the gate, so callers test the result
// before using it. Entry, world mark and position are all set before the gate enters the table.
Gate* PlaceGate(Game& game, DatabaseEntry* entry, const WorldPos2& position)
{
    if (!entry)
        return nullptr;
    auto* gate = new Gate;
    gate->SetEntry(entry);
    gate->placedByWorld = true;
    Place(gate, position);
    return AddOrDelete(game, gate);
}

// Gives null without a database and also for an empty name, which is what CreateLinkedGates passes
// on when there is no world to name its gates.
DatabaseEntry* FindEntry(const std::string& name)
{
    return g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
}

// The origin stands for "no position", and the cell is not looked at. One coordinate other than
// zero is enough: (0, 12) counts as set.
bool IsSet(const WorldPos2& p)
{
    return p.x != 0.0f || p.y != 0.0f;
}

// Without game data both sizes are 0, and the result is the level's origin instead of its middle.
WorldPos2 LevelCentre(int level)
{
    const float w = g_gameData ? g_gameData->LevelWidth : 0.0f;
    const float h = g_gameData ? g_gameData->LevelHeight : 0.0f;
    return WorldPos2(level, w * 0.5f, h * 0.5f);
}
} // namespace

// Runs from the general to the special: level gates and links, town gates, the main gate, then the
// secret gates. The flag ends the run before the last part, and before the extra spawn beside the
// main gate too.
void Game::PlaceWorldGates(bool skipSecretGates)
{
    World* world = g_world;
    if (!world)
        return;
    DatabaseEntry* levelGate = FindEntry("ObjectGate");
    for (int i = 0; i < world->LevelCount(); ++i)
    {
        const Level* level = world->GetLevel(i);
        if (!level)
            continue;
        if (world->LevelHasSpawnGate(i))
            PlaceGate(*this, levelGate, world->GetSpawnGatePosition(i));
        // This switch covers the links between levels only; the level's spawn gate has been placed
        // by then.
        if (!g_gameData || !g_gameData->SpawnConnectingGates)
            continue;
        for (int n = 0; n < level->GetGateCount(); ++n)
        {
            WorldPos2 position, linkedPosition;
            int linkedLevel = -1, linkedGate = -1, kind = 0, unused1 = -1, unused2 = -1;
            // A link listed by both of its levels must be built once, so the lower level does it.
            // With levels 2 and 5 linked, i = 2 sees 5 and goes on, while i = 5 sees 2 and skips.
            // An unlinked gate with level -1 drops out by the same test.
            if (!level->GetGateInfo(n, position, linkedLevel, linkedGate, kind) || linkedLevel < i)
                continue;
            // The far level's own record supplies the position of the other end; without it the
            // link is left out.
            const Level* other = world->GetLevel(linkedLevel);
            if (other && other->GetGateRecord(linkedGate, linkedPosition, unused1, unused2))
                // Placed again on every load, like the level's own gate.
                CreateLinkedGates(kind, linkedPosition, position, true);
        }
    }
    DatabaseEntry* townGate = FindEntry("ObjectTownGate");
    for (int n = 0; n < int(world->townGatePositions.size()); ++n)
        if (Gate* gate = PlaceGate(*this, townGate, world->GetTownGatePosition(n)))
            gate->type = GateType::Town;
    // Cleared first, so that a world without a player gate position does not keep the gate of an
    // earlier call.
    mainGate = nullptr;
    if (world->playerGatePosition.x > 0.0f || world->playerGatePosition.y > 0.0f)
        mainGate = PlaceGate(*this, FindEntry("ObjectGateMain"), world->playerGatePosition);
    if (skipSecretGates)
        return;
    // What a new world sets down beside the start; a loaded world has it among its saved objects.
    if (Entity* gate = mainGate.GetAs<Entity>(); gate && g_spawnSystem)
        g_spawnSystem->SpawnAdditional(gate);
    DatabaseEntry* secretGate = FindEntry("ObjectSecretGate");
    DatabaseEntry* secretReturn = FindEntry("ObjectSecretGateReturn");
    if (!secretGate || !secretReturn)
        return;
    // Secret gates open from ordinary levels only. With no such level there is nowhere to put the
    // way in, and no pair is made.
    std::vector<int> hosts;
    for (int i = 0; i < world->LevelCount(); ++i)
        if (world->GetLevel(i) && !world->IsSecretLevel(i) && !world->IsFakeLevel(i) && !world->IsTownLevel(i))
            hosts.push_back(i);
    if (hosts.empty())
        return;
    for (int s = world->secretLevelsBegin; s < world->secretLevelsBegin + world->numSecretLevels; ++s)
    {
        if (!world->GetLevel(s))
            continue;
        const float r = g_random ? g_random->Float(0) : 0.0f;
        // Scales the draw to an index: with 4 hosts, 0.6 gives int(2.4) = 2. The clamp keeps a
        // draw of 1.0 at index 3. Hosts stay in the list, so two secret levels may open from the
        // same one.
        const int host = hosts[std::size_t(std::min(int(r * float(hosts.size())), int(hosts.size()) - 1))];
        // The way in stands at a random place of the host level, the way back at the centre of the
        // secret level.
        CreateGatePair(secretGate, world->GetRandomPositionInLevel(host), GateType::Secret, LevelCentre(s),
                       secretReturn, GateType::Secret);
    }
}

// The forward gate stands at the source and the back gate at the target; CreateGatePair links them
// to each other.
void Game::CreateLinkedGates(int type, const WorldPos2& target, const WorldPos2& source, bool placedByWorld)
{
    std::string forward, back;
    switch (type)
    {
    case kLinkNormal: forward = back = "ObjectGate"; break;
    case GateType::Secret: forward = back = "ObjectSecretGate"; break;
    case kLinkWormhole: forward = back = "ObjectWormhole"; break;
    default:
        // Other types get their object names from the world, one for each direction. With no world
        // both names stay empty, FindEntry finds nothing and CreateGatePair returns without
        // placing a gate.
        if (g_world)
        {
            forward = g_world->GetGateObjectName(type, target.cell, source.cell, true);
            back = g_world->GetGateObjectName(type, target.cell, source.cell, false);
        }
        break;
    }
    CreateGatePair(FindEntry(forward), source, type, target, FindEntry(back), type, placedByWorld);
}

// Makes both gates or none: a missing entry stops it before anything is allocated, and a refusal
// by the table undoes what was done so far.
void Game::CreateGatePair(DatabaseEntry* entryA, const WorldPos2& positionA, int typeA, const WorldPos2& positionB,
                          DatabaseEntry* entryB, int typeB, bool placedByWorld)
{
    if (!entryA || !entryB)
        return;
    auto* a = new Gate;
    auto* b = new Gate;
    // Finds the place where a gate end really goes. A level that is not generated yet is not
    // searched, and the wanted position stands; it also stands when no ring has a free cell.
    auto settle = [this](const WorldPos2& wanted) {
        if (!g_world || !g_world->IsLevelGenerated(wanted.cell))
            return wanted;
        WorldPos2 centre = wanted;
        centre.Normalize();
        WorldPos2 found;
        for (int ring = 0; ring < kFreeCellRings; ++ring)
            if (FindFreeCellNear(found, centre, ring, nullptr, false, false, 0))
                return found;
        return wanted;
    };
    a->SetEntry(entryA);
    Place(a, settle(positionA));
    a->linkedGate = b;
    a->placedByWorld = placedByWorld;
    a->type = typeA;
    // Neither gate is in the table at this point, so both are deleted directly.
    if (AddEntity(a, 0, true) < 0)
    {
        delete a;
        delete b;
        return;
    }
    b->SetEntry(entryB);
    Place(b, settle(positionB));
    b->linkedGate = a;
    b->placedByWorld = placedByWorld;
    b->type = typeB;
    // Here the first gate is already in the table and has to leave it through a scheduled
    // deletion, while the second never got in and is deleted at once.
    if (AddEntity(b, 0, true) < 0)
    {
        delete b;
        a->ScheduleDelete(0.0f);
    }
}

// With personal stashes switched on, the town gets neither of these two objects.
void Game::PlaceTownStashes()
{
    if (!g_world || (g_gameData && g_gameData->UsePersonalStashes))
        return;
    const std::pair<WorldPos2, const char*> stashes[] = {{g_world->playerStashPosition, "ObjectPlayerStash"},
                                                         {g_world->sharedStashPosition, "ObjectSharedStash"}};
    for (const auto& [position, name] : stashes)
    {
        DatabaseEntry* entry = FindEntry(name);
        // A stash whose position is unset or whose entry is unknown is skipped without affecting
        // the other.
        if (!IsSet(position) || !entry)
            continue;
        auto* stash = new Stash;
        stash->SetEntry(entry);
        stash->facing = DirectionToAngle(kStashDirection);
        Place(stash, position);
        AddOrDelete(*this, stash);
    }
}

// A request inside the limits is taken as it is; anything else leads to a draw. With limits 2 and
// 6, a request of 4 returns 4, while a request of 9 is replaced.
int Game::PickCovenantCount(int requested) const
{
    const int low = g_gameData ? g_gameData->MinAiCovenants : 0;
    const int high = g_gameData ? g_gameData->MaxAiCovenants : 0;
    if (requested >= low && requested <= high)
        return requested;
    if (high <= low)
        return low;
    const float r = g_random ? g_random->Float(0) : 0.0f;
    // With limits 2 and 6 a draw of 0.5 gives t = 2 and a count of 5. The clamp holds t at 3, so
    // drawn counts run from 3 to 6; the lower limit itself is not drawn.
    const int t = std::min(int(r * float(high - low)), high - low - 1);
    return low + 1 + t;
}

Actor* Game::FindBestRecruitAt(const WorldPos2& point, const Covenant* covenant)
{
    World* world = g_world;
    if (!world || world->LevelCount() == 0)
        return nullptr;
    // The level whose map position lies nearest the point.
    int level = -1;
    // Squared distances are enough for a comparison. The test is strict, so the earlier of two
    // equally near levels is kept.
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < world->LevelCount(); ++i)
        if (const Level* candidate = world->GetLevel(i))
        {
            const float dx = candidate->mapPosition.x - point.x, dy = candidate->mapPosition.y - point.y;
            if (dx * dx + dy * dy < best)
            {
                best = dx * dx + dy * dy;
                level = i;
            }
        }
    // Without a covenant that can rate, each candidate counts as 1.0 and the first eligible one
    // found is returned.
    const auto* rater = dynamic_cast<const ActorCovenant*>(covenant);
    Actor* found = nullptr;
    float bestValue = 0.0f;
    ScratchVector<int> ids;
    CollectLevelEntityIds(level, ids.Items());
    for (int id : ids)
    {
        auto* actor = dynamic_cast<Actor*>(GetEntity(id));
        if (!actor || !actor->HasRecruitData() || actor->GetCovenant())
            continue;
        const float value = rater ? rater->RateActor(actor, 0, nullptr) : 1.0f;
        // Starting from 0 with a strict test means an actor rated zero or below is not returned,
        // even if it is the only one there.
        if (value > bestValue)
        {
            bestValue = value;
            found = actor;
        }
    }
    return found;
}

// The order matters: covenants are created with their homes first, then relations are set between
// them, then colonies are handed out, and home areas are claimed at the end.
void Game::CreateCovenants(int covenantStartingLevel, int covenantDifficultyLevel, int worldDifficulty,
                           int requestedCount, int settledCount)
{
    World* world = g_world;
    const GameData* data = g_gameData;
    if (!world || !data)
        return;
    std::vector<std::string> fixedNames;
    std::vector<int> startingPlaces;
    world->ReadCovenantStartingPlanets(fixedNames, startingPlaces);
    std::vector<int> chosen;
    // Names fixed by the world replace the requested count and the random choice. A name without a
    // definition is dropped.
    if (!fixedNames.empty())
    {
        for (const std::string& name : fixedNames)
        {
            const int definition = data->FindCovenantDefinitionIndex(name);
            if (definition >= 0)
                chosen.push_back(definition);
        }
    }
    else
    {
        // A count of zero leaves the whole function, so no extra covenants are added either.
        const int count = PickCovenantCount(requestedCount);
        if (count == 0)
            return;
        std::vector<int> candidates;
        for (int i = 0; i < int(data->CovenantDefinitions.size()); ++i)
        {
            const CovenantDefinition* definition = data->CovenantDefinitions[std::size_t(i)];
            // The persistent world may have unlocked a type that cannot start by itself, or locked one.
            const bool available = g_persistentWorld ? g_persistentWorld->IsCovenantTypeAvailable(definition)
                                                     : definition && definition->CanStart;
            if (definition && definition->MinDifficultyLevel <= worldDifficulty && available)
                candidates.push_back(i);
        }
        std::vector<int> picks;
        RandomPickDistinct(int(candidates.size()), count, picks, 0);
        // The picks are positions in the candidate list and must be turned back into definition
        // indices.
        for (int pick : picks)
            chosen.push_back(candidates[std::size_t(pick)]);
    }

    std::vector<ActorCovenant*> created;
    for (int definition : chosen)
    {
        auto* covenant = new ActorCovenant;
        AddCovenant(covenant);
        covenant->SetDefinitionIndex(definition);
        const WorldPos2 start = PickCovenantStartPosition(false);
        // A start cell outside the world counts as monster level 1 when homes follow their local
        // area.
        int homeLevel = data->CovenantsStartAtMonsterLevelOfLocalArea
                            ? (start.cell >= 0 && start.cell < world->LevelCount() ? world->GetLevelMonsterLevel(start.cell) : 1)
                            : world->minMonsterLevel;
        // The starting level is a lower bound: with 10 given, a local level of 7 becomes 10 and
        // one of 12 stays.
        homeLevel = std::max(homeLevel, covenantStartingLevel);
        covenant->CreateHomeBase(homeLevel, covenantDifficultyLevel, start, 0, 1);
        covenant->RecalculateStats();
        created.push_back(covenant);
    }
    // Needs its own loop after creation, since a relation to a covenant not yet in the table could
    // not be set up.
    for (ActorCovenant* covenant : created)
        for (int k = 0; k < int(covenants.size()); ++k)
            covenant->InitRelation(k);

    std::vector<std::string> first, second, treaties;
    std::vector<float> values;
    world->ReadStartingRelations(first, second, values, treaties);
    // Rows end with the shortest of the three lists. The treaty list may be shorter still and is
    // checked per row.
    for (std::size_t row = 0; row < first.size() && row < second.size() && row < values.size(); ++row)
    {
        Covenant* a = FindCovenantByName(first[row]);
        Covenant* b = FindCovenantByName(second[row]);
        if (!a || !b || a == b)
            continue;
        const float value = std::clamp(values[row], 0.0f, CovenantBase::kMaxRelationValue);
        // Value and treaty are written on both sides, which keeps the relation the same from
        // either end.
        a->SetRelation(b->index, value);
        b->SetRelation(a->index, value);
        if (row < treaties.size() && !treaties[row].empty())
        {
            const int treaty = CovenantTreatyFromName(treaties[row]);
            a->SetRelationState(b->index, treaty);
            b->SetRelationState(a->index, treaty);
        }
    }

    // Colonies: a covenant with n starting places takes n - 1 further ones, one per pass.
    if (startingPlaces.empty() && settledCount >= 2)
        startingPlaces.assign(created.size(), settledCount);
    // Covenants without a listed number get 1, meaning a home and no colony; surplus numbers are
    // cut off.
    startingPlaces.resize(created.size(), 1);
    const int widest = created.empty() ? 0 : *std::max_element(startingPlaces.begin(), startingPlaces.end());
    if (widest >= 2)
    {
        // Gathered once before the passes, so guards spawned for the colonies are not among the
        // candidates.
        std::vector<Actor*> listed;
        for (const EntitySlot& slot : entities)
            if (auto* actor = dynamic_cast<Actor*>(slot.entity); actor && actor->HasRecruitData())
                listed.push_back(actor);
        // Going pass by pass gives each entitled covenant a first colony before any gets a second.
        // For places 3, 1 and 2, pass 1 serves the first and third covenant and pass 2 the first
        // alone.
        for (int pass = 1; pass < widest; ++pass)
            for (std::size_t c = 0; c < created.size(); ++c)
            {
                if (startingPlaces[c] <= pass)
                    continue;
                ActorCovenant* covenant = created[c];
                Actor* best = nullptr;
                float bestRating = 0.0f;
                for (Actor* actor : listed)
                {
                    // Checked anew for each pick, because earlier picks have turned listed actors
                    // into colonies.
                    if (!actor->HasRecruitData() || actor->GetCovenant() || IsColonized(actor))
                        continue;
                    const float rating = covenant->RateActor(actor, 1, covenant->GetFirstRecruitMember());
                    // The first eligible actor is taken whatever its rating, so the best may be
                    // zero or negative; the test after the loop turns such a result away.
                    if (!best || rating > bestRating)
                    {
                        best = actor;
                        bestRating = rating;
                    }
                }
                if (!best || bestRating <= 0.0f)
                    continue;
                // From here on IsColonized reports this actor, which keeps the other covenants
                // from choosing it.
                covenant->colonies.push_back(best);
                for (int g = 0; g < kColonyGuards; ++g)
                    covenant->SpawnGuard(best, kColonyUnitKind, false);
            }
    }

    // These are added already eliminated and after the relations were set, so they get no home and
    // the claim loop below passes over them.
    for (int i = 0; i < data->ExtraCovenants; ++i)
    {
        auto* extra = new ActorCovenant;
        AddCovenant(extra);
        extra->SetDefinitionIndex(0);
        extra->eliminated = true;
    }
    // Goes through the whole table and not just the covenants created above; those that are not
    // ActorCovenant fail the cast.
    for (Covenant* covenant : covenants)
        if (auto* ai = dynamic_cast<ActorCovenant*>(covenant); ai && !ai->eliminated)
            ai->ClaimHomeArea();
}

// Searches the colony lists of all AI covenants in turn, eliminated ones included.
bool Game::IsColonized(const Entity* actor) const
{
    for (const Covenant* covenant : covenants)
        if (const auto* ai = dynamic_cast<const ActorCovenant*>(covenant))
            for (const SafePointer& colony : ai->colonies)
                if (colony.Get() == actor)
                    return true;
    return false;
}
