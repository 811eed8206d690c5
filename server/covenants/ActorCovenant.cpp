/*
 * Sets up a computer-controlled covenant, tears it down, and writes and reads its record in the
 * world file. CreateHomeBase places the home and lifestone and sizes the per-level tables; unless
 * a saved world is being restored, it then adds members, money, research and items, in an order
 * where later steps use what earlier ones made. InitRelation draws the starting relation toward
 * one other covenant at a time. Save and Load must walk the same fields in the same order, with
 * blocks switched on by file version, so a change to one needs the matching change in the other.
 */
#include "server/covenants/ActorCovenant.h"

#include "content/Database.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "world/World.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace
{
constexpr int kTreatyWar = 3;
constexpr int kTreatyUnknown = 0;
constexpr int kStartingMoneyModifier = 28;   // the world-modifier kind of a covenant's starting money
constexpr float kLifestoneOffset = -512.0f;  // the lifestone stands off the home's corner
constexpr float kMemberDeletionDelay = 5.0f; // time for the fade

// A value from a file held to its range; one that is no number at all reads as the low end.
float Finite(float value, float low, float high)
{
    // The test for finiteness comes first because clamp compares, and every comparison with NaN is
    // false, so NaN would pass through unchanged. An infinity also becomes the low end, even a
    // positive one.
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}
} // namespace

// Draws the relation evenly from base minus spread to base plus spread, with the state left
// unknown. It does nothing for the covenant itself or when no relation record can be had.
void ActorCovenant::InitRelation(int otherIndex)
{
    if (otherIndex == index || !EnsureRelation(otherIndex))
        return;
    // The exchange clears the mark whichever index is asked for, so a relation kept from the file
    // is spared once at most and a later call draws anew.
    if (otherIndex == std::exchange(keptRelationIndex, -1))
        return;
    if (g_game && g_game->fakeGame)
    {
        SetRelation(otherIndex, 0.0f);
        SetRelationState(otherIndex, kTreatyWar);
        return;
    }
    const CovenantDefinition* definition = GetDefinition();
    float base = definition ? definition->GetStartingRelationTo(otherIndex) : kNewRelation;
    // What covenants of these two kinds made of each other in earlier worlds.
    if (g_persistentWorld)
        base += g_persistentWorld->GetCovenantRelationMemory(index, otherIndex);
    const float spread = definition ? definition->StartingRelationRange : 0.0f;
    // Without a random source 0.5 lands exactly on the base. With base 50, spread 10 and r 0.25
    // the relation is 50 - 10 + 5 = 45.
    const float r = g_random ? g_random->Float(0) : 0.5f;
    SetRelation(otherIndex, base - spread + r * 2.0f * spread);
    SetRelationState(otherIndex, kTreatyUnknown);
}

// The parameter homeLevel_ is the covenant's starting strength and ends up in level; the member
// homeLevel is the world level the home stands on and comes from the start position.
void ActorCovenant::CreateHomeBase(int homeLevel_, int difficulty_, const WorldPos2& start, int restoring,
                                   int announce)
{
    const CovenantDefinition* d = GetDefinition();
    homeLevel = start.cell;
    // The floor of 1 applies before the definition's boost: a request of 0 with a boost of 2 gives
    // level 3.
    level = std::max(1, homeLevel_) + (d ? d->StartingLevelBoost : 0);
    difficulty = difficulty_;
    if (d)
        difficultyModifier =
            d->MinDifficultyModifier +
            (d->MaxDifficultyModifier - d->MinDifficultyModifier) * (g_random ? g_random->Float(0) : 0.5f);
    home = start;
    homePosition = start;
    CreateLifestone(-1, -1);
    CreateHomeObjects();
    // A negative count cast to size_t would ask for an enormous vector, hence the floor of 0
    // wherever the tables are sized.
    const int levels = g_world ? g_world->LevelCount() : 0;
    fullyExploredLevels.assign(std::size_t(std::max(levels, 0)), false);
    knownLevels.assign(std::size_t(std::max(levels, 0)), false);
    exploredBlocks.assign(std::size_t(std::max(levels, 0)), std::vector<bool>());
    ChooseTraits();
    if (d)
        desiredGuardPowers = {d->InitialDesiredScoutShipGuardPower, d->InitialDesiredColonyShipGuardPower,
                              d->InitialDesiredAttackShipGuardPower};
    if (!restoring)
    {
        // A founder is looked for only when the home is on a level, and is dropped when it stands
        // more than kFounderRange (50) away. The members are then added without one.
        Actor* founder = g_game && homeLevel >= 0 ? g_game->FindRecruitNear(home) : nullptr;
        if (founder && std::hypot(founder->position.x - home.x, founder->position.y - home.y) > kFounderRange)
            founder = nullptr;
        if (founder)
            g_game->AnnounceColonization(founder, this, true);
        // Members come before money, because AddStartingMoney reads the leader's bonus and would
        // find no leader yet.
        AddStartingMembers(founder, level);
        AddStartingMoney();
        ChooseResearch();
        // Needs the cost ChooseResearch has just set. The share is rounded up: a cost of 101 with
        // a fraction of 0.25 starts at 26 points.
        if (d)
            stats.Set(CovenantStat::Technology, int(std::ceil(float(researchCost) * d->InitialResearchedTechs)));
        AddStartingItems();
        if (Entity* stone = lifestone.GetAs<Entity>())
        {
            // Health is copied after the recalculation so that it follows the maximum this leaves;
            // the stone was created with -1 for both.
            RecalculateStats();
            stone->health = stone->maxHealth;
        }
    }
    discoveredLevels.assign(std::size_t(std::max(levels, 0)), false);
    DeriveTimerRanges();
    // Tested only after the set-up above, so Destroy works on a covenant whose tables and timers
    // are in place. The return keeps it from adding a level modifier or being reported to the
    // persistent world as having appeared.
    if (homeLevel < 0)
    {
        // Nowhere to live: the covenant falls before it has begun.
        Destroy(nullptr, true, false);
        return;
    }
    if (d && g_game && !d->LevelModifier.empty() && g_game->CanAddLevelModifier(d->LevelModifier, homeLevel))
        g_game->AddWorldModifier(d->LevelModifier, homeLevel);
    if (g_persistentWorld)
        g_persistentWorld->OnCovenantAppeared(this, announce != 0);
}

// Applies the covenant's multiplier, then the world's modifiers, then the leader's percentage, so
// the leader's bonus is worked out on the already modified sum. With 1050 at that point and
// ExtraMoney 15, the bonus is 157.5, floored to 157, and 1207 is paid.
void ActorCovenant::AddStartingMoney()
{
    const CovenantDefinition* d = GetDefinition();
    if (!d)
        return;
    float m = float(d->GetStartMoneyDrops(level)) * GetMultiplier(CovenantMultiplier::StartingMoney);
    if (g_game)
        m = g_game->ApplyWorldModifiers(homeLevel, m, kStartingMoneyModifier);
    if (const auto* head = SentientCast<const Sentient>(GetLeader()))
        m += std::floor(m * float(head->GetStat(CharacterStat::ExtraMoney)) * 0.01f);
    AddMoney(nullptr, this, int(std::floor(m)));
}

// Builds the stone completely before handing it to the game, and records it as the covenant's
// lifestone only once the game has accepted it.
void ActorCovenant::CreateLifestone(int health, int maximum)
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry("ObjectCovenantLifestone") : nullptr;
    if (eliminated || !entry || !g_game)
        return;
    // The offset applies to both axes: a home at (2000, 1500) puts the stone at (1488, 988).
    WorldPos2 place(homePosition.cell, homePosition.x + kLifestoneOffset, homePosition.y + kLifestoneOffset);
    if (g_world && g_world->IsLevelGenerated(place.cell))
    {
        place.Normalize();
        WorldPos2 found;
        // Rings are tried from 0 outward and the first hit ends the search, so the stone stays as
        // close as it can. If no ring has a free cell, the offset place is used as it is; the same
        // goes for a level that is not generated yet, which is not searched.
        for (int ring = 0; ring <= kResurrectSearchRings; ++ring)
            if (g_game->FindFreeCellNear(found, place, ring, nullptr, false, false, kFreeCellMask))
            {
                place = found;
                break;
            }
    }
    auto* stone = new Entity;
    stone->SetEntry(entry);
    stone->SetPosition(place);
    stone->maxHealth = maximum;
    stone->health = std::min(health, maximum);
    stone->covenantIndex = index;
    // A negative result means the game did not take the entity, so it is still owned here and must
    // be deleted.
    if (g_game->AddEntity(stone, 0, false) < 0)
    {
        delete stone;
        return;
    }
    SetLifestone(stone);
}

void ActorCovenant::RemoveAllMembers()
{
    // Slots are addressed by number and the size is read again each turn, so no iterator is held
    // across KillMember.
    for (int slot = 0; slot < int(recruitSlots.size()); ++slot)
        KillMember(slot);
    for (const SafePointer& p : doors)
        if (Entity* door = p.GetAs<Entity>())
        {
            // Doors are not in the recruit slots, so their death is done by hand: health to 0,
            // then a report without a killer to the covenant whose index the door carries.
            door->health = 0;
            if (Covenant* owner = g_game ? g_game->GetCovenantAt(door->covenantIndex) : nullptr)
                owner->OnMemberDied(door, nullptr);
        }
}

void ActorCovenant::ScheduleMembersDeletion()
{
    for (const Recruit* record : recruitSlots)
        if (Actor* actor = record ? record->GetActor() : nullptr)
            actor->ScheduleDelete(kMemberDeletionDelay);
    for (int slot = 0; slot < kGuardSlots; ++slot)
    {
        // The house item of a slot goes at once, while the guard of the same number is scheduled
        // for deletion.
        DeleteSlotItem(kHouseGroup, slot);
        ScheduleGuardDeletion(slot);
    }
}

void ActorCovenant::ClaimHomeArea()
{
    // Clearing first lets the area be claimed again without doubling entries. The home goes in
    // first, and with four directions the list holds at most five levels, the limit Load accepts.
    claimedLevels.clear();
    if (homeLevel < 0)
        return;
    claimedLevels.push_back(homeLevel);
    for (int direction : {1, 7, 3, 5})
    {
        const int neighbor = g_world ? g_world->GetLevelNeighbor(homeLevel, direction) : -1;
        if (neighbor >= 0)
            claimedLevels.push_back(neighbor);
    }
    // Its own area it knows from the start, and whoever lives there.
    for (int claimed : claimedLevels)
        MarkLevelKnown(claimed);
}

float ActorCovenant::RateActor(const Entity* actor, int flag, const Entity* firstRecruit) const
{
    // The AI rates a place by what it could hold for it (its recruit value), not by who lives there now:
    // an empty place is worth settling. The flag adds what rivals know of it.
    const auto* candidate = dynamic_cast<const Actor*>(actor);
    // The cast also yields null for a null entity, so null, non-actors and actors that already
    // have a covenant all rate 0.
    if (!candidate || candidate->GetCovenant())
        return 0.0f;
    return Covenant::RateActor(actor, this, true, firstRecruit, flag != 0);
}

namespace
{
// Save and Load compare against these same numbers. Each is the first file version that holds the
// block, so a new block needs a higher number and must go after the existing ones.
constexpr int kFirstVersionWithStatements = 196;
constexpr int kFirstVersionWithOutings = 197;
constexpr int kFirstVersionWithKnowledge = 197;
constexpr int kFirstVersionWithMembers = 198;
constexpr int kFirstVersionWithOffers = 199;
} // namespace

void ActorCovenant::Save(MessageBuffer& buffer) const
{
    Save(buffer, kSavedFileVersion);
}

// Writes the layout of the given version, leaving out blocks that version did not have. Load
// depends on this exact order, since fields carry no tags.
void ActorCovenant::Save(MessageBuffer& buffer, int version) const
{
    if (version < kSavedFileVersion)
        buffer.olderFileVersion = version;
    buffer.WriteInt(definitionIndex);
    buffer.WriteString(name);
    buffer.WriteInt(level);
    buffer.WriteInt(difficulty);
    buffer.WriteBool(eliminated);
    buffer.WriteBool(destroyed);
    home.Write(buffer);
    buffer.WriteInt(homeLevel);
    buffer.WriteInts(claimedLevels);
    stats.WriteWithCount(buffer);
    buffer.WriteUInt(uint32_t(relations.size()));
    for (std::size_t k = 0; k < relations.size(); ++k)
    {
        const RelationRecord& record = relations[k];
        buffer.WriteFloat(record.relation);
        buffer.WriteInt(record.state);
        buffer.WriteInt(record.tradeRoute);
        record.stateSince.Write(buffer);
        record.tradeRouteSince.Write(buffer);
        // The AI's view shares its index with the relation record, so both are written as one row.
        const PerCovenant& entry = perCovenant[k];
        for (float v :
             {entry.fear, entry.tradeFactor, entry.demandFactor, entry.damageTaken, entry.naturalHate})
            buffer.WriteFloat(v);
        buffer.WriteInt(entry.sharedAdventureXp);
    }
    for (int pool : influencePools)
        buffer.WriteInt(pool);
    buffer.WriteInt(raidTarget);
    buffer.WriteFloat(difficultyModifier);
    buffer.WriteFloat(monsterDamage);
    for (float cause : relationCauses)
        buffer.WriteFloat(cause);
    // The timers' running state: their ranges come from the definition again on loading.
    for (const RandomTimer* timer : timers)
    {
        buffer.WriteBool(timer->armed);
        buffer.WriteFloat(timer->duration);
        buffer.WriteFloat(timer->remaining);
    }
    if (version >= kFirstVersionWithStatements)
        SaveStatementMemory(buffer);
    if (version < kFirstVersionWithOutings)
        return;
    lastRaidEnd.Write(buffer);
    raidStart.Write(buffer);
    alertUntil.Write(buffer);
    for (int v : {activity, adventureType, raidTreatyPartner})
        buffer.WriteInt(v);
    buffer.WriteFloat(raidTreatyDamageSelf);
    buffer.WriteFloat(raidTreatyDamagePartner);
    raidRallyPoint.Write(buffer);
    buffer.WriteBoolVector(discoveredLevels);
    if (version >= kFirstVersionWithKnowledge)
        SaveKnowledge(buffer);
    if (version >= kFirstVersionWithMembers)
        SaveMembers(buffer, version);
    if (version >= kFirstVersionWithOffers)
        SaveOffers(buffer);
    if (version >= kFirstVersionWithKills)
        buffer.WriteInt(kills);
    if (version >= kFirstVersionWithLastRaidTarget)
        buffer.WriteInt(lastRaidTargetIndex);
}

// Reads in place: when it returns false, fields read before the failure have already been
// replaced.
bool ActorCovenant::Load(MessageBuffer& buffer, int version)
{
    const int definition = buffer.ReadInt();
    // The definition must be set before DeriveTimerRanges below, which takes the timers' ranges
    // from it.
    SetDefinitionIndex(definition);
    name = buffer.ReadString();
    level = buffer.ReadInt();
    difficulty = buffer.ReadInt();
    eliminated = buffer.ReadBool();
    destroyed = buffer.ReadBool();
    home = WorldPos2::Read(buffer);
    homePosition = home;
    homeLevel = buffer.ReadInt();
    buffer.ReadInts(claimedLevels);
    // The size test comes first, so with more than five claimed levels the stats are not read at
    // all.
    if (int(claimedLevels.size()) > kMaxClaimedLevels || !stats.ReadWithCount(buffer))
    {
        PrintError(FormatString("Covenant record: bad claimed levels or stats (byte %d)", buffer.position));
        return false;
    }
    // Relation, state, route, their two times, five floats and an int of the AI's view of the covenant.
    constexpr int64_t kRelationBits = (36 + 32) * 8;
    constexpr int64_t kTimerBits = 12 * 8;
    // The fixed part after the relations, used with the row size to check the whole stretch at
    // once. The tail is 17 * 32 + 8 * 96 = 1312 bits and a row is 68 bytes or 544 bits, so 3
    // relations need 1632 + 1312 = 2944 bits.
    constexpr int64_t kTailBits = (4 + 1 + 2 + kRelationCauses) * 32 + kTimerBits * 8;
    // With too few bits for a count, the largest value stands in and is bound to fail the next
    // test.
    const uint32_t count = buffer.RemainingBits() >= 32 ? buffer.ReadUInt() : 0xffffffffu;
    // The cap also guards perCovenant, a fixed array of kMaxCovenants entries that the loop
    // indexes by k. The product is taken in 64 bits so that it cannot wrap.
    if (count > uint32_t(kMaxCovenants) ||
        int64_t(count) * kRelationBits + kTailBits > buffer.RemainingBits())
    {
        PrintError(FormatString("Covenant record: %u relations (byte %d)", count, buffer.position));
        return false;
    }
    relations.assign(std::size_t(count), RelationRecord{});
    for (std::size_t k = 0; k < count; ++k)
    {
        RelationRecord& record = relations[k];
        record.relation = Finite(buffer.ReadFloat(), 0.0f, kMaxRelationValue);
        record.state = buffer.ReadInt();
        record.tradeRoute = buffer.ReadInt();
        record.stateSince.Read(buffer);
        record.stateSince.Normalize();
        record.tradeRouteSince.Read(buffer);
        record.tradeRouteSince.Normalize();
        PerCovenant& entry = perCovenant[k];
        for (float* v :
             {&entry.fear, &entry.tradeFactor, &entry.demandFactor, &entry.damageTaken, &entry.naturalHate})
            *v = buffer.ReadFloat();
        entry.sharedAdventureXp = buffer.ReadInt();
    }
    for (int& pool : influencePools)
        pool = buffer.ReadInt();
    raidTarget = buffer.ReadInt();
    if (raidTarget < -1 || raidTarget >= kMaxCovenants)
        raidTarget = -1;
    difficultyModifier = buffer.ReadFloat();
    monsterDamage = buffer.ReadFloat();
    for (float& cause : relationCauses)
        cause = buffer.ReadFloat();
    for (RandomTimer* timer : timers)
    {
        timer->armed = buffer.ReadBool();
        timer->duration = Finite(buffer.ReadFloat(), 0.0f, 1e9f);
        // Duration is read first because it is the upper limit here: a duration of 30 with 45
        // remaining is cut to 30. It is never below 0, so the range given to clamp is valid.
        timer->remaining = Finite(buffer.ReadFloat(), 0.0f, timer->duration);
    }
    DeriveTimerRanges();
    if (version >= kFirstVersionWithStatements && !LoadStatementMemory(buffer))
        return false;
    if (version < kFirstVersionWithOutings)
        return true;
    // Three times, three ints, two floats, a position and the discovered levels' count.
    constexpr int64_t kOutingBits = (3 * 16 + 3 * 4 + 2 * 4 + 12 + 4) * 8;
    // The sum is 84 bytes, so fewer than 672 bits left fails before any outing field is touched.
    if (buffer.RemainingBits() < kOutingBits)
    {
        PrintError(FormatString("Covenant record: the outing state is cut short (byte %d)", buffer.position));
        return false;
    }
    for (GameTime* t : {&lastRaidEnd, &raidStart, &alertUntil})
    {
        t->Read(buffer);
        t->Normalize();
    }
    // Held to the activities 0 to 6 and, below, the adventure types 0 to 2 that the class knows.
    activity = std::clamp(buffer.ReadInt(), 0, 6);
    adventureType = std::clamp(buffer.ReadInt(), 0, 2);
    raidTreatyPartner = buffer.ReadInt();
    if (raidTreatyPartner < -1 || raidTreatyPartner >= kMaxCovenants)
        raidTreatyPartner = -1;
    raidTreatyDamageSelf = Finite(buffer.ReadFloat(), 0.0f, 1e9f);
    raidTreatyDamagePartner = Finite(buffer.ReadFloat(), 0.0f, 1e9f);
    raidRallyPoint = WorldPos2::Read(buffer);
    buffer.ReadBoolVector(discoveredLevels, true);
    if (version >= kFirstVersionWithKnowledge && !LoadKnowledge(buffer))
        return false;
    if (version >= kFirstVersionWithMembers && !LoadMembers(buffer, version))
        return false;
    if (version >= kFirstVersionWithOffers && !LoadOffers(buffer))
        return false;
    // An older world kept no kills: the count starts again from 0.
    kills = 0;
    // The reset to 0 comes before this return, so loading an older file into a used object does
    // not keep its earlier count.
    if (version < kFirstVersionWithKills)
        return true;
    if (buffer.RemainingBits() < 32)
    {
        PrintError(FormatString("Covenant record: the kill count is cut short (byte %d)", buffer.position));
        return false;
    }
    kills = std::max(0, buffer.ReadInt());
    // An older world kept no last target: any covenant may be raided at once, as before.
    lastRaidTargetIndex = -1;
    if (version < kFirstVersionWithLastRaidTarget)
        return true;
    if (buffer.RemainingBits() < 32)
    {
        PrintError(FormatString("Covenant record: the last raid's target is cut short (byte %d)", buffer.position));
        return false;
    }
    // An index outside the covenant range is turned into -1, meaning no last target, rather than
    // failing the load.
    lastRaidTargetIndex = buffer.ReadInt();
    if (lastRaidTargetIndex < -1 || lastRaidTargetIndex >= kMaxCovenants)
        lastRaidTargetIndex = -1;
    return true;
}
