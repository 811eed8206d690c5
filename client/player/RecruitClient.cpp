/*
 * Carries a covenant member through the server's update, the connect message and the saved stream,
 * each with its own field order, and turns it into display text. ReadUpdate ends by calling
 * RefreshTexts, which caches strings from the member's entity; that entity is looked up by
 * entityId on each use, and the cached name serves when the lookup gives none. GetPersonalityText
 * weighs the time in knownSince against the list position of each trait.
 */
#include "client/player/RecruitClient.h"

#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/InventoryClient.h"
#include "client/LocalPlayerAccess.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "net/RecordArray.h"

#include <algorithm>

namespace
{
// ReadUpdate and WriteConnectRecord both handle one bool per element in this order, so reordering
// the array changes both records.
constexpr uint32_t kInfectionBits[] = {RecruitBase::kInfected, RecruitBase::kCarrier, RecruitBase::kInfectionStage2,
                                       RecruitBase::kInfectionStage3};
// The least an element takes, so that a count never claims more than the data holds: an id is one int
// (a flag bit and 16 bits packed, 4 bytes), a relationship a float and three ints.
constexpr int kIdBitsPacked = 17;
constexpr int kIdBytes = 4;
constexpr int kRelationshipBitsPacked = 4 * 17;
constexpr int kRelationshipBytes = 16;
constexpr int kSpouseKind = 1;

// A refused count leaves ids as it was, and the array is still closed before false is returned.
bool ReadIds(MessageBuffer& buffer, std::vector<int>& ids)
{
    const int count = BeginRecordArrayRead(buffer, RecruitClient::kMaxListEntries, kIdBitsPacked, kIdBytes);
    if (count >= 0)
    {
        ids.resize(std::size_t(count));
        for (int& id : ids)
            id = buffer.ReadInt();
    }
    EndRecordArray(buffer);
    return count >= 0;
}

void WriteIds(MessageBuffer& buffer, const std::vector<int>& ids)
{
    buffer.WriteUInt(uint32_t(ids.size()));
    for (int id : ids)
        buffer.WriteInt(id);
}

int LevelOf(const EntityClient& entity)
{
    return entity.record.level;
}
} // namespace

RecruitClient::RecruitClient()
{
    // ReadUpdate and WriteConnectRecord use the inventory without a null test, so it must exist
    // from construction on.
    inventory = std::make_unique<InventoryClient>();
}

RecruitClient::~RecruitClient() = default;

bool RecruitClient::ReadUpdate(MessageBuffer& buffer)
{
    definition = buffer.ReadInt();
    rarity = buffer.ReadInt();
    if (!stats.Read(buffer) || !inventory->Read(buffer, false, false, 0))
    {
        PrintError("Damaged recruit record in the covenant update: its stats or inventory\n");
        return false;
    }
    entityId = buffer.ReadInt();
    bool ok = ReadIds(buffer, enhancements) && ReadIds(buffer, personalities);
    nameSeed = buffer.ReadUInt();
    ok = ok && ReadIds(buffer, skillEntryIds);
    if (ok)
    {
        const int count = BeginRecordArrayRead(buffer, kMaxListEntries, kRelationshipBitsPacked, kRelationshipBytes);
        ok = count >= 0;
        if (ok)
        {
            const std::size_t old = relationships.size();
            relationships.resize(std::size_t(count));
            for (std::size_t i = 0; i < relationships.size(); ++i)
            {
                Relationship& r = relationships[i];
                // Taken before the read overwrites it; a slot that resize has just added counts as
                // kind 0.
                const int before = i < old ? r.kind : 0;
                r.opinion = buffer.ReadFloat();
                r.kind = buffer.ReadInt();
                r.status = buffer.ReadInt();
                r.member = buffer.ReadInt();
                // Only a change to or from the spouse kind drops the group: 0 to 1 or 1 to 2 does,
                // 2 to 3 doesn't.
                if ((before == kSpouseKind) != (r.kind == kSpouseKind))
                    cachedRelationGroup = -1;
            }
        }
        EndRecordArray(buffer);
    }
    if (!ok)
    {
        PrintError("Damaged recruit record in the covenant update: a list longer than the data\n");
        return false;
    }
    for (uint32_t bit : kInfectionBits)
        infectionFlags = buffer.ReadBool() ? infectionFlags | bit : infectionFlags & ~bit;
    insanity = buffer.ReadFloat();
    morale = buffer.ReadFloat();
    guardPost.cell = buffer.ReadInt();
    guardPost.x = buffer.ReadFloat();
    guardPost.y = buffer.ReadFloat();
    activity = buffer.ReadInt();
    equipmentLocked = buffer.ReadBool();
    away = buffer.ReadBool();
    RefreshTexts();
    return true;
}

void RecruitClient::WriteConnectRecord(MessageBuffer& buffer) const
{
    buffer.WriteInt(definition);
    buffer.WriteInt(rarity);
    stats.Write(buffer);
    inventory->Write(buffer, false);
    WriteIds(buffer, enhancements);
    WriteIds(buffer, personalities);
    buffer.WriteUInt(nameSeed);
    WriteIds(buffer, skillEntryIds);
    buffer.WriteUInt(uint32_t(relationships.size()));
    for (const Relationship& r : relationships)
    {
        buffer.WriteFloat(r.opinion);
        buffer.WriteInt(r.kind);
        buffer.WriteInt(r.status);
        buffer.WriteInt(r.member);
    }
    for (uint32_t bit : kInfectionBits)
        buffer.WriteBool((infectionFlags & bit) != 0);
    buffer.WriteFloat(insanity);
    buffer.WriteFloat(morale);
    buffer.WriteInt(guardPost.cell);
    buffer.WriteFloat(guardPost.x);
    buffer.WriteFloat(guardPost.y);
    buffer.WriteBool(away);
    buffer.WriteInt(activity);
    buffer.WriteBool(equipmentLocked);
}

// The field order must match Read. No version is tested here, so all the fields are written, and
// Read takes all of them back only from version 187 on.
void RecruitClient::Write(MessageBuffer& buffer) const
{
    RecruitBase::Write(buffer);
    knownSince.Write(buffer);
    buffer.WriteFloat(insanity);
    buffer.WriteFloat(morale);
    buffer.WriteBool(away);
    buffer.WriteInt(activity);
    buffer.WriteBool(equipmentLocked);
}

bool RecruitClient::Read(int version, MessageBuffer& buffer, const std::string& source)
{
    if (!RecruitBase::Read(version, buffer, source))
        return false;
    // The tests follow the stream's order, not the version numbers, and mix > with >=. Version 170
    // has knownSince, insanity, morale and away; version 168 has the same without morale. A field
    // the file lacks keeps its current value.
    if (version > kVersionKnownSince)
        knownSince.Read(buffer);
    if (version > kVersionInsanity)
        insanity = buffer.ReadFloat();
    if (version >= kVersionMorale)
        morale = buffer.ReadFloat();
    if (version > kVersionAway)
        away = buffer.ReadBool();
    if (version > kVersionActivity)
        activity = buffer.ReadInt();
    if (version > kVersionEquipLock)
        equipmentLocked = buffer.ReadBool();
    return true;
}

EntityClient* RecruitClient::GetEntity() const
{
    return entityId >= 0 && g_gameClient ? g_gameClient->GetEntity(entityId) : nullptr;
}

std::string RecruitClient::GetName() const
{
    std::string name;
    AppendName(name);
    return name;
}

// Adds to out without clearing it. An empty displayName counts as no name and falls through to the
// next source; if all three fail, out is unchanged.
void RecruitClient::AppendName(std::string& out) const
{
    if (const EntityClient* entity = GetEntity(); entity && !entity->displayName.empty())
        out += entity->displayName;
    else if (!cachedName.empty())
        out += cachedName;
    else if (const DatabaseEntry* entry =
                 g_database && definition >= 0 ? g_database->GetEntryById(definition) : nullptr)
        out += entry->Name();
}

void RecruitClient::RefreshTexts()
{
    const EntityClient* entity = GetEntity();
    if (!entity)
        return;
    const int level = LevelOf(*entity);
    if (!tooltipText.empty() && level == cachedLevel)
        return;
    cachedName = entity->displayName;
    shortText = cachedName;
    // An entity named Ada at level 12 gives Ada, a line break and $$LevelAbrev$$ 12; the key is
    // left unresolved here.
    tooltipText = cachedName + "\n" + FormatString("$$LevelAbrev$$ %d", level);
    cachedLevel = level;
    // Timed effects count down in the tooltip: rebuild it on the next update.
    const auto& effects = entity->record.statusEffects;
    // Runs after cachedLevel is set, since that assignment would otherwise overwrite the -1.
    if (std::any_of(effects.begin(), effects.end(), [](const auto& e) { return e.secondsLeft > 0; }))
        cachedLevel = -1;
}

std::string RecruitClient::GetPersonalityText(const LocalPlayerAccess* player, bool leaveOutTitle,
                                              bool withDescriptions) const
{
    std::string text = leaveOutTitle ? std::string() : std::string("$$PersonalityTitle$$:");
    // Days, hours and minutes become minutes, then seconds: 1 day, 2 hours, 3 minutes and 4
    // seconds give 1563 minutes, then 93784 seconds.
    float known = ((knownSince.days * 1440.0f + knownSince.hours * 60.0f + knownSince.minutes) * 60.0f) +
                  knownSince.seconds;
    const EntityClient* entity = GetEntity();
    if (entity && player)
    {
        const int perception = player->GetStat(kPerceptionStat);
        float speed = kMinRevealSpeed;
        // With PerceptionMult 2, perception 30, level 20 and PerceptionChanceChange 0.01 the speed
        // is (60 - 20) * 0.01 + 0.5 = 0.9, so 1000 seconds count as 900.
        if (perception != 0 && g_gameData)
            speed = (g_gameData->PerceptionMult * float(perception) - float(LevelOf(*entity))) *
                        g_gameData->PerceptionChanceChange +
                    0.5f;
        // A member's level can outweigh perception and pull the formula down, even below zero; the
        // floor makes known time count at least half. Without an entity or player it counts in
        // full.
        known *= std::max(speed, kMinRevealSpeed);
    }
    const float revealTime = g_gameData ? g_gameData->RevealTimePersonality : 0.0f;
    const char* gap = withDescriptions ? "\n\n" : "\n";
    for (std::size_t i = 0; i < personalities.size(); ++i)
    {
        const DatabaseEntry* entry =
            g_database && personalities[i] >= 0 ? g_database->GetEntryById(personalities[i]) : nullptr;
        if (!entry)
            continue;
        // Trait i needs i times revealTime: at 600 the first shows at once, the second after 600
        // seconds, the third after 1200. The position is that in the list, so an id skipped above
        // still uses up its step. AlwaysKnown bypasses the wait.
        if (known >= revealTime * float(i) || DatabaseEntry::GetBool(entry, "AlwaysKnown"))
            text += gap + std::string("$$") + entry->Name() + (withDescriptions ? "Desc" : "") + "$$";
        else if (!leaveOutTitle)
            text += gap + std::string("\n$$PersonalityUnknown$$");
    }
    return text;
}
