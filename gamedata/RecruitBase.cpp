/*
 * Saves a recruit to a message buffer and restores it, and answers lookups in its skills and
 * relationships. Entries travel by name: writing turns ids into names and reading turns the names
 * back into this database's ids. Read takes the fields in the order Write puts them and skips
 * those that the given version predates. Counts are checked against the remaining data before a
 * list is sized, and damage is logged and ends the read with false.
 */
#include "gamedata/RecruitBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/InventoryBase.h"

namespace
{
// Smallest a list element can be in the stream, so that a count never claims more than the data holds:
// a name is at least its terminator; a relationship is four values of a flag bit and 16 bits packed.
constexpr int kMinNameBits = 8;
constexpr int kMinRelationshipBitsPacked = 4 * 17;
// Without packing each value takes its full 32 bits. With 100 bits left, one packed relationship
// of 68 bits could still fit, but no unpacked one of 128.
constexpr int kMinRelationshipBitsBytes = 4 * 32;

// Gives "" for a negative or unknown id, or without a database.
std::string EntryName(int id)
{
    const DatabaseEntry* entry = g_database && id >= 0 ? g_database->GetEntryById(id) : nullptr;
    return entry ? entry->Name() : std::string();
}

// The way back from EntryName: "" and unknown names give -1, so an unset id survives the trip.
int EntryId(const std::string& name)
{
    const DatabaseEntry* entry = g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
    return entry ? entry->Id() : -1;
}

void WriteIdList(MessageBuffer& buffer, const std::vector<int>& list)
{
    buffer.WriteUInt(uint32_t(list.size()), 32);
    // An id without an entry is still written, as an empty name, so the elements match the count
    // sent before them.
    for (int id : list)
        buffer.WriteString(EntryName(id));
}

// The pointer can refer into source, so it is good only while that string lives unchanged.
const char* SourceName(const std::string& source)
{
    return source.empty() ? "a peer's recruit record" : source.c_str();
}

// The counts travel unsigned and are read signed: a negative one, or one the rest of the data cannot
// hold, is damage and nothing may be sized by it.
bool ReadCount(MessageBuffer& buffer, int minElementBits, const char* what, const std::string& source, int& count)
{
    count = buffer.ReadInt(32);
    // The product needs 64 bits: a count of 300,000,000 at 8 bits each is 2,400,000,000, too large
    // for a 32-bit int.
    if (count >= 0 && int64_t(count) * minElementBits <= buffer.RemainingBits())
        return true;
    PrintError(FormatString("Damaged recruit record in %s: %d %s\n", SourceName(source), count, what));
    return false;
}
} // namespace

RecruitBase::RecruitBase() : stats(kStats) {}

RecruitBase::~RecruitBase() = default;

int RecruitBase::GetSkillId(int index) const
{
    // An index outside the list gives -1, the same as a skill whose name was not found.
    return index >= 0 && index < GetSkillCount() ? skillEntryIds[std::size_t(index)] : -1;
}

float RecruitBase::GetOpinionOf(int member) const
{
    // The first record for the member decides; without one the opinion is neutral.
    for (const Relationship& r : relationships)
        if (r.member == member)
            return r.opinion;
    return kNeutralOpinion;
}

int RecruitBase::GetRelationshipKind(int member) const
{
    for (const Relationship& r : relationships)
        if (r.member == member)
            return r.kind;
    return 0;
}

void RecruitBase::Write(MessageBuffer& buffer) const
{
    buffer.WriteString(EntryName(definition));
    buffer.WriteInt(rarity, 32);
    stats.WriteWithCount(buffer);
    // Without an inventory a group count of 0 takes its place, which Read expects when it has none
    // either.
    if (inventory)
        inventory->Write(buffer, true);
    else
        buffer.WriteInt(0, 32); // no groups
    WriteIdList(buffer, enhancements);
    WriteIdList(buffer, personalities);
    buffer.WriteUInt(nameSeed, 32);
    WriteIdList(buffer, skillEntryIds);
    buffer.WriteUInt(uint32_t(relationships.size()), 32);
    for (const Relationship& r : relationships)
    {
        buffer.WriteFloat(r.opinion);
        buffer.WriteInt(r.kind, 32);
        buffer.WriteInt(r.status, 32);
        buffer.WriteInt(r.member, 32);
    }
    for (uint32_t bit : {kInfected, kCarrier, kInfectionStage2, kInfectionStage3})
        buffer.WriteBool((infectionFlags & bit) != 0);
    buffer.WriteInt(guardPost.cell, 32);
    buffer.WriteFloat(guardPost.x);
    buffer.WriteFloat(guardPost.y);
}

bool RecruitBase::ReadIdList(MessageBuffer& buffer, std::vector<int>& list, const char* what,
                             const std::string& source)
{
    int count = 0;
    if (!ReadCount(buffer, kMinNameBits, what, source, count))
        return false;
    // Unknown names stay in the list as -1 instead of being dropped, so positions and length match
    // the sender's.
    list.resize(std::size_t(count));
    for (int& id : list)
        id = EntryId(buffer.ReadString());
    return true;
}

// On false, the fields read before the damage keep their new values, so the recruit is then a mix
// of old and new.
bool RecruitBase::Read(int version, MessageBuffer& buffer, const std::string& source)
{
    definition = EntryId(buffer.ReadString());
    rarity = version >= kVersionRarity ? buffer.ReadInt(32) : 0;
    if (!stats.ReadWithCount(buffer))
    {
        PrintError(FormatString("Damaged recruit record in %s: the stats run past the data\n", SourceName(source)));
        return false;
    }
    if (inventory)
    {
        if (!inventory->Read(buffer, false, true, version))
        {
            PrintError(FormatString("Damaged recruit record in %s: its inventory\n", SourceName(source)));
            return false;
        }
    }
    else if (const int groups = buffer.ReadInt(32); groups != 0)
    {
        PrintError(FormatString("Recruit record in %s: %d inventory groups and no inventory to read them into\n",
                                SourceName(source), groups));
        return false;
    }
    if (!ReadIdList(buffer, enhancements, "enhancements", source))
        return false;
    // For an older version the list keeps what it held before the call; the relationships,
    // infection flags and guard post behave alike.
    if (version >= kVersionPersonalities && !ReadIdList(buffer, personalities, "personalities", source))
        return false;
    nameSeed = buffer.ReadUInt(32);
    if (!ReadIdList(buffer, skillEntryIds, "skills", source))
        return false;
    if (version >= kVersionRelationships)
    {
        int count = 0;
        // The smallest size depends on the buffer's mode; the unpacked figure would reject valid
        // packed records.
        const int minBits = buffer.bitPacked ? kMinRelationshipBitsPacked : kMinRelationshipBitsBytes;
        if (!ReadCount(buffer, minBits, "relationships", source, count))
            return false;
        relationships.resize(std::size_t(count));
        for (Relationship& r : relationships)
        {
            r.opinion = buffer.ReadFloat();
            r.kind = buffer.ReadInt(32);
            r.status = buffer.ReadInt(32);
            r.member = buffer.ReadInt(32);
        }
    }
    if (version >= kVersionInfection)
        for (uint32_t bit : {kInfected, kCarrier, kInfectionStage2, kInfectionStage3})
            infectionFlags = buffer.ReadBool() ? infectionFlags | bit : infectionFlags & ~bit;
    if (version >= kVersionGuardPost)
    {
        guardPost.cell = buffer.ReadInt(32);
        guardPost.x = buffer.ReadFloat();
        guardPost.y = buffer.ReadFloat();
        guardPost.valid = true;
    }
    return true;
}
