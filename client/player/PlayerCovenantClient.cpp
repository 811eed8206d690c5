/*
 * Mirrors the player's own covenant from the server's record and writes its lasting state back for
 * the connect message. ReadUpdate takes the fields in a fixed order and hands the member slots and
 * the potential recruit to two helpers; a false from the inventory or either helper ends the read,
 * while fields taken before it stay applied. The number of member slots is set in the constructor
 * and bounds what a record may name. Members are updated in place and deleted once a record leaves
 * them out.
 */
#include "client/player/PlayerCovenantClient.h"

#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/InventoryClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "net/RecordArray.h"
#include "ui/WorldMap.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
constexpr const char* kDefinitionName = "ClanPlayer";
constexpr const char* kAlarmSoundName = "Sounds/alarm.ogg";
constexpr const char* kStartedRaidSoundName = "Sounds/startedRaid.ogg";
// In the order of the Sound enum from kTreatyRequestSound on, because the constructor adds the
// position here to that value.
constexpr const char* kSoundKeys[] = {"SoundNameTreatyRequest", "SoundNameTauntMessage", "SoundNameDeclaredWar"};
// A home level a record may name: far above any world's level count, low enough that a damaged index
// cannot make the world model grow without end.
constexpr int kMaxLevelIndex = 65536;
// The least a present slot takes in the plain forms: its presence and the recruit's first two ints.
constexpr int kMinSlotBits = 1;
constexpr int kMinSlotBytes = 4;

const DeltaRecord* RecruitSchema()
{
    return g_gameClient ? g_gameClient->GetNetSchema(RecruitClient::kReplicatedKind) : nullptr;
}

// Opens one element of a record array: its presence (a nested record in delta mode).
bool BeginElement(MessageBuffer& buffer)
{
    // In delta mode this opens a nested record, so each call needs its EndElement even when the
    // element turns out absent; in plain mode a single bool tells.
    return InDeltaMode(buffer) ? buffer.delta->BeginObjectRead(RecruitSchema()) : buffer.ReadBool();
}

void EndElement(MessageBuffer& buffer)
{
    if (InDeltaMode(buffer))
        buffer.delta->EndNested();
}

// A name handed to the resource manager: only a relative path inside the assets.
bool IsSafeAssetName(const std::string& name)
{
    // Refuses names starting at a root and those with a colon, such as a drive letter.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Walks the name part by part, split at either slash, and refuses one that is exactly "..". So
    // "Sounds/../x.ogg" is refused, while "Sounds/a..b.ogg" passes because its dots are inside a
    // longer part.
    while (start <= name.size())
    {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        // On the last part end is the length of the name, so start becomes one more and the loop
        // stops.
        start = end + 1;
    }
    return true;
}

// An empty name is skipped silently, so a game may leave a sound key unset; a refused name is
// logged. In both cases the handle stays as it was.
void RequestSound(const std::string& name, ResourceHandle& handle)
{
    if (!g_resourceManager || name.empty())
        return;
    if (!IsSafeAssetName(name))
    {
        PrintError(FormatString("Covenant sound name %s is not a path inside the assets; not loaded\n", name.c_str()));
        return;
    }
    g_resourceManager->Request(name, handle);
}
} // namespace

PlayerCovenantClient::PlayerCovenantClient()
    : worldResults(kWorldResults), lastWorldResults(kWorldResults), potentialRecruit(std::make_unique<RecruitClient>())
{
    inventory = new InventoryClient;
    // The setting is held to 0 to kMaxRecruitSlots: -3 gives no slots, 5000 gives 1024.
    // ReadRecruitSlots takes this size as the most members a record may name, so without game data
    // a record naming any member is refused.
    recruitSlots.assign(std::size_t(g_gameData ? std::max(0, std::min(g_gameData->MaxRecruits, kMaxRecruitSlots)) : 0),
                        nullptr);
    raidPosition.cell = -1;
    RequestSound(kAlarmSoundName, sounds[kAlarmSound]);
    for (int i = 0; i < 3 && g_gameData; ++i)
        RequestSound(g_gameData->GetSystemString(kSoundKeys[i]), sounds[kTreatyRequestSound + i]);
    RequestSound(kStartedRaidSoundName, sounds[kStartedRaidSound]);
    SetDefinitionByName(kDefinitionName);
    ResetWorldData();
}

PlayerCovenantClient::~PlayerCovenantClient()
{
    ResetWorldData();
    // The slots own their recruits through plain pointers, so they must be deleted here by hand.
    for (RecruitClient*& recruit : recruitSlots)
    {
        delete recruit;
        recruit = nullptr;
    }
    if (g_resourceManager)
        for (ResourceHandle& sound : sounds)
            sound.Release();
    delete inventory;
    inventory = nullptr;
}

// Used by both the constructor and the destructor, so it must work on an object without any offers
// or members. It keeps the members and the inventory.
void PlayerCovenantClient::ResetWorldData()
{
    for (int i = 0; i < kHistoryParts; ++i)
        historyMin[i] = historyMax[i] = 0;
    for (int i = 0; i < kInfluenceParts; ++i)
        influenceMin[i] = influenceMax[i] = 0;
    nextHistorySample = GameTime();
    huntTimeLeft = forageTimeLeft = waitBeforeNextActivity = 0.0f;
    // A full lifestone and the -1 values below mean that nothing has been noticed or announced
    // yet.
    lastLifestoneFraction = 1.0f;
    beingRaided = beingAttacked = raiding = hunting = foraging = onExpedition = false;
    leadingAnnounced = topRankedAnnounced = -1;
    // Empties the items of each offer but keeps the list's length, which is one entry per covenant
    // index.
    for (IncomingOffer& offer : incomingOffers)
        offer.offer.items.clear();
    statements.clear();
    ignoredCovenants.clear();
    foodUsePerHour = 0;
}

RecruitBase* PlayerCovenantClient::GetRecruit(int recruitIndex) const
{
    return GetRecruitSlot(recruitIndex);
}

// Gives null both for an index out of range and for an empty slot, so callers need only one test.
RecruitClient* PlayerCovenantClient::GetRecruitSlot(int slot) const
{
    return slot >= 0 && slot < int(recruitSlots.size()) ? recruitSlots[std::size_t(slot)] : nullptr;
}

// Matches by entity number, not by pointer, so it does not matter which object stands for the
// entity.
int PlayerCovenantClient::FindRecruitIndex(const EntityClient* entity) const
{
    if (!entity)
        return -1;
    for (std::size_t i = 0; i < recruitSlots.size(); ++i)
        if (recruitSlots[i] && recruitSlots[i]->entityId == entity->entityId)
            return int(i);
    return -1;
}

// The candidate object always exists; an entityId of -1 says there is no candidate. That test
// comes first so an entity whose own number is -1 does not match.
bool PlayerCovenantClient::IsPotentialRecruit(const EntityClient* entity) const
{
    return potentialRecruit->entityId != -1 && entity && potentialRecruit->entityId == entity->entityId;
}

bool PlayerCovenantClient::ReadUpdate(MessageBuffer& buffer)
{
    name = buffer.ReadString();
    // Remembered before the new value is read, so the level is created and revealed only when the
    // home moves, not with each message.
    const int homeLevel = home.cell;
    home.cell = buffer.ReadInt();
    home.x = buffer.ReadFloat();
    home.y = buffer.ReadFloat();
    if (home.cell != homeLevel && home.cell >= 0 && home.cell < kMaxLevelIndex)
    {
        // Before the world is generated (the join's record templates) there is no level to add to; a
        // world without town areas (the title screen's) makes none.
        if (g_world && g_world->generated && !g_world->townAreas.empty())
            g_world->CreateLevel(home.cell, -1, -1, true);
        if (g_worldMap)
            g_worldMap->RevealLevel(home.cell);
    }
    raidPosition.cell = buffer.ReadInt();
    raidPosition.x = buffer.ReadFloat();
    raidPosition.y = buffer.ReadFloat();
    index = buffer.ReadInt();
    if (!inventory->Read(buffer, false, true, 0))
    {
        PrintError("Damaged player covenant record: its inventory; the rest of the message is dropped\n");
        return false;
    }
    const int members = buffer.ReadInt();
    // The help topic is shown only when the count changes to something above zero, not with each
    // record.
    if (members > 0 && members != memberCount && g_gameClient && g_gameClient->GetLocalPlayer())
        g_gameClient->GetLocalPlayer()->ShowHelpTopic("YourRecruits");
    if (members != memberCount)
        LogDeveloper(FormatString("The covenant has %d members\n", members));
    memberCount = members;
    // Read before the results below, in the order of the record; after a failure the position in
    // the buffer cannot be relied on, so nothing more is taken.
    if (!ReadRecruitSlots(buffer))
        return false;
    // Only the change since the last record is added, so what the client has in worldResults
    // beyond the server's count is kept. With 10 here, 4 last time and 6 now, the result is 12,
    // and 6 is remembered.
    for (int i = 0; i < kWorldResults; ++i)
    {
        const int value = buffer.ReadInt();
        if (value != lastWorldResults.Get(i))
        {
            // The server's counts are a peer's: the difference is taken in 64 bits and held to an int.
            const int64_t sum = int64_t(worldResults.Get(i)) + int64_t(value) - int64_t(lastWorldResults.Get(i));
            // Held to the int range before narrowing, as a sum beyond it would not fit the cast.
            worldResults.Set(i, int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max())));
            lastWorldResults.Set(i, value);
        }
    }
    stats.Set(int(CovenantStat::MaxNPCs), buffer.ReadInt());
    stats.Set(int(CovenantStat::MaxLifeStone), buffer.ReadInt());
    stats.Set(int(CovenantStat::Money), buffer.ReadInt());
    stats.Set(int(CovenantStat::Food), buffer.ReadInt());
    eliminated = buffer.ReadBool();
    beingRaided = buffer.ReadBool();
    beingAttacked = buffer.ReadBool();
    raiding = buffer.ReadBool();
    raidTarget = buffer.ReadInt();
    hunting = buffer.ReadBool();
    foraging = buffer.ReadBool();
    onExpedition = buffer.ReadBool();
    huntTimeLeft = buffer.ReadFloat();
    forageTimeLeft = buffer.ReadFloat();
    expeditionTimeLeft = buffer.ReadFloat();
    waitBeforeNextActivity = buffer.ReadFloat();
    SetHealth(buffer.ReadInt());
    SetMaxHealth(buffer.ReadInt());
    foodUsePerHour = buffer.ReadInt();
    return ReadPotentialRecruit(buffer);
}

// Marks all members stale, clears the mark on those the record carries, then deletes the rest.
// With slots 0, 1 and 2 filled and a record of two elements whose second is absent, slot 0 is
// updated and slots 1 and 2 are emptied.
bool PlayerCovenantClient::ReadRecruitSlots(MessageBuffer& buffer)
{
    // The count is limited to the slots there are, which keeps the indexing below in range; a
    // negative result means it was refused.
    const int count = BeginRecordArrayRead(buffer, int(recruitSlots.size()), kMinSlotBits, kMinSlotBytes);
    if (count < 0)
    {
        EndRecordArray(buffer);
        PrintError(FormatString("Player covenant record names more members than its %d slots; the rest of the "
                                "message is dropped\n",
                                int(recruitSlots.size())));
        return false;
    }
    for (RecruitClient* recruit : recruitSlots)
        if (recruit)
            recruit->stale = true;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i)
    {
        if (BeginElement(buffer))
        {
            // A reference to the slot's pointer, so a new recruit is stored at once and owned by
            // the slot even if its read fails. An existing one is reused, so pointers to it stay
            // valid over updates.
            RecruitClient*& recruit = recruitSlots[std::size_t(i)];
            if (!recruit)
                recruit = new RecruitClient;
            ok = recruit->ReadUpdate(buffer);
            recruit->stale = false;
        }
        // Runs for absent and damaged elements too, since BeginElement opened the nested record
        // either way.
        EndElement(buffer);
    }
    EndRecordArray(buffer);
    // Returns before the deletion below, so a damaged record does not remove members it failed to
    // mention.
    if (!ok)
    {
        PrintError("Damaged member record in the player covenant record; the rest of the message is dropped\n");
        return false;
    }
    for (RecruitClient*& recruit : recruitSlots)
        if (recruit && recruit->stale)
        {
            delete recruit;
            recruit = nullptr;
        }
    return true;
}

// The candidate travels as an array of at most one element. A count of 0 is valid and means no
// candidate; only a refused count or a failed element read gives false.
bool PlayerCovenantClient::ReadPotentialRecruit(MessageBuffer& buffer)
{
    const int count = BeginRecordArrayRead(buffer, 1, kMinSlotBits, kMinSlotBytes);
    bool ok = count >= 0;
    bool present = false;
    if (count == 1)
    {
        present = BeginElement(buffer);
        if (present)
            ok = potentialRecruit->ReadUpdate(buffer);
        EndElement(buffer);
    }
    EndRecordArray(buffer);
    // The object is kept and only its number cleared, because IsPotentialRecruit reads it without
    // a null test.
    if (!present)
        potentialRecruit->entityId = -1;
    if (!ok)
        PrintError("Damaged potential recruit in the player covenant record; the rest of the message is dropped\n");
    return ok;
}

// With a shared covenant nothing at all is written. Otherwise each optional block follows a bool
// saying whether it is there, so the reader can tell a short message from a full one.
void PlayerCovenantClient::WriteConnectData(MessageBuffer& buffer) const
{
    if (g_gameData && g_gameData->PlayersShareCovenant)
        return;
    buffer.WriteString(GetName());
    buffer.WriteBool(globalFileLoaded);
    if (globalFileLoaded)
        inventory->Write(buffer, true);
    buffer.WriteBool(characterDataPresent);
    if (!characterDataPresent)
        return;
    // The count is of the pairs that follow, whatever count the last record named.
    int present = 0;
    for (const RecruitClient* recruit : recruitSlots)
        present += recruit ? 1 : 0;
    buffer.WriteInt(present);
    // Each record goes with its slot number because empty slots are skipped: with slots 0 and 3
    // filled, the count 2 is followed by 0 and its record, then 3 and its record.
    for (std::size_t i = 0; i < recruitSlots.size(); ++i)
        if (const RecruitClient* recruit = recruitSlots[i])
        {
            buffer.WriteInt(int(i));
            recruit->WriteConnectRecord(buffer);
        }
    for (int i = 0; i < kStatCount; ++i)
        buffer.WriteInt(stats.Get(i));
    buffer.WriteInt(GetHealth());
    buffer.WriteInt(GetMaxHealth());
    buffer.WriteFloat(huntTimeLeft);
    buffer.WriteFloat(forageTimeLeft);
    buffer.WriteFloat(expeditionTimeLeft);
    buffer.WriteFloat(waitBeforeNextActivity);
    raidPosition.Write(buffer);
}

// A level of -1 means there is no position to show: no expedition, or no away member whose entity
// the client has.
WorldPos2 PlayerCovenantClient::GetExpeditionPosition() const
{
    WorldPos2 position;
    position.cell = -1;
    position.x = position.y = 0.0f;
    if (!onExpedition)
        return position;
    // Takes the first away member with an entity; one without is passed over, so a later member
    // can still give the position.
    for (const RecruitClient* recruit : recruitSlots)
        if (recruit && recruit->away)
            if (const EntityClient* entity = recruit->GetEntity())
                return entity->position;
    return position;
}

// Without a game client the count is 0, so loops over the covenants do not run and GameCovenant's
// null is not reached through them.
int PlayerCovenantClient::GameCovenantCount() const
{
    return g_gameClient ? g_gameClient->GetCovenantCount() : 0;
}

const CovenantBase* PlayerCovenantClient::GameCovenant(int i) const
{
    return g_gameClient ? g_gameClient->GetCovenant(i) : nullptr;
}
