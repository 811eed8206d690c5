/*
 * Holds the lasting state of one named world: fallen characters with their gear, covenant type
 * records, persistent quest counts and one stored monster. SelectWorld settles the name, Load
 * resets the state and fills it from that world's file, and Save writes it back; neither touches a
 * file in a fake game or while the name is empty. Write and Read must agree field by field, since
 * the format carries no field tags. The name of a world whose file was refused is remembered so
 * that Save leaves that file alone. The stored monster stays raw bytes until RestoreArchNemesis
 * makes an entity of it.
 */
#include "server/PersistentWorld.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "content/NameGenerator.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/game/CheckedReader.h"
#include "server/game/EntitySaveHeader.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <utility>

PersistentWorld* g_persistentWorld = nullptr;

namespace
{
constexpr int kHardcoreFlag = 65; // the player chose hardcore at character creation
constexpr const char* kLastWorldVar = "LastPersistentWorldName";
constexpr const char* kWorldNameSeeds = "worlds";
// Far above what any world gathers (characters fall one at a time, covenant definitions and persistent
// quests number in the tens); a larger count is damage and bounding it keeps a hostile file from
// allocating without end.
constexpr int kMaxFallenCharacters = 1 << 16;
constexpr int kMaxCovenantTypes = 4096;
constexpr int kMaxRelationMemory = 4096;
constexpr int kMaxPersistentQuests = 4096;
// The smallest records: a fallen character is an empty name, three ints, the 37 group counts of an
// empty inventory and an empty killer; a covenant type is its memory count and seven 4-byte fields; a
// quest an empty name and two ints.
constexpr int kMinFallenBytes = 1 + 12 + 4 * 37 + 1;
// Comes to 32 bytes, so 320 remaining bytes cannot hold more than ten covenant types.
constexpr int kMinCovenantTypeBytes = 4 + 7 * 4;
constexpr int kMinQuestBytes = 1 + 8;
constexpr int kFirstItemGroup = 1; // quests hand out items of groups 1 to 36; Main stays
constexpr int kArchNemesisRarity = MonsterRarity::Unique2; // the rarity an arch-nemesis is made with

float RandomFloat()
{
    // Without a generator the result is 0, which makes RandomIndex return the first index.
    return g_random ? g_random->Float(0) : 0.0f;
}

// floor(r x count), the last index when r x count reaches count.
int RandomIndex(int count)
{
    // With count 4, r = 0.6 gives int(2.4) = 2, while r = 1.0 gives 4 and is pulled back to 3. A
    // count of 0 would give -1, so callers must pass at least 1.
    return std::min(int(RandomFloat() * float(count)), count - 1);
}

struct GearSlot
{
    int group = 0;
    int slot = 0;
    ItemBase* item = nullptr;
};

// Lists items by group and then by slot. The positions are those at the time of the call, so they
// go stale once the inventory changes.
std::vector<GearSlot> ItemsOutsideMain(Inventory& gear)
{
    std::vector<GearSlot> items;
    for (int group = kFirstItemGroup; group < InventoryBase::kGroupCount; ++group)
        for (int slot = 0; slot < gear.GetGroupSize(group); ++slot)
            if (ItemBase* item = gear.GetItem(group, slot))
                items.push_back({group, slot, item});
    return items;
}

std::string EntryName(const DatabaseEntry* entry)
{
    return entry ? entry->Name() : std::string();
}
} // namespace

// The gear exists from construction on, which lets the rest of the code dereference it without a
// null test.
FallenCharacterRecord::FallenCharacterRecord() : gear(std::make_unique<Inventory>()) {}
FallenCharacterRecord::~FallenCharacterRecord() = default;

PersistentWorld::PersistentWorld() = default;
PersistentWorld::~PersistentWorld() = default;

std::string PersistentWorld::FileName(const std::string& name)
{
    return MakeSafeFileName("chars", name, "pwl");
}

bool PersistentWorld::IsFakeGame() const
{
    return g_game && g_game->fakeGame;
}

void PersistentWorld::SelectWorld(const std::string& name)
{
    // Saves the world being left while m_name still names it. This has to precede the clearing of
    // m_refusedName, because Save reads that name to spare a refused file.
    if (!m_name.empty())
        Save();
    m_refusedName.clear();
    if (IsFakeGame())
    {
        // An empty name keeps later Load and Save calls away from the disk.
        m_name.clear();
        return;
    }
    std::string chosen = name;
    if (CompareNoCase(chosen, kLastWorldName) == 0)
    {
        const UserVar* last = g_userVarSystem ? g_userVarSystem->Find(kLastWorldVar) : nullptr;
        chosen = last ? last->GetString() : std::string();
    }
    // An empty last name would leave the world unsaved: it gets a new name as well.
    if (chosen.empty() || CompareNoCase(chosen, kNewWorldName) == 0)
    {
        chosen.clear();
        // The seed is 0 when there is no random generator. Without a name generator the name stays
        // empty, and the world is then neither loaded nor saved.
        const int seed = int(g_random ? g_random->Next(0) : 0);
        if (g_nameGenerator)
            g_nameGenerator->Generate(chosen, kWorldNameSeeds, seed);
    }
    m_name = chosen;
    // Remembers the choice, so that a later request for kLastWorldName finds this world.
    if (g_userVarSystem)
        g_userVarSystem->SetString(kLastWorldVar, m_name);
}

void PersistentWorld::Reset()
{
    m_fallen.clear();
    m_covenantTypes.clear();
    m_quests.clear();
    if (!g_gameData)
        return;
    // The quest list follows the game data and not the save file: Read only fills in counts for
    // quests listed here.
    for (const std::string& questName : g_gameData->PersistentQuest)
    {
        const int questType = definitionkeys::EntryTypeIndex("Quest");
        DatabaseEntry* entry = definitionkeys::FindEntryByName(questName, questType);
        // A name that finds no entry, or one of another type, still takes a place in the list with
        // a null entry. Read skips such records and Write gives them an empty name.
        m_quests.push_back({entry && DatabaseEntry::GetTypeId(entry) == questType ? entry : nullptr, 0, 0});
    }
}

void PersistentWorld::Load()
{
    // Comes before every early return, so fallen characters, covenant types and quest counts of
    // the previous world do not linger when there is no file to read.
    Reset();
    if (IsFakeGame() || m_name.empty())
        return;
    const std::string fileName = FileName(m_name);
    MessageBuffer buffer;
    // A world never played before has no file: it starts from the reset state.
    if (!g_fileSystem || !g_fileSystem->ReadUserFile(fileName, buffer) || buffer.Size() == 0)
        return;
    // Read changes no member until the whole file has parsed, so after a refusal those lists still
    // hold their reset values. Remembering the name stops Save from replacing the refused file
    // with that nearly empty state.
    if (!Read(buffer, fileName, SavedFileOrigin::ChosenByPlayer))
    {
        m_refusedName = m_name;
        return;
    }
    ApplyPersistentQuestChances();
}

void PersistentWorld::Save()
{
    if (IsFakeGame() || m_name.empty())
        return;
    const std::string fileName = FileName(m_name);
    // The comparison ignores case, as SelectWorld's own name tests do. The block lasts until
    // SelectWorld clears m_refusedName.
    if (!m_refusedName.empty() && CompareNoCase(m_refusedName, m_name) == 0)
    {
        PrintError(FormatString("The persistent world file %s was refused when loading: it is not saved over\n",
                                fileName.c_str()));
        return;
    }
    MessageBuffer buffer;
    Write(buffer);
    if (!g_fileSystem || !g_fileSystem->SafeSave(fileName, buffer.Data(), std::size_t(buffer.Size())))
        PrintError(FormatString("Could not save the persistent world file %s\n", fileName.c_str()));
}

void PersistentWorld::Write(MessageBuffer& buffer) const
{
    // The version goes first because Read needs it before anything else: it decides whether an
    // arch-nemesis record is expected and how the gear is read.
    buffer.WriteInt(kFileVersion);
    buffer.WriteInt(int(m_fallen.size()));
    for (const auto& record : m_fallen)
    {
        buffer.WriteString(record->name);
        buffer.WriteInt(record->money);
        buffer.WriteInt(record->level);
        buffer.WriteInt(record->placeLevel);
        record->gear->Write(buffer, true);
        // Monster types are stored by entry name, since a pointer means nothing in the next run.
        // An empty string stands for no killer.
        buffer.WriteString(record->killer ? EntryName(record->killer->Entry) : std::string());
    }
    buffer.WriteInt(int(m_covenantTypes.size()));
    for (const CovenantTypeRecord& type : m_covenantTypes)
    {
        buffer.WriteInt(int(type.relationMemory.size()));
        for (float memory : type.relationMemory)
            buffer.WriteFloat(memory);
        buffer.WriteInt(type.appearances);
        buffer.WriteFloat(type.winPoints);
        buffer.WriteInt(type.eliminations);
        buffer.WriteInt(type.unrest);
        buffer.WriteFloat(type.unlockPoints);
        buffer.WriteBool(type.undecided);
        buffer.WriteBool(type.unlocked);
    }
    buffer.WriteInt(int(m_quests.size()));
    for (const PersistentQuestRecord& quest : m_quests)
    {
        buffer.WriteString(EntryName(quest.entry));
        buffer.WriteInt(quest.addedCount);
        buffer.WriteInt(quest.escalationCount);
    }
    // The length is written even when it is 0, so Read can expect it in every file new enough to
    // have the record.
    buffer.WriteInt(m_archNemesis.Size());
    if (m_archNemesis.Size() > 0)
        buffer.WriteBytes(m_archNemesis.Data(), m_archNemesis.Size());
}

bool PersistentWorld::Read(MessageBuffer& buffer, const std::string& fileName, SavedFileOrigin origin)
{
    buffer.position = 0;
    int version = 0;
    if (!ReadSavedFileVersion(buffer, fileName, origin, version))
        return false;
    CheckedReader in(buffer);
    // Returns false so that a failed check can report the byte position and leave Read in one
    // statement.
    auto refuse = [&](const char* what) {
        PrintError(FormatString("Persistent world file %s: %s at byte %d\n", fileName.c_str(), what, buffer.position));
        return false;
    };

    // The vector is sized before in.ok is tested, so Count has to return a usable size even when
    // it fails. All the vectors filled below are locals, which is what makes a refusal halfway
    // through harmless to the current state.
    std::vector<std::unique_ptr<FallenCharacterRecord>> fallen(std::size_t(in.Count(kMinFallenBytes, kMaxFallenCharacters)));
    if (!in.ok)
        return refuse("bad fallen character count");
    for (auto& record : fallen)
    {
        record = std::make_unique<FallenCharacterRecord>();
        record->name = in.String();
        record->money = in.Int();
        record->level = in.Int();
        record->placeLevel = in.Int();
        // The inventory reads from the same buffer, and the reader must carry on right behind it.
        // Testing in.ok first avoids parsing gear after a broken field.
        if (!in.ok || !record->gear->Read(buffer, false, true, version))
            return refuse("a fallen character's record is damaged");
        const std::string killer = in.String();
        if (!in.ok)
            return refuse("a fallen character's record is cut short");
        // A killer whose type can't be found becomes null and does not make the file invalid; the
        // next save then writes an empty name for it.
        record->killer = g_gameData && !killer.empty() ? g_gameData->FindMonsterType(killer) : nullptr;
    }

    std::vector<CovenantTypeRecord> types(std::size_t(in.Count(kMinCovenantTypeBytes, kMaxCovenantTypes)));
    if (!in.ok)
        return refuse("bad covenant type count");
    for (CovenantTypeRecord& type : types)
    {
        // Each remembered value takes 4 bytes, hence the 4 as the smallest element size.
        type.relationMemory.resize(std::size_t(in.Count(4, kMaxRelationMemory)));
        for (float& memory : type.relationMemory)
            memory = in.Float();
        type.appearances = in.Int();
        type.winPoints = in.Float();
        type.eliminations = in.Int();
        type.unrest = in.Int();
        type.unlockPoints = in.Float();
        type.undecided = in.Bool();
        type.unlocked = in.Bool();
        if (!in.ok)
            return refuse("a covenant type record is damaged");
    }

    struct QuestCounts
    {
        std::string name;
        int32_t added = 0;
        int32_t escalated = 0;
    };
    std::vector<QuestCounts> quests(std::size_t(in.Count(kMinQuestBytes, kMaxPersistentQuests)));
    for (QuestCounts& quest : quests)
    {
        quest.name = in.String();
        quest.added = in.Int();
        quest.escalated = in.Int();
    }
    if (!in.ok)
        return refuse("bad persistent quests");

    std::vector<unsigned char> archNemesis;
    // The test is strict: a file whose version equals kVersionArchNemesis has no such record.
    const bool hasArchNemesis = version > kVersionArchNemesis;
    if (hasArchNemesis)
    {
        const int length = in.Int();
        // The length comes from the file, so it is checked against zero and the remaining bytes
        // before anything is copied.
        if (!in.ok || length < 0 || !in.Has(length))
            return refuse("bad arch-nemesis length");
        in.Bytes(archNemesis, length);
    }
    if (!in.ok)
        return refuse("the file ends early");

    // The whole file was read: only now does it replace the record.
    m_fallen = std::move(fallen);
    m_covenantTypes = std::move(types);
    // Quests are matched by name without regard to case, so their order in the file does not
    // matter. A saved quest that is no longer listed is ignored, and a listed quest absent from
    // the file keeps its zero counts. If a name occurs twice in the file, the later counts win.
    for (const QuestCounts& quest : quests)
        for (PersistentQuestRecord& record : m_quests)
            if (record.entry && !quest.name.empty() && CompareNoCase(record.entry->Name(), quest.name) == 0)
            {
                record.addedCount = quest.added;
                record.escalationCount = quest.escalated;
                break;
            }
    if (hasArchNemesis)
    {
        m_archNemesis.Reset();
        m_archNemesis.data.assign(archNemesis.begin(), archNemesis.end());
        // Kept beside the bytes because RestoreArchNemesis passes it to the entity's Load.
        m_archNemesisVersion = version;
    }
    return true;
}

void PersistentWorld::AddCharacterRecord(Player* player, Entity* killer)
{
    if (!player || !player->HasPlayerFlag(kHardcoreFlag))
        return;
    auto record = std::make_unique<FallenCharacterRecord>();
    record->name = player->name;
    record->money = player->GetStat(CharacterStat::Money);
    record->level = player->GetStat(CharacterStat::Level);
    // PickFallenCharacter later filters by this level; without a world it is 0.
    record->placeLevel = g_world ? g_world->GetLevelMonsterLevel(player->position.cell) : 0;
    if (InventoryBase* inventory = player->GetInventory())
        for (int group = 0; group < kGearGroups; ++group)
            record->gear->CopyGroupFrom(*inventory, group);
    // Removes items below Rare from every group except Main, which the loop skips by starting at
    // 1. Main items stay in the record, but TakeFallenCharacterItems does not hand them out.
    for (int group = kFirstItemGroup; group < InventoryBase::kGroupCount; ++group)
        if (InventoryGroup* items = record->gear->GetGroup(group))
            for (int slot = 0; slot < items->GetSlotCount(); ++slot)
                if (const ItemBase* item = items->GetItem(slot); item && item->Rarity < ItemRarity::Rare)
                    items->DeleteItem(slot);
    // The cast yields null for a null killer as well as for one that is not an Actor, and the
    // field is then left as constructed.
    if (const auto* actor = dynamic_cast<const Actor*>(killer))
        record->killer = actor->monsterType;
    m_fallen.push_back(std::move(record));
}

const FallenCharacterRecord* PersistentWorld::GetFallenCharacter(int index) const
{
    // Any index out of range gives null, so the -1 from PickFallenCharacter can be passed on
    // without a test.
    return index >= 0 && index < int(m_fallen.size()) ? m_fallen[std::size_t(index)].get() : nullptr;
}

// Both level bounds are inclusive. Characters with nothing left outside Main are passed over, so
// one whose items have all been taken is not chosen again. Returns an index into m_fallen, or -1
// when nobody qualifies.
int PersistentWorld::PickFallenCharacter(int lowestPlaceLevel, int highestPlaceLevel)
{
    std::vector<int> candidates;
    for (int i = 0; i < int(m_fallen.size()); ++i)
    {
        FallenCharacterRecord& record = *m_fallen[std::size_t(i)];
        if (record.placeLevel >= lowestPlaceLevel && record.placeLevel <= highestPlaceLevel &&
            !ItemsOutsideMain(*record.gear).empty())
            candidates.push_back(i);
    }
    if (candidates.empty())
        return -1;
    return candidates[std::size_t(RandomIndex(int(candidates.size())))];
}

std::string PersistentWorld::GetFallenCharacterName(int index) const
{
    const FallenCharacterRecord* record = GetFallenCharacter(index);
    return record ? record->name : std::string();
}

MonsterType* PersistentWorld::GetFallenCharacterKiller(int index) const
{
    const FallenCharacterRecord* record = GetFallenCharacter(index);
    return record ? record->killer : nullptr;
}

// Appends to out without clearing it and returns how many items were added, which is fewer than
// count when the gear runs short. With remove false the gear still holds the items, so the caller
// must not take ownership of them.
int PersistentWorld::TakeFallenCharacterItems(int index, int count, bool remove, std::vector<ItemBase*>& out)
{
    if (index < 0 || index >= int(m_fallen.size()) || count <= 0)
        return 0;
    Inventory& gear = *m_fallen[std::size_t(index)]->gear;
    std::vector<GearSlot> items = ItemsOutsideMain(gear);
    const int taken = std::min(count, int(items.size()));
    bool bagTaken = false;
    // With 5 items and a count of 2, the first pass swaps place 0 with one of places 0 to 4, and
    // the second swaps place 1 with one of places 1 to 4. No item can therefore be picked twice.
    for (int k = 0; k < taken; ++k)
    {
        // A partial shuffle: each pick comes from the items not picked yet.
        std::swap(items[std::size_t(k)], items[std::size_t(k + RandomIndex(int(items.size()) - k))]);
        const GearSlot& picked = items[std::size_t(k)];
        out.push_back(picked.item);
        if (!remove)
            continue;
        // Empties the slot but must leave the item alive, since its pointer has already gone into
        // out.
        gear.ClearSlot(picked.slot, picked.group);
        picked.item->HandedOut = false; // a new owner may hand it down again
        bagTaken = bagTaken || InventoryBase::BagGroupOfHolderSlot(picked.group, picked.slot) != InventoryBase::kNoGroup;
    }
    // Waits until the loop is done, because the remaining picks still rely on group and slot
    // numbers collected before it.
    if (bagTaken)
        gear.UpdateBagSizes();
    return taken;
}

void PersistentWorld::StoreArchNemesis(Entity* entity)
{
    // Drops the earlier record first, so a null entity simply leaves nothing stored.
    m_archNemesis.Reset();
    if (!entity)
        return;
    // The header precedes the entity's own data, and RestoreArchNemesis reads them back in that
    // order. It names the entry, which is needed to create the entity before its Load can run.
    WriteSaveHeader(*entity, m_archNemesis);
    entity->Save(m_archNemesis);
    m_archNemesisVersion = kFileVersion;
}

namespace
{
// A stored monster made again and added to the game; none when either fails.
Actor* CreateStoredMonster(MonsterType* type, const WorldPos2& position, float facing)
{
    // The caller must have checked g_spawnSystem. Creation gets only the cell; the exact position
    // is set below.
    Actor* monster = g_spawnSystem->CreateMonster(type, kArchNemesisRarity, type->GetMaxLevel(), 0, false, false,
                                                  position.cell, nullptr);
    if (!monster || !g_game)
    {
        delete monster;
        return nullptr;
    }
    monster->SetPosition(position);
    monster->SetDestination(position);
    monster->facing = facing;
    // Until AddEntity succeeds the monster belongs to this function, which deletes it on failure.
    // Afterwards it belongs to the game and has to be removed through DeleteEntity.
    if (g_game->AddEntity(monster, 0, true) < 0)
    {
        delete monster;
        return nullptr;
    }
    return monster;
}
} // namespace

Actor* PersistentWorld::RestoreArchNemesis()
{
    if (m_archNemesis.Size() == 0)
        return nullptr;
    // Rewinds the buffer so that the same record can be restored more than once; success does not
    // clear it.
    m_archNemesis.position = 0;
    CheckedReader in(m_archNemesis);
    const SaveHeader header = ReadSaveHeader(in);
    DatabaseEntry* entry = g_database && !header.entryName.empty() ? g_database->FindEntry(header.entryName) : nullptr;
    // An unreadable header or an unresolved entry drops the record. If only the spawn system is
    // absent, the record is kept for another attempt.
    if (!in.ok || !entry || !g_spawnSystem)
    {
        if (!in.ok || !entry)
            DropDamagedArchNemesis();
        else
            PrintError("The stored arch-nemesis cannot be created again\n");
        return nullptr;
    }
    WorldPos2 position = header.position;
    position.Normalize();
    // A monster comes back as it was made: its type at rarity Unique2 and the type's top level.
    MonsterType* type = g_gameData ? g_gameData->FindMonsterTypeByEntryId(entry->Id()) : nullptr;
    // An entry without a monster type goes through the general entity creation instead.
    Entity* entity = type ? CreateStoredMonster(type, position, header.facing)
                          : g_spawnSystem->CreateEntity(position, header.facing, entry);
    if (!entity)
        return nullptr;
    if (!header.modelName.empty())
        entity->SetModel(header.modelName);
    // Reading continues right behind the header, where StoreArchNemesis let the entity write its
    // data.
    entity->Load(m_archNemesisVersion, m_archNemesis);
    auto* actor = dynamic_cast<Actor*>(entity);
    if (entity->loadFailed)
    {
        DropDamagedArchNemesis();
        actor = nullptr;
    }
    // Covers both a failed load and an entity that is not an Actor. It is already in the game, so
    // it is removed there and the caller gets null; in the second case the stored record stays.
    if (!actor && g_game)
        g_game->DeleteEntity(entity, true);
    return actor;
}

void PersistentWorld::DropDamagedArchNemesis()
{
    // The next save writes the file without the record: its old bytes go aside first.
    const std::string fileName = FileName(m_name);
    const std::string kept = fileName + ".bad";
    MessageBuffer bytes;
    // Copies the file as it stands on disk, not the state in memory. The && chain stops at the
    // first failure, so nothing is written unless the read succeeded.
    const bool keptAside = !m_name.empty() && g_fileSystem && g_fileSystem->ReadUserFile(fileName, bytes) &&
                           g_fileSystem->SafeSave(kept, bytes.Data(), std::size_t(bytes.Size()));
    if (keptAside)
        PrintError(FormatString("Persistent world file %s: its arch-nemesis record is damaged and dropped; the "
                                "file is kept as %s\n",
                                fileName.c_str(), kept.c_str()));
    else
    {
        // Not put aside: the file is not saved over either.
        PrintError(FormatString("Persistent world file %s: its arch-nemesis record is damaged, and the file could "
                                "not be kept as %s: it is not saved over\n",
                                fileName.c_str(), kept.c_str()));
        // Makes Save refuse this world just as it does after a failed Load, which preserves the
        // only copy of the damaged bytes.
        m_refusedName = m_name;
    }
    ClearArchNemesis();
}

void PersistentWorld::ClearArchNemesis()
{
    // An empty buffer is the sign for no stored monster: RestoreArchNemesis returns null and Write
    // stores a length of 0.
    m_archNemesis.Reset();
}
