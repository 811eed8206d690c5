#include "client/GlobalStats.h"

#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"

GlobalStats* g_globalStats = nullptr;

namespace
{
void WriteRecord(MessageBuffer& buffer, const GlobalStatsRecord& record)
{
    buffer.WriteString(record.characterName);
    buffer.WriteString(record.covenantName);
    record.stats.WriteWithCount(buffer);
    record.funStats.WriteWithCount(buffer);
    record.otherStats.WriteWithCount(buffer);
    buffer.WriteInt(int(record.flags.size()));
    for (bool flag : record.flags)
        buffer.WriteInt(flag ? 1 : 0);
}

bool ReadRecord(MessageBuffer& buffer, GlobalStatsRecord& record)
{
    record.characterName = buffer.ReadString();
    record.covenantName = buffer.ReadString();
    if (!record.stats.ReadWithCount(buffer) || !record.funStats.ReadWithCount(buffer) ||
        !record.otherStats.ReadWithCount(buffer))
        return false;
    const int count = buffer.ReadInt();
    if (count < 0 || count > GlobalStats::kMaxFlags || int64_t(count) * 32 > buffer.RemainingBits())
        return false;
    record.flags.assign(std::size_t(count), false);
    for (int i = 0; i < count; ++i)
        record.flags[std::size_t(i)] = buffer.ReadInt() != 0;
    return true;
}
} // namespace

void GlobalStats::Create()
{
    if (!g_globalStats)
        g_globalStats = new GlobalStats();
}

void GlobalStats::Load()
{
    MessageBuffer buffer;
    if (!g_fileSystem || !g_fileSystem->ReadUserFile(kFileName, buffer) || buffer.Size() == 0)
        return;
    const int version = buffer.ReadInt();
    if (version > kSavedFileVersion)
        ReportNewerSaveGame(kFileName);
    const int count = buffer.ReadInt();
    if (count < 0 || count > kMaxRecords)
    {
        KeepDamagedFile(buffer, FormatString("record count %d is damaged", count), 0);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        auto record = std::make_unique<GlobalStatsRecord>();
        const int at = buffer.position;
        if (!ReadRecord(buffer, *record))
        {
            // The records before it are good and stay; the names behind it cannot be found.
            KeepDamagedFile(buffer, FormatString("record %d is damaged at byte %d", i, at), i);
            return;
        }
        records.push_back(std::move(record));
    }
    const int at = buffer.position;
    const int nameCount = buffer.ReadInt();
    if (nameCount < 0 || int64_t(nameCount) * 8 > buffer.RemainingBits())
    {
        KeepDamagedFile(buffer, FormatString("the name count at byte %d is damaged", at), count);
        return;
    }
    names.clear();
    for (int i = 0; i < nameCount; ++i)
        names.push_back(buffer.ReadString());
}

void GlobalStats::KeepDamagedFile(const MessageBuffer& buffer, const std::string& damage, int recordsRead)
{
    // The next save writes the file anew from what was read: its old bytes go aside first.
    const std::string kept = std::string(kFileName) + ".bad";
    if (g_fileSystem->SafeSave(kept, buffer.Data(), std::size_t(buffer.Size())))
        PrintError(FormatString("%s: %s. It is kept as %s; the %d records before the damage are counted\n",
                                kFileName, damage.c_str(), kept.c_str(), recordsRead));
    else
        PrintError(FormatString("%s: %s, and it could not be kept as %s\n", kFileName, damage.c_str(),
                                kept.c_str()));
}

bool GlobalStats::Save() const
{
    MessageBuffer buffer;
    buffer.WriteInt(kSavedFileVersion);
    buffer.WriteInt(int(records.size()));
    for (const auto& record : records)
        WriteRecord(buffer, *record);
    buffer.WriteInt(int(names.size()));
    for (const std::string& name : names)
        buffer.WriteString(name);
    if (!g_fileSystem || !g_fileSystem->SafeSave(kFileName, buffer.Data(), std::size_t(buffer.Size())))
    {
        PrintError(std::string("Could not save ") + kFileName + "\n");
        return false;
    }
    return true;
}

GlobalStatsRecord* GlobalStats::GetRecord(const PlayerClient* player)
{
    if (!player)
        return nullptr;
    // The covenant mirror names the second key; without one the key is empty.
    const std::string covenant;
    for (const auto& record : records)
        if (record->characterName == player->label && record->covenantName == covenant)
            return record.get();
    auto record = std::make_unique<GlobalStatsRecord>();
    record->characterName = player->label;
    record->covenantName = covenant;
    record->stats.CopyFrom(player->stats);
    record->funStats.CopyFrom(player->statistics);
    records.push_back(std::move(record));
    return records.back().get();
}

GlobalStatsRecord* GlobalStats::RecordFor(const PlayerClient* player)
{
    if (!player || player->IsTemplate() || (g_gameClient && g_gameClient->m_backgroundGame))
        return nullptr;
    return GetRecord(player);
}

void GlobalStats::SetStats(const PlayerClient* player, const StatArray& stats)
{
    if (GlobalStatsRecord* record = RecordFor(player))
        record->stats.CopyFrom(stats);
}

void GlobalStats::SetFunStats(const PlayerClient* player, const StatArray& funStats)
{
    if (GlobalStatsRecord* record = RecordFor(player))
        record->funStats.CopyFrom(funStats);
}

void GlobalStats::SetFunStat(const PlayerClient* player, int index, int value)
{
    if (GlobalStatsRecord* record = RecordFor(player))
        record->funStats.Set(index, value);
}

void GlobalStats::SetOtherStat(const PlayerClient* player, int index, int value)
{
    if (GlobalStatsRecord* record = RecordFor(player))
        record->otherStats.Set(index, value);
}

void GlobalStats::SetFlags(const PlayerClient* player, const std::vector<bool>& flags)
{
    if (GlobalStatsRecord* record = RecordFor(player))
        record->flags = flags;
}

bool GlobalStats::HasName(const std::string& name) const
{
    for (const std::string& n : names)
        if (CompareNoCase(n, name) == 0)
            return true;
    return false;
}

void GlobalStats::AddName(const std::string& name)
{
    for (const std::string& n : names)
        if (n == name)
            return;
    names.push_back(name);
}

void GlobalStats::BuildRanking(int statType, int statIndex, int a, int b, std::vector<StatRankingRecord>& out,
                               int& highest) const
{
    (void)statType;
    (void)statIndex;
    (void)a;
    (void)b;
    out.clear();
    highest = 0;
}

void ListWorldDefinitions(std::vector<WorldDefinitionRecord>& out, bool includeOfficial, bool includeOthers,
                          bool checkUnlocks)
{
    if (!g_database)
        return;
    for (DatabaseEntry* entry = g_database->FirstEntryOfType(g_database->TypeIndex("Adventure")); entry;
         entry = g_database->NextEntryOfType(entry))
    {
        if (entry->IsBaseOnly())
            continue;
        const bool official = DatabaseEntry::GetBool(entry, "OfficialAdventure");
        if (official ? !includeOfficial : !includeOthers)
            continue;
        // Until unlocks are recorded, a world behind one stays locked.
        if (checkUnlocks && !DatabaseEntry::GetString(entry, "Unlocks").empty())
            continue;
        out.push_back({DatabaseEntry::GetString(entry, "Name"), entry->Name()});
    }
}

bool VerifyClass()
{
    // A new character needs a class the game data has, and each skill tree its player picks must be one.
    if (!g_userVarSystem)
        return false;
    const CharacterClass* characterClass =
        g_gameData ? g_gameData->FindCharacterClass(g_userVarSystem->GetString("PlayerClass")) : nullptr;
    if (!characterClass)
    {
        g_userVarSystem->SetString("LastError", "$$ErrorInvalidClass$$");
        return false;
    }
    for (int i = 1; i <= characterClass->PlayerChosenSkillTrees; ++i)
    {
        const DatabaseEntry* tree =
            g_database ? g_database->FindEntry(g_userVarSystem->GetString(FormatString("HybridTree%d", i))) : nullptr;
        if (!tree || g_database->TypeName(DatabaseEntry::GetTypeId(tree)) != "SkillTree")
        {
            g_userVarSystem->SetString("LastError", "$$ErrorInvalidHybrid$$");
            return false;
        }
    }
    return true;
}
