/*
 * Fires once, when a player comes close enough or something calls Fire, and broadcasts its name to
 * whatever answers to it. A trigger without a name can first make one from its entity id and hand
 * it to a nearby entity, a new trap or an object it spawns. The name also marks the linking as
 * done, since Update tries it only while the name is empty. The triggered flag prevents a second
 * firing and is saved along with the name.
 */
#include "server/entities/Trigger.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/entities/TrapGround.h"
#include "server/game/CheckedReader.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kEveryKindButSelf = 0x11; // GetEntitiesInRange: all, not the querier

float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// A uniform index below count from one draw; a draw of exactly 1 stays inside.
int PickIndex(int count)
{
    // With a count of 4, a draw of 0.6 gives 2.4 and so index 2, while a draw of 1 gives 4 and is
    // cut to 3. The count must be at least 1, since 0 would give -1.
    return std::min(int(Draw() * float(count)), count - 1);
}
} // namespace

ClassInfo* Trigger::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

void Trigger::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    if (!entry)
        return;
    triggerName = DatabaseEntry::GetString(entry, "TriggerName");
    triggerDistance = DatabaseEntry::GetFloat(entry, "TriggerDistance");
    randomTriggerDistance = DatabaseEntry::GetFloat(entry, "RandomTriggerDistance");
    superSecret = DatabaseEntry::GetBool(entry, "SuperSecret");
    unlockName = DatabaseEntry::GetString(entry, "UnlockName");
    fadeTime = DatabaseEntry::GetFloat(entry, "FadeTime");
    spawnObjectName = DatabaseEntry::GetString(entry, "SpawnObjectName");
    spawnObjectDistance = DatabaseEntry::GetFloat(entry, "SpawnObjectDistance");
    canMonsterUse = DatabaseEntry::GetBool(entry, "CanMonsterUse");
    unlockGateMinOffset = DatabaseEntry::GetInt(entry, "UnlockGateMinOffset");
    unlockGateMaxOffset = DatabaseEntry::GetInt(entry, "UnlockGateMaxOffset");
    beacon = DatabaseEntry::GetBool(entry, "Beacon");
}

std::string Trigger::RandomName() const
{
    // Entity 57 gets "random57", so triggers with different ids do not share a made-up name.
    return FormatString("random%d", entityId);
}

void Trigger::Update(float elapsed)
{
    Entity::Update(elapsed);
    if (g_game && randomTriggerDistance > 0.0f && triggerName.empty())
    {
        const Player* player = g_game->GetClosestPlayerAnyState(position);
        if (player && EntityBase::DistanceTo(this, player, false) < randomTriggerDistance)
            LinkRandomTarget();
    }
    // Checked after the random link: if that has just set a name, no object is spawned.
    if (spawnObjectDistance > 0.0f && triggerName.empty())
        SpawnLinkedObject();
    PlayAnimation(triggered ? "idleOn" : "idleOff", kIdlePriority, kLoopRepeat, false);
    if (g_game && triggerDistance > 0.0f)
    {
        // A dead player on the plate fires it too.
        Player* player = g_game->GetClosestPlayerAnyState(position);
        // This holds on every update while the player stays in range; the triggered test in Fire
        // lets only the first one through.
        if (player && WorldPos2::Distance(position, player->position) < triggerDistance)
            Fire(player);
    }
}

void Trigger::SpawnLinkedObject()
{
    // Once, whether or not the object could be made: a name that names nothing is not retried.
    const float distance = spawnObjectDistance;
    // The zero is what stops Update from coming back here, so the distance is copied first.
    spawnObjectDistance = 0.0f;
    if (!g_spawnSystem || !g_random)
        return;
    WorldPos2 p = WorldPos2::Offset(position, g_random->Direction2(0) * distance);
    p.Normalize();
    Entity* made = g_spawnSystem->CreateEntityByName(spawnObjectName, p, 1);
    if (!made)
    {
        // The warning is kept for a name the database does not know; a known entry that could not
        // be created fails silently.
        if (!g_database || !g_database->FindEntry(spawnObjectName))
            PrintWarning(FormatString("Trigger %s: SpawnObjectName names no entry \"%s\"\n",
                                      GetEntry() ? GetEntry()->Name().c_str() : "", spawnObjectName.c_str()));
        return;
    }
    // Named only once the object exists, so a failed spawn leaves the trigger without a name.
    triggerName = RandomName();
    made->SetTriggerName(triggerName);
}

void Trigger::LinkRandomTarget()
{
    // Set before the search, which ends the attempts from Update even if no target is found.
    triggerName = RandomName();
    if (!g_game)
        return;
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(this, randomTriggerDistance, kEveryKindButSelf, position, true, false, near);
    std::vector<Entity*> takers;
    for (Entity* entity : near)
        if (entity && entity != this && entity->AcceptsTriggerName())
            takers.push_back(entity);
    if (!takers.empty())
    {
        // One taker is picked at random, and the new name replaces any trigger name it had.
        takers[std::size_t(PickIndex(int(takers.size())))]->SetTriggerName(triggerName);
        randomTriggerDistance = 0.0f;
        return;
    }
    // Each draw is stretched from 0..1 to -1..1: draws of 0.75 and 0.5 give (0.5, 0), which
    // normalizes to (1, 0).
    Vec2 v(2.0f * Draw() - 1.0f, 2.0f * Draw() - 1.0f);
    v.Normalize();
    WorldPos2 p = WorldPos2::Offset(position, v * (randomTriggerDistance * kRandomTrapSpread));
    p.Normalize();
    // No trap can be placed: the name stays and the link is not tried again.
    if (TrapGround* trap = g_spawnSystem ? g_spawnSystem->SpawnTrap(p, -1) : nullptr)
    {
        trap->SetTriggerName(triggerName);
        randomTriggerDistance = 0.0f;
    }
}

int Trigger::PickGateLevel() const
{
    // The result -1 means that no gate opens. One positive offset is enough to go on, so the
    // minimum may be negative.
    if (unlockGateMinOffset <= 0 && unlockGateMaxOffset <= 0)
        return -1;
    // Both ends count: in cell 3 with offsets 1 to 3 the span is 3, and a draw of 0.5 picks index
    // 1, giving level 5. A maximum below the minimum leaves a span of 1, so the minimum alone
    // applies.
    const int span = std::max(unlockGateMaxOffset - unlockGateMinOffset, 0) + 1;
    int level = position.cell + unlockGateMinOffset + PickIndex(span);
    const int last = g_world ? g_world->LevelCount() - 1 : level;
    // The inner max keeps the upper bound from falling below 0, because std::clamp is undefined
    // when its bounds are reversed. Without a world only the lower bound has an effect.
    level = std::clamp(level, 0, std::max(last, 0));
    return level;
}

Trigger::~Trigger()
{
    // A beacon that goes away leaves its covenant without one; the fleet it gathered stays.
    if (beacon && g_game)
        g_game->OnBeaconRemoved(this);
}

void Trigger::Fire(Entity* entity)
{
    if (triggered)
        return;
    PlayAnimation("triggered", kTriggeredPriority, kLoopStop, true);
    // Marked before the broadcast: a chain of triggers that reaches this one again ends here.
    triggered = true;
    if (!g_game)
        return;
    // The broadcast comes before quests, unlocks and gates, so those run after the named targets
    // have been told.
    g_game->FireTrigger(entity, triggerName);
    // The quests that placed this trigger count it themselves.
    for (std::size_t i = 0; i < g_game->worldQuests.size(); ++i)
        if (Quest* quest = g_game->worldQuests[i]; quest && quest->questType == Game::kTriggerQuestType && quest->IsActive())
            quest->OnTriggerFired(this);
    if (superSecret)
        g_game->OnSuperSecretFound(entity);
    if (!unlockName.empty() && entity)
        entity->AddWorldUnlock(unlockName);
    if (const int level = PickGateLevel(); level >= 0)
        g_game->ActivateGateForPlayers(level, PlayerCast<Player>(entity));
    if (beacon)
        g_game->ReleaseBeacon(this);
    // A fade time of 0 leaves the trigger standing in its "idleOn" state.
    if (fadeTime > 0.0f)
        ScheduleDelete(fadeTime);
}

void Trigger::Save(MessageBuffer& buffer)
{
    Entity::Save(buffer);
    // The flag goes before the name, and Load must read them in the same order.
    buffer.WriteBool(triggered);
    buffer.WriteString(triggerName);
}

void Trigger::Load(int version, MessageBuffer& buffer)
{
    Entity::Load(version, buffer);
    CheckedReader in(buffer);
    const bool fired = in.Bool();
    // Both values go into locals first, so a record that is cut short changes neither the flag nor
    // the name.
    std::string name = in.ok ? in.String() : std::string();
    if (!in.ok)
    {
        PrintError("world file: saved trigger record is cut short\n");
        loadFailed = true;
        return;
    }
    // The state is restored directly and not through Fire, which would repeat the broadcast, the
    // quest count and the unlocks on every load.
    if (fired)
    {
        PlayAnimation("triggered", kTriggeredPriority, kLoopStop, true);
        triggered = true;
    }
    // Replaces the name from the entry. A made-up name comes back as it was saved, and because it
    // is not empty Update does not link the trigger again.
    triggerName = std::move(name);
}
