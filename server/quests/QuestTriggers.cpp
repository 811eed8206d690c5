// The small hooks of the world quests: trigger objects that count toward their quest, quest items
// that break, move or are picked up, a lost giver replaced by another member of its covenant, the
// players' slot copies kept in step, quests that hurry each other's events, and short queries.
#include "server/quests/Quest.h"

#include "content/DatabaseEntry.h"
#include "content/NameGenerator.h"
#include "core/Event.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
constexpr float kTriggerFadeSeconds = 1.0f;
constexpr float kReleasedLifetime = 5.0f; // a released entity goes this long after its trigger event

// A null quest counts as closed, and so does one that is solved but not yet ended. A broken or
// moved item therefore can't fail a quest whose work is already done.
bool IsOpen(const Quest* quest)
{
    return quest && !quest->ended && !quest->solved;
}

// The target is checked before the event is made, so no event is created without a receiver.
// Callers may pass a pointer that has gone null, and nothing happens.
void PostNamedEvent(const char* name, Entity* target, float delay)
{
    if (g_game && target)
        if (Event* event = Game::NewEvent(name))
            g_game->PostEvent(event, target, delay);
}

// Slot 0 is a valid slot, so the test is for a non-negative index. An owner that is not a player
// holds no quest.
bool HoldsQuest(const Entity* owner, int id)
{
    const auto* player = PlayerCast<const Player>(owner);
    return player && player->FindQuestSlot(id) >= 0;
}

// The entry itself counts: a quest names the very item it cares for.
bool IsOfEntry(const ItemBase* item, const DatabaseEntry* wanted)
{
    const DatabaseEntry* entry = item ? item->GetEntry() : nullptr;
    // Both sides must exist before they are compared. Otherwise an item without an entry would
    // match a definition that names no item, since two nulls are equal.
    return entry && wanted && (entry == wanted || DatabaseEntry::DerivesFrom(entry, wanted));
}

// Every live slot copy of the world quest.
template <typename F>
void ForEachCopy(int id, F&& f)
{
    // The callback takes a reference, so empty player places, players without the quest and empty
    // slots are filtered out here and callers need no null checks.
    if (!g_game || id < 0)
        return;
    for (Player* player : g_game->players)
        if (player)
            if (const int slot = player->FindQuestSlot(id); slot >= 0)
                if (Quest* copy = player->GetQuestSlot(slot))
                    f(*copy);
}
} // namespace

// Counts one trigger toward the world quest; player copies are turned away and get the new count
// through SyncQuestProgress. The trigger must still be listed in spawned, and it is taken off that
// list further down, so a second firing of the same trigger adds no progress. The order matters:
// replace the trigger, unlist it, count it, release what is left, then solve.
void Quest::OnTriggerFired(SafeClass* source)
{
    auto* trigger = dynamic_cast<Entity*>(source);
    if (isPlayerCopy || !IsOpen(this) || !trigger || IndexOfSpawned(trigger) < 0 || !definition || !g_game)
        return;
    const QuestDefinition& d = *definition;
    if (d.TriggerSpawn)
    {
        // The replacement takes the trigger's position, so it is made before the trigger is
        // deleted. It joins spawned, which lets the release loop below reach it too.
        if (g_spawnSystem)
            if (Entity* made = g_spawnSystem->CreateEntityByName(d.TriggerSpawn->Name(), trigger->position, 0))
                AddSpawned(made);
        if (d.TriggerObject)
        {
            if (d.TriggerObjectFade)
                trigger->ScheduleDelete(kTriggerFadeSeconds);
            else
                g_game->PostDelete(trigger, 0.0f);
        }
    }
    else if (d.TriggerObject && d.TriggerObjectFade)
        trigger->ScheduleDelete(kTriggerFadeSeconds);
    // Unlisting comes before the release loop, so the trigger that just fired is not among the
    // entities released there.
    RemoveSpawned(trigger);
    AddProgress(1);
    g_game->SyncQuestProgress(index);
    // Progress is read after AddProgress has run. With needed at 5, the release happens when
    // progress stands at 4, one short of the goal. A start time of zero or less turns the release
    // off.
    if (d.TriggerSpawnedStartTime > 0.0f && needed == progress + 1)
    {
        int n = 0;
        for (const SafePointer& pointer : spawned)
            if (auto* released = pointer.GetAs<Entity>())
            {
                // Only live entities advance n, so dead pointers leave no gap in the rhythm. With
                // a start time of 2 and a next time of 0.5, three entities get their trigger event
                // at 2, 2.5 and 3 seconds and their delete event at 7, 7.5 and 8.
                const float t = d.TriggerSpawnedStartTime + float(n++) * d.TriggerSpawnedNextTime;
                PostNamedEvent("trigger", released, t);
                PostNamedEvent("delete", released, t + kReleasedLifetime);
            }
    }
    // The guard at the top refused solved quests, so a quest that is solved here became so during
    // this very call.
    if (solved && !ended)
        g_game->SolveQuest(index);
}

// Puts a failure entity where each remaining trigger object stands, then clears the triggers away.
// The definition is read without a check, so it must be set before this is called. The failure
// entities are not added to spawned; their own delete event removes them.
void Quest::ReleaseTriggerFailures()
{
    const QuestDefinition& d = *definition;
    if (d.TriggerSpawnFail && g_spawnSystem)
    {
        int n = 0;
        // The loop walks a copy of the list, so a change to spawned while entities are being
        // created can't invalidate the iteration.
        for (const SafePointer& pointer : std::vector<SafePointer>(spawned))
        {
            const auto* object = pointer.GetAs<Entity>();
            // The entry must be the trigger object's own, not merely derived from it. Replacements
            // left by triggers that already fired are skipped when they come from another entry.
            if (!object || object->GetEntry() != d.TriggerObject)
                continue;
            if (Entity* made = g_spawnSystem->CreateEntityByName(d.TriggerSpawnFail->Name(), object->position, 0))
            {
                const float t = d.TriggerSpawnedStartTime + float(n++) * d.TriggerSpawnedNextTime;
                PostNamedEvent("trigger", made, t);
                PostNamedEvent("delete", made, t + kReleasedLifetime);
            }
        }
    }
    RemoveTriggerObjects();
}

void Quest::RemoveTriggerObjects()
{
    if (!definition || !definition->TriggerObject)
        return;
    RemoveQuestMonsters();
    // The pointer is cleared right after the delete is posted, so a second call finds nothing to
    // delete. A quest without a focus object passes null here, which PostNamedEvent ignores.
    PostNamedEvent("delete", triggerObject.GetAs<Entity>(), 0.0f);
    triggerObject = nullptr;
}

bool Quest::IsQuestItemOf(const ItemBase* item) const
{
    if (!item)
        return false;
    const Quest* quest = this;
    // A player's copy asks the world quest of the same index, because the list of placed entities
    // is looked up there. If that quest is gone, the answer is false.
    if (isPlayerCopy)
        quest = g_game ? g_game->GetQuest(index) : nullptr;
    if (!quest || !quest->IsQuestItemEntry(item->GetEntry()))
        return false;
    // The quest keeps the ground entities it placed; a picked item is still on its ground entity.
    if (quest->questType == QuestType::LevelQuestItem || quest->questType == QuestType::PoisonedSupply)
    {
        const auto* placed = ItemCast<const Item>(item);
        const SafeClass* ground = placed ? placed->ground.Get() : nullptr;
        return std::any_of(quest->spawned.begin(), quest->spawned.end(), [item, ground](const SafePointer& p) {
            // The null test comes first for a reason: an item that is not on the ground has a null
            // ground, and a dead pointer in the list is null too, so without it the two would
            // match.
            return p.Get() && (p.Get() == item || p.Get() == ground);
        });
    }
    return true;
}

// Fails the quest when its item breaks in the hands of a player who holds it. Items whose entry
// derives from DefaultItem count as well. A definition without a DefaultItem can't fail this way,
// since IsOfEntry refuses a null entry.
void Quest::OnItemBroken(const ItemBase* item, Entity* owner)
{
    if (!IsOpen(this) || !item || !definition || !definition->FailIfItemBreaks || !HoldsQuest(owner, index) ||
        !IsOfEntry(item, definition->DefaultItem))
        return;
    Finish(false, false, failReason);
}

void Quest::OnItemMoved(const ItemBase* item, Entity* player)
{
    if (!IsOpen(this) || !item || !definition || !definition->FailIfItemMoves || !HoldsQuest(player, index) ||
        !IsOfEntry(item, definition->DefaultItem))
        return;
    Finish(false, false, failReason);
}

void Quest::OnNotify(SafeClass* subject, Sentient* character)
{
    // A subject that is not an item, or is null, leaves the cast empty and the notice is ignored.
    // The character is taken as the item's owner and must hold the quest for the break to matter.
    if (const auto* item = dynamic_cast<const ItemBase*>(subject))
        OnItemBroken(item, character);
}

void Quest::OnVendorStock(Entity* vendor, int value)
{
    OnGiverGetsItem(value, SentientCast<Sentient>(vendor));
}

void Quest::GetNeededItem(const DatabaseEntry*& entry, int& itemLevel) const
{
    // Both outputs are written in either case, so callers never read stale values: a quest that is
    // closed or of another type gives a null entry and level 0.
    const bool asks = IsOpen(this) && questType == QuestType::NeededItem && definition;
    entry = asks ? definition->DefaultItem : nullptr;
    itemLevel = asks ? level : 0;
}

// Hands a lost person's role to another recruit of the same covenant, the giver's role being tried
// before the target's. False means that nobody took over, and the quest's people are left as they
// were.
bool Quest::ReplaceLostNpc(Entity* npc)
{
    if (!npc || !definition)
        return false;
    const QuestDefinition& d = *definition;
    Covenant* own = npc->GetCovenant();
    if (d.CanTransferToAnotherPlanet && npc == giver.Get() && own)
    {
        Actor* next = own->GetRandomRecruitMember(npc);
        if (!next)
            return false;
        // The new giver is stored before SyncParticipant runs, because that method reads the giver
        // back from the quest to fill the players' copies.
        giver = next;
        SyncNpcName1(next);
        giverCovenant = own->index;
        SetOriginLevel(next->position.cell);
        // CreateWorldObjects lays this effect on the giver, so a successor has to receive it
        // afresh. A closed quest lays none.
        if (IsOpen(this) && !d.PlanetStatusEffect.empty())
            next->AddStatusEffectByName(d.PlanetStatusEffect, next, 1, 0);
        SyncParticipant(0);
        return true;
    }
    if (d.CanTransferToAnotherPlanet2 && npc == target.Get() && own)
    {
        Actor* next = own->GetRandomRecruitMember(npc);
        if (!next)
            return false;
        target = next;
        SyncNpcName2(next);
        targetCovenant = own->index;
        SyncParticipant(1);
        return true;
    }
    return false;
}

// Copies one person of the world quest into the players' copies. Column 0 is the giver and column
// 1 the target; further columns carry just the name seed and the sex.
void Quest::SyncParticipant(int column)
{
    if (column < 0 || column >= kPeople)
        return;
    const std::size_t c = std::size_t(column);
    const Entity* npc = column == 0 ? GetGiver() : target.GetAs<Entity>();
    const Covenant* own = npc ? npc->GetCovenant() : nullptr;
    ForEachCopy(index, [&](Quest& copy) {
        // A stored name belongs to its seed, so it is dropped when the seed differs. The
        // comparison has to come before the new seed is written.
        if (copy.npcNameSeeds[c] != npcNameSeeds[c])
            copy.npcNames[c].clear();
        copy.npcNameSeeds[c] = npcNameSeeds[c];
        copy.npcIsMale[c] = npcIsMale[c];
        if (column == 0)
        {
            copy.giverCovenant = npc ? (own ? own->index : -1) : -1;
            if (definition && definition->ReturnToSpecificNpc)
            {
                const int where = npc ? npc->position.cell : -1;
                // The old origin is compared before SetOriginLevel overwrites it. If the giver
                // moved from cell 3 to cell 7 and MaxLevelsAway is above zero, the copy's target
                // level falls back to -1 and its origin becomes 7.
                if (where != copy.originLevel && definition->MaxLevelsAway > 0)
                    copy.targetLevel = -1;
                copy.SetOriginLevel(where);
            }
        }
        else if (column == 1)
            copy.targetCovenant = own ? own->index : -1;
    });
}

// Brings a copy's counters in line with the world quest. Counters may go up or down, but solved is
// only ever switched on here, so a copy that was solved stays solved.
void Quest::SyncFromWorldQuest(Quest* copy, const Quest* world)
{
    if (!copy || !world)
        return;
    if (copy->progress != world->progress)
    {
        copy->progress = world->progress;
        copy->solved = copy->solved || copy->IsComplete(true);
    }
    // Goals are matched by position, which makes sense only when both lists are equally long. When
    // the world quest has gained goals, CopyNewGoals must run first or the goal counters are left
    // alone.
    if (copy->goals.size() == world->goals.size())
        for (std::size_t i = 0; i < copy->goals.size(); ++i)
            if (copy->goals[i].current != world->goals[i].current)
            {
                copy->goals[i].current = world->goals[i].current;
                copy->solved = copy->solved || copy->IsComplete(true);
            }
    // The world quest may be solved without its counters showing it, so its flag is taken over as
    // well.
    copy->solved = copy->solved || world->solved;
}

void Quest::CopyNewGoals(Quest* copy, const Quest* world)
{
    if (!copy || !world || copy->goals.size() == world->goals.size())
        return;
    const std::size_t old = copy->goals.size();
    // Goals the copy already has keep their counters. With 2 goals in the copy and 4 in the world
    // quest, entries 2 and 3 are filled in. If the world list is the shorter one, the resize cuts
    // the copy and the loop does nothing.
    copy->goals.resize(world->goals.size());
    for (std::size_t i = old; i < world->goals.size(); ++i)
        copy->goals[i] = world->goals[i];
}

void Quest::ReduceEventTimer(float seconds)
{
    if (eventTimer.armed)
        eventTimer.remaining = std::max(0.0f, eventTimer.remaining - seconds);
}

void Quest::EscalateOthers()
{
    if (!definition || !g_game || !g_random)
        return;
    const QuestDefinition& d = *definition;
    if (d.EscalateOtherQuestTypeIndex == 0 || d.EscalateOtherQuestAmount <= 0.0f)
        return;
    const int own = GetGiverCovenantIndex();
    // Quests are matched by escalation index and by the giver's covenant. Solved ones take part
    // only if their definition still spawns events after completion. The chance is tested last, so
    // a roll is spent only on quests that pass the other tests, and each of them gets its own
    // roll.
    for (Quest* q : g_game->worldQuests)
        if (q && q->definition && !q->ended && (!q->solved || q->definition->SpawnEventsWhenCompleted) &&
            q->GetGiverCovenantIndex() == own &&
            q->definition->EscalateOtherQuestTypeIndex == d.EscalateOtherQuestTypeIndex &&
            g_random->Chance(d.EscalateOtherQuestChance, 0))
            q->ReduceEventTimer(d.EscalateOtherQuestAmount);
}

// An infestation belongs to the home of its giver's covenant instead of the target level. The
// result is -1 when the giver or the covenant is missing.
int Quest::GetQuestLevelIndex() const
{
    if (questType != QuestType::Infestation)
        return targetLevel;
    const Entity* npc = GetGiver();
    const Covenant* own = npc ? npc->GetCovenant() : nullptr;
    return own ? own->homePosition.cell : -1;
}

void Quest::CheckZombieThreat()
{
    if (!definition || definition->ZombieThreat <= 0.0f || !g_game)
        return;
    // Unless the definition waives it, the first target must have a zombie archetype. The threat
    // then rises only if the giver belongs to a player's covenant.
    if (!definition->ZombieThreatDontCheckType)
    {
        const MonsterType* first = GetTargetEntry(0);
        if (!first || !first->Archetype || !first->Archetype->Zombie)
            return;
    }
    const Entity* npc = GetGiver();
    if (npc && g_game->IsPlayerCovenant(npc->GetCovenant()))
        g_game->AddZombieThreat(definition->ZombieThreat);
}

bool Quest::HasReturnNpc() const
{
    if (!definition || !g_game)
        return false;
    const int slot = g_game->FindTownNpcTypeIndex(definition->ReturnNpcType);
    const Actor* npc = slot >= 0 ? g_game->GetTownNpc(slot) : nullptr;
    return npc && !npc->IsDead() && npc->GetHealth() > 0;
}

// Mode 0 asks about the giver and mode 1 about the target. Whatever the mode, an actor of the
// definition's default monster type also counts.
bool Quest::Involves(int mode, const Entity* sentient) const
{
    if (!sentient)
        return false;
    // A player's copy looks up its giver and target in the world quest, while the default monster
    // further down comes from the copy's own definition.
    const Quest* quest = isPlayerCopy && g_game ? g_game->GetQuest(index) : this;
    if (!quest)
        return false;
    if ((mode == 0 && sentient == quest->GetGiver()) || (mode == 1 && sentient == quest->target.Get()))
        return true;
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    const MonsterType* named = definition && !definition->DefaultMonster.empty() && g_gameData
                                   ? g_gameData->FindMonsterType(definition->DefaultMonster)
                                   : nullptr;
    return named && actor && actor->monsterType == named;
}

// Fills the text that tells what a follow-up quest is about. A shell parent passes its own text
// on, a parent that hunts a monster type gives that monster's text, and otherwise the name of a
// person is built.
void Quest::CopyTargetFromParent(const Quest* parent)
{
    if (!parent)
        return;
    sourceDefinition = const_cast<QuestDefinition*>(parent->definition);
    if (parent->questType == QuestType::Shell)
    {
        extraText = parent->extraText;
        sourceCovenantDefinition = parent->sourceCovenantDefinition;
        return;
    }
    const bool byGiver = parent->questType == QuestType::Plague || parent->questType == QuestType::NeededItem;
    if (parent->definition && parent->definition->NeedsMonsterType && !byGiver)
    {
        if (parent->GetTargetEntry(0))
            extraText = const_cast<Quest*>(parent)->GetMonsterTargetText(1, false, false, false, 0);
        return;
    }
    // Plague and needed item quests are about their giver, the rest that get this far about their
    // target. If that person is no actor or is gone, the text stays untouched, though
    // sourceDefinition is already set.
    const auto* about = dynamic_cast<const Actor*>(byGiver ? parent->GetGiver() : parent->target.GetAs<Entity>());
    if (!about)
        return;
    std::string name;
    // The name is generated from the actor's sex and name seed, not read from a stored string. The
    // covenant's name follows it in parentheses.
    if (g_nameGenerator)
        g_nameGenerator->Generate(name, about->IsMale() ? "npcsMale" : "npcsFemale", int(about->nameSeed));
    if (const Covenant* own = about->GetCovenant())
    {
        name += FormatString(" (%s)", own->GetName().c_str());
        sourceCovenantDefinition = const_cast<CovenantDefinition*>(own->GetDefinition());
    }
    extraText = name;
}

void Game::SyncQuestGoals(int id)
{
    const Quest* world = GetQuest(id);
    if (!world)
        return;
    // This only evens out the number of goals. SyncFromWorldQuest can update their counters once
    // the lists are equally long.
    ForEachCopy(id, [world](Quest& copy) { Quest::CopyNewGoals(&copy, world); });
}
