#include "client/GlobalStats.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/player/PlayerCovenantClient.h"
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
    const bool whole = buffer.RemainingBits() >= 32;
    int version = 0;
    if (!ReadSavedFileVersion(buffer, kFileName, SavedFileOrigin::ReadAtStartUp, version))
    {
        // A newer program's file is left for it; a damaged one goes aside and is saved anew.
        if (whole && version > kSavedFileVersion)
            newerFileKept = true;
        else
            KeepDamagedFile(buffer, "its version is damaged", 0);
        return;
    }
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
    if (newerFileKept)
        return false;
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
    // The covenant's own name (else its definition's) is the second key; without a mirror it is empty.
    const PlayerCovenantClient* mirror = g_client ? g_client->m_playerCovenant : nullptr;
    const std::string covenant = mirror ? mirror->GetName() : std::string();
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

namespace
{
const StatArray& ArrayOf(const GlobalStatsRecord& record, int statType)
{
    switch (statType)
    {
    case StatType::GlobalNormal:
    case StatType::TotalNormal:
        return record.stats;
    case StatType::GlobalFun:
    case StatType::TotalFun:
        return record.funStats;
    default:
        return record.otherStats;
    }
}

int MonsterStrength(const GlobalStatsRecord& record, int index, bool battle)
{
    return g_gameData ? g_gameData->GetFunStatMonsterStrength(record.funStats.values, index, battle) : 0;
}

const CharacterClass* ClassOf(const GlobalStatsRecord& record)
{
    const int index = record.stats.Get(CharacterStat::Class);
    if (!g_gameData || index < 0 || index >= int(g_gameData->CharacterClasses.size()))
        return nullptr;
    return g_gameData->CharacterClasses[std::size_t(index)];
}

bool IsOfClass(const GlobalStatsRecord& record, const DatabaseEntry* classEntry)
{
    const CharacterClass* characterClass = ClassOf(record);
    const DatabaseEntry* entry = characterClass ? characterClass->GetEntry() : nullptr;
    return entry && (entry == classEntry || entry->Base() == classEntry);
}

// Every listed flag is within the record's flags and set.
bool HasFlags(const GlobalStatsRecord& record, const std::vector<int>& flags)
{
    for (int flag : flags)
        if (flag < 0 || flag >= int(record.flags.size()) || !record.flags[std::size_t(flag)])
            return false;
    return true;
}
} // namespace

int GlobalStats::GetTotal(int statIndex, int statType) const
{
    int64_t sum = 0;
    for (const auto& record : records)
        sum += ArrayOf(*record, statType).Get(statIndex);
    return sum > INT32_MAX ? INT32_MAX : int(sum);
}

bool GlobalStats::IsBetter(const GlobalStatsRecord& best, const GlobalStatsRecord& candidate, int statType,
                           int statIndex)
{
    if (statType == StatType::GlobalNormal)
    {
        const StatArray& a = best.stats;
        const StatArray& b = candidate.stats;
        if (statIndex == CharacterStat::Level)
            return b.Get(CharacterStat::Level) > a.Get(CharacterStat::Level) ||
                   (b.Get(CharacterStat::Level) == a.Get(CharacterStat::Level) &&
                    b.Get(CharacterStat::Xp) > a.Get(CharacterStat::Xp));
        return b.Get(statIndex) > a.Get(statIndex);
    }
    if (statType != StatType::GlobalFun)
        return candidate.otherStats.Get(statIndex) > best.otherStats.Get(statIndex);
    const StatArray& a = best.funStats;
    const StatArray& b = candidate.funStats;
    switch (statIndex)
    {
    case CharacterFunStat::TimePlayedMilliSeconds:
    {
        const int days = CharacterFunStat::TimePlayedDays;
        return b.Get(days) > a.Get(days) || (b.Get(days) == a.Get(days) && b.Get(statIndex) > a.Get(statIndex));
    }
    case CharacterFunStat::StrongestMonsterDefeated:
    case CharacterFunStat::StrongestMonsterDefeatedInfo:
        return MonsterStrength(candidate, CharacterFunStat::StrongestMonsterDefeated, false) >
               MonsterStrength(best, CharacterFunStat::StrongestMonsterDefeated, false);
    case CharacterFunStat::ToughestBattleWon:
    case CharacterFunStat::ToughestBattleWonInfo:
    {
        const int strength = MonsterStrength(candidate, CharacterFunStat::ToughestBattleWon, true);
        return strength > 0 && strength > MonsterStrength(best, CharacterFunStat::ToughestBattleWon, true);
    }
    case CharacterFunStat::StrongestMonsterKilledBy:
    case CharacterFunStat::StrongestMonsterKilledByInfo:
    {
        const int strength = MonsterStrength(candidate, CharacterFunStat::StrongestMonsterKilledBy, false);
        return strength > 0 && strength > MonsterStrength(best, CharacterFunStat::StrongestMonsterKilledBy, false);
    }
    case CharacterFunStat::WeakestMonsterKilledBy:
    case CharacterFunStat::WeakestMonsterKilledByInfo:
    {
        // A record without a killer never ranks as the weakest one.
        const int strength = MonsterStrength(candidate, CharacterFunStat::WeakestMonsterKilledBy, false);
        const int bestStrength = MonsterStrength(best, CharacterFunStat::WeakestMonsterKilledBy, false);
        return strength > 0 && (strength < bestStrength || bestStrength == 0);
    }
    default:
        return b.Get(statIndex) > a.Get(statIndex);
    }
}

namespace
{
int BestValue(const GlobalStatsRecord& best, int statType, int statIndex)
{
    return ArrayOf(best, statType == StatType::GlobalNormal || statType == StatType::GlobalFun
                                          ? statType
                                          : StatType::GlobalOther)
        .Get(statIndex);
}
} // namespace

const GlobalStatsRecord* GlobalStats::FindBestRecord(int statType, int statIndex, const DatabaseEntry* classEntry,
                                                     const std::vector<int>& flags) const
{
    const GlobalStatsRecord* best = nullptr;
    for (const auto& record : records)
    {
        if (best && !IsBetter(*best, *record, statType, statIndex))
            continue;
        if (classEntry && !IsOfClass(*record, classEntry))
            continue;
        if (!HasFlags(*record, flags))
            continue;
        best = record.get();
    }
    return best;
}

int GlobalStats::FindBest(int statType, int statIndex, const DatabaseEntry* classEntry, const std::vector<int>& flags,
                          std::string& holder) const
{
    const GlobalStatsRecord* best = FindBestRecord(statType, statIndex, classEntry, flags);
    if (!best)
    {
        holder = "-";
        return 0;
    }
    holder = HolderText(*best);
    return BestValue(*best, statType, statIndex);
}

int GlobalStats::FindBest(int statType, int statIndex, const DatabaseEntry* classEntry,
                          const std::vector<int>& flags) const
{
    const GlobalStatsRecord* best = FindBestRecord(statType, statIndex, classEntry, flags);
    return best ? BestValue(*best, statType, statIndex) : 0;
}

bool GlobalStats::AnyRecordMatches(const std::vector<int>& flags, const DatabaseEntry* classEntry) const
{
    for (const auto& record : records)
        if (HasFlags(*record, flags) && (!classEntry || IsOfClass(*record, classEntry)))
            return true;
    return false;
}

std::string GlobalStats::HolderText(const GlobalStatsRecord& record)
{
    std::string holder = record.characterName;
    const CharacterClass* characterClass = ClassOf(record);
    const std::string classText =
        characterClass ? characterClass->GetDisplayName(&record.stats, -1, -1) : std::string();
    if (!classText.empty() || (g_gameData && g_gameData->UsingCovenants && !g_gameData->PlayersShareCovenant))
        holder += " (" + classText + ")";
    return holder;
}

void GlobalStats::BuildRanking(int statType, int statIndex, int a, int b, std::vector<StatRankingRecord>& out,
                               int& highest) const
{
    (void)a;
    (void)b;
    out.clear();
    // A total ranks the records by the same statistic as the best value does.
    const int rankType = statType == StatType::TotalNormal ? StatType::GlobalNormal
                         : statType == StatType::TotalFun  ? StatType::GlobalFun
                         : statType == StatType::TotalOther ? StatType::GlobalOther
                                                            : statType;
    // Each record goes before the first one it ranks above: equal ones keep their order.
    std::vector<const GlobalStatsRecord*> order;
    for (const auto& record : records)
    {
        auto at = order.begin();
        while (at != order.end() && !IsBetter(**at, *record, rankType, statIndex))
            ++at;
        order.insert(at, record.get());
    }
    for (const GlobalStatsRecord* record : order)
        out.push_back({HolderText(*record), ArrayOf(*record, rankType).Get(statIndex)});
    std::string holder;
    highest = rankType == statType ? FindBest(statType, statIndex, nullptr, {}, holder) : GetTotal(statIndex, statType);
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
