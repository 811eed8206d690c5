// The player covenant's three stores: the shared inventory in "chars/global.cov", the covenant block of
// the character file, and the per-minute history of every covenant in "chars/<name>.his". All are
// byte-mode streams; every count read is checked against its bound and the bytes left, so a damaged
// file is refused (logged with the file and the field) and kept as it is.
#include "client/player/PlayerCovenantClient.h"

#include "client/GameClient.h"
#include "client/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"

#include <algorithm>

namespace
{
// The covenant stats of a history element, in the record's order.
constexpr int kHistoryStats[CovenantHistoryRecord::kValues] = {9, 3, 6, 7, 8, 11, 12, 13, 14};
// Places in the covenant's stats. Money and food are also written as ints of their own ahead of
// the full stat block.
constexpr int kMoneyStat = 10;
constexpr int kFoodStat = 16;
// Bytes one covenant takes in a history record: 9 values of 4 bytes, 36 in all. ReadHistory checks
// the file's length with it.
constexpr int kElementBytes = CovenantHistoryRecord::kValues * 4;

// The versions that added fields to the covenant block.
constexpr int kVersionFood = 153;
// From here on a statement carries its covenant, archetype and speaker name; before, it was only a
// text.
constexpr int kVersionStatementSpeaker = 163;
constexpr int kVersionHuntTime = 165;
constexpr int kVersionRaidPosition = 174;
constexpr int kVersionForageTime = 175;
constexpr int kVersionExpeditionTime = 189;
constexpr int kVersionRecruitPresence = 190;

// Whole bytes only; a remainder of fewer than 8 bits is not counted.
int64_t BytesLeft(const MessageBuffer& b)
{
    return b.RemainingBits() / 8;
}

// Returns false in every case, so that a reader can log and give up in one statement. It does not
// mark the file as refused: callers that must protect a file from being saved over set that flag
// themselves.
bool Refuse(const std::string& source, const std::string& what)
{
    PrintError(FormatString("%s: %s; the file is not read\n", source.empty() ? "a character file" : source.c_str(),
                            what.c_str()));
    return false;
}

// Reads a counted block of ints: the first size values into values, the rest read and dropped.
bool ReadCountedStats(MessageBuffer& b, StatArray& values, const std::string& source, const char* field)
{
    // The count is checked before any value is read. The product is taken in 64 bits so that a
    // huge count cannot overflow and pass the test.
    const int count = b.ReadInt();
    if (count < 0 || count > PlayerCovenantClient::kMaxSavedStatValues || int64_t(count) * 4 > BytesLeft(b))
        return Refuse(source, FormatString("the %s count %d is damaged", field, count));
    for (int i = 0; i < count; ++i)
    {
        const int value = b.ReadInt();
        // A value without a place is still read, because the fields behind the block are found
        // only if the stream moves past all of it.
        if (values.IsIndex(i))
            values.Set(i, value);
    }
    return true;
}
} // namespace

bool PlayerCovenantClient::SaveGlobalFile()
{
    // With a covenant shared between players this file is not used at all: LoadGlobalFile stops on
    // the same setting.
    if (g_gameData && g_gameData->PlayersShareCovenant)
        return false;
    // Set by LoadGlobalFile when it finds damage. Saving now would replace the damaged file with
    // an inventory that was not read from it.
    if (globalFileRefused)
    {
        PrintError(FormatString("%s is damaged and kept as it is: the covenant inventory is not saved\n",
                                kGlobalFileName));
        return false;
    }
    MessageBuffer buffer;
    buffer.olderFileVersion = PlayerClient::kCharacterFileVersion; // items as the file's version reads them
    // The version must come first, since LoadGlobalFile needs it to read the inventory behind it.
    buffer.WriteInt(PlayerClient::kCharacterFileVersion);
    inventory->Write(buffer, true);
    if (!g_fileSystem || !g_fileSystem->SafeSave(kGlobalFileName, buffer.Data(), std::size_t(buffer.Size())))
    {
        PrintError(FormatString("Could not save %s\n", kGlobalFileName));
        return false;
    }
    return true;
}

// Returns true only if the inventory was replaced. A missing file gives false without setting
// globalFileRefused, so a later save can create it.
bool PlayerCovenantClient::LoadGlobalFile()
{
    if ((g_gameData && g_gameData->PlayersShareCovenant) || !g_fileSystem)
        return false;
    MessageBuffer buffer;
    if (!g_fileSystem->ReadUserFile(kGlobalFileName, buffer))
        return false;
    // Tested before the first ReadInt, so that the version is not read from bytes that are not
    // there.
    if (buffer.Size() < 8)
    {
        globalFileRefused = true;
        return Refuse(kGlobalFileName, FormatString("it is %d bytes long, too short for its version and inventory",
                                                    buffer.Size()));
    }
    const int version = buffer.ReadInt();
    // A newer version is reported but not refused; the trial read below decides whether the file
    // can be used.
    if (version > PlayerClient::kCharacterFileVersion)
        ReportNewerSaveGame(kGlobalFileName);
    // Read whole into a scratch inventory first: a damaged file must not leave half an inventory.
    {
        InventoryClient scratch;
        MessageBuffer copy;
        copy.WriteBytes(buffer.Data(), buffer.Size());
        // The copy holds the whole file, so this steps over the 4-byte version already taken from
        // the original buffer.
        copy.position = 4;
        // Bytes left over count as damage just as a failed read does, as they show that the
        // inventory did not end where the file does.
        if (version < 0 || !scratch.Read(copy, false, true, version) || BytesLeft(copy) != 0)
        {
            globalFileRefused = true;
            return Refuse(kGlobalFileName, FormatString("the inventory (version %d) is damaged", version));
        }
    }
    // The original buffer still stands right behind the version, so this reads the same bytes that
    // have just passed the trial.
    inventory->Read(buffer, false, true, version);
    globalFileLoaded = true;
    return true;
}

// The order and kinds of the fields must match what ReadCharacterData expects of the newest
// version. A field added here needs a version constant above and a test for it there, or older
// files are read out of step.
void PlayerCovenantClient::WriteCharacterData(MessageBuffer& buffer) const
{
    // The count is the game's slot limit where known, and may differ from the number of slots held
    // here.
    const int slots = g_gameData ? g_gameData->MaxRecruits : int(recruitSlots.size());
    buffer.WriteInt(slots);
    for (int i = 0; i < slots; ++i)
    {
        const RecruitClient* recruit = GetRecruitSlot(i);
        // Written for empty slots too, so that each recruit returns to its own slot. Opinions, for
        // one, are looked up by slot number.
        buffer.WriteBool(recruit != nullptr);
        if (recruit)
            recruit->Write(buffer);
    }
    buffer.WriteInt(GetHealth());
    buffer.WriteInt(GetMaxHealth());
    buffer.WriteInt(stats.Get(kMoneyStat));
    buffer.WriteInt(stats.Get(kFoodStat));
    buffer.WriteString(name.empty() ? GetDefinitionName() : name);
    buffer.WriteInt(leadingAnnounced);
    buffer.WriteInt(topRankedAnnounced);
    worldResults.WriteWithCount(buffer);
    stats.WriteWithCount(buffer);
    buffer.WriteInt(int(statements.size()));
    for (const auto& statement : statements)
    {
        buffer.WriteInt(statement->covenant);
        // The archetype is stored by name and looked up again on reading; an empty name stands for
        // none.
        buffer.WriteString(statement->archetype ? statement->archetype->Name() : std::string());
        buffer.WriteString(statement->speakerName);
        buffer.WriteString(statement->text);
    }
    buffer.WriteInt(int(ignoredCovenants.size()));
    for (bool ignored : ignoredCovenants)
        buffer.WriteBool(ignored);
    // The waiting time comes last of the four in every version that has these floats, and the
    // reader counts on that order.
    buffer.WriteFloat(huntTimeLeft);
    buffer.WriteFloat(forageTimeLeft);
    buffer.WriteFloat(expeditionTimeLeft);
    buffer.WriteFloat(waitBeforeNextActivity);
    raidPosition.Write(buffer);
}

// Reads the fields straight into the covenant in the order WriteCharacterData writes them,
// skipping those the version did not have yet. characterDataPresent is set only after the whole
// block has been read.
bool PlayerCovenantClient::ReadCharacterData(int version, MessageBuffer& buffer, const std::string& source)
{
    const int count = buffer.ReadInt();
    // The bound asks for 4 bytes a slot: a count of 100 is refused with fewer than 400 bytes left,
    // before a slot is touched.
    if (count < 0 || count > kMaxRecruitSlots || int64_t(count) * 4 > BytesLeft(buffer))
        return Refuse(source, FormatString("the recruit count %d is damaged (\"MaxRecruits\" is %d)", count,
                                           GetMaxRecruits()));
    // The slots own their recruits through plain pointers, so the old ones are deleted before the
    // file's take their place, and set to null so that no slot is left pointing at a deleted
    // recruit if reading stops early.
    for (RecruitClient*& recruit : recruitSlots)
    {
        delete recruit;
        recruit = nullptr;
    }
    memberCount = 0;
    for (int i = 0; i < count; ++i)
    {
        // Files from before version 190 have no presence flag: every counted slot there holds a
        // recruit.
        if (version >= kVersionRecruitPresence && !buffer.ReadBool())
            continue;
        auto recruit = std::make_unique<RecruitClient>();
        if (!recruit->Read(version, buffer, source))
            return Refuse(source, FormatString("recruit %d is damaged", i));
        // A recruit beyond the slots held here has been read to keep the stream in step, and is
        // then freed by its unique_ptr. memberCount counts only those kept.
        if (i < int(recruitSlots.size()))
        {
            recruitSlots[std::size_t(i)] = recruit.release();
            ++memberCount;
        }
    }
    // Three ints follow: health, maximum health and money.
    if (BytesLeft(buffer) < 12)
        return Refuse(source, "the covenant block ends before the lifestone");
    SetHealth(buffer.ReadInt());
    SetMaxHealth(buffer.ReadInt());
    stats.Set(kMoneyStat, buffer.ReadInt());
    // A file from before version 153 has no food of its own and gets the starting amount. The stat
    // block read further down sets food again if it holds more than 16 values.
    if (version >= kVersionFood)
        stats.Set(kFoodStat, buffer.ReadInt());
    else
        stats.Set(kFoodStat, g_gameData ? g_gameData->CovenantStartingFood : 0);
    name = buffer.ReadString();
    if (BytesLeft(buffer) < 8)
        return Refuse(source, "the covenant block ends before the announcements");
    leadingAnnounced = buffer.ReadInt();
    topRankedAnnounced = buffer.ReadInt();
    // The || fixes the order, world results before covenant stats, as they were written.
    // ReadCountedStats has already logged the damage, so a plain false is enough.
    if (!ReadCountedStats(buffer, worldResults, source, "world result") ||
        !ReadCountedStats(buffer, stats, source, "covenant stat"))
        return false;
    const int statementCount = buffer.ReadInt();
    // A statement's size varies with its texts, so the test can only ask for at least one byte for
    // each.
    if (statementCount < 0 || statementCount > kMaxSavedStatements || int64_t(statementCount) > BytesLeft(buffer))
        return Refuse(source, FormatString("the statement count %d is damaged", statementCount));
    for (int i = 0; i < statementCount; ++i)
    {
        auto statement = std::make_unique<DiplomacyStatement>();
        // Without this part a statement keeps its default covenant, archetype and speaker name.
        if (version >= kVersionStatementSpeaker)
        {
            statement->covenant = buffer.ReadInt();
            const std::string archetype = buffer.ReadString();
            statement->archetype = archetype.empty() || !g_database ? nullptr : g_database->FindEntry(archetype);
            statement->speakerName = buffer.ReadString();
        }
        statement->text = buffer.ReadString();
        statements.push_back(std::move(statement));
    }
    const int ignored = buffer.ReadInt();
    if (ignored < 0 || ignored > kMaxCovenants || int64_t(ignored) * 4 > BytesLeft(buffer))
        return Refuse(source, FormatString("the ignored-covenant count %d is damaged (at most %d)", ignored,
                                           kMaxCovenants));
    // Takes the file's count, which need not be the game's; SetCovenantIgnored adjusts the size at
    // its next call, and until then a missing entry reads as not ignored.
    ignoredCovenants.assign(std::size_t(ignored), false);
    for (int i = 0; i < ignored; ++i)
        ignoredCovenants[std::size_t(i)] = buffer.ReadBool();
    if (version >= kVersionHuntTime)
    {
        // Versions 165 to 174 hold 2 floats, 175 to 188 hold 3, and from 189 on there are 4.
        // Version 180 thus needs 12 bytes, for the hunt, forage and waiting times.
        const int floats = version >= kVersionExpeditionTime ? 4 : version >= kVersionForageTime ? 3 : 2;
        if (BytesLeft(buffer) < floats * 4)
            return Refuse(source, "the covenant block ends in the activity times");
        huntTimeLeft = buffer.ReadFloat();
        if (version >= kVersionForageTime)
            forageTimeLeft = buffer.ReadFloat();
        if (version >= kVersionExpeditionTime)
            expeditionTimeLeft = buffer.ReadFloat();
        waitBeforeNextActivity = buffer.ReadFloat();
    }
    if (version >= kVersionRaidPosition)
    {
        if (BytesLeft(buffer) < 12)
            return Refuse(source, "the covenant block ends in the raid position");
        raidPosition = WorldPos2::Read(buffer);
    }
    characterDataPresent = true;
    return true;
}

// Finds the record of a game minute, counted from the start of the game, and creates it if needed.
// The reference goes into the history and is invalid once a later call adds records or clears it.
CovenantHistoryRecord& PlayerCovenantClient::GetHistoryRecord(const GameTime& time)
{
    const int covenants = std::max(0, GameCovenantCount());
    // Records with different covenant counts cannot stand in one file, which stores a single count
    // for all, so a change of count starts the history anew.
    if (!history.empty() && int(history.front().covenants.size()) != covenants)
        history.clear();
    // Day 1, 02:05 gives 1440 + 120 + 5 = 1565. Times past the limit all share the last record.
    const int minute = std::clamp(time.days * 1440 + time.hours * 60 + time.minutes, 0, kMaxHistoryRecords - 1);
    // Minutes that were passed over get records of zeros, so that a record's place stays its
    // minute: with 11 records, asking for minute 13 adds 11, 12 and 13.
    while (int(history.size()) <= minute)
    {
        CovenantHistoryRecord record;
        record.covenants.assign(std::size_t(covenants), {});
        history.push_back(std::move(record));
    }
    return history[std::size_t(minute)];
}

void PlayerCovenantClient::SampleHistory()
{
    if (!g_gameClient || !g_gameClient->m_gameRunning)
        return;
    const GameTime now = g_gameClient->GetGameTime();
    if (now < nextHistorySample && history.empty())
        return;
    // Calls within one minute get the same record, so the later values replace the earlier ones.
    CovenantHistoryRecord& record = GetHistoryRecord(now);
    for (int i = 0; i < int(record.covenants.size()); ++i)
    {
        const CovenantBase* covenant = GameCovenant(i);
        std::array<int, CovenantHistoryRecord::kValues>& values = record.covenants[std::size_t(i)];
        // A covenant that does not exist is recorded as zeros, and these count for the ranges
        // below as well.
        for (int k = 0; k < CovenantHistoryRecord::kValues; ++k)
            values[std::size_t(k)] = covenant ? covenant->stats.Get(kHistoryStats[k]) : 0;
        for (int k = 0; k < kHistoryParts; ++k)
        {
            const int v = values[std::size_t(k)];
            if (v < historyMin[k])
                historyMin[k] = v;
            else if (v > historyMax[k])
                historyMax[k] = v;
        }
        // The influence values stand behind the first kHistoryParts ones in the same element and
        // have ranges of their own.
        for (int k = 0; k < kInfluenceParts; ++k)
        {
            const int v = values[std::size_t(kHistoryParts + k)];
            if (v < influenceMin[k])
                influenceMin[k] = v;
            else if (v > influenceMax[k])
                influenceMax[k] = v;
        }
    }
    // The records cover minutes 0 to size - 1, so the size is the first minute without one: after
    // 11 records the next sample is due at minute 11.
    nextHistorySample = GameTime::FromMinutes(int(history.size()), 0.0f);
}

std::string PlayerCovenantClient::HistoryFileName(const std::string& playerName)
{
    return MakeSafeFileName("chars", playerName, "his");
}

// Writes a header of fixed length, with the format, the next sample time, the ranges and the two
// counts, and then the bare values. ReadHistory takes them in the same order.
void PlayerCovenantClient::WriteHistory(MessageBuffer& buffer) const
{
    buffer.WriteInt(kHistoryFormatVersion);
    buffer.WriteInt(nextHistorySample.days);
    buffer.WriteInt(nextHistorySample.hours);
    buffer.WriteInt(nextHistorySample.minutes);
    buffer.WriteFloat(nextHistorySample.seconds);
    for (int k = 0; k < kHistoryParts; ++k)
    {
        buffer.WriteInt(historyMin[k]);
        buffer.WriteInt(historyMax[k]);
    }
    for (int k = 0; k < kInfluenceParts; ++k)
    {
        buffer.WriteInt(influenceMin[k]);
        buffer.WriteInt(influenceMax[k]);
    }
    // Taken from the first record; an empty history writes 0 for both counts and no values.
    const int elements = history.empty() ? 0 : int(history.front().covenants.size());
    buffer.WriteInt(int(history.size()));
    buffer.WriteInt(elements);
    // The values come by record, then covenant, then stat, with nothing between them: 60 records
    // of 5 covenants take 60 * 5 * 36 = 10800 bytes.
    for (const CovenantHistoryRecord& record : history)
        for (int c = 0; c < elements; ++c)
        {
            // Every record has the first one's element count (the history is cleared when it changes).
            const bool present = c < int(record.covenants.size());
            for (int k = 0; k < CovenantHistoryRecord::kValues; ++k)
                buffer.WriteInt(present ? record.covenants[std::size_t(c)][std::size_t(k)] : 0);
        }
}

bool PlayerCovenantClient::SaveHistory(const std::string& playerName) const
{
    if (playerName.empty() || !g_fileSystem)
        return false;
    const std::string path = HistoryFileName(playerName);
    // Set by ReadHistory for a damaged file, which must not be replaced by the history gathered
    // since.
    if (historyRefused)
    {
        PrintError(FormatString("%s is damaged and kept as it is: the covenant history is not saved\n",
                                path.c_str()));
        return false;
    }
    MessageBuffer buffer;
    WriteHistory(buffer);
    if (!g_fileSystem->SafeSave(path, buffer.Data(), std::size_t(buffer.Size())))
    {
        PrintError(FormatString("Could not save %s\n", path.c_str()));
        return false;
    }
    return true;
}

// A missing file gives false without setting historyRefused, so a new player's first save can
// create it.
bool PlayerCovenantClient::LoadHistory(const std::string& playerName)
{
    if (playerName.empty() || !g_fileSystem)
        return false;
    const std::string path = HistoryFileName(playerName);
    MessageBuffer buffer;
    if (!g_fileSystem->ReadUserFile(path, buffer))
        return false;
    return ReadHistory(buffer, path);
}

// The header goes into locals, and the members change only after the counts have been checked, so
// a refused file leaves the history and its ranges as they were.
bool PlayerCovenantClient::ReadHistory(MessageBuffer& buffer, const std::string& path)
{
    if (buffer.Size() < kHistoryHeaderBytes)
    {
        historyRefused = true;
        return Refuse(path, FormatString("it is %d bytes long, shorter than its %d-byte header", buffer.Size(),
                                         kHistoryHeaderBytes));
    }
    const int format = buffer.ReadInt();
    // Another format is no damage: historyRefused stays unset, so the next SaveHistory may replace
    // the file.
    if (format != kHistoryFormatVersion)
    {
        PrintWarning(FormatString("%s: history format %d is not %d; the history starts empty\n", path.c_str(),
                                  format, kHistoryFormatVersion));
        return false;
    }
    GameTime next;
    next.days = buffer.ReadInt();
    next.hours = buffer.ReadInt();
    next.minutes = buffer.ReadInt();
    next.seconds = buffer.ReadFloat();
    int minima[kHistoryParts], maxima[kHistoryParts], influenceMinima[kInfluenceParts],
        influenceMaxima[kInfluenceParts];
    for (int k = 0; k < kHistoryParts; ++k)
    {
        minima[k] = buffer.ReadInt();
        maxima[k] = buffer.ReadInt();
    }
    for (int k = 0; k < kInfluenceParts; ++k)
    {
        influenceMinima[k] = buffer.ReadInt();
        influenceMaxima[k] = buffer.ReadInt();
    }
    const int records = buffer.ReadInt();
    const int elements = buffer.ReadInt();
    // The length must match exactly, so both a cut-off file and one with extra bytes are refused.
    // Each count is bounded before the product, which is taken in 64 bits. Past this test the
    // loops below can read every value without checking again.
    if (records < 0 || records > kMaxHistoryRecords || elements < 0 || elements > kMaxCovenants ||
        int64_t(records) * elements * kElementBytes != BytesLeft(buffer))
    {
        historyRefused = true;
        return Refuse(path, FormatString("%d records of %d covenants do not match its %d bytes of records", records,
                                         elements, int(BytesLeft(buffer))));
    }
    history.assign(std::size_t(records), CovenantHistoryRecord());
    for (CovenantHistoryRecord& record : history)
    {
        record.covenants.assign(std::size_t(elements), {});
        for (auto& values : record.covenants)
            for (int& v : values)
                v = buffer.ReadInt();
    }
    // Restored along with the ranges, so that sampling goes on from where the saved history ended.
    nextHistorySample = next;
    std::copy(minima, minima + kHistoryParts, historyMin);
    std::copy(maxima, maxima + kHistoryParts, historyMax);
    std::copy(influenceMinima, influenceMinima + kInfluenceParts, influenceMin);
    std::copy(influenceMaxima, influenceMaxima + kInfluenceParts, influenceMax);
    return true;
}
