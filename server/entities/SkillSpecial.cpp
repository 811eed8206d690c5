// The skill effects that move entities, make them or change whole groups: teleports and falls to
// lower levels, summons and raised dead, spawned objects and items, faction alerts and morale.
#include "server/entities/Skill.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/DamageList.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatusEffectBase.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/Sentient.h"
#include "server/entities/SkillList.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kObstacleStep = 48.0f;  // "DontTeleportThroughObjects" stops this short of an obstacle
constexpr int kTeleportSearchRings = 2; // a destination inside a wall moves to a free cell this near
constexpr int kSummonSearchRings = 4;
constexpr int kSummonTries = 3;  // random monsters tried before a summon gives up
constexpr int kFallMessageKind = 4;
constexpr int kRaiseMessageKind = 2;
constexpr int kAlertFilter = RangeFilter::All | RangeFilter::ExcludeSelf;
constexpr int kDeadBodyFilter = RangeFilter::Dead | RangeFilter::CreaturesOnly;
constexpr const char* kNewUndeadEffect = "EnhancementNewUndead";
constexpr int kPowerupGroup = 0;     // the powerups are the first slots of the first group
constexpr int kPowerupSlots = 3;
constexpr int kMaxPowerupRarity = 8; // every rarity may come up

// A key at the skill's level: its own value plus (level - 1) steps of its "PerLevel" entry.
float AtLevel(const SkillDefinition& d, float SkillDefinition::*member, int level)
{
    // Levels count from 1, so level 1 or a skill without PerLevel gives the plain value. With a
    // base of 100 and a step of 20, level 3 gives 100 + 2 * 20 = 140.
    const float step = d.PerLevel && level > 1 ? float(level - 1) * (d.PerLevel->*member) : 0.0f;
    return d.*member + step;
}

// Players can be moved whatever their archetype says. Other actors need an archetype with CanMove
// set, and an entity that is no actor, or has no archetype, stays put.
bool CanBeMoved(const Entity* e)
{
    if (PlayerCast<const Player>(e))
        return true;
    const auto* actor = dynamic_cast<const Actor*>(e);
    return actor && actor->archetype && actor->archetype->CanMove;
}

// The direction in which one position lies from another, without its distance. Teleport calls it
// with the other entity first, so a positive factor leads away from that entity and a negative one
// toward it.
Vec2 UnitFromTo(const WorldPos2& from, const WorldPos2& to)
{
    Vec2 v = WorldPos2::Difference(from, to);
    v.Normalize();
    return v;
}

// The living actor followers of a sentient that match.
template <typename Match> std::vector<Actor*> Followers(Entity* owner, Match match)
{
    // An owner that is no sentient simply gets an empty list, so callers need no check of their
    // own. The owner itself is also skipped if it turns up among its followers.
    std::vector<Actor*> out;
    auto* sentient = SentientCast<Sentient>(owner);
    if (!sentient)
        return out;
    std::vector<Sentient*> followers;
    sentient->GetFollowers(followers);
    for (Sentient* f : followers)
        if (auto* actor = dynamic_cast<Actor*>(f); actor && actor != owner && actor->IsAlive() && match(actor))
            out.push_back(actor);
    return out;
}

// A skill may name its summons by archetype or by monster type, so either entry counts as a match.
// A null type matches nothing, not even an actor that lacks both.
bool IsOfType(const Actor* actor, const DatabaseEntry* type)
{
    if (!type)
        return false;
    return (actor->archetype && actor->archetype->Entry == type) ||
           (actor->monsterType && actor->monsterType->Entry == type);
}

// Out of its leader's group and deleted: it no longer counts as a summon from now on.
void Dismiss(Actor* actor)
{
    // Followers() reads the leader's own list, so detaching has to happen here and not wait for
    // the posted deletion. Otherwise the loop in SpawnMonsters could pick the same actor again as
    // the weakest.
    if (auto* leader = actor->GetLeader())
        Sentient::DetachFollower(actor, leader);
    if (g_game)
        g_game->PostDelete(actor, 0.0f);
}

// Compares current health, not maximum. On a tie the earlier follower in the list is taken, and an
// empty list gives null.
Actor* Weakest(const std::vector<Actor*>& list)
{
    Actor* weakest = nullptr;
    for (Actor* a : list)
        if (!weakest || a->health < weakest->health)
            weakest = a;
    return weakest;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Teleports.

namespace
{
// Doors, chests and the members that stand for places (recruit data) stay on their level.
bool MayChangeLevel(const Entity* mover)
{
    // Anything that is not a sentient passes, since the two exceptions are properties of
    // sentients.
    const auto* sentient = SentientCast<const Sentient>(mover);
    return !sentient || (!sentient->IsChestOrDoor() && !sentient->HasRecruitData());
}

// Outside the world, or a level that is no real place (a fake level): nobody is put there. Without
// a world (a bare test server) nothing is closed.
bool IsLevelClosed(int cell)
{
    return g_world && (!g_world->GetLevel(cell) || g_world->IsFakeLevel(cell));
}
} // namespace

// True if the definition sets one of the modes that Teleport handles. TeleportAway is tested
// against zero, not for being positive, because a negative value is a pull.
bool Skill::Teleports(const SkillDefinition& d)
{
    return d.TeleportAway != 0.0f || d.Blink || d.Teleport || d.TeleportDown || d.TeleportRandom ||
           d.TeleportRandomLevel || d.TeleportToEnemy;
}

// Works out a destination from the first mode that applies, then checks the level, looks for a
// free landing place and moves one of the two entities. The modes exclude each other in the order
// of the branches: TeleportAway with another entity present wins over Blink, and so on down.
// Returning false leaves both entities where they were.
bool Skill::Teleport(Entity* mover, Entity* other)
{
    if (!definition || !mover || mover->IsPlanet() || !g_game)
        return false;
    const SkillDefinition& d = *definition;
    const int level = GetLevel();
    // TeleportToEnemy is exempt because there the mover is only the anchor and the other entity is
    // the one relocated.
    if (!d.TeleportToEnemy && !CanBeMoved(mover))
        return false;

    WorldPos2 to = mover->position;
    const float away = AtLevel(d, &SkillDefinition::TeleportAway, level);
    if (away != 0.0f && other)
    {
        const Vec2 v = UnitFromTo(other->position, mover->position);
        const float distance = WorldPos2::Distance(other->position, mover->position);
        float a = away;
        // With a pull of -200, half the reach is 100. At distance 80 nothing moves; at 250 the
        // factor becomes 100 - 250 = -150, which leaves the mover at 100; at 400 the full -200
        // applies and leaves it at 200. The two formulas meet at distance 300.
        if (a < 0.0f)
        {
            // A pull never drags the mover past half the pull's reach from the puller.
            if (distance < -a / 2.0f)
                a = 0.0f;
            else if (distance < 1.5f * -a)
                a = -a / 2.0f - distance;
        }
        to = WorldPos2::Offset(mover->position, v * a);
        if (d.DontTeleportThroughObjects && a != 0.0f)
        {
            // Step toward the destination and stop before the first obstacle.
            const float length = std::fabs(a);
            const Vec2 step = v * (a < 0.0f ? -kObstacleStep : kObstacleStep);
            WorldPos2 reached = mover->position;
            // The bound runs one step past the length so that a last, shorter leg can reach the
            // exact destination. For a length of 100 the legs end at 48, 96 and then, with gone at
            // 144, at the destination itself. If the first leg is blocked, reached is still the
            // starting position.
            for (float gone = kObstacleStep; gone <= length + kObstacleStep; gone += kObstacleStep)
            {
                WorldPos2 next = gone >= length ? to : WorldPos2::Offset(reached, step);
                next.Normalize();
                if (g_game->IsLineBlocked(reached, next, mover->collisionMask, mover, other))
                    break;
                reached = next;
                if (gone >= length)
                    break;
            }
            to = reached;
        }
    }
    else if (d.Blink)
    {
        // Without a random source the blink is fixed: angle 0 at the minimum distance.
        const float angle = g_random ? g_random->Float(0) * 2.0f * 3.14159265f : 0.0f;
        const float minimum = AtLevel(d, &SkillDefinition::BlinkMinDist, level);
        const float maximum = AtLevel(d, &SkillDefinition::BlinkMaxDist, level);
        const float distance = g_random ? g_random->Lerp(minimum, maximum, 0) : minimum;
        to = WorldPos2::Offset(mover->position, Vec2(std::cos(angle), std::sin(angle)) * distance);
    }
    else if (d.Teleport)
    {
        // The destination is the point the other entity last used as a target, so that entity has
        // to be a player, even when it is not the one being moved. Without a valid point in a real
        // cell the teleport fails.
        const auto* player = PlayerCast<const Player>(other);
        if (!player || !player->GetLastUseTarget().valid || player->GetLastUseTarget().cell < 0)
            return false;
        to = player->GetLastUseTarget();
    }
    else if (d.TeleportDown)
    {
        if (!g_world)
            return false;
        // Walks down one level at a time and stops early at the lowest one. With n at 3 and only
        // two levels below, the mover lands two levels down. If no level was gained, the teleport
        // fails instead of shuffling the mover about on its own level.
        const int n = g_random ? g_random->Range(d.TeleportDownMinLevels, d.TeleportDownMaxLevels, 0)
                               : d.TeleportDownMinLevels;
        int down = mover->position.cell;
        for (int i = 0; i < n; ++i)
        {
            const int below = g_world->GetDownLevel(down);
            if (below < 0)
                break;
            down = below;
        }
        if (down == mover->position.cell)
            return false;
        // Only the cell changes, so the fall aims at the same spot one or more levels lower. The
        // search for a valid position below deals with a wall standing there.
        to.cell = down;
    }
    else if (d.TeleportRandom || d.TeleportRandomLevel)
    {
        if (!g_world)
            return false;
        // TeleportRandom picks a position in the mover's current level. TeleportRandomLevel first
        // draws a level, and keeps the current one if there is no random source or no level to
        // draw from.
        int cell = mover->position.cell;
        if (d.TeleportRandomLevel && g_world->LevelCount() > 0)
            cell = g_random ? g_random->Int(g_world->LevelCount(), 0) : cell;
        to = g_world->GetRandomPositionInLevel(cell);
        if (to.cell < 0)
            return false;
    }
    else if (d.TeleportToEnemy && other)
    {
        // The vector points from the other entity to the mover, so the negative factor gives a
        // spot beside the mover on the side facing the other. Its distance is the sum of both
        // radii: with 10 and 14 the centres end up 24 apart, bodies just touching.
        const Vec2 v = UnitFromTo(other->position, mover->position);
        to = WorldPos2::Offset(mover->position, v * -(mover->radius + other->radius));
    }
    to.Normalize();
    if (g_gameData && g_gameData->UseCollision)
        to.Normalize();
    // The check reads the cell after normalizing, so a push or blink that crosses into another
    // level is caught as well as a fall. An entity teleporting itself is not held to this rule.
    if (to.cell != mover->position.cell && mover != other && !MayChangeLevel(mover))
        return false;
    if (IsLevelClosed(to.cell))
        return false;

    // Whoever moves lands where it can stand; nowhere free leaves it where it was.
    const bool moveOther = d.TeleportToEnemy || mover == other;
    // TeleportToEnemy brings the other entity to the mover; in the remaining modes the mover
    // itself goes. The search for a landing place must be given the entity that will really stand
    // there.
    Entity* moved = moveOther && other ? other : mover;
    WorldPos2 landing;
    if (!g_game->FindValidPosition(to, kTeleportSearchRings, landing, moved, false, true, false, 0))
        return false;

    // The level named is that of the landing position, not of the position aimed at. The message
    // goes out for any sentient that falls, not just for players.
    if (d.TeleportDown && SentientCast<Sentient>(mover) && g_gameData && !g_gameData->SendOnlyChatMessages)
    {
        const std::string name =
            g_game->GetSentientTextName(static_cast<Sentient*>(mover), false, false, false);
        const std::string levelName = Game::SanitizePlayerText(g_world->GetLevelName(landing.cell, g_game));
        std::string text;
        MakeTextKey(text, "XFellToLevelY", "%s %s", name.c_str(), levelName.c_str());
        g_game->SendToAllPlayers(FormatString("msg %d \"%s\" %d %d %d %d", kFallMessageKind, text.c_str(), 1, 0, -1, -1));
    }
    moved->Relocate(landing, false);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Summons.

int Skill::CountSummons(Entity* owner, const DatabaseEntry* type) const
{
    if (!definition || !type)
        return 0;
    // When summons are counted per item, only followers whose level equals this skill's level
    // count. Those of the same type at another level are then left out of the total.
    const bool sameLevelOnly = definition->CountsMonstersPerItem();
    const int level = GetLevel();
    return int(Followers(owner, [&](const Actor* a) {
                   return IsOfType(a, type) && (!sameLevelOnly || a->GetStat(CharacterStat::Level) == level);
               }).size());
}

int Skill::GetMaxSummons(int level, Entity* owner) const
{
    if (!definition)
        return 0;
    const SkillDefinition& d = *definition;
    int max = d.GetMonsterMaxCount(level);
    // The limit from the definition then applies to each equipped item whose skill summons the
    // same monster type. At 2 per item, three such items allow 6 summons.
    if (d.MonsterCountPerItem && d.MonsterTypeEntry && owner)
    {
        int items = 0;
        for (int slot = 0; slot < EntityBase::kEquipmentSlots; ++slot)
            if (const auto* item = ItemCast<const Item>(owner->GetItem(EntityBase::kEquipmentGroup, slot)))
                if (const SkillDefinition* granted = item->GetSkill(); granted && granted->MonsterTypeEntry == d.MonsterTypeEntry)
                    ++items;
        max *= items;
    }
    return max;
}

// Returns false once no living follower of the type is left, which also ends the replacing loop in
// SpawnMonsters.
bool Skill::RemoveWeakestSummon(Entity* owner, const DatabaseEntry* type)
{
    Actor* weakest = Weakest(Followers(owner, [&](const Actor* a) { return IsOfType(a, type); }));
    if (!weakest)
        return false;
    Dismiss(weakest);
    return true;
}

// Matches by monster type only, unlike IsOfType, which also accepts the archetype. SpawnMonsters
// calls this after its new followers have joined, so a new one whose type is on the list goes too.
void Skill::DespawnMonsterTypes(Entity* owner)
{
    if (!definition || definition->DespawnMonsterTypes.empty())
        return;
    for (Actor* a : Followers(owner, [&](const Actor* a) {
             return std::any_of(definition->DespawnMonsterTypes.begin(), definition->DespawnMonsterTypes.end(),
                                [&](const DatabaseEntry* t) { return t && a->monsterType && a->monsterType->Entry == t; });
         }))
        if (g_game)
            g_game->PostDelete(a, 0.0f);
}

// Tries the sources in order: the listed archetypes, then the single monster type, then random
// monsters of the level. The result is not yet in the world, so the caller has to place and add
// it, or delete it.
Actor* Skill::MakeSummon(Entity* owner, int monsterLevel, const WorldPos2& place) const
{
    if (!definition || !g_spawnSystem || !g_gameData)
        return nullptr;
    const SkillDefinition& d = *definition;
    auto* source = SentientCast<Sentient>(owner);
    auto make = [&](MonsterType* type) -> Actor* {
        if (!type)
            return nullptr;
        // A type that sets no rarity of its own is made as a normal monster.
        const int rarity = type->Rarity != 0 ? type->Rarity : MonsterRarity::Normal;
        return g_spawnSystem->CreateMonster(type, rarity, monsterLevel, 0, false, false, place.cell, source);
    };
    for (DatabaseEntry* entry : d.MonsterArchetypes)
    {
        const MonsterArchetype* archetype = entry ? g_gameData->FindMonsterArchetype(entry->Name()) : nullptr;
        if (!archetype)
            continue;
        // An archetype may have no monster type at the wanted level, so the neighbours are tried
        // next: for level 10 the order is 10, 11, 9.
        for (int offset : {0, 1, -1})
            if (Actor* made = make(PickRandomMonsterTypeForLevel(monsterLevel + offset, archetype)))
                return made;
    }
    // A skill that lists archetypes never falls back to the monster type or to random monsters,
    // even if none of its archetypes gave a result.
    if (!d.MonsterArchetypes.empty())
        return nullptr;
    if (d.MonsterTypeEntry)
        return make(g_gameData->FindMonsterTypeByEntryId(d.MonsterTypeEntry->Id()));
    // The random monster is drawn for the level of the place; monsterLevel plays no part here. It
    // must be one that may be spawned and may stand near others of its type. A rejected one never
    // entered the world and is deleted on the spot.
    for (int i = 0; i < kSummonTries; ++i)
    {
        Actor* made = g_spawnSystem->CreateLevelMonster(place.cell, 1.0f, 0, d.MinMonsterRarity, d.MaxMonsterRarity);
        if (!made)
            continue;
        if (made->archetype && made->archetype->CanBeSpawned && g_spawnSystem->CanSpawnNearSameType(made, place))
            return made;
        delete made;
    }
    return nullptr;
}

bool Skill::SpawnMonsters(Entity* owner, Entity* body, Entity* target)
{
    if (!definition || !owner || !g_game)
        return false;
    const SkillDefinition& d = *definition;
    const int level = GetLevel();
    // A random range, when either bound is set, takes the place of the fixed number.
    int n = d.MonstersToSpawn;
    if ((d.MinMonstersToSpawn > 0 || d.MaxMonstersToSpawn > 0) && g_random)
        n = g_random->Range(d.MinMonstersToSpawn, d.MaxMonstersToSpawn, 0);

    const int max = GetMaxSummons(level, owner);
    // A maximum of 0 means no limit, not that no summons are allowed.
    if (max > 0)
    {
        const DatabaseEntry* counted = !d.MonsterArchetypes.empty() ? d.MonsterArchetypes.front() : d.MonsterTypeEntry;
        int current = CountSummons(owner, counted);
        // With a maximum of 5, four summons alive and three wanted, DontReplaceSpawns cuts the
        // number to 1. At the maximum already, the skill fails.
        if (d.DontReplaceSpawns)
        {
            n = std::min(n, max - current);
            if (n < 1)
                return false;
        }
        // In the same case of 5, 4 and 3, this dismisses the two weakest, taking current from 4 to
        // 2 so that all three new ones fit. Only skills with a single monster type replace old
        // summons in this way.
        if (d.MonsterTypeEntry)
            while (current > 0 && current + n > max && RemoveWeakestSummon(owner, d.MonsterTypeEntry))
                --current;
        if (current + n > max)
            n = d.GetMonsterMaxCount(level) - current;
    }

    // A level of 0 from the definition stands for the owner's own level.
    int monsterLevel = d.GetMonsterLevel(level, owner->GetStat(CharacterStat::Level));
    if (monsterLevel == 0)
        monsterLevel = owner->GetStat(CharacterStat::Level);

    bool made = false;
    for (int i = 0; i < n; ++i)
    {
        // Each monster gets its own place. MonsterSpawnAtMouse prefers the player's last used
        // point, then the owner's target, and does not look at the body. If nothing applies, the
        // owner's position is kept.
        WorldPos2 place = owner->position;
        if (d.MonsterSpawnAtMouse)
        {
            const auto* player = PlayerCast<const Player>(owner);
            if (player && player->GetLastUseTarget().valid && player->GetLastUseTarget().cell >= 0)
                place = player->GetLastUseTarget();
            else if (const Entity* aim = owner->GetTarget())
                place = aim->position;
        }
        else if (body)
            place = body->position;
        // The angle is drawn anew for each monster, so a group is scattered on a circle around the
        // place and not stacked on one point.
        if (d.MonsterStartDistance > 0.0f && g_random)
        {
            const float angle = g_random->Float(0) * 2.0f * 3.14159265f;
            place = WorldPos2::Offset(place, Vec2(std::cos(angle), std::sin(angle)) * d.MonsterStartDistance);
            place.Normalize();
        }
        Actor* monster = MakeSummon(owner, monsterLevel, place);
        if (!monster)
            continue;
        WorldPos2 spot;
        // Until AddEntity succeeds the monster belongs to this method alone, so each exit before
        // that has to delete it.
        if (!g_game->FindValidPosition(place, kSummonSearchRings, spot, monster, false, false, false, 0))
        {
            delete monster;
            return false;
        }
        monster->SetPosition(spot);
        monster->SetGridPosition(spot);
        monster->SetGuardPosition(spot);
        // A summon fights at once: no statue form, and none of its effects left behind.
        monster->RemoveGargoyleForms();
        if (g_game->AddEntity(monster, 0, true) < 0)
        {
            // The world is full: the summon never existed.
            delete monster;
            return false;
        }
        // Must come before the hate is set below, because SetUpSummon ends by clearing the
        // monster's hate list.
        SetUpSummon(monster, owner);
        LogDeveloper(FormatString("Entity %d summons %d\n", owner->entityId, monster->entityId));
        if (target && SentientCast<Sentient>(target))
            monster->AddHate(target, 1.0f, 0);
        if (auto* ownerActor = dynamic_cast<Actor*>(owner))
        {
            monster->CopyHateFrom(ownerActor);
            g_game->OnSkillUsedOnActor(ownerActor, monster);
        }
        made = true;
    }
    DespawnMonsterTypes(owner);
    return made;
}

// Shared by fresh summons and raised bodies, so it overwrites state that a former life may have
// left. The order matters: effects and enhancements first, then the stats, then health, and hate
// at the end.
void Skill::SetUpSummon(Actor* monster, Entity* summoner)
{
    if (!monster || !definition)
        return;
    const SkillDefinition& d = *definition;
    const int level = GetLevel();
    monster->respawns = false;
    // An archetype with a HideChance of 1 or more keeps its own hidden state. For the others the
    // skill decides, and the flag is also cleared when the skill does not ask for hiding.
    if (!monster->archetype || monster->archetype->HideChance < 1.0f)
    {
        if (d.MonsterStartHidden)
            monster->flags |= EntityBase::kFlagHidden;
        else
            monster->flags &= ~EntityBase::kFlagHidden;
    }
    // RaiseBody recognises the bodies raised earlier by this same effect, so it also serves as the
    // mark for its limit.
    if (!d.MonsterStatusEffect.empty())
        monster->AddStatusEffectByName(d.MonsterStatusEffect, summoner, level, 0);
    if (!d.MonstersSaved)
        monster->dontSave = true;
    auto* leader = SentientCast<Sentient>(summoner);
    // Only a follower is found by Followers(), so a summon that is not attached here does not
    // count toward the maximum and cannot be replaced later.
    if (d.MonsterAddAsFollower && leader && monster->GetLeader() != leader)
        Sentient::AttachFollower(monster, leader, -1, false);
    // A limit of 0 or less means the summon stays until something else removes it.
    if (const float limit = d.GetMonsterTimeLimit(level); limit > 0.0f && g_game)
        g_game->PostDelete(monster, limit);
    if (d.MarkAsPet)
    {
        monster->pet = true;
        monster->RemoveGargoyleForms();
    }
    if (summoner)
    {
        if (d.MonsterSyncDirection)
            monster->facing = summoner->facing;
        if (const auto* moving = dynamic_cast<const Actor*>(summoner); d.MonsterSyncVelocity && moving)
            monster->currentSpeed = moving->currentSpeed;
    }
    if (leader && leader->skills)
        leader->skills->ApplySummonEnhancements(summoner, monster, this);
    monster->RemoveStatusEffectsByName(kNewUndeadEffect);
    // The effects and enhancements above can change the maximum health, so the stats are worked
    // out again before the health is filled up to it.
    monster->RecalculateStats(false);
    monster->SetHealth(monster->GetMaxHealth());
    // Clears hate in both directions: others forget the monster and it forgets them. For a raised
    // body this ends the fights of its former life.
    monster->LeaveAllHateLists();
    monster->ClearHateList();
}

// ---------------------------------------------------------------------------------------------------
// The dead.

bool Skill::UseDeadBody(Entity* owner, Entity* body)
{
    // Both calls below do nothing unless the definition asks for them, so one skill may raise,
    // drop an item or do both. True means that the body could be affected, not that it rose.
    if (!owner || !body || !CanAffect(body, owner))
        return false;
    RaiseBody(body, owner);
    SpawnItemFromBody(body, body->GetStat(CharacterStat::Level));
    return true;
}

void Skill::RaiseBody(Entity* body, Entity* raiser)
{
    if (!definition || !definition->MonsterResurrect)
        return;
    auto* corpse = dynamic_cast<Actor*>(body);
    if (!corpse)
        return;
    if (!corpse->CanBeRaised(false))
    {
        if (const auto* player = PlayerCast<const Player>(raiser))
            player->SendMsg("CantBeRaised", kRaiseMessageKind);
        return;
    }
    const SkillDefinition& d = *definition;
    // Only living followers carrying the skill's status effect count, so a skill without such an
    // effect has nothing to count. With a maximum of 3 and three raised, the weakest goes and the
    // new body takes its place. At most one is dismissed per call.
    if (const int max = d.GetMonsterMaxCount(GetLevel()); max > 0)
    {
        auto raised = Followers(raiser, [&](const Actor* a) {
            return !d.MonsterStatusEffect.empty() && a->HasStatusEffect(d.MonsterStatusEffect);
        });
        if (int(raised.size()) >= max)
        {
            if (Actor* weakest = Weakest(raised))
            {
                Dismiss(weakest);
                // The weakest was picked from this very list, so the search finds it and the erase
                // has a valid position.
                raised.erase(std::find(raised.begin(), raised.end(), weakest));
            }
            if (int(raised.size()) >= max)
                return;
        }
    }
    corpse->Revive();
    // A body its revival refused stays a corpse and fades as it would have.
    if (corpse->IsDead())
        return;
    SetUpSummon(corpse, raiser);
}

void Skill::SpawnItemFromBody(Entity* body, int level)
{
    if (!definition || definition->SpawnFromBaseItemType.empty() || !body || !g_spawnSystem || !g_database)
        return;
    DatabaseEntry* base = g_database->FindEntry(definition->SpawnFromBaseItemType);
    if (!base)
        return;
    // If no best item turns up for this level, the base entry itself is used.
    DatabaseEntry* best = g_spawnSystem->FindBestItemOfRarity(level, base, 0);
    if (Item* item = g_spawnSystem->CreateItem(best ? best : base, level, 0))
        SpawnSystem::DropOrDelete(item, body->position, true);
}

bool Skill::UseAllDeadBodies(Entity* owner)
{
    if (!definition || !owner || !g_game)
        return false;
    const SkillDefinition& d = *definition;
    const int level = GetLevel();
    std::vector<Entity*> bodies;
    g_game->GetEntitiesInRange(owner, AtLevel(d, &SkillDefinition::MaxRange, level), kDeadBodyFilter, owner->position,
                               false, false, bodies);
    const StatusEffectBase* effect = d.GetStatusEffect();
    DatabaseEntry* effectEntry = effect ? effect->GetEntry() : nullptr;
    // The work is done once per body: with four bodies in range, a Self skill adds its effect to
    // the owner four times. Finding no bodies still counts as success.
    for (Entity* body : bodies)
    {
        if (d.Self && effectEntry)
            owner->AddStatusEffect(effectEntry, owner, level, 0);
        if (!d.TargetEffect.empty())
            g_game->SpawnEffect(d.TargetEffect, body->position, d.EffectTime, nullptr);
        if (d.DestroysBody)
            g_game->PostDelete(body, 0.0f);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Objects, alerts and morale.

void Skill::SpawnObject(Entity* target, Entity* owner)
{
    if (!definition || !owner || definition->SpawnObject.empty() || !g_spawnSystem)
        return;
    const SkillDefinition& d = *definition;
    WorldPos2 place = owner->position;
    // SpawnObjectDistToEnemy is a share of the way to the target, not a length: 0.5 puts the
    // object halfway and 1 on the target. Without a target it appears at the owner.
    if (d.SpawnObjectDistToEnemy > 0.0f && target)
    {
        place = WorldPos2::Offset(owner->position,
                                  WorldPos2::Difference(owner->position, target->position) * d.SpawnObjectDistToEnemy);
        place.Normalize();
    }
    Entity* spawned = g_spawnSystem->CreateEntityByName(d.SpawnObject, place, 0);
    if (!spawned)
        return;
    if (d.SpawnObjectAdditional)
        g_spawnSystem->SpawnAdditional(spawned);
    if (d.SpawnObjectTime > 0.0f && g_game)
        g_game->PostDelete(spawned, d.SpawnObjectTime);
}

void Skill::AlertFaction(Entity* owner)
{
    if (!definition || !owner || definition->AlertFaction.empty() || !g_game || !g_factionSystem)
        return;
    const SkillDefinition& d = *definition;
    // The word "all" switches off the faction filter below and uses -1 only as a filler. A name
    // that matches no faction ends the alert, so a mistyped one alerts nobody.
    const bool all = CompareNoCase(d.AlertFaction, "all") == 0;
    const int faction = all ? -1 : g_factionSystem->FindFactionIndex(d.AlertFaction);
    if (!all && faction < 0)
        return;
    // Hate is 1 unless the skill scales it by damage, and then the upper end of the damage counts:
    // a multiplier of 0.5 and a high total of 40 give 20.
    float hate = 1.0f;
    if (d.AlertHateMult > 0.0f)
    {
        DamageList damage;
        BuildDamage(owner, nullptr, damage);
        int low = 0;
        int high = 0;
        damage.GetTotals(low, high);
        hate = d.AlertHateMult * float(high);
    }
    // The weather at the owner's position scales how far the alarm carries: a range of 400 with a
    // factor of 0.5 reaches 200.
    const float exposure = g_game->weather ? g_game->weather->GetExposureFactor(owner->position) : 1.0f;
    const float radius = AtLevel(d, &SkillDefinition::MaxRange, GetLevel()) * exposure;
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(owner, radius, kAlertFilter, owner->position, false, false, near);
    // May be null. Actors that are not the owner's enemies then get no hate at all.
    Entity* culprit = owner->GetTarget();
    for (Entity* e : near)
    {
        auto* actor = dynamic_cast<Actor*>(e);
        if (!actor || (!all && g_factionSystem->GetEntityFactionIndex(actor) != faction))
            continue;
        // The alarm turns the faction on the owner when it is their enemy, else on whom the owner fights.
        Entity* hated = actor->IsEnemyOf(owner) ? owner : culprit;
        if (hated)
            actor->AddHate(hated, hate, 0);
    }
}

void Skill::ChangeMorale(Entity* owner)
{
    if (!definition || !owner || !g_game)
        return;
    const SkillDefinition& d = *definition;
    const int level = GetLevel();
    const float range = AtLevel(d, &SkillDefinition::MaxRange, level);
    std::vector<Entity*> near;
    if (d.MoraleEveryone)
        g_game->GetEntitiesInRange(owner, range, kAlertFilter, owner->position, false, false, near);
    std::vector<Actor*> recipients;
    for (Entity* e : near)
        if (auto* a = dynamic_cast<Actor*>(e); a && a != owner)
            recipients.push_back(a);
    const int faction = !d.MoraleFaction.empty() && g_factionSystem ? g_factionSystem->FindFactionIndex(d.MoraleFaction) : -1;
    if (faction >= 0)
    {
        // The query appends to the same list: the faction filter sees the first query's entities too.
        g_game->GetEntitiesInRange(owner, range, kAlertFilter, owner->position, false, false, near);
        for (Entity* e : near)
            if (auto* a = dynamic_cast<Actor*>(e); a && g_factionSystem->GetEntityFactionIndex(a) == faction)
                recipients.push_back(a);
    }
    // The range filter leaves the owner out, so it has to be added here to be affected.
    if (d.MoraleSelf)
        if (auto* self = dynamic_cast<Actor*>(owner))
            recipients.push_back(self);
    // The fraction is dropped toward zero after the level steps are added: a base of -5 with steps
    // of -0.75 gives -6.5 at level 3, applied as -6.
    const int change = int(AtLevel(d, &SkillDefinition::MoraleChange, level));
    for (Actor* a : recipients)
        a->ChangeMorale(change);
}

// ---------------------------------------------------------------------------------------------------
// Powerups.

void Skill::ReplacePowerups(int count, Entity* owner)
{
    InventoryBase* inventory = owner ? owner->GetInventory() : nullptr;
    if (!inventory || !g_spawnSystem || count <= 0)
        return;
    int filled = 0;
    for (int slot = 0; slot < kPowerupSlots; ++slot)
        filled += inventory->GetItem(kPowerupGroup, slot) ? 1 : 0;
    // As many slots are redrawn as were filled, but at least one, so an owner without powerups
    // still gets one.
    const int slots = std::max(filled, 1);
    for (int slot = 0; slot < slots; ++slot)
    {
        // Of count usable candidates the rarest (lowest "SpawnChance", the earlier on ties) stays.
        Item* winner = nullptr;
        for (int i = 0; i < count; ++i)
        {
            Item* candidate = g_spawnSystem->GenerateItem(1, false, 0, 0, 0, -1, -1, -1.0f, -1, nullptr, 0,
                                                          kMaxPowerupRarity, true, false, -1);
            if (!candidate)
                continue;
            // An unusable candidate still uses up one of the count draws. With chances of 5, 2 and
            // 2 the second candidate wins, and the third is deleted because a tie does not replace
            // it.
            if (!candidate->CanBeUsed || candidate->UseOnPickup || (winner && candidate->SpawnChance >= winner->SpawnChance))
            {
                delete candidate;
                continue;
            }
            // The beaten candidate is in no inventory, so it must be deleted here. For the first
            // winner this deletes null, which does nothing.
            delete winner;
            winner = candidate;
        }
        // When no draw was usable, the slot keeps its old powerup.
        if (!winner)
            continue;
        if (ItemBase* old = inventory->GetItem(kPowerupGroup, slot))
        {
            // The slot is emptied before the old item is deleted, so the inventory never points at
            // a deleted item.
            inventory->ClearSlot(slot, kPowerupGroup);
            delete old;
        }
        inventory->SetItem(kPowerupGroup, slot, winner, true, false);
    }
}
