// The local player's own files: the character file "chars/<name>.chr", the shared stash
// "chars/global.sav" and the character log under "chars/Logs". The character file is a byte-mode
// stream whose header (name to covenant name) lists a character without reading the rest. Every count
// is checked against its bound and the bytes left; a damaged file is refused as a whole (read first
// into a scratch player), logged with its field, and never saved over.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/InventoryClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/Hull.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/SkillTree.h"
#include "render/GraphicsSystem.h"
#include "world/World.h"

#include <memory>

namespace
{
// The sentient's infection bits (13 to 16), in the order the file carries them.
constexpr uint32_t kEntityFlagBits[4] = {1u << 13, 1u << 14, 1u << 15, 1u << 16};
// The first file versions that carry these fields. The flags stand before the covenant name in the
// file, so a version 157 file goes from the player flags straight to the name.
constexpr int kVersionCovenantName = 157;
constexpr int kVersionEntityFlags = 158;
// The place in the stat array where the hull's index is kept.
constexpr int kHullStat = 169;
constexpr int kAttributePointsStat = 115;
constexpr int kSkillPointsStat = 116;
// A cell, an x and a y of four bytes each.
constexpr int kPositionBytes = 12;
// 12 + 1 + 8 = 21 bytes, the least a waypoint can take. ReadCharacterFile multiplies the count by
// it to turn down impossible counts before making room for them.
constexpr int kWaypointMinBytes = kPositionBytes + 1 + 8; // position, empty name, colour, quest

// Whole bytes only. The 64-bit result keeps comparisons with count times size from overflowing.
int64_t BytesLeft(const MessageBuffer& b)
{
    return b.RemainingBits() / 8;
}

// Returns false so that a reader can log and give up in one return statement.
bool Refuse(const std::string& path, const std::string& what)
{
    PrintError(FormatString("%s: %s; the character is not read\n", path.c_str(), what.c_str()));
    return false;
}

// A bool vector: its count bounded by limit and the bytes left. resize: the vector takes the count;
// else values past its size are read and dropped.
bool ReadBools(MessageBuffer& b, std::vector<bool>& out, bool resize, int limit, const std::string& path,
               const char* field)
{
    // A bool takes four bytes in this stream, so a count of 10 needs 40 bytes left. The test comes
    // before any allocation, and the product is taken in 64 bits.
    const int count = b.ReadInt();
    if (count < 0 || count > limit || int64_t(count) * 4 > BytesLeft(b))
        return Refuse(path, FormatString("the %s count %d is damaged (at most %d) or the file ends in them", field, count, limit));
    if (resize)
        out.assign(std::size_t(count), false);
    // Values past the vector's end are still read, or the fields after them would be read from the
    // wrong place. Where the vector is not resized and the file has fewer values, the rest keep
    // what they had.
    for (int i = 0; i < count; ++i)
    {
        const bool value = b.ReadBool();
        if (i < int(out.size()))
            out[std::size_t(i)] = value;
    }
    return true;
}

// Same bounds as ReadBools, with four bytes to a value. Stats the file does not reach keep their
// value.
bool ReadStatBlock(MessageBuffer& b, StatArray& stats, int limit, const std::string& path, const char* field)
{
    const int count = b.ReadInt();
    if (count < 0 || count > limit || int64_t(count) * 4 > BytesLeft(b))
        return Refuse(path, FormatString("the %s count %d is damaged (at most %d) or the file ends in them", field, count, limit));
    for (int i = 0; i < count; ++i)
    {
        const int value = b.ReadInt();
        // An index the array does not have is read past, not stored.
        if (stats.IsIndex(i))
            stats.Set(i, value);
    }
    return true;
}

// Kinds are stored by entry name, not by id. A kind whose entry is not found is written with an
// empty name, so that the number of records still matches the count before them.
void WriteBestiary(MessageBuffer& b, const std::vector<PlayerClient::BestiaryRecord>& list)
{
    b.WriteInt(int(list.size()));
    for (const PlayerClient::BestiaryRecord& record : list)
    {
        const DatabaseEntry* entry = g_database ? g_database->GetEntryById(record.kind) : nullptr;
        b.WriteString(entry ? entry->Name() : std::string());
        b.WriteInt(record.count);
    }
}

// An empty name means class 0. A name the game does not know refuses the whole file, unlike an
// unknown hull, which the reader accepts.
bool ReadCharacterClassName(PlayerClient& player, const std::string& className, const std::string& path)
{
    if (className.empty())
    {
        player.stats.Set(CharacterStat::Class, 0);
        return true;
    }
    const CharacterClass* characterClass = g_gameData ? g_gameData->FindCharacterClass(className) : nullptr;
    if (!characterClass)
        return Refuse(path, "its class " + className + " is no longer in the game");
    player.stats.Set(CharacterStat::Class, characterClass->ClassIndex);
    return true;
}

// -1 for an empty name or without game data; ReadCharacterFile stores the result without refusing
// the file.
int TreeIndex(const std::string& name)
{
    return g_gameData && !name.empty() ? g_gameData->FindSkillTreeIndex(name) : -1;
}
} // namespace

std::string PlayerClient::CharacterFileName(const std::string& name)
{
    return MakeSafeFileName("chars", name, "chr");
}

// Writes the fields in the order ReadCharacterFile takes them. They carry no tags, so a field
// added, moved or dropped here needs the same change there, and a version check if files already
// written are to stay readable.
void PlayerClient::WriteCharacterFile(MessageBuffer& b, PlayerCovenantClient* covenant)
{
    // Health comes from the entity in the world when there is one, otherwise from the player
    // object itself.
    const EntityClient* body = GetOwnEntity();
    // The items go in as the file's own version reads them back.
    b.olderFileVersion = kCharacterFileVersion;
    b.WriteInt(kCharacterFileVersion);
    b.WriteString(label);
    b.WriteInt(body ? body->GetMaxHealth() : GetMaxHealth());
    b.WriteInt(body ? body->GetHealth() : GetHealth());
    // Until a world has been generated the values from the last load are written back, so the
    // character stays tied to its old world.
    const bool world = g_world && g_world->generated;
    b.WriteInt(world ? g_world->GetWorldSizeEntryId() : worldSizeEntryId);
    b.WriteUInt(world ? uint32_t(g_world->worldSeed) : worldSeed1);
    b.WriteUInt(world ? uint32_t(g_world->secondSeed) : worldSeed2);
    // The raid gate that follows is kept only during a raid; otherwise cell -1 takes its place, so
    // the field is there either way.
    playerGatePosition.Write(b);
    (covenant && covenant->raiding ? raidGatePosition : WorldPos2(-1, 0.0f, 0.0f)).Write(b);
    stats.WriteWithCount(b);
    statistics.WriteWithCount(b);
    // Class, skill trees and hull go in by name and are turned back into indices on reading, so
    // the file does not depend on their order in the game data.
    b.WriteEntryName(GetCharacterClass());
    b.WriteEntryName(g_gameData ? g_gameData->GetSkillTree(stats.Get(CharacterStat::SkillTree1)) : nullptr);
    b.WriteEntryName(g_gameData ? g_gameData->GetSkillTree(stats.Get(CharacterStat::SkillTree2)) : nullptr);
    b.WriteEntryName(hull);
    b.WriteBoolVector(playerFlags);
    for (uint32_t bit : kEntityFlagBits)
        b.WriteBool((stateFlags & bit) != 0);
    // Falls back to the definition's name for an unnamed covenant. Without a covenant an empty
    // string is still written, as the reader expects the field. The header ends here.
    b.WriteString(covenant ? (covenant->name.empty() ? covenant->GetDefinitionName() : covenant->name)
                           : std::string());

    inventory->Write(b, true);
    b.WriteInt(itemSet ? 1 : 0);
    WriteUseSlots(b);
    // No count is written; the reader takes kQuestSlots quests, so the list has to hold exactly
    // that many.
    for (const auto& quest : quests)
        quest->Write(b, true);
    b.WriteBoolVector(seenHelpTopics);
    knownGates->Write(b);
    b.WriteBoolVector(exploredLevels);
    // Party members are entity ids in play but recruit indices in the file. Members that are not
    // recruits of this covenant are dropped; without a covenant or a client the list is saved
    // empty.
    savedParty.clear();
    for (int id : partyMembers)
    {
        const int recruit = covenant && g_gameClient ? covenant->FindRecruitIndex(g_gameClient->GetEntity(id)) : -1;
        if (recruit >= 0)
            savedParty.push_back(recruit);
    }
    b.WriteInts(savedParty);
    b.WriteUInt(characterSeed);
    // Nothing in the file marks whether this part is there, so a full read must be given a
    // covenant exactly when the save had one.
    if (covenant)
        covenant->WriteCharacterData(b);
    // Without a client two zero counts stand in for the two filter lists that the reader goes
    // through, and below one zero stands for the pinned lines.
    if (g_gameClient)
        g_gameClient->SaveTextImportance(b);
    else
    {
        b.WriteInt(0);
        b.WriteInt(0);
    }
    if (g_graphicsSystem)
        g_graphicsSystem->SaveTextLog(b);
    else
        b.WriteInt(0);
    position.Write(b);
    b.WriteFloat(facing);
    // Kills first, then deaths; the reader tells the two lists apart by this order alone.
    WriteBestiary(b, bestiaryKills);
    WriteBestiary(b, bestiaryDeaths);
    // The waypoint layout that kWaypointMinBytes is worked out from: position, name, colour slot,
    // quest id.
    b.WriteInt(int(slotEntries.size()));
    for (const SlotEntry& entry : slotEntries)
    {
        entry.position.Write(b);
        b.WriteString(entry.name);
        b.WriteInt(entry.colourSlot);
        b.WriteInt(entry.questId);
    }
}

// Returns false without writing if there is no own entity, for a template, or without a file
// system.
bool PlayerClient::SaveCharacter(PlayerCovenantClient* covenant)
{
    if (!GetOwnEntity() || isTemplate || !g_fileSystem)
        return false;
    // The file it was read from: a damaged name field must not make a second character.
    const std::string path = characterFilePath.empty() ? CharacterFileName(label) : characterFilePath;
    // Set by LoadCharacter for a file that was damaged or too new. Writing now would replace the
    // only copy of what the player had.
    if (fileRefused)
    {
        PrintError(FormatString("%s was damaged when it was read and is kept as it is: the character is not "
                                "saved\n",
                                path.c_str()));
        return false;
    }
    MessageBuffer buffer;
    WriteCharacterFile(buffer, covenant);
    if (!g_fileSystem->SafeSave(path, buffer.Data(), std::size_t(buffer.Size())))
    {
        PrintError(FormatString("Could not save the character to %s\n", path.c_str()));
        return false;
    }
    return true;
}

// Expects the version to be read already. With full off it stops after the header; restore brings
// back position, facing and text importance; apply lets it change the client's and the graphics
// system's text state. On failure the fields read so far stay changed, which is why LoadCharacter
// tries a scratch player first.
bool PlayerClient::ReadCharacterFile(MessageBuffer& b, int version, const std::string& path,
                                     PlayerCovenantClient* covenant, bool restore, bool full, bool apply)
{
    // Rows 2 to 16: the header.
    label = b.ReadString();
    // 8 bytes for the two health values, 12 for the world's size entry and seeds, 24 for the two
    // gate positions: 44 bytes that the reads below take without further tests.
    if (BytesLeft(b) < 8 + 12 + 2 * kPositionBytes)
        return Refuse(path, "it ends in the header");
    maxHealth = b.ReadInt();
    // Brings the old health under the new maximum before the saved health is set.
    if (health > maxHealth)
        health = maxHealth;
    SetHealth(b.ReadInt());
    worldSizeEntryId = b.ReadInt();
    worldSeed1 = b.ReadUInt();
    worldSeed2 = b.ReadUInt();
    playerGatePosition = WorldPos2::Read(b);
    raidGatePosition = WorldPos2::Read(b);
    if (!ReadStatBlock(b, stats, kStatCount, path, "stat") ||
        !ReadStatBlock(b, statistics, kFunStatCount, path, "play statistic"))
        return false;
    if (!ReadCharacterClassName(*this, b.ReadString(), path))
        return false;
    stats.Set(CharacterStat::SkillTree1, TreeIndex(b.ReadString()));
    stats.Set(CharacterStat::SkillTree2, TreeIndex(b.ReadString()));
    // From name to entry to index to hull. If a step fails the stat becomes -1 and the hull null,
    // and the file is still accepted.
    const std::string hullName = b.ReadString();
    DatabaseEntry* hullEntry = hullName.empty() || !g_database ? nullptr : g_database->FindEntry(hullName);
    const int hullIndex = g_gameData && hullEntry ? g_gameData->FindHullIndexByEntry(hullEntry) : -1;
    stats.Set(kHullStat, hullIndex);
    hull = g_gameData && hullIndex >= 0 ? g_gameData->GetHull(hullIndex) : nullptr;
    // The flag vector keeps its own size, so a file with more or fewer flags does not change how
    // many the player has.
    if (!ReadBools(b, playerFlags, false, kPlayerFlagCount, path, "player flag"))
        return false;
    if (version >= kVersionEntityFlags)
    {
        // Four bools of four bytes each.
        if (BytesLeft(b) < 16)
            return Refuse(path, "it ends in the entity flags");
        // Clears as well as sets, so infection bits from before the load do not linger; the other
        // bits of stateFlags are left alone.
        for (uint32_t bit : kEntityFlagBits)
            stateFlags = b.ReadBool() ? stateFlags | bit : stateFlags & ~bit;
    }
    if (version >= kVersionCovenantName)
    {
        if (BytesLeft(b) < 1)
            return Refuse(path, "it ends before the covenant name");
        // Read even if there is no covenant to take it, or the next field would start in the wrong
        // place.
        const std::string covenantName = b.ReadString();
        if (covenant)
            covenant->name = covenantName;
    }
    // Enough for a list of characters. The loaded flag is not set on this way out.
    if (!full)
        return true;

    if (!inventory->Read(b, false, true, version))
        return Refuse(path, "the inventory is damaged");
    if (BytesLeft(b) < 8)
        return Refuse(path, "it ends after the inventory");
    itemSet = b.ReadInt() != 0;
    if (!ReadUseSlots(b))
        return Refuse(path, "the use slots are damaged");
    // The quest reports damage through readFailed, so that is tested after the read. An error
    // names the slot counted from 0.
    for (int i = 0; i < kQuestSlots; ++i)
    {
        if (BytesLeft(b) < 4)
            return Refuse(path, FormatString("it ends in quest slot %d of %d", i, kQuestSlots));
        quests[std::size_t(i)]->Read(b, false, true, version);
        if (quests[std::size_t(i)]->readFailed)
            return Refuse(path, FormatString("quest slot %d is damaged", i));
    }
    if (!ReadBools(b, seenHelpTopics, true, kMaxHelpTopics, path, "help topic"))
        return false;
    // The gates go into savedKnownGates, not into the knownGates that WriteCharacterFile saves
    // from.
    if (!savedKnownGates->Read(b))
        return Refuse(path, "the known gates are damaged");
    if (!ReadBools(b, exploredLevels, true, kMaxExploredLevels, path, "explored level"))
        return false;
    const int party = b.ReadInt();
    // The extra four bytes are the character seed read right after the list: 3 members need 3 * 4
    // + 4 = 16 bytes.
    if (party < 0 || party > kMaxPartyMembers || int64_t(party) * 4 + 4 > BytesLeft(b))
        return Refuse(path, FormatString("the party count %d is damaged (at most %d)", party, kMaxPartyMembers));
    savedParty.assign(std::size_t(party), -1);
    for (int& member : savedParty)
        member = b.ReadInt();
    characterSeed = b.ReadUInt();
    // Reports its own error, so nothing is logged here.
    if (covenant && !covenant->ReadCharacterData(version, b, path))
        return false;

    // Rows 29 and 30 live outside the player: only the real player's read changes them.
    const int filtersAt = b.position;
    // This pass checks the two filter lists and moves past them; the values are thrown away. The
    // start is remembered so that the client can read the same bytes later.
    for (int list = 0; list < 2; ++list)
    {
        std::vector<bool> ignored;
        if (!ReadBools(b, ignored, true, kMaxTextFilters, path, "covenant text filter"))
            return false;
    }
    const int pinned = b.ReadInt();
    // There is no fixed maximum; a string takes at least one byte, so more lines than bytes left
    // cannot be right.
    if (pinned < 0 || int64_t(pinned) > BytesLeft(b))
        return Refuse(path, FormatString("the pinned text count %d is damaged", pinned));
    std::vector<std::string> pinnedLines;
    for (int i = 0; i < pinned; ++i)
        pinnedLines.push_back(b.ReadString());
    if (apply)
    {
        // Goes back to the filter lists for the client, then returns to the place after the pinned
        // lines. Setting the position by hand keeps the rest in step however much the client
        // reads.
        const int after = b.position;
        b.position = filtersAt;
        if (restore && g_gameClient)
            g_gameClient->LoadTextImportance(b);
        b.position = after;
        if (g_graphicsSystem)
        {
            // The lines were already taken from the file, so they are packed again as a count
            // followed by strings, the form they were read in.
            MessageBuffer lines;
            lines.WriteInt(int(pinnedLines.size()));
            for (const std::string& line : pinnedLines)
                lines.WriteString(line);
            g_graphicsSystem->LoadTextLog(lines);
        }
    }

    if (BytesLeft(b) < kPositionBytes + 4)
        return Refuse(path, "it ends before the position");
    // Read even when not restored, to get past them to the bestiary.
    const WorldPos2 saved = WorldPos2::Read(b);
    const float savedFacing = b.ReadFloat();
    if (restore)
    {
        SetPosition(saved);
        facing = NormalizeAngle180(savedFacing);
    }
    for (int list = 0; list < 2; ++list)
    {
        const int count = b.ReadInt();
        // A record takes at least 5 bytes, one for an empty name and four for the number, so 10
        // records need 50 bytes left.
        if (count < 0 || count > kMaxSavedRecords || int64_t(count) * 5 > BytesLeft(b))
            return Refuse(path, FormatString("the bestiary count %d is damaged", count));
        (list == 0 ? bestiaryKills : bestiaryDeaths).clear();
        for (int i = 0; i < count; ++i)
        {
            const std::string name = b.ReadString();
            // The count test allowed only for empty names; a longer one may have used up the bytes
            // meant for the number.
            if (BytesLeft(b) < 4)
                return Refuse(path, "it ends in the bestiary");
            const int kills = b.ReadInt();
            // The first argument is true for the second list, the deaths.
            RestoreBestiaryRecord(list == 1, name, kills);
        }
    }
    const int waypoints = b.ReadInt();
    // With 21 bytes as the least, 5 waypoints need 105 bytes left. The vector is sized only after
    // this test.
    if (waypoints < 0 || waypoints > kMaxSavedRecords || int64_t(waypoints) * kWaypointMinBytes > BytesLeft(b))
        return Refuse(path, FormatString("the waypoint count %d is damaged", waypoints));
    slotEntries.assign(std::size_t(waypoints), SlotEntry());
    for (SlotEntry& entry : slotEntries)
    {
        // Names longer than empty eat into the bytes of later waypoints, so the room is tested
        // again before each one, and once more after its name.
        if (BytesLeft(b) < kWaypointMinBytes)
            return Refuse(path, "it ends in the waypoints");
        entry.position = WorldPos2::Read(b);
        entry.name = b.ReadString();
        if (BytesLeft(b) < 8)
            return Refuse(path, "it ends in the waypoints");
        entry.colourSlot = b.ReadInt();
        entry.questId = b.ReadInt();
    }
    // When the saved importance is not restored, what the client held before is cleared so it does
    // not carry over to this character.
    if (apply && !restore && g_gameClient)
        g_gameClient->ResetTextImportance();
    // Set only after a full read. WriteConnectData sends the loaded layout when it is on.
    loaded = true;
    // On if the character comes with attribute or skill points in store.
    attributePointsUnlooked = stats.Get(kAttributePointsStat) > 0;
    skillPointsUnlooked = stats.Get(kSkillPointsStat) > 0;
    return true;
}

// Reads the file twice: first into a scratch player to prove it whole, then into this one. Returns
// false if it could not be read, is damaged or is from a newer game. toPlay only decides whether a
// newer save is reported to the player as well as logged.
bool PlayerClient::LoadCharacter(const std::string& name, PlayerCovenantClient* covenant, bool restore, bool full,
                                 bool toPlay)
{
    const std::string path = CharacterFileName(name);
    MessageBuffer buffer;
    if (!g_fileSystem || !g_fileSystem->ReadUserFile(path, buffer))
        return false;
    // Noted before the file is judged, so that SaveCharacter goes back to this path and names it
    // if the file was refused.
    if (!isTemplate)
        characterFilePath = path;
    if (buffer.Size() < 4)
    {
        // Once on, the flag stays on through later loads. A template does not set it, since it
        // does not save.
        fileRefused = fileRefused || !isTemplate;
        return Refuse(path, FormatString("it is %d bytes long, too short for its version", buffer.Size()));
    }
    const int version = buffer.ReadInt();
    if (version > kCharacterFileVersion)
    {
        if (toPlay)
            ReportNewerSaveGame(path);
        // A newer game's character is never written over by this one.
        fileRefused = fileRefused || !isTemplate;
        PrintWarning(FormatString("%s: version %d is newer than this game's %d; the character is skipped\n",
                                  path.c_str(), version, kCharacterFileVersion));
        return false;
    }
    if (version < 0)
    {
        fileRefused = fileRefused || !isTemplate;
        return Refuse(path, FormatString("its version %d is damaged", version));
    }
    {
        // The whole file is read once into a scratch player: a damaged one changes nothing.
        PlayerClient scratch(true);
        // Made only if the real read has a covenant, so that both reads take the same branches and
        // the same bytes.
        std::unique_ptr<PlayerCovenantClient> scratchCovenant(covenant ? new PlayerCovenantClient() : nullptr);
        MessageBuffer copy;
        copy.WriteBytes(buffer.Data(), buffer.Size());
        // Skips the version, which puts the copy where the buffer itself stands after its ReadInt.
        copy.position = 4;
        // With apply off, the trial leaves the client and the graphics system alone.
        if (!scratch.ReadCharacterFile(copy, version, path, scratchCovenant.get(), restore, full, false))
        {
            fileRefused = fileRefused || !isTemplate;
            return false;
        }
    }
    // The result is not looked at because the same bytes have just passed the same checks.
    ReadCharacterFile(buffer, version, path, covenant, restore, full, !isTemplate);
    return true;
}

// stashLoaded decides whether SaveSharedStash may write. It is set for a new stash, a good one, or
// a damaged one that was put aside; other outcomes leave it as it was.
void PlayerClient::LoadSharedStash()
{
    if (!g_gameData || !g_gameData->UseSharedStash || !g_fileSystem)
        return;
    const std::string path = kSharedStashFileName;
    // With neither the file nor its backup there is nothing to lose, so an empty stash counts as
    // loaded. A backup alone still goes through the read below.
    if (!g_fileSystem->FileExists(kWritableUserDir, path) && !g_fileSystem->FileExists(kWritableUserDir, path + ".bak"))
    {
        stashLoaded = true;
        return;
    }
    MessageBuffer buffer;
    if (!g_fileSystem->ReadUserFile(path, buffer))
    {
        // Bytes that could not be read cannot be put aside either: the file stays as it is.
        PrintError(FormatString("%s cannot be read; the shared stash is left alone and not saved\n", path.c_str()));
        return;
    }
    // A look at the version just to report a newer game. ReadSharedStash refuses such a file too,
    // so it is then put aside like a damaged one.
    if (buffer.Size() >= 4)
    {
        const int version = buffer.ReadInt();
        buffer.position = 0;
        if (version > kCharacterFileVersion)
            ReportNewerSaveGame(path);
    }
    std::string damage;
    if (!ReadSharedStash(buffer, damage))
    {
        KeepDamagedStash(buffer, damage);
        return;
    }
    stashLoaded = true;
}

// Checks the whole buffer in a scratch inventory, then reads it into the real one. On failure
// damage says why and the player's inventory is unchanged.
bool PlayerClient::ReadSharedStash(MessageBuffer& buffer, std::string& damage)
{
    buffer.position = 0;
    if (buffer.Size() < 4)
    {
        damage = "it is cut short";
        return false;
    }
    const int version = buffer.ReadInt();
    {
        // Read whole into a scratch inventory first: a damaged stash changes nothing.
        InventoryClient scratch;
        MessageBuffer copy;
        copy.WriteBytes(buffer.Data(), buffer.Size());
        copy.position = 4;
        // A version out of range ends the loop before a group is read. The loop also stops at the
        // first bad group, as the place of the next one is then unknown.
        bool ok = version >= 0 && version <= kCharacterFileVersion;
        for (int group = kFirstStashGroup; group <= kLastStashGroup && ok; ++group)
            ok = scratch.ReadGroup(copy, false, true, version, group);
        // Bytes left over after the last group count as damage too.
        if (!ok || BytesLeft(copy) != 0)
        {
            damage = FormatString("it is damaged (version %d)", version);
            return false;
        }
    }
    // The buffer still stands just after the version, as the trial moved only the copy. These
    // reads repeat ones that have succeeded, so their results are not tested.
    for (int group = kFirstStashGroup; group <= kLastStashGroup; ++group)
        inventory->ReadGroup(buffer, false, true, version, group);
    return true;
}

void PlayerClient::KeepDamagedStash(const MessageBuffer& buffer, const std::string& damage)
{
    // The next save writes the stash anew: the old bytes go aside first, and only once they are
    // there may the game go on with an empty stash. A stash that cannot be put aside is never saved.
    const std::string path = kSharedStashFileName;
    const std::string kept = path + ".bad";
    // If this fails, stashLoaded is not set and SaveSharedStash keeps off the file.
    if (!g_fileSystem->SafeSave(kept, buffer.Data(), std::size_t(buffer.Size())))
    {
        PrintError(FormatString("%s: %s, and it could not be kept as %s; the shared stash is not saved\n",
                                path.c_str(), damage.c_str(), kept.c_str()));
        return;
    }
    PrintError(FormatString("%s: %s. It is kept as %s; the game goes on with an empty shared stash\n", path.c_str(),
                            damage.c_str(), kept.c_str()));
    // The stash's items go with it (clearing a slot only unlinks its item).
    for (int group = kFirstStashGroup; group <= kLastStashGroup; ++group)
        if (InventoryGroup* g = inventory->GetGroup(group))
            for (int slot = 0; slot < g->GetSlotCount(); ++slot)
                g->DeleteItem(slot);
    // The old bytes are kept by now, so saving over the stash file is allowed again.
    stashLoaded = true;
    stashNoticePending = true;
}

// Writes nothing until the stash has been loaded; an empty inventory would otherwise replace what
// the file holds.
bool PlayerClient::SaveSharedStash()
{
    if (!g_gameData || !g_gameData->UseSharedStash || !stashLoaded || !GetOwnEntity() || isTemplate ||
        !g_fileSystem)
        return false;
    MessageBuffer buffer;
    buffer.olderFileVersion = kCharacterFileVersion; // items as the file's version reads them
    buffer.WriteInt(kCharacterFileVersion);
    // The groups carry no numbers of their own here, so they go in the order ReadSharedStash takes
    // them.
    for (int group = kFirstStashGroup; group <= kLastStashGroup; ++group)
        inventory->WriteGroup(buffer, group, true);
    if (!g_fileSystem->SafeSave(kSharedStashFileName, buffer.Data(), std::size_t(buffer.Size())))
    {
        PrintError(FormatString("Could not save the shared stash to %s\n", kSharedStashFileName));
        return false;
    }
    return true;
}

// The name comes from the client's local player, the level name from the world. Without a world
// the level is empty and the seed is the one kept from the character file.
std::string PlayerClient::LogFileName() const
{
    std::string player = g_gameClient ? g_gameClient->GetLocalPlayerName() : std::string();
    if (player.empty())
        player = label; // a player that is not the client's own (a test's, a tool's)
    const std::string level = g_world ? g_world->GetLevelName(0, g_gameClient) : std::string();
    return LogFileName(player, level, g_world ? uint32_t(g_world->worldSeed) : worldSeed1);
}

// Player "Ann", level "Cave" and seed 42 give the base name "Ann-Cave-42", so another world seed
// gets a log of its own.
std::string PlayerClient::LogFileName(const std::string& player, const std::string& levelName, uint32_t seed)
{
    return MakeSafeFileName("chars/Logs", FormatString("%s-%s-%u", player.c_str(), levelName.c_str(), seed), "txt");
}

// Adds the waiting lines to the log and closes it again; no file stays open. The folder is made
// even when no lines wait.
void PlayerClient::OpenLog()
{
    if (!GetOwnEntity() || isTemplate || !g_fileSystem)
        return;
    MakeDirectories(g_fileSystem->MakeFullPath("chars/Logs", kWritableUserDir), true);
    if (pendingLogLines.empty())
        return;
    const std::string path = LogFileName();
    // Append keeps the earlier lines; write mode is tried only if that open fails.
    FileHandle* file = g_fileSystem->OpenFile(path, kFileAppend, true, kWritableUserDir);
    if (!file)
        file = g_fileSystem->OpenFile(path, kFileWrite, true, kWritableUserDir);
    if (!file)
        return;
    bool written = true;
    // The write stands before "&& written", so after one failure the remaining lines are still
    // tried.
    for (const std::string& line : pendingLogLines)
        written = g_fileSystem->WriteString(file, line) && written;
    // Closing counts as part of the write, so a failure there keeps the lines as well.
    written = g_fileSystem->CloseFile(file) && written;
    // Lines that may not have reached the file wait for the next save.
    if (written)
        pendingLogLines.clear();
    else
        PrintError(FormatString("Could not write the character log %s\n", path.c_str()));
}
