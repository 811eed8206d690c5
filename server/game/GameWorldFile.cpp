// The world file "chars/NAME.wld": what a saved world needs to come back as it was. The world itself
// is generated again from its stored inputs; the rest follows field by field, newer fields only from
// the version that added them.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "server/FactionSystem.h"
#include "server/PersistentWorld.h"
#include "server/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/game/CheckedReader.h"
#include "server/game/Entity.h"
#include "server/game/EntitySaveHeader.h"
#include "server/game/GameLists.h"
#include "server/game/LevelState.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// The first file version that holds each field. WriteWorld and ReadWorld must test the same
// constant at the same place, or every later field is read shifted. A file of version 184, for
// instance, has archNemesisQuest, but the second one loads as -1 and zombieThreat as 0.
constexpr int kVersionLevelBits = 173;
constexpr int kVersionArchNemesis = 184;
constexpr int kVersionSecondArchNemesis = 192;
constexpr int kVersionZombieThreat = 193;
// The number of start values in the file. No count is written with them, so
// PendingPlayerCovenantSettings::values, which ReadWorld fills place by place, must have the same
// length.
constexpr int kPlayerCovenantValues = 4;
// Beginning quests run one after another from the first level: far fewer than this.
constexpr int kMaxBeginningQuests = 256;
// The smallest a level state record can be: four empty bitsets, four counts or ints and a bool.
constexpr int kMinLevelStateBytes = 36;

// A null entry becomes an empty name, which ReadWorld turns back into null for the win bonus
// covenants.
std::string EntryNameOf(const DatabaseEntry* entry)
{
    return entry ? entry->Name() : std::string();
}

} // namespace

// SaveWorld and LoadWorld both take the name from here, so they always mean the same file for one
// owner.
std::string Game::WorldFileName(const std::string& ownerName)
{
    return MakeSafeFileName("chars", ownerName, "wld");
}

void Game::WriteWorld(MessageBuffer& buffer, int version) const
{
    const World* world = g_world;
    // The faction system, the world quests and entities other than actors are saved without a
    // version argument, so for them an older version can only travel in the buffer.
    if (version < kSavedFileVersion)
        buffer.olderFileVersion = version;
    buffer.WriteInt(version);
    buffer.WriteString(world && world->entry ? world->entry->Name() : std::string());
    buffer.WriteInt(world ? world->difficulty : 0);
    // The seeds travel as unsigned and are cast back on reading, so a negative one survives: -1 is
    // written as 4294967295 and comes back as -1.
    buffer.WriteUInt(world ? uint32_t(world->worldSeed) : 0);
    buffer.WriteUInt(world ? uint32_t(world->secondSeed) : 0);
    buffer.WriteInt(extraLevels);
    buffer.WriteInt(generationOption);
    buffer.WriteString(worldSizeName);
    buffer.WriteInt(int(levelStates.size()));
    for (const LevelState* state : levelStates)
        state->Save(buffer, version);
    if (version >= kVersionLevelBits)
    {
        buffer.WriteBoolVector(firstLevelBits);
        buffer.WriteBoolVector(secondLevelBits);
    }
    buffer.WriteInt(elapsed.days);
    buffer.WriteInt(elapsed.hours);
    buffer.WriteInt(elapsed.minutes);
    buffer.WriteFloat(elapsed.seconds);
    buffer.WriteDouble(hourOfDay);
    buffer.WriteInt(dayOfYear);
    // ReadWorld fills the same five flags from a list in the same order; both lists must change
    // together.
    for (bool flag : {playerLeftFirstLevel, gameOver, rewardsGiven, won, lost})
        buffer.WriteBool(flag);
    buffer.WriteFloat(loseTimeLeft);

    // The count stands before the records in the file, and covenants also holds other kinds, so
    // the AI ones are gathered first and written in a second pass.
    std::vector<const ActorCovenant*> ai;
    for (const Covenant* covenant : covenants)
        if (const auto* actorCovenant = dynamic_cast<const ActorCovenant*>(covenant))
            ai.push_back(actorCovenant);
    buffer.WriteInt(int(ai.size()));
    for (const ActorCovenant* covenant : ai)
        covenant->Save(buffer, version);

    // Only the settings of the player's covenant are kept. ReadWorld cannot apply them directly
    // and parks them in pendingPlayerCovenant.
    const Player* local = GetLocalPlayer();
    const auto* own = local ? dynamic_cast<const PlayerCovenant*>(local->GetCovenant()) : nullptr;
    buffer.WriteBool(own != nullptr);
    if (own)
    {
        // Always writes kPlayerCovenantValues numbers, filling up with 0: a covenant with two
        // start values a and b gives a, b, 0, 0.
        for (int i = 0; i < kPlayerCovenantValues; ++i)
            buffer.WriteUInt(i < int(own->startValues.size()) ? uint32_t(own->startValues[std::size_t(i)]) : 0);
        const int m = int(own->relations.size());
        buffer.WriteInt(m);
        for (int k = 0; k < m; ++k)
            buffer.WriteInt(own->relations[std::size_t(k)].state);
        buffer.WriteInt(m);
        for (int k = 0; k < m; ++k)
            buffer.WriteInt(own->relations[std::size_t(k)].tradeRoute);
        buffer.WriteInt(own->lastValue);
        if (version >= kFirstVersionWithClanKills)
            buffer.WriteInt(own->kills);
    }
    if (g_factionSystem)
        g_factionSystem->Save(buffer);
    else
        buffer.WriteUInt(0);
    if (weather)
        weather->Save(buffer, version);
    else
        buffer.WriteInt(0);
    buffer.WriteStrings(BeginningQuest);
    WriteWorldModifiers(buffer);

    // The entity list has no count: a true stands before each entity and a single false ends the
    // list. Players are left out, as are actors that IsRebuiltOnLoad leaves to their covenants.
    for (const EntitySlot& slot : entities)
    {
        Entity* entity = slot.entity;
        if (!entity || !entity->ShouldSave() || !entity->IsInWorld() || PlayerCast<const Player>(entity) ||
            ActorCovenant::IsRebuiltOnLoad(entity))
            continue;
        buffer.WriteBool(true);
        WriteSaveHeader(*entity, buffer);
        // An actor's record follows the file's version, as its reader does.
        if (auto* actor = dynamic_cast<Actor*>(entity))
            actor->WriteRecord(buffer, version);
        else
            entity->Save(buffer);
    }
    buffer.WriteBool(false);

    // The characters are written as entity ids, with -1 for an empty pointer. They come after the
    // entity list so that on reading the entities they name already exist.
    buffer.WriteInt(int(townNpcs.size()));
    for (const SafePointer& npc : townNpcs)
    {
        const auto* entity = npc.GetAs<Entity>();
        buffer.WriteInt(entity ? entity->entityId : -1);
    }
    SaveRelationships(buffer, version);
    // A free place of the quest list is written as absent.
    buffer.WriteUInt(uint32_t(worldQuests.size()));
    // A quest's place in the list is its index on loading, so free places must be written too and
    // not squeezed out.
    for (const Quest* quest : worldQuests)
    {
        buffer.WriteBool(quest && quest->IsValid());
        if (quest && quest->IsValid())
            quest->Save(buffer);
    }
    buffer.WriteUInt(uint32_t(savedRecords.size()));
    for (const SavedRecord& record : savedRecords)
    {
        buffer.WriteUInt(record.id);
        buffer.WriteBool(record.flag);
        buffer.WriteInt(record.value);
    }
    std::vector<int> masks(levelCovenantPresence.begin(), levelCovenantPresence.end());
    buffer.WriteInts(masks);
    buffer.WriteInt(hardestQuestLevel);
    buffer.WriteString(hardestQuestTitle);
    buffer.WriteInt(strongestMonsterScore);
    buffer.WriteString(strongestMonsterName);
    buffer.WriteInt(questsSolved);
    buffer.WriteInt(questsEnded);
    buffer.WriteInt(questsEndedOther);
    buffer.WriteInt(npcsLost);
    buffer.WriteFloat(economicPoints);
    buffer.WriteFloat(fearPoints);
    buffer.WriteFloat(legendPoints);
    buffer.WriteInt(winKind);
    buffer.WriteInt(defeatReason);
    buffer.WriteBool(winPending);
    // No count is written: winBonusCovenants must have the same number of places when it is read.
    for (const DatabaseEntry* entry : winBonusCovenants)
        buffer.WriteString(EntryNameOf(entry));
    buffer.WriteBool(allianceBonusGiven);
    buffer.WriteBool(warBonusGiven);
    if (version >= kVersionArchNemesis)
        buffer.WriteInt(archNemesisQuest);
    if (version >= kVersionSecondArchNemesis)
        buffer.WriteInt(secondArchNemesisQuest);
    buffer.WriteString(g_persistentWorld ? g_persistentWorld->m_name : std::string());
    if (version >= kVersionZombieThreat)
        buffer.WriteFloat(zombieThreat);
}

// Does nothing before the world has started or without a local player. The whole file is built in
// memory first and handed over in one SafeSave; a failure is only logged, so the caller does not
// learn of it.
void Game::SaveWorld(const std::string& ownerName)
{
    if (!worldStarted || !GetLocalPlayer())
        return;
    MessageBuffer buffer;
    WriteWorld(buffer, kWorldFileVersion);
    const std::string fileName = WorldFileName(ownerName);
    if (!g_fileSystem ||
        !g_fileSystem->SafeSave(fileName, buffer.Data(), std::size_t(buffer.Size())))
        PrintError(FormatString("Could not save the world file %s\n", fileName.c_str()));
}

// A file that is absent, unreadable or empty returns false before ReadWorld runs, so the present
// game state is still untouched then.
bool Game::LoadWorld(const std::string& ownerName)
{
    const std::string fileName = WorldFileName(ownerName);
    MessageBuffer buffer;
    if (!g_fileSystem || !g_fileSystem->ReadUserFile(fileName, buffer) || buffer.Size() == 0)
    {
        PrintError(FormatString("Could not open the world file %s\n", fileName.c_str()));
        return false;
    }
    return ReadWorld(buffer, fileName, true);
}

// Loads straight into this Game, in the order WriteWorld wrote. Once the version is accepted,
// every failure goes through refuse, which resets the game, so a caller that gets false must not
// expect the former world to be there. On success worldCreated is set; worldStarted is left to the
// caller.
bool Game::ReadWorld(MessageBuffer& buffer, const std::string& fileName, bool chosenByPlayer)
{
    ClearEntityReferences();
    buffer.position = 0;
    int version = 0;
    if (!ReadSavedFileVersion(buffer, fileName,
                              chosenByPlayer ? SavedFileOrigin::ChosenByPlayer : SavedFileOrigin::ReadAtStartUp,
                              version))
        return false;
    // The reader and the direct Load(buffer) calls share buffer.position, so they can be mixed
    // freely as long as the order is kept. A failed read shows in ok, which is tested after each
    // group of reads and before the values are relied on.
    CheckedReader in(buffer);
    // Logs the position first, then throws away what was loaded so far. It returns false so that a
    // failing step can be written as one return statement.
    auto refuse = [&](const char* what) {
        PrintError(FormatString("World file %s: %s at byte %d\n", fileName.c_str(), what, buffer.position));
        Reset();
        worldStarted = false;
        return false;
    };
    World* world = g_world;
    if (!world)
        return refuse("no world to load into");

    const std::string worldName = in.String();
    const int difficulty = in.Int();
    const uint32_t seed = in.UInt();
    const uint32_t second = in.UInt();
    extraLevels = in.Int();
    generationOption = in.Int();
    worldSizeName = in.String();
    if (!in.ok)
        return refuse("the world's settings are cut short");
    // Tested before the world is generated. An empty name passes, since WriteWorld writes one when
    // there is no world entry.
    if (!worldName.empty() && g_database && !g_database->FindEntry(worldName))
        return refuse("the world entry is unknown");
    // Must come before the level states, the level bits and the masks, since their sizes and
    // limits are taken from world->LevelCount().
    world->GenerateFromSave(worldName, worldSizeName, difficulty, extraLevels, generationOption, int32_t(seed),
                            int32_t(second));
    // The secret levels hang on a seed of their own, drawn here and not read from the file. They
    // are made again only if it differs from the one the world has now, and before the level count
    // is used for the states.
    const int32_t secretSeed = int32_t(g_random ? g_random->Next(0) : 0);
    if (secretSeed != world->secretSeed)
    {
        world->secretSeed = secretSeed;
        world->CreateSecretLevels();
    }
    CreateLevelStates(world->LevelCount());

    // Count gets the smallest size of one record and an upper limit, so that a damaged number
    // cannot drive the loop.
    const int stateCount = in.Count(kMinLevelStateBytes, World::kMaxLevelsMadeAtOnce + world->LevelCount());
    for (int i = 0; i < stateCount && in.ok; ++i)
    {
        // States beyond the world's levels still have to be read to reach the next field. With 12
        // states in the file and 10 levels, the last two go into scratch and are dropped.
        LevelState scratch;
        LevelState* state = i < int(levelStates.size()) ? levelStates[std::size_t(i)] : &scratch;
        if (!state->Load(buffer, version))
            in.Fail();
    }
    if (!in.ok)
        return refuse("bad level states");
    if (version >= kVersionLevelBits)
    {
        buffer.ReadBoolVector(firstLevelBits, true);
        buffer.ReadBoolVector(secondLevelBits, true);
    }
    // Fits the bits to the generated world whatever the file held: 8 saved bits for 10 levels gain
    // two false ones, and a longer list is cut.
    firstLevelBits.resize(std::size_t(world->LevelCount()), false);
    secondLevelBits.resize(std::size_t(world->LevelCount()), false);
    elapsed.days = in.Int();
    elapsed.hours = in.Int();
    elapsed.minutes = in.Int();
    elapsed.seconds = in.Float();
    // Values out of range are pulled in, not refused: day 400 becomes 359, the last of a year of
    // 360 days counted from 0.
    hourOfDay = std::clamp(in.Double(), 0.0, 24.0);
    dayOfYear = std::clamp(in.Int(), 0, 359);
    for (bool* flag : {&playerLeftFirstLevel, &gameOver, &rewardsGiven, &won, &lost})
        *flag = in.Bool();
    loseTimeLeft = in.Float();
    if (!in.ok)
        return refuse("the clock is cut short");

    const int covenantCount = in.Count(1, kMaxSavedCovenants);
    if (!in.ok)
        return refuse("bad covenant count");
    // The old covenants go first, so that the saved ones take places from 0 in file order;
    // relations are kept by that index.
    DeleteAllPointers(covenants);
    for (int i = 0; i < covenantCount; ++i)
    {
        auto* covenant = new ActorCovenant;
        // Added before it is loaded, so a covenant whose record fails is already in the list that
        // Reset clears and does not leak.
        AddCovenant(covenant);
        if (!covenant->Load(buffer, version))
            return refuse("bad covenant record");
        covenant->RecalculateStats();
    }

    if (in.Bool())
    {
        // Filled in a local first and marked pending at the end. The relation numbers are kept as
        // text here, so a state of 2 becomes "2".
        PendingPlayerCovenantSettings pending;
        for (int& value : pending.values)
            value = int(in.UInt());
        const int m = in.Count(4, CovenantBase::kMaxCovenants);
        for (int k = 0; k < m; ++k)
            pending.firstList.push_back(std::to_string(in.Int()));
        const int m2 = in.Count(4, CovenantBase::kMaxCovenants);
        for (int k = 0; k < m2; ++k)
            pending.secondList.push_back(std::to_string(in.Int()));
        pending.lastValue = in.Int();
        // An older world kept no clan kills: the count starts again from 0.
        pending.kills = version >= kFirstVersionWithClanKills ? std::max(0, in.Int()) : 0;
        pending.pending = true;
        pendingPlayerCovenant = pending;
    }
    if (!in.ok)
        return refuse("bad player covenant settings");
    // The player's clan comes back after the AI covenants, in the place it had: their relations toward
    // it are the file's, not new ones.
    if (pendingPlayerCovenant.pending)
        for (Covenant* covenant : covenants)
            if (auto* ai = dynamic_cast<ActorCovenant*>(covenant);
                ai && int(covenants.size()) < int(ai->relations.size()))
                ai->keptRelationIndex = int(covenants.size());
    {
        // The block is in the file even when this game has no faction system, so a temporary one
        // reads past it and is then freed.
        std::unique_ptr<FactionSystem> scratch(g_factionSystem ? nullptr : new FactionSystem);
        if (!(g_factionSystem ? g_factionSystem : scratch.get())->Load(buffer))
            return refuse("bad faction block");
    }
    if (weather && !weather->Load(buffer, version))
        return refuse("bad weather record");
    // Read into a local list, so BeginningQuest is replaced only when every name has been read.
    std::vector<std::string> beginning(std::size_t(in.Count(1, kMaxBeginningQuests)));
    for (std::string& name : beginning)
        name = in.String();
    if (!in.ok)
        return refuse("bad beginning quests");
    BeginningQuest = beginning;
    if (!ReadWorldModifiers(buffer))
        return refuse("bad world modifiers");
    // The file holds the modifiers but not their effects on the game. ReadWorldModifiers has just
    // cleared the old effects, so activating here applies each one once, before the first entity
    // is made.
    ActivateWorldModifiers();

    // The file's actors are made alike until they read their records.
    const Actor::SharedBareReckoning sharedReckoning;
    // Ends at the false that closes the list. A failed read may end it too, which is why in.ok is
    // tested after the loop.
    while (in.Bool())
    {
        if (!in.Has(SaveHeader::kMinBytes))
            return refuse("an entity record is cut short");
        const SaveHeader header = ReadSaveHeader(in);
        // The entry decides which class is made, and that class alone knows how long its record
        // is. With no entry there is no way to find the next entity, so the whole file is refused.
        DatabaseEntry* entry = g_database && !header.entryName.empty() ? g_database->FindEntry(header.entryName) : nullptr;
        if (!in.ok || !entry)
            return refuse(FormatString("an entity of an unknown entry (\"%s\"), whose record cannot be skipped",
                                       header.entryName.c_str())
                              .c_str());
        Entity* entity = SpawnSystem::NewEntityForEntry(entry);
        entity->SetEntry(entry);
        if (!header.modelName.empty())
            entity->SetModel(header.modelName);
        WorldPos2 position = header.position;
        position.Normalize();
        entity->SetPosition(position);
        entity->SetDestination(position);
        entity->facing = header.facing;
        // Back in its saved slot where that is free, so that the file's ids and references stay as they were.
        const bool added = AddEntity(entity, 0, true, header.id) >= 0;
        // A refused entity still reads its record, so the rest of the file stays in step.
        entity->Load(version, buffer);
        // RemoveEntity only takes the entity out of the game; deleting it is done here. It must be
        // out before refuse calls Reset, or Reset would meet a deleted entity.
        if (entity->loadFailed)
        {
            // Its record could not be read: what follows is out of step, so the file is refused.
            if (added)
                RemoveEntity(entity);
            delete entity;
            return refuse("a damaged entity record");
        }
        if (!added)
        {
            delete entity;
            continue;
        }
        // Runs after Load, so OnAdded sees the loaded state. The id and covenant index are set
        // last, so the header's values win over any that adding or loading put there.
        entity->OnAdded(false);
        entity->uniqueId = header.id;
        entity->covenantIndex = header.covenantIndex;
    }
    if (!in.ok)
        return refuse("the entity list is cut short");
    // Members must stand under their saved ids before the references are resolved, or a reference
    // to one of them would find nobody.
    for (Covenant* covenant : covenants)
        if (auto* ai = dynamic_cast<ActorCovenant*>(covenant))
            ai->PlaceMembersUnderSavedIds();
    ResolveEntityReferences();

    const int npcCount = in.Count(4, kEntitySlots);
    townNpcs.assign(std::size_t(npcCount), SafePointer());
    for (SafePointer& npc : townNpcs)
        ReadEntityReference(npc, true, buffer);
    if (!in.ok)
        return refuse("bad town characters");
    if (!LoadRelationships(buffer, version))
        return refuse("bad relationship block");
    PlaceWorldGates(true);
    PlaceTownStashes();

    const uint32_t questCount = in.UInt();
    // The count is limited before it is multiplied, so a damaged value such as 4000000000 cannot
    // overflow the int. Each place takes at least the four bytes of its present flag.
    if (!in.Has(int(std::min<uint32_t>(questCount, uint32_t(kEntitySlots)) * 4)) || questCount > uint32_t(kEntitySlots))
        return refuse("bad world quest count");
    DeleteAllPointers(worldQuests);
    worldQuests.assign(questCount, nullptr);
    for (uint32_t i = 0; i < questCount; ++i)
    {
        if (!in.Bool())
            continue;
        auto* quest = new Quest;
        // The quest gets its index and its place in the list before it loads, so a failed one is
        // cleaned up with the list. Absent places stay null.
        quest->index = int(i);
        worldQuests[i] = quest;
        if (!quest->Load(buffer, version))
            return refuse("a damaged world quest record");
    }
    if (!in.ok)
        return refuse("bad world quest list");
    const uint32_t recordCount = in.UInt();
    // An id, a flag and a value of four bytes each: 10 records need 120 bytes. The limit on
    // recordCount is tested first, so the product below stays in range.
    constexpr int kRecordBytes = 12;
    if (!in.ok || recordCount > uint32_t(kEntitySlots) || !in.Has(int(recordCount) * kRecordBytes))
        return refuse("bad record count");
    savedRecords.assign(recordCount, SavedRecord{});
    for (SavedRecord& record : savedRecords)
    {
        record.id = in.UInt();
        record.flag = in.Bool();
        record.value = in.Int();
    }
    const int maskCount = in.Count(4, World::kMaxLevelsMadeAtOnce + world->LevelCount());
    levelCovenantPresence.clear();
    for (int i = 0; i < maskCount; ++i)
        levelCovenantPresence.push_back(in.UInt());
    hardestQuestLevel = in.Int();
    hardestQuestTitle = in.String();
    strongestMonsterScore = in.Int();
    strongestMonsterName = in.String();
    questsSolved = in.Int();
    questsEnded = in.Int();
    questsEndedOther = in.Int();
    npcsLost = in.Int();
    economicPoints = in.Float();
    fearPoints = in.Float();
    legendPoints = in.Float();
    winKind = in.Int();
    defeatReason = in.Int();
    winPending = in.Bool();
    for (const DatabaseEntry*& entry : winBonusCovenants)
    {
        const std::string name = in.String();
        // A name that is unknown, or whose entry is no covenant definition, leaves the place null
        // and does not refuse the file. The name is read in any case, to stay in step.
        DatabaseEntry* found = g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
        entry = found && g_gameData && g_gameData->FindCovenantDefinitionByEntry(found) ? found : nullptr;
    }
    allianceBonusGiven = in.Bool();
    warBonusGiven = in.Bool();
    archNemesisQuest = version >= kVersionArchNemesis ? in.Int() : -1;
    secondArchNemesisQuest = version >= kVersionSecondArchNemesis ? in.Int() : -1;
    const std::string persistentName = in.String();
    zombieThreat = version >= kVersionZombieThreat ? in.Float() : 0.0f;
    if (!in.ok)
        return refuse("the file ends early");
    // Switched only after the last field has been read, so a refused file does not select another
    // persistent world.
    if (g_persistentWorld)
    {
        g_persistentWorld->SelectWorld(persistentName);
        g_persistentWorld->Load();
    }
    // Last, so that no id read above can name a member made again under a new one (a file that kept
    // no member ids, or a member that had no actor when it was saved).
    for (Covenant* covenant : covenants)
        if (auto* ai = dynamic_cast<ActorCovenant*>(covenant))
            ai->RestoreMembers();
    // After RestoreMembers, so that leaders who were only just made again can be found.
    for (Quest* quest : worldQuests)
        if (quest)
            quest->BindCovenantLeaders();
    worldCreated = true;
    return true;
}
