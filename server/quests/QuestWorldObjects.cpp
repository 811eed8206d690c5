// The quest's monsters and objects in the world, made when it is new and found or made again after a
// load. One-off world changes belong to the first setup only, so a load never repeats them.
#include "server/quests/Quest.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SpawnTable.h"
#include "server/entities/Chest.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kTopRarity = 15;     // the top of the rarity table
constexpr int kUniqueRarity = 5;   // MonsterHunter's unique roll
constexpr int kHunterRarity = 3;   // MonsterHunter's rarity otherwise
constexpr int kScoutMinRarity = 3, kScoutMaxRarity = 4;
constexpr int kFollowerLimit = 10; // a group's leader keeps every member
constexpr int kMaxUprising = 100;  // the count range's ceiling
constexpr const char* kTownAttackGate = "MonsterTownAttackGate";

// The first living actor of the type in the world (on the level when one is given).
Actor* FindActorOfType(const MonsterType* type, int levelIndex)
{
    if (!g_game || !type)
        return nullptr;
    for (const EntitySlot& slot : g_game->entities)
        if (auto* actor = dynamic_cast<Actor*>(slot.entity);
            actor && actor->monsterType == type && actor->GetHealth() > 0 &&
            (levelIndex < 0 || actor->position.cell == levelIndex))
            return actor;
    return nullptr;
}

// Unlike Reveal below, this clears the hidden flag directly and also tags the actor as a quest
// monster. A null actor is ignored, so casts may be passed straight in.
void MarkQuestMonster(Actor* actor)
{
    if (!actor)
        return;
    actor->questSpecial = true;
    actor->flags &= ~EntityBase::kFlagHidden;
}

void Reveal(Actor* actor)
{
    if (actor)
        actor->Reveal(true);
}

// The entity's replicated easy-to-find flag: the maps show it even out of the player's sight.
void MarkEasyToFind(Entity* entity)
{
    if (entity)
        entity->stateFlag = true;
}

// A spotted unique looks as its kind is first described, not as one of its kind's random looks.
void ResetModelFromType(Actor* actor)
{
    if (actor && actor->monsterType && !actor->monsterType->RandomModelName.empty())
        actor->SetModel(actor->monsterType->RandomModelName.front());
}

// Near the gate of its level (the middle of the level without one); it guards the giver's spot, or,
// without a giver, where it now stands.
void BlockGate(Actor* actor, int levelIndex, const Entity* giver)
{
    const Level* where = g_world ? g_world->GetLevel(levelIndex) : nullptr;
    if (!actor || !where || !g_gameData)
        return;
    const WorldPos2 gate = where->hasSpawnGate ? where->spawnGatePosition
                                               : WorldPos2(levelIndex, g_gameData->LevelWidth * 0.5f,
                                                           g_gameData->LevelHeight * 0.5f);
    // The move comes first, because without a giver the guard position is read from where the
    // actor ends up.
    actor->TeleportNear(gate);
    actor->SetGuardPosition(giver ? giver->position : actor->position);
}

// The corner of the level block the position lies in.
WorldPos2 BlockCornerOf(const WorldPos2& position)
{
    const GameData& data = *g_gameData;
    const float width = float(data.BlockTileWidth) * data.TileSize;
    const float height = float(data.BlockTileHeight) * data.TileSize;
    if (width <= 0.0f || height <= 0.0f)
        return position;
    // Rounds down to whole blocks. With blocks 10 tiles wide and a tile size of 2, a block spans
    // 20, so x = 47 gives 40. Floor also rounds negative coordinates toward the lower corner,
    // where a cast to int would not.
    return WorldPos2(position.cell, std::floor(position.x / width) * width, std::floor(position.y / height) * height);
}
} // namespace

void Quest::SpawnUprising()
{
    const QuestDefinition& d = *definition;
    MonsterType* type = GetTargetEntry(0);
    // A fixed Count wins. Failing that, MaxCount is used, but only if MinCount is set too. If
    // neither applies, n stays 0 and the size is worked out from the monster's spawn chance.
    int n = d.Count > 0 ? d.Count : d.MinCount > 0 && d.MaxCount > 0 ? d.MaxCount : 0;
    if (n <= 0 && type)
    {
        const float chance = type->Archetype ? type->Archetype->SpawnChance : 0.0f;
        // With a spawn chance of 10 and multipliers of 0.5 and 1.5, low is 5 and n is 15. Low
        // serves as the floor for n: a max multiplier of 0.1 would give 1, which is raised to 5. A
        // chance of zero still yields 2 monsters.
        const int low = std::clamp(int(chance * d.MinCountMult), 2, kMaxUprising);
        n = std::clamp(int(chance * d.MaxCountMult), low, kMaxUprising);
    }
    int tile = -1;
    // When the quest blocks the gate, the first monsters are asked for in the gate's own block.
    // Otherwise tile starts at -1.
    if (d.BlocksGate && g_world && g_gameData)
        if (const int gateLevel = GetTargetLevel(); gateLevel >= 0)
            tile = g_gameData->GetBlockIndex(g_world->GetSpawnGatePosition(gateLevel));
    int made = 0;
    for (int i = 0; i < n; ++i)
    {
        Actor* monster = g_game->SpawnMonsterInLevel(type, GetTargetLevel(), tile, -1, kTopRarity);
        // A failed spawn is skipped and does not count toward a band. With a limit of 8 per block,
        // tile goes back to -1 after the 8th and 16th monster made, not after the 8th and 16th
        // try.
        if (!monster)
            continue;
        ++made;
        AddSpawned(monster);
        if (d.StatusEffect)
            monster->AddStatusEffect(d.StatusEffect, monster, level, 0);
        if (d.MaxCountPerBlock > 0 && made % d.MaxCountPerBlock == 0)
            tile = -1; // the next band gathers elsewhere
    }
}

// Makes the members of a group, one monster per goal, or finds them again after a load. False
// means that a member could not be made during the first setup, and the caller then rejects the
// quest.
bool Quest::SpawnGroup(bool restoring, Quest* parent)
{
    const QuestDefinition& d = *definition;
    for (QuestBaseEntry& goal : goals)
        goal.needed = 1;
    int where = GetTargetLevel();
    int tile = -1;
    const int monsterLevel = d.UseExactLevel ? -1 : level;
    if (restoring)
    {
        if (ended || solved)
            return true;
        // After a load, members still alive anywhere in the world are reused, and new ones are
        // made just for goals that are still open and have nobody. A spawn that fails here is
        // tolerated, since Reveal accepts null and the result stays true.
        for (QuestBaseEntry& goal : goals)
            if (goal.current < goal.needed)
            {
                tile = -1;
                Actor* member = FindActorOfType(goal.monsterType, -1);
                if (!member)
                    member = g_game->SpawnMonsterInLevel(goal.monsterType, where, tile, monsterLevel, kTopRarity);
                Reveal(member);
            }
        return true;
    }
    Actor* leader = nullptr;
    // A living target taken over from the parent becomes the leader, and the others are then
    // placed on its level and in its block. Goal 0 then needs no monster of its own.
    if (parent)
        if (auto* taken = dynamic_cast<Actor*>(parent->TakeTarget()); taken && taken->GetHealth() > 0)
        {
            leader = taken;
            where = taken->position.cell;
            tile = g_gameData ? g_gameData->GetBlockIndex(taken->position) : -1;
        }
    // A leader is made only while goal 0 is open. Without one, the first member made in the loop
    // below takes the lead.
    if (!leader && !goals.empty() && goals[0].current < goals[0].needed)
    {
        leader = g_game->SpawnMonsterInLevel(goals[0].monsterType, where, tile, monsterLevel, kTopRarity);
        if (!leader)
            return false;
        Reveal(leader);
    }
    if (leader && !goals.empty())
        SetTargetDisplayName(0, leader->GetDisplayName(false, true));
    Actor* last = nullptr;
    for (std::size_t i = 1; i < goals.size(); ++i)
    {
        // Clearing last on each pass means that it names the member of the final goal or nobody.
        // If that goal was already met, or there is only one goal, a meeting gets no third person.
        last = nullptr;
        if (goals[i].current >= goals[i].needed)
            continue;
        Actor* member = g_game->SpawnMonsterInLevel(goals[i].monsterType, where, tile, monsterLevel, kTopRarity);
        if (!member)
            return false;
        Reveal(member);
        SetTargetDisplayName(int(i), member->GetDisplayName(false, true));
        // The first member without a leader becomes the leader; later ones are attached to it.
        if (leader)
            Sentient::AttachFollower(member, leader, kFollowerLimit, false);
        else
            leader = member;
        last = member;
    }
    target = leader;
    if (questType == QuestType::Meeting)
        thirdNpc = last;
    return true;
}

// Lays the items of a level item or poisoned supply quest once its level exists. Until then the
// method returns early and monstersPending stays set, so a later call can try again.
void Quest::PlacePendingItems()
{
    if (!monstersPending || isPlayerCopy || !definition || !questItemEntry || !g_spawnSystem || !g_world)
        return;
    if (questType != QuestType::LevelQuestItem && questType != QuestType::PoisonedSupply)
        return;
    const int where = GetTargetLevel();
    if (!g_world->GetLevel(where))
        return;
    const QuestDefinition& d = *definition;
    int count = needed;
    if (d.SpawnExtrasMinPercent > 0.0f || d.SpawnExtrasMaxPercent > 0.0f)
    {
        const float extra = g_random ? g_random->Lerp(d.SpawnExtrasMinPercent, d.SpawnExtrasMaxPercent, 0) : 0.0f;
        // The extra share is rounded up: needed 5 with a roll of 0.25 gives 6.25, so 7 items. The
        // roll is made anew on each call.
        count = int(std::ceil(float(needed) * (1.0f + extra)));
    }
    // One pass: a level with no room for them keeps them pending for the next player change, which
    // lays only those still missing.
    int placed = CountSpawned() + progress;
    for (int i = placed; i < count; ++i)
    {
        const WorldPos2 place = g_spawnSystem->PickPositionInLevel(where);
        if (place.cell < 0)
            continue;
        if (Entity* ground = g_spawnSystem->CreateAndDropItem(questItemEntry, nullptr, place))
        {
            AddSpawned(ground);
            ++placed;
        }
    }
    // The test is against needed and not against the larger count. If 5 of 7 items found room and
    // 5 are needed, the quest stops placing and the 2 extras are not tried again.
    if (placed >= needed)
        monstersPending = false;
}

void Quest::OnPlayersChanged()
{
    // Items wait until some player has taken the quest. In all other cases the call is used to let
    // go of a kept tile.
    if (monstersPending && g_game && g_game->IsQuestTakenByAnyPlayer(index))
        PlacePendingItems();
    else
        ReleaseKeptCell();
}

// The guarded prisoner's tile is held until its level stands; nothing else in the world holds it.
void Quest::ReleaseKeptCell()
{
    if (keptCell != -1 && g_world && g_world->GetLevel(GetTargetLevel()))
        keptCell = -1;
}

// The chest stands where the target is, so the target must already exist and be in its final
// place. A false result makes the caller reject the setup.
bool Quest::PlaceFallenHeroChest()
{
    const Entity* beside = GetTarget();
    if (!beside || !g_persistentWorld || fallenHeroIndex < 0)
        return false;
    const std::string hero = g_persistentWorld->GetFallenCharacterName(fallenHeroIndex);
    Chest* chest =
        Chest::CreateNamedChest("ChestFallenHero", beside->position, level, "FallenHeroChestName", hero);
    if (!chest)
        return false;
    // Stored as the quest object, the chest also gets its map mark near the end of
    // CreateWorldObjects.
    questObject = chest;
    std::vector<ItemBase*> gear;
    g_persistentWorld->TakeFallenCharacterItems(
        fallenHeroIndex, spawn::RollSpawnCount(chest->minItems, chest->maxItems, 0), true, gear);
    for (ItemBase* piece : gear)
    {
        // The pieces come back as raw pointers that this method has to dispose of. Real items go
        // into the chest, and anything else is deleted here because nothing would hold it
        // afterwards.
        if (auto* item = ItemCast<Item>(piece))
            chest->AddStoredItem(item);
        else
            delete piece;
    }
    return true;
}

// Sets up the quest's world objects in three stages: the switch makes or finds what the type
// needs, a shared part renews marks, spawn records and effects, and a last part changes the world
// once. A rejected type returns from inside the switch, so the later stages don't run for it.
void Quest::CreateWorldObjects(bool restoring, Quest* parent)
{
    if (!definition || !g_game)
        return;
    const QuestDefinition& d = *definition;
    const auto reject = [this]() { RejectSetup("placed nothing it needs"); };
    // The counters can already be full while solved is not yet set, so both are asked. The value
    // is taken once, before anything is spawned.
    const bool complete = solved || IsComplete(true);
    const int where = GetTargetLevel();
    int tile = -1;
    Entity* giverEntity = GetGiver();
    using namespace QuestType;
    switch (questType)
    {
    case UniqueMonsterSpotted:
    {
        if (complete || d.EntitiesAlreadySpawned)
            break;
        MonsterType* type = GetTargetEntry(0);
        if (!restoring)
        {
            // Spotted beside the parent's captive or treasure: it keeps the parent's level and seed.
            const Entity* beside = nullptr;
            if (parent && parent->questType == RescueNpc)
                beside = parent->GetTarget();
            else if (parent && parent->questType == TreasureMap)
                beside = parent->questObject.GetAs<Entity>();
            // The seed has to be copied before the spawn, so that the monster is made from the
            // parent's values. If the copy fails, nothing has been placed yet.
            if (beside && !CopySeedFromParent(parent))
                return reject();
            auto* spawned = g_game->SpawnMonsterInLevel(type, where, tile, -1, kTopRarity);
            target = spawned;
            ResetModelFromType(spawned);
            // Without a world level, a failed spawn is not the end: the search further down tries
            // once more.
            if (!GetTarget() && d.HasWorldLevel)
                return reject();
            // The parent's captive or treasure decides the spot and the facing. A gate to block
            // comes afterwards and overrides this position.
            if (spawned && beside)
            {
                spawned->SetPosition(beside->position);
                spawned->facing = beside->facing;
            }
            if (d.BlocksGate)
                BlockGate(spawned, where, giverEntity);
            if (d.NeedsGuard)
            {
                // The tile is stored first and then offered for release at once: if the target
                // level already stands, keptCell returns to -1 right here. Otherwise
                // OnPlayersChanged lets go of it later.
                keptCell = tile;
                ReleaseKeptCell();
            }
            if (spawned && !d.SpecialRoom.empty() && g_spawnSystem && g_database)
                if (DatabaseEntry* room = g_database->FindEntry(d.SpecialRoom))
                    g_spawnSystem->SpawnSpecialRoomContents(room, BlockCornerOf(spawned->position),
                                                    spawned->GetStat(CharacterStat::Level));
            if (d.FallenHero && !PlaceFallenHeroChest())
                return reject();
        }
        // Reached after a load whose saved target is gone, or when the first spawn failed. A
        // living monster of the type is reused before another one is made.
        if (!GetTarget() && !ended)
        {
            target = FindActorOfType(type, -1);
            if (!GetTarget())
                target = g_game->SpawnMonsterInLevel(type, where, tile, -1, kTopRarity);
            if (d.BlocksGate)
                BlockGate(target.GetAs<Actor>(), where, giverEntity);
        }
        if (auto* actor = target.GetAs<Actor>())
        {
            Reveal(actor);
            SetTargetDisplayName(0, actor->GetDisplayName(false, true));
        }
        // A saved arch-nemesis quest whose monster the world has since replaced is over.
        if (restoring && d.ArchNemesis && !complete && !ended && g_persistentWorld &&
            g_persistentWorld->HasArchNemesis() && !MatchesPersistentMonster(*g_persistentWorld))
            return reject();
        break;
    }
    case IncomingObject:
    {
        if (complete)
            break;
        MonsterType* type = GetTargetEntry(0);
        // A missing type rejects just the first setup. After a load the quest goes on without it.
        if (!restoring && !type)
            return reject();
        if (!restoring)
            target = g_game->SpawnMonsterInLevel(type, where, tile, level, 0);
        else if (!GetTarget() && !ended)
            target = FindActorOfType(type, where);
        if (!GetTarget() && !ended && restoring)
            target = g_game->SpawnMonsterInLevel(type, where, tile, level, 0);
        if (!restoring && !GetTarget())
            return reject();
        if (auto* object = target.GetAs<Actor>())
        {
            // Its flight starts where it appeared; the post keeps that spot through a load.
            if (!restoring || object->guardPosition.cell < 0)
                object->guardPosition = object->position;
            Reveal(object);
            if (giverEntity)
                object->FaceTowards(giverEntity->position, false);
            if (d.EasyToFind)
                MarkEasyToFind(object);
        }
        break;
    }
    case Assassin: case MonsterScout:
    {
        if (complete)
            break;
        // Runs on a first setup and also after a load that lost the target. A scout is made with
        // rarity 3 to 4, an assassin with anything from 0 to 15.
        if (!GetTarget() && !ended && g_world && g_spawnSystem)
        {
            const bool scout = questType == MonsterScout;
            target = g_spawnSystem->SpawnMonster(GetTargetEntry(0), g_world->GetRandomPositionInLevel(where), -1,
                                                 scout ? kScoutMinRarity : 0, scout ? kScoutMaxRarity : kTopRarity,
                                                 nullptr);
            if (!GetTarget())
                return reject();
        }
        if (auto* actor = target.GetAs<Actor>())
        {
            MarkQuestMonster(actor);
            if (questType == MonsterScout)
                actor->heldByQuest = true;
            SetTargetDisplayName(0, actor->GetDisplayName(false, true));
        }
        break;
    }
    case MonsterHunter:
    {
        if (complete)
            break;
        // A roll of 0.15 against a UniqueChance of 0.2 gives rarity 5, and a roll of 0.6 gives 3.
        // The value is then passed as both lower and upper bound, so the spawn has no further
        // spread.
        const int rarity = g_random && g_random->Float(0) < d.UniqueChance ? kUniqueRarity : kHunterRarity;
        if (!GetTarget() && !ended && g_world && g_spawnSystem)
        {
            // The cell starts at -1 so that a giver without a covenant, or a covenant without
            // recruits, falls into the rejection below.
            WorldPos2 place(-1, 0.0f, 0.0f);
            if (d.StartsAtHomePlanet)
            {
                const Covenant* own = giverEntity ? giverEntity->GetCovenant() : nullptr;
                if (const Sentient* first = own ? own->GetFirstRecruitMember() : nullptr)
                    place = first->position;
            }
            else
                place = g_world->GetRandomPositionInLevel(where);
            if (place.cell < 0)
                return reject();
            target = g_spawnSystem->SpawnMonster(GetTargetEntry(0), place, -1, rarity, rarity, nullptr);
            if (!GetTarget())
                return reject();
            // The effect is laid only on a hunter made just now; one that came back with the save
            // does not get it a second time.
            GetTarget()->AddStatusEffectByName("EnhancementFleetOfFoot2", giverEntity, level, 0);
        }
        MarkQuestMonster(target.GetAs<Actor>());
        break;
    }
    case Boss:
    {
        // The type is settled in order: that of the unique the parent spotted, then one already
        // chosen, then the definition's default monster, and last a picked one.
        if (parent && parent->questType == UniqueMonsterSpotted)
            targetType = parent->GetTargetEntry(0);
        else if (!GetTargetEntry(0))
        {
            if (!d.DefaultMonster.empty() && g_gameData)
                targetType = g_gameData->FindMonsterType(d.DefaultMonster);
            else
                PickTargetMonsterType();
        }
        if (!GetTargetEntry(0) || !GetTargetEntry(0)->Archetype->CanUseTactics)
            return reject();
        if (!restoring && !complete)
        {
            SpawnTargetMonster();
            // SpawnTargetMonster reports trouble through setupFailed, so the flag is tested here
            // before the shared part of the setup can run.
            if (setupFailed)
                return;
        }
        if (!GetTarget() && !ended && !complete)
        {
            target = FindActorOfType(GetTargetEntry(0), -1);
            if (!GetTarget())
                SpawnTargetMonster();
            setupFailed = false; // a boss missing after a load waits for the next search
        }
        Reveal(target.GetAs<Actor>());
        break;
    }
    case Uprising:
        if (!restoring && !complete && !d.EntitiesAlreadySpawned)
            SpawnUprising();
        break;
    case KillMonsterGroup: case Meeting:
        if (!SpawnGroup(restoring, parent))
            return reject();
        break;
    case QuestType::Trigger:
    {
        if (restoring || !g_spawnSystem || !g_world)
            break;
        // The focus is made before the trigger objects because their ring is centred on it.
        // Without a TriggerObject the focus is all the quest places.
        if (d.TriggerFocus)
            triggerObject = g_spawnSystem->CreateEntityByName(d.TriggerFocus->Name(),
                                                              g_world->GetRandomPositionInLevel(where), 0);
        if (!d.TriggerObject)
            break;
        if (!giverEntity)
            return reject();
        // At least one object is placed even when needed is zero, which also keeps the division by
        // count below valid.
        const int count = std::max(1, needed);
        for (int i = 0; i < count; ++i)
        {
            WorldPos2 place = g_world->GetRandomPositionInLevel(where);
            if (d.MaxDistance > 0.0f)
            {
                const Entity* focus = triggerObject.GetAs<Entity>();
                // The ring lies around the focus, or around the giver if there is none. A covenant
                // leader is not used as a centre; each object then circles its own random place
                // instead.
                WorldPos2 centre = focus ? focus->position
                                   : !giverEntity->IsCovenantLeader() ? giverEntity->position
                                                                      : place;
                constexpr float kTurn = 6.28318530718f;
                // The objects are spread evenly over a full turn. Four of them at a distance of 6
                // get the offsets (6, 0), (0, 6), (-6, 0) and (0, -6).
                const float angle = float(i) / float(count) * kTurn;
                centre.x += std::cos(angle) * d.MaxDistance;
                centre.y += std::sin(angle) * d.MaxDistance;
                const int before = centre.cell;
                centre.Normalize();
                // Normalizing can carry a position over into another cell. The ring position is
                // used only if it stayed in its cell; otherwise the random place drawn above is
                // kept.
                if (centre.cell == before)
                    place = centre;
            }
            Entity* made = g_spawnSystem->CreateEntityByName(d.TriggerObject->Name(), place, 0);
            if (!made)
                return reject();
            AddSpawned(made);
        }
        break;
    }
    case LevelQuestItem:
        // The items are not laid here but by PlacePendingItems, once a player has the quest. After
        // a load they become pending again only if some are missing: needed 5 with 2 spawned and 2
        // counted makes 4, so one is still owed.
        if (!restoring || (!monstersPending && !complete && !ended && spawnedCount + progress < needed))
            monstersPending = true;
        break;
    case PoisonedSupply:
        if (!restoring)
            monstersPending = true;
        break;
    case TownAttack:
        // A saved health fraction of zero means no gate. The gate is also not made again after a
        // load.
        if (savedHealthFraction > 0.0f && !d.NoPortal && !restoring && g_gameData && g_spawnSystem)
        {
            target = g_spawnSystem->SpawnMonster(g_gameData->FindMonsterType(kTownAttackGate), attackPosition,
                                                 level, 0, kTopRarity, nullptr);
            if (auto* gate = target.GetAs<Actor>())
            {
                Reveal(gate);
                // Rounding up keeps a badly hurt gate alive: 200 health at a fraction of 0.001 is
                // 0.2, which becomes 1 and not 0.
                if (savedHealthFraction < 1.0f)
                    gate->SetHealth(int(std::ceil(float(gate->GetMaxHealth()) * savedHealthFraction)));
            }
        }
        if (!restoring)
            StartInvasionWave(true);
        else
            for (const SafePointer& pointer : spawned)
                MarkQuestMonster(pointer.GetAs<Actor>());
        break;
    case Ambush:
        // A load keeps the monsters it finds; an ambush is never laid twice.
        if (!restoring && !CreateAmbush(parent))
            return reject();
        break;
    case TreasureMap:
        if (!restoring && !CreateTreasureChest())
            return reject();
        break;
    case Evidence:
        if (!restoring && !CreateEvidenceChest())
            return reject();
        break;
    case Siege:
        if (!restoring && !CreateSiegeEngines())
            return reject();
        if (restoring)
            for (const SafePointer& pointer : spawned)
                Reveal(pointer.GetAs<Actor>());
        break;
    case UseSkill:
        // Set up again after a load, it calls up no second monster.
        if (!restoring && !CreateSummonedMonster(parent))
            return reject();
        break;
    case SpawnSomething:
        // Set up again after a load, it makes no second gift nor changes happiness or money again.
        if (!restoring && !CreateGift(parent))
            return reject();
        break;
    case QuestType::Recruit:
        if (!restoring)
        {
            CreatePotentialRecruit();
            // The candidate is the quest's giver, so a quest that still has no giver after the
            // creation step has nobody to offer.
            if (!GetGiver())
                return reject();
        }
        // The AI covenants court the candidate too; their records are made again on a load.
        g_game->OfferRecruitQuestToAICovenants(this);
        break;
    // Types without a case of their own are handed on, and a false result rejects them in the same
    // way.
    default:
        if (!CreateNpcWorldObjects(restoring, parent))
            return reject();
        break;
    }
    // The marks are not saved with the entities: every setup puts them on again. A treasure or
    // evidence chest is always shown on the maps.
    MarkEasyToFind(questObject.GetAs<Entity>());
    // With a focus, the maps show that alone; without one, each trigger object is marked.
    if (questType == QuestType::Trigger && d.EasyToFind)
    {
        if (Entity* focus = triggerObject.GetAs<Entity>())
            MarkEasyToFind(focus);
        else
            for (const SafePointer& pointer : spawned)
                MarkEasyToFind(pointer.GetAs<Entity>());
    }
    // Spawn records and effects are not saved with the world: every setup lays them again.
    AddSpawnChanceRecord();
    // Finished quests get no effects renewed. The giver's effect names the giver itself as its
    // source, while the level's effect names the quest's target.
    if (!ended && !complete)
    {
        if (auto* sentient = SentientCast<Sentient>(giverEntity); sentient && !d.PlanetStatusEffect.empty())
            sentient->AddStatusEffectByName(d.PlanetStatusEffect, sentient, 1, 0);
        if (!d.SystemStatusEffect.empty())
        {
            std::vector<Sentient*> standing;
            g_game->CollectLevelSentients(where, standing);
            for (Sentient* each : standing)
                each->AddStatusEffectByName(d.SystemStatusEffect, GetTarget(), 1, 0);
        }
    }
    if (restoring)
        return;
    // One-off changes to the world: the first setup only.
    if (!ApplyCreationEvent(parent))
        return;
    if (!d.WorldModifier.empty())
    {
        g_game->AddWorldModifierByName(d.WorldModifier);
        // The name is lowered in a copy, so that "Mutation" and "mutation" both match while the
        // modifier itself is added under its unchanged name.
        std::string lowered = d.WorldModifier;
        ToLower(lowered);
        if (lowered.find("mutation") != std::string::npos)
            g_game->FlagLevelsForMutation();
    }
    if (!d.LevelModifier.empty())
        g_game->AddWorldModifier(d.LevelModifier, GetQuestLevelIndex());
}

// Marks the setup as failed and logs the reason. It removes nothing already placed and does not
// stop the caller, which has to return by itself.
void Quest::RejectSetup(const char* why)
{
    setupFailed = true;
    LogPrint(FormatString("The quest %s (type %d) is not set up: %s\n",
                          definition ? definition->GetEntryName().c_str() : "?", questType, why));
}

MonsterType* Quest::SpawnChanceType() const
{
    // The first goal's monster type comes before the quest's single target type, which is used
    // when there are no goals or the first has no type.
    return !goals.empty() && goals[0].monsterType ? goals[0].monsterType : targetType;
}

void Quest::AddSpawnChanceRecord()
{
    // The quest's own pointer is stored with the record, and ForgetSpawnChanceRecord uses it to
    // find the entries again. A multiplier of zero or less adds no record.
    if (definition && definition->MonsterSpawnChanceMult > 0.0f && g_world)
        g_world->AddLevelMonsterType(GetTargetLevel(), SpawnChanceType(),
                                           definition->MonsterSpawnChanceMult, this);
}

void Quest::ForgetSpawnChanceRecord()
{
    if (!definition || definition->MonsterSpawnChanceMult <= 0.0f || !g_world)
        return;
    // The entries are looked for on the present target level, so this has to run before that level
    // is changed. A level that doesn't exist has nothing to remove.
    if (Level* where = g_world->GetLevel(GetTargetLevel()))
        where->RemoveSpawnEntries(this);
}

// Builds the stored arch-nemesis as a temporary actor just to compare it with the quest's target.
// Name seed and monster type must both agree. If nothing can be built the result is false, which
// makes a restored quest be rejected.
bool Quest::MatchesPersistentMonster(PersistentWorld& world)
{
    Actor* built = world.RestoreArchNemesis();
    if (!built)
        return false;
    const auto* own = target.GetAs<Actor>();
    // The result is kept in a variable because the temporary actor must be read before it is
    // deleted. The deletion happens whether or not the two match, so no second nemesis stays in
    // the world.
    const bool same = own && own->nameSeed == built->nameSeed && own->monsterType == built->monsterType;
    if (g_game)
        g_game->DeleteEntity(built, true);
    return same;
}
