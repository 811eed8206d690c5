// Level population of the spawn system: what one block of a level receives when a player first comes
// near it and when it is repopulated, in a fixed order, and the additional spawns an entity brings.
#include "server/SpawnSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "content/ResourceManager.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Tokenizer.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/game/Entity.h"
#include "server/game/LevelState.h"
#include "server/quests/Quest.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// a + trunc(Float x (b - a + 1)), a draw of the full width read as b.
int UniformIn(int a, int b)
{
    // An empty or reversed range gives a and uses no draw: 3 to 1 yields 3, and two missing counts
    // read as 0 yield 0.
    if (b <= a)
        return a;
    const int width = b - a + 1;
    // For 2 to 4 the width is 3, and a draw of 0.5 gives 2 + 1 = 3. A draw of 1 would give 2 + 3 =
    // 5, so the offset is held at 2 and the result is 4.
    return a + std::min(int(Draw() * float(width)), width - 1);
}

// Takes an entity that may not come back out of the game again.
Entity* DropIfNoRespawn(Entity* entity, bool repopulating)
{
    // On the first population everything stays; only a repopulation takes out what cannot respawn.
    // Null passes straight through, so callers can wrap a spawn call without a check. After a
    // removal the old pointer is dead and only the returned value may be used.
    if (!entity || !repopulating || entity->CanRespawn() || !g_game)
        return entity;
    // The entity is taken out of the game before it is deleted, so the game does not keep a
    // pointer to freed memory.
    g_game->RemoveEntity(entity);
    delete entity;
    return nullptr;
}

// A chest of a covenant kind ("Covenant") while no live covenant of that kind is in the game.
bool IsCovenantChestWithoutCovenant(const Entity* chest)
{
    const std::string kind = DatabaseEntry::GetString(chest->GetEntry(), "Covenant");
    if (kind.empty() || !g_database || !g_game)
        return false;
    const DatabaseEntry* definition = g_database->FindEntry(kind);
    // A kind that has no entry in the database counts as having no live covenant, so its chest is
    // withheld as well. A chest that names no kind has already been let through.
    return !definition || !g_game->FindCovenantByEntry(definition);
}
} // namespace

// False means that the block could not be handled, because there is no player, the block is not
// valid or the level is not generated yet. True means that it is done, even when nothing was put
// there, as on an empty block or a fake level.
bool SpawnSystem::PopulateLevel(int level, int block, bool forceMonsters, bool repopulating)
{
    if (!g_game || !g_game->HasAnyPlayer() || !g_world || !g_gameData)
        return false;
    const GameData& data = *g_gameData;
    // Blocks are numbered row by row. On a level 40 tiles wide with blocks of 10 there are 4 in a
    // row, so block 6 is column 2, row 1.
    const int perRow = data.BlockTileWidth > 0 ? data.LevelTileWidth / data.BlockTileWidth : 0;
    const int rows = data.BlockTileHeight > 0 ? data.LevelTileHeight / data.BlockTileHeight : 0;
    // Also keeps the remainder and division below from dividing by zero. A row count of 0 needs no
    // test here, since every row then fails the range check.
    if (perRow <= 0 || block < 0)
        return false;
    const int column = block % perRow;
    const int row = block / perRow;
    if (row >= rows || !g_world->IsValidBlockCell(level, column, row))
        return false;
    if (g_world->IsBlockCellEmpty(level, column, row))
        return true;
    if (!g_world->IsLevelGenerated(level))
        return false;
    if (g_world->IsFakeLevel(level))
        return true;

    const float blockWidth = float(data.BlockTileWidth) * data.TileSize;
    const float blockHeight = float(data.BlockTileHeight) * data.TileSize;
    const WorldPos2 corner(level, float(column) * blockWidth, float(row) * blockHeight);
    // The centre stands for the whole block in the spawn check and the house test further down,
    // while the corner remains the base for random positions.
    WorldPos2 centre = corner;
    centre.x += blockWidth * 0.5f;
    centre.y += blockHeight * 0.5f;
    centre.Normalize();

    // Objects the layout places on its tiles, each of its model's own object name.
    for (int tileColumn = column * data.BlockTileWidth; tileColumn < (column + 1) * data.BlockTileWidth; ++tileColumn)
        for (int tileRow = row * data.BlockTileHeight; tileRow < (row + 1) * data.BlockTileHeight; ++tileRow)
        {
            ResourceHandle model;
            int direction = 0;
            // The level fills in the model and direction for this tile. Tiles with no model, or
            // whose model has no object name, are passed over.
            g_world->GetLevelTileObject(level, tileColumn, tileRow, model, direction);
            auto* resource = model.IsValid() ? dynamic_cast<ModelResource*>(model.Get()) : nullptr;
            if (!resource || resource->m_objectType.empty())
                continue;
            const float angle = direction >= 0 && direction < 8 ? Entity::DirectionFacing(direction) : 0.0f;
            // Layout objects are made before the filled test and the counts, so a block that gets
            // no random content still has them. On repopulation the ones that cannot respawn are
            // made and then removed again.
            DropIfNoRespawn(CreateLevelObjectAtTile("", resource, tileColumn, tileRow, level, angle), repopulating);
        }

    if (!g_world->IsBlockCellFilled(level, column, row))
        return true;

    // All four counts are rolled before the special room is looked at. A room that is found
    // replaces them completely, and the rolled values then go unused.
    const int monsters =
        g_world->RollBlockMonsterCount(level, block, forceMonsters, g_game->ApplyWorldModifiers(level, 1.0f, 21));
    const int chests = g_world->RollBlockChestCount(level, block, g_game->ApplyWorldModifiers(level, 1.0f, 11));
    const int traps = g_world->RollBlockTrapCount(level, block, g_game->ApplyWorldModifiers(level, 1.0f, 2));
    const int objects = g_world->RollBlockObjectCount(level, block, g_game->ApplyWorldModifiers(level, 1.0f, 12));

    const int monsterLevel = g_world->GetLevelMonsterLevel(level);
    // If the table has no room for this monster level, the block is not left bare but goes on to
    // ordinary population.
    if (g_world->IsSpecialRoomBlock(level, block))
        if (const spawn::SpawnEntry* room = GetTable(SpecialRooms).PickRandom(monsterLevel))
        {
            SpawnSpecialRoomContents(room->entry, corner, monsterLevel);
            // Records the chosen room for this block with the game, after its contents have been
            // spawned.
            g_game->SetBlockSpecialRoom(level, block, room->entry);
            return true;
        }
    if (!IsValidSpawnPosition(centre))
        return true;

    // Covenants hold their home towns only while the game plays with covenants.
    const bool covenantTown =
        data.UsingCovenants && g_world->IsTownLevel(level) && g_game->FindCovenantHomedAt(level) != nullptr;
    for (int i = 0; i < monsters; ++i)
    {
        Entity* spawned = nullptr;
        // In a covenant's town the monster is queued with the game instead of being created here.
        // spawned stays null, which the two calls at the end of the loop accept without doing
        // anything.
        if (covenantTown)
            g_game->QueueMonsterRespawn(nullptr, RandomPositionInBlock(corner, false));
        else
        {
            // Only the first monster of the block gets the house multiplier, and only if the
            // block's centre is a house tile; the rest use 1.
            const float mult = i == 0 && g_game->IsHouseTile(centre) ? data.NpcChanceMultHouse : 1.0f;
            spawned = SpawnLevelMonster(RandomPositionInBlock(corner, false), mult, 0, kTopMonsterRarity);
        }
        SpawnAdditional(DropIfNoRespawn(spawned, repopulating));
    }
    for (int i = 0; i < chests; ++i)
    {
        Entity* spawned = SpawnChest(RandomPositionInBlock(corner, false));
        // A covenant's chest waits for a live covenant of its kind.
        if (spawned && IsCovenantChestWithoutCovenant(spawned))
        {
            g_game->RemoveEntity(spawned);
            delete spawned;
            spawned = nullptr;
        }
        SpawnAdditional(DropIfNoRespawn(spawned, repopulating));
    }
    // The -1 lets SpawnTrap use the level's own monster level.
    for (int i = 0; i < traps; ++i)
        SpawnAdditional(DropIfNoRespawn(SpawnTrap(RandomPositionInBlock(corner, false), -1), repopulating));
    for (int i = 0; i < objects; ++i)
    {
        const WorldPos2 p = RandomPositionInBlock(corner, false);
        Level* at = g_world->GetLevel(p.cell);
        // A level that offers no object name leaves this round empty, and the loop goes on with
        // the next.
        const char* name = at ? at->PickRandomObjectName() : nullptr;
        Entity* spawned = name ? CreateEntityByName(name, p, 1) : nullptr;
        SpawnAdditional(DropIfNoRespawn(spawned, repopulating));
    }
    return true;
}

WorldPos2 SpawnSystem::RandomPositionInBlock(const WorldPos2& corner, bool margin) const
{
    const GameData* data = g_gameData;
    if (!data)
        return corner;
    // The margin keeps positions one tile away from each edge. With blocks of 10 tiles and a
    // TileSize of 100, x runs from 100 to 900 past the corner, as 200 is taken off the width of
    // 1000; without a margin it runs from 0 to 1000.
    const float m = margin ? data->TileSize : 0.0f;
    WorldPos2 p = corner;
    p.x = corner.x + m + Draw() * (float(data->BlockTileWidth) * data->TileSize - 2.0f * m);
    p.y = corner.y + m + Draw() * (float(data->BlockTileHeight) * data->TileSize - 2.0f * m);
    if (data->UseCollision)
        p.Normalize();
    return p;
}

// Has two independent parts: a random number of extras around the entity, and a fixed list with
// one offset per name. What it creates is marked extraSpawn and is not passed back to this method
// here.
void SpawnSystem::SpawnAdditional(Entity* entity)
{
    const DatabaseEntry* entry = entity ? entity->GetEntry() : nullptr;
    if (!entry)
        return;
    const float c = DatabaseEntry::GetFloat(entry, "AddAdditionalChance");
    // Each extra needs another successful draw, so a chance of 0.5 gives one or more half of the
    // time and two or more a quarter of the time. A chance of 1 or above turns the extras off,
    // because the loop would have next to no way to end.
    if (c > 0.0f && c < 1.0f)
    {
        std::vector<std::string> names;
        DatabaseEntry::GetStrings(entry, "AddAdditionalObject", names);
        const float lo = DatabaseEntry::GetFloat(entry, "AddAdditionalMinDistance");
        const float hi = DatabaseEntry::GetFloat(entry, "AddAdditionalMaxDistance");
        // Drawn once before the loop: all random extras of one entity lie at the same distance
        // from it and differ only in direction.
        const float d = g_random ? g_random->Lerp(lo, hi, 0) : lo;
        while (Draw() < c)
        {
            // With no names listed, the entity's own entry is used, so it brings more of its kind.
            const std::string& name =
                names.empty() ? entry->Name() : names[std::size_t(g_random->Int(int(names.size()), 0))];
            const Vec2 direction = g_random->Direction2(0);
            const WorldPos2 at = WorldPos2::Offset(entity->position, direction * d);
            if (Entity* extra = CreateEntityByName(name, at, 1))
                extra->extraSpawn = true;
        }
    }
    std::vector<std::string> names;
    std::vector<std::string> offsets;
    DatabaseEntry::GetStrings(entry, "AdditionalSpawn", names);
    DatabaseEntry::GetStrings(entry, "AdditionalSpawnOffset", offsets);
    // Names and offsets belong together by index. If the lists differ in length no pairing is
    // certain, and none of the fixed extras are made.
    if (names.empty() || names.size() != offsets.size())
        return;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (Entity* extra =
                CreateEntityByName(names[i], WorldPos2::Offset(entity->position, ParseVec2FromString(offsets[i])), 1))
            extra->extraSpawn = true;
}

void SpawnSystem::SpawnSpecialRoomContents(DatabaseEntry* room, const WorldPos2& corner, int level)
{
    if (!room)
        return;
    std::vector<int> minimum;
    std::vector<int> maximum;
    std::vector<std::string> types;
    DatabaseEntry::GetInts(room, "SpawnMinCount", minimum);
    DatabaseEntry::GetInts(room, "SpawnMaxCount", maximum);
    DatabaseEntry::GetStrings(room, "SpawnType", types);
    // The three lists are read in parallel, one spawn type per index. If their lengths differ this
    // part is skipped, but money, monsters and quests still follow.
    if (minimum.size() == maximum.size() && maximum.size() == types.size())
        for (std::size_t i = 0; i < types.size(); ++i)
            for (int n = UniformIn(minimum[i], maximum[i]); n > 0; --n)
                CreateEntityByName(types[i], RandomPositionInBlock(corner, true), 1);

    for (int n = UniformIn(DatabaseEntry::GetInt(room, "MoneyDropsMin"), DatabaseEntry::GetInt(room, "MoneyDropsMax"));
         n > 0; --n)
        DropOrDelete(CreateMoney(level, DatabaseEntry::GetInt(room, "MoneyDropsExtra")),
                     RandomPositionInBlock(corner, true), true);

    const int count = UniformIn(DatabaseEntry::GetInt(room, "MonstersMin"), DatabaseEntry::GetInt(room, "MonstersMax"));
    if (count > 0)
    {
        const std::string rarityName = DatabaseEntry::GetString(room, "MonstersRarity");
        // Without a rarity name the lower bound is 0, so any rarity up to the top one may come
        // out.
        const int minRarity = rarityName.empty() ? 0 : MonsterRarityFromName(rarityName);
        Level* at = g_world ? g_world->GetLevel(corner.cell) : nullptr;
        // The type is picked once, outside the loop, so all monsters of the room share it. If the
        // level has none to offer, the loop does not run.
        MonsterType* type = at ? at->PickMonsterType() : nullptr;
        for (int n = 0; type && n < count; ++n)
            SpawnMonster(type, RandomPositionInBlock(corner, true), -1, minRarity, kTopMonsterRarity, nullptr);
    }

    // Quests the room holds, each giver standing in the room as its post.
    std::vector<int> questMinimum;
    std::vector<int> questMaximum;
    std::vector<std::string> questTypes;
    DatabaseEntry::GetInts(room, "QuestMinCount", questMinimum);
    DatabaseEntry::GetInts(room, "QuestMaxCount", questMaximum);
    DatabaseEntry::GetStrings(room, "QuestType", questTypes);
    // Returning early is fine only because quests come last; a section added after them would be
    // skipped as well.
    if (questMinimum.size() != questMaximum.size() || questMaximum.size() != questTypes.size() || !g_game ||
        !g_gameData || !g_database)
        return;
    for (std::size_t i = 0; i < questTypes.size(); ++i)
        for (int n = UniformIn(questMinimum[i], questMaximum[i]); n > 0; --n)
        {
            const DatabaseEntry* entry = g_database->FindEntry(questTypes[i]);
            const QuestDefinition* definition = entry ? g_gameData->FindQuestDefinitionByEntry(entry) : nullptr;
            Quest* quest = definition ? g_game->TryCreateQuest(definition, nullptr, level, true, false) : nullptr;
            Entity* giver = quest ? quest->GetGiver() : nullptr;
            // Covers a missing entry, a missing definition, a quest that was not created and one
            // without a giver: each leads to a null giver, and only this round is lost.
            if (!giver)
                continue;
            giver->TeleportNear(RandomPositionInBlock(corner, true));
            // Read after the teleport, since the giver may end up near the requested point and not
            // on it. The post has to be where the giver really stands.
            if (auto* actor = dynamic_cast<Actor*>(giver))
                actor->SetGuardPosition(actor->position);
        }
}

int SpawnSystem::RollExtraSetItemCount(const Item* item) const
{
    if (!item || !item->Set)
        return 0;
    std::vector<std::string> pieces;
    DatabaseEntry::GetStrings(item->Set, "Item", pieces);
    // One piece is already there, so a set of 5 can add at most 4. An empty list gives -1, and the
    // loop then does not run.
    const int n = int(pieces.size()) - 1;
    int count = 0;
    // Stops at the first failed draw, so each further piece is less likely than the one before.
    while (count < n && Draw() < ExtraSetItemChance)
        ++count;
    return count;
}

void SpawnSystem::SpawnExtraSetItems(const Item* item, const WorldPos2& position)
{
    const int count = RollExtraSetItemCount(item);
    if (count <= 0 || !item->Set || !g_database)
        return;
    const int itemLevel = item->ItemLevel;
    const int cap = SpreadMaxLevel(itemLevel, MinSetItemLevelSpread, MaxSetItemLevelSpread);
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(item->Set, "Item", names);
    std::vector<DatabaseEntry*> candidates;
    for (const std::string& name : names)
        if (DatabaseEntry* piece = g_database->FindEntry(name);
            piece && DatabaseEntry::GetInt(piece, "ItemLevel") <= cap)
            candidates.push_back(piece);
    std::vector<int> picked;
    RandomPickDistinct(int(candidates.size()), count, picked, 0);
    for (int index : picked)
        DropItemFromEntry(candidates[std::size_t(index)], 0, position);
}

Entity* SpawnSystem::CreateEntityByName(const std::string& name, const WorldPos2& position, int argument)
{
    DatabaseEntry* entry = g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
    if (!entry)
        return nullptr;
    const std::string type = g_database->TypeName(DatabaseEntry::GetTypeId(entry));
    // The database type is tested before "ObjectType", so monsters, items and money go their own
    // way whatever other fields they have. Entries that match nothing become plain entities at the
    // end.
    if (type == "MonsterType")
    {
        const MonsterType* monsterType = g_gameData ? g_gameData->FindMonsterTypeByEntryId(entry->Id()) : nullptr;
        return SpawnMonsterFromEntry(entry, position, MonsterLevelForType(monsterType, position.cell), 0,
                                     kTopMonsterRarity);
    }
    if (type == "Item")
        return DropItemFromEntry(entry, 0, position);
    if (type == "Money")
        return DropMoneyForLevel(position, g_game ? g_game->GetLevelMonsterLevel(position.cell) : 1, 0);
    if (DatabaseEntry::FindField(entry, "ObjectType"))
    {
        std::vector<std::string> models;
        DatabaseEntry::GetStrings(entry, "RandomModelName", models);
        // A list of random models takes precedence over the single "ModelName". Without a
        // generator the first of the list is used.
        const std::string model = models.empty() ? DatabaseEntry::GetString(entry, "ModelName")
                                                 : models[std::size_t(g_random ? g_random->Int(int(models.size()), 0) : 0)];
        if (model.empty())
            return nullptr;
        // The argument only matters on this path: any nonzero value asks for a free place near the
        // position, while 0 puts the object exactly there.
        return CreateLevelObjectFromEntry(name, position, model, RandomFacing(), false, argument != 0);
    }
    return CreateEntity(position, 0.0f, entry);
}
