// What an AI covenant knows of the world: the blocks its members explored, the levels it knows of,
// where it saw sentients worth having; the task targets it gives its members from that knowledge;
// and its recruit attempts on the giver of its recruit quest.
#include "server/covenants/ActorCovenant.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/quests/Quest.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// The task numbers below are compared with an actor's covenantTask. Most target finders pass their
// own number to CollectTakenTargets, so members on one kind of errand spread out while different
// errands may share a place.
constexpr int kScoutTask = 1;
constexpr int kColonizeTask = 2;
constexpr int kGuardTask = 3;
constexpr int kAttackTask = 4;
constexpr int kFoodTask = 5;
constexpr int kMineralsTask = 6;
constexpr int kTransferTask = 11;
constexpr int kMultPlanetGuardPowerDesired = 23;
constexpr float kRecruitChance = 0.0f; // AI covenants never win a sentient over by an attempt
// The four sides of a level, as world directions, in scan order.
constexpr int kSideDirections[4] = {1, 7, 3, 5};

// Callers test only for a cell below zero, so the coordinates of this answer mean nothing.
WorldPos2 NoTarget()
{
    return WorldPos2(-1, 0.0f, 0.0f);
}

// Asked for every record on every sighting and rating: the same-level box test is written out.
bool Matches(const WorldPos2& a, const WorldPos2& b)
{
    // A box and not a circle, with its edges included: an offset of exactly r on both axes still
    // matches. Matching is not transitive, since A may match B and B match C while A and C lie too
    // far apart, so lookups settle on the first matching record in the list.
    constexpr float r = ActorCovenant::kSightingMatchRange;
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return a.cell == b.cell && -r <= dx && dx <= r && -r <= dy && dy <= r;
}

// Asked for every entity of every scan: only actors keep recruit data, and the cast is costly.
bool HasRecruitData(const Entity* e)
{
    // The order matters: the cast is valid only once IsActor has answered yes.
    return e && e->IsActor() && static_cast<const Actor*>(e)->HasRecruitData();
}

int BlocksPerLevel()
{
    // Without game data the count is 0, and RecordVisit then turns every block away.
    return g_gameData ? g_gameData->BlocksPerLevel : 0;
}

bool OlderThan(const GameTime& a, const GameTime& b)
{
    // The largest unit that differs decides. Equal times answer false, so a search for the oldest
    // record keeps the earlier one in the list on a tie.
    if (a.days != b.days)
        return a.days < b.days;
    if (a.hours != b.hours)
        return a.hours < b.hours;
    if (a.minutes != b.minutes)
        return a.minutes < b.minutes;
    return a.seconds < b.seconds;
}

// The visit scan's lists, kept between visits: every member reports on a timer, and a crowd around it
// made them grow afresh each time. Lent out while a scan runs, so that a nested scan makes its own.
std::vector<Entity*> g_visitScratch;
// Lent and returned by swap like the list above, and holds each level of a scan once.
std::vector<int> g_visitLevelsScratch;
// Places seen for the first time, by any covenant: only those call out to the quests.
unsigned g_firstSightings = 0;

// Whether this covenant and every other one of the game know each other both ways: then a sighting
// has nobody left to meet, and only the places with recruit data need the look.
bool KnowsEveryCovenant(const Covenant& self)
{
    // Without a game the answer is the cautious one: false makes the visit scan look at every
    // entity instead of skipping some.
    if (!g_game)
        return false;
    // One unknown relation in either direction is enough to answer false, because NoteSighting
    // brings covenants together on the same condition.
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        const Covenant* other = g_game->GetCovenantAt(i);
        if (other && other != &self &&
            (self.GetRelationState(other->index) == CovenantTreaty::Unknown ||
             other->GetRelationState(self.index) == CovenantTreaty::Unknown))
            return false;
    }
    return true;
}

Actor* RandomRecruitMember(const Covenant* covenant, const Entity* excluded)
{
    return covenant ? covenant->GetRandomRecruitMember(excluded) : nullptr;
}
} // namespace

// ---- Knowledge ------------------------------------------------------------------------------------

void ActorCovenant::RecordSighting(Entity* sentient, Entity* observer, bool unowned)
{
    // NoteSighting answers true only for a sentient that exists and has recruit data, so its
    // position can be read here without another null test.
    if (NoteSighting(sentient, observer, unowned))
        CheckLevelFullyExplored(sentient->position.cell);
}

bool ActorCovenant::NoteSighting(Entity* sentient, Entity* observer, bool unowned)
{
    if (!sentient || !g_game)
        return false;
    // Covenants that know each other already have nothing to meet: most sightings are of those.
    if (Covenant* theirs = sentient->GetCovenant();
        theirs && theirs != this &&
        (GetRelationState(theirs->index) == CovenantTreaty::Unknown ||
         theirs->GetRelationState(index) == CovenantTreaty::Unknown))
    {
        // A sentient of a player covenant must really be in the observer's sight before the
        // covenants meet. For AI covenants, or when no observer is given, being reported is
        // enough.
        if (!observer || !theirs->IsPlayerCovenant() || observer->CanSee(sentient))
            g_game->MeetCovenants(this, theirs);
    }
    // This comes after the meeting above, so a ship without recruit data still introduces its
    // covenant but leaves no record.
    if (!HasRecruitData(sentient))
        return false;
    // Records are found by place, not by entity: whatever stands within the match box of an old
    // record updates that record instead of adding one.
    int recordIndex = FindSightingIndexAt(sentient->position);
    const bool firstSeen = recordIndex < 0;
    if (firstSeen)
    {
        sightings.emplace_back();
        recordIndex = int(sightings.size()) - 1;
        // The position must be set before IndexSighting, which files the record under the square
        // of that position.
        sightings.back().position = sentient->position;
        IndexSighting(recordIndex);
    }
    // Taken only after the possible append, which may move the whole list. It is not used again
    // once the quests are called below.
    Sighting* record = &sightings[std::size_t(recordIndex)];
    const Covenant* theirs = sentient->GetCovenant();
    // The old key has to be kept before the position is overwritten, or the index could no longer
    // tell which square to take the record out of. A record going from x 3.9 to 4.1 leaves square
    // 3 for square 4.
    const std::uint64_t oldKey = SightingKey(record->position);
    record->position = sentient->position;
    MoveSightingInIndex(recordIndex, oldKey);
    // -1 stands for a place without an owner. GetColonizeTarget looks for exactly that value, and
    // GetAttackTarget skips it.
    record->covenantIndex = unowned || !theirs ? -1 : theirs->index;
    record->value = Covenant::RateActor(sentient, this, true, GetFirstRecruitMember(), true);
    record->seenAt = g_game->elapsed;
    // A place first seen may make the quests that would have found it out needless.
    if (firstSeen)
    {
        ++g_firstSightings;
        // Walked by index with the size read on each turn, so a quest call that changes the list
        // leaves no stale iterator behind.
        for (std::size_t i = 0; i < g_game->worldQuests.size(); ++i) // a finished quest leaves its slot empty
            if (Quest* quest = g_game->worldQuests[i])
                quest->OnLevelKnown(sentient, this);
    }
    // True means recorded, whether new or updated. RecordVisit learns of new places from
    // g_firstSightings instead.
    return true;
}

void ActorCovenant::CheckLevelFullyExplored(int level)
{
    // A level already explored stays so: the look over all its entities is spared.
    if (!IsLevelFullyExplored(level) && IsLevelFullyKnown(level))
        MarkLevelFullyExplored(level);
}

// Marks the visited block and its level, then records the sentients in scan range, and last looks
// for ways to neighbouring levels. A position outside the known levels or blocks ends the visit
// before anything is marked explored.
void ActorCovenant::RecordVisit(const WorldPos2& position, Entity* visitor)
{
    const int level = position.cell;
    const int blocks = BlocksPerLevel();
    if (level < 0 || !g_gameData)
        return;
    // The wanted size is 0 without a world, so the resize that reads g_world runs only when there
    // is one.
    if (fullyExploredLevels.size() < std::size_t(g_world ? g_world->LevelCount() : 0))
        fullyExploredLevels.resize(std::size_t(g_world->LevelCount()), false);
    if (std::size_t(level) >= fullyExploredLevels.size())
        return;
    const int block = g_gameData->GetBlockIndex(position);
    if (block < 0 || block >= blocks)
        return;
    // A fully explored level has given up its block set. Marking blocks there would only allocate
    // it again.
    if (!fullyExploredLevels[std::size_t(level)])
    {
        if (exploredBlocks.size() <= std::size_t(level))
            exploredBlocks.resize(std::size_t(level) + 1);
        std::vector<bool>& set = exploredBlocks[std::size_t(level)];
        // Block sets start empty and get their full size on the first visit to the level.
        if (set.size() != std::size_t(blocks))
            set.resize(std::size_t(blocks), false);
        set[std::size_t(block)] = true;
        MarkLevelKnown(level);
    }
    const CovenantDefinition* d = GetDefinition();
    // With the centre in use, the scan covers the same area wherever in the block the visitor
    // stands.
    const WorldPos2 centre = d && d->UseBlockCenterForKnowledgeScan && g_world
                                 ? g_world->GetBlockCenter(block, level)
                                 : position;
    // Without a definition the range is 0: no sentient is recorded, though the visited block has
    // already been marked.
    const float range = d ? d->KnowledgeScanRange : 0.0f;
    if (g_game && range > 0.0f)
    {
        std::vector<Entity*> near;
        near.swap(g_visitScratch);
        near.clear();
        g_game->QueryEntitiesInRadius(centre, range, false, false, near);
        // One look over the level per visit, not one per settled place seen: it visits every entity there.
        std::vector<int> levels;
        levels.swap(g_visitLevelsScratch);
        levels.clear();
        // Most of a crowd are ships of covenants met long ago. Only a place seen for the first time calls
        // out (to the quests, which may bring a new covenant), so the answer is asked again after each.
        bool allMet = KnowsEveryCovenant(*this);
        for (Entity* e : near)
        {
            // Once all covenants have met, an entity without recruit data has nothing to give:
            // NoteSighting would neither introduce it nor record it.
            if (allMet && !HasRecruitData(e))
                continue;
            // The counter is compared only for a difference, so its running over to zero would do
            // no harm.
            const unsigned before = g_firstSightings;
            if (!NoteSighting(e, visitor, false))
                continue;
            // This only ever turns allMet from true to false. Once false it stays so for the rest
            // of the scan, which costs extra looks but misses no meeting.
            if (allMet && g_firstSightings != before)
                allMet = KnowsEveryCovenant(*this);
            if (std::find(levels.begin(), levels.end(), e->position.cell) == levels.end())
                levels.push_back(e->position.cell);
        }
        // Done after the whole crowd is noted: IsLevelFullyKnown wants a record for each settled
        // place of the level, and asking midway would find some of them still missing.
        for (int seen : levels)
            CheckLevelFullyExplored(seen);
        near.clear(); // no entity pointer outlives the scan
        // The emptied list goes back with its memory. Anything a nested scan left in its place is
        // freed when this scope ends.
        g_visitScratch.swap(near);
        g_visitLevelsScratch.swap(levels);
    }
    // Uses the visitor's own position, not the block centre, and runs even where the level is
    // already fully explored.
    ScanLevelConnections(position);
}

// A neighbouring level becomes known from a distance: coming within range of an edge opening or a
// gate is enough, without passing through it.
void ActorCovenant::ScanLevelConnections(const WorldPos2& position)
{
    const Level* level = g_world ? g_world->GetLevel(position.cell) : nullptr;
    const CovenantDefinition* d = GetDefinition();
    if (!level || !d)
        return;
    const float range = d->LevelConnectionScanRange;
    for (int direction : kSideDirections)
    {
        // An opening with a negative cell means there is none on that side.
        const WorldPos2 opening = level->GetEdgeOpeningPosition(World::DirectionToEdge(direction));
        if (opening.cell >= 0 && WorldPos2::Distance(opening, position) < range)
            MarkLevelKnown(g_world->GetLevelNeighbor(position.cell, direction));
    }
    // The linked level is not checked here, because MarkLevelKnown ignores numbers outside the
    // world.
    for (const GateRecord& gate : level->gates)
        if (WorldPos2::Distance(gate.position, position) < range)
            MarkLevelKnown(gate.linkedLevel);
}

void ActorCovenant::MarkLevelKnown(int level)
{
    const int count = g_world ? g_world->LevelCount() : 0;
    if (level < 0 || level >= count)
        return;
    if (knownLevels.size() < std::size_t(count))
        knownLevels.resize(std::size_t(count), false);
    // Everything below happens once per level, on the first time it becomes known.
    if (knownLevels[std::size_t(level)])
        return;
    // Set before the meeting below, so a call that comes back here for the same level returns at
    // once.
    knownLevels[std::size_t(level)] = true;
    if (!g_game)
        return;
    Covenant* homed = g_game->FindCovenantAtHomeLevel(level);
    // Only another AI covenant is met by learning of its home level. A player's covenant has to be
    // met through a sighting.
    if (homed && homed != this && dynamic_cast<ActorCovenant*>(homed))
        g_game->MeetCovenants(this, homed);
}

void ActorCovenant::MarkLevelFullyExplored(int level)
{
    const int count = g_world ? g_world->LevelCount() : 0;
    if (level < 0 || level >= count)
        return;
    if (fullyExploredLevels.size() < std::size_t(count))
        fullyExploredLevels.resize(std::size_t(count), false);
    fullyExploredLevels[std::size_t(level)] = true;
    // Swapping with an empty set releases the memory, which clear would keep. IsBlockExplored asks
    // the level flag first, so the loss of the set does not change its answers.
    if (std::size_t(level) < exploredBlocks.size())
        std::vector<bool>().swap(exploredBlocks[std::size_t(level)]);
}

// Known means that each living place with recruit data on the level has a sighting. With two such
// places and one recorded the answer is no; once the second is recorded it is yes. A level with no
// such place counts as known at once, however few blocks were visited.
bool ActorCovenant::IsLevelFullyKnown(int level) const
{
    if (!g_game || level < 0)
        return false;
    // The hint and the full walk share this one test, so an outdated hint does no harm: an entity
    // that is gone, dead, elsewhere or recorded by now simply fails it.
    auto unknown = [&](int id)
    {
        const Entity* e = g_game->GetEntity(id);
        return e && e->position.cell == level && e->health > 0 && !e->IsDeletePending() && HasRecruitData(e) &&
               !FindSighting(e);
    };
    // The place that was unknown last time most often still is: asking it first spares the walk.
    if (unknownPlaceHint >= 0 && unknown(unknownPlaceHint))
        return false;
    ScratchVector<int> ids;
    g_game->CollectLevelEntityIds(level, ids.Items());
    for (int id : ids)
        if (unknown(id))
        {
            // Kept even though the method is const: it only speeds up the next question and does
            // not alter an answer.
            unknownPlaceHint = id;
            return false;
        }
    return true;
}

bool ActorCovenant::IsLevelKnown(int level) const
{
    return level >= 0 && std::size_t(level) < knownLevels.size() && knownLevels[std::size_t(level)];
}

bool ActorCovenant::IsLevelFullyExplored(int level) const
{
    return level >= 0 && std::size_t(level) < fullyExploredLevels.size() && fullyExploredLevels[std::size_t(level)];
}

bool ActorCovenant::IsBlockExplored(int level, int block) const
{
    // Must come first, since a fully explored level no longer has a block set and would read as
    // unexplored below.
    if (IsLevelFullyExplored(level))
        return true;
    if (level < 0 || std::size_t(level) >= exploredBlocks.size())
        return false;
    const std::vector<bool>& set = exploredBlocks[std::size_t(level)];
    return block >= 0 && std::size_t(block) < set.size() && set[std::size_t(block)];
}

// Fit for adventure are known levels whose monsters are no stronger than the covenant's own level,
// leaving out secret and fake ones.
bool ActorCovenant::IsAdventureLevel(int level) const
{
    if (!g_world || level < 0 || level >= g_world->LevelCount())
        return false; // an unknown level is never known
    if (g_world->GetLevelMonsterLevel(level) > GetLevel() || !IsLevelKnown(level) || g_world->IsSecretLevel(level) ||
        g_world->IsFakeLevel(level))
        return false;
    // A town counts only while no covenant has its home there, and this covenant's own home is
    // ruled out even without a game to ask.
    if (g_world->IsTownLevel(level))
        return !(g_game && g_game->FindCovenantAtHomeLevel(level)) && level != homeLevel;
    return true;
}

int ActorCovenant::PickAdventureLevel() const
{
    std::vector<int> candidates;
    // Targets of the covenant's own active quests come first, and other levels are considered only
    // when there are none. A level wanted by two quests is listed twice and so is twice as likely
    // to be drawn.
    if (g_game)
        for (const Quest* quest : g_game->worldQuests)
            if (quest && quest->IsActive() && quest->GetGiverCovenantIndex() == index &&
                IsAdventureLevel(quest->targetLevel))
                candidates.push_back(quest->targetLevel);
    if (candidates.empty() && g_world)
        for (int l = 0; l < g_world->LevelCount(); ++l)
            if (IsAdventureLevel(l))
                candidates.push_back(l);
    if (candidates.empty())
        return homeLevel;
    const int n = int(candidates.size());
    // With 4 candidates a draw of 0.6 gives 2.4 and so index 2. The min below keeps a draw of 1.0
    // from running past the last one.
    int i = int(std::floor((g_random ? g_random->Float(0) : 0.0f) * float(n)));
    return candidates[std::size_t(std::min(i, n - 1))];
}

void ActorCovenant::RemoveSighting(const WorldPos2& position)
{
    const auto it = std::find_if(sightings.begin(), sightings.end(),
                                 [&position](const Sighting& s) { return Matches(s.position, position); });
    if (it == sightings.end())
        return;
    const int i = int(it - sightings.begin());
    // Has to be asked before the erase, which changes the list's size and would make a good index
    // look outdated.
    const bool current = sightingIndexCount == sightings.size() && sightingIndexData == sightings.data();
    // Read now because after the erase the iterator points at the record that followed, or at the
    // end.
    const std::uint64_t key = SightingKey(it->position);
    sightings.erase(it);
    if (!current)
        return; // made again from the list at the next look
    // The records behind it move up one: the index follows, rather than being made again from the list
    // at the next look (errands drop their places often, and the list holds thousands).
    const auto square = sightingIndex.find(key);
    // The empty iterator for a missing square is not compared with anything: the test below stops
    // at its first half in that case.
    const auto filed = square == sightingIndex.end() ? std::vector<int>::iterator()
                                                     : std::find(square->second.begin(), square->second.end(), i);
    if (square == sightingIndex.end() || filed == square->second.end())
    {
        InvalidateSightingIndex(); // its place was changed behind the index's back
        return;
    }
    square->second.erase(filed);
    // With records 0 to 4 and number 2 removed, 3 becomes 2 and 4 becomes 3, while 0 and 1 stay.
    // Every square has to be walked, as later records may lie anywhere.
    for (auto& [unused, records] : sightingIndex)
        for (int& record : records)
            if (record > i)
                --record;
    // The new size is noted so that the next lookup takes the adjusted index as current and does
    // not rebuild it.
    sightingIndexCount = sightings.size();
    sightingIndexData = sightings.data();
}

const ActorCovenant::Sighting* ActorCovenant::FindSightingAt(const WorldPos2& position) const
{
    const int i = FindSightingIndexAt(position);
    // The pointer leads into the list itself and holds only until a sighting is added or removed.
    return i < 0 ? nullptr : &sightings[std::size_t(i)];
}

namespace
{
// Unit squares: a match lies within half a unit, so in the square of the place or a neighbour.
static_assert(ActorCovenant::kSightingMatchRange <= 1.0f);
// Floor keeps all squares one unit wide across zero: -0.5 falls in square -1 and 0.5 in square 0.
// Cutting off the fraction would put both in 0 and make that square two units wide.
std::int64_t SightingSquare(float v)
{
    // Far or broken places share one square: the match test still sorts them out.
    return std::isfinite(v) && std::fabs(v) < 1.0e9f ? std::int64_t(std::floor(v)) : 0;
}

// The x square fills the upper half of the key and the y square the lower, with the cell mixed
// over both. Two places may still share a key by chance, which costs time only, as
// FindSightingIndexAt tests cell and coordinates with Matches.
std::uint64_t SquareKey(int cell, std::int64_t sx, std::int64_t sy)
{
    return (std::uint64_t(std::uint32_t(cell)) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(sx) << 32) ^
           std::uint64_t(std::uint32_t(sy));
}
} // namespace

std::uint64_t ActorCovenant::SightingKey(const WorldPos2& position)
{
    return SquareKey(position.cell, SightingSquare(position.x), SightingSquare(position.y));
}

// Expects the index to have been current before the record was appended. Noting the new size and
// address over an outdated index would hide its gaps; NoteSighting gets this right by searching
// just before it appends.
void ActorCovenant::IndexSighting(int index) const
{
    sightingIndex[SightingKey(sightings[std::size_t(index)].position)].push_back(index);
    sightingIndexCount = sightings.size();
    sightingIndexData = sightings.data();
}

void ActorCovenant::MoveSightingInIndex(int index, std::uint64_t oldKey) const
{
    // Most updates stay within one square and end here. Otherwise the record's number moves to the
    // new square, and since the list keeps its size and address, the index still counts as
    // current.
    const std::uint64_t key = SightingKey(sightings[std::size_t(index)].position);
    if (key == oldKey)
        return;
    if (auto it = sightingIndex.find(oldKey); it != sightingIndex.end())
        std::erase(it->second, index);
    sightingIndex[key].push_back(index);
}

int ActorCovenant::FindSightingIndexAt(const WorldPos2& position) const
{
    // A change is noticed by the list's size or address. A position altered in place shows in
    // neither, so such a change has to go through MoveSightingInIndex or InvalidateSightingIndex.
    if (sightingIndexCount != sightings.size() || sightingIndexData != sightings.data())
    {
        sightingIndex.clear();
        for (std::size_t i = 0; i < sightings.size(); ++i)
            sightingIndex[SightingKey(sightings[i].position)].push_back(int(i));
        sightingIndexCount = sightings.size();
        sightingIndexData = sightings.data();
    }
    // The first record in the list that matches, as a walk over the list would find.
    int best = -1;
    // The nine squares around the place are searched. For (4.1, 7.5) these are x 3 to 5 and y 6 to
    // 8, so a record at (3.9, 7.5), filed under x square 3, is still found.
    const std::int64_t sx = SightingSquare(position.x);
    const std::int64_t sy = SightingSquare(position.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
        {
            const auto it = sightingIndex.find(SquareKey(position.cell, sx + dx, sy + dy));
            if (it == sightingIndex.end())
                continue;
            // Numbers within a square are in no fixed order once records have moved, so the
            // smallest match is kept over all nine squares instead of the first one met.
            for (int i : it->second)
                if ((best < 0 || i < best) && Matches(sightings[std::size_t(i)].position, position))
                    best = i;
        }
    return best;
}

const ActorCovenant::Sighting* ActorCovenant::FindSighting(const Entity* entity) const
{
    // Goes by where the entity stands now: one that has moved out of its record's box counts as
    // unseen, and a newcomer standing at a recorded place counts as seen.
    return entity ? FindSightingAt(entity->position) : nullptr;
}

bool ActorCovenant::HasSighting(const Entity* entity) const
{
    return FindSighting(entity) != nullptr;
}

bool ActorCovenant::IsTargetTaken(int task, const WorldPos2& position, const Entity* asker) const
{
    // Gathers the list afresh for a single question. Searches over many places call
    // CollectTakenTargets once and ask Has for each.
    return CollectTakenTargets(task, asker).Has(position);
}

ActorCovenant::TakenTargets ActorCovenant::CollectTakenTargets(int task, const Entity* asker) const
{
    TakenTargets taken;
    // With a GridSize of 10, a place within 11 of another member's target counts as taken.
    taken.range = (g_gameData ? g_gameData->GridSize : 0.0f) + 1.0f;
    for (const SafePointer& cell : members)
    {
        const auto* other = cell.GetAs<Actor>();
        // The asker is left out so that its own present target does not bar it from choosing the
        // same place again. Members without a target have a negative cell.
        if (other && other != asker && other->covenantTask == task && other->taskTarget.cell >= 0)
            taken.targets.push_back(other->taskTarget);
    }
    return taken;
}

bool ActorCovenant::TakenTargets::Has(const WorldPos2& position) const
{
    // The cell is compared first, as coordinates on different levels say nothing about nearness.
    for (const WorldPos2& target : targets)
        if (target.cell == position.cell && WorldPos2::InRange(target, position, range))
            return true;
    return false;
}

int ActorCovenant::CountMembersWithTask(int task) const
{
    int n = 0;
    for (const SafePointer& cell : members)
        if (const auto* a = cell.GetAs<Actor>(); a && a->covenantTask == task)
            ++n;
    return n;
}

// Explored blocks, levels and guard wishes are replaced by the other covenant's, while sightings
// are added to the present ones.
void ActorCovenant::CopyTerritoryFrom(const ActorCovenant& other)
{
    exploredBlocks = other.exploredBlocks;
    fullyExploredLevels = other.fullyExploredLevels;
    knownLevels = other.knownLevels;
    // The added records stand behind the covenant's own, so where both have one for a place, a
    // lookup answers with its own. The changed size makes the next lookup rebuild the index.
    for (const Sighting& s : other.sightings)
        sightings.push_back(s);
    desiredGuardPowers = other.desiredGuardPowers;
    for (DatabaseEntry* tech : other.researchedTechs)
        if (tech)
            ConsumeTechnologyItem(tech);
}

// ---- The world-file record ------------------------------------------------------------------------

void ActorCovenant::SaveKnowledge(MessageBuffer& buffer) const
{
    // The values carry no names or tags: LoadKnowledge must read them in exactly this order and
    // type, so a change here needs the same change there.
    buffer.WriteInt(int(exploredBlocks.size()));
    for (const std::vector<bool>& set : exploredBlocks)
        buffer.WriteBoolVector(set);
    buffer.WriteBoolVector(fullyExploredLevels);
    buffer.WriteBoolVector(knownLevels);
    buffer.WriteInt(int(sightings.size()));
    for (const Sighting& s : sightings)
    {
        buffer.WriteInt(s.position.cell);
        buffer.WriteFloat(s.position.x);
        buffer.WriteFloat(s.position.y);
        buffer.WriteInt(s.covenantIndex);
        buffer.WriteFloat(s.value);
        s.seenAt.Write(buffer);
    }
    for (float power : desiredGuardPowers)
        buffer.WriteFloat(power);
    for (int count : {freeFreighters, freeCruiseLiners, freeDiplomats})
        buffer.WriteInt(count);
    // The price estimates too, so that a loaded world builds as the running one would.
    for (int value : {lastShipValue, lastEliteShipValue, lastColonyShipValue, lastCivilianShipValue})
        buffer.WriteInt(value);
    buffer.WriteInt(int(researchedTechs.size()));
    // An empty slot is written as an empty name, which keeps the slots after it at their places on
    // loading.
    for (const DatabaseEntry* tech : researchedTechs)
        buffer.WriteString(tech ? tech->Name() : std::string());
    // The running research as well: a loaded world goes on researching what it chose.
    buffer.WriteString(currentResearch ? currentResearch->Name() : std::string());
    buffer.WriteInt(researchCost);
    buffer.WriteFloat(researchRatio);
    buffer.WriteInt(researchCheckedLevel);
}

bool ActorCovenant::LoadKnowledge(MessageBuffer& buffer)
{
    // Each record takes at least this many bits: a bounded count cannot outrun the data.
    constexpr int kMinBlockSetBits = 1;
    // Five words for cell, x, y, owner and value, and at least one for the time. With 640 bits
    // left, at most 3 sightings can be claimed.
    constexpr int kMinSightingBits = 6 * 32;
    constexpr int kMinNameBits = 8;
    const int levels = buffer.ReadInt();
    // Checked before the list is sized, so a damaged count cannot ask for a huge amount of memory.
    // A failure here or further down leaves the covenant with whatever had been read by then.
    if (levels < 0 || levels > buffer.RemainingBits() / kMinBlockSetBits)
    {
        PrintError(FormatString("Covenant record: %d explored levels do not fit (byte %d)", levels, buffer.position));
        return false;
    }
    exploredBlocks.assign(std::size_t(levels), {});
    for (std::vector<bool>& set : exploredBlocks)
        buffer.ReadBoolVector(set, true);
    buffer.ReadBoolVector(fullyExploredLevels, true);
    buffer.ReadBoolVector(knownLevels, true);
    const int count = buffer.ReadInt();
    if (count < 0 || count > buffer.RemainingBits() / kMinSightingBits)
    {
        PrintError(FormatString("Covenant record: %d sightings do not fit (byte %d)", count, buffer.position));
        return false;
    }
    sightings.assign(std::size_t(count), {});
    // Needed explicitly: the new list may happen to have the size and address of the old one, and
    // the outdated index would then pass for current.
    InvalidateSightingIndex();
    for (Sighting& s : sightings)
    {
        s.position.cell = buffer.ReadInt();
        s.position.x = buffer.ReadFloat();
        s.position.y = buffer.ReadFloat();
        // The flag is not part of the record, so it is set again here.
        s.position.valid = true;
        s.covenantIndex = buffer.ReadInt();
        // An owner outside the covenant range becomes -1, and the place goes on as one without an
        // owner.
        if (s.covenantIndex < -1 || s.covenantIndex >= kMaxCovenants)
            s.covenantIndex = -1;
        s.value = buffer.ReadFloat();
        s.seenAt.Read(buffer);
    }
    for (float& power : desiredGuardPowers)
        power = buffer.ReadFloat();
    // Read in the order SaveKnowledge wrote them. A negative count, like a negative price estimate
    // below, becomes 0.
    for (int* counter : {&freeFreighters, &freeCruiseLiners, &freeDiplomats})
        *counter = std::max(0, buffer.ReadInt());
    for (int* value : {&lastShipValue, &lastEliteShipValue, &lastColonyShipValue, &lastCivilianShipValue})
        *value = std::max(0, buffer.ReadInt());
    const int techs = buffer.ReadInt();
    if (techs < 0 || techs > buffer.RemainingBits() / kMinNameBits)
    {
        PrintError(FormatString("Covenant record: %d technologies do not fit (byte %d)", techs, buffer.position));
        return false;
    }
    researchedTechs.clear();
    for (int i = 0; i < techs; ++i)
    {
        const std::string name = buffer.ReadString();
        DatabaseEntry* entry = g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
        // An empty name keeps its slot, while a name the database does not hold is dropped. Saved
        // as A, empty, B with B gone, the list comes back as A and an empty slot.
        if (name.empty())
            researchedTechs.push_back(nullptr); // a slot a level-up emptied
        else if (entry)
            researchedTechs.push_back(entry);
    }
    const std::string research = buffer.ReadString();
    // Research the database no longer holds comes back as none. The values after it are read all
    // the same, to keep the reading in step with the record.
    currentResearch = g_database && !research.empty() ? g_database->FindEntry(research) : nullptr;
    researchCost = buffer.ReadInt();
    researchRatio = buffer.ReadFloat();
    researchCheckedLevel = buffer.ReadInt();
    // Not part of the record, so entries from before the load are thrown away.
    techVersions.clear();
    return true;
}

// ---- Task targets ---------------------------------------------------------------------------------

WorldPos2 ActorCovenant::FindUnexplored(const WorldPos2& position, std::vector<bool>& visited, float& accumulator,
                                        const TakenTargets& taken)
{
    // Looks for the nearest unexplored block on this level, and only when that yields nothing goes
    // through the gates, calling itself for each linked level. The accumulator returns the way
    // walked between gates, so the caller can compare routes.
    const int level = position.cell;
    const Level* levelData = g_world ? g_world->GetLevel(level) : nullptr;
    if (!levelData || !g_gameData || std::size_t(level) >= visited.size())
        return NoTarget();
    // Marked before any gate is followed, or two levels linked to each other would send the search
    // back and forth without end.
    visited[std::size_t(level)] = true;
    WorldPos2 result = NoTarget();
    if (!IsLevelFullyExplored(level))
    {
        const int perRow = g_gameData->BlocksPerLevelX;
        const int perColumn = g_gameData->BlocksPerLevelY;
        const int blocks = BlocksPerLevel();
        if (exploredBlocks.size() <= std::size_t(level))
            exploredBlocks.resize(std::size_t(level) + 1);
        std::vector<bool>& set = exploredBlocks[std::size_t(level)];
        if (set.size() != std::size_t(blocks))
            set.resize(std::size_t(blocks), false);
        // With 8 blocks a row, block 19 lies in row 2 and column 3.
        const int start = g_gameData->GetBlockIndex(position);
        const int row = perRow > 0 ? start / perRow : 0;
        const int col = perRow > 0 ? start % perRow : 0;
        float best = 0.0f;
        // Searches in square rings around the starting block and stops after the first ring with a
        // usable one. From row 2, column 3, ring 1 spans rows 1 to 3 and columns 2 to 4.
        for (int r = 0; r < perRow && result.cell < 0; ++r)
            for (int y = row - r; y <= row + r; ++y)
                for (int x = col - r; x <= col + r; ++x)
                {
                    // Only the ring's border passes: its inner blocks were seen at a smaller r.
                    // Places beyond the grid's edge are skipped before a block number is made from
                    // them.
                    if (std::max(std::abs(y - row), std::abs(x - col)) != r || y < 0 || y >= perColumn || x < 0 ||
                        x >= perRow)
                        continue;
                    const int b = y * perRow + x;
                    if (set[std::size_t(b)])
                        continue;
                    const WorldPos2 centre = g_world->GetBlockCenter(b, level);
                    if (g_gameData->IsOutsidePlayCircle(centre))
                    {
                        // Counted as explored so that blocks beyond the play circle do not keep
                        // the level open for ever.
                        set[std::size_t(b)] = true;
                        continue;
                    }
                    const float d = WorldPos2::Distance(centre, position);
                    // Within the ring the nearest centre wins. A block another scout is heading
                    // for is passed over but stays unexplored.
                    if ((result.cell < 0 || d < best) && !taken.Has(centre))
                    {
                        result = centre;
                        best = d;
                    }
                }
        if (result.cell >= 0)
            return result;
        // The rings gave no target, so the level is closed and its block set freed before the
        // search turns to the gates.
        MarkLevelFullyExplored(level);
    }
    float bestDistance = 0.0f;
    for (const GateRecord& gate : levelData->gates)
    {
        const Level* far = g_world->GetLevel(gate.linkedLevel);
        if (!far || visited[std::size_t(gate.linkedLevel)])
            continue;
        const float d = WorldPos2::Distance(position, gate.position);
        // The way behind a gate can only add to the distance, so a gate already as far as the best
        // route found cannot beat it.
        if (result.cell >= 0 && d >= bestDistance)
            continue;
        WorldPos2 entry(gate.linkedLevel, 0.0f, 0.0f);
        int linkedLevel = -1, linkedGate = -1;
        // Sets entry to where the far gate stands, which is where the search goes on. The two link
        // numbers are filled by the call but not used.
        if (!far->GetGateRecord(gate.linkedGate, entry, linkedLevel, linkedGate))
            continue;
        // Starts with the way to this gate, and the call adds the gates beyond. A block on the
        // next level through a gate 30 away counts 30; if a second gate 20 further on is needed,
        // it counts 50. The last stretch to the block itself is not included.
        float grown = d;
        const WorldPos2 found = FindUnexplored(entry, visited, grown, taken);
        if (found.cell >= 0)
        {
            result = found;
            bestDistance = grown;
        }
    }
    accumulator += bestDistance;
    return result;
}

WorldPos2 ActorCovenant::GetScoutTarget(Actor* visitor, const WorldPos2& position)
{
    // Scouts ask on every step of their errand: the visited marks come from the scratch pool.
    ScratchVector<bool> visited;
    visited.Items().assign(std::size_t(g_world ? g_world->LevelCount() : 0), false);
    float accumulator = 0.0f;
    // Gathered once for the whole search and handed down, instead of walking the members for each
    // block.
    const TakenTargets taken = CollectTakenTargets(kScoutTask, visitor);
    const WorldPos2 found = FindUnexplored(position, visited.Items(), accumulator, taken);
    if (found.cell >= 0)
        return found;
    // With nothing left to explore, scouts renew old knowledge: the place seen longest ago that is
    // not the covenant's own, whether another's or without an owner.
    const Sighting* oldest = nullptr;
    for (const Sighting& s : sightings)
        if (s.covenantIndex != index && !taken.Has(s.position) &&
            (!oldest || OlderThan(s.seenAt, oldest->seenAt)))
            oldest = &s;
    return oldest ? oldest->position : NoTarget();
}

WorldPos2 ActorCovenant::GetColonizeTarget(Actor* visitor, const WorldPos2& position)
{
    (void)position;
    const CovenantDefinition* d = GetDefinition();
    const float minimum = d ? d->MinPlanetWorthToColonize : 0.0f;
    const TakenTargets taken = CollectTakenTargets(kColonizeTask, visitor);
    const Sighting* best = nullptr;
    // Picks the most valuable ownerless place that reaches the minimum, the earlier record winning
    // a tie. Whether the game holds it reserved is asked only of places that passed the other
    // tests.
    for (const Sighting& s : sightings)
        if (s.covenantIndex == -1 && s.value >= minimum && !taken.Has(s.position) &&
            !(g_game && g_game->IsColonizeTargetReserved(s.position, this)) && (!best || s.value > best->value))
            best = &s;
    return best ? best->position : NoTarget();
}

WorldPos2 ActorCovenant::GetGuardTransferTarget(Actor* visitor, const WorldPos2& position)
{
    (void)position;
    const Actor* best = nullptr;
    int bestGuards = 0;
    const TakenTargets taken = CollectTakenTargets(kTransferTask, visitor);
    for (const SafePointer& cell : members)
    {
        const auto* base = cell.GetAs<Actor>();
        if (!base || !base->HasRecruitData() || taken.Has(base->position))
            continue;
        const int guards = Game::CountFollowersWithTask(base, kGuardTask);
        // Only the member with the fewest guards is considered further. If that one needs no more,
        // there is no target, even where another still falls short of its wish.
        if (!best || guards < bestGuards)
        {
            best = base;
            bestGuards = guards;
        }
    }
    if (!best || !g_gameData)
        return NoTarget();
    // One below the maximum: where the game allows 5 guards, a place with 3 may receive another
    // and a place with 4 may not.
    const int limit = g_gameData->GetMaxShipGuards(CountPresentNonRecruits()) - 1;
    if (bestGuards < limit &&
        GetGuardPower(best) < GetDesiredGuardPower(best) * GetMultiplier(kMultPlanetGuardPowerDesired))
        return best->position;
    return NoTarget();
}

WorldPos2 ActorCovenant::GetAttackTarget(Actor* visitor, const WorldPos2& position)
{
    (void)position;
    if (destroyed || !IsAtWar())
        return NoTarget();
    const TakenTargets taken = CollectTakenTargets(kAttackTask, visitor);
    const Sighting* best = nullptr;
    for (const Sighting& s : sightings)
    {
        // The owner is the one noted at the last sighting, which may have changed since.
        if (s.covenantIndex < 0 || s.covenantIndex == index)
            continue;
        const int state = GetRelationState(s.covenantIndex);
        if (state != CovenantTreaty::War && state != CovenantTreaty::Raid)
            continue;
        // Among the places of covenants at war or in a raid with this one, the highest noted value
        // wins.
        if (!taken.Has(s.position) && (!best || s.value > best->value))
            best = &s;
    }
    return best ? best->position : NoTarget();
}

namespace
{
// The delivery question shared by food and minerals.
WorldPos2 DeliveryTarget(const ActorCovenant& covenant, Actor* asker, Actor* source, int stat, int amount, int task)
{
    // Without an asker the question is whether the source should send at all, so it must hold a
    // full load. With an asker both stock tests are skipped and the neediest free member is the
    // answer.
    if (source && !asker && source->GetStat(stat) < amount)
        return NoTarget();
    const Actor* best = nullptr;
    const ActorCovenant::TakenTargets taken = covenant.CollectTakenTargets(task, asker);
    for (const SafePointer& cell : covenant.members)
    {
        const auto* member = cell.GetAs<Actor>();
        if (!member || !member->HasRecruitData() || member == source || taken.Has(member->position))
            continue;
        if (!best || member->GetStat(stat) < best->GetStat(stat))
            best = member;
    }
    if (!best)
        return NoTarget();
    // The receiver may hold no more than the source keeps after sending. With 100 at the source
    // and a load of 30, a member holding 70 still qualifies and one holding 71 does not.
    if (source && !asker && best->GetStat(stat) > source->GetStat(stat) - amount)
        return NoTarget();
    return best->position;
}
} // namespace

WorldPos2 ActorCovenant::GetFoodDeliveryTarget(Actor* asker, Actor* source)
{
    return DeliveryTarget(*this, asker, source, CharacterStat::Food, g_gameData ? g_gameData->FoodPerFreighter : 0,
                          kFoodTask);
}

WorldPos2 ActorCovenant::GetMineralsDeliveryTarget(Actor* asker, Actor* source)
{
    // Level 1 gives the base alone. With a base of 50 and 10 per level, level 3 gives 70;
    // fractions are rounded down.
    const int amount = g_gameData ? int(std::floor(g_gameData->MineralsPerFreighterBase +
                                                   float(GetLevel() - 1) * g_gameData->MineralsPerFreighterPerLevel))
                                  : 0;
    return DeliveryTarget(*this, asker, source, CharacterStat::Minerals, amount, kMineralsTask);
}

namespace
{
// A random recruit member of this covenant (with chance p) or of a known covenant it is not hostile to.
Actor* PickDestinationMember(ActorCovenant& covenant, Actor* ship, float p)
{
    // The ship itself is excluded from the draw, here and below, so it is not sent to its own
    // position.
    if (p > 0.0f && g_random && g_random->Float(0) < p)
        return RandomRecruitMember(&covenant, ship);
    if (!g_game)
        return nullptr;
    Game::CovenantDraw draw;
    draw.reference = &covenant;
    draw.requireKnown = true;
    draw.excludeHostile = true;
    return RandomRecruitMember(g_game->PickWeightedRandomCovenant(draw), ship);
}
} // namespace

WorldPos2 ActorCovenant::GetQuestGoodsDestination(Actor* ship)
{
    const CovenantDefinition* d = GetDefinition();
    const Actor* member = PickDestinationMember(*this, ship, d ? d->ChanceQuestGoodFreighterToOwnCovenant : 0.0f);
    // A member whose quest needs no item ends the search without a second draw, so the ship may
    // get no destination this time.
    if (!member || !g_game || !g_game->IsNeededItemQuestGiver(member))
        return NoTarget();
    return member->position;
}

WorldPos2 ActorCovenant::GetCruiseDestination(Actor* ship)
{
    const CovenantDefinition* d = GetDefinition();
    const Actor* member = PickDestinationMember(*this, ship, d ? d->ChanceCruiseToOwnCovenant : 0.0f);
    return member ? member->position : NoTarget();
}

WorldPos2 ActorCovenant::GetDiplomatDestination()
{
    if (!g_game)
        return NoTarget();
    const CovenantDefinition* d = GetDefinition();
    // The neutral 1.0 used without a definition also spares the search for shared war targets
    // below.
    const float shared = d ? d->SharedDesiredWarCovenantWeightMult : 1.0f;
    std::vector<Covenant*> candidates;
    std::vector<float> weights;
    float total = 0.0f;
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        Covenant* c = g_game->GetCovenantAt(i);
        if (!c || c == this || c->eliminated || c->IsPlayerCovenant() || !IsKnownCovenant(i) || IsHostileTo(i, true))
            continue;
        // The shared-war question weighs two war-target searches: asked only where it changes the weight.
        float w = shared != 1.0f && SharesDesiredWarWith(c) ? shared : 1.0f;
        w *= g_gameData ? g_gameData->ActorCovenantQuestWeightMult : 1.0f;
        // Weights of zero or less are left out, so the total grows with each candidate and the
        // draw below can land on any of them.
        if (w <= 0.0f)
            continue;
        candidates.push_back(c);
        weights.push_back(w);
        total += w;
    }
    if (candidates.empty() || total <= 0.0f)
        return NoTarget();
    // With weights 1, 2 and 1 and u at 2.5, the first is passed and leaves 1.5, which is below 2,
    // so the second is chosen.
    float u = (g_random ? g_random->Float(0) : 0.0f) * total;
    // The last candidate stands ready in case rounding carries u past all the weights.
    Covenant* chosen = candidates.back();
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        if (u < weights[i])
        {
            chosen = candidates[i];
            break;
        }
        u -= weights[i];
    }
    // Asked after the draw and without drawing again: when the choice falls on the covenant this
    // one wants war with, no diplomat gets a destination this time.
    if (chosen == GetDesiredWarTarget(false))
        return NoTarget();
    const Actor* first = chosen->GetFirstRecruitMember();
    return first ? first->position : NoTarget();
}

// ---- Recruit attempts -----------------------------------------------------------------------------

bool ActorCovenant::TryRecruit(Sentient* sentient, bool noAdd, Quest* quest)
{
    (void)noAdd;
    // Refuses the dead. A sentient whose maximum health is below 1 has no health to lose and
    // passes.
    if (!sentient || (sentient->health < 1 && sentient->maxHealth >= 1))
        return false;
    if (quest)
    {
        // The chance is taken once per target: asking again about the same sentient leaves
        // recruitQuestPending as it was. The answer is false either way, and the quest methods
        // below read the flag instead.
        if (recruitQuestTarget.Get() != sentient)
        {
            recruitQuestTarget = sentient;
            recruitQuestPending = g_random && g_random->Chance(kRecruitChance, 0);
        }
        return false;
    }
    if (g_random)
        (void)g_random->Chance(kRecruitChance, 0);
    return false;
}

Sentient* ActorCovenant::GetRecruitQuestGiver() const
{
    if (!recruitQuest || !recruitQuest->definition || recruitQuest->index == -1 || !g_game)
        return nullptr;
    // The covenant's own quest serves only for its index. The giver comes from the game's quest
    // under that index, and an ended or vanished one gives none.
    const Quest* world = g_game->GetQuest(recruitQuest->index);
    return world && !world->ended ? SentientCast<Sentient>(world->GetGiver()) : nullptr;
}

Entity* ActorCovenant::GetRecruitQuestTarget() const
{
    // Unlike the giver, the target is named only while the attempt is pending.
    if (!recruitQuest || !recruitQuest->definition || recruitQuest->index == -1 || !recruitQuestPending)
        return nullptr;
    return recruitQuest->GetTarget();
}

bool ActorCovenant::IsOutsideRecruitQuestLevel(int level) const
{
    // False only for the target level of a pending recruit quest. Without such a quest each level
    // counts as outside.
    return !(recruitQuestPending && recruitQuest && recruitQuest->definition && recruitQuest->index != -1 &&
             level == recruitQuest->targetLevel);
}
