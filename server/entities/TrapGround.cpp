/*
 * Watches a spot on the floor and hands contacts to the Trap it owns, which decides whether and
 * when to go off. Both read the same entry, and the mechanism asks this entity for its level
 * through GetStat. Each update first checks whether the trap is spent, then creeps and looks for
 * victims. For a single-use trap, fired ends the creeping, the search and the saving, while
 * removal waits until the mechanism is spent.
 */
#include "server/entities/TrapGround.h"

#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/entities/Skill.h"
#include "server/entities/Trap.h"
#include "server/player/Player.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kTrapLevelStat = 12; // the level of the trap's own skill (tree 0, slot 0)
constexpr int kLevelStat = 106;    // Level
constexpr uint32_t kDeadFlag = 0x10; // Entity flag Dead
constexpr int kLivingAnyKind = 0x41; // GetEntitiesInRange: all, alive only
} // namespace

TrapGround::TrapGround()
{
    solid = false;
    // Think only reads and restarts this timer; it is listed with the entity's timers because
    // nothing in this class counts it down.
    timers.push_back(&thinkTimer);
}

TrapGround::~TrapGround()
{
    delete trap;
}

ClassInfo* TrapGround::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

void TrapGround::ReadDatabase(DatabaseEntry* entry)
{
    if (!entry)
        return;
    Entity::ReadDatabase(entry);
    const float think = DatabaseEntry::GetFloat(entry, "ThinkTime", 0.0f);
    // A ThinkTime of 2 gives intervals between 1.8 and 2.2 seconds.
    thinkTimer.min = think * (1.0f - kThinkSpread);
    thinkTimer.max = think * (1.0f + kThinkSpread);
    maxTouchTime = DatabaseEntry::GetFloat(entry, "MaxTouchTime", 0.0f);
    triggerDistance = DatabaseEntry::GetFloat(entry, "TriggerDistance", 0.0f);
    triggerName = DatabaseEntry::GetString(entry, "TriggerName");
    hitEverything = DatabaseEntry::GetInt(entry, "HitEverything", 0) != 0;
    multipleTriggers = DatabaseEntry::GetInt(entry, "MultipleTriggers", 0) != 0;
    moveSpeed = DatabaseEntry::GetFloat(entry, "MoveSpeed", 0.0f);
    moveDistance = DatabaseEntry::GetFloat(entry, "MoveDistance", 0.0f);
    opacity = DatabaseEntry::GetFloat(entry, "Alpha", 1.0f);
}

void TrapGround::CreateTrap()
{
    if (trap)
        return;
    trap = new Trap;
    // The owner goes in before the entry is read, because the skill made there takes its owner
    // from the trap. This call also rolls the shown level from the current level, so SetLevel
    // belongs before CreateTrap.
    trap->SetOwner(this);
    trap->isGroundTrap = true;
    trap->ReadDatabase(GetEntry());
}

int TrapGround::GetStat(int stat) const
{
    // Trap::GetLevel depends on this answer; without it the trap's effects would run at level 0.
    return stat == kTrapLevelStat || stat == kLevelStat ? level : 0;
}

bool TrapGround::SpawnsMonsters() const
{
    const SkillDefinition* d = trap && trap->skill ? trap->skill->Definition() : nullptr;
    return d && (d->MonstersToSpawn > 0 || d->MaxMonstersToSpawn > 0);
}

void TrapGround::OnTriggered(Entity* entity, const std::string& name)
{
    if (CompareNoCase(name, triggerName) != 0)
        return;
    if (trap)
        trap->TryTrigger(maxTouchTime, entity);
    // Set whether or not the trigger chance passed, so the trap's own search stops after this
    // contact.
    if (!multipleTriggers)
        fired = true;
}

void TrapGround::OnTrigger(Entity* activator, const std::string& name)
{
    // A trap without a name would match an empty broadcast in OnTriggered, where two empty strings
    // compare equal.
    if (!name.empty())
        OnTriggered(activator, name);
}

void TrapGround::TouchPlayer(Entity* player)
{
    if (trap)
        trap->TryTrigger(maxTouchTime, player);
}

void TrapGround::ArmTrap(float value)
{
    if (trap)
        trap->Jostle(value);
}

void TrapGround::Update(float elapsed)
{
    Entity::Update(elapsed);
    // A missing mechanism counts as spent, so a single-use trap needs CreateTrap before its first
    // update or it is removed.
    if (!multipleTriggers && (!trap || trap->IsSpent()))
    {
        // Keeps the quest from counting the trap again on updates that come before the deletion.
        if (!IsDeletePending())
        {
            if (questTrap && g_game)
                g_game->NotifyQuestsCountProgress(this);
            ScheduleDelete(0.0f);
        }
        return;
    }
    // Placed after the spent test, so a fired trap still leaves once its delay or projectile has
    // run out.
    if (fired)
        return;
    Creep(elapsed);
    Think();
}

void TrapGround::Creep(float elapsed)
{
    if (moveSpeed <= 0.0f || !g_game)
        return;
    const Player* player = g_game->GetClosestPlayer(position, true);
    if (!player || (player->flags & kDeadFlag) || EntityBase::DistanceTo(this, player, false) > moveDistance)
        return;
    Vec2 way = WorldPos2::Difference(position, player->position);
    const float length = std::sqrt(way.x * way.x + way.y * way.y);
    // On the player's own spot there is no way to go.
    if (!(length > 0.0f))
        return;
    WorldPos2 next = position;
    // Dividing by the length turns the way into a direction. At speed 2, with 0.1 seconds elapsed
    // and a player 4 away, the factor is 0.05 and the step 0.2.
    next.AddVector(way * (moveSpeed * elapsed / length));
    SetPosition(next);
}

void TrapGround::Think()
{
    // A timer that is not armed lets the first search through at once.
    if (thinkTimer.armed && thinkTimer.remaining > 0.0f)
        return;
    thinkTimer.Start();
    if (!g_game || !trap)
        return;
    if (hitEverything)
    {
        std::vector<Entity*> near;
        g_game->GetEntitiesInRange(this, triggerDistance, kLivingAnyKind, position, true, false, near);
        for (Entity* entity : near)
        {
            if (entity == this)
                continue;
            // On a reusable trap each entity found gets its own roll. With a touch time above 0, a
            // later success replaces the queued trigger, so the last one to pass becomes the
            // victim.
            trap->TryTrigger(maxTouchTime, entity);
            if (!multipleTriggers)
            {
                fired = true;
                break;
            }
        }
        return;
    }
    // Only the nearest player is considered, in whatever state; if that one is dead, this search
    // ends without a contact.
    Player* player = g_game->GetClosestPlayerAnyState(position);
    if (!player || (player->flags & kDeadFlag))
        return;
    if (WorldPos2::Distance(position, player->position) < triggerDistance)
    {
        TouchPlayer(player);
        if (!multipleTriggers)
            fired = true;
    }
}

bool TrapGround::ShouldSave() const
{
    return Entity::ShouldSave() && !fired;
}

void TrapGround::Save(MessageBuffer& buffer)
{
    Entity::Save(buffer);
    // Load reads in this same order, the entity's part first and then the name.
    buffer.WriteString(triggerName);
}

void TrapGround::Load(int version, MessageBuffer& buffer)
{
    Entity::Load(version, buffer);
    buffer.ReadString(triggerName);
    // The saved world keeps only the name: the level and the mechanism come from where it lies.
    if (g_game)
        SetLevel(g_game->GetLevelMonsterLevel(position.cell));
    CreateTrap();
}

int TrapGround::GetReplicatedKind() const
{
    return ReplicatedKind::GroundTrap;
}
