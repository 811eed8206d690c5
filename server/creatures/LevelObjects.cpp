// Level objects of the spawn system: one factory builds every entity a level places by name or by
// model, by the entry's "ObjectType"; and the chests and ground traps of level population.
#include "server/SpawnSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "content/ResourceManager.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Secret.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/game/Entity.h"
#include "server/game/FreePlace.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kChestItemRadius = 300.0f;  // an item object this near a chest may go into it
constexpr float kProjectileReach = 1000.0f; // a projectile object flies off this far
constexpr int kDirections = 8;

// With no generator the draw is 0, so RandomFacing then yields direction 0 and PickSmallChestName
// stops at its first step whenever the step chance is above 0.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// The chest nearest the position within reach of an item object.
Chest* ClosestChest(const WorldPos2& position)
{
    // Without a game there are no entities to search, so the item case goes straight on to
    // dropping the item on the ground.
    if (!g_game)
        return nullptr;
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(nullptr, kChestItemRadius, RangeFilter::All, position, false, false, near);
    Chest* best = nullptr;
    float bestDistance = 0.0f;
    for (Entity* entity : near)
        if (auto* chest = dynamic_cast<Chest*>(entity))
        {
            const float d = WorldPos2::Distance(position, chest->position);
            // The !best test lets the first chest in whatever its distance, so bestDistance needs
            // no large starting value. The comparison is strict, so of two chests equally far away
            // the one listed first is kept.
            if (!best || d < bestDistance)
            {
                best = chest;
                bestDistance = d;
            }
        }
    return best;
}

// Search limit for FindFreePlace, counted in grid cells across a whole level: 40 tiles of 4 cells
// each would give 160. Without game data the limit is 0.
int LevelRings()
{
    return g_gameData ? g_gameData->LevelTileWidth * g_gameData->GridCellsPerTile : 0;
}

// The narrower limit used by SpawnChest and SpawnTrap, which keeps the search to the width of one
// block, while Place may search the width of a level.
int BlockRings()
{
    return g_gameData ? g_gameData->BlockTileWidth * g_gameData->GridCellsPerTile : 0;
}

int MonsterLevelAt(int level)
{
    return g_world ? g_world->GetLevelMonsterLevel(level) : 1;
}

// The entity itself is passed to FindFreePlace, so callers give it its entry and model first. The
// destination is set to the same spot as the position, which leaves the entity with nowhere to
// move to. With search false the given position is taken as it is, occupied or not.
void Place(Entity* entity, const WorldPos2& position, bool search)
{
    const WorldPos2 at = search ? FindFreePlace(position, entity, LevelRings()) : position;
    entity->SetPosition(at);
    entity->SetDestination(at);
}

// Added forced; a refused entity is deleted unless it is being restored.
Entity* AddOrDrop(Entity* entity, bool restoring)
{
    // A negative result from AddEntity means refusal, and a missing game counts as refusal too. A
    // restored entity then still goes back to the caller, who holds it although it is not in the
    // game. In the other case it is deleted here, so callers must go on with the returned pointer
    // and not the one they passed in.
    if (g_game && g_game->AddEntity(entity, 0, true) >= 0)
        return entity;
    if (restoring)
        return entity;
    delete entity;
    return nullptr;
}

// Brings an angle into the range from -180 up to but not including 180. 270 becomes 450, then 90
// after fmod, then -90. For -200 fmod leaves -20, because it keeps the sign of its input, so 360
// is added and the result is 160. Exactly 180 comes out as -180.
float NormalizeAngle180(float degrees)
{
    float a = std::fmod(degrees + 180.0f, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    return a - 180.0f;
}
} // namespace

Entity* SpawnSystem::CreateLevelObject(const std::string& name, const WorldPos2& position, ModelResource* model,
                                       float angle, bool restoring, bool place)
{
    if (!model)
        return nullptr;
    // An empty name means the object named by the model itself; PopulateLevel relies on this for
    // layout objects, which it creates with an empty name. The model's resource name is handed on,
    // so the entity gets this model.
    const std::string used = name.empty() ? model->m_objectType : name;
    return CreateLevelObjectFromEntry(used, position, model->GetName(), angle, restoring, place);
}

// A null result is not always a failure: an item taken in by a chest also returns null, as does a
// secret door withheld on a low level. Callers must therefore accept null without treating it as
// an error. The entity returned is normally already in the game; a restored one may have been
// refused and belongs to the caller.
Entity* SpawnSystem::CreateLevelObjectFromEntry(const std::string& name, const WorldPos2& position,
                                                const std::string& modelName, float angle, bool restoring,
                                                bool place)
{
    DatabaseEntry* entry = g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
    if (!entry)
    {
        // Content that went away (a saved world naming a removed entry) must not end the run.
        LogPrint(FormatString("Can't spawn level object with database name %s!\n", name.c_str()));
        return nullptr;
    }
    // Most entries name no object type: they are plain objects, and no error is logged for them.
    const int kind = DatabaseEntry::FindField(entry, "ObjectType")
                         ? ObjectTypeFromName(DatabaseEntry::GetString(entry, "ObjectType"))
                         : int(ObjectType::Normal);
    const int level = position.cell;
    switch (kind)
    {
    case ObjectType::Door:
        // A door whose entry has a nonzero "Secret" is left out while the level's monster level is
        // below SecretMinLevel. Every other door falls through and is built like the plain kinds
        // below.
        if (MonsterLevelAt(level) < SecretMinLevel && DatabaseEntry::GetInt(entry, "Secret", 0) != 0)
            return nullptr;
        [[fallthrough]];
    case ObjectType::Normal:
    case ObjectType::Torch:
    case ObjectType::Secret:
    case ObjectType::SimpleAnimating:
    {
        // Doors, torches and secrets are their own; plain and animating objects are plain entities.
        Entity* entity = kind == ObjectType::Normal || kind == ObjectType::SimpleAnimating ? new Entity
                                                                                           : NewEntityForEntry(entry);
        entity->SetEntry(entry);
        if (!modelName.empty())
            entity->SetModel(modelName);
        // Entry and model come before this call because the free place is searched for this
        // particular entity, and the entity enters the game last, once its position, facing and
        // level setup are complete.
        Place(entity, position, place);
        entity->facing = NormalizeAngle180(angle);
        entity->SetupForLevel(level);
        return AddOrDrop(entity, restoring);
    }
    case ObjectType::Item:
    {
        // Looked up before the item is dropped, since a chest in reach gets the first chance to
        // take it.
        Chest* chest = ClosestChest(position);
        auto* item = new Item;
        item->SetEntry(entry);
        // The modifiers are chosen from the rarity and item level, so the entry must be set first;
        // they are then applied, and the instance values are rolled last.
        AddRarityModifiers(item, item->Rarity, item->ItemLevel);
        item->ApplyMagicModifiers();
        item->RollInstanceValues();
        // Once absorbed, the item belongs to the chest and must not be deleted or dropped here.
        // There is no ground entity to return, hence null.
        if (chest && chest->TryAbsorbItem(item, position))
            return nullptr;
        // A restored item does not start its quest again. An item that went into a chest has
        // already returned above, so only one that lies on the ground starts its quest at this
        // point.
        if (!restoring && item->StartQuestOnDrop && g_game && g_game->createWorldQuest)
            g_game->createWorldQuest(item->QuestName, nullptr);
        // If no ground entity results, the item is still owned here and is deleted.
        ItemGround* ground = ItemGround::DropItem(position, item, false, false, false, restoring);
        if (!ground)
        {
            delete item;
            return nullptr;
        }
        ground->facing = NormalizeAngle180(angle);
        return ground;
    }
    case ObjectType::Monster:
    {
        MonsterType* type = g_gameData ? g_gameData->FindMonsterTypeByEntryId(entry->Id()) : nullptr;
        if (!type)
            return nullptr;
        // A restored townsman takes the rest of its state from the saved record.
        const bool npc = type->Archetype && type->Archetype->Npc;
        const int monsterLevel = restoring && npc ? 1 : MonsterLevelForType(type, level);
        Actor* monster = CreateMonster(type, type->Rarity, monsterLevel, 0, false, restoring, -1, nullptr);
        if (!monster)
            return nullptr;
        if (!modelName.empty())
            monster->SetModel(modelName);
        // PlaceMonster takes the part that Place and AddOrDrop have for the other kinds. On
        // failure the same rule holds as there: a restored monster is returned unplaced, any other
        // is deleted.
        if (!PlaceMonster(position, monster, 0, restoring, 0))
        {
            if (restoring)
                return monster;
            delete monster;
            return nullptr;
        }
        monster->facing = NormalizeAngle180(angle);
        return monster;
    }
    case ObjectType::Chest:
    {
        // The cast is unchecked and relies on NewEntityForEntry building a Chest for an entry of
        // this object type. The trap and gate cases rest on the same agreement, so a change to one
        // side needs the other changed too.
        auto* chest = static_cast<Chest*>(NewEntityForEntry(entry));
        chest->SetEntry(entry);
        if (!modelName.empty())
            chest->SetModel(modelName);
        chest->SetLevel(MonsterLevelAt(level));
        chest->SetupForLevel(level);
        Place(chest, position, place);
        if (restoring)
            chest->facing = NormalizeAngle180(angle);
        // Comes after Place, so that the chest already stands at its final position. It covers the
        // order opposite to the item case, which only finds chests that are in the game before the
        // item.
        Chest::CollectGroundItems(chest);
        return AddOrDrop(chest, restoring);
    }
    case ObjectType::Trap:
    {
        auto* trap = static_cast<TrapGround*>(NewEntityForEntry(entry));
        trap->SetEntry(entry);
        if (!modelName.empty())
            trap->SetModel(modelName);
        trap->SetLevel(MonsterLevelAt(level));
        trap->CreateTrap();
        Place(trap, position, place);
        trap->facing = NormalizeAngle180(angle);
        return AddOrDrop(trap, restoring);
    }
    case ObjectType::Gate:
    {
        auto* gate = static_cast<Gate*>(NewEntityForEntry(entry));
        gate->SetEntry(entry);
        Place(gate, position, place);
        gate->facing = NormalizeAngle180(angle);
        // The presence of a field decides, not its value, and the first match wins: an entry with
        // both "TeleportStart" and "TeleportLevelOffset" becomes a TeleporterStart. An entry with
        // none of the three leads down.
        gate->type = DatabaseEntry::FindField(entry, "TeleportStart")         ? GateType::TeleporterStart
                     : DatabaseEntry::FindField(entry, "TeleportEnd")         ? GateType::TeleporterEnd
                     : DatabaseEntry::FindField(entry, "TeleportLevelOffset") ? GateType::TeleporterLevelOffset
                                                                              : GateType::SimpleDown;
        return AddOrDrop(gate, restoring);
    }
    case ObjectType::Projectile:
    {
        // A launch needs a source and a shooter, and the nearest player serves as both. With no
        // player found nothing is fired.
        Player* shooter = g_game ? g_game->GetClosestPlayer(position, false) : nullptr;
        if (!shooter || !g_random)
            return nullptr;
        const WorldPos2 target = WorldPos2::Offset(position, g_random->Direction2(0) * kProjectileReach);
        ProjectileLaunch launch;
        launch.entryName = entry->Name();
        launch.source = shooter;
        launch.shooter = shooter;
        launch.targetPosition = target;
        launch.objectLevel = MonsterLevelAt(level);
        launch.speedScale = 1.0f;
        Entity* projectile = FireProjectile(launch);
        // The launch record is given no starting point, so the projectile is moved to the object's
        // position after it has been fired.
        if (projectile)
            projectile->SetPosition(position);
        return projectile;
    }
    case ObjectType::Trigger:
    {
        Entity* trigger = NewEntityForEntry(entry);
        trigger->SetEntry(entry);
        if (!modelName.empty())
            trigger->SetModel(modelName);
        trigger->SetupForLevel(level);
        Place(trigger, position, place);
        trigger->facing = NormalizeAngle180(angle);
        return AddOrDrop(trigger, restoring);
    }
    default:
        return nullptr;
    }
}

Entity* SpawnSystem::CreateLevelObjectFromModel(const std::string& name, const WorldPos2& position,
                                                const std::string& modelName, float angle, bool restoring,
                                                bool place)
{
    if (!g_resourceManager)
        return nullptr;
    ResourceHandle handle;
    // The handle keeps the model in use while the raw pointer taken from it is read, so it is
    // released only after the object has been made.
    g_resourceManager->Request(modelName, handle);
    if (!handle.IsValid())
        return nullptr;
    // A resource that is not a ModelResource has no object name to fall back on. In that case the
    // given name must be filled in, as an empty one finds no entry and yields null.
    auto* model = dynamic_cast<ModelResource*>(g_resourceManager->Get(handle));
    Entity* made = model ? CreateLevelObject(name, position, model, angle, restoring, place)
                         : CreateLevelObjectFromEntry(name, position, modelName, angle, restoring, place);
    handle.Release();
    return made;
}

Entity* SpawnSystem::CreateLevelObjectAtTile(const std::string& name, ModelResource* model, int column, int row,
                                             int level, float angle)
{
    if (!g_gameData)
        return nullptr;
    // The object stands one GridSize in from the tile's corner on both axes: with a TileSize of
    // 100 and a GridSize of 10, column 3 gives x = 310. It is created without a free place search,
    // so it stays exactly where the layout has it.
    const WorldPos2 at(level, float(column) * g_gameData->TileSize + g_gameData->GridSize,
                       float(row) * g_gameData->TileSize + g_gameData->GridSize);
    return CreateLevelObject(name, at, model, angle, false, false);
}

float SpawnSystem::RandomFacing()
{
    // A draw of 0.4 gives 3.2 and so direction 3. A draw of exactly 1 would give 8, one past the
    // last direction, and is held at 7.
    const int d = std::min(int(Draw() * float(kDirections)), kDirections - 1);
    return Entity::DirectionFacing(d);
}

// ---------------------------------------------------------------------------------------------------
// Chests and ground traps of level population

Chest* SpawnSystem::CreateChest(int level, DatabaseEntry* entry, int chestLevel)
{
    Level* at = g_world ? g_world->GetLevel(level) : nullptr;
    // A given entry takes precedence; only a null one lets the level pick. The chest returned is
    // not yet in the game and belongs to the caller.
    if (!entry)
        entry = at ? at->PickChestEntry() : nullptr;
    if (!entry)
        return nullptr;
    // Level 0 stands for "roll one" around the level's monster level. Any other value is taken as
    // given, though the cap below still applies to it.
    if (chestLevel == 0)
        chestLevel = RollItemLevel(MonsterLevelAt(level), MinItemDropLevelSpread, MaxItemDropLevelSpread,
                                   ItemRarity::Common, ItemDropAboveBaseLevel, MaxItemDropLevelAboveBase, false, 0.0f);
    auto* chest = new Chest;
    chest->SetEntry(entry);
    chest->SetLevel(std::min(chestLevel, kItemLevelCap));
    chest->SetupForLevel(level);
    return chest;
}

// Each step is tried only if the ones before it failed, so the kinds grow rarer. With a step
// chance of 0.5 they would come out at 50%, 25% and 12.5%, and gold would take the remaining
// 12.5%.
const char* SpawnSystem::PickSmallChestName()
{
    if (Draw() < kSmallChestStepChance)
        return "ChestSmallCommon";
    if (Draw() < kSmallChestStepChance)
        return "ChestSmallBronze";
    if (g_random && g_random->Chance(kSmallChestStepChance, 0))
        return "ChestSmallSilver";
    return "ChestSmallGold";
}

Chest* SpawnSystem::SpawnChest(const WorldPos2& position)
{
    DatabaseEntry* entry = nullptr;
    if (g_world && g_world->IsSmallChestTile(position) && g_database)
    {
        entry = g_database->FindEntry(PickSmallChestName());
        // Passing a null entry on would make CreateChest pick one of the level's ordinary chests,
        // so a small chest tile without its entry gets no chest at all.
        if (!entry)
            return nullptr;
    }
    Chest* chest = CreateChest(position.cell, entry, 0);
    if (!chest)
        return nullptr;
    const WorldPos2 at = FindFreePlace(position, chest, BlockRings());
    chest->SetPosition(at);
    chest->SetDestination(at);
    if (!g_game || g_game->AddEntity(chest, 0, true) < 0)
    {
        delete chest;
        return nullptr;
    }
    return chest;
}

TrapGround* SpawnSystem::CreateGroundTrap(int level, int trapLevel)
{
    Level* at = g_world ? g_world->GetLevel(level) : nullptr;
    DatabaseEntry* entry = at ? at->PickTrapEntry() : nullptr;
    if (!entry)
        return nullptr;
    const std::string model = DatabaseEntry::GetString(entry, "ModelName");
    // A trap without a model is not made, and the check comes before the allocation so that
    // nothing has to be freed.
    if (model.empty())
        return nullptr;
    auto* trap = new TrapGround;
    trap->SetEntry(entry);
    trap->SetModel(model);
    trap->SetLevel(RollItemLevel(trapLevel, MinItemDropLevelSpread, MaxItemDropLevelSpread, ItemRarity::Common,
                                 ItemDropAboveBaseLevel, MaxItemDropLevelAboveBase, false, 0.0f));
    trap->CreateTrap();
    return trap;
}

TrapGround* SpawnSystem::SpawnTrap(const WorldPos2& position, int trapLevel)
{
    // Only this method reads -1 as the level's own monster level; CreateGroundTrap takes its level
    // as it comes, so the value is replaced before the call.
    if (trapLevel == -1)
        trapLevel = MonsterLevelAt(position.cell);
    TrapGround* trap = CreateGroundTrap(position.cell, trapLevel);
    if (!trap)
        return nullptr;
    const WorldPos2 at = FindFreePlace(position, trap, BlockRings());
    trap->SetPosition(at);
    trap->SetDestination(at);
    // A refused trap is deleted at once, so a pointer that is returned refers to a trap the game
    // has accepted.
    if (!g_game || g_game->AddEntity(trap, 0, true) < 0)
    {
        delete trap;
        return nullptr;
    }
    return trap;
}
