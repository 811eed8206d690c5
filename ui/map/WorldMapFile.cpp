// The world map's file "chars/<name>.map": the world's identity, then each level record behind a
// bool 1, and a bool 0 at the end. Every count is bounded by the bytes left; a damaged record ends the
// reading with a warning and keeps what came before it.
#include "ui/WorldMap.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "content/ShaderHandles.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "world/World.h"

namespace
{
constexpr int kIconKind = 6;
constexpr int kPositionBytes = 12;    // int32 level, float x, float y
constexpr int kStoredMinBytes = 14;   // a position and two empty strings
// Records of earlier versions carry no visited flag.
constexpr int kFirstVisitedVersion = 194;

// Rounds down to whole bytes. The 64-bit result lets the count checks multiply without overflow.
int64_t BytesLeft(const MessageBuffer& b)
{
    return b.RemainingBits() / 8;
}
} // namespace

// Save and Load both take their path from here, so they agree on the file for a name.
std::string WorldMap::MapFileName(const std::string& name)
{
    return MakeSafeFileName("chars", name, "map");
}

// The order of the fields is the file format: ReadLevelRecord reads them back in the same order.
// The image must hold tileCount * tileCount texels, and WriteTo leaves out records whose image is
// empty.
void WorldMap::WriteLevelRecord(const LevelMapRecord& record, MessageBuffer& b) const
{
    const std::size_t texels = std::size_t(tileCount) * std::size_t(tileCount);
    for (std::size_t i = 0; i < texels; ++i)
    {
        const unsigned char* t = &record.pixels[i * 4];
        // Red goes in the low byte and alpha in the high one: (1, 2, 3, 255) is written as
        // 0xFF030201.
        b.WriteUInt(uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24);
    }
    record.entryPosition.Write(b);
    b.WriteInt(record.GateCount());
    for (const WorldPos2& p : record.gatePositions)
        p.Write(b);
    b.WriteInt(record.StoredCount());
    for (int i = 0; i < record.StoredCount(); ++i)
    {
        record.storedPositions[std::size_t(i)].Write(b);
        b.WriteString(record.storedNames[std::size_t(i)]);
        const DatabaseEntry* entry = record.storedEntries[std::size_t(i)];
        // The entry is saved by name, as a pointer means nothing in a later run; an empty name
        // stands for no entry. Icon and size are not saved, since reading derives them from the
        // entry.
        b.WriteString(entry ? entry->Name() : std::string());
    }
    b.WriteBool(record.visited);
}

// Each record carries its level number, so levels without a record take no room and leave no gap
// to fill.
void WorldMap::WriteTo(MessageBuffer& b) const
{
    b.WriteInt(kFileVersion);
    b.WriteInt(worldSizeEntryId);
    b.WriteUInt(worldSeedA);
    b.WriteUInt(worldSeedB);
    for (std::size_t i = 0; i < levelRecords.size(); ++i)
        if (levelRecords[i] && !levelRecords[i]->pixels.empty())
        {
            b.WriteBool(true);
            b.WriteInt(int(i));
            WriteLevelRecord(*levelRecords[i], b);
        }
    // Tells ReadFrom that the file ended as intended; without it the reading would stop with the
    // warning about an early end.
    b.WriteBool(false);
}

void WorldMap::Save(const std::string& name) const
{
    if (name.empty() || !g_fileSystem || tileCount <= 0)
        return;
    MessageBuffer buffer;
    WriteTo(buffer);
    const std::string path = MapFileName(name);
    // A failed save is reported and nothing more; the map in memory stays as it is.
    if (!g_fileSystem->SafeSave(path, buffer.Data(), std::size_t(buffer.Size())))
        PrintError("The world map could not be saved to " + path + "\n");
}

// Returns false as soon as the bytes run short or a count is out of bounds, and the record may
// then be half filled. ReadFrom therefore hands in a temporary one.
bool WorldMap::ReadLevelRecord(LevelMapRecord& record, MessageBuffer& b, int version)
{
    const std::size_t texels = std::size_t(tileCount) * std::size_t(tileCount);
    // Checked before the image is sized. For 256 tiles a side this asks for 262144 bytes.
    if (BytesLeft(b) < int64_t(texels) * 4)
        return false;
    record.pixels.resize(texels * 4);
    for (std::size_t i = 0; i < texels; ++i)
    {
        const uint32_t v = b.ReadUInt();
        for (int c = 0; c < 4; ++c)
            record.pixels[i * 4 + std::size_t(c)] = (unsigned char)(v >> (8 * c));
    }
    // One position and the gate count that follows it, 16 bytes in all.
    if (BytesLeft(b) < kPositionBytes + 4)
        return false;
    record.entryPosition = WorldPos2::Read(b);
    const int gates = b.ReadInt();
    // The extra 4 bytes are the object count after the gates: 3 gates need 3 * 12 + 4 = 40 bytes.
    // The cap and the bytes left are both tested before anything is allocated.
    if (gates < 0 || gates > kMaxSavedGates || int64_t(gates) * kPositionBytes + 4 > BytesLeft(b))
        return false;
    record.gatePositions.assign(std::size_t(gates), WorldPos2(-1, 0.0f, 0.0f));
    for (WorldPos2& p : record.gatePositions)
        p = WorldPos2::Read(b);
    const int stored = b.ReadInt();
    if (stored < 0 || stored > kMaxSavedObjects || int64_t(stored) * kStoredMinBytes > BytesLeft(b))
        return false;
    // All five lists get their full length at once, so they stay parallel even for an object whose
    // entry is not found.
    record.storedPositions.assign(std::size_t(stored), WorldPos2(-1, 0.0f, 0.0f));
    record.storedNames.assign(std::size_t(stored), std::string());
    record.storedEntries.assign(std::size_t(stored), nullptr);
    record.storedIcons.assign(std::size_t(stored), ResourceHandle());
    record.storedSizes.assign(std::size_t(stored), 0.0f);
    for (std::size_t i = 0; i < std::size_t(stored); ++i)
    {
        // Tested again for each object, because names longer than empty use up more than the
        // minimum counted above.
        if (BytesLeft(b) < kStoredMinBytes)
            return false;
        record.storedPositions[i] = WorldPos2::Read(b);
        record.storedNames[i] = b.ReadString();
        const std::string definition = b.ReadString();
        DatabaseEntry* entry = definition.empty() || !g_database ? nullptr : g_database->FindEntry(definition);
        // The object keeps its position and name, with no entry, no icon and size 0.
        if (!entry)
            continue;
        record.storedEntries[i] = entry;
        const std::string blip = DatabaseEntry::GetString(entry, "BlipTexture");
        if (!blip.empty() && g_shaderHandles)
            g_shaderHandles->SetShaderHandle(blip, record.storedIcons[i], kIconKind);
        record.storedSizes[i] = DatabaseEntry::GetFloat(entry, "BlipTextureSize");
    }
    if (version >= kFirstVisitedVersion)
    {
        if (BytesLeft(b) < 4)
            return false;
        record.visited = b.ReadBool();
    }
    else
        record.visited = true;
    return true;
}

// False means that nothing was taken over and the present map still stands. Once the identity has
// been read the result is true, even if a damaged record cuts the reading short.
bool WorldMap::ReadFrom(MessageBuffer& b, const std::string& path, SavedFileOrigin origin)
{
    int version = 0;
    if (!ReadSavedFileVersion(b, path, origin, version))
        return false;
    // The size entry and the two seeds, 4 bytes each.
    if (BytesLeft(b) < 12)
    {
        PrintWarning(FormatString("%s: the world map ends before the world's identity; it is not read\n",
                                  path.c_str()));
        return false;
    }
    const int sizeId = b.ReadInt();
    const uint32_t seedA = b.ReadUInt(), seedB = b.ReadUInt();
    // The old map is dropped only now, after the identity has been read whole.
    Reset();
    worldSizeEntryId = sizeId;
    worldSeedA = seedA;
    worldSeedB = seedB;
    // The file's levels can only be checked against the world it belongs to.
    const bool sameWorld = g_world && g_world->generated && g_world->GetWorldSizeEntryId() == sizeId &&
                           uint32_t(g_world->worldSeed) == seedA && uint32_t(g_world->secondSeed) == seedB;
    // For the same world with 30 levels, numbers 0 to 29 pass. For another world kMaxMapLevels is
    // the bound, so a wild number cannot make the record list huge.
    const int levelLimit = sameWorld ? g_world->LevelCount() : kMaxMapLevels;
    for (;;)
    {
        // Kept for the warnings, which name the byte where the record begins.
        const int at = b.position;
        if (BytesLeft(b) < 4)
        {
            PrintWarning(FormatString("%s: the world map ends early at byte %d; the levels read so far are kept\n",
                                      path.c_str(), at));
            return true;
        }
        if (!b.ReadBool())
            return true;
        const int level = b.ReadInt();
        if (level < 0 || level >= levelLimit)
        {
            PrintWarning(FormatString("%s: level %d at byte %d is not in the world; the map stops there\n",
                                      path.c_str(), level, at));
            return true;
        }
        // Read apart from the map, so a damaged record never leaves half of itself in a level.
        auto record = std::make_unique<LevelMapRecord>();
        if (!ReadLevelRecord(*record, b, version))
        {
            PrintWarning(FormatString("%s: the record of level %d at byte %d is damaged; the map stops there\n",
                                      path.c_str(), level, at));
            return true;
        }
        LevelMapRecord* target = GetLevelRecord(level, true);
        if (!target)
            return true;
        // The record is whole: it replaces the level's (which keeps its texture).
        target->pixels.swap(record->pixels);
        // A level that occurs twice in the file ends up with its later record.
        target->visited = record->visited;
        target->entryPosition = record->entryPosition;
        target->gatePositions.swap(record->gatePositions);
        target->storedPositions.swap(record->storedPositions);
        target->storedNames.swap(record->storedNames);
        target->storedEntries.swap(record->storedEntries);
        target->storedIcons.swap(record->storedIcons);
        target->storedSizes.swap(record->storedSizes);
    }
}

void WorldMap::Load(const std::string& name)
{
    if (name.empty() || !g_fileSystem || tileCount <= 0)
        return;
    const std::string path = MapFileName(name);
    // Either the file or its backup is reason enough to read on. With neither, the call ends
    // without a warning and the map is unchanged.
    if (!g_fileSystem->FileExists(kWritableUserDir, path) && !g_fileSystem->FileExists(kWritableUserDir, path + ".bak"))
        return;
    MessageBuffer buffer;
    if (!g_fileSystem->ReadUserFile(path, buffer) || buffer.Size() == 0)
        return;
    ReadFrom(buffer, path, SavedFileOrigin::ChosenByPlayer);
}
