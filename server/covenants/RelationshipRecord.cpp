#include "server/covenants/RelationshipRecord.h"

#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// World modifier kinds that move opinions.
constexpr int kModifierPositiveOpinion = 31;
constexpr int kModifierBanishLevel = 29;
// Saves from this version on carry each record's last change and world seed.
constexpr int kVersionRelationshipStamps = 191;
// More records than an actor can hold toward the entity table's slots is damage.
constexpr uint32_t kMaxRecordsPerActor = uint32_t(Game::kEntitySlots);

float DefaultOpinion()
{
    return g_gameData ? g_gameData->DefaultNpcReputation : 0.0f;
}

uint32_t CurrentWorldSeed()
{
    return g_world ? uint32_t(g_world->worldSeed) : 0;
}

GameTime Now()
{
    return g_game ? g_game->elapsed : GameTime{};
}
} // namespace

void RelationshipRecord::ApplyChange(float delta)
{
    if (delta == 0.0f)
        return;
    if (g_gameData)
        delta *= delta > 0.0f ? g_gameData->PositiveReputationMult : g_gameData->NegativeReputationMult;
    lastChange = Now();
    worldSeed = CurrentWorldSeed();
    if (delta > 0.0f && g_game)
        delta = g_game->ApplyWorldModifiers(-1, delta, kModifierPositiveOpinion);
    opinion = std::clamp(opinion + delta, 0.0f, 100.0f);
    if (delta < 0.0f && g_game && g_gameData)
    {
        const float banish =
            g_game->ApplyWorldModifiers(-1, g_gameData->BanishReputationLevel, kModifierBanishLevel);
        if (opinion < banish && other.Get())
            g_game->BanishNpc(other.GetAs<Sentient>());
    }
}

void RelationshipRecord::Decay()
{
    if (worldSeed != CurrentWorldSeed())
    {
        lastChange = GameTime{};
        worldSeed = CurrentWorldSeed();
    }
    if (!g_gameData)
        return;
    const GameTime due = GameTime::AddSeconds(lastChange, g_gameData->NpcReputationLossMinTime);
    if (Now() < due)
        return;
    const float base = DefaultOpinion();
    if (opinion < base)
        opinion = std::min(base, opinion + g_gameData->NpcReputationHateLoss);
    else if (opinion > base)
        opinion = std::max(base, opinion + g_gameData->NpcReputationLoveLoss);
}

RelationshipRecord* GetRelationshipRecord(Sentient* holder, const Sentient* other, bool create)
{
    if (!holder || !other)
        return nullptr;
    for (RelationshipRecord& record : holder->relationships)
        if (record.other.Get() == other)
            return &record;
    if (!create)
        return nullptr;
    RelationshipRecord record;
    record.opinion = DefaultOpinion();
    record.other = SafePointer(const_cast<Sentient*>(other));
    holder->relationships.push_back(record);
    return &holder->relationships.back();
}

float GetOpinionOf(const Sentient* holder, const Sentient* other)
{
    if (!other)
        return 0.0f;
    const RelationshipRecord* record =
        holder ? GetRelationshipRecord(const_cast<Sentient*>(holder), other, false) : nullptr;
    return record ? record->opinion : DefaultOpinion();
}

void ChangeOpinionOfAllTownNpcs(Sentient* subject, float amount)
{
    if (!subject || amount == 0.0f || !g_game)
        return;
    for (const SafePointer& npc : g_game->townNpcs)
        if (Sentient* holder = npc.GetAs<Sentient>())
            FactionSystem::ApplyKillReputation(subject, holder, amount);
}

Sentient* GetSpouse(const Sentient* sentient)
{
    if (!sentient)
        return nullptr;
    for (const RelationshipRecord& record : sentient->relationships)
        if (record.kind == RelationshipKind::Married && record.status != RelationshipRecord::kStatusDied)
            return record.other.GetAs<Sentient>();
    return nullptr;
}

bool CanMarry(const Actor* actor)
{
    return actor && !(actor->archetype && actor->archetype->NoRelationships) && !GetSpouse(actor);
}

void Marry(Actor* a, Actor* b, bool freshOpinions)
{
    if (!CanMarry(a) || !CanMarry(b))
        return;
    for (auto [holder, other] : {std::pair{a, b}, std::pair{b, a}})
    {
        RelationshipRecord* record = GetRelationshipRecord(holder, other, true);
        record->kind = RelationshipKind::Married;
        if (freshOpinions && g_gameData)
            record->opinion = g_gameData->RollSpouseReputation();
        holder->name.clear(); // named again, with the family name
    }
}

void Divorce(Sentient* a, Sentient* b)
{
    if (!a || !b)
        return;
    for (auto [holder, other] : {std::pair{a, b}, std::pair{b, a}})
    {
        RelationshipRecord* record = GetRelationshipRecord(holder, other, true);
        if (record->kind == RelationshipKind::Married)
            record->kind = RelationshipKind::None;
        if (auto* actor = dynamic_cast<Actor*>(holder))
            actor->name.clear(); // the family name goes
    }
}

void SetRelationshipKinds(Sentient* a, int kindOfBForA, Sentient* b, int kindOfAForB)
{
    if (RelationshipRecord* record = GetRelationshipRecord(a, b, true))
        record->kind = kindOfBForA;
    if (RelationshipRecord* record = GetRelationshipRecord(b, a, true))
        record->kind = kindOfAForB;
}

bool IsGoodFriendsOpinion(float x)
{
    return x >= (g_gameData ? g_gameData->MinReputationForGoodFriends : 0.0f);
}

bool IsFriendsOpinion(float x)
{
    return x >= (g_gameData ? g_gameData->MinReputationForFriends : 0.0f);
}

bool IsHateOpinion(float x)
{
    return x < (g_gameData ? g_gameData->MaxReputationForHate : 0.0f);
}

bool IsDislikeOpinion(float x)
{
    return x < (g_gameData ? g_gameData->MaxReputationForDislike : 0.0f);
}

// ---------------------------------------------------------------------------------------------------
// The world file.

// Actors are named by the ids their entity records carry in the same file (which the loader takes as
// their unique ids): a new world's actors have no unique id yet.
void SaveRelationships(MessageBuffer& buffer, int version)
{
    for (int id = 0; g_game && id < Game::kEntitySlots; ++id)
    {
        // An AI covenant's member is made again from its record, under a new id: its ties among fellow
        // members are in the record, the others are not kept.
        const auto* actor = dynamic_cast<const Actor*>(g_game->GetEntity(id));
        if (!actor || actor->relationships.empty() || ActorCovenant::IsRebuiltOnLoad(actor))
            continue;
        const auto kept = [](const RelationshipRecord& r) {
            return !ActorCovenant::IsRebuiltOnLoad(r.other.GetAs<Entity>());
        };
        const int count = int(std::count_if(actor->relationships.begin(), actor->relationships.end(), kept));
        if (count == 0)
            continue;
        buffer.WriteBool(true);
        buffer.WriteInt(actor->entityId);
        buffer.WriteInt(count);
        for (const RelationshipRecord& record : actor->relationships)
        {
            if (!kept(record))
                continue;
            const auto* other = record.other.GetAs<Entity>();
            buffer.WriteFloat(record.opinion);
            buffer.WriteInt(record.kind);
            buffer.WriteInt(record.status);
            buffer.WriteInt(other ? other->entityId : -1);
            buffer.WriteUInt(record.counter);
            buffer.WriteBool(record.flag);
            if (version < kVersionRelationshipStamps)
                continue;
            record.lastChange.Write(buffer);
            buffer.WriteUInt(record.worldSeed);
        }
    }
    buffer.WriteBool(false);
}

bool LoadRelationships(MessageBuffer& buffer, int version)
{
    const bool stamped = version >= kVersionRelationshipStamps;
    // float, kind, status, id, counter, bool; then days, hours, minutes, seconds and the seed.
    const int64_t recordBits = (stamped ? 44 : 24) * 8;
    auto fail = [&](const char* what)
    {
        PrintError(FormatString("Relationship block: %s at byte %d", what, buffer.position));
        return false;
    };
    while (true)
    {
        if (buffer.RemainingBits() < 32)
            return fail("cut short");
        if (!buffer.ReadBool())
            return true;
        if (buffer.RemainingBits() < 64)
            return fail("an actor record is cut short");
        const int id = buffer.ReadInt();
        const uint32_t count = buffer.ReadUInt();
        if (count > kMaxRecordsPerActor || int64_t(count) * recordBits > buffer.RemainingBits())
            return fail(FormatString("bad record count %u", count).c_str());
        auto* actor = dynamic_cast<Actor*>(g_game ? g_game->FindEntityByUniqueId(id) : nullptr);
        for (uint32_t i = 0; i < count; ++i)
        {
            RelationshipRecord record;
            const float opinion = buffer.ReadFloat();
            record.opinion = std::isfinite(opinion) ? std::clamp(opinion, 0.0f, 100.0f) : DefaultOpinion();
            record.kind = buffer.ReadInt();
            record.status = buffer.ReadInt();
            const int otherId = buffer.ReadInt();
            record.counter = buffer.ReadUInt();
            record.flag = buffer.ReadBool();
            if (stamped)
            {
                record.lastChange.Read(buffer);
                record.worldSeed = buffer.ReadUInt();
            }
            if (!actor)
                continue; // read and dropped
            record.other = SafePointer(g_game->FindEntityByUniqueId(otherId));
            actor->relationships.push_back(record);
        }
    }
}
