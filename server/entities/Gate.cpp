/*
 * Decides where a being that uses a gate ends up, moves it there, and saves and replicates the
 * gate's state. TryUse is the entry point: it turns the gate type into a destination, through the
 * linked gate or a search of the game's entities, and hands that to the static Travel. Travel
 * checks permission for World gates, relocates the traveller and then tells the quests. Discovery,
 * secret rewards and replacement by another entity are side effects of TryUse, so calling Travel
 * directly skips them. Save and Load must keep the same field order.
 */
#include "server/entities/Gate.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/WorldLayout.h"
#include "gamedata/GameData.h"
#include "net/EntityRecord.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>

namespace
{
// Needs a covenant on both sides: a gate without one, or a user without one, is never hostile. The
// question is put to the user's covenant about the gate's, not the other way round.
bool IsHostileCovenant(const Entity* gate, const Entity* user)
{
    const Covenant* own = gate->GetCovenant();
    const Covenant* theirs = user ? user->GetCovenant() : nullptr;
    return own && theirs && theirs->IsHostileTo(own->index, false);
}

// Without a world layout the count is 0, which makes SimpleDown gates refuse and OffsetTarget fall
// back to level 1.
int LevelCount()
{
    return g_worldLayout ? g_worldLayout->LevelCount() : 0;
}

// A level a gate cannot lead to.
bool IsNowhere(int level)
{
    if (g_world && g_world->IsFakeLevel(level))
        return true;
    return g_worldLayout && (g_worldLayout->IsSecretLevel(level) || g_worldLayout->IsTownLevel(level));
}

void PlayAt(const std::string& sound, int entityId, const WorldPos2& at, float range)
{
    if (!sound.empty() && g_serverHost)
        g_serverHost->QueueSoundEvent(sound, entityId, at, range, 0.0f, false);
}
} // namespace

Gate::Gate() = default;
Gate::~Gate() = default;

void Gate::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    if (!entry)
        return;
    // An entry without "GateType" leaves the current type in place, which is World on a fresh
    // gate.
    if (const std::string name = DatabaseEntry::GetString(entry, "GateType"); !name.empty())
        type = GateTypeFromName(name);
    gateName = DatabaseEntry::GetString(entry, "GateName");
    soundName = DatabaseEntry::GetString(entry, "SoundName");
    effectName = DatabaseEntry::GetString(entry, "EffectName");
    teleportLevelOffset = DatabaseEntry::GetInt(entry, "TeleportLevelOffset", 0, true);
    const std::string replace = DatabaseEntry::GetString(entry, "ReplaceWhenUsed");
    replacement = replace.empty() || !g_database ? nullptr : g_database->FindEntry(replace);
    gateToSpecialRoom = DatabaseEntry::GetInt(entry, "GateToSpecialRoom", 0, true) != 0;
}

namespace
{
constexpr int kRefusalKind = 5;
} // namespace

// Travellers that are not players are skipped silently, so callers need not test for one first.
void Gate::SendText(Sentient* traveller, const char* key, int kind, bool log) const
{
    Player* player = PlayerCast<Player>(traveller);
    if (!player || !g_game)
        return;
    std::string text;
    MakeTextKey(text, key, nullptr);
    g_game->SendMsgToPlayer(text, kind, player, log);
}

// True means this use was spent on the discovery and the caller must not move the traveller.
// Non-players, and players who already know the level, get false and cross at once.
bool Gate::DiscoverInstead(Sentient* traveller)
{
    Player* player = PlayerCast<Player>(traveller);
    if (!player || player->HasDiscoveredGate(position.cell))
        return false;
    if (g_game)
        g_game->DiscoverGateForPlayers(position.cell, player);
    return true;
}

int Gate::OffsetTarget(int level, int offset, int levelCount)
{
    // With six levels, level 3 and offset 5 give 8, cut to 5; level 3 and offset -4 give -1,
    // raised to 1. The inner max keeps the upper bound at 1 or more, since std::clamp needs its
    // bounds in order even when there are no levels.
    const int highest = std::max(1, levelCount - 1);
    return std::clamp(level + offset, 1, highest);
}

// Uses g_game unchecked, so it relies on TryUse having tested it. The finder is rewarded even when
// no room is drawn; the room only adds contents. A drawn room also implies that g_spawnSystem
// exists, which the last call depends on.
void Gate::RevealSecret(Sentient* traveller, const Gate& linked)
{
    const int monsterLevel = g_game->GetLevelMonsterLevel(position.cell);
    DatabaseEntry* room = nullptr;
    if (gateToSpecialRoom && g_spawnSystem && g_spawnSystem->m_loaded)
        if (const spawn::SpawnEntry* drawn = g_spawnSystem->GetTable(SpawnSystem::SpecialRooms).PickRandom(monsterLevel))
            room = drawn->entry;
    g_game->OnSecretFound(traveller, position.cell, true, false, false, room);
    if (!room || !g_gameData)
        return;
    // The room's corner: half a level block back from the linked gate on each axis.
    WorldPos2 corner = linked.position;
    // With blocks 20 tiles wide and tiles of size 2, the corner lies 20 units back on x.
    corner.x -= float(g_gameData->BlockTileWidth) * g_gameData->TileSize / 2.0f;
    corner.y -= float(g_gameData->BlockTileHeight) * g_gameData->TileSize / 2.0f;
    g_spawnSystem->SpawnSpecialRoomContents(room, corner, monsterLevel);
}

// Cases that end in return leave the gate as it is; those that break go on to the replacement step
// after the switch. Keep that difference in mind when adding a type.
void Gate::TryUse(Entity* user)
{
    Sentient* traveller = SentientCast<Sentient>(user);
    if (!traveller || !g_game)
        return;
    const bool player = PlayerCast<Player>(traveller) != nullptr;
    // Only players are turned away by a hostile covenant; other sentients pass.
    if (player && IsHostileCovenant(this, traveller))
    {
        SendText(traveller, "CantUseEnemyGate", 6, true);
        PlayAt(kLockedSound, entityId, position, kLockedSoundRange);
        return;
    }
    Gate* linked = LinkedGate();
    // Pending actions are interrupted before the move, so that none begun at the old place carries
    // on at the new one.
    auto travel = [&](const WorldPos2& to) {
        traveller->InterruptPendingActions();
        Travel(to, this, traveller);
    };
    switch (type)
    {
    case GateType::World:
    case GateType::Town:
        // A player's first use of an unknown World gate only discovers it, and the next one
        // travels. Town gates have no such step.
        if (type == GateType::World && DiscoverInstead(traveller))
            return;
        travel(g_game->GetHomePosition(traveller));
        break;
    case GateType::Player:
    case GateType::Secret:
    {
        if (!linked)
            return;
        WorldPos2 to = linked->position;
        WorldPos2 free;
        // The search for a free spot runs only on a generated level. Otherwise, or when nothing is
        // free within the rings, the traveller lands exactly on the linked gate.
        if (g_world && g_world->IsLevelGenerated(to.cell) &&
            g_game->FindValidPosition(linked->position, kLinkedGateRings, free, traveller, false, false, false, 0))
            to = free;
        travel(to);
        if (type == GateType::Secret && !used)
        {
            // Both ends are marked, so coming back through the partner does not reward the same
            // secret again.
            used = true;
            linked->used = true;
            RevealSecret(traveller, *linked);
        }
        break;
    }
    case GateType::Dungeon:
    case GateType::Dungeon2:
        if (linked)
            travel(linked->position);
        break;
    case GateType::SimpleDown:
    {
        // Counted from the traveller's level, not the gate's. With five levels (0 to 4), a
        // traveller on level 4 gets 5 and is refused.
        const int below = traveller->position.cell + 1;
        if (below >= LevelCount())
            return;
        float x = 0.0f, y = 0.0f;
        if (g_worldLayout)
            g_worldLayout->GetLevelAreaStartPosition(below, gateName, x, y);
        travel(WorldPos2(below, x, y));
        if (player && g_gameData && g_gameData->LevelUpOnDungeonDepth)
            traveller->LevelUp(false);
        break;
    }
    case GateType::TeleporterStart:
        if (Gate* end = FindTeleporterEnd(this, gateName))
            travel(end->position);
        break;
    case GateType::TeleporterLevelOffset:
    {
        const int to = OffsetTarget(position.cell, teleportLevelOffset, LevelCount());
        if (IsNowhere(to))
        {
            SendText(traveller, "GateGoesNowhere", 5, true);
            g_game->PostDelete(this, 0.0f); // never inside our own handler
            return;
        }
        if (Gate* world = FindLevelWorldGate(to))
            travel(world->position);
        break;
    }
    case GateType::JumpGate:
        DiscoverInstead(traveller);
        return;
    default: // TeleporterEnd: an arrival point only
        return;
    }
    // The new entity takes over this gate's place and facing. The old gate is removed through a
    // posted delete because this method is still running on it.
    if (replacement && g_spawnSystem)
    {
        g_spawnSystem->CreateEntity(position, facing, replacement);
        g_game->PostDelete(this, 0.0f);
    }
}

// A null gate is allowed: the traveller is then moved with no permission check, sound or effect.
void Gate::Travel(const WorldPos2& destination, Gate* gate, Sentient* traveller)
{
    if (!traveller)
        return;
    // Kept before the move, because the quests and the departure sound and effect still need the
    // old place.
    const WorldPos2 from = traveller->position;
    WorldPos2 to = destination;
    std::string reason;
    if (gate && gate->type == GateType::World && g_game && !g_game->CanUseGate(reason, gate, traveller))
    {
        // Blocked on the way to the surface: the first level above the gate's that lets the traveller
        // through takes it instead.
        bool allowed = false;
        // For a gate on level 4 this tries levels 1, 2 and 3 and stops at the first one allowed.
        // It runs only when the destination is level 0; a refusal for any other destination leaves
        // the traveller where it is. An allowed level without a World or JumpGate gate gives a
        // random position there.
        for (int level = 1; to.cell == 0 && level < gate->position.cell && !allowed; ++level)
        {
            Gate* world = FindLevelWorldGate(level);
            std::string why;
            if (!g_game->CanUseGate(why, world, traveller))
                continue;
            allowed = true;
            to = world ? world->position : (g_world ? g_world->GetRandomPositionInLevel(level) : to);
        }
        // Sent even when a fallback level was found, and with the first refusal's reason: the loop
        // collects its own in a separate string.
        if (auto* player = PlayerCast<Player>(traveller); player && !reason.empty())
            g_game->SendMsgToPlayer(reason, kRefusalKind, player, true);
        if (!allowed)
            return;
    }
    traveller->Relocate(to, true);
    auto* player = PlayerCast<Player>(traveller);
    // Quests hear of every traveller's move, not just a player's; the sounds and effects below
    // need both a player and a gate.
    if (g_game)
        g_game->NotifyQuestsSentientMoved(traveller, from, traveller->position);
    if (!gate || !player)
        return;
    PlayAt(gate->soundName, gate->entityId, from, kSoundRange);
    PlayAt(gate->soundName, traveller->entityId, traveller->position, kSoundRange);
    if (!gate->effectName.empty() && g_game)
    {
        g_game->SpawnEffect(gate->effectName, from, kEffectTime, nullptr);
        g_game->SpawnEffect(gate->effectName, traveller->position, kEffectTime, nullptr);
    }
}

Gate* Gate::FindTeleporterEnd(const Gate* gate, const std::string& name)
{
    if (!g_game || !gate)
        return nullptr;
    Gate* best = nullptr;
    bool bestSameLevel = false;
    float bestDistance = 0.0f;
    for (const EntitySlot& slot : g_game->entities)
    {
        // The cast also drops empty slots, since casting a null pointer gives null.
        auto* end = dynamic_cast<Gate*>(slot.entity);
        if (!end || end->type != GateType::TeleporterEnd || CompareNoCase(end->gateName, name) != 0)
            continue;
        const bool sameLevel = end->position.cell == gate->position.cell;
        const float d = WorldPos2::Distance(end->position, gate->position);
        // An end on the gate's own level 50 units away beats one on another level 5 away; distance
        // decides only between ends that are equal in that respect. On a tie the earlier entity
        // stays.
        if (!best || (sameLevel && !bestSameLevel) || (sameLevel == bestSameLevel && d < bestDistance))
        {
            best = end;
            bestSameLevel = sameLevel;
            bestDistance = d;
        }
    }
    return best;
}

Gate* Gate::FindLevelWorldGate(int level)
{
    if (!g_game)
        return nullptr;
    for (const EntitySlot& slot : g_game->entities)
        if (auto* gate = dynamic_cast<Gate*>(slot.entity); gate && gate->position.cell == level &&
                                                          (gate->type == GateType::World || gate->type == GateType::JumpGate))
            return gate;
    return nullptr;
}

// Links one direction only; a two-way pair takes a second call with the arguments swapped.
void Gate::SetLinkedGate(Gate* other, Gate* gate)
{
    if (gate)
        gate->linkedGate = other;
}

void Gate::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    Entity::WriteNet(buffer, receiver);
    EntityRecordFields f;
    if (const Gate* linked = LinkedGate())
    {
        f.gateCell = linked->position.cell;
        f.gateX = linked->position.x;
        f.gateY = linked->position.y;
    }
    else
    {
        // Cell -1 tells the receiver that there is no linked gate.
        f.gateCell = -1;
        f.gateX = f.gateY = 0.0f;
    }
    WriteEntityRecordPart(buffer, f, EntityRecordPart::Gate);
}

bool Gate::ShouldSave() const
{
    if (placedByWorld)
        return false;
    // The level makes these again.
    switch (type)
    {
    case GateType::World:
    case GateType::Dungeon:
    case GateType::Dungeon2:
    case GateType::Town:
    case GateType::JumpGate:
        return false;
    default:
        return Entity::ShouldSave();
    }
}

// The link is stored as an entity id, with -1 for none. Load reads type, used flag and id in this
// order.
void Gate::Save(MessageBuffer& buffer)
{
    Entity::Save(buffer);
    buffer.WriteInt(type);
    buffer.WriteBool(used);
    const Gate* linked = LinkedGate();
    buffer.WriteInt(linked ? linked->entityId : -1);
}

void Gate::Load(int version, MessageBuffer& buffer)
{
    Entity::Load(version, buffer);
    // The gate's part takes 72 bits: four bytes of type, one of flag, four of id. A shorter record
    // is marked as failed before anything is read from it.
    if (buffer.RemainingBits() < 8 * (4 + 1 + 4))
    {
        loadFailed = true;
        return;
    }
    const int saved = buffer.ReadInt();
    // A type outside the known range becomes World, so TryUse never switches on a stray value.
    type = saved >= 0 && saved < GateType::JumpGate + 1 ? saved : GateType::World;
    used = buffer.ReadBool();
    if (g_game)
        g_game->ReadEntityReference(linkedGate, false, buffer);
    else
        buffer.ReadInt();
}
